#pragma once

// EngineObject: the root of every object the engine API exposes. Its memory comes from the current
// object pool and goes back to the pool it came from; its strong count and weak references come
// from StrongRefBase.

#include "core/util/refBase.h"
#include "platform/types.h"

#include <cstddef>
#include <new>

class EngineTypeInfo;
class String;

/// Where engine objects get their memory.
class IEngineObjectPool
{
public:
   virtual void* allocateObject(U32 size) = 0;
   virtual void freeObject(void* memory) = 0;

protected:
   ~IEngineObjectPool() = default;
};

/// The pool over the engine's general allocator; the current pool for the whole run.
class EngineCRuntimeObjectPool : public IEngineObjectPool
{
public:
   void* allocateObject(U32 size) override;
   void freeObject(void* memory) override;
   static EngineCRuntimeObjectPool* instance();
};

class EngineObject : public StrongRefBase
{
public:
   EngineObject();
   EngineObject(const EngineObject& other);
   EngineObject& operator=(const EngineObject&) { return *this; }
   virtual ~EngineObject() = default;

   /// Prepares the object, destroys it and gives its memory back to its pool.
   virtual void selfDestruct();
   virtual const EngineTypeInfo* getType() const;
   /// Runs before destruction; classes unregister themselves here.
   virtual void prepareDestroy() {}
   /// "class: " and the qualified name of the object's type.
   virtual String describeForDebug() const;

   static const EngineTypeInfo* staticGetType();

   /// The pool the object's memory came from; null for objects not allocated by new.
   IEngineObjectPool* pool() const { return mPool; }

   /// The pool new objects are taken from; null restores the C runtime pool.
   static void setCurrentPool(IEngineObjectPool* pool);
   static IEngineObjectPool* currentPool();

   static void* operator new(size_t size);
   static void* operator new(size_t, void* place) { return place; }
   /// Destroys the object and returns its memory to the pool stamped in it.
   static void operator delete(EngineObject* object, std::destroying_delete_t);
   /// Frees the memory of an object of 'size' bytes whose construction failed.
   static void operator delete(void* memory, size_t size);

protected:
   void destroySelf() final { selfDestruct(); }
   /// Destroys the object and gives its memory back to its pool, without prepareDestroy.
   void destroyAndFree();

   IEngineObjectPool* mPool = nullptr;
};

/// Objects with static storage: they start with one reference and are never destroyed by release.
class StaticEngineObject : public EngineObject
{
public:
   StaticEngineObject();
   void selfDestruct() override {}

   static const EngineTypeInfo* staticGetType();
   const EngineTypeInfo* getType() const override { return staticGetType(); }
};
