#include "game/levelgen/stringMD5.h"

#include "console/console.h"
#include "console/consoleInternal.h"

#include <cstring>

namespace
{
// Per-round shift amounts and the sine-derived constants of RFC 1321.
const U32 kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

const U32 kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

U32 rotateLeft(U32 x, U32 n)
{
   return (x << n) | (x >> (32 - n));
}

void processBlock(U32 state[4], const U8 block[64])
{
   U32 m[16];
   for (U32 i = 0; i < 16; i++)
      m[i] = U32(block[i * 4]) | (U32(block[i * 4 + 1]) << 8) | (U32(block[i * 4 + 2]) << 16) |
             (U32(block[i * 4 + 3]) << 24);
   U32 a = state[0], b = state[1], c = state[2], d = state[3];
   for (U32 i = 0; i < 64; i++)
   {
      U32 f, g;
      if (i < 16)
      {
         f = (b & c) | (~b & d);
         g = i;
      }
      else if (i < 32)
      {
         f = (d & b) | (~d & c);
         g = (5 * i + 1) % 16;
      }
      else if (i < 48)
      {
         f = b ^ c ^ d;
         g = (3 * i + 5) % 16;
      }
      else
      {
         f = c ^ (b | ~d);
         g = (7 * i) % 16;
      }
      const U32 next = d;
      d = c;
      c = b;
      b = b + rotateLeft(a + f + kSine[i] + m[g], kShift[i]);
      a = next;
   }
   state[0] += a;
   state[1] += b;
   state[2] += c;
   state[3] += d;
}
} // namespace

void md5Digest(const U8* data, size_t length, U8 digest[16])
{
   U32 state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
   size_t done = 0;
   for (; length - done >= 64; done += 64)
      processBlock(state, data + done);
   // The tail, a one bit, zeros, and the length in bits (little-endian) fill one or two blocks.
   U8 tail[128] = {};
   const size_t rest = length - done;
   if (rest)
      std::memcpy(tail, data + done, rest);
   tail[rest] = 0x80;
   const size_t tailLength = rest < 56 ? 64 : 128;
   const U64 bits = U64(length) * 8;
   for (U32 i = 0; i < 8; i++)
      tail[tailLength - 8 + i] = U8(bits >> (8 * i));
   for (size_t at = 0; at < tailLength; at += 64)
      processBlock(state, tail + at);
   for (U32 i = 0; i < 4; i++)
      for (U32 k = 0; k < 4; k++)
         digest[i * 4 + k] = U8(state[i] >> (8 * k));
}

void md5HexText(const U8* data, size_t length, char text[33])
{
   static const char kDigits[] = "0123456789ABCDEF";
   U8 digest[16];
   md5Digest(data, length, digest);
   for (U32 i = 0; i < 16; i++)
   {
      text[i * 2] = kDigits[digest[i] >> 4];
      text[i * 2 + 1] = kDigits[digest[i] & 15];
   }
   text[32] = 0;
}

ConsoleFunction(getStringMD5, const char*, 2, 2, "")
{
   // One result buffer for the process, valid until the next call (main thread only).
   static char result[33];
   md5HexText(reinterpret_cast<const U8*>(argv[1]), std::strlen(argv[1]), result);
   return result;
}
