// The post-effect visualiser on OpenGL: windows for an effect's target and named inputs, their
// titles before and after the effect draws, the frame start resetting them, hiding, closing a
// window, an effect deleted under its windows, and textures shown by name; an effect of the game's
// core pack in the game's own window look, closed by its close button. One case without a canvas
// runs on the null device.

#include "gui/utility/postEffectVis.h"
#include "support/testPaths.h"

#include "core/module.h"
#include "gui/containers/guiWindowCtrl.h"
#include "gui/controls/guiBitmapCtrl.h"
#include "gui/guiGLTestSupport.h"
#include "gui/guiInputTestSupport.h"
#include "materials/matTextureTarget.h"
#include "postEffects/postEffect.h"
#include "postEffects/postEffectManager.h"
#include "scene/reflectionManager.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using GuiTest::GuiGLFixture;

// No test sets the colour or looks at the pixels drawn. The shader only has to make an effect
// draw, so that its windows get a title with a size and a texture.
const char* const kColourShader = "uniform vec4 colour;\n"
                                  "out vec4 OUT_col;\n"
                                  "void main() { OUT_col = colour; }\n";

/// What a window shows: its title and whether its image control has a texture.
struct Shown
{
   // Stays readable in a failure: a window that doesn't exist is reported as "(no window)" and not
   // through a null pointer.
   std::string title;
   bool picture = false;
};

class PostEffectVisGLTest : public GuiGLFixture
{
protected:
   void afterCanvas() override
   {
      // The manager is global, so one is created only when none exists, and the flag makes
      // TearDown destroy only what this fixture created.
      if (!PostEffectManager::get())
      {
         PostEffectManager::createGlobal();
         mOwnsManager = true;
      }
      mModule = ModuleManager::findModule("PostEffectVis");
      // A failed assertion leaves just this hook, and TearDown still runs, which is why it checks
      // mModule for null.
      ASSERT_NE(mModule, nullptr);
      mModule->initialize();
      eval("new GuiControlProfile(GuiModelessDialogProfile) { modal = false; };");
      // The shader file is written before the ShaderData that names it is created.
      mGame->folder().write("shaders/test/colourP.glsl", kColourShader);
      eval("new ShaderData(colourShader) { OGLVertexShaderFile = \"shaders/common/postFx/gl/postFxV.glsl\";"
           "   OGLPixelShaderFile = \"shaders/test/colourP.glsl\"; pixVersion = 2.0; };");
   }
   void TearDown() override
   {
      // Undoes the set-up backwards: the windows go while module, manager and canvas still exist,
      // then the module, then the manager if it is ours, and the base fixture last.
      PostEffectVis::get().clear();
      if (mModule)
         mModule->shutdown();
      if (mOwnsManager)
         PostEffectManager::destroyGlobal();
      GuiGLFixture::TearDown();
   }
   // The fields are script text placed between the braces of the new object. The effect is then
   // looked up by name, so callers check the result for null before using it.
   PostEffect* define(const char* name, const char* fields)
   {
      eval((std::string("new PostEffect(") + name + ") { " + fields + " };").c_str());
      return named<PostEffect>(name);
   }
   // Index 0 is the window of the target, and index n + 1 that of input n. The image control is
   // the window's second child, so the size is checked before at(1).
   static Shown shown(PostEffect* effect, U32 index)
   {
      GuiWindowCtrl* window = PostEffectVis::get().window(effect, index);
      if (!window)
         return {"(no window)", false};
      GuiBitmapCtrl* image = window->size() > 1 ? dynamic_cast<GuiBitmapCtrl*>(window->at(1)) : nullptr;
      return {window->getText().chars(), image && image->texture()};
   }

   Module* mModule = nullptr;
   bool mOwnsManager = false;
};

/// Whether a line printed since the last look holds 'text'.
bool printed(std::vector<std::string> lines, const std::string& text)
{
   for (const std::string& line : lines)
      if (line.find(text) != std::string::npos)
         return true;
   return false;
}

// Built on the plain fixture, so there is no canvas for the visualiser to find.
class PostEffectVisNoCanvasTest : public GuiTest::GuiFixture
{
};
} // namespace

TEST_F(PostEffectVisGLTest, OpeningMakesAWindowForTheTargetAndEachNamedInput)
{
   // Input slot 1 is left empty on purpose, to show that windows are numbered by slot and not by
   // how many inputs are set.
   PostEffect* effect = define("PfxShown", "texture[0] = \"$backBuffer\"; texture[2] = \"#depth\";");
   ASSERT_NE(effect, nullptr);
   eval("PfxVis::open(PfxShown);");
   GuiControl* content = named("PfxVisContent");
   ASSERT_NE(content, nullptr);
   EXPECT_TRUE(content->isAwake());
   EXPECT_EQ(content->getExtent(), Point2I(1024, 768));
   const std::string id = std::to_string(effect->getId());
   const struct
   {
      U32 index;
      // Each window is shifted by 15 pixels per index from 50: input 0 has index 1 and sits at 65,
      // input 2 has index 3 and sits at 50 + 45 = 95. The empty slot leaves its place at 80 free.
      S32 offset;
      std::string title;
   } windows[] = {
       {0, 50, "PfxShown[" + id + "] target [NOT ENABLED]"},
       {1, 65, "PfxShown[" + id + "] input0 - $backBuffer [NOT ENABLED]"},
       {3, 95, "PfxShown[" + id + "] input2 - #depth [NOT ENABLED]"},
   };
   for (const auto& expected : windows)
   {
      GuiWindowCtrl* window = PostEffectVis::get().window(effect, expected.index);
      ASSERT_NE(window, nullptr) << expected.index;
      EXPECT_EQ(window->getPosition(), Point2I(expected.offset, expected.offset));
      EXPECT_EQ(window->getExtent(), Point2I(347, 209));
      EXPECT_EQ(window->getText().chars(), expected.title);
      EXPECT_EQ(window->getParent(), content);
   }
   // Index 2 is the empty slot 1, and index 4 the slot after the last one set.
   EXPECT_EQ(PostEffectVis::get().window(effect, 2), nullptr);
   EXPECT_EQ(PostEffectVis::get().window(effect, 4), nullptr);
   EXPECT_EQ(content->size(), 3u);

   // Opening again replaces the effect's windows; with the clear flag every other effect's go too.
   eval("PfxVis::open(PfxShown);");
   // Still three and not six: the second open took the place of the first.
   EXPECT_EQ(content->size(), 3u);
   // Without inputs this effect gets a target window only, so the count goes from 3 to 4, and back
   // to 3 when the flag clears it away.
   PostEffect* other = define("PfxOther", "");
   eval("PfxVis::open(PfxOther);");
   EXPECT_EQ(content->size(), 4u);
   eval("PfxVis::open(PfxShown, \"1\");");
   EXPECT_EQ(content->size(), 3u);
   EXPECT_EQ(PostEffectVis::get().window(other, 0), nullptr);

   takeLines();
   eval("PfxVis::open(NoSuchEffect);");
   EXPECT_TRUE(printed(takeLines(), "PfxVis::add, argument NoSuchEffect was not a PostEffect"));
   // PfxShown exists but is of the wrong type, so the check covers more than a name that isn't
   // found.
   eval("PfxVis::onWindowClosed(PfxShown);");
   EXPECT_TRUE(printed(takeLines(), "PfxVis::onWindowClosed, argument PfxShown was not a GuiWindowCtrl"));
}

TEST_F(PostEffectVisGLTest, TitlesFollowTheDrawAndTheFrameStart)
{
   // Three kinds of output: a named target of its own, no target at all, and a named target drawn
   // on demand.
   PostEffect* ownTarget =
       define("PfxOwn", "shader = colourShader; target = \"$outTex\"; targetSize = \"8 4\";");
   PostEffect* intoWindow = define("PfxInto", "shader = colourShader;");
   PostEffect* onDemand =
       define("PfxLater", "shader = colourShader; target = \"$outTex\"; targetSize = \"2 2\";"
                          "renderTime = \"PFXTexGenOnDemand\";");
   ASSERT_TRUE(ownTarget && intoWindow && onDemand);
   eval("PfxVis::open(PfxOwn); PfxVis::open(PfxInto); PfxVis::open(PfxLater);");
   // The frame comes before the draws, because a frame start after them would reset the titles
   // checked below.
   frame();
   for (PostEffect* effect : {ownTarget, intoWindow, onDemand})
   {
      // A new, empty chain per effect, so none is handed the output of the one before.
      GFXTexHandle chain;
      // Bound again for each effect, since PfxInto draws into whatever is bound and an earlier
      // effect may have left its own target there. The 640x480 in its title is the size of this
      // window.
      mDevice->bindRenderTarget(canvas->platformWindow()->gfxTarget());
      effect->runEffect(nullptr, chain);
   }
   const auto id = [](PostEffect* effect) { return std::to_string(effect->getId()); };
   EXPECT_EQ(shown(ownTarget, 0).title, "PfxOwn[" + id(ownTarget) + "] target - $outTex [ 8x4 ]");
   EXPECT_TRUE(shown(ownTarget, 0).picture);
   // Drawn into the window: the target window shows the back-buffer copy.
   EXPECT_EQ(shown(intoWindow, 0).title, "PfxInto[" + id(intoWindow) + "] target -  [ 640x480 ]");
   EXPECT_TRUE(shown(intoWindow, 0).picture);
   EXPECT_EQ(shown(onDemand, 0).title, "PfxLater[" + id(onDemand) + "] target - $outTex [ 2x2 ]");

   // Hidden, nothing is updated; shown again, a new frame resets all but the on-demand effect.
   eval("PfxVis::hide();");
   EXPECT_FALSE(named("PfxVisContent")->isAwake());
   frame();
   // A frame has passed, yet the picture is still there, because the reset is skipped while the
   // windows are hidden.
   EXPECT_TRUE(shown(ownTarget, 0).picture);
   eval("PfxVis::show();");
   EXPECT_TRUE(named("PfxVisContent")->isAwake());
   frame();
   EXPECT_EQ(shown(ownTarget, 0).title, "PfxOwn[" + id(ownTarget) + "] target [NOT ENABLED]");
   EXPECT_FALSE(shown(ownTarget, 0).picture);
   EXPECT_FALSE(shown(intoWindow, 0).picture);
   // The on-demand effect wasn't drawn again, so its title and picture are those of the draw
   // before the windows were hidden.
   EXPECT_EQ(shown(onDemand, 0).title, "PfxLater[" + id(onDemand) + "] target - $outTex [ 2x2 ]");
   EXPECT_TRUE(shown(onDemand, 0).picture);

   // An effect deleted under its windows leaves them as they were; frames and draws go on.
   ownTarget->deleteObject();
   // Runs the frame start with windows whose effect is gone, and the draw below does the same for
   // an effect still alive beside them.
   frame();
   GFXTexHandle chain;
   intoWindow->runEffect(nullptr, chain);
   eval("PfxVis::clear();");
   // The count of zero includes the windows of the deleted effect, which clear must find without
   // it.
   EXPECT_EQ(named("PfxVisContent")->size(), 0u);
}

TEST_F(PostEffectVisGLTest, AClosedWindowHidesAtOnceAndGoesAMomentLater)
{
   // One input gives two windows, so closing the target's can be seen to leave the other alone.
   PostEffect* effect = define("PfxClosing", "texture[0] = \"$backBuffer\";");
   ASSERT_NE(effect, nullptr);
   eval("PfxVis::open(PfxClosing);");
   // This pointer turns null when its object is deleted, so it can still be tested afterwards,
   // where a plain one would dangle.
   SimObjectPtr<GuiWindowCtrl> target = PostEffectVis::get().window(effect, 0);
   ASSERT_TRUE(target);
   // What the window's close command runs.
   eval(("PfxVis::onWindowClosed(" + std::to_string(target->getId()) + ");").c_str());
   // The window is hidden and forgotten at once but still exists. It is deleted only when
   // simulation time moves on, so a close command started by the window itself can finish first.
   EXPECT_FALSE(target->isVisible());
   EXPECT_EQ(PostEffectVis::get().window(effect, 0), nullptr);
   EXPECT_NE(PostEffectVis::get().window(effect, 1), nullptr);
   Sim::advanceTime(2);
   EXPECT_FALSE(target);
   EXPECT_NE(PostEffectVis::get().window(effect, 1), nullptr);
}

TEST_F(PostEffectVisGLTest, OpeningAfterTheCanvasWentSaysSoAndKeepsTheWindows)
{
   // Hidden windows are off the canvas: they outlive it, and a later open finds no canvas to show on.
   PostEffect* effect = define("PfxOrphan", "");
   ASSERT_NE(effect, nullptr);
   // Renaming the canvas makes the lookup by name fail without destroying it. Hiding comes first,
   // as it takes the windows off the canvas.
   eval("PfxVis::open(PfxOrphan); PfxVis::hide(); Canvas.setName(\"TestGoneCanvas\");");
   takeLines();
   eval("PfxVis::open(PfxOrphan);");
   const std::vector<std::string> lines = takeLines();
   // The lines are taken before this call and the name is put back before the checks, so the
   // canvas can be found by name again for the rest of the test and TearDown.
   eval("TestGoneCanvas.setName(\"Canvas\");");
   EXPECT_TRUE(printed(lines, "PostEffectVis::setVisible, Canvas was not found."));
   // The window is there although showing failed: only the display needs the canvas at this point.
   EXPECT_NE(PostEffectVis::get().window(effect, 0), nullptr);
   EXPECT_FALSE(named("PfxVisContent")->isAwake());
}

TEST_F(PostEffectVisGLTest, TexturesShowByTargetNameOrFile)
{
   writeImage("art/four.png", {"-size", "4x2", "xc:red"});
   // This local hides the fixture's named(), so the lookup of the holder below goes through
   // this->.
   PostEffect* named =
       define("PfxNamedOut", "shader = colourShader; target = \"#visOut\"; targetSize = \"6 3\";");
   ASSERT_NE(named, nullptr);
   GFXTexHandle chain;
   // The draw creates the named target; it is then looked up without the leading # of the field.
   named->runEffect(nullptr, chain);
   ASSERT_NE(NamedTexTarget::findByName("visOut"), nullptr);
   eval("visualiseTexture(\"visOut\"); visualiseTexture(\"art/four\"); visualiseTexture(\"art/none\");");
   GuiControl* holder = this->named("TextureVis");
   ASSERT_NE(holder, nullptr);
   EXPECT_TRUE(holder->isAwake());
   ASSERT_EQ(holder->size(), 3u);
   // The widths tell the sources apart: 6 from the effect's target, 4 from the image file, and 0
   // for a name that matches neither, which still gets a window but no texture.
   const U32 widths[] = {6, 4, 0};
   for (U32 i = 0; i < 3; i++)
   {
      GuiWindowCtrl* window = dynamic_cast<GuiWindowCtrl*>(holder->at(i));
      ASSERT_NE(window, nullptr);
      // These windows aren't staggered; all three open at the same place.
      EXPECT_EQ(window->getPosition(), Point2I(50, 50));
      GuiBitmapCtrl* image = dynamic_cast<GuiBitmapCtrl*>(window->at(1));
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->texture() ? image->texture()->getWidth() : 0u, widths[i]) << i;
   }
}

TEST_F(PostEffectVisGLTest, ACorePackEffectOpensInTheGamesWindowsAndTheirCloseButtonsRemoveThem)
{
   // The game's GUI data and post effects, as the shipped start-up makes them.
   std::filesystem::copy(VL2Test::sourcePath("/game/core"), gameFile("core"),
                         std::filesystem::copy_options::recursive);
   // The scripts are executed from the copy in the game folder, so the copy has to come first.
   for (const char* script : {"guiTransitions", "guiProfiles", "shaders", "postFx"})
      eval((std::string("exec(\"core/scripts/") + script + ".cs\");").c_str());
   PostEffect* glow = named<PostEffect>("GlowPostFx");
   ASSERT_NE(glow, nullptr);
   eval("PfxVis::open(GlowPostFx);");
   SimObjectPtr<GuiWindowCtrl> target = PostEffectVis::get().window(glow, 0);
   ASSERT_TRUE(target);
   EXPECT_TRUE(target->isAwake()) << "the game's window profile";
   ASSERT_NE(PostEffectVis::get().window(glow, 1), nullptr);
   // Not enabled, the effect draws nothing in a frame.
   frame();
   const std::string id = std::to_string(glow->getId());
   EXPECT_EQ(target->getText().chars(), "GlowPostFx[" + id + "] target [NOT ENABLED]");
   EXPECT_EQ(PostEffectVis::get().window(glow, 1)->getText().chars(),
             "GlowPostFx[" + id + "] input0 - #glowbuffer [NOT ENABLED]");

   // The target window's close button, 16 pixels square at 6 from its right edge and 2 from its top.
   GuiTest::CanvasInput input;
   input.canvas = canvas;
   input.focus();
   // The window is 347 wide, so the button spans 325 to 341 and its centre is at 347 - 6 - 8 =
   // 333, and 2 + 8 = 10 down. With the window at 50, 50 the click lands on 383, 60.
   const Point2I close = target->getPosition() + Point2I(347 - 6 - 8, 2 + 8);
   input.moveTo(close.x, close.y);
   // A real click goes through the window's own close command, where the earlier test called
   // onWindowClosed directly.
   input.click(SDL_BUTTON_LEFT);
   EXPECT_FALSE(target->isVisible());
   EXPECT_EQ(PostEffectVis::get().window(glow, 0), nullptr);
   Sim::advanceTime(2);
   EXPECT_FALSE(target);
   EXPECT_NE(PostEffectVis::get().window(glow, 1), nullptr);

   // The reflections' named target, once it has a texture.
   ReflectionManager::get().allocRenderTarget(32);
   eval("visualiseTexture(\"reflectTexture\");");
   GuiControl* holder = named("TextureVis");
   ASSERT_NE(holder, nullptr);
   ASSERT_EQ(holder->size(), 1u);
   GuiWindowCtrl* shown = dynamic_cast<GuiWindowCtrl*>(holder->at(0));
   ASSERT_TRUE(shown && shown->size() > 1);
   GuiBitmapCtrl* image = dynamic_cast<GuiBitmapCtrl*>(shown->at(1));
   ASSERT_NE(image, nullptr);
   ASSERT_NE(image->texture(), nullptr);
   EXPECT_EQ(image->texture()->getWidth(), 32u);
}

TEST_F(PostEffectVisNoCanvasTest, EveryCallSaysTheCanvasIsMissingAndMakesNothing)
{
   // The effect is real, so opening it can fail only for want of a canvas and not for a bad
   // argument.
   eval("new PostEffect(PfxLone) {};");
   for (const char* call :
        {"PfxVis::open(PfxLone);", "PfxVis::show();", "PfxVis::hide();", "visualiseTexture(\"art/none\");"})
   {
      // Cleared before each call, so a message from the one before can't satisfy the check.
      takeLines();
      eval(call);
      EXPECT_TRUE(printed(takeLines(), "PostEffectVis::setVisible, Canvas was not found.")) << call;
   }
   // Not even the containers are made. This differs from a canvas lost later, when a window is
   // still created in the existing container.
   EXPECT_EQ(named("PfxVisContent"), nullptr);
   EXPECT_EQ(named("TextureVis"), nullptr);
   EXPECT_EQ(PostEffectVis::get().window(named<PostEffect>("PfxLone"), 0), nullptr);
}
