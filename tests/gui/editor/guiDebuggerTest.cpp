// The script debugger's file view on a canvas of the null device with SDL input: splitting files into
// lines (tabs widened, carriage returns dropped, no empty last line), the current line and scrolling,
// breakpoint marks, searching with continuation, the variable under the mouse reported to the script,
// margin clicks, double clicks that watch a variable and drag selections on the selected line.

#include "gui/editor/guiDebugger.h"

#include "gfx/gFont.h"
#include "gui/guiInputTestSupport.h"

#include <fstream>
#include <string>

namespace
{
class DbgFileViewTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("$log = \"\";"
           "function DbgSetCursorWatch(%w) { $log = $log @ \"watch(\" @ %w @ \") \"; }"
           "function Viewer::onSetBreakPoint(%this, %l) { $log = $log @ \"set(\" @ %l @ \") \"; }"
           "function Viewer::onRemoveBreakPoint(%this, %l) { $log = $log @ \"remove(\" @ %l @ \") \"; }"
           "function Viewer::onSetWatch(%this, %v) { $log = $log @ \"setWatch(\" @ %v @ \") \"; }");
      makeCanvasWindow();
   }
   std::string write(const std::string& name, const std::string& text)
   {
      const std::string path = gameFile(name);
      std::ofstream(path, std::ios::binary) << text;
      return path;
   }
   /// The view "Viewer" at the screen's top-left, showing the file.
   DbgFileView* show(const std::string& path)
   {
      eval("new GuiControl(Screen) { extent = \"640 480\"; new DbgFileView(Viewer) { position = \"0 0\"; }; };"
           "Canvas.setContent(Screen);");
      DbgFileView* view = named<DbgFileView>("Viewer");
      EXPECT_NE(view, nullptr);
      EXPECT_EQ(eval(("return Viewer.open(\"" + path + "\");").c_str()), "1");
      pump();
      log();
      return view;
   }
   std::string log()
   {
      const std::string text = Con::readVariable("$log");
      Con::writeVariable("$log", "");
      return text;
   }
   /// The log without the empty cursor watches every frame makes.
   std::string events()
   {
      std::string text = log();
      for (size_t at; (at = text.find("watch() ")) != std::string::npos;)
         text.erase(at, 8);
      return text;
   }
   /// The canvas x of the middle of character 'index' of a line of the view.
   S32 charX(DbgFileView* view, U32 row, U32 index)
   {
      GFont* font = view->font();
      const String& text = view->line(row).text;
      const S32 before = S32(font->textWidthN(text.chars(), index));
      const S32 after = S32(font->textWidthN(text.chars(), index + 1));
      return DbgFileView::TextOffset + (before + after) / 2;
   }
   S32 rowY(DbgFileView* view, U32 row) { return S32(row) * view->cellSize().y + view->cellSize().y / 2; }
};
} // namespace

TEST_F(DbgFileViewTest, FilesSplitIntoLinesWithTabsWidenedAndNoEmptyLastLine)
{
   struct Case
   {
      const char* text;
      std::vector<std::string> lines;
   };
   const Case cases[] = {
       {"a\n\tb\r\nc", {"a", "   b", "c"}},
       {"x\n\ny\n", {"x", "", "y"}},
       {"", {}},
       {"\n", {""}},
   };
   DbgFileView* view = show(write("first.cs", "one\n"));
   ASSERT_NE(view, nullptr);
   int n = 0;
   for (const Case& c : cases)
   {
      const std::string path = write("case" + std::to_string(n++) + ".cs", c.text);
      ASSERT_TRUE(view->openFile(path.c_str())) << c.text;
      ASSERT_EQ(view->lineCount(), c.lines.size()) << c.text;
      for (U32 i = 0; i < c.lines.size(); i++)
         EXPECT_EQ(std::string(view->line(i).text.chars()), c.lines[i]) << c.text;
      EXPECT_EQ(view->gridSize(), Point2I(1, S32(c.lines.size())));
   }
   // A file that cannot be read leaves the view as it was.
   takeLines();
   EXPECT_EQ(eval("return Viewer.open(\"no/such/file.cs\");"), "0");
   bool reported = false;
   for (const std::string& line : takeLines())
      reported = reported || line == "DbgFileView: unable to open file no/such/file.cs.";
   EXPECT_TRUE(reported);
   EXPECT_EQ(view->lineCount(), 1u);
   EXPECT_EQ(eval("return Viewer.open(\"\");"), "0");
}

TEST_F(DbgFileViewTest, TheCurrentLineAndBreakpointMarks)
{
   std::string text;
   for (int i = 1; i <= 40; i++)
      text += "line " + std::to_string(i) + "\n";
   const std::string path = write("long.cs", text);
   DbgFileView* view = show(path);
   ASSERT_NE(view, nullptr);
   // Before any current line: no file and -1.
   EXPECT_EQ(eval("return Viewer.getCurrentLine();"), "\t-1");
   eval("Viewer.setCurrentLine(2, true);");
   EXPECT_EQ(eval("return Viewer.getCurrentLine();"), path + "\t2");
   EXPECT_EQ(view->getSelectedCell(), Point2I(0, 1));
   // Not selected: scrolled to and picked, the arrow stays.
   eval("Viewer.setCurrentLine(38, false);");
   EXPECT_EQ(view->getSelectedCell(), Point2I(0, 37));
   EXPECT_EQ(eval("return Viewer.getCurrentLine();"), path + "\t2");
   // Line 38 is brought to the fifth row of the screen.
   EXPECT_EQ(view->getPosition().y, std::max(480 - view->getExtent().y, -33 * view->cellSize().y));

   eval("Viewer.setBreakPosition(3); Viewer.setBreak(3); Viewer.setBreakPosition(4);"
        "Viewer.setBreak(0); Viewer.setBreak(41); Viewer.setBreakPosition(-2);");
   EXPECT_TRUE(view->line(2).breakPosition && view->line(2).breakpoint);
   EXPECT_TRUE(view->line(3).breakPosition && !view->line(3).breakpoint);
   eval("Viewer.removeBreak(3);");
   EXPECT_FALSE(view->line(2).breakpoint);
   eval("Viewer.setBreak(3); Viewer.clearBreakPositions();");
   EXPECT_FALSE(view->line(2).breakpoint || view->line(2).breakPosition || view->line(3).breakPosition);
}

TEST_F(DbgFileViewTest, SearchesContinueAfterTheLastMatchAndStartOverWhenDone)
{
   DbgFileView* view = show(write("find.cs", "foo bar foo\nbar\nFoo\n"));
   ASSERT_NE(view, nullptr);
   struct Step
   {
      const char* text;
      bool found;
      S32 line;
      Point2I selection;
   };
   const Step steps[] = {
       {"foo", true, 0, Point2I(0, 3)},   {"foo", true, 0, Point2I(8, 11)}, {"FOO", true, 2, Point2I(0, 3)},
       {"foo", false, -1, Point2I(-1, -1)}, {"foo", true, 0, Point2I(0, 3)}, {"bar", true, 0, Point2I(4, 7)},
       {"bar", true, 1, Point2I(0, 3)},   {"", false, 1, Point2I(0, 3)},
   };
   for (const Step& step : steps)
   {
      EXPECT_EQ(eval((std::string("return Viewer.findString(\"") + step.text + "\");").c_str()),
                step.found ? "1" : "0")
          << step.text;
      EXPECT_EQ(view->findLine(), step.line) << step.text;
      EXPECT_EQ(view->selection(), step.selection) << step.text;
   }
   eval("Viewer.findString(\"zzz\");");
   EXPECT_EQ(view->getSelectedCell(), Point2I(-1, -1));
}

TEST_F(DbgFileViewTest, TheVariableUnderTheMouseIsReportedOnce)
{
   DbgFileView* view = show(write("vars.cs", "x = $foo::bar_2 + %loc;\nplain text here\n"));
   ASSERT_NE(view, nullptr);
   ASSERT_NE(view->font(), nullptr);
   eval("Viewer.setCurrentLine(1, true);");
   pump();
   log();
   // A word is reported once when the mouse comes to it, not again while it rests there.
   moveTo(charX(view, 0, 7), rowY(view, 0));
   canvas->renderFrame(false, true);
   canvas->renderFrame(false, true);
   EXPECT_EQ(view->cursorWord(), "$foo::bar_2");
   EXPECT_EQ(log(), "watch($foo::bar_2) ");
   moveTo(charX(view, 0, 19), rowY(view, 0));
   canvas->renderFrame(false, true);
   EXPECT_EQ(view->cursorWord(), "%loc");
   EXPECT_EQ(log(), "watch(%loc) ");
   // Plain text: the empty text, every frame.
   moveTo(charX(view, 1, 3), rowY(view, 1));
   canvas->renderFrame(false, true);
   EXPECT_EQ(view->cursorWord(), "");
   const std::string calls = log();
   EXPECT_FALSE(calls.empty());
   EXPECT_EQ(calls.find("watch(%"), std::string::npos);
   EXPECT_EQ(calls.find("watch($"), std::string::npos);
   // Without a current line nothing but the empty text is reported, even over a word.
   eval("Viewer.setCurrentLine(-1, true);");
   moveTo(charX(view, 0, 7), rowY(view, 0));
   canvas->renderFrame(false, true);
   EXPECT_EQ(view->cursorWord(), "$foo::bar_2");
   EXPECT_EQ(log().find("watch($"), std::string::npos);
   // The margin and the space before the text hold no word.
   moveTo(20, rowY(view, 0));
   canvas->renderFrame(false, true);
   EXPECT_EQ(view->cursorWord(), "");
}

TEST_F(DbgFileViewTest, ClicksSetBreakpointsWatchVariablesAndSelectText)
{
   DbgFileView* view = show(write("click.cs", "echo($value);\nreturn 1;\n"));
   ASSERT_NE(view, nullptr);
   ASSERT_NE(view->font(), nullptr);
   // Margin clicks ask for a breakpoint only where one may be set.
   moveTo(5, rowY(view, 1));
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(events(), "");
   eval("Viewer.setBreakPosition(2);");
   click(SDL_BUTTON_LEFT);
   eval("Viewer.setBreak(2);");
   mClock.advanceMilliseconds(2000);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(events(), "set(2) remove(2) ");

   // A double click on a variable watches it and highlights it.
   mClock.advanceMilliseconds(2000);
   moveTo(charX(view, 0, 7), rowY(view, 0));
   canvas->renderFrame(false, true);
   click(SDL_BUTTON_LEFT);
   click(SDL_BUTTON_LEFT);
   EXPECT_NE(log().find("setWatch($value) "), std::string::npos);
   EXPECT_EQ(view->selection(), Point2I(5, 11));

   // A drag on the selected line selects characters from the anchor to the one under the mouse.
   mClock.advanceMilliseconds(2000);
   eval("Viewer.setCurrentLine(2, false);");
   moveTo(charX(view, 1, 1), rowY(view, 1));
   button(SDL_BUTTON_LEFT, true);
   moveTo(charX(view, 1, 4), rowY(view, 1));
   EXPECT_EQ(view->selection(), Point2I(1, 5));
   moveTo(charX(view, 1, 0), rowY(view, 1));
   EXPECT_EQ(view->selection(), Point2I(0, 2));
   moveTo(600, rowY(view, 1));
   EXPECT_EQ(view->selection(), Point2I(1, 10));
   button(SDL_BUTTON_LEFT, false);
   EXPECT_FALSE(view->isMouseLocked());
}
