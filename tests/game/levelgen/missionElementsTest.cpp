// Mission elements on a fixture building of two rooms in a mission area ringed by road: the names and
// counts of the routes made from windows, doors, low walls, solid walls, open floor, the building,
// its rooms and the road; the window looks' limit with their taken points; the script fields and
// their limits; no pass without a mission area.

#include "game/encounter/levelPrepFixture.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/plans/order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace MissionElementsTest
{
using LevelPrepTest::LevelFixture;

class MissionElements : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      Con::evaluateScript("function registerMMZone(%enc, %name, %group, %one) { }");
      zone("gameZone", -1000, -1000, 5000, 5000);
      recurse = &LevelGen::complexRecurseStateOf(*script);
   }

   /// A zone over the rectangle whose corners turn through the outside (the order the building
   /// maker's outlines have), appended to the encounter.
   GameTrigger* box(const char* name, F32 x, F32 y, F32 w, F32 h)
   {
      Vector<Point2F> points;
      points.push_back(Point2F(x, y));
      points.push_back(Point2F(x + w, y));
      points.push_back(Point2F(x + w, y + h));
      points.push_back(Point2F(x, y + h));
      GameTrigger* trigger = new GameTrigger(name, points);
      encounter->pushTrigger(trigger);
      return trigger;
   }

   /// The mission area, a building of two rooms joined by a door, and the fixture's openings.
   void buildFixture()
   {
      recurse->confluxNodeTrigger = box("missionArea", 0, 0, 2000, 1200);
      GameTrigger* rooms[2] = {box("room_0", 800, 400, 200, 200), box("room_1", 1000, 400, 200, 200)};
      BuildingRecord building;
      building.index = 0;
      building.zone = box("gen_building_0_0", 800, 400, 400, 200);
      for (S32 r = 0; r < 2; r++)
      {
         ComplexRoomRecord record;
         record.zone = rooms[r];
         record.index = r;
         record.buildingIndex = 0;
         record.addDoorNeighbour(1 - r);
         recurse->accumulatedRoomRecords.push_back(record);
         recurse->accumulatedRoomZones.push_back(rooms[r]);
         building.roomIds[building.roomCount++] = r;
      }
      levelGenStateOf(*script).accumulatedBuildings.push_back(building);
      window(900, 390, 0, -1, 0);      // looks out over open ground
      window(920, 390, 0, -1, 0);      // within 40 of the first: no look, still a duck
      window(1100, 610, 0, 1, 1);      // a wall 59.9 away: no look, still a duck
      wall(1050, 669.9f, 100, 20);     // that wall: a back to a wall too
      door(1000, 500, 1, 0, 0);        // between the rooms
      door(800, 500, -1, 0, -1);       // the building's outside door
      wall(300, 800, 100, 20, true);   // low wall in the open: foyer box deploy
      wall(1500, 1165, 100, 10, true); // low wall at the road: cover looking out
      wall(200, 200, 100, 40);         // solid: a back to a wall
   }

   void window(F32 x, F32 y, F32 nx, F32 ny, S32 room)
   {
      OpeningRecord record;
      record.probe = Point2F(x, y);
      record.normal = Point2F(nx, ny);
      record.room = room;
      recurse->accumulatedWindows.push_back(record);
   }

   void door(F32 x, F32 y, F32 nx, F32 ny, S32 room)
   {
      OpeningRecord record;
      record.probe = Point2F(x, y);
      record.normal = Point2F(nx, ny);
      record.room = room;
      recurse->accumulatedDoors.push_back(record);
   }

   /// A new encounter holding only the game zone and a mission area of 2000 by 1200.
   void freshMissionArea()
   {
      script->newEncounter();
      encounter = script->getEncounter();
      // A new encounter drops the old level-generation state with the recursion's.
      recurse = &LevelGen::complexRecurseStateOf(*script);
      levelGenStateOf(*script).patrolRoutes.clear();
      zone("gameZone", -1000, -1000, 5000, 5000);
      recurse->confluxNodeTrigger = box("missionArea", 0, 0, 2000, 1200);
   }

   void run()
   {
      eval("prep.preGenStage();");
      eval("prep.processForMissionElements();");
   }

   std::map<std::string, Plan*> routes() const
   {
      std::map<std::string, Plan*> out;
      for (const StrongRefPtr<Plan>& plan : levelGenStateOf(*script).patrolRoutes)
         out[plan->name] = plan.get();
      return out;
   }

   /// The number of routes whose names begin with the prefix.
   S32 countPrefix(const std::string& prefix) const
   {
      S32 n = 0;
      for (const StrongRefPtr<Plan>& plan : levelGenStateOf(*script).patrolRoutes)
         n += std::string(plan->name).compare(0, prefix.size(), prefix) == 0;
      return n;
   }

   static Point2F start(const Plan& plan) { return plan.edges[0]->getStartWaypoint().position; }

   static bool returnsToStart(const Plan& plan)
   {
      const PlanEdge* last = plan.edges.last();
      return !last->stacks.empty() && !last->stacks.last()->orders.empty() &&
             last->stacks.last()->orders.last()->type == OT_ReturnToStartOrder;
   }

   ComplexRecurseState* recurse = nullptr;
};

TEST_F(MissionElements, FixtureBuildingNamesAndCounts)
{
   buildFixture();
   run();
   const std::map<std::string, Plan*> made = routes();

   struct Row
   {
      const char* name;
      bool present;
      Point2F at; // the start, when present
      S32 facing; // -2: not checked
   } rows[] = {
       {"windowLook_0_0", true, Point2F(900, 390), 0},
       {"windowLook_1_1", false, Point2F(), -2},
       {"windowDuckBehind_0_0", true, Point2F(900, 390), 180},
       {"windowDuckBehind_0_1", true, Point2F(920, 390), 180},
       {"windowDuckBehind_1_2", true, Point2F(1100, 610), 0},
       {"doorLook_0_0", true, Point2F(1000, 500), 90},
       {"externalDoorLook_-1_1", true, Point2F(800, 500), -90},
       {"minePoint_0_0", true, Point2F(1150, 500), -2},
       {"minePoint_-1_1", true, Point2F(650, 500), -2},
       {"foyerBoxDeploy_0", true, Point2F(), -2},
       {"coverLookingOut_0", true, Point2F(1550, 1135), 180},
       {"backToAWall_0", true, Point2F(), -2},
       {"backToAWall_1", true, Point2F(), -2},
       {"roomPatrol_0_0", true, Point2F(), -2},
       {"roomPatrol_1_0", true, Point2F(), -2},
       {"roomStand_0_0", true, Point2F(), -2},
       {"roomStand_1_1", true, Point2F(), -2},
       {"buildingExternalStand_0_3", true, Point2F(), -2},
       {"buildingExternalStand_0_4", false, Point2F(), -2},
       {"buildingExternalPatrol_0_0", true, Point2F(), -2},
       {"buildingInternalPatrol_0_0", true, Point2F(), -2},
       {"roadPatrol_0", true, Point2F(), -2},
       {"roadPatrol_1", false, Point2F(), -2},
   };
   for (const Row& row : rows)
   {
      auto found = made.find(row.name);
      ASSERT_EQ(found != made.end(), row.present) << row.name;
      if (!row.present)
         continue;
      const Plan& plan = *found->second;
      if (row.at != Point2F())
      {
         EXPECT_NEAR(start(plan).x, row.at.x, 0.01f) << row.name;
         EXPECT_NEAR(start(plan).y, row.at.y, 0.01f) << row.name;
      }
      if (row.facing != -2)
      {
         EXPECT_EQ(std::abs(plan.patrolFacing), std::abs(row.facing)) << row.name;
      }
   }
   EXPECT_EQ(countPrefix("windowLook_"), 1);
   EXPECT_EQ(countPrefix("buildingExternalStand_"), 4);
   EXPECT_GT(countPrefix("randomFoyerPoint_"), 0);

   // The duck behind a window crouches; loops return to their start.
   const Plan& duck = *made.at("windowDuckBehind_0_1");
   EXPECT_EQ(duck.edges.last()->stacks.last()->orders.last()->type, OT_DuckOrder);
   for (const char* loop :
        {"roomPatrol_0_0", "buildingExternalPatrol_0_0", "buildingInternalPatrol_0_0", "roadPatrol_0"})
      EXPECT_TRUE(returnsToStart(*made.at(loop))) << loop;

   // Room patrols walk 50 inside the corners; internal patrols visit both room centres.
   const Point2F roomStart = start(*made.at("roomPatrol_0_0"));
   EXPECT_NEAR(roomStart.x, 800 + 50 * 0.70710678f, 0.01f);
   EXPECT_NEAR(roomStart.y, 400 + 50 * 0.70710678f, 0.01f);
   std::vector<Point2F> centres;
   for (const PlanEdge* edge : made.at("buildingInternalPatrol_0_0")->edges)
      if (edge->isTimeEdge())
         centres.push_back(const_cast<PlanEdge*>(edge)->getStartWaypoint().position);
   ASSERT_GE(centres.size(), 2u);
   EXPECT_TRUE((centres[0] == Point2F(900, 500) && centres[1] == Point2F(1100, 500)) ||
               (centres[0] == Point2F(1100, 500) && centres[1] == Point2F(900, 500)));

   // Open floor points lie on the 250 grid from the area's corner.
   for (const StrongRefPtr<Plan>& plan : levelGenStateOf(*script).patrolRoutes)
   {
      if (std::string(plan->name).rfind("randomFoyerPoint_", 0) != 0)
         continue;
      const Point2F p = start(*plan);
      EXPECT_EQ(std::fmod(p.x, 250.0f), 0.0f);
      EXPECT_EQ(std::fmod(p.y, 250.0f), 0.0f);
   }

   // The four road edges face out into the road.
   for (S32 i = 0; i < 4; i++)
      EXPECT_NE(encounter->findTrigger(("mml_roadEdge_" + std::to_string(i)).c_str()), nullptr) << i;
   EXPECT_EQ(encounter->findTrigger("mml_roadEdge_4"), nullptr);

   // Mini points and script fields.
   EXPECT_EQ(recurse->accumulatedRoomRecords[0].miniPointCount, 4);
   EXPECT_EQ(recurse->accumulatedRoomRecords[0].miniPoints[0], Point2F(870, 500));
   EXPECT_EQ(eval("prep.nScriptBuildings;"), "1");
   EXPECT_EQ(eval("prep.scriptBuildingZone[0];"), "gen_building_0_0");
   EXPECT_EQ(eval("prep.nScriptBuildingRooms[0];"), "2");
   EXPECT_EQ(eval("prep.nScriptRooms;"), "2");
   EXPECT_EQ(eval("prep.scriptRoomZone[1];"), "room_1");
   EXPECT_EQ(eval("prep.scriptRoomBuildingId[1];"), "0");
   EXPECT_EQ(levelGenStateOf(*script).scriptRoomTriggers[1], encounter->findTrigger("room_1"));
   // A deleted room zone leaves the published list.
   eval("prep.removeTriggerByPrefix(room_1);");
   EXPECT_EQ(levelGenStateOf(*script).scriptRoomTriggers[1], nullptr);
}

// Only the 32 longest views become window looks; the rest still take their points, so a door beside
// one makes no door look.
TEST_F(MissionElements, WindowLookLimitKeepsTakenPoints)
{
   recurse->confluxNodeTrigger = box("missionArea", 0, 0, 3000, 1200);
   for (S32 i = 0; i < 40; i++)
      window(100 + F32(i) * 60, 600, 0, -1, 7);
   door(100 + 39 * 60 + 10, 620, 0, 1, 7);
   run();
   EXPECT_EQ(countPrefix("windowLook_7_"), 32);
   const std::map<std::string, Plan*> made = routes();
   EXPECT_EQ(made.count("windowLook_7_31"), 1u);
   EXPECT_EQ(made.count("windowLook_7_32"), 0u);
   // Equal views keep their list order.
   EXPECT_EQ(start(*made.at("windowLook_7_0")), Point2F(100, 600));
   EXPECT_EQ(made.count("doorLook_7_0"), 0u);
   EXPECT_EQ(made.count("minePoint_7_0"), 1u);
}

TEST_F(MissionElements, ScriptFieldsStopAtTheirLimits)
{
   recurse->confluxNodeTrigger = box("missionArea", 0, 0, 100, 100);
   for (S32 b = 0; b < 40; b++)
   {
      BuildingRecord building;
      building.index = b;
      building.discarded = true;
      levelGenStateOf(*script).accumulatedBuildings.push_back(building);
   }
   GameTrigger* roomZone = box("room_x", 10, 10, 20, 20);
   for (S32 r = 0; r < 140; r++)
   {
      ComplexRoomRecord record;
      record.zone = roomZone;
      record.index = r;
      record.isFoyer = r == 0; // foyers are not published
      recurse->accumulatedRoomRecords.push_back(record);
   }
   run();
   EXPECT_EQ(script->nScriptBuildings, 32);
   EXPECT_EQ(script->nScriptRooms, 128);
   EXPECT_EQ(eval("prep.scriptBuildingZone[31];"), "");
}

// A round building (every corner within 10 degrees of straight) gets no external elements; the
// internal patrol of a one-room building is a loop of one waypoint; an area whose corners turn
// through its inside has no edge facing the road, so no road zones and no road patrol.
TEST_F(MissionElements, RoundBuildingsOneRoomAndNoRoad)
{
   recurse->confluxNodeTrigger = zone("missionArea", 0, 0, 2000, 1200);
   Vector<Point2F> round;
   for (S32 i = 0; i < 40; i++)
   {
      const F32 a = 2.0f * 3.1415927f * F32(i) / 40.0f;
      round.push_back(Point2F(1000 + 200 * std::cos(a), 600 + 200 * std::sin(a)));
   }
   GameTrigger* roundZone = new GameTrigger("gen_building_round", round);
   encounter->pushTrigger(roundZone);
   GameTrigger* roomZone = box("room_only", 400, 400, 200, 200);
   ComplexRoomRecord record;
   record.zone = roomZone;
   recurse->accumulatedRoomRecords.push_back(record);
   recurse->accumulatedRoomZones.push_back(roomZone);
   BuildingRecord building;
   building.zone = roundZone;
   building.roomIds[building.roomCount++] = 0;
   levelGenStateOf(*script).accumulatedBuildings.push_back(building);
   run();
   const std::map<std::string, Plan*> made = routes();
   EXPECT_EQ(countPrefix("buildingExternal"), 0);
   ASSERT_EQ(made.count("buildingInternalPatrol_0_0"), 1u);
   const Plan& internal = *made.at("buildingInternalPatrol_0_0");
   EXPECT_EQ(internal.edges.size(), 1u);
   EXPECT_EQ(start(internal), Point2F(500, 500));
   EXPECT_TRUE(returnsToStart(internal));
   EXPECT_EQ(countPrefix("roadPatrol_"), 0);
   EXPECT_EQ(encounter->findTriggerWithPrefix("mml_roadEdge"), nullptr);
}

// Rooms flagged as foyers, cut-ins, quadrants, solid, closed or without elements are not published;
// a room without elements gets no patrol, stands or mini points; a discarded building gives nothing,
// not even for its rooms.
TEST_F(MissionElements, FlaggedRoomsAndDiscardedBuildingsAreLeftOut)
{
   recurse->confluxNodeTrigger = box("missionArea", 0, 0, 2000, 1200);
   bool ComplexRoomRecord::*const flags[] = {&ComplexRoomRecord::isFoyer,
                                             &ComplexRoomRecord::isCutIn,
                                             &ComplexRoomRecord::skipRoomElements,
                                             &ComplexRoomRecord::isQuadrant,
                                             &ComplexRoomRecord::solid,
                                             &ComplexRoomRecord::closed,
                                             nullptr};
   BuildingRecord kept;
   kept.index = 0;
   kept.zone = box("gen_building_0_0", 100, 100, 1400, 200);
   S32 index = 0;
   for (bool ComplexRoomRecord::*flag : flags)
   {
      ComplexRoomRecord record;
      record.zone = box(("room_" + std::to_string(index)).c_str(), 100 + F32(index) * 200, 100, 200, 200);
      record.index = index;
      if (flag)
         record.*flag = true;
      recurse->accumulatedRoomRecords.push_back(record);
      recurse->accumulatedRoomZones.push_back(record.zone);
      kept.roomIds[kept.roomCount++] = index++;
   }
   levelGenStateOf(*script).accumulatedBuildings.push_back(kept);
   // A discarded building of one room of its own.
   ComplexRoomRecord lone;
   lone.zone = box("room_lone", 400, 700, 200, 200);
   lone.index = index;
   recurse->accumulatedRoomRecords.push_back(lone);
   recurse->accumulatedRoomZones.push_back(lone.zone);
   BuildingRecord discarded;
   discarded.index = 1;
   discarded.discarded = true;
   discarded.zone = box("gen_building_1_0", 400, 700, 200, 200);
   discarded.roomIds[discarded.roomCount++] = index;
   levelGenStateOf(*script).accumulatedBuildings.push_back(discarded);
   run();

   // Published: the unflagged room of the kept building and the discarded building's room.
   EXPECT_EQ(script->nScriptRooms, 2);
   EXPECT_EQ(eval("prep.scriptRoomZone[0];"), "room_6");
   EXPECT_EQ(eval("prep.scriptRoomZone[1];"), "room_lone");
   const std::map<std::string, Plan*> made = routes();
   // The room without elements (index 2) is passed over; its neighbours are not.
   EXPECT_EQ(made.count("roomPatrol_2_0"), 0u);
   EXPECT_EQ(made.count("roomStand_2_0"), 0u);
   EXPECT_EQ(recurse->accumulatedRoomRecords[2].miniPointCount, 0);
   EXPECT_EQ(made.count("roomPatrol_1_0"), 1u);
   EXPECT_EQ(made.count("roomPatrol_3_0"), 1u);
   // Nothing of the discarded building.
   EXPECT_EQ(made.count("roomPatrol_7_0"), 0u);
   EXPECT_EQ(recurse->accumulatedRoomRecords[7].miniPointCount, 0);
   EXPECT_EQ(countPrefix("buildingExternalPatrol_1_"), 0);
   EXPECT_EQ(countPrefix("buildingInternalPatrol_1_"), 0);
   EXPECT_EQ(countPrefix("buildingInternalPatrol_0_"), 1);
}

// Low-wall cover is looked for only along edges of at least 30.
TEST_F(MissionElements, LowWallsWithOnlyShortEdgesGiveNoCover)
{
   const struct
   {
      F32 side;
      S32 elements;
   } rows[] = {{29.0f, 0}, {31.0f, 1}};
   for (const auto& row : rows)
   {
      freshMissionArea();
      wall(1000, 600, row.side, row.side, true);
      run();
      EXPECT_EQ(countPrefix("foyerBoxDeploy_") + countPrefix("coverLookingOut_"), row.elements) << row.side;
   }
}

// A back to a wall whose point behind the wall falls into a room needs an edge of at least 50; the
// wall's ends look at walls close by, so only its long side can give the element.
TEST_F(MissionElements, BacksToAWallIntoARoomNeedALongEdge)
{
   const struct
   {
      F32 length;
      bool element;
   } rows[] = {{40.0f, false}, {60.0f, true}};
   for (const auto& row : rows)
   {
      freshMissionArea();
      recurse->accumulatedRoomZones.push_back(box("room_a", 1000, 500, 200, 200));
      wall(1050, 460, row.length, 20);
      wall(900, 440, 20, 60);
      wall(1050 + row.length + 80, 440, 20, 60);
      run();
      const Point2F below(1050 + row.length / 2, 430);
      bool found = false;
      for (const StrongRefPtr<Plan>& plan : levelGenStateOf(*script).patrolRoutes)
         found |=
             std::string(plan->name).rfind("backToAWall_", 0) == 0 && (start(*plan) - below).len() < 0.01f;
      EXPECT_EQ(found, row.element) << row.length;
   }
}

TEST_F(MissionElements, NothingWithoutAMissionArea)
{
   window(100, 100, 0, -1, 0);
   run();
   EXPECT_EQ(script->nPatrolRoutes, 0);
   EXPECT_EQ(script->nScriptBuildings, 0);
}
} // namespace MissionElementsTest
