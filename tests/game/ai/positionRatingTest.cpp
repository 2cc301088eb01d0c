#include "game/ai/positionRating.h"

#include "aiTestModel.h"
#include "game/ai/backupPlanRun.h"
#include "game/ai/charon.h"
#include "game/ai/grid.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/objectiveInfo.h"
#include "game/encounter/unitAIType.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "support/testSupport.h"

#include <memory>

namespace
{
/// The duel, with a flame-thrower datablock and a window around the rated unit.
class PositionRatingFixture : public AITest::DuelFixture
{
protected:
   PositionRatingFixture() : AITest::DuelFixture("ratingPistol") {}

   void SetUp() override
   {
      AITest::DuelFixture::SetUp();
      flamer = new GamePlayerData();
      ASSERT_TRUE(flamer->registerWithSimNamed("ratingFlamer"));
      Sim::rootGroup()->addObject(flamer);
      flamer->weaponTypeValue = GPWT_FlameThrower;
      flamer->standRunSpeed = 3.0f;
      window.reset(new RatingWindow(*grid, 40, 40));
   }
   void TearDown() override
   {
      window.reset();
      AITest::DuelFixture::TearDown();
   }

   /// Rates one window cell from the unit's start cell.
   GridCell& rate(S32 column, S32 row, const ObjectiveInfo& objective, bool lastStep = false,
                  bool ducked = false)
   {
      GridCell& cell = window->cell(column, row);
      cell.ducked = ducked;
      PositionRating::ratePosition(nullptr, planner.get(), cell, grid->cell(column, row), *state, *unit, 0.0f,
                                   objective, lastStep, unit->getPosition(), window->cell(40, 40));
      return cell;
   }

   GamePlayerData* flamer = nullptr;
   std::unique_ptr<RatingWindow> window;
};

TEST_F(PositionRatingFixture, ExchangesOfFire)
{
   const struct
   {
      const char* name;
      bool enemyFlamer;
      bool enemySees;
      F32 unitOnEnemy, enemyOnUnit, delay;
      F32 rating, engageTime;
      bool exchange;
   } cases[] = {
       // The unit kills first by more than 400 ms: 1.8 + 0.2.
       {"clear win", false, true, 500, 3000, 0, 2.0f, 500, true},
       // 200 ms ahead: 1.8 + 0.2 x 0.5.
       {"close win", false, true, 500, 700, 0, 1.9f, 500, true},
       // The enemy's stance delay is added to its time; the unit's own delays to its time.
       {"delays", false, true, 500, 700, 100, 1.9f, 600, true},
       {"loss", false, true, 3000, 500, 0, -1.0f, 500, true},
       // Neither can finish within 5 s: nothing.
       {"too slow", false, true, 6000, 7000, 0, 0.0f, 10000, true},
       // A pistol against a flame-thrower that cannot see it: the entry is skipped.
       {"unseen flamer", true, false, 500, 3000, 0, 0.0f, 10000, false},
   };
   ObjectiveInfo objective;
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      enemy->dataBlock = c.enemyFlamer ? flamer : datablock;
      model->sees = [&](const GamePlayer&, const GamePlayer&) { return c.enemySees; };
      model->delay = c.delay;
      setKillTimes(c.unitOnEnemy, c.enemyOnUnit);
      // A fresh grid cell each time: the sight memo would keep the last answer.
      grid = new Grid();
      grid->init(nullptr, nullptr);
      planner->grid = grid;
      const GridCell& cell = rate(41, 40, objective);
      EXPECT_NEAR(cell.rating, c.rating, 1e-5f);
      EXPECT_FLOAT_EQ(cell.engageTime, c.engageTime);
      EXPECT_EQ(cell.exchangeFound, c.exchange);
      if (c.rating != 0.0f)
      {
         EXPECT_EQ(cell.focusPoint, enemy->getPosition());
      }
      EXPECT_EQ(cell.ratingPositive, c.rating > 0.0f);
      EXPECT_EQ(cell.ratingNegative, c.rating < 0.0f);
   }
   // Units are back where they stood.
   EXPECT_EQ(unit->getPosition(), Point2F(810, 810));
   EXPECT_EQ(enemy->getPosition(), Point2F(1210, 810));
}

TEST_F(PositionRatingFixture, TargetUnitsAndRangedGreens)
{
   setKillTimes(500, 3000);
   UnitAIType* hunter = makeType(AIC_AttackUnit);
   ObjectiveInfo objective;
   objective.aiType = hunter;
   objective.targetUnitIds.push_back(enemy->id);
   GridCell& cell = rate(41, 40, objective);
   EXPECT_NEAR(cell.rating, 7.0f, 1e-5f);
   EXPECT_TRUE(cell.targetUnitCredit);

   // A far target (a friendly unit, so no exchange credits it) that the cell brings no nearer:
   // the won exchange's 2.0 is set to 0, and the class term's 2.0 - 0.1 does not exceed the 2.0
   // it started from, so the 0 stands.
   GamePlayer* far = addUnit(3, 2, Point2F(810, 2500));
   objective.targetUnitIds.clear();
   objective.targetUnitIds.push_back(far->id);
   GridCell& stalled = rate(41, 40, objective);
   EXPECT_FALSE(stalled.targetUnitCredit);
   EXPECT_FLOAT_EQ(stalled.rating, 0.0f);
   EXPECT_FALSE(stalled.objectiveCredit);

   UnitAIType* ranged = makeType(AIC_Attack);
   ranged->preferRangedGreens = true;
   objective = ObjectiveInfo();
   objective.aiType = ranged;
   // The cell (41, 40) is 380 units from the enemy: rampFraction(380, 200, 1500) + 1.8.
   GridCell& other = rate(41, 40, objective);
   EXPECT_NEAR(other.rating, 180.0f / 1300.0f + 1.8f, 1e-5f);
}

TEST_F(PositionRatingFixture, ObjectiveTermsAndForbiddenCells)
{
   // The enemy never threatens: it has a flame-thrower and sees nothing.
   enemy->dataBlock = flamer;
   model->sees = [](const GamePlayer&, const GamePlayer&) { return false; };
   std::unique_ptr<GameTrigger> lot(new GameTrigger("missionLot", RectF(0, 0, 700, 2000)));
   std::unique_ptr<GameTrigger> zone(new GameTrigger("zone", RectF(1000, 700, 300, 300)));
   std::unique_ptr<GameTrigger> stayOut(new GameTrigger("stayOut", RectF(1040, 800, 40, 40)));
   planner->missionLot = lot.get();

   UnitAIType* breach = makeType(AIC_PrepareToBreach);
   UnitAIType* keepAway = makeType(AIC_Attack);
   keepAway->iDontWantToGetCloserThan = 300.0f;
   UnitAIType* penetrate = makeType(AIC_PenetrateZone);

   const struct
   {
      const char* name;
      UnitAIType* type;
      Point2I cell;
      bool useStayOut;
      F32 rating;
   } cases[] = {
       // Cell (30, 40) lies in the mission area.
       {"breach inside the lot", breach, Point2I(30, 40), false, -0.1f},
       // Breach point (1000, 810): cell (42, 40) is 150 away, the unit 190: 2 + 0.25 x 0.1.
       {"breach near the point", breach, Point2I(42, 40), false, 2.025f},
       // The enemy 240 units from the cell (48, 40) at x = 970: closer than 300.
       {"too close", keepAway, Point2I(48, 40), false, -0.1f},
       {"far enough", keepAway, Point2I(42, 40), false, 0.0f},
       // Inside the zone: 1 - |Q - X| / 4000 + 6.
       {"in the zone", penetrate, Point2I(52, 40), false, 1.0f - 240.0f / 4000.0f + 6.0f},
       // A stay-out zone over the same cell makes it -1.
       {"stay out", penetrate, Point2I(52, 40), true, -1.0f},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      ObjectiveInfo objective;
      objective.aiType = c.type;
      objective.breachPoint = Point2F(1000, 810);
      objective.zones.push_back(zone.get());
      if (c.useStayOut)
         objective.stayOutZones.push_back(stayOut.get());
      EXPECT_NEAR(rate(c.cell.x, c.cell.y, objective).rating, c.rating, 1e-5f);
   }

   // Without a mission area the breach term cannot be worked out.
   planner->missionLot = nullptr;
   VL2Test::ConsoleCapture capture;
   ObjectiveInfo objective;
   objective.aiType = breach;
   EXPECT_FLOAT_EQ(rate(42, 40, objective).rating, 0.0f);
   EXPECT_TRUE(capture.contains("no mission lot zone for AI_PrepareToBreach calcs"));
}

// The objective terms over an exchange that rates 0 (the enemy, a flame-thrower, sees nothing).
// No flood has reached the window, so walking distances are 1.5 times the straight ones. The zone's
// centre C is (1150, 850); the unit X stands at (810, 810); cell (45, 40) lies at (910, 810), nearer
// C, cell (39, 40) at (790, 810), farther, and cell (50, 40) at (1010, 810), inside the zone.
TEST_F(PositionRatingFixture, ObjectiveTermsByClass)
{
   enemy->dataBlock = flamer;
   model->sees = [](const GamePlayer&, const GamePlayer&) { return false; };
   std::unique_ptr<GameTrigger> zone(new GameTrigger("zone", RectF(1000, 700, 300, 300)));
   const Point2F centre(1150, 850);
   const F32 unitToCentre = (Point2F(810, 810) - centre).len();
   const F32 nearToCentre = (Point2F(910, 810) - centre).len();
   const F32 speedTimes5000 = 3.0f / 32.0f * 5000.0f;
   const F32 progress = 0.9f;

   const struct
   {
      const char* name;
      S32 aiClass;
      S32 column;
      F32 rating;
      bool credit;
      Point2F defendeeEnd;
   } cases[] = {
       // Nearer the zone by more than the wanted progress: the walking distance gained, per 5 s.
       {"penetrate nearer", AIC_PenetrateZone, 45,
        1.5f * (unitToCentre - nearToCentre) * 10.0f / speedTimes5000, true},
       {"penetrate farther", AIC_PenetrateZone, 39, -0.9f, false},
       {"defend zone nearer", AIC_DefendZone, 45, 1.5f * (unitToCentre - nearToCentre) / speedTimes5000,
        true},
       {"defend zone farther", AIC_DefendZone, 39, -0.1f, false},
       {"stay in zone inside", AIC_StayInZone, 50, 2.0f, true},
       {"stay in zone nearer", AIC_StayInZone, 45, nearToCentre / unitToCentre, true},
       {"stay in zone farther", AIC_StayInZone, 39, -0.1f, false},
       {"exit inside", AIC_TryToExit, 50, (1.0f - 200.0f / 4000.0f) * 10.0f + 5.0f, true},
       // The enemy (a target 400 away, so within 750) walks 600 from the start cell.
       {"attack nearer the target", AIC_AttackUnit, 45, 0.5f, true},
       {"attack farther from the target", AIC_AttackUnit, 39, 0.0f, false},
       // Within 250 of the defended unit's end: 1 - rampFraction(150, 100, 250) + 3.1.
       {"defend unit near its end", AIC_DefendUnit, 45, 1.0f - 50.0f / 150.0f + 3.1f, true,
        Point2F(1010, 810)},
       // Farther than 250 but nearer than the start: (1 - rampFraction(750, 0, 900 x 0.9)) x 3.
       {"defend unit on the way", AIC_DefendUnit, 45, (1.0f - 750.0f / 810.0f) * 3.0f, false,
        Point2F(1410, 810)},
       {"defend unit behind", AIC_DefendUnit, 39, 0.0f, false, Point2F(1410, 810)},
       // Outdoors, the one place this fixture has.
       {"stay outside", AIC_StayOutside, 45, 0.1f, false},
       {"stay inside", AIC_StayInside, 45, -0.1f, false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      UnitAIType* type = makeType(c.aiClass);
      type->desiredMinProgress = progress;
      ObjectiveInfo objective;
      objective.aiType = type;
      objective.zones.push_back(zone.get());
      objective.targetUnitIds.push_back(enemy->id);
      StrongRefPtr<Plan> defended(new Plan());
      defended->addWaypoint(Point2F(810, 1010), 0.0f);
      defended->addWaypoint(c.defendeeEnd, 0.0f);
      objective.escortedPlan = defended;
      const GridCell& cell = rate(c.column, 40, objective);
      EXPECT_NEAR(cell.rating, c.rating, 1e-4f);
      EXPECT_EQ(cell.objectiveCredit, c.credit);
   }
}

// With no exchange rating, a unit far from every enemy is drawn towards them; a positive rating
// grows with the distance kept from the nearest enemy.
TEST_F(PositionRatingFixture, AggressionAndKeepingDistance)
{
   UnitAIType* type = makeType(AIC_Attack);
   type->aggressionGreenMaxAdd = 2.0f;
   ObjectiveInfo objective;
   objective.aiType = type;

   // The enemy 1100 units east sees nothing and threatens nothing.
   enemy->dataBlock = flamer;
   enemy->setPosition(Point2F(1910, 810));
   model->sees = [](const GamePlayer&, const GamePlayer&) { return false; };
   const struct
   {
      S32 column;
      F32 rating;
   } drawn[] = {
       // 1080 and 900 from the enemy: (1 - rampFraction(q, 700, 1100)) x 2.
       {41, (1.0f - 380.0f / 400.0f) * 2.0f},
       {50, (1.0f - 200.0f / 400.0f) * 2.0f},
       // Farther than the unit itself: nothing.
       {30, 0.0f},
   };
   for (const auto& d : drawn)
   {
      const GridCell& cell = rate(d.column, 40, objective);
      EXPECT_NEAR(cell.rating, d.rating, 1e-5f) << d.column;
      EXPECT_EQ(cell.objectiveCredit, d.rating > 0.0f) << d.column;
   }
   // Within 700 of an enemy there is no pull.
   enemy->setPosition(Point2F(1410, 810));
   EXPECT_FLOAT_EQ(rate(50, 40, objective).rating, 0.0f);

   // A won exchange (2.0) 380 units from the enemy, keeping a bonus of 1 per 1000 units.
   enemy->dataBlock = datablock;
   enemy->setPosition(Point2F(1210, 810));
   model->sees = [](const GamePlayer&, const GamePlayer&) { return true; };
   type->aggressionGreenMaxAdd = 0.0f;
   type->keepMyDistanceBonus = 1.0f;
   grid = new Grid();
   grid->init(nullptr, nullptr);
   planner->grid = grid;
   EXPECT_NEAR(rate(41, 40, objective).rating, 2.0f + 0.38f, 1e-5f);
}

// At the last step, an objective that casts enemies closer adds copies of each enemy along the line
// to it, at 20, 70, ... 370 units and seven lateral offsets, when the enemy's team walks farther to
// the grid cell than the goal's flood does. Each copy stands elsewhere: its own sight question.
TEST_F(PositionRatingFixture, EnemiesCastCloserAtTheLastStep)
{
   UnitAIType* type = makeType(AIC_Attack);
   type->castEnemiesCloserToUnit = true;
   ObjectiveInfo objective;
   objective.aiType = type;
   const struct
   {
      const char* name;
      bool lastStep;
      F32 enemyTeamDistance, gridFlood;
      S32 sightQuestions;
      bool warned;
   } cases[] = {
       {"not the last step", false, 500.0f, 100.0f, 1, false},
       {"enemy team farther", true, 500.0f, 100.0f, 1 + 8 * 7, true},
       {"enemy team nearer", true, 50.0f, 100.0f, 1, true},
       // The grid's own cell decides, whatever the window's copy holds.
       {"grid cell unflooded", true, 0.0f, -1.0f, 1 + 8 * 7, true},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      grid = new Grid();
      grid->init(nullptr, nullptr);
      planner->grid = grid;
      GridCell* memo = grid->cell(41, 40);
      memo->teamDistance[enemy->team] = c.enemyTeamDistance;
      memo->floodDistance = c.gridFlood;
      window->cell(41, 40).floodDistance = 10.0f;
      model->sightCalls = 0;
      VL2Test::ConsoleCapture capture;
      rate(41, 40, objective, c.lastStep);
      EXPECT_EQ(model->sightCalls, c.sightQuestions);
      EXPECT_EQ(
          capture.contains("Warning - castEnemiesCloserToUnit is being used and is currently slow and bad."),
          c.warned);
   }
   EXPECT_EQ(enemy->getPosition(), Point2F(1210, 810));
}

TEST_F(PositionRatingFixture, AnExitIsSoughtOnlyThroughCellsTheFloodReached)
{
   enemy->dataBlock = flamer;
   model->sees = [](const GamePlayer&, const GamePlayer&) { return false; };
   std::unique_ptr<GameTrigger> exitZone(new GameTrigger("exit", RectF(3000, 3000, 100, 100)));
   ObjectiveInfo objective;
   objective.aiType = makeType(AIC_TryToExit);
   objective.zones.push_back(exitZone.get());
   window->cell(40, 40).floodDistance = 1000.0f;

   const struct
   {
      const char* name;
      F32 flood;
      F32 rating;
   } cases[] = {
       // Half way to the exit of a wanted 750: (1 - 500 / 750) x 4.
       {"nearer the exit", 500.0f, (1.0f - 500.0f / 750.0f) * 4.0f},
       {"farther from the exit", 1200.0f, 0.0f},
       // A cell the flood never reached is no nearer: without the guard it would rate the full 4.
       {"not reached", -1.0f, 0.0f},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      window->cell(42, 40).floodDistance = c.flood;
      EXPECT_NEAR(rate(42, 40, objective).rating, c.rating, 1e-5f);
   }
}

TEST_F(PositionRatingFixture, SightMemoHitsOnlyExactPositions)
{
   setKillTimes(500, 3000);
   ObjectiveInfo objective;
   rate(41, 40, objective);
   EXPECT_EQ(model->sightCalls, 1);
   // Same enemy, same spot, same stances: answered from the grid cell's memo.
   rate(41, 40, objective);
   EXPECT_EQ(model->sightCalls, 1);
   EXPECT_EQ(grid->cell(41, 40)->sightUnitIds.size(), 1u);
   // Ducked is another key.
   rate(41, 40, objective, false, true);
   EXPECT_EQ(model->sightCalls, 2);
   // Half a unit away is another spot.
   enemy->setPosition(Point2F(1210.5f, 810));
   rate(41, 40, objective);
   EXPECT_EQ(model->sightCalls, 3);
   // The memo lives in the grid, not in the window's copies.
   EXPECT_TRUE(window->cell(41, 40).sightUnitIds.empty());
}

TEST_F(PositionRatingFixture, WindowPicksDuckedCellsAndKeepsToItsReach)
{
   // The enemy sees and kills the unit standing, not ducking.
   model->sees = [](const GamePlayer&, const GamePlayer& target) { return target.stance == 0; };
   setKillTimes(3000, 500);
   std::unique_ptr<GameTrigger> start(new GameTrigger("start", RectF(800, 800, 20, 20)));

   const struct
   {
      const char* name;
      S32 aiClass;
      bool ducked;
      F32 rating;
   } cases[] = {
       // Ducked the cell rates -0.1 (outdoors for a unit that stays inside): good enough.
       {"ducked wins", AIC_StayInside, true, -0.1f},
       // Ducked it rates -0.5 (the unit leaves its zone): it stays standing at -1.
       {"standing kept", AIC_StayInZone, false, -1.0f},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      window.reset(new RatingWindow(*grid, 40, 40));
      ObjectiveInfo objective;
      objective.aiType = makeType(c.aiClass);
      objective.zones.push_back(start.get());
      PositionRating::rateWindow(nullptr, planner.get(), *window, *state, *unit, 1, 0.0f, objective, false,
                                 unit->getPosition());
      const GridCell& cell = window->cell(41, 40);
      EXPECT_EQ(cell.ducked, c.ducked);
      EXPECT_NEAR(cell.rating, c.rating, 1e-5f);
   }

   // Reach 2 rates the 5 x 5 cells around the centre; every other cell is taken out.
   model->sees = [](const GamePlayer&, const GamePlayer&) { return true; };
   setKillTimes(500, 3000);
   window.reset(new RatingWindow(*grid, 40, 40));
   PositionRating::rateWindow(nullptr, planner.get(), *window, *state, *unit, 2, 0.0f, ObjectiveInfo(), false,
                              unit->getPosition());
   S32 freeCells = 0;
   for (S32 c = 0; c < RatingWindow::kSize; c++)
      for (S32 r = 0; r < RatingWindow::kSize; r++)
         if (window->cell(c, r).free)
         {
            freeCells++;
            EXPECT_LE(std::abs(c - 40), 2);
            EXPECT_LE(std::abs(r - 40), 2);
         }
   EXPECT_EQ(freeCells, 25);
   EXPECT_EQ(window->positiveCells.size(), 25u);
   EXPECT_EQ(window->positiveCells.first(), Point2I(38, 38));
}

TEST_F(PositionRatingFixture, LastStepOptionsOfUnaimedWeapons)
{
   // The rated unit throws grenades; the enemy (pistol) does not see it.
   GamePlayerData* thrower = new GamePlayerData();
   ASSERT_TRUE(thrower->registerWithSimNamed("ratingThrower"));
   Sim::rootGroup()->addObject(thrower);
   thrower->weaponTypeValue = GPWT_Grenade;
   thrower->projectileType = GPPT_Grenade;
   thrower->standRunSpeed = 3.0f;
   unit->dataBlock = thrower;
   model->sees = [](const GamePlayer&, const GamePlayer&) { return false; };
   model->throwFound = true;
   model->throwOffset = Point2F(380, 5);
   model->throwMiss = 50.0f;
   ObjectiveInfo objective;

   // Not the last step: no option, nothing to fear.
   EXPECT_FLOAT_EQ(rate(41, 40, objective).rating, 0.0f);
   EXPECT_EQ(model->throwCalls, 0);

   // Team 2 is the side opposite the active team: a throw from cell (41, 40), 20 units moved.
   GridCell& cell = rate(41, 40, objective, true);
   EXPECT_NEAR(cell.rating, 350.0f + 1000.0f - 80.0f * (20.0f / 500.0f), 1e-3f);
   EXPECT_EQ(cell.focusPoint, Point2F(830 + 380, 810 + 5));
   EXPECT_FLOAT_EQ(cell.engageTime, 0.0f);
   // The throw is memoised by weapon and target position in the grid cell.
   rate(41, 40, objective, true);
   EXPECT_EQ(model->throwCalls, 1);

   // The active team's units do not throw in the rating.
   manager->activeTeam = 2;
   EXPECT_FLOAT_EQ(rate(41, 40, objective, true).rating, 0.0f);
}
} // namespace
