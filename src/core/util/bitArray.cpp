#include "core/util/bitArray.h"

#include "platform/platformAssert.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

static_assert(std::endian::native == std::endian::little, "bit words are read as little-endian U32");

namespace
{
/// Mask of the bits of word 'index' that lie below 'bitCount'.
U32 maskBelow(U32 index, U32 bitCount)
{
   U32 first = index * 32;
   if (bitCount >= first + 32)
      return U32_MAX;
   return bitCount <= first ? 0 : (1u << (bitCount - first)) - 1;
}

U32 wordCountFor(U32 bitCount)
{
   return U32((U64(bitCount) + 31) / 32);
}
} // namespace

BitArray::BitArray(const BitArray& other)
{
   *this = other;
}

BitArray::BitArray(BitArray&& other) noexcept
{
   *this = std::move(other);
}

BitArray& BitArray::operator=(const BitArray& other)
{
   if (this == &other)
      return *this;
   freeStorage();
   resizeBits(other.mBitCount, false);
   if (mByteSize)
      std::memcpy(mBits, other.mBits, std::min(mByteSize, other.mByteSize));
   return *this;
}

BitArray& BitArray::operator=(BitArray&& other) noexcept
{
   std::swap(mBits, other.mBits);
   std::swap(mByteSize, other.mByteSize);
   std::swap(mBitCount, other.mBitCount);
   return *this;
}

BitArray::~BitArray()
{
   freeStorage();
}

void BitArray::freeStorage()
{
   std::free(mBits);
   mBits = nullptr;
   mByteSize = 0;
   mBitCount = 0;
}

void BitArray::resizeBits(U32 bitCount, bool keep)
{
   if (bitCount == 0)
   {
      freeStorage();
      return;
   }
   U32 needed = U32(((U64(bitCount) + 7) / 8 + 3) & ~U64(3));
   if (needed > mByteSize)
   {
      // Cleared rather than left undefined, so bits beyond the count never hold garbage.
      U8* storage = static_cast<U8*>(std::calloc(needed, 1));
      if (!storage)
         Platform::outOfMemory();
      if (keep && mBits)
         std::memcpy(storage, mBits, mByteSize);
      std::free(mBits);
      mBits = storage;
      mByteSize = needed;
   }
   mBitCount = bitCount;
}

bool BitArray::test(U32 bit) const
{
   AssertFatal(bit < mBitCount, "BitArray::test - bit out of range");
   return (mBits[bit >> 3] >> (bit & 7)) & 1;
}

void BitArray::set(U32 bit)
{
   AssertFatal(bit < mBitCount, "BitArray::set - bit out of range");
   mBits[bit >> 3] |= U8(1u << (bit & 7));
}

void BitArray::clear(U32 bit)
{
   AssertFatal(bit < mBitCount, "BitArray::clear - bit out of range");
   mBits[bit >> 3] &= U8(~(1u << (bit & 7)));
}

void BitArray::setAll()
{
   if (mBits)
      std::memset(mBits, 0xFF, mByteSize);
}

void BitArray::clearAll()
{
   if (mBits)
      std::memset(mBits, 0, mByteSize);
}

U32 BitArray::word(U32 index) const
{
   U32 value;
   std::memcpy(&value, mBits + index * 4, 4);
   return value;
}

void BitArray::setWord(U32 index, U32 value)
{
   std::memcpy(mBits + index * 4, &value, 4);
}

bool BitArray::testAny(const BitArray& other) const
{
   // Only bits both arrays hold count: storage past a bit count may hold stale bits, and the
   // other array may be shorter.
   U32 common = std::min(mBitCount, other.mBitCount);
   for (U32 i = 0; i < wordCountFor(common); i++)
      if (word(i) & other.word(i) & maskBelow(i, common))
         return true;
   return false;
}

void BitArray::combineWith(const BitArray& other)
{
   U32 common = std::min(mBitCount, other.mBitCount);
   for (U32 i = 0; i < wordCountFor(common); i++)
      setWord(i, word(i) | (other.word(i) & maskBelow(i, common)));
}

bool BitArray::allSet() const
{
   for (U32 i = 0; i < wordCountFor(mBitCount); i++)
   {
      U32 mask = maskBelow(i, mBitCount);
      if ((word(i) & mask) != mask)
         return false;
   }
   return true;
}
