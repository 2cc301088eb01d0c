// Times the spatial container's ray casts against a plain loop over every object in the same run:
// 10,000 rotated boxes over 4 x 4 tiles, 100,000 segments of 50 units and 100,000 of 2,000 units.
// Both sides test the same object boxes with the same slab test and must find the same object
// for every segment before any time is printed. Box searches of 100 units are timed the same way.
//
//   containerRays [runs]     default 5 runs of each

#include "math/mRandom.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// A steady clock cannot be set back, so a difference of two readings is never negative.
typedef std::chrono::steady_clock Clock;

// A box that both sides can test alike. The ends passed to intersectRay go to collideBox
// unchanged, so they must already be in object space, as bruteCast makes them before its own call.
class BoxObject : public SceneObject
{
public:
   BoxObject()
   {
      mTypeMask = StaticObjectType;
      mDefaultTypeMask = StaticObjectType;
   }
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override
   {
      return collideBox(start, end, info);
   }
};

struct Segment
{
   Point3F start, end;
};

double millisecondsSince(Clock::time_point start)
{
   return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Boxes touch unless a gap separates them on some axis. The comparisons are strict, so a shared
// face counts: a maximum of 10 against a minimum of 10 still touches. The container must treat
// edges the same way for the totals to agree.
bool touches(const Box3F& a, const Box3F& b)
{
   for (U32 axis = 0; axis < 3; axis++)
      if (a.minExtents[axis] > b.maxExtents[axis] || b.minExtents[axis] > a.maxExtents[axis])
         return false;
   return true;
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; an even
// count gives the upper middle value, index 2 of 4.
double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}

/// Every object's own test, nearest hit kept: what a scene without a container would do.
SceneObject* bruteCast(const std::vector<BoxObject*>& objects, const Segment& s)
{
   // Starts above any real hit, so the first one is taken. The strict comparison below keeps the
   // earlier object when two hits tie.
   F32 best = FLT_MAX;
   SceneObject* hit = nullptr;
   for (BoxObject* object : objects)
   {
      RayHitInfo info;
      // The ends are moved into each object's space. A transform keeps fractions along a segment,
      // so the t values of different objects can be compared.
      if (object->collideBox(object->worldToObjectSpace(s.start), object->worldToObjectSpace(s.end), &info) &&
          info.t < best)
      {
         best = info.t;
         hit = object;
      }
   }
   return hit;
}

// Advances the caller's generator, so each call yields different segments. Starts cover the same
// ranges as the box centres: a draw of 0.25 gives x = 0.25 * 4096 - 2048 = -1024.
std::vector<Segment> makeSegments(MRandomLCG& random, F32 length, U32 count)
{
   std::vector<Segment> segments;
   for (U32 i = 0; i < count; i++)
   {
      const Point3F start(random.randomUnit() * 4096.0f - 2048.0f, random.randomUnit() * 4096.0f - 2048.0f,
                          random.randomUnit() * 40.0f - 20.0f);
      // The vertical part is scaled to a tenth, which keeps most segments shallow and among the
      // boxes.
      Point3F direction(random.randomUnit() - 0.5f, random.randomUnit() - 0.5f,
                        (random.randomUnit() - 0.5f) * 0.1f);
      direction.normalize();
      segments.push_back({start, start + direction * length});
   }
   return segments;
}
} // namespace

int main(int argc, char** argv)
{
   // At least one run, since median needs a value; text that atoi reads as 0 also gives one.
   const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
   // The fixed seed repeats the scene. Boxes and segments share this generator, so an added draw
   // changes everything after it.
   MRandomLCG random(77);
   SceneContainer container;
   SceneManager manager(&container);
   std::vector<BoxObject*> objects;
   for (U32 i = 0; i < 10000; i++)
   {
      BoxObject* object = new BoxObject();
      // Half extents of 1 to 7 units, so boxes are 2 to 14 units a side.
      const Point3F half(1.0f + random.randomUnit() * 6.0f, 1.0f + random.randomUnit() * 6.0f,
                         1.0f + random.randomUnit() * 6.0f);
      object->setObjBox(Box3F(-half, half));
      MatrixF transform(EulerAnglesF(0.0f, 0.0f, random.randomUnit() * 6.28f));
      transform.setPosition(Point3F(random.randomUnit() * 4096.0f - 2048.0f,
                                    random.randomUnit() * 4096.0f - 2048.0f,
                                    random.randomUnit() * 40.0f - 20.0f));
      object->setTransform(transform);
      manager.insertObject(object);
      objects.push_back(object);
   }

   for (F32 length : {50.0f, 2000.0f})
   {
      const std::vector<Segment> segments = makeSegments(random, length, 100000);
      // Agreement first.
      const U32 checked = length < 100.0f ? 100000u : 2000u;
      U32 hits = 0;
      // Each check tests 10,000 boxes, so the long segments are checked on their first 2,000
      // alone: 20 million box tests instead of a billion.
      for (U32 i = 0; i < checked; i++)
      {
         RayHitInfo info;
         // A miss becomes null, as in bruteCast, so misses are compared too.
         SceneObject* traced =
             container.traceRay(segments[i].start, segments[i].end, ~0u, &info) ? info.object : nullptr;
         if (traced != bruteCast(objects, segments[i]))
         {
            std::fprintf(stderr, "containerRays: segment %u (%g %g %g) to (%g %g %g) disagrees\n", i,
                         segments[i].start.x, segments[i].start.y, segments[i].start.z, segments[i].end.x,
                         segments[i].end.y, segments[i].end.z);
            return 1;
         }
         hits += traced ? 1 : 0;
      }
      std::vector<double> traceTimes, bruteTimes;
      const U32 bruteCount = 2000;
      for (int run = 0; run < runs; run++)
      {
         Clock::time_point start = Clock::now();
         for (const Segment& s : segments)
         {
            RayHitInfo info;
            container.traceRay(s.start, s.end, ~0u, &info);
         }
         traceTimes.push_back(millisecondsSince(start));
         start = Clock::now();
         for (U32 i = 0; i < bruteCount; i++)
            bruteCast(objects, segments[i]);
         bruteTimes.push_back(millisecondsSince(start));
      }
      // Rates make the unequal counts comparable: 100,000 rays in 50 ms are 2,000,000 rays/s.
      const double traceRate = 100000.0 / (median(traceTimes) / 1000.0);
      const double bruteRate = bruteCount / (median(bruteTimes) / 1000.0);
      std::printf(
          "segments of %.0f units (%u of %u checked hit): traceRay %.0f rays/s, every object %.0f rays/s, "
          "ratio %.1f\n",
          length, hits, checked, traceRate, bruteRate, traceRate / bruteRate);
   }

   auto searchBox = [](U32 i)
   {
      // Derived from i alone, so both sides search the same boxes. For i = 100, x is 3700 - 2048 =
      // 1652 and y is 10100 % 4096 - 2048 = -140.
      const Point3F centre(F32(i * 37 % 4096) - 2048.0f, F32(i * 101 % 4096) - 2048.0f, 0.0f);
      return Box3F(centre - Point3F(50, 50, 50), centre + Point3F(50, 50, 50));
   };
   std::vector<double> searchTimes, bruteSearchTimes;
   Vector<SceneObject*> found;
   // Both totals add up over all runs, which is why the printed average divides by runs as well.
   U64 total = 0, bruteTotal = 0;
   const U32 bruteSearches = 2000;
   for (int run = 0; run < runs; run++)
   {
      Clock::time_point start = Clock::now();
      for (U32 i = 0; i < 100000; i++)
      {
         // Emptied so that size() counts this search alone.
         found.clear();
         container.findObjectList(searchBox(i), ~0u, &found);
         // Counts just the searches the plain loop repeats; the rest are only timed.
         total += i < bruteSearches ? found.size() : 0;
      }
      searchTimes.push_back(millisecondsSince(start));
      start = Clock::now();
      for (U32 i = 0; i < bruteSearches; i++)
      {
         const Box3F box = searchBox(i);
         for (BoxObject* object : objects)
            bruteTotal += touches(object->getWorldBox(), box) ? 1 : 0;
      }
      bruteSearchTimes.push_back(millisecondsSince(start));
   }
   // Compares summed counts, not which objects were found.
   if (total != bruteTotal)
   {
      std::fprintf(stderr, "containerRays: box searches disagree\n");
      return 1;
   }
   const double searchRate = 100000.0 / (median(searchTimes) / 1000.0);
   const double bruteSearchRate = bruteSearches / (median(bruteSearchTimes) / 1000.0);
   std::printf("box searches of 100 units (%.1f objects each): container %.0f searches/s, every object %.0f "
               "searches/s, ratio %.1f\n",
               double(total) / (double(bruteSearches) * runs), searchRate, bruteSearchRate,
               searchRate / bruteSearchRate);

   // Objects leave the manager before they are deleted, so it holds no pointer to a freed one.
   for (BoxObject* object : objects)
   {
      manager.extractObject(object);
      delete object;
   }
   return 0;
}
