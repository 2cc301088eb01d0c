/*
 * Checks the item rules by putting units and items on one shared turn, calling the item methods
 * and reading the flags they leave. One group asks whether a unit may take an item, from where it
 * stands or from a plan point. Another carries a bomb through its course: picked up by team 1,
 * armed in a zone, then defused by team 2 or exploding when its timer runs over. The rest cover
 * items passing between units and the drop and pick-up orders, where a begin call starts the wait
 * and step calls return true once the work is done.
 */
#include "game/encounter/encounter.h"
#include "game/encounter/missionItem.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "support/testSupport.h"

namespace
{
/// Items lying on open ground, a bomb zone in the north-east corner; team 1 is the active team.
class Items : public GameTest::WalkerFixture
{
protected:
   Items() : GameTest::WalkerFixture("fixtureItemCarrier") {}

   void SetUp() override
   {
      // The lines below work on the inherited datablock and manager, so the base set-up goes
      // first.
      GameTest::WalkerFixture::SetUp();
      // Wider than the distances these tests use, so that walls and reach decide a case and not
      // the range of sight.
      datablock->maxVisRange = 2000.0f;
      encounter = new Encounter();
      manager->setEncounter(encounter);
      manager->activeTeam = 1;
      // The zone runs from 1500 to 1800 on both axes: a bomb at 1600, 1600 is inside it and one at
      // 1000, 1000 is outside.
      encounter->pushTrigger(new GameTrigger("bombZoneA", RectF(1500, 1500, 300, 300)));
      savedAutomatic = gcmAutomaticItemPickup;
      savedOnlyTeam1 = gcmOnlyTeam1CanPickupItems;
      savedTakeItems = gcmGetItemsOfPeopleYouKill;
   }
   void TearDown() override
   {
      // These switches are globals and outlive a test. Restoring them here rather than in the test
      // bodies also covers a test that an ASSERT ends early, since gtest still runs TearDown.
      gcmAutomaticItemPickup = savedAutomatic;
      gcmOnlyTeam1CanPickupItems = savedOnlyTeam1;
      gcmGetItemsOfPeopleYouKill = savedTakeItems;
      manager->setEncounter(nullptr);
      encounter = nullptr;
      GameTest::WalkerFixture::TearDown();
   }

   // The name decides the kind: "bomb" yields an item with isBomb set, while the default "loot" is
   // treated as an ordinary item.
   MissionItem* item(S32 id, const Point2F& at, const char* name = "loot")
   {
      return GameTest::addMissionItem(*state, id, at, name);
   }

   // Ties the unit to the same turn that item() fills, so both sides of a pick-up belong to one
   // state.
   GamePlayer* carrier(S32 id, S32 team, const Point2F& at)
   {
      GamePlayer* unit = addUnit(id, team, at);
      unit->turnState = state;
      return unit;
   }

   StrongRefPtr<Encounter> encounter;
   bool savedAutomatic = false;
   bool savedOnlyTeam1 = false;
   bool savedTakeItems = false;
};

TEST_F(Items, WhoMayPickAnItemUp)
{
   // How far a side reaches: 30 units, 10 with automatic pick-up, 150 for a side other than the
   // active one while the match keeps a turn start or is a single-player map match.
   enum Reach
   {
      Plain,
      MapMatch,
      MultiplayerMapMatch,
      TurnStart,
   };
   const struct
   {
      const char* what;
      S32 team;
      F32 distance;
      bool automatic;
      bool onlyTeam1;
      bool wall;
      F32 activeFrom;
      Reach reach;
      bool pickable;
   } cases[] = {
       {"within 30 units", 1, 29.0f, false, false, false, 0.0f, Plain, true},
       {"beyond 30 units", 1, 31.0f, false, false, false, 0.0f, Plain, false},
       {"automatic pick-up reaches 10", 1, 11.0f, true, false, false, 0.0f, Plain, false},
       {"automatic pick-up within 10", 1, 9.0f, true, false, false, 0.0f, Plain, true},
       {"only team 1 may", 2, 20.0f, false, true, false, 0.0f, Plain, false},
       {"behind a wall", 1, 29.0f, false, false, true, 0.0f, Plain, false},
       {"not active yet", 1, 20.0f, false, false, false, 500.0f, Plain, false},
       {"the other side beyond 30", 2, 31.0f, false, false, false, 0.0f, Plain, false},
       {"the other side in a map match", 2, 149.0f, false, false, false, 0.0f, MapMatch, true},
       {"the other side beyond 150", 2, 151.0f, false, false, false, 0.0f, MapMatch, false},
       {"the active side in a map match", 1, 31.0f, false, false, false, 0.0f, MapMatch, false},
       {"the other side in a multiplayer map match", 2, 31.0f, false, false, false, 0.0f, MultiplayerMapMatch,
        false},
       {"the other side with a turn start", 2, 149.0f, false, false, false, 0.0f, TurnStart, true},
       {"automatic pick-up in a map match", 2, 11.0f, true, false, false, 0.0f, MapMatch, false},
   };
   // The fixture does not save these two, so the test does it itself. The loop uses EXPECT and no
   // ASSERT, so the restoring lines at the end are reached even when a case fails.
   const bool savedMapMatch = gcmIsMapMatch;
   const bool savedSinglePlayer = gcmIsSinglePlayer;
   // With the clock at 320, an item active from 0 can be taken and one active from 500 cannot yet.
   manager->playbackTime = 320.0f;
   for (const auto& c : cases)
   {
      gcmAutomaticItemPickup = c.automatic;
      gcmOnlyTeam1CanPickupItems = c.onlyTeam1;
      // MapMatch sets both globals and MultiplayerMapMatch the first alone, which is why team 2 at
      // 31 units is refused there but accepted at 149 in the single-player case. TurnStart sets
      // neither and relies on the turn start state.
      gcmIsMapMatch = c.reach == MapMatch || c.reach == MultiplayerMapMatch;
      gcmIsSinglePlayer = c.reach == MapMatch;
      manager->setTurnStartState(c.reach == TurnStart ? state : nullptr);
      state->terrain->clearWalls();
      // The wall stands at x 1010 to 1014 across the line from the unit at 1000 to the item at
      // 1029. That distance is within reach, so the wall alone causes the refusal.
      if (c.wall)
         state->terrain->walls.push_back(GameTest::makeBoxWall(1010, 900, 4, 200));
      MissionItem* loot = item(50, Point2F(1000 + c.distance, 1000));
      loot->activeFromTime = c.activeFrom;
      GamePlayer* unit = carrier(7, c.team, Point2F(1000, 1000));
      EXPECT_EQ(unit->canPickUp(loot), c.pickable) << c.what;
      // The turn gives up its pointer before the object is deleted, so it never holds a dead one,
      // and the next case can use ids 7 and 50 again.
      state->removeUnit(unit);
      delete unit;
      state->objects.remove(loot);
      delete loot;
   }
   manager->setTurnStartState(nullptr);
   gcmIsMapMatch = savedMapMatch;
   gcmIsSinglePlayer = savedSinglePlayer;
}

// The planning-time form: from a plan point, wherever the unit stands now.
TEST_F(Items, AnItemIsPickupableFromAPlanPointWithinReachInSightAndByTheBombRule)
{
   const struct
   {
      const char* what;
      S32 team;
      F32 distance;
      bool wall;
      bool carried;
      const char* name;
      bool armed;
      bool pickable;
   } cases[] = {
       {"within 30 units of the point", 1, 29.0f, false, false, "loot", false, true},
       {"beyond 30 units of the point", 1, 31.0f, false, false, "loot", false, false},
       {"behind a wall", 1, 29.0f, true, false, "loot", false, false},
       {"carried", 1, 10.0f, false, true, "loot", false, false},
       {"the unarmed bomb by team 1", 1, 10.0f, false, false, "bomb", false, true},
       {"the unarmed bomb by team 2", 2, 10.0f, false, false, "bomb", false, false},
       {"the armed bomb by team 1", 1, 10.0f, false, false, "bomb", true, false},
       {"the armed bomb by team 2", 2, 10.0f, false, false, "bomb", true, true},
   };
   // Automatic pick-up cuts the reach of canPickUp to 10 units, so it is held off here to let the
   // 29-unit case measure the full reach. TearDown puts the old value back.
   gcmAutomaticItemPickup = false;
   for (const auto& c : cases)
   {
      state->terrain->clearWalls();
      if (c.wall)
         state->terrain->walls.push_back(GameTest::makeBoxWall(1010, 900, 4, 200));
      MissionItem* loot = item(50, Point2F(1000 + c.distance, 1000), c.name);
      // The flag is set without a carrier and without an entry in a carried list, so the flag by
      // itself must be enough to refuse the item.
      loot->carried = c.carried;
      // Arming swaps the side that may take the bomb: team 1 while it is unarmed, team 2 once it
      // is armed.
      loot->armed = c.armed;
      // The unit stands far from both: only the plan point counts.
      GamePlayer* unit = carrier(7, c.team, Point2F(400, 400));
      EXPECT_EQ(loot->isPickupableFrom(Point2F(1000, 1000), *unit, *state), c.pickable) << c.what;
      state->removeUnit(unit);
      delete unit;
      state->objects.remove(loot);
      delete loot;
   }
   state->terrain->clearWalls();
}

TEST_F(Items, TheBombIsArmedInABombZoneAndDefusedByTeamTwo)
{
   MissionItem* bomb = item(50, Point2F(1600, 1600), "bomb");
   ASSERT_TRUE(bomb->isBomb);
   GamePlayer* attacker = carrier(7, 1, Point2F(1600, 1600));
   GamePlayer* defender = carrier(8, 2, Point2F(1610, 1600));
   EXPECT_FALSE(defender->canPickUp(bomb)) << "team 2 leaves an unarmed bomb";
   ASSERT_TRUE(attacker->canPickUp(bomb));
   attacker->pickUpItem(bomb);
   EXPECT_EQ(attacker->carriedItemIds, Vector<S32>({50}));
   EXPECT_TRUE(bomb->carried);

   // Outside the zone the bomb goes down at once, unarmed.
   attacker->setPosition(Point2F(1000, 1000));
   EXPECT_EQ(bomb->getPosition(), Point2F(1000, 1000)) << "a carried item moves with its carrier";
   // A delay of -1 means that no waiting applies at this place.
   EXPECT_EQ(bomb->bombDropDelay(), -1.0f);
   attacker->dropItem(bomb);
   EXPECT_FALSE(bomb->armed);
   EXPECT_TRUE(attacker->carriedItemIds.empty());

   // Inside it arming takes 3000 ms and the dropped bomb is armed.
   attacker->pickUpItem(bomb);
   attacker->setPosition(Point2F(1600, 1600));
   EXPECT_EQ(bomb->bombDropDelay(), 3000.0f);
   // dropItem does not wait. The 3000 ms are merely reported by bombDropDelay, and it is the drop
   // order that keeps them, so a direct call arms the bomb at once.
   attacker->dropItem(bomb);
   EXPECT_TRUE(bomb->armed);
   EXPECT_TRUE(bomb->inBombZone);
   EXPECT_EQ(bomb->bombZoneTime, 0.0f);
   // Once armed, the bomb carries the team of the unit that armed it.
   EXPECT_EQ(bomb->team, 1);
   EXPECT_FALSE(attacker->canPickUp(bomb)) << "team 1 leaves an armed bomb";
   ASSERT_TRUE(defender->canPickUp(bomb));
   defender->pickUpItem(bomb);
   EXPECT_TRUE(bomb->defused);
}

TEST_F(Items, AnArmedBombExplodesOnceOnTheTickCrossing25000)
{
   MissionItem* bomb = item(50, Point2F(1600, 1600), "bomb");
   // The zone flag and the timer are planted by hand, so no unit has to carry and drop the bomb
   // first. One tick adds 32 ms: 24992 becomes 25024 and passes 25000.
   bomb->inBombZone = true;
   bomb->bombZoneTime = 24992.0f;
   bomb->tick();
   EXPECT_EQ(bomb->bombZoneTime, 25024.0f);
   EXPECT_EQ(state->explosions.size(), 1u);
   // Ten more ticks must add nothing, because the explosion belongs to the tick that crosses the
   // limit and not to each tick beyond it.
   for (S32 i = 0; i < 10; i++)
      bomb->tick();
   EXPECT_EQ(state->explosions.size(), 1u);

   MissionItem* exact = item(51, Point2F(1600, 1600), "bomb");
   exact->inBombZone = true;
   // This bomb lands exactly on the limit: 24968 + 32 = 25000. The comparison is strict, so the
   // explosion comes one tick later, at 25032.
   exact->bombZoneTime = 24968.0f;
   exact->tick();
   EXPECT_EQ(exact->bombZoneTime, 25000.0f);
   EXPECT_EQ(state->explosions.size(), 1u) << "25000 itself has not passed";
   exact->tick();
   EXPECT_EQ(state->explosions.size(), 2u);
}

TEST_F(Items, ItemsChangeHandsAndFallWithTheirCarrier)
{
   MissionItem* first = item(50, Point2F(1000, 1000));
   MissionItem* second = item(51, Point2F(1000, 1000));
   GamePlayer* victim = carrier(7, 2, Point2F(1000, 1000));
   GamePlayer* killer = carrier(8, 1, Point2F(1200, 1000));
   victim->pickUpItem(first);
   victim->pickUpItem(second);
   victim->carriedItemIds.push_back(99); // names no item

   // The list is emptied from the back: 50, 51, 99 on the victim becomes 51, 50 on the killer. The
   // id without an item vanishes from both, and the 200 units between the two do not matter.
   killer->takeItemsOf(victim);
   EXPECT_TRUE(victim->carriedItemIds.empty());
   EXPECT_EQ(killer->carriedItemIds, Vector<S32>({51, 50}));
   EXPECT_EQ(first->carrierId, 8);

   // A killed carrier drops what it carries where it falls.
   killer->carriedItemIds.push_back(99);
   // No killer is passed, so nobody can take the items and they fall at the carrier's own spot, x
   // 1200. The stray 99 must not upset this either.
   manager->killUnit(killer, false, -1, nullptr, 16);
   EXPECT_TRUE(killer->carriedItemIds.empty());
   EXPECT_FALSE(first->carried);
   EXPECT_EQ(first->getPosition(), Point2F(1200, 1000));

   // With the rule on, the killer takes the victim's items instead.
   gcmGetItemsOfPeopleYouKill = true;
   GamePlayer* looter = carrier(9, 1, Point2F(1000, 1000));
   GamePlayer* holder = carrier(10, 2, Point2F(1100, 1000));
   // The item lies 100 units away at x 1200. pickUpItem does not test the reach, so callers who
   // care must ask canPickUp first.
   holder->pickUpItem(first);
   manager->killUnit(holder, false, 0, looter, 0);
   EXPECT_EQ(looter->carriedItemIds, Vector<S32>({50}));
}

TEST_F(Items, DroppingAnItemNotCarriedIsReported)
{
   MissionItem* loot = item(50, Point2F(1000, 1000));
   GamePlayer* unit = carrier(7, 1, Point2F(1100, 1000));
   VL2Test::ConsoleCapture capture;
   unit->dropItem(loot);
   EXPECT_TRUE(capture.contains("SERIOUS ERROR GamePlayer::dropItem WAS NOT IN MY CARRIED LIST"));
   // The report does not stop the drop: the item that lay at x 1000 still ends up where the unit
   // stands, at 1100.
   EXPECT_EQ(loot->getPosition(), Point2F(1100, 1000));
}
TEST_F(Items, ItemOrdersWaitOnlyWhileArmingOrDefusingTheBomb)
{
   manager->playbackTime = 1000.0f;
   // A drop order of a unit carrying nothing is done at once.
   GamePlayer* empty = carrier(6, 1, Point2F(500, 500));
   empty->beginDropOrder(-1);
   EXPECT_TRUE(empty->stepDropOrder(-1));

   // Outside a bomb zone the bomb goes down at once, unarmed.
   MissionItem* bomb = item(50, Point2F(1000, 1000), "bomb");
   GamePlayer* attacker = carrier(7, 1, Point2F(1000, 1000));
   attacker->pickUpItem(bomb);
   // An id of -1 names no particular item and still puts down what the unit carries. The bomb is
   // already on the ground after the begin call, before any step.
   attacker->beginDropOrder(-1);
   EXPECT_FALSE(bomb->carried);
   EXPECT_FALSE(bomb->armed);
   EXPECT_TRUE(attacker->stepDropOrder(-1));

   // Inside one the unit waits more than 3000 ms, then the bomb is armed with its timer at 0.
   attacker->pickUpItem(bomb);
   attacker->setPosition(Point2F(1600, 1600));
   // The wait counts from the clock at this call, 1000, so 3999 and 4000 are too early and 4001 is
   // the first time that finishes it.
   attacker->beginDropOrder(50);
   EXPECT_TRUE(bomb->carried);
   manager->playbackTime = 3999.0f;
   EXPECT_FALSE(attacker->stepDropOrder(50));
   EXPECT_TRUE(bomb->carried);
   // The delay must have passed, not merely been reached.
   manager->playbackTime = 4000.0f;
   EXPECT_FALSE(attacker->stepDropOrder(50));
   manager->playbackTime = 4001.0f;
   EXPECT_TRUE(attacker->stepDropOrder(50));
   EXPECT_TRUE(bomb->armed);
   EXPECT_TRUE(bomb->inBombZone);
   EXPECT_EQ(bomb->bombZoneTime, 0.0f);

   // A defender picks loose loot up at once and the armed bomb only after more than 3000 ms.
   MissionItem* loot = item(51, Point2F(1610, 1610));
   GamePlayer* defender = carrier(8, 2, Point2F(1600, 1610));
   manager->playbackTime = 5000.0f;
   // Both items lie 10 units from the defender. The order is finished when the last of them is in
   // hand, so the bomb keeps it open until after 5000 + 3000, although the loot is taken long
   // before.
   defender->beginPickUpOrder();
   EXPECT_FALSE(defender->stepPickUpOrder());
   EXPECT_TRUE(loot->carried);
   EXPECT_FALSE(bomb->carried);
   manager->playbackTime = 8000.0f;
   EXPECT_FALSE(defender->stepPickUpOrder());
   manager->playbackTime = 8001.0f;
   EXPECT_TRUE(defender->stepPickUpOrder());
   EXPECT_TRUE(bomb->defused);
   EXPECT_EQ(defender->carriedItemIds, Vector<S32>({51, 50}));

   // The dead wait for nothing.
   defender->alive = false;
   // The flag is cleared directly instead of through killUnit, so nothing is dropped. The step
   // reports the order as done and leaves the bomb in the dead unit's hands.
   EXPECT_TRUE(defender->stepDropOrder(50));
   EXPECT_TRUE(defender->stepPickUpOrder());
   EXPECT_TRUE(bomb->carried);
}

} // namespace
