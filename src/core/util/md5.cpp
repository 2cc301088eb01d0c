#include "core/util/md5.h"

#include <cstring>

namespace
{
// Per-step shift amounts of the four rounds.
constexpr U8 Shifts[64] = {
    7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
    14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
    4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21,
};

// floor(abs(sin(i + 1)) * 2^32), the table T of the RFC.
constexpr U32 Sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

U32 rotateLeft(U32 x, U32 n)
{
   return (x << n) | (x >> (32 - n));
}

U32 readLittleEndian(const U8* p)
{
   return U32(p[0]) | U32(p[1]) << 8 | U32(p[2]) << 16 | U32(p[3]) << 24;
}

void writeLittleEndian(U8* p, U64 value, U32 bytes)
{
   for (U32 i = 0; i < bytes; i++)
      p[i] = U8(value >> (8 * i));
}
} // namespace

void Md5State::init()
{
   mState[0] = 0x67452301;
   mState[1] = 0xefcdab89;
   mState[2] = 0x98badcfe;
   mState[3] = 0x10325476;
   mByteCount = 0;
}

void Md5State::transform(const U8* block)
{
   U32 words[16];
   for (U32 i = 0; i < 16; i++)
      words[i] = readLittleEndian(block + 4 * i);

   U32 a = mState[0], b = mState[1], c = mState[2], d = mState[3];
   for (U32 i = 0; i < 64; i++)
   {
      U32 mixed, index;
      switch (i / 16)
      {
      case 0:
         mixed = (b & c) | (~b & d);
         index = i;
         break;
      case 1:
         mixed = (d & b) | (~d & c);
         index = (5 * i + 1) % 16;
         break;
      case 2:
         mixed = b ^ c ^ d;
         index = (3 * i + 5) % 16;
         break;
      default:
         mixed = c ^ (b | ~d);
         index = (7 * i) % 16;
         break;
      }
      U32 next = b + rotateLeft(a + mixed + Sines[i] + words[index], Shifts[i]);
      a = d;
      d = c;
      c = b;
      b = next;
   }
   mState[0] += a;
   mState[1] += b;
   mState[2] += c;
   mState[3] += d;
}

void Md5State::update(const void* data, dsize_t length)
{
   const U8* bytes = static_cast<const U8*>(data);
   U32 used = U32(mByteCount % 64);
   mByteCount += length;
   while (length > 0)
   {
      dsize_t take = 64 - used < length ? 64 - used : length;
      std::memcpy(mBuffer + used, bytes, take);
      used += U32(take);
      bytes += take;
      length -= take;
      if (used == 64)
      {
         transform(mBuffer);
         used = 0;
      }
   }
}

void Md5State::finalize(U8 digest[DigestSize])
{
   // Pad with 0x80 and zeros up to 56 bytes of the last block, then the message length in bits.
   U64 bitCount = mByteCount * 8;
   static const U8 padding[64] = {0x80};
   U32 used = U32(mByteCount % 64);
   update(padding, used < 56 ? 56 - used : 120 - used);
   U8 length[8];
   writeLittleEndian(length, bitCount, 8);
   update(length, 8);

   for (U32 i = 0; i < 4; i++)
      writeLittleEndian(digest + 4 * i, mState[i], 4);
   init();
}
