#include "console/simClassRunCast.h"

#include "console/simSet.h"

#include <gtest/gtest.h>

#include <memory>

// The remembered class must follow every change of class along a walk: a stale answer would hand
// out a plain object as a set (or hide a set) after a run of the other kind.
TEST(SimClassRunCastTest, AnswersAsDynamicCastAlongAWalkOfMixedClasses)
{
   auto plain = std::make_unique<SimObject>();
   auto set = std::make_unique<SimSet>();
   auto otherSet = std::make_unique<SimSet>();
   auto group = std::make_unique<SimGroup>();
   SimObject* walk[] = {set.get(), otherSet.get(), plain.get(), plain.get(), group.get(),
                        nullptr,   set.get(),      nullptr,     plain.get(), group.get()};
   SimClassRunCast<SimSet> asSet;
   for (size_t i = 0; i < sizeof(walk) / sizeof(walk[0]); i++)
   {
      SimObject* object = walk[i];
      EXPECT_EQ(asSet(object), dynamic_cast<SimSet*>(object)) << "step " << i;
   }
   // Two classes taking turns, and a third breaking in: both remembered answers stay right.
   SimObject* classes[] = {plain.get(), group.get(), set.get()};
   U32 state = 7;
   for (int i = 0; i < 300; i++)
   {
      state = state * 1103515245u + 12345u;
      SimObject* object = i % 7 == 6 ? classes[2] : classes[(state >> 16) % 2];
      EXPECT_EQ(asSet(object), dynamic_cast<SimSet*>(object)) << "turn " << i;
   }
   // A derived class's answer is the derived object's own address as its base.
   SimClassRunCast<SimGroup> asGroup;
   EXPECT_EQ(asGroup(set.get()), nullptr);
   EXPECT_EQ(asGroup(group.get()), group.get());
}
