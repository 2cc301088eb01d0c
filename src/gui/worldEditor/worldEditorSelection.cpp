#include "gui/worldEditor/worldEditorSelection.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simClassRunCast.h"
#include "console/simEngineExports.h"
#include "console/simObjectEnds.h"
#include "console/simObjectTypes.h"
#include "scene/sceneObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

IMPLEMENT_CONOBJECT_FULL(WorldEditorSelection, 0, AbstractClassRep::NetClassTypeNone, 0, "Editor World",
                         "A selection set for the World Editor.");
DefineSimCreateExport(WorldEditorSelection);
SIM_REF_TYPE(WorldEditorSelection);

ConsoleDocClass(WorldEditorSelection, "@brief A selection set for the World Editor.\n\n@internal");

namespace
{
/// Visits the scene-object members in order (a selection's members are mostly of one class).
template<class Fn> void forEachSceneMember(const SimSet& set, Fn fn)
{
   SimClassRunCast<SceneObject> asScene;
   for (U32 i = 0; i < set.size(); i++)
      if (SceneObject* object = asScene(set.at(i)))
         fn(object);
}

Point3F clampedScale(const Point3F& scale)
{
   return Point3F(std::clamp(scale.x, WorldEditorSelection::MinScale, WorldEditorSelection::MaxScale),
                  std::clamp(scale.y, WorldEditorSelection::MinScale, WorldEditorSelection::MaxScale),
                  std::clamp(scale.z, WorldEditorSelection::MinScale, WorldEditorSelection::MaxScale));
}

Point3F perAxis(const Point3F& a, const Point3F& b)
{
   return Point3F(a.x * b.x, a.y * b.y, a.z * b.z);
}

/// The rotation part alone (translation cleared).
MatrixF rotationOf(const MatrixF& m)
{
   MatrixF r = m;
   r.setPosition(Point3F());
   return r;
}

F32 snapTowardZero(F32 c, F32 gridSize)
{
   return c - std::fmod(c, gridSize);
}
} // namespace

WorldEditorSelection::WorldEditorSelection()
{
   setFlag(notSavable, true);
   setFlag(editorOnly, true);
}

void WorldEditorSelection::allowSaving(bool save)
{
   if (save == !isFlagSet(notSavable))
      return;
   setFlag(notSavable, !save);
   if (save)
      for (U32 i = 0; i < size(); i++)
         at(i)->getOrCreatePersistentId();
}

bool WorldEditorSelection::isAncestorGroup(SimObject* object) const
{
   for (SimGroup* group = getGroup(); group; group = group->getGroup())
      if (static_cast<SimObject*>(group) == object)
         return true;
   return false;
}

void WorldEditorSelection::addObject(SimObject* object)
{
   if (!object || holdsObject(object) || isMarkedLocked() || object == this)
      return;
   // Members come in runs of one class (a rubber band's, a level's): the class is tested once a run.
   static SimClassRunCast<WorldEditorSelection> asSelection;
   WorldEditorSelection* nested = asSelection(object);
   if ((nested && nested->holdsObject(this)) || isAncestorGroup(object))
      return;
   mCentroidValid = false;
   mPlacements.clear();
   const U32 before = size();
   // The index says the object is not a direct member: the list need not be searched again.
   Parent::addNewObject(object);
   if (size() == before)
      return;
   mMemberIndex.insert(object);
   if (nested)
      mNested.push_back(nested);
   if (mSelectsMembers)
      object->markSelected(true);
}

void WorldEditorSelection::setMembers(const Vector<SceneObject*>& objects)
{
   // Nested selections, identities still to resolve and a lock change what adding means; seen
   // changes must all happen. Those take the plain way.
   if (isMarkedLocked() || !mNested.empty() || pendingCount() != 0 || membershipChangesAreSeen())
   {
      removeAllObjects();
      for (SceneObject* object : objects)
         addObject(object);
      return;
   }
   mPlacements.clear();
   if (!objects.empty())
      mCentroidValid = false;
   // A member stays when addObject would take it again: not being deleted, not one of this set's
   // groups (the set may have been moved into a member since it was added).
   Vector<SimObject*> ancestors;
   for (SimGroup* group = getGroup(); group; group = group->getGroup())
      ancestors.push_back(group);
   // Every member was alive when the last call ended or when it was added since: while no object
   // has ended since then, none is being deleted, and the members need not be read.
   const bool noneEnded = mAliveKnown && Sim::objectEndCount() == mAliveAtEnds;
   auto mayStay = [&](SimObject* object) {
      return !object->isDeleted() && std::find(ancestors.begin(), ancestors.end(), object) == ancestors.end();
   };
   auto memberMayStay = [&](SimObject* member)
   {
      return (noneEnded || !member->isDeleted()) &&
             std::find(ancestors.begin(), ancestors.end(), member) == ancestors.end();
   };
   // What addObject does for a new member here: a scene object is never a selection and never
   // this set, the set is not locked, and no one sees the change announced.
   const bool savable = !isFlagSet(notSavable);
   auto addNew = [&](SceneObject* object)
   {
      if (!object || !mayStay(object) || !mMemberIndex.insert(object))
         return;
      if (savable)
         object->getOrCreatePersistentId();
      mObjectList.push_back(object);
      addDeletionWatch(this, object);
   };
   if (empty())
   {
      // A band's first frame: every object is new and comes in the given order.
      mMemberIndex.reserve(objects.size());
      mObjectList.reserve(objects.size());
      for (SceneObject* object : objects)
         addNew(object);
   }
   else
   {
      bool same = size() == objects.size();
      // While no object has ended and none of the set's groups is a member, every member may
      // stay: the lists alone are compared.
      bool groupHeld = false;
      for (SimObject* group : ancestors)
         groupHeld = groupHeld || mMemberIndex.contains(group);
      if (same && noneEnded && !groupHeld)
         same = std::equal(objects.begin(), objects.end(), mObjectList.begin(),
                           [](const SceneObject* given, const SimObject* member) { return given == member; });
      else
         for (U32 i = 0; same && i < size(); i++)
            same = at(i) == objects[i] && memberMayStay(at(i));
      if (!same)
      {
         // Members not given again leave; the ones that stay keep their place in the index.
         PointerSet<SimObject> given;
         given.reserve(objects.size());
         for (SceneObject* object : objects)
            given.insert(object);
         SimObjectList staying;
         staying.reserve(std::max(size(), objects.size()));
         for (U32 i = size(); i-- > 0;)
         {
            SimObject* member = at(i);
            if (given.contains(member) && memberMayStay(member))
               continue;
            removeDeletionWatch(this, member);
            forget(member);
            mCentroidValid = false;
         }
         for (SimObject* member : mObjectList)
            if (mMemberIndex.contains(member))
               staying.push_back(member);
         mObjectList.swap(staying);
         // The new ones come in with addObject's refusals; then the list takes the given order.
         for (SceneObject* object : objects)
            if (!mMemberIndex.contains(object))
               addNew(object);
         staying.clear();
         for (SceneObject* object : objects)
            if (object && mMemberIndex.contains(object) && given.erase(object))
               staying.push_back(object);
         mObjectList.swap(staying);
      }
   }
   mAliveKnown = true;
   mAliveAtEnds = Sim::objectEndCount();
   if (mSelectsMembers)
      for (U32 i = 0; i < size(); i++)
         at(i)->markSelected(true);
}

void WorldEditorSelection::dropObject(SimObject* object)
{
   if (!object || !holdsObject(object) || isMarkedLocked())
      return;
   mCentroidValid = false;
   SimSet::dropObject(object);
   forget(object);
   if (mSelectsMembers)
      object->markSelected(false);
}

void WorldEditorSelection::removeAllObjects()
{
   Parent::removeAllObjects();
   mPlacements.clear();
   mMemberIndex.clear();
   mNested.clear();
}

void WorldEditorSelection::onWatchedObjectDeleted(SimObject* object)
{
   SimSet::dropObject(object);
   forget(object);
}

void WorldEditorSelection::onObjectRemoved(SimObject* object)
{
   forget(object);
   Parent::onObjectRemoved(object);
}

void WorldEditorSelection::forget(SimObject* object)
{
   mPlacements.clear();
   mMemberIndex.erase(object);
   for (U32 i = 0; i < mNested.size(); i++)
      if (static_cast<SimObject*>(mNested[i]) == object)
      {
         mNested.erase(i);
         break;
      }
}

bool WorldEditorSelection::holdsObject(SimObject* object)
{
   resolvePersistentIds();
   if (mMemberIndex.contains(object))
      return true;
   // Copied first: a nested search may resolve identities that change the list.
   const Vector<WorldEditorSelection*> nested = mNested;
   for (WorldEditorSelection* selection : nested)
      if (selection != this && selection->holdsObject(object))
         return true;
   return false;
}

void WorldEditorSelection::refreshCentroid()
{
   if (mCentroidValid)
      return;
   resolvePersistentIds();
   mCentroidValid = true;
   mHasGlobalBounds = false;
   mCentroid = Point3F();
   mBoxCentroid = Point3F();
   mBounds = Box3F(Point3F(1e10f, 1e10f, 1e10f), Point3F(-1e10f, -1e10f, -1e10f));
   if (empty())
      return;
   forEachSceneMember(*this,
                      [&](SceneObject* object)
                      {
                         mCentroid += object->transformRef().getPosition();
                         const Box3F& box = object->getWorldBox();
                         for (U32 axis = 0; axis < 3; axis++)
                         {
                            mBounds.minExtents[axis] =
                                std::min(mBounds.minExtents[axis], box.minExtents[axis]);
                            mBounds.maxExtents[axis] =
                                std::max(mBounds.maxExtents[axis], box.maxExtents[axis]);
                         }
                         if (object->isGlobalBounds())
                            mHasGlobalBounds = true;
                      });
   // Every member counts in the divisor, scene object or not.
   mCentroid *= 1.0f / F32(size());
   mBoxCentroid = (mBounds.minExtents + mBounds.maxExtents) * 0.5f;
}

const Point3F& WorldEditorSelection::getCentroid()
{
   refreshCentroid();
   return mCentroid;
}

const Point3F& WorldEditorSelection::getBoxCentroid()
{
   refreshCentroid();
   return mBoxCentroid;
}

const Box3F& WorldEditorSelection::getBounds()
{
   refreshCentroid();
   return mBounds;
}

bool WorldEditorSelection::containsGlobalBounds()
{
   refreshCentroid();
   return mHasGlobalBounds;
}

Point3F WorldEditorSelection::getBoundsFloorCentre()
{
   refreshCentroid();
   return Point3F(mBoxCentroid.x, mBoxCentroid.y,
                  mBoxCentroid.z - (mBounds.maxExtents.z - mBounds.minExtents.z) * 0.5f);
}

bool WorldEditorSelection::centroidMovedSinceSave()
{
   const Point3F& c = getCentroid();
   // Written as negated equality so that a NaN component counts as moved.
   return !(c.x == mSavedCentroid.x) || !(c.y == mSavedCentroid.y) || !(c.z == mSavedCentroid.z);
}

// --- bulk operations ------------------------------------------------------------------------------

void WorldEditorSelection::placeMember(SceneObject* object, const MatrixF& transform)
{
   object->setTransform(transform);
   mPlacements.push_back({object, transform, object->getScale()});
}

void WorldEditorSelection::offset(const Point3F& delta, F32 gridSize)
{
   mPlacements.clear();
   mPlacements.reserve(size());
   // A grid size that is no finite number would make every position NaN.
   if (!std::isfinite(gridSize))
      gridSize = 0.0f;
   forEachSceneMember(*this,
                      [&](SceneObject* object)
                      {
                         MatrixF transform = object->transformRef();
                         Point3F p = transform.getPosition() + delta;
                         if (gridSize != 0.0f)
                            p = Point3F(snapTowardZero(p.x, gridSize), snapTowardZero(p.y, gridSize),
                                        snapTowardZero(p.z, gridSize));
                         transform.setPosition(p);
                         placeMember(object, transform);
                      });
   mCentroidValid = false;
}

void WorldEditorSelection::moveCentroidTo(bool useBoxCentroid, const Point3F& target)
{
   refreshCentroid();
   const Point3F reference = (mHasGlobalBounds || !useBoxCentroid) ? mCentroid : mBoxCentroid;
   offset(target - reference, 0.0f);
}

void WorldEditorSelection::setMemberOrientation(const MatrixF& orientation)
{
   forEachSceneMember(*this,
                      [&](SceneObject* object)
                      {
                         MatrixF transform = orientation;
                         transform.setPosition(object->transformPosition());
                         object->setTransform(transform);
                      });
   mCentroidValid = false;
}

void WorldEditorSelection::setMemberOrientationEuler(const EulerAnglesF& euler)
{
   forEachSceneMember(*this, [&](SceneObject* object)
                      { object->setTransform(MatrixF(euler, object->transformRef().getPosition())); });
}

void WorldEditorSelection::rotateAbout(const EulerAnglesF& euler, const Point3F& centre)
{
   mPlacements.clear();
   mPlacements.reserve(size());
   const MatrixF rotation(euler);
   if (size() == 1)
   {
      SceneObject* object = dynamic_cast<SceneObject*>(at(0));
      if (object)
      {
         // The offset from the centre in the member's local axes; the turn pivots there.
         const MatrixF& transform = object->transformRef();
         const Point3F local = rotationOf(object->getWorldTransform()).mulV(transform.getPosition() - centre);
         MatrixF toPivot, fromPivot;
         toPivot.setPosition(-local);
         fromPivot.setPosition(local);
         MatrixF result = transform;
         result.mul(toPivot);
         result.mul(rotation);
         result.mul(fromPivot);
         placeMember(object, result);
      }
   }
   else
      forEachSceneMember(*this,
                         [&](SceneObject* object)
                         {
                            const MatrixF& transform = object->transformRef();
                            const Point3F p = transform.getPosition();
                            MatrixF result = rotationOf(transform) * rotationOf(object->getWorldTransform()) *
                                             rotation * rotationOf(transform);
                            result.normalize();
                            result.setPosition(rotation.mulV(p - centre) + centre);
                            placeMember(object, result);
                         });
   mCentroidValid = false;
}

void WorldEditorSelection::rotateMembersInPlace(const EulerAnglesF& euler)
{
   const MatrixF rotation(euler);
   forEachSceneMember(*this,
                      [&](SceneObject* object) { object->setTransform(object->transformRef() * rotation); });
}

void WorldEditorSelection::scaleBy(const Point3F& factor)
{
   forEachSceneMember(*this, [&](SceneObject* object)
                      { object->setScale(clampedScale(perAxis(object->getScale(), factor))); });
   mCentroidValid = false;
}

void WorldEditorSelection::scaleAbout(const Point3F& factor, const Point3F& centre)
{
   forEachSceneMember(*this,
                      [&](SceneObject* object)
                      {
                         const Point3F oldScale = object->getScale();
                         const Point3F requested = perAxis(oldScale, factor);
                         object->setScale(clampedScale(requested));
                         const Point3F newScale = object->getScale();
                         for (U32 axis = 0; axis < 3; axis++)
                            if (std::fabs(newScale[axis] - requested[axis]) > 1e-4f)
                               return;
                         Point3F p = object->transformRef().getPosition();
                         for (U32 axis = 0; axis < 3; axis++)
                            // An axis of old scale 0 has no ratio: its position stays.
                            if (oldScale[axis] != 0.0f)
                               p[axis] = centre[axis] +
                                         (p[axis] - centre[axis]) * (newScale[axis] / oldScale[axis]);
                         object->placeAt(p);
                      });
}

void WorldEditorSelection::setMemberScale(const Point3F& scale)
{
   forEachSceneMember(*this, [&](SceneObject* object) { object->setScale(scale); });
   mCentroidValid = false;
}

void WorldEditorSelection::setMemberScaleAbout(const Point3F& scale, const Point3F& centre)
{
   forEachSceneMember(*this,
                      [&](SceneObject* object)
                      {
                         const Point3F p = object->transformRef().getPosition();
                         object->placeAt(centre + perAxis(p - centre, scale));
                         object->setScale(scale);
                      });
}

void WorldEditorSelection::setMemberSize(const Point3F& size)
{
   forEachSceneMember(*this,
                      [&](SceneObject* object)
                      {
                         if (object->isGlobalBounds())
                            return;
                         const Point3F extent = object->getObjBox().getExtents();
                         Point3F scale = object->getScale();
                         for (U32 axis = 0; axis < 3; axis++)
                            if (extent[axis] != 0.0f)
                               scale[axis] = size[axis] / extent[axis];
                         object->setScale(scale);
                      });
}

void WorldEditorSelection::growMembersBy(const Point3F& delta)
{
   forEachSceneMember(*this,
                      [&](SceneObject* object)
                      {
                         if (object->isGlobalBounds())
                            return;
                         Point3F scale = object->getScale();
                         const Point3F extent = perAxis(object->getObjBox().getExtents(), scale);
                         for (U32 axis = 0; axis < 3; axis++)
                            if (extent[axis] != 0.0f)
                               scale[axis] = (extent[axis] + delta[axis]) / extent[axis] * scale[axis];
                         object->setScale(scale);
                      });
}

void WorldEditorSelection::suspendMemberCollision()
{
   forEachSceneMember(*this, [](SceneObject* object) { object->suspendCollision(); });
}

void WorldEditorSelection::resumeMemberCollision()
{
   forEachSceneMember(*this, [](SceneObject* object) { object->resumeCollision(); });
}

void WorldEditorSelection::reapplyMemberTransforms()
{
   // The placements are taken first: a setTransform reaching scripts could change the members.
   Vector<Placement> placements;
   placements.swap(mPlacements);
   U32 next = 0;
   forEachSceneMember(*this,
                      [&](SceneObject* object)
                      {
                         const Point3F scale = object->getScale();
                         // Compared bit for bit: the same input to setTransform as the last call.
                         bool placed = false;
                         if (next < placements.size() && placements[next].object == object)
                         {
                            const Placement& placement = placements[next++];
                            placed = std::memcmp(&placement.transform, &object->transformRef(),
                                                 sizeof(MatrixF)) == 0 &&
                                     std::memcmp(&placement.scale, &scale, sizeof(Point3F)) == 0;
                         }
                         if (!placed)
                         {
                            const MatrixF transform = object->transformRef();
                            object->setTransform(transform);
                         }
                         object->setScale(scale);
                      });
   // The storage is kept for the next step.
   placements.clear();
   if (mPlacements.empty())
      mPlacements.swap(placements);
}

// --- script surface -------------------------------------------------------------------------------

namespace
{
const char* formatPoint(const Point3F& p)
{
   char text[256];
   std::snprintf(text, sizeof(text), "%g %g %g", p.x, p.y, p.z);
   return Con::cstringToReturnBuffer(text);
}

/// The set the argument names, or null after the error line of the method.
SimSet* argumentSet(const char* method, const char* text)
{
   SimSet* set = dynamic_cast<SimSet*>(Sim::lookupObject(text));
   if (!set)
      Con::errorPrintf("WorldEditorSelection::%s - no SimSet '%s'", method, text);
   return set;
}

/// Visits the members the other set had when the walk began. They are taken first: subtracting
/// the selection from itself shrinks it during the walk, and a walk by index would then skip
/// every other member.
template<class Fn> void walkMembers(SimSet* set, Fn fn)
{
   Vector<SimObjectPtr<SimObject>> members;
   members.reserve(set->size());
   for (U32 i = 0; i < set->size(); i++)
      members.push_back(set->at(i));
   for (SimObjectPtr<SimObject>& member : members)
      if (member.get())
         fn(member.get());
}
} // namespace

ConsoleMethod(WorldEditorSelection, containsGlobalBounds, bool, 2, 2, "")
{
   return object->containsGlobalBounds();
}

ConsoleMethod(WorldEditorSelection, getCentroid, const char*, 2, 2, "")
{
   return formatPoint(object->getCentroid());
}

ConsoleMethod(WorldEditorSelection, getBoxCentroid, const char*, 2, 2, "")
{
   return formatPoint(object->getBoxCentroid());
}

ConsoleMethod(WorldEditorSelection, offset, void, 3, 4, "")
{
   Point3F delta;
   std::sscanf(argv[2], "%g %g %g", &delta.x, &delta.y, &delta.z);
   const F32 gridSize = argc > 3 ? F32(std::atof(argv[3])) : 0.0f;
   object->offset(delta, gridSize);
   object->reapplyMemberTransforms();
}

ConsoleMethod(WorldEditorSelection, subtract, void, 3, 3, "")
{
   if (SimSet* set = argumentSet("subtract", argv[2]))
      walkMembers(set, [&](SimObject* member) { object->dropObject(member); });
}

ConsoleMethod(WorldEditorSelection, union, void, 3, 3, "")
{
   if (SimSet* set = argumentSet("union", argv[2]))
      walkMembers(set, [&](SimObject* member) { object->addObject(member); });
}
