// What scripts ask the running match about its units: single units by id or list index, counts
// and lists per team, units in zones, and the named turn breaks. Everything reads the manager's
// current turn state; not-found cases answer with the neutral value of their kind.

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/stringStack.h"
#include "core/strings/internTable.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/levelPreparation.h"
#include "game/encounter/missionItem.h"
#include "game/encounter/scriptEncounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

using LevelPrep::floatArgument;
using LevelPrep::intArgument;

namespace
{
// The match manager may be null when no match is running, so the functions below test it before
// use, unless a unit or turn state found through it already shows that it exists.
DedavudeZozoroz* manager()
{
   return DedavudeZozoroz::instance();
}

// Null when there is no manager or the manager has no turn state. A non-null result therefore
// proves that manager() is non-null too, and several functions below call manager() untested on
// the strength of that.
TurnState* currentTurnState()
{
   return manager() ? manager()->getTurnState() : nullptr;
}

/// Names of units, zones and datablocks compare without regard to case; a missing name matches none.
bool sameName(const char* name, const char* wanted)
{
   // Only name may be null; wanted goes straight to strcasecmp and must point to a string. An
   // empty name still matches an empty wanted text.
   return name && strcasecmp(name, wanted) == 0;
}

/// The unit of the current turn with the id; null (with "<caller>: could not find unit with id: <id>"
/// when a caller is named) when none has it.
GamePlayer* unitById(S32 id, const char* caller)
{
   TurnState* state = currentTurnState();
   GamePlayer* unit = state ? state->findUnit(id) : nullptr;
   // The message is also printed when there is no turn state at all, because the lookup result is
   // null in both cases. Callers that expect misses pass null as the caller to stay silent.
   if (!unit && caller)
      Con::errorPrintf("%s: could not find unit with id: %i", caller, id);
   return unit;
}

// The text lives in the console's return buffer, so it can be handed to the script after the
// caller's locals are gone. %g keeps six significant digits: 12.5 stays "12.5", while 1234567
// becomes "1.23457e+06".
const char* positionText(const Point2F& p)
{
   char* buffer = Con::reserveReturnBuffer(64);
   std::snprintf(buffer, 64, "%g %g", double(p.x), double(p.y));
   return buffer;
}

// Has the same "x y" shape as a real position, so a script can split it into two numbers without
// testing for a miss first.
const char* const kNoPosition = "-1 -1";

// Null for a unit without a datablock. sameName() takes that as no match, and the list functions
// skip such units.
StringTableEntry datablockName(const GamePlayer& unit)
{
   return unit.dataBlock ? unit.dataBlock->getName() : nullptr;
}

// Both flags must be clear; either one alone takes the unit out of the counts and lists that use
// this test.
bool targetable(const GamePlayer& unit)
{
   return !unit.untargetable && !unit.untargetableByNonSide;
}

// Team 0 stands for any team here. Functions that compare unit->team with the argument directly
// have no such wildcard, so 0 there means only units whose team is 0.
bool ofTeam(const GamePlayer& unit, S32 team)
{
   return team == 0 || unit.team == team;
}

/// Whether a trigger's name begins with the prefix, compared without regard to case; "" matches all.
bool matchesPrefix(const GameTrigger& trigger, const char* prefix)
{
   // strncasecmp looks at no more characters than the prefix has, so "exit" accepts "ExitNorth".
   // With "" it compares nothing and accepts any named trigger; a trigger without a name is
   // refused before that.
   return trigger.name && strncasecmp(trigger.name, prefix, std::strlen(prefix)) == 0;
}

/// A list text built for the console's return buffer: items go in while the text is shorter than
/// the limit, and the text is cut at the limit.
class ListText
{
public:
   // The limit counts characters, separators included, but not the closing zero that result()
   // adds.
   ListText(U32 limit, char separator) : mLimit(limit), mSeparator(separator) {}
   void add(const char* item)
   {
      // The length is tested before the item goes in, so one item may run past the limit and is
      // trimmed by result(). With limit 64 and 62 characters held, adding "127" makes 66; the
      // result keeps the separator and the "1". Later items are then dropped.
      if (mText.length() >= mLimit)
         return;
      // Asks whether an item was added, not whether the text is empty. An empty first item leaves
      // no characters but still needs a separator after it: "" and then "Ada" gives the separator
      // followed by "Ada".
      if (!mEmpty)
         mText += mSeparator;
      mText += item;
      mEmpty = false;
   }
   void addInt(S32 value)
   {
      // Sixteen characters hold the longest 32-bit value, "-2147483648", which takes eleven plus
      // the closing zero.
      char number[16];
      std::snprintf(number, sizeof(number), "%i", value);
      add(number);
   }
   const char* result() const
   {
      // Cuts the text to the limit before the buffer is reserved, so the buffer is exactly one
      // character longer than the text. memcpy copies no closing zero here, hence the explicit one
      // below.
      const U32 length = std::min<U32>(U32(mText.length()), mLimit);
      char* buffer = Con::reserveReturnBuffer(length + 1);
      std::memcpy(buffer, mText.c_str(), length);
      buffer[length] = 0;
      return buffer;
   }

private:
   std::string mText;
   U32 mLimit;
   char mSeparator;
   bool mEmpty = true;
};

// Chooses between a space for a true flag and a tab otherwise. With tabs, an item that contains
// spaces can still be split off as one field.
char separatorArg(const char* flag)
{
   return Con::textToBool(flag) ? ' ' : '\t';
}

/// The datablock of the name, or null with "<caller>: could not find db: <name>".
GamePlayerData* datablockOrComplain(const char* name, const char* caller)
{
   // A missing manager ends in the same null and the same message as an unknown name, so callers
   // need only one null test.
   GamePlayerData* data = manager() ? manager()->findPlayerData(name) : nullptr;
   if (!data)
      Con::errorPrintf("%s: could not find db: %s", caller, name);
   return data;
}

// Runs the test over the units of the current turn, with no filter of its own: dead, escaped or
// untargetable units are counted unless keep refuses them. Without a turn state the count is 0.
template<class Keep> S32 countUnits(Keep keep)
{
   TurnState* state = currentTurnState();
   S32 count = 0;
   if (state)
      for (const GamePlayer* unit : state->units)
         if (keep(*unit))
            count++;
   return count;
}
} // namespace

// --- single units by id -------------------------------------------------------------------------------

ConsoleFunction(getUnitIdIsAlive, bool, 2, 2, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), "getUnitIdIsAlive");
   // An unknown id answers false just as a dead unit does; only the console message tells the two
   // apart.
   return unit && unit->alive;
}

ConsoleFunction(getUnitIdIsDeactivated, bool, 2, 2, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), "getUnitIdIsDeactivated");
   return unit && unit->deactivated;
}

ConsoleFunction(unitIdIsActivated, bool, 2, 2, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), "unitIdIsActivated");
   // Not the plain opposite of getUnitIdIsDeactivated: for an unknown id both answer false.
   return unit && !unit->deactivated;
}

ConsoleFunction(unitIdIsSideUnit, bool, 2, 2, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), "unitIdIsSideUnit");
   return unit && unit->sideStatus != 0;
}

ConsoleFunction(getUnitIdHasExited, bool, 2, 2, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), "getUnitIdHasExited");
   return unit && unit->escaped;
}

ConsoleFunction(getUnitIdInExitZone, bool, 2, 2, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), "getUnitIdInExitZone");
   // Without a unit there may be no match manager either.
   Encounter* encounter = unit ? manager()->getEncounter() : nullptr;
   if (!unit || !encounter)
      return false;
   // An exit zone whose exitZoneTeam is 0 is open to any team; otherwise the unit's team must be
   // the same. The first zone that fits and contains the unit settles the answer, and whether the
   // unit is alive plays no part.
   for (const GameTrigger* trigger : encounter->triggers)
      if (trigger->isExitZone && (trigger->exitZoneTeam == 0 || trigger->exitZoneTeam == unit->team) &&
          trigger->containsPoint(unit->getPosition()))
         return true;
   return false;
}

ConsoleFunction(getUnitIdIsOriginallyMilitia, bool, 2, 2, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), "getUnitIdIsOriginallyMilitia");
   return unit && unit->militia;
}

ConsoleFunction(getUnitIdIsOriginallyHumanMilitia, bool, 2, 2, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), "getUnitIdIsOriginallyHumanMilitia");
   return unit && unit->humanMilitia;
}

ConsoleFunction(getUnitIdIsUncity, bool, 2, 2, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), "getUnitIdIsUncity");
   return unit && unit->uncity;
}

ConsoleFunction(getUnitIsUnderPlayerControl, bool, 2, 2, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), "getUnitIsUnderPlayerControl");
   // A side unit counts as player controlled only while it is not aware; for a unit with
   // sideStatus 0 awareness does not matter. A unit with sideStatus 1 and aware set gives false,
   // and the friendlyAI flag rules a unit out in either case.
   return unit && !unit->friendlyAI && (unit->sideStatus == 0 || !unit->aware);
}

ConsoleFunction(getUnitIdTeam, S32, 2, 2, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), "getUnitIdTeam");
   return unit ? unit->team : 0;
}

ConsoleFunction(getTeamIdWhoKilledUnit, S32, 2, 2, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), "getTeamIdWhoKilledUnit");
   // A miss gives -1 here, while getUnitIdTeam gives 0.
   return unit ? unit->killerTeam : -1;
}

ConsoleFunction(getUnitIdDatablock, const char*, 2, 2, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), "getUnitIdDatablock");
   // Three cases end in the empty text: no such unit, a unit without a datablock, and a datablock
   // whose name is null.
   StringTableEntry name = unit ? datablockName(*unit) : nullptr;
   return name ? name : "";
}

ConsoleFunction(getCityAgentOfUnitId, const char*, 2, 2, "")
{
   // Looks the unit up silently, so an unknown id reads the same as a unit without an agent.
   GamePlayer* unit = unitById(intArgument(argv[1]), nullptr);
   return unit && unit->cityAgentName ? unit->cityAgentName : "";
}

ConsoleFunction(getUnitIdCarriedItemCount, S32, 2, 2, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), "getUnitIdCarriedItemCount");
   // Valid indices for getUnitIdCarriedCityItem run from 0 to this count minus one.
   return unit ? S32(unit->carriedItemIds.size()) : 0;
}

ConsoleFunction(setUnitDeathDoesntEraseSignals, void, 3, 3, "")
{
   // The setting is kept on the unit itself; an unknown id changes nothing beyond printing the
   // message.
   if (GamePlayer* unit = unitById(intArgument(argv[1]), "setUnitDeathDoesntEraseSignals"))
      unit->deathKeepsSignals = Con::textToBool(argv[2]);
}

ConsoleFunction(getUnitIdCarriedCityItem, const char*, 3, 3, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), "getUnitIdCarriedCityItem");
   if (!unit)
      return "";
   const S32 index = intArgument(argv[2]);
   // Negative indices are refused before the cast to U32 below, which would turn -1 into a huge
   // index.
   if (index < 0 || index >= S32(unit->carriedItemIds.size()))
   {
      Con::errorPrintf("getUnitIdCarriedCityItem: unit %i carries no item at index %i", unit->id, index);
      return "";
   }
   const S32 itemId = unit->carriedItemIds[U32(index)];
   // The turn state needs no null test here, since the unit was found through it.
   const ObjectBase* object = currentTurnState()->findObject(itemId);
   // The type tag must be checked before the static_cast below, which does no check of its own at
   // run time.
   if (!object || object->objectType != OT_MissionItem)
   {
      Con::errorPrintf("getUnitIdCarriedCityItem: could not find item with id: %i", itemId);
      return "";
   }
   const MissionItem* item = static_cast<const MissionItem*>(object);
   // A null name and an empty one are treated alike, so a successful answer is never the empty
   // text.
   if (!item->cityItemName || !item->cityItemName[0])
   {
      Con::errorPrintf("getUnitIdCarriedCityItem: item with it %i does not have a cityItem attached", itemId);
      return "";
   }
   return item->cityItemName;
}

ConsoleFunction(getUnitIdPos, const char*, 2, 2, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), "getUnitIdPos");
   return unit ? positionText(unit->getPosition()) : kNoPosition;
}

ConsoleFunction(getPosOfUnitId, const char*, 2, 2, "")
{
   // Gives the same answers as getUnitIdPos but without a message for an unknown id, which suits
   // scripts that poll for a unit.
   GamePlayer* unit = unitById(intArgument(argv[1]), nullptr);
   return unit ? positionText(unit->getPosition()) : kNoPosition;
}

ConsoleFunction(unitIdIsInZone, bool, 3, 3, "")
{
   const S32 id = intArgument(argv[1]);
   GamePlayer* unit = unitById(id, "unitIdIsInZone");
   if (!unit)
      return false;
   // The manager exists at this point because unitById() reached the unit through it. The zone is
   // looked up by its name, not by a prefix as in the trigger functions further down.
   GameTrigger* zone = manager()->findTrigger(argv[2]);
   if (!zone)
   {
      Con::errorPrintf("unitIdIsInZone: could not find zone: %s", argv[2]);
      return false;
   }
   return zone->containsPoint(unit->getPosition());
}

// --- units by list index ------------------------------------------------------------------------------

ConsoleFunction(getUnitTeam, S32, 2, 2, "")
{
   TurnState* state = currentTurnState();
   if (!state)
      return 0;
   // The argument is a place in the turn state's unit list, not a unit id. Without a turn state
   // the answer is 0 with no message; a bad index gives 0 with one.
   const S32 index = intArgument(argv[1]);
   if (index < 0 || index >= S32(state->units.size()))
   {
      Con::errorPrintf("Error: getUnitTeam asking for a unit outside the vector: %i", index);
      return 0;
   }
   return state->units[U32(index)]->team;
}

ConsoleFunction(setUnitTTA, void, 3, 3, "")
{
   TurnState* state = currentTurnState();
   if (!state)
      return;
   const S32 index = intArgument(argv[1]);
   // Both ends are tested on the signed value, because the write below indexes with U32 and would
   // otherwise reach outside the list.
   if (index < 0 || index >= S32(state->units.size()))
   {
      Con::errorPrintf("setUnitTTA: index %i lies outside the unit list", index);
      return;
   }
   state->units[U32(index)]->tta = floatArgument(argv[2]);
}

ConsoleFunction(getNthUnitOnTeam, S32, 3, 3, "")
{
   TurnState* state = currentTurnState();
   const S32 team = intArgument(argv[1]);
   S32 n = intArgument(argv[2]);
   // A negative n is refused up front, since counting down from it would never meet the n == 0
   // test in the loop.
   if (!state || n < 0)
      return -1;
   // Counts n down over the team's living units in list order, starting at 0. The decrement comes
   // last in the condition, so it runs only for units that pass the other tests. With n = 1 the
   // first match lowers it to 0 and the second is returned. When a unit dies, those behind it move
   // up by one.
   for (const GamePlayer* unit : state->units)
      if (unit->alive && unit->team == team && n-- == 0)
         return unit->id;
   return -1;
}

// --- counts -------------------------------------------------------------------------------------------

ConsoleFunction(getNUnits, S32, 1, 1, "")
{
   TurnState* state = currentTurnState();
   // The size of the whole list: dead and escaped units and units of other teams are included.
   return state ? S32(state->units.size()) : 0;
}

ConsoleFunction(getNUnitsForTeam, S32, 2, 2, "")
{
   const S32 team = intArgument(argv[1]);
   // Escaped units are left out here, though getNUnitsForTeamOfType does not look at that flag.
   return countUnits([team](const GamePlayer& u)
                     { return u.team == team && u.alive && targetable(u) && !u.escaped; });
}

ConsoleFunction(getNUnitsForTeamOfType, S32, 3, 3, "")
{
   // The name is turned into a datablock once, and the units are then compared by pointer. An
   // unknown name prints a message and gives 0 instead of matching units whose datablock is null.
   GamePlayerData* data = datablockOrComplain(argv[2], "getNUnitsForTeamOfType");
   const S32 team = intArgument(argv[1]);
   if (!data)
      return 0;
   return countUnits([team, data](const GamePlayer& u)
                     { return u.team == team && u.alive && u.dataBlock == data && targetable(u); });
}

ConsoleFunction(getNStartingUnitsForTeam, S32, 2, 2, "")
{
   const S32 team = intArgument(argv[1]);
   // Does not ask whether a unit is alive or has escaped, so losses during the match leave the
   // number unchanged as long as the units stay in the list.
   return countUnits([team](const GamePlayer& u) { return u.team == team && targetable(u); });
}

ConsoleFunction(getNStartingUnitsForTeamOfType, S32, 3, 3, "")
{
   GamePlayerData* data = datablockOrComplain(argv[2], "getNStartingUnitsForTeamOfType");
   const S32 team = intArgument(argv[1]);
   if (!data)
      return 0;
   // As in getNStartingUnitsForTeam, dead units keep counting.
   return countUnits([team, data](const GamePlayer& u)
                     { return u.team == team && u.dataBlock == data && targetable(u); });
}

ConsoleFunction(getNActivatedUnitsForTeam, S32, 2, 2, "")
{
   const S32 team = intArgument(argv[1]);
   // With no game zone there is nothing to stand in, so the answer is 0 and not the full team.
   const GameTrigger* zone = manager() ? manager()->gameZoneTrigger() : nullptr;
   if (!zone)
      return 0;
   // Being activated is judged here by standing inside the game zone; the unit's deactivated flag
   // is not read.
   return countUnits(
       [team, zone](const GamePlayer& u)
       { return zone->containsPoint(u.getPosition()) && u.team == team && u.alive && targetable(u); });
}

ConsoleFunction(getNNonSideUnitsForTeam, S32, 2, 2, "")
{
   const S32 team = intArgument(argv[1]);
   // Narrows the living, targetable units of the team to those with sideStatus 0 that are not
   // friendlyAI. Escaped units still count.
   return countUnits(
       [team](const GamePlayer& u)
       { return u.team == team && u.alive && targetable(u) && u.sideStatus == 0 && !u.friendlyAI; });
}

ConsoleFunction(getNVisibleUnitsForTeam, S32, 2, 2, "")
{
   const S32 team = intArgument(argv[1]);
   return countUnits(
       [team](const GamePlayer& u)
       {
          // The visible flag alone is not enough: a unit that is escaped, in a fog zone,
          // deactivated or friendlyAI is left out even when visible is set.
          return u.team == team && u.alive && targetable(u) && !u.escaped && !u.inFogZone && !u.deactivated &&
                 !u.friendlyAI && u.visible;
       });
}

ConsoleFunction(getNHostagesForTeam, S32, 2, 2, "")
{
   const S32 team = intArgument(argv[1]);
   return countUnits(
       [team](const GamePlayer& u)
       {
          // The datablock pointer is tested before isHostage is read, so a unit without a
          // datablock is simply no hostage. Unlike most team counts, this one does not ask whether
          // the unit is targetable.
          return u.team == team && u.alive && u.dataBlock && u.dataBlock->isHostage && !u.deactivated &&
                 !u.escaped;
       });
}

ConsoleFunction(getNExitedLoot, S32, 2, 2, "")
{
   TurnState* state = currentTurnState();
   const S32 team = intArgument(argv[1]);
   // Sums items, not units: two escaped units carrying 2 and 1 items give 3, and an escaped unit
   // with empty hands adds nothing.
   S32 sum = 0;
   if (state)
      for (const GamePlayer* unit : state->units)
         if (unit->team == team && unit->escaped)
            sum += S32(unit->carriedItemIds.size());
   return sum;
}

ConsoleFunction(getNHostagesKilled, S32, 1, 1, "")
{
   TurnState* state = currentTurnState();
   // -1 means there is no turn state, so a script can tell that from a match where the tally is
   // still 0.
   return state ? state->hostagesKilled : -1;
}

ConsoleFunction(getNHostagesRescued, S32, 1, 1, "")
{
   TurnState* state = currentTurnState();
   return state ? state->hostagesRescued : -1;
}

namespace
{
/// The smallest (or largest) x of the team's living units from the starting value, cut to an integer.
S32 farthestX(S32 team, bool left)
{
   TurnState* state = currentTurnState();
   if (!state)
      return -1;
   // The starting value lies far outside so that the first living unit replaces it. If the team
   // has no living unit it comes back unchanged: 1000000 for the left side, -1000000 for the
   // right.
   F32 x = left ? 1000000.0f : -1000000.0f;
   for (const GamePlayer* unit : state->units)
      if (unit->alive && unit->team == team)
         x = left ? std::min(x, unit->getPosition().x) : std::max(x, unit->getPosition().x);
   // The cast drops the fraction toward zero, so 3.7 becomes 3 and -3.7 becomes -3.
   return S32(x);
}
} // namespace

ConsoleFunction(getFarthestLeftUnitX, S32, 2, 2, "")
{
   return farthestX(intArgument(argv[1]), true);
}

ConsoleFunction(getFarthestRightUnitX, S32, 2, 2, "")
{
   return farthestX(intArgument(argv[1]), false);
}

// --- lists --------------------------------------------------------------------------------------------

ConsoleFunction(getAllUnitsString, const char*, 1, 1, "")
{
   // Units of team 3 are left out below. Dead and escaped units stay in, unlike in the team lists
   // that follow.
   ListText list(512, ' ');
   if (TurnState* state = currentTurnState())
      for (const GamePlayer* unit : state->units)
         if (unit->team != 3)
            list.addInt(unit->id);
   return list.result();
}

ConsoleFunction(getTeamUnitIdString, const char*, 3, 3, "")
{
   const S32 team = intArgument(argv[1]);
   // The smallest limit of the lists here: 64 characters, or sixteen ids of three digits with
   // their separators.
   ListText list(64, separatorArg(argv[2]));
   if (TurnState* state = currentTurnState())
      for (const GamePlayer* unit : state->units)
         if (unit->team == team && unit->alive)
            list.addInt(unit->id);
   return list.result();
}

ConsoleFunction(getTeamUnitString, const char*, 3, 3, "")
{
   const S32 team = intArgument(argv[1]);
   // One entry per unit, so a datablock shared by three units appears three times. Units without a
   // datablock name are skipped and leave no gap.
   ListText list(512, separatorArg(argv[2]));
   if (TurnState* state = currentTurnState())
      for (const GamePlayer* unit : state->units)
         if (unit->team == team && unit->alive && targetable(*unit) && datablockName(*unit))
            list.add(datablockName(*unit));
   return list.result();
}

ConsoleFunction(getTeamDeadUnitsDBString, const char*, 3, 3, "")
{
   const S32 team = intArgument(argv[1]);
   // The counterpart of getTeamUnitString for the fallen, but it does not ask whether a unit was
   // targetable, so the two lists need not add up to the whole team.
   ListText list(512, separatorArg(argv[2]));
   if (TurnState* state = currentTurnState())
      for (const GamePlayer* unit : state->units)
         if (unit->team == team && !unit->alive && datablockName(*unit))
            list.add(datablockName(*unit));
   return list.result();
}

ConsoleFunction(getTeamUnitNamesString, const char*, 3, 3, "")
{
   const S32 team = intArgument(argv[1]);
   // Only a null name is skipped. A unit with an empty name still adds an empty field between
   // separators.
   ListText list(256, separatorArg(argv[2]));
   if (TurnState* state = currentTurnState())
      for (const GamePlayer* unit : state->units)
         if (unit->team == team && unit->alive && unit->name)
            list.add(unit->name);
   return list.result();
}

ConsoleFunction(getTeamUnitCityAgentString, const char*, 2, 2, "")
{
   const S32 team = intArgument(argv[1]);
   // The tab is fixed because each item already has a space between the agent's name and the unit
   // id.
   ListText list(256, '\t');
   if (TurnState* state = currentTurnState())
      for (const GamePlayer* unit : state->units)
         // Every unit starts with the empty name: only a named agent counts.
         if (unit->team == team && unit->alive && unit->cityAgentName && unit->cityAgentName[0])
         {
            char item[300];
            std::snprintf(item, sizeof(item), "%s %i", unit->cityAgentName, unit->id);
            list.add(item);
         }
   return list.result();
}

ConsoleFunction(getUnitNamesString, const char*, 1, 1, "")
{
   ListText list(1024, '\t');
   // Stays true until a name has been written; units that are dead or have a null name do not use
   // it up. Names "none", "", "Ada" give "none", a tab and "Ada". Names "", "none", "Ada" give a
   // tab and "Ada", since the empty first name still counts as an item.
   bool first = true;
   if (TurnState* state = currentTurnState())
      for (const GamePlayer* unit : state->units)
      {
         if (!unit->alive || !unit->name)
            continue;
         // Only the first name is written as it is, even when it is empty or "none".
         if (!first && (!unit->name[0] || strcasecmp(unit->name, "none") == 0))
            continue;
         list.add(unit->name);
         first = false;
      }
   return list.result();
}

ConsoleFunction(getTeamUnitsAscDistFromPos, const char*, 4, 4, "")
{
   const S32 team = intArgument(argv[1]);
   const Point2F from(floatArgument(argv[2]), floatArgument(argv[3]));
   // The two vectors run in parallel: entry i of distances belongs to entry i of sorted, so both
   // inserts must use the same index.
   Vector<const GamePlayer*> sorted;
   Vector<F32> distances;
   if (TurnState* state = currentTurnState())
      for (const GamePlayer* unit : state->units)
      {
         if (unit->team != team || !unit->alive)
            continue;
         // Squared distances sort in the same order as real ones and spare the square root.
         const F32 d = (unit->getPosition() - from).lenSquared();
         // Before the first one strictly farther: equal distances keep the list order.
         U32 at = 0;
         // With 4 and 9 stored, a new 4 stops at index 1, behind the equal one. A new 16 runs to
         // the end, and the insert then appends.
         while (at < distances.size() && distances[at] <= d)
            at++;
         sorted.insert(at, unit);
         distances.insert(at, d);
      }
   ListText list(256, ' ');
   for (const GamePlayer* unit : sorted)
      list.addInt(unit->id);
   return list.result();
}

ConsoleFunction(findUnitIDByName, S32, 3, 3, "")
{
   TurnState* state = currentTurnState();
   const char* name = argv[1];
   const S32 team = intArgument(argv[2]);
   // Here -1 is the wildcard for any team, not 0 as in ofTeam(). Dead units are found too, and
   // when several share a name the first in the list wins.
   if (state)
      for (const GamePlayer* unit : state->units)
         if (sameName(unit->name, name) && (team == -1 || unit->team == team))
            return unit->id;
   return -1;
}

ConsoleFunction(getIdOfUnitWithDatablock, S32, 3, 3, "")
{
   TurnState* state = currentTurnState();
   const char* name = argv[1];
   const S32 team = intArgument(argv[2]);
   // There is no wildcard team here: -1 finds only units whose team really is -1. Dead units can
   // be returned.
   if (state)
      for (const GamePlayer* unit : state->units)
         if (unit->team == team && sameName(datablockName(*unit), name))
            return unit->id;
   return -1;
}

// --- units in zones -----------------------------------------------------------------------------------

namespace
{
// True as soon as one living unit accepted by keep stands in one trigger matching the prefix. No
// match, no encounter or no fitting trigger gives false. Callers put team and name rules into
// keep; the living test is made here.
template<class Keep> bool someUnitInTrigger(const char* prefix, Keep keep)
{
   TurnState* state = currentTurnState();
   Encounter* encounter = manager() ? manager()->getEncounter() : nullptr;
   if (!state || !encounter)
      return false;
   for (const GameTrigger* trigger : encounter->triggers)
   {
      if (!matchesPrefix(*trigger, prefix))
         continue;
      for (const GamePlayer* unit : state->units)
         if (unit->alive && keep(*unit) && trigger->containsPoint(unit->getPosition()))
            return true;
   }
   return false;
}

// Does not look at triggers at all: it relies on the msInHoldZone counter kept on each unit. The
// time from the script is compared without scaling, so it must be in the same unit as that
// counter. Deactivated units are refused, which someUnitInTrigger() does not do.
template<class Keep> bool someUnitHolds(F32 time, Keep keep)
{
   TurnState* state = currentTurnState();
   if (state)
      for (const GamePlayer* unit : state->units)
         if (unit->alive && !unit->deactivated && keep(*unit) && F32(unit->msInHoldZone) >= time)
            return true;
   return false;
}

// key is a plain function pointer, so a lambda passed for it must not capture anything. Among
// several living units with the wanted name, the first in the list gives the position.
const char* firstLivingPosition(StringTableEntry (*key)(const GamePlayer&), const char* wanted)
{
   if (TurnState* state = currentTurnState())
      for (const GamePlayer* unit : state->units)
         if (unit->alive && sameName(key(*unit), wanted))
            return positionText(unit->getPosition());
   return kNoPosition;
}
} // namespace

ConsoleFunction(allUnitsInTrigger, bool, 3, 3, "")
{
   TurnState* state = currentTurnState();
   Encounter* encounter = manager() ? manager()->getEncounter() : nullptr;
   const S32 team = intArgument(argv[1]);
   // Nothing to check counts as fulfilled. The same holds further down when no trigger matches the
   // prefix or the team has no living unit.
   if (!state || !encounter)
      return true;
   // Each matching trigger must contain the whole living team. With two matching zones that do not
   // overlap, a team with a living unit gets false, since no unit can stand in both. Team 0 is not
   // a wildcard here.
   for (const GameTrigger* trigger : encounter->triggers)
   {
      if (!matchesPrefix(*trigger, argv[2]))
         continue;
      for (const GamePlayer* unit : state->units)
         if (unit->alive && unit->team == team && !trigger->containsPoint(unit->getPosition()))
            return false;
   }
   return true;
}

ConsoleFunction(unitInTrigger, bool, 4, 4, "")
{
   const S32 team = intArgument(argv[1]);
   const bool withSideUnits = Con::textToBool(argv[3]);
   // Without the side unit flag, a side unit still counts if it is not untargetable; only one that
   // is both a side unit and untargetable is refused. Team 0 accepts any team.
   return someUnitInTrigger(
       argv[2], [team, withSideUnits](const GamePlayer& u)
       { return ofTeam(u, team) && (withSideUnits || u.sideStatus == 0 || !u.untargetable); });
}

ConsoleFunction(unitNameInTrigger, bool, 4, 4, "")
{
   const S32 team = intArgument(argv[1]);
   const char* name = argv[2];
   // The trigger prefix is the last argument and the unit name the second. The unit name must
   // match in full, apart from case.
   return someUnitInTrigger(argv[3], [team, name](const GamePlayer& u)
                            { return ofTeam(u, team) && sameName(u.name, name); });
}

ConsoleFunction(unitTypeInTrigger, bool, 4, 4, "")
{
   const S32 team = intArgument(argv[1]);
   const char* name = argv[2];
   return someUnitInTrigger(argv[3], [team, name](const GamePlayer& u)
                            { return ofTeam(u, team) && sameName(datablockName(u), name); });
}

ConsoleFunction(unitHoldsTrigger, bool, 4, 4, "")
{
   const S32 team = intArgument(argv[1]);
   const bool withSideUnits = Con::textToBool(argv[3]);
   return someUnitHolds(floatArgument(argv[2]),
                        [team, withSideUnits](const GamePlayer& u) {
                           // Stricter than unitInTrigger: without the side unit flag a unit must
                           // have sideStatus 0, be targetable and not be friendlyAI, all at once.
                           // A targetable side unit passes there but not here.
                           return ofTeam(u, team) &&
                                  (withSideUnits || (u.sideStatus == 0 && !u.untargetable && !u.friendlyAI));
                        });
}

ConsoleFunction(unitNameHoldsTrigger, bool, 4, 4, "")
{
   const S32 team = intArgument(argv[1]);
   const char* name = argv[2];
   // The hold time is the third script argument here, while unitHoldsTrigger takes it as the
   // second.
   return someUnitHolds(floatArgument(argv[3]), [team, name](const GamePlayer& u)
                        { return ofTeam(u, team) && sameName(u.name, name); });
}

ConsoleFunction(getOwnedTriggers, const char*, 2, 2, "")
{
   TurnState* state = currentTurnState();
   Encounter* encounter = manager() ? manager()->getEncounter() : nullptr;
   // Index 0 stands for team 1 and index 1 for team 2, which is why the loop below subtracts one
   // from the team.
   S32 owned[2] = {0, 0};
   if (state && encounter)
      for (const GameTrigger* trigger : encounter->triggers)
      {
         if (!matchesPrefix(*trigger, argv[1]))
            continue;
         S32 inside[2] = {0, 0};
         for (const GamePlayer* unit : state->units)
            if ((unit->team == 1 || unit->team == 2) && trigger->containsPoint(unit->getPosition()))
               inside[unit->team - 1]++;
         // A trigger belongs to a team only if the other has nobody inside. With two units of team
         // 1 in one zone, one of each team in a second and a single team 2 unit in a third, the
         // answer is "1 1"; the contested zone counts for neither.
         if (inside[0] > 0 && inside[1] == 0)
            owned[0]++;
         else if (inside[1] > 0 && inside[0] == 0)
            owned[1]++;
      }
   char* buffer = Con::reserveReturnBuffer(64);
   std::snprintf(buffer, 64, "%i %i", owned[0], owned[1]);
   return buffer;
}

ConsoleFunction(areAllUnitsWithNamePrefixDead, bool, 2, 2, "")
{
   // Zero for an empty prefix, which then covers each unit with a name. If no unit has the prefix,
   // or there is no turn state, the answer is true.
   const size_t length = std::strlen(argv[1]);
   if (TurnState* state = currentTurnState())
      for (const GamePlayer* unit : state->units)
         if (unit->alive && unit->name && strncasecmp(unit->name, argv[1], length) == 0)
            return false;
   return true;
}

ConsoleFunction(areAllUnitsWithNamePrefixEscaped, bool, 2, 2, "")
{
   // Asks only for the escaped flag, so a unit that died without escaping keeps the answer false.
   const size_t length = std::strlen(argv[1]);
   if (TurnState* state = currentTurnState())
      for (const GamePlayer* unit : state->units)
         if (!unit->escaped && unit->name && strncasecmp(unit->name, argv[1], length) == 0)
            return false;
   return true;
}

ConsoleFunction(unitNamePos, const char*, 2, 2, "")
{
   // The lambda captures nothing, so it converts to the plain function pointer that
   // firstLivingPosition() takes.
   return firstLivingPosition([](const GamePlayer& u) { return u.name; }, argv[1]);
}

ConsoleFunction(unitTypePos, const char*, 2, 2, "")
{
   return firstLivingPosition([](const GamePlayer& u) { return datablockName(u); }, argv[1]);
}

ConsoleFunction(unitNumberPos, const char*, 3, 3, "")
{
   const S32 team = intArgument(argv[1]);
   const S32 number = intArgument(argv[2]);
   // The number is the one getUnitNumberInTeam() gives, which getDeployableUnitsList also writes
   // into its items, so a script can take it from there. The manager needs no test once a turn
   // state was found.
   if (TurnState* state = currentTurnState())
      for (const GamePlayer* unit : state->units)
         if (unit->alive && unit->team == team && manager()->getUnitNumberInTeam(unit) == number)
            return positionText(unit->getPosition());
   return kNoPosition;
}

// --- turn breaks --------------------------------------------------------------------------------------

ConsoleFunction(callNamedTurnBreak, void, 3, 3, "")
{
   // The script gives a delay and the turn state receives a point in time: 500 at playback time
   // 2000 becomes 2500. The name is passed as the intern table's string, not as the call's own
   // argument text.
   if (TurnState* state = currentTurnState())
      state->callNamedTurnBreak(manager()->playbackTime + floatArgument(argv[1]),
                                gInternTable->intern(argv[2]));
}

ConsoleFunction(getTimeOfNamedTurnBreak, F32, 2, 2, "")
{
   const char* name = argv[1];
   if (TurnState* state = currentTurnState())
   {
      // Names and times sit in two parallel vectors, and testing both sizes keeps the index inside
      // the shorter one. This pair is searched first, so a name that is also among the mission
      // event calls gets its time from here.
      for (U32 i = 0; i < state->namedUnlockNames.size() && i < state->namedUnlockTimes.size(); i++)
         if (sameName(state->namedUnlockNames[i], name))
            return state->namedUnlockTimes[i];
      for (U32 i = 0; i < state->missionEventCalls.size() && i < state->missionEventCallTimes.size(); i++)
         if (sameName(state->missionEventCalls[i], name))
            return state->missionEventCallTimes[i];
   }
   // Also reached without a turn state, so the message does not prove that the name is unknown to
   // a running match.
   Con::errorPrintf("getTimeOfNamedTurnBreak: couldn't find named turn break: %s", argv[1]);
   return -1.0f;
}

ConsoleFunction(getTurnBreakCallTime, F32, 1, 1, "")
{
   TurnState* state = currentTurnState();
   return state ? state->turnBreakCallTime : -1.0f;
}

ConsoleFunction(hasTurnBreakBeenCalled, bool, 1, 1, "")
{
   TurnState* state = currentTurnState();
   return state && state->turnBreakCalled;
}

ConsoleFunction(hasTurnBreakBeenSuspended, bool, 1, 1, "")
{
   TurnState* state = currentTurnState();
   return state && state->turnBreakSuspended;
}

ConsoleFunction(permanentlySuspendTurnBreak, void, 2, 2, "")
{
   if (TurnState* state = currentTurnState())
   {
      // Passing false clears both flags, so the suspension can be lifted again by a second call.
      // The next line copies the value just stored, so the order of the two matters.
      state->turnBreakSuspended = Con::textToBool(argv[1]);
      state->turnBreakSuspendedForGood = state->turnBreakSuspended;
   }
}

ConsoleFunction(bcFinishedPlan, bool, 1, 1, "")
{
   return false;
}

bool DedavudeZozoroz::havePlayerUnitsFinishedPlans() const
{
   if (!mTurnState)
      return true;
   for (const GamePlayer* unit : mTurnState->units)
   {
      // Units the player does not steer in this turn are passed over: dead ones, other teams,
      // friendlyAI and side units. A unit with wallClipFailed set is passed over too, so its
      // unfinished plan does not hold back the answer.
      if (!unit->alive || unit->team != activeTeam || unit->friendlyAI || unit->sideStatus != 0 ||
          unit->wallClipFailed)
         continue;
      // A unit without execution info has nothing left to run and counts as finished; only info
      // with finishedPlan unset makes the answer false.
      const PlanExecInfo* info = unit->plans.getCurrentExecInfo();
      if (info && !info->finishedPlan)
         return false;
   }
   return true;
}

ConsoleFunction(hasPlayerUnitsFinishedTheirPlans, bool, 1, 1, "")
{
   // Without a manager the answer is true, in line with the method's own answer when there is no
   // turn state, so a script waiting for this does not hang.
   return !manager() || manager()->havePlayerUnitsFinishedPlans();
}

ConsoleFunction(tutorialWaitOrderIdiocy, void, 1, 1, "")
{
   // Works on the unit with id 1 and no other. If it is missing or has no current plan, the call
   // silently does nothing.
   GamePlayer* unit = unitById(1, nullptr);
   Plan* plan = unit ? unit->plans.getCurrentPlan() : nullptr;
   if (!plan)
      return;
   // The prototype lives only until this function returns, so the plan is given a clone instead of
   // a pointer to it.
   const WaitOrder prototype(3000.0f);
   plan->addOrderAtEnd(prototype.clone());
}

// --- fields kept for scripts ------------------------------------------------------------------------------

ConsoleFunction(getUnitIdIsSpooked, bool, 2, 2, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), nullptr);
   return unit && unit->spooked;
}

ConsoleFunction(getNFocusKillsForTeam, S32, 2, 2, "")
{
   const S32 team = intArgument(argv[1]);
   S32 sum = 0;
   // Kills of units that have since died or escaped stay in the sum, as only the team is compared.
   if (TurnState* state = currentTurnState())
      for (const GamePlayer* unit : state->units)
         if (unit->team == team)
            sum += unit->focusKills;
   return sum;
}

ConsoleFunction(getUnitIdClassBitmap, const char*, 2, 2, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), "getUnitIdClassBitmap");
   return unit ? unit->getClassBitmap() : "";
}

ConsoleFunction(getDeployableUnitsList, const char*, 2, 2, "")
{
   const S32 team = intArgument(argv[1]);
   // Items are split by tabs and the three fields inside an item by spaces. The bitmap text comes
   // last, so even one containing spaces can be read as the rest of the item.
   ListText list(512, '\t');
   if (TurnState* state = currentTurnState())
      for (const GamePlayer* unit : state->units)
         if (unit->team == team && unit->sideStatus == 0 && !unit->friendlyAI && unit->alive &&
             !unit->deactivated)
         {
            char item[300];
            std::snprintf(item, sizeof(item), "%i %i %s", unit->id, manager()->getUnitNumberInTeam(unit),
                          unit->getClassBitmap());
            list.add(item);
         }
   return list.result();
}

// The last established position is where the unit last stood still a while; the last untargetted
// one where it last stood neither targeted nor moving.
ConsoleFunction(getUnitIdLastEstablishedPos, const char*, 2, 2, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), "getUnitIdLastEstablishedPos");
   if (!unit)
      return kNoPosition;
   // While playback time is exactly 0 the current position is used in place of the stored one.
   return positionText(manager()->playbackTime != 0.0f ? unit->lastStillPosition : unit->getPosition());
}

ConsoleFunction(getUnitIdLastUntargettedPos, const char*, 2, 2, "")
{
   GamePlayer* unit = unitById(intArgument(argv[1]), "getUnitIdLastUntargettedPos");
   // Reads the stored position at any playback time, with no switch to the current position as in
   // getUnitIdLastEstablishedPos.
   return unit ? positionText(unit->lastUnengagedPosition) : kNoPosition;
}

ConsoleFunction(getWorldPosOfAimHandle, const char*, 2, 2, "")
{
   const S32 id = intArgument(argv[1]);
   // Id 0 is answered before the lookup, so it gives the empty text without the message other
   // unknown ids cause.
   if (id == 0)
      return "";
   GamePlayer* unit = unitById(id, "getWorldPosOfAimHandle");
   if (!unit)
      return "";
   const Plan* plan = unit->plans.getCurrentPlan();
   if (!plan)
   {
      Con::errorPrintf("getWorldPosOfAimHandle: unit with id %i has no current plan", id);
      return "";
   }
   // Whole halves of the size, added without integer overflow for any stored rectangle.
   const S32* r = plan->displayRect;
   // The middle of the rectangle, with entries 0 and 1 as its corner and 2 and 3 as its size. For
   // 10, 20, 5, 8 the halves are 2 and 4, giving "12 24". trunc() drops the half toward zero, so a
   // size of -5 adds -2. F64 holds any 32-bit integer exactly.
   const F64 x = F64(r[0]) + std::trunc(F64(r[2]) * 0.5), y = F64(r[1]) + std::trunc(F64(r[3]) * 0.5);
   return positionText(Point2F(F32(x), F32(y)));
}

// --- a script encounter's own unit entries -----------------------------------------------------------------

namespace
{
/// The encounter of the script object, or null.
Encounter* entriesOf(ScriptEncounter* object)
{
   return object->getEncounter();
}

// Writes six decimals where positionText() writes six significant digits: 12.5 becomes
// "12.500000". The 96 characters fit the longest pair of finite floats: 47 each with sign and
// decimals, a space and the closing zero.
const char* pointText(const Point2F& p)
{
   char* buffer = Con::reserveReturnBuffer(96);
   std::snprintf(buffer, 96, "%f %f", double(p.x), double(p.y));
   return buffer;
}
} // namespace

ConsoleMethod(ScriptEncounter, clearTurnStartTimes, void, 2, 2, "")
{
   if (Encounter* encounter = entriesOf(object))
      encounter->turnStarts.clear();
}

ConsoleMethod(ScriptEncounter, getHackyBallPos, const char*, 2, 2, "")
{
   // Takes the first entry whose first plan has more than two edges and gives the end point of
   // that plan's last edge. Entries with no plan, a null plan or a shorter one are passed over.
   if (Encounter* encounter = entriesOf(object))
      for (const UnitEntry* entry : encounter->unitEntries)
         if (!entry->plans.empty() && entry->plans[0] && entry->plans[0]->edges.size() > 2)
            return pointText(entry->plans[0]->edges.last()->getEndWaypoint().position);
   return "";
}

ConsoleMethod(ScriptEncounter, getPositionOfUnitWithId, const char*, 3, 3, "")
{
   // In these methods argv[1] is the object itself, so the first script argument is argv[2]. The
   // search covers the encounter's own entries and not the current turn's units, and a miss gives
   // "" instead of "-1 -1".
   const S32 id = intArgument(argv[2]);
   if (Encounter* encounter = entriesOf(object))
      for (const UnitEntry* entry : encounter->unitEntries)
         if (entry->unit && entry->unit->id == id)
            return positionText(entry->unit->getPosition());
   return "";
}

ConsoleMethod(ScriptEncounter, getTeamUnitIdString, const char*, 3, 3, "")
{
   const S32 team = intArgument(argv[2]);
   ListText list(256, '\t');
   if (Encounter* encounter = entriesOf(object))
      for (const UnitEntry* entry : encounter->unitEntries)
      {
         const GamePlayer* unit = entry->unit;
         // Stricter than the plain function of the same name, which keeps escaped and deactivated
         // units. An entry may have no unit yet, hence the null test first.
         if (unit && unit->team == team && unit->alive && !unit->escaped && !unit->deactivated)
            list.addInt(unit->id);
      }
   return list.result();
}

ConsoleMethod(ScriptEncounter, getTeamUnitPosString, const char*, 3, 3, "")
{
   const S32 team = intArgument(argv[2]);
   ListText list(256, '\t');
   if (Encounter* encounter = entriesOf(object))
      for (const UnitEntry* entry : encounter->unitEntries)
      {
         // The order of these tests matters: the plan list must be non-empty before entry 0 is
         // read, and that plan non-null before its edges are. Entries that fail leave no gap, so
         // positions here need not line up with the ids from getTeamUnitIdString.
         if (!entry->unit || entry->unit->team != team || entry->plans.empty() || !entry->plans[0] ||
             entry->plans[0]->edges.empty())
            continue;
         // This is where the unit's first plan begins, not where the unit stands now.
         const Point2F start = entry->plans[0]->edges[0]->getStartWaypoint().position;
         char item[96];
         std::snprintf(item, sizeof(item), "%f %f", double(start.x), double(start.y));
         list.add(item);
      }
   return list.result();
}
