#include "core/util/hashFunction.h"

namespace
{
void mix32(U32& a, U32& b, U32& c)
{
   a -= b, a -= c, a ^= c >> 13;
   b -= c, b -= a, b ^= a << 8;
   c -= a, c -= b, c ^= b >> 13;
   a -= b, a -= c, a ^= c >> 12;
   b -= c, b -= a, b ^= a << 16;
   c -= a, c -= b, c ^= b >> 5;
   a -= b, a -= c, a ^= c >> 3;
   b -= c, b -= a, b ^= a << 10;
   c -= a, c -= b, c ^= b >> 15;
}

void mix64(U64& a, U64& b, U64& c)
{
   a -= b, a -= c, a ^= c >> 43;
   b -= c, b -= a, b ^= a << 9;
   c -= a, c -= b, c ^= b >> 8;
   a -= b, a -= c, a ^= c >> 38;
   b -= c, b -= a, b ^= a << 23;
   c -= a, c -= b, c ^= b >> 5;
   a -= b, a -= c, a ^= c >> 35;
   b -= c, b -= a, b ^= a << 49;
   c -= a, c -= b, c ^= b >> 11;
   a -= b, a -= c, a ^= c >> 12;
   b -= c, b -= a, b ^= a << 18;
   c -= a, c -= b, c ^= b >> 22;
}

/// Little-endian word of 'count' bytes.
template<class Word> Word readWord(const U8* bytes, U32 count)
{
   Word word = 0;
   for (U32 i = 0; i < count; i++)
      word |= Word(bytes[i]) << (8 * i);
   return word;
}

/// The block loop and tail shared by both hashes: blocks of three words are added to the state
/// and mixed; then the length goes into the third word, whose lowest byte it owns, and the tail
/// bytes fill the first two words and the rest of the third before the last mix.
template<class Word>
Word hashBytes(const U8* k, U32 length, Word a, Word b, Word c, void (*mix)(Word&, Word&, Word&))
{
   const U32 wordSize = sizeof(Word);
   U32 remaining = length;
   for (; remaining >= 3 * wordSize; remaining -= 3 * wordSize, k += 3 * wordSize)
   {
      a += readWord<Word>(k, wordSize);
      b += readWord<Word>(k + wordSize, wordSize);
      c += readWord<Word>(k + 2 * wordSize, wordSize);
      mix(a, b, c);
   }
   c += length;
   Word* words[2] = {&a, &b};
   for (U32 w = 0; w < 2 && remaining; w++)
   {
      U32 count = remaining < wordSize ? remaining : wordSize;
      *words[w] += readWord<Word>(k, count);
      k += count;
      remaining -= count;
   }
   if (remaining)
      c += readWord<Word>(k, remaining) << 8;
   mix(a, b, c);
   return c;
}
} // namespace

U32 computeJenkinsHash(const void* data, U32 length, U32 initialValue)
{
   return hashBytes<U32>(static_cast<const U8*>(data), length, 0x9e3779b9u, 0x9e3779b9u, initialValue, mix32);
}

U64 computeJenkinsHash64(const void* data, U32 length, U64 initialValue)
{
   return hashBytes<U64>(static_cast<const U8*>(data), length, initialValue, initialValue,
                         0x9e3779b97f4a7c13ull, mix64);
}
