#pragma once

// BitArray: a resizable array of bits. Bit i lives in byte i / 8 at bit position i % 8, least
// significant first; the storage is a whole number of 32-bit words.

#include "platform/types.h"

class BitArray
{
public:
   BitArray() = default;
   explicit BitArray(U32 bitCount) { resizeBits(bitCount, false); }
   BitArray(const BitArray& other);
   BitArray(BitArray&& other) noexcept;
   BitArray& operator=(const BitArray& other);
   BitArray& operator=(BitArray&& other) noexcept;
   ~BitArray();

   /// Sets the bit count. Storage grows when needed (keeping the old bits when 'keep' is set) and
   /// shrinks only to nothing, for a count of 0. Newly allocated bytes start clear.
   void resizeBits(U32 bitCount, bool keep);

   U32 bitCount() const { return mBitCount; }
   U32 byteSize() const { return mByteSize; }
   U8* bits() { return mBits; }
   const U8* bits() const { return mBits; }

   bool test(U32 bit) const;
   void set(U32 bit);
   void clear(U32 bit);
   /// Sets or clears every byte of the storage.
   void setAll();
   void clearAll();

   /// True when some bit below both bit counts is set in both arrays.
   bool testAny(const BitArray& other) const;
   /// Sets every bit below this array's bit count that is set in 'other'.
   void combineWith(const BitArray& other);
   /// True when every bit below the bit count is set (true for no bits).
   bool allSet() const;

private:
   U32 word(U32 index) const;
   void setWord(U32 index, U32 value);
   void freeStorage();

   U8* mBits = nullptr;
   U32 mByteSize = 0;
   U32 mBitCount = 0;
};
