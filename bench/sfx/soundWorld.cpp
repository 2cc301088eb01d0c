// Times the 3D sound world as a listener walks 10,000 steps among 1,000 sound spaces of random
// places and sizes: each step moves the listener and updates the ambience stack. Beside it, in the
// same run, the plain way: each step tests the point against every space's box and sorts the spaces
// that hold it, smallest last, as the stack orders their ambiences. An unmeasured walk first checks,
// step by step, that the stack holds the plain way's spaces in its order. Prints the median
// milliseconds of each walk, the stack entries at the end and the ratio (goal: at most 0.5), the
// ratio only when every step agreed.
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
   // The plain way's spaces holding 'point', in the stack's order (largest first).
   auto spacesHolding = [&](const Point3F& point, std::vector<SFXSpace*>& holding)
   {
      holding.clear();
      for (const auto& space : spaces)
         if (space->getWorldBox().isContained(point) && space->pointInside(point))
            holding.push_back(space.get());
      std::sort(holding.begin(), holding.end(),
                [](SFXSpace* a, SFXSpace* b) { return SFX3DWorld::sortKeyOf(a) > SFX3DWorld::sortKeyOf(b); });
   };
   U32 plainHeld = 0;
   auto plainWalk = [&](int)
   {
      const auto start = ConsoleBench::Clock::now();
      std::vector<SFXSpace*> holding;
      for (const Point3F& point : points)
         spacesHolding(point, holding);
      plainHeld = U32(holding.size());
      return ConsoleBench::secondsSince(start);
   };
   // The check: after each step the stack above the global entry holds the ambiences of the spaces
   // the plain way finds, in the same order.
   U32 differingSteps = 0, heldSteps = 0;
   {
      std::vector<SFXSpace*> holding;
      for (const Point3F& point : points)
      {
         MatrixF at;
         at.setPosition(point);
         listener.setTransform(at);
         world.updateAmbiences();
         spacesHolding(point, holding);
         bool same = stack.getStackSize() == holding.size() + 1;
         for (U32 i = 0; same && i < holding.size(); i++)
            same = stack.getEntry(i + 1)->getAmbience() == holding[i]->getSoundAmbience();
         differingSteps += same ? 0 : 1;
         heldSteps += holding.empty() ? 0 : 1;
      }
   }
   const double worldSeconds = ConsoleBench::medianOf(worldWalk, 0, runs);
   const double plainSeconds = ConsoleBench::medianOf(plainWalk, 0, runs);
   std::printf("spaces 1000, steps 10000, runs %d\n", runs);
   std::printf("sound world walk : %8.3f ms, %3u stack entries at the end\n", worldSeconds * 1000.0,
               stack.getStackSize() - 1);
   std::printf("plain box tests  : %8.3f ms, %3u spaces hold the last point\n", plainSeconds * 1000.0,
               plainHeld);
   std::printf("steps inside a space: %u; steps where the stack and the plain way differ: %u\n", heldSteps,
               differingSteps);
   if (differingSteps == 0)
      std::printf("world / plain    : %.2f (goal <= 0.50)\n", worldSeconds / plainSeconds);
   else
      std::printf("no ratio: the stack did not hold the plain way's spaces, not the same work\n");
   world.setListenerObject(nullptr);
   for (const auto& space : spaces)
      world.unregisterObject(space.get());
   return differingSteps == 0 ? 0 : 1;
}
