// Level scripts read and adjust the unit entries of a generated level by their index in the unit
// list: attribute texts, datablocks, teams, the deployed flag, whether a unit may stand where it is,
// and removal. The attribute text is edited only as text; the unit reads its meaning when it is set.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleInternal.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/strings/stringFunctions.h"
#include "core/util/str.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/spotTests.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/objectBase.h"

#include <string>

using LevelGen::intArg;

namespace
{
/// The entry at the index argument; null after "<method>: too high a number" for an index at or
/// beyond the list's end and for a negative one.
UnitEntry* entryAt(ScriptEncounter* object, const char* method, const char* indexText)
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("%s: No encounter loaded", method);
      return nullptr;
   }
   const S32 index = intArg(indexText);
   // An entry without a unit is refused like a bad index, with the same message. Callers rely on
   // this and use entry->unit, and the encounter itself, without testing them again.
   if (index < 0 || index >= S32(encounter->unitEntries.size()) || !encounter->unitEntries[U32(index)]->unit)
   {
      Con::errorPrintf("%s: too high a number", method);
      return nullptr;
   }
   return encounter->unitEntries[U32(index)];
}

const char* attributeText(const UnitEntry& entry)
{
   return entry.unit->nameString ? entry.unit->nameString : "";
}

// Callers pass temporary texts, so the text is interned before the unit gets it. Going through
// applyNameString rather than assigning nameString lets the unit act on the new text.
void setAttributeText(UnitEntry& entry, const char* text)
{
   entry.unit->applyNameString(gInternTable->intern(text));
}

GamePlayerData* datablockNamed(const char* name)
{
   return Sim::lookupObjectOf<GamePlayerData>(name);
}
} // namespace

ConsoleMethod(ScriptEncounter, getNTemplateUnits, S32, 2, 2, "")
{
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   // Entries without a unit are counted too, so an index below this number can still be refused by
   // entryAt.
   return encounter ? S32(encounter->unitEntries.size()) : 0;
}

ConsoleMethod(ScriptEncounter, getTemplateUnitAttString, const char*, 3, 3, "")
{
   UnitEntry* entry = entryAt(object, "getTemplateUnitAttString", argv[2]);
   return entry ? attributeText(*entry) : "";
}

ConsoleMethod(ScriptEncounter, getUnitAttString, const char*, 3, 3, "")
{
   UnitEntry* entry = entryAt(object, "getUnitAttString", argv[2]);
   return entry ? attributeText(*entry) : "";
}

ConsoleMethod(ScriptEncounter, getTemplateUnitDatablock, const char*, 3, 3, "")
{
   UnitEntry* entry = entryAt(object, "getTemplateUnitDatablock", argv[2]);
   // A bad index, a unit without a datablock and a datablock without a name all give the script an
   // empty text.
   if (!entry || !entry->unit->dataBlock)
      return "";
   const char* name = entry->unit->dataBlock->getName();
   return name ? name : "";
}

ConsoleMethod(ScriptEncounter, getTemplateUnitTeam, S32, 3, 3, "")
{
   UnitEntry* entry = entryAt(object, "getTemplateUnitTeam", argv[2]);
   return entry ? entry->unit->team : -1;
}

ConsoleMethod(ScriptEncounter, getTemplateUnitDeployed, bool, 3, 3, "")
{
   UnitEntry* entry = entryAt(object, "getTemplateUnitDeployed", argv[2]);
   // False covers both a refused index and an entry whose flag is not set.
   return entry && entry->flagB != 0;
}

ConsoleMethod(ScriptEncounter, getTemplateUnitHasValidPosition, bool, 3, 3, "")
{
   UnitEntry* entry = entryAt(object, "getTemplateUnitHasValidPosition", argv[2]);
   if (!entry)
      return false;
   return LevelGen::patherSpotFree(*object, entry->startPosition());
}

ConsoleMethod(ScriptEncounter, getTemplateUnitIsInMainLot, bool, 3, 3, "")
{
   UnitEntry* entry = entryAt(object, "getTemplateUnitIsInMainLot", argv[2]);
   if (!entry)
      return false;
   const GameTrigger* lot = object->getEncounter()->findTrigger("missionLot");
   // Without a "missionLot" trigger no unit counts as inside. The bounds are tested for the start
   // position only, not for the unit's extent.
   return lot && lot->containsPoint(entry->startPosition());
}

ConsoleMethod(ScriptEncounter, getPlayerIdWhoHasDatablock, S32, 3, 3, "")
{
   GamePlayerData* datablock = datablockNamed(argv[2]);
   if (!datablock)
   {
      Con::errorPrintf("getPlayerIdWhoWasDatablock: couldn't find datablock: %s", argv[2]);
      return -1;
   }
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return -1;
   // The first match in list order wins. The result is the unit's id, not its index, so it does
   // not fit the methods here that take an index.
   for (const UnitEntry* entry : encounter->unitEntries)
      if (entry->unit && entry->unit->dataBlock == datablock)
         return entry->unit->id;
   return -1;
}

ConsoleMethod(ScriptEncounter, setAttStringForDeployLocation, void, 4, 4, "")
{
   if (UnitEntry* entry = entryAt(object, "setAttStringForDeployLocation", argv[2]))
      setAttributeText(*entry, argv[3]);
}

ConsoleMethod(ScriptEncounter, setUnitAttString, void, 4, 4, "")
{
   if (UnitEntry* entry = entryAt(object, "setAttStringForDeployLocation", argv[2]))
      setAttributeText(*entry, argv[3]);
}

ConsoleMethod(ScriptEncounter, addAttStringArgForDeployLocation, void, 4, 4, "")
{
   // Adds to the end and leaves the earlier arguments where they are: "none*0" with "x" becomes
   // "none*0*x". An empty text becomes "*x", which makes x unit 1 and leaves unit 0 empty.
   if (UnitEntry* entry = entryAt(object, "addAttStringArgForDeployLocation", argv[2]))
      setAttributeText(*entry, String::formatted("%s*%s", attributeText(*entry), argv[3]).chars());
}

ConsoleMethod(ScriptEncounter, setSideUnitArgForDeployLocation, void, 4, 4, "")
{
   if (UnitEntry* entry = entryAt(object, "setSideUnitArgForDeployLocation", argv[2]))
      setAttributeText(*entry, TextUnits::setUnit(attributeText(*entry), 2, argv[3], "*"));
}

ConsoleMethod(ScriptEncounter, setTeamForDeployLocation, void, 4, 4, "")
{
   // Changes the team number only; the attribute text stays as it was.
   if (UnitEntry* entry = entryAt(object, "setTeamForDeployLocation", argv[2]))
      entry->unit->team = intArg(argv[3]);
}

ConsoleMethod(ScriptEncounter, setDatablockForDeployLocation, void, 4, 4, "")
{
   // The datablock is looked up before the entry, so an unknown name leaves the entry untouched.
   GamePlayerData* datablock = datablockNamed(argv[3]);
   if (!datablock)
   {
      Con::errorPrintf("setDatablockForTeamDeployLocation: couldn't find datablock: %s", argv[3]);
      return;
   }
   if (UnitEntry* entry = entryAt(object, "setDatablockForDeployLocation", argv[2]))
   {
      entry->unit->setDataBlock(datablock);
      // Marks the entry as deployed for getTemplateUnitDeployed. The spawn-unit system also keeps
      // its distance only from entries with this flag, so from here on the start position counts
      // as taken.
      entry->flagB = 1;
   }
}

ConsoleMethod(ScriptEncounter, setTeamTypeOfUnitsWithinTrigger, void, 4, 4, "")
{
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   GameTrigger* zone =
       encounter ? LevelGen::findOrComplain(encounter, "setTeamTypeOfUnitsWithinTrigger", argv[2]) : nullptr;
   if (!zone)
      return;
   // The argument is appended, not replaced: a second call over the same unit leaves two teamType
   // arguments in its text, the newer one last.
   for (UnitEntry* entry : encounter->unitEntries)
      if (entry->unit && zone->containsPoint(entry->startPosition()))
         setAttributeText(*entry,
                          String::formatted("%s*teamType=%s", attributeText(*entry), argv[3]).chars());
}

ConsoleMethod(ScriptEncounter, replaceUncityUnitsSideArg, void, 4, 4, "")
{
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return;
   const StringTableEntry teamType = gInternTable->intern(argv[2]);
   for (UnitEntry* entry : encounter->unitEntries)
   {
      if (!entry->unit || !entry->unit->uncity || entry->unit->teamType != teamType)
         continue;
      const std::string side = TextUnits::getUnit(attributeText(*entry), 2, "*");
      // Only a missing side or one of these two placeholders is filled in; a side chosen earlier
      // is kept. With "door" as the new side, "none*90" and "none*90*sideUnit" both become
      // "none*90*door", while "none*90*wall" stays.
      if (side.empty() || side == "sideUnit" || side == "sideUnitKeep")
         setAttributeText(*entry, TextUnits::setUnit(attributeText(*entry), 2, argv[3], "*"));
   }
}

ConsoleMethod(ScriptEncounter, removeDeployLocation, void, 3, 3, "")
{
   // entryAt has already refused negative and too large numbers, so the conversion to unsigned
   // below cannot wrap.
   if (!entryAt(object, "removeDeployLocation", argv[2]))
      return;
   object->getEncounter()->removeUnitEntryAt(U32(intArg(argv[2])));
}

ConsoleMethod(ScriptEncounter, removeCopiedUnits, void, 2, 2, "")
{
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return;
   // Runs from the end so that a removal cannot move an entry that is still to be visited. The
   // test before the decrement also ends the unsigned loop at 0 and lets an empty list pass.
   for (U32 i = encounter->unitEntries.size(); i-- > 0;)
      if (encounter->unitEntries[i]->copied)
         encounter->removeUnitEntryAt(i);
}

ConsoleFunction(getUnitAttString, const char*, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   // Unlike the ScriptEncounter method of the same name, this takes a unit id and looks in the
   // turn state of the running match, not in the encounter's list. Without a manager, state or
   // unit the result is empty.
   const GamePlayer* unit = state ? state->findUnit(intArg(argv[1])) : nullptr;
   return unit && unit->nameString ? unit->nameString : "";
}

ConsoleFunction(countMissionItems, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   S32 count = 0;
   // Without a turn state the count stays 0 and is still printed, so 0 does not prove that a match
   // is loaded.
   if (state)
      for (const ObjectBase* object : state->objects)
         if (object->objectType == OT_MissionItem)
            count++;
   Con::errorPrintf(" THERE ARE %i MISSION ITEMS BROTHER", count);
}
