#pragma once

// Counted references. StrongRefBase objects delete themselves (destroySelf) when their last strong
// reference goes; any WeakRefBase object can hand out weak references that read null once the object
// is destroyed. Counts are plain integers: an object is counted from one thread at a time, unless
// its class calls countAcrossThreads() (then its strong count changes atomically; weak references
// stay single-threaded).

#include "platform/types.h"

class WeakRefBase
{
public:
   /// The shared record behind every weak reference of one object. The object holds one count on
   /// it while it lives; the record is freed with its last holder.
   class WeakReference
   {
   public:
      WeakRefBase* get() const { return mObject; }
      void incRefCount() { mRefCount++; }
      void decRefCount();

   private:
      friend class WeakRefBase;
      explicit WeakReference(WeakRefBase* object) : mObject(object) {}

      WeakRefBase* mObject;
      U32 mRefCount = 1;
   };

   WeakRefBase() = default;
   // A copy is a new object: it starts without weak references.
   WeakRefBase(const WeakRefBase&) {}
   WeakRefBase& operator=(const WeakRefBase&) { return *this; }
   virtual ~WeakRefBase() { clearWeakReferences(); }

   /// The object's weak-reference record, made on first use.
   WeakReference* weakReference();

protected:
   /// Makes every existing weak reference read null; later ones get a fresh record. Inline: every
   /// object's destruction asks, and most objects never handed one out.
   void clearWeakReferences()
   {
      if (mReference)
         dropWeakReferences();
   }

private:
   /// clearWeakReferences of an object that has a record.
   void dropWeakReferences();

   WeakReference* mReference = nullptr;
};

class StrongRefBase : public WeakRefBase
{
public:
   StrongRefBase() = default;
   StrongRefBase(const StrongRefBase&) : WeakRefBase() {}
   StrongRefBase& operator=(const StrongRefBase&) { return *this; }
   virtual ~StrongRefBase() = default;

   U32 refCount() const;
   void incRefCount()
   {
      if (mCountedAcrossThreads)
         incSharedCount();
      else
         mRefCount++;
   }
   /// Drops one reference; the last one calls destroySelf.
   void decRefCount();

protected:
   /// Deletes the object. Objects whose memory is managed elsewhere override it.
   virtual void destroySelf() { delete this; }
   /// For objects that copies on several threads hold at once (from the constructor, before any
   /// reference exists).
   void countAcrossThreads() { mCountedAcrossThreads = true; }

   U32 mRefCount = 0;

private:
   void incSharedCount();

   bool mCountedAcrossThreads = false;
};

/// A weak reference to a WeakRefBase-derived T; reads null once the object is gone.
template<class T> class WeakRefPtr
{
public:
   WeakRefPtr() = default;
   WeakRefPtr(T* object) { set(object); }
   WeakRefPtr(const WeakRefPtr& other) { acquire(other.mReference); }
   ~WeakRefPtr() { release(); }

   WeakRefPtr& operator=(const WeakRefPtr& other)
   {
      if (other.mReference != mReference)
      {
         release();
         acquire(other.mReference);
      }
      return *this;
   }
   WeakRefPtr& operator=(T* object)
   {
      set(object);
      return *this;
   }

   T* get() const { return mReference ? static_cast<T*>(mReference->get()) : nullptr; }
   T* operator->() const { return get(); }
   T& operator*() const { return *get(); }
   operator T*() const { return get(); }
   bool isNull() const { return get() == nullptr; }
   /// Starts loading the shared record get() reads, so that a walk over many pointers overlaps its
   /// cache misses.
   void prefetchRecord() const
   {
      if (mReference)
         __builtin_prefetch(mReference);
   }

private:
   void set(T* object)
   {
      WeakRefBase::WeakReference* reference = object ? object->weakReference() : nullptr;
      if (reference == mReference)
         return;
      release();
      acquire(reference);
   }
   void acquire(WeakRefBase::WeakReference* reference)
   {
      mReference = reference;
      if (mReference)
         mReference->incRefCount();
   }
   void release()
   {
      if (mReference)
         mReference->decRefCount();
      mReference = nullptr;
   }

   WeakRefBase::WeakReference* mReference = nullptr;
};

/// A strong reference to a StrongRefBase-derived T.
template<class T> class StrongRefPtr
{
public:
   StrongRefPtr() = default;
   StrongRefPtr(T* object) { acquire(object); }
   StrongRefPtr(const StrongRefPtr& other) { acquire(other.mObject); }
   ~StrongRefPtr() { release(); }

   StrongRefPtr& operator=(const StrongRefPtr& other) { return *this = other.mObject; }
   StrongRefPtr& operator=(T* object)
   {
      if (object != mObject)
      {
         // Take the new reference first: releasing the old one may destroy the owner of 'object'.
         T* previous = mObject;
         acquire(object);
         if (previous)
            previous->decRefCount();
      }
      return *this;
   }

   T* get() const { return mObject; }
   T* operator->() const { return mObject; }
   T& operator*() const { return *mObject; }
   operator T*() const { return mObject; }
   bool isNull() const { return mObject == nullptr; }

private:
   void acquire(T* object)
   {
      mObject = object;
      if (mObject)
         mObject->incRefCount();
   }
   void release()
   {
      T* object = mObject;
      mObject = nullptr;
      if (object)
         object->decRefCount();
   }

   T* mObject = nullptr;
};

/// A strong reference to a StrongRefBase-derived T that reads null once the object has been
/// destroyed by other means (an owner that deletes it whatever its count); dropping it then does
/// nothing.
template<class T> class StrongWeakRefPtr
{
public:
   StrongWeakRefPtr() = default;
   StrongWeakRefPtr(T* object) { set(object); }
   StrongWeakRefPtr(const StrongWeakRefPtr& other) { set(other.get()); }
   ~StrongWeakRefPtr() { set(nullptr); }

   StrongWeakRefPtr& operator=(const StrongWeakRefPtr& other)
   {
      set(other.get());
      return *this;
   }
   StrongWeakRefPtr& operator=(T* object)
   {
      set(object);
      return *this;
   }

   T* get() const { return mReference.get(); }
   T* operator->() const { return get(); }
   operator T*() const { return get(); }
   bool isNull() const { return get() == nullptr; }

private:
   void set(T* object)
   {
      T* previous = get();
      if (object == previous)
         return;
      // Take the new reference first: releasing the old one may destroy the owner of 'object'.
      if (object)
         object->incRefCount();
      mReference = object;
      if (previous)
         previous->decRefCount();
   }

   WeakRefPtr<T> mReference;
};
