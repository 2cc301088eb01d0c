/*
 * Implements the File class and the Platform file functions on POSIX calls. Caller paths get
 * forward slashes and are matched against the disk by NativeFile, which falls back to a search
 * without regard to letter case, and the resolved name then goes to the system. Listings keep the
 * caller's spelling and hand out interned text. File holds one descriptor with its status, turning
 * errno values into a status by way of Windows error codes. The listings recurse through local
 * helpers, and pathCopy builds on them to copy whole trees.
 */
#include "platform/platformFile.h"

#include "core/util/consoleSeam.h"
#include "core/util/path.h"
#include "platform/platformFilePaths.h"
#include "platform/timeSource.h"
#include "platformPOSIX/posixFileNative.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using NativeFile::EntryInfo;

namespace
{
StringTableEntry internString(const std::string& text)
{
   return Platform::internPath(text.c_str());
}

/// Looks an engine path up on disk; false when nothing is there.
bool lookUp(const char* path, std::string& resolved, EntryInfo& info)
{
   if (!path || !path[0])
      return false;
   // A link to nothing still counts as found, with both isFile and isDirectory false.
   return NativeFile::resolveExisting(NativeFile::nativeText(path), resolved) &&
          NativeFile::queryEntry(resolved, info);
}

bool lookUp(const char* path, EntryInfo& info)
{
   std::string resolved;
   return lookUp(path, resolved, info);
}

Platform::FileTime toFileTime(const timespec& time)
{
   // Counts 100-nanosecond steps since 1601, split into two halves: the Unix epoch is
   // 0x019DB1DED53E8000, so high is 0x019DB1DE and low 0xD53E8000.
   U64 value = NativeFile::fileTimeOf(time);
   return Platform::FileTime{U32(value), U32(value >> 32)};
}

bool isDirectoryEntry(const std::string& folder, const std::string& name)
{
   struct stat st;
   // Linked folders are not walked into: a link back up the tree would never end.
   std::string path = folder.back() == '/' ? folder + name : folder + "/" + name;
   return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

/// The folder of a listing level: the caller's text with the native name resolved.
bool listLevel(const std::string& text, std::string& resolved, std::vector<std::string>& names)
{
   return NativeFile::resolveExisting(NativeFile::nativeText(text.c_str()), resolved) &&
          NativeFile::listFolder(resolved, names);
}

bool collectDirectoriesAt(const std::string& path, const std::string& subPath, S32 level, S32 depth,
                          bool noBasePath, Vector<StringTableEntry>& out)
{
   std::string folder = path + subPath;
   std::string resolved;
   std::vector<std::string> names;
   if (!listLevel(folder, resolved, names))
      return false;

   if (!noBasePath)
      out.push_back(internString(folder));
   else if (!subPath.empty())
      out.push_back(internString(subPath[0] == '/' ? subPath.substr(1) : subPath));

   // The base is level -1, so depth 0 still reports its direct subfolders and stops there, depth 1
   // goes one level further, and -1 has no limit.
   if (level >= depth && depth != -1)
      return true;
   for (const std::string& name : names)
   {
      if (!isDirectoryEntry(resolved, name))
         continue;
      // The separator is stored with the child unless 'path' ends in one: below "data" the text
      // grows as "/art", "/art/ui", below "data/" as "art", "art/ui".
      std::string child = subPath.empty() ? (path.back() == '/' ? name : "/" + name) : subPath + "/" + name;
      collectDirectoriesAt(path, child, level + 1, depth, noBasePath, out);
   }
   return true;
}

// Walks two spellings of the same folder in step: 'fullPath' is used on disk, 'callerPath' goes
// into the results.
bool collectFilesAt(const std::string& callerPath, const std::string& fullPath, S32 depth,
                    Vector<Platform::FileInfo>& out)
{
   std::string resolved;
   std::vector<std::string> names;
   if (!listLevel(fullPath, resolved, names))
      return false;
   for (const std::string& name : names)
   {
      std::string entryPath = resolved.back() == '/' ? resolved + name : resolved + "/" + name;
      EntryInfo info;
      if (!NativeFile::queryEntry(entryPath, info))
         continue;
      if (info.isDirectory)
      {
         // queryEntry follows links and isDirectoryEntry does not, so linked files are listed but
         // linked folders are not entered. Depth 0 stays in this folder, 2 counts down to 0 two
         // levels below, and -1 stays -1.
         if (depth != 0 && isDirectoryEntry(resolved, name))
            collectFilesAt(callerPath + "/" + name, fullPath + "/" + name, depth > 0 ? depth - 1 : -1, out);
      }
      else if (info.isFile)
         out.push_back(Platform::FileInfo{internString(callerPath), internString(name), info.size});
   }
   return true;
}

/// The text of 'path' after 'base' and one '/': "" for the base itself.
std::string textAfter(const char* path, const std::string& base)
{
   // Compares no text, so 'path' must begin with 'base': "a/b/c" after either "a/b" or "a/b/"
   // gives "c".
   std::string text = path;
   if (text.size() <= base.size())
      return "";
   size_t start = base.size();
   if (text[start] == '/')
      start++;
   return text.substr(start);
}

std::string expandedAgainst(const std::string& relative, const char* base)
{
   char buffer[1024];
   Platform::expandToFullPath(relative.c_str(), buffer, sizeof(buffer), base);
   return buffer;
}

bool copyFolder(const char* from, const char* to)
{
   Vector<StringTableEntry> folders;
   Vector<Platform::FileInfo> files;
   // Both lists are complete before anything is written, so a target inside the source does not
   // feed the copy its own output.
   Platform::collectDirectories(from, folders, -1, false);
   Platform::collectFiles(from, files, -1);

   for (StringTableEntry folder : folders)
   {
      std::string target = expandedAgainst(textAfter(folder, from), to);
      // createPath makes only the folders before the last '/', so the target folder itself needs
      // one behind it.
      if (target.empty() || target.back() != '/')
         target += '/';
      Platform::createPath(target.c_str());
   }
   for (const Platform::FileInfo& file : files)
   {
      std::string source = std::string(file.fullPath) + "/" + file.fileName;
      std::string target = expandedAgainst(textAfter(file.fullPath, from), to) + "/" + file.fileName;
      std::string resolvedSource;
      if (!NativeFile::resolveExisting(NativeFile::nativeText(source.c_str()), resolvedSource))
         return false;
      if (!NativeFile::copyFile(resolvedSource, NativeFile::resolveForCreate(target), false))
         return false;
   }
   return true;
}
} // namespace

// --- File ----------------------------------------------------------------------------------------

File::~File()
{
   if (mHandle >= 0)
      ::close(mHandle);
}

File::Status File::setStatusFromError(int error, const char* path)
{
   // The path matters for ENOENT alone: with its folder present the result is IOError, with the
   // folder missing the code is ErrorPathNotFound and ends as UnknownError, as does a refused
   // access.
   switch (NativeFile::windowsErrorFor(error, NativeFile::nativeText(path)))
   {
   case NativeFile::ErrorFileNotFound:
   case NativeFile::ErrorTooManyOpenFiles:
   case NativeFile::ErrorInvalidHandle:
   case NativeFile::ErrorInvalidAccess:
   case NativeFile::ErrorSharingViolation:
   case NativeFile::ErrorDiskFull:
      mStatus = IOError;
      break;
   default:
      mStatus = UnknownError;
   }
   return mStatus;
}

File::Status File::open(const char* path, AccessMode mode)
{
   if (mStatus != Closed)
      close();

   // Both tables are indexed by AccessMode, so their entries must stay in the enum's order.
   static const int kFlags[] = {O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, O_RDWR | O_CREAT, O_WRONLY | O_CREAT};
   static const U32 kCapabilities[] = {FileRead, FileWrite, FileRead | FileWrite, FileWrite};
   if (U32(mode) > WriteAppend)
      return mStatus;

   std::string native = NativeFile::nativeText(path);
   // If no match is found, the name is tried as given, so that the failing open supplies the errno
   // for the status.
   std::string target = native;
   if (mode == Read)
      NativeFile::resolveExisting(native, target);
   else
      target = NativeFile::resolveForCreate(native);

   mHandle = NativeFile::openFile(target, kFlags[mode]);
   if (mHandle < 0)
      return setStatusFromError(errno, path);
   mCapabilities = kCapabilities[mode];
   mStatus = Ok;
   return mStatus;
}

File::Status File::close()
{
   if (mStatus == Closed)
      return mStatus;
   if (mHandle >= 0 && ::close(mHandle) != 0)
   {
      // On Linux the descriptor is released even when close reports an error, so it is dropped
      // here too: closing it again could hit a file opened since.
      mHandle = -1;
      return setStatusFromError(errno, "");
   }
   mHandle = -1;
   mStatus = Closed;
   return mStatus;
}

File::Status File::write(U32 count, const char* source, U32* written)
{
   if ((mStatus != Ok && mStatus != EOS) || count == 0)
      return mStatus;
   U32 total = 0;
   while (total < count)
   {
      // The system may take fewer bytes than asked, so each pass goes on behind those already
      // written.
      ssize_t done = ::write(mHandle, source + total, count - total);
      if (done < 0 && errno == EINTR)
         continue;
      if (done <= 0)
      {
         if (written)
            *written = total;
         // A write that takes nothing without an error is treated as a full disk, which becomes
         // IOError.
         return setStatusFromError(done < 0 ? errno : ENOSPC, "");
      }
      total += U32(done);
   }
   if (written)
      *written = total;
   mStatus = Ok;
   return mStatus;
}

// --- tests and queries ----------------------------------------------------------------------------

namespace Platform
{
StringTableEntry internPath(const char* text, bool caseSensitive)
{
   InternTable::createGlobal();
   return gInternTable->intern(text, caseSensitive);
}

bool pathIsFile(const char* path)
{
   EntryInfo info;
   return lookUp(path, info) && info.isFile;
}

bool isDirectory(const char* path)
{
   EntryInfo info;
   return lookUp(path, info) && info.isDirectory;
}

bool hasSubDirectory(const char* path)
{
   std::string resolved;
   std::vector<std::string> names;
   if (!path || !path[0] || !listLevel(path, resolved, names))
      return false;
   for (const std::string& name : names)
   {
      EntryInfo info;
      std::string entry = resolved.back() == '/' ? resolved + name : resolved + "/" + name;
      // Links are followed, so a linked folder counts here although the listings do not enter it.
      if (NativeFile::queryEntry(entry, info) && info.isDirectory)
         return true;
   }
   return false;
}

S32 fileSize(const char* path)
{
   EntryInfo info;
   if (!lookUp(path, info) || !info.isFile)
      return -1;
   // 2147483647 bytes is the largest size that can be returned; one more gives -1, as a missing
   // file does.
   if (info.size > U64(S32_MAX))
   {
      Con::warnPrintf("Platform::fileSize - %s is too large to report its size", path);
      return -1;
   }
   return S32(info.size);
}

bool fileTimes(const char* path, FileTime* createTime, FileTime* modifyTime)
{
   EntryInfo info;
   std::string resolved;
   if (!lookUp(path, resolved, info))
      return false;
   // The creation time costs a further system call, so it is read only on request; where the file
   // system keeps none, createdTime gives the modification time.
   if (createTime)
      info.created = NativeFile::createdTime(resolved, info);
   if (createTime)
      *createTime = toFileTime(info.created);
   if (modifyTime)
      *modifyTime = toFileTime(info.modified);
   return true;
}

S32 compareFileTimes(const FileTime& a, const FileTime& b)
{
   // The high half decides first: {high 1, low 0} is later than {high 0, low 0xFFFFFFFF}.
   if (a.high != b.high)
      return a.high > b.high ? 1 : -1;
   if (a.low != b.low)
      return a.low > b.low ? 1 : -1;
   return 0;
}

S32 compareModifiedTimes(const char* pathA, const char* pathB)
{
   FileTime a, b;
   if (!fileTimes(pathA, nullptr, &a) || !fileTimes(pathB, nullptr, &b))
      return -1;
   return compareFileTimes(a, b);
}

StringTableEntry currentDirectory()
{
   char buffer[2048];
   if (!getcwd(buffer, sizeof(buffer)))
      buffer[0] = 0;
   return internString(NativeFile::nativeText(buffer));
}

bool setCurrentDirectory(const char* path)
{
   std::string resolved;
   if (!path || !NativeFile::resolveExisting(NativeFile::nativeText(path), resolved))
      return false;
   return chdir(resolved.c_str()) == 0;
}

namespace
{
struct ExecutableLocation
{
   StringTableEntry folder;
   StringTableEntry name;
};

const ExecutableLocation& executableLocation()
{
   static const ExecutableLocation location = []
   {
      char buffer[2048];
      // readlink adds no terminator, so the text is built from the returned length; a failure
      // gives an empty path and two empty entries.
      ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
      std::string path(buffer, length > 0 ? size_t(length) : 0);
      size_t slash = path.find_last_of('/');
      if (slash == std::string::npos)
         return ExecutableLocation{internString(""), internString(path)};
      return ExecutableLocation{internString(path.substr(0, slash)), internString(path.substr(slash + 1))};
   }();
   return location;
}
} // namespace

StringTableEntry executablePath()
{
   return executableLocation().folder;
}

StringTableEntry executableName()
{
   return executableLocation().name;
}

bool touchFile(const Korvex::Path& path)
{
   std::string resolved;
   std::string native = NativeFile::nativeText(path.fullPathString().chars());
   if (!NativeFile::resolveExisting(native, resolved))
      return false;
   // Null times set both access and modification time to now; a missing file is not created.
   return utimensat(AT_FDCWD, resolved.c_str(), nullptr, 0) == 0;
}

bool isWritableDirectory(const Korvex::Path& folder)
{
   std::string resolved;
   std::string native = NativeFile::nativeText(folder.fullPathString().chars());
   if (!NativeFile::resolveExisting(native, resolved))
      return false;
   std::string testFile = resolved + "/korvex_writetest.tmp";
   // A test file left by an interrupted run would make the O_EXCL open below fail.
   unlink(testFile.c_str());

   // Made new, never through a link: the folder may be shared with other users.
   int handle = ::open(testFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
   if (handle < 0)
      return false;
   // The value changes with time, so reading it back shows that this write reached the file.
   U32 written = U32(timeSource().wallClockNanoseconds() / 1000000000);
   bool ok = ::write(handle, &written, sizeof(written)) == ssize_t(sizeof(written));
   // close stands first so that it runs even after a failed write.
   ok = ::close(handle) == 0 && ok;
   if (!ok)
   {
      unlink(testFile.c_str());
      return false;
   }

   handle = ::open(testFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
   if (handle < 0)
      return false;
   U32 read = 0;
   ok = ::read(handle, &read, sizeof(read)) == ssize_t(sizeof(read));
   ::close(handle);
   unlink(testFile.c_str());
   return ok && read == written;
}

// --- changes ---------------------------------------------------------------------------------------

bool createPath(const char* path)
{
   std::string native = NativeFile::nativeText(path);
   size_t lastSlash = native.find_last_of('/');
   // "a/b/c.txt" makes a and b, "a/b/" the same; a bare name or an entry directly under the root
   // needs no folder.
   if (lastSlash == std::string::npos || lastSlash == 0)
      return true;
   return NativeFile::makeFolders(native.substr(0, lastSlash));
}

bool deletePath(const char* path)
{
   std::string resolved;
   if (!path || !NativeFile::resolveExisting(NativeFile::nativeText(path), resolved))
      return false;
   // The flag chooses rmdir, which removes only an empty folder, over unlink.
   return NativeFile::removeEntry(resolved, !pathIsFile(path));
}

bool pathCopy(const char* from, const char* to, bool noOverwrite)
{
   if (pathIsFile(from))
   {
      std::string source;
      NativeFile::resolveExisting(NativeFile::nativeText(from), source);
      return NativeFile::copyFile(source, NativeFile::resolveForCreate(NativeFile::nativeText(to)),
                                  noOverwrite);
   }
   if (!isDirectory(from))
      return false;
   EntryInfo existing;
   // For a folder, anything already at the target refuses the whole copy; for a single file,
   // copyFile makes that test as it opens the target.
   if (noOverwrite && lookUp(to, existing))
      return false;
   return copyFolder(from, to);
}

// --- listings --------------------------------------------------------------------------------------

bool collectDirectories(const char* path, Vector<StringTableEntry>& out, S32 depth, bool noBasePath)
{
   if (!path || !path[0])
      return false;
   return collectDirectoriesAt(path, "", -1, depth, noBasePath, out);
}

bool collectFiles(const char* path, Vector<FileInfo>& out, S32 depth)
{
   if (!path || !path[0])
      return false;
   char fullPath[1024];
   expandToFullPath(path, fullPath, sizeof(fullPath));
   return collectFilesAt(path, fullPath, depth, out);
}
} // namespace Platform
