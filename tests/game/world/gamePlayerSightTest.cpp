/*
 * Checks what one unit can see, detect, engage, ignore and react to in a small hand-built turn.
 * The fixture places a viewer at (100, 500) with heading 90, which looks along +x, and the tests
 * add other units, walls or a game zone around it. The units share a single datablock, so a
 * weapon, range or radar written there changes viewer and targets together. Many tests walk a
 * table of rows over the same units, so a row must set again whatever it depends on before the
 * checked call. Global flags and the manager's zone pointer are put back at the end.
 */
#include "console/simSet.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "support/testSupport.h"

#include <string>

namespace
{
class Sight : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      // The base set-up has to run first, because addUnit below relies on the turn state it
      // provides.
      GameTest::TurnFixture::SetUp();
      datablock = new GamePlayerData();
      ASSERT_TRUE(datablock->registerWithSimNamed("fixtureSpotter"));
      Sim::rootGroup()->addObject(datablock);
      // The angle is written before the viewer is made, since a unit takes its vision angle from
      // the datablock when setDataBlock runs. Changing visAngle later would not by itself reach a
      // unit that already exists.
      datablock->visAngle = 90.0f;
      viewer = addUnit(1, 1, Point2F(100, 500), 90.0f);
   }

   // Builds a 16 by 16 unit on the shared datablock and enters it in the turn state, which is how
   // other units' scans and broadcasts find it. Ids must differ within a test, because target,
   // ignore and awareness lists name units by id.
   GamePlayer* addUnit(S32 id, S32 team, const Point2F& at, F32 heading = 0.0f)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = id;
      unit->team = team;
      unit->setDataBlock(datablock);
      unit->setRect(RectF(0, 0, 16, 16));
      unit->setPosition(at);
      unit->rotation = heading;
      unit->turnState = state;
      state->addUnit(unit);
      return unit;
   }

   GamePlayerData* datablock = nullptr;
   GamePlayer* viewer = nullptr;
};

// A 90 degree view reaches 45 degrees to each side of the heading, so 44 off the axis is seen
// while 46 and -46 are not. The last row is dead ahead, so distance alone refuses it.
TEST_F(Sight, RangeAndCone)
{
   const struct
   {
      F32 offAxis;
      F32 distance;
      bool everyoneAllAround;
      bool seen;
   } cases[] = {
       {44.0f, 200.0f, false, true}, {46.0f, 200.0f, false, false}, {-46.0f, 200.0f, false, false},
       {180.0f, 200.0f, true, true}, {0.0f, 5001.0f, false, false},
   };
   GamePlayer* enemy = addUnit(2, 2, Point2F(0, 0));
   for (const auto& c : cases)
   {
      gcmEveryoneHas360Vis = c.everyoneAllAround;
      // The view is taken again after the flag is set, so that the all-around row widens it and
      // the row after narrows it back. With the old view kept, the enemy 180 degrees off the axis
      // would stay unseen.
      viewer->setFieldOfView(viewer->getVisionAngle());
      enemy->setPosition(viewer->getPosition() +
                         GameMath::headingToDirection(90.0f + c.offAxis) * c.distance);
      EXPECT_EQ(viewer->canSee(enemy->getPosition(), enemy, false, false, false), c.seen) << c.offAxis;
      // With the third argument true neither angle nor distance counts: the enemy is seen at 46
      // degrees and at 5001 as well.
      EXPECT_TRUE(viewer->canSee(enemy->getPosition(), enemy, true, false, false)) << c.offAxis;
   }
   // The flag is a global and would otherwise widen the view of units in later tests.
   gcmEveryoneHas360Vis = false;
}

// The scan's refusals, each alone: the near-enemy mark is set for every enemy, whatever refuses it.
TEST_F(Sight, AUnitSetToEngageOnSightCanEngageWhatItSeesInRangeAndView)
{
   // Each refusing row breaks one condition and keeps the others. With a range of 400 the enemy at
   // 300 can be engaged and the one at 450 cannot, though both stand straight ahead in the open.
   // The second row shows that canEngage itself does not need engageOnSight.
   const struct
   {
      const char* what;
      Point2F offset;
      S32 engageOnSight;
      bool wallBetween;
      bool canEngage;
   } rows[] = {
       {"in range, view and sight", Point2F(300, 0), 1, false, true},
       {"continuing on sight", Point2F(300, 0), 0, false, true},
       {"beyond the weapon's range", Point2F(450, 0), 1, false, false},
       {"behind the unit", Point2F(-200, 0), 1, false, false},
       {"behind a wall", Point2F(300, 0), 1, true, false},
   };
   datablock->maxRange = 400.0f;
   viewer->setFieldOfView(90.0f);
   // The zone starts at x = -1000 so that it also holds the enemy of the row behind the unit,
   // which stands at 100 - 200 = -100. Only the view then refuses that row, not the zone.
   GameTrigger wholeMap("gameZone", RectF(-1000, 0, 8000, 1000));
   manager->setGameZoneTrigger(&wholeMap);
   GamePlayer* enemy = addUnit(2, 2, Point2F(0, 0));
   for (const auto& row : rows)
   {
      // The wall row comes last: the terrain keeps its walls.
      if (row.wallBetween)
         state->terrain->walls.push_back(GameTest::makeBoxWall(250, 400, 10, 200));
      viewer->engageOnSight = row.engageOnSight;
      // With the enemy's own flag at 0, the viewer is the only unit that canAnyUnitEngage could
      // find set to engage on sight.
      enemy->engageOnSight = 0;
      enemy->setPosition(viewer->getPosition() + row.offset);
      EXPECT_EQ(viewer->canEngage(enemy), row.canEngage) << row.what;
      // Only units set to engage on sight are asked.
      EXPECT_EQ(state->canAnyUnitEngage(enemy), row.canEngage && row.engageOnSight != 0) << row.what;
   }
   // The manager holds a bare pointer to a trigger on this test's stack, so it has to be cleared
   // before the trigger goes out of scope.
   manager->setGameZoneTrigger(nullptr);
}

TEST_F(Sight, TheScanSeesOnlyEnemiesInConeRangeZoneAndScanRange)
{
   // Seen and near are separate answers. The enemy off the cone stands 200 away in the direction
   // (0.695, 0.719), about 46 degrees off the axis and so just past the 45 degree edge: not seen,
   // yet marked near. The one outside the small zone, x = 300 against an edge at 250, is also near
   // but not seen. At a distance of 600 awareness decides: an aware viewer sees the enemy, an
   // unaware one does not.
   const struct
   {
      const char* name;
      Point2F at;
      bool aware;
      bool smallZone;
      bool seen;
      bool near;
   } cases[] = {
       {"ahead", Point2F(300, 500), true, false, true, true},
       {"off the cone", Point2F(100 + 200 * 0.695f, 500 + 200 * 0.719f), true, false, false, true},
       {"out of range", Point2F(5200, 500), true, false, false, false},
       {"beyond the scan range, unaware", Point2F(700, 500), false, false, false, false},
       {"beyond the scan range, aware", Point2F(700, 500), true, false, true, false},
       {"outside the game zone", Point2F(300, 500), true, true, false, true},
   };
   GameTrigger wholeMap("gameZone", RectF(0, 0, 8000, 1000));
   GameTrigger smallZone("gameZone", RectF(0, 0, 250, 1000));
   GamePlayer* enemy = addUnit(2, 2, Point2F(0, 0));
   viewer->setFieldOfView(90.0f);
   for (const auto& c : cases)
   {
      manager->setGameZoneTrigger(c.smallZone ? &smallZone : &wholeMap);
      enemy->setPosition(c.at);
      viewer->aware = c.aware;
      // Both marks are cleared before each scan, so that a row cannot pass on what an earlier row
      // left behind.
      viewer->sawEnemyThisTick = false;
      viewer->enemyWithin350 = false;
      viewer->scanForTargets(nullptr);
      EXPECT_EQ(viewer->sawEnemyThisTick, c.seen) << c.name;
      EXPECT_EQ(viewer->enemyWithin350, c.near) << c.name;
   }
   manager->setGameZoneTrigger(nullptr);
}

// Detection, which melee reach asks: the notice rules first, then radar or sight.
TEST_F(Sight, DetectionByRadarOrSight)
{
   // A working radar replaces sight instead of adding to it. With a range of 150 the enemy 100
   // behind is found, while the one 200 ahead in plain view is missed. Skipping the radar falls
   // back on sight, which loses the enemy behind again. The last row puts the notice rules first:
   // a radar reaching 1000 does not help an unaware side unit find an enemy 600 away.
   const struct
   {
      const char* name;
      Point2F at;
      bool smallZone;
      bool sideUnaware;
      F32 radarRange;
      bool skipRadar;
      bool detected;
   } cases[] = {
       {"ahead", Point2F(300, 500), false, false, -1.0f, false, true},
       {"behind", Point2F(0, 500), false, false, -1.0f, false, false},
       {"behind, within the radar", Point2F(0, 500), false, false, 150.0f, false, true},
       {"ahead, beyond the radar", Point2F(300, 500), false, false, 150.0f, false, false},
       {"behind, radar skipped", Point2F(0, 500), false, false, 150.0f, true, false},
       {"outside the game zone", Point2F(400, 500), true, false, -1.0f, false, false},
       {"beyond the scan range of an unaware side unit", Point2F(700, 500), false, true, -1.0f, false, false},
       {"the same, radar in reach", Point2F(700, 500), false, true, 1000.0f, false, false},
   };
   GameTrigger wholeMap("gameZone", RectF(0, 0, 8000, 1000));
   GameTrigger smallZone("gameZone", RectF(0, 0, 350, 1000));
   GamePlayer* enemy = addUnit(2, 2, Point2F(0, 0));
   viewer->setFieldOfView(90.0f);
   for (const auto& c : cases)
   {
      manager->setGameZoneTrigger(c.smallZone ? &smallZone : &wholeMap);
      enemy->setPosition(c.at);
      // An unaware side unit needs both fields, so they are set together from the one column.
      viewer->sideStatus = c.sideUnaware ? 1 : 0;
      viewer->aware = !c.sideUnaware;
      // A radarRange of -1 in the table stands for no radar, so the switch is derived from the
      // sign of the range.
      datablock->radar = c.radarRange > 0.0f;
      datablock->radarRange = c.radarRange;
      EXPECT_EQ(viewer->canDetect(enemy, false, c.skipRadar, false), c.detected) << c.name;
   }
   datablock->radar = false;
   viewer->sideStatus = 0;
   viewer->aware = true;
   manager->setGameZoneTrigger(nullptr);
}

TEST_F(Sight, LowWallsAndTheStanceRule)
{
   // The viewer stands 200 from the near face of a low wall 10 thick; the enemy is beyond it.
   state->terrain->walls.push_back(GameTest::makeBoxWall(300, 400, 10, 200, true));
   // Stance 0 stands and 1 ducks. Two standing units see each other over the low wall even with
   // the enemy 5 behind it, and two ducking ones do not even at 500. With mixed stances the
   // distances to the wall decide: a standing viewer 200 away sees a ducking enemy at 221 past the
   // wall but not at 219, and a ducking viewer sees a standing enemy at 150 but not at 190. The
   // overLow argument lets even two ducking units see each other.
   const struct
   {
      S32 viewerStance;
      S32 enemyStance;
      F32 enemyFromWall;
      bool overLow;
      bool seen;
   } cases[] = {
       {0, 0, 5.0f, false, true},   {1, 1, 500.0f, false, false}, {0, 1, 219.0f, false, false},
       {0, 1, 221.0f, false, true}, {1, 0, 190.0f, false, false}, {1, 0, 150.0f, false, true},
       {1, 1, 5.0f, true, true},
   };
   GamePlayer* enemy = addUnit(2, 2, Point2F(0, 0));
   for (const auto& c : cases)
   {
      viewer->stance = c.viewerStance;
      enemy->stance = c.enemyStance;
      // The distance counts from the far face at x = 300 + 10, so 219 puts the enemy at x = 529.
      enemy->setPosition(Point2F(310.0f + c.enemyFromWall, 500.0f));
      EXPECT_EQ(viewer->canSee(enemy->getPosition(), enemy, false, c.overLow, false), c.seen)
          << c.viewerStance << c.enemyStance << " " << c.enemyFromWall;
   }

   // Toward a point: a ducking viewer is blocked, a standing one sees points no nearer the wall.
   viewer->stance = 0;
   // The point at x = 600 lies 290 past the wall, farther than the viewer's 200 on its side, and
   // is seen. The one at x = 320 lies only 10 past it and is hidden, as a ducking unit there would
   // be.
   EXPECT_TRUE(viewer->canSee(Point2F(600, 500), nullptr, false, false, false));
   EXPECT_FALSE(viewer->canSee(Point2F(320, 500), nullptr, false, false, false));
   viewer->stance = 1;
   EXPECT_FALSE(viewer->canSee(Point2F(600, 500), nullptr, false, false, false));

   // A full wall hides everything, over low obstacles or not.
   state->terrain->walls.push_back(GameTest::makeBoxWall(400, 400, 10, 200));
   // Both units stand, which the low wall alone would allow, so the refusals below come from the
   // full wall at x = 400. The shot check is asked as well, to show that it agrees with sight.
   viewer->stance = 0;
   enemy->stance = 0;
   enemy->setPosition(Point2F(600, 500));
   EXPECT_FALSE(viewer->canSee(enemy->getPosition(), enemy, false, true, false));
   EXPECT_FALSE(viewer->isClearForShot(viewer->getPosition(), enemy->getPosition(), true, enemy, false));
}

TEST_F(Sight, RaisedShieldsHide)
{
   // The type goes on the shared datablock, so every unit here carries a shield. The rows vary
   // only the unit standing between the other two.
   datablock->projectileType = GPPT_Shield;
   datablock->weaponArg1 = 10.0f;
   datablock->weaponArg2 = 30.0f;
   // Heading -90 turns this unit along -x, so it faces the viewer and holds its shield across the
   // line to the enemy at x = 500.
   GamePlayer* shield = addUnit(3, 2, Point2F(300, 500), -90.0f);
   GamePlayer* enemy = addUnit(2, 2, Point2F(500, 500));
   // The shield hides the enemy only while its bearer stands and has been stationary for a tick.
   // Moving (0 ticks) or ducking (stance 1) opens the line, and so does a caller that asks to
   // ignore shields.
   const struct
   {
      S32 stationaryTicks;
      S32 stance;
      bool ignoreShields;
      bool seen;
   } cases[] = {{1, 0, false, false}, {1, 0, true, true}, {0, 0, false, true}, {1, 1, false, true}};
   for (const auto& c : cases)
   {
      shield->stationaryTicks = c.stationaryTicks;
      shield->stance = c.stance;
      EXPECT_EQ(viewer->canSee(enemy->getPosition(), enemy, false, false, c.ignoreShields), c.seen)
          << c.stationaryTicks << c.stance << c.ignoreShields;
   }
}

TEST_F(Sight, WhomToIgnore)
{
   GamePlayer* enemy = addUnit(2, 2, Point2F(300, 500));
   GamePlayer* other = addUnit(4, 2, Point2F(300, 600));
   EXPECT_FALSE(viewer->shouldIgnore(enemy));
   // An exclusive list with an entry turns the rule round: whoever is not on it is ignored. While
   // the list is empty it restricts nobody.
   viewer->exclusiveTargetIds.push_back(4);
   EXPECT_TRUE(viewer->shouldIgnore(enemy));
   EXPECT_FALSE(viewer->shouldIgnore(other));
   // Ignoring an enemy also takes it off the exclusive list, which is then empty again.
   viewer->addIgnoredEnemy(4);
   EXPECT_TRUE(viewer->exclusiveTargetIds.empty());
   EXPECT_TRUE(viewer->shouldIgnore(other));
   EXPECT_FALSE(viewer->shouldIgnore(enemy));
   // This rule needs both halves, the viewer's flag and an enemy that is not aware.
   viewer->ignoreUnawareEnemies = true;
   enemy->aware = false;
   EXPECT_TRUE(viewer->shouldIgnore(enemy));
   // The enemy is still unaware here, so no longer ignoring it proves that the flag was dropped,
   // and unit 4 shows that the ignore list was emptied too.
   viewer->clearTargetPriorities();
   EXPECT_FALSE(viewer->shouldIgnore(enemy));
   EXPECT_FALSE(viewer->shouldIgnore(other));
}

TEST_F(Sight, AwarenessSpreadsToUnawareTeamMates)
{
   GamePlayer* mate = addUnit(5, 1, Point2F(100, 600));
   GamePlayer* neutral = addUnit(6, 3, Point2F(100, 700));
   GamePlayer* enemy = addUnit(2, 2, Point2F(300, 500));
   viewer->aware = false;
   mate->aware = false;
   neutral->aware = false;
   // The time is set before the viewer becomes aware, because awareTime is taken from it at that
   // moment.
   manager->playbackTime = 96.0f;
   viewer->becomeAwareOf(enemy->id, true);
   // The repeated call must not list the enemy twice. awareOfIds and awareBroadcastPending run in
   // parallel, one pending mark for each id.
   viewer->becomeAwareOf(enemy->id, true);
   EXPECT_TRUE(viewer->aware);
   EXPECT_EQ(viewer->awareTime, 96.0f);
   ASSERT_EQ(viewer->awareOfIds.size(), 1u);
   EXPECT_EQ(viewer->awareBroadcastPending[0], 1);
   viewer->broadcastAwareness(enemy);
   EXPECT_TRUE(mate->aware);
   ASSERT_EQ(mate->awareOfIds.size(), 1u);
   // The mate learns of the enemy with its pending mark at 0, so news that was passed on is not
   // queued to be passed on again. The unit of team 3 is told nothing.
   EXPECT_EQ(mate->awareBroadcastPending[0], 0);
   EXPECT_FALSE(neutral->aware);
}

TEST_F(Sight, ReloadHooksFollowTheTargetOnARealTick)
{
   GamePlayer* enemy = addUnit(2, 2, Point2F(300, 500));
   GamePlayer* other = addUnit(3, 2, Point2F(300, 600));
   // Dropping a target arms the weapon's reload hook 600 ms on; taking a target disarms both hooks.
   const struct
   {
      const char* what;
      bool realTick;
      bool enabled;
      S32 weapon;
      GamePlayer* next;
      const char* hooks;
   } cases[] = {
       {"dropped, rifle", true, true, GPWT_Sniper, nullptr, "scriptReloadHook"},
       {"dropped, shotgun", true, true, GPWT_Shotgun, nullptr, "scriptReloadShotgunHook"},
       {"dropped, hook off", true, false, GPWT_Sniper, nullptr, ""},
       {"dropped, no real tick", false, true, GPWT_Sniper, nullptr, ""},
       {"switched", true, true, GPWT_Sniper, other, ""},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      // Every row begins with a target, since the hook is armed by losing one. The hook lists are
      // emptied afterwards, so that only the second setTarget can fill them.
      viewer->setTarget(enemy, true);
      viewer->scriptHooks.clear();
      viewer->scriptHookTimes.clear();
      if (c.next)
      {
         // Both hooks are planted for the switched row, because an empty list at the end proves
         // disarming only if there was something to disarm.
         viewer->addScriptHook("scriptReloadHook", 0.0f);
         viewer->addScriptHook("scriptReloadShotgunHook", 0.0f);
      }
      viewer->reloadHookEnabled = c.enabled;
      datablock->weaponTypeValue = c.weapon;
      manager->duringRealTick = c.realTick;
      viewer->setTarget(c.next, false);
      manager->duringRealTick = false;
      std::string hooks;
      // Joining the names compares the whole list at once: a missing, extra or wrong hook changes
      // the string.
      for (StringTableEntry hook : viewer->scriptHooks)
         hooks += hook;
      EXPECT_EQ(hooks, c.hooks);
      if (!viewer->scriptHookTimes.empty())
      {
         EXPECT_EQ(viewer->scriptHookTimes[0], viewer->now() + 600.0f);
      }
   }
}

TEST_F(Sight, ReturnFireTurnsOnTheShooterUnlessARuleHoldsItBack)
{
   GamePlayer* shooter = addUnit(2, 2, Point2F(300, 500));
   GamePlayer* held = addUnit(3, 2, Point2F(300, 600));
   // The shooter is 200 away, so a maxTargetDistance of 100 makes it far. Distance alone does not
   // hold fire back: the last row still turns on the far shooter, and only a recent advantage shot
   // at that same shooter stops it. A targetId of 0 means no target.
   const struct
   {
      const char* what;
      S32 engageOnSight;
      bool hasTarget;
      bool untargetable;
      F32 maxTargetDistance;
      bool recentAdvantage;
      S32 targetId;
      bool advantage;
   } cases[] = {
       {"fires back", 1, false, false, 1000.0f, false, 2, true},
       {"does not engage on sight", 0, false, false, 1000.0f, false, 0, false},
       {"keeps its target", 1, true, false, 1000.0f, false, 3, false},
       {"untargetable shooter", 1, false, true, 1000.0f, false, 0, false},
       {"far shooter of a recent advantage shot", 1, false, false, 100.0f, true, 0, false},
       {"far shooter, no recent advantage shot", 1, false, false, 100.0f, false, 2, true},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      // Passing null drops the target won in the row before. Without this the second row would
      // start with the shooter as its target and could not show a refusal.
      viewer->setTarget(c.hasTarget ? held : nullptr, true);
      viewer->engageOnSight = c.engageOnSight;
      viewer->maxTargetDistance = c.maxTargetDistance;
      viewer->advantageShotTargetId = c.recentAdvantage ? shooter->id : -1;
      viewer->advantageShotTime = c.recentAdvantage ? viewer->now() : -1.0f;
      shooter->untargetable = c.untargetable;
      viewer->returnFire(shooter);
      EXPECT_EQ(viewer->targetId, c.targetId);
      EXPECT_EQ(viewer->advantageShot, c.advantage);
      if (c.advantage)
      {
         EXPECT_EQ(viewer->advantageShotTargetId, shooter->id);
         EXPECT_EQ(viewer->advantageShotTime, viewer->now());
      }
   }
}

TEST_F(Sight, FocusZonesAreRhombiAroundTheAimPoint)
{
   // The unit at (100, 500); rhombi of 20 along and 10 across (inner), 60 and 30 (outer).
   datablock->minFocusAimRange = 100.0f;
   datablock->maxFocusAimRange = 400.0f;
   datablock->focusAimInnerDistY = 20.0f;
   datablock->focusAimInnerDistX = 10.0f;
   datablock->focusAimOuterDistY = 60.0f;
   datablock->focusAimOuterDistX = 30.0f;
   // A point is inside a rhombus while along / DistY + across / DistX stays within 1. The point
   // (310, 506) gives 10/20 + 6/10 = 1.1 for the inner one and 10/60 + 6/30 = 0.37 for the outer,
   // hence zone 2. At x = 370 the outer sum is 70/60, hence 0. The last two aim points are 500 and
   // 50 from the unit, outside the focus range of 100 to 400.
   const struct
   {
      const char* what;
      Point2F aim;
      F32 outerMult;
      Point2F point;
      S32 zone;
   } cases[] = {
       {"at the aim point", {300, 500}, 0.5f, {300, 500}, 1},
       {"inner, along the axis", {300, 500}, 0.5f, {315, 500}, 1},
       {"inner, across", {300, 500}, 0.5f, {300, 508}, 1},
       {"past the inner edge", {300, 500}, 0.5f, {310, 506}, 2},
       {"outer, along the axis", {300, 500}, 0.5f, {350, 500}, 2},
       {"beyond the outer rhombus", {300, 500}, 0.5f, {370, 500}, 0},
       {"no outer zone without its factor", {300, 500}, 0.0f, {350, 500}, 0},
       {"aim point beyond the focus range", {600, 500}, 0.5f, {600, 500}, 0},
       {"aim point inside the least range", {150, 500}, 0.5f, {150, 500}, 0},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      datablock->outerFocusTTAMult = c.outerMult;
      viewer->aimPoint = c.aim;
      EXPECT_EQ(viewer->focusZone(c.point), c.zone);
   }
}

TEST_F(Sight, FieldOfViewAndStanceTables)
{
   // The penalty rises in steps, and a limit belongs to the lower step: 90 still costs nothing and
   // 270 still costs 400, while one degree more takes the next step.
   const struct
   {
      F32 angle;
      F32 penalty;
      F32 factor;
   } views[] = {{90.0f, 0.0f, 0.0f},
                {91.0f, 150.0f, 0.4f},
                {180.0f, 150.0f, 0.4f},
                {270.0f, 400.0f, 1.3f},
                {271.0f, 800.0f, 2.0f}};
   for (const auto& v : views)
   {
      viewer->setFieldOfView(v.angle);
      EXPECT_EQ(viewer->fovTtaPenalty, v.penalty) << v.angle;
      EXPECT_EQ(viewer->fovFactor, v.factor) << v.angle;
   }

   // The fractions show that the count is cut, not rounded: 1.7 gives 1 and 3.2 gives 3.
   datablock->stanceStandingStillBBH = 1.7f;
   datablock->stanceDuckingMovedBBH = 3.2f;
   viewer->stance = 0;
   EXPECT_EQ(viewer->stanceBulletsBeforeHit(), 1);
   viewer->stance = 1;
   viewer->movedThisTick = true;
   EXPECT_EQ(viewer->stanceBulletsBeforeHit(), 3);
   viewer->stance = 2;
   // The capture has to exist before the call whose message it is to catch. An unknown stance is
   // reported and counts as 0 bullets.
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(viewer->stanceBulletsBeforeHit(), 0);
   EXPECT_TRUE(console.contains("what WRONG STANCE"));
}
TEST_F(Sight, CheckPointsAreHeldOnceSeenThenDropped)
{
   datablock->postBreachTTAPenalty = 300;
   datablock->timeBetweenBreachChecks = 100;
   // Nothing to look at: the time since the last check point grows.
   viewer->msSinceCheckPoint = 0;
   viewer->updateCheckPoints();
   // One update stands for one tick of 32 ms.
   EXPECT_EQ(viewer->msSinceCheckPoint, 32);

   // A point in the open is seen at once and held for its delay.
   EXPECT_FALSE(viewer->addCheckPoint(Point2F(100, 300), 250));
   ASSERT_EQ(viewer->checkPoints.size(), 1u);
   // State 1 means seen and 0 waiting. addCheckPoint returned false because this point did not
   // have to wait.
   EXPECT_EQ(viewer->checkPoints[0].state, 1);
   const F32 tta = viewer->tta;
   // Seven ticks make 224 ms, short of the 250 ms delay. The eighth makes 256, which drops the
   // point and adds the 300 of postBreachTTAPenalty to the aim time.
   for (S32 tick = 1; tick <= 7; tick++)
      viewer->updateCheckPoints();
   ASSERT_EQ(viewer->checkPoints.size(), 1u) << "250 ms are not over after seven ticks";
   EXPECT_EQ(viewer->msSinceCheckPoint, 0);
   viewer->updateCheckPoints();
   EXPECT_TRUE(viewer->checkPoints.empty());
   EXPECT_EQ(viewer->tta, tta + 300.0f);

   // Behind a full wall: waiting, looked for over low obstacles; the first point that comes into
   // sight moves to the front.
   state->terrain->walls.push_back(GameTest::makeBoxWall(400, 400, 10, 200));
   EXPECT_TRUE(viewer->addCheckPoint(Point2F(600, 580), 250));
   EXPECT_TRUE(viewer->addCheckPoint(Point2F(600, 500), 250));
   // Four ticks without a point in sight add up to 4 * 32 = 128 ms, already past the 100 ms
   // between checks. The penalty is still not skipped, because no point has come into sight yet.
   for (S32 tick = 0; tick < 4; tick++)
      viewer->updateCheckPoints();
   EXPECT_EQ(viewer->checkPoints[0].state, 0);
   EXPECT_EQ(viewer->checkPoints[1].state, 0);
   EXPECT_EQ(viewer->msSinceCheckPoint, 128);
   EXPECT_FALSE(viewer->skipRotationPenalty);
   // From across the wall's end the second point is in sight; the first stays behind the wall.
   viewer->setPosition(Point2F(600, 300));
   // The line from (600, 300) to (100, 700) meets the wall's face at x = 410 near y = 452, between
   // its ends at 400 and 600, so this point stays hidden. The one at (600, 500) lies clear of the
   // wall.
   viewer->checkPoints[0].point = Point2F(100, 700);
   viewer->updateCheckPoints();
   EXPECT_EQ(viewer->checkPoints[0].point, Point2F(600, 500));
   EXPECT_EQ(viewer->checkPoints[0].state, 1);
   EXPECT_EQ(viewer->checkPoints[1].point, Point2F(100, 700));
   EXPECT_EQ(viewer->checkPoints[1].state, 0);
   EXPECT_TRUE(viewer->skipRotationPenalty) << "looked for longer than the time between checks";
}
// An alerted side unit turns to the newest "AIPotentialTurn" plan when asked to, with the setting
// on and before the turn has started playing; its first plan is never the one.
TEST_F(Sight, ACancelledSideUnitTurnsToTheAIsAlertPlan)
{
   // The first row holds two alert plans, at 1 and 3, so that taking the oldest instead of the
   // newest would show. The next three rows each take away one condition and stay on plan 0.
   const struct
   {
      const char* what;
      bool switchPlan;
      bool setting;
      bool pastStart;
      const char* names[4];
      S32 current;
   } rows[] = {
       {"newest alert plan", true, true, false, {"base", "AIPotentialTurn", "flank", "AIPotentialTurn"}, 3},
       {"without the switch", false, true, false, {"base", "AIPotentialTurn", "", ""}, 0},
       {"setting off", true, false, false, {"base", "AIPotentialTurn", "", ""}, 0},
       {"turn playing", true, true, true, {"base", "AIPotentialTurn", "", ""}, 0},
       {"only the first plan", true, true, false, {"AIPotentialTurn", "flank", "", ""}, 0},
   };
   const bool savedSetting = gUnawareSideunitsCalcAIInCaseOfAlert;
   const bool savedLoading = manager->loadingPhaseFinished;
   for (const auto& row : rows)
   {
      GamePlayer* side = addUnit(7, 2, Point2F(300, 300));
      side->sideStatus = 1;
      for (const char* name : row.names)
         if (*name)
         {
            // Empty names only pad the row to four and make no plan, so the index in the current
            // column still matches the plan list.
            Plan* plan = new Plan();
            plan->name = gInternTable->intern(name);
            side->addPlan(plan);
         }
      // Starting from plan 0 makes any other current plan afterwards the work of cancelSideStatus.
      side->setCurrentPlan(0);
      gUnawareSideunitsCalcAIInCaseOfAlert = row.setting;
      manager->turnStartTime = 0.0f;
      // A time of 64 ms is two ticks past the turn's start at 0, which counts as already playing.
      manager->playbackTime = row.pastStart ? 64.0f : 0.0f;
      manager->loadingPhaseFinished = true;
      side->cancelSideStatus(row.switchPlan);
      // The side status ends in every row, whether or not the plan is switched.
      EXPECT_EQ(side->sideStatus, 0) << row.what;
      EXPECT_EQ(side->plans.current, row.current) << row.what;
      // The unit leaves the turn state before it is deleted, so the state keeps no pointer to it
      // and the next row can use id 7 again.
      state->removeUnit(side);
      delete side;
   }
   gUnawareSideunitsCalcAIInCaseOfAlert = savedSetting;
   manager->loadingPhaseFinished = savedLoading;
   manager->playbackTime = 0.0f;
}
} // namespace
