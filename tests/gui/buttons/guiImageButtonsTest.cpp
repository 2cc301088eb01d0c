// The icon, toolbox and diamond buttons on a canvas with the null device: the diamond's hit area and
// state images and its enter event, its lock released on every release; a row of toolbox buttons
// keeping one selected; where the icon button puts its icon and label and how it sizes itself.

#include "gui/buttons/guiDiamondButtonCtrl.h"
#include "gui/buttons/guiIconButtonCtrl.h"
#include "gui/buttons/guiToolboxButtonCtrl.h"

#include "gfx/gFont.h"
#include "gfx/gfxTextureObject.h"
#include "gui/guiInputTestSupport.h"

#include <string>

namespace
{
// Script and C++ meet in the global $log: controls are built by script, their callbacks append to
// $log, and the tests read it back through log() after sending mouse input.
class GuiImageButtonsTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(ImageButtonProfile) { modal = true; fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(QuietProfile) { modal = false; };");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      // $log is a script global, so it does not go away with the fixture object and is emptied
      // here.
      eval("$log = \"\";");
      GuiTest::GuiInputFixture::TearDown();
   }
   // The side doubles as the image's identity: with different sizes, a test can tell from a width
   // which image is in use.
   void square(const std::string& name, S32 side)
   {
      writeImage(name + ".png", {"-size", std::to_string(side) + "x" + std::to_string(side), "xc:blue"});
   }
   // The controls text lands inside the braces of Screen, so what it declares becomes Screen's
   // children. $log is emptied first, which drops anything logged before.
   void screen(const std::string& controls)
   {
      eval(("$log = \"\"; new GuiControl(Screen) { profile = QuietProfile; " + controls +
            " }; Canvas.setContent(Screen);")
               .c_str());
   }
   std::string log() { return Con::readVariable("$log"); }
};
} // namespace

TEST_F(GuiImageButtonsTest, OnlyTheDiamondInTheRectangleTakesTheMouse)
{
   // After C++ unescaping, the script sees \"cmd \" inside the command string, so each run of the
   // command appends "cmd " once.
   screen("new GuiDiamondButtonCtrl(Diamond) { profile = ImageButtonProfile; extent = \"100 100\";"
          "   command = \"$log = $log @ \\\"cmd \\\";\"; };");
   GuiDiamondButtonCtrl* diamond = named<GuiDiamondButtonCtrl>("Diamond");
   // The expected hits fit |x - 50| + |y - 50| <= 50: {50, 1} gives 49 and {100, 50} exactly 50,
   // both inside, while {76, 76} gives 52 and just misses.
   struct Case
   {
      Point2I point;
      bool hit;
   } cases[] = {{{50, 1}, true},   {{5, 5}, false},   {{0, 50}, true},  {{100, 50}, true},
                {{50, 100}, true}, {{95, 95}, false}, {{50, 50}, true}, {{76, 76}, false}};
   for (const Case& c : cases)
      EXPECT_EQ(diamond->pointInControl(c.point), c.hit) << c.point.x << "," << c.point.y;

   moveTo(5, 5);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(log(), "") << "a corner outside the diamond";
   moveTo(50, 50);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(log(), "cmd ");
}

TEST_F(GuiImageButtonsTest, DiamondStatesFallBackAndEnteringRaisesTheMouseEvent)
{
   square("art/d", 10);
   square("art/d_h", 11);
   // Only a normal and a hover image exist, so pressed and inactive have to fall back. The offset
   // position makes canvas and local points differ: the middle is 150 150 on the canvas but 50 50
   // in the control.
   screen("new GuiDiamondButtonCtrl(Diamond) { profile = ImageButtonProfile; bitmap = \"art/d\";"
          "   position = \"100 100\"; extent = \"100 100\"; };");
   eval("function Diamond::onMouseEnter(%this, %modifier, %point, %clicks) {"
        "   $log = $log @ %modifier @ \"|\" @ %point @ \"|\" @ %clicks @ \" \"; }");
   GuiDiamondButtonCtrl* diamond = named<GuiDiamondButtonCtrl>("Diamond");
   // Looks the texture up afresh on each call; a missing one gives 0, which fails the comparison
   // instead of dereferencing null.
   auto shown = [&] { return diamond->stateTexture() ? S32(diamond->stateTexture()->getWidth()) : 0; };
   EXPECT_EQ(shown(), 10) << "normal";
   moveTo(150, 150);
   EXPECT_EQ(shown(), 11) << "hovered";
   // The point handed to the script is in canvas coordinates.
   EXPECT_EQ(log(), "0|150 150|0 ");
   button(SDL_BUTTON_LEFT, true);
   EXPECT_EQ(shown(), 11) << "pressed falls back to the hover image";
   // Made inactive while held, the release still frees the mouse.
   eval("Diamond.setActive(false);");
   // The mouse is still over the diamond with the button down, so inactive has to win over both
   // hover and press.
   EXPECT_EQ(shown(), 10) << "inactive falls back to the normal image";
   button(SDL_BUTTON_LEFT, false);
   EXPECT_FALSE(diamond->isMouseLocked());
}

TEST_F(GuiImageButtonsTest, AToolboxRowKeepsOneButtonSelected)
{
   square("art/tool", 16);
   square("art/down", 4);
   square("art/up", 5);
   std::string row;
   // The buttons start at x 0, 50 and 100, so the clicks below at 10, 110 and 60 land on Tool0,
   // Tool2 and Tool1.
   for (S32 i = 0; i < 3; i++)
      row += "new GuiToolboxButtonCtrl(Tool" + std::to_string(i) +
             ") { profile = ImageButtonProfile; position = \"" + std::to_string(i * 50) +
             " 0\"; normalBitmap = \"art/tool\"; loweredBitmap = \"art/down\";"
             " hoverBitmap = \"art/up\"; };";
   screen(row);
   auto on = [&](S32 i)
   { return named<GuiToolboxButtonCtrl>(("Tool" + std::to_string(i)).c_str())->isStateOn(); };
   // The selection carries over from case to case, so checking all three buttons shows that the
   // clicked one went on and the previous one went off.
   struct Case
   {
      S32 x;
      bool states[3];
   } cases[] = {{10, {true, false, false}}, {110, {false, false, true}}, {60, {false, true, false}}};
   for (const Case& c : cases)
   {
      moveTo(c.x, 20);
      click(SDL_BUTTON_LEFT);
      for (S32 i = 0; i < 3; i++)
         EXPECT_EQ(on(i), c.states[i]) << "click at " << c.x << ", button " << i;
   }
   GuiToolboxButtonCtrl* tool = named<GuiToolboxButtonCtrl>("Tool0");
   ASSERT_NE(tool->normalTexture(), nullptr);
   EXPECT_EQ(tool->getExtent(), Point2I(48, 48));
   eval("Tool0.extent = \"0 0\";");
   tool->inspectPostApply();
   EXPECT_EQ(tool->getExtent(), Point2I(16, 16)) << "an empty extent takes the normal image's size";
}

TEST_F(GuiImageButtonsTest, TheIconButtonPlacesItsIconAndLabelAndSizesToThem)
{
   square("art/icon", 16);
   screen("new GuiIconButtonCtrl(Icon) { profile = ImageButtonProfile; iconBitmap = \"art/icon\";"
          "   extent = \"140 30\"; text = \"Go\"; textLocation = Right; };");
   GuiIconButtonCtrl* icon = named<GuiIconButtonCtrl>("Icon");
   GFont* font = icon->getProfile()->font();
   ASSERT_NE(font, nullptr);
   // The icon sits 4 pixels from the left and is centred in the height: (30 - 16) / 2 = 7.
   EXPECT_EQ(icon->iconRect(), RectI(4, 7, 16, 16));
   Point2I at;
   EXPECT_STREQ(icon->labelText(at).chars(), "Go");
   // 4 pixels, the 16 pixel icon and 4 more put the label at 24.
   EXPECT_EQ(at.x, 24);
   EXPECT_EQ(at.y, (30 - S32(font->getHeight())) / 2);

   eval("Icon.autoSize = true;");
   // The width is the label's start, its text and 8 pixels; the height is the icon's 16 with 4
   // above and below.
   EXPECT_EQ(icon->getExtent(), Point2I(24 + S32(font->textWidthPrecise("Go")) + 8, 24));

   // autoSize goes off first so that the extent written next holds. The icon then fills the height
   // less its margins: 30 - 4 - 4 = 22.
   eval("Icon.autoSize = false; Icon.extent = \"100 30\"; Icon.sizeIconToButton = true; Icon.makeIconSquare "
        "= true;");
   EXPECT_EQ(icon->iconRect(), RectI(4, 4, 22, 22));

   eval("Icon.sizeIconToButton = false; Icon.extent = \"60 30\";"
        "Icon.setText(\"A label far too long for this little button\");");
   const String cut = icon->labelText(at);
   EXPECT_TRUE(cut.endsWithNoCase("...")) << cut.chars();
   // Only an upper bound of 52 pixels is checked, as the exact cut depends on the font.
   EXPECT_LE(S32(font->textWidthPrecise(cut.chars())), 60 - 4 - 4);

   eval("Icon.textLocation = Top;");
   EXPECT_STREQ(icon->labelText(at).chars(), "") << "Top draws no text";
}

TEST_F(GuiImageButtonsTest, TheIconButtonBackgroundFollowsPressHoverForceAndInactive)
{
   screen("new GuiIconButtonCtrl(Icon) { profile = ImageButtonProfile; extent = \"140 30\"; };");
   GuiIconButtonCtrl* icon = named<GuiIconButtonCtrl>("Icon");
   // The pointer leaves the button's 140 by 30 area first, so that idle does not depend on where
   // it was.
   moveTo(300, 300);
   EXPECT_EQ(icon->background(), GuiIconButtonCtrl::BackgroundIdle);
   moveTo(20, 15);
   EXPECT_EQ(icon->background(), GuiIconButtonCtrl::BackgroundHighlighted);
   button(SDL_BUTTON_LEFT, true);
   EXPECT_EQ(icon->background(), GuiIconButtonCtrl::BackgroundPressed);
   button(SDL_BUTTON_LEFT, false);
   moveTo(300, 300);
   // With the button released and the pointer away, neither press nor hover can decide the result.
   // Forcing also deactivates the control, so the forced background has to win over the inactive
   // one.
   eval("Icon.setForceHighlight(1);");
   EXPECT_EQ(icon->background(), GuiIconButtonCtrl::BackgroundForced) << "forced, it is also inactive";
   EXPECT_FALSE(icon->isActive());
   // Ending the force must make the control active again, or this would read BackgroundInactive.
   eval("Icon.setForceHighlight(0);");
   EXPECT_EQ(icon->background(), GuiIconButtonCtrl::BackgroundIdle);
   eval("Icon.setActive(false);");
   EXPECT_EQ(icon->background(), GuiIconButtonCtrl::BackgroundInactive);
}
