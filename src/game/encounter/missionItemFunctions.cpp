// Script face of mission items: placing items in an encounter or the running match, giving them
// their city items, and the questions mission scripts ask about them and the bomb.

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/sim.h"
#include "console/simObject.h"
#include "console/stringStack.h"
#include "core/strings/internTable.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/missionItem.h"
#include "game/encounter/scriptEncounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/editorOrders.h"
#include "game/match/turnState.h"
#include "game/plans/orders/itemOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/objectBase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Null without a match manager, so callers test the result before they touch its objects.
TurnState* runningTurn()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->getTurnState() : nullptr;
}

/// Visits the mission items of the list, in order.
template<class Visit> void forItems(const Vector<ObjectBase*>& objects, Visit visit)
{
   // The type tag is what makes the cast valid. A visit cannot stop the loop, so visitors guard
   // with their own flags, and they must not add to or erase from the list while it is being
   // walked.
   for (ObjectBase* object : objects)
      if (object->objectType == OT_MissionItem)
         visit(*static_cast<MissionItem*>(object));
}

// Counts mission items alone, from 0: in a list of wall, item, wall, item, n = 1 gives the fourth
// object. A negative or too large n matches nothing and gives null.
MissionItem* nthItem(const Vector<ObjectBase*>& objects, S32 n)
{
   MissionItem* found = nullptr;
   S32 index = 0;
   forItems(objects,
            [&](MissionItem& item)
            {
               if (index++ == n)
                  found = &item;
            });
   return found;
}

/// The nearest item within 50 units of the point, or null.
MissionItem* nearestItem(TurnState& state, const Point2F& point)
{
   MissionItem* best = nullptr;
   F32 bestDistance = 50.0f;
   forItems(state.objects,
            [&](MissionItem& item)
            {
               const F32 distance = (item.getPosition() - point).len();
               // Starting from 50 makes the limit inclusive, and on equal distances the later item
               // in the list wins. That agrees with deleteLastItemAt, which also takes the last
               // one at a spot.
               if (distance <= bestDistance)
               {
                  bestDistance = distance;
                  best = &item;
               }
            });
   return best;
}

/// Where the running match's item nearest the point (x and y texts) stands, within 50 units;
/// false when there is none.
bool nearestItemSpot(TurnState* state, const char* x, const char* y, Point2F& at)
{
   MissionItem* nearest =
       state ? nearestItem(*state, Point2F(F32(std::atof(x)), F32(std::atof(y)))) : nullptr;
   // The point is left untouched when nothing is found, so callers must look at the result first.
   if (nearest)
      at = nearest->getPosition();
   return nearest != nullptr;
}

// A plain distance test, 30 units inclusive, over items that nobody carries. Unlike
// MissionItem::isPickupableFrom it asks nothing about a unit's reach, sight or the bomb rule.
bool pickupableNear(const Point2F& point)
{
   TurnState* state = runningTurn();
   bool found = false;
   if (state)
      forItems(state->objects, [&](MissionItem& item)
               { found = found || (!item.carried && (item.getPosition() - point).len() <= 30.0f); });
   return found;
}

// Text that does not start with a number gives 0.
F32 argFloat(const char* text)
{
   return F32(std::atof(text));
}

/// The encounter's unit of the id text carries the item; an error line when there is none.
void giveToCarrier(Encounter& encounter, MissionItem& item, const char* idText)
{
   const S32 carrierId = S32(std::strtol(idText, nullptr, 10));
   GamePlayer* carrier = encounter.findUnit(carrierId);
   // The item is then left uncarried, and both callers still add it to the encounter.
   if (!carrier)
   {
      Con::errorPrintf("serious error: Encounter::addItem: couldn't find player with id %i", carrierId);
      return;
   }
   // Carrying is recorded on both sides: the flag and carrier id on the item, and the item's id on
   // the unit. The item must have its final id before this call, because that id is what the
   // unit's list keeps.
   item.carried = true;
   item.carrierId = carrierId;
   carrier->carriedItemIds.push_back(item.id);
}
} // namespace

// Arguments are the item's name, x, y and an optional carrier id. The item is known by its display
// name alone and gets its id from the match manager, so this needs a manager as well as an
// encounter, where addItem needs just the encounter.
ConsoleMethod(ScriptEncounter, addItemNaive, void, 5, 6, "")
{
   Encounter* encounter = object->getEncounter();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!encounter || !manager)
   {
      Con::errorPrintf("ScriptEncounter::addItem: no enc");
      return;
   }
   MissionItem* item = new MissionItem();
   item->id = manager->nextObjectId();
   item->itemName = gInternTable->intern(argv[2]);
   // Has to follow the name, because this is what turns an item named "bomb" into the bomb.
   item->resolveCityItem();
   // With a carrier given, x and y are ignored and the item keeps its default position.
   if (argc > 5)
      giveToCarrier(*encounter, *item, argv[5]);
   else
      item->setPosition(Point2F(argFloat(argv[3]), argFloat(argv[4])));
   encounter->objects.push_back(item);
}

// Gives the bound for the index taken by getNthTemplateItem and setCityItemForNthTemplateItem: a
// result of 3 means that 0, 1 and 2 are valid. Without an encounter it is 0.
ConsoleMethod(ScriptEncounter, getNTemplateItems, S32, 2, 2, "")
{
   Encounter* encounter = object->getEncounter();
   S32 count = 0;
   if (encounter)
      forItems(encounter->objects, [&](MissionItem&) { count++; });
   return count;
}

// Returns the display name, not the city item name. An index out of range gives the empty text,
// the same answer as for an item without a name.
ConsoleMethod(ScriptEncounter, getNthTemplateItem, const char*, 3, 3, "")
{
   Encounter* encounter = object->getEncounter();
   MissionItem* item =
       encounter ? nthItem(encounter->objects, S32(std::strtol(argv[2], nullptr, 10))) : nullptr;
   return item && item->itemName ? item->itemName : "";
}

ConsoleMethod(ScriptEncounter, setLastItemActiveFromTime, void, 3, 3, "")
{
   Encounter* encounter = object->getEncounter();
   // Looks at the very last object of the encounter, not at the last item among them. A script
   // therefore has to call this right after adding the item, before any other object is appended.
   if (!encounter || encounter->objects.empty() || encounter->objects.last()->objectType != OT_MissionItem)
      return;
   static_cast<MissionItem*>(encounter->objects.last())->activeFromTime = argFloat(argv[2]);
}

// Carried items count too, since they stay in the turn's object list.
ConsoleFunction(doesAMissionItemExistOnThisLevel, bool, 1, 1, "")
{
   TurnState* state = runningTurn();
   bool found = false;
   if (state)
      forItems(state->objects, [&](MissionItem&) { found = true; });
   return found;
}

// True as soon as one bomb in the running turn has its armed flag set, wherever it now lies or
// whoever carries it.
ConsoleFunction(getBombHasBeenArmed, bool, 1, 1, "")
{
   TurnState* state = runningTurn();
   bool armed = false;
   if (state)
      forItems(state->objects, [&](MissionItem& item) { armed = armed || (item.isBomb && item.armed); });
   return armed;
}

ConsoleFunction(getBombHasBeenDefused, bool, 1, 1, "")
{
   TurnState* state = runningTurn();
   bool defused = false;
   if (state)
      forItems(state->objects,
               [&](MissionItem& item) { defused = defused || (item.isBomb && item.defused); });
   return defused;
}

// The result is in milliseconds, as counted by MissionItem::tick. A bomb whose inBombZone flag is
// off is passed over even if its timer still holds a value, and with no bomb in a zone the result
// is 0.
ConsoleFunction(getLongestBombHasBeenInBombZone, F32, 1, 1, "")
{
   TurnState* state = runningTurn();
   F32 longest = 0.0f;
   if (state)
      forItems(state->objects,
               [&](MissionItem& item)
               {
                  if (item.isBomb && item.inBombZone && item.bombZoneTime > longest)
                     longest = item.bombZoneTime;
               });
   return longest;
}

ConsoleFunction(getNMissionItemsInZone, S32, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = runningTurn();
   GameTrigger* zone = manager ? manager->findTrigger(argv[1]) : nullptr;
   // -1 tells a failed question from an empty zone, which gives 0. The same message is logged when
   // no turn is running.
   if (!zone || !state)
   {
      Con::errorPrintf("getNMissionItemsInZone: couldn't find trigger %s", argv[1]);
      return -1;
   }
   S32 count = 0;
   forItems(state->objects,
            [&](MissionItem& item)
            {
               // A carried item is tested at its carrier's position, so a unit walking into the
               // zone brings its items into the count.
               if (zone->containsPoint(item.getPosition()))
                  count++;
            });
   return count;
}

// Goes by the first carried mission item in list order, whatever its kind, and returns its
// carrier's number in the team. -1 means no running turn, nothing carried, or a carrier that is
// not in the turn.
ConsoleFunction(getUnitNumberOfUnitWithBomb, S32, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = runningTurn();
   if (!state)
      return -1;
   MissionItem* carried = nullptr;
   forItems(state->objects,
            [&](MissionItem& item)
            {
               if (!carried && item.carried)
                  carried = &item;
            });
   GamePlayer* carrier = carried ? state->findUnit(carried->carrierId) : nullptr;
   // The manager needs no test here: a running turn was found, and runningTurn gets it from the
   // manager.
   return carrier ? manager->getUnitNumberInTeam(carrier) : -1;
}

ConsoleFunction(isTherePickupableItemHere, bool, 3, 3, "")
{
   return pickupableNear(Point2F(argFloat(argv[1]), argFloat(argv[2])));
}

// Entries are "id name" joined by tabs, for example items 12 and 13 as "12 coin", a tab, "13
// vase". Carried items are listed as well.
ConsoleFunction(getAllMissionItemsList, const char*, 1, 1, "")
{
   TurnState* state = runningTurn();
   std::string text;
   if (state)
      forItems(state->objects,
               [&](MissionItem& item)
               {
                  // The length is tested before an entry is added, so entries stay whole and the
                  // text may end above 512. At 511 characters one more entry of up to 299 still
                  // goes in, giving 810.
                  if (text.size() >= 512)
                     return;
                  char entry[300];
                  std::snprintf(entry, sizeof(entry), "%s%i %s", text.empty() ? "" : "\t", item.id,
                                item.itemName ? item.itemName : "");
                  text += entry;
               });
   return Con::cstringToReturnBuffer(text.c_str());
}

// The list goes to the console, and the returned text is always empty. An item with a city item
// name is printed under that name, any other under its display name.
ConsoleFunction(printMissionItemsList, const char*, 1, 1, "")
{
   TurnState* state = runningTurn();
   if (state)
      forItems(state->objects,
               [&](MissionItem& item)
               {
                  const bool city = item.cityItemName && item.cityItemName[0];
                  Con::normalPrintf("Item %i: %s", item.id,
                                    city ? item.cityItemName : (item.itemName ? item.itemName : ""));
                  if (item.carried)
                     Con::normalPrintf("    carried by unit: %i", item.carrierId);
               });
   return "";
}

ConsoleFunction(c_infoOnItemsHere, void, 3, 3, "")
{
   TurnState* state = runningTurn();
   Point2F at;
   // This also covers a missing turn, for which nearestItemSpot returns false, so the state can be
   // used below.
   if (!nearestItemSpot(state, argv[1], argv[2], at))
      return;
   forItems(state->objects,
            [&](MissionItem& item)
            {
               // Exact comparison works because the spot was copied from one of these same
               // positions. Several items lying on one spot are all printed.
               if (item.getPosition() == at)
                  Con::normalPrintf("Item printname: %s", item.itemName ? item.itemName : "");
            });
}

namespace
{
/// Takes the last mission item standing exactly at the point out of the list and deletes it (which
/// also takes it off the display); false when none stands there.
bool deleteLastItemAt(Vector<ObjectBase*>& objects, const Point2F& at)
{
   // The index is tested before it is lowered, so the unsigned counter reaches 0 without wrapping
   // and an empty list is skipped.
   for (U32 i = objects.size(); i-- > 0;)
      if (objects[i]->objectType == OT_MissionItem && objects[i]->getPosition() == at)
      {
         // The pointer is kept before the erase, since afterwards the slot holds the next object
         // or none.
         ObjectBase* item = objects[i];
         objects.erase(i);
         delete item;
         return true;
      }
   return false;
}

/// The start-of-turn state beside the running one, which restarts copy from; null without one.
TurnState* turnStartBeside(const TurnState* running)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* start = manager ? manager->getTurnStartState() : nullptr;
   // Null also when both are the same state; otherwise callers would add or delete twice in one
   // list.
   return start != running ? start : nullptr;
}
} // namespace

// An item put into the running match: shown at once, and kept by a restart of the turn.
ConsoleFunction(addItem, void, 4, 4, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = runningTurn();
   if (!manager || !state)
      return;
   MissionItem* item = new MissionItem();
   item->id = manager->nextObjectId();
   item->itemName = gInternTable->intern(argv[1]);
   // Runs after the name is set, as the bomb flag depends on it.
   item->resolveCityItem();
   item->setPosition(Point2F(argFloat(argv[2]), argFloat(argv[3])));
   state->objects.push_back(item);
   item->registerForDisplay();
   // The start-of-turn state gets an object of its own instead of sharing this pointer, because
   // c_deleteItemHere deletes from the two lists separately. The copy is made last, when id, name
   // and position are already set.
   if (TurnState* start = turnStartBeside(state))
      if (ObjectBase* copy = cloneObjectOfType(OT_MissionItem, item))
         start->objects.push_back(copy);
}

// The item nearest the point (within 50 units) leaves the running match, its display and the start
// of the turn.
ConsoleFunction(c_deleteItemHere, void, 3, 3, "")
{
   TurnState* state = runningTurn();
   Point2F at;
   if (!nearestItemSpot(state, argv[1], argv[2], at))
      return;
   // The spot is held by value, so it outlives the item deleted here. The start state is then
   // searched for the same exact position, not for the item's id.
   deleteLastItemAt(state->objects, at);
   if (TurnState* start = turnStartBeside(state))
      deleteLastItemAt(start->objects, at);
}

// --- the planning screen's item commands --------------------------------------------------------------

ConsoleFunction(c_addDropFirstItemOrder, void, 1, 1, "")
{
   // Passes -1 in the place where c_addDropItemOrder passes its argument.
   addOrderAtEditorSelection(new DropItemOrder(-1));
}

ConsoleFunction(c_addDropItemOrder, void, 2, 2, "")
{
   addOrderAtEditorSelection(new DropItemOrder(S32(std::strtol(argv[1], nullptr, 10))));
}

ConsoleFunction(c_addPickupItemOrder, void, 1, 1, "")
{
   addOrderAtEditorSelection(new PickUpItemOrder());
}

// Lists what the selected unit carries, in the order of its id list, as "id name" entries joined
// by tabs. No selected unit or no running turn gives the empty text.
ConsoleFunction(getItemListForSelectedPlayer, const char*, 1, 1, "")
{
   GamePlayer* unit = PlanEditor::get().selected.getUnit();
   TurnState* state = runningTurn();
   if (!unit || !state)
      return "";
   std::string text;
   for (S32 itemId : unit->carriedItemIds)
   {
      ObjectBase* object = state->findObject(itemId);
      // One id without a mission item behind it empties the whole answer, entries already built
      // included.
      if (!object || object->objectType != OT_MissionItem)
         return "";
      const MissionItem* item = static_cast<const MissionItem*>(object);
      char entry[300];
      std::snprintf(entry, sizeof(entry), "%s%i %s", text.empty() ? "" : "\t", item->id,
                    item->itemName ? item->itemName : "");
      text += entry;
   }
   // A hard cut at 256 characters, so the last entry can end in the middle of its name.
   // getAllMissionItemsList stops between entries instead.
   if (text.size() > 256)
      text.resize(256);
   return Con::cstringToReturnBuffer(text.c_str());
}

// Reads just the unit's id list, so it works without a running turn and does not check that the
// ids lead to items.
ConsoleFunction(isSelPlayerCarryingAnItem, bool, 1, 1, "")
{
   GamePlayer* unit = PlanEditor::get().selected.getUnit();
   return unit && !unit->carriedItemIds.empty();
}

ConsoleFunction(isTherePickupableAtSelPlanPos, bool, 1, 1, "")
{
   const PlanSelection& selection = PlanEditor::get().selected;
   // The point comes from the selected plan, so without a plan there is no place to ask about.
   if (!selection.getPlan())
      return false;
   return pickupableNear(Plan::selectionPoint(selection));
}

// --- city items -------------------------------------------------------------------------------------------

namespace
{
/// One more than the largest unit or object id of the encounter.
S32 freshEncounterId(const Encounter& encounter)
{
   // Starting at 0 keeps ids of -1 from counting and gives 1 for an empty encounter. Ids 3, 7 and
   // -1 give 8.
   S32 largest = 0;
   // An entry can be null or have no unit yet; both are passed over.
   for (const UnitEntry* entry : encounter.unitEntries)
      if (entry && entry->unit)
         largest = std::max(largest, entry->unit->id);
   for (const ObjectBase* object : encounter.objects)
      largest = std::max(largest, object->id);
   return largest + 1;
}
} // namespace

// Arguments are x, y, the city item's name and an optional carrier id, an order unlike
// addItemNaive, where the name comes first. Returns the new item's id, or -1 when there is no
// encounter or no such city item.
ConsoleMethod(ScriptEncounter, addItem, S32, 5, 6, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("ScriptEncounter::addItem: no enc");
      return -1;
   }
   SimObject* cityItem = MissionItem::findCityItem(argv[4]);
   // Checked before the item is created, so a wrong name leaves nothing to free and the encounter
   // unchanged.
   if (!cityItem)
   {
      Con::errorPrintf("ScriptEncounter::addItem: couldn't find item %s", argv[4]);
      return -1;
   }
   MissionItem* item = new MissionItem();
   // Taken while the item is still outside the encounter, and before giveToCarrier writes the id
   // into the unit's list.
   item->id = freshEncounterId(*encounter);
   // Just the name is stored. The city item pointer, display name and icon follow when
   // resolveCityItem runs, which read and copyFromSource do.
   item->cityItemName = gInternTable->intern(cityItem->getName() ? cityItem->getName() : "");
   // Set even when a carrier is given; it is the position used whenever the carrier cannot be
   // found.
   item->setPosition(Point2F(argFloat(argv[2]), argFloat(argv[3])));
   if (argc > 5)
      giveToCarrier(*encounter, *item, argv[5]);
   encounter->objects.push_back(item);
   return item->id;
}

// Arguments are the item's index among mission items from 0, the city item's name and the fog
// flag. An index that matches nothing is ignored without a message.
ConsoleMethod(ScriptEncounter, setCityItemForNthTemplateItem, void, 5, 5, "")
{
   Encounter* encounter = object->getEncounter();
   MissionItem* item =
       encounter ? nthItem(encounter->objects, S32(std::strtol(argv[2], nullptr, 10))) : nullptr;
   if (!item)
      return;
   // The name is not looked up here, so an unknown one is accepted silently. Until resolveCityItem
   // runs, the item keeps its earlier display name and icon.
   item->cityItemName = gInternTable->intern(argv[3]);
   item->showInFog = Con::textToBool(argv[4]);
}

ConsoleFunction(getMissionItemsInfoList, const char*, 1, 1, "")
{
   TurnState* state = runningTurn();
   std::string text;
   if (state)
      forItems(state->objects,
               [&](MissionItem& item)
               {
                  // Items without a city item name are left out, so this list can be shorter than
                  // the one from getAllMissionItemsList.
                  if (!item.cityItemName || !item.cityItemName[0] || text.size() >= 512)
                     return;
                  char entry[600];
                  // The two forms differ in their third field. A carried item 5 named coin gives
                  // "5 coin 3 guard", with carrier id 3 and that unit's agent; a lying one gives
                  // "5 coin 1" inside a fog zone and "5 coin 0" outside.
                  if (item.carried)
                  {
                     const GamePlayer* carrier = state->findUnit(item.carrierId);
                     // The carrier, its datablock or the agent may be missing. The empty text
                     // stands in then, so the entry still ends with the separating space.
                     const char* agent = carrier && carrier->dataBlock && carrier->dataBlock->cityAgent
                                             ? carrier->dataBlock->cityAgent
                                             : "";
                     std::snprintf(entry, sizeof(entry), "%s%i %s %i %s", text.empty() ? "" : "\t", item.id,
                                   item.cityItemName, item.carrierId, agent);
                  }
                  else
                     std::snprintf(entry, sizeof(entry), "%s%i %s %i", text.empty() ? "" : "\t", item.id,
                                   item.cityItemName, item.inFogZone ? 1 : 0);
                  text += entry;
               });
   // An entry begun below the limit can pass it: 500 characters plus 40 make 540, which is cut
   // back to 512, possibly inside that entry.
   if (text.size() > 512)
      text.resize(512);
   return Con::cstringToReturnBuffer(text.c_str());
}

ConsoleFunction(enemyHasItemsBonus, S32, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = runningTurn();
   if (!manager || !state)
      return 0;
   // Teams are numbered 1 and 2, so 3 - 1 = 2 and 3 - 2 = 1 give the other side.
   const S32 enemyTeam = 3 - manager->activeTeam;
   S32 count = 0;
   for (const GamePlayer* unit : state->units)
   {
      // A unit counts when all four hold: enemy team, alive, deactivated and not hidden this turn.
      if (unit->team != enemyTeam || !unit->alive || !unit->deactivated || unit->hiddenThisTurn)
         continue;
      for (S32 id : unit->carriedItemIds)
      {
         ObjectBase* found = state->findObject(id);
         // An id that leads to no mission item is logged and skipped, and the unit's other items
         // still count.
         if (!found || found->objectType != OT_MissionItem)
         {
            Con::errorPrintf("enemyHas5ItemsBonus: serious error: carry id cant find object: %i", id);
            continue;
         }
         // The city item is looked up by name again, so this does not depend on the item having
         // been resolved.
         SimObject* cityItem = MissionItem::findCityItem(static_cast<MissionItem*>(found)->cityItemName);
         // The display name must match exactly, letter case included. An unknown city item yields
         // the empty text from cityItemField and is not counted.
         if (std::strcmp(MissionItem::cityItemField(cityItem, "printName"), "Relic Fragment") == 0)
            count++;
      }
   }
   return count;
}
