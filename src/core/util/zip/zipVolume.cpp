/*
 * Serves the members of one zip archive as read-only nodes. The first resolvePath() reads the
 * archive; each lookup then strips the path to a member name and answers with a node for a file, a
 * directory or the root above a fake-root archive. Every node holds a strong reference to the
 * archive, on which its entry pointers depend. File nodes take the archive's member lock to read,
 * move or close their stream, while directory nodes walk the entry tree without it.
 */
#include "core/util/zip/zipVolume.h"

#include "core/stream/fileStream.h"
#include "core/stream/filterStream.h"
#include "core/util/consoleSeam.h"
#include "platform/moduleApi.h"

#include <cstring>

namespace Korvex
{
namespace
{
/// Flags of nodes and listed entries: everything inside an archive is read-only.
const U32 MemberFlags = FS::FileNode::FileFlag | FS::FileNode::ReadOnlyFlag | FS::FileNode::ArchiveFlag;
const U32 DirectoryFlags =
    FS::FileNode::DirectoryFlag | FS::FileNode::ReadOnlyFlag | FS::FileNode::ArchiveFlag;

void setRecordTimes(FS::FileNode::Attributes* attributes, const Zip::CentralDir& record)
{
   attributes->modifiedTime = attributes->accessTime =
       Zip::dosDateTimeToCalendarTime(record.modDate, record.modTime);
}

String withoutLeadingSlash(const String& text)
{
   return text.byteLength() > 0 && text.chars()[0] == '/' ? text.subString(1) : text;
}
} // namespace

// --- the file system -----------------------------------------------------------------------------

KORVEX_MODULE_API ZipFileSystem::ZipFileSystem(const String& zipPath, bool fakeRoot)
    : mFakeRoot(fakeRoot), mZipPath(zipPath), mDiskStream(new FileStream())
{
   if (fakeRoot)
   {
      Path archivePath(zipPath);
      mFakeRootName = Path::joinWith(archivePath.directoryPart(), '/', archivePath.fileNamePart());
   }
   // A file that cannot be opened shows as an empty file system on first use.
   mDiskStream->openPath(zipPath.chars(), FS::File::Read);
   setReadOnly(true);
}

ZipFileSystem::~ZipFileSystem()
{
   delete mDiskStream;
}

void ZipFileSystem::openArchive()
{
   // Set before anything can fail, so an archive that would not open is tried once and not on
   // every lookup.
   mArchiveTried = true;
   if (mArchive || mDiskStream->getStatus() != Stream::Ok)
      return;
   mArchive = new Zip::ZipArchive();
   if (!mArchive->openArchive(mDiskStream, Zip::ZipArchive::Read))
   {
      Con::errorPrintf("ZipFileSystem: failed to open zip archive %s", mZipPath.chars());
      return;
   }
   // From here the archive has the disk stream. Clearing the pointer keeps the destructor from
   // deleting it as well; after a failed open it stays here and is deleted there.
   mArchive->adoptDiskStream(mDiskStream);
   mDiskStream = nullptr;
}

// Returns null for an unreadable archive or an unknown name. A file node comes with its member
// stream already opened, so even a lookup that only asks whether a file exists opens one, and
// releasing the node gives it back.
FS::FileNodeRef ZipFileSystem::resolvePath(const Path& path)
{
   if (!mArchiveTried)
      openArchive();
   if (!mArchive || !mArchive->isOpen())
      return nullptr;

   String text = withoutLeadingSlash(Path::joinWith(path.directoryPart(), '/', path.fileNameString()));
   if (mFakeRoot)
   {
      if (text.hasNoChars())
         return new ZipFakeRootNode(path, mArchive, mFakeRootName);
      // The looked-up text has lost its leading '/', so the name is compared without one too.
      String prefix = withoutLeadingSlash(mFakeRootName);
      U32 prefixLength = prefix.byteLength();
      // With the prefix art/pack/models, the text art/pack/models/a.png loses the prefix, then the
      // slash, and becomes a.png. The text art/pack/models becomes empty and so means the
      // archive's root. Text without the prefix is looked up unchanged.
      if (prefixLength > 0 && std::strncmp(text.chars(), prefix.chars(), prefixLength) == 0)
         text = withoutLeadingSlash(text.subString(prefixLength));
   }
   if (text.hasNoChars())
      return new ZipDirectoryNode(path, mArchive, mArchive->root());

   Zip::ZipEntry* entry = mArchive->findEntry(text.chars());
   if (!entry)
      return nullptr;
   if (entry->isDirectory)
      return new ZipDirectoryNode(path, mArchive, entry);
   Stream* stream = mArchive->openFile(text.chars(), entry, Zip::ZipArchive::Read);
   if (!stream)
      return nullptr;
   return new ZipFileNode(mArchive, entry, stream, text);
}

// --- members -------------------------------------------------------------------------------------

ZipFileNode::ZipFileNode(Zip::ZipArchive* archive, Zip::ZipEntry* entry, Stream* stream, const String& name)
    : mStream(stream), mArchive(archive), mEntry(entry), mName(name),
      mByteCounter(dynamic_cast<IStreamByteCount*>(stream))
{
}

ZipFileNode::~ZipFileNode()
{
   // After an explicit close the stream is already null, so it is not handed to the archive twice.
   closeHandle();
}

FS::FileNode::NodeStatus ZipFileNode::nodeStatus() const
{
   if (!mStream)
      return Closed;
   switch (mStream->getStatus())
   {
   case Stream::Ok:
      return Open;
   case Stream::EOS:
      return EndOfFile;
   default:
      return UnknownError;
   }
}

bool ZipFileNode::queryAttributes(Attributes* attributes)
{
   if (!attributes)
      return false;
   attributes->flags = MemberFlags;
   attributes->name = mName;
   setRecordTimes(attributes, mEntry->record);
   attributes->size = mEntry->record.uncompressedSize;
   return true;
}

namespace
{
// Holds the archive's member lock for a scope. It keeps a plain pointer, so the node's own
// reference must keep the archive alive until the scope ends.
class MemberLockGuard
{
public:
   explicit MemberLockGuard(Zip::ZipArchive* archive) : mArchive(archive)
   {
      mArchive->memberLock().acquire();
   }
   ~MemberLockGuard() { mArchive->memberLock().release(); }

private:
   Zip::ZipArchive* mArchive;
};
} // namespace

U32 ZipFileNode::tell()
{
   MemberLockGuard guard(mArchive);
   return mStream ? mStream->tell() : 0;
}

U32 ZipFileNode::seek(U32 position, SeekMode mode)
{
   MemberLockGuard guard(mArchive);
   if (mStream && mode == Begin)
      mStream->seek(position);
   // tell() takes the member lock a second time on this thread, so the lock has to allow nested
   // acquiring. Other modes fall through to here and just report the position.
   return tell();
}

bool ZipFileNode::openWith(AccessMode mode)
{
   if (mode == Read)
      return mStream != nullptr;
   Con::errorPrintf("ZipFileSystem: Write access denied for file %s", mName.chars());
   return false;
}

bool ZipFileNode::closeHandle()
{
   MemberLockGuard guard(mArchive);
   if (mStream)
      mArchive->closeFile(mStream);
   // mByteCounter points into the same stream object, so both are cleared together; later reads
   // then return 0.
   mStream = nullptr;
   mByteCounter = nullptr;
   return true;
}

U32 ZipFileNode::readBytes(void* destination, U32 count)
{
   MemberLockGuard guard(mArchive);
   // The stream only answers whether the read succeeded; the number of bytes comes from its byte
   // counter. A failed read, or a stream without that interface, gives 0.
   if (!mStream || !mStream->readBytes(count, destination))
      return 0;
   return mByteCounter ? mByteCounter->lastBytesRead() : 0;
}

// --- directories ---------------------------------------------------------------------------------

ZipDirectoryNode::ZipDirectoryNode(const Path& path, Zip::ZipArchive* archive, Zip::ZipEntry* entry)
    : mPath(path), mListing(nullptr, 0, 0, nullptr), mArchive(archive), mEntry(entry)
{
}

bool ZipDirectoryNode::queryAttributes(Attributes* attributes)
{
   if (!attributes)
      return false;
   attributes->flags = DirectoryFlags;
   attributes->name = mPath.fullPathString();
   setRecordTimes(attributes, mEntry->record);
   attributes->size = mEntry->record.uncompressedSize;
   return true;
}

bool ZipDirectoryNode::openListing()
{
   if (!mEntry)
      return false;
   // nextEntry() needs this first: the iterator set by the constructor belongs to no table.
   mListing = mEntry->children.begin();
   return !mArchive.isNull();
}

bool ZipDirectoryNode::closeListing()
{
   if (mEntry)
      mListing = mEntry->children.end();
   return true;
}

bool ZipDirectoryNode::nextEntry(Attributes* entry)
{
   if (!entry || !mEntry || mListing == mEntry->children.end())
      return false;
   const Zip::ZipEntry* child = mListing->value;
   entry->flags = FS::FileNode::ArchiveFlag | (child->isDirectory ? DirectoryFlag : FileFlag);
   entry->name = child->name;
   setRecordTimes(entry, child->record);
   entry->size = 0;
   ++mListing;
   return true;
}

// --- the fake root -------------------------------------------------------------------------------

ZipFakeRootNode::ZipFakeRootNode(const Path& path, Zip::ZipArchive* archive, const String& fakeRootName)
    : mPath(path), mArchive(archive), mFakeRootName(fakeRootName)
{
}

bool ZipFakeRootNode::queryAttributes(Attributes* attributes)
{
   if (!attributes)
      return false;
   attributes->flags = DirectoryFlags;
   attributes->name = mPath.fullPathString();
   setRecordTimes(attributes, mArchive->root()->record);
   attributes->size = mArchive->root()->record.uncompressedSize;
   return true;
}

bool ZipFakeRootNode::openListing()
{
   mDelivered = false;
   return !mArchive.isNull();
}

bool ZipFakeRootNode::closeListing()
{
   mDelivered = false;
   return true;
}

// A listing of exactly one entry: mDelivered turns true after the first call, and opening or
// closing resets it. The entry's name is the archive's path without its extension, directory
// included.
bool ZipFakeRootNode::nextEntry(Attributes* entry)
{
   if (!entry || mDelivered)
      return false;
   entry->flags = FS::FileNode::ArchiveFlag | DirectoryFlag;
   entry->name = mFakeRootName;
   setRecordTimes(entry, mArchive->root()->record);
   entry->size = 0;
   mDelivered = true;
   return true;
}
} // namespace Korvex
