/*
 * Finds the convexes near a moving one, measures their distances and turns close pairs into
 * contacts. refreshWorkingList links nearby pieces, refreshStates keeps a collision state for
 * those whose boxes come close, nearestState runs the distance search, and gatherContacts builds
 * hits from the distance and vector that search left in each state. Convexes are tied together by
 * circular lists with the owner as sentinel: a ring of pieces, working links paired with reference
 * links, and state links. Links are recycled through free lists, and a shared tag marks convexes
 * already seen in a pass.
 */
#include "collision/convex.h"

#include "collision/collision.h"
#include "collision/concretePolyList.h"
#include "core/util/dataChunker.h"
#include "scene/sceneContainer.h"
#include "scene/sceneObject.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
/// The shared tag starts with every bit set, so the first stamp comes right after a wrap.
U32 gTag = 0xFFFFFFFFu;
// Head of the list of all living convexes, which nextTag walks to clear old tags when the counter
// wraps.
Convex* gAllConvexes = nullptr;

// Being local, the chunker is made on first use. Links are not given back to it one by one; they
// wait in the free lists below for reuse.
DataChunker& linkChunker()
{
   static DataChunker sChunker(DataChunker::DefaultChunkSize);
   return sChunker;
}

// Sentinel of a circular list threaded through the working pointers. It is empty when it points to
// itself.
ConvexLink gFreeLinks;
CollisionStateLink gFreeStateLinks;
/// Counts the changes that can leave a ring holding an unreferenced convex (a reference dropped, a
/// convex put in a ring): a ring walked clean since the last change has nothing to delete.
U64 gRingChanges = 1;

// Leaves the link pointing to itself, so unlinking it again changes nothing. freeLink and the two
// functions below rely on the same convention.
void unlinkWorking(ConvexLink* link)
{
   link->workingPrev->workingNext = link->workingNext;
   link->workingNext->workingPrev = link->workingPrev;
   link->workingNext = link->workingPrev = link;
}

void unlinkReference(ConvexLink* link)
{
   link->referencePrev->referenceNext = link->referenceNext;
   link->referenceNext->referencePrev = link->referencePrev;
   link->referenceNext = link->referencePrev = link;
}

void unlinkState(CollisionStateLink* link)
{
   link->prev->next = link->next;
   link->next->prev = link->prev;
   link->next = link->prev = link;
}

void pushStateLink(CollisionStateLink& head, CollisionStateLink* link)
{
   link->next = head.next;
   link->prev = &head;
   head.next->prev = link;
   head.next = link;
}

// Boxes that merely touch are not apart, because the comparisons are strict.
bool boxesApart(const Box3F& a, const Box3F& b)
{
   for (U32 axis = 0; axis < 3; axis++)
      if (a.minExtents[axis] > b.maxExtents[axis] || b.minExtents[axis] > a.maxExtents[axis])
         return true;
   return false;
}

/// matrix × diag(scale).
MatrixF scaledMatrix(const MatrixF& matrix, const Point3F& scale)
{
   MatrixF scaled = matrix;
   scaled.scale(scale);
   return scaled;
}

/// A world direction as the piece's space sees it for support points: the support of M X toward
/// d is M times the support of X toward M transposed d (not M inverse d, which differs under a
/// non-uniform scale).
Point3F localDirection(const MatrixF& toWorld, const Point3F& d)
{
   // Multiplies by the transposed upper 3×3 part. With a scale of 2 along x, (1, 1, 0) becomes (2,
   // 1, 0). The length changes too, so users may rely on the direction only.
   return Point3F(toWorld(0, 0) * d.x + toWorld(1, 0) * d.y + toWorld(2, 0) * d.z,
                  toWorld(0, 1) * d.x + toWorld(1, 1) * d.y + toWorld(2, 1) * d.z,
                  toWorld(0, 2) * d.x + toWorld(1, 2) * d.y + toWorld(2, 2) * d.z);
}

/// The collision states of 'convex', each with this convex as its a side.
template<class Visit> void forEachState(Convex* convex, CollisionStateLink& head, Visit&& visit)
{
   for (CollisionStateLink* link = head.next; link != &head;)
   {
      // The next link is read before the visit, so visiting may change this link. Swapping first
      // lets visitors take mB as the other convex, whichever side created the state.
      CollisionStateLink* next = link->next;
      CollisionState* state = link->state;
      if (state->mB == convex)
         state->swapSides();
      visit(state);
      link = next;
   }
}
} // namespace

// --- link storage ------------------------------------------------------------------------------------

ConvexLink* Convex::allocateLink()
{
   // A link from the free list is detached only from its working neighbours, as freeLink has
   // already taken it out of its reference list.
   ConvexLink* link = gFreeLinks.workingNext;
   if (link != &gFreeLinks)
      unlinkWorking(link);
   else
      link = new (linkChunker().allocBytes(sizeof(ConvexLink))) ConvexLink();
   link->convex = nullptr;
   return link;
}

void Convex::freeLink(ConvexLink* link)
{
   // Dropping a reference may leave a convex unreferenced, so rings checked earlier have to be
   // walked again.
   gRingChanges++;
   unlinkWorking(link);
   unlinkReference(link);
   link->convex = nullptr;
   link->workingNext = gFreeLinks.workingNext;
   link->workingPrev = &gFreeLinks;
   gFreeLinks.workingNext->workingPrev = link;
   gFreeLinks.workingNext = link;
}

CollisionStateLink* Convex::allocateStateLink()
{
   CollisionStateLink* link = gFreeStateLinks.next;
   if (link != &gFreeStateLinks)
      unlinkState(link);
   else
      link = new (linkChunker().allocBytes(sizeof(CollisionStateLink))) CollisionStateLink();
   link->state = nullptr;
   return link;
}

void Convex::freeStateLink(CollisionStateLink* link)
{
   unlinkState(link);
   link->state = nullptr;
   pushStateLink(gFreeStateLinks, link);
}

// --- the shared tag ----------------------------------------------------------------------------------

U32 Convex::nextTag()
{
   // On a wrap all stored tags are cleared, or an old stamp could equal a new tag. 0 is the
   // cleared value and is therefore never handed out by this function.
   if (++gTag == 0)
   {
      for (Convex* convex = gAllConvexes; convex; convex = convex->mAllNext)
         convex->mTag = 0;
      gTag = 1;
   }
   return gTag;
}

U32 Convex::currentTag()
{
   return gTag;
}

void Convex::setCurrentTag(U32 tag)
{
   gTag = tag;
}

// --- convexes ----------------------------------------------------------------------------------------

Convex::Convex() : mRingNext(this), mRingPrev(this)
{
   // A new convex is a ring of its own and goes to the front of the list of all convexes.
   mAllNext = gAllConvexes;
   if (gAllConvexes)
      gAllConvexes->mAllPrev = this;
   gAllConvexes = this;
}

Convex::~Convex()
{
   mRingPrev->mRingNext = mRingNext;
   mRingNext->mRingPrev = mRingPrev;
   // Deleting a state frees its links on both convexes, which takes the first entry off this list
   // and lets the loop end.
   while (mStateList.next != &mStateList)
      delete mStateList.next->state;
   // Both directions have to be released: the links by which this convex lists others, and those
   // by which others list it. Otherwise a foreign working list would keep a pointer to a dead
   // convex.
   while (mWorking.workingNext != &mWorking)
      freeLink(mWorking.workingNext);
   while (mReference.referenceNext != &mReference)
      freeLink(mReference.referenceNext);
   if (mAllPrev)
      mAllPrev->mAllNext = mAllNext;
   else
      gAllConvexes = mAllNext;
   if (mAllNext)
      mAllNext->mAllPrev = mAllPrev;
}

MatrixF Convex::objectTransform()
{
   return mObject ? mObject->transformRef() : MatrixF::Identity;
}

Point3F Convex::objectScale()
{
   return mObject ? mObject->getScale() : Point3F(1.0f, 1.0f, 1.0f);
}

Box3F Convex::computeBounds(const MatrixF& matrix, const Point3F& scale)
{
   Box3F box = mObject ? mObject->getObjBox() : Box3F();
   box.minExtents =
       Point3F(box.minExtents.x * scale.x, box.minExtents.y * scale.y, box.minExtents.z * scale.z);
   box.maxExtents =
       Point3F(box.maxExtents.x * scale.x, box.maxExtents.y * scale.y, box.maxExtents.z * scale.z);
   // The object's box is scaled along its own axes before the matrix is applied, the same order
   // that scaledMatrix gives.
   matrix.mul(box);
   return box;
}

Box3F Convex::worldBox()
{
   return mObject ? mObject->getWorldBox() : Box3F();
}

void Convex::collectFeatures(const MatrixF& matrix, const Point3F& direction, ConvexFeatureSet* set)
{
   // The base convex offers no features; shapes that have some override this and fill the set.
   set->mObject = nullptr;
}

// The convex must be alone in its ring, since its ring pointers are overwritten. Until it is
// linked to a working list it has no reference, and a call to deleteUnreferenced on this ring
// would delete it.
void Convex::insertInRing(Convex* convex)
{
   gRingChanges++;
   convex->mRingNext = mRingNext;
   convex->mRingPrev = this;
   mRingNext->mRingPrev = convex;
   mRingNext = convex;
}

void Convex::linkToWorkingList(Convex* convex)
{
   // One link sits in two lists, this convex's working list and the other's reference list, so
   // freeing it updates both. Duplicates are not looked for; callers check with findInWorkingList
   // first.
   ConvexLink* link = allocateLink();
   link->convex = convex;
   link->workingNext = mWorking.workingNext;
   link->workingPrev = &mWorking;
   mWorking.workingNext->workingPrev = link;
   mWorking.workingNext = link;
   link->referenceNext = convex->mReference.referenceNext;
   link->referencePrev = &convex->mReference;
   convex->mReference.referenceNext->referencePrev = link;
   convex->mReference.referenceNext = link;
}

Convex* Convex::findInWorkingList(U32 kind, SceneObject* object)
{
   for (ConvexLink* link = mWorking.workingNext; link != &mWorking; link = link->workingNext)
      if (link->convex->mKind == kind && link->convex->mObject == object)
         return link->convex;
   return nullptr;
}

void Convex::deleteUnreferenced()
{
   // The change counter is shared by all rings while mRingCleanAt belongs to this one, so a change
   // elsewhere also causes a new walk. It costs time but skips no needed deletion.
   if (mRingCleanAt == gRingChanges)
      return;
   const U64 before = gRingChanges;
   // The walk starts behind this convex and stops on reaching it again, so the head of the ring is
   // never deleted here.
   for (Convex* convex = mRingNext; convex != this;)
   {
      Convex* next = convex->mRingNext;
      if (convex->mReference.referenceNext == &convex->mReference)
         delete convex;
      convex = next;
   }
   // A deletion frees links that may leave others unreferenced: only a walk that deleted nothing
   // leaves the ring known clean.
   if (gRingChanges == before)
      mRingCleanAt = before;
}

void Convex::deleteAllLinked()
{
   // The destructor takes a convex out of its ring, so mRingNext moves on with each deletion.
   while (mRingNext != this)
      delete mRingNext;
}

void Convex::emptyWorkingList()
{
   const U32 tag = nextTag();
   while (mWorking.workingNext != &mWorking)
   {
      // The tag is written before the link is freed, because freeLink clears the pointer to the
      // convex.
      mWorking.workingNext->convex->mTag = tag;
      freeLink(mWorking.workingNext);
   }
}

void Convex::refreshWorkingList(const Box3F& box, U32 typeMask)
{
   // With an extra mask of 0 no object reaches the second list, so passing null for it is allowed.
   refreshWorkingList(box, typeMask, 0, box, nullptr);
}

void Convex::refreshWorkingList(const Box3F& box, U32 typeMask, U32 alsoMask, const Box3F& alsoBox,
                                Vector<SceneObject*>* also)
{
   const U32 tag = nextTag();
   for (ConvexLink* link = mWorking.workingNext; link != &mWorking;)
   {
      // freeLink threads the link into the free list and changes its workingNext, so the successor
      // has to be read beforehand.
      ConvexLink* next = link->workingNext;
      Convex* convex = link->convex;
      convex->mTag = tag;
      // Pieces of an object whose collision is suspended leave the list even when their boxes
      // still overlap the query.
      const bool suspended = convex->mObject && convex->mObject->getCollisionSuspendCount() != 0;
      if (suspended || boxesApart(convex->worldBox(), box))
         freeLink(link);
      link = next;
   }

   SceneContainer* container =
       mObject && mObject->getContainer() ? mObject->getContainer() : &SceneContainer::global();
   struct Search
   {
      U32 typeMask;
      U32 alsoMask;
      const Box3F* alsoBox;
      Vector<SceneObject*> found;
      Vector<SceneObject*>* also;
   } search{typeMask, alsoMask, &alsoBox, {}, also};
   // The visit only gathers objects; their convexes are collected after it ends. Both masks share
   // one search over box, and alsoBox narrows the second group further. An object matching both
   // masks goes into both lists.
   container->visitObjectsInBox(
       box, typeMask | alsoMask,
       [](SceneObject* object, void* key)
       {
          Search* search = static_cast<Search*>(key);
          const U32 type = object->getTypeMask();
          if (type & search->typeMask)
             search->found.push_back(object);
          if ((type & search->alsoMask) &&
              (object->isGlobalBounds() || object->getWorldBox().isOverlapped(*search->alsoBox)))
             search->also->push_back(object);
       },
       &search);
   // Each object may link its pieces to this working list, the way collectGroundSlabConvex does.
   for (SceneObject* object : search.found)
      object->collectConvexes(box, this);
}

void Convex::refreshStates(const MatrixF& matrix, const Point3F& scale, const Point3F* displacement)
{
   Box3F box = computeBounds(matrix, scale);
   // The margin of 1 on every side keeps states for pieces that are near but not yet touching.
   box.minExtents -= Point3F(1.0f, 1.0f, 1.0f);
   box.maxExtents += Point3F(1.0f, 1.0f, 1.0f);
   if (displacement)
      for (U32 axis = 0; axis < 3; axis++)
      {
         // Extends the box over the whole motion. A range of 0 to 2 moved by 5 becomes 0 to 7, and
         // moved by -3 it becomes -3 to 2.
         const F32 d = (*displacement)[axis];
         const F32 lo = box.minExtents[axis];
         const F32 hi = box.maxExtents[axis];
         box.minExtents[axis] = std::min(lo, std::min(lo + d, hi + d));
         box.maxExtents[axis] = std::max(hi, std::max(lo + d, hi + d));
      }

   const U32 tag = nextTag();
   for (CollisionStateLink* link = mStateList.next; link != &mStateList;)
   {
      CollisionStateLink* next = link->next;
      CollisionState* state = link->state;
      Convex* other = state->mA == this ? state->mB : state->mA;
      // Marks partners that already have a state with this convex, so the second loop does not add
      // another for the same pair.
      other->mTag = tag;
      if (boxesApart(other->worldBox(), box))
      {
         // Deleting the state frees its other link too, which may be the next one here.
         if (next->state == state)
            next = next->next;
         delete state;
      }
      link = next;
   }
   for (ConvexLink* link = mWorking.workingNext; link != &mWorking; link = link->workingNext)
   {
      Convex* convex = link->convex;
      if (convex->mTag == tag || boxesApart(convex->worldBox(), box))
         continue;
      GjkCollisionState* state = new GjkCollisionState();
      state->bindConvexes(this, convex, matrix, convex->objectTransform());
      // Each side gets its own link, so the state can be reached from both convexes and removed
      // from both when either one is deleted.
      pushStateLink(mStateList, state->mLinkA);
      pushStateLink(convex->mStateList, state->mLinkB);
   }
}

CollisionState* Convex::nearestState(const MatrixF& matrix, const Point3F& scale, F32 ignoreBeyond)
{
   refreshStates(matrix, scale, nullptr);
   const MatrixF a2w = scaledMatrix(matrix, scale);

   CollisionState* best = nullptr;
   F32 minimum = 1.0e30f;
   forEachState(this, mStateList,
                [&](CollisionState* state)
                {
                   const MatrixF b2w = scaledMatrix(state->mB->objectTransform(), state->mB->objectScale());
                   const F32 distance = state->computeDistance(a2w, b2w, ignoreBeyond);
                   // computeDistance may stop early and return only a lower bound above
                   // ignoreBeyond. Such a value can become the minimum, but the final comparison
                   // then rejects it.
                   if (distance < minimum)
                   {
                      best = state;
                      minimum = distance;
                   }
                });
   return ignoreBeyond > minimum ? best : nullptr;
}

bool Convex::gatherContacts(const MatrixF& matrix, const Point3F& scale, CollisionHitList* list,
                            F32 tolerance)
{
   // Kept across calls, so their arrays are allocated once.
   static ConvexFeatureSet sSetA;
   static ConvexFeatureSet sSetB;
   ConvexFeatureSet* sFeaturesA = &sSetA;
   ConvexFeatureSet* sFeaturesB = &sSetB;
   forEachState(this, mStateList,
                [&](CollisionState* state)
                {
                   // mDist dates from the last distance search, so that must have run for the
                   // current placement. The negated form also skips a NaN distance.
                   if (!(state->mDist <= tolerance))
                      return;
                   sFeaturesA->reset();
                   sFeaturesB->reset();
                   const MatrixF omatA = scaledMatrix(matrix, scale);
                   // mV points from B to A. A is therefore asked for the feature along -mV,
                   // towards B, and B for the one along mV.
                   collectFeatures(omatA, localDirection(omatA, -state->mV), sFeaturesA);
                   Convex* b = state->mB;
                   const MatrixF omatB = scaledMatrix(b->objectTransform(), b->objectScale());
                   b->collectFeatures(omatB, localDirection(omatB, state->mV), sFeaturesB);
                   sFeaturesA->collide(*sFeaturesB, list, tolerance);
                });
   return list->count > 0;
}

// --- feature sets ------------------------------------------------------------------------------------

ConvexFeatureSet::ConvexFeatureSet()
{
   mVertexList.reserve(64);
   mEdgeList.reserve(128);
   mFaceList.reserve(64);
}

void ConvexFeatureSet::reset()
{
   mVertexList.clear();
   mEdgeList.clear();
   mFaceList.clear();
   mMaterial = nullptr;
   mObject = nullptr;
}

bool ConvexFeatureSet::collide(ConvexFeatureSet& b, CollisionHitList* list, F32 tolerance)
{
   // Hits from all passes carry B's material and object and have normals on A's side. B's own
   // faces give this directly; in the second pass A's faces are tested, so the normal is flipped
   // and the two fields are replaced afterwards.
   for (const Point3F& vertex : mVertexList)
      b.testVertex(vertex, list, false, tolerance);
   for (const Point3F& vertex : b.mVertexList)
   {
      const U32 before = list->count;
      testVertex(vertex, list, true, tolerance);
      for (U32 i = before; i < list->count; i++)
      {
         list->hits[i].material = b.mMaterial;
         list->hits[i].object = b.mObject;
      }
   }
   if (mEdgeList.empty())
      return true;
   // B's vertex magnitude and edge bounds are the same for every edge of A: found once.
   const F32 magnitude = b.prepareEdgeTests();
   for (const Edge& edge : mEdgeList)
      b.testEdge(this, mVertexList[edge.vertex[0]], mVertexList[edge.vertex[1]], list, tolerance, magnitude);
   return true;
}

void ConvexFeatureSet::testVertex(const Point3F& point, CollisionHitList* list, bool flip, F32 tolerance)
{
   for (const Face& face : mFaceList)
   {
      // Checked for each face, since one point can add a hit on several faces and the array has a
      // fixed size.
      if (list->isFull())
         return;
      const Point3F& f0 = mVertexList[face.vertex[0]];
      const Point3F& f1 = mVertexList[face.vertex[1]];
      const Point3F& f2 = mVertexList[face.vertex[2]];
      const Point3F& n = face.normal;
      const F32 distance = mDot(n, point - f0);
      if (distance < -tolerance || distance > tolerance)
         continue;
      // With clockwise winding seen from the front, n × edge points out of the triangle, so a
      // point inside is negative for all three edges. For n = (0, 0, 1) and an edge from (0, 0, 0)
      // to (0, 1, 0) that vector is (-1, 0, 0), and a point at x = 0.2 gives -0.2. Points exactly
      // on an edge are rejected, and so are NaN results.
      if (!(mDot(point - f0, mCross(n, f1 - f0)) < 0.0f) || !(mDot(point - f1, mCross(n, f2 - f1)) < 0.0f) ||
          !(mDot(point - f2, mCross(n, f0 - f2)) < 0.0f))
         continue;
      CollisionHit& hit = list->hits[list->count++];
      hit.point = point;
      hit.normal = flip ? -n : n;
      hit.material = mMaterial;
      hit.object = mObject;
      hit.distance = distance;
   }
}

bool ConvexFeatureSet::isBehindEveryFace(const Point3F& point) const
{
   for (const Face& face : mFaceList)
      if (mDot(face.normal, point - mVertexList[face.vertex[0]]) > 0.0f)
         return false;
   return true;
}

// Must run after the edges are filled and before testEdge, which reads the bounds stored here.
F32 ConvexFeatureSet::prepareEdgeTests()
{
   // Starts at 0 and keeps the running value first, so NaN coordinates never win.
   F32 magnitude = 0.0f;
   for (const Point3F& v : mVertexList)
      magnitude = std::max({magnitude, std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
   const U32 blocks = (mEdgeList.size() + 3) / 4;
   // A block holds six rows of four lanes: low and high x, then y, then z. Edge 5 is in block 1,
   // lane 1, so its low x is at 25 and its high x at 29.
   mEdgeBlocks.setSize(blocks * 24);
   for (U32 i = 0; i < mEdgeList.size(); i++)
   {
      const Point3F& b0 = mVertexList[mEdgeList[i].vertex[0]];
      const Point3F& b1 = mVertexList[mEdgeList[i].vertex[1]];
      F32* block = &mEdgeBlocks[(i / 4) * 24 + i % 4];
      block[0] = std::min(b0.x, b1.x);
      block[4] = std::max(b0.x, b1.x);
      block[8] = std::min(b0.y, b1.y);
      block[12] = std::max(b0.y, b1.y);
      block[16] = std::min(b0.z, b1.z);
      block[20] = std::max(b0.z, b1.z);
   }
   // The lanes past the last edge are never read as edges; zeros keep them defined.
   for (U32 i = mEdgeList.size(); i < blocks * 4; i++)
      for (U32 k = 0; k < 6; k++)
         mEdgeBlocks[(i / 4) * 24 + k * 4 + i % 4] = 0.0f;
   return magnitude;
}

void ConvexFeatureSet::testEdge(ConvexFeatureSet* a, const Point3F& a0, const Point3F& a1,
                                CollisionHitList* list, F32 tolerance, F32 bMagnitude)
{
   // Two edges whose bounding boxes lie further apart than the tolerance cannot give a hit; the
   // slack covers the rounding of the closest points, so skipping them changes no result. A NaN
   // first coordinate of a0 makes the magnitude NaN, and then no edge is skipped.
   const F32 aMagnitude = std::max({std::fabs(a0.x), std::fabs(a0.y), std::fabs(a0.z), std::fabs(a1.x),
                                    std::fabs(a1.y), std::fabs(a1.z)});
   const F32 magnitude = std::max(aMagnitude, bMagnitude);
   // At a tolerance of 0.1 and a largest coordinate of 99 the slack is 0.001, giving a reach of
   // 0.101.
   const F32 reach = tolerance + 1e-5f * (1.0f + magnitude);
   const Point3F aLow(std::min(a0.x, a1.x) - reach, std::min(a0.y, a1.y) - reach, std::min(a0.z, a1.z) - reach);
   const Point3F aHigh(std::max(a0.x, a1.x) + reach, std::max(a0.y, a1.y) + reach, std::max(a0.z, a1.z) + reach);
   const Point3F w = a1 - a0;
   const F32 ww = w.lenSquared();
   const U32 count = mEdgeList.size();
   const F32* block = mEdgeBlocks.address();
   // An edge is tested unless one of its bounds lies beyond A's (comparisons with NaN never
   // skip). Skipped edges do nothing, so a full list is only looked at before an edge tested.
#if defined(__SSE__)
   const __m128 lowX = _mm_set1_ps(aLow.x), lowY = _mm_set1_ps(aLow.y), lowZ = _mm_set1_ps(aLow.z);
   const __m128 highX = _mm_set1_ps(aHigh.x), highY = _mm_set1_ps(aHigh.y), highZ = _mm_set1_ps(aHigh.z);
   for (U32 first = 0; first < count; first += 4, block += 24)
   {
      __m128 apart = _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(block), highX), _mm_cmplt_ps(_mm_loadu_ps(block + 4), lowX));
      apart = _mm_or_ps(apart, _mm_cmpgt_ps(_mm_loadu_ps(block + 8), highY));
      apart = _mm_or_ps(apart, _mm_cmplt_ps(_mm_loadu_ps(block + 12), lowY));
      apart = _mm_or_ps(apart, _mm_cmpgt_ps(_mm_loadu_ps(block + 16), highZ));
      apart = _mm_or_ps(apart, _mm_cmplt_ps(_mm_loadu_ps(block + 20), lowZ));
      // Takes the set bits from lowest to highest, so edges are tested in index order, the same as
      // in the plain loop.
      for (U32 near = ~U32(_mm_movemask_ps(apart)) & 15u; near != 0; near &= near - 1)
      {
         const U32 index = first + U32(__builtin_ctz(near));
         // Padding lanes hold zero bounds and can look near when A's edge passes the origin; they
         // must not be used as edge numbers.
         if (index >= count)
            break;
         // testEdgePair adds its hit without looking at the count, so room must be checked before
         // each call.
         if (list->isFull())
            return;
         testEdgePair(a, a0, w, ww, index, list, tolerance);
      }
   }
#else
   for (U32 index = 0; index < count; index++)
   {
      const F32* lane = block + (index / 4) * 24 + index % 4;
      if (lane[0] > aHigh.x || lane[4] < aLow.x || lane[8] > aHigh.y || lane[12] < aLow.y || lane[16] > aHigh.z ||
          lane[20] < aLow.z)
         continue;
      if (list->isFull())
         return;
      testEdgePair(a, a0, w, ww, index, list, tolerance);
   }
#endif
}

void ConvexFeatureSet::testEdgePair(ConvexFeatureSet* a, const Point3F& a0, const Point3F& w, F32 ww, U32 index,
                                    CollisionHitList* list, F32 tolerance)
{
   const Point3F& b0 = mVertexList[mEdgeList[index].vertex[0]];
   const Point3F& b1 = mVertexList[mEdgeList[index].vertex[1]];
   const Point3F u = b1 - b0;
   const F32 g = -mDot(u, w);
   const F32 uu = u.lenSquared();
   // This is the squared length of u × w. It nears zero for parallel or very short edges, which
   // have no single pair of closest points and are skipped.
   const F32 den = std::fabs(uu * ww - g * g);
   if (den < 0.00001f)
      return;
   const Point3F r = a0 - b0;
   const F32 s = -mDot(r, u);
   const F32 e = mDot(r, w);
   // sa and sb are the positions along the two edges multiplied by den, so range checks need no
   // division. For A from (0, 0, 0) along (2, 0, 0) and B from (1, -1, 0.05) along (0, 2, 0), den
   // is 16 and both are 8: the edges meet halfway, 0.05 apart.
   const F32 sa = s * g - e * uu;
   const F32 sb = e * g - s * ww;
   if (sa < 0.0f || sa > den || sb < 0.0f || sb > den)
      return;
   const Point3F pa = a0 + w * (sa / den);
   const Point3F pb = b0 + u * (sb / den);
   const F32 squared = (pa - pb).lenSquared();
   if (squared > tolerance * tolerance)
      return;
   F32 distance = std::sqrt(squared);
   // The distance turns negative when a closest point lies behind the other body's faces. Dividing
   // by the signed value below also turns the normal round.
   if (isBehindEveryFace(pa))
      distance = -distance;
   else if (!a->mFaceList.empty() && a->isBehindEveryFace(pb))
      distance = -distance;
   CollisionHit& hit = list->hits[list->count++];
   hit.point = pa;
   // Below this size the direction is lost in rounding, so the normal is set to zero in place of a
   // division by almost nothing.
   hit.normal = std::fabs(distance) < 0.000001f ? Point3F::Zero : (pa - pb) / distance;
   hit.distance = distance;
   hit.material = mMaterial;
   hit.object = mObject;
}

// --- collision states --------------------------------------------------------------------------------

CollisionState::~CollisionState()
{
   // Freeing a link also removes it from its convex's state list. A state that was never bound has
   // no links to free.
   if (mLinkA)
      Convex::freeStateLink(mLinkA);
   if (mLinkB)
      Convex::freeStateLink(mLinkB);
}

// mV is a point of A minus a point of B, so it changes sign with the sides. The links swap as
// well, so mLinkA remains the one in mA's list. The simplex arrays are not exchanged;
// computeDistance starts a new simplex.
void GjkCollisionState::swapSides()
{
   std::swap(mA, mB);
   mV = -mV;
   std::swap(mLinkA, mLinkB);
}

void GjkCollisionState::bindConvexes(Convex* a, Convex* b, const MatrixF& a2w, const MatrixF& b2w)
{
   mA = a;
   mB = b;
   mBits = 0;
   mAllBits = 0;
   // This gives the state a first vector and distance; computeDistance replaces both when it
   // starts. The links made below still have to be put into the convexes' lists by the caller.
   restart(a2w, b2w);
   mLinkA = Convex::allocateStateLink();
   mLinkA->state = this;
   mLinkB = Convex::allocateStateLink();
   mLinkB->state = this;
}

void GjkCollisionState::restart(const MatrixF& a2w, const MatrixF& b2w)
{
   // Any pair of points, one from each body, will do as a start. A zero direction makes a
   // BoxConvex answer with corner 7.
   const Point3F sa = a2w.mulP(mA->supportPointToward(Point3F::Zero));
   const Point3F sb = b2w.mulP(mB->supportPointToward(Point3F::Zero));
   mV = sa - sb;
   mDist = mV.len();
}

// Searches for the point of A minus B nearest the origin, using a simplex of up to four support
// points (the GJK method). mV is the nearest point so far and mDist its length, an upper bound of
// the distance, while mu is the best lower bound. mBits marks the slots of the current simplex,
// and mAllBits adds the newest point.
F32 GjkCollisionState::computeDistance(const MatrixF& a2w, const MatrixF& b2w, F32 ignoreBeyond)
{
   restart(a2w, b2w);
   mBits = 0;
   mAllBits = 0;
   F32 mu = 0.0f;
   U32 iterations = 0;
   do
   {
      // Takes the lowest free slot. One exists because the loop only continues while fewer than
      // four bits are set.
      mLast = 0;
      while (mBits & (1u << mLast))
         mLast++;
      mLastBit = 1u << mLast;
      mP[mLast] = mA->supportPointToward(localDirection(a2w, -mV));
      const Point3F pa = a2w.mulP(mP[mLast]);
      mQ[mLast] = mB->supportPointToward(localDirection(b2w, mV));
      const Point3F pb = b2w.mulP(mQ[mLast]);
      const Point3F w = pa - pb;
      const F32 bound = mDot(mV, w) / mDist;
      // The bound is 0 / 0 when mDist is 0; leaving NaN out keeps mu usable.
      if (!std::isnan(bound))
         mu = std::max(mu, bound);
      if (mu > ignoreBeyond)
         return mu;
      // Both bounds agree to within a hundred-thousandth of the distance, so further points would
      // hardly change it.
      if (std::fabs(mDist - mu) <= mDist * 0.00001f)
         return mDist;
      iterations++;
      // A support point already in the last set means that no point lies closer in this direction.
      for (U32 i = 0; i < 4; i++)
         if ((mAllBits & (1u << i)) && mY[i] == w)
            return mDist;
      if (iterations > 15)
         return mDist;
      mY[mLast] = w;
      mAllBits = mBits | mLastBit;
      if (!reduceSimplex())
         return mDist;
      mDist = mV.len();
   } while (mBits < 15 && mDist > 0.001f);
   // Four points enclose the origin, so the bodies overlap, provided no direction has shown a
   // positive gap.
   if (mBits == 15 && mu <= 0.0f)
      mDist = 0.0f;
   return mDist;
}

bool GjkCollisionState::reduceSimplex()
{
   updateDeterminants();
   // Tries subsets of the old simplex together with the new point, in falling numeric order. With
   // slots 0 and 2 in use (mBits 5) the subsets are 5, 4 and 1. The new point alone comes last,
   // and false leaves mBits and mV as they were.
   for (U32 s = mBits; s != 0; s--)
      if ((s & mBits) == s && simplexValid(s | mLastBit))
      {
         mBits = s | mLastBit;
         // A full simplex contains the origin, so there is no nearest boundary point to compute
         // and the previous mV is kept.
         if (mBits != 15)
            mV = simplexPoint(mBits);
         return true;
      }
   if (simplexValid(mLastBit))
   {
      mBits = mLastBit;
      mV = mY[mLast];
      return true;
   }
   return false;
}

// A set holds the nearest point when all its own weights are positive and no other known point
// would get a positive weight if added.
bool GjkCollisionState::simplexValid(U32 set) const
{
   for (U32 i = 0; i < 4; i++)
   {
      const U32 bit = 1u << i;
      if (!(mAllBits & bit))
         continue;
      if (set & bit)
      {
         if (!(mDet[set][i] > 0.0f))
            return false;
      }
      else if (mDet[set | bit][i] > 0.0f)
         return false;
   }
   return true;
}

// Weights the points by their determinants. For (1, -1, 0) and (1, 3, 0) the weights are 12 and 4,
// and the result is (1, 0, 0), the point of that segment nearest the origin. The set must have
// passed simplexValid, which makes the total positive.
Point3F GjkCollisionState::simplexPoint(U32 set) const
{
   Point3F sum;
   F32 total = 0.0f;
   for (U32 i = 0; i < 4; i++)
      if (set & (1u << i))
      {
         sum += mY[i] * mDet[set][i];
         total += mDet[set][i];
      }
   return sum / total;
}

// mDet[set][i] is the unscaled weight of point i in that set. Only sets containing the new point
// are computed; the others keep their values from earlier rounds, as their points have not
// changed.
void GjkCollisionState::updateDeterminants()
{
   const S32 last = mLast;
   for (U32 i = 0; i < 4; i++)
      if (mBits & (1u << i))
         mDp[i][last] = mDp[last][i] = mDot(mY[i], mY[last]);
   mDp[last][last] = mDot(mY[last], mY[last]);
   mDet[mLastBit][last] = 1.0f;

   for (U32 j = 0; j < 4; j++)
   {
      const U32 sj = 1u << j;
      if (!(mBits & sj))
         continue;
      const U32 s2 = sj | mLastBit;
      mDet[s2][j] = mDp[last][last] - mDp[last][j];
      mDet[s2][last] = mDp[j][j] - mDp[j][last];
      // Three-point sets need the two-point values of k with the new point. Since k is below j, an
      // earlier pass of the outer loop has already stored them.
      for (U32 k = 0; k < j; k++)
      {
         const U32 sk = 1u << k;
         if (!(mBits & sk))
            continue;
         const U32 s3 = sk | s2;
         mDet[s3][k] = mDet[s2][j] * (mDp[j][j] - mDp[j][k]) + mDet[s2][last] * (mDp[last][j] - mDp[last][k]);
         mDet[s3][j] = mDet[sk | mLastBit][k] * (mDp[k][k] - mDp[k][j]) +
                       mDet[sk | mLastBit][last] * (mDp[last][k] - mDp[last][j]);
         mDet[s3][last] =
             mDet[sk | sj][k] * (mDp[k][k] - mDp[k][last]) + mDet[sk | sj][j] * (mDp[j][k] - mDp[j][last]);
      }
   }
   // Needs all four slots filled. Each weight is built from the three-point set without that slot:
   // 14 lacks 0, 13 lacks 1, 11 lacks 2 and 7 lacks 3.
   if (mAllBits == 15)
   {
      mDet[15][0] = mDet[14][1] * (mDp[1][1] - mDp[1][0]) + mDet[14][2] * (mDp[2][1] - mDp[2][0]) +
                    mDet[14][3] * (mDp[3][1] - mDp[3][0]);
      mDet[15][1] = mDet[13][0] * (mDp[0][0] - mDp[0][1]) + mDet[13][2] * (mDp[2][0] - mDp[2][1]) +
                    mDet[13][3] * (mDp[3][0] - mDp[3][1]);
      mDet[15][2] = mDet[11][0] * (mDp[0][0] - mDp[0][2]) + mDet[11][1] * (mDp[1][0] - mDp[1][2]) +
                    mDet[11][3] * (mDp[3][0] - mDp[3][2]);
      mDet[15][3] = mDet[7][0] * (mDp[0][0] - mDp[0][3]) + mDet[7][1] * (mDp[1][0] - mDp[1][3]) +
                    mDet[7][2] * (mDp[2][0] - mDp[2][3]);
   }
}

void Convex::drawWorkingList()
{
   for (ConvexLink* link = mWorking.workingNext; link != &mWorking; link = link->workingNext)
      if (link->convex)
         link->convex->drawDebug();
}

void Convex::drawDebug()
{
   // The convex writes its polygons into a temporary list, which draws them and is then discarded.
   ConcretePolyList list;
   collectPolyList(&list);
   list.render();
}
