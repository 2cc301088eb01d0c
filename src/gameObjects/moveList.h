#pragma once

// Move and MoveList: one tick of a client's input and the connection's queue of them. This is the
// least form the game connection needs: the queue keeps no moves and its packet sections write and
// read nothing, so a connection's packets carry no move data yet; the moves it collects are null
// moves, which a demo records as the ticks of the recording.

#include "platform/types.h"

class BitStream;
class GameConnection;

struct Move
{
   /// Quantised position values (16 is no motion) and rotation values.
   S32 px = 16, py = 16, pz = 16;
   U32 pyaw = 0, ppitch = 0, proll = 0;
   F32 x = 0.0f, y = 0.0f, z = 0.0f;
   F32 yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
   U32 id = 0;
   U32 sendCount = 0;
   U32 checksum = 0;
   bool deviceIsKeyboardMouse = false;
   bool freeLook = false;
   bool trigger[6] = {};

   /// The move as a demo file's block holds it: RecordBytes little-endian bytes, the fields in
   /// the order above without gaps (flags one byte each, 0 or 1).
   static const U32 RecordBytes = 68;
   void writeRecord(U8* out) const;
   void readRecord(const U8* in);
};

class MoveList
{
public:
   explicit MoveList(GameConnection* connection) : mConnection(connection) {}
   virtual ~MoveList() = default;

   virtual void clientWriteMovePacket(BitStream* stream) {}
   virtual void clientReadMovePacket(BitStream* stream) {}
   virtual void serverWriteMovePacket(BitStream* stream) {}
   virtual void serverReadMovePacket(BitStream* stream) {}
   virtual void writeDemoStartBlock(BitStream* stream) {}
   virtual void readDemoStartBlock(BitStream* stream) {}
   virtual void onControlStateReceived() {}
   virtual void pushMove(const Move& move) {}
   /// Once per client tick: gathers the tick's move and, while the connection records a demo,
   /// writes it as a move block. A connection that plays a demo back collects nothing.
   virtual void collectMove();
   /// Empties the queue and starts the move ids again.
   virtual void reset() { controlMismatch = false; }

   /// The server found the client's control state to differ from its own.
   bool controlMismatch = false;

protected:
   GameConnection* mConnection;
};
