/*
 * Lays a window over part of a 200-byte memory stream and checks that it behaves as a stream of
 * its own, counting positions from zero while the inner stream keeps its position.
 */
#include "core/stream/filterStream.h"

#include "core/stream/memStream.h"

#include <gtest/gtest.h>

#include <string>

TEST(ResizeFilterStreamTest, WindowReadsInPlaceAndLeavesTheInnerPosition)
{
   std::string bytes(200, 0);
   for (size_t i = 0; i < bytes.size(); i++)
      bytes[i] = char(i);
   MemStream inner(U32(bytes.size()), bytes.data(), true, false);
   inner.seek(7);

   ResizeFilterStream window;
   EXPECT_EQ(window.getStatus(), Stream::Closed);
   EXPECT_TRUE(window.attachStream(&inner));
   EXPECT_EQ(window.getStatus(), Stream::EOS);
   // The arguments are start and length. A start at the very end is refused even for length 0, and
   // 150 + 60 = 210 exceeds 200.
   EXPECT_FALSE(window.setWindow(200, 0));
   EXPECT_FALSE(window.setWindow(150, 60));
   ASSERT_TRUE(window.setWindow(100, 50));
   EXPECT_EQ(window.totalSize(), 50u);

   char out[60];
   EXPECT_TRUE(window.readBytes(60, out));
   EXPECT_EQ(window.lastBytesRead(), 50u);
   EXPECT_EQ(std::string(out, 50), bytes.substr(100, 50));
   EXPECT_EQ(inner.tell(), 7u);

   EXPECT_FALSE(window.readBytes(1, out));
   EXPECT_EQ(window.getStatus(), Stream::EOS);
   EXPECT_EQ(inner.tell(), 7u);

   // Valid targets are 0 to 49, so 50 fails, although reading leaves the position there.
   EXPECT_FALSE(window.seek(50));
   EXPECT_EQ(window.tell(), 50u);
   EXPECT_TRUE(window.seek(10));
   EXPECT_TRUE(window.readBytes(2, out));
   EXPECT_EQ(std::string(out, 2), bytes.substr(110, 2));
   EXPECT_FALSE(window.writeBytes(1, "x"));

   window.detachStream();
   EXPECT_EQ(window.getStatus(), Stream::Closed);
   EXPECT_EQ(window.tell(), 0u);
   EXPECT_FALSE(window.supports(Stream::StreamRead));
}
