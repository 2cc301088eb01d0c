// TSStatic: the four collision types against a brute-force scan of the shape's triangles (rays,
// polygon lists, convexes), "usePolysoup", the ambient animation and its clocks, straight-line
// motion, material targets and changes, the reload of a changed shape file, the exports, and a
// connection that ghosts what is beside it but never the static.

#include "gameObjects/tsStatic.h"
#include "collision/boxConvex.h"
#include "collision/concretePolyList.h"
#include "console/scriptObjectTestSupport.h"
#include "console/scriptTestSupport.h"
#include "core/resourceManager.h"
#include "core/strings/internTable.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/processList.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "materials/materialOverrideUniform.h"
#include "scene/sceneContainer.h"
#include "sim/netTestSupport.h"
#include "support/testSupport.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsStaticPolysoupConvex.h"
#include "ts/tsThread.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <string>

namespace
{
using namespace TSShapeTest;

/// The twelve triangles of a box, three corners each.
std::vector<Point3F> boxFaces(const Box3F& box)
{
   const std::vector<Point3F> corners = boxCorners(box.minExtents, box.maxExtents);
   std::vector<Point3F> out;
   // Expands the indices into 36 points, so that each three in a row form one triangle, the layout
   // the brute-force scan reads.
   for (U32 index : boxTriangles())
      out.push_back(corners[index]);
   return out;
}

/// A placement with a turn and an offset, so that object and world space differ.
MatrixF placement()
{
   // The turn is about z only, so heights differ between the two spaces just by the offset of 2:
   // the roof top at 3.5 in the shape stands at 5.5 in the world.
   return MatrixF(EulerAnglesF(0.0f, 0.0f, 0.6f), Point3F(10.0f, -4.0f, 2.0f));
}

// Every test starts with freshly written shape files in its own folder and creates its objects
// through script, so field parsing and registration are part of what is tested.
class TSStaticTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptFixture::SetUp();
      std::ofstream(folder.file("building.dts"), std::ios::binary) << writeShape(*makeBuilding());
      std::ofstream(folder.file("cube.dts"), std::ios::binary) << writeShape(*makeCubeShape());
      auto animated = makeFixtureShape();
      // The ambient animation is found by its sequence name, so the fixture's walk sequence is
      // pointed at a new name. Its keyframes stay as they are.
      for (TSShape::Sequence& sequence : animated->sequences())
         if (std::string(animated->nameAt(sequence.nameIndex)) == "walk")
            sequence.nameIndex = addShapeName(*animated, "ambient");
      std::ofstream(folder.file("animated.dts"), std::ios::binary) << writeShape(*animated);
   }
   void TearDown() override
   {
      // The hook is static and would outlive the test, stopping the animation in later ones. It is
      // cleared here so that a test that ends early on a failed assertion cannot leave it set.
      TSStatic::smDrivesSceneTimeHook = nullptr;
      ScriptFixture::TearDown();
   }

   /// A TSStatic of the file, added through script with extra field lines.
   TSStatic* make(const char* name, const std::string& file, const std::string& fields = "")
   {
      // The extra fields are pasted in as they are, so each needs its own closing semicolon. The
      // result is null when the object failed to register, which some tests rely on.
      const std::string text = std::string("new TSStatic(") + name + ") { shapeName = \"" +
                               folder.file(file) + "\"; " + fields + " };";
      eval(text.c_str());
      return dynamic_cast<TSStatic*>(Sim::lookupObject(name));
   }

   /// A world segment in the object's space, as the container hands it to intersectRay.
   static void toObjectSpace(TSStatic* object, const Point3F& start, const Point3F& end, Point3F& localStart,
                             Point3F& localEnd)
   {
      // An affine map keeps the ratio along a segment, so the hit parameter t found in object
      // space also holds for the world segment.
      localStart = object->worldToObjectSpace(start);
      localEnd = object->worldToObjectSpace(end);
   }

   VL2Test::TempFolder folder;
};

TEST_F(TSStaticTest, RaysOfEachCollisionTypeMatchABruteForceScan)
{
   auto reference = makeBuilding();
   const std::vector<Point3F> meshTriangles = buildingTriangles(*reference);
   const std::vector<Point3F> boundsTriangles = boxFaces(reference->bounds);

   struct Case
   {
      const char* type;
      const std::vector<Point3F>* triangles;
   };
   // A null list means that no segment may hit. Both mesh types are held to the same triangles, so
   // for this shape they must give equal answers.
   const Case cases[] = {
       {"None", nullptr},
       {"Bounds", &boundsTriangles},
       {"Collision Mesh", &meshTriangles},
       {"Visible Mesh", &meshTriangles},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.type);
      TSStatic* object =
          make("RayStatic", "building.dts", std::string("collisionType = \"") + c.type + "\";");
      ASSERT_NE(object, nullptr);
      object->setTransform(placement());

      // Seeded anew for each type, so all four are asked about the same 3000 segments and a
      // failing segment number can be found again.
      std::mt19937 random(74);
      std::uniform_real_distribution<F32> unit(-1.0f, 1.0f);
      U32 hits = 0;
      for (U32 q = 0; q < 3000; q++)
      {
         // From a sphere of radius 8 around the building to a point near or inside it (shape space).
         Point3F from(unit(random), unit(random), unit(random));
         // A vector this short has no reliable direction to normalize, so straight up takes its
         // place.
         if (from.lenSquared() < 1e-4f)
            from.set(0, 0, 1);
         from.normalize();
         from = from * 8.0f + Point3F(0, 0, 1);
         // Ends fall within 2 of the axis in x and y and between -2.5 and 4.5 in z, a little more
         // than the building's box (1 in x and y, -1 to 3.5 in z), so both hits and misses occur.
         const Point3F to(unit(random) * 2, unit(random) * 2, 1 + unit(random) * 3.5f);
         const Point3F start = placement().mulP(from);
         const Point3F end = placement().mulP(to);

         F32 expectedT = 0.0f;
         Point3F expectedNormal;
         const bool expected =
             c.triangles && bruteForceHit(*c.triangles, from, to, expectedT, expectedNormal);
         hits += expected;

         Point3F localStart, localEnd;
         // Going out to the world and back should return the original segment up to rounding, so
         // the object's own transform is tested along with the ray.
         toObjectSpace(object, start, end, localStart, localEnd);
         RayHitInfo hit;
         ASSERT_EQ(object->intersectRay(localStart, localEnd, &hit), expected) << "segment " << q;
         if (!expected)
            continue;
         ASSERT_NEAR(hit.t, expectedT, 1e-4f) << "segment " << q;
         EXPECT_EQ(hit.object, object);
      }
      if (c.triangles)
      {
         // Guards against an empty success: if hardly any segment hit, the comparisons above would
         // prove little. None is left out, as its count stays 0.
         EXPECT_GT(hits, 300u);
      }
      // Frees the name, so that the next round's lookup cannot find this object.
      object->deleteObject();
   }
}

TEST_F(TSStaticTest, BoundsRayNormalPointsBackAlongTheSegmentInWorldSpace)
{
   TSStatic* object = make("BoundsStatic", "building.dts", "collisionType = \"Bounds\";");
   ASSERT_NE(object, nullptr);
   object->setTransform(placement());
   const Point3F start(0, 0, 10), end(0, 0, -10);
   RayHitInfo hit;
   ASSERT_TRUE(object->intersectRay(start, end, &hit));
   // The box runs from z = -1 to 3.5: the segment enters at z = 3.5.
   EXPECT_NEAR(hit.t, (10.0f - 3.5f) / 20.0f, 1e-5f);
   // The point stays in object space: in the world the same spot would be at z = 5.5. Only the
   // normal is turned to world space.
   EXPECT_NEAR(hit.point.z, 3.5f, 1e-4f);
   // mulV applies the turn without the offset, as a direction needs.
   const Point3F expected = placement().mulV(Point3F(0, 0, 1));
   EXPECT_NEAR(hit.normal.x, expected.x, 1e-5f);
   EXPECT_NEAR(hit.normal.y, expected.y, 1e-5f);
   EXPECT_NEAR(hit.normal.z, expected.z, 1e-5f);
}

TEST_F(TSStaticTest, PolyListsOfEachTypeAndContext)
{
   auto reference = makeBuilding();
   const U32 meshTriangles = U32(buildingTriangles(*reference).size() / 3);
   struct Case
   {
      const char* collisionType;
      const char* decalType;
      // Chooses which setting answers: 0 and 4 follow collisionType, 1 follows decalType, and 3
      // looks at neither.
      U32 context;
      bool filled;
      U32 polygons;
   };
   // Bounds give 6 polygons, one for each side of the box, not the 12 triangles used for the ray
   // test. Each pair of types differs where it matters, so reading the wrong field changes the
   // result.
   const Case cases[] = {
       {"None", "Bounds", 0, false, 0},
       {"None", "Bounds", 1, true, 6},
       {"Bounds", "None", 0, true, 6},
       {"Bounds", "None", 1, false, 0},
       {"Collision Mesh", "None", 0, true, meshTriangles},
       {"Visible Mesh", "None", 4, true, meshTriangles},
       // Context 3 is always the visible mesh at detail 0.
       {"None", "None", 3, true, meshTriangles},
   };
   // Large enough to hold the placed building completely, so no triangle is dropped for lying
   // outside the query.
   const Box3F everywhere(Point3F(-100, -100, -100), Point3F(100, 100, 100));
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.collisionType) + " / " + c.decalType + " / " + std::to_string(c.context));
      TSStatic* object = make("ListStatic", "building.dts",
                              std::string("collisionType = \"") + c.collisionType + "\"; decalType = \"" +
                                  c.decalType + "\";");
      ASSERT_NE(object, nullptr);
      object->setTransform(placement());
      ConcretePolyList list;
      EXPECT_EQ(object->fillPolyList(c.context, &list, everywhere, SphereF()), c.filled);
      EXPECT_EQ(list.mPolyList.size(), c.polygons);
      // Every vertex is in world space: back in shape space it lies on the shape's bounds.
      Box3F grown = reference->bounds;
      // Allows for the rounding of a trip to world space and back; without it vertices lying
      // exactly on the bounds could fall just outside.
      grown.minExtents -= Point3F(1e-3f, 1e-3f, 1e-3f);
      grown.maxExtents += Point3F(1e-3f, 1e-3f, 1e-3f);
      // A copy, because inverse() changes the matrix in place.
      MatrixF inverse = placement();
      inverse.inverse();
      for (const Point3F& vertex : list.mVertexList)
         EXPECT_TRUE(grown.isContained(inverse.mulP(vertex)));
      object->deleteObject();
   }
}

TEST_F(TSStaticTest, MeshPolyListTakesOnlyTrianglesNearTheBox)
{
   TSStatic* object = make("NearStatic", "building.dts");
   ASSERT_NE(object, nullptr);
   // A small box around the roof's top (z = 3.5) finds roof triangles only.
   ConcretePolyList list;
   ASSERT_TRUE(object->fillPolyList(0, &list, Box3F(Point3F(-0.2f, -0.2f, 3.4f), Point3F(0.2f, 0.2f, 3.6f)),
                                    SphereF()));
   ASSERT_FALSE(list.mPolyList.empty());
   // The limit lies below the query box, which starts at 3.4, because a triangle that touches the
   // box comes whole and its corners may reach outside it.
   for (const Point3F& vertex : list.mVertexList)
      EXPECT_GE(vertex.z, 2.5f - 1e-4f);
}

TEST_F(TSStaticTest, UsePolysoupSelectsTheVisibleMeshAndIsCleared)
{
   struct Case
   {
      const char* value;
      TSMeshType expected;
   };
   // The same reading of text as for other switches: 0.5 is non-zero and turns it on. A value that
   // turns it off leaves the collision mesh selected.
   const Case cases[] = {
       {"1", TSMeshVisible},   {"TRUE", TSMeshVisible},    {"0.5", TSMeshVisible}, {"true", TSMeshVisible},
       {"0", TSMeshCollision}, {"false", TSMeshCollision}, {"", TSMeshCollision},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.value);
      TSStatic* object =
          make("SoupStatic", "building.dts", std::string("usePolysoup = \"") + c.value + "\";");
      ASSERT_NE(object, nullptr);
      EXPECT_EQ(object->collisionType(), c.expected);
      // The field is only a way in: writing it sets collisionType, and reading it back gives
      // nothing. Saved objects therefore carry the new field alone.
      EXPECT_EQ(eval("return SoupStatic.usePolysoup;"), "");
      EXPECT_EQ(eval("return SoupStatic.collisionType;"),
                c.expected == TSMeshVisible ? "Visible Mesh" : "Collision Mesh");
      object->deleteObject();
   }
}

TEST_F(TSStaticTest, ConvexesOfBoundsAndMeshes)
{
   TSStatic* boxed = make("BoxedStatic", "building.dts", "collisionType = \"Bounds\";");
   ASSERT_NE(boxed, nullptr);
   Convex working;
   const Box3F around(Point3F(-5, -5, -5), Point3F(5, 5, 5));
   boxed->collectConvexes(around, &working);
   // Asked a second time on purpose: the convex already in the working list must be found again,
   // not added twice. The count below has to be 1.
   boxed->collectConvexes(around, &working);
   Convex* found = working.findInWorkingList(BoxConvexKind, boxed);
   ASSERT_NE(found, nullptr);
   BoxConvex* box = static_cast<BoxConvex*>(found);
   // The box runs from -1 to 3.5 in z, so its centre is (3.5 - 1) / 2 = 1.25. The size is a half
   // extent: (3.5 + 1) / 2 = 2.25.
   EXPECT_EQ(box->mCenter, Point3F(0, 0, 1.25f));
   EXPECT_EQ(box->mSize, Point3F(1, 1, 2.25f));
   U32 count = 0;
   // The working list is a ring whose head is no entry, so the walk starts after the head and
   // stops on coming back to it.
   for (ConvexLink* link = working.workingList().workingNext; link != &working.workingList();
        link = link->workingNext)
      count++;
   EXPECT_EQ(count, 1u);
   working.emptyWorkingList();

   // Mesh convexes: one per triangle near the box, none twice, owned by the object.
   TSStatic* mesh = make("MeshStatic", "building.dts");
   ASSERT_NE(mesh, nullptr);
   Convex meshWorking;
   mesh->collectConvexes(around, &meshWorking);
   mesh->collectConvexes(around, &meshWorking);
   std::set<std::pair<U32, U32>> seen;
   for (ConvexLink* link = meshWorking.workingList().workingNext; link != &meshWorking.workingList();
        link = link->workingNext)
   {
      // The kind has to be checked before the static_cast below, which would accept a convex of
      // another class without complaint.
      ASSERT_EQ(link->convex->mKind, U32(TSStaticPolysoupConvexKind));
      auto* soup = static_cast<TSStaticPolysoupConvex*>(link->convex);
      EXPECT_EQ(soup->mObject, mesh);
      // insert() reports false for a pair already present, so a triangle listed twice by the
      // repeated query fails here.
      EXPECT_TRUE(seen.insert({soup->meshIndex, soup->triangleIndex}).second);
   }
   // The query box holds the entire building, so the count is that of all its triangles.
   EXPECT_EQ(seen.size(), 24u);
   meshWorking.emptyWorkingList();

   // None collects nothing.
   TSStatic* none = make("NoneStatic", "building.dts", "collisionType = \"None\";");
   Convex noneWorking;
   none->collectConvexes(around, &noneWorking);
   // An empty ring is a head that points to itself.
   EXPECT_EQ(noneWorking.workingList().workingNext, &noneWorking.workingList());
}

TEST_F(TSStaticTest, PolysoupSurfaceKeysAreTheSameForEveryLoadAndItsBoxQueryWarnsOnce)
{
   const Box3F around(Point3F(-5, -5, -5), Point3F(5, 5, 5));
   std::vector<std::set<U32>> keys;
   for (const char* name : {"FirstSoup", "SecondSoup"})
   {
      TSStatic* object = make(name, "building.dts");
      ASSERT_NE(object, nullptr);
      Convex working;
      object->collectConvexes(around, &working);
      std::set<U32> objectKeys;
      for (ConvexLink* link = working.workingList().workingNext; link != &working.workingList();
           link = link->workingNext)
      {
         auto* soup = static_cast<TSStaticPolysoupConvex*>(link->convex);
         ConcretePolyList list;
         soup->collectPolyList(&list);
         ASSERT_EQ(list.mPolyList.size(), 1u);
         // The key comes from the two indices alone: triangle 5 of mesh 0 gives 5, triangle 5 of
         // mesh 1 gives 4. Different pairs can share a key, so the keys are compared as sets and
         // not counted.
         EXPECT_EQ(list.mPolyList[0].surfaceKey, soup->triangleIndex ^ soup->meshIndex);
         objectKeys.insert(list.mPolyList[0].surfaceKey);
      }
      keys.push_back(objectKeys);

      // A box query with a transform answers the stored box and reports once per object.
      auto* first = static_cast<TSStaticPolysoupConvex*>(working.workingList().workingNext->convex);
      // Drops earlier output, so the line counts below belong to these queries only.
      mCapture.clear();
      // An identity transform with unit scale asks for just the stored box, so there is nothing to
      // report.
      EXPECT_EQ(first->computeBounds(MatrixF::Identity, Point3F(1, 1, 1)).minExtents, first->box.minExtents);
      EXPECT_TRUE(takeLines().empty());
      const Box3F moved = first->computeBounds(placement(), Point3F(2, 2, 2));
      EXPECT_EQ(moved.minExtents, first->box.minExtents);
      EXPECT_EQ(moved.maxExtents, first->box.maxExtents);
      first->computeBounds(placement(), Point3F(1, 1, 1));
      // One line for the two transformed queries above. The second object gets its own line in the
      // next round, so the limit is not shared by the whole program.
      EXPECT_EQ(takeLines().size(), 1u);
      working.emptyWorkingList();
   }
   // The two loads share the file but the keys never named an address.
   EXPECT_EQ(keys[0], keys[1]);
}

TEST_F(TSStaticTest, PolysoupFeaturesAreTheWholeTetrahedron)
{
   TSStaticPolysoupConvex soup;
   // Only three corners are given; setTriangle derives the fourth, which makes the flat triangle a
   // solid. No owner is needed for the feature query.
   soup.setTriangle(nullptr, 0, Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0));
   ConvexFeatureSet set;
   soup.collectFeatures(MatrixF::Identity, Point3F(0, 0, 1), &set);
   ASSERT_EQ(set.mVertexList.size(), 4u);
   EXPECT_EQ(set.mEdgeList.size(), 6u);
   ASSERT_EQ(set.mFaceList.size(), 4u);
   // Every face normal points away from the corner not on that face.
   const Point3F centre = (soup.verts[0] + soup.verts[1] + soup.verts[2] + soup.verts[3]) * 0.25f;
   for (const ConvexFeatureSet::Face& face : set.mFaceList)
   {
      const Point3F onFace = set.mVertexList[face.vertex[0]];
      EXPECT_GT(mDot(face.normal, onFace - centre), 0.0f);
   }
   // Ties go to the earlier corner.
   EXPECT_EQ(soup.supportPointToward(Point3F(1, 1, 0)), soup.verts[1]);
}

TEST_F(TSStaticTest, AmbientAnimationTicksAndTheManagersClockRunsItTwiceAsFast)
{
   TSStatic* animated = make("AmbientStatic", "animated.dts");
   ASSERT_NE(animated, nullptr);
   ASSERT_NE(animated->ambientThread(), nullptr);
   EXPECT_TRUE(animated->isTicking());
   EXPECT_EQ(animated->ring(), ClientProcessList::get());
   TSShapeInstance* instance = animated->shapeInstance();
   TSThread* thread = animated->ambientThread();

   const F32 start = instance->threadTime(thread);
   animated->tickStep(nullptr);
   // One tick is 32 ms, and thread time counts in seconds.
   EXPECT_NEAR(instance->threadTime(thread) - start, 0.032f, 1e-5f);
   animated->advanceFrame(0.01f);
   // Frame time adds to tick time: 0.032 + 0.01.
   EXPECT_NEAR(instance->threadTime(thread) - start, 0.042f, 1e-5f);
   ClientProcessList::get()->advanceStaticAnimation(20);
   // The manager's clock takes milliseconds and counts double: 20 ms add 0.04, which makes 0.082.
   EXPECT_NEAR(instance->threadTime(thread) - start, 0.082f, 1e-5f);

   // While the manager drives scene time only its clock moves the animation.
   TSStatic::smDrivesSceneTimeHook = [] { return true; };
   animated->tickStep(nullptr);
   animated->advanceFrame(0.5f);
   // Neither the tick nor half a second of frame time has moved the thread.
   EXPECT_NEAR(instance->threadTime(thread) - start, 0.082f, 1e-5f);
   ClientProcessList::get()->advanceStaticAnimation(10);
   // The manager's clock still runs at double speed: 10 ms add 0.02.
   EXPECT_NEAR(instance->threadTime(thread) - start, 0.102f, 1e-5f);

   // Ticking needs both the switch and the sequence.
   eval("AmbientStatic.playAmbient = false;");
   // Applies the edited field; the ticking state is worked out again from the switch and the
   // sequence.
   animated->inspectPostApply();
   EXPECT_FALSE(animated->isTicking());
   TSStatic* plain = make("PlainStatic", "building.dts");
   EXPECT_EQ(plain->ambientThread(), nullptr);
   EXPECT_FALSE(plain->isTicking());
}

TEST_F(TSStaticTest, MoveToTargetLandsExactlyOnTheFourthTick)
{
   TSStatic* object = make("MovingStatic", "animated.dts");
   ASSERT_NE(object, nullptr);
   // Under a millisecond: a jump.
   EXPECT_EQ(eval("MovingStatic.moveToTargetInXMs(\"1 2 3\", 0.5); return MovingStatic.getPosition();"),
             "1 2 3");
   // The jump leaves no motion pending that a later tick could carry on.
   EXPECT_FALSE(object->moveToTarget().active);

   eval("MovingStatic.moveToTargetInXMs(\"11 2 3\", 100);");
   // 10 units in 100 ms are 3.2 for each 32 ms tick. The fourth tick ends at 128 ms and would
   // overshoot to 13.8, so it stops at the target.
   const F32 expectedX[] = {1 + 3.2f, 1 + 6.4f, 1 + 9.6f, 11};
   for (F32 x : expectedX)
   {
      object->tickStep(nullptr);
      EXPECT_NEAR(object->transformRef().getPosition().x, x, 1e-4f);
   }
   // Compared exactly, unlike the steps: the last tick places the object on the target itself and
   // not on a sum of rounded steps.
   EXPECT_EQ(object->transformRef().getPosition(), Point3F(11, 2, 3));
   EXPECT_FALSE(object->moveToTarget().active);

   // Without an ambient sequence the object never ticks, so the motion waits.
   TSStatic* still = make("StillStatic", "building.dts");
   eval("StillStatic.moveToTargetInXMs(\"5 0 0\", 100);");
   // Eight ticks are 256 ms, more than twice the time the motion would need.
   for (U32 i = 0; i < 8; i++)
      ClientProcessList::get()->advanceMs(32);
   EXPECT_EQ(still->transformRef().getPosition(), Point3F(0, 0, 0));
}

TEST_F(TSStaticTest, FieldsSkinAndTargets)
{
   TSStatic* object = make("FieldStatic", "cube.dts");
   ASSERT_NE(object, nullptr);
   EXPECT_EQ(object->getTypeMask() & (StaticObjectType | StaticShapeObjectType),
             U32(StaticObjectType | StaticShapeObjectType));
   // The object counts as a client object without any connection and can never be ghosted, so each
   // side has to create its own.
   EXPECT_FALSE(object->isGhostable());
   EXPECT_TRUE(object->isClientObject());
   EXPECT_FALSE(object->isScopeAlways());

   eval("FieldStatic.skin = \"red\";");
   // The skin is accepted but does not read back.
   EXPECT_EQ(eval("return FieldStatic.skin;"), "");
   EXPECT_EQ(eval("return FieldStatic.getModelFile();"), folder.file("cube.dts"));
   EXPECT_EQ(eval("return FieldStatic.getTargetCount();"), "1");
   // Without an index the first target is meant. Valid indices run from 0 to the count minus 1, so
   // with one target both -1 and 1 give an empty name.
   EXPECT_EQ(eval("return FieldStatic.getTargetName();"), "cubeMat");
   EXPECT_EQ(eval("return FieldStatic.getTargetName(-1);"), "");
   EXPECT_EQ(eval("return FieldStatic.getTargetName(1);"), "");
   EXPECT_EQ(eval("return FieldStatic.materialOverrideUniforms;"), "");
}

TEST_F(TSStaticTest, TeamColoursReadThePlanElementField)
{
   // Static, so that the hook below can reach it without capturing anything; it is cleared first
   // because its contents outlast a run of the test.
   static std::vector<S32> applied;
   applied.clear();
   TSStatic::smApplyTeamColorsHook = [](TSStatic*, S32 instanceType) { applied.push_back(instanceType); };
   struct Case
   {
      const char* field;
      bool applies;
   };
   // Two numbers are needed: a single one and two words that are not numbers are both ignored,
   // without a call to the hook.
   const Case cases[] = {{"5 3", true}, {"31 0", true}, {"7", false}, {"x y", false}, {"", false}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.field);
      applied.clear();
      TSStatic* object =
          make("TeamStatic", "cube.dts", std::string("teamPlanElement = \"") + c.field + "\";");
      ASSERT_NE(object, nullptr);
      EXPECT_EQ(applied.size(), c.applies ? 1u : 0u);
      if (c.applies)
      {
         // atoi stops at the space, so "5 3" gives 5: the hook receives the first number of the
         // field.
         EXPECT_EQ(applied[0], std::atoi(c.field));
      }
      object->deleteObject();
   }
   TSStatic::smApplyTeamColorsHook = nullptr;
}

TEST_F(TSStaticTest, MissingShapesAreNotAdded)
{
   eval("new TSStatic(NoName);");
   EXPECT_EQ(Sim::lookupObject("NoName"), nullptr);
   std::vector<std::string> lines = takeLines();
   // Two lines are expected, the cause from the shape's creation and then the refusal to add the
   // object. Whole lines are compared, so a change of wording has to be made here as well.
   EXPECT_NE(std::find(lines.begin(), lines.end(), "TSStatic::_createShape() - No shape name!"), lines.end());
   EXPECT_NE(std::find(lines.begin(), lines.end(), "TSStatic::onAdd() - Shape creation failed!"),
             lines.end());

   make("Missing", "nothing.dts");
   EXPECT_EQ(Sim::lookupObject("Missing"), nullptr);
   lines = takeLines();
   EXPECT_NE(std::find(lines.begin(), lines.end(),
                       "TSStatic::_createShape() - Unable to load shape: " + folder.file("nothing.dts")),
             lines.end());
}

TEST_F(TSStaticTest, ChangeMaterialRefusalsAndTheSharedList)
{
   TSStatic* first = make("ChangeA", "cube.dts");
   TSStatic* second = make("ChangeB", "cube.dts");
   ASSERT_NE(first, nullptr);
   ASSERT_NE(second, nullptr);
   eval("new Material(OldCubeMat) { mapTo = \"cubeMat\"; }; new Material(NewCubeMat);");

   mCapture.clear();
   // The new material is left out, so the call is refused; the next call has both materials but
   // names a target the shape lacks.
   eval("ChangeA.changeMaterial(\"cubeMat\", OldCubeMat);");
   eval("ChangeA.changeMaterial(\"noSuchTarget\", OldCubeMat, NewCubeMat);");
   const std::vector<std::string> lines = takeLines();
   EXPECT_NE(
       std::find(lines.begin(), lines.end(), "TSShape::changeMaterial failed: New material does not exist!"),
       lines.end());
   EXPECT_NE(std::find(lines.begin(), lines.end(),
                       "TSShape::changeMaterial failed: Invalid mapTo name 'noSuchTarget'"),
             lines.end());
   // A refused change must leave the old material's mapping as it was.
   EXPECT_EQ(eval("return OldCubeMat.mapTo;"), "cubeMat");

   eval("ChangeA.changeMaterial(\"cubeMat\", OldCubeMat, NewCubeMat);");
   // The old material gives up the target's name as the new one takes it, so two materials never
   // claim the same target.
   EXPECT_EQ(eval("return OldCubeMat.mapTo;"), "unmapped_mat");
   EXPECT_EQ(eval("return NewCubeMat.mapTo;"), "cubeMat");
   // The shape's list is shared: the other object of the shape shows the new material too.
   for (TSStatic* object : {first, second})
   {
      MatInstance* instance = object->shapeInstance()->getMaterialList()->getMaterialInst(0);
      ASSERT_NE(instance, nullptr);
      EXPECT_EQ(instance->getMaterial(), Sim::lookupObject("NewCubeMat"));
   }
}

TEST_F(TSStaticTest, MaterialOverrideIsNamedAfterTheObjectAndJoinsTheCleanupGroup)
{
   // Has to exist before the override is made, since the override joins it then; the next test
   // shows what happens without it.
   eval("new SimGroup(MaterialCleanup);");
   TSStatic* object = make("Overridden", "cube.dts");
   ASSERT_NE(object, nullptr);
   eval("Overridden.setupMaterialOverride();");
   const std::string name = "Overridden_" + std::to_string(object->getId());
   // Compared in lower case, so the test does not depend on how the name's letters are stored.
   EXPECT_EQ(VL2Test::lowerCase(eval("return Overridden.materialOverrideUniforms;")),
             VL2Test::lowerCase(name));
   SimObject* uniform = Sim::lookupObject(name.c_str());
   ASSERT_NE(uniform, nullptr);
   EXPECT_EQ(uniform->getGroup(), Sim::lookupObject("MaterialCleanup"));
   // The object now has a list of its own, so its override does not reach other objects that use
   // the same shape.
   EXPECT_TRUE(object->shapeInstance()->ownsMaterialList());
   // The counted reference lets go once the override object is deleted.
   uniform->deleteObject();
   EXPECT_EQ(eval("return Overridden.materialOverrideUniforms;"), "");
}

TEST_F(TSStaticTest, AnOwnOverrideNoGroupHoldsGoesWithItsObject)
{
   // Without a cleanup group nothing else owns a made override: it goes when another replaces it
   // and when its object leaves; one the script gave stays the script's.
   TSStatic* object = make("Replaced", "cube.dts");
   ASSERT_NE(object, nullptr);
   eval("Replaced.setupMaterialOverride();");
   const std::string own = "Replaced_" + std::to_string(object->getId());
   ASSERT_NE(Sim::lookupObject(own.c_str()), nullptr);
   eval("new MaterialOverrideUniform(GivenUniform);");
   eval("Replaced.setupMaterialOverride(GivenUniform);");
   EXPECT_EQ(Sim::lookupObject(own.c_str()), nullptr) << "replaced, the made one is deleted";
   EXPECT_EQ(eval("return Replaced.materialOverrideUniforms;"), "GivenUniform");
   eval("Replaced.setupMaterialOverride(\"\");");
   EXPECT_NE(Sim::lookupObject("GivenUniform"), nullptr) << "a given one is left to its maker";
   const std::string second = eval("return Replaced.materialOverrideUniforms;");
   // The name is built from the object's id, so the new override gets the same name as the first.
   // That name is free only because the first was deleted when it was replaced.
   ASSERT_EQ(second, own) << "a new own override";
   object->deleteObject();
   EXPECT_EQ(Sim::lookupObject(own.c_str()), nullptr) << "and it leaves with its object";
   EXPECT_NE(Sim::lookupObject("GivenUniform"), nullptr);
}

TEST_F(TSStaticTest, AChangedShapeFileRecreatesTheShape)
{
   TSStatic* object = make("Reloaded", "cube.dts");
   ASSERT_NE(object, nullptr);
   EXPECT_EQ(object->getObjBox().maxExtents, makeCubeShape()->bounds.maxExtents);
   // Another file's change leaves it alone: the marker set on the instance stays.
   object->shapeInstance()->setCurrentDetail(7);
   ResourceManager::instance().notifiedFileChanged(Korvex::Path(folder.file("building.dts").c_str()), false);
   EXPECT_EQ(object->shapeInstance()->getCurrentDetail(), 7);

   // Same path, other contents: the building now stands in the cube's file, so a rebuilt object
   // can be told by its bounds.
   std::ofstream(folder.file("cube.dts"), std::ios::binary | std::ios::trunc) << writeShape(*makeBuilding());
   ResourceManager::instance().notifiedFileChanged(Korvex::Path(folder.file("cube.dts").c_str()), false);
   // Back at 0, so this is a new instance and not the old one with new data.
   EXPECT_EQ(object->shapeInstance()->getCurrentDetail(), 0);
   EXPECT_EQ(object->getObjBox().maxExtents, Point3F(1, 1, 3.5f));
   // The collision details belong to the shape too and have to be gathered again with it.
   EXPECT_EQ(object->collisionDetails().size(), 1u);
}

TEST_F(TSStaticTest, ExportsNeedAStartedEngine)
{
   TSStatic* object = make("Exported", "cube.dts");
   ASSERT_NE(object, nullptr);
   // The export gives a bare address, so these types must match the exported functions exactly:
   // the arguments come as one record passed by value. A mismatch would compile and fail only when
   // called.
   typedef const UTF16* (*GetModelFile)(EngineArgRecord<TSStatic*>);
   typedef S32 (*GetTargetCount)(EngineArgRecord<TSStatic*>);
   auto getModelFile = GetModelFile(ConsoleTest::findExport("fnTSStatic_getModelFile")->address());
   auto getTargetCount = GetTargetCount(ConsoleTest::findExport("fnTSStatic_getTargetCount")->address());
   mCapture.clear();
   // The cube has one target, so 0 is the answer of a call that was turned away, not a real count.
   EXPECT_EQ(getTargetCount({object}), 0);
   const UTF16* text = getModelFile({object});
   EXPECT_TRUE(!text || !text[0]);
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "EngineAPI: Engine not initialized when calling TSStatic::getModelFile"));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "EngineAPI: Engine not initialized when calling TSStatic::getTargetCount"));
   {
      // The engine counts as started only until the closing brace, so the same call is answered
      // once here.
      ConsoleTest::EngineInitializedScope started;
      EXPECT_EQ(getTargetCount({object}), 1);
   }
   for (const char* name : {"fnTSStatic_create", "fnTSStatic_staticGetType", "fnTSStatic_changeMaterial",
                            "fnTSStatic_getTargetName", "fnTSStatic_moveToTargetInXMs"})
      EXPECT_NE(ConsoleTest::findExport(name), nullptr) << name;
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnTSStatic_moveToTargetInXMs"),
                "virtual void moveToTargetInXMs(Point3F target, F32 xMS)");
   // This method can be called from script but has no export.
   EXPECT_EQ(ConsoleTest::findExport("fnTSStatic_setupMaterialOverride"), nullptr);
}
} // namespace

namespace
{
class TSStaticNetTest : public NetTest::NetFixture
{
};

TEST_F(TSStaticNetTest, AStaticBesideAGhostedObjectIsNeverGhosted)
{
   VL2Test::TempFolder folder;
   std::ofstream(folder.file("cube.dts"), std::ios::binary)
       << TSShapeTest::writeShape(*TSShapeTest::makeCubeShape());
   GameConnection* client = new GameConnection();
   ASSERT_TRUE(client->registerWithSim());
   ASSERT_STREQ(client->connectLocal(), "");
   // The local connection has two ends in one process; this is the one that sends the ghosts.
   GameConnection* server = GameConnection::getLocalClientConnection();
   ASSERT_NE(server, nullptr);

   GameBase* control = new GameBase();
   ASSERT_TRUE(control->registerWithSim());
   Sim::rootGroup()->addObject(control);
   TSStatic* shape = new TSStatic();
   shape->storeFieldValue(gInternTable->intern("shapeName"), nullptr, folder.file("cube.dts").c_str());
   ASSERT_TRUE(shape->registerWithSim());
   Sim::rootGroup()->addObject(shape);
   // In the container the control object scopes from, beside a ghostable object that is ghosted.
   GameBase* neighbour = new GameBase();
   ASSERT_TRUE(neighbour->registerWithSim());
   Sim::rootGroup()->addObject(neighbour);
   // Registration may already have put the shape into a container; it is added only if not, since
   // a second add is not wanted.
   if (!shape->getContainer())
   {
      ASSERT_TRUE(SceneContainer::global().addObject(shape));
   }
   ASSERT_TRUE(SceneContainer::global().addObject(neighbour));

   server->setControlObject(control);
   server->startGhosting();
   passes(8);
   // The two ghosted objects prove that ghosting ran at all; without them the -1 for the static
   // would also hold on a connection that sent nothing.
   EXPECT_GE(server->ghostIndexOf(control), 0);
   EXPECT_GE(server->ghostIndexOf(neighbour), 0);
   EXPECT_EQ(server->ghostIndexOf(shape), -1);
   // The client holds the control object's ghost and nothing of the shape's class.
   ASSERT_NE(client->getControlObject(), nullptr);
   // Looks through the client's first 16 ghost slots. An empty slot passes as well, since the cast
   // of a null pointer is null.
   for (S32 index = 0; index < 16; index++)
      EXPECT_EQ(dynamic_cast<TSStatic*>(client->localGhostAt(index)), nullptr) << index;
   SceneContainer::global().removeObject(neighbour);
   // Taken out only if the global container is the one that holds it.
   if (shape->getContainer() == &SceneContainer::global())
      SceneContainer::global().removeObject(shape);
}
} // namespace
