#include "game/encounter/encounter.h"

#include "core/util/consoleSeam.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/encounterLight.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace
{
bool nameBeginsWith(StringTableEntry name, const char* prefix)
{
   return name && strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}
} // namespace

// --- unit entries ------------------------------------------------------------------------------------------

Point2F UnitEntry::startPosition() const
{
   // Plans carry their start waypoint once their edges exist; until then the unit's position is it.
   return unit ? unit->getPosition() : Point2F();
}

void UnitEntry::translate(const Point2F& offset)
{
   if (unit)
      unit->setPosition(unit->getPosition() + offset);
}

void UnitEntry::moveTo(const Point2F& point)
{
   if (unit)
      unit->setPosition(point);
}

// --- construction ------------------------------------------------------------------------------------------

Encounter::Encounter()
    : header(gInternTable->emptyEntry()), fileName(gInternTable->emptyEntry()), terrain(new GameTerrain())
{
}

Encounter::~Encounter()
{
   clear();
}

void Encounter::clear()
{
   for (UnitEntry* entry : unitEntries)
   {
      if (entry->unit)
         entry->unit->deleteSelf();
      delete entry;
   }
   unitEntries.clear();
   splitPlans.clear();
   for (GameTrigger* trigger : triggers)
      delete trigger;
   triggers.clear();
   for (ObjectBase* object : objects)
      object->deleteSelf();
   objects.clear();
}

void Encounter::releaseAllPlans()
{
   for (UnitEntry* entry : unitEntries)
      entry->plans.clear();
}

// --- lookups -----------------------------------------------------------------------------------------------

GameTrigger* Encounter::findTrigger(const char* name) const
{
   StringTableEntry interned = gInternTable->intern(name, true);
   for (GameTrigger* trigger : triggers)
      if (trigger->name == interned)
         return trigger;
   return nullptr;
}

GameTrigger* Encounter::findTriggerWithPrefix(const char* prefix) const
{
   return findNthTriggerWithPrefix(prefix, 0);
}

GameTrigger* Encounter::findNthTriggerWithPrefix(const char* prefix, S32 n) const
{
   for (GameTrigger* trigger : triggers)
      if (nameBeginsWith(trigger->name, prefix) && n-- == 0)
         return trigger;
   return nullptr;
}

S32 Encounter::countTriggersWithPrefix(const char* prefix) const
{
   S32 count = 0;
   for (GameTrigger* trigger : triggers)
      count += nameBeginsWith(trigger->name, prefix) ? 1 : 0;
   return count;
}

void Encounter::findTriggersWithPrefix(const char* prefix, Vector<GameTrigger*>& list) const
{
   for (GameTrigger* trigger : triggers)
      if (nameBeginsWith(trigger->name, prefix))
         list.push_back(trigger);
}

GameTrigger* Encounter::findGameZone() const
{
   for (GameTrigger* trigger : triggers)
      if (trigger->isGameZone)
         return trigger;
   return nullptr;
}

UnitEntry* Encounter::findUnitEntry(S32 id) const
{
   for (UnitEntry* entry : unitEntries)
      if (entry->unit && entry->unit->id == id)
         return entry;
   return nullptr;
}

GamePlayer* Encounter::findUnit(S32 id) const
{
   UnitEntry* entry = findUnitEntry(id);
   return entry ? entry->unit : nullptr;
}

ObjectBase* Encounter::findObject(S32 id) const
{
   for (ObjectBase* object : objects)
      if (object->id == id)
         return object;
   return nullptr;
}

S32 Encounter::nextFreeObjectId() const
{
   S32 highest = 0;
   for (const UnitEntry* entry : unitEntries)
      if (entry->unit && entry->unit->id > highest)
         highest = entry->unit->id;
   for (const ObjectBase* object : objects)
      if (object->id > highest)
         highest = object->id;
   return highest + 1;
}

// --- trigger list edits ------------------------------------------------------------------------------------

void Encounter::removeTriggerAt(U32 index)
{
   if (index < triggers.size())
      triggers.erase(index);
}

void Encounter::deleteTriggersNamed(const char* name)
{
   StringTableEntry interned = gInternTable->intern(name);
   for (U32 i = triggers.size(); i > 0; i--)
   {
      if (triggers[i - 1]->name != interned)
         continue;
      delete triggers[i - 1];
      triggers.erase(i - 1);
   }
}

void Encounter::deleteTriggersWithPrefix(const char* prefix)
{
   for (U32 i = triggers.size(); i > 0; i--)
   {
      if (!nameBeginsWith(triggers[i - 1]->name, prefix))
         continue;
      delete triggers[i - 1];
      triggers.erase(i - 1);
   }
}

void Encounter::renumberTriggerTeams(const char* prefixTwo, const char* prefixOne, U32 position)
{
   for (GameTrigger* trigger : triggers)
   {
      bool two = nameBeginsWith(trigger->name, prefixTwo);
      if (!two && !nameBeginsWith(trigger->name, prefixOne))
         continue;
      // The character is replaced in a copy of the whole name, however long; a position past the
      // end leaves the name as it is.
      std::string renamed(trigger->name);
      if (position >= renamed.size())
      {
         Con::errorPrintf("Encounter::renumberTriggerTeams - position %u is past the end of \"%s\"", position,
                          trigger->name);
         continue;
      }
      renamed[position] = two ? '2' : '1';
      trigger->name = gInternTable->intern(renamed.c_str());
      trigger->isMove1 = !two;
      trigger->isMove2 = two;
   }
}

// --- tests against dontPasteHere zones ---------------------------------------------------------------------

bool Encounter::lightInNoPasteZone(const EncounterLight& light) const
{
   for (const GameTrigger* trigger : triggers)
      if (trigger->dontPasteHere && trigger->containsPoint(light.position))
         return true;
   return false;
}

bool Encounter::triggerInNoPasteZone(const GameTrigger& other) const
{
   for (GameTrigger* trigger : triggers)
   {
      if (!trigger->dontPasteHere)
         continue;
      trigger->rebuildVolume();
      if (trigger->overlapsTrigger(other))
         return true;
   }
   return false;
}

bool Encounter::objectInNoPasteZone(const ObjectBase& object) const
{
   for (const GameTrigger* trigger : triggers)
      if (trigger->dontPasteHere && trigger->overlapsObjectRect(object))
         return true;
   return false;
}

bool Encounter::wallInNoPasteZone(ObjectBase& object) const
{
   for (const GameTrigger* trigger : triggers)
      if (trigger->dontPasteHere && trigger->overlapsUnit(object))
         return true;
   return false;
}

void Encounter::eraseInTrigger(const GameTrigger& trigger)
{
   Vector<WallBase*>& walls = terrain->walls;
   for (U32 i = walls.size(); i > 0; i--)
   {
      WallBase* wall = walls[i - 1];
      if (wall->keep || !trigger.overlapsUnit(*wall))
         continue;
      delete wall;
      walls.erase(i - 1);
   }
   for (U32 i = objects.size(); i > 0; i--)
   {
      if (!trigger.overlapsObjectRect(*objects[i - 1]))
         continue;
      objects[i - 1]->deleteSelf();
      objects.erase(i - 1);
   }
}

bool Encounter::rectIsClear(const RectF& rect, bool withUnits)
{
   GameTrigger zone("", rect);
   for (WallBase* wall : terrain->walls)
      if (zone.overlapsUnit(*wall))
         return false;
   for (ObjectBase* object : objects)
      if (zone.overlapsObjectRect(*object))
         return false;
   if (withUnits)
   {
      for (const UnitEntry* entry : unitEntries)
      {
         Point2F start = entry->startPosition();
         if (zone.overlapsRect(RectF(start.x - 10.0f, start.y - 10.0f, 20.0f, 20.0f)))
            return false;
      }
   }
   return true;
}

F32 triggerAreaClamped(const GameTrigger& trigger)
{
   F32 area = trigger.getArea();
   return area < 0.0f ? 0.0f : area;
}

F32 Encounter::activatedBidArea() const
{
   F32 total = 0.0f;
   for (const GameTrigger* trigger : triggers)
      if (trigger->isBidZone && trigger->isBidActivated)
         total += triggerAreaClamped(*trigger);
   return total;
}

bool Encounter::pushMPCommand(const char* command)
{
   if (mpCommandCount >= kMaxMPCommands)
   {
      Con::errorPrintf("Encounter::pushMPCommand - the command list is full (%d commands)", kMaxMPCommands);
      return false;
   }
   mpCommands[mpCommandCount++] = gInternTable->intern(command ? command : "");
   return true;
}
