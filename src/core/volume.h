#pragma once

// The file-system objects and the mount system. Every file the engine reaches goes through these:
// a FileSystem resolves paths of its own to FileNodes (Files and Directories); the mount system
// maps the root of an engine path ("game" in game:/art/x.png) to the file systems mounted under
// it. Nodes and file systems are reference counted and delete themselves with their last strong
// reference; the mount table holds the references of mounted file systems.

#include "core/util/calendarTime.h"
#include "core/util/chunkedHashTable.h"
#include "core/util/path.h"
#include "core/util/refBase.h"
#include "core/util/signal.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "platform/types.h"

#include <functional>

namespace Korvex
{
namespace FS
{
/// Hash and equality of texts that compare without regard to case (roots and paths).
struct NoCaseTextHash
{
   U32 operator()(const String& text) const { return text.noCaseHash(); }
};
struct NoCaseTextEqual
{
   bool operator()(const String& a, const String& b) const { return a.equalsWithMode(b, String::IgnoreCase); }
};

class FileBase : public StrongRefBase
{
};

class FileNode : public FileBase
{
public:
   enum NodeStatus
   {
      Open = 0,
      Closed = 1,
      EndOfFile = 2,
      UnknownError = 3,
      VolumeFull = 4,
      NoSuchFile = 5,
      AccessDenied = 6,
      IllegalCall = 7,
      SharingViolation = 8,
   };

   /// Attribute flags; FileFlag and DirectoryFlag also name the kind of node createNode makes.
   enum AttributeFlags : U32
   {
      FileFlag = 0x01,
      DirectoryFlag = 0x02,
      ReadOnlyFlag = 0x10,
      ArchiveFlag = 0x20,
   };

   struct Attributes
   {
      U32 flags = 0;
      /// From queryAttributes the node's path as its volume keeps it; from a listing the entry's
      /// own name.
      String name;
      CalendarTime modifiedTime;
      CalendarTime accessTime;
      U64 size = 0;
   };

   virtual Path nodeName() const = 0;
   virtual NodeStatus nodeStatus() const = 0;
   /// False when the node cannot be examined (gone, no access).
   virtual bool queryAttributes(Attributes* attributes) = 0;
   /// From queryAttributes; 0 when the query fails.
   virtual CalendarTime modifiedTime();
   virtual U64 byteSize();
   /// The checksum of the content, computed again only when the node changed since.
   virtual U32 contentChecksum();
   virtual U32 computeChecksum() = 0;

protected:
   U32 mChecksum = 0;
   CalendarTime mChecksumTime;
};

class File : public FileNode
{
public:
   enum AccessMode
   {
      Read = 0,
      Write = 1,
      ReadWrite = 2,
      WriteAppend = 3,
   };
   enum SeekMode
   {
      Begin = 0,
      Current = 1,
      End = 2,
   };

   /// 0 unless the status is Open or EndOfFile.
   virtual U32 tell() = 0;
   /// Moves the position and sets Open; 0 without effect unless Open or EndOfFile.
   virtual U32 seek(U32 position, SeekMode mode) = 0;
   virtual bool openWith(AccessMode mode) = 0;
   virtual bool closeHandle() = 0;
   /// Copies up to 'count' bytes; reaching the end sets EndOfFile.
   virtual U32 readBytes(void* destination, U32 count) = 0;
   virtual U32 writeBytes(const void* source, U32 count) = 0;
};

class Directory : public FileNode
{
public:
   virtual bool openListing() = 0;
   virtual bool closeListing() = 0;
   /// The next entry (never "." or ".."); false with EndOfFile when there is none.
   virtual bool nextEntry(Attributes* entry) = 0;
};

typedef StrongRefPtr<FileNode> FileNodeRef;
typedef StrongRefPtr<File> FileRef;
typedef StrongRefPtr<Directory> DirectoryRef;

class FileSystemChangeNotifier;

class FileSystem : public FileBase
{
public:
   FileSystem() = default;
   ~FileSystem() override;

   virtual String typeName() const = 0;
   /// The File or Directory at 'path', or null when nothing exists there.
   virtual FileNodeRef resolvePath(const Path& path) = 0;
   /// Makes a file (FileFlag) or a directory (DirectoryFlag); parents are not created.
   virtual FileNodeRef createNode(const Path& path, U32 kind) = 0;
   virtual bool removePath(const Path& path) = 0;
   virtual bool renamePath(const Path& from, const Path& to) = 0;
   /// Puts the file 'from' in place of 'to', replacing an existing file. This form moves an
   /// existing target aside first and back when the move fails, so one of the two files always
   /// holds its name; a file system that can replace in one step does so instead.
   virtual bool replacePath(const Path& from, const Path& to);
   /// Whether 'path', with every link on its way followed, still lies inside 'folder' (both of
   /// this file system). A path that does not exist yet is judged by its nearest existing
   /// folder. A file system without links judges the names alone.
   virtual bool resolvesWithin(const Path& path, const Path& folder);
   virtual Path mapToNative(const Path& path) = 0;
   /// An empty path when 'path' lies outside the file system.
   virtual Path mapFromNative(const Path& path) = 0;

   FileSystemChangeNotifier* changeNotifier() const { return mChangeNotifier; }
   bool isReadOnly() const { return mReadOnly; }
   void setReadOnly(bool readOnly) { mReadOnly = readOnly; }

protected:
   /// Owned: deleted with the file system.
   FileSystemChangeNotifier* mChangeNotifier = nullptr;
   bool mReadOnly = false;
};

typedef StrongRefPtr<FileSystem> FileSystemRef;

/// Watches files of one file system: files are grouped by directory, each directory is watched
/// natively once, and when one reports a change the files in it that became newer fire their
/// signals. Runs from the process signal while watching.
class FileSystemChangeNotifier
{
public:
   typedef Delegate<void(const Path&)> ChangeDelegate;

   explicit FileSystemChangeNotifier(FileSystem* fileSystem);
   virtual ~FileSystemChangeNotifier();
   FileSystemChangeNotifier(const FileSystemChangeNotifier&) = delete;
   FileSystemChangeNotifier& operator=(const FileSystemChangeNotifier&) = delete;

   /// Registers 'callback' for changes of 'path'; with 'keepName' the path itself names the
   /// directory to watch.
   virtual bool addNotification(const Path& path, const ChangeDelegate& callback, bool keepName);
   virtual bool removeNotification(const Path& path, const ChangeDelegate& callback);
   /// Polls for changes; called once per main-loop pass while watching.
   virtual void process() = 0;

   /// Called by a volume when its native watch reports 'directory'.
   void notifyDirectoryChanged(const Path& directory);
   void startWatching();
   void stopWatching();
   bool isWatching() const { return mWatching; }
   /// The path as the serving file system sees it: mapped to native and back.
   static String cleanPath(const Path& path);

protected:
   /// Starts native watching of a directory; false when it cannot.
   virtual bool internalAddNotification(const Path& directory, bool keepName) = 0;
   virtual bool internalRemoveNotification(const Path& directory) = 0;

   FileSystem* mFileSystem;

private:
   struct FileInfo;
   struct DirectoryEntry;
   /// Directories hash without regard to case but are equal only with the same letters.
   typedef ChunkedHashTable<String, DirectoryEntry*, NoCaseTextHash, std::equal_to<String>> DirectoryTable;

   void processThunk() { process(); }
   static void refreshSavedTimes(DirectoryEntry* entry);

   DirectoryTable* mDirectoryTable;
   bool mWatching = false;
};

/// The mount table: roots name file systems. The plain MountSystem serves a root by the first
/// file system mounted under it.
class MountSystem
{
public:
   struct MountEntry
   {
      String root;
      FileSystemRef fileSystem;
   };

   MountSystem() = default;
   virtual ~MountSystem() = default;
   MountSystem(const MountSystem&) = delete;
   MountSystem& operator=(const MountSystem&) = delete;

   /// Creates the directories of 'path' (not its file name) that are missing.
   virtual bool createPath(const Path& path);
   /// Mounts a redirect to the directory 'target' under 'root'.
   virtual bool mount(const String& root, const Path& target);
   virtual bool mount(const String& root, FileSystem* fileSystem);
   /// Removes every mount of the file system; true when there was one.
   virtual bool unmount(FileSystem* fileSystem);
   /// Removes every mount of the root and answers the first-mounted file system.
   virtual FileSystemRef unmount(const String& root);
   /// Appends the entries of 'base' matching 'pattern' (wildcards, ignoring case; a tab-separated
   /// list with 'multiplePatterns') to 'out'; answers the count of 'out', or -1.
   virtual S32 findByPattern(const Path& base, const String& pattern, bool recursive, Vector<String>& out,
                             bool includeDirectories, bool multiplePatterns);
   virtual void logMessage(const String& message);
   virtual FileSystemRef removeMount(const String& root);
   /// The file system serving an already normalised path.
   virtual FileSystemRef fileSystemFor(const Path& path);

   /// Completes a path against the working path.
   Path normalizePath(const Path& path) const;
   FileSystemRef fileSystemForPath(const Path& path);
   FileNodeRef findFileNode(const Path& path);
   /// With a file system the path is resolved there as it is; without, through the table.
   bool isDirectory(const Path& path, FileSystem* fileSystem = nullptr);
   bool isReadOnly(const Path& path);
   FileRef createFile(const Path& path);
   DirectoryRef createDirectory(const Path& path, FileSystem* fileSystem = nullptr);
   /// Opens the file; writing modes create a missing file (but not its directories).
   FileRef openFile(const Path& path, File::AccessMode mode);
   DirectoryRef openDirectory(const Path& path);
   bool removePath(const Path& path);
   bool renamePath(const Path& from, const Path& to);
   /// Both paths must be served by one writable file system (replacingFileSystemFor).
   bool replacePath(const Path& from, const Path& to);
   /// The file system that puts 'from' in place of 'to' (both normalised): the one serving 'to'
   /// when it serves 'from' too or holds it; else null. Two mounts of one folder reach the same
   /// files, yet a new target is served by the older while the finished file beside it is found
   /// in the newer.
   FileSystemRef replacingFileSystemFor(const Path& from, const Path& to);
   /// False when the two paths are served by different file systems.
   bool resolvesWithin(const Path& path, const Path& folder);
   bool setWorkingPath(const Path& path);
   const Path& workingPath() const { return mWorkingPath; }

   const Vector<MountEntry>& mounts() const { return mMounts; }

protected:
   Vector<MountEntry> mMounts;
   Path mWorkingPath;
   FileSystemRef mPatternSearchFileSystem;
};

/// One file operation of this thread: an open, a safe save, a replace. While it lasts a volume may
/// take what it read of a folder as still true, apart from the changes it makes itself, so the steps
/// of the operation (does the folder exist, is the name taken, which spelling does it have) ask the
/// disk once. It lasts microseconds and spans no caller's code; scopes nest, the outermost counts.
class FileOperationScope
{
public:
   FileOperationScope();
   ~FileOperationScope();
   FileOperationScope(const FileOperationScope&) = delete;
   FileOperationScope& operator=(const FileOperationScope&) = delete;
   /// A number for this thread's operation in progress, new for each one; 0 when none runs.
   static U32 current();
};

/// The engine's one mount system (a VirtualMountSystem).
MountSystem& mountSystem();

bool mount(const String& root, FileSystem* fileSystem);
bool mount(const String& root, const Path& target);
FileSystemRef unmount(const String& root);
bool createPath(const Path& path);
DirectoryRef createDirectory(const Path& path);
S32 findByPattern(const Path& base, const String& pattern, bool recursive, Vector<String>& out,
                  bool multiplePatterns = false);
Path workingPath();
bool setWorkingPath(const Path& path);
FileNodeRef findFileNode(const Path& path);
FileSystemRef fileSystemForPath(const Path& path);
bool isDirectory(const Path& path);
bool fileExists(const Path& path);
bool isReadOnly(const Path& path);
bool removePath(const Path& path);
bool renamePath(const Path& from, const Path& to);
/// Puts the finished file 'replacement' in place of 'target' (the file system's replacePath): a
/// native volume renames it over the target in one step, after the bytes reached the disk. On
/// failure the replacement is removed and the target is left as it was; on success nothing but
/// the target remains. Savers reach this through ReplacementFileStream, which writes the
/// replacement beside the target and checks every write first.
bool replaceFile(const Path& replacement, const Path& target);
/// Whether 'path', with every link followed, stays inside 'folder': the test for names that come
/// from outside (a peer, a file) before they are read or written.
bool resolvesWithin(const Path& path, const Path& folder);
FileRef openFileForPath(const Path& path, File::AccessMode mode);
/// Reads a whole file into a new byte array (free it with delete[]); with 'zeroTerminate' a 0
/// byte follows the data. An empty file gives true with a null buffer. Files of 4 GiB or more
/// are refused.
bool readWholeFile(const Path& path, void*& buffer, U32& size, bool zeroTerminate = false);
/// What readWholeFileUpTo found.
enum class WholeFileRead
{
   Read,      ///< the bytes are in the buffer (an empty file gives a null buffer)
   NotOpened, ///< no such file, or it cannot be opened for reading
   TooLarge,  ///< larger than the cap: refused before anything is allocated
   Failed,    ///< the file gave fewer bytes than its size
};
/// readWholeFile for files of at most 'maxSize' bytes (and below 4 GiB whatever the cap). The size
/// is taken as the volume reports it, so a file beyond 4 GiB is never mistaken for a small one.
WholeFileRead readWholeFileUpTo(const Path& path, U64 maxSize, void*& buffer, U32& size,
                                bool zeroTerminate = false);
/// -1, 0 or 1 as a's modification time is earlier, equal or later; -1 when either is missing.
S32 compareModifiedTimes(const Path& a, const Path& b);
bool nativePathFor(const Path& path, Path& out);
/// The engine path of a file named as the C library takes names: a name starting with '/' is on
/// the machine's root volume, another one starts at the process's current folder. A name with a
/// volume ("game:/x") is taken as it is.
Path pathForNativeName(const char* name);
/// The full text of a path in 'directory' named 'name' or "name<n>" that no file has yet.
String makeUniquePath(const char* directory, const char* name, const char* extension);

bool addChangeNotification(const Path& path, const FileSystemChangeNotifier::ChangeDelegate& callback,
                           bool keepName = false);
bool removeChangeNotification(const Path& path, const FileSystemChangeNotifier::ChangeDelegate& callback);
/// Change notifications asked for since start: users of one file may share one, as it is removed
/// by a search of the file's callbacks.
U64 changeNotificationsAsked();
void startFileChangeNotifications();
void stopFileChangeNotifications();
} // namespace FS
} // namespace Korvex
