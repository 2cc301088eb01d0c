// The level lights' visibility sweep against CGAL's exact 2D visibility: for boxes of wall outline and
// light centres among them, the fan a light draws must cover exactly the points CGAL sees from the
// centre inside the light's rim, on a 64 x 64 grid over the light's square. Points within 0.01 of an
// edge are left out: there the answer rests on rounding. This file is the only one of the light
// tests that includes CGAL.

#include "game/world/lightFanSupport.h"
#include "game/world/lightVisibility.h"
#include "math/mRandom.h"

#include <CGAL/Arr_naive_point_location.h>
#include <CGAL/Arr_segment_traits_2.h>
#include <CGAL/Arrangement_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Triangular_expansion_visibility_2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
typedef CGAL::Exact_predicates_exact_constructions_kernel Kernel;
typedef CGAL::Arr_segment_traits_2<Kernel> Traits;
typedef CGAL::Arrangement_2<Traits> Arrangement;
typedef Traits::Point_2 CPoint;
typedef Traits::X_monotone_curve_2 CSegment;
typedef CGAL::Triangular_expansion_visibility_2<Arrangement, CGAL::Tag_true> Visibility;
typedef CGAL::Arr_naive_point_location<Arrangement> Locator;

struct Edge2
{
   Point2F a, b;
};

F32 distanceToSegment(const Point2F& p, const Edge2& e)
{
   const Point2F d = e.b - e.a;
   const F32 length2 = d.lenSquared();
   F32 t = length2 > 0 ? ((p.x - e.a.x) * d.x + (p.y - e.a.y) * d.y) / length2 : 0.0f;
   t = std::max(0.0f, std::min(1.0f, t));
   return (p - (e.a + d * t)).len();
}

/// The rim the light's sweep uses, as plain edges.
std::vector<Edge2> rimOf(const Point2F& centre, F32 radius)
{
   LightVisibility rim;
   rim.setClipSquare(centre, radius);
   rim.addRim(centre, radius);
   std::vector<Edge2> edges;
   for (const LightSegment& s : rim.segments)
      edges.push_back({Point2F(s.first->x, s.first->y), Point2F(s.second->x, s.second->y)});
   return edges;
}

/// Compares one light with CGAL; returns a description of the first disagreement, or "".
std::string compareWithCgal(const Vector<OutlineEdge>& walls, const Point2F& centre, F32 radius, bool reject)
{
   LightVisibility sweep;
   sweep.build(centre, radius, &walls, reject);

   // The blocking edges as the sweep takes them: culled ones face the centre.
   std::vector<Edge2> blocking = rimOf(centre, radius);
   for (const OutlineEdge& wall : walls)
   {
      if (wall.lowWall)
         continue;
      const Point2F n = unitOrZero(Point2F(wall.end.y - wall.start.y, -(wall.end.x - wall.start.x)));
      const Point2F u = unitOrZero((wall.start + wall.end) * 0.5f - centre);
      if (reject && u.x * n.x + u.y * n.y < 0.0f)
         continue;
      blocking.push_back({wall.start, wall.end});
   }
   std::vector<CSegment> segments;
   for (const Edge2& e : blocking)
      segments.emplace_back(CPoint(e.a.x, e.a.y), CPoint(e.b.x, e.b.y));
   Arrangement environment;
   CGAL::insert(environment, segments.begin(), segments.end());

   const CPoint query(centre.x, centre.y);
   Locator locator(environment);
   const auto where = locator.locate(query);
   const Arrangement::Face_const_handle* face = boost::get<Arrangement::Face_const_handle>(&where);
   if (!face)
      return "the centre lies on an edge";
   Arrangement seen;
   Visibility visibility(environment);
   visibility.compute_visibility(query, *face, seen);
   Locator seenLocator(seen);

   std::vector<Edge2> near = blocking;
   for (auto e = seen.edges_begin(); e != seen.edges_end(); ++e)
      near.push_back({Point2F(F32(CGAL::to_double(e->source()->point().x())),
                              F32(CGAL::to_double(e->source()->point().y()))),
                      Point2F(F32(CGAL::to_double(e->target()->point().x())),
                              F32(CGAL::to_double(e->target()->point().y())))});

   U32 compared = 0;
   for (U32 i = 0; i < 64; i++)
      for (U32 j = 0; j < 64; j++)
      {
         const Point2F p(centre.x - radius + (F32(i) + 0.5f) * radius / 32.0f,
                         centre.y - radius + (F32(j) + 0.5f) * radius / 32.0f);
         // A wall that crosses the rim is cut by it nowhere in the sweep: within the last unit inside
         // the rim the fan may reach out to such a wall.
         if ((p - centre).len() >= radius * std::cos(3.1415927f / 64.0f) - 1.0f)
            continue;
         if (std::any_of(near.begin(), near.end(),
                         [&](const Edge2& e) { return distanceToSegment(p, e) < 0.01f; }))
            continue;
         const auto at = seenLocator.locate(CPoint(p.x, p.y));
         const Arrangement::Face_const_handle* in = boost::get<Arrangement::Face_const_handle>(&at);
         if (!in)
            continue;
         const bool visible = !(*in)->is_unbounded();
         const bool lit = LightTest::fanCovers(sweep, p, 0.0f) || LightTest::fanCovers(sweep, p);
         compared++;
         if (visible != lit)
            return "at " + std::to_string(p.x) + "," + std::to_string(p.y) +
                   (visible ? " CGAL sees it, the fan is dark" : " the fan lights what CGAL does not see");
      }
   if (compared < 100)
      return "too few points compared: " + std::to_string(compared);
   return "";
}

struct Level
{
   const char* name;
   Vector<OutlineEdge> walls;
   std::vector<Point2F> centres;
};

std::vector<Level> fixtureLevels()
{
   std::vector<Level> levels;
   levels.push_back(Level{"no walls", {}, {Point2F(0, 0), Point2F(-37.5f, 12.25f)}});
   {
      Level one{"one box", {}, {Point2F(100, 50), Point2F(220, -80), Point2F(400, 130), Point2F(219, 50)}};
      LightTest::addBoxOutline(one.walls, 200, 0, 240, 100);
      levels.push_back(one);
   }
   {
      Level corridor{
          "a corridor of boxes, two touching", {}, {Point2F(0, 0), Point2F(150, 45), Point2F(-120, -70)}};
      LightTest::addBoxOutline(corridor.walls, -200, 40, 200, 60);
      LightTest::addBoxOutline(corridor.walls, -200, -60, -20, -40);
      LightTest::addBoxOutline(corridor.walls, -20, -60, 60, -40);
      LightTest::addBoxOutline(corridor.walls, 100, -100, 120, -40);
      levels.push_back(corridor);
   }
   {
      // Boxes in the cells of a grid, each with a random size and place inside its cell; the lights
      // stand on the grid lines between them.
      Level random{"random boxes", {}, {}};
      MRandomLCG generator(86);
      for (S32 gx = -3; gx < 3; gx++)
         for (S32 gy = -3; gy < 3; gy++)
         {
            const F32 x = F32(gx) * 60.0f + 8.0f + 20.0f * generator.randomUnit();
            const F32 y = F32(gy) * 60.0f + 8.0f + 20.0f * generator.randomUnit();
            LightTest::addBoxOutline(random.walls, x, y, x + 5.0f + 20.0f * generator.randomUnit(),
                                     y + 5.0f + 20.0f * generator.randomUnit());
         }
      for (S32 k = 0; k < 6; k++)
         random.centres.push_back(Point2F(F32(k - 3) * 60.0f + 3.0f, 3.0f + 60.0f * generator.randomUnit()));
      levels.push_back(random);
   }
   return levels;
}
} // namespace

TEST(LightVisibilityAgainstCgal, FanMatchesExactVisibility)
{
   for (const Level& level : fixtureLevels())
      for (const Point2F& centre : level.centres)
         for (bool reject : {true, false})
            for (F32 radius : {150.0f, 300.0f})
               EXPECT_EQ(compareWithCgal(level.walls, centre, radius, reject), "")
                   << level.name << ", light at " << centre.x << "," << centre.y << " radius " << radius
                   << (reject ? ", back faces culled" : ", both sides block");
}
