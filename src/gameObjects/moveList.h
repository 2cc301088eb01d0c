#pragma once

// Move: one 32 ms snapshot of the player's input (movement axes, rotations, free-look and device
// flags, six triggers) with its id in the connection's sequence and the checksum of the control
// object's state after it. MoveList: the per-connection queue of moves. The client builds one
// move per tick from the move manager's console variables ("$mvForwardAction" ...), applies it to
// its control object at once and sends every move the server has not acknowledged with each
// packet; the server queues what arrives and feeds the moves one per tick (within its move
// credit) to the same object. StdMoveList is the list every GameConnection owns.
//
// Packet forms (client to server, at the start of each packet): first id sent (32 bits), count
// (5 bits, at most 30), then each move as a delta against the previous one sent plus the low 16
// bits of its checksum. Server to client: the id of the first move not yet processed (32 bits).
// Deltas read from a peer are clamped to the axis range; recordings are checked before use.
// Main thread only.

#include "core/util/vector.h"
#include "platform/types.h"

class BitStream;
class GameConnection;

struct Move
{
   /// Movement axes quantised to 0..32 (16 is no motion) and rotations as 16-bit angles.
   S32 quantX = 16, quantY = 16, quantZ = 16;
   U32 quantYaw = 0, quantPitch = 0, quantRoll = 0;
   /// Rebuilt from the quantised values: axes -1..1, rotations in radians.
   F32 x = 0.0f, y = 0.0f, z = 0.0f;
   F32 yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
   U32 id = 0;
   U32 timesSent = 0;
   /// 0xFFFFFFFF: not yet known, or on the server a mismatch.
   U32 stateChecksum = 0;
   bool keyboardMouse = false;
   bool freeLook = false;
   bool trigger[6] = {};

   static const U32 TriggerCount = 6;
   static const Move NullMove;

   /// Quantises the float fields and rebuilds them from the quantised values.
   void quantize();
   /// The quantised fields and flags as a delta against 'base' (null: the null move).
   void writeDelta(BitStream* stream, const Move* base) const;
   /// Reads what writeDelta wrote; id, timesSent and stateChecksum are left as they were.
   void readDelta(BitStream* stream, const Move* base);

   /// The move as a recording's move block holds it: RecordBytes little-endian bytes, the fields
   /// in declaration order without gaps, the flags one byte each (0 or 1).
   static const U32 RecordBytes = 68;
   void writeRecord(U8* out) const;
   void readRecord(const U8* in);

private:
   void rebuildFloats();
};

class MoveList
{
public:
   /// A client queue holds at most this many moves (no move is built above MaxClientQueue - 1).
   static constexpr U32 MaxClientQueue = 46;
   /// Moves per packet, and applied-but-unacknowledged moves that stop the client's clock.
   static constexpr U32 MaxMovesPerPacket = 30;
   static constexpr U32 BacklogMoves = 30;
   /// Times a move is sent before newer moves take its place.
   static constexpr U32 MaxSends = 4;

   explicit MoveList(GameConnection* connection) : mConnection(connection) {}
   virtual ~MoveList() = default;

   /// Hooks the connection forwards; none does anything here.
   virtual void onConnectionStateChange() {}
   virtual void beforeGhostRead() {}
   virtual void afterGhostWrite() {}
   virtual void onGhostListChange() {}

   virtual void writeClientMoves(BitStream* stream) = 0;
   virtual void readServerAck(BitStream* stream) = 0;
   virtual void writeServerAck(BitStream* stream) = 0;
   virtual void readClientMoves(BitStream* stream) = 0;
   /// The queue's ids and moves at the start of a recording.
   virtual void writeRecordingState(BitStream* stream);
   /// Refuses (false, queue untouched) a state with more than MaxClientQueue moves, with ids out
   /// of order or with too few bits.
   virtual bool readRecordingState(BitStream* stream);
   /// Server, after every server tick.
   virtual void onServerTick() = 0;
   /// The moves the control object may step with now; answers their count.
   virtual U32 pendingMoves(Move** first, U32* count);
   virtual void consumeMoves(U32 count);
   /// Client: the next move to apply is the first one not acknowledged.
   virtual void rewindToAck() { mNextToProcess = mAckId; }

   /// Builds a move from the move manager's variables; false when the queue is full.
   bool buildMoveFromInput(Move* move);
   /// Client, once per tick: builds, queues and records the tick's move.
   void collectMove();
   /// Queues a copy with the next id and no sends.
   void appendMove(const Move& move);
   /// Client: every queued move has been applied locally and there are BacklogMoves or more.
   bool tooFarAhead() const;
   /// The server ended ghosting: ids and queue start again.
   void resetIds();

   bool isClientList() const;
   U32 ackId() const { return mAckId; }
   U32 nextToProcess() const { return mNextToProcess; }
   U32 firstId() const { return mFirstId; }
   U32 queueCount() const { return mMoves.size(); }
   const Move& queuedMove(U32 index) const { return mMoves[index]; }
   bool mismatch() const { return mMismatch; }

protected:
   U32 mAckId = 0;
   U32 mNextToProcess = 0;
   U32 mFirstId = 0;
   bool mMismatch = false;
   GameConnection* mConnection;
   Vector<Move> mMoves;
};

class StdMoveList : public MoveList
{
public:
   static constexpr S32 MaxMoveCredit = 30;

   explicit StdMoveList(GameConnection* connection) : MoveList(connection) {}

   void writeClientMoves(BitStream* stream) override;
   void readServerAck(BitStream* stream) override;
   void writeServerAck(BitStream* stream) override;
   void readClientMoves(BitStream* stream) override;
   /// Adds one move of credit; empties the queue when the connection has no control object and
   /// otherwise cuts it to the credit, so a control object that does not tick cannot make a
   /// client's moves pile up.
   void onServerTick() override;
   U32 pendingMoves(Move** first, U32* count) override;
   void consumeMoves(U32 count) override;

   S32 moveCredit() const { return mMoveCredit; }

private:
   void cutToCredit();

   S32 mMoveCredit = MaxMoveCredit;
};

/// The move manager's input variables, registered at console start-up.
namespace MoveManager
{
extern F32 forwardAction, backwardAction, upAction, downAction, leftAction, rightAction;
extern F32 yaw, pitch, roll;
extern F32 pitchUpSpeed, pitchDownSpeed, yawLeftSpeed, yawRightSpeed, rollLeftSpeed, rollRightSpeed;
extern F32 xAxisL, yAxisL, xAxisR, yAxisR;
extern bool freeLook;
extern bool deviceIsKeyboardMouse;
extern S32 triggerCount[Move::TriggerCount];
extern S32 previousTriggerCount[Move::TriggerCount];
/// Every variable and remembered trigger count back to 0.
void reset();
} // namespace MoveManager
