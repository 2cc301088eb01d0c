/*
 * Checks what one team gets to see of the other, first while a match plays up to the turn start
 * and then at the turn start itself, where planning begins. TeamVisibility sets the clock before
 * the turn start and drives collectSeenByTeam and updateVisibility. TurnFilter moves the clock
 * onto the turn start and drives applyTurnVisibility, which moves unseen enemies to substitute
 * positions and gives them substitute plans. The tests steer both through fields of the shared
 * manager and state, so rows that reuse a unit id first take the earlier units out or replace the
 * state. Expected positions are worked out by hand from trigger rectangles and fixed steps.
 */
#include "console/console.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/missionItem.h"
#include "game/plans/planTestSupport.h"
#include "game/world/gameProjectile.h"
#include "game/world/muzzleOffsets.h"
#include "game/world/placedObjects.h"
#include "game/world/sceneryObject.h"

#include <vector>

using namespace PlanTest;

namespace
{
// Puts the clock at 1000, well before the turn start at 10000, because updateVisibility changes
// nothing once the clock has reached the turn start. Tests that need another mode or time
// overwrite these fields after SetUp.
class TeamVisibility : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      manager->visMode = 3;
      manager->turnStartTime = 10000.0f;
      manager->playbackTime = 1000.0f;
   }
};

TEST_F(TeamVisibility, UnseenThingsStayVisibleForTheirPersistence)
{
   // No unit of team 1 looks, so nothing is seen anew: what counts is how long ago it was seen.
   const struct
   {
      // An age in the same unit as the clock and as persistence: 40 gives a last sighting at 1000
      // - 40 = 960. The 50 against 50 row pins the limit as inclusive: still visible at exactly
      // the persistence, gone at 60.
      F32 secondsAgo;
      S32 persistence;
      bool visible;
   } cases[] = {
       {40.0f, 50, true}, {50.0f, 50, true}, {60.0f, 50, false}, {150.0f, 200, true}, {250.0f, 200, false}};
   for (const auto& c : cases)
   {
      GamePlayer* enemy = addUnit(7, 2, Point2F(500, 500));
      enemy->lastSeenTime = 1000.0f - c.secondsAgo;
      DoorObject* door = new DoorObject();
      door->team = 2;
      door->keepVisibleMs = c.persistence;
      door->lastSeenTime = 1000.0f - c.secondsAgo;
      state->objects.push_back(door);
      state->updateVisibility(1);
      EXPECT_EQ(door->visible, c.visible) << c.secondsAgo;
      // The persistence of a row is given to the door alone. The unit is left with its own, which
      // agrees with the rows for 50, so the rows for 200 say nothing about it.
      if (c.persistence == 50)
      {
         EXPECT_EQ(enemy->visible, c.visible) << c.secondsAgo;
      }
      // The state has to let go of the unit and the door before they are deleted, or it would keep
      // dangling pointers into the next row, which adds a unit with id 7 again.
      state->removeUnit(enemy);
      delete enemy;
      state->objects.clear();
      delete door;
   }
}

TEST_F(TeamVisibility, SeenEnemiesAreRecordedAndModeZeroShowsAll)
{
   GamePlayer* viewer = addUnit(1, 1, Point2F(500, 500));
   viewer->visionAngle = 360.0f;
   GamePlayer* enemy = addUnit(2, 2, Point2F(520, 500));
   // At clock 1000 this sighting is 1100 old. Together with the cleared visible flag it ensures
   // that the enemy turns visible through being seen now, not through persistence.
   enemy->lastSeenTime = -100.0f;
   enemy->visible = false;
   Vector<ObjectBase*> seen;
   state->collectSeenByTeam(1, seen);
   // One entry: the enemy 20 away. The viewer itself is not listed among what its team sees.
   ASSERT_EQ(seen.size(), 1u);
   state->updateVisibility(1);
   EXPECT_TRUE(enemy->visible);
   EXPECT_EQ(enemy->lastSeenTime, 1000.0f);
   EXPECT_EQ(enemy->lastSeenPosition, Point2F(520, 500));
   // Past the turn start nothing changes any more.
   enemy->visible = false;
   // The clock is now equal to the turn start, which already counts as past it. The flag cleared
   // by hand would come back if the update still looked, since the viewer has not moved.
   manager->playbackTime = 10000.0f;
   state->updateVisibility(1);
   EXPECT_FALSE(enemy->visible);
   // The clock still stands at the turn start, so this also shows that mode 0 is handled before
   // that time limit applies.
   manager->visMode = 0;
   state->updateVisibility(1);
   EXPECT_TRUE(enemy->visible);
   EXPECT_TRUE(viewer->visible);
}

TEST_F(TeamVisibility, ModesFiveAndSixSeeBeyondSight)
{
   // Team 1's unit looks the other way, far off: sight alone finds nothing.
   addUnit(1, 1, Point2F(0, 0));
   // Inside the first trigger below, which covers 49000 to 51000 on both axes, as is the door at
   // (50010, 50010). The other enemy, at x 60000, falls in the second trigger, which starts at x
   // 59000.
   GamePlayer* inRoom = addUnit(2, 2, Point2F(50000, 50000));
   GamePlayer* outside = addUnit(3, 2, Point2F(60000, 50000));
   DoorObject* door = new DoorObject();
   door->team = 2;
   door->setPosition(Point2F(50010, 50010));
   state->objects.push_back(door);
   Encounter* encounter = new Encounter();
   encounter->pushTrigger(new GameTrigger("locationType*SLT_LargeRoom*2*2", RectF(49000, 49000, 2000, 2000)));
   encounter->pushTrigger(
       new GameTrigger("locationType*SLT_OutsideNature*5", RectF(59000, 49000, 2000, 2000)));
   manager->setEncounter(encounter);
   // Collects into a new list at each call, so results of an earlier mode cannot linger. The copy
   // into a std::vector lets the expectations compare whole lists, order included.
   const auto seenNow = [&]
   {
      Vector<ObjectBase*> seen;
      state->collectSeenByTeam(1, seen);
      std::vector<ObjectBase*> list(seen.begin(), seen.end());
      return list;
   };
   EXPECT_TRUE(seenNow().empty());
   // Mode 5: what stands outside rooms (location types 2 and 3) counts as seen.
   manager->visMode = 5;
   EXPECT_EQ(seenNow(), std::vector<ObjectBase*>{outside});
   // Mode 6: everything, until the state goes dark.
   manager->visMode = 6;
   // The comparison depends on order: units come first in the order they were added, then objects.
   // The team's own unit is left out.
   EXPECT_EQ(seenNow(), (std::vector<ObjectBase*>{inRoom, outside, door}));
   // The signal goes through the script function, so the binding is tested along with the flag.
   // Mode 6 stays set, and the list is empty all the same.
   Con::evaluateScript("c_goDarkSignal();");
   EXPECT_TRUE(state->goDark);
   EXPECT_TRUE(seenNow().empty());
}

/// The turn filter at the start of team 1's planning (turn start 10000).
class TurnFilter : public TeamVisibility
{
protected:
   // The base SetUp must run first, as it would otherwise put the clock back to 1000. The
   // encounter starts without triggers; tests add theirs through the kept pointer, which is the
   // one the manager uses.
   void SetUp() override
   {
      TeamVisibility::SetUp();
      manager->playbackTime = 10000.0f;
      encounter = new Encounter();
      manager->setEncounter(encounter);
   }

   /// A team-1 unit that sees all round.
   GamePlayer* addViewer(S32 id, const Point2F& at)
   {
      GamePlayer* viewer = addUnit(id, 1, at);
      viewer->visionAngle = 360.0f;
      return viewer;
   }

   // The plan has a single edge starting where the enemy stands. Tests can thus tell the unit's
   // own plan from a substitute one, and mode 1 has a plan start to leave the unit at.
   GamePlayer* addEnemy(S32 id, const Point2F& at)
   {
      GamePlayer* enemy = addUnit(id, 2, at);
      givePlan(enemy, {timeEdge(at, 0.0f)});
      return enemy;
   }

   Encounter* encounter = nullptr;
};

TEST_F(TurnFilter, SettingsDecideWhetherAnEnemyInSightIsReplaced)
{
   // The enemy stands 40 from a viewer that sees all round, so it is in sight in each row. Only
   // mode 2 with turn start 0 replaces it regardless; the same mode at turn start 10000 leaves it
   // alone.
   const struct
   {
      const char* name;
      S32 visMode;
      F32 turnStart;
      bool disabled;
      S32 bidding;
      bool replaced;
   } cases[] = {
       {"mode 0", 0, 10000.0f, false, 0, false},
       {"mode 3 in sight", 3, 10000.0f, false, 0, false},
       {"mode 2 later turn", 2, 10000.0f, false, 0, false},
       {"mode 2 first turn ignores sightings", 2, 0.0f, false, 0, true},
       {"mode 1 first turn is off", 1, 0.0f, false, 0, false},
       {"bidding on the first turn is off", 3, 0.0f, false, 1, false},
       {"turned off", 3, 10000.0f, true, 0, false},
   };
   for (const auto& c : cases)
   {
      manager->visMode = c.visMode;
      manager->turnStartTime = c.turnStart;
      manager->playbackTime = c.turnStart;
      manager->disableTurnVising = c.disabled;
      manager->biddingPhase = c.bidding;
      GamePlayer* viewer = addViewer(1, Point2F(500, 500));
      GamePlayer* enemy = addEnemy(2, Point2F(540, 500));
      // The state outlives the row, so a flag left set by an earlier row would hide a filter that
      // did not run.
      state->turnVisApplied = false;
      state->applyTurnVisibility(1);
      EXPECT_EQ(enemy->placeholder, c.replaced) << c.name;
      EXPECT_EQ(enemy->getPosition() != Point2F(540, 500), c.replaced) << c.name;
      // The flag tells that the filter ran, not that it replaced anyone: mode 3 with the enemy in
      // sight expects it set and the enemy untouched. Mode 1 or bidding at turn start 0 expects it
      // clear.
      EXPECT_EQ(state->turnVisApplied,
                c.visMode != 0 && !c.disabled && !(c.turnStart == 0.0f && (c.visMode == 1 || c.bidding != 0)))
          << c.name;
      for (GamePlayer* unit : {viewer, enemy})
      {
         state->removeUnit(unit);
         delete unit;
      }
      manager->placeholderPlans.clear();
   }
}

TEST_F(TurnFilter, UnseenEnemiesWithoutSightingStandFortyApartAtTheDefaultSpot)
{
   // No "missionLot": the default spot is the game zone's corner + (150, -50).
   GamePlayer* enemies[3];
   for (S32 i = 0; i < 3; i++)
      enemies[i] = addEnemy(10 + i, Point2F(1500.0f + 100.0f * F32(i), 1500.0f));
   GamePlayer* civilian = addUnit(20, 3, Point2F(1800, 1800));
   state->applyTurnVisibility(1);
   EXPECT_FALSE(civilian->placeholder);
   EXPECT_EQ(civilian->getPosition(), Point2F(1800, 1800));
   for (S32 i = 0; i < 3; i++)
   {
      GamePlayer* enemy = enemies[i];
      // The true positions are 100 apart, the substitute ones 40: x is 150, 190 and 230, all at y
      // -50. Nothing of the real layout shows through.
      const Point2F expected(150.0f + 40.0f * F32(i), -50.0f);
      EXPECT_EQ(enemy->getPosition(), expected) << i;
      EXPECT_TRUE(enemy->placeholder);
      EXPECT_TRUE(enemy->hiddenThisTurn);
      EXPECT_TRUE(enemy->visible);
      // The real position is kept beside the substitute one.
      EXPECT_EQ(enemy->truePosition, Point2F(1500.0f + 100.0f * F32(i), 1500.0f));
      Plan* plan = enemy->plans.getCurrentPlan();
      ASSERT_NE(plan, nullptr);
      EXPECT_EQ(plan->unitId, enemy->id);
      EXPECT_EQ(plan->edges[0]->getStartWaypoint().position, expected);
      EXPECT_EQ(enemy->dynamicMoveTarget, expected);
      EXPECT_FALSE(enemy->onDynamicPath);
   }
   ASSERT_EQ(manager->placeholderPlans.size(), 3u);

   // Applied again, each unit keeps its one substitute plan.
   state->applyTurnVisibility(1);
   EXPECT_EQ(manager->placeholderPlans.size(), 3u);
   // The enemy's own plan from addEnemy and the one substitute. A second substitute would make
   // this 3.
   EXPECT_EQ(enemies[0]->plans.size(), 2u);
   EXPECT_EQ(enemies[0]->plans.getCurrentPlan(), manager->placeholderPlans[0].get());
}

TEST_F(TurnFilter, AnUnseenEnemyIsPlacedByItsSightingItsFlagsAndTheMode)
{
   GameTrigger* hostageZone = new GameTrigger("HostagePen", RectF(1000, 1000, 100, 100));
   encounter->triggers.push_back(hostageZone);
   GamePlayerData* hostageBlock = new GamePlayerData();
   ASSERT_TRUE(hostageBlock->registerWithSimNamed("filterHostage"));
   Sim::rootGroup()->addObject(hostageBlock);
   hostageBlock->isHostage = true;

   // The coordinate -100000 on both axes is the place off the board, where a unit is also
   // invisible and deactivated. The mode 1 row expects the position unchanged, yet the unit still
   // counts as a placeholder.
   const struct
   {
      const char* name;
      S32 visMode;
      bool sighted;
      bool offBoard;
      bool hostage;
      Point2F expected;
      bool visible;
      bool deactivated;
   } cases[] = {
       {"sighted", 3, true, false, false, Point2F(300, 320), true, false},
       {"off board wins over a sighting", 3, true, true, false, Point2F(-100000, -100000), false, true},
       {"mode 4 keeps the unsighted off the board", 4, false, false, false, Point2F(-100000, -100000), false,
        true},
       {"mode 6 likewise", 6, false, false, false, Point2F(-100000, -100000), false, true},
       {"mode 1 stays at its plan's start", 1, false, false, false, Point2F(1500, 1500), true, false},
       {"a hostage goes to the hostage zone", 3, false, false, true, Point2F(1020, 1020), true, false},
   };
   for (const auto& c : cases)
   {
      manager->visMode = c.visMode;
      GamePlayer* enemy = addEnemy(2, Point2F(1500, 1500));
      enemy->offBoard = c.offBoard;
      // Differs from the sighted stance of 1, so the later check can pass only if the stance was
      // copied from the sighting.
      enemy->stance = 0;
      if (c.hostage)
         enemy->dataBlock = hostageBlock;
      if (c.sighted)
      {
         enemy->hasBeenSeen = true;
         enemy->lastSeenPosition = Point2F(300, 320);
         enemy->lastSeenRotation = 1.5f;
         enemy->lastSeenStance = 1;
      }
      state->applyTurnVisibility(1);
      EXPECT_EQ(enemy->getPosition(), c.expected) << c.name;
      EXPECT_EQ(enemy->visible, c.visible) << c.name;
      EXPECT_EQ(enemy->deactivated, c.deactivated) << c.name;
      EXPECT_TRUE(enemy->placeholder) << c.name;
      // The off board row carries a sighting too, but it is overruled there, so rotation and
      // stance are checked only where the sighting decides the place.
      if (c.sighted && !c.offBoard)
      {
         EXPECT_EQ(enemy->getRotation(), 1.5f);
         EXPECT_EQ(enemy->stance, 1);
      }
      state->removeUnit(enemy);
      delete enemy;
      manager->placeholderPlans.clear();
   }
}

TEST_F(TurnFilter, HostagesFillTheirZoneRowByRowAndOthersStepAcrossTheMissionLot)
{
   // A zone two spots wide: the third hostage starts the next row.
   encounter->triggers.push_back(new GameTrigger("hostageArea", RectF(1000, 1000, 40, 100)));
   // Spots for hostages begin 20 in from the zone's corner and step by 30, giving (1020, 1020),
   // (1050, 1020) and then (1020, 1050). The lot serves the two enemies that are not hostages.
   encounter->triggers.push_back(new GameTrigger("missionLot", RectF(400, 400, 200, 200)));
   GamePlayerData* hostageBlock = new GamePlayerData();
   ASSERT_TRUE(hostageBlock->registerWithSimNamed("filterHostage2"));
   Sim::rootGroup()->addObject(hostageBlock);
   hostageBlock->isHostage = true;
   GamePlayer* hostages[3];
   for (S32 i = 0; i < 3; i++)
   {
      hostages[i] = addEnemy(10 + i, Point2F(1800, 200.0f + 30.0f * F32(i)));
      hostages[i]->dataBlock = hostageBlock;
   }
   GamePlayer* first = addEnemy(20, Point2F(1800, 1500));
   GamePlayer* second = addEnemy(21, Point2F(1800, 1600));
   state->applyTurnVisibility(1);
   EXPECT_EQ(hostages[0]->getPosition(), Point2F(1020, 1020));
   EXPECT_EQ(hostages[1]->getPosition(), Point2F(1050, 1020));
   EXPECT_EQ(hostages[2]->getPosition(), Point2F(1020, 1050));
   // The lot's centre is (500, 500); each unit steps (50, 50) on from the last one placed.
   EXPECT_EQ(first->getPosition(), Point2F(550, 550));
   // The steps add up over the units placed in the lot. The three hostages placed before do not
   // count, or the first unit would not stand at (550, 550).
   EXPECT_EQ(second->getPosition(), Point2F(600, 600));
}

TEST_F(TurnFilter, UnseenEnemyObjectsGoUnlessTheyAreFixturesOfTheLevel)
{
   manager->visMode = 3;
   const struct
   {
      const char* name;
      ObjectBase* object;
      S32 team;
      // Measured against the clock at 10000: 100 is 9900 old and far beyond the persistence of 50,
      // while 9960 is 40 old and within it. The door, scenery and mission item are just as old as
      // the first grenade but stay.
      F32 lastSeen;
      bool kept;
   } cases[] = {
       {"old enemy grenade", new Grenade(), 2, 100.0f, false},
       {"enemy grenade seen 40 ms ago", new Grenade(), 2, 9960.0f, true},
       {"own grenade", new Grenade(), 1, 100.0f, true},
       {"enemy door", new DoorObject(), 2, 100.0f, true},
       {"enemy scenery", new SceneryObject(), 2, 100.0f, true},
       {"enemy mission item", new MissionItem(), 2, 100.0f, true},
   };
   for (const auto& c : cases)
   {
      c.object->team = c.team;
      c.object->lastSeenTime = c.lastSeen;
      // Grenades start out persisting for ever; 50 ms makes "old" mean something.
      c.object->keepVisibleMs = 50;
      c.object->setPosition(Point2F(1500, 1500));
      state->objects.push_back(c.object);
   }
   // One pass filters all six objects together, so taking the old grenade out must not make the
   // pass skip or drop its neighbours.
   state->applyTurnVisibility(1);
   for (const auto& c : cases)
      EXPECT_EQ(GameTest::isListed(state.get(), c.object), c.kept) << c.name;
}

// A hidden enemy that was walking to a split is put at its substitute start and stops walking:
// left walking it would "arrive" at once where it now stands and give up its side status.
TEST_F(TurnFilter, ADeadEnemyStaysWhereItFellAndStaysKnown)
{
   // No unit of team 1 looks: only being dead keeps the enemy known.
   GamePlayer* dead = addEnemy(5, Point2F(1500, 1500));
   dead->alive = false;
   // Cleared by hand so that the filter itself has to set it again.
   dead->visible = false;
   state->applyTurnVisibility(1);
   EXPECT_FALSE(dead->placeholder);
   EXPECT_FALSE(dead->hiddenThisTurn);
   EXPECT_EQ(dead->getPosition(), Point2F(1500, 1500));
   EXPECT_TRUE(dead->visible);
   EXPECT_TRUE(manager->placeholderPlans.empty());

   // Before the turn start every tick renews its sighting where it lies.
   manager->playbackTime = 1000.0f;
   dead->visible = false;
   state->updateVisibility(1);
   EXPECT_EQ(dead->lastSeenTime, 1000.0f);
   EXPECT_EQ(dead->lastSeenPosition, Point2F(1500, 1500));
   EXPECT_TRUE(dead->visible);
}

TEST_F(TurnFilter, APlaceholderStopsTheWalkItWasOn)
{
   manager->visMode = 3;
   GamePlayer* enemy = addEnemy(2, Point2F(1500, 1500));
   enemy->sideStatus = 1;
   // These fields describe a walk under way to (1800, 1500). The filter has to end it in full:
   // flag, path and target, with the target set to the new position.
   enemy->hasDynamicMoveTarget = true;
   enemy->dynamicMoveKind = 0;
   enemy->onDynamicPath = true;
   enemy->dynamicMoveTarget = Point2F(1800, 1500);
   state->applyTurnVisibility(1);
   ASSERT_TRUE(enemy->placeholder);
   EXPECT_FALSE(enemy->hasDynamicMoveTarget);
   EXPECT_FALSE(enemy->onDynamicPath);
   EXPECT_EQ(enemy->dynamicMoveTarget, enemy->getPosition());
   step();
   EXPECT_EQ(enemy->sideStatus, 1) << "still a side unit after a tick";
}

namespace
{
struct ShownModel : public WeakRefBase
{
};
} // namespace

// A hidden enemy put at its substitute start draws its aim line anew from there, on a real tick
// of a unit with a model and a target; otherwise no line is drawn.
TEST_F(TurnFilter, APlaceholderDrawsItsAimLineFromItsSubstituteStart)
{
   manager->visMode = 3;
   // Drops estimated offsets left from earlier, so the line starts exactly at the unit's
   // substitute position.
   clearEstimatedMuzzleOffsets();
   // Replaces the script callback with one that appends id, start and end to a variable. The first
   // row gives unit 2, from \"150 -50 0\" to its target at \"1500 100\".
   Con::evaluateScript("function spawnUnitAimLine(%id, %from, %to, %heading, %data, %tta)"
                       "{ $aimLines = $aimLines @ %id @ \"|\" @ %from @ \"|\" @ %to @ \";\"; }");
   // The first row meets all three conditions; each later row takes away just one, so an empty
   // result points to that condition.
   const struct
   {
      bool realTick, model, target;
      const char* lines;
   } rows[] = {
       {true, true, true, "2|150 -50 0|1500 100;"},
       {false, true, true, ""},
       {true, false, true, ""},
       {true, true, false, ""},
   };
   ShownModel model;
   for (const auto& row : rows)
   {
      GamePlayer* aimedAt = addUnit(1, 1, Point2F(1500, 100));
      GamePlayer* enemy = addEnemy(2, Point2F(1500, 1500));
      enemy->targetId = row.target ? aimedAt->id : 0;
      enemy->displayLink = row.model ? &model : nullptr;
      // Set only around the call under test, so that setting up and clearing away a row do not
      // count as part of a real tick.
      manager->duringRealTick = row.realTick;
      Con::evaluateScript("$aimLines = \"\";");
      state->applyTurnVisibility(1);
      manager->duringRealTick = false;
      enemy->displayLink = nullptr;
      ASSERT_TRUE(enemy->placeholder);
      EXPECT_EQ(enemy->getPosition(), Point2F(150, -50));
      EXPECT_STREQ(Con::readVariable("$aimLines"), row.lines) << row.realTick << row.model << row.target;
      // A new state drops both units at once, letting the next row add ids 1 and 2 again and start
      // from the first default spot, (150, -50).
      state = new TurnState();
      manager->setTurnState(state);
      manager->placeholderPlans.clear();
   }
}

TEST_F(TurnFilter, APlaceholderBeginsItsTurnWithoutLookingForABoundary)
{
   manager->visMode = 3;
   GamePlayer* enemy = addEnemy(2, Point2F(1500, 1500));
   Plan* own = enemy->plans.getCurrentPlan();
   // Gives the enemy's own plan a boundary at exactly the time the turn starts, so a search for
   // one would find it there and not in the substitute plan.
   addStack(own->edges[0], 0.0f, {new TurnBoundaryOrder(10000.0f)});
   state->applyTurnVisibility(1);
   Plan* substitute = enemy->plans.getCurrentPlan();
   ASSERT_NE(substitute, own);
   state->startTurnForUnits(10000.0f);
   // Starting the turn must leave the substitute current. Going back to the own plan would bring
   // back the route that the filter hid.
   EXPECT_EQ(enemy->plans.getCurrentPlan(), substitute);
}
} // namespace
