// StaticShape and ScopeAlwaysShape: the datablock's extra type bits, the powered flag, the full
// transform and scale in every update, following a mount, and a shape every client receives.

#include "gameObjects/staticShape.h"
#include "core/stream/bitStream.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/moveList.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/shapeImageData.h"
#include "scene/sceneContainer.h"

#include <gtest/gtest.h>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

// Shapes are made by script and found again by name, so two shapes alive in one test need
// different names. CrateData has to be declared before makeStatic runs.
class StaticShapeTest : public ShapeFixture
{
protected:
   StaticShape* makeStatic(const char* name)
   {
      // The name goes into the script text without quotes, so it has to be a plain identifier.
      eval((std::string("new StaticShape(") + name + ") { dataBlock = CrateData; };").c_str());
      StaticShape* shape = Sim::lookupObjectOf<StaticShape>(name);
      EXPECT_NE(shape, nullptr);
      return shape;
   }
   void connect()
   {
      // The order counts: the server end is used right after the local connection is made, and it
      // gets its control object before ghosting starts, so there is something to scope from.
      connectLocalClient();
      server->setControlObject(control);
      server->startGhosting();
   }
   /// Puts the shape in the scene, connects a client and lets the shape's ghost arrive.
   StaticShape* ghostOf(StaticShape* shape)
   {
      // Either the add succeeds now or the shape already sits in a container; both will do, since
      // scoping only needs it to be in one.
      EXPECT_TRUE(SceneContainer::global().addObject(shape) || shape->getContainer());
      connect();
      passes(8);
      // Null when no ghost arrived or it has another class, which is why callers assert on the
      // result before using it.
      return dynamic_cast<StaticShape*>(shape->clientObject());
   }
};

TEST_F(StaticShapeTest, DynamicTypeAddsItsLowBitsAndPowerFollowsTheText)
{
   StaticShape* shape = makeStatic("Crate");
   // The mask looks at bits 0 and 24 together: a result of 1 means the first is set and the second
   // is not.
   EXPECT_EQ(shape->getTypeMask() & 0x1000001, 0x1u);
   // Comparing with the full set demands all three bits; a test for non-zero would pass with just
   // one.
   EXPECT_EQ(shape->getTypeMask() & (StaticObjectType | StaticShapeObjectType | ShapeBaseObjectType),
             U32(StaticObjectType | StaticShapeObjectType | ShapeBaseObjectType));
   EXPECT_TRUE(data("CrateData")->shadowEnable);
   EXPECT_EQ(eval("return Crate.getPoweredState();"), "0");
   // Words match in either case, and other text counts by its number: 2.5 is non-zero and switches
   // on, abc has no number and switches off. The results alternate from the initial 0, so a call
   // that did nothing would show up in the next check.
   const struct
   {
      const char* text;
      const char* powered;
   } cases[] = {{"TRUE", "1"}, {"false", "0"}, {"1", "1"}, {"0", "0"}, {"2.5", "1"}, {"abc", "0"}};
   for (const auto& c : cases)
   {
      eval((std::string("Crate.setPoweredState(\"") + c.text + "\");").c_str());
      EXPECT_EQ(eval("return Crate.getPoweredState();"), c.powered) << c.text;
   }
   eval("Crate.delete();");
}

TEST_F(StaticShapeTest, EveryUpdateCarriesTheTransformAndPower)
{
   StaticShape* shape = makeStatic("Crate");
   StaticShape* ghost = ghostOf(shape);
   ASSERT_NE(ghost, nullptr);
   EXPECT_FALSE(ghost->getPoweredState());

   shape->setPoweredState("1");
   // Turned as well as moved, so an update that carried the position alone would fail the
   // comparison below.
   const MatrixF moved(EulerAnglesF(0, 0, 0.5f), Point3F(3, 4, 5));
   // Placed without the transform bit: the next update of any kind still carries it.
   shape->SceneObject::setTransform(moved);
   shape->setScale(Point3F(2, 2, 2));
   shape->setDamageLevel(0.5f);
   passes(4);
   // Exact equality: the matrix has to cross the stream without being rounded or packed.
   EXPECT_EQ(ghost->transformRef(), moved);
   EXPECT_EQ(ghost->getScale(), Point3F(2, 2, 2));
   // Reads the field itself, because on a ghost the getter answers false whatever the field holds,
   // as the checks below show.
   EXPECT_TRUE(ghost->powered);
   // The client's own copy neither changes nor reports its power.
   ghost->setPoweredState("0");
   EXPECT_TRUE(ghost->powered);
   EXPECT_FALSE(ghost->getPoweredState());
   // Now through the shape's own setTransform with nothing else changed, so the move alone has to
   // cause an update.
   shape->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(1, 1, 1)));
   passes(4);
   EXPECT_EQ(ghost->transformRef().getPosition(), Point3F(1, 1, 1));
   if (shape->getContainer())
      SceneContainer::global().removeObject(shape);
}

namespace
{
/// Sends one byte under the bit it is given; counts its resets and deletions.
struct ByteExtension : SceneObjectNetExtension
{
   // Travels in 8 bits, so only 0 to 255 survive the trip.
   U32 value = 0;
   U32 resets = 0;
   U32 givenBit = 0;
   // Points at a counter in the test, which must outlive the extension; null until the test sets
   // it, hence the check in the destructor.
   U32* deletions = nullptr;
   ~ByteExtension() override
   {
      if (deletions)
         (*deletions)++;
   }
   // The flag is written in every update and the byte only when the bit is in the mask.
   // unpackUpdate must read the same flag and width, or everything after it in the packet is
   // misread.
   U32 packUpdate(SceneObject*, U32 updateBit, NetConnection*, U32 mask, BitStream* stream) override
   {
      givenBit = updateBit;
      if (stream->putFlag(mask & updateBit))
         stream->writeIntBits(value, 8);
      return 0;
   }
   void unpackUpdate(SceneObject*, NetConnection*, BitStream* stream) override
   {
      if (stream->getFlag())
         value = stream->readIntBits(8);
   }
   // Clears the value too, so nothing set under the old datablock is sent under the new one.
   void reset() override
   {
      resets++;
      value = 0;
   }
};
} // namespace

TEST_F(StaticShapeTest, ANetworkExtensionSendsAfterTheShapeAndResetsOnANewDataBlock)
{
   StaticShape* shape = makeStatic("Crate");
   StaticShape* ghost = ghostOf(shape);
   ASSERT_NE(ghost, nullptr);
   U32 deletions = 0;
   auto* sent = new ByteExtension;
   auto* received = new ByteExtension;
   sent->deletions = received->deletions = &deletions;
   // Both ends get their extension before the next pass; with only one in place the two sides
   // would disagree about the bits in the stream. The shapes own them from here on.
   shape->setNetExtension(sent);
   ghost->setNetExtension(received);

   sent->value = 42;
   shape->setPoweredState("1");
   // Changing the value marks nothing by itself: the 7 set further down is never received, because
   // this bit is not marked again.
   shape->markDirtyBits(ShapeBase::ExtensionMask);
   passes(4);
   EXPECT_EQ(sent->givenBit, U32(ShapeBase::ExtensionMask));
   EXPECT_EQ(received->value, 42u);
   // What the shape itself sends still arrives before the extension's byte.
   EXPECT_TRUE(ghost->powered);

   // An update without the bit leaves the received state alone.
   sent->value = 7;
   shape->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(1, 2, 3)));
   passes(4);
   EXPECT_EQ(ghost->transformRef().getPosition(), Point3F(1, 2, 3));
   EXPECT_EQ(received->value, 42u);

   eval("datablock StaticShapeData(OtherCrateData : CrateData) {}; Crate.setDataBlock(OtherCrateData);");
   // Exactly one reset: neither attaching the extension nor sending updates counts as one. The
   // value falls from 7 to 0 with it.
   EXPECT_EQ(sent->resets, 1u);
   EXPECT_EQ(sent->value, 0u);

   // Clearing the extension deletes the one held. Both are released here, while the local counter
   // they point at still exists.
   shape->setNetExtension(nullptr);
   EXPECT_EQ(deletions, 1u);
   ghost->setNetExtension(nullptr);
   EXPECT_EQ(deletions, 2u);
   if (shape->getContainer())
      SceneContainer::global().removeObject(shape);
   eval("Crate.delete();");
}

TEST_F(StaticShapeTest, AMountedShapeFollowsItsMountEveryTick)
{
   StaticShape* base = makeStatic("Base");
   StaticShape* rider = makeStatic("Rider");
   base->setTransform(MatrixF(EulerAnglesF(0, 0, 0.3f), Point3F(10, 0, 0)));
   // Mounted at node 0 with an identity offset, so the expected placement is the mount point
   // itself.
   ASSERT_TRUE(base->attachMountedObject(rider, 0, MatrixF()));
   rider->tickStep(nullptr);
   MatrixF expected;
   base->mountPointTransform(0, MatrixF(), &expected);
   EXPECT_EQ(rider->transformRef(), expected);
   base->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 7, 0)));
   // The rider has to catch up at its own tick; moving the mount before it is all the test does.
   rider->tickStep(nullptr);
   base->mountPointTransform(0, MatrixF(), &expected);
   EXPECT_EQ(rider->transformRef(), expected);
   rider->detachFromMount();
   rider->tickStep(nullptr);
   // Detaching leaves the rider where it last followed to; it does not jump back to its place
   // before mounting.
   EXPECT_EQ(rider->transformRef(), expected);
}

TEST_F(StaticShapeTest, AMountNamedBeforeItsParentExistsIsFollowedOnceItDoes)
{
   // The rider is loaded before its mount: the id resolves only at a later tick.
   eval("new StaticShape(Rider) { dataBlock = CrateData; mountNode = 0;"
        " mountPID = \"6f1c2a41-1d2b-11ee-8000-0a1b2c3d4e5f\"; };");
   StaticShape* rider = Sim::lookupObjectOf<StaticShape>("Rider");
   ASSERT_NE(rider, nullptr);
   eval("new StaticShape(Base) { dataBlock = CrateData;"
        " persistentId = \"6f1c2a41-1d2b-11ee-8000-0a1b2c3d4e5f\"; };");
   StaticShape* base = Sim::lookupObjectOf<StaticShape>("Base");
   ASSERT_NE(base, nullptr);
   base->setTransform(MatrixF(EulerAnglesF(0, 0, 0.3f), Point3F(10, 0, 0)));
   // One tick has to do both: find the mount whose persistentId equals the rider's mountPID, and
   // move the rider to it.
   rider->tickStep(nullptr);
   EXPECT_EQ(rider->mountParent(), base);
   MatrixF expected;
   base->mountPointTransform(0, MatrixF(), &expected);
   EXPECT_EQ(rider->transformRef(), expected);
   rider->detachFromMount();
}

TEST_F(StaticShapeTest, AMountedShapeDrawsAtItsMountsRenderPlacement)
{
   StaticShape* base = makeStatic("Base");
   StaticShape* rider = makeStatic("Rider");
   base->setTransform(MatrixF(EulerAnglesF(0, 0, 0.3f), Point3F(10, 0, 0)));
   ASSERT_TRUE(base->attachMountedObject(rider, 0, MatrixF()));
   // The mount is drawn somewhere else than it stands, as between two ticks.
   base->applyRenderTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(4, 5, 0)));
   rider->interpolateStep(0.5f);
   MatrixF expected;
   base->renderMountPointTransform(0, MatrixF(), &expected);
   EXPECT_EQ(rider->getRenderTransform(), expected);
   EXPECT_NE(rider->getRenderTransform(), rider->transformRef()) << "only the drawn placement moves";
   // Unmounted, a static shape does not interpolate.
   rider->detachFromMount();
   base->applyRenderTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(-8, 0, 0)));
   rider->interpolateStep(0.5f);
   // The expected matrix is deliberately not computed again: it still belongs to the mount drawn
   // at (4, 5, 0), not to its new place at (-8, 0, 0).
   EXPECT_EQ(rider->getRenderTransform(), expected);
}

TEST_F(StaticShapeTest, AScopeAlwaysShapeReachesEveryClient)
{
   eval("new ScopeAlwaysShape(Beacon) { dataBlock = CrateData; };");
   auto* beacon = Sim::lookupObjectOf<ScopeAlwaysShape>("Beacon");
   ASSERT_NE(beacon, nullptr);
   EXPECT_TRUE(beacon->isScopeAlways());
   // Not in any container the camera could see: it is ghosted all the same.
   connect();
   passes(8);
   // An index of zero or more means the connection holds a ghost for the object.
   EXPECT_GE(server->ghostIndexOf(beacon), 0);
   EXPECT_NE(dynamic_cast<ScopeAlwaysShape*>(beacon->clientObject()), nullptr);
}
} // namespace

namespace
{
TEST_F(StaticShapeTest, AMovesFirstTriggersWorkImageSlotsZeroAndOneWhileIntact)
{
   execFixture("image.cs");
   StaticShape* turret = makeStatic("Turret");
   auto* gun = Sim::lookupObjectOf<ShapeBaseImageData>("RelayGun");
   turret->requestImageMount(gun, 0, true, 0);
   turret->requestImageMount(gun, 1, true, 0);
   Move move;
   // Trigger 0 drives slot 0 and trigger 1 drives slot 1. The second tick swaps them, so crossed
   // wiring would fail one of the two rounds.
   move.trigger[0] = true;
   turret->tickStep(&move);
   EXPECT_TRUE(turret->images[0].triggerState);
   EXPECT_FALSE(turret->images[1].triggerState);
   EXPECT_STREQ(turret->imageStateName(0), "Fire");
   move.trigger[0] = false;
   move.trigger[1] = true;
   turret->tickStep(&move);
   EXPECT_FALSE(turret->images[0].triggerState);
   EXPECT_TRUE(turret->images[1].triggerState);
   // Without a move the triggers stay as they are; a disabled shape takes none.
   turret->tickStep(nullptr);
   EXPECT_TRUE(turret->images[1].triggerState);
   turret->setDamageState(ShapeBase::Disabled);
   move.trigger[0] = true;
   turret->tickStep(&move);
   // Slot 0 was released two ticks ago and the new press is ignored, so it stays off.
   EXPECT_FALSE(turret->images[0].triggerState);
}
} // namespace
