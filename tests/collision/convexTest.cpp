// Box convexes and the GJK distance: the simple separated pair, random rotated pairs against a
// double-precision feature search with a separating-axis overlap test, contacts of faces and edges,
// and the shared tag coming round to zero.

#include "collision/boxConvex.h"
#include "collision/collision.h"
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
