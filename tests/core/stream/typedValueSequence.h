#pragma once

// The value sequence of tests/fixtures/stream/typedValues.bin: one value of every stream form,
// written and read back through any Stream.

#include "core/stream/stream.h"
#include "core/util/frameScratch.h"
#include "core/util/str.h"
#include "math/mColor.h"
#include "support/testPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace StreamTestValues
{
inline std::string fixturePath()
{
   return VL2Test::fixturePath("/stream/typedValues.bin");
}

inline void ensureScratch()
{
   if (FrameScratch::getCapacity() < (8u << 20))
      FrameScratch::init(8u << 20);
}

inline void writeSequence(Stream& stream)
{
   stream.writeByte(U8(0xA5));
   stream.writeByte(S8(-2));
   stream.writeByte(true);
   stream.writeByte(false);
   stream.writeU16(U16(0x1234));
   stream.writeU16(S16(-2));
   stream.writeU32(U32(0xDEADBEEF));
   stream.writeU32(S32(-3));
   stream.writeF32(1.5f);
   stream.writeF64(-2.25);
   stream.writeColorI(ColorI(1, 2, 3, 4));
   stream.writeColorF(ColorF(1.0f, 0.5f, 0.0f, 1.5f));
   stream.writeShortString("hello");
   stream.writeShortString(nullptr);
   stream.writeStringObject(String("abc"));
   stream.writeStringObject(String(std::string(254, 'x').c_str()));
   stream.writeStringObject(String(std::string(255, 'y').c_str()));
   stream.writeStringObject(String());
   stream.writeLongString(100, "long");
   RawData block;
   block.allocate(3);
   block.data[0] = 1;
   block.data[1] = 2;
   block.data[2] = 3;
   stream.writeRawData(block);
   stream.writeTextLine("line one");
   stream.writeRawText("tail");
}

inline void expectSequence(Stream& stream)
{
   ensureScratch();
   U8 u8 = 0;
   S8 s8 = 0;
   bool yes = false, no = true;
   U16 u16 = 0;
   S16 s16 = 0;
   U32 u32 = 0;
   S32 s32 = 0;
   F32 f32 = 0;
   F64 f64 = 0;
   EXPECT_TRUE(stream.readByte(u8));
   EXPECT_TRUE(stream.readByte(s8));
   EXPECT_TRUE(stream.readByte(yes));
   EXPECT_TRUE(stream.readByte(no));
   EXPECT_TRUE(stream.readU16(u16));
   EXPECT_TRUE(stream.readU16(s16));
   EXPECT_TRUE(stream.readU32(u32));
   EXPECT_TRUE(stream.readU32(s32));
   EXPECT_TRUE(stream.readF32(f32));
   EXPECT_TRUE(stream.readF64(f64));
   EXPECT_EQ(u8, 0xA5);
   EXPECT_EQ(s8, -2);
   EXPECT_TRUE(yes);
   EXPECT_FALSE(no);
   EXPECT_EQ(u16, 0x1234);
   EXPECT_EQ(s16, -2);
   EXPECT_EQ(u32, 0xDEADBEEFu);
   EXPECT_EQ(s32, -3);
   EXPECT_EQ(f32, 1.5f);
   EXPECT_EQ(f64, -2.25);

   ColorI colorI;
   EXPECT_TRUE(stream.readColorI(colorI));
   EXPECT_EQ(colorI, ColorI(1, 2, 3, 4));
   ColorF colorF;
   EXPECT_TRUE(stream.readColorF(colorF));
   EXPECT_EQ(colorF.red, 1.0f);
   EXPECT_FLOAT_EQ(colorF.green, 128.0f / 255.0f);
   EXPECT_EQ(colorF.blue, 0.0f);
   EXPECT_FLOAT_EQ(colorF.alpha, 127.0f / 255.0f);

   char shortText[256];
   stream.readShortString(shortText);
   EXPECT_STREQ(shortText, "hello");
   stream.readShortString(shortText);
   EXPECT_STREQ(shortText, "");

   String text;
   stream.readStringObject(&text);
   EXPECT_STREQ(text.chars(), "abc");
   stream.readStringObject(&text);
   EXPECT_EQ(std::string(text.chars()), std::string(254, 'x'));
   stream.readStringObject(&text);
   EXPECT_EQ(std::string(text.chars()), std::string(255, 'y'));
   stream.readStringObject(&text);
   EXPECT_TRUE(text.hasNoChars());

   char longText[101];
   stream.readLongString(100, longText);
   EXPECT_STREQ(longText, "long");
   RawData block;
   EXPECT_TRUE(stream.readRawData(block));
   ASSERT_EQ(block.size, 3u);
   EXPECT_TRUE(block.ownMemory);
   EXPECT_EQ(std::string(block.data, 3), std::string("\1\2\3", 3));

   char line[64];
   stream.readTextLine(line, sizeof(line));
   EXPECT_STREQ(line, "line one");
   stream.readTextLine(line, sizeof(line));
   EXPECT_STREQ(line, "tail");
}
} // namespace StreamTestValues
