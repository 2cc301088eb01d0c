// Zones added for the level generator: location zones over generated rooms, which the location
// lookup and the room tests then see, and the unlock zones of buildings.

#include "console/scriptEval.h"
#include "game/encounter/encounter.h"
#include "game/gameTestSupport.h"
#include "game/world/objectBase.h"

namespace
{
class GeneratedZones : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      ManagerFixture::SetUp();
      encounter = new Encounter();
      manager->setEncounter(encounter);
      // The counter restarts at 1 for each test and returns the value before the increment, so the
      // ids that end the zone names are predictable.
      Con::evaluateScript(
          "$nextGenId = 1;"
          "function getAndIncrementNextLevelGenId() { $nextGenId++; return $nextGenId - 1; }");
   }
   void TearDown() override
   {
      // The manager lets go of the encounter before the fixture drops its own reference, and both
      // happen while the base fixture is still up.
      manager->setEncounter(nullptr);
      encounter = nullptr;
      ManagerFixture::TearDown();
   }

   std::vector<std::string> zoneNames() const
   {
      std::vector<std::string> names;
      for (const GameTrigger* zone : encounter->triggers)
         names.push_back(zone->name);
      return names;
   }

   StrongRefPtr<Encounter> encounter;
};

TEST_F(GeneratedZones, RoomsGetLocationZonesBySize)
{
   GameTrigger small("room", RectF(0, 0, 20, 20));
   // 250 by 400 is an area of 100000, and a room of this size already gets the large type.
   GameTrigger exactlyLarge("room", RectF(1000, 0, 250, 400));
   GameTrigger foyer("room", RectF(2000, 0, 20, 20));
   GameTrigger excluded("room", RectF(3000, 0, 20, 20));
   Vector<GeneratedRoomZone> rooms;
   rooms.push_back({&small});
   // Only the first and third entries get a zone. The flagged rooms and the null trigger are
   // skipped and use up no id, so the large room still gets id 2.
   rooms.push_back({&foyer, true});
   rooms.push_back({&exactlyLarge});
   rooms.push_back({&excluded, false, false, false, true});
   rooms.push_back({nullptr});
   encounter->addRoomLocationZones(rooms, "slt_smallroom", "SLT_LargeRoom");
   EXPECT_EQ(zoneNames(),
             (std::vector<std::string>{"locationType*slt_smallroom*2*1", "locationType*SLT_LargeRoom*2*2"}));

   // This zone spans x from -100 to 4900 and overlaps both room zones, yet (10, 10) must still
   // give the room's type. At (2010, 10) the foyer has no zone of its own, so the outside type 4
   // applies, and (9000, 10) lies in no zone and gives 10.
   encounter->pushTrigger(new GameTrigger("locationType*SLT_OutsideNature*5", RectF(-100, -100, 5000, 1000)));
   const struct
   {
      Point2F point;
      S32 type;
      bool inRoom;
   } rows[] = {
       {Point2F(10, 10), 2, true},
       {Point2F(1100, 100), 3, true},
       {Point2F(2010, 10), 4, false},
       {Point2F(9000, 10), 10, false},
   };
   for (const auto& row : rows)
   {
      EXPECT_EQ(locationTypeAt(row.point), row.type) << row.point.x;
      EXPECT_EQ(isPointInRoom(row.point), row.inRoom) << row.point.x;
      ObjectBase object;
      object.setPosition(row.point);
      EXPECT_EQ(object.isInRoom(), row.inRoom) << row.point.x;
   }
}

TEST_F(GeneratedZones, UnknownOrEmptyRoomTypesGiveNoType)
{
   GameTrigger room("room", RectF(0, 0, 20, 20));
   Vector<GeneratedRoomZone> rooms;
   rooms.push_back({&room});
   encounter->addRoomLocationZones(rooms, "", "SLT_LargeRoom");
   // The zone is still added, but the lookup answers 10, as for a point in no zone.
   EXPECT_EQ(zoneNames(), std::vector<std::string>{"locationType**2*1"});
   EXPECT_EQ(locationTypeAt(Point2F(10, 10)), 10);
}

TEST_F(GeneratedZones, BuildingUnlockZones)
{
   const Point2F p(100, 200), a(1, 0), b(0, 1);
   encounter->addBuildingUnlockZone(7, p, a, b, 1, 5.0f, 6.0f);
   EXPECT_EQ(zoneNames(), std::vector<std::string>{"buildingUnlockZone*7*1"});
   const Vector<Point2F> outline = encounter->triggers[0]->getWorldOutline();
   ASSERT_EQ(outline.size(), 4u);
   // Measured from p, the corners lie 0 and 40 along a, 8 and 28 along b. The comparison is by
   // index, so their order counts too.
   const Point2F expected[] = {Point2F(140, 208), Point2F(100, 208), Point2F(100, 228), Point2F(140, 228)};
   for (U32 i = 0; i < 4; i++)
   {
      EXPECT_FLOAT_EQ(outline[i].x, expected[i].x) << i;
      EXPECT_FLOAT_EQ(outline[i].y, expected[i].y) << i;
   }

   // With 0 as the fifth argument the building gets two zones, and the later id comes first in the
   // list.
   encounter->addBuildingUnlockZone(8, p, a, b, 0, 0.0f, 0.0f);
   EXPECT_EQ(zoneNames(), (std::vector<std::string>{"buildingUnlockZone*7*1", "buildingUnlockZone*8*3",
                                                    "buildingUnlockZone*8*2"}));
   EXPECT_EQ(encounter->triggers[1]->getWorldOutline().size(), 4u);
}
} // namespace
