#pragma once

// PersistInfo: the contents of a lighting cache file. Layout, all integers unsigned 32-bit little
// endian: version 17, chunk count N (at least 1), then N chunks, each its type and its body. The
// first chunk is the mission chunk (type 0, the level check); the others come from the lighting
// interfaces (type 2: a terrain's validation value and its light map as PNG), in the order of
// the bake's proxies.

#include "core/util/vector.h"
#include "platform/types.h"

class SceneLightingInterfaces;
class Stream;

class PersistInfo
{
public:
   static constexpr U32 Version = 17;

   /// One chunk: its type and CRC; the base reads and writes the CRC only.
   class PersistChunk
   {
   public:
      enum ChunkType : U32
      {
         MissionChunkType = 0,
         TerrainChunkType = 2,
      };

      explicit PersistChunk(U32 type) : mChunkType(type) {}
      virtual ~PersistChunk() = default;
      PersistChunk(const PersistChunk&) = delete;
      PersistChunk& operator=(const PersistChunk&) = delete;

      virtual bool read(Stream& stream);
      virtual bool write(Stream& stream);

      U32 mChunkType;
      U32 mChunkCRC = 0;
   };

   /// The first chunk: 17 XOR the mission CRC.
   class MissionChunk : public PersistChunk
   {
   public:
      MissionChunk() : PersistChunk(MissionChunkType) {}
   };

   PersistInfo() = default;
   ~PersistInfo();
   PersistInfo(const PersistInfo&) = delete;
   PersistInfo& operator=(const PersistInfo&) = delete;

   /// Reads a whole file; chunks other than the mission chunk are made by the interfaces. False,
   /// with the chunks read so far kept, at the first fault.
   bool read(Stream& stream, const SceneLightingInterfaces* interfaces);
   bool write(Stream& stream);

   /// Takes the chunk.
   void add(PersistChunk* chunk) { mChunks.push_back(chunk); }
   void clear();

   Vector<PersistChunk*> mChunks;
};
