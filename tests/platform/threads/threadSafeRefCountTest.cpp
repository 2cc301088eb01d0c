/*
 * Checks the intrusive reference count by itself, then the tagged reference word built on it,
 * through copying, clearing and compare-and-set. Destruction is observed through a global counter
 * that the counted object's destructor raises, so a test that reads the counter resets it first.
 * The counts expected here move in steps of two per reference.
 */
#include "platform/threads/threadSafeRefCount.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
std::atomic<int> gDestroyed{0};

class Counted : public ThreadSafeRefCount<Counted>
{
public:
   virtual ~Counted() { gDestroyed++; }
};

typedef ThreadSafeRef<Counted> Ref;
} // namespace

TEST(ThreadSafeRefCount, ReleaseClaimsOnlyAtZero)
{
   gDestroyed = 0;
   Counted* object = new Counted;
   EXPECT_EQ(object->refCount(), 0u);
   object->addRef();
   object->addRef();
   // Two references read as 4. The first release brings the count to 2 and leaves the object
   // alive; the second brings it to 0 and destroys it.
   EXPECT_EQ(object->refCount(), 4u);
   object->release();
   EXPECT_EQ(object->refCount(), 2u);
   EXPECT_EQ(gDestroyed, 0);
   object->release();
   EXPECT_EQ(gDestroyed, 1);
}

TEST(ThreadSafeRef, CopyClearAndTags)
{
   gDestroyed = 0;
   {
      Counted* object = new Counted;
      Ref a(object);
      a.setTag(true);
      Ref b(a);
      EXPECT_EQ(object->refCount(), 4u);
      EXPECT_TRUE(b.isTagged()) << "a copy takes the other word's tag";
      b.clear();
      EXPECT_TRUE(b.isNull());
      EXPECT_TRUE(b.isTagged()) << "clearing keeps the word's own tag";
      // The tag is the lowest bit of the word, so a null pointer with its tag set reads as 1 and
      // not as 0.
      EXPECT_EQ(b.word(), Ref::Word(1));
      EXPECT_EQ(b.readAndRetain(), nullptr) << "a word holding only a tag is null";
      EXPECT_EQ(object->refCount(), 2u);
   }
   EXPECT_EQ(gDestroyed, 1);
}

// Each case starts with the word holding A with 'currentTag'; the call expects A with
// 'expectedTag' and offers B with 'newTag'.
TEST(ThreadSafeRef, CompareAndSetTagModes)
{
   // A row fails in the plain modes when the expected tag differs from the current one. The
   // SetTagOrFail rows show another rule: with the word untagged the call succeeds even if a tag
   // was expected, and with the word tagged it fails even if the expectation matches.
   struct Case
   {
      int mode;
      bool currentTag;
      bool expectedTag;
      bool newTag;
      bool succeeds;
      bool resultTag;
   } cases[] = {
       {Ref::KeepOldTag, false, false, true, true, false},
       {Ref::KeepOldTag, true, true, false, true, true},
       {Ref::KeepOldTag, true, false, false, false, true},
       {Ref::KeepNewTag, false, false, true, true, true},
       {Ref::KeepNewTag, true, true, false, true, false},
       {Ref::KeepNewTag, true, false, true, false, true},
       {Ref::SetTag, false, false, false, true, true},
       {Ref::SetTag, false, true, false, false, false},
       {Ref::ClearTag, true, true, true, true, false},
       {Ref::ClearTag, false, true, true, false, false},
       {Ref::SetTagOrFail, false, true, false, true, true},
       {Ref::SetTagOrFail, false, false, false, true, true},
       {Ref::SetTagOrFail, true, true, false, false, true},
       {Ref::ClearTagOrFail, true, false, true, true, false},
       {Ref::ClearTagOrFail, false, false, false, false, false},
       {Ref::FailIfTagged, false, false, true, true, false},
       {Ref::FailIfTagged, true, true, false, false, true},
       {Ref::FailIfUntagged, true, true, true, true, false},
       {Ref::FailIfUntagged, false, false, false, false, false},
       {9, true, true, true, true, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << " current tag " << c.currentTag
                                      << " expected tag " << c.expectedTag << " new tag " << c.newTag);
      Counted* a = new Counted;
      Counted* b = new Counted;
      // These two references keep both objects alive whatever the call does. Without holdA, a
      // successful swap would drop the last reference to A, and the count check below would read a
      // deleted object.
      Ref holdA(a), holdB(b);
      Ref word(a);
      word.setTag(c.currentTag);

      bool result = word.compareAndSet(Ref::wordOf(a, c.expectedTag), b, c.newTag, Ref::TagMode(c.mode));
      EXPECT_EQ(result, c.succeeds);
      EXPECT_EQ(word.ptr(), c.succeeds ? b : a);
      EXPECT_EQ(word.isTagged(), c.resultTag);
      // Before the call A has 4 (holdA and the word) and B has 2 (holdB). Success moves the word's
      // reference from A to B, giving 2 and 4; failure must leave both counts untouched.
      EXPECT_EQ(a->refCount(), c.succeeds ? 2u : 4u);
      EXPECT_EQ(b->refCount(), c.succeeds ? 4u : 2u);
   }
}
