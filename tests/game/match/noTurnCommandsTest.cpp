#include "console/scriptEval.h"
#include "game/encounter/encounter.h"
#include "game/gameTestSupport.h"
#include "game/match/dedavudeZozoroz.h"
#include "support/testSupport.h"

#include <string>

// The commands scripts may call before a match runs: with no encounter and no turn each one says
// so on one line and gives its neutral result instead of reaching for the missing state. The fog
// commands and hotswapToEncounter are checked beside the fog's tests.

namespace
{
class NoTurnCommands : public GameTest::ManagerFixture
{
protected:
   static std::string eval(const std::string& text)
   {
      return Con::evaluateScript(("return " + text).c_str());
   }
};

struct NoTurnCase
{
   const char* call;
   const char* command;
   const char* result;
};

const NoTurnCase kNoTurnCases[] = {
    {"printAllScenery();", "printAllScenery", ""},
    {"printAllZones();", "printAllZones", ""},
    {"doChargeBiddingProcessing(1);", "doChargeBiddingProcessing", ""},
    {"doSecureBiddingProcessing(1);", "doSecureBiddingProcessing", ""},
    {"flipBidActivation(10, 10);", "flipBidActivation", ""},
    {"getDidBidAreaForTeam(1);", "getDidBidAreaForTeam", nullptr},
    {"processEndOfBiddingAreas();", "processEndOfBiddingAreas", ""},
    {"putUnitsInZones(\"a\", \"b\");", "putUnitsInZones", ""},
    {"c_spawnExplosionAtPosition(10, 10, 50, false);", "c_spawnExplosionAtPosition", ""},
    {"addTestMine(\"10 10\");", "addTestMine", ""},
};

TEST_F(NoTurnCommands, EachSaysSoWithoutAMatch)
{
   manager->setEncounter(nullptr);
   for (const NoTurnCase& c : kNoTurnCases)
   {
      VL2Test::ConsoleCapture console;
      const std::string result = eval(c.call);
      EXPECT_TRUE(console.contains(std::string(c.command) + ": no current turn")) << c.call;
      if (c.result)
      {
         EXPECT_EQ(result, c.result) << c.call;
      }
   }
}

TEST_F(NoTurnCommands, ADoorNeedsATurnAsWellAsAnEncounter)
{
   manager->setEncounter(nullptr);
   EXPECT_EQ(eval("addDoorObject(0, 10, 10, 0, \"0 0 10 40\");"), "-1");
   StrongRefPtr<Encounter> encounter(new Encounter());
   manager->setEncounter(encounter);
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(eval("addDoorObject(0, 10, 10, 0, \"0 0 10 40\");"), "-1");
   EXPECT_TRUE(console.contains("addDoorObject: no current turn"));
   manager->setEncounter(nullptr);
}
} // namespace
