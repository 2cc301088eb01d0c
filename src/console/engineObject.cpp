#include "console/engineObject.h"

#include "console/engineTypeInfo.h"
#include "core/util/str.h"
#include "platform/moduleApi.h"
#include "platform/platformAssert.h"

#include <cstdlib>

namespace
{
IEngineObjectPool* gCurrentPool = nullptr;

// The allocations made by operator new whose constructors have not run yet. The constructor takes
// the pool from here when the object lies inside one of them, so objects made any other way
// (static, on the stack, as members) get no pool. More than one is pending when the arguments of a
// new expression make engine objects themselves: the language allocates before it evaluates them.
struct PendingAllocation
{
   const U8* memory = nullptr;
   size_t size = 0;
   IEngineObjectPool* pool = nullptr;
};
/// Far deeper than new expressions nest; past it the oldest is forgotten (its object gets no pool).
const U32 kMaxPending = 16;
thread_local PendingAllocation tPending[kMaxPending];
thread_local U32 tPendingCount = 0;

void pushPending(const PendingAllocation& allocation)
{
   if (tPendingCount == kMaxPending)
   {
      for (U32 i = 1; i < kMaxPending; i++)
         tPending[i - 1] = tPending[i];
      tPendingCount--;
   }
   tPending[tPendingCount++] = allocation;
}

IEngineObjectPool* takePendingPool(const void* object)
{
   const U8* address = static_cast<const U8*>(object);
   // The newest first: memory freed and handed out again lies in an older entry too.
   for (U32 i = tPendingCount; i-- > 0;)
   {
      const PendingAllocation& entry = tPending[i];
      if (address < entry.memory || address >= entry.memory + entry.size)
         continue;
      IEngineObjectPool* pool = entry.pool;
      for (U32 j = i + 1; j < tPendingCount; j++)
         tPending[j - 1] = tPending[j];
      tPendingCount--;
      return pool;
   }
   return nullptr;
}
} // namespace

void* EngineCRuntimeObjectPool::allocateObject(U32 size)
{
   return std::malloc(size ? size : 1);
}

void EngineCRuntimeObjectPool::freeObject(void* memory)
{
   std::free(memory);
}

EngineCRuntimeObjectPool* EngineCRuntimeObjectPool::instance()
{
   static EngineCRuntimeObjectPool pool;
   return &pool;
}

EngineObject::EngineObject() : mPool(takePendingPool(this)) {}

EngineObject::EngineObject(const EngineObject&) : StrongRefBase(), mPool(takePendingPool(this)) {}

void EngineObject::setCurrentPool(IEngineObjectPool* pool)
{
   gCurrentPool = pool;
}

IEngineObjectPool* EngineObject::currentPool()
{
   return gCurrentPool ? gCurrentPool : EngineCRuntimeObjectPool::instance();
}

KORVEX_MODULE_API void* EngineObject::operator new(size_t size)
{
   IEngineObjectPool* pool = currentPool();
   void* memory = pool->allocateObject(U32(size));
   if (!memory)
      Platform::outOfMemory();
   pushPending(PendingAllocation{static_cast<const U8*>(memory), size, pool});
   return memory;
}

void EngineObject::operator delete(EngineObject* object, std::destroying_delete_t)
{
   IEngineObjectPool* pool = object->mPool;
   void* memory = dynamic_cast<void*>(object);
   object->~EngineObject();
   if (pool)
      pool->freeObject(memory);
}

KORVEX_MODULE_API void EngineObject::operator delete(void* memory)
{
   if (memory)
      currentPool()->freeObject(memory);
}

void EngineObject::selfDestruct()
{
   prepareDestroy();
   destroyAndFree();
}

void EngineObject::destroyAndFree()
{
   IEngineObjectPool* pool = mPool;
   void* memory = dynamic_cast<void*>(this);
   this->~EngineObject();
   if (pool)
      pool->freeObject(memory);
}

const EngineTypeInfo* EngineObject::getType() const
{
   return staticGetType();
}

String EngineObject::describeForDebug() const
{
   const EngineTypeInfo* type = getType();
   return String::formatted("class: %s", type ? type->qualifiedName().chars() : "");
}

StaticEngineObject::StaticEngineObject()
{
   mRefCount = 1;
   mPool = nullptr;
}
