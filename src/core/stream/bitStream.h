#pragma once

// BitStream: the stream that packs values at bit granularity into a byte buffer owned by its
// user. It is the format of every network packet and of recorded demos.
//
// Bit order: stream bit n is the bit of value 1 << (n % 8) in byte n / 8, least significant bit
// first. A value of k bits is stored with its bit i at stream bit position + i, so the typed
// operations of Stream (a U32 takes 32 bits, and so on) need no byte alignment.
//
// No transfer ever passes the read or write limit: one that would sets the error flag and moves
// nothing (a flag read then answers false). The flag stays set until the next attachBuffer;
// readers of a packet test it and treat the packet as invalid.

#include "core/stream/stream.h"
#include "math/mPoint3.h"
#include "platform/platformNet.h"

class BitArray;
class MatrixF;
struct RotationQuatF;

class BitStream : public Stream
{
public:
   /// Where class ids get their counts and widths, per class group and class type. The console's
   /// class registry installs its tables here; without them every class count is 0.
   struct NetClassTable
   {
      U32 (*classCount)(U32 group, U32 type) = nullptr;
      U32 (*bitSize)(U32 group, U32 type) = nullptr;
   };
   static void setNetClassTable(const NetClassTable& table);
   static const NetClassTable& netClassTable();

   /// A stream without a buffer; attach one before use.
   BitStream() = default;
   BitStream(void* buffer, S32 size, S32 maxWriteSize = -1) { attachBuffer(buffer, size, maxWriteSize); }

   /// Starts over on 'buffer': position 0, error and reference point cleared. The write limit is
   /// 'maxWriteSize' bytes, or 'size' when negative. The string buffer stays as it is.
   void attachBuffer(void* buffer, S32 size, S32 maxWriteSize = -1);
   /// The previous-string buffer of packed strings (256 characters, owned by the caller), or null.
   void setStringBuffer(char* buffer) { mStringBuffer = buffer; }
   /// Empties the previous string, so the next packed string shares no prefix.
   void clearStringBuffer();
   void setReferencePoint(const Point3F& point) { mReferencePoint = point; }
   void clearReferencePoint() { mReferencePoint = Point3F(0.0f, 0.0f, 0.0f); }

   U8* getBuffer() const { return mData; }
   bool hasError() const { return mError; }
   /// Marks what was read as invalid; only attachBuffer clears it.
   void setError() { mError = true; }
   S32 getBitPosition() const { return mBitNum; }
   void setBitPosition(S32 bit) { mBitNum = bit; }
   /// Whole bytes left before the read or write limit.
   S32 readRoom() const { return (mMaxReadBitNum >> 3) - S32(tell()); }
   S32 writeRoom() const { return (mMaxWriteBitNum >> 3) - S32(tell()); }
   /// Bits left before the read limit.
   S32 readRoomBits() const { return mBitNum < mMaxReadBitNum ? mMaxReadBitNum - mBitNum : 0; }

   // --- Stream ---------------------------------------------------------------------------------
   bool readBytes(U32 count, void* buffer) override;
   bool writeBytes(U32 count, const void* buffer) override;
   bool supports(U32 mask) const override { return true; }
   U32 tell() const override { return U32((S64(mBitNum) + 7) >> 3); }
   bool seek(U32 position) override;
   U32 totalSize() override { return U32(mBufSize); }
   /// Short strings on a bit stream are packed strings.
   void readShortString(char* buffer) override { readPackedString(buffer); }
   void writeShortString(const char* text, S32 maxLength = 255) override
   {
      writePackedString(text, maxLength);
   }

   /// Reads a packed string into a 256-byte buffer; see writePackedString.
   virtual void readPackedString(char* out);
   /// Writes at most maxLength (<= 255) characters, Huffman-coded when that is shorter, and with a
   /// string buffer attached only the part after a shared prefix of more than two characters.
   /// Writer and reader must agree on whether a string buffer is attached.
   virtual void writePackedString(const char* text, S32 maxLength = 255);
   /// Raw bits: bit i of the source is bit i % 8 of source byte i / 8.
   virtual void putBits(S32 bitCount, const void* source);
   /// Fills (bitCount + 7) / 8 destination bytes; the bits of the last byte past bitCount hold the
   /// stream bits that follow (bytes past the buffer read as 0).
   virtual void getBits(S32 bitCount, void* destination);
   /// Writes one bit and answers the value written (false when nothing could be written).
   virtual bool putFlag(bool value);
   virtual bool getFlag();

   // --- integers -------------------------------------------------------------------------------
   void writeIntBits(U32 value, S32 bitCount);
   U32 readIntBits(S32 bitCount);
   /// A sign flag, then the magnitude in bitCount - 1 bits.
   void writeSignedIntBits(S32 value, S32 bitCount);
   S32 readSignedIntBits(S32 bitCount);
   /// value - min in as many bits as the smallest power of two of at least max - min + 1 needs.
   void writeIntInRange(S32 value, S32 min, S32 max);
   S32 readIntInRange(S32 min, S32 max);

   // --- floats and vectors ---------------------------------------------------------------------
   /// A float in [0, 1] as truncate(f * (2^k - 1)).
   void writeUnitFloat(F32 value, S32 bitCount);
   F32 readUnitFloat(S32 bitCount);
   /// A float in [-1, 1] as truncate((f + 1) / 2 * (2^k - 1)).
   void writeSignedFloat(F32 value, S32 bitCount);
   F32 readSignedFloat(S32 bitCount);
   /// A unit vector as two angles: k + 1 bits around z, k bits of elevation.
   void writeNormalVector(const Point3F& normal, S32 bitCount);
   void readNormalVector(Point3F* normal, S32 bitCount);
   /// Length (as a unit float of maxMagnitude, or a plain F32 beyond it) and direction.
   void writeVector(const Point3F& vector, F32 maxMagnitude, S32 magnitudeBits, S32 normalBits);
   void readVector(Point3F* vector, F32 maxMagnitude, S32 magnitudeBits, S32 normalBits);
   /// x, y, z as signed floats and the sign of w; w is rebuilt from the unit length.
   void writeQuat(const RotationQuatF& quat, S32 bitCount);
   void readQuat(RotationQuatF* quat, S32 bitCount);
   /// Translation and rotation of a rigid transform in 193 bits.
   void writeTransformMatrix(const MatrixF& matrix);
   void readTransformMatrix(MatrixF* matrix);
   /// A point relative to the reference point in units of 'scale': 50 bits near it, 98 bits
   /// (absolute) far away. Writer and reader must use the same scale and reference point.
   void putPackedPoint(const Point3F& point, F32 scale = 0.001f);
   void getPackedPoint(Point3F* point, F32 scale = 0.001f);

   // --- class ids and bit arrays ---------------------------------------------------------------
   void putNetClassId(U32 classId, U32 classType, U32 classGroup);
   /// The id, or -1 when it is not below the registered class count of its group and type.
   S32 getNetClassId(U32 classType, U32 classGroup);
   void writeBitArray(const BitArray& array);
   /// A count that the remaining bits cannot hold sets the error flag and leaves the array.
   void readBitArray(BitArray& array);

   // --- the shared packet stream ---------------------------------------------------------------
   /// The one packet stream, reset over a static 1500-byte buffer: reads stop at 'writeSize'
   /// bytes (1500 when 0, never more), writes may use all 1500.
   static BitStream* sharedPacketStream(U32 writeSize = 0);
   /// Sends the written bytes of the shared packet stream as one datagram.
   static Net::Error sendPacketTo(const NetAddress& address);

protected:
   /// Sizes read from the stream must fit the bits that remain; a larger one sets the error flag.
   bool sizeFitsRemaining(U32 count) override;

   U8* mData = nullptr;
   S32 mBitNum = 0;
   S32 mBufSize = 0;
   bool mError = false;
   S32 mMaxReadBitNum = 0;
   S32 mMaxWriteBitNum = 0;
   char* mStringBuffer = nullptr;
   Point3F mReferencePoint;

private:
   /// True (and the error flag set) when 'bitCount' bits do not fit below 'limit'.
   bool passesLimit(S64 bitCount, S32 limit);
   /// Reads a packed string of at most 'capacity' characters into 'out'.
   void readPackedText(char* out, U32 capacity);
};

/// A bit stream that owns its buffer and grows it on request.
class ResizeBitStream : public BitStream
{
public:
   /// 'initialSize' 0 means twice 'minSpace'.
   explicit ResizeBitStream(U32 minSpace = 512, U32 initialSize = 0);
   ~ResizeBitStream() override;
   ResizeBitStream(const ResizeBitStream&) = delete;
   ResizeBitStream& operator=(const ResizeBitStream&) = delete;

   /// Grows the buffer when fewer than minSpace bytes are left after the position. Writes do not
   /// grow it themselves: the owner calls this before each piece it writes.
   void ensureRoom();

private:
   U32 mMinSpace;
};
