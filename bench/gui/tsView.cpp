// A 3D view's frame: the reference scene (bench/gfx/referenceScene.h) under "Basic Lighting" with its
// sun's shadow map, drawn through a GuiTSCtrl that fills a 128 x 128 canvas and renders the scene in
// its world pass, beside SceneManager::renderView of the same scene from the same camera with the
// viewport, frustum and view set by hand, and the frame presented, as the canvas does. They take
// turns; each run is 20 frames with glFinish after each, and the medians of 5 runs are compared
// (goal: at most 1.1). It also checks that both draw the same picture, and prints the machine's load
// average, since the ratio is only meaningful on an otherwise quiet machine.
//
//   tsView          run with SDL_VIDEODRIVER=offscreen; compare runs with equal LP_NUM_THREADS

#include "plainGLFrame.h"

#include "../gfx/referenceScene.h"
#include "gfx/gl/glFunctions.h"
#include "gfx/screenshot.h"
#include "gui/3d/guiTSControl.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "postEffects/postEffectManager.h"
#include "scene/sceneManager.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
const S32 kSize = ReferenceScene::kSize;
const int kRuns = 5;
const int kFramesPerRun = 20;
const F32 kFov = F32(M_PI / 2.0);
const F32 kNear = 1.0f;

/// The reference scene's meshes as one scene object: a diffuse render of the scene submits them
/// through the render state's camera.
class ReferenceObject : public SceneTest::BoxObject
{
public:
   explicit ReferenceObject(ReferenceScene::Scene& scene) : BoxObject(StaticShapeObjectType), mScene(scene)
   {
      setObjBox(Box3F(Point3F(-12.5f, 5.5f, -12.5f), Point3F(12.5f, 10.5f, 12.5f)));
      setTransform(MatrixF());
   }
   void submitRenderInstances(SceneRenderState* state) override
   {
      if (!state->isDiffusePass())
         return;
      RenderPassManager* pass = state->getRenderPass();
      mScene.submit(pass, pass->allocUniqueXform(state->getWorldToCameraMatrix()),
                    pass->allocUniqueXform(state->getCameraToScreenMatrix()));
   }

private:
   ReferenceScene::Scene& mScene;
};

/// The scene's lights join every render of the scene (after the lighting's own registration).
struct LightsDuringRenders
{
   ReferenceScene::Scene* scene = nullptr;
   LightManager* manager = nullptr;
   void onRender(SceneManager*, const SceneRenderState*) { scene->registerLights(*manager); }
};

/// The 3D view: the camera at the origin looking along +y with a 90 degree view; its world pass is
/// the scene manager's render.
class ReferenceView : public GuiTSCtrl
{
public:
   SceneManager* scene = nullptr;
   bool queryCamera(ViewQuery* query) override
   {
      query->cameraMatrix = MatrixF();
      query->fov = kFov;
      query->nearPlane = kNear;
      query->farPlane = ReferenceScene::kFar;
      query->ortho = false;
      return true;
   }
   void renderWorld(const RectI& updateRect) override
   {
      GuiTSCtrl::renderWorld(updateRect);
      // The backdrop where the scene has nothing, as the peer clears it (the view clears only depth).
      GFXDevice::get()->clearTargets(GFXClearTarget | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f, 0);
      scene->renderView(SPT_Diffuse, ~0u);
   }
};

/// The peer's frame: what the view sets up, by hand, then the same render.
void directFrame(GFXDevice* device, SceneManager& scene, PlatformWindow* window)
{
   const Point2I size = window->clientExtent();
   device->bindRenderTarget(window->gfxTarget());
   device->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f, 0);
   device->applyViewport(RectI(0, 0, size.x, size.y));
   const F32 half = kNear * std::tan(kFov / 2.0f);
   const F32 halfWidth = half * F32(size.x) / F32(size.y);
   device->applyFrustum(
       ViewFrustum(false, -halfWidth, halfWidth, half, -half, kNear, ReferenceScene::kFar, MatrixF::Identity),
       true);
   device->setWorldMatrix(MatrixF());
   scene.renderView(SPT_Diffuse, ~0u);
   device->applyPendingStates(false);
   window->gfxTarget()->presentFrame();
}

std::unique_ptr<GBitmap> readBack(GFXDevice* device, PlatformWindow* window)
{
   device->bindRenderTarget(window->gfxTarget());
   device->flushRenderTarget();
   return std::unique_ptr<GBitmap>(gScreenShot->captureBackBuffer());
}

/// Pixels whose channels differ by more than 2 between the frames.
U32 differingPixels(GBitmap* a, GBitmap* b)
{
   U32 count = 0;
   for (U32 y = 0; y < a->getHeight(); y++)
      for (U32 x = 0; x < a->getWidth(); x++)
      {
         const U8* p = a->getAddress(x, y);
         const U8* q = b->getAddress(x, y);
         for (int c = 0; c < 3; c++)
            if (std::abs(int(p[c]) - int(q[c])) > 2)
            {
               count++;
               break;
            }
      }
   return count;
}

U32 litPixels(GBitmap* frame)
{
   U32 count = 0;
   for (U32 y = 0; y < frame->getHeight(); y++)
      for (U32 x = 0; x < frame->getWidth(); x++)
      {
         const U8* p = frame->getAddress(x, y);
         if (p[0] || p[1] || p[2])
            count++;
      }
   return count;
}

std::string loadAverage()
{
   std::ifstream file("/proc/loadavg");
   std::string one, five, fifteen;
   file >> one >> five >> fifteen;
   return one.empty() ? std::string("unknown") : one + " " + five + " " + fifteen;
}
} // namespace

int main()
{
   std::printf("tsView: load average before the run %s\n", loadAverage().c_str());
   GuiCanvas* canvas = PlainFrame::startCanvas("tsView", kSize, kSize, "");
   if (!canvas)
      return 1;
   GFXDevice* device = GFXDevice::get();
   PlatformWindow* window = canvas->platformWindow();
   bool good = false;
   {
      GLBench::MaterialSession session(true);
      AdvancedLightBinManager::registerConsoleVariables();
      PostEffectManager::createGlobal();
      ReferenceScene::loadPack();
      RenderPassManager* pass = Sim::lookupObjectOf<RenderPassManager>("DiffuseRenderPassManager");
      {
         SceneTest::PrivateScene sceneObjects;
         BasicLightManager lighting;
         ReferenceScene::Scene scene(device);
         if (!pass || !scene.setUp())
         {
            std::fprintf(stderr, "tsView: the scene could not be made\n");
            return 1;
         }
         lighting.activate(&sceneObjects.manager);
         if (!scene.buildMaterials())
         {
            std::fprintf(stderr, "tsView: the materials could not be built\n");
            return 1;
         }
         scene.placeCasters(sceneObjects.manager);
         ReferenceObject* meshes = new ReferenceObject(scene);
         sceneObjects.manager.insertObject(meshes);
         sceneObjects.objects.push_back(meshes);
         LightsDuringRenders lights{&scene, &lighting};
         SceneManager::getSceneRenderSignal().insertByOrder(&lights, &LightsDuringRenders::onRender, 0.1f);

         ReferenceView* view = new ReferenceView();
         view->scene = &sceneObjects.manager;
         // The window may be larger than asked (a window manager's least size): the view fills it.
         const Point2I size = window->clientExtent();
         view->resize(Point2I(0, 0), size);
         view->registerWithSim();
         canvas->setContent(view);

         // Two frames each first: the second shows the shadow the first made the map for.
         for (int warm = 0; warm < 2; warm++)
         {
            canvas->renderFrame(false, true);
            gGL.glFinish();
         }
         std::unique_ptr<GBitmap> viewFrame = readBack(device, window);
         for (int warm = 0; warm < 2; warm++)
            directFrame(device, sceneObjects.manager, window);
         gGL.glFinish();
         std::unique_ptr<GBitmap> directImage = readBack(device, window);
         const U32 lit = viewFrame ? litPixels(viewFrame.get()) : 0;
         const U32 differing = viewFrame && directImage ? differingPixels(viewFrame.get(), directImage.get())
                                                        : U32(size.x * size.y);
         std::printf("tsView: %u of %d pixels lit; the two frames differ in %u pixels\n", lit,
                     size.x * size.y, differing);
         good = lit > 0 && differing == 0;

         std::vector<double> viewRuns, directRuns, viewCpu, directCpu;
         for (int run = 0; run < kRuns; run++)
         {
            GLBench::Clock::time_point start = GLBench::Clock::now();
            double cpu = PlainFrame::processSeconds();
            for (int f = 0; f < kFramesPerRun; f++)
            {
               canvas->renderFrame(false, true);
               gGL.glFinish();
            }
            viewRuns.push_back(GLBench::secondsSince(start) / kFramesPerRun);
            viewCpu.push_back((PlainFrame::processSeconds() - cpu) / kFramesPerRun);
            start = GLBench::Clock::now();
            cpu = PlainFrame::processSeconds();
            for (int f = 0; f < kFramesPerRun; f++)
            {
               directFrame(device, sceneObjects.manager, window);
               gGL.glFinish();
            }
            directRuns.push_back(GLBench::secondsSince(start) / kFramesPerRun);
            directCpu.push_back((PlainFrame::processSeconds() - cpu) / kFramesPerRun);
         }
         const double viewMs = GLBench::median(viewRuns) * 1e3, directMs = GLBench::median(directRuns) * 1e3;
         const double viewCpuMs = GLBench::median(viewCpu) * 1e3,
                      directCpuMs = GLBench::median(directCpu) * 1e3;
         if (good)
         {
            std::printf(
                "tsView: reference scene at %d x %d: 3D view %.3f ms a frame, renderView %.3f ms, ratio %.3f "
                "(goal at most 1.1; medians of %d runs of %d frames)\n",
                size.x, size.y, viewMs, directMs, viewMs / directMs, kRuns, kFramesPerRun);
            std::printf("tsView: CPU time a frame: 3D view %.3f ms, renderView %.3f ms, ratio %.3f\n",
                        viewCpuMs, directCpuMs, viewCpuMs / directCpuMs);
         }
         else
            std::printf(
                "tsView: 3D view %.3f ms a frame, renderView %.3f ms, no ratio: the two frames differ, not "
                "the same work\n",
                viewMs, directMs);

         SceneManager::getSceneRenderSignal().removeDelegate(&lights, &LightsDuringRenders::onRender);
         canvas->setContent(nullptr);
         view->deleteObject();
         scene.dropMaterials();
         lighting.deactivate();
      }
      PostEffectManager::destroyGlobal();
   }
   std::printf("tsView: load average after the run %s\n", loadAverage().c_str());
   PlainFrame::shutDown();
   return good ? 0 : 1;
}
