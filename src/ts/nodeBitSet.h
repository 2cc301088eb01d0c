#pragma once

// NodeBitSet: 2048 bits in 64 words, bit i in word i / 32 at position i % 32. Sequences keep one set
// per kind of animated node or object, instances keep their node masks in them.

#include "platform/types.h"

#include <cstring>

class NodeBitSet
{
public:
   static constexpr U32 WordCount = 64;
   static constexpr U32 BitCount = WordCount * 32;

   NodeBitSet() { clearAll(); }

   void clearAll() { std::memset(mWords, 0, sizeof(mWords)); }
   void setAll() { std::memset(mWords, 0xFF, sizeof(mWords)); }
   bool test(U32 bit) const { return bit < BitCount && (mWords[bit >> 5] & (1u << (bit & 31))) != 0; }
   void set(U32 bit)
   {
      if (bit < BitCount)
         mWords[bit >> 5] |= 1u << (bit & 31);
   }
   void clear(U32 bit)
   {
      if (bit < BitCount)
         mWords[bit >> 5] &= ~(1u << (bit & 31));
   }
   void set(U32 bit, bool value) { value ? set(bit) : clear(bit); }

   NodeBitSet& operator|=(const NodeBitSet& other)
   {
      for (U32 i = 0; i < WordCount; i++)
         mWords[i] |= other.mWords[i];
      return *this;
   }
   /// Difference: keeps the bits that 'other' does not have.
   NodeBitSet& operator-=(const NodeBitSet& other)
   {
      for (U32 i = 0; i < WordCount; i++)
         mWords[i] &= ~other.mWords[i];
      return *this;
   }
   NodeBitSet& operator^=(const NodeBitSet& other)
   {
      for (U32 i = 0; i < WordCount; i++)
         mWords[i] ^= other.mWords[i];
      return *this;
   }
   bool operator==(const NodeBitSet& other) const
   {
      return std::memcmp(mWords, other.mWords, sizeof(mWords)) == 0;
   }
   bool operator!=(const NodeBitSet& other) const { return !(*this == other); }

   /// Clears (or sets) bits 0 to n inclusive.
   void clearThrough(U32 n);
   void setThrough(U32 n);

   /// The first set bit; BitCount when the set is empty.
   U32 start() const { return next(0); }
   /// The first set bit at or after 'bit'; BitCount when none is left.
   U32 next(U32 bit) const;
   /// Advances past 'bit' to the next set bit.
   void advance(U32& bit) const { bit = next(bit + 1); }
   /// One more than the highest set bit; 0 when empty.
   U32 end() const;
   /// The number of set bits among bits 0 .. n-1 (the ordinal of bit n among the set bits).
   U32 count(U32 n) const;
   U32 countAll() const { return count(BitCount); }
   bool testAll() const;

   /// Bits n and above move up by one (the top bit falls off); bit n takes 'value'.
   void insertBit(U32 n, bool value);
   /// Bits above n move down by one; the top bit becomes 0.
   void eraseBit(U32 n);

   U32 word(U32 index) const { return mWords[index]; }
   void setWord(U32 index, U32 value) { mWords[index] = value; }

private:
   U32 mWords[WordCount];
};
