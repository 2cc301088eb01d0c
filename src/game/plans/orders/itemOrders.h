#pragma once

// Item, panel and detonation orders: a unit hacks a nearby panel, picks up or drops mission items
// and sets off the explosives it placed. Which panel a unit hacks and since when is the unit's own
// state of the run, never the order's: plans are shared between a unit and its copies.

#include "game/plans/orders/orderKinds.h"

class HackPanelOrder : public OrderKind<HackPanelOrder, OT_HackPanelOrder>
{
public:
   HackPanelOrder() = default;
   explicit HackPanelOrder(OrderReader&) {}
   /// Takes the first panel closer than 40 to the unit and starts the hack.
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   /// Holds for the panel's hack time, then lets the unit's team see into the panel's zones.
   bool isFinished(PlanExecInfo& info, GamePlayer* unit) override;
};

class DetonateOrder : public OrderKind<DetonateOrder, OT_DetonateOrder>
{
public:
   DetonateOrder() = default;
   explicit DetonateOrder(OrderReader&) {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class PickUpItemOrder : public OrderKind<PickUpItemOrder, OT_PickUpItemOrder>
{
public:
   PickUpItemOrder() { iconIndex = 64; }
   explicit PickUpItemOrder(OrderReader&) : PickUpItemOrder() {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   bool isFinished(PlanExecInfo& info, GamePlayer* unit) override;
};

/// Record: S32 itemId (-1: the first item the unit carries).
class DropItemOrder : public OrderKind<DropItemOrder, OT_DropItemOrder>
{
public:
   explicit DropItemOrder(S32 item = -1) : itemId(item) { iconIndex = 65; }
   explicit DropItemOrder(OrderReader& reader) : DropItemOrder() { reader.s32(itemId); }
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   bool isFinished(PlanExecInfo& info, GamePlayer* unit) override;
   void write(Stream& stream, S32) const override { stream.writeU32(itemId); }
   DropItemOrder* makeFresh() const { return new DropItemOrder(itemId); }
   void copyOwnFrom(const DropItemOrder& other) { itemId = other.itemId; }

   S32 itemId = -1;
};
