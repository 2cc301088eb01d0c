/*
 * Checks that a TCPSendQueue gives back exactly the bytes appended to it, in order, whatever the
 * read sizes. Both tests append seeded letter patterns and drain them by peeking, then consuming
 * only as many bytes as the peek returned.
 */
#include "app/net/tcpSendQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string take(TCPSendQueue& queue, U32 count)
{
   std::vector<U8> bytes(count);
   const U32 got = queue.peek(bytes.data(), count);
   queue.consume(got);
   return std::string(bytes.begin(), bytes.begin() + got);
}

std::string pattern(U32 count, U32 seed)
{
   std::string text;
   for (U32 i = 0; i < count; i++)
      text += char('a' + (i * 7 + seed) % 26);
   return text;
}
} // namespace

TEST(TCPSendQueueTest, BytesLeaveInOrderAcrossBlocks)
{
   TCPSendQueue queue;
   const std::string first = pattern(20000, 1);
   const std::string second = pattern(5000, 2);
   queue.append(reinterpret_cast<const U8*>(first.data()), U32(first.size()));
   EXPECT_EQ(queue.size(), 20000u);
   // A peek removes nothing.
   std::vector<U8> peeked(10);
   EXPECT_EQ(queue.peek(peeked.data(), 10), 10u);
   EXPECT_EQ(queue.size(), 20000u);

   std::string out = take(queue, 4096);
   out += take(queue, 8192);
   // 7712 bytes of first are still queued here, so 12712 remain after the append: four reads of
   // 3000, then a short one of 712.
   queue.append(reinterpret_cast<const U8*>(second.data()), U32(second.size()));
   while (queue.size() > 0)
      out += take(queue, 3000);
   EXPECT_TRUE(out == first + second);
   EXPECT_EQ(take(queue, 10), "");
}

TEST(TCPSendQueueTest, TheEmptiedLastBlockIsFilledAgain)
{
   TCPSendQueue queue;
   for (U32 round = 0; round < 5; round++)
   {
      // Sizes run from BlockSize - 10 to BlockSize + 18: rounds 0 and 1 stay under one block,
      // later rounds exceed it.
      const std::string text = pattern(TCPSendQueue::BlockSize - 10 + round * 7, round);
      queue.append(reinterpret_cast<const U8*>(text.data()), U32(text.size()));
      EXPECT_EQ(take(queue, 100), text.substr(0, 100));
      EXPECT_TRUE(take(queue, U32(text.size())) == text.substr(100)) << round;
      EXPECT_EQ(queue.size(), 0u);
   }
}
