/*
 * Turns a unit's AI type and its three target names into zones, unit ids and positions of the
 * running turn, then answers questions about them. ofUnit only copies the type and the names;
 * process does the lookup, and the three yes-or-no queries read the lists it fills, so it has to
 * run first. Zone names are looked up through the match manager and its encounter, unit names
 * through the turn passed in. The lists are cleared at the start of process, so a rerun does not
 * add to old results.
 */
#include "game/encounter/objectiveInfo.h"

#include "console/console.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/unitAIType.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
bool inPlay(const GamePlayer& unit)
{
   return unit.alive && !unit.escaped && !unit.deactivated;
}

bool isEmpty(StringTableEntry name)
{
   return !name || !name[0];
}

/// A name shorter than four characters is a unit id; a longer one a unit's name or city agent name.
GamePlayer* resolveUnit(const TurnState& turn, StringTableEntry name)
{
   if (isEmpty(name))
      return nullptr;
   // Length alone decides: "12" is read as unit id 12, while "1234" is compared with the units'
   // names.
   if (std::strlen(name) < 4)
      return turn.findUnit(S32(std::strtol(name, nullptr, 10)));
   for (GamePlayer* unit : turn.units)
      if ((unit->name && strcasecmp(unit->name, name) == 0) ||
          (unit->cityAgentName && strcasecmp(unit->cityAgentName, name) == 0))
         return unit;
   return nullptr;
}

/// The trigger of the name, or the first whose name begins with it.
GameTrigger* resolveZone(Encounter* encounter, StringTableEntry name)
{
   // The exact match goes first so that a zone "exit1" is not lost to an "exit10" that merely
   // begins with the same letters.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (GameTrigger* exact = manager && !isEmpty(name) ? manager->findTrigger(name) : nullptr)
      return exact;
   return encounter && !isEmpty(name) ? encounter->findTriggerWithPrefix(name) : nullptr;
}
} // namespace

ObjectiveInfo ObjectiveInfo::ofUnit(const GamePlayer& unit)
{
   ObjectiveInfo info;
   info.aiType = dynamic_cast<UnitAIType*>(unit.unitAI.type.get());
   info.targetName1 = unit.unitAI.arguments[0];
   info.targetName2 = unit.unitAI.arguments[1];
   info.targetName3 = unit.unitAI.arguments[2];
   return info;
}

bool ObjectiveInfo::process(TurnState& turn, const GamePlayer& unit)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   zones.clear();
   targetUnitIds.clear();
   targetUnitPositions.clear();
   stayOutZones.clear();
   if (aiType && !isEmpty(aiType->stayOutOfTrigger) && encounter)
      encounter->findTriggersWithPrefix(aiType->stayOutOfTrigger, stayOutZones);
   const S32 aiClass = getAIClass();
   // On the active team an escort is refused and a unit without a type is accepted at once, with
   // no targets; the other types are resolved as usual.
   if (manager && unit.team == manager->activeTeam && (!aiType || aiClass == AIC_DefendUnit))
      return !aiType;
   if (!aiType)
      return true;

   switch (aiClass)
   {
   case AIC_PenetrateZone:
   case AIC_DefendZone:
   case AIC_StayInZone:
   {
      GameTrigger* zone = resolveZone(encounter, targetName1);
      if (!zone)
      {
         Con::errorPrintf("ObjectiveInfo::process: could not find trigger %s",
                          targetName1 ? targetName1 : "");
         return false;
      }
      zones.push_back(zone);
      return true;
   }
   case AIC_AttackUnit:
   case AIC_DefendUnit:
   {
      // Targets out of play are skipped, not counted as failure. With names "4" and "7" and unit 4
      // dead, the list holds just 7, so 7 becomes the escorted unit and the source of
      // escortedPlan.
      for (StringTableEntry name : {targetName1, targetName2, targetName3})
      {
         GamePlayer* target = resolveUnit(turn, name);
         if (!target || !inPlay(*target))
            continue;
         if (aiClass == AIC_DefendUnit && targetUnitIds.empty())
            escortedPlan = target->plans.getCurrentPlan();
         // Ids and positions are pushed together, so the same index in both lists means the same
         // unit.
         targetUnitIds.push_back(target->id);
         targetUnitPositions.push_back(target->getPosition());
      }
      return !targetUnitIds.empty();
   }
   case AIC_TryToExit:
   {
      if (isEmpty(targetName1))
      {
         // An exit zone of team 0 is open to either side; another one counts only for its own
         // team.
         if (encounter)
            for (GameTrigger* zone : encounter->triggers)
               if (zone->isExitZone && (zone->exitZoneTeam == 0 || zone->exitZoneTeam == unit.team))
                  zones.push_back(zone);
      }
      else
      {
         GameTrigger* zone = resolveZone(encounter, targetName1);
         if (!zone)
         {
            Con::errorPrintf("ObjectiveInfo::process: could not find trigger %s", targetName1);
            return false;
         }
         zones.push_back(zone);
      }
      if (zones.empty())
      {
         Con::errorPrintf("ObjectiveInfo::process: there are no exit zones");
         return false;
      }
      return true;
   }
   case AIC_PrepareToBreach:
      breachPoint = Point2F(F32(std::atof(targetName1 ? targetName1 : "")),
                            F32(std::atof(targetName2 ? targetName2 : "")));
      return true;
   default:
      return true;
   }
}

S32 ObjectiveInfo::getAIClass() const
{
   return aiType ? aiType->aiClass : 0;
}

bool ObjectiveInfo::isEscortedUnit(S32 id) const
{
   // Only the first resolved target is the escorted one; further names are still listed as
   // targets.
   return getAIClass() == AIC_DefendUnit && !targetUnitIds.empty() && targetUnitIds[0] == id;
}

bool ObjectiveInfo::isTargetUnit(S32 id) const
{
   if (getAIClass() != AIC_AttackUnit)
      return false;
   for (S32 target : targetUnitIds)
      if (target == id)
         return true;
   return false;
}

bool ObjectiveInfo::isInObjectiveZone(const Point2F& point) const
{
   for (const GameTrigger* zone : zones)
      if (zone->containsPoint(point))
         return true;
   return false;
}
