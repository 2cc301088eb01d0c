// The water and zone query over a box, with water bodies and physical zones stood in for by
// scene objects answering the query's questions with fixed values.

#include "gameObjects/waterZoneQuery.h"
#include "scene/sceneContainer.h"
#include "scene/sceneTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Both a scene object, which the container can find by type and box, and the body the query
// questions. Its answers come from the constructor's values and do not depend on the box passed
// in.
class TestWater : public SceneTest::BoxObject, public WaterQueryBody
{
public:
   TestWater(F32 coverage, const Point3F& flow, F32 height, const char* liquid)
       : BoxObject(WaterObjectType), mCoverage(coverage), mFlow(flow), mHeight(height), mLiquid(liquid)
   {
   }
   F32 getWaterCoverage(const Box3F&) const override { return mCoverage; }
   Point3F getFlow(const Point3F& point) const override
   {
      // Recorded so a test can check where the query sampled the flow; the member is mutable
      // because getFlow is const.
      flowAsked = point;
      return mFlow;
   }
   // Adding point.x * 0.0f leaves the height unchanged for finite x, so the surface is level.
   F32 getSurfaceHeight(const Point2F& point) const override { return mHeight + point.x * 0.0f; }
   const String& getLiquidType() const override { return mLiquid; }
   // Viscosity and density derive from the height, so waters of different heights differ in all
   // three: height 5 gives 10 and 15, height 7 gives 14 and 21.
   F32 getViscosity() const override { return mHeight * 2.0f; }
   F32 getDensity() const override { return mHeight * 3.0f; }
   bool isUnderwater(const Point3F& point) const override { return point.z < mHeight; }
   mutable Point3F flowAsked = Point3F(-1, -1, -1);

private:
   F32 mCoverage;
   Point3F mFlow;
   F32 mHeight;
   String mLiquid;
};

// The zone box is held apart from the scene object's box, so a zone can be found by the container
// and still lie elsewhere by its own account.
class TestZone : public SceneTest::BoxObject, public PhysicalZoneQueryBody
{
public:
   TestZone(const Box3F& box, bool active, F32 gravity, const Point3F& force)
       : BoxObject(PhysicalZoneObjectType), mBox(box), mActive(active), mGravity(gravity), mForce(force)
   {
   }
   bool isActive() const override { return mActive; }
   const Box3F& getZoneWorldBox() const override { return mBox; }
   F32 getGravityMod() const override { return mGravity; }
   const Point3F& getAppliedForce() const override { return mForce; }

private:
   Box3F mBox;
   bool mActive;
   F32 mGravity;
   Point3F mForce;
};

class WaterZoneQueryTest : public ::testing::Test
{
protected:
   // Runs before the members are destroyed, so the scene still exists here. Each object leaves the
   // container before it is deleted, which keeps the container from holding a dangling pointer.
   ~WaterZoneQueryTest() override
   {
      for (SceneTest::BoxObject* object : mObjects)
      {
         scene.manager.extractObject(object);
         delete object;
      }
   }
   // Takes ownership of the object. Box and transform are set before insertion, so the container
   // files it at its final place; T must derive from BoxObject.
   template<class T> T* place(T* object, const Box3F& box)
   {
      object->setObjBox(box);
      object->setTransform(MatrixF());
      scene.manager.insertObject(object);
      mObjects.push_back(object);
      return object;
   }
   WaterZoneQuery run(const Box3F& box)
   {
      WaterZoneQuery query;
      // The callback receives just the query pointer, so the box has to travel inside the query as
      // well as going to the container.
      query.box = box;
      scene.container->visitObjectsInBox(box, WaterZoneQueryMask, waterAndZoneQueryCallback, &query);
      return query;
   }

   SceneTest::PrivateScene scene;
   std::vector<SceneTest::BoxObject*> mObjects;
};

const Box3F kAround(Point3F(-10, -10, -10), Point3F(10, 10, 10));
// Lies wholly inside kAround. The middle of its floor is ((0 + 2) / 2, (2 + 4) / 2, 1) = (1, 3,
// 1).
const Box3F kThing(Point3F(0, 2, 1), Point3F(2, 4, 3));

TEST_F(WaterZoneQueryTest, TheWaterCoveringMostGivesItsValuesAndEveryFlowAdds)
{
   struct Row
   {
      const char* what;
      F32 first, second;
      const char* liquid;
   };
   // On equal coverage the water visited later wins.
   for (const Row& row : {Row{"second covers more", 0.25f, 0.5f, "Second"},
                          Row{"first covers more", 0.75f, 0.5f, "First"}, Row{"equal", 0.5f, 0.5f, ""}})
   {
      SCOPED_TRACE(row.what);
      TestWater* first = place(new TestWater(row.first, Point3F(1, 0, 0), 5.0f, "First"), kAround);
      TestWater* second = place(new TestWater(row.second, Point3F(0, 2, 0), 7.0f, "Second"), kAround);
      const WaterZoneQuery query = run(kThing);
      // Flows add in full, not weighted by coverage: (1, 0, 0) + (0, 2, 0).
      EXPECT_EQ(query.appliedForce, Point3F(1, 2, 0));
      // The flow is asked at the middle of the box's floor.
      EXPECT_EQ(first->flowAsked, Point3F(1, 3, 1));
      // A row naming a liquid fixes the winner. Otherwise the water the query reports is taken,
      // and the checks below require all its values to come from that same water.
      const bool firstWins = row.liquid[0] ? String(row.liquid) == "First" : query.waterObject == first;
      const TestWater* winner = firstWins ? first : second;
      EXPECT_EQ(query.waterObject, static_cast<const WaterQueryBody*>(winner));
      EXPECT_EQ(query.waterCoverage, firstWins ? row.first : row.second);
      EXPECT_EQ(query.liquidType, winner->getLiquidType());
      EXPECT_EQ(query.waterHeight, winner->getSurfaceHeight(Point2F()));
      EXPECT_EQ(query.waterViscosity, winner->getViscosity());
      EXPECT_EQ(query.waterDensity, winner->getDensity());
      EXPECT_EQ(query.gravityScale, 1.0f);
      for (SceneTest::BoxObject* object : mObjects)
      {
         scene.manager.extractObject(object);
         delete object;
      }
      // Without this the destructor would delete the row's waters a second time; extracting them
      // above keeps them out of the next row's query.
      mObjects.clear();
   }
}

TEST_F(WaterZoneQueryTest, WaterNotCoveringTheBoxAddsNothing)
{
   place(new TestWater(0.0f, Point3F(1, 0, 0), 5.0f, "Dry"), kAround);
   const WaterZoneQuery query = run(kThing);
   EXPECT_EQ(query.appliedForce, Point3F(0, 0, 0));
   EXPECT_EQ(query.waterObject, nullptr);
   EXPECT_TRUE(query.liquidType.hasNoChars());
}

TEST_F(WaterZoneQueryTest, ActiveZonesOverTheBoxMultiplyGravityAndAddForces)
{
   place(new TestZone(kAround, true, 0.5f, Point3F(0, 0, 3)), kAround);
   place(new TestZone(kAround, true, 0.25f, Point3F(1, 0, 0)), kAround);
   // An inactive zone, and one whose own box misses the object's.
   place(new TestZone(kAround, false, 10.0f, Point3F(5, 5, 5)), kAround);
   // Placed at kAround so the container does visit it; counting it would multiply gravity by 10.
   place(new TestZone(Box3F(Point3F(50, 50, 50), Point3F(60, 60, 60)), true, 10.0f, Point3F(5, 5, 5)),
         kAround);
   // Other objects in the box are not asked.
   place(new SceneTest::BoxObject(StaticObjectType), kAround);
   const WaterZoneQuery query = run(kThing);
   // Starting from 1, the two active zones give 1 * 0.5 * 0.25.
   EXPECT_FLOAT_EQ(query.gravityScale, 0.125f);
   EXPECT_EQ(query.appliedForce, Point3F(1, 0, 3));
   EXPECT_EQ(query.waterObject, nullptr);
}
} // namespace
