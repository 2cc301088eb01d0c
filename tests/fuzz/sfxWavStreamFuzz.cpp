// Fuzz target: any bytes opened as a RIFF WAVE sound, then read in requests of several sizes,
// moved, reset and cloned. The chunk walk must neither loop nor read outside the data, whatever
// sizes the chunks claim.

#include "core/stream/memStream.h"
#include "sfx/media/sfxWavStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
const U32 ReadLimit = 4u << 20;

void readSome(SFXStream* stream, U32& budget)
{
   static const U32 requests[] = {1, 7, 4096, 65536};
   static U8 buffer[65536];
   for (U32 i = 0; budget > 0; i++)
   {
      U32 request = requests[i % 4] < budget ? requests[i % 4] : budget;
      U32 read = stream->read(buffer, request);
      if (read > request)
         __builtin_trap();
      if (read == 0 && request >= stream->getFormat().getBytesPerSample())
         break;
      budget -= request;
   }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 0xFFFFFFFFu)
      return 0;
   std::unique_ptr<SFXFileStream> stream(
       SFXWavStream::create(new MemStream(U32(size), const_cast<uint8_t*>(data), true, false)));
   if (!stream)
      return 0;
   U32 budget = ReadLimit;
   readSome(stream.get(), budget);
   auto* positionable = dynamic_cast<IPositionable<U32>*>(stream.get());
   U32 length = stream->getDataLength();
   for (U32 position : {length / 3 + 1, length, length + 5, 0u})
   {
      positionable->setPosition(position);
      if (positionable->getPosition() > length)
         __builtin_trap();
      readSome(stream.get(), budget);
   }
   stream->reset();
   std::unique_ptr<SFXStream> clone(stream->clone());
   if (clone)
      readSome(clone.get(), budget);
   return 0;
}
