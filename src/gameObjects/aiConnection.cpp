// AIConnection and AIClient: the script-set move, and the AI client's steering toward its
// destination with its state callbacks and line-of-sight test.

#include "gameObjects/aiConnection.h"
#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleInternal.h"
#include "gameObjects/shapeBase.h"
#include "math/mMatrix.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"

#include <cmath>
#include <strings.h>

namespace
{
using MathConstants::kTwoPi;
/// The steering's line test: static, terrain, wall and static shape objects.
const U32 kSightMask = StaticObjectType | TerrainObjectType | WallObjectType | StaticShapeObjectType;

// Shared by all AI clients. While it is null, fetchMoves does no steering and passes on a neutral
// move.
AIClient::PlayerPoseQuery gPlayerPoseQuery = nullptr;

bool aboutZero(F32 value)
{
   return value > -0.000001f && value < 0.000001f;
}

F32 clampF(F32 value, F32 low, F32 high)
{
   return value < low ? low : (value > high ? high : value);
}

// A sign of zero counts as positive.
F32 withSignOf(F32 magnitude, F32 sign)
{
   return sign < 0.0f ? -magnitude : magnitude;
}
} // namespace

// --- AIConnection ---------------------------------------------------------------------------------------

AIConnection::AIConnection()
{
   setAIControlled(true);
}

// Hands out the address of the member, so the caller must not free it or keep it past the
// connection. Nothing is used up: the same move is returned until someone changes it.
bool AIConnection::fetchMoves(Move** moves, U32* count)
{
   *moves = &move;
   *count = 1;
   return true;
}

// Names match in any case. A null or unknown name gives 0, which looks the same as an axis at
// rest.
F32 AIConnection::getMoveValue(const char* field) const
{
   const char* name = field ? field : "";
   if (strcasecmp(name, "x") == 0)
      return move.x;
   if (strcasecmp(name, "y") == 0)
      return move.y;
   if (strcasecmp(name, "z") == 0)
      return move.z;
   if (strcasecmp(name, "yaw") == 0)
      return move.yaw;
   if (strcasecmp(name, "pitch") == 0)
      return move.pitch;
   if (strcasecmp(name, "roll") == 0)
      return move.roll;
   return 0.0f;
}

void AIConnection::setMoveValue(const char* field, F32 value)
{
   const char* name = field ? field : "";
   F32* axis = strcasecmp(name, "x") == 0   ? &move.x
               : strcasecmp(name, "y") == 0 ? &move.y
               : strcasecmp(name, "z") == 0 ? &move.z
                                            : nullptr;
   if (axis)
   {
      *axis = clampF(value, -1.0f, 1.0f);
      return;
   }
   F32* angle = strcasecmp(name, "yaw") == 0     ? &move.yaw
                : strcasecmp(name, "pitch") == 0 ? &move.pitch
                : strcasecmp(name, "roll") == 0  ? &move.roll
                                                 : nullptr;
   if (!angle)
      return;
   *angle = clampF(value, -kTwoPi, kTwoPi);
   // Negative angles are stored as their positive equal: -1 becomes about 5.283, and getMoveValue
   // then returns that value.
   if (*angle < 0.0f)
      *angle += kTwoPi;
}

bool AIConnection::getTrigger(S32 index) const
{
   return index >= 0 && index < S32(Move::TriggerCount) && move.trigger[index];
}

void AIConnection::setTrigger(S32 index, bool on)
{
   if (index >= 0 && index < S32(Move::TriggerCount))
      move.trigger[index] = on;
}

// --- AIClient ---------------------------------------------------------------------------------------------

AIClient::~AIClient()
{
   mTargetObject = nullptr;
}

void AIClient::setPlayerPoseQuery(PlayerPoseQuery query)
{
   gPlayerPoseQuery = query;
}

AIClient::PlayerPoseQuery AIClient::playerPoseQuery()
{
   return gPlayerPoseQuery;
}

void AIClient::setAimLocation(const Point3F& point)
{
   aimLocation = point;
   // From here on the setters of the destination leave the aim alone.
   aimFollowsDestination = false;
}

void AIClient::setMoveDestination(F32 x, F32 y)
{
   // The height is always 0. Arrival is judged on x and y alone, but the sight line of
   // lineOfSightTest ends at this height.
   moveDestination.set(x, y, 0.0f);
   if (aimFollowsDestination)
      aimLocation.set(x, y, 0.0f);
}

void AIClient::moveForward()
{
   // Without a controlled ShapeBase the destination and aim stay as they were.
   ShapeBase* shape = dynamic_cast<ShapeBase*>(getControlObject());
   if (!shape)
      return;
   const Point3F p = shape->transformRef().getPosition();
   // Along world +y, not along the object's heading.
   moveDestination.set(p.x, p.y + 100.0f, p.z);
   if (aimFollowsDestination)
      aimLocation.set(p.x, p.y + 100.0f, 0.0f);
}

void AIClient::startMoving()
{
   if (moveState == Moving)
      return;
   const MoveState was = moveState;
   // The state changes before the script is called, so a callback that calls startMoving again
   // returns at once instead of recursing.
   moveState = Moving;
   Con::executeMethod0(this, was == Stuck ? "onUnStuck" : "onMove");
}

void AIClient::stopMoving()
{
   if (moveState == Stopped)
      return;
   moveState = Stopped;
   Con::executeMethod0(this, "onStop");
}

void AIClient::setMoveSpeed(F32 speed)
{
   // Limits the speed to 0 to 1. At 0, steer takes the client as arrived, wherever it stands.
   moveSpeed = speed <= 0.0f ? 0.0f : (speed > 1.0f ? 1.0f : speed);
}

void AIClient::setTargetObject(ShapeBase* object)
{
   // Setting the same target again keeps the sight state. A new target or null clears it, so the
   // next clear line reports onTargetEnterLOS again.
   if (object && object == mTargetObject.get())
   {
      mTargetObject = object;
      return;
   }
   targetInLOS = false;
   mTargetObject = object;
}

ShapeBase* AIClient::getTargetObject() const
{
   return mTargetObject.get();
}

void AIClient::adoptNamespace(const char* name)
{
   const char* current = getNamespace() ? getNamespace()->displayName() : "";
   // Returning here also keeps a namespace from being linked to itself.
   if (strcasecmp(current, name) == 0)
      return;
   Con::setNamespaceParentByName(current, name);
   setNamespace(Con::namespaceByName(name));
}

bool AIClient::fetchMoves(Move** moves, U32* count)
{
   // Start from a neutral move, so nothing of the last one carries over when steering is skipped.
   move = Move::NullMove;
   GameBase* control = getControlObject();
   Point3F position;
   F32 bodyYaw = 0.0f;
   F32 headPitch = 0.0f;
   if (control && gPlayerPoseQuery && gPlayerPoseQuery(control, &position, &bodyYaw, &headPitch) &&
       moveState != Stopped)
   {
      // Steering runs script callbacks that may delete this client. After that no member may be
      // touched, so the parent call is skipped and the caller gets no moves.
      SimObjectPtr<AIClient> alive(this);
      if (!steer(control, position, bodyYaw, headPitch) || alive.isNull())
      {
         *moves = nullptr;
         *count = 0;
         return false;
      }
   }
   return Parent::fetchMoves(moves, count);
}

bool AIClient::steer(GameBase* player, const Point3F& position, F32 bodyYaw, F32 headPitch)
{
   SimObjectPtr<AIClient> alive(this);
   location = position;
   F32 yaw = bodyYaw;

   // Facing the aim point.
   const F32 dx = aimLocation.x - location.x;
   const F32 dy = aimLocation.y - location.y;
   // An aim point at the client's own place gives no direction, so the heading is kept.
   if (!aboutZero(dx) || !aboutZero(dy))
   {
      while (yaw > kTwoPi)
         yaw -= kTwoPi;
      while (yaw < -kTwoPi)
         yaw += kTwoPi;
      // The arguments are x then y, so angle 0 is world +y and an aim along +x gives a quarter
      // turn.
      const F32 target = std::atan2(dx, dy);
      F32 turn = target - yaw;
      // Adding a full circle keeps the final heading: a turn of -2 is sent as about 4.283.
      if (turn < 0.0f)
         turn += kTwoPi;
      else if (turn >= kTwoPi)
         turn -= kTwoPi;
      if (turn > kTwoPi)
         turn -= kTwoPi;
      else if (turn < -kTwoPi)
         turn += kTwoPi;
      move.yaw = turn;
      // The matrix below must use the heading after this turn, because the movement is expressed
      // in that frame.
      yaw = target;
   }
   MatrixF toPlayer(EulerAnglesF(0.0f, 0.0f, yaw));
   // The transpose of a rotation is its inverse, so toPlayer takes world directions into the
   // player's frame.
   toPlayer.transpose();

   // The aim's horizontal length is measured from the world origin.
   const F32 aimLength = std::sqrt(aimLocation.x * aimLocation.x + aimLocation.y * aimLocation.y);
   if (!aboutZero(aimLength))
      move.pitch = std::atan2(aimLength, aimLocation.z) - 3.1415927f - headPitch;

   const F32 ex = moveDestination.x - location.x;
   const F32 ey = moveDestination.y - location.y;
   // The tolerance holds for each axis on its own, so the arrival area is a square around the
   // destination, not a circle.
   if ((std::fabs(ex) <= moveTolerance && std::fabs(ey) <= moveTolerance) || aboutZero(moveSpeed))
   {
      // Being Stopped also keeps fetchMoves from steering again, so onReachDestination is not
      // repeated until the state changes.
      moveState = Stopped;
      Con::executeMethod0(this, "onReachDestination");
      if (alive.isNull())
         return false;
   }
   else
   {
      const F32 s = moveSpeed;
      F32 mx = 0.0f;
      F32 my = 0.0f;
      if (aboutZero(ex))
         my = moveDestination.y < location.y ? -s : s;
      else if (aboutZero(ey))
         mx = moveDestination.x < location.x ? -s : s;
      else if (std::fabs(ex) > std::fabs(ey))
      {
         // The longer axis gets the full speed and the other its share: offsets of 30 and -10 at
         // speed 1 give 1 and about -0.333, which keeps the direction.
         mx = withSignOf(s, ex);
         my = withSignOf(s * std::fabs(ey / ex), ey);
      }
      else
      {
         my = withSignOf(s, ey);
         mx = withSignOf(s * std::fabs(ex / ey), ex);
      }
      const Point3F local = toPlayer.mulV(Point3F(mx, my, 0.0f));
      move.x = local.x;
      move.y = local.y;

      // An exact comparison with the place of the last moving step: even the smallest shift counts
      // as progress.
      if (location == lastLocation)
      {
         const bool wasStuck = moveState == Stuck;
         moveState = Stuck;
         // Called only on entering the state, not on each further step without progress.
         if (!wasStuck)
            Con::executeMethod0(this, "onStuck");
      }
      else if (moveState != Moving)
      {
         const MoveState was = moveState;
         moveState = Moving;
         Con::executeMethod0(this, was == Stuck ? "onUnStuck" : "onMove");
      }
      // Checked before lastLocation is written, since the callbacks above may have deleted the
      // client.
      if (alive.isNull())
         return false;
      lastLocation = location;
   }

   lineOfSightTest(player);
   if (alive.isNull())
      return false;
   move.freeLook = false;
   // Triggers that a callback set on this move during steering are dropped here.
   for (bool& trigger : move.trigger)
      trigger = false;
   return true;
}

void AIClient::lineOfSightTest(GameBase* player)
{
   // A player that is in no container is tested against the global one.
   SceneContainer& container = player->getContainer() ? *player->getContainer() : SceneContainer::global();
   RayHitInfo hit;
   // The ray runs from the client's location to its move destination; the target object plays no
   // part in it.
   const bool blocked = container.traceRay(location, moveDestination, kSightMask, &hit);
   // The flag remembers the last result, so the script hears only of changes. It is updated before
   // the call because the callback may delete the client.
   if (blocked && targetInLOS)
   {
      targetInLOS = false;
      Con::executeMethod0(this, "onTargetExitLOS");
   }
   else if (!blocked && !targetInLOS)
   {
      targetInLOS = true;
      Con::executeMethod0(this, "onTargetEnterLOS");
   }
}
