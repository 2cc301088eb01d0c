/*
 * Saves a turn to a file, changes the live unit, then loads the file through the
 * hotswapToEncounter script function. The loaded turn must take the place of the manager's current
 * one, and a file that does not exist must leave the manager with that same turn.
 */
#include "game/match/matchFixture.h"

#include "core/gameVolume.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"

using GameTest::MatchLevelFixture;

namespace
{
class HotswapToEncounter : public MatchLevelFixture
{
protected:
   GameVolume volume{false};
};

TEST_F(HotswapToEncounter, TheFileBecomesTheRunningTurnAndAMissingOneChangesNothing)
{
   // A unit starts where its plan starts.
   GamePlayer* saved = addUnit(7, 1, Point2F(100, 100));
   Plan* plan = new Plan();
   plan->addWaypoint(Point2F(100, 100), 0.0f);
   saved->addPlan(plan);
   ASSERT_TRUE(manager->saveEncounter("game:/hotswap.turn", "", false));
   // Moved after the save, so finding the unit at (100, 100) later shows that the position did not
   // come from the live turn.
   saved->setPosition(Point2F(500, 500));

   run("hotswapToEncounter(\"game:/hotswap.turn\");");
   TurnState* swapped = manager->getTurnState();
   ASSERT_NE(swapped, nullptr);
   EXPECT_NE(swapped, state.get());
   const GamePlayer* unit = swapped->findUnit(7);
   ASSERT_NE(unit, nullptr);
   EXPECT_EQ(unit->getPosition(), Point2F(100, 100));

   run("hotswapToEncounter(\"game:/no such file.turn\");");
   EXPECT_EQ(manager->getTurnState(), swapped);
}
} // namespace
