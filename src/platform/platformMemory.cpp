/*
 * Wraps the C run-time's memory calls so that a zero count never reaches the copy, fill and
 * compare functions.
 */
#include "platform/platformMemory.h"

#include "core/util/consoleSeam.h"

#include <cstdlib>
#include <cstring>

void* copyMemory(void* destination, const void* source, dsize_t count)
{
   // The C library wants valid pointers even for zero bytes, so an empty range with null pointers
   // must return before the call.
   return count ? std::memcpy(destination, source, count) : destination;
}

void* moveMemory(void* destination, const void* source, dsize_t count)
{
   return count ? std::memmove(destination, source, count) : destination;
}

void* fillMemory(void* destination, U8 value, dsize_t count)
{
   return count ? std::memset(destination, value, count) : destination;
}

S32 compareMemory(const void* a, const void* b, dsize_t count)
{
   return count ? S32(std::memcmp(a, b, count)) : 0;
}

void* alignedAlloc(dsize_t size, dsize_t alignment)
{
   // posix_memalign refuses an alignment smaller than a pointer: with 8-byte pointers, a request
   // for 4 is raised to 8.
   if (alignment < sizeof(void*))
      alignment = sizeof(void*);
   void* memory = nullptr;
   return posix_memalign(&memory, alignment, size) == 0 ? memory : nullptr;
}

void alignedFree(void* memory)
{
   std::free(memory);
}

void freeMemoryDump()
{
   const S32 blocks = 0;
   const S32 maxDepth = 0;
   const S32 minDepth = 1000;
   const F64 averageDepth = 0.0; // no blocks: no depth to average
   Con::normalPrintf("Total free blocks: %d  Max Depth: %d  Min Depth: %d  Average Depth: %g", blocks,
                     maxDepth, minDepth, averageDepth);
}
