/*
 * Exercises the memory stream with growing memory, with a caller's fixed block and with memory of
 * its own. Unlike the file stream, it reports EOS as soon as the position reaches the end, and a
 * transfer that only partly fits answers false.
 */
#include "core/stream/memStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

TEST(MemStreamTest, GrowsInWholeSteps)
{
   char bytes[1500] = {};
   MemStream a(1024, true, true);
   // 1500 bytes exceed one step of 1024, so the buffer becomes 2048. Below, filling 1024 exactly
   // also adds a step, while totalSize still counts only the bytes written.
   EXPECT_TRUE(a.writeBytes(1500, bytes));
   EXPECT_EQ(a.bufferLength(), 2048u);

   MemStream b(1024, true, true);
   EXPECT_TRUE(b.writeBytes(1024, bytes));
   EXPECT_EQ(b.bufferLength(), 2048u);
   EXPECT_EQ(b.totalSize(), 1024u);
   EXPECT_EQ(b.getStatus(), Stream::EOS);
}

TEST(MemStreamTest, FixedBlockTransfersWhatFits)
{
   char block[4] = {};
   MemStream stream(4, block, true, true);
   EXPECT_FALSE(stream.writeBytes(6, "abcdef"));
   EXPECT_EQ(stream.getStatus(), Stream::EOS);
   EXPECT_EQ(std::memcmp(block, "abcd", 4), 0);

   stream.seek(0);
   // Filled with 'x' to show that the two bytes the block cannot supply are overwritten with
   // zeros.
   char out[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
   EXPECT_FALSE(stream.readBytes(6, out));
   EXPECT_EQ(stream.getStatus(), Stream::EOS);
   EXPECT_EQ(std::memcmp(out, "abcd\0\0", 6), 0);
}

TEST(MemStreamTest, SeekPastTheEndFailsAndLaterTransfersStayInsideTheBlock)
{
   char block[4] = {'a', 'b', 'c', 'd'};
   MemStream stream(4, block, true, true);
   // Offset 4 is the end itself and a legal position; 10 lies beyond it and fails.
   EXPECT_TRUE(stream.seek(4));
   EXPECT_EQ(stream.getStatus(), Stream::EOS);
   EXPECT_FALSE(stream.seek(10));
   EXPECT_EQ(stream.getStatus(), Stream::UnknownError);
   char out = 'x';
   EXPECT_FALSE(stream.readBytes(1, &out));
   EXPECT_FALSE(stream.writeBytes(1, "z"));
   EXPECT_EQ(std::memcmp(block, "abcd", 4), 0);
}

TEST(MemStreamTest, CapabilitiesAndTakeBuffer)
{
   MemStream readOnly(8, nullptr, true, false);
   EXPECT_TRUE(readOnly.supports(Stream::StreamRead | Stream::StreamPosition));
   EXPECT_FALSE(readOnly.supports(Stream::StreamWrite));
   EXPECT_FALSE(readOnly.writeBytes(1, "a"));
   EXPECT_EQ(readOnly.getStatus(), Stream::IllegalCall);
   // Writing zero bytes succeeds even without write access.
   EXPECT_TRUE(readOnly.writeBytes(0, "a"));

   MemStream growing(16, true, true);
   growing.writeBytes(3, "abc");
   // The caller now owns the memory and releases it with std::free. The stream starts again empty
   // and can still grow.
   void* taken = growing.takeBuffer();
   EXPECT_EQ(std::memcmp(taken, "abc", 3), 0);
   std::free(taken);
   EXPECT_EQ(growing.totalSize(), 0u);
   EXPECT_EQ(growing.getStatus(), Stream::EOS);
   EXPECT_TRUE(growing.writeBytes(2, "xy"));
   EXPECT_EQ(growing.totalSize(), 2u);

   MemStream empty(0, true, true);
   EXPECT_EQ(empty.getStatus(), Stream::EOS);
}

TEST(MemStreamTest, DuplicateReadsItsOwnCopyFromTheSamePosition)
{
   std::unique_ptr<MemStream> original(new MemStream(6, nullptr, true, true));
   original->writeBytes(6, "abcdef");
   original->seek(2);
   std::unique_ptr<Stream> copy(original->duplicate());
   ASSERT_TRUE(copy);
   EXPECT_EQ(copy->tell(), 2u);
   EXPECT_FALSE(copy->supports(Stream::StreamWrite));
   // The copy stays valid once the original and its memory are gone.
   original.reset();
   char out[4] = {};
   EXPECT_TRUE(copy->readBytes(4, out));
   EXPECT_EQ(std::memcmp(out, "cdef", 4), 0);

   MemStream writeOnly(4, nullptr, false, true);
   EXPECT_EQ(writeOnly.duplicate(), nullptr);
}
