// Pooled plan elements on the OpenGL device at 640 x 360: every frame 2,000 instances of a cube
// prefab are acquired from a pool of the plan-element registry, placed, tinted with a team
// colour modifier, drawn through their shape objects into a render pass with a mesh bin, and the
// pools recycled; beside a plain GL loop drawing the same cube's vertex bytes 2,000 times with a
// model-view-projection matrix set for each draw, its draws ordered by colour and each of the seven
// colours set once. Once with the team pool of kind 11 (one
// shared clone) and once with kind 31 (a clone per element). Medians of 7 frames, glFinish at the end of
// each, the two taking turns (goal: at most 1.5 times the loop's time); and the first frame's time,
// the one that makes the instances, their clones and uniforms. The two frames' pixels are compared:
// a ratio is printed only when they agree.
// Run with SDL_VIDEODRIVER=offscreen.

#include "console/sim.h"
#include "console/simSet.h"
#include "core/stream/memStream.h"
#include "game/display/materialModifiers.h"
#include "game/display/ostrimSceneObject.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/match/dedavudeZozoroz.h"
#include "gameObjects/world/prefab.h"
#include "gfx/gfxTarget.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/glFunctions.h"
#include "glBenchSupport.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "plainShapeDraws.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "ts/tsMesh.h"
#include "ts/tsShapeFixture.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using GLBench::Clock;
using GLBench::median;
using GLBench::secondsSince;

const S32 kWidth = 640;
const S32 kHeight = 360;
const U32 kInstances = 2000;
const int kFrames = 7;

/// Where element i stands: a grid of 50 x 40 in front of the camera, 90 units ahead.
Point3F placeOf(U32 i)
{
   return Point3F(-49.0f + F32(i % 50) * 2.0f, 90.0f, -39.0f + F32(i / 50) * 2.0f);
}
} // namespace

int main()
{
   PlatformWindow* window = nullptr;
   GFXGLDevice* device = GLBench::openDevice("planElementsBench", kWidth, kHeight, window);
   if (!device)
      return 1;
   int result = 0;
   char folder[] = "/tmp/planElementsBenchXXXXXX";
   if (!mkdtemp(folder))
      return 1;
   const std::string shapePath = std::string(folder) + "/cube.dts";
   {
      GLBench::MaterialSession session(false);
      MaterialManager::get()->updateFeatureSets();
      Material* material =
          GLBench::flatMaterial("PlanBenchMaterial", "cubeMat", ColorF(1.0f, 1.0f, 1.0f, 1.0f));
      material->mTeamTintable[0] = true;
      Sim::rootGroup()->addObject(material);

      std::unique_ptr<TSShape> cube = TSShapeTest::makeCubeShape();
      std::ofstream(shapePath, std::ios::binary) << TSShapeTest::writeShape(*cube);
      cube->rebuildDerivedData();

      auto* manager = new DedavudeZozoroz();
      manager->registerWithSim();
      auto* encounter = new SimGroup();
      encounter->registerWithSimNamed("EncounterGroup");
      Sim::rootGroup()->addObject(encounter);
      auto* prefab = new Prefab();
      prefab->registerWithSimNamed("PlanBenchIcon");
      Sim::rootGroup()->addObject(prefab);
      auto* part = new OstrimSceneObject();
      part->setShapeFile(shapePath.c_str());
      part->setScaleUp(1.0f);
      part->setUseEncounterScale(false);
      part->registerWithSim();
      prefab->addChild(part);
      DynamicPrefabRecord record;
      record.names[0] = gInternTable->intern("PET_PlanBench");
      for (U32 i = 1; i < 4; i++)
         record.names[i] = gInternTable->intern("PlanBenchIcon");
      PlanElementRegistry& registry = *manager->planElements();
      const U32 type = U32(manager->registerDynamicPrefab(record));
      registry.initTypes();

      MatrixF viewProjection;
      RenderPassManager* pass = GLBench::meshPass(device, kWidth, kHeight, viewProjection);
      // The plain side: the cube drawn once for each element's place.
      GLBench::PlainShapeDraws plain;
      plain.setUp(*cube);
      // The mesh bin draws clones of equal colours one after another; the plain program orders its
      // draws by colour too, so both upload each colour once.
      plain.drawByColour = true;
      for (U32 i = 0; i < kInstances; i++)
      {
         MatrixF placed;
         placed.setPosition(placeOf(i));
         plain.addDraw(viewProjection, placed);
      }
      GLint framebuffer = 0;
      device->bindRenderTarget(window->gfxTarget());
      device->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(0, 0, 0, 255), 1.0f, 0);
      gGL.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);

      PFXEffectPool* pool = nullptr;
      auto engineFrame = [&]
      {
         const Clock::time_point start = Clock::now();
         registry.recycleAll();
         device->bindRenderTarget(window->gfxTarget());
         device->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(0, 0, 0, 255), 1.0f, 0);
         device->setWorldMatrix(MatrixF());
         SceneRenderState state(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
         for (U32 i = 0; i < kInstances; i++)
         {
            PFXInstance* instance = pool->acquire(0);
            if (!instance)
               continue;
            instance->setPosition(placeOf(i));
            ModifyMaterialTeamColor tint(ColorF(F32(i % 7) / 7.0f, 0.5f, 0.25f, 1.0f));
            instance->applyModifier(tint);
            for (SimObjectPtr<SceneObject>& object : instance->objects)
               if (object)
                  object->submitRenderInstances(&state);
         }
         pass->runPass(&state);
         gGL.glFinish();
         return secondsSince(start);
      };
      // Kind 11 shares one team-coloured clone between all of them, so the mesh bin draws them as
      // instances; kind 31 gives every element its own clone and uniform, as prefab-font glyphs and
      // custom-coloured overlays have.
      for (U32 kind : {11u, 31u})
      {
         pool = registry.typeAt(type)->poolOfKind(kind);
         // Kind 11's shared clone keeps the material's own white whatever tint an element is given;
         // the plain side draws what the engine shows.
         plain.oneColour = kind == 11;
         // One frame each to make the instances, compile and upload, then turns.
         const double first = engineFrame();
         // The plain side must draw the engine's picture: a ratio is printed only when they agree.
         engineFrame();
         const std::unique_ptr<GBitmap> engineImage = GLBench::backBuffer(device, window);
         plain.frame(framebuffer, kWidth, kHeight, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
         const std::unique_ptr<GBitmap> plainImage = GLBench::backBuffer(device, window);
         const U32 differing = engineImage && plainImage
                                   ? GLBench::compareFrames(*engineImage, *plainImage, 1).pixels
                                   : U32(kWidth * kHeight);
         const U32 lit = GLBench::litPixels(engineImage.get());
         if (pool->all.size() != kInstances)
         {
            std::fprintf(stderr, "planElementsBench: %u instances made, not %u\n", pool->all.size(),
                         kInstances);
            result = 1;
         }
         std::vector<double> engineTimes, plainTimes;
         for (int f = 0; f < kFrames; f++)
         {
            engineTimes.push_back(engineFrame());
            plainTimes.push_back(
                plain.frame(framebuffer, kWidth, kHeight, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
         }
         const double engine = median(engineTimes), loop = median(plainTimes);
         if (differing == 0 && lit > 0)
            std::printf(
                "2000 pooled plan elements, kind %2u      engine %8.3f ms  plain GL %8.3f ms  ratio %5.2f  "
                "(goal 1.5)\n",
                kind, engine * 1e3, loop * 1e3, engine / loop);
         else
         {
            std::printf(
                "2000 pooled plan elements, kind %2u      engine %8.3f ms  plain GL %8.3f ms  no ratio: "
                "%u of %d pixels differ (%u lit), not the same work\n",
                kind, engine * 1e3, loop * 1e3, differing, kWidth * kHeight, lit);
            result = 1;
         }
         std::printf("2000 pooled plan elements, kind %2u      first frame (makes them) %8.3f ms\n", kind,
                     first * 1e3);
         registry.recycleAll();
      }
      pass->deleteObject();
      manager->deleteObject();
   }
   std::remove(shapePath.c_str());
   rmdir(folder);
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return result;
}
