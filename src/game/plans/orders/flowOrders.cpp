/*
 * Builds, stores and copies the signal, spawner, turn boundary, wait, swap and script orders. The
 * reading constructors, apart from the signal's, first delegate to the plain one, so display
 * settings and empty entries are in place before the record overwrites the fields. Records are
 * bare values, so reading and write must keep one sequence. A wait can also be changed by dragging
 * its handle, which turns the handle's distance into waitTime.
 */
#include "game/plans/orders/flowOrders.h"

#include "console/consoleCalls.h"
#include "game/displayHooks.h"
#include "game/gameVariables.h"
#include "util/valueTicker.h"

#include <cstdio>

// --- team signals ------------------------------------------------------------------------------------------

TAWOrder::TAWOrder(S32 signalNumber, bool sendsSignal, bool waitsForSignal)
    : sends(sendsSignal), waits(waitsForSignal), signal(signalNumber)
{
}

TAWOrder::TAWOrder(OrderReader& reader)
{
   // The record has the number before the two flags, unlike the declaration in the class; stored
   // orders depend on this sequence.
   reader.s32(signal);
   reader.flag(sends);
   reader.flag(waits);
}

void TAWOrder::write(Stream& stream, S32) const
{
   stream.writeU32(signal);
   stream.writeByte(sends);
   stream.writeByte(waits);
}

void TAWOrder::copyOwnFrom(const TAWOrder& other)
{
   sends = other.sends;
   waits = other.waits;
   signal = other.signal;
   signalTexture = other.signalTexture;
   // Copied along with the picture: the flag alone would leave a copy marked as asked but without
   // a picture, so it would not load one.
   signalTextureAsked = other.signalTextureAsked;
}

String TAWOrder::signalTexturePath() const
{
   if (signal > 9)
      return String("art/images/tawLink");
   char path[64];
   std::snprintf(path, sizeof(path), "art/images/signal%i", signal);
   return String(path);
}

// --- spawners ----------------------------------------------------------------------------------------------

SpawnerOrder::SpawnerOrder() : datablockName(gInternTable->emptyEntry()) {}

SpawnerOrder::SpawnerOrder(OrderReader& reader) : SpawnerOrder()
{
   reader.s32(spawnNumber);
   reader.name(datablockName);
   reader.s32(team);
   reader.flag(spawnFlag);
   reader.f32(minInterval);
   reader.f32(maxInterval);
   bool present[3] = {false, false, false};
   // All three flags precede the names, so they are gathered first. Flags 0, 1, 1 mean that two
   // names follow, for deactivationZone and occupancyZone, while activationZone stays null.
   for (bool& flag : present)
      reader.flag(flag);
   StringTableEntry* names[3] = {&activationZone, &deactivationZone, &occupancyZone};
   for (U32 i = 0; i < 3; i++)
      if (present[i])
         reader.name(*names[i]);
}

void SpawnerOrder::write(Stream& stream, S32) const
{
   stream.writeU32(spawnNumber);
   stream.writeShortString(datablockName);
   stream.writeU32(team);
   stream.writeByte(spawnFlag);
   stream.writeF32(minInterval);
   stream.writeF32(maxInterval);
   const StringTableEntry names[3] = {activationZone, deactivationZone, occupancyZone};
   // Absence is null, not an empty string: an empty entry counts as present and is written as a
   // name.
   for (StringTableEntry name : names)
      stream.writeByte(name != nullptr);
   for (StringTableEntry name : names)
      if (name)
         stream.writeShortString(name);
}

void SpawnerOrder::copyOwnFrom(const SpawnerOrder& other)
{
   spawnNumber = other.spawnNumber;
   datablockName = other.datablockName;
   team = other.team;
   spawnFlag = other.spawnFlag;
   minInterval = other.minInterval;
   maxInterval = other.maxInterval;
   activationZone = other.activationZone;
   deactivationZone = other.deactivationZone;
   occupancyZone = other.occupancyZone;
}

// --- boundaries and waits ----------------------------------------------------------------------------------

TurnBoundaryOrder::TurnBoundaryOrder(F32 value) : time(value)
{
   lineStyle = 120;
   pickable = false;
   deletable = false;
}

TurnBoundaryOrder::TurnBoundaryOrder(OrderReader& reader) : TurnBoundaryOrder()
{
   reader.f32(time);
   lineStyle = 9;
}

WaitOrder::WaitOrder(F32 value) : waitTime(value)
{
   iconIndex = 63;
   lineStyle = 117;
   targetIconIndex = 7;
   targetDraggable = true;
   rotateTargetIcon = true;
   emphasiseSelectedLine = false;
}

WaitOrder::WaitOrder(OrderReader& reader) : WaitOrder()
{
   reader.f32(waitTime);
   iconIndex = 40;
}

Order* WaitOrder::clone() const
{
   Order* copy = OrderKind::clone();
   // Overrides what OrderKind::clone left, so a loaded wait with icon 40 yields clones with 63.
   copy->iconIndex = 63;
   return copy;
}

void WaitOrder::copyOwnFrom(const WaitOrder& other)
{
   waitTime = other.waitTime;
   // The handle geometry goes along so that a drag on the copy is measured from the same place
   // before it is drawn again.
   handleAnchor = other.handleAnchor;
   handleDirection = other.handleDirection;
   handleSide = other.handleSide;
}

// --- named kinds -------------------------------------------------------------------------------------------

SwapWithUnitOrder::SwapWithUnitOrder(StringTableEntry value)
    : unitName(value ? value : gInternTable->emptyEntry())
{
}

SwapWithUnitOrder::SwapWithUnitOrder(OrderReader& reader) : SwapWithUnitOrder()
{
   reader.name(unitName);
}

ScriptEvalOrder::ScriptEvalOrder(StringTableEntry value) : script(value ? value : gInternTable->emptyEntry())
{
}

ScriptEvalOrder::ScriptEvalOrder(OrderReader& reader) : ScriptEvalOrder()
{
   reader.name(script);
}

void WaitOrder::setTargetPoint(const Point2F& p)
{
   const Point2F along = p - handleAnchor;
   // Only the distance along the handle's direction counts, less the 20 nearest the icon. With
   // anchor (100, 50), direction (1, 0) and p (150, 80) that is 50 - 20 = 30, and 30 / 0.03 gives
   // about 1000 ms; a handle nearer than 20 or behind the icon gives a negative time, cut to 0
   // below.
   const F32 time = (along.x * handleDirection.x + along.y * handleDirection.y - 20.0f) / 0.03f;
   waitTime = time < 0.0f ? 0.0f : time;
   if (gcmIsTutorial)
   {
      char text[32];
      std::snprintf(text, sizeof(text), "%g", F64(waitTime));
      Con::executeFunction2("citStepCall", "OnAdjustedWaitTime", text);
   }
}

void TAWOrder::layoutIcon(const Point2F&, const Point2F& iconPosition, const PlanExecInfo*)
{
   callDisplay(smLayoutIconHook, *this, iconPosition);
}
