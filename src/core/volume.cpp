/*
 * Routes path operations to mounted file systems. MountSystem completes a path from the working
 * path, picks a file system through the virtual fileSystemFor(), refuses changes to read-only ones
 * with a logged message, and passes the completed path on. Pattern searches, folder creation and
 * replacing a file are built from those steps. The free functions near the end apply the same
 * operations to the engine's one mount system, and FileOperationScope gives changes made together
 * on a thread a common number.
 */
#include "core/volume.h"

#include "core/fileSystemRedirect.h"
#include "core/strings/stringFunctions.h"
#include "core/util/consoleSeam.h"
#include "platform/moduleApi.h"
#include "platform/platformFile.h"

#include <cstdio>
#include <cstring>

namespace Korvex
{
namespace FS
{
// --- nodes -------------------------------------------------------------------------------------

CalendarTime FileNode::modifiedTime()
{
   Attributes attributes;
   return queryAttributes(&attributes) ? attributes.modifiedTime : CalendarTime();
}

U64 FileNode::byteSize()
{
   Attributes attributes;
   return queryAttributes(&attributes) ? attributes.size : 0;
}

U32 FileNode::contentChecksum()
{
   // A stored time of zero means no checksum is kept yet; otherwise the kept one is used until the
   // node's modified time is later than the stored time.
   if (mChecksumTime.value() == 0 || mChecksumTime < modifiedTime())
      mChecksum = computeChecksum();
   // A zero checksum keeps no time, so it is computed again on every call.
   if (mChecksum != 0)
      mChecksumTime = CalendarTime::now();
   return mChecksum;
}

FileSystem::~FileSystem()
{
   delete mChangeNotifier;
}

namespace
{
/// A name beside 'path' that the file system does not hold yet: "<path><suffix>", else the same
/// with a number after it.
Path freeNameBeside(FileSystem* fileSystem, const Path& path, const char* suffix)
{
   const String base = path.fullPathString() + suffix;
   Path candidate(base);
   // For a.cs with a.cs.old and a.cs.old1 both taken, the loop passes those two and returns
   // a.cs.old2.
   for (U32 number = 1; FileNodeRef(fileSystem->resolvePath(candidate)); number++)
      candidate = Path(base + String::formatted("%u", number));
   return candidate;
}

/// Whether 'inner' names 'outer' or something below it ('/'-separated, compressed texts).
bool isAtOrBelow(const String& inner, const String& outer)
{
   if (outer.hasNoChars() || outer == "/")
      return true;
   const U32 length = outer.byteLength();
   if (inner.byteLength() < length || inner.compareWithText(outer.chars(), length) != 0)
      return false;
   // The character after the shared prefix decides. For outer data/mods, data/mods/a.cs has '/'
   // there and the same text data/mods has the terminator, but data/mods2 has '2' and is only a
   // similar name.
   const char next = inner.chars()[length];
   return next == 0 || next == '/' || outer.chars()[length - 1] == '/';
}
} // namespace

// Swaps in three steps: the old file is renamed aside, 'from' takes its name, and the old file is
// removed. With no target it is a plain rename. A target that is not a file is refused before
// anything moves.
bool FileSystem::replacePath(const Path& from, const Path& to)
{
   FileNodeRef target = resolvePath(to);
   if (!target)
      return renamePath(from, to);
   FileNode::Attributes attributes;
   if (!target->queryAttributes(&attributes) || !(attributes.flags & FileNode::FileFlag))
      return false;
   target = nullptr;
   // Never over a file of that name: it may be someone's own backup.
   const Path aside = freeNameBeside(this, to, ".old");
   if (!renamePath(to, aside))
      return false;
   if (!renamePath(from, to))
   {
      renamePath(aside, to);
      return false;
   }
   // The result is not checked: the replacement is in place, and a leftover .old file does not
   // undo it.
   removePath(aside);
   return true;
}

// Judges the text alone, without asking whether anything exists. Only the directory part of
// 'folder' counts; a file name in it is ignored.
bool FileSystem::resolvesWithin(const Path& path, const Path& folder)
{
   const String inner = Path::compressPath(path.pathAndFileName());
   // A compressed path that still starts with .. climbs above its root. This must be tested first,
   // because isAtOrBelow() accepts everything for an empty folder or /.
   if (inner == ".." || inner.compareWithText("../", 3) == 0 || inner.compareWithText("/../", 4) == 0)
      return false;
   return isAtOrBelow(inner, Path::compressPath(folder.directoryPart()));
}

// --- the mount table ------------------------------------------------------------------------------

namespace
{
String fullTextOf(const Path& path)
{
   return path.fullPathString();
}

FileNodeRef resolveIn(FileSystem* fileSystem, const Path& path)
{
   return fileSystem ? fileSystem->resolvePath(path) : FileNodeRef();
}

bool hasFlag(FileNode* node, U32 flag)
{
   FileNode::Attributes attributes;
   return node && node->queryAttributes(&attributes) && (attributes.flags & flag) != 0;
}

/// A path holding only the root and the directory part of 'path'.
Path directoryOf(const Path& path)
{
   Path directory;
   directory.setRootPart(path.rootPart());
   directory.setDirectoryPart(path.directoryPart());
   return directory;
}
} // namespace

// Fills in a missing root from the working path, then prefixes the working directory to a relative
// path on that root. With the working path game:/scripts/, gui/a.cs becomes
// game:/scripts/gui/a.cs. A relative path on another root is left relative.
Path MountSystem::normalizePath(const Path& path) const
{
   Path result = path;
   if (result.rootPart().hasNoChars())
      result.setRootPart(mWorkingPath.rootPart());
   if (Path::sameRoot(result.rootPart(), mWorkingPath.rootPart()) && result.isRelative())
      result.setDirectoryPart(
          Path::compressPath(Path::joinWith(mWorkingPath.directoryPart(), '/', result.directoryPart())));
   return result;
}

// Expects a completed path. The first match in mounting order wins, so the oldest mount of a root
// serves it here; a derived class may choose otherwise.
FileSystemRef MountSystem::fileSystemFor(const Path& path)
{
   for (const MountEntry& entry : mMounts)
      if (Path::sameRoot(entry.root, path.rootPart()))
         return entry.fileSystem;
   return nullptr;
}

FileSystemRef MountSystem::fileSystemForPath(const Path& path)
{
   return fileSystemFor(normalizePath(path));
}

FileNodeRef MountSystem::findFileNode(const Path& path)
{
   Path normalized = normalizePath(path);
   FileSystemRef fileSystem = fileSystemFor(normalized);
   return resolveIn(fileSystem, normalized);
}

// With a file system given, 'path' is used as it stands and must be completed already; without
// one, findFileNode() completes it.
bool MountSystem::isDirectory(const Path& path, FileSystem* fileSystem)
{
   FileNodeRef node = fileSystem ? fileSystem->resolvePath(path) : findFileNode(path);
   // A file node is never a folder: only a folder node is asked for its attributes.
   if (dynamic_cast<File*>(node.get()))
      return false;
   return hasFlag(node, FileNode::DirectoryFlag);
}

bool MountSystem::isReadOnly(const Path& path)
{
   FileSystemRef fileSystem = fileSystemForPath(path);
   if (!fileSystem)
      return false;
   if (fileSystem->isReadOnly())
      return true;
   FileNodeRef node = findFileNode(path);
   return hasFlag(node, FileNode::ReadOnlyFlag);
}

bool MountSystem::createPath(const Path& path)
{
   if (path.directoryPart().hasNoChars())
      return true;
   FileOperationScope operation;
   // Completed first, so the directories checked are the ones that would be created.
   Path normalized = normalizePath(path);
   // Chosen once for the whole path and passed to the checks and creations below, so the chain of
   // folders ends up in one file system.
   FileSystemRef fileSystem = fileSystemFor(normalized);
   const U32 count = normalized.directoryCount();
   // The folder at 'depth' components of the path, the root at 0.
   auto folderAt = [&](U32 depth)
   {
      Path folder;
      folder.setRootPart(normalized.rootPart());
      folder.setDirectoryPart(normalized.isAbsolute() ? String("/") : String());
      for (U32 i = 0; i < depth; i++)
      {
         Path component;
         component.setDirectoryPart(normalized.directoryAt(i));
         folder.appendPath(component);
      }
      return folder;
   };
   if (isDirectory(directoryOf(normalized), fileSystem))
      return true;
   // From the deepest folder that exists, the missing ones below it are made.
   U32 existing = count > 0 ? count - 1 : 0;
   // For game:/a/b/c/f.txt with only a present, count is 3. Depth 3 was ruled out above, so the
   // search starts at 2: a/b is missing, a exists, existing becomes 1, and the loop below makes
   // a/b, then a/b/c. Depth 0 is the root, taken as present.
   while (existing > 0 && !isDirectory(folderAt(existing), fileSystem))
      existing--;
   for (U32 depth = existing + 1; depth <= count; depth++)
   {
      const Path folder = folderAt(depth);
      // A refused creation is fine when the folder is there anyway, for instance because another
      // thread made it in between.
      if (!createDirectory(folder, fileSystem) && !isDirectory(folder, fileSystem))
         return false;
   }
   return true;
}

DirectoryRef MountSystem::createDirectory(const Path& path, FileSystem* fileSystem)
{
   Path normalized = normalizePath(path);
   FileSystemRef chosen = fileSystem ? FileSystemRef(fileSystem) : fileSystemFor(normalized);
   if (!chosen)
      return nullptr;
   if (chosen->isReadOnly())
   {
      logMessage(
          String::formatted("Cannot create directory %s, filesystem is read-only", fullTextOf(path).chars()));
      return nullptr;
   }
   // The reference in 'node' keeps the object alive until the returned reference is made from the
   // raw pointer. A node of another type casts to null.
   FileNodeRef node = chosen->createNode(normalized, FileNode::DirectoryFlag);
   return dynamic_cast<Directory*>(node.get());
}

FileRef MountSystem::createFile(const Path& path)
{
   Path normalized = normalizePath(path);
   FileSystemRef fileSystem = fileSystemFor(normalized);
   if (!fileSystem)
      return nullptr;
   if (fileSystem->isReadOnly())
   {
      logMessage(
          String::formatted("Cannot create file %s, filesystem is read-only", fullTextOf(path).chars()));
      return nullptr;
   }
   FileNodeRef node = fileSystem->createNode(normalized, FileNode::FileFlag);
   return dynamic_cast<File*>(node.get());
}

// Reading needs an existing node. Other modes try to create a missing file, in which case callers
// must look at its status, not just test for null. An existing node that is not a file or refuses
// the mode gives null.
FileRef MountSystem::openFile(const Path& path, File::AccessMode mode)
{
   FileNodeRef node = findFileNode(path);
   if (!node)
   {
      if (mode == File::Read)
         return nullptr;
      // The new file comes back whatever the open answered: its status tells why it failed.
      FileRef file = createFile(path);
      if (file)
         file->openWith(mode);
      return file;
   }
   FileRef file = dynamic_cast<File*>(node.get());
   if (file && file->openWith(mode))
      return file;
   return nullptr;
}

DirectoryRef MountSystem::openDirectory(const Path& path)
{
   FileNodeRef node = findFileNode(path);
   DirectoryRef directory = dynamic_cast<Directory*>(node.get());
   if (directory)
      directory->openListing();
   return directory;
}

bool MountSystem::removePath(const Path& path)
{
   Path normalized = normalizePath(path);
   FileSystemRef fileSystem = fileSystemFor(normalized);
   if (!fileSystem)
      return false;
   if (fileSystem->isReadOnly())
   {
      logMessage(
          String::formatted("Cannot remove path %s, filesystem is read-only", fullTextOf(path).chars()));
      return false;
   }
   return fileSystem->removePath(normalized);
}

bool MountSystem::renamePath(const Path& from, const Path& to)
{
   Path normalizedFrom = normalizePath(from);
   Path normalizedTo = normalizePath(to);
   FileSystemRef fromSystem = fileSystemFor(normalizedFrom);
   FileSystemRef toSystem = fileSystemFor(normalizedTo);
   if (!fromSystem || !toSystem)
      return false;
   if (fromSystem != toSystem)
   {
      logMessage(
          String::formatted("Cannot rename path %s to a different filesystem", fullTextOf(from).chars()));
      return false;
   }
   if (fromSystem->isReadOnly())
   {
      logMessage(String::formatted("Cannot rename path %s; source or target filesystem is read-only",
                                   fullTextOf(from).chars()));
      return false;
   }
   return fromSystem->renamePath(normalizedFrom, normalizedTo);
}

// Takes the target's file system. The source may be served by another mount of the same root and
// is accepted all the same when the target's file system holds it too. Null means no single file
// system can do the exchange.
FileSystemRef MountSystem::replacingFileSystemFor(const Path& from, const Path& to)
{
   FileSystemRef fileSystem = fileSystemFor(to);
   if (!fileSystem || (fileSystem != fileSystemFor(from) && !resolveIn(fileSystem, from)))
      return nullptr;
   return fileSystem;
}

bool MountSystem::replacePath(const Path& from, const Path& to)
{
   Path normalizedFrom = normalizePath(from);
   Path normalizedTo = normalizePath(to);
   FileSystemRef fileSystem = replacingFileSystemFor(normalizedFrom, normalizedTo);
   if (!fileSystem)
   {
      logMessage(String::formatted("Cannot put %s in place of %s: they are not on one filesystem",
                                   fullTextOf(from).chars(), fullTextOf(to).chars()));
      return false;
   }
   if (fileSystem->isReadOnly())
   {
      logMessage(String::formatted("Cannot replace %s, filesystem is read-only", fullTextOf(to).chars()));
      return false;
   }
   return fileSystem->replacePath(normalizedFrom, normalizedTo);
}

bool MountSystem::resolvesWithin(const Path& path, const Path& folder)
{
   Path normalizedPath = normalizePath(path);
   Path normalizedFolder = normalizePath(folder);
   if (!Path::sameRoot(normalizedPath.rootPart(), normalizedFolder.rootPart()))
      return false;
   // The file system that serves the path judges it, with the folder taken as its own.
   FileSystemRef fileSystem = fileSystemFor(normalizedPath);
   return fileSystem && fileSystem->resolvesWithin(normalizedPath, normalizedFolder);
}

// Keeps only the root and directory and drops a file name. The path is neither completed nor
// looked up, and an empty directory part leaves the working path unchanged.
bool MountSystem::setWorkingPath(const Path& path)
{
   if (path.directoryPart().hasNoChars())
      return false;
   mWorkingPath = directoryOf(path);
   return true;
}

void MountSystem::logMessage(const String& message)
{
   Con::warnPrintf("%s", ("MountSystem: " + message).chars());
}

bool MountSystem::mount(const String& root, FileSystem* fileSystem)
{
   mMounts.push_back(MountEntry{root, fileSystem});
   return true;
}

bool MountSystem::mount(const String& root, const Path& target)
{
   // Completed now, so a later change of working path does not move the target. The call below
   // goes through the virtual mount(), which lets a derived class record the redirect too.
   FileSystemRef redirect = new FileSystemRedirect(this, normalizePath(target));
   return mount(root, redirect.get());
}

bool MountSystem::unmount(FileSystem* fileSystem)
{
   bool removed = false;
   // One file system can be mounted under several roots; every entry goes. Counting down keeps the
   // indices still to visit valid after an erase.
   for (U32 i = mMounts.size(); i-- > 0;)
      if (mMounts[i].fileSystem == fileSystem)
      {
         mMounts.erase(i);
         removed = true;
      }
   return removed;
}

FileSystemRef MountSystem::removeMount(const String& root)
{
   for (U32 i = 0; i < mMounts.size(); i++)
      if (Path::sameRoot(mMounts[i].root, root))
      {
         FileSystemRef fileSystem = mMounts[i].fileSystem;
         mMounts.erase(i);
         return fileSystem;
      }
   return nullptr;
}

FileSystemRef MountSystem::unmount(const String& root)
{
   FileSystemRef first = removeMount(root);
   while (removeMount(root))
   {
   }
   return first;
}

// Adds matches to 'out', which is not cleared, and returns its whole size, so results from earlier
// calls are counted too. A base that is no directory, or cannot be opened, gives -1.
S32 MountSystem::findByPattern(const Path& base, const String& pattern, bool recursive, Vector<String>& out,
                               bool includeDirectories, bool multiplePatterns)
{
   if (!mPatternSearchFileSystem && !base.isDirectory())
      return -1;

   DirectoryRef directory;
   if (mPatternSearchFileSystem)
   {
      FileNodeRef node = mPatternSearchFileSystem->resolvePath(base);
      directory = dynamic_cast<Directory*>(node.get());
      if (directory)
         directory->openListing();
   }
   else
      directory = openDirectory(base);
   if (!directory)
      return -1;

   if (includeDirectories)
      out.push_back("DIR:" + base.directoryPart());

   String baseText = base.fullPathString();
   Vector<String> subdirectories;
   FileNode::Attributes entry;
   while (directory->nextEntry(&entry))
   {
      if (entry.name.chars()[0] == '.')
         continue;
      String name = entry.name;
      if ((entry.flags & FileNode::DirectoryFlag) && recursive)
      {
         // The slash makes the joined text parse as a directory, which the check at the top needs
         // when recursing. It also stays on a matching folder's result: gui is listed as gui/ in a
         // recursive search and as gui in a flat one.
         name += '/';
         subdirectories.push_back(Path::joinWith(baseText, '/', name));
      }
      bool matches = multiplePatterns ? wildcardMatchAny(pattern.chars(), entry.name.chars(), false)
                                      : wildcardMatch(pattern.chars(), entry.name.chars(), false);
      if (matches)
         out.push_back(Path::joinWith(baseText, '/', name));
   }
   directory->closeListing();

   // Descending waits until this listing is closed, so one search never holds two open. A
   // subdirectory that fails to open adds nothing, and its -1 is ignored.
   for (const String& subdirectory : subdirectories)
      findByPattern(Path(subdirectory), pattern, true, out, includeDirectories, multiplePatterns);
   return S32(out.size());
}

// --- file operations --------------------------------------------------------------------------------

namespace
{
thread_local U32 tOperationDepth = 0;
thread_local U32 tOperation = 0;
thread_local U32 tOperationsBegun = 0;
} // namespace

FileOperationScope::FileOperationScope()
{
   // Only the outermost scope takes a number. If it gets 5, a scope opened inside it, such as
   // createPath() within a larger job, also reports 5, and 5 lasts until the outermost one ends.
   if (tOperationDepth++ > 0)
      return;
   // Zero stands for no operation, so when the count wraps from 4294967295 to 0 it goes on with 1.
   if (++tOperationsBegun == 0)
      tOperationsBegun = 1;
   tOperation = tOperationsBegun;
}

FileOperationScope::~FileOperationScope()
{
   if (--tOperationDepth == 0)
      tOperation = 0;
}

U32 FileOperationScope::current()
{
   return tOperation;
}

// --- the engine's mount system ----------------------------------------------------------------------

KORVEX_MODULE_API bool mount(const String& root, FileSystem* fileSystem)
{
   return mountSystem().mount(root, fileSystem);
}

bool mount(const String& root, const Path& target)
{
   return mountSystem().mount(root, target);
}

KORVEX_MODULE_API FileSystemRef unmount(const String& root)
{
   return mountSystem().unmount(root);
}

bool createPath(const Path& path)
{
   return mountSystem().createPath(path);
}

DirectoryRef createDirectory(const Path& path)
{
   return mountSystem().createDirectory(path, nullptr);
}

KORVEX_MODULE_API S32 findByPattern(const Path& base, const String& pattern, bool recursive,
                                    Vector<String>& out, bool multiplePatterns)
{
   return mountSystem().findByPattern(base, pattern, recursive, out, false, multiplePatterns);
}

Path workingPath()
{
   return mountSystem().workingPath();
}

bool setWorkingPath(const Path& path)
{
   return mountSystem().setWorkingPath(path);
}

KORVEX_MODULE_API FileNodeRef findFileNode(const Path& path)
{
   return mountSystem().findFileNode(path);
}

FileSystemRef fileSystemForPath(const Path& path)
{
   return mountSystem().fileSystemForPath(path);
}

bool isDirectory(const Path& path)
{
   return mountSystem().isDirectory(path, nullptr);
}

KORVEX_MODULE_API bool fileExists(const Path& path)
{
   FileNodeRef node = findFileNode(path);
   return hasFlag(node, FileNode::FileFlag);
}

bool isReadOnly(const Path& path)
{
   return mountSystem().isReadOnly(path);
}

bool removePath(const Path& path)
{
   return mountSystem().removePath(path);
}

bool renamePath(const Path& from, const Path& to)
{
   return mountSystem().renamePath(from, to);
}

// Uses up 'replacement' either way: it becomes the target, or it is removed after a failure. The
// scope puts the exchange and that cleanup under one operation number.
bool replaceFile(const Path& replacement, const Path& target)
{
   FileOperationScope operation;
   if (mountSystem().replacePath(replacement, target))
      return true;
   removePath(replacement);
   return false;
}

bool resolvesWithin(const Path& path, const Path& folder)
{
   return mountSystem().resolvesWithin(path, folder);
}

FileRef openFileForPath(const Path& path, File::AccessMode mode)
{
   return mountSystem().openFile(path, mode);
}

// On Read the caller owns 'buffer', made with new U8[]. Other results leave it null and 'size' 0.
// An empty file is Read with a null buffer, even when a terminator was asked for.
KORVEX_MODULE_API WholeFileRead readWholeFileUpTo(const Path& path, U64 maxSize, void*& buffer, U32& size,
                                                  bool zeroTerminate)
{
   buffer = nullptr;
   size = 0;
   FileRef file = openFileForPath(path, File::Read);
   if (!file)
      return WholeFileRead::NotOpened;
   const U64 fileSize = file->byteSize();
   if (fileSize == 0)
      return WholeFileRead::Read;
   // Sizes travel as 32 bits, and the terminator needs one more byte.
   if (fileSize > maxSize || fileSize > U64(U32_MAX) - 1)
      return WholeFileRead::TooLarge;
   // If maxSize allows it, a file of 4294967294 bytes is the largest accepted; with the terminator
   // its buffer takes 4294967295, still within 32 bits.
   U8* data = new U8[fileSize + (zeroTerminate ? 1 : 0)];
   const U32 read = file->readBytes(data, U32(fileSize));
   if (read < fileSize)
   {
      delete[] data;
      return WholeFileRead::Failed;
   }
   if (zeroTerminate)
      data[fileSize] = 0;
   buffer = data;
   size = U32(fileSize);
   return WholeFileRead::Read;
}

bool readWholeFile(const Path& path, void*& buffer, U32& size, bool zeroTerminate)
{
   return readWholeFileUpTo(path, U64(U32_MAX), buffer, size, zeroTerminate) == WholeFileRead::Read;
}

// Returns -1 when the first file is older, 0 for equal times and 1 when it is newer. A missing or
// unreadable node also gives -1, so callers cannot tell that from an older file.
S32 compareModifiedTimes(const Path& a, const Path& b)
{
   FileNodeRef nodeA = findFileNode(a);
   FileNodeRef nodeB = findFileNode(b);
   FileNode::Attributes attributesA, attributesB;
   if (!nodeA || !nodeB || !nodeA->queryAttributes(&attributesA) || !nodeB->queryAttributes(&attributesB))
      return -1;
   if (attributesA.modifiedTime < attributesB.modifiedTime)
      return -1;
   return attributesA.modifiedTime == attributesB.modifiedTime ? 0 : 1;
}

Path pathForNativeName(const char* name)
{
   // A leading slash or any colon marks a name as complete; others are taken from the current
   // directory: a.cs in /srv/game becomes /srv/game/a.cs.
   if (name[0] == '/' || std::strchr(name, ':'))
      return Path(name);
   String folder(Platform::currentDirectory());
   if (folder.byteLength() == 0 || folder.chars()[folder.byteLength() - 1] != '/')
      folder += "/";
   return Path(folder + name);
}

bool nativePathFor(const Path& path, Path& out)
{
   FileSystemRef fileSystem = fileSystemForPath(path);
   if (!fileSystem)
      return false;
   out = fileSystem->mapToNative(path);
   return true;
}

namespace
{
bool isTakenFile(const Path& candidate)
{
   FileNodeRef node = findFileNode(candidate);
   return hasFlag(node, FileNode::FileFlag);
}

void setNumberedName(Path& candidate, const char* name, U32 number)
{
   candidate.setFileNamePart(String::formatted("%s%u", name, number));
}
} // namespace

String makeUniquePath(const char* directory, const char* name, const char* extension)
{
   // Parsed with a placeholder name, so that a root in the directory ("game:/x", "/tmp/x") stays.
   Path candidate(Path::joinWith(String(directory ? directory : ""), '/', String("_")));
   candidate.setFileNamePart(name);
   candidate.setExtensionPart(extension);

   // Doubling first (name, name2, name4 ...), then bisecting between the last taken and the
   // first free number.
   U32 n = 1;
   // n is the number tried, 1 being the bare name, so name1 is never used. The limit stops the
   // doubling before n would wrap to 0.
   while (isTakenFile(candidate) && n < 0x80000000u)
   {
      n *= 2;
      setNumberedName(candidate, name, n);
   }
   if (n == 1)
      return candidate.fullPathString();

   U32 low = n / 2, high = n;
   // Between rounds low is taken and high is free. With name and name2 to name5 taken, doubling
   // stops at 8, leaving 4 and 8; 6 is free, 5 is taken, and the result is name6. Gaps in the
   // numbering may be passed over.
   while (high - low > 1)
   {
      U32 middle = low + (high - low) / 2;
      setNumberedName(candidate, name, middle);
      if (isTakenFile(candidate))
         low = middle;
      else
         high = middle;
   }
   // Set once more, since the last probe may have left a taken name in 'candidate'.
   setNumberedName(candidate, name, high);
   return candidate.fullPathString();
}
} // namespace FS
} // namespace Korvex
