#pragma once

// SceneCullingVolume: a convex volume of planes facing inwards through which a zone is seen (an
// including volume: the view frustum or a portal's opening) or behind which things are hidden (an
// occluding volume: an occluder's silhouette swept away from the camera). Volumes are small value
// records; their planes live in the culling state's per-render storage.

#include "math/mBox.h"
#include "math/mConvexPlaneList.h"
#include "math/mOrientedBox.h"
#include "math/mPlane.h"
#include "math/mSphere.h"

/// Single-plane tests: -1 wholly behind, 1 wholly in front, 0 straddling. Boxes use a tolerance of
/// 0.005; oriented boxes and spheres none.
namespace CullingTests
{
inline S32 planeTest(const PlaneF& plane, const Box3F& box)
{
   return ConvexPlaneList::classifyBoxAgainstPlane(plane, box);
}
S32 planeTest(const PlaneF& plane, const OrientedBox3F& box);
S32 planeTest(const PlaneF& plane, const SphereF& sphere);

/// -1 when the shape is wholly behind one plane, 1 when wholly in front of all, else 0; an empty
/// list answers 1.
template<class Shape> S32 classify(const PlaneF* planes, U32 count, const Shape& shape)
{
   S32 result = 1;
   for (U32 i = 0; i < count; i++)
   {
      const S32 side = planeTest(planes[i], shape);
      if (side == -1)
         return -1;
      if (side == 0)
         result = 0;
   }
   return result;
}

/// Wholly in front of every plane.
template<class Shape> bool isContained(const PlaneF* planes, U32 count, const Shape& shape)
{
   for (U32 i = 0; i < count; i++)
      if (planeTest(planes[i], shape) != 1)
         return false;
   return true;
}
} // namespace CullingTests

struct SceneCullingVolume
{
   enum Type : S32
   {
      Includer = 0,
      Occluder = 1,
   };

   Type type = Includer;
   /// Estimated on-screen size (width times height); 1 for the root volume.
   F32 sortPoint = 1.0f;
   const PlaneF* planes = nullptr;
   U32 planeCount = 0;

   SceneCullingVolume() = default;
   SceneCullingVolume(Type aType, F32 aSortPoint, const PlaneF* aPlanes, U32 aCount)
       : type(aType), sortPoint(aSortPoint), planes(aPlanes), planeCount(aCount)
   {
   }

   bool isOccluder() const { return type == Occluder; }
   bool isIncluder() const { return type == Includer; }

   template<class Shape> S32 classify(const Shape& shape) const
   {
      return CullingTests::classify(planes, planeCount, shape);
   }
   template<class Shape> bool isContained(const Shape& shape) const
   {
      return CullingTests::isContained(planes, planeCount, shape);
   }
   /// Same kind and the same planes: entering a zone through it again sees nothing new.
   bool isEquivalent(const SceneCullingVolume& other) const;
};
