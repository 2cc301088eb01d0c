// Fuzz target: the text that TCP peers and web servers send. The input runs through the TCP line
// splitter in pieces, as received blocks, and, read as zero-terminated lines, through the header
// parsing of response buffers. The first two bytes choose the line cap and the block size.

#include "app/net/httpObject.h"
#include "app/net/tcpLineSplitter.h"
#include "platform/platformAssert.h"
#include "social/requestParty.h"
#include "social/requestPartyBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
void require(bool condition)
{
   if (!condition)
      std::abort();
}

void splitLines(const U8* data, U32 size, U32 cap, U32 blockSize)
{
   TCPLineSplitter splitter;
   U32 consumed = 0;
   for (U32 start = 0; start < size; start += blockSize)
   {
      const U8* bytes = data + start;
      U32 left = size - start < blockSize ? size - start : blockSize;
      while (left > 0)
      {
         const U32 used = splitter.take(bytes, left, cap);
         require(used <= left);
         if (splitter.hasLine())
            require(std::strlen(splitter.line()) <= cap);
         else
            require(used == left);
         bytes += used;
         left -= used;
         consumed += used;
      }
   }
   require(consumed == size);
   if (const char* last = splitter.finishPartial())
      require(std::strlen(last) <= cap && last[0] != 0);
}

void parseHeaders(const U8* data, U32 size)
{
   RequestPartyBuffer::forEachHeader(reinterpret_cast<const char*>(data), size,
                                     [](const String& name, const String& value)
                                     {
                                        require(name.findChar(':') < 0);
                                        require(value == value.trimmed());
                                     });
}

void escapeTexts(const U8* data, U32 size)
{
   const std::string text(reinterpret_cast<const char*>(data), size);
   const char* zeroFree = text.c_str();
   require(RequestParty::OAuthUnescape(RequestParty::OAuthEscape(zeroFree).chars()) == String(zeroFree));
   char encoded[64];
   HTTPObject::urlEncode(encoded, zeroFree, sizeof(encoded));
   require(std::strlen(encoded) < sizeof(encoded));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 2 || size > 65536)
      return 0;
   const U32 cap = 1 + data[0];
   const U32 blockSize = 1 + data[1];
   splitLines(data + 2, U32(size - 2), cap, blockSize);
   parseHeaders(data + 2, U32(size - 2));
   escapeTexts(data + 2, U32(size - 2));
   return 0;
}
