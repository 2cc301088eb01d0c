// Camera: construction and life cycle, placement, the mode set-up, the tick, interpolation, the
// eye-point pull-back, the editor orbit and the view queries.

#include "gameObjects/camera.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/effects/cameraFX.h"
#include "gameObjects/moveList.h"
#include "math/mAngAxis.h"
#include "math/mathUtils.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"

#include <cmath>
#include <strings.h>

// Turns moves into the camera's pose. tickStep hands a move to moveStep, which gathers turn and
// displacement for the mode, runs them through velocities when the Newton switches are on, and
// places the camera from pitch and yaw. tickDelta keeps the end of that step and the way back to
// its start, and interpolateStep draws poses between the two. Orbit modes place the camera on the
// orbited point first and back it away afterwards, so that order has to stay. While the flag below
// is set, interpolateStep leaves the render transform alone.
bool gCamConControllingCamera = false;

// Shared by all cameras, in units per second, since displacement multiplies it by the tick length.
F32 Camera::movementSpeed = 40.0f;

namespace
{
using MathConstants::kPi;
// Indexed by the mode's enum value, so the order must follow the enum. A mode added there without
// a name here would leave a null entry, which modeByName would pass to strcasecmp.
const char* const kModeNames[Camera::CameraModeCount] = {
    "Stationary", "FreeRotate", "Fly", "OrbitObject", "OrbitPoint", "TrackObject", "Overhead", "EditOrbit"};

bool isOrbitMode(Camera::CameraMotionMode mode)
{
   return mode == Camera::OrbitObjectMode || mode == Camera::OrbitPointMode;
}

/// The camera's matrix: the rotation about Z by rot.z times the rotation about X by rot.x.
MatrixF cameraMatrix(const Point3F& position, const Point3F& rot)
{
   const MatrixF xRotation(EulerAnglesF(rot.x, 0.0f, 0.0f));
   const MatrixF zRotation(EulerAnglesF(0.0f, 0.0f, rot.z));
   MatrixF matrix;
   // Pitch acts first and yaw second, which keeps the right axis level; rot.y is not read, so no
   // roll can enter.
   matrix.mul(zRotation, xRotation);
   matrix.setPosition(position);
   return matrix;
}

/// Pitch and yaw of a matrix's forward axis (roll is dropped).
Point3F rotationOf(const MatrixF& matrix)
{
   const Point3F f = matrix.getColumn(1);
   // Looking up gives a negative rotation.x: forward (0, 0, 1) yields -pi/2. Forward (1, 0, 0)
   // yields a yaw of pi/2.
   return Point3F(-std::atan2(f.z, std::sqrt(f.x * f.x + f.y * f.y)), 0.0f, -std::atan2(-f.x, f.y));
}

/// Pitch (as rotation.x) and yaw facing along 'direction'.
void facing(const Point3F& direction, F32* rotX, F32* rotZ)
{
   F32 yaw = 0.0f;
   F32 pitch = 0.0f;
   MathUtils::yawPitchFromVector(direction, &yaw, &pitch);
   *rotX = -pitch;
   *rotZ = yaw;
}
} // namespace

const char* Camera::modeName(S32 value)
{
   return value >= 0 && value < CameraModeCount ? kModeNames[value] : "";
}

S32 Camera::modeByName(const char* name)
{
   for (S32 i = 0; name && i < CameraModeCount; i++)
      if (strcasecmp(name, kModeNames[i]) == 0)
         return i;
   return -1;
}

Camera::Camera()
{
   mTypeMask |= CameraObjectType;
   mDefaultTypeMask |= CameraObjectType;
   // Connections scope only ghostable objects: a camera reaches clients through the control path,
   // or while the editor is active.
   removeNetFlags(Ghostable);
   mObjToWorld.setIdentity();
   mObjToWorld.setPosition(Point3F(0.0f, 0.0f, 100.0f));
   mWorldToObj = mObjToWorld;
   mWorldToObj.inverse();
   mRenderObjToWorld = mObjToWorld;
   mRenderWorldToObj = mWorldToObj;
}

Camera::~Camera()
{
   orbitObject = nullptr;
}

// --- life cycle ----------------------------------------------------------------------------------

bool Camera::onAdd()
{
   if (!Parent::onAdd())
      return false;
   const Point3F scale = getScale();
   // The box must be set before the world bounds are taken from it and the camera joins the scene.
   // Scale (1, 1, 1) makes a cube 2 units wide.
   mObjBox = Box3F(-scale, scale);
   updateWorldBounds();
   attachToScene();
   return true;
}

void Camera::onRemove()
{
   detachFromScene();
   Parent::onRemove();
}

void Camera::onWatchedObjectDeleted(SimObject* object)
{
   // Clears what dropOrbitObject clears, but removes no watch, as the watched object is already
   // going away. Track mode stays as it is, and rotationInput then gives no turn.
   if (object && object == mWatchedOrbitObject)
   {
      clearTickAfter();
      orbitObject = nullptr;
      mWatchedOrbitObject = nullptr;
      // The last point orbited stays the orbit point.
      if (mode == OrbitObjectMode)
         mode = OrbitPointMode;
   }
   Parent::onWatchedObjectDeleted(object);
}

void Camera::enterEditMode()
{
   addNetFlags(Ghostable);
}

void Camera::leaveEditMode()
{
   removeNetFlags(Ghostable);
}

// --- placement -------------------------------------------------------------------------------------

void Camera::placeAt(const Point3F& position, const Point3F& rot)
{
   // The parent's setTransform is called because the camera's own one leads back here and would
   // recurse. The angles are stored as given, so a yaw beyond pi survives, which reading it back
   // from the matrix would lose.
   Parent::setTransform(cameraMatrix(position, rot));
   rotation = rot;
}

void Camera::placeRenderAt(const Point3F& position, const Point3F& rot)
{
   Parent::applyRenderTransform(cameraMatrix(position, rot));
}

void Camera::setTransform(const MatrixF& matrix)
{
   placeAt(matrix.getPosition(), rotationOf(matrix));
}

void Camera::applyRenderTransform(const MatrixF& matrix)
{
   placeRenderAt(matrix.getPosition(), rotationOf(matrix));
}

void Camera::placeLookingAt(const Point3F& eye, const Point3F& target, F32 roll)
{
   Point3F direction = target - eye;
   direction.normalize();
   // The turn that carries +Y, the forward axis, onto the direction: for (1, 0, 0) the axis is (0,
   // 0, 1) and the angle acos(0) = pi/2. The clamp keeps rounding just past 1 from making acos
   // return NaN.
   Point3F axis = mCross(direction, Point3F(0.0f, 1.0f, 0.0f));
   axis.normalize();
   // A direction along +-Y makes the axis (0, 0, 1) and the angle 0 or pi: both right.
   const F32 angle = std::acos(std::max(-1.0f, std::min(direction.y, 1.0f)));
   MatrixF turn;
   AngAxisF(axis, angle).toMatrix(&turn);
   MatrixF rollMatrix;
   AngAxisF(Point3F(0.0f, 1.0f, 0.0f), roll).toMatrix(&rollMatrix);
   MatrixF matrix;
   matrix.mul(turn, rollMatrix);
   matrix.setPosition(eye);
   setTransform(matrix);
}

void Camera::lookAt(const Point3F& point)
{
   orbitPosition = getPosition();
   Point3F direction = point - orbitPosition;
   direction.normalizeGuarded();
   facing(direction, &rotation.x, &rotation.z);
   placeAt(orbitPosition, rotation);
}

void Camera::setRotation(const Point3F& rot)
{
   Parent::setTransform(cameraMatrix(getPosition(), rot));
   rotation = rot;
}

// --- modes -----------------------------------------------------------------------------------------

void Camera::dropOrbitObject()
{
   if (!mWatchedOrbitObject)
      return;
   // Undone while the pointer still names the object; were it cleared first, the deletion watch
   // could no longer be removed.
   clearTickAfter();
   removeDeletionWatch(this, mWatchedOrbitObject);
   mWatchedOrbitObject = nullptr;
   orbitObject = nullptr;
}

void Camera::holdOrbitObject(GameBase* object)
{
   // Releasing the old object first keeps a single watch and tick order, even when the same object
   // is given again. A null object stops after this release.
   dropOrbitObject();
   orbitObject = object;
   if (!object)
      return;
   // The camera ticks after the object so that it reads this tick's position and not the last
   // one's.
   tickAfter(object);
   addDeletionWatch(this, object);
   mWatchedOrbitObject = object;
}

void Camera::setFlyMode()
{
   mode = FlyMode;
   dropOrbitObject();
}

void Camera::setNewtonFlyMode()
{
   // setFlyMode does not touch this switch, so a later plain setFlyMode still flies with velocity
   // and drag.
   newtonMode = true;
   setFlyMode();
}

void Camera::beginOrbit(GameBase* object, const Point3F& position, const Point3F& rot,
                        const Point3F& orbitOffset, F32 minDistance, F32 maxDistance, F32 currentDistance,
                        bool ownClient, bool lock)
{
   ownClientObject = ownClient;
   holdOrbitObject(object);
   if (object)
   {
      orbitPosition = object->getWorldBox().getCenter();
      mode = OrbitObjectMode;
   }
   else
   {
      mode = OrbitPointMode;
      orbitPosition = position;
   }
   // This puts the camera on the orbit point itself; the distances take effect when
   // pullBackFromObstacles next runs.
   placeAt(orbitPosition, rot);
   minOrbitDistance = minDistance;
   maxOrbitDistance = maxDistance;
   currentOrbitDistance = currentDistance;
   if (lock != locked || orbitOffset.x != offset.x || orbitOffset.y != offset.y || orbitOffset.z != offset.z)
   {
      locked = lock;
      offset = orbitOffset;
      markDirtyBits(OffsetDirtyBit);
   }
}

void Camera::setTrackObject(GameBase* object, const Point3F& trackOffset)
{
   holdOrbitObject(object);
   offset = trackOffset;
   mode = TrackObjectMode;
   markDirtyBits(OffsetDirtyBit);
}

void Camera::setOffset(const Point3F& value)
{
   offset = value;
   markDirtyBits(OffsetDirtyBit);
}

void Camera::faceEditOrbitPoint()
{
   Point3F direction = editOrbitPoint - getPosition();
   // The math normalise turns a zero vector into (0, 0, 1).
   direction.normalize();
   facing(direction, &rotation.x, &rotation.z);
}

void Camera::setEditOrbitMode()
{
   mode = EditOrbitMode;
   dropOrbitObject();
   // Without a valid point the mode is still entered, but moveStep flies until one is set.
   if (!validEditOrbitPoint)
      return;
   editOrbitDistance = (editOrbitPoint - getPosition()).len();
   faceEditOrbitPoint();
}

void Camera::setEditOrbitPoint(const Point3F& point)
{
   editOrbitDistance = (point - getPosition()).len();
   editOrbitPoint = point;
   if (mode == EditOrbitMode)
      faceEditOrbitPoint();
   markDirtyBits(EditOrbitDirtyBit);
}

void Camera::setValidEditOrbitPoint(bool valid)
{
   validEditOrbitPoint = valid;
   markDirtyBits(EditOrbitDirtyBit);
}

void Camera::autoFitRadius(F32 radius)
{
   if (!validEditOrbitPoint)
      return;
   const F32 fov = cameraFovValue();
   // Twice the radius over the tangent of half the field of view: radius 5 at 90 degrees gives 10
   // / 1 = 10 units, and 16000 is the cap.
   const F32 distance = std::min(16000.0f, 2.0f * radius / std::tan(fov * kPi / 180.0f * 0.5f));
   editOrbitDistance = distance;
   // In edit-orbit mode the regular steps read the new distance, so nothing is placed here.
   // Otherwise the pose is built now, angles first and then the position that depends on them.
   if (mode == EditOrbitMode)
      return;
   faceEditOrbitPoint();
   orbitPosition = editOrbitPoint;
   placeAt(editOrbitPoint, rotation);
   MatrixF matrix = transformRef();
   positionOnEditOrbit(&matrix, rotation);
   Parent::setTransform(matrix);
}

void Camera::setModeByName(const char* name)
{
   const char* text = name ? name : "";
   if (strcasecmp(text, "Fly") == 0)
   {
      setFlyMode();
      return;
   }
   if (strcasecmp(text, "EditOrbit") == 0)
   {
      setEditOrbitMode();
      return;
   }
   // These three need an object or a point that a bare name cannot supply, so naming them succeeds
   // just when the mode is already active.
   const bool orbitObjectName = strcasecmp(text, "OrbitObject") == 0;
   const bool trackName = strcasecmp(text, "TrackObject") == 0;
   const bool orbitPointName = strcasecmp(text, "OrbitPoint") == 0;
   if ((orbitObjectName && mode != OrbitObjectMode) || (trackName && mode != TrackObjectMode) ||
       (orbitPointName && mode != OrbitPointMode))
   {
      Con::warnPrintf("Couldn't change Camera mode to %s: required information missing.  Use camera.set%s().",
                      text, text);
      return;
   }
   if (!orbitObjectName && !trackName)
      dropOrbitObject();
   const S32 found = modeByName(text);
   if (found < 0)
   {
      Con::warnPrintf("Unsupported camera mode: %s", text);
      return;
   }
   mode = CameraMotionMode(found);
}

// --- Newton parameters ------------------------------------------------------------------------------

void Camera::setMass(F32 value)
{
   // Like the other Newton setters, this stores any value; newtonParametersUsable judges it when a
   // move is applied.
   mass = value;
   markDirtyBits(NewtonDirtyBit);
}

void Camera::setDrag(F32 value)
{
   drag = value;
   markDirtyBits(NewtonDirtyBit);
}

void Camera::setFlyForce(F32 value)
{
   force = value;
   markDirtyBits(NewtonDirtyBit);
}

void Camera::setAngularDrag(F32 value)
{
   angularDrag = value;
   markDirtyBits(NewtonDirtyBit);
}

void Camera::setAngularForce(F32 value)
{
   angularForce = value;
   markDirtyBits(NewtonDirtyBit);
}

void Camera::setSpeedMultiplier(F32 value)
{
   speedMultiplier = value;
   markDirtyBits(NewtonDirtyBit);
}

void Camera::setBrakeMultiplier(F32 value)
{
   brakeMultiplier = value;
   markDirtyBits(NewtonDirtyBit);
}

void Camera::setAngularVelocity(const Point3F& value)
{
   angularVelocity = value;
   markDirtyBits(MotionDirtyBit);
}

void Camera::setVelocity(const Point3F& value)
{
   velocity = value;
   markDirtyBits(MotionDirtyBit);
}

// Asked before a push is added to a velocity. The test mass > 0 fails for NaN as well; the other
// values need only be finite, so zero or negative ones pass.
bool Camera::newtonParametersUsable() const
{
   // A mass of 0 or a value that is no number would make the velocity, then the pose, infinite.
   return mass > 0.0f && std::isfinite(mass) && std::isfinite(drag) && std::isfinite(force) &&
          std::isfinite(angularDrag) && std::isfinite(angularForce) && std::isfinite(speedMultiplier) &&
          std::isfinite(brakeMultiplier) && std::isfinite(movementSpeed);
}

// --- the tick ----------------------------------------------------------------------------------------

Point3F Camera::targetPointOf(GameBase* object)
{
   // A shape is followed at its render eye, another object at its box centre. The object must not
   // be null; callers check orbitObject first.
   if (ShapeBase* shape = dynamic_cast<ShapeBase*>(object))
   {
      MatrixF eye;
      shape->renderEyeTransform(&eye);
      return eye.getPosition();
   }
   return object->getWorldBox().getCenter();
}

void Camera::limitPitch()
{
   // A pitch within 0.001 of pi is let through, so 3.141 stays while other values above the limit
   // are cut. There is no such exception at -pi.
   if (rotation.x > PitchLimit && !(std::fabs(rotation.x - kPi) < 0.001f))
      rotation.x = PitchLimit;
   else if (rotation.x < -PitchLimit)
      rotation.x = -PitchLimit;
}

void Camera::tickStep(const Move* move)
{
   // tick may delete the camera; the hold keeps it readable so that isDeleted can still be asked.
   SimObjectHold hold(this);
   tick(move);
   if (isDeleted())
      return;
   if (hasMount())
   {
      MatrixF placement;
      mountParent()->mountPointTransform(mountNodeIndex(), getMountTransform(), &placement);
      setTransform(placement);
      refreshContainerState();
      return;
   }
   if (move)
      moveStep(*move);
   // moveStep leaves an edit-orbit camera on the orbit point itself; this moves it out to
   // editOrbitDistance. It runs without a move too, so a changed distance still shows.
   if (isServerObject() && mode == EditOrbitMode && validEditOrbitPoint)
   {
      MatrixF matrix = transformRef();
      positionOnEditOrbit(&matrix, rotation);
      Parent::setTransform(matrix);
   }
   if (controllingConnection() && getContainer())
      refreshContainerState();
}

void Camera::rotationInput(const Move& move, CameraMotionMode effective, bool strafing, F32* deltaPitch,
                           F32* deltaYaw)
{
   *deltaPitch = 0.0f;
   *deltaYaw = 0.0f;
   if (effective == StationaryMode)
      return;
   if (effective == TrackObjectMode)
   {
      if (orbitObject.isNull())
         return;
      Point3F direction = targetPointOf(orbitObject) - getPosition();
      direction.normalizeGuarded();
      F32 yaw = 0.0f;
      F32 pitch = 0.0f;
      MathUtils::yawPitchFromVector(direction, &yaw, &pitch);
      // The plain difference may go the long way: yaw -3.0 from rotation 3.0 gives -6.0, and
      // adding 2 pi turns it into 0.28.
      F32 turn = yaw - rotation.z;
      // The shorter way round.
      if (turn > kPi)
         turn -= 2.0f * kPi;
      else if (turn < -kPi)
         turn += 2.0f * kPi;
      *deltaYaw = turn;
      *deltaPitch = -pitch - rotation.x;
      return;
   }
   // While strafing, displacement spends yaw and pitch on sliding the camera, so they must not
   // turn it as well.
   if ((isOrbitMode(effective) && locked) || strafing)
      return;
   *deltaPitch = move.pitch;
   *deltaYaw = move.yaw;
}

// The axes used are those of the last placement, since this move's rotation is not in the matrix
// yet. Modes without a case stay put.
void Camera::displacement(const Move& move, CameraMotionMode effective, bool strafing, F32 speed,
                          Point3F* start, Point3F* delta)
{
   const F32 dt = TickSeconds;
   const MatrixF& matrix = transformRef();
   const Point3F right = matrix.getColumn(0);
   const Point3F forward = matrix.getColumn(1);
   const Point3F up = matrix.getColumn(2);
   const F32 sideways = strafing ? move.yaw * 2.0f * dt * speed : 0.0f;
   const F32 vertical = strafing ? move.pitch * 2.0f * dt * speed : 0.0f;
   *start = getPosition();
   *delta = Point3F(0.0f, 0.0f, 0.0f);
   switch (effective)
   {
   case FlyMode:
      *delta = right * (move.x * dt * speed + sideways) + forward * ((move.y + move.roll) * dt * speed) +
               up * (move.z * dt * speed - vertical);
      break;
   case OverheadMode:
   {
      // Flattened axes are brought back to length 1, or a tilted camera would slow down: forward
      // (0, 0.6, -0.8) would keep 0.6 of the speed.
      Point3F flatRight(right.x, right.y, 0.0f);
      flatRight.normalizeGuarded();
      // Looking straight down, forward follows the horizontal part of the up axis.
      const bool downward = forward.x * forward.x <= 0.0001f && forward.y * forward.y <= 0.0001f;
      Point3F flatForward = downward ? Point3F(up.x, up.y, 0.0f) : Point3F(forward.x, forward.y, 0.0f);
      flatForward.normalizeGuarded();
      *delta = flatRight * (move.x * dt * speed + sideways) + flatForward * (move.y * dt * speed - vertical) +
               Point3F(0.0f, 0.0f, (move.roll + move.z) * dt * speed);
      break;
   }
   // An orbit starts from the stored end position, because the camera's own position has been
   // pulled back from the orbit point. delta is the whole way to the new point: covered at once
   // without newtonMode, a pull toward it with newtonMode.
   case OrbitObjectMode:
   case OrbitPointMode:
      *start = tickDelta.endPosition;
      if (effective == OrbitObjectMode && !orbitObject.isNull())
         orbitPosition = targetPointOf(orbitObject);
      *delta = offset + orbitPosition - *start;
      break;
   case EditOrbitMode:
      // Moving forward shortens the radius instead of moving the camera; it stops at 0, so the
      // camera cannot pass through the point.
      editOrbitDistance -= move.y * dt * speed;
      editOrbitDistance -= move.roll * dt * speed;
      if (editOrbitDistance < 0.0f)
         editOrbitDistance = 0.0f;
      orbitPosition = editOrbitPoint;
      *start = orbitPosition;
      break;
   default:
      break;
   }
}

void Camera::moveStep(const Move& move)
{
   const F32 dt = TickSeconds;
   const bool strafing = move.trigger[2];
   // Either trigger doubles the speed, and both together do no more. In newtonMode trigger 0 also
   // multiplies the thrust and trigger 1 the drag.
   const F32 speed = movementSpeed * ((move.trigger[0] || move.trigger[1]) ? 2.0f : 1.0f);
   if (SceneManager::isEditorEnabled() && mode != FlyMode && mode != EditOrbitMode)
      setFlyMode();

   // effective holds for this move only. mode stays EditOrbit while the camera flies for want of a
   // valid point, so orbiting starts as soon as one is set.
   CameraMotionMode effective = mode;
   if (mode == EditOrbitMode)
   {
      if (!validEditOrbitPoint)
         effective = FlyMode;
      else
      {
         newtonRotation = false;
         velocity = Point3F(0.0f, 0.0f, 0.0f);
         angularVelocity = Point3F(0.0f, 0.0f, 0.0f);
      }
   }
   const Point3F rotationStart = rotation;

   F32 deltaPitch = 0.0f;
   F32 deltaYaw = 0.0f;
   rotationInput(move, effective, strafing, &deltaPitch, &deltaYaw);
   const bool usable = newtonParametersUsable();
   if (newtonRotation)
   {
      // Here the turn is a torque: a deltaYaw of 0.01 with angularForce 100 and mass 10 adds 0.02
      // * 100 / 10 * dt = 0.2 * dt to the yaw rate.
      const Point3F push(2.0f * deltaPitch, 0.0f, 2.0f * deltaYaw);
      if (push.len() > 0.0f && usable)
         angularVelocity += push * angularForce / mass * dt;
      angularVelocity -= angularVelocity * angularDrag * dt;
      rotation += angularVelocity * dt;
   }
   else
   {
      rotation.x += deltaPitch;
      rotation.z += deltaYaw;
   }
   limitPitch();

   Point3F start;
   Point3F delta;
   displacement(move, effective, strafing, speed, &start, &delta);
   Point3F position;
   if (newtonMode)
   {
      // At a speed of 40 the factor is 1. delta already grew with the speed, so in Fly mode 80
      // means four times the thrust.
      F32 push = movementSpeed / 40.0f * force;
      if (move.trigger[0])
         push *= speedMultiplier;
      const F32 damping = move.trigger[1] ? drag * brakeMultiplier : drag;
      if (delta.len() > 0.0f && usable)
         velocity += delta * push / mass * dt;
      velocity -= velocity * damping * dt;
      position = start + velocity * dt;
   }
   else
      position = start + delta;
   placeAt(position, rotation);

   const bool orbiting = isOrbitMode(effective);
   // Without newtonMode an orbit's start cancels out in start + delta, so a server needs no stored
   // end position. With newtonMode the next step really begins there.
   if (isClientObject() || (orbiting && newtonMode))
   {
      tickDelta.endPosition = position;
      tickDelta.endRotation = rotation;
      // The way back from end to start: from x 2 to x 3 it is -1, so interpolateStep draws 3 at
      // delta 0, 2.75 at 0.25 and the start at 1.
      tickDelta.backPosition = start - position;
      tickDelta.backRotation = rotationStart - rotation;
   }
   if (orbiting)
   {
      // Comes after tickDelta is stored, so the pulled-back position never becomes the start of
      // the next step.
      MatrixF matrix = transformRef();
      pullBackFromObstacles(1.0f, &matrix);
      Parent::setTransform(matrix);
   }
   markDirtyBits(MotionDirtyBit);
}

// --- interpolation -------------------------------------------------------------------------------

void Camera::interpolateStep(F32 delta)
{
   // Whoever drives the camera owns its render transform.
   if (gCamConControllingCamera)
      return;
   if (hasMount())
   {
      MatrixF placement;
      mountParent()->renderMountPointTransform(mountNodeIndex(), getMountTransform(), &placement);
      applyRenderTransform(placement);
      return;
   }
   Point3F rot = tickDelta.endRotation + tickDelta.backRotation * delta;
   const Point3F position = tickDelta.endPosition + tickDelta.backPosition * delta;
   // A plain orbit follows the target as drawn this frame, so the two do not jitter against each
   // other. With newtonMode the camera trails the target, and the interpolated position is used
   // instead.
   if (isOrbitMode(mode) && !newtonMode)
   {
      if (mode == OrbitObjectMode && !orbitObject.isNull())
         orbitPosition = targetPointOf(orbitObject);
      placeRenderAt(offset + orbitPosition, rot);
   }
   else if (mode == EditOrbitMode && validEditOrbitPoint)
   {
      orbitPosition = editOrbitPoint;
      placeRenderAt(orbitPosition, rot);
      MatrixF matrix = getRenderTransform();
      positionOnEditOrbit(&matrix, rot);
      Parent::applyRenderTransform(matrix);
      return;
   }
   else if (mode == TrackObjectMode && !orbitObject.isNull() && !newtonRotation)
   {
      // The aim is worked out anew each frame; with newtonRotation the turn has its own inertia,
      // so the interpolated angles are kept.
      Point3F direction = targetPointOf(orbitObject) - position;
      direction.normalizeGuarded();
      facing(direction, &rot.x, &rot.z);
      placeRenderAt(position, rot);
      return;
   }
   else
      placeRenderAt(position, rot);
   if (isOrbitMode(mode))
   {
      MatrixF matrix = getRenderTransform();
      pullBackFromObstacles(1.0f, &matrix);
      Parent::applyRenderTransform(matrix);
   }
}

void Camera::pullBackFromObstacles(F32 amount, MatrixF* matrix)
{
   if (amount == 0.0f)
      return;
   // amount is a share of the orbit range: 1 with distances 2 and 10 becomes 8 units. A range of 0
   // or less leaves it as units.
   const F32 range = maxOrbitDistance - minOrbitDistance;
   if (range > 0.0f)
      amount *= range;
   const Point3F direction = matrix->getColumn(1);
   const Point3F start = getDrawPosition();
   GameBase* held = orbitObject;
   // The orbited object and the camera itself could otherwise stop the ray. Both are restored
   // below, so no return may come between.
   if (held)
      held->suspendCollision();
   suspendCollision();
   SceneContainer& container = getContainer() ? *getContainer() : SceneContainer::global();
   RayHitInfo hit;
   if (container.traceRay(start, start - direction * (2.5f * amount), PullBackMask, &hit))
   {
      // 1 for a wall met head on, near 0 for a grazing one, which is skipped because the margin
      // below divides by it.
      const F32 facingWall = mDot(hit.normal, direction);
      if (facingWall > 0.01f)
      {
         // Keeps 0.05 units clear of the wall, measured at right angles to it: a hit 5 units back
         // with facingWall 0.5 leaves 5 - 0.05 / 0.5 = 4.9. The clamp stops a very close wall from
         // pushing the camera ahead of its start.
         const F32 room = mDot(start - hit.point, direction) - 0.05f / facingWall;
         amount = std::max(0.0f, std::min(amount, room));
      }
   }
   matrix->setPosition(start - direction * amount);
   resumeCollision();
   if (held)
      held->resumeCollision();
}

void Camera::positionOnEditOrbit(MatrixF* matrix, const Point3F& rot)
{
   // A point on a sphere round editOrbitPoint, chosen so that the camera faces the centre: angles
   // 0 at distance 10 give a = 10 and b = -pi/2, hence 10 units back along y. At rot.x = pi/2, a
   // is 0 and the camera is 10 units above, looking down.
   const F32 a = std::sin(rot.x + kPi / 2.0f) * editOrbitDistance;
   const F32 b = -(rot.z + kPi / 2.0f);
   matrix->setPosition(Point3F(std::cos(b) * a + editOrbitPoint.x, std::sin(b) * a + editOrbitPoint.y,
                               std::sin(rot.x) * editOrbitDistance + editOrbitPoint.z));
}

// --- view queries ---------------------------------------------------------------------------------

ShapeBase* Camera::observedShape() const
{
   ShapeBase* shape = dynamic_cast<ShapeBase*>(orbitObject.get());
   // The mode is not checked, so a tracked object counts as well as an orbited one.
   return shape && shape->shapeData && shape->shapeData->observeThroughObject ? shape : nullptr;
}

void Camera::eyeCameraTransform(F32* position, MatrixF* out)
{
   if (ShapeBase* shape = observedShape())
      shape->eyeCameraTransform(position, out);
   else
      renderEyeTransform(out);
   // Multiplied on the right, the effects act in the eye's own axes, for the shape's view as for
   // the camera's.
   out->mul(CameraFXManager::get().transform());
}

F32 Camera::defaultCameraFovValue()
{
   // The four field-of-view methods pick their object the same way, so a value is checked, set and
   // read on the same one.
   ShapeBase* shape = observedShape();
   return shape ? shape->defaultCameraFovValue() : Parent::defaultCameraFovValue();
}

F32 Camera::cameraFovValue()
{
   ShapeBase* shape = observedShape();
   return shape ? shape->cameraFovValue() : Parent::cameraFovValue();
}

void Camera::assignCameraFov(F32 fov)
{
   if (ShapeBase* shape = observedShape())
      shape->assignCameraFov(fov);
   else
      Parent::assignCameraFov(fov);
}

bool Camera::isCameraFovInRange(F32 fov)
{
   ShapeBase* shape = observedShape();
   return shape ? shape->isCameraFovInRange(fov) : Parent::isCameraFovInRange(fov);
}

F32 Camera::damageFlashLevel()
{
   // Taken from the orbited shape on the server only, and without asking for observeThroughObject
   // as the field-of-view methods do.
   ShapeBase* shape = dynamic_cast<ShapeBase*>(orbitObject.get());
   if (mode == OrbitObjectMode && isServerObject() && shape)
      return shape->damageFlashLevel();
   return Parent::damageFlashLevel();
}

F32 Camera::whiteOutLevel()
{
   ShapeBase* shape = dynamic_cast<ShapeBase*>(orbitObject.get());
   if (mode == OrbitObjectMode && isServerObject() && shape)
      return shape->whiteOutLevel();
   return Parent::whiteOutLevel();
}
