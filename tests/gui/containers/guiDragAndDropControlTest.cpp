// The drag-and-drop control driven through pushed SDL events on a canvas with the null device: the
// enter, exit, dragged and dropped callbacks reaching the first control up the parents that has the
// method, each at the drag control's centre; the delete at the release, also when a drop handler
// deleted the control first; and a drag started off the canvas.

#include "gui/containers/guiDragAndDropControl.h"

#include "gui/guiInputTestSupport.h"

#include <string>

namespace
{
class GuiDragAndDropTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(QuietProfile) { modal = false; };"
           "new GuiControlProfile(SolidProfile) { modal = true; };"
           "function Target::onControlDragEnter(%this, %payload, %at) { $log = $log @ \"enter \" @ "
           "%this.getName() @ "
           "\" \" @ %payload.getName() @ \" \" @ %at @ \";\"; }"
           "function Target::onControlDragExit(%this, %payload, %at) { $log = $log @ \"exit \" @ "
           "%this.getName() @ "
           "\" \" @ %at @ \";\"; }"
           "function Target::onControlDropped(%this, %payload, %at) { $log = $log @ \"drop \" @ "
           "%this.getName() @ "
           "\" \" @ %at @ \";\"; if ($deleteOnDrop) %payload.getGroup().delete(); }"
           "function Mover::onControlDragged(%this, %payload, %at) { $dragged = %this.getName() SPC %at; }");
      makeCanvasWindow();
      eval(
          "new GuiControl(Screen) { profile = QuietProfile;"
          "  new GuiControl(Outer) { class = Target; profile = SolidProfile; position = \"100 100\"; extent "
          "= \"200 200\";"
          "    new GuiControl(Middle) { class = Mover; profile = SolidProfile; position = \"20 20\"; extent "
          "= \"150 150\";"
          "      new GuiControl(Inner) { profile = SolidProfile; position = \"10 10\"; extent = \"100 100\"; "
          "}; }; };"
          "  new GuiControl(Other) { class = Target; profile = SolidProfile; position = \"400 100\"; extent "
          "= \"100 100\"; };"
          "  new GuiControl(Plain) { profile = SolidProfile; position = \"400 300\"; extent = \"100 100\"; };"
          "}; Canvas.setContent(Screen);");
   }
   void TearDown() override
   {
      eval("$log = \"\"; $dragged = \"\"; $deleteOnDrop = 0;");
      GuiTest::GuiInputFixture::TearDown();
   }
   /// A 20 x 20 drag control at (0, 0) on the screen with its payload, grabbed at its middle.
   void grab(const char* fields = "deleteOnMouseUp = true;")
   {
      eval((std::string(
                "Screen.add(new GuiDragAndDropControl(Drag) { profile = SolidProfile; extent = \"20 20\"; ") +
            fields + " new GuiControl(Payload) { profile = QuietProfile; extent = \"20 20\"; }; });")
               .c_str());
      moveTo(10, 10);
      button(SDL_BUTTON_LEFT, true);
   }
   // In lower case: the controls' names keep the first spelling the process interned.
   std::string log() { return VL2Test::lowerCase(Con::readVariable("$log")); }
};
} // namespace

TEST_F(GuiDragAndDropTest, CallbacksReachTheFirstParentWithTheMethodAtTheCentre)
{
   grab();
   EXPECT_EQ(canvas->getMouseLockedControl(), named("Drag"));
   moveTo(150, 150);
   EXPECT_EQ(named("Drag")->getPosition(), Point2I(140, 140));
   EXPECT_EQ(log(), "enter outer payload 150 150;");
   EXPECT_EQ(VL2Test::lowerCase(eval("return $dragged;")), "middle 150 150");
   eval("$log = \"\";");
   moveTo(160, 170);
   // Still over Outer: no second enter.
   EXPECT_EQ(log(), "");
   EXPECT_EQ(VL2Test::lowerCase(eval("return $dragged;")), "middle 160 170");
   eval("$log = \"\";");
   moveTo(450, 150);
   EXPECT_EQ(log(), "exit outer 450 150;enter other payload 450 150;");
   eval("$log = \"\";");
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(log(), "drop other 450 150;");
   EXPECT_EQ(named("Drag"), nullptr);
   EXPECT_EQ(named("Payload"), nullptr);
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
}

TEST_F(GuiDragAndDropTest, AReleaseWithoutATargetStillDeletesAndKeepsWhenAsked)
{
   grab();
   moveTo(450, 350);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(log(), "");
   EXPECT_EQ(named("Drag"), nullptr);

   grab("deleteOnMouseUp = false;");
   moveTo(450, 150);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(log(), "enter other payload 450 150;drop other 450 150;");
   ASSERT_NE(named("Drag"), nullptr);
   EXPECT_EQ(named("Drag")->getPosition(), Point2I(440, 140));
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
}

// A drop handler that deletes the drag control: the release deletes it once only.
TEST_F(GuiDragAndDropTest, ADropHandlerMayDeleteTheDragControl)
{
   eval("$deleteOnDrop = 1;");
   grab();
   moveTo(450, 150);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(named("Drag"), nullptr);
   moveTo(150, 150);
   EXPECT_EQ(log(), "enter other payload 450 150;drop other 450 150;");
}

TEST_F(GuiDragAndDropTest, ADragOffTheCanvasIsRefused)
{
   takeLines();
   eval("new GuiDragAndDropControl(Lost) { deleteOnMouseUp = true; }; Lost.startDragging(1, 2);");
   EXPECT_EQ(takeLines(),
             (std::vector<std::string>{"GuiDragAndDropControl::startDragging - GuiDragAndDropControl "
                                       "wasn't added to the gui before the drag started."}));
   EXPECT_EQ(named("Lost"), nullptr);
   eval("new GuiDragAndDropControl(Kept); Kept.startDragging();");
   EXPECT_NE(named("Kept"), nullptr);
}

// A drag started while another control holds the mouse takes the lock from it, telling it the mouse left.
TEST_F(GuiDragAndDropTest, ADragTakesTheMouseFromTheControlHoldingIt)
{
   eval("Screen.add(new GuiMouseEventCtrl(Holder) { profile = SolidProfile; position = \"0 300\"; extent = "
        "\"50 50\"; lockMouse = true; onMouseLeaveCommand = \"$log = $log @ \\\"leave;\\\";\"; });");
   moveTo(20, 320);
   button(SDL_BUTTON_LEFT, true);
   ASSERT_EQ(canvas->getMouseLockedControl(), named("Holder"));
   eval("$log = \"\"; Screen.add(new GuiDragAndDropControl(Drag) { profile = SolidProfile; extent = \"20 "
        "20\"; "
        "deleteOnMouseUp = true; new GuiControl(Payload) { profile = QuietProfile; extent = \"20 20\"; }; });"
        "Drag.startDragging(10, 10);");
   EXPECT_EQ(canvas->getMouseLockedControl(), named("Drag"));
   EXPECT_EQ(log().substr(0, 6), "leave;");
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(named("Drag"), nullptr);
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
}
