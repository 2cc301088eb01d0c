#pragma once

// SFXStream: a reader of decoded PCM sample data with a known format, sample count and duration.
// Buffers, read items and voices on different threads hold references to one stream, so it is
// counted thread-safely; it is read by one thread at a time. reset goes back to the first sample.
// Readers that can seek also offer IPositionable<U32> of byte positions within the sample data.

#include "core/stream/streamInterfaces.h"
#include "platform/threads/threadSafeRefCount.h"
#include "sfx/sfxCommon.h"

class SFXStream : public ThreadSafeRefCount<SFXStream>, public IInputStream<U8>, public IResettable
{
public:
   /// Reads up to 'count' bytes of decoded sample data; answers the bytes read.
   U32 read(U8* buffer, U32 count) override = 0;
   virtual ~SFXStream() = default;
   /// A new independent stream positioned like this one, or null.
   virtual SFXStream* clone() const { return nullptr; }
   virtual const SFXFormat& getFormat() const = 0;
   /// Sample frames.
   virtual U32 getSampleCount() const = 0;
   /// Bytes of sample data.
   virtual U32 getDataLength() const = 0;
   /// Milliseconds.
   virtual U32 getDuration() const = 0;
   virtual bool isEOS() const = 0;
};
