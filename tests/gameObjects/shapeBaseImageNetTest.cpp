// Mounted images over a local connection: clients mount what the server mounted (re-skinning it in
// place), follow its inputs and replay its fire, alternate-fire and reload entries from the serials
// (one an update, none for a multiple of eight), join a firing image in its fire state, light, shake
// and throw a shell on a fire, and refuse an image id that names no image datablock.

#include "core/stream/bitStream.h"
#include "gameObjects/effects/cameraFX.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/shapeImageData.h"
#include "scene/sceneContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
class ShapeBaseImageNetTest : public ShapeBaseTestSupport::ShapeGhostFixture
{
protected:
   void SetUp() override
   {
      ShapeGhostFixture::SetUp();
      execFixture("image.cs");
      CameraFXManager::get().clear();
      clearLog();
   }
   void TearDown() override
   {
      CameraFXManager::get().clear();
      ShapeGhostFixture::TearDown();
   }
   static ShapeBaseImageData* image(const char* name)
   {
      return Sim::lookupObjectOf<ShapeBaseImageData>(name);
   }
   static std::string stateOf(ShapeBase* object, S32 slot = 0)
   {
      const char* name = object->imageStateName(slot);
      return name ? name : "";
   }
   /// Server ticks, then the updates they made reach the client.
   void ticksThenUpdate(S32 ticks)
   {
      for (S32 i = 0; i < ticks; i++)
         shape->tick(nullptr);
      passes(2);
   }
   bool shaking() const { return ghost->imageShake && CameraFXManager::get().contains(ghost->imageShake); }
};

TEST_F(ShapeBaseImageNetTest, TheClientMountsWhatTheServerMountedWithItsInputs)
{
   NetStringRef skin;
   skin.intern("blue");
   shape->requestImageMount(image("RelayGun"), 2, true, skin.handle());
   shape->setImageTarget(2, true);
   shape->setImageGenericTrigger(2, 3, true);
   passes(2);
   EXPECT_EQ(ghost->mountedImage(2), image("RelayGun"));
   EXPECT_STREQ(ghost->images[2].skinTag.text(), "blue");
   EXPECT_TRUE(ghost->images[2].loadedState);
   EXPECT_TRUE(ghost->images[2].targetState);
   EXPECT_TRUE(ghost->images[2].genericTriggerState[3]);
   EXPECT_NE(ghost->images[2].shapeInstances[0], nullptr);
   EXPECT_EQ(stateOf(ghost, 2), "Ready");

   // An image replaced on the server is replaced on the client; an unmount empties the slot.
   shape->requestImageMount(image("TraceGun"), 2, false, 0);
   passes(2);
   EXPECT_EQ(ghost->mountedImage(2), image("TraceGun"));
   EXPECT_EQ(ghost->images[2].skinTag.text(), nullptr);
   EXPECT_FALSE(ghost->images[2].loadedState);
   ASSERT_TRUE(shape->releaseImageSlot(2));
   passes(2);
   EXPECT_EQ(ghost->mountedImage(2), nullptr);
   EXPECT_EQ(ghost->images[2].shapeInstances[0], nullptr);
   EXPECT_FALSE(NetConnection::hasPacketError());
}

TEST_F(ShapeBaseImageNetTest, OnlyTheControllingClientIsToldToAnimateEveryShape)
{
   eval("datablock ShapeBaseImageData(SoloGun : RelayGun) { animateAllShapes = false; };");
   const struct
   {
      const char* image;
      bool controlled;
      bool forced;
   } cases[] = {
       {"RelayGun", true, true},
       {"RelayGun", false, false},
       {"SoloGun", true, false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.image) + (c.controlled ? ", controlled" : ", not controlled"));
      shape->assignControllingConnection(c.controlled ? server : nullptr);
      shape->requestImageMount(image(c.image), 0, true, 0);
      passes(2);
      ASSERT_EQ(ghost->mountedImage(0), image(c.image));
      EXPECT_EQ(ghost->images[0].forceAnimateAllShapes, c.forced);
      EXPECT_EQ(ghost->images[0].animateAllShapesNow, c.forced);
      ASSERT_TRUE(shape->releaseImageSlot(0));
      passes(2);
   }
   shape->assignControllingConnection(nullptr);
}

// The client re-skins a mounted image in place, as the server does: the slot keeps its shape
// instances and the state its own clock reached, rather than starting the image over in state 0.
TEST_F(ShapeBaseImageNetTest, ANewSkinOfTheSameImageReskinsTheClientsSlotInPlace)
{
   NetStringRef blue;
   blue.intern("blue");
   NetStringRef red;
   red.intern("red");
   shape->requestImageMount(image("TraceGun"), 1, true, blue.handle());
   passes(2);
   ASSERT_EQ(stateOf(ghost, 1), "Activate");
   ghost->stepImageState(1, 0.2f);
   ASSERT_EQ(stateOf(ghost, 1), "Ready");
   const TSShapeInstance* instance = ghost->images[1].shapeInstances[0];

   shape->requestImageMount(image("TraceGun"), 1, true, red.handle());
   passes(2);
   EXPECT_STREQ(ghost->images[1].skinTag.text(), "red");
   EXPECT_EQ(ghost->images[1].appliedSkin, "red");
   EXPECT_EQ(stateOf(ghost, 1), "Ready");
   EXPECT_EQ(ghost->images[1].shapeInstances[0], instance);
   EXPECT_FALSE(NetConnection::hasPacketError());
}

TEST_F(ShapeBaseImageNetTest, EachFireEntryOfTheServerIsReplayedOnceWithLightAndShake)
{
   shape->requestImageMount(image("RelayGun"), 0, true, 0);
   passes(2);
   ASSERT_EQ(stateOf(ghost), "Ready");
   EXPECT_EQ(ghost->images[0].lightStartTime, 0u);
   EXPECT_FALSE(shaking());

   // The trigger held: a fire every three ticks, each in its own update.
   shape->setImageTrigger(0, true);
   passes(2);
   for (U32 fire = 1; fire <= 3; fire++)
   {
      SCOPED_TRACE(fire);
      EXPECT_EQ(stateOf(ghost), "Fire");
      EXPECT_EQ(ghost->images[0].fireSerial, fire);
      EXPECT_NE(ghost->images[0].lightStartTime, 0u);
      EXPECT_TRUE(shaking());
      EXPECT_EQ(ghost->imageShake->isExpired(), false);
      // The client's own clock takes it out of the fire state; only the next entry brings it back.
      ghost->stepImageState(0, 0.1f);
      EXPECT_EQ(stateOf(ghost), "Ready");
      ghost->images[0].lightStartTime = 0;
      ticksThenUpdate(3);
   }
   // Releasing the trigger takes the shake out of the camera effects at the next update.
   shape->setImageTrigger(0, false);
   ticksThenUpdate(3);
   EXPECT_FALSE(shaking());
   EXPECT_EQ(CameraFXManager::get().size(), 0u);
   EXPECT_NE(ghost->imageShake, nullptr);

   // The client's camera effects may be cleared under a running shake (a player's death does):
   // the shape forgets it and the next fire makes a new one.
   shape->setImageTrigger(0, true);
   passes(2);
   ASSERT_TRUE(shaking());
   CameraFXManager::get().clear();
   EXPECT_EQ(ghost->imageShake, nullptr);
   shape->setImageTrigger(0, false);
   ticksThenUpdate(3);
   shape->setImageTrigger(0, true);
   passes(2);
   EXPECT_TRUE(shaking());
}

// An image unmounted under a held trigger leaves its slot with both triggers up: the shake its
// fire started stops at that update, rather than running until some other image's update.
TEST_F(ShapeBaseImageNetTest, AnImageUnmountedWhileFiringStopsItsShake)
{
   shape->requestImageMount(image("RelayGun"), 0, true, 0);
   passes(2);
   shape->setImageTrigger(0, true);
   passes(2);
   ASSERT_EQ(stateOf(ghost), "Fire");
   ASSERT_TRUE(shaking());
   ASSERT_TRUE(shape->releaseImageSlot(0));
   passes(2);
   EXPECT_EQ(ghost->mountedImage(0), nullptr);
   EXPECT_FALSE(ghost->images[0].triggerState);
   EXPECT_FALSE(shaking());
   EXPECT_EQ(CameraFXManager::get().size(), 0u);
}

// A fire just before an unmount reaches the client with the emptied slot: an image mounted there
// later starts in its own first states and replays nothing of the one before.
TEST_F(ShapeBaseImageNetTest, AnImageMountedAfterAnUnmountReplaysNoEntryOfTheOldOne)
{
   ShapeBaseImageData* gun = image("RelayGun");
   shape->requestImageMount(gun, 0, true, 0);
   passes(2);
   ASSERT_EQ(stateOf(ghost), "Ready");
   shape->enterImageState(0, gun->firstFireState, true);
   ASSERT_TRUE(shape->releaseImageSlot(0));
   passes(2);
   ASSERT_EQ(ghost->mountedImage(0), nullptr);
   EXPECT_EQ(ghost->images[0].fireSerial, shape->images[0].fireSerial);

   shape->requestImageMount(gun, 0, true, 0);
   passes(2);
   ASSERT_EQ(ghost->mountedImage(0), gun);
   EXPECT_EQ(stateOf(ghost), "Ready");
   EXPECT_EQ(ghost->images[0].lightStartTime, 0u);
   EXPECT_FALSE(shaking());
}

// A client shape that leaves the sim takes its shake out of the camera effects at once, not when its
// memory goes: a hold (a script deleting it during its own step) keeps the memory a while.
TEST_F(ShapeBaseImageNetTest, ARemovedShapeStopsShakingTheCameraWhileItIsStillHeld)
{
   shape->requestImageMount(image("RelayGun"), 0, true, 0);
   passes(2);
   shape->setImageTrigger(0, true);
   passes(2);
   ASSERT_TRUE(shaking());
   {
      SimObjectHold hold(ghost);
      ghost->deleteObject();
      EXPECT_EQ(CameraFXManager::get().size(), 0u);
      EXPECT_EQ(ghost->imageShake, nullptr);
   }
   ghost = nullptr;
}

TEST_F(ShapeBaseImageNetTest, EachReplayedFireThrowsOneShellAlongTheExitDirection)
{
   shape->requestImageMount(image("ShellGun"), 0, true, 0);
   passes(2);
   const U32 before = EffectCounts::get().debris;
   shape->setImageTrigger(0, true);
   passes(2);
   for (S32 fire = 0; fire < 2; fire++)
   {
      ghost->stepImageState(0, 0.1f);
      ticksThenUpdate(3);
   }
   // Three fires, three shells: the server's object throws none.
   EXPECT_EQ(EffectCounts::get().debris - before, 3u);
   U32 shells = 0;
   for (U32 i = 0; i < client->size(); i++)
      if (auto* shell = dynamic_cast<Debris*>(client->at(i)))
      {
         shells++;
         // Within 10 degrees of +x (both spreads at once reach just over 14) at the shell speed.
         EXPECT_NEAR(shell->getVelocity().len(), 2.0f, 1e-4f);
         EXPECT_GT(shell->getVelocity().x, 2.0f * std::cos(0.26f));
      }
   EXPECT_EQ(shells, 3u);
}

TEST_F(ShapeBaseImageNetTest, AShellKeepsTheShellSpeedOverItsCasingsLaunchSpeed)
{
   shape->requestImageMount(image("FastShellGun"), 0, true, 0);
   passes(2);
   shape->setImageTrigger(0, true);
   passes(2);
   U32 shells = 0;
   for (U32 i = 0; i < client->size(); i++)
      if (auto* shell = dynamic_cast<Debris*>(client->at(i)))
      {
         shells++;
         EXPECT_NEAR(shell->getVelocity().len(), 2.0f, 1e-4f);
      }
   EXPECT_EQ(shells, 1u);
}

TEST_F(ShapeBaseImageNetTest, OneEntryAtMostIsReplayedPerUpdateAndEightAreLost)
{
   ShapeBaseImageData* gun = image("RelayGun");
   const S32 fire = gun->firstFireState;
   const S32 altFire = gun->firstAltFireState;
   shape->requestImageMount(gun, 0, true, 0);
   passes(2);

   // A fire and an alternate fire between two updates: the client replays the fire.
   shape->enterImageState(0, altFire, true);
   shape->enterImageState(0, fire, true);
   passes(2);
   EXPECT_EQ(stateOf(ghost), "Fire");
   EXPECT_EQ(ghost->images[0].fireSerial, 1u);
   EXPECT_EQ(ghost->images[0].altFireSerial, 0u);

   // Eight fires leave the serial where it was: nothing is replayed.
   ghost->stepImageState(0, 0.1f);
   ASSERT_EQ(stateOf(ghost), "Ready");
   for (S32 i = 0; i < 8; i++)
      shape->enterImageState(0, fire, true);
   shape->images[0].altFireSerial = 0;
   passes(2);
   EXPECT_EQ(stateOf(ghost), "Ready");
   EXPECT_EQ(ghost->images[0].fireSerial, 1u);

   // A reload entry, then one of an image without a reload state, which puts the slot in state 0.
   shape->enterImageState(0, gun->firstReloadState, true);
   passes(2);
   EXPECT_EQ(stateOf(ghost), "Reload");
   shape->requestImageMount(image("TraceGun"), 1, false, 0);
   passes(2);
   ghost->stepImageState(1, 0.2f);
   ASSERT_EQ(stateOf(ghost, 1), "Ready");
   shape->images[1].reloadSerial = (shape->images[1].reloadSerial + 1) & 7;
   shape->markDirtyBits(ShapeBase::ImageMaskN << 1);
   passes(2);
   EXPECT_EQ(stateOf(ghost, 1), "Activate");
}

TEST_F(ShapeBaseImageNetTest, AJoiningClientStartsAFiringImageInItsFireStateWithoutEffects)
{
   ShapeBase* firing = makeShape();
   firing->requestImageMount(image("RelayGun"), 0, true, 0);
   firing->setImageTrigger(0, true);
   ASSERT_EQ(stateOf(firing), "Fire");
   inContainer(firing);
   passes(8);
   auto* joined = dynamic_cast<ShapeBase*>(firing->clientObject());
   ASSERT_NE(joined, nullptr);
   EXPECT_EQ(stateOf(joined), "Fire");
   EXPECT_EQ(joined->images[0].fireSerial, firing->images[0].fireSerial);
   EXPECT_EQ(joined->images[0].lightStartTime, 0u);
   EXPECT_EQ(joined->imageShake, nullptr);
   EXPECT_EQ(CameraFXManager::get().size(), 0u);
}

TEST_F(ShapeBaseImageNetTest, AnIdThatNamesNoImageIsAnInvalidPacket)
{
   shape->requestImageMount(image("RelayGun"), 0, true, 0);
   passes(2);
   std::vector<U8> parentBuffer(1024);
   BitStream parent(parentBuffer.data(), S32(parentBuffer.size()));
   shape->GameBase::packUpdate(server, ShapeBase::ImageMaskN, &parent);
   const S32 idAt = parent.getBitPosition() + 6;
   std::vector<U8> buffer(1024);
   BitStream stream(buffer.data(), S32(buffer.size()));
   shape->packUpdate(server, ShapeBase::ImageMaskN, &stream);
   const S32 end = stream.getBitPosition();
   // Any shape, no damage, threads or sounds, images, slot 0, an image: then its id.
   stream.setBitPosition(idAt);
   SimObject* blast = Sim::lookupObject("GunBlast");
   ASSERT_NE(blast, nullptr);
   stream.writeIntBits(U32(S32(blast->getId()) - GameBase::FirstDataBlockId), GameBase::DataBlockIdBits);
   stream.setBitPosition(end);
   stream.setBitPosition(0);
   ghost->unpackUpdate(client, &stream);
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet (mounted images).");
   EXPECT_EQ(ghost->mountedImage(0), image("RelayGun"));
}
} // namespace
