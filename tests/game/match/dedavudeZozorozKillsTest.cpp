/*
 * Sends units to their deaths through killUnit, GamePlayer::kill and GameExplosion, then checks
 * what each death leaves behind: the animation, the script calls, the kill lists, the signals and
 * the ids other units hold. The units come from addUnit and stand in the fixture's TurnState,
 * while the clock and flags are set on the manager by hand before the kill that depends on them.
 * Script calls are seen through console functions that append a word to a global string. The
 * colour class handed to the sound hook has a table of its own near the end.
 */
#include "game/gameVariables.h"
#include "game/plans/orders/reactionOrders.h"
#include "game/plans/planTestSupport.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "support/testSupport.h"

#include <functional>
#include <string>
#include <vector>

using namespace PlanTest;

namespace
{
class Kills : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      // Each call appends the colour class and a space, so one call for class 4 reads "4 " and a
      // double call would read "4 4 " and fail the comparison.
      Con::evaluateScript("function unitDownSfxHook(%class) { $downCalls = $downCalls @ %class @ \" \"; }");
      Con::evaluateScript("$downCalls = \"\";");
   }
   static std::string downCalls() { return Con::evaluateScript("return $downCalls;"); }
};

// The draw is an argument and not taken from a generator, so each row has one fixed answer. Kind
// -1 still gets a name: a draw of 0.57 gives deathMG2.
TEST_F(Kills, TheDeathAnimationFollowsTheWeaponAndTheDraw)
{
   const struct
   {
      S32 kind;
      F32 draw;
      const char* name;
   } cases[] = {
       {GPWT_Sniper, 0.57f, "deathSniper2"},
       {GPWT_Sniper, 0.0f, "deathSniper1"},
       {GPWT_Shotgun, 0.99f, "deathShotgun2"},
       {GPWT_Rocket, 0.3f, "deathExplosion"},
       {GPWT_Grenade, 0.3f, "deathExplosion"},
       {GPWT_FlameThrower, 0.99f, "FlameDeath01"},
       {GPWT_FlameThrower, 0.5f, "FlameDeath03"},
       {GPWT_Melee, 0.04f, "MeleeDeath02"},
       {GPWT_ToxicGrenade, 0.0f, "GasDeath01"},
       {GPWT_MachineGun, 0.03f, "deathMG4"},
       {-1, 0.57f, "deathMG2"},
       {GPWT_Pistol, 0.999f, "deathMG4"},
   };
   for (const auto& c : cases)
      EXPECT_STREQ(DedavudeZozoroz::deathAnimationName(c.kind, c.draw), c.name) << c.kind << " " << c.draw;
}

// Three conditions must hold together for the hook to be called: a real tick, a weapon kind other
// than -1, and a turn start later than the playback time. Each silent row breaks just one of them.
TEST_F(Kills, TheUnitDownSoundOnlyForHitsWhileAnEarlierTurnPlays)
{
   const struct
   {
      S32 weaponKind;
      bool realTick;
      F32 turnStart;
      bool called;
   } cases[] = {
       {GPWT_Sniper, true, 5000.0f, true},
       // Re-simulation: no real tick.
       {GPWT_Sniper, false, 5000.0f, false},
       // The editor's deletion.
       {-1, true, 5000.0f, false},
       // The turn being planned, not replayed.
       {GPWT_Sniper, true, 0.0f, false},
   };
   // The clock stays at 1000 for every row. A turn start of 5000 lies ahead of it, so an earlier
   // turn is playing; a start of 0 lies behind it.
   manager->playbackTime = 1000.0f;
   S32 id = 1;
   for (const auto& c : cases)
   {
      GamePlayer* unit = addUnit(id++, 2, Point2F(100, 100));
      manager->duringRealTick = c.realTick;
      manager->turnStartTime = c.turnStart;
      Con::evaluateScript("$downCalls = \"\";");
      manager->killUnit(unit, false, c.weaponKind, nullptr, 16);
      EXPECT_FALSE(unit->alive);
      // An enemy of the active team is colour class 4.
      EXPECT_EQ(downCalls(), c.called ? "4 " : "") << c.weaponKind << " " << c.realTick << " " << c.turnStart;
   }
   manager->duringRealTick = false;
}

// The simulation may read the death time, so it comes from the playback clock whether or not
// displayLink is set. Only the choice of animation hangs on the link.
TEST_F(Kills, TheTimeOfDeathDoesNotDependOnADisplayModel)
{
   struct Model : public WeakRefBase
   {
   };
   Model model;
   GamePlayer* headless = addUnit(1, 2, Point2F(100, 100));
   GamePlayer* shown = addUnit(2, 2, Point2F(200, 100));
   shown->displayLink = &model;
   GamePlayer* removed = addUnit(3, 2, Point2F(300, 100));
   removed->displayLink = &model;
   const StringTableEntry noAnimation = headless->deathAnim;
   manager->playbackTime = 2048.0f;
   manager->killUnit(headless, false, GPWT_Sniper, nullptr, 1);
   manager->killUnit(shown, false, GPWT_Sniper, nullptr, 1);
   EXPECT_EQ(headless->deathTime, 2048.0f);
   EXPECT_EQ(shown->deathTime, 2048.0f);
   EXPECT_EQ(headless->deathAnim, noAnimation);
   ASSERT_NE(shown->deathAnim, noAnimation);
   // The sniper animation depends on a draw, so only the prefix is compared. Searching backwards
   // from position 0 can match nowhere but at the start of the name.
   EXPECT_EQ(std::string(shown->deathAnim).rfind("deathSniper", 0), 0u);

   // The editor's deletion takes the unit out of the list and plays nothing.
   manager->killUnit(removed, true, -1, nullptr, 16);
   EXPECT_EQ(state->findUnit(3), nullptr);
   EXPECT_EQ(state->units.size(), 2u);
   EXPECT_EQ(removed->deathAnim, noAnimation);
   // The kill took this unit out of the state's list, so the test has to free it.
   delete removed;
}

TEST_F(Kills, TheScriptsHearOfGasOnTheFriendAndOfTheLastEnemyInATutorial)
{
   Con::evaluateScript("$heard = \"\"; function callConfluxEvent(%e) { $heard = $heard @ %e @ \" \"; }"
                       "function tutAllEnemiesDead() { $heard = $heard @ \"allDead \"; }");
   GamePlayer* hesker = addUnit(1, 1, Point2F(100, 100));
   hesker->name = gInternTable->intern("Hesker");
   GamePlayer* other = addUnit(2, 1, Point2F(200, 100));
   GamePlayer* first = addUnit(3, 2, Point2F(300, 100));
   GamePlayer* last = addUnit(4, 2, Point2F(400, 100));
   const auto heard = [] { return std::string(Con::evaluateScript("return $heard;")); };

   // The friend's gas death is an event only in a map match, for that unit and gas alone.
   manager->killUnit(hesker, false, GPWT_ToxicGrenade, nullptr, 10);
   EXPECT_EQ(heard(), "");
   gcmIsMapMatch = true;
   manager->killUnit(other, false, GPWT_ToxicGrenade, nullptr, 10);
   // Set back by hand so that the same unit can die again; nothing else that the earlier death
   // wrote is undone.
   hesker->alive = true;
   manager->killUnit(hesker, false, GPWT_Sniper, nullptr, 1);
   EXPECT_EQ(heard(), "");
   hesker->alive = true;
   manager->killUnit(hesker, false, GPWT_ToxicGrenade, nullptr, 10);
   EXPECT_EQ(heard(), "gasFriendlyKilledByGas ");
   gcmIsMapMatch = false;

   // A tutorial is told when no living unit of team 2 is left.
   Con::evaluateScript("$heard = \"\";");
   manager->inTutorial = true;
   manager->killUnit(first, false, GPWT_Sniper, nullptr, 1);
   EXPECT_EQ(heard(), "");
   manager->killUnit(last, false, GPWT_Sniper, nullptr, 1);
   EXPECT_EQ(heard(), "allDead ");
   manager->inTutorial = false;
}

// Two units die by two routes, the hostage by killUnit and the sender by its own kill. Before
// that, the sender's id or box is put wherever a dead unit could linger: target, ignore list,
// reaction, editor selection and the state's box flags.
TEST_F(Kills, TheBookkeepingReachesCountsSignalsAndTheOtherUnits)
{
   GamePlayer* hostage = addUnit(1, 1, Point2F(100, 100));
   GamePlayerData hostageData;
   hostageData.isHostage = true;
   hostage->dataBlock = &hostageData;
   GamePlayer* sender = addUnit(2, 1, Point2F(200, 100));
   PlanTimeEdge* stay = timeEdge(Point2F(200, 100), 1000.0f);
   addStack(stay, 500.0f, {new TAWOrder(6, true, false)});
   givePlan(sender, {stay});
   GamePlayer* killer = addUnit(3, 2, Point2F(400, 100));
   killer->targetId = sender->id;
   killer->ignoredEnemyIds.push_back(sender->id);
   PlanExecInfo info(3, nullptr);
   killer->addReaction(ReactionData(), info);
   // The reaction is narrowed to the sender by id, so the hostage, who dies first, must leave it
   // unprimed.
   killer->reactions[0].data.trigger = RT_UnitDies;
   killer->reactions[0].data.specUnitId = sender->id;
   sender->boxesCollected.push_back(4);
   state->targetBoxTaken[4] = true;
   manager->dropBoxOnDeath = true;
   PlanEditor::get().selected.unitId = sender->id;
   // Called once the plan is given, so that the wait on signal 6 is known. The check after it
   // proves that the team was held back before the sender died.
   state->generatePPTurnInfo(1);
   ASSERT_FALSE(state->canProceedOnSignal(6, 1));

   manager->killUnit(hostage, false, GPWT_Sniper, killer, 1);
   EXPECT_EQ(state->hostagesKilled, 1);
   EXPECT_EQ(hostage->killerTeam, 2);
   EXPECT_FALSE(killer->reactions[0].primed);

   // Through the unit's own death, as a hit kills it.
   sender->kill(nullptr, killer);
   EXPECT_FALSE(sender->alive);
   EXPECT_EQ(sender->killerTeam, 2);
   EXPECT_TRUE(state->canProceedOnSignal(6, 1));
   EXPECT_FALSE(state->targetBoxTaken[4]);
   EXPECT_TRUE(sender->boxesCollected.empty());
   EXPECT_EQ(killer->targetId, 0);
   EXPECT_TRUE(killer->ignoredEnemyIds.empty());
   EXPECT_TRUE(killer->reactions[0].primed);
   EXPECT_EQ(PlanEditor::get().selected.unitId, -1);
   // hostageData is a local of this test while the unit stays on in the state, so the unit must
   // stop pointing at it before the function returns.
   hostage->dataBlock = datablock;
}

TEST_F(Kills, AnExplosionKillsByDistanceAndSightAndFillsTheOwnersKillLists)
{
   // Outer radius 100, inner 60, at (1000, 1000). A box wall hides the units east of x 1030.
   state->terrain->walls.push_back(GameTest::makeBoxWall(1030, 900, 10, 300));
   GamePlayer* owner = addUnit(1, 1, Point2F(200, 200));
   owner->visionAngle = 360.0f;
   // The distances from the blast are 100, 50, 75 and 80. At exactly 100 the unit lives, so the
   // outer bound is exclusive. At 50 it is inside the inner radius and the wall does not help.
   // Between 60 and 100 sight decides: 75 in the open dies, 80 behind the wall lives.
   const struct
   {
      const char* name;
      S32 team;
      Point2F at;
      bool dies;
   } cases[] = {
       {"at exactly R", 2, Point2F(900, 1000), false},
       {"inside r behind the wall", 2, Point2F(1050, 1000), true},
       {"between r and R in sight", 1, Point2F(1000, 925), true},
       {"between r and R behind the wall", 2, Point2F(1080, 1000), false},
   };
   std::vector<GamePlayer*> units;
   for (U32 i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
   {
      GamePlayer* unit = addUnit(S32(10 + i), cases[i].team, cases[i].at);
      unit->visionAngle = 360.0f;
      units.push_back(unit);
   }
   GameExplosion* explosion =
       new GameExplosion(*state, Point2F(1000, 1000), 100.0f, 60.0f, 500.0f, owner, nullptr);
   (void)explosion;
   for (U32 i = 0; i < units.size(); i++)
      EXPECT_EQ(!units[i]->alive, cases[i].dies) << cases[i].name;
   // Ids are 10 plus the row index. Row 1 is of team 2 and row 2 of the owner's team 1, so 11
   // lands in the enemy list and 12 in the friend list.
   EXPECT_EQ(owner->meleeKilledEnemyIds, Vector<S32>({11}));
   EXPECT_EQ(owner->meleeKilledFriendIds, Vector<S32>({12}));
}

TEST_F(Kills, ExplosionOwnersAndHostagesDecideWhoCounts)
{
   GamePlayerData* hostageData = new GamePlayerData();
   ASSERT_TRUE(hostageData->registerWithSimNamed("blastHostage"));
   Sim::rootGroup()->addObject(hostageData);
   hostageData->isHostage = true;
   const struct
   {
      const char* name;
      S32 ownerTeam;
      bool hostage;
      bool freed;
      S32 victimTeam;
      bool dies;
      bool listed;
   } cases[] = {
       {"a civilian owner lists nothing", 3, false, false, 2, true, false},
       {"an enemy's hostage is spared", 1, true, false, 2, false, false},
       {"an enemy's freed hostage dies", 1, true, true, 2, true, true},
       {"the owner's own hostage dies", 2, true, false, 2, true, true},
   };
   for (const auto& c : cases)
   {
      GamePlayer* owner = addUnit(1, c.ownerTeam, Point2F(200, 200));
      // At a distance of 10 the victim is well inside the inner radius of 60, so neither range nor
      // sight can spare it; only the rules on owners and hostages can.
      GamePlayer* victim = addUnit(2, c.victimTeam, Point2F(1000, 1010));
      if (c.hostage)
         victim->dataBlock = hostageData;
      victim->hostageFree = c.freed;
      new GameExplosion(*state, Point2F(1000, 1000), 100.0f, 60.0f, 500.0f, owner, nullptr);
      EXPECT_EQ(!victim->alive, c.dies) << c.name;
      EXPECT_EQ(owner->meleeKilledFriendIds.size() + owner->meleeKilledEnemyIds.size(), c.listed ? 1u : 0u)
          << c.name;
      // Every row uses ids 1 and 2 and the same places. Both units leave the state before they are
      // freed, or the spared hostage would stand in the next blast and the list would hold
      // dangling pointers.
      for (GamePlayer* unit : {owner, victim})
      {
         state->removeUnit(unit);
         delete unit;
      }
   }
}

// Uses the same plan as the bookkeeping test, where the sender's death released signal 6. Here
// deathKeepsSignals is set first, and the signal stays blocked.
TEST_F(Kills, AUnitWhoseDeathKeepsSignalsLeavesItsTeamWaiting)
{
   GamePlayer* sender = addUnit(2, 1, Point2F(200, 100));
   PlanTimeEdge* stay = timeEdge(Point2F(200, 100), 1000.0f);
   addStack(stay, 500.0f, {new TAWOrder(6, true, false)});
   givePlan(sender, {stay});
   state->generatePPTurnInfo(1);
   {
      VL2Test::ConsoleCapture console;
      Con::evaluateScript("setUnitDeathDoesntEraseSignals(77, 1);");
      EXPECT_TRUE(console.contains("setUnitDeathDoesntEraseSignals: could not find unit with id: 77"));
   }
   Con::evaluateScript("setUnitDeathDoesntEraseSignals(2, 1);");
   EXPECT_TRUE(sender->deathKeepsSignals);
   manager->killUnit(sender, false, GPWT_Sniper, nullptr, 1);
   EXPECT_FALSE(sender->alive);
   EXPECT_FALSE(state->canProceedOnSignal(6, 1));
}

// Several rows fit more than one rule and so pin the order. A civilian substitute gives 2 and not
// the civilian 11, and a co-operative side unit gives 7 although sideStatus alone gives 0.
TEST_F(Kills, TheColourClassFollowsTheFirstRuleThatFits)
{
   manager->activeTeam = 1;
   manager->activeCoopPlayer = 1;
   GamePlayerData noGun;
   noGun.projectileType = GPPT_NoGun;
   const struct
   {
      const char* what;
      S32 team;
      std::function<void(GamePlayer&)> set;
      S32 colourClass;
   } cases[] = {
       {"highlighted", 2, [](GamePlayer& u) { u.highlight = true; }, 12},
       {"own unarmed", 1, [&](GamePlayer& u) { u.dataBlock = &noGun; }, 8},
       {"own co-operative side unit", 1,
        [](GamePlayer& u)
        {
           u.coopControlled = true;
           u.sideStatus = 1;
        },
        7},
       {"own unit of this co-operative player", 1,
        [](GamePlayer& u)
        {
           u.coopControlled = true;
           u.coopPlayer = 1;
        },
        5},
       {"own unit of the other co-operative player", 1,
        [](GamePlayer& u)
        {
           u.coopControlled = true;
           u.coopPlayer = 2;
        },
        6},
       {"own side unit", 1, [](GamePlayer& u) { u.sideStatus = 1; }, 0},
       {"own unit", 1, [](GamePlayer&) {}, 1},
       {"enemy substitute", 2, [](GamePlayer& u) { u.placeholder = true; }, 2},
       {"civilian substitute", 3, [](GamePlayer& u) { u.placeholder = true; }, 2},
       {"civilian", 3, [](GamePlayer&) {}, 11},
       {"aware armed enemy side unit", 2, [](GamePlayer& u) { u.sideStatus = 1; }, 4},
       {"unaware enemy side unit", 2,
        [](GamePlayer& u)
        {
           u.sideStatus = 1;
           u.aware = false;
        },
        3},
       {"unarmed enemy", 2, [&](GamePlayer& u) { u.dataBlock = &noGun; }, 9},
       {"enemy", 2, [](GamePlayer&) {}, 4},
   };
   S32 id = 1;
   for (const auto& c : cases)
   {
      GamePlayer* unit = addUnit(id++, c.team, Point2F(100, 100));
      c.set(*unit);
      EXPECT_EQ(manager->getUnitColourClass(unit), c.colourClass) << c.what;
      unit->dataBlock = datablock;
   }
   EXPECT_EQ(manager->getUnitColourClass(nullptr), 1);
}
} // namespace

TEST_F(Kills, AnObjectAnEarlierBlastSetOffIsPassedOver)
{
   struct Charge : public ObjectBase
   {
      S32 detonations = 0;
      void detonateByExplosion(GameExplosion*, SegmentHit*, TurnState*) override { detonations++; }
   };
   for (const bool chained : {false, true})
   {
      Charge* charge = new Charge();
      charge->setPosition(Point2F(1020, 1000));
      charge->chainDetonated = chained;
      state->objects.push_back(charge);
      new GameExplosion(*state, Point2F(1000, 1000), 100.0f, 60.0f, 500.0f, nullptr, nullptr);
      EXPECT_EQ(charge->detonations, chained ? 0 : 1) << (chained ? "chained" : "fresh");
      // The charge leaves the list before it is deleted, so that the next blast does not meet a
      // dead pointer. Stepping back after the erase keeps the following element from being
      // skipped; at index 0 the unsigned counter wraps round and the loop's increment brings it
      // back to 0.
      for (U32 i = 0; i < state->objects.size(); i++)
         if (state->objects[i] == charge)
            state->objects.erase(i--);
      delete charge;
   }
}
