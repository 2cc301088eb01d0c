#pragma once

// Resources: files loaded once and shared. ResourceManager keeps one Header per path; a
// ResourceBase is a counted handle on a header; Resource<T> knows how to load a T, which it names
// by a four-character signature, and lets other code plug in loaders (the load signal) and
// listeners (the post-load signal). The object lives while a handle refers to it.
//
// Each loadable type's subsystem defines Resource<T>::signature() and Resource<T>::load(); it may
// specialise Resource<T>::unloadFunction().

#include "core/util/path.h"
#include "core/util/refBase.h"
#include "core/util/signal.h"
#include "platform/types.h"

/// A four-character code as a little-endian U32, the first character in the low byte.
constexpr U32 makeFourCC(char a, char b, char c, char d)
{
   return U32(U8(a)) | (U32(U8(b)) << 8) | (U32(U8(c)) << 16) | (U32(U8(d)) << 24);
}

/// Owns a loaded object. Holders of every type share one pool of equal-sized blocks.
class ResourceHolderBase
{
public:
   /// Every holder is a vtable pointer and an object pointer.
   static constexpr size_t BlockSize = 2 * sizeof(void*);

   virtual ~ResourceHolderBase() = default;

   static void* operator new(size_t size);
   static void operator delete(void* block);
};

template<class T> class ResourceHolder : public ResourceHolderBase
{
public:
   explicit ResourceHolder(T* object) : mObject(object) {}
   ~ResourceHolder() override { delete mObject; }
   T* object() const { return mObject; }

private:
   T* mObject;
};

class ResourceBase
{
public:
   typedef void (*UnloadFn)(const Korvex::Path& path, void* object);
   /// Loaders get the path and a place for the object; one that supplies the object stores it
   /// there and answers false, which ends the signal.
   typedef SignalBaseT<bool(const Korvex::Path& path, void** object)> LoadSignal;

   class Header : public StrongRefBase
   {
   public:
      U32 signature = 0;
      ResourceHolderBase* holder = nullptr;
      Korvex::Path path;
      UnloadFn unloadCallback = nullptr;

      bool isBlank() const;
      /// The loaded object, or null.
      void* object() const { return mObject; }

   protected:
      void destroySelf() override;

   private:
      friend class ResourceBase;
      void* mObject = nullptr;
   };

   /// The header empty handles point at; it is never destroyed.
   static Header* blankHeader();

   explicit ResourceBase(Header* header = nullptr) : mHeader(header ? header : blankHeader()) {}
   ResourceBase(const ResourceBase& other) : mHeader(other.mHeader) {}
   ResourceBase& operator=(const ResourceBase& other)
   {
      mHeader = other.mHeader;
      return *this;
   }
   virtual ~ResourceBase() = default;

   virtual ResourceHolderBase* makeHolder(void* object) { return nullptr; }
   virtual void* loadFromPath(const Korvex::Path& path) { return nullptr; }
   virtual U32 typeSignature() const { return mHeader->signature; }
   virtual LoadSignal& loadSignal();
   virtual void firePostLoad() {}
   virtual UnloadFn unloadCallback() const { return nullptr; }

   /// Takes other's header and, when nothing is loaded there yet, loads it as this handle's type.
   void assignAndLoad(const ResourceBase& other, void* object);

   Header* header() const { return mHeader.get(); }
   const Korvex::Path& path() const { return mHeader->path; }
   bool isNull() const { return mHeader->object() == nullptr; }

   /// The content checksum of the header's file; 0, with an error, when it cannot be reached.
   static U32 getChecksum(Header* header);

protected:
   StrongRefPtr<Header> mHeader;
};

template<class T> class Resource : public ResourceBase
{
public:
   typedef SignalBaseT<void(Resource<T>& resource)> PostLoadSignal;

   Resource() = default;
   Resource(const ResourceBase& other) { assignAndLoad(other, nullptr); }
   Resource(const Resource& other) : ResourceBase(other) {}
   Resource& operator=(const ResourceBase& other)
   {
      assignAndLoad(other, nullptr);
      return *this;
   }
   Resource& operator=(const Resource& other)
   {
      assignAndLoad(other, nullptr);
      return *this;
   }

   T* getPointer() const { return static_cast<T*>(mHeader->object()); }
   T* operator->() const { return getPointer(); }
   T& operator*() const { return *getPointer(); }
   operator T*() const { return getPointer(); }

   /// The type's code, its own loader and its unload notification.
   static U32 signature();
   static T* load(const Korvex::Path& path);
   static UnloadFn unloadFunction() { return nullptr; }

   static LoadSignal& staticLoadSignal()
   {
      static LoadSignal signal;
      return signal;
   }
   static PostLoadSignal& postLoadSignal()
   {
      static PostLoadSignal signal;
      return signal;
   }

   ResourceHolderBase* makeHolder(void* object) override
   {
      static_assert(sizeof(ResourceHolder<T>) == ResourceHolderBase::BlockSize,
                    "holders share one block size");
      return new ResourceHolder<T>(static_cast<T*>(object));
   }
   void* loadFromPath(const Korvex::Path& path) override { return load(path); }
   U32 typeSignature() const override { return signature(); }
   LoadSignal& loadSignal() override { return staticLoadSignal(); }
   void firePostLoad() override { postLoadSignal().raise(*this); }
   UnloadFn unloadCallback() const override { return unloadFunction(); }
};
