// Taking the placed units of a template encounter file into the level, and growing a rectangle
// around a generated building.

#include "core/gameVolume.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/plans/order.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
using LevelPrepTest::LevelFixture;

class DeploymentImport : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      rifle = datablock("rifle");
      sniper = datablock("sniper");
      zone("node", 1000, 1200, 50, 50);
      Con::evaluateScript("$importLayers = \"\";"
                          "function levelGenGotPresetupDeployFor(%layer)"
                          "{ $importLayers = $importLayers @ %layer @ \" \"; }");
   }
   void TearDown() override
   {
      for (const char* name : {"tmpl", "far", "cut", "bare"})
         if (ScriptEncounter* object = Sim::lookupObjectOf<ScriptEncounter>(name))
            object->deleteObject();
      LevelFixture::TearDown();
   }

   /// A template written by the engine and read back through a script encounter of the name: its
   /// node zone of 40 by 40 at the corner, a zone "templateOnly", a rifle of team 1 walking from
   /// (110, 210) to (150, 210) and carrying items 7 and 9, and a sniper of team 1 standing at
   /// (120, 230), and when asked a third unit far out at (3e38, 210).
   void writeTemplate(const char* object = "tmpl", const char* nodeName = "node", bool farUnit = false)
   {
      const Point2F corner(100, 200);
      StrongRefPtr<Encounter> source(new Encounter());
      source->pushTrigger(new GameTrigger(nodeName, RectF(corner.x, corner.y, 40, 40)));
      source->pushTrigger(new GameTrigger("templateOnly", RectF(0, 0, 10, 10)));
      source->addGamePlayer(Point2F(110, 210), "", 1, rifle, "walker", true);
      UnitEntry* walker = source->unitEntries.last();
      walker->plans[0]->addWaypoint(Point2F(150, 210), 500.0f);
      walker->unit->carriedItemIds.push_back(7);
      walker->unit->carriedItemIds.push_back(9);
      source->addGamePlayer(Point2F(120, 230), "", 1, sniper, "stander", true);
      if (farUnit)
         source->addGamePlayer(Point2F(3.0e38f, 210), "", 1, sniper, "far", true);
      const std::string path = std::string("game:/") + object + ".enc";
      ASSERT_TRUE(source->saveTo(path.c_str()));
      Con::evaluateScript(
          ("new ScriptEncounter(" + std::string(object) + ")." + "loadEncounter(\"" + path + "\");").c_str());
   }

   /// Whether the plan's last stack ends in an order of the type.
   static bool endsWithOrder(const Plan& plan, S32 type)
   {
      const PlanEdge* last = plan.edges.last();
      return !last->stacks.empty() && !last->stacks.last()->orders.empty() &&
             last->stacks.last()->orders.last()->type == type;
   }

   GamePlayerData* rifle = nullptr;
   GamePlayerData* sniper = nullptr;
   GameVolume volume{false};
};

TEST_F(DeploymentImport, UnitsComeOverWithPlansItemsAndTheirAttributes)
{
   writeTemplate();
   eval("prep.importDeploymentsFromOtherEnc(tmpl, 2, \"node\", 1, \"police\");");
   ASSERT_EQ(encounter->unitEntries.size(), 2u);
   EXPECT_EQ(eval("$importLayers;"), "rifle sniper ");

   // The node zones' corners are 900 and 1000 apart.
   const UnitEntry* walker = encounter->unitEntries[0];
   EXPECT_EQ(walker->unit->dataBlock, rifle);
   EXPECT_EQ(walker->unit->team, 2);
   EXPECT_EQ(std::string(walker->unit->nameString), "unitName*0*x*layer=rifle*teamType=police");
   EXPECT_EQ(std::string(walker->unit->teamType), "police");
   EXPECT_EQ(walker->unit->getPosition(), Point2F(1010, 1210));
   ASSERT_EQ(walker->plans.size(), 1u);
   const Plan& walk = *walker->plans[0];
   ASSERT_EQ(walk.edges.size(), 3u);
   EXPECT_EQ(walk.edges[0]->getStartWaypoint().position, Point2F(1010, 1210));
   EXPECT_EQ(walk.edges[2]->getEndWaypoint().position, Point2F(1050, 1210));
   EXPECT_EQ(walk.unitId, walker->unit->id);
   // Kept plans are copied as they are.
   EXPECT_FALSE(endsWithOrder(walk, OT_ReturnToStartOrder));
   EXPECT_EQ(walker->unit->carriedItemIds.size(), 2u);

   const UnitEntry* stander = encounter->unitEntries[1];
   EXPECT_EQ(stander->unit->dataBlock, sniper);
   EXPECT_EQ(stander->unit->getPosition(), Point2F(1020, 1230));
   EXPECT_EQ(std::string(stander->unit->nameString), "unitName*0*x*layer=sniper*teamType=police");

   // The level with its imported units is saved and read back whole.
   ASSERT_TRUE(encounter->saveTo("game:/level.enc"));
   StrongRefPtr<Encounter> reread(new Encounter());
   ASSERT_TRUE(reread->loadFrom("game:/level.enc", false, false));
   ASSERT_EQ(reread->unitEntries.size(), 2u);
   const UnitEntry* back = reread->unitEntries[0];
   EXPECT_EQ(std::string(back->unit->nameString), "unitName*0*x*layer=rifle*teamType=police");
   EXPECT_EQ(back->unit->carriedItemIds.size(), 2u);
   ASSERT_EQ(back->plans.size(), 1u);
   EXPECT_EQ(back->plans[0]->edges.size(), 3u);
   EXPECT_EQ(back->startPosition(), Point2F(1010, 1210));
}

TEST_F(DeploymentImport, PlansNotKeptWalkBackToTheirStart)
{
   writeTemplate();
   eval("prep.importDeploymentsFromOtherEnc(tmpl, 1, \"node\", 0, \"gang\");");
   ASSERT_EQ(encounter->unitEntries.size(), 2u);
   // A walk gets the return order after its last order; a plan of one edge goes nowhere and gets none.
   EXPECT_TRUE(endsWithOrder(*encounter->unitEntries[0]->plans[0], OT_ReturnToStartOrder));
   EXPECT_EQ(encounter->unitEntries[1]->plans[0]->edges.size(), 1u);
   EXPECT_FALSE(endsWithOrder(*encounter->unitEntries[1]->plans[0], OT_ReturnToStartOrder));
   // The template is left as it was.
   Encounter* source = Sim::lookupObjectOf<ScriptEncounter>("tmpl")->getEncounter();
   EXPECT_FALSE(endsWithOrder(*source->unitEntries[0]->plans[0], OT_ReturnToStartOrder));
}

TEST_F(DeploymentImport, ImportFromItselfCopiesEachUnitOnce)
{
   unit(1, 1010, 1210, rifle);
   eval("prep.importDeploymentsFromOtherEnc(prep, 2, \"node\", 1, \"\");");
   ASSERT_EQ(encounter->unitEntries.size(), 2u);
   EXPECT_EQ(encounter->unitEntries[1]->unit->getPosition(), Point2F(1010, 1210));
   EXPECT_EQ(encounter->unitEntries[1]->unit->team, 2);
}

TEST_F(DeploymentImport, ACallbackThatDeletesTheTemplateEndsNothingEarly)
{
   writeTemplate();
   Con::evaluateScript(
       "function levelGenGotPresetupDeployFor(%layer) { if (isObject(tmpl)) tmpl.delete(); }");
   eval("prep.importDeploymentsFromOtherEnc(tmpl, 2, \"node\", 0, \"police\");");
   ASSERT_EQ(encounter->unitEntries.size(), 2u);
   EXPECT_EQ(encounter->unitEntries[1]->unit->getPosition(), Point2F(1020, 1230));
   EXPECT_TRUE(endsWithOrder(*encounter->unitEntries[0]->plans[0], OT_ReturnToStartOrder));
}

TEST_F(DeploymentImport, FailuresPrintTheirLineAndLeaveTheLevelAsItWas)
{
   unit(1, 1010, 1210, rifle);
   // A node so far out that a unit moved with it would leave the float range.
   zone("farNode", 3.0e38f, 200, 10, 10);
   writeTemplate("far", "farNode", true);
   // A template file cut short: the reader refuses it and its script encounter stays empty.
   writeTemplate("cut");
   {
      std::ifstream whole(volume.native("cut.enc"), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
      std::ofstream(volume.native("cut.enc"), std::ios::binary | std::ios::trunc)
          .write(bytes.data(), std::streamsize(bytes.size() / 2));
   }
   Con::evaluateScript("cut.dignify(); cut.loadEncounter(\"game:/cut.enc\"); new ScriptEncounter(bare);");
   ASSERT_FALSE(Sim::lookupObjectOf<ScriptEncounter>("cut")->getEncounter());

   struct Row
   {
      const char* call;
      const char* line;
   } rows[] = {
       {"bare.importDeploymentsFromOtherEnc(far, 1, \"farNode\", 1, \"\");", "No encounter loaded"},
       {"prep.importDeploymentsFromOtherEnc(nobody, 1, \"node\", 1, \"\");",
        "importDeploymentsFromOtherEnc: didn't find the enc: nobody"},
       {"prep.importDeploymentsFromOtherEnc(rifle, 1, \"node\", 1, \"\");",
        "importDeploymentsFromOtherEnc: didn't find the enc: rifle"},
       {"prep.importDeploymentsFromOtherEnc(cut, 1, \"node\", 1, \"\");",
        "importDeploymentsFromOtherEnc: didn't find the enc: cut"},
       {"prep.importDeploymentsFromOtherEnc(bare, 1, \"node\", 1, \"\");",
        "importDeploymentsFromOtherEnc: didn't find the enc: bare"},
       {"prep.importDeploymentsFromOtherEnc(far, 1, \"node\", 1, \"\");",
        "importDeploymentsFromOtherEnc: didn't find the node zones!"},
       {"prep.importDeploymentsFromOtherEnc(far, 1, \"templateOnly\", 1, \"\");",
        "importDeploymentsFromOtherEnc: didn't find the node zones!"},
       {"prep.importDeploymentsFromOtherEnc(far, 1, \"farNode\", 1, \"\");",
        "importDeploymentsFromOtherEnc: the moved units would leave the level's range"},
   };
   const std::string before = savedBytes();
   for (const Row& row : rows)
   {
      VL2Test::ConsoleCapture capture;
      eval(row.call);
      EXPECT_TRUE(capture.contains(row.line)) << row.call;
      EXPECT_EQ(savedBytes(), before) << row.call;
   }
   EXPECT_EQ(eval("$importLayers;"), "");
}

class BuildingZones : public LevelFixture
{
};

TEST_F(BuildingZones, ExpandedZonesReadTheBuildingList)
{
   const std::string before = savedBytes();
   {
      VL2Test::ConsoleCapture capture;
      eval("prep.createExpandedTriggerOfBuilding(0, 10, \"around\");");
      EXPECT_TRUE(capture.contains("createExpandedTriggerOfBuilding: invalid building id: 0"));
   }
   // A building whose zone is gone from the level (never made, or deleted since) makes nothing.
   BuildingRecord building;
   levelGenStateOf(*script).accumulatedBuildings.push_back(building);
   {
      VL2Test::ConsoleCapture capture;
      eval("prep.createExpandedTriggerOfBuilding(0, 10, \"around\");");
      EXPECT_TRUE(capture.contains("createExpandedTriggerOfBuilding: building 0 has no zone"));
      eval("prep.createExpandedTriggerOfBuilding(-1, 10, \"around\");");
      EXPECT_TRUE(capture.contains("createExpandedTriggerOfBuilding: invalid building id: -1"));
   }
   EXPECT_EQ(savedBytes(), before);
}
} // namespace
