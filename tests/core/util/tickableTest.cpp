/*
 * Drives the global tick clock by hand and watches which callbacks reach a tickable. The clock is
 * shared by all tests, so each one first aligns it to a tick boundary. Objects take part from
 * construction on.
 */
#include "core/util/tickable.h"

#include <gtest/gtest.h>

namespace
{
struct CountingTickable : ITickable
{
   U32 ticks = 0;
   F32 lastFraction = -1.0f;
   F32 seconds = 0.0f;
   void interpolateTick(F32 fraction) override { lastFraction = fraction; }
   void processTick() override { ticks++; }
   void advanceTime(F32 elapsed) override { seconds += elapsed; }
};

/// Brings the tick clock to a tick boundary.
void alignToTick()
{
   // The difference is the time left until the boundary already ticked for.
   ITickable::advanceTickables(ITickable::lastTick() - ITickable::lastTime());
}
} // namespace

TEST(TickableTest, WholeTicksAndInterpolation)
{
   alignToTick();
   CountingTickable ticker;
   EXPECT_TRUE(ITickable::advanceTickables(10));
   EXPECT_EQ(ticker.ticks, 1u);
   // The tick up to 32 ms runs as soon as its interval is entered. At 10 ms, 22 remain, hence
   // 22/32.
   EXPECT_FLOAT_EQ(ticker.lastFraction, 22.0f / 32.0f);
   EXPECT_FALSE(ITickable::advanceTickables(10));
   EXPECT_EQ(ticker.ticks, 1u);
   EXPECT_FLOAT_EQ(ticker.lastFraction, 12.0f / 32.0f);
   EXPECT_FLOAT_EQ(ticker.seconds, 0.02f);

   alignToTick();
   U32 before = ticker.ticks;
   EXPECT_TRUE(ITickable::advanceTickables(64));
   EXPECT_EQ(ticker.ticks - before, 2u);
   EXPECT_EQ(ticker.lastFraction, 0.0f);
}

TEST(TickableTest, DisabledObjectsOnlyAdvanceTime)
{
   alignToTick();
   CountingTickable ticker;
   ticker.enableTicking(false);
   ITickable::advanceTickables(40);
   EXPECT_EQ(ticker.ticks, 0u);
   // Still the initial marker, so interpolateTick was not called.
   EXPECT_EQ(ticker.lastFraction, -1.0f);
   EXPECT_FLOAT_EQ(ticker.seconds, 0.04f);
}

TEST(TickableTest, AnObjectDeletedDuringATickIsNotCalledAgain)
{
   alignToTick();
   struct Deleter : CountingTickable
   {
      CountingTickable* victim = nullptr;
      void processTick() override
      {
         CountingTickable::processTick();
         delete victim;
         // Two ticks follow, and the second must not delete the victim again.
         victim = nullptr;
      }
   };
   Deleter* deleter = new Deleter();
   CountingTickable* victim = new CountingTickable();
   CountingTickable after;
   deleter->victim = victim;
   ITickable::advanceTickables(64);
   EXPECT_EQ(deleter->ticks, 2u);
   EXPECT_EQ(after.ticks, 2u);
   delete deleter;
}
