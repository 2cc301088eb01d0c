// The game's world and minimap renders: which objects of the client scene each submits, the match's
// overlays drawn first for the same mask, the minimap switch, the render counters zeroed around
// each render, and nothing once a shutdown is asked.

#include "gameObjects/gameFunctions.h"

#include "console/simTestSupport.h"
#include "core/util/consoleSeam.h"
#include "core/util/journal/process.h"
#include "game/gameVariables.h"
#include "gfx/recordingDevice.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneManager.h"
#include "scene/sceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The hooks are plain functions with no object of their own, so they reach the running test's log
// through this pointer. It is set between SetUp and TearDown only.
std::vector<std::string>* gLog = nullptr;

// Stands in for a drawable object: when a render submits it, it adds its label to the log and
// draws nothing.
class NamedBox : public SceneTest::BoxObject
{
public:
   NamedBox(U32 type, const char* label) : BoxObject(type), mLabel(label) {}
   void submitRenderInstances(SceneRenderState*) override { gLog->push_back(mLabel); }

private:
   std::string mLabel;
};

void logCounterReset(bool firstOnly)
{
   gLog->push_back(firstOnly ? "reset the first counter" : "reset every counter");
}

void logOverlays(U32 typeMask)
{
   char line[32];
   std::snprintf(line, sizeof(line), "overlays %08x", typeMask);
   gLog->push_back(line);
}

class WorldViewTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      // The log pointer is set before any hook or box can write through it.
      gLog = &log;
      gDrawMatchOverlaysHook = logOverlays;
      // Kept so that TearDown can put it back after a test has installed its own reset.
      installedCounterReset = gResetRenderCountersHook;
      SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      // The frustum reaches 1 to each side at distance 1, so at y = 20 it reaches 20 to each side.
      // The boxes span x = -8 to 5 and are all in view, which leaves the type mask to decide what
      // is submitted.
      device.applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 150.0f, false);
      // The scene is created only when there is none, and TearDown destroys it only in that case,
      // so a scene made elsewhere is left alone.
      ownsScene = SceneManager::global() == nullptr;
      if (ownsScene)
         SceneManager::createGlobal();
      // Every object lies in front of the camera at the origin looking along +y.
      const struct
      {
         U32 type;
         const char* label;
      } kinds[] = {{TerrainObjectType, "terrain"},
                   {StaticShapeObjectType, "static shape"},
                   {GameBaseObjectType, "game base"},
                   {TriggerObjectType, "trigger"},
                   {PlayerObjectType, "player"},
                   {MinimapRenderableObjectType, "minimap"},
                   {StaticShapeObjectType | MinimapRenderableObjectType, "static shape on the minimap"}};
      // The boxes are one unit wide and start two units apart, so none overlaps or hides behind
      // another.
      F32 x = -8.0f;
      for (const auto& kind : kinds)
      {
         NamedBox* box = new NamedBox(kind.type, kind.label);
         box->setObjBox(Box3F(Point3F(x, 20.0f, -1.0f), Point3F(x + 1.0f, 21.0f, 1.0f)));
         box->setTransform(MatrixF());
         SceneManager::global()->insertObject(box);
         boxes.push_back(box);
         x += 2.0f;
      }
   }
   void TearDown() override
   {
      for (NamedBox* box : boxes)
      {
         // Each box leaves the scene before it is deleted, and the scene itself goes after them,
         // so the scene never holds a pointer to a dead box.
         SceneManager::global()->extractObject(box);
         delete box;
      }
      if (ownsScene)
         SceneManager::destroyGlobal();
      gDrawMatchOverlaysHook = nullptr;
      gResetRenderCountersHook = installedCounterReset;
      // The switch is a global console variable; left on, it would turn the world renders of later
      // tests into minimap renders.
      Con::writeVariable("$forceMinimapRender", "0");
      gLog = nullptr;
      SimFixture::TearDown();
   }

   /// The overlays line, then the submitted objects in name order (the scene's order is its own).
   std::vector<std::string> render(void (*entry)())
   {
      log.clear();
      entry();
      // The first line stays in front, which still proves that the overlays came before the
      // objects. An empty log must skip the sort, because begin() + 1 would lie past its end.
      if (!log.empty())
         std::sort(log.begin() + 1, log.end());
      return log;
   }

   GFXTest::RecordingDevice device;
   std::vector<NamedBox*> boxes;
   std::vector<std::string> log;
   bool ownsScene = false;
   void (*installedCounterReset)(bool) = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(WorldViewTest, TheRenderCountersStartEachRenderAtZeroAndTheFirstIsClearedAfterIt)
{
   gResetRenderCountersHook = logCounterReset;
   // Calls the entries directly instead of through render(), whose sorting would move the reset
   // lines and lose the order under test.
   for (void (*entry)() : {renderWorldView, renderMinimapView})
   {
      log.clear();
      entry();
      ASSERT_GE(log.size(), 3u);
      EXPECT_EQ(log[0], "reset every counter");
      EXPECT_EQ(log[1].substr(0, 8), "overlays");
      // The first counter is cleared once more after the last object, so that line has to close
      // the log.
      EXPECT_EQ(log.back(), "reset the first counter");
   }
}

TEST_F(WorldViewTest, TheGamesCountersReadOnlyTheLastRender)
{
   registerGameVariables();
   ASSERT_NE(gResetRenderCountersHook, nullptr) << "the game's display installs the reset when it loads";
   // The counters start at values other than zero, so reading 0 afterwards means that the render
   // reset them. The boxes only write to the log and raise no counter.
   Con::writeVariable("DBG::cityObjectsRendered", "9");
   Con::writeVariable("gNumVolumesRendered", "4");
   Con::writeVariable("gNumVolumesRenderedSubmitDone", "3");
   renderWorldView();
   EXPECT_STREQ(Con::readVariable("DBG::cityObjectsRendered"), "0");
   EXPECT_STREQ(Con::readVariable("gNumVolumesRendered"), "0");
   EXPECT_STREQ(Con::readVariable("gNumVolumesRenderedSubmitDone"), "0");
}

TEST_F(WorldViewTest, EachRenderSubmitsTheObjectsOfItsMaskAfterTheOverlays)
{
   // Trigger, player and the plain minimap box are missing because their types are outside the
   // world's mask. The box with two types appears in both lists, since one matching bit is enough.
   const Lines world = {"overlays 04000ed6", "game base", "static shape", "static shape on the minimap",
                        "terrain"};
   const Lines minimap = {"overlays 10000000", "minimap", "static shape on the minimap"};
   EXPECT_EQ(render(renderWorldView), world);
   EXPECT_EQ(render(renderMinimapView), minimap);
   // The variable is read at render time, so it takes effect on the next call without any setup.
   Con::writeVariable("$forceMinimapRender", "1");
   EXPECT_EQ(render(renderWorldView), minimap) << "the switch turns the world render into the minimap";
}

TEST_F(WorldViewTest, NothingRendersOnceAShutdownIsAsked)
{
   Process::requestShutdown(0);
   // An empty log means that even the overlays, which normally come first, were left out.
   const Lines none;
   EXPECT_EQ(render(renderWorldView), none);
   EXPECT_EQ(render(renderMinimapView), none);
   // Clears the request, as the main loop does when it sees it.
   Process::processEvents();
   // The request is state of the whole process; if it stayed set, renders in later tests would log
   // nothing.
   EXPECT_FALSE(Process::isShutdownRequested());
}
} // namespace
