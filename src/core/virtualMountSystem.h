#pragma once

// VirtualMountSystem: a mount system that keeps several file systems per root. A path is served
// by the newest file system of its root that holds the node, so mounting an archive over a folder
// replaces the files it contains; new files go to the oldest. The engine's mount system is one.

#include "core/util/chunkedHashTable.h"
#include "core/volume.h"

namespace Korvex
{
namespace FS
{
class VirtualMountSystem : public MountSystem
{
public:
   VirtualMountSystem() = default;

   bool mount(const String& root, FileSystem* fileSystem) override;
   using MountSystem::mount;
   bool unmount(FileSystem* fileSystem) override;
   FileSystemRef unmount(const String& root) override;
   /// Lists the base directory in every file system of its root, oldest first.
   S32 findByPattern(const Path& base, const String& pattern, bool recursive, Vector<String>& out,
                     bool includeDirectories, bool multiplePatterns) override;
   void logMessage(const String& message) override;
   FileSystemRef fileSystemFor(const Path& path) override;

private:
   struct RootHash
   {
      U32 operator()(const String& key) const { return key.noCaseHash(); }
   };
   struct RootEqual
   {
      bool operator()(const String& a, const String& b) const
      {
         return a.equalsWithMode(b, String::IgnoreCase);
      }
   };
   typedef ChunkedHashTable<String, Vector<FileSystemRef>, RootHash, RootEqual> RootTable;

   RootTable mRootTable;
   bool mInPatternSearch = false;
};
} // namespace FS
} // namespace Korvex
