// The interface cache: refusing repeated entries, wildcard enumeration, publisher filters, and
// entries whose component is gone.

#include "sim/components/componentInterface.h"

#include "console/simTestSupport.h"
#include "sim/components/simComponent.h"

#include <vector>

namespace
{
// Drives a ComponentInterfaceCache directly, without registering interfaces through a component.
// SetUp fills it with three entries from two publishers, and each test starts from that state and
// adds, enumerates or deletes a publisher. The order of the add calls matters, because enumeration
// is expected to answer the interfaces in the order they went in.
class ComponentInterfaceCacheTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimTest::SimFixture::SetUp();
      mFirst = SimTest::make<SimComponent>();
      mSecond = SimTest::make<SimComponent>();
      ASSERT_TRUE(mCache.add("example", "isfortytwo", mFirst, &mFaceA));
      ASSERT_TRUE(mCache.add("render", "mesh", mFirst, &mFaceB));
      ASSERT_TRUE(mCache.add("example", "other", mSecond, &mFaceC));
   }

   ComponentInterfaceCache mCache;
   ComponentInterface mFaceA, mFaceB, mFaceC;
   SimComponent* mFirst = nullptr;
   SimComponent* mSecond = nullptr;
};
} // namespace

TEST_F(ComponentInterfaceCacheTest, RefusesAnEntryThatMatchesOneOfTheSamePublisher)
{
   // Case does not make an entry different, and neither does the new interface pointer: type, name
   // and publisher decide.
   EXPECT_FALSE(mCache.add("EXAMPLE", "IsFortyTwo", mFirst, &mFaceC));
   // The same type and name from another publisher is a different entry.
   EXPECT_TRUE(mCache.add("example", "isfortytwo", mSecond, &mFaceC));
   // Three entries from SetUp plus the one from mSecond; the refused add leaves no trace in the
   // size.
   EXPECT_EQ(mCache.size(), 4u);
}

TEST_F(ComponentInterfaceCacheTest, EnumeratesByPatternAndPublisher)
{
   // A null pattern or publisher means no filter on that part; notPublisher turns the publisher
   // filter into an exclusion.
   struct Case
   {
      const char* type;
      const char* name;
      SimComponent* publisher;
      bool notPublisher;
      std::vector<ComponentInterface*> expected;
   };
   const Case cases[] = {
       {nullptr, nullptr, nullptr, false, {&mFaceA, &mFaceB, &mFaceC}},
       {"ex*", nullptr, nullptr, false, {&mFaceA, &mFaceC}},
       {"EXAMPLE", "is???tytwo", nullptr, false, {&mFaceA}},
       {nullptr, "m*", nullptr, false, {&mFaceB}},
       {nullptr, nullptr, mFirst, false, {&mFaceA, &mFaceB}},
       {nullptr, nullptr, mFirst, true, {&mFaceC}},
       {"example", nullptr, mSecond, true, {&mFaceA}},
       {"nothing*", nullptr, nullptr, false, {}},
   };
   for (const Case& test : cases)
   {
      ComponentInterfaceList list;
      EXPECT_EQ(mCache.enumerate(&list, test.type, test.name, test.publisher, test.notPublisher),
                test.expected.size());
      EXPECT_EQ(std::vector<ComponentInterface*>(list.begin(), list.end()), test.expected)
          << (test.type ? test.type : "-") << " " << (test.name ? test.name : "-");
   }
}

TEST_F(ComponentInterfaceCacheTest, PassesOverInterfacesOfDeletedComponents)
{
   mFaceA.setPublisher(mFirst);
   EXPECT_TRUE(mFaceA.isValid());
   mFirst->deleteObject();
   EXPECT_FALSE(mFaceA.isValid());

   ComponentInterfaceList list;
   // No setPublisher call is made here for mFaceB or mFaceC, yet only mFaceC is listed: the
   // component given to add decides whether an entry still counts.
   EXPECT_EQ(mCache.enumerate(&list, nullptr, nullptr, nullptr, false), 1u);
   ASSERT_EQ(list.size(), 1u);
   EXPECT_EQ(list[0], &mFaceC);
}
