#pragma once

// Helpers of the sound stream tests: streams over bytes in memory and reading a stream out.

#include "core/stream/memStream.h"
#include "sfx/sfxStream.h"

#include <cstring>
#include <string>

namespace SFXStreamTest
{
/// A readable memory stream holding a copy of 'bytes'.
inline MemStream* memoryStream(const std::string& bytes)
{
   MemStream* stream = new MemStream(U32(bytes.size()), nullptr, true, false);
   if (!bytes.empty())
      std::memcpy(stream->getBuffer(), bytes.data(), bytes.size());
   return stream;
}

/// Reads the stream to its end in requests of 'chunk' bytes.
inline std::string readAll(SFXStream* stream, U32 chunk = 4096)
{
   std::string out;
   std::string buffer(chunk, '\0');
   for (;;)
   {
      U32 read = stream->read(reinterpret_cast<U8*>(&buffer[0]), chunk);
      if (read == 0)
         break;
      out.append(buffer.data(), read);
   }
   return out;
}

/// Reads up to 'count' bytes.
inline std::string readSome(SFXStream* stream, U32 count)
{
   std::string buffer(count, '\0');
   U32 read = stream->read(reinterpret_cast<U8*>(&buffer[0]), count);
   buffer.resize(read);
   return buffer;
}
} // namespace SFXStreamTest
