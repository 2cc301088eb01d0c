// Player tick: the order of work in the tick, frame and interpolation steps, client prediction
// with the last move and warps to the server's corrections, placement from a position and a yaw,
// a body in a death action laid onto the ground, and moves passed on to a control object.

#include "console/sim.h"
#include "console/simEvents.h"
#include "core/util/tickable.h"
#include "gameObjects/effects/cameraFX.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/player/player.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <algorithm>
#include <cmath>

namespace
{
using MathConstants::kPi;
using MathConstants::kTwoPi;
using TickConstants::kTickSeconds;
// What a dead body can be laid on. The centre ray and the three corner rays of
// conformDeathPoseToGround share this mask, so they agree on what counts as ground.
const U32 kGroundMask = StaticObjectType | TerrainObjectType | WallObjectType | StaticShapeObjectType;

MatrixF yawMatrix(F32 yaw, const Point3F& position)
{
   return MatrixF(EulerAnglesF(0.0f, 0.0f, yaw), position);
}

// The result lies between -pi and pi. Callers that store it as a body yaw add a full turn to
// negative values, so -0.5 becomes about 5.78.
F32 yawOf(const MatrixF& m)
{
   return -std::atan2(-m[1], m[5]);
}

/// Moves 'from' toward 'to' by at most 'step'.
F32 approach(F32 from, F32 to, F32 step)
{
   // Neither branch can overshoot: from 0 toward 1 with a step of 0.25 gives 0.25, and from 0.9 it
   // gives exactly 1.
   if (from < to)
      return std::min(from + step, to);
   return std::max(from - step, to);
}
} // namespace

// Corrects by one turn at most, so the input must lie within three half turns of zero. For example
// 3.5 becomes about -2.78, while exactly pi is left as it is.
F32 Player::wrapToPi(F32 angle)
{
   if (angle > kPi)
      angle -= kTwoPi;
   else if (angle < -kPi)
      angle += kTwoPi;
   return angle;
}

// --- the tick ------------------------------------------------------------------------------------

void Player::tickStep(const Move* move)
{
   // The steps below can delete the player, so the hold keeps the object usable for the isDeleted
   // checks that follow them.
   SimObjectHold hold(this);
   // Pose and motion are saved before the move is integrated, because the sprint callbacks at the
   // end compare them with the new values.
   const S32 oldPose = currentPose;
   const bool wasMoving = moveRotating;

   Move aiMove;
   if (!move && isServerObject() && queryAiMove(&aiMove))
      move = &aiMove;

   Move ownMove;
   // A controlled object takes over the move. The player keeps a null move, or with free look just
   // the three angles, and the object then gets the rest with its rotation zeroed. A player that
   // is not Enabled passes on a null move, so the object stops being steered.
   if (ShapeBase* control = controlledObject)
   {
      SimObjectHold controlHold(control);
      if (!move)
         control->tickStep(nullptr);
      else
      {
         ownMove = Move::NullMove;
         Move passed = *move;
         if (move->freeLook)
         {
            ownMove.yaw = move->yaw;
            ownMove.pitch = move->pitch;
            ownMove.roll = move->roll;
            ownMove.freeLook = true;
            passed.freeLook = false;
            passed.yaw = passed.pitch = passed.roll = 0.0f;
         }
         control->tickStep(damageState == Enabled ? &passed : &Move::NullMove);
         move = &ownMove;
      }
      if (isDeleted())
         return;
   }

   tick(move);
   if (isDeleted() || !playerData)
      return;

   // A warp tick replaces simulation: it places the player one step further and returns before any
   // move is used. Interpolation fractions run down from 1 to 0, so the render step is the negated
   // warp step. Warping from 10 by 2 stores 12 and -2, which draws 10 at fraction 1, 11 at 0.5 and
   // 12 at 0.
   if (interp.warpTicksLeft > 0)
   {
      interp.warpTicksLeft--;
      const Point3F position = transformRef().getPosition() + interp.warpPositionStep;
      interp.fromPosition = position;
      interp.fromRotation += interp.warpRotationStep;
      interp.fromRotation.z = Player::wrapToPi(interp.fromRotation.z);
      placeWithYaw(position, interp.fromRotation);
      refreshDeathOffset();
      refreshLookAnimation(0.0f);
      interp.positionStep = -interp.warpPositionStep;
      interp.rotationStep = -interp.warpRotationStep;
      return;
   }

   // From here on the move must not be null: a server player without one stands still with the
   // null move, and a client ghost repeats its last known one.
   if (!move)
   {
      if (isClientObject())
      {
         // Each tick predicted with the last move uses one; without any left the ghost stands.
         if (predictTicksLeft <= 0)
            return;
         predictTicksLeft--;
         move = &interp.lastMove;
      }
      else
         move = &Move::NullMove;
   }

   // Clients skip this because they advance the animation by frame time in advanceFrame; doing
   // both would run it twice as fast.
   if (isServerObject())
   {
      advanceAnimation(kTickSeconds);
      if (isDeleted())
         return;
   }

   // A client ghost is simulated just when it was drawn in the current frame or has a controlling
   // connection, which saves the collision work for the others.
   if (isServerObject() || lastRenderStamp == SceneManager::frameStamp() || controllingConnection())
   {
      if (mountParent())
         boxConvex.emptyWorkingList();
      else
         refreshNearbyConvexes();
      stepRecovery();
      integrateMove(move);
      if (isDeleted() || !playerData)
         return;
      // Look and death offsets are brought up to date after the move has changed the state and
      // before the position advances.
      refreshLookAnimation(0.0f);
      refreshDeathOffset();
      advancePosition(kTickSeconds);
      if (isDeleted() || !playerData)
         return;
   }

   // The action animation, spine control and script callbacks below belong to the server tick.
   // Clients step their action animation in advanceFrame instead.
   if (isClientObject())
      return;
   stepActionAnimation();
   if (isDeleted() || !playerData)
      return;
   if (shapeInst)
   {
      const U32 controls = bodyAction.lockSpine ? 0u : 15u;
      for (S32 node : playerData->spineNode)
         if (node != -1)
            shapeInst->setNodeAnimationState(node, controls);
   }

   PlayerData& data = *playerData;
   const bool moving = moveRotating;
   // Start fires when sprinting begins in motion or motion begins while sprinting. Someone already
   // walking who enters the pose therefore gets it although the motion flag did not change.
   // Leaving the pose fires stop unless the player stood still both before and after.
   if (currentPose == SprintPose)
   {
      if (oldPose != SprintPose && moving)
         data.invokeScriptOnStartSprintMotion(this);
      else if (moving != wasMoving)
      {
         if (moving)
            data.invokeScriptOnStartSprintMotion(this);
         else
            data.invokeScriptOnStopSprintMotion(this);
      }
   }
   else if (oldPose == SprintPose && (moving || wasMoving))
      data.invokeScriptOnStopSprintMotion(this);
}

// The fraction counts back from the end of the tick: 0 draws the simulated place and 1 the place
// before it. The controlled object goes first, because it may be the mount whose render transform
// placeRenderWithYaw reads.
void Player::interpolateStep(F32 fraction)
{
   if (ShapeBase* control = controlledObject)
      control->interpolateStep(fraction);
   const Point3F position = interp.fromPosition + interp.positionStep * fraction;
   const Point3F rotation = interp.fromRotation + interp.rotationStep * fraction;
   placeRenderWithYaw(position, rotation, fraction);
   refreshLookAnimation(fraction);
   interp.tickFraction = fraction;
}

void Player::advanceFrame(F32 seconds)
{
   SimObjectHold hold(this);
   Parent::advanceFrame(seconds);
   if (isDeleted() || !playerData)
      return;
   stepActionAnimation();
   if (isDeleted() || !playerData)
      return;
   advanceAnimation(seconds);
   // The splash test comes before the particles because it resets the bubble timer they read. Both
   // need last frame's position, so lastRenderPos may be overwritten after them and not earlier.
   detectWaterEntrySplash();
   emitWaterParticles(seconds);
   refreshWaterSounds(seconds);
   lastRenderPos = transformRef().getPosition();
   if (pendingImpactSound)
      emitImpactSound();
   if (damageState != Enabled && isLocalControlObject())
      CameraFXManager::get().clear();
}

// --- placement -----------------------------------------------------------------------------------

void Player::placeWithYaw(const Point3F& position, const Point3F& rotation)
{
   // While mounted, the position is ignored and the yaw is a turn relative to the mount point.
   MatrixF placed;
   if (SceneObject* parent = mountParent())
   {
      MatrixF mount;
      parent->mountPointTransform(mountNodeIndex(), getMountTransform(), &mount);
      placed.mul(mount, yawMatrix(rotation.z, Point3F(0.0f, 0.0f, 0.0f)));
   }
   else
      placed = yawMatrix(rotation.z, position);
   // The base version is called on purpose: Player::setTransform would call back into this method
   // and also wipe the interpolation steps.
   SceneObject::setTransform(placed);
   bodyRotation = rotation;
}

void Player::placeRenderWithYaw(const Point3F& position, const Point3F& rotation, F32 fraction)
{
   MatrixF placed;
   if (SceneObject* parent = mountParent())
   {
      MatrixF mount;
      parent->renderMountPointTransform(mountNodeIndex(), getMountTransform(), &mount);
      placed.mul(mount, yawMatrix(rotation.z, Point3F(0.0f, 0.0f, 0.0f)));
   }
   else
   {
      placed = yawMatrix(rotation.z, position);
      // If no fitting ground is found, the upright placement made above stays in use. Outside a
      // death action the record is held at an upright normal and no sink.
      if (inDeathAction())
      {
         MatrixF conformed;
         if (conformDeathPoseToGround(deathFall, fraction, position, rotation.z, playerData->boxSize.x * 0.5f,
                                      &conformed))
            placed = conformed;
      }
      else
      {
         deathFall.currentNormal.set(0.0f, 0.0f, 1.0f);
         deathFall.currentSink = 0.0f;
      }
   }
   applyRenderTransform(placed);
}

// Builds a transform whose up axis follows the ground under the body. It returns false and leaves
// the output untouched when there is no ground within reach or no usable normal.
bool Player::conformDeathPoseToGround(DeathFall& record, F32 tau, const Point3F& position, F32 yaw,
                                      F32 halfWidth, MatrixF* out)
{
   SceneContainer& container = getContainer() ? *getContainer() : SceneContainer::global();
   RayHitInfo hit;
   if (!container.traceRay(position + Point3F(0.0f, 0.0f, 0.1f), position - Point3F(0.0f, 0.0f, 4.0f),
                           kGroundMask, &hit))
      return false;
   const F32 step = tau * kTickSeconds;
   Point3F desired = hit.normal;
   const F32 height = position.z - hit.point.z;
   bool stairs = false;
   // A nearly level hit may be one tread of a staircase, so the slope is taken from three corners
   // of the box instead. If a corner ray misses, the normal of the centre hit is kept.
   if (desired.z > 0.995f)
   {
      const Point3F corners[3] = {Point3F(position.x - halfWidth, position.y - halfWidth, 0.0f),
                                  Point3F(position.x + halfWidth, position.y - halfWidth, 0.0f),
                                  Point3F(position.x - halfWidth, position.y + halfWidth, 0.0f)};
      Point3F points[3];
      bool all = true;
      for (U32 i = 0; i < 3 && all; i++)
      {
         RayHitInfo corner;
         all =
             container.traceRay(Point3F(corners[i].x, corners[i].y, position.z + 1.0f),
                                Point3F(corners[i].x, corners[i].y, position.z - 4.0f), kGroundMask, &corner);
         points[i] = corner.point;
      }
      if (all)
      {
         // The corner order makes this normal point up: on level ground with a half width of 0.5
         // it is (1,0,0) x (-1,1,0) = (0,0,1).
         Point3F n = mCross(points[1] - points[0], points[2] - points[1]);
         const F32 length = n.len();
         if (length > 0.0f)
         {
            desired = n / length;
            stairs = true;
         }
      }
   }
   Point3F normal = record.currentNormal;
   for (U32 axis = 0; axis < 3; axis++)
      normal[axis] = approach(normal[axis], desired[axis], step * 0.25f);
   // These limits also protect the divisions below, by the normal's length and by desired.z.
   const bool zero =
       normal.x * normal.x <= 1e-4f && normal.y * normal.y <= 1e-4f && normal.z * normal.z <= 1e-4f;
   if (std::fabs(height) >= 2.2f || zero || desired.z <= 0.01f)
      return false;
   normal /= normal.len();
   Point3F ahead;
   ahead = MatrixF(EulerAnglesF(0.0f, 0.0f, yaw)).mulV(Point3F(0.0f, 1.0f, 0.0f));
   // Two cross products make the axes perpendicular while keeping the heading: side comes from the
   // yaw direction and the normal, then ahead is rebuilt to lie in the ground plane.
   Point3F side = mCross(ahead, normal);
   const F32 sideLength = side.len();
   if (sideLength > 0.0f)
      side /= sideLength;
   ahead = mCross(normal, side);
   MatrixF m;
   m.setColumn(0, side);
   m.setColumn(1, ahead);
   m.setColumn(2, normal);
   // Half width times the tangent of the slope: 0.5 on a 45 degree slope gives 0.5, and 0.25 when
   // the slope came from the corners.
   F32 target = halfWidth * std::sqrt(desired.x * desired.x + desired.y * desired.y) / desired.z;
   if (stairs)
      target *= 0.5f;
   const F32 sink = approach(record.currentSink, target, step * 0.15f);
   m.setPosition(Point3F(position.x, position.y, position.z + 0.1f - sink));
   *out = m;
   return true;
}

// Takes the ground movement the death animation made between the previous sample and now. The
// sample position is stored even for sequences without ground frames.
void Player::refreshDeathOffset()
{
   if (!inDeathAction() || !shapeInst)
   {
      deathFall.clear();
      return;
   }
   const F32 position = shapeInst->threadPos(bodyAction.tsThread);
   if (bodyAction.tsThread->getSequence().numGroundFrames > 0)
   {
      MatrixF from, to;
      bodyAction.tsThread->getGround(deathFall.lastSamplePosition, from);
      bodyAction.tsThread->getGround(position, to);
      deathFall.pendingDisplacement = to.getPosition() - from.getPosition();
   }
   deathFall.lastSamplePosition = position;
}

// Keeps just the yaw of the matrix; pitch and roll are dropped. Zeroed steps make interpolateStep
// draw the new place at once instead of sliding to it.
void Player::setTransform(const MatrixF& matrix)
{
   F32 yaw = yawOf(matrix);
   if (yaw < 0.0f)
      yaw += kTwoPi;
   placeWithYaw(matrix.getPosition(), Point3F(0.0f, 0.0f, yaw));
   interp.fromPosition = matrix.getPosition();
   interp.fromRotation = bodyRotation;
   interp.positionStep.set(0.0f, 0.0f, 0.0f);
   interp.rotationStep.set(0.0f, 0.0f, 0.0f);
   markDirtyBits(MoveMask | NoWarpMask);
}

void Player::detachFromMount()
{
   setActionThread(PlayerData::RootAnim, true, false, false, false, false);
   SceneObject::detachFromMount();
}

void Player::onUnmount(SceneObject* parent, S32 node)
{
   setActionThread(PlayerData::RootAnim, true, false, false, false, false);
   // The stored yaw was relative to the mount, so the heading is read back from the world
   // transform and any tilt from the mount is dropped.
   F32 yaw = yawOf(transformRef());
   if (yaw < 0.0f)
      yaw += kTwoPi;
   placeWithYaw(transformRef().getPosition(), Point3F(0.0f, 0.0f, yaw));
   Parent::onUnmount(parent, node);
}

bool Player::isLocalControlObject()
{
   GameConnection* connection = GameConnection::getConnectionToServer();
   // A missing control object casts to null, which cannot equal this, so the result is then false.
   return connection && dynamic_cast<ShapeBase*>(connection->getControlObject()) == this;
}
