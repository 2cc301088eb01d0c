// Vector: growth in steps of 16, element lifetimes, ordered and fast removal, and values taken
// from the vector itself while it grows; the list each thread keeps for repeated scratch use.

#include "core/util/vector.h"
#include "core/util/threadScratchVector.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{
/// Counts live instances so that every construction is matched by one destruction.
struct Tracked
{
   // Shared by all instances, so a test that reads it first sets it to zero.
   static inline int live = 0;
   std::string text;

   Tracked(const char* value = "") : text(value) { live++; }
   Tracked(const Tracked& other) : text(other.text) { live++; }
   // A moved-from object is still destroyed later, so moving counts as a construction. Assignment
   // creates no object and leaves the count alone.
   Tracked(Tracked&& other) noexcept : text(std::move(other.text)) { live++; }
   Tracked& operator=(const Tracked&) = default;
   Tracked& operator=(Tracked&&) noexcept = default;
   ~Tracked() { live--; }
   bool operator==(const Tracked& other) const { return text == other.text; }
};

// Puts no separator between the items, so the tests keep to single digits to stay unambiguous.
template<class T> std::string joined(const Vector<T>& vector)
{
   std::string out;
   for (const T& item : vector)
      out += std::to_string(item);
   return out;
}
} // namespace

TEST(VectorTest, CapacityGrowsInStepsOfSixteenAndCompactTrims)
{
   Vector<U32> numbers;
   EXPECT_EQ(numbers.capacity(), 0u);
   for (U32 i = 0; i < 17; i++)
      numbers.push_back(i);
   EXPECT_EQ(numbers.capacity(), 32u);
   // Shrinking keeps the storage; only compact gives it back, rounded up to a step: 7 elements
   // keep room for 16.
   numbers.decrement(10);
   EXPECT_EQ(numbers.size(), 7u);
   EXPECT_EQ(numbers.capacity(), 32u);
   numbers.compact();
   EXPECT_EQ(numbers.capacity(), 16u);
   EXPECT_EQ(joined(numbers), "0123456");
   // Taking away more than the 7 that are left stops at zero and does not wrap around.
   numbers.decrement(100);
   EXPECT_TRUE(numbers.empty());
   numbers.compact();
   EXPECT_EQ(numbers.capacity(), 0u);
}

TEST(VectorTest, RawStorageRoundsTheCapacityUpToSixteenAndFreesAtZero)
{
   struct Case
   {
      U32 count;
      U32 capacity;
   };
   // The cases run on one block in turn, so 17 grows the block left by 16, and the final 0 frees
   // it and resets the pointer to null.
   const Case cases[] = {{1, 16}, {16, 16}, {17, 32}, {0, 0}};
   U32 capacity = 0;
   U32 count = 0;
   void* elements = nullptr;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "count " << c.count);
      EXPECT_TRUE(reallocVectorStorage(&capacity, &count, &elements, c.count, sizeof(U32)));
      EXPECT_EQ(count, c.count);
      EXPECT_EQ(capacity, c.capacity);
      EXPECT_EQ(elements != nullptr, c.count != 0);
   }
}

TEST(VectorTest, AnExactReserveLeavesNoSpareRoomAndKeepsTheElements)
{
   Vector<U32> numbers;
   for (U32 i = 0; i < 3; i++)
      numbers.push_back(i);
   numbers.reserveExact(21);
#if defined(VL2_ADDRESS_SANITIZER) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
   // Sanitizer builds may give more room than was asked for, so only the lower bound is checked
   // there.
   EXPECT_GE(numbers.capacity(), 21u);
#else
   EXPECT_EQ(numbers.capacity(), 21u);
#endif
   EXPECT_EQ(joined(numbers), "012");
   for (U32 i = 3; i < 21; i++)
      numbers.push_back(i % 10);
   // The 22nd element exceeds the exact reserve, and growth returns to steps of 16, giving 32.
   numbers.push_back(1);
   EXPECT_EQ(numbers.size(), 22u);
   EXPECT_EQ(numbers.capacity(), 32u);
   EXPECT_EQ(joined(numbers), "0123456789012345678901");
   // Room that is there already is kept.
   numbers.reserveExact(5);
   EXPECT_EQ(numbers.capacity(), 32u);

   // Repeats the check with elements that own memory and have to be moved properly into the new
   // block.
   Vector<Tracked> texts;
   texts.push_back(Tracked("a"));
   texts.reserveExact(20);
   EXPECT_EQ(texts.capacity(), 20u);
   EXPECT_EQ(texts[0].text, "a");
}

#if defined(VL2_ADDRESS_SANITIZER)
// Under the address sanitizer a vector's block has spare room past its capacity (vector.cpp): a read
// there is still reported, after growing into the room and after trimming back.
TEST(VectorTest, AReadPastTheCapacityIsReportedUnderTheSanitizer)
{
   Vector<U32> numbers;
   for (U32 i = 0; i < 200; i++)
      numbers.push_back(i);
   ASSERT_EQ(numbers.capacity(), 208u);
   // Points just past the capacity. It is volatile so that the compiler cannot drop the read whose
   // result is unused.
   const volatile U32* past = numbers.address() + numbers.capacity();
   // The read happens in a child process, so the test itself goes on after the reported crash.
   EXPECT_DEATH((void)*past, "overflow");
   const volatile U32* last = numbers.address() + numbers.capacity() - 1;
   (void)*last; // the capacity's last element stays addressable
   // 50 elements remain, which compact rounds up to 64.
   numbers.decrement(150);
   numbers.compact();
   ASSERT_EQ(numbers.capacity(), 64u);
   past = numbers.address() + numbers.capacity();
   EXPECT_DEATH((void)*past, "overflow");
   EXPECT_EQ(joined(numbers).substr(0, 10), "0123456789");
}
#endif

TEST(VectorTest, InsertAndEraseKeepTheOrder)
{
   Vector<U32> numbers{1, 2, 3, 4, 5};
   numbers.insert(0, 0);
   numbers.insert(6, 6);
   // The index comes first and the value second: 9 goes before the element at 3, turning 0123456
   // into 01293456.
   numbers.insert(3, 9);
   EXPECT_EQ(joined(numbers), "01293456");
   numbers.erase(3);
   numbers.erase(1, 2);
   EXPECT_EQ(joined(numbers), "03456");
   // Fast removal fills the hole with the last element instead of shifting: 03456 becomes 0645.
   // Removing the last element itself simply shortens the list.
   numbers.erase_fast(1);
   EXPECT_EQ(joined(numbers), "0645");
   numbers.erase_fast(3);
   EXPECT_EQ(joined(numbers), "064");
   EXPECT_TRUE(numbers.remove(6));
   EXPECT_FALSE(numbers.remove(6));
   EXPECT_FALSE(numbers.push_back_unique(4));
   EXPECT_TRUE(numbers.push_back_unique(7));
   EXPECT_EQ(joined(numbers), "047");
   EXPECT_EQ(numbers.find_next(7, 1), 2);
   // The search begins at index 1, so the 0 at index 0 is not seen.
   EXPECT_EQ(numbers.find_next(0, 1), -1);
}

TEST(VectorTest, AnElementPushedFromTheVectorItselfSurvivesTheGrowth)
{
   Vector<Tracked> items;
   for (int i = 0; i < 16; i++)
      items.push_back(Tracked("first"));
   ASSERT_EQ(items.size(), items.capacity());
   // The vector is full, so this push reallocates while its argument refers to the old block. The
   // value must be taken before that block goes away.
   items.push_back(items[0]);
   // There is room this time, but the shift for the insertion moves the very element that the
   // argument refers to.
   items.insert(0, items[16]);
   EXPECT_EQ(items[0].text, "first");
   EXPECT_EQ(items[17].text, "first");
}

TEST(VectorTest, EveryElementIsDestroyedOnceWhateverTheOperation)
{
   Tracked::live = 0;
   {
      Vector<Tracked> items;
      for (const char* text : {"a", "b", "c", "d", "e", "f", "g"})
         items.emplace_back(text);
      items.erase(1);
      items.erase(0, 2);
      items.erase_fast(0);
      items.pop_back();
      items.setSize(20);
      items.decrement(15);
      // The seven texts shrink to 6, 4, 3 and 2 through the removals, grow to 20 default elements
      // and end at 5.
      EXPECT_EQ(Tracked::live, 5);
      Vector<Tracked> copy(items);
      Vector<Tracked> moved(std::move(items));
      EXPECT_TRUE(items.empty());
      EXPECT_TRUE(copy == moved);
      // Assigning a vector to itself must not destroy the elements it is about to copy.
      copy = copy;
      EXPECT_EQ(copy.size(), 5u);
      copy.compact();
      // Five in copy and five in moved. The source of the move holds none.
      EXPECT_EQ(Tracked::live, 10);
   }
   EXPECT_EQ(Tracked::live, 0);
}

namespace
{
// Serve only as tags that tell lists of the same element type apart, so they need no definition.
struct ScratchA;
struct ScratchB;
} // namespace

TEST(ThreadScratchVectorTest, ComesBackEmptyKeepingItsRoomUnlessItGrewPastTheLimit)
{
   Vector<int>& first = threadScratchVector<int, ScratchA, 64>();
   for (int i = 0; i < 40; i++)
      first.push_back(i);
   const int* room = first.address();
   // Asking again empties the list and returns the same object, so first is cleared too. A caller
   // must be done with a list before anything on its thread requests the same tag.
   Vector<int>& again = threadScratchVector<int, ScratchA, 64>();
   EXPECT_EQ(&again, &first);
   EXPECT_EQ(again.size(), 0u);
   EXPECT_EQ(again.address(), room) << "a small list is kept for the next use";

   // 100 elements need more room than the limit of 64, so the next request releases the storage
   // instead of keeping it.
   for (int i = 0; i < 100; i++)
      again.push_back(i);
   // The extra parentheses keep the macro from splitting its argument at the template's commas.
   EXPECT_EQ((threadScratchVector<int, ScratchA, 64>().capacity()), 0u) << "a grown list is freed";

   // Another tag and another thread each have a list of their own.
   EXPECT_NE((&threadScratchVector<int, ScratchB, 64>()), &first);
   const Vector<int>* other = nullptr;
   // That thread's list may end with the thread, so only its address is compared afterwards.
   std::thread([&] { other = &threadScratchVector<int, ScratchA, 64>(); }).join();
   EXPECT_NE(other, &first);
}
