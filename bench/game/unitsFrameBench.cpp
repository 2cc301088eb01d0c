// A match's units on the OpenGL device at 640 x 360: 32 units replicated into the scene as box
// models, each frame brought up to date (models and their avatars), every unit outlined by its own
// highlight and trailed by a tracer, and the world rendered through the scene; beside the plain GL
// frame of glFrameReplay.h: the same clears and draws, recorded from one engine frame, issued
// straight to GL. Medians of 15 frames, glFinish at the end of each, the two taking turns (goal: at
// most 1.5 times the plain frame's time). The two frames' draws are counted and their pixels
// compared: a ratio is printed only when they did the same work.
// Run with SDL_VIDEODRIVER=offscreen.

#include "console/sim.h"
#include "console/simSet.h"
#include "core/strings/internTable.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/display/ostrimSceneObject.h"
#include "game/display/planElementRegistry.h"
#include "game/display/playerHighlight.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/teamDefinitions.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/weaponTrails.h"
#include "gameObjects/world/prefab.h"
#include "gfx/gfxTarget.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/glFunctions.h"
#include "glBenchSupport.h"
#include "glFrameReplay.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderTranslucentMgr.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "ts/tsMesh.h"
#include "ts/tsShapeFixture.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

#include <cstdio>
#include <cstdlib>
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

const U32 kUnits = 32;
const int kFrames = 15;
/// The world view's type mask: everything but the minimap's bit.
const U32 kWorldMask = 67112662u;

/// Where unit i stands in game coordinates: an 8 x 4 grid.
Point2F unitPlace(U32 i)
{
   return Point2F(200.0f + F32(i % 8) * 150.0f, 200.0f + F32(i / 8) * 150.0f);
}

/// The unit box: the fixture cube grown by the unit models' 1 / 0.05, so a model is one world unit
/// wide as unit shapes are.
std::unique_ptr<TSShape> unitBox()
{
   std::unique_ptr<TSShape> box = TSShapeTest::makeCubeShape();
   TSMesh& mesh = *box->meshes[0];
   for (Point3F& p : mesh.positions)
      p *= 20.0f;
   mesh.bounds = Box3F(mesh.bounds.minExtents * 20.0f, mesh.bounds.maxExtents * 20.0f);
   mesh.radius *= 20.0f;
   box->bounds = mesh.bounds;
   box->radius *= 20.0f;
   box->auxRadius *= 20.0f;
   box->rebuildDerivedData();
   return box;
}

/// A prefab of the name whose one part is the box.
Prefab* boxPrefab(const char* name, const std::string& shapePath)
{
   auto* prefab = new Prefab();
   prefab->registerWithSimNamed(name);
   Sim::rootGroup()->addObject(prefab);
   auto* part = new OstrimSceneObject();
   part->setShapeFile(shapePath.c_str());
   part->setScaleUp(1.0f);
   part->setUseEncounterScale(false);
   part->registerWithSim();
   prefab->addChild(part);
   return prefab;
}

/// Looks down on the grid of units from above its middle.
void lookDown(GFXDevice* device)
{
   MatrixF view;
   view.setRow(0, Point3F(1, 0, 0));
   view.setRow(1, Point3F(0, 0, -1));
   view.setRow(2, Point3F(0, 1, 0));
   view.setPosition(Point3F(-72.5f, 60.0f, 32.5f));
   device->setWorldMatrix(view);
   device->applyFrustumPlanes(-1.0f, 1.0f, -F32(kHeight) / F32(kWidth), F32(kHeight) / F32(kWidth), 1.0f,
                              400.0f, true);
}
} // namespace

int main()
{
   PlatformWindow* window = nullptr;
   GFXGLDevice* device = GLBench::openDevice("unitsFrameBench", kWidth, kHeight, window);
   if (!device)
      return 1;
   int result = 0;
   char folder[] = "/tmp/unitsFrameBenchXXXXXX";
   if (!mkdtemp(folder))
      return 1;
   const std::string shapePath = std::string(folder) + "/box.dts";
   const std::string iconPath = std::string(folder) + "/icon.dts";
   {
      GLBench::MaterialSession session(false);
      MaterialManager::get()->updateFeatureSets();
      bool ownScene = false;
      if (!SceneManager::global())
      {
         SceneManager::createGlobal();
         ownScene = true;
      }
      Material* material =
          GLBench::flatMaterial("UnitsBenchMaterial", "cubeMat", ColorF(1.0f, 1.0f, 1.0f, 1.0f));
      material->mTeamTintable[0] = true;
      Sim::rootGroup()->addObject(material);
      std::unique_ptr<TSShape> box = unitBox();
      std::ofstream(shapePath, std::ios::binary) << TSShapeTest::writeShape(*box);
      box->rebuildDerivedData();
      std::ofstream(iconPath, std::ios::binary) << TSShapeTest::writeShape(*TSShapeTest::makeCubeShape());

      auto* manager = new DedavudeZozoroz();
      manager->registerWithSim();
      auto* mission = new SimGroup();
      mission->registerWithSimNamed("MissionGroup");
      Sim::rootGroup()->addObject(mission);
      auto* encounter = new SimGroup();
      encounter->registerWithSimNamed("EncounterGroup");
      mission->addObject(encounter);
      boxPrefab("WeaponFXTracer", iconPath);
      boxPrefab("PlanPlayerAvatar", iconPath);
      manager->planElements()->initTypes();
      for (S32 team : {1, 2})
      {
         auto* definition = new TeamDef();
         definition->registerWithSim();
         Sim::rootGroup()->addObject(definition);
         definition->ColorA = ColorF(team == 1 ? 1.0f : 0.2f, 0.4f, team == 1 ? 0.2f : 1.0f, 1.0f);
         definition->ColorC = definition->ColorA;
         manager->setTeamDef(team, definition);
      }
      manager->activeTeam = 1;

      GamePlayerData data;
      data.baseModel = gInternTable->intern(shapePath.c_str());
      data.playerPrefab = gInternTable->intern("PET_PlayerAvatar");
      StrongRefPtr<TurnState> state(new TurnState());
      manager->setTurnState(state);
      for (U32 i = 0; i < kUnits; i++)
      {
         auto* unit = new GamePlayer();
         unit->id = S32(i + 1);
         unit->team = i % 2 ? 2 : 1;
         unit->dataBlock = &data;
         unit->setPosition(unitPlace(i));
         state->addUnit(unit);
      }
      manager->replicateEncounter();
      manager->syncReplicatedObjects();

      // Every unit outlined and trailed by a tracer 120 game units long.
      std::vector<PlayerHighlight*> highlights;
      std::vector<std::unique_ptr<Tracer>> tracers;
      for (U32 i = 0; i < kUnits; i++)
      {
         OstrimPlayerObject* model = unitModelOf(state->units[i]);
         if (!model || !model->shapeInstance())
         {
            std::fprintf(stderr, "unitsFrameBench: unit %u has no model\n", i + 1);
            result = 1;
            continue;
         }
         char name[64], materialName[64];
         std::snprintf(name, sizeof(name), "UnitsBenchHighlight%u", i);
         std::snprintf(materialName, sizeof(materialName), "UnitsBenchHighlightMaterial%u", i);
         if (PlayerHighlight* highlight = PlayerHighlight::create(model->shapeInstance(), name, materialName,
                                                                  ColorF(0.2f, 1.0f, 0.2f, 0.6f)))
         {
            encounter->addObject(highlight);
            highlights.push_back(highlight);
         }
         auto tracer = std::make_unique<Tracer>();
         const Point2F at = unitPlace(i);
         tracer->start = Point3F(at.x, at.y, 20.0f);
         tracer->end = Point3F(at.x + 120.0f, at.y + 40.0f, 20.0f);
         tracers.push_back(std::move(tracer));
      }

      auto* pass = new RenderPassManager();
      pass->registerWithSimNamed("DiffuseRenderPassManager");
      pass->addManager(new RenderMeshMgr());
      pass->addManager(new RenderTranslucentMgr());
      lookDown(device);

      PlanElementRegistry& registry = *manager->planElements();
      S32 drawCalls = 0;
      auto engineFrame = [&]
      {
         const Clock::time_point start = Clock::now();
         const S32 drawsBefore = device->statistics().drawCalls;
         registry.recycleAll();
         manager->syncReplicatedObjects();
         manager->prepareRender(kWorldMask);
         for (U32 i = 0; i < highlights.size(); i++)
            highlights[i]->followModel(unitModelOf(state->units[i]));
         for (std::unique_ptr<Tracer>& tracer : tracers)
            tracer->place();
         device->bindRenderTarget(window->gfxTarget());
         device->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f,
                              0);
         lookDown(device);
         SceneRenderState world(SceneManager::global(), SPT_Diffuse, SceneViewState::fromDevice(), pass,
                                false);
         world.getCullingState().setDisableZoneCulling(true);
         SceneManager::global()->renderScene(&world, kWorldMask);
         gGL.glFinish();
         drawCalls = device->statistics().drawCalls - drawsBefore;
         return secondsSince(start);
      };
      // One frame to make the instances, compile and upload; it also counts the draws. The plain
      // side is the next frame's clears and draws, recorded at GL and issued straight to it.
      engineFrame();
      GLBench::FrameReplay plain;
      if (!plain.record([&] { engineFrame(); }))
         result = 1;
      plain.frame();
      U32 drawn = 0;
      for (PlayerHighlight* highlight : highlights)
         drawn += highlight->drawCount() > 0 ? 1 : 0;
      if (drawn != kUnits)
      {
         std::fprintf(stderr, "unitsFrameBench: %u highlights drawn, not %u\n", drawn, kUnits);
         result = 1;
      }
      if (plain.drawCount() != U32(drawCalls))
      {
         std::fprintf(stderr, "unitsFrameBench: %u draws recorded of the frame's %d\n", plain.drawCount(),
                      drawCalls);
         result = 1;
      }
      std::vector<double> engineTimes, plainTimes;
      for (int f = 0; f < kFrames; f++)
      {
         engineTimes.push_back(engineFrame());
         plainTimes.push_back(plain.frame());
      }
      const double engine = median(engineTimes), loop = median(plainTimes);
      // The plain side must do the engine's work: the two frames' pixels are compared, and a ratio is
      // printed only when they agree.
      engineFrame();
      const std::vector<U8> enginePixels = GLBench::framePixels(device, kWidth, kHeight);
      plain.frame();
      const std::vector<U8> plainPixels = GLBench::framePixels(device, kWidth, kHeight);
      const U32 differing = GLBench::differingPixels(enginePixels, plainPixels);
      if (differing == 0)
         std::printf(
             "32 units with overlays, highlights and tracers  %d draws  engine %8.3f ms  plain GL %8.3f "
             "ms  ratio %5.2f  (goal 1.5)\n",
             drawCalls, engine * 1e3, loop * 1e3, engine / loop);
      else
      {
         std::printf(
             "32 units with overlays, highlights and tracers  %d draws  engine %8.3f ms  plain GL %8.3f "
             "ms  no ratio: the plain side draws other pixels (%u of %d differ), not the same work\n",
             drawCalls, engine * 1e3, loop * 1e3, differing, kWidth * kHeight);
         result = 1;
      }

      tracers.clear();
      manager->resetReplicatedEncounter();
      manager->setTurnState(nullptr);
      state = nullptr;
      pass->deleteObject();
      manager->deleteObject();
      mission->deleteObject();
      if (ownScene)
         SceneManager::destroyGlobal();
   }
   std::remove(shapePath.c_str());
   std::remove(iconPath.c_str());
   rmdir(folder);
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return result;
}
