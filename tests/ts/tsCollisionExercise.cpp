/*
 * Puts a shape through its collision code in three stages and adds up what answered. First a
 * counting physics plugin stands in for the current one while collision shapes are built, and the
 * old one is put back. Then the shape's own detail queries and its meshes are asked directly, and
 * last an instance of the shape answers polygon, convex and ray queries at each detail. Results
 * are counted, not compared with expected values.
 */
#include "ts/tsCollisionExercise.h"

#include "collision/concretePolyList.h"
#include "collision/convex.h"
#include "collision/optimizedPolyList.h"
#include "scene/physicsPlugin.h"
#include "scene/sceneContainer.h"
#include "ts/tsMesh.h"
#include "ts/tsShapeInstance.h"

#include <memory>
#include <vector>

namespace TSShapeTest
{
namespace
{
/// Counts primitives; keeps the collisions it made until it goes.
struct CountingCollision : PhysicsCollision
{
   unsigned primitives = 0;
   void addBox(const Point3F&, const MatrixF&) override { primitives++; }
   void addSphere(F32, const MatrixF&) override { primitives++; }
   void addCapsule(F32, F32, const MatrixF&) override { primitives++; }
   void addTriangleMesh(const Vector<Point3F>&, const Vector<U32>&, U32, const MatrixF&) override
   {
      primitives++;
   }
   bool addConvex(const Vector<Point3F>&, const MatrixF&) override
   {
      primitives++;
      return true;
   }
   void addHeightfield(const U16*, const bool*, U32, F32, const MatrixF&) override { primitives++; }
};

struct CountingPlugin : PhysicsPlugin
{
   // Owns the collisions that createCollision hands out as raw pointers. They stay valid while the
   // vector grows, because only the unique_ptrs move, and they die with the plugin.
   std::vector<std::unique_ptr<CountingCollision>> made;
   PhysicsCollision* createCollision() override
   {
      made.push_back(std::make_unique<CountingCollision>());
      return made.back().get();
   }
};
} // namespace

unsigned exerciseCollision(TSShape& shape)
{
   unsigned hits = 0;
   {
      // Lives only in this block, so the saved plugin must be current again before the closing
      // brace, or the global pointer would dangle.
      CountingPlugin plugin;
      PhysicsPlugin* saved = PhysicsPlugin::current();
      PhysicsPlugin::setCurrent(&plugin);
      for (bool visible : {false, true})
      {
         shape.buildColShape(visible, Point3F(1, 2, 3));
         Vector<std::pair<S32, PhysicsCollision*>> each;
         shape.buildColShapes(visible, Point3F(1, 1, 1), &each);
      }
      PhysicsPlugin::setCurrent(saved);
      // Adds one per collision created, not per primitive.
      hits += unsigned(plugin.made.size());
   }
   const S32 details = S32(shape.detailLevels.size());
   // Goes one step past both ends on purpose: with two details d is -1, 0, 1 and 2.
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
      // frameCount is one past the last frame, and in a mesh of one frame so is 1.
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
   // A drop from high above to the centre, one from the centre far down, and a short slanted line
   // through the origin.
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
      // Both lists are emptied here, before the two Convex objects leave scope at the end of each
      // pass.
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
