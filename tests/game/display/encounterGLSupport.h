#pragma once

// The level display on the OpenGL device, as its GL tests set it up: a match manager with a turn
// state and an encounter, two wall styles (green tops, then yellow ones, with blue edges and red
// sides), the "EncounterView" object, and a camera above the origin. Walls are boxes in game units.

#include "game/display/displayGLSupport.h"
#include "game/display/encounterTestSupport.h"
#include "game/display/ostrimEncounterObject.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "gfx/gfxDevice.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace DisplayTest
{
class EncounterGLFixture : public DisplayGLFixture
{
protected:
   void SetUp() override
   {
      DisplayGLFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      lookDownFromAbove();
      flatMaterial("EncTop", ColorF(0, 1, 0, 1));
      flatMaterial("EncTopYellow", ColorF(1, 1, 0, 1));
      flatMaterial("EncEdge", ColorF(0, 0, 1, 1));
      flatMaterial("EncSide", ColorF(1, 0, 0, 1));
      ASSERT_TRUE(level.make(*manager, "levels/display.enc"));
      state = level.state;
      encounter = level.encounter;
      display = level.display;
   }
   void TearDown() override
   {
      level.release(manager);
      display = nullptr;
      encounter = nullptr;
      state = nullptr;
      DisplayGLFixture::TearDown();
   }

   void setStyle(S32 curtain, const char* top, S32 extrusions, const char* heights, F32 topZ = 1.0f,
                 bool wallEdges = false)
   {
      setWallStyle(*manager, curtain, top, extrusions, heights, topZ, wallEdges);
   }
   /// A box wall in game units; the walls are one game unit high so that the view from above
   /// matches the ground's pixels.
   void addWall(F32 x, F32 y, F32 w, F32 h, U8 curtain = 0) { addBoxWall(*state, x, y, w, h, curtain); }
   /// One frame of the display and the other objects, all submitted to one state of the pass type
   /// and object mask; the draw calls and polygons of the pass are kept.
   std::unique_ptr<GBitmap> render(ScenePassType type = SPT_Diffuse, U32 objectMask = 0,
                                   std::initializer_list<SceneObject*> others = {})
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f,
                            0);
      SceneRenderState sceneState(nullptr, type, SceneViewState::fromDevice(), pass, false);
      sceneState.setObjectMask(objectMask);
      display->submitRenderInstances(&sceneState);
      for (SceneObject* other : others)
         other->submitRenderInstances(&sceneState);
      const GFXDeviceStatistics before = mDevice->statistics();
      pass->runPass(&sceneState);
      lastDrawCalls = mDevice->statistics().drawCalls - before.drawCalls;
      lastPolys = mDevice->statistics().polyCount - before.polyCount;
      return readFrame();
   }
   /// The colour channels at a game point of the ground plane, placed as the display places it.
   /// A point off the frame fails the test and reads as magenta.
   static ColorI colourAt(GBitmap* frame, F32 gameX, F32 gameY)
   {
      const Point2F world = gameToWorldCoord2D(Point2F(gameX, gameY), true);
      if (!onFrame(frame, pixelOf(world)))
      {
         ADD_FAILURE() << "(" << gameX << ", " << gameY << ") lies off the frame";
         return ColorI(255, 0, 255, 255);
      }
      return ColorI(channelAt(frame, world, 0), channelAt(frame, world, 1), channelAt(frame, world, 2), 255);
   }

   EncounterLevel level;
   StrongRefPtr<TurnState> state;
   StrongRefPtr<Encounter> encounter;
   OstrimEncounterObject* display = nullptr;
   S32 lastDrawCalls = 0;
   S32 lastPolys = 0;
};
} // namespace DisplayTest
