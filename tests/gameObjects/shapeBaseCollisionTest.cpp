// ShapeBase collision: hull convexes for working lists, polygon lists by context, rays against the
// line-of-sight details, the contact queue with its window and the scripts it calls, and shape
// files the loader refuses.

#include "collision/boxConvex.h"
#include "collision/collision.h"
#include "collision/concretePolyList.h"
#include "console/simEvents.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeBaseConvex.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "scene/sceneContainer.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

// Shapes are built from files that `SetUp` writes, placed by hand, and then asked for convexes,
// polygons or ray hits. `collectConvexes` links a shape's hull convexes into the working list of a
// query convex, `hulls` reads them back, and several tests pass them on to the distance and
// contact code. The contact tests take another path: `recordCollision` queues a contact,
// `dispatchQueuedCollisions` calls the scripts, and the callbacks leave text in a log that is
// compared whole, so the order of calls counts. Script globals choose which callback deletes an
// object during such a dispatch.
class ShapeBaseCollisionTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      // A datablock loads its shape file when it is declared, as the cycle test at the end shows,
      // so the files are written before the script runs.
      writeShapeFile("shapes/wedge.dts", *TSShapeTest::makeHullWedge());
      writeShapeFile("shapes/sightPair.dts", *TSShapeTest::makeSightPair());
      TSShapeTest::ShapeBoxOptions solid;
      // This box has no collision detail, which the polygon list test needs for its case that
      // answers false.
      solid.collision = false;
      writeShape("shapes/solid.dts", solid);
      execFixture("shapeCollision.cs");
      eval("$deleteOtherIn = \"\";");
      mCapture.clear();
   }
   void TearDown() override
   {
      // Script globals outlive the fixture's C++ objects, so a value left by a failed test is
      // emptied here.
      eval("$deleteOtherIn = \"\";");
      ShapeFixture::TearDown();
   }

   static ShapeBase* placed(ShapeBase* shape, const Point3F& position)
   {
      MatrixF transform;
      transform.setPosition(position);
      shape->setTransform(transform);
      return shape;
   }

   /// The shape convexes in the working list, first linked first.
   static std::vector<ShapeBaseConvex*> hulls(Convex& query)
   {
      std::vector<ShapeBaseConvex*> out;
      ConvexLink& head = query.workingList();
      // The list is a ring closed by its head, so the walk ends on coming back to it. The kind is
      // checked before the cast because a working list may hold convexes of other types.
      for (ConvexLink* link = head.workingPrev; link != &head; link = link->workingPrev)
         if (link->convex->mKind == ShapeBaseConvexKind)
            out.push_back(static_cast<ShapeBaseConvex*>(link->convex));
      return out;
   }

   static std::string idOf(SimObject* object) { return std::to_string(object->getId()); }
   /// The log line of a contact of 'obj' with 'col' (vector length 2).
   static std::string contact(const char* name, SimObject* obj, SimObject* col)
   {
      return std::string(name) + " " + idOf(obj) + " " + idOf(col) + " 2;";
   }
};

// Its length is the "2" that ends each expected log line; change one and `contact` has to change
// with it.
const VectorF kContactVector(0.0f, 2.0f, 0.0f);

TEST_F(ShapeBaseCollisionTest, HullConvexesJoinAWorkingListOnceWhileTheQueryMeetsTheirBox)
{
   ShapeBase* shape = placed(makeShape(), Point3F(10, 0, 0));
   BoxConvex query;

   shape->collectConvexes(Box3F(Point3F(0, 0, 0), Point3F(1, 1, 1)), &query);
   EXPECT_TRUE(hulls(query).empty()) << "a box beside the shape";

   // The cube around x = 10 reaches to 10.5, so a box starting at 10.4 overlaps it by 0.1.
   const Box3F touching(Point3F(10.4f, -0.1f, -0.1f), Point3F(11, 0.1f, 0.1f));
   shape->collectConvexes(touching, &query);
   std::vector<ShapeBaseConvex*> found = hulls(query);
   ASSERT_EQ(found.size(), 1u);
   EXPECT_EQ(found[0]->hullIndex, 0);
   EXPECT_EQ(found[0]->mObject, shape);
   EXPECT_EQ(found[0]->hullBox, shape->shapeData->collisionBoxList[0]);
   EXPECT_EQ(found[0]->meshNode, 0) << "the cube's object sits on the root";

   // The convex already linked is found again and not linked twice; a duplicate would have its
   // contacts computed twice.
   shape->collectConvexes(touching, &query);
   EXPECT_EQ(hulls(query).size(), 1u) << "a second query over the same box";

   // A working list let go of: the next query deletes the convex, and makes a fresh one.
   query.emptyWorkingList();
   shape->collectConvexes(touching, &query);
   EXPECT_EQ(hulls(query).size(), 1u);

   // Mounting drops the convexes (they would follow the old placement); leaving the scene too.
   ShapeBase* carrier = placed(makeShape(), Point3F(10, 0, 0));
   // The carrier is there only to mount on. The query itself did nothing here, so its list is
   // emptied by the mounting.
   ASSERT_TRUE(carrier->attachMountedObject(shape, 0, MatrixF()));
   EXPECT_TRUE(hulls(query).empty());
   // Collected again at the mounted place, so that the deletion below has a link to remove.
   shape->collectConvexes(shape->getWorldBox(), &query);
   EXPECT_EQ(hulls(query).size(), 1u);
   // The query outlives the shape, so a link left behind would point at a deleted convex.
   shape->deleteObject();
   EXPECT_TRUE(hulls(query).empty());
}

TEST_F(ShapeBaseCollisionTest, ThePolygonListDependsOnTheContext)
{
   ShapeBase* box = placed(makeShape(), Point3F(0, 0, 5));
   ShapeBase* solid = makeShape("SolidData");
   const Box3F everywhere(Point3F(-100, -100, -100), Point3F(100, 100, 100));
   const SphereF sphere(Point3F(0, 0, 0), 200.0f);
   const struct
   {
      const char* label;
      ShapeBase* shape;
      U32 context;
      bool answer;
      U32 polygons;
   } cases[] = {
       // The cube and its lid, twelve triangles each.
       {"collision details", box, 0, true, 24},
       {"detail 0 of a server without a ghost", box, 3, true, 24},
       {"no collision detail", solid, 0, false, 0},
       {"the drawn detail of a shape without one", solid, 3, true, 24},
   };
   for (const auto& c : cases)
   {
      // A fresh list for each case, since polygons are added to what a list already holds and the
      // counts would run together.
      ConcretePolyList list;
      EXPECT_EQ(c.shape->fillPolyList(c.context, &list, everywhere, sphere), c.answer) << c.label;
      EXPECT_EQ(list.mPolyList.size(), c.polygons) << c.label;
   }
   ConcretePolyList list;
   box->fillPolyList(0, &list, everywhere, sphere);
   // Starts inside out, with the minimum above the maximum, so the first vertex sets both corners.
   Box3F bounds(Point3F(1e9f, 1e9f, 1e9f), Point3F(-1e9f, -1e9f, -1e9f));
   for (const Point3F& vertex : list.mVertexList)
      bounds.extend(vertex);
   // With the shape at z = 5, the cube's bottom is at 5 - 0.5 = 4.5 and the lid's top at 5 + 0.6 =
   // 5.6. Vertices left in object space would give -0.5 and 0.6.
   EXPECT_EQ(bounds, Box3F(Point3F(-0.5f, -0.5f, 4.5f), Point3F(0.5f, 0.5f, 5.6f))) << "in world space";
}

TEST_F(ShapeBaseCollisionTest, ARayThroughTwoSightDetailsHitsTheNearerOne)
{
   ShapeBase* pair = makeShape("SightPairData");
   ASSERT_EQ(pair->shapeData->lineOfSightDetailList.size(), 2u);
   const struct
   {
      const char* label;
      Point3F start, end;
      bool hit;
      // The fraction along a ray of length 10: 0.35 from y = -5 is y = -1.5, and from y = 5 it is
      // y = 1.5. In the last case 0.45 from z = -5 is z = -0.5.
      F32 t;
      F32 normalY;
   } cases[] = {
       // Back's detail is asked first; Front lies nearer on this ray.
       {"towards +y", Point3F(0, -5, 0), Point3F(0, 5, 0), true, 0.35f, -1.0f},
       {"towards -y", Point3F(0, 5, 0), Point3F(0, -5, 0), true, 0.35f, 1.0f},
       {"between the two", Point3F(0, 0, -5), Point3F(0, 0, 5), false, 0.0f, 0.0f},
       {"into Back only", Point3F(0, 1, -5), Point3F(0, 1, 5), true, 0.45f, 0.0f},
   };
   // Taking the first detail that is hit would report Back for the ray towards +y; the hits of
   // both details have to be compared.
   for (const auto& c : cases)
   {
      RayHitInfo info;
      ASSERT_EQ(pair->intersectRay(c.start, c.end, &info), c.hit) << c.label;
      if (!c.hit)
         continue;
      EXPECT_NEAR(info.t, c.t, 1e-5f) << c.label;
      EXPECT_NEAR(info.normal.y, c.normalY, 1e-5f) << c.label;
      EXPECT_EQ(info.object, pair) << c.label;
   }

   // The same through the scene, with the shape moved.
   placed(pair, Point3F(20, 0, 0));
   // Adds the shape to the scene only if it is not in a container yet.
   ASSERT_TRUE(pair->getContainer() || SceneContainer::global().addObject(pair));
   RayHitInfo info;
   const bool hit =
       SceneContainer::global().traceRay(Point3F(20, -5, 0), Point3F(20, 5, 0), ShapeBaseObjectType, &info);
   // Removed before the assertion on the hit: a failed `ASSERT_TRUE` returns at once and would
   // leave the shape in the global scene for later tests.
   SceneContainer::global().removeObject(pair);
   ASSERT_TRUE(hit);
   EXPECT_EQ(info.object, pair);
   // The move is along x alone, so the hit keeps the y of the first case: -5 + 0.35 x 10.
   EXPECT_NEAR(info.point.y, -1.5f, 1e-4f);
}

TEST_F(ShapeBaseCollisionTest, TouchingShapesSeeTheirOwnTransforms)
{
   ShapeBase* left = placed(makeShape(), Point3F(0, 0, 0));
   ShapeBase* right = placed(makeShape(), Point3F(1.5f, 0, 0));
   BoxConvex query;
   const Box3F both(Point3F(-1, -1, -1), Point3F(3, 1, 1));
   left->collectConvexes(both, &query);
   right->collectConvexes(both, &query);
   std::vector<ShapeBaseConvex*> found = hulls(query);
   ASSERT_EQ(found.size(), 2u);

   // Both transforms held at once, as a pair's distance needs them.
   const MatrixF& leftPlace = found[0]->objectTransform();
   const MatrixF& rightPlace = found[1]->objectTransform();
   // The first reference is read after the second was fetched. If both convexes handed out one
   // shared matrix, this would show 1.5 and not 0.
   EXPECT_EQ(leftPlace.getPosition(), Point3F(0, 0, 0));
   EXPECT_EQ(rightPlace.getPosition(), Point3F(1.5f, 0, 0));
   GjkCollisionState state;
   state.bindConvexes(found[0], found[1], leftPlace, rightPlace);
   // The cubes reach 0.5 from their centres, so centres 1.5 apart leave 1.5 - 1.0 = 0.5 between
   // them.
   EXPECT_NEAR(state.computeDistance(leftPlace, rightPlace, 1e10f), 0.5f, 1e-5f);

   placed(right, Point3F(1.0f, 0, 0));
   // The same convex serves after the move, but its transform is asked for again; at 1.0 apart the
   // faces just meet.
   const MatrixF& touching = found[1]->objectTransform();
   state.bindConvexes(found[0], found[1], leftPlace, touching);
   EXPECT_NEAR(state.computeDistance(leftPlace, touching, 1e10f), 0.0f, 1e-5f);
}

TEST_F(ShapeBaseCollisionTest, AWedgeHullGivesItsCornersAndFaces)
{
   ShapeBase* wedge = makeShape("WedgeData");
   BoxConvex query;
   wedge->collectConvexes(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 2)), &query);
   std::vector<ShapeBaseConvex*> found = hulls(query);
   ASSERT_EQ(found.size(), 1u);
   ShapeBaseConvex* hull = found[0];
   // The third direction is a near tie: the corners at the foot and the top of the slope, (0.5,
   // -0.5, 0) and (0.5, 0.5, 1), both give 0.55, and the lower one is expected. A change to how
   // the search breaks ties shows here.
   const struct
   {
      Point3F direction;
      Point3F support;
   } cases[] = {
       {Point3F(1, 1, 1), Point3F(0.5f, 0.5f, 1)},
       {Point3F(-1, -1, -1), Point3F(-0.5f, -0.5f, 0)},
       {Point3F(0.1f, -1, 1), Point3F(0.5f, -0.5f, 0)},
       {Point3F(-0.1f, 1, 1), Point3F(-0.5f, 0.5f, 1)},
   };
   for (const auto& c : cases)
      EXPECT_EQ(hull->supportPointToward(c.direction), c.support) << c.direction.x;

   // Towards the slope: its two triangles and the corners around the support corner.
   ConvexFeatureSet features;
   MatrixF moved;
   moved.setPosition(Point3F(0, 0, 10));
   hull->collectFeatures(moved, Point3F(0.01f, -1, 1), &features);
   EXPECT_EQ(features.mObject, wedge);
   ASSERT_FALSE(features.mFaceList.empty());
   bool slope = false;
   for (const ConvexFeatureSet::Face& face : features.mFaceList)
   {
      // The slope rises one unit in z over one in y, so its normal is (0, -1, 1) divided by the
      // square root of 2. The matrix only moves the hull and leaves normals as they are.
      slope = slope || (std::fabs(face.normal.y + 0.70710678f) < 1e-5f &&
                        std::fabs(face.normal.z - 0.70710678f) < 1e-5f);
      // Faces and edges name their corners by index into the vertex list, so an index past its end
      // would read outside it.
      for (U32 corner : face.vertex)
         ASSERT_LT(corner, features.mVertexList.size());
   }
   EXPECT_TRUE(slope);
   // The wedge's floor is at z = 0 in its own space, so after the move no corner may lie below 10.
   for (const Point3F& vertex : features.mVertexList)
      EXPECT_GE(vertex.z, 10.0f) << "placed by the matrix";
   for (const ConvexFeatureSet::Edge& edge : features.mEdgeList)
      EXPECT_LT(std::max(edge.vertex[0], edge.vertex[1]), features.mVertexList.size());
}

TEST_F(ShapeBaseCollisionTest, AShapeUnderTheWedgeTouchesItsFloor)
{
   // The box shape's hull (cube and lid) moves under the wedge: the lid's top meets the floor.
   ShapeBase* wedge = placed(makeShape("WedgeData"), Point3F(0, 0, 5));
   ShapeBase* mover = makeShape();
   const struct
   {
      F32 gap;
      bool touching;
   } cases[] = {{0.005f, true}, {0.05f, false}};
   for (const auto& c : cases)
   {
      // The lid's top is 0.6 above the box's origin.
      placed(mover, Point3F(0, 0, 5 - 0.6f - c.gap));
      // This query serves only to obtain the mover's hull convex. That convex then acts as the
      // query against the wedge, with a working list of its own.
      BoxConvex gather;
      mover->collectConvexes(mover->getWorldBox(), &gather);
      ASSERT_EQ(hulls(gather).size(), 1u);
      ShapeBaseConvex* moving = hulls(gather)[0];
      Box3F reach = mover->getWorldBox();
      // The margin of 0.1 is wider than both gaps, so the wedge's convex is collected in either
      // case, and the contact tolerance below decides about touching.
      reach.minExtents -= Point3F(0.1f, 0.1f, 0.1f);
      reach.maxExtents += Point3F(0.1f, 0.1f, 0.1f);
      wedge->collectConvexes(reach, moving);
      ASSERT_EQ(hulls(*moving).size(), 1u);

      const MatrixF moverPlace = moving->objectTransform();
      CollisionState* nearest = moving->nearestState(moverPlace, mover->getScale(), 1.0f);
      ASSERT_NE(nearest, nullptr) << c.gap;
      EXPECT_NEAR(nearest->mDist, c.gap, 1e-4f);
      CollisionHitList list;
      // A gap of 0.005 lies within the tolerance of 0.01 and gives contacts; 0.05 does not,
      // although the nearest state was still found at that distance.
      moving->gatherContacts(moverPlace, mover->getScale(), &list, 0.01f);
      // Every contact lies at a corner of the lid, and each corner has one.
      U32 cornersSeen = 0;
      for (U32 i = 0; i < list.count; i++)
      {
         const CollisionHit& hit = list.hits[i];
         EXPECT_EQ(hit.object, wedge);
         EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f) << "from the wedge towards the mover";
         EXPECT_NEAR(std::fabs(hit.point.x), 0.25f, 1e-5f);
         EXPECT_NEAR(std::fabs(hit.point.y), 0.25f, 1e-5f);
         // The signs of x and y pick one of four bits: (+, -) sets bit 1 and (+, +) bit 3. All
         // four corners make 15, and several contacts at one corner count once.
         cornersSeen |= 1u << ((hit.point.x > 0 ? 1 : 0) + (hit.point.y > 0 ? 2 : 0));
      }
      EXPECT_EQ(cornersSeen, c.touching ? 15u : 0u) << c.gap;
      // Unlinks the wedge's convex, so the next round again starts from an empty list and finds
      // exactly one.
      moving->emptyWorkingList();
   }
}

TEST_F(ShapeBaseCollisionTest, AContactIsReportedOncePerWindowToBothObjects)
{
   ShapeBase* a = makeShape();
   ShapeBase* b = makeShape();
   // The object that recorded the contact hears first, then the other one with the roles swapped.
   const std::string pair = contact("onCollision", a, b) + contact("onCollision", b, a);
   const struct
   {
      // Milliseconds since the step before, so the contacts fall at 0, 100, 250, 251, 501 and 801.
      // The window counts from the last report: if the silent contacts at 100 and 250 restarted
      // it, the one at 251 would be silent too.
      U32 advance;
      std::string log;
   } steps[] = {
       {0, pair}, {100, ""},   {150, ""}, // 250 ms after the first: still inside the window
       {1, pair},                         // 251 ms after it
       {250, ""}, {300, pair},
   };
   for (const auto& step : steps)
   {
      Sim::advanceTime(step.advance);
      clearLog();
      a->recordCollision(b, kContactVector);
      a->dispatchQueuedCollisions();
      EXPECT_EQ(log(), step.log) << "after " << step.advance << " ms";
   }
   // Nothing new was recorded: a second dispatch in the same tick reports nothing.
   clearLog();
   a->dispatchQueuedCollisions();
   EXPECT_EQ(log(), "");
}

TEST_F(ShapeBaseCollisionTest, ContactsWithSeveralObjectsAreEachReported)
{
   ShapeBase* a = makeShape();
   ShapeBase* b = makeShape();
   ShapeBase* c = makeShape();
   a->recordCollision(b, kContactVector);
   a->recordCollision(c, kContactVector);
   // The repeat neither adds a second report nor moves b to the front: c, recorded after b's first
   // contact, is still reported first.
   a->recordCollision(b, kContactVector);
   a->dispatchQueuedCollisions();
   // Newest first.
   EXPECT_EQ(log(), contact("onCollision", a, c) + contact("onCollision", c, a) +
                        contact("onCollision", a, b) + contact("onCollision", b, a));
}

TEST_F(ShapeBaseCollisionTest, AScriptDeletingAnObjectOfAContactEndsItsReports)
{
   const struct
   {
      const char* label;
      const char* deleteIn;
      const char* deleteOtherIn;
      bool shapeSurvives;
   } cases[] = {
       // The first callback deletes the shape: nothing more is reported.
       {"the shape deletes itself", "onCollision", "", false},
       // Each callback of the shape deletes its other object, which then hears nothing.
       {"the shape deletes the other", "", "onCollision", true},
   };
   for (const auto& c : cases)
   {
      ShapeBase* a = makeShape();
      ShapeBase* b = makeShape();
      ShapeBase* third = makeShape();
      // Ids are kept because the pointers may be dead after the dispatch; a lookup by id tells
      // whether the object is still there.
      const SimObjectId aId = a->getId(), bId = b->getId(), thirdId = third->getId();
      a->recordCollision(b, kContactVector);
      a->recordCollision(third, kContactVector);
      eval(("$deleteIn = \"" + std::string(c.deleteIn) + "\"; $deleteOtherIn = \"" + c.deleteOtherIn + "\";")
               .c_str());
      clearLog();
      // Made before the calls that may free the objects.
      const std::string first = contact("onCollision", a, third);
      const std::string second = contact("onCollision", a, b);
      a->dispatchQueuedCollisions();
      // The third object was recorded last and so is reported first. If the shape deletes itself
      // there, b's contact is dropped; if it deletes the other, the shape lives on and its contact
      // with b still follows.
      EXPECT_EQ(log(), c.shapeSurvives ? first + second : first) << c.label;
      EXPECT_EQ(Sim::objectById(aId) != nullptr, c.shapeSurvives) << c.label;
      // The others live exactly when the shape does not: in the second case both are deleted, one
      // in each callback.
      EXPECT_EQ(Sim::objectById(bId) != nullptr, !c.shapeSurvives) << c.label;
      EXPECT_EQ(Sim::objectById(thirdId) != nullptr, !c.shapeSurvives) << c.label;
      eval("$deleteIn = \"\"; $deleteOtherIn = \"\";");
      // Whatever the scripts already deleted is no longer found by its id, so nothing is deleted
      // twice.
      for (SimObjectId id : {aId, bId, thirdId})
         if (SimObject* object = Sim::objectById(id))
            object->deleteObject();
   }
}

TEST_F(ShapeBaseCollisionTest, ImpactsReachTheScriptOnServersOnly)
{
   ShapeBase* a = makeShape();
   ShapeBase* b = makeShape();
   a->notifyImpact(kContactVector);
   a->notifyImpactWith(b, kContactVector);
   // An impact without an object logs 0 in place of the other id. With an object, the shape alone
   // is called: there is no second line with the roles swapped, as there is for collisions.
   EXPECT_EQ(log(), "onImpact " + idOf(a) + " 0 2;" + contact("onImpact", a, b));

   // A script deleting the shape in its impact call leaves no further call.
   eval("$deleteIn = \"onImpact\";");
   clearLog();
   const SimObjectId id = a->getId();
   const std::string once = contact("onImpact", a, b);
   {
      // The hold keeps the object's memory valid after the script deletes it, so `isDeleted` can
      // still be asked.
      SimObjectHold hold(a);
      a->notifyImpactWith(b, kContactVector);
      EXPECT_TRUE(a->isDeleted());
   }
   EXPECT_EQ(Sim::objectById(id), nullptr);
   EXPECT_EQ(log(), once);
}

TEST_F(ShapeBaseCollisionTest, AShapeWhoseNodesFormACycleIsRefusedByItsDatablock)
{
   TSShapeTest::ShapeBoxOptions cycle;
   cycle.parentCycle = true;
   writeShape("shapes/cycle.dts", cycle);
   mCapture.clear();
   eval("datablock ShapeBaseData(CycleData) { shapeFile = \"shapes/cycle.dts\"; };");
   // The datablock is refused as a whole; it does not stay behind without a shape.
   EXPECT_EQ(eval("return isObject(CycleData);"), "0");
   bool refused = false;
   for (const std::string& line : takeLines())
      refused = refused || line.find("preload failed for CycleData: ShapeBaseData: Couldn't load shape "
                                     "\"shapes/cycle.dts\"") != std::string::npos;
   EXPECT_TRUE(refused);
}
} // namespace
