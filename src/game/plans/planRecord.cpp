// The plan record of encounter and turn files (the layout is in plan.h). Files come from the other
// player as often as from our own disk: every count is bounded by what is left of the stream, every
// float must be a number, every order type needs a reader, and a record that fails anywhere is
// refused whole (the stream is marked failed and the caller drops the plan).

#include "core/stream/stream.h"
#include "core/util/consoleSeam.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/world/recordCounts.h"

namespace
{
// The smallest records: a stack (percent, time, order count), an order (its type), an edge (kind,
// a time edge's three floats and its stack count).
const U32 kSmallestStack = 12;
const U32 kSmallestOrder = 4;
const U32 kSmallestEdge = 20;

bool fail(Stream& stream)
{
   stream.setStatus(Stream::IOError);
   return false;
}
} // namespace

// --- stacks ------------------------------------------------------------------------------------------------

void PlanEdge::writeStacks(Stream& stream, S32 version) const
{
   stream.writeU32(S32(stacks.size()));
   for (const OrderStack* stack : stacks)
   {
      stream.writeF32(stack->percent);
      stream.writeF32(stack->time);
      stream.writeU32(S32(stack->orders.size()));
      for (const Order* order : stack->orders)
      {
         stream.writeU32(order->type);
         order->write(stream, version);
      }
   }
}

bool PlanEdge::readStacks(Stream& stream, S32 version)
{
   for (OrderStack* stack : stacks)
      delete stack;
   stacks.clear();
   S32 stackCount = 0;
   if (!readRecordCount(stream, kSmallestStack, stackCount))
      return false;
   for (S32 s = 0; s < stackCount; s++)
   {
      OrderStack* stack = new OrderStack();
      stacks.push_back(stack);
      S32 orderCount = 0;
      if (!readFiniteF32(stream, stack->percent) || !readFiniteF32(stream, stack->time) ||
          !readRecordCount(stream, kSmallestOrder, orderCount))
         return fail(stream);
      for (S32 o = 0; o < orderCount; o++)
      {
         S32 type = 0;
         if (!readS32(stream, type))
            return fail(stream);
         Order* order = readOrderOfType(type, stream, version);
         if (!order)
            return fail(stream);
         stack->orders.push_back(order);
      }
   }
   return true;
}

// --- edges -------------------------------------------------------------------------------------------------

void PlanTimeEdge::write(Stream& stream, S32 version) const
{
   stream.writeF32(duration);
   stream.writeF32(start.position.x);
   stream.writeF32(start.position.y);
   writeStacks(stream, version);
}

bool PlanTimeEdge::read(Stream& stream, S32 version)
{
   if (!readFiniteF32(stream, duration) || !readFinitePoint(stream, start.position.x, start.position.y))
      return fail(stream);
   return readStacks(stream, version);
}

void PlanPosEdge::write(Stream& stream, S32 version) const
{
   stream.writeF32(start.position.x);
   stream.writeF32(start.position.y);
   stream.writeF32(end.position.x);
   stream.writeF32(end.position.y);
   writeStacks(stream, version);
}

bool PlanPosEdge::read(Stream& stream, S32 version)
{
   Waypoint& from = getStartWaypoint();
   Waypoint& to = getEndWaypoint();
   if (!readFinitePoint(stream, from.position.x, from.position.y) ||
       !readFinitePoint(stream, to.position.x, to.position.y))
      return fail(stream);
   return readStacks(stream, version);
}

// --- plans -------------------------------------------------------------------------------------------------

void Plan::write(Stream& stream, S32 version) const
{
   stream.writeShortString(name);
   stream.writeU32(team);
   stream.writeF32(turnStartTime);
   stream.writeU32(S32(edges.size()));
   for (const PlanEdge* edge : edges)
   {
      stream.writeU32(edge->kind);
      edge->write(stream, version);
   }
}

bool Plan::read(Stream& stream, S32 version)
{
   S32 edgeCount = 0;
   if (!readName(stream, name) || !readS32(stream, team) || !readFiniteF32(stream, turnStartTime) ||
       !readRecordCount(stream, kSmallestEdge, edgeCount))
      return fail(stream);
   for (S32 i = 0; i < edgeCount; i++)
   {
      S32 kind = -1;
      if (!readS32(stream, kind))
         return fail(stream);
      PlanEdge* edge = nullptr;
      if (kind == PEK_Time)
         edge = new PlanTimeEdge();
      else if (kind == PEK_Pos)
         edge = new PlanPosEdge();
      else
      {
         Con::errorPrintf("SERIOUS SAVE ERROR: not a valid edge type");
         return fail(stream);
      }
      edges.push_back(edge);
      if (!edge->read(stream, version))
         return fail(stream);
   }
   return true;
}
