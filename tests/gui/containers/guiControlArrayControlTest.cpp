// The array containers: the fixed array's columns (a rest-of-width column, missing sizes, columns
// after a rest column), the dynamic array's flow by rows and by columns, hidden children, frozen
// adds, automatic cell sizes, its own height, and cell sizes of 0 that must still end the search.

#include "gui/containers/guiControlArrayControl.h"

#include "gui/guiTestSupport.h"

#include <string>
#include <vector>

namespace
{
class GuiArrayTest : public GuiTest::GuiFixture
{
protected:
   /// "Array" of the class with the fields, holding 'count' children C0, C1, ... of 'childSize'.
   template<class T>
   T* array(const char* cls, const std::string& fields, int count, const char* childSize = "10 10")
   {
      std::string text = std::string("new ") + cls + "(Array) { " + fields;
      for (int i = 0; i < count; i++)
         text += " new GuiControl(C" + std::to_string(i) + ") { minExtent = \"0 0\"; extent = \"" +
                 childSize + "\"; };";
      eval((text + " };").c_str());
      return named<T>("Array");
   }
   RectI child(int i) { return named(("C" + std::to_string(i)).c_str())->getBounds(); }
   std::vector<RectI> children(int count)
   {
      std::vector<RectI> rects;
      for (int i = 0; i < count; i++)
         rects.push_back(child(i));
      return rects;
   }
};
} // namespace

TEST_F(GuiArrayTest, TheFixedArrayPlacesChildrenInItsColumns)
{
   struct Case
   {
      const char* what;
      const char* fields;
      int count;
      std::vector<RectI> rects;
   } cases[] = {
       {"a rest-of-width column",
        "extent = \"300 100\"; colCount = 2; colSizes = \"100 -1\"; colSpacing = 5;",
        3,
        {{0, 0, 100, 30}, {105, 0, 195, 30}, {0, 32, 100, 30}}},
       {"sizes missing for later columns",
        "extent = \"300 100\"; colCount = 3; colSizes = \"50\";",
        3,
        {{0, 0, 50, 30}, {50, 0, 0, 30}, {50, 0, 0, 30}}},
       {"columns after a rest column",
        "extent = \"300 100\"; colCount = 3; colSizes = \"40 -1 20\";",
        3,
        {{0, 0, 40, 30}, {40, 0, 260, 30}, {300, 0, 0, 30}}},
   };
   for (const Case& c : cases)
   {
      GuiControlArrayControl* a = array<GuiControlArrayControl>("GuiControlArrayControl", c.fields, c.count);
      EXPECT_EQ(children(c.count), c.rects) << c.what;
      a->deleteObject();
   }
}

TEST_F(GuiArrayTest, TheFixedArrayArrangesOnEachChangeAndNotWithoutColumns)
{
   GuiControlArrayControl* a = array<GuiControlArrayControl>(
       "GuiControlArrayControl", "extent = \"300 100\"; colCount = 2; colSizes = \"100 100\";", 3);
   eval("Array.colSpacing = 10;");
   a->inspectPostApply();
   EXPECT_EQ(child(1), RectI(110, 0, 100, 30));
   eval("C0.delete();");
   EXPECT_EQ(named("C2")->getBounds(), RectI(110, 0, 100, 30));
   a->resize(a->getPosition(), Point2I(400, 100));
   EXPECT_EQ(named("C1")->getBounds(), RectI(0, 0, 100, 30));
   a->deleteObject();

   array<GuiControlArrayControl>("GuiControlArrayControl", "extent = \"300 100\";", 1, "7 9");
   EXPECT_EQ(child(0), RectI(0, 0, 7, 9));
}

TEST_F(GuiArrayTest, TheDynamicArrayFlowsVisibleChildrenIntoCells)
{
   struct Case
   {
      const char* what;
      const char* fields;
      int count;
      const char* hide; // a child to hide before the refresh, or ""
      S32 columns, rows;
      Point2I extent;
      std::vector<Point2I> places;
   } cases[] = {
       {"7 children 200 wide",
        "extent = \"200 50\"; dynamicSize = true;",
        7,
        "",
        3,
        3,
        {200, 192},
        {{0, 0}, {64, 0}, {128, 0}, {0, 64}, {64, 64}, {128, 64}, {0, 128}}},
       {"columns first",
        "extent = \"50 130\"; fillRowFirst = false; dynamicSize = true;",
        5,
        "",
        3,
        2,
        {192, 130},
        {{0, 0}, {0, 64}, {64, 0}, {64, 64}, {128, 0}}},
       {"spacing and padding",
        "extent = \"200 50\"; colSpacing = 4; rowSpacing = 2; padding = \"1 2 3 4\";",
        4,
        "",
        2,
        2,
        {200, 50},
        {{3, 1}, {71, 1}, {3, 67}, {71, 67}}},
       // The hidden child keeps the place it had.
       {"a hidden child leaves no gap",
        "extent = \"200 50\";",
        4,
        "C1",
        3,
        1,
        {200, 50},
        {{0, 0}, {64, 0}, {64, 0}, {128, 0}}},
       {"cells as large as the largest child",
        "extent = \"100 50\"; autoCellSize = true;",
        3,
        "",
        2,
        2,
        {100, 50},
        {{0, 0}, {40, 0}, {0, 30}}},
       // The column count is what fits the width, not capped at the child count.
       {"few children in a wide array",
        "extent = \"1000 50\";",
        3,
        "",
        15,
        1,
        {1000, 50},
        {{0, 0}, {64, 0}, {128, 0}}},
       {"few children, rows first into a tall array",
        "extent = \"50 1000\"; fillRowFirst = false; rowSpacing = 6;",
        2,
        "",
        1,
        14,
        {50, 1000},
        {{0, 0}, {0, 70}}},
       // Cells and spacings of no size count as 1 pixel, and the search ends at the child count.
       {"no cell size",
        "extent = \"200 50\"; colSize = 0; rowSize = 0;",
        3,
        "",
        3,
        1,
        {200, 50},
        {{0, 0}, {1, 0}, {2, 0}}},
       {"no cell size, columns first",
        "extent = \"200 50\"; colSize = 0; rowSize = 0; fillRowFirst = false;",
        3,
        "",
        1,
        3,
        {200, 50},
        {{0, 0}, {0, 1}, {0, 2}}},
   };
   for (const Case& c : cases)
   {
      const char* size = std::string(c.what) == "cells as large as the largest child" ? "40 30" : "10 10";
      GuiDynamicCtrlArrayControl* a =
          array<GuiDynamicCtrlArrayControl>("GuiDynamicCtrlArrayControl", c.fields, c.count, size);
      if (*c.hide)
      {
         named(c.hide)->setVisible(false);
         eval("Array.refresh();");
      }
      EXPECT_EQ(a->colCount(), c.columns) << c.what;
      EXPECT_EQ(a->rowCount(), c.rows) << c.what;
      EXPECT_EQ(a->getExtent(), c.extent) << c.what;
      for (int i = 0; i < c.count; i++)
         EXPECT_EQ(child(i).point, c.places[size_t(i)]) << c.what << " child " << i;
      a->deleteObject();
   }
}

TEST_F(GuiArrayTest, AFrozenDynamicArrayWaitsForItsRefresh)
{
   GuiDynamicCtrlArrayControl* a = array<GuiDynamicCtrlArrayControl>(
       "GuiDynamicCtrlArrayControl", "extent = \"200 50\"; frozen = true;", 2);
   EXPECT_EQ(child(1).point, Point2I(0, 0));
   EXPECT_EQ(child(1).extent, Point2I(10, 10));
   eval("Array.refresh();");
   EXPECT_EQ(child(1), RectI(64, 0, 64, 64));
   EXPECT_EQ(a->colCount(), 3); // as many as fit 200 pixels, not the child count
}
