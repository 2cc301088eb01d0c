#pragma once

// WorldEditorSelection: the objects the world editor has selected, an ordered non-owning set with
// a cached centroid, box centroid and bounds of its scene-object members, and the bulk moves,
// turns and scales the editor applies to all of them at once. Members that are no SceneObject may
// be in the set; the transforms and the bounds skip them. Besides the ordered list the set keeps a
// hashed index of its direct members and a list of the selections nested in it, so that adding
// many objects and asking whether one is held stay cheap.

#include "console/simPersistSet.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"

#include "core/util/pointerSet.h"

class SceneObject;

class WorldEditorSelection : public SimPersistSet
{
   typedef SimPersistSet Parent;

public:
   DECLARE_CONOBJECT(WorldEditorSelection);

   WorldEditorSelection();

   void allowSaving(bool save) override;
   /// Refused silently for an object already held (also through a nested selection), a locked set,
   /// the set itself, a selection holding this one and this set's ancestor groups.
   void addObject(SimObject* object) override;
   /// Nothing for an object the set does not hold or while the set is locked.
   void dropObject(SimObject* object) override;
   void removeAllObjects() override;
   /// The set becomes what emptying it and adding each object in turn would make it. When nothing
   /// beyond the set sees members come and go (no change signal subscriber, host callback or
   /// script method for them), the members that stay are not taken out and put back: a rubber band
   /// refilled every frame costs a walk of the list while it holds the same objects.
   void setMembers(const Vector<SceneObject*>& objects);
   /// A member being deleted leaves the set even while it is locked.
   void onWatchedObjectDeleted(SimObject* object) override;
   void onObjectRemoved(SimObject* object) override;

   // --- cached values (each query refreshes first) -------------------------------------------------
   const Point3F& getCentroid();
   const Point3F& getBoxCentroid();
   const Box3F& getBounds();
   bool containsGlobalBounds();
   /// The centre of the bottom face of the bounds.
   Point3F getBoundsFloorCentre();
   /// The object is a member, directly or in a nested selection.
   bool holdsObject(SimObject* object);

   void refreshCentroid();
   void invalidateCentroid() { mCentroidValid = false; }
   bool isCentroidValid() const { return mCentroidValid; }
   void saveCentroid() { mSavedCentroid = getCentroid(); }
   /// Any component of the current centroid differs from the saved one (NaN counts as different).
   bool centroidMovedSinceSave();

   bool selectsMembers() const { return mSelectsMembers; }
   void setSelectsMembers(bool selects) { mSelectsMembers = selects; }

   // --- bulk operations on the scene-object members ------------------------------------------------
   /// Moves by delta; a grid size other than 0 snaps each coordinate toward zero onto its multiples.
   void offset(const Point3F& delta, F32 gridSize);
   void moveCentroidTo(bool useBoxCentroid, const Point3F& target);
   void setMemberOrientation(const MatrixF& orientation);
   void setMemberOrientationEuler(const EulerAnglesF& euler);
   /// One member turns about its own axes, several about the world axes; both pivot about centre.
   void rotateAbout(const EulerAnglesF& euler, const Point3F& centre);
   void rotateMembersInPlace(const EulerAnglesF& euler);
   /// Scales per axis, clamped to [0.01, 1000].
   void scaleBy(const Point3F& factor);
   void scaleAbout(const Point3F& factor, const Point3F& centre);
   void setMemberScale(const Point3F& scale);
   /// Positions move by the new absolute scale about centre, not by a ratio.
   void setMemberScaleAbout(const Point3F& scale, const Point3F& centre);
   /// Members with global bounds are skipped; an axis of zero extent keeps its scale.
   void setMemberSize(const Point3F& size);
   void growMembersBy(const Point3F& delta);
   void suspendMemberCollision();
   void resumeMemberCollision();
   /// A member whose transform and scale are still what a bulk operation of this set just gave it
   /// is not set a second time (setTransform of an unchanged matrix has nothing left to do); its
   /// setScale still runs.
   void reapplyMemberTransforms();

   static constexpr F32 MinScale = 0.01f;
   static constexpr F32 MaxScale = 1000.0f;

private:
   /// Takes the member off the two indexes.
   void forget(SimObject* object);
   bool isAncestorGroup(SimObject* object) const;
   /// setTransform on a member, remembered for reapplyMemberTransforms.
   void placeMember(SceneObject* object, const MatrixF& transform);

   /// A member's transform and scale right after this set placed it.
   struct Placement
   {
      SceneObject* object;
      MatrixF transform;
      Point3F scale;
   };

   Point3F mCentroid;
   Point3F mBoxCentroid;
   Box3F mBounds;
   bool mCentroidValid = false;
   bool mHasGlobalBounds = false;
   bool mSelectsMembers = false;
   Point3F mSavedCentroid;

   PointerSet<SimObject> mMemberIndex;
   /// The direct members that are selections themselves, searched by holdsObject.
   Vector<WorldEditorSelection*> mNested;
   /// The placements of the last bulk operation, in member order; emptied when the members change
   /// and by reapplyMemberTransforms.
   Vector<Placement> mPlacements;
   /// The object end count (Sim::objectEndCount) when setMembers last ended, all members alive.
   U32 mAliveAtEnds = 0;
   bool mAliveKnown = false;
};
