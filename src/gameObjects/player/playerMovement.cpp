// Player movement: one move becomes the look angles, the acceleration from gravity, running, air
// control, swimming, jumps and jet jumps, the velocity after resistance and drag, the liquid
// callbacks and the next pose; the pose and jump rules, the movement states with the landing
// recovery, and the velocity, momentum and impulse operations.

#include "collision/clippedPolyList.h"
#include "console/console.h"
#include "core/util/tickable.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/player/player.h"
#include "gameObjects/player/playerShared.h"
#include "math/mMatrix.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "sfx/sfxSystem.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <algorithm>
#include <cmath>

namespace
{
using TickConstants::kTickSeconds;
using MathConstants::kTwoPi;
using MathConstants::kPi;
// Scaled by gravityFactor and the tick length before use, so it enters the move as a change of
// velocity for one tick.
const F32 kGravity = -20.0f;
// The player swims when submersion is above this fraction: 0.65 itself still counts as walking.
const F32 kSwimCoverage = 0.65f;
const F32 kRestOffset = 0.002f;
using PlayerShared::kTiny;
const F32 kAirControlForce = 0.3f;
const F32 kStandJumpSpeed = 0.5f;
// Works both ways: a jump is allowed while fewer than 8 ticks have passed since a jump surface,
// and a jump sets the counter to 8 so that contact has to be found again first.
const S32 kJumpContactTicks = 8;
const F32 kSwimAlignment = 0.1f;
const F32 kSlowStand = 1.69f;
const F32 kLandReverseScale = 0.25f;
const F32 kLandTransition = 0.25f;

using PlayerShared::isZero;

/// The surface alignment of a wanted direction against a contact normal.
void alignToSurface(Point3F& wanted, const Point3F& normal)
{
   // Takes out of the wanted vector its part along the normal, after dropping the normal's
   // sideways part, so the heading seen from above is kept. For wanted (1,0,0) against a slope
   // with normal (-0.707,0,0.707) the result is (0.5,0,0.5). That is shorter than the input, so
   // callers run scaleTo afterwards to restore the speed. A zero vector is returned unchanged,
   // which also avoids the division by zero.
   const F32 length = wanted.len();
   if (length == 0.0f)
      return;
   const Point3F nn = mCross(wanted, Point3F(0.0f, 0.0f, 1.0f)) / length;
   const Point3F cv = normal - nn * mDot(nn, normal);
   wanted -= cv * mDot(wanted, cv);
}

void scaleTo(Point3F& v, F32 length)
{
   // A zero vector has no direction to stretch and stays zero, whatever length is asked for.
   const F32 current = v.len();
   if (current != 0.0f)
      v *= length / current;
}

using PlayerShared::containerOf;
} // namespace

S32 Player::triggerIndex(S32 value)
{
   return value >= 0 && value < S32(Move::TriggerCount) ? value : -1;
}

bool Player::triggerSet(const Move* move, S32 value)
{
   // A console variable naming no trigger of the six never fires.
   const S32 index = triggerIndex(value);
   // The index test has to come first, because -1 would read outside the trigger array.
   return index >= 0 && move->trigger[index];
}

// --- velocity, momentum and impulses ---------------------------------------------------------------

void Player::setVelocity(const Point3F& velocity)
{
   // assignMomentum and applyImpulse both end here, so their changes set MoveMask as well.
   linearVelocity = velocity;
   markDirtyBits(MoveMask);
}

void Player::assignMomentum(const Point3F& momentum)
{
   setVelocity(momentum / massOf());
}

void Player::applyImpulse(const Point3F&, const Point3F& impulse)
{
   // The point of application is ignored, so an impulse changes the velocity but gives no spin.
   // The cap is on the change, not on the resulting speed: with a cap of 100, a change of length
   // 250 is scaled by 0.4, and repeated impulses can still add up.
   Point3F dv = impulse / massOf();
   const F32 length = isZero(dv) ? 0.0f : dv.len();
   if (length > sMaxImpulseVelocity)
      dv *= sMaxImpulseVelocity / length;
   setVelocity(linearVelocity + dv);
}

// --- the move --------------------------------------------------------------------------------------

void Player::integrateMove(const Move* move)
{
   // The order of the steps matters. Swimming is settled first because speeds, contacts and jumps
   // depend on it, and the yaw is updated before the movement axes are built from it. The
   // contributions then gather in acc, which is added to the velocity once, before resistance and
   // drag. Poses come last, since their rules read isSwimming and isFalling as set in this call.
   if (!playerData)
      return;
   PlayerData& data = *playerData;
   interp.lastMove = *move;

   const bool swimming = submersion > kSwimCoverage && swimmingAllowed;
   if (swimming != isSwimming)
   {
      // The flag is stored before the callback runs, so script sees the new state, and the
      // callbacks run on a change rather than on each tick.
      isSwimming = swimming;
      if (isServerObject())
      {
         if (swimming)
            data.invokeScriptOnStartSwim(this);
         else
            data.invokeScriptOnStopSwim(this);
         // Script may have deleted the player or taken its datablock away, and the data reference
         // would then be unusable. The same test follows the other steps here that can run script.
         if (isDeleted() || !playerData)
            return;
      }
   }

   // A player that is not Enabled skips the triggers, the look and its own running, but gravity,
   // contacts, drag and the liquid checks below still apply.
   const bool enabled = damageState == Enabled;
   if (enabled)
   {
      setImageTrigger(0, triggerSet(move, sImageTrigger0));
      // The second trigger fires image 1 if one is mounted; otherwise it becomes the alternate
      // trigger of image 0.
      const bool second = triggerSet(move, sImageTrigger1);
      if (mountedImage(1))
         setImageTrigger(1, second);
      else
         setImageAltTrigger(0, second);

      const Point3F previousHead = headAngles;
      const F32 previousYaw = bodyRotation.z;
      // A turn of more than half a circle is read as a small turn the other way: at a scale of 1,
      // a pitch of 6.18 becomes about -0.10.
      F32 p = move->pitch * (currentPose == SprintPose ? data.sprintPitchScale : 1.0f);
      if (p > kPi)
         p -= kTwoPi;
      headAngles.x = std::max(std::min(headAngles.x + p, data.maxLookAngle), data.minLookAngle);
      F32 y = move->yaw * (currentPose == SprintPose ? data.sprintYawScale : 1.0f);
      if (y > kPi)
         y -= kTwoPi;
      GameConnection* connection = controllingConnection();
      // Free look turns the head and leaves the body alone. It needs the move's flag and either a
      // seat at mount node 0 or a controlling connection that is not in first person.
      const bool freeLook = move->freeLook && ((mountParent() && mountNodeIndex() == 0) ||
                                               (connection && !connection->isFirstPerson()));
      if (freeLook)
         headAngles.z = std::clamp(headAngles.z + y, -data.maxFreelookAngle, data.maxFreelookAngle);
      else
      {
         // Without free look the head swings back to the front by half its angle per tick, for
         // example 0.8, 0.4, 0.2, while the yaw turns the body. Controlling another object also
         // levels the pitch in this way.
         headAngles.z *= 0.5f;
         bodyRotation.z += y;
         if (controlledObject)
            headAngles.x *= 0.5f;
      }
      // By the remainder: a yaw far outside one turn (a control state may carry one) would never
      // come back by steps of a turn.
      if (bodyRotation.z < 0.0f || bodyRotation.z > kTwoPi)
      {
         // fmod keeps the sign of its input, so a negative yaw needs one more turn added: -7.0
         // gives about -0.72 and then 5.57.
         bodyRotation.z = std::fmod(bodyRotation.z, kTwoPi);
         if (bodyRotation.z < 0.0f)
            bodyRotation.z += kTwoPi;
      }
      // Interpolation data runs backwards: the new angles are stored as the start, and the step
      // leads from them to the old ones. The yaw step is wrapped to the short way round, so going
      // from 6.2 to 0.1 gives 6.1 and then about -0.18 instead of nearly a full turn.
      interp.fromRotation = bodyRotation;
      F32 turn = previousYaw - bodyRotation.z;
      if (turn > kPi)
         turn -= kTwoPi;
      else if (turn < -kPi)
         turn += kTwoPi;
      interp.rotationStep.set(0.0f, 0.0f, turn);
      interp.fromHead = headAngles;
      interp.headStep = previousHead - headAngles;
   }

   const MatrixF zRotation(EulerAnglesF(0.0f, 0.0f, bodyRotation.z));
   Point3F moveVec(0.0f, 0.0f, 0.0f);
   F32 moveSpeed = 0.0f;
   if ((motionState == MotionMove || (motionState == MotionRecover && data.recoverRunForceScale > 0.0f)) &&
       enabled)
   {
      const F32 strafe = currentPose == SprintPose ? data.sprintStrafeScale : 1.0f;
      // The axes come from the body yaw alone, so looking up or down does not slow the run.
      // Swimming replaces this vector further down.
      moveVec = zRotation.getColumn(0) * (move->x * strafe) + zRotation.getColumn(1) * move->y;
      F32 forward, backward, side;
      if (isSwimming)
      {
         forward = data.maxUnderwaterForwardSpeed;
         backward = data.maxUnderwaterBackwardSpeed;
         side = data.maxUnderwaterSideSpeed;
      }
      else if (currentPose == PronePose)
      {
         forward = data.maxProneForwardSpeed;
         backward = data.maxProneBackwardSpeed;
         side = data.maxProneSideSpeed;
      }
      else if (currentPose == CrouchPose)
      {
         forward = data.maxCrouchForwardSpeed;
         backward = data.maxCrouchBackwardSpeed;
         side = data.maxCrouchSideSpeed;
      }
      else if (currentPose == SprintPose)
      {
         forward = data.maxSprintForwardSpeed;
         backward = data.maxSprintBackwardSpeed;
         side = data.maxSprintSideSpeed;
      }
      else
      {
         forward = data.maxForwardSpeed;
         backward = data.maxBackwardSpeed;
         side = data.maxSideSpeed;
      }
      // The faster of the two axes sets the speed and they are not added: full forward at 14 with
      // full strafe at 10 gives 14, so a diagonal is no quicker than a straight run.
      moveSpeed =
          std::max(std::fabs(move->y) * (move->y > 0.0f ? forward : backward), std::fabs(move->x) * side);
      if (moveVec.x + moveVec.y + moveVec.z != 0.0f &&
          (bodyAction.actionIndex == U32(PlayerData::LandAnim) ||
           (bodyAction.actionIndex >= U32(PlayerData::NumMoveActions) &&
            bodyAction.actionIndex != PlayerData::NullAction)))
         bodyAction.actionIndex = PlayerData::NullAction;
   }

   // Despite its name, acc holds a change of velocity for this tick. Whatever is added to it must
   // already be multiplied by the tick length or be a plain velocity difference.
   Point3F acc(0.0f, 0.0f, kGravity * gravityFactor * kTickSeconds);
   bool runSurface = false, jumpSurface = false;
   Point3F contactNormal(0.0f, 0.0f, 0.0f);
   if (!mountParent())
   {
      scanContacts(&runSurface, &jumpSurface, &contactNormal);
      if (isDeleted() || !playerData)
         return;
      // The normal is remembered past the contact, because a jump is still allowed for a few ticks
      // after leaving the surface and a jet jump uses it in the air.
      if (jumpSurface)
         lastJumpNormal = contactNormal;
   }
   const F32 mass = massOf();

   if (runSurface && !isSwimming)
   {
      ticksWithoutGround = 0;
      // vd is the part of gravity that presses into the surface. It is cancelled with a slight
      // push outwards; on a slope the downhill part remains, and the run force below has to hold
      // against it.
      const F32 vd = -mDot(acc, contactNormal);
      if (vd > 0.0f)
      {
         acc += contactNormal * (vd + kRestOffset);
         if (acc.len() < kTiny)
            acc.set(0.0f, 0.0f, 0.0f);
      }
      // With too little energy wanted stays zero, so the run force brakes the player instead of
      // moving it.
      Point3F wanted(0.0f, 0.0f, 0.0f);
      const F32 energy = getEnergyLevel();
      if (currentPose == SprintPose && energy >= data.minSprintEnergy)
      {
         if (moveSpeed != 0.0f)
            assignEnergyLevel(energy - data.sprintEnergyDrain);
         wanted = moveVec;
      }
      else if (energy >= data.minRunEnergy)
      {
         if (moveSpeed != 0.0f)
            assignEnergyLevel(energy - data.runEnergyDrain);
         wanted = moveVec;
      }
      // jetActive still has its value from the previous tick here, since the jet section runs
      // later. While jetting with input, the direction is not bent along the slope.
      if (!(jetActive && moveVec.len() == 0.0f))
      {
         if (!jetActive)
            alignToSurface(wanted, contactNormal);
         scaleTo(wanted, moveSpeed);
      }
      // This is the change that would reach the wanted velocity in one tick, including what
      // gravity left in acc. It is cut to what the force can do: if 6 is needed and the limit is
      // 1.5, a quarter is applied and the rest follows over later ticks. With no input the same
      // term stops the player.
      Point3F runAcc = wanted - (linearVelocity + acc);
      F32 limit = (currentPose == SprintPose ? data.sprintForce : data.runForce) / mass * kTickSeconds;
      if (motionState == MotionRecover)
         limit *= data.recoverRunForceScale;
      const F32 runLength = runAcc.len();
      if (runLength > limit)
         runAcc *= limit / runLength;
      acc += runAcc;
      if (data.isJumpAction(bodyAction.actionIndex))
         bodyAction.actionIndex = PlayerData::NullAction;
   }
   else
   {
      // On a surface too steep to run on, the change is mirrored about the contact plane, which
      // pushes the player off it: (0,0,-1) against the normal (0.8,0,0.6) becomes (0.96,0,-0.28).
      // With no contact the normal is zero and this is skipped.
      if (!runSurface && !isZero(contactNormal))
         acc -= contactNormal * (2.0f * mDot(acc, contactNormal));
      if (isSwimming)
      {
         const F32 vd = -mDot(acc, contactNormal);
         if (vd > 0.0f)
         {
            acc += contactNormal * (vd + kRestOffset);
            if (acc.len() < kTiny)
               acc.set(0.0f, 0.0f, 0.0f);
         }
         // Swimming forward follows the head pitch, so looking down dives, and move->z adds
         // movement along the tilted up axis.
         const MatrixF pitchRotation(EulerAnglesF(headAngles.x, 0.0f, 0.0f));
         MatrixF swimRotation;
         swimRotation.mul(zRotation, pitchRotation);
         moveVec = swimRotation.getColumn(0) * move->x + swimRotation.getColumn(1) * move->y +
                   swimRotation.getColumn(2) * move->z;
         Point3F swimVec(0.0f, 0.0f, 0.0f);
         const F32 energy = getEnergyLevel();
         if (energy >= data.minRunEnergy)
         {
            if (moveSpeed != 0.0f)
               assignEnergyLevel(energy - data.runEnergyDrain);
            swimVec = moveVec;
         }
         // moveVec is normalised for the test below, so that the dot product is the cosine of the
         // angle to the normal. Headings into the surface or nearly along it are bent to follow
         // it, while those leading away are left alone.
         const F32 moveLength = moveVec.len();
         if (moveLength > 0.0f)
            moveVec /= moveLength;
         if (!isZero(contactNormal) && mDot(moveVec, contactNormal) < kSwimAlignment && swimVec.len() != 0.0f)
            alignToSurface(swimVec, contactNormal);
         scaleTo(swimVec, moveSpeed);
         // The swim vector is taken whole: no force limits it.
         acc += swimVec - (linearVelocity + acc);
         ticksWithoutGround++;
      }
      else if (data.airControl > 0.0f)
      {
         Point3F wanted = moveVec;
         scaleTo(wanted, moveSpeed);
         // The current velocity is not subtracted as it is on the ground, so letting go of the
         // keys in the air does not brake the player. The z part is zero, which leaves gravity
         // untouched.
         Point3F runAcc((wanted.x - acc.x) * data.airControl, (wanted.y - acc.y) * data.airControl, 0.0f);
         const F32 limit = data.runForce / mass * kTickSeconds * kAirControlForce;
         const F32 planar = std::sqrt(runAcc.x * runAcc.x + runAcc.y * runAcc.y);
         if (planar > limit)
            runAcc *= limit / planar;
         acc += runAcc;
         ticksWithoutGround++;
      }
      else
         ticksWithoutGround++;
   }

   // Jump.
   if (triggerSet(move, sJumpTrigger) && mayJump())
   {
      if (linearVelocity.z <= data.maxJumpSpeed)
      {
         // The jump fades as the player already rises: with limits of 20 and 30, a rising speed of
         // 25 gives 0.5. If both limits are equal, the test above leads to the first case, so the
         // division by zero is not reached.
         const F32 zScale =
             linearVelocity.z <= data.minJumpSpeed
                 ? 1.0f
                 : 1.0f - (linearVelocity.z - data.minJumpSpeed) / (data.maxJumpSpeed - data.minJumpSpeed);
         Point3F dir = moveVec;
         const F32 dirLength = dir.len();
         if (dirLength > 0.0f)
            dir /= dirLength;
         // Jump strength follows a quarter of the size change: a scale of 2 gives 1.25 and a scale
         // of 0.5 gives 0.875.
         const F32 heightScale = getScale().z * 0.25f + 0.75f;
         const F32 impulse = data.jumpForce / mass;
         if (data.jumpTowardsNormal)
         {
            acc.z += heightScale * lastJumpNormal.z * impulse * zScale;
            // The sideways push is added when the move leads away from the surface. On level
            // ground a horizontal direction gives 0, so the jump is purely vertical.
            const F32 d = mDot(dir, lastJumpNormal);
            if (d > 0.0f)
            {
               acc.x += dir.x * impulse * d;
               acc.y += dir.y * impulse * d;
            }
         }
         else
            acc.z += impulse * heightScale * zScale;
         // The delay counts down on later ticks that touch a jump surface and do not jump, so time
         // in the air does not shorten it.
         jumpDelayTicks = data.jumpDelay;
         assignEnergyLevel(getEnergyLevel() - data.jumpEnergyDrain);
         const bool still = linearVelocity.len() < kStandJumpSpeed;
         const U32 action = still && data.actionList[PlayerData::StandJumpAnim].sequenceIndex != -1
                                ? U32(PlayerData::StandJumpAnim)
                                : U32(PlayerData::JumpAnim);
         setActionThread(action, true, false, true, false, false);
         ticksSinceJumpSurface = kJumpContactTicks;
      }
   }
   else if (jumpSurface)
   {
      if (jumpDelayTicks > 0)
         jumpDelayTicks--;
      ticksSinceJumpSurface = 0;
   }
   else
      ticksSinceJumpSurface++;

   // Jet jump.
   if (triggerSet(move, sJumpJetTrigger))
   {
      // There is no delay or contact window here, so the thrust repeats on each tick the trigger
      // is held and mayJetJump agrees. Mounting, releasing the trigger or running short of energy
      // ends it.
      if (mountParent())
         jetActive = false;
      else if (mayJetJump())
      {
         jetActive = true;
         if (linearVelocity.z <= data.jetMaxJumpSpeed)
         {
            const F32 zScale = linearVelocity.z <= data.jetMinJumpSpeed
                                   ? 1.0f
                                   : 1.0f - (linearVelocity.z - data.jetMinJumpSpeed) /
                                                (data.jetMaxJumpSpeed - data.jetMinJumpSpeed);
            Point3F dir = moveVec;
            const F32 dirLength = dir.len();
            if (dirLength > 0.0f)
               dir /= dirLength;
            const F32 impulse = data.jetJumpForce / mass;
            const F32 d = mDot(dir, lastJumpNormal);
            assignEnergyLevel(getEnergyLevel() - data.jetJumpEnergyDrain);
            acc.z += impulse * lastJumpNormal.z * zScale;
            if (d > 0.0f)
            {
               acc.x += dir.x * impulse * d;
               acc.y += dir.y * impulse * d;
            }
         }
      }
      else
         jetActive = false;
   }
   else
      jetActive = false;

   linearVelocity += acc + containerForce / mass * kTickSeconds;

   const F32 horizontal =
       std::sqrt(linearVelocity.x * linearVelocity.x + linearVelocity.y * linearVelocity.y);
   if (horizontal > data.horizResistSpeed)
   {
      // Speed is first cut to the maximum, then loses a share of what exceeds the resistance
      // speed. At 60 with a maximum of 50 and a threshold of 40, it becomes 50 less 10 times the
      // factor and the tick length. Scaling x and y alike keeps the heading.
      F32 t = std::min(data.horizMaxSpeed, horizontal);
      t -= (t - data.horizResistSpeed) * data.horizResistFactor * kTickSeconds;
      linearVelocity.x *= t / horizontal;
      linearVelocity.y *= t / horizontal;
   }
   // This limits rising; falling speed is not capped here.
   if (linearVelocity.z > data.upResistSpeed)
   {
      linearVelocity.z = std::min(linearVelocity.z, data.upMaxSpeed);
      linearVelocity.z -= (linearVelocity.z - data.upResistSpeed) * data.upResistFactor * kTickSeconds;
   }
   // The swim term needs a positive forward speed to divide by.
   if (isSwimming && data.maxUnderwaterForwardSpeed > 0.0f)
      linearVelocity -= linearVelocity * (currentDrag * kTickSeconds *
                                          (linearVelocity.len() / data.maxUnderwaterForwardSpeed));
   else
      linearVelocity -= linearVelocity * (currentDrag * kTickSeconds);
   // Drag only shrinks the velocity by a fraction, so the tiny remainder is set to exactly zero to
   // bring the player to rest.
   if (isZero(linearVelocity))
      linearVelocity.set(0.0f, 0.0f, 0.0f);

   // Set before the pose choice below, because a falling player may neither crouch nor go prone.
   isFalling =
       !runSurface && mDot(getWorldTransform().getRow(2), linearVelocity) < data.fallingSpeedThreshold;

   if (isServerObject() && triggerSet(move, sVehicleDismountTrigger) && mayJump())
   {
      data.invokeScriptDoDismount(this);
      if (isDeleted() || !playerData)
         return;
   }

   if (!inLiquid && submersion > 0.0f)
   {
      inLiquid = true;
      // The kind is kept from the moment of entry, so the leave callback names the liquid that was
      // entered even if liquidKind has changed since.
      enteredLiquidKind = liquidKind;
      if (isServerObject())
      {
         data.invokeScriptOnEnterLiquid(this, submersion, liquidKind.chars());
         if (isDeleted() || !playerData)
            return;
      }
   }
   else if (inLiquid && submersion <= 0.0f)
   {
      inLiquid = false;
      if (isServerObject())
      {
         data.invokeScriptOnLeaveLiquid(this, enteredLiquidKind.chars());
         if (isDeleted() || !playerData)
            return;
      }
      else if (linearVelocity.len() >= data.exitSplashSoundVelocity && !mountParent())
         playSoundOnce(data.sound[PlayerData::ExitWater]);
   }

   if (isSwimming)
   {
      changePose(SwimPose);
      return;
   }
   if (runSurface)
   {
      // Crouch is tried before prone, and both need ground to run on. If no pose below is allowed,
      // the current one stays, which keeps a crouched player down under a low ceiling.
      if (triggerSet(move, sCrouchTrigger) && mayCrouch())
      {
         changePose(CrouchPose);
         return;
      }
      if (triggerSet(move, sProneTrigger) && mayGoProne())
      {
         changePose(PronePose);
         return;
      }
   }
   if (triggerSet(move, sSprintTrigger) && maySprint())
      changePose(SprintPose);
   else if (mayStand())
      changePose(StandPose);
}

// --- the rules ------------------------------------------------------------------------------------

bool Player::mayJump()
{
   if (motionState != MotionMove || damageState != Enabled || !playerData)
      return false;
   // Both counters must agree: the delay has run out and a jump surface was touched within the
   // last few ticks. The second allows a jump just after stepping off an edge.
   return jumpingAllowed && !mountParent() && jumpDelayTicks == 0 &&
          getEnergyLevel() >= playerData->minJumpEnergy && ticksSinceJumpSurface < kJumpContactTicks &&
          !isSwimming && (currentPose != SprintPose || playerData->sprintCanJump);
}

bool Player::mayJetJump()
{
   if (motionState != MotionMove || damageState != Enabled || !playerData)
      return false;
   // A jetJumpForce of zero turns jet jumps off for this datablock.
   return jetJumpingAllowed && !mountParent() && getEnergyLevel() >= playerData->jetMinJumpEnergy &&
          playerData->jetJumpForce != 0.0f;
}

bool Player::maySprint()
{
   if (motionState != MotionMove || damageState != Enabled || !playerData)
      return false;
   return sprintingAllowed && !mountParent() && getEnergyLevel() >= playerData->minSprintEnergy &&
          !isSwimming;
}

bool Player::mayCrouch()
{
   if (motionState != MotionMove || damageState != Enabled || !playerData)
      return false;
   // Without a crouch root sequence the pose is refused altogether. Room is tested when rising
   // from prone; coming down from another pose needs no test.
   if (!crouchingAllowed || mountParent() || isSwimming || isFalling ||
       playerData->actionList[PlayerData::CrouchRootAnim].sequenceIndex == -1)
      return false;
   if (currentPose == CrouchPose)
      return true;
   if (currentPose == PronePose)
      return roomFor(playerData->crouchBoxSize, playerData->proneBoxSize.z);
   return true;
}

bool Player::mayGoProne()
{
   if (motionState != MotionMove || damageState != Enabled || !playerData)
      return false;
   return proneAllowed && !mountParent() && !isSwimming && !isFalling &&
          playerData->actionList[PlayerData::ProneRootAnim].sequenceIndex != -1;
}

bool Player::mayStand()
{
   if (motionState != MotionMove || damageState != Enabled || !playerData)
      return false;
   if (mountParent() || isSwimming)
      return false;
   // The current pose's height is passed on, so that roomFor looks at the space the player would
   // grow into.
   if (currentPose == CrouchPose)
      return roomFor(playerData->boxSize, playerData->crouchBoxSize.z);
   if (currentPose == PronePose)
      return roomFor(playerData->boxSize, playerData->proneBoxSize.z);
   return true;
}

bool Player::roomFor(const Point3F& target, F32 height)
{
   // The box is centred at the current height and ends at the target's top. Rising from 1.8 to
   // 2.3, it spans 1.3 to 2.3 above the player's position, with the target's full width. The
   // target must be the taller of the two, or the box turns inside out.
   const Point3F p = transformRef().getPosition();
   const Point3F centre = p + Point3F(0.0f, 0.0f, height);
   const Point3F half(target.x * 0.5f, target.y * 0.5f, target.z - height);
   const Box3F box(centre - half, centre + half);
   EarlyOutPolyList list;
   list.clipToBox(box);
   containerOf(this).gatherPolyList(0, box, StaticShapeObjectType, &list);
   return list.hasNoPolys();
}

// --- poses and movement states ---------------------------------------------------------------------

Box3F Player::poseBox(S32 pose) const
{
   // The unit cube serves as a fallback for a missing datablock or an unknown pose. The box stands
   // on the player's position, centred in x and y, so a pose change moves the top and leaves the
   // feet in place.
   Point3F size(1.0f, 1.0f, 1.0f);
   if (playerData)
      switch (pose)
      {
      case StandPose:
      case SprintPose:
         size = playerData->boxSize;
         break;
      case CrouchPose:
         size = playerData->crouchBoxSize;
         break;
      case PronePose:
         size = playerData->proneBoxSize;
         break;
      case SwimPose:
         size = playerData->swimBoxSize;
         break;
      default:
         break;
      }
   return Box3F(Point3F(-size.x * 0.5f, -size.y * 0.5f, 0.0f), Point3F(size.x * 0.5f, size.y * 0.5f, size.z));
}

void Player::changePose(PlayerPose pose)
{
   // integrateMove asks for a pose on nearly every tick; this test keeps the box rebuild and the
   // script callback to real changes.
   if (pose == currentPose)
      return;
   const S32 old = currentPose;
   currentPose = pose;
   if (!playerData)
      return;
   // The object box comes first, since the world bounds and the collision convex are derived from
   // it. The convex takes half extents, hence the 0.5.
   mObjBox = poseBox(pose);
   updateWorldBounds();
   boxConvex.mCenter = mObjBox.getCenter();
   boxConvex.mSize = (mObjBox.maxExtents - mObjBox.minExtents) * 0.5f;
   afterScaleChange();
   if (isServerObject())
      playerData->invokeScriptOnPoseChange(this, poseText(old), poseText(pose));
}

void Player::changeMoveState(MotionState state, S32 recoverTicks)
{
   // Asking for recovery while already recovering does nothing, so a second landing does not
   // restart the timers.
   if (state == motionState)
      return;
   if (playerData && state == MotionRecover)
   {
      // A positive landSequenceTime selects recovery by time: the animation speed is set so that
      // it just fills that time, and 0.5 seconds of animation over 1.0 second plays at 0.5.
      // Otherwise recovery counts ticks in two phases, the second four times as long: 8 ticks
      // down, then up to 32 back up.
      if (playerData->landSequenceTime > 0.0f)
      {
         setActionThread(PlayerData::LandAnim, true, false, true, true, false);
         // The speed is changed only if the landing action was really taken; otherwise some other
         // animation would be stretched.
         if (bodyAction.tsThread && shapeInst && bodyAction.actionIndex == U32(PlayerData::LandAnim))
            shapeInst->setThreadSpeed(bodyAction.tsThread, shapeInst->threadDuration(bodyAction.tsThread) /
                                                               playerData->landSequenceTime);
         landTimeLeft = playerData->landSequenceTime;
      }
      else
      {
         recoverTicksLeft = recoverTicks;
         landReverseTicks = S32(F32(recoverTicks) / kLandReverseScale);
         setActionThread(PlayerData::LandAnim, true, false, true, true, false);
      }
   }
   motionState = state;
}

void Player::stepRecovery()
{
   if (motionState != MotionRecover || !playerData)
      return;
   if (playerData->landSequenceTime > 0.0f)
   {
      landTimeLeft -= kTickSeconds;
      if (landTimeLeft <= 0.0f)
         motionState = MotionMove;
      return;
   }
   // A landReverseTicks other than zero marks the first phase, in which the player just waits.
   // Zero marks the second, which ends early once the squared speed exceeds 1.69, that is a speed
   // above 1.3.
   const S32 r = recoverTicksLeft--;
   if (r > 0)
   {
      if (landReverseTicks != 0)
         return;
      if (linearVelocity.lenSquared() > kSlowStand)
      {
         bodyAction.waitUntilEnd = false;
         motionState = MotionMove;
      }
      return;
   }
   // The first phase has run out, so the landing animation is played backwards at a quarter speed
   // from where it stands. Clearing landReverseTicks is what marks the second phase and stops this
   // step from repeating. With no animation to reverse, recovery ends at once.
   if (landReverseTicks != 0 && bodyAction.actionIndex != PlayerData::NullAction && bodyAction.tsThread &&
       shapeInst)
   {
      recoverTicksLeft = landReverseTicks;
      bodyAction.playForward = false;
      shapeInst->setThreadSpeed(bodyAction.tsThread, -kLandReverseScale);
      // A sequence chosen for the mounted images goes first, with the datablock's own as the
      // fallback.
      S32 sequence = actionSequenceForImages(bodyAction.actionIndex);
      if (sequence == -1 && bodyAction.actionIndex < playerData->actionCount)
         sequence = playerData->actionList[bodyAction.actionIndex].sequenceIndex;
      if (sequence != -1)
         shapeInst->blendToSequence(bodyAction.tsThread, sequence, shapeInst->threadPos(bodyAction.tsThread),
                                    kLandTransition, false);
      landReverseTicks = 0;
      return;
   }
   motionState = MotionMove;
}
