// An owner's own material override: made once under the owner's name and id, kept in the cleanup
// group when there is one, counted by the slot, and emptied when the override is deleted.

#include "gameObjects/materialOverrideSlot.h"
#include "console/simSet.h"
#include "console/simTestSupport.h"
#include "materials/materialOverrideUniform.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class MaterialOverrideSlotTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimTest::SimFixture::SetUp();
      city = new SimObject();
      ASSERT_TRUE(city->registerWithSimNamed("city"));
      alpha = new SimObject();
      ASSERT_TRUE(alpha->registerWithSimNamed("alpha"));
   }
   void TearDown() override
   {
      city->deleteObject();
      alpha->deleteObject();
      SimTest::SimFixture::TearDown();
   }

   SimObject* city = nullptr;
   SimObject* alpha = nullptr;
};

TEST_F(MaterialOverrideSlotTest, AnOwnersOverrideIsMadeOnceNamedAfterItAndCounted)
{
   // Without a cleanup group the new override still lives under its name.
   MaterialOverrideSlot slot;
   ensureMaterialOverride(slot, alpha, nullptr, nullptr, false);
   ASSERT_TRUE(slot.get());
   const std::string first = std::string("alpha_").append(std::to_string(alpha->getId()));
   EXPECT_EQ(Sim::lookupObject(first.c_str()), slot.get());
   EXPECT_EQ(slot->refCount(), 1u);

   // With the group, a new one of a nameless owner joins it; the old one loses the slot's count.
   SimGroup* cleanup = new SimGroup();
   ASSERT_TRUE(cleanup->registerWithSimNamed("MaterialCleanup"));
   MaterialOverrideUniform* old = slot.get();
   ensureMaterialOverride(slot, city, nullptr, nullptr, true);
   ASSERT_TRUE(slot.get());
   EXPECT_NE(slot.get(), old);
   EXPECT_EQ(std::string(slot->getName()), std::string("city_").append(std::to_string(city->getId())));
   EXPECT_EQ(slot->getGroup(), cleanup);
   EXPECT_EQ(old->refCount(), 0u);
   SimObject* nameless = new SimObject();
   ASSERT_TRUE(nameless->registerWithSim());
   MaterialOverrideSlot other;
   ensureMaterialOverride(other, nameless, nullptr, nullptr, false);
   ASSERT_TRUE(other.get());
   EXPECT_EQ(std::string(other->getName()), std::string("_").append(std::to_string(nameless->getId())));

   // A given override is taken as it is; deleting it empties the slot.
   ensureMaterialOverride(slot, alpha, nullptr, old, false);
   EXPECT_EQ(slot.get(), old);
   EXPECT_EQ(old->refCount(), 1u);
   old->deleteObject();
   EXPECT_EQ(slot.get(), nullptr);
   nameless->deleteObject();
   // The group takes its overrides with it.
   cleanup->deleteObject();
   EXPECT_EQ(other.get(), nullptr);
}
} // namespace
