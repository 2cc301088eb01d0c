/*
 * Stacks file systems on one root by keeping two records of each mount: the base class's list, and
 * a table from lowercased root to its file systems, oldest first. Mounting and unmounting must
 * change both. fileSystemFor() searches a root's list from the newest back, and findByPattern()
 * runs the base search once per mounted file system.
 */
#include "core/virtualMountSystem.h"

#include "core/util/consoleSeam.h"
#include "core/util/journal/process.h"

namespace Korvex
{
namespace FS
{
MountSystem& mountSystem()
{
   // The process signal must outlive the notifiers of the mounted file systems.
   Process::instance();
   static VirtualMountSystem engineMountSystem;
   return engineMountSystem;
}

bool VirtualMountSystem::mount(const String& root, FileSystem* fileSystem)
{
   MountSystem::mount(root, fileSystem);
   String key = root.makeLowercase();
   auto* node = mRootTable.find(key);
   if (!node)
      node = mRootTable.insertUnique(key, Vector<FileSystemRef>()).first;
   node->value.push_back(fileSystem);
   return true;
}

bool VirtualMountSystem::unmount(FileSystem* fileSystem)
{
   if (!MountSystem::unmount(fileSystem))
      return false;
   // Walking down keeps the remaining indices right as elements are erased. A root whose list
   // becomes empty stays in the table.
   for (auto& node : mRootTable)
      for (U32 i = node.value.size(); i-- > 0;)
         if (node.value[i] == fileSystem)
            node.value.erase(i);
   return true;
}

FileSystemRef VirtualMountSystem::unmount(const String& root)
{
   FileSystemRef first = MountSystem::unmount(root);
   mRootTable.erase(root.makeLowercase());
   return first;
}

void VirtualMountSystem::logMessage(const String& message)
{
   Con::warnPrintf("%s", ("VirtualMountSystem: " + message).chars());
}

FileSystemRef VirtualMountSystem::fileSystemFor(const Path& path)
{
   auto* node = mRootTable.find(path.rootPart().makeLowercase());
   if (!node)
      return nullptr;
   Vector<FileSystemRef> fileSystems = node->value;
   if (fileSystems.empty())
      return MountSystem::fileSystemFor(path);
   if (fileSystems.size() == 1)
      return fileSystems[0];

   String text = path.pathAndFileName();
   if (text.chars()[0] == '/')
      text = text.subString(1);
   Path relative(text.makeLowercase());
   for (U32 i = fileSystems.size(); i-- > 0;)
      if (fileSystems[i]->resolvePath(relative))
         return fileSystems[i];
   // No file system has the node, so the oldest is the answer: with a folder mounted first and an
   // archive second, a new file goes to the folder.
   return fileSystems[0];
}

S32 VirtualMountSystem::findByPattern(const Path& base, const String& pattern, bool recursive,
                                      Vector<String>& out, bool includeDirectories, bool multiplePatterns)
{
   if (mInPatternSearch)
      return MountSystem::findByPattern(base, pattern, recursive, out, includeDirectories, multiplePatterns);

   // The base search recurses through this virtual method. With the flag set, those inner calls
   // stay in the current file system; otherwise each subdirectory would be listed again in every
   // mount of the root.
   mInPatternSearch = true;
   Vector<MountEntry> entries = mMounts;
   for (const MountEntry& entry : entries)
   {
      if (!Path::sameRoot(entry.root, base.rootPart()))
         continue;
      mPatternSearchFileSystem = entry.fileSystem;
      MountSystem::findByPattern(base, pattern, recursive, out, includeDirectories, multiplePatterns);
      mPatternSearchFileSystem = nullptr;
   }
   mInPatternSearch = false;
   return S32(out.size());
}
} // namespace FS
} // namespace Korvex
