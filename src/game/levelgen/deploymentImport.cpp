// Level scripts take the placed units of a template encounter into the level: each unit comes over
// with its datablock, plans and items, under the given team, moved so that the template's node zone
// lands on the level's node zone of the same name.

#include "console/console.h"
#include "console/sim.h"
#include "core/util/consoleSeam.h"
#include "core/util/str.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/simFloatEnvironment.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <cmath>

namespace
{
bool isFinitePoint(const Point2F& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y);
}

/// Whether every unit and waypoint of the source stays a finite point once moved by the offset. A
/// template's coordinates may be any finite values; moved past the float range they would make a
/// level that no reader takes back.
bool movedPointsStayFinite(const Encounter& source, const Point2F& offset)
{
   if (!isFinitePoint(offset))
      return false;
   for (const UnitEntry* entry : source.unitEntries)
   {
      if (!entry->unit)
         continue;
      if (!isFinitePoint(entry->unit->getPosition() + offset))
         return false;
      for (const StrongRefPtr<Plan>& plan : entry->plans)
         for (const PlanEdge* edge : plan->edges)
            if (!isFinitePoint(edge->getStartWaypoint().position + offset) ||
                !isFinitePoint(edge->getEndWaypoint().position + offset))
               return false;
   }
   return true;
}

struct DeploymentImport
{
   S32 team = 0;
   bool keepPlans = false;
   const char* teamType = "";
   Point2F offset;
};

/// Adds the copy of one source unit; answers the new unit's id.
S32 addImportedUnit(Encounter& target, const UnitEntry& from, const DeploymentImport& how, const char* layer)
{
   const String text = String::formatted("unitName*0*x*layer=%s*teamType=%s", layer, how.teamType);
   // The unit reads its attributes (name, facing, team type) from the text, as a loaded one does.
   return target.addGamePlayer(from.startPosition(), "", how.team, from.unit->dataBlock, text.chars(), false);
}

/// Gives the new unit copies of the source's plans and items and moves it into place.
void finishImportedUnit(UnitEntry& to, const UnitEntry& from, const DeploymentImport& how)
{
   to.plans.clear();
   for (const StrongRefPtr<Plan>& sourcePlan : from.plans)
   {
      StrongRefPtr<Plan> plan(new Plan());
      sourcePlan->copyTo(plan.get(), false);
      // The copy names the source's unit; the plan is the new unit's.
      plan->unitId = to.unit->id;
      to.plans.push_back(plan);
   }
   if (!how.keepPlans && !to.plans.empty() && to.plans[0]->edges.size() > 1)
      to.plans[0]->addOrderAtEnd(createOrderOfType(OT_ReturnToStartOrder));
   for (S32 item : from.unit->carriedItemIds)
      to.unit->carriedItemIds.push_back(item);
   to.translate(how.offset);
}
} // namespace

ConsoleMethod(ScriptEncounter, importDeploymentsFromOtherEnc, void, 7, 7, "")
{
   SimFloatEnvironmentScope floats;
   // Both encounters are held for the whole import: the script callback below may delete either
   // script object, or load another encounter into it.
   StrongRefPtr<Encounter> target(object->getEncounter());
   if (!target)
   {
      Con::errorPrintf("No encounter loaded");
      return;
   }
   ScriptEncounter* other = Sim::lookupObjectOf<ScriptEncounter>(argv[2]);
   StrongRefPtr<Encounter> source(other ? other->getEncounter() : nullptr);
   if (!source)
   {
      Con::errorPrintf("importDeploymentsFromOtherEnc: didn't find the enc: %s", argv[2]);
      return;
   }
   const GameTrigger* node = target->findTrigger(argv[4]);
   const GameTrigger* sourceNode = source->findTrigger(argv[4]);
   if (!node || !sourceNode)
   {
      Con::errorPrintf("importDeploymentsFromOtherEnc: didn't find the node zones!");
      return;
   }
   DeploymentImport how;
   how.team = LevelGen::intArg(argv[3]);
   how.keepPlans = LevelGen::intArg(argv[5]) != 0;
   how.teamType = argv[6];
   how.offset = node->rect.point - sourceNode->rect.point;
   if (!movedPointsStayFinite(*source, how.offset))
   {
      Con::errorPrintf("importDeploymentsFromOtherEnc: the moved units would leave the level's range");
      return;
   }

   // Counted once: when both are one encounter, the copies are not copied again.
   const U32 count = source->unitEntries.size();
   for (U32 i = 0; i < count && i < source->unitEntries.size(); i++)
   {
      const UnitEntry* from = source->unitEntries[i];
      if (!from->unit)
         continue;
      const GamePlayerData* datablock = from->unit->dataBlock;
      const String layer(datablock && datablock->getName() ? datablock->getName() : "");
      const S32 id = addImportedUnit(*target, *from, how, layer.chars());
      Con::executeFunction1("levelGenGotPresetupDeployFor", layer.chars());
      // The callback may have removed units from either encounter: both are found again.
      if (i >= source->unitEntries.size() || source->unitEntries[i] != from || !from->unit)
         continue;
      if (UnitEntry* to = target->findUnitEntry(id))
         finishImportedUnit(*to, *from, how);
   }
}
