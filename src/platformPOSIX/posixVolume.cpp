/*
 * Backs a mounted file system with a folder of the host. The volume puts its root in front of a
 * virtual path, NativeFile finds the entry that text names, and the file or directory node made
 * from it keeps both the virtual and the native path. Nodes touch the disk when they are opened,
 * listed or queried, and turn native errors into Windows codes and then into a node status. The
 * change notifier gathers inotify events for its watched directories and reports them when
 * process() is called.
 */
#include "platformPOSIX/posixVolume.h"

#include "core/util/consoleSeam.h"
#include "core/util/crc.h"
#include "core/util/frameScratch.h"
#include "platform/platformFile.h"
#include "platformPOSIX/posixFileNative.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using Korvex::FS::FileNode;
using NativeFile::EntryInfo;

namespace Korvex
{
namespace Win32
{
namespace
{
CalendarTime calendarTimeOf(const timespec& time)
{
   return CalendarTime(S64(NativeFile::fileTimeOf(time) / 100) + CalendarTime::FileTimeEpoch);
}

// The flags are rebuilt from zero, so an object reused from entry to entry carries nothing over.
// The name is the caller's choice: a node's own query passes the full virtual path, a listing
// passes the bare entry name.
void fillAttributes(const EntryInfo& info, const String& name, FileNode::Attributes* attributes)
{
   attributes->flags = 0;
   if (info.isDirectory)
      attributes->flags |= FileNode::DirectoryFlag;
   if (info.isFile)
      attributes->flags |= FileNode::FileFlag;
   if (info.readOnly)
      attributes->flags |= FileNode::ReadOnlyFlag;
   attributes->size = info.size;
   attributes->modifiedTime = calendarTimeOf(info.modified);
   attributes->accessTime = calendarTimeOf(info.accessed);
   attributes->name = name;
}

bool lookUp(const std::string& native, std::string& resolved, EntryInfo& info)
{
   return NativeFile::lookUpEntry(native, resolved, info);
}

FileNode::NodeStatus fileStatusFor(U32 windowsError)
{
   switch (windowsError)
   {
   case NativeFile::ErrorFileNotFound:
   case NativeFile::ErrorPathNotFound:
      return FileNode::NoSuchFile;
   case NativeFile::ErrorAccessDenied:
   case NativeFile::ErrorInvalidAccess:
      return FileNode::AccessDenied;
   case NativeFile::ErrorSharingViolation:
      return FileNode::SharingViolation;
   case NativeFile::ErrorDiskFull:
      return FileNode::VolumeFull;
   default:
      return FileNode::UnknownError;
   }
}

// Differs from the file table in knowing the no-more-files code, which nextEntry() passes after
// the last name and which becomes EndOfFile.
FileNode::NodeStatus directoryStatusFor(U32 windowsError)
{
   switch (windowsError)
   {
   case NativeFile::ErrorPathNotFound:
      return FileNode::NoSuchFile;
   case NativeFile::ErrorAccessDenied:
   case NativeFile::ErrorInvalidAccess:
      return FileNode::AccessDenied;
   case NativeFile::ErrorNoMoreFiles:
      return FileNode::EndOfFile;
   case NativeFile::ErrorSharingViolation:
      return FileNode::SharingViolation;
   default:
      return FileNode::UnknownError;
   }
}

// Names, attributes and writes: the native notices that tell a watched file may have changed.
const U32 kWatchMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_MODIFY | IN_CLOSE_WRITE | IN_ONLYDIR;
// One wait of the platform covers this many directories; one changed directory per batch is
// handled per pass.
const U32 kBatchSize = 64;
// Bounds the scratch memory of a checksum: a 10 MiB file is read as 4, 4 and 2 MiB.
const U32 kChecksumChunk = 4 * 1024 * 1024;
} // namespace

// --- the volume ----------------------------------------------------------------------------------

Win32FileSystem::Win32FileSystem(const String& root) : mRoot(Path::withForwardSlashes(root))
{
   mChangeNotifier = new Win32FileSystemChangeNotifier(this);
}

Path Win32FileSystem::mapToNative(const Path& path)
{
   String text = Path::joinWith(mRoot, '/', path.directoryPart());
   text = Path::joinWith(text, '/', path.fileNamePart());
   text = Path::joinWith(text, '.', path.extensionPart());
   return Path::fromString(text);
}

// The inverse of mapToNative(): cuts the root off, ignoring case in the comparison, and gives an
// empty path for text outside the root.
Path Win32FileSystem::mapFromNative(const Path& path)
{
   const String& text = path.fullPathString();
   U32 length = mRoot.byteLength();
   if (text.byteLength() < length || text.compareWithText(mRoot.chars(), length, String::IgnoreCase) != 0)
      return Path();
   // The root must end at a separator: /games/x does not hold /games/xy.
   char next = text.chars()[length];
   // With the root /games/x, index 8 holds '/' in /games/x/a, which passes, and 'y' in /games/xy,
   // which fails. The root itself has its terminating zero there and passes with an empty rest.
   if (length > 0 && mRoot.chars()[length - 1] != '/' && next != '/' && next != 0)
      return Path();
   return Path::fromString(String(text.chars() + length));
}

std::string Win32FileSystem::nativeTextOf(const Path& path)
{
   return NativeFile::nativeText(mapToNative(path).fullPathString().chars());
}

// Null stands both for a missing entry and for one that is neither a file nor a folder.
FS::FileNodeRef Win32FileSystem::resolvePath(const Path& path)
{
   std::string resolved;
   EntryInfo info;
   if (!lookUp(nativeTextOf(path), resolved, info))
      return nullptr;
   if (info.isFile)
      return new Win32File(path, resolved);
   if (info.isDirectory)
      return new Win32Directory(path, resolved);
   return nullptr;
}

// A file node is just an object here; the file appears on disk when openWith() is called in a
// writing mode. A folder is made at once, and null tells that this failed. If both flags are set,
// the file wins.
FS::FileNodeRef Win32FileSystem::createNode(const Path& path, U32 kind)
{
   std::string native = NativeFile::resolveForCreate(nativeTextOf(path));
   if (kind & FileNode::FileFlag)
      return new Win32File(path, native);
   if ((kind & FileNode::DirectoryFlag) && NativeFile::makeFolder(native))
      return new Win32Directory(path, native);
   return nullptr;
}

bool Win32FileSystem::removePath(const Path& path)
{
   std::string resolved;
   EntryInfo info;
   if (!lookUp(nativeTextOf(path), resolved, info))
      return false;
   return NativeFile::removeEntry(resolved, info.isDirectory);
}

bool Win32FileSystem::renamePath(const Path& from, const Path& to)
{
   std::string source;
   if (!NativeFile::resolveExisting(nativeTextOf(from), source))
      return false;
   // If this yields the source's own path, the rename would change nothing, so the target is then
   // taken again through resolveParent().
   std::string target = NativeFile::resolveForCreate(nativeTextOf(to));
   // A new spelling of the same name renames in place.
   if (target == source)
      target = NativeFile::resolveParent(nativeTextOf(to));
   // Like the platform's move, an existing target is not replaced.
   return NativeFile::renameEntry(source, target, false);
}

namespace
{
/// Flushes what the file system holds of 'path' to the disk; false when that reports an error.
bool syncToDisk(const std::string& path, int flags)
{
   // The flags come from the caller so that one helper serves files and, with O_DIRECTORY,
   // folders; fsync works on a read-only descriptor.
   const int descriptor = open(path.c_str(), flags | O_CLOEXEC);
   if (descriptor < 0)
      return false;
   const bool synced = fsync(descriptor) == 0;
   close(descriptor);
   return synced;
}

// Gives "/x" for "/x/a.txt", "/" for "/a.txt" and "." for a bare "a.txt".
std::string folderOf(const std::string& path)
{
   const size_t slash = path.find_last_of('/');
   if (slash == std::string::npos)
      return ".";
   return slash == 0 ? "/" : path.substr(0, slash);
}

/// The real path of 'native' with every link followed. A path that does not exist is taken at its
/// nearest existing folder, with the missing rest appended as it is; a dangling link fails.
bool realPathOf(const std::string& native, std::string& real)
{
   std::string existing = native;
   std::string rest;
   std::string resolved;
   // Each round moves the last component from 'existing' to the front of 'rest'. With just /data
   // present, /data/new/a.txt leaves first "/a.txt" and then "/new/a.txt" in 'rest' before /data
   // resolves. If even the first component below the root is missing, the slash is at 0 and the
   // call fails.
   while (!NativeFile::resolveExisting(existing, resolved))
   {
      const size_t slash = existing.find_last_of('/');
      if (slash == std::string::npos || slash == 0)
         return false;
      const std::string component = existing.substr(slash + 1);
      // A missing folder followed by ".." would climb past what was checked.
      if (component == "..")
         return false;
      rest = "/" + component + rest;
      existing.resize(slash);
   }
   // Given a null buffer, realpath allocates the result, which has to be freed after the copy.
   char* full = realpath(resolved.c_str(), nullptr);
   if (!full)
      return false;
   real = full;
   std::free(full);
   if (real.size() > 1 && real.back() == '/')
      real.pop_back();
   real += rest;
   return true;
}
} // namespace

// Puts 'from' in the place of 'to', replacing an existing file. The order matters: the source is
// flushed and given its mode before the rename, the folder is flushed after it. A failure before
// the rename leaves the target's content as it was.
bool Win32FileSystem::replacePath(const Path& from, const Path& to)
{
   // The look-ups of both names share what they read of the folder.
   FS::FileOperationScope operation;
   std::string source;
   if (!NativeFile::resolveExisting(nativeTextOf(from), source))
      return false;
   std::string target;
   EntryInfo targetInfo;
   // A dangling link counts as no target, so the path to write then comes from resolveForCreate().
   const bool targetExists = lookUp(nativeTextOf(to), target, targetInfo) && !targetInfo.dangling;
   if (!targetExists)
      target = NativeFile::resolveForCreate(nativeTextOf(to));
   if (targetExists && !targetInfo.isFile)
      return false;
   // A rename that reaches the disk before the bytes it names would leave an empty file after a
   // crash; a write error the file system only reports now also ends the replace here.
   if (!syncToDisk(source, O_RDONLY))
      return false;
   // The new file takes over the mode of the one it replaces, before the rename, so the target
   // name does not appear with the source's mode first.
   if (targetExists)
      chmod(source.c_str(), targetInfo.mode);
   if (!NativeFile::renameEntry(source, target, true))
      return false;
   // The rename is a change to the folder, so it takes a flush of the folder to make it last
   // through a crash. The replacement has already happened by now, hence the result does not alter
   // the answer.
   syncToDisk(folderOf(target), O_RDONLY | O_DIRECTORY);
   return true;
}

// Compares real paths, so a link inside the folder that leads elsewhere does not count as within
// it. If either real path cannot be determined, the answer is false.
bool Win32FileSystem::resolvesWithin(const Path& path, const Path& folder)
{
   std::string realPath, realFolder;
   if (!realPathOf(nativeTextOf(path), realPath) || !realPathOf(nativeTextOf(folder), realFolder))
      return false;
   // The root needs its own case: the test below would look for a separator at index 1, where
   // "/etc" has its 'e'.
   if (realFolder == "/")
      return true;
   // The folder /data/mods holds itself and /data/mods/a, but not /data/mods2, whose next
   // character is no separator.
   return realPath.compare(0, realFolder.size(), realFolder) == 0 &&
          (realPath.size() == realFolder.size() || realPath[realFolder.size()] == '/');
}

FS::FileSystemRef createNativeFileSystem(const String& root)
{
   return new Win32FileSystem(root);
}

// With the host's root mounted at "/", the native current directory can serve directly as the
// virtual working path.
bool mountDrives()
{
   FS::mount("/", createNativeFileSystem("/").get());
   String current = String(Platform::currentDirectory()) + "/";
   FS::setWorkingPath(Path::fromString(current));
   return true;
}

String gameFolderPath()
{
   return Path::withForwardSlashes(Platform::executablePath());
}

// --- files ---------------------------------------------------------------------------------------

Win32File::Win32File(const Path& name, const std::string& nativePath) : mName(name), mNativePath(nativePath)
{
}

Win32File::~Win32File()
{
   closeHandle();
}

// Takes the error as an argument, so callers must hand over errno before another call can
// overwrite it.
void Win32File::setStatusFromError(int error)
{
   mStatus = fileStatusFor(NativeFile::windowsErrorFor(error, mNativePath));
}

// Looks the path up afresh, so it works on a closed file too, and leaves mStatus alone.
bool Win32File::queryAttributes(Attributes* attributes)
{
   std::string resolved;
   EntryInfo info;
   if (!lookUp(mNativePath, resolved, info))
      return false;
   fillAttributes(info, mName.fullPathString(), attributes);
   return true;
}

// While the status is Open the size comes from the descriptor, which stays right even if the path
// is renamed or replaced meanwhile. In other states, EndOfFile included, the base class answers.
U64 Win32File::byteSize()
{
   if (mStatus != Open)
      return FS::File::byteSize();
   struct stat st;
   return NativeFile::statOpenFile(mHandle, st) ? U64(st.st_size) : 0;
}

// Reads the whole file through its own open, so a handle opened earlier is closed and its position
// lost; the file ends up closed. A failure gives 0.
U32 Win32File::computeChecksum()
{
   if (!openWith(Read))
      return 0;
   U64 remaining = byteSize();
   FrameScratchMark mark;
   U8* chunk = static_cast<U8*>(FrameScratch::alloc(kChecksumChunk));
   // The running value goes from chunk to chunk, which makes the result independent of the chunk
   // size. An empty file skips the loop and returns this start value.
   U32 crc = 0xFFFFFFFF;
   while (remaining > 0)
   {
      U32 want = remaining < kChecksumChunk ? U32(remaining) : kChecksumChunk;
      // A short count means an error or a file that shrank since its size was taken; the checksum
      // of a part is not returned.
      if (readBytes(chunk, want) != want)
      {
         closeHandle();
         return 0;
      }
      crc = computeCrc32(chunk, want, crc);
      remaining -= want;
   }
   closeHandle();
   return crc;
}

U32 Win32File::tell()
{
   if (!isUsable())
      return 0;
   off_t position = lseek(mHandle, 0, SEEK_CUR);
   return position < 0 ? 0 : U32(position);
}

U32 Win32File::seek(U32 position, SeekMode mode)
{
   if (!isUsable())
      return 0;
   // Modes other than Current and End count from the start. The value 0xFFFFFFFC is position
   // 4294967292 from the start, but with End it means -4, four bytes before the end.
   int origin = mode == Current ? SEEK_CUR : (mode == End ? SEEK_END : SEEK_SET);
   // Moves from the start reach every position a 32-bit count can name, up to 4 GiB; moves from
   // the current position or the end are signed distances.
   off_t distance = origin == SEEK_SET ? off_t(position) : off_t(S32(position));
   off_t result = lseek(mHandle, distance, origin);
   if (result < 0)
   {
      mStatus = UnknownError;
      return 0;
   }
   // Whatever status isUsable() let through, a successful move leaves the file Open.
   mStatus = Open;
   return U32(result);
}

bool Win32File::openWith(AccessMode mode)
{
   closeHandle();
   static const int kFlags[] = {O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, O_RDWR | O_CREAT, O_WRONLY | O_CREAT};
   // The mode is the index, so the table must keep the order of AccessMode; a value past the end
   // is treated as WriteAppend. That entry neither truncates nor sets O_APPEND: the position
   // starts at 0 until the caller seeks.
   int flags = kFlags[U32(mode) <= WriteAppend ? U32(mode) : U32(WriteAppend)];

   std::string target = mNativePath;
   if (mode == Read)
      NativeFile::resolveExisting(mNativePath, target);
   else
      target = NativeFile::resolveForCreate(mNativePath);

   // Reading opens without blocking, so that a FIFO or a device put where a file was found
   // cannot stall the open; only regular files are then read.
   const bool reading = mode == Read;
   mHandle = NativeFile::openFile(target, flags | (reading ? O_NONBLOCK : 0));
   if (mHandle < 0)
   {
      setStatusFromError(errno);
      return false;
   }
   // A folder is not a file to read or write: a write open of one fails by itself (EISDIR), and
   // a read is of regular files only.
   if (reading)
   {
      // The check asks the descriptor, not the path, and so judges what was really opened.
      struct stat st;
      if (!NativeFile::statOpenFile(mHandle, st) || !S_ISREG(st.st_mode))
      {
         closeHandle();
         // Must follow closeHandle(), which sets the status to Closed.
         mStatus = AccessDenied;
         return false;
      }
      // O_NONBLOCK was meant for the open alone; the other flags are read back first so that they
      // stay.
      fcntl(mHandle, F_SETFL, fcntl(mHandle, F_GETFL) & ~O_NONBLOCK);
   }
   // Kept after success alone, so a failed open leaves the node with its earlier path.
   mNativePath = target;
   mStatus = Open;
   return true;
}

// Can be called again at no cost. It also overwrites an error status with Closed, so callers that
// want to report one set it afterwards.
bool Win32File::closeHandle()
{
   if (mHandle >= 0)
      close(mHandle);
   mHandle = -1;
   mStatus = Closed;
   return true;
}

// Loops because one read may deliver less than asked. EndOfFile is set when the count falls short:
// reading 10 bytes of a 10-byte file leaves it Open, and the next read returns 0 and sets
// EndOfFile. After an error the bytes already read are still counted.
U32 Win32File::readBytes(void* destination, U32 count)
{
   if (!isUsable())
      return 0;
   U8* out = static_cast<U8*>(destination);
   U32 total = 0;
   while (total < count)
   {
      ssize_t got = read(mHandle, out + total, count - total);
      if (got < 0 && errno == EINTR)
         continue;
      if (got < 0)
      {
         setStatusFromError(errno);
         return total;
      }
      if (got == 0)
         break;
      total += U32(got);
   }
   if (total < count)
      mStatus = EndOfFile;
   return total;
}

U32 Win32File::writeBytes(const void* source, U32 count)
{
   if (!isUsable() || count == 0)
      return 0;
   const U8* in = static_cast<const U8*>(source);
   U32 total = 0;
   while (total < count)
   {
      ssize_t done = write(mHandle, in + total, count - total);
      if (done < 0 && errno == EINTR)
         continue;
      // A write that takes nothing is treated as a full disk; trying again could loop without end.
      // The caller sees a count below the one asked for, and the status gives the reason.
      if (done <= 0)
      {
         setStatusFromError(done < 0 ? errno : ENOSPC);
         break;
      }
      total += U32(done);
   }
   return total;
}

// --- directories ----------------------------------------------------------------------------------

Win32Directory::Win32Directory(const Path& name, const std::string& nativePath)
    : mName(name), mNativePath(nativePath)
{
}

void Win32Directory::setStatusFromError(U32 windowsError)
{
   mStatus = directoryStatusFor(windowsError);
}

bool Win32Directory::queryAttributes(Attributes* attributes)
{
   std::string resolved;
   EntryInfo info;
   if (!lookUp(mNativePath, resolved, info))
   {
      // The look-up tells no reason for its failure, so a missing entry is assumed.
      setStatusFromError(NativeFile::windowsErrorFor(ENOENT, mNativePath));
      return false;
   }
   fillAttributes(info, mName.fullPathString(), attributes);
   return true;
}

// Checks that the folder exists; the names are read by the first nextEntry(). A listing already
// begun goes on where it was, so a fresh one needs closeListing() first.
bool Win32Directory::openListing()
{
   std::string resolved;
   EntryInfo info;
   if (lookUp(mNativePath, resolved, info) && info.isDirectory)
   {
      mStatus = Open;
      return true;
   }
   mStatus = NoSuchFile;
   return false;
}

// False means that no names had been read, even if openListing() succeeded. The status stays as it
// is.
bool Win32Directory::closeListing()
{
   if (!mListing)
      return false;
   mListing = false;
   mNames.clear();
   mNext = 0;
   return true;
}

// The first call takes a snapshot of the names, so entries created later are not seen, while the
// attributes are read anew for each entry. At the end the status becomes EndOfFile, and further
// calls stop at the first check.
bool Win32Directory::nextEntry(Attributes* entry)
{
   if (mStatus != Open)
      return false;
   if (!mListing)
   {
      U32 error = NativeFile::ErrorOther;
      if (!NativeFile::listFolder(mNativePath, mNames, &error))
      {
         setStatusFromError(error);
         return false;
      }
      mListing = true;
      mNext = 0;
   }
   while (mNext < mNames.size())
   {
      const std::string& name = mNames[mNext++];
      EntryInfo info;
      // The root "/" already ends in a separator.
      std::string path = mNativePath.back() == '/' ? mNativePath + name : mNativePath + "/" + name;
      // An entry that vanished since the listing began is skipped.
      if (!NativeFile::queryEntry(path, info))
         continue;
      fillAttributes(info, String(name.c_str()), entry);
      return true;
   }
   setStatusFromError(NativeFile::ErrorNoMoreFiles);
   return false;
}

// --- change notification ----------------------------------------------------------------------------

Win32FileSystemChangeNotifier::Win32FileSystemChangeNotifier(Win32FileSystem* fileSystem)
    : FileSystemChangeNotifier(fileSystem)
{
}

Win32FileSystemChangeNotifier::~Win32FileSystemChangeNotifier()
{
   // Closing the inotify descriptor drops its watches with it.
   if (mInotify >= 0)
      close(mInotify);
}

// The index returned holds for mWatchedDirectories, mChangeHandles and mSignalled alike; the three
// lists must grow and shrink together.
S32 Win32FileSystemChangeNotifier::findDirectory(const Path& directory) const
{
   for (U32 i = 0; i < mWatchedDirectories.size(); i++)
      if (mWatchedDirectories[i].fullPathString() == directory.fullPathString())
         return S32(i);
   return -1;
}

bool Win32FileSystemChangeNotifier::internalAddNotification(const Path& directory, bool)
{
   if (findDirectory(directory) >= 0)
      return false;
   std::string native = NativeFile::nativeText(mFileSystem->mapToNative(directory).fullPathString().chars());
   std::string resolved = native;
   NativeFile::resolveExisting(native, resolved);
   // The descriptor is made with the first watch. It has to be non-blocking, since drainEvents()
   // reads until nothing is left.
   if (mInotify < 0)
      mInotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
   // inotify returns the same number for a folder that is already watched, so two names of one
   // folder get equal handles.
   int watch = mInotify < 0 ? -1 : inotify_add_watch(mInotify, resolved.c_str(), kWatchMask);
   if (watch < 0)
   {
      Con::errorPrintf("[Win32FileSystemChangeNotifier::internalAddNotification] : failed on [%s] [%d]",
                       native.c_str(), errno);
      return false;
   }
   mWatchedDirectories.push_back(directory);
   mChangeHandles.push_back(watch);
   mSignalled.push_back(false);
   return true;
}

bool Win32FileSystemChangeNotifier::internalRemoveNotification(const Path& directory)
{
   S32 index = findDirectory(directory);
   if (index < 0)
      return false;
   // Saved before the erase, as the number is needed to decide whether the native watch goes too.
   int watch = mChangeHandles[U32(index)];
   mWatchedDirectories.erase(U32(index));
   mChangeHandles.erase(U32(index));
   mSignalled.erase(U32(index));
   // Two names of one folder share the native watch: it goes with the last of them.
   if (!mChangeHandles.contains(watch))
      inotify_rm_watch(mInotify, watch);
   return true;
}

// A watch of -1 marks every directory. The loop does not stop at a match because several names may
// share one watch.
void Win32FileSystemChangeNotifier::markWatch(int watch)
{
   for (U32 i = 0; i < mChangeHandles.size(); i++)
      if (watch == -1 || mChangeHandles[i] == watch)
         mSignalled[i] = true;
}

void Win32FileSystemChangeNotifier::drainEvents()
{
   if (mInotify < 0)
      return;
   // The alignment lets the bytes be read as inotify_event records.
   alignas(inotify_event) char buffer[16384];
   for (;;)
   {
      ssize_t length = read(mInotify, buffer, sizeof(buffer));
      // Ends the loop when the queue is empty, which a non-blocking read reports as an error.
      if (length <= 0)
         return;
      for (ssize_t offset = 0; offset < length;)
      {
         const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + offset);
         // An overflowed queue lost events: every directory may have changed.
         markWatch((event->mask & IN_Q_OVERFLOW) ? -1 : event->wd);
         // Records vary in length: the header is followed by 'len' bytes of name, padding
         // included.
         offset += ssize_t(sizeof(inotify_event) + event->len);
      }
   }
}

// Reports at most one directory per batch and pass; the others keep their mark for later calls.
// With 130 directories the batches start at 0, 64 and 128, so one call reports up to three. If 3
// and 5 are both marked, 3 comes now and 5 has to wait.
void Win32FileSystemChangeNotifier::process()
{
   drainEvents();
   for (U32 start = 0; start < mWatchedDirectories.size(); start += kBatchSize)
   {
      U32 end =
          start + kBatchSize < mWatchedDirectories.size() ? start + kBatchSize : mWatchedDirectories.size();
      for (U32 i = start; i < end; i++)
         if (mSignalled[i])
         {
            mSignalled[i] = false;
            // A copy, so that the path stays valid if the callback changes the list.
            Path directory = mWatchedDirectories[i];
            notifyDirectoryChanged(directory);
            break;
         }
   }
}
} // namespace Win32
} // namespace Korvex

namespace Platform
{
bool mountGameFolder()
{
   // The game folder gets a volume of its own, apart from the one mountDrives() puts at the root.
   return Korvex::FS::mount("game",
                            Korvex::Win32::createNativeFileSystem(Korvex::Win32::gameFolderPath()).get());
}
} // namespace Platform
