#pragma once

// Flow, timing and script orders: they shape the flow of a plan rather than the unit's combat
// settings (waits, actions, random skips, turn boundaries and turn breaks, team signals, swaps,
// script calls, spawn and split points). The record of each kind is its own fields in the order
// declared here.

#include "core/util/refBase.h"
#include "game/plans/orders/reactionOrders.h"

class ReturnToPreviousSplitOrder : public OrderKind<ReturnToPreviousSplitOrder, OT_ReturnToPreviousSplitOrder>
{
public:
   ReturnToPreviousSplitOrder() = default;
   explicit ReturnToPreviousSplitOrder(OrderReader&) {}
};

class WaitUntilSeeEnemyOrder : public OrderKind<WaitUntilSeeEnemyOrder, OT_WaitUntilSeeEnemyOrder>
{
public:
   WaitUntilSeeEnemyOrder() = default;
   explicit WaitUntilSeeEnemyOrder(OrderReader&) {}
};

class ActionOrder : public OrderKind<ActionOrder, OT_ActionOrder>
{
public:
   ActionOrder() = default;
   explicit ActionOrder(OrderReader&) {}
   /// Holds the plan while the record's action timer runs up to the manager's action time.
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   bool isFinished(PlanExecInfo& info, GamePlayer* unit) override;
   void tickDuring(PlanExecInfo& info, GamePlayer* unit) override;
};

class SuspendTurnBreakOrder : public OrderKind<SuspendTurnBreakOrder, OT_SuspendTurnBreakOrder>
{
public:
   SuspendTurnBreakOrder() { iconIndex = 40; }
   explicit SuspendTurnBreakOrder(OrderReader&) : SuspendTurnBreakOrder() {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

/// A team signal. Record: S32 signal, bool sends, bool waits.
class TAWOrder : public OrderKind<TAWOrder, OT_TAWOrder>
{
public:
   explicit TAWOrder(S32 signalNumber = 0, bool sendsSignal = false, bool waitsForSignal = false);
   explicit TAWOrder(OrderReader& reader);
   void write(Stream& stream, S32 version) const override;
   TAWOrder* makeFresh() const { return new TAWOrder(signal, sends, waits); }
   void copyOwnFrom(const TAWOrder& other);
   /// The picture of the signal: "art/images/signal%i" up to 9, "art/images/tawLink" above. Only
   /// the link picture of signals above 9 is loaded, by the display when it first lays the order
   /// out; building, reading and copying never load (the planner copies orders on its own thread).
   String signalTexturePath() const;
   /// Sends the signal for the unit's team; holds the plan while a waited-for signal is unsent.
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   bool isFinished(PlanExecInfo& info, GamePlayer* unit) override;
   /// Loads the link picture (signals above 9) once; for a signal of 0 to 8 while the match names
   /// a unit of team 1 or 2 for the signal display, adds the icon position to the match's signal
   /// positions of that signal and team: the display's body (game/display/flowOrderDisplay.cpp,
   /// smLayoutIconHook), nothing without a display.
   void layoutIcon(const Point2F& stackPoint, const Point2F& iconPosition, const PlanExecInfo* info) override;
   static inline void (*smLayoutIconHook)(TAWOrder& order, const Point2F& iconPosition) = nullptr;

   bool sends = false;
   bool waits = false;
   S32 signal = 0;
   /// The loaded picture, shared by copies and released with the last of them; null until the
   /// order is first laid out, and for signals up to 9.
   StrongRefPtr<StrongRefBase> signalTexture;
   /// The picture was asked for (a missing file is not looked for again at every frame).
   bool signalTextureAsked = false;
};

/// Record: S32 spawnNumber, string datablockName, S32 team, bool spawnFlag, F32 minInterval, F32
/// maxInterval, three bools telling which zone names follow, then the present names in order.
class SpawnerOrder : public OrderKind<SpawnerOrder, OT_SpawnerOrder>
{
public:
   SpawnerOrder();
   explicit SpawnerOrder(OrderReader& reader);
   void write(Stream& stream, S32 version) const override;
   void copyOwnFrom(const SpawnerOrder& other);

   S32 spawnNumber = 0;
   /// Datablock of the spawned unit.
   StringTableEntry datablockName = nullptr;
   /// Team of the spawned unit.
   S32 team = 0;
   bool spawnFlag = false;
   /// Milliseconds between spawns.
   F32 minInterval = 0.0f;
   F32 maxInterval = 0.0f;
   /// Zone names; null when absent.
   StringTableEntry activationZone = nullptr;
   StringTableEntry deactivationZone = nullptr;
   StringTableEntry occupancyZone = nullptr;
};

class SplitOrder : public ReactionOrderKind<SplitOrder, OT_SplitOrder>
{
public:
   explicit SplitOrder(const ReactionData& data = ReactionData()) : ReactionOrderKind(data) {}
   explicit SplitOrder(OrderReader& reader) : ReactionOrderKind(reader) {}
};

/// Record: F32 probability.
class RandomDecisionOrder : public OrderKind<RandomDecisionOrder, OT_RandomDecisionOrder>
{
public:
   explicit RandomDecisionOrder(F32 value = 0.0f) : probability(value) {}
   explicit RandomDecisionOrder(OrderReader& reader) { reader.f32(probability); }
   void write(Stream& stream, S32) const override { stream.writeF32(probability); }
   RandomDecisionOrder* makeFresh() const { return new RandomDecisionOrder(probability); }
   void copyOwnFrom(const RandomDecisionOrder& other) { probability = other.probability; }
   /// Unless a draw falls below the probability, the rest of the stack is skipped.
   void execute(PlanExecInfo& info, GamePlayer* unit) override;

   /// 0 to 1.
   F32 probability = 0.0f;
};

/// Record: F32 time. Never picked or deleted in the plan editor; its line is never drawn.
class TurnBoundaryOrder : public OrderKind<TurnBoundaryOrder, OT_TurnBoundaryOrder>
{
public:
   explicit TurnBoundaryOrder(F32 value = 0.0f);
   explicit TurnBoundaryOrder(OrderReader& reader);
   void write(Stream& stream, S32) const override { stream.writeF32(time); }
   TurnBoundaryOrder* makeFresh() const { return new TurnBoundaryOrder(time); }
   void copyOwnFrom(const TurnBoundaryOrder& other) { time = other.time; }
   /// Holds the plan until the playback time passes the boundary (not in simulated turns, nor
   /// for a boundary more than a turn ahead).
   bool isFinished(PlanExecInfo& info, GamePlayer* unit) override;

   /// The playback time of the boundary in milliseconds.
   F32 time = 0.0f;
};

/// Record: F32 waitTime.
class WaitOrder : public OrderKind<WaitOrder, OT_WaitOrder>
{
public:
   explicit WaitOrder(F32 value = 0.0f);
   explicit WaitOrder(OrderReader& reader);
   void write(Stream& stream, S32) const override { stream.writeF32(waitTime); }
   /// A clone shows the icon of a new wait order, whatever the source shows.
   Order* clone() const override;
   WaitOrder* makeFresh() const { return new WaitOrder(waitTime); }
   void copyOwnFrom(const WaitOrder& other);
   /// The unit waits until the playback time plus the wait; the plan stops for this tick.
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   /// The player dragged the wait handle: 0.03 map units per millisecond beyond 20 from the icon.
   void setTargetPoint(const Point2F& p) override;

   /// Milliseconds.
   F32 waitTime = 0.0f;
   // The wait handle as last drawn: where the icon was, the unit direction to the handle and its
   // perpendicular.
   Point2F handleAnchor;
   Point2F handleDirection;
   Point2F handleSide;
};

/// Record: F32 delay.
class CallTurnBreakOrder : public OrderKind<CallTurnBreakOrder, OT_CallTurnBreakOrder>
{
public:
   explicit CallTurnBreakOrder(F32 value = 0.0f) : delay(value) { iconIndex = 40; }
   explicit CallTurnBreakOrder(OrderReader& reader) : CallTurnBreakOrder() { reader.f32(delay); }
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void write(Stream& stream, S32) const override { stream.writeF32(delay); }
   CallTurnBreakOrder* makeFresh() const { return new CallTurnBreakOrder(delay); }
   void copyOwnFrom(const CallTurnBreakOrder& other) { delay = other.delay; }

   /// Milliseconds.
   F32 delay = 0.0f;
};

/// Record: string unitName.
class SwapWithUnitOrder : public OrderKind<SwapWithUnitOrder, OT_SwapWithUnitOrder>
{
public:
   explicit SwapWithUnitOrder(StringTableEntry value = nullptr);
   explicit SwapWithUnitOrder(OrderReader& reader);
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void write(Stream& stream, S32) const override { stream.writeShortString(unitName); }
   SwapWithUnitOrder* makeFresh() const { return new SwapWithUnitOrder(unitName); }
   void copyOwnFrom(const SwapWithUnitOrder& other) { unitName = other.unitName; }

   StringTableEntry unitName = nullptr;
};

/// Record: string script.
class ScriptEvalOrder : public OrderKind<ScriptEvalOrder, OT_ScriptEvalOrder>
{
public:
   explicit ScriptEvalOrder(StringTableEntry value = nullptr);
   explicit ScriptEvalOrder(OrderReader& reader);
   void write(Stream& stream, S32) const override { stream.writeShortString(script); }
   ScriptEvalOrder* makeFresh() const { return new ScriptEvalOrder(script); }
   void copyOwnFrom(const ScriptEvalOrder& other) { script = other.script; }
   /// Hands the text to the script function "evalFromScriptOrder".
   void execute(PlanExecInfo& info, GamePlayer* unit) override;

   StringTableEntry script = nullptr;
};
