// The template window search against a plain loop: a template level of 3000 walls in a 4000 x 3000
// game zone is searched for the fullest window of a 600 x 400 target, as cutoutContentFromOtherEncRandomPos
// searches it (the content each window would paste measured try by try); the peer loop sums the
// areas of the walls whose rectangles lie inside the same windows, with no paste rules. Medians of 5
// runs and their ratio (the goal is at most 3). Both must choose the same window.
//
//   levelGenBench [tries]     default 1500

#include "console/console.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/levelgen/zoneFilling.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "platform/platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// The steady clock never runs backwards, so a change of the system time during a run cannot
// distort its measured duration.
typedef std::chrono::steady_clock Clock;

// Times each call of `run` on its own, sorts the durations and takes the one at index `runs / 2`:
// for 5 runs that is index 2, the third smallest, so one slow run does not shift the result. The
// same callable is called every time, so whatever it captures by reference carries over between
// runs and must be reset inside it.
template<class Run> double medianMs(int runs, Run&& run)
{
   std::vector<double> times;
   for (int i = 0; i < runs; i++)
   {
      Clock::time_point start = Clock::now();
      run();
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
   }
   std::sort(times.begin(), times.end());
   return times[times.size() / 2];
}

// The layout comes from the index alone, so every program run gets the same walls. Corners fall in
// 10 to 3909 by 10 to 2909 and sizes in 20 to 60 by 8 to 16, which keeps each rectangle within the
// 4000 x 3000 zone.
StrongRefPtr<Encounter> buildTemplate()
{
   StrongRefPtr<Encounter> encounter(new Encounter());
   encounter->pushTrigger(new GameTrigger("gameZone", RectF(0, 0, 4000, 3000)));
   for (S32 i = 0; i < 3000; i++)
   {
      WallBase* wall = new WallBase(i % 7 == 0, 0);
      // For i = 100, 13700 % 3900 = 2000 gives x = 2010, and 6100 % 2900 = 300 gives y = 310; the
      // size is then 20 x 12.
      const F32 x = F32((i * 137) % 3900) + 10.0f;
      const F32 y = F32((i * 61) % 2900) + 10.0f;
      wall->setRect(RectF(x, y, 20.0f + F32(i % 5) * 10.0f, 8.0f + F32(i % 3) * 4.0f));
      wall->makeRectangleOutline();
      wall->buildWorldEdges();
      encounter->terrain->walls.push_back(wall);
   }
   return encounter;
}

// Edges that touch count as inside. In a window from x = 100 to 700, a wall at x = 680 of width 20
// passes, while one of width 30 does not.
bool inside(const RectF& inner, const RectF& outer)
{
   return inner.point.x >= outer.point.x && inner.point.y >= outer.point.y &&
          inner.point.x + inner.extent.x <= outer.point.x + outer.extent.x &&
          inner.point.y + inner.extent.y <= outer.point.y + outer.extent.y;
}
} // namespace

int main(int argc, char** argv)
{
   const F32 tries = argc > 1 ? F32(std::atof(argv[1])) : 1500.0f;
   FrameScratch::init(1u << 20);
   InternTable::createGlobal();
   Con::startUp();
   Con::logBufferEnabled = false;
   Sim::startUp();
   DedavudeZozoroz* manager = new DedavudeZozoroz();
   manager->registerWithSim();

   StrongRefPtr<Encounter> source = buildTemplate();
   StrongRefPtr<Encounter> level(new Encounter());
   // The target sits in the other encounter, at a position beyond the template's zone; its 600 x
   // 400 extent is also the size of each window in the peer loop.
   GameTrigger* target = new GameTrigger("lot", RectF(5000, 5000, 600, 400));
   level->pushTrigger(target);
   LevelGen::WindowSearch search;
   search.tries = tries;

   // Filled by the search and then walked by the peer loop, so the search has to be timed first.
   Vector<Point2F> corners;
   Point2F searchBest;
   const double searchMs = medianMs(5,
                                    [&]
                                    {
                                       // The same seed before each run makes the runs repeat the
                                       // same random sequence, so their times are comparable.
                                       Platform::setRandomSeed(11);
                                       // Without this the list could gather the windows of all
                                       // five runs, and the peer loop would be given more work
                                       // than one search.
                                       corners.clear();
                                       // A fresh copy each run: the search reports its choice
                                       // through this window, and `target` has to keep its own
                                       // place for the next run.
                                       GameTrigger window("temp", *target);
                                       LevelGen::placeTemplateWindow(*source, level.get(), window, *target,
                                                                     search, "levelGenBench", &corners);
                                       searchBest = window.getRectCorner();
                                    });

   F32 peerBestArea = -1.0f;
   Point2F peerBest;
   // Writes to a volatile must be carried out, so the optimiser cannot treat a run's result as
   // unused.
   volatile F32 sink = 0.0f;
   const double peerMs = medianMs(5,
                                  [&]
                                  {
                                     // Starts below any real area, so the first window is taken
                                     // even if no wall lies inside it. Resetting it here makes
                                     // every run repeat the full comparison.
                                     peerBestArea = -1.0f;
                                     for (const Point2F& corner : corners)
                                     {
                                        const RectF window(corner, target->rect.extent);
                                        F32 area = 0.0f;
                                        for (const WallBase* wall : source->terrain->walls)
                                           if (inside(wall->worldRect, window))
                                              area += wall->worldRect.extent.x * wall->worldRect.extent.y;
                                        // The strict comparison keeps the earliest of several
                                        // windows with equal area.
                                        if (area > peerBestArea)
                                        {
                                           peerBestArea = area;
                                           peerBest = corner;
                                        }
                                     }
                                     sink = peerBestArea;
                                  });

   std::printf("levelGen window search: %u windows of 600 x 400 over 3000 walls\n", corners.size());
   std::printf("search: %.2f ms, plain loop over the same windows: %.2f ms\n", searchMs, peerMs);
   // The window's corner comes back through its outline: the same window within a rounding.
   const bool same = (searchBest - peerBest).len() < 0.5f;
   // The ratio is printed only for matching windows: 30 ms against 12 ms prints 2.50. A peer time
   // of zero prints 0.00 instead of dividing by it.
   if (same)
      std::printf("search / plain loop = %.2f (goal <= 3)\n", peerMs > 0.0 ? searchMs / peerMs : 0.0);
   else
      std::printf("levelGenBench: the search chose (%g, %g), the plain loop (%g, %g)\n", double(searchBest.x),
                  double(searchBest.y), double(peerBest.x), double(peerBest.y));
   source = nullptr;
   level = nullptr;
   // The exit status reports only whether the windows agree; a ratio above the goal still returns
   // 0.
   return same ? 0 : 1;
}
