#pragma once

// The room left in a packet being written: the sections of a packet (events, ghosts) write an
// entry, check that it left the room the packet's end needs, and take it back when it did not.

#include "core/stream/bitStream.h"

namespace NetPacketRoom
{
/// The stream cannot take another entry: it is past its packet size.
inline bool streamFull(BitStream* stream)
{
   return stream->getBitPosition() > S32(stream->totalSize()) * 8;
}

inline S32 writeLimitBits(BitStream* stream)
{
   return (stream->writeRoom() + S32(stream->tell())) * 8;
}

/// The stream stands at 'mark' with its error cleared and may be written up to 'limitBytes'.
inline void placeWithLimit(BitStream* stream, S32 mark, S32 limitBytes)
{
   stream->attachBuffer(stream->getBuffer(), S32(stream->totalSize()), limitBytes);
   stream->setBitPosition(mark);
}

/// Takes back a write that did not fit: the stream stands at 'mark' again with its error cleared.
inline void rewindTo(BitStream* stream, S32 mark)
{
   placeWithLimit(stream, mark, writeLimitBits(stream) / 8);
}
} // namespace NetPacketRoom
