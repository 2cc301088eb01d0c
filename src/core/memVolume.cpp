/*
 * Keeps a tree of files and directories in memory and serves it as a volume. The stored records
 * are separate from the nodes handed out: each lookup makes a new node over a shared record, so
 * position and status belong to one node, while content, size and times are common to all nodes of
 * a file. Lookups start at the root and compare full path texts; creating, removing and replacing
 * change the lists of the parent directory found that way. Reads, writes and seeks return 0 on a
 * node that is not usable.
 */
#include "core/memVolume.h"

#include "core/util/crc.h"
#include "platform/platformAssert.h"

#include <cstdlib>
#include <cstring>

namespace Korvex
{
namespace Mem
{
namespace
{
bool startsWith(const String& text, const String& prefix)
{
   return std::strncmp(text.chars(), prefix.chars(), prefix.byteLength()) == 0;
}

/// Removes the first element whose path has the text 'target'; the last element fills its place.
template<class Record> bool removeByPath(Vector<StrongRefPtr<Record>>& records, const String& target)
{
   for (U32 i = 0; i < records.size(); i++)
      if (records[i]->path.fullPathString() == target)
      {
         records.erase_fast(i);
         return true;
      }
   return false;
}
} // namespace

// Members are initialised in the order of their declaration, so modifiedTime must be declared
// before accessTime, which copies it.
MemFileData::MemFileData(MemFileSystem* owner, const Path& filePath)
    : path(filePath), buffer(static_cast<U8*>(std::calloc(InitialCapacity, 1))),
      modifiedTime(CalendarTime::now()), accessTime(modifiedTime), fileSystem(owner)
{
   if (!buffer)
      Platform::outOfMemory();
}

MemFileData::~MemFileData()
{
   // The buffer comes from calloc and realloc, so it must go back through free and not delete.
   std::free(buffer);
}

// --- the file system -----------------------------------------------------------------------------

MemFileSystem::MemFileSystem(const String& rootText)
    : mRootText(rootText), mRoot(new MemDirectoryData(this, Path(rootText)))
{
}

FS::FileNodeRef MemFileSystem::findNode(MemDirectoryData* directory, const String& target)
{
   const String& text = directory->path.fullPathString();
   if (text == target)
      return new MemDirectory(this, directory);
   // Skips branches that cannot hold the target. "mem:/ab/x" also passes the test for "mem:/a",
   // which costs a look inside but gives no false hit, since a node is returned only when the
   // texts are equal.
   if (!startsWith(target, text))
      return nullptr;
   for (MemDirectoryData* child : directory->directories)
      if (FS::FileNodeRef found = findNode(child, target))
         return found;
   for (MemFileData* file : directory->files)
      if (file->path.fullPathString() == target)
         return new MemFile(this, file);
   return nullptr;
}

FS::FileNodeRef MemFileSystem::resolvePath(const Path& path)
{
   return findNode(mRoot, path.fullPathString());
}

MemDirectoryData* MemFileSystem::findParent(const Path& path)
{
   // A path written as a directory ("a/b/") names its directory by the directory part: its
   // parent is one component up.
   String directory = path.directoryPart();
   if (path.isDirectory())
   {
      S32 slash = directory.findChar('/', 0, String::FromEnd);
      // "a/b" gives "a", "/b" gives "/", and "b" gives an empty directory.
      directory = slash > 0 ? directory.subString(0, slash) : String(slash == 0 ? "/" : "");
   }
   FS::FileNodeRef parent =
       findNode(mRoot, Path(Path::joinWith(path.rootPart(), ':', directory)).fullPathString());
   // A file in the parent's place fails the cast, so nothing can be created below it.
   MemDirectory* found = dynamic_cast<MemDirectory*>(parent.get());
   return found ? found->data() : nullptr;
}

FS::FileNodeRef MemFileSystem::createNode(const Path& path, U32 kind)
{
   // An existing node is returned whatever kind was asked for, with its content untouched.
   if (FS::FileNodeRef existing = resolvePath(path))
      return existing;
   // The parent must exist already; missing folders are not made on the way.
   MemDirectoryData* parent = findParent(path);
   if (!parent)
      return nullptr;
   switch (kind)
   {
   case FS::FileNode::FileFlag:
   {
      MemFileData* file = new MemFileData(this, path);
      parent->files.push_back(file);
      return new MemFile(this, file);
   }
   case FS::FileNode::DirectoryFlag:
   {
      MemDirectoryData* directory = new MemDirectoryData(this, path);
      parent->directories.push_back(directory);
      return new MemDirectory(this, directory);
   }
   default:
      return nullptr;
   }
}

bool MemFileSystem::removePath(const Path& path)
{
   MemDirectoryData* parent = findParent(path);
   if (!parent)
      return false;
   const String& target = path.fullPathString();
   return removeByPath(parent->directories, target) || removeByPath(parent->files, target);
}

bool MemFileSystem::renamePath(const Path& from, const Path& to)
{
   resolvePath(from);
   resolvePath(to);
   return false;
}

bool MemFileSystem::replacePath(const Path& from, const Path& to)
{
   FS::FileNodeRef sourceNode = resolvePath(from);
   MemFile* source = dynamic_cast<MemFile*>(sourceNode.get());
   FS::FileNodeRef targetNode = resolvePath(to);
   MemDirectoryData* sourceParent = findParent(from);
   MemDirectoryData* targetParent = findParent(to);
   if (!source || !sourceParent || !targetParent || (targetNode && !dynamic_cast<MemFile*>(targetNode.get())))
      return false;
   // Keeps the record alive while it is in neither list. With equal paths, the first removal takes
   // out the source itself and the push below puts it back.
   StrongRefPtr<MemFileData> data = source->data();
   removeByPath(targetParent->files, to.fullPathString());
   removeByPath(sourceParent->files, from.fullPathString());
   // Lookups compare the stored path, so it has to change along with the list.
   data->path = to;
   data->modifiedTime = CalendarTime::now();
   targetParent->files.push_back(data);
   return true;
}

Path MemFileSystem::mapToNative(const Path& path)
{
   String text = Path::joinWith(mRootText, '/', path.directoryPart());
   text = Path::joinWith(text, '/', path.fileNamePart());
   return Path(Path::joinWith(text, '.', path.extensionPart()));
}

Path MemFileSystem::mapFromNative(const Path& path)
{
   const String& text = path.fullPathString();
   if (!text.startsWithNoCase(mRootText.chars()))
      return Path();
   return Path(text.subString(mRootText.byteLength()));
}

// --- files ---------------------------------------------------------------------------------------

bool MemFile::queryAttributes(Attributes* attributes)
{
   attributes->flags = FileFlag;
   attributes->name = mData->path.fullPathString();
   attributes->size = mData->size;
   attributes->modifiedTime = mData->modifiedTime;
   attributes->accessTime = mData->accessTime;
   return true;
}

U32 MemFile::computeChecksum()
{
   return computeCrc32(mData->buffer, mData->size);
}

U32 MemFile::tell()
{
   return isUsable() ? mPosition : 0;
}

U32 MemFile::seek(U32 position, SeekMode mode)
{
   if (!isUsable())
      return 0;
   switch (mode)
   {
   case Begin:
      mPosition = position;
      break;
   case Current:
      mPosition += position;
      break;
   case End:
      // Counts back from the end: size 100 and position 10 give 90.
      mPosition = mData->size - position;
      break;
   }
   mStatus = Open;
   return mPosition;
}

bool MemFile::openWith(AccessMode mode)
{
   mStatus = Open;
   mPosition = 0;
   // Only the size is reset; the buffer stays for reuse. Every node of this file sees the file
   // emptied.
   if (mode == Write)
      mData->size = 0;
   else if (mode == WriteAppend)
      mPosition = mData->size;
   return true;
}

bool MemFile::closeHandle()
{
   mStatus = Closed;
   return true;
}

U32 MemFile::readBytes(void* destination, U32 count)
{
   if (!isUsable())
      return 0;
   // The position may lie beyond the end, where a plain subtraction would wrap. With size 10 and
   // position 8, a request for 5 bytes gets 2.
   U32 available = mPosition < mData->size ? mData->size - mPosition : 0;
   if (count > available)
      count = available;
   std::memcpy(destination, mData->buffer + mPosition, count);
   mPosition += count;
   mData->accessTime = CalendarTime::now();
   if (mPosition == mData->size)
      mStatus = EndOfFile;
   return count;
}

bool MemFile::reserve(U64 needed)
{
   // Doubles in 64 bits so that it cannot wrap: a capacity of 1024 and a need of 3000 give 4096. A
   // capacity of 0 would never grow.
   U64 capacity = mData->capacity;
   while (capacity < needed)
      capacity *= 2;
   if (capacity == mData->capacity)
      return true;
   if (capacity > U32_MAX)
      return false;
   // A failed realloc leaves the old block valid, so the buffer is replaced only after the test.
   U8* grown = static_cast<U8*>(std::realloc(mData->buffer, capacity));
   if (!grown)
      return false;
   mData->buffer = grown;
   mData->capacity = U32(capacity);
   return true;
}

U32 MemFile::writeBytes(const void* source, U32 count)
{
   if (!isUsable() || count == 0)
      return 0;
   U64 end = U64(mPosition) + count;
   if (!reserve(end))
   {
      mStatus = VolumeFull;
      return 0;
   }
   // Fills the gap left by a seek beyond the end: with size 10 and position 15, bytes 10 to 14
   // become zero. They could otherwise show content from before a truncation.
   if (mPosition > mData->size)
      std::memset(mData->buffer + mData->size, 0, mPosition - mData->size);
   std::memcpy(mData->buffer + mPosition, source, count);
   mPosition = U32(end);
   // Overwriting inside the file leaves its size alone.
   if (mPosition > mData->size)
      mData->size = mPosition;
   mData->modifiedTime = mData->accessTime = CalendarTime::now();
   return count;
}

// --- directories ---------------------------------------------------------------------------------

bool MemDirectory::queryAttributes(Attributes* attributes)
{
   attributes->flags = DirectoryFlag;
   attributes->name = mData->path.fullPathString();
   return true;
}

bool MemDirectory::openListing()
{
   mStatus = Open;
   mListingIndex = 0;
   return true;
}

bool MemDirectory::nextEntry(Attributes* entry)
{
   if (mStatus != Open)
      return false;
   U32 directoryCount = mData->directories.size();
   if (mListingIndex < directoryCount)
   {
      entry->flags = DirectoryFlag;
      entry->name = mData->directories[mListingIndex++]->path.fullPathString();
      return true;
   }
   // One index runs through both lists: with 2 directories and 3 files, 0 and 1 are directories, 2
   // to 4 are files 0 to 2, and 5 ends the listing.
   U32 fileIndex = mListingIndex - directoryCount;
   if (fileIndex >= mData->files.size())
      return false;
   const MemFileData* file = mData->files[fileIndex];
   entry->flags = FileFlag;
   entry->name = file->path.fullPathString();
   entry->size = file->size;
   entry->modifiedTime = file->modifiedTime;
   entry->accessTime = file->accessTime;
   mListingIndex++;
   return true;
}
} // namespace Mem
} // namespace Korvex
