/*
 * Checks how units are spread over a team's deploy zones and which positions pass as deployments.
 * The tests add zones as triggers to the fixture's encounter and units to the running turn, then
 * go through a script function or call the manager, and read back positions, answers or console
 * text. The warning tests define a script function that stores the last message in $deployMessage,
 * so state left by one check is visible to the next. Rules held in globals have to be reset,
 * because they outlive a test.
 */
#include "game/match/matchDeployment.h"
#include "game/gameVariables.h"
#include "game/match/matchFixture.h"
#include "game/match/turnState.h"
#include "game/world/angleGeometry.h"
#include "support/testSupport.h"

#include <vector>

using GameTest::MatchLevelFixture;

namespace
{
class Deployment : public MatchLevelFixture
{
protected:
   void TearDown() override
   {
      // Two tests turn this global on. Clearing it here, not at the end of those tests, also
      // covers a run that a failed assertion cuts short.
      gcmCantDeployLOSToEnemy = false;
      MatchLevelFixture::TearDown();
   }

   std::vector<Point2F> positionsOf(const std::vector<GamePlayer*>& units)
   {
      std::vector<Point2F> out;
      for (GamePlayer* unit : units)
         out.push_back(unit->getPosition());
      return out;
   }
};

TEST_F(Deployment, UnitsTakeTheCornerSpotsThenTheMiddleUntilTheyRunOut)
{
   struct Case
   {
      S32 units;
      std::vector<Point2F> expected;
      bool tooFew;
   };
   // Both the start of the units and the sign of being left out: a unit that gets no spot is still
   // here afterwards.
   const Point2F far(900, 900);
   // In a 100 x 100 zone a small unit finds five spots: the corners, 20 in from both edges, and
   // then (40, 40). With two units the first two corners are enough; with six the last unit stays
   // at far and the console must say so.
   const Case cases[] = {
       {2, {Point2F(20, 20), Point2F(80, 80)}, false},
       {6, {Point2F(20, 20), Point2F(80, 80), Point2F(80, 20), Point2F(20, 80), Point2F(40, 40), far}, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.units);
      // A new turn for each case keeps the units of the previous case from being placed along with
      // the new ones.
      state = new TurnState();
      manager->setTurnState(state);
      std::vector<GamePlayer*> units;
      // The ids do not overlap between cases: two units get 30 and 31, six units get 70 to 75.
      for (S32 i = 0; i < c.units; i++)
         units.push_back(addSmallUnit(10 * (c.units + 1) + i, 1, far));
      for (GameTrigger* trigger : encounter->triggers)
         delete trigger;
      // Drops the pointers to the zones just deleted. Without the delete and the clear, the second
      // case would hold move1 and move2 twice.
      encounter->triggers.clear();
      addTrigger("move1", RectF(0, 0, 100, 100));
      // Zone of the other team. It has free room, yet the sixth unit of team 1 must not be sent
      // there.
      addTrigger("move2", RectF(500, 0, 100, 100));
      VL2Test::ConsoleCapture capture;
      run("putUnitsInDeployZones(1);");
      EXPECT_EQ(positionsOf(units), c.expected);
      EXPECT_EQ(capture.contains("putUnitsInDeployZones: NOT ENOUGH POSITIONS"), c.tooFew);
   }
}

TEST_F(Deployment, ARouteStartMovesWithTheUnitAndBlockedOrTooSmallZonesGiveNoSpots)
{
   GamePlayer* unit = addSmallUnit(1, 2, Point2F(900, 900));
   Plan* plan = new Plan();
   plan->addWaypoint(Point2F(900, 900), 0.0f);
   plan->addWaypoint(Point2F(950, 900), 0.0f);
   unit->addPlan(plan);
   unit->setCurrentPlan(0);
   addTrigger("move2tiny", RectF(0, 0, 8, 8));
   addTrigger("move2", RectF(200, 0, 100, 100));
   // The wall covers x 205 to 235 and y 5 to 35, so the first corner spot, (220, 20), lies inside
   // it. Next in the corner order is (280, 80).
   state->terrain->walls.push_back(GameTest::makeBoxWall(205, 5, 30, 30));
   run("putUnitsInDeployZones(2);");
   // The tiny zone cannot hold the box, the first corner of the other is walled: its second corner.
   EXPECT_EQ(unit->getPosition(), Point2F(280, 80));
   // The plan was made with its start at (900, 900). If that waypoint stayed behind when the unit
   // was placed, the route would begin somewhere the unit is not.
   ASSERT_FALSE(plan->edges.empty());
   EXPECT_EQ(plan->edges[0]->getStartWaypoint().position, Point2F(280, 80));

   VL2Test::ConsoleCapture capture;
   run("putUnitsInDeployZones(3);");
   EXPECT_TRUE(capture.contains("putUnitsInDeployZones: error no move zones"));
}

TEST_F(Deployment, ActivatedBidZonesCountOnlyInTheTestRun)
{
   GamePlayer* unit = addSmallUnit(1, 1, Point2F(900, 900));
   GameTrigger* bid = addTrigger("BidZone", RectF(300, 300, 100, 100));
   bid->isBidActivated = true;
   {
      VL2Test::ConsoleCapture capture;
      // BidZone is the one zone of the level. When it does not count, the unit has no zone at all,
      // which gives the error and leaves it where it was.
      run("putUnitsInDeployZones(1);");
      EXPECT_TRUE(capture.contains("putUnitsInDeployZones: error no move zones"));
      EXPECT_EQ(unit->getPosition(), Point2F(900, 900));
   }
   run("testPutUnitsInDeployZones(1);");
   EXPECT_EQ(unit->getPosition(), Point2F(320, 320));
   // The bid winner may use the bid zones in either run.
   unit->setPosition(Point2F(900, 900));
   manager->bidWinner = 1;
   run("putUnitsInDeployZones(1);");
   EXPECT_EQ(unit->getPosition(), Point2F(320, 320));
}

// A team's zone that is also an activated bid zone is listed twice in the test run: each of its
// spots is handed out twice over.
TEST_F(Deployment, AZoneThatQualifiesTwiceGivesEachSpotTwice)
{
   GamePlayer* first = addSmallUnit(41, 1, Point2F(900, 900));
   GamePlayer* second = addSmallUnit(42, 1, Point2F(900, 900));
   GamePlayer* third = addSmallUnit(43, 1, Point2F(900, 900));
   GameTrigger* zone = addTrigger("move1", RectF(0, 0, 100, 100));
   zone->isBidActivated = true;
   // With the zone listed twice, the first two units share the corner (20, 20) and the third gets
   // (80, 80). The plain run after it lists the zone once and places the same units anew, one to a
   // corner.
   run("testPutUnitsInDeployZones(1);");
   EXPECT_EQ(positionsOf({first, second, third}),
             std::vector<Point2F>({Point2F(20, 20), Point2F(20, 20), Point2F(80, 80)}));
   run("putUnitsInDeployZones(1);");
   EXPECT_EQ(positionsOf({first, second, third}),
             std::vector<Point2F>({Point2F(20, 20), Point2F(80, 80), Point2F(80, 20)}));
}

TEST_F(Deployment, PointsInLevelMadeDeployZones)
{
   addTrigger("deploy1a", RectF(0, 0, 100, 100));
   addTrigger("deploy1b", RectF(200, 0, 100, 100), 0.0f);
   addTrigger("Deploy2a", RectF(400, 0, 100, 100));
   addTrigger("deploy2b", RectF(600, 0, 100, 100), -12.0f);
   struct Case
   {
      const char* call;
      const char* answer;
   };
   // The points are the middles of four zones that do not touch, so each answer hangs on a single
   // zone: x 450 lies in Deploy2a and nowhere else.
   const Case cases[] = {
       {"pointInDeployZoneFor(1, 50, 50);", "1"},  {"pointInDeployZoneFor(2, 50, 50);", "0"},
       {"pointInDeployZoneFor(1, 250, 50);", "0"}, // level value 0: made during play
       {"pointInDeployZoneFor(2, 450, 50);", "0"}, // the prefix is case-sensitive
       {"pointInDeployZoneFor(2, 650, 50);", "1"}, // -12 still truncates to the level's value
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval(c.call), c.answer) << c.call;

   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(eval("pointInDeployZoneFor(3, 50, 50);"), "0");
   EXPECT_TRUE(capture.contains("why are you trying to get a deploy point for a team not 1 or 2??"));
   // The fixture holds its own strong reference, so the encounter outlives being detached from the
   // manager. It need not be attached again, since TearDown detaches it anyway.
   manager->setEncounter(nullptr);
   EXPECT_FALSE(manager->pointInDeployZoneFor(1, Point2F(50, 50)));
   EXPECT_TRUE(capture.contains("DedavudeZozoroz::pointInDeployZoneFor called when no mEncounter"));
}

TEST_F(Deployment, TeamsWithDeployZones)
{
   addTrigger("move1", RectF(0, 0, 100, 100));
   addTrigger("BidZone", RectF(200, 0, 100, 100));
   EXPECT_TRUE(manager->teamHasDeployZone(1));
   EXPECT_FALSE(manager->teamHasDeployZone(2));
   // BidZone is the one candidate for team 2. Winning the bid does not yet make it count here;
   // canDeployInBid has to be set as well.
   manager->bidWinner = 2;
   EXPECT_FALSE(manager->teamHasDeployZone(2));
   manager->canDeployInBid = true;
   EXPECT_TRUE(manager->teamHasDeployZone(2));
}

/// Records what the scripts were told through "updateDeployMessage".
class DeployWarnings : public Deployment
{
protected:
   void SetUp() override
   {
      Deployment::SetUp();
      // The text stays until the next call, so a test that expects silence after an earlier
      // warning must empty $deployMessage first.
      run("$deployMessage = \"\"; function updateDeployMessage(%text) { $deployMessage = %text; }");
      manager->mInEditor = true; // at or past the turn start: warnings are shown
      addTrigger("move1", RectF(0, 0, 200, 200));
      // Lies over a corner of move1: (20, 20) is in both zones and is refused, while (100, 100) is
      // in move1 alone and is accepted.
      addTrigger("noDeploy", RectF(0, 0, 50, 50));
      addTrigger("hostage", RectF(500, 500, 100, 100));
   }
   std::string message() { return Con::evaluateScript("return $deployMessage;"); }
};

TEST_F(DeployWarnings, PositionsAreCheckedInOrder)
{
   // The hostage flag sits on the datablock, which the fixture's units share. This unit gets one
   // of its own, as setting the flag on the shared one would make the others hostages too.
   GamePlayerData* hostageData = new GamePlayerData();
   ASSERT_TRUE(hostageData->registerWithSimNamed("MatchLevelHostage"));
   Sim::rootGroup()->addObject(hostageData);
   hostageData->isHostage = true;
   GamePlayer* hostage = addSmallUnit(2, 1, Point2F(100, 100));
   hostage->dataBlock = hostageData;
   GamePlayer* unit = addSmallUnit(1, 1, Point2F(100, 100));

   // A hostage outside every hostage zone is refused quietly, even inside its team's zone.
   EXPECT_FALSE(manager->checkDeployPosition(hostage));
   EXPECT_EQ(message(), "");
   hostage->setPosition(Point2F(550, 550));
   EXPECT_TRUE(manager->checkDeployPosition(hostage));

   EXPECT_TRUE(manager->checkDeployPosition(unit));
   unit->setPosition(Point2F(20, 20));
   EXPECT_FALSE(manager->checkDeployPosition(unit));
   EXPECT_EQ(message(), "WARNING: Invalid deployment location.");

   // An enemy who sees the spot refuses it only when the rule is on.
   run("$deployMessage = \"\";");
   unit->setPosition(Point2F(100, 100));
   GamePlayer* enemy = addSmallUnit(3, 2, Point2F(150, 100));
   gcmCantDeployLOSToEnemy = true;
   // The enemy's facing is not set here, so the expected answer is taken from canSee itself. The
   // next test turns the enemy towards the unit to make sight certain.
   const bool seen = enemy->canSee(unit->getPosition(), unit, false, false, false);
   EXPECT_EQ(manager->checkDeployPosition(unit), !seen);
   EXPECT_EQ(message(), seen ? "WARNING: This area is in an enemy's line-of-sight." : "");
   enemy->civilianSideUnit = true;
   EXPECT_TRUE(manager->checkDeployPosition(unit));
}

TEST_F(DeployWarnings, AnEnemyInSightRefusesTheSpotUnlessItIsAHiddenSideUnit)
{
   GamePlayer* unit = addSmallUnit(1, 1, Point2F(100, 100));
   GamePlayer* enemy = addSmallUnit(3, 2, Point2F(150, 100));
   // Faces the enemy along (-50, 0), straight at the unit. The assertion on canSee below then
   // makes sure that the refusal is tested with real sight.
   enemy->rotation = GameMath::headingOf(unit->getPosition() - enemy->getPosition());
   gcmCantDeployLOSToEnemy = true;
   ASSERT_TRUE(enemy->canSee(unit->getPosition(), unit, false, false, false));
   EXPECT_FALSE(manager->checkDeployPosition(unit));
   EXPECT_EQ(message(), "WARNING: This area is in an enemy's line-of-sight.");
   run("$deployMessage = \"\";");
   enemy->hiddenToEmerge = true;
   EXPECT_TRUE(manager->checkDeployPosition(unit));
   EXPECT_EQ(message(), "");
}

TEST_F(DeployWarnings, ALockedFogZoneRefusesTheSpotWithFogOfWarOnly)
{
   GamePlayer* unit = addSmallUnit(1, 1, Point2F(100, 100));
   GameTrigger* fog = addTrigger("fogZone", RectF(80, 80, 60, 60));
   fog->fogName = gInternTable->intern("northRooms");
   TurnState* turn = manager->getTurnState();
   turn->fogZones.push_back(fog);
   struct Case
   {
      bool fogOfWar;
      bool unlocked;
      bool allowed;
      const char* told;
   };
   // Just one combination refuses the spot: fog of war on and the zone's name missing from the
   // unlocked list. With fog of war off, a locked zone does not matter.
   const Case cases[] = {{true, false, false, "WARNING: This area is locked."},
                         {true, true, true, ""},
                         {false, false, true, ""}};
   for (const Case& c : cases)
   {
      run("$deployMessage = \"\";");
      gcmFogOfWarEnabled = c.fogOfWar;
      turn->unlockedFogZones.clear();
      if (c.unlocked)
         turn->unlockedFogZones.push_back(fog->fogName);
      EXPECT_EQ(manager->checkDeployPosition(unit), c.allowed) << c.fogOfWar << c.unlocked;
      EXPECT_EQ(message(), c.told);
   }
   // The flag is global and would carry over into later tests. The turn's list is emptied so that
   // it does not keep a pointer to a zone that belongs to the encounter.
   gcmFogOfWarEnabled = false;
   turn->unlockedFogZones.clear();
   turn->fogZones.clear();
}

TEST_F(DeployWarnings, NoWarningBeforeTheTurnStart)
{
   // SetUp switched the editor flag on to get warnings. With it off and loading unfinished, (20,
   // 20) in noDeploy is still refused, but without a message.
   manager->mInEditor = false;
   manager->loadingPhaseFinished = false;
   GamePlayer* unit = addSmallUnit(1, 1, Point2F(20, 20));
   EXPECT_FALSE(manager->checkDeployPosition(unit));
   EXPECT_EQ(message(), "");
}
} // namespace
