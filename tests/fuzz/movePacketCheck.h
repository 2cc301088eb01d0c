#pragma once

// The move forms that arrive from a peer or a recording. The first input byte picks
// the form (bits 0-1) and the second the number of moves already queued (0 to 45):
//    0: one move delta (Move::readDelta), against the null move or, with bit 2, a busy base;
//    1: a server's acknowledgement into a client's list (StdMoveList::readServerAck);
//    2: a client's moves into a server's list (StdMoveList::readClientMoves);
//    3: a recording's queue state (MoveList::readRecordingState).
// The rest is the bit stream as it comes off the wire or out of the file. Every input is used or
// refused: axes stay within 0..32 and floats within their range, the queue's ids stay in step
// with the list's counters, and a refused recording state leaves the list as it was. Shared by
// the fuzz target and the fixed-seed mutation test.

#include "core/stream/bitStream.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/moveList.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace MovePacketCheck
{
/// Set when an invariant does not hold.
inline bool gBroken = false;

inline void check(bool condition)
{
   if (!condition)
      gBroken = true;
}

inline void checkMove(const Move& move)
{
   for (S32 axis : {move.quantX, move.quantY, move.quantZ})
      check(axis >= 0 && axis <= 32);
   for (F32 axis : {move.x, move.y, move.z})
      check(std::isfinite(axis) && axis >= -1.0f && axis <= 1.0f);
   for (U32 angle : {move.quantYaw, move.quantPitch, move.quantRoll})
      check(angle <= 0xFFFF);
   for (F32 angle : {move.yaw, move.pitch, move.roll})
      check(std::isfinite(angle));
}

inline Move busyBase()
{
   Move move;
   move.x = 0.5f;
   move.y = -1.0f;
   move.yaw = 1.0f;
   move.quantize();
   move.trigger[2] = true;
   return move;
}

/// The ids and counters of a list, to compare before and after a refused state.
struct ListState
{
   U32 ack, next, first;
   std::vector<U32> ids;

   explicit ListState(const MoveList& list)
       : ack(list.ackId()), next(list.nextToProcess()), first(list.firstId())
   {
      for (U32 i = 0; i < list.queueCount(); i++)
         ids.push_back(list.queuedMove(i).id);
   }
   bool operator==(const ListState& other) const
   {
      return ack == other.ack && next == other.next && first == other.first && ids == other.ids;
   }
};

/// The client's queue runs in id order from its first id; what it may step lies inside it.
inline void checkClientList(MoveList& list)
{
   for (U32 i = 0; i < list.queueCount(); i++)
   {
      check(list.queuedMove(i).id == list.firstId() + i);
      checkMove(list.queuedMove(i));
   }
   Move* first = nullptr;
   U32 count = 0;
   list.pendingMoves(&first, &count);
   check(count <= list.queueCount());
   check(count == 0 ||
         (first >= &list.queuedMove(0) && first + count <= &list.queuedMove(0) + list.queueCount()));
}

inline GameConnection* makeConnection(bool toServer)
{
   GameConnection* connection = new GameConnection();
   connection->registerWithSim();
   if (toServer)
      connection->setTypeFlag(NetConnection::ConnectionToServer);
   return connection;
}

inline void fillQueue(MoveList& list, U32 count)
{
   const Move base = busyBase();
   for (U32 i = 0; i < count; i++)
      list.appendMove(i % 2 ? base : Move::NullMove);
}

/// Runs one input; false when an invariant broke.
inline bool run(const uint8_t* data, size_t size)
{
   gBroken = false;
   if (size < 2 || size > 4096)
      return true;
   const U32 form = data[0] & 3;
   const U32 queued = data[1] % MoveList::MaxClientQueue;
   std::vector<U8> body(data + 2, data + size);
   BitStream stream(body.data(), U32(body.size()));

   if (form == 0)
   {
      const Move base = busyBase();
      Move move;
      move.readDelta(&stream, (data[0] & 4) ? &base : nullptr);
      checkMove(move);
      return !gBroken;
   }

   GameConnection* connection = makeConnection(form != 2);
   MoveList& list = *connection->moveList();
   fillQueue(list, queued);
   if (form == 1)
   {
      list.readServerAck(&stream);
      check(list.firstId() == list.ackId());
      check(list.nextToProcess() >= list.ackId());
      checkClientList(list);
   }
   else if (form == 2)
   {
      const U32 before = list.queueCount();
      list.readClientMoves(&stream);
      check(list.queueCount() <= before + 31);
      for (U32 i = 0; i < list.queueCount(); i++)
         checkMove(list.queuedMove(i));
      // The server steps within its credit whatever the client sent.
      Move* first = nullptr;
      U32 count = 0;
      list.pendingMoves(&first, &count);
      check(count <= U32(StdMoveList::MaxMoveCredit));
   }
   else
   {
      const ListState before(list);
      if (list.readRecordingState(&stream))
      {
         check(list.queueCount() <= MoveList::MaxClientQueue);
         check(list.firstId() <= list.ackId() && list.ackId() <= list.nextToProcess());
         check(list.nextToProcess() - list.firstId() <= list.queueCount());
         checkClientList(list);
      }
      else
         check(ListState(list) == before);
   }
   connection->deleteObject();
   return !gBroken;
}
} // namespace MovePacketCheck
