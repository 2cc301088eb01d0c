#include "core/util/zip/zipCentralDir.h"

#include "core/stream/stream.h"
#include "core/strings/unicode.h"

#include <cstring>
#include <vector>

namespace Zip
{
namespace
{
/// Whether 'count' more bytes lie between the stream's position and its end. Typed reads that run
/// into the end of a file still answer true, so truncated records are caught by size.
bool hasRoom(Stream* stream, U32 count)
{
   return U64(stream->tell()) + count <= stream->totalSize();
}

/// Reads 'length' bytes into 'out'; false when the stream cannot deliver them all.
bool readText(Stream* stream, U32 length, String& out)
{
   if (length == 0)
   {
      out = String();
      return true;
   }
   if (!hasRoom(stream, length))
      return false;
   std::vector<char> bytes(length);
   if (!stream->readBytes(length, bytes.data()))
      return false;
   out = String(bytes.data(), length);
   return true;
}

/// Moves the stream 'length' bytes forward without leaving it.
bool skipBytes(Stream* stream, U32 length)
{
   return hasRoom(stream, length) && (length == 0 || stream->seek(stream->tell() + length));
}

/// Reads past an extra field of 'length' bytes, noting whether one of its blocks is the zip64
/// block (header id 1). A block that runs past the field ends the walk.
bool readZip64Mark(Stream* stream, U32 length, bool& zip64)
{
   zip64 = false;
   const U32 end = stream->tell() + length;
   if (!hasRoom(stream, length))
      return false;
   for (U32 at = stream->tell(); at + 4 <= end;)
   {
      U16 id = 0, size = 0;
      if (!stream->readU16(id) || !stream->readU16(size))
         return false;
      zip64 = zip64 || id == 1;
      at += 4 + size;
      if (at > end || !stream->seek(at))
         break;
   }
   return stream->seek(end);
}

U16 readLE16(const U8* bytes)
{
   return U16(bytes[0] | (bytes[1] << 8));
}

U32 readLE32(const U8* bytes)
{
   return U32(bytes[0]) | (U32(bytes[1]) << 8) | (U32(bytes[2]) << 16) | (U32(bytes[3]) << 24);
}

/// Whether the end record starting at 'record' (at 'offset' of a stream of 'size' bytes) fits the
/// stream: its comment ends exactly at the end, or its comment fits and its central directory
/// lies before the record.
bool endRecordFits(const U8* record, U32 offset, U32 size)
{
   U64 commentEnd = U64(offset) + EndOfCentralDir::RecordSize + readLE16(record + 20);
   if (commentEnd == size)
      return true;
   U64 directoryEnd = U64(readLE32(record + 16)) + readLE32(record + 12);
   return commentEnd <= size && directoryEnd <= offset;
}

/// Text up to its first zero byte: central-record comments are stored as zero-terminated texts.
U32 textLength(const String& text)
{
   return U32(std::strlen(text.chars()));
}
} // namespace

bool nameNeedsUtf8Flag(const String& name)
{
   const char* text = name.chars();
   const U32 length = name.byteLength();
   bool beyondAscii = false;
   for (U32 i = 0; i < length && !beyondAscii; i++)
      beyondAscii = U8(text[i]) >= 0x80;
   return beyondAscii && isValidUtf8(text, length);
}

// --- local file header ---------------------------------------------------------------------------

bool FileHeader::readCommonFields(Stream* stream)
{
   return stream->readU16(versionNeeded) && stream->readU16(flags) && stream->readU16(compressionMethod) &&
          stream->readU16(modTime) && stream->readU16(modDate) && stream->readU32(crc32) &&
          stream->readU32(compressedSize) && stream->readU32(uncompressedSize);
}

bool FileHeader::writeCommonFields(Stream* stream)
{
   return stream->writeU16(versionNeeded) && stream->writeU16(flags) && stream->writeU16(compressionMethod) &&
          stream->writeU16(modTime) && stream->writeU16(modDate) && stream->writeU32(crc32) &&
          stream->writeU32(compressedSize) && stream->writeU32(uncompressedSize);
}

bool FileHeader::read(Stream* stream)
{
   U32 readSignature = 0;
   if (!hasRoom(stream, FileHeader::RecordSize) || !stream->readU32(readSignature) ||
       readSignature != LocalHeaderSignature)
      return false;
   signature = readSignature;
   U16 nameLength = 0;
   U16 extraLength = 0;
   if (!readCommonFields(stream) || !stream->readU16(nameLength) || !stream->readU16(extraLength))
      return false;
   // The extra field holds nothing this code uses: it is skipped whole.
   return readText(stream, nameLength, filename) && skipBytes(stream, extraLength);
}

bool FileHeader::write(Stream* stream)
{
   signature = LocalHeaderSignature;
   U32 nameLength = filename.byteLength();
   return stream->writeU32(signature) && writeCommonFields(stream) && stream->writeU16(U16(nameLength)) &&
          stream->writeU16(U16(0)) && (nameLength == 0 || stream->writeBytes(nameLength, filename.chars()));
}

// --- central directory record --------------------------------------------------------------------

bool CentralDir::read(Stream* stream)
{
   U32 readSignature = 0;
   if (!hasRoom(stream, CentralDir::RecordSize) || !stream->readU32(readSignature) ||
       readSignature != CentralDirSignature)
      return false;
   signature = readSignature;
   U16 nameLength = 0;
   U16 extraLength = 0;
   U16 commentLength = 0;
   if (!stream->readU16(versionMadeBy) || !readCommonFields(stream) || !stream->readU16(nameLength) ||
       !stream->readU16(extraLength) || !stream->readU16(commentLength) ||
       !stream->readU16(diskNumberStart) || !stream->readU16(internalAttributes) ||
       !stream->readU32(externalAttributes) || !stream->readU32(localHeaderOffset))
      return false;
   if (!readText(stream, nameLength, filename) || !readZip64Mark(stream, extraLength, hasZip64Extra) ||
       !readText(stream, commentLength, comment))
      return false;

   // Tools record empty members with the method they would have used; there is nothing to inflate.
   if (compressionMethod != 0 && compressedSize == 0 && uncompressedSize == 0)
      compressionMethod = 0;
   return true;
}

bool CentralDir::write(Stream* stream)
{
   signature = CentralDirSignature;
   U32 nameLength = filename.byteLength();
   U32 commentLength = textLength(comment);
   return stream->writeU32(signature) && stream->writeU16(versionMadeBy) && writeCommonFields(stream) &&
          stream->writeU16(U16(nameLength)) && stream->writeU16(U16(0)) &&
          stream->writeU16(U16(commentLength)) && stream->writeU16(diskNumberStart) &&
          stream->writeU16(internalAttributes) && stream->writeU32(externalAttributes) &&
          stream->writeU32(localHeaderOffset) &&
          (nameLength == 0 || stream->writeBytes(nameLength, filename.chars())) &&
          (commentLength == 0 || stream->writeBytes(commentLength, comment.chars()));
}

void CentralDir::prepareForWriting()
{
   filename.replaceChar('\\', '/');
   // Records of other writers keep their maker; this code's own older records said MS-DOS.
   if (!(flags & FlagUtf8Name) || (versionMadeBy != VersionMadeBy && versionMadeBy != VersionMadeByUnix))
      return;
   versionMadeBy = VersionMadeByUnix;
   // Unix readers take the high half as the file's mode; without one they would make the file
   // unreadable.
   if ((externalAttributes >> 16) == 0)
      externalAttributes |= UnixRegularFileAttributes;
}

bool CentralDir::needsZip64() const
{
   return zip64MarkedField() != nullptr;
}

const char* CentralDir::zip64MarkedField() const
{
   if (compressedSize == Zip64Marker32)
      return "compressed size";
   if (uncompressedSize == Zip64Marker32)
      return "uncompressed size";
   if (localHeaderOffset == Zip64Marker32)
      return "local header offset";
   return diskNumberStart == Zip64Marker16 ? "disk number" : nullptr;
}

U32 CentralDir::dataSize() const
{
   if (!isEncrypted())
      return compressedSize;
   return compressedSize > EncryptionHeaderSize ? compressedSize - EncryptionHeaderSize : 0;
}

U8 CentralDir::encryptionCheckByte() const
{
   // A writer that streams does not know the CRC when it writes the header; it uses the time.
   if (flags & FlagDataDescriptor)
      return U8(modTime >> 8);
   return U8(crc32 >> 24);
}

// --- end of central directory record -------------------------------------------------------------

bool EndOfCentralDir::findInStream(Stream* stream)
{
   U32 remembered = stream->tell();
   U32 size = stream->totalSize();
   if (size < RecordSize)
      return false;

   U32 tailStart = size > MaxSearchDistance ? size - MaxSearchDistance : 0;
   std::vector<U8> tail(size - tailStart);
   if (stream->seek(tailStart) && stream->readBytes(U32(tail.size()), tail.data()))
   {
      for (U32 at = U32(tail.size()) - RecordSize + 1; at-- > 0;)
      {
         const U8* candidate = tail.data() + at;
         if (readLE32(candidate) == EndOfCentralDirSignature &&
             endRecordFits(candidate, tailStart + at, size) && stream->seek(tailStart + at))
            return true;
      }
   }
   stream->seek(remembered);
   return false;
}

bool EndOfCentralDir::read(Stream* stream)
{
   U32 readSignature = 0;
   if (!hasRoom(stream, RecordSize) || !stream->readU32(readSignature) ||
       readSignature != EndOfCentralDirSignature)
      return false;
   signature = readSignature;
   U16 commentLength = 0;
   return stream->readU16(diskNumber) && stream->readU16(centralDirDiskNumber) &&
          stream->readU16(recordsOnDisk) && stream->readU16(totalRecords) &&
          stream->readU32(centralDirSize) && stream->readU32(centralDirOffset) &&
          stream->readU16(commentLength) && readText(stream, commentLength, comment);
}

bool EndOfCentralDir::write(Stream* stream)
{
   signature = EndOfCentralDirSignature;
   U32 commentLength = comment.byteLength();
   return stream->writeU32(signature) && stream->writeU16(diskNumber) &&
          stream->writeU16(centralDirDiskNumber) && stream->writeU16(recordsOnDisk) &&
          stream->writeU16(totalRecords) && stream->writeU32(centralDirSize) &&
          stream->writeU32(centralDirOffset) && stream->writeU16(U16(commentLength)) &&
          (commentLength == 0 || stream->writeBytes(commentLength, comment.chars()));
}

bool EndOfCentralDir::hasZip64Markers() const
{
   // A count of 0xFFFF alone is no marker: writers store 65,535 members without zip64.
   return zip64MarkedField() != nullptr;
}

const char* EndOfCentralDir::zip64MarkedField() const
{
   if (diskNumber == Zip64Marker16)
      return "disk number";
   if (centralDirDiskNumber == Zip64Marker16)
      return "directory disk number";
   if (centralDirSize == Zip64Marker32)
      return "directory size";
   return centralDirOffset == Zip64Marker32 ? "directory offset" : nullptr;
}

bool EndOfCentralDir::hasCountMarkers() const
{
   return recordsOnDisk == Zip64Marker16 || totalRecords == Zip64Marker16;
}

void EndOfCentralDir::setComment(const void* bytes, U32 length)
{
   length = length > 0xFFFF ? 0xFFFF : length;
   comment = length ? String(static_cast<const char*>(bytes), length) : String();
}

void EndOfCentralDir::setComment(const char* text)
{
   setComment(text, text ? U32(std::strlen(text)) : 0);
}

// --- DOS dates and times -------------------------------------------------------------------------

CalendarTime dosDateTimeToCalendarTime(U16 date, U16 time)
{
   return CalendarTime::fromFields((date >> 9) + 1980, (date >> 5) & 15, date & 31, time >> 11,
                                   (time >> 5) & 63, (time & 31) * 2, 0);
}

U32 packDosDateTime(const CalendarFields& fields)
{
   CalendarFields f = CalendarTime::fromFields(fields).toFields();
   if (f.year < 1980)
      f = CalendarFields{1980, 1, 1, 0, 0, 0, 0};
   else if (f.year > 2107)
      f = CalendarFields{2107, 12, 31, 23, 59, 58, 0};
   U32 date = U32(f.year - 1980) * 512 + U32(f.month) * 32 + U32(f.day);
   U32 time = U32(f.hour) * 2048 + U32(f.minute) * 32 + U32(f.second) / 2;
   return (date << 16) | time;
}
} // namespace Zip
