/*
 * Chooses and times the animations of the states between two states of fixed place and time, then
 * builds their events and keyframes. requestAnimPersist runs one such stretch: it picks variants,
 * sums their time and distance in a Budget, draws other variants into the spare room, fits a run's
 * mix, and lets layOut place the states from both ends towards the ambient one. A variant's
 * programKind picks the pass that builds its event and, once the times are final, the pass that
 * builds its keys. Both pass tables are global and can be changed slot by slot.
 */
#include "game/timeline/animSelection.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "core/util/consoleSeam.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/interstateHandlers.h"
#include "game/timeline/timeline.h"
#include "math/mRandom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
/// The handlers by process type: kind 3 is the two-way mix built here, kinds 4 and 16 build nothing,
/// kinds 11 and 12 lay their keys in their animation handlers.
constexpr std::array<AnimProgramPass, kMaxAnimProgramKind + 1> kDefaultProgramPasses = {
    processLayeredAnim,         processTwoTableSpeedMixAnim, processSpeedMixAnim,     nullptr,
    nullptr,                    processContinueSkidAnim,     processSkidTurnAnim,     processLocoDistanceMixAnim,
    processAngleMixAnim,        processFixedSubAnim,         processStayInPlaceAnim,  processLocoSingleAnim,
    processLocoAngleMixAnim,    processContinuePrevAnim,     processOffsetSubAnim,    processLocoPairAnim,
    nullptr,                    processPacedStepAnim};
// Indexed by kind like the program passes, so the order of the slots matters. A null slot means
// buildVariantKeyframes adds no keys for that kind, apart from kind 3, which is handled before the
// table is read.
constexpr std::array<AnimKeyframePass, kMaxAnimProgramKind + 1> kDefaultKeyframePasses = {
    processIdleKeyframes,     processStandardKeyframes,     processStandardKeyframes,
    nullptr,                  nullptr,                      processContinueSkidKeyframes,
    processSkidTurnKeyframes, processRotationKeyframes,      processStandardKeyframes,
    processStandardKeyframes, processStandardKeyframes,     nullptr,
    nullptr,                  processAmbientSpeedMixWithIntroKeyframes, processStandardKeyframes,
    processRotationKeyframes, nullptr,                      processStandardKeyframes};

std::array<AnimProgramPass, kMaxAnimProgramKind + 1> sProgramPasses = kDefaultProgramPasses;
std::array<AnimKeyframePass, kMaxAnimProgramKind + 1> sKeyframePasses = kDefaultKeyframePasses;

const S32 kTwoWayMixKind = 3;
/// The fastest a run may be shown to move (game units per ms), and the speed a repaired one is
/// given; a gap filled at less than an eighth of a unit per ms is too slow.
const F32 kMaxRunSpeed = 0.22f;
const F32 kRepairedRunSpeed = 0.18f;
// Milliseconds per unit: a run of 5 units is slow when it has more than 40 ms, and with 100 ms it
// has 60 to give away.
const F32 kSlowRunFactor = 8.0f;
/// A skid-turn entry is left alone when the next anchor is this close after the stretch.
const F32 kShortNextLeg = 70.0f;
/// Steps shorter than this never change their variant.
const F32 kShortStep = 5.0f;
/// The module's clipping radius: at 0 the clearance test always passes.
const F32 kClippingRadius = 0.0f;

const AnimDatabase* databaseOf(const Timeline& timeline)
{
   return animDatabaseOf(timeline.animData);
}

S32 variantCountOf(const AnimDatabase* database, S32 type)
{
   return database ? database->variantCount(type) : 0;
}

const AnimVariantRecord* recordOf(const AnimDatabase* database, S32 type, S32 variant)
{
   return database ? database->variant(type, variant) : nullptr;
}

F32 durationOf(const AnimDatabase* database, S32 type, S32 variant, F32 mix, S32 part)
{
   if (!database)
      return 0.0f;
   return variantDuration(*database, type, variant, mix, part);
}

F32 locoOf(const Timeline& timeline, const AnimDatabase* database, S32 type, S32 variant,
           const Interstate* state, F32 mix, S32 part)
{
   const AnimVariantRecord* record = recordOf(database, type, variant);
   return record ? timeline.blendedLoco(*record, state, mix, part) : 0.0f;
}

/// A script's answer read as a variant index of the type: -1 for no answer, an empty text or a
/// value outside the type's variants.
S32 scriptVariant(const char* answer, S32 count)
{
   if (!answer || !*answer)
      return -1;
   const S32 value = S32(std::strtol(answer, nullptr, 10));
   return value >= 0 && value < count ? value : -1;
}

bool isNeverVaried(S32 type)
{
   return type == ISS_Stunned_In || type == ISS_Stunned_Loop || type == ISS_Stunned_Out ||
          type == ISS_Hit_In || type == ISS_Hit_Out;
}

/// Whether script lets the animation be chosen: an answer that is not "true" and reads as 0 refuses.
/// Without a script to ask, every animation is allowed.
bool scriptAllowsAnim(StringTableEntry name)
{
   const char* argv[] = {"okToUseAnim", name ? name : ""};
   if (!Con::functionExists(argv[0]))
      return true;
   const char* answer = callTimelineScript(2, argv);
   if (strcasecmp(answer, "true") == 0 || std::atof(answer) != 0.0)
      return true;
   Con::normalPrintf("Not allowed to use anim: %s", argv[1]);
   return false;
}

// One call's view of the list: 'from' and 'to' are the bounding states A and B, and the states to
// fill lie strictly between them. It refers to the caller's list by index, so nothing may add to
// or remove from that list while a Stretch is in use.
struct Stretch
{
   Timeline& timeline;
   InterstateList& states;
   const AnimDatabase* database;
   S32 from;
   S32 to;

   Interstate& at(S32 i) { return states[U32(i)]; }
   Interstate& a() { return at(from); }
   Interstate& b() { return at(to); }
   bool single() const { return to - from == 2; }
};

/// The state's own record, or null when its type has none.
const AnimVariantRecord* chosenRecord(const Stretch& stretch, const Interstate& state)
{
   return recordOf(stretch.database, state.type, state.chosenVariant);
}

F32 lengthOf(const Interstate& state)
{
   return state.endTime - state.startTime;
}

void setStart(Interstate& state, F32 time)
{
   // The event keeps its own copy of the start time; changing startTime alone would leave the two
   // out of step.
   state.startTime = time;
   state.animEvent.time = time;
}

/// Scales a state's playback so that it plays in its new length.
void scaleSpeed(Interstate& state, F32 factor)
{
   state.speed *= factor;
   state.animEvent.speed *= factor;
}

/// The ambient state is covering its distance too fast: every other state gives up some of its time
/// in proportion to its length so that the ambient state gets longer.
void lengthenFastAmbient(Stretch& stretch, S32 q, F32 need)
{
   F32 total = 0.0f;
   for (S32 i = stretch.from + 1; i < stretch.to; i++)
      if (i != q)
         total += lengthOf(stretch.at(i));
   if (total <= 0.0f)
      return;
   // At most half of the others' time is given away. With 400 ms before and 600 after the ambient
   // state and a need of 200, they shrink to 320 and 480, so the ambient state starts 80 earlier
   // and ends 120 later. A need of 800 would be cut to 500.
   const F32 given = std::min(need, total * 0.5f);
   // The state's new length, its playback sped up to match; 0 when it has no length to give.
   auto shorten = [&](Interstate& state)
   {
      const F32 length = lengthOf(state);
      const F32 shorter = length - length / total * given;
      if (length <= 0.0f || shorter <= 0.0f)
         return 0.0f;
      scaleSpeed(state, length / shorter);
      return shorter;
   };
   for (S32 i = stretch.from + 1; i < q; i++)
      if (const F32 shorter = shorten(stretch.at(i)))
      {
         Interstate& state = stretch.at(i);
         state.endTime = state.startTime + shorter;
         setStart(stretch.at(i + 1), state.endTime);
      }
   for (S32 i = stretch.to - 1; i > q; i--)
      if (const F32 shorter = shorten(stretch.at(i)))
      {
         Interstate& state = stretch.at(i);
         setStart(state, state.endTime - shorter);
         stretch.at(i - 1).endTime = state.startTime;
      }
}

/// Moves the states strictly between two indices by dt.
void shiftBetween(Stretch& stretch, S32 first, S32 last, F32 dt)
{
   for (S32 i = first; i <= last; i++)
   {
      Interstate& state = stretch.at(i);
      setStart(state, state.startTime + dt);
      state.endTime += dt;
   }
}

/// The ambient state would crawl: the other states play slower and longer so that it gets shorter.
void shortenSlowAmbient(Stretch& stretch, S32 q, F32 rest)
{
   Vector<S32> takers;
   for (S32 i = stretch.from + 1; i < stretch.to; i++)
      if (i != q && !stretch.at(i).skidOutWithPrevious)
         takers.push_back(i);
   const S32 count = S32(takers.size());
   for (S32 p = 0; p < count && rest > 0.0f; p++)
   {
      const S32 i = takers[U32(p)];
      Interstate& state = stretch.at(i);
      Interstate& ambient = stretch.at(q);
      const F32 length = lengthOf(state);
      if (length <= 0.0f)
         continue;
      // Each taker gets an equal share of what is left, at most half its own length, and what it
      // cannot take falls to the later ones. With 300 to give and takers of 100 and 600, the first
      // takes 50 instead of 150 and the second the remaining 250.
      const F32 taken = std::min(0.5f * length, rest / F32(count - p));
      scaleSpeed(state, length / (length + taken));
      if (i < q)
      {
         // The states between this one and the ambient one move along by the same time, so that no
         // overlap arises and only the ambient state loses length.
         state.endTime += taken;
         shiftBetween(stretch, i + 1, q - 1, taken);
         setStart(ambient, ambient.startTime + taken);
      }
      else
      {
         setStart(state, state.startTime - taken);
         shiftBetween(stretch, q + 1, i - 1, -taken);
         ambient.endTime -= taken;
      }
      rest -= taken;
   }
}

/// Whether the next anchor after B lies close to B with at least three entries after B.
bool shortLegFollows(Stretch& stretch)
{
   const S32 size = S32(stretch.states.size());
   if (size - 1 - stretch.to < 3)
      return false;
   for (S32 i = stretch.to + 1; i < size; i++)
      if (stretch.at(i).isAnchor())
         return (stretch.at(i).definedPos - stretch.b().definedPos).len() < kShortNextLeg;
   return false;
}

// What the stretch has and what its states use. e and f are the distance and time from A to B; s
// and h are the distance and time of the states that are neither optional nor ambient, with
// optional time added to h later. vSlow and vFast are the speeds of the run variant's first two
// entries, and mix is the run's place between them, from 0 to 1. roomOverflow is set when a state
// needs room and s exceeds e.
struct Budget
{
   F32 e = 0.0f;
   F32 f = 0.0f;
   F32 h = 0.0f;
   F32 s = 0.0f;
   bool hasRun = false;
   F32 vSlow = 0.0f;
   F32 vFast = 0.0f;
   F32 mix = 0.0f;
   S32 runVariant = 0;
   bool roomOverflow = false;
};

/// Draws longer variants for the states while the stretch has spare time and distance.
void searchVariants(Stretch& stretch, Budget& budget, bool retry, MRandomLCG& random)
{
   // Goes from B back towards A, so later states have first claim on the spare time, and stops
   // once h has reached f.
   for (S32 j = stretch.to - 1; j > stretch.from && budget.f > budget.h; j--)
   {
      Interstate& state = stretch.at(j);
      if (state.type == ISS_Skid_Turn_In && shortLegFollows(stretch))
         continue;
      // On a retry the state next to B keeps the variant it has: it is the state whose variant
      // makes requestAnimPersist return false when it handles the following stretch.
      if (isNeverVaried(state.type) || state.optional || state.ambient || state.continuePrevious ||
          state.hasFixedAnim || state.variant != -1 || (j == stretch.to - 1 && retry))
         continue;
      const S32 count = variantCountOf(stretch.database, state.type);
      S32 n = count - 1;
      if (state.type == ISS_Step && budget.e < kShortStep)
         n = 0;
      Vector<S32> candidates;
      for (S32 c = 1; c <= n; c++)
         candidates.push_back(c);
      while (!candidates.empty())
      {
         // Each candidate is drawn once and removed, so the loop ends after at most n draws.
         // Refused draws also advance the caller's generator, so a change to the tests below
         // changes what later states draw.
         const U32 pick = random.next31() % candidates.size();
         const S32 c = candidates[pick];
         candidates.erase(pick);
         const AnimVariantRecord* record = recordOf(stretch.database, state.type, c);
         if (!record)
            continue;
         if (!scriptAllowsAnim(record->entries.empty() ? nullptr : record->entries[0].name))
            continue;
         if (record->neverSelectUnlessPreOrdained)
            continue;
         const F32 d = durationOf(stretch.database, state.type, c, state.speedMix, AnimPartDefault);
         // -1 means no limit. With a minimum of 300, a throw of 250 refuses the variant and one of
         // exactly 300 passes.
         if (state.type == ISS_Throw_Standing_In &&
             ((record->minThrowDistance > -1.0f && record->minThrowDistance > state.throwDistance) ||
              (record->maxThrowDistance > -1.0f && record->maxThrowDistance < state.throwDistance)))
            continue;
         const F32 w = stretch.timeline.blendedLoco(*record, &state, state.speedMix, 4);
         // The state's present share is taken out and the candidate's put in: with f 1000, h 800
         // and a present duration of 300, a candidate of 450 gives 950 and fits, while one of 550
         // gives 1050 and is refused. playEndingAnim skips the fit test, so it can push h above f,
         // which ends the search.
         const F32 h = budget.h - state.duration + d;
         const F32 s = budget.s - state.locoDistance + w;
         if (!record->playEndingAnim && (h > budget.f || s > budget.e))
            continue;
         if (budget.hasRun)
         {
            // The run must still be able to cover what is left in the time left; no time left
            // cannot be run at all.
            const F32 rest = budget.e - s;
            const F32 time = budget.f - h;
            // Tested only when less than 100 units are left: 44 units in 150 ms would need a speed
            // of 0.29, above 0.22, so the candidate is refused.
            if (rest < 100.0f && (time <= 0.0f ? rest > 0.0f : rest / time > kMaxRunSpeed))
               continue;
         }
         if (record->checkTerrainClipping &&
             !animLineIsClear(stretch.a().definedPos, state.startAngle, Point2F(0.0f, -w), kClippingRadius))
            continue;
         state.chosenVariant = c;
         state.duration = d;
         state.locoDistance = w;
         budget.s = s;
         budget.h = h;
         break;
      }
   }
}

/// Fits the run's mix so that it moves at a speed its slow and fast animations can show.
void fitRunSpeed(Stretch& stretch, Budget& budget, S32 run)
{
   // The run takes what the other states leave, but their time and distance depend on the same
   // mix, so the mix is searched by trial and not solved. A state that skids out with the previous
   // one plays the animation of the state before A and is measured by that state's variant.
   const Interstate* previous = stretch.from > 0 ? &stretch.at(stretch.from - 1) : nullptr;
   F32 fixedTime = 0.0f, fixedDistance = 0.0f;
   for (S32 i = stretch.from + 1; i < stretch.to; i++)
   {
      const Interstate& state = stretch.at(i);
      if (i == run || state.optional || state.ambient)
         continue;
      if (state.continuePrevious && !state.skidOutWithPrevious)
      {
         fixedTime += state.duration;
         fixedDistance += state.locoDistance;
      }
   }
   auto fittedAt = [&](F32 x, F32& time, F32& distance)
   {
      time = fixedTime;
      distance = fixedDistance;
      for (S32 i = stretch.from + 1; i < stretch.to; i++)
      {
         Interstate& state = stretch.at(i);
         if (i == run || state.optional || state.ambient)
            continue;
         if (state.skidOutWithPrevious)
         {
            if (!previous)
               continue;
            time += durationOf(stretch.database, previous->type, previous->chosenVariant, x, AnimPartRest);
            distance += locoOf(stretch.timeline, stretch.database, previous->type, previous->chosenVariant,
                               nullptr, x, AnimPartRest);
         }
         else if (!state.continuePrevious)
         {
            time += durationOf(stretch.database, state.type, state.chosenVariant, x, AnimPartDefault);
            distance +=
                locoOf(stretch.timeline, stretch.database, state.type, state.chosenVariant, &state, x, 4);
         }
      }
   };
   const F32 span = budget.vFast - budget.vSlow;
   F32 best = -1.0f, bestError = 10000.0f, bestTime = 0.0f;
   auto trial = [&](F32 x)
   {
      F32 time, distance;
      fittedAt(x, time, distance);
      if (!(budget.e - distance > 0.0f && budget.f - time > 0.0f) || span == 0.0f)
         return;
      // The error is the gap between the mix tried and the mix the run would then need. With
      // speeds 0.1 and 0.2 and 400 units and 2500 ms left, the run needs 0.16, a mix of 0.6, so
      // trying 0.5 gives an error of 0.1.
      const F32 error = std::fabs(((budget.e - distance) / (budget.f - time) - budget.vSlow) / span - x);
      if (std::isfinite(error) && error < bestError)
      {
         bestError = error;
         best = x;
         bestTime = time;
      }
   };
   for (S32 i = 0; F32(i) * 0.05f < 1.01f; i++)
      trial(F32(i) * 0.05f);
   if (best >= 0.0f)
   {
      // A finer search in steps of 0.01 around the best coarse mix, from about 0.45 up to 0.55 for
      // a best of 0.5. The bounds are fixed before the loop because trial changes 'best' as it
      // goes.
      const F32 first = std::max(0.0f, best - 0.06f) + 0.01f;
      const F32 last = std::min(best + 0.05f, 1.01f);
      for (S32 i = 0; first + F32(i) * 0.01f < last; i++)
         trial(first + F32(i) * 0.01f);
   }
   if (best < 0.0f)
      return;
   for (S32 i = stretch.from + 1; i < stretch.to; i++)
   {
      Interstate& state = stretch.at(i);
      if (state.continuePrevious && state.skidOutWithPrevious)
      {
         if (!previous)
            continue;
         state.speedMix = best;
         state.duration =
             durationOf(stretch.database, previous->type, previous->chosenVariant, best, AnimPartRest);
         // The state begins where the offset part of the previous animation ends, measured at the
         // same mix, so the two parts join. State and event have to carry the same offset.
         state.animOffset =
             durationOf(stretch.database, previous->type, previous->chosenVariant, best, AnimPartOffset);
         state.animEvent.offset = state.animOffset;
         state.locoDistance = locoOf(stretch.timeline, stretch.database, previous->type,
                                     previous->chosenVariant, nullptr, best, AnimPartRest);
      }
      else if (!state.continuePrevious)
      {
         state.speedMix = best;
         state.duration =
             durationOf(stretch.database, state.type, state.chosenVariant, best, AnimPartDefault);
      }
   }
   // The run's own time is not in it. A trial counts only when it leaves time over, so h is now
   // below f and layOut has no need to speed the states up.
   budget.h = bestTime;
   stretch.at(run).chosenVariant = budget.runVariant;
   stretch.at(run).speedMix = best;
}

/// The playback speed of a state of the stretch.
F32 speedFor(const Stretch& stretch, const Interstate& state, F32 k)
{
   const AnimVariantRecord* record = chosenRecord(stretch, state);
   return record && record->neverSpeedUp ? 1.0f : k;
}

/// With spare time, a state measured by its offset part plays at speed 1 and takes as much of the
/// rest of its animation as the spare time allows; the time it takes, 0 otherwise.
F32 spareTaken(const Stretch& stretch, Interstate& state, const Budget& budget, F32& spare)
{
   const AnimVariantRecord* record = chosenRecord(stretch, state);
   // Applies to durationPart 3 only. A negative result marks a state that takes no part, so that
   // callers can tell it from one that takes 0.
   if (!(budget.h <= budget.f && spare > 0.0f && record && record->durationPart == AnimPartOffsetThenRest))
      return -1.0f;
   state.speed = 1.0f;
   const F32 g = durationOf(stretch.database, state.type, state.chosenVariant, state.speedMix, AnimPartRest);
   // Spare time goes out in the order of the calls: with 300 spare, a state whose rest is 200
   // takes 200 and leaves 100 for the next such state.
   const F32 taken = std::min(spare, g);
   spare -= taken;
   return taken;
}

void applyChosen(Stretch& stretch, S32 index, S32 direction)
{
   Interstate& state = stretch.at(index);
   const AnimVariantRecord* record = chosenRecord(stretch, state);
   if (record)
   {
      AnimPassArgs args;
      args.direction = direction;
      args.from = stretch.from;
      args.to = stretch.to;
      applyVariantProgram(stretch.timeline, stretch.states, index, *record, args);
   }
   state.animEvent.interstate = state.type;
}

/// Times the ambient state that fills the gap the passes left, repairing a run that would move too
/// fast or too slowly.
void fillAmbient(Stretch& stretch, Budget& budget, S32 q, F32 t, F32 T)
{
   Interstate& ambient = stretch.at(q);
   if (!budget.hasRun)
   {
      ambient.chosenVariant = ambient.variant == -1 ? 0 : ambient.variant;
      if (ambient.chosenVariant >= variantCountOf(stretch.database, ambient.type))
         ambient.chosenVariant = 0;
   }
   // t is the end of the state before and T the start of the state after. The two can overlap,
   // which makes the length negative; the tests below allow for that.
   setStart(ambient, t);
   ambient.endTime = T;
   const F32 length = T - t;
   if (length <= 1.0f || budget.hasRun)
   {
      if (!budget.hasRun)
         ambient.disabled = 1;
      else if (!budget.roomOverflow)
      {
         // A run that does not move is not shown, and like any crawling run it still hands its
         // time to the other states.
         const F32 d = (ambient.endPos - ambient.startPos).len();
         if (d == 0.0f)
            ambient.disabled = 1;
         if (d > 0.0f && (length <= 0.0f || d / length > kMaxRunSpeed))
         {
            // 90 units in 300 ms is 0.3, above 0.22: at 0.18 they need 500 ms, so 200 more are
            // asked for. A negative length counts as 0.
            lengthenFastAmbient(stretch, q, d / kRepairedRunSpeed - std::max(length, 0.0f));
            ambient.speedMix = 1.0f;
         }
         else if (d < 10.0f && length > kSlowRunFactor * d)
            shortenSlowAmbient(stretch, q, length - kSlowRunFactor * d);
      }
   }
   ambient.speed = 1.0f;
   applyChosen(stretch, q, AnimPassBackward);
}

void layOut(Stretch& stretch, Budget& budget)
{
   const S32 first = stretch.from + 1;
   const S32 last = stretch.to - 1;
   // The outer ends are tied to A and B before the passes, which hand positions on from one state
   // to its neighbour.
   stretch.at(first).startPos = stretch.a().definedPos;
   stretch.at(last).endPos = stretch.b().definedPos;
   if (stretch.single())
   {
      stretch.at(first).startTime = stretch.a().definedTime;
      stretch.at(first).endTime = stretch.b().definedTime;
   }
   // Too little time is met by playing faster: h 1200 in f 1000 gives k 1.2, and a state of 300 ms
   // gets 250. Otherwise k is 1 and the difference is spare, so speeding up and spare time do not
   // occur together.
   const F32 k = budget.h > budget.f ? budget.h / budget.f : 1.0f;
   F32 spare = budget.h <= budget.f ? budget.f - budget.h : 0.0f;

   // Forward from A up to the first ambient state.
   F32 t = stretch.a().definedTime;
   // Ends as the index of the first state the forward pass did not lay: the ambient one, a single
   // state, or last + 1, in which case the backward pass has nothing to do.
   S32 stop = first;
   for (; stop <= last; stop++)
   {
      Interstate& state = stretch.at(stop);
      if (state.ambient)
      {
         if (state.pinnedLoop)
         {
            // A pinned loop stays where the states before it ended, so B is moved to it and not
            // the other way round; later steps that read B's definedPos see the new place.
            stretch.b().definedPos = state.startPos;
            stretch.at(last).endPos = state.startPos;
         }
         break;
      }
      if (stretch.single())
         break;
      state.startTime = t;
      state.endTime = t + state.duration / k;
      state.speed = speedFor(stretch, state, k);
      const F32 taken = spareTaken(stretch, state, budget, spare);
      if (taken >= 0.0f)
         state.endTime = t + state.duration + taken;
      applyChosen(stretch, stop, AnimPassForward);
      stretch.at(stop + 1).startPos = state.endPos;
      t = state.endTime;
   }

   // Backward from B down to where the forward pass stopped.
   F32 T = stretch.b().definedTime;
   for (S32 j = last; j >= stop; j--)
   {
      Interstate& state = stretch.at(j);
      if (state.ambient)
      {
         fillAmbient(stretch, budget, j, t, T);
         break;
      }
      if (!stretch.single())
      {
         state.startTime = T - state.duration / k;
         state.endTime = T;
      }
      state.speed = speedFor(stretch, state, k);
      const F32 taken = spareTaken(stretch, state, budget, spare);
      if (taken >= 0.0f && !stretch.single())
         state.startTime = T - state.duration - taken;
      applyChosen(stretch, j, AnimPassBackward);
      if (!stretch.single())
         stretch.at(j - 1).endPos = state.startPos;
      T = state.startTime;
   }
}

/// The states of a stretch whose room is too small: their own locomotion is dropped and the unit
/// meets in the middle.
void squeezeRoom(Stretch& stretch, const Budget& budget)
{
   // Must run after the keyframes are built, since it deletes some of them and moves others.
   if (budget.hasRun)
      for (S32 i = stretch.from + 1; i < stretch.to; i++)
         if (stretch.at(i).ambient)
         {
            stretch.at(i).disabled = 1;
            break;
         }
   for (S32 i = stretch.from + 1; i < stretch.to; i++)
   {
      Interstate& state = stretch.at(i);
      if (!state.animEvent.keepLoco)
         continue;
      state.animEvent.keepLoco = 0;
      // From the back, so that an erase does not shift the keys still to be looked at.
      for (S32 k = S32(state.moveKeys.size()) - 1; k >= 0; k--)
         if (state.moveKeys[U32(k)].locoKeyframe)
            state.moveKeys.erase(U32(k));
   }
   // For A at (0, 0) and B at (40, 0) the inner keys meet at (20, 0). With a single state, its
   // last and its first key both move there.
   const Point2F middle = (stretch.a().definedPos + stretch.b().definedPos) * 0.5f;
   Vector<MoveKeyframe>& afterA = stretch.at(stretch.from + 1).moveKeys;
   if (!afterA.empty())
   {
      afterA.last().x = middle.x;
      afterA.last().y = middle.y;
   }
   Vector<MoveKeyframe>& beforeB = stretch.at(stretch.to - 1).moveKeys;
   if (!beforeB.empty())
   {
      beforeB.first().x = middle.x;
      beforeB.first().y = middle.y;
   }
}

/// The state after B carries on the animation of the state before it.
void continueIntoNext(Stretch& stretch)
{
   Interstate& previous = stretch.at(stretch.to - 1);
   if (!previous.continueIntoNext || stretch.to + 1 >= S32(stretch.states.size()))
      return;
   Interstate& next = stretch.at(stretch.to + 1);
   next.continuePrevious = 1;
   next.animEvent = previous.animEvent;
   // The offset is how far the animation has played when B is reached: an offset of 100 and 400 ms
   // at speed 1.5 give 700. This needs the final times, so it follows layOut.
   next.animEvent.offset =
       previous.animEvent.offset + (previous.endTime - previous.startTime) * previous.animEvent.speed;
   next.animOffset = next.animEvent.offset;
   next.animEvent.speed = 1.0f;
   next.locoDistance = (stretch.b().definedPos - previous.locoEndPos).len();
   next.speedMix = previous.speedMix;
   next.chosenVariant = previous.chosenVariant;
   // requestAnimPersist does not measure a state with continuePrevious again, so the next stretch
   // starts its budget from this duration and locoDistance.
   next.duration =
       durationOf(stretch.database, previous.type, previous.chosenVariant, previous.speedMix, AnimPartRest);
}

/// The state's own two-way mix of its first two entries: it moves from its start to its end in a
/// straight line along the stretch (a pass of another kind places it by its animation).
void buildTwoWayMix(Timeline& timeline, InterstateList& states, S32 index, const AnimVariantRecord& record,
                    const AnimPassArgs& args)
{
   Interstate& state = states[U32(index)];
   AnimProgramEvent& event = state.animEvent;
   makeSingleAnimEvent(event, state, record);
   if (!record.entries.empty())
   {
      const StringTableEntry a = record.entries[0].name;
      // A single entry is mixed with itself. A speedMix of -1, set when the stretch has no run, is
      // clamped to 0.
      const StringTableEntry b = record.entries.size() > 1 ? record.entries[1].name : a;
      const F32 mix = std::isfinite(state.speedMix) ? std::clamp(state.speedMix, 0.0f, 1.0f) : 0.0f;
      event.setTwoWayMix(timeline, a, b, mix, state.ambient != 0, false);
   }
   const Point2F travel = state.spanDirection * state.locoDistance;
   // The forward pass derives the end and the backward pass the start. The last state's end, the
   // first state's start and both ends of an ambient state are already given and stay; otherwise
   // the states would no longer join A and B.
   if (args.direction == AnimPassForward && index != args.to - 1)
      state.endPos = state.startPos + travel;
   else if (args.direction == AnimPassBackward && index != args.from + 1 && !state.ambient)
      state.startPos = state.endPos - travel;
   state.locoEndPos = state.endPos;
}

// Kind 3's counterpart to a keyframe pass: one move key and one turn key at the start and again at
// the end. Keys are appended, so the lists must have been cleared before, as requestAnimPersist
// does.
void addStateKeys(Interstate& state)
{
   MoveKeyframe move;
   move.interstate = state.type;
   move.interstateId = state.id;
   RotKeyframe rotate;
   rotate.interstate = state.type;
   rotate.interstateId = state.id;
   move.time = state.startTime;
   move.x = state.startPos.x;
   move.y = state.startPos.y;
   state.moveKeys.push_back(move);
   move.time = state.endTime;
   move.x = state.endPos.x;
   move.y = state.endPos.y;
   state.moveKeys.push_back(move);
   rotate.time = state.startTime;
   rotate.heading = state.startAngle;
   state.rotKeys.push_back(rotate);
   rotate.time = state.endTime;
   rotate.heading = state.endAngle;
   state.rotKeys.push_back(rotate);
}
} // namespace

const char* callTimelineScript(S32 argc, const char** argv)
{
   // argv[0] is the function's name. The result is never null, so callers read it without a test;
   // a missing function and an empty answer look the same to them.
   if (argc < 1 || !Con::functionExists(argv[0]))
      return "";
   const char* answer = Con::executeFunction(argc, argv);
   return answer ? answer : "";
}

bool setAnimProgramPass(S32 kind, AnimProgramPass pass)
{
   // Kind 3 is refused because applyVariantProgram handles it before it reads the table. A null
   // pass is accepted and turns the kind off.
   if (kind < 0 || kind > kMaxAnimProgramKind || kind == kTwoWayMixKind)
      return false;
   sProgramPasses[size_t(kind)] = pass;
   return true;
}

void restoreAnimPasses()
{
   sProgramPasses = kDefaultProgramPasses;
   sKeyframePasses = kDefaultKeyframePasses;
}

bool setAnimKeyframePass(S32 kind, AnimKeyframePass pass)
{
   if (kind < 0 || kind > kMaxAnimProgramKind || kind == kTwoWayMixKind)
      return false;
   sKeyframePasses[size_t(kind)] = pass;
   return true;
}

void applyVariantProgram(Timeline& timeline, InterstateList& states, S32 index,
                         const AnimVariantRecord& record, const AnimPassArgs& args)
{
   Interstate& state = states[U32(index)];
   state.variantRecord = &record;
   // A variant that plays only the rest of its animation starts at the offset point. A continued
   // state keeps the offset that continueIntoNext gave it.
   if (record.durationPart == AnimPartRest && !state.continuePrevious && !record.entries.empty())
      state.animOffset = record.entries[0].offsetPoint;
   if (state.optional)
   {
      state.speed = 1.0f;
      state.animEvent.speed = 1.0f;
   }
   if (record.programKind == kTwoWayMixKind)
      buildTwoWayMix(timeline, states, index, record, args);
   else if (record.programKind >= 0 && record.programKind <= kMaxAnimProgramKind &&
            sProgramPasses[size_t(record.programKind)])
      sProgramPasses[size_t(record.programKind)](timeline, states, index, record, args);
   // Comes after the pass, which writes the event. The nearest earlier state that is no anchor
   // decides alone; states further back are not asked.
   if (record.rightFootPhase == 1)
   {
      for (S32 i = index - 1; i >= 0; i--)
      {
         const Interstate& earlier = states[U32(i)];
         if (earlier.isAnchor())
            continue;
         if (earlier.animEvent.startsOnRightFoot())
            state.animEvent.percentOffset = 0.5f;
         break;
      }
   }
   if (record.blendOff && index != 0)
      state.animEvent.blend = 0;
}

void buildVariantKeyframes(Timeline& timeline, InterstateList& states, S32 index,
                           const AnimVariantRecord& record)
{
   if (record.programKind == kTwoWayMixKind)
      addStateKeys(states[U32(index)]);
   else if (record.programKind >= 0 && record.programKind <= kMaxAnimProgramKind &&
            sKeyframePasses[size_t(record.programKind)])
      sKeyframePasses[size_t(record.programKind)](timeline, states, index, record);
}

// False means that nothing was laid out: the stretch is short of time and its first state
// continues a variant above 0 of the state before A. With 'retry' set that answer cannot occur. A
// range that is not valid returns true and changes nothing.
bool requestAnimPersist(Timeline& timeline, InterstateList& states, S32 from, S32 to, bool retry,
                        MRandomLCG& random)
{
   if (from < 0 || to <= from || to >= S32(states.size()))
      return true;
   Stretch stretch{timeline, states, databaseOf(timeline), from, to};
   Budget budget;
   const Point2F delta = stretch.b().definedPos - stretch.a().definedPos;
   budget.e = delta.len();
   const Point2F dir = budget.e > 0.0f ? delta * (1.0f / budget.e) : Point2F(1.0f, 0.0f);
   budget.f = stretch.b().definedTime - stretch.a().definedTime;
   // Keeps the divisions by f, here and in layOut, from dividing by zero.
   if (budget.f == 0.0f)
      budget.f = 0.01f;

   if (to + 1 < S32(states.size()) && to - 1 > from)
   {
      const AnimVariantRecord* next = recordOf(stretch.database, stretch.at(to + 1).type, 0);
      if (next && next->programKind == 5)
         stretch.at(to - 1).continueIntoNext = 1;
   }

   for (S32 i = from + 1; i < to; i++)
   {
      Interstate& state = stretch.at(i);
      // Clears what an earlier call left, so that keys do not pile up when a stretch is handled
      // again. 'variant' is not cleared, so a choice made before still holds.
      state.disabled = 0;
      state.spanDirection = dir;
      state.moveKeys.clear();
      state.rotKeys.clear();
      state.chosenVariant = 0;
      state.speedMix = 0.0f;
      if (state.type != ISS_Run)
         continue;
      budget.hasRun = true;
      budget.runVariant = state.variant == -1 ? 0 : state.variant;
      const AnimVariantRecord* run = recordOf(stretch.database, ISS_Run, budget.runVariant);
      budget.vSlow = run && !run->entries.empty() ? run->entries[0].speed : 0.0f;
      budget.vFast = run && run->entries.size() > 1 ? run->entries[1].speed : budget.vSlow;
      const F32 wanted = budget.e / budget.f;
      // 600 units in 4000 ms want 0.15; with speeds 0.1 and 0.2 that is a mix of 0.5. Equal speeds
      // would divide by zero, so they get 0 or 1 directly.
      if (budget.vFast > budget.vSlow)
         budget.mix = std::clamp((wanted - budget.vSlow) / (budget.vFast - budget.vSlow), 0.0f, 1.0f);
      else
         budget.mix = wanted >= budget.vFast ? 1.0f : 0.0f;
      state.speedMix = budget.mix;
   }
   if (budget.hasRun && recordOf(stretch.database, ISS_Run, budget.runVariant) == nullptr &&
       budget.runVariant != 0)
      budget.runVariant = 0;

   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   for (S32 i = from + 1; i < to; i++)
   {
      Interstate& state = stretch.at(i);
      if (state.ambient && budget.hasRun)
         continue;
      const char* name = getInterstateName(state.type);
      const S32 count = variantCountOf(stretch.database, state.type);
      state.chosenVariant = 0;
      {
         const char* argv[] = {"isTherePreSetAnimFor", name};
         const S32 preset = scriptVariant(callTimelineScript(2, argv), count);
         if (preset >= 0)
            state.variant = preset;
      }
      if (state.variant == -1 && (state.type == ISS_Throw_Standing_In || state.type == ISS_Catch_Standing_In))
      {
         char team[16], unit[16], time[32];
         std::snprintf(team, sizeof(team), "%d", manager ? manager->activeTeam : 0);
         std::snprintf(unit, sizeof(unit), "%d", timeline.unitId);
         std::snprintf(time, sizeof(time), "%d",
                       std::isfinite(state.definedTime) ? S32(state.definedTime) : 0);
         const char* argv[] = {"requestAnimPersist", name, team, unit, time};
         const S32 answer = scriptVariant(callTimelineScript(5, argv), count);
         if (answer >= 0)
         {
            // Marks the choice as the script's, so that it is not given as a reason to return
            // false below.
            state.variantFromScript = 1;
            state.variant = answer;
         }
      }
      if (state.variant != -1)
      {
         if (state.variant >= 0 && state.variant < count)
            state.chosenVariant = state.variant;
         else
            Con::errorPrintf("BAD!  Trying to access bad anim! %s", name);
      }
      if (state.ambient)
         continue;
      // -1 makes variantDuration use the first entry alone; with a run in the stretch the other
      // states follow its mix.
      state.speedMix = budget.hasRun ? budget.mix : -1.0f;
      if (!state.continuePrevious)
      {
         state.duration =
             durationOf(stretch.database, state.type, state.chosenVariant, state.speedMix, AnimPartDefault);
         state.locoDistance =
             locoOf(timeline, stretch.database, state.type, state.chosenVariant, &state, state.speedMix, 4);
      }
      // Optional states are left out of the sums, because they are later given only time that is
      // left over.
      if (!state.optional)
      {
         budget.s += state.locoDistance;
         budget.h += state.duration;
      }
   }

   for (S32 i = from + 1; i < to; i++)
      if (stretch.at(i).needsRoom)
         budget.roomOverflow = budget.e < budget.s;
   if (!budget.roomOverflow)
      searchVariants(stretch, budget, retry, random);

   // Giving up helps only if the state before A can still change its variant: variant 0 is already
   // the fallback, and a choice made by script is kept.
   if (budget.f < budget.h && !retry && from > 0 && stretch.at(from + 1).continuePrevious)
   {
      const Interstate& previous = stretch.at(from - 1);
      if (previous.chosenVariant > 0 && !previous.variantFromScript)
         return false;
   }

   if (budget.hasRun && !budget.roomOverflow)
      for (S32 i = from + 1; i < to; i++)
         if (stretch.at(i).type == ISS_Run)
            fitRunSpeed(stretch, budget, i);

   for (S32 i = from + 1; i < to; i++)
   {
      Interstate& state = stretch.at(i);
      if (!state.optional)
         continue;
      // With 200 ms left, an optional state of 300 gets 200. When the stretch is already over its
      // time it gets 1 ms.
      if (budget.f < budget.h)
         state.duration = 1.0f;
      else
         state.duration = std::min(state.duration, budget.f - budget.h);
      budget.h += state.duration;
   }

   layOut(stretch, budget);

   // Built only after layOut, because fillAmbient can still change the times of states that were
   // laid earlier, and the keys take their times from the states.
   for (S32 i = from + 1; i < to; i++)
      if (const AnimVariantRecord* record = chosenRecord(stretch, stretch.at(i)))
         buildVariantKeyframes(timeline, states, i, *record);

   if (budget.roomOverflow)
      squeezeRoom(stretch, budget);
   continueIntoNext(stretch);
   return true;
}
