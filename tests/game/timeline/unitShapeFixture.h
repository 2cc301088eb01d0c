#pragma once

// The unit shape of the timeline tests, built in memory: the six "U_B_*" nodes and "Other", and
// sequences of known root motion.

#include "core/strings/internTable.h"
#include "game/world/gamePlayerData.h"
#include "game/world/timelineVocabulary.h"
#include "ts/tsShape.h"
#include "ts/tsTransform.h"

#include <cmath>
#include <memory>
#include <vector>

namespace TimelineTest
{
inline StringTableEntry animName(const char* text)
{
   return TSShape::internName(text);
}

inline S32 addName(TSShape& shape, const char* text)
{
   shape.names.push_back(TSShape::internName(text));
   return S32(shape.names.size()) - 1;
}

/// One sequence: 'nodes' animated in translation (and rotation), keys[r][k] for the r-th of them.
inline void addSequence(TSShape& shape, const char* name, F32 seconds, S32 keyframes,
                        const std::vector<S32>& nodes, const std::vector<std::vector<Point3F>>& keys,
                        const std::vector<S32>& rotationOnly = {})
{
   TSShape::Sequence sequence;
   sequence.nameIndex = addName(shape, name);
   sequence.duration = seconds;
   sequence.numKeyframes = keyframes;
   sequence.baseTranslation = S32(shape.keyTranslations().size());
   sequence.baseRotation = S32(shape.keyRotations().size());
   for (S32 node : nodes)
   {
      sequence.translationMatters.set(U32(node));
      sequence.rotationMatters.set(U32(node));
   }
   for (S32 node : rotationOnly)
      sequence.rotationMatters.set(U32(node));
   for (const std::vector<Point3F>& nodeKeys : keys)
      for (const Point3F& p : nodeKeys)
      {
         shape.keyTranslations().push_back(p);
         PackedQuat q;
         q.fromFloatQuat(RotationQuatF(0.0f, 0.0f, std::sin(p.x), std::cos(p.x)));
         shape.keyRotations().push_back(q);
      }
   shape.sequences().push_back(sequence);
}

/// The unit shape of these tests: the six "U_B_*" nodes and "Other"; sequences of known root motion
/// (engine units; game units are x 10 and y negated).
inline std::unique_ptr<TSShape> makeUnitShape()
{
   auto shape = std::make_unique<TSShape>();
   TSShape& s = *shape;
   const char* const nodeNames[] = {"U_B_Root",    "U_B_Locomotion", "U_B_Body", "U_B_Handpos_R",
                                    "U_B_Ballpos", "U_B_Syncpos",    "Other"};
   for (const char* name : nodeNames)
   {
      TSShape::Node node;
      node.nameIndex = addName(s, name);
      s.nodes.push_back(node);
   }
   s.subShapeNodeStart.push_back(0);
   s.subShapeNodeCount.push_back(6);
   // The loco node walks 0.1 a key along x and 0.05 along y; the body stays 1 above it.
   std::vector<Point3F> loco, body;
   for (S32 k = 0; k < 5; k++)
   {
      loco.push_back(Point3F(0.1f * F32(k), 0.05f * F32(k), 0.0f));
      body.push_back(Point3F(0.1f * F32(k), 0.05f * F32(k), 1.0f));
   }
   addSequence(s, "walk", 1.0f, 5, {1, 2}, {loco, body});
   addSequence(s, "walk_bc", 1.0f, 5, {1, 2}, {loco, body});
   addSequence(s, "long", 2.0f, 3, {1}, {{Point3F(0, 0, 0), Point3F(0.2f, 0, 0), Point3F(0.2f, 0, 0)}});
   addSequence(s, "rise", 0.3f, 4, {1},
               {{Point3F(0, 0, 0), Point3F(0, 0, 0.005f), Point3F(0.1f, 0.2f, 0.02f), Point3F(0, 0, 0.03f)}});
   addSequence(s, "still", 0.5f, 2, {1}, {{Point3F(0, 0, 0), Point3F(0.0005f, 0, 0)}});
   // "Other" is animated but lies outside the sub-shape; "turn" turns the body without moving it.
   addSequence(s, "outside", 1.0f, 2, {6}, {{Point3F(1, 1, 1), Point3F(2, 2, 2)}});
   addSequence(s, "turn", 1.0f, 2, {1}, {{Point3F(0, 0, 0), Point3F(0, 0, 0)}}, {2});
   addSequence(s, "empty", 0.0f, 0, {1}, {});
   return shape;
}

/// A sequence whose loco node moves by 'step' a key along x.
inline void addMover(TSShape& shape, const char* name, F32 seconds, S32 keys, F32 step)
{
   std::vector<Point3F> loco;
   for (S32 k = 0; k < keys; k++)
      loco.push_back(Point3F(step * F32(k), 0.0f, 0.0f));
   addSequence(shape, name, seconds, keys, {1}, {loco});
}

/// The unit shape with the sequences of the variant animation data below: three standing lengths
/// and a slow and a fast run.
inline std::unique_ptr<TSShape> makeVariantShape()
{
   std::unique_ptr<TSShape> shape = makeUnitShape();
   addMover(*shape, "short", 0.2f, 3, 0.0f);
   addMover(*shape, "middle", 0.4f, 5, 0.0f);
   addMover(*shape, "long", 0.8f, 9, 0.0f);
   addMover(*shape, "run_slow", 1.0f, 11, 1.0f);
   addMover(*shape, "run_fast", 1.0f, 11, 2.0f);
   return shape;
}

/// Every animation type has three variants of different lengths; runs mix a slow and a fast run.
inline void fillVariantAnimData(PlayerAnimData& data)
{
   for (S32 type = 1; type < 96; type++)
   {
      data.animList[type][0] = gInternTable->intern("0 3 0 -1 0 0 0 short");
      data.animList[type][1] = gInternTable->intern("0 3 0 -1 0 0 0 middle");
      data.animList[type][2] = gInternTable->intern("0 3 0 -1 0 0 0 long");
   }
   data.animList[ISS_Run][0] = gInternTable->intern("0 3 0 -1 0 0 0 run_slow run_fast");
   data.animList[ISS_Run][1] = nullptr;
   data.animList[ISS_Run][2] = nullptr;
}

} // namespace TimelineTest
