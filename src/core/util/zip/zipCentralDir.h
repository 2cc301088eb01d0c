#pragma once

// The on-disk records of zip archives (PKWARE APPNOTE), little-endian throughout:
//
// Local file header (30 bytes, then name and extra field):
//   0 u32 signature 0x04034B50    14 u32 CRC-32            26 u16 name length n
//   4 u16 version needed          18 u32 compressed size   28 u16 extra length m
//   6 u16 flags                   22 u32 uncompressed size 30 name, then m bytes of extra field
//   8 u16 method, 10 u16 DOS time, 12 u16 DOS date
// Central directory record (46 bytes, then name, extra field and comment):
//   0 u32 signature 0x02014B50, 4 u16 version made by, 6..27 as the local header from offset 4,
//   28 u16 name length, 30 u16 extra length, 32 u16 comment length, 34 u16 disk number start,
//   36 u16 internal attributes, 38 u32 external attributes, 42 u32 local header offset
// End of central directory record (22 bytes, then the archive comment):
//   0 u32 signature 0x06054B50, 4 u16 this disk, 6 u16 disk of the central directory,
//   8 u16 records on this disk, 10 u16 records in total, 12 u32 directory size,
//   16 u32 directory offset, 20 u16 comment length
//
// Extra fields are skipped on reading and never written. Only single-disk archives are handled,
// and only archives the 32-bit records describe whole: zip64 archives (65,536 members or more,
// 4 GiB or more) are refused.

#include "core/util/calendarTime.h"
#include "core/util/str.h"
#include "platform/types.h"

class Stream;

namespace Zip
{
enum : U32
{
   LocalHeaderSignature = 0x04034B50,
   CentralDirSignature = 0x02014B50,
   EndOfCentralDirSignature = 0x06054B50,
   DataDescriptorSignature = 0x08074B50,
   /// The zip64 end-of-central-directory locator, which lies just before the end record.
   Zip64LocatorSignature = 0x07064B50,
   /// The zip64 end-of-central-directory record the locator points at.
   Zip64EndSignature = 0x06064B50,
};

/// Fields that hold these values tell that the real value lies in a zip64 record.
static constexpr U16 Zip64Marker16 = 0xFFFF;
static constexpr U32 Zip64Marker32 = 0xFFFFFFFF;
/// Size of the zip64 end-of-central-directory locator.
static constexpr U32 Zip64LocatorSize = 20;

/// General-purpose flag bits of the records.
enum : U16
{
   FlagEncrypted = 0x0001,
   /// CRC and sizes follow the data in a data descriptor (and may be 0 in the local header).
   FlagDataDescriptor = 0x0008,
   /// The name (and comment) are UTF-8; without it readers take them as code page 437.
   FlagUtf8Name = 0x0800,
};

/// Whether a member name must be marked FlagUtf8Name: it holds bytes beyond ASCII and they form
/// valid UTF-8. Other names are stored as they are, unmarked.
bool nameNeedsUtf8Flag(const String& name);

/// Version written into records of members this code writes ("2.0" needed; made by engine 1100).
static constexpr U16 VersionNeededToExtract = 20;
static constexpr U16 VersionMadeBy = 11;
/// "Made by" of members whose name is marked UTF-8: Unix, zip 2.0. Info-ZIP's unzip takes the
/// names of members made by MS-DOS as OEM text even when they are marked UTF-8.
static constexpr U16 VersionMadeByUnix = 3 << 8 | 20;
/// The external attributes of a member made by Unix: a regular file, rw-r--r--, in the high half.
static constexpr U32 UnixRegularFileAttributes = 0100644u << 16;

/// Size of the traditional encryption header in front of an encrypted member's data.
static constexpr U32 EncryptionHeaderSize = 12;

class FileHeader
{
public:
   /// Fixed part of the record; name and extra field follow.
   static constexpr U32 RecordSize = 30;

   FileHeader() = default;
   virtual ~FileHeader() = default;

   /// Reads the header at the stream's position and leaves the stream at the member's data.
   /// False on a wrong signature, a truncated record or a broken extra field.
   virtual bool read(Stream* stream);
   /// Writes the header without extra field; false when a write failed.
   virtual bool write(Stream* stream);

   U32 signature = LocalHeaderSignature;
   U16 versionNeeded = VersionNeededToExtract;
   U16 flags = 0;
   U16 compressionMethod = 0;
   U16 modTime = 0;
   U16 modDate = 0;
   U32 crc32 = 0;
   U32 compressedSize = 0;
   U32 uncompressedSize = 0;
   String filename;

protected:
   /// The fields from 'version needed' through 'uncompressed size'.
   bool readCommonFields(Stream* stream);
   bool writeCommonFields(Stream* stream);
};

class CentralDir : public FileHeader
{
public:
   /// Bookkeeping of the archive that owns the record; never stored in a file.
   enum InternalFlags : U32
   {
      /// Written since the archive was opened; the data lies in a temporary file.
      Dirty = 1,
      Deleted = 4,
      /// A write stream on the member is open.
      OpenedForWrite = 8,
   };

   /// Fixed part of the record; name, extra field and comment follow.
   static constexpr U32 RecordSize = 46;

   CentralDir() { signature = CentralDirSignature; }

   /// Reads a record and leaves the stream at the next one. A member with a method other than 0
   /// and both sizes 0 reads as stored.
   bool read(Stream* stream) override;
   bool write(Stream* stream) override;

   bool isEncrypted() const { return (flags & FlagEncrypted) != 0; }
   /// Marks a record this code writes: '/' separators in the name (backslashes become slashes),
   /// and made by Unix, with its file mode, when the name is marked UTF-8. Records of other
   /// writers keep their "made by".
   void prepareForWriting();
   /// Whether a field holds a zip64 marker, so the member's real sizes or offset lie in a zip64
   /// extra field.
   bool needsZip64() const;
   /// The first field that holds a zip64 marker ("compressed size", ...), or null.
   const char* zip64MarkedField() const;
   /// Bytes of member data after the encryption header, if any.
   U32 dataSize() const;
   /// The byte an encryption header must end with when the password is right.
   U8 encryptionCheckByte() const;

   String comment;
   U16 diskNumberStart = 0;
   U16 internalAttributes = 0;
   U32 externalAttributes = 0;
   U32 localHeaderOffset = 0;
   U16 versionMadeBy = 0;
   U32 internalFlags = 0;
   /// Whether the record's extra field holds a zip64 block (header id 1), as read.
   bool hasZip64Extra = false;
};

class EndOfCentralDir
{
public:
   /// Fixed part of the record; the comment follows.
   static constexpr U32 RecordSize = 22;
   /// The furthest the record can lie before the end of the stream (a comment of 65,535 bytes).
   static constexpr U32 MaxSearchDistance = RecordSize + 0xFFFF;

   EndOfCentralDir() = default;
   virtual ~EndOfCentralDir() = default;

   /// Positions the stream at the last end record of its tail that is consistent with the stream:
   /// searched backwards from the end, a candidate counts when its comment ends exactly at the end
   /// of the stream, or when its comment fits and its central directory lies before it. On failure
   /// the stream stays where it was.
   virtual bool findInStream(Stream* stream);
   virtual bool read(Stream* stream);
   virtual bool write(Stream* stream);
   virtual void setComment(const void* bytes, U32 length);
   virtual void setComment(const char* text);
   /// Whether a disk number, the directory size or its offset holds a zip64 marker.
   bool hasZip64Markers() const;
   /// The first of those fields that holds a zip64 marker ("directory offset", ...), or null.
   const char* zip64MarkedField() const;
   /// Whether a record count holds 0xFFFF, which is a zip64 marker only when zip64 records follow.
   bool hasCountMarkers() const;

   U32 signature = EndOfCentralDirSignature;
   U16 diskNumber = 0;
   U16 centralDirDiskNumber = 0;
   U16 recordsOnDisk = 0;
   U16 totalRecords = 0;
   U32 centralDirSize = 0;
   U32 centralDirOffset = 0;
   String comment;
};

/// DOS date and time (2-second resolution) as a calendar time.
CalendarTime dosDateTimeToCalendarTime(U16 date, U16 time);
/// Date in the high 16 bits, time in the low 16 bits. Times outside 1980..2107 are clamped to
/// the first or last time DOS form can hold.
U32 packDosDateTime(const CalendarFields& fields);
} // namespace Zip
