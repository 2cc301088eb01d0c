// The frame scratch area at its end: an allocation rounds the level up to a multiple of 4 first, so
// the room a caller checks for has to count that rounding, or alloc stops the program.

#include "core/util/frameScratch.h"

#include "gfx/gl/gfxGLBuffers.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
class FrameScratchEnd : public ::testing::Test
{
protected:
   void SetUp() override
   {
      if (!FrameScratch::isInitialized())
         FrameScratch::init(1u << 20);
      mCapacity = FrameScratch::getCapacity();
   }
   void TearDown() override { FrameScratch::setLevel(0); }

   U32 mCapacity = 0;
};

struct EndCase
{
   /// The level, counted back from the capacity.
   U32 levelBeforeEnd;
   U64 size;
   bool fits;
};
} // namespace

TEST_F(FrameScratchEnd, TryAllocFitsOnlyWhatTheRoundedLevelLeaves)
{
   const EndCase cases[] = {
       {8, 8, true},  // up to the last byte
       {8, 9, false}, // one past it
       {7, 4, true},  // the level rounds up to 4 before the end: 4 bytes fit
       {7, 5, false}, // 7 bytes are left before the rounding, 4 after it
       {7, 7, false}, // the level rounds past the room a plain difference shows
       {1, 1, false}, // the rounding reaches the end
       {0, 1, false}, {0, 0, true},
   };
   for (const EndCase& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "level capacity-" << c.levelBeforeEnd << ", size " << c.size);
      const U32 level = mCapacity - c.levelBeforeEnd;
      FrameScratch::setLevel(level);
      void* memory = FrameScratch::tryAlloc(c.size);
      EXPECT_EQ(memory != nullptr, c.fits);
      if (memory)
      {
         EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % 4, 0u);
         EXPECT_LE(U64(FrameScratch::getLevel()), U64(mCapacity));
         EXPECT_EQ(FrameScratch::getLevel(), ((level + 3u) & ~3u) + U32(c.size));
      }
      else
         EXPECT_EQ(FrameScratch::getLevel(), level) << "a refused allocation leaves the level";
   }
}

TEST_F(FrameScratchEnd, TryAllocRefusesSizesBeyondThirtyTwoBits)
{
   FrameScratch::setLevel(0);
   EXPECT_EQ(FrameScratch::tryAlloc(U64(mCapacity) + 1), nullptr);
   EXPECT_EQ(FrameScratch::tryAlloc(U64(1) << 32), nullptr);
   EXPECT_EQ(FrameScratch::getLevel(), 0u);
   EXPECT_NE(FrameScratch::tryAlloc(mCapacity), nullptr);
}

// A GL lock's CPU memory within 3 bytes of the end: the heap serves it and the level stays; what
// fits after the rounding comes from the scratch area and goes back on giveBack.
TEST_F(FrameScratchEnd, LockMemoryTakesTheHeapWhereTheRoundedLevelLeavesNoRoom)
{
   const U32 level = mCapacity - 7;
   FrameScratch::setLevel(level);
   GFXGLLockMemory memory;
   U8* heap = static_cast<U8*>(memory.take(7));
   ASSERT_NE(heap, nullptr);
   EXPECT_EQ(FrameScratch::getLevel(), level);
   heap[0] = 1;
   heap[6] = 7;

   U8* scratch = static_cast<U8*>(memory.take(4));
   ASSERT_NE(scratch, nullptr);
   EXPECT_NE(scratch, heap);
   EXPECT_EQ(FrameScratch::getLevel(), mCapacity);
   memory.giveBack();
   EXPECT_EQ(FrameScratch::getLevel(), level);
}

// Each allocation starts at the level rounded up to 4; storing a saved level back gives the space
// back, so the next allocation reuses it.
TEST_F(FrameScratchEnd, AllocRoundsTheLevelAndASavedLevelGivesTheSpaceBack)
{
   FrameScratch::setLevel(0);
   U8* first = static_cast<U8*>(FrameScratch::alloc(3));
   U8* second = static_cast<U8*>(FrameScratch::alloc(5));
   EXPECT_EQ(second - first, 4);
   EXPECT_EQ(FrameScratch::getLevel(), 9u);
   FrameScratch::setLevel(0);
   EXPECT_EQ(FrameScratch::alloc(1), first);
}
