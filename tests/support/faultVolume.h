#pragma once

// A volume over a native test folder that fails as a disk does: it can run out of room after a
// number of bytes written in all (writes then stop short with VolumeFull, as on a full disk), and
// it can refuse to make files or rename them, as a folder without write permission does. Files that
// exist stay readable, so a test sees what a failed save left behind.

#include "core/volume.h"
#include "platformPOSIX/posixVolume.h"

#include <string>

namespace VL2Test
{
class FaultFileSystem;

class FaultFile : public Korvex::FS::File
{
public:
   FaultFile(FaultFileSystem* owner, Korvex::FS::File* inner) : mOwner(owner), mInner(inner) {}

   Korvex::Path nodeName() const override { return mInner->nodeName(); }
   NodeStatus nodeStatus() const override { return mFull ? VolumeFull : mInner->nodeStatus(); }
   bool queryAttributes(Attributes* attributes) override { return mInner->queryAttributes(attributes); }
   U64 byteSize() override { return mInner->byteSize(); }
   U32 computeChecksum() override { return mInner->computeChecksum(); }
   U32 tell() override { return mFull ? 0 : mInner->tell(); }
   U32 seek(U32 position, SeekMode mode) override { return mFull ? 0 : mInner->seek(position, mode); }
   bool openWith(AccessMode mode) override
   {
      mFull = false;
      return mInner->openWith(mode);
   }
   bool closeHandle() override { return mInner->closeHandle(); }
   U32 readBytes(void* destination, U32 count) override { return mInner->readBytes(destination, count); }
   U32 writeBytes(const void* source, U32 count) override;

private:
   FaultFileSystem* mOwner;
   Korvex::FS::FileRef mInner;
   bool mFull = false;
};

class FaultFileSystem : public Korvex::FS::FileSystem
{
public:
   explicit FaultFileSystem(const std::string& folder)
       : mInner(Korvex::Win32::createNativeFileSystem(String(folder.c_str())))
   {
   }

   /// Bytes that may still be written before the volume is full; unlimited at first.
   U64 room = ~U64(0);
   /// Refuses to make files and directories, to rename and to remove.
   bool readOnlyFolder = false;

   String typeName() const override { return "Fault"; }
   Korvex::FS::FileNodeRef resolvePath(const Korvex::Path& path) override
   {
      return wrap(mInner->resolvePath(path));
   }
   Korvex::FS::FileNodeRef createNode(const Korvex::Path& path, U32 kind) override
   {
      return readOnlyFolder ? Korvex::FS::FileNodeRef() : wrap(mInner->createNode(path, kind));
   }
   bool removePath(const Korvex::Path& path) override { return !readOnlyFolder && mInner->removePath(path); }
   bool renamePath(const Korvex::Path& from, const Korvex::Path& to) override
   {
      return !readOnlyFolder && mInner->renamePath(from, to);
   }
   bool replacePath(const Korvex::Path& from, const Korvex::Path& to) override
   {
      return !readOnlyFolder && mInner->replacePath(from, to);
   }
   bool resolvesWithin(const Korvex::Path& path, const Korvex::Path& folder) override
   {
      return mInner->resolvesWithin(path, folder);
   }
   Korvex::Path mapToNative(const Korvex::Path& path) override { return mInner->mapToNative(path); }
   Korvex::Path mapFromNative(const Korvex::Path& path) override { return mInner->mapFromNative(path); }

private:
   Korvex::FS::FileNodeRef wrap(const Korvex::FS::FileNodeRef& node)
   {
      Korvex::FS::File* file = dynamic_cast<Korvex::FS::File*>(node.get());
      return file ? Korvex::FS::FileNodeRef(new FaultFile(this, file)) : node;
   }

   Korvex::FS::FileSystemRef mInner;
};

inline U32 FaultFile::writeBytes(const void* source, U32 count)
{
   const U32 allowed = mOwner->room < count ? U32(mOwner->room) : count;
   const U32 written = allowed ? mInner->writeBytes(source, allowed) : 0;
   mOwner->room -= written;
   if (written < count)
      mFull = true;
   return written;
}

/// Mounts a fault volume over a folder under a root name for the life of the object.
class FaultVolumeMount
{
public:
   FaultVolumeMount(const char* root, const std::string& folder) : mVolume(new FaultFileSystem(folder))
   {
      Korvex::FS::mount(root, mVolume.get());
   }
   ~FaultVolumeMount() { Korvex::FS::mountSystem().unmount(mVolume.get()); }
   FaultVolumeMount(const FaultVolumeMount&) = delete;
   FaultVolumeMount& operator=(const FaultVolumeMount&) = delete;

   FaultFileSystem& volume() { return static_cast<FaultFileSystem&>(*mVolume); }

private:
   Korvex::FS::FileSystemRef mVolume;
};
} // namespace VL2Test
