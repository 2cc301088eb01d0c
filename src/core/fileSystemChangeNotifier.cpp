/*
 * Keeps a table of watched folders with the files in each, and calls a file's callbacks when its
 * modification time has grown. addChangeNotification and removeChangeNotification pick the
 * notifier of the path's file system; startWatching hooks a notifier to the process signal, and
 * notifyDirectoryChanged compares saved times with current ones. Folder keys go through cleanPath,
 * so a caller of notifyDirectoryChanged must pass the folder in that same form.
 */
#include "core/volume.h"

#include "core/util/consoleSeam.h"
#include "core/util/journal/process.h"

namespace Korvex
{
namespace FS
{
// One watched file, shared by its callbacks. savedModifiedTime is the time that counts as already
// known; only a later one fires the signal.
struct FileSystemChangeNotifier::FileInfo
{
   Path filePath;
   CalendarTime savedModifiedTime;
   SignalBaseT<void(const Path&)> signal;
};

struct FileSystemChangeNotifier::DirectoryEntry
{
   Path directory;
   Vector<FileInfo*> files;
};

namespace
{
/// The modification time of the file at 'path', or 0 when it cannot be read.
CalendarTime currentModifiedTime(const Path& path)
{
   FileNodeRef node = findFileNode(path);
   FileNode::Attributes attributes;
   // The 0 for a missing file is older than a real time, so a file that appears later counts as
   // changed.
   if (!node || !node->queryAttributes(&attributes))
      return CalendarTime();
   return attributes.modifiedTime;
}

// With keepName the path itself is the folder to watch; otherwise a/b.cs loses b and cs, which
// leaves a.
Path directoryToWatch(const Path& path, bool keepName)
{
   Path directory(FileSystemChangeNotifier::cleanPath(path));
   if (!keepName)
   {
      directory.setFileNamePart(String());
      directory.setExtensionPart(String());
   }
   return directory;
}
} // namespace

FileSystemChangeNotifier::FileSystemChangeNotifier(FileSystem* fileSystem)
    : mFileSystem(fileSystem), mDirectoryTable(new DirectoryTable())
{
}

FileSystemChangeNotifier::~FileSystemChangeNotifier()
{
   // The process signal holds a pointer to this object, so it must be let go before the object is
   // gone.
   if (mWatching)
      stopWatching();
   for (auto& node : *mDirectoryTable)
   {
      for (FileInfo* info : node.value->files)
         delete info;
      delete node.value;
   }
   delete mDirectoryTable;
}

String FileSystemChangeNotifier::cleanPath(const Path& path)
{
   FileSystemRef fileSystem = fileSystemForPath(path);
   if (!fileSystem)
      return String();
   // The round trip through the native path gives the key the spelling that the file system itself
   // produces. A path without a file system gives the empty text instead.
   return fileSystem->mapFromNative(fileSystem->mapToNative(path)).fullPathString();
}

bool FileSystemChangeNotifier::addNotification(const Path& path, const ChangeDelegate& callback,
                                               bool keepName)
{
   if (path.fullPathString().hasNoChars())
      return false;
   Path directory = directoryToWatch(path, keepName);
   const String& key = directory.fullPathString();
   if (key.hasNoChars())
      return false;

   CalendarTime modified = currentModifiedTime(path);
   auto* node = mDirectoryTable->find(key);
   // File paths are compared as given, without cleaning, so removal must use the spelling used for
   // adding. A known file gains a callback and keeps its single FileInfo.
   if (node)
      for (FileInfo* info : node->value->files)
         if (info->filePath.fullPathString() == path.fullPathString())
         {
            info->savedModifiedTime = modified;
            info->signal.insertByOrder(callback, 0.5f);
            return true;
         }

   bool newDirectory = node == nullptr;
   if (newDirectory)
      node = mDirectoryTable->insertUnique(key, new DirectoryEntry{directory, {}}).first;
   FileInfo* info = new FileInfo{path, modified, {}};
   info->signal.insertByOrder(callback, 0.5f);
   node->value->files.push_back(info);
   // Runs only for a folder's first file; internalRemoveNotification is its counterpart when the
   // last one goes.
   return newDirectory ? internalAddNotification(directory, keepName) : true;
}

bool FileSystemChangeNotifier::removeNotification(const Path& path, const ChangeDelegate& callback)
{
   if (path.fullPathString().hasNoChars())
      return false;
   Path directory = directoryToWatch(path, false);
   String key = directory.fullPathString();
   if (key.hasNoChars())
      return false;
   auto* node = mDirectoryTable->find(key);
   if (!node)
      return false;

   Vector<FileInfo*>& files = node->value->files;
   for (U32 i = 0; i < files.size(); i++)
      if (files[i]->filePath.fullPathString() == path.fullPathString())
      {
         files[i]->signal.removeDelegate(callback);
         if (files[i]->signal.isEmpty())
         {
            delete files[i];
            files.erase(i);
         }
         break;
      }
   if (!files.empty())
      return true;
   // The table stores plain pointers, so the entry is deleted by hand before its key is erased.
   // The reference files points into it and must not be used from here on.
   delete node->value;
   mDirectoryTable->erase(key);
   return internalRemoveNotification(directory);
}

void FileSystemChangeNotifier::notifyDirectoryChanged(const Path& directory)
{
   auto* node = mDirectoryTable->find(directory.fullPathString());
   if (!node)
      return;

   // Copies fire, so callbacks may add or remove notifications meanwhile.
   struct Change
   {
      Path filePath;
      SignalBaseT<void(const Path&)> signal;
   };
   Vector<Change*> changes;
   for (FileInfo* info : node->value->files)
   {
      FileNodeRef file = findFileNode(info->filePath);
      FileNode::Attributes attributes;
      // A missing file is skipped with its saved time kept, and so is one whose time went
      // backwards, for example after an older copy was restored.
      if (!file || !file->queryAttributes(&attributes) ||
          !(info->savedModifiedTime < attributes.modifiedTime))
         continue;
      // Saved before the callbacks run, so a nested call does not report the same change again.
      info->savedModifiedTime = attributes.modifiedTime;
      changes.push_back(new Change{info->filePath, info->signal});
   }
   for (Change* change : changes)
   {
      Con::warnPrintf("    : file changed [%s]", change->filePath.fullPathString().chars());
      change->signal.raise(change->filePath);
      delete change;
   }
}

void FileSystemChangeNotifier::refreshSavedTimes(DirectoryEntry* entry)
{
   for (FileInfo* info : entry->files)
      info->savedModifiedTime = currentModifiedTime(info->filePath);
}

void FileSystemChangeNotifier::startWatching()
{
   // Changes made while not watching are taken as known, so starting does not report them.
   for (auto& node : *mDirectoryTable)
      refreshSavedTimes(node.value);
   mWatching = true;
   Process::processSignal().insertByOrder(this, &FileSystemChangeNotifier::processThunk, 1.0f);
}

void FileSystemChangeNotifier::stopWatching()
{
   mWatching = false;
   Process::processSignal().removeDelegate(this, &FileSystemChangeNotifier::processThunk);
}

// --- the engine's switches ------------------------------------------------------------------------

namespace
{
// Counts requests, including refused ones.
U64 gNotificationsAsked = 0;

FileSystemChangeNotifier* notifierFor(const Path& path)
{
   FileSystemRef fileSystem = fileSystemForPath(path);
   return fileSystem ? fileSystem->changeNotifier() : nullptr;
}
} // namespace

bool addChangeNotification(const Path& path, const FileSystemChangeNotifier::ChangeDelegate& callback,
                           bool keepName)
{
   gNotificationsAsked++;
   FileSystemChangeNotifier* notifier = notifierFor(path);
   return notifier && notifier->addNotification(path, callback, keepName);
}

bool removeChangeNotification(const Path& path, const FileSystemChangeNotifier::ChangeDelegate& callback)
{
   FileSystemChangeNotifier* notifier = notifierFor(path);
   return notifier && notifier->removeNotification(path, callback);
}

U64 changeNotificationsAsked()
{
   return gNotificationsAsked;
}

void startFileChangeNotifications()
{
   // Goes over the current mounts only; a file system mounted later needs another call. The
   // isWatching test keeps a notifier that already runs from being hooked to the process signal
   // again.
   for (const MountSystem::MountEntry& entry : mountSystem().mounts())
      if (FileSystemChangeNotifier* notifier = entry.fileSystem->changeNotifier();
          notifier && !notifier->isWatching())
         notifier->startWatching();
}

void stopFileChangeNotifications()
{
   for (const MountSystem::MountEntry& entry : mountSystem().mounts())
      if (FileSystemChangeNotifier* notifier = entry.fileSystem->changeNotifier();
          notifier && notifier->isWatching())
         notifier->stopWatching();
}
} // namespace FS
} // namespace Korvex
