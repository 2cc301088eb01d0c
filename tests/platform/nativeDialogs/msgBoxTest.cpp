/*
 * Runs message boxes with no person present and checks which button they report, through the C++
 * call, the script function and the exported engine function. A box takes a queued answer from
 * ModalAnswers, or its default button, and that answer is translated to an MR value. While the box
 * is open its text goes to the console, so line listeners can record the modal flag and the cursor
 * at that moment. Tests that might block run under a watchdog, and the script tests need the
 * answer constants bound first.
 */
#include "platform/nativeDialogs/msgBox.h"

#include "console/scriptObjectTestSupport.h"
#include "core/module.h"
#include "platform/nativeDialogs/modalAnswers.h"
#include "windowManager/windowTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace
{
/// Runs 'body' on a thread of its own and fails the program rather than hanging when it has not
/// returned within 5 seconds: a box that waits for a click would never return.
void runWithWatchdog(const std::function<void()>& body)
{
   std::mutex mutex;
   std::condition_variable finished;
   // Read and written under the mutex. It also covers a body that returns before the wait begins,
   // when the notification alone would be missed.
   bool done = false;
   std::thread worker(
       [&]
       {
          body();
          std::lock_guard<std::mutex> lock(mutex);
          done = true;
          finished.notify_one();
       });
   std::unique_lock<std::mutex> lock(mutex);
   if (!finished.wait_for(lock, std::chrono::seconds(5), [&] { return done; }))
   {
      std::fprintf(stderr, "FAILED: a message box waited for a click that cannot come\n");
      // Ends the process at once: joining the stuck worker would hang, and destroying a thread
      // that is still joinable would call std::terminate.
      std::_Exit(1);
   }
   lock.unlock();
   worker.join();
}

/// Console lines printed while a box is open, with the state of the modal-loop flag then.
std::vector<bool>& flagsWhilePrinting()
{
   // A line listener is a plain function with no context argument, so its results go to this
   // shared list. A test must empty it before attaching the listener.
   static std::vector<bool> flags;
   return flags;
}

void recordModalFlag(U32, const char*)
{
   flagsWhilePrinting().push_back(nativeModalLoopActive);
}
} // namespace

TEST(MessageBox, UnattendedBoxesTakeTheDefaultButton)
{
   ModalAnswers::clear();
   struct Case
   {
      // A plain integer, so that a row can hold 9, which names no button set. It is cast at the
      // call.
      S32 buttons;
      S32 expected;
   };
   const Case cases[] = {
       {MBOk, MROk},
       {MBOkCancel, MRCancel},
       {MBRetryCancel, MRCancel},
       {MBSaveDontSave, MRDontSave},
       {MBSaveDontSaveCancel, MRCancel},
       // A value outside the table shows the OK button alone.
       {9, MROk},
   };
   for (const Case& c : cases)
      EXPECT_EQ(Platform::messageBox("T", "M", MBButtons(c.buttons), MIInformation), c.expected) << c.buttons;
}

TEST(MessageBox, QueuedButtonsMapToTheReturnValues)
{
   struct Case
   {
      MBButtons buttons;
      S32 pressed;
      S32 expected;
   };
   // Save boxes answer to Yes and No: Yes comes back as MROk, the same value as an OK button, and
   // No as MRDontSave.
   const Case cases[] = {
       {MBSaveDontSaveCancel, ModalAnswers::Yes, MROk},
       {MBSaveDontSaveCancel, ModalAnswers::No, MRDontSave},
       {MBSaveDontSaveCancel, ModalAnswers::Cancel, MRCancel},
       {MBSaveDontSave, ModalAnswers::Yes, MROk},
       {MBRetryCancel, ModalAnswers::Retry, MRRetry},
       {MBOkCancel, ModalAnswers::Ok, MROk},
       // No such button on the box: the default.
       {MBOkCancel, ModalAnswers::Yes, MRCancel},
   };
   ModalAnswers::clear();
   for (const Case& c : cases)
   {
      // Each box uses up its one entry, even when it does not fit, so no row leaves an answer
      // behind for the next.
      ModalAnswers::push(c.pressed);
      EXPECT_EQ(Platform::messageBox("T", "M", c.buttons, MIQuestion), c.expected)
          << c.buttons << " " << c.pressed;
   }
}

TEST(MessageBox, TablesMapToTheSystemsValues)
{
   EXPECT_EQ(MessageBoxTables::buttonsFlag(MBRetryCancel), 5u);
   EXPECT_EQ(MessageBoxTables::buttonsFlag(MBSaveDontSave), 4u);
   EXPECT_EQ(MessageBoxTables::buttonsFlag(MBSaveDontSaveCancel), 3u);
   // Keys outside a table, such as -1 here and 17 below, give 0. So does 5, a system result with
   // no return value of its own.
   EXPECT_EQ(MessageBoxTables::buttonsFlag(-1), 0u);
   EXPECT_EQ(MessageBoxTables::iconFlag(MIWarning), 0x30u);
   EXPECT_EQ(MessageBoxTables::iconFlag(MIStop), 0x10u);
   EXPECT_EQ(MessageBoxTables::iconFlag(17), 0u);
   EXPECT_EQ(MessageBoxTables::returnValue(7), MRDontSave);
   EXPECT_EQ(MessageBoxTables::returnValue(6), MROk);
   EXPECT_EQ(MessageBoxTables::returnValue(5), 0);
}

TEST(MessageBox, TheBoxPrintsItsTextInsideTheModalLoop)
{
   VL2Test::ConsoleCapture capture;
   ModalAnswers::clear();
   flagsWhilePrinting().clear();
   // Attached just around the box, so that the first recorded flag belongs to a line printed by
   // the box.
   Con::attachLineListener(recordModalFlag);
   Platform::messageBox("Graphics", "The device failed to start.", MBOk, MIStop);
   Con::detachLineListener(recordModalFlag);
   EXPECT_TRUE(capture.contains("Graphics: The device failed to start."));
   ASSERT_FALSE(flagsWhilePrinting().empty());
   EXPECT_TRUE(flagsWhilePrinting().front());
   // The flag must drop again once the box has returned.
   EXPECT_FALSE(nativeModalLoopActive);
}

class MessageBoxWindowTest : public WindowTest::WindowFixture
{
protected:
   void TearDown() override
   {
      // Both the queue and the setting outlast a window, so they are reset here and not left to
      // the base fixture.
      ModalAnswers::clear();
      Con::removeVariable(ModalAnswers::InteractiveSetting);
      WindowTest::WindowFixture::TearDown();
   }
};

TEST_F(MessageBoxWindowTest, ABoxUnderXvfbNeverWaits)
{
   if (!WindowTest::useXvfb())
      GTEST_SKIP() << "Xvfb is not installed";
   // There is a window on a display here, but the interactive setting is not written, so the box
   // must still answer itself.
   PlatformWindow* window = manager()->createWindow(nullptr, GFXVideoMode(), true);
   ASSERT_NE(window, nullptr);
   // 0 is none of the expected results, so a call that stored nothing would be noticed.
   S32 unattended = 0;
   S32 queued = 0;
   // Both boxes share the watchdog's 5 seconds.
   runWithWatchdog(
       [&]
       {
          unattended =
              Platform::messageBox("Question", "Save the mission?", MBSaveDontSaveCancel, MIQuestion);
          // Pushed only after the first box has returned. Any earlier, that box would take the No
          // instead of its default.
          ModalAnswers::push(ModalAnswers::No);
          queued = Platform::messageBox("Question", "Save the mission?", MBSaveDontSaveCancel, MIQuestion);
       });
   EXPECT_EQ(unattended, MRCancel);
   EXPECT_EQ(queued, MRDontSave);
}

TEST_F(MessageBoxWindowTest, TheInteractiveSettingDoesNotShowBoxesOnDriversWithoutADisplay)
{
   WindowTest::useDummyVideo();
   ASSERT_NE(manager()->createWindow(nullptr, GFXVideoMode(), true), nullptr);
   // The setting asks for a person, but the dummy driver shows nothing, so the OK box must still
   // return by itself.
   Con::writeVariable(ModalAnswers::InteractiveSetting, "1");
   S32 answer = 0;
   runWithWatchdog([&] { answer = Platform::messageBox("Note", "Done.", MBOk, MIInformation); });
   EXPECT_EQ(answer, MROk);
}

std::vector<bool>& cursorShownWhilePrinting()
{
   static std::vector<bool> shown;
   return shown;
}

// The listener below reaches the window through this pointer, so it must be set before the
// listener is attached. It is not cleared afterwards and is of use only while the test's window
// exists.
PlatformWindow* gBoxWindow = nullptr;

void recordCursor(U32, const char*)
{
   cursorShownWhilePrinting().push_back(gBoxWindow->isCursorVisible());
}

// A box needs the mouse: the first window's hidden cursor shows while the box is open and hides
// again after it.
TEST_F(MessageBoxWindowTest, TheCursorShowsWhileABoxIsOpen)
{
   WindowTest::useDummyVideo();
   gBoxWindow = manager()->createWindow(nullptr, GFXVideoMode(), true);
   ASSERT_NE(gBoxWindow, nullptr);
   // Hidden first and checked, so that a visible cursor during the box can only come from the box
   // itself.
   gBoxWindow->setCursorVisible(false);
   ASSERT_FALSE(gBoxWindow->isCursorVisible());
   cursorShownWhilePrinting().clear();
   Con::attachLineListener(recordCursor);
   Platform::messageBox("Note", "Done.", MBOk, MIInformation);
   Con::detachLineListener(recordCursor);
   ASSERT_FALSE(cursorShownWhilePrinting().empty());
   EXPECT_TRUE(cursorShownWhilePrinting().front());
   EXPECT_FALSE(gBoxWindow->isCursorVisible());
}

class MessageBoxScriptTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      ModalAnswers::clear();
      // The engine binds the answer constants once the object system runs.
      if (Module* module = answerConstantsModule())
         module->initialize();
   }

   static Module* answerConstantsModule()
   {
      // The module is found by this exact text, which includes a source path.
      return ModuleManager::findModule("AFTER_MODULE_INIT( Sim ) in platform/nativeDialogs/msgBox");
   }
};

TEST_F(MessageBoxScriptTest, TheConsoleFunctionDefaultsToOkCancel)
{
   // With nothing queued the box takes Cancel, value 2, which shows that OK/Cancel is the default
   // set.
   EXPECT_EQ(eval("return messageBox(\"Error\", \"\");"), "2");
   ModalAnswers::push(ModalAnswers::Ok);
   EXPECT_EQ(eval("return messageBox(\"Error\", \"\");"), "1");
   ModalAnswers::push(ModalAnswers::No);
   // The button name matches whatever its case, and No gives MRDontSave, value 4.
   EXPECT_EQ(eval("return messageBox(\"Save\", \"Save it?\", \"saveDONTsaveCancel\", \"question\");"), "4");
   // A text that names no button set gives 0: the OK button alone.
   EXPECT_EQ(eval("return messageBox(\"T\", \"M\", \"1\");"), "1");
}

TEST_F(MessageBoxScriptTest, IconAndButtonNamesIgnoreCaseAndUnknownNamesGiveZero)
{
   struct Case
   {
      S32* type;
      const char* text;
      S32 expected;
   };
   // The unknown icon names "Bogus" and "2" both end at MIWarning, the icon whose value is 0.
   const Case cases[] = {
       {&TypeMBIcons, "question", MIQuestion},
       {&TypeMBIcons, "STOP", MIStop},
       {&TypeMBIcons, "Bogus", MIWarning},
       {&TypeMBIcons, "2", MIWarning},
       {&TypeMBButtons, "retrycancel", MBRetryCancel},
   };
   for (const Case& c : cases)
   {
      // Starts at -1, which no row expects, so a parse that writes nothing fails.
      S32 value = -1;
      const char* argv[] = {c.text};
      Con::parseTypedValue(*c.type, &value, 0, 1, argv, nullptr, 0);
      EXPECT_EQ(value, c.expected) << c.text;
   }
   S32 dontSave = MRDontSave;
   EXPECT_STREQ(Con::formatTypedValue(TypeMBReturnVal, &dontSave, 0, nullptr, 0), "DontSave");
   // 9 is no return value. Formatting it must give an empty text, not a null pointer, which
   // EXPECT_STREQ would tell apart.
   S32 outside = 9;
   EXPECT_STREQ(Con::formatTypedValue(TypeMBReturnVal, &outside, 0, nullptr, 0), "");
}

TEST_F(MessageBoxScriptTest, TheAnswerConstantsCannotBeChanged)
{
   // They are bound by a module of their own that starts after "Sim".
   Module* module = answerConstantsModule();
   ASSERT_NE(module, nullptr);
   EXPECT_TRUE(module->runsAfter(ModuleManager::findModule("Sim"), Module::ModeInitialize));
   EXPECT_EQ(eval("return $MROk SPC $MRCancel SPC $MRRetry SPC $MRDontSave;"), "1 2 3 4");
   // The write must have no effect: the value read back is still 4.
   eval("$MRDontSave = 7;");
   EXPECT_EQ(eval("return $MRDontSave;"), "4");
}

TEST_F(MessageBoxScriptTest, TheExportNeedsAnInitialisedEngine)
{
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnmessageBox"),
                "S32 messageBox( const char* title, const char* message, MBButtons buttons, MBIcons icons )");
   // The export takes its four arguments packed in one record, with the texts as UTF-16.
   typedef S32 (*MessageBoxExport)(EngineArgRecord<const UTF16*, const UTF16*, MBButtons, MBIcons>);
   MessageBoxExport messageBox = MessageBoxExport(ConsoleTest::findExport("fnmessageBox")->address());
   // Before the engine is initialised the call logs an error and returns 0, which differs from the
   // answers 1 to 4.
   EXPECT_EQ(messageBox({u"T", u"M", MBOk, MIStop}), 0);
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelError, "EngineAPI: Engine not initialized when calling messageBox"));
   // Counts the engine as initialised, so the same call now reaches the box and returns its OK.
   ConsoleTest::EngineInitializedScope initialized;
   EXPECT_EQ(messageBox({u"T", u"M", MBOk, MIStop}), MROk);
}
