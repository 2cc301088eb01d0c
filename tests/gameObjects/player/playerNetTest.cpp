// Players over a local connection: the controlling client predicts its player bit for bit with the
// server over 300 ticks of varied input; a watched player is walked to the server's corrections
// over at most three warp ticks; what the update carries of actions; control states with control
// objects, and the ones no correct server sends; the controlling client gets no move block and
// its energy only once.

#include "collision/boxConvex.h"
#include "console/simEvents.h"
#include "core/stream/bitStream.h"
#include "gameObjects/effects/cameraFX.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/moveList.h"
#include "gameObjects/player/playerTestSupport.h"
#include "gameObjects/processList.h"
#include "gameObjects/staticShape.h"
#include "scene/sceneManager.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using PlayerTestSupport::PlayerFixture;

U32 bitsOf(F32 value)
{
   U32 bits;
   std::memcpy(&bits, &value, sizeof(bits));
   return bits;
}

class PlayerNetTest : public PlayerFixture
{
protected:
   void SetUp() override
   {
      PlayerFixture::SetUp();
      MoveManager::reset();
      makeFloor();
      connectLocalClient();
   }
   void TearDown() override
   {
      MoveManager::reset();
      PlayerFixture::TearDown();
   }

   /// A server player outside the container: its ghost never meets it, only the floor.
   Player* makeServerPlayer(const Point3F& position)
   {
      Player* player = new Player();
      player->assignDataBlock(playerData("BipedData"));
      player->setTransform(MatrixF(EulerAnglesF(0, 0, 0), position));
      EXPECT_TRUE(player->registerWithSim());
      Sim::rootGroup()->addObject(player);
      return player;
   }

   /// A server player, ghosted to every client, that has walked five ticks forward since the
   /// ghost was made; the update that tells of it is not sent yet. Its ghost, or null.
   Player* walkingGhost()
   {
      Player* player = makeServerPlayer(Point3F(0, 0, 0));
      player->enterGhostAlwaysSet();
      startGhosting();
      const Move forward = moveOf(0, 1);
      for (S32 tick = 0; tick < 5; tick++)
         player->tickStep(&forward);
      return dynamic_cast<Player*>(player->clientObject());
   }

   /// Makes the server player the client's control object and starts ghosting: its ghost on the
   /// client, or null.
   Player* controlledGhostOf(Player* player)
   {
      server->setControlObject(player);
      server->startGhosting();
      passes(8);
      Player* ghost = dynamic_cast<Player*>(client->getControlObject());
      return ghost != player ? ghost : nullptr;
   }

   /// One pass of the main loop: both lists tick, then the network runs.
   void pass()
   {
      ServerProcessList::get()->advanceMs(ProcessList::TickMs);
      ClientProcessList::get()->advanceMs(ProcessList::TickMs);
      passes(1);
   }
};

TEST_F(PlayerNetTest, APlayerAndItsLocalGhostAreNoObstacleToEachOther)
{
   Player* player = makeServerPlayer(Point3F(0, 0, 0));
   Player* ghost = controlledGhostOf(player);
   ASSERT_NE(ghost, nullptr);
   Player* other = makeServerPlayer(Point3F(0.5f, 0, 0));

   // Each player is asked for its box convex for the working list of another object, over a box
   // that holds them all: the server's player and its ghost leave each other out, and only them.
   const Box3F around(Point3F(-5, -5, -5), Point3F(5, 5, 5));
   struct Case
   {
      const char* name;
      Player* asking;
      Player* asked;
      bool found;
   };
   const Case cases[] = {
       {"the ghost asks its server player", ghost, player, false},
       {"the server player asks its ghost", player, ghost, false},
       {"the ghost asks another server player", ghost, other, true},
       {"another server player asks the server player", other, player, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      OrthoBoxConvex working;
      working.mObject = c.asking;
      c.asked->collectConvexes(around, &working);
      EXPECT_EQ(working.findInWorkingList(BoxConvexKind, c.asked) != nullptr, c.found);
   }
}

TEST_F(PlayerNetTest, TheControllingClientPredictsItsPlayerBitForBit)
{
   Player* player = makeServerPlayer(Point3F(0, 0, 0));
   Player* ghost = controlledGhostOf(player);
   ASSERT_NE(ghost, nullptr);

   S32 mismatches = 0;
   for (S32 tick = 0; tick < 300; tick++)
   {
      MoveManager::forwardAction = (tick / 40) % 2 ? 1.0f : 0.5f;
      MoveManager::rightAction = F32(S32(tick * 7 % 11) - 5) / 10.0f;
      MoveManager::yaw = (tick % 50) < 25 ? 0.02f : -0.01f;
      MoveManager::triggerCount[2] = tick / 60;
      pass();
      // A mismatch would send the server's state and hide a prediction that went astray.
      mismatches += server->moveList()->mismatch();
   }
   MoveManager::reset();
   for (S32 i = 0; i < 40; i++)
      pass();
   ghost = dynamic_cast<Player*>(client->getControlObject());
   ASSERT_NE(ghost, nullptr);
   const Point3F at = player->transformRef().getPosition();
   EXPECT_GT(at.len(), 10.0f);
   const Point3F predicted = ghost->transformRef().getPosition();
   for (U32 axis = 0; axis < 3; axis++)
   {
      EXPECT_EQ(bitsOf(predicted[axis]), bitsOf(at[axis])) << axis;
      EXPECT_EQ(bitsOf(ghost->linearVelocity[axis]), bitsOf(player->linearVelocity[axis])) << axis;
   }
   EXPECT_EQ(bitsOf(ghost->bodyRotation.z), bitsOf(player->bodyRotation.z));
   EXPECT_EQ(mismatches, 0);
   EXPECT_FALSE(NetConnection::hasPacketError());
}

TEST_F(PlayerNetTest, TheControllingClientGetsEnergyOnlyOnceAndNoMoveBlock)
{
   // The same server push, the full energy and a jump of five units, reaches the watched player's
   // ghost and not the controlled one's, which predicts itself from its moves.
   Player* controlled = makeServerPlayer(Point3F(0, 0, 0));
   Player* watched = makeServerPlayer(Point3F(20, 0, 0));
   watched->enterGhostAlwaysSet();
   for (Player* player : {controlled, watched})
      player->assignEnergyLevel(30.0f);
   server->setControlObject(controlled);
   server->startGhosting();
   passes(8);
   Player* controlledGhost = dynamic_cast<Player*>(controlled->clientObject());
   Player* watchedGhost = dynamic_cast<Player*>(watched->clientObject());
   ASSERT_NE(controlledGhost, nullptr);
   ASSERT_NE(watchedGhost, nullptr);
   ASSERT_EQ(client->getControlObject(), controlledGhost);
   // The initial update carries the energy to both, as a share in five bits.
   const F32 step = 60.0f / 31.0f;
   EXPECT_NEAR(controlledGhost->getEnergyLevel(), 30.0f, step);
   EXPECT_NEAR(watchedGhost->getEnergyLevel(), 30.0f, step);

   const struct
   {
      Player* player;
      Player* ghost;
      F32 energy;
      F32 y;
   } rows[] = {{controlled, controlledGhost, 30.0f, 0.0f}, {watched, watchedGhost, 60.0f, 5.0f}};
   for (const auto& row : rows)
   {
      row.player->assignEnergyLevel(60.0f);
      row.player->setTransform(
          MatrixF(EulerAnglesF(0, 0, 0), row.player->transformRef().getPosition() + Point3F(0, 5, 0)));
      row.player->markDirtyBits(Player::MoveMask);
   }
   passes(3);
   for (const auto& row : rows)
   {
      while (row.ghost->interp.warpTicksLeft > 0)
         row.ghost->tickStep(nullptr);
      EXPECT_NEAR(row.ghost->getEnergyLevel(), row.energy, step) << row.energy;
      EXPECT_NEAR(row.ghost->transformRef().getPosition().y, row.y, 0.01f) << row.energy;
   }
   EXPECT_FALSE(NetConnection::hasPacketError());
}

TEST_F(PlayerNetTest, AWatchedPlayerWalksToCorrectionsOverAtMostThreeTicks)
{
   Player* player = makeServerPlayer(Point3F(0, 0, 0));
   player->enterGhostAlwaysSet();
   startGhosting();
   Player* ghost = dynamic_cast<Player*>(player->clientObject());
   ASSERT_NE(ghost, nullptr);
   // Speed before and after, offset of the update from where the ghost stands, the two warp
   // globals: the ticks of the walk as the update stream's table gives them. The least count is
   // weighed before the limit cuts it, so a least count above the limit still lets big
   // corrections walk.
   const struct
   {
      F32 speed;
      F32 offset;
      S32 warpTicks;
      F32 minWarp;
      S32 maxWarp;
   } rows[] = {{10.0f, 3.0f, 3, 0.5f, 3}, {10.0f, 0.1f, 0, 0.5f, 3}, {0.0f, 0.0f, 3, 0.5f, 3},
               {10.0f, 0.5f, 2, 0.5f, 3}, {10.0f, 3.0f, 3, 5.0f, 3}, {10.0f, 1.0f, 0, 5.0f, 3},
               {10.0f, 3.0f, 5, 0.5f, 5}};
   F32 x = 0.0f;
   for (const auto& row : rows)
   {
      Player::sMinWarpTicks = row.minWarp;
      Player::sMaxWarpTicks = row.maxWarp;
      x += 20.0f;
      // Both at rest at the start, then the server's copy moves.
      player->linearVelocity.set(row.speed, 0, 0);
      player->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(x, 0, 0)));
      player->markDirtyBits(Player::MoveMask);
      passes(3);
      ASSERT_EQ(ghost->interp.warpTicksLeft, 0);
      ASSERT_NEAR(ghost->interp.fromPosition.x, x, 1e-3f);
      ghost->interp.tickFraction = 0.0f;
      player->SceneObject::setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(x + row.offset, 0, 0)));
      player->markDirtyBits(Player::MoveMask);
      passes(3);
      EXPECT_EQ(ghost->interp.warpTicksLeft, row.warpTicks) << row.speed << " " << row.offset;
      if (row.warpTicks > 0)
         EXPECT_NEAR(ghost->interp.warpPositionStep.x, row.offset / F32(row.warpTicks), 2e-3f);
      else
         EXPECT_NEAR(ghost->transformRef().getPosition().x, x + row.offset, 2e-3f);
      // The warp walks one step a tick, without physics.
      for (S32 i = 0; i < row.warpTicks; i++)
         ghost->tickStep(nullptr);
      EXPECT_NEAR(ghost->transformRef().getPosition().x, x + row.offset, 2e-3f);
      EXPECT_EQ(ghost->interp.warpTicksLeft, 0);
   }
}

TEST_F(PlayerNetTest, AWatchedGhostPredictsWithTheLastMoveForItsTicksThenStands)
{
   // The server's player walks; its update carries the move it walked with.
   Player* ghost = walkingGhost();
   ASSERT_NE(ghost, nullptr);
   const Move forward = moveOf(0, 1);
   passes(3);
   ASSERT_EQ(ghost->predictTicksLeft, Player::sMaxPredictionTicks);
   ASSERT_EQ(ghost->interp.lastMove.y, forward.y);
   while (ghost->interp.warpTicksLeft > 0)
      ghost->tickStep(nullptr);
   // Drawn every frame, the ghost runs its physics on the last move while its ticks last.
   F32 last = ghost->transformRef().getPosition().y;
   S32 moving = 0;
   for (S32 tick = 0; tick < 40; tick++)
   {
      ghost->lastRenderStamp = SceneManager::frameStamp();
      ghost->tickStep(nullptr);
      const F32 y = ghost->transformRef().getPosition().y;
      moving += y != last;
      last = y;
   }
   EXPECT_EQ(moving, Player::sMaxPredictionTicks);
   // Ticks without prediction left use none: the count stays at 0 for the next update to refill.
   EXPECT_EQ(ghost->predictTicksLeft, 0);
   // Not drawn, a ghost runs no physics at all.
   ghost->predictTicksLeft = 5;
   ghost->lastRenderStamp = 0;
   ghost->tickStep(nullptr);
   EXPECT_EQ(ghost->transformRef().getPosition().y, last);
}

TEST_F(PlayerNetTest, AGhostRunsItsPhysicsInTheFrameItWasUpdatedOrDrawnIn)
{
   Player* ghost = walkingGhost();
   ASSERT_NE(ghost, nullptr);
   // A frame is drawn before the update: the update stamps the ghost with that frame.
   SceneManager::advanceFrameStamp();
   passes(3);
   EXPECT_EQ(ghost->lastRenderStamp, SceneManager::frameStamp());
   while (ghost->interp.warpTicksLeft > 0)
      ghost->tickStep(nullptr);
   const auto moves = [&]()
   {
      const F32 before = ghost->transformRef().getPosition().y;
      ghost->tickStep(nullptr);
      return ghost->transformRef().getPosition().y != before;
   };
   EXPECT_TRUE(moves()) << "updated in this frame";
   // A frame drawn without the ghost, and no update since: no physics.
   SceneManager::advanceFrameStamp();
   EXPECT_FALSE(moves()) << "neither drawn nor updated in this frame";
   // Drawn in a frame, it runs its physics in the ticks before the next frame.
   ghost->lastRenderStamp = SceneManager::frameStamp();
   EXPECT_TRUE(moves()) << "drawn in this frame";
}

TEST_F(PlayerNetTest, OnlyScriptActionsTravelAndIndicesBeyondTheTableAreIgnored)
{
   Player* player = makeServerPlayer(Point3F(0, 0, 0));
   player->enterGhostAlwaysSet();
   startGhosting();
   Player* ghost = dynamic_cast<Player*>(player->clientObject());
   ASSERT_NE(ghost, nullptr);
   // A built-in action never travels: the ghost chooses its own.
   player->setActionThread(PlayerData::RunForwardAnim, true, false, false, false, true);
   player->markDirtyBits(Player::ActionMask);
   passes(3);
   EXPECT_NE(ghost->bodyAction.actionIndex, U32(PlayerData::RunForwardAnim));
   // A script action does, with its flags.
   ASSERT_TRUE(player->setActionThreadByName("wave", true, true, true));
   passes(3);
   EXPECT_EQ(ghost->bodyAction.actionIndex, 31u);
   EXPECT_TRUE(ghost->bodyAction.holdLastFrame);
   EXPECT_TRUE(ghost->bodyAction.lockSpine);
   // An index this client's table lacks is ignored, without an error.
   player->bodyAction.actionIndex = 300;
   player->markDirtyBits(Player::ActionMask);
   mCapture.clear();
   passes(3);
   EXPECT_EQ(ghost->bodyAction.actionIndex, 31u);
   EXPECT_FALSE(NetConnection::hasPacketError());
   EXPECT_FALSE(
       mCapture.has(ConsoleLogLevelError, "Player::setActionThread(300): Player action out of range"));
   // The arm thread: the look action in the initial update is left out; another one travels.
   EXPECT_EQ(ghost->armAction.actionIndex, 28u);
   EXPECT_FALSE(ghost->setArmThread(300));
}

TEST_F(PlayerNetTest, AGhostMadeDuringALandingKeepsTheScriptActionItWasSent)
{
   writeBiped("shapes/lander.dts", {{"root"}, {"land", {}, false}, {"wave", {}, false}});
   eval("datablock PlayerData(LanderData : BipedData) { shapeFile = \"shapes/lander.dts\"; };");
   Player* player = new Player();
   player->assignDataBlock(playerData("LanderData"));
   player->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 0, 0)));
   ASSERT_TRUE(player->registerWithSim());
   Sim::rootGroup()->addObject(player);
   player->changeMoveState(Player::MotionRecover, 10);
   ASSERT_EQ(player->bodyAction.actionIndex, U32(PlayerData::LandAnim));
   ASSERT_TRUE(player->setActionThreadByName("wave", true, true, false));
   const U32 wave = player->bodyAction.actionIndex;
   ASSERT_GE(wave, U32(PlayerData::NumMoveActions));
   // The first update reaches the ghost before it is added: its recovery must not start the land
   // action over the script action the same update carried.
   player->enterGhostAlwaysSet();
   startGhosting();
   Player* ghost = dynamic_cast<Player*>(player->clientObject());
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->motionState, Player::MotionRecover);
   EXPECT_EQ(ghost->bodyAction.actionIndex, wave);
   EXPECT_TRUE(ghost->bodyAction.holdLastFrame);
}

TEST_F(PlayerNetTest, ControlStatesCarryTheControlObjectAndRefuseWhatNoServerSends)
{
   Player* player = makeServerPlayer(Point3F(0, 0, 0));
   StaticShape* crate = new StaticShape();
   crate->assignDataBlock(Sim::lookupObjectOf<StaticShapeData>("CrateData"));
   ASSERT_TRUE(crate->registerWithSim());
   Sim::rootGroup()->addObject(crate);
   crate->enterGhostAlwaysSet();
   server->setControlObject(player);
   server->startGhosting();
   passes(8);
   ASSERT_TRUE(player->takeControlOf(crate));
   Player* ghost = dynamic_cast<Player*>(client->getControlObject());
   ASSERT_NE(ghost, nullptr);

   // Written by the server with the crate as control object; read back by the client.
   player->jumpingAllowed = false;
   player->ticksSinceJumpSurface = 20;
   U8 buffer[1024] = {};
   BitStream out(buffer, sizeof(buffer));
   player->writeControlState(server, &out);
   BitStream in(buffer, sizeof(buffer));
   ghost->readControlState(client, &in);
   EXPECT_FALSE(NetConnection::hasPacketError());
   EXPECT_EQ(in.getBitPosition(), out.getBitPosition());
   EXPECT_EQ(ghost->controlObject(), crate->clientObject());
   EXPECT_FALSE(ghost->jumpingAllowed);
   EXPECT_TRUE(ghost->sprintingAllowed);
   EXPECT_EQ(ghost->ticksSinceJumpSurface, 15);

   // With every allowance on, one clear flag stands for all six, and the client turns all six on.
   player->jumpingAllowed = true;
   U8 allOn[1024] = {};
   BitStream outAllOn(allOn, sizeof(allOn));
   player->writeControlState(server, &outAllOn);
   EXPECT_EQ(outAllOn.getBitPosition() + 6, out.getBitPosition());
   BitStream inAllOn(allOn, sizeof(allOn));
   ghost->readControlState(client, &inAllOn);
   EXPECT_FALSE(NetConnection::hasPacketError());
   EXPECT_TRUE(ghost->jumpingAllowed);

   // The same state read where that ghost index names nothing is an invalid packet.
   GameConnection* stranger = new GameConnection();
   ASSERT_TRUE(stranger->registerWithSim());
   BitStream again(buffer, sizeof(buffer));
   ghost->assignControlObject(nullptr);
   ghost->readControlState(stranger, &again);
   EXPECT_TRUE(NetConnection::hasPacketError());
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet (control object).");
   EXPECT_EQ(ghost->controlObject(), nullptr);
   NetConnection::recordPacketError("%s", "");
   stranger->deleteObject();
   player->assignControlObject(nullptr);
}

TEST_F(PlayerNetTest, AnInheritedEnergyTravelsAsAShareOfThePlayersOwnMost)
{
   // A rider of 60 at most on a crate of 100 at most holding 30: the update carries 30 / 60, which
   // the ghost multiplies by its 60 again (the crate's own share, 30 / 100, would come back as 18).
   eval("datablock StaticShapeData(EnergyCrateTestData : CrateData) { maxEnergy = 100; };"
        "datablock PlayerData(RiderBipedTestData : BipedData) { inheritEnergyFromMount = true; };");
   Player* player = new Player();
   player->assignDataBlock(playerData("RiderBipedTestData"));
   ASSERT_TRUE(player->registerWithSim());
   Sim::rootGroup()->addObject(player);
   StaticShape* crate = new StaticShape();
   crate->assignDataBlock(Sim::lookupObjectOf<StaticShapeData>("EnergyCrateTestData"));
   ASSERT_TRUE(crate->registerWithSim());
   Sim::rootGroup()->addObject(crate);
   crate->assignEnergyLevel(30.0f);
   ASSERT_TRUE(crate->attachMountedObject(player, 0, MatrixF()));
   ASSERT_EQ(player->getEnergyLevel(), 30.0f);

   // With no bit set the energy is the last thing written.
   U8 buffer[1024] = {};
   BitStream out(buffer, sizeof(buffer));
   player->packUpdate(server, 0, &out);
   BitStream in(buffer, sizeof(buffer));
   in.setBitPosition(out.getBitPosition() - 5);
   EXPECT_NEAR(in.readUnitFloat(5) * 60.0f, 30.0f, 60.0f / 31.0f);
   crate->detachMountedObject(player);
}

TEST_F(PlayerNetTest, TheCameraShakesStopWhenTheLocalPlayerIsDownAndOnlyThen)
{
   Player* player = makeServerPlayer(Point3F(0, 0, 0));
   Player* other = makeServerPlayer(Point3F(5, 0, 0));
   other->enterGhostAlwaysSet();
   Player* ghost = controlledGhostOf(player);
   ASSERT_NE(ghost, nullptr);
   Player* watched = dynamic_cast<Player*>(other->clientObject());
   ASSERT_NE(watched, nullptr);
   // Whose frame runs, in which damage state, and whether the shake is still there after it.
   const struct
   {
      Player* who;
      ShapeBase::DamageState state;
      bool shakes;
   } rows[] = {{ghost, ShapeBase::Enabled, true},
               {ghost, ShapeBase::Disabled, false},
               {ghost, ShapeBase::Destroyed, false},
               {watched, ShapeBase::Disabled, true},
               {watched, ShapeBase::Destroyed, true}};
   CameraFXManager& effects = CameraFXManager::get();
   for (const auto& row : rows)
   {
      effects.clear();
      CameraShake* shake = new CameraShake();
      shake->duration = 100.0f;
      effects.addFX(shake);
      row.who->damageState = row.state;
      row.who->advanceFrame(0.016f);
      EXPECT_EQ(effects.size(), row.shakes ? 1u : 0u) << (row.who == ghost) << " " << row.state;
      row.who->damageState = ShapeBase::Enabled;
   }
   effects.clear();
}

TEST_F(PlayerNetTest, ADriverPassesItsMoveOnWhileEnabledAndKeepsTheFreeLook)
{
   // The driver's damage state, whether the move looks freely; then whether the driven player
   // runs and turns, and whether the driver turns (its head, or its body where free look needs a
   // third-person view it lacks).
   const struct
   {
      ShapeBase::DamageState state;
      bool freeLook;
      bool drivenRuns, drivenTurns, driverTurns;
   } rows[] = {{ShapeBase::Enabled, false, true, true, false},
               {ShapeBase::Enabled, true, true, false, true},
               {ShapeBase::Disabled, false, false, false, false}};
   F32 x = 0.0f;
   for (const auto& row : rows)
   {
      Player* driver = makeServerPlayer(Point3F(x, 0, 0));
      Player* driven = makeServerPlayer(Point3F(x + 5, 0, 0));
      x += 20.0f;
      ASSERT_TRUE(driver->takeControlOf(driven));
      driver->damageState = row.state;
      Move move = moveOf(0, 1, 0.3f);
      move.freeLook = row.freeLook;
      driver->tickStep(&move);
      const Point3F v = driven->linearVelocity;
      EXPECT_EQ(v.x * v.x + v.y * v.y > 0.0f, row.drivenRuns) << row.state << " " << row.freeLook;
      EXPECT_EQ(driven->bodyRotation.z != 0.0f, row.drivenTurns) << row.state << " " << row.freeLook;
      EXPECT_EQ(driver->headAngles.z != 0.0f || driver->bodyRotation.z != 0.0f, row.driverTurns)
          << row.state << " " << row.freeLook;
      driver->assignControlObject(nullptr);
   }
}

TEST_F(PlayerNetTest, WhatAPlayerControlsIsScopedFromItsOwnPlace)
{
   Player* player = makeServerPlayer(Point3F(0, 0, 0));
   Player* ghost = controlledGhostOf(player);
   ASSERT_NE(ghost, nullptr);
   // A crate outside the container and not always ghosted: only its own scoping can bring it.
   StaticShape* crate = new StaticShape();
   crate->assignDataBlock(Sim::lookupObjectOf<StaticShapeData>("CrateData"));
   ASSERT_TRUE(crate->registerWithSim());
   Sim::rootGroup()->addObject(crate);
   passes(4);
   EXPECT_EQ(crate->clientObject(), nullptr) << "the player's scoping does not reach the crate";
   ASSERT_TRUE(player->takeControlOf(crate));
   passes(4);
   EXPECT_NE(crate->clientObject(), nullptr) << "the crate's own scoping brings it";
   EXPECT_EQ(client->getControlObject(), ghost) << "the player stays in scope";
   player->assignControlObject(nullptr);
}

TEST_F(PlayerNetTest, AControlLoopIsRefused)
{
   Player* a = makeServerPlayer(Point3F(0, 0, 0));
   Player* b = makeServerPlayer(Point3F(5, 0, 0));
   Player* c = makeServerPlayer(Point3F(10, 0, 0));
   const std::string ids = std::string(a->getIdString()) + " " + b->getIdString() + " " + c->getIdString();
   eval(
       ("%a = getWord(\"" + ids + "\", 0); %b = getWord(\"" + ids + "\", 1); %c = getWord(\"" + ids +
        "\", 2); $r1 = %a.setControlObject(%b); $r2 = %b.setControlObject(%c); $r3 = %c.setControlObject(%a);"
        " $r4 = %a.setControlObject(%a); $r5 = %a.getControlObject();")
           .c_str());
   EXPECT_EQ(Con::readVariable("$r1"), std::string("1"));
   EXPECT_EQ(Con::readVariable("$r2"), std::string("1"));
   EXPECT_EQ(Con::readVariable("$r3"), std::string("0"));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "Player::setControlObject - control loop refused"));
   EXPECT_EQ(c->controlObject(), nullptr);
   // Controlling itself means controlling nothing.
   EXPECT_EQ(Con::readVariable("$r4"), std::string("1"));
   EXPECT_EQ(Con::readVariable("$r5"), std::string("0"));
   b->assignControlObject(nullptr);
   // A tick with the chain in place ends; the passed move carries no rotation under free look.
   a->takeControlOf(b);
   Move look = moveOf(0, 1, 0.3f);
   look.freeLook = true;
   a->tickStep(&look);
   EXPECT_EQ(b->bodyRotation.z, 0.0f);
   EXPECT_GT(b->linearVelocity.len(), 0.0f);
   a->assignControlObject(nullptr);
}
} // namespace
