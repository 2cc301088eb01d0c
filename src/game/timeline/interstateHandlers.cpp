/*
 * Turns each laid-out animation state into an animation-program event, settles where the state
 * starts, ends and leaves the root, and lays its move and rotate keys. The animation handlers wrap
 * their arguments in a HandlerCall, check that the record holds the entries they index, then place
 * the state forward from its start or backward from its end. Most then build a mix, from one
 * animation up to a tree of nodes. The keyframe handlers read the positions, angles and event so
 * produced, so they have to run after them. Several handlers read or change the state before, so
 * states must be handled in list order. Animation measurements come through AnimDataSource, which
 * a timeline can replace.
 */
#include "game/timeline/interstateHandlers.h"

#include "console/console.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/animSelection.h"
#include "game/timeline/keyedLists.h"
#include "game/timeline/timeline.h"
#include "game/timeline/turnVariants.h"
#include "game/world/angleGeometry.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
constexpr F32 kHandlerDegrees = 3.14159265f / 180.0f;
/// The root mix of a continued run ramps over at most this long; shorter runs take the old mix.
constexpr F32 kRunRampTime = 600.0f;
constexpr F32 kRunRampMinimum = 300.0f;
// Transition time of a run that continues a run; it replaces the one makeSingleAnimEvent copied
// from the record.
constexpr F32 kRunTransition = 400.0f;
/// A continued run shorter than this has no intro nodes of its own.
constexpr F32 kShortRunDistance = 15.0f;
/// The step of a paced-step state that picks its exit's slower or faster half.
constexpr F32 kPacedStepSplit = 375.0f;
// Transition time given to a skid continuation whose mix tree is rebuilt.
constexpr F32 kSkidRebuildTransition = 40.0f;
/// Points this far either side of a corner stand in for a skid that cannot be fitted.
constexpr F32 kSkidFallback = 10.0f;
// A plant displacement shorter than this is not fitted to the corner; the entry and exit are then
// set along the two legs instead.
constexpr F32 kSkidMinimumDisplacement = 5.0f;
/// The foot-point search: its step, its sample bound and where it falls back to.
constexpr F32 kIntroStep = 10.0f;
constexpr S32 kIntroMaxSamples = 10000;
// Serves twice: as introTime's answer when no foot point is found, and as the time between a foot
// point and the rotate keys on either side of it.
constexpr F32 kIntroFallback = 32.0f;
// A run that covers less ground than this gets no separate foot-point exit.
constexpr F32 kIntroMinimumDistance = 80.0f;
// A time, unlike kShortRunDistance: it is compared with the state's end time minus its start time.
constexpr F32 kShortContinuedRun = 10.0f;
/// Keys laid just inside a state's end so that the end key's value takes over there.
constexpr F32 kKeyInset = 0.01f;

F32 lerpOf(F32 a, F32 b, F32 t)
{
   // The amount is not clamped, so a value outside 0 to 1 extrapolates.
   return a + (b - a) * t;
}

Point2F lerpPoint(const Point2F& a, const Point2F& b, F32 t)
{
   return a + (b - a) * t;
}

/// A state's mix position as the handlers blend by it: 0 when the stretch gave it none.
F32 mixOf(const Interstate& state)
{
   // Both -1 and a non-finite mix count as none, so NaN does not spread into distances and blend
   // amounts.
   return std::isfinite(state.speedMix) && state.speedMix != -1.0f ? state.speedMix : 0.0f;
}

Point2F rotateDegrees(const Point2F& v, F32 degrees)
{
   return GameMath::rotatePoint2(v, degrees * kHandlerDegrees);
}

Point2F unitOr(Point2F v, const Point2F& fallback)
{
   const F32 length = v.len();
   // The negated test also catches a NaN length, which a plain "length <= 0" would let through to
   // the division.
   if (!(length > 0.0f) || !std::isfinite(length))
      return fallback;
   return v * (1.0f / length);
}

/// The part time of an entry by the record's part: 0 its length, 1 or 3 up to its key time, any
/// other the rest.
F32 partTimeOf(const AnimEntry& entry, S32 part)
{
   // With a length of 1000 and a key time of 400, the whole is 1000, the part up to the key is 400
   // and the rest is 600.
   if (part == AnimPartWhole)
      return entry.length;
   if (part == AnimPartOffset || part == AnimPartOffsetThenRest)
      return entry.offsetPoint;
   return entry.length - entry.offsetPoint;
}

/// One handler call: the state, its record and how the stretch is being laid out.
struct HandlerCall
{
   Timeline& timeline;
   InterstateList& states;
   // Position in states. The handlers neither add nor remove states, so a reference taken from
   // cur() holds for the whole call.
   S32 index;
   const AnimVariantRecord& record;
   // True when the start position is known and the end is derived from it; false when the end is
   // known and the start is derived.
   bool fromStart;
   // Indices into states bounding the stretch. followLoco uses "from" only if it lies before index
   // and "to" only if it lies after, and otherwise searches for the nearest anchor.
   S32 from;
   S32 to;
   const AnimDataSource& source;

   HandlerCall(Timeline& t, InterstateList& s, S32 i, const AnimVariantRecord& r, bool forward, S32 a, S32 b)
       : timeline(t), states(s), index(i), record(r), fromStart(forward), from(a), to(b),
         source(animDataSourceOf(t))
   {
   }

   HandlerCall(Timeline& t, InterstateList& s, S32 i, const AnimVariantRecord& r, const AnimPassArgs& args)
       : HandlerCall(t, s, i, r, args.direction == AnimPassForward, args.from, args.to)
   {
   }

   // Const, yet hands out a state that can be changed: the list is held by reference, so the
   // handlers can write through a const HandlerCall.
   Interstate& cur() const { return states[U32(index)]; }
   AnimProgramEvent& output() const { return cur().animEvent; }
   S32 subCount() const { return S32(record.entries.size()); }
   const AnimEntry& sub(S32 k) const { return record.entries[U32(k)]; }
   StringTableEntry name(S32 k) const { return sub(k).name; }

   /// Whether the record has every sub-animation asked for; the first it lacks is reported once,
   /// naming the state's type, and the state is left as it is.
   bool hasSubs(const char* handler, std::initializer_list<S32> indices) const
   {
      // Every handler must make this check before it calls sub() or name() with a fixed index,
      // because those two do not check the range.
      for (const S32 k : indices)
         if (k < 0 || k >= subCount())
         {
            Con::errorPrintf("%s - %s has no sub-animation %d", handler, getInterstateName(cur().type), k);
            return false;
         }
      return true;
   }
   /// Whether the record has the angle tables asked for (reported like a sub-animation).
   bool hasTables(const char* handler, S32 count) const
   {
      if (record.groupCount() >= count)
         return true;
      Con::errorPrintf("%s - %s has no angle table %d", handler, getInterstateName(cur().type), count - 1);
      return false;
   }

   AnimLocoSteps steps(StringTableEntry animation, S32 part = 4) const
   {
      return source.locoSteps(timeline, animation, record, part);
   }
   // partDistance asks with the default part and fullDistance with part 0. Handlers place the
   // state by the first and derive locoEndPos from the second, so the root may end somewhere other
   // than the state does.
   F32 partDistance(S32 k) const { return steps(name(k)).total; }
   F32 fullDistance(S32 k) const { return steps(name(k), 0).total; }
   /// The sub-animation speed mixes blend toward; the first when the record has no partner.
   S32 partner() const
   {
      const S32 k = variantPartnerEntry(record);
      return k >= 0 ? k : 0;
   }

   /// Position from distance D along the direction of travel.
   void placeByDistance(F32 distance) const
   {
      // With spanDirection (1,0) and distance 30, a forward pass from start (0,0) gives end
      // (30,0), and a backward pass from end (100,0) gives start (70,0).
      Interstate& s = cur();
      if (fromStart)
         s.endPos = s.startPos + s.spanDirection * distance;
      else
         s.startPos = s.endPos - s.spanDirection * distance;
   }
   /// Position from the displacement v: the exit is the end.
   void placeByDisplacement(const Point2F& v) const
   {
      Interstate& s = cur();
      if (fromStart)
         s.endPos = s.startPos + v;
      else
         s.startPos = s.endPos - v;
      // Correct for both directions, since endPos is either just computed or was the known end.
      s.locoEndPos = s.endPos;
   }

   void single(StringTableEntry animation, bool loop, bool keepLoco) const
   {
      AnimProgramEvent& event = output();
      // This replaces the whole event, so every flag has to be written after it; anything set
      // earlier would be lost.
      makeSingleAnimEvent(event, cur(), record);
      event.isMix = 0;
      event.single.mixIndex = -1;
      event.single.name = animation;
      event.single.timeScale = 1.0f;
      event.looping = loop ? 1 : 0;
      event.keepLoco = keepLoco ? 1 : 0;
   }
   void angleMix(StringTableEntry a, StringTableEntry b, F32 amount, bool keepLoco) const
   {
      // The event is reset first, then given the two-way mix. The amount runs from a towards b.
      makeSingleAnimEvent(output(), cur(), record);
      output().setTwoWayMix(timeline, a, b, amount, false, keepLoco);
   }
   void angleSpeedMix(StringTableEntry a1, StringTableEntry b1, F32 m1, StringTableEntry a2, StringTableEntry b2,
                      F32 m2, F32 between, bool keepLoco, bool synchronised) const
   {
      // m1 blends inside the first pair, m2 inside the second, and "between" blends the two pairs.
      makeSingleAnimEvent(output(), cur(), record);
      output().setFourWayMix(timeline, a1, b1, m1, a2, b2, m2, between, false, keepLoco, synchronised);
   }
};

/// The two animations of an angle table that bracket the state's turn, the amount between them and
/// the row of the first. A turn outside the table takes the first sub-animation alone.
struct AngleChoice
{
   StringTableEntry a = nullptr;
   StringTableEntry b = nullptr;
   F32 amount = 0.0f;
   S32 row = 0;
};

// Turns a table lookup into a pair that can always be mixed. The fallback names the first
// sub-animation twice with amount 0, so callers must have checked that entry 0 exists.
AngleChoice fromVariantChoice(const HandlerCall& call, const VariantChoice& choice)
{
   AngleChoice result;
   if (choice.found && choice.animationA && choice.animationB)
   {
      result.a = choice.animationA;
      result.b = choice.animationB;
      result.amount = choice.amount;
      result.row = choice.indexA;
      return result;
   }
   result.a = result.b = call.name(0);
   return result;
}

AngleChoice chooseAngleMix(const HandlerCall& call, S32 table)
{
   // The turn is given by the state's start and end headings, so both must be settled before a
   // handler asks for its mix.
   const Interstate& s = call.cur();
   return fromVariantChoice(call, selectVariantByHeadings(s.startAngle, s.endAngle, call.record, table,
                                                          call.record.disableLocoNormStuff != 0));
}

/// The state's move and rotate keys: in time order, a key of an equal time replaced.
MoveKeyframe moveKeyOf(const Interstate& s, F32 time, const Point2F& position, bool loco, bool ownState = true)
{
   MoveKeyframe key = MoveKeyframe::at(time, position);
   // Without ownState the key keeps the interstate fields that MoveKeyframe::at gave it, which is
   // how the skid continuation lays keys belonging to no state.
   if (ownState)
   {
      key.interstate = s.type;
      key.interstateId = s.id;
   }
   key.locoKeyframe = loco ? 1 : 0;
   return key;
}

void addMoveKey(Interstate& s, F32 time, const Point2F& position, bool loco = false, bool ownState = true)
{
   // Because an equal time replaces, the last handler step to write a given time wins.
   KeyedList::insertReplacing(s.moveKeys, moveKeyOf(s, time, position, loco, ownState));
}

void addRotKey(Interstate& s, F32 time, F32 heading, bool loco = false, bool ownState = true)
{
   RotKeyframe key;
   key.time = time;
   key.heading = heading;
   if (ownState)
   {
      key.interstate = s.type;
      key.interstateId = s.id;
   }
   key.locoKeyframe = loco ? 1 : 0;
   KeyedList::insertReplacing(s.rotKeys, key);
}

/// The rotate keys of the standard pattern: the start facing (after the state's delay), held until
/// just inside the end unless the next state continues this one.
void addRotationKeys(Interstate& s)
{
   // For a state from 1000 to 2000 turning from 30 to 90 with no delay, the keys are 30 at 1000,
   // 30 at 1999.99 and 90 at 2000. The heading is held throughout and changes only in the last
   // hundredth.
   addRotKey(s, s.startTime + s.rotateKeyDelay, s.startAngle);
   if (!s.continueIntoNext)
   {
      addRotKey(s, s.endTime - kKeyInset, s.startAngle, true);
      addRotKey(s, s.endTime, s.endAngle);
   }
}

/// Walks a list of increments from the start position: one key a step, then the final key just
/// inside the end at the end position. A missing increment reads 0.
void walkSteps(Interstate& s, const Vector<F32>& first, const Vector<F32>& second, F32 blend, U32 count,
               F32 scale, const Point2F& direction, F32 step)
{
   // The position accumulates, so each key holds the sum of all steps so far. Increments 10 and 20
   // at scale 0.5 along (1,0) from the origin give x = 5 and then x = 15.
   Point2F position = s.startPos;
   for (U32 i = 0; i < count; i++)
   {
      // The two lists may differ in length; reading 0 past the shorter one keeps the index in
      // range while the other list goes on.
      const F32 a = i < first.size() ? first[i] : 0.0f;
      const F32 b = i < second.size() ? second[i] : 0.0f;
      position += direction * (scale * lerpOf(a, b, blend));
      // The increment is added before the key is laid, so the key at the start time is already one
      // step along.
      addMoveKey(s, s.startTime + F32(i) * step, position);
   }
   // Pins the arrival to endPos whatever the steps summed to. If the walk finishes early, the rest
   // of the way is covered between its last key and this one.
   addMoveKey(s, s.endTime - kKeyInset, s.endPos);
}

/// The time step of a walk of 'count' steps over the shorter of the state and 'length'.
F32 walkStep(const Interstate& s, F32 length, U32 count)
{
   // A state of 800 with an animation part of 1000 and 4 steps gives 200 a step, so the walk never
   // outlasts the state. No steps gives 0 and avoids the division.
   return count > 0 ? std::min(s.endTime - s.startTime, length) / F32(count) : 0.0f;
}

/// The nearest state before the index that is not an anchor; -1.
S32 previousState(const InterstateList& states, S32 index)
{
   for (S32 i = index - 1; i >= 0; i--)
      if (!states[U32(i)].isAnchor())
         return i;
   return -1;
}

/// The state before, or -1 with the handler's message when there is none.
S32 previousStateOrReport(const InterstateList& states, S32 index, const char* message)
{
   const S32 previous = previousState(states, index);
   // The text is passed as an argument to "%s", so a percent sign in it is not read as a format.
   if (previous < 0)
      Con::errorPrintf("%s", message);
   return previous;
}

/// The nearest anchor before (or after) the index; -1.
S32 anchorBefore(const InterstateList& states, S32 index)
{
   for (S32 i = index - 1; i >= 0; i--)
      if (states[U32(i)].isAnchor())
         return i;
   return -1;
}

// Like anchorBefore, the search leaves out the index itself, so an anchor asked about its
// neighbours does not find itself.
S32 anchorAfter(const InterstateList& states, S32 index)
{
   for (S32 i = index + 1; i < S32(states.size()); i++)
      if (states[U32(i)].isAnchor())
         return i;
   return -1;
}

// An input is either an earlier node, given by its index, or an animation, given by name with node
// -1. For a node the name is set to the table's empty entry, so the name passed with it is ignored
// and may be null.
AnimMix mixOfInputs(S32 nodeA, StringTableEntry animA, S32 nodeB, StringTableEntry animB, F32 rate)
{
   AnimMix mix;
   StringTableEntry empty = gInternTable->emptyEntry();
   mix.sourceA.mixIndex = nodeA;
   mix.sourceA.name = nodeA >= 0 ? empty : animA;
   mix.sourceA.timeScale = rate;
   mix.sourceB.mixIndex = nodeB;
   mix.sourceB.name = nodeB >= 0 ? empty : animB;
   mix.sourceB.timeScale = rate;
   return mix;
}

/// A node of two animations, of an earlier node and an animation, or of two earlier nodes.
AnimMix animsMix(StringTableEntry a, StringTableEntry b, F32 rate)
{
   return mixOfInputs(-1, a, -1, b, rate);
}

AnimMix nodeAnimMix(S32 node, StringTableEntry b, F32 rate)
{
   return mixOfInputs(node, nullptr, -1, b, rate);
}

/// Loco-following single animation and angle mix: the walk along one animation's steps, scaled to
/// arrive at the anchor, and the rotate keys.
void followLoco(const HandlerCall& call, StringTableEntry animation, bool zeroLengthAlongX)
{
   Interstate& s = call.cur();
   const AnimLocoSteps steps = call.steps(animation);
   // The pass's own bound is preferred and the nearest anchor is the fallback. Only the end that
   // the pass has yet to fix is moved to the anchor's definedPos.
   const S32 next = call.to > call.index ? call.to : anchorAfter(call.states, call.index);
   const S32 previous = call.from < call.index ? call.from : anchorBefore(call.states, call.index);
   if (call.fromStart && next >= 0)
      s.endPos = call.states[U32(next)].definedPos;
   else if (!call.fromStart && previous >= 0)
      s.startPos = call.states[U32(previous)].definedPos;
   s.locoEndPos = s.startPos;
   const Point2F travel = s.endPos - s.startPos;
   const F32 distance = travel.len();
   const Point2F direction =
       zeroLengthAlongX && s.startPos == s.endPos ? Point2F(1.0f, 0.0f) : unitOr(travel, Point2F(1.0f, 0.0f));
   // An animation that does not move cannot be stretched to cover the gap.
   const F32 scale = steps.total > 0.0f ? distance / steps.total : 0.0f;
   // The record's entry gives the time for the part it plays; an animation that the record does
   // not list uses the measured duration of its steps.
   const S32 k = call.record.findEntry(animation);
   const F32 partTime = k >= 0 ? partTimeOf(call.sub(k), call.record.durationPart) : steps.duration;
   const U32 count = steps.increments.size();
   // The same list is passed twice with blend 0, so walkSteps follows one animation. With 150 to
   // cover and 100 in the animation, the scale is 1.5 and every step grows by half.
   walkSteps(s, steps.increments, steps.increments, 0.0f, count, scale, direction, walkStep(s, partTime, count));
   addRotationKeys(s);
   s.locoEndPos = s.endPos;
}

/// The skid turn's animations and where its plant lands: the part of the skid handler that the
/// continuation also runs on the skid at another mix.
bool layOutSkidTurn(const HandlerCall& call)
{
   static const char* const kHandler = "processSkidTurnAnim";
   if (!call.hasTables(kHandler, 2))
      return false;
   Interstate& s = call.cur();
   // The skid's triangle: p is where the way in begins, c is the corner and q is where the way out
   // ends.
   const Point2F p = s.skidPoints[0], c = s.skidPoints[1], q = s.skidPoints[2];
   Point2F in = c - p, out = q - c;
   // angleBetween2D gets copies, so in and out stay as computed for the table choice below.
   Point2F inCopy = in, outCopy = out;
   const F32 turn = GameMath::angleBetween2D(inCopy, outCopy);
   const bool linear = call.record.disableLocoNormStuff != 0;
   const VariantChoice first = selectVariantByDirections(in, out, call.record, 0, linear);
   const VariantChoice second = selectVariantByDirections(in, out, call.record, 1, linear);
   // The entry indices are needed as well as the names, because the plant frame is read from the
   // record's entry. The first table must supply both animations, while the second may lack
   // either.
   const S32 a1 = first.animationA ? call.record.findEntry(first.animationA) : -1;
   const S32 b1 = first.animationB ? call.record.findEntry(first.animationB) : -1;
   if (!first.found || a1 < 0 || b1 < 0)
   {
      Con::errorPrintf("processSkidTurnAnim: stupid error that should never happen");
      return false;
   }
   const S32 a2 = second.animationA ? call.record.findEntry(second.animationA) : -1;
   const S32 b2 = second.animationB ? call.record.findEntry(second.animationB) : -1;
   // The first table's amount is used inside both pairs, so the two tables are blended at the same
   // turn.
   const F32 n = first.amount;
   // The root at the plant (the frame before the key frame), or half-way to it; an animation of the
   // second table the record lacks counts as no offset.
   auto plantOffset = [&](S32 k, bool half)
   {
      if (k < 0)
         return Point2F(0.0f, 0.0f);
      const AnimEntry& entry = call.sub(k);
      // With offsetKey 21 the plant frame is 20 and the half-way frame is 10. An offsetKey of 0
      // would give -1, which the max below turns into frame 0.
      const S32 frame = half ? (entry.offsetKey - 1) / 2 : entry.offsetKey - 1;
      return call.source.rootOffsetAtFrame(call.timeline, entry.name, std::max(0, frame));
   };
   // Root offsets are in the animation's own frame; turning them by the start heading brings them
   // into the field's frame, where the corner is.
   auto turned = [&](S32 k) { return rotateDegrees(plantOffset(k, false), s.startAngle); };
   const Point2F v =
       lerpPoint(lerpPoint(turned(a1), turned(b1), n), lerpPoint(turned(a2), turned(b2), n), mixOf(s));

   Point2F entry, exit;
   auto fallback = [&]()
   {
      entry = c - Point2F(kSkidFallback, 0.0f);
      exit = c + Point2F(kSkidFallback, 0.0f);
   };
   if (p == c || c == q)
   {
      Con::errorPrintf("serious error - bad triangle");
      fallback();
   }
   else if (turn == 0.0f)
   {
      // A straight path has no corner to fit, so entry and exit go 10 units before and after c
      // along the way in.
      const Point2F u = unitOr(in, Point2F(1.0f, 0.0f));
      entry = c - u * kSkidFallback;
      exit = c + u * kSkidFallback;
   }
   else if (v.len() < kSkidMinimumDisplacement)
   {
      // Here the displacement is too short to fit, so a single length taken from the half-way
      // frames sets the entry back along the way in and the exit forward along the way out.
      const F32 r1 = plantOffset(b1, true).len();
      const F32 r2 = plantOffset(b2, true).len();
      const F32 r = lerpOf(r1, r2, n);
      entry = c - unitOr(in, Point2F(1.0f, 0.0f)) * r;
      exit = c + unitOr(out, Point2F(1.0f, 0.0f)) * r;
   }
   else if (!solveSkidCorner(p, c, q, v, entry, exit))
      fallback();

   // Only a backward pass moves the start to the entry point. A forward pass is reported and
   // leaves startPos alone, but the exit and the mix below are still set.
   if (call.fromStart)
      Con::errorPrintf("we shouldnt have a skid turn in at the start of a segment");
   else
      s.startPos = entry;
   // The exit is handed on through locoEndPos, where processContinueSkidAnim picks it up as the
   // place the continuation works from.
   s.locoEndPos = exit;
   // An animation missing from the second table is replaced by its counterpart from the first, so
   // the speed blend always has four names.
   const StringTableEntry a2Name = a2 >= 0 ? call.name(a2) : call.name(a1);
   const StringTableEntry b2Name = b2 >= 0 ? call.name(b2) : call.name(b1);
   call.angleSpeedMix(call.name(a1), call.name(b1), n, a2Name, b2Name, n, mixOf(s), true, true);
   // Must follow angleSpeedMix, which resets the event and would clear the flag.
   call.output().isSkidTurn = 1;
   return true;
}

/// The skid continued at the continuation's own mix: the output's mix tree rebuilt at that mix, and
/// the skid before it laid out again at that mix. The skid's new layout is handed back and the skid
/// itself restored.
bool rebuildSkidAtOwnMix(const HandlerCall& call, S32 previous, Interstate& rebuilt)
{
   Interstate& s = call.cur();
   Interstate& skid = call.states[U32(previous)];
   AnimProgramEvent& event = s.animEvent;
   event.transitionTime = kSkidRebuildTransition;
   if (event.isMix && event.mixCount >= 2)
   {
      // Copied before the rebuild, since setFourWayMix writes to the same event these names and
      // amounts come from.
      const AnimMix first = event.mixes[0], second = event.mixes[1];
      event.setFourWayMix(call.timeline, first.sourceA.name, first.sourceB.name, first.amount, second.sourceA.name,
                          second.sourceB.name, first.amount, mixOf(s), false, true, true);
   }
   // By now the event has its new transition time and perhaps a new mix. False therefore means
   // only that no new skid layout is available, not that the state is unchanged.
   if (!skid.variantRecord)
      return false;
   // The layout writes the skid's startPos, locoEndPos and event. The full copy lets the skid be
   // put back, so it keeps its own mix and only the caller sees the other layout.
   const Interstate saved = skid;
   skid.speedMix = s.speedMix;
   // The pass is backward, so the layout writes startPos and does not report a skid at the start
   // of a stretch.
   const HandlerCall again(call.timeline, call.states, previous, *skid.variantRecord, false, call.from, call.to);
   const bool laidOut = layOutSkidTurn(again);
   // Taken before the restore, and filled even when the layout failed, so callers must look at the
   // returned flag before using it.
   rebuilt = skid;
   skid = saved;
   return laidOut;
}

bool mixesDiffer(const Interstate& a, const Interstate& b)
{
   // Compares the stored values exactly: -1 and 0 count as different here although mixOf reads
   // both as 0.
   return a.speedMix != b.speedMix;
}
} // namespace

// --- the shape's animation data -----------------------------------------------------------------------

namespace
{
// The data source used when a timeline names none: it answers from the timeline's own sequences
// and root node.
class ShapeAnimDataSource final : public AnimDataSource
{
public:
   AnimLocoSteps locoSteps(const Timeline& timeline, StringTableEntry animation, const AnimVariantRecord& record,
                           S32 part) const override
   {
      const Timeline::LocoProfile profile = timeline.locoProfile(animation, &record, nullptr, part);
      AnimLocoSteps steps;
      steps.increments = profile.increments;
      steps.total = profile.total;
      steps.duration = profile.duration;
      return steps;
   }

   Point2F rootOffsetAtFrame(const Timeline& timeline, StringTableEntry animation, S32 frame) const override
   {
      // The offset is measured from the root's position in frame 0: a root at (12,5) that began at
      // (2,1) gives (10,4). An unknown sequence or an unreadable frame gives no offset.
      const S32 sequence = timeline.sequenceIndex(animation);
      Point3F first, at;
      if (sequence < 0 || !timeline.nodeTranslationAtKeyframe(sequence, timeline.rootNode, frame, at))
         return Point2F(0.0f, 0.0f);
      timeline.nodeTranslationAtKeyframe(sequence, timeline.rootNode, 0, first);
      return Point2F(at.x - first.x, at.y - first.y);
   }

   F32 samplePhase(const Timeline& timeline, const AnimProgramEvent& event, F32 startPhase, F32 time) const override
   {
      // Only the event's first source is sampled, so the phase of a mix is that of its first
      // animation.
      const AnimSource& source = event.firstSource();
      SequenceInfo info;
      if (!timeline.sequenceInfo(source.name, info) || !(info.duration > 0.0f))
         return startPhase;
      // Starting at 0.75, a time of 500 at speed 1 and scale 1 over a duration of 1000 gives 1.25,
      // which wraps to 0.25. Taking off the floor also brings a negative phase back into 0 to 1.
      const F32 phase = startPhase + time * event.speed * source.timeScale / info.duration;
      if (!std::isfinite(phase))
         return startPhase;
      return phase - std::floor(phase);
   }
};
} // namespace

const AnimDataSource& shapeAnimDataSource()
{
   // Built on the first call and kept until the program ends, so the returned reference stays
   // valid.
   static const ShapeAnimDataSource source;
   return source;
}

const AnimDataSource& animDataSourceOf(const Timeline& timeline)
{
   // A timeline's own animSource takes precedence, and every handler's measurements go through
   // this choice.
   return timeline.animSource ? *timeline.animSource : shapeAnimDataSource();
}

// --- events and mixes -----------------------------------------------------------------------------------

S32 addAnimMix(AnimProgramEvent& event, const AnimMix& mix)
{
   // A full event drops the new mix and returns the last slot, so the caller still gets an index
   // inside the array, though it refers to another mix.
   if (event.mixCount >= AnimProgramEvent::kMaxMixes)
   {
      Con::errorPrintf("TOO MANY MIXES!!!!!");
      return AnimProgramEvent::kMaxMixes - 1;
   }
   // A negative count is read as empty. The returned index is what a later node uses to take this
   // one as its input.
   const S32 index = std::max(0, event.mixCount);
   event.mixes[index] = mix;
   event.mixCount = index + 1;
   return index;
}

void makeSingleAnimEvent(AnimProgramEvent& event, const Interstate& state, const AnimVariantRecord& record)
{
   // Starts from a fresh event, so mixes, layers and flags from an earlier pass do not linger. The
   // state's speed is copied here, so a handler that changes it must do so before this call.
   event = AnimProgramEvent();
   event.time = state.startTime;
   event.speed = state.speed;
   event.transitionTime = record.transitionTime;
   // The event keeps the record's address, not a copy, so the record must outlive the event.
   event.variant = &record;
   event.offset = state.animOffset;
}

F32 introTime(const Timeline& timeline, const Interstate& state, F32 phase, bool fromEnd)
{
   const AnimDataSource& source = animDataSourceOf(timeline);
   const F32 d = state.endTime - state.startTime;
   // At most 10000 samples of 10 are taken, so a very long state is searched over its first or
   // last 100000 only.
   for (S32 n = 0; n < kIntroMaxSamples && F32(n) * kIntroStep < d; n++)
   {
      const F32 c = F32(n) * kIntroStep;
      // Searching from the end, the first sample lies at the end itself and looks 10 past it. The
      // result can therefore equal the end time, which the caller has to expect.
      const F32 t = fromEnd ? d - c : c;
      const F32 l = source.samplePhase(timeline, state.animEvent, phase, t);
      const F32 m = source.samplePhase(timeline, state.animEvent, phase, t + kIntroStep);
      // A foot point is where the phase passes 0.5, passes 0.01 or wraps round. From 0.45 to 0.55
      // meets the first test and from 0.95 to 0.02 the third. A wrap landing on 0.005 is missed at
      // this sample but caught by the second test on the next one forward.
      if ((l < 0.5f && m >= 0.5f) || (l < 0.01f && m >= 0.01f) || (1.0f - l < 0.2f && m >= 0.01f && l > m))
         return state.startTime + t;
   }
   // In a state shorter than 32 this lies outside the state, so callers compare the result with
   // its start and end times.
   return fromEnd ? state.endTime - kIntroFallback : state.startTime + kIntroFallback;
}

// --- animation handlers ---------------------------------------------------------------------------------

void processLayeredAnim(Timeline& timeline, InterstateList& states, S32 index, const AnimVariantRecord& record,
                        const AnimPassArgs& args)
{
   const HandlerCall call(timeline, states, index, record, args);
   Interstate& s = call.cur();
   // blendOff selects the layered form, which needs entries 0, 2, 3 and 4; otherwise one looping
   // animation plays. Neither form moves the state.
   const bool layered = record.blendOff != 0;
   const S32 x = s.hasFixedAnim ? s.fixedAnim : 0;
   if (!(layered ? call.hasSubs("processLayeredAnim", {0, 2, 3, 4}) : call.hasSubs("processLayeredAnim", {x})))
      return;
   if (!layered)
   {
      call.single(call.name(x), true, false);
      return;
   }
   makeSingleAnimEvent(s.animEvent, s, record);
   AnimProgramEvent& event = s.animEvent;
   // Each node takes the one before as its first input, so the order of these calls is the order
   // of the layers. The slots record the nodes' indices so that each layer can be addressed later.
   const S32 n0 = addAnimMix(event, animsMix(call.name(0), call.name(2), 1.0f));
   const S32 n1 = addAnimMix(event, nodeAnimMix(n0, call.name(3), 1.0f));
   const S32 n2 = addAnimMix(event, nodeAnimMix(n1, call.name(4), 1.0f));
   event.layerSlots[0] = n0;
   event.layerSlots[2] = n1;
   event.layerSlots[4] = n2;
   event.hasLayers = 1;
   event.isMix = 1;
   event.looping = 1;
   event.keepLoco = 0;
}

void processTwoTableSpeedMixAnim(Timeline& timeline, InterstateList& states, S32 index,
                                 const AnimVariantRecord& record, const AnimPassArgs& args)
{
   const HandlerCall call(timeline, states, index, record, args);
   if (!call.hasTables("processTwoTableSpeedMixAnim", 2) || !call.hasSubs("processTwoTableSpeedMixAnim", {0}))
      return;
   Interstate& s = call.cur();
   const AngleChoice first = chooseAngleMix(call, 0);
   const AngleChoice second = chooseAngleMix(call, 1);
   // The second table's amount is used for both pairs, so the first table contributes only its two
   // animations.
   const F32 m = second.amount;
   const F32 mix = mixOf(s);
   const S32 alt = call.partner();
   const F32 d = lerpOf(call.partDistance(0), call.partDistance(alt), mix);
   const F32 e = lerpOf(call.fullDistance(0), call.fullDistance(alt), mix);
   // Has to come before locoEndPos is computed, since a backward pass moves startPos.
   call.placeByDistance(d);
   s.locoEndPos = s.startPos + s.spanDirection * e;
   call.angleSpeedMix(first.a, first.b, m, second.a, second.b, m, mix, true, true);
}

void processSpeedMixAnim(Timeline& timeline, InterstateList& states, S32 index, const AnimVariantRecord& record,
                         const AnimPassArgs& args)
{
   const HandlerCall call(timeline, states, index, record, args);
   if (!call.hasSubs("processSpeedMixAnim", {0, 1}))
      return;
   Interstate& s = call.cur();
   const F32 mix = mixOf(s);
   // With part distances of 100 and 200 and a mix of 0.25, the state covers 125. The same mix then
   // blends the animations, so the ground covered matches what is seen.
   call.placeByDistance(lerpOf(call.partDistance(0), call.partDistance(1), mix));
   s.locoEndPos = s.startPos + s.spanDirection * lerpOf(call.fullDistance(0), call.fullDistance(1), mix);
   call.angleMix(call.name(0), call.name(1), mix, true);
}

void processAngleMixAnim(Timeline& timeline, InterstateList& states, S32 index, const AnimVariantRecord& record,
                         const AnimPassArgs& args)
{
   const HandlerCall call(timeline, states, index, record, args);
   if (!call.hasTables("processAngleMixAnim", 1) || !call.hasSubs("processAngleMixAnim", {0}))
      return;
   Interstate& s = call.cur();
   const AngleChoice choice = chooseAngleMix(call, 0);
   // The distance comes from the first sub-animation whichever pair the turn selects, so the angle
   // does not change how far the state travels.
   call.placeByDistance(call.partDistance(0));
   s.locoEndPos = s.startPos + s.spanDirection * call.fullDistance(0);
   call.angleMix(choice.a, choice.b, choice.amount, true);
}

void processFixedSubAnim(Timeline& timeline, InterstateList& states, S32 index, const AnimVariantRecord& record,
                         const AnimPassArgs& args)
{
   const HandlerCall call(timeline, states, index, record, args);
   Interstate& s = call.cur();
   const S32 x = s.hasFixedAnim ? s.fixedAnim : 0;
   if (!call.hasSubs("processFixedSubAnim", {x}))
      return;
   // A grapple's entry does not move the unit.
   const bool still = s.type == ISS_Grapple_In;
   // A record that plays only a part is placed by its distance along spanDirection. One that plays
   // the whole animation uses its full displacement vector turned to the start heading, which can
   // also carry it sideways.
   if (record.durationPart != AnimPartWhole)
   {
      call.placeByDistance(still ? 0.0f : call.partDistance(x));
      s.locoEndPos = s.startPos + s.spanDirection * (still ? 0.0f : call.fullDistance(x));
   }
   else
      call.placeByDisplacement(still ? Point2F(0.0f, 0.0f) : rotateDegrees(call.sub(x).locoVector, s.startAngle));
   call.single(call.name(x), false, true);
}

void processStayInPlaceAnim(Timeline& timeline, InterstateList& states, S32 index, const AnimVariantRecord& record,
                            const AnimPassArgs& args)
{
   const HandlerCall call(timeline, states, index, record, args);
   Interstate& s = call.cur();
   // A negative override means none was chosen; processPacedStepAnim is one place that sets it, on
   // a state further on.
   const S32 x = s.subAnimOverride >= 0 ? s.subAnimOverride : 0;
   if (!call.hasSubs("processStayInPlaceAnim", {x}))
      return;
   if (call.fromStart)
      s.endPos = s.startPos;
   else
      s.startPos = s.endPos;
   s.locoEndPos = s.startPos;
   call.single(call.name(x), false, false);
}

void processOffsetSubAnim(Timeline& timeline, InterstateList& states, S32 index, const AnimVariantRecord& record,
                          const AnimPassArgs& args)
{
   const HandlerCall call(timeline, states, index, record, args);
   Interstate& s = call.cur();
   // A state with no fixed animation is left as it is without a message; only a bad index is
   // reported.
   if (!s.hasFixedAnim || !call.hasSubs("processOffsetSubAnim", {s.fixedAnim}))
      return;
   call.placeByDisplacement(rotateDegrees(call.sub(s.fixedAnim).locoVector, s.startAngle));
   call.single(call.name(s.fixedAnim), false, true);
}

void processPacedStepAnim(Timeline& timeline, InterstateList& states, S32 index, const AnimVariantRecord& record,
                          const AnimPassArgs& args)
{
   const HandlerCall call(timeline, states, index, record, args);
   if (!call.hasTables("processPacedStepAnim", 1) || !call.hasSubs("processPacedStepAnim", {0}))
      return;
   Interstate& s = call.cur();
   const AngleChoice choice = chooseAngleMix(call, 0);
   const F32 loco = call.sub(0).locoDistance;
   // How many times the animation's own travel the step has to cover; an animation that does not
   // travel gives 0.
   const F32 r = loco > 0.0f ? (s.endPos - s.startPos).len() / loco : 0.0f;
   const F32 e = r * call.sub(0).offsetPoint;
   const F32 length = s.endTime - s.startTime;
   // To cover 150 with a travel of 100 and a key time of 400, r is 1.5 and e is 600; in a state of
   // 500 the speed becomes 1.2. It is set before angleMix because the event copies it there.
   if (length > 0.0f)
      s.speed = e / length;
   // The exit two states on plays the slower or the faster half of its steps by how far and how
   // long this step is.
   if (index + 2 < S32(states.size()) && states[U32(index + 2)].type == ISS_NewStep_Out)
   {
      const AnimDatabase* database = animDatabaseOf(timeline.animData);
      const AnimVariantRecord* exit = database ? database->variant(ISS_NewStep_Out, 0) : nullptr;
      if (exit && exit->groupCount() >= 1)
      {
         const Vector<F32>& angles = exit->groupAngles[0];
         const S32 g = S32(angles.size());
         S32 i = 0;
         // Counts how many thresholds after the first r has passed, stopping at the first it has
         // not. With a table of 0.5, 1 and 1.5 and r = 1.2, i is 1.
         for (S32 k = 1; k < g && r > angles[U32(k)]; k++)
            i++;
         // The second half begins g entries on, so with g = 3 and i = 1 the choice is 4 rather
         // than 1. Rows above 2 switch to it when e is over 375, the others when e is under 375.
         const bool other = (choice.row > 2 && e > kPacedStepSplit) || (choice.row <= 2 && e < kPacedStepSplit);
         states[U32(index + 2)].subAnimOverride = other ? g + i : i;
      }
   }
   call.angleMix(choice.a, choice.b, choice.amount, true);
   s.locoEndPos = s.endPos;
}

void processContinuePrevAnim(Timeline& timeline, InterstateList& states, S32 index, const AnimVariantRecord& record,
                             const AnimPassArgs& args)
{
   const HandlerCall call(timeline, states, index, record, args);
   const S32 previous = previousStateOrReport(states, index, "processContinuePrevAnim: no previous valid state!");
   if (previous < 0)
      return;
   Interstate& s = call.cur();
   const Interstate& prev = states[U32(previous)];
   const bool continueRun = s.runAtShallowTurn != 0;
   if (continueRun && prev.type != ISS_Run)
   {
      Con::errorPrintf("processContinuePrevAnim: previous is not a run and it should be!");
      return;
   }
   // Checked after the early exits above and before the event is reset, so a failure here also
   // leaves the state's event untouched.
   if (!call.hasSubs("processContinuePrevAnim", {0, 1, 2, 3, 8, 9, 10, 11, 12, 13}))
      return;
   makeSingleAnimEvent(s.animEvent, s, record);
   AnimProgramEvent& event = s.animEvent;

   AnimMix root;
   root.mixKind = 0;
   root.amount = mixOf(s);
   if (continueRun)
   {
      // Kept before speedMix can be overwritten below, since the ramp has to end at this state's
      // own mix.
      const F32 ownMix = mixOf(s);
      root.amount = mixOf(prev);
      event.transitionTime = kRunTransition;
      const F32 d = s.endTime - s.startTime;
      // A state of 200 simply takes on the earlier run's mix, one of 450 ramps to its own over all
      // 450, and one of 900 ramps over the first 600 and then holds.
      if (d < kRunRampMinimum)
         s.speedMix = prev.speedMix;
      else
      {
         root.mixKind = 1;
         root.startMixPos = mixOf(prev);
         root.startMixTime = 0.0f;
         root.endMixPos = ownMix;
         root.endMixTime = std::min(d, kRunRampTime);
      }
   }
   const F32 c0 = call.sub(0).length, c1 = call.sub(1).length;
   F32 f0 = 1.0f, f1 = 1.0f;
   if (c0 != c1)
   {
      // Each half is played at a rate that makes both cycles equally long. Lengths 600 and 400 at
      // mix 0.5 give e = 500 and rates 1.2 and 0.8, so both take 500 and the feet stay in step.
      const F32 e = lerpOf(c0, c1, mixOf(s));
      // Without a usable common length both rates stay 1.
      if (e != 0.0f && std::isfinite(e))
      {
         f0 = c0 / e;
         f1 = c1 / e;
      }
   }
   auto intro = [&](AnimMix mix)
   {
      // A mixKind of 0 holds a fixed amount, here 0, while 1 ramps between two mix positions, here
      // from 0 to 1.
      if ((s.endPos - s.startPos).len() < kShortRunDistance)
      {
         mix.mixKind = 0;
         mix.amount = 0.0f;
         return mix;
      }
      mix.mixKind = 1;
      mix.amount = 0.0f;
      mix.startMixPos = 0.0f;
      mix.endMixPos = 1.0f;
      mix.startMixTime = 0.0f;
      mix.endMixTime = 0.0f;
      return mix;
   };
   // Nodes n0 to n3 build one half of the tree at rate f0 and n4 to n7 the other at rate f1. Every
   // node refers to its input by index, so inputs must be added first.
   const S32 n0 = addAnimMix(event, intro(animsMix(call.name(2), call.name(0), f0)));
   const S32 n1 = addAnimMix(event, nodeAnimMix(n0, call.name(8), f0));
   const S32 n2 = addAnimMix(event, nodeAnimMix(n1, call.name(9), f0));
   const S32 n3 = addAnimMix(event, nodeAnimMix(n2, call.name(10), f0));
   const S32 n4 = addAnimMix(event, intro(animsMix(call.name(3), call.name(1), f1)));
   const S32 n5 = addAnimMix(event, nodeAnimMix(n4, call.name(11), f1));
   const S32 n6 = addAnimMix(event, nodeAnimMix(n5, call.name(12), f1));
   const S32 n7 = addAnimMix(event, nodeAnimMix(n6, call.name(13), f1));
   // The root joins the two finished halves, which already carry their own rates, so its own rate
   // is 1. It is the ninth and last node.
   AnimMix top = mixOfInputs(n3, nullptr, n7, nullptr, 1.0f);
   top.mixKind = root.mixKind;
   top.amount = root.amount;
   top.startMixPos = root.startMixPos;
   top.endMixPos = root.endMixPos;
   top.startMixTime = root.startMixTime;
   top.endMixTime = root.endMixTime;
   addAnimMix(event, top);
   // Even slots belong to the first half and odd ones to the second, so slots 0 and 1, 2 and 3,
   // and 4 and 5 are the same layer on either side.
   event.layerSlots[0] = n1;
   event.layerSlots[2] = n2;
   event.layerSlots[4] = n3;
   event.layerSlots[1] = n5;
   event.layerSlots[3] = n6;
   event.layerSlots[5] = n7;
   event.isMix = 1;
   event.looping = 1;
   event.keepLoco = 0;
   event.hasLayers = 1;
   if (continueRun)
      event.continuesRun = 1;
}

void processLocoSingleAnim(Timeline& timeline, InterstateList& states, S32 index, const AnimVariantRecord& record,
                           const AnimPassArgs& args)
{
   const HandlerCall call(timeline, states, index, record, args);
   if (!call.hasSubs("processLocoSingleAnim", {0}))
      return;
   followLoco(call, call.name(0), false);
   // The travel is already in the move keys, so keepLoco is false here, as in the other handlers
   // that walk an animation's steps.
   call.single(call.name(0), false, false);
}

void processLocoAngleMixAnim(Timeline& timeline, InterstateList& states, S32 index, const AnimVariantRecord& record,
                             const AnimPassArgs& args)
{
   const HandlerCall call(timeline, states, index, record, args);
   if (!call.hasTables("processLocoAngleMixAnim", 1) || !call.hasSubs("processLocoAngleMixAnim", {0}))
      return;
   const AngleChoice choice = chooseAngleMix(call, 0);
   // Only the first animation of the pair sets the steps; the second affects the blend but not the
   // keys.
   followLoco(call, choice.a, true);
   call.angleMix(choice.a, choice.b, choice.amount, false);
}

void processLocoDistanceMixAnim(Timeline& timeline, InterstateList& states, S32 index,
                                const AnimVariantRecord& record, const AnimPassArgs& args)
{
   const HandlerCall call(timeline, states, index, record, args);
   if (!call.hasTables("processLocoDistanceMixAnim", 2) || !call.hasSubs("processLocoDistanceMixAnim", {0, 1, 6}))
      return;
   Interstate& s = call.cur();
   const AngleChoice first = chooseAngleMix(call, 0);
   const AngleChoice second = chooseAngleMix(call, 1);
   const F32 m = second.amount;
   // Sub-animations 1 and 6 are the short and the long walk between which the needed distance is
   // placed.
   const AnimLocoSteps w1 = call.steps(call.name(1));
   const AnimLocoSteps w6 = call.steps(call.name(6));
   const F32 a = (s.endPos - s.startPos).len();
   F32 b = 0.0f;
   // With next to nothing to cover there is no direction to walk in, so two keys hold the state in
   // place and the mix stays at 0.
   if (a < 0.001f)
   {
      addMoveKey(s, s.startTime, s.startPos);
      addMoveKey(s, s.endTime - kKeyInset, s.endPos);
   }
   else
   {
      const Point2F d = unitOr(s.endPos - s.startPos, Point2F(1.0f, 0.0f));
      b = GameMath::rampFraction(a, w1.total, w6.total);
      F32 scale = 1.0f;
      // Distances between the two walks are met by blending, so the scale stays 1. With walks of
      // 100 and 200, a distance of 50 scales by 0.5 and one of 300 by 1.5.
      if (w1.total > a && w1.total > 0.0f)
         scale = a / w1.total;
      else if (a > w6.total && w6.total > 0.0f)
         scale = a / w6.total;
      const S32 part = record.durationPart;
      const F32 t = lerpOf(partTimeOf(call.sub(0), part), partTimeOf(call.sub(6), part), b);
      // The longer walk sets the number of steps; if the other has fewer, walkSteps reads its
      // missing ones as 0.
      const U32 count = w6.increments.size();
      walkSteps(s, w1.increments, w6.increments, b, count, scale, d, walkStep(s, t, count));
   }
   call.angleSpeedMix(first.a, first.b, m, second.a, second.b, m, b, false, false);
   s.locoEndPos = s.endPos;
}

void processLocoPairAnim(Timeline& timeline, InterstateList& states, S32 index, const AnimVariantRecord& record,
                         const AnimPassArgs& args)
{
   const HandlerCall call(timeline, states, index, record, args);
   const S32 count = call.subCount();
   if (!call.hasSubs("processLocoPairAnim", {0}))
      return;
   Interstate& s = call.cur();
   const Point2F travel = s.endPos - s.startPos;
   const F32 a = travel.len();
   const Point2F u = guardedUnit(travel);
   const Point2F v = guardedUnit(GameMath::headingToDirection(s.startAngle));
   // The sign of the cross product tells on which side of the facing the travel lies. One side
   // uses the record's first half of entries, the other its second.
   const S32 base = u.x * v.y - u.y * v.x >= 0.0f ? 0 : count / 2;
   // With 6 entries the halves start at 0 and 3 and hold 3 each. With a single entry both sides
   // use entry 0.
   const S32 h = (count + 1) / 2;
   // Distances are always read from the first half, whichever side is played, so both halves must
   // list their animations in the same rising order.
   auto locoOf = [&](S32 k) { return call.sub(k).locoDistance; };
   S32 x = base, y = base;
   F32 c = 0.0f;
   if (a < locoOf(0))
      x = y = base;
   else if (a > locoOf(h - 1))
      x = y = base + h - 1;
   else
      for (S32 k = 1; k < h; k++)
         if (a <= locoOf(k))
         {
            // With distances 50, 100 and 200 and 150 to cover, the loop stops at k = 2, picking
            // the second and third entries of the side and the fraction of 150 between 100 and
            // 200.
            x = base + k - 1;
            y = base + k;
            c = GameMath::rampFraction(a, locoOf(k - 1), locoOf(k));
            break;
         }
   s.locoEndPos = s.endPos;
   if (a < 0.001f)
   {
      // A state that goes nowhere is switched off instead of animated: it gets no keys and no new
      // event, though locoEndPos is already set.
      s.disabled = 1;
      return;
   }
   const AnimLocoSteps wx = call.steps(call.name(x));
   const AnimLocoSteps wy = call.steps(call.name(y));
   F32 scale = 1.0f;
   if (a < wx.total && wx.total > 0.0f)
      scale = a / wx.total;
   else if (a > wy.total && wy.total > 0.0f)
      scale = a / wy.total;
   const F32 f = lerpOf(wx.duration, wy.duration, c);
   const U32 steps = wy.increments.size();
   walkSteps(s, wx.increments, wy.increments, c, steps, scale, unitOr(travel, Point2F(1.0f, 0.0f)),
             walkStep(s, f, steps));
   call.angleMix(call.name(x), call.name(y), c, false);
}

void processSkidTurnAnim(Timeline& timeline, InterstateList& states, S32 index, const AnimVariantRecord& record,
                         const AnimPassArgs& args)
{
   // The result can be ignored: a layout that fails has reported it and left the state unchanged.
   layOutSkidTurn(HandlerCall(timeline, states, index, record, args));
}

void processContinueSkidAnim(Timeline& timeline, InterstateList& states, S32 index, const AnimVariantRecord& record,
                             const AnimPassArgs& args)
{
   const HandlerCall call(timeline, states, index, record, args);
   const S32 previous = previousStateOrReport(states, index, "processContinuePrevAnim: no previous valid state!");
   if (previous < 0)
      return;
   Interstate& s = call.cur();
   const Interstate& prev = states[U32(previous)];
   // The event is adjusted, not reset, so the mixes it already holds survive; rebuildSkidAtOwnMix
   // needs them.
   AnimProgramEvent& event = s.animEvent;
   event.time = s.startTime;
   // Written before the rebuild below, which replaces this 0 with its own transition time.
   event.transitionTime = 0.0f;
   event.speed = s.speed;
   event.contPrev = 1;
   if (s.skidOutWithPrevious && mixesDiffer(s, prev))
   {
      // If the skid cannot be laid out again, endPos keeps the value it had.
      Interstate rebuilt;
      if (rebuildSkidAtOwnMix(call, previous, rebuilt))
         s.endPos = rebuilt.locoEndPos;
   }
   else if (call.fromStart)
      s.endPos = prev.locoEndPos;
   else
      s.startPos = prev.locoEndPos;
}

// --- keyframe handlers ----------------------------------------------------------------------------------

void processStandardKeyframes(Timeline&, InterstateList& states, S32 index, const AnimVariantRecord&)
{
   Interstate& s = states[U32(index)];
   addMoveKey(s, s.startTime, s.startPos);
   // A state that runs on into the next lays no closing keys, so the next state's keys decide the
   // position from there.
   if (!s.continueIntoNext)
   {
      // The position is held at the start until just before the end and then goes to endPos. For
      // an end of 2000 the keys are at 1999.99 and 2000.
      addMoveKey(s, s.endTime - kKeyInset, s.startPos, true);
      addMoveKey(s, s.endTime, s.endPos);
   }
   addRotationKeys(s);
}

void processRotationKeyframes(Timeline&, InterstateList& states, S32 index, const AnimVariantRecord&)
{
   addRotationKeys(states[U32(index)]);
}

void processIdleKeyframes(Timeline& timeline, InterstateList& states, S32 index, const AnimVariantRecord&)
{
   Interstate& s = states[U32(index)];
   addMoveKey(s, s.startTime, s.startPos);
   addMoveKey(s, s.endTime, s.endPos);
   // The rotate keys sit just inside both ends, for example at 1000.01 and 1999.99, so they do not
   // share a time with a neighbour's key laid exactly on the boundary.
   addRotKey(s, s.startTime + kKeyInset, s.startAngle, true);
   addRotKey(s, s.endTime - kKeyInset, s.endAngle);
   if (s.type == ISS_Idle && s.idleExtraA != 0)
   {
      IdleSpan span;
      span.startTime = s.startTime + kKeyInset;
      span.endTime = s.endTime - kKeyInset;
      span.startHeading = s.startAngle;
      span.endHeading = s.endAngle;
      span.param = s.idleExtraA;
      span.param2 = s.idleExtraB;
      // Appended to the timeline and not to the state, so handling the same idle twice adds the
      // span twice.
      timeline.idleSpans.push_back(span);
   }
}

void processSkidTurnKeyframes(Timeline&, InterstateList& states, S32 index, const AnimVariantRecord&)
{
   Interstate& s = states[U32(index)];
   // Only the opening keys are laid here. The skid's start position and heading are held, and then
   // released, by the keys of processContinueSkidKeyframes.
   addMoveKey(s, s.startTime, s.startPos);
   addRotKey(s, s.startTime, s.startAngle);
}

void processContinueSkidKeyframes(Timeline& timeline, InterstateList& states, S32 index,
                                  const AnimVariantRecord& record)
{
   const S32 previous = previousStateOrReport(states, index, "processContinuePrevAnim: no previous valid state!");
   if (previous < 0)
      return;
   Interstate& s = states[U32(index)];
   const Interstate& prev = states[U32(previous)];
   // These keys belong to no interstate.
   if (s.skidOutWithPrevious && mixesDiffer(s, prev))
   {
      const HandlerCall call(timeline, states, index, record, false, anchorBefore(states, index),
                             anchorAfter(states, index));
      Interstate rebuilt;
      if (rebuildSkidAtOwnMix(call, previous, rebuilt))
      {
         // Set again from the new layout, so that the closing key below and the state agree on
         // where the skid comes out.
         s.endPos = rebuilt.locoEndPos;
         // The rebuilt skid enters the corner at another point, so the hold starts there and not
         // at the stored skid's start.
         addMoveKey(s, s.startTime, rebuilt.startPos, false, false);
         addMoveKey(s, s.endTime - kKeyInset, rebuilt.startPos, true, false);
         addMoveKey(s, s.endTime, s.endPos, false, false);
      }
   }
   else
   {
      // The hold at the skid's start is needed only when the event keeps its loco; otherwise the
      // end key alone is laid.
      if (s.animEvent.keepLoco)
         addMoveKey(s, s.endTime - kKeyInset, prev.startPos, true, false);
      addMoveKey(s, s.endTime, s.endPos, false, false);
   }
   // The skid's start heading is held through the continuation, and the new heading takes over
   // only at the end.
   addRotKey(s, s.endTime - kKeyInset, prev.startAngle, true, false);
   addRotKey(s, s.endTime, s.endAngle, false, false);
}

void processAmbientSpeedMixWithIntroKeyframes(Timeline& timeline, InterstateList& states, S32 index,
                                              const AnimVariantRecord&)
{
   const S32 previous =
       previousStateOrReport(states, index, "processAmbientSpeedMixWithIntroKeyframes: no previous valid state!");
   if (previous < 0)
      return;
   Interstate& s = states[U32(index)];
   // Not const: the keys already laid on the earlier state are corrected below, so that state's
   // keyframes must have been handled first.
   Interstate& prev = states[U32(previous)];
   const F32 length = s.endTime - s.startTime;
   const bool isShort = length < kShortContinuedRun;
   const bool continueRun = s.runAtShallowTurn != 0;

   // Into the run: the turn into the new direction happens on the first foot point.
   if (continueRun && !prev.introDone && !isShort)
   {
      // Where the earlier state's keys leave the unit, which may differ from this state's start if
      // that run left on a foot point.
      const Point2F last = prev.moveKeys.empty() ? s.startPos : Point2F(prev.moveKeys.last().x, prev.moveKeys.last().y);
      const F32 t = introTime(timeline, s, prev.phase, false);
      F32 a = length == 0.0f || t > s.endTime ? 0.0f : (t - s.startTime) / length;
      // At least 5 percent of the way is used, so a foot point right at the start still gives a
      // position ahead to face. For a length of 1000 and t 20 in, the fraction is 0.05 and not
      // 0.02.
      const Point2F f = s.startPos + (s.endPos - s.startPos) * std::max(a, 0.05f);
      addMoveKey(s, t, f);
      F32 heading = s.startAngle;
      // Two equal points give no heading, so the earlier state's last one is kept.
      if (f == last)
         heading = prev.rotKeys.empty() ? s.startAngle : prev.rotKeys.last().heading;
      else
         heading = GameMath::headingOf(f - last);
      // The earlier run's last heading is turned towards the foot point, so the unit faces the way
      // it moves between the two runs.
      if (!prev.rotKeys.empty())
         prev.rotKeys.last().heading = heading;
      addRotKey(s, t - kIntroFallback, heading);
      // For a foot point at 1200 the turn runs from 1168 to 1232. A turn that would pass the
      // state's end is finished 1 before it.
      addRotKey(s, t + kIntroFallback >= s.endTime ? s.endTime - 1.0f : t + kIntroFallback, s.endAngle);
   }
   else
   {
      // With no foot point to turn on, the earlier run simply ends facing this one's start
      // heading.
      if (continueRun && !prev.introDone && !prev.rotKeys.empty())
         prev.rotKeys.last().heading = s.startAngle;
      addMoveKey(s, s.startTime, s.startPos);
      addRotKey(s, s.startTime, s.endAngle);
   }

   // Out of the run: it leaves on the last foot point before its end.
   bool resolved = false;
   F32 u = s.endTime;
   if (s.runEndsInShallowTurn && !isShort)
   {
      u = introTime(timeline, s, prev.phase, true);
      // The foot point must lie strictly inside the state, and the run must be long enough.
      // Otherwise introDone tells the next run, which reads it from its previous state, to skip
      // its own foot-point entry.
      if (u <= s.startTime || u >= s.endTime || (s.endPos - s.startPos).len() < kIntroMinimumDistance)
      {
         s.introDone = 1;
         resolved = true;
      }
   }
   // The plain ending: the run goes straight to its end position and heading. It returns before
   // phase is updated.
   if (!s.runEndsInShallowTurn || resolved || isShort)
   {
      addRotKey(s, s.endTime, s.endAngle);
      addMoveKey(s, s.endTime, s.endPos);
      return;
   }
   const F32 e = length == 0.0f || u > s.endTime ? 1.0f : (u - s.startTime) / length;
   // The last position key lies at the foot point and not at the end, leaving the rest of the way
   // to the next run's first key.
   addMoveKey(s, u, s.startPos + (s.endPos - s.startPos) * e);
   addRotKey(s, u - kIntroFallback <= s.startTime ? s.startTime + 1.0f : u - kIntroFallback, s.endAngle);
   // The -1 is a placeholder and not a heading. When this is the last rotate key, a run that
   // continues this one overwrites it with the real heading at its start.
   addRotKey(s, u + kIntroFallback, -1.0f);
   // Carries the step cycle on: the phase at this state's end is where the next run starts its own
   // foot-point search.
   s.phase = animDataSourceOf(timeline).samplePhase(timeline, s.animEvent, prev.phase, length);
}
