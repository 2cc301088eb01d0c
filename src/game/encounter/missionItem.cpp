/*
 * Takes a mission item through loading, copying, carrying and dropping, and counts the bomb down
 * to its explosion. Names decide the kind: resolveCityItem derives the display name, icon and bomb
 * flag from them, so it has to run after the names are set. A drop inside a bomb zone sets the
 * flag that lets tick advance the timer. Position questions go through getPosition, which answers
 * for carried and lying items alike. The turn state is turnContext when set, else the manager's
 * running one.
 */
#include "game/encounter/missionItem.h"

#include "console/sim.h"
#include "console/simObject.h"
#include "core/stream/stream.h"
#include "game/displayHooks.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/placedObjects.h"

#include <strings.h>

MissionItem::MissionItem() : cityItemName(gInternTable->emptyEntry()), itemName(gInternTable->emptyEntry())
{
   objectType = OT_MissionItem;
}

void MissionItem::write(Stream& stream) const
{
   Parent::write(stream);
   stream.writeByte(carried);
   stream.writeU32(carrierId);
   stream.writeShortString(cityItemName);
   stream.writeShortString(itemName);
   stream.writeF32(activeFromTime);
   stream.writeByte(showInFog);
}

bool MissionItem::read(Stream& stream, S32 version)
{
   if (!Parent::read(stream, version))
      return false;
   stream.readByte(carried);
   stream.readU32(carrierId);
   cityItemName = stream.readInternedString();
   itemName = stream.readInternedString();
   stream.readF32(activeFromTime);
   // Streams of version 13 and below hold no such byte, so the flag keeps its current value.
   if (version > 13)
      stream.readByte(showInFog);
   // The accepted range is -1 to 10000 inclusive; an id of 10001 is replaced by a new one from the
   // manager, or by -1 without a manager.
   if (id < -1 || id > 10000)
   {
      DedavudeZozoroz* manager = DedavudeZozoroz::instance();
      id = manager ? manager->nextObjectId() : -1;
   }
   // Neither the city item pointer nor isBomb is in the stream; both are worked out again from the
   // names just read.
   resolveCityItem();
   return stream.getStatus() == Stream::Ok;
}

void MissionItem::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   if (other->objectType != OT_MissionItem)
      return;
   MissionItem* item = static_cast<MissionItem*>(other);
   item->carried = carried;
   item->carrierId = carrierId;
   item->cityItemName = cityItemName;
   item->itemName = itemName;
   item->activeFromTime = activeFromTime;
   item->isBomb = isBomb;
   item->inBombZone = inBombZone;
   item->bombZoneTime = bombZoneTime;
   item->defused = defused;
   item->armed = armed;
   item->showInFog = showInFog;
   item->cityItem = cityItem;
}

void MissionItem::updateDisplay()
{
   callDisplay(smDisplayHook, *this);
}

SimObject* MissionItem::findCityItem(const char* name)
{
   // The city graph sits above the match, so its item class is known here by name only.
   SimObject* object = Sim::lookupObject(name ? name : "");
   return object && strcmp(object->getClassName(), "NTItem") == 0 ? object : nullptr;
}

const char* MissionItem::cityItemField(SimObject* cityItem, const char* field)
{
   const char* value = cityItem ? cityItem->lookupFieldValue(gInternTable->intern(field), nullptr) : nullptr;
   return value ? value : "";
}

void MissionItem::resolveCityItem()
{
   if (cityItemName && cityItemName[0])
   {
      cityItem = findCityItem(cityItemName);
      // Leaving here also skips the bomb test below, and itemName keeps the value it had.
      if (!cityItem)
         return;
      itemName = gInternTable->intern(cityItemField(cityItem, "printName"));
      const char* icon = cityItemField(cityItem, "iconType");
      if (strcmp(icon, "ItemIconMoney") == 0)
         iconIndex = 111;
      else if (strcmp(icon, "ItemIconRelic") == 0)
         iconIndex = 112;
   }
   if (itemName && strcasecmp(itemName, "bomb") == 0)
      isBomb = true;
}

void MissionItem::copyFromSource(const ObjectBase* source)
{
   Parent::copyFromSource(source);
   resolveCityItem();
}

void MissionItem::tick()
{
   if (!inBombZone)
      return;
   const F32 before = bombZoneTime;
   bombZoneTime += 32.0f;
   // Comparing the time before and after the step makes the explosion happen on one tick alone,
   // although the timer runs on. From 0, 781 ticks give 24992 and the 782nd gives 25024, which
   // crosses the limit.
   if (before <= 25000.0f && bombZoneTime > 25000.0f)
   {
      DedavudeZozoroz* manager = DedavudeZozoroz::instance();
      TurnState* state = turnContext ? turnContext : (manager ? manager->getTurnState() : nullptr);
      if (state)
         new GameExplosion(*state, getPosition(), 350.0f, 0.0f, 500.0f, nullptr, this);
   }
}

Point2F MissionItem::getPosition() const
{
   if (carried)
   {
      DedavudeZozoroz* manager = DedavudeZozoroz::instance();
      TurnState* state = turnContext ? turnContext : (manager ? manager->getTurnState() : nullptr);
      // When the carrier is not found, the stored position below is the answer.
      if (GamePlayer* carrier = state ? state->findUnit(carrierId) : nullptr)
         return carrier->getPosition();
   }
   return Parent::getPosition();
}

bool MissionItem::inABombZone(const Point2F& point)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   if (!encounter)
      return false;
   // The test is on the first eight letters, case ignored, so "BombZone_2" counts as a bomb zone.
   for (const GameTrigger* zone : encounter->triggers)
      if (zone->name && strncasecmp(zone->name, "bombZone", 8) == 0 && zone->containsPoint(point))
         return true;
   return false;
}

bool MissionItem::bombRuleAllows(S32 team) const
{
   return !isBomb || (armed ? team != 1 : team != 2);
}

bool MissionItem::isPickupableFrom(const Point2F& point, const GamePlayer& unit, TurnState& turnState) const
{
   if (carried)
      return false;
   const Point2F at = getPosition();
   if ((at - point).lenSquared() > unit.itemReachSquared())
      return false;
   // Sight: the objects that block it, the item itself left out.
   if (turnState.castSegment(point, at, this, 1, false, true))
      return false;
   return bombRuleAllows(unit.team);
}

F32 MissionItem::bombDropDelay() const
{
   // The position is tested afresh instead of reading inBombZone. As getPosition follows the
   // carrier, a carried bomb also gives 3000 while its carrier stands in a zone.
   return isBomb && inABombZone(getPosition()) ? 3000.0f : -1.0f;
}

void MissionItem::onDropped(GamePlayer& unit)
{
   // Cleared first, so that getPosition below returns the spot stored here and no longer looks for
   // a carrier.
   carried = false;
   carrierId = -1;
   setPosition(unit.getPosition());
   if (!isBomb)
      return;
   // The timer starts over with each drop. armed is not reset, so a bomb armed earlier stays armed
   // when dropped outside a zone.
   bombZoneTime = 0.0f;
   inBombZone = false;
   team = unit.team;
   if (inABombZone(getPosition()))
   {
      inBombZone = true;
      armed = true;
   }
}
