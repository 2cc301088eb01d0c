// The form and the pane on a canvas with the null device: the title bar's size from the profile's
// images, the caption shortened to what the bar leaves, the one-child rule with its warning, the
// menu bar switched by its protected field, where a press goes, and the pane collapsing and
// expanding by script and by a click on its header.

#include "gui/containers/guiFormCtrl.h"

#include "gui/guiBarAtlas.h"
#include "gui/guiInputTestSupport.h"
#include "gui/utility/guiMenuBar.h"

#include <string>

namespace
{
class GuiFormTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      // Images 0 and 1 20 x 20 size the title bar; image 4 is 16 wide.
      writeImage("art/form.png",
                 GuiTest::piecePictureRows({{{20, 20}, {20, 20}, {4, 8}, {4, 8}, {16, 8}}}).args);
      eval("new GuiControlProfile(QuietProfile) { modal = false; };"
           "new GuiControlProfile(FormProfile) { modal = true; bitmap = \"art/form\"; hasBitmapArray = true;"
           "  fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(GuiFormMenuBarProfile) { modal = true; };"
           "function GuiFormCtrl::onResize(%this) { $resized++; }");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      eval("$resized = 0;");
      GuiTest::GuiInputFixture::TearDown();
   }
   void show(const std::string& controls)
   {
      eval(("new GuiControl(Screen) { profile = QuietProfile; " + controls + " }; Canvas.setContent(Screen);")
               .c_str());
   }
};
} // namespace

TEST_F(GuiFormTest, TheCaptionIsShortenedToTheLongestPrefixThatFits)
{
   show("new GuiFormCtrl(Form) { profile = FormProfile; minExtent = \"16 16\"; extent = \"300 100\";"
        "  caption = \"A rather long caption for a narrow form\"; };");
   GuiFormCtrl* form = named<GuiFormCtrl>("Form");
   EXPECT_EQ(form->thumbSize().x, 20);
   eval("$resized = 0;");
   form->resize(form->getPosition(), Point2I(150, 100));
   EXPECT_EQ(Con::readIntVariable("$resized", 0), 1);
   ASSERT_TRUE(form->usesSmallCaption());
   // 150 - 16 - 20 = 114 pixels: the shortened text measures less, one more character would not.
   const String& small = form->smallCaption();
   const U32 n = small.byteLength() - 3;
   EXPECT_TRUE(small.byteLength() > 3 && std::string(small.chars()).substr(n) == "...");
   EXPECT_EQ(std::string(small.chars(), n), std::string(form->getCaption().chars(), n));
   EXPECT_LT(form->measureText(small.chars()), 114u);
   String longer(form->getCaption().chars(), n + 1);
   longer += "...";
   EXPECT_GE(form->measureText(longer.chars()), 114u);

   form->resize(form->getPosition(), Point2I(400, 100));
   EXPECT_FALSE(form->usesSmallCaption());
   eval("Form.setCaption(\"x\");");
   EXPECT_EQ(form->getCaption(), String("x"));
}

TEST_F(GuiFormTest, AFormTakesOneChildAndPassesTheRestToItsParent)
{
   show("new GuiFormCtrl(Form) { profile = FormProfile; extent = \"300 200\"; new GuiControl(Content); };");
   takeLines();
   eval("Form.add(new GuiControl(Extra));");
   EXPECT_EQ(takeLines(),
             (std::vector<std::string>{
                 "GuiFormCtrl::addObject - Forms may only have one *direct* child - Placing on Parent!"}));
   EXPECT_EQ(named("Extra")->getParent(), named("Screen"));
   EXPECT_EQ(named("Form")->size(), 1u);
}

TEST_F(GuiFormTest, TheMenuBarComesAndGoesWithHasMenu)
{
   show("new GuiFormCtrl(Form) { profile = FormProfile; extent = \"300 200\"; new GuiControl(Content); };");
   GuiFormCtrl* form = named<GuiFormCtrl>("Form");
   EXPECT_EQ(eval("return Form.getMenuID();"), "0");
   eval("Form.hasMenu = \"TRUE\";");
   ASSERT_EQ(form->size(), 2u);
   GuiMenuBar* menu = dynamic_cast<GuiMenuBar*>(form->at(1));
   ASSERT_NE(menu, nullptr);
   EXPECT_EQ(eval("return Form.getMenuID();"), std::to_string(menu->getId()));
   EXPECT_EQ(menu->getExtent(), Point2I(16, 16));
   EXPECT_EQ(std::string(menu->getProfile()->getName()), "GuiFormMenuBarProfile");
   // The menu bar counts as the second child; one more goes to the parent.
   takeLines();
   eval("Form.add(new GuiControl(Extra));");
   EXPECT_EQ(takeLines().size(), 1u);

   eval(("Screen.add(" + std::to_string(menu->getId()) + ");").c_str());
   EXPECT_EQ(eval("return Form.hasMenu;"), "0");
   EXPECT_EQ(eval("return Form.getMenuID();"), "0");

   eval("Form.hasMenu = 1; Form.hasMenu = 0;");
   EXPECT_EQ(form->size(), 1u);
}

TEST_F(GuiFormTest, APaneCollapsesToItsHeaderAndExpandsBack)
{
   show("new GuiPaneControl(Pane) { profile = FormProfile; position = \"100 100\"; extent = \"200 150\";"
        "  new GuiControl(Inside) { profile = QuietProfile; }; };"
        "new GuiPaneControl(Empty) { profile = FormProfile; position = \"400 0\"; extent = \"200 150\"; };"
        "new GuiPaneControl(Fixed) { profile = FormProfile; collapsable = false; position = \"400 200\";"
        "  extent = \"200 150\";"
        "  new GuiControl(); };");
   GuiPaneControl* pane = named<GuiPaneControl>("Pane");
   ASSERT_EQ(pane->thumbSize().y, 20);
   // The child is placed by the pane's resizes.
   pane->resize(pane->getPosition(), Point2I(200, 160));
   pane->resize(pane->getPosition(), Point2I(200, 150));
   EXPECT_EQ(named("Inside")->getBounds(), RectI(0, 20, 200, 130));
   eval("Pane.setCollapsed(true);");
   EXPECT_EQ(pane->getExtent(), Point2I(200, 20));
   EXPECT_FALSE(named("Inside")->isVisible());
   EXPECT_EQ(named("Inside")->getExtent(), Point2I(200, 130));
   eval("Pane.setCollapsed(false);");
   EXPECT_EQ(pane->getExtent(), Point2I(200, 150));
   EXPECT_TRUE(named("Inside")->isVisible());

   for (const char* name : {"Empty", "Fixed"})
   {
      eval((std::string(name) + ".setCollapsed(true);").c_str());
      EXPECT_EQ(named(name)->getExtent(), Point2I(200, 150)) << name;
   }

   // A click on the header toggles; one below it does not.
   moveTo(150, 110);
   click(SDL_BUTTON_LEFT);
   EXPECT_TRUE(pane->isCollapsed());
   click(SDL_BUTTON_LEFT);
   EXPECT_FALSE(pane->isCollapsed());
   moveTo(150, 200);
   click(SDL_BUTTON_LEFT);
   EXPECT_FALSE(pane->isCollapsed());
}

TEST_F(GuiFormTest, APressReachesTheContentUntilATitlePressOnAMovableForm)
{
   show(
       "new GuiFormCtrl(Form) { profile = FormProfile; extent = \"300 200\";"
       "  new GuiButtonCtrl(Press) { profile = FormProfile; position = \"0 20\"; extent = \"100 40\"; }; };");
   GuiFormCtrl* form = named<GuiFormCtrl>("Form");
   GuiCanvas* canvas = form->getRoot();
   ASSERT_TRUE(canvas);
   auto press = [&](S32 x, S32 y)
   {
      canvas->unlockMouse(canvas->getMouseLockedControl());
      GuiInputEvent event;
      event.mousePoint = Point2I(x, y);
      form->onMouseDown(event);
      return canvas->getMouseLockedControl();
   };
   struct Row
   {
      const char* what;
      const char* fields;
      Point2I at;
      const char* holder; // the control that holds the mouse after the press
   };
   const Row rows[] = {
       {"content of a fixed form", "", {50, 40}, "Press"},
       {"title of a fixed form", "", {50, 10}, "Form"},
       {"content after that title press", "", {50, 40}, "Press"},
       {"title of a movable form", "Form.movable = true;", {50, 10}, "Form"},
       // The title press copied 'movable': presses below are kept by the form from now on.
       {"content after a movable title press", "", {50, 40}, "Form"},
       {"still kept after the form is fixed again", "Form.movable = false;", {50, 40}, "Form"},
       {"a new title press takes the fixed state", "", {50, 10}, "Form"},
       {"and the content gets its presses again", "", {50, 40}, "Press"},
   };
   for (const Row& row : rows)
   {
      eval(row.fields);
      EXPECT_EQ(press(row.at.x, row.at.y), named(row.holder)) << row.what;
   }
   EXPECT_TRUE(form->isDepressed()) << "a release does not clear it";
}
