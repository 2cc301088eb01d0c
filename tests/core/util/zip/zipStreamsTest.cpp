// The member streams: deflate both ways, traditional decryption, the statistics filter, and the
// temporary member file.

#include "core/util/zip/zipSubStream.h"

#include "core/stream/memStream.h"
#include "core/util/zip/compressor.h"
#include "core/util/zip/zipCentralDir.h"
#include "core/util/zip/zipCryptStream.h"
#include "core/util/zip/zipStatFilter.h"
#include "core/util/zip/zipTempStream.h"
#include "core/util/zip/zipTestSupport.h"
#include "platform/platformFilePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>
#include <zlib.h>

using namespace Zip;

namespace
{
/// Raw deflate of 'data' made by this code's writer.
std::string deflated(const std::string& data)
{
   // 64 KiB is only the starting size. The stream grows as needed, as the test with 3 MiB of noise
   // relies on.
   MemStream out(64 * 1024, true, true);
   ZipSubWStream writer;
   EXPECT_TRUE(writer.attachStream(&out));
   EXPECT_TRUE(writer.writeBytes(U32(data.size()), data.data()));
   // Detaching finishes the deflate data, so the buffer must not be read before this. Closed is
   // the status of a member that ended properly.
   writer.detachStream();
   EXPECT_EQ(writer.getStatus(), Stream::Closed);
   return std::string(static_cast<const char*>(out.getBuffer()), out.totalSize());
}

/// zlib's own raw inflate, as a second opinion on what the writer made.
std::string inflatedByZlib(const std::string& compressed, size_t size)
{
   std::string out(size, '\0');
   z_stream z{};
   // Negative window bits select raw deflate without the zlib header and checksum, as zip members
   // store it; 15 stands for a 32 KiB window.
   inflateInit2(&z, -15);
   z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
   z.avail_in = uInt(compressed.size());
   z.next_out = reinterpret_cast<Bytef*>(out.data());
   z.avail_out = uInt(size);
   // With Z_FINISH, Z_STREAM_END comes back only if the end marker is reached within 'size' bytes
   // of output, so a missing end gives the "<broken>" text instead.
   int result = inflate(&z, Z_FINISH);
   inflateEnd(&z);
   return result == Z_STREAM_END ? out : "<broken>";
}

/// Reads the member in pieces of 'piece' bytes until the stream stops.
std::string readInPieces(Stream& stream, U32 piece)
{
   std::string out;
   std::string buffer(piece, '\0');
   while (stream.getStatus() == Stream::Ok)
   {
      if (!stream.readBytes(piece, buffer.data()))
         break;
      // The last piece is usually short, so only the bytes reported as read are appended and not
      // the whole buffer. The cast to a reference throws if the stream does not report its byte
      // counts.
      out.append(buffer.data(), dynamic_cast<IStreamByteCount&>(stream).lastBytesRead());
   }
   return out;
}

/// Traditional PKWARE encryption of 'plain' with a 12-byte header ending in 'check'.
std::string encrypted(const std::string& plain, const char* password, U8 check)
{
   U32 keys[3] = {0x12345678, 0x23456789, 0x34567890};
   // zlib's crc32 inverts the value on entry and on exit. The cipher works on the bare register,
   // so both inversions are undone here.
   auto crcStep = [](U32 crc, U8 byte) { return U32(~crc32(~crc, &byte, 1)); };
   // The order matters: the second key uses the new first key, and the third uses the top byte of
   // the new second key.
   auto update = [&](U8 byte)
   {
      keys[0] = crcStep(keys[0], byte);
      keys[1] = (keys[1] + (keys[0] & 0xFF)) * 134775813u + 1;
      keys[2] = crcStep(keys[2], U8(keys[1] >> 24));
   };
   for (const char* c = password; *c; c++)
      update(U8(*c));
   // Eleven fixed characters and the check byte make up the 12 header bytes.
   std::string header = "0123456789A";
   header += char(check);
   std::string out;
   for (char c : header + plain)
   {
      // The product of t and t ^ 1 stays below 2^32 because t has 16 bits. The keys are then
      // advanced with the plain byte, not the encrypted one, which is what a decrypter can
      // reproduce.
      U32 t = (keys[2] & 0xFFFF) | 2;
      out += char(U8(c) ^ ((t * (t ^ 1)) >> 8));
      update(U8(c));
   }
   return out;
}
// The three settings have to be in place before attachStream, which reads the 12-byte header at
// the current source position and fails if the check byte is wrong. 'start' and 'end' are
// positions in the source, with the header counted in.
bool attachDecrypter(ZipCryptRStream& crypt, Stream& source, U32 start, const char* password, U32 end,
                     U8 check)
{
   crypt.setPassword(password);
   crypt.setEndPosition(end);
   crypt.setCheckByte(check);
   source.seek(start);
   return crypt.attachStream(&source);
}
} // namespace

TEST(ZipSubStreamTest, DeflatedMembersReadInPiecesOfAnySize)
{
   std::string text = ZipTest::compressibleText(100000, 1);
   std::string compressed = deflated(text);
   EXPECT_EQ(inflatedByZlib(compressed, text.size()), text);
   // The sizes run from single bytes to more than the whole text. At 65536 the second read is
   // short, and at 200000 the first read already is.
   for (U32 piece : {1u, 7u, 4096u, 65536u, 200000u})
   {
      SCOPED_TRACE(piece);
      MemStream source(U32(compressed.size()), compressed.data(), true, false);
      ZipSubRStream reader;
      ASSERT_TRUE(reader.attachStream(&source));
      reader.setUncompressedSize(U32(text.size()));
      EXPECT_EQ(readInPieces(reader, piece), text);
      // Reaching the stated size ends the stream in EOS, and a further read fails instead of
      // returning zero bytes with success.
      EXPECT_EQ(reader.getStatus(), Stream::EOS);
      char byte;
      EXPECT_FALSE(reader.readBytes(1, &byte));
   }
}

TEST(ZipSubStreamTest, OutputLargerThanTheBufferIsComplete)
{
   // Noise does not shrink, so the deflated data exceeds the writer's output buffer and has to be
   // passed on in several parts.
   std::string noise = ZipTest::randomBytes(3 << 20, 2);
   std::string compressed = deflated(noise);
   EXPECT_GT(compressed.size(), size_t(ZipSubWStream::OutputBufferSize));
   EXPECT_EQ(inflatedByZlib(compressed, noise.size()), noise);
}

// A destination that refuses the compressed bytes leaves the member unfinished: the failed write
// and every later one fail, and the writer ends in IOError rather than as a finished member.
TEST(ZipSubStreamTest, AWriterWhoseDestinationFailsEndsInError)
{
   std::string noise = ZipTest::randomBytes(3 << 20, 3);
   // 64 bytes of fixed memory cannot take 3 MiB of noise, so the writer fails when it passes data
   // on.
   std::vector<char> room(64);
   MemStream out(U32(room.size()), room.data(), false, true);
   ZipSubWStream writer;
   ASSERT_TRUE(writer.attachStream(&out));
   EXPECT_FALSE(writer.writeBytes(U32(noise.size()), noise.data()));
   EXPECT_EQ(writer.getStatus(), Stream::IOError);
   EXPECT_FALSE(writer.writeBytes(5, "hello"));
   writer.detachStream();
   EXPECT_EQ(writer.getStatus(), Stream::IOError);
}

TEST(ZipSubStreamTest, SeeksRestartOrSkip)
{
   std::string text = ZipTest::compressibleText(50000, 3);
   std::string compressed = deflated(text);
   MemStream source(U32(compressed.size()), compressed.data(), true, false);
   ZipSubRStream reader;
   ASSERT_TRUE(reader.attachStream(&source));
   reader.setUncompressedSize(U32(text.size()));
   char buffer[100];
   // Deflate data can only be read forwards. This seek inflates and drops 30000 bytes, while the
   // later one to 10, coming from 30100, has to start again at the beginning.
   ASSERT_TRUE(reader.seek(30000));
   ASSERT_TRUE(reader.readBytes(100, buffer));
   EXPECT_EQ(std::string(buffer, 100), text.substr(30000, 100));
   ASSERT_TRUE(reader.seek(10));
   EXPECT_EQ(reader.tell(), 10u);
   ASSERT_TRUE(reader.readBytes(100, buffer));
   EXPECT_EQ(std::string(buffer, 100), text.substr(10, 100));
   ASSERT_TRUE(reader.seek(0));
   EXPECT_EQ(readInPieces(reader, 999), text);
   // One past the end is already refused.
   EXPECT_FALSE(reader.seek(U32(text.size()) + 1));
}

TEST(ZipSubStreamTest, KeepsItsOwnPlaceInASharedStream)
{
   std::string first = ZipTest::compressibleText(40000, 4), second = ZipTest::compressibleText(40000, 5);
   std::string a = deflated(first), b = deflated(second);
   std::string both = a + b;
   MemStream shared(U32(both.size()), both.data(), true, false);
   ZipSubRStream readerA, readerB;
   ASSERT_TRUE(readerA.attachStream(&shared));
   readerA.setUncompressedSize(U32(first.size()));
   readerA.setCompressedSize(U32(a.size()));
   // A reader takes the position of the shared stream at attach time as the start of its member,
   // so the stream is moved to the second member first.
   shared.seek(U32(a.size()));
   ASSERT_TRUE(readerB.attachStream(&shared));
   readerB.setUncompressedSize(U32(second.size()));
   std::string gotA, gotB;
   char buffer[5000];
   // The reads alternate with different lengths: the first member takes 8 reads of 5000 bytes, the
   // second 14 of 3000. Each read leaves the shared stream elsewhere, so each reader has to return
   // to its own place.
   while (gotA.size() < first.size() || gotB.size() < second.size())
   {
      if (readerA.readBytes(sizeof(buffer), buffer))
         gotA.append(buffer, readerA.lastBytesRead());
      if (readerB.readBytes(3000, buffer))
         gotB.append(buffer, readerB.lastBytesRead());
      // A reader that repeated data would push the total past the expected 80000, and this stops
      // the loop.
      ASSERT_LT(gotA.size() + gotB.size(), 200000u);
   }
   EXPECT_EQ(gotA, first);
   EXPECT_EQ(gotB, second);
}

TEST(ZipSubStreamTest, TruncatedAndCorruptInputFail)
{
   std::string text = ZipTest::compressibleText(60000, 6);
   std::string compressed = deflated(text);
   MemStream truncated(U32(compressed.size() / 2), compressed.data(), true, false);
   ZipSubRStream reader;
   ASSERT_TRUE(reader.attachStream(&truncated));
   reader.setUncompressedSize(U32(text.size()));
   std::string got = readInPieces(reader, 4096);
   EXPECT_LT(got.size(), text.size());
   // Input that runs out ends in EOS, the same status as a complete member. A caller has to
   // compare the byte count to tell the two apart.
   EXPECT_EQ(reader.getStatus(), Stream::EOS);

   // In the first byte the lowest bit marks a final block and the next two give block type 3,
   // which deflate reserves, so inflating fails at once.
   std::string garbage(5000, '\xFF');
   MemStream corrupt(U32(garbage.size()), garbage.data(), true, false);
   // The same reader is attached again without a detach and has to drop the state of the truncated
   // member.
   ASSERT_TRUE(reader.attachStream(&corrupt));
   reader.setUncompressedSize(1000);
   char buffer[1000];
   EXPECT_FALSE(reader.readBytes(1000, buffer));
}

TEST(ZipSubStreamTest, TheWriterRefusesReadsAndSeeks)
{
   MemStream out(1024, true, true);
   ZipSubWStream writer;
   ASSERT_TRUE(writer.attachStream(&out));
   char byte;
   EXPECT_FALSE(writer.readBytes(1, &byte));
   // A refused call sets the status but does not stop the writer: the write below still succeeds,
   // unlike after an IOError.
   EXPECT_EQ(writer.getStatus(), Stream::IllegalCall);
   EXPECT_FALSE(writer.seek(0));
   EXPECT_EQ(writer.totalSize(), 0u);
   EXPECT_TRUE(writer.writeBytes(5, "hello"));
   // The position counts the bytes given to the writer, not the compressed ones.
   EXPECT_EQ(writer.tell(), 5u);
   writer.detachStream();
   std::string compressed(static_cast<const char*>(out.getBuffer()), out.totalSize());
   EXPECT_EQ(inflatedByZlib(compressed, 5), "hello");
}

TEST(ZipCryptStreamTest, DecryptsWithTheRightPasswordOnly)
{
   std::string plain = ZipTest::compressibleText(5000, 7);
   std::string data = "prefix" + encrypted(plain, "pintovar", 0xA7) + "next record";
   MemStream source(U32(data.size()), data.data(), true, false);

   ZipCryptRStream crypt;
   ASSERT_TRUE(attachDecrypter(crypt, source, 6, "pintovar", U32(6 + 12 + plain.size()), 0xA7));
   // Positions are those of the source: 6 bytes of prefix and the 12-byte header put the first
   // plain byte at 18.
   EXPECT_EQ(crypt.tell(), 18u);
   // The 20 spare bytes ask for more than the member holds. The read still succeeds but must stop
   // at the end position, before "next record".
   std::string got(plain.size() + 20, '\0');
   ASSERT_TRUE(crypt.readBytes(U32(got.size()), got.data()));
   EXPECT_EQ(got.substr(0, plain.size()), plain);
   EXPECT_FALSE(crypt.readBytes(1, got.data()));

   // Backwards restarts from the header; forwards decrypts and discards.
   ASSERT_TRUE(crypt.seek(18 + 100));
   char piece[50];
   ASSERT_TRUE(crypt.readBytes(50, piece));
   EXPECT_EQ(std::string(piece, 50), plain.substr(100, 50));
   // From 168 back to 118. The keys depend on every byte since the header, so they cannot be
   // stepped backwards.
   ASSERT_TRUE(crypt.seek(18 + 100));
   ASSERT_TRUE(crypt.readBytes(50, piece));
   EXPECT_EQ(std::string(piece, 50), plain.substr(100, 50));
   // The bytes skipped from 168 to 4018 must still pass through the cipher, or the keys would be
   // wrong at the new place.
   ASSERT_TRUE(crypt.seek(18 + 4000));
   ASSERT_TRUE(crypt.readBytes(50, piece));
   EXPECT_EQ(std::string(piece, 50), plain.substr(4000, 50));

   ZipCryptRStream wrong;
   // One chance in 256 that a wrong password passes the check; this one does not.
   EXPECT_FALSE(attachDecrypter(wrong, source, 6, "not it", U32(6 + 12 + plain.size()), 0xA7));
}

TEST(ZipCryptStreamTest, StoredEncryptedMembersReadThroughTheirWindow)
{
   std::string plain = ZipTest::randomBytes(20000, 8);
   std::string data = encrypted(plain, "pintovar", 0x11) + "PK\x01\x02 the next record";
   MemStream source(U32(data.size()), data.data(), true, false);
   ZipCryptRStream crypt;
   ASSERT_TRUE(attachDecrypter(crypt, source, 0, "pintovar", U32(12 + plain.size()), 0x11));

   CentralDir record;
   record.flags = FlagEncrypted;
   // The compressed size counts the encryption header and the uncompressed one does not, so the
   // window has to show 20000 bytes of the stored 20012.
   record.compressedSize = U32(12 + plain.size());
   record.uncompressedSize = U32(plain.size());
   Stream* window = Compressor::findCompressor(0)->createReadStream(&record, &crypt);
   ASSERT_NE(window, nullptr);
   EXPECT_EQ(window->totalSize(), plain.size());
   std::string got(plain.size(), '\0');
   // 20000 bytes are 19 reads of 1024 and a last one of 544.
   for (U32 at = 0; at < got.size(); at += 1024)
   {
      U32 count = std::min<U32>(1024, U32(got.size()) - at);
      ASSERT_TRUE(window->readBytes(count, got.data() + at));
   }
   EXPECT_EQ(got, plain);
   char byte;
   EXPECT_FALSE(window->readBytes(1, &byte));
   EXPECT_EQ(window->getStatus(), Stream::EOS);
   // The stream from createReadStream belongs to the caller.
   delete window;
}

TEST(ZipStatFilterTest, CountsBytesAndTheStandardCrc)
{
   CentralDir record;
   MemStream sink(64, true, true);
   {
      // Attaching and letting the filter go without a write still has to leave a size and CRC of 0
      // in the record, as for an empty member.
      ZipStatFilter filter(&record);
      ASSERT_TRUE(filter.attachStream(&sink));
   }
   EXPECT_EQ(record.uncompressedSize, 0u);
   EXPECT_EQ(record.crc32, 0u);

   ZipStatFilter filter(&record);
   ASSERT_TRUE(filter.attachStream(&sink));
   // The split into two writes checks that the CRC carries over. 0xCBF43926 is the well-known
   // CRC-32 of "123456789".
   ASSERT_TRUE(filter.writeBytes(4, "1234"));
   ASSERT_TRUE(filter.writeBytes(5, "56789"));
   filter.detachStream();
   EXPECT_EQ(record.uncompressedSize, 9u);
   EXPECT_EQ(record.crc32, 0xCBF43926u);

   // The filter has nowhere to put its results without a record, so it refuses to attach.
   ZipStatFilter withoutRecord;
   EXPECT_FALSE(withoutRecord.attachStream(&sink));
}

TEST(ZipTempStreamTest, PrivateFilesThatGoAwayOnClose)
{
   ZipTest::NativeRoot root;
   CentralDir record;
   // Both are open at once for the same record, so the file name cannot be derived from the record
   // alone.
   ZipTempStream first(&record), second(&record);
   ASSERT_TRUE(first.open());
   ASSERT_TRUE(second.open());
   std::string firstPath = first.path().chars(), secondPath = second.path().chars();
   EXPECT_NE(firstPath, secondPath);
   for (const std::string& path : {firstPath, secondPath})
   {
      std::filesystem::path native(path);
      EXPECT_EQ(native.parent_path().string(), std::string(Platform::temporaryDirectory()));
      // rfind() with position 0 looks only at the start, which makes this a test for the prefix.
      EXPECT_EQ(native.filename().string().rfind(ZipTempStream::NamePrefix, 0), 0u);
      // Exactly read and write for the owner: member data must not be readable by other users
      // while it sits in the shared temporary folder.
      EXPECT_EQ(std::filesystem::status(native).permissions() & std::filesystem::perms::all,
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
   }

   EXPECT_FALSE(first.supports(Stream::StreamPosition));
   ASSERT_TRUE(first.writeBytes(6, "member"));
   EXPECT_FALSE(first.seek(0));
   // Free seeking is refused, even to 0, so rewind() is the way from writing the member to reading
   // it back.
   ASSERT_TRUE(first.rewind());
   char bytes[6];
   ASSERT_TRUE(first.readBytes(6, bytes));
   EXPECT_EQ(std::string(bytes, 6), "member");

   // Closing removes the file of this stream and must not touch that of the other.
   first.closeFile();
   EXPECT_FALSE(std::filesystem::exists(firstPath));
   EXPECT_TRUE(std::filesystem::exists(secondPath));

   VL2Test::TempFolder folder;
   {
      // A file opened under a name the caller chose is kept when the stream goes away, unlike the
      // ones that open() names itself.
      ZipTempStream named;
      ASSERT_TRUE(named.openTemp(folder.file("kept.tmp").c_str(), Korvex::FS::File::ReadWrite));
   }
   EXPECT_TRUE(std::filesystem::exists(folder.file("kept.tmp")));
}
