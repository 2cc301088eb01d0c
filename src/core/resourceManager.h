#pragma once

// ResourceManager: one header per path (paths compare without regard to case). Every loaded path
// is watched; when its file changes the header is retired, so the next load reads the file
// again while existing handles keep the old object, and the changed signal tells the objects
// that show it.

#include "core/resource.h"
#include "core/util/chunkedHashTable.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "core/volume.h"

class ResourceManager
{
public:
   typedef SignalBaseT<void(const Korvex::Path& path)> ChangedSignal;

   static ResourceManager& instance();

   /// The handle of the path's header, made (and watched) when missing; nothing is loaded until
   /// the handle is assigned to a typed Resource.
   ResourceBase loadResource(const Korvex::Path& path);
   /// The current header's handle, or an empty handle.
   ResourceBase findResource(const Korvex::Path& path);
   /// Enumerates the current headers of one signature (0xFFFFFFFF: all); an empty handle ends it.
   ResourceBase startResourceList(U32 signature = 0xFFFFFFFF);
   ResourceBase nextResource();

   /// Retires the path's header and raises the changed signal.
   void notifiedFileChanged(const Korvex::Path& path, bool showMessage);
   /// Takes a destroyed header out of its map; called by the header only.
   bool remove(ResourceBase::Header* header);

   /// Holds a reference to every current header until clearSaved.
   void saveCurrent();
   void clearSaved();

   ChangedSignal& changedSignal() { return mChangedSignal; }

private:
   struct PathHash
   {
      U32 operator()(const String& key) const { return key.noCaseHash(); }
   };
   struct PathEqual
   {
      bool operator()(const String& a, const String& b) const
      {
         return a.equalsWithMode(b, String::IgnoreCase);
      }
   };
   typedef ChunkedHashTable<String, ResourceBase::Header*, PathHash, PathEqual> HeaderMap;

   ResourceManager();
   ~ResourceManager();
   /// The change-notification callback.
   void fileChanged(const Korvex::Path& path) { notifiedFileChanged(path, true); }
   /// Erases the map entry holding 'header'; false when the entry holds another header.
   bool eraseIfHeld(HeaderMap& map, ResourceBase::Header* header);

   HeaderMap mCurrent;
   HeaderMap mPrevious;
   HeaderMap::Iterator mIterator;
   U32 mIteratorSignature = 0xFFFFFFFF;
   ChangedSignal mChangedSignal;
   Vector<StrongRefPtr<ResourceBase::Header>> mSaved;
};
