#include "core/util/zip/zipArchive.h"

#include "core/stream/fileStream.h"
#include "core/stream/replacementFileStream.h"
#include "core/util/calendarTime.h"
#include "core/util/consoleSeam.h"
#include "core/util/zip/compressor.h"
#include "core/util/zip/zipCryptStream.h"
#include "core/util/zip/zipStatFilter.h"
#include "core/util/zip/zipTempStream.h"
#include "core/volume.h"
#include "platform/platformAssert.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <unordered_set>

using Korvex::Path;
using Korvex::FS::File;

namespace Zip
{
namespace
{
const U32 PathBufferSize = 1024;
const U16 AesEncryptionMethod = 99;
const U16 Deflate64Method = 9;
const U32 DeflateMethod = 8;

/// Messages most users need not see, shown when "$pref::Zip::Verbose" is true.
void verbosePrintf(const char* format, ...) KORVEX_PRINTF(1, 2);
void verbosePrintf(const char* format, ...)
{
   if (!Con::readBoolVariable("$pref::Zip::Verbose", false))
      return;
   va_list args;
   va_start(args, format);
   Con::emitLine(ConsoleLogLevelError, ConsoleLogKindGeneral, format, args);
   va_end(args);
}

/// An archive path as the tree sees it: at most 1,023 characters, '/' separators.
String treePath(const char* path)
{
   String text(path, U32(std::min<size_t>(std::strlen(path), PathBufferSize - 1)));
   return text.replaceChar('\\', '/');
}

/// Splits 'path' at '/' into 'components'; the last one is empty when the path ends with '/'.
void splitComponents(const String& path, Vector<String>& components)
{
   const char* text = path.chars();
   const char* end = text + path.byteLength();
   for (;;)
   {
      const char* slash = std::find(text, end, '/');
      components.push_back(String(text, slash));
      if (slash == end)
         return;
      text = slash + 1;
   }
}

/// The message for archives that only zip64 could describe, with what showed it.
void reportZip64(const char* operation, const char* archive, const char* why)
{
   Con::errorPrintf("ZipArchive::%s - %s: the archive needs zip64 (more than 65,535 members or 4 GiB), "
                    "which is not supported: %s",
                    operation, archive, why);
}

/// A member as messages name it: by its name, or by its place in the central directory (from 1)
/// when it has none.
String memberName(const CentralDir& record, U32 index, U32 count)
{
   if (record.filename.hasNoChars())
      return String::formatted("number %u of %u (no name)", index + 1, count);
   return record.filename;
}

/// The size of a file on disk, 0 when it cannot be found.
U64 fileByteSize(const char* path)
{
   Korvex::FS::FileNodeRef node = Korvex::FS::findFileNode(Path(path));
   return node ? node->byteSize() : 0;
}

/// The current local date and time in DOS form.
void stampNow(CentralDir& record)
{
   CalendarFields now;
   now.nowLocal();
   U32 packed = packDosDateTime(now);
   record.modDate = U16(packed >> 16);
   record.modTime = U16(packed & 0xFFFF);
}
} // namespace

const char* const ZipArchive::DefaultPassword = "pintovar";
const char* const ZipArchive::PasswordVariable = "$Zip::Password";

String ZipArchive::password()
{
   const char* value = Con::readVariable(PasswordVariable);
   return value && value[0] ? String(value) : String(DefaultPassword);
}

ZipArchive::ZipArchive()
{
   resetTree();
}

ZipArchive::~ZipArchive()
{
   closeArchive();
   for (ZipEntry* entry : mEntryPool)
      delete entry;
}

const char* ZipArchive::displayName() const
{
   return mFilename.hasNoChars() ? "<no filename>" : mFilename.chars();
}

// --- opening and closing -------------------------------------------------------------------------

bool ZipArchive::openArchive(const char* filename, AccessMode mode)
{
   if (U32(mode) > ReadWrite)
      return false;
   closeArchive();
   // Streams count in 32 bits: a larger file is a zip64 archive or none.
   if (mode != Write && fileByteSize(filename) >= Zip64Marker32)
   {
      reportZip64("openArchive", filename, "the file is 4 GiB or larger");
      return false;
   }
   // A new archive is written beside the old one, which stays whole until the new one is done.
   FileStream* stream = nullptr;
   if (mode == Write)
   {
      ReplacementFileStream* replacement = new ReplacementFileStream();
      if (!replacement->openReplacing(filename))
      {
         delete replacement;
         return false;
      }
      stream = replacement;
   }
   else if (!(stream = FileStream::openNew(filename, File::AccessMode(mode))))
      return false;
   mDiskStream = stream;
   mFilename = filename;
   if (attachArchiveStream(stream, mode))
      return true;
   // Nothing is rewritten for an archive that failed to open.
   mStream = nullptr;
   closeArchive();
   return false;
}

bool ZipArchive::openArchive(Stream* stream, AccessMode mode)
{
   if (U32(mode) > ReadWrite)
      return false;
   closeArchive();
   if (attachArchiveStream(stream, mode))
      return true;
   closeArchive();
   return false;
}

bool ZipArchive::attachArchiveStream(Stream* stream, AccessMode mode)
{
   mStream = stream;
   mMode = mode;
   if (mode == Write)
   {
      resetTree();
      return true;
   }
   bool read = readCentralDirectory();
   // A new or empty file opens for writing as an empty archive; a broken one does not, since
   // closing would replace it with the members that could be read.
   return mode == Read ? read : read || !mEndRecordFound;
}

void ZipArchive::adoptDiskStream(FileStream* stream)
{
   AssertFatal(!mDiskStream && stream == mStream,
               "ZipArchive::adoptDiskStream - not the stream the archive reads");
   mDiskStream = stream;
}

bool ZipArchive::closeArchive()
{
   bool rewritten = true;
   if (mStream && mMode != Read && mFilename.byteLength() > 0)
      rewritten = rebuildArchive();
   for (ZipTempStream* stream : mTempStreams)
      delete stream;
   mTempStreams.clear();
   delete mDiskStream;
   mDiskStream = nullptr;
   mStream = nullptr;
   mFilename = String();
   mEndRecord = EndOfCentralDir();
   mEndRecordFound = false;
   resetTree();
   return rewritten;
}

// --- the member tree -----------------------------------------------------------------------------

ZipEntry* ZipArchive::newEntry()
{
   ZipEntry* entry = new ZipEntry();
   mEntryPool.push_back(entry);
   return entry;
}

void ZipArchive::resetTree()
{
   mEntries.clear();
   for (ZipEntry* entry : mEntryPool)
      delete entry;
   mEntryPool.clear();
   mRoot = newEntry();
   mRoot->isDirectory = true;
}

bool ZipArchive::readCentralDirectory()
{
   resetTree();
   mEndRecordFound = mEndRecord.findInStream(mStream);
   const U32 endRecordOffset = mStream->tell();
   mEndRecordFound = mEndRecordFound && mEndRecord.read(mStream);
   if (!mEndRecordFound)
      return false;
   // Some writers add zip64 records although the plain record holds every value (Info-ZIP does
   // when it writes from a stream): only values at their markers need the zip64 records. Markers
   // with no zip64 record to defer to, or a locator that leads to none, are damage, not zip64.
   const char* marked = mEndRecord.zip64MarkedField();
   if (marked || mEndRecord.hasCountMarkers())
   {
      const Zip64Record record = zip64RecordBefore(endRecordOffset);
      if (record == Zip64Record::Found)
      {
         reportZip64("openArchive", displayName(), "its end record defers to a zip64 end record");
         return false;
      }
      if (record == Zip64Record::Damaged)
      {
         Con::errorPrintf("ZipArchive::openArchive - %s: its zip64 locator leads to no zip64 end record; the "
                          "archive is damaged",
                          displayName());
         return false;
      }
      if (marked)
      {
         Con::errorPrintf(
             "ZipArchive::openArchive - %s: its end record holds the zip64 marker in its %s, but "
             "no zip64 end record precedes it; the archive is damaged",
             displayName(), marked);
         return false;
      }
   }
   if (mEndRecord.diskNumber != mEndRecord.centralDirDiskNumber ||
       mEndRecord.totalRecords != mEndRecord.recordsOnDisk)
   {
      verbosePrintf("ZipArchive::readCentralDirectory - %s: Zips that span multiple disks are not supported.",
                    displayName());
      return false;
   }
   if (!mStream->seek(mEndRecord.centralDirOffset))
      return false;
   for (U32 i = 0; i < mEndRecord.recordsOnDisk; i++)
   {
      ZipEntry* entry = newEntry();
      if (!entry->record.read(mStream))
      {
         verbosePrintf("ZipArchive::readCentralDirectory - %s: Error reading central directory.",
                       displayName());
         return false;
      }
      const U32 count = mEndRecord.recordsOnDisk;
      if (const char* field = entry->record.zip64MarkedField())
      {
         const String name = memberName(entry->record, i, count);
         if (entry->record.hasZip64Extra)
            reportZip64(
                "openArchive", displayName(),
                String::formatted("member %s keeps its %s in a zip64 extra field", name.chars(), field)
                    .chars());
         else
            Con::errorPrintf(
                "ZipArchive::openArchive - %s: member %s holds the zip64 marker in its %s, but no "
                "zip64 extra field; the archive is damaged",
                displayName(), name.chars(), field);
         return false;
      }
      // A member without a name has no place in the tree: it is left out, and said so.
      if (entry->record.filename.hasNoChars())
      {
         Con::warnPrintf("ZipArchive::openArchive - %s: member %s is left out", displayName(),
                         memberName(entry->record, i, count).chars());
         continue;
      }
      entry->inArchive = true;
      insertEntry(entry);
   }
   // A writer that let the 16-bit count wrap leaves more records than it counted.
   U32 next = 0;
   if (U64(mStream->tell()) + 4 <= mStream->totalSize() && mStream->readU32(next) &&
       next == CentralDirSignature)
   {
      reportZip64(
          "openArchive", displayName(),
          "its central directory holds more members than its end record counts, a count that wrapped");
      return false;
   }
   return true;
}

ZipArchive::Zip64Record ZipArchive::zip64RecordBefore(U32 endRecordOffset)
{
   U32 signature = 0;
   if (endRecordOffset < Zip64LocatorSize || !mStream->seek(endRecordOffset - Zip64LocatorSize) ||
       !mStream->readU32(signature) || signature != Zip64LocatorSignature)
      return Zip64Record::None;
   // The locator: the disk of the zip64 end record, its 64-bit offset, the disk count. The record
   // lies before the locator, and starts with its own signature.
   U32 disk = 0, low = 0, high = 0, recordSignature = 0;
   const U32 locatorAt = endRecordOffset - Zip64LocatorSize;
   if (!mStream->readU32(disk) || !mStream->readU32(low) || !mStream->readU32(high) || high != 0 ||
       low >= locatorAt || !mStream->seek(low) || !mStream->readU32(recordSignature) ||
       recordSignature != Zip64EndSignature)
      return Zip64Record::Damaged;
   return Zip64Record::Found;
}

void ZipArchive::insertEntry(ZipEntry* entry)
{
   String path = treePath(entry->record.filename.chars());
   Vector<String> components;
   splitComponents(path, components);

   ZipEntry* current = mRoot;
   U32 pathLength = 0;
   for (U32 i = 0; i + 1 < components.size(); i++)
   {
      const String& name = components[i];
      pathLength += name.byteLength() + (i > 0 ? 1 : 0);
      ZipEntry::ChildTable::Node* found = current->children.find(name);
      if (found)
      {
         current = found->value;
         continue;
      }
      ZipEntry* directory = newEntry();
      directory->parent = current;
      directory->name = name;
      directory->isDirectory = true;
      directory->record.filename = path.subString(0, S32(pathLength));
      current->children.insertUnique(name, directory);
      current = directory;
   }

   // A name ending in '/' records a directory: its path now exists, and nothing more is kept.
   const String& last = components.last();
   if (last.hasNoChars())
      return;
   entry->isDirectory = false;
   entry->name = last;
   entry->parent = current;
   auto inserted = current->children.insertUnique(last, entry);
   if (!inserted.second)
      inserted.first->value = entry;
   mEntries.push_back(entry);
}

ZipEntry* ZipArchive::findEntry(const char* path)
{
   if (!path || !path[0] || !mRoot)
      return nullptr;
   Vector<String> components;
   splitComponents(treePath(path), components);
   ZipEntry* current = mRoot;
   for (const String& name : components)
   {
      ZipEntry::ChildTable::Node* found = name.hasNoChars() ? nullptr : current->children.find(name);
      if (!found)
         return nullptr;
      current = found->value;
   }
   return current;
}

void ZipArchive::removeEntry(ZipEntry* entry)
{
   if (entry == mRoot)
      return;
   Vector<ZipEntry*> below;
   for (auto& child : entry->children)
      below.push_back(child.value);
   for (ZipEntry* child : below)
      removeEntry(child);

   if (ZipTempStream* stream = tempStreamFor(&entry->record))
      deleteTempStream(stream);
   mEntries.remove(entry);
   if (entry->parent)
   {
      ZipEntry::ChildTable::Node* node = entry->parent->children.find(entry->name);
      if (node && node->value == entry)
         entry->parent->children.erase(entry->name);
   }
   // The pool still owns it; unlinked, it is never reached again.
   entry->parent = nullptr;
}

ZipEntry* ZipArchive::entryOfRecord(const CentralDir* record)
{
   for (ZipEntry* entry : mEntries)
      if (&entry->record == record)
         return entry;
   return nullptr;
}

ZipTempStream* ZipArchive::tempStreamFor(const CentralDir* record)
{
   for (ZipTempStream* stream : mTempStreams)
      if (stream->record() == record)
         return stream;
   return nullptr;
}

void ZipArchive::deleteTempStream(ZipTempStream* stream)
{
   mTempStreams.remove(stream);
   delete stream;
}

// --- member streams ------------------------------------------------------------------------------

Stream* ZipArchive::openFile(const char* path, AccessMode mode)
{
   return openFile(path, findEntry(path), mode);
}

Stream* ZipArchive::openFile(const char* path, ZipEntry* entry, AccessMode mode)
{
   if (!mStream)
      return nullptr;
   switch (mode)
   {
   case Read:
      return entry ? openFileForRead(entry) : nullptr;
   case Write:
      if (mMode == Read)
      {
         verbosePrintf("ZipArchive::openFile - %s: Cannot write %s, the archive is open for reading only.",
                       displayName(), path);
         return nullptr;
      }
      if (entry && (entry->record.internalFlags & CentralDir::OpenedForWrite))
      {
         verbosePrintf("ZipArchive::openFile - File %s is already open", path);
         return nullptr;
      }
      if (entry)
         removeEntry(entry);
      return openFileForWrite(path, Compressor::findCompressor(DeflateMethod));
   default:
      verbosePrintf(
          "ZipArchive::openFile - Files within zips can only be opened as read or write, but not both at "
          "the same time.");
      return nullptr;
   }
}

Stream* ZipArchive::memberSource(ZipEntry* entry)
{
   const char* path = entry->record.filename.chars();
   if (entry->record.internalFlags & CentralDir::Dirty)
   {
      ZipTempStream* stream = tempStreamFor(&entry->record);
      if (!stream)
      {
         verbosePrintf("ZipArchive::openFile - %s: %s is dirty, but no temporary file found?", displayName(),
                       path);
         return nullptr;
      }
      if (!stream->rewind())
      {
         verbosePrintf("ZipArchive::openFile - %s: %s is dirty, but could not rewind temporary file?",
                       displayName(), path);
         return nullptr;
      }
      return stream;
   }
   if (!mStream->seek(entry->record.localHeaderOffset))
   {
      verbosePrintf("ZipArchive::openFile - %s: Could not locate local header for file %s", displayName(),
                    path);
      return nullptr;
   }
   FileHeader header;
   if (!header.read(mStream))
   {
      verbosePrintf("ZipArchive::openFile - %s: Could not read local header for file %s", displayName(),
                    path);
      return nullptr;
   }
   return mStream;
}

Stream* ZipArchive::openFileForRead(ZipEntry* entry)
{
   const CentralDir& record = entry->record;
   const char* path = record.filename.chars();
   if (mMode == Write || entry->isDirectory ||
       (record.internalFlags & (CentralDir::Deleted | CentralDir::OpenedForWrite)))
      return nullptr;
   Stream* source = memberSource(entry);
   if (!source)
      return nullptr;

   ZipCryptRStream* decrypter = nullptr;
   if (record.isEncrypted() && record.compressionMethod == AesEncryptionMethod)
      Con::errorPrintf(
          "ZipArchive::openFile - %s: File %s is AES encrypted, but AES is not supported in this "
          "version.",
          displayName(), path);
   else if (record.isEncrypted())
   {
      decrypter = new ZipCryptRStream();
      decrypter->setPassword(password().chars());
      decrypter->setEndPosition(U32(std::min<U64>(U64(source->tell()) + record.compressedSize, U32_MAX)));
      decrypter->setCheckByte(record.encryptionCheckByte());
      if (!decrypter->attachStream(source))
      {
         Con::errorPrintf("ZipArchive::openFile - %s: Could not decrypt file %s, the password does not match",
                          displayName(), path);
         delete decrypter;
         return nullptr;
      }
      source = decrypter;
   }

   Compressor* compressor = Compressor::findCompressor(record.compressionMethod);
   Stream* stream = compressor ? compressor->createReadStream(&record, source) : nullptr;
   // The reader is told why the member cannot be read, whatever the verbosity.
   if (!compressor && record.compressionMethod == Deflate64Method)
      Con::errorPrintf(
          "ZipArchive::openFile - %s: Unsupported compression method (%d, Deflate64) for file %s",
          displayName(), record.compressionMethod, path);
   else if (!compressor)
      Con::errorPrintf("ZipArchive::openFile - %s: Unsupported compression method (%d) for file %s",
                       displayName(), record.compressionMethod, path);
   if (!stream)
      delete decrypter;
   return stream;
}

Stream* ZipArchive::openFileForWrite(const char* path, Compressor* compressor)
{
   ZipEntry* entry = newEntry();
   entry->record.filename = String(path).replaceChar('\\', '/');
   if (nameNeedsUtf8Flag(entry->record.filename))
      entry->record.flags |= FlagUtf8Name;
   insertEntry(entry);

   ZipTempStream* temp = new ZipTempStream(&entry->record);
   if (!temp->open())
   {
      delete temp;
      return nullptr;
   }
   Stream* writer = compressor->createWriteStream(&entry->record, temp);
   ZipStatFilter* filter = writer ? new ZipStatFilter(&entry->record) : nullptr;
   if (!filter || !filter->attachStream(writer))
   {
      delete filter;
      if (writer != temp)
         delete writer;
      delete temp;
      return nullptr;
   }
   entry->record.compressionMethod = U16(compressor->methodId);
   entry->record.internalFlags |= CentralDir::OpenedForWrite;
   return filter;
}

void ZipArchive::closeFile(Stream* stream)
{
   bool failed = false;
   bool tooLarge = false;
   while (FilterStream* filter = dynamic_cast<FilterStream*>(stream))
   {
      if (ZipStatFilter* counter = dynamic_cast<ZipStatFilter*>(filter))
         tooLarge |= counter->reachedLimit();
      stream = filter->getStream();
      failed |= filter->getStatus() == Stream::IOError;
      filter->detachStream();
      failed |= filter->getStatus() == Stream::IOError;
      delete filter;
   }

   ZipTempStream* temp = dynamic_cast<ZipTempStream*>(stream);
   if (!temp || !temp->record() || !(temp->record()->internalFlags & CentralDir::OpenedForWrite))
      return;
   // Deflating can grow data a little: the stored size must fit as well.
   tooLarge = tooLarge || (!failed && fileByteSize(temp->path().chars()) >= Zip64Marker32);
   if (!failed && !tooLarge)
   {
      finishWrittenEntry(temp);
      return;
   }
   // An incomplete member is left out rather than stored broken.
   if (tooLarge)
      reportZip64(
          "closeFile", displayName(),
          String::formatted("member %s would be 4 GiB or larger", temp->record()->filename.chars()).chars());
   else
      Con::errorPrintf("ZipArchive::closeFile - %s: Could not write file %s, it is left out of the archive",
                       displayName(), temp->record()->filename.chars());
   ZipEntry* entry = entryOfRecord(temp->record());
   delete temp;
   if (entry)
      removeEntry(entry);
}

void ZipArchive::finishWrittenEntry(ZipTempStream* stream)
{
   CentralDir& record = *stream->record();
   record.compressedSize = stream->totalSize();
   record.internalFlags = (record.internalFlags & ~U32(CentralDir::OpenedForWrite)) | CentralDir::Dirty;
   record.versionNeeded = VersionNeededToExtract;
   record.versionMadeBy = VersionMadeBy;
   record.prepareForWriting();
   stampNow(record);
   mTempStreams.push_back(stream);
}

// --- whole members -------------------------------------------------------------------------------

bool ZipArchive::addFile(const char* sourcePath, const char* pathInArchive, bool replace)
{
   FileStream* source = FileStream::openNew(sourcePath, File::Read);
   if (!source)
      return false;
   ZipEntry* existing = replace ? nullptr : findEntry(pathInArchive);
   bool added = false;
   if (!existing || (existing->record.internalFlags & CentralDir::Deleted))
   {
      if (Stream* member = openFile(pathInArchive, Write))
      {
         added = member->copyFrom(source);
         // A member whose copy failed is abandoned rather than stored cut short.
         if (!added)
            member->setStatus(Stream::IOError);
         closeFile(member);
      }
   }
   delete source;
   return added;
}

bool ZipArchive::extractFile(const char* pathInArchive, const char* targetPath, bool* crcFailed)
{
   if (crcFailed)
      *crcFailed = false;
   ZipEntry* entry = findEntry(pathInArchive);
   if (!entry)
      return false;
   // The member is written beside the target, which is replaced only by a whole, checked copy.
   ReplacementFileStream target;
   if (!target.openReplacing(targetPath))
      return false;
   Stream* member = openFile(pathInArchive, entry, Read);
   if (!member)
      return false;

   CentralDir counted;
   ZipStatFilter filter(&counted);
   filter.attachStream(member);
   bool extracted = target.copyFrom(&filter);
   filter.detachStream();
   if (extracted && counted.crc32 != entry->record.crc32)
   {
      if (crcFailed)
         *crcFailed = true;
      verbosePrintf("ZipArchive::extractFile - CRC failure extracting file %s", pathInArchive);
      extracted = false;
   }
   closeFile(member);
   if (!extracted)
      return false;
   if (target.commit())
      return true;
   Con::errorPrintf("ZipArchive::extractFile - Could not put %s in place", targetPath);
   return false;
}

bool ZipArchive::deleteFile(const char* pathInArchive)
{
   if (!mStream || mMode == Read)
      return false;
   ZipEntry* entry = findEntry(pathInArchive);
   if (!entry)
      return false;
   entry->record.internalFlags |= CentralDir::Deleted;
   return true;
}

// --- rewriting -----------------------------------------------------------------------------------

bool ZipArchive::isKept(const ZipEntry* entry)
{
   U32 flags = entry->record.internalFlags;
   if (entry->isDirectory || (flags & (CentralDir::Deleted | CentralDir::OpenedForWrite)))
      return false;
   // A member that never got data of its own (its temporary file could not be made) is left out.
   return entry->inArchive || (flags & CentralDir::Dirty);
}

bool ZipArchive::rebuildArchive()
{
   if (!fitsWithoutZip64())
   {
      reportZip64("closeArchive", displayName(), "it would hold more than 65,535 members or pass 4 GiB");
      if (mMode == Write)
         discardNewFile();
      return false;
   }
   if (mMode == Write)
      return finishNewArchive();
   return rebuildInPlace();
}

bool ZipArchive::finishNewArchive()
{
   // The new archive went into a file beside the old one, created empty when the archive opened.
   ReplacementFileStream* replacement = static_cast<ReplacementFileStream*>(mDiskStream);
   if (!writeArchiveTo(mStream) || !replacement->isSound())
   {
      Con::errorPrintf("ZipArchive::closeArchive - %s: Could not write the archive, the old file is left "
                       "unchanged",
                       displayName());
      discardNewFile();
      return false;
   }
   const bool replaced = replacement->commit();
   delete mDiskStream;
   mDiskStream = nullptr;
   mStream = nullptr;
   if (!replaced)
      reportNotReplaced();
   return replaced;
}

void ZipArchive::discardNewFile()
{
   // Dropped without a commit, the new file is removed.
   delete mDiskStream;
   mDiskStream = nullptr;
   mStream = nullptr;
}

bool ZipArchive::fitsWithoutZip64() const
{
   U64 end = EndOfCentralDir::RecordSize + U64(mEndRecord.comment.byteLength());
   U32 count = 0;
   for (const ZipEntry* entry : mEntries)
   {
      if (!isKept(entry))
         continue;
      const CentralDir& record = entry->record;
      const U64 name = record.filename.byteLength();
      const bool descriptor = (record.flags & FlagDataDescriptor) && record.isEncrypted() &&
                              !(record.internalFlags & CentralDir::Dirty);
      end += FileHeader::RecordSize + name + record.compressedSize + (descriptor ? 16 : 0);
      end += CentralDir::RecordSize + name + std::strlen(record.comment.chars());
      count++;
   }
   return count <= Zip64Marker16 && end < Zip64Marker32;
}

bool ZipArchive::rebuildInPlace()
{
   ReplacementFileStream destination;
   if (!destination.openReplacing(mFilename.chars()))
   {
      Con::errorPrintf(
          "ZipArchive::closeArchive - %s: Could not create the new archive, it is left unchanged",
          displayName());
      return false;
   }
   if (!writeArchiveTo(&destination) || !destination.isSound())
   {
      Con::errorPrintf("ZipArchive::closeArchive - %s: Could not write the new archive, it is left unchanged",
                       displayName());
      return false;
   }
   // The old archive's file is closed before it is replaced.
   delete mDiskStream;
   mDiskStream = nullptr;
   mStream = nullptr;
   if (destination.commit())
      return true;
   reportNotReplaced();
   return false;
}

void ZipArchive::reportNotReplaced() const
{
   Con::errorPrintf(
       "ZipArchive::closeArchive - %s: Could not put the new archive in place, it is left unchanged",
       displayName());
}

bool ZipArchive::writeArchiveTo(Stream* destination)
{
   for (ZipEntry* entry : mEntries)
      if (entry->inArchive && isKept(entry) && !(entry->record.internalFlags & CentralDir::Dirty) &&
          !copyUnchangedEntry(destination, entry))
         return false;
   // Members written but deleted since, or written under a directory name, are not stored.
   std::unordered_set<const CentralDir*> kept;
   for (ZipEntry* entry : mEntries)
      if (isKept(entry))
         kept.insert(&entry->record);
   for (ZipTempStream* stream : mTempStreams)
      if (kept.count(stream->record()) && !writeTempEntry(destination, stream))
         return false;
   return writeCentralDirectory(destination);
}

bool ZipArchive::copyUnchangedEntry(Stream* destination, ZipEntry* entry)
{
   CentralDir& record = entry->record;
   FileHeader stored;
   if (!mStream->seek(record.localHeaderOffset) || !stored.read(mStream))
      return false;
   U32 dataStart = mStream->tell();

   // The copy's local header is made from the central record, so the two agree field for field.
   // It holds the real CRC and sizes, so readers that go by local headers need no data
   // descriptor, and neither record announces one. An encrypted member keeps the flag (its
   // password check byte depends on it) and gets its descriptor written after the data.
   bool descriptor = (record.flags & FlagDataDescriptor) && record.isEncrypted();
   if (!descriptor)
      record.flags &= ~U16(FlagDataDescriptor);
   record.prepareForWriting();
   FileHeader header(record);

   record.localHeaderOffset = destination->tell();
   ResizeFilterStream data;
   if (!header.write(destination) || !data.attachStream(mStream) ||
       !data.setWindow(dataStart, record.compressedSize) || !destination->copyFrom(&data))
      return false;
   return !descriptor ||
          (destination->writeU32(U32(DataDescriptorSignature)) && destination->writeU32(record.crc32) &&
           destination->writeU32(record.compressedSize) && destination->writeU32(record.uncompressedSize));
}

bool ZipArchive::writeTempEntry(Stream* destination, ZipTempStream* stream)
{
   CentralDir& record = *stream->record();
   FileHeader header(record);
   record.localHeaderOffset = destination->tell();
   return header.write(destination) && stream->rewind() && destination->copyFrom(stream);
}

bool ZipArchive::writeCentralDirectory(Stream* destination)
{
   U32 offset = destination->tell();
   U32 count = 0;
   for (ZipEntry* entry : mEntries)
   {
      if (!isKept(entry))
         continue;
      count++;
      if (!entry->record.write(destination))
         return false;
   }
   mEndRecord.diskNumber = mEndRecord.centralDirDiskNumber = 0;
   mEndRecord.recordsOnDisk = mEndRecord.totalRecords = U16(count);
   mEndRecord.centralDirOffset = offset;
   mEndRecord.centralDirSize = destination->tell() - offset;
   return mEndRecord.write(destination);
}
} // namespace Zip
