/*
 * Calls the CD audio script functions through the console and checks the text they return, the
 * last error and the argument counts. Numbers and flags come back as text, such as "1" or "0.5".
 * The device list and the error text are shared by the whole process, so the tests that use
 * devices empty the list first.
 */
#include "console/consoleTestSupport.h"
#include "platform/fakeRedBookDevice.h"
#include "platform/platformRedBook.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Null becomes "(missing)", so it cannot pass for the empty text that several checks expect.
std::string callRedBook(std::initializer_list<const char*> args)
{
   const char* result = ConsoleTest::call(args);
   return result ? result : "(missing)";
}
} // namespace

TEST(RedBookFunctionsTest, WithoutADriveScriptsSeeNoDevice)
{
   ConsoleTest::startConsole();
   RedBook::destroy();
   RedBook::installWin32Devices();

   EXPECT_EQ(callRedBook({"redbookGetDeviceCount"}), "0");
   EXPECT_EQ(callRedBook({"redbookOpen"}), "0");
   EXPECT_EQ(callRedBook({"redbookGetLastError"}), "Failed to find device");
   EXPECT_EQ(callRedBook({"redbookGetDeviceName", "0"}), "");
   EXPECT_EQ(callRedBook({"redbookGetLastError"}), "Invalid device index");

   for (std::initializer_list<const char*> args : {std::initializer_list<const char*>{"redbookClose"},
                                                   {"redbookPlay", "0"},
                                                   {"redbookStop"},
                                                   {"redbookGetTrackCount"},
                                                   {"redbookGetVolume"},
                                                   {"redbookSetVolume", "0.5"}})
   {
      // Cleared in each round, so the message must come from this call and not from the one
      // before.
      RedBook::setLastError("");
      EXPECT_EQ(callRedBook(args), "0") << *args.begin();
      EXPECT_EQ(callRedBook({"redbookGetLastError"}), "No device is currently open") << *args.begin();
   }
}

TEST(RedBookFunctionsTest, ScriptsDriveTheCurrentDevice)
{
   ConsoleTest::startConsole();
   RedBook::destroy();
   // RedBook takes over the device, and the destroy call at the end deletes it.
   RedBook::installDevice(new VL2Test::FakeRedBookDevice("D:\\"));
   EXPECT_EQ(callRedBook({"redbookGetDeviceCount"}), "1");
   EXPECT_EQ(callRedBook({"redbookGetDeviceName", "0"}), "D:\\");
   // The name is matched without regard to letter case.
   EXPECT_EQ(callRedBook({"redbookOpen", "d:\\"}), "1");
   EXPECT_EQ(callRedBook({"redbookGetTrackCount"}), "3");
   EXPECT_EQ(callRedBook({"redbookGetVolume"}), "0.5");
   EXPECT_EQ(callRedBook({"redbookPlay", "1"}), "1");
   EXPECT_EQ(callRedBook({"redbookClose"}), "1");
   RedBook::destroy();
}

TEST(RedBookFunctionsTest, ArgumentCountsAreChecked)
{
   ConsoleTest::startConsole();
   ConsoleTest::LevelCapture capture;
   // One argument is accepted, as is none, so two is the first count that is refused.
   EXPECT_EQ(callRedBook({"redbookOpen", "a", "b"}), "");
   EXPECT_EQ(callRedBook({"redbookPlay"}), "");
   EXPECT_EQ(callRedBook({"redbookGetLastError", "x"}), "");
   U32 complaints = 0;
   for (const auto& line : capture.all())
      if (line.text.find("wrong number of arguments") != std::string::npos)
         complaints++;
   EXPECT_EQ(complaints, 3u);
}
