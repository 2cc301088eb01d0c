// PathCamera: adding and removing knots, placing and steering the camera, the tick along the
// path, interpolation between ticks, and the update.

#include "gameObjects/pathCamera.h"
#include "core/stream/bitStream.h"
#include "core/strings/stringFunctions.h"
#include "core/util/tickable.h"
#include "gameObjects/effects/cameraFX.h"
#include "gameObjects/gameConnection.h"
#include "math/mTransform.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
using TickConstants::kTickMilliseconds;
using TickConstants::kTickSeconds;
/// Bits of one knot in the update: eight floats, its type and its path.
const U32 kKnotBits = 8 * 32 + 2 + 1;

// Speed, type and path of the knot play no part in the placement. The position goes in after the
// rotation has filled the matrix.
MatrixF knotTransform(const CameraSpline::Knot& knot)
{
   MatrixF placed;
   knot.rotation.toMatrix(&placed);
   placed.setPosition(knot.position);
   return placed;
}
} // namespace

PathCamera::PathCamera()
{
   mTypeMask |= CameraObjectType;
   mDefaultTypeMask = mTypeMask;
   // A new camera is not sent to clients; onAdd turns ghosting on when there is a shape to show,
   // and the editor while it is in edit mode.
   removeNetFlags(Ghostable);
   MatrixF start;
   start.setPosition(Point3F(0.0f, 0.0f, 700.0f));
   SceneObject::setTransform(start);
}

PathCamera::~PathCamera() = default;

// --- life cycle ------------------------------------------------------------------------------------

bool PathCamera::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A camera without a path gets one knot where it stands, so that sampling and the tick have a
   // path to work on. A path filled before the object was added is kept.
   if (!spline.front())
   {
      RotationQuatF rotation;
      rotation.setFromMatrix(transformRef());
      spline.append(new CameraSpline::Knot(transformRef().getPosition(), rotation, 1.0f,
                                           CameraSpline::Knot::NORMAL, CameraSpline::Knot::SPLINE));
      knotCount = 1;
   }
   const Point3F scale = getScale();
   // The scale serves as half the extent: a scale of 1 gives a box 2 units wide, centred on the
   // camera.
   mObjBox = Box3F(-scale, scale);
   updateWorldBounds();
   if (shapeInst)
   {
      addNetFlags(Ghostable);
      enterGhostAlwaysSet();
   }
   attachToScene();
   return true;
}

void PathCamera::onRemove()
{
   detachFromScene();
   Parent::onRemove();
}

void PathCamera::enterEditMode()
{
   addNetFlags(Ghostable);
}

void PathCamera::leaveEditMode()
{
   removeNetFlags(Ghostable);
}

void PathCamera::onDataBlockGone()
{
   pathData = nullptr;
   Parent::onDataBlockGone();
}

bool PathCamera::onNewDataBlock(GameBaseData* data, bool reload)
{
   // A data block of another kind casts to null and is refused before the parent sees it. The
   // script callback runs only after the parent has accepted the block.
   pathData = dynamic_cast<PathCameraData*>(data);
   if (!pathData || !Parent::onNewDataBlock(data, reload))
      return false;
   callDataBlockOnNewDataBlock();
   return true;
}

void PathCamera::eyeCameraTransform(F32*, MatrixF* out)
{
   renderEyeTransform(out);
   // The effects transform is multiplied on the right, so camera shake acts in the eye's own axes
   // rather than the world's.
   out->mul(CameraFXManager::get().transform());
}

// --- the path --------------------------------------------------------------------------------------

CameraSpline::Knot::Type PathCamera::knotTypeFromText(const char* text)
{
   if (compareTextNoCase(text, "Position Only") == 0)
      return CameraSpline::Knot::POSITION_ONLY;
   if (compareTextNoCase(text, "Kink") == 0)
      return CameraSpline::Knot::KINK;
   // "Normal" and any unknown text both end here.
   return CameraSpline::Knot::NORMAL;
}

CameraSpline::Knot::Path PathCamera::knotPathFromText(const char* text)
{
   return compareTextNoCase(text, "Linear") == 0 ? CameraSpline::Knot::LINEAR : CameraSpline::Knot::SPLINE;
}

PathCamera::State PathCamera::stateFromText(const char* text)
{
   if (compareTextNoCase(text, "forward") == 0)
      return Forward;
   if (compareTextNoCase(text, "backward") == 0)
      return Backward;
   return Stop;
}

// Returns a new knot that the caller must hand on, normally to pushBack or pushFront, which put it
// in the spline.
CameraSpline::Knot* PathCamera::knotFromTransform(const TransformF& transform, F32 speed, const char* type,
                                                  const char* path)
{
   MatrixF placed;
   transform.orientation.toMatrix(&placed);
   RotationQuatF rotation;
   rotation.setFromMatrix(placed);
   return new CameraSpline::Knot(transform.position, rotation, speed, knotTypeFromText(type),
                                 knotPathFromText(path));
}

// A full path loses its first knot, and the base rises by one so that the remaining knots keep
// their path index: 0 to 127 becomes 1 to 128. A camera at 0.4 would then be off the path and is
// moved to 1.
void PathCamera::pushBack(CameraSpline::Knot* knot)
{
   if (knotCount == MaxKnots)
   {
      delete spline.unlink(spline.front());
      knotBase++;
   }
   else
      knotCount++;
   spline.append(knot);
   markDirtyBits(KnotMask);
   if (position < F32(knotBase))
   {
      position = F32(knotBase);
      markDirtyBits(PositionMask);
   }
}

void PathCamera::pushFront(CameraSpline::Knot* knot)
{
   if (knotCount == MaxKnots)
      delete spline.unlink(spline.lastKnot());
   else
      knotCount++;
   // Lowering the base keeps the index of the older knots: with base 0 the new knot gets index -1.
   // On a full path the last index is then 126, and a camera beyond it is pulled back.
   knotBase--;
   // The knots form a ring, so appending puts the knot just before the current front; setFront
   // then makes it the first.
   spline.append(knot);
   spline.setFront(knot);
   markDirtyBits(KnotMask);
   if (position > F32(knotBase + MaxKnots - 1))
   {
      position = F32(knotBase + MaxKnots - 1);
      markDirtyBits(PositionMask);
   }
}

// The last remaining knot is never removed. The base stays as it is, so the other knots move down
// one index and the position moves with them: 2.5 becomes 1.5.
void PathCamera::popFront()
{
   if (knotCount < 2)
      return;
   knotCount--;
   delete spline.unlink(spline.front());
   if (position > 0.0f)
      position -= 1.0f;
}

MatrixF PathCamera::transformAt(F32 at)
{
   // The spline clamps the parameter: a position left below the knot base by popFront still
   // evaluates on the path.
   CameraSpline::Knot knot;
   // Path positions count from the knot base while the spline counts from 0, hence the subtraction
   // here and in the tick.
   spline.sample(at - F32(knotBase), &knot);
   // Knots near the float range overflow the interpolation: such a point leaves the camera where it is.
   const MatrixF placed = knotTransform(knot);
   for (U32 i = 0; i < 16; i++)
      if (!std::isfinite(placed[i]))
         return transformRef();
   return placed;
}

void PathCamera::reset(F32 speed)
{
   // The sample must be taken before the spline is cleared, as it carries the place, rotation and
   // speed into the new path's only knot.
   CameraSpline::Knot sampled;
   spline.sample(position - F32(knotBase), &sampled);
   if (speed != 0.0f)
      sampled.speed = speed;
   spline.clear();
   spline.append(new CameraSpline::Knot(sampled));
   knotCount = 1;
   position = 0.0f;
   knotBase = 0;
   targetSet = false;
   state = Forward;
   markDirtyBits(StateMask);
}

void PathCamera::setPosition(F32 at)
{
   // Written out rather than std::clamp: a path without knots has its last below its first.
   position = std::max(F32(knotBase), std::min(at, F32(knotBase + knotCount - 1)));
   SceneObject::setTransform(transformAt(position));
   markDirtyBits(PositionMask);
}

// The direction follows from the current position: from 2, a target of 5 runs forward and a target
// of 1 backward. A target equal to the position, or one that is not a number, fails both
// comparisons and stops the camera.
void PathCamera::setTarget(F32 at)
{
   target = at;
   targetSet = true;
   if (at > position)
      state = Forward;
   else if (at < position)
      state = Backward;
   else
   {
      targetSet = false;
      state = Stop;
   }
   markDirtyBits(StateMask);
}

void PathCamera::setState(State newState)
{
   state = newState;
   markDirtyBits(StateMask);
}

// --- the tick --------------------------------------------------------------------------------------

void PathCamera::tickStep(const Move* move)
{
   // The parent's tick and onNode can lead to this object being deleted. The hold keeps its memory
   // valid until return, and isDeleted is asked after each of the two before members are used
   // again.
   SimObjectHold hold(this);
   tick(move);
   if (isDeleted())
      return;
   const F32 old = position;
   const F32 base = F32(knotBase);
   if (state == Forward)
   {
      F32 t = spline.stepByTime(old - base, kTickMilliseconds);
      if (!std::isfinite(t))
         t = old - base; // distances past the float range along the path
      // With base 3 and 5 knots, t is held to 4 and the position to 7. A target past the last knot
      // is therefore not reached: the camera waits at the end, still in the Forward state.
      position = std::min(t, F32(knotCount - 1)) + base;
      if (targetSet && position >= target)
      {
         position = target;
         state = Stop;
         targetSet = false;
      }
   }
   else if (state == Backward)
   {
      CameraSpline::Knot here;
      spline.sample(old - base, &here);
      // Backward motion steps by distance: the speed sampled at the current place times the tick
      // length, negated.
      F32 t = spline.stepByDistance(old - base, -here.speed * kTickSeconds);
      if (!std::isfinite(t))
         t = old - base;
      position = std::max(t, 0.0f) + base;
      if (targetSet && position <= target)
      {
         position = target;
         state = Stop;
         targetSet = false;
      }
   }
   // Crossing a whole number reports the new floor: 1.9 to 2.1 gives "2", and 2.1 back to 1.9
   // gives "1". Passing several knots in one tick makes a single call.
   if (std::floor(position) != std::floor(old) && !isClientObject())
   {
      char node[32];
      std::snprintf(node, sizeof(node), "%d", S32(std::floor(position)));
      onNode(node);
      if (isDeleted())
         return;
   }
   // The position is read again because onNode may have changed it. The step points backwards,
   // from the new position to the old, as interpolateStep expects.
   lastPosition = position;
   lastStep = old - position;
   SceneObject::setTransform(transformAt(position));
   refreshContainerState();
}

void PathCamera::interpolateStep(F32 delta)
{
   // A delta of 1 shows the start of the tick and 0 its end: moving from 1.5 to 2 stores a step of
   // -0.5, and a delta of 0.5 draws the camera at 1.75. Only the render transform changes.
   applyRenderTransform(transformAt(lastPosition + delta * lastStep));
}

// --- the update ------------------------------------------------------------------------------------

U32 PathCamera::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   // The order and widths of the writes must match unpackUpdate exactly, with the parent's part
   // first.
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->putFlag(mask & StateMask))
      stream->writeIntBits(U32(state), 3);
   if (stream->putFlag(mask & PositionMask))
      stream->writeF32(position);
   // The second flag is written only when the first is set, and the reader nests its flags in the
   // same way.
   if (stream->putFlag(mask & TargetMask) && stream->putFlag(targetSet))
      stream->writeF32(target);
   if (stream->putFlag(mask & KnotMask))
   {
      stream->writeU32(U32(knotBase));
      stream->writeU32(U32(knotCount));
      // The knots form a ring: walk each of them once.
      CameraSpline::Knot* knot = spline.front();
      for (S32 i = 0; i < std::min(knotCount, spline.knotCount()); i++, knot = knot->next)
      {
         for (F32 value : {knot->position.x, knot->position.y, knot->position.z, knot->rotation.x,
                           knot->rotation.y, knot->rotation.z, knot->rotation.w, knot->speed})
            stream->writeF32(value);
         stream->writeIntBits(U32(knot->type), 2);
         stream->writeIntBits(U32(knot->path), 1);
      }
   }
   const bool controlled = connection && static_cast<NetConnection*>(controllingConnection()) == connection;
   stream->putFlag(controlled && !(mask & InitialUpdateMask));
   return retMask;
}

bool PathCamera::unpackKnots(BitStream* stream)
{
   U32 base = 0, count = 0;
   stream->readU32(base);
   stream->readU32(count);
   // More knots than a path holds, or than the packet has bits for, is no update from a server.
   if (count > U32(MaxKnots) || U64(count) * kKnotBits > U64(stream->readRoomBits()))
   {
      NetConnection::recordPacketError("Invalid packet PathCamera::unpackUpdate() - bad knot count");
      return false;
   }
   spline.clear();
   for (U32 i = 0; i < count; i++)
   {
      F32 v[8];
      for (F32& value : v)
         stream->readF32(value);
      const U32 type = stream->readIntBits(2);
      const U32 path = stream->readIntBits(1);
      for (F32 value : v)
         if (!std::isfinite(value))
         {
            NetConnection::recordPacketError(
                "Invalid packet PathCamera::unpackUpdate() - value out of range");
            return false;
         }
      spline.append(new CameraSpline::Knot(Point3F(v[0], v[1], v[2]), RotationQuatF(v[3], v[4], v[5], v[6]),
                                           v[7], CameraSpline::Knot::Type(type),
                                           CameraSpline::Knot::Path(path)));
   }
   // The base travels unsigned; the cast brings back a negative one, such as the -1 left by
   // pushFront.
   knotBase = S32(base);
   knotCount = S32(count);
   return true;
}

void PathCamera::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->getFlag())
      state = S32(stream->readIntBits(3));
   if (stream->getFlag())
   {
      F32 at = 0.0f;
      stream->readF32(at);
      if (!std::isfinite(at))
      {
         NetConnection::recordPacketError("Invalid packet PathCamera::unpackUpdate() - value out of range");
         return;
      }
      // Last position is set too and the step cleared, so interpolation shows the received place
      // at once instead of sliding from the old one.
      position = lastPosition = at;
      lastStep = 0.0f;
   }
   if (stream->getFlag())
   {
      targetSet = stream->getFlag();
      if (targetSet)
      {
         stream->readF32(target);
         if (!std::isfinite(target))
         {
            NetConnection::recordPacketError(
                "Invalid packet PathCamera::unpackUpdate() - value out of range");
            targetSet = false;
            return;
         }
      }
   }
   // Without the flag the knots are skipped and reading goes on; a failed read ends the update
   // here.
   if (stream->getFlag() && !unpackKnots(stream))
      return;
   stream->getFlag();
}
