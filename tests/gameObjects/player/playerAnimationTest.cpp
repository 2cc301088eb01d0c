// Player animation: the directional choice of the action, script actions ending with
// "animationDone", image prefixes, the look threads, out-of-range actions and recoils, and skins
// reaching the first-person arms.

#include "gameObjects/player/playerTestSupport.h"
#include "materials/materialManager.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using PlayerTestSupport::PlayerFixture;

class PlayerAnimationTest : public PlayerFixture
{
protected:
   void SetUp() override
   {
      PlayerFixture::SetUp();
      writeBiped("shapes/armed.dts", {{"root"},
                                      {"run", Point3F(0, 3, 0)},
                                      {"P_run", Point3F(0, 3, 0)},
                                      {"head", {}, false},
                                      {"headside", {}, false},
                                      {"look", {}, false},
                                      {"light_recoil", {}, false}});
      eval("datablock PlayerData(ArmedData : BipedData) { shapeFile = \"shapes/armed.dts\"; };"
           "datablock PlayerData(StiffNeckData : ArmedData) { maxFreelookAngle = 0; };");
      clearLog();
   }
   F32 position(Player* player, TSThread* thread) { return player->shapeInst->threadPos(thread); }
   /// A registered client copy of a player of the datablock, with its first-person arms; null when
   /// it could not be registered.
   Player* makeGhost(const char* data)
   {
      Player* player = new Player();
      player->becomeGhost(0);
      player->assignDataBlock(playerData(data));
      if (!player->registerWithSim())
      {
         delete player;
         return nullptr;
      }
      Sim::rootGroup()->addObject(player);
      return player;
   }
   S32 sequenceOf(Player* player, const char* name)
   {
      return player->shapeInst->getShape()->findSequence(name);
   }
};

TEST_F(PlayerAnimationTest, MovingBackwardsWithOnlyARunPlaysItBackwards)
{
   Player* player = makePlayer();
   const struct
   {
      Point3F velocity;
      U32 action;
      bool forward;
   } rows[] = {{Point3F(0, 5, 0), PlayerData::RunForwardAnim, true},
               {Point3F(0, -5, 0), PlayerData::RunForwardAnim, false},
               {Point3F(0, 0.05f, 0), PlayerData::RootAnim, false}};
   for (const auto& row : rows)
   {
      player->linearVelocity = row.velocity;
      player->chooseActionAnimation();
      EXPECT_EQ(player->bodyAction.actionIndex, row.action) << row.velocity.y;
      EXPECT_EQ(player->bodyAction.playForward, row.forward) << row.velocity.y;
   }
   // More than nine ticks off the ground shows the root.
   player->linearVelocity.set(0, 5, 0);
   player->ticksWithoutGround = 10;
   player->chooseActionAnimation();
   EXPECT_EQ(player->bodyAction.actionIndex, U32(PlayerData::RootAnim));
}

TEST_F(PlayerAnimationTest, AScriptActionEndsFourTicksAfterItsLastFrameOnTheServer)
{
   makeFloor();
   Player* player = makePlayer();
   player->tickStep(&Move::NullMove);
   eval((std::string(player->getIdString()) + ".setActionThread(\"wave\");").c_str());
   EXPECT_EQ(player->bodyAction.actionIndex, 31u);
   EXPECT_TRUE(player->bodyAction.waitUntilEnd);
   EXPECT_FALSE(player->bodyAction.holdLastFrame);
   EXPECT_TRUE(player->bodyAction.lockSpine);
   // One second at 32 ms a tick reaches the end after 32 ticks; that tick and three more run the
   // delay of four down.
   S32 done = 0, atEnd = 0;
   for (S32 tick = 1; tick <= 40 && !done; tick++)
   {
      player->tickStep(&Move::NullMove);
      if (!atEnd && player->bodyAction.reachedEnd)
         atEnd = tick;
      if (log().find("animationDone") != std::string::npos)
         done = tick;
   }
   EXPECT_GE(atEnd, 32);
   EXPECT_LE(atEnd, 33);
   EXPECT_EQ(done, atEnd + 3);
   EXPECT_LT(player->bodyAction.actionIndex, U32(PlayerData::NumMoveActions));

   // Moving cancels a script action at once.
   eval((std::string(player->getIdString()) + ".setActionThread(\"wave\", true);").c_str());
   const Move forward = moveOf(0, 1);
   player->tickStep(&forward);
   EXPECT_NE(player->bodyAction.actionIndex, 31u);
}

TEST_F(PlayerAnimationTest, TheCurrentActionIsKeptUnlessForcedAndAPendingMountHoldsItsDelay)
{
   Player* player = makePlayer();
   player->setActionThread(PlayerData::RunForwardAnim, true, false, false, false, true);
   ASSERT_EQ(player->bodyAction.actionIndex, U32(PlayerData::RunForwardAnim));
   EXPECT_EQ(player->bodyAction.startDelayTicks, 4);

   // The same action in the same direction again changes nothing; forced, it starts afresh.
   player->bodyAction.startDelayTicks = 2;
   player->setActionThread(PlayerData::RunForwardAnim, true, false, false, false, false);
   EXPECT_EQ(player->bodyAction.startDelayTicks, 2);
   player->setActionThread(PlayerData::RunForwardAnim, false, false, false, false, false);
   EXPECT_EQ(player->bodyAction.startDelayTicks, 4) << "the other direction is a new start";
   player->setActionThread(PlayerData::RunForwardAnim, false, false, false, false, true);
   EXPECT_EQ(player->bodyAction.startDelayTicks, 4);

   // While a mount is pending the delay does not run down; the pending ticks do.
   player->mountPendingTicks = 3;
   player->stepActionAnimation();
   player->stepActionAnimation();
   EXPECT_EQ(player->mountPendingTicks, 1);
   EXPECT_EQ(player->bodyAction.startDelayTicks, 4);
   player->stepActionAnimation();
   EXPECT_EQ(player->mountPendingTicks, 0);
   EXPECT_EQ(player->bodyAction.startDelayTicks, 3) << "the tick that ends the wait counts";
   player->stepActionAnimation();
   EXPECT_EQ(player->bodyAction.startDelayTicks, 2);
}

TEST_F(PlayerAnimationTest, DeathAndSeatedActionsAreKnownByTheirNames)
{
   writeBiped("shapes/resting.dts",
              {{"root"}, {"death1", {}, false}, {"SITTING", {}, false}, {"wave", {}, false}});
   eval("datablock PlayerData(RestingData : BipedData) { shapeFile = \"shapes/resting.dts\"; };");
   Player* player = makePlayer("RestingData");
   const struct
   {
      const char* action;
      bool death, seated;
   } rows[] = {{"death1", true, false}, {"sitting", false, true}, {"wave", false, false}};
   for (const auto& row : rows)
   {
      ASSERT_TRUE(player->setActionThreadByName(row.action, false, true, false)) << row.action;
      EXPECT_EQ(player->inDeathAction(), row.death) << row.action;
      EXPECT_EQ(player->inSeatedAction(), row.seated) << row.action;
   }
   player->setActionThread(PlayerData::RootAnim, true, false, false, false, true);
   EXPECT_FALSE(player->inDeathAction());
   EXPECT_FALSE(player->inSeatedAction());
}

TEST_F(PlayerAnimationTest, ADeadBodyIsLaidOntoTheGroundBelowItWithinReach)
{
   makeFloor();
   // A step 0.3 high under the body's +x side from x = 0.3 on; the body's box is 1 wide.
   makeBlock(Point3F(1.15f, 20, 0), Point3F(1.7f, 4, 0.3f));
   Player* player = makePlayer();
   // Where the body lies, the time argument, then what the laid matrix holds: its up axis (x and
   // z) and its height, or no matrix at all.
   const struct
   {
      Point3F position;
      F32 tau;
      bool laid;
      F32 upX, upZ, height;
   } rows[] = {
       // Flat ground: the three corner rays agree; upright, lifted by 0.1.
       {Point3F(0, 0, 0), 1.0f, true, 0.0f, 1.0f, 0.1f},
       // Ground 2 below: still within reach.
       {Point3F(0, 0, 2.0f), 1.0f, true, 0.0f, 1.0f, 2.1f},
       // Ground 2.5 below, or none within 4: nothing to lie on.
       {Point3F(0, 0, 2.5f), 1.0f, false, 0, 0, 0},
       {Point3F(500, 500, 0), 1.0f, false, 0, 0, 0},
       // Over the step's edge: the corners tilt the body away from the step, a quarter of the
       // 0.032 time step at most, and it sinks by at most 0.15 of it.
       {Point3F(0, 20, 0), 1.0f, true, -0.008f / std::sqrt(0.008f * 0.008f + 0.992f * 0.992f),
        0.992f / std::sqrt(0.008f * 0.008f + 0.992f * 0.992f), 0.1f - 0.032f * 0.15f},
       // No time, no turn and no sink.
       {Point3F(0, 20, 0), 0.0f, true, 0.0f, 1.0f, 0.1f},
   };
   for (const auto& row : rows)
   {
      Player::DeathFall record;
      MatrixF laid;
      const bool got = player->conformDeathPoseToGround(record, row.tau, row.position, 0.0f, 0.5f, &laid);
      EXPECT_EQ(got, row.laid) << row.position.x << " " << row.position.y << " " << row.position.z;
      if (!got || !row.laid)
         continue;
      const Point3F up = laid.getColumn(2);
      EXPECT_NEAR(up.x, row.upX, 1e-4f) << row.position.y << " " << row.tau;
      EXPECT_NEAR(up.y, 0.0f, 1e-4f) << row.position.y;
      EXPECT_NEAR(up.z, row.upZ, 1e-4f) << row.position.y << " " << row.tau;
      EXPECT_NEAR(laid.getPosition().z, row.height, 1e-4f) << row.position.y << " " << row.tau;
      // The record is the caller's: conforming reads it and leaves it as it was.
      EXPECT_EQ(record.currentNormal, Point3F(0, 0, 1));
      EXPECT_EQ(record.currentSink, 0.0f);
   }
}

TEST_F(PlayerAnimationTest, OnlyADeathActionLaysTheDrawnBodyOntoTheGround)
{
   writeBiped("shapes/mortal.dts", {{"root"}, {"death1", {}, false}});
   eval("datablock PlayerData(MortalData : BipedData) { shapeFile = \"shapes/mortal.dts\"; };");
   makeFloor();
   Player* player = makePlayer("MortalData");
   player->interpolateStep(1.0f);
   EXPECT_NEAR(player->getRenderTransform().getPosition().z, 0.0f, 1e-4f) << "alive: drawn where it stands";
   ASSERT_TRUE(player->setActionThreadByName("death1", false, true, false));
   player->interpolateStep(1.0f);
   EXPECT_NEAR(player->getRenderTransform().getPosition().z, 0.1f, 1e-4f) << "dead: laid on the floor";
   // Out of the death action the record's normal and sink go back to upright.
   player->deathFall.currentNormal.set(1, 0, 0);
   player->deathFall.currentSink = 0.5f;
   player->setActionThread(PlayerData::RootAnim, true, false, false, false, true);
   player->interpolateStep(1.0f);
   EXPECT_EQ(player->deathFall.currentNormal, Point3F(0, 0, 1));
   EXPECT_EQ(player->deathFall.currentSink, 0.0f);
   EXPECT_NEAR(player->getRenderTransform().getPosition().z, 0.0f, 1e-4f);
}

TEST_F(PlayerAnimationTest, AnImagePrefixReplacesActionsAndSprintFallsBackToTheStandOnes)
{
   Player* player = makePlayer("ArmedData");
   EXPECT_EQ(player->actionSequenceForImages(PlayerData::RunForwardAnim), -1);
   player->requestImageMount(Sim::lookupObjectOf<ShapeBaseImageData>("PistolImage"), 0, true, 0);
   ASSERT_NE(player->mountedImage(0), nullptr);
   const S32 armedRun = sequenceOf(player, "P_run");
   EXPECT_EQ(player->actionSequenceForImages(PlayerData::RunForwardAnim), armedRun);
   EXPECT_EQ(player->actionSequenceForImages(PlayerData::SprintForwardAnim), armedRun);
   EXPECT_EQ(player->actionSequenceForImages(PlayerData::RootAnim), -1);
   player->setActionThread(PlayerData::RunForwardAnim, true, false, false, false, true);
   EXPECT_EQ(player->shapeInst->threadSequence(player->bodyAction.tsThread), armedRun);
   String prefixes[4];
   player->collectImageAnimPrefixes(prefixes);
   EXPECT_STREQ(prefixes[3].chars(), "P");
   EXPECT_STREQ(prefixes[0].chars(), "");
}

TEST_F(PlayerAnimationTest, LookThreadsFollowTheHeadAcrossTheirRange)
{
   Player* player = makePlayer("ArmedData");
   ASSERT_NE(player->headPitchThread, nullptr);
   ASSERT_NE(player->headYawThread, nullptr);
   ASSERT_NE(player->armAction.tsThread, nullptr);
   const struct
   {
      F32 pitch;
      F32 expected;
   } rows[] = {{-1.396263f, 0.0f}, {1.396263f, 1.0f}, {0.0f, 0.5f}, {3.0f, 1.0f}};
   for (const auto& row : rows)
   {
      player->interp.fromHead.set(row.pitch, 0, 0);
      player->interp.headStep.set(0, 0, 0);
      player->refreshLookAnimation(0.0f);
      EXPECT_NEAR(position(player, player->headPitchThread), row.expected, 1e-5f) << row.pitch;
      EXPECT_NEAR(position(player, player->armAction.tsThread), row.expected, 1e-5f) << row.pitch;
   }
   // Free look across its range; a control object pins the arms at the middle.
   player->interp.fromHead.set(-1.396263f, 0, 1.5f);
   Player* other = makePlayer("BipedData", Point3F(5, 0, 0));
   ASSERT_TRUE(player->takeControlOf(other));
   player->refreshLookAnimation(0.0f);
   EXPECT_NEAR(position(player, player->headYawThread), 0.75f, 1e-5f);
   EXPECT_NEAR(position(player, player->armAction.tsThread), 0.5f, 1e-5f);
   player->assignControlObject(nullptr);

   // Without a freelook range the head stays centred instead of dividing by zero.
   Player* stiff = makePlayer("StiffNeckData", Point3F(10, 0, 0));
   stiff->interp.fromHead.set(0, 0, 1.0f);
   stiff->refreshLookAnimation(0.0f);
   EXPECT_EQ(position(stiff, stiff->headYawThread), 0.5f);
}

TEST_F(PlayerAnimationTest, ActionsBeyondTheTableAreOutOfRange)
{
   Player* player = makePlayer();
   ASSERT_EQ(playerData("BipedData")->actionCount, 32u);
   player->setActionThread(PlayerData::RootAnim, true, false, false, false, true);
   for (U32 action : {32u, 300u, 600u})
   {
      mCapture.clear();
      player->setActionThread(action, true, false, false, false, true);
      EXPECT_TRUE(mCapture.has(
          ConsoleLogLevelError,
          ("Player::setActionThread(" + std::to_string(action) + "): Player action out of range").c_str()))
          << action;
      EXPECT_EQ(player->bodyAction.actionIndex, U32(PlayerData::RootAnim));
      EXPECT_FALSE(player->setArmThread(action));
   }
   // A sequence the shape lacks leaves the action as it was; the same action again does nothing.
   player->setActionThread(PlayerData::BackBackwardAnim, true, false, false, false, true);
   EXPECT_EQ(player->bodyAction.actionIndex, U32(PlayerData::RootAnim));
   EXPECT_FALSE(player->setActionThreadByName("root", false, false, false));
   EXPECT_TRUE(player->setArmThreadByName("wave"));
   EXPECT_FALSE(player->setArmThreadByName("wave"));
   EXPECT_FALSE(player->setArmThreadByName("nothing"));
}

TEST_F(PlayerAnimationTest, RecoilKindsOutsideTheThreeAreIgnored)
{
   Player* player = makePlayer("ArmedData");
   // Recoil threads live on clients; the server copy has none and ignores every kind.
   player->playImageRecoil(0, ShapeBaseImageData::StateData::RecoilState(1));
   EXPECT_EQ(player->recoilAnimThread, nullptr);
   TSThread* thread = player->shapeInst->newThread();
   player->recoilAnimThread = thread;
   player->shapeInst->setThreadSpeed(thread, 0.0f);
   const S32 light = sequenceOf(player, "light_recoil");
   for (S32 kind : {0, 4, 7, -1})
   {
      player->playImageRecoil(0, ShapeBaseImageData::StateData::RecoilState(kind));
      EXPECT_EQ(player->shapeInst->threadSpeed(thread), 0.0f) << kind;
   }
   player->playImageRecoil(0, ShapeBaseImageData::StateData::RecoilState(1));
   EXPECT_EQ(player->shapeInst->threadSequence(thread), light);
   EXPECT_EQ(player->shapeInst->threadSpeed(thread), 1.0f);
}

TEST_F(PlayerAnimationTest, TheArmsPlayTheSequenceNamedByTheImagesFirstPersonPrefix)
{
   writeBiped("shapes/arms.dts", {{"root"}, {"fire"}, {"I_fire"}, {"F_fire"}});
   eval("datablock PlayerData(ArmsData : BipedData) { shapeNameFP[0] = \"shapes/arms.dts\";"
        " imageAnimPrefixFP = \"F\"; };"
        "datablock ShapeBaseImageData(ArmsImage : PistolImage) { imageAnimPrefixFP = \"I\"; };");
   Player* player = makeGhost("ArmsData");
   ASSERT_NE(player, nullptr);
   ASSERT_NE(player->armShapeInst[0], nullptr);
   ASSERT_NE(player->armStateThread[0], nullptr);
   TSShapeInstance* arms = player->armShapeInst[0];
   // The player's own first-person prefix is for the images' sequences, not for its arms.
   const struct
   {
      const char* image;
      const char* played;
   } rows[] = {{"ArmsImage", "I_fire"}, {"PistolImage", "fire"}};
   for (const auto& row : rows)
   {
      player->images[0].image = Sim::lookupObjectOf<ShapeBaseImageData>(row.image);
      arms->startSequence(player->armStateThread[0], arms->getShape()->findSequence("root"), 0.0f);
      player->playArmImageStateAnimation(0, 0, nullptr, "fire", 0.0f, 1.0f, false);
      EXPECT_EQ(arms->threadSequence(player->armStateThread[0]), arms->getShape()->findSequence(row.played))
          << row.image;
   }
   player->images[0].image = nullptr;
   player->deleteObject();
}

TEST_F(PlayerAnimationTest, ASkinReachesTheArmsWithTheBody)
{
   writeShapeFile("shapes/skinnedArms.dts", *PlayerTestSupport::makeGun(false));
   eval(
       "datablock PlayerData(SkinnedArmsData : BipedData) { shapeNameFP[2] = \"shapes/skinnedArms.dts\"; };");
   const bool ownManager = MaterialManager::get() == nullptr;
   if (ownManager)
      MaterialManager::createGlobal();
   MaterialManager::get()->bindTextureToMaterial("blueMat", "blueSkin");
   MaterialManager::get()->bindTextureToMaterial("redMat", "redSkin");
   Player* player = makeGhost("SkinnedArmsData");
   ASSERT_NE(player, nullptr);
   ASSERT_NE(player->armShapeInst[2], nullptr);
   const auto armsMaterial = [&]
   { return std::string(player->armShapeInst[2]->getMaterialList()->getMaterialName(0).chars()); };
   const auto bodyMaterial = [&]
   { return std::string(player->shapeInst->getMaterialList()->getMaterialName(0).chars()); };
   ASSERT_EQ(armsMaterial(), "gunMat");
   const struct
   {
      const char* skin;
      const char* arms;
      const char* body;
   } rows[] = {{"gun=blue", "blueMat", "bipedMat"},
               {"red", "redMat", "bipedMat"},
               {"biped=blue", "redMat", "blueMat"}};
   for (const auto& row : rows)
   {
      player->skinNameTag.intern(row.skin);
      player->applySkin();
      EXPECT_EQ(armsMaterial(), row.arms) << row.skin;
      EXPECT_EQ(bodyMaterial(), row.body) << row.skin;
   }
   player->deleteObject();
   if (ownManager)
      MaterialManager::destroyGlobal();
}
} // namespace
