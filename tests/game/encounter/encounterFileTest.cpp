#include "console/consoleTestSupport.h"
#include "console/simSet.h"
#include "core/gameVolume.h"
#include "game/encounter/encounterFileFixture.h"
#include "support/testSupport.h"

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <functional>

namespace
{
using namespace EncounterFileTest;
using GameTest::bytesOf;

TEST_F(EncounterFileTests, RoundTripKeepsEverythingAndReachesAFixedPoint)
{
   StrongRefPtr<Encounter> source = build();
   const std::string first = saved(*source);
   StrongRefPtr<Encounter> once = load(first);
   EXPECT_TRUE(result.finalStopRead);
   EXPECT_EQ(result.finalStop, 1);

   EXPECT_STREQ(once->header, "round trip");
   ASSERT_EQ(once->unitEntries.size(), 2u);
   const GamePlayer* bob = once->unitEntries[0]->unit;
   const GamePlayer* ann = once->unitEntries[1]->unit;
   EXPECT_EQ(bob->dataBlock, rifle);
   EXPECT_STREQ(bob->nameString, "Bob*90");
   EXPECT_EQ(bob->id, 3);
   EXPECT_EQ(bob->team, 1);
   EXPECT_EQ(bob->carriedItemIds, Vector<S32>({103}));
   ASSERT_NE(ann->dataBlock, nullptr);
   EXPECT_EQ(ann->dataBlock->maxRange, 777.0f);
   EXPECT_STREQ(ann->dataBlock->getName(), "fixtureInlineRifle");
   ASSERT_EQ(once->unitEntries[1]->plans.size(), 2u);
   const OrderStack* stack = once->unitEntries[1]->plans[1]->edges[0]->stacks[0];
   ASSERT_EQ(stack->orders.size(), 3u);
   const GambitOrder* gambit = orderAs<GambitOrder>(stack->orders[1]);
   ASSERT_NE(gambit, nullptr);
   EXPECT_EQ(gambit->zones.areas.size(), 3u);
   EXPECT_EQ(once->unitEntries[0]->startPosition(), Point2F(30.0f, 20.0f));

   ASSERT_EQ(once->objects.size(), 4u);
   EXPECT_EQ(once->objects[0]->objectType, OT_DoorObject);
   EXPECT_EQ(once->objects[1]->id, 10);
   EXPECT_TRUE(static_cast<MissionItem*>(once->objects[1])->showInFog);
   EXPECT_EQ(once->objects[2]->objectType, OT_SmokeGrenade);
   ASSERT_EQ(once->objects[3]->objectType, OT_SceneryObject);
   EXPECT_EQ(static_cast<SceneryObject*>(once->objects[3])->sceneryIndex, 2);
   EXPECT_EQ(once->objects[3]->rotation, 30.0f);
   ASSERT_EQ(once->triggers.size(), 5u);
   EXPECT_EQ(once->triggers[2]->buildingIds, Vector<S32>({4, 5}));
   EXPECT_EQ(once->findTrigger("deploy1")->creationTag, -11.1f);
   EXPECT_EQ(once->terrain->walls.size(), 6u);
   EXPECT_TRUE(once->terrain->walls[2]->lowWall);
   ASSERT_EQ(once->terrain->lights.size(), 3u);
   EXPECT_STREQ(once->terrain->lights[1]->material, "blueLight");
   EXPECT_TRUE(once->terrain->lights[2]->hardEdge);
   EXPECT_EQ(once->terrain->lights[2]->brightness, 1.0f);
   EXPECT_EQ(once->turnStart, 5000.0f);
   EXPECT_EQ(once->turnLength, 5000.0f);
   EXPECT_EQ(once->randomSeed, 1234.0f);
   EXPECT_EQ(once->turnStarts, Vector<S32>({0, 5000}));
   ASSERT_EQ(once->mpCommandCount, 3);
   EXPECT_STREQ(once->mpCommands[2], "c");

   // After one load the saved form is a fixed point.
   const std::string second = saved(*once);
   StrongRefPtr<Encounter> twice = load(second);
   EXPECT_EQ(saved(*twice), second);
}

TEST_F(EncounterFileTests, OlderVersionsReadAsStored)
{
   struct Case
   {
      const char* file;
      S32 version;
      const char* header;
      U32 splitPlans;
      U32 items;
      U32 objects;
   };
   const Case cases[] = {
       {"encounterV4.enc", 4, "", 1, 0, 1},
       {"encounterV9.enc", 9, "fixture v9", 1, 0, 1},
       {"encounterV10.enc", 10, "fixture v10", 0, 0, 1},
       {"encounterV13.enc", 13, "fixture v13", 0, 1, 2},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.file);
      const std::string bytes = fixture(c.file);
      ASSERT_FALSE(bytes.empty());
      StrongRefPtr<Encounter> encounter = load(bytes);
      EXPECT_EQ(encounter->version, c.version);
      EXPECT_STREQ(encounter->header, c.header);
      ASSERT_EQ(encounter->splitPlans.size(), c.splitPlans);
      if (c.splitPlans)
      {
         EXPECT_EQ(encounter->splitPlans[0]->split, 1);
         EXPECT_STREQ(encounter->splitPlans[0]->name, "oldSplit");
      }
      ASSERT_EQ(encounter->unitEntries.size(), 1u);
      const UnitEntry* entry = encounter->unitEntries[0];
      EXPECT_EQ(entry->unit->dataBlock, rifle);
      EXPECT_EQ(std::string(entry->unit->unitName), ConsoleTest::spelling("Bob"));
      EXPECT_EQ(entry->unit->id, 3);
      EXPECT_EQ(entry->unit->carriedItemIds.size(), c.items);
      ASSERT_EQ(entry->plans.size(), 1u);
      EXPECT_EQ(entry->plans[0]->edges.size(), 3u);
      EXPECT_EQ(entry->startPosition(), Point2F(100.0f, 200.0f));
      ASSERT_EQ(encounter->objects.size(), c.objects);
      // Before version 11 the object keeps the id it was made with.
      EXPECT_EQ(encounter->objects[0]->id == 9, c.version >= 11);
      if (c.objects > 1)
      {
         EXPECT_FALSE(static_cast<MissionItem*>(encounter->objects[1])->showInFog);
      }
      EXPECT_NE(encounter->findTrigger("gameZone"), nullptr);
      EXPECT_EQ(encounter->turnLength, 5000.0f);
      EXPECT_EQ(encounter->randomSeed, 7.0f);
      EXPECT_STREQ(encounter->mpCommands[0], "say hi");
      if (c.version == 4)
      {
         // The legacy wall, then a stop flag ends the file before the terrain record.
         ASSERT_EQ(encounter->terrain->walls.size(), 1u);
         EXPECT_TRUE(encounter->terrain->walls[0]->lowWall);
         EXPECT_EQ(encounter->terrain->walls[0]->worldRect, RectF(10.0f, 20.0f, 30.0f, 40.0f));
         EXPECT_FALSE(result.finalStopRead);
      }
      else
      {
         ASSERT_EQ(encounter->terrain->lights.size(), 1u);
         EXPECT_STREQ(encounter->terrain->lights[0]->material, "fixtureLightMaterial");
         EXPECT_EQ(encounter->turnStarts, Vector<S32>({0, 5000}));
         EXPECT_TRUE(result.finalStopRead);
      }
      // Saved now, the encounter is a current file; after one more load its saved form is a fixed
      // point (the first load turns every zone outline the way the reader keeps them).
      StrongRefPtr<Encounter> again = load(saved(*encounter));
      EXPECT_EQ(again->version, Encounter::kFileVersion);
      const std::string current = saved(*again);
      EXPECT_EQ(saved(*load(current)), current);
   }
}

// An old file that runs out where the terrain record would follow its legacy walls: reading on
// would meet the terrain record, whose read deletes every wall first.
TEST_F(EncounterFileTests, AnOldFileEndingAfterItsLegacyWallsKeepsThem)
{
   std::string bytes = fixture("encounterV4.enc");
   ASSERT_EQ(bytes.back(), '\1') << "the stop flag behind the legacy walls";
   bytes.pop_back();
   StrongRefPtr<Encounter> encounter = load(bytes);
   ASSERT_EQ(encounter->terrain->walls.size(), 1u);
   EXPECT_EQ(encounter->terrain->walls[0]->worldRect, RectF(10.0f, 20.0f, 30.0f, 40.0f));
   EXPECT_FALSE(result.finalStopRead);
}

// Where an old file may simply stop.
TEST_F(EncounterFileTests, FileEndingAfterTheTriggers)
{
   StrongRefPtr<Encounter> source = build();
   source->turnStarts.clear();
   std::string bytes = saved(*source);
   // Everything after the triggers is what an encounter with no header, units, objects or triggers
   // writes after its first 17 bytes (version, empty header, three counts).
   Encounter rest;
   rest.terrain = source->terrain;
   rest.turnStart = source->turnStart;
   rest.randomSeed = source->randomSeed;
   for (S32 i = 0; i < source->mpCommandCount; i++)
      rest.pushMPCommand(source->mpCommands[i]);
   bytes.resize(bytes.size() - (saved(rest).size() - 17));

   for (bool skip : {true, false})
   {
      bool ok = false;
      StrongRefPtr<Encounter> encounter = load(bytes, skip, &ok);
      EXPECT_TRUE(ok);
      EXPECT_EQ(encounter->triggers.size(), 5u);
      EXPECT_EQ(encounter->turnStart, 0.0f);
      // Only a read that goes on past the missing stop flag meets the turn length.
      EXPECT_EQ(encounter->turnLength, skip ? 0.0f : 5000.0f);
      EXPECT_EQ(encounter->mpCommandCount, 0);
      EXPECT_FALSE(result.finalStopRead);
   }
}

TEST_F(EncounterFileTests, CommandsBeyondTheTableAreDropped)
{
   StrongRefPtr<Encounter> source(new Encounter());
   std::string bytes = saved(*source);
   // Replace the empty command list by 600 commands.
   std::string commands = bytesOf(
       [](Stream& stream)
       {
          stream.writeU32(S32(600));
          char name[16];
          for (S32 i = 0; i < 600; i++)
          {
             std::snprintf(name, sizeof(name), "c%d", i);
             stream.writeShortString(name);
          }
       });
   // version, header, three counts, stop, three floats, stop: the command count follows.
   const size_t at = 4 + 1 + 12 + 1 + 12 + 1;
   bytes = bytes.substr(0, at) + commands + bytes.substr(at + 4);
   VL2Test::ConsoleCapture console;
   StrongRefPtr<Encounter> encounter = load(bytes);
   EXPECT_EQ(encounter->mpCommandCount, Encounter::kMaxMPCommands);
   EXPECT_STREQ(encounter->mpCommands[511], "c511");
   EXPECT_TRUE(console.contains("only the first 512 are kept"));
   EXPECT_TRUE(result.finalStopRead);
}

// Damaged and hostile files: each is refused with the record named, and what was read before the
// damage stays.
TEST_F(EncounterFileTests, DamagedFilesAreRefused)
{
   StrongRefPtr<Encounter> source = build();
   const std::string good = saved(*source);
   auto patchS32 = [](std::string bytes, size_t at, S32 value)
   {
      std::memcpy(&bytes[at], &value, 4);
      return bytes;
   };
   // Offsets in the saved file: version, header, unit count.
   const size_t unitCountAt = 4 + 1 + std::strlen("round trip");
   const size_t firstUnitAt = unitCountAt + 4;
   // The door's block (type 15, id 9, type 15) is the first object block.
   const size_t objectCountAt = good.find(bytesOf(
                                    [](Stream& stream)
                                    {
                                       stream.writeU32(S32(OT_DoorObject));
                                       stream.writeU32(S32(9));
                                       stream.writeU32(S32(OT_DoorObject));
                                    })) -
                                4;

   struct Case
   {
      const char* name;
      std::function<std::string()> make;
      const char* record;
      const char* line;
      U32 unitsKept;
   };
   const Case cases[] = {
       {"unit count -1", [&] { return patchS32(good, unitCountAt, -1); }, "unit list", "bad count", 0},
       {"unit count 2^31-1", [&] { return patchS32(good, unitCountAt, 0x7FFFFFFF); }, "unit list",
        "bad count", 0},
       {"unit kind 7", [&] { return patchS32(good, firstUnitAt, 7); }, "unit", "what the hell?", 0},
       {"missing datablock",
        [&]
        {
           std::string bytes = good;
           size_t at = bytes.find("fixtureRifle");
           bytes[at] = 'X';
           return bytes;
        },
        "unit", "Couldn't find datablock: XixtureRifle", 0},
       {"unknown object type 12", [&] { return patchS32(good, objectCountAt + 4, 12); }, "object",
        "unknown object type", 2},
       {"inner object type differs", [&] { return patchS32(good, objectCountAt + 12, 16); }, "object",
        "read into an object of type", 2},
       {"trigger vertex count 10^9",
        [&]
        {
           std::string bytes = good;
           size_t at = bytes.find("room1") + 5 + 20;
           return patchS32(bytes, at, 1000000000);
        },
        "trigger", "damaged trigger record", 2},
       {"gambit area of 9 points",
        [&]
        {
           // The first gambit area's point count (3) follows the area count (3) of the first gambit.
           std::string bytes = good;
           std::string marker = bytesOf(
               [](Stream& s)
               {
                  s.writeU32(S32(3));
                  s.writeU32(S32(3));
                  s.writeF32(0.0f);
               });
           size_t at = bytes.find(marker);
           return patchS32(bytes, at + 4, 9);
        },
        "unit plan", "damaged plan record", 0},
       {"truncated inside a unit", [&] { return good.substr(0, firstUnitAt + 40); }, "unit",
        "damaged unit record", 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      VL2Test::ConsoleCapture console;
      bool ok = true;
      StrongRefPtr<Encounter> encounter = load(c.make(), false, &ok);
      EXPECT_FALSE(ok);
      EXPECT_TRUE(result.damaged);
      EXPECT_STREQ(result.record, c.record);
      EXPECT_TRUE(console.contains(c.line) || std::string(result.reason ? result.reason : "") == c.line)
          << c.line;
      EXPECT_LE(encounter->unitEntries.size(), 2u);
      EXPECT_GE(encounter->unitEntries.size(), c.unitsKept);
   }

   // A plan that reads but breaks the plan rules is refused the same way.
   StrongRefPtr<Encounter> broken = build();
   broken->unitEntries[0]->plans[0]->edges[0]->stacks[0]->time = -5.0f;
   bool ok = true;
   load(saved(*broken), false, &ok);
   EXPECT_FALSE(ok);
   EXPECT_STREQ(result.reason, "an order stack outside its edge");
}

// In development mode every save and load names its file. A save makes the folders of its path, as
// every file opened for writing does; one whose folder cannot be made reports it and writes nothing.
TEST_F(EncounterFileTests, SavesAndLoadsAreNamedAndAFolderThatCannotBeMadeIsReported)
{
   GameVolume volume(false);
   ConsoleTest::SavedVariables saved({"$Platform::isDevMode"});
   StrongRefPtr<Encounter> source = build();
   ConsoleTest::LevelCapture console;
   Con::writeVariable("Platform::isDevMode", "1");
   ASSERT_TRUE(source->saveTo("game:/dev.enc"));
   StrongRefPtr<Encounter> loaded(new Encounter());
   EXPECT_TRUE(loaded->loadFrom("game:/dev.enc", false, false));
   EXPECT_EQ(loaded->unitEntries.size(), source->unitEntries.size());
   EXPECT_TRUE(console.has(ConsoleLogLevelWarning, "[DEV]Encounter being saved to game:/dev.enc!"));
   EXPECT_TRUE(console.has(ConsoleLogLevelNormal, "[DEV]Encounter::loadFrom(game:/dev.enc)"));

   Con::writeVariable("Platform::isDevMode", "0");
   console.clear();
   EXPECT_TRUE(source->saveTo("game:/newFolder/made.enc"));
   EXPECT_TRUE(std::ifstream(volume.native("newFolder/made.enc")).good());
   EXPECT_FALSE(
       console.has(ConsoleLogLevelWarning, "[DEV]Encounter being saved to game:/newFolder/made.enc!"));

   volume.folder().write("plain.txt", "a file, not a folder");
   EXPECT_FALSE(source->saveTo("game:/plain.txt/lost.enc"));
   EXPECT_TRUE(console.has(ConsoleLogLevelError,
                           "Encounter::saveTo: could not open save file, presume directory not existing"));
}

// A new header is written into an old file as a whole current file; a header of no file is empty.
TEST_F(EncounterFileTests, AHeaderWrittenIntoAnOldFileMakesItACurrentOne)
{
   GameVolume volume(false);
   volume.folder().write("old.enc", fixture("encounterV9.enc"));
   VL2Test::ConsoleCapture console;
   Con::evaluateScript("writeEncHeader(\"game:/old.enc\", \"new header\");");
   EXPECT_EQ(std::string(Con::evaluateScript("return readEncHeader(\"game:/old.enc\");")), "new header");
   StrongRefPtr<Encounter> loaded(new Encounter());
   ASSERT_TRUE(loaded->loadFrom("game:/old.enc", false, false));
   EXPECT_EQ(loaded->version, Encounter::kFileVersion);
   EXPECT_STREQ(loaded->header, "new header");
   EXPECT_EQ(loaded->unitEntries.size(), 1u);

   EXPECT_EQ(std::string(Con::evaluateScript("return readEncHeader(\"game:/none.enc\");")), "");
   EXPECT_TRUE(console.contains("readEncHeader: could not open game:/none.enc"));
}

// What the reader refuses is never written: the old file stays and loads.
TEST_F(EncounterFileTests, APlanTheReaderRefusesIsNotWritten)
{
   GameVolume volume(false);
   StrongRefPtr<Encounter> source = build();
   ASSERT_TRUE(source->saveTo("game:/kept.enc"));
   const std::string kept = saved(*source);
   // The plan ends on a movement edge.
   Plan& plan = *source->unitEntries[1]->plans[0];
   PlanPosEdge* move = new PlanPosEdge();
   move->setStartPosition(plan.edges.last()->getEndWaypoint().position);
   move->setEndPosition(Point2F(300.0f, 300.0f));
   plan.edges.push_back(move);
   VL2Test::ConsoleCapture console;
   EXPECT_FALSE(source->saveTo("game:/kept.enc"));
   EXPECT_TRUE(console.contains("Encounter::saveTo - game:/kept.enc not written: plan 0 of unit " +
                                std::to_string(source->unitEntries[1]->unit->id) +
                                ": not a time edge at both ends"));
   std::ifstream file(volume.native("kept.enc"), std::ios::binary);
   EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), kept);
}

// An inline datablock takes a free name or that of another unit datablock, never another object's.
TEST_F(EncounterFileTests, InlineDatablocksDoNotTakeOtherObjectsNames)
{
   StrongRefPtr<Encounter> source = build();
   std::string bytes = saved(*source);
   SimObject* other = new SimObject();
   ASSERT_TRUE(other->registerWithSimNamed("DefaultUnitAI"));
   Sim::rootGroup()->addObject(other);
   // Rename the inline record to the other object's name.
   size_t at = bytes.find("fixtureInlineRifle");
   ASSERT_NE(at, std::string::npos);
   bytes.replace(at - 1, 1 + std::strlen("fixtureInlineRifle"), std::string(1, char(13)) + "DefaultUnitAI");
   VL2Test::ConsoleCapture console;
   bool ok = true;
   StrongRefPtr<Encounter> encounter = load(bytes, false, &ok);
   EXPECT_FALSE(ok);
   EXPECT_STREQ(result.reason, "inline datablock names another object");
   EXPECT_EQ(Sim::lookupObject("DefaultUnitAI"), other);
   EXPECT_EQ(encounter->unitEntries.size(), 1u);
}
} // namespace
