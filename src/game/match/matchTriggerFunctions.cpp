// What scripts ask and change about the current encounter's triggers: the trigger under a point,
// triggers by name or prefix, the team in a target box, deleting the player's own trigger, swapping
// the sides' movement zones, and debug listings.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/engineAPI.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "console/stringStack.h"
#include "core/strings/internTable.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "util/valueTicker.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
bool hasPrefix(const GameTrigger& trigger, const char* prefix)
{
   // Upper and lower case count as equal. The null test comes first because a trigger may have no
   // name; such a trigger matches no prefix.
   return trigger.name && strncasecmp(trigger.name, prefix, std::strlen(prefix)) == 0;
}

const char* rectText(const RectF& r)
{
   // The text is the corner followed by the size, not two corners.
   return Con::fourFloatsToArgBuffer(r.point.x, r.point.y, r.extent.x, r.extent.y);
}

/// The triggers holding the point; with ownOnly only those of the active team that are not game zones.
Vector<GameTrigger*> triggersHere(const char* x, const char* y, const char* ownOnly)
{
   Vector<GameTrigger*> found;
   Encounter* encounter = DedavudeZozoroz::currentEncounter();
   if (!encounter)
      return found;
   const Point2F point(std::strtof(x, nullptr), std::strtof(y, nullptr));
   const bool own = Con::textToBool(ownOnly);
   // The manager is used without a test: a current encounter is taken to mean that there is a
   // manager.
   const S32 activeTeam = DedavudeZozoroz::instance()->activeTeam;
   for (GameTrigger* trigger : encounter->triggers)
   {
      if (own && (trigger->isGameZone || trigger->team != activeTeam))
         continue;
      if (trigger->containsPoint(point))
         found.push_back(trigger);
   }
   return found;
}

GameTrigger* nthWithPrefix(const char* prefix, S32 n)
{
   Encounter* encounter = DedavudeZozoroz::currentEncounter();
   if (!encounter || n < 0)
      return nullptr;
   // The counter falls only on a match, because && skips n-- for other triggers. With n = 1 the
   // first match compares 1 and leaves 0, and the second match is returned. So n starts at 0 and
   // follows the encounter's order.
   for (GameTrigger* trigger : encounter->triggers)
      if (hasPrefix(*trigger, prefix) && n-- == 0)
         return trigger;
   return nullptr;
}
/// Renames the sides' movement zones: a name with prefix A gets '2' at the position and becomes a
/// move2 zone, otherwise one with prefix B gets '1' and becomes a move1 zone. A name not longer
/// than the position is left alone.
void swapMoveZoneNames(Encounter& encounter, const char* prefixA, const char* prefixB, S32 position)
{
   for (GameTrigger* trigger : encounter.triggers)
   {
      // Prefix A wins when a name matches both. Each trigger is visited once, so a name just
      // changed from A to B is not turned back in the same pass.
      const bool first = hasPrefix(*trigger, prefixA);
      if (!first && !hasPrefix(*trigger, prefixB))
         continue;
      if (position < 0 || std::strlen(trigger->name) <= size_t(position))
         continue;
      // The name is changed in a copy and interned again, since interned text is shared and must
      // not be written to. With prefixes move1 and move2 and position 4, move1_left becomes
      // move2_left and move2_left becomes move1_left.
      std::string name(trigger->name);
      name[size_t(position)] = first ? '2' : '1';
      trigger->name = gInternTable->intern(name.c_str());
      // The flags are set together with the name so that the two agree, and exactly one of them is
      // true afterwards.
      trigger->isMove1 = !first;
      trigger->isMove2 = first;
   }
}
} // namespace

ConsoleFunction(getTriggerHere, const char*, 4, 4, "")
{
   const Vector<GameTrigger*> found = triggersHere(argv[1], argv[2], argv[3]);
   // Scripts get the name only when exactly one trigger holds the point; the other two cases are
   // fixed texts they have to compare against.
   if (found.empty())
      return "no trigs";
   return found.size() == 1 ? found[0]->name : "many trigs";
}

ConsoleFunction(getTriggersHere, const char*, 4, 4, "")
{
   // A name that would take the list past 255 characters is left out, not cut.
   std::string text;
   for (const GameTrigger* trigger : triggersHere(argv[1], argv[2], argv[3]))
   {
      // The separating space counts too: 250 characters and a name of 5 make 256, so that name is
      // skipped, while a name of 4 makes 255 and fits. The loop goes on after a skip, so a later,
      // shorter name can still get in.
      const size_t grown = text.length() + (text.empty() ? 0 : 1) + std::strlen(trigger->name);
      if (grown > 255)
         continue;
      if (text.length())
         text += ' ';
      text += trigger->name;
   }
   // The string dies with this function, so its characters go out through the console's return
   // buffer.
   return Con::cstringToReturnBuffer(text.c_str());
}

ConsoleFunction(deleteTriggerHere, void, 3, 3, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = DedavudeZozoroz::currentEncounter();
   if (!encounter)
      return;
   const Point2F point(std::strtof(argv[1], nullptr), std::strtof(argv[2], nullptr));
   S32 chosen = -1;
   // The starting value is also a limit: a trigger whose centre is 100000 or more from the point
   // is not chosen.
   F32 nearest = 100000.0f;
   for (U32 i = 0; i < encounter->triggers.size(); i++)
   {
      const GameTrigger* trigger = encounter->triggers[i];
      if (trigger->isGameZone || !trigger->containsPoint(point))
         continue;
      // Where triggers overlap, the one whose centre is nearest to the point wins. A corner of
      // (10, 20) and a size of (40, 10) give the centre (30, 25). At equal distances the earlier
      // trigger stays chosen.
      const Point2F centre = trigger->rect.point + trigger->rect.extent * 0.5f;
      const F32 distance = (centre - point).len();
      if (distance < nearest)
      {
         nearest = distance;
         chosen = S32(i);
      }
   }
   if (chosen < 0)
      return;
   // The pointer is taken before the removal, because afterwards the index no longer stands for
   // this trigger.
   GameTrigger* trigger = encounter->triggers[U32(chosen)];
   // Outside the editor a trigger must belong to the active team and carry the current turn's
   // start time as its creationTag. One from an earlier turn brings up the message box instead.
   // The editor skips both conditions.
   if (!manager->mInEditor && trigger->team != manager->activeTeam)
   {
      // Another side's trigger stays; the lists are made again all the same.
   }
   else if (manager->mInEditor || trigger->creationTag == manager->turnStartTime)
   {
      // It leaves the encounter's list before it is freed, so the rebuild below does not meet a
      // dead pointer.
      encounter->removeTriggerAt(U32(chosen));
      delete trigger;
   }
   else
      Con::evaluateScript("MessageBoxOK(\"Cannot delete trigger\", \"You cannot delete a trigger you created "
                          "in a previous turn\");");
   // The interface's trigger list and the manager's lists follow the encounter's triggers.
   manager->rebuildTriggerLists();
}

ConsoleFunction(getFirstTriggerWithPrefix, const char*, 2, 3, "")
{
   Encounter* encounter = DedavudeZozoroz::currentEncounter();
   if (!encounter)
      return "";
   // Without the third argument the team is not compared at all, so the 0 given to team in that
   // case has no effect.
   const bool byTeam = argc > 2;
   const S32 team = byTeam ? S32(std::strtol(argv[2], nullptr, 10)) : 0;
   for (const GameTrigger* trigger : encounter->triggers)
      if (hasPrefix(*trigger, argv[1]) && (!byTeam || trigger->team == team))
         return rectText(trigger->rect);
   return "";
}

ConsoleFunction(getFirstTriggerWithPrefixCenter, const char*, 2, 2, "")
{
   // Index 0 is the first match; null covers a missing encounter as well as a missing match.
   const GameTrigger* trigger = nthWithPrefix(argv[1], 0);
   if (!trigger)
      return "";
   return Con::point2FToArgBuffer(trigger->rect.point + trigger->rect.extent * 0.5f);
}

ConsoleFunction(getFirstTriggerWithPrefixName, const char*, 2, 2, "")
{
   const GameTrigger* trigger = nthWithPrefix(argv[1], 0);
   return trigger ? trigger->name : "";
}

ConsoleFunction(getNthTriggerWithPrefix, const char*, 3, 3, "")
{
   const GameTrigger* trigger = nthWithPrefix(argv[1], S32(std::strtol(argv[2], nullptr, 10)));
   return trigger ? rectText(trigger->rect) : "";
}

ConsoleFunction(getNthTriggerWithPrefixName, const char*, 3, 3, "")
{
   const GameTrigger* trigger = nthWithPrefix(argv[1], S32(std::strtol(argv[2], nullptr, 10)));
   return trigger ? trigger->name : "";
}

ConsoleFunction(getNTriggersWithPrefix, S32, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->countTriggersWithPrefix(argv[1]) : 0;
}

ConsoleFunction(getTriggerByName, const char*, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // No manager and no such trigger both end as null, so scripts get the same empty answer for
   // either.
   const GameTrigger* trigger = manager ? manager->findTrigger(argv[1]) : nullptr;
   return trigger ? rectText(trigger->rect) : "";
}

ConsoleFunction(getTriggerByNameOrPrefix, const char*, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const GameTrigger* trigger = manager ? manager->findTrigger(argv[1]) : nullptr;
   // The prefix is tried only after the lookup by name has failed, so a trigger found by name wins
   // over an earlier one that merely begins with the text.
   if (!trigger)
      trigger = nthWithPrefix(argv[1], 0);
   if (!trigger)
      return "";
   const RectF& r = trigger->rect;
   char text[1200];
   // The %g format keeps six significant digits, so 1234.567 is written as 1234.57. The name
   // stands last, so if the text outgrows the buffer it is the name's end that is cut.
   std::snprintf(text, sizeof(text), "%g %g %g %g %s", double(r.point.x), double(r.point.y),
                 double(r.extent.x), double(r.extent.y), trigger->name);
   return Con::cstringToReturnBuffer(text);
}

ConsoleFunction(getGameZoneArea, const char*, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const GameTrigger* zone = manager ? manager->gameZoneTrigger() : nullptr;
   return zone ? rectText(zone->rect) : "";
}

ConsoleFunction(getTeamInTargetBox, S32, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   Encounter* encounter = DedavudeZozoroz::currentEncounter();
   if (!state || !encounter)
      return -1;
   // The answer is the team of the first unit, in the state's order, that stands in a target box
   // of its own team. A unit in another team's box does not count, and -1 means that nobody
   // qualifies.
   for (const GamePlayer* unit : state->units)
      for (const GameTrigger* trigger : encounter->triggers)
         if (trigger->isTargetBox && trigger->team == unit->team &&
             trigger->containsPoint(unit->getPosition()))
            return unit->team;
   return -1;
}

ConsoleFunction(reverseMoveTrigger, void, 4, 5, "")
{
   Encounter* encounter = DedavudeZozoroz::currentEncounter();
   // The optional argument names a ScriptEncounter to work on instead of the current encounter. If
   // it is not found or holds no encounter, the current one is used.
   if (argc > 4)
      if (ScriptEncounter* holder = Sim::lookupObjectOf<ScriptEncounter>(argv[4]))
         if (holder->getEncounter())
            encounter = holder->getEncounter();
   if (encounter)
      swapMoveZoneNames(*encounter, argv[1], argv[2], S32(std::strtol(argv[3], nullptr, 10)));
}

namespace
{
void printTriggerList()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = DedavudeZozoroz::currentEncounter();
   if (!encounter)
      return;
   // The state may be null; the listing is still printed, with 0 for interacted.
   TurnState* state = manager->getTurnState();
   for (const GameTrigger* trigger : encounter->triggers)
      Con::errorPrintf("zone  %s: %f %f,  score zone: %i, team: %i,  interacted: %i", trigger->name,
                       double(trigger->rect.point.x), double(trigger->rect.point.y), trigger->zoneValue,
                       trigger->team, state && state->hasInteractedWithTrigger(trigger) ? 1 : 0);
}
} // namespace

ConsoleFunction(printTriggers, void, 1, 1, "")
{
   printTriggerList();
}

ConsoleFunction(printZones, void, 1, 1, "")
{
   printTriggerList();
}

ConsoleFunction(printTrigger, void, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (GameTrigger* trigger = manager ? manager->findTrigger(argv[1]) : nullptr)
      trigger->dumpVerts();
}

ConsoleMethod(ScriptEncounter, printTrigger, void, 3, 3, "")
{
   // Searches the encounter held by this object, not the manager's current one, and reports a
   // missing name where the console function of the same name stays silent.
   GameTrigger* trigger = object->getEncounter() ? object->getEncounter()->findTrigger(argv[2]) : nullptr;
   if (trigger)
      trigger->dumpVerts();
   else
      Con::errorPrintf("printTrigger: could not find trigger with name %s", argv[2]);
}

ConsoleFunction(giveTriggerFlashTicker, void, 3, 3, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // A missing manager leaves this null too, so the test below also guards the manager calls that
   // follow.
   GameTrigger* trigger = manager ? manager->findTrigger(argv[1]) : nullptr;
   if (!trigger)
      return;
   // A ticker given before is ended first: the zone holds one, and only the zone removes it.
   manager->removeValueTicker(trigger->valueTicker);
   trigger->valueTicker = manager->addValueTicker(argv[2]);
}

// --- the manager's trigger lists
// ----------------------------------------------------------------------------

void DedavudeZozoroz::rebuildTriggerLists()
{
   // The lists are emptied even when there is no encounter, so that nothing from an earlier one
   // remains. This makes repeated calls harmless to the lists' contents: each call starts from
   // nothing.
   roomCentres.clear();
   timedEventTriggers.clear();
   tickedTriggers.clear();
   Encounter* encounter = mEncounter;
   if (encounter)
      for (GameTrigger* trigger : encounter->triggers)
      {
         if (trigger->isRoom)
            roomCentres.push_back(trigger->rect.point + trigger->rect.extent * 0.5f);
         // Only timed events whose creationTag is exactly 0 are listed; one tagged with a later
         // turn's start time is passed over.
         if (trigger->isTimedEvent && trigger->creationTag == 0.0f)
            timedEventTriggers.push_back(trigger);
         // Both flags are needed: a door trigger without a door id is not listed.
         if (trigger->isDoorTrigger && trigger->hasDoorId)
            tickedTriggers.push_back(trigger);
         if (!zoneGroupNames.empty() && trigger->name)
         {
            // The group is the name's part before its first '*'.
            const char* star = std::strchr(trigger->name, '*');
            // The name zoneA*3 gives the group zoneA; a name without a star is its own group.
            const std::string group(trigger->name,
                                    star ? size_t(star - trigger->name) : std::strlen(trigger->name));
            // Interning gives equal texts one pointer, so the group can be found by comparing
            // entries instead of characters. A group that is not found leaves the trigger's
            // groupIndex as it was.
            const S32 index = zoneGroupNames.find_next(gInternTable->intern(group.c_str()));
            if (index >= 0)
               trigger->groupIndex = index;
         }
      }

   // The interface's trigger list: the active team's triggers, or every trigger in the editor. A copy
   // loaded on the planner's thread calls no script.
   if (isOffMainThread())
      return;
   // The interface's list is cleared before the encounter is tested, so it ends up empty when
   // there is none. Each script function is looked up first, because it need not be defined.
   if (Con::functionExists("clearTriggerList"))
   {
      const char* argv[] = {"clearTriggerList"};
      Con::executeFunction(1, argv);
   }
   if (!encounter || !Con::functionExists("addTriggerToList"))
      return;
   // By index: a script called here may change the list.
   for (U32 i = 0; i < encounter->triggers.size(); i++)
   {
      const GameTrigger* trigger = encounter->triggers[i];
      if (mInEditor || trigger->team == activeTeam)
      {
         // The function's own name goes in as the first argument and is counted, hence 2. An
         // unnamed trigger is passed as an empty text instead of null.
         const char* argv[] = {"addTriggerToList", trigger->name ? trigger->name : ""};
         Con::executeFunction(2, argv);
      }
   }
}

void DedavudeZozoroz::dropFromTriggerLists(GameTrigger* trigger)
{
   // The lists hold triggers of the manager's encounter, which only the main thread changes; a
   // trigger of a copy dying on the planner's thread is never listed.
   if (isOffMainThread())
      return;
   // Only these two lists hold trigger pointers; roomCentres holds points and has nothing that
   // could dangle.
   timedEventTriggers.remove(trigger);
   tickedTriggers.remove(trigger);
}

ConsoleFunction(redoScriptLists, void, 1, 1, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->rebuildTriggerLists();
}

ConsoleMethod(DedavudeZozoroz, initialiseGame, void, 2, 2, "")
{
   // The lists and the interface's copy are rebuilt from the encounter as it now stands; nothing
   // else is reset here.
   object->rebuildTriggerLists();
}
