// Times the 3D sound world as a listener walks 10,000 steps among 1,000 sound spaces of random
// places and sizes: each step moves the listener and updates the ambience stack. Beside it, in the
// same run, the plain way: each step tests the point against every space's box. Prints the median
// milliseconds of each walk, the stack entries at the end and the ratio (goal: at most 0.5).
//
//   soundWorld [runs]     default 9 walks each

#include "../console/benchSupport.h"
#include "gameObjects/world/sfx3DWorld.h"
#include "gameObjects/world/sfxSpace.h"
#include "math/mRandom.h"
#include "sfx/sfxAmbience.h"
#include "sfx/sfxSoundscape.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
class Listener : public SceneObject
{
public:
   Listener() { mObjBox = Box3F(Point3F(-0.1f, -0.1f, -0.1f), Point3F(0.1f, 0.1f, 0.1f)); }
};

std::vector<Point3F> walk(U32 steps)
{
   MRandomLCG random(77);
   std::vector<Point3F> points;
   Point3F at(0, 0, 0);
   for (U32 step = 0; step < steps; step++)
   {
      auto uniform = [&random](F32 lo, F32 hi) { return lo + (hi - lo) * random.randomUnit(); };
      at += Point3F(uniform(-8, 8), uniform(-8, 8), uniform(-2, 2));
      at.x = std::clamp(at.x, -600.0f, 600.0f);
      at.y = std::clamp(at.y, -600.0f, 600.0f);
      at.z = std::clamp(at.z, -80.0f, 80.0f);
      points.push_back(at);
   }
   return points;
}
} // namespace

int main(int argc, char** argv)
{
   const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
   ConsoleBench::Engine engine;
   SFXSoundscapeManager stack;
   SFX3DWorld world(&stack);

   MRandomLCG random(1234);
   auto uniform = [&random](F32 lo, F32 hi) { return lo + (hi - lo) * random.randomUnit(); };
   std::vector<std::unique_ptr<SFXAmbience>> ambiences;
   std::vector<std::unique_ptr<SFXSpace>> spaces;
   for (U32 i = 0; i < 1000; i++)
   {
      auto space = std::make_unique<SFXSpace>();
      space->setScale(Point3F(uniform(5, 200), uniform(5, 200), uniform(5, 100)));
      MatrixF at;
      at.setPosition(Point3F(uniform(-500, 500), uniform(-500, 500), uniform(-50, 50)));
      space->setTransform(at);
      ambiences.push_back(std::make_unique<SFXAmbience>());
      space->setSoundAmbience(ambiences.back().get());
      world.registerObject(space.get());
      spaces.push_back(std::move(space));
   }
   const std::vector<Point3F> points = walk(10000);
   Listener listener;
   world.setListenerObject(&listener);

   auto worldWalk = [&](int)
   {
      const auto start = ConsoleBench::Clock::now();
      for (const Point3F& point : points)
      {
         MatrixF at;
         at.setPosition(point);
         listener.setTransform(at);
         world.updateAmbiences();
      }
      return ConsoleBench::secondsSince(start);
   };
   U32 plainHeld = 0;
   auto plainWalk = [&](int)
   {
      const auto start = ConsoleBench::Clock::now();
      std::vector<SFXSpace*> holding;
      for (const Point3F& point : points)
      {
         holding.clear();
         for (const auto& space : spaces)
            if (space->getWorldBox().isContained(point) && space->pointInside(point))
               holding.push_back(space.get());
         std::sort(holding.begin(), holding.end(),
                   [](SFXSpace* a, SFXSpace* b)
                   { return SFX3DWorld::sortKeyOf(a) > SFX3DWorld::sortKeyOf(b); });
      }
      plainHeld = U32(holding.size());
      return ConsoleBench::secondsSince(start);
   };
   const double worldSeconds = ConsoleBench::medianOf(worldWalk, 0, runs);
   const double plainSeconds = ConsoleBench::medianOf(plainWalk, 0, runs);
   std::printf("spaces 1000, steps 10000, runs %d\n", runs);
   std::printf("sound world walk : %8.3f ms, %3u stack entries at the end\n", worldSeconds * 1000.0,
               stack.getStackSize() - 1);
   std::printf("plain box tests  : %8.3f ms, %3u spaces hold the last point\n", plainSeconds * 1000.0,
               plainHeld);
   std::printf("world / plain    : %.2f (goal <= 0.50)\n", worldSeconds / plainSeconds);
   world.setListenerObject(nullptr);
   for (const auto& space : spaces)
      world.unregisterObject(space.get());
   return 0;
}
