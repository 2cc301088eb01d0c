#include "game/ai/candidateGeneration.h"

#include "aiTestModel.h"
#include "game/ai/backupPlanRun.h"
#include "game/ai/charon.h"
#include "game/ai/grid.h"
#include "game/ai/planTestResult.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/objectiveInfo.h"
#include "game/encounter/unitAIType.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "support/testSupport.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace
{
/// Puts the AI debugging variables back as they were.
struct DebugAIRestore
{
   ~DebugAIRestore()
   {
      gDebuggingAI = debugging;
      gDebugAIPlayerId = id;
   }
   bool debugging = gDebuggingAI;
   S32 id = gDebugAIPlayerId;
};

/// The duel; the enemy's candidate is to stand where it is.
class CandidateFixture : public AITest::DuelFixture
{
protected:
   CandidateFixture() : AITest::DuelFixture("candidatePistol") {}

   void SetUp() override
   {
      AITest::DuelFixture::SetUp();
      Plan* stand = new Plan();
      stand->addWaypoint(enemy->getPosition(), 0.0f);
      opposing.findOrAddUnit(enemy->id)->addPlan(stand);
   }
   void TearDown() override
   {
      opposing.clear();
      AITest::DuelFixture::TearDown();
   }

   void winEverywhere() { setKillTimes(500, 3000); }

   Vector<StrongRefPtr<Plan>> generate(S32 plansPerVariant, const ObjectiveInfo& objective = ObjectiveInfo(),
                                       Charon* using_ = nullptr)
   {
      Charon* chosen = using_ ? using_ : planner.get();
      StrongRefPtr<TurnState> copy(new TurnState());
      state->copyTo(*copy);
      Vector<StrongRefPtr<Plan>> plans;
      generateBackupPlans(chosen, plans, unit->id, copy, opposing, plansPerVariant, 500, 1, false, objective);
      return plans;
   }
   Point2I endCell(const Plan& plan) const
   {
      const Point2F end = plan.edges.last()->getEndWaypoint().position;
      return grid->cellIndexOf(end.x, end.y);
   }
   static std::string bytes(const Vector<StrongRefPtr<Plan>>& plans)
   {
      std::string all;
      for (const StrongRefPtr<Plan>& plan : plans)
         all += GameTest::bytesOf([&](Stream& stream) { plan->write(stream, 9); });
      return all;
   }

   PlanCandidateSet opposing;
};

TEST_F(CandidateFixture, PlansTowardTheBestCellsBestFirst)
{
   for (S32 perVariant : {1, 3})
   {
      SCOPED_TRACE(perVariant);
      planner = makePlanner();
      const Vector<StrongRefPtr<Plan>> plans = generate(perVariant);
      ASSERT_EQ(S32(plans.size()), perVariant);
      for (U32 i = 0; i < plans.size(); i++)
      {
         EXPECT_GT(plans[i]->greenScore, 0.0f);
         EXPECT_FALSE(plans[i]->waiveDeathPenalty);
         EXPECT_EQ(plans[i]->unitId, unit->id);
         if (i > 0)
         {
            EXPECT_GE(plans[i - 1]->greenScore, plans[i]->greenScore);
         }
      }
      // The unit is not on the active team: its targets are reserved, at distinct places.
      ASSERT_EQ(S32(planner->usedCells.size()), perVariant);
      for (U32 i = 1; i < planner->usedCells.size(); i++)
      {
         const Point2I a = planner->usedCells[i - 1], b = planner->usedCells[i];
         EXPECT_GE(std::abs(a.x - b.x) + std::abs(a.y - b.y), 5);
      }
      EXPECT_EQ(endCell(*plans.last()), planner->usedCells.last());
      // The window arrays keep the averages of the run.
      EXPECT_GT(planner->windowAverageRating[40 * 80 + 40], 0.0f);
      EXPECT_FLOAT_EQ(planner->lookAheadStepTime, 512.0f);
      EXPECT_EQ(planner->lookAheadSteps, 10);
   }
}

TEST_F(CandidateFixture, OnlyAnExitSeekerKeepsTheCandidatesNearItsPlans)
{
   // A plan made prunes the later candidates within grid distance 6 of its target, except for a
   // unit trying to exit: its three targets may lie side by side.
   for (const bool exits : {false, true})
   {
      SCOPED_TRACE(exits);
      planner = makePlanner();
      // An exit a few cells from the unit: its cells rate positive.
      std::unique_ptr<GameTrigger> exitZone(new GameTrigger("exit", RectF(850, 770, 100, 100)));
      ObjectiveInfo objective;
      objective.aiType = makeType(exits ? AIC_TryToExit : AIC_Attack);
      objective.zones.push_back(exitZone.get());
      ASSERT_EQ(generate(3, objective).size(), 3u);
      ASSERT_EQ(planner->usedCells.size(), 3u);
      F32 nearest = 1e9f;
      for (U32 i = 0; i < 3; i++)
         for (U32 j = i + 1; j < 3; j++)
         {
            const S32 dc = std::abs(planner->usedCells[i].x - planner->usedCells[j].x);
            const S32 dr = std::abs(planner->usedCells[i].y - planner->usedCells[j].y);
            nearest = std::min(nearest, F32(std::abs(dc - dr)) + 1.414f * F32(std::min(dc, dr)));
         }
      if (exits)
         EXPECT_LT(nearest, 6.0f);
      else
         EXPECT_GE(nearest, 6.0f);
   }
}

TEST_F(CandidateFixture, ABlockedStartCellGivesWayToItsNearestFreeNeighbour)
{
   const DebugAIRestore restore;
   gDebuggingAI = true;
   gDebugAIPlayerId = unit->id;

   // The unit stands on the centre of its cell, 40 40 of the window: of the neighbours the one
   // above, 40 39, is the first of the nearest. Plans start from it, and the attack objective's
   // pull toward the start cell is measured from it: 1 there, less with the distance from it
   // over its distance from the window's corner.
   const Point2I at = grid->cellIndexOf(810, 810);
   grid->cell(at.x, at.y)->free = false;
   ASSERT_EQ(generate(1).size(), 1u);
   ASSERT_TRUE(planner->debugSnapshot);
   const BackupPlanRun& kept = *planner->debugSnapshot;
   const struct
   {
      S32 column, row;
      F32 pull;
   } cells[] = {{40, 39, 1.0f}, {38, 43, 0.995f + 0.005f * (1.0f - (2 + 2 * 1.414f) / (1 + 39 * 1.414f))}};
   for (const auto& c : cells)
   {
      F32 sum = 0.0f;
      for (const RatingWindow* window : kept.windows)
         sum += window->cell(c.column, c.row).rating;
      ASSERT_NE(sum, 0.0f) << c.column;
      EXPECT_NEAR(sum / F32(kept.windows.size()) * c.pull,
                  planner->windowAverageRating[c.column * 80 + c.row], 1e-6f)
          << c.column;
   }
}

TEST_F(CandidateFixture, WithoutHopeTheUnitGoesThroughTheDeadlyBand)
{
   // Where the unit stands nobody sees anybody; a band of cells toward the enemy is deadly, a
   // strip beyond it is out of sight again and past that the unit wins. Only a plan that may stay
   // exposed crosses the band.
   model->killTime = [](const GamePlayer& shooter, const GamePlayer& target)
   {
      const F32 x = (shooter.id == 1 ? shooter : target).getPosition().x;
      const bool wins = x >= 970.0f;
      const bool loses = x >= 850.0f && x < 930.0f;
      if (!wins && !loses)
         return -1.0f;
      return (shooter.id == 1) == wins ? 300.0f : 3000.0f;
   };
   UnitAIType* ahead = makeType(AIC_Attack);
   ahead->ifNoHopeJustGoAhead = true;
   ObjectiveInfo hopeless;
   hopeless.aiType = ahead;
   ObjectiveInfo calm;
   calm.aiType = makeType(AIC_Attack);
   for (const bool goesAhead : {false, true})
   {
      SCOPED_TRACE(goesAhead);
      planner = makePlanner();
      const Vector<StrongRefPtr<Plan>> plans = generate(1, goesAhead ? hopeless : calm);
      ASSERT_EQ(plans.size(), 1u);
      // The calm unit finds no way past the band and wanders; the one without hope goes through
      // it to a winning cell, its death penalty waived.
      EXPECT_EQ(plans[0]->greenScore > 0.0f, goesAhead);
      EXPECT_EQ(plans[0]->waiveDeathPenalty, goesAhead);
      EXPECT_EQ(endCell(*plans[0]).x >= grid->cellIndexOf(970, 810).x, goesAhead);
   }
}

TEST_F(CandidateFixture, ReservedCellsAreNotTakenTwice)
{
   const Vector<StrongRefPtr<Plan>> first = generate(1);
   const Vector<StrongRefPtr<Plan>> second = generate(1);
   ASSERT_EQ(first.size(), 1u);
   ASSERT_EQ(second.size(), 1u);
   EXPECT_NE(endCell(*first[0]), endCell(*second[0]));

   // Units of the active team may share targets.
   manager->activeTeam = 2;
   planner = makePlanner();
   const Vector<StrongRefPtr<Plan>> third = generate(1);
   const Vector<StrongRefPtr<Plan>> fourth = generate(1);
   ASSERT_EQ(third.size(), 1u);
   ASSERT_EQ(fourth.size(), 1u);
   EXPECT_EQ(endCell(*third[0]), endCell(*fourth[0]));
   EXPECT_TRUE(planner->usedCells.empty());
}

TEST_F(CandidateFixture, SameSeedSamePlansOnAnyThread)
{
   const std::string here = bytes(generate(3));
   ASSERT_FALSE(here.empty());
   planner = makePlanner();
   EXPECT_EQ(bytes(generate(3)), here);

   std::string there;
   std::thread worker(
       [&]()
       {
          AITest::ScriptedUnitModel threadModel;
          threadModel.killTime = model->killTime;
          std::unique_ptr<Charon> own = makePlanner();
          there = bytes(generate(3, ObjectiveInfo(), own.get()));
       });
   worker.join();
   EXPECT_EQ(there, here);
}

TEST_F(CandidateFixture, LookAheadWindowsAndHoldTime)
{
   // The unit wins at the first two steps only (the look-ahead clock is 512 ms a step).
   model->killTime = [](const GamePlayer& shooter, const GamePlayer&)
   {
      if (shooter.id != 1)
         return 3000.0f;
      return shooter.tickState()->now() < 1000.0f ? 500.0f : 6000.0f;
   };
   BackupPlanRun run(grid, unit->id, state);
   run.simulate(planner.get(), 10, 512.0f, ObjectiveInfo());
   ASSERT_EQ(run.windows.size(), 10u);
   // Step 0's cells were held for their 500 ms at step 1 and keep their rating; step 1's were not
   // positive at step 2 and are dropped.
   EXPECT_EQ(run.windows[0]->positiveCells.size(), 25u);
   EXPECT_NEAR(run.windows[0]->cell(40, 40).rating, 2.0f, 1e-5f);
   EXPECT_TRUE(run.windows[1]->positiveCells.empty());
   EXPECT_FLOAT_EQ(run.windows[1]->cell(40, 40).rating, 0.0f);
   for (U32 k = 2; k < run.windows.size(); k++)
      EXPECT_TRUE(run.windows[k]->positiveCells.empty());
   // The reach grows by 4 cells a step for an aimed weapon: 13 x 13 at step 1.
   EXPECT_TRUE(run.windows[1]->cell(46, 46).free);
   EXPECT_FALSE(run.windows[1]->cell(47, 46).free);
   // The run's units are its own: the live state lost nobody.
   EXPECT_EQ(state->units.size(), 2u);

   // Rating only the last step: one window, whose aimed ratings are halved (no later window holds
   // them).
   winEverywhere();
   planner->finishAIFast = true;
   run.simulate(planner.get(), 10, 512.0f, ObjectiveInfo());
   ASSERT_EQ(run.windows.size(), 1u);
   EXPECT_NEAR(run.windows[0]->cell(40, 40).rating, 1.0f, 1e-5f);
   // Reach at the last step: 2 + 4 x 9 = 38.
   EXPECT_TRUE(run.windows[0]->cell(2, 2).free);
   EXPECT_FALSE(run.windows[0]->cell(1, 40).free);
}

TEST_F(CandidateFixture, FallbacksWhenNoCellIsGood)
{
   UnitAIType* hopeless = makeType(AIC_Attack);
   hopeless->ifReallyNoHopeBeSuperAggressive = true;
   UnitAIType* plain = makeType(AIC_Attack);
   ObjectiveInfo aggressive;
   aggressive.aiType = hopeless;
   ObjectiveInfo calm;
   calm.aiType = plain;

   // Every cell loses its exchange: no plan can even pass through the deadly cells.
   setKillTimes(3000, 500);
   EXPECT_TRUE(generate(3, calm).empty());
   planner = makePlanner();
   EXPECT_TRUE(generate(3, aggressive).empty());

   // Nobody can hurt anybody: no cell is positive. The hopeless unit goes for a point of the
   // enemy's plan, alone.
   setKillTimes(6000, 7000);
   {
      VL2Test::ConsoleCapture capture;
      planner = makePlanner();
      const Vector<StrongRefPtr<Plan>> plans = generate(3, aggressive);
      ASSERT_EQ(plans.size(), 1u);
      EXPECT_FLOAT_EQ(plans[0]->greenScore, 0.0f);
      EXPECT_TRUE(plans[0]->waiveDeathPenalty);
      EXPECT_EQ(endCell(*plans[0]), grid->cellIndexOf(1210, 810));
      EXPECT_TRUE(capture.contains("   player 1 went for a hyper-aggressive backup plan"));
   }
   // The plain unit wanders to a safe cell.
   planner = makePlanner();
   const Vector<StrongRefPtr<Plan>> wander = generate(3, calm);
   ASSERT_EQ(wander.size(), 1u);
   EXPECT_FLOAT_EQ(wander[0]->greenScore, 0.0f);
   EXPECT_FALSE(wander[0]->waiveDeathPenalty);
   EXPECT_EQ(planner->usedCells.size(), 1u);

   // Without an opposing candidate there is no look-ahead and no plan.
   opposing.clear();
   planner = makePlanner();
   EXPECT_TRUE(generate(3, calm).empty());
}

TEST_F(CandidateFixture, DebuggedUnitKeepsACopyOfItsFirstRun)
{
   const DebugAIRestore restore;
   winEverywhere();

   struct Case
   {
      bool debugging;
      S32 debuggedId;
      bool kept;
   };
   const Case cases[] = {{true, 1, true}, {false, 1, false}, {true, 2, false}, {true, -1, false}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.debugging << " " << c.debuggedId);
      gDebuggingAI = c.debugging;
      gDebugAIPlayerId = c.debuggedId;
      planner = makePlanner();
      ASSERT_EQ(generate(1).size(), 1u);
      if (!c.kept)
      {
         EXPECT_FALSE(planner->debugSnapshot);
         continue;
      }
      // The copy outlives the run: its ten windows average to the planner's window arrays (with
      // the attack objective's slight pull toward the unit's cell, 40, 40), and it holds the
      // target cells listed after rating.
      ASSERT_TRUE(planner->debugSnapshot);
      const BackupPlanRun& kept = *planner->debugSnapshot;
      EXPECT_EQ(kept.unitId, unit->id);
      EXPECT_FALSE(kept.turnState);
      EXPECT_FALSE(kept.lastPlan);
      ASSERT_EQ(kept.windows.size(), 10u);
      const F32 far = 40 * 1.414f;
      const struct
      {
         S32 cell;
         F32 distance;
      } cells[] = {{40 * 80 + 40, 0.0f}, {38 * 80 + 43, 1 + 2 * 1.414f}, {0, far}};
      for (const auto& c : cells)
      {
         F32 sum = 0.0f;
         for (const RatingWindow* window : kept.windows)
            sum += window->cell(c.cell / 80, c.cell % 80).rating;
         const F32 pull = 0.995f + 0.005f * (1.0f - c.distance / far);
         EXPECT_NEAR(sum / 10.0f * pull, planner->windowAverageRating[c.cell], 1e-5f) << c.cell;
      }
      EXPECT_FALSE(kept.windows[0]->positiveCells.empty());
      ASSERT_FALSE(kept.candidates.empty());
      const BackupCandidate& best = kept.candidates.first();
      EXPECT_EQ(kept.candidateIndex[best.column * 80 + best.row], 0);
      EXPECT_FLOAT_EQ(best.averageRating, planner->windowAverageRating[best.column * 80 + best.row]);
   }

   // When the unit has no free cell to start from the copy is the run as rated: no target cells.
   gDebuggingAI = true;
   gDebugAIPlayerId = unit->id;
   planner = makePlanner();
   const Point2I at = grid->cellIndexOf(810, 810);
   for (S32 dc = -1; dc <= 1; dc++)
      for (S32 dr = -1; dr <= 1; dr++)
         grid->cell(at.x + dc, at.y + dr)->free = false;
   EXPECT_TRUE(generate(1).empty());
   ASSERT_TRUE(planner->debugSnapshot);
   EXPECT_EQ(planner->debugSnapshot->windows.size(), 10u);
   EXPECT_TRUE(planner->debugSnapshot->candidates.empty());
}

TEST_F(CandidateFixture, DefaultUnitAIFilesPlansUnderTheUnit)
{
   Vector<GamePlayer*> units;
   units.push_back(enemy);
   units.push_back(unit);
   StrongRefPtr<TurnState> copy(new TurnState());
   state->copyTo(*copy);
   PlanCandidateSet output;
   DefaultUnitAI(planner.get(), units, 1, opposing, copy, 1, 500, 1, false, output);
   ASSERT_EQ(output.entries.size(), 1u);
   EXPECT_EQ(output.entries[0]->unitId, unit->id);
   ASSERT_EQ(output.entries[0]->plans.size(), 1u);
   // A second call (another opposing index) appends to the same entry.
   DefaultUnitAI(planner.get(), units, 1, opposing, copy, 1, 500, 1, false, output);
   ASSERT_EQ(output.entries.size(), 1u);
   EXPECT_EQ(output.entries[0]->plans.size(), 2u);

   // A fog AI type plans the unit with that type; the unit keeps its own. Where no cell is good,
   // its own type would wander, the fog type goes for the enemy.
   setKillTimes(6000, 7000);
   UnitAIType* own = makeType(AIC_Attack);
   own->hasFogAIType = true;
   own->fogAIType = gInternTable->intern("candidateFogType");
   UnitAIType* fog = new UnitAIType();
   ASSERT_TRUE(fog->registerWithSimNamed("candidateFogType"));
   Sim::rootGroup()->addObject(fog);
   fog->ifReallyNoHopeBeSuperAggressive = true;
   copy->findUnit(unit->id)->unitAI.type = own;
   PlanCandidateSet fogged;
   DefaultUnitAI(planner.get(), units, 1, opposing, copy, 1, 500, 1, false, fogged);
   ASSERT_EQ(fogged.entries.size(), 1u);
   ASSERT_EQ(fogged.entries[0]->plans.size(), 1u);
   EXPECT_TRUE(fogged.entries[0]->plans[0]->waiveDeathPenalty);
   EXPECT_EQ(copy->findUnit(unit->id)->unitAI.type.get(), own);

   // A fog name that names no unit AI type falls back to "DefaultUnitAI".
   ASSERT_EQ(Sim::lookupObject("DefaultUnitAI"), nullptr);
   UnitAIType* fallback = new UnitAIType();
   ASSERT_TRUE(fallback->registerWithSimNamed("DefaultUnitAI"));
   Sim::rootGroup()->addObject(fallback);
   fallback->ifReallyNoHopeBeSuperAggressive = true;
   SimObject* notAType = new SimObject();
   ASSERT_TRUE(notAType->registerWithSimNamed("candidateNotAType"));
   for (const char* fogName : {"candidateNoSuchType", "candidateNotAType"})
   {
      own->fogAIType = gInternTable->intern(fogName);
      StrongRefPtr<TurnState> fresh(new TurnState());
      state->copyTo(*fresh);
      fresh->findUnit(unit->id)->unitAI.type = own;
      PlanCandidateSet fallen;
      DefaultUnitAI(makePlanner().get(), units, 1, opposing, fresh, 1, 500, 1, false, fallen);
      ASSERT_EQ(fallen.entries.size(), 1u) << fogName;
      ASSERT_EQ(fallen.entries[0]->plans.size(), 1u) << fogName;
      EXPECT_TRUE(fallen.entries[0]->plans[0]->waiveDeathPenalty) << fogName;
   }
   notAType->deleteObject();
   fallback->deleteObject();

   // A unit index off the list adds nothing.
   DefaultUnitAI(planner.get(), units, 5, opposing, copy, 1, 500, 1, false, fogged);
   EXPECT_EQ(fogged.entries.size(), 1u);
}

TEST_F(CandidateFixture, DefaultUnitAIPlansWithTheObjectiveThePlannerPrepared)
{
   // A defender of a unit with no plan in the turn copy. Its own objective has no defendee plan to
   // head for; the one the planner prepared for this turn carries the defended unit's first
   // candidate, and generation follows that plan.
   UnitAIType* guard = makeType(AIC_DefendUnit);
   StrongRefPtr<Plan> defended(new Plan());
   defended->addWaypoint(enemy->getPosition(), 0.0f);
   defended->addWaypoint(Point2F(1210, 1010), 0.0f);
   const struct
   {
      bool prepared;
      bool asksForThePlan;
   } cases[] = {{false, true}, {true, false}};
   for (const auto& c : cases)
   {
      // Generation plays the opposing candidates in the copy: each case starts from its own.
      StrongRefPtr<TurnState> copy(new TurnState());
      state->copyTo(*copy);
      GamePlayer* defender = copy->findUnit(unit->id);
      ASSERT_NE(defender, nullptr);
      defender->unitAI.type = guard;
      defender->unitAI.arguments[0] = gInternTable->intern("2");
      copy->findUnit(enemy->id)->clearPlans();
      Vector<GamePlayer*> units;
      units.push_back(defender);
      planner->objectives.clear();
      if (c.prepared)
      {
         Charon::UnitObjective objective;
         objective.unitId = defender->id;
         objective.info = ObjectiveInfo::ofUnit(*defender);
         ASSERT_TRUE(objective.info.process(*copy, *defender));
         objective.info.escortedPlan = defended;
         planner->objectives.push_back(objective);
      }
      VL2Test::ConsoleCapture capture;
      PlanCandidateSet output;
      DefaultUnitAI(planner.get(), units, 0, opposing, copy, 1, 500, 1, false, output);
      EXPECT_EQ(capture.contains("Why isn't there a defendee plan?"), c.asksForThePlan) << c.prepared;
      ASSERT_EQ(output.entries.size(), 1u);
      output.clear();
   }
   planner->objectives.clear();
}

TEST(PlanCandidateSet, EntriesAndCandidates)
{
   PlanCandidateSet set;
   EXPECT_EQ(set.maxCandidateCount(), -1);
   EXPECT_EQ(set.candidatePlan(7, 0), nullptr);
   UnitPlanCandidates* entry = set.findOrAddUnit(7);
   EXPECT_EQ(set.findOrAddUnit(7), entry);
   EXPECT_EQ(set.candidatePlan(7, 0), nullptr);

   // Three plans moving 0, 300 and 200 units.
   const F32 moves[] = {0.0f, 300.0f, 200.0f};
   Vector<Plan*> made;
   for (F32 move : moves)
   {
      Plan* plan = new Plan();
      PlanTimeEdge* first = new PlanTimeEdge();
      first->start.position = Point2F(0, 0);
      plan->appendEdge(first);
      PlanTimeEdge* last = new PlanTimeEdge();
      last->start.position = Point2F(move, 0);
      plan->appendEdge(last);
      entry->addPlan(plan);
      made.push_back(plan);
   }
   const struct
   {
      S32 index;
      S32 expected;
   } picks[] = {{0, 0}, {2, 2}, {3, 0}, {7, 1}, {-1, 1}, {-2, -1}};
   for (const auto& pick : picks)
   {
      SCOPED_TRACE(pick.index);
      EXPECT_EQ(set.candidatePlan(7, pick.index), pick.expected < 0 ? nullptr : made[U32(pick.expected)]);
   }
   EXPECT_EQ(set.maxCandidateCount(), 3);

   PlanCandidateSet other;
   other.findOrAddUnit(9)->addPlan(made[0]);
   other.findOrAddUnit(7)->addPlan(made[1]);
   set.mergeFrom(other);
   EXPECT_EQ(set.entries.size(), 2u);
   EXPECT_EQ(set.findUnit(7)->plans.size(), 4u);
   EXPECT_EQ(set.findUnit(9)->plans.size(), 1u);
   EXPECT_EQ(set.maxCandidateCount(), 4);

   // A unit holds at most 32 candidates; the rest is dropped with a warning naming it.
   VL2Test::ConsoleCapture capture;
   UnitPlanCandidates* full = set.findUnit(9);
   for (S32 i = 0; i < 40; i++)
      full->addPlan(made[0]);
   EXPECT_EQ(full->plans.size(), 32u);
   EXPECT_TRUE(capture.contains("unit 9 already holds 32 candidates"));
}
} // namespace

namespace
{
/// Four units a side on the real unit model: team 2 carries a pistol, a sniper rifle, grenades and
/// a flame-thrower; team 1 pistols. Low walls stand between the sides.
class RealModelGeneration : public GameTest::WalkerFixture
{
protected:
   RealModelGeneration() : GameTest::WalkerFixture("generationPistol") {}

   void SetUp() override
   {
      GameTest::WalkerFixture::SetUp();
      datablock->weaponTypeValue = GPWT_Pistol;
      datablock->projectileType = GPPT_Pistol;
      datablock->maxRange = 900.0f;
      datablock->fireAdd = 100;
      datablock->timeBetweenRounds = 150;
      const struct
      {
         const char* name;
         S32 weapon;
         S32 projectile;
      } kinds[] = {
          {"generationSniper", GPWT_Sniper, GPPT_Bullet},
          {"generationGrenade", GPWT_Grenade, GPPT_Grenade},
          {"generationFlamer", GPWT_FlameThrower, GPPT_Flame},
      };
      Vector<GamePlayerData*> blocks;
      blocks.push_back(datablock);
      for (const auto& kind : kinds)
      {
         GamePlayerData* block = new GamePlayerData();
         ASSERT_TRUE(block->registerWithSimNamed(kind.name));
         Sim::rootGroup()->addObject(block);
         block->weaponTypeValue = kind.weapon;
         block->projectileType = kind.projectile;
         block->standRunSpeed = 3.0f;
         block->duckRunSpeed = 2.0f;
         block->maxRange = 1500.0f;
         block->weaponArg1 = 300.0f;
         block->weaponArg3 = 10.0f;
         blocks.push_back(block);
      }
      // Team 1 aims slowly, so the planned side has cells to win from.
      GamePlayerData* slow = new GamePlayerData();
      ASSERT_TRUE(slow->registerWithSimNamed("generationSlowPistol"));
      Sim::rootGroup()->addObject(slow);
      slow->weaponTypeValue = GPWT_Pistol;
      slow->projectileType = GPPT_Pistol;
      slow->standRunSpeed = 3.0f;
      slow->maxRange = 900.0f;
      slow->fireAdd = 2000;
      slow->newTargetAdd = 2000;
      for (S32 i = 0; i < 4; i++)
      {
         addUnit(10 + i, 1, Point2F(1300.0f, 700.0f + 80.0f * F32(i)))->dataBlock = slow;
         GamePlayer* planned = addUnit(20 + i, 2, Point2F(700.0f, 700.0f + 80.0f * F32(i)));
         planned->dataBlock = blocks[U32(i)];
         planned->grenadeRange = 600.0f;
         planned->rotation = 90.0f;
      }
      for (S32 i = 0; i < 3; i++)
         state->terrain->walls.push_back(
             GameTest::makeBoxWall(1000.0f, 650.0f + 120.0f * F32(i), 10.0f, 70.0f, true));
      state->terrain->rebuildCells(gameZone->rect, state);
      manager->activeTeam = 1;
      for (GamePlayer* enemy : state->units)
         if (enemy->team == 1)
         {
            Plan* stand = new Plan();
            stand->addWaypoint(enemy->getPosition(), 0.0f);
            opposing.findOrAddUnit(enemy->id)->addPlan(stand);
         }
   }
   void TearDown() override
   {
      opposing.clear();
      GameTest::WalkerFixture::TearDown();
   }

   /// What one generation works on: a grid and a turn copy made from the live state.
   struct Work
   {
      StrongRefPtr<Grid> grid;
      StrongRefPtr<TurnState> copy;
   };
   Work prepare()
   {
      Work work;
      work.grid = new Grid();
      work.grid->init(nullptr, state);
      work.copy = new TurnState();
      state->copyTo(*work.copy);
      return work;
   }
   /// Every team-2 unit's candidates on the prepared grid and copy with a fresh planner, written
   /// out.
   std::string generateAll(const Work& work)
   {
      std::unique_ptr<Charon> planner(new Charon());
      planner->grid = work.grid;
      Vector<GamePlayer*> units;
      for (GamePlayer* unit : work.copy->units)
         if (unit->team == 2)
            units.push_back(unit);
      PlanCandidateSet output;
      for (S32 i = 0; i < S32(units.size()); i++)
         DefaultUnitAI(planner.get(), units, i, opposing, work.copy, 3, 500, 1, false, output);
      std::string all;
      for (const UnitPlanCandidates* entry : output.entries)
      {
         all +=
             "unit " + std::to_string(entry->unitId) + " plans " + std::to_string(entry->plans.size()) + "\n";
         for (const StrongRefPtr<Plan>& plan : entry->plans)
            all += GameTest::bytesOf([&](Stream& stream) { plan->write(stream, 9); });
      }
      return all;
   }

   PlanCandidateSet opposing;
};

TEST_F(RealModelGeneration, SamePlansOnEveryRunAndThread)
{
   const std::string here = generateAll(prepare());
   // Every planned unit gets candidates (the pistol and the rifle win cells; the others wander
   // or throw).
   for (const char* unit : {"unit 20 plans 0", "unit 21 plans 0", "unit 22 plans 0", "unit 23 plans 0"})
      EXPECT_EQ(here.find(unit), std::string::npos) << unit;
   EXPECT_EQ(generateAll(prepare()), here);

   // On a worker, while the main thread plays the live turn: the same plans, and nothing done
   // there that belongs to the main thread.
   const Work work = prepare();
   const U32 warnings = VL2Test::assertWarningCount();
   std::string there;
   std::thread worker([&]() { there = generateAll(work); });
   for (S32 tick = 0; tick < 50; tick++)
   {
      manager->playbackTime += 32.0f;
      state->tick();
   }
   worker.join();
   EXPECT_EQ(there, here);
   EXPECT_EQ(VL2Test::assertWarningCount(), warnings);
}
} // namespace
