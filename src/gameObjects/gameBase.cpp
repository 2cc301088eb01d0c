/*
 * Binds game objects to their datablocks and carries that binding, with the scale, to clients.
 * Registered objects and ghosts change datablock through onNewDataBlock, which moves the reload
 * link and deletion watch by way of watchDataBlock and marks the mask that packUpdate turns into
 * bits; unpackUpdate reads them in the same order and switches the ghost. Before registration an
 * ordinary object holds a bare pointer, which onAdd hooks up. mDataBlock, mWatchingDataBlock and
 * mReloadLink belong together, so a watched pointer must be unhooked before it is replaced.
 */
#include "gameObjects/gameBase.h"

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "core/stream/bitStream.h"
#include "core/util/consoleSeam.h"
#include "core/util/crc.h"
#include "sim/netConnection.h"

#include <cmath>
#include <cstring>

// --- GameBaseData ------------------------------------------------------------------------------------

bool GameBaseData::onAdd()
{
   return Parent::onAdd();
}

void GameBaseData::inspectPostApply()
{
   Parent::inspectPostApply();
   // Raised after the parent has applied the edit, so that listeners, which answer with
   // onNewDataBlock(data, true), read the new values.
   reloadSignal.raise();
}

void GameBaseData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   unresolvedReferences = true;
}

bool GameBaseData::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   // Cleared only after the parent succeeded; a failed preload leaves the references marked as
   // unresolved.
   unresolvedReferences = false;
   return true;
}

// --- GameBase ----------------------------------------------------------------------------------------

GameBase::GameBase()
{
   addNetFlags(Ghostable);
   mTypeMask |= GameBaseObjectType;
   // Copied after the type bit is added, or the default mask would lack GameBaseObjectType.
   mDefaultTypeMask = mTypeMask;
   markGameObject();
}

GameBase::~GameBase()
{
   // A ghost that was never registered still watches the datablock its update named.
   watchDataBlock(false);
   enableTicking(false);
}

void GameBase::watchDataBlock(bool on)
{
   // Repeated calls do nothing, so callers need not know the current state. Unhooking works on
   // mDataBlock, which must therefore still point to the old datablock.
   if (!mDataBlock || on == mWatchingDataBlock)
      return;
   mWatchingDataBlock = on;
   if (on)
   {
      mReloadLink = mDataBlock->reloadSignal.insertLinkByOrder(this, &GameBase::handleDataBlockReload, 0.5f);
      addDeletionWatch(this, mDataBlock);
   }
   else
   {
      mDataBlock->reloadSignal.removeLink(mReloadLink);
      mReloadLink = nullptr;
      removeDeletionWatch(this, mDataBlock);
   }
}

// Outside a reload the old datablock is unhooked, the pointer swapped and the new one hooked;
// passing the same datablock still hooks a pointer that was only stored. In a reload the link
// stays as it is, because the signal holding it is being raised. Null unhooks the old datablock
// and returns false without marking an update.
bool GameBase::onNewDataBlock(GameBaseData* data, bool reload)
{
   if (!reload)
   {
      if (data != mDataBlock)
      {
         watchDataBlock(false);
         mDataBlock = data;
      }
      watchDataBlock(true);
   }
   else
      mDataBlock = data;
   if (!mDataBlock)
      return false;
   markDirtyBits(DataBlockMask);
   return true;
}

void GameBase::handleDataBlockReload()
{
   // Goes through the virtual method with the same pointer, so subclasses can take over the edited
   // settings.
   onNewDataBlock(mDataBlock, true);
}

void GameBase::onWatchedObjectDeleted(SimObject* object)
{
   // The datablock is going away: forget it (its signal dies with it).
   if (mDataBlock && object == mDataBlock)
   {
      // The deletion already took the watch away on both sides.
      mDataBlock->reloadSignal.removeLink(mReloadLink);
      // All three members are reset before onDataBlockGone, so a subclass that looks at the
      // datablock there finds none.
      mReloadLink = nullptr;
      mWatchingDataBlock = false;
      mDataBlock = nullptr;
      onDataBlockGone();
   }
   Parent::onWatchedObjectDeleted(object);
}

bool GameBase::assignDataBlock(GameBaseData* data)
{
   // An ordinary object waits for onAdd to hook the pointer, and even null is accepted here. A
   // ghost switches at once, registered or not.
   if (!isGhost() && !isProperlyAdded())
   {
      mDataBlock = data;
      return true;
   }
   // Setting the same datablock again marks nothing, so no update is sent for it.
   if (data == mDataBlock)
      return true;
   return onNewDataBlock(data, false);
}

bool GameBase::onAdd()
{
   // A datablock stored before registration is only a pointer: onNewDataBlock hooks it below.
   GameBaseData* stored = mDataBlock;
   mDataBlock = nullptr;
   if (!Parent::onAdd())
   {
      // Put back so that a failed registration leaves the object with the datablock it was given.
      mDataBlock = stored;
      return false;
   }
   if (isGhost())
   {
      // A ghost switched to its datablock while its first update was read.
      mDataBlock = stored;
   }
   else if (stored && !onNewDataBlock(stored, false))
      return false;
   // Ticking starts last, so an object whose datablock was refused never enters the process list
   // through this path.
   enableTicking(true);
   return true;
}

void GameBase::onRemove()
{
   // mDataBlock keeps its value here; only the hooks go, which makes the same call in the
   // destructor harmless.
   watchDataBlock(false);
   enableTicking(false);
   Parent::onRemove();
}

void GameBase::inspectPostApply()
{
   Parent::inspectPostApply();
   markDirtyBits(InspectorEditMask);
}

void GameBase::callDataBlockOnAdd()
{
   if (!isGhost() && mDataBlock)
      mDataBlock->invokeScriptOnAdd(this);
}

void GameBase::callDataBlockOnRemove()
{
   if (!isGhost() && mDataBlock)
      mDataBlock->invokeScriptOnRemove(this);
}

void GameBase::callDataBlockOnNewDataBlock()
{
   if (!isGhost() && mDataBlock)
      mDataBlock->invokeScriptOnNewDataBlock(this);
}

void GameBase::onMount(SceneObject* parent, S32 node)
{
   Parent::onMount(parent, node);
   GameBase* mount = dynamic_cast<GameBase*>(parent);
   // Ticking after its mount lets the object follow the place the mount reached in the same tick.
   // An object that the mount itself controls is left out, and a parent that is no GameBase leaves
   // the order alone.
   if (mount && mount->controlObject() != this)
      tickAfter(mount);
   if (isServerObject() && mDataBlock)
      mDataBlock->invokeScriptOnMount(this, parent, node);
}

void GameBase::onUnmount(SceneObject* parent, S32 node)
{
   Parent::onUnmount(parent, node);
   GameBase* mount = dynamic_cast<GameBase*>(parent);
   if (mount && mount->controlObject() != this)
      clearTickAfter();
   if (isServerObject() && mDataBlock)
      mDataBlock->invokeScriptOnUnmount(this, parent, node);
}

void GameBase::assignControllingConnection(GameConnection* connection)
{
   // Passing from one connection to another raises false, then true. Both calls come before the
   // member changes, so controllingConnection() still returns the old connection inside them.
   if (isGhost())
   {
      if (mControllingConnection)
         setControl(false);
      if (connection)
         setControl(true);
   }
   mControllingConnection = connection;
   markMayBeControlled(connection != nullptr);
}

void GameBase::eyeCameraTransform(F32* position, MatrixF* out)
{
   out->setIdentity();
}

F32 GameBase::updatePriority(ScopeQuery* query, U32 updateMask, S32 skipCount)
{
   const Point3F camera(query->position[0], query->position[1], query->position[2]);
   const Point3F view(query->viewDirection[0], query->viewDirection[1], query->viewDirection[2]);
   const Point3F offset = getWorldBox().getCenter() - camera;
   F32 distance = offset.len();
   // An object exactly at the camera would give 0/0; with this value its direction becomes the
   // zero vector.
   if (distance == 0.0f)
      distance = 0.001f;
   const Point3F unit = offset / distance;

   const F32 visible = query->visibleDistance;
   const F32 distanceFactor = distance < visible ? 1.0f - distance / visible : 0.0f;
   // A larger cosine means a smaller angle. Only the centre of the box is tested, so a large
   // object may reach into the view and still count as outside.
   const F32 inView = mDot(unit, view) > query->cosFov ? 1.0f : 0.0f;

   const Point3F velocity = getVelocity();
   F32 velocityFactor = 0.0f;
   if (inView != 0.0f)
   {
      // A viewer without a field of view or a visible distance gives no velocity term rather
      // than a division by zero.
      const F32 denominator = query->halfFov * visible;
      // halfFov cancels out, leaving the speed across the view divided by the visible distance: 20
      // units a second at a distance of 100 gives 0.2.
      if (denominator > 0.0f)
         velocityFactor = std::min(1.0f, mCross(velocity, view).len() * query->halfFov / denominator);
   }

   F32 typeFactor = 0.0f;
   const U32 type = getTypeMask();
   if (type & PlayerObjectType)
      typeFactor = 0.75f;
   else if (type & ProjectileObjectType)
   {
      // Positive when the projectile approaches the viewer. The term has no upper limit: an
      // approach speed of 10 gives 0.3 + 2.0 = 2.3, or 0.46 after its weight.
      const F64 toward = -F64(mDot(velocity, unit));
      typeFactor = toward > 0.0 ? F32(0.3 + 0.2 * toward) : 0.3f;
   }
   else if (type & ItemObjectType)
      typeFactor = 0.25f;

   const F32 priority = 1.0f * inView + 0.4f * distanceFactor + 0.4f * velocityFactor +
                        0.2f * (F32(skipCount) * 0.5f) + 0.2f * typeFactor;
   // A NaN would break comparisons between priorities, so a bad transform or velocity ranks the
   // object at 0.
   return std::isfinite(priority) ? priority : 0.0f;
}

U32 GameBase::moveChecksum(GameConnection* connection)
{
   static U8 scratch[1500];
   BitStream stream(scratch, sizeof(scratch));
   writeControlState(connection, &stream);
   // Rounds up to whole bytes: 13 bits give 20 >> 3 = 2, so the last partly filled byte is hashed
   // too.
   const U32 bytes = U32((stream.getBitPosition() + 7) >> 3);
   const U32 crc = computeCrc32(scratch, bytes, 0xFFFFFFFF);
   // The static buffer is kept zeroed between calls, so that leftovers of an earlier state cannot
   // reach the unused bits of the last byte and change the checksum.
   std::memset(scratch, 0, bytes);
   return crc;
}

void GameBase::writePlacement(BitStream* stream, const MatrixF& transform, const Point3F& scale)
{
   for (U32 i = 0; i < 16; i++)
      stream->writeF32(transform[i]);
   stream->writeF32(scale.x);
   stream->writeF32(scale.y);
   stream->writeF32(scale.z);
}

bool GameBase::readPlacement(BitStream* stream, MatrixF* transform, Point3F* scale)
{
   for (U32 i = 0; i < 16; i++)
      stream->readF32((*transform)[i]);
   stream->readF32(scale->x);
   stream->readF32(scale->y);
   stream->readF32(scale->z);
   // Checked only after all 19 values are read, which keeps the stream in step. On false the
   // outputs already hold the bad values, so the caller must not use them.
   bool finite = std::isfinite(scale->x) && std::isfinite(scale->y) && std::isfinite(scale->z);
   for (U32 i = 0; i < 16; i++)
      finite = finite && std::isfinite((*transform)[i]);
   return finite;
}

U32 GameBase::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->putFlag((mask & ScaleMask) != 0))
   {
      const Point3F& scale = getScale();
      // A unit scale costs two bits in all, any other 2 + 96 = 98.
      if (stream->putFlag(scale.x != 1.0f || scale.y != 1.0f || scale.z != 1.0f))
      {
         stream->writeF32(scale.x);
         stream->writeF32(scale.y);
         stream->writeF32(scale.z);
      }
   }
   // The flag is written even when the section is left out, since the reader always takes it.
   if (stream->putFlag((mask & DataBlockMask) != 0 && mDataBlock != nullptr))
   {
      stream->writeIntBits(U32(S32(mDataBlock->getId()) - FirstDataBlockId), DataBlockIdBits);
      if (stream->putFlag((netFlags() & OrderedUpdateFlag) != 0))
         stream->writeIntBits(orderGUID() & 0xFFFF, 16);
   }
   return retMask;
}

void GameBase::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->getFlag())
   {
      // Starts at unit scale because a clear second flag means exactly that; setScale must still
      // run to undo an earlier scale.
      Point3F scale(1.0f, 1.0f, 1.0f);
      if (stream->getFlag())
      {
         stream->readF32(scale.x);
         stream->readF32(scale.y);
         stream->readF32(scale.z);
         // A scale that is not a finite number would poison the bounds and every later division.
         if (!std::isfinite(scale.x) || !std::isfinite(scale.y) || !std::isfinite(scale.z))
         {
            NetConnection::recordPacketError("Invalid packet GameBase::unpackUpdate()");
            return;
         }
      }
      setScale(scale);
   }
   if (!stream->getFlag())
      return;
   const S32 id = S32(stream->readIntBits(DataBlockIdBits)) + FirstDataBlockId;
   if (stream->getFlag())
      setOrderGUID(stream->readIntBits(16));

   GameBaseData* data = dynamic_cast<GameBaseData*>(Sim::objectById(SimObjectId(id)));
   // Stays true when the ghost already has this datablock. An unknown id, an object of another
   // class or a refusal by onNewDataBlock makes it false and records a packet error.
   bool switched = data != nullptr;
   if (data)
   {
      // A ghost switches even before registration, because onAdd only restores its pointer and
      // never calls onNewDataBlock for it.
      if (isGhost() || isProperlyAdded())
      {
         if (data != mDataBlock)
            switched = onNewDataBlock(data, false);
      }
      else
         mDataBlock = data;
   }
   if (!switched)
      NetConnection::recordPacketError("Invalid packet GameBase::unpackUpdate()");
}
