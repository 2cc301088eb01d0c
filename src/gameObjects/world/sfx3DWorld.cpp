/*
 * Keeps the sound system's ambience stack in step with the spaces around one listening point. The
 * box faces of tracked objects lie as nodes in three lists sorted by position, one per axis, and
 * the listener is one more node in each. When nodes pass each other, moveNode updates per-axis
 * flags, so a move costs only the nodes it crosses. Records that come into scope get an entry in
 * the world's mScope, ordered by size; updateAmbiences, run from the process signal, then tests
 * the exact shape and adds or removes stack entries.
 */
#include "gameObjects/world/sfx3DWorld.h"

#include "core/module.h"
#include "core/util/consoleSeam.h"
#include "core/util/journal/process.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/portal.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeBaseData.h"
#include "scene/sceneObject.h"
#include "sfx/sfxSoundscape.h"
#include "sfx/sfxSystem.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cfloat>
#include <new>

// Stays null when the module makes no world, so code that uses it has to test it first.
SFX3DWorld* sfx3DWorldInstance = nullptr;

namespace
{
// Optional hook: while it is null, or when it returns false, placeListener uses the listener
// object's own listening transform.
SFX3DWorld::ListenerCameraSource gListenerCameraSource = nullptr;
} // namespace

void SFX3DWorld::setListenerCameraSource(ListenerCameraSource source)
{
   gListenerCameraSource = source;
}

SFX3DWorld::ListenerCameraSource SFX3DWorld::listenerCameraSource()
{
   return gListenerCameraSource;
}

// --- records ---------------------------------------------------------------------------------------

SFX3DObject::SFX3DObject(SFX3DWorld* world, SceneObject* object) : SceneObjectLink(world, object)
{
   // Every record gets six nodes, but a listener is a point and links only the [axis][0] ones,
   // which attachReference also marks with ReferenceNode.
   for (U32 axis = 0; axis < 3; axis++)
   {
      Node& min = mNodes[axis][0];
      Node& max = mNodes[axis][1];
      min.kind = MinNode;
      max.kind = MaxNode;
      min.opposite = &max;
      max.opposite = &min;
      min.owner = max.owner = this;
   }
}

MatrixF SFX3DObject::listeningTransform() const
{
   SceneObject* object = getObject();
   ShapeBase* shape = dynamic_cast<ShapeBase*>(object);
   if (shape && shape->shapeInst)
   {
      // A shape hears from its ear node when it has one of its own; else from the view the
      // client's connection gives.
      const ShapeBaseData* data = shape->shapeData;
      const Vector<MatrixF>& nodes = shape->shapeInst->nodeTransforms();
      if (data && data->earNodeIndex >= 0 && data->earNodeIndex != data->eyeNodeIndex &&
          U32(data->earNodeIndex) < nodes.size())
      {
         // The node transform is relative to the shape, so it is multiplied onto the object's
         // transform to give a world transform.
         MatrixF ear = object->transformRef();
         ear.mul(nodes[data->earNodeIndex]);
         return ear;
      }
      MatrixF camera;
      GameConnection* connection = GameConnection::getConnectionToServer();
      if (connection && connection->computeCameraTransform(0.0f, &camera))
         return camera;
   }
   return object->transformRef();
}

// --- the world -------------------------------------------------------------------------------------

SFX3DWorld::SFX3DWorld(SFXSoundscapeManager* soundscape)
    : SceneTracker(true, TrackedTypes), mSoundscape(soundscape)
{
   // The two end nodes stay in the list for good, so a linked node has a neighbour on both sides
   // and linking or unlinking needs no special case for the ends.
   for (U32 axis = 0; axis < 3; axis++)
   {
      mHead[axis].position = -FLT_MAX;
      mTail[axis].position = FLT_MAX;
      mHead[axis].next = &mTail[axis];
      mTail[axis].prev = &mHead[axis];
   }
}

SFX3DWorld::~SFX3DWorld()
{
   // The listener goes first: its record is not mTracked, so endTracking in the loop below would
   // return at once and leave its nodes linked to freed storage.
   if (mReference)
   {
      SFX3DObject* listener = mReference;
      detachReference();
      mReference = nullptr;
      freeRecord(listener);
   }
   // Every record left is linked to a tracked object's list: take them all out.
   for (U32 axis = 0; axis < 3; axis++)
      while (mHead[axis].next != &mTail[axis])
      {
         SFX3DObject* record = mHead[axis].next->owner;
         endTracking(record);
         freeRecord(record);
      }
   // freeRecord has already run the destructors and kept only the raw storage, so no destructor is
   // called here.
   for (void* storage : mFreeRecords)
      ::operator delete(storage);
}

// A manager given to the constructor wins; otherwise the sound system is asked on each call, since
// it may come or go. The result can be null, and callers test it.
SFXSoundscapeManager* SFX3DWorld::soundscape() const
{
   if (mSoundscape)
      return mSoundscape;
   SFXSystem* system = SFXSystem::getSingleton();
   return system ? system->getSoundscapeManager() : nullptr;
}

SFX3DObject* SFX3DWorld::newRecord(SceneObject* object)
{
   void* storage;
   if (mFreeRecords.empty())
      storage = ::operator new(sizeof(SFX3DObject));
   else
   {
      storage = mFreeRecords.last();
      mFreeRecords.pop_back();
   }
   return new (storage) SFX3DObject(this, object);
}

// Ends a record's life but keeps its storage for newRecord. The record must be out of the axis
// lists and the world's mScope by now, as both hold raw pointers to it. mCandidates can hold it
// several times, once per axis crossed, so the loop does not stop at the first match; running
// backward keeps the indices still to visit valid after an erase.
void SFX3DWorld::freeRecord(SFX3DObject* record)
{
   for (S32 i = mCandidates.size() - 1; i >= 0; i--)
      if (mCandidates[i] == record)
         mCandidates.erase(U32(i));
   record->~SFX3DObject();
   mFreeRecords.push_back(record);
}

// Finds a record of this world for the object, be it the listener's or a space's; isTracked below
// counts only the latter, so the listener's object can still be registered as a space.
SFX3DObject* SFX3DWorld::recordOf(SceneObject* object) const
{
   return static_cast<SFX3DObject*>(SceneObjectLink::find(const_cast<SFX3DWorld*>(this), object));
}

bool SFX3DWorld::isTracked(SceneObject* object) const
{
   for (SceneObjectLink* link = object->firstTrackerLink(); link; link = link->nextLink())
      if (link->getTracker() == this && static_cast<SFX3DObject*>(link)->mTracked)
         return true;
   return false;
}

SceneObject* SFX3DWorld::getListenerObject() const
{
   return mReference ? mReference->getObject() : nullptr;
}

F32 SFX3DWorld::sortKeyOf(SceneObject* object)
{
   // The shortest side of the world box: a space of 40 x 30 x 5 gets the key 5.
   const Point3F extents = object->getWorldBox().getExtents();
   return std::min(extents.x, std::min(extents.y, extents.z));
}

bool SFX3DWorld::acceptsObject(SceneObject* object) const
{
   if (!isTrackableObject(object))
      return false;
   // Objects with the flag and portals are tracked even without an ambience; onEnterScope then
   // makes no entry for them.
   return (object->getObjectFlags() & AmbientObjectFlag) || object->getSoundAmbience() ||
          dynamic_cast<Portal*>(object);
}

void SFX3DWorld::registerObject(SceneObject* object)
{
   if (!acceptsObject(object) || isTracked(object))
      return;
   beginTracking(newRecord(object));
}

void SFX3DWorld::unregisterObject(SceneObject* object)
{
   // The listener's object may be tracked as a space too: both records go.
   while (SFX3DObject* record = recordOf(object))
   {
      // detachReference reads mReference, so the pointer is cleared only afterwards, and before
      // the record is freed.
      if (record == mReference)
      {
         detachReference();
         mReference = nullptr;
      }
      else
         endTracking(record);
      freeRecord(record);
   }
}

void SFX3DWorld::updateObject(SceneObjectLink* link)
{
   SFX3DObject* record = static_cast<SFX3DObject*>(link);
   if (record != mReference && !record->mTracked)
      return;
   followObject(record);
   if (record == mReference)
      placeListener();
}

// Decides afresh whether the object belongs here: an untracked one is offered to registerObject, a
// tracked one has its ambience refreshed or, if it no longer qualifies, is dropped. Only the
// space's record is looked for; a listener record of the same object is left alone.
void SFX3DWorld::notifyObjectChanged(SceneObject* object)
{
   SFX3DObject* tracked = nullptr;
   for (SceneObjectLink* link = object->firstTrackerLink(); link; link = link->nextLink())
      if (link->getTracker() == this && static_cast<SFX3DObject*>(link)->mTracked)
         tracked = static_cast<SFX3DObject*>(link);
   if (!tracked)
   {
      registerObject(object);
      return;
   }
   if (acceptsObject(object))
      refreshAmbience(tracked);
   else
   {
      endTracking(tracked);
      freeRecord(tracked);
   }
}

// --- the axis lists ----------------------------------------------------------------------------------

void SFX3DWorld::insertNode(U32 axis, Node* node)
{
   // Before the first node not below it: a new node goes before nodes of equal position.
   Node* at = mHead[axis].next;
   while (at != &mTail[axis] && at->position < node->position)
      at = at->next;
   node->prev = at->prev;
   node->next = at;
   at->prev->next = node;
   at->prev = node;
}

void SFX3DWorld::unlinkNode(Node* node)
{
   // A null prev marks a node that is not linked, so unlinking twice does no harm.
   if (!node->prev)
      return;
   node->prev->next = node->next;
   node->next->prev = node->prev;
   node->prev = node->next = nullptr;
}

// Moves a linked node to a new position and updates the flags for every crossing between a face
// and the listening point. For a moving face it only writes flags, and followObject compares scope
// before and after; for the moving listener it reports leaving at once and queues possible entries
// in mCandidates.
void SFX3DWorld::moveNode(U32 axis, Node* node, F32 position)
{
   const F32 old = node->position;
   if (position == old)
      return;
   // The node still fits between its neighbours, so nothing is crossed and the order holds: a node
   // at 4 whose neighbours are at 2 and 7 can go to 3 without relinking.
   if ((position < old && position >= node->prev->position) ||
       (position > old && position <= node->next->position))
   {
      node->position = position;
      return;
   }
   const bool backward = position < old;
   const bool reference = (node->kind & SFX3DObject::ReferenceNode) != 0;
   // The starting neighbour is taken before unlinkNode, which clears both links.
   Node* at = backward ? node->prev : node->next;
   unlinkNode(node);
   for (;;)
   {
      if (backward ? (at == &mHead[axis] || !(at->position > position))
                   : (at == &mTail[axis] || !(at->position < position)))
         break;
      const bool crossedMax = (at->kind & SFX3DObject::MaxNode) != 0;
      if (!reference && (at->kind & SFX3DObject::ReferenceNode))
      {
         // An object's face passes the listening point.
         const bool maxNode = (node->kind & SFX3DObject::MaxNode) != 0;
         node->owner->mScope[axis] = backward ? (maxNode ? 0 : 1) : (maxNode ? 1 : 0);
      }
      else if (reference && at->owner && !(at->kind & SFX3DObject::ReferenceNode))
      {
         SFX3DObject* owner = at->owner;
         // The point comes within the box's range on this axis when it passes a min face going
         // forward or a max face going backward; the other two cases take it out. Moving from 0 to
         // 10 past a box from 3 to 5, it sets the flag and queues the owner at 3, then clears the
         // flag at 5, so followObject later drops the candidate.
         if (backward == crossedMax)
         {
            owner->mScope[axis] = 1;
            mCandidates.push_back(owner);
         }
         else
         {
            const bool wasInScope = owner->isInScope();
            owner->mScope[axis] = 0;
            if (wasInScope)
               onLeaveScope(owner);
         }
      }
      at = backward ? at->prev : at->next;
   }
   // Linked in next to the last node passed.
   node->position = position;
   // Here at is the node that stopped the walk, so the moved node goes after it when moving
   // backward and before it when moving forward.
   if (backward)
   {
      node->prev = at;
      node->next = at->next;
   }
   else
   {
      node->next = at;
      node->prev = at->prev;
   }
   node->prev->next = node;
   node->next->prev = node;
}

// --- tracking ------------------------------------------------------------------------------------------

void SFX3DWorld::beginTracking(SFX3DObject* record)
{
   const Box3F box = record->getObject()->getWorldBox();
   for (U32 axis = 0; axis < 3; axis++)
   {
      record->mNodes[axis][0].position = box.minExtents[axis];
      record->mNodes[axis][1].position = box.maxExtents[axis];
      // The max node goes in first because insertNode puts a new node before its equals: in a box
      // that is flat on this axis, the min node still ends up ahead of the max node.
      insertNode(axis, &record->mNodes[axis][1]);
      insertNode(axis, &record->mNodes[axis][0]);
   }
   record->mTracked = true;
   for (U32 axis = 0; axis < 4; axis++)
      record->mScope[axis] = 0;
   // With no listener nothing can be in scope; attachReference sets the flags once there is one.
   if (!mReference || record == mReference)
      return;
   for (U32 axis = 0; axis < 3; axis++)
   {
      const F32 point = mReference->mNodes[axis][0].position;
      record->mScope[axis] = box.minExtents[axis] <= point && point <= box.maxExtents[axis] ? 1 : 0;
   }
   if (record->isInScope())
      onEnterScope(record);
}

void SFX3DWorld::endTracking(SFX3DObject* record)
{
   if (!record->mTracked)
      return;
   // Has to come before the flags are cleared, or isInScope would be false and the scope entry
   // would keep a pointer to a record about to be freed.
   if (record->isInScope())
      onLeaveScope(record);
   for (U32 axis = 0; axis < 4; axis++)
      record->mScope[axis] = 0;
   for (U32 axis = 0; axis < 3; axis++)
   {
      unlinkNode(&record->mNodes[axis][0]);
      unlinkNode(&record->mNodes[axis][1]);
   }
   record->mTracked = false;
}

void SFX3DWorld::followObject(SFX3DObject* record)
{
   if (record != mReference)
   {
      // Scope is compared over the whole move, so a space that changes flags on several axes
      // enters or leaves at most once.
      const bool wasInScope = record->isInScope();
      const Box3F box = record->getObject()->getWorldBox();
      for (U32 axis = 0; axis < 3; axis++)
      {
         moveNode(axis, &record->mNodes[axis][0], box.minExtents[axis]);
         moveNode(axis, &record->mNodes[axis][1], box.maxExtents[axis]);
      }
      const bool inScope = record->isInScope();
      if (wasInScope && !inScope)
         onLeaveScope(record);
      else if (!wasInScope && inScope)
         onEnterScope(record);
      return;
   }
   // The axes move one after another, so after the first one the flags of the others still
   // describe the old point. Entries therefore wait in mCandidates until all three are done.
   const Point3F point = record->listeningTransform().getPosition();
   for (U32 axis = 0; axis < 3; axis++)
      moveNode(axis, &record->mNodes[axis][0], point[axis]);
   // A record met on several axes of one move enters once.
   Vector<SFX3DObject*> entered;
   while (!mCandidates.empty())
   {
      SFX3DObject* candidate = mCandidates.last();
      mCandidates.pop_back();
      if (candidate->isInScope() && !entered.contains(candidate))
      {
         entered.push_back(candidate);
         onEnterScope(candidate);
      }
   }
}

void SFX3DWorld::attachReference()
{
   const Point3F point = mReference->listeningTransform().getPosition();
   for (U32 axis = 0; axis < 3; axis++)
   {
      Node* node = &mReference->mNodes[axis][0];
      // The bit is added to MinNode, not put in its place, so tests on the node's kind must mask
      // for it.
      node->kind |= SFX3DObject::ReferenceNode;
      node->position = point[axis];
      insertNode(axis, node);
   }
   for (U32 axis = 0; axis < 3; axis++)
   {
      const F32 at = point[axis];
      for (Node* node = mHead[axis].next; node != &mTail[axis] && node->position < at; node = node->next)
      {
         if ((node->kind & (SFX3DObject::MaxNode | SFX3DObject::ReferenceNode)) || !node->owner)
            continue;
         if (!(node->opposite->position > at))
            continue;
         node->owner->mScope[axis] = 1;
         // The flags start at zero, so scope is settled only on the last axis; asking there also
         // makes each space enter once.
         if (axis == 2 && node->owner->isInScope())
            onEnterScope(node->owner);
      }
   }
}

void SFX3DWorld::detachReference()
{
   // Every space holding the point has a face at or below it on each axis; the faces level with
   // the point are walked too, or a space cornered on the point would stay in scope.
   for (U32 axis = 0; axis < 3; axis++)
   {
      const F32 at = mReference->mNodes[axis][0].position;
      for (Node* node = mHead[axis].next; node != &mTail[axis] && node->position <= at; node = node->next)
      {
         SFX3DObject* owner = node->owner;
         if (!owner || owner == mReference)
            continue;
         if (owner->isInScope())
            onLeaveScope(owner);
         for (U32 i = 0; i < 4; i++)
            owner->mScope[i] = 0;
      }
   }
   // The listener's nodes are unlinked only after the walk above, and lose the mark so that they
   // are plain min nodes again.
   for (U32 axis = 0; axis < 3; axis++)
   {
      Node* node = &mReference->mNodes[axis][0];
      unlinkNode(node);
      node->kind &= ~SFX3DObject::ReferenceNode;
   }
   // Queued candidates were met by the point that is now gone.
   mCandidates.clear();
}

// Swaps the listener; null leaves the world without one. The old record is detached while
// mReference still names it, which takes its spaces' ambiences off the stack, and the new one is
// then attached from scratch. The old record is freed last, once nothing refers to it.
void SFX3DWorld::setListenerObject(SceneObject* object)
{
   SFX3DObject* old = mReference;
   if (old && old->getObject() == object)
      return;
   SFX3DObject* record = nullptr;
   if (object)
   {
      record = newRecord(object);
      record->mListener = true;
   }
   if (mReference)
      detachReference();
   mReference = record;
   if (record)
   {
      attachReference();
      placeListener();
   }
   if (old)
      freeRecord(old);
}

// --- scope and ambiences ------------------------------------------------------------------------------

void SFX3DWorld::onEnterScope(SFX3DObject* record)
{
   if (!record->getObject()->getSoundAmbience())
      return;
   const F32 key = sortKeyOf(record->getObject());
   U32 at = 0;
   // Keeps mScope in descending key order, with a newcomer after its equals: with keys 20 and 8
   // present, a new 8 goes to index 2. Smaller spaces thus get higher places on the stack. The
   // entry's ambience stays null until updateAmbiences finds the point inside.
   while (at < mScope.size() && !(mScope[at].sortKey < key))
      at++;
   mScope.insert(at, ScopeEntry{key, nullptr, record});
}

// Does nothing for a record without an entry, which happens when its object had no ambience on
// entering, or when the listener crossed the whole box in one move.
void SFX3DWorld::onLeaveScope(SFX3DObject* record)
{
   for (U32 i = 0; i < mScope.size(); i++)
   {
      if (mScope[i].record != record)
         continue;
      if (mScope[i].ambience)
         if (SFXSoundscapeManager* stack = soundscape())
            stack->removeEntry(mScope[i].ambience);
      mScope.erase(i);
      return;
   }
}

void SFX3DWorld::refreshAmbience(SFX3DObject* record)
{
   SFXAmbience* ambience = record->getObject()->getSoundAmbience();
   if (!ambience)
      return;
   for (ScopeEntry& entry : mScope)
      if (entry.record == record)
      {
         // An entry that is not on the stack needs no change, as updateAmbiences reads the
         // object's ambience when it inserts it.
         if (entry.ambience)
            entry.ambience->setAmbience(ambience);
         return;
      }
}

// Being in scope only means that the box holds the point, so the object's own pointInside decides
// what is heard. This runs on every process signal, and touches the stack only when the answer for
// an entry changes.
void SFX3DWorld::updateAmbiences()
{
   SFXSoundscapeManager* stack = soundscape();
   if (!mReference || !stack)
      return;
   const Point3F point(mReference->mNodes[0][0].position, mReference->mNodes[1][0].position,
                       mReference->mNodes[2][0].position);
   U32 held = 0;
   for (ScopeEntry& entry : mScope)
   {
      SceneObject* object = entry.record->getObject();
      const bool inside = object->pointInside(point);
      // held counts the entries before this one that are on the stack, so the order there matches
      // mScope, starting at index 1. If the first entry is held and the second is not, the third
      // goes in at 2.
      if (inside && !entry.ambience)
         entry.ambience = stack->insertEntry(1 + held, object->getSoundAmbience());
      else if (!inside && entry.ambience)
      {
         stack->removeEntry(entry.ambience);
         entry.ambience = nullptr;
      }
      if (entry.ambience)
         held++;
   }
}

void SFX3DWorld::placeListener()
{
   SFXSystem* system = SFXSystem::getSingleton();
   if (!system || !mReference)
      return;
   // What is heard follows the game's camera when the game has one; the spaces still follow the
   // listener object.
   MatrixF heard;
   // heard has no value until the source fills it or the fallback assigns it. The velocity below
   // comes from the listener object in both cases.
   if (!gListenerCameraSource || !gListenerCameraSource(&heard))
      heard = mReference->listeningTransform();
   system->setListener(0, heard, mReference->getObject()->getVelocity());
}

// --- the module -----------------------------------------------------------------------------------------

namespace
{
void updateWorldAmbiences()
{
   if (sfx3DWorldInstance)
      sfx3DWorldInstance->updateAmbiences();
}

/// Makes the world after the scene unless "$SFX::noSFXWorld" is set; deletes it before the scene goes.
class SFX3DModule : public Module
{
public:
   SFX3DModule()
   {
      addDependency(ModeInitialize, DependencyAfter, "Scene");
      addDependency(ModeShutdown, DependencyBefore, "Scene");
   }
   const char* moduleName() const override { return "SFX3D"; }
   void initialize() override
   {
      // Returning here leaves the instance null and the signal unconnected, which is why shutdown
      // checks the pointer before undoing anything.
      if (Con::readBoolVariable("$SFX::noSFXWorld", false))
         return;
      sfx3DWorldInstance = new SFX3DWorld;
      Process::processSignal().insertByOrder(&updateWorldAmbiences, 0.75f);
   }
   void shutdown() override
   {
      if (!sfx3DWorldInstance)
         return;
      // The delegate is taken off before the world is deleted, so no process signal can reach a
      // deleted world.
      Process::processSignal().removeDelegate(&updateWorldAmbiences);
      delete sfx3DWorldInstance;
      sfx3DWorldInstance = nullptr;
   }
};
SFX3DModule gSFX3DModule;
} // namespace
