// The planner's step driver: one call of internalStep runs one stage of a turn's planning, so the
// work spreads over frames of the main thread or runs in a loop on the worker (stages 1 to 6).

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/sim.h"
#include "game/ai/aiThread.h"
#include "game/ai/aimFinder.h"
#include "game/ai/charon.h"
#include "game/ai/gridPathSearch.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/unitAIType.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/simFloatEnvironment.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "platform/platform.h"
#include "platform/threads/mutex.h"

#include <cstdio>

// Drives a turn's planning as a state machine: internalStep dispatches on stepNumber, and the
// stages that handle one unit or candidate per call count them with subStep. Stage 0 copies the
// match into turnState and builds one base plan per unit; stages 1 to 4 then build candidates for
// each side against the other's, and stage 6 makes the results current. The later stages test each
// pairing, score them, apply the winners and free the sets. A grid must exist before the first
// step, or the pass ends at once. Several members can point at the same candidate set, so any code
// that deletes one has to compare pointers first.
Charon::CandidateMaker Charon::DefaultUnitAI = &Charon::generatedCandidates;

namespace
{
// Indexed by stepNumber. There are entries for 0 to 10 only, so stage 11 must not be looked up
// here.
const char* const kStageNames[11] = {
    "        init",
    "        Plan gen: AI if player doesnt do anything",
    "        Plan gen: Player plans if AI does nothing",
    "        -",
    "        Plan gen: AI plans against initial player plans",
    "        -",
    "        -",
    "        -",
    "        Testing plans",
    "        -",
    "        Plan Scoring",
};

// Relies on the order of the weapon enum: whatever comes after GPWT_Empty counts as a weapon. A
// unit without a data block is unarmed.
bool isArmed(const GamePlayer& unit)
{
   return unit.dataBlock && unit.dataBlock->weaponTypeValue > GPWT_Empty;
}

// An object of another class under the same name gives null, as does a missing one.
UnitAIType* findUnitAIType(const char* name)
{
   return name && *name ? dynamic_cast<UnitAIType*>(Sim::lookupObject(name)) : nullptr;
}

/// The manager's current turn loaded from the file; false when it cannot be read.
void callScriptFunction(const char* name)
{
   const char* argv[] = {name};
   Con::executeFunction(1, argv);
}

bool loadTurnIntoManager(DedavudeZozoroz& manager, const char* path)
{
   TurnState* state = manager.loadEncounterFile(path, false);
   if (!state)
      return false;
   // Reached only after a successful load, so a file that can't be read doesn't reset the match.
   manager.resetMatch(true, state);
   return true;
}
} // namespace

// A candidate maker that adds no plans: it only makes sure that the unit picked by subStep has an
// entry in the output set.
void Charon::noCandidates(Charon& planner, Vector<GamePlayer*>& units, PlanCandidateSet&, TurnState&, S32,
                          S32, S32, bool, PlanCandidateSet& out)
{
   if (planner.subStep < 0 || planner.subStep >= S32(units.size()))
      return;
   out.findOrAddUnit(units[planner.subStep]->id);
}

bool Charon::shouldWeCalcAI(const GamePlayer& unit, bool calcAll)
{
   return unit.shouldAIPlan(calcAll);
}

bool Charon::shouldWeApplyAI(const GamePlayer& unit)
{
   return unit.isPlainActiveUnit();
}

bool Charon::doIGoToAIWhenMadeAware(const GamePlayer& unit)
{
   return unit.goesToAIOnAware;
}

// The pointer leads into the objectives list, so it must not be kept across a change to that list.
// Null means the unit has no objective, and callers check for it.
Charon::UnitObjective* Charon::objectiveOf(S32 unitId)
{
   for (UnitObjective& objective : objectives)
      if (objective.unitId == unitId)
         return &objective;
   return nullptr;
}

// Each call takes one value from the planner's own generator, even when a equals b. Adding,
// dropping or reordering calls therefore changes later choices for the same seed.
S32 Charon::randomIntBetween(S32 a, S32 b)
{
   return randomValueToRange(random.next31(), a, b);
}

// Progress is reported after the stage has run, so the script sees the stage and sub-step that
// come next.
void Charon::step()
{
   internalStep();
   // Sixteen characters are enough for any 32-bit value: the longest, -2147483648, needs 11 and
   // the terminator. The buffers must outlive the script call, because argv points into them.
   char stepText[16], subStepText[16], endText[4];
   std::snprintf(stepText, sizeof(stepText), "%d", stepNumber);
   std::snprintf(subStepText, sizeof(subStepText), "%d", subStep);
   std::snprintf(endText, sizeof(endText), "%d", atEndOfThreadableSteps ? 1 : 0);
   const char* argv[] = {"showAIProgress", stepText, subStepText, endText};
   Con::executeFunction(4, argv);
}

// Keeps the present grid unless the caller asks for a rebuild and the global flag calls for one
// too.
void Charon::prepareGrid(bool rebuild)
{
   if (!rebuild || !gNeedToRedoNavNodesAndGrid)
      return;
   grid = new Grid();
   grid->init(nullptr, nullptr);
}

void Charon::prepareGridForPathfinding()
{
   if (!gNeedToRedoNavNodesAndGrid)
      return;
   grid = new Grid();
   grid->init(nullptr, nullptr);
}

// Unlike the other two, this builds the grid from a given encounter and state.
void Charon::prepareGridForEncounter(ScriptEncounter* source, TurnState* state)
{
   if (!gNeedToRedoNavNodesAndGrid)
      return;
   grid = new Grid();
   grid->init(source, state);
}

void Charon::startPlanning(const char* loadFile, const char* saveFile, bool rebuildGrid)
{
   // A team made aware at the game's start stays so in every state the planner starts from.
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      if (manager->makeTeamAwareAtStart)
         manager->makeTeamAware(manager->makeTeamAwareTeam);
   prepareGrid(rebuildGrid);
   // Interning gives the planner strings that stay valid after the caller's buffers are gone. Null
   // becomes an empty name, which stepInit treats as no file to load.
   loadTurnFile = gInternTable->intern(loadFile ? loadFile : "");
   saveTurnFile = gInternTable->intern(saveFile ? saveFile : "");
   // Stage 0 runs within this call, so its main-thread work is done before startPlanning returns.
   stepNumber = 0;
   totalSteps = 0;
   finished = false;
   step();
}

void Charon::internalStep()
{
   Con::normalPrintf(
       "Charon::internalStep, step: %i, subStep: %i, atEndOfThreadableSteps: %i, finishAIFast: %i",
       stepNumber, subStep, atEndOfThreadableSteps ? 1 : 0, finishAIFast ? 1 : 0);
   // Setting finished lets a caller that loops until the end stop, instead of repeating the error.
   if (!grid)
   {
      Con::errorPrintf("Charon::solve called when the grid hasn't been init");
      finished = true;
      return;
   }
   if (gDebuggingAI && stepNumber >= 0 && stepNumber <= 10)
      Con::normalPrintf("%s", kStageNames[stepNumber]);
   // The planner's arithmetic runs in the simulation's floating-point mode, whoever calls.
   SimFloatEnvironmentScope floatMode;
   switch (stepNumber)
   {
   case 0:
      stepInit();
      break;
   case 1:
      stepAIVsIdlePlayer();
      break;
   case 2:
      stepPlayerVsAI();
      break;
   case 3:
      // Stage 4 adds to this set over many calls, so it has to start empty here, once.
      delete aiPlansVsPlayerPlans;
      aiPlansVsPlayerPlans = new PlanCandidateSet();
      subStep = 0;
      stepNumber = 4;
      break;
   case 4:
      stepAIVsPlayer();
      break;
   case 5:
      subStep = 0;
      stepNumber = 6;
      break;
   case 6:
      // The old sets go only if no other member still uses them. playerPlans is also compared with
      // the base plans, which stepInit owns and replaces.
      if (aiPlans && aiPlans != aiPlansVsPlayerPlans)
         delete aiPlans;
      if (playerPlans && playerPlans != playerPlansVsIdleAI && playerPlans != playerBasePlans)
         delete playerPlans;
      // From here two members share each set, which is why freeWorkingSets keeps track of what it
      // has deleted.
      aiPlans = aiPlansVsPlayerPlans;
      playerPlans = playerPlansVsIdleAI;
      stepNumber = 7;
      subStep = 0;
      // Tells the driver that the part which may run on the worker is over.
      atEndOfThreadableSteps = true;
      break;
   case 7:
      stepExtraCandidates();
      break;
   case 8:
      stepTest();
      break;
   case 9:
      stepNumber = 10;
      break;
   case 10:
      scorePlans();
      // scorePlans returns early when aiPlans is null and leaves chosenPlans as it was; this line
      // makes it null in that case too.
      chosenPlans = aiPlans;
      stepNumber = 11;
      break;
   case 11:
      stepFinish();
      break;
   default:
      finished = true;
      break;
   }
}

// Builds the simplest plan: one waypoint where the unit already stands, and an aim order chosen
// from the enemy positions. The aim order is added whatever score the search gives, and is left
// out only when there is no turnState.
StrongRefPtr<Plan> Charon::standAndAimPlan(GamePlayer& unit, const Vector<Point2F>& enemies)
{
   // Held from the start: editing makes selections of the plan, which hold it for a while.
   StrongRefPtr<Plan> plan(new Plan());
   plan->unitId = unit.id;
   plan->team = unit.team;
   plan->madeByAI = true;
   plan->addWaypoint(unit.getPosition(), 0.0f);
   if (turnState)
   {
      Point2F aimPoint;
      F32 score = 0.0f;
      findGoodAimDirectionForPosition(aimPoint, unit.getPosition(), *turnState, Point2F(0.0f, 0.0f),
                                      unit.stance == 1, enemies, unit.team, &unit, -1.0f, score, gameZoneRect,
                                      this);
      plan->addOrderAtEnd(new MoveAimOrder2(aimPoint));
   }
   return plan;
}

// The order matters throughout: positions are corrected before they are listed, overrides are
// applied before objectives are read, and player plans are cloned before they are cleared.
void Charon::stepInit()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !manager->getTurnState())
   {
      Con::errorPrintf("Charon::internalStep - no match or no current turn");
      finished = true;
      return;
   }
   // One draw of the platform generator seeds the planner's own, so a seed decides the pass on
   // either route and the worker never draws from a generator the main thread uses.
   random.reseed(Platform::randomIntBetween(1, 0x7FFFFFFE));

   stopRequested.store(0);
   atEndOfThreadableSteps = false;
   finishedEarly = false;
   const S32 activeTeam = manager->activeTeam;
   // The teams are 1 and 2, so 3 - activeTeam is the other side: with team 1 active, the AI sees
   // the player's plans when the variable is 2.
   aiCanSeePlayerPlans = gcmTeamWhichCanSeeOppPlans == 3 - activeTeam;
   playerCanSeeAIPlans = gcmTeamWhichCanSeeOppPlans == activeTeam;
   Con::normalPrintf("aiCanSeePlayerPlans: %i", aiCanSeePlayerPlans ? 1 : 0);
   Con::normalPrintf("playerCanSeeAIPlans: %i", playerCanSeeAIPlans ? 1 : 0);
   // When the AI may see the player's plans, the match's current turn is used as it is, since
   // those plans are cloned from it further down.
   const bool skipLoad = (!loadTurnFile || !loadTurnFile[0]) || aiCanSeePlayerPlans;

   // Turned off while the turn is loaded and copied, then put back to what it was rather than
   // simply switched on.
   const bool oldVising = manager->disableTurnVising;
   manager->disableTurnVising = true;
   usedCells.clear();
   // Every per-turn list starts empty, not only the unit lists, so nothing of the last turn stays.
   team1Units.clear();
   team2Units.clear();
   team1Ids.clear();
   team2Ids.clear();
   team1Positions.clear();
   team2Positions.clear();
   team1ArmedPositions.clear();
   team2ArmedPositions.clear();
   aiUnits.clear();
   playerUnits.clear();
   aiUnitOrder.clear();
   objectives.clear();
   makerCalls.clear();
   // Kept across the load and written back afterwards, so the pass works with the times that held
   // before it.
   const F32 turnStart = manager->turnStartTime;
   const F32 turnEnd = manager->turnEndTime;

   if (!skipLoad)
   {
      if (!loadTurnIntoManager(*manager, loadTurnFile))
         Con::errorPrintf("Charon::internalStep - could not load the turn file %s", loadTurnFile);
      callScriptFunction("redoAIStrategyStrings");
   }
   GameTrigger* zone = manager->gameZoneTrigger();
   // Without a zone trigger the rectangle is empty, not left over from the last turn.
   gameZoneRect = zone ? zone->rect : RectF(0.0f, 0.0f, 0.0f, 0.0f);
   missionLot = manager->findTrigger("missionLot");
   manager->turnStartTime = turnStart;
   manager->turnEndTime = turnEnd;
   if (!skipLoad)
      manager->setPlaybackTime(turnStart);

   // Planning changes units, plans and positions, so it works on a copy. With no current turn the
   // copy stays empty.
   turnState = new TurnState();
   if (TurnState* current = manager->getTurnState())
      current->copyTo(*turnState);
   // The copy is stepped apart from the match: its own generators and clock.
   turnState->takeOwnGenerators();
   manager->disableTurnVising = oldVising;

   Vector<GamePlayer*>& units = turnState->units;
   // Runs backwards because removing a unit shifts those after it. Dead units go, and so do team 3
   // units without a behaviour; each is taken out of the list before it is deleted.
   for (S32 i = S32(units.size()) - 1; i >= 0; i--)
   {
      GamePlayer* unit = units[i];
      if (!unit->alive || (unit->team == 3 && (!unit->behaviourName || !unit->behaviourName[0])))
      {
         turnState->removeUnitAt(U32(i));
         delete unit;
      }
   }

   S32 aiSide = 0, humanSide = 0, aiOnHumanSide = 0;
   for (GamePlayer* unit : units)
   {
      // Must come before the cell lookup and the position lists, which would otherwise use the
      // place where the unit was shown.
      if (unit->hiddenThisTurn)
         unit->setPosition(unit->truePosition);
      if (unit->team == 3)
         continue;
      GridCell* cell = grid->cellAt(unit->getPosition());
      // Only units of class AIC_Attack can be kept in, and only if they now stand on a free cell
      // inside the mission area. One already outside, or on a blocked cell, may leave.
      unit->mayLeaveLot =
          unitAIClassOf(*unit) != AIC_Attack || (cell && (cell->outsideMissionArea || !cell->free));
      if (!shouldWeCalcAI(*unit, false))
         continue;
      if (unit->team == activeTeam)
      {
         humanSide++;
         if (unit->aiControlledOnHumanSide)
            aiOnHumanSide++;
      }
      else
         aiSide++;
   }
   // True when one side has nobody to plan for but the other does. No AI units and one
   // AI-controlled unit on the human side gives true; two units on each side gives false.
   calcAllUnits = (aiSide == 0 && aiOnHumanSide > 0) || (humanSide == 0 && aiSide > 0);

   for (GamePlayer* unit : units)
   {
      if (!shouldWeCalcAI(*unit, calcAllUnits))
      {
         if (unit->team != 3)
            Con::normalPrintf("not doing AI for unit %i on team: %i, doIGoToAIWhenMadeAware(): %i", unit->id,
                              unit->team, doIGoToAIWhenMadeAware(*unit) ? 1 : 0);
         continue;
      }
      // On a turn that starts at time zero, the unit's AI orders are carried out now, before the
      // objectives are read from the units and before clearPlans drops the plan holding them.
      if (turnStart == 0.0f)
         if (Plan* plan = unit->plans.getCurrentPlan())
            if (PlanExecInfo* info = unit->plans.getCurrentExecInfo())
            {
               Vector<Order*> found;
               plan->findOrdersOfType(OT_UnitAIOrder, found, true, info, false, false, nullptr, false);
               for (Order* order : found)
                  order->execute(*info, unit);
            }
      const Point2F at = unit->getPosition();
      Con::normalPrintf(
          "doing AI for unit: %i on team: %i with: sideunit: %i, aware: %i, deets: %s  (don't forget that "
          "unaware AIs are still calculated in case of aggro), start pos: %f %f",
          unit->id, unit->team, unit->sideStatus, unit->aware ? 1 : 0,
          unit->nameString ? unit->nameString : "", F64(at.x), F64(at.y));
      if (unit->team == 1 || unit->team == 2)
      {
         // Units, ids and positions are filled together, so one index means the same unit in all
         // three. The armed positions leave some units out and don't share that index.
         const bool one = unit->team == 1;
         (one ? team1Units : team2Units).push_back(unit);
         (one ? team1Ids : team2Ids).push_back(unit->id);
         (one ? team1Positions : team2Positions).push_back(at);
         if (isArmed(*unit))
            (one ? team1ArmedPositions : team2ArmedPositions).push_back(at);
      }
      else
         continue;
      // The active team's plans survive here only if the AI may see them; they are cleared once
      // the base plans have been cloned from them.
      if (!aiCanSeePlayerPlans || unit->team != activeTeam)
      {
         unit->clearPlans();
         unit->plans.setPlanId(0);
      }
   }

   // With one side empty there is nothing to plan against. A pass that loaded no file tells the
   // script so; one that did saves the encounter. Both end here with stepNumber still 0.
   if (team1Units.empty() || team2Units.empty())
   {
      if (skipLoad)
      {
         atEndOfThreadableSteps = true;
         finishedEarly = true;
         finished = true;
         callScriptFunction("getAITurnFinishedThreadedSteps");
      }
      else
      {
         manager->saveEncounter(saveTurnFile ? saveTurnFile : "", "", false);
         finished = true;
      }
      return;
   }

   team1Reach = teamReachRect(team1Units);
   team2Reach = teamReachRect(team2Units);
   // The base plans are built here on the main thread, before the worker starts: adding their
   // waypoints selects them in the player's plan editor, whose selections must never point into
   // plans the worker copies and reads. The selection is put back as it was once they are built.
   PlanEditor* editor = PlanEditor::mainThreadEditor();
   const PlanSelection keptSelection = editor ? editor->selected : PlanSelection();
   delete aiBasePlans;
   aiBasePlans = new PlanCandidateSet();
   // The AI plays the team that isn't active. These lists only point at units of turnState.
   aiUnits = activeTeam == 1 ? team2Units : team1Units;
   playerUnits = activeTeam == 1 ? team1Units : team2Units;

   Vector<S32> defended;
   for (GamePlayer* unit : units)
   {
      if (!unit->alive)
         continue;
      // Applied first, because the objective just below is built from the unit's AI settings.
      if (unit->aiOverride && unit->aiOverride[0])
      {
         unit->setUnitAIFromWords(unit->aiOverride);
         if (unit->team != activeTeam)
            Con::normalPrintf("unit %i had AI override: %s", unit->id, unit->aiOverride);
      }
      UnitObjective objective;
      objective.unitId = unit->id;
      objective.info = ObjectiveInfo::ofUnit(*unit);
      objective.cannotProcess = !objective.info.process(*turnState, *unit);
      objectives.push_back(objective);
   }
   // Every objective is processed before any falls back, so the fallbacks follow all of the
   // processing's own reports.
   for (UnitObjective& objective : objectives)
   {
      if (!objective.cannotProcess)
         continue;
      Con::errorPrintf(
          "Player id  %i going to default AI as cannot process his type.  Could be because assasination "
          "target is dead.",
          objective.unitId);
      // The unit gets the default type as well as the objective, so code reading either agrees.
      // cannotProcess stays set, and scorePlans looks at it again.
      objective.info.aiType = findUnitAIType("DefaultUnitAI");
      if (GamePlayer* unit = turnState->findUnit(objective.unitId))
         unit->unitAI.type = objective.info.aiType;
   }

   for (GamePlayer* unit : aiUnits)
   {
      // Defenders go to the back and others to the front, so the units they guard are usually
      // planned first. Attacker A, defender D, attacker B gives the order B, A, D.
      const S32 aiClass = unitAIClassOf(*unit);
      if (aiClass == AIC_DefendUnit || aiClass == AIC_DefendZone)
         aiUnitOrder.push_back(unit);
      else
         aiUnitOrder.push_front(unit);
      UnitObjective* objective = objectiveOf(unit->id);
      if (aiClass == AIC_DefendUnit && objective && !objective->info.targetUnitIds.empty())
      {
         const S32 protege = objective->info.targetUnitIds[0];
         if (!defended.contains(protege))
            defended.push_back(protege);
      }
   }
   // Needs its own pass: a unit may come before its defender in aiUnits, and the list of defended
   // ids is complete only now.
   for (GamePlayer* unit : aiUnits)
      if (UnitObjective* objective = objectiveOf(unit->id))
         objective->isDefended = defended.contains(unit->id);

   for (const Vector<GamePlayer*>* side : {&aiUnits, &playerUnits})
      for (GamePlayer* unit : *side)
         findGridPath(unit->getPosition(), Point2F(-1.0f, -1.0f), *grid, nullptr, true, unit->team, nullptr);

   // Each side aims at the other's positions: with team 1 active, the AI's enemies are team 1.
   const Vector<Point2F>& aiEnemies = activeTeam == 1 ? team1Positions : team2Positions;
   const Vector<Point2F>& playerEnemies = activeTeam == 1 ? team2Positions : team1Positions;
   for (GamePlayer* unit : aiUnits)
   {
      StrongRefPtr<Plan> plan = standAndAimPlan(*unit, aiEnemies);
      aiBasePlans->findOrAddUnit(unit->id)->addPlan(plan);
   }
   delete playerBasePlans;
   playerBasePlans = new PlanCandidateSet();
   for (GamePlayer* unit : playerUnits)
   {
      StrongRefPtr<Plan> plan;
      if (aiCanSeePlayerPlans)
      {
         plan = new Plan();
         plan->unitId = unit->id;
         plan->team = unit->team;
         const Plan* current = unit->plans.getCurrentPlan();
         const PlanExecInfo* info = unit->plans.getCurrentExecInfo();
         // Only the part still to be carried out is cloned. If edge 2 of 5 is current, edges 2, 3
         // and 4 are copied; without execution info all are, and without a current plan the new
         // one stays empty.
         if (current)
            for (U32 e = info ? U32(info->currentEdgeID) : 0; e < current->edges.size(); e++)
               plan->edges.push_back(current->edges[e]->clone(false));
         // Must follow the cloning, which reads the plan that this drops.
         unit->clearPlans();
         unit->plans.setPlanId(0);
      }
      else
         plan = standAndAimPlan(*unit, playerEnemies);
      playerBasePlans->findOrAddUnit(unit->id)->addPlan(plan);
   }
   if (editor)
      editor->selected = keptSelection;

   // Used for all the test runs of stage 8, whatever the units' own objectives are.
   testObjective = ObjectiveInfo();
   testObjective.aiType = findUnitAIType("DefaultUnitAI");
   // The throw searches of the ratings cast their headings as far as a full-speed throw carries.
   for (GamePlayer* unit : turnState->units)
      if (unit->throwsGrenades())
         unit->grenadeRange = unit->grenadeTravel(unit->dataBlock->weaponArg3, false, -1.0f);

   // Three AI units and four player units give 3 + 8 + 22 = 33.
   totalSteps = S32(aiUnits.size()) + 2 * S32(playerUnits.size()) + 22;
   stepNumber = 1;
   subStep = 0;
}

void Charon::stepAIVsIdlePlayer()
{
   if (subStep == 0)
   {
      delete aiPlansVsIdlePlayer;
      delete playerPlansVsIdleAI;
      aiPlansVsIdlePlayer = new PlanCandidateSet();
      playerPlansVsIdleAI = new PlanCandidateSet();
      opponentPlanIndex = 0;
      // Leaves both new sets empty. subStep is still 0, so the next stage starts on its first
      // unit.
      if (aiCanSeePlayerPlans)
      {
         stepNumber = 2;
         return;
      }
   }
   if (subStep < S32(aiUnits.size()))
   {
      makerCalls.push_back(Point2I(1, 1));
      DefaultUnitAI(*this, aiUnits, *playerBasePlans, *turnState, 1, 500, 1, false, *aiPlansVsIdlePlayer);
   }
   subStep++;
   // With three units, the calls at sub-steps 0 and 1 return here and the third call goes on to
   // the merge.
   if (subStep >= S32(aiUnits.size()))
   {
      subStep = 0;
      // Stage 2 goes through aiBasePlans, so merging makes the player side answer these candidates
      // as well as the stand-and-aim plans.
      aiBasePlans->mergeFrom(*aiPlansVsIdlePlayer);
      stepNumber = 2;
   }
}

void Charon::stepPlayerVsAI()
{
   if (subStep == 0)
      opponentPlanIndex = 0;
   // Nothing is generated when the player's real plans are known or when the first player unit is
   // unaware; the stage still counts through the units. The empty check guards the access to
   // element 0.
   if (!aiCanSeePlayerPlans && (playerUnits.empty() || playerUnits[0]->aware) &&
       subStep < S32(playerUnits.size()))
      for (S32 i = 0; i < aiBasePlans->maxCandidateCount(); i++)
      {
         opponentPlanIndex = i;
         makerCalls.push_back(Point2I(2, 1));
         DefaultUnitAI(*this, playerUnits, *aiBasePlans, *turnState, 1, 500, 1, false, *playerPlansVsIdleAI);
      }
   subStep++;
   // subStep isn't reset here; stage 3 does that. The base plans are merged in either case, so a
   // player side without generated plans still has those.
   if (subStep >= S32(playerUnits.size()))
   {
      playerPlansVsIdleAI->mergeFrom(*playerBasePlans);
      stepNumber = 3;
   }
}

// Plans one AI unit per call against each candidate index of the player side, in aiUnitOrder
// rather than aiUnits, so that a guarded unit's plan can be ready for its defenders.
void Charon::stepAIVsPlayer()
{
   if (subStep == 0)
      opponentPlanIndex = 0;
   if (subStep < S32(aiUnitOrder.size()))
   {
      const S32 mode = aiCanSeePlayerPlans ? 5 : 3;
      for (S32 i = 0; i < playerPlansVsIdleAI->maxCandidateCount(); i++)
      {
         opponentPlanIndex = i;
         makerCalls.push_back(Point2I(4, mode));
         DefaultUnitAI(*this, aiUnitOrder, *playerPlansVsIdleAI, *turnState, mode, 500, 1, false,
                       *aiPlansVsPlayerPlans);
      }
      GamePlayer* unit = aiUnitOrder[subStep];
      UnitObjective* objective = objectiveOf(unit->id);
      UnitPlanCandidates* entry = aiPlansVsPlayerPlans->findUnit(unit->id);
      // A guarded unit is tied to its first candidate, which scorePlans then takes instead of
      // drawing one. Its defenders are handed that same plan, so they plan around the route it
      // will really take.
      if (objective && objective->isDefended && entry && !entry->plans.empty())
      {
         entry->forcedChoice = true;
         entry->forcedIndex = 0;
         for (GamePlayer* defender : aiUnits)
         {
            UnitObjective* defence = objectiveOf(defender->id);
            if (defence && defence->info.getAIClass() == AIC_DefendUnit &&
                !defence->info.targetUnitIds.empty() && defence->info.targetUnitIds[0] == unit->id)
            {
               defence->defendeePlan = entry->plans[0];
               defence->info.escortedPlan = entry->plans[0];
            }
         }
      }
   }
   subStep++;
   // Both lists hold the same units, as each AI unit is put into aiUnitOrder once, so either size
   // ends the stage.
   if (subStep >= S32(aiUnits.size()))
      stepNumber = 5;
}

void Charon::stepExtraCandidates()
{
   if (aiPlans)
      for (UnitPlanCandidates* entry : aiPlans->entries)
      {
         // The copy below is made from the last plan, so there has to be one.
         if (entry->plans.empty())
            continue;
         const GamePlayer* unit = turnState ? turnState->findUnit(entry->unitId) : nullptr;
         const S32 weapon = unit && unit->dataBlock ? unit->dataBlock->weaponTypeValue : GPWT_None;
         if (weapon != GPWT_Rocket && weapon != GPWT_Grenade && weapon != GPWT_FlameThrower &&
             weapon != GPWT_Minigun && weapon != GPWT_ToxicGrenade)
            continue;
         StrongRefPtr<Plan> extra(new Plan());
         // For the five weapon types let through above, the last candidate is doubled, and both go
         // on to the tests.
         entry->plans.last()->copyTo(extra.get(), true);
         entry->addPlan(extra.get());
      }
   // Counted after the extra plans are added, or they would go untested. A missing set gives -1,
   // and stepTest then moves on.
   maxAIPlans = aiPlans ? aiPlans->maxCandidateCount() : -1;
   maxPlayerPlans = playerPlans ? playerPlans->maxCandidateCount() : -1;
   if (maxPlayerPlans > UnitPlanCandidates::kMaxTests)
   {
      Con::warnPrintf("Charon::internalStep - %d player candidate indices, testing only the first %d",
                      maxPlayerPlans, UnitPlanCandidates::kMaxTests);
      maxPlayerPlans = UnitPlanCandidates::kMaxTests;
   }
   stepNumber = 8;
   subStep = 0;
}

// Each call runs one AI candidate index against the whole range of player indices. With 4 AI and 3
// player indices that is 12 runs in 4 calls, and a fifth call moves on.
void Charon::stepTest()
{
   // If the player sees the AI's plans no tests are needed, because scorePlans takes the first
   // candidate.
   if (playerCanSeeAIPlans || subStep >= maxAIPlans || !aiPlans || !playerPlans)
   {
      stepNumber = 9;
      subStep = 0;
      return;
   }
   // Once per pass only; clearing on later sub-steps would wipe the results of the earlier
   // candidates.
   if (subStep == 0)
      for (UnitPlanCandidates* entry : aiPlans->entries)
         entry->clearTestCounts();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const bool oldVising = manager ? manager->disableTurnVising : false;
   if (manager)
      manager->disableTurnVising = true;
   for (S32 w = 0; w < maxPlayerPlans; w++)
      runPlanTest(*turnState, *playerPlans, *aiPlans, w, subStep, testObjective);
   if (manager)
      manager->disableTurnVising = oldVising;
   subStep++;
}

void Charon::stepFinish()
{
   Con::normalPrintf("---------------");
   // Comes before freeWorkingSets, which deletes the sets and clears chosenPlans.
   applyWinningPlans();
   finished = true;
   freeWorkingSets();
}

void Charon::freeWorkingSets()
{
   // Each set is freed once, however many members point at it.
   Vector<PlanCandidateSet*> freed;
   // Takes the member by reference so that it ends up null even when the set was deleted through
   // another member. The base sets are spared; the next stepInit replaces them.
   auto release = [&freed, this](PlanCandidateSet*& set)
   {
      if (set && set != aiBasePlans && set != playerBasePlans && !freed.contains(set))
      {
         freed.push_back(set);
         delete set;
      }
      set = nullptr;
   };
   // After stage 6 this and aiPlans point at one set: the first call deletes it, and the second
   // finds it in freed and only clears the pointer.
   release(aiPlansVsPlayerPlans);
   release(aiPlans);
   release(playerPlans);
   release(playerPlansVsIdleAI);
   release(aiPlansVsIdlePlayer);
   // Only another name for aiPlans, so it is cleared and not deleted.
   chosenPlans = nullptr;
}
