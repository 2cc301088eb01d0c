// The game world's hot paths against a reference, printed as ratios (medians of several runs):
//   1. line-of-sight casts through the cell grid against a brute-force pass that asks every unit,
//      object and wall for its own segment test, on a level of 2000 walls and 500 units (the hit
//      sets of both are checked equal first);
//   2. building polygon sets through PolygonBuilder against Clipper alone (the same union into a
//      result tree, with the same cleaning);
//   3. PolygonSet::containsPoint against ClipperLib::PointInPolygon on the same polygon.
//
//   gameWorldBench [runs]     default 7 runs of each

#include "core/strings/internTable.h"
#include "game/castFixture.h"
#include "game/world/polygonBuilder.h"
#include "game/world/polygonSet.h"
#include "game/world/segmentHit.h"
#include "math/mRandom.h"

#include <clipper.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

namespace
{
// Runs three comparisons in turn, each on input made from fixed seeds. Before any timing, both
// sides go over the same input and their answers are compared; a ratio of times is printed only
// when they agree. A difference in the casts ends the program at once, while the builder and point
// tests return false and main turns that into exit status 1. The sink sums are printed modulo 2 so
// that the timed work has a use and cannot be dropped by the compiler.
typedef std::chrono::steady_clock Clock;

double millisecondsSince(Clock::time_point start)
{
   return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}

template<class Run> double timed(int runs, Run&& run)
{
   std::vector<double> times;
   for (int i = 0; i < runs; i++)
   {
      Clock::time_point start = Clock::now();
      run();
      times.push_back(millisecondsSince(start));
   }
   return median(times);
}

// --- casts -------------------------------------------------------------------------------------------------

const F32 kLevelSide = 10000.0f;

// Fills the state with walls and units from a fixed seed; the cell grid comes last because
// rebuildCells is handed the finished state.
void buildLargeLevel(TurnState& state, bool withGrid)
{
   MRandomLCG random(5);
   for (int i = 0; i < 2000; i++)
   {
      F32 x = random.randomUnit() * (kLevelSide - 200.0f);
      F32 y = random.randomUnit() * (kLevelSide - 200.0f);
      bool vertical = random.next31() % 2 == 0;
      F32 length = 40.0f + random.randomUnit() * 150.0f;
      // Positions stay 200 short of the far sides and lengths are at most 190, so a wall starting
      // at 9,800 still ends within 10,000.
      state.terrain->walls.push_back(
          GameTest::castFixtureWall(x, y, vertical ? 10.0f : length, vertical ? length : 10.0f, i % 10 == 0));
   }
   for (int i = 0; i < 500; i++)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = i + 1;
      unit->setRect(RectF(0, 0, 16, 16));
      unit->setPosition(Point2F(random.randomUnit() * kLevelSide, random.randomUnit() * kLevelSide));
      state.addUnit(unit);
   }
   if (withGrid)
      state.terrain->rebuildCells(RectF(0, 0, kLevelSide, kLevelSide), &state);
}

struct Segment
{
   Point2F from, to;
};

std::vector<Segment> sightLines(int count)
{
   MRandomLCG random(11);
   std::vector<Segment> segments;
   for (int i = 0; i < count; i++)
   {
      Point2F from(random.randomUnit() * kLevelSide, random.randomUnit() * kLevelSide);
      F32 angle = random.randomUnit() * 6.2831855f;
      // Lengths run from 100 to 1,000 in any direction, so a line that starts near a side can end
      // outside the level.
      F32 length = 100.0f + random.randomUnit() * 900.0f;
      segments.push_back({from, from + Point2F(std::cos(angle), std::sin(angle)) * length});
   }
   return segments;
}

/// Every unit and wall asked directly, nearest first by the same insertion rule.
U32 bruteForceCast(TurnState& state, const Segment& s, std::set<const ObjectBase*>* hitSet)
{
   U32 hits = 0;
   SegmentHit hit;
   for (GamePlayer* unit : state.units)
      if (unit->intersectSegment(s.from, s.to, hit))
      {
         // hitSet is null in the timed pass, so filling sets costs nothing there.
         hits++;
         if (hitSet)
            hitSet->insert(unit);
      }
   for (WallBase* wall : state.terrain->walls)
      if (wall->intersectSegment(s.from, s.to, hit))
      {
         hits++;
         if (hitSet)
            hitSet->insert(wall);
      }
   return hits;
}

void benchCasts(int runs)
{
   StrongRefPtr<TurnState> state(new TurnState());
   buildLargeLevel(*state, true);
   std::vector<Segment> segments = sightLines(20000);

   // The sets hold pointers, so the check ignores order and duplicates in state->hits. The list is
   // read right after castSegment, before the next cast replaces it.
   for (const Segment& s : segments)
   {
      std::set<const ObjectBase*> expected, actual;
      bruteForceCast(*state, s, &expected);
      state->castSegment(s.from, s.to, nullptr, 0, false, false);
      for (const SegmentHit& hit : state->hits)
         actual.insert(hit.object);
      if (expected != actual)
      {
         std::printf("casts: hit sets differ; no timing\n");
         std::exit(1);
      }
   }
   // The grid adds 1 for a cast that hits and the brute-force pass adds its number of hits, so
   // sink is no check of one against the other.
   U32 sink = 0;
   double grid = timed(runs,
                       [&]
                       {
                          for (const Segment& s : segments)
                             sink += state->castSegment(s.from, s.to, nullptr, 0, false, false) ? 1 : 0;
                       });
   double brute = timed(runs,
                        [&]
                        {
                           for (const Segment& s : segments)
                              sink += bruteForceCast(*state, s, nullptr);
                        });
   // The speed-up is brute force over grid, so above 1 the grid is faster, the other way round
   // from the ratios below. 20,000 casts in 10 ms print as 2,000,000 casts/s.
   std::printf(
       "casts, 2000 walls and 500 units, %zu segments: grid %.2f ms (%.0f casts/s), brute force %.2f ms; "
       "speed-up %.1fx (%u)\n",
       segments.size(), grid, double(segments.size()) * 1000.0 / grid, brute, brute / grid, sink % 2);
}

// --- polygon building --------------------------------------------------------------------------------------

std::vector<Vector<Point2F>> randomPolygons(int count)
{
   MRandomLCG random(3);
   std::vector<Vector<Point2F>> polygons;
   for (int n = 0; n < count; n++)
   {
      Point2F centre(random.randomUnit() * 1000.0f, random.randomUnit() * 1000.0f);
      Vector<Point2F> points;
      // Walks round the centre in steps of 15 degrees with a radius between 20 and 220. The angle
      // keeps rising, so the sides form a jagged star and do not cross.
      for (U32 i = 0; i < 24; i++)
      {
         F32 angle = F32(i) * 6.2831855f / 24.0f;
         F32 radius = 20.0f + random.randomUnit() * 200.0f;
         points.push_back(Point2F(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)));
      }
      polygons.push_back(points);
   }
   return polygons;
}

// Clipper works on integers, so coordinates are scaled by 18 and cut towards zero: 10.03 gives
// 180.54 and then 180, -10.03 gives -180. Points tested against such a path must go through the
// same conversion.
ClipperLib::Path toPath(const Vector<Point2F>& points)
{
   ClipperLib::Path path;
   for (const Point2F& p : points)
      path.push_back(ClipperLib::IntPoint(ClipperLib::cInt(std::trunc(F64(p.x) * 18.0)),
                                          ClipperLib::cInt(std::trunc(F64(p.y) * 18.0))));
   return path;
}

// Counts the cleaned points of a node and of the nodes below it, holes and islands alike. The root
// of a PolyTree has an empty contour and adds 0. The cleaning distance is in scaled units, 1.415 /
// 18 or about 0.08 units of the level.
void cleanTree(const ClipperLib::PolyNode& node, size_t& points)
{
   ClipperLib::Path cleaned;
   ClipperLib::CleanPolygon(node.Contour, cleaned, 1.415);
   points += cleaned.size();
   for (const ClipperLib::PolyNode* child : node.Childs)
      cleanTree(*child, points);
}

/// Every polygon built through PolygonBuilder; answers the points kept.
size_t buildAll(const std::vector<Vector<Point2F>>& polygons)
{
   size_t points = 0;
   for (const Vector<Point2F>& outline : polygons)
   {
      // Builder and set are made anew for each polygon, so their setup is part of the measured
      // time, as the Clipper object is in clipAll.
      PolygonBuilder builder;
      builder.reset();
      builder.addContour(outline, true);
      PolygonSet set;
      builder.buildPolygonSet(set, false, false);
      points += set.vertices().size();
   }
   return points;
}

/// Every polygon through Clipper alone, the result cleaned; answers the points kept.
size_t clipAll(const std::vector<Vector<Point2F>>& polygons)
{
   size_t points = 0;
   for (const Vector<Point2F>& outline : polygons)
   {
      ClipperLib::Clipper c;
      c.ReverseSolution(true);
      c.AddPath(toPath(outline), ClipperLib::ptSubject, true);
      ClipperLib::PolyTree tree;
      // With no clip path there is nothing to subtract, so the difference yields the union of the
      // subject with itself under the non-zero rule.
      c.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
      cleanTree(tree, points);
   }
   return points;
}

bool benchBuilder(int runs)
{
   std::vector<Vector<Point2F>> polygons = randomPolygons(5000);
   // Both must keep the same cleaned outlines: their points counted once outside the timing.
   const size_t ourPoints = buildAll(polygons), clipperPoints = clipAll(polygons);
   size_t sink = 0;
   double ours = timed(runs, [&] { sink += buildAll(polygons); });
   double clipper = timed(runs, [&] { sink += clipAll(polygons); });
   // Compares the totals over 5,000 polygons, not the single outlines or coordinates.
   if (ourPoints != clipperPoints)
   {
      std::printf("polygon builds: no ratio: %zu points against %zu, not the same work\n", ourPoints,
                  clipperPoints);
      return false;
   }
   std::printf("polygon builds, 5000 polygons of 24 vertices: PolygonBuilder %.2f ms, Clipper alone %.2f ms; "
               "ratio %.2f (goal <= 1.5) (%zu)\n",
               ours, clipper, ours / clipper, sink % 2);
   return true;
}

bool benchContains(int runs)
{
   // The same seed makes this the first polygon of benchBuilder's list.
   Vector<Point2F> star = randomPolygons(1)[0];
   PolygonBuilder builder;
   builder.reset();
   builder.addContour(star, true);
   PolygonSet set;
   builder.buildPolygonSet(set, false, false);
   // Taken from the built set and not from star, so that both sides test the outline as
   // PolygonBuilder left it.
   ClipperLib::Path path = toPath(set.contourPoints(1));
   MRandomLCG random(17);
   std::vector<Point2F> points;
   // Points are spread over the set's bounding box, so both inside and outside answers occur.
   for (int i = 0; i < 1000000; i++)
      points.push_back(Point2F(set.minX() + random.randomUnit() * (set.maxX() - set.minX()),
                               set.minY() + random.randomUnit() * (set.maxY() - set.minY())));
   // Both must answer the same points alike, checked once outside the timing. Clipper tests the point
   // rounded to its grid of 1/18, so a point within that of the outline may be answered either way
   // (that strip covers about one point in two thousand here): more than one in a thousand answered
   // otherwise means another polygon.
   size_t otherwise = 0;
   for (const Point2F& p : points)
   {
      const bool ours = set.containsPoint(p);
      // PointInPolygon returns 0 outside, 1 inside and -1 on the outline; != 0 counts the outline
      // as inside.
      const bool clipper =
          ClipperLib::PointInPolygon(ClipperLib::IntPoint(ClipperLib::cInt(std::trunc(F64(p.x) * 18.0)),
                                                          ClipperLib::cInt(std::trunc(F64(p.y) * 18.0))),
                                     path) != 0;
      otherwise += ours != clipper ? 1 : 0;
   }
   // Multiplying avoids the rounding of an integer division: with 1,000,000 points, 1,000
   // differences pass and 1,001 fail.
   if (otherwise * 1000 > points.size())
   {
      std::printf("point tests: no ratio: %zu of %zu points answered otherwise, not the same work\n",
                  otherwise, points.size());
      return false;
   }
   U32 sink = 0;
   double ours = timed(runs,
                       [&]
                       {
                          for (const Point2F& p : points)
                             sink += set.containsPoint(p) ? 1 : 0;
                       });
   // Scaling and cutting the point is part of Clipper's time, since a caller with float points
   // would have to do it.
   double clipper = timed(runs,
                          [&]
                          {
                             for (const Point2F& p : points)
                                sink +=
                                    ClipperLib::PointInPolygon(
                                        ClipperLib::IntPoint(ClipperLib::cInt(std::trunc(F64(p.x) * 18.0)),
                                                             ClipperLib::cInt(std::trunc(F64(p.y) * 18.0))),
                                        path) != 0
                                        ? 1
                                        : 0;
                          });
   std::printf("point tests, 1 M points in a %u-vertex polygon: containsPoint %.2f ms, "
               "ClipperLib::PointInPolygon %.2f ms; ratio %.2f (goal <= 1.0) (%zu answered otherwise at the "
               "outline; %u)\n",
               set.contours()[1].vertexCount, ours, clipper, ours / clipper, otherwise, sink % 2);
   return true;
}
} // namespace

int main(int argc, char** argv)
{
   int runs = argc > 1 ? std::atoi(argv[1]) : 7;
   InternTable::createGlobal();
   benchCasts(runs);
   // Both results are stored before they are joined, so the point tests run even when the builder
   // check fails.
   const bool built = benchBuilder(runs);
   const bool contained = benchContains(runs);
   return built && contained ? 0 : 1;
}
