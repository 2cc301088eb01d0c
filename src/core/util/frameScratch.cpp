/*
 * Serves temporary memory from one malloc'd buffer by advancing a level. Storing an earlier level
 * gives back everything allocated since, so users must restore levels in reverse order of saving
 * them.
 */
#include "core/util/frameScratch.h"

#include "platform/platformAssert.h"

#include <cstdlib>

namespace
{
U8* gBuffer = nullptr;
U32 gCapacity = 0;
U32 gLevel = 0;
} // namespace

namespace FrameScratch
{
void init(U32 capacity)
{
   // A repeated init drops the old area, and pointers into it die; on the first call free receives
   // null and does nothing.
   std::free(gBuffer);
   gBuffer = static_cast<U8*>(std::malloc(capacity));
   if (!gBuffer)
      Platform::outOfMemory();
   gCapacity = capacity;
   gLevel = 0;
}

void shutdown()
{
   std::free(gBuffer);
   gBuffer = nullptr;
   gCapacity = 0;
   gLevel = 0;
}

bool isInitialized()
{
   return gBuffer != nullptr;
}

void* alloc(U32 size)
{
   // At level 5 a 10-byte request starts at 8 and leaves the level at 18.
   U32 start = (gLevel + 3u) & ~3u;
   if (!gBuffer || U64(start) + size > gCapacity)
   {
      // Running past the area would corrupt memory: stop here.
      AssertISV(false, formatToScratch(
                           "FrameScratch::alloc - FrameScratch exhausted (%u bytes asked at level %u of %u)",
                           size, start, gCapacity));
      Platform::exitProcess(1);
   }
   gLevel = start + size;
   return gBuffer + start;
}

void* tryAlloc(U64 size)
{
   const U64 start = (U64(gLevel) + 3u) & ~U64(3);
   if (!gBuffer || start + size > gCapacity)
      return nullptr;
   return alloc(U32(size));
}

U32 getLevel()
{
   return gLevel;
}

void setLevel(U32 level)
{
   gLevel = level;
}

U32 getCapacity()
{
   return gCapacity;
}
} // namespace FrameScratch
