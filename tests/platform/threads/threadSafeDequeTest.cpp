/*
 * Exercises the deque first on one thread, then with four producers against one consumer, then
 * with two threads racing for a single item. Plain numbers cast to pointers serve as items and are
 * never dereferenced, so a popped pointer converts straight back to the number that was pushed.
 */
#include "platform/threads/threadSafeDeque.h"

#include "platform/threads/threadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
typedef ThreadSafeDeque<void*> Deque;

void* valueOf(uintptr_t number)
{
   return reinterpret_cast<void*>(number);
}

uintptr_t numberOf(void* value)
{
   return reinterpret_cast<uintptr_t>(value);
}
} // namespace

TEST(ThreadSafeDeque, PushesAtBothEndsPopsFromTheFront)
{
   Deque deque;
   void* value = nullptr;
   EXPECT_FALSE(deque.tryPopFront(value));
   deque.pushBack(valueOf(2));
   deque.pushBack(valueOf(3));
   deque.pushFront(valueOf(1));
   std::vector<uintptr_t> popped;
   while (deque.tryPopFront(value))
      popped.push_back(numberOf(value));
   EXPECT_EQ(popped, (std::vector<uintptr_t>{1, 2, 3}));
   deque.pushFront(valueOf(4));
   EXPECT_TRUE(deque.tryPopFront(value));
   EXPECT_EQ(numberOf(value), 4u);
}

// Producers push at the back while one consumer pops: every value arrives exactly once and each
// producer's values arrive in the order it pushed them.
TEST(ThreadSafeDeque, ProducersAndAConsumer)
{
   const int producers = 4;
   const uintptr_t perProducer = 20000;
   Deque deque;
   std::vector<std::thread> threads;
   for (int p = 0; p < producers; p++)
      threads.emplace_back(
          [&, p]
          {
             // Each value encodes its producer and position, plus one so that no item is null.
             // Producer 2 at i = 5 pushes 40006; the consumer subtracts one, and 40005 / 20000
             // gives producer 2, 40005 % 20000 gives position 5.
             for (uintptr_t i = 0; i < perProducer; i++)
                deque.pushBack(valueOf(uintptr_t(p) * perProducer + i + 1));
          });
   std::vector<uintptr_t> next(producers, 0);
   uintptr_t received = 0;
   bool inOrder = true;
   // The condition itself drains the deque while the producers still run. It executes on the
   // test's own thread, so the counters it changes need no atomics.
   EXPECT_TRUE(ThreadTest::waitFor(
       [&]
       {
          void* value = nullptr;
          while (deque.tryPopFront(value))
          {
             uintptr_t number = numberOf(value) - 1;
             uintptr_t producer = number / perProducer;
             inOrder = inOrder && number % perProducer == next[producer];
             next[producer]++;
             received++;
          }
          return received == producers * perProducer;
       }));
   for (std::thread& thread : threads)
      thread.join();
   EXPECT_TRUE(inOrder);
   void* value = nullptr;
   EXPECT_FALSE(deque.tryPopFront(value));
}

TEST(ThreadSafeDeque, RacingPopsOfOneItemGiveItToOne)
{
   Deque deque;
   for (int round = 0; round < 500; round++)
   {
      deque.pushBack(valueOf(1));
      std::atomic<int> winners{0};
      std::atomic<int> ready{0};
      auto pop = [&]
      {
         ready++;
         // Both threads spin here until the other has arrived, so that the two pops overlap as
         // closely as possible.
         while (ready.load() < 2)
         {
         }
         void* value = nullptr;
         if (deque.tryPopFront(value))
            winners++;
      };
      std::thread a(pop), b(pop);
      a.join();
      b.join();
      ASSERT_EQ(winners, 1) << "round " << round;
   }
}
