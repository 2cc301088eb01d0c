// Fuzz target: the read side of the bit stream, and the connection protocol's packet header.
//
// The input is read as a bit stream that steers itself: each step reads a 5-bit operation and
// then that reader, with widths and ranges taken from the stream too. Every step consumes at
// least the five operation bits, so the walk ends at the end of the input or at the first error.

#include "core/connectionProtocol.h"
#include "core/stream/bitStream.h"
#include "core/util/bitArray.h"
#include "core/util/frameScratch.h"
#include "core/util/str.h"
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mQuat.h"
#include "platform/platformNet.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
U32 classCount(U32 group, U32 type)
{
   return group * 7 + type * 3;
}

U32 classBitSize(U32 group, U32 type)
{
   return group + type * 2;
}

/// A connection that reads packet bodies as bit-stream values.
class FuzzConnection : public ConnectionProtocol
{
public:
   explicit FuzzConnection(U32 connectSequence) { mConnectSequence = connectSequence; }
   Net::Error transmitPacket(BitStream*) override { return Net::NoError; }
   void stampSendTime() override {}
   void onConnectionEstablished() override {}
   void settleNotify(bool) override {}
   void acceptPacketBody(BitStream* stream) override
   {
      char text[256];
      stream->readPackedString(text);
      stream->getNetClassId(0, 0);
   }
};

S32 width(BitStream& stream)
{
   return S32(stream.readIntBits(6));
}

void readOne(BitStream& stream, char* strings)
{
   switch (stream.readIntBits(5))
   {
   case 0:
      stream.getFlag();
      break;
   case 1:
      stream.readIntBits(width(stream));
      break;
   case 2:
      stream.readSignedIntBits(width(stream));
      break;
   case 3:
   {
      S32 min = S32(stream.readIntBits(32));
      stream.readIntInRange(min, S32(stream.readIntBits(32)));
      break;
   }
   case 4:
      stream.readUnitFloat(width(stream));
      break;
   case 5:
      stream.readSignedFloat(width(stream));
      break;
   case 6:
   {
      Point3F normal;
      stream.readNormalVector(&normal, width(stream));
      break;
   }
   case 7:
   {
      Point3F vector;
      S32 magnitudeBits = width(stream);
      stream.readVector(&vector, 100.0f, magnitudeBits, width(stream));
      break;
   }
   case 8:
   {
      RotationQuatF quat;
      stream.readQuat(&quat, width(stream));
      break;
   }
   case 9:
   {
      MatrixF matrix;
      stream.readTransformMatrix(&matrix);
      break;
   }
   case 10:
   {
      Point3F point;
      stream.getPackedPoint(&point, 0.001f);
      stream.setReferencePoint(point);
      break;
   }
   case 11:
      stream.getNetClassId(stream.readIntBits(2), stream.readIntBits(3));
      break;
   case 12:
   {
      BitArray array;
      stream.readBitArray(array);
      break;
   }
   case 13:
   {
      char text[256];
      stream.readPackedString(text);
      break;
   }
   case 14:
      // Packed strings with and without the previous-string buffer.
      stream.setStringBuffer(stream.getFlag() ? strings : nullptr);
      break;
   case 15:
   {
      String text;
      stream.readStringObject(&text);
      break;
   }
   case 16:
   {
      RawData block;
      stream.readRawData(block);
      break;
   }
   case 17:
   {
      char text[256];
      stream.readLongString(255, text);
      break;
   }
   case 18:
   {
      NetAddress address;
      stream.readNetAddress(address);
      break;
   }
   case 19:
   {
      ColorF color;
      stream.readColorF(color);
      F64 number;
      stream.readF64(number);
      break;
   }
   case 20:
   {
      U8 bytes[64];
      stream.getBits(S32(stream.readIntBits(9)), bytes);
      break;
   }
   default:
      stream.readIntBits(S32(stream.readIntBits(3)));
      break;
   }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (!FrameScratch::isInitialized())
   {
      FrameScratch::init(1u << 20);
      BitStream::NetClassTable table;
      table.classCount = &classCount;
      table.bitSize = &classBitSize;
      BitStream::setNetClassTable(table);
   }
   if (size > 4096)
      return 0;
   std::vector<U8> bytes(data, data + size);

   BitStream stream(bytes.data(), S32(size));
   char strings[256] = {};
   while (!stream.hasError() && stream.readRoomBits() > 0)
      readOne(stream, strings);

   BitStream packet(bytes.data(), S32(size));
   FuzzConnection connection(size & 1);
   connection.receiveRawPacket(&packet);
   U8 reply[64];
   BitStream header(reply, sizeof(reply));
   connection.buildSendPacketHeader(&header, ConnectionProtocol::DataPacket);
   return 0;
}
