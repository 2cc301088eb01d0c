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
#include <cstring>
#include <string>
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

   // Adding to and emptying a selection and a plain set; afterwards, outside the times, each must take
   // all 10,000.
   U32 selectionHeld = 0, plainHeld = 0;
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
   {
      selection->addObject(object);
      plain->addObject(object);
   }
   selectionHeld = selection->size();
   plainHeld = plain->size();
   selection->removeAllObjects();
   plain->removeAllObjects();

   // One move step of all of them; each run's loop moves them back, so they end where they began.
   std::vector<Point3F> placedAt;
   for (SceneObject* object : objects)
      placedAt.push_back(object->transformRef().getPosition());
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
   U32 movedAway = 0;
   for (size_t i = 0; i < objects.size(); i++)
      movedAway += (objects[i]->transformRef().getPosition() - placedAt[i]).len() > 1e-3f ? 1 : 0;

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

   // The quads must show the editor's icons: one frame of each compared. The editor also draws its
   // axes in the lower left corner (two lines of 15 pixels), which the quads leave out: that corner is
   // blanked in both before they are compared.
   const auto shot = [&]
   {
      canvas->renderFrame(false, true);
      gGL.glFinish();
      std::unique_ptr<GBitmap> image = GLBench::backBuffer(GFXDevice::get(), canvas->platformWindow());
      for (U32 y = U32(kHeight) - 64; image && y < U32(kHeight); y++)
         for (U32 x = 0; x < 48; x++)
            std::memset(image->getAddress(x, y), 0, 3);
      return image;
   };
   const std::unique_ptr<GBitmap> editorImage = shot();
   editor->setVisible(false);
   quads->setVisible(true);
   const std::unique_ptr<GBitmap> quadsImage = shot();
   quads->setVisible(false);
   editor->setVisible(true);
   const U32 iconsDiffer = editorImage && quadsImage
                               ? GLBench::compareFrames(*editorImage, *quadsImage, 1).pixels
                               : U32(kWidth * kHeight);

   const double b = GLBench::median(bandRuns), v = GLBench::median(visitRuns);
   const double s = GLBench::median(selectionRuns), p = GLBench::median(plainRuns);
   const double m = GLBench::median(moveRuns), l = GLBench::median(loopRuns);
   const double e = GLBench::median(editorFrames), q = GLBench::median(quadFrames);
   // Each ratio only when its two sides did the same work.
   int status = 0;
   const auto row = [&status](bool same, const std::string& what, double ours, double peer, const char* goal,
                              const char* why)
   {
      if (same)
         std::printf("worldEditorSelection: %s: %.2f ms against %.2f ms, ratio %.2f (goal %s)\n",
                     what.c_str(), ours, peer, ours / peer, goal);
      else
      {
         std::printf("worldEditorSelection: %s: %.2f ms against %.2f ms, no ratio: %s, not the same work\n",
                     what.c_str(), ours, peer, why);
         status = 1;
      }
   };
   const std::string objectCount = std::to_string(kObjects);
   row(banded == kObjects && visited == kObjects,
       "a rubber band over " + objectCount + " objects, the container's frustum visit", b, v, "at most 3",
       "the two took other objects");
   row(selectionHeld == kObjects && plainHeld == kObjects,
       "adding and clearing " + objectCount + " objects, a plain SimSet", s, p, "at most 2",
       "a set did not take them all");
   row(movedAway == 0, "one move step of " + objectCount + " objects, a setTransform loop", m, l,
       "at most 1.5", "the step and the loop moved them by other amounts");
   row(iconsDiffer == 0 && !quads->rects.empty(),
       "an editor frame of " + std::to_string(quads->rects.size()) +
           " icons at 1024 x 768, the draw utility's quads",
       e, q, "at most 1.5", "the quads show other pixels");
   if (iconsDiffer)
      std::printf("worldEditorSelection: %u pixels differ between the editor's icons and the quads\n",
                  iconsDiffer);
   PlainFrame::shutDown();
   SceneManager::destroyGlobal();
   return status;
}
