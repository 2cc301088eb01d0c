// Text labels on a canvas with the null device: the text's sources (literal, text ID through a
// language table, bound variable followed every frame), the byte limits that keep whole characters,
// sizing to the text, the label hiding itself when its transition has run out, the sources an
// inspector apply takes, and the in-transition a new label is given.

#include "gui/controls/guiTextCtrl.h"

#include "console/simEvents.h"
#include "gfx/gFont.h"
#include "gui/guiInputTestSupport.h"
#include "gui/utility/langTable.h"

#include <initializer_list>
#include <string>

namespace
{
class GuiTextCtrlTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(LabelProfile) { fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(FittedProfile) { fontType = \"Arial\"; fontSize = 14; "
           "autoSizeWidth = true; autoSizeHeight = true; };");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      eval("$label = \"\"; $labelId = \"\"; $I18N::Labels = \"\";");
      GuiTest::GuiInputFixture::TearDown();
   }
   /// A label on the canvas's content, made with the fields.
   GuiTextCtrl* label(const std::string& fields)
   {
      eval(
          ("new GuiControl(Screen) { new GuiTextCtrl(Label) { profile = LabelProfile; extent = \"200 20\"; " +
           fields + " }; }; Canvas.setContent(Screen);")
              .c_str());
      return named<GuiTextCtrl>("Label");
   }
   /// One frame: the pre-render walk lets bound labels follow their variables.
   void frame() { canvas->renderFrame(false, true); }
   /// A registered English language table of the strings, found by controls of langTableMod "Labels".
   LangTable* labelsTable(std::initializer_list<const char*> texts)
   {
      LangTable* table = new LangTable;
      EXPECT_TRUE(table->registerWithSim());
      Vector<String> strings;
      for (const char* text : texts)
         strings.push_back(text);
      table->addLanguage(strings, "English");
      Con::writeVariable("$I18N::Labels", table->getIdString());
      return table;
   }
};
} // namespace

TEST_F(GuiTextCtrlTest, ABoundLabelFollowsItsVariableExceptWhenEmptyOrEqualIgnoringCase)
{
   struct Case
   {
      const char* what;
      const char* before; // the variable's value when the label wakes
      S32 maxLength;
      const char* afterWake;
      const char* setText;  // run after wake, when not null
      const char* variable; // then the variable's new value
      const char* afterFrame;
   } cases[] = {
       {"an empty value empties the text", "", 1024, "", nullptr, "", ""},
       {"an empty value keeps a set text", "", 1024, "", "Hello", "", "Hello"},
       {"another case keeps the text", "Hello", 1024, "Hello", nullptr, "HELLO", "Hello"},
       {"a new value replaces the text", "Hello", 1024, "Hello", nullptr, "World", "World"},
       {"the limit applies at wake only", "abcdef", 3, "abc", nullptr, "ghijkl", "ghijkl"},
       {"the limit keeps whole characters", "ab\xc3\xa9z", 3, "ab", nullptr, "", "ab"},
       {"a negative limit takes all", "abcdef", -1, "abcdef", nullptr, "", "abcdef"},
   };
   for (const Case& c : cases)
   {
      Con::writeVariable("$label", c.before);
      GuiTextCtrl* text =
          label("text = \"Start\"; variable = \"$label\"; maxLength = " + std::to_string(c.maxLength) + ";");
      EXPECT_STREQ(text->getText(), c.afterWake) << c.what;
      if (c.setText)
      {
         text->setText(c.setText);
         EXPECT_STREQ(Con::readVariable("$label"), c.setText) << c.what << ": setText writes the variable";
      }
      Con::writeVariable("$label", c.variable);
      frame();
      EXPECT_STREQ(text->getText(), c.afterFrame) << c.what;
      eval("Screen.delete();");
   }
}

TEST_F(GuiTextCtrlTest, LongTextsAreCutAtAWholeCharacterWithin1024Bytes)
{
   GuiTextCtrl* text = label("");
   struct Case
   {
      std::string text;
      size_t shown;
   } cases[] = {
       {std::string(1024, 'a'), 1024},
       {std::string(1025, 'a'), 1024},
       {std::string(1023, 'a') + "\xc3\xa9", 1023},
       {std::string(1022, 'a') + "\xe2\x82\xac", 1022},
       {std::string(1021, 'a') + "\xe2\x82\xac", 1024},
   };
   for (const Case& c : cases)
   {
      text->setText(c.text.c_str());
      EXPECT_EQ(std::string(text->getText()), c.text.substr(0, c.shown)) << c.text.size();
   }
}

TEST_F(GuiTextCtrlTest, TheTextFieldSetsTheShownTextAndReadsItBack)
{
   GuiTextCtrl* text = label("text = \"First\";");
   EXPECT_STREQ(text->getText(), "First");
   eval("Label.text = \"Second\"; $read = Label.text; $value = Label.getValue();");
   EXPECT_STREQ(text->getText(), "Second");
   EXPECT_STREQ(Con::readVariable("$read"), "Second");
   EXPECT_STREQ(Con::readVariable("$value"), "Second");
   // setText changes the shown text, not the field: reading the field shows the shown text.
   eval("Label.setText(\"Third\"); $read = Label.text;");
   EXPECT_STREQ(Con::readVariable("$read"), "Third");
}

TEST_F(GuiTextCtrlTest, ATextIdPicksTheLanguageTableEntryAndAnUnsetIdChangesNothing)
{
   LangTable* table = labelsTable({"zero", "one"});

   GuiTextCtrl* text = label("text = \"Kept\"; langTableMod = \"Labels\"; textID = \"labelId\";");
   EXPECT_STREQ(text->getText(), "Kept") << "an unset ID leaves the text";
   Con::writeVariable("$labelId", "1");
   eval("Label.setTextID(\"labelId\");");
   EXPECT_STREQ(text->getText(), "one");
   Con::writeVariable("$labelId", "7");
   eval("Label.setTextID(\"labelId\");");
   EXPECT_STREQ(text->getText(), "one") << "no string at the index";
   Con::writeVariable("$labelId", "0");
   eval("Canvas.setContent(new GuiControl()); Canvas.setContent(Screen);");
   EXPECT_STREQ(text->getText(), "zero") << "wake reads the ID again";
   table->deleteObject();
}

TEST_F(GuiTextCtrlTest, AFittedLabelTakesItsTextsWidthAndTheFontHeightPlusFour)
{
   eval("new GuiControl(Screen) { new GuiTextCtrl(Label) { profile = FittedProfile; text = \"Wide text\"; }; "
        "};"
        "Canvas.setContent(Screen);");
   GuiTextCtrl* text = named<GuiTextCtrl>("Label");
   GFont* font = text->getProfile()->font();
   ASSERT_NE(font, nullptr);
   EXPECT_EQ(text->getExtent(),
             Point2I(S32(font->textWidthPrecise("Wide text")), S32(font->getHeight()) + 4));
   text->setText("");
   EXPECT_EQ(text->getExtent().x, 0);
   EXPECT_EQ(text->getExtent().y, S32(font->getHeight()) + 4);
}

TEST_F(GuiTextCtrlTest, ALabelHidesWhenItsAlphaCurveEndsByKeyCountInMilliseconds)
{
   // Four keys: the elapsed milliseconds are held against 3, whatever the curve's span in time.
   eval("new Transition(FadeAway) { dataString[3] = \"0 0 0 0\"; hideWhenFinished = true; };"
        "new Transition(FadeKept) { dataString[3] = \"0 0 0 0\"; hideWhenFinished = false; };"
        "new Transition(FadeFaint) { dataString[3] = \"0.5 0.5 0.5 0.5\"; hideWhenFinished = true; };");
   struct Case
   {
      const char* transition;
      S32 elapsed;
      bool visible;
   } cases[] = {
       {"FadeAway", 2, true},   {"FadeAway", 3, false},  {"FadeAway", 500, false},
       {"FadeAway", -1, false}, {"FadeKept", 500, true}, {"FadeFaint", 500, true},
   };
   for (const Case& c : cases)
   {
      GuiTextCtrl* text = label(std::string("text = \"Fading\"; normalTransition = ") + c.transition + ";");
      text->setWakeTime(S32(Sim::currentTime()) - c.elapsed);
      frame();
      EXPECT_EQ(text->isVisible(), c.visible) << c.transition << " at " << c.elapsed;
      eval("Screen.delete();");
   }
}

TEST_F(GuiTextCtrlTest, ApplyingTheInspectorTakesTheIdThenTheFieldThenTheVariable)
{
   LangTable* table = labelsTable({"zero"});
   Con::writeVariable("$label", "Bound");
   // Each row: the label's fields, and its text after a setText and an inspector apply (the bound
   // variable then holds "Later").
   struct Row
   {
      const char* fields;
      const char* expected;
   };
   const Row rows[] = {
       {"text = \"Field\";", "Field"},
       {"text = \"Field\"; variable = \"$label\";", "Later"},
       {"text = \"Field\"; variable = \"$label\"; langTableMod = \"Labels\"; textID = \"labelId\";", "zero"},
   };
   for (const Row& row : rows)
   {
      Con::writeVariable("$labelId", "");
      GuiTextCtrl* text = label(row.fields);
      text->setText("Shown");
      Con::writeVariable("$label", "Later");
      Con::writeVariable("$labelId", "0");
      text->inspectPostApply();
      EXPECT_STREQ(text->getText(), row.expected) << row.fields;
      eval("Screen.delete();");
   }
   table->deleteObject();
}

TEST_F(GuiTextCtrlTest, NewLabelsTakeTheTransitionNamedTestTextTrans)
{
   eval("new GuiTextCtrl(Before) { profile = LabelProfile; };"
        "new Transition(testTextTrans) { dataString[3] = \"1 1\"; };"
        "new GuiTextCtrl(After) { profile = LabelProfile; };");
   EXPECT_EQ(eval("return Before.transition;"), "");
   EXPECT_EQ(eval("return After.transition;"), "testTextTrans");
   eval("Before.delete(); After.delete(); testTextTrans.delete();");
}
