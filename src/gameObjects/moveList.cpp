#include "gameObjects/moveList.h"

#include "gameObjects/gameConnection.h"

#include <cstring>

namespace
{
void putU32(U8*& out, U32 value)
{
   for (U32 i = 0; i < 4; i++)
      *out++ = U8(value >> (8 * i));
}

U32 takeU32(const U8*& in)
{
   U32 value = 0;
   for (U32 i = 0; i < 4; i++)
      value |= U32(*in++) << (8 * i);
   return value;
}

void putF32(U8*& out, F32 value)
{
   U32 bits;
   std::memcpy(&bits, &value, sizeof(bits));
   putU32(out, bits);
}

F32 takeF32(const U8*& in)
{
   const U32 bits = takeU32(in);
   F32 value;
   std::memcpy(&value, &bits, sizeof(value));
   return value;
}
} // namespace

void Move::writeRecord(U8* out) const
{
   for (S32 value : {px, py, pz})
      putU32(out, U32(value));
   for (U32 value : {pyaw, ppitch, proll})
      putU32(out, value);
   for (F32 value : {x, y, z, yaw, pitch, roll})
      putF32(out, value);
   for (U32 value : {id, sendCount, checksum})
      putU32(out, value);
   *out++ = deviceIsKeyboardMouse ? 1 : 0;
   *out++ = freeLook ? 1 : 0;
   for (bool held : trigger)
      *out++ = held ? 1 : 0;
}

void Move::readRecord(const U8* in)
{
   for (S32* value : {&px, &py, &pz})
      *value = S32(takeU32(in));
   for (U32* value : {&pyaw, &ppitch, &proll})
      *value = takeU32(in);
   for (F32* value : {&x, &y, &z, &yaw, &pitch, &roll})
      *value = takeF32(in);
   for (U32* value : {&id, &sendCount, &checksum})
      *value = takeU32(in);
   deviceIsKeyboardMouse = *in++ != 0;
   freeLook = *in++ != 0;
   for (bool& held : trigger)
      held = *in++ != 0;
}

void MoveList::collectMove()
{
   if (mConnection->isPlayingDemo() || !mConnection->isRecordingDemo())
      return;
   Move move;
   move.checksum = 0xFFFFFFFFu;
   U8 record[Move::RecordBytes];
   move.writeRecord(record);
   mConnection->recordDemoBlock(GameConnection::MoveDemoBlock, Move::RecordBytes, record);
}
