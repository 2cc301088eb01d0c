// Fuzz target: the "surface" lines of a convex brush come from level files. Each input line is given
// to a `ConvexShape`'s surface setter (bad lines are refused with one error line, the count is
// capped); the brush is then registered, which builds its faces from the planes, and used as the
// level uses it: bounds, ray casts from six sides, polygon lists, exported polygons, the empty
// planes culled, a resize, and its field lines written. Nothing may read outside its data.

#include "collision/concretePolyList.h"
#include "collision/optimizedPolyList.h"
#include "console/console.h"
#include "console/sim.h"
#include "core/stream/memStream.h"
#include "gameObjects/world/convexShape.h"
#include "netFuzzSupport.h"
#include "scene/sceneContainer.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool started = []
   {
      startNetEngineForFuzzing();
      return true;
   }();
   (void)started;

   ConvexShape* brush = new ConvexShape();
   const std::string input(reinterpret_cast<const char*>(data), size);
   size_t start = 0;
   while (start <= input.size())
   {
      size_t end = input.find('\n', start);
      if (end == std::string::npos)
         end = input.size();
      brush->addSurfaceFromText(input.substr(start, end - start).c_str());
      start = end + 1;
   }
   if (!brush->registerWithSim())
   {
      delete brush;
      return 0;
   }
   const Point3F ends[6][2] = {{{-100, 0, 0}, {100, 0, 0}}, {{100, 0, 0}, {-100, 0, 0}},
                               {{0, -100, 0}, {0, 100, 0}}, {{0, 100, 0}, {0, -100, 0}},
                               {{0, 0, -100}, {0, 0, 100}}, {{0, 0, 100}, {0, 0, -100}}};
   for (const auto& ray : ends)
   {
      RayHitInfo hit;
      brush->intersectRay(ray[0], ray[1], &hit);
   }
   ConcretePolyList polys;
   brush->fillPolyList(0, &polys, Box3F(Point3F(-1000, -1000, -1000), Point3F(1000, 1000, 1000)),
                       SphereF(Point3F(0, 0, 0), 2000));
   OptimizedPolyList exported;
   brush->exportPolygons(&exported);
   Vector<U32> removed;
   brush->cullEmptyPlanes(&removed);
   brush->resizePlanes(Point3F(2, 4, 6));
   brush->updateGeometry(true);
   U8 buffer[1 << 16];
   MemStream stream(sizeof(buffer), buffer, false, true);
   brush->writeFieldLines(stream, 1);
   brush->deleteObject();
   return 0;
}
