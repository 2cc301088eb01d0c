// The markup control driven as a user drives it: clicks on links, drags that select, Ctrl+C, the
// scroll control it sits in, the text operations of its script face, and the edit variant's keys.
// SDL events through the canvas on the null device; places come from the laid-out runs.

#include "gui/controls/guiMLTextCtrl.h"
#include "gui/controls/guiMLTextEditCtrl.h"

#include "console/consoleTestSupport.h"
#include "console/consoleTypes.h"
#include "console/scriptObjectTestSupport.h"
#include "core/strings/internTable.h"
#include "gfx/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/guiInputTestSupport.h"
#include "gui/guiSoundTestSupport.h"
#include "platform/platformClipboard.h"

#include <sstream>
#include <string>

namespace
{
// Tests share one pattern: show() builds a fresh screen around a control named "ML" and lays it
// out, middleOf() turns a run's text into a canvas point, and clickAt() or tap() feeds events to
// that point or to the focused control. What happened is read back from script variables such as
// $urls or from the control's own accessors. Points must be taken after show(), since runs exist
// only once the text is laid out. A test that deletes the control afterwards looks it up by name
// only, as its pointer no longer holds.
class GuiMLTextInputTest : public GuiTest::GuiInputFixture
{
protected:
   // The default onURL wraps each address in brackets and appends it, so two reports would read
   // "[a][b]" and an unwanted second one cannot hide behind the first.
   void afterProfiles() override
   {
      eval("new GuiControlProfile(PassiveProfile) { modal = false; };"
           "new GuiControlProfile(MLProfile) { canKeyFocus = true; fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(ScrollProfile) { opaque = true; border = 0; fontType = \"Arial\"; "
           "   fontSize = 14; hasBitmapArray = false; };");
      makeCanvasWindow();
      // Script functions outlive a test: each test starts from these.
      eval("$urls = \"\";"
           "function ML::onURL(%this, %url) { $urls = $urls @ \"[\" @ %url @ \"]\"; }"
           "function ML::onResize(%this, %width, %maxY) {}");
   }

   /// The control "ML" at (10, 10), 300 wide, with the text, on the screen; laid out.
   GuiMLTextCtrl* show(const char* text, const char* className = "GuiMLTextCtrl")
   {
      // Tests depend on these numbers: the 300 comes back in the onResize report, and the screen's
      // height of 480 is what the edit variant grows to.
      eval((std::string("new GuiControl(Screen) { profile = PassiveProfile; extent = \"640 480\";"
                        "   new ") +
            className +
            "(ML) { profile = MLProfile; position = \"10 10\"; extent = \"300 20\"; };"
            "}; Canvas.setContent(Screen);")
               .c_str());
      // For an edit control this is a pointer to its base class; callers cast it down, which holds
      // only because they passed the matching class name.
      GuiMLTextCtrl* ml = named<GuiMLTextCtrl>("ML");
      ml->replaceText(text, U32(std::strlen(text)));
      // Without this the new text has no runs yet and middleOf() would find nothing.
      pump();
      return ml;
   }
   /// The canvas point of a run's middle, and its text.
   Point2I middleOf(GuiMLTextCtrl* ml, const std::string& text)
   {
      // The text must equal a whole run, spaces included: " and " matches the stretch between two
      // links, "and" would not. If several runs hold the same text, the first in layout order
      // wins.
      for (GuiMLTextCtrl::LayoutLine* line = ml->firstLine(); line; line = line->next)
         for (GuiMLTextCtrl::TextRun* run = line->runs; run; run = run->next)
         {
            // The returned bytes belong to the caller, so the comparison is made first and the
            // buffer freed before either outcome leaves the loop body.
            char* bytes = ml->textBuffer().newUtf8Range(run->textStart, run->length);
            const bool match = text == bytes;
            std::free(bytes);
            if (match)
               return ml->toGlobalPoint(Point2I(run->x + S32(run->width) / 2, run->y + 3));
         }
      // A function that returns a value cannot use ASSERT, so the failure is recorded and the test
      // goes on with a point outside the control, which starts at (10, 10).
      ADD_FAILURE() << "no run " << text;
      return Point2I(0, 0);
   }
   // The move between press and release is what turns two different points into a drag; with equal
   // points it is a plain click.
   void clickAt(const Point2I& down, const Point2I& up)
   {
      moveTo(down.x, down.y);
      button(SDL_BUTTON_LEFT, true);
      moveTo(up.x, up.y);
      button(SDL_BUTTON_LEFT, false);
   }
   std::string urls() { return Con::readVariable("$urls"); }
};
} // namespace

TEST_F(GuiMLTextInputTest, ALinkReportsOnlyWhenPressAndReleaseHitIt)
{
   GuiMLTextCtrl* ml = show("see <a:gamelink:one>first</a> and <a:http://two>second</a> here");
   const Point2I first = middleOf(ml, "first");
   const Point2I second = middleOf(ml, "second");
   // This run lies between the two links and includes both its spaces.
   const Point2I plain = middleOf(ml, " and ");

   // Only the first and last rows report: press and release must fall on the same link, though not
   // on the same pixel, as the last row's one-pixel shift shows.
   struct Case
   {
      const char* what;
      Point2I down, up;
      const char* urls;
   } cases[] = {
       {"press and release on a link", first, first, "[gamelink:one]"},
       {"release on another link", first, second, ""},
       {"release on plain text", first, plain, ""},
       {"press on plain text, release on a link", plain, second, ""},
       {"second link", second, second + Point2I(1, 0), "[http://two]"},
   };
   for (const Case& c : cases)
   {
      // Cleared for each row, because onURL appends and an earlier report would otherwise show up
      // in the next comparison.
      Con::writeVariable("$urls", "");
      clickAt(c.down, c.up);
      EXPECT_EQ(urls(), c.urls) << c.what;
      // Whether or not the click counted, the release must end the press: no link is remembered
      // and no link still carries its pressed flag.
      EXPECT_EQ(ml->pressedLink(), nullptr) << c.what;
      // Looking at the first line is enough as long as the whole text fits on one line of 300
      // pixels.
      for (GuiMLTextCtrl::TextRun* run = ml->firstLine()->runs; run; run = run->next)
         EXPECT_FALSE(run->link && run->link->pressed) << c.what;
   }

   // Dragging out of the link shows it unpressed, back over it pressed again.
   Con::writeVariable("$urls", "");
   moveTo(first.x, first.y);
   button(SDL_BUTTON_LEFT, true);
   ASSERT_NE(ml->pressedLink(), nullptr);
   EXPECT_TRUE(ml->pressedLink()->pressed);
   moveTo(plain.x, plain.y);
   // The pressed link is still remembered while the pointer is away from it and only its flag
   // drops. That memory is what lets the flag come back on return and the release report the link.
   EXPECT_FALSE(ml->pressedLink()->pressed);
   moveTo(first.x, first.y);
   EXPECT_TRUE(ml->pressedLink()->pressed);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(urls(), "[gamelink:one]");

   // Hovering a link makes its run the hovered one.
   moveTo(second.x, second.y);
   ASSERT_NE(ml->hoveredRun(), nullptr);
   EXPECT_NE(ml->hoveredRun()->link, nullptr);
   moveTo(plain.x, plain.y);
   EXPECT_EQ(ml->hoveredRun(), nullptr);
   // A new layout makes new runs: the hovered one is forgotten with the old ones.
   moveTo(second.x, second.y);
   ASSERT_NE(ml->hoveredRun(), nullptr);
   // The layout is run directly, with no pointer event in between, so only the layout itself can
   // have cleared the hovered run.
   ml->markDirty();
   ml->layoutText();
   EXPECT_EQ(ml->hoveredRun(), nullptr);
}

TEST_F(GuiMLTextInputTest, ALinkCallbackMayDeleteTheControl)
{
   // Replaces the fixture's onURL. The variable is written after the delete, so reading "bye"
   // later proves that the function ran to its end although its object was already gone.
   eval("function ML::onURL(%this, %url) { %this.delete(); $urls = %url; }");
   GuiMLTextCtrl* ml = show("<a:bye>x</a>");
   // Taken before the click, because ml dangles once the callback has run.
   const Point2I at = middleOf(ml, "x");
   clickAt(at, at);
   EXPECT_EQ(urls(), "bye");
   EXPECT_EQ(named("ML"), nullptr);
   // One more round of the event loop with the control gone shows that nothing left over still
   // reaches for it.
   pump();
}

TEST_F(GuiMLTextInputTest, EachLayoutReportsItsSizeAndTheReportMayDeleteTheControl)
{
   eval("$resized = \"\"; function ML::onResize(%this, %width, %maxY) { $resized = %width SPC %maxY; }");
   GuiMLTextCtrl* ml = show("one\ntwo");
   EXPECT_EQ(std::string(Con::readVariable("$resized")), "300 " + std::to_string(ml->contentHeight()));
   EXPECT_EQ(ml->getExtent().y, S32(ml->contentHeight()));
   // From here the report itself removes the control, in the middle of the layout that the next
   // pump() sets off.
   eval("function ML::onResize(%this, %width, %maxY) { %this.delete(); }");
   ml->replaceText("three", 5);
   pump();
   EXPECT_EQ(named("ML"), nullptr);
   // Only the control was deleted; its screen is still the canvas content and is taken off before
   // it is deleted.
   eval("Canvas.setContent(\"\"); Screen.delete();");
}

TEST_F(GuiMLTextInputTest, DragsSelectShortClicksPlaceTheCursorAndCtrlCCopies)
{
   GuiMLTextCtrl* ml = show("abcdefghij klmnopqrst");
   GFont* font = ml->getProfile()->font();
   ASSERT_NE(font, nullptr);
   const Point2I origin = ml->toGlobalPoint(Point2I(0, 3));
   // One pixel past the end of "abc", so the point falls just inside "d" and resolves to index 3;
   // likewise index 7 for the next one.
   const S32 xAfter3 = S32(font->textWidth("abc")) + 1;
   const S32 xAfter7 = S32(font->textWidth("abcdefg")) + 1;

   // A drag from after "abc" to after "abcdefg" selects "defg".
   clickAt(origin + Point2I(xAfter3, 0), origin + Point2I(xAfter7, 0));
   ASSERT_TRUE(ml->isSelectionActive());
   EXPECT_EQ(ml->selectionStart(), 3u);
   // The selection's end is inclusive while the cursor stands behind it: "defg" is characters 3 to
   // 6, and the cursor is at 7.
   EXPECT_EQ(ml->selectionEnd(), 6u);
   EXPECT_EQ(ml->getCursorIndex(), 7);

   // A known value beforehand, so that "defg" can have come only from the copy.
   Platform::setClipboard("before");
   tap(SDL_SCANCODE_C, SDL_SCANCODE_LCTRL);
   EXPECT_EQ(std::string(Platform::getClipboard().chars()), "defg");

   // A click that moves less than 3 pixels clears the selection and places the cursor.
   clickAt(origin + Point2I(xAfter3, 0), origin + Point2I(xAfter3 + 2, 0));
   EXPECT_FALSE(ml->isSelectionActive());
   EXPECT_EQ(ml->getCursorIndex(), 3);
   // Ctrl+C without a selection leaves the clipboard.
   tap(SDL_SCANCODE_C, SDL_SCANCODE_LCTRL);
   EXPECT_EQ(std::string(Platform::getClipboard().chars()), "defg");

   // A release below the last line puts the cursor at the last character.
   clickAt(origin + Point2I(5, 0), origin + Point2I(5, 200));
   // The text has 21 characters, so the cursor goes to index 20, in front of the last letter and
   // not behind it.
   EXPECT_EQ(ml->getCursorIndex(), S32(ml->textLength()) - 1);
}

TEST_F(GuiMLTextInputTest, TextOperationsOfTheScriptFace)
{
   GuiMLTextCtrl* ml = show("");
   // The rows run in order on one control, and text and limit carry over. "0123" survives the
   // ten-character addition, which is refused whole; "abc" fits the limit of 4 by itself and is
   // added, giving seven characters. With a limit of 3, "ab" plus the two-byte letter is four
   // bytes, and the cut drops the letter instead of splitting it. A limit of -1 lifts the
   // restriction.
   struct Case
   {
      const char* script;
      const char* text;
   } cases[] = {
       {"ML.setText(\"hello\");", "hello"},
       {"ML.addText(\" world\", true);", "hello world"},
       {"ML.maxChars = 4; ML.setText(\"0123456789\");", "0123"},
       // The added text alone is held against the limit.
       {"ML.addText(\"0123456789\", false);", "0123"},
       {"ML.addText(\"abc\", false);", "0123abc"},
       // Cuts keep whole characters: "é" is two bytes.
       {"ML.maxChars = 3; ML.setText(\"ab\xC3\xA9\");", "ab"},
       {"ML.maxChars = -1; ML.setValue(\"<b>v\");", "<b>v"},
   };
   for (const Case& c : cases)
   {
      eval(c.script);
      EXPECT_STREQ(eval("ML.getText();").c_str(), c.text) << c.script;
   }
   // These run on the "<b>v" left by the last row, four characters with the tag counted. The
   // result tells whether the position had to be changed: 99 becomes 4, and -5 becomes -1, not 0.
   const struct
   {
      S32 position;
      const char* clamped;
      S32 cursor;
   } positions[] = {{2, "0", 2}, {99, "1", 4}, {-5, "1", -1}};
   for (const auto& p : positions)
   {
      eval(("$clamped = ML.setCursorPosition(" + std::to_string(p.position) + ");").c_str());
      EXPECT_EQ(std::string(Con::readVariable("$clamped")), p.clamped) << p.position;
      EXPECT_EQ(ml->getCursorIndex(), p.cursor) << p.position;
   }

   EXPECT_EQ(eval("StripMLControlChars(\"<color:ff0000>red<br>\");"), "red<br>");
   // The escape puts a zero-width U+2060 behind the "<", so that it no longer starts a tag. The
   // expected literal is split because "b" would otherwise be read as another hex digit.
   EXPECT_EQ(eval("escapeMLText(\"a<b\");"), "a<\xE2\x81\xA0"
                                             "b");
   // The text field shows only through onAdd.
   eval("new GuiMLTextCtrl(Second) { profile = MLProfile; text = \"initial\"; };");
   EXPECT_EQ(eval("Second.getText();"), "initial");
}

TEST_F(GuiMLTextInputTest, ScrollsTheScrollControlItSitsIn)
{
   eval("new GuiControl(Screen) { profile = PassiveProfile; extent = \"640 480\";"
        "   new GuiScrollCtrl(View) { profile = ScrollProfile; position = \"10 10\"; extent = \"300 100\";"
        "      hScrollBar = alwaysOff; vScrollBar = alwaysOn;"
        "      new GuiMLTextCtrl(ML) { profile = MLProfile; position = \"0 0\"; extent = \"280 20\"; };"
        "   };"
        "}; Canvas.setContent(Screen);");
   GuiMLTextCtrl* ml = named<GuiMLTextCtrl>("ML");
   GuiScrollCtrl* view = named<GuiScrollCtrl>("View");
   std::string text;
   for (int i = 0; i < 40; i++)
      text += (i == 30 ? "<tag:5>" : "") + std::string("line ") + std::to_string(i) + "\n";
   ml->replaceText(text.c_str(), U32(text.size()));
   pump();
   pump();
   // The text must be much taller than the view of 100 pixels, or the scroll positions below would
   // prove nothing.
   ASSERT_GT(ml->getExtent().y, 400);
   // Stays -1 if no anchor carries the id, which the assertion after the loop catches.
   S32 tagY = -1;
   for (GuiMLTextCtrl::TagAnchor* anchor = ml->firstTagAnchor(); anchor; anchor = anchor->next)
      tagY = anchor->id == 5 ? anchor->y : tagY;
   ASSERT_GT(tagY, 0);

   eval("ML.scrollToTag(5);");
   // The anchor's line is the last visible one.
   EXPECT_EQ(view->scrollPosition().y, tagY + 1 - view->contentSize().y);
   eval("ML.scrollToTop(0, 0);");
   EXPECT_EQ(view->scrollPosition().y, 0);
   eval("ML.scrollToBottom();");
   // As far as the scroll control goes.
   EXPECT_EQ(view->scrollPosition().y, ml->getExtent().y - view->contentSize().y);

   // Drops earlier messages, so that the warning checked next belongs to this call.
   mCapture.clear();
   eval("ML.scrollToTag(77);");
   EXPECT_TRUE(mCapture.has(1, "GuiMLTextCtrl::scrollToTag - tag id 77 not found!"));
}

TEST_F(GuiMLTextInputTest, TheEditVariantTypesDeletesAndMovesTheCursor)
{
   struct Case
   {
      const char* what;
      const char* text;
      // Typing and pasting stop one short of this limit: nine characters under a limit of 10
      // refuse another letter, and "abc" under 6 takes only "WX" of "WXYZ". -1 means no limit.
      S32 maxChars;
      // Steps are separated by spaces. "t:" types lower-case letters, "clip:" fills the clipboard,
      // and "sel:1:3" selects characters 1 to 3 inclusive, with one digit each. "cx", "cc" and
      // "cv" are Ctrl+X, Ctrl+C and Ctrl+V, and the rest are single keys from the table below.
      const char* steps;
      const char* expected;
      // In the goal-column rows the cursor starts at 16, the end of the third line. Up goes to 9,
      // the end of the short "ab", and up again to 6, as the column of 6 is remembered; down from
      // there lands on 9 again.
      S32 cursor;
   } cases[] = {
       {"typing", "", -1, "t:ab", "ab", 2},
       {"full", "123456789", 10, "end t:x", "123456789", 9},
       {"backspace at 0", "abc", -1, "home bs", "abc", 0},
       {"backspace", "abc", -1, "end bs", "ab", 2},
       {"delete", "abc", -1, "home del", "bc", 0},
       {"return and tab", "ab", -1, "home right ret tab", "a\n\tb", 3},
       {"selection replaced", "abcdef", -1, "sel:1:3 t:x", "axef", 2},
       {"cut", "abcdef", -1, "sel:1:3 cx", "aef", 1},
       {"copy", "abcdef", -1, "sel:1:3 cc", "abcdef", 4},
       {"paste", "abcdef", -1, "clip:XY home right cv", "aXYbcdef", 3},
       {"paste into a limit", "abc", 6, "clip:WXYZ end cv", "abcWX", 5},
       {"an empty paste keeps the selection", "abcdef", -1, "clip: sel:1:3 cv t:x", "axef", 2},
       {"delete at the end", "abc", -1, "end del", "abc", 3},
       {"left right ends", "ab", -1, "home left end right right", "ab", 2},
       {"down on the last line", "ab\ncd", -1, "end down", "ab\ncd", 5},
       {"up keeps the column", "abcd\nabcd", -1, "end up", "abcd\nabcd", 4},
       {"up and down keep the goal over a short line", "abcdef\nab\nabcdef", -1, "up up",
        "abcdef\nab\nabcdef", 6},
       {"down again", "abcdef\nab\nabcdef", -1, "up up down", "abcdef\nab\nabcdef", 9},
       {"home after a tab", "\tab", -1, "home", "\tab", 1},
   };
   for (const Case& c : cases)
   {
      GuiMLTextEditCtrl* edit = static_cast<GuiMLTextEditCtrl*>(show(c.text, "GuiMLTextEditCtrl"));
      // Set after the starting text is in place, so the limit acts only on the steps.
      eval((std::string("ML.maxChars = ") + std::to_string(c.maxChars) + ";").c_str());
      edit->setFirstResponder();
      // Every row starts with the cursor at the end, whatever show() left.
      edit->setCursorIndex(S32(edit->textLength()));
      std::istringstream in(c.steps);
      std::string step;
      // Splitting at white space leaves a bare "clip:" as a step of its own, which empties the
      // clipboard.
      while (in >> step)
      {
         if (step.rfind("t:", 0) == 0)
            for (char ch : step.substr(2))
               tap(SDL_Scancode(SDL_SCANCODE_A + (ch - 'a')));
         else if (step.rfind("clip:", 0) == 0)
            Platform::setClipboard(step.substr(5).c_str());
         else if (step.rfind("sel:", 0) == 0)
            edit->setSelection(U32(step[4] - '0'), U32(step[6] - '0'));
         else if (step == "cx" || step == "cc" || step == "cv")
            tap(step == "cx"   ? SDL_SCANCODE_X
                : step == "cc" ? SDL_SCANCODE_C
                               : SDL_SCANCODE_V,
                SDL_SCANCODE_LCTRL);
         else
         {
            static const std::pair<const char*, SDL_Scancode> kKeys[] = {
                {"home", SDL_SCANCODE_HOME},    {"end", SDL_SCANCODE_END},    {"left", SDL_SCANCODE_LEFT},
                {"right", SDL_SCANCODE_RIGHT},  {"up", SDL_SCANCODE_UP},      {"down", SDL_SCANCODE_DOWN},
                {"bs", SDL_SCANCODE_BACKSPACE}, {"del", SDL_SCANCODE_DELETE}, {"ret", SDL_SCANCODE_RETURN},
                {"tab", SDL_SCANCODE_TAB},
            };
            bool found = false;
            for (const auto& key : kKeys)
               if (step == key.first)
               {
                  tap(key.second);
                  found = true;
               }
            // A misspelt step stops the test here instead of being skipped and letting the row
            // pass by accident.
            ASSERT_TRUE(found) << step;
         }
      }
      EXPECT_EQ(std::string(edit->getValue()), c.expected) << c.what;
      EXPECT_EQ(edit->getCursorIndex(), c.cursor) << c.what;
      // The next row creates Screen and ML under the same names, so these must be gone first.
      eval("Canvas.setContent(\"\"); Screen.delete();");
   }
}

TEST_F(GuiMLTextInputTest, EscapeRunsItsCommandOrGoesOn)
{
   GuiMLTextEditCtrl* edit = static_cast<GuiMLTextEditCtrl*>(show("abc", "GuiMLTextEditCtrl"));
   edit->setFirstResponder();
   eval("$escaped = 0; ML.escapeCommand = \"$escaped++;\";");
   tap(SDL_SCANCODE_ESCAPE);
   EXPECT_EQ(std::string(Con::readVariable("$escaped")), "1");
   // Without a command the key is not handled here; the text stays.
   eval("ML.escapeCommand = \"\";");
   // The count stays at 1, which shows that an empty command runs nothing.
   tap(SDL_SCANCODE_ESCAPE);
   EXPECT_EQ(std::string(Con::readVariable("$escaped")), "1");
   EXPECT_EQ(std::string(edit->getValue()), "abc");
   // A command that deletes the control.
   eval("ML.escapeCommand = \"ML.delete();\";");
   // The control is deleted from inside its own key handling, so edit must not be used after this.
   tap(SDL_SCANCODE_ESCAPE);
   EXPECT_EQ(named("ML"), nullptr);
   eval("Canvas.setContent(\"\"); Screen.delete();");
}

TEST_F(GuiMLTextInputTest, TheEditFillsItsParentsHeightAndTakesTheKeyboardWhileFocused)
{
   GuiMLTextEditCtrl* edit = static_cast<GuiMLTextEditCtrl*>(show("abc", "GuiMLTextEditCtrl"));
   // Shorter than the screen it sits in, it grows to the screen's height; taller stays taller.
   EXPECT_EQ(edit->getExtent(), Point2I(300, 480));
   edit->resize(Point2I(10, 10), Point2I(300, 600));
   EXPECT_EQ(edit->getExtent(), Point2I(300, 600));

   PlatformWindow* window = canvas->platformWindow();
   // Switched off first, so that finding it on below can only be the effect of taking the focus.
   window->setKeyboardTranslation(false);
   edit->setFirstResponder();
   EXPECT_TRUE(window->keyboardTranslation());
   EXPECT_FALSE(window->acceleratorsEnabled());
   // Shift+Tab goes on to the parent; it does not type a tab.
   tap(SDL_SCANCODE_TAB, SDL_SCANCODE_LSHIFT);
   EXPECT_EQ(std::string(edit->getValue()), "abc");
   // Losing the focus must undo both changes, or other controls would be left with the edit's
   // keyboard settings.
   canvas->setFirstResponderControl(nullptr);
   EXPECT_FALSE(window->keyboardTranslation());
   EXPECT_TRUE(window->acceleratorsEnabled());
   eval("Canvas.setContent(\"\"); Screen.delete();");
}

TEST_F(GuiMLTextInputTest, TheHandShowsOverLinksWhenAsked)
{
   GuiMLTextCtrl* ml = show("plain <a:x>link</a>");
   const Point2I link = middleOf(ml, "link");
   const Point2I plain = middleOf(ml, "plain ");
   // Order matters: the third row leaves the hand pushed, and the last one then starts from a
   // cleared shape with the option off. -1 stands for no pushed shape.
   struct Case
   {
      const char* what;
      bool useHand;
      Point2I at;
      S32 shape;
   } cases[] = {
       {"over a link", true, link, 9},
       {"over plain text", true, plain, -1},
       {"back over the link", true, link, 9},
       {"hand not asked for", false, link, -1},
   };
   for (const Case& c : cases)
   {
      eval(c.useHand ? "ML.useURLMouseCursor = true;" : "ML.useURLMouseCursor = false;");
      // Clears what the row before pushed, so the check sees only whether the control pushes a
      // shape again.
      if (!c.useHand)
         canvas->setPushedCursorShape(-1);
      moveTo(c.at.x, c.at.y);
      pump();
      EXPECT_EQ(canvas->pushedCursorShape(), c.shape) << c.what;
   }
}

TEST_F(GuiMLTextInputTest, APasteWithoutALimitIsCutAtOneMebibyteOnAWholeCharacter)
{
   GuiMLTextEditCtrl* edit = static_cast<GuiMLTextEditCtrl*>(show("", "GuiMLTextEditCtrl"));
   edit->setFirstResponder();
   // One byte, then three-byte characters across the limit.
   std::string big = "a";
   // Runs at least ten bytes past the limit, so the paste has to be cut.
   while (big.size() < GuiMLTextEditCtrl::kMaxPasteBytes + 10)
      big += "\xE2\x82\xAC";
   Platform::setClipboard(big.c_str());
   mCapture.clear();
   tap(SDL_SCANCODE_V, SDL_SCANCODE_LCTRL);
   const std::string got = edit->getValue();
   EXPECT_LE(got.size(), GuiMLTextEditCtrl::kMaxPasteBytes);
   // After the single leading byte the rest must be a multiple of three; a remainder would mean a
   // character cut in half.
   EXPECT_EQ((got.size() - 1) % 3, 0u);
   // Together with the upper bound this leaves fewer than three bytes unused, so no whole
   // character that would still fit was dropped.
   EXPECT_GT(got.size(), GuiMLTextEditCtrl::kMaxPasteBytes - 3);
   U32 warnings = 0;
   // Counts only messages that begin with the class name; a single paste must warn exactly once.
   for (const auto& line : mCapture.all())
      warnings += line.level == 1 && line.text.find("GuiMLTextEditCtrl") == 0;
   EXPECT_EQ(warnings, 1u);
   eval("Canvas.setContent(\"\"); Screen.delete();");
}

TEST_F(GuiMLTextInputTest, TypingIntoAFullEditPlaysTheDeniedSoundOnce)
{
   GuiTest::NullSound sound;
   ASSERT_TRUE(sound.ok);
   const std::string script = GuiTest::gameAudioScript(gameFile(""));
   ASSERT_FALSE(script.empty());
   eval(script.c_str());
   // Looping, so that the source stays in the system to be counted.
   eval("AudioEffects.isLooping = true;");
   GuiMLTextEditCtrl* edit = static_cast<GuiMLTextEditCtrl*>(show("abc", "GuiMLTextEditCtrl"));
   // With three characters in the text, a limit of 4 already refuses the next letter.
   eval("ML.maxChars = 4;");
   edit->setFirstResponder();
   edit->setCursorIndex(3);
   tap(SDL_SCANCODE_X);
   EXPECT_EQ(std::string(edit->getValue()), "abc");
   // Comparing the whole list also rules out a second playback of the same sound.
   EXPECT_EQ(GuiTest::playedOnceNames(), std::vector<std::string>{"InputDeniedSound"});
   // Pasting nothing plays nothing.
   Platform::setClipboard("");
   tap(SDL_SCANCODE_V, SDL_SCANCODE_LCTRL);
   // The looping first sound is still counted, so a size of 1 means that the empty paste added
   // none.
   EXPECT_EQ(GuiTest::playedOnceNames().size(), 1u);

   // A sound-track field, for the inspector's row; a deleted track leaves it empty and the edit silent.
   const ConsoleField* denied = edit->findField(gInternTable->intern("deniedSound"));
   ASSERT_NE(denied, nullptr);
   ConsoleBaseType* type = ConsoleBaseType::lookupById(denied->type);
   ASSERT_NE(type, nullptr);
   EXPECT_STREQ(type->typeName(), "TypeSFXTrackName");
   eval("$got = ML.deniedSound;");
   EXPECT_STREQ(Con::readVariable("$got"), "InputDeniedSound");
   // Deleting the track also ends its looping sound, so the empty list checked further down shows
   // that the refused letter played nothing new.
   eval("InputDeniedSound.delete(); $got = ML.deniedSound;");
   EXPECT_STREQ(Con::readVariable("$got"), "");
   tap(SDL_SCANCODE_X);
   EXPECT_TRUE(GuiTest::playedOnceNames().empty());
   eval("Canvas.setContent(\"\"); Screen.delete();");
}

TEST_F(GuiMLTextInputTest, TheHostsExportsNeedAStartedEngine)
{
   // Prototypes are compared as text, so the uneven spacing inside the brackets is part of what is
   // expected.
   ConsoleTest::expectExportPrototypes({
       {"fnGuiMLTextCtrl_addText", "virtual void addText( const char* text, bool reformat)"},
       {"fnGuiMLTextCtrl_forceReflow", "virtual void forceReflow()"},
       {"fnGuiMLTextCtrl_getText", "virtual const char* getText()"},
       {"fnGuiMLTextCtrl_scrollToBottom", "virtual void scrollToBottom()"},
       {"fnGuiMLTextCtrl_scrollToTag", "virtual void scrollToTag(int tagID)"},
       {"fnGuiMLTextCtrl_scrollToTop", "virtual void scrollToTop( S32 param1, S32 param2)"},
       {"fnGuiMLTextCtrl_setAlpha", "virtual void setAlpha(F32 alphaVal)"},
       {"fnGuiMLTextCtrl_setCursorPosition", "virtual bool setCursorPosition(int newPos)"},
       {"fnGuiMLTextCtrl_setText", "virtual void setText(const char* text)"},
       {"fnStripMLControlChars", "const char* StripMLControlChars(const char* inString)"},
   });

   GuiMLTextCtrl* ml = show("before");
   // The exported address carries no type, so these signatures must match the functions exactly:
   // one record of arguments, passed by value, with UTF-16 text.
   typedef void (*SetText)(EngineArgRecord<GuiMLTextCtrl*, const UTF16*>);
   SetText setText = SetText(ConsoleTest::findExport("fnGuiMLTextCtrl_setText")->address());
   typedef const UTF16* (*Strip)(EngineArgRecord<const UTF16*>);
   Strip strip = Strip(ConsoleTest::findExport("fnStripMLControlChars")->address());
   {
      // Captures only the two calls made before the engine counts as started: each must log its
      // own name as an error, and setText must leave "before" in place.
      ConsoleTest::LevelCapture capture;
      setText({ml, u"<color:ff0000>after"});
      strip({u"<spush>x"});
      EXPECT_STREQ(ml->getValue(), "before");
      EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                              "EngineAPI: Engine not initialized when calling GuiMLTextCtrl::setText"));
      EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                              "EngineAPI: Engine not initialized when calling StripMLControlChars"));
   }
   // Holds until the end of the test, so the same call now goes through.
   ConsoleTest::EngineInitializedScope started;
   setText({ml, u"<color:ff0000>after"});
   // The tag is still there: setText stores the markup as given and does not strip it.
   EXPECT_STREQ(ml->getValue(), "<color:ff0000>after");
}
