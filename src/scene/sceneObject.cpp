/*
 * Keeps an object's placement, bounds, scene membership, mounts, tick order and network state in
 * step with each other. setTransform, setScale and placeAt all end in transformWritten, which
 * recomputes the world bounds, then rebins the object, then derives the render transform; the
 * inverse matrices are only marked stale on the way. Mounted children form a linked list headed in
 * the parent, and a persistent id stands for a parent that cannot be found yet until refreshMount
 * resolves it. Updates from the network change mounts through the same attach and detach calls as
 * local code.
 */
#include "scene/sceneObject.h"

#include "console/simPersistID.h"
#include "console/simSet.h"
#include "core/stream/bitStream.h"
#include "core/util/consoleSeam.h"
#include "math/mBoxTransform.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "scene/sceneTracker.h"
#include "sim/netConnection.h"

#include <cmath>
#include <cstddef>

namespace
{
// Null until setTickingHook is called; till then enableTicking sets the flag but puts the object
// in no list.
SceneObject::TickingHook gTickingHook = nullptr;
SceneObject::ShadowCasterHooks gShadowCasterHooks;

/// The box scaled component by component; the box transform sorts the corners out again.
Box3F scaledBox(const Box3F& box, const Point3F& scale)
{
   // With a scale of -2, an x range of -1 to 2 becomes 2 to -4, so the result must go through a
   // matrix's mul before its minimum and maximum can be relied on.
   return Box3F(Point3F(box.minExtents.x * scale.x, box.minExtents.y * scale.y, box.minExtents.z * scale.z),
                Point3F(box.maxExtents.x * scale.x, box.maxExtents.y * scale.y, box.maxExtents.z * scale.z));
}

F32 guardedScale(F32 component)
{
   // The result serves as a divisor, so a component smaller in size than MinScaleComponent is
   // raised to it. The sign is kept, and zero counts as positive.
   const F32 size = std::max(std::fabs(component), SceneObject::MinScaleComponent);
   return component < 0.0f ? -size : size;
}

MatrixF inverseOf(const MatrixF& matrix)
{
   MatrixF inverse = matrix;
   inverse.inverse();
   return inverse;
}

/// Bits of the object flags on the wire: the bits of (max + 1) rounded up to a power of two.
S32 objectFlagBits(U32 flagMax)
{
   U32 power = 1;
   S32 bits = 0;
   // A maximum of 4 needs a power of at least 5, so 8, which is 3 bits; a maximum of 3 gives 2
   // bits. The limit of 32 ends the loop once the power has been shifted out to zero. packUpdate
   // and unpackUpdate both take their width from here, so the two ends must agree on
   // getObjectFlagMax.
   while (power < flagMax + 1 && bits < 32)
   {
      power <<= 1;
      bits++;
   }
   return bits;
}
} // namespace

bool SceneObject::sDuplicatesSelectable = true;

SceneObject::SceneObject()
{
   mSimObject = this;
}

SceneObject::~SceneObject()
{
   // A class that forgot detachFromScene would leave references to freed memory in the bins.
   if (mContainer)
   {
      Con::errorPrintf("SceneObject::~SceneObject - a %s is destroyed while still in the scene",
                       getClassName());
      // The derived parts are already destroyed here, so the object leaves the container directly:
      // extractObject would call beforeSceneRemove, whose derived versions can no longer run.
      mContainer->removeObject(this);
   }
   // onRemove gives this reference back only when the object was really mounted. One whose parent
   // was never found still holds it here.
   if (mMountPID)
      mMountPID->decRefCount();
   delete mNetExtension;
}

void SceneObject::setNetExtension(SceneObjectNetExtension* extension)
{
   // The object owns its extension. Setting the same pointer again must do nothing, or the
   // extension would be deleted and then kept.
   if (extension == mNetExtension)
      return;
   delete mNetExtension;
   mNetExtension = extension;
}

SignalBaseT<void(SceneObject*)>& SceneObject::sceneObjectAddedSignal()
{
   // Built on the first call, so static initialisers elsewhere can subscribe whatever order they
   // run in.
   static SignalBaseT<void(SceneObject*)> sSignal;
   return sSignal;
}

SignalBaseT<void(SceneObject*)>& SceneObject::sceneObjectRemovedSignal()
{
   static SignalBaseT<void(SceneObject*)> sSignal;
   return sSignal;
}

// --- adding and removing -----------------------------------------------------------------------------

bool SceneObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mWorldToObjStale = true;
   // markHidden decides by this copy, so what counts there is the state at registration and not
   // the current one.
   mScopeAlwaysAtAdd = isScopeAlways();
   updateWorldBounds();
   applyRenderTransform(mObjToWorld);
   // A mount id assigned before registration is resolved now if its parent exists. Otherwise it
   // stays pending until hasMount asks again.
   refreshMount();
   sceneObjectAddedSignal().raise(this);
   return true;
}

void SceneObject::onRemove()
{
   // Raised first, so listeners still see the object with its mount, its ticking and its place in
   // the scene.
   sceneObjectRemovedSignal().raise(this);
   detachFromMount();
   enableTicking(false);
   // Objects some effects insert directly are in a list without ticking.
   unlinkFromList();
   // Showing a hidden object puts it in the scene even when its class never does: it leaves here.
   detachFromScene();
   Parent::onRemove();
}

void SceneObject::inspectPostApply()
{
   Parent::inspectPostApply();
   // The mount is marked for sending after any edit, whichever field was changed.
   markDirtyBits(MountedMask);
}

void SceneObject::onWatchedObjectDeleted(SimObject* object)
{
   if (object == mAfterObject.get())
      mAfterObject = nullptr;
   // onMount set this watch. Detaching takes the object out of the dying parent's child list and
   // also releases the mount id, so the mount does not come back by itself.
   if (object == mMountParent)
      detachFromMount();
   Parent::onWatchedObjectDeleted(object);
}

void SceneObject::markHidden(bool hidden)
{
   if (hidden == isMarkedHidden())
      return;
   if (hidden)
   {
      registerForShadows(false);
      if (mSceneManager)
         mSceneManager->extractObject(this);
      if (mScopeAlwaysAtAdd)
         leaveGhostAlwaysSet();
   }
   else if (isProperlyAdded())
   {
      // Reached only for registered objects; showing one before its registration changes the flag
      // and nothing else.
      attachToScene();
      if (mScopeAlwaysAtAdd)
         enterGhostAlwaysSet();
   }
   // The base flag is written last, so isMarkedHidden still gives the old state while the object
   // leaves or enters the scene.
   Parent::markHidden(hidden);
}

// --- the scene ---------------------------------------------------------------------------------------

void SceneObject::attachToScene()
{
   // A second call does nothing, which lets both a class's own code and markHidden ask for the
   // object to be in the scene.
   if (mSceneManager)
      return;
   SceneManager* manager = SceneManager::global();
   if (!manager)
      return;
   manager->insertObject(this);
   if (isClientObject() && needsShadowRegistration())
      registerForShadows(true);
}

void SceneObject::detachFromScene()
{
   registerForShadows(false);
   if (mSceneManager)
      mSceneManager->extractObject(this);
}

void SceneObject::setShadowCasterHooks(const ShadowCasterHooks& hooks)
{
   // Objects already registered are not announced to the new hooks, so the hooks belong in place
   // before objects enter the scene.
   gShadowCasterHooks = hooks;
}

void SceneObject::registerForShadows(bool on)
{
   if (on == mShadowRegistered)
      return;
   if (on && gShadowCasterHooks.add)
      gShadowCasterHooks.add(this);
   else if (!on && gShadowCasterHooks.remove)
      gShadowCasterHooks.remove(this);
   // Recorded even when the hook is null, so repeated calls with the same value stop at the test
   // above and a hook hears of each change once.
   mShadowRegistered = on;
}

void SceneObject::refreshShadowRegistration()
{
   // Works in both directions: an object that stopped rendering or no longer needs registration is
   // withdrawn. Outside the scene the registration is left as it is.
   if (mSceneManager && isClientObject())
      registerForShadows(isRenderEnabled() && needsShadowRegistration());
}

void SceneObject::setObjectFlagBit0(bool on)
{
   if (on)
      mObjectFlags |= RenderEnabledFlag;
   else
      mObjectFlags &= ~U32(RenderEnabledFlag);
   // Asked only when the registration would change: the question walks the object's materials.
   if (on != mShadowRegistered && needsShadowRegistration())
      registerForShadows(on);
   // Marked even when the bit already had this value, so every call causes a flag update.
   markDirtyBits(FlagMask);
}

void SceneObject::prefetchDrawState(U32 step) const
{
   // The work is all in step 0; callers may pass further steps, which do nothing here.
   if (step != 0)
      return;
   prefetchShowState();
   const char* transform = reinterpret_cast<const char*>(&mObjToWorld);
   __builtin_prefetch(transform);
   // A matrix of sixteen floats takes 64 bytes and may straddle two cache lines, so its first and
   // its last byte are both fetched ahead.
   __builtin_prefetch(transform + sizeof(MatrixF) - 1);
   __builtin_prefetch(&mObjScale);
}

bool SceneObject::isSelectionEnabled() const
{
   return (mObjectFlags & SelectionEnabledFlag) != 0;
}

bool SceneObject::isSelectable() const
{
   AbstractClassRep* rep = getOwnClassRep();
   // Both the object and its class must allow selection; an object without a class record is
   // judged by its own flag alone.
   return isSelectionEnabled() && (!rep || rep->mSelectionEnabled);
}

// --- placement and bounds ----------------------------------------------------------------------------

void SceneObject::refreshWorldToObj() const
{
   // Writing a transform does not pay for the inversion. It is done here and cached, which is why
   // a const method changes members.
   mWorldToObj = inverseOf(mObjToWorld);
   mWorldToObjStale = false;
}

void SceneObject::refreshRenderWorldToObj() const
{
   // The transform is taken through the getter because mRenderObjToWorld is not kept up to date
   // while the rendering shares the object's own transform.
   mRenderWorldToObj = inverseOf(getRenderTransform());
   mRenderWorldToObjStale = false;
}

// Flattened: every moving object sets its transform at least once a frame, and the bounds are
// worked out in line rather than in a call.
__attribute__((flatten)) void SceneObject::setTransform(const MatrixF& matrix)
{
   // setScale passes mObjToWorld itself, so this can be a copy onto itself; what matters then is
   // the update that follows.
   mObjToWorld = matrix;
   transformWritten();
}

__attribute__((flatten)) void SceneObject::transformWritten()
{
   // For code that has already written mObjToWorld in place. The order below is fixed: rebinning
   // needs the new world box, and the shared render bounds are copied from it.
   mWorldToObjStale = true;
   updateWorldBounds();
   if (mSceneManager)
      mSceneManager->rebinObject(this);
   // The render transform follows: classes may place their rendering elsewhere, and the base form
   // takes the bounds just computed rather than computing them again.
   mRenderFollowsTransform = true;
   applyRenderTransform(mObjToWorld);
   // The flag holds for this one call. Left set, a later applyRenderTransform with mObjToWorld
   // would copy world bounds that may no longer be fresh.
   mRenderFollowsTransform = false;
}

void SceneObject::setScale(const Point3F& scale)
{
   const Point3F difference = scale - mObjScale;
   // A change below 0.0001 on all three axes is dropped: from 1 to 1.00005 nothing happens and no
   // update is sent, while 1.0002 is taken.
   if (std::fabs(difference.x) < 1e-4f && std::fabs(difference.y) < 1e-4f && std::fabs(difference.z) < 1e-4f)
      return;
   mObjScale = scale;
   // The matrix is unchanged, but the world box, the sphere, the bins and the render bounds all
   // depend on the scale. Setting it again refreshes them before afterScaleChange runs.
   setTransform(mObjToWorld);
   afterScaleChange();
   markDirtyBits(ScaleMask);
}

void SceneObject::placeAt(const Point3F& position)
{
   MatrixF matrix = mObjToWorld;
   // Rotation is kept. The copy goes through setTransform because writing the position in place
   // would leave the bounds and bins behind.
   matrix.setPosition(position);
   setTransform(matrix);
}

void SceneObject::applyRenderTransform(const MatrixF& matrix)
{
   mRenderWorldToObjStale = true;
   // Two conditions must hold: the world bounds have just been computed, and the matrix is the
   // object's own, tested by address and not by value. A class that passes another matrix gets the
   // full calculation below.
   if (mRenderFollowsTransform && &matrix == &mObjToWorld)
   {
      // The rendering is where the object is: its transform serves, and its bounds are copied in
      // the widths updateWorldBounds has just stored them in.
      mRenderSharesTransform = true;
#if defined(__SSE__)
      BoxTransform::copyBox(mWorldBox, mRenderWorldBox);
      BoxTransform::copySphere(mWorldSphere, mRenderWorldSphere);
#else
      mRenderWorldBox = mWorldBox;
      mRenderWorldSphere = mWorldSphere;
#endif
      return;
   }
   // 'matrix' may be the shared transform itself: it is copied before the sharing ends.
   mRenderObjToWorld = matrix;
   mRenderSharesTransform = false;
   mRenderWorldBox = scaledBox(mObjBox, mObjScale);
   matrix.mul(mRenderWorldBox);
   mRenderWorldSphere.center = mRenderWorldBox.getCenter();
   mRenderWorldSphere.radius = (mRenderWorldBox.maxExtents - mRenderWorldSphere.center).len();
}

void SceneObject::updateWorldBounds()
{
#if defined(__SSE__)
   // The box transform in registers, as the routine table's gives it, for every object moved.
   // Each point is read with the float after it (the box's, then the sphere's, all members of
   // this object): the box transform reads lanes 0..2 alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
   static_assert(offsetof(SceneObject, mObjBox) == offsetof(SceneObject, mObjScale) + sizeof(Point3F) &&
                     offsetof(SceneObject, mWorldSphere) == offsetof(SceneObject, mObjBox) + sizeof(Box3F),
                 "the scale, the object box and the world sphere lie side by side");
#pragma GCC diagnostic pop
   const __m128 scale = _mm_loadu_ps(&mObjScale.x);
   __m128 lo = _mm_mul_ps(_mm_loadu_ps(&mObjBox.minExtents.x), scale);
   __m128 hi = _mm_mul_ps(_mm_loadu_ps(&mObjBox.maxExtents.x), scale);
   BoxTransform::transformLanes(mObjToWorld, lo, hi);
   // After the transform, lo and hi are the corners of the world box. A box from (0, 0, 0) to (4,
   // 2, 4) has its centre at (2, 1, 2), and the distance to the upper corner gives a radius of 3.
   const __m128 center = _mm_mul_ps(_mm_add_ps(lo, hi), _mm_set1_ps(0.5f));
   BoxTransform::storeBox(lo, hi, mWorldBox);
   BoxTransform::storeSphere(center, BoxTransform::distanceLane(center, hi), mWorldSphere);
#else
   mWorldBox = scaledBox(mObjBox, mObjScale);
   mObjToWorld.mul(mWorldBox);
   mWorldSphere.center = mWorldBox.getCenter();
   mWorldSphere.radius = (mWorldBox.maxExtents - mWorldSphere.center).len();
#endif
   for (SceneObjectLink* link = mTrackerLinks; link;)
   {
      // Read before the update, so the walk goes on even if updating changes this link's place in
      // the list.
      SceneObjectLink* next = link->nextLink();
      link->update();
      link = next;
   }
}

void SceneObject::deriveObjectBoxFromWorldBox()
{
   Box3F box = mWorldBox;
   // The reverse of updateWorldBounds, for an object whose world box was set directly. The result
   // encloses the turned box, so it can grow: a world box 2 wide and deep on an object turned 45
   // degrees about z becomes about 2.83 wide. The object is not rebinned here.
   getWorldTransform().mul(box);
   for (U32 axis = 0; axis < 3; axis++)
   {
      const F32 scale = guardedScale(mObjScale[axis]);
      F32 a = box.minExtents[axis] / scale;
      F32 b = box.maxExtents[axis] / scale;
      // A negative scale swaps the ends: the range 2 to 4 divided by -2 gives -1 and -2, stored as
      // -2 to -1.
      box.minExtents[axis] = std::min(a, b);
      box.maxExtents[axis] = std::max(a, b);
   }
   mObjBox = box;
   mWorldSphere.center = mWorldBox.getCenter();
   mWorldSphere.radius = (mWorldBox.maxExtents - mWorldSphere.center).len();
   for (SceneObjectLink* link = mTrackerLinks; link;)
   {
      SceneObjectLink* next = link->nextLink();
      link->update();
      link = next;
   }
}

Point3F SceneObject::worldToObjectSpace(const Point3F& point) const
{
   // Undoes the placement first and the scale second, the reverse of how the bounds are built. For
   // an unrotated object at x 10 with scale 2, the world point x 14 becomes 4 and then 2.
   const Point3F p = getWorldTransform().mulP(point);
   return Point3F(p.x / guardedScale(mObjScale.x), p.y / guardedScale(mObjScale.y),
                  p.z / guardedScale(mObjScale.z));
}

void SceneObject::useGlobalBounds()
{
   mGlobalBounds = true;
   // In object space: the scale and the transform still apply to it when the world box is worked
   // out.
   mObjBox = Box3F(Point3F(-GlobalBoundsExtent, -GlobalBoundsExtent, -GlobalBoundsExtent),
                   Point3F(GlobalBoundsExtent, GlobalBoundsExtent, GlobalBoundsExtent));
   // The bins follow the world box: without it the object would stay in its old bins.
   updateWorldBounds();
   if (mSceneManager)
      mSceneManager->rebinObject(this);
}

bool SceneObject::pointInside(const Point3F& point) const
{
   auto halfOpen = [](const Box3F& box, const Point3F& p)
   {
      // The upper faces are left out, so of two boxes covering 0 to 1 and 1 to 2, a point at 1 is
      // in the second only. A box with no thickness contains nothing.
      return p.x >= box.minExtents.x && p.x < box.maxExtents.x && p.y >= box.minExtents.y &&
             p.y < box.maxExtents.y && p.z >= box.minExtents.z && p.z < box.maxExtents.z;
   };
   // The world box rejects most distant points without needing the inverse transform. The object
   // box then decides, since the world box of a turned object also covers space outside it.
   return halfOpen(mWorldBox, point) && halfOpen(mObjBox, worldToObjectSpace(point));
}

F32 SceneObject::boxDistanceTo(const Point3F& point) const
{
   F32 sum = 0.0f;
   for (U32 axis = 0; axis < 3; axis++)
   {
      // Stays zero on an axis where the point is within the box, so a point inside is at distance
      // 0. A point 3 beyond the box on x and 4 on y is at distance 5.
      F32 d = 0.0f;
      if (point[axis] < mWorldBox.minExtents[axis])
         d = mWorldBox.minExtents[axis] - point[axis];
      else if (point[axis] > mWorldBox.maxExtents[axis])
         d = point[axis] - mWorldBox.maxExtents[axis];
      sum += d * d;
   }
   return std::sqrt(sum);
}

bool SceneObject::collideBox(const Point3F& start, const Point3F& end, RayHitInfo* info)
{
   // Both points are in object space with the scale removed. The segment is clipped against the
   // three pairs of faces, keeping the latest entry and the earliest exit as fractions of its
   // length. For a unit box from 0 to 1 and a segment along x from -1 to 3 at y and z 0.5, entry
   // is 1/4, exit 2/4, and the normal points to -x.
   F32 entry = -1.0f;
   F32 exit = 1.0f;
   Point3F entryNormal;
   for (U32 axis = 0; axis < 3; axis++)
   {
      const F32 d = start[axis];
      const F32 e = end[axis];
      const F32 min = mObjBox.minExtents[axis];
      const F32 max = mObjBox.maxExtents[axis];
      F32 axisEntry;
      F32 axisExit;
      F32 faceSign;
      if (d < e)
      {
         if (e < min || d > max)
            return false;
         axisEntry = d < min ? (min - d) / (e - d) : -1.0f;
         axisExit = e > max ? (max - d) / (e - d) : 1.0f;
         faceSign = -1.0f;
      }
      else
      {
         // A segment parallel to these faces also comes here, with d equal to e. If it is outside
         // it is rejected, and otherwise neither division below is reached, so there is no
         // division by zero.
         if (d < min || e > max)
            return false;
         axisExit = e < min ? (d - min) / (d - e) : 1.0f;
         axisEntry = d > max ? (d - max) / (d - e) : -1.0f;
         faceSign = 1.0f;
      }
      // On a tie the earlier axis keeps the normal, so a segment through an edge gets a single
      // face normal.
      if (axisEntry > entry)
      {
         entry = axisEntry;
         entryNormal = Point3F::Zero;
         entryNormal[axis] = faceSign;
      }
      if (axisExit < exit)
         exit = axisExit;
      // The segment leaves one pair of faces before it enters another, so it passes beside the
      // box.
      if (entry > exit)
         return false;
   }
   // Entry is still -1 when the start lies within the box on every axis, faces included; that
   // counts as no hit. The info is written only on a hit.
   if (entry < 0.0f)
      return false;
   info->t = entry;
   info->object = this;
   info->material = nullptr;
   info->normal = mObjToWorld.mulV(entryNormal);
   return true;
}

// --- mounting ----------------------------------------------------------------------------------------

bool SceneObject::isMountAncestorOrSelf(const SceneObject* object) const
{
   // Ends because attachMountedObject refuses any mount that would close a loop.
   for (const SceneObject* walk = this; walk; walk = walk->mMountParent)
      if (walk == object)
         return true;
   return false;
}

bool SceneObject::attachMountedObject(SceneObject* child, S32 node, const MatrixF& transform)
{
   if (!child || isMountAncestorOrSelf(child))
   {
      Con::errorPrintf("SceneObject::attachMountedObject - cannot mount an object on itself or on an object "
                       "mounted on it");
      return false;
   }
   // Already mounted here: only the node and offset change, without unlinking and without an
   // onMount call.
   if (child->mMountParent == this)
   {
      child->mMountNode = node;
      child->mMountTransform = transform;
      return true;
   }
   // The old parent must let go first, since the child has only one sibling link. This also
   // releases the id of the old parent.
   if (child->mMountParent)
      child->detachFromMount();

   // New children go to the front, so index 0 is the latest mount and older children move up by
   // one.
   child->mNextMountSibling = mFirstMountedChild;
   mFirstMountedChild = child;
   child->mMountParent = this;
   child->mMountNode = node;
   child->mMountTransform = transform;

   child->getOrCreatePersistentId();
   // When refreshMount led here, the child already holds the id and its reference; taking another
   // would leave one never given back.
   if (!child->mMountPID)
   {
      child->mMountPID = getOrCreatePersistentId();
      child->mMountPID->incRefCount();
   }
   // Called when all links are in place, so an override can already use the new mount.
   child->onMount(this, node);
   return true;
}

void SceneObject::detachMountedObject(SceneObject* child)
{
   if (!child || child->mMountParent != this)
      return;
   // Walks the links themselves and not the children, so removing the first child needs no special
   // case.
   for (SceneObject** link = &mFirstMountedChild; *link; link = &(*link)->mNextMountSibling)
      if (*link == child)
      {
         *link = child->mNextMountSibling;
         break;
      }
   if (child->mMountPID)
   {
      SimPersistID* identity = child->mMountPID;
      // Cleared before the reference is dropped, so the member never points at an id that the
      // release may have destroyed.
      child->mMountPID = nullptr;
      identity->decRefCount();
   }
   child->mMountParent = nullptr;
   child->mNextMountSibling = nullptr;
   // The node keeps its last value after the unmount, and mMountParent is already null when the
   // handler runs.
   child->onUnmount(this, child->mMountNode);
}

void SceneObject::detachFromMount()
{
   if (mMountParent)
      mMountParent->detachMountedObject(this);
}

void SceneObject::onMount(SceneObject* parent, S32 node)
{
   // Without the watch, a deleted parent would leave mMountParent pointing at freed memory.
   addDeletionWatch(this, parent);
   // Mounts travel from server to client, so a client object has nothing to send.
   if (isServerObject())
      markDirtyBits(MountedMask);
}

void SceneObject::onUnmount(SceneObject* parent, S32 node)
{
   removeDeletionWatch(this, parent);
   if (isServerObject())
      markDirtyBits(MountedMask);
}

void SceneObject::refreshMount()
{
   if (!mMountPID || mMountParent)
      return;
   // The parent may not exist yet, or the id may belong to something that is no scene object; the
   // mount then stays pending, and the node and offset are kept for the next try.
   if (SceneObject* parent = dynamic_cast<SceneObject*>(mMountPID->getObject()))
      parent->attachMountedObject(this, mMountNode, mMountTransform);
}

bool SceneObject::hasMount()
{
   // Asking can itself mount the object, when the awaited parent has appeared since the last try.
   refreshMount();
   return mMountParent != nullptr;
}

void SceneObject::assignMountPersistentId(SimPersistID* identity)
{
   // Taken before the old one is released: if both are the same id, releasing first could drop its
   // last reference.
   if (identity)
      identity->incRefCount();
   if (mMountPID)
   {
      SimPersistID* old = mMountPID;
      // The order matters. Detaching releases whatever mMountPID holds, so the old id is cleared
      // beforehand to avoid a second release, and the new one is stored only afterwards. The mount
      // itself waits for refreshMount.
      mMountPID = nullptr;
      old->decRefCount();
   }
   detachFromMount();
   mMountPID = identity;
}

void SceneObject::mountPointTransform(S32 node, const MatrixF& offset, MatrixF* out) const
{
   MatrixF scaledOffset = offset;
   const Point3F position = offset.getPosition();
   // Only the position is scaled, so a mounted object is moved outwards but not enlarged: an
   // offset of (1, 0, 0) at scale 2 becomes (2, 0, 0) in this object's frame. The node is not used
   // in this form.
   scaledOffset.setPosition(
       Point3F(position.x * mObjScale.x, position.y * mObjScale.y, position.z * mObjScale.z));
   out->mul(mObjToWorld, scaledOffset);
}

void SceneObject::renderMountPointTransform(S32 node, const MatrixF& offset, MatrixF* out) const
{
   MatrixF scaledOffset = offset;
   const Point3F position = offset.getPosition();
   scaledOffset.setPosition(
       Point3F(position.x * mObjScale.x, position.y * mObjScale.y, position.z * mObjScale.z));
   // Starts from the render transform, so what is mounted is drawn where this object is drawn,
   // even when that differs from its simulated place.
   out->mul(getRenderTransform(), scaledOffset);
}

S32 SceneObject::mountedChildCount() const
{
   S32 count = 0;
   for (SceneObject* child = mFirstMountedChild; child; child = child->mNextMountSibling)
      count++;
   return count;
}

SceneObject* SceneObject::mountedChildAt(S32 index) const
{
   if (index < 0)
      return nullptr;
   SceneObject* child = mFirstMountedChild;
   // An index past the last child runs the list out and returns null. Positions shift when
   // something is mounted, so an index should not be kept.
   for (; child && index > 0; index--)
      child = child->mNextMountSibling;
   return child;
}

S32 SceneObject::mountedChildNodeAt(S32 index) const
{
   SceneObject* child = mountedChildAt(index);
   // -1 has two meanings: no such child, or a child mounted without a node.
   return child ? child->mMountNode : -1;
}

SceneObject* SceneObject::mountedChildOnNode(S32 node) const
{
   for (SceneObject* child = mFirstMountedChild; child; child = child->mNextMountSibling)
      if (child->mMountNode == node)
         return child;
   return nullptr;
}

// --- duplicating -------------------------------------------------------------------------------------

SceneObject* SceneObject::duplicateObject(SimGroup* group, Vector<SimObjectPtr<SceneObject>>* selection,
                                          const char* name)
{
   SceneObject* copy = dynamic_cast<SceneObject*>(AbstractClassRep::createInstanceByName(getClassName()));
   if (!copy)
      return nullptr;
   // Copied before registration, so onAdd already works with the original's values.
   copy->assignFieldsFrom(this);
   // The original's own name takes precedence; the parameter counts only when it has none.
   const char* copyName = getName() ? getName() : name;
   const bool registered =
       copyName && copyName[0] ? copy->registerWithSimNamed(copyName) : copy->registerWithSim();
   if (!registered)
   {
      // An object that failed to register is owned by nobody else, so it is deleted here.
      delete copy;
      return nullptr;
   }
   copy->allowSaving(false);
   if (sDuplicatesSelectable)
      copy->mObjectFlags |= SelectionEnabledFlag;
   else
      copy->mObjectFlags &= ~U32(SelectionEnabledFlag);
   // The copy starts with rendering off whatever the original had; setObjectFlagBit0(true) turns
   // it on.
   copy->mObjectFlags &= ~U32(RenderEnabledFlag);
   if (copy->needsShadowRegistration())
      copy->registerForShadows(false);
   copy->markDirtyBits(FlagMask);
   if (group)
      group->addObject(copy);
   if (selection)
      selection->push_back(SimObjectPtr<SceneObject>(copy));
   return copy;
}

// --- the process-list part ---------------------------------------------------------------------------

void SceneObject::setTickingHook(TickingHook hook)
{
   gTickingHook = hook;
}

void SceneObject::enableTicking(bool on)
{
   if (on == isTicking())
      return;
   unlinkFromList();
   // The object has just left any list it was in, so the hook receives one that is in none.
   // isTicking still answers with the old value during the hook.
   if (on && gTickingHook)
      gTickingHook(this);
   setTickingFlag(on);
}

void SceneObject::tickAfter(ProcessObject* object)
{
   SceneObject* target = dynamic_cast<SceneObject*>(object);
   // If the target was waiting for this object, that wish is dropped, so the newer request wins
   // and the two do not wait for each other.
   if (target && target->mAfterObject.get() == this)
      target->mAfterObject = nullptr;
   mAfterObject = target;
   if (ring())
      ring()->needsReorder = true;
}

void SceneObject::clearTickAfter()
{
   // No reorder is requested: the present order still satisfies whatever constraints remain.
   mAfterObject = nullptr;
}

ProcessObject* SceneObject::tickAfterTarget()
{
   return mAfterObject.get();
}

// --- networking --------------------------------------------------------------------------------------

void SceneObject::queryScope(NetConnection* connection, ScopeQuery* query)
{
   auto scopeIfGhostable = [connection](SceneObject* object)
   {
      if (object->isGhostable() && !object->isScopeAlways())
         connection->markInScope(object);
   };
   scopeIfGhostable(this);
   // The mount parent is scoped at any distance, because packUpdate can name it only by its ghost
   // index on this connection.
   if (mMountParent)
      scopeIfGhostable(mMountParent);

   SceneContainer& container = mContainer ? *mContainer : SceneContainer::global();
   if (!mSceneManager)
   {
      // Without a scene manager there is no search by distance, so every ghostable object in the
      // container that is not scope-always is scoped.
      container.forEachObject(scopeIfGhostable);
      return;
   }

   const Point3F camera(query->position[0], query->position[1], query->position[2]);
   const F32 distance = query->visibleDistance;
   const Point3F half(distance * 0.5f, distance * 0.5f, distance * 0.5f);
   Vector<SceneObject*> found;
   container.findObjectList(Box3F(camera - half, camera + half), 0xFFFFFFFF, &found);
   for (SceneObject* object : found)
   {
      if (!object->isGhostable() || object->isScopeAlways())
         continue;
      const SphereF& sphere = object->getWorldSphere();
      const F32 centreDistance = (sphere.center - camera).len();
      // A large object counts by its near edge: with a distance of 500, a centre 600 away and a
      // radius of 400, the first test fails but 200 is below 500.
      if (centreDistance * centreDistance < distance * distance || centreDistance - sphere.radius < distance)
         connection->markInScope(object);
   }
}

U32 SceneObject::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   // The returned mask holds what could not be sent now, so the parent class's leftovers must be
   // kept and only added to.
   U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->putFlag((mask & FlagMask) != 0))
      stream->writeIntBits(mObjectFlags, objectFlagBits(getObjectFlagMax()));

   // The mount part opens with a flag for whether there is mount news. A second flag tells a mount
   // from an unmount, and a mount goes on with the parent's index, an optional node and the
   // offset. unpackUpdate reads exactly this order.
   if (!(mask & MountedMask))
   {
      stream->putFlag(false);
      return retMask;
   }
   if (mMountParent)
   {
      const S32 index = connection->ghostIndexOf(mMountParent);
      if (index == -1)
      {
         // The parent has no ghost there yet: the mount goes out with a later update.
         stream->putFlag(false);
         return retMask | MountedMask;
      }
      stream->putFlag(true);
      stream->putFlag(true);
      stream->writeIntBits(U32(index), GhostIndexBits);
      // Five bits hold nodes 0 to 31; -1, meaning no node, is sent as a single false flag.
      if (stream->putFlag(mMountNode != -1))
         stream->writeIntBits(U32(mMountNode), 5);
      for (U32 i = 0; i < 16; i++)
         stream->writeF32(mMountTransform[i]);
      return retMask;
   }
   // An initial update of an unmounted object sends just false, since the new ghost has no mount
   // to undo. Later updates send true and then false, which makes the client detach.
   if (stream->putFlag(!(mask & InitialUpdateMask)))
      stream->putFlag(false);
   return retMask;
}

void SceneObject::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->getFlag())
      mObjectFlags = stream->readIntBits(objectFlagBits(getObjectFlagMax()));
   if (!stream->getFlag())
      return;
   if (!stream->getFlag())
   {
      detachFromMount();
      return;
   }
   const S32 index = S32(stream->readIntBits(GhostIndexBits));
   const S32 node = stream->getFlag() ? S32(stream->readIntBits(5)) : -1;
   MatrixF transform;
   for (U32 i = 0; i < 16; i++)
      stream->readF32(transform[i]);
   // The whole mount is read before anything is applied, so a truncated packet leaves the current
   // mount unchanged.
   if (stream->hasError())
      return;
   SceneObject* parent = dynamic_cast<SceneObject*>(connection->localGhostAt(index));
   // An unknown ghost, one that is no scene object and a mount that would close a loop are all
   // reported as the same packet error.
   if (!parent || !parent->attachMountedObject(this, node, transform))
      NetConnection::recordPacketError("Invalid packet from server.");
}
