#include "core/util/vector.h"

#include "platform/moduleApi.h"
#include "platform/platformAssert.h"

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
   void* storage = std::realloc(*elements, size_t(newCapacity) * elementSize);
   if (!storage)
      Platform::outOfMemory();
   *elements = storage;
   *capacity = newCapacity;
   return true;
}
