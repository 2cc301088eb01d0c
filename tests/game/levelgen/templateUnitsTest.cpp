// Reading and adjusting a generated level's unit entries by index: attribute texts and their edits,
// datablocks, teams, deployed flags, the main lot and valid spots, removal, and the index checks.

#include "game/encounter/levelPrepFixture.h"
#include "game/encounter/missionItem.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace TemplateUnitsTest
{
using LevelPrepTest::LevelFixture;

class TemplateUnits : public LevelFixture
{
protected:
   UnitEntry* add(const char* text, S32 team, F32 x, F32 y, GamePlayerData* data)
   {
      encounter->addUnit(Point2F(x, y), team, data, text, false);
      return encounter->unitEntries.last();
   }
   std::string text(U32 index) const { return encounter->unitEntries[index]->unit->nameString; }
};

// Every index method answers its empty result after "<method>: too high a number" for an index at
// the list's end and for a negative one, and changes nothing.
TEST_F(TemplateUnits, IndexesOutsideTheListAreRefused)
{
   GamePlayerData* rifle = datablock("rifleData");
   add("a*0", 1, 10, 10, rifle);
   const char* methods[][2] = {
       {"getTemplateUnitAttString(%i)", ""},     {"getUnitAttString(%i)", ""},
       {"getTemplateUnitDatablock(%i)", ""},     {"getTemplateUnitTeam(%i)", "-1"},
       {"getTemplateUnitDeployed(%i)", "0"},     {"getTemplateUnitHasValidPosition(%i)", "0"},
       {"getTemplateUnitIsInMainLot(%i)", "0"},  {"setAttStringForDeployLocation(%i, x)", ""},
       {"setUnitAttString(%i, x)", ""},          {"addAttStringArgForDeployLocation(%i, x)", ""},
       {"setSideUnitArgForDeployLocation(%i, x)", ""}, {"setTeamForDeployLocation(%i, 2)", ""},
       {"setDatablockForDeployLocation(%i, rifleData)", ""}, {"removeDeployLocation(%i)", ""},
   };
   for (const auto& method : methods)
      for (S32 index : {1, -1})
      {
         char call[128];
         std::snprintf(call, sizeof(call), method[0], index);
         const std::string name = std::string(method[0]).substr(0, std::string(method[0]).find('('));
         // setUnitAttString shares its message with setAttStringForDeployLocation.
         const std::string line =
             (name == "setUnitAttString" ? std::string("setAttStringForDeployLocation") : name) + ": too high a number";
         const std::string before = savedBytes();
         VL2Test::ConsoleCapture console;
         EXPECT_EQ(eval(std::string("prep.") + call + ";"), method[1]) << call;
         EXPECT_TRUE(console.contains(line)) << call;
         EXPECT_EQ(savedBytes(), before) << call;
      }
}

TEST_F(TemplateUnits, ReadsAndTextEdits)
{
   GamePlayerData* rifle = datablock("rifleData");
   GamePlayerData* twin = datablock("rifleTwin");
   add("scout*45*sideUnit*uncity*teamType=gang", 1, 10, 10, rifle);
   add("", 2, 500, 500, twin);
   add("guard*0", 2, 20, 20, rifle);
   EXPECT_EQ(eval("prep.getNTemplateUnits();"), "3");
   EXPECT_EQ(eval("prep.getTemplateUnitAttString(0);"), "scout*45*sideUnit*uncity*teamType=gang");
   EXPECT_EQ(eval("prep.getTemplateUnitDatablock(1);"), "rifleTwin");
   EXPECT_EQ(eval("prep.getTemplateUnitTeam(1);"), "2");
   // The datablock itself is compared, not its fields.
   EXPECT_EQ(eval("prep.getPlayerIdWhoHasDatablock(rifleTwin);"), std::to_string(encounter->unitEntries[1]->unit->id));
   EXPECT_EQ(eval("prep.getPlayerIdWhoHasDatablock(rifleData);"), std::to_string(encounter->unitEntries[0]->unit->id));

   // An argument added to an empty text lands in field 1.
   eval("prep.addAttStringArgForDeployLocation(1, militia);");
   EXPECT_EQ(text(1), "*militia");
   // A short text is padded before field 2 is replaced.
   eval("prep.setSideUnitArgForDeployLocation(2, sideUnitHidden);");
   EXPECT_EQ(text(2), "guard*0*sideUnitHidden");
   eval("prep.setAttStringForDeployLocation(1, \"bob*90\");");
   EXPECT_EQ(VL2Test::lowerCase(text(1)), "bob*90"); // interned: any letter case
   eval("prep.setUnitAttString(1, \"bob*80\");");
   EXPECT_EQ(VL2Test::lowerCase(text(1)), "bob*80"); // interned: any letter case
   eval("prep.setTeamForDeployLocation(1, 3);");
   EXPECT_EQ(encounter->unitEntries[1]->unit->team, 3);

   eval("prep.setDatablockForDeployLocation(1, rifleData);");
   EXPECT_EQ(encounter->unitEntries[1]->unit->dataBlock, rifle);
   EXPECT_EQ(eval("prep.getTemplateUnitDeployed(1);"), "1");

   zone("pen", 0, 0, 100, 100);
   eval("prep.setTeamTypeOfUnitsWithinTrigger(pen, police);");
   EXPECT_EQ(text(0), "scout*45*sideUnit*uncity*teamType=gang*teamType=police");
   EXPECT_EQ(VL2Test::lowerCase(text(1)), "bob*80"); // interned: any letter case
}

// Uncity units of the team type whose side field is empty, "sideUnit" or "sideUnitKeep" take the new
// side argument; others keep theirs.
TEST_F(TemplateUnits, UncitySideArguments)
{
   struct Row
   {
      const char* text;
      const char* after;
   } rows[] = {
       {"a*0*sideUnit*uncity*teamType=gang", "a*0*sideUnitTruce*uncity*teamType=gang"},
       {"b*0*sideUnitKeep*uncity*teamType=gang", "b*0*sideUnitTruce*uncity*teamType=gang"},
       {"c*0**uncity*teamType=gang", "c*0*sideUnitTruce*uncity*teamType=gang"},
       {"d*0*sideUnitHidden*uncity*teamType=gang", "d*0*sideUnitHidden*uncity*teamType=gang"},
       {"e*0*sideUnit*uncity*teamType=police", "e*0*sideUnit*uncity*teamType=police"},
       {"f*0*sideUnit*teamType=gang", "f*0*sideUnit*teamType=gang"},
   };
   for (const Row& row : rows)
      add(row.text, 2, 0, 0, nullptr);
   eval("prep.replaceUncityUnitsSideArg(gang, sideUnitTruce);");
   for (U32 i = 0; i < sizeof(rows) / sizeof(rows[0]); i++)
      EXPECT_EQ(text(i), rows[i].after) << rows[i].text;
}

TEST_F(TemplateUnits, MainLotValidSpotsAndRemoval)
{
   add("a*0", 1, 50, 50, nullptr);
   add("b*0", 1, 300, 300, nullptr);
   add("c*0", 1, 60, 60, nullptr);
   EXPECT_EQ(eval("prep.getTemplateUnitIsInMainLot(0);"), "0"); // no "missionLot": false, no message
   zone("missionLot", 0, 0, 100, 100);
   EXPECT_EQ(eval("prep.getTemplateUnitIsInMainLot(0);"), "1");
   EXPECT_EQ(eval("prep.getTemplateUnitIsInMainLot(1);"), "0");

   // The pather's state is made on first use: a spot inside a wall is not valid.
   zone("gameZone", 0, 0, 1000, 1000);
   wall(280, 280, 40, 40);
   EXPECT_EQ(eval("prep.getTemplateUnitHasValidPosition(0);"), "1");
   EXPECT_EQ(eval("prep.getTemplateUnitHasValidPosition(1);"), "0");

   eval("prep.removeCopiedUnits();");
   EXPECT_EQ(encounter->unitEntries.size(), 3u);
   encounter->unitEntries[0]->copied = 1;
   encounter->unitEntries[2]->copied = 1;
   eval("prep.removeCopiedUnits();");
   ASSERT_EQ(encounter->unitEntries.size(), 1u);
   EXPECT_EQ(text(0), "b*0");
   eval("prep.removeDeployLocation(0);");
   EXPECT_TRUE(encounter->unitEntries.empty());
}

TEST_F(TemplateUnits, DatablockRefusalsAndGlobalReads)
{
   add("a*0", 1, 50, 50, nullptr);
   struct Row
   {
      const char* call;
      const char* result;
      std::string line;
   } rows[] = {
       {"prep.getPlayerIdWhoHasDatablock(noSuchData);", "-1",
        "getPlayerIdWhoWasDatablock: couldn't find datablock: " + ConsoleTest::spelling("noSuchData")},
       {"prep.setDatablockForDeployLocation(5, noSuchData);", "",
        "setDatablockForTeamDeployLocation: couldn't find datablock: " + ConsoleTest::spelling("noSuchData")},
       {"prep.setTeamTypeOfUnitsWithinTrigger(nothing, gang);", "",
        "setTeamTypeOfUnitsWithinTrigger: couldn't find trigger: " + ConsoleTest::spelling("nothing")},
       {"countMissionItems();", "", " THERE ARE 0 MISSION ITEMS BROTHER"},
       {"getUnitAttString(12345);", "", ""},
   };
   for (const Row& row : rows)
   {
      const std::string before = savedBytes();
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(eval(row.call), row.result) << row.call;
      EXPECT_TRUE(row.line.empty() || console.contains(row.line)) << row.call;
      EXPECT_EQ(savedBytes(), before) << row.call;
   }
}

// The global reads go to the match's current turn: a unit's text by its id, and the mission items
// among the turn's objects.
TEST_F(TemplateUnits, GlobalReadsSeeTheCurrentTurn)
{
   TurnState* previous = manager->getTurnState();
   TurnState* state = new TurnState();
   manager->setTurnState(state);
   GamePlayer* unit = new GamePlayer();
   unit->id = 77;
   unit->applyNameString("runner*90*sideUnit");
   state->addUnit(unit);
   for (S32 id : {301, 302})
   {
      MissionItem* item = new MissionItem();
      item->id = id;
      state->objects.push_back(item);
   }
   EXPECT_EQ(VL2Test::lowerCase(eval("getUnitAttString(77);")), "runner*90*sideunit"); // interned
   EXPECT_EQ(eval("getUnitAttString(78);"), "");
   VL2Test::ConsoleCapture console;
   eval("countMissionItems();");
   EXPECT_TRUE(console.contains(" THERE ARE 2 MISSION ITEMS BROTHER"));
   manager->setTurnState(previous);
}
} // namespace TemplateUnitsTest
