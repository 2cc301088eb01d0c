// Sprite sheets, slide shows, skinned borders, plain backgrounds and decoys on the null device,
// driven through the canvas: frames stepped on the virtual clock, the sheet's rounded-up grid, the
// frame sizes that draw nothing and its picture loaded again under the same name; the slide show's
// flag methods, its elements' placement, colours and restart, its pictures asleep; the border's
// error line; a decoy passing clicks to the button beneath and outliving it.

#include "gui/controls/guiAnimatedBitmapCtrl.h"
#include "gui/controls/guiBGCtrl.h"
#include "gui/controls/guiBitmapBorderCtrl.h"
#include "gui/controls/guiDecoyCtrl.h"

#include "gui/buttons/guiButtonCtrl.h"
#include "gui/guiBarAtlas.h"
#include "gui/guiInputTestSupport.h"
#include "gui/utility/textureAtlasCache.h"
#include "platform/platformTime.h"

#include <string>

namespace
{
class GuiPictureControlsTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      TextureAtlasCache::smEnabled = false;
      writeImage("art/sheet.png", {"-size", "256x64", "xc:blue"});
      writeImage("art/narrow.png", {"-size", "100x64", "xc:blue"});
      writeImage("art/wide.png", {"-size", "1024x512", "xc:red"});
      writeImage("art/seven.png", GuiTest::cellPicture(7, 7, 6, 6));
      writeImage("art/eight.png", GuiTest::cellPicture(8, 8, 6, 6));
      eval("new GuiControlProfile(PassiveProfile) { modal = false; };"
           "new GuiControlProfile(ButtonProfile) { modal = true; border = 1; };"
           "new Transition(Still) { dataString[3] = \"1\"; };");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      TextureAtlasCache::smEnabled = true;
      GuiTest::GuiInputFixture::TearDown();
   }
   void show(const std::string& controls)
   {
      eval(("new GuiControl(Screen) { profile = PassiveProfile; extent = \"640 480\"; " + controls +
            " }; Canvas.setContent(Screen);")
               .c_str());
      pump();
   }
   void dropScreen()
   {
      eval("Canvas.setContent(\"\"); if (isObject(Screen)) Screen.delete();");
      pump();
   }
   /// One frame after 'ms' of virtual time.
   void frameAfter(U32 ms)
   {
      Platform::advanceTime(ms);
      canvas->renderFrame(false, false);
   }
};
} // namespace

TEST_F(GuiPictureControlsTest, ASpriteSheetStepsAt15FramesASecondOnTheVirtualClock)
{
   show("new GuiAnimatedBitmapCtrl(Sprite) { bitmap = \"art/sheet\"; extent = \"64 64\"; "
        "frameSize = \"64 64\"; };");
   GuiAnimatedBitmapCtrl* sprite = named<GuiAnimatedBitmapCtrl>("Sprite");
   ASSERT_NE(sprite, nullptr);
   EXPECT_EQ(sprite->sheetGrid(), Point2I(4, 1));
   eval("Sprite.play();");
   // The first frame after play steps from the clock's last stamp (0): long past.
   frameAfter(0);
   const U32 first = sprite->currentFrame();
   // 66 ms is not more than 1000 / 15 = 66.67 ms; 67 is.
   frameAfter(66);
   EXPECT_EQ(sprite->currentFrame(), first);
   frameAfter(1);
   EXPECT_EQ(sprite->currentFrame(), (first + 1) % 4);
   // A frame every 100 ms (10 fps rendering) steps once per frame, never twice.
   const U32 before = sprite->currentFrame();
   frameAfter(200);
   EXPECT_EQ(sprite->currentFrame(), (before + 1) % 4);
   // stop rewinds; play starts again from frame 0.
   eval("Sprite.stop();");
   EXPECT_EQ(sprite->currentFrame(), 0u);
   frameAfter(500);
   EXPECT_EQ(sprite->currentFrame(), 0u);
   EXPECT_FALSE(sprite->isPlaying());
   // Frames beyond the sheet, and negative ones, wrap to frame 0 at the next render.
   eval("Sprite.setFrame(5);");
   frameAfter(0);
   EXPECT_EQ(sprite->currentFrame(), 0u);
   eval("Sprite.setFrame(-1);");
   frameAfter(0);
   EXPECT_EQ(sprite->currentFrame(), 0u);
   eval("Sprite.setFrame(3);");
   frameAfter(0);
   EXPECT_EQ(sprite->currentFrame(), 3u);
}

TEST_F(GuiPictureControlsTest, TheSheetGridRoundsUpAndFrameSizesBelowOneDrawNothing)
{
   struct Case
   {
      const char* bitmap;
      const char* frameSize;
      Point2I grid;
   } cases[] = {
       {"art/narrow", "64 64", {2, 1}},  {"art/sheet", "64 64", {4, 1}}, {"art/sheet", "0 64", {0, 0}},
       {"art/sheet", "-300 64", {0, 0}}, {"art/sheet", "64 -1", {0, 0}}, {"art/sheet", "1 1", {256, 64}},
   };
   for (const Case& c : cases)
   {
      show(std::string("new GuiAnimatedBitmapCtrl(Sprite) { bitmap = \"") + c.bitmap +
           "\"; extent = \"64 64\"; frameSize = \"" + c.frameSize + "\"; };");
      GuiAnimatedBitmapCtrl* sprite = named<GuiAnimatedBitmapCtrl>("Sprite");
      EXPECT_EQ(sprite->sheetGrid(), c.grid) << c.bitmap << " " << c.frameSize;
      // Playing over such sizes must stay defined (the sanitizer build checks the arithmetic).
      eval("Sprite.play(); Sprite.setFrame(7);");
      frameAfter(100);
      frameAfter(100);
      dropScreen();
   }
}

TEST_F(GuiPictureControlsTest, ASpriteSheetLoadsItsPictureAgainUnderTheSameName)
{
   show("new GuiAnimatedBitmapCtrl(Sprite) { bitmap = \"art/sheet\"; extent = \"64 64\"; "
        "frameSize = \"64 64\"; };");
   GuiAnimatedBitmapCtrl* sprite = named<GuiAnimatedBitmapCtrl>("Sprite");
   ASSERT_NE(sprite, nullptr);
   // The bitmap control keeps a picture it already shows; the sheet loads it again, here sizing
   // itself to it.
   sprite->setBitmap("art/sheet", true);
   EXPECT_EQ(sprite->getExtent(), Point2I(256, 64));
}

TEST_F(GuiPictureControlsTest, SlideShowFlagsReadNumbersSoTrueTurnsThemOff)
{
   show("new GuiBGCtrl(Show) { extent = \"800 600\"; };");
   GuiBGCtrl* slides = named<GuiBGCtrl>("Show");
   ASSERT_NE(slides, nullptr);
   EXPECT_TRUE(slides->isLooping());
   struct Case
   {
      const char* call;
      bool looping, keep;
   } cases[] = {
       {"Show.setLooping(\"true\");", false, false},
       {"Show.setLooping(1);", true, false},
       {"Show.setKeepProportion(2);", true, true},
       {"Show.setKeepProportion(\"true\");", true, false},
   };
   for (const Case& c : cases)
   {
      eval(c.call);
      EXPECT_EQ(slides->isLooping(), c.looping) << c.call;
      EXPECT_EQ(slides->keepsProportion(), c.keep) << c.call;
   }
}

TEST_F(GuiPictureControlsTest, SlideShowElementsKeepTheirProportionsAndLoopTheirCurves)
{
   eval("new Transition(Across) { dataString[0] = \"1\"; dataString[8] = \"0.5\"; };"
        "new Transition(Blink) { dataString[3] = \"0 1 0\"; };");
   show("new GuiBGCtrl(Show) { extent = \"1600 900\"; };");
   GuiBGCtrl* slides = named<GuiBGCtrl>("Show");
   eval("Show.addElement(\"art/wide\", \"Across\");"
        "Show.addElement(\"art/missing\", \"Across\");"
        "Show.addElement(\"art/wide\", \"NoSuchTransition\");"
        "Show.addTextElement(\"Hello\", \"Blink\", \"Arial\", 14);"
        "Show.addTextElement(\"Lost\", \"NoSuchTransition\", \"Arial\", 14);");
   // A picture that does not load and a name that is no transition add nothing.
   ASSERT_EQ(slides->imageElements().size(), 1u);
   ASSERT_EQ(slides->textElements().size(), 1u);
   // 1024 x 512 at width channel 1 in a 1600-wide control: 1600 by 800.
   RectF placed = slides->imagePlacement(slides->imageElements()[0]);
   EXPECT_EQ(placed.extent, Point2F(1600.0f, 800.0f));
   EXPECT_EQ(placed.point.y, 450.0f);
   // Keep-proportion measures the vertical offset in widths: y - 350 + 800.
   eval("Show.setKeepProportion(1);");
   placed = slides->imagePlacement(slides->imageElements()[0]);
   EXPECT_EQ(placed.point.y, 450.0f);
   eval("Show.extent = \"1600 1000\";");
   placed = slides->imagePlacement(slides->imageElements()[0]);
   EXPECT_EQ(placed.point.y, -300.0f + 800.0f);
   for (U32 i = 0; i < 3; i++)
      pump();
   eval("Show.clearElements();");
   EXPECT_TRUE(slides->imageElements().empty());
   EXPECT_TRUE(slides->textElements().empty());
   EXPECT_EQ(slides->getWakeTime(), S32(Sim::currentTime()));
}

TEST_F(GuiPictureControlsTest, SlideShowPicturesKeepTheirPathsAsleepAndOnlyClearingRestartsTheClock)
{
   show("new GuiBGCtrl(Show) { extent = \"800 600\"; };");
   GuiBGCtrl* slides = named<GuiBGCtrl>("Show");
   // The colour's numbers keep their low eight bits.
   eval("Show.addElement(\"art/wide\", \"Still\", \"300 0 128\");"
        "Show.addElement(\"art/wide\", \"Still\");");
   ASSERT_EQ(slides->imageElements().size(), 2u);
   EXPECT_EQ(slides->imageElements()[0].color, ColorF(44.0f / 255.0f, 0.0f, 128.0f / 255.0f, 1.0f));
   EXPECT_EQ(slides->imageElements()[1].color, ColorF(1.0f, 1.0f, 1.0f, 1.0f));

   // Asleep the pictures keep their paths but not their textures; waking loads them again.
   eval("Screen.remove(Show);");
   EXPECT_FALSE(slides->isAwake());
   EXPECT_FALSE(slides->imageElements()[0].texture);
   EXPECT_STREQ(slides->imageElements()[0].path, "art/wide");
   eval("Screen.add(Show);");
   ASSERT_TRUE(slides->imageElements()[0].texture);
   EXPECT_EQ(slides->imageElements()[0].texture->getWidth(), 1024u);

   // Removing the elements without waking leaves the clock running.
   slides->setWakeTime(-500);
   eval("Show.clearElementsDontWake();");
   EXPECT_TRUE(slides->imageElements().empty());
   EXPECT_EQ(slides->getWakeTime(), -500);
}

TEST_F(GuiPictureControlsTest, ABorderNeedsEightPiecesAndTheBackgroundDrawsOnlyChildren)
{
   struct Case
   {
      const char* bitmap;
      bool border;
   } cases[] = {{"art/eight", true}, {"art/seven", false}};
   for (const Case& c : cases)
   {
      eval((std::string("new GuiControlProfile(SkinProfile) { bitmap = \"") + c.bitmap + "\"; };").c_str());
      VL2Test::ConsoleCapture console;
      show("new GuiBitmapBorderCtrl(Frame) { profile = SkinProfile; extent = \"100 60\"; };");
      GuiBitmapBorderCtrl* frame = named<GuiBitmapBorderCtrl>("Frame");
      EXPECT_EQ(frame->hasBorder(), c.border) << c.bitmap;
      EXPECT_EQ(console.contains("GuiBitmapBorderCtrl: Could not construct bitmap array for profile "
                                 "'SkinProfile'"),
                !c.border)
          << c.bitmap;
      pump();
      dropScreen();
      eval("SkinProfile.delete();");
   }
   show("new GuiBackgroundCtrl(Back) { };");
   EXPECT_TRUE(named<GuiBackgroundCtrl>("Back")->isContainer());
}

TEST_F(GuiPictureControlsTest, ADecoyPassesClicksToTheButtonBeneathAndOutlivesIt)
{
   eval("$pressed = 0; $decoy = 0; $entered = 0;"
        "function Decoy::onMouseEnter(%this) { $entered++; }");
   show("new GuiButtonCtrl(First) { profile = ButtonProfile; position = \"10 10\"; extent = \"50 20\"; "
        "   command = \"$pressed++;\"; };"
        "new GuiButtonCtrl(Second) { profile = ButtonProfile; position = \"70 10\"; extent = \"50 20\"; };"
        "new GuiDecoyCtrl(Decoy) { profile = ButtonProfile; extent = \"200 100\"; command = \"$decoy++;\"; "
        "};");
   GuiDecoyCtrl* decoy = named<GuiDecoyCtrl>("Decoy");
   moveTo(20, 20);
   moveTo(21, 20);
   EXPECT_EQ(eval("return $entered;"), "1");
   EXPECT_EQ(decoy->decoyedControl(), named<GuiControl>("First"));
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(eval("return $pressed;"), "1");
   EXPECT_EQ(eval("return $decoy;"), "1");
   // Pressed over the first button and released over the second: neither stays pressed.
   button(SDL_BUTTON_LEFT, true);
   moveTo(80, 20);
   moveTo(81, 20);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_FALSE(named<GuiButtonCtrl>("First")->isDepressed());
   EXPECT_FALSE(named<GuiButtonCtrl>("Second")->isDepressed());
   EXPECT_EQ(eval("return $decoy;"), "2");
   // The control beneath goes; the decoy forgets it rather than calling it.
   moveTo(82, 20);
   eval("Second.delete();");
   EXPECT_EQ(decoy->decoyedControl(), nullptr);
   moveTo(83, 20);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(eval("return $decoy;"), "3");
   // Without decoy mode the decoy swallows the click but still runs its command.
   eval("Decoy.isDecoy = false;");
   moveTo(20, 20);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(eval("return $pressed;"), "1");
   EXPECT_EQ(eval("return $decoy;"), "4");
   // Hidden, it reports the wheel as handled without passing it on.
   decoy->setVisible(false);
   GuiInputEvent event;
   EXPECT_TRUE(decoy->onMouseWheelUp(event));
}
