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

UnitAIOrder::UnitAIOrder(StringTableEntry type, StringTableEntry first, StringTableEntry second)
    : aiType(type ? type : gInternTable->emptyEntry()), target1(first ? first : gInternTable->emptyEntry()),
      target2(second ? second : gInternTable->emptyEntry())
{
}

UnitAIOrder::UnitAIOrder(OrderReader& reader) : UnitAIOrder()
{
   reader.name(aiType);
   reader.name(target1);
   reader.name(target2);
}

void UnitAIOrder::write(Stream& stream, S32) const
{
   stream.writeShortString(aiType);
   stream.writeShortString(target1);
   stream.writeShortString(target2);
}

void UnitAIOrder::copyOwnFrom(const UnitAIOrder& other)
{
   aiType = other.aiType;
   target1 = other.target1;
   target2 = other.target2;
}
