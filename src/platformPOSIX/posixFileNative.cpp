#include "platformPOSIX/posixFileNative.h"

#include "core/volume.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace NativeFile
{
namespace
{
std::string parentOf(const std::string& path)
{
   size_t slash = path.find_last_of('/');
   if (slash == std::string::npos)
      return ".";
   return slash == 0 ? "/" : path.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name)
{
   if (folder.empty())
      return name;
   if (folder.back() == '/')
      return folder + name;
   return folder + "/" + name;
}

std::atomic<U64> gStatCalls{0};

int countedStat(const std::string& path, struct stat& st)
{
   gStatCalls.fetch_add(1, std::memory_order_relaxed);
   return stat(path.c_str(), &st);
}

int countedLstat(const std::string& path, struct stat& st)
{
   gStatCalls.fetch_add(1, std::memory_order_relaxed);
   return lstat(path.c_str(), &st);
}

bool entryExists(const std::string& path)
{
   struct stat st;
   return countedLstat(path, st) == 0;
}

bool isFolder(const std::string& path)
{
   struct stat st;
   return countedStat(path, st) == 0 && S_ISDIR(st.st_mode);
}

/// A folder's text as the kept answers name it: without a '/' at the end, "." for none.
std::string memoKey(const std::string& folder)
{
   if (folder.empty())
      return ".";
   if (folder.size() > 1 && folder.back() == '/')
      return folder.substr(0, folder.size() - 1);
   return folder;
}

/// What this thread's file operation in progress read of folders (FS::FileOperationScope): each
/// folder's stat, as read or as this thread's own last change left it.
struct FolderMemo
{
   struct Folder
   {
      std::string key;
      bool present = false; ///< else no entry is spelled so
      struct stat st = {};
   };
   U32 operation = 0;
   std::vector<Folder> folders;
};
thread_local FolderMemo tMemo;

/// The memo of the operation in progress, emptied when a new one began; null when none runs.
FolderMemo* currentMemo()
{
   const U32 operation = Korvex::FS::FileOperationScope::current();
   if (operation == 0)
      return nullptr;
   if (tMemo.operation != operation)
   {
      tMemo.operation = operation;
      tMemo.folders.clear();
   }
   return &tMemo;
}

/// What the operation read of 'folder', or null when it did not.
const FolderMemo::Folder* memoEntry(const std::string& folder)
{
   FolderMemo* memo = currentMemo();
   if (!memo)
      return nullptr;
   const std::string key = memoKey(folder);
   for (const FolderMemo::Folder& each : memo->folders)
      if (each.key == key)
         return &each;
   return nullptr;
}

/// Whether the operation found no folder spelled as 'path' (nothing, or a link to nothing).
bool knownMissing(const std::string& path)
{
   const FolderMemo::Folder* known = memoEntry(path);
   return known && !known->present;
}

/// The stat of 'folder' as the operation read it, or null.
const struct stat* memoized(const std::string& folder)
{
   const FolderMemo::Folder* known = memoEntry(folder);
   return known && known->present ? &known->st : nullptr;
}

void forgetMemo(const std::string& folder)
{
   FolderMemo* memo = currentMemo();
   if (!memo)
      return;
   const std::string key = memoKey(folder);
   memo->folders.erase(std::remove_if(memo->folders.begin(), memo->folders.end(),
                                      [&](const FolderMemo::Folder& each) { return each.key == key; }),
                       memo->folders.end());
}

/// Keeps for the rest of the operation what was read of 'folder': its stat when 'st' is given,
/// else that nothing is spelled so.
void remember(const std::string& folder, const struct stat* st)
{
   FolderMemo* memo = currentMemo();
   if (!memo)
      return;
   if (st && !S_ISDIR(st->st_mode))
   {
      forgetMemo(folder);
      return;
   }
   FolderMemo::Folder known;
   known.key = memoKey(folder);
   known.present = st != nullptr;
   if (st)
      known.st = *st;
   for (FolderMemo::Folder& each : memo->folders)
      if (each.key == known.key)
      {
         each = known;
         return;
      }
   // An operation touches a folder or two; a walk through many keeps the last few.
   if (memo->folders.size() >= 8)
      memo->folders.erase(memo->folders.begin());
   memo->folders.push_back(known);
}

void remember(const std::string& folder, const struct stat& st)
{
   remember(folder, &st);
}

/// stat(2) of a folder, or what the operation in progress already read of it.
bool folderStat(const std::string& folder, struct stat& st)
{
   if (const FolderMemo::Folder* known = memoEntry(folder))
   {
      st = known->st;
      return known->present;
   }
   if (countedStat(folder, st) != 0)
   {
      if (errno == ENOENT || errno == ENOTDIR)
         remember(folder, nullptr);
      return false;
   }
   remember(folder, st);
   return true;
}

void fillInfo(const struct stat& st, EntryInfo& info)
{
   info = EntryInfo();
   info.isFile = S_ISREG(st.st_mode);
   info.isDirectory = S_ISDIR(st.st_mode);
   info.readOnly = (st.st_mode & S_IWUSR) == 0;
   info.mode = U32(st.st_mode & 07777);
   info.size = U64(st.st_size);
   info.modified = st.st_mtim;
   info.accessed = st.st_atim;
}

std::vector<std::string> componentsOf(const std::string& path)
{
   std::vector<std::string> parts;
   size_t start = 0;
   while (start <= path.size())
   {
      size_t slash = path.find('/', start);
      if (slash == std::string::npos)
         slash = path.size();
      if (slash > start)
         parts.push_back(path.substr(start, slash - start));
      start = slash + 1;
   }
   return parts;
}

/// What tells that a folder changed: its identity and its modification and change times.
struct FolderStamp
{
   dev_t device = 0;
   ino_t inode = 0;
   timespec modified = {};
   timespec changed = {};
   bool valid = false;
};

bool sameTime(const timespec& a, const timespec& b)
{
   return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool operator==(const FolderStamp& a, const FolderStamp& b)
{
   return a.valid && b.valid && a.device == b.device && a.inode == b.inode &&
          sameTime(a.modified, b.modified) && sameTime(a.changed, b.changed);
}

FolderStamp stampFrom(const struct stat& st)
{
   FolderStamp stamp;
   if (S_ISDIR(st.st_mode))
   {
      stamp.device = st.st_dev;
      stamp.inode = st.st_ino;
      stamp.modified = st.st_mtim;
      stamp.changed = st.st_ctim;
      stamp.valid = true;
   }
   return stamp;
}

/// The folder's stamp; within a file operation, as the operation last saw it.
FolderStamp stampOf(const std::string& folder)
{
   struct stat st;
   return folderStat(folder, st) ? stampFrom(st) : FolderStamp();
}

/// The folder's stamp read now, after a change this thread made; the operation keeps it.
FolderStamp freshStampOf(const std::string& folder)
{
   struct stat st;
   if (countedStat(folder, st) != 0)
   {
      forgetMemo(folder);
      return FolderStamp();
   }
   remember(folder, st);
   return stampFrom(st);
}

/// The names of one folder by their letters folded to lower case; each folded name has its
/// spellings in sorted order, and a look-up answers the first, as a sorted listing gives it.
struct FolderIndex
{
   FolderStamp stamp;
   std::unordered_map<std::string, std::vector<std::string>> names;

   void add(const std::string& name)
   {
      std::vector<std::string>& spellings = names[folded(name)];
      auto at = std::lower_bound(spellings.begin(), spellings.end(), name);
      if (at == spellings.end() || *at != name)
         spellings.insert(at, name);
   }
   void remove(const std::string& name)
   {
      auto entry = names.find(folded(name));
      if (entry == names.end())
         return;
      std::vector<std::string>& spellings = entry->second;
      spellings.erase(std::remove(spellings.begin(), spellings.end(), name), spellings.end());
      if (spellings.empty())
         names.erase(entry);
   }
   static std::string folded(std::string name)
   {
      for (char& c : name)
         if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
      return name;
   }
};

/// Indexes are kept for this many folders; beyond, all are dropped and made again as needed.
const size_t MaxIndexedFolders = 64;

std::mutex gIndexLock;
// Counted per thread: a count read by one thread is not moved by look-ups on others.
thread_local U32 tIndexBuilds = 0;
std::unordered_map<std::string, FolderIndex>& folderIndexes()
{
   static std::unordered_map<std::string, FolderIndex> indexes;
   return indexes;
}

/// The index key of a folder as the look-ups spell it.
std::string folderKey(const std::string& folder)
{
   return folder.empty() ? "." : folder;
}

/// The entry of 'folder' (whose stamp was just taken) named 'name' without regard to case: the
/// first in sorted order.
bool findNoCase(const std::string& folder, const FolderStamp& stamp, const std::string& name,
                std::string& found)
{
   const std::string key = folderKey(folder);
   if (!stamp.valid)
      return false;
   std::lock_guard<std::mutex> guard(gIndexLock);
   auto& indexes = folderIndexes();
   auto entry = indexes.find(key);
   if (entry == indexes.end() || !(entry->second.stamp == stamp))
   {
      std::vector<std::string> names;
      if (!listFolder(key, names))
         return false;
      tIndexBuilds++;
      if (entry == indexes.end() && indexes.size() >= MaxIndexedFolders)
         indexes.clear();
      FolderIndex& index = indexes[key];
      index = FolderIndex();
      index.stamp = stamp;
      for (const std::string& each : names)
         index.add(each);
      entry = indexes.find(key);
   }
   auto match = entry->second.names.find(FolderIndex::folded(name));
   if (match == entry->second.names.end())
      return false;
   found = match->second.front();
   return true;
}

bool findNoCase(const std::string& folder, const std::string& name, std::string& found)
{
   return findNoCase(folder, stampOf(folderKey(folder)), name, found);
}

/// Answers from the index of 'folder' when it is current for 'stamp': whether an entry named
/// 'name' in any letter case exists, and its spelling (the name itself when spelled so, else the
/// first in sorted order). False when the folder has no current index.
bool answerFromIndex(const std::string& folder, const FolderStamp& stamp, const std::string& name,
                     bool& exists, std::string& spelling)
{
   if (!stamp.valid)
      return false;
   std::lock_guard<std::mutex> guard(gIndexLock);
   auto& indexes = folderIndexes();
   auto entry = indexes.find(folderKey(folder));
   if (entry == indexes.end() || !(entry->second.stamp == stamp))
      return false;
   auto match = entry->second.names.find(FolderIndex::folded(name));
   exists = match != entry->second.names.end();
   if (exists)
   {
      const std::vector<std::string>& spellings = match->second;
      spelling =
          std::find(spellings.begin(), spellings.end(), name) != spellings.end() ? name : spellings.front();
   }
   return true;
}

/// Whether the index of 'folder', current or not, holds 'name' spelled so: a guess of whether the
/// entry is there, which only chooses the order of the look-ups.
bool indexHoldsExactly(const std::string& folder, const std::string& name)
{
   std::lock_guard<std::mutex> guard(gIndexLock);
   auto& indexes = folderIndexes();
   auto entry = indexes.find(folderKey(folder));
   if (entry == indexes.end())
      return false;
   auto match = entry->second.names.find(FolderIndex::folded(name));
   return match != entry->second.names.end() &&
          std::find(match->second.begin(), match->second.end(), name) != match->second.end();
}

bool hasIndex(const std::string& folder)
{
   std::lock_guard<std::mutex> guard(gIndexLock);
   return folderIndexes().count(folderKey(folder)) != 0;
}

std::string lastComponent(const std::string& path)
{
   const size_t slash = path.find_last_of('/');
   return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// Within a file operation, the entry 'path' names as its folder's current index tells, with the
/// folder's stamp as the operation saw it: no look-up of the name itself. False outside an
/// operation, for a path without a plain last component and where the folder has no current
/// index; the caller then looks the name up as usual.
bool resolveFromIndex(const std::string& path, bool& exists, std::string& resolved)
{
   if (Korvex::FS::FileOperationScope::current() == 0)
      return false;
   const size_t slash = path.find_last_of('/');
   if (slash == std::string::npos || slash + 1 >= path.size())
      return false;
   const std::string last = path.substr(slash + 1);
   if (last == "." || last == "..")
      return false;
   const std::string folder = parentOf(path);
   if (!hasIndex(folder))
      return false;
   std::string spelling;
   if (!answerFromIndex(folder, stampOf(folderKey(folder)), last, exists, spelling))
      return false;
   resolved = exists ? joined(folder, spelling) : path;
   return true;
}

/// The stamp of a folder this thread is about to change, where an index of it is to be kept up to
/// date; no look-up where the folder has no index.
FolderStamp stampBeforeChange(const std::string& folder)
{
   return hasIndex(folder) ? stampOf(folderKey(folder)) : FolderStamp();
}

/// After this process changed 'folder', whose stamp was 'before' just ahead of the change: when
/// the folder's index was current then, 'change' brings it up to date and it takes the folder's
/// new stamp; otherwise it is dropped.
template<class Change> void noteChange(const std::string& folder, const FolderStamp& before, Change change)
{
   const std::string key = folderKey(folder);
   // Without an index, nothing is to be kept up to date; what the operation saw of the folder is
   // out of date.
   if (!hasIndex(folder))
   {
      forgetMemo(key);
      return;
   }
   const FolderStamp after = freshStampOf(key);
   std::lock_guard<std::mutex> guard(gIndexLock);
   auto& indexes = folderIndexes();
   auto entry = indexes.find(key);
   if (entry == indexes.end())
      return;
   if (!(entry->second.stamp == before) || !after.valid)
   {
      indexes.erase(entry);
      return;
   }
   change(entry->second);
   entry->second.stamp = after;
}

/// After this process made 'path'. (Its folder's times may not have moved: they count in ticks of
/// the file-system clock, and an open of an existing file moves nothing.)
void noteCreated(const std::string& path, const FolderStamp& before)
{
   forgetMemo(path);
   noteChange(parentOf(path), before, [&](FolderIndex& index) { index.add(lastComponent(path)); });
}

/// Walks the components of 'path', resolving each as an existing entry. With 'allowMissingLast'
/// the last component may be missing and is then kept as given.
bool resolveComponents(const std::string& path, bool allowMissingLast, std::string& resolved)
{
   std::vector<std::string> parts = componentsOf(path);
   // The callers found no entry spelled as 'path'. When its folder exists as spelled, the walk
   // would keep every component of it: only the last one is looked for.
   size_t slash = path.find_last_of('/');
   if (parts.size() > 1 && slash != std::string::npos && slash + 1 < path.size())
   {
      const std::string folder = parentOf(path);
      const FolderStamp stamp = stampOf(folder);
      const std::string& last = parts.back();
      std::string match;
      if (stamp.valid && last != "." && last != "..")
      {
         if (findNoCase(folder, stamp, last, match))
            resolved = joined(folder, match);
         else if (allowMissingLast)
            resolved = joined(folder, last);
         else
            return false;
         return true;
      }
   }

   // The folders above the deepest one that exists as spelled need no look-up of their own: the
   // walk starts there.
   const std::string start = path[0] == '/' ? "/" : "";
   std::string current = start;
   size_t first = 0;
   for (size_t depth = parts.size() >= 2 ? parts.size() - 2 : 0; depth > 0; depth--)
   {
      std::string prefix = start;
      for (size_t i = 0; i < depth; i++)
         prefix = joined(prefix, parts[i]);
      struct stat st;
      if (folderStat(prefix, st) && S_ISDIR(st.st_mode))
      {
         current = prefix;
         first = depth;
         break;
      }
   }
   for (size_t i = first; i < parts.size(); i++)
   {
      std::string candidate = joined(current, parts[i]);
      bool special = parts[i] == "." || parts[i] == "..";
      std::string match;
      // A name the operation found missing is looked for only without regard to case; that
      // search finds it where a link to nothing is spelled so.
      if (special || (!knownMissing(candidate) && entryExists(candidate)))
         current = candidate;
      else if (findNoCase(current, parts[i], match))
         current = joined(current, match);
      else if (allowMissingLast && i + 1 == parts.size())
         current = candidate;
      else
         return false;
   }
   if (path.size() > 1 && path.back() == '/' && current.back() != '/')
      current += '/';
   resolved = current;
   return true;
}

bool writeAll(int descriptor, const char* data, size_t count)
{
   while (count > 0)
   {
      ssize_t written = write(descriptor, data, count);
      if (written < 0 && errno == EINTR)
         continue;
      if (written <= 0)
         return false;
      data += written;
      count -= size_t(written);
   }
   return true;
}

bool copyContents(int source, int target)
{
   char block[65536];
   for (;;)
   {
      ssize_t got = read(source, block, sizeof(block));
      if (got < 0 && errno == EINTR)
         continue;
      if (got < 0)
         return false;
      if (got == 0)
         return true;
      if (!writeAll(target, block, size_t(got)))
         return false;
   }
}
} // namespace

U32 windowsErrorFor(int error, const std::string& path)
{
   switch (error)
   {
   case ENOENT:
      return isFolder(parentOf(path)) ? ErrorFileNotFound : ErrorPathNotFound;
   case ENOTDIR:
      return ErrorPathNotFound;
   case EMFILE:
   case ENFILE:
      return ErrorTooManyOpenFiles;
   case EACCES:
   case EPERM:
   case EROFS:
   case EISDIR:
      return ErrorAccessDenied;
   case EBADF:
      return ErrorInvalidHandle;
   case EBUSY:
   case ETXTBSY:
      return ErrorSharingViolation;
   case ENOSPC:
   case EDQUOT:
      return ErrorDiskFull;
   default:
      return ErrorOther;
   }
}

std::string nativeText(const char* path)
{
   std::string text = path ? path : "";
   std::replace(text.begin(), text.end(), '\\', '/');
   return text;
}

bool resolveExisting(const std::string& path, std::string& resolved)
{
   if (path.empty())
      return false;
   bool exists = false;
   if (resolveFromIndex(path, exists, resolved))
      return exists;
   if (entryExists(path))
   {
      resolved = path;
      return true;
   }
   return resolveComponents(path, false, resolved);
}

std::string resolveForCreate(const std::string& path)
{
   std::string resolved;
   bool exists = false;
   if (!path.empty() && resolveFromIndex(path, exists, resolved))
      return resolved;
   if (path.empty() || entryExists(path) || !resolveComponents(path, true, resolved))
      return path;
   return resolved;
}

std::string resolveParent(const std::string& path)
{
   size_t slash = path.find_last_of('/');
   if (slash == std::string::npos || slash == 0)
      return path;
   std::string folder;
   if (!resolveExisting(path.substr(0, slash), folder))
      return path;
   return joined(folder, path.substr(slash + 1));
}

bool lookUpEntry(const std::string& path, std::string& resolved, EntryInfo& info)
{
   if (path.empty())
      return false;
   // A folder the operation in progress already read.
   if (const struct stat* known = memoized(path))
   {
      resolved = path;
      fillInfo(*known, info);
      return true;
   }
   // A name the folder's index holds as spelled is most likely there, and one look-up of its own
   // answers for it; another is answered from the index with no look-up of its own.
   bool exists = false;
   const bool likelyThere = indexHoldsExactly(parentOf(path), lastComponent(path));
   if (!likelyThere && resolveFromIndex(path, exists, resolved))
      return exists && queryEntry(resolved, info);
   // One look-up answers for an entry spelled as asked, unless it is a link to follow.
   struct stat st;
   if (!knownMissing(path) && countedLstat(path, st) == 0)
   {
      resolved = path;
      if (S_ISLNK(st.st_mode))
         return queryEntry(path, info);
      if (S_ISDIR(st.st_mode))
         remember(path, st);
      fillInfo(st, info);
      return true;
   }
   if (likelyThere && resolveFromIndex(path, exists, resolved))
      return exists && queryEntry(resolved, info);
   return resolveComponents(path, false, resolved) && queryEntry(resolved, info);
}

bool statPath(const std::string& path, struct stat& st)
{
   return countedStat(path, st) == 0;
}

bool statOpenFile(int descriptor, struct stat& st)
{
   gStatCalls.fetch_add(1, std::memory_order_relaxed);
   return fstat(descriptor, &st) == 0;
}

U64 statCalls()
{
   return gStatCalls.load(std::memory_order_relaxed);
}

int openFile(const std::string& path, int flags)
{
   if (!(flags & O_CREAT))
      return open(path.c_str(), flags | O_CLOEXEC);
   const FolderStamp before = stampBeforeChange(parentOf(path));
   int descriptor = open(path.c_str(), flags | O_CLOEXEC, 0666);
   if (descriptor >= 0)
      noteCreated(path, before);
   return descriptor;
}

bool makeFolder(const std::string& path)
{
   const FolderStamp before = stampBeforeChange(parentOf(path));
   if (mkdir(path.c_str(), 0777) != 0)
      return false;
   noteCreated(path, before);
   return true;
}

bool renameEntry(const std::string& from, const std::string& to, bool replace)
{
   const std::string fromFolder = parentOf(from);
   const std::string toFolder = parentOf(to);
   const FolderStamp fromBefore = stampBeforeChange(fromFolder);
   const FolderStamp toBefore =
       folderKey(fromFolder) == folderKey(toFolder) ? fromBefore : stampBeforeChange(toFolder);
   const int result = replace ? rename(from.c_str(), to.c_str())
                              : renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
   if (result != 0)
      return false;
   // A folder moved or replaced is no longer what the operation read under either name.
   forgetMemo(from);
   forgetMemo(to);
   const std::string fromName = lastComponent(from);
   const std::string toName = lastComponent(to);
   if (folderKey(fromFolder) == folderKey(toFolder))
      noteChange(fromFolder, fromBefore,
                 [&](FolderIndex& index)
                 {
                    index.remove(fromName);
                    index.add(toName);
                 });
   else
   {
      noteChange(fromFolder, fromBefore, [&](FolderIndex& index) { index.remove(fromName); });
      noteChange(toFolder, toBefore, [&](FolderIndex& index) { index.add(toName); });
   }
   return true;
}

bool removeEntry(const std::string& path, bool folder)
{
   const FolderStamp before = stampBeforeChange(parentOf(path));
   if ((folder ? rmdir(path.c_str()) : unlink(path.c_str())) != 0)
      return false;
   forgetMemo(path);
   noteChange(parentOf(path), before, [&](FolderIndex& index) { index.remove(lastComponent(path)); });
   return true;
}

U32 folderIndexBuilds()
{
   return tIndexBuilds;
}

void forgetFolderOf(const std::string& path)
{
   forgetMemo(folderKey(parentOf(path)));
   forgetMemo(path);
   std::lock_guard<std::mutex> guard(gIndexLock);
   folderIndexes().erase(folderKey(parentOf(path)));
}

bool queryEntry(const std::string& path, EntryInfo& info)
{
   struct stat st;
   if (countedStat(path, st) != 0)
   {
      struct stat link;
      if (countedLstat(path, link) != 0)
         return false;
      // A dangling link exists but is neither a file nor a folder.
      info = EntryInfo();
      info.dangling = true;
      return true;
   }
   if (S_ISDIR(st.st_mode))
      remember(path, st);
   fillInfo(st, info);
   return true;
}

timespec createdTime(const std::string& path, const EntryInfo& info)
{
   struct statx extended;
   gStatCalls.fetch_add(1, std::memory_order_relaxed);
   if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &extended) == 0 && (extended.stx_mask & STATX_BTIME))
      return timespec{time_t(extended.stx_btime.tv_sec), long(extended.stx_btime.tv_nsec)};
   return info.modified;
}

bool listFolder(const std::string& path, std::vector<std::string>& names, U32* error)
{
   DIR* folder = opendir(path.c_str());
   if (!folder)
   {
      if (error)
         *error = windowsErrorFor(errno, path);
      return false;
   }
   names.clear();
   while (dirent* entry = readdir(folder))
   {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
         continue;
      names.push_back(entry->d_name);
   }
   closedir(folder);
   std::sort(names.begin(), names.end(),
             [](const std::string& a, const std::string& b)
             {
                int order = strcasecmp(a.c_str(), b.c_str());
                return order != 0 ? order < 0 : a < b;
             });
   return true;
}

bool copyFile(const std::string& from, const std::string& to, bool noOverwrite)
{
   int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
   if (source < 0)
      return false;
   struct stat st;
   if (!statOpenFile(source, st) || !S_ISREG(st.st_mode))
   {
      close(source);
      return false;
   }
   int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (noOverwrite ? O_EXCL : 0);
   int target = open(to.c_str(), flags, st.st_mode & 07777);
   forgetFolderOf(to);
   if (target < 0)
   {
      close(source);
      return false;
   }
   bool copied = copyContents(source, target);
   // The copy keeps the original's mode and times, so it does not look like a changed file.
   timespec times[2] = {st.st_atim, st.st_mtim};
   copied = copied && fchmod(target, st.st_mode & 07777) == 0 && futimens(target, times) == 0;
   copied = close(target) == 0 && copied;
   close(source);
   if (!copied)
      unlink(to.c_str());
   return copied;
}

U64 fileTimeOf(const timespec& time)
{
   const S64 secondsFrom1601To1970 = 11644473600LL;
   return U64((S64(time.tv_sec) + secondsFrom1601To1970) * 10000000LL + time.tv_nsec / 100);
}

bool makeFolders(const std::string& path)
{
   std::vector<std::string> parts = componentsOf(path);
   std::string current = !path.empty() && path[0] == '/' ? "/" : "";
   for (const std::string& part : parts)
   {
      std::string candidate = joined(current, part);
      std::string existing;
      if (resolveExisting(candidate, existing) && isFolder(existing))
      {
         current = existing;
         continue;
      }
      if (!makeFolder(candidate) && !(errno == EEXIST && isFolder(candidate)))
         return false;
      current = candidate;
   }
   return true;
}
} // namespace NativeFile
