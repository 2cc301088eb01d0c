#pragma once

// A match for the planner's tests: open ground with a built rating grid, the "DefaultUnitAI" unit AI
// type, script callbacks that count their calls, and a candidate maker that gives every unit a
// hold plan and a move plan so that testing, scoring and application have something to work on.

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "game/ai/charon.h"
#include "game/encounter/unitAIType.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"

#include <string>

namespace CharonTest
{
/// Two candidates per unit: a hold plan (one edge) and a walk of 40 units along x.
inline void holdAndMove(Charon& planner, Vector<GamePlayer*>& units, PlanCandidateSet&, TurnState&, S32, S32,
                        S32, bool, PlanCandidateSet& out)
{
   if (planner.subStep < 0 || planner.subStep >= S32(units.size()))
      return;
   GamePlayer* unit = units[planner.subStep];
   UnitPlanCandidates* entry = out.findOrAddUnit(unit->id);
   const Point2F at = unit->getPosition();
   // Each plan is held before the next is built: the plan editor's selection holds the plan whose
   // first waypoint was added last.
   StrongRefPtr<Plan> hold(new Plan());
   hold->unitId = unit->id;
   hold->team = unit->team;
   hold->addWaypoint(at, 0.0f);
   entry->addPlan(hold.get());
   StrongRefPtr<Plan> move(new Plan());
   move->unitId = unit->id;
   move->team = unit->team;
   move->addWaypoint(at, 0.0f);
   move->addWaypoint(at + Point2F(40.0f, 0.0f), 0.0f);
   entry->addPlan(move.get());
}

class PlannerFixture : public GameTest::WalkerFixture
{
protected:
   PlannerFixture() : GameTest::WalkerFixture("PlannerUnit") {}

   void SetUp() override
   {
      GameTest::WalkerFixture::SetUp();
      // The driver's tests choose their candidates; by default a unit gets none.
      Charon::DefaultUnitAI = &Charon::noCandidates;
      defaultType = new UnitAIType();
      ASSERT_TRUE(defaultType->registerWithSimNamed("DefaultUnitAI"));
      Sim::rootGroup()->addObject(defaultType);
      planner = Charon::matchPlanner();
      ASSERT_NE(planner, nullptr);
      planner->grid = new Grid();
      planner->grid->init(nullptr, nullptr);
      manager->activeTeam = 1;
      mSavedSeeOpp = gcmTeamWhichCanSeeOppPlans;
      gcmTeamWhichCanSeeOppPlans = 0;
      Con::evaluateScript(
          "$progressCalls = 0; $finishedCalls = 0; $stoppedCalls = 0; $progressLog = \"\";"
          "function showAIProgress(%s, %t, %e) { $progressCalls++; $progressLog = $progressLog @ %s "
          "@ \":\" @ %t @ \":\" @ %e @ \" \"; }"
          "function getAITurnFinishedThreadedSteps() { $finishedCalls++; }"
          "function onAIThreadStopped() { $stoppedCalls++; }"
          "function redoAIStrategyStrings() {}");
   }
   void TearDown() override
   {
      Charon::DefaultUnitAI = &Charon::generatedCandidates;
      gcmTeamWhichCanSeeOppPlans = mSavedSeeOpp;
      GameTest::WalkerFixture::TearDown();
   }

   /// Team 2 (the planner's side) and team 1 (the active side) units, ids from 100 and 200.
   void addSides(S32 aiCount, S32 playerCount)
   {
      for (S32 i = 0; i < aiCount; i++)
         addUnit(100 + i, 2, Point2F(1500.0f, 300.0f + 200.0f * F32(i)));
      for (S32 i = 0; i < playerCount; i++)
         addUnit(200 + i, 1, Point2F(300.0f, 300.0f + 200.0f * F32(i)));
   }
   static S32 global(const char* name) { return Con::readIntVariable(name, 0); }
   /// A unit AI type of the class, registered under the name in the root group.
   static UnitAIType* makeUnitAIType(const char* name, const char* unitAIClass)
   {
      UnitAIType* type = new UnitAIType();
      type->unitAIClass = gInternTable->intern(unitAIClass);
      EXPECT_TRUE(type->registerWithSimNamed(name)) << name;
      return SimTest::inRoot(type);
   }
   /// Gives the unit the type, with the target as its first objective argument.
   void giveUnitAI(S32 id, UnitAIType* type, const char* target)
   {
      GamePlayer* unit = state->findUnit(id);
      unit->unitAI.type = type;
      unit->unitAI.arguments[0] = gInternTable->intern(target);
   }
   /// A turn file's path on the test's volume, and the file's path for reading it back.
   static std::string turnFile(const char* name) { return std::string("game:/") + name; }
   std::string nativeFile(const char* name) const { return volume.native(name); }

   GameVolume volume{false};
   UnitAIType* defaultType = nullptr;
   Charon* planner = nullptr;

private:
   S32 mSavedSeeOpp = 0;
};
} // namespace CharonTest
