/*
 * Hands out counted handles on one shared header per path and loads the object behind a header
 * when a typed handle is first assigned. loadResource finds or makes the header, assignAndLoad
 * fills it, and destroySelf unloads it and takes it out of the manager's maps once the last
 * reference goes. The maps hold plain pointers, so they keep no header alive; handles and the
 * saved list do. A changed file moves its header from the current map to the previous one, where
 * it stays until it is destroyed.
 */
#include "core/resourceManager.h"

#include "core/util/consoleSeam.h"
#include "core/util/dataChunker.h"
#include "core/volume.h"
#include "platform/platformAssert.h"

namespace
{
/// Released holder blocks, reused before the chunker hands out new ones.
struct HolderPool
{
   DataChunker chunker{16368};
   void* freeList = nullptr;
};

HolderPool& holderPool()
{
   static HolderPool pool;
   return pool;
}
} // namespace

void* ResourceHolderBase::operator new(size_t size)
{
   AssertFatal(size == BlockSize, "ResourceHolderBase::operator new - holders share one block size");
   HolderPool& pool = holderPool();
   // A free block's first word holds the pointer to the next free block, so the list needs no
   // storage of its own.
   if (void* block = pool.freeList)
   {
      pool.freeList = *static_cast<void**>(block);
      return block;
   }
   return pool.chunker.allocBytes(U32(BlockSize));
}

void ResourceHolderBase::operator delete(void* block)
{
   HolderPool& pool = holderPool();
   *static_cast<void**>(block) = pool.freeList;
   pool.freeList = block;
}

// --- handles and headers ---------------------------------------------------------------------------

ResourceBase::Header* ResourceBase::blankHeader()
{
   // Allocated once and left alive, so handles in static objects can still point at it during
   // exit.
   static Header* blank = new Header();
   return blank;
}

bool ResourceBase::Header::isBlank() const
{
   return this == blankHeader();
}

void ResourceBase::Header::destroySelf()
{
   // The count of the blank header may also fall to zero, as when the last empty handle goes; it
   // must survive that.
   if (isBlank())
      return;
   if (unloadCallback)
      unloadCallback(path, mObject);
   delete holder;
   holder = nullptr;
   mObject = nullptr;
   // The manager looks the header up by its path, so this has to come before the header is
   // deleted.
   ResourceManager::instance().remove(this);
   delete this;
}

ResourceBase::LoadSignal& ResourceBase::loadSignal()
{
   static LoadSignal shared;
   return shared;
}

void ResourceBase::assignAndLoad(const ResourceBase& other, void* object)
{
   mHeader = other.mHeader;
   Header* header = mHeader.get();
   // A nonzero signature means the header is loaded or being loaded, so an assignment made during
   // the load returns here instead of loading twice.
   if (header->isBlank() || header->signature != 0)
      return;

   header->signature = typeSignature();
   if (!object)
   {
      // True means that no loader stopped the signal, so the type's own load runs; it also runs
      // when a loader answered false but stored null.
      bool noLoaderSupplied = loadSignal().raiseUntilFalse(header->path, &object);
      if (noLoaderSupplied || !object)
         object = loadFromPath(header->path);
   }
   if (!object)
   {
      // Nothing loaded: a later assignment tries again.
      header->signature = 0;
      return;
   }
   header->holder = makeHolder(object);
   header->mObject = object;
   header->unloadCallback = unloadCallback();
   firePostLoad();
}

U32 ResourceBase::getChecksum(Header* header)
{
   Korvex::FS::FileNodeRef node = Korvex::FS::findFileNode(header->path);
   if (!node)
   {
      Con::errorPrintf("ResourceBase::getChecksum could not access file: [%s]",
                       header->path.fullPathString().chars());
      return 0;
   }
   return node->contentChecksum();
}

// --- the manager -----------------------------------------------------------------------------------

ResourceManager& ResourceManager::instance()
{
   static ResourceManager manager;
   return manager;
}

ResourceManager::ResourceManager() : mCurrent(512), mPrevious(512), mIterator(mCurrent.end())
{
   // Made first, so the mount system is still there when the manager goes at exit.
   Korvex::FS::mountSystem();
}

ResourceManager::~ResourceManager()
{
   mSaved.clear();
}

ResourceBase ResourceManager::loadResource(const Korvex::Path& path)
{
   const String& key = path.fullPathString();
   auto* node = mCurrent.find(key);
   if (!node)
      node = mCurrent.insertUnique(key, nullptr).first;
   if (!node->value)
   {
      node->value = new ResourceBase::Header();
      Korvex::FS::addChangeNotification(path, {this, &ResourceManager::fileChanged});
   }
   ResourceBase::Header* header = node->value;
   // Keys ignore case, so until something is loaded the header takes the spelling of the latest
   // request, which is the one the loader receives.
   if (header->signature == 0)
      header->path = path;
   return ResourceBase(header);
}

ResourceBase ResourceManager::findResource(const Korvex::Path& path)
{
   auto* node = mCurrent.find(path.fullPathString());
   return ResourceBase(node ? node->value : nullptr);
}

// The position is kept in the manager, so a new start abandons an enumeration already under way.
ResourceBase ResourceManager::startResourceList(U32 signature)
{
   mIterator = mCurrent.begin();
   mIteratorSignature = signature;
   return nextResource();
}

ResourceBase ResourceManager::nextResource()
{
   while (mIterator != mCurrent.end())
   {
      ResourceBase::Header* header = mIterator->value;
      ++mIterator;
      // With 0xFFFFFFFF, headers with nothing loaded are returned too; isNull is true for those as
      // well as at the end, where the handle's header is the blank one.
      if (mIteratorSignature == 0xFFFFFFFF || header->signature == mIteratorSignature)
         return ResourceBase(header);
   }
   return ResourceBase();
}

void ResourceManager::notifiedFileChanged(const Korvex::Path& path, bool showMessage)
{
   const String& key = path.fullPathString();
   if (showMessage)
      Con::warnPrintf("[ResourceManager::notifiedFileChanged] : File changed [%s]", key.chars());
   if (auto* node = mCurrent.find(key))
   {
      ResourceBase::Header* header = node->value;
      mCurrent.erase(key);
      auto* retired = mPrevious.find(key);
      if (!retired)
         retired = mPrevious.insertUnique(key, nullptr).first;
      retired->value = header;
   }
   // Raised after the header has left the current map, so a listener that loads the path gets a
   // new header. It is raised for paths without a header too.
   mChangedSignal.raise(path);
}

bool ResourceManager::eraseIfHeld(HeaderMap& map, ResourceBase::Header* header)
{
   const String& key = header->path.fullPathString();
   auto* node = map.find(key);
   // The pointer must match as well as the key: if A is retired and the path is loaded again as B,
   // the current map holds B, and removing A must pass over it to the previous map.
   if (!node || node->value != header)
      return false;
   AssertISV(header->refCount() == 0,
             "ResourceManager error: trying to remove resource which is still in use.");
   map.erase(key);
   return true;
}

bool ResourceManager::remove(ResourceBase::Header* header)
{
   if (!eraseIfHeld(mCurrent, header) && !eraseIfHeld(mPrevious, header))
   {
      Con::errorPrintf("ResourceManager::remove : Trying to remove non-existent resource [%s]",
                       header->path.fullPathString().chars());
      return false;
   }
   Korvex::FS::removeChangeNotification(header->path, {this, &ResourceManager::fileChanged});
   return true;
}

void ResourceManager::saveCurrent()
{
   // Calling this twice without clearSaved adds a second reference to each header; clearSaved
   // drops them all.
   for (auto& node : mCurrent)
      mSaved.push_back(node.value);
}

void ResourceManager::clearSaved()
{
   // Releasing may destroy headers, which edit the maps: the list is emptied first.
   Vector<StrongRefPtr<ResourceBase::Header>> saved;
   saved.swap(mSaved);
}
