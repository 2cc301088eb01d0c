#include "core/util/vector.h"

#include "platform/moduleApi.h"
#include "platform/platformAssert.h"

// Under the sanitizers realloc always moves the block, so growing in steps of 16 copies a long array
// once a step. There the block is kept with spare room, doubled when it fills, and only the capacity
// the vector reports stays addressable (the address sanitizer's container marks poison the rest), so
// a read past the capacity is still reported.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VL2_VECTOR_SPARE_ROOM 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VL2_VECTOR_SPARE_ROOM 1
#endif
#endif

#ifdef VL2_VECTOR_SPARE_ROOM
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
#define VL2_VECTOR_MARKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VL2_VECTOR_MARKS 1
#endif
#endif
#ifdef VL2_VECTOR_MARKS
#include <sanitizer/common_interface_defs.h>
#endif

namespace
{
/// Moves the end of the addressable part of a block of 'room' bytes from oldEnd to newEnd.
void markUsed(void* block, size_t room, size_t oldEnd, size_t newEnd)
{
#ifdef VL2_VECTOR_MARKS
   char* begin = static_cast<char*>(block);
   __sanitizer_annotate_contiguous_container(begin, begin + room, begin + oldEnd, begin + newEnd);
#else
   (void)block;
   (void)room;
   (void)oldEnd;
   (void)newEnd;
#endif
}
} // namespace
#endif

KORVEX_MODULE_API bool reallocVectorStorage(U32* capacity, U32* count, void** elements, U32 newCount,
                                            U32 elementSize)
{
   *count = newCount;
   if (newCount == 0)
   {
      std::free(*elements);
      *elements = nullptr;
      *capacity = 0;
      return true;
   }
   U32 newCapacity = vectorCapacityFor(newCount);
   size_t bytes = size_t(newCapacity) * elementSize;
#ifdef VL2_VECTOR_SPARE_ROOM
   const size_t used = size_t(*capacity) * elementSize;
   const size_t room = *elements ? malloc_usable_size(*elements) : 0;
   // Reused while it fits and is not four times too large (a compacted vector gives memory back).
   if (*elements && bytes <= room && bytes * 4 > room)
   {
      markUsed(*elements, room, used, bytes);
      *capacity = newCapacity;
      return true;
   }
   if (*elements)
      markUsed(*elements, room, used, room);
   const size_t allocated = bytes > room ? std::max(bytes, room * 2) : bytes;
   void* storage = std::realloc(*elements, allocated);
   if (!storage)
      Platform::outOfMemory();
   markUsed(storage, allocated, allocated, bytes);
#else
   void* storage = std::realloc(*elements, bytes);
   if (!storage)
      Platform::outOfMemory();
#endif
   *elements = storage;
   *capacity = newCapacity;
   return true;
}

KORVEX_MODULE_API bool reallocVectorStorageExact(U32* capacity, U32* count, void** elements, U32 newCount,
                                                 U32 elementSize)
{
#ifdef VL2_VECTOR_SPARE_ROOM
   return reallocVectorStorage(capacity, count, elements, newCount, elementSize);
#else
   if (newCount == 0)
      return reallocVectorStorage(capacity, count, elements, newCount, elementSize);
   void* storage = std::realloc(*elements, size_t(newCount) * elementSize);
   if (!storage)
      Platform::outOfMemory();
   *elements = storage;
   *count = newCount;
   *capacity = newCount;
   return true;
#endif
}
