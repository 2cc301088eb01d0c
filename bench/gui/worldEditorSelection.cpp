// The world editor over a level of 10,000 small boxes (each giving its six faces to poly lists) in a
// 100 x 100 grid, all in view of a 1024 x 768 perspective editor drawn on OpenGL, each row a ratio
// against its peer in the same process, medians of 5 runs:
//  - a rubber band over all of them collected in one frame through the editor's own search, beside
//    the container's visit of every object with a box-in-frustum test each (goal at most 3);
//  - adding the 10,000 to a selection set and emptying it, beside the same with a plain SimSet
//    (goal at most 2, so membership checks must not make the adds quadratic);
//  - one gizmo move step of all of them (offset, then reapplyMemberTransforms), beside a loop
//    calling setTransform on each (goal at most 1.5);
//  - an editor frame drawing the 10,000 icons, beside a control drawing the same textured quads
//    through the draw utility (goal at most 1.5).
//
//   worldEditorSelection    run with SDL_VIDEODRIVER=offscreen (the default when unset)

#include "plainGLFrame.h"

#include "console/simSet.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/worldEditor/worldEditor.h"
#include "gui/worldEditor/worldEditorSelection.h"
#include "lighting/common/decalTestSupport.h"
#include "math/mFrustum.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"

#include <cstdio>
#include <vector>

namespace
{
const S32 kWidth = 1024;
const S32 kHeight = 768;
const U32 kSide = 100;
const U32 kObjects = kSide * kSide;
const int kRuns = 5;
const int kFramesPerRun = 5;

/// The editor looking along +y from a camera the benchmark places.
class BenchWorldEditor : public WorldEditor
{
public:
   MatrixF camera;
   bool getCameraTransform(MatrixF* out) override
   {
      *out = camera;
      return true;
   }
};

/// The peer of the editor's frame: the same textured quads through the draw utility.
class IconQuads : public GuiControl
{
public:
   GFXTextureObject* texture = nullptr;
   std::vector<RectI> rects;
   void onRender(const Point2I& offset, const RectI& updateRect) override
   {
      GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
      for (const RectI& rect : rects)
         draw->drawTextureStretched(texture, rect);
   }
};

/// Whether the box lies at least partly inside every plane of the frustum.
bool boxInFrustum(const Box3F& box, const ViewFrustum& frustum)
{
   const PlaneF* planes = frustum.getPlanes();
   for (U32 i = 0; i < ViewFrustum::PlaneCount; i++)
   {
      const PlaneF& plane = planes[i];
      const Point3F p(plane.x >= 0.0f ? box.maxExtents.x : box.minExtents.x,
                      plane.y >= 0.0f ? box.maxExtents.y : box.minExtents.y,
                      plane.z >= 0.0f ? box.maxExtents.z : box.minExtents.z);
      if (plane.distToPlane(p) < 0.0f)
         return false;
   }
   return true;
}

double addAndClearMs(SimSet* set, const std::vector<SceneObject*>& objects)
{
   const GLBench::Clock::time_point start = GLBench::Clock::now();
   for (SceneObject* object : objects)
      set->addObject(object);
   set->removeAllObjects();
   return GLBench::secondsSince(start) * 1000.0;
}

double frameMs(GuiCanvas* canvas)
{
   const GLBench::Clock::time_point start = GLBench::Clock::now();
   for (int f = 0; f < kFramesPerRun; f++)
   {
      canvas->renderFrame(false, true);
      gGL.glFinish();
   }
   return GLBench::secondsSince(start) * 1000.0 / kFramesPerRun;
}
} // namespace

int main()
{
   GuiCanvas* canvas =
       PlainFrame::startCanvas("worldEditorSelection", kWidth, kHeight,
                               "new GuiControlProfile(EditViewProfile) { modal = true; canKeyFocus = true; };"
                               "new GizmoProfile(EGizmoProfile) { screenLength = 30; };"
                               "new RenderPassManager(DiffuseRenderPassManager);"
                               "new SimGroup(MissionGroup);");
   if (!canvas)
      return 1;
   SceneManager::createGlobal();
   SimGroup* mission = Sim::lookupObjectOf<SimGroup>("MissionGroup");
   std::vector<SceneObject*> objects;
   for (U32 i = 0; i < kObjects; i++)
   {
      DecalTest::SolidBox* object = new DecalTest::SolidBox(StaticObjectType);
      object->setObjBox(Box3F(Point3F(-0.25f, -0.25f, -0.25f), Point3F(0.25f, 0.25f, 0.25f)));
      object->registerWithSim();
      mission->addObject(object);
      MatrixF placement;
      placement.setPosition(Point3F(F32(i % kSide) - 49.5f, 0.0f, F32(i / kSide) - 49.5f));
      object->setTransform(placement);
      object->attachToScene();
      objects.push_back(object);
   }

   BenchWorldEditor* editor = new BenchWorldEditor;
   editor->mGizmoProfile = Sim::lookupObjectOf<GizmoProfile>("EGizmoProfile");
   editor->storeFieldValue(gInternTable->intern("profile"), nullptr, "EditViewProfile");
   editor->camera.setPosition(Point3F(0.0f, -70.0f, 0.0f));
   editor->fadeIconsDist = 1000.0f;
   editor->registerWithSim();
   GuiControl* screen = Sim::lookupObjectOf<GuiControl>("Screen");
   screen->addObject(editor);
   editor->resize(Point2I(0, 0), Point2I(kWidth, kHeight));
   WorldEditorSelection* active = new WorldEditorSelection;
   active->registerWithSim();
   editor->setActiveSelection(active);
   canvas->renderFrame(false, true);
   gGL.glFinish();
   if (editor->iconEntries.size() != kObjects)
      std::fprintf(stderr, "worldEditorSelection: %u icons drawn of %u objects\n", editor->iconEntries.size(),
                   kObjects);

   // The rubber band over the whole view, and the container's visit of the camera's frustum.
   std::vector<double> bandRuns, visitRuns;
   editor->dragRect = RectI(Point2I(0, 0), Point2I(kWidth, kHeight));
   U32 banded = 0;
   size_t visited = 0;
   for (int run = 0; run < kRuns; run++)
   {
      GLBench::Clock::time_point start = GLBench::Clock::now();
      editor->collectRubberBand();
      bandRuns.push_back(GLBench::secondsSince(start) * 1000.0);
      banded = editor->getDragSelection()->size();
      start = GLBench::Clock::now();
      const ViewFrustum& frustum = editor->lastFrustum();
      std::vector<SceneObject*> inside;
      SceneContainer::global().forEachObject(
          [&](SceneObject* object)
          {
             if (boxInFrustum(object->getWorldBox(), frustum))
                inside.push_back(object);
          });
      visitRuns.push_back(GLBench::secondsSince(start) * 1000.0);
      visited = inside.size();
   }
   editor->getDragSelection()->removeAllObjects();
   if (banded != kObjects || visited != kObjects)
      std::fprintf(stderr, "worldEditorSelection: the band took %u objects, the visit %zu, of %u\n", banded,
                   visited, kObjects);

   // Adding to and emptying a selection and a plain set.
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

   // One move step of all of them.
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
         transform.setPosition(transform.getPosition() - step);
         object->setTransform(transform);
      }
      loopRuns.push_back(GLBench::secondsSince(start) * 1000.0);
   }
   selection->removeAllObjects();

   // The editor's frame of icons beside the same quads drawn by a plain control, taking turns.
   IconQuads* quads = new IconQuads;
   quads->registerWithSim();
   quads->resize(Point2I(0, 0), Point2I(kWidth, kHeight));
   quads->texture = editor->mDefaultClassEntry.mDefaultHandle;
   screen->addObject(quads);
   quads->setVisible(false);
   canvas->renderFrame(false, true);
   for (const WorldEditor::IconEntry& entry : editor->iconEntries)
      quads->rects.push_back(entry.rect);
   std::vector<double> editorFrames, quadFrames;
   for (int run = 0; run < kRuns; run++)
   {
      editorFrames.push_back(frameMs(canvas));
      editor->setVisible(false);
      quads->setVisible(true);
      quadFrames.push_back(frameMs(canvas));
      quads->setVisible(false);
      editor->setVisible(true);
   }

   const double b = GLBench::median(bandRuns), v = GLBench::median(visitRuns);
   const double s = GLBench::median(selectionRuns), p = GLBench::median(plainRuns);
   const double m = GLBench::median(moveRuns), l = GLBench::median(loopRuns);
   const double e = GLBench::median(editorFrames), q = GLBench::median(quadFrames);
   std::printf("worldEditorSelection: a rubber band over %u objects %.2f ms, the container's frustum visit "
               "%.2f ms, ratio %.2f (goal at most 3)\n",
               kObjects, b, v, b / v);
   std::printf("worldEditorSelection: adding and clearing %u objects %.1f ms, a plain SimSet %.1f ms, ratio "
               "%.2f (goal at most 2)\n",
               kObjects, s, p, s / p);
   std::printf(
       "worldEditorSelection: one move step of %u objects %.2f ms, a setTransform loop %.2f ms, ratio "
       "%.2f (goal at most 1.5)\n",
       kObjects, m, l, m / l);
   std::printf("worldEditorSelection: an editor frame of %u icons at %d x %d %.2f ms, the draw utility's "
               "quads %.2f ms, ratio %.2f (goal at most 1.5)\n",
               quads->rects.size() ? U32(quads->rects.size()) : 0u, kWidth, kHeight, e, q, e / q);
   PlainFrame::shutDown();
   SceneManager::destroyGlobal();
   return 0;
}
