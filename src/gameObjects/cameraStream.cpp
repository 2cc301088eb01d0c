// Camera's part of the ghost update and of the control state (formats in camera.h). A float that
// is no finite number, or an orbit or track object index naming a ghost that is no GameBase, refuses
// the packet: the connection drops rather than placing a camera at no position.

#include "core/stream/bitStream.h"
#include "gameObjects/camera.h"
#include "gameObjects/gameConnection.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cmath>

namespace
{
// Carries a camera's state through a bit stream by two routes: packUpdate and unpackUpdate for
// ghosts, writeControlState and readControlState for the client that controls it. Nothing in the
// stream names a field, so each reader has to take the fields in its writer's order and widths.
// Raw floats come in through readCameraFloat, whose false result ends the read. modeSentTo
// replaces a mode that needs an object the client has no ghost of.
const S32 kNormalBits = 10;
const S32 kSpeedBits = 13;
// The largest value 13 bits hold; at 32 steps per unit it caps a sent speed at 8191 / 32, about
// 255.97.
const U32 kMaxSpeedSteps = 8191;
const S32 kModeBits = 3;
// Room for indices 0 to 4095. The -1 that stands for no ghost does not fit, so modeSentTo returns
// an object mode only with a real index.
const S32 kGhostBits = 12;
// Also keeps a zero velocity away from writeSpeed, which divides by the length.
const F32 kSpeedSendThreshold = 0.02f;

/// Direction and speed of a velocity in 1/32 steps, at most 8191 of them.
void writeSpeed(BitStream* stream, const Point3F& value)
{
   const F32 length = value.len();
   stream->writeNormalVector(value / length, kNormalBits);
   // The cast drops the fraction: a length of 10.52 gives 336.64, goes out as 336 and is read back
   // as 10.5. The limit is applied before the cast, so a faster camera sends the top step instead
   // of overflowing the field.
   stream->writeIntBits(U32(std::min(F32(kMaxSpeedSteps), length * 32.0f)), kSpeedBits);
}

Point3F readSpeed(BitStream* stream)
{
   Point3F direction;
   stream->readNormalVector(&direction, kNormalBits);
   return direction * (F32(stream->readIntBits(kSpeedBits)) / 32.0f);
}
} // namespace

// The value is stored before it is tested, so callers pass locals and copy them to members only
// after a true result.
bool Camera::readCameraFloat(BitStream* stream, F32& value)
{
   stream->readF32(value);
   if (std::isfinite(value))
      return true;
   NetConnection::recordPacketError("Invalid packet Camera::unpackUpdate()");
   return false;
}

bool Camera::readCameraPoint(BitStream* stream, Point3F& value)
{
   // The && fixes the order x, y, z and stops at the first bad component, leaving the others
   // unread.
   return readCameraFloat(stream, value.x) && readCameraFloat(stream, value.y) &&
          readCameraFloat(stream, value.z);
}

U32 Camera::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   Parent::packUpdate(connection, mask, stream);
   if (stream->putFlag((mask & OffsetDirtyBit) != 0))
   {
      stream->putFlag(locked);
      stream->writeF32(offset.x);
      stream->writeF32(offset.y);
      stream->writeF32(offset.z);
   }
   if (stream->putFlag((mask & NewtonDirtyBit) != 0))
   {
      for (F32 value : {angularForce, angularDrag, mass, drag, force, speedMultiplier, brakeMultiplier})
         stream->writeF32(value);
   }
   if (stream->putFlag((mask & EditOrbitDirtyBit) != 0))
   {
      stream->writeF32(editOrbitPoint.x);
      stream->writeF32(editOrbitPoint.y);
      stream->writeF32(editOrbitPoint.z);
      stream->writeF32(editOrbitDistance);
   }
   // The controlling client has the pose from the control state, except in the first update.
   if (stream->putFlag(connection == controllingConnection() && !(mask & InitialUpdateMask)))
      return 0;
   // Reached only when the flag before it was false; unpackUpdate reads the two flags under the
   // same condition.
   if (!stream->putFlag((mask & MotionDirtyBit) != 0))
      return 0;
   const Point3F position = getPosition();
   // rotation.y is not sent; the reader puts 0 in its place.
   for (F32 value : {position.x, position.y, position.z, rotation.x, rotation.z})
      stream->writeF32(value);
   if (stream->putFlag(newtonMode && velocity.len() > kSpeedSendThreshold))
      writeSpeed(stream, velocity);
   if (stream->putFlag(newtonRotation && angularVelocity.len() > kSpeedSendThreshold))
      writeSpeed(stream, angularVelocity);
   return 0;
}

// Each block is read into locals and applied once it is complete. A bad float in a later block
// ends the read but does not undo the blocks already applied.
void Camera::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (NetConnection::hasPacketError())
      return;
   if (stream->getFlag())
   {
      const bool lock = stream->getFlag();
      Point3F value;
      if (!readCameraPoint(stream, value))
         return;
      locked = lock;
      offset = value;
   }
   if (stream->getFlag())
   {
      F32 values[7];
      for (F32& value : values)
         if (!readCameraFloat(stream, value))
            return;
      // The indices follow the order of the list in packUpdate, so a change to one has to be made
      // in both.
      angularForce = values[0];
      angularDrag = values[1];
      mass = values[2];
      drag = values[3];
      force = values[4];
      speedMultiplier = values[5];
      brakeMultiplier = values[6];
   }
   if (stream->getFlag())
   {
      Point3F point;
      F32 distance = 0.0f;
      if (!readCameraPoint(stream, point) || !readCameraFloat(stream, distance))
         return;
      editOrbitPoint = point;
      editOrbitDistance = distance;
   }
   // The || mirrors the writer's early return: a set first flag means no second flag was written,
   // and none is read. When the first is clear, the second tells whether a pose follows.
   if (stream->getFlag() || !stream->getFlag())
      return;
   Point3F position;
   Point3F rot(0.0f, 0.0f, 0.0f);
   if (!readCameraPoint(stream, position) || !readCameraFloat(stream, rot.x) ||
       !readCameraFloat(stream, rot.z))
      return;
   placeAt(position, rot);
   if (stream->getFlag())
      velocity = readSpeed(stream);
   // The ghost takes the flag itself as its newtonRotation, so it is also false while the sender
   // turns at 0.02 or slower.
   newtonRotation = stream->getFlag();
   if (newtonRotation)
      angularVelocity = readSpeed(stream);
   if (mode != OrbitObjectMode)
   {
      // The tick starts and ends at the received pose: with zero back offsets, nothing of the
      // earlier motion is left in the delta.
      tickDelta.endPosition = position;
      tickDelta.endRotation = rot;
      tickDelta.backPosition = Point3F(0.0f, 0.0f, 0.0f);
      tickDelta.backRotation = Point3F(0.0f, 0.0f, 0.0f);
   }
}

// Orbiting an object without a ghost index becomes orbiting a point, and tracking one becomes
// StationaryMode. 'ghost' is -1 when there is no object or no connection.
S32 Camera::modeSentTo(GameConnection* connection, Point3F* orbitPoint, S32* ghost) const
{
   GameBase* held = orbitObject;
   *ghost = held && connection ? connection->ghostIndexOf(held) : -1;
   *orbitPoint = orbitPosition;
   if (mode == OrbitObjectMode)
   {
      if (*ghost != -1)
         return OrbitObjectMode;
      // With an object held, the point is the centre of its world box; a box from (0, 0, 0) to (2,
      // 2, 4) gives (1, 1, 2). With none held, orbitPosition stands.
      if (held)
         *orbitPoint = held->getWorldBox().getCenter();
      return OrbitPointMode;
   }
   if (mode == TrackObjectMode)
      return *ghost != -1 ? TrackObjectMode : StationaryMode;
   return mode;
}

void Camera::writeControlState(GameConnection* connection, BitStream* stream)
{
   Parent::writeControlState(connection, stream);
   const Point3F position = getPosition();
   // The reader sets the same reference, from the position sent in full, before it unpacks the
   // orbit point.
   stream->setReferencePoint(position);
   for (F32 value : {position.x, position.y, position.z, rotation.x, rotation.z})
      stream->writeF32(value);
   Point3F orbitPoint;
   S32 ghost = -1;
   // The branches below test 'sent', not 'mode', because the reader knows only the mode it
   // received and must take the same ones.
   const S32 sent = modeSentTo(connection, &orbitPoint, &ghost);
   stream->writeIntBits(U32(sent), kModeBits);
   if (sent == OrbitObjectMode || sent == OrbitPointMode)
   {
      stream->writeF32(minOrbitDistance);
      stream->writeF32(maxOrbitDistance);
      stream->writeF32(currentOrbitDistance);
      if (sent == OrbitObjectMode)
      {
         stream->putFlag(ownClientObject);
         stream->writeIntBits(U32(ghost), kGhostBits);
      }
      else
         stream->putPackedPoint(orbitPoint, 0.001f);
   }
   else if (sent == TrackObjectMode)
      stream->writeIntBits(U32(ghost), kGhostBits);
   if (stream->putFlag(newtonMode))
   {
      stream->writeF32(velocity.x);
      stream->writeF32(velocity.y);
      stream->writeF32(velocity.z);
   }
   if (stream->putFlag(newtonRotation))
   {
      stream->writeF32(angularVelocity.x);
      stream->writeF32(angularVelocity.y);
      stream->writeF32(angularVelocity.z);
   }
   // Sent in every mode, while the point and distance follow only in EditOrbitMode.
   stream->putFlag(validEditOrbitPoint);
   if (sent == EditOrbitMode)
   {
      stream->writeF32(editOrbitPoint.x);
      stream->writeF32(editOrbitPoint.y);
      stream->writeF32(editOrbitPoint.z);
      stream->writeF32(editOrbitDistance);
   }
}

// Apart from what the parent reads, members change only after the last field has been read, so a
// refused packet leaves this class's pose, mode and orbit settings as they were.
void Camera::readControlState(GameConnection* connection, BitStream* stream)
{
   Parent::readControlState(connection, stream);
   if (NetConnection::hasPacketError())
      return;
   Point3F position;
   Point3F rot(0.0f, 0.0f, 0.0f);
   if (!readCameraPoint(stream, position))
      return;
   stream->setReferencePoint(position);
   if (!readCameraFloat(stream, rot.x) || !readCameraFloat(stream, rot.z))
      return;
   const CameraMotionMode received = CameraMotionMode(stream->readIntBits(kModeBits));
   bool ownClient = false;
   F32 distances[3] = {minOrbitDistance, maxOrbitDistance, currentOrbitDistance};
   Point3F point = orbitPosition;
   S32 ghost = -1;
   if (received == OrbitObjectMode || received == OrbitPointMode)
   {
      for (F32& distance : distances)
         if (!readCameraFloat(stream, distance))
            return;
      if (received == OrbitObjectMode)
      {
         ownClient = stream->getFlag();
         ghost = S32(stream->readIntBits(kGhostBits));
      }
      else
      {
         stream->getPackedPoint(&point, 0.001f);
         // The packed point does not pass through readCameraFloat, so its components are tested
         // here.
         if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
         {
            NetConnection::recordPacketError("Invalid packet Camera::unpackUpdate()");
            return;
         }
      }
   }
   else if (received == TrackObjectMode)
      ghost = S32(stream->readIntBits(kGhostBits));

   // An index whose ghost has not arrived yet leaves the object empty; one naming a ghost that is
   // no game object is a packet no server sends.
   GameBase* object = nullptr;
   if (ghost != -1 && connection)
   {
      NetObject* found = connection->localGhostAt(ghost);
      // The cast of a null pointer gives null, so 'found' is what tells a ghost not yet there from
      // one of the wrong type.
      object = dynamic_cast<GameBase*>(found);
      if (found && !object)
      {
         NetConnection::recordPacketError("Invalid packet. (bad control object)");
         return;
      }
   }
   // Starting from the current values means that a clear flag below keeps the old velocity.
   Point3F newVelocity = velocity;
   Point3F newAngularVelocity = angularVelocity;
   const bool newton = stream->getFlag();
   if (newton && !readCameraPoint(stream, newVelocity))
      return;
   const bool newtonTurn = stream->getFlag();
   if (newtonTurn && !readCameraPoint(stream, newAngularVelocity))
      return;
   const bool validPoint = stream->getFlag();
   Point3F editPoint = editOrbitPoint;
   F32 editDistance = editOrbitDistance;
   if (received == EditOrbitMode &&
       (!readCameraPoint(stream, editPoint) || !readCameraFloat(stream, editDistance)))
      return;

   // Everything read is sound: apply it.
   mode = received;
   // False in every mode but OrbitObjectMode, the only one that sends the flag.
   ownClientObject = ownClient;
   if (received == OrbitObjectMode || received == OrbitPointMode)
   {
      minOrbitDistance = distances[0];
      maxOrbitDistance = distances[1];
      currentOrbitDistance = distances[2];
   }
   if (received == OrbitPointMode)
      orbitPosition = point;
   // In modes that send no index 'object' is null, so an object held until now is replaced by
   // null.
   if (object != orbitObject.get())
      holdOrbitObject(object);
   newtonMode = newton;
   velocity = newVelocity;
   newtonRotation = newtonTurn;
   angularVelocity = newAngularVelocity;
   validEditOrbitPoint = validPoint;
   editOrbitPoint = editPoint;
   editOrbitDistance = editDistance;
   placeAt(position, rot);
   // Tests the mode just applied, not the one the camera had before the packet.
   if (mode != OrbitObjectMode)
   {
      tickDelta.endPosition = position;
      tickDelta.endRotation = rot;
      tickDelta.backPosition = Point3F(0.0f, 0.0f, 0.0f);
      tickDelta.backRotation = Point3F(0.0f, 0.0f, 0.0f);
   }
}
