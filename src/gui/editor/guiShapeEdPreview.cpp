// GuiShapeEdPreview's model: loading and refreshing, mesh visibility, the detail choice with its
// statistics, the animation thread slots and the mounted shapes.

#include "gui/editor/guiShapeEdPreview.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "gui/game/shapePreview.h"
#include "gui/worldEditor/gizmoProfile.h"
#include "lighting/lightInfo.h"
#include "platform/platformTime.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsSkinMesh.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace
{
const F32 kHalfPi = 1.57079632679f;

bool isEmptyText(const char* text)
{
   return !text || !*text;
}

bool beginsWithCollision(const char* name)
{
   // Compares the first ten characters without regard to case, so "Collision-1" matches and
   // "collision" without the hyphen does not.
   return name && strncasecmp(name, "collision-", 10) == 0;
}

/// The mesh a detail level draws for an object, or null when the object has none there.
TSMesh* detailMesh(const TSShape& shape, const TSShape::Object& object, S32 objectDetail)
{
   if (objectDetail < 0 || object.meshCount <= objectDetail)
      return nullptr;
   // An object's meshes lie in a row, one for each detail: with firstMesh 6 and meshCount 3,
   // detail 1 is mesh 7 and detail 3 has none. The entry found may itself be null, so callers test
   // the result.
   const S32 index = object.firstMesh + objectDetail;
   if (index < 0 || U32(index) >= shape.meshes.size())
      return nullptr;
   return shape.meshes[U32(index)];
}

/// The objects of a subshape, as an index range into the shape's objects.
void subShapeObjects(const TSShape& shape, S32 subShape, S32* first, S32* end)
{
   *first = *end = 0;
   // A negative or unknown subshape leaves the empty range 0..0, so callers can loop without a
   // check of their own.
   if (subShape < 0 || U32(subShape) >= shape.subShapeObjectStart.size() ||
       U32(subShape) >= shape.subShapeObjectCount.size())
      return;
   *first = std::max(0, shape.subShapeObjectStart[U32(subShape)]);
   *end = std::min(S32(shape.objects.size()), *first + shape.subShapeObjectCount[U32(subShape)]);
}
} // namespace

// A mount owns its shape instance, so deleting the mount is enough to release both.
GuiShapeEdPreview::MountedShape::~MountedShape()
{
   delete shape;
}

GuiShapeEdPreview::GuiShapeEdPreview()
{
   mActive = true;
   mReflectPriority = 0.0f;
}

GuiShapeEdPreview::~GuiShapeEdPreview()
{
   // Drops the mounts, the thread slots and the model; the sun is owned separately and lasts as
   // long as the control.
   clearModel();
   delete mSun;
}

bool GuiShapeEdPreview::onWake()
{
   if (!Parent::onWake())
      return false;
   // Made on the first wake and kept for later ones. updateSun does nothing before this point, so
   // the call here brings in colours and angles that were set earlier.
   if (!mSun)
   {
      mSun = ShapePreview::newLight();
      mSun->mRange = Point3F(2000000.0f, 2000000.0f, 2000000.0f);
      updateSun();
   }
   if (GizmoProfile* profile = getGizmoProfile())
      profile->mode = MoveMode;
   return true;
}

// Returns the index itself when the model has such a node and -1 otherwise, also without a model,
// so a result other than -1 guarantees that mModel is set.
S32 GuiShapeEdPreview::validNode(S32 node) const
{
   if (!mModel || node < 0 || U32(node) >= mModel->getShape()->nodes.size())
      return -1;
   return node;
}

S32 GuiShapeEdPreview::validObject(S32 object) const
{
   if (!mModel || object < 0 || U32(object) >= mModel->getShape()->objects.size())
      return -1;
   return object;
}

// --- the model -----------------------------------------------------------------------------------

void GuiShapeEdPreview::clearModel()
{
   // Mounts are placed by node indices of this model, so they go with it.
   unmountAll();
   // The slots' TSThreads belong to the model's instance and go with it.
   mThreads.clear();
   mActiveThread = -1;
   // Deleted after the slots are emptied, so no slot is left holding a thread of a deleted
   // instance.
   delete mModel;
   mModel = nullptr;
}

bool GuiShapeEdPreview::setModel(const char* shapePath)
{
   // The old model goes before the new one is loaded, so a failed load leaves the preview empty.
   // An empty path is a plain request to clear and counts as success.
   clearModel();
   if (isEmptyText(shapePath))
      return true;
   TSShapeInstance* model = ShapePreview::loadModel(shapePath);
   // A shape without nodes is refused like a failed load; the delete does nothing when the pointer
   // is null.
   if (!model || model->getShape()->nodes.empty())
   {
      delete model;
      Con::warnPrintf("GuiShapeEdPreview: Failed to load model %s. Please check your model name and load a "
                      "valid model.",
                      shapePath);
      return false;
   }
   mModel = model;
   const TSShape* shape = model->getShape();
   mOrbitPos = shape->center;
   // The steps scale with the shape so that small and large models handle alike: a radius of 5
   // gives a pan step of 0.1 and a zoom step of 0.025.
   mPanStep = shape->radius / 50.0f;
   mZoomStep = shape->radius / 200.0f;
   // Indices from the previous shape mean nothing in this one.
   mSelectedNode = -1;
   mHoverNode = -1;
   mSelectedObject = -1;
   mSelectedObjDetail = 0;
   // Holds one entry for each node, so a valid node index can also be used here; refreshShape
   // restores this when the node count changes.
   mProjectedNodes.setSize(shape->nodes.size());
   for (Point3F& p : mProjectedNodes)
      p.set(0.0f, 0.0f, 2.0f);
   mCurrentDL = 0;
   mLastRenderTime = Platform::virtualMillis();
   return true;
}

// Brings the preview back in line after the shape itself was changed in place. The instance is
// rebuilt first, then the stored indices are checked against the new counts.
void GuiShapeEdPreview::refreshShape()
{
   if (mModel)
   {
      mModel->replaceMaterialList(mModel->materialListRef());
      mModel->resizeNodeTransforms();
      mModel->initMeshObjects();
      const TSShape* shape = mModel->getShape();
      // The old size is kept so that just the added entries are reset; nodes that were there keep
      // their projection, and the loop does not run when the list shrinks.
      const U32 before = mProjectedNodes.size();
      mProjectedNodes.setSize(shape->nodes.size());
      // New nodes are behind the camera until the next frame projects them.
      for (U32 i = before; i < mProjectedNodes.size(); i++)
         mProjectedNodes[i].set(0.0f, 0.0f, 2.0f);
      // The detail goes back to 0 with the object, since it was chosen for that object's meshes.
      if (validObject(mSelectedObject) == -1)
      {
         mSelectedObject = -1;
         mSelectedObjDetail = 0;
      }
      // Node indices past the shape's nodes would read past the node arrays.
      if (validNode(mSelectedNode) == -1)
         mSelectedNode = -1;
      if (validNode(mHoverNode) == -1)
         mHoverNode = -1;
   }
   // Also runs without a model, which sets the collision figures to zero.
   countCollision();
}

// Adds up the figures over the detail levels whose names begin with the collision prefix. Polygons
// come from the detail records, meshes from walking each subshape's objects, where an object
// without a mesh at that detail is not counted.
void GuiShapeEdPreview::countCollision()
{
   mColMeshes = 0;
   mColPolys = 0;
   if (!mModel)
      return;
   const TSShape& shape = *mModel->getShape();
   for (const TSShape::Detail& detail : shape.detailLevels)
   {
      if (detail.subShape < 0 || !beginsWithCollision(shape.nameAt(detail.nameIndex)))
         continue;
      mColPolys += detail.polygonCount;
      S32 first = 0;
      S32 end = 0;
      subShapeObjects(shape, detail.subShape, &first, &end);
      for (S32 o = first; o < end; o++)
         if (detailMesh(shape, shape.objects[U32(o)], detail.objectDetail))
            mColMeshes++;
   }
}

void GuiShapeEdPreview::updateNodeTransforms()
{
   // The next animation pass recomputes the node transforms.
   if (mModel)
      mModel->flagAllSubShapes(TSShapeInstance::TransformDirty);
}

Box3F GuiShapeEdPreview::computeShapeBounds() const
{
   Box3F bounds(Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 0.0f));
   // Without a model the box stays a single point at the origin. Otherwise it is measured for
   // mCurrentDL, the level last recorded by updateDetailLevel.
   if (mModel)
      mModel->computeBounds(mCurrentDL, bounds);
   return bounds;
}

void GuiShapeEdPreview::getSceneBounds(Box3F& bounds)
{
   bounds = computeShapeBounds();
}

bool GuiShapeEdPreview::getMeshHidden(const char* name) const
{
   if (!mModel || !name)
      return false;
   // The object's index also serves as its mesh object's index. An unknown name gives a negative
   // index and reads as not hidden.
   const S32 object = mModel->getShape()->findObject(name);
   if (object < 0 || U32(object) >= mModel->meshObjectCount())
      return false;
   return mModel->meshObject(U32(object)).forceHidden;
}

void GuiShapeEdPreview::setMeshHidden(const char* name, bool hidden)
{
   if (mModel && name)
      mModel->setMeshForceHidden(mModel->getShape()->findObject(name), hidden);
}

void GuiShapeEdPreview::setAllMeshesHidden(bool hidden)
{
   if (!mModel)
      return;
   for (U32 i = 0; i < mModel->meshObjectCount(); i++)
      mModel->setMeshForceHidden(S32(i), hidden);
}

// --- detail --------------------------------------------------------------------------------------

void GuiShapeEdPreview::setCurrentDetail(S32 level)
{
   if (!mModel)
      return;
   TSShape* shape = mModel->getShape();
   // Lifting the smallest-visible limit for the one choice lets any level be forced.
   const S32 limit = shape->smallestDetail;
   // The last level becomes the smallest allowed one for this choice alone. The limit is put back
   // straight after, because the shape can be shared with other instances.
   shape->smallestDetail = S32(shape->detailLevels.size()) - 1;
   // Negative levels are taken as 0, the first level.
   mModel->chooseDetail(std::max(level, 0), 1.0f);
   shape->smallestDetail = limit;
}

// Chooses the level to draw, gathers its statistics and tells the script when the level has
// changed. It keeps the orbit distance and the orthographic width in step on the way.
void GuiShapeEdPreview::updateDetailLevel(const SceneRenderState* state)
{
   if (!mModel)
      return;
   const TSShape& shape = *mModel->getShape();
   const S32 levels = S32(shape.detailLevels.size());
   if (levels == 0)
      return;
   // A shape that has lost levels can leave the instance on one that is gone; the last remaining
   // level takes its place.
   if (mModel->getCurrentDetail() >= levels)
      setCurrentDetail(levels - 1);

   // The view in use drives the other view's zoom, so switching between them keeps the apparent
   // size: an orbit distance of 13 gives a width of 10, and a width of 10 gives 13 back.
   const bool perspective = mDisplayType == DisplayTypePerspective;
   if (perspective)
      mOrthoFOV = mOrbitDist / 1.3f;
   else
      mOrbitDist = mOrthoFOV * 1.3f;

   // Read before the distance pick, which may change it. With a fixed detail the pick still runs,
   // and its choice is then replaced by this one.
   const S32 remembered = mModel->getCurrentDetail();
   // Without a scene to draw into there is no view to measure the distance by.
   if (state)
      mModel->pickDetailForDistance(state, perspective ? mOrbitDist : 0.1f);
   if (mFixedDetail)
      setCurrentDetail(remembered);
   // A negative level would select nothing to draw, so the preview falls back to the first.
   if (mModel->getCurrentDetail() < 0)
      setCurrentDetail(0);

   const S32 d = std::min(mModel->getCurrentDetail(), levels - 1);
   const TSShape::Detail& detail = shape.detailLevels[U32(d)];
   mDetailPolys = detail.polygonCount;
   mDetailSize = S32(detail.size);
   mPixelSize = TSShapeInstance::smLastPixelSize;
   mNumMaterials = 0;
   mNumDrawCalls = 0;
   mNumBones = 0;
   mNumWeights = 0;
   // A detail without a subshape has no objects to walk and is counted as one draw call with one
   // material.
   if (detail.subShape < 0)
   {
      mNumMaterials = 1;
      mNumDrawCalls = 1;
   }
   else
   {
      Vector<U32> materials;
      S32 first = 0;
      S32 end = 0;
      subShapeObjects(shape, detail.subShape, &first, &end);
      for (S32 o = first; o < end; o++)
      {
         const TSMesh* mesh = detailMesh(shape, shape.objects[U32(o)], detail.objectDetail);
         if (!mesh)
            continue;
         // Draw calls add up over the meshes while materials count once: two meshes with materials
         // 0, 1 and 1 give three draw calls and two materials.
         mNumDrawCalls += S32(mesh->drawPrims.size());
         for (const TSPrimitive& prim : mesh->drawPrims)
            if (std::find(materials.begin(), materials.end(), prim.material()) == materials.end())
               materials.push_back(prim.material());
         if (mesh->kind() == TSMesh::SkinKind)
         {
            const TSSkinMesh* skin = static_cast<const TSSkinMesh*>(mesh);
            // Summed over the skins, so a node that moves two skins is counted twice.
            mNumBones += S32(skin->boneNodes.size());
            mNumWeights += S32(skin->influenceWeights.size());
         }
      }
      mNumMaterials = S32(materials.size());
   }
   if (d != mCurrentDL)
   {
      // Stored before the call, so a script that asks for the bounds gets those of the new level.
      // The call comes last because a script may change the preview.
      mCurrentDL = d;
      Con::executeMethod0(this, "onDetailChanged");
   }
}

// --- threads -------------------------------------------------------------------------------------

GuiShapeEdPreview::Thread* GuiShapeEdPreview::activeThreadSlot()
{
   // Gives null when no slot is active. The pointer leads into mThreads, so adding or removing a
   // slot makes it stale.
   if (mActiveThread < 0 || U32(mActiveThread) >= mThreads.size())
      return nullptr;
   return &mThreads[U32(mActiveThread)];
}

const GuiShapeEdPreview::Thread* GuiShapeEdPreview::activeThreadSlot() const
{
   // Shares the lookup above; the result is const again on return, so nothing can be changed
   // through it.
   return const_cast<GuiShapeEdPreview*>(this)->activeThreadSlot();
}

void GuiShapeEdPreview::addThread()
{
   if (!mModel)
      return;
   // The new slot has no key yet; applyThreadSequence makes the thread when a sequence is found.
   // The first slot becomes the active one, and later ones leave the choice alone.
   mThreads.push_back(Thread());
   if (mActiveThread == -1)
      mActiveThread = 0;
}

void GuiShapeEdPreview::removeThread(S32 slot)
{
   if (slot < 0 || U32(slot) >= mThreads.size())
      return;
   // Released before the slot is erased, because the slot holds the key that names the instance's
   // thread.
   if (mThreads[U32(slot)].key && mModel)
      mModel->removeThread(mThreads[U32(slot)].key);
   mThreads.erase(U32(slot));
   // Keeps the active index in range: with three slots and slot 2 active, removing one makes slot
   // 1 active, and removing the last remaining slot gives -1.
   if (mActiveThread >= S32(mThreads.size()))
      mActiveThread = S32(mThreads.size()) - 1;
}

const char* GuiShapeEdPreview::getThreadSequence() const
{
   const Thread* slot = activeThreadSlot();
   return slot ? slot->seqName.chars() : "";
}

void GuiShapeEdPreview::applyThreadSequence(Thread& slot, TSShapeInstance* shape, const char* name,
                                            F32 duration, F32 pos, bool play)
{
   // The name is stored before any check, so a slot remembers what was asked for even without a
   // shape or when the shape has no such sequence. Model slots and mounts share this method, hence
   // the shape argument.
   slot.seqName = name ? name : "";
   if (!shape)
      return;
   const S32 seq = shape->getShape()->findSequence(slot.seqName.chars());
   // A thread already on this sequence is left to play on; the position and the duration are then
   // ignored.
   if (slot.key && shape->threadSequence(slot.key) == seq)
      return;
   if (seq == -1)
   {
      // An unknown name stops the slot: its thread goes and the key becomes null, which the other
      // methods read as nothing playing.
      if (slot.key)
         shape->removeThread(slot.key);
      slot.key = nullptr;
      return;
   }
   if (!slot.key)
   {
      slot.key = shape->newThread();
      if (!slot.key)
         return;
      // A new thread takes the slot's direction, which may have been set before there was a
      // thread.
      shape->setThreadSpeed(slot.key, F32(slot.direction) * mTimeScale);
   }
   // A position of -1 asks to go on from where the thread stands now.
   if (pos == -1.0f)
      pos = shape->threadPos(slot.key);
   // A blend needs a length of time; none (or one that is no number) starts the sequence at once.
   if (!(duration > 0.0f) || !std::isfinite(duration))
      shape->startSequence(slot.key, seq, pos);
   else
   {
      // The blend is set up at unit speed with just the sign of the direction, so neither the time
      // scale nor a stopped slot enters into it. The scaled speed is put back right after.
      shape->setThreadSpeed(slot.key, slot.direction < 0 ? -1.0f : 1.0f);
      shape->blendToSequence(slot.key, seq, pos, duration, play);
      shape->setThreadSpeed(slot.key, F32(slot.direction) * mTimeScale);
   }
}

void GuiShapeEdPreview::setThreadSequence(const char* name, F32 duration, F32 pos, bool play)
{
   if (Thread* slot = activeThreadSlot())
      applyThreadSequence(*slot, mModel, name, duration, pos, play);
}

void GuiShapeEdPreview::refreshThreadSequences()
{
   if (!mModel)
      return;
   for (Thread& slot : mThreads)
   {
      if (!slot.key)
         continue;
      // Edits to the shape can shift sequence indices, so each playing slot is looked up again by
      // name. When the index differs, the sequence is started anew at the same position, and a
      // name that is gone removes the thread.
      const S32 seq = mModel->getShape()->findSequence(slot.seqName.chars());
      if (seq != mModel->threadSequence(slot.key))
      {
         // A copy is needed: applyThreadSequence assigns to slot.seqName, and its name argument
         // must not point into the string being overwritten.
         const String name = slot.seqName;
         applyThreadSequence(slot, mModel, name.chars(), 0.0f, mModel->threadPos(slot.key), false);
      }
   }
}

void GuiShapeEdPreview::setTimeScale(F32 scale)
{
   mTimeScale = scale;
   if (!mModel)
      return;
   for (Thread& slot : mThreads)
      if (slot.key)
         mModel->setThreadSpeed(slot.key, F32(slot.direction) * scale);
}

// Steps the model's playing slots by dt, reports the active one's position to script, then steps
// the mounted shapes. The report may remove slots, drop the model or delete the control, so each
// is checked again afterwards.
void GuiShapeEdPreview::advanceThreads(F32 dt)
{
   if (!mModel)
      return;
   const TSShape& shape = *mModel->getShape();
   // The position report runs script, which may remove slots: the walk re-reads the count.
   for (S32 i = 0; mModel && i < S32(mThreads.size()); i++)
   {
      Thread& slot = mThreads[U32(i)];
      TSThread* key = slot.key;
      if (!key || slot.direction == 0)
         continue;
      const S32 seq = mModel->threadSequence(key);
      // Set on each pass, so a priority edited in the shape takes effect while the sequence plays.
      if (seq >= 0 && U32(seq) < shape.sequences().size())
         mModel->setThreadPriority(key, F32(shape.sequences()[U32(seq)].priority));
      const F32 duration = mModel->threadDuration(key);
      // A sequence without length cannot bounce: it steps as any other.
      if (slot.pingpong && !mModel->threadInTransition(key) && duration > 0.0f)
      {
         const F32 speed = mModel->threadSpeed(key);
         // The position runs from 0 to 1, and an overshoot is reflected back with the speed
         // reversed. At 0.9 with speed 1, duration 2 and dt 0.5, p is 1.15, so the thread goes to
         // 0.85 and runs backwards; at the lower end, -0.15 becomes 0.15.
         const F32 p = mModel->threadPos(key) + speed * dt / duration;
         if (p < 0.0f)
         {
            mModel->setThreadSpeed(key, -speed);
            mModel->moveThreadTo(key, -p);
         }
         else if (p > 1.0f)
         {
            mModel->setThreadSpeed(key, -speed);
            mModel->moveThreadTo(key, 2.0f - p);
         }
         else
            mModel->stepThread(dt, key);
      }
      else
         mModel->stepThread(dt, key);
      if (i == mActiveThread)
      {
         // Reported after the step, so the script gets the new position. The slot reference must
         // not be used beyond this call.
         onThreadPosChanged(mModel->threadPos(key), mModel->threadInTransition(key));
         // Once the script has deleted the control, none of its members may be touched.
         if (isDeleted())
            return;
      }
   }
   // The report can also have cleared the model, which takes the mounts with it.
   if (!mModel)
      return;
   mModel->flagAllSubShapes(0x10);
   for (MountedShape* mount : mMounts)
      if (mount->shape && mount->thread.key)
         mount->shape->stepThread(dt, mount->thread.key);
}

F32 GuiShapeEdPreview::getActiveThreadPos() const
{
   const Thread* slot = activeThreadSlot();
   return (slot && slot->key && mModel) ? mModel->threadPos(slot->key) : 0.0f;
}

void GuiShapeEdPreview::setActiveThreadPos(F32 pos)
{
   Thread* slot = activeThreadSlot();
   // The finite test comes first because a NaN would not be caught reliably by the clamp below.
   if (!slot || !slot->key || !mModel || !std::isfinite(pos))
      return;
   mModel->moveThreadTo(slot->key, std::max(0.0f, std::min(pos, 1.0f)));
}

S32 GuiShapeEdPreview::getActiveThreadDirection() const
{
   const Thread* slot = activeThreadSlot();
   return slot ? slot->direction : 0;
}

void GuiShapeEdPreview::setActiveThreadDirection(S32 dir)
{
   Thread* slot = activeThreadSlot();
   if (!slot)
      return;
   // Kept even when nothing plays, so the next sequence started in this slot runs in this
   // direction.
   slot->direction = dir;
   if (slot->key && mModel)
      mModel->setThreadSpeed(slot->key, F32(dir) * mTimeScale);
}

bool GuiShapeEdPreview::getActiveThreadPingPong() const
{
   const Thread* slot = activeThreadSlot();
   return slot && slot->pingpong;
}

void GuiShapeEdPreview::setActiveThreadPingPong(bool on)
{
   if (Thread* slot = activeThreadSlot())
      slot->pingpong = on;
}

// --- mounted shapes ------------------------------------------------------------------------------

bool GuiShapeEdPreview::mountShape(const char* shapePath, const char* nodeName, const char* type, S32 slot)
{
   if (isEmptyText(shapePath))
      return false;
   // A slot that is neither new (-1) nor an existing one has nothing to hold the shape.
   if (slot != -1 && (slot < 0 || U32(slot) >= mMounts.size()))
      return false;
   // Loaded before a slot is made or changed, so a failed load leaves the mounts exactly as they
   // were.
   TSShapeInstance* instance = ShapePreview::loadModel(shapePath);
   if (!instance || instance->getShape()->nodes.empty())
   {
      delete instance;
      return false;
   }
   if (slot == -1)
   {
      mMounts.push_back(new MountedShape());
      slot = S32(mMounts.size()) - 1;
   }
   MountedShape* mount = mMounts[U32(slot)];
   if (mount->shape && mount->shape->getShape() == instance->getShape())
   {
      // The same file: the mounted instance keeps its pose and its playing sequence.
      delete instance;
      instance = mount->shape;
   }
   else
   {
      // The old instance takes its threads with it, so the key has to be cleared too, or the next
      // call would use a thread that is gone.
      delete mount->shape;
      mount->thread.key = nullptr;
      mount->thread.direction = 1;
      mount->thread.pingpong = false;
   }
   mount->shape = instance;
   const String kind = type ? type : "";
   // A null or unrecognised kind is mounted as a plain object.
   mount->type =
       kind == "Wheel" ? MountedShape::Wheel : (kind == "Image" ? MountedShape::Image : MountedShape::Object);
   // Comes after the shape and the type are set, since the transform depends on both.
   setMountNode(slot, nodeName);
   return true;
}

void GuiShapeEdPreview::setMountNode(S32 slot, const char* nodeName)
{
   if (slot < 0 || U32(slot) >= mMounts.size())
      return;
   MountedShape* mount = mMounts[U32(slot)];
   // An unknown node, or no model, gives -1, and mountMatrix then uses no node.
   mount->node = (mModel && nodeName) ? mModel->getShape()->findNode(nodeName) : -1;
   // A plain object sits directly on the node. Starting from identity also clears what an earlier
   // kind left behind.
   mount->transform.setIdentity();
   if (mount->type == MountedShape::Image && mount->shape)
   {
      const TSShape* mounted = mount->shape->getShape();
      const S32 point = mounted->findNode("mountPoint");
      if (point != -1)
      {
         // The mounted shape's mount point lands on the model's node.
         mounted->rootPoseNodeTransform(point, mount->transform);
         // The inverse cancels the mount point's own offset: an unrotated point at (0, 0, 2) gives
         // a shift of (0, 0, -2).
         mount->transform.affineInverse();
      }
   }
   else if (mount->type == MountedShape::Wheel)
   {
      F32 angle = kHalfPi;
      // A node other than -1 was found in the model, so mModel is not null inside this branch.
      if (mount->node != -1)
      {
         MatrixF node;
         mModel->getShape()->rootPoseNodeTransform(mount->node, node);
         // Wheels on the negative-x side face the other way.
         if (node.getPosition().x < 0.0f)
            angle = -kHalfPi;
      }
      mount->transform = MatrixF(EulerAnglesF(0.0f, 0.0f, angle));
   }
}

void GuiShapeEdPreview::unmountShape(S32 slot)
{
   if (slot < 0 || U32(slot) >= mMounts.size())
      return;
   delete mMounts[U32(slot)];
   // Later mounts move down by one, so slot numbers a script holds above this one change.
   mMounts.erase(U32(slot));
}

void GuiShapeEdPreview::unmountAll()
{
   for (MountedShape* mount : mMounts)
      delete mount;
   mMounts.clear();
}

const char* GuiShapeEdPreview::getMountThreadSequence(S32 slot) const
{
   if (slot < 0 || U32(slot) >= mMounts.size())
      return "";
   return mMounts[U32(slot)]->thread.seqName.chars();
}

void GuiShapeEdPreview::setMountThreadSequence(S32 slot, const char* name)
{
   if (slot < 0 || U32(slot) >= mMounts.size())
      return;
   MountedShape* mount = mMounts[U32(slot)];
   // A duration of 0 starts the sequence at its beginning with no blend.
   applyThreadSequence(mount->thread, mount->shape, name, 0.0f, 0.0f, false);
}

F32 GuiShapeEdPreview::getMountThreadPos(S32 slot) const
{
   if (slot < 0 || U32(slot) >= mMounts.size())
      return 0.0f;
   const MountedShape* mount = mMounts[U32(slot)];
   // A key exists only with the shape it was made on, so testing the key covers the shape as well.
   return mount->thread.key ? mount->shape->threadPos(mount->thread.key) : 0.0f;
}

void GuiShapeEdPreview::setMountThreadPos(S32 slot, F32 pos)
{
   if (slot < 0 || U32(slot) >= mMounts.size())
      return;
   MountedShape* mount = mMounts[U32(slot)];
   if (mount->thread.key)
      mount->shape->moveThreadTo(mount->thread.key, pos);
}

F32 GuiShapeEdPreview::getMountThreadDir(S32 slot) const
{
   if (slot < 0 || U32(slot) >= mMounts.size())
      return 0.0f;
   return F32(mMounts[U32(slot)]->thread.direction);
}

void GuiShapeEdPreview::setMountThreadDir(S32 slot, F32 dir)
{
   if (slot < 0 || U32(slot) >= mMounts.size() || !std::isfinite(dir))
      return;
   MountedShape* mount = mMounts[U32(slot)];
   // The fraction is cut off, so 0.5 stops the mount and -1.7 runs it at -1. The finite test above
   // matters here, as a NaN has no integer value.
   mount->thread.direction = S32(dir);
   if (mount->thread.key)
      mount->shape->setThreadSpeed(mount->thread.key, F32(mount->thread.direction) * mTimeScale);
}

MatrixF GuiShapeEdPreview::mountMatrix(const MountedShape& mount) const
{
   MatrixF m;
   // Checked on each call, because the node was looked up earlier and the model's node list may
   // have shrunk since.
   const S32 node = validNode(mount.node);
   if (node == -1)
      return m;
   // The mount's own transform applies first and the node's current one after it, so the mounted
   // shape follows the animated node.
   m.mul(mModel->nodeTransforms()[U32(node)], mount.transform);
   return m;
}

// --- the sun -------------------------------------------------------------------------------------

void GuiShapeEdPreview::updateSun()
{
   // Before the first wake there is no light; onWake calls this again once it has made one.
   if (!mSun)
      return;
   mSun->mColor = ColorF(F32(mSunDiffuse.red) / 255.0f, F32(mSunDiffuse.green) / 255.0f,
                         F32(mSunDiffuse.blue) / 255.0f, F32(mSunDiffuse.alpha) / 255.0f);
   mSun->mAmbient = ColorF(F32(mSunAmbient.red) / 255.0f, F32(mSunAmbient.green) / 255.0f,
                           F32(mSunAmbient.blue) / 255.0f, F32(mSunAmbient.alpha) / 255.0f);
   const F32 toRadians = 3.14159265358979f / 180.0f;
   MatrixF rotation(EulerAnglesF(0.0f, 0.0f, mSunAngleZ * toRadians));
   // The tilt about x applies first and the turn about z second. The light then points along the
   // rotated y axis, column 1, which is plain +y when both angles are 0.
   rotation.mul(MatrixF(EulerAnglesF(mSunAngleX * toRadians, 0.0f, 0.0f)));
   ShapePreview::applyDirection(mSun, rotation.getColumn(1));
}
