/*
 * Packs integers, floats, vectors, rotations, class ids and strings into a byte buffer at bit
 * granularity, low bit first, and unpacks them again. The typed methods reduce each value to bits
 * and pass them to putBits, getBits and the flag methods, which advance the shared position
 * mBitNum. Nothing in the data describes its layout, so a reader must make the mirror calls in the
 * same order with the same widths, scales and limits. A transfer that would pass the limit moves
 * nothing and sets mError, which later successful calls do not clear. The string buffer and the
 * reference point are also state on which both ends must agree.
 */
#include "core/stream/bitStream.h"

#include "core/stream/stringCoder.h"
#include "core/util/bitArray.h"
#include "math/mMathFn.h"
#include "math/mMatrix.h"
#include "math/mQuat.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Stays without callbacks until setNetClassTable is called; class ids then take zero bits and read
// back as -1.
BitStream::NetClassTable gNetClassTable;

const S32 kPacketBufferSize = 1500;
U8 gPacketBuffer[kPacketBufferSize];
BitStream gPacketStream;

/// The largest value of 'bitCount' bits (0 to 32).
U32 maxValueOf(S32 bitCount)
{
   // 32 bits are handled apart because shifting a 32-bit value by 32 is undefined.
   return bitCount >= 32 ? 0xFFFFFFFFu : (1u << bitCount) - 1;
}

/// Float to integer as the x86 truncating conversion does it: toward zero, the low 32 bits of the
/// 64-bit result, and 0 for NaN and values no 64-bit integer holds.
U32 truncateToBits(F64 value)
{
   // Written as a negated range test so that NaN, which fails both comparisons, also ends here;
   // converting such values to S64 would be undefined.
   if (!(value > -9.2e18 && value < 9.2e18))
      return 0;
   return U32(U64(S64(value)));
}

/// Bits needed for the values min..max: the exponent of the smallest power of two not below the
/// count of values.
S32 rangeBitCount(S32 min, S32 max)
{
   // Counted in 64 bits because the full S32 range holds 2^32 values. For 0..4 there are 5 values,
   // so the loop stops at 3 bits; a single value needs none.
   S64 range = S64(max) - S64(min) + 1;
   S32 bits = 0;
   while (bits < 32 && (S64(1) << bits) < range)
      bits++;
   return bits;
}

/// Width of the x, y and z values of a compressed point, by size class.
const S32 kPackedPointBits[4] = {16, 18, 20, 32};
} // namespace

// --- set-up -------------------------------------------------------------------------------------

void BitStream::setNetClassTable(const NetClassTable& table)
{
   gNetClassTable = table;
}

const BitStream::NetClassTable& BitStream::netClassTable()
{
   return gNetClassTable;
}

// Starts a fresh pass over the buffer: position, error and reference point are reset, but the
// string buffer is kept. A negative maxWriteSize makes the write limit equal to the size;
// otherwise reading and writing have separate limits.
void BitStream::attachBuffer(void* buffer, S32 size, S32 maxWriteSize)
{
   mData = static_cast<U8*>(buffer);
   mBufSize = size;
   mBitNum = 0;
   mMaxReadBitNum = size << 3;
   mMaxWriteBitNum = (maxWriteSize < 0 ? size : maxWriteSize) << 3;
   mError = false;
   clearReferencePoint();
}

void BitStream::clearStringBuffer()
{
   if (mStringBuffer)
      std::memset(mStringBuffer, 0, 256);
}

bool BitStream::seek(U32 position)
{
   // A position whose bit number would not fit in S32 is pinned to the largest one, so seeking
   // itself reports nothing and the next transfer of one bit or more fails its limit check.
   mBitNum = position > U32(0x7FFFFFFF >> 3) ? 0x7FFFFFFF : S32(position << 3);
   return true;
}

// Answers true when the transfer must not happen, and records the error. The sum is taken in 64
// bits so that a position near the S32 maximum cannot wrap around and seem to fit.
bool BitStream::passesLimit(S64 bitCount, S32 limit)
{
   if (bitCount >= 0 && mBitNum >= 0 && S64(mBitNum) + bitCount <= limit)
      return false;
   mError = true;
   return true;
}

bool BitStream::sizeFitsRemaining(U32 count)
{
   if (S64(count) * 8 <= S64(readRoomBits()))
      return true;
   mError = true;
   return false;
}

// --- raw bits -----------------------------------------------------------------------------------

bool BitStream::readBytes(U32 count, void* buffer)
{
   // A count whose bits would overflow S32 becomes -1, which passesLimit rejects. The return value
   // is true even then, so failure shows only in mError.
   getBits(S32(count > 0x0FFFFFFF ? -1 : S32(count << 3)), buffer);
   return true;
}

bool BitStream::writeBytes(U32 count, const void* buffer)
{
   putBits(S32(count > 0x0FFFFFFF ? -1 : S32(count << 3)), buffer);
   return true;
}

void BitStream::putBits(S32 bitCount, const void* source)
{
   if (bitCount == 0 || passesLimit(bitCount, mMaxWriteBitNum))
      return;
   const U8* bytes = static_cast<const U8*>(source);
   for (S32 done = 0; done < bitCount; done += 8)
   {
      // Up to eight source bits land in one or two stream bytes; their other bits stay.
      U32 count = U32(bitCount - done < 8 ? bitCount - done : 8);
      U32 mask = maxValueOf(S32(count));
      U32 bits = bytes[done >> 3] & mask;
      U32 shift = U32(mBitNum) & 7;
      U8* at = mData + (mBitNum >> 3);
      // With the position at bit 5 and eight bits to write, the low three go to bits 5 to 7 of
      // this byte and the high five to bits 0 to 4 of the next.
      at[0] = U8((at[0] & ~(mask << shift)) | (bits << shift));
      if (shift + count > 8)
         at[1] = U8((at[1] & ~(mask >> (8 - shift))) | (bits >> (8 - shift)));
      mBitNum += S32(count);
   }
}

// Fills whole destination bytes, so the last one may carry stream bits beyond bitCount that the
// caller has to mask off. On failure the destination is left untouched.
void BitStream::getBits(S32 bitCount, void* destination)
{
   if (bitCount == 0 || passesLimit(bitCount, mMaxReadBitNum))
      return;
   U8* out = static_cast<U8*>(destination);
   U32 shift = U32(mBitNum) & 7;
   S32 first = mBitNum >> 3;
   // An unaligned read looks one byte ahead even when the wanted bits end earlier; at the end of
   // the buffer that byte counts as zero instead of being fetched.
   auto byteAt = [this](S32 index) -> U32 { return index < mBufSize ? mData[index] : 0; };
   for (S32 j = 0; j < (bitCount + 7) >> 3; j++)
   {
      U32 low = byteAt(first + j) >> shift;
      U32 high = shift ? byteAt(first + j + 1) << (8 - shift) : 0;
      out[j] = U8(low | high);
   }
   mBitNum += bitCount;
}

// Returns the value written so that callers can write a flag and branch on it in one expression. A
// flag that does not fit returns false, whatever the value was.
bool BitStream::putFlag(bool value)
{
   if (passesLimit(1, mMaxWriteBitNum))
      return false;
   U8 bit = U8(1u << (mBitNum & 7));
   if (value)
      mData[mBitNum >> 3] |= bit;
   else
      mData[mBitNum >> 3] &= U8(~bit);
   mBitNum++;
   return value;
}

bool BitStream::getFlag()
{
   if (passesLimit(1, mMaxReadBitNum))
      return false;
   bool value = (mData[mBitNum >> 3] >> (mBitNum & 7)) & 1;
   mBitNum++;
   return value;
}

// --- integers -----------------------------------------------------------------------------------

void BitStream::writeIntBits(U32 value, S32 bitCount)
{
   if (bitCount < 0 || bitCount > 32)
   {
      mError = true;
      return;
   }
   // Split by shifts rather than copied from memory, so the stream layout does not depend on the
   // machine's byte order.
   U8 bytes[4] = {U8(value), U8(value >> 8), U8(value >> 16), U8(value >> 24)};
   putBits(bitCount, bytes);
}

U32 BitStream::readIntBits(S32 bitCount)
{
   if (bitCount < 0 || bitCount > 32)
   {
      mError = true;
      return 0;
   }
   // Starting from zeros makes a failed read return 0; only mError tells that apart from a 0 that
   // was sent.
   U8 bytes[4] = {};
   getBits(bitCount, bytes);
   U32 value = U32(bytes[0]) | U32(bytes[1]) << 8 | U32(bytes[2]) << 16 | U32(bytes[3]) << 24;
   return value & maxValueOf(bitCount);
}

// Sends sign and magnitude, not two's complement, and bitCount includes the sign. In 4 bits, -5 is
// a set flag followed by 5 in three bits, so the range is -7 to 7.
void BitStream::writeSignedIntBits(S32 value, S32 bitCount)
{
   putFlag(value < 0);
   // Negating as unsigned keeps the smallest S32 defined, where -value would overflow.
   writeIntBits(value < 0 ? 0u - U32(value) : U32(value), bitCount - 1);
}

S32 BitStream::readSignedIntBits(S32 bitCount)
{
   bool negative = getFlag();
   S32 magnitude = S32(readIntBits(bitCount - 1) & 0x7FFFFFFF);
   return negative ? -magnitude : magnitude;
}

// Sends the distance from min: 7 in the range 3..10 goes out as 4 in three bits. Both ends must
// pass the same range, since it alone sets the width.
void BitStream::writeIntInRange(S32 value, S32 min, S32 max)
{
   writeIntBits(U32(S64(value) - S64(min)), rangeBitCount(min, max));
}

S32 BitStream::readIntInRange(S32 min, S32 max)
{
   return S32(U32(readIntBits(rangeBitCount(min, max))) + U32(min));
}

// --- floats and vectors -------------------------------------------------------------------------
// The mix of single and double precision is part of the wire format.

void BitStream::writeUnitFloat(F32 value, S32 bitCount)
{
   // The fraction is cut off, not rounded: 0.5 in 8 bits is 127.5, sent as 127 and read back as
   // about 0.498. 0 and 1 come back exactly at this width.
   F32 product = value * F32(maxValueOf(bitCount));
   writeIntBits(truncateToBits(product), bitCount);
}

F32 BitStream::readUnitFloat(S32 bitCount)
{
   return F32(readIntBits(bitCount)) / F32(maxValueOf(bitCount));
}

// Maps -1..1 onto the unsigned values of the width. In 8 bits both ends of the range are exact,
// but 0 becomes 127 and reads back as about -0.004.
void BitStream::writeSignedFloat(F32 value, S32 bitCount)
{
   F32 shifted = value + 1.0f;
   writeIntBits(truncateToBits(F64(shifted) * 0.5 * F64(maxValueOf(bitCount))), bitCount);
}

F32 BitStream::readSignedFloat(S32 bitCount)
{
   return (2.0f * F32(readIntBits(bitCount))) / F32(maxValueOf(bitCount)) - 1.0f;
}

// Sends a direction as two angles scaled to -1..1. phi turns around the z axis, measured from y,
// and spans a full circle; theta spans only half of one, so phi gets one extra bit to keep the
// same step size. The vector (1, 0, 0) gives phi 0.5 and theta 0.
void BitStream::writeNormalVector(const Point3F& normal, S32 bitCount)
{
   F32 phi = std::atan2(normal.x, normal.y) / M_PI_F;
   F32 theta = std::atan2(normal.z, std::sqrt(normal.x * normal.x + normal.y * normal.y)) / (M_PI_F / 2.0f);
   writeSignedFloat(phi, bitCount + 1);
   writeSignedFloat(theta, bitCount);
}

void BitStream::readNormalVector(Point3F* normal, S32 bitCount)
{
   F32 phi = readSignedFloat(bitCount + 1) * M_PI_F;
   F32 theta = readSignedFloat(bitCount) * (M_PI_F / 2.0f);
   normal->x = std::sin(phi) * std::cos(theta);
   normal->y = std::cos(phi) * std::cos(theta);
   normal->z = std::sin(theta);
}

// Uses one flag for a zero vector, and a second to choose between a quantized length and a full
// float. With a maximum of 10 and 8 magnitude bits, length 5 is sent as 127 and returns as about
// 4.98; a length of 10 or more goes as a float. The early return also keeps the division by length
// away from zero.
void BitStream::writeVector(const Point3F& vector, F32 maxMagnitude, S32 magnitudeBits, S32 normalBits)
{
   F32 length = vector.len();
   if (!putFlag(length > 0.0f))
      return;
   if (putFlag(length < maxMagnitude))
      writeUnitFloat(length / maxMagnitude, magnitudeBits);
   else
      writeF32(length);
   writeNormalVector(vector / length, normalBits);
}

void BitStream::readVector(Point3F* vector, F32 maxMagnitude, S32 magnitudeBits, S32 normalBits)
{
   if (!getFlag())
   {
      *vector = Point3F(0.0f, 0.0f, 0.0f);
      return;
   }
   F32 length = 0.0f;
   if (getFlag())
      length = readUnitFloat(magnitudeBits) * maxMagnitude;
   else
      readF32(length);
   Point3F normal;
   readNormalVector(&normal, normalBits);
   *vector = normal * length;
}

namespace
{
/// w of a unit quaternion from x, y, z and the sign flag.
F32 rebuildW(F32 x, F32 y, F32 z, bool negative)
{
   F32 squares = x * x + y * y + z * z;
   // Quantized x, y and z can have squares adding up to slightly more than 1; the clamp keeps the
   // square root from becoming NaN.
   F32 w = std::sqrt(1.0f - (squares < 1.0f ? squares : 1.0f));
   return negative ? -w : w;
}
} // namespace

// Expects a unit quaternion, because w is not sent: the reader recovers its size from the other
// three and needs only its sign.
void BitStream::writeQuat(const RotationQuatF& quat, S32 bitCount)
{
   writeSignedFloat(quat.x, bitCount);
   writeSignedFloat(quat.y, bitCount);
   writeSignedFloat(quat.z, bitCount);
   putFlag(quat.w < 0.0f);
}

void BitStream::readQuat(RotationQuatF* quat, S32 bitCount)
{
   quat->x = readSignedFloat(bitCount);
   quat->y = readSignedFloat(bitCount);
   quat->z = readSignedFloat(bitCount);
   quat->w = rebuildW(quat->x, quat->y, quat->z, getFlag());
}

// Carries position and rotation only, so any scale in the matrix is lost. The quaternion is
// normalized first because rebuildW assumes unit length.
void BitStream::writeTransformMatrix(const MatrixF& matrix)
{
   Point3F position = matrix.getPosition();
   writeF32(position.x);
   writeF32(position.y);
   writeF32(position.z);
   RotationQuatF quat;
   quat.setFromMatrix(matrix);
   quat.normalizeInPlace();
   writeF32(quat.x);
   writeF32(quat.y);
   writeF32(quat.z);
   putFlag(quat.w < 0.0f);
}

void BitStream::readTransformMatrix(MatrixF* matrix)
{
   Point3F position;
   readF32(position.x);
   readF32(position.y);
   readF32(position.z);
   RotationQuatF quat;
   readF32(quat.x);
   readF32(quat.y);
   readF32(quat.z);
   quat.w = rebuildW(quat.x, quat.y, quat.z, getFlag());
   quat.toMatrix(matrix);
   matrix->setPosition(position);
}

// Sends the offset from the reference point in steps of scale, with a width chosen by distance.
// The class limits 2^15, 2^17 and 2^19 match the magnitudes that 16, 18 and 20 bits hold beside
// the sign. At scale 0.5, an offset of 10 along x is 20 steps, class 0, and costs 2 + 3 * 16 = 50
// bits.
void BitStream::putPackedPoint(const Point3F& point, F32 scale)
{
   F32 invScale = 1.0f / scale;
   Point3F delta = point - mReferencePoint;
   F32 distance = delta.len() * invScale;
   U32 sizeClass = distance < 32768.0f ? 0 : distance < 131072.0f ? 1 : distance < 524288.0f ? 2 : 3;
   writeIntBits(sizeClass, 2);
   if (sizeClass == 3)
   {
      // Far points go whole, not relative to the reference point.
      writeF32(point.x);
      writeF32(point.y);
      writeF32(point.z);
      return;
   }
   S32 bits = kPackedPointBits[sizeClass];
   for (U32 i = 0; i < 3; i++)
      writeSignedIntBits(S32(delta[i] * invScale + 0.5f), bits);
}

// Gives the right point only with the scale and reference point the writer used; class 3 needs
// neither.
void BitStream::getPackedPoint(Point3F* point, F32 scale)
{
   U32 sizeClass = readIntBits(2);
   if (sizeClass == 3)
   {
      readF32(point->x);
      readF32(point->y);
      readF32(point->z);
      return;
   }
   S32 bits = kPackedPointBits[sizeClass];
   for (U32 i = 0; i < 3; i++)
      (*point)[i] = mReferencePoint[i] + F32(readSignedIntBits(bits)) * scale;
}

// --- class ids and bit arrays -------------------------------------------------------------------

void BitStream::putNetClassId(U32 classId, U32 classType, U32 classGroup)
{
   U32 bits = gNetClassTable.bitSize ? gNetClassTable.bitSize(classGroup, classType) : 0;
   writeIntBits(classId, S32(bits));
}

S32 BitStream::getNetClassId(U32 classType, U32 classGroup)
{
   U32 bits = gNetClassTable.bitSize ? gNetClassTable.bitSize(classGroup, classType) : 0;
   U32 count = gNetClassTable.classCount ? gNetClassTable.classCount(classGroup, classType) : 0;
   U32 id = readIntBits(S32(bits));
   // The width can encode more ids than there are classes: with 5 classes in 3 bits, 6 is readable
   // but yields -1.
   return id < count ? S32(id) : -1;
}

void BitStream::writeBitArray(const BitArray& array)
{
   U32 count = array.bitCount();
   if (putFlag(count <= 127))
      writeIntBits(count, 7);
   else
      writeU32(count);
   putBits(S32(count), array.bits());
}

void BitStream::readBitArray(BitArray& array)
{
   U32 count = 0;
   if (getFlag())
      count = readIntBits(7);
   else
      readU32(count);
   // Checked before resizing, so a count larger than what is left in the stream leaves the array
   // as it was.
   if (S64(count) > S64(readRoomBits()))
   {
      mError = true;
      return;
   }
   array.resizeBits(count, false);
   getBits(S32(count), array.bits());
}

// --- strings ------------------------------------------------------------------------------------

void BitStream::writePackedString(const char* text, S32 maxLength)
{
   if (!text)
      text = "";
   U32 limit = maxLength < 0 || maxLength > 255 ? 255 : U32(maxLength);
   if (mStringBuffer)
   {
      // Only the part after a prefix shared with the previous string is sent.
      U32 shared = 0;
      // After "player1", the text "player2" shares 6 characters, so a set flag, the number 6 and
      // the coded "2" are sent. The comparison must come before the copy below, which overwrites
      // the previous string.
      while (shared < limit && text[shared] && text[shared] == mStringBuffer[shared])
         shared++;
      std::strncpy(mStringBuffer, text, limit);
      mStringBuffer[limit] = 0;
      // The flag is written only when a string buffer exists, so writer and reader must both have
      // one or both have none.
      if (putFlag(shared > 2))
      {
         writeIntBits(shared, 8);
         StringCoder::instance().encode(*this, text + shared, limit - shared);
         return;
      }
   }
   StringCoder::instance().encode(*this, text, limit);
}

// The output must have room for 256 bytes, since whole buffers are copied whatever the text
// length. After an error the output is empty and the remembered string stays unchanged.
void BitStream::readPackedString(char* out)
{
   // The buffer test comes first so that no flag bit is consumed when there is no buffer, matching
   // the writer.
   if (mStringBuffer && getFlag())
   {
      U32 offset = readIntBits(8);
      char decoded[256];
      StringCoder::instance().decode(*this, decoded, 255 - offset);
      if (mError)
      {
         out[0] = 0;
         return;
      }
      // Keeps the first offset characters of the previous string and replaces the rest; the
      // capacity of 255 - offset keeps the result inside the buffer.
      std::strcpy(mStringBuffer + offset, decoded);
      std::memcpy(out, mStringBuffer, 256);
      return;
   }
   readPackedText(out, 255);
   if (mStringBuffer && !mError)
      std::memcpy(mStringBuffer, out, 256);
}

void BitStream::readPackedText(char* out, U32 capacity)
{
   StringCoder::instance().decode(*this, out, capacity);
   if (mError)
      out[0] = 0;
}

// --- the shared packet stream -------------------------------------------------------------------

BitStream* BitStream::sharedPacketStream(U32 writeSize)
{
   S32 size = writeSize == 0 || writeSize > U32(kPacketBufferSize) ? kPacketBufferSize : S32(writeSize);
   gPacketStream.attachBuffer(gPacketBuffer, size, kPacketBufferSize);
   return &gPacketStream;
}

// Sends the start of the shared buffer up to the shared stream's position, so the packet must have
// been written through sharedPacketStream.
Net::Error BitStream::sendPacketTo(const NetAddress& address)
{
   return NetAddress::sendDatagram(address, gPacketBuffer, gPacketStream.tell());
}

// --- ResizeBitStream ----------------------------------------------------------------------------

ResizeBitStream::ResizeBitStream(U32 minSpace, U32 initialSize) : mMinSpace(minSpace)
{
   if (initialSize == 0)
      initialSize = 2 * minSpace;
   // Allocated with calloc because ensureRoom resizes the block with realloc and the destructor
   // frees it; the stream owns this memory.
   attachBuffer(std::calloc(initialSize, 1), S32(initialSize));
}

ResizeBitStream::~ResizeBitStream()
{
   std::free(mData);
}

// Writes do not grow the buffer themselves, so this is called between them and guarantees
// mMinSpace free bytes. With a minimum of 100, a 200-byte buffer at position 150 grows to 350. The
// block may move, so pointers into the old data become invalid, while the position is kept.
void ResizeBitStream::ensureRoom()
{
   U32 position = tell();
   if (U32(mBufSize) >= position + mMinSpace)
      return;
   U32 oldSize = U32(mBufSize);
   U32 newSize = position + 2 * mMinSpace;
   mData = static_cast<U8*>(std::realloc(mData, newSize));
   // New bytes start clear, so what the stream holds does not depend on the allocator.
   std::memset(mData + oldSize, 0, newSize - oldSize);
   mBufSize = S32(newSize);
   // The limits must follow the new size, or writes would still fail at the old end.
   mMaxReadBitNum = mMaxWriteBitNum = S32(newSize << 3);
}
