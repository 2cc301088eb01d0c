// Fuzz target: lighting cache files read by the cache reader, as they come from a player's disk.
// A file that reads has its mission chunk first and only there, and every terrain chunk holds a
// whole R8G8B8 light map; it is then written back and must read again to the same chunks.

#include "core/stream/memStream.h"
#include "core/util/frameScratch.h"
#include "gfx/bitmap/gBitmap.h"
#include "lighting/common/blTerrainSystem.h"
#include "lighting/common/persistInfo.h"
#include "lighting/common/sceneLighting.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void check(bool condition)
{
   if (!condition)
      abort();
}

/// Checks what a successful read holds.
void checkChunks(const PersistInfo& info)
{
   check(!info.mChunks.empty());
   for (U32 i = 0; i < info.mChunks.size(); i++)
   {
      const PersistInfo::PersistChunk* chunk = info.mChunks[i];
      check((i == 0) == (chunk->mChunkType == PersistInfo::PersistChunk::MissionChunkType));
      if (const blTerrainChunk* terrain = dynamic_cast<const blTerrainChunk*>(chunk))
      {
         const GBitmap* map = terrain->mLightmap;
         check(map && map->getFormat() == GFXFormatR8G8B8 && map->getBits());
         check(map->getByteSize() >= map->getWidth() * map->getHeight() * 3);
      }
   }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   // Set up as start-up would: engine code reached from here may take scratch memory.
   if (!FrameScratch::isInitialized())
      FrameScratch::init(1u << 20);
   if (size > (1u << 20))
      return 0;
   // Light maps of at most 16 MiB keep every run quick; the reader's size checks are under test.
   GBitmap::setAllocationLimit(16u << 20);
   static SceneLightingInterfaces* interfaces = []
   {
      SceneLightingInterfaces* list = new SceneLightingInterfaces;
      list->add(new blTerrainSystem);
      list->prepare();
      return list;
   }();

   U8 empty = 0;
   MemStream stream(U32(size), size ? const_cast<uint8_t*>(data) : &empty, true, false);
   PersistInfo info;
   if (!info.read(stream, interfaces))
      return 0;
   checkChunks(info);

   MemStream written(4096, true, true);
   check(info.write(written));
   MemStream again(written.tell(), written.getBuffer(), true, false);
   PersistInfo back;
   check(back.read(again, interfaces));
   check(back.mChunks.size() == info.mChunks.size());
   for (U32 i = 0; i < info.mChunks.size(); i++)
      check(back.mChunks[i]->mChunkCRC == info.mChunks[i]->mChunkCRC);
   checkChunks(back);
   return 0;
}
