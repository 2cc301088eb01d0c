// Player movement on a headless server over static floors: running up to speed under the run
// force, jump height, slopes too steep to run on, steps climbed or not, hard landings and their
// recovery, pose changes and their room test, swimming, the surface found at the feet, and hostile
// or misconfigured input.

#include "core/stream/bitStream.h"
#include "gameObjects/player/playerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using PlayerTestSupport::PlayerFixture;

const F32 kTick = 0.032f;

class PlayerMovementTest : public PlayerFixture
{
protected:
   void SetUp() override
   {
      PlayerFixture::SetUp();
      writeBiped("shapes/poser.dts",
                 {{"root"}, {"run", Point3F(0, 3, 0)}, {"crouch_root"}, {"prone_root"}, {"land", {}, false}});
      eval("datablock PlayerData(PoserData : BipedData) { shapeFile = \"shapes/poser.dts\"; };"
           "datablock PlayerData(SlipData : BipedData) { runSurfaceAngle = 30; };");
      clearLog();
   }

   static Move jumpMove(S32 trigger = 2)
   {
      Move move = moveOf(0, 0);
      move.trigger[trigger] = true;
      return move;
   }

   /// The velocity the Part's run step gives on flat ground, one tick after another.
   static Point3F runStep(const Point3F& velocity, const Point3F& wanted, F32 limit, F32 drag)
   {
      const Point3F normal(0, 0, 1);
      Point3F acc(0, 0, -20.0f * kTick);
      const F32 vd = -mDot(acc, normal);
      acc += normal * (vd + 0.002f);
      if (acc.len() < 1e-4f)
         acc.set(0, 0, 0);
      Point3F run = wanted - (velocity + acc);
      if (run.len() > limit)
         run *= limit / run.len();
      acc += run;
      Point3F v = velocity + acc;
      v -= v * (drag * kTick);
      return v;
   }
};

TEST_F(PlayerMovementTest, RunningAcceleratesByTheRunForceUpToTheForwardSpeed)
{
   makeFloor();
   Player* player = makePlayer();
   const F32 limit = 360.0f / player->massOf() * kTick;
   Point3F expected(0, 0, 0);
   const Move forward = moveOf(0, 1);
   F32 previous = 0.0f;
   for (S32 tick = 0; tick < 40; tick++)
   {
      player->tickStep(&forward);
      expected = runStep(expected, Point3F(0, 10, 0), limit, 0.3f);
      EXPECT_NEAR(player->linearVelocity.y, expected.y, 1e-4f) << tick;
      EXPECT_LE(player->linearVelocity.y - previous, limit + 1e-5f) << tick;
      previous = player->linearVelocity.y;
   }
   // At speed the run force makes up what the drag takes each tick.
   EXPECT_NEAR(player->linearVelocity.y, 10.0f * (1.0f - 0.3f * kTick), 1e-3f);
   EXPECT_NEAR(player->transformRef().getPosition().z, 0.0f, 1e-3f);
   EXPECT_EQ(player->currentPose, StandPose);
}

TEST_F(PlayerMovementTest, BelowTheRunEnergyThePlayerBrakesUnderTheRunForce)
{
   // Running from 10 units a second with the stick held forward: with the energy to run the
   // player keeps its speed and pays the drain each tick; without it the wanted vector is zero,
   // so it brakes toward standstill by at most the run force a tick and pays nothing.
   eval("datablock PlayerData(TiredData : BipedData) { minRunEnergy = 30; runEnergyDrain = 1; };");
   makeFloor();
   struct Case
   {
      F32 energy;
      Point3F wanted;
      F32 drained;
   };
   const Case cases[] = {
       {50.0f, Point3F(0, 10, 0), 1.0f},
       {20.0f, Point3F(0, 0, 0), 0.0f},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.energy);
      Player* player = makePlayer("TiredData");
      player->assignEnergyLevel(c.energy);
      player->setVelocity(Point3F(0, 10, 0));
      const F32 limit = 360.0f / player->massOf() * kTick;
      const Move forward = moveOf(0, 1);
      Point3F expected(0, 10, 0);
      for (S32 tick = 0; tick < 5; tick++)
      {
         const F32 before = player->getEnergyLevel();
         player->tickStep(&forward);
         expected = runStep(expected, c.wanted, limit, 0.3f);
         EXPECT_NEAR(player->linearVelocity.y, expected.y, 1e-4f) << tick;
         EXPECT_NEAR(before - player->getEnergyLevel(), c.drained, 0.01f) << tick;
      }
      player->deleteObject();
   }
}

TEST_F(PlayerMovementTest, InTheAirOnlyAirControlAnswersTheStick)
{
   // Falling with the stick held forward: without air control the horizontal speed changes by
   // the drag alone; with it the stick adds the wanted speed times the air control, at most
   // 0.3 of the run force a tick (the velocity is not subtracted first).
   eval("datablock PlayerData(GliderData : BipedData) { airControl = 0.5; };");
   struct Case
   {
      const char* data;
      F32 startSpeed;
      F32 pushPerTick;
   };
   const Case cases[] = {
       {"BipedData", 0.0f, 0.0f},
       {"BipedData", 5.0f, 0.0f},
       {"GliderData", 0.0f, 0.3f},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.data) + " " + std::to_string(c.startSpeed));
      Player* player = makePlayer(c.data, Point3F(0, 0, 100));
      player->setVelocity(Point3F(0, c.startSpeed, 0));
      const F32 push = c.pushPerTick * 360.0f / player->massOf() * kTick;
      const Move forward = moveOf(0, 1);
      F32 expected = c.startSpeed;
      for (S32 tick = 0; tick < 5; tick++)
      {
         player->tickStep(&forward);
         expected = (expected + push) * (1.0f - 0.3f * kTick);
         EXPECT_NEAR(player->linearVelocity.y, expected, 1e-4f) << tick;
         EXPECT_NEAR(player->linearVelocity.x, 0.0f, 1e-6f) << tick;
      }
      EXPECT_LT(player->linearVelocity.z, 0.0f);
      player->deleteObject();
   }
}

TEST_F(PlayerMovementTest, AJumpRisesAsTheImpulseAndGravityGive)
{
   makeFloor();
   Player* player = makePlayer();
   player->tickStep(&Move::NullMove);
   const Move jump = jumpMove();
   player->tickStep(&jump);
   // The Part's jump: the impulse on the tick, then gravity and drag each tick after.
   F32 vz = 75.0f / player->massOf();
   vz -= vz * (0.3f * kTick);
   F32 z = vz * kTick;
   F32 peak = z;
   EXPECT_NEAR(player->transformRef().getPosition().z, z, 1e-4f);
   EXPECT_EQ(player->jumpDelayTicks, 30);
   EXPECT_EQ(player->ticksSinceJumpSurface, 8);
   F32 highest = player->transformRef().getPosition().z;
   for (S32 tick = 0; tick < 40; tick++)
   {
      player->tickStep(&Move::NullMove);
      highest = std::max(highest, player->transformRef().getPosition().z);
      if (vz > 0.0f)
      {
         vz += -20.0f * kTick;
         vz -= vz * (0.3f * kTick);
         z += vz * kTick;
         peak = std::max(peak, z);
      }
   }
   EXPECT_NEAR(highest, peak, 1e-4f);
   // Back on the floor the delay runs down before the next jump.
   EXPECT_NEAR(player->transformRef().getPosition().z, 0.0f, 0.03f);
}

// A jump allowed while rising faster than maxJumpSpeed does nothing at all that tick: no impulse,
// no jump delay, and the ticks since the jump surface neither reset (as without the trigger) nor
// jump to 8.
TEST_F(PlayerMovementTest, AJumpWhileRisingFasterThanMaxJumpSpeedLeavesTheJumpStateAlone)
{
   makeFloor();
   Player* jumper = makePlayer("BipedData", Point3F(0, 0, 0));
   Player* idle = makePlayer("BipedData", Point3F(10, 0, 0));
   const Move jump = jumpMove();
   const Move* moves[] = {&jump, &Move::NullMove};
   Player* players[] = {jumper, idle};
   for (U32 i = 0; i < 2; i++)
   {
      Player* player = players[i];
      player->tickStep(&Move::NullMove);
      ASSERT_EQ(player->ticksSinceJumpSurface, 0);
      player->ticksSinceJumpSurface = 3;
      player->linearVelocity.set(0, 0, player->playerData->maxJumpSpeed + 1.0f);
      player->integrateMove(moves[i]);
   }
   EXPECT_EQ(jumper->jumpDelayTicks, 0);
   EXPECT_EQ(jumper->ticksSinceJumpSurface, 3);
   EXPECT_EQ(idle->ticksSinceJumpSurface, 0);
   EXPECT_EQ(jumper->linearVelocity.z, idle->linearVelocity.z);
}

TEST_F(PlayerMovementTest, TwoWallsMeetingAtAnAcuteCornerTurnTheVelocityAlongTheirCrease)
{
   // A wall facing -x at x = 0.6, and one facing (0.8, -0.6, 0) through (0, 1.5): the second
   // bounce opposes the first, so the sweep turns the velocity along the corner's vertical line.
   makeBlock(Point3F(2.6f, -5, -5), Point3F(4, 20, 10));
   makeBlock(Point3F(-1.6f, 2.7f, -5), Point3F(4, 4, 10), -0.9272952f)
       ->setTransform(MatrixF(EulerAnglesF(0, 0, -0.9272952f), Point3F(-1.6f, 2.7f, -5)));
   Player* player = makePlayer("BipedData", Point3F(0, 0, 0));
   player->linearVelocity.set(10, 10, 0);
   player->refreshNearbyConvexes();
   CollisionHit hit;
   player->sweepMove(0.1f, &hit);
   const Point3F v = player->linearVelocity;
   EXPECT_NEAR(v.x, 0.0f, 1e-3f);
   EXPECT_NEAR(v.y, 0.0f, 1e-3f);
   // The first bounce leaves (-0.01, 10, 0); the second adds its normal times its approach speed
   // and the elasticity; the speed after it is kept along the crease.
   const Point3F first(-0.01f, 10, 0);
   const Point3F normal(0.8f, -0.6f, 0);
   const Point3F second = first + normal * (-mDot(first, normal) + 0.01f);
   EXPECT_NEAR(std::fabs(v.z), second.len(), 2e-3f);
}

TEST_F(PlayerMovementTest, AJumpTriggerOutsideTheSixNeverFires)
{
   makeFloor();
   Player* player = makePlayer();
   player->tickStep(&Move::NullMove);
   Player::sJumpTrigger = 7;
   Move all = moveOf(0, 0);
   for (bool& trigger : all.trigger)
      trigger = true;
   Player::sCrouchTrigger = Player::sProneTrigger = Player::sSprintTrigger = -1;
   Player::sJumpJetTrigger = Player::sVehicleDismountTrigger = 9;
   ticks(player, 5, all);
   EXPECT_NEAR(player->transformRef().getPosition().z, 0.0f, 1e-3f);
   EXPECT_EQ(player->jumpDelayTicks, 0);
   EXPECT_EQ(player->currentPose, StandPose);
}

TEST_F(PlayerMovementTest, ASlopeTooSteepToRunOnSlides)
{
   // A 45-degree ramp rising towards +y; the player drops onto it and then stands still.
   const struct
   {
      const char* data;
      bool slides;
   } rows[] = {{"BipedData", false}, {"SlipData", true}};
   F32 x = 0.0f;
   for (const auto& row : rows)
   {
      x += 20.0f;
      makeBlock(Point3F(x, 0, -4), Point3F(8, 8, 8), 0.0f)
          ->setTransform(MatrixF(EulerAnglesF(0.7853982f, 0, 0), Point3F(x, 0, -4)));
      Player* player = makePlayer(row.data, Point3F(x, 0, 2.5f));
      ticks(player, 20, Move::NullMove);
      const Point3F landed = player->transformRef().getPosition();
      ticks(player, 30, Move::NullMove);
      const Point3F later = player->transformRef().getPosition();
      if (row.slides)
         EXPECT_LT(later.y, landed.y - 0.3f) << row.data;
      else
         EXPECT_NEAR(later.y, landed.y, 0.05f) << row.data;
   }
}

TEST_F(PlayerMovementTest, AStepBelowTheStepHeightIsClimbedAndAHigherOneStops)
{
   const struct
   {
      F32 height;
      bool allowStep;
      bool climbed;
   } rows[] = {{0.5f, true, true}, {1.5f, true, false}, {0.5f, false, false}};
   F32 x = 0.0f;
   for (const auto& row : rows)
   {
      x += 30.0f;
      makeBlock(Point3F(x, 0, -1), Point3F(10, 40, 1));
      // The step's near face is at y = 3; a mesh may refuse to be stepped on.
      const TSStatic* step = makeBlock(Point3F(x, 8, 0), Point3F(10, 10, row.height));
      if (!row.allowStep)
         eval((std::to_string(step->getId()) + ".allowPlayerStep = false;").c_str());
      Player* player = makePlayer("BipedData", Point3F(x, 0, 0));
      ticks(player, 30, moveOf(0, 1));
      const Point3F at = player->transformRef().getPosition();
      if (row.climbed)
      {
         // On top, by the step's height and the step-up margin.
         EXPECT_NEAR(at.z, row.height + 0.01f, 1e-3f) << row.height;
         EXPECT_GT(at.y, 4.0f) << row.height;
      }
      else
      {
         EXPECT_NEAR(at.z, 0.0f, 0.02f) << row.height;
         EXPECT_LT(at.y, 2.6f) << row.height;
         EXPECT_GT(at.y, 2.3f) << row.height;
      }
   }
}

TEST_F(PlayerMovementTest, AHardLandingRecoversForTheTicksOfItsSpeed)
{
   makeFloor();
   const F32 speeds[] = {30.0f, 50.0f};
   F32 x = 0.0f;
   for (F32 speed : speeds)
   {
      x += 10.0f;
      Player* player = makePlayer("BipedData", Point3F(x, 0, 0.5f));
      player->linearVelocity.set(0, 0, -speed);
      clearLog();
      player->tickStep(&Move::NullMove);
      F32 vz = -speed + -20.0f * kTick;
      vz -= vz * (0.3f * kTick);
      const F32 bd = -vz;
      const F32 value = bd - 25.0f;
      const F32 range = 25.0f * 0.9f;
      const S32 expected = value < range ? 1 + S32(std::floor(30.0f * value / range)) : 30;
      EXPECT_EQ(player->motionState, Player::MotionRecover) << speed;
      EXPECT_EQ(player->recoverTicksLeft, expected) << speed;
      EXPECT_NE(log().find("onImpact"), std::string::npos) << speed;
      EXPECT_STREQ(player->getState(), "Recover");
      EXPECT_EQ(player->pendingImpactSound, 1);
      // A recovering player may not jump; the state ends after its ticks.
      EXPECT_FALSE(player->mayJump());
      ticks(player, expected + 1, Move::NullMove);
      EXPECT_EQ(player->motionState, Player::MotionMove) << speed;
   }
}

TEST_F(PlayerMovementTest, StandingIsRefusedUnderALowCeilingAndCrouchingIsNot)
{
   makeFloor();
   Player* player = makePlayer("PoserData", Point3F(0, 0, 0));
   Move crouch = moveOf(0, 0);
   crouch.trigger[3] = true;
   ticks(player, 2, crouch);
   ASSERT_EQ(player->currentPose, CrouchPose);
   EXPECT_EQ(player->getObjBox().maxExtents.z, 2.0f);
   EXPECT_NE(log().find("onPoseChange Stand Crouch;"), std::string::npos);
   // A ceiling between the crouching and the standing height keeps the player down.
   TSStatic* ceiling = makeBlock(Point3F(0, 0, 2.1f), Point3F(6, 6, 1));
   ticks(player, 3, Move::NullMove);
   EXPECT_EQ(player->currentPose, CrouchPose);
   SceneContainer::global().removeObject(ceiling);
   ticks(player, 1, Move::NullMove);
   EXPECT_EQ(player->currentPose, StandPose);
   EXPECT_STREQ(player->poseName(), "Stand");

   // A datablock whose shape has no crouch sequence never crouches.
   Player* plain = makePlayer("BipedData", Point3F(10, 0, 0));
   ticks(plain, 3, crouch);
   EXPECT_EQ(plain->currentPose, StandPose);
}

TEST_F(PlayerMovementTest, SwimmingTakesTheSwimVectorWholeAndRefusesSprint)
{
   makeFloor();
   eval("BipedData.swimForce = 0.001;");
   Player* player = makePlayer();
   Move sprint = moveOf(0, 1);
   sprint.trigger[5] = true;
   player->submersion = 0.9f;
   player->tickStep(&sprint);
   EXPECT_TRUE(player->isSwimming);
   EXPECT_EQ(player->currentPose, SwimPose);
   EXPECT_NE(log().find("onStartSwim"), std::string::npos);
   // The velocity is the swim vector before drag, whatever the swim force.
   const F32 v = 6.0f - 6.0f * (0.3f * kTick * (6.0f / 6.0f));
   EXPECT_NEAR(player->linearVelocity.y, v, 1e-4f);
   for (S32 tick = 0; tick < 5; tick++)
   {
      player->submersion = 0.9f;
      player->tickStep(&sprint);
      EXPECT_NE(player->currentPose, SprintPose);
   }
   // Out of the water the same move sprints.
   player->submersion = 0.0f;
   player->tickStep(&sprint);
   EXPECT_EQ(player->currentPose, SprintPose);
   EXPECT_NE(log().find("onStopSwim"), std::string::npos);
}

TEST_F(PlayerMovementTest, SprintMotionStartsAndStopsWithTheMovesTurning)
{
   makeFloor();
   Player* player = makePlayer();
   player->tickStep(&Move::NullMove);
   clearLog();
   Move turning = moveOf(0, 1, 0.05f);
   turning.trigger[5] = true;
   Move straight = moveOf(0, 1);
   straight.trigger[5] = true;
   player->tickStep(&turning);
   EXPECT_EQ(player->currentPose, SprintPose);
   EXPECT_EQ(log(), "onTrigger 5 1;onPoseChange Stand Sprint;onStartSprintMotion ;");
   clearLog();
   player->tickStep(&turning);
   EXPECT_EQ(log(), "");
   player->tickStep(&straight);
   EXPECT_EQ(log(), "onStopSprintMotion ;");
   clearLog();
   // Leaving the pose while still: nothing more to stop.
   player->tickStep(&Move::NullMove);
   EXPECT_EQ(log(), "onTrigger 5 0;onPoseChange Sprint Stand;");
}

TEST_F(PlayerMovementTest, AnAxisBeyondItsRangeFromAPeerMovesNoFasterThanFullInput)
{
   makeFloor();
   Move hostile = Move::NullMove;
   hostile.quantX = 63;
   U8 buffer[64] = {};
   BitStream out(buffer, sizeof(buffer));
   hostile.writeDelta(&out, nullptr);
   BitStream in(buffer, sizeof(buffer));
   Move received = Move::NullMove;
   received.readDelta(&in, nullptr);
   EXPECT_LE(received.x, 1.0f);
   Player* player = makePlayer();
   F32 fastest = 0.0f;
   for (S32 tick = 0; tick < 60; tick++)
   {
      player->tickStep(&received);
      fastest = std::max(fastest, player->linearVelocity.len());
   }
   EXPECT_LE(fastest, 10.0f + 1e-3f);
   EXPECT_GT(fastest, 9.0f);
}

TEST_F(PlayerMovementTest, LookAnglesClampAndThePitchAboveHalfATurnIsNegative)
{
   makeFloor();
   Player* player = makePlayer();
   // 4 radians of pitch are taken as 4 - 2 pi: a look down, clamped to the lowest angle.
   Move look = moveOf(0, 0, 0.5f, 0.0f);
   look.pitch = 4.0f;
   player->tickStep(&look);
   EXPECT_FLOAT_EQ(player->headAngles.x, -1.4f);
   EXPECT_NEAR(player->bodyRotation.z, 0.5f, 1e-4f);
   Move turn = moveOf(0, 0, -1.0f);
   player->tickStep(&turn);
   EXPECT_NEAR(player->bodyRotation.z, 6.2831855f - 0.5f, 1e-4f);
}

TEST_F(PlayerMovementTest, AYawFarOutsideOneTurnComesBackInOneTick)
{
   // As a control state from a server may set it: steps of a turn would never bring it back.
   Player* player = makePlayer("BipedData", Point3F(0, 0, 50));
   for (F32 yaw : {1e30f, -3e20f, 100.0f})
   {
      player->bodyRotation.z = yaw;
      player->tickStep(&Move::NullMove);
      EXPECT_GE(player->bodyRotation.z, 0.0f) << yaw;
      EXPECT_LE(player->bodyRotation.z, 6.2831855f) << yaw;
   }
   EXPECT_NEAR(player->bodyRotation.z, std::fmod(100.0f, 6.2831855f), 1e-4f);
}

TEST_F(PlayerMovementTest, ATransformWithPitchOrRollStandsThePlayerUprightAtItsYaw)
{
   Player* player = makePlayer("BipedData", Point3F(0, 0, 50));
   // Pitch, roll and yaw of the matrix given; the yaw the player keeps.
   const struct
   {
      F32 pitch, roll, yaw, kept;
   } rows[] = {{0.0f, 0.0f, 1.0f, 1.0f},
               {0.4f, 0.0f, 0.0f, 0.0f},
               {0.0f, 0.3f, 0.0f, 0.0f},
               {0.0f, 0.0f, -1.0f, 6.2831855f - 1.0f}};
   for (const auto& row : rows)
   {
      player->clearDirtyBits(0xFFFFFFFF);
      player->setTransform(MatrixF(EulerAnglesF(row.pitch, row.roll, row.yaw), Point3F(1, 2, 3)));
      const Point3F up = player->transformRef().getColumn(2);
      EXPECT_NEAR(up.z, 1.0f, 1e-5f) << row.pitch << " " << row.roll;
      EXPECT_EQ(player->transformRef().getPosition(), Point3F(1, 2, 3));
      EXPECT_EQ(player->bodyRotation.x, 0.0f);
      EXPECT_EQ(player->bodyRotation.y, 0.0f);
      EXPECT_NEAR(player->bodyRotation.z, row.kept, 1e-4f) << row.pitch << " " << row.roll << " " << row.yaw;
      // The clients take the new place at once, without walking to it.
      EXPECT_EQ(player->dirtyMask() & (Player::MoveMask | Player::NoWarpMask),
                U32(Player::MoveMask | Player::NoWarpMask));
   }
}

// Leaving a tilted seat, by the rider or by the seat, stands the player upright at the yaw its
// transform had, as a set transform would, in the root action.
TEST_F(PlayerMovementTest, ADismountedPlayerStandsUprightAtItsYawInTheRootAction)
{
   Player* seat = makePlayer("BipedData", Point3F(10, 0, 50));
   const MatrixF tilted(EulerAnglesF(0.5f, 0.0f, 1.2f), Point3F(10, 0, 50));
   seat->SceneObject::setTransform(tilted);
   Player* rider = makePlayer("BipedData", Point3F(0, 0, 50));
   Player* standing = makePlayer("BipedData", Point3F(0, 0, 50));
   standing->setTransform(tilted);
   for (bool byRider : {true, false})
   {
      SCOPED_TRACE(byRider ? "the rider leaves" : "the seat lets go");
      ASSERT_TRUE(seat->attachMountedObject(rider, -1, MatrixF::Identity));
      rider->setTransform(MatrixF::Identity);
      ASSERT_LT(rider->transformRef().getColumn(2).z, 0.95f) << "the rider sits tilted with its seat";
      rider->setActionThread(PlayerData::RunForwardAnim, true, false, false, false, true);
      ASSERT_EQ(rider->bodyAction.actionIndex, U32(PlayerData::RunForwardAnim));
      if (byRider)
         rider->detachFromMount();
      else
         seat->detachMountedObject(rider);
      EXPECT_EQ(rider->mountParent(), nullptr);
      EXPECT_NEAR(rider->transformRef().getColumn(2).z, 1.0f, 1e-5f);
      EXPECT_NEAR(rider->bodyRotation.z, standing->bodyRotation.z, 1e-4f);
      EXPECT_EQ(rider->bodyAction.actionIndex, U32(PlayerData::RootAnim));
   }
}

TEST_F(PlayerMovementTest, ImpulsesAreCappedAndMomentumFollowsTheMass)
{
   Player* player = makePlayer("BipedData", Point3F(0, 0, 50));
   const F32 mass = player->massOf();
   player->applyImpulse(Point3F(0, 0, 0), Point3F(mass * 500.0f, 0, 0));
   EXPECT_NEAR(player->linearVelocity.x, 200.0f, 1e-3f);
   EXPECT_TRUE(player->dirtyMask() & Player::MoveMask);
   player->assignMomentum(Point3F(0, mass * 2.0f, 0));
   EXPECT_NEAR(player->linearVelocity.y, 2.0f, 1e-5f);
   EXPECT_NEAR(player->momentumOf().y, mass * 2.0f, 1e-4f);
   // A tiny impulse is never capped: its length counts as none.
   Player::sMaxImpulseVelocity = 0.0f;
   player->setVelocity(Point3F(0, 0, 0));
   player->applyImpulse(Point3F(0, 0, 0), Point3F(mass * 0.005f, 0, 0));
   EXPECT_NEAR(player->linearVelocity.x, 0.005f, 1e-6f);
}

TEST_F(PlayerMovementTest, AScriptDeletingThePlayerInAPoseCallbackEndsItsTick)
{
   makeFloor();
   Player* player = makePlayer("PoserData");
   SimObjectPtr<Player> watched(player);
   eval("$deleteIn = \"onPoseChange\";");
   Move crouch = moveOf(0, 1);
   crouch.trigger[3] = true;
   player->tickStep(&crouch);
   EXPECT_TRUE(watched.isNull());
}

// A sideways hit above the lateral speed enters Recover without a fall, for at least one tick; while
// a mount is pending no impact is raised at all.
TEST_F(PlayerMovementTest, ALateralImpactRecoversWithoutAFallUnlessAMountIsPending)
{
   eval("datablock PlayerData(LateralData : BipedData) { minLateralImpactSpeed = 10; };");
   CollisionHit wall;
   wall.normal.set(-1, 0, 0);
   const struct
   {
      F32 speed;
      S32 mountPending;
      bool recovers;
   } rows[] = {{20.0f, 0, true}, {8.0f, 0, false}, {20.0f, 2, false}};
   F32 x = 0.0f;
   for (const auto& row : rows)
   {
      x += 10.0f;
      Player* player = makePlayer("LateralData", Point3F(x, 0, 0));
      player->mountPendingTicks = row.mountPending;
      player->linearVelocity.set(row.speed, 0, 0);
      clearLog();
      EXPECT_FLOAT_EQ(player->reportCollisionImpact(wall, false), row.speed);
      EXPECT_EQ(player->motionState == Player::MotionRecover, row.recovers) << row.speed;
      EXPECT_EQ(log().find("onImpact") != std::string::npos, row.recovers) << row.speed;
      // Slower than a hard landing: the softest landing's single tick, never a negative count.
      if (row.recovers)
      {
         EXPECT_EQ(player->recoverTicksLeft, 1);
      }
   }
}

// Rays meet the unrotated object box by the slab test; a disabled player is missed. A push along a
// velocity of nearly nothing is refused and stops the player.
TEST_F(PlayerMovementTest, RaysMeetTheBoxOfAnEnabledPlayerAndPushesNeedAVelocity)
{
   Player* player = makePlayer("BipedData", Point3F(0, 0, 0), 1.0f);
   const Box3F box = player->getObjBox();
   const F32 z = (box.minExtents.z + box.maxExtents.z) * 0.5f;
   RayHitInfo hit;
   ASSERT_TRUE(player->intersectRay(Point3F(-5, 0, z), Point3F(5, 0, z), &hit));
   EXPECT_NEAR(hit.t, (box.minExtents.x + 5.0f) / 10.0f, 1e-5f);
   EXPECT_NEAR(hit.point.x, box.minExtents.x, 1e-5f);
   EXPECT_EQ(hit.object, player);
   // The normal points back along the ray, turned into the world by the body's yaw.
   const Point3F back = player->transformRef().mulV(Point3F(-1, 0, 0));
   EXPECT_NEAR(hit.normal.x, back.x, 1e-5f);
   EXPECT_NEAR(hit.normal.y, back.y, 1e-5f);
   EXPECT_TRUE(player->intersectRay(Point3F(5, 0, z), Point3F(-5, 0, z), &hit));
   EXPECT_NEAR(hit.t, (5.0f - box.maxExtents.x) / 10.0f, 1e-5f);
   EXPECT_FALSE(player->intersectRay(Point3F(-5, 0, box.maxExtents.z + 1), Point3F(5, 0, z + 20), &hit));
   player->setDamageState(ShapeBase::Disabled);
   EXPECT_FALSE(player->intersectRay(Point3F(-5, 0, z), Point3F(5, 0, z), &hit));

   player->linearVelocity.set(0.0005f, 0, 0);
   EXPECT_FALSE(player->displaceObject(Point3F(1, 0, 0)));
   EXPECT_EQ(player->linearVelocity, Point3F(0, 0, 0));
}
} // namespace

TEST_F(PlayerMovementTest, HeldJetTriggerDrainsEachTickUntilBelowTheJetMinimum)
{
   eval("datablock PlayerData(JetData : BipedData) { jetJumpForce = 200; jetJumpEnergyDrain = 10; "
        "jetMinJumpEnergy = 25; maxEnergy = 60; rechargeRate = 0; };");
   makeFloor();
   Player* player = makePlayer("JetData");
   player->tickStep(&Move::NullMove);
   player->assignEnergyLevel(60.0f);
   Move jet = moveOf(0, 0);
   jet.trigger[1] = true;
   // 60, 50, 40 and 30 are at least the minimum: four drains, then no jet at 20.
   const F32 energies[] = {50, 40, 30, 20, 20, 20};
   const bool jetting[] = {true, true, true, true, false, false};
   for (S32 tick = 0; tick < 6; tick++)
   {
      player->tickStep(&jet);
      EXPECT_NEAR(player->getEnergyLevel(), energies[tick], 1e-4f) << tick;
      EXPECT_EQ(player->jetActive, jetting[tick]) << tick;
   }
   // Letting go of the trigger ends the jet whatever the energy.
   player->assignEnergyLevel(60.0f);
   player->tickStep(&jet);
   EXPECT_TRUE(player->jetActive);
   player->tickStep(&Move::NullMove);
   EXPECT_FALSE(player->jetActive);
}

TEST_F(PlayerMovementTest, TheFeetFindTheFlattestSurfaceInTheirSlabEvenAWall)
{
   // The slab reaches 0.04 above and below the feet. A floor under them gives its upward normal,
   // a wall that only cuts the slab beside them gives its own, so neither running nor jumping.
   struct Row
   {
      bool wall;
      Point3F normal;
      bool run;
   };
   const Row rows[] = {{false, Point3F(0, 0, 1), true}, {true, Point3F(-1, 0, 0), false}};
   F32 x = 0.0f;
   for (const Row& row : rows)
   {
      x += 40.0f;
      Player* player = makePlayer("BipedData", Point3F(x, 0, 0));
      const F32 side = x + player->scaledObjBox.maxExtents.x - 0.05f;
      TSStatic* block = row.wall ? makeBlock(Point3F(side + 5.0f, 0, -5), Point3F(10, 10, 10))
                                 : makeBlock(Point3F(x, 0, -1), Point3F(10, 10, 1));
      player->refreshNearbyConvexes();
      bool run = false, jump = false;
      Point3F normal;
      player->scanContacts(&run, &jump, &normal);
      const char* what = row.wall ? "wall" : "floor";
      EXPECT_NEAR((normal - row.normal).len(), 0.0f, 1e-4f) << what;
      EXPECT_EQ(run, row.run) << what;
      EXPECT_EQ(jump, row.run) << what;
      EXPECT_TRUE(player->groundContact.touching) << what;
      EXPECT_EQ(player->groundContact.surfaceObject, block) << what;
   }
}

TEST_F(PlayerMovementTest, APlayerAlmostStillDoesNotSweep)
{
   // Within 0.01 per component the position stays exactly where it was; just past it, it moves.
   makeFloor();
   Player* player = makePlayer("BipedData", Point3F(0, 0, 0));
   player->refreshNearbyConvexes();
   player->linearVelocity.set(0.0099f, -0.0099f, 0.0f);
   player->advancePosition(kTick);
   EXPECT_EQ(player->transformRef().getPosition(), Point3F(0, 0, 0));
   player->linearVelocity.set(0.02f, 0.0f, 0.0f);
   player->advancePosition(kTick);
   EXPECT_GT(player->transformRef().getPosition().x, 0.0f);
}
