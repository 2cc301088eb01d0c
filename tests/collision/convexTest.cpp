// Box convexes and the GJK distance: the simple separated pair, random rotated pairs against a
// double-precision feature search with a separating-axis overlap test, contacts of faces and edges,
// the shared tag coming round to zero, the features and polygons of a box, pairs asked from either
// side, states along a displacement and the lists a deleted convex leaves.

#include "collision/boxConvex.h"
#include "collision/collision.h"
#include "collision/concretePolyList.h"
#include "math/mRandom.h"
#include "scene/sceneObject.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
MatrixF placed(const EulerAnglesF& angles, const Point3F& position)
{
   return MatrixF(angles, position);
}

bool close(const Point3F& a, const Point3F& b, F32 tolerance)
{
   return (a - b).len() <= tolerance;
}

BoxConvex* makeBox(const Point3F& halfExtents)
{
   BoxConvex* box = new BoxConvex();
   box->mCenter.set(0, 0, 0);
   box->mSize = halfExtents;
   return box;
}
} // namespace

TEST(GjkCollisionState, TheSeparatedBoxes)
{
   BoxConvex a, b;
   a.mSize.set(0.5f, 0.5f, 0.5f);
   b.mSize.set(0.5f, 0.5f, 0.5f);
   MatrixF a2w, b2w;
   b2w.setPosition(Point3F(3, 0, 0));
   GjkCollisionState state;
   state.bindConvexes(&a, &b, a2w, b2w);
   const F32 distance = state.computeDistance(a2w, b2w, 1e10f);
   EXPECT_NEAR(distance, 2.0f, 2.0f * 1e-5f);
   EXPECT_NEAR(state.mV.x, -2.0f, 1e-4f);
   EXPECT_NEAR(state.mV.y, 0.0f, 1e-4f);
   EXPECT_NEAR(state.mV.z, 0.0f, 1e-4f);

   // Beyond the ignore distance the search stops early with a bound above it.
   EXPECT_GT(state.computeDistance(a2w, b2w, 0.5f), 0.5f);

   // Overlapping deeply: the distance is 0, or below 0.001.
   b2w.setPosition(Point3F(0.2f, 0.1f, 0));
   EXPECT_LE(state.computeDistance(a2w, b2w, 1e10f), 0.001f);

   // Equal boxes in the same place: the first support points coincide and the distance is 0.
   b2w.setPosition(Point3F(0, 0, 0));
   EXPECT_EQ(state.computeDistance(a2w, b2w, 1e10f), 0.0f);
}

TEST(BoxConvex, SupportCornersAndFeatures)
{
   BoxConvex box;
   box.mSize.set(1, 2, 3);
   EXPECT_EQ(box.supportPointToward(Point3F(1, 0, 0)), Point3F(1, 2, 3)); // zero counts as positive
   EXPECT_EQ(box.supportPointToward(Point3F(-1, -1, -1)), Point3F(-1, -2, -3));

   ConvexFeatureSet face;
   box.collectFeatures(MatrixF(), Point3F(0, 0, 1), &face);
   EXPECT_EQ(face.mVertexList.size(), 4u);
   EXPECT_EQ(face.mEdgeList.size(), 4u);
   EXPECT_EQ(face.mFaceList.size(), 2u);
   for (const Point3F& p : face.mVertexList)
      EXPECT_FLOAT_EQ(p.z, 3.0f);
   ConvexFeatureSet vertex;
   box.collectFeatures(MatrixF(), Point3F(1, 2, 3), &vertex);
   EXPECT_EQ(vertex.mVertexList.size(), 1u);
   EXPECT_TRUE(vertex.mEdgeList.empty() && vertex.mFaceList.empty());
}

// --- random pairs against a reference ------------------------------------------------------------------

namespace
{
struct DVec
{
   double v[3];
   DVec operator-(const DVec& o) const { return {{v[0] - o.v[0], v[1] - o.v[1], v[2] - o.v[2]}}; }
   DVec operator+(const DVec& o) const { return {{v[0] + o.v[0], v[1] + o.v[1], v[2] + o.v[2]}}; }
   DVec operator*(double s) const { return {{v[0] * s, v[1] * s, v[2] * s}}; }
   double dot(const DVec& o) const { return v[0] * o.v[0] + v[1] * o.v[1] + v[2] * o.v[2]; }
   DVec cross(const DVec& o) const
   {
      return {{v[1] * o.v[2] - v[2] * o.v[1], v[2] * o.v[0] - v[0] * o.v[2], v[0] * o.v[1] - v[1] * o.v[0]}};
   }
};

/// An oriented box in double: centre, unit axes and half extents.
struct DBox
{
   DVec centre;
   DVec axis[3];
   double half[3];

   DBox(const MatrixF& m, const Point3F& size)
   {
      centre = {{m(0, 3), m(1, 3), m(2, 3)}};
      for (U32 i = 0; i < 3; i++)
      {
         axis[i] = {{m(0, i), m(1, i), m(2, i)}};
         half[i] = size[i];
      }
   }
   DVec corner(U32 code) const
   {
      DVec p = centre;
      for (U32 i = 0; i < 3; i++)
         p = p + axis[i] * ((code >> i & 1) ? half[i] : -half[i]);
      return p;
   }
   /// The nearest point of the box to p.
   DVec nearest(const DVec& p) const
   {
      const DVec d = p - centre;
      DVec q = centre;
      for (U32 i = 0; i < 3; i++)
         q = q + axis[i] * std::clamp(d.dot(axis[i]), -half[i], half[i]);
      return q;
   }
};

bool overlapBySeparatingAxes(const DBox& a, const DBox& b)
{
   std::vector<DVec> axes;
   for (U32 i = 0; i < 3; i++)
   {
      axes.push_back(a.axis[i]);
      axes.push_back(b.axis[i]);
      for (U32 k = 0; k < 3; k++)
         axes.push_back(a.axis[i].cross(b.axis[k]));
   }
   const DVec between = b.centre - a.centre;
   for (const DVec& axis : axes)
   {
      if (axis.dot(axis) < 1e-12)
         continue;
      double ra = 0, rb = 0;
      for (U32 i = 0; i < 3; i++)
      {
         ra += a.half[i] * std::fabs(a.axis[i].dot(axis));
         rb += b.half[i] * std::fabs(b.axis[i].dot(axis));
      }
      if (std::fabs(between.dot(axis)) > ra + rb)
         return false;
   }
   return true;
}

/// Closest points of two segments.
void segmentClosest(const DVec& p0, const DVec& p1, const DVec& q0, const DVec& q1, DVec& a, DVec& b)
{
   const DVec d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
   const double aa = d1.dot(d1), ee = d2.dot(d2), f = d2.dot(r), c = d1.dot(r), bb = d1.dot(d2);
   const double denom = aa * ee - bb * bb;
   double s = denom > 1e-12 ? std::clamp((bb * f - c * ee) / denom, 0.0, 1.0) : 0.0;
   double t = (bb * s + f) / ee;
   if (t < 0)
   {
      t = 0;
      s = std::clamp(-c / aa, 0.0, 1.0);
   }
   else if (t > 1)
   {
      t = 1;
      s = std::clamp((bb - c) / aa, 0.0, 1.0);
   }
   a = p0 + d1 * s;
   b = q0 + d2 * t;
}

/// The distance of two separated boxes and the vector between their nearest points (a − b).
double referenceDistance(const DBox& a, const DBox& b, DVec& between)
{
   double best = 1e300;
   between = {{0, 0, 0}};
   auto consider = [&](const DVec& pa, const DVec& pb)
   {
      const DVec d = pa - pb;
      const double len = std::sqrt(d.dot(d));
      if (len < best)
      {
         best = len;
         between = d;
      }
   };
   for (U32 c = 0; c < 8; c++)
   {
      consider(a.corner(c), b.nearest(a.corner(c)));
      consider(a.nearest(b.corner(c)), b.corner(c));
   }
   const U32 edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                             {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
   for (const auto& ea : edges)
      for (const auto& eb : edges)
      {
         DVec pa, pb;
         segmentClosest(a.corner(ea[0]), a.corner(ea[1]), b.corner(eb[0]), b.corner(eb[1]), pa, pb);
         consider(pa, pb);
      }
   return best;
}
} // namespace

TEST(GjkCollisionState, RandomRotatedBoxesAgreeWithAReference)
{
   MRandomLCG random(1000);
   auto uniform = [&](F32 lo, F32 hi) { return lo + (hi - lo) * random.randomUnit(); };
   U32 separated = 0, overlapping = 0;
   for (U32 i = 0; i < 1000; i++)
   {
      BoxConvex a, b;
      a.mSize.set(uniform(0.1f, 2.0f), uniform(0.1f, 2.0f), uniform(0.1f, 2.0f));
      b.mSize.set(uniform(0.1f, 2.0f), uniform(0.1f, 2.0f), uniform(0.1f, 2.0f));
      const MatrixF a2w = placed(EulerAnglesF(uniform(-3, 3), uniform(-3, 3), uniform(-3, 3)),
                                 Point3F(uniform(-2, 2), uniform(-2, 2), uniform(-2, 2)));
      const MatrixF b2w = placed(EulerAnglesF(uniform(-3, 3), uniform(-3, 3), uniform(-3, 3)),
                                 Point3F(uniform(-4, 4), uniform(-4, 4), uniform(-4, 4)));
      GjkCollisionState state;
      state.bindConvexes(&a, &b, a2w, b2w);
      const F32 distance = state.computeDistance(a2w, b2w, 1e10f);

      const DBox da(a2w, a.mSize), db(b2w, b.mSize);
      if (overlapBySeparatingAxes(da, db))
      {
         EXPECT_LE(distance, 0.001f) << "pair " << i;
         overlapping++;
         continue;
      }
      DVec between;
      const double expected = referenceDistance(da, db, between);
      EXPECT_TRUE(std::fabs(distance - expected) <= 1e-3 || std::fabs(distance - expected) <= 1e-4 * expected)
          << "pair " << i << ": " << distance << " against " << expected;
      if (expected > 1e-2)
      {
         const DVec v{{state.mV.x, state.mV.y, state.mV.z}};
         const double cosine = v.dot(between) / std::sqrt(v.dot(v) * between.dot(between));
         EXPECT_GT(cosine, 0.999) << "pair " << i;
      }
      separated++;
   }
   EXPECT_GT(separated, 200u);
   EXPECT_GT(overlapping, 100u);
}

namespace
{
/// A convex hull of a few points: the support point is the one farthest along the direction.
class HullConvex : public Convex
{
public:
   Point3F supportPointToward(const Point3F& direction) override
   {
      Point3F best = points[0];
      for (const Point3F& point : points)
         if (mDot(point, direction) > mDot(best, direction))
            best = point;
      return best;
   }
   std::vector<Point3F> points;
};

/// The six corners of a diamond with these half extents.
std::vector<Point3F> diamond(const Point3F& half)
{
   return {Point3F(half.x, 0, 0),  Point3F(-half.x, 0, 0), Point3F(0, half.y, 0),
           Point3F(0, -half.y, 0), Point3F(0, 0, half.z),  Point3F(0, 0, -half.z)};
}
} // namespace

// A piece under a non-uniform scale measures as the piece of the scaled shape: support directions
// go into the piece's space through the transposed matrix. Through the inverse a diamond would
// give the wrong corners (a box would not show it: only the signs pick its corner).
TEST(GjkCollisionState, AScaledPieceMeasuresAsTheShapeItBecomes)
{
   MRandomLCG random(1717);
   auto uniform = [&](F32 lo, F32 hi) { return lo + (hi - lo) * random.randomUnit(); };
   for (U32 i = 0; i < 200; i++)
   {
      const Point3F half(uniform(0.1f, 1.0f), uniform(0.1f, 1.0f), uniform(0.1f, 1.0f));
      const Point3F scale(uniform(0.25f, 4.0f), uniform(0.25f, 4.0f), uniform(0.25f, 4.0f));
      const MatrixF turn = placed(EulerAnglesF(uniform(-3, 3), uniform(-3, 3), uniform(-3, 3)),
                                  Point3F(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)));
      const MatrixF b2w = placed(EulerAnglesF(uniform(-3, 3), uniform(-3, 3), uniform(-3, 3)),
                                 Point3F(uniform(6, 9), uniform(-3, 3), uniform(-3, 3)));
      HullConvex scaled, sized;
      scaled.points = diamond(half);
      sized.points = diamond(Point3F(half.x * scale.x, half.y * scale.y, half.z * scale.z));
      BoxConvex other;
      other.mSize.set(0.5f, 0.5f, 0.5f);
      MatrixF scaledToWorld = turn;
      scaledToWorld.scale(scale);

      GjkCollisionState byScale, bySize;
      byScale.bindConvexes(&scaled, &other, scaledToWorld, b2w);
      bySize.bindConvexes(&sized, &other, turn, b2w);
      const F32 expected = bySize.computeDistance(turn, b2w, 1e10f);
      ASSERT_GT(expected, 0.01f) << "pair " << i;
      EXPECT_NEAR(byScale.computeDistance(scaledToWorld, b2w, 1e10f), expected, 1e-3f + 1e-4f * expected)
          << "pair " << i;
   }
}

// --- contacts ------------------------------------------------------------------------------------------

TEST(ConvexFeatureSet, ContactsOfFacesAndEdges)
{
   struct Case
   {
      const char* what;
      Point3F sizeA;
      EulerAnglesF rotationA;
      Point3F positionA;
      Point3F sizeB;
      EulerAnglesF rotationB;
      U32 contacts;
   };
   const F32 quarter = 0.78539816f;
   const F32 diagonal = std::sqrt(2.0f);
   const Case cases[] = {
       // A small box resting on a big one: its four bottom corners touch the big top face (off its
       // diagonal, where the face's two triangles meet and neither takes a point).
       {"face on face", Point3F(0.25f, 0.25f, 0.25f), EulerAnglesF(0, 0, 0), Point3F(0.3f, 0.1f, 1.25f),
        Point3F(1, 1, 1), EulerAnglesF(0, 0, 0), 4},
       // Two boxes turned onto edges at right angles: the edges cross at one point.
       {"crossing edges", Point3F(0.5f, 0.5f, 0.5f), EulerAnglesF(quarter, 0, 0), Point3F(0, 0, diagonal),
        Point3F(0.5f, 0.5f, 0.5f), EulerAnglesF(0, quarter, 0), 1},
       // The same with both edges along x: parallel edges give no contact.
       {"parallel edges", Point3F(0.5f, 0.5f, 0.5f), EulerAnglesF(quarter, 0, 0), Point3F(0, 0, diagonal),
        Point3F(0.5f, 0.5f, 0.5f), EulerAnglesF(quarter, 0, 0), 0},
   };
   for (const Case& c : cases)
   {
      BoxConvex a, b;
      a.mSize = c.sizeA;
      b.mSize = c.sizeB;
      const MatrixF a2w(c.rotationA, c.positionA);
      const MatrixF b2w(c.rotationB, Point3F(0, 0, 0));
      MatrixF w2a = a2w, w2b = b2w;
      w2a.inverse();
      w2b.inverse();
      ConvexFeatureSet featuresA, featuresB;
      a.collectFeatures(a2w, w2a.mulV(Point3F(0, 0, -1)), &featuresA);
      b.collectFeatures(b2w, w2b.mulV(Point3F(0, 0, 1)), &featuresB);
      CollisionHitList list;
      featuresA.collide(featuresB, &list, 0.01f);
      EXPECT_EQ(list.count, c.contacts) << c.what;
   }
}

TEST(Convex, ATagComingRoundToZeroResetsEveryStoredTag)
{
   BoxConvex* box = makeBox(Point3F(1, 1, 1));
   Convex::setCurrentTag(5);
   box->mTag = Convex::nextTag();
   EXPECT_EQ(box->mTag, 6u);
   Convex::setCurrentTag(0xFFFFFFFFu);
   const U32 tag = Convex::nextTag();
   EXPECT_EQ(tag, 1u);
   EXPECT_EQ(box->mTag, 0u);
   box->mTag = 1;
   Convex::setCurrentTag(0xFFFFFFFEu);
   Convex::nextTag();
   EXPECT_EQ(box->mTag, 1u); // no wrap yet: stored tags stay
   delete box;
}

TEST(ConvexFeatureSet, EdgesMeetWithinTheToleranceAndNotBeyondAtAnyDistanceFromTheOrigin)
{
   struct Case
   {
      const char* what;
      Point3F offset;
      F32 gap;
      U32 contacts;
   };
   const Case cases[] = {
       {"just inside", Point3F(0, 0, 0), 0.009f, 1},
       {"just outside", Point3F(0, 0, 0), 0.011f, 0},
       {"touching", Point3F(0, 0, 0), 0.0f, 1},
       {"far out, inside", Point3F(5000, -5000, 300), 0.009f, 1},
       {"far out, outside", Point3F(5000, -5000, 300), 0.011f, 0},
       {"beside the end of the other edge", Point3F(0, 0, 0), -1.0f, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // An edge along x, and one along y crossing above it by the gap (a negative gap puts the
      // second edge past the end of the first instead).
      ConvexFeatureSet a, b;
      a.mVertexList.push_back(c.offset + Point3F(-1, 0, 0));
      a.mVertexList.push_back(c.offset + Point3F(1, 0, 0));
      a.mEdgeList.push_back(ConvexFeatureSet::Edge{{0, 1}});
      const Point3F across = c.gap < 0.0f ? Point3F(2, 0, 0) : Point3F(0, 0, c.gap);
      b.mVertexList.push_back(c.offset + across + Point3F(0, -1, 0));
      b.mVertexList.push_back(c.offset + across + Point3F(0, 1, 0));
      b.mEdgeList.push_back(ConvexFeatureSet::Edge{{0, 1}});
      CollisionHitList list;
      a.collide(b, &list, 0.01f);
      ASSERT_EQ(list.count, c.contacts);
      if (c.contacts)
      {
         EXPECT_NEAR(std::fabs(list.hits[0].distance), c.gap, 1e-3f);
      }
   }
}

namespace
{
/// A box convex that counts how many of its kind were deleted.
struct CountedBox : BoxConvex
{
   ~CountedBox() override { deleted++; }
   static inline int deleted = 0;
};
} // namespace

TEST(Convex, DeleteUnreferencedFindsEveryConvexLeftWithoutAReference)
{
   CountedBox::deleted = 0;
   BoxConvex ring;
   BoxConvex query;
   // In walking order: x, then y; x is held only by y's working list, y only by the query's.
   CountedBox* y = new CountedBox();
   ring.insertInRing(y);
   CountedBox* x = new CountedBox();
   ring.insertInRing(x);
   y->linkToWorkingList(x);
   query.linkToWorkingList(y);

   ring.deleteUnreferenced();
   ring.deleteUnreferenced();
   EXPECT_EQ(CountedBox::deleted, 0) << "both referenced";

   // Dropping y deletes it, which leaves x (already walked past) unreferenced: the next call
   // still finds it.
   query.emptyWorkingList();
   ring.deleteUnreferenced();
   EXPECT_EQ(CountedBox::deleted, 1);
   ring.deleteUnreferenced();
   EXPECT_EQ(CountedBox::deleted, 2);

   // A convex put in the ring without a reference is found after a walk that found nothing.
   ring.deleteUnreferenced();
   ring.insertInRing(new CountedBox());
   ring.deleteUnreferenced();
   EXPECT_EQ(CountedBox::deleted, 3);
}

namespace
{
/// A box convex placed by its own matrix, with bounds from its centre and half extents.
class PlacedTestBox : public BoxConvex
{
public:
   MatrixF placement;
   MatrixF objectTransform() override { return placement; }
   Point3F objectScale() override { return Point3F(1.0f, 1.0f, 1.0f); }
   Box3F computeBounds(const MatrixF& matrix, const Point3F& scale) override
   {
      Box3F box(mCenter - mSize, mCenter + mSize);
      matrix.mul(box);
      return box;
   }
   Box3F worldBox() override { return computeBounds(placement, objectScale()); }
};
} // namespace

TEST(Convex, NearestStateKeepsOnlyPairsCloserThanTheIgnoreDistance)
{
   PlacedTestBox a, b;
   a.mSize.set(0.5f, 0.5f, 0.5f);
   b.mSize.set(0.5f, 0.5f, 0.5f);
   b.placement.setPosition(Point3F(2, 0, 0));
   a.linkToWorkingList(&b);

   CollisionState* state = a.nearestState(a.placement, a.objectScale(), 10.0f);
   ASSERT_NE(state, nullptr);
   EXPECT_NEAR(state->mDist, 1.0f, 1e-4f);
   EXPECT_EQ(state->mA, &a) << "the state is seen from the asking convex";
   EXPECT_EQ(a.nearestState(a.placement, a.objectScale(), 0.5f), nullptr);
   EXPECT_EQ(a.stateList().next->state, state) << "an ignored pair keeps its state";

   // Moved out of the grown bounds, the pair loses its state.
   b.placement.setPosition(Point3F(10, 0, 0));
   EXPECT_EQ(a.nearestState(a.placement, a.objectScale(), 100.0f), nullptr);
   EXPECT_EQ(a.stateList().next, &a.stateList());
}

TEST(Convex, RefreshingTheWorkingListDropsSuspendedAndFarConvexes)
{
   SceneObject* owner = new SceneObject();
   PlacedTestBox query;
   query.mSize.set(1, 1, 1);
   PlacedTestBox* near = new PlacedTestBox();
   near->mSize.set(0.5f, 0.5f, 0.5f);
   near->mObject = owner;
   near->mKind = 1;
   query.linkToWorkingList(near);
   const Box3F around(Point3F(-2, -2, -2), Point3F(2, 2, 2));

   query.refreshWorkingList(around, 0);
   EXPECT_EQ(query.findInWorkingList(1, owner), near);

   owner->suspendCollision();
   query.refreshWorkingList(around, 0);
   EXPECT_EQ(query.findInWorkingList(1, owner), nullptr) << "collision suspended";
   owner->resumeCollision();

   query.linkToWorkingList(near);
   near->placement.setPosition(Point3F(5, 0, 0));
   query.refreshWorkingList(around, 0);
   EXPECT_EQ(query.findInWorkingList(1, owner), nullptr) << "box apart";

   delete near;
   delete owner;
}

// --- features of a box ---------------------------------------------------------------------------------

// Toward each face the box gives that face (its four corners, four edges and two triangles whose
// normal is the matrix's axis, unnormalised, pointing out); toward an edge the edge, toward a
// corner the corner, and from a box too small to tell them apart nothing. A point just outside each
// face, off its diagonal, touches it with the face's outward normal.
TEST(BoxConvex, FeaturesTowardEachFaceEdgeAndCorner)
{
   struct Case
   {
      const char* what;
      Point3F size;
      Point3F direction;
      U32 vertices, edges, faces;
      /// For a face: its outward normal in the box's space.
      Point3F outward;
   };
   const Point3F size(1, 2, 3);
   const Case cases[] = {
       {"+x", size, Point3F(1, 0, 0), 4, 4, 2, Point3F(1, 0, 0)},
       {"-x", size, Point3F(-1, 0, 0), 4, 4, 2, Point3F(-1, 0, 0)},
       {"+y", size, Point3F(0, 1, 0), 4, 4, 2, Point3F(0, 1, 0)},
       {"-y", size, Point3F(0, -1, 0), 4, 4, 2, Point3F(0, -1, 0)},
       {"+z", size, Point3F(0, 0, 1), 4, 4, 2, Point3F(0, 0, 1)},
       {"-z", size, Point3F(0, 0, -1), 4, 4, 2, Point3F(0, 0, -1)},
       {"edge", size, Point3F(1, 1, 0), 2, 1, 0, Point3F()},
       {"corner", size, Point3F(-1, 2, -3), 1, 0, 0, Point3F()},
       {"too small", Point3F(0.01f, 0.01f, 0.01f), Point3F(0, 0, 1), 0, 0, 0, Point3F()},
   };
   // Turned, moved and stretched along its own x.
   MatrixF toWorld(EulerAnglesF(0.3f, -0.7f, 1.1f), Point3F(4, -2, 7));
   toWorld.scale(Point3F(2, 1, 1));
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      BoxConvex box;
      box.mSize = c.size;
      ConvexFeatureSet set;
      box.collectFeatures(toWorld, c.direction, &set);
      ASSERT_EQ(set.mVertexList.size(), c.vertices);
      EXPECT_EQ(set.mEdgeList.size(), c.edges);
      ASSERT_EQ(set.mFaceList.size(), c.faces);
      MatrixF toBox = toWorld;
      toBox.inverse();
      if (c.faces == 0)
      {
         // The support corner comes first; an edge runs along the one axis the direction ignores.
         if (c.vertices)
         {
            EXPECT_TRUE(close(toBox.mulP(set.mVertexList[0]), box.supportPointToward(c.direction), 1e-4f));
         }
         if (c.edges)
         {
            const Point3F along = toBox.mulP(set.mVertexList[1]) - toBox.mulP(set.mVertexList[0]);
            EXPECT_TRUE(close(along, Point3F(0, 0, -2 * c.size.z), 1e-4f));
         }
         continue;
      }
      const Point3F normal = toWorld.mulV(c.outward);
      const F32 reach = std::fabs(mDot(c.outward, c.size));
      for (const Point3F& p : set.mVertexList)
         EXPECT_NEAR(mDot(toBox.mulP(p), c.outward), reach, 1e-4f);
      for (const ConvexFeatureSet::Face& face : set.mFaceList)
         EXPECT_TRUE(close(face.normal, normal, 1e-5f));

      // Off the face's centre and diagonal, 0.002 out in the box's space.
      const Point3F aside(0.3f, -0.2f, 0.1f);
      const Point3F onFace = aside - c.outward * mDot(aside, c.outward) + c.outward * reach;
      ConvexFeatureSet point;
      point.mVertexList.push_back(toWorld.mulP(onFace + c.outward * 0.002f));
      CollisionHitList list;
      point.collide(set, &list, 0.01f);
      ASSERT_EQ(list.count, 1u);
      EXPECT_TRUE(close(list.hits[0].normal, normal, 1e-5f));
      EXPECT_GT(list.hits[0].distance, 0.0f);
   }
}

// Every hit names B's object and material; normals point from B towards A; an edge that has sunk
// into the other body, or whose partner point lies inside this body, counts negative.
TEST(ConvexFeatureSet, HitsNameTheOtherBodyAndSignTheirDepth)
{
   SceneObject* objectA = new SceneObject();
   SceneObject* objectB = new SceneObject();
   MatInstance* materialB = reinterpret_cast<MatInstance*>(objectB);
   // A square face in z = 0 facing up or down, wound clockwise as seen from the side it faces.
   auto square = [&](ConvexFeatureSet& set, F32 normalZ)
   {
      const F32 turn = normalZ > 0 ? 1.0f : -1.0f;
      set.mVertexList.push_back(Point3F(-1, -1, 0));
      set.mVertexList.push_back(Point3F(-turn, turn, 0));
      set.mVertexList.push_back(Point3F(1, 1, 0));
      set.mVertexList.push_back(Point3F(turn, -turn, 0));
      for (U32 i = 0; i < 4; i++)
         set.mEdgeList.push_back(ConvexFeatureSet::Edge{{i, (i + 1) % 4}});
      set.mFaceList.push_back(ConvexFeatureSet::Face{Point3F(0, 0, normalZ), {0, 1, 2}});
      set.mFaceList.push_back(ConvexFeatureSet::Face{Point3F(0, 0, normalZ), {0, 2, 3}});
   };
   {
      SCOPED_TRACE("B's corner under A's face");
      ConvexFeatureSet a, b;
      a.mObject = objectA;
      square(a, -1.0f);
      b.mObject = objectB;
      b.mMaterial = materialB;
      b.mVertexList.push_back(Point3F(0.2f, 0.1f, -0.004f));
      CollisionHitList list;
      a.collide(b, &list, 0.01f);
      ASSERT_EQ(list.count, 1u);
      EXPECT_EQ(list.hits[0].object, objectB);
      EXPECT_EQ(list.hits[0].material, materialB);
      EXPECT_TRUE(close(list.hits[0].normal, Point3F(0, 0, 1), 1e-6f)) << "from B up to A";
      EXPECT_NEAR(list.hits[0].distance, 0.004f, 1e-6f);
   }

   struct EdgeCase
   {
      const char* what;
      F32 height;
      /// A's own face through its edge: 0 for none, else the z of its normal.
      F32 faceNormalZ;
      F32 distance;
   };
   const EdgeCase edges[] = {
       {"above, A without faces", 0.005f, 0, 0.005f},
       {"sunk into B", -0.005f, 0, -0.005f},
       {"above, B's point inside A", 0.005f, 1, -0.005f},
       {"above, B's point outside A", 0.005f, -1, 0.005f},
   };
   for (const EdgeCase& c : edges)
   {
      SCOPED_TRACE(c.what);
      ConvexFeatureSet a, b;
      b.mObject = objectB;
      b.mMaterial = materialB;
      square(b, 1.0f);
      // A's edge crosses B's edge x = 1 at (1, 0), at the given height.
      a.mVertexList.push_back(Point3F(0.5f, 0, c.height));
      a.mVertexList.push_back(Point3F(1.5f, 0, c.height));
      a.mVertexList.push_back(Point3F(1, 5, c.height));
      a.mEdgeList.push_back(ConvexFeatureSet::Edge{{0, 1}});
      if (c.faceNormalZ != 0)
         a.mFaceList.push_back(ConvexFeatureSet::Face{Point3F(0, 0, c.faceNormalZ), {0, 1, 2}});
      CollisionHitList list;
      a.collide(b, &list, 0.01f);
      const CollisionHit* edgeHit = nullptr;
      for (U32 i = 0; i < list.count; i++)
         if (std::fabs(list.hits[i].point.x - 1.0f) < 1e-4f && std::fabs(list.hits[i].point.y) < 1e-4f)
            edgeHit = &list.hits[i];
      ASSERT_NE(edgeHit, nullptr);
      EXPECT_NEAR(edgeHit->distance, c.distance, 1e-5f);
      EXPECT_EQ(edgeHit->object, objectB);
      EXPECT_EQ(edgeHit->material, materialB);
      EXPECT_TRUE(close(edgeHit->normal, Point3F(0, 0, c.height / c.distance), 1e-4f));
   }
   delete objectA;
   delete objectB;
}

// --- states seen from either side ----------------------------------------------------------------------

// The second convex of a pair asks too: the state turns round to it, measures the same gap and
// gives contacts that name the first convex's owner.
TEST(Convex, APairAskedFromItsOtherSideTurnsRound)
{
   SceneObject* ownerA = new SceneObject();
   SceneObject* ownerB = new SceneObject();
   PlacedTestBox a, b;
   a.mObject = ownerA;
   b.mObject = ownerB;
   a.mSize.set(0.5f, 0.5f, 0.5f);
   b.mSize.set(0.25f, 0.25f, 0.25f);
   b.placement.setPosition(Point3F(0.755f, 0.1f, 0));
   a.linkToWorkingList(&b);
   ASSERT_NE(a.nearestState(a.placement, a.objectScale(), 1.0f), nullptr);

   CollisionState* state = b.nearestState(b.placement, b.objectScale(), 1.0f);
   ASSERT_NE(state, nullptr);
   EXPECT_EQ(state->mA, &b);
   EXPECT_NEAR(state->mDist, 0.005f, 1e-4f);
   EXPECT_GT(state->mV.x, 0.0f) << "from a towards b";

   CollisionHitList list;
   list.count = 1; // hits are appended to what the list holds
   EXPECT_TRUE(b.gatherContacts(b.placement, b.objectScale(), &list, 0.01f));
   ASSERT_EQ(list.count, 5u) << "b's four corners on a's face";
   for (U32 i = 1; i < list.count; i++)
   {
      EXPECT_EQ(list.hits[i].object, ownerA);
      EXPECT_TRUE(close(list.hits[i].normal, Point3F(1, 0, 0), 1e-4f));
   }

   a.emptyWorkingList();
   delete ownerA;
   delete ownerB;
}

// The bounds of a moving body reach along its displacement: a convex ahead of the motion gets a
// state, one behind it only when it lies within the body's own grown bounds.
TEST(Convex, StatesReachAlongTheDisplacement)
{
   struct Case
   {
      const char* what;
      F32 otherX;
      bool moving;
      Point3F displacement;
      bool state;
   };
   const Case cases[] = {
       {"still, out of reach", 3, false, Point3F(), false},
       {"still, within the grown bounds", 1.9f, false, Point3F(), true},
       {"moving towards it", 3, true, Point3F(2, 0, 0), true},
       {"moving away", 3, true, Point3F(-2, 0, 0), false},
       {"moving away, behind", -3, true, Point3F(-2, 0, 0), true},
       {"moving across", 3, true, Point3F(0, 2, 0), false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      PlacedTestBox a, b;
      a.mSize.set(0.5f, 0.5f, 0.5f);
      b.mSize.set(0.5f, 0.5f, 0.5f);
      b.placement.setPosition(Point3F(c.otherX, 0, 0));
      a.linkToWorkingList(&b);
      a.refreshStates(a.placement, a.objectScale(), c.moving ? &c.displacement : nullptr);
      const bool made = a.stateList().next != &a.stateList();
      EXPECT_EQ(made, c.state);
      if (made)
      {
         EXPECT_EQ(a.stateList().next->state, b.stateList().next->state) << "both convexes list it";
         a.refreshStates(a.placement, a.objectScale(), c.moving ? &c.displacement : nullptr);
         EXPECT_EQ(a.stateList().next->next, &a.stateList()) << "made once";
      }
      a.emptyWorkingList();
   }
}

// A convex going away takes its states and links with it, whichever side of them it was on.
TEST(Convex, ADeletedConvexLeavesNoStateOrLinkBehind)
{
   for (const bool deleteGatherer : {false, true})
   {
      SCOPED_TRACE(deleteGatherer ? "the gatherer" : "the gathered");
      PlacedTestBox* a = new PlacedTestBox();
      PlacedTestBox* b = new PlacedTestBox();
      a->mSize.set(0.5f, 0.5f, 0.5f);
      b->mSize.set(0.5f, 0.5f, 0.5f);
      b->placement.setPosition(Point3F(1.5f, 0, 0));
      a->linkToWorkingList(b);
      ASSERT_NE(a->nearestState(a->placement, a->objectScale(), 10.0f), nullptr);
      PlacedTestBox* kept = deleteGatherer ? b : a;
      delete (deleteGatherer ? a : b);
      EXPECT_EQ(kept->stateList().next, &kept->stateList());
      EXPECT_EQ(kept->workingList().workingNext, &kept->workingList());
      EXPECT_EQ(kept->referenceList().referenceNext, &kept->referenceList());
      delete kept;
   }
}

// A box hands its eight corners and six outward faces to a polygon list in its owner's place; an
// upright box keeps its owner's position but not its turn.
TEST(BoxConvex, PolygonsInTheOwnersPlace)
{
   SceneObject* owner = new SceneObject();
   owner->setTransform(MatrixF(EulerAnglesF(0, 0, 1.5707964f), Point3F(10, 0, 0)));
   BoxConvex turned;
   OrthoBoxConvex upright;
   const struct
   {
      const char* what;
      BoxConvex* box;
      Point3F farCorner;
   } cases[] = {
       {"turned", &turned, Point3F(12, -1, 3)},
       {"upright", &upright, Point3F(11, 2, 3)},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      c.box->mObject = owner;
      c.box->mCenter.set(0, 0, 0);
      c.box->mSize.set(1, 2, 3);
      ConcretePolyList list;
      c.box->collectPolyList(&list);
      ASSERT_EQ(list.mVertexList.size(), 8u);
      EXPECT_TRUE(close(list.mVertexList[7], c.farCorner, 1e-4f));
      ASSERT_EQ(list.mPolyList.size(), 6u);
      const Point3F centre(10, 0, 0);
      for (const ConcretePolyList::Poly& poly : list.mPolyList)
      {
         EXPECT_EQ(poly.vertexCount, 4u);
         EXPECT_EQ(poly.object, owner);
         // Outward: the centre lies behind every face, and each face's corners on its plane.
         EXPECT_LT(poly.plane.distToPlane(centre), -0.5f);
         for (U32 i = 0; i < poly.vertexCount; i++)
            EXPECT_NEAR(poly.plane.distToPlane(list.mVertexList[list.mIndexList[poly.vertexStart + i]]), 0.0f,
                        1e-4f);
      }
   }
   delete owner;
}
