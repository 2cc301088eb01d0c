#include "console/engineObject.h"

#include "console/engineTypeInfo.h"
#include "core/util/str.h"
#include "platform/platformAssert.h"

#include <cstdlib>

namespace
{
IEngineObjectPool* gCurrentPool = nullptr;

// The allocation made by operator new whose constructor has not run yet. The constructor takes the
// pool from here when the object lies inside that allocation, so objects made any other way (static,
// on the stack, as members) get no pool.
struct PendingAllocation
{
   const U8* memory = nullptr;
   size_t size = 0;
   IEngineObjectPool* pool = nullptr;
};
thread_local PendingAllocation tPending;

IEngineObjectPool* takePendingPool(const void* object)
{
   const U8* address = static_cast<const U8*>(object);
   if (!tPending.memory || address < tPending.memory || address >= tPending.memory + tPending.size)
      return nullptr;
   IEngineObjectPool* pool = tPending.pool;
   tPending = PendingAllocation();
   return pool;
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

void* EngineObject::operator new(size_t size)
{
   IEngineObjectPool* pool = currentPool();
   void* memory = pool->allocateObject(U32(size));
   if (!memory)
      Platform::outOfMemory();
   tPending = PendingAllocation{static_cast<const U8*>(memory), size, pool};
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

void EngineObject::operator delete(void* memory)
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
