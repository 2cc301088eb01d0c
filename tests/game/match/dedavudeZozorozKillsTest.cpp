#include "game/plans/orders/reactionOrders.h"
#include "game/plans/planTestSupport.h"

using namespace PlanTest;

namespace
{
class Kills : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      Con::evaluateScript("function unitDownSfxHook(%class) { $downCalls = $downCalls @ %class @ \" \"; }");
      Con::evaluateScript("$downCalls = \"\";");
   }
   static std::string downCalls() { return Con::evaluateScript("return $downCalls;"); }
};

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
   EXPECT_EQ(std::string(shown->deathAnim).rfind("deathSniper", 0), 0u);

   // The editor's deletion takes the unit out of the list and plays nothing.
   manager->killUnit(removed, true, -1, nullptr, 16);
   EXPECT_EQ(state->findUnit(3), nullptr);
   EXPECT_EQ(state->units.size(), 2u);
   EXPECT_EQ(removed->deathAnim, noAnimation);
   delete removed;
}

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
   killer->reactions[0].data.trigger = RT_UnitDies;
   killer->reactions[0].data.specUnitId = sender->id;
   sender->boxesCollected.push_back(4);
   state->targetBoxTaken[4] = true;
   manager->dropBoxOnDeath = true;
   PlanEditor::get().selection.unitId = sender->id;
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
   EXPECT_EQ(PlanEditor::get().selection.unitId, -1);
   hostage->dataBlock = datablock;
}
} // namespace
