/*
 * Checks how a vertex format turns its list of elements into a size, counts, a text and a device
 * declaration. A change to the list marks the format dirty, and the next query works the derived
 * values out again and clears the mark. The text has one line per element with stream, semantic,
 * semantic index and type number, which the tests use to compare layouts. Declarations are counted
 * from the calls a recording device logs; buffer descriptions and the byte order of vertex colours
 * are covered as well.
 */
#include "gfx/gfxVertexFormat.h"

#include "console/consoleTestSupport.h"
#include "core/util/swizzle.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/recordingDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

using GFXTest::RecordingDevice;

namespace
{
// Splits at line feeds, so "a\nb\n" gives two entries and an empty text none. A last line without
// its line feed is left out of the result but fails the check below.
std::vector<std::string> lines(const String& text)
{
   std::vector<std::string> result;
   std::string all = text.chars();
   size_t start = 0;
   for (size_t end = all.find('\n'); end != std::string::npos; end = all.find('\n', start))
   {
      result.push_back(all.substr(start, end - start));
      start = end + 1;
   }
   EXPECT_EQ(start, all.size()) << "every line ends in a line feed";
   return result;
}

// Counts the declarations made since the last call, because takeCalls also empties the log. Two
// calls in a row therefore give the new ones and then 0.
U32 declarationsMade(RecordingDevice& device)
{
   U32 count = 0;
   for (const std::string& call : device.takeCalls())
      if (call.rfind("newVertexDecl", 0) == 0)
         count++;
   return count;
}
} // namespace

TEST(GFXVertFormat, ANewFormatIsEmpty)
{
   GFXVertFormat format;
   // Has to come before the queries: they rebuild the format and clear the mark, as the last check
   // shows.
   EXPECT_TRUE(format.isDirty());
   EXPECT_EQ(format.sizeInBytes(), 0u);
   EXPECT_STREQ(format.descriptionText().chars(), "");
   EXPECT_EQ(format.texCoordCount(), 0u);
   EXPECT_FALSE(format.isDirty());
}

// The size a format computes from its elements has to equal the size of the C++ struct, or
// vertices after the first would be read from the wrong offset. For GFXVertexPNTTB that is four
// vectors of 12 bytes and two coordinate pairs of 8, 64 in all.
TEST(GFXVertFormat, BuiltInTypesMatchTheirStructs)
{
   struct Case
   {
      const GFXVertFormat* format;
      U32 structSize;
      U32 expectedSize;
      U32 texCoords;
      bool normal;
      bool color;
   };
   const Case cases[] = {
       {GFXVertexPC::format(), sizeof(GFXVertexPC), 16, 0, false, true},
       {GFXVertexPCN::format(), sizeof(GFXVertexPCN), 28, 0, true, true},
       {GFXVertexPCNT::format(), sizeof(GFXVertexPCNT), 36, 1, true, true},
       {GFXVertexPCT::format(), sizeof(GFXVertexPCT), 24, 1, false, true},
       {GFXVertexPNT::format(), sizeof(GFXVertexPNT), 32, 1, true, false},
       {GFXVertexPNTBT::format(), sizeof(GFXVertexPNTBT), 56, 1, true, false},
       {GFXVertexPNTT::format(), sizeof(GFXVertexPNTT), 44, 1, true, false},
       {GFXVertexPNTTB::format(), sizeof(GFXVertexPNTTB), 64, 2, true, false},
       {GFXVertexPT::format(), sizeof(GFXVertexPT), 20, 1, false, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.format->descriptionText().chars());
      EXPECT_EQ(c.format->sizeInBytes(), c.expectedSize);
      EXPECT_EQ(c.structSize, c.expectedSize);
      EXPECT_EQ(c.format->texCoordCount(), c.texCoords);
      EXPECT_EQ(c.format->hasNormal(), c.normal);
      EXPECT_EQ(c.format->hasColor(), c.color);
   }

   const GFXVertFormat* pnttb = GFXVertexPNTTB::format();
   const std::vector<std::string> expected = {"0,POSITION,0,2", "0,NORMAL,0,2",   "0,TANGENT,0,2",
                                              "0,BINORMAL,0,2", "0,TEXCOORD,0,1", "0,TEXCOORD,1,1"};
   EXPECT_EQ(lines(pnttb->descriptionText()), expected);
   EXPECT_TRUE(pnttb->hasTangent());
   // Each call gives the same object, so formats of a type can be compared by address.
   EXPECT_EQ(pnttb, GFXVertexPNTTB::format());
   // The colour comes after the normal although the name lists it first.
   EXPECT_EQ(lines(GFXVertexPCN::format()->descriptionText())[2], "0,COLOR,0,4");
}

TEST(GFXVertFormat, ThePositionColourFormatIsBuiltOnceForEveryThread)
{
   // Asked for first from several threads at once: each gets the one format, already described,
   // so reading it writes nothing.
   const U32 count = 8;
   std::vector<const GFXVertFormat*> seen(count, nullptr);
   // Uses char because std::vector<bool> packs its entries into shared bytes, and threads writing
   // neighbouring entries would race.
   std::vector<char> dirty(count, 1);
   std::vector<std::thread> threads;
   for (U32 i = 0; i < count; i++)
      threads.emplace_back(
          [&seen, &dirty, i]
          {
             // Each thread writes just its own slot, and the slots are read after the joins, so no
             // lock is needed.
             seen[i] = vertexFormatPositionColor();
             dirty[i] = seen[i]->isDirty();
          });
   for (std::thread& thread : threads)
      thread.join();
   for (U32 i = 0; i < count; i++)
   {
      EXPECT_EQ(seen[i], GFXVertexPC::format()) << i;
      EXPECT_FALSE(dirty[i]) << i;
   }

   const GFXVertFormat& format = *vertexFormatPositionColor();
   ASSERT_EQ(format.elementCount(), 2u);
   EXPECT_EQ(format.element(0).semantic, GFXSemantic::POSITION);
   EXPECT_EQ(format.element(0).type, GFXDeclTypeFloat3);
   EXPECT_EQ(format.element(1).semantic, GFXSemantic::COLOR);
   EXPECT_EQ(format.element(1).type, GFXDeclTypeColor);
   for (U32 i = 0; i < 2; i++)
   {
      EXPECT_EQ(format.element(i).semanticIndex, 0u);
      EXPECT_EQ(format.element(i).stream, 0u);
   }
   EXPECT_EQ(format.sizeInBytes(), 16u);
}

TEST(GFXVertFormat, AppendingAndCopying)
{
   GFXVertFormat format;
   format.copyFrom(*GFXVertexPT::format());
   // The stream argument replaces the stream of each appended element, so the same layout appears
   // once for stream 0 and once for stream 1.
   format.appendFormat(*GFXVertexPT::format(), 1);
   const std::vector<std::string> expected = {"0,POSITION,0,2", "0,TEXCOORD,0,1", "1,POSITION,0,2",
                                              "1,TEXCOORD,0,1"};
   EXPECT_EQ(lines(format.descriptionText()), expected);
   EXPECT_EQ(format.texCoordCount(), 2u);

   // Appending a format to itself keeps the streams with -1, and an empty append still marks it.
   format.appendFormat(format);
   EXPECT_EQ(lines(format.descriptionText()).size(), 8u);
   EXPECT_EQ(lines(format.descriptionText())[6], "1,POSITION,0,2");
   format.appendFormat(GFXVertFormat());
   EXPECT_TRUE(format.isDirty());

   format.appendElement(GFXSemantic::BLENDINDICES, GFXDeclTypeUByte4, 0, 0);
   format.appendElement(GFXSemantic::BLENDINDICES, GFXDeclTypeUByte4, 1, 0);
   format.appendElement(GFXSemantic::PADDING, GFXDeclType(7), 0, 0);
   EXPECT_EQ(format.blendIndexCount(), 2u);
   // Four position-and-texture-coordinate runs of 20 bytes, two 4-byte index sets, no padding size.
   EXPECT_EQ(format.sizeInBytes(), 4u * 20u + 8u);
   EXPECT_EQ(lines(format.descriptionText()).back(), "0,PADDING,0,7");

   // The derived values have to go with the elements, not just the list.
   format.removeAllElements();
   EXPECT_EQ(format.sizeInBytes(), 0u);
   EXPECT_EQ(format.blendIndexCount(), 0u);
}

TEST(GFXVertFormat, DeclarationsFollowTheLayoutAndTheDevice)
{
   ConsoleTest::startConsole();
   // On the heap, because the format has to outlive this device and meet a second one.
   RecordingDevice* device = new RecordingDevice;
   GFXVertFormat format;
   format.appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat3);
   GFXVertexDecl* first = format.resolveDecl();
   // With no change in between, the stored declaration is returned and the device is not asked
   // again.
   EXPECT_EQ(format.resolveDecl(), first);
   EXPECT_EQ(declarationsMade(*device), 1u);

   // A change asks again, even when a query rebuilt the format in between.
   format.appendElement(GFXSemantic::COLOR, GFXDeclTypeColor);
   // This query clears the dirty mark, so the mark alone cannot tell resolveDecl that its stored
   // declaration is out of date.
   EXPECT_EQ(format.sizeInBytes(), 16u);
   GFXVertexDecl* second = format.resolveDecl();
   EXPECT_NE(second, first);
   EXPECT_EQ(declarationsMade(*device), 1u);

   // A later device makes its own.
   delete device;
   device = new RecordingDevice;
   // The layout is unchanged, but the stored declaration belongs to the deleted device and must
   // not be returned.
   format.resolveDecl();
   EXPECT_EQ(declarationsMade(*device), 1u);
   delete device;
}

TEST(GFXVertFormat, BufferDescriptions)
{
   ConsoleTest::startConsole();
   // Declared before the buffer references, so it is destroyed after them.
   RecordingDevice device;
   struct Case
   {
      GFXBufferKind kind;
      const char* expected;
   };
   const Case cases[] = {
       {GFXBufferKindStatic, "numVerts: 10 vertSize: 24 bufferType: Static"},
       {GFXBufferKindDynamic, "numVerts: 10 vertSize: 24 bufferType: Dynamic"},
       {GFXBufferKindVolatile, "numVerts: 10 vertSize: 24 bufferType: Volatile"},
       {GFXBufferKind(7), "numVerts: 10 vertSize: 24 bufferType: Unknown"},
   };
   for (const Case& c : cases)
   {
      GFXVertBufferRef buffer;
      buffer.allocate(&device, 10, GFXVertexPCT::format(), 24, c.kind);
      EXPECT_STREQ(buffer->describe().chars(), c.expected);
      EXPECT_EQ(buffer->format().sizeInBytes(), 24u);
   }

   GFXPrimBufferRef indices;
   indices.allocate(&device, 6, 2, GFXBufferKindStatic, "unused");
   // The text passed to allocate does not show up as the path, which stays empty.
   EXPECT_STREQ(indices->describe().chars(), "indexCount:      6 primCount:      2 refCount: 1 path: ");
   EXPECT_EQ(indices->primitiveCount(), 2u);
   // A second reference shares the buffer, so the count in the text rises to 2.
   GFXPrimBufferRef second = indices;
   EXPECT_STREQ(indices->describe().chars(), "indexCount:      6 primCount:      2 refCount: 2 path: ");
}

// A colour is packed in the byte order the device asks for at the moment it is built. Without a
// swizzle the bytes stay red, green, blue, alpha; with SwizzleBGRA 1, 2, 3, 4 becomes 3, 2, 1, 4.
TEST(GFXVertFormat, VertexColoursFollowTheDeviceByteOrder)
{
   // The swizzle is process-wide, so it is saved here and put back at the end for the tests that
   // follow.
   const Swizzle<U8, 4>* saved = GFXDevice::deviceSwizzle32();
   GFXDevice::setDeviceSwizzle32(nullptr);
   GFXVertexColor plain(ColorI(1, 2, 3, 4));
   U8 bytes[4];
   // Copying the bytes shows their order in memory, which shifting the packed value would hide.
   std::memcpy(bytes, &plain.packed, 4);
   EXPECT_EQ(std::vector<U8>(bytes, bytes + 4), (std::vector<U8>{1, 2, 3, 4}));

   GFXDevice::setDeviceSwizzle32(&SwizzleBGRA);
   GFXVertexColor swizzled(ColorI(1, 2, 3, 4));
   std::memcpy(bytes, &swizzled.packed, 4);
   EXPECT_EQ(std::vector<U8>(bytes, bytes + 4), (std::vector<U8>{3, 2, 1, 4}));
   GFXDevice::setDeviceSwizzle32(saved);
}
