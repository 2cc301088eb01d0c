// What the zones of the encounter do to a unit standing in them each tick: the tutorial trigger,
// hostages leaving, the bid zone, loot boxes, exits, trigger events, alarms, light rooms, no-target,
// call-on-enter, timed hold and hostage zones. Script calls happen only on the main thread.

#include "console/console.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
void callWithNumber(const char* function, S32 value)
{
   if (DedavudeZozoroz::isOffMainThread() || !Con::functionExists(function))
      return;
   char text[16];
   std::snprintf(text, sizeof(text), "%d", value);
   Con::executeFunction1(function, text);
}

/// The trigger of the name, in any letter case, as zone names compare.
GameTrigger* triggerNamed(const Encounter& encounter, const char* name)
{
   for (GameTrigger* trigger : encounter.triggers)
      if (trigger->name && strcasecmp(trigger->name, name) == 0)
         return trigger;
   return nullptr;
}

bool listed(const Vector<StringTableEntry>& names, StringTableEntry name)
{
   for (StringTableEntry entry : names)
      if (entry == name)
         return true;
   return false;
}

/// Whether the call-on-enter zone's selector picks the unit.
bool enterZoneSelects(const GameTrigger& zone, const GamePlayer& unit, S32 activeTeam)
{
   const char* text = zone.enterFunction ? zone.enterFunction : "";
   if (!text[0])
      return true;
   if ((strcasecmp(text, "player") == 0 || strcasecmp(text, "friendly") == 0) && unit.team == activeTeam)
      return true;
   // "enemy" selects the units of the other sides.
   if (strcasecmp(text, "enemy") == 0 && unit.team != activeTeam && unit.team != 3)
      return true;
   return unit.unitName && strncasecmp(unit.unitName, text, std::strlen(text)) == 0;
}
} // namespace

void GamePlayer::tutorialHostageAndBidZones()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   TurnState* state = tickState();
   if (!encounter || !state)
      return;
   const Point2F here = getPosition();

   // 13: the tutorial waits for the player's unit in its trigger.
   if (manager->inTutorial && team == 1)
   {
      GameTrigger* tutorial = triggerNamed(*encounter, "tutPlayerInTrigT");
      if (tutorial && tutorial->containsPoint(here) && !DedavudeZozoroz::isOffMainThread() &&
          Con::functionExists("tutPlayerInTrig"))
         Con::executeFunction0("tutPlayerInTrig");
   }

   // 14: a hostage reaching an exit is rescued; a free hostage stays free.
   if (dataBlock && dataBlock->isHostage && !deactivated)
   {
      for (const GameTrigger* zone : encounter->triggers)
         if (zone->isExit && !deactivated && zone->containsPoint(here))
         {
            state->hostagesRescued++;
            // A rescued hostage can be planned no more: the editor lets go of it. Only the match's
            // own units reach the editor; a copy stepped by the planner carries the same ids.
            PlanEditor* editor = state == manager->getTurnState() ? PlanEditor::mainThreadEditor() : nullptr;
            if (editor && editor->selected.unitId == id)
               editor->deselect();
            deactivated = true;
         }
      if (!hostageFree)
      {
         hostageFree = true;
         for (const GameTrigger* zone : encounter->triggers)
            if (zone->isHostageZone && zone->containsPoint(here))
               hostageFree = false;
      }
   }

   // 15: the bid winner's time past the edge of the bid zone.
   if (manager->chargeMode && manager->bidWinner > 0 && team == manager->bidWinner)
      if (const GameTrigger* bid = triggerNamed(*encounter, "bidzone"))
      {
         const F32 left = bid->rect.point.x;
         const F32 right = left + bid->rect.extent.x;
         if ((team == 2 && here.x >= left) || (team == 1 && here.x <= right))
            msInBidZone += 32;
         else
            msInBidZone = 0;
      }
}

void GamePlayer::applyZones()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   TurnState* state = tickState();
   if (!encounter || !state || team == 3)
      return;
   const F32 time = now();
   const Point2F here = getPosition();
   inNoTargetZone = false;
   inHoldZoneThisTick = false;
   bool anyHostageZone = false;
   bool inHostageZone = false;
   for (U32 t = 0; t < encounter->triggers.size(); t++)
   {
      GameTrigger* zone = encounter->triggers[t];
      const bool inside = zone->containsPoint(here);

      if (zone->isTargetBox && !zone->targetBoxFlag && zone->targetBoxId >= 0 && zone->targetBoxId < 32 &&
          !state->targetBoxTaken[zone->targetBoxId])
      {
         const bool mayCollect = !manager->onlyTeam1GetBoxes || team == 1 || canGetBoxes;
         if (time >= F32(manager->boxStartLimit) + 150.0f && mayCollect && inside)
         {
            boxesCollected.push_back(zone->targetBoxId);
            state->targetBoxTaken[zone->targetBoxId] = true;
            if (manager->onLoadRunThrough &&
                manager->playbackTime > 2.0f * manager->turnStartTime - manager->turnEndTime)
               callWithNumber("spBoxCollected", team);
         }
      }

      if (zone->isDisputeExit && time >= F32(manager->boxStartLimit) &&
          (!manager->onlyLeaveWithBoxes || !boxesCollected.empty()) && inside)
      {
         if (team >= 0 && team < 3)
            state->escapedScore[team] += F32(carriedItemIds.size());
         exitMap();
      }

      if (zone->isTriggerEvent && time >= F32(zone->triggerEventA) && zone->eventNumber >= 0 &&
          zone->eventNumber < 64 && !state->eventsFired[zone->eventNumber] && inside &&
          (zone->triggerEventB == 0 || zone->triggerEventB == team ||
           (zone->triggerEventB == 3 && sideStatus != 0)))
      {
         const S32 event = zone->eventNumber;
         for (U32 e = 0; e < encounter->triggers.size(); e++)
         {
            GameTrigger* eventZone = encounter->triggers[e];
            if (!eventZone->isEvent || eventZone->eventNumber != event)
               continue;
            state->eventsFired[event] = true;
            eventZone->switchOffTripWires();
         }
      }

      if (zone->isTargetZone && team == 2)
      {
         const RectF& r = zone->rect;
         const Point2F centre(r.point.x + r.extent.x * 0.5f, r.point.y + r.extent.y * 0.5f);
         const F32 distanceSq = (here - centre).lenSquared();
         if (distanceSq < state->closestToTargetZoneSq)
            state->closestToTargetZoneSq = distanceSq;
      }

      // The first unaware unit of the alarm's team raises it; aware units are passed over.
      if (zone->isAlarmZone && inside && zone->alarmId != team)
         for (GamePlayer* unit : state->units)
            if (unit->team == zone->alarmId && !unit->aware)
            {
               unit->broadcastAwareness(this);
               break;
            }

      if (zone->isLightRoom && manager->visMode != 0 && inside && zone->lightRoomValue == team &&
          !manager->isAtOrPastTurnStart())
      {
         Con::writeVariable("$gcmVisMode", "0");
         Con::writeVariable("$gcmUsedLightRoomLastTurn", "1");
         manager->visMode = 0;
      }

      if (zone->cantTargetEnemies && inside)
         inNoTargetZone = true;

      if (zone->callOnUnitEnter && inside && !listed(state->firedEnterZones, zone->name) &&
          enterZoneSelects(*zone, *this, manager->activeTeam))
      {
         state->firedEnterZones.push_back(zone->name);
         if (!DedavudeZozoroz::isOffMainThread() && Con::functionExists("evalFromScriptOrder"))
            Con::executeFunction1("evalFromScriptOrder", zone->enterArguments ? zone->enterArguments : "");
      }

      if (zone->isTimedHold && inside && alive && !deactivated && !inHoldZoneThisTick)
      {
         msInHoldZone += 32;
         inHoldZoneThisTick = true;
      }

      if (zone->isHostageZone)
      {
         anyHostageZone = true;
         inHostageZone = inHostageZone || inside;
      }
   }
   if (!inHoldZoneThisTick)
      msInHoldZone = 0;

   if (dataBlock && dataBlock->isHostage && !gcmIsMapMatch && anyHostageZone)
   {
      invincible = inHostageZone;
      untargetable = inHostageZone;
   }
}
