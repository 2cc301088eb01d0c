// A test run: one AI candidate index against one player candidate index, played for 203 ticks on a
// copy of the planner's turn made the manager's current turn for the run. The copy draws from its
// own generators and clock; the manager's clock, generators and current turn are put back after,
// so the match itself never sees the run.

#include "game/ai/charon.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"

#include <algorithm>

namespace
{
/// Everything of the manager a run may move: its clock, current turn, generators and flags.
struct ManagerRunState
{
   explicit ManagerRunState(DedavudeZozoroz& manager)
       : manager(manager), turn(manager.getTurnState()), playbackTime(manager.playbackTime),
         random(manager.random()), globalRandom(globalRandomGenerator), globalSeed(getGlobalRandomSeed()),
         playing(manager.playing), duringRealTick(manager.duringRealTick), checkEndCons(manager.checkEndCons)
   {
   }
   ~ManagerRunState()
   {
      manager.setTurnState(turn);
      manager.playbackTime = playbackTime;
      manager.random() = random;
      // The global generator follows the match's; both go back to where they stood.
      setGlobalRandomSeed(globalSeed);
      globalRandomGenerator = globalRandom;
      manager.playing = playing;
      manager.duringRealTick = duringRealTick;
      manager.checkEndCons = checkEndCons;
   }

   DedavudeZozoroz& manager;
   StrongRefPtr<TurnState> turn;
   F32 playbackTime;
   MRandomLCG random;
   MRandomLCG globalRandom;
   S32 globalSeed;
   bool playing;
   bool duringRealTick;
   bool checkEndCons;
};

/// The unit's plan for the run from the set: the forced one, else the candidate at the index.
Plan* planFor(const PlanCandidateSet& set, S32 unitId, S32 index)
{
   const UnitPlanCandidates* entry = set.findUnit(unitId);
   if (entry && entry->forcedChoice)
      return entry->forcedIndex >= 0 && entry->forcedIndex < S32(entry->plans.size())
                 ? entry->plans[entry->forcedIndex].get()
                 : nullptr;
   return set.candidatePlan(unitId, index);
}
} // namespace

bool Charon::smTestRunning = false;

void Charon::runPlanTest(TurnState& turn, PlanCandidateSet& players, PlanCandidateSet& ais, S32 playerIndex,
                         S32 aiIndex, const ObjectiveInfo&)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || aiIndex < 0 || aiIndex >= UnitPlanCandidates::kMaxPlans)
      return;
   StrongRefPtr<TurnState> copy(new TurnState());
   turn.copyTo(*copy);
   copy->setNow(0.0f);

   {
      ManagerRunState saved(*manager);
      manager->setTurnState(copy);
      manager->playbackTime = 0.0f;
      manager->playing = false;
      manager->duringRealTick = false;
      manager->checkEndCons = false;

      for (GamePlayer* unit : copy->units)
      {
         unit->killList.clear();
         unit->friendlyFireList.clear();
         const bool human = unit->team == manager->activeTeam;
         Plan* plan = planFor(human ? players : ais, unit->id, human ? playerIndex : aiIndex);
         if (plan && shouldWeCalcAI(*unit, calcAllUnits))
         {
            unit->clearPlans();
            unit->plans.addPlan(plan, PlanExecInfo(unit->id, plan));
         }
      }

      // The copy's own steps, without the match's timed triggers, doors and script hooks, which
      // belong to the live turn.
      smTestRunning = true;
      for (S32 tick = 0; tick < 203; tick++)
      {
         manager->playbackTime += 32.0f;
         copy->tick();
         manager->processDeleteList();
      }
      smTestRunning = false;
   }

   for (UnitPlanCandidates* entry : ais.entries)
   {
      if (S32(entry->plans.size()) <= aiIndex)
         continue;
      const GamePlayer* unit = copy->findUnit(entry->unitId);
      if (!unit)
         continue;
      PlanTestResult result;
      result.died = !unit->alive;
      result.kills = std::min(S32(unit->killList.size()), PlanTestResult::kMaxKills);
      for (S32 k = 0; k < result.kills; k++)
         result.killedIds[k] = unit->killList[k];
      result.friendlyFire = S32(unit->friendlyFireList.size());
      for (const GamePlayer* other : copy->units)
      {
         const GamePlayer* before = turn.findUnit(other->id);
         if (before && before->alive && !other->alive && result.deaths < PlanTestResult::kMaxDeaths)
            result.deadIds[result.deaths++] = other->id;
      }
      entry->addTestResult(aiIndex, result);
   }
}
