// Slots pointed through assignSimObjectRef: they read null once their object is deleted, and an
// object flagged autoDelete goes with its last slot.

#include "console/simObjectRef.h"
#include "console/simTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class SimObjectRefTest : public SimTest::SimFixture
{
protected:
   SimObject* makeAutoDelete()
   {
      SimObject* object = SimTest::make<SimObject>();
      object->setFlag(SimObject::autoDelete, true);
      return object;
   }
};
} // namespace

TEST_F(SimObjectRefTest, AutoDeleteObjectsGoWithTheirLastSlot)
{
   struct Case
   {
      const char* what;
      bool secondSlot;
      bool reassignSame;
      bool pointElsewhere;
      bool expectAlive;
   } cases[] = {
       {"only slot cleared", false, false, false, false},
       {"only slot pointed elsewhere", false, false, true, false},
       {"second slot still holds it", true, false, false, true},
       {"the same object assigned again", false, true, false, true},
   };
   for (const Case& c : cases)
   {
      SimObject* object = makeAutoDelete();
      SimObject* elsewhere = SimTest::make<SimObject>();
      const SimObjectId id = object->getId();
      SimObject* slot = nullptr;
      SimObject* other = nullptr;
      assignSimObjectRef(&slot, object);
      if (c.secondSlot)
         assignSimObjectRef(&other, object);
      if (c.reassignSame)
         assignSimObjectRef(&slot, object);
      else
         assignSimObjectRef(&slot, c.pointElsewhere ? elsewhere : nullptr);
      EXPECT_EQ(Sim::objectById(id) != nullptr, c.expectAlive) << c.what;
      if (c.pointElsewhere)
      {
         EXPECT_EQ(slot, elsewhere) << c.what;
      }
      // Whatever still holds it lets go: it goes now.
      assignSimObjectRef(&other, nullptr);
      assignSimObjectRef(&slot, nullptr);
      EXPECT_EQ(Sim::objectById(id), nullptr) << c.what;
      EXPECT_NE(Sim::objectById(elsewhere->getId()), nullptr) << c.what;
   }
}

TEST_F(SimObjectRefTest, ASlotOfADeletedObjectReadsNullAndCanBeReused)
{
   SimObject* object = SimTest::make<SimObject>();
   SimObjectRefSlot<SimObject> slot;
   slot.assign(object);
   EXPECT_EQ(slot.get(), object);
   object->deleteObject();
   EXPECT_EQ(slot.get(), nullptr);
   SimObject* next = makeAutoDelete();
   const SimObjectId nextId = next->getId();
   slot.assign(next);
   EXPECT_EQ(slot.get(), next);
   // Letting go of an auto-delete object frees it: only its id may be looked at afterwards.
   slot.assign(nullptr);
   EXPECT_EQ(Sim::objectById(nextId), nullptr);
}

TEST_F(SimObjectRefTest, ANewObjectDeletedWithTheOldOneLeavesTheSlotEmpty)
{
   // The old object, flagged autoDelete, is a group holding the new one: letting go of the group
   // deletes both, so the slot must not be left pointing at the deleted child.
   SimGroup* group = SimTest::make<SimGroup>();
   group->setFlag(SimObject::autoDelete, true);
   SimObject* child = SimTest::makeLoose<SimObject>();
   group->addObject(child);
   const SimObjectId groupId = group->getId(), childId = child->getId();
   SimObject* slot = nullptr;
   assignSimObjectRef(&slot, group);
   assignSimObjectRef(&slot, child);
   EXPECT_EQ(Sim::objectById(groupId), nullptr);
   EXPECT_EQ(Sim::objectById(childId), nullptr);
   EXPECT_EQ(slot, nullptr);
}
