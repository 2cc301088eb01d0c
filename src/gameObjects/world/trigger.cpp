// Trigger: volume, occupants and their re-test, collision and ray answers, drawing, the update;
// TriggerData's stream.

#include "gameObjects/world/trigger.h"

#include "console/console.h"
#include "console/scriptEval.h"
#include "core/stream/bitStream.h"
#include "gameObjects/world/triggerPolyhedron.h"
#include "scene/objectTypes.h"
#include "scene/physicsPlugin.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cmath>

namespace
{
/// Writes a command as a 32-bit length (at most 1023) and its bytes.
void writeCommand(BitStream* stream, const String& command)
{
   // Longer commands are cut to the limit readCommand accepts, so the reader does not reject the
   // update for its length.
   const U32 length = std::min<U32>(command.byteLength(), Trigger::MaxCommandLength);
   stream->writeU32(length);
   stream->writeBytes(length, command.chars());
}

/// Reads a command; a length above 1023 puts the stream into its error state and leaves the
/// command as it was.
void readCommand(BitStream* stream, String* command)
{
   U32 length = 0;
   stream->readU32(length);
   // The length is checked before any byte reaches the fixed buffer. At the limit of 1023 the
   // terminator still fits in the last of its 1024 places. The room check refuses a length that
   // the rest of the stream cannot supply.
   if (stream->hasError() || length > Trigger::MaxCommandLength || S64(length) * 8 > stream->readRoomBits())
   {
      stream->setError();
      return;
   }
   char buffer[Trigger::MaxCommandLength + 1];
   stream->readBytes(length, buffer);
   buffer[length] = '\0';
   if (!stream->hasError())
      *command = buffer;
}

// One NaN or infinity in a received transform would spread into all that is computed from it, so
// unpackUpdate asks here first.
bool finiteMatrix(const MatrixF& matrix)
{
   for (U32 i = 0; i < 16; i++)
      if (!std::isfinite(matrix[i]))
         return false;
   return true;
}
} // namespace

bool Trigger::smRenderTriggers = false;

// --- the datablock ---------------------------------------------------------------------------------

void TriggerData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writeU32(tickPeriodMS);
   // Takes a full byte on the stream; unpackData must read the same widths in the same order, and
   // counts any nonzero value as true.
   stream->writeIntBits(isClientSide ? 1 : 0, 8);
}

void TriggerData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   stream->readU32(tickPeriodMS);
   isClientSide = stream->readIntBits(8) != 0;
}

// --- life cycle --------------------------------------------------------------------------------------

Trigger::Trigger()
{
   mTypeMask |= TriggerObjectType;
   mDefaultTypeMask = TriggerObjectType;
   addNetFlags(ScopeAlways | Ghostable);
   mObjScale.set(1.0f, 1.0f, 1.0f);
   mObjBox = TriggerPolyhedron::objectBox(mPolyhedron);
}

// Defined here, where PhysicsBody is a complete type; the header only forward-declares it, and the
// unique_ptr needs the full type to delete it.
Trigger::~Trigger() = default;

bool Trigger::onNewDataBlock(GameBaseData* data, bool reload)
{
   TriggerData* triggerData = dynamic_cast<TriggerData*>(data);
   if (!triggerData || !Parent::onNewDataBlock(data, reload))
      return false;
   mTriggerData = triggerData;
   callDataBlockOnNewDataBlock();
   return true;
}

bool Trigger::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The add script may delete this trigger. The hold keeps the memory valid for the isDeleted
   // test, and the rest of the set-up is then skipped.
   SimObjectHold hold(this);
   invokeScriptOnAdd(getId());
   if (isDeleted())
      return true;
   if (!TriggerPolyhedron::isSound(mPolyhedron))
   {
      Con::errorPrintf("Trigger::onAdd - trigger %s has an unsound polyhedron; it uses its box",
                       getIdString());
      mPolyhedron = Polyhedron::buildFromBox(Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f)));
   }
   // applyPolyhedron assigns its argument to mPolyhedron, so a copy is passed instead of the
   // member itself.
   const Polyhedron copy = mPolyhedron;
   applyPolyhedron(copy);
   attachToScene();
   if (isServerObject())
      callDataBlockOnAdd();
   return true;
}

void Trigger::onRemove()
{
   invokeScriptOnRemove(getId());
   // The watches go before the list is cleared, since the list is the record of which objects are
   // watched. Occupants get no leave callback here.
   for (GameBase* object : mObjects)
      removeDeletionWatch(this, object);
   mObjects.clear();
   mConvexList.deleteAllLinked();
   detachFromScene();
   mPhysicsBody.reset();
   Parent::onRemove();
}

void Trigger::inspectPostApply()
{
   const Polyhedron copy = mPolyhedron;
   applyPolyhedron(copy);
   markDirtyBits(PolyhedronMask);
   Parent::inspectPostApply();
}

void Trigger::onWatchedObjectDeleted(SimObject* object)
{
   GameBase* gone = dynamic_cast<GameBase*>(object);
   if (gone && mDataBlock)
   {
      auto found = std::find(mObjects.begin(), mObjects.end(), gone);
      if (found != mObjects.end())
      {
         // Erased before the callback, so a script that lists the occupants no longer finds the
         // object. Only the datablock's callback runs on this path, not the leave command.
         mObjects.erase(U32(found - mObjects.begin()));
         SimObjectHold hold(this);
         if (mTriggerData)
            mTriggerData->invokeScriptOnLeaveTrigger(this, gone);
         // The callback may have deleted this trigger.
         if (isDeleted())
            return;
      }
   }
   Parent::onWatchedObjectDeleted(object);
}

// --- the volume --------------------------------------------------------------------------------------

void Trigger::updateClipBase()
{
   // Builds the matrix that brings world polygons into the polyhedron's own unscaled space, where
   // the clip planes lie. With a scale of 10, a point 4 units from the centre along x becomes 0.4,
   // inside a plane at 0.5. It depends on transform and scale, so it must be renewed when either
   // changes.
   const Point3F& scale = getScale();
   MatrixF unscale;
   unscale.scale(Point3F(1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z));
   MatrixF base;
   base.mul(unscale, getWorldTransform());
   mClippedList.setBaseMatrix(base);
}

// The object box is set before setTransform, so that the transform is applied again with the new
// box in place. On the server that call also marks the transform and scale for sending.
void Trigger::applyPolyhedron(const Polyhedron& polyhedron)
{
   mPolyhedron = polyhedron;
   mObjBox = TriggerPolyhedron::objectBox(mPolyhedron);
   setTransform(transformRef());
   mClippedList.clearLists();
   mClippedList.mClipPlanes = mPolyhedron.planeList;
   updateClipBase();
   rebuildPhysicsBody();
}

// The body is the scaled box around the polyhedron, so for other shapes it is larger than the
// volume overlapsObject tests. The scale is built into its size here; setTransform only moves it.
void Trigger::rebuildPhysicsBody()
{
   mPhysicsBody.reset();
   PhysicsPlugin* plugin = PhysicsPlugin::current();
   if (!plugin)
      return;
   std::shared_ptr<PhysicsCollision> collision(plugin->createCollision());
   if (!collision)
      return;
   const Point3F& scale = getScale();
   const Point3F extent = mObjBox.maxExtents - mObjBox.minExtents;
   MatrixF local;
   local.setPosition(Point3F(0.0f, 0.0f, extent.z * 0.5f * scale.z));
   collision->addBox(Point3F(extent.x * 0.5f * scale.x, extent.y * 0.5f * scale.y, extent.z * 0.5f * scale.z),
                     local);
   PhysicsWorld* world = plugin->getWorld(isClientObject() ? PhysicsPlugin::clientWorldName()
                                                           : PhysicsPlugin::serverWorldName());
   PhysicsBody* body = plugin->createBody();
   if (!body)
      return;
   mPhysicsBody.reset(body);
   mPhysicsBody->init(collision, 0.0f, PhysicsBody::BODY_TRIGGER | PhysicsBody::BODY_KINEMATIC, this, world);
   mPhysicsBody->setTransform(transformRef());
}

void Trigger::setTransform(const MatrixF& matrix)
{
   Parent::setTransform(matrix);
   if (mPhysicsBody)
      mPhysicsBody->setTransform(matrix);
   // Clients test their occupants too (client-side datablocks): their volume follows every move.
   updateClipBase();
   if (isServerObject())
      markDirtyBits(U32(TransformMask) | U32(ScaleMask));
}

// --- occupants ---------------------------------------------------------------------------------------

bool Trigger::worksOnThisSide() const
{
   if (!mTriggerData)
      return false;
   return isServerObject() ? !mTriggerData->isClientSide : mTriggerData->isClientSide;
}

bool Trigger::mayRunCommands() const
{
   // A ghost made by a connection in this process is linked to its server object.
   return isServerObject() || serverObject() != nullptr;
}

void Trigger::runObjectCommand(const String& command, GameBase* object)
{
   if (command.hasNoChars() || !mayRunCommands())
      return;
   // For an object with id 1234 and the command "echo(%obj);" the script is "%obj =
   // 1234;echo(%obj);".
   String text = String("%obj = ") + object->getIdString() + ";" + command;
   Con::evaluateScript(text.chars());
}

// The object hands its polygons to the clipped list, which cuts them by the planes set in
// applyPolyhedron; anything left over means overlap. The list is scratch space shared by all
// tests, so it is cleared first. The sphere reaches from the box centre to a corner and so
// encloses the whole box.
bool Trigger::overlapsObject(GameBase* object)
{
   if (mPolyhedron.pointList.empty())
      return false;
   mClippedList.clearLists();
   const Box3F& box = getWorldBox();
   const Point3F centre = box.getCenter();
   const SphereF sphere(centre, (box.maxExtents - centre).len());
   object->fillPolyList(0, &mClippedList, box, sphere);
   return !mClippedList.hasNoPolys();
}

void Trigger::considerObject(GameBase* object)
{
   // Not the same test as worksOnThisSide: a client trigger without a datablock still accepts
   // objects here, while a server trigger without one refuses them.
   if (isServerObject() ? (!mTriggerData || mTriggerData->isClientSide)
                        : (mTriggerData && !mTriggerData->isClientSide))
      return;
   if (std::find(mObjects.begin(), mObjects.end(), object) != mObjects.end() || !overlapsObject(object))
      return;
   mObjects.push_back(object);
   // The watch is in place before any script runs, so an occupant deleted by a script is reported
   // to onWatchedObjectDeleted. The SimObjectPtr then reads null and the raw pointer is not used
   // again.
   addDeletionWatch(this, object);
   SimObjectHold hold(this);
   SimObjectPtr<GameBase> entered(object);
   runObjectCommand(mEnterCommand, object);
   if (isDeleted() || entered.isNull())
      return;
   if (mTriggerData)
      mTriggerData->invokeScriptOnEnterTrigger(this, object);
}

void Trigger::tickStep(const Move* move)
{
   Parent::tickStep(move);
   if (!worksOnThisSide() || mObjects.empty())
      return;
   // The counter advances only while there are occupants. With a period of 100 it goes 0, 32, 64,
   // 96, 128, so every fifth call tests them.
   if (mTickCounter <= U32(mTriggerData->tickPeriodMS))
   {
      mTickCounter += 32;
      return;
   }
   mTickCounter = 0;

   // Callbacks and commands may delete this trigger or any occupant: the list is walked by index
   // with its size read again, and a deleted trigger (kept in memory by the hold) ends the walk.
   SimObjectHold hold(this);
   for (S32 i = S32(mObjects.size()) - 1; i >= 0; i--)
   {
      // A script may have removed several occupants at once; the index then counts down until it
      // is inside the list again.
      if (i >= S32(mObjects.size()))
         continue;
      GameBase* object = mObjects[i];
      if (overlapsObject(object))
         continue;
      // Entry and watch go before the scripts run, so deleting the object in the leave command
      // does not cause a second leave.
      mObjects.erase(U32(i));
      removeDeletionWatch(this, object);
      SimObjectPtr<GameBase> left(object);
      runObjectCommand(mLeaveCommand, object);
      if (isDeleted())
         return;
      if (mTriggerData && !left.isNull())
         mTriggerData->invokeScriptOnLeaveTrigger(this, object);
      if (isDeleted())
         return;
   }
   // The tick command runs even if the last occupant left in this pass; the datablock's tick
   // callback below needs at least one remaining.
   if (!mTickCommand.hasNoChars() && mayRunCommands())
   {
      Con::evaluateScript(mTickCommand.chars());
      if (isDeleted())
         return;
   }
   if (!mObjects.empty() && mTriggerData)
      mTriggerData->invokeScriptOnTickTrigger(this);
}

// --- collision and rays ------------------------------------------------------------------------------

void Trigger::collectConvexes(const Box3F& box, Convex* convex)
{
   TriggerPolyhedron::collectBoxConvex(this, &mConvexList, box, convex);
}

// Narrows the part of the segment between each pair of faces of the object box, not of the
// polyhedron. For a box from -0.5 to 0.5 and a ray from x = -2 to 2, t runs from 0.375 to 0.625,
// so the hit is at x = -0.5. A start inside the box hits at t = 0. On a miss, info is left
// untouched.
bool Trigger::intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info)
{
   F32 tIn = 0.0f;
   F32 tOut = 1.0f;
   const Point3F direction = end - start;
   for (U32 axis = 0; axis < 3; axis++)
   {
      const F32 lo = mObjBox.minExtents[axis];
      const F32 hi = mObjBox.maxExtents[axis];
      // A ray parallel to these faces would divide by zero; it either lies between them and sets
      // no limit, or misses.
      if (direction[axis] == 0.0f)
      {
         if (start[axis] < lo || start[axis] > hi)
            return false;
         continue;
      }
      F32 t0 = (lo - start[axis]) / direction[axis];
      F32 t1 = (hi - start[axis]) / direction[axis];
      if (t0 > t1)
         std::swap(t0, t1);
      tIn = std::max(tIn, t0);
      tOut = std::min(tOut, t1);
      if (tIn > tOut)
         return false;
   }
   // The normal points back along the ray instead of out of the face that was hit. It is then
   // turned by the object's transform, while info->point stays in the space of start and end.
   Point3F normal = start - end;
   normal.normalizeGuarded();
   normal = transformRef().mulV(normal);
   info->t = tIn;
   info->normal = normal;
   info->point = start + direction * tIn;
   info->object = this;
   info->material = nullptr;
   return true;
}

// --- drawing -----------------------------------------------------------------------------------------

void Trigger::submitRenderInstances(SceneRenderState* state)
{
   if (!smRenderTriggers && !(SceneManager::isEditorEnabled() && isSelected()))
      return;
   // The blended volume sorts by key 1, ahead of the other editor overlays (key 0).
   TriggerPolyhedron::submitVolume(state, ObjectRenderInst::RenderDelegate(this, &Trigger::renderVolume),
                                   true, 1);
}

void Trigger::renderVolume(ObjectRenderInst*, SceneRenderState*, MatInstance* overrideMaterial)
{
   if (!overrideMaterial)
      TriggerPolyhedron::drawVolume(this, mPolyhedron, ColorI(255, 192, 0, 45));
}

// --- the update --------------------------------------------------------------------------------------

U32 Trigger::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   // Each flag is written even when its part is left out, because unpackUpdate reads all five in
   // this order.
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->putFlag(mask & TransformMask))
      stream->writeTransformMatrix(transformRef());
   if (stream->putFlag(mask & PolyhedronMask))
      TriggerPolyhedron::write(stream, mPolyhedron);
   if (stream->putFlag(mask & EnterCmdMask))
      writeCommand(stream, mEnterCommand);
   if (stream->putFlag(mask & LeaveCmdMask))
      writeCommand(stream, mLeaveCommand);
   if (stream->putFlag(mask & TickCmdMask))
      writeCommand(stream, mTickCommand);
   return retMask;
}

void Trigger::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->getFlag())
   {
      MatrixF transform;
      stream->readTransformMatrix(&transform);
      if (stream->hasError() || !finiteMatrix(transform))
      {
         NetConnection::recordPacketError("Invalid packet Trigger::unpackUpdate() - bad transform");
         return;
      }
      setTransform(transform);
   }
   if (stream->getFlag())
   {
      // Read into a local first, so a bad polyhedron leaves the current volume in place. Parts
      // read before the failure stay applied.
      Polyhedron received;
      if (!TriggerPolyhedron::read(stream, &received))
      {
         NetConnection::recordPacketError("Invalid packet Trigger::unpackUpdate() - bad polyhedron");
         return;
      }
      applyPolyhedron(received);
   }
   // The order must match the writes in packUpdate; the stream carries nothing that tells the
   // commands apart.
   String* commands[3] = {&mEnterCommand, &mLeaveCommand, &mTickCommand};
   for (String* command : commands)
      if (stream->getFlag())
      {
         readCommand(stream, command);
         if (stream->hasError())
         {
            NetConnection::recordPacketError("Invalid packet Trigger::unpackUpdate() - bad command");
            return;
         }
      }
}
