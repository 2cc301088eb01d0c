/*
 * Sets the icon and tooltip of several orders, and builds, reads and writes the two orders that
 * hold names. Their constructors replace a null name with the intern table's empty entry. The
 * reading constructors take the strings in the order in which write puts them on the stream.
 */
#include "game/plans/orders/unitStateOrders.h"

#include "util/valueTicker.h"

DuckOrder::DuckOrder()
{
   iconIndex = 33;
   setTooltip("Duck: causes the unit to crouch down.  He will move much slower when crouched.  Use a Stand "
              "order to cancel a Duck order. ");
}

StandOrder::StandOrder()
{
   iconIndex = 34;
   setTooltip(
       "Stand: causes the unit to stand upright.  He will do this by default: use this to cancel a Duck "
       "order. ");
}

ExitOrder::ExitOrder()
{
   iconIndex = 66;
   setTooltip(" ");
}

RunAwayOrder::RunAwayOrder()
{
   iconIndex = 66;
   setTooltip(" ");
}

MakeSideUnitOrder::MakeSideUnitOrder()
{
   setTooltip(" ");
}

SetPESOrder::SetPESOrder(StringTableEntry value) : pesName(value ? value : gInternTable->emptyEntry()) {}

SetPESOrder::SetPESOrder(OrderReader& reader) : pesName(gInternTable->emptyEntry())
{
   reader.name(pesName);
}

void SetPESOrder::write(Stream& stream, S32) const
{
   stream.writeShortString(pesName);
}

UnitAIOrder::UnitAIOrder(StringTableEntry aiType, StringTableEntry zone, StringTableEntry unit)
    : aiTypeName(aiType ? aiType : gInternTable->emptyEntry()),
      zoneName(zone ? zone : gInternTable->emptyEntry()), unitName(unit ? unit : gInternTable->emptyEntry())
{
}

// Delegating gives all three names the empty entry before the reader fills them. The reads must
// stay in write's order: AI type, zone, unit.
UnitAIOrder::UnitAIOrder(OrderReader& reader) : UnitAIOrder()
{
   reader.name(aiTypeName);
   reader.name(zoneName);
   reader.name(unitName);
}

void UnitAIOrder::write(Stream& stream, S32) const
{
   stream.writeShortString(aiTypeName);
   stream.writeShortString(zoneName);
   stream.writeShortString(unitName);
}

void UnitAIOrder::copyOwnFrom(const UnitAIOrder& other)
{
   aiTypeName = other.aiTypeName;
   zoneName = other.zoneName;
   unitName = other.unitName;
}
