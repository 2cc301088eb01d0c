#include "game/levelgen/stringMD5.h"

#include "console/console.h"
#include "core/util/md5.h"

#include <cstring>

void md5HexText(const U8* data, size_t length, char text[33])
{
   static const char kDigits[] = "0123456789ABCDEF";
   Md5State state;
   state.update(data, length);
   U8 digest[Md5State::DigestSize];
   state.finalize(digest);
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
