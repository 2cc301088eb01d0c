#pragma once

// A peer's turn file put through what a match does with it: collated with the local side's file,
// the result loaded and 200 ticks played. Shared by the turn-file fuzz target and the fixed-seed
// mutation test. The files are written on a volume the caller has mounted; the unit datablock
// "trialWalker" must be registered (registerWalker).

#include "console/console.h"
#include "console/sim.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnFiles.h"
#include "game/match/turnState.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <functional>
#include <string>

namespace TurnFileTrial
{
/// Registers the walking unit datablock the trial files name.
inline GamePlayerData* registerWalker()
{
   GamePlayerData* datablock = new GamePlayerData();
   if (!datablock->registerWithSimNamed("trialWalker"))
   {
      delete datablock;
      return nullptr;
   }
   datablock->standRunSpeed = 3.0f;
   return datablock;
}

/// A side's turn file: two walking units of each team (plans from the given side, the other
/// team's units standing), the game zone, a trigger made in the match, three turn starts and a
/// command. Each walker stays 500 ms at its end and waits 300 ms at 100 ms into the stay; an extra
/// order (taken over) follows the wait of the side's first unit.
inline bool writeSideFile(const char* path, S32 side, Order* extraOrder = nullptr)
{
   GamePlayerData* datablock = dynamic_cast<GamePlayerData*>(Sim::lookupObject("trialWalker"));
   if (!datablock)
      return false;
   StrongRefPtr<Encounter> encounter(new Encounter());
   encounter->turnStart = 6400.0f;
   encounter->turnLength = 3200.0f;
   encounter->randomSeed = 4242.0f;
   encounter->turnStarts = {0, 3200};
   encounter->pushMPCommand(side == 1 ? "fromOne" : "fromTwo");
   for (S32 team = 1; team <= 2; team++)
      for (S32 i = 0; i < 2; i++)
      {
         UnitEntry* entry = new UnitEntry();
         entry->unit = new GamePlayer(datablock, "trial*0");
         entry->unit->id = 10 * team + i;
         entry->unit->team = team;
         const Point2F from(200.0f + 300.0f * F32(i), 300.0f * F32(team));
         Plan* plan = DedavudeZozoroz::makeBasePlan(from);
         if (team == side)
         {
            PlanPosEdge* move = new PlanPosEdge();
            move->setStartPosition(from);
            move->setEndPosition(from + Point2F(150.0f, 120.0f));
            plan->edges.push_back(move);
            PlanTimeEdge* stay = new PlanTimeEdge();
            stay->setStartPosition(from + Point2F(150.0f, 120.0f));
            // The stay outlasts the wait and the order after it: a stack later than its time
            // edge's duration never runs.
            stay->duration = 500.0f;
            stay->durationChanged();
            OrderStack* stack = new OrderStack();
            stack->time = 100.0f;
            stack->orders.push_back(new WaitOrder(300.0f));
            if (extraOrder && i == 0)
               stack->orders.push_back(extraOrder);
            stay->stacks.push_back(stack);
            plan->edges.push_back(stay);
         }
         entry->plans.push_back(plan);
         encounter->unitEntries.push_back(entry);
      }
   GameTrigger* zone = new GameTrigger("gameZone", RectF(0.0f, 0.0f, 2000.0f, 2000.0f));
   zone->creationTag = -11.1f;
   encounter->pushTrigger(zone);
   GameTrigger* made =
       new GameTrigger(side == 1 ? "roomOne" : "roomTwo", RectF(50.0f, 50.0f, 100.0f, 100.0f));
   made->team = side;
   encounter->pushTrigger(made);
   return encounter->saveTo(path);
}

enum class Outcome
{
   Played,
   Refused,
};

/// Collates the local file (side 1) with the peer's file (side 2), loads the result and plays 200
/// ticks; 'played', when given, looks at the match before it is dropped again.
inline Outcome playPeerFile(DedavudeZozoroz& manager, const char* local, const char* peer, const char* out,
                            const std::function<void(DedavudeZozoroz&)>& played = nullptr)
{
   manager.activeTeam = 1;
   Outcome outcome = Outcome::Refused;
   if (TurnFiles::collateFiles(manager, local, peer, out, nullptr, true, 2, false))
      if (TurnState* state = manager.loadEncounterFile(out, false))
      {
         manager.resetMatch(true, state);
         manager.stepTicks(200, false);
         outcome = Outcome::Played;
         if (played)
            played(manager);
      }
   manager.setEncounter(nullptr);
   manager.resetMatch(false, nullptr);
   return outcome;
}
} // namespace TurnFileTrial
