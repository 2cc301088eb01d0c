// The menu bar on OpenGL (SDL's offscreen driver): the bar's fill, the frame of a hovered title in
// the border colours and of an open one in the highlight colours, and the open list with a separator
// line pair, a check bitmap from the profile's bitmap array and a submenu triangle; titles with a
// bitmap, laid out taller than the bar, showing the image of their state.

#include "gui/utility/guiMenuBar.h"

#include "gui/guiBarAtlas.h"
#include "gui/guiPixelFixture.h"

#include <memory>

namespace
{
using GLTest::Rgb;
using GuiTest::cellColor;
using GuiTest::rgb;

const Rgb kBarFill{20, 20, 80};
const Rgb kBorder{0, 200, 0};
const Rgb kFillHL{0, 0, 200};
const Rgb kBorderHL{200, 0, 0};
const Rgb kFont{250, 250, 250};

class GuiMenuBarGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      writeImage("art/checks.png", GuiTest::cellPicture(9, 3, 8, 8));
      eval("new GuiControlProfile(BarLook) { opaque = true; border = 0; fillColor = \"20 20 80 255\"; "
           "borderColor = \"0 200 0 255\"; fillColorHL = \"0 0 200 255\"; borderColorHL = \"200 0 0 255\"; "
           "fontColor = \"250 250 250 255\"; fontColorHL = \"250 250 0 255\"; fontType = \"Arial\"; "
           "fontSize = 14; canKeyFocus = true; modal = true; bitmap = \"art/checks\"; hasBitmapArray = true; "
           "};");
   }
   GuiMenuBar* showBar()
   {
      show("new GuiMenuBar(Bar) { profile = BarLook; position = \"0 0\"; extent = \"640 20\"; };");
      eval("Bar.addMenu(\"File\", 1); Bar.addMenu(\"Edit\", 2);"
           "Bar.addMenuItem(\"Edit\", \"Grid\", 10); Bar.addMenuItem(\"Edit\", \"-\", 11);"
           "Bar.addMenuItem(\"Edit\", \"More\", 12); Bar.setMenuItemSubmenuState(\"Edit\", \"More\", true);"
           "Bar.addSubmenuItem(\"Edit\", \"More\", \"Deep\", 13, \"\", -1);"
           "Bar.setCheckmarkBitmapIndex(0); Bar.setMenuItemChecked(\"Edit\", \"Grid\", true);");
      frame();
      return named<GuiMenuBar>("Bar");
   }
   static GuiInputEvent at(const Point2I& p)
   {
      GuiInputEvent event;
      event.mousePoint = p;
      return event;
   }
};
} // namespace

TEST_F(GuiMenuBarGLTest, HoveredAndOpenTitlesAreFramed)
{
   GuiMenuBar* bar = showBar();
   ASSERT_NE(bar, nullptr);
   const RectI file = bar->findMenu("File")->bounds;
   const RectI edit = bar->findMenu("Edit")->bounds;
   bar->onMouseMove(at(file.point + Point2I(5, 5)));
   expect({{file.point.x + 1, 1, kBorder, "hovered frame"},
           {file.point.x + 3, 9, kBarFill, "hovered inside"},
           {edit.point.x + 1, 1, kBarFill, "other title unframed"},
           {600, 10, kBarFill, "the bar's fill"}},
          "hovered: ");
   bar->onMouseDown(at(edit.point + Point2I(5, 5)));
   ASSERT_TRUE(bar->isOpen());
   expect({{edit.point.x + 1, 1, kBorderHL, "open frame"},
           {edit.point.x + 3, 9, kFillHL, "open inside"},
           {file.point.x + 1, 1, kBarFill, "no hover frame while a menu is open"}},
          "open: ");
}

TEST_F(GuiMenuBarGLTest, TheListDrawsSeparatorsChecksAndSubmenuTriangles)
{
   GuiMenuBar* bar = showBar();
   const RectI edit = bar->findMenu("Edit")->bounds;
   bar->onMouseDown(at(edit.point + Point2I(5, 5)));
   GuiMenuTextListCtrl* list = bar->textList();
   ASSERT_NE(list, nullptr);
   EXPECT_EQ(bar->maxBitmapWidth(), 8);
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   const Point2I origin = list->toGlobalPoint(Point2I(0, 0));
   const Point2I cell = list->cellSize();
   // Row 0: the check bitmap, the first image of the array, at the cell's corner.
   GuiTest::expectPixels(image.get(), {{origin.x + 3, origin.y + 3, rgb(cellColor(0)), "check bitmap"}}, 2,
                         "row 0: ");
   // Row 1: a grey line over a white one across the cell's middle.
   bool pair = false;
   for (S32 y = origin.y + cell.y; y < origin.y + 2 * cell.y - 1 && !pair; y++)
      pair = GuiTest::near(GuiGLFixture::at(image.get(), origin.x + 20, y), Rgb{128, 128, 128}, 2) &&
             GuiTest::near(GuiGLFixture::at(image.get(), origin.x + 20, y + 1), Rgb{255, 255, 255}, 2);
   EXPECT_TRUE(pair) << "separator line pair";
   // Row 2: the submenu triangle near the right end, in the font colour.
   const S32 cy = origin.y + 2 * cell.y + cell.y / 2;
   GuiTest::expectPixels(image.get(), {{origin.x + cell.x - 9, cy, kFont, "submenu triangle"}}, 2, "row 2: ");
   EXPECT_FALSE(
       GuiTest::near(GuiGLFixture::at(image.get(), origin.x + cell.x - 9, origin.y + cell.y / 2), kFont, 2))
       << "no triangle on an item that is no submenu";
}

TEST_F(GuiMenuBarGLTest, BitmapTitlesAreTallerAndShowTheImageOfTheirState)
{
   GuiMenuBar* bar = showBar();
   ASSERT_NE(bar, nullptr);
   eval("Bar.addMenu(\"Tools\", 3); Bar.setMenuBitmapIndex(\"Tools\", 1, false, true);"
        "Bar.addMenu(\"Pic\", 4); Bar.setMenuBitmapIndex(\"Pic\", 2, true, false);"
        "Bar.addMenuItem(\"Pic\", \"Any\", 40);");
   frame();
   const RectI edit = bar->findMenu("Edit")->bounds;
   const RectI tools = bar->findMenu("Tools")->bounds;
   const RectI pic = bar->findMenu("Pic")->bounds;
   const S32 toolsText = S32(bar->measureText("Tools"));
   // Text and bitmap: both widths between the margins; bitmap only: the image and the spacing.
   EXPECT_EQ(tools, RectI(edit.point.x + edit.extent.x, 0, toolsText + 8 + 12, 22));
   EXPECT_EQ(pic, RectI(tools.point.x + tools.extent.x, 0, 8 + 2 + 12, 22));
   // The image sits at the left margin, centred in the title's height: (22 - 8) / 2 = 7.
   const S32 y = 7 + 4;
   expect({{tools.point.x + 6 + 4, y, rgb(cellColor(3)), "tools at rest"},
           {pic.point.x + 6 + 4, y, rgb(cellColor(6)), "pic at rest"}},
          "rest: ");
   bar->onMouseMove(at(tools.point + Point2I(3, 3)));
   expect({{tools.point.x + 6 + 4, y, rgb(cellColor(5)), "tools hovered"}}, "hover: ");
   bar->onMouseDown(at(pic.point + Point2I(3, 3)));
   ASSERT_TRUE(bar->isOpen());
   bar->onMouseMove(at(tools.point + Point2I(3, 3)));
   ASSERT_EQ(bar->mouseOverMenu(), bar->findMenu("Tools"));
   expect({{pic.point.x + 6 + 4, y, rgb(cellColor(7)), "pic open"},
           {tools.point.x + 6 + 4, y, rgb(cellColor(3)), "no hover image while a menu is open"}},
          "open: ");
}
