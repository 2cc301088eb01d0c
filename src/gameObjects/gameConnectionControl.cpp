// GameConnection's per-client game state: the control and camera objects, the view and its field
// of view, the screen flashes and the black-out, and the connection's own section of each packet.
//
// Client to server, before the net layer's sections (bits):
//    moves, 1 third person, 1 control refresh request (while recording a demo),
//    1 first person follows [1 first person], 1 field of view follows [8 field of view 1..179]
// Server to client:
//    move acknowledgement,
//    1 flash section [1 damage flash follows [7 unit], 1 white-out follows [7 unit of level / 1.5]],
//    1 control object follows [1 full state [12 ghost index, control state] or 3 x F32 position],
//    1 camera object follows [12 ghost index, control state],
//    1 first person follows [1 first person], 1 field of view follows [8 field of view]
// A control or camera index that names no game object on the client is an invalid packet.

#include "console/simEvents.h"
#include "core/stream/bitStream.h"
#include "gameObjects/camera.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/moveList.h"
#include "gameObjects/processList.h"
#include "platform/platformTime.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/// The chase-camera queue shared by every connection.
std::vector<MatrixF> gChaseCamQueue;
// Slot that receives the newest camera transform. Both indexes are meaningful only while the queue
// has at least one element.
S32 gChaseCamWriteIndex = 0;
// Slot shown to the viewer. It stays put until the queue has filled, then keeps to the oldest
// entry.
S32 gChaseCamReadIndex = 0;

// A refresh is requested once more than this many milliseconds have passed since the last request.
const U32 kControlRefreshMs = 5000;

/// A field of view as the wire carries it: the integer part within 1..179.
U32 wireFov(F32 fov)
{
   // Written as a negated test so that NaN, which fails every comparison, also becomes 1 and does
   // not reach the integer conversion. Above that the fraction is cut: 90.7 gives 90, and 200
   // gives 179.
   if (!(fov >= 1.0f))
      return 1;
   return U32(std::min(fov, 179.0f));
}

F32 unitClamp(F32 value)
{
   // The negated test sends NaN to 0 along with the negative values.
   if (!(value >= 0.0f))
      return 0.0f;
   return std::min(value, 1.0f);
}

/// Walks GameBase::controlObject from 'start' and answers the last object of the chain; an object
/// met twice ends the walk.
template<class Visit> void walkControlChain(GameBase* start, Visit&& visit)
{
   // Control links can form a loop. With A controlling B and B controlling A, the walk visits A
   // and B and stops on meeting A again.
   std::vector<GameBase*> seen;
   for (GameBase* object = start; object; object = object->controlObject())
   {
      if (std::find(seen.begin(), seen.end(), object) != seen.end())
         break;
      seen.push_back(object);
      visit(object);
   }
}
} // namespace

SignalBaseT<void(F32)>& GameConnection::cameraFovChanged()
{
   // Created on first use and shared by all connections, so a listener hears about changes on any
   // of them.
   static SignalBaseT<void(F32)> signal;
   return signal;
}

bool GameConnection::resizeChaseCam(S32 size)
{
   if (size < 0)
      size = 0;
   // An unchanged size keeps the stored transforms, so a repeated call does not disturb a running
   // chase camera.
   if (size == S32(gChaseCamQueue.size()))
      return false;
   gChaseCamQueue.assign(size_t(size), MatrixF::Identity);
   // Both indexes go back to 0 because a smaller queue could leave them past its end.
   gChaseCamWriteIndex = 0;
   gChaseCamReadIndex = 0;
   return size != 0;
}

// --- control and camera objects ----------------------------------------------------------------------

GameBase* GameConnection::getControlObject() const
{
   return mControlObject;
}

GameBase* GameConnection::getCameraObject() const
{
   return mCameraObject;
}

// The control object is the view in first person and whenever there is no camera object. The
// camera object is the view in third person, or when nothing is controlled. The result is null
// only if both are missing.
GameBase* GameConnection::getViewObject() const
{
   if (!mControlObject)
      return mCameraObject;
   if (mCameraObject && !mFirstPerson)
      return mCameraObject;
   return mControlObject;
}

bool GameConnection::isControlObjectRotDampedCamera() const
{
   const Camera* camera = dynamic_cast<const Camera*>(getViewObject());
   return camera && camera->newtonRotation;
}

namespace
{
/// Takes 'object' from the roles it holds elsewhere: its controller, and another connection.
void releaseFromOthers(GameConnection* self, GameBase* object)
{
   // An object has one controller at a time: any object that controls it must let go before a
   // connection takes it over.
   if (GameBase* controller = object->controllingObject())
      controller->assignControlObject(nullptr);
   GameConnection* other = object->controllingConnection();
   // An object already held by this connection stays, since it may be control and camera object at
   // once.
   if (other && other != self)
   {
      if (other->getControlObject() == object)
         other->setControlObject(nullptr);
      else
         other->setCameraObject(nullptr);
   }
}
} // namespace

void GameConnection::setControlObject(GameBase* object)
{
   GameBase* current = mControlObject;
   if (object == current)
      return;
   // The old object keeps its link to this connection while it still serves as the camera object.
   if (current && current != mCameraObject)
      current->assignControllingConnection(nullptr);
   if (object)
   {
      releaseFromOthers(this, object);
      object->assignControllingConnection(this);
      // The member must be set before the field of view, because setControlCameraFov finds its
      // target through getViewObject, which reads mControlObject.
      mControlObject = object;
      setControlCameraFov(object->cameraFovValue());
   }
   mControlObject = object;
   // Makes the next server packet carry the full control state, not just a position.
   mForceControlUpdate = true;
   // A camera object takes precedence as the scope object, so a new control object becomes it only
   // when there is no camera.
   if (!mCameraObject)
      assignScopeObject(object);
}

void GameConnection::setCameraObject(GameBase* object)
{
   GameBase* current = mCameraObject;
   if (object == current)
      return;
   if (current && current != mControlObject)
      current->assignControllingConnection(nullptr);
   if (object)
   {
      releaseFromOthers(this, object);
      object->assignControllingConnection(this);
   }
   mCameraObject = object;
   if (object)
   {
      assignScopeObject(object);
      // Only the client side announces the new camera's default field of view to the listeners.
      if (isConnectionToServer())
         cameraFovChanged().raise(object->defaultCameraFovValue());
   }
   else
      assignScopeObject(mControlObject.get());
}

GameBase* GameConnection::innermostControlled() const
{
   GameBase* innermost = nullptr;
   // The walk starts at the view object, so in third person with a camera object the field of view
   // methods act on the camera's chain, not on the control object's.
   walkControlChain(getViewObject(), [&](GameBase* object) { innermost = object; });
   return innermost;
}

// Finds the object to look from, slides mCameraPosition between 0 (first person) and 1 (third
// person), and asks that object for the transform. A dt of 0 recomputes the view without moving
// the slide or the queue. Returns false, with the output untouched, when there is nothing to view.
bool GameConnection::computeCameraTransform(F32 dt, MatrixF* out)
{
   GameBase* view = getViewObject();
   if (!view)
      return false;
   GameBase* source = view;
   walkControlChain(view,
                    [&](GameBase* object)
                    {
                       // A later object in the chain replaces an earlier one, so the innermost
                       // that uses its eye point wins; if none does, the view object remains.
                       if (object->usesEyePoint())
                          source = object;
                    });

   const bool thirdPerson = !mFirstPerson && !source->isFirstPersonOnly();
   if (dt != 0.0f)
   {
      if (thirdPerson)
      {
         // With a speed of 5 and a dt of 0.1, the position goes 0, 0.5, 1. The min makes it land
         // on exactly 1, which writeClientSection compares against.
         if (mCameraPosition < 1.0f)
            mCameraPosition = std::min(1.0f, mCameraPosition + dt * mCameraSpeed);
      }
      else if (mCameraPosition > 0.0f)
         mCameraPosition = std::max(0.0f, mCameraPosition - dt * mCameraSpeed);
   }

   const S32 queueSize = S32(gChaseCamQueue.size());
   if (queueSize != 0 && thirdPerson)
   {
      // The newest transform is stored first and the read slot shown after it, so a queue of one
      // element shows the current frame.
      source->eyeCameraTransform(&mCameraPosition, &gChaseCamQueue[size_t(gChaseCamWriteIndex)]);
      *out = gChaseCamQueue[size_t(gChaseCamReadIndex)];
      if (dt != 0.0f)
      {
         gChaseCamWriteIndex = (gChaseCamWriteIndex + 1) % queueSize;
         // The read index moves only when the writer catches up with it. With three slots, frames
         // 1 to 3 show frame 1, frame 4 shows frame 2 and frame 5 shows frame 3: a delay of two
         // frames.
         if (gChaseCamWriteIndex == gChaseCamReadIndex)
            gChaseCamReadIndex = (gChaseCamReadIndex + 1) % queueSize;
      }
   }
   else
      source->eyeCameraTransform(&mCameraPosition, out);
   return true;
}

bool GameConnection::getControlCameraFov(F32* fov)
{
   GameBase* object = innermostControlled();
   if (!object)
      return false;
   *fov = object->cameraFovValue();
   return true;
}

F32 GameConnection::getControlCameraDefaultFov()
{
   GameBase* object = innermostControlled();
   return object ? object->defaultCameraFovValue() : 0.0f;
}

bool GameConnection::setControlCameraFov(F32 fov)
{
   GameBase* object = innermostControlled();
   if (!object)
      return false;
   const F32 value = std::max(std::min(179.0f, fov), 1.0f);
   object->assignCameraFov(value);
   // The object may settle on another value than the one assigned, so the result is read back, and
   // that is what gets stored and sent.
   const F32 actual = object->cameraFovValue();
   // Only the integer part travels, so going from 90.2 to 90.7 sends nothing if the object accepts
   // it. A request for 200 is clamped and therefore differs from the actual value, which marks it
   // for sending.
   if (S32(actual) != S32(mCameraFov) || actual != fov)
      mUpdateCameraFov = true;
   mCameraFov = actual;
   return true;
}

bool GameConnection::isValidControlCameraFov(F32 fov)
{
   GameBase* object = innermostControlled();
   return object && object->isCameraFovInRange(fov);
}

bool GameConnection::getViewObjectVelocity(Point3F* velocity)
{
   GameBase* view = getViewObject();
   if (!view)
      return false;
   *velocity = view->getVelocity();
   return true;
}

void GameConnection::setFirstPerson(bool firstPerson)
{
   mFirstPerson = firstPerson;
   // Marked even if the value is unchanged; the next packet written sends it and clears the mark.
   mUpdateFirstPerson = true;
}

void GameConnection::setBlackOut(bool doFade, S32 timeMs)
{
   mFadeToBlack = doFade;
   mBlackOutStartTime = S32(Sim::currentTime());
   mBlackOutTimeMs = timeMs;
   if (timeMs <= 0)
      mBlackOut = doFade ? 1.0f : 0.0f;
}

F32 GameConnection::updateBlackOut()
{
   const S32 now = S32(Sim::currentTime());
   // Halfway through a fade that starts at 1000 and lasts 500, at time 1250, t is 0.5. Once the
   // time is up the level rests at 1 or 0, according to the direction.
   if (now < mBlackOutStartTime + mBlackOutTimeMs)
   {
      const F32 t = F32(now - mBlackOutStartTime) / F32(mBlackOutTimeMs);
      mBlackOut = mFadeToBlack ? t : 1.0f - t;
   }
   else
      mBlackOut = mFadeToBlack ? 1.0f : 0.0f;
   return mBlackOut;
}

// --- packets -------------------------------------------------------------------------------------------

void GameConnection::writeClientSection(BitStream* stream)
{
   // The order of writes here must match readServerSection bit for bit, as must writeServerSection
   // and readClientSection.
   mMoveList->writeClientMoves(stream);
   stream->putFlag(mCameraPosition == 1.0f);
   bool refresh = false;
   if (isRecordingDemo())
   {
      const U32 now = Platform::virtualMillis();
      // The unsigned subtraction stays correct when the millisecond counter wraps around.
      if (now - mLastControlRefreshTime > kControlRefreshMs)
      {
         refresh = true;
         mLastControlRefreshTime = now;
      }
   }
   stream->putFlag(refresh);
   if (stream->putFlag(mUpdateFirstPerson))
   {
      stream->putFlag(mFirstPerson);
      mUpdateFirstPerson = false;
   }
   if (stream->putFlag(mUpdateCameraFov))
   {
      stream->writeIntBits(wireFov(mCameraFov), 8);
      mUpdateCameraFov = false;
   }
}

void GameConnection::writeServerSection(BitStream* stream, GamePacketNotify* note)
{
   mMoveList->writeServerAck(stream);

   GameBase* control = mControlObject;
   const F32 flash = control ? control->damageFlashLevel() : 0.0f;
   const F32 white = control ? control->whiteOutLevel() : 0.0f;
   // putFlag returns the flag it wrote, so the same condition decides both the bit and the data
   // behind it.
   if (stream->putFlag(control && (flash != 0.0f || white != 0.0f)))
   {
      if (stream->putFlag(flash != 0.0f))
         stream->writeUnitFloat(unitClamp(flash), 7);
      // White-out may go up to 1.5, so it is scaled to fit the unit range: 0.75 travels as 0.5,
      // and the client multiplies by 1.5 again.
      if (stream->putFlag(white != 0.0f))
         stream->writeUnitFloat(unitClamp(white / 1.5f), 7);
   }

   // An index of -1 stands for no control object or one that has no ghost on this client; the
   // section is then left out.
   const S32 controlIndex = control ? ghostIndexOf(control) : -1;
   if (stream->putFlag(controlIndex != -1))
   {
      if (stream->putFlag(mMoveList->mismatch() || mForceControlUpdate))
      {
         stream->writeIntBits(U32(controlIndex), GhostIndexBits);
         control->writeControlState(this, stream);
         mForceControlUpdate = false;
      }
      else
      {
         const Point3F position = control->transformRef().getPosition();
         stream->writeF32(position.x);
         stream->writeF32(position.y);
         stream->writeF32(position.z);
         // The client sets the same reference point after reading the three floats. Both ends must
         // do so at the same place in the stream, or data written relative to it would decode
         // wrongly.
         stream->setReferencePoint(position);
      }
   }

   GameBase* camera = mCameraObject;
   // A camera that is also the control object is not sent twice. The client then clears its camera
   // object and views through the control object.
   const S32 cameraIndex = camera && camera != control ? ghostIndexOf(camera) : -1;
   if (stream->putFlag(cameraIndex != -1))
   {
      stream->writeIntBits(U32(cameraIndex), GhostIndexBits);
      camera->writeControlState(this, stream);
   }

   if (stream->putFlag(mUpdateFirstPerson))
   {
      stream->putFlag(mFirstPerson);
      mUpdateFirstPerson = false;
   }
   note->cameraFovSent = -1;
   if (stream->putFlag(mUpdateCameraFov))
   {
      const U32 fov = wireFov(mCameraFov);
      stream->writeIntBits(fov, 8);
      // Kept with the packet's record so that onPacketDropped can tell whether a field of view was
      // lost; -1 means none was sent.
      note->cameraFovSent = S32(fov);
      mUpdateCameraFov = false;
   }
}

void GameConnection::writePacket(BitStream* stream, PacketNotifyRecord* note)
{
   stream->clearReferencePoint();
   if (isConnectionToServer())
      writeClientSection(stream);
   else
      writeServerSection(stream, static_cast<GamePacketNotify*>(note));
   Parent::writePacket(stream, note);
   stream->clearReferencePoint();
}

bool GameConnection::readClientSection(BitStream* stream)
{
   // The server's section, read on the client.
   SimObjectPtr<GameConnection> alive(this);
   mMoveList->readServerAck(stream);

   // The old state must be taken before the levels are reset, since onFlash reports only the
   // change between the two.
   const bool wasFlashing = mDamageFlash > 0.0f || mWhiteOut > 0.0f;
   mDamageFlash = 0.0f;
   mWhiteOut = 0.0f;
   if (stream->getFlag())
   {
      if (stream->getFlag())
         mDamageFlash = stream->readUnitFloat(7);
      if (stream->getFlag())
         mWhiteOut = stream->readUnitFloat(7) * 1.5f;
      if (!wasFlashing)
         onFlash(true);
      else if (mDamageFlash == 0.0f && mWhiteOut == 0.0f)
         onFlash(false);
   }
   else if (wasFlashing)
      onFlash(false);
   // onFlash may have deleted the connection, in which case its members may no longer be touched.
   if (alive.isNull())
      return false;

   if (stream->getFlag())
   {
      if (stream->getFlag())
      {
         GameBase* object = dynamic_cast<GameBase*>(localGhostAt(S32(stream->readIntBits(GhostIndexBits))));
         if (!object)
         {
            recordPacketError("Invalid packet. (bad control object)");
            return false;
         }
         GameBase* previous = mControlObject;
         if (object != previous)
            setControlObject(object);
         object->readControlState(this, stream);
         // A refused state is not announced: the connection drops with the packet.
         if (hasPacketError())
            return false;
         // The state just read belongs to the last acknowledged move, so the move list goes back
         // there and readPacket later replays the moves after it.
         mMoveList->rewindToAck();
         if (!previous)
            initialControlSet();
         if (!alive.isNull() && object != previous)
            onControlObjectChange();
         if (alive.isNull())
            return false;
      }
      else
      {
         Point3F position;
         stream->readF32(position.x);
         stream->readF32(position.y);
         stream->readF32(position.z);
         // Infinite or NaN coordinates are refused before they can become the reference point for
         // the rest of the packet.
         if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
         {
            recordPacketError("Invalid packet. (bad control object)");
            return false;
         }
         stream->setReferencePoint(position);
      }
   }

   if (stream->getFlag())
   {
      GameBase* camera = dynamic_cast<GameBase*>(localGhostAt(S32(stream->readIntBits(GhostIndexBits))));
      if (!camera)
      {
         recordPacketError("Invalid packet. (bad control object)");
         return false;
      }
      setCameraObject(camera);
      camera->readControlState(this, stream);
      if (hasPacketError())
         return false;
   }
   else
      setCameraObject(nullptr);
   if (alive.isNull())
      return false;

   if (stream->getFlag())
   {
      mFirstPerson = stream->getFlag();
      // The server's choice replaces a pending local one, which would otherwise be sent back to
      // it.
      mUpdateFirstPerson = false;
   }
   if (stream->getFlag())
   {
      const S32 fov = S32(stream->readIntBits(8));
      setControlCameraFov(F32(fov));
      F32 actual = 0.0f;
      // If the server sends 90 and the object accepts it, nothing is left to report. If the object
      // settles on 80, the mark stays and the next client packet answers with 80.
      if (getControlCameraFov(&actual) && S32(actual) == fov)
         mUpdateCameraFov = false;
      cameraFovChanged().raise(F32(fov));
   }
   return !alive.isNull();
}

bool GameConnection::readServerSection(BitStream* stream)
{
   // The client's section, read on the server.
   mMoveList->readClientMoves(stream);
   mCameraPosition = stream->getFlag() ? 1.0f : 0.0f;
   // Answers the client's refresh request: the next packet to it carries the full control state.
   if (stream->getFlag())
      mForceControlUpdate = true;
   if (stream->getFlag())
   {
      mFirstPerson = stream->getFlag();
      mUpdateFirstPerson = false;
   }
   if (stream->getFlag())
   {
      // Eight bits can hold 0 to 255, so the value is brought into range before use.
      const S32 fov = std::clamp(S32(stream->readIntBits(8)), 1, 179);
      setControlCameraFov(F32(fov));
      F32 actual = 0.0f;
      if (getControlCameraFov(&actual) && S32(actual) == fov)
         mUpdateCameraFov = false;
   }
   return true;
}

void GameConnection::readPacket(BitStream* stream)
{
   SimObjectPtr<GameConnection> alive(this);
   stream->clearReferencePoint();
   const bool ok = isConnectionToServer() ? readClientSection(stream) : readServerSection(stream);
   // After a failure the stream position means nothing to the net layer, so its sections are not
   // read.
   if (!ok || alive.isNull() || hasPacketError())
      return;
   Parent::readPacket(stream);
   if (alive.isNull())
      return;
   stream->clearReferencePoint();
   // The control object now stands where the server last saw it: step it again with every
   // move the server has not acknowledged.
   if (isConnectionToServer())
      ClientProcessList::get()->replayUnackedMoves(this);
}

void GameConnection::onPacketDropped(PacketNotifyRecord* note)
{
   Parent::onPacketDropped(note);
   // Only the mark is set again, so the resent value is the current one and not the one that was
   // lost.
   if (static_cast<GamePacketNotify*>(note)->cameraFovSent != -1)
      mUpdateCameraFov = true;
}

void GameConnection::onGhostingEnded()
{
   Parent::onGhostingEnded();
   mMoveList->resetIds();
}
