// The fading pictures on OpenGL (SDL's offscreen driver) on a wall clock the test drives: the fade-in
// control's overlay over a white bitmap through its cycle and with an easing curve that overshoots,
// the idle-camera fade of the bitmap itself, and the chunked bitmap taken from a variable.

#include "gui/utility/guiChunkedBitmapCtrl.h"
#include "gui/utility/guiFadeinBitmapCtrl.h"

#include "console/consoleInternal.h"
#include "gui/core/guiEditorActive.h"
#include "gui/guiPixelFixture.h"
#include "platform/timeSource.h"

#include <memory>
#include <string>

namespace
{
using GLTest::Rgb;

Rgb grey(int level)
{
   return Rgb{level, level, level};
}

class GuiFadeGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void beforeDevice() override
   {
      mClock.reset(S64(50) * 1000000000);
      Platform::setTimeSource(&mClock);
      GuiTest::GuiGLFixture::beforeDevice();
   }
   void makeProfiles() override
   {
      eval("new GuiControlProfile(Plain) { border = 0; };"
           "$done = 0; function Fade::onDone(%this) { $done++; }");
      writeImage("art/white.png", {"-size", "8x8", "xc:white"});
      writeImage("art/green.png", {"-size", "8x8", "xc:rgb(0,200,0)"});
   }
   void TearDown() override
   {
      GuiTest::GuiPixelFixture::TearDown();
      Platform::setTimeSource(nullptr);
   }
   /// The colour in the middle of the control at 'ms' after the first frame's time.
   Rgb at(S32 ms)
   {
      mClock.reset(S64(50) * 1000000000 + S64(ms) * 1000000);
      std::unique_ptr<GBitmap> image(frame());
      return GuiTest::GuiGLFixture::at(image.get(), 150, 150);
   }

   Platform::ManualTimeSource mClock;
};
} // namespace

TEST_F(GuiFadeGLTest, TheOverlayFadesAwayWaitsAndComesBackThenReportsDoneEveryFrame)
{
   show("new GuiFadeinBitmapCtrl(Fade) { profile = Plain; bitmap = \"art/white\"; position = \"100 100\"; "
        "extent = \"100 100\"; };");
   const struct
   {
      S32 ms;
      Rgb colour;
      S32 done;
   } frames[] = {
       {0, grey(0), 0},      {500, grey(128), 0},  {1000, grey(255), 0},
       {2000, grey(255), 0}, {2999, grey(255), 0}, {3500, grey(128), 0},
       {4000, grey(0), 1},   {4001, grey(0), 2},   {100000, grey(0), 3},
   };
   for (const auto& f : frames)
   {
      const Rgb got = at(f.ms);
      EXPECT_TRUE(GuiTest::near(got, f.colour, 2)) << f.ms << " ms: " << got.r;
      EXPECT_EQ(Con::readIntVariable("$done", -1), f.done) << f.ms;
   }
   EXPECT_TRUE(named<GuiFadeinBitmapCtrl>("Fade")->isDone());

   // While the GUI editor is awake a finished cycle still covers the picture but reports nothing.
   guiEditorActive = true;
   EXPECT_TRUE(GuiTest::near(at(100500), grey(0), 2));
   guiEditorActive = false;
   EXPECT_EQ(Con::readIntVariable("$done", -1), 3);

   // A wake restarts the cycle; without a fade-out the picture stays uncovered at the end.
   eval("Screen.delete();");
   show("new GuiFadeinBitmapCtrl(Fade) { profile = Plain; bitmap = \"art/white\"; position = \"100 100\"; "
        "extent = \"100 100\"; fadeOutTime = 0; };");
   EXPECT_TRUE(GuiTest::near(at(200000), grey(0), 2));
   EXPECT_TRUE(GuiTest::near(at(203000), grey(255), 2));
   EXPECT_TRUE(GuiTest::near(at(209000), grey(255), 2));
}

TEST_F(GuiFadeGLTest, AnEasingCurveThatOvershootsIsHeldToTheColoursEnds)
{
   // Out-back passes its end value halfway: the overlay stays clear, and at the end fully covered.
   show("new GuiFadeinBitmapCtrl(Fade) { profile = Plain; bitmap = \"art/white\"; position = \"100 100\"; "
        "extent = \"100 100\"; fadeInEase = \"2 9\"; fadeOutEase = \"2 9\"; fadeColor = \"0 0 1 1\"; };");
   at(0);
   const Rgb clear = at(600);
   EXPECT_TRUE(GuiTest::near(clear, grey(255), 2)) << clear.r << " " << clear.g << " " << clear.b;
   const Rgb covered = at(3000 + 700);
   EXPECT_TRUE(GuiTest::near(covered, (Rgb{0, 0, 255}), 2))
       << covered.r << " " << covered.g << " " << covered.b;
}

TEST_F(GuiFadeGLTest, TheIdleCameraFadeTurnsTheBitmapItselfInAndOut)
{
   // The fields answer to any letter case.
   show("new GuiIdleCamFadeBitmapCtrl(Idle) { profile = Plain; bitmap = \"art/white\"; "
        "position = \"100 100\"; extent = \"100 100\"; fadeinTime = 2000; };");
   GuiIdleCamFadeBitmapCtrl* idle = named<GuiIdleCamFadeBitmapCtrl>("Idle");
   at(0);
   eval("Idle.fadeOut();");
   EXPECT_FALSE(idle->isDone());
   EXPECT_TRUE(GuiTest::near(at(500), grey(127), 2));
   EXPECT_TRUE(GuiTest::near(at(1000), grey(0), 2));
   EXPECT_TRUE(idle->isDone());
   eval("Idle.fadeIn();");
   EXPECT_TRUE(GuiTest::near(at(1250), grey(31), 2));
   EXPECT_TRUE(GuiTest::near(at(3000), grey(255), 2));
   EXPECT_TRUE(idle->isDone());
}

TEST_F(GuiFadeGLTest, AChunkedBitmapShowsTheImageItsVariableNamesAfterWaking)
{
   Con::writeVariable("$splash", "art/green");
   show("new GuiChunkedBitmapCtrl(Chunked) { profile = Plain; position = \"100 100\"; extent = \"100 100\"; "
        "useVariable = true; variable = \"$splash\"; };");
   EXPECT_TRUE(GuiTest::near(at(0), (Rgb{0, 200, 0}), 2));
   // The variable is read on waking only.
   Con::writeVariable("$splash", "art/white");
   EXPECT_TRUE(GuiTest::near(at(10), (Rgb{0, 200, 0}), 2));
   eval("Chunked.setBitmap(\"art/white\");");
   EXPECT_TRUE(GuiTest::near(at(20), grey(255), 2));
   eval("Chunked.useVariable = false; Chunked.setBitmap(\"art/green\");");
   EXPECT_TRUE(GuiTest::near(at(30), (Rgb{0, 200, 0}), 2));
   eval("Chunked.setBitmap(\"\");");
   EXPECT_TRUE(GuiTest::near(at(40), grey(0), 2));
   // With useVariable set but no variable named, the bitmap field is not used either.
   eval("Chunked.useVariable = true; Chunked.variable = \"\"; Chunked.setBitmap(\"art/green\");");
   EXPECT_TRUE(GuiTest::near(at(50), grey(0), 2));
}

TEST_F(GuiFadeGLTest, TheClassTextsOpenWithWhatEachControlDoes)
{
   const struct
   {
      const char* className;
      const char* opening;
      const char* mentions;
   } rows[] = {
       {"GuiChunkedBitmapCtrl",
        "@brief This is a control that will render a specified bitmap or a bitmap specified in a "
        "referenced variable.",
        "useVariable"},
       {"GuiFadeinBitmapCtrl",
        "@brief A GUI control which renders a black square over a bitmap image. The black square will "
        "fade out, then fade back in after a determined time.",
        "splash screens"},
       {"GuiIdleCamFadeBitmapCtrl", "@brief GUI that will fade the current view in and out.", "deprecated"},
   };
   for (const auto& row : rows)
   {
      const Namespace* space = Con::namespaceByName(row.className);
      ASSERT_NE(space, nullptr) << row.className;
      const std::string usage = space->mUsage ? space->mUsage : "";
      EXPECT_EQ(usage.rfind(row.opening, 0), 0u) << usage;
      EXPECT_NE(usage.find(row.mentions), std::string::npos) << usage;
   }
}
