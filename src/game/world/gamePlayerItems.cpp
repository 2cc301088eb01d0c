// A unit's mission items: the pick-up rule, picking up, dropping and handing items over.

#include "console/console.h"
#include "game/encounter/missionItem.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"

namespace
{
MissionItem* itemOf(TurnState* state, S32 id)
{
   ObjectBase* object = state ? state->findObject(id) : nullptr;
   return object && object->objectType == OT_MissionItem ? static_cast<MissionItem*>(object) : nullptr;
}

/// The index of the id in the list, searching from the end; -1 when absent.
S32 lastIndexOf(const Vector<S32>& ids, S32 id)
{
   for (U32 i = ids.size(); i-- > 0;)
      if (ids[i] == id)
         return S32(i);
   return -1;
}
} // namespace

bool GamePlayer::canPickUp(const MissionItem* item) const
{
   if (!item || item->carried || (gcmOnlyTeam1CanPickupItems && team != 1))
      return false;
   if (item->activeFromTime > now())
      return false;
   const Point2F at = item->getPosition();
   if ((at - getPosition()).lenSquared() > itemReachSquared())
      return false;
   if (!canSee(at, nullptr, true, true, true, true, true))
      return false;
   return item->bombRuleAllows(team);
}

F32 GamePlayer::itemReachSquared() const
{
   if (gcmAutomaticItemPickup)
      return 100.0f;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (manager && (manager->getTurnStartState() || (gcmIsMapMatch && gcmIsSinglePlayer)) &&
       team != manager->activeTeam)
      return 22500.0f;
   return 900.0f;
}

void GamePlayer::pickUpItem(MissionItem* item)
{
   if (!item)
      return;
   item->carried = true;
   item->carrierId = id;
   if (item->isBomb && item->armed && team == 2)
      item->defused = true;
   carriedItemIds.push_back(item->id);
}

void GamePlayer::dropItem(MissionItem* item)
{
   if (!item)
      return;
   item->onDropped(*this);
   const S32 index = lastIndexOf(carriedItemIds, item->id);
   if (index < 0)
   {
      Con::errorPrintf("SERIOUS ERROR GamePlayer::dropItem WAS NOT IN MY CARRIED LIST");
      return;
   }
   carriedItemIds.erase(U32(index));
}

void GamePlayer::dropItemById(S32 itemId)
{
   if (lastIndexOf(carriedItemIds, itemId) < 0)
      return;
   if (MissionItem* item = itemOf(tickState(), itemId))
      dropItem(item);
}

void GamePlayer::dropMissionItems()
{
   TurnState* state = tickState();
   for (U32 i = carriedItemIds.size(); i-- > 0;)
   {
      if (i >= carriedItemIds.size())
         continue;
      if (MissionItem* item = itemOf(state, carriedItemIds[i]))
         dropItem(item);
      else
         carriedItemIds.erase(i);
   }
}

void GamePlayer::pickUpAllInReach()
{
   TurnState* state = tickState();
   if (!state)
      return;
   for (ObjectBase* object : state->objects)
   {
      if (object->objectType != OT_MissionItem)
         continue;
      MissionItem* item = static_cast<MissionItem*>(object);
      if (!(item->isBomb && item->armed) && canPickUp(item))
         pickUpItem(item);
   }
}

void GamePlayer::takeItemsOf(GamePlayer* other)
{
   if (!other || other == this)
      return;
   TurnState* state = tickState();
   while (!other->carriedItemIds.empty())
   {
      const S32 itemId = other->carriedItemIds.last();
      MissionItem* item = itemOf(state, itemId);
      if (!item)
      {
         other->carriedItemIds.pop_back();
         continue;
      }
      other->dropItem(item);
      pickUpItem(item);
   }
}

// --- the item orders' side of the unit ---------------------------------------------------------------

namespace
{
/// Milliseconds an armed bomb takes to defuse.
constexpr F32 kDefuseMs = 3000.0f;
} // namespace

namespace
{
/// Neither a dead unit nor a planner's simulated one handles items.
bool handlesItems(const GamePlayer& unit)
{
   return unit.alive && !unit.inPlannerCopy && unit.tickState();
}
} // namespace

void GamePlayer::beginPickUpOrder()
{
   if (handlesItems(*this))
      itemActionStart = now();
}

bool GamePlayer::stepPickUpOrder()
{
   if (!handlesItems(*this))
      return true;
   TurnState* state = tickState();
   const bool bombReady = now() - itemActionStart > kDefuseMs;
   bool waiting = false;
   // Indexed: nothing here adds objects, but the list is the state's own.
   for (U32 i = 0; i < state->objects.size(); i++)
   {
      ObjectBase* object = state->objects[i];
      if (object->objectType != OT_MissionItem)
         continue;
      MissionItem* item = static_cast<MissionItem*>(object);
      if (!canPickUp(item))
         continue;
      if (item->isBomb && item->armed && !bombReady)
         waiting = true;
      else
         pickUpItem(item);
   }
   return !waiting;
}

namespace
{
/// The carried item the drop order means: the id, or with -1 the first carried item.
MissionItem* orderItem(TurnState* state, const Vector<S32>& carried, S32 itemId)
{
   if (itemId == -1)
      return carried.empty() ? nullptr : itemOf(state, carried[0]);
   return itemOf(state, itemId);
}
} // namespace

void GamePlayer::beginDropOrder(S32 itemId)
{
   if (!handlesItems(*this))
      return;
   // No start time tells the step that there is nothing to wait for: with -1 it would otherwise
   // find the next carried item once this one is down.
   itemActionStart = -1.0f;
   MissionItem* item = orderItem(tickState(), carriedItemIds, itemId);
   if (!item || !item->carried || lastIndexOf(carriedItemIds, item->id) < 0)
      return;
   if (item->bombDropDelay() > 0.0f)
      itemActionStart = now();
   else
      dropItem(item);
}

bool GamePlayer::stepDropOrder(S32 itemId)
{
   if (!handlesItems(*this) || itemActionStart < 0.0f)
      return true;
   MissionItem* item = orderItem(tickState(), carriedItemIds, itemId);
   if (!item || !item->carried || lastIndexOf(carriedItemIds, item->id) < 0)
      return true;
   const F32 delay = item->bombDropDelay();
   if (delay <= 0.0f)
      return true;
   if (!(now() - itemActionStart > delay))
      return false;
   dropItem(item);
   return true;
}
