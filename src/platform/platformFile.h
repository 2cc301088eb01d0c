#pragma once

// The plain native file functions: they take native paths (UTF-8, '/' or '\' separators) and act
// on the disk directly, without the mount system. Names are looked up exactly first and then
// without regard to case; listings come sorted by name without regard to case. Paths handed back
// are interned with '/' separators.

#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "platform/types.h"

namespace Korvex
{
class Path;
}

/// A native file opened for writing the engine's own records (crash logs and the like).
class File
{
public:
   enum Status
   {
      Ok = 0,
      IOError = 1,
      EOS = 2,
      Closed = 4,
      UnknownError = 5,
   };
   enum Capability
   {
      FileRead = 1,
      FileWrite = 2,
   };
   /// Read opens an existing file; Write creates or empties one; ReadWrite and WriteAppend create
   /// a missing file and keep an existing one. Every mode starts at position 0. The type is fixed so
   /// that open can refuse any other number a caller hands over.
   enum AccessMode : U32
   {
      Read = 0,
      Write = 1,
      ReadWrite = 2,
      WriteAppend = 3,
   };

   File() = default;
   virtual ~File();
   File(const File&) = delete;
   File& operator=(const File&) = delete;

   Status open(const char* path, AccessMode mode);
   Status close();
   /// Writes 'count' bytes; the count written goes to 'written' when given. A count of 0, or a
   /// file that is neither Ok nor EOS, writes nothing and answers the status as it is.
   Status write(U32 count, const char* source, U32* written = nullptr);

   Status getStatus() const { return mStatus; }
   U32 getCapabilities() const { return mCapabilities; }

private:
   Status setStatusFromError(int error, const char* path);

   int mHandle = -1;
   Status mStatus = Closed;
   U32 mCapabilities = 0;
};

namespace Platform
{
/// Interns a path text in the global name table, made on first use.
StringTableEntry internPath(const char* text, bool caseSensitive = false);

/// One file of a listing: the folder as the caller named it (with the subfolders below it), the
/// file's name and its size.
struct FileInfo
{
   StringTableEntry fullPath = nullptr;
   StringTableEntry fileName = nullptr;
   U64 fileSize = 0;
};

/// A native file time: 100-nanosecond units since 1601-01-01 UTC, low word first.
struct FileTime
{
   U32 low = 0;
   U32 high = 0;
};

/// A regular file exists there.
bool pathIsFile(const char* path);
/// A folder exists there.
bool isDirectory(const char* path);
/// The folder holds at least one folder.
bool hasSubDirectory(const char* path);
/// The size of a regular file, or -1 for anything else. A file of 2 GiB or more cannot be told
/// in 32 bits: it answers -1 with a console warning.
S32 fileSize(const char* path);
/// Fills the requested times; false when the entry is missing.
bool fileTimes(const char* path, FileTime* createTime, FileTime* modifyTime);
/// -1, 0 or 1; 1 when 'a' is later.
S32 compareFileTimes(const FileTime& a, const FileTime& b);
/// compareFileTimes of the two modification times; -1 when either cannot be read.
S32 compareModifiedTimes(const char* pathA, const char* pathB);

StringTableEntry currentDirectory();
bool setCurrentDirectory(const char* path);
/// The folder and the file name of the running program.
StringTableEntry executablePath();
StringTableEntry executableName();

/// Sets the file's access and modification times to now.
bool touchFile(const Korvex::Path& path);
/// Writes, reads back and removes "korvex_writetest.tmp" in the folder.
bool isWritableDirectory(const Korvex::Path& folder);

/// Creates every folder named by the path up to its last '/'; false when one cannot be made.
bool createPath(const char* path);
/// Deletes a file, or removes an empty folder.
bool deletePath(const char* path);
/// Copies a file, or a folder with everything below it.
bool pathCopy(const char* from, const char* to, bool noOverwrite);

/// Appends the folder and the folders below it (down to 'depth' levels, -1 for all) to 'out'.
bool collectDirectories(const char* path, Vector<StringTableEntry>& out, S32 depth, bool noBasePath);
/// Appends the files of the folder and of the folders below it (down to 'depth', -1 for all).
bool collectFiles(const char* path, Vector<FileInfo>& out, S32 depth);
} // namespace Platform
