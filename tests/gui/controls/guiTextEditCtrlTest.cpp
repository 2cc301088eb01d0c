// One-line edit fields driven as a user drives them: keys and typed characters as SDL events through
// the canvas on the null device, the clipboard, the virtual clock for the blink, the sound system's
// null device for the denied sound, and scripts that delete the field from its own callbacks.

#include "gui/controls/guiTextEditCtrl.h"

#include "console/consoleTypes.h"
#include "core/strings/internTable.h"
#include "gfx/gFont.h"
#include "gui/core/guiControlProfile.h"
#include "gui/guiInputTestSupport.h"
#include "gui/guiSoundTestSupport.h"
#include "platform/input/inputEvent.h"
#include "platform/platformClipboard.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string repeat(const std::string& piece, U32 count)
{
   std::string text;
   for (U32 i = 0; i < count; i++)
      text += piece;
   return text;
}

class GuiTextEditTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(PassiveProfile) { modal = false; };"
           "new GuiControlProfile(EditProfile) { canKeyFocus = true; tab = true; fontType = \"Arial\"; "
           "   fontSize = 14; };"
           "new GuiControlProfile(NumberProfile : EditProfile) { numbersOnly = true; };"
           "new GuiControlProfile(ReturnTabProfile : EditProfile) { returnTab = true; };");
      makeCanvasWindow();
   }

   /// A screen with the field "Field" at (10, 10, 200, 24) and a second field "Next" below it; the
   /// field's command, altCommand and callbacks write into $log. 'fields' join the field's body.
   void makeField(const std::string& fields, const char* text = "")
   {
      eval("$log = \"\";"
           "function Field::onReturn(%this) { $log = $log @ \"return \"; }"
           "function Field::onValidate(%this) { $log = $log @ \"validate \"; }"
           "function Field::onTabComplete(%this, %t) { $log = $log @ \"tab\" @ %t @ \" \"; }");
      eval(
          ("new GuiControl(Screen) { profile = PassiveProfile;"
           "   new GuiTextEditCtrl(Field) { position = \"10 10\"; extent = \"200 24\"; profile = EditProfile;"
           "      command = \"$log = $log @ \\\"cmd \\\";\"; altCommand = \"$log = $log @ \\\"alt \\\";\"; " +
           fields +
           " };"
           "   new GuiTextEditCtrl(Next) { position = \"10 50\"; extent = \"200 24\"; profile = EditProfile; "
           "};"
           "}; Canvas.setContent(Screen);")
              .c_str());
      field()->setText(text);
      field()->setFirstResponder();
      Con::writeVariable("$log", "");
   }
   void dropScreen()
   {
      eval("Canvas.setContent(\"\"); if (isObject(Screen)) Screen.delete();");
      pump();
   }

   GuiTextEditCtrl* field() { return named<GuiTextEditCtrl>("Field"); }
   std::string log() { return Con::readVariable("$log"); }
   std::string responder()
   {
      GuiControl* first = canvas->getFirstResponder();
      return first && first->getName() ? first->getName() : "none";
   }

   /// Types characters that the keyboard layout gives without modifiers (letters, digits, '-',
   /// '.', space).
   void type(const std::string& text)
   {
      for (char c : text)
      {
         SDL_Scancode code = SDL_SCANCODE_UNKNOWN;
         if (c >= 'a' && c <= 'z')
            code = SDL_Scancode(SDL_SCANCODE_A + (c - 'a'));
         else if (c >= '1' && c <= '9')
            code = SDL_Scancode(SDL_SCANCODE_1 + (c - '1'));
         else if (c == '0')
            code = SDL_SCANCODE_0;
         else if (c == '-')
            code = SDL_SCANCODE_MINUS;
         else if (c == '.')
            code = SDL_SCANCODE_PERIOD;
         else if (c == ' ')
            code = SDL_SCANCODE_SPACE;
         ASSERT_NE(code, SDL_SCANCODE_UNKNOWN) << c;
         tap(code);
      }
   }

   /// A key with modifiers written "s+", "c+" or "cs+" before its name.
   void press(std::string name)
   {
      std::vector<SDL_Scancode> modifiers;
      const size_t plus = name.find('+');
      if (plus != std::string::npos)
      {
         for (char m : name.substr(0, plus))
            modifiers.push_back(m == 's' ? SDL_SCANCODE_LSHIFT : SDL_SCANCODE_LCTRL);
         name = name.substr(plus + 1);
      }
      static const std::pair<const char*, SDL_Scancode> kNames[] = {
          {"bs", SDL_SCANCODE_BACKSPACE}, {"del", SDL_SCANCODE_DELETE},
          {"ret", SDL_SCANCODE_RETURN},   {"enter", SDL_SCANCODE_KP_ENTER},
          {"home", SDL_SCANCODE_HOME},    {"end", SDL_SCANCODE_END},
          {"left", SDL_SCANCODE_LEFT},    {"right", SDL_SCANCODE_RIGHT},
          {"up", SDL_SCANCODE_UP},        {"down", SDL_SCANCODE_DOWN},
          {"ins", SDL_SCANCODE_INSERT},   {"tab", SDL_SCANCODE_TAB},
          {"esc", SDL_SCANCODE_ESCAPE},   {"a", SDL_SCANCODE_A},
          {"c", SDL_SCANCODE_C},          {"v", SDL_SCANCODE_V},
          {"x", SDL_SCANCODE_X},          {"z", SDL_SCANCODE_Z},
      };
      SDL_Scancode code = SDL_SCANCODE_UNKNOWN;
      for (const auto& entry : kNames)
         if (name == entry.first)
            code = entry.second;
      ASSERT_NE(code, SDL_SCANCODE_UNKNOWN) << name;
      for (SDL_Scancode m : modifiers)
         key(m, true);
      key(code, true);
      key(code, false);
      for (SDL_Scancode m : modifiers)
         key(m, false);
   }

   /// Steps written as words: "t:text" types, "k:key" presses, "cur:N" places the cursor,
   /// "clip:text" fills the clipboard.
   void run(const std::string& steps)
   {
      std::istringstream in(steps);
      std::string word;
      while (in >> word)
      {
         if (word.rfind("t:", 0) == 0)
            type(word.substr(2));
         else if (word.rfind("k:", 0) == 0)
            press(word.substr(2));
         else if (word.rfind("cur:", 0) == 0)
            field()->setCursorPos(std::stoi(word.substr(4)));
         else if (word.rfind("clip:", 0) == 0)
            Platform::setClipboard(word.substr(5).c_str());
         else
            ADD_FAILURE() << "unknown step " << word;
      }
   }
};
} // namespace

TEST_F(GuiTextEditTest, KeysEditSelectAndUndoAsTheKeyTablesSay)
{
   struct Case
   {
      const char* what;
      const char* fields;
      const char* text;
      const char* steps;
      const char* expected;
      S32 cursor, blockStart, blockEnd;
      const char* log;
   } cases[] = {
       // Deleting a selection, then undo and redo by swapping.
       {"backspace selection", "", "hello", "cur:1 k:s+right k:s+right k:bs", "hlo", 1, 0, 0, "cmd "},
       {"undo restores", "", "hello", "cur:1 k:s+right k:s+right k:bs k:c+z", "hello", 3, 1, 3, "cmd "},
       {"second undo redoes", "", "hello", "cur:1 k:s+right k:s+right k:del k:c+z k:c+z", "hlo", 1, 0, 0,
        "cmd "},
       // At 0 nothing is deleted and nothing runs, yet the undo state was saved.
       {"backspace at 0", "", "ab", "cur:0 k:bs k:c+z", "ab", 0, 0, 0, ""},
       {"delete at end", "", "ab", "k:del", "ab", 2, 0, 0, ""},
       {"shift left", "", "abcdefg", "cur:5 k:s+left", "abcdefg", 4, 4, 5, ""},
       {"shift left then right", "", "abcdefg", "cur:5 k:s+left k:s+right", "abcdefg", 5, 0, 0, ""},
       {"shift right twice", "", "abcdefg", "cur:1 k:s+right k:s+right", "abcdefg", 3, 1, 3, ""},
       {"shift home", "", "abcdefg", "cur:4 k:s+home", "abcdefg", 0, 0, 4, ""},
       {"shift end", "", "abcdefg", "cur:4 k:s+end", "abcdefg", 7, 4, 7, ""},
       {"shift end at the end selects nothing", "", "abcdefg", "k:s+end", "abcdefg", 7, 0, 0, ""},
       {"shift end at the end, shift left, typing", "", "abcdefg", "k:s+end k:s+left t:x", "abcdefx", 7, 0, 0,
        "cmd "},
       {"left leaves a selection at its start", "", "abcdefg", "cur:2 k:s+end k:left", "abcdefg", 2, 0, 0,
        ""},
       {"right leaves a selection at its end", "", "abcdefg", "cur:2 k:s+right k:s+right k:right", "abcdefg",
        4, 0, 0, ""},
       {"word right", "", "one two  three", "cur:0 k:c+right k:c+right", "one two  three", 9, 0, 0, ""},
       {"word left", "", "one two  three", "k:c+left k:c+left", "one two  three", 4, 0, 0, ""},
       {"word selection right", "", "one two  three", "cur:0 k:cs+right", "one two  three", 4, 0, 4, ""},
       {"word selection back", "", "one two  three", "cur:0 k:cs+right k:cs+right k:cs+left",
        "one two  three", 4, 0, 4, ""},
       {"word selection left", "", "one two  three", "k:cs+left", "one two  three", 9, 9, 14, ""},
       {"word selection right at the end selects nothing", "", "one", "k:cs+right", "one", 3, 0, 0, ""},
       {"word selection at the end, cursor home, shift right", "", "one", "k:cs+right cur:0 k:s+right", "one",
        1, 0, 1, ""},
       {"word selection left at the start selects nothing", "", "one", "cur:0 k:cs+left", "one", 0, 0, 0, ""},
       // Ctrl+A leaves the cursor; a typed character replaces the selection.
       {"select all", "", "abc", "cur:1 k:c+a", "abc", 1, 0, 3, ""},
       {"typing over a selection", "", "abc", "k:c+a t:x", "x", 1, 0, 0, "cmd "},
       // A cursor inside the block, at neither end, selects anew from itself.
       {"select all, shift right from inside", "", "abc", "cur:1 k:c+a k:s+right", "abc", 2, 1, 2, ""},
       {"select all, shift right from inside, typing", "", "abc", "cur:2 k:c+a k:s+right t:x", "abx", 3, 0, 0,
        "cmd "},
       {"select all at the end, shift right keeps it", "", "abc", "k:c+a k:s+right", "abc", 3, 0, 3, ""},
       {"ctrl delete empties", "", "abc", "k:c+del", "", 0, 0, 0, "cmd "},
       {"insert in the middle", "", "ac", "cur:1 t:b", "abc", 2, 0, 0, "cmd "},
       {"overwrite", "", "abc", "k:ins cur:0 t:x", "xbc", 1, 0, 0, "cmd "},
       // The numbers-only minus rules.
       {"minus at the front", "profile = NumberProfile;", "12", "cur:0 t:-", "-12", 1, 0, 0, "cmd "},
       {"second minus refused", "profile = NumberProfile;", "-12", "cur:0 t:-", "-12", 0, 0, 0, ""},
       {"minus over the minus in overwrite", "profile = NumberProfile;", "-12", "k:ins cur:0 t:-", "-12", 1,
        0, 0, "cmd "},
       {"minus over a whole selection", "profile = NumberProfile;", "12", "k:c+a t:-", "-", 1, 0, 0, "cmd "},
       {"minus inside refused", "profile = NumberProfile;", "12", "cur:1 t:-", "12", 1, 0, 0, ""},
       {"letter refused", "profile = NumberProfile;", "12", "t:a t:.5", "12.5", 4, 0, 0, "cmd cmd "},
       // maxLength 3: refused in insert mode yet counted as an edit; overwrite at 0 fits.
       {"full field", "maxLength = 3;", "abc", "t:d", "abc", 3, 0, 0, "cmd "},
       {"full field overwrite", "maxLength = 3;", "abc", "k:ins cur:0 t:x", "xbc", 1, 0, 0, "cmd "},
       {"full field overwrite at end", "maxLength = 3;", "abc", "k:ins t:x", "abc", 3, 0, 0, "cmd "},
       // Paste is cut to maxLength and not filtered.
       {"paste cut", "maxLength = 4;", "ab", "clip:12345 k:c+v", "ab12", 4, 0, 0, "cmd "},
       {"paste into a full field", "maxLength = 4;", "ab12", "clip:345 k:c+v", "ab12", 4, 0, 0, "cmd "},
       {"paste unfiltered", "profile = NumberProfile;", "1", "clip:x-y k:c+v", "1x-y", 4, 0, 0, "cmd "},
       {"paste over a selection", "", "hello", "cur:1 k:s+right k:s+right clip:EY k:c+v", "hEYlo", 3, 0, 0,
        "cmd "},
       {"cut", "", "hello", "cur:1 k:s+right k:s+right k:c+x", "hlo", 1, 0, 0, ""},
       {"cut undone", "", "hello", "cur:1 k:s+right k:s+right k:c+x k:c+z", "hello", 3, 1, 3, ""},
       // Tab and Escape.
       {"tab complete", "tabComplete = true;", "ab", "k:tab k:s+tab", "ab", 2, 0, 0, "tab0 tab1 "},
       {"escape command", "escapeCommand = \"$log = $log @ $ThisControl.getName() @ \\\" \\\";\";", "ab",
        "k:esc", "ab", 2, 0, 0, "Field "},
   };
   for (const Case& c : cases)
   {
      makeField(c.fields, c.text);
      Platform::setClipboard("unchanged");
      run(c.steps);
      GuiTextEditCtrl* edit = field();
      ASSERT_NE(edit, nullptr) << c.what;
      EXPECT_STREQ(edit->getValue(), c.expected) << c.what;
      EXPECT_EQ(edit->getCursorPos(), c.cursor) << c.what;
      EXPECT_EQ(edit->blockStart(), c.blockStart) << c.what;
      EXPECT_EQ(edit->blockEnd(), c.blockEnd) << c.what;
      EXPECT_EQ(VL2Test::lowerCase(log()), VL2Test::lowerCase(c.log)) << c.what;
      dropScreen();
   }
}

TEST_F(GuiTextEditTest, KeysWithoutACharacterGoToTheParentUnlessTheFieldSinksThem)
{
   struct Case
   {
      const char* what;
      const char* fields;
      U32 keyCode;
      U8 modifier;
      bool handled;
   } cases[] = {
       {"F1 is passed on", "", KEY_F1, 0, false},
       {"F1 is sunk", "sinkAllKeyEvents = true;", KEY_F1, 0, true},
       // Escape, up and down with Shift held reach the character path and go on even then.
       {"shift+up is passed on though the field sinks keys", "sinkAllKeyEvents = true;", KEY_UP, SI_LSHIFT,
        false},
       {"shift+escape is passed on though the field sinks keys", "sinkAllKeyEvents = true;", KEY_ESCAPE,
        SI_LSHIFT, false},
   };
   for (const Case& c : cases)
   {
      makeField(c.fields, "ab");
      GuiInputEvent event;
      event.keyCode = c.keyCode;
      event.modifier = c.modifier;
      EXPECT_EQ(field()->onKeyDown(event), c.handled) << c.what;
      EXPECT_STREQ(field()->getValue(), "ab") << c.what;
      EXPECT_EQ(log(), "") << c.what;
      dropScreen();
   }
}

TEST_F(GuiTextEditTest, CopyIsRefusedInPasswordFieldsAndClearsTheSelectionOtherwise)
{
   makeField("password = true;", "secret");
   Platform::setClipboard("before");
   run("k:c+a k:c+c k:c+x");
   EXPECT_EQ(std::string(Platform::getClipboard().chars()), "before");
   EXPECT_TRUE(field()->isAllTextSelected());
   EXPECT_STREQ(field()->getValue(), "secret");
   dropScreen();

   makeField("", "open");
   run("k:c+a k:c+c");
   EXPECT_EQ(std::string(Platform::getClipboard().chars()), "open");
   EXPECT_EQ(field()->blockEnd(), 0);
}

TEST_F(GuiTextEditTest, HistoryKeepsTheNewestLinesAndStepsThroughThem)
{
   makeField("historySize = 2;");
   // Shift+Return commits without dropping focus.
   run("t:a k:s+ret k:c+del t:b k:s+ret k:c+del t:c k:s+ret k:c+del t:c k:s+ret k:c+del");
   EXPECT_EQ(VL2Test::lowerCase(responder()), "field");
   struct Step
   {
      const char* key;
      const char* text;
   } steps[] = {{"k:up", "c"}, {"k:up", "b"}, {"k:up", "b"}, {"k:down", "c"}, {"k:down", ""}};
   for (const Step& step : steps)
   {
      run(step.key);
      EXPECT_STREQ(field()->getValue(), step.text) << step.key;
   }
   // A line typed and not committed joins the history when the user steps away from it.
   run("t:d k:up k:down");
   EXPECT_STREQ(field()->getValue(), "d");
   dropScreen();

   // Without a history both keys do nothing.
   makeField("", "x");
   run("k:up k:down");
   EXPECT_STREQ(field()->getValue(), "x");
}

TEST_F(GuiTextEditTest, HistorySizeIsClampedWhenTheFieldIsAdded)
{
   VL2Test::ConsoleCapture console;
   const struct
   {
      const char* size;
      S32 kept;
   } cases[] = {{"5000", 1000}, {"-3", 0}, {"1000", 1000}};
   for (const auto& c : cases)
   {
      eval((std::string("new GuiTextEditCtrl(Sized) { profile = EditProfile; historySize = ") + c.size +
            "; };")
               .c_str());
      GuiTextEditCtrl* sized = named<GuiTextEditCtrl>("Sized");
      ASSERT_NE(sized, nullptr);
      EXPECT_EQ(sized->historySize(), c.kept) << c.size;
      sized->deleteObject();
   }
   EXPECT_TRUE(console.contains("GuiTextEditCtrl::onAdd - historySize 5000 clamped to 1000"));
   EXPECT_TRUE(console.contains("GuiTextEditCtrl::onAdd - historySize -3 clamped to 0"));
}

TEST_F(GuiTextEditTest, ReturnCommitsInTheOrderOfTheFocusRules)
{
   struct Case
   {
      const char* what;
      const char* profile;
      const char* key;
      const char* log;
      const char* responder;
   } cases[] = {
       {"return drops focus", "EditProfile", "k:ret", "alt return validate ", "none"},
       {"numpad enter", "EditProfile", "k:enter", "alt return validate ", "none"},
       {"shift return keeps it", "EditProfile", "k:s+ret", "alt return ", "Field"},
       // With returnTab the field validates first, and again when the next tab stop takes the focus.
       {"return tab", "ReturnTabProfile", "k:ret", "validate alt return validate ", "Next"},
   };
   for (const Case& c : cases)
   {
      makeField(std::string("profile = ") + c.profile + ";", "line");
      run(c.key);
      EXPECT_EQ(log(), c.log) << c.what;
      EXPECT_EQ(VL2Test::lowerCase(responder()), VL2Test::lowerCase(c.responder)) << c.what;
      dropScreen();
   }
}

TEST_F(GuiTextEditTest, TheSetTextFamilyKeepsTheTwoCopiesAsDocumented)
{
   makeField("", "abc");
   field()->setText("");
   EXPECT_STREQ(field()->getValue(), "");
   EXPECT_STREQ(field()->getText(), "abc");
   field()->setText("7");
   EXPECT_STREQ(field()->getText(), "7");
   EXPECT_EQ(field()->getCursorPos(), 1);
   eval("Field.setCursorPos(-5);");
   EXPECT_EQ(field()->getCursorPos(), 0);
   eval("Field.setCursorPos(1000);");
   EXPECT_EQ(field()->getCursorPos(), 1);
   eval("Field.setText(\"\"); $empty = Field.getText() @ \"|\" @ Field.isAllTextSelected();");
   EXPECT_EQ(Con::readVariable("$empty"), std::string("|1"));

   // Writing the text field from script is setText with the value: both copies take a text, and
   // an empty one empties the edit text (the shown text stays) rather than bringing the shown
   // text back into it.
   eval("Field.text = \"xyz\";");
   EXPECT_STREQ(field()->getValue(), "xyz");
   EXPECT_STREQ(field()->getText(), "xyz");
   EXPECT_EQ(field()->getCursorPos(), 3);
   eval("Field.text = \"\"; $field = Field.getText() @ \"|\" @ Field.text;");
   EXPECT_EQ(Con::readVariable("$field"), std::string("|xyz"));
   EXPECT_EQ(field()->getCursorPos(), 0);
}

TEST_F(GuiTextEditTest, ReplacingTheTextKeepsOnlyTheSelectionThatFitsIt)
{
   // "ll" of "hello" selected, the whole text replaced from script, then a letter typed: a
   // selection the new text still holds is replaced; one beyond it is cut to the text's end.
   const struct
   {
      const char* script;
      const char* text;
      S32 cursor;
   } cases[] = {
       {"Field.setText(\"a\");", "ab", 2},
       {"Field.setText(\"\");", "b", 1},
       {"Field.setValue(\"xy\");", "xyb", 3},
       {"Field.setText(\"abcdefgh\");", "abbefgh", 3},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.script);
      makeField("", "hello");
      run("cur:2 k:s+right k:s+right");
      ASSERT_EQ(field()->blockStart(), 2);
      ASSERT_EQ(field()->blockEnd(), 4);
      eval(c.script);
      EXPECT_LE(field()->blockEnd(), S32(field()->textBuffer().length()));
      run("t:b");
      EXPECT_STREQ(field()->getValue(), c.text);
      EXPECT_EQ(field()->getCursorPos(), c.cursor);
      dropScreen();
   }
}

TEST_F(GuiTextEditTest, ABoundVariableFollowsEachEditAndEntersOnlyOnWake)
{
   Con::writeVariable("$bound", "");
   makeField("variable = \"$bound\";");
   run("t:help");
   EXPECT_STREQ(Con::readVariable("$bound"), "help");
   run("k:bs");
   EXPECT_STREQ(Con::readVariable("$bound"), "hel");
   // A cut runs no command and writes no variable.
   run("k:c+a k:c+x");
   EXPECT_STREQ(field()->getValue(), "");
   EXPECT_STREQ(Con::readVariable("$bound"), "hel");
   // Unlike a plain text, the field does not follow the variable each frame; it takes the value
   // when it wakes, cut to maxLength.
   Con::writeVariable("$bound", "new text");
   pump();
   EXPECT_STREQ(field()->getValue(), "");
   eval("Field.maxLength = 3; Screen.remove(Field);");
   ASSERT_FALSE(field()->isAwake());
   eval("Screen.add(Field);");
   pump();
   ASSERT_TRUE(field()->isAwake());
   EXPECT_STREQ(field()->getValue(), "new");
   EXPECT_EQ(field()->getCursorPos(), 3);
}

TEST_F(GuiTextEditTest, CutsFallOnWholeCharactersInTwoThreeAndFourByteTexts)
{
   struct Case
   {
      const char* what;
      std::string character;
      U32 unitsEach;
   } cases[] = {{"2-byte", "\xC3\xA9", 1}, {"3-byte", "\xE2\x82\xAC", 1}, {"4-byte", "\xF0\x9F\x98\x80", 2}};
   for (const Case& c : cases)
   {
      makeField("historySize = 1; maxLength = 5000;");
      const std::string text = repeat(c.character, 1100);
      field()->setText(text.c_str());
      // The text read back, the shown text and the history entry each end on a whole character.
      char copy[GuiTextCtrl::kMaxTextBytes + 1];
      field()->copyTextTo(copy);
      const U32 whole = U32(GuiTextCtrl::kMaxTextBytes / c.character.size() * c.character.size());
      EXPECT_EQ(std::string(copy), text.substr(0, whole)) << c.what;
      EXPECT_EQ(std::string(field()->getText()), text.substr(0, whole)) << c.what;
      run("k:s+ret k:c+del k:up");
      const U32 historyUnits = GuiTextEditCtrl::kHistoryEntryUnits / c.unitsEach * c.unitsEach;
      EXPECT_EQ(field()->textBuffer().length(), historyUnits) << c.what;
      dropScreen();

      // A paste cut to maxLength never splits a pair.
      makeField("maxLength = 5;", "ab");
      Platform::setClipboard(repeat(c.character, 3).c_str());
      run("k:c+v");
      EXPECT_EQ(std::string(field()->getValue()), "ab" + repeat(c.character, 3 / c.unitsEach)) << c.what;
      dropScreen();
   }
}

TEST_F(GuiTextEditTest, AWideTextScrollsToKeepTheCursorInView)
{
   makeField("extent = \"100 24\";");
   GFont* font = field()->getProfile()->font();
   ASSERT_NE(font, nullptr);
   std::string text;
   while (font->textWidth(text.c_str()) < 300)
      text += "w";
   field()->setText(text.c_str());
   const S32 width = S32(font->textWidth(text.c_str()));
   const S32 left = field()->toGlobalPoint(Point2I(0, 0)).x;
   pump();
   // The cursor at the end: the end of the text meets the right margin of 3.
   EXPECT_EQ(field()->textOrigin().x + width, left + 100 - 3);
   run("k:home");
   EXPECT_EQ(field()->textOrigin().x, left + 3);
   // Unfocused, the text starts at the margin and the selection goes.
   run("k:end k:s+left");
   EXPECT_EQ(field()->blockEnd(), S32(text.size()));
   named("Next")->setFirstResponder();
   pump();
   EXPECT_EQ(field()->textOrigin().x, left + 3);
   EXPECT_EQ(field()->blockEnd(), 0);
}

TEST_F(GuiTextEditTest, TheCursorBlinksOnTheVirtualClockNoFasterThanEveryFourthFrame)
{
   makeField("", "abc");
   pump();
   // Frames without time pass do not blink; time without enough frames does not either.
   const bool start = field()->isCursorOn();
   Platform::advanceTime(600);
   std::vector<bool> phases;
   for (int frame = 0; frame < 6; frame++)
   {
      pump();
      phases.push_back(field()->isCursorOn());
   }
   // A flip needs more than 3 frames since the last one and more than 500 ms.
   const U32 flips = U32(std::count(phases.begin(), phases.end(), !start));
   EXPECT_GT(flips, 0u);
   const bool settled = field()->isCursorOn();
   for (int frame = 0; frame < 20; frame++)
      pump();
   EXPECT_EQ(field()->isCursorOn(), settled);
   Platform::advanceTime(400);
   for (int frame = 0; frame < 5; frame++)
      pump();
   EXPECT_EQ(field()->isCursorOn(), settled);
   Platform::advanceTime(101);
   pump();
   EXPECT_NE(field()->isCursorOn(), settled);
}

TEST_F(GuiTextEditTest, MouseDragsSelectAndADoubleClickSelectsAll)
{
   makeField("", "abcdefgh");
   pump();
   GFont* font = field()->getProfile()->font();
   const Point2I origin = field()->textOrigin();
   auto xOf = [&](U32 index) { return origin.x + S32(font->textWidthN("abcdefgh", index)) + 1; };
   const S32 y = 20;
   moveTo(xOf(5), y);
   button(SDL_BUTTON_LEFT, true);
   EXPECT_EQ(field()->getCursorPos(), 5);
   moveTo(xOf(2), y);
   EXPECT_EQ(field()->blockStart(), 2);
   EXPECT_EQ(field()->blockEnd(), 5);
   EXPECT_EQ(field()->getCursorPos(), 2);
   moveTo(xOf(5), y);
   EXPECT_EQ(field()->blockEnd(), 0);
   // Past the left edge the cursor walks one character per frame.
   moveTo(2, y);
   for (int frame = 0; frame < 8; frame++)
      pump();
   EXPECT_EQ(field()->getCursorPos(), 0);
   button(SDL_BUTTON_LEFT, false);
   moveTo(xOf(3), y);
   click(SDL_BUTTON_LEFT);
   button(SDL_BUTTON_LEFT, true);
   EXPECT_TRUE(field()->isAllTextSelected());
   EXPECT_EQ(field()->getCursorPos(), 3);
   button(SDL_BUTTON_LEFT, false);

   // An inactive field ignores the mouse and the keys.
   field()->setActive(false);
   field()->clearSelectedText();
   moveTo(xOf(1), y);
   button(SDL_BUTTON_LEFT, true);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(field()->getCursorPos(), 3);
   run("k:bs");
   EXPECT_STREQ(field()->getValue(), "abcdefgh");
}

TEST_F(GuiTextEditTest, APasswordFieldPlacesClicksByTheWidthOfItsMask)
{
   // A mask of several bytes is measured by its whole first character, not by its first byte.
   const struct
   {
      const char* mask;
      UTF16 character;
   } masks[] = {{"#", '#'}, {"\xE2\x80\xA2", 0x2022}};
   for (const auto& m : masks)
   {
      SCOPED_TRACE(m.mask);
      makeField(std::string("password = true; passwordMask = \"") + m.mask + "\";", "iiiiiiii");
      pump();
      GFont* font = field()->getProfile()->font();
      const S32 mask = S32(font->wideTextWidthN(&m.character, 1));
      ASSERT_NE(mask, S32(font->textWidthN("i", 1)));
      const UTF16 firstByte = U8(m.mask[0]);
      if (m.character != firstByte)
      {
         ASSERT_NE(mask, S32(font->wideTextWidthN(&firstByte, 1)));
      }
      const Point2I origin = field()->textOrigin();
      for (const U32 index : {1u, 3u, 6u})
      {
         moveTo(origin.x + S32(index) * mask + 1, 20);
         button(SDL_BUTTON_LEFT, true);
         button(SDL_BUTTON_LEFT, false);
         EXPECT_EQ(field()->getCursorPos(), S32(index));
      }
      EXPECT_STREQ(field()->getValue(), "iiiiiiii");
      dropScreen();
   }
}

TEST_F(GuiTextEditTest, TypingIntoAFullFieldPlaysTheGamesDeniedSoundOnce)
{
   GuiTest::NullSound sound;
   ASSERT_TRUE(sound.ok);
   // The game's own sound objects and the denied sound's file, as main.cs loads them.
   const std::string script = GuiTest::gameAudioScript(gameFile(""));
   ASSERT_FALSE(script.empty());
   eval(script.c_str());
   // Looping, so that the source stays in the system to be counted.
   eval("AudioEffects.isLooping = true;");

   makeField("maxLength = 2;", "ab");
   run("t:c");
   EXPECT_EQ(GuiTest::playedOnceNames(), std::vector<std::string>{"InputDeniedSound"});
   // An accepted character is silent.
   eval("Field.maxLength = 3;");
   run("t:c");
   EXPECT_EQ(GuiTest::playedOnceNames().size(), 1u);

   auto deniedText = [this]()
   {
      eval("$got = Field.deniedSound;");
      return std::string(Con::readVariable("$got"));
   };
   // The inspector picks its sound-track row by the field's type.
   const ConsoleField* denied = field()->findField(gInternTable->intern("deniedSound"));
   ASSERT_NE(denied, nullptr);
   ConsoleBaseType* type = ConsoleBaseType::lookupById(denied->type);
   ASSERT_NE(type, nullptr);
   EXPECT_STREQ(type->typeName(), "TypeSFXTrackName");
   EXPECT_EQ(deniedText(), "InputDeniedSound");
   eval("Field.deniedSound = \"\";");
   EXPECT_EQ(deniedText(), "");
   eval("Field.deniedSound = InputDeniedSound;");
   EXPECT_EQ(deniedText(), "InputDeniedSound");

   // A deleted track leaves the field empty and a refused key silent.
   eval("InputDeniedSound.delete();");
   EXPECT_EQ(deniedText(), "");
   run("t:c");
   EXPECT_TRUE(GuiTest::playedOnceNames().empty());
   dropScreen();
}

TEST_F(GuiTextEditTest, ScriptsMayDeleteTheFieldFromItsOwnCallbacks)
{
   struct Case
   {
      const char* what;
      const char* fields;
      const char* script;
      const char* steps;
   } cases[] = {
       {"command deletes the field", "command = \"Field.delete();\";", "", "t:a"},
       {"command deletes the dialog", "command = \"Screen.delete();\";", "", "k:c+v"},
       {"onReturn deletes the dialog", "", "function Field::onReturn(%this) { Screen.delete(); }", "k:ret"},
       {"altCommand deletes the field", "altCommand = \"Field.delete();\";", "", "k:s+ret"},
       {"validate deletes the field", "validate = \"Field.delete();\";", "", "k:ret"},
       {"escape deletes the dialog", "escapeCommand = \"Screen.delete();\";", "", "k:esc"},
   };
   for (const Case& c : cases)
   {
      makeField(c.fields, "x");
      eval(c.script);
      Platform::setClipboard("y");
      run(c.steps);
      EXPECT_EQ(field(), nullptr) << c.what;
      run("t:b");
      dropScreen();
      eval("function Field::onReturn(%this) { $log = $log @ \"return \"; }");
   }
}
