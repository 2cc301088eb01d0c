#pragma once

// The shape the shape benchmarks share: a 60-node skeleton (six limbs of ten nodes hanging off the
// root) with one cyclic sequence "run" turning every node and moving the root, and a skin of 200
// vertices a bone, each weighted between its bone and the bone's parent, drawn with the material
// "skinMat".

#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"
#include "ts/tsSkinMesh.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace BenchSkeleton
{
const U32 kNodes = 60;
const U32 kKeys = 30;
/// Vertices of the skin along each bone.
const U32 kVerticesPerBone = 200;

inline PackedQuat packed(F32 angle, const Point3F& axis)
{
   PackedQuat q;
   q.fromFloatQuat(RotationQuatF(axis.x * std::sin(angle / 2), axis.y * std::sin(angle / 2),
                                 axis.z * std::sin(angle / 2), std::cos(angle / 2)));
   return q;
}

/// The parent of node n: six limbs of ten nodes each hanging off the root.
inline S32 parentOf(U32 n)
{
   return n == 0 ? -1 : (n % 10 == 0 ? 0 : S32(n) - 1);
}

/// The skeleton with one cyclic sequence "run" and a skin of kVerticesPerBone vertices a bone, each
/// weighted between its bone and the bone's parent, drawn with one material.
inline std::unique_ptr<TSShape> makeSkeleton()
{
   auto shape = std::make_unique<TSShape>();
   TSShape& s = *shape;
   for (U32 n = 0; n < kNodes; n++)
   {
      s.names.push_back(TSShape::internName(("bone" + std::to_string(n)).c_str()));
      TSShape::Node node;
      node.nameIndex = S32(n);
      node.parentIndex = parentOf(n);
      s.nodes.push_back(node);
      s.rootPoseRotations.push_back(packed(0.05f * F32(n), Point3F(0, 0, 1)));
      s.rootPoseTranslations.push_back(n == 0 ? Point3F() : Point3F(0, 0, 0.2f));
   }
   s.subShapeNodeStart.push_back(0);
   s.subShapeNodeCount.push_back(S32(kNodes));

   TSSkinMesh* skin = new TSSkinMesh();
   for (U32 b = 0; b < kNodes; b++)
   {
      skin->boneNodes.push_back(S32(b));
      MatrixF bind;
      bind.setPosition(Point3F(0, 0, -0.2f * F32(b % 10)));
      skin->bindTransforms.push_back(bind);
      for (U32 v = 0; v < kVerticesPerBone; v++)
      {
         const S32 index = S32(b * kVerticesPerBone + v);
         const F32 angle = F32(v % 8) * 0.785f;
         skin->positions.push_back(
             Point3F(std::cos(angle) * 0.1f, std::sin(angle) * 0.1f,
                     0.2f * F32(b % 10) + 0.2f * F32(v / 8) / F32(kVerticesPerBone / 8)));
         skin->normals.push_back(Point3F(std::cos(angle), std::sin(angle), 0));
         skin->uvs.push_back(Point2F(F32(v % 8) / 8.0f, F32(b) / F32(kNodes)));
         const S32 parent = std::max(parentOf(b), 0);
         skin->influenceVertices.push_back(index);
         skin->influenceBones.push_back(S32(b));
         skin->influenceWeights.push_back(0.75f);
         skin->influenceVertices.push_back(index);
         skin->influenceBones.push_back(parent);
         skin->influenceWeights.push_back(0.25f);
      }
   }
   TSPrimitive primitive;
   primitive.firstIndex = 0;
   for (U32 b = 0; b < kNodes; b++)
      for (U32 ring = 0; ring + 1 < kVerticesPerBone / 8; ring++)
         for (U32 side = 0; side < 8; side++)
         {
            const U32 a = b * kVerticesPerBone + ring * 8 + side;
            const U32 c = b * kVerticesPerBone + ring * 8 + (side + 1) % 8;
            for (U32 index : {a, c, a + 8, a + 8, c, c + 8})
               skin->indexList.push_back(index);
         }
   primitive.indexCount = skin->indexList.size();
   primitive.materialWord = 0;
   skin->drawPrims.push_back(primitive);
   skin->vertsPerFrame = S32(skin->positions.size());
   skin->vertexCount = skin->positions.size();
   skin->frameCount = skin->matFrameCount = 1;
   skin->bounds = Box3F(Point3F(-3, -3, -1), Point3F(3, 3, 3));
   skin->radius = 3.0f;
   s.meshes.push_back(skin);

   s.names.push_back(TSShape::internName("Body"));
   TSShape::Object object;
   object.nameIndex = S32(s.names.size()) - 1;
   object.nodeIndex = -1;
   object.firstMesh = 0;
   object.meshCount = 1;
   s.objects.push_back(object);
   s.objectStates.push_back(TSShape::ObjectState());
   s.subShapeObjectStart.push_back(0);
   s.subShapeObjectCount.push_back(1);
   s.names.push_back(TSShape::internName("detail64"));
   TSShape::Detail level;
   level.nameIndex = S32(s.names.size()) - 1;
   level.subShape = 0;
   level.objectDetail = 0;
   level.size = 64.0f;
   s.detailLevels.push_back(level);

   TSShape::AnimationData& a = *s.animation;
   TSShape::Sequence run;
   s.names.push_back(TSShape::internName("run"));
   run.nameIndex = S32(s.names.size()) - 1;
   run.flags = TSShape::Cyclic;
   run.numKeyframes = S32(kKeys);
   run.duration = 1.0f;
   for (U32 n = 0; n < kNodes; n++)
   {
      run.rotationMatters.set(n);
      for (U32 k = 0; k < kKeys; k++)
         a.keyRotations.push_back(packed(0.6f * std::sin(F32(k) * 0.21f + F32(n)), Point3F(1, 0, 0)));
   }
   run.translationMatters.set(0);
   for (U32 k = 0; k < kKeys; k++)
      a.keyTranslations.push_back(Point3F(0, 0, 0.05f * std::sin(F32(k) * 0.21f)));
   run.computeDirtyFlags();
   a.sequences.push_back(run);

   const char* name = "skinMat";
   const U32 flags = 3;
   const S32 c1 = 0, c2 = -1, c3 = -1;
   const F32 one = 1.0f;
   s.materialList = std::make_shared<TSMaterialList>(1, &name, &flags, &c1, &c2, &c3, &one, &one);
   s.radius = 3.0f;
   s.auxRadius = 3.0f;
   s.bounds = skin->bounds;
   TSShapeDataOnlyGuard dataOnly;
   s.rebuildDetailLookup();
   s.rebuildDerivedData();
   return shape;
}

} // namespace BenchSkeleton
