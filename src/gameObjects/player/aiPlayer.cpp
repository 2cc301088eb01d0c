// AIPlayer: its aim, its destination and the move it makes for itself each server tick.

#include "gameObjects/player/aiPlayer.h"
#include "console/console.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"

#include <cmath>

namespace
{
using MathConstants::kTwoPi;
using MathConstants::kPi;

// The band is open and absolute, one millionth either side of zero; NaN fails both comparisons and
// so counts as not zero.
bool aboutZero(F32 value)
{
   return value > -0.000001f && value < 0.000001f;
}

F32 signOf(F32 value)
{
   return value < 0.0f ? -1.0f : 1.0f;
}
} // namespace

const U32 AIPlayer::SightMask = StaticObjectType | TerrainObjectType | WallObjectType | StaticShapeObjectType;

AIPlayer::AIPlayer()
{
   isAiControlled = true;
}

AIPlayer::~AIPlayer()
{
   // Setting null takes back the deletion watch, so that no later deletion is reported to a
   // destroyed player.
   setAimTarget(nullptr);
}

bool AIPlayer::onAdd()
{
   if (!Parent::onAdd())
      return false;
   MatrixF eye;
   eyeTransform(&eye);
   // The stuck test measures from eye position to eye position, so the first sample must be the
   // eye too, not the object's origin.
   lastLocation = eye.getPosition();
   return true;
}

// Keeps one deletion watch per aim object: the old watch goes before the pointer changes, and
// setting the same object again returns early so that no second watch is added.
void AIPlayer::setAimTarget(GameBase* object)
{
   if (object == mAimObject)
      return;
   if (mAimObject)
      SimObject::removeDeletionWatch(this, mAimObject);
   mAimObject = object;
   if (mAimObject)
      SimObject::addDeletionWatch(this, mAimObject);
}

void AIPlayer::onWatchedObjectDeleted(SimObject* object)
{
   if (object == mAimObject)
      mAimObject = nullptr;
   Parent::onWatchedObjectDeleted(object);
}

void AIPlayer::setMoveDestination(const Point3F& goal, bool slowDown)
{
   moveDestination = goal;
   // The delay is copied here, so a later change of moveStuckTestDelay takes effect with the next
   // destination.
   stuckCountdown = moveStuckTestDelay;
   moveState = MoveMoving;
   moveSlowdown = slowDown;
}

void AIPlayer::setMoveSpeed(F32 speed)
{
   // The finite test comes first because clamping would turn infinity into full speed; infinity
   // and NaN both give 0, while 1.5 gives 1.
   moveSpeed = std::isfinite(speed) ? std::min(std::max(speed, 0.0f), 1.0f) : 0.0f;
}

void AIPlayer::setAimLocation(const Point3F& target)
{
   setAimTarget(nullptr);
   aimLocationSet = true;
   aimLocation = target;
   aimOffset.set(0.0f, 0.0f, 0.0f);
}

// Leaves aimLocationSet alone. If a location was set earlier, losing the object makes queryAiMove
// go on aiming at aimLocation, which by then holds the object's last aim point.
bool AIPlayer::setAimObject(GameBase* object, const Point3F& offset)
{
   setAimTarget(object);
   aimOffset = object ? offset : Point3F(0.0f, 0.0f, 0.0f);
   targetInLOS = false;
   return object != nullptr;
}

void AIPlayer::clearAim()
{
   setAimTarget(nullptr);
   aimOffset.set(0.0f, 0.0f, 0.0f);
   aimLocationSet = false;
}

void AIPlayer::raise(const char* callback)
{
   if (playerData)
      playerData->invokeScriptAiCallback(this, callback);
}

bool AIPlayer::queryAiMove(Move* move)
{
   // The callbacks raised below run script that may delete this player, hence the hold and the
   // isDeleted() test after each group of them.
   SimObjectHold hold(this);
   *move = Move::NullMove;
   MatrixF eye;
   eyeTransform(&eye);
   const Point3F p = eye.getPosition();
   F32 yaw = bodyRotation.z;
   const F32 headPitch = headAngles.x;

   // The aim is chosen in order: object, set location, then destination. The choice is written to
   // aimLocation, so a player that only walks overwrites it with its destination.
   if (mAimObject || aimLocationSet || moveState != MoveStopped)
   {
      if (mAimObject)
         aimLocation = mAimObject->transformPosition() + aimOffset;
      else if (!aimLocationSet)
         aimLocation = moveDestination;
      const F32 dx = aimLocation.x - p.x;
      const F32 dy = aimLocation.y - p.y;
      if (!(aboutZero(dx) && aboutZero(dy)))
      {
         if (yaw > kTwoPi || yaw < -kTwoPi)
            yaw = std::fmod(yaw, kTwoPi);
         // Yaw 0 faces +y and grows towards +x. The two corrections bring the difference into -pi
         // to pi, the shorter turn: a bearing of -3pi/4 with a yaw of 3pi/4 gives -3pi/2, then
         // pi/2.
         F32 d = std::atan2(dx, dy) - yaw;
         if (d < 0.0f)
            d += kTwoPi;
         else if (d >= kTwoPi)
            d -= kTwoPi;
         if (d > kPi)
            d -= kTwoPi;
         else if (d < -kPi)
            d += kTwoPi;
         move->yaw = d;
         if (mAimObject || aimLocationSet)
         {
            // The angle is taken from straight up, less a quarter turn, so a level target gives 0
            // and one 10 away and 10 higher gives -pi/4. Within 0.01 radian the pitch is not
            // touched.
            const F32 a = std::atan2(std::sqrt(dx * dx + dy * dy), aimLocation.z - p.z) - kPi / 2.0f;
            if (std::fabs(a) > 0.01f)
               move->pitch = a - headPitch;
         }
         else
            move->pitch = -headPitch;
      }
   }
   else
      move->pitch = -headPitch;

   if (moveState != MoveStopped)
   {
      const F32 ex = moveDestination.x - p.x;
      const F32 ey = moveDestination.y - p.y;
      // Each axis is tested alone and height is ignored: with a tolerance of 0.25, an offset of
      // (0.2, 0.2) has arrived although it is 0.28 away.
      if (std::fabs(ex) < moveTolerance && std::fabs(ey) < moveTolerance)
      {
         moveState = MoveStopped;
         raise("onReachDestination");
         if (isDeleted())
            return false;
      }
      else
      {
         F32 ux, uy;
         if (aboutZero(ex))
         {
            ux = 0.0f;
            uy = signOf(ey);
         }
         else if (aboutZero(ey))
         {
            ux = signOf(ex);
            uy = 0.0f;
         }
         else if (std::fabs(ex) > std::fabs(ey))
         {
            // The larger component becomes 1 and the other keeps its ratio: an offset of (4, -3)
            // gives (1, -0.75).
            ux = signOf(ex);
            uy = std::fabs(ey / ex) * signOf(ey);
         }
         else
         {
            ux = std::fabs(ex / ey) * signOf(ex);
            uy = signOf(ey);
         }
         // Moves are relative to the body, so the world direction is turned back by the yaw the
         // player will have after this move's own turn.
         const MatrixF rotation(EulerAnglesF(0.0f, 0.0f, -(yaw + move->yaw)));
         const F32 x = rotation[0] * ux + rotation[1] * uy;
         const F32 y = rotation[4] * ux + rotation[5] * uy;
         if (moveSlowdown)
         {
            F32 speed = moveSpeed;
            const F32 distance = std::sqrt(ex * ex + ey * ey);
            // At 2 units from the goal and moveSpeed 1 the speed is 0.4.
            if (distance < SlowdownDistance)
               speed = moveSpeed * distance / SlowdownDistance;
            move->x = speed * x;
            move->y = speed * y;
            moveState = MoveSlowing;
         }
         else
         {
            move->x = moveSpeed * x;
            move->y = moveSpeed * y;
            moveState = MoveMoving;
         }
         if (stuckCountdown > 0)
            stuckCountdown--;
         else
         {
            const F32 moved = (p - lastLocation).len();
            // A slowing player may creep, so only no movement at all counts as stuck for it. The
            // next call sets moving or slowing again, so onMoveStuck repeats while the player
            // stays put.
            if (moved < moveStuckTolerance && damageState == Enabled &&
                (moveState != MoveSlowing || moved == 0.0f))
            {
               moveState = MoveStuck;
               raise("onMoveStuck");
               if (isDeleted())
                  return false;
            }
         }
      }
   }

   // The aim object is read again here because the callbacks above may have changed or cleared it.
   if (GameBase* target = mAimObject)
   {
      const Box3F& box = target->getWorldBox();
      const Point3F centre = (box.minExtents + box.maxExtents) * 0.5f;
      SceneContainer& container = getContainer() ? *getContainer() : SceneContainer::global();
      RayHitInfo hit;
      const bool blocked = container.traceRay(p, centre, SightMask, &hit);
      // Callbacks come only on a change. setAimObject resets the flag to false, so a new target
      // that starts out hidden raises nothing until it is first seen.
      if (blocked && targetInLOS)
      {
         targetInLOS = false;
         raise("onTargetExitLOS");
      }
      else if (!blocked && !targetInLOS)
      {
         targetInLOS = true;
         raise("onTargetEnterLOS");
      }
      if (isDeleted())
         return false;
   }

   for (S32 slot = 0; slot < MaxImageSlots; slot++)
      move->trigger[slot] = imageTrigger(slot);
   // Cleared after the loop, so that an image trigger held in slot 4 or 5 cannot press these two.
   move->trigger[4] = move->trigger[5] = false;
   lastLocation = p;
   return true;
}
