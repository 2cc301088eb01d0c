// The FMOD console helpers over the stand-in: presets, the DSP dump, the memory report and the
// limiter, and what they do before any FMOD device exists.

#include "sfx/fmod/sfxFMODTestSupport.h"

#include <memory>

using namespace FmodEngineTest;

// Owns the device but does not create one in SetUp, so a test can also look at the helpers before
// any device exists. Tests that need one call startDevice() or make their own.
class FMODConsoleFunctionsTest : public FMODFixture
{
protected:
   void SetUp() override
   {
      FMODFixture::SetUp();
      Con::writeVariable("$_forceAllMainThread", "1");
   }
   // The device goes first, while the variable and the base fixture it was made under are still in
   // place. Resetting an empty pointer does nothing, so tests without a device need no special
   // case.
   void TearDown() override
   {
      device.reset();
      Con::writeVariable("$_forceAllMainThread", "");
      FMODFixture::TearDown();
   }
   // Uses the full provider, which includes the event system; a test that must do without it takes
   // makeExOnlyProvider() instead.
   void startDevice()
   {
      SFXFMODProvider* made = makeFullProvider();
      device.reset(made->createDevice("", false, 32));
      ASSERT_TRUE(device);
   }
   std::unique_ptr<SFXDevice> device;
};

TEST_F(FMODConsoleFunctionsTest, WithoutAnyDeviceOnlyTheMemoryReportPrints)
{
   // The test means nothing if a device has already set the function table, so it stops here in
   // that case.
   ASSERT_EQ(SFXFMODDevice::fmodFunctions, nullptr);
   VL2Test::ConsoleCapture console;
   for (const char* name : {"fmodAddLimiter", "fmodAddTestReverbEnvironments", "fmodDumpDSPInfo"})
      ASSERT_TRUE(ConsoleTest::call({name})) << name;
   ConsoleTest::call({"fmodSet2DReverb", "1"});
   ConsoleTest::call({"fmodSet3DReverb", "1"});
   ConsoleTest::call({"fmodDumpMemoryStats"});
   // Compares the whole output, so the five calls before the report must have printed nothing at
   // all.
   EXPECT_EQ(console.lines(), (std::vector<std::string>{"Fmod current: 0, max: 0"}));
}

TEST_F(FMODConsoleFunctionsTest, ReverbPresetsReachFmod)
{
   startDevice();
   struct Row
   {
      const char* argument;
      int environment;
   };
   // Only "1" and "2" choose a preset here; another number, zero and a word all end in environment
   // -1. The 2D and 3D helpers must agree on each argument.
   for (const Row& row : {Row{"1", 10}, Row{"2", 3}, Row{"7", -1}, Row{"0", -1}, Row{"none", -1}})
   {
      ConsoleTest::call({"fmodSet2DReverb", row.argument});
      EXPECT_EQ(fmod.getInt("reverbEnvironment"), row.environment) << row.argument;
      ConsoleTest::call({"fmodSet3DReverb", row.argument});
      EXPECT_EQ(fmod.getInt("ambientReverbEnvironment"), row.environment) << row.argument;
   }
   // These read the state left by the last row, "none".
   EXPECT_EQ(fmod.getInt("reverbFlags"), 0x33F);
   EXPECT_EQ(fmod.getInt("ambientReverbRoom"), -10000);

   // Fails one call with code 37; the console line has to carry both the number and its name.
   fmod.failNext("FMOD_System_SetReverbProperties", 37, 1);
   VL2Test::ConsoleCapture console;
   ConsoleTest::call({"fmodSet2DReverb", "1"});
   EXPECT_TRUE(console.contains("FMOD error! (37) FMOD_ERR_INVALID_PARAM"));
}

// Both steps are made to fail. Two lines in the output show that the first failure does not keep
// the second step from running.
TEST_F(FMODConsoleFunctionsTest, ThreeDimensionalReverbReportsEachFailedStep)
{
   startDevice();
   fmod.failNext("FMOD_EventSystem_SetReverbProperties", 37, 1);
   fmod.failNext("FMOD_System_SetReverbAmbientProperties", 37, 1);
   VL2Test::ConsoleCapture console;
   ConsoleTest::call({"fmodSet3DReverb", "1"});
   // The line keeps the line end of its format.
   EXPECT_EQ(console.lines(), (std::vector<std::string>{"FMOD error! (37) FMOD_ERR_INVALID_PARAM\n",
                                                        "FMOD error! (37) FMOD_ERR_INVALID_PARAM\n"}));

   // Without the event system only the ambient reverb is set.
   device.reset();
   // The old device was reset on its own line because reset() with a new device would create that
   // one before destroying the old.
   device.reset(makeExOnlyProvider()->createDevice("", false, 32));
   ASSERT_TRUE(device);
   console.clear();
   ConsoleTest::call({"fmodSet3DReverb", "2"});
   EXPECT_EQ(fmod.getInt("ambientReverbEnvironment"), 3);
   // A missing event system is not an error, so nothing is printed.
   EXPECT_TRUE(console.lines().empty());
}

TEST_F(FMODConsoleFunctionsTest, DspDumpListsEveryKnownTypeAndReleasesIt)
{
   startDevice();
   fmod.failNext("FMOD_System_CreateDSPByType", 78, 1); // type 1 is skipped silently
   VL2Test::ConsoleCapture console;
   ConsoleTest::call({"fmodDumpDSPInfo"});
   const std::vector<std::string>& lines = console.lines();
   // Counts the rules of 64 dashes, which come out at 19 with the first type refused.
   EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(64, '-')), 19);
   EXPECT_FALSE(console.contains("DSP: Oscillator"));
   auto at = std::find(lines.begin(), lines.end(), "DSP: Lowpass");
   ASSERT_NE(at, lines.end());
   // The 13 lines cover the heading and the first of the two parameters. The upper bound stops at
   // the end of the output, so a dump cut short fails the comparison instead of reading past the
   // vector.
   std::vector<std::string> block(at, std::min(at + 13, lines.end()));
   EXPECT_EQ(block, (std::vector<std::string>{
                        "DSP: Lowpass", "Version: 1.256", "Channels: 0", "Parameters: 2", "", "* Parameter 0",
                        "Name: Cutoff freq", "Label: ", "Description: Cutoff freq of Lowpass",
                        "Min: -100.000000", "Max: 100.000000", "Value: 0.000000 (0.00)", ""}));
   // Every unit the dump created has been released again.
   EXPECT_EQ(fmod.getInt("dsps"), 0);

   ConsoleTest::call({"fmodAddLimiter"});
   EXPECT_TRUE(console.contains("FMOD: Limiter created ok, setting parameters"));
   EXPECT_EQ(fmod.getInt("calls:FMOD_DSP_SetParameter"), 4);
   EXPECT_EQ(fmod.getInt("dsps"), 1); // made and set up, never added nor released

   // Without this the lines of the dump and the limiter would be counted as part of the report.
   console.clear();
   ConsoleTest::call({"fmodDumpMemoryStats"});
   ASSERT_EQ(console.lines().size(), 1u);
   // rfind with position 0 tests for a prefix; the amounts themselves are left open.
   EXPECT_EQ(console.lines()[0].rfind("Fmod current: ", 0), 0u);
   // The report asks FMOD not to wait for its statistics.
   EXPECT_EQ(fmod.getInt("calls:FMOD_Memory_GetStats"), 1);
   EXPECT_EQ(fmod.getInt("memoryStatsNotBlocking"), 1);
}

// The limiter comes from the same creation call as the dumped types, so failing that call once is
// enough. No parameter may be set on a unit that was never made.
TEST_F(FMODConsoleFunctionsTest, ALimiterFmodCannotMakeIsReportedAndNotSetUp)
{
   startDevice();
   fmod.failNext("FMOD_System_CreateDSPByType", 78, 1);
   VL2Test::ConsoleCapture console;
   ConsoleTest::call({"fmodAddLimiter"});
   EXPECT_TRUE(console.contains("FMOD: Failed to create limiter"));
   EXPECT_FALSE(console.contains("FMOD: Limiter created ok, setting parameters"));
   EXPECT_EQ(fmod.getInt("calls:FMOD_DSP_SetParameter"), 0);
   EXPECT_EQ(fmod.getInt("dsps"), 0);
}

TEST_F(FMODConsoleFunctionsTest, TestReverbsAreMadeStepByStep)
{
   startDevice();
   VL2Test::ConsoleCapture console;
   ConsoleTest::call({"fmodAddTestReverbEnvironments"});
   EXPECT_TRUE(console.lines().empty());
   // One ambient setting and two reverbs, each given properties and a position.
   EXPECT_EQ(fmod.getInt("calls:FMOD_EventSystem_SetReverbAmbientProperties"), 1);
   EXPECT_EQ(fmod.getInt("calls:FMOD_EventReverb_SetProperties"), 2);
   EXPECT_EQ(fmod.getInt("calls:FMOD_EventReverb_Set3DAttributes"), 2);

   // A failing step is reported and the next one follows.
   fmod.failNext("FMOD_EventSystem_CreateReverb", 33, 1);
   ConsoleTest::call({"fmodAddTestReverbEnvironments"});
   EXPECT_TRUE(console.contains("FMOD error! (33) FMOD_ERR_INTERNAL"));
   // The counter runs on from the first call: 2 + 2 = 4. Both positions are set again even though
   // one reverb could not be created.
   EXPECT_EQ(fmod.getInt("calls:FMOD_EventReverb_Set3DAttributes"), 4);
}
