/*
 * Produces backup plans for one unit by testing the ground around it against several variants of
 * what its opponents may do. Each variant gets its own look-ahead run; the ratings of all runs are
 * then averaged into the planner's window arrays, and each run lists its positive cells by that
 * average. Plans are searched toward the best cells first, and bolder or more random searches
 * follow only while no plan has been found. The window arrays, the used cells and the random
 * generator belong to the planner and are changed along the way.
 */
#include "game/ai/candidateGeneration.h"

#include "console/console.h"
#include "console/sim.h"
#include "game/ai/backupPlanRun.h"
#include "game/ai/charon.h"
#include "game/ai/planBuilder.h"
#include "game/ai/planTestResult.h"
#include "game/ai/unitModel.h"
#include "game/encounter/objectiveInfo.h"
#include "game/encounter/unitAIType.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
constexpr S32 kWindowSize = RatingWindow::kSize;
// Ten steps of 512 ms look 5120 ms ahead.
constexpr F32 kStepTime = 512.0f;
constexpr S32 kSteps = 10;
constexpr F32 kNearCandidate = 6.0f;
constexpr S32 kHyperTries = 20;
constexpr S32 kWanderTries = 20;

/// Octile distance between two cells.
F32 gridDistance(const Point2I& a, const Point2I& b)
{
   // Cells 3 columns and 5 rows apart give 2 straight steps and 3 diagonal ones: 2 + 1.414 * 3 =
   // 6.242.
   const S32 dc = std::abs(a.x - b.x);
   const S32 dr = std::abs(a.y - b.y);
   return F32(std::abs(dc - dr)) + 1.414f * F32(std::min(dc, dr));
}

/// A draw from a to b inclusive.
S32 drawBetween(MRandomGenerator& generator, S32 a, S32 b)
{
   // An empty or single-value range returns without drawing, so the generator does not advance.
   // For 4 to 9 the remainder modulo 6 is 0 to 5, which makes both ends reachable.
   if (b <= a)
      return a;
   return a + S32(generator.next31() % U32(b - a + 1));
}

// The used cells are in grid coordinates, so a window cell needs its window's origin added before
// it is tested here.
bool isUsed(const Charon& planner, const Point2I& cell)
{
   for (const Point2I& used : planner.usedCells)
      if (used.x == cell.x && used.y == cell.y)
         return true;
   return false;
}

/// The plans made so far with their scores, kept best first.
struct ScoredPlans
{
   /// Inserts before the first plan of a strictly smaller score.
   void insert(Plan* plan, F32 score)
   {
      // Equal scores keep their order of arrival: inserting 2 into 3, 2, 1 puts it at index 2,
      // behind the older 2. Plans and scores must be inserted at the same index, as they are
      // matched by position.
      U32 at = 0;
      while (at < scores.size() && !(scores[at] < score))
         at++;
      plans.insert(at, StrongRefPtr<Plan>(plan));
      scores.insert(at, score);
   }
   // Ignores the order by score. It is called only while the list is empty, so the list stays
   // sorted.
   void append(Plan* plan, F32 score)
   {
      plans.push_back(plan);
      scores.push_back(score);
   }

   Vector<StrongRefPtr<Plan>> plans;
   Vector<F32> scores;
};

/// Gives every planned unit of the copy its plan for a variant: the unit and its team mates stand
/// where they are, the others follow their candidate plan.
void assignVariantPlans(Charon& planner, TurnState& turn, const GamePlayer& unit,
                        const PlanCandidateSet& opposing, S32 variant)
{
   for (GamePlayer* other : turn.units)
   {
      // A unit skipped here keeps the plans it already has.
      if (!other || !AIUnitModel::shouldWeCalcAI(*other, planner.calcAllUnits))
         continue;
      StrongRefPtr<Plan> plan;
      if (other == &unit || other->team == unit.team)
      {
         plan = new Plan();
         plan->unitId = other->id;
         plan->team = other->team;
         // One waypoint where the unit stands; built directly, as the plan editor's waypoint
         // call records its selection and this may run on the planner's thread.
         PlanTimeEdge* stand = new PlanTimeEdge();
         stand->start.position = other->getPosition();
         plan->appendEdge(stand);
      }
      else
         plan = opposing.candidatePlan(other->id, planner.opponentPlanIndex + variant);
      // With no candidate for this variant the unit keeps its current plans, which may be those
      // given for the previous variant, since all variants write to the same turn.
      if (!plan)
         continue;
      // The strong reference above keeps the new plan alive even if it was among the plans being
      // cleared.
      other->clearPlans();
      other->addPlan(plan);
   }
}

/// The planner's window arrays from the runs' windows.
void aggregateWindows(Charon& planner, const Vector<BackupPlanRun*>& runs, const Point2I& startCell,
                      S32 aiClass)
{
   // The loops below accumulate into these arrays, so values from an earlier unit must go first.
   planner.resetWindowArrays();
   for (const BackupPlanRun* run : runs)
      for (const RatingWindow* window : run->windows)
         for (S32 c = 0; c < kWindowSize; c++)
            for (S32 r = 0; r < kWindowSize; r++)
            {
               const GridCell& cell = window->cell(c, r);
               const S32 i = c * kWindowSize + r;
               planner.windowAverageRating[i] += cell.rating;
               // Strictly greater, so among equal ratings the point and stance of the earliest run
               // and step stay.
               if (cell.rating > planner.windowBestRating[i])
               {
                  planner.windowBestRating[i] = cell.rating;
                  planner.windowBestPoint[i] = cell.focusPoint;
                  planner.windowBestDucked[i] = cell.ducked ? 1.0f : 0.0f;
               }
               else if (cell.rating < 0.0f && planner.windowBestRating[i] < 0.0f && cell.ducked)
                  planner.windowBestDucked[i] = 1.0f;
               // The balance counts votes: a cell positive in 7 of 10 windows ends at 4.
               planner.windowCellBalance[i] += cell.ratingPositive ? 1 : -1;
            }
   // Assumes that there is at least one run and that each run has as many windows as the first: 3
   // variants of 10 windows divide by 30.
   const F32 count = F32(runs.size() * runs.first()->windows.size());
   // The scale is the distance from the start to window corner (0, 0). A start at (40, 40) gives
   // 56.56, so an attacker's factor is 1 at the start, 0.9975 at 28.28 and 0.995 at that corner.
   const F32 farthest = gridDistance(startCell, Point2I(0, 0));
   for (S32 c = 0; c < kWindowSize; c++)
      for (S32 r = 0; r < kWindowSize; r++)
      {
         F32& average = planner.windowAverageRating[c * kWindowSize + r];
         average /= count;
         // Attackers lean a little toward cells near their start.
         if (aiClass == AIC_Attack && farthest > 0.0f)
            average *= 0.995f + 0.005f * (1.0f - gridDistance(startCell, Point2I(c, r)) / farthest);
      }
}

/// Every cell positive at some rated step, once, best average first; equal averages keep the
/// order in which they first turned positive.
void listCandidates(const Charon& planner, BackupPlanRun& run)
{
   run.candidates.clear();
   for (S32& index : run.candidateIndex)
      index = -1;
   for (const RatingWindow* window : run.windows)
      for (const Point2I& at : window->positiveCells)
      {
         const S32 i = at.x * kWindowSize + at.y;
         // A cell positive in several windows is listed once, at its first appearance.
         if (run.candidateIndex[i] != -1)
            continue;
         BackupCandidate candidate;
         candidate.column = at.x;
         candidate.row = at.y;
         // The average covers all runs, though only cells positive in this run are listed. The
         // same cell thus ranks with the same value in each run that lists it.
         candidate.averageRating = planner.windowAverageRating[i];
         U32 place = 0;
         while (place < run.candidates.size() &&
                !(run.candidates[place].averageRating < candidate.averageRating))
            place++;
         run.candidates.insert(place, candidate);
         // This index goes stale as soon as a better candidate is inserted ahead of it. Until the
         // loop below writes the final positions it only has to differ from -1.
         run.candidateIndex[i] = S32(place);
      }
   for (U32 k = 0; k < run.candidates.size(); k++)
      run.candidateIndex[run.candidates[k].column * kWindowSize + run.candidates[k].row] = S32(k);
}

/// One pass of plan building over the runs' candidates.
void buildPass(Charon& planner, const Vector<BackupPlanRun*>& runs, GamePlayer& unit, const Point2I& start,
               S32 mode, bool waive, S32 plansPerVariant, S32 attemptsPerVariant, S32 aiClass, bool reserve,
               ScoredPlans& made)
{
   for (BackupPlanRun* run : runs)
   {
      if (run->windows.empty())
         continue;
      const Point2I origin = run->windows.first()->origin;
      // Taken per run, so the plan limit applies to each variant on its own and not to the whole
      // pass.
      const U32 before = made.plans.size();
      S32 attempts = 0;
      for (U32 index = 0; index < run->candidates.size() && attempts < attemptsPerVariant; index++)
      {
         const BackupCandidate candidate = run->candidates[index];
         const Point2I target(candidate.column + origin.x, candidate.row + origin.y);
         // A cell already used is passed over without costing an attempt.
         if (isUsed(planner, target))
            continue;
         Plan* plan = run->buildPlanToCell(&planner, start, target, candidate.timeLimit, &unit, mode, -1);
         if (plan)
         {
            plan->greenScore = candidate.averageRating;
            plan->waiveDeathPenalty = waive;
            // With reserving on, the following runs of this pass skip the cell too; with it off,
            // several variants may each give a plan to the same cell.
            if (reserve)
               planner.usedCells.push_back(target);
            // The list takes its own reference here, before the run's next successful build
            // replaces its last plan.
            made.insert(plan, candidate.averageRating);
         }
         if (S32(made.plans.size() - before) >= plansPerVariant)
            break;
         attempts++;
         // Candidates close to a planned one are dropped so that the next plans go elsewhere,
         // except for AIC_TryToExit. Failures thin the list only in the second half of the
         // attempts: with 10 allowed, the sixth failed attempt is the first to do so. The removal
         // stays in the run, so a second pass sees the shortened list.
         if ((!plan && attempts > attemptsPerVariant / 2) || (plan && aiClass != AIC_TryToExit))
         {
            const Point2I here(candidate.column, candidate.row);
            // Walks from the back down to index + 1, so erasing shifts only entries already
            // checked and never the current one.
            for (U32 later = run->candidates.size(); later-- > index + 1;)
            {
               const BackupCandidate& other = run->candidates[later];
               if (gridDistance(here, Point2I(other.column, other.row)) < kNearCandidate)
                  run->candidates.erase(later);
            }
         }
      }
   }
}
} // namespace

void generateBackupPlans(Charon* planner, Vector<StrongRefPtr<Plan>>& output, S32 unitId,
                         TurnState* turnState, const PlanCandidateSet& opposing, S32 plansPerVariant,
                         S32 attemptsPerVariant, S32 variantLimit, bool flag, const ObjectiveInfo& objective)
{
   (void)flag;
   if (!planner || !planner->grid || !turnState)
      return;
   GamePlayer* unit = turnState->findUnit(unitId);
   if (!unit)
      return;
   // A limit of -1 means no limit. With no opposing candidates there are no runs, and the function
   // ends without a plan, not even a wandering one.
   S32 variants = opposing.maxCandidateCount();
   if (variantLimit != -1)
      variants = std::min(variants, variantLimit);

   // One look-ahead per variant.
   Vector<BackupPlanRun*> runs;
   // Deletes the runs on every return path. The plans outlive them through the strong references
   // held in the scored list.
   struct RunsOwner
   {
      ~RunsOwner()
      {
         for (BackupPlanRun* run : list)
            delete run;
      }
      Vector<BackupPlanRun*>& list;
   } owner{runs};
   for (S32 variant = 0; variant < variants; variant++)
   {
      // Must precede the run's simulation, which copies the turn together with the plans assigned
      // here.
      assignVariantPlans(*planner, *turnState, *unit, opposing, variant);
      planner->lookAheadStepTime = kStepTime;
      planner->lookAheadSteps = kSteps;
      BackupPlanRun* run = new BackupPlanRun(planner->grid, unitId, turnState);
      runs.push_back(run);
      run->simulate(planner, planner->lookAheadSteps, planner->lookAheadStepTime, objective);
   }
   // The unit being debugged keeps a copy of its first run, as rated and, below, as searched.
   const bool debugged = gDebuggingAI && unitId == gDebugAIPlayerId && !runs.empty();
   if (debugged)
      planner->debugSnapshot.reset(runs.first()->snapshot());
   // No windows, no plans.
   if (runs.empty() || runs.first()->windows.empty())
      return;

   // The start cell in window coordinates, or the free neighbour nearest the unit.
   Grid& grid = *planner->grid;
   const RatingWindow& firstWindow = *runs.first()->windows.first();
   const Point2F unitAt = unit->getPosition();
   const Point2I unitCell = grid.cellIndexOf(unitAt.x, unitAt.y);
   Point2I start(unitCell.x - firstWindow.origin.x, unitCell.y - firstWindow.origin.y);
   // The unit can stand in a cell that counts as taken, and a search cannot start from such a
   // cell. The eight neighbours are tried instead, measured from the unit's exact position and not
   // from the middle of its cell.
   if (!RatingWindow::inWindow(start.x, start.y) || !firstWindow.cell(start.x, start.y).free)
   {
      bool found = false;
      F32 nearest = 0.0f;
      Point2I best;
      for (S32 dr = -1; dr <= 1; dr++)
         for (S32 dc = -1; dc <= 1; dc++)
         {
            const Point2I at(start.x + dc, start.y + dr);
            if ((dc == 0 && dr == 0) || !RatingWindow::inWindow(at.x, at.y) ||
                !firstWindow.cell(at.x, at.y).free)
               continue;
            const F32 d =
                (grid.cellCentre(at.x + firstWindow.origin.x, at.y + firstWindow.origin.y) - unitAt).len();
            if (!found || d < nearest)
            {
               found = true;
               nearest = d;
               best = at;
            }
         }
      if (!found)
         return;
      start = best;
   }
   const Point2I startGrid(start.x + firstWindow.origin.x, start.y + firstWindow.origin.y);

   const S32 aiClass = objective.getAIClass();
   aggregateWindows(*planner, runs, start, aiClass);
   for (BackupPlanRun* run : runs)
      listCandidates(*planner, *run);

   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // Units of the active team do not reserve their targets, so their plans leave the planner's
   // used cells unchanged. Without a match manager the targets are reserved.
   const bool reserve = !manager || unit->team != manager->activeTeam;
   const UnitAIType* type = objective.aiType;
   ScoredPlans made;
   buildPass(*planner, runs, *unit, startGrid, PlanBuilder::ModeTarget, false, plansPerVariant,
             attemptsPerVariant, aiClass, reserve, made);
   // The second pass runs only if the first made nothing at all, and its plans carry the waived
   // death penalty.
   if (made.plans.empty() && type && (type->ifNoHopeJustGoAhead || type->ifReallyNoHopeBeSuperAggressive))
      buildPass(*planner, runs, *unit, startGrid, PlanBuilder::ModeTargetExposed, true, plansPerVariant,
                attemptsPerVariant, aiClass, reserve, made);

   // Without hope: straight at a point of an enemy's plan.
   if (made.plans.empty() && type && type->ifReallyNoHopeBeSuperAggressive && !opposing.entries.empty())
      for (S32 attempt = 0; attempt < kHyperTries; attempt++)
      {
         // Skipped picks and failed searches count as tries too, so this ends after 20 rounds at
         // most. Both draws include their upper bound, hence the size minus one.
         const S32 pick = drawBetween(planner->random, 0, S32(opposing.entries.size()) - 1);
         const UnitPlanCandidates* entry = opposing.entries[U32(pick)];
         if (entry->plans.empty() || entry->plans.first()->edges.empty())
            continue;
         const Plan& enemyPlan = *entry->plans.first();
         const S32 edge = drawBetween(planner->random, 0, S32(enemyPlan.edges.size()) - 1);
         const Point2F point = enemyPlan.edges[U32(edge)]->getEndWaypoint().position;
         const Point2I target = grid.cellIndexOf(point.x, point.y);
         if (isUsed(*planner, target))
            continue;
         // Only the first variant's windows are searched here, whichever enemy was picked.
         Plan* plan = runs.first()->buildPlanToCell(planner, startGrid, target, 15000.0f, unit,
                                                    PlanBuilder::ModeTargetExposed, -1);
         if (!plan)
            continue;
         plan->greenScore = 0.0f;
         plan->waiveDeathPenalty = true;
         if (reserve)
            planner->usedCells.push_back(target);
         made.append(plan, 0.0f);
         Con::normalPrintf("   player %i went for a hyper-aggressive backup plan", unitId);
         break;
      }

   // Still nothing: wander to a cell that stays safe.
   for (U32 r = 0; made.plans.empty() && r < runs.size(); r++)
   {
      // Runs are tried in variant order, and the first one to give a plan ends the loop.
      BackupPlanRun& run = *runs[r];
      const Point2I nowhere(-1, -1);
      Plan* plan = nullptr;
      // Up to 20 searches, each with a fresh draw of 4 to 9 extra steps. The single tries below
      // follow in a fixed order, each only if everything before it failed.
      for (S32 attempt = 0; !plan && attempt < kWanderTries; attempt++)
         plan = run.buildPlanToCell(planner, startGrid, nowhere, 100000.0f, unit,
                                    PlanBuilder::ModeSafeCellAfter, drawBetween(planner->random, 4, 9));
      if (!plan)
         plan =
             run.buildPlanToCell(planner, startGrid, nowhere, 100000.0f, unit, PlanBuilder::ModeSafeCell, -1);
      if (!plan)
         plan = run.buildPlanToCell(planner, startGrid, nowhere, 100000.0f, unit,
                                    PlanBuilder::ModeSafeCellAfterAlt, 400);
      if (!plan)
         plan = run.buildPlanToCell(planner, startGrid, nowhere, 100000.0f, unit,
                                    PlanBuilder::ModeSafeCellAfterAlt, 4);
      if (!plan)
         continue;
      plan->greenScore = 0.0f;
      // No target was chosen in these modes, so the reserved cell is read back from where the plan
      // ends.
      if (reserve && !plan->edges.empty())
      {
         const Point2F end = plan->edges.last()->getEndWaypoint().position;
         planner->usedCells.push_back(grid.cellIndexOf(end.x, end.y));
      }
      made.append(plan, 0.0f);
   }

   // Replaces the earlier snapshot, which had no candidates yet, now that the list has been filled
   // and thinned by the searches. After an early return above, the earlier one remains.
   if (debugged)
      planner->debugSnapshot.reset(runs.first()->snapshot());
   // Appended best first, behind whatever the output already holds.
   for (const StrongRefPtr<Plan>& plan : made.plans)
      output.push_back(plan);
}

void DefaultUnitAI(Charon* planner, const Vector<GamePlayer*>& units, S32 unitIndex,
                   const PlanCandidateSet& opposing, TurnState* turnState, S32 plansPerVariant,
                   S32 attemptsPerVariant, S32 variantLimit, bool flag, PlanCandidateSet& output)
{
   if (!turnState || unitIndex < 0 || unitIndex >= S32(units.size()) || !units[U32(unitIndex)])
      return;
   // The list and the turn may hold different objects for the same unit, so the unit is found
   // again by its id; it is null when the turn lacks it.
   const S32 unitId = units[U32(unitIndex)]->id;
   const GamePlayer* unit = turnState->findUnit(unitId);

   // The objective the planner prepared for the unit this turn, which carries a defender's
   // defendee plan; else the objective as the unit would pursue it. One that cannot be pursued
   // plans as the default.
   ObjectiveInfo objective;
   // A prepared objective marked as not processable is ignored, and the unit's own is then
   // processed against this turn.
   const Charon::UnitObjective* prepared = planner ? planner->objectiveOf(unitId) : nullptr;
   if (prepared && !prepared->cannotProcess)
      objective = prepared->info;
   else if (unit)
   {
      objective = ObjectiveInfo::ofUnit(*unit);
      if (!objective.process(*turnState, *unit))
      {
         objective = ObjectiveInfo();
         objective.aiType = Sim::lookupObjectOf<UnitAIType>("DefaultUnitAI");
      }
   }
   // The exchange happens once: the fog type's own hasFogAIType is not looked at. A fog type that
   // is unnamed or not found falls back to the default type.
   if (objective.aiType && objective.aiType->hasFogAIType)
   {
      UnitAIType* fogType = objective.aiType->fogAIType
                                ? Sim::lookupObjectOf<UnitAIType>(objective.aiType->fogAIType)
                                : nullptr;
      objective.aiType = fogType ? fogType : Sim::lookupObjectOf<UnitAIType>("DefaultUnitAI");
   }

   Vector<StrongRefPtr<Plan>> plans;
   if (unit)
      generateBackupPlans(planner, plans, unitId, turnState, opposing, plansPerVariant, attemptsPerVariant,
                          variantLimit, flag, objective);
   // The entry is created even when no plan was made, so a unit without plans still appears in the
   // output, with nothing added to it.
   UnitPlanCandidates* entry = output.findOrAddUnit(unitId);
   for (const StrongRefPtr<Plan>& plan : plans)
      entry->addPlan(plan);
}

// The planner's subStep picks the unit from the list, and mode is handed on as the number of plans
// per variant. A subStep outside the list adds nothing to the output.
void Charon::generatedCandidates(Charon& planner, Vector<GamePlayer*>& units, PlanCandidateSet& opposing,
                                 TurnState& turn, S32 mode, S32 attempts, S32 variantLimit, bool flag,
                                 PlanCandidateSet& out)
{
   ::DefaultUnitAI(&planner, units, planner.subStep, opposing, &turn, mode, attempts, variantLimit, flag,
                   out);
}
