// The control the mouse passes through, on a canvas with SDL events on the null device: clicks
// inside it, and inside a child of it, reach the control beneath.

#include "gui/game/guiNoMouseCtrl.h"

#include "console/simTestSupport.h"
#include "gui/guiInputTestSupport.h"

namespace
{
class GuiNoMouseCtrlTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(Clickable) { modal = true; };"
           "$clicks = \"\";"
           "function Beneath::onMouseDown(%this) { $clicks = $clicks @ \"beneath \"; }"
           "function Inside::onMouseDown(%this) { $clicks = $clicks @ \"inside \"; }");
      makeCanvasWindow();
   }
};
} // namespace

TEST_F(GuiNoMouseCtrlTest, ClicksPassThroughItAndItsChildren)
{
   eval(
       "new GuiControl(Screen) { profile = Clickable; extent = \"640 480\";"
       "   new GuiMouseEventCtrl(Beneath) { profile = Clickable; position = \"0 0\"; extent = \"640 480\"; };"
       "   new GuiNoMouseCtrl(Over) { profile = Clickable; position = \"100 100\"; extent = \"200 200\";"
       "      new GuiMouseEventCtrl(Inside) { profile = Clickable; position = \"10 10\"; extent = \"50 50\"; "
       "};"
       "   }; };"
       "Canvas.setContent(Screen);");
   pump();
   for (const Point2I& point : {Point2I(150, 150), Point2I(120, 120), Point2I(400, 400)})
   {
      moveTo(point.x, point.y);
      click(SDL_BUTTON_LEFT);
   }
   EXPECT_EQ(Con::readVariable("$clicks"), std::string("beneath beneath beneath "));
   EXPECT_EQ(SimTest::callMethod(named("Over"), {"pointInControl", "150", "150"}), "0");
}
