// Physical zones: settings clamped on add with their lines, the cube of a zone without volume, the
// container's force query over overlapping zones, and the zone's local life.

#include "gameObjects/world/physicalZone.h"
#include "console/scriptObjectTestSupport.h"
#include "console/sim.h"
#include "core/stream/bitStream.h"
#include "gameObjects/waterZoneQuery.h"
#include "scene/sceneContainer.h"
#include "sim/netConnection.h"
#include "sim/netTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Zones are noted as they are made, so a test may stop at any point and leave the cleanup to
// TearDown.
class PhysicalZoneTest : public NetTest::NetFixture
{
protected:
   void TearDown() override
   {
      // A zone that is already gone is looked up as null and skipped. One still in the container
      // is taken out before it is deleted, and the base comes last because the zones are found
      // through the Sim.
      for (SimObjectId id : mZones)
         if (auto* zone = dynamic_cast<PhysicalZone*>(Sim::objectById(id)))
         {
            if (zone->getContainer())
               SceneContainer::global().removeObject(zone);
            zone->deleteObject();
         }
      NetTest::NetFixture::TearDown();
   }

   // Returns null if the script made no zone; only zones that exist are noted for TearDown.
   PhysicalZone* makeZone(const std::string& fields)
   {
      const std::string id = eval(("return new PhysicalZone() { " + fields + " };").c_str());
      PhysicalZone* zone = dynamic_cast<PhysicalZone*>(Sim::lookupObject(id.c_str()));
      if (zone)
         mZones.push_back(zone->getId());
      return zone;
   }
   // Values come back as script text, so a vector reads like "0 0 40000".
   std::string field(PhysicalZone* zone, const char* name)
   {
      return eval(("return " + std::string(zone->getIdString()) + "." + name + ";").c_str());
   }

   // Ids and not pointers, because an id can still be looked up after its object has been deleted.
   std::vector<SimObjectId> mZones;
};

TEST_F(PhysicalZoneTest, SettingsOutOfRangeAreClampedWithTheirLines)
{
   // The value column is the field after clamping, and lines holds the exact errors in order. The
   // limit itself passes silently: 40 stays 40 with no line. A vector is clamped axis by axis, so
   // "-40001 0 40001" gives one line for x and one for z but none for y.
   const struct
   {
      const char* fields;
      const char* field;
      const char* value;
      std::vector<std::string> lines;
   } cases[] = {
       {"velocityMod = 55;", "velocityMod", "40", {"PhysicalZone: velocity mod out of range.  [-40, 40]"}},
       {"velocityMod = -55;", "velocityMod", "-40", {"PhysicalZone: velocity mod out of range.  [-40, 40]"}},
       {"velocityMod = 40;", "velocityMod", "40", {}},
       {"gravityMod = 41;", "gravityMod", "40", {"PhysicalZone: GravityMod out of range.  [-40, 40]"}},
       // A setting that is no number would spread into every velocity and gravity it scales.
       {"velocityMod = \"nan\";",
        "velocityMod",
        "0",
        {"PhysicalZone: velocity mod out of range.  [-40, 40]"}},
       {"appliedForce = \"0 0 50000\";",
        "appliedForce",
        "0 0 40000",
        {"PhysicalZone: applied force: z out of range.  [-40000, 40000]"}},
       {"appliedForce = \"-40001 0 40001\";",
        "appliedForce",
        "-40000 0 40000",
        {"PhysicalZone: applied force: x out of range.  [-40000, 40000]",
         "PhysicalZone: applied force: z out of range.  [-40000, 40000]"}},
   };
   for (const auto& c : cases)
   {
      mCapture.clear();
      PhysicalZone* zone = makeZone(c.fields);
      ASSERT_NE(zone, nullptr) << c.fields;
      // Only error lines are gathered, and the whole lists are compared, so a missing, additional
      // or misplaced line fails the case.
      std::vector<std::string> errors;
      for (const auto& line : mCapture.all())
         if (line.level == ConsoleLogLevelError)
            errors.push_back(line.text);
      EXPECT_EQ(errors, c.lines) << c.fields;
      EXPECT_EQ(field(zone, c.field), c.value) << c.fields;
   }
}

TEST_F(PhysicalZoneTest, AZoneWithoutVolumeIsTheUnitCubeScaled)
{
   // The cube runs from -0.5 to 0.5 on each axis. Scaled by 2 it reaches 1 either way, so at x =
   // 10 the world box spans 9 to 11.
   PhysicalZone* zone = makeZone("position = \"10 0 0\"; scale = \"2 2 2\";");
   ASSERT_NE(zone, nullptr);
   EXPECT_EQ(zone->getObjBox().minExtents, Point3F(-0.5f, -0.5f, -0.5f));
   EXPECT_EQ(zone->getObjBox().maxExtents, Point3F(0.5f, 0.5f, 0.5f));
   EXPECT_EQ(zone->getWorldBox().minExtents, Point3F(9, -1, -1));
   EXPECT_EQ(zone->getWorldBox().maxExtents, Point3F(11, 1, 1));

   // A query box touching a face overlaps; one beyond does not.
   EXPECT_TRUE(zone->testBox(Box3F(Point3F(11, 0, 0), Point3F(12, 1, 1))));
   EXPECT_FALSE(zone->testBox(Box3F(Point3F(11.01f, 0, 0), Point3F(12, 1, 1))));

   // Colliders get one box convex of the cube.
   Convex collider;
   zone->collectConvexes(Box3F(Point3F(10, 0, 0), Point3F(10.5f, 0.5f, 0.5f)), &collider);
   // The same query is repeated on purpose: a convex already in the working list must not be added
   // again.
   zone->collectConvexes(Box3F(Point3F(10, 0, 0), Point3F(10.5f, 0.5f, 0.5f)), &collider);
   ConvexLink& head = collider.workingList();
   // The working list is a ring through its head. It is empty when the head links to itself, and
   // holds one entry when the entry after the first is the head again.
   ASSERT_NE(head.workingNext, &head);
   EXPECT_EQ(head.workingNext->workingNext, &head);
   EXPECT_EQ(head.workingNext->convex->mObject, zone);
   EXPECT_EQ(head.workingNext->convex->worldBox().minExtents, Point3F(9, -1, -1));
   // The list is emptied so that the next query starts afresh; its box begins at x = 20, well past
   // the zone's edge at 11, and must add nothing.
   collider.emptyWorkingList();
   zone->collectConvexes(Box3F(Point3F(20, 0, 0), Point3F(21, 1, 1)), &collider);
   EXPECT_EQ(head.workingNext, &head);
}

TEST_F(PhysicalZoneTest, AVolumeSetsTheObjectBox)
{
   // The text is a corner followed by three edge vectors: from 0 0 0 along 4 0 0, 0 -2 0 and 0 0
   // 1. The negative edge pulls the minimum down to y = -2 and leaves the maximum at y = 0.
   PhysicalZone* zone = makeZone("polyhedron = \"0 0 0 4 0 0 0 -2 0 0 0 1\";");
   ASSERT_NE(zone, nullptr);
   EXPECT_EQ(zone->getObjBox().minExtents, Point3F(0, -2, 0));
   EXPECT_EQ(zone->getObjBox().maxExtents, Point3F(4, 0, 1));
}

TEST_F(PhysicalZoneTest, OverlappingZonesMultiplyGravityAndAddForces)
{
   PhysicalZone* pad = makeZone("velocityMod = 1; gravityMod = 0.5; appliedForce = \"0 0 20000\";");
   PhysicalZone* wind = makeZone("gravityMod = 3; appliedForce = \"100 0 0\"; scale = \"4 4 4\";");
   // This zone lies out of reach of all the query boxes. If it were counted, its factor of 7 would
   // show in the gravity.
   PhysicalZone* far = makeZone("gravityMod = 7; appliedForce = \"1 1 1\"; position = \"50 0 0\";");
   for (PhysicalZone* zone : {pad, wind, far})
   {
      ASSERT_NE(zone, nullptr);
      // The query below walks the global container, so a zone has to be in it to be found.
      // TearDown takes it out again.
      ASSERT_TRUE(SceneContainer::global().addObject(zone));
   }
   // The first box lies in both pad and wind: gravity is 0.5 * 3 = 1.5 and the forces add up to
   // 100 0 20000. The second starts at x = 1.5, outside pad's 0.5 but inside wind's 2, so wind
   // acts alone. The third meets no zone and keeps the neutral values, a factor of 1 and no force.
   const struct
   {
      Box3F box;
      F32 gravity;
      Point3F force;
   } cases[] = {
       {Box3F(Point3F(-0.1f, -0.1f, -0.1f), Point3F(0.1f, 0.1f, 0.1f)), 1.5f, Point3F(100, 0, 20000)},
       {Box3F(Point3F(1.5f, 0, 0), Point3F(1.8f, 0.1f, 0.1f)), 3.0f, Point3F(100, 0, 0)},
       {Box3F(Point3F(30, 0, 0), Point3F(31, 1, 1)), 1.0f, Point3F(0, 0, 0)},
   };
   for (const auto& c : cases)
   {
      // A fresh query for each box, since the callback accumulates into it and old results would
      // carry over.
      WaterZoneQuery query;
      query.box = c.box;
      SceneContainer::global().visitObjectsInBox(c.box, WaterZoneQueryMask, waterAndZoneQueryCallback,
                                                 &query);
      EXPECT_FLOAT_EQ(query.gravityScale, c.gravity) << c.box.minExtents.x;
      EXPECT_EQ(query.appliedForce, c.force) << c.box.minExtents.x;
   }
}

TEST_F(PhysicalZoneTest, ZonesAreLocalAndStayActive)
{
   PhysicalZone* zone = makeZone("");
   ASSERT_NE(zone, nullptr);
   EXPECT_TRUE(zone->isClientObject());
   EXPECT_FALSE(zone->isGhostable());
   // The call is accepted but has no effect: the zone still reports itself active.
   eval((std::string(zone->getIdString()) + ".deactivate();").c_str());
   EXPECT_TRUE(zone->isActive());
   eval((std::string(zone->getIdString()) + ".activate();").c_str());
   EXPECT_TRUE(zone->isActive());
}

TEST_F(PhysicalZoneTest, ExportsCarryTheirPrototypes)
{
   ConsoleTest::expectExportPrototypes({
       {"fnPhysicalZone_activate", "virtual void activate()"},
       {"fnPhysicalZone_deactivate", "virtual void deactivate()"},
       {"fnPhysicalZone_create", "PhysicalZone* create()"},
       {"fnPhysicalZone_staticGetType", "const EngineTypeInfo* staticGetType()"},
   });
}

TEST_F(PhysicalZoneTest, TheUpdateCarriesTheZoneAndRefusesBadNumbers)
{
   // Every value differs from its default, so a field the update failed to carry would show in the
   // copy.
   PhysicalZone* zone = makeZone("gravityMod = 2; appliedForce = \"1 2 3\"; position = \"5 6 7\";"
                                 "polyhedron = \"0 0 0 1 0 0 0 -1 0 0 0 1\";");
   ASSERT_NE(zone, nullptr);
   std::vector<U8> buffer(4096);
   BitStream out(buffer.data(), S32(buffer.size()));
   zone->packUpdate(nullptr, SceneObject::InitialUpdateMask, &out);
   // Never registered, so what it holds afterwards comes from its defaults and the stream alone.
   PhysicalZone copy;
   BitStream in(buffer.data(), (out.getBitPosition() + 7) / 8);
   clearPacketError();
   copy.unpackUpdate(nullptr, &in);
   EXPECT_FALSE(NetConnection::hasPacketError());
   EXPECT_EQ(copy.mGravityMod, 2.0f);
   EXPECT_EQ(copy.mAppliedForce, Point3F(1, 2, 3));
   EXPECT_EQ(copy.transformRef().getPosition(), Point3F(5, 6, 7));
   // One corner and three edges span a box-like solid with 2 * 2 * 2 = 8 points.
   EXPECT_EQ(copy.mPolyhedron.pointList.size(), 8u);

   // A gravity modifier that is no number: refused, nothing taken.
   zone->mGravityMod = std::numeric_limits<F32>::infinity();
   // The buffer can be used again because the first copy has already finished reading it.
   BitStream bad(buffer.data(), S32(buffer.size()));
   zone->packUpdate(nullptr, SceneObject::InitialUpdateMask, &bad);
   PhysicalZone other;
   BitStream badIn(buffer.data(), (bad.getBitPosition() + 7) / 8);
   other.unpackUpdate(nullptr, &badIn);
   // No error was pending after the first unpack, so this one must come from the second.
   EXPECT_EQ(
       std::string(NetConnection::lastPacketError()).rfind("Invalid packet PhysicalZone::unpackUpdate", 0),
       0u);
   EXPECT_EQ(other.mGravityMod, 1.0f);
   // The polyhedron must stay empty too: a refused update may not leave the zone half filled.
   EXPECT_TRUE(other.mPolyhedron.pointList.empty());
   // The error is shared state and would otherwise still be set for the next test.
   clearPacketError();
}
} // namespace
