/*
 * Declares one class per order kind, with OrderKind's template arguments tying the class to its
 * type constant. A stored order is built by the constructor taking an OrderReader, which has to
 * consume the fields that write puts out, so the two must change together. Orders without fields
 * ignore the reader and, where they have an icon or tooltip, get it by delegating to the default
 * constructor. Copying has two paths: makeFresh allocates a new order from the field values, and
 * copyOwnFrom overwrites the fields of an existing one. When a plan runs, execute receives the
 * cursor and the unit.
 */
#pragma once

// Unit state, posture and activation orders: how a unit stands, sees and moves, whether it is active
// or a side unit, which AI type drives it; panic, leaving the map, walking back to the start, playing
// an animation or dying. The record of each kind is its own fields in the order declared here.

#include "game/plans/orders/orderKinds.h"

class DuckOrder : public OrderKind<DuckOrder, OT_DuckOrder>
{
public:
   DuckOrder();
   // The record is empty, so the reader is left unread; delegating gives a loaded order the same
   // icon and tooltip as a new one.
   explicit DuckOrder(OrderReader&) : DuckOrder() {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class StandOrder : public OrderKind<StandOrder, OT_StandOrder>
{
public:
   StandOrder();
   explicit StandOrder(OrderReader&) : StandOrder() {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

// Declares no execute of its own, unlike its neighbours, so running it falls to what the base
// class does.
class ProneOrder : public OrderKind<ProneOrder, OT_ProneOrder>
{
public:
   ProneOrder() = default;
   explicit ProneOrder(OrderReader&) {}
};

class ReturnToStartOrder : public OrderKind<ReturnToStartOrder, OT_ReturnToStartOrder>
{
public:
   ReturnToStartOrder() = default;
   explicit ReturnToStartOrder(OrderReader&) {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class NormalFOVOrder : public OrderKind<NormalFOVOrder, OT_NormalFOVOrder>
{
public:
   NormalFOVOrder() { iconIndex = 43; }
   // Without the delegation a loaded order would lack icon 43, since the index is set in the
   // default constructor's body.
   explicit NormalFOVOrder(OrderReader&) : NormalFOVOrder() {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class FOV180Order : public OrderKind<FOV180Order, OT_FOV180Order>
{
public:
   FOV180Order() { iconIndex = 44; }
   explicit FOV180Order(OrderReader&) : FOV180Order() {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class FOV270Order : public OrderKind<FOV270Order, OT_FOV270Order>
{
public:
   FOV270Order() { iconIndex = 46; }
   explicit FOV270Order(OrderReader&) : FOV270Order() {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class FOV360Order : public OrderKind<FOV360Order, OT_FOV360Order>
{
public:
   FOV360Order() { iconIndex = 46; }
   explicit FOV360Order(OrderReader&) : FOV360Order() {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class DeactivateOrder : public OrderKind<DeactivateOrder, OT_DeactivateOrder>
{
public:
   DeactivateOrder() = default;
   explicit DeactivateOrder(OrderReader&) {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class ReactivateOrder : public OrderKind<ReactivateOrder, OT_ReactivateOrder>
{
public:
   ReactivateOrder() = default;
   explicit ReactivateOrder(OrderReader&) {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class CancelSideStatusOrder : public OrderKind<CancelSideStatusOrder, OT_CancelSideStatusOrder>
{
public:
   CancelSideStatusOrder() = default;
   explicit CancelSideStatusOrder(OrderReader&) {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class SuicideOrder : public OrderKind<SuicideOrder, OT_SuicideOrder>
{
public:
   SuicideOrder() = default;
   explicit SuicideOrder(OrderReader&) {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class ExitOrder : public OrderKind<ExitOrder, OT_ExitOrder>
{
public:
   ExitOrder();
   explicit ExitOrder(OrderReader&) : ExitOrder() {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class RunAwayOrder : public OrderKind<RunAwayOrder, OT_RunAwayOrder>
{
public:
   RunAwayOrder();
   explicit RunAwayOrder(OrderReader&) : RunAwayOrder() {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class MakeSideUnitOrder : public OrderKind<MakeSideUnitOrder, OT_MakeSideUnitOrder>
{
public:
   MakeSideUnitOrder();
   explicit MakeSideUnitOrder(OrderReader&) : MakeSideUnitOrder() {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

/// Record: string pesName.
class SetPESOrder : public OrderKind<SetPESOrder, OT_SetPESOrder>
{
public:
   // The default argument makes this the default constructor too; a null value is stored as the
   // intern table's empty entry.
   explicit SetPESOrder(StringTableEntry value = nullptr);
   explicit SetPESOrder(OrderReader& reader);
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void write(Stream& stream, S32 version) const override;
   // The new order belongs to the caller. Passing the name through the constructor also turns a
   // null pesName into the empty entry.
   SetPESOrder* makeFresh() const { return new SetPESOrder(pesName); }
   // Copies just the field this class adds; whatever the base classes hold is left for other code
   // to copy.
   void copyOwnFrom(const SetPESOrder& other) { pesName = other.pesName; }

   // Both constructors initialise this field themselves, so the null given here does not survive
   // construction.
   StringTableEntry pesName = nullptr;
};

/// Record: bool walking.
class SetWalkingOrder : public OrderKind<SetWalkingOrder, OT_SetWalkingOrder>
{
public:
   explicit SetWalkingOrder(bool value = false) : walking(value) {}
   explicit SetWalkingOrder(OrderReader& reader) { reader.flag(walking); }
   // The bool converts to 0 or 1 and takes one byte, which the reader's flag call has to match.
   void write(Stream& stream, S32) const override { stream.writeByte(walking); }
   SetWalkingOrder* makeFresh() const { return new SetWalkingOrder(walking); }
   void copyOwnFrom(const SetWalkingOrder& other) { walking = other.walking; }

   bool walking = false;
};

/// Record: S32 until.
class CannotSelectOrder : public OrderKind<CannotSelectOrder, OT_CannotSelectOrder>
{
public:
   explicit CannotSelectOrder(S32 value = 0) : until(value) {}
   explicit CannotSelectOrder(OrderReader& reader) { reader.s32(until); }
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   // The signed value is converted to unsigned with its 32 bits kept: 5000 stays 5000, and -1 is
   // written as 4294967295, the same bits that mean -1 when taken as signed.
   void write(Stream& stream, S32) const override { stream.writeU32(until); }
   CannotSelectOrder* makeFresh() const { return new CannotSelectOrder(until); }
   void copyOwnFrom(const CannotSelectOrder& other) { until = other.until; }

   /// The time until which the unit cannot be selected.
   S32 until = 0;
};

// The flag lives in FlagOrderKind, which is why this class declares no field, write, makeFresh or
// copyOwnFrom; both constructors just pass on what they get.
class CanGetBoxesOrder : public FlagOrderKind<CanGetBoxesOrder, OT_CanGetBoxesOrder>
{
public:
   explicit CanGetBoxesOrder(bool flagValue = false) : FlagOrderKind(flagValue) {}
   explicit CanGetBoxesOrder(OrderReader& reader) : FlagOrderKind(reader) {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

/// Record: F32 speed (-1: no override).
class SetSpeedOrder : public OrderKind<SetSpeedOrder, OT_SetSpeedOrder>
{
public:
   // Without an argument the order carries -1, so a default order leaves the speed alone, which is
   // different from asking for speed 0.
   explicit SetSpeedOrder(F32 value = -1.0f) : speed(value) {}
   explicit SetSpeedOrder(OrderReader& reader) { reader.f32(speed); }
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void write(Stream& stream, S32) const override { stream.writeF32(speed); }
   // The argument matters: without it the new order would fall back to -1 and lose the override.
   SetSpeedOrder* makeFresh() const { return new SetSpeedOrder(speed); }
   void copyOwnFrom(const SetSpeedOrder& other) { speed = other.speed; }

   F32 speed = -1.0f;
};

/// Record: S32 groupId.
class JoinGoActiveGroupOrder : public OrderKind<JoinGoActiveGroupOrder, OT_JoinGoActiveGroupOrder>
{
public:
   explicit JoinGoActiveGroupOrder(S32 value = 0) : groupId(value) {}
   explicit JoinGoActiveGroupOrder(OrderReader& reader) { reader.s32(groupId); }
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   // As with the other S32 fields here, the write is unsigned and the read signed; the conversion
   // changes no bits.
   void write(Stream& stream, S32) const override { stream.writeU32(groupId); }
   JoinGoActiveGroupOrder* makeFresh() const { return new JoinGoActiveGroupOrder(groupId); }
   void copyOwnFrom(const JoinGoActiveGroupOrder& other) { groupId = other.groupId; }

   S32 groupId = 0;
};

/// Record: S32 animation (0 "comchat", 1 "hacker", 2 "cower", 3 "talk").
class AnimateOrder : public OrderKind<AnimateOrder, OT_AnimateOrder>
{
public:
   explicit AnimateOrder(S32 value = 0) : animation(value) {}
   explicit AnimateOrder(OrderReader& reader) { reader.s32(animation); }
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void write(Stream& stream, S32) const override { stream.writeU32(animation); }
   AnimateOrder* makeFresh() const { return new AnimateOrder(animation); }
   void copyOwnFrom(const AnimateOrder& other) { animation = other.animation; }

   S32 animation = 0;
};

/// Record: string aiTypeName, string zoneName, string unitName.
class UnitAIOrder : public OrderKind<UnitAIOrder, OT_UnitAIOrder>
{
public:
   // All three arguments have defaults, so this also serves as the default constructor to which
   // the reading constructor delegates.
   explicit UnitAIOrder(StringTableEntry aiType = nullptr, StringTableEntry zone = nullptr,
                        StringTableEntry unit = nullptr);
   explicit UnitAIOrder(OrderReader& reader);
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void write(Stream& stream, S32 version) const override;
   // Keep the arguments in the order type, zone, unit: they share one type, so the compiler would
   // accept a swap without a word.
   UnitAIOrder* makeFresh() const { return new UnitAIOrder(aiTypeName, zoneName, unitName); }
   void copyOwnFrom(const UnitAIOrder& other);

   StringTableEntry aiTypeName = nullptr;
   StringTableEntry zoneName = nullptr;
   StringTableEntry unitName = nullptr;
};

/// Record: F32 time.
class CancelSideStatusAtTimeOrder
    : public OrderKind<CancelSideStatusAtTimeOrder, OT_CancelSideStatusAtTimeOrder>
{
public:
   explicit CancelSideStatusAtTimeOrder(F32 value = 0.0f) : time(value) {}
   explicit CancelSideStatusAtTimeOrder(OrderReader& reader) { reader.f32(time); }
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   // Written as a float because the field is one; the until of CannotSelectOrder is an integer, so
   // the two records are not interchangeable.
   void write(Stream& stream, S32) const override { stream.writeF32(time); }
   CancelSideStatusAtTimeOrder* makeFresh() const { return new CancelSideStatusAtTimeOrder(time); }
   void copyOwnFrom(const CancelSideStatusAtTimeOrder& other) { time = other.time; }

   /// Milliseconds of playback time.
   F32 time = 0.0f;
};
