#pragma once

// Korvex::ZipFileSystem: one zip archive as a read-only file system. Members are files, the
// directories of their paths are directories; names are found without regard to case. Each
// resolved member holds its own open member stream until it is closed. In fake-root mode the
// archive also appears as one directory named after the archive (art/pack/models.zip as
// art/pack/models).

#include "core/util/zip/zipArchive.h"
#include "core/volume.h"

class FileStream;
class IStreamByteCount;
class Stream;

namespace Korvex
{
class ZipFileSystem : public FS::FileSystem
{
public:
   /// Opens the archive file for reading; the archive itself is read on the first resolve.
   ZipFileSystem(const String& zipPath, bool fakeRoot = false);
   ~ZipFileSystem() override;

   String typeName() const override { return "Zip"; }
   FS::FileNodeRef resolvePath(const Path& path) override;
   FS::FileNodeRef createNode(const Path&, U32) override { return nullptr; }
   bool removePath(const Path&) override { return false; }
   bool renamePath(const Path&, const Path&) override { return false; }
   Path mapToNative(const Path& path) override { return path; }
   Path mapFromNative(const Path& path) override { return path; }

   const String& zipPath() const { return mZipPath; }

private:
   void openArchive();

   bool mArchiveTried = false;
   bool mFakeRoot;
   String mZipPath;
   String mFakeRootName;
   FileStream* mDiskStream;
   StrongRefPtr<Zip::ZipArchive> mArchive;
};

class ZipFileNode : public FS::File
{
public:
   ZipFileNode(Zip::ZipArchive* archive, Zip::ZipEntry* entry, Stream* stream, const String& name);
   ~ZipFileNode() override;

   Path nodeName() const override { return Path(mName); }
   NodeStatus nodeStatus() const override;
   bool queryAttributes(Attributes* attributes) override;
   U32 computeChecksum() override { return 0; }

   U32 tell() override;
   /// Only Begin moves the position.
   U32 seek(U32 position, SeekMode mode) override;
   /// Read succeeds while the node holds its stream; writing is refused with a message.
   bool openWith(AccessMode mode) override;
   /// Gives the stream back to the archive; the node cannot be opened again.
   bool closeHandle() override;
   U32 readBytes(void* destination, U32 count) override;
   U32 writeBytes(const void*, U32) override { return 0; }

private:
   Stream* mStream;
   StrongRefPtr<Zip::ZipArchive> mArchive;
   Zip::ZipEntry* mEntry;
   String mName;
   IStreamByteCount* mByteCounter;
};

class ZipDirectoryNode : public FS::Directory
{
public:
   ZipDirectoryNode(const Path& path, Zip::ZipArchive* archive, Zip::ZipEntry* entry);

   Path nodeName() const override { return mPath; }
   NodeStatus nodeStatus() const override { return Open; }
   bool queryAttributes(Attributes* attributes) override;
   U32 computeChecksum() override { return 0; }

   bool openListing() override;
   bool closeListing() override;
   /// Entries come in the order of the directory's hash table, each by its own name, size 0.
   bool nextEntry(Attributes* entry) override;

private:
   Path mPath;
   Zip::ZipEntry::ChildTable::Iterator mListing;
   StrongRefPtr<Zip::ZipArchive> mArchive;
   Zip::ZipEntry* mEntry;
};

/// The directory above the archive in fake-root mode: it holds the archive, by its name.
class ZipFakeRootNode : public FS::Directory
{
public:
   ZipFakeRootNode(const Path& path, Zip::ZipArchive* archive, const String& fakeRootName);

   Path nodeName() const override { return mPath; }
   NodeStatus nodeStatus() const override { return Open; }
   bool queryAttributes(Attributes* attributes) override;
   U32 computeChecksum() override { return 0; }

   bool openListing() override;
   bool closeListing() override;
   bool nextEntry(Attributes* entry) override;

private:
   Path mPath;
   StrongRefPtr<Zip::ZipArchive> mArchive;
   bool mDelivered = false;
   String mFakeRootName;
};
} // namespace Korvex
