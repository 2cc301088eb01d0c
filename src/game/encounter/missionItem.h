#pragma once

// A mission item lying in the level or carried by a unit: loot, relic fragments, money and the bomb.
// The bomb is armed by being dropped in a bomb zone and explodes after 25 s lying there; a defender
// picking it up defuses it.

#include "console/simObject.h"
#include "game/world/effectHandle.h"
#include "game/world/objectBase.h"

class GamePlayer;
class TurnState;

class MissionItem : public ObjectBase
{
   typedef ObjectBase Parent;

public:
   MissionItem();
   void write(Stream& stream) const override;
   bool read(Stream& stream, S32 version) override;
   void copyTo(ObjectBase* other) const override;
   /// The bomb's timer: it explodes once, on the tick its time in a bomb zone passes 25000 ms.
   void tick() override;
   /// A carried item is where its carrier is, when the carrier is in the current turn.
   Point2F getPosition() const override;
   /// Per frame: a lying item's icon and its shadow (through smDisplayHook, the display's).
   void updateDisplay() override;
   static inline void (*smDisplayHook)(MissionItem& item) = nullptr;

   /// Resolves the city item name: the item takes the city item's display name and its money or
   /// relic icon. An item named "bomb" becomes the bomb unless a city item name names nothing.
   void resolveCityItem();
   /// A copy resolves its city item again (its icon is not copied).
   void copyFromSource(const ObjectBase* source) override;
   /// The city item ("NTItem") of the name, or null.
   static SimObject* findCityItem(const char* name);
   /// A field of a city item as text; the empty text without the item or the field.
   static const char* cityItemField(SimObject* cityItem, const char* field);
   /// 3000 ms for the bomb lying in a bomb zone, else -1.
   F32 bombDropDelay() const;
   /// The unit lets the item go where it stands; the bomb is armed there when that is a bomb zone.
   void onDropped(GamePlayer& unit);
   /// The bomb rule of picking up: team 1 never takes the armed bomb, team 2 never the unarmed one.
   bool bombRuleAllows(S32 team) const;
   /// The planning-time form of GamePlayer::canPickUp: whether the unit standing at the point
   /// could pick the item up there (not carried, within the unit's reach of the point, in clear
   /// sight of it, and the bomb rule).
   bool isPickupableFrom(const Point2F& point, const GamePlayer& unit, TurnState& turnState) const;
   /// Whether the point lies in a bomb zone of the match's encounter.
   static bool inABombZone(const Point2F& point);

   bool carried = false;
   S32 carrierId = -1;
   StringTableEntry cityItemName = nullptr;
   StringTableEntry itemName = nullptr;
   /// The city item the name resolved to.
   SimObjectPtr<SimObject> cityItem;
   S32 iconKind = 30;
   /// The icon's effect entry: 110 plain, 111 money, 112 relic.
   S32 iconIndex = 110;
   F32 activeFromTime = 0.0f;
   bool isBomb = false;
   bool inBombZone = false;
   F32 bombZoneTime = 0.0f;
   bool defused = false;
   bool armed = false;
   bool showInFog = false;
   /// The icon and its shadow on screen; a copy starts without them.
   PFXInstanceHandle iconHandle;
   PFXInstanceHandle shadowHandle;
};
