#pragma once

// The native file layer's shared helpers over POSIX: paths from engine texts, look-ups that try
// the exact name first and then each component without regard to case, entry attributes in the
// terms of the Windows attribute model the file code is written against, Windows error codes
// worked out from errno, and listings sorted by name without regard to case.
//
// A look-up without regard to case needs the names of a folder. They are kept in an index per
// folder, trusted while the folder's identity and change times are those it was read with; files
// and folders this process creates, renames or removes change the index as they are made. Only a
// folder changed by someone else is listed again, so creating N files in one folder (saved safely
// through a new file renamed into place, or not) costs O(N), not O(N^2).

#include "platform/types.h"

#include <string>
#include <sys/stat.h>
#include <vector>

namespace NativeFile
{
/// The Windows error codes the file code's status tables are written in.
enum WindowsError : U32
{
   ErrorFileNotFound = 2,
   ErrorPathNotFound = 3,
   ErrorTooManyOpenFiles = 4,
   ErrorAccessDenied = 5,
   ErrorInvalidHandle = 6,
   ErrorInvalidAccess = 12,
   ErrorNoMoreFiles = 18,
   ErrorSharingViolation = 32,
   ErrorDiskFull = 39,
   ErrorOther = 0xFFFF,
};

/// The Windows code for errno 'error' met at 'path' (ENOENT is "file not found" when the parent
/// folder exists, else "path not found").
U32 windowsErrorFor(int error, const std::string& path);

/// The native text of an engine path: every '\' becomes '/'.
std::string nativeText(const char* path);

/// Finds the entry that 'path' names: the exact name when it exists, else the entry whose
/// components match without regard to case. False when there is none.
bool resolveExisting(const std::string& path, std::string& resolved);
/// The path under which to create 'path': an existing entry found by resolveExisting, else the
/// parent folder resolved the same way joined with the last component as given.
std::string resolveForCreate(const std::string& path);

/// 'path' with its folder resolved as by resolveExisting and its last component as given.
std::string resolveParent(const std::string& path);

/// open(2) for the file code: close-on-exec, mode 0666 before the umask. An entry it creates is
/// added to the look-up index of its folder, so making many files in one folder never lists it
/// again. The descriptor, or -1 with errno set.
int openFile(const std::string& path, int flags);
/// mkdir(2) (mode 0777 before the umask), keeping the look-up index of the parent up to date.
bool makeFolder(const std::string& path);
/// rename(2), or with 'replace' false one that refuses an existing target; the look-up indexes
/// of both folders follow.
bool renameEntry(const std::string& from, const std::string& to, bool replace);
/// unlink(2), or rmdir(2) for a folder, keeping the look-up index of the parent up to date.
bool removeEntry(const std::string& path, bool folder);
/// How many times the calling thread read folders for look-ups without regard to case, since
/// it started.
U32 folderIndexBuilds();
/// Drops the look-up index of the folder holding 'path', after this process removed or renamed
/// an entry there. (Changes by other processes show in the folder's times; one made within the
/// same tick of the file-system clock as the index's last update can be missed until the folder
/// changes again, which only matters for names asked in another letter case.)
void forgetFolderOf(const std::string& path);

/// One entry as the file code sees it.
struct EntryInfo
{
   bool isFile = false;      ///< a regular file
   bool isDirectory = false; ///< a folder
   bool readOnly = false;    ///< the owner may not write it
   bool dangling = false;    ///< a link to nothing
   U32 mode = 0;             ///< the permission bits
   U64 size = 0;
   timespec modified = {};
   timespec accessed = {};
   timespec created = {}; ///< filled by createdTime only
};
/// resolveExisting and queryEntry in one: an entry spelled as asked that is not a link takes one
/// look-up, and a folder the file operation in progress read takes none.
bool lookUpEntry(const std::string& path, std::string& resolved, EntryInfo& info);
/// stat(2), counted with the file layer's other look-ups.
bool statPath(const std::string& path, struct stat& st);
/// fstat(2) of an open descriptor, counted with the file layer's other look-ups.
bool statOpenFile(int descriptor, struct stat& st);
/// How many stat, lstat, fstat and statx calls the file layer made since the start (the listing
/// of a folder for its index aside): what a test holds creating a file to.
U64 statCalls();

/// Fills 'info' for an entry that exists (after resolveExisting). Entries that are neither files
/// nor folders (devices, sockets, dangling links) count as system entries: both flags false.
bool queryEntry(const std::string& path, EntryInfo& info);
/// The birth time of an entry queried into 'info', where the file system keeps one, else its
/// modification time.
timespec createdTime(const std::string& path, const EntryInfo& info);

/// The names in folder 'path' except "." and "..", sorted by name without regard to case. False
/// with 'error' set (a Windows code) when the folder cannot be read.
bool listFolder(const std::string& path, std::vector<std::string>& names, U32* error = nullptr);

/// Copies a regular file with its mode and modification time; with 'noOverwrite' an existing
/// target is refused.
bool copyFile(const std::string& from, const std::string& to, bool noOverwrite);

/// 100-nanosecond units since 1601-01-01 UTC, the native file-time count.
U64 fileTimeOf(const timespec& time);

/// Creates 'path' and every missing folder above it, each with its name resolved as above; false
/// when a folder cannot be made.
bool makeFolders(const std::string& path);
} // namespace NativeFile
