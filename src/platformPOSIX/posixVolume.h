#pragma once

// The native volume: the file system over a folder of this machine. The machine's root is mounted
// as the volume "/" and the folder of the running program as "game". The Win32 names are the
// ones scripts and tools know the volume by. Names are looked up exactly first, then without
// regard to case; listings are sorted by name without regard to case; changes are watched with
// inotify.

#include "core/volume.h"

#include <string>
#include <vector>

namespace Korvex
{
namespace Win32
{
class Win32FileSystem : public FS::FileSystem
{
public:
   /// Serves the native folder 'root' ('/' separators).
   explicit Win32FileSystem(const String& root);

   String typeName() const override { return "Win32"; }
   FS::FileNodeRef resolvePath(const Path& path) override;
   FS::FileNodeRef createNode(const Path& path, U32 kind) override;
   bool removePath(const Path& path) override;
   bool renamePath(const Path& from, const Path& to) override;
   /// One rename over the target, after the new file's bytes reached the disk; the target's
   /// permission bits carry over to the new file.
   bool replacePath(const Path& from, const Path& to) override;
   /// Follows every link natively and compares the real paths.
   bool resolvesWithin(const Path& path, const Path& folder) override;
   Path mapToNative(const Path& path) override;
   Path mapFromNative(const Path& path) override;

   const String& root() const { return mRoot; }

private:
   /// The native text of an engine path of this volume.
   std::string nativeTextOf(const Path& path);

   String mRoot;
};

class Win32File : public FS::File
{
public:
   Win32File(const Path& name, const std::string& nativePath);
   ~Win32File() override;

   Path nodeName() const override { return mName; }
   NodeStatus nodeStatus() const override { return mStatus; }
   bool queryAttributes(Attributes* attributes) override;
   /// While open, the size of the open file.
   U64 byteSize() override;
   /// CRC-32 of the content read in 4 MiB chunks through the frame scratch area; 0 when it
   /// cannot be read.
   U32 computeChecksum() override;

   U32 tell() override;
   /// From Begin 'position' is unsigned (up to 4 GiB); from Current and End it is a signed
   /// distance, so End moves forward from the end.
   U32 seek(U32 position, SeekMode mode) override;
   /// No mode moves the position: WriteAppend starts at 0 like the others.
   bool openWith(AccessMode mode) override;
   bool closeHandle() override;
   U32 readBytes(void* destination, U32 count) override;
   U32 writeBytes(const void* source, U32 count) override;

private:
   bool isUsable() const { return mStatus == Open || mStatus == EndOfFile; }
   void setStatusFromError(int error);

   Path mName;
   std::string mNativePath;
   int mHandle = -1;
   NodeStatus mStatus = Closed;
};

class Win32Directory : public FS::Directory
{
public:
   Win32Directory(const Path& name, const std::string& nativePath);

   Path nodeName() const override { return mName; }
   NodeStatus nodeStatus() const override { return mStatus; }
   bool queryAttributes(Attributes* attributes) override;
   U32 computeChecksum() override { return 0; }

   bool openListing() override;
   bool closeListing() override;
   bool nextEntry(Attributes* entry) override;

private:
   void setStatusFromError(U32 windowsError);

   Path mName;
   std::string mNativePath;
   /// The running listing: sorted names and the next one to deliver.
   bool mListing = false;
   std::vector<std::string> mNames;
   size_t mNext = 0;
   NodeStatus mStatus = Closed;
};

class Win32FileSystemChangeNotifier : public FS::FileSystemChangeNotifier
{
public:
   explicit Win32FileSystemChangeNotifier(Win32FileSystem* fileSystem);
   ~Win32FileSystemChangeNotifier() override;

   /// Reports at most one changed directory per batch of 64 watched directories per call.
   void process() override;

   U32 watchedDirectoryCount() const { return mWatchedDirectories.size(); }

protected:
   bool internalAddNotification(const Path& directory, bool keepName) override;
   bool internalRemoveNotification(const Path& directory) override;

private:
   /// Reads every pending inotify event and marks the directories it names as changed.
   void drainEvents();
   void markWatch(int watch);
   S32 findDirectory(const Path& directory) const;

   int mInotify = -1;
   Vector<Path> mWatchedDirectories;
   Vector<int> mChangeHandles;
   Vector<bool> mSignalled;
};

FS::FileSystemRef createNativeFileSystem(const String& root);
/// Mounts the machine's root as the volume "/" and makes the current folder the working path.
bool mountDrives();
/// The folder of the running program.
String gameFolderPath();
} // namespace Win32
} // namespace Korvex

namespace Platform
{
/// Mounts the folder of the running program as "game".
bool mountGameFolder();
} // namespace Platform
