// Value sliders driven through the canvas on the null device: snapping to ticks, Shift snapping
// during a drag, the wheel's step, which command runs when, the value text's room, a vertical
// slider's turned thumb, and the cases where the range, the tick count or the value make no sense.

#include "gui/controls/guiSliderCtrl.h"

#include "gfx/gFont.h"
#include "gui/guiInputTestSupport.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
class GuiSliderTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(PassiveProfile) { modal = false; };"
           "new GuiControlProfile(SliderProfile) { fontType = \"Arial\"; fontSize = 14; "
           "   fillColor = \"200 200 200 255\"; };"
           "$alt = 0; $cmd = 0; $dragged = 0;");
      makeCanvasWindow();
   }
   /// The slider "Slider" at (10, 10) with 'fields' in its body; a horizontal 210-wide slider has a
   /// 200-pixel track from canvas x 15.
   GuiSliderCtrl* makeSlider(const std::string& fields, const char* extent = "210 20")
   {
      eval((std::string("new GuiControl(Screen) { profile = PassiveProfile; new GuiSliderCtrl(Slider) { "
                        "position = \"10 10\"; extent = \"") +
            extent + "\"; profile = SliderProfile; " + fields +
            " }; }; Canvas.setContent(Screen);"
            "function Slider::onMouseDragged(%this) { $dragged++; }")
               .c_str());
      pump();
      return named<GuiSliderCtrl>("Slider");
   }
   void dropScreen()
   {
      eval("Canvas.setContent(\"\"); if (isObject(Screen)) Screen.delete();");
      pump();
   }
   F32 value() { return F32(std::atof(eval("return Slider.getValue();").c_str())); }
   /// The canvas x of a value on a 0..1 slider made by makeSlider.
   static S32 xOf(F32 value) { return 15 + S32(std::lround(value * 200.0f)); }
   S32 counter(const char* name) { return Con::readIntVariable(name, -1); }
};
} // namespace

TEST_F(GuiSliderTest, SetValueSnapsClampsAndSurvivesSenselessRangesTicksAndValues)
{
   struct Case
   {
      const char* what;
      const char* fields;
      const char* set;
      F32 expected;
   } cases[] = {
       {"snap down to a tick", "ticks = 3; snap = true;", "0.3", 0.25f},
       {"snap up to a tick", "ticks = 3; snap = true;", "0.4", 0.5f},
       {"no snap", "ticks = 3;", "0.3", 0.3f},
       {"above the range", "", "5", 1.0f},
       {"below the range", "range = \"2 4\";", "-1", 2.0f},
       // Snap on with no ticks: setting a value does not snap.
       {"snap without ticks", "ticks = 0; snap = true;", "0.3", 0.3f},
       {"not a number", "range = \"2 4\";", "\"nan\"", 2.0f},
       {"empty range", "range = \"3 3\";", "7", 3.0f},
       {"empty range snapping", "range = \"3 3\"; ticks = 4; snap = true;", "7", 3.0f},
       // A negative count is no ticks. A count above the track's 200 pixels still snaps to its own
       // steps (only the drawn ticks are held to the pixels): 399 ticks step by 0.25, and a huge
       // count's steps are too fine to move the value.
       {"negative ticks", "ticks = -1; snap = true;", "0.3", 0.3f},
       {"ticks finer than the track", "range = \"0 100\"; ticks = 399; snap = true;", "37.3", 37.25f},
       {"huge ticks", "ticks = 2000000000; snap = true;", "0.3", 0.3f},
   };
   for (const Case& c : cases)
   {
      GuiSliderCtrl* slider = makeSlider(c.fields);
      ASSERT_NE(slider, nullptr) << c.what;
      eval((std::string("Slider.setValue(") + c.set + ");").c_str());
      EXPECT_NEAR(value(), c.expected, 1e-5f) << c.what;
      EXPECT_LE(slider->tickCount(), 200u) << c.what;
      EXPECT_GE(slider->thumb().point.x, -4) << c.what;
      EXPECT_LE(slider->thumb().point.x, 206) << c.what;
      // Frames draw the ticks of the held count.
      pump();
      dropScreen();
   }
   GuiSliderCtrl* slider = makeSlider("range = \"3 3\";");
   // The empty range puts the thumb at the start of the track.
   EXPECT_EQ(slider->thumb().point.x, -4);
}

TEST_F(GuiSliderTest, SetValueWithCallbackRunsTheAltCommandOnlyOnAChange)
{
   makeSlider("altCommand = \"$alt++;\";");
   eval("Slider.setValue(0.25, true);");
   EXPECT_EQ(counter("$alt"), 1);
   eval("Slider.setValue(0.25, true);");
   EXPECT_EQ(counter("$alt"), 1);
   eval("Slider.setValue(0.75);");
   EXPECT_EQ(counter("$alt"), 1);
   // The field assignment applies the value without the altCommand.
   eval("Slider.value = 0.1;");
   EXPECT_NEAR(value(), 0.1f, 1e-6f);
   EXPECT_EQ(counter("$alt"), 1);
}

TEST_F(GuiSliderTest, DraggingFollowsThePointerAndShiftSnaps)
{
   struct Case
   {
      const char* what;
      bool shift;
      F32 to;
      F32 expected;
   } cases[] = {
       {"plain drag", false, 0.4f, 0.4f},
       {"Shift snaps to a tick", true, 0.4f, 0.5f},
       {"Shift snaps down", true, 0.3f, 0.25f},
   };
   for (const Case& c : cases)
   {
      eval("$alt = 0; $cmd = 0; $dragged = 0;");
      GuiSliderCtrl* slider = makeSlider("ticks = 3; altCommand = \"$alt++;\"; command = \"$cmd++;\";");
      moveTo(xOf(0.1f), 20);
      button(SDL_BUTTON_LEFT, true);
      EXPECT_TRUE(slider->isThumbBeingDragged()) << c.what;
      EXPECT_EQ(eval("return Slider.isThumbBeingDragged();"), "1") << c.what;
      EXPECT_NEAR(value(), 0.1f, 0.01f) << c.what;
      if (c.shift)
         key(SDL_SCANCODE_LSHIFT, true);
      moveTo(xOf(c.to), 22);
      EXPECT_NEAR(value(), c.expected, 0.01f) << c.what;
      // Each drag event raises the callback (a move may bring more than one).
      EXPECT_GE(counter("$dragged"), 1) << c.what;
      EXPECT_EQ(counter("$cmd"), 0) << c.what;
      button(SDL_BUTTON_LEFT, false);
      if (c.shift)
         key(SDL_SCANCODE_LSHIFT, false);
      EXPECT_NEAR(value(), c.expected, 0.01f) << c.what;
      EXPECT_FALSE(slider->isThumbBeingDragged()) << c.what;
      // The press and the drag changed the value; the release ran the command once.
      EXPECT_EQ(counter("$alt"), 2) << c.what;
      EXPECT_EQ(counter("$cmd"), 1) << c.what;
      dropScreen();
   }
}

TEST_F(GuiSliderTest, AShiftDragSnapsToTicksFinerThanTheTrack)
{
   // 399 ticks on the 200-pixel track of a 0..100 slider: steps of 0.25, although only 200 are drawn.
   GuiSliderCtrl* slider = makeSlider("range = \"0 100\"; ticks = 399;");
   EXPECT_EQ(slider->tickCount(), 200u);
   moveTo(xOf(0.1f), 20);
   button(SDL_BUTTON_LEFT, true);
   key(SDL_SCANCODE_LSHIFT, true);
   moveTo(xOf(0.4f), 20);
   EXPECT_NEAR(value(), 40.0f, 1e-4f);
   button(SDL_BUTTON_LEFT, false);
   key(SDL_SCANCODE_LSHIFT, false);
   EXPECT_NEAR(value(), 40.0f, 1e-4f);
}

TEST_F(GuiSliderTest, SnapOnWithoutTicksSnapsADragToTheEnds)
{
   makeSlider("ticks = 0; snap = true;");
   moveTo(xOf(0.3f), 20);
   button(SDL_BUTTON_LEFT, true);
   moveTo(xOf(0.4f), 20);
   EXPECT_EQ(value(), 0.0f);
   moveTo(xOf(0.6f), 20);
   EXPECT_EQ(value(), 1.0f);
   button(SDL_BUTTON_LEFT, false);
}

TEST_F(GuiSliderTest, TheWheelStepsFivePercentOfTheRangeAndRunsTheCommand)
{
   makeSlider("range = \"0 10\"; value = 5; command = \"$cmd++;\";");
   moveTo(100, 20);
   wheel(1);
   EXPECT_NEAR(value(), 5.5f, 1e-5f);
   EXPECT_EQ(counter("$cmd"), 1);
   wheel(-1);
   wheel(-1);
   EXPECT_NEAR(value(), 4.5f, 1e-5f);
   eval("Slider.setValue(10);");
   wheel(1);
   // At the end the value stays and the command still runs.
   EXPECT_EQ(value(), 10.0f);
   EXPECT_EQ(counter("$cmd"), 4);
}

TEST_F(GuiSliderTest, DisableClickingIgnoresPressesButFollowsTheWheel)
{
   makeSlider("disableClicking = true; value = 0.5; command = \"$cmd++;\";");
   moveTo(xOf(0.9f), 20);
   button(SDL_BUTTON_LEFT, true);
   moveTo(xOf(0.95f), 20);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(value(), 0.5f);
   EXPECT_EQ(counter("$cmd"), 0);
   wheel(1);
   EXPECT_NEAR(value(), 0.55f, 1e-5f);
   EXPECT_EQ(counter("$cmd"), 1);
}

TEST_F(GuiSliderTest, APressEndsWithTheCommandWhenDeactivatedAndFollowsThePointerInAndOut)
{
   GuiSliderCtrl* slider = makeSlider("value = 0.5; command = \"$cmd++;\";");
   moveTo(xOf(0.5f), 20);
   button(SDL_BUTTON_LEFT, true);
   ASSERT_TRUE(slider->isThumbBeingDragged());
   // Out of the slider and back, the press lets go of the thumb and takes it again.
   moveTo(xOf(0.5f), 100);
   EXPECT_FALSE(slider->isThumbBeingDragged());
   moveTo(xOf(0.5f), 20);
   EXPECT_TRUE(slider->isThumbBeingDragged());
   // Deactivated while pressed: the press ends with the command, and the mouse is free again.
   eval("Slider.setActive(false);");
   EXPECT_FALSE(slider->isThumbBeingDragged());
   EXPECT_EQ(counter("$cmd"), 1);
   EXPECT_FALSE(slider->isMouseLocked());
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(counter("$cmd"), 1);
   // An inactive slider leaves the wheel to the controls around it.
   wheel(1);
   EXPECT_EQ(value(), 0.5f);
   EXPECT_EQ(counter("$cmd"), 1);
}

TEST_F(GuiSliderTest, TheValueTextNeedsRoomForTheFontUnderTheThumb)
{
   eval("SliderProfile.fontSize = 16;");
   GuiSliderCtrl* slider = makeSlider("", "200 40");
   GFont* font = slider->getProfile()->font();
   ASSERT_NE(font, nullptr);
   // 16-point Arial is 15 to 24 pixels high: text + thumb (20) - 4 fits 40 and not 30.
   ASSERT_GT(font->getHeight(), 14u);
   ASSERT_LE(font->getHeight(), 24u);
   EXPECT_TRUE(slider->displaysValue());
   // With the text shown the thumb sits at the top.
   EXPECT_EQ(slider->thumb().point.y, 0);
   dropScreen();
   slider = makeSlider("", "200 30");
   EXPECT_FALSE(slider->displaysValue());
   EXPECT_EQ(slider->thumb().point.y, 5);
}

TEST_F(GuiSliderTest, AVerticalSliderTurnsItsThumbAndMovesItDown)
{
   GuiSliderCtrl* slider = makeSlider("value = 0;", "20 200");
   const RectI top = slider->thumb();
   EXPECT_EQ(top.extent, Point2I(20, 8));
   EXPECT_EQ(top.point.y, -4);
   eval("Slider.setValue(0.5);");
   EXPECT_EQ(slider->thumb().point.y, 100 - 4);
   EXPECT_EQ(slider->thumb().point.x, top.point.x);
   // A press near the bottom picks a high value.
   moveTo(20, 10 + 180);
   button(SDL_BUTTON_LEFT, true);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_NEAR(value(), 0.9f, 0.01f);
   pump();
   EXPECT_FALSE(slider->displaysValue());
   dropScreen();

   // Its ticks run down its 200 pixels: 20 of them snap in steps of 1/21, not held to its width.
   slider = makeSlider("ticks = 20; snap = true;", "20 200");
   EXPECT_EQ(slider->tickCount(), 20u);
   eval("Slider.setValue(0.3);");
   EXPECT_NEAR(value(), 6.0f / 21.0f, 1e-5f);
}

TEST_F(GuiSliderTest, ABoundVariableIsReadOnWakeAndWrittenOnEachChange)
{
   eval("$sliderValue = 0.75;");
   makeSlider("variable = \"$sliderValue\";");
   EXPECT_EQ(value(), 0.75f);
   eval("Slider.setValue(0.25);");
   EXPECT_EQ(Con::readFloatVariable("$sliderValue", -1.0f), 0.25f);
}

TEST_F(GuiSliderTest, CommandsThatDeleteTheSliderEndTheGestureSafely)
{
   struct Case
   {
      const char* what;
      const char* fields;
      const char* end;
   } cases[] = {
       {"setActive's command", "command = \"Slider.delete();\";", "Slider.setActive(false);"},
       {"the release's command", "command = \"Slider.delete();\";", ""},
       {"the drag's altCommand", "altCommand = \"if ($alt++) Slider.delete();\";", ""},
       {"the drag callback", "", "function Slider::onMouseDragged(%this) { %this.delete(); }"},
   };
   for (const Case& c : cases)
   {
      eval("$alt = 0;");
      makeSlider(c.fields);
      moveTo(xOf(0.2f), 20);
      button(SDL_BUTTON_LEFT, true);
      if (c.end[0] == 'f')
         eval(c.end);
      else if (c.end[0])
      {
         eval(c.end);
         EXPECT_EQ(named<GuiSliderCtrl>("Slider"), nullptr) << c.what;
      }
      moveTo(xOf(0.6f), 20);
      button(SDL_BUTTON_LEFT, false);
      moveTo(xOf(0.7f), 20);
      wheel(1);
      EXPECT_EQ(named<GuiSliderCtrl>("Slider"), nullptr) << c.what;
      dropScreen();
   }
}

TEST_F(GuiSliderTest, APressOnASliderAsLongAsTheIntegerRangeTakesTheValueUnderThePointer)
{
   // The track starts 2,147,483,000 pixels left of the screen: a press at x 100 lies 2^31 + 99
   // along it, nearly at its end, which 32-bit sums wrap to a point before its start.
   eval("new GuiControl(Screen) { profile = PassiveProfile; new GuiSliderCtrl(Slider) { "
        "position = \"-2147483000 10\"; extent = \"2147483647 20\"; profile = SliderProfile; }; };"
        "Canvas.setContent(Screen);");
   pump();
   moveTo(100, 20);
   button(SDL_BUTTON_LEFT, true);
   EXPECT_GT(value(), 0.99f);
   button(SDL_BUTTON_LEFT, false);
   dropScreen();
}
