#include "console/engineObject.h"

#include "console/engineTypeInfo.h"
#include "core/util/str.h"
#include "platform/moduleApi.h"
#include "platform/platformAssert.h"

#include "platform/threads/spinLock.h"
#include "platform/threads/threadStorage.h"

#include <cstdlib>
#include <mutex>

// Under the sanitizers every object comes from the general allocator, so that a use after free or a
// race on an object's memory is still reported.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VL2_OBJECT_SIZE_CLASSES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VL2_OBJECT_SIZE_CLASSES 0
#endif
#endif
#ifndef VL2_OBJECT_SIZE_CLASSES
#define VL2_OBJECT_SIZE_CLASSES 1
#endif

namespace
{
IEngineObjectPool* gCurrentPool = nullptr;

/// Objects of up to this many bytes made from the runtime pool come from a list of slots of one
/// size: scripts make and delete objects by the thousand, and the general allocator's path for
/// blocks beyond its small per-thread caches costs several times taking a slot from a list.
const U32 kSizeClassStep = 16;
const U32 kSizeClassLimit = 512;
const U32 kSizeClassCount = kSizeClassLimit / kSizeClassStep;
/// Slots are cut from blocks of this size as they are first needed. A freed slot goes back to its
/// list for the next object of its size; the blocks are kept for the run.
const U32 kSizeClassBlockBytes = 64 * 1024;

class SizeClassPool final : public IEngineObjectPool
{
public:
   constexpr SizeClassPool() = default;

   void* allocateObject(U32 size) override
   {
      std::lock_guard<SpinLock> guard(mLock);
      if (FreeSlot* slot = mFree)
      {
         mFree = slot->next;
         return slot;
      }
      if ((!mNext || U32(mBlockEnd - mNext) < mSlotSize) && !takeBlock(size))
         return nullptr;
      void* slot = mNext;
      mNext += mSlotSize;
      return slot;
   }
   void freeObject(void* memory) override
   {
      FreeSlot* slot = static_cast<FreeSlot*>(memory);
      std::lock_guard<SpinLock> guard(mLock);
      slot->next = mFree;
      mFree = slot;
   }

private:
   struct FreeSlot
   {
      FreeSlot* next;
   };
   /// A block's first bytes link it to the one before, so the blocks stay reachable.
   struct BlockHeader
   {
      BlockHeader* previous;
      U8 padding[kSizeClassStep - sizeof(BlockHeader*)];
   };

   bool takeBlock(U32 size)
   {
      mSlotSize = (size + kSizeClassStep - 1) / kSizeClassStep * kSizeClassStep;
      BlockHeader* block = static_cast<BlockHeader*>(std::malloc(kSizeClassBlockBytes));
      if (!block)
         return false;
      block->previous = mBlocks;
      mBlocks = block;
      mNext = reinterpret_cast<U8*>(block + 1);
      mBlockEnd = reinterpret_cast<U8*>(block) + kSizeClassBlockBytes;
      return true;
   }

   SpinLock mLock;
   FreeSlot* mFree = nullptr;
   U8* mNext = nullptr;
   U8* mBlockEnd = nullptr;
   U32 mSlotSize = 0;
   BlockHeader* mBlocks = nullptr;
};

constinit SizeClassPool gSizeClasses[kSizeClassCount];

/// The pool an object of 'size' bytes made from 'pool' comes from.
IEngineObjectPool* poolForSize(IEngineObjectPool* pool, size_t size)
{
   if (VL2_OBJECT_SIZE_CLASSES && pool == EngineCRuntimeObjectPool::instance() && size - 1 < kSizeClassLimit)
      return &gSizeClasses[(size - 1) / kSizeClassStep];
   return pool;
}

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
/// The thread's pending allocations, the newest last, kept together so that each step reaches
/// them through one look-up of the thread's storage.
struct PendingAllocations
{
   PendingAllocation entries[kMaxPending];
   U32 count = 0;
};
thread_local PendingAllocations tPending;

void pushPending(const PendingAllocation& allocation)
{
   PendingAllocations& pending = threadStorageOnce(tPending);
   if (pending.count == kMaxPending)
   {
      for (U32 i = 1; i < kMaxPending; i++)
         pending.entries[i - 1] = pending.entries[i];
      pending.count--;
   }
   pending.entries[pending.count++] = allocation;
}

IEngineObjectPool* takePendingPool(const void* object)
{
   PendingAllocations& pending = threadStorageOnce(tPending);
   const U8* address = static_cast<const U8*>(object);
   // The newest first: memory freed and handed out again lies in an older entry too.
   for (U32 i = pending.count; i-- > 0;)
   {
      const PendingAllocation& entry = pending.entries[i];
      if (address < entry.memory || address >= entry.memory + entry.size)
         continue;
      IEngineObjectPool* pool = entry.pool;
      for (U32 j = i + 1; j < pending.count; j++)
         pending.entries[j - 1] = pending.entries[j];
      pending.count--;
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
   IEngineObjectPool* pool = poolForSize(currentPool(), size);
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

KORVEX_MODULE_API void EngineObject::operator delete(void* memory, size_t size)
{
   if (memory)
      poolForSize(currentPool(), size)->freeObject(memory);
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
