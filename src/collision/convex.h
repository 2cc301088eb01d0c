#pragma once

// Convexes: collision geometry broken into convex pieces. A moving object keeps its own convex
// and a working list of the convex pieces of the objects around it, refreshed each tick from the
// scene container; for each pair that may touch it keeps a collision state that tracks their
// distance with the GJK algorithm, warm-started from the previous tick. Pairs within a tolerance
// give contacts from the features (vertices, edges, faces) facing each other.
//
// Every object that owns convexes keeps one plain Convex as the head of a ring of its pieces; the
// head is never placed in a working list. A link sits in two circular lists at once: the working
// list of the convex that gathered it and the reference list of the convex it points to. Links
// and state links are recycled through free lists carved from one block allocator. Main thread
// only.

#include "core/util/vector.h"
#include "math/mBox.h"
#include "math/mMatrix.h"

class AbstractPolyList;
class CollisionState;
class Convex;
class MatInstance;
class SceneObject;
struct CollisionHitList;

enum ConvexKind : U32
{
   UnknownConvexKind = 0,
   BoxConvexKind = 1,
   TerrainConvexKind = 2,
   ShapeBaseConvexKind = 3,
   TSStaticPolysoupConvexKind = 7,
   ConvexShapeCollisionConvexKind = 9,
};

struct ConvexLink
{
   ConvexLink* workingNext = this;
   ConvexLink* workingPrev = this;
   ConvexLink* referenceNext = this;
   ConvexLink* referencePrev = this;
   Convex* convex = nullptr;
};

struct CollisionStateLink
{
   CollisionStateLink* next = this;
   CollisionStateLink* prev = this;
   CollisionState* state = nullptr;
};

/// The features of a convex that face a direction, in world space.
class ConvexFeatureSet
{
public:
   struct Edge
   {
      U32 vertex[2];
   };
   struct Face
   {
      Point3F normal;
      U32 vertex[3];
   };

   ConvexFeatureSet();
   /// Empties the lists and clears material and object.
   void reset();

   /// Contacts between this set (A) and B: A's vertices against B's faces, B's vertices against
   /// A's faces, A's edges against B's edges. Every hit names B's object; normals point from B to
   /// A. Hits are appended while the list has room.
   bool collide(ConvexFeatureSet& b, CollisionHitList* list, F32 tolerance);

   Vector<Point3F> mVertexList;
   Vector<Edge> mEdgeList;
   Vector<Face> mFaceList;
   MatInstance* mMaterial = nullptr;
   SceneObject* mObject = nullptr;

private:
   /// Each edge's bounds while collide runs, in blocks of four edges: their four least x, four
   /// greatest x, then y and z alike. Kept so the array is allocated once.
   Vector<F32> mEdgeBlocks;

   void testVertex(const Point3F& point, CollisionHitList* list, bool flip, F32 tolerance);
   /// A's edge a0-a1 against every edge of this set. 'magnitude' is the largest coordinate
   /// magnitude of this set's vertices, and mEdgeBlocks hold its edges' bounds (prepareEdgeTests).
   void testEdge(ConvexFeatureSet* a, const Point3F& a0, const Point3F& a1, CollisionHitList* list,
                 F32 tolerance, F32 magnitude);
   /// A's edge a0-a1 (w = a1 - a0, ww its squared length) against this set's edge 'index'.
   void testEdgePair(ConvexFeatureSet* a, const Point3F& a0, const Point3F& w, F32 ww, U32 index,
                     CollisionHitList* list, F32 tolerance);
   /// Fills mEdgeBlocks with the edges' bounds; returns the largest coordinate magnitude of the
   /// vertices (NaN coordinates skipped).
   F32 prepareEdgeTests();
   /// Whether the point lies on the back (not in front) of every face.
   bool isBehindEveryFace(const Point3F& point) const;
};

class Convex
{
public:
   Convex();
   virtual ~Convex();
   Convex(const Convex&) = delete;
   Convex& operator=(const Convex&) = delete;

   // --- the piece's geometry (overridden by the kinds) ------------------------------------------------
   /// By value: a pair of convexes is often asked for both transforms at once.
   virtual MatrixF objectTransform();
   virtual Point3F objectScale();
   /// The owner's object box scaled and transformed by the matrix.
   virtual Box3F computeBounds(const MatrixF& matrix, const Point3F& scale);
   virtual Box3F worldBox();
   /// The point of the piece farthest along a direction, in the piece's space.
   virtual Point3F supportPointToward(const Point3F& direction) { return Point3F::Zero; }
   virtual void collectFeatures(const MatrixF& matrix, const Point3F& direction, ConvexFeatureSet* set);
   virtual void collectPolyList(AbstractPolyList* list) {}
   /// Debug drawing of every convex of the working list.
   virtual void drawWorkingList();
   /// Debug drawing of the piece: its collision polygons as outlines.
   virtual void drawDebug();

   // --- rings and lists -------------------------------------------------------------------------------
   /// Links the convex into this ring right after this one.
   void insertInRing(Convex* convex);
   Convex* ringNext() const { return mRingNext; }
   /// Puts a link to the convex at the front of this working list and of its reference list.
   void linkToWorkingList(Convex* convex);
   /// Deletes every convex of this ring (this one excluded) that no working list points at.
   void deleteUnreferenced();
   /// Deletes every convex of this ring but this one.
   void deleteAllLinked();
   void emptyWorkingList();
   /// Drops working-list convexes whose box is apart from 'box' or whose owner's collision is
   /// suspended, then asks the objects of 'typeMask' near the box for their convexes.
   void refreshWorkingList(const Box3F& box, U32 typeMask);
   /// The same, with one container search for both: also lists, in the order the search finds
   /// them, the objects of 'alsoMask' whose box touches 'alsoBox' (which lies inside 'box').
   void refreshWorkingList(const Box3F& box, U32 typeMask, U32 alsoMask, const Box3F& alsoBox,
                           Vector<SceneObject*>* also);
   /// Keeps a state for every working-list convex near the body and deletes states gone apart.
   void refreshStates(const MatrixF& matrix, const Point3F& scale, const Point3F* displacement);
   /// The state of the nearest pair when nearer than 'ignoreBeyond', else null.
   CollisionState* nearestState(const MatrixF& matrix, const Point3F& scale, F32 ignoreBeyond);
   /// Appends the contacts of every pair within the tolerance; true when the list holds any.
   bool gatherContacts(const MatrixF& matrix, const Point3F& scale, CollisionHitList* list, F32 tolerance);

   ConvexLink& workingList() { return mWorking; }
   ConvexLink& referenceList() { return mReference; }
   CollisionStateLink& stateList() { return mStateList; }
   /// The convex in this working list of that kind and owner, or null.
   Convex* findInWorkingList(U32 kind, SceneObject* object);

   SceneObject* mObject = nullptr;
   U32 mKind = UnknownConvexKind;
   U32 mTag = 0;

   // --- the shared tag --------------------------------------------------------------------------------
   /// Advances the tag; when it wraps every convex's tag is reset first, so an old stamp can never
   /// match again. Stamps are never 0.
   static U32 nextTag();
   static U32 currentTag();
   /// Sets the tag, so that a test can bring it near the point where it wraps.
   static void setCurrentTag(U32 tag);

   // --- link storage ----------------------------------------------------------------------------------
   static ConvexLink* allocateLink();
   static void freeLink(ConvexLink* link);
   static CollisionStateLink* allocateStateLink();
   static void freeStateLink(CollisionStateLink* link);

private:
   Convex* mRingNext;
   Convex* mRingPrev;
   CollisionStateLink mStateList;
   ConvexLink mWorking;
   ConvexLink mReference;
   Convex* mAllNext = nullptr;
   Convex* mAllPrev = nullptr;
   /// The ring-change count at which deleteUnreferenced last left this ring with none to delete.
   U64 mRingCleanAt = 0;
};

/// The pair of convexes whose distance is tracked; v points from b to a in world space.
class CollisionState
{
public:
   CollisionState() = default;
   /// Returns both links, which takes the state out of both convexes' lists.
   virtual ~CollisionState();
   CollisionState(const CollisionState&) = delete;
   CollisionState& operator=(const CollisionState&) = delete;

   virtual void swapSides() {}
   virtual void bindConvexes(Convex* a, Convex* b, const MatrixF& a2w, const MatrixF& b2w) {}
   virtual F32 computeDistance(const MatrixF& a2w, const MatrixF& b2w, F32 ignoreBeyond) { return 0.0f; }

   CollisionStateLink* mLinkA = nullptr;
   CollisionStateLink* mLinkB = nullptr;
   Convex* mA = nullptr;
   Convex* mB = nullptr;
   F32 mDist = 0.0f;
   Point3F mV;
};

/// The GJK distance between two convexes, with Johnson's sub-algorithm over cached
/// sub-determinants.
class GjkCollisionState : public CollisionState
{
public:
   GjkCollisionState() = default;

   void swapSides() override;
   void bindConvexes(Convex* a, Convex* b, const MatrixF& a2w, const MatrixF& b2w) override;
   F32 computeDistance(const MatrixF& a2w, const MatrixF& b2w, F32 ignoreBeyond) override;
   /// v from the support points of both convexes toward the origin's direction.
   void restart(const MatrixF& a2w, const MatrixF& b2w);

   U32 simplexBits() const { return mBits; }

private:
   bool reduceSimplex();
   bool simplexValid(U32 set) const;
   Point3F simplexPoint(U32 set) const;
   void updateDeterminants();

   Point3F mP[4];
   Point3F mQ[4];
   Point3F mY[4];
   U32 mBits = 0;
   U32 mAllBits = 0;
   F32 mDet[16][4] = {};
   F32 mDp[4][4] = {};
   S32 mLast = 0;
   U32 mLastBit = 0;
};
