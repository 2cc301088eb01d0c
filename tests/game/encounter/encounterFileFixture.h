/*
 * Builds an encounter in memory, turns it into bytes and reads bytes back into a new one, so that
 * tests can compare the two or feed in damaged data. The builder fills the encounter with the help
 * of addUnit, saved writes its body, mutate can damage the bytes, and load reads them and leaves
 * the details of the read in result. The rifle datablock is registered in SetUp, before a test
 * builds or loads anything.
 */
#pragma once

// The encounter file tests' fixture: the manager with a unit datablock "fixtureRifle", loading from
// bytes, and a built encounter that holds every kind of record the file has.

#include "console/simSet.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/missionItem.h"
#include "game/gameTestSupport.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/orders/flowOrders.h"
#include "game/world/encounterLight.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "game/world/sceneryObject.h"
#include "support/testPaths.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

namespace EncounterFileTest
{
using GameTest::bytesOf;

inline std::string fixture(const char* name)
{
   // Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string and
   // no error.
   std::ifstream file(VL2Test::fixturePath("/game/") + name, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline std::string saved(const Encounter& encounter)
{
   return bytesOf([&](Stream& stream) { encounter.writeBody(stream); });
}

/// A damaged copy made from the generator: one to three byte flips, cuts, or counts of -1 and
/// 2^31 - 1 or NaN written over the bytes.
inline std::string mutate(const std::string& source, std::mt19937& random)
{
   std::string bytes = source;
   // Picks an offset at which width bytes still fit: 10 bytes and a width of 4 give 0 to 6. The
   // string must hold at least width bytes, or the divisor becomes 0 or wraps round; put checks
   // for 4 and the loop for 1.
   auto at = [&](size_t width) { return size_t(random() % (bytes.size() - width + 1)); };
   auto put = [&](U32 value)
   {
      // The offset need not be aligned, so the value is copied as bytes; with fewer than 4 bytes
      // left the change is skipped.
      if (bytes.size() >= 4)
         std::memcpy(&bytes[at(4)], &value, 4);
   };
   const U32 kNaN = 0x7FC00000u;
   U32 changes = 1 + random() % 3;
   // A cut can leave no bytes at all, and the remaining changes are then dropped.
   for (U32 i = 0; i < changes && !bytes.empty(); i++)
   {
      switch (random() % 6)
      {
      case 0:
      case 1:
         bytes[at(1)] ^= char(1u << (random() % 8));
         break;
      case 2:
         // The new length is 0 to size - 1, so a cut removes at least one byte.
         bytes.resize(at(1));
         break;
      case 3:
         put(0xFFFFFFFFu);
         break;
      case 4:
         put(0x7FFFFFFFu);
         break;
      default:
         put(kNaN);
         break;
      }
   }
   return bytes;
}

class EncounterFileTests : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      rifle = new GamePlayerData();
      ASSERT_TRUE(rifle->registerWithSimNamed("fixtureRifle"));
      Sim::rootGroup()->addObject(rifle);
   }

   /// Reads the bytes into a new encounter.
   StrongRefPtr<Encounter> load(std::string bytes, bool skipZoneRefresh = false, bool* ok = nullptr)
   {
      StrongRefPtr<Encounter> encounter(new Encounter());
      std::unique_ptr<MemStream> stream(GameTest::readerOf(bytes));
      bool read = encounter->readBody(*stream, skipZoneRefresh, result);
      // Without ok, a failed read fails the test and prints the record, index and reason; with ok,
      // the caller judges the outcome. The encounter is returned either way, so after a failure it
      // may hold only part of the data.
      if (ok)
         *ok = read;
      else
         EXPECT_TRUE(read) << (result.record ? result.record : "") << " " << result.index << ": "
                           << (result.reason ? result.reason : "");
      return encounter;
   }

   // Adds a unit with two plans and derives values from the id, which tells the units apart: id 3
   // carries item 103 and has its plans based at (30, 20), id 7 carries 107 and has them at (70,
   // 20).
   GamePlayer* addUnit(Encounter& encounter, GamePlayerData* datablock, const char* name, S32 id, S32 team)
   {
      UnitEntry* entry = new UnitEntry();
      entry->unit = new GamePlayer(datablock, name);
      entry->unit->id = id;
      entry->unit->team = team;
      entry->unit->carriedItemIds = {id + 100};
      encounter.unitEntries.push_back(entry);
      for (S32 i = 0; i < 2; i++)
      {
         StrongRefPtr<Plan> plan(DedavudeZozoroz::makeBasePlan(Point2F(F32(10 * id), 20.0f)));
         // Relies on makeBasePlan giving at least one edge, the first of them a time edge.
         PlanTimeEdge* edge = plan->edges[0]->asPlanTimeEdge();
         edge->duration = 900.0f;
         OrderStack* stack = new OrderStack();
         stack->percent = -1.0f;
         stack->time = 100.0f;
         // The three orders differ in how they are made: from a single number, from a list of
         // areas, and from the type alone.
         stack->orders.push_back(new WaitOrder(300.0f));
         GambitAreaList areas;
         for (S32 a = 0; a < 3; a++)
         {
            GambitArea area;
            // The count has to match the points filled in. Area 1 is the triangle (1, 0), (6, 0),
            // (1, 5).
            area.pointCount = 3;
            area.points[0] = Point2F(F32(a), 0.0f);
            area.points[1] = Point2F(F32(a) + 5.0f, 0.0f);
            area.points[2] = Point2F(F32(a), 5.0f);
            areas.areas.push_back(area);
         }
         stack->orders.push_back(new GambitOrder(areas));
         stack->orders.push_back(createOrderOfType(OT_UnitAIOrder));
         edge->stacks.push_back(stack);
         entry->plans.push_back(plan);
      }
      return entry->unit;
   }

   /// The encounter of the round trip: two units (one of an inline datablock), placed objects,
   /// zones of every record form, walls, lights, turn starts and commands.
   StrongRefPtr<Encounter> build()
   {
      StrongRefPtr<Encounter> encounter(new Encounter());
      encounter->header = gInternTable->intern("round trip");
      GamePlayerData* inlineData = new GamePlayerData();
      // The cleared flag sets this inline datablock apart from rifle, and the range of 777 gives a
      // test a value to look for after loading.
      inlineData->isGlobalDB = false;
      inlineData->maxRange = 777.0f;
      EXPECT_TRUE(inlineData->registerWithSimNamed("fixtureInlineRifle"));
      Sim::rootGroup()->addObject(inlineData);
      // The text before the first star is the unit's name; one string has two parts and the other
      // three.
      addUnit(*encounter, rifle, "Bob*90", 3, 1);
      addUnit(*encounter, inlineData, "Ann*180*sideUnit", 7, 2);

      DoorObject* door = new DoorObject();
      door->id = 9;
      door->setPosition(Point2F(50.0f, 60.0f));
      encounter->objects.push_back(door);
      MissionItem* item = new MissionItem();
      item->id = 10;
      item->itemName = gInternTable->intern("box");
      item->showInFog = true;
      encounter->objects.push_back(item);
      SmokeGrenade* smoke = new SmokeGrenade();
      smoke->id = 11;
      encounter->objects.push_back(smoke);
      SceneryObject* crate = new SceneryObject();
      crate->id = 12;
      crate->sceneryIndex = 2;
      crate->rotation = 30.0f;
      crate->setPosition(Point2F(200.0f, 120.0f));
      encounter->objects.push_back(crate);

      encounter->pushTrigger(new GameTrigger("gameZone", RectF(0.0f, 0.0f, 800.0f, 600.0f)));
      encounter->pushTrigger(new GameTrigger(
          "room1", Vector<Point2F>{Point2F(10, 10), Point2F(90, 10), Point2F(90, 70), Point2F(10, 70)}));
      // These three corners are not those of their bounding rectangle, as room1's four are, so the
      // shape comes back only if the points themselves survive the file.
      GameTrigger* building = new GameTrigger(
          "building1", Vector<Point2F>{Point2F(100, 100), Point2F(150, 100), Point2F(150, 160)});
      building->buildingIds = {4, 5};
      encounter->pushTrigger(building);
      GameTrigger* deploy = new GameTrigger("deploy1", RectF(20.0f, 20.0f, 60.0f, 60.0f));
      deploy->creationTag = -11.1f;
      encounter->pushTrigger(deploy);
      encounter->pushTrigger(new GameTrigger("fog1", RectF(300.0f, 300.0f, 100.0f, 100.0f)));

      // Walls are 40 wide and start 100 apart, which leaves gaps of 60; only the third is low.
      for (S32 i = 0; i < 6; i++)
         encounter->terrain->walls.push_back(
             GameTest::makeBoxWall(F32(100 * i), 400.0f, 40.0f, 10.0f, i == 2));
      // The settings follow different patterns over the three lights, so swapped fields would
      // show: shadows off, on, on; hard edge off, off, on; brightness 0, 0.5, 1.
      for (S32 i = 0; i < 3; i++)
      {
         EncounterLight* light = new EncounterLight();
         light->position = Point2F(F32(i * 50), 30.0f);
         light->colour = ColorF(1.0f, 0.5f, 0.25f, 1.0f);
         light->radius = 200.0f + F32(i);
         light->material = gInternTable->intern(i == 1 ? "blueLight" : "warmLight");
         light->castsShadows = i != 0;
         light->brightness = 0.5f * F32(i);
         light->hardEdge = i == 2;
         encounter->terrain->lights.push_back(light);
      }
      encounter->turnStart = 5000.0f;
      encounter->turnLength = 0.0f;
      encounter->randomSeed = 1234.0f;
      encounter->turnStarts = {0, 5000};
      for (const char* command : {"a", "b", "c"})
         encounter->pushMPCommand(command);
      return encounter;
   }

   GamePlayerData* rifle = nullptr;
   // Handed to the read in each load, so a test looks at it before loading again; record and
   // reason may be null.
   EncounterReadResult result;
};

} // namespace EncounterFileTest
