// Fuzz target: any bytes opened as an Ogg Vorbis sound, then read, moved, reset and cloned.
// Damaged pages, lying sample counts and odd channel layouts must never make a read write outside
// the caller's buffer.

#include "core/stream/memStream.h"
#include "sfx/media/sfxVorbisStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
/// Decoded bytes per input at most, so a small input that claims hours stays quick.
const U32 ReadLimit = 2u << 20;

void readSome(SFXStream* stream, U32& budget)
{
   static const U32 requests[] = {4, 4096, 10000, 65536};
   for (U32 i = 0; budget > 0; i++)
   {
      U32 request = requests[i % 4] < budget ? requests[i % 4] : budget;
      // A buffer of exactly the request lets the address sanitizer see a write past it.
      std::unique_ptr<U8[]> buffer(new U8[request]);
      U32 read = stream->read(buffer.get(), request);
      if (read > request)
         __builtin_trap();
      budget -= request;
      if (read == 0 && request >= stream->getFormat().getBytesPerSample())
         break;
   }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 0xFFFFFFFFu)
      return 0;
   std::unique_ptr<SFXFileStream> stream(
       SFXVorbisStream::create(new MemStream(U32(size), const_cast<uint8_t*>(data), true, false)));
   if (!stream)
      return 0;
   U32 budget = ReadLimit;
   readSome(stream.get(), budget);
   auto* positionable = dynamic_cast<IPositionable<U32>*>(stream.get());
   U32 length = stream->getDataLength();
   for (U32 position : {length / 2, length, 0u})
   {
      positionable->setPosition(position);
      readSome(stream.get(), budget);
   }
   std::unique_ptr<SFXStream> clone(stream->clone());
   if (clone)
      readSome(clone.get(), budget);
   stream->reset();
   readSome(stream.get(), budget);
   return 0;
}
