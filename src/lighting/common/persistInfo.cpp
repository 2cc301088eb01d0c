/*
 * Owns a list of chunks and streams it behind a version and a count. Reading picks each chunk's
 * class from its stored type and then lets the chunk read its own body. Writing follows the same
 * order, so a change on one side needs its match on the other.
 */
#include "lighting/common/persistInfo.h"

#include "core/stream/stream.h"
#include "lighting/common/sceneLighting.h"

bool PersistInfo::PersistChunk::read(Stream& stream)
{
   return stream.readU32(mChunkCRC);
}

bool PersistInfo::PersistChunk::write(Stream& stream)
{
   return stream.writeU32(mChunkCRC);
}

PersistInfo::~PersistInfo()
{
   clear();
}

void PersistInfo::clear()
{
   for (PersistChunk* chunk : mChunks)
      delete chunk;
   mChunks.clear();
}

bool PersistInfo::read(Stream& stream, const SceneLightingInterfaces* interfaces)
{
   U32 version = 0;
   U32 count = 0;
   if (!stream.readU32(version) || version != Version || !stream.readU32(count) || count < 1)
      return false;
   // The count is not trusted for any allocation: each chunk is made only once its type was read.
   for (U32 i = 0; i < count; i++)
   {
      U32 type = 0;
      if (!stream.readU32(type))
         return false;
      // Type 0 must come first and nowhere else: type 2 at i = 0 fails, and so does type 0 at i =
      // 1.
      if ((i == 0) != (type == PersistChunk::MissionChunkType))
         return false;
      PersistChunk* chunk = nullptr;
      if (interfaces)
         for (SceneLightingInterface* lightingInterface : interfaces->list())
            if ((chunk = lightingInterface->createChunk(type)) != nullptr)
               break;
      if (!chunk && type == PersistChunk::MissionChunkType)
         chunk = new MissionChunk;
      if (!chunk)
         return false;
      // Stored before its body is read, so that clear() also frees a chunk whose read fails.
      mChunks.push_back(chunk);
      if (!chunk->read(stream))
         return false;
   }
   return true;
}

bool PersistInfo::write(Stream& stream)
{
   if (!stream.writeU32(Version) || !stream.writeU32(U32(mChunks.size())))
      return false;
   for (PersistChunk* chunk : mChunks)
      if (!stream.writeU32(chunk->mChunkType) || !chunk->write(stream))
         return false;
   return true;
}
