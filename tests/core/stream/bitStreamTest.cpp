/*
 * Pins down the bit stream's wire format, its rounding and its behaviour on bad sizes. Most tests
 * write through a Buffer, then read the same bytes through a second stream that starts at bit 0.
 * Reads must repeat the order and widths of the writes, since the values carry no description of
 * themselves. State that is not in the bytes, such as the reference point, the string buffer and
 * the class table, has to be set up alike on both sides. Exact bytes and bit positions are
 * compared where two peers have to agree on them.
 */
#include "core/stream/bitStream.h"

#include "core/stream/stringCoder.h"
#include "core/util/bitArray.h"
#include "core/util/frameScratch.h"
#include "core/util/str.h"
#include "math/mMathFn.h"
#include "math/mMatrix.h"
#include "math/mQuat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
/// A zeroed buffer with a stream over it.
struct Buffer
{
   explicit Buffer(S32 size = 256) : bytes(size_t(size), 0), stream(bytes.data(), size) {}
   /// A second stream over the same bytes, for reading back.
   BitStream reader() { return BitStream(bytes.data(), S32(bytes.size())); }

   // Declared before the stream because members are initialised in this order and the stream takes
   // the address of these bytes.
   std::vector<U8> bytes;
   BitStream stream;
};

// The tolerance applies to each axis separately, not to the distance between the points.
void expectNear(const Point3F& a, const Point3F& b, F32 tolerance)
{
   EXPECT_NEAR(a.x, b.x, tolerance);
   EXPECT_NEAR(a.y, b.y, tolerance);
   EXPECT_NEAR(a.z, b.z, tolerance);
}

/// Installs a class table for one test and restores the previous one.
class ScopedClassTable
{
public:
   // The current table is saved in the initialiser, before the body replaces it.
   ScopedClassTable() : mSaved(BitStream::netClassTable())
   {
      BitStream::NetClassTable table;
      // Type 2 of group 1 alone has classes: five of them in 3 bits. Three bits can hold 0 to 7,
      // so 5, 6 and 7 can be sent without naming a class.
      table.classCount = [](U32 group, U32 type) -> U32 { return group == 1 && type == 2 ? 5 : 0; };
      table.bitSize = [](U32 group, U32 type) -> U32 { return group == 1 && type == 2 ? 3 : 0; };
      BitStream::setNetClassTable(table);
   }
   // Runs on an early return from a failed ASSERT as well, so the next test does not inherit the
   // table.
   ~ScopedClassTable() { BitStream::setNetClassTable(mSaved); }

private:
   BitStream::NetClassTable mSaved;
};
} // namespace

TEST(BitStreamTest, BitsGoLeastSignificantFirst)
{
   Buffer buffer;
   buffer.stream.putFlag(true);
   buffer.stream.writeIntBits(5, 3);
   buffer.stream.putFlag(false);
   // The flag takes bit 0 and the 5 takes bits 1 to 3: 1 + 5 * 2 = 11, or 0x0B. The last flag
   // leaves bit 4 clear.
   EXPECT_EQ(buffer.bytes[0], 0x0B);
   // The byte position rounds up: 5 bits count as one byte.
   EXPECT_EQ(buffer.stream.tell(), 1u);
   EXPECT_EQ(buffer.stream.getBitPosition(), 5);
}

TEST(BitStreamTest, WritesKeepTheOtherBitsOfTouchedBytes)
{
   Buffer buffer(3);
   std::memset(buffer.bytes.data(), 0xFF, 3);
   buffer.stream.setBitPosition(6);
   // Four zero bits from bit 6 clear the top two bits of the first byte and the low two of the
   // second, giving 0x3F and 0xFC.
   buffer.stream.writeIntBits(0, 4);
   EXPECT_EQ(buffer.bytes[0], 0x3F);
   EXPECT_EQ(buffer.bytes[1], 0xFC);
   EXPECT_EQ(buffer.bytes[2], 0xFF);

   BitStream reader = buffer.reader();
   reader.setBitPosition(5);
   // Bits 5 to 11 read 1, then four zeros, then two ones. Lowest first that is 1 + 32 + 64 = 97,
   // or 0x61.
   EXPECT_EQ(reader.readIntBits(7), 0x61u);
}

TEST(BitStreamTest, OverrunsSetTheErrorFlagAndMoveNothing)
{
   Buffer buffer(2);
   U8 source[3] = {0xFF, 0xFF, 0xFF};
   // 17 bits into 16 are refused as a whole: no leading part is stored and the position stays put.
   buffer.stream.putBits(17, source);
   EXPECT_TRUE(buffer.stream.hasError());
   EXPECT_EQ(buffer.stream.getBitPosition(), 0);
   EXPECT_EQ(buffer.bytes[0], 0);

   buffer.stream.attachBuffer(buffer.bytes.data(), 2);
   EXPECT_FALSE(buffer.stream.hasError());
   buffer.stream.putBits(16, source);
   EXPECT_FALSE(buffer.stream.hasError());
   EXPECT_EQ(buffer.bytes[1], 0xFF);
   // The answer is false although true was passed, because the full stream could not take the bit.
   EXPECT_FALSE(buffer.stream.putFlag(true));
   EXPECT_TRUE(buffer.stream.hasError());

   BitStream reader = buffer.reader();
   reader.setBitPosition(16);
   EXPECT_FALSE(reader.getFlag());
   EXPECT_TRUE(reader.hasError());

   BitStream tooFar = buffer.reader();
   // Filled with 7 so that even a partial copy by the refused read would show.
   U8 out[3] = {7, 7, 7};
   tooFar.getBits(17, out);
   EXPECT_TRUE(tooFar.hasError());
   EXPECT_EQ(out[0], 7);
   EXPECT_EQ(tooFar.getBitPosition(), 0);
}

TEST(BitStreamTest, ReattachingResetsTheReferencePointButKeepsTheStringBuffer)
{
   char strings[256] = {};
   Buffer buffer;
   buffer.stream.setStringBuffer(strings);
   buffer.stream.setReferencePoint(Point3F(5000.0f, 0.0f, 0.0f));
   buffer.stream.writePackedString("abcdef");
   // A negative bit count is an error as well. It is used here to give the reattachment a flag to
   // clear.
   buffer.stream.putBits(-1, strings);
   ASSERT_TRUE(buffer.stream.hasError());

   buffer.stream.attachBuffer(buffer.bytes.data(), S32(buffer.bytes.size()));
   EXPECT_FALSE(buffer.stream.hasError());
   // Near the origin again: a small point, not one 5000 units from the old reference.
   buffer.stream.putPackedPoint(Point3F(1.0f, 2.0f, 3.0f), 0.001f);
   // 2 bits of size class and 3 * 16 bits of coordinates. Measured from the old reference, the
   // point would be almost 5000 units away and take 98 bits.
   EXPECT_EQ(buffer.stream.getBitPosition(), 50);
   // The previous string is still there to share a prefix with.
   buffer.stream.writePackedString("abcxyz");
   BitStream reader = buffer.reader();
   reader.setBitPosition(50);
   EXPECT_TRUE(reader.getFlag());
   // The reader has no string buffer, so it sees the raw fields: a prefix flag, then the length of
   // the shared "abc".
   EXPECT_EQ(reader.readIntBits(8), 3u);
}

TEST(BitStreamTest, ReadsAndWritesOfBytesAlwaysAnswerTrue)
{
   Buffer buffer(2);
   // Three bytes do not fit into two, yet the answer is true. A caller learns of the failure from
   // hasError, not from the result.
   EXPECT_TRUE(buffer.stream.writeBytes(3, "abc"));
   EXPECT_TRUE(buffer.stream.hasError());
   char out[3];
   BitStream reader = buffer.reader();
   EXPECT_TRUE(reader.readBytes(3, out));
   EXPECT_TRUE(reader.hasError());
   EXPECT_TRUE(reader.seek(1));
   // seek counts in bytes, so 1 means bit 8.
   EXPECT_EQ(reader.getBitPosition(), 8);
   EXPECT_EQ(reader.totalSize(), 2u);
}

TEST(BitStreamTest, IntegersRoundTripAtEveryWidth)
{
   Buffer buffer(1024);
   std::vector<U32> written;
   for (S32 bits = 0; bits <= 32; bits++)
   {
      // Width 32 is a case of its own because shifting a 32-bit value by 32 is undefined.
      U32 max = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
      for (U32 value : {0u, max, 0x5A5A5A5Au & max, max >> 1})
      {
         // The bits above the width are not written.
         buffer.stream.writeIntBits(value | ~max, bits);
         // Records the value without the extra high bits, so the comparison below fails if they
         // leaked into the stream.
         written.push_back(value);
      }
   }
   BitStream reader = buffer.reader();
   size_t next = 0;
   for (S32 bits = 0; bits <= 32; bits++)
      for (U32 i = 0; i < 4; i++)
         EXPECT_EQ(reader.readIntBits(bits), written[next++]) << bits;
   EXPECT_FALSE(reader.hasError());
   // Equal positions show that each read consumed as many bits as its write, including width 0,
   // which takes none.
   EXPECT_EQ(reader.getBitPosition(), buffer.stream.getBitPosition());
}

TEST(BitStreamTest, SignedAndRangedIntegers)
{
   Buffer buffer;
   buffer.stream.writeSignedIntBits(-5, 8);
   // The sign goes first, then the magnitude: 1 + 5 * 2 = 0x0B. This is not two's complement, so
   // 32 bits reach down to -0x7FFFFFFF.
   EXPECT_EQ(buffer.bytes[0], 0x0B);
   buffer.stream.writeSignedIntBits(0x7FFFFFFF, 32);
   buffer.stream.writeSignedIntBits(-0x7FFFFFFF, 32);
   buffer.stream.writeIntInRange(4096, 0, 4096);
   S32 afterRange = buffer.stream.getBitPosition();
   buffer.stream.writeIntInRange(1026, 3, 1026);
   buffer.stream.writeIntInRange(7, 7, 7);
   // 0 to 4096 are 4097 values, one too many for 12 bits, so 13 are used.
   EXPECT_EQ(afterRange, 8 + 64 + 13);
   // 3 to 1026 are 1024 values and take 10 bits. The range 7 to 7 has one value and takes none.
   EXPECT_EQ(buffer.stream.getBitPosition(), afterRange + 10);

   BitStream reader = buffer.reader();
   EXPECT_EQ(reader.readSignedIntBits(8), -5);
   EXPECT_EQ(reader.readSignedIntBits(32), 0x7FFFFFFF);
   EXPECT_EQ(reader.readSignedIntBits(32), -0x7FFFFFFF);
   EXPECT_EQ(reader.readIntInRange(0, 4096), 4096);
   EXPECT_EQ(reader.readIntInRange(3, 1026), 1026);
   EXPECT_EQ(reader.readIntInRange(7, 7), 7);
}

TEST(BitStreamTest, QuantisedFloats)
{
   Buffer buffer;
   buffer.stream.writeUnitFloat(1.0f, 8);
   buffer.stream.writeUnitFloat(0.5f, 8);
   EXPECT_EQ(buffer.bytes[0], 255);
   // 0.5 * 255 is 127.5, and the conversion truncates instead of rounding.
   EXPECT_EQ(buffer.bytes[1], 127);
   buffer.stream.writeSignedFloat(-1.0f, 10);
   buffer.stream.writeSignedFloat(1.0f, 10);
   buffer.stream.writeSignedFloat(0.25f, 12);
   // A value outside the range wraps as the truncating conversion does; NaN gives 0.
   buffer.stream.writeUnitFloat(-0.1f, 8);
   buffer.stream.writeUnitFloat(std::nanf(""), 8);

   BitStream reader = buffer.reader();
   EXPECT_EQ(reader.readUnitFloat(8), 1.0f);
   EXPECT_NEAR(reader.readUnitFloat(8), 0.5f, 1.0f / 255);
   EXPECT_EQ(reader.readSignedFloat(10), -1.0f);
   EXPECT_EQ(reader.readSignedFloat(10), 1.0f);
   // The range from -1 to 1 spans 2 and is split into 4095 steps, so one step is the allowed
   // error.
   EXPECT_NEAR(reader.readSignedFloat(12), 0.25f, 2.0f / 4095);
   // -0.1 * 255 truncates to -25, whose low 8 bits are 256 - 25 = 231.
   EXPECT_EQ(reader.readIntBits(8), 231u);
   EXPECT_EQ(reader.readIntBits(8), 0u);
}

TEST(BitStreamTest, VectorsQuaternionsAndTransforms)
{
   Buffer buffer(512);
   Point3F normal(0.6f, -0.48f, 0.64f);
   buffer.stream.writeNormalVector(normal, 10);
   // Two angles' worth of precision in 2 * 10 + 1 bits, against 96 for three whole floats.
   EXPECT_EQ(buffer.stream.getBitPosition(), 21);
   buffer.stream.writeVector(Point3F(3.0f, 4.0f, 0.0f), 10.0f, 12, 10);
   // This length of 50 exceeds the stated maximum of 10 and must still come back unshortened. The
   // vector before it has length 5, and the zero vector after it has no direction to encode.
   buffer.stream.writeVector(Point3F(30.0f, 40.0f, 0.0f), 10.0f, 12, 10);
   buffer.stream.writeVector(Point3F(0.0f, 0.0f, 0.0f), 10.0f, 12, 10);
   RotationQuatF quat(0.5f, -0.5f, 0.5f, -0.5f);
   buffer.stream.writeQuat(quat, 16);

   MatrixF matrix;
   // Sine and cosine of the half angle 0.4, so the matrix turns by 0.8 radians about the z axis.
   RotationQuatF rotation(0.0f, 0.0f, std::sin(0.4f), std::cos(0.4f));
   rotation.toMatrix(&matrix);
   matrix.setPosition(Point3F(10.0f, -20.0f, 30.5f));
   S32 before = buffer.stream.getBitPosition();
   buffer.stream.writeTransformMatrix(matrix);
   // Sixteen 32-bit floats would take 512 bits. The rotation is rebuilt on reading, which is why
   // the elements are compared with a tolerance.
   EXPECT_EQ(buffer.stream.getBitPosition() - before, 193);

   BitStream reader = buffer.reader();
   Point3F readNormal;
   reader.readNormalVector(&readNormal, 10);
   expectNear(readNormal, normal, 0.01f);
   Point3F vector;
   reader.readVector(&vector, 10.0f, 12, 10);
   expectNear(vector, Point3F(3.0f, 4.0f, 0.0f), 0.05f);
   reader.readVector(&vector, 10.0f, 12, 10);
   expectNear(vector, Point3F(30.0f, 40.0f, 0.0f), 0.2f);
   reader.readVector(&vector, 10.0f, 12, 10);
   EXPECT_EQ(vector, Point3F(0.0f, 0.0f, 0.0f));
   RotationQuatF readQuat;
   reader.readQuat(&readQuat, 16);
   EXPECT_NEAR(readQuat.x, 0.5f, 1e-4f);
   EXPECT_NEAR(readQuat.y, -0.5f, 1e-4f);
   // The negative sign of w must survive as well; its tolerance is ten times that of x and y.
   EXPECT_NEAR(readQuat.w, -0.5f, 1e-3f);
   MatrixF readMatrix;
   reader.readTransformMatrix(&readMatrix);
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(readMatrix[i], matrix[i], 1e-5f) << i;
   EXPECT_FALSE(reader.hasError());
}

TEST(BitStreamTest, PackedPointsChooseTheirSizeClass)
{
   // Each offset at a precision of 0.001 is a count of steps: 10 units are 10000 and fit a signed
   // 16-bit number, 100 units need 18 bits, 300 units need 20. The last offset, 1000 units long,
   // exceeds those too and falls into class 3.
   struct Case
   {
      Point3F offset;
      U32 sizeClass;
      S32 bits;
   } cases[] = {
       {Point3F(10.0f, 0.0f, 0.0f), 0, 50},
       {Point3F(0.0f, -100.0f, 0.0f), 1, 2 + 3 * 18},
       {Point3F(0.0f, 0.0f, 300.0f), 2, 2 + 3 * 20},
       {Point3F(600.0f, 800.0f, 0.0f), 3, 98},
   };
   Point3F reference(100.0f, 200.0f, -50.0f);
   for (const Case& c : cases)
   {
      Buffer buffer;
      buffer.stream.setReferencePoint(reference);
      buffer.stream.putPackedPoint(reference + c.offset, 0.001f);
      EXPECT_EQ(buffer.stream.getBitPosition(), c.bits);
      BitStream reader = buffer.reader();
      // The first two bits carry the class, which tells the reader how wide the coordinates are.
      EXPECT_EQ(reader.readIntBits(2), c.sizeClass);
      if (c.sizeClass == 3)
      {
         // Far points travel whole.
         F32 x = 0;
         reader.readF32(x);
         // Class 3 holds the point itself and not its offset: x reads as 100 + 600 = 700.
         EXPECT_EQ(x, reference.x + c.offset.x);
      }
      reader.setBitPosition(0);
      // The reference point is not part of the stream. Without the same one here, classes 0 to 2
      // would decode around the origin.
      reader.setReferencePoint(reference);
      Point3F point;
      reader.getPackedPoint(&point, 0.001f);
      expectNear(point, reference + c.offset, 0.002f);
   }
}

TEST(BitStreamTest, StringCodeLengthsFollowTheFrequencyTable)
{
   StringCoder& coder = StringCoder::instance();
   EXPECT_EQ(coder.codeLength(' '), 4u);
   EXPECT_EQ(coder.codeLength('e'), 4u);
   EXPECT_EQ(coder.codeLength(0), 15u);
   U32 bits = 0;
   for (const char* c = "hello world"; *c; c++)
      bits += coder.codeLength(U8(*c));
   // The loop leaves out the terminator, and so does the stream, whose length field makes it
   // unnecessary.
   EXPECT_EQ(bits, 52u);

   Buffer buffer;
   buffer.stream.writePackedString("hello world");
   // One flag bit for coded text, 8 bits of length and the code words: 61 bits, so the text ends
   // in the eighth byte. The first byte, 0x17, is the flag plus the length 11 shifted up by one.
   EXPECT_EQ(buffer.stream.getBitPosition(), 1 + 8 + 52);
   EXPECT_EQ(buffer.bytes[0] & 1, 1);
   // The code words themselves, not only their lengths, are the wire format: a tree with the
   // same lengths but other branches still round-trips and yet cannot talk to a peer.
   const U8 expected[] = {0x17, 0xe6, 0x1f, 0x43, 0xaf, 0x50, 0x1b, 0x01};
   EXPECT_EQ(std::vector<U8>(buffer.bytes.begin(), buffer.bytes.begin() + sizeof(expected)),
             std::vector<U8>(expected, expected + sizeof(expected)));
}

TEST(BitStreamTest, StringsThatCodingDoesNotShortenGoRaw)
{
   StringCoder& coder = StringCoder::instance();
   // Two symbols whose codes take exactly the 16 bits of the raw bytes.
   std::string text;
   // Zero is left out on both sides because it would end the C string. The loops stop at the first
   // pair that fits.
   for (U32 a = 1; a < 256 && text.empty(); a++)
      for (U32 b = 1; b < 256 && text.empty(); b++)
         if (coder.codeLength(U8(a)) + coder.codeLength(U8(b)) == 16)
            text = std::string{char(a), char(b)};
   ASSERT_FALSE(text.empty());
   Buffer buffer;
   buffer.stream.writePackedString(text.c_str());
   // A tie is not a saving: at 16 bits against 16 the flag is 0 and the bytes go as they are.
   EXPECT_EQ(buffer.bytes[0] & 1, 0);
   EXPECT_EQ(buffer.stream.getBitPosition(), 1 + 8 + 16);
}

TEST(BitStreamTest, PackedStringsRoundTrip)
{
   // Longer than the 8-bit length can express, so 255 characters are expected back.
   std::string longText(300, 'q');
   std::string binary;
   // The 255 nonzero byte values make a string of exactly the longest length that survives whole.
   for (U32 i = 1; i < 256; i++)
      binary += char(i);
   const char* texts[] = {"", "hello world", "\x80\x81\xfe", longText.c_str(), binary.c_str(), "Velmora2"};
   Buffer buffer(2048);
   for (const char* text : texts)
      buffer.stream.writePackedString(text);
   // A null pointer is written as an empty string, so it still takes a place the reader must
   // consume.
   buffer.stream.writePackedString(nullptr);
   buffer.stream.writePackedString("truncated here", 9);

   BitStream reader = buffer.reader();
   // 255 characters and the terminator, the most a packed string can produce.
   char out[256];
   for (const char* text : texts)
   {
      reader.readPackedString(out);
      EXPECT_EQ(std::string(out), std::string(text).substr(0, 255));
   }
   reader.readPackedString(out);
   EXPECT_STREQ(out, "");
   reader.readPackedString(out);
   EXPECT_STREQ(out, "truncated");
   EXPECT_FALSE(reader.hasError());
}

TEST(BitStreamTest, StringBufferSendsOnlyWhatFollowsASharedPrefix)
{
   char writerStrings[256] = {};
   char readerStrings[256] = {};
   Buffer buffer;
   buffer.stream.setStringBuffer(writerStrings);
   buffer.stream.writePackedString("abcdef");
   S32 second = buffer.stream.getBitPosition();
   buffer.stream.writePackedString("abcxyz");
   S32 third = buffer.stream.getBitPosition();
   // Two characters are shared with "abcxyz", and that is not enough: the flag is false and the
   // string goes whole, while the three shared before were used.
   buffer.stream.writePackedString("abQ");

   BitStream reader = buffer.reader();
   // Looks at the raw fields before any string buffer is attached to the reader.
   reader.setBitPosition(second);
   EXPECT_TRUE(reader.getFlag());
   EXPECT_EQ(reader.readIntBits(8), 3u);
   reader.setBitPosition(third);
   EXPECT_FALSE(reader.getFlag());

   reader.setBitPosition(0);
   // The reader's own buffer starts out like the writer's and must follow the same strings from
   // the first one on, since a prefix is taken from the string before.
   reader.setStringBuffer(readerStrings);
   char out[256];
   for (const char* expected : {"abcdef", "abcxyz", "abQ"})
   {
      reader.readPackedString(out);
      EXPECT_STREQ(out, expected);
   }
   EXPECT_FALSE(reader.hasError());
}

TEST(BitStreamTest, PackedStringPastTheStringBufferIsRefused)
{
   // Offset 250 with 10 characters would end past the 256-character buffer.
   Buffer buffer;
   // Laid out by hand as the reader expects it: prefix flag, offset 250, flag for raw text, length
   // 10, then the characters.
   buffer.stream.putFlag(true);
   buffer.stream.writeIntBits(250, 8);
   buffer.stream.putFlag(false);
   buffer.stream.writeIntBits(10, 8);
   buffer.stream.writeBytes(10, "0123456789");

   char strings[256];
   // A known filler in the whole buffer makes a write at any place visible below.
   std::memset(strings, 'p', sizeof(strings));
   BitStream reader = buffer.reader();
   reader.setStringBuffer(strings);
   char out[256] = "stale";
   reader.readPackedString(out);
   EXPECT_TRUE(reader.hasError());
   // The old content is replaced by an empty string, so a caller that misses the error does not
   // read stale text.
   EXPECT_STREQ(out, "");
   for (char c : strings)
      ASSERT_EQ(c, 'p');
}

TEST(BitStreamTest, PackedStringLongerThanTheRemainingBitsIsRefused)
{
   Buffer buffer(4);
   buffer.stream.putFlag(false);
   // 200 characters are announced, 1600 bits raw, but after 9 of 32 bits only 23 remain.
   buffer.stream.writeIntBits(200, 8);
   BitStream reader = buffer.reader();
   char out[256] = "stale";
   reader.readPackedString(out);
   EXPECT_TRUE(reader.hasError());
   EXPECT_STREQ(out, "");
}

TEST(BitStreamTest, ClassIdsUseTheRegisteredTables)
{
   ScopedClassTable table;
   Buffer buffer;
   buffer.stream.putNetClassId(4, 2, 1);
   // 6 fits the 3 bits and is written, but with five classes it is out of range and reads back as
   // -1.
   buffer.stream.putNetClassId(6, 2, 1);
   EXPECT_EQ(buffer.stream.getBitPosition(), 6);
   // An unknown type has a width of 0, so nothing is written and the position stays at 6. Reading
   // it gives -1.
   buffer.stream.putNetClassId(9, 0, 0);
   EXPECT_EQ(buffer.stream.getBitPosition(), 6);

   BitStream reader = buffer.reader();
   EXPECT_EQ(reader.getNetClassId(2, 1), 4);
   EXPECT_EQ(reader.getNetClassId(2, 1), -1);
   EXPECT_EQ(reader.getNetClassId(0, 0), -1);
}

TEST(BitStreamTest, BitArraysRoundTripInBothCountForms)
{
   Buffer buffer(256);
   // 127 and 128 lie on either side of what seven bits can count, so both forms of the count are
   // used.
   for (U32 count : {0u, 5u, 127u, 128u, 700u})
   {
      BitArray array(count);
      // Setting each third bit gives a pattern that does not repeat per byte, so a shift by whole
      // bytes would show too.
      for (U32 i = 0; i < count; i += 3)
         array.set(i);
      buffer.stream.writeBitArray(array);
   }
   BitStream reader = buffer.reader();
   for (U32 count : {0u, 5u, 127u, 128u, 700u})
   {
      BitArray array;
      reader.readBitArray(array);
      ASSERT_EQ(array.bitCount(), count);
      for (U32 i = 0; i < count; i++)
         ASSERT_EQ(array.test(i), i % 3 == 0) << count << " " << i;
   }
   EXPECT_FALSE(reader.hasError());
}

TEST(BitStreamTest, SizesBeyondTheRemainingBitsAreRefusedBeforeAllocating)
{
   Buffer buffer(16);
   // A false flag announces the 32-bit count. The count written next is near four billion, while
   // 95 of the 128 bits remain.
   buffer.stream.putFlag(false);
   buffer.stream.writeU32(0xFFFFFFF0u);
   BitStream reader = buffer.reader();
   BitArray array(3);
   reader.readBitArray(array);
   EXPECT_TRUE(reader.hasError());
   // The refusal comes before the array is touched, so it keeps its earlier size.
   EXPECT_EQ(array.bitCount(), 3u);

   Buffer raw(16);
   raw.stream.writeU32(1000u);
   BitStream rawReader = raw.reader();
   RawData block;
   // 1000 bytes are announced with 12 left. Unlike readBytes, this call does answer false.
   EXPECT_FALSE(rawReader.readRawData(block));
   EXPECT_TRUE(rawReader.hasError());
   EXPECT_EQ(block.size, 0u);
}

TEST(BitStreamTest, TypedStreamValuesNeedNoAlignment)
{
   // The scratch memory is shared by the whole process, and an earlier test may have set it up
   // already.
   if (!FrameScratch::isInitialized())
      FrameScratch::init(1u << 20);
   Buffer buffer;
   // This single bit shifts all that follows off the byte boundaries.
   buffer.stream.putFlag(true);
   buffer.stream.writeU32(0xDEADBEEFu);
   buffer.stream.writeF32(1.5f);
   buffer.stream.writeStringObject(String("a String object"));
   BitStream reader = buffer.reader();
   EXPECT_TRUE(reader.getFlag());
   U32 value = 0;
   F32 number = 0;
   reader.readU32(value);
   reader.readF32(number);
   String text;
   reader.readStringObject(&text);
   EXPECT_EQ(value, 0xDEADBEEFu);
   EXPECT_EQ(number, 1.5f);
   EXPECT_STREQ(text.chars(), "a String object");
   EXPECT_EQ(reader.getBitPosition(), buffer.stream.getBitPosition());
}

TEST(BitStreamTest, SharedPacketStreamReadsOnlyTheGivenSize)
{
   BitStream* stream = BitStream::sharedPacketStream(200);
   EXPECT_EQ(stream->readRoom(), 200);
   // The size passed in limits reading alone; writing has the full 1500 bytes.
   EXPECT_EQ(stream->writeRoom(), 1500);
   U8 bytes[1500] = {};
   stream->putBits(1500 * 8, bytes);
   EXPECT_FALSE(stream->hasError());
   stream->putFlag(true);
   EXPECT_TRUE(stream->hasError());

   // Asking again rewinds the stream and clears the error left by the overrun.
   stream = BitStream::sharedPacketStream(200);
   EXPECT_FALSE(stream->hasError());
   stream->getBits(200 * 8, bytes);
   EXPECT_FALSE(stream->hasError());
   stream->getFlag();
   EXPECT_TRUE(stream->hasError());
   // A size of 0 means the full 1500 bytes may be read, not none.
   EXPECT_EQ(BitStream::sharedPacketStream(0)->readRoom(), 1500);
}

TEST(BitStreamTest, ResizeBitStreamGrowsWhenAsked)
{
   ResizeBitStream stream(100, 0);
   EXPECT_EQ(stream.totalSize(), 200u);
   U8 bytes[150];
   std::memset(bytes, 0xA5, sizeof(bytes));
   stream.writeBytes(150, bytes);
   stream.ensureRoom();
   // 50 of 200 bytes were left, less than the 100 asked for, so the buffer grows to the 150
   // written plus twice 100.
   EXPECT_EQ(stream.totalSize(), 350u);
   EXPECT_EQ(stream.writeRoom(), 200);
   // The last byte written is still there after the growth.
   EXPECT_EQ(stream.getBuffer()[149], 0xA5);
   // 200 bytes are free now, more than the minimum of 100, so a second call changes nothing.
   stream.ensureRoom();
   EXPECT_EQ(stream.totalSize(), 350u);
   EXPECT_FALSE(stream.hasError());
}
