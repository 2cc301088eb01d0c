// Behaviours level scripts give generated units before the match: a reaction order at the start of
// a unit's plan that sends it to its AI once it is aware, after a time or when an enemy enters a
// zone; the conflux zone of the building maker; and whether a team has deployed in the mission lot.

#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/strings/internTable.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/orders/reactionOrders.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "platform/platform.h"

using LevelGen::intArg;

namespace
{
/// Cuts the unit's first plan to its first edge.
void cutToOneEdge(Plan& plan)
{
   plan.deleteEdgesBeyond(1);
}

/// Puts a reaction order at the start of the unit's first plan; with 'emerge' the plan is first cut
/// to one edge and a reactivate order goes in before the reaction.
void addReaction(UnitEntry& entry, const ReactionData& data, bool emerge)
{
   if (entry.plans.empty())
      return;
   Plan& plan = *entry.plans[0];
   // An order added at the start of a plan whose first stack holds orders already goes behind the
   // first of them: the reactivate order goes in first so that it leads.
   if (emerge)
   {
      cutToOneEdge(plan);
      if (Order* reactivate = createOrderOfType(OT_ReactivateOrder))
         plan.addOrderAtStart(reactivate);
   }
   plan.addOrderAtStart(new ReactionOrder(data));
}

/// The unit entry of the id; null after "No encounter loaded" without an encounter, and after
/// "<method>: could not find unit with id %i" when a method is named and no entry has the id.
UnitEntry* unitWithId(ScriptEncounter* object, const char* idText, const char* method)
{
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return nullptr;
   UnitEntry* entry = encounter->findUnitEntry(intArg(idText));
   if (!entry && method)
      Con::errorPrintf("%s: could not find unit with id %i", method, intArg(idText));
   return entry;
}
} // namespace

ConsoleMethod(ScriptEncounter, setConfluxNodeTrigger, void, 3, 3, "")
{
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return;
   GameTrigger* zone = encounter->findTrigger(argv[2]);
   if (!zone)
   {
      Con::errorPrintf("setConfluxNodeTrigger: could not find trigger with name %s", argv[2]);
      return;
   }
   levelGenStateOf(*object).complexRecurse.confluxNodeTrigger = zone;
}

ConsoleMethod(ScriptEncounter, setGoToAIOnMadeAware, void, 3, 3, "")
{
   UnitEntry* entry = unitWithId(object, argv[2], nullptr);
   if (!entry)
      return;
   ReactionData data;
   data.trigger = RT_BecomeGenerallyAware;
   data.action = SRA_GoToAI;
   addReaction(*entry, data, false);
}

ConsoleMethod(ScriptEncounter, setUnitEmergeAfterTime, void, 4, 4, "")
{
   UnitEntry* entry = unitWithId(object, argv[2], "setUnitEmergeAfterTime");
   if (!entry)
      return;
   ReactionData data;
   data.trigger = RT_TimePassed;
   data.action = SRA_GoToAI;
   data.float1 = LevelGen::floatArg(argv[3]);
   addReaction(*entry, data, true);
}

ConsoleMethod(ScriptEncounter, setUnitEmergeEnemyEnterRandomZone, void, 3, 3, "")
{
   UnitEntry* entry = unitWithId(object, argv[2], "setUnitEmergeEnemyEnterRandomZone");
   if (!entry)
      return;
   Encounter& encounter = *object->getEncounter();
   Vector<GameTrigger*> candidates;
   encounter.findTriggersWithPrefix("mml_shrunkQuadrant", candidates);
   // The central zone counts only when the level has one.
   if (GameTrigger* central = encounter.findTriggerWithPrefix("mml_CentralZone"))
      candidates.push_back(central);
   if (candidates.empty())
   {
      Con::errorPrintf("setUnitEmergeEnemyEnterRandomZone: no zone to emerge on");
      return;
   }
   ReactionData data;
   data.trigger = RT_EnemyIsInZone;
   data.action = SRA_GoToAI;
   data.zoneName = candidates[U32(Platform::randomIntBetween(0, S32(candidates.size()) - 1))]->name;
   addReaction(*entry, data, true);
}

ConsoleFunction(isTeamLotDeployed, bool, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   const GameTrigger* lot = encounter ? encounter->findTrigger("missionLot") : nullptr;
   if (!lot)
   {
      Con::errorPrintf("ERROR: isTeamLotDeployed: no missionLot");
      return false;
   }
   Vector<GameTrigger*> cutIns;
   encounter->findTriggersWithPrefix("externalCutInZone", cutIns);
   TurnState* state = manager->getTurnState();
   if (!state)
      return false;
   const S32 team = intArg(argv[1]);
   for (const GamePlayer* unit : state->units)
   {
      if (unit->team != team || unit->sideStatus != 0 || unit->militiaSideUnit || unit->friendlyAI ||
          unit->uncity)
         continue;
      const Point2F p = unit->getPosition();
      if (!lot->containsPoint(p))
         continue;
      bool inCutIn = false;
      for (const GameTrigger* zone : cutIns)
         inCutIn = inCutIn || zone->containsPoint(p);
      if (!inCutIn)
         return true;
   }
   return false;
}

ConsoleFunction(makeTeamAwareAtGameStart, void, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
   {
      Con::errorPrintf("makeTeamAwareAtGameStart: no match manager");
      return;
   }
   manager->makeTeamAware(intArg(argv[1]));
}

ConsoleFunction(resetMakeTeamAwareAtGameStart, void, 1, 1, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->makeTeamAwareAtStart = false;
}
