// The timeline's reads of the unit's shape: node keys of sequences, root motion, the keyframe an
// animation program event is at, and the mix entries the builder writes. Shapes are outside input:
// every key read is checked against the arrays it reads, and sequences of no length or no keys read
// as frame 0.

#include "game/timeline/timeline.h"

#include "console/console.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/turnVariants.h"
#include "ts/tsShape.h"
#include "ts/tsTransform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// In milliseconds, like the times it is compared with, so 100 seconds. frameAt reports a stored
// time above this and leaves it out of the sum.
const F32 kMaxStoredAnimTime = 100000.0f;

/// Engine coordinates to game units: x 10 x the model's scale, y negated.
Point3F toGameUnits(const Point3F& p, F32 scale)
{
   // At scale 1 a stored (0.5, 1, 0) becomes (5, -10, 0). The conversion is linear with no offset,
   // so differences of positions can be converted as well as positions.
   const F32 k = 10.0f * scale;
   return Point3F(p.x * k, -p.y * k, p.z * k);
}

/// The end of the node range the sequence queries search: the sub-shape's, or every node.
S32 nodeRangeEnd(const TSShape& shape, S32 subShape)
{
   // The index is checked against both arrays because their sizes come from the shape and may
   // differ. A negative or unknown sub-shape falls back to every node. Only the end is limited:
   // translationSlot still counts from node 0.
   if (subShape >= 0 && U32(subShape) < shape.subShapeNodeStart.size() &&
       U32(subShape) < shape.subShapeNodeCount.size())
      return shape.subShapeNodeStart[subShape] + shape.subShapeNodeCount[subShape];
   return S32(shape.nodes.size());
}

/// The key index of a node's keyframe in the sequence's translation set; -1 when the node is not in
/// the set below 'end' or the keyframe is not one of the sequence's.
S32 translationSlot(const TSShape::Sequence& sequence, S32 node, S32 keyframe, S32 end)
{
   // Without the keyframe check, a key past the sequence's last would land in the next node's
   // block of keys and read as a plausible but wrong position.
   if (node < 0 || keyframe < 0 || keyframe >= sequence.numKeyframes)
      return -1;
   S32 r = 0;
   // Only nodes in the set have keys stored, packed in node order, so a node's slot is the number
   // of set nodes before it. With nodes 0, 3 and 5 in the set, node 5 has slot 2.
   for (S32 i = 0; i < end; i++)
   {
      if (!sequence.translationMatters.test(U32(i)))
         continue;
      if (i == node)
         return r;
      r++;
   }
   return -1;
}

bool readTranslation(const TSShape& shape, const TSShape::Sequence& sequence, S32 r, S32 keyframe,
                     Point3F& out)
{
   // Each slot owns numKeyframes consecutive keys. With slot 2, 30 keyframes, base 100 and
   // keyframe 4 the index is 2 * 30 + 100 + 4 = 164. The sum is 64-bit so that large counts from a
   // file cannot overflow before the range check.
   const S64 index = S64(r) * sequence.numKeyframes + sequence.baseTranslation + keyframe;
   // The slot needs its own test: with a large enough base, slot -1 still gives an index inside
   // the array. On failure 'out' is left untouched, so callers preset it when they ignore the
   // result.
   if (r < 0 || index < 0 || index >= S64(shape.anim().keyTranslations.size()))
      return false;
   out = shape.anim().keyTranslations[U32(index)];
   return true;
}

bool readRotation(const TSShape& shape, const TSShape::Sequence& sequence, S32 r, S32 keyframe,
                  RotationQuatF& out)
{
   const S64 index = S64(r) * sequence.numKeyframes + sequence.baseRotation + keyframe;
   if (r < 0 || index < 0 || index >= S64(shape.anim().keyRotations.size()))
      return false;
   out = shape.anim().keyRotations[U32(index)].toFloatQuat();
   return true;
}

const TSShape::Sequence* sequenceOf(const TSShape* shape, StringTableEntry animation)
{
   if (!shape || !shape->animation || !animation)
      return nullptr;
   // The name is resolved to a name index first, then to the sequence that uses it. An index
   // outside the sequence list is treated as an unknown animation.
   const S32 index = shape->lookupSequence(shape->lookupName(animation));
   if (index < 0 || U32(index) >= shape->sequences().size())
      return nullptr;
   return &shape->sequences()[U32(index)];
}

/// Wraps a looping time into the length: strictly beyond the length wraps, exactly at it does not.
F32 wrapLooping(F32 animTime, F32 duration, bool& wrapped)
{
   // A time of more than 1024 lengths is reduced in one step, since subtracting a tiny length from
   // a huge float might never change it and the loop below would not end. Adding the length back
   // keeps the boundary rule: an exact multiple ends at the full length, not at 0.
   if (animTime > duration * 1024.0f)
   {
      animTime = std::fmod(animTime, duration) + duration;
      wrapped = true;
   }
   // With a length of 1000, 2500 ends at 500 and is marked wrapped, while 1000 stays 1000. The
   // length must be above zero, which callers ensure by testing emptySequence first.
   while (animTime > duration)
   {
      animTime -= duration;
      wrapped = true;
   }
   return animTime;
}

bool emptySequence(const SequenceInfo& sequence)
{
   // The comparison is negated so that a NaN duration counts as empty too.
   return !(sequence.duration > 0.0f) || sequence.numKeyframes <= 0;
}

void setSource(AnimSource& source, StringTableEntry name, F32 timeScale)
{
   // -1 marks a source that plays a named animation; zero or more means it takes the result of
   // that mix entry instead. The source's lastAnimTime is not reset here.
   source.mixIndex = -1;
   source.name = name;
   source.timeScale = timeScale;
}

/// The time scales that make two animations of lengths da and db last their blend at 'amount'.
void blendScales(F32 da, F32 db, F32 amount, F32& scaleA, F32& scaleB, F32& length)
{
   scaleA = scaleB = 1.0f;
   length = da;
   if (da == db)
      return;
   // With lengths 1000 and 2000 and amount 0.25 the blend lasts 1250, giving scales 0.8 and 1.6:
   // after 1250 ms the first has played 1000 and the second 2000, so both end together.
   length = (db - da) * amount + da;
   // The blended length can reach zero, for example with da = 0 and amount 0. Both scales then
   // stay 1 instead of being divided by zero.
   if (!(length > 0.0f))
   {
      length = da;
      return;
   }
   scaleA = da / length;
   scaleB = db / length;
}
} // namespace

// --- sequences and node keys -------------------------------------------------------------------------------

void Timeline::lookUpNodes()
{
   // Names and slots are paired by position, so a change to one list needs the same change in the
   // other and in the loop's count.
   static const char* const kNames[] = {"U_B_Locomotion", "U_B_Handpos_R", "U_B_Ballpos",
                                        "U_B_Syncpos",    "U_B_Body",      "U_B_Root"};
   S32* const slots[] = {&locoNode, &handNode, &ballNode, &syncNode, &bodyNode, &rootNode};
   for (S32 i = 0; i < 6; i++)
   {
      *slots[i] = -1;
      if (!shape)
         continue;
      const S32 node = shape->findNode(kNames[i]);
      // A node beyond the searched range is stored as -1, the same as a missing one.
      // translationSlot rejects -1, so reads of such a node's keys fail.
      if (node >= 0 && node < nodeRangeEnd(*shape, subShape))
         *slots[i] = node;
   }
}

S32 Timeline::sequenceIndex(StringTableEntry animation) const
{
   const TSShape::Sequence* sequence = sequenceOf(shape, animation);
   // The sequence pointer comes from the shape's own array, so subtracting the array's start gives
   // its index.
   return sequence ? S32(sequence - shape->sequences().address()) : -1;
}

bool Timeline::sequenceInfo(StringTableEntry animation, SequenceInfo& info) const
{
   const TSShape::Sequence* sequence = sequenceOf(shape, animation);
   // The info is reset before the lookup, so callers that ignore the result see an empty sequence
   // when the animation is unknown.
   info = SequenceInfo();
   if (!sequence)
      return false;
   // Shapes store seconds and the timeline works in milliseconds. A negative, zero or non-finite
   // length becomes 0, which emptySequence recognises; the function still returns true because the
   // animation exists.
   info.duration =
       std::isfinite(sequence->duration) && sequence->duration > 0.0f ? sequence->duration * 1000.0f : 0.0f;
   info.numKeyframes = sequence->numKeyframes > 0 ? sequence->numKeyframes : 0;
   return true;
}

bool Timeline::nodeTranslationAtKeyframe(S32 sequence, S32 node, S32 keyframe, Point3F& position) const
{
   // Zeroed before any check because totalLoco and locoProfile ignore the result and use the
   // position as it stands.
   position.set(0.0f, 0.0f, 0.0f);
   if (!shape || !shape->animation || sequence < 0 || U32(sequence) >= shape->sequences().size())
      return false;
   const TSShape::Sequence& seq = shape->sequences()[U32(sequence)];
   Point3F stored;
   if (!readTranslation(*shape, seq, translationSlot(seq, node, keyframe, nodeRangeEnd(*shape, subShape)),
                        keyframe, stored))
      return false;
   position = toGameUnits(stored, renderScale);
   return true;
}

bool Timeline::nodePoseAtKeyframe(StringTableEntry animation, S32 node, S32 keyframe, bool absolute,
                                  Point3F& position, RotationQuatF& rotation) const
{
   position.set(0.0f, 0.0f, 0.0f);
   rotation = RotationQuatF();
   const TSShape::Sequence* seq = sequenceOf(shape, animation);
   if (!seq)
      return false;
   const S32 end = nodeRangeEnd(*shape, subShape);
   Point3F reference(0.0f, 0.0f, 0.0f);
   // A relative pose takes away the locomotion node's translation at the same key, leaving the
   // node's place as if the unit stayed put. If that node has no key the reference stays zero and
   // the pose comes out absolute.
   if (!absolute)
      readTranslation(*shape, *seq, translationSlot(*seq, locoNode, keyframe, end), keyframe, reference);
   const S32 r = translationSlot(*seq, node, keyframe, end);
   Point3F stored;
   if (!readTranslation(*shape, *seq, r, keyframe, stored))
      return false;
   // The result is ignored on purpose: a node whose translation was read still has a pose, with
   // the default rotation set above.
   readRotation(*shape, *seq, r, keyframe, rotation);
   position = toGameUnits(stored - reference, renderScale);
   return true;
}

bool Timeline::absoluteNodePose(StringTableEntry animation, S32 node, Point3F& position,
                                RotationQuatF& rotation) const
{
   return nodePoseAtKeyframe(animation, node, 0, true, position, rotation);
}

bool Timeline::variantSyncPose(const AnimVariantRecord& record, F32 headingA, F32 headingB, S32 entry,
                               Point3F& position, RotationQuatF& rotation) const
{
   StringTableEntry first = nullptr;
   StringTableEntry second = nullptr;
   F32 fraction = 0.0f;
   // An explicit entry overrides the choice by headings. One past the end gives no name, so the
   // call fails below rather than falling back to another entry.
   if (entry >= 0)
      first = entry < S32(record.entries.size()) ? record.entries[U32(entry)].name : nullptr;
   else if (record.programKind == 8 || record.programKind == 12)
   {
      // A turning pair: the two variants bracketing the turn and the mix between them.
      const VariantChoice choice = selectVariantByHeadings(headingA, headingB, record, 0, false);
      if (choice.found)
      {
         first = choice.animationA;
         second = choice.animationB;
         fraction = choice.amount;
      }
   }
   else if (!record.entries.empty())
      first = record.entries[0].name;
   if (!first || !absoluteNodePose(first, syncNode, position, rotation))
      return false;
   Point3F hand;
   RotationQuatF handRotation;
   // When the second animation is missing or cannot be read, the first one's pose is returned
   // unblended and the call still succeeds.
   if (fraction != 0.0f && second && absoluteNodePose(second, handNode, hand, handRotation))
   {
      position += (hand - position) * fraction;
      // The start rotation is copied because slerpBetween writes into 'rotation', which would
      // otherwise be both input and output.
      const RotationQuatF from = rotation;
      rotation.slerpBetween(from, handRotation, fraction);
   }
   return true;
}

Point3F Timeline::locoPositionAt(F32 t) const
{
   const AnimProgramEvent* event = eventAt(t);
   if (!event)
      return Point3F(0.0f, 0.0f, 10.0f);
   // A copy, because frameAt takes a source it may write to and this method must not change the
   // event.
   AnimSource source = event->firstSource();
   SequenceInfo info;
   sequenceInfo(source.name, info);
   // frameAt counts time from the event's start, hence the subtraction.
   const AnimProgramEvent::Frame frame = event->frameAt(info, t - event->time, source, false, nullptr);
   Point3F a, b;
   RotationQuatF unused;
   nodePoseAtKeyframe(source.name, locoNode, frame.keyframe, true, a, unused);
   nodePoseAtKeyframe(source.name, locoNode, frame.nextKeyframe, true, b, unused);
   // When the keyframe is the last one the next is either the same key or key 0 with no weight, so
   // the blend does not slide back to the start. The height is fixed at 10 whatever the keys hold.
   return Point3F(a.x + (b.x - a.x) * frame.fraction, a.y + (b.y - a.y) * frame.fraction, 10.0f);
}

Point3F Timeline::positionAt(F32 t) const
{
   const Point2F base = sampleMoveProgram(t, false);
   const Point3F loco = locoPositionAt(t);
   const F32 h = sampleRotProgram(t) * (3.1415927f / 180.0f);
   const F32 c = std::cos(h);
   const F32 s = std::sin(h);
   // The animation's own movement is turned by the heading before it is added to the programmed
   // path. At a heading of 90 degrees a movement of (10, 0) adds (0, 10).
   return Point3F(base.x + loco.x * c - loco.y * s, base.y + loco.y * c + loco.x * s, 10.0f);
}

F32 Timeline::totalLoco(StringTableEntry animation, Point2F* delta) const
{
   const S32 sequence = sequenceIndex(animation);
   Point3F first, last;
   if (sequence >= 0)
   {
      const S32 keys = shape->sequences()[U32(sequence)].numKeyframes;
      nodeTranslationAtKeyframe(sequence, locoNode, 0, first);
      nodeTranslationAtKeyframe(sequence, locoNode, keys - 1, last);
   }
   const Point2F d(last.x - first.x, last.y - first.y);
   if (delta)
      *delta = d;
   // The straight line between the first and last keys, not the length of the path: an animation
   // that runs out and comes back measures near zero.
   return std::sqrt(d.x * d.x + d.y * d.y);
}

namespace
{
/// About nine minutes of animation at 30 keys a second.
constexpr S32 kMaxLocoProfileKeys = 1 << 14;
} // namespace

Timeline::LocoProfile Timeline::locoProfile(StringTableEntry animation, const AnimVariantRecord* record,
                                            const Interstate* state, S32 mode, bool perKey) const
{
   LocoProfile profile;
   S32 begin = 0;
   F32 lastScale = 1.0f;
   const AnimEntry* entry = nullptr;
   if (record)
   {
      const S32 index = record->findEntry(animation);
      // An animation its record does not list returns the untouched profile, before even the
      // duration is filled in.
      if (index < 0 || U32(index) >= record->entries.size())
      {
         Con::errorPrintf("serious error: cant find anim: %s", animation ? animation : "");
         return profile;
      }
      entry = &record->entries[U32(index)];
      // Mode 4 defers to the record, so it must be replaced before the modes are tested below.
      // Mode 1 measures the keys before offsetKey, mode 2 those from it on, and mode 3 what the
      // state's time span plays; other values measure the whole sequence, as does mode 3 without a
      // state.
      if (mode == 4)
         mode = record->durationPart;
   }
   const S32 sequence = sequenceIndex(animation);
   SequenceInfo info;
   sequenceInfo(animation, info);
   profile.duration = info.duration;
   if (sequence < 0 || info.numKeyframes <= 0)
      return profile;
   S32 end = info.numKeyframes;
   if (entry)
   {
      // The clamp allows numKeyframes itself because 'end' is exclusive. As a beginning it is
      // lowered by one so that mode 2 has at least one key to walk.
      const S32 offsetKey = std::clamp(entry->offsetKey, 0, info.numKeyframes);
      if (mode == 2)
         begin = std::min(offsetKey, info.numKeyframes - 1);
      else if (mode == 1)
         end = offsetKey;
      else if (mode == 3 && state)
      {
         const F32 span = state->endTime - state->startTime;
         const F32 scaled = span * state->speed;
         if (entry->ballTime >= span)
            end = offsetKey;
         else if (scaled < entry->length && entry->length > 0.0f && scaled >= 0.0f)
         {
            // The keys the span plays, and the one it is part-way to.
            const F32 reached = scaled / entry->length * F32(info.numKeyframes - 1);
            // With length 1000, 31 keys and a scaled span of 510, 'reached' is 15.3: the walk runs
            // through key 16 ('end' is 17) and counts 0.3 of that key's increment. A scaled span
            // as long as the entry skips this branch and measures every key.
            const F32 whole = std::floor(reached);
            end = std::min(info.numKeyframes, S32(whole) + 2);
            lastScale = reached - whole;
         }
      }
   }
   // A sequence read from a file may claim far more keys than any animation has, with no data behind
   // them: the walk stops after as many keys as a long animation holds.
   if (end - begin > kMaxLocoProfileKeys)
   {
      Con::errorPrintf("Timeline::locoProfile - %s claims %d keyframes, only the first %d are measured",
                       animation, info.numKeyframes, kMaxLocoProfileKeys);
      end = begin + kMaxLocoProfileKeys;
   }
   const S32 node = isStarkLocoDataAnim(animation) ? syncNode : locoNode;
   auto distanceAt = [&](S32 k)
   {
      Point3F p;
      nodeTranslationAtKeyframe(sequence, node, k, p);
      return std::sqrt(p.x * p.x + p.y * p.y);
   };
   // Each key gets an equal share of the duration here, while frameAt spreads the duration over
   // the gaps between keys, so times from this profile do not map exactly onto its keyframes.
   const F32 frameTime = info.duration / F32(info.numKeyframes);
   // Mode 2 starts from the distance already covered at its first key: with 40 there and 100 at
   // the end the total is 60. Otherwise the walk starts from 0, and an offset in the first key
   // counts as movement.
   F32 previous = entry && mode == 2 ? distanceAt(begin) : 0.0f;
   S32 preLoco = -1;
   for (S32 k = begin; k < end; k++)
   {
      const F32 d = distanceAt(k);
      // These are changes in distance from the origin, so movement back towards it gives negative
      // increments and lowers the total.
      F32 increment = d - previous;
      if (k == end - 1 && lastScale != 1.0f)
         increment *= lastScale;
      profile.total += increment;
      previous = d;
      if (!perKey)
         continue;
      profile.increments.push_back(increment);
      // The start of movement is judged by the distance from the origin, the end of it below by
      // the increment of a single key.
      if (preLoco < 0 && d > 0.01f)
         preLoco = k;
   }
   if (!perKey)
      return profile;
   // Searched from the back for the last key that still moves. If none does, the final index stays
   // and postLocoTime becomes the full duration.
   S32 postLoco = S32(profile.increments.size()) - 1;
   for (S32 i = postLoco; i >= 0; i--)
      if (profile.increments[U32(i)] > 0.01f)
      {
         postLoco = i;
         break;
      }
   profile.preLocoTime = F32(preLoco < 0 ? 0 : preLoco) * frameTime;
   // Takes the still keys at the end off the duration. With 10 keys over 1000 ms and the last
   // movement at key 7, two still keys remain and the result is 800.
   profile.postLocoTime = info.duration - F32(S32(profile.increments.size()) - postLoco - 1) * frameTime;
   return profile;
}

F32 Timeline::blendedLoco(const AnimVariantRecord& record, const Interstate* state, F32 blend, S32 mode) const
{
   if (record.entries.empty())
      return 0.0f;
   const F32 first = locoProfile(record.entries[0].name, &record, state, mode, false).total;
   const S32 partner = variantPartnerEntry(record);
   // A blend of -1 means there is no partner to mix in. Testing for non-finite values keeps a bad
   // blend out of the distance.
   if (partner < 0 || blend == -1.0f || !std::isfinite(blend))
      return first;
   const F32 second = locoProfile(record.entries[U32(partner)].name, &record, state, mode, false).total;
   return first + (second - first) * blend;
}

F32 animDataChangePoint(const TSShape* shape, StringTableEntry animation, Point2F* position, S32* keyframe)
{
   const TSShape::Sequence* seq = sequenceOf(shape, animation);
   if (!seq)
      return -1.0f;
   // Looked up by name in the whole shape, as this free function has no Timeline and so no stored
   // nodes or sub-shape.
   const S32 node = shape->findNode("U_B_Locomotion");
   const S32 end = S32(shape->nodes.size());
   Point3F first;
   if (!readTranslation(*shape, *seq, translationSlot(*seq, node, 0, end), 0, first))
      return -1.0f;
   const F32 duration = seq->duration * 1000.0f;
   // Key 0 was read, which translationSlot allows only when numKeyframes is at least 1, so the
   // divisor is not zero.
   const F32 frameTime = duration / F32(seq->numKeyframes);
   first = toGameUnits(first, 1.0f);
   for (S32 j = 1; j < seq->numKeyframes; j++)
   {
      Point3F p;
      if (!readTranslation(*shape, *seq, translationSlot(*seq, node, j, end), j, p))
         break;
      p = toGameUnits(p, 1.0f);
      // The change is the first key whose height differs from key 0 by more than 0.1 game units.
      // Positions are converted at scale 1, so the answer does not depend on the unit's render
      // scale.
      if (std::fabs(p.z - first.z) > 0.1f)
      {
         if (position)
            *position = Point2F(p.x, p.y);
         if (keyframe)
            *keyframe = j;
         return F32(j) * frameTime;
      }
   }
   // No change found: the keyframe is set one past the last and 'position' is not written. The
   // early returns above write neither.
   if (keyframe)
      *keyframe = seq->numKeyframes;
   return -1.0f;
}

// --- program events
// ------------------------------------------------------------------------------------------

AnimProgramEvent::Frame AnimProgramEvent::frameAt(const SequenceInfo& sequence, F32 x, AnimSource& source,
                                                  bool store, const AnimSource* previous) const
{
   Frame frame;
   // For x = 500, speed 2, time scale 0.8, offset 100, percentOffset 0.1 and a length of 1000 this
   // is 800 + 80 + 100 = 980.
   F32 animTime =
       x * speed * source.timeScale + source.timeScale * offset + sequence.duration * percentOffset;
   if (useStoredAnimTime && previous)
   {
      if (previous->lastAnimTime > kMaxStoredAnimTime)
         Con::errorPrintf("too big stored anim times bros");
      else
         animTime += previous->lastAnimTime;
   }
   if (!std::isfinite(animTime))
      animTime = 0.0f;
   // Stored before clamping and wrapping, so an event that continues from this one gets the full
   // running time rather than a position within one loop.
   if (store)
      source.lastAnimTime = animTime;
   frame.animTime = animTime;
   if (emptySequence(sequence))
      return frame;
   if (animTime < 0.0f)
      animTime = 0.0f;
   // Only times past the start reach this point, negative ones having been set to 0 above. A
   // looping time wraps; any other holds the last key once the sequence is over, and
   // frame.animTime then keeps the time beyond the end.
   if (looping)
      animTime = wrapLooping(animTime, sequence.duration, frame.wrapped);
   else if (animTime >= sequence.duration)
   {
      frame.keyframe = frame.nextKeyframe = sequence.numKeyframes - 1;
      return frame;
   }
   frame.animTime = animTime;
   const S32 last = sequence.numKeyframes - 1;
   // The duration covers the gaps between keys, one fewer than the keys. With 31 keys over 1000
   // ms, time 505 gives 15.15: keyframe 15, next 16, fraction 0.15.
   const F32 f = animTime / sequence.duration * F32(last);
   frame.keyframe = S32(f);
   if (frame.keyframe > last)
      frame.keyframe = last;
   frame.nextKeyframe = frame.keyframe >= last ? 0 : frame.keyframe + 1;
   frame.fraction = f - F32(frame.keyframe);
   return frame;
}

F32 AnimProgramEvent::animTimeAt(const SequenceInfo& sequence, F32 x, const AnimSource& source, F32 extra,
                                 bool asFraction) const
{
   const F32 scale = source.timeScale;
   F32 animTime = x * speed * scale + scale * offset + sequence.duration * percentOffset * scale + extra;
   if (!std::isfinite(animTime))
      animTime = 0.0f;
   // Tested before wrapLooping and the division, both of which need a length above zero.
   if (emptySequence(sequence))
      return 0.0f;
   bool wrapped = false;
   // Unlike in frameAt, a negative time is not raised to 0, so the result can lie before the
   // start.
   if (looping)
      animTime = wrapLooping(animTime, sequence.duration, wrapped);
   else if (animTime > sequence.duration)
      animTime = sequence.duration;
   if (!asFraction)
      return animTime;
   // A time before the start over a vanishingly short sequence overflows the division.
   const F32 fraction = animTime / sequence.duration;
   return std::isfinite(fraction) ? fraction : 0.0f;
}

bool AnimProgramEvent::sourcePoseAt(const Timeline& timeline, const AnimSource& source, S32 node, F32 x,
                                    Point3F& position, RotationQuatF& rotation) const
{
   SequenceInfo info;
   if (!timeline.sequenceInfo(source.name, info))
      return false;
   // frameAt may write to its source, so it gets a copy of the const one.
   AnimSource scratch = source;
   const Frame frame = frameAt(info, x, scratch, false, nullptr);
   Point3F a, b;
   RotationQuatF qa, qb;
   // keepLoco is passed as 'absolute': when set, the locomotion stays in the pose, otherwise it is
   // taken out at each key. Both keys must be readable, or the outputs are left unwritten.
   if (!timeline.nodePoseAtKeyframe(source.name, node, frame.keyframe, keepLoco != 0, a, qa) ||
       !timeline.nodePoseAtKeyframe(source.name, node, frame.nextKeyframe, keepLoco != 0, b, qb))
      return false;
   const F32 f = frame.fraction;
   position.set(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
   rotation.slerpBetween(qa, qb, f);
   return true;
}

bool AnimProgramEvent::nodePoseAt(const Timeline& timeline, S32 node, F32 x, Point3F& position,
                                  RotationQuatF& rotation) const
{
   if (!isMix)
      return sourcePoseAt(timeline, single, node, x, position, rotation);
   // The count is limited to the fixed arrays here, as entries past kMaxMixes have no storage.
   const S32 count = mixCount < 0 ? 0 : (mixCount > kMaxMixes ? kMaxMixes : mixCount);
   if (count == 0)
      return false;
   Point3F positions[kMaxMixes];
   RotationQuatF rotations[kMaxMixes];
   bool has[kMaxMixes] = {};
   // Entries are evaluated in order and the last one is the answer. In a four-way mix, entry 0
   // blends the first pair, entry 1 the second, and entry 2 blends those two results.
   for (S32 e = 0; e < count; e++)
   {
      const AnimMix& mix = mixes[e];
      Point3F sidePosition[2];
      RotationQuatF sideRotation[2];
      bool sideHas[2] = {false, false};
      const AnimSource* sides[2] = {&mix.sourceA, &mix.sourceB};
      for (S32 k = 0; k < 2; k++)
      {
         const AnimSource& source = *sides[k];
         if (source.mixIndex >= 0)
         {
            // Only the entries already computed can feed this one.
            if (source.mixIndex < e && has[source.mixIndex])
            {
               sidePosition[k] = positions[source.mixIndex];
               sideRotation[k] = rotations[source.mixIndex];
               sideHas[k] = true;
            }
            continue;
         }
         const S32 sequence = timeline.sequenceIndex(source.name);
         // An animation that does not rotate this node has no say in it, so its side is left out
         // rather than blended in with a default pose.
         if (sequence < 0 || !timeline.shape->sequences()[U32(sequence)].rotationMatters.test(U32(node)))
            continue;
         sideHas[k] = sourcePoseAt(timeline, source, node, x, sidePosition[k], sideRotation[k]);
      }
      if (sideHas[0] && sideHas[1])
      {
         const Point3F& a = sidePosition[0];
         const Point3F& b = sidePosition[1];
         positions[e].set(a.x + (b.x - a.x) * mix.amount, a.y + (b.y - a.y) * mix.amount,
                          a.z + (b.z - a.z) * mix.amount);
         rotations[e].slerpBetween(sideRotation[0], sideRotation[1], mix.amount);
         has[e] = true;
      }
      else if (sideHas[0] || sideHas[1])
      {
         // With one side missing the other is taken whole and the mix amount is ignored.
         const S32 k = sideHas[0] ? 0 : 1;
         positions[e] = sidePosition[k];
         rotations[e] = sideRotation[k];
         has[e] = true;
      }
   }
   if (!has[count - 1])
      return false;
   position = positions[count - 1];
   rotation = rotations[count - 1];
   return true;
}

F32 AnimProgramEvent::animDuration(const Timeline& timeline) const
{
   SequenceInfo info;
   timeline.sequenceInfo(firstSource().name, info);
   // The time the animation takes at the event's speed: 1000 ms at speed 2 gives 500. A speed of 0
   // and an unknown animation both give 0, so callers cannot tell them apart by the result.
   return speed != 0.0f ? info.duration / speed : 0.0f;
}

bool AnimProgramEvent::startsOnRightFoot() const
{
   // The foot is a property of the variant's entry: an event without a record, or playing an
   // animation its record does not list, starts on neither.
   if (!variant || (isMix && mixCount <= 0))
      return false;
   const S32 entry = variant->findEntry(firstSource().name);
   return entry >= 0 && U32(entry) < variant->entries.size() && variant->entries[U32(entry)].rightFoot;
}

void AnimProgramEvent::useBallCarrierNames(const Timeline& timeline)
{
   AnimSource* sources[2 * kMaxMixes + 1];
   S32 count = 0;
   if (!isMix)
      sources[count++] = &single;
   else
      for (S32 e = 0; e < mixCount && e < kMaxMixes; e++)
      {
         sources[count++] = &mixes[e].sourceA;
         sources[count++] = &mixes[e].sourceB;
      }
   for (S32 i = 0; i < count; i++)
   {
      AnimSource& source = *sources[i];
      // A source fed by another mix entry has no animation of its own to rename.
      if (source.mixIndex != -1 || !source.name)
         continue;
      char text[128];
      std::snprintf(text, sizeof(text), "%s_bc", source.name);
      StringTableEntry carrier = gInternTable->intern(text, true);
      // The name changes only when the shape has the carrier version, so "run" becomes "run_bc" if
      // that sequence exists and stays "run" if not. Sources of one mix can therefore end up with
      // different kinds of names.
      if (timeline.sequenceIndex(carrier) >= 0)
         source.name = carrier;
   }
}

void AnimProgramEvent::setTwoWayMix(const Timeline& timeline, StringTableEntry a, StringTableEntry b,
                                    F32 amount, bool loop, bool keepLocomotion)
{
   SequenceInfo infoA, infoB;
   timeline.sequenceInfo(a, infoA);
   timeline.sequenceInfo(b, infoB);
   F32 scaleA, scaleB, length;
   // Time scales are worked out from the lengths of a and b on this shape, so a mix set before the
   // shape is known gets scales of 1. The common length itself is not used here.
   blendScales(infoA.duration, infoB.duration, amount, scaleA, scaleB, length);
   isMix = 1;
   mixCount = 1;
   AnimMix& mix = mixes[0];
   setSource(mix.sourceA, a, scaleA);
   setSource(mix.sourceB, b, scaleB);
   mix.mixKind = 0;
   mix.amount = amount;
   looping = loop ? 1 : 0;
   keepLoco = keepLocomotion ? 1 : 0;
}

void AnimProgramEvent::setFourWayMix(const Timeline& timeline, StringTableEntry a, StringTableEntry b,
                                     F32 amount1, StringTableEntry c, StringTableEntry d, F32 amount2,
                                     F32 amount3, bool loop, bool keepLocomotion, bool normalise)
{
   F32 scales[4] = {1.0f, 1.0f, 1.0f, 1.0f};
   if (normalise)
   {
      SequenceInfo ia, ib, ic, id;
      timeline.sequenceInfo(a, ia);
      timeline.sequenceInfo(b, ib);
      timeline.sequenceInfo(c, ic);
      timeline.sequenceInfo(d, id);
      F32 l1, l2;
      blendScales(ia.duration, ib.duration, amount1, scales[0], scales[1], l1);
      blendScales(ic.duration, id.duration, amount2, scales[2], scales[3], l2);
      // Each pair already ends together; this makes the two pairs end together as well. Pairs
      // lasting 1000 and 2000 with amount3 0.5 give 1500, so the first pair's scales are
      // multiplied by 2/3 and the second's by 4/3.
      if (l1 != l2)
      {
         const F32 l3 = (l2 - l1) * amount3 + l1;
         if (l3 > 0.0f)
         {
            scales[0] *= l1 / l3;
            scales[1] *= l1 / l3;
            scales[2] *= l2 / l3;
            scales[3] *= l2 / l3;
         }
      }
   }
   isMix = 1;
   mixCount = 3;
   setSource(mixes[0].sourceA, a, scales[0]);
   setSource(mixes[0].sourceB, b, scales[1]);
   mixes[0].mixKind = 0;
   mixes[0].amount = amount1;
   setSource(mixes[1].sourceA, c, scales[2]);
   setSource(mixes[1].sourceB, d, scales[3]);
   mixes[1].mixKind = 0;
   mixes[1].amount = amount2;
   StringTableEntry empty = gInternTable->emptyEntry();
   setSource(mixes[2].sourceA, empty, 1.0f);
   setSource(mixes[2].sourceB, empty, 1.0f);
   // Must follow setSource, which resets mixIndex to -1. Entry 2 then blends the results of
   // entries 0 and 1, which nodePoseAt accepts because both come earlier.
   mixes[2].sourceA.mixIndex = 0;
   mixes[2].sourceB.mixIndex = 1;
   mixes[2].mixKind = 0;
   mixes[2].amount = amount3;
   looping = loop ? 1 : 0;
   keepLoco = keepLocomotion ? 1 : 0;
}

void collectShakeCues(const Timeline& timeline, Vector<ShakeCue>& cues)
{
   for (const AnimProgramEvent& event : timeline.animProgram)
   {
      const AnimVariantRecord* record = event.variant;
      if (!record)
         continue;
      const AnimSource& source = event.firstSource();
      SequenceInfo info;
      timeline.sequenceInfo(source.name, info);
      const F32 scale = source.timeScale;
      // Both values are divisors in the cue time below, so an event with a zero or non-finite one
      // yields no cues.
      if (event.speed == 0.0f || scale == 0.0f || !std::isfinite(event.speed) || !std::isfinite(scale))
         continue;
      for (const AnimShakeEntry& entry : record->shakes)
      {
         F32 fraction = entry.parameters.empty() ? 0.0f : entry.parameters[0];
         // A multi-variant record names one moment per entry of the record.
         if (record->programKind == 9 && entry.parameters.size() > 1)
         {
            // If the animation is not in the record, or has no parameter at its index, the first
            // parameter still applies.
            const S32 k = record->findEntry(source.name);
            if (k >= 0 && U32(k) < entry.parameters.size())
               fraction = entry.parameters[U32(k)];
         }
         ShakeCue cue;
         // The cue keeps the addresses of the record's entry and of the timeline, so both must
         // outlive the list. Cues are added to whatever it already holds.
         cue.entry = &entry;
         // The moment within the animation is converted to timeline time. With no offsets, an
         // event at 2000 playing a 1000 ms animation at speed 2 and scale 1 with fraction 0.5
         // gives 2000 + 500 / 2 = 2250.
         cue.time = event.time + info.duration * fraction / event.speed / scale - scale * event.offset -
                    info.duration * event.percentOffset;
         cue.owner = &timeline;
         cues.push_back(cue);
      }
   }
}
