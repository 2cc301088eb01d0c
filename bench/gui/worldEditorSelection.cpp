// The world editor's selection of many objects: adding 10,000 scene objects to a selection set and
// emptying it, beside the same with a plain SimSet (goal: at most 2, so membership checks must not
// make the adds quadratic beyond what the set itself does), and one gizmo move step of all 10,000
// (offset, then reapplyMemberTransforms) beside a loop calling setTransform on each (goal: at most
// 1.5). Medians of 5 runs. The rubber band over 10,000 objects and the frame of 10,000 icons wait
// for the world editor itself.
//
//   worldEditorSelection

#include "guiBenchStart.h"

#include "../gfx/glBenchSupport.h"
#include "console/simSet.h"
#include "gui/worldEditor/worldEditorSelection.h"
#include "scene/sceneObject.h"

#include <cstdio>
#include <vector>

namespace
{
const U32 kObjects = 10000;
const int kRuns = 5;

double addAndClearMs(SimSet* set, const std::vector<SceneObject*>& objects)
{
   const GLBench::Clock::time_point start = GLBench::Clock::now();
   for (SceneObject* object : objects)
      set->addObject(object);
   set->removeAllObjects();
   return GLBench::secondsSince(start) * 1000.0;
}
} // namespace

int main()
{
   if (!GuiBench::startConsoleWithFonts("worldEditorSelection"))
      return 1;
   std::vector<SceneObject*> objects;
   for (U32 i = 0; i < kObjects; i++)
   {
      SceneObject* object = new SceneObject;
      object->setObjBox(Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f)));
      object->registerWithSim();
      Sim::rootGroup()->addObject(object);
      MatrixF placement;
      placement.setPosition(Point3F(F32(i % 100), F32(i / 100), 0.0f));
      object->setTransform(placement);
      objects.push_back(object);
   }
   WorldEditorSelection* selection = new WorldEditorSelection;
   selection->registerWithSim();
   SimSet* plain = new SimSet;
   plain->registerWithSim();

   std::vector<double> selectionRuns, plainRuns, moveRuns, loopRuns;
   for (int run = 0; run < kRuns; run++)
   {
      selectionRuns.push_back(addAndClearMs(selection, objects));
      plainRuns.push_back(addAndClearMs(plain, objects));
   }
   for (SceneObject* object : objects)
      selection->addObject(object);
   const Point3F step(0.01f, 0.0f, 0.0f);
   for (int run = 0; run < kRuns; run++)
   {
      GLBench::Clock::time_point start = GLBench::Clock::now();
      selection->offset(step, 0.0f);
      selection->reapplyMemberTransforms();
      moveRuns.push_back(GLBench::secondsSince(start) * 1000.0);
      start = GLBench::Clock::now();
      for (SceneObject* object : objects)
      {
         MatrixF transform = object->transformRef();
         transform.setPosition(transform.getPosition() + step);
         object->setTransform(transform);
      }
      loopRuns.push_back(GLBench::secondsSince(start) * 1000.0);
   }
   const double s = GLBench::median(selectionRuns), p = GLBench::median(plainRuns);
   const double m = GLBench::median(moveRuns), l = GLBench::median(loopRuns);
   std::printf("worldEditorSelection: adding and clearing %u objects %.1f ms, a plain SimSet %.1f ms, ratio "
               "%.2f (goal at most 2)\n",
               kObjects, s, p, s / p);
   std::printf(
       "worldEditorSelection: one move step of %u objects %.2f ms, a setTransform loop %.2f ms, ratio "
       "%.2f (goal at most 1.5)\n",
       kObjects, m, l, m / l);
   Sim::shutDown();
   return 0;
}
