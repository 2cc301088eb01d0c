// Camera shot shapes built in memory: nodes keyed per keyframe, the "Camera" node looking along y,
// and a full shot with its channel nodes. Shared by the import tests and the outcome's camera log.

#pragma once

#include "ts/tsShape.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsTransform.h"

#include <cmath>
#include <memory>
#include <vector>

namespace CameraShotShapes
{
constexpr F32 kPi = 3.14159265f;

/// One node of a camera shape: its parent, and a translation and rotation per key (one for a still
/// node).
struct ShotNode
{
   const char* name;
   S32 parent;
   std::vector<Point3F> translations;
   std::vector<RotationQuatF> rotations;
};

inline RotationQuatF axisAngle(const Point3F& axis, F32 angle)
{
   return RotationQuatF(axis.x * std::sin(angle / 2), axis.y * std::sin(angle / 2),
                        axis.z * std::sin(angle / 2), std::cos(angle / 2));
}

/// A camera facing along y, level.
inline RotationQuatF levelCamera()
{
   return axisAngle(Point3F(1, 0, 0), -kPi / 2);
}

/// The level camera rolled about its own viewing axis.
inline RotationQuatF rolledCamera(F32 angle)
{
   RotationQuatF out;
   out.setProduct(axisAngle(Point3F(0, 0, 1), angle), levelCamera());
   return out;
}

/// A shape of the nodes with one sequence "shot" of 'keys' keys over 'seconds'; the nodes of more than
/// one key are animated.
inline std::unique_ptr<TSShape> makeShot(const std::vector<ShotNode>& nodes, S32 keys, F32 seconds,
                                         bool cyclic)
{
   auto shape = std::make_unique<TSShape>();
   TSShape& s = *shape;
   for (const ShotNode& n : nodes)
   {
      TSShape::Node node;
      node.nameIndex = TSShapeTest::addShapeName(s, n.name);
      node.parentIndex = n.parent;
      s.nodes.push_back(node);
      s.rootPoseTranslations.push_back(n.translations[0]);
      PackedQuat q;
      q.fromFloatQuat(n.rotations.empty() ? RotationQuatF() : n.rotations[0]);
      s.rootPoseRotations.push_back(q);
   }
   s.subShapeNodeStart.push_back(0);
   s.subShapeNodeCount.push_back(S32(nodes.size()));
   s.subShapeObjectStart.push_back(0);
   s.subShapeObjectCount.push_back(0);
   if (keys > 0)
   {
      TSShape::Sequence sequence;
      sequence.nameIndex = TSShapeTest::addShapeName(s, "shot");
      sequence.duration = seconds;
      sequence.numKeyframes = keys;
      sequence.flags = cyclic ? U32(TSShape::Cyclic) : 0u;
      sequence.baseTranslation = 0;
      sequence.baseRotation = 0;
      for (U32 i = 0; i < nodes.size(); i++)
         if (nodes[i].translations.size() > 1)
         {
            sequence.translationMatters.set(i);
            sequence.rotationMatters.set(i);
            for (S32 k = 0; k < keys; k++)
            {
               s.keyTranslations().push_back(nodes[i].translations[U32(k)]);
               PackedQuat q;
               q.fromFloatQuat(nodes[i].rotations.size() > 1 ? nodes[i].rotations[U32(k)] : RotationQuatF());
               s.keyRotations().push_back(q);
            }
         }
      sequence.computeDirtyFlags();
      s.sequences().push_back(sequence);
   }
   s.rebuildDerivedData();
   return shape;
}

inline std::vector<Point3F> heights(F32 a, F32 b, F32 c, F32 d)
{
   return {Point3F(0, 0, a), Point3F(0, 0, b), Point3F(0, 0, c), Point3F(0, 0, d)};
}

/// The camera moving along x with the channels "FOV", "DOFFocusRangeMax" and "DOFEnable" under a
/// root lifted by 2, and "MotionBlurEnable" at the root.
inline std::unique_ptr<TSShape> makeFullShot(bool cyclic)
{
   const RotationQuatF level = levelCamera();
   return makeShot({{"Root", -1, {Point3F(0, 0, 2)}, {}},
                    {"Camera",
                     0,
                     {Point3F(0, 0, 0), Point3F(10, 0, 0), Point3F(20, 0, 0), Point3F(30, 0, 0)},
                     {level, level, level, level}},
                    {"FOV", 0, heights(30, 40, 50, 60), {}},
                    {"DOFFocusRangeMax", 0, heights(5, 6, 7, 8), {}},
                    {"DOFEnable", 0, heights(0, 2, 2, 0), {}}},
                   4, 1.0f, cyclic);
}

} // namespace CameraShotShapes
