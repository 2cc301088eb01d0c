#pragma once

// Zip::ZipArchive reads and writes zip archives. It keeps the members as a tree of entries built
// from the central directory (names compared without regard to case), hands out read streams over
// members and write streams for new members, and adds, extracts and deletes members. An archive
// opened for writing is written anew when it is closed: unchanged members are copied from the old
// archive, members written since are copied from their temporary files, then the central
// directory follows. This goes through "<name>.new" (in Write mode from the start), and the old
// archive is replaced only once the new one is complete. Archives that need zip64 are refused.

#include "core/util/chunkedHashTable.h"
#include "core/util/refBase.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "core/util/zip/zipCentralDir.h"
#include "platform/threads/mutex.h"

class FileStream;
class Stream;

namespace Zip
{
class Compressor;
class ZipTempStream;

/// A node of the member tree: a member (file) or a directory made up from member paths.
struct ZipEntry
{
   struct NameHash
   {
      U32 operator()(const String& name) const { return name.noCaseHash(); }
   };
   struct NameEqual
   {
      bool operator()(const String& a, const String& b) const
      {
         return a.equalsWithMode(b, String::IgnoreCase);
      }
   };
   typedef ChunkedHashTable<String, ZipEntry*, NameHash, NameEqual> ChildTable;

   ZipEntry* parent = nullptr;
   /// The last component of the path.
   String name;
   bool isDirectory = false;
   /// Read from the archive's central directory, so its data lies in the archive file.
   bool inArchive = false;
   /// For a directory made up from paths, filename is the path up to the directory.
   CentralDir record;
   ChildTable children;
};

class ZipArchive : public StrongRefBase
{
public:
   enum AccessMode
   {
      Read = 0,
      Write = 1,
      ReadWrite = 2,
   };

   /// The password of traditionally encrypted members when "$Zip::Password" is not set. That
   /// encryption keeps nothing secret (see ZipCryptRStream); the password only lets the game
   /// read its own archives.
   static const char* const DefaultPassword;
   static const char* const PasswordVariable;
   /// The password used for encrypted members now.
   static String password();

   ZipArchive();
   ~ZipArchive() override;
   ZipArchive(const ZipArchive&) = delete;
   ZipArchive& operator=(const ZipArchive&) = delete;

   /// Opens the archive over a caller's stream, which the archive does not own and never
   /// rewrites. Read fails without a readable central directory; ReadWrite opens a stream without
   /// end record as an empty archive; Write starts empty.
   virtual bool openArchive(Stream* stream, AccessMode mode);
   /// Opens the file (created in the writing modes); closing rewrites it in the writing modes.
   virtual bool openArchive(const char* filename, AccessMode mode);
   /// Rewrites the archive when it was opened for writing by name, then frees everything. False
   /// when the rewrite failed; the file then keeps its old contents (ReadWrite) and a console
   /// error says why.
   virtual bool closeArchive();
   /// Read gives a stream over the entry's data; Write replaces the member at 'path' by a new one
   /// and gives the stream to write it through. Every stream goes back through closeFile.
   virtual Stream* openFile(const char* path, ZipEntry* entry, AccessMode mode);
   virtual Stream* openFile(const char* path, AccessMode mode);
   /// Detaches and deletes every filter layer of the stream; a member written through it becomes
   /// part of the archive, unless one of its writes failed.
   virtual void closeFile(Stream* stream);

   /// Gives the archive the file stream it was opened over; it is deleted with the archive.
   void adoptDiskStream(FileStream* stream);

   /// Member streams of one archive read through its one archive stream; readers on several
   /// threads (mounted members read by worker threads) take turns under this lock.
   Mutex& memberLock() { return mMemberLock; }

   /// The entry at 'path' ('/' or '\' separators, any letter case), or null.
   ZipEntry* findEntry(const char* path);
   bool addFile(const char* sourcePath, const char* pathInArchive, bool replace = true);
   /// Writes the member into the file 'targetPath'; false when its data does not match its CRC
   /// (then *crcFailed is set). A failed extraction leaves an existing target as it was.
   bool extractFile(const char* pathInArchive, const char* targetPath, bool* crcFailed = nullptr);
   /// Marks the member deleted; it leaves the entry list when the archive is closed.
   bool deleteFile(const char* pathInArchive);

   /// Every member, in central-directory order, then the members written, in opening order.
   const Vector<ZipEntry*>& entries() const { return mEntries; }
   U32 numEntries() const { return mEntries.size(); }
   ZipEntry* root() const { return mRoot; }
   bool isOpen() const { return mStream != nullptr; }
   AccessMode mode() const { return mMode; }
   const EndOfCentralDir& endRecord() const { return mEndRecord; }
   /// The file name, or "<no filename>" for an archive opened over a stream.
   const char* displayName() const;

private:
   bool attachArchiveStream(Stream* stream, AccessMode mode);
   bool readCentralDirectory();
   void resetTree();
   ZipEntry* newEntry();
   void insertEntry(ZipEntry* entry);
   void removeEntry(ZipEntry* entry);
   ZipEntry* entryOfRecord(const CentralDir* record);
   ZipTempStream* tempStreamFor(const CentralDir* record);
   void deleteTempStream(ZipTempStream* stream);

   Stream* openFileForRead(ZipEntry* entry);
   /// The stream positioned at the entry's data: the archive stream or its temporary file.
   Stream* memberSource(ZipEntry* entry);
   Stream* openFileForWrite(const char* path, Compressor* compressor);
   void finishWrittenEntry(ZipTempStream* stream);

   /// Whether the entry's record goes into the rewritten archive.
   static bool isKept(const ZipEntry* entry);
   bool rebuildArchive();
   /// Write mode: puts the archive written into "<name>.new" in place of the old file.
   bool finishNewArchive();
   void discardNewFile();
   /// Whether the rewritten archive fits the 32-bit records: at most 65,535 members, every offset
   /// and size below 4 GiB.
   bool fitsWithoutZip64() const;
   /// What lies before the end record at that offset: no zip64 locator, a locator leading to a zip64
   /// end record, or one leading to none.
   enum class Zip64Record
   {
      None,
      Found,
      Damaged,
   };
   Zip64Record zip64RecordBefore(U32 endRecordOffset);
   bool rebuildInPlace();
   bool writeArchiveTo(Stream* destination);
   bool copyUnchangedEntry(Stream* destination, ZipEntry* entry);
   bool writeTempEntry(Stream* destination, ZipTempStream* stream);
   bool writeCentralDirectory(Stream* destination);
   void reportNotReplaced() const;

   Stream* mStream = nullptr;
   FileStream* mDiskStream = nullptr;
   AccessMode mMode = Read;
   EndOfCentralDir mEndRecord;
   bool mEndRecordFound = false;
   ZipEntry* mRoot = nullptr;
   Vector<ZipEntry*> mEntries;
   String mFilename;
   Vector<ZipTempStream*> mTempStreams;
   /// Owns every entry made since the tree was last reset; the tree and the entry list only point
   /// into it, so a replaced or removed entry never dangles.
   Vector<ZipEntry*> mEntryPool;
   Mutex mMemberLock;
};
} // namespace Zip
