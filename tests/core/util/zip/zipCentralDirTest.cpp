// The zip records read from and written to memory streams.

#include "core/util/zip/zipCentralDir.h"

#include "core/stream/memStream.h"

#include <gtest/gtest.h>

#include <string>

using namespace Zip;

namespace
{
// The brace list keeps zero bytes as characters, and bits above the low 16 are dropped, so
// le16(0x12345) gives 45 23.
std::string le16(U32 value)
{
   return std::string{char(value & 0xFF), char((value >> 8) & 0xFF)};
}

// The low half goes first, so 0x02014B50 becomes 50 4B 01 02, the byte order zip records use.
std::string le32(U32 value)
{
   return le16(value & 0xFFFF) + le16(value >> 16);
}

/// An end record with the given directory size and offset and 'comment'.
std::string endRecord(U32 directorySize, U32 directoryOffset, const std::string& comment)
{
   // The fixed fields add up to 22 bytes, which the tests below count on. The comment length goes
   // through le16, so a comment must not exceed 65535 bytes.
   return le32(EndOfCentralDirSignature) + le16(0) + le16(0) + le16(1) + le16(1) + le32(directorySize) +
          le32(directoryOffset) + le16(U32(comment.size())) + comment;
}

/// A central record for 'name' with an extra field of 'extra' bytes.
std::string centralRecord(const std::string& name, U16 method, U32 compressed, U32 uncompressed, U32 extra)
{
   // The fixed part is 46 bytes long, followed by name and extra field. Time 0x6000 is 12 << 11,
   // noon, and date 0x5A21 is year 45 after 1980, month 1, day 1.
   return le32(CentralDirSignature) + le16(20) + le16(20) + le16(0) + le16(method) + le16(0x6000) +
          le16(0x5A21) + le32(0x3610A686) + le32(compressed) + le32(uncompressed) + le16(U32(name.size())) +
          le16(extra) + le16(0) + le16(0) + le16(0) + le32(0) + le32(0) + name + std::string(extra, 'e');
}

/// A stream reading 'bytes' (kept alive by the caller).
struct Reader
{
   // A non-const reference cannot bind to a temporary, so a test has to name its string, and that
   // keeps the buffer alive as long as the stream.
   explicit Reader(std::string& bytes) : stream(U32(bytes.size()), bytes.data(), true, false) {}
   MemStream stream;
};
} // namespace

TEST(ZipEndRecordTest, FoundWithCommentsOfEveryLength)
{
   // 65535 is the longest comment the 16-bit length field can state. 65514 and 65515 bring the
   // whole record, with its 22 fixed bytes, to 65536 and 65537 bytes, either side of 64 KiB.
   for (U32 commentLength : {0u, 1u, 1000u, 65514u, 65515u, 65535u})
   {
      SCOPED_TRACE(commentLength);
      std::string bytes = std::string(100, 'd') + endRecord(0, 100, std::string(commentLength, 'c'));
      Reader reader(bytes);
      EndOfCentralDir record;
      ASSERT_TRUE(record.findInStream(&reader.stream));
      // A successful search leaves the stream on the signature, so read() can follow without a
      // seek.
      EXPECT_EQ(reader.stream.tell(), 100u);
      ASSERT_TRUE(record.read(&reader.stream));
      EXPECT_EQ(record.comment.byteLength(), commentLength);
      EXPECT_EQ(record.centralDirOffset, 100u);
   }
}

TEST(ZipEndRecordTest, SignaturesThatDoNotFitAreSkipped)
{
   // A comment that holds an end-record signature, and one in the data before the real record.
   std::string decoy = le32(EndOfCentralDirSignature) + std::string(18, '\xFF');
   // Each decoy is 22 bytes and its last two state a comment of 65535 bytes, far more than this
   // 110-byte stream holds. The real record starts at 22 + 40 = 62, with one decoy before it and
   // one inside its comment, so a search from either end meets a decoy first.
   std::string bytes = decoy + std::string(40, 'd') + endRecord(0, 62, decoy + "tail");
   Reader reader(bytes);
   EndOfCentralDir record;
   ASSERT_TRUE(record.findInStream(&reader.stream));
   EXPECT_EQ(reader.stream.tell(), 62u);

   // The signature is there, but 14 bytes cannot hold the 22 of a whole record.
   std::string shortStream = "PK\x05\x06" + std::string(10, '\0');
   Reader shortReader(shortStream);
   shortReader.stream.seek(3);
   EXPECT_FALSE(record.findInStream(&shortReader.stream));
   // A failed search puts the stream back where the caller had it.
   EXPECT_EQ(shortReader.stream.tell(), 3u);

   std::string none = std::string(5000, 'x');
   Reader noneReader(none);
   EXPECT_FALSE(record.findInStream(&noneReader.stream));
}

TEST(ZipEndRecordTest, WritesWhatItReads)
{
   EndOfCentralDir record;
   record.recordsOnDisk = record.totalRecords = 3;
   record.centralDirSize = 138;
   record.centralDirOffset = 4000;
   record.setComment("archive comment");
   MemStream stream(64, true, true);
   ASSERT_TRUE(record.write(&stream));
   // 22 fixed bytes and the 15 characters of the comment, with no terminator written.
   EXPECT_EQ(stream.totalSize(), 22u + 15u);
   stream.seek(0);
   EndOfCentralDir copy;
   ASSERT_TRUE(copy.read(&stream));
   EXPECT_EQ(copy.totalRecords, 3);
   EXPECT_EQ(copy.centralDirOffset, 4000u);
   EXPECT_EQ(std::string(copy.comment.chars()), "archive comment");
}

TEST(ZipCentralDirTest, ExtraFieldsAreSkippedAndEmptyMembersReadAsStored)
{
   // The second record can be found only if read() steps over the 36 extra bytes of the first. The
   // first also claims method 8 with both sizes zero, which has to come back as method 0.
   std::string bytes = centralRecord("first.txt", 8, 0, 0, 36) + centralRecord("second.txt", 8, 7, 9, 0);
   Reader reader(bytes);
   CentralDir first, second;
   ASSERT_TRUE(first.read(&reader.stream));
   EXPECT_EQ(std::string(first.filename.chars()), "first.txt");
   EXPECT_EQ(first.compressionMethod, 0);
   ASSERT_TRUE(second.read(&reader.stream));
   EXPECT_EQ(std::string(second.filename.chars()), "second.txt");
   EXPECT_EQ(second.compressionMethod, 8);
   EXPECT_EQ(second.crc32, 0x3610A686u);
   EXPECT_EQ(second.compressedSize, 7u);
   EXPECT_EQ(second.uncompressedSize, 9u);
}

TEST(ZipCentralDirTest, TruncatedAndForeignRecordsFail)
{
   // The record is 46 + 8 + 10 = 64 bytes. The cuts leave nothing, the bare signature, one byte
   // less than the fixed part, half of the name, and all but the last extra byte.
   std::string whole = centralRecord("name.txt", 8, 7, 9, 10);
   for (size_t length : {size_t(0), size_t(4), size_t(45), size_t(50), whole.size() - 1})
   {
      std::string cut = whole.substr(0, length);
      Reader reader(cut);
      CentralDir record;
      EXPECT_FALSE(record.read(&reader.stream)) << length;
   }
   // The zeros stand for all other fields, so name and extra lengths are 0 and a successful header
   // read ends exactly at RecordSize.
   std::string local = le32(LocalHeaderSignature) + std::string(60, '\0');
   Reader reader(local);
   CentralDir record;
   EXPECT_FALSE(record.read(&reader.stream));
   // The failed read has already moved the stream past the start.
   reader.stream.seek(0);
   FileHeader header;
   EXPECT_TRUE(header.read(&reader.stream));
   EXPECT_EQ(reader.stream.tell(), FileHeader::RecordSize);
}

TEST(ZipCentralDirTest, WrittenRecordsCarryNoExtraField)
{
   CentralDir record;
   record.filename = "dir/file.txt";
   record.comment = "note";
   record.compressionMethod = 8;
   record.crc32 = 0xCAFEF00D;
   record.compressedSize = 10;
   record.uncompressedSize = 20;
   record.localHeaderOffset = 1234;
   record.versionMadeBy = VersionMadeBy;
   MemStream stream(64, true, true);
   ASSERT_TRUE(record.write(&stream));
   // 12 bytes for the name and 4 for the comment; an extra field would show up as a larger total.
   EXPECT_EQ(stream.totalSize(), CentralDir::RecordSize + 12 + 4);
   stream.seek(0);
   CentralDir copy;
   ASSERT_TRUE(copy.read(&stream));
   EXPECT_EQ(copy.localHeaderOffset, 1234u);
   EXPECT_EQ(copy.versionMadeBy, 11);
   EXPECT_EQ(std::string(copy.comment.chars()), "note");

   // The local header takes its name and CRC over from the central record. It has no comment
   // field, so only the 12 name bytes are added to its fixed size.
   FileHeader header(record);
   MemStream local(64, true, true);
   ASSERT_TRUE(header.write(&local));
   EXPECT_EQ(local.totalSize(), FileHeader::RecordSize + 12);
   local.seek(0);
   FileHeader readBack;
   ASSERT_TRUE(readBack.read(&local));
   EXPECT_EQ(readBack.crc32, 0xCAFEF00Du);
   EXPECT_EQ(std::string(readBack.filename.chars()), "dir/file.txt");
}

TEST(ZipCentralDirTest, EncryptionCheckByteFollowsTheFlags)
{
   CentralDir record;
   record.flags = FlagEncrypted;
   record.crc32 = 0xAB123456;
   record.modTime = 0x7F00;
   record.compressedSize = 30;
   // Without a data descriptor the check byte is the top byte of the CRC, 0xAB of 0xAB123456.
   EXPECT_EQ(record.encryptionCheckByte(), 0xAB);
   // The compressed size of an encrypted member includes the 12-byte encryption header: 30 - 12 =
   // 18.
   EXPECT_EQ(record.dataSize(), 18u);
   record.flags |= FlagDataDescriptor;
   // With the data descriptor flag the check byte comes from the high byte of the time instead,
   // 0x7F of 0x7F00.
   EXPECT_EQ(record.encryptionCheckByte(), 0x7F);
}

TEST(ZipDosTimeTest, ConvertsBothWays)
{
   // The date is the first argument and the time the second, while the packed form below has the
   // date in the high 16 bits.
   EXPECT_EQ(dosDateTimeToCalendarTime(0x5A21, 0x6000), CalendarTime::fromFields(2025, 1, 1, 12, 0, 0, 0));
   CalendarFields fields{2025, 1, 1, 12, 0, 0, 0};
   EXPECT_EQ(packDosDateTime(fields), 0x5A216000u);
   // Overflowing fields are normalised first; seconds keep their 2-second resolution.
   CalendarFields overflowing{2024, 12, 31, 23, 59, 61, 0};
   // 23:59:61 on the last day of 2024 becomes 00:00:01 on January 1, 2025, and the odd second is
   // lost when halved, so the time half is 0.
   EXPECT_EQ(packDosDateTime(overflowing), 0x5A210000u);
   // Times DOS form cannot hold are clamped.
   EXPECT_EQ(packDosDateTime(CalendarFields{1970, 6, 1, 0, 0, 0, 0}), 0x00210000u);
   // Seven bits of year counted from 1980 end at 2107, so the date is clamped to December 31 of
   // that year. The low limit above is January 1, 1980, or 0x0021.
   EXPECT_EQ(packDosDateTime(CalendarFields{2200, 1, 1, 0, 0, 0, 0}) >> 16, (127u << 9) | (12u << 5) | 31u);
}
