#pragma once

// Korvex::Mem::MemFileSystem: a file system whose files and directories live only in memory, for
// the life of the file system. Paths are matched by their full text, with letter case; listings
// name entries by their full path, directories first. Nodes are handles over shared per-path
// records, each with its own status and position; a record stays alive while a node uses it, so a
// file removed while open reads on like an unlinked native file.

#include "core/volume.h"

namespace Korvex
{
namespace Mem
{
class MemFileSystem;

struct MemFileData : public StrongRefBase
{
   static constexpr U32 InitialCapacity = 1024;

   MemFileData(MemFileSystem* owner, const Path& filePath);
   ~MemFileData() override;
   MemFileData(const MemFileData&) = delete;
   MemFileData& operator=(const MemFileData&) = delete;

   Path path;
   U8* buffer;
   U32 capacity = InitialCapacity;
   U32 size = 0;
   CalendarTime modifiedTime;
   CalendarTime accessTime;
   MemFileSystem* fileSystem;
};

struct MemDirectoryData : public StrongRefBase
{
   MemDirectoryData(MemFileSystem* owner, const Path& directoryPath) : path(directoryPath), fileSystem(owner)
   {
   }

   Path path;
   MemFileSystem* fileSystem;
   Vector<StrongRefPtr<MemFileData>> files;
   Vector<StrongRefPtr<MemDirectoryData>> directories;
};

class MemFileSystem : public FS::FileSystem
{
public:
   /// 'rootText' is a path text such as "shadergen:/"; every path of the file system starts so.
   explicit MemFileSystem(const String& rootText);

   String typeName() const override { return "Mem"; }
   FS::FileNodeRef resolvePath(const Path& path) override;
   /// An existing node is returned whatever the kind; parents are never created.
   FS::FileNodeRef createNode(const Path& path, U32 kind) override;
   bool removePath(const Path& path) override;
   /// Names never change here.
   bool renamePath(const Path& from, const Path& to) override;
   /// The content of 'from' takes the name 'to'; an old file of that name is dropped (nodes open
   /// on it read on as on a removed file).
   bool replacePath(const Path& from, const Path& to) override;
   Path mapToNative(const Path& path) override;
   Path mapFromNative(const Path& path) override;

private:
   FS::FileNodeRef findNode(MemDirectoryData* directory, const String& target);
   /// The directory that holds 'path', or null.
   MemDirectoryData* findParent(const Path& path);

   String mRootText;
   StrongRefPtr<MemDirectoryData> mRoot;
};

class MemFile : public FS::File
{
public:
   MemFile(MemFileSystem* fileSystem, MemFileData* data) : mFileSystem(fileSystem), mData(data) {}

   MemFileData* data() const { return mData; }

   Path nodeName() const override { return mData->path; }
   NodeStatus nodeStatus() const override { return mStatus; }
   bool queryAttributes(Attributes* attributes) override;
   /// The engine CRC of the content.
   U32 computeChecksum() override;

   U32 tell() override;
   /// End moves to the size less the position.
   U32 seek(U32 position, SeekMode mode) override;
   /// Write empties the file; WriteAppend starts at its end.
   bool openWith(AccessMode mode) override;
   bool closeHandle() override;
   U32 readBytes(void* destination, U32 count) override;
   /// Grows the buffer by doubling; a gap left by a seek past the end reads as zeros.
   U32 writeBytes(const void* source, U32 count) override;

private:
   bool isUsable() const { return mStatus == Open || mStatus == EndOfFile; }
   /// Makes room for 'needed' bytes; false when it cannot.
   bool reserve(U64 needed);

   MemFileSystem* mFileSystem;
   StrongRefPtr<MemFileData> mData;
   NodeStatus mStatus = Closed;
   U32 mPosition = 0xFFFFFFFF;
};

class MemDirectory : public FS::Directory
{
public:
   MemDirectory(MemFileSystem* fileSystem, MemDirectoryData* data) : mFileSystem(fileSystem), mData(data) {}

   MemDirectoryData* data() const { return mData; }

   Path nodeName() const override { return mData->path; }
   NodeStatus nodeStatus() const override { return mStatus; }
   bool queryAttributes(Attributes* attributes) override;
   U32 computeChecksum() override { return 0; }

   bool openListing() override;
   bool closeListing() override { return true; }
   /// Subdirectories first, then files, each named by its full path.
   bool nextEntry(Attributes* entry) override;

private:
   MemFileSystem* mFileSystem;
   StrongRefPtr<MemDirectoryData> mData;
   NodeStatus mStatus = Closed;
   U32 mListingIndex = 0;
};
} // namespace Mem
} // namespace Korvex
