#include "ts/tsCollisionExercise.h"

#include "collision/concretePolyList.h"
#include "collision/convex.h"
#include "collision/optimizedPolyList.h"
#include "scene/sceneContainer.h"
#include "ts/tsMesh.h"
#include "ts/tsShapeInstance.h"

namespace TSShapeTest
{
unsigned exerciseCollision(TSShape& shape)
{
   unsigned hits = 0;
   const S32 details = S32(shape.detailLevels.size());
   for (S32 d = -1; d <= details; d++)
   {
      Box3F box;
      shape.computeDetailBounds(d, box);
      shape.collisionAccelerator(d);
   }
   for (bool visible : {false, true})
   {
      Vector<S32> collision, los;
      shape.findColDetails(visible, &collision, &los);
   }
   shape.prepareCollision();
   for (TSMesh* mesh : shape.meshes)
   {
      if (!mesh)
         continue;
      for (S32 frame : {0, 1, mesh->frameCount})
      {
         F32 bestDot = -1e30f;
         Point3F point;
         mesh->supportPoint(frame, Point3F(0.3f, -0.4f, 0.5f), bestDot, point);
         ConvexFeatureSet feature;
         mesh->collectFeatures(frame, MatrixF::Identity, Point3F(1, 1, 1), &feature);
      }
   }

   TSShapeInstance instance(&shape, false);
   const Point3F far(0, 0, 1000);
   const Point3F centre = shape.bounds.getCenter();
   const Point3F segments[][2] = {{far, centre}, {centre, -far}, {Point3F(3, -2, 1), Point3F(-3, 2, -1)}};
   for (S32 d = -1; d <= details; d++)
   {
      ConcretePolyList list;
      hits += instance.buildPolyList(&list, d);
      OptimizedPolyList optimized;
      hits += instance.buildPolyList(&optimized, d);
      ConcretePolyList fromTree;
      const Box3F around(centre - Point3F(5, 5, 5), centre + Point3F(5, 5, 5));
      hits += instance.buildPolyListOpcode(d, &fromTree, around);
      Convex objectConvex, working;
      hits +=
          instance.buildConvexOpcode(MatrixF::Identity, Point3F(1, 1, 1), d, around, &working, &objectConvex);
      working.emptyWorkingList();
      objectConvex.deleteAllLinked();
      for (const auto& segment : segments)
      {
         RayHitInfo hit;
         hit.generateTexCoord = true;
         hits += instance.castRay(segment[0], segment[1], &hit, d);
         hits += instance.castRay(segment[0], segment[1], nullptr, d);
         hits += instance.castRayRendered(segment[0], segment[1], &hit, d);
         hits += instance.castRayOpcode(d, segment[0], segment[1], &hit);
      }
      Box3F bounds;
      instance.computeBounds(d, bounds);
      instance.computeNodeBounds(d, bounds);
   }
   return hits;
}
} // namespace TSShapeTest
