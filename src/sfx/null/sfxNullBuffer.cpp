/*
 * Serves as a buffer that is ready as soon as it is constructed and destroys, unread, the packets
 * passed to write.
 */
#include "sfx/null/sfxNullBuffer.h"

#include "sfx/sfxInternal.h"

SFXNullBuffer::SFXNullBuffer(const ThreadSafeRef<SFXStream>& stream, SFXDescription* description)
    : SFXBuffer(stream, description, false)
{
   mStatus.store(STATUS_Ready);
}

void SFXNullBuffer::write(SFXInternal::SFXStreamPacket* const* packets, U32 count)
{
   for (U32 i = 0; i < count; i++)
      SFXInternal::SFXStreamPacket::destroy(packets[i]);
}
