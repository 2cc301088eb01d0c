// A unit's fog check: whether a locked fog hides it, and the unlocking of a fog by a unit of the
// player's team that walks into it.

#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"

#include <cstring>
#include <strings.h>

namespace
{
// Each check works out afresh whether the unit stands in a locked fog zone, and derives its
// visibility from that. Units outside the active team, with a side status or run as friendly AI
// are only tested for being hidden. The rest can't be hidden here but may unlock a fog, which
// changes the shared TurnState at once or queues the name there.
bool beginsWithNoCase(const char* text, const char* prefix)
{
   return text && prefix && strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

/// The turn break the unlock schedules: from the unlock zone when it carries a time, else from every
/// fog zone of the fog that does.
void scheduleUnlockBreaks(TurnState& state, const GameTrigger& zone, F32 time)
{
   if (zone.isFogUnlockZone && zone.turnLenPost != -1.0f)
   {
      state.callNamedTurnBreak(time + zone.turnLenPost, zone.fogName);
      return;
   }
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   if (!encounter)
      return;
   for (const GameTrigger* fog : encounter->triggers)
      if (fog->isFogZone && fog->fogName && zone.fogName && strcasecmp(fog->fogName, zone.fogName) == 0 &&
          fog->turnLenPost != -1.0f)
         state.callNamedTurnBreak(time + fog->turnLenPost, zone.fogName);
}

bool inLockedFogZone(const TurnState& state, const Point2F& at)
{
   for (const GameTrigger* zone : state.fogZones)
      if (zone->isFogZone && state.isFogLocked(zone->fogName) && zone->containsPoint(at))
         return true;
   return false;
}
} // namespace

void GamePlayer::checkFogZones(bool recheck)
{
   if (!gcmFogOfWarEnabled)
      return;
   TurnState* state = tickState();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // Leaves before the tick count, visibility and unlocking are touched; only the hidden flag is
   // cleared.
   if (DedavudeZozoroz::isOffMainThread() || inPlannerCopy || !state || !manager)
   {
      inFogZone = false;
      return;
   }
   inFogZone = false;
   const F32 time = now();
   bool inAnyZone = false;
   if (team != manager->activeTeam || sideStatus != 0 || friendlyAI)
      inFogZone = inLockedFogZone(*state, getPosition());
   else if (!deactivated)
   {
      // Unlocking may call scripts; walk a copy of the list.
      const Vector<GameTrigger*> zones = state->fogZones;
      for (GameTrigger* zone : zones)
      {
         // The lock is asked of the live state, not the copy, so an unlock made earlier in this
         // walk counts.
         if ((!zone->isFogZone && !zone->isFogUnlockZone) || !state->isFogLocked(zone->fogName) ||
             !zone->containsPoint(getPosition()))
            continue;
         // Set before the wait and prefix tests, since the tick count grows only through this
         // flag; set after them, the wait could never run out.
         inAnyZone = true;
         // A zone that only unlocks needs twelve earlier checks in a row inside some locked zone:
         // counts 0 to 11 skip, and the thirteenth check passes. A fog zone needs no wait, nor
         // does a recheck after time zero.
         if (!zone->isFogZone && fogZoneTicks < 12 && !(recheck && time > 0.0f))
            continue;
         if (zone->isFogUnlockZone && zone->unlockUnitPrefix && zone->unlockUnitPrefix[0] &&
             !beginsWithNoCase(unitName, zone->unlockUnitPrefix))
            continue;
         if (!manager->isAtOrPastTurnStart() || (recheck && time != 0.0f))
         {
            state->unlockFog(zone->fogName, false, true, zone->fogUnlockTarget);
            scheduleUnlockBreaks(*state, *zone, time);
            // Names and times are pushed together, so one index means the same unlock in both
            // lists.
            state->fogUnlockEventNames.push_back(zone->fogName);
            state->fogUnlockEventTimes.push_back(time);
            if (manager->missionEventsRunThrough && Con::functionExists("missionEvent_playerUnlocksFogZone"))
               Con::executeFunction1("missionEvent_playerUnlocksFogZone", zone->fogName);
         }
         else
         {
            bool listed = false;
            for (StringTableEntry pending : state->secondaryFogZoneNames)
               if (pending == zone->fogName)
                  listed = true;
            if (!listed)
               state->secondaryFogZoneNames.push_back(zone->fogName);
         }
      }
   }
   // A recheck neither advances nor resets the wait.
   if (!recheck)
      fogZoneTicks = inAnyZone ? fogZoneTicks + 1 : 0;
   wasInFogZone = inFogZone;
   if (!gDebugFogOfWar)
      visible = !inFogZone;
   // Only units from the hidden test can get here with the flag set.
   if (manager->isAtOrPastTurnStart() && inFogZone && !gDebugFogOfWar)
      deactivated = true;
   if (!inFogZone)
      leftFogOnce = true;
}
