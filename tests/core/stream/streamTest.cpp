#include "core/stream/stream.h"

#include "core/stream/memStream.h"
#include "core/stream/typedValueSequence.h"
#include "core/util/str.h"
#include "math/mColor.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::string readFixture()
{
   std::ifstream file(StreamTestValues::fixturePath(), std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string bytesOf(MemStream& stream)
{
   return std::string(static_cast<const char*>(stream.getBuffer()), stream.totalSize());
}

/// A length byte followed by 'count' copies of 'c'.
std::string shortStringBytes(U8 length, char c, size_t count)
{
   std::string bytes(1, char(length));
   bytes.append(count, c);
   return bytes;
}

/// A read-only memory stream over 'bytes' (kept by the caller).
MemStream readerOver(std::string& bytes)
{
   return MemStream(U32(bytes.size()), bytes.data(), true, false);
}
} // namespace

TEST(StreamTest, TypedSequenceMatchesByteFixtureAndReadsBack)
{
   MemStream stream(1024, true, true);
   StreamTestValues::writeSequence(stream);
   std::string expected = readFixture();
   ASSERT_FALSE(expected.empty());
   EXPECT_EQ(bytesOf(stream), expected);

   ASSERT_TRUE(stream.seek(0));
   StreamTestValues::expectSequence(stream);
}

TEST(StreamTest, StringFormLengthBoundaries)
{
   struct Case
   {
      U32 length;
      std::string prefix;
      U32 written;
   } cases[] = {{0, std::string("\0", 1), 0},
                {254, "\xfe", 254},
                {255, std::string("\xff\xff\0", 3), 255},
                {300, std::string("\xff\x2c\x01", 3), 300},
                {65535, "\xff\xff\xff", 65535},
                {70000, "\xff\xff\xff", 65535}};
   StreamTestValues::ensureScratch();
   for (const Case& c : cases)
   {
      VL2Test::ConsoleCapture capture;
      MemStream stream(64, true, true);
      stream.writeStringObject(String(std::string(c.length, 'q').c_str()));
      stream.writeByte(U8('!'));
      std::string bytes = bytesOf(stream);
      EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix) << c.length;
      EXPECT_EQ(bytes.size(), c.prefix.size() + c.written + 1) << c.length;
      EXPECT_EQ(capture.contains("Stream::writeStringObject - a text of 70000 bytes is cut to 65535"),
                c.length == 70000);

      // What was written reads back, and the next value still follows it.
      ASSERT_TRUE(stream.seek(0));
      String text;
      stream.readStringObject(&text);
      EXPECT_EQ(text.byteLength(), c.written) << c.length;
      U8 next = 0;
      stream.readByte(next);
      EXPECT_EQ(next, U8('!')) << c.length;
   }
}

TEST(StreamTest, ShortStringIsCutAtMaxLengthAnd255)
{
   std::string text(300, 'a');
   MemStream cutAt255(64, true, true);
   cutAt255.writeShortString(text.c_str());
   EXPECT_EQ(bytesOf(cutAt255), shortStringBytes(255, 'a', 255));

   MemStream cutAt10(64, true, true);
   cutAt10.writeShortString(text.c_str(), 10);
   EXPECT_EQ(bytesOf(cutAt10), shortStringBytes(10, 'a', 10));

   // A null text is the empty one.
   MemStream empty(64, true, true);
   empty.writeShortString(nullptr);
   EXPECT_EQ(bytesOf(empty), std::string(1, '\0'));
}

TEST(StreamTest, StringObjectKeepsEmbeddedZeroBytesAndGivesScratchBack)
{
   StreamTestValues::ensureScratch();
   std::string bytes("\x03"
                     "a\0b",
                     4);
   MemStream stream = readerOver(bytes);
   U32 level = FrameScratch::getLevel();
   String text;
   stream.readStringObject(&text);
   EXPECT_EQ(text.byteLength(), 3u);
   EXPECT_EQ(std::string(text.chars(), 3), std::string("a\0b", 3));
   EXPECT_EQ(FrameScratch::getLevel(), level);
}

TEST(StreamTest, LengthsLargerThanTheStreamAreRefusedBeforeAllocating)
{
   StreamTestValues::ensureScratch();
   std::string rawBytes("\xff\xff\xff\x7f"
                        "abc",
                        7);
   MemStream raw = readerOver(rawBytes);
   RawData block;
   EXPECT_FALSE(raw.readRawData(block));
   EXPECT_EQ(raw.getStatus(), Stream::IOError);
   EXPECT_EQ(block.data, nullptr);

   std::string stringBytes("\xff\x00\x10"
                           "abc",
                           6);
   MemStream string = readerOver(stringBytes);
   String text("old");
   string.readStringObject(&text);
   EXPECT_TRUE(text.hasNoChars());
   EXPECT_EQ(string.getStatus(), Stream::IOError);
}

TEST(StreamTest, LongStringOverMaxLengthSetsIOErrorAndReadsNothingMore)
{
   std::string bytes("\x05\0\0\0"
                     "hello",
                     9);
   MemStream tooLong = readerOver(bytes);
   char buffer[5] = {'k', 'e', 'e', 'p', 0};
   tooLong.readLongString(4, buffer);
   EXPECT_EQ(tooLong.getStatus(), Stream::IOError);
   EXPECT_STREQ(buffer, "keep");
   EXPECT_EQ(tooLong.tell(), 4u);

   MemStream exact = readerOver(bytes);
   char exactBuffer[6];
   exact.readLongString(5, exactBuffer);
   EXPECT_STREQ(exactBuffer, "hello");
}

TEST(StreamTest, ReadTextLineCases)
{
   struct Case
   {
      std::string bytes;
      U32 bufferSize;
      std::vector<std::string> lines;
   } cases[] = {
       {"ab\r\ncd\n", 64, {"ab", "cd"}},
       {"\r\r\nx", 64, {"", "x"}},
       {"abcdef\n", 4, {"abc", "ef"}},
       {"a\rb\n", 64, {"ab"}},
   };
   for (Case& c : cases)
   {
      MemStream stream = readerOver(c.bytes);
      for (const std::string& expected : c.lines)
      {
         char line[64];
         stream.readTextLine(line, c.bufferSize);
         EXPECT_EQ(std::string(line), expected) << c.bytes;
      }
   }
}

TEST(StreamTest, ColorFWrapsWithoutClampingAndColorsReportAnyByte)
{
   MemStream stream(16, true, true);
   EXPECT_TRUE(stream.writeColorF(ColorF(1.0f, 0.5f, 0.0f, 1.5f)));
   EXPECT_EQ(bytesOf(stream), std::string("\xff\x80\x00\x7f", 4));

   // Two bytes left: the first two transfers succeed, so the colour read reports true.
   std::string bytes("\x10\x20", 2);
   MemStream shortStream = readerOver(bytes);
   ColorI color;
   EXPECT_TRUE(shortStream.readColorI(color));
   EXPECT_EQ(color.red, 0x10);
   EXPECT_EQ(color.green, 0x20);
}

TEST(StreamTest, CopyFromMovesTheRestInChunks)
{
   std::string source(2500, 0);
   for (size_t i = 0; i < source.size(); i++)
      source[i] = char(i * 7);
   MemStream from = readerOver(source);
   ASSERT_TRUE(from.seek(100));
   // Counts the size of every write, to see the copy's chunks.
   struct ChunkRecorder : MemStream
   {
      ChunkRecorder() : MemStream(512, true, true) {}
      bool writeBytes(U32 count, const void* buffer) override
      {
         chunks.push_back(count);
         return MemStream::writeBytes(count, buffer);
      }
      std::vector<U32> chunks;
   } to;
   EXPECT_TRUE(to.copyFrom(&from));
   EXPECT_EQ(bytesOf(to), source.substr(100));
   EXPECT_EQ(to.chunks, (std::vector<U32>{1024, 1024, 352}));
}

TEST(StreamTest, TextWritesEndLinesWithCarriageReturnAndLineFeed)
{
   MemStream stream(16, true, true);
   stream.writeTextLine("x");
   stream.writeRawText(nullptr);
   stream.writeRawText("");
   stream.writeRawText("yz");
   EXPECT_EQ(bytesOf(stream), "x\r\nyz");
}

TEST(StreamTest, CopyRawDataFromWritesOnlyTheBytes)
{
   std::string bytes("\x02\0\0\0xy", 6);
   MemStream from = readerOver(bytes);
   MemStream to(16, true, true);
   EXPECT_TRUE(to.copyRawDataFrom(&from));
   EXPECT_EQ(bytesOf(to), "xy");
}

TEST(StreamTest, EventRecordsTransferTheirOwnSize)
{
   struct Record
   {
      U16 kind;
      U16 size;
      U32 value;
      U32 unused;
   };
   Record written = {7, 8, 0x01020304, 0xFFFFFFFF};
   MemStream stream(64, true, true);
   EXPECT_TRUE(stream.writeEventRecord(&written));
   EXPECT_EQ(stream.totalSize(), 8u);

   stream.seek(0);
   Record read = {0, 8, 0, 0x55};
   EXPECT_TRUE(stream.readEventRecord(&read));
   EXPECT_EQ(read.kind, 7);
   EXPECT_EQ(read.value, 0x01020304u);
   EXPECT_EQ(read.unused, 0x55u);
}

TEST(StreamTest, StatusNames)
{
   EXPECT_STREQ(Stream::statusName(Stream::Ok), "StreamOk");
   EXPECT_STREQ(Stream::statusName(Stream::UnknownError), "StreamUnknownError");
   // A value past the named ones but inside the type's range (0 to 7): 9 would be undefined.
   EXPECT_STREQ(Stream::statusName(Stream::Status(7)), "Invalid Stream::Status");
}

TEST(StreamTest, InternedStringsMatchCaseOnlyWhenAsked)
{
   std::string bytes("\x04Name\x04NAME", 10);
   MemStream stream = readerOver(bytes);
   StringTableEntry first = stream.readInternedString();
   StringTableEntry second = stream.readInternedString();
   EXPECT_EQ(first, second);

   // Asked to match case, the second spelling is an entry of its own.
   std::string exactBytes("\x06StRmQz\x06STRMQZ", 14);
   MemStream exact = readerOver(exactBytes);
   StringTableEntry mixed = exact.readInternedString(true);
   StringTableEntry upper = exact.readInternedString(true);
   EXPECT_STREQ(mixed, "StRmQz");
   EXPECT_STREQ(upper, "STRMQZ");
   EXPECT_NE(mixed, upper);
}
