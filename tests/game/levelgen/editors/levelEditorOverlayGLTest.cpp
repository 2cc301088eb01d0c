// The level editor tools' overlay on the OpenGL device (SDL's offscreen driver on Mesa): the level
// display hands the active tool its "Editor" instance in the main pass only, the light editor's
// rings, radius lines and knob land on the pixels their game positions give, and every tool leaves
// the device's matrices as it found them, frame after frame.

#include "console/console.h"
#include "core/gameVolume.h"
#include "game/display/displayGLSupport.h"
#include "game/display/ostrimEncounterObject.h"
#include "game/encounter/gameCoordinates.h"
#include "game/levelgen/editors/levelCollisionCheckEditor.h"
#include "game/levelgen/editors/levelLightEditor.h"
#include "game/levelgen/editors/wallBaseEditor.h"
#include "game/match/turnState.h"
#include "game/world/encounterLight.h"
#include "game/world/gameTerrain.h"
#include "gfx/sim/debugDrawer.h"
#include "gui/guiPixelCheck.h"
#include "gui/worldEditor/gizmoProfile.h"
#include "platform/platformFont.h"
#include "renderBins/renderBinManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace LevelEditorOverlayGLTest
{
/// A tool that counts the render calls it gets.
class CountingEditor : public LevelElementEditor
{
public:
   S32 renders = 0;
   void render(ObjectRenderInst*, SceneRenderState*, MatInstance*) override { renders++; }
};

class EditorOverlayGL : public DisplayTest::DisplayGLFixture
{
protected:
   void SetUp() override
   {
      DisplayGLFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      // The gizmo profile loads its label font.
      Platform::createFontDeviceContext();
      Con::writeVariable("$GUI::fontCacheDirectory", mGame->native("fonts").c_str());
      profile = new GizmoProfile();
      ASSERT_TRUE(profile->registerWithSimNamed("OverlayGizmoProfile"));
      pass->addManager(new RenderObjectMgr("Editor", 1.0f, 1.0f));
      state = new TurnState();
      state->terrain = new GameTerrain();
      manager->setTurnState(state);
      manager->saveTurnStartState();
   }
   void TearDown() override
   {
      if (manager)
      {
         LevelElementEditor::setActiveEditor(nullptr);
         manager->setTurnState(nullptr);
         manager->setTurnStartState(nullptr);
      }
      for (SimObjectPtr<LevelElementEditor>& editor : editors)
         if (editor)
            editor->deleteObject();
      if (profile)
         profile->deleteObject();
      state = nullptr;
      DisplayGLFixture::TearDown();
   }
   template<class T> T* makeEditor(const char* name)
   {
      T* editor = new T();
      editor->gizmoProfile = profile;
      EXPECT_TRUE(editor->registerWithSimNamed(name));
      editors.push_back(editor);
      return editor;
   }

   S32 windowWidth() const override { return 128; }
   S32 windowHeight() const override { return 128; }
   /// The pixel of a world point on the ground seen from above (the window spans world -10 to 10).
   static Point2F screenOf(const Point2F& world)
   {
      return Point2F(64.0f + world.x / 10.0f * 64.0f, 64.0f - world.y / 10.0f * 64.0f);
   }
   static Point2F screenOfGame(const Point2F& game) { return screenOf(gameToWorldCoord2D(game, true)); }

   /// Whether a pixel within one of the point has the colour (each channel within 2 of 255).
   static bool colourNear(GBitmap* frame, const Point2F& screen, const GLTest::Rgb& colour)
   {
      const S32 cx = S32(std::floor(screen.x));
      const S32 cy = S32(std::floor(screen.y));
      for (S32 y = cy - 1; y <= cy + 1; y++)
         for (S32 x = cx - 1; x <= cx + 1; x++)
         {
            if (x < 0 || y < 0 || x >= 128 || y >= 128)
               continue;
            const U8* p = frame->getAddress(U32(x), U32(y));
            if (GuiTest::near(GLTest::Rgb{p[0], p[1], p[2]}, colour, 2))
               return true;
         }
      return false;
   }
   struct Expected
   {
      Point2F screen;
      GLTest::Rgb colour;
      const char* what;
   };
   /// Checks each expected mark; on a difference the frame and the wanted marks go to PNG files.
   static void expectMarks(GBitmap* frame, const std::vector<Expected>& marks)
   {
      GBitmap wanted(*frame);
      S32 failures = 0;
      for (const Expected& mark : marks)
      {
         const S32 x = S32(std::floor(mark.screen.x));
         const S32 y = S32(std::floor(mark.screen.y));
         if (x >= 0 && y >= 0 && x < 128 && y < 128)
         {
            U8* want = wanted.getAddress(U32(x), U32(y));
            want[0] = U8(mark.colour.r);
            want[1] = U8(mark.colour.g);
            want[2] = U8(mark.colour.b);
         }
         if (!colourNear(frame, mark.screen, mark.colour))
         {
            failures++;
            ADD_FAILURE() << mark.what << " at (" << mark.screen.x << ", " << mark.screen.y << ")";
         }
      }
      if (!failures)
         return;
      const std::string folder = GuiTest::FrameCompare::outputFolder();
      GuiTest::FrameCompare::writePng(frame, folder + "/actual.png");
      GuiTest::FrameCompare::writePng(&wanted, folder + "/expected.png");
      ADD_FAILURE() << failures << " marks missing; images in " << folder;
   }
   /// One frame: the level display's instances for the pass, the pass, then the debug drawer.
   std::unique_ptr<GBitmap> renderPass(ScenePassType type)
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f,
                            0);
      SceneRenderState sceneState(nullptr, type, SceneViewState::fromDevice(), pass, false);
      display->submitRenderInstances(&sceneState);
      pass->runPass(&sceneState);
      DebugDrawer::instance()->render();
      return readFrame();
   }

   SimObjectPtr<GizmoProfile> profile;
   StrongRefPtr<TurnState> state;
   std::vector<SimObjectPtr<LevelElementEditor>> editors;
   OstrimEncounterObject* display = nullptr;
};

TEST_F(EditorOverlayGL, TheActiveToolDrawsInTheMainPassOnly)
{
   display = SimTest::make<OstrimEncounterObject>("EditorDisplay");
   CountingEditor* editor = makeEditor<CountingEditor>("Counting");
   lookDownFromAbove();
   renderPass(SPT_Diffuse);
   EXPECT_EQ(editor->renders, 0) << "no active tool, no instance";
   LevelElementEditor::setActiveEditor(editor);
   const struct
   {
      const char* name;
      ScenePassType type;
      S32 renders;
   } passes[] = {{"diffuse", SPT_Diffuse, 1}, {"reflection", SPT_Reflect, 0}, {"shadow", SPT_Shadow, 0}};
   for (const auto& p : passes)
   {
      SCOPED_TRACE(p.name);
      editor->renders = 0;
      renderPass(p.type);
      EXPECT_EQ(editor->renders, p.renders);
   }
   display->deleteObject();
   display = nullptr;
}

TEST_F(EditorOverlayGL, LightRingsLinesAndTheKnobLandOnTheirPixels)
{
   display = SimTest::make<OstrimEncounterObject>("EditorDisplay");
   LevelLightEditor* editor = makeEditor<LevelLightEditor>("OverlayLights");
   LevelElementEditor::setActiveEditor(editor);
   lookDownFromAbove();
   // Game units are a tenth of a world unit: lights of range 40 and 30 are rings of 4 and 3 units.
   // The default game zone ends at game y 100, which is world y 0.
   editor->createNewLight(-90, 80, 100, 40);
   EncounterLight* selected = editor->selectedLight;
   editor->createNewLight(20, 85, 40, 30);
   EncounterLight* other = editor->selectedLight;
   // Select the first again with a press at its centre, released at once.
   LevelElementEditor::forwardPlanMouseToEditor(LevelElementEditor::LeftDown, selected->position);
   LevelElementEditor::forwardPlanMouseToEditor(LevelElementEditor::LeftUp, selected->position);
   ASSERT_EQ(editor->selectedLight, selected);

   std::unique_ptr<GBitmap> frame = renderPass(SPT_Diffuse);
   const GLTest::Rgb white{255, 255, 255};
   const GLTest::Rgb red{255, 0, 0};
   const GLTest::Rgb black{0, 0, 0};
   std::vector<Expected> marks;
   auto ringPoints = [&](const EncounterLight* light, const GLTest::Rgb& colour, const char* what)
   {
      const Point2F centre = gameToWorldCoord2D(light->position, true);
      const F32 r = light->radius * 0.1f;
      for (S32 k = 0; k < 16; k += 4)
      {
         const F32 a = F32(k) * 3.1415927f / 8.0f;
         marks.push_back({screenOf(centre + Point2F(r * std::cos(a), r * std::sin(a))), colour, what});
      }
   };
   ringPoints(selected, red, "selected ring");
   ringPoints(other, white, "other ring");
   // Radius lines, halfway from the centre toward smaller game y.
   marks.push_back(
       {screenOfGame(selected->position - Point2F(0, selected->radius * 0.5f)), red, "selected line"});
   marks.push_back({screenOfGame(other->position - Point2F(0, other->radius * 0.5f)), white, "other line"});
   // The other light's marker box: its corners 8 game units off the centre.
   marks.push_back({screenOfGame(other->position + Point2F(8, 8)), white, "marker corner"});
   // The knob: a 16 unit box centred on the top edge of the selected light's square.
   const RectF& knob = editor->getHandleRect(LevelLightEditor::kRangeKnob);
   EXPECT_EQ(knob.point, Point2F(selected->position.x - 8, selected->position.y - selected->radius - 8));
   marks.push_back({screenOfGame(knob.point), red, "knob corner"});
   marks.push_back({screenOfGame(knob.point + knob.extent), red, "knob far corner"});
   // Away from every mark the level stays black.
   marks.push_back(
       {screenOfGame(selected->position + Point2F(selected->radius * 0.5f, 0)), black, "inside ring"});
   marks.push_back({Point2F(4, 124), black, "corner of the frame"});
   expectMarks(frame.get(), marks);
   display->deleteObject();
   display = nullptr;
}
// The device's world matrices are a stack of a few dozen: a tool that kept one more each frame ran
// past its end within a second of being active, and the frame's debug drawing then read beyond it.
TEST_F(EditorOverlayGL, EachToolLeavesTheMatrixStackAsItFoundIt)
{
   display = SimTest::make<OstrimEncounterObject>("EditorDisplay");
   WallBaseEditor* walls = makeEditor<WallBaseEditor>("StackWalls");
   LevelLightEditor* lights = makeEditor<LevelLightEditor>("StackLights");
   LevelCollisionCheckEditor* check = makeEditor<LevelCollisionCheckEditor>("StackCheck");
   lookDownFromAbove();
   const U32 top = mDevice->worldStackTop();
   const MatrixF world = mDevice->worldMatrix();
   for (LevelElementEditor* tool : std::vector<LevelElementEditor*>{walls, lights, check})
   {
      SCOPED_TRACE(tool->getName());
      LevelElementEditor::setActiveEditor(tool);
      if (tool == walls)
         walls->createNewBlock(-50, 60, 40, 8);
      else if (tool == lights)
         lights->createNewLight(-50, 60, 40, 40);
      for (S32 frame = 0; frame < 40; frame++)
         renderPass(SPT_Diffuse);
      EXPECT_EQ(mDevice->worldStackTop(), top);
      EXPECT_EQ(mDevice->worldMatrix(), world);
   }
   display->deleteObject();
   display = nullptr;
}
} // namespace LevelEditorOverlayGLTest
