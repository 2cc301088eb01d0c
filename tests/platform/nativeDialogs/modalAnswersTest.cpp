/*
 * Checks the queue of prepared answers that stands in for a person at message boxes, menus and
 * file dialogs. Tests and scripts push buttons, command numbers or lists of paths, and a question
 * takes the next entry if it fits, or else falls back to a default button, no command or a cancel.
 * The queue outlives a single test, so the tests that use it clear it first. The last fixture
 * covers when a real person may be asked instead.
 */
#include "platform/nativeDialogs/modalAnswers.h"

#include "console/scriptTestSupport.h"
#include "windowManager/windowTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace ModalAnswers;

// A zero ends each list, because the functions receive a bare pointer and no count.
const S32 kOk[] = {Ok, 0};
const S32 kOkCancel[] = {Ok, Cancel, 0};
const S32 kYesNo[] = {Yes, No, 0};
const S32 kYesNoCancel[] = {Yes, No, Cancel, 0};
const S32 kRetryCancel[] = {Retry, Cancel, 0};

Vector<String> paths(std::initializer_list<const char*> names)
{
   Vector<String> list;
   for (const char* name : names)
      list.push_back(String(name));
   return list;
}
} // namespace

TEST(ModalAnswers, TheDefaultIsCancelElseTheLastButton)
{
   struct Case
   {
      const S32* buttons;
      S32 expected;
   };
   // Only the Yes/No list lacks Cancel, so its last button, No, is the default.
   const Case cases[] = {
       {kOk, Ok}, {kOkCancel, Cancel}, {kYesNo, No}, {kYesNoCancel, Cancel}, {kRetryCancel, Cancel},
   };
   for (const Case& c : cases)
      EXPECT_EQ(defaultAnswer(c.buttons), c.expected);
}

TEST(ModalAnswers, EachQuestionTakesTheNextAnswerThatFitsIt)
{
   VL2Test::ConsoleCapture capture;
   clear();
   push(Yes);
   push(Retry);
   // The queue now holds Yes, Retry and one path entry, in that order, for the first three
   // questions.
   pushPaths(paths({"/tmp/a"}));
   EXPECT_EQ(ask("Box", "one", kYesNo, No), Yes);
   // Retry is no button of a Yes/No question: the default is taken and the answer used up.
   EXPECT_EQ(ask("Box", "two", kYesNo, No), No);
   // Paths answer dialogs only.
   EXPECT_EQ(ask("Box", "three", kOkCancel, Cancel), Cancel);
   // The queue is empty by now, yet the question still prints its line and gets its default.
   EXPECT_EQ(ask("Box", "four", kOkCancel, Cancel), Cancel);
   for (const char* line : {"Box: one", "Box: two", "Box: three", "Box: four"})
      EXPECT_TRUE(capture.contains(line)) << line;
}

TEST(ModalAnswers, MenusAnswerAQueuedCommandOfTheirsOrNothing)
{
   VL2Test::ConsoleCapture capture;
   clear();
   Vector<S32> commands;
   commands.push_back(101);
   commands.push_back(102);
   EXPECT_EQ(chooseMenuCommand("Edit", "Cut, Copy", commands), None);
   EXPECT_TRUE(capture.contains("Edit: Cut, Copy"));
   push(102);
   EXPECT_EQ(chooseMenuCommand("Edit", "Cut, Copy", commands), 102);
   // 7 is neither 101 nor 102, so the menu reports no choice rather than passing on a foreign
   // command.
   push(7);
   EXPECT_EQ(chooseMenuCommand("Edit", "Cut, Copy", commands), None);
}

TEST(ModalAnswers, DialogsTakeQueuedPathsAndOtherwiseCancel)
{
   VL2Test::ConsoleCapture capture;
   clear();
   Vector<String> chosen;
   EXPECT_FALSE(chooseFiles("Open", "/home", &chosen));
   EXPECT_TRUE(capture.contains("Open: /home"));
   pushPaths(paths({"a.txt", "b.txt"}));
   ASSERT_TRUE(chooseFiles("Open", "/home", &chosen));
   ASSERT_EQ(chosen.size(), 2u);
   EXPECT_STREQ(chosen[1].chars(), "b.txt");
   // A button is no answer to a file dialog, so this counts as a cancel.
   push(Ok);
   EXPECT_FALSE(chooseFiles("Open", "/home", &chosen));
}

TEST(ModalAnswers, LoopScopeMarksTheModalLoop)
{
   EXPECT_FALSE(nativeModalLoopActive);
   {
      ModalLoopScope scope;
      EXPECT_TRUE(nativeModalLoopActive);
   }
   EXPECT_FALSE(nativeModalLoopActive);
}

class ModalAnswersScriptTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      // Entries left by an earlier test would otherwise be popped here first.
      clear();
   }
   void TearDown() override
   {
      clear();
      ScriptRunTest::ScriptFixture::TearDown();
   }
};

TEST_F(ModalAnswersScriptTest, ScriptsQueueButtonsCommandsAndFiles)
{
   // Words become button answers, "dontsave" No and "Save" Yes, while the number 205 is queued as
   // it is.
   eval("pushModalAnswer(\"dontsave\"); pushModalAnswer(\"Save\"); pushModalAnswer(205);");
   S32 answer;
   ASSERT_TRUE(pop(&answer));
   EXPECT_EQ(answer, No);
   ASSERT_TRUE(pop(&answer));
   EXPECT_EQ(answer, Yes);
   ASSERT_TRUE(pop(&answer));
   EXPECT_EQ(answer, 205);
   EXPECT_FALSE(pop(&answer));

   eval("pushModalAnswer(\"perhaps\");");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "pushModalAnswer - unknown answer \"perhaps\""));
   // The unknown word is reported and adds no entry.
   EXPECT_FALSE(pop(&answer));

   eval("pushFileDialogAnswer(\"/a\", \"/b\", \"/c\");");
   Vector<String> chosen;
   ASSERT_TRUE(chooseFiles("Open", "", &chosen));
   // The three arguments form one entry, which a single dialog takes whole.
   EXPECT_EQ(chosen.size(), 3u);

   eval("pushModalAnswer(\"OK\"); clearModalAnswers();");
   EXPECT_FALSE(pop(&answer));
}

class ModalAnswersPersonTest : public WindowTest::WindowFixture
{
protected:
   void TearDown() override
   {
      // The setting is a console variable that would outlast the test and let later boxes wait for
      // a person.
      Con::removeVariable(InteractiveSetting);
      WindowTest::WindowFixture::TearDown();
   }
};

TEST_F(ModalAnswersPersonTest, NobodyAnswersWithoutTheSettingAndAWindowOnARealDisplay)
{
   Con::writeVariable(InteractiveSetting, "1");
   EXPECT_TRUE(isHeadless()) << "no window yet";
   WindowTest::useDummyVideo();
   ASSERT_NE(manager()->createWindow(nullptr, GFXVideoMode(), false), nullptr);
   EXPECT_TRUE(isHeadless()) << "SDL's dummy driver shows nothing";
   // The window of the dummy driver must go before another display is chosen.
   PlatformWindowManager::destroySingleton();

   if (!WindowTest::useXvfb())
      GTEST_SKIP() << "Xvfb is not installed";
   ASSERT_NE(manager()->createWindow(nullptr, GFXVideoMode(), false), nullptr);
   // The window stays the same from here on, so the setting alone decides the two results.
   Con::writeVariable(InteractiveSetting, "0");
   EXPECT_TRUE(isHeadless()) << "a display alone is no person";
   Con::writeVariable(InteractiveSetting, "1");
   EXPECT_FALSE(isHeadless());
}
