/*
 * Checks the CD audio device list with no drive and with two fake ones: opening, switching,
 * closing, playing and the last-error text. The fake devices write their calls to one shared log,
 * so a test can compare the exact order across devices. The list is global, so the fixture empties
 * it before and after each test.
 */
#include "platform/platformRedBook.h"
#include "platform/fakeRedBookDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Lies outside the fixture because the devices still write to it when TearDown deletes them.
std::vector<std::string> gCalls;

class RedBookTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // Devices left from before are deleted first and the log is cleared last, so it starts
      // empty.
      RedBook::destroy();
      RedBook::installWin32Devices();
      gCalls.clear();
   }
   void TearDown() override { RedBook::destroy(); }
};
} // namespace

TEST_F(RedBookTest, WithoutADriveEveryOperationAnswersNoDevice)
{
   EXPECT_EQ(RedBook::getDeviceCount(), 0u);
   EXPECT_FALSE(RedBook::open(nullptr));
   EXPECT_STREQ(RedBook::getLastError(), "Failed to find device");
   EXPECT_FALSE(RedBook::open("D:\\"));
   EXPECT_STREQ(RedBook::getLastError(), "Failed to find device");

   EXPECT_STREQ(RedBook::getDeviceName(0), "");
   EXPECT_STREQ(RedBook::getLastError(), "Invalid device index");
   // Both indexes give the same message, so the first one is removed before the second is tried.
   RedBook::setLastError("");
   EXPECT_STREQ(RedBook::getDeviceName(-1), "");
   EXPECT_STREQ(RedBook::getLastError(), "Invalid device index");

   struct Operation
   {
      const char* name;
      // The lambdas capture nothing, so they convert to plain function pointers. Track count and
      // volume answer zero without a device, which the comparison turns into false like the
      // others.
      bool (*call)();
   } operations[] = {
       {"close", [] { return RedBook::close(); }},
       {"play", [] { return RedBook::play(0); }},
       {"stop", [] { return RedBook::stop(); }},
       {"getTrackCount", [] { return RedBook::getTrackCount() != 0; }},
       {"getVolume", [] { return RedBook::getVolume() != 0.0f; }},
       {"setVolume", [] { return RedBook::setVolume(0.5f); }},
   };
   for (const Operation& operation : operations)
   {
      RedBook::setLastError("");
      EXPECT_FALSE(operation.call()) << operation.name;
      EXPECT_STREQ(RedBook::getLastError(), "No device is currently open") << operation.name;
   }
}

TEST_F(RedBookTest, OpeningAnotherDeviceClosesTheCurrentOne)
{
   // The second argument decides whether opening succeeds, so the E: device will refuse.
   RedBook::installDevice(new VL2Test::FakeRedBookDevice("D:\\", true, &gCalls));
   RedBook::installDevice(new VL2Test::FakeRedBookDevice("E:\\", false, &gCalls));
   EXPECT_EQ(RedBook::getDeviceCount(), 2u);
   EXPECT_STREQ(RedBook::getDeviceName(1), "E:\\");

   // Null picks the first installed device, D:.
   EXPECT_TRUE(RedBook::open(nullptr));
   EXPECT_EQ(RedBook::getTrackCount(), 3u);
   EXPECT_FLOAT_EQ(RedBook::getVolume(), 0.5f);
   // Tracks count from 0, so with three of them 3 is just past the last.
   EXPECT_FALSE(RedBook::play(3));

   // A device that fails to open stays current.
   EXPECT_FALSE(RedBook::open("e:\\"));
   EXPECT_TRUE(RedBook::close());
   EXPECT_FALSE(RedBook::close());
   EXPECT_STREQ(RedBook::getLastError(), "No device is currently open");

   EXPECT_FALSE(RedBook::openByName(nullptr));
   EXPECT_STREQ(RedBook::getLastError(), "Invalid device name");
   EXPECT_FALSE(RedBook::openDevice(nullptr));
   EXPECT_STREQ(RedBook::getLastError(), "Invalid device passed");

   EXPECT_TRUE(RedBook::open("D:\\"));
   RedBook::destroy();
   // Switching closes D: before E: is opened, and E: is closed although its opening failed. The
   // final destroy closes the open D: and then deletes both in the order they were installed.
   std::vector<std::string> expected = {"open D:\\", "close D:\\", "open E:\\",   "close E:\\",
                                        "open D:\\", "close D:\\", "delete D:\\", "delete E:\\"};
   EXPECT_EQ(gCalls, expected);
   EXPECT_EQ(RedBook::getDeviceCount(), 0u);
}

TEST_F(RedBookTest, LastErrorTextsAreBounded)
{
   // The longest text accepted is 1023 characters, or 1024 bytes with its terminator. One
   // character more is not cut but replaced by a fixed message, and null is treated the same way.
   RedBook::setLastError(std::string(1023, 'x').c_str());
   EXPECT_EQ(std::strlen(RedBook::getLastError()), 1023u);
   RedBook::setLastError(std::string(1024, 'x').c_str());
   EXPECT_STREQ(RedBook::getLastError(), "Invalid error string passed");
   RedBook::setLastError(nullptr);
   EXPECT_STREQ(RedBook::getLastError(), "Invalid error string passed");
}
