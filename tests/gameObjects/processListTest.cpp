// The process lists' 32 ms tick clock.

#include "gameObjects/processList.h"

#include <gtest/gtest.h>

TEST(ProcessList, TicksWhenATickBoundaryIsPassed)
{
   ProcessList list;
   const struct
   {
      U32 delta;
      bool ticked;
      U32 lastTick;
   } steps[] = {{10, false, 0},   {21, false, 0},   {1, true, 32}, {0, false, 32},
                {100, true, 128}, {27, false, 128}, {1, true, 160}};
   for (const auto& step : steps)
   {
      EXPECT_EQ(list.advanceTime(step.delta), step.ticked) << list.lastTime();
      EXPECT_EQ(list.lastTick(), step.lastTick);
   }
   EXPECT_EQ(list.lastTime(), 160u);
}
