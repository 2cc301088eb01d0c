// The spatial container: binning across tiles and edges, the overflow bin, the exact-mask
// shortcuts, stamps, walks over the whole grid for huge or broken segments, and every query
// against a brute force in double precision over a random scene.

#include "math/mPolyhedron.h"
#include "math/mRandom.h"
#include "scene/sceneTestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

using SceneTest::BoxObject;
using SceneTest::PrivateScene;

namespace
{
// The set drops order and duplicates, so a caller that must notice an object found twice has to
// compare the list's size as well.
std::set<SceneObject*> asSet(const Vector<SceneObject*>& list)
{
   return std::set<SceneObject*>(list.begin(), list.end());
}

/// The columns (x) and rows (y) an object holds references in.
std::set<std::pair<S32, S32>> binsOf(const SceneContainer& container, const SceneObject* object)
{
   // The answer comes from probing the 256 cells of one tile. The overflow bin is not a cell, so
   // an object held there alone gives an empty set.
   std::set<std::pair<S32, S32>> bins;
   for (S32 y = 0; y < 16; y++)
      for (S32 x = 0; x < 16; x++)
         if (container.isInBin(object, x, y))
            bins.insert({x, y});
   return bins;
}
} // namespace

TEST(SceneContainerBins, BinIndexAndRange)
{
   // Bins are 64 units wide, sixteen to a tile of 1024. For 1000..1050 the minimum falls in bin 15
   // and the maximum wraps to 26, bin 0; the wrap adds 16, so the range reads 15..16. For
   // 100..1100 the width reaches 960, so the last bin is simply the first plus 15. At -1e-8 adding
   // a tile rounds to 1024 exactly, and the result still has to be bin 15, not 16.
   struct Case
   {
      F32 min, max;
      S32 first, last;
   } cases[] = {
       {0.0f, 10.0f, 0, 0},      {64.0f, 64.0f, 1, 1},     {1000.0f, 1050.0f, 15, 16},
       {-64.0f, 0.0f, 15, 16},   {-1e-8f, -1e-8f, 15, 15}, {0.0f, 960.0f, 0, 15},
       {100.0f, 1100.0f, 1, 16}, {2048.0f, 2100.0f, 0, 0}, {-1024.0f, -1000.0f, 0, 0},
   };
   for (const Case& c : cases)
   {
      S32 first, last;
      SceneContainer::getBinRange(c.min, c.max, &first, &last);
      EXPECT_EQ(first, c.first) << c.min << ".." << c.max;
      EXPECT_EQ(last, c.last) << c.min << ".." << c.max;
   }
   // Converting NaN or infinity to an integer is undefined in C++, so the index function must
   // settle these before the cast; bin 0 is the agreed answer.
   EXPECT_EQ(SceneContainer::binIndexOf(std::numeric_limits<F32>::quiet_NaN()), 0);
   EXPECT_EQ(SceneContainer::binIndexOf(std::numeric_limits<F32>::infinity()), 0);
}

// The bin range wraps coordinates into their tile without calling fmod: it must agree with the
// fmod form everywhere, far from the origin, below it and at the tile and bin edges.
TEST(SceneContainerBins, RangesAgreeWithTheFmodWrapEverywhere)
{
   const auto wrapped = [](F32 c)
   {
      F32 w = std::fmod(c, 1024.0f);
      if (w < 0.0f)
      {
         // A tiny negative remainder such as -1e-8 vanishes in this sum, leaving exactly 1024,
         // which would divide to bin 16. Pulling it back to 1023.99 keeps the result inside bin
         // 15.
         w += 1024.0f;
         if (w == 1024.0f)
            w = 1023.99f;
      }
      return w;
   };
   const auto reference = [&](F32 min, F32 max, S32* first, S32* last)
   {
      *first = std::isfinite(min) ? S32(std::floor(wrapped(min) / 64.0f)) : 0;
      // An interval 960 wide can touch all sixteen bins, so the wrapped maximum no longer says
      // anything useful; first plus 15 names each bin once.
      if (max - min >= 960.0f)
      {
         *last = *first + 15;
         return;
      }
      *last = std::isfinite(max) ? S32(std::floor(wrapped(max) / 64.0f)) : 0;
      // A wrapped maximum below the wrapped minimum means a tile edge was crossed. For 1023..1026
      // the bins are 15 and 0, and adding 16 gives 15..16, so a loop from first to last still runs
      // forwards.
      if (min != max && wrapped(min) > wrapped(max))
         *last += 16;
   };
   // These sit where rounding decides the bin: signed zeros, denormals, the last floats before a
   // bin or tile edge, and magnitudes beyond 2^24, where a float can no longer hold each integer
   // (16777217 itself rounds to 16777216).
   std::vector<F32> values = {0.0f,    -0.0f,    1e-40f,      -1e-40f,     63.999996f, 64.0f,   1023.9999f,
                              1024.0f, -1024.0f, -1023.9999f, 16777217.0f, -3e9f,      1.7e10f, -65.0f};
   U32 state = 12345u;
   for (int i = 0; i < 4000; i++)
   {
      // The unsigned product wraps modulo 2^32, and the fixed seed repeats the same values on each
      // run. The shift below keeps the top 24 bits, which a float holds exactly, so the quotient
      // lies in [0, 1) and the final value in [-1, 1) times the scale.
      state = state * 1664525u + 1013904223u;
      // Neighbouring values are paired below, so the scales also choose the widths. Two draws in a
      // row at 70 give intervals under 140 units, often across zero, while a draw at 1e7 next to
      // another mostly gives one wider than a tile.
      const F32 scale = (i % 4 == 0) ? 1e7f : (i % 4 == 1 ? 5000.0f : 70.0f);
      values.push_back((F32(state >> 8) / F32(1u << 24) * 2.0f - 1.0f) * scale);
   }
   for (size_t i = 0; i + 1 < values.size(); i++)
   {
      const F32 a = std::min(values[i], values[i + 1]), b = std::max(values[i], values[i + 1]);
      // Each pair is tried as the whole interval, as a short one of about 3 units that can
      // straddle an edge, and as a single point. At large magnitudes a + 3 may round to something
      // else, which both sides then see alike.
      for (const auto& [min, max] : {std::pair{a, b}, std::pair{a, a + 3.0f}, std::pair{b, b}})
      {
         S32 first, last, expectFirst, expectLast;
         SceneContainer::getBinRange(min, max, &first, &last);
         reference(min, max, &expectFirst, &expectLast);
         ASSERT_EQ(first, expectFirst) << min << ".." << max;
         ASSERT_EQ(last, expectLast) << min << ".." << max;
      }
   }
}

TEST(SceneContainerBins, WideObjectsAndTheOverflowBin)
{
   PrivateScene scene;
   // Width 960 in x takes the full-width path and covers all columns, while 0..100 in y covers
   // rows 0 and 1. Being wide in one axis is not enough for the overflow bin.
   BoxObject* wide = scene.addAt(Point3F(0, 0, 0), Point3F(960, 100, 10));
   BoxObject* huge = scene.addAt(Point3F(0, 0, 0), Point3F(960, 960, 10));
   BoxObject* edge = scene.addAt(Point3F(1000, 10, 0), Point3F(1050, 20, 10));
   BoxObject* broken = scene.addAt(Point3F(0, 0, 0), Point3F(std::numeric_limits<F32>::infinity(), 1, 1));
   BoxObject* global = scene.addAt(Point3F(0, 0, 0), Point3F(1, 1, 1));
   // The object was binned as an ordinary small box first, so this call also has to move its
   // reference from the grid to the overflow bin.
   global->useGlobalBounds();

   const auto wideBins = binsOf(*scene.container, wide);
   EXPECT_EQ(wideBins.size(), 16u * 2u); // all columns of rows 0 and 1
   for (S32 x = 0; x < 16; x++)
      EXPECT_TRUE(wideBins.count({x, 0}) && wideBins.count({x, 1}));
   EXPECT_FALSE(scene.container->isInOverflowBin(wide));

   EXPECT_TRUE(binsOf(*scene.container, huge).empty());
   EXPECT_TRUE(scene.container->isInOverflowBin(huge));

   // The column range of 1000..1050 is 15..16, and 16 is taken modulo 16, so the box lies in the
   // last and the first column of row 0.
   EXPECT_EQ(binsOf(*scene.container, edge), (std::set<std::pair<S32, S32>>{{15, 0}, {0, 0}}));

   // A box that is not finite touches nothing and queries never find it; global bounds find all.
   EXPECT_TRUE(scene.container->isInOverflowBin(broken));
   EXPECT_TRUE(binsOf(*scene.container, broken).empty());
   EXPECT_TRUE(scene.container->isInOverflowBin(global));
   Vector<SceneObject*> found;
   // The huge box and the one that is not finite share the overflow bin with the global one, so a
   // place in that bin must not be enough to be found: bounds are still compared there.
   scene.container->findObjectList(Box3F(Point3F(5000, 5000, 5000), Point3F(5001, 5001, 5001)), ~0u, &found);
   EXPECT_EQ(asSet(found), (std::set<SceneObject*>{global}));
}

TEST(SceneContainerBins, MovingRebinsAndRemovingFreesTheReferences)
{
   PrivateScene scene;
   BoxObject* object = scene.addAt(Point3F(0, 0, 0), Point3F(10, 10, 10));
   MatrixF moved;
   // The box moves to 200..210 by 300..310. 200 / 64 is 3.1 and 300 / 64 is 4.7, so it fits in the
   // single cell (3, 4), and the old cell (0, 0) must be gone from the set.
   moved.setPosition(Point3F(200, 300, 0));
   object->setTransform(moved);
   EXPECT_EQ(binsOf(*scene.container, object), (std::set<std::pair<S32, S32>>{{3, 4}}));
   scene.manager.extractObject(object);
   EXPECT_TRUE(binsOf(*scene.container, object).empty());
   EXPECT_TRUE(scene.container->objects().empty());
}

TEST(SceneContainerWalks, VisitsEveryObjectOnceWhileObjectsLeaveAndCome)
{
   // What the callback does when it meets the object added 'at' (0 the oldest).
   enum Action
   {
      TakeItself,
      TakeTheOldest,
      TakeTheNewestTwo,
      AddOne,
   };
   struct Case
   {
      Action action;
      // An index into the order of insertion. The walk runs newest first, so index 7 is met first
      // and index 0 last.
      U32 at;
   } cases[] = {{TakeItself, 3},    {TakeItself, 7},       {TakeItself, 0},
                {TakeTheOldest, 5}, {TakeTheNewestTwo, 2}, {AddOne, 4}};
   for (const Case& c : cases)
   {
      PrivateScene scene;
      for (U32 i = 0; i < 8; i++)
         scene.addAt(Point3F(F32(i) * 100.0f, 0, 0), Point3F(F32(i) * 100.0f + 5.0f, 5, 5));
      // A copy, so that indices 0 to 7 keep naming the original eight whatever the callback does
      // to the scene's own list.
      const std::vector<BoxObject*> added = scene.objects;
      // The visitor is a plain function with a void pointer and its lambda captures nothing, so
      // all it needs, and all it records, travels in this struct.
      struct Walk
      {
         PrivateScene* scene;
         const Case* c;
         std::vector<BoxObject*> added;
         std::vector<SceneObject*> visited;
      } walk{&scene, &c, added, {}};
      scene.container->visitAllOfType(
          ~0u,
          [](SceneObject* object, void* key)
          {
             Walk& walk = *static_cast<Walk*>(key);
             // Recorded before acting, so an object that takes itself out still counts as visited.
             walk.visited.push_back(object);
             if (object != walk.added[walk.c->at])
                return;
             switch (walk.c->action)
             {
             case TakeItself:
                walk.scene->manager.extractObject(object);
                break;
             case TakeTheOldest:
                // Object 5 triggers this after 7, 6 and 5 were visited, so object 0 is still
                // waiting and must never be reached afterwards.
                walk.scene->manager.extractObject(walk.added[0]);
                break;
             case TakeTheNewestTwo:
                // Both were visited before object 2 was met. Their leaving changes the list behind
                // the walk, which must neither skip nor repeat objects 1 and 0.
                walk.scene->manager.extractObject(walk.added[7]);
                walk.scene->manager.extractObject(walk.added[6]);
                break;
             case AddOne:
                // The newcomer is absent from the expected visits: a walk does not reach objects
                // added after it began, although the container holds nine in the end.
                walk.scene->addAt(Point3F(0, 50, 0), Point3F(5, 55, 5));
                break;
             }
          },
          &walk);

      // Nothing twice, and an object taken out before its turn never; newest first while no object
      // waiting for its turn has left.
      std::vector<SceneObject*> expected;
      // The unsigned counter is tested before it is decremented, so the body sees 7 down to 0 and
      // the loop ends without a wrapped index being used.
      for (U32 i = 8; i-- > 0;)
         if (!(c.action == TakeTheOldest && i == 0))
            expected.push_back(added[i]);
      if (c.action == TakeTheOldest)
      {
         // Taking out a waiting object gives up the promise of order, so both lists are sorted by
         // address. An object visited twice would still show, as the sorted lists would differ in
         // length.
         std::sort(expected.begin(), expected.end());
         std::sort(walk.visited.begin(), walk.visited.end());
      }
      EXPECT_EQ(walk.visited, expected) << "action " << c.action << " at " << c.at;
      EXPECT_EQ(scene.container->objects().size(), c.action == AddOne             ? 9u
                                                   : c.action == TakeTheNewestTwo ? 6u
                                                                                  : 7u);
   }
}

TEST(SceneContainerQueries, ObjectsATileApartShareBinsButNotResults)
{
   PrivateScene scene;
   BoxObject* near = scene.addAt(Point3F(10, 10, 0), Point3F(20, 20, 10));
   // Exactly 1024 further along x than the first box, so it wraps to the same column. The grid
   // alone cannot tell the two apart, and the query has to compare world boxes.
   BoxObject* far = scene.addAt(Point3F(1034, 10, 0), Point3F(1044, 20, 10));
   EXPECT_EQ(binsOf(*scene.container, near), binsOf(*scene.container, far));
   Vector<SceneObject*> found;
   scene.container->findObjectList(Box3F(Point3F(0, 0, 0), Point3F(30, 30, 30)), ~0u, &found);
   EXPECT_EQ(asSet(found), (std::set<SceneObject*>{near}));
}

TEST(SceneContainerQueries, ATypeSearchSortsByTheLastRadiusSearchsCentre)
{
   PrivateScene scene;
   BoxObject* nearOrigin = scene.addAt(Point3F(0, 0, 0), Point3F(2, 2, 2));
   BoxObject* farOut = scene.addAt(Point3F(100, 0, 0), Point3F(104, 3, 4));
   SceneContainer& container = *scene.container;

   // The centre touches the far box, while the box at the origin is 98 units away and outside the
   // radius. The search also leaves its centre behind, which the type search further down depends
   // on.
   container.initRadiusSearch(Point3F(100, 1, 1), 10.0f, StaticObjectType);
   EXPECT_EQ(container.searchCurrDist(), 0.0f) << "before the first step";
   EXPECT_EQ(container.searchNext(), farOut);
   EXPECT_EQ(container.searchNext(), nullptr);

   // Ordered by the distance to (100, 1, 1), not to the origin.
   container.initTypeSearch(StaticObjectType);
   EXPECT_EQ(container.searchNext(), farOut);
   // Distance is measured to the centre of the box, (102, 1.5, 2). The offset from (100, 1, 1) is
   // (2, 0.5, 1), and 4 + 0.25 + 1 is 5.25.
   EXPECT_FLOAT_EQ(container.searchCurrDist(), std::sqrt(5.25f));
   // The subtraction would give about -0.71, so the radius distance is clamped at zero.
   EXPECT_EQ(container.searchCurrRadiusDist(), 0.0f) << "2.29 less the smallest extent 3";
   EXPECT_EQ(container.searchNext(), nearOrigin);
   EXPECT_FLOAT_EQ(container.searchCurrDist(), 99.0f);
   // The box at the origin has its centre at (1, 1, 1), 99 units away, and its smallest extent is
   // 2, so 97 remains.
   EXPECT_FLOAT_EQ(container.searchCurrRadiusDist(), 97.0f);
   EXPECT_EQ(container.searchNext(), nullptr);
   EXPECT_EQ(container.searchCurrDist(), 0.0f) << "past the end";
   // Stepping past the end is harmless to repeat: the search stays finished and goes on returning
   // null.
   EXPECT_EQ(container.searchNext(), nullptr);

   // A flat box: the radius distance takes off its thinnest extent, not its widest.
   BoxObject* flat = scene.addAt(Point3F(200, 0, 0), Point3F(210, 10, 1));
   // The centre of the flat box is (205, 5, 0.5), straight below the search centre by 19.5. Taking
   // off the thickness of 1 gives 18.5; taking off the width of 10 would give 9.5.
   container.initRadiusSearch(Point3F(205, 5, 20), 30.0f, StaticObjectType);
   EXPECT_EQ(container.searchNext(), flat);
   EXPECT_FLOAT_EQ(container.searchCurrDist(), 19.5f);
   EXPECT_FLOAT_EQ(container.searchCurrRadiusDist(), 18.5f);
}

TEST(SceneContainerQueries, TheTerrainMaskSkipsTheSuspendTest)
{
   PrivateScene scene;
   BoxObject* terrain = scene.addAt(Point3F(0, 0, 0), Point3F(10, 10, 10), TerrainObjectType);
   // The same suspended object is queried twice below with the same box, so a difference in the
   // results can come from the mask alone.
   terrain->suspendCollision();
   const Box3F box(Point3F(-1, -1, -1), Point3F(5, 5, 5));
   Vector<SceneObject*> exact;
   // The mask is exactly the terrain bit, which selects the shortcut, and that does not look at
   // the suspend count.
   scene.container->visitObjectsInBox(
       box, TerrainObjectType,
       [](SceneObject* object, void* key) { static_cast<Vector<SceneObject*>*>(key)->push_back(object); },
       &exact);
   EXPECT_EQ(asSet(exact), (std::set<SceneObject*>{terrain}));
   Vector<SceneObject*> grid;
   // One more bit in the mask leaves the shortcut, although the object still matches by type. The
   // general walk then refuses it for being suspended.
   scene.container->visitObjectsInBox(
       box, TerrainObjectType | StaticObjectType,
       [](SceneObject* object, void* key) { static_cast<Vector<SceneObject*>*>(key)->push_back(object); },
       &grid);
   EXPECT_TRUE(grid.empty());
}

TEST(SceneContainerQueries, AStampWrappingToZeroResetsEveryStamp)
{
   PrivateScene scene;
   BoxObject* object = scene.addAt(Point3F(0, 0, 0), Point3F(10, 10, 10));
   // The object carries stamp 1 from an old walk; the counter then comes round to it again.
   scene.container->setSearchStamp(0);
   Vector<SceneObject*> found;
   scene.container->findObjectList(Box3F(Point3F(0, 0, 0), Point3F(1, 1, 1)), ~0u, &found);
   ASSERT_EQ(object->mContainerStamp, 1u);
   // The next increment overflows to 0. If the walk then merely moved on to 1, the object, still
   // carrying 1, would look already visited and be missed, so the old stamps must be cleared
   // first.
   scene.container->setSearchStamp(0xFFFFFFFFu);
   // A query appends to the list it is given, so without this the old result would be counted with
   // the new one.
   found.clear();
   scene.container->findObjectList(Box3F(Point3F(0, 0, 0), Point3F(1, 1, 1)), ~0u, &found);
   EXPECT_EQ(found.size(), 1u);
   EXPECT_EQ(scene.container->searchStamp(), 1u);
}

TEST(SceneContainerQueries, BrokenAndHugeSegmentsVisitEveryBinAtMostOnce)
{
   PrivateScene scene;
   for (S32 i = 0; i < 40; i++)
      scene.addAt(Point3F(F32(i * 97 % 4096), F32(i * 61 % 4096), 0),
                  Point3F(F32(i * 97 % 4096 + 30), F32(i * 61 % 4096 + 30), 10));
   // Inserted with a good box and only then moved to NaN, so the path that rebins an object
   // already in the grid has to cope with it too.
   BoxObject* nanObject = scene.add(Box3F(Point3F(0, 0, 0), Point3F(1, 1, 1)));
   MatrixF nanTransform;
   nanTransform.setPosition(Point3F(std::numeric_limits<F32>::quiet_NaN(), 0, 0));
   nanObject->setTransform(nanTransform);

   const F32 inf = std::numeric_limits<F32>::infinity();
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   struct Case
   {
      Point3F start, end;
   } cases[] = {
       {Point3F(0, 0, 5), Point3F(1e12f, 1e12f, 5)},  {Point3F(-1e12f, 3, 5), Point3F(1e12f, 7, 5)},
       {Point3F(3, -1e12f, 5), Point3F(4, 1e12f, 5)}, {Point3F(0, 0, 5), Point3F(inf, 0, 5)},
       {Point3F(-inf, 0, 5), Point3F(0, 0, 5)},       {Point3F(0, nan, 5), Point3F(10, 10, 5)},
       {Point3F(0, 0, 5), Point3F(20000, 20000, 5)},
   };
   for (const Case& c : cases)
   {
      RayHitInfo info;
      // Whether something is hit does not matter here. The check is that the walk ends and stays
      // within its bound, even where the slope or the length of the segment is not a number.
      scene.container->traceRay(c.start, c.end, ~0u, &info);
      // 257 is the 16 by 16 grid plus the overflow bin. A segment of 1e12 units crosses about a
      // billion tiles, so a walk without this bound would visit the same bins again and again.
      EXPECT_LE(scene.container->lastWalkBinVisits(), 257u) << c.end.x;
      Vector<SceneObject*> found;
      scene.container->findObjectList(Box3F(c.start, c.end), ~0u, &found);
      EXPECT_LE(scene.container->lastWalkBinVisits(), 257u);
      EXPECT_EQ(std::count(found.begin(), found.end(), nanObject), 0);
   }
}

TEST(SceneContainerQueries, ALongSegmentReachesTheLastColumnOfAFullSlab)
{
   // The segment crosses more than a tile in x; its first slab covers a whole tile and ends in the
   // same column it started in, one tile on, where the box lies.
   PrivateScene scene;
   // Start x -460 wraps to 564, column 8, and the box at 516..524 is in column 8 as well, one tile
   // further on. At x = 520 the segment is 980 / 1192, about 0.822, of the way along, which puts y
   // near -615, inside the box. A walk that treats equal first and last columns as one column can
   // lose it.
   BoxObject* box = scene.addAt(Point3F(516, -619, -5), Point3F(524, -611, 5));
   RayHitInfo info;
   ASSERT_TRUE(scene.container->traceRay(Point3F(-460, 700, 0), Point3F(732, -900, 0), ~0u, &info));
   EXPECT_EQ(info.object, box);
   // The reverse direction runs the slabs from the other end, so neither sign of the x step may
   // drop the column.
   ASSERT_TRUE(scene.container->traceRay(Point3F(732, -900, 0), Point3F(-460, 700, 0), ~0u, &info));
   EXPECT_EQ(info.object, box);
}

namespace
{
/// A box whose ray test answers with the normal of a slanted face, given in object space.
class SlantedBox : public BoxObject
{
public:
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override
   {
      if (!collideBox(start, end, info))
         return false;
      // Set after collideBox has accepted the hit, so the slanted normal is what the caller gets.
      // It has unit length and matches no face of the box, so a missing scale or rotation shows in
      // the result.
      info->normal = Point3F(M_SQRT1_2, M_SQRT1_2, 0.0f);
      return true;
   }
};
} // namespace

TEST(SceneContainerQueries, TheMapPickTakesTheHitObjectWhosePositionIsNearestTheSegment)
{
   PrivateScene scene;
   // The object box is centred on its own origin, so the position passed in is both the centre of
   // the box and the point the pick measures from.
   const auto boxAt = [&](const Point3F& position, F32 halfSize, U32 type)
   {
      MatrixF transform;
      transform.setPosition(position);
      const Point3F half(halfSize, halfSize, halfSize);
      return scene.add(Box3F(-half, half), transform, Point3F(1, 1, 1), type);
   };
   // All three are hit by the segment along x; the one whose position lies nearest the segment
   // wins, wherever along it the hit lies, and a suspended object takes no part.
   boxAt(Point3F(100, 15, 0), 20.0f, StaticObjectType);
   // This position is 2 units from the segment. The box at x = 100 is hit earlier but its position
   // is 15 units off, and the suspended one at distance 0 would win if it took part.
   BoxObject* nearest = boxAt(Point3F(500, 2, 0), 20.0f, StaticObjectType);
   boxAt(Point3F(300, 0, 0), 20.0f, StaticObjectType)->suspendCollision();
   // Hit, but their positions are 999 and 1001 units from the segment.
   BoxObject* inReach = boxAt(Point3F(0, 999, 0), 1100.0f, StaticShapeObjectType);
   boxAt(Point3F(0, 1001, 0), 1100.0f, EnvironmentObjectType);

   // Each mask singles out one group of boxes; with a shared mask the nearest box would hide the
   // limit on distance.
   const struct
   {
      U32 mask;
      BoxObject* picked;
   } cases[] = {
       {StaticObjectType, nearest}, {StaticShapeObjectType, inReach}, {EnvironmentObjectType, nullptr}};
   for (const auto& c : cases)
   {
      RayHitInfo info;
      info.clear();
      const bool picked =
          scene.container->castRayNearestToPosition(Point3F(-2000, 0, 0), Point3F(2000, 0, 0), c.mask, &info);
      EXPECT_EQ(picked, c.picked != nullptr) << c.mask;
      if (c.picked)
      {
         EXPECT_EQ(info.object, c.picked) << c.mask;
      }
   }
}

TEST(SceneContainerQueries, ARayHitsNormalTurnsThroughTheObjectsTransformAndScale)
{
   PrivateScene scene;
   // Built by hand because the test needs the overridden ray test. Box, scale and transform are
   // set before insertion, so the object enters the container with its final bounds, and it is
   // then listed with the scene's other objects.
   SlantedBox* box = new SlantedBox;
   box->setObjBox(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
   box->setScale(Point3F(2, 1, 1));
   // A quarter turn about z lays the object's x axis, the one scaled by 2, along world y. The box
   // therefore spans 48 to 52 in y, and the segment enters it at 48.
   MatrixF transform(EulerAnglesF(0, 0, 1.5707963f));
   transform.setPosition(Point3F(100, 50, 0));
   box->setTransform(transform);
   scene.manager.insertObject(box);
   scene.objects.push_back(box);

   RayHitInfo info;
   info.clear();
   ASSERT_TRUE(scene.container->traceRay(Point3F(100, 0, 0), Point3F(100, 100, 0), ~0u, &info));
   EXPECT_EQ(info.object, box);
   // A plane's normal under the scale (2, 1, 1) leans towards the unscaled axis, then turns with
   // the object and comes back unit length.
   Point3F expected = transform.mulV(Point3F(0.5f, 1.0f, 0.0f));
   // Dividing the slanted normal by the scale gives the direction (0.5, 1, 0), whose length is
   // about 1.118, so it must be normalised before it can be compared with a unit normal.
   expected.normalize();
   EXPECT_NEAR((info.normal - expected).len(), 0.0f, 1e-5f);
   // The point lies on the segment at the hit's fraction; the scaled box is 4 units across in y.
   EXPECT_NEAR(info.point.y, 48.0f, 1e-3f);
   // The distance is in world units, not a fraction: 0.48 of a segment 100 long.
   EXPECT_NEAR(info.distance, 48.0f, 1e-3f);
}

// --- differential queries --------------------------------------------------------------------------

namespace
{
// Stored by rows, element (r, c) at r * 4 + c.
struct DMatrix
{
   double m[16];
};

// The matrix must be invertible, as the determinant is a divisor. The rotations passed in have a
// determinant close to 1.
DMatrix inverseOf(const MatrixF& matrix)
{
   // Affine inverse in double: the 3x3 part by its adjugate, then the translation.
   double a[9];
   for (U32 r = 0; r < 3; r++)
      for (U32 c = 0; c < 3; c++)
         a[r * 3 + c] = matrix(r, c);
   const double det = a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
                      a[2] * (a[3] * a[7] - a[4] * a[6]);
   double inv[9] = {(a[4] * a[8] - a[5] * a[7]) / det, (a[2] * a[7] - a[1] * a[8]) / det,
                    (a[1] * a[5] - a[2] * a[4]) / det, (a[5] * a[6] - a[3] * a[8]) / det,
                    (a[0] * a[8] - a[2] * a[6]) / det, (a[2] * a[3] - a[0] * a[5]) / det,
                    (a[3] * a[7] - a[4] * a[6]) / det, (a[1] * a[6] - a[0] * a[7]) / det,
                    (a[0] * a[4] - a[1] * a[3]) / det};
   // Zeroed here, so after the last element is set to 1 the bottom row reads (0, 0, 0, 1) without
   // further writes.
   DMatrix out{};
   for (U32 r = 0; r < 3; r++)
   {
      for (U32 c = 0; c < 3; c++)
         out.m[r * 4 + c] = inv[r * 3 + c];
      // The inverse of "rotate, then move by t" moves by minus the inverse rotation applied to t.
      // With no rotation and t = (5, 0, 0) this column becomes (-5, 0, 0).
      out.m[r * 4 + 3] =
          -(inv[r * 3] * matrix(0, 3) + inv[r * 3 + 1] * matrix(1, 3) + inv[r * 3 + 2] * matrix(2, 3));
   }
   out.m[15] = 1.0;
   return out;
}

struct DPoint
{
   double v[3];
};

/// The slab test of collideBox in double: the entry t, or a negative value for no hit.
double slabEntry(const DPoint& d, const DPoint& e, const Box3F& box)
{
   // Entry starts at -1 and rises only on an axis where the start lies outside the slab. A segment
   // from -3 to 5 against -1..1 enters at 2 / 8 = 0.25 and leaves at 4 / 8 = 0.5.
   double entry = -1.0, exit = 1.0;
   for (U32 axis = 0; axis < 3; axis++)
   {
      const double s = d.v[axis], f = e.v[axis], lo = box.minExtents[axis], hi = box.maxExtents[axis];
      if (s < f)
      {
         if (f < lo || s > hi)
            return -1.0;
         entry = std::max(entry, s < lo ? (lo - s) / (f - s) : -1.0);
         exit = std::min(exit, f > hi ? (hi - s) / (f - s) : 1.0);
      }
      else
      {
         // Also taken when start and end are equal on this axis. Past this test both lie inside
         // the slab, so neither division by s - f below is evaluated and zero is never a divisor.
         if (s < lo || f > hi)
            return -1.0;
         entry = std::max(entry, s > hi ? (s - hi) / (s - f) : -1.0);
         exit = std::min(exit, f < lo ? (s - lo) / (s - f) : 1.0);
      }
      // The segment leaves one slab before it enters another, so it passes beside the box.
      if (entry > exit)
         return -1.0;
   }
   // Still -1 when the start is inside the box on all three axes; callers treat such a start as no
   // hit.
   return entry;
}

// The inverse and the scale are taken once per object, so they hold only while the transform and
// scale stay as they were when the entry was made.
struct Reference
{
   SceneObject* object;
   DMatrix toObject;
   DPoint scale;
};

DPoint toObjectSpace(const Reference& ref, const Point3F& p)
{
   DPoint out;
   for (U32 r = 0; r < 3; r++)
   {
      const double* row = &ref.toObject.m[r * 4];
      // Scale applies before the transform on the way to world space, so on the way back it is
      // divided out last, one axis at a time.
      out.v[r] = (row[0] * p.x + row[1] * p.y + row[2] * p.z + row[3]) / ref.scale.v[r];
   }
   return out;
}

/// The nearest hit of the brute force: object, t and the next-best t (for ties).
struct BruteHit
{
   // Real hits have t of at most 1, so 2 stands for none and any hit replaces it.
   SceneObject* object = nullptr;
   double t = 2.0;
   double second = 2.0;
};

BruteHit bruteCast(const std::vector<Reference>& refs, const Point3F& start, const Point3F& end)
{
   BruteHit hit;
   for (const Reference& ref : refs)
   {
      if (ref.object->getCollisionSuspendCount() != 0)
         continue;
      const double t = slabEntry(toObjectSpace(ref, start), toObjectSpace(ref, end), ref.object->getObjBox());
      if (t < 0.0)
         continue;
      if (t < hit.t)
      {
         // The beaten hit moves down to second place before it is overwritten. For hits at 0.5,
         // 0.3 and 0.4 in turn, t ends as 0.3 and second goes from 0.5 to 0.4.
         hit.second = hit.t;
         hit.t = t;
         hit.object = ref.object;
      }
      else if (t < hit.second)
         hit.second = t;
   }
   return hit;
}

double squaredDistanceToBox(const Box3F& box, const Point3F& p)
{
   // An axis on which the point lies within the box adds nothing, so a point inside gives 0. One 3
   // units outside in x and 4 in y gives 25.
   double sum = 0.0;
   for (U32 axis = 0; axis < 3; axis++)
   {
      double d = 0.0;
      if (p[axis] < box.minExtents[axis])
         d = double(box.minExtents[axis]) - p[axis];
      else if (p[axis] > box.maxExtents[axis])
         d = double(p[axis]) - box.maxExtents[axis];
      sum += d * d;
   }
   return sum;
}

bool boxesTouch(const Box3F& a, const Box3F& b)
{
   // The comparisons are strict, so boxes that merely share a face count as touching.
   for (U32 axis = 0; axis < 3; axis++)
      if (a.minExtents[axis] > b.maxExtents[axis] || b.minExtents[axis] > a.maxExtents[axis])
         return false;
   return true;
}
} // namespace

TEST(SceneContainerQueries, AgreeWithABruteForceOverARandomScene)
{
   PrivateScene scene;
   MRandomLCG random(20261214);
   // Each draw advances the one generator, so adding or removing a call changes the rest of the
   // scene and the later queries.
   auto uniform = [&](F32 lo, F32 hi) { return lo + (hi - lo) * random.randomUnit(); };

   std::vector<Reference> refs;
   for (U32 i = 0; i < 500; i++)
   {
      const Point3F half(uniform(0.5f, 40.0f), uniform(0.5f, 40.0f), uniform(0.5f, 20.0f));
      const Box3F objectBox(-half, half);
      // The comparisons act as factors of 0 or 1: each third object is tilted about x and y, each
      // second turned about z, and some, such as 1 and 5, stay aligned with the axes.
      MatrixF transform(EulerAnglesF(uniform(-3.0f, 3.0f) * (i % 3 == 0), uniform(-3.0f, 3.0f) * (i % 3 == 0),
                                     uniform(-3.0f, 3.0f) * (i % 2 == 0)));
      // Four tiles each way, centred on the origin so that negative coordinates and tile edges occur.
      transform.setPosition(
          Point3F(uniform(-2048.0f, 2048.0f), uniform(-2048.0f, 2048.0f), uniform(-50.0f, 50.0f)));
      Point3F scale(1.0f, 1.0f, 1.0f);
      if (i % 4 == 1)
         scale.set(uniform(0.3f, 3.0f), uniform(0.3f, 3.0f), uniform(0.3f, 3.0f));
      BoxObject* object =
          scene.add(objectBox, transform, scale, i % 5 == 0 ? DebrisObjectType : StaticObjectType);
      if (i % 97 == 3)
         object->useGlobalBounds();
      if (i % 37 == 5)
         object->suspendCollision();
      // The inverse covers the transform without the scale, which toObjectSpace divides out
      // separately.
      refs.push_back({object, inverseOf(transform), {{scale.x, scale.y, scale.z}}});
   }

   U32 compared = 0, hits = 0;
   for (U32 i = 0; i < 10000; i++)
   {
      Point3F start(uniform(-2100.0f, 2100.0f), uniform(-2100.0f, 2100.0f), uniform(-60.0f, 60.0f));
      // One segment in ten is shorter than a bin; the others may run to 5000 units, several tiles,
      // so both short and wrapping walks occur.
      const F32 length = i % 10 == 0 ? uniform(1.0f, 5.0f) : uniform(1.0f, 5000.0f);
      Point3F direction(uniform(-1.0f, 1.0f), uniform(-1.0f, 1.0f), uniform(-0.05f, 0.05f));
      if (i % 7 == 0)
         direction.set(1.0f, 0.0f, 0.0f);
      if (i % 11 == 0)
         direction.set(0.0f, -1.0f, 0.0f);
      // Integer division truncates towards zero, so 200 becomes 192 and -100 becomes -64, both
      // exact multiples of the bin width.
      if (i % 13 == 0)
         start.x = F32(S32(start.x) / 64 * 64); // on a bin edge
      direction.normalize();
      const Point3F end = start + direction * length;

      const BruteHit expected = bruteCast(refs, start, end);
      // Float coordinates of a few thousand units carry errors of this size along the segment.
      const double tolerance = 1e-5 * std::max<double>(1.0, 4096.0 / length);
      // With two hits this close, single precision may pick either object, so the segment proves
      // nothing and is skipped.
      if (expected.object && expected.second - expected.t < std::max(1e-6, tolerance))
         continue;
      compared++;

      // Three separate routes through the container are held to the same brute-force answer, for
      // the object as well as for t.
      RayHitInfo traced, all, boxes;
      const bool tracedHit = scene.container->traceRay(start, end, ~0u, &traced);
      const bool allHit = scene.container->castRayAll(start, end, ~0u, &all);
      const bool boxHit = scene.container->collideBoxAll(start, end, ~0u, &boxes);
      const bool near = expected.object && expected.t < tolerance;
      if (near)
         continue; // a start on a face may count as inside in single precision
      ASSERT_EQ(tracedHit, expected.object != nullptr) << "segment " << i;
      ASSERT_EQ(allHit, tracedHit) << "segment " << i;
      ASSERT_EQ(boxHit, tracedHit) << "segment " << i;
      if (!expected.object)
         continue;
      hits++;
      EXPECT_EQ(traced.object, expected.object) << "segment " << i;
      EXPECT_EQ(all.object, expected.object) << "segment " << i;
      EXPECT_EQ(boxes.object, expected.object) << "segment " << i;
      EXPECT_NEAR(traced.t, expected.t, tolerance) << "segment " << i;
      EXPECT_NEAR(all.t, expected.t, tolerance) << "segment " << i;
      EXPECT_NEAR(boxes.t, expected.t, tolerance) << "segment " << i;
   }
   // Segments are skipped for ties and near starts. These floors keep the test from passing
   // because too little was compared or too few segments hit anything.
   EXPECT_GT(compared, 9000u);
   EXPECT_GT(hits, 2000u);

   // Objects leaving the scene (the first, the newest and some between) must leave every search.
   const U32 added = U32(refs.size());
   // Running downwards means an erase shifts only entries already handled, so the remaining
   // indices still match. Multiples of 9 and index 499 leave, 57 in all, and 443 stay.
   for (U32 i = added; i-- > 0;)
      if (i % 9 == 0 || i + 1 == added)
      {
         scene.manager.extractObject(refs[i].object);
         refs.erase(refs.begin() + i);
      }

   // Box, polyhedron, radius and type searches.
   for (U32 i = 0; i < 200; i++)
   {
      const Point3F center(uniform(-2100.0f, 2100.0f), uniform(-2100.0f, 2100.0f), uniform(-60.0f, 60.0f));
      // Every tenth box spans the whole grid, which walks the object list instead of the bins.
      const bool wholeGrid = i % 10 == 9;
      // A half size of at least 520 makes the box at least 1040 wide in x and y, past the 960 that
      // covers all sixteen bins on an axis.
      const F32 low = wholeGrid ? 520.0f : 1.0f;
      const F32 high = wholeGrid ? 2200.0f : 600.0f;
      const Point3F half(uniform(low, high), uniform(low, high), uniform(1.0f, 60.0f));
      const Box3F box(center - half, center + half);
      const U32 mask = i % 3 == 0 ? DebrisObjectType : ~0u;

      std::set<SceneObject*> expectedBox;
      // Objects with global bounds match whatever the box is, but they must still pass the type
      // mask and the suspend test.
      for (const Reference& ref : refs)
         if ((ref.object->getTypeMask() & mask) && ref.object->getCollisionSuspendCount() == 0 &&
             (ref.object->isGlobalBounds() || boxesTouch(ref.object->getWorldBox(), box)))
            expectedBox.insert(ref.object);
      Vector<SceneObject*> found;
      scene.container->findObjectList(box, mask, &found);
      // The size is compared on its own because the set would hide an object reported twice from
      // two bins.
      EXPECT_EQ(found.size(), expectedBox.size()) << "box " << i;
      EXPECT_EQ(asSet(found), expectedBox) << "box " << i;

      // Deciding on each object as it is found: the same list in the same order, less the refused.
      auto keep = [&](SceneObject* object) { return object->getWorldBox().minExtents.x < center.x; };
      std::vector<SceneObject*> expectedKept;
      for (SceneObject* object : found)
         if (keep(object))
            expectedKept.push_back(object);
      Vector<SceneObject*> kept;
      // A placeholder already in the list shows that the filtering query appends after what is
      // there and does not offer old entries to the filter.
      kept.push_back(nullptr);
      scene.container->findObjectList(box, mask, &kept, keep);
      ASSERT_FALSE(kept.empty());
      EXPECT_EQ(kept[0], nullptr) << "box " << i;
      EXPECT_EQ(std::vector<SceneObject*>(kept.begin() + 1, kept.end()), expectedKept) << "box " << i;

      // The same box as a polyhedron: the same set.
      Polyhedron polyhedron;
      polyhedron.pointList.push_back(box.minExtents);
      polyhedron.pointList.push_back(box.maxExtents);
      for (U32 axis = 0; axis < 3; axis++)
      {
         Point3F normal(0, 0, 0);
         normal[axis] = 1.0f;
         // Read as normal * p + d, both planes of an axis give positive values inside. For a box
         // from 10 to 20, the point 15 gives 15 - 10 and 20 - 15.
         polyhedron.planeList.push_back(PlaneF(normal, -box.minExtents[axis]));
         polyhedron.planeList.push_back(PlaneF(-normal, box.maxExtents[axis]));
      }
      found.clear();
      scene.container->findObjectList(polyhedron, mask, &found);
      EXPECT_EQ(asSet(found), expectedBox) << "polyhedron " << i;

      const F32 radius = half.x;
      std::vector<std::pair<double, SceneObject*>> expectedRadius;
      // The comparison is strict and uses the nearest point of the world box, not its centre, so a
      // large box can match although its centre is outside the radius.
      for (const Reference& ref : refs)
         if ((ref.object->getTypeMask() & mask) && ref.object->getCollisionSuspendCount() == 0 &&
             (ref.object->isGlobalBounds() ||
              squaredDistanceToBox(ref.object->getWorldBox(), center) < double(radius) * radius))
            expectedRadius.push_back({(ref.object->getBoxCenter() - center).len(), ref.object});
      std::sort(expectedRadius.begin(), expectedRadius.end());
      scene.container->initRadiusSearch(center, radius, mask);
      std::vector<SceneObject*> radiusResults;
      double lastDistance = -1.0;
      while (SceneObject* object = scene.container->searchNext())
      {
         radiusResults.push_back(object);
         const double distance = scene.container->searchCurrDist();
         // Results must come in order of growing distance. The slack of 1e-3 absorbs
         // single-precision rounding, and the starting value of -1 lets the first result through.
         EXPECT_GE(distance, lastDistance - 1e-3) << "radius " << i;
         lastDistance = distance;
      }
      std::set<SceneObject*> expectedRadiusSet;
      for (const auto& entry : expectedRadius)
         expectedRadiusSet.insert(entry.second);
      EXPECT_EQ(std::set<SceneObject*>(radiusResults.begin(), radiusResults.end()), expectedRadiusSet)
          << "radius " << i;
   }

   // A type search has no reach, so distance excludes nothing: type and suspension alone decide
   // the expected set.
   scene.container->initTypeSearch(DebrisObjectType);
   std::set<SceneObject*> typed;
   while (SceneObject* object = scene.container->searchNext())
      typed.insert(object);
   std::set<SceneObject*> expectedTyped;
   for (const Reference& ref : refs)
      if ((ref.object->getTypeMask() & DebrisObjectType) && ref.object->getCollisionSuspendCount() == 0)
         expectedTyped.insert(ref.object);
   EXPECT_EQ(typed, expectedTyped);
   EXPECT_EQ(scene.container->searchNext(), nullptr);
}

namespace
{
// The callback captures nothing and its key is unused, so the container reaches it through this
// pointer. The test sets it before the walk and clears it before the scene goes away.
SceneContainer* gNestingContainer = nullptr;

void startNestedWalk()
{
   // The inner query starts while the outer walk is still going. An object has a single stamp
   // field for both to mark, so the container has to report the nesting.
   gNestingContainer->visitObjectsInBox(
       Box3F(Point3F(0, 0, 0), Point3F(1, 1, 1)), ~0u,
       [](SceneObject*, void*)
       {
          Vector<SceneObject*> inner;
          gNestingContainer->findObjectList(Box3F(Point3F(0, 0, 0), Point3F(1, 1, 1)), ~0u, &inner);
       },
       nullptr);
}
} // namespace

TEST(SceneContainerQueries, AWalkStartedInsideACallbackAsserts)
{
   PrivateScene scene;
   // Without an object in the box the callback would not run and no inner walk would start. One
   // object gives one report, and the check below expects exactly one failure.
   scene.addAt(Point3F(0, 0, 0), Point3F(10, 10, 10));
   gNestingContainer = scene.container.get();
   EXPECT_NONFATAL_FAILURE(startNestedWalk(), "started inside another one");
   gNestingContainer = nullptr;
}
