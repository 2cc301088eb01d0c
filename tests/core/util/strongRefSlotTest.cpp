// Releasing a strong reference held in a plain slot.

#include "core/util/strongRefSlot.h"

#include <gtest/gtest.h>

namespace
{
/// Counts its destruction instead of deleting itself.
class CountedObject : public StrongRefBase
{
public:
   U32 destroyed = 0;

protected:
   void destroySelf() override { destroyed++; }
};

TEST(StrongRefSlot, ReleasingASlotDropsOneReferenceAndKeepsTheSlot)
{
   CountedObject object;
   object.incRefCount();
   object.incRefCount();
   StrongRefBase* slot = &object;

   releaseStrongRef(slot);
   EXPECT_EQ(object.refCount(), 1u);
   EXPECT_EQ(object.destroyed, 0u);
   EXPECT_EQ(slot, &object);

   // The last reference destroys the object, once.
   releaseStrongRef(slot);
   EXPECT_EQ(object.refCount(), 0u);
   EXPECT_EQ(object.destroyed, 1u);
   EXPECT_EQ(slot, &object);

   // An empty slot releases nothing.
   releaseStrongRef(nullptr);
}
} // namespace
