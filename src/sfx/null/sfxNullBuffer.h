#pragma once

// SFXNullBuffer: a buffer that holds no data. It is Ready from construction and never reads its
// stream.

#include "sfx/sfxBuffer.h"

class SFXNullBuffer : public SFXBuffer
{
public:
   SFXNullBuffer(const ThreadSafeRef<SFXStream>& stream, SFXDescription* description);

   /// Frees the packets it is given (none arrive: the buffer has no reader).
   void write(SFXInternal::SFXStreamPacket* const* packets, U32 count) override;

protected:
   void flush() override {}
};
