/*
 * Runs a pausable clock and a fixed-capacity queue through scripted cases. The clock reads its
 * ticks from a global that the test alone moves, so every position is exact. Each clock case is a
 * list of steps, and position, started and paused are compared after every one, which also catches
 * a state that goes wrong and later recovers.
 */
#include "core/util/genericTimeSource.h"

#include "core/util/fixedSizeDeque.h"

#include <gtest/gtest.h>

namespace
{
U32 gNow = 0;

// The clock is given this type, not an object, so the current tick has to come from the global
// gNow. The unsigned Tick lets differences wrap instead of overflowing.
struct TestTimer
{
   typedef U32 Tick;
   Tick getTick() const { return gNow; }
};

// Advance moves only gNow; the other operations call the clock.
enum Op
{
   Start,
   Pause,
   Stop,
   Set,
   Advance,
};

// One operation and the state expected right after it. The value matters for Set, where it is the
// argument, and for Advance, where it is the number of ticks; otherwise it is 0.
struct Step
{
   Op op;
   U32 value;
   U32 position;
   bool started;
   bool paused;
};
} // namespace

TEST(GenericTimeSourceTest, StartPauseResumeMoveAndStop)
{
   struct Case
   {
      const char* name;
      U32 startTick;
      std::vector<Step> steps;
   };
   // Position is the current tick minus the start tick, in wrapping arithmetic. Starting at
   // 0xFFFFFF00 and advancing 0x200 brings the tick to 0x100, and 0x100 - 0xFFFFFF00 is again
   // 0x200. In the last case 900 becomes the start tick, so at tick 1000 the position is 100.
   const Case cases[] = {
       {"runs from its start", 1000, {{Start, 0, 0, true, false}, {Advance, 250, 250, true, false}}},
       {"a paused clock resumes where it paused",
        1000,
        {{Start, 0, 0, true, false},
         {Advance, 100, 100, true, false},
         {Pause, 0, 100, true, true},
         {Advance, 400, 100, true, true},
         {Pause, 0, 100, true, true},
         {Start, 0, 100, true, false},
         {Advance, 50, 150, true, false}}},
       {"moving a running clock",
        1000,
        {{Start, 0, 0, true, false},
         {Advance, 100, 100, true, false},
         {Set, 700, 700, true, false},
         {Advance, 10, 710, true, false}}},
       {"moving a paused clock keeps it paused there",
        1000,
        {{Start, 0, 0, true, false},
         {Advance, 100, 100, true, false},
         {Pause, 0, 100, true, true},
         {Set, 30, 30, true, true},
         {Advance, 500, 30, true, true},
         {Start, 0, 30, true, false},
         {Advance, 5, 35, true, false}}},
       {"stop forgets everything",
        1000,
        {{Start, 0, 0, true, false},
         {Advance, 100, 100, true, false},
         {Stop, 0, 0, false, false},
         {Start, 0, 0, true, false}}},
       {"ticks wrap past the largest value",
        0xFFFFFF00u,
        {{Start, 0, 0, true, false},
         {Advance, 0x200, 0x200, true, false},
         {Pause, 0, 0x200, true, true},
         {Start, 0, 0x200, true, false}}},
       // The largest tick is a tick like any other, not a mark of "not started" or "not paused".
       {"moved back when started at tick 0",
        0,
        {{Start, 0, 0, true, false}, {Set, 1, 1, true, false}, {Advance, 5, 6, true, false}}},
       {"paused at the largest tick",
        0xFFFFFFFEu,
        {{Start, 0, 0, true, false},
         {Advance, 1, 1, true, false},
         {Pause, 0, 1, true, true},
         {Advance, 9, 1, true, true},
         {Start, 0, 1, true, false}}},
       // Not started: the value is kept as the start tick.
       {"moving a clock that is not started",
        1000,
        {{Set, 900, 100, true, false}, {Advance, 50, 150, true, false}}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // Has to come before the steps, because start takes the tick it finds here as its origin.
      gNow = c.startTick;
      GenericTimeSource<TestTimer> clock;
      EXPECT_EQ(clock.getPosition(), 0u);
      for (const Step& step : c.steps)
      {
         switch (step.op)
         {
         case Start:
            clock.start();
            break;
         case Pause:
            clock.pause();
            break;
         case Stop:
            clock.stop();
            break;
         case Set:
            clock.setPosition(step.value);
            break;
         case Advance:
            gNow += step.value;
            break;
         }
         EXPECT_EQ(clock.getPosition(), step.position);
         EXPECT_EQ(clock.isStarted(), step.started);
         EXPECT_EQ(clock.isPaused(), step.paused);
      }
   }
}

TEST(FixedSizeDequeTest, PushesAndPopsWrapAtTheCapacity)
{
   FixedSizeDeque<U32> deque(3);
   // Ten values pass through a queue of three, which works only if popped slots are used again.
   // Two entries a round do not divide the capacity evenly, so the pairs do not keep landing on
   // the same slots.
   for (U32 round = 0; round < 5; round++)
   {
      SCOPED_TRACE(round);
      deque.pushBack(round * 10 + 1);
      deque.pushBack(round * 10 + 2);
      EXPECT_EQ(deque.size(), 2u);
      EXPECT_EQ(deque.front(), round * 10 + 1);
      // Indexing counts from the front, wherever that lies in the storage.
      EXPECT_EQ(deque[1], round * 10 + 2);
      EXPECT_EQ(deque.popFront(), round * 10 + 1);
      EXPECT_EQ(deque.popFront(), round * 10 + 2);
      EXPECT_TRUE(deque.isEmpty());
   }
   deque.pushBack(1);
   deque.pushBack(2);
   deque.pushBack(3);
   // All three places are usable; none is held back to tell full from empty.
   EXPECT_TRUE(deque.isFull());
}
