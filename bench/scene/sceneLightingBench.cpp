// Times the terrain light-map bake of scene lighting against the bare ray casts it makes, in the
// same run: a 256 × 256 light map over a block of 256 squares with 2,000 static boxes floating
// above it, one sun at 45 degrees. The bake's pass (ray per texel, blur, bytes) is timed whole; the
// peer casts the same 65,536 rays through the container in a plain loop. Both must find the same
// shadows (no more dark texels than shadowed rays) before any time is printed.
//
//   sceneLightingBench [runs]     default 5 runs of each

#include "gfx/bitmap/gBitmap.h"
#include "lighting/common/blTerrainSystem.h"
#include "lighting/common/lightMapTerrain.h"
#include "lighting/lightInfo.h"
#include "math/mRandom.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
typedef std::chrono::steady_clock Clock;
constexpr U32 kSize = 256;

class BoxObject : public SceneObject
{
public:
   BoxObject()
   {
      mTypeMask = StaticShapeObjectType;
      mDefaultTypeMask = StaticShapeObjectType;
   }
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override
   {
      return collideBox(start, end, info);
   }
};

class FlatTerrain : public SceneObject, public LightMapTerrain
{
public:
   FlatTerrain()
   {
      mTypeMask = TerrainObjectType;
      mDefaultTypeMask = TerrainObjectType;
   }
   U32 lightMapSize() const override { return kSize; }
   U32 blockSize() const override { return kSize; }
   F32 squareSize() const override { return 1.0f; }
   bool heightAndNormal(const Point2F&, F32* height, Point3F* normal) const override
   {
      *height = 0.0f;
      *normal = Point3F(0.0f, 0.0f, 1.0f);
      return true;
   }
   U32 terrainFileCrc() const override { return 1; }
   GBitmap* lightMap() const override { return mMap.get(); }
   void setLightMap(GBitmap* bitmap) override { mMap.reset(bitmap); }
   void lightMapChanged() override {}
   std::unique_ptr<GBitmap> mMap;
};

double millisecondsSince(Clock::time_point start)
{
   return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
   const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
   SceneContainer container;
   SceneManager manager(&container);

   FlatTerrain* terrain = new FlatTerrain;
   terrain->setObjBox(Box3F(Point3F(0.0f, 0.0f, -1.0f), Point3F(F32(kSize), F32(kSize), 1.0f)));
   terrain->setTransform(MatrixF());
   manager.insertObject(terrain);
   std::vector<SceneObject*> objects = {terrain};
   MRandomLCG random(7);
   for (U32 i = 0; i < 2000; i++)
   {
      BoxObject* box = new BoxObject;
      const Point3F at(random.randomUnit() * kSize, random.randomUnit() * kSize,
                       2.0f + random.randomUnit() * 8.0f);
      box->setObjBox(Box3F(
          at, at + Point3F(1.0f + random.randomUnit() * 3.0f, 1.0f + random.randomUnit() * 3.0f, 1.0f)));
      box->setTransform(MatrixF());
      manager.insertObject(box);
      objects.push_back(box);
   }

   LightInfo sun;
   sun.mType = LightInfo::Vector;
   Point3F direction(1.0f, 0.0f, -1.0f);
   direction.normalize();
   sun.setDirection(direction);

   // The bare rays: the same starts and ends the bake computes for a flat block at the origin.
   auto castAll = [&]()
   {
      U32 shadowed = 0;
      Point3F toLight = -direction;
      for (U32 y = 0; y < kSize; y++)
         for (U32 x = 0; x < kSize; x++)
         {
            const Point3F from(F32(x), F32(y), 0.1f);
            RayHitInfo hit;
            if (container.traceRay(from, from + toLight * 1000.0f, StaticShapeObjectType, &hit))
               shadowed++;
         }
      return shadowed;
   };

   std::vector<double> bakeTimes, rayTimes;
   U32 bakeShadowed = 0, rayShadowed = 0;
   for (int run = 0; run < runs; run++)
   {
      blTerrainProxy proxy(terrain);
      proxy.beginLighting();
      Clock::time_point start = Clock::now();
      proxy.lightWith(&sun);
      bakeTimes.push_back(millisecondsSince(start));
      // A texel that ends dark had its own ray shadowed: the dark texels are at most the
      // shadowed rays.
      bakeShadowed = 0;
      for (U32 y = 0; y < kSize; y++)
         for (U32 x = 0; x < kSize; x++)
            bakeShadowed += terrain->lightMap()->getAddress(S32(x), S32(y))[0] == 0;

      start = Clock::now();
      rayShadowed = castAll();
      rayTimes.push_back(millisecondsSince(start));
   }
   if (bakeShadowed == 0 || bakeShadowed > rayShadowed)
   {
      std::printf("mismatch: %u dark texels after the bake, %u shadowed rays\n", bakeShadowed, rayShadowed);
      return 1;
   }
   const double rays = double(kSize) * kSize;
   const double bake = median(bakeTimes), bare = median(rayTimes);
   std::printf("bake of %u x %u texels, 2000 boxes: %.1f ms (%.0f rays/s)\n", kSize, kSize, bake,
               rays / (bake / 1000.0));
   std::printf("the same rays cast alone: %.1f ms (%.0f rays/s), %u shadowed\n", bare, rays / (bare / 1000.0),
               rayShadowed);
   std::printf("ratio: %.2f\n", bake / bare);
   for (SceneObject* object : objects)
   {
      manager.extractObject(object);
      delete object;
   }
   return 0;
}
