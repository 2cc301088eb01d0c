// The frame set on a canvas with the null device: children placed row by row and the surplus moved
// out of sight, balancing when columns come and go, the offset errors, autoBalance's scaling, the
// minimum-size pass, frame padding, the narrow and zero-size cases, and dividers dragged through
// pushed SDL events within the frames' minimum sizes, blocked or narrowed by immovable frames.

#include "gui/containers/guiFrameSetCtrl.h"

#include "gui/guiInputTestSupport.h"

#include <string>
#include <vector>

namespace
{
class GuiFrameSetTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(QuietProfile) { modal = false; };"
           "new GuiControlProfile(FrameProfile) { modal = true; };");
      makeCanvasWindow();
   }
   /// "Frames" at (100, 100) with the fields (extent first) and 'children' children C0, C1, ...
   GuiFrameSetCtrl* frames(const std::string& fields, int children)
   {
      std::string text = "new GuiControl(Screen) { profile = QuietProfile; new GuiFrameSetCtrl(Frames) { "
                         "profile = FrameProfile; position = \"100 100\"; " +
                         fields;
      for (int i = 0; i < children; i++)
         text +=
             " new GuiControl(C" + std::to_string(i) + ") { profile = QuietProfile; minExtent = \"8 8\"; };";
      eval((text + " }; }; Canvas.setContent(Screen);").c_str());
      return named<GuiFrameSetCtrl>("Frames");
   }
   RectI child(int i) { return named(("C" + std::to_string(i)).c_str())->getBounds(); }
   std::vector<S32> columns(GuiFrameSetCtrl* f)
   {
      std::vector<S32> offsets;
      for (S32 i = 0; i < f->getColumnCount(); i++)
         offsets.push_back(f->getColumnOffset(i));
      return offsets;
   }
   std::vector<S32> rows(GuiFrameSetCtrl* f)
   {
      std::vector<S32> offsets;
      for (S32 i = 0; i < f->getRowCount(); i++)
         offsets.push_back(f->getRowOffset(i));
      return offsets;
   }
};
} // namespace

TEST_F(GuiFrameSetTest, ChildrenFillTheFramesRowByRowAndTheRestGoOutOfSight)
{
   frames("extent = \"200 100\";", 2);
   EXPECT_EQ(child(0), RectI(0, 0, 200, 100));
   EXPECT_EQ(child(1), RectI(200, 100, 64, 64));
   eval("Screen.delete();");

   frames("extent = \"200 100\"; columns = \"0 100\"; rows = \"0 50\";", 3);
   EXPECT_EQ(child(0), RectI(0, 0, 96, 46));
   EXPECT_EQ(child(1), RectI(100, 0, 100, 46));
   EXPECT_EQ(child(2), RectI(0, 50, 96, 50));
}

TEST_F(GuiFrameSetTest, AddingAndRemovingColumnsBalancesThem)
{
   GuiFrameSetCtrl* f = frames("extent = \"200 100\";", 2);
   eval("Frames.addColumn();");
   EXPECT_EQ(columns(f), (std::vector<S32>{0, 102}));
   EXPECT_EQ(child(0), RectI(0, 0, 98, 100));
   EXPECT_EQ(child(1), RectI(102, 0, 98, 100));
   eval("Screen.delete();");

   f = frames("extent = \"100 60\";", 0);
   eval("Frames.addColumn(); Frames.addColumn(); Frames.addRow();");
   EXPECT_EQ(columns(f), (std::vector<S32>{0, 34, 69}));
   EXPECT_EQ(rows(f), (std::vector<S32>{0, 32}));
   EXPECT_EQ(eval("return Frames.getColumnCount();"), "3");

   takeLines();
   eval("Frames.removeColumn(); Frames.removeColumn(); Frames.removeColumn(); Frames.removeColumn();");
   EXPECT_EQ(takeLines(), (std::vector<std::string>{"No columns exist to remove"}));
   eval("Frames.removeRow(); Frames.removeRow(); Frames.removeRow();");
   EXPECT_EQ(takeLines(), (std::vector<std::string>{"No rows exist to remove"}));
}

TEST_F(GuiFrameSetTest, OffsetsOutOfRangeOrOrderAreRefused)
{
   GuiFrameSetCtrl* f = frames("extent = \"300 100\"; columns = \"0 100 200\";", 0);
   takeLines();
   struct Case
   {
      const char* call;
      const char* result;
      const char* line; // "" when none
      std::vector<S32> after;
   } cases[] = {
       {"return Frames.getColumnOffset(3);", "0", "Column index out of range", {0, 100, 200}},
       {"return Frames.getColumnOffset(-1);", "0", "Column index out of range", {0, 100, 200}},
       {"return Frames.getRowOffset(1);", "0", "Row index out of range", {0, 100, 200}},
       {"Frames.setColumnOffset(3, 250);", "", "Column index out of range", {0, 100, 200}},
       {"Frames.setColumnOffset(1, 201);", "", "Invalid column offset", {0, 100, 200}},
       {"Frames.setRowOffset(0, 5);", "", "", {0, 100, 200}},
       {"Frames.setRowOffset(1, 5);", "", "Row index out of range", {0, 100, 200}},
       // Equal to a neighbour is accepted.
       {"Frames.setColumnOffset(1, 200);", "", "", {0, 200, 200}},
       {"Frames.setColumnOffset(1, 0);", "", "", {0, 0, 200}},
       {"Frames.setColumnOffset(1, 150);", "", "", {0, 150, 200}},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(eval(c.call), c.result) << c.call;
      const std::vector<std::string> lines = takeLines();
      EXPECT_EQ(lines, *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << c.call;
      EXPECT_EQ(columns(f), c.after) << c.call;
   }
}

TEST_F(GuiFrameSetTest, AResizeBalancesAgainOrScalesWithAutoBalance)
{
   GuiFrameSetCtrl* f = frames("extent = \"200 100\";", 0);
   eval("Frames.addColumn(); Frames.setColumnOffset(1, 50);");
   // A move alone lays nothing out.
   f->resize(Point2I(0, 0), Point2I(200, 100));
   EXPECT_EQ(columns(f), (std::vector<S32>{0, 50}));
   f->resize(Point2I(0, 0), Point2I(300, 100));
   EXPECT_EQ(columns(f), (std::vector<S32>{0, 152}));
   eval("Screen.delete();");

   f = frames("extent = \"200 100\"; autoBalance = true;", 0);
   eval("Frames.addColumn();");
   f->resize(f->getPosition(), Point2I(300, 100));
   EXPECT_EQ(columns(f), (std::vector<S32>{0, 153}));
}

TEST_F(GuiFrameSetTest, TheMinimumSizePassPullsOffsetsBackWhenTheGridIsFull)
{
   GuiFrameSetCtrl* f = frames("extent = \"200 100\"; columns = \"0 150\";", 2);
   eval("Frames.frameMinExtent(1, 80, 0); Frames.frameMinExtent(0, 120, 0); Frames.updateSizes();");
   EXPECT_EQ(columns(f), (std::vector<S32>{0, 120}));
   EXPECT_EQ(child(1), RectI(120, 0, 80, 100));

   // A third child (beyond the two frames) keeps the pass off.
   eval("Frames.add(new GuiControl(C2) { profile = QuietProfile; }); Frames.setColumnOffset(1, 150);");
   EXPECT_EQ(columns(f), (std::vector<S32>{0, 150}));

   // A negative minimum counts as 0: the pass has nothing to pull.
   eval("Frames.setColumnOffset(1, 190); Frames.frameMinExtent(1, -5, -5); C2.delete(); "
        "Frames.updateSizes();");
   EXPECT_EQ(columns(f), (std::vector<S32>{0, 190}));
}

TEST_F(GuiFrameSetTest, PaddingShrinksTheChildInsideItsFrame)
{
   frames("extent = \"200 100\";", 2);
   // The text lists top, bottom, left and right.
   eval("Frames.framePadding(0, \"1 2 3 4\"); Frames.updateSizes();");
   EXPECT_EQ(child(0), RectI(3, 1, 200 - 7, 100 - 3));
   EXPECT_EQ(eval("return Frames.getFramePadding(0);"), "1 2 3 4");
   EXPECT_EQ(eval("return Frames.getFramePadding(5);"), "0 0 0 0");
   EXPECT_EQ(eval("return Frames.getFramePadding(-1);"), "0 0 0 0");
}

// Emptying the frame set takes the frames' settings with the children: a child added afterwards
// starts with a fresh frame, not the padding and minimum of the one that stood there.
TEST_F(GuiFrameSetTest, ClearingTheChildrenClearsTheirFrames)
{
   frames("extent = \"200 100\"; columns = \"0 150\";", 2);
   eval("Frames.framePadding(0, \"1 2 3 4\"); Frames.frameMinExtent(1, 80, 0); Frames.clear();"
        "Frames.add(new GuiControl(C5) { profile = QuietProfile; minExtent = \"8 8\"; });");
   EXPECT_EQ(eval("return Frames.getFramePadding(0);"), "0 0 0 0");
   EXPECT_EQ(named("C5")->getBounds(), RectI(0, 0, 146, 100));
   // Two children fill the two frames again, so the minimum-size pass makes room for the new one.
   eval("Frames.add(new GuiControl(C6) { profile = QuietProfile; minExtent = \"80 8\"; });");
   EXPECT_EQ(named("C6")->getBounds(), RectI(120, 0, 80, 100));
}

TEST_F(GuiFrameSetTest, NarrowAndEmptyFrameSetsStayInRange)
{
   GuiFrameSetCtrl* f = frames("minExtent = \"0 0\"; extent = \"6 10\";", 0);
   EXPECT_EQ(f->framesetDetail().borderColor, ColorI(0, 0, 0, 255));
   eval("Frames.addColumn(); Frames.addColumn();");
   // No room is left for the columns themselves: they start a divider apart.
   EXPECT_EQ(columns(f), (std::vector<S32>{0, 4, 8}));
   eval("Screen.delete();");

   f = frames("minExtent = \"0 0\"; extent = \"0 0\"; autoBalance = true; columns = \"0 40\";", 0);
   f->resize(f->getPosition(), Point2I(200, 100));
   EXPECT_EQ(columns(f), (std::vector<S32>{0, 40}));
}

namespace
{
/// Four columns of 100 and two rows of 100 in a 400 x 200 frame set with eight children.
const char* kGrid = "extent = \"400 200\"; columns = \"0 100 200 300\"; rows = \"0 100\";";
} // namespace

TEST_F(GuiFrameSetTest, DividersDragWithinTheFramesMinimumSizes)
{
   struct Case
   {
      const char* what;
      const char* setup;
      Point2I from, to; // local
      std::vector<S32> columns, rows;
   } cases[] = {
       {"a column divider", "", {197, 50}, {150, 50}, {0, 100, 153, 300}, {0, 100}},
       {"held by column 1's minimum", "", {197, 50}, {10, 50}, {0, 100, 112, 300}, {0, 100}},
       {"held by column 2's minimum", "", {197, 50}, {390, 50}, {0, 100, 288, 300}, {0, 100}},
       {"a larger minimum in column 1",
        "Frames.frameMinExtent(5, 30, 0);",
        {197, 50},
        {10, 50},
        {0, 100, 134, 300},
        {0, 100}},
       {"a crossing moves both", "", {197, 97}, {150, 60}, {0, 100, 153, 300}, {0, 63}},
       {"an immovable frame beside the divider blocks it",
        "Frames.frameMovable(1, alwaysOff);",
        {197, 50},
        {150, 50},
        {0, 100, 200, 300},
        {0, 100}},
       {"a crossing with an immovable frame beside both does nothing",
        "Frames.frameMovable(5, alwaysOff);",
        {197, 97},
        {150, 60},
        {0, 100, 200, 300},
        {0, 100}},
       {"a crossing narrows to the column",
        "Frames.frameMovable(0, alwaysOff);",
        {197, 97},
        {150, 60},
        {0, 100, 153, 300},
        {0, 100}},
       {"borderMovable off on the frame set",
        "Frames.borderMovable = alwaysOff;",
        {197, 50},
        {150, 50},
        {0, 100, 200, 300},
        {0, 100}},
       {"borderEnable off on the frame set",
        "Frames.borderEnable = alwaysOff;",
        {197, 50},
        {150, 50},
        {0, 100, 200, 300},
        {0, 100}},
       // "off" is no state name: it stores alwaysOn, so the divider still moves.
       {"the word off", "Frames.frameMovable(1, off);", {197, 50}, {150, 50}, {0, 100, 153, 300}, {0, 100}},
   };
   for (const Case& c : cases)
   {
      GuiFrameSetCtrl* f = frames(kGrid, 8);
      eval(c.setup);
      moveTo(100 + c.from.x, 100 + c.from.y);
      button(SDL_BUTTON_LEFT, true);
      moveTo(100 + c.to.x, 100 + c.to.y);
      EXPECT_EQ(columns(f), c.columns) << c.what;
      EXPECT_EQ(rows(f), c.rows) << c.what;
      button(SDL_BUTTON_LEFT, false);
      EXPECT_EQ(f->hitRegion(), GuiFrameSetCtrl::NoDivider) << c.what;
      EXPECT_EQ(canvas->getMouseLockedControl(), nullptr) << c.what;
      eval("Screen.delete();");
   }
}

TEST_F(GuiFrameSetTest, ABlockedDragUnlocksAtItsFirstMovement)
{
   GuiFrameSetCtrl* f = frames(kGrid, 8);
   eval("Frames.frameMovable(2, alwaysOff);");
   moveTo(297, 150);
   button(SDL_BUTTON_LEFT, true);
   EXPECT_EQ(canvas->getMouseLockedControl(), f);
   moveTo(260, 150);
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
   EXPECT_EQ(f->hitRegion(), GuiFrameSetCtrl::NoDivider);
   button(SDL_BUTTON_LEFT, false);
}

// A script that takes the grabbed divider away while the button is held ends the drag at the next
// movement; the offsets that are left stay as the script made them.
TEST_F(GuiFrameSetTest, ADragWhoseDividerWasTakenAwayEnds)
{
   struct Case
   {
      const char* what;
      Point2I from; // local
      const char* script;
      std::vector<S32> columns, rows;
   } cases[] = {
       {"the last column removed", {297, 50}, "Frames.removeColumn();", {0, 134, 269}, {0, 102}},
       {"the rows replaced by one", {197, 97}, "Frames.rows = \"0\";", {0, 100, 200, 300}, {0}},
   };
   for (const Case& c : cases)
   {
      GuiFrameSetCtrl* f = frames(kGrid, 8);
      moveTo(100 + c.from.x, 100 + c.from.y);
      button(SDL_BUTTON_LEFT, true);
      ASSERT_NE(f->hitRegion(), GuiFrameSetCtrl::NoDivider) << c.what;
      eval(c.script);
      moveTo(100 + c.from.x - 40, 100 + c.from.y - 40);
      EXPECT_EQ(f->hitRegion(), GuiFrameSetCtrl::NoDivider) << c.what;
      EXPECT_EQ(canvas->getMouseLockedControl(), nullptr) << c.what;
      EXPECT_EQ(columns(f), c.columns) << c.what;
      EXPECT_EQ(rows(f), c.rows) << c.what;
      button(SDL_BUTTON_LEFT, false);
      eval("Screen.delete();");
   }
}

TEST_F(GuiFrameSetTest, DividersShowTheirResizeCursorEvenWhenDisabled)
{
   frames(kGrid, 8);
   eval("Frames.borderEnable = alwaysOff;");
   struct Case
   {
      Point2I at;
      S32 shape;
   } cases[] = {{{297, 150}, 3}, {{150, 198}, 4}, {{297, 198}, 5}, {{150, 150}, -1}};
   for (const Case& c : cases)
   {
      moveTo(c.at.x, c.at.y);
      EXPECT_EQ(canvas->pushedCursorShape(), c.shape) << c.at.x << "," << c.at.y;
   }
}
