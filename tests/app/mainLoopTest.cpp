// The main loop: the time handler driven directly, and vl2 runs that start, fail or quit.

#include "app/mainLoop.h"
#include "console/simTestSupport.h"
#include "platform/platformTime.h"
#include "support/runFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// The timing settings are static members of StandardMainLoop, so they outlive a test. TearDown
// puts them back before the base fixture ends, so a test may leave them at any value.
class AdvanceFrameTime : public SimTest::SimFixture
{
protected:
   void TearDown() override
   {
      StandardMainLoop::timeScale = 1.0f;
      StandardMainLoop::timeAdvance = 0;
      StandardMainLoop::frameSkip = 0;
      SimTest::SimFixture::TearDown();
   }
};
} // namespace

// The virtual clock takes the clamped elapsed time, while sim time also goes through scale, fixed
// advance and frame skip. With 33 ms at scale 0.5 the virtual clock moves 33 and sim time 16, as
// 16.5 is truncated.
TEST_F(AdvanceFrameTime, ClampsScalesAndLimitsTheAdvance)
{
   const struct
   {
      S32 elapsed;
      F32 timeScale;
      // 0 means no fixed advance. A negative value still counts as set: in the last row -5
      // replaces the 20 ms that elapsed and is then raised to 0.
      S32 timeAdvance;
      S32 frameSkip;
      U32 virtualAdvance;
      U32 simAdvance;
   } cases[] = {
       {5000, 1.0f, 0, 0, 1024, 1024}, // one event never counts more than 1024 ms
       {33, 0.5f, 0, 0, 33, 16},       // scaled and truncated; the virtual clock stays unscaled
       {33, 0.5f, 10, 0, 33, 10},      // a fixed advance wins over the scale
       {100, 1.0f, 0, 1, 100, 32},     // frame skipping allows one tick
       {20, 1.0f, 0, 1, 20, 20},       {20, -1.0f, 0, 0, 20, 0}, // time never runs backwards
       {20, 1.0f, -5, 0, 20, 0},
   };
   for (const auto& c : cases)
   {
      StandardMainLoop::timeScale = c.timeScale;
      StandardMainLoop::timeAdvance = c.timeAdvance;
      StandardMainLoop::frameSkip = c.frameSkip;
      // Both clocks run on from row to row, so only differences are compared.
      const U32 virtualBefore = Platform::virtualMillis();
      const U32 simBefore = Sim::currentTime();
      StandardMainLoop::advanceFrameTime(c.elapsed);
      EXPECT_EQ(Platform::virtualMillis() - virtualBefore, c.virtualAdvance)
          << c.elapsed << " " << c.timeScale;
      EXPECT_EQ(Sim::currentTime() - simBefore, c.simAdvance) << c.elapsed << " " << c.timeScale;
      // "Sim::Time" follows the virtual clock, not sim time.
      EXPECT_FLOAT_EQ(Con::readFloatVariable("Sim::Time", -1.0f), F32(Platform::virtualMillis()) / 1000.0f);
   }
}

// Only 1 ms elapses in each call, so the settings decide whether a tick falls due. The fixed 32 ms
// makes a whole tick; a scale of 0 then stops sim time.
TEST_F(AdvanceFrameTime, ReportsTicksOfTheProcessLists)
{
   StandardMainLoop::timeAdvance = 32;
   StandardMainLoop::advanceFrameTime(1);
   EXPECT_TRUE(Con::readBoolVariable("$pref::hasServerTicked", false));
   EXPECT_TRUE(Con::readBoolVariable("$pref::hasClientTicked", false));
   // The fixed advance has to go first, as it wins over the scale and would move sim time by 32 ms
   // again.
   StandardMainLoop::timeAdvance = 0;
   StandardMainLoop::timeScale = 0.0f;
   StandardMainLoop::advanceFrameTime(1);
   // The defaults are the opposite of what is expected, so a variable that was never written fails
   // the check too.
   EXPECT_FALSE(Con::readBoolVariable("$pref::hasServerTicked", true));
   EXPECT_FALSE(Con::readBoolVariable("$pref::hasClientTicked", true));
}

TEST(MainLoopPacing, PlatformIntervalsAreLimitedToOneTo200Milliseconds)
{
   const struct
   {
      S32 value;
      S32 interval;
   } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {50, 50}, {200, 200}, {201, 200}, {500, 200}, {2147483647, 200}};
   for (const auto& c : cases)
      EXPECT_EQ(StandardMainLoop::passInterval(c.value), c.interval) << c.value;
}

namespace
{
class MainLoopRun : public VL2Test::RunFolder
{
};
} // namespace

TEST_F(MainLoopRun, FailedStartUpReportsBothErrorsAndRunsNoShutdown)
{
   std::string output;
   // The test writes no script, so neither the named one nor main.cs is there to open. The message
   // speaks of main.cs, and the name from the command line must not show up at all.
   EXPECT_EQ(run({"nothere.cs"}, &output), 1);
   EXPECT_TRUE(has(output, "Error: Failed to open \"main.cs\".")) << output;
   EXPECT_TRUE(has(output, "Error: Failed to initialize game, shutting down.")) << output;
   EXPECT_FALSE(has(output, "nothere.cs")) << output;
}

TEST_F(MainLoopRun, AFailedStartUpLeavesTheEngineUninitialised)
{
   std::string output;
   // Two results are in play: the host program itself ends with 0, while the start-up it calls
   // reports 1. The host lives on after that failure, so a later engine call can be seen to be
   // refused.
   EXPECT_EQ(VL2Test::runProgram({VL2Test::startUpHostProgram(), folder.file("nothere.cs")}, &output), 0)
       << output;
   EXPECT_TRUE(has(output, "korvex_winmain returned 1")) << output;
   EXPECT_TRUE(has(output, "EngineAPI: Engine not initialized when calling getWebDeployment")) << output;
}

TEST_F(MainLoopRun, QuitDuringStartUpEndsAfterOnePassWithTheExitCallbacks)
{
   folder.write("main.cs", "function onQuit() { echo(\"quit\"); }\n"
                           "function onGameWarmedUp() { echo(\"warm\"); }\n"
                           "function onExit() { echo(\"exit\"); }\n"
                           "echo(\"start\");\n"
                           "schedule(1, 0, \"echo\", \"scheduled\");\n"
                           "quit();\n");
   std::string output;
   // The expected lines are searched as one piece, so their order counts and nothing may be
   // printed between them.
   EXPECT_EQ(run({}, &output), 0) << output;
   // The pass that takes the quit request still makes its time event. It does not sleep out its
   // minimum length but counts it, so an event scheduled that far ahead still runs.
   EXPECT_TRUE(has(output, "start\nquit\nscheduled\nwarm\nexit\n")) << output;
}

TEST_F(MainLoopRun, TheErrorMessageQuitEndsWithAFailureStatus)
{
   folder.write("main.cs", "quitWithErrorMessage(\"broken\");\n");
   std::string output;
   // 255 tells this quit apart from the 0 of a plain quit() and the 1 of a failed start-up or
   // fatal check.
   EXPECT_EQ(run({}, &output), 255) << output;
   EXPECT_TRUE(has(output, "broken")) << output;
}

TEST_F(MainLoopRun, AFatalAssertEndsWithStatusOneAndItsMessage)
{
   // A control without its profile is a fatal check; the process ends there, with no crash while
   // its static objects go.
   folder.write("main.cs", "echo(\"before\");\nnew GuiControl(NoProfileCtrl);\necho(\"after\");\n");
   std::string output;
   EXPECT_EQ(run({}, &output), 1) << output;
   EXPECT_TRUE(has(output, "Fatal-ISV - GuiControl::onAdd() unable to find specified profile")) << output;
   EXPECT_TRUE(has(output, "before")) << output;
   // The script stops at the failing line, while what it printed earlier still has to reach the
   // output.
   EXPECT_FALSE(has(output, "after")) << output;
}

TEST_F(MainLoopRun, TheScriptFolderBecomesTheCurrentAndMainScriptFolder)
{
   folder.write("sub/start.cs", "echo(\"cwd \" @ getCurrentDirectory());\n"
                                "echo(\"main \" @ getMainDotCsDir());\n"
                                "quit();\n");
   std::string output;
   EXPECT_EQ(run({folder.file("sub/start.cs")}, &output), 0) << output;
   // The closing line break pins the end of the path, so a trailing slash or the script's name
   // would fail.
   EXPECT_TRUE(has(output, "cwd " + folder.file("sub") + "\n")) << output;
   EXPECT_TRUE(has(output, "main " + folder.file("sub") + "\n")) << output;
}

TEST_F(MainLoopRun, RestartInstanceEndsTheLoopAfterOnQuit)
{
   folder.write("main.cs", "function onQuit() { echo(\"quit\"); }\n"
                           "function onExit() { echo(\"exit\"); }\n"
                           "restartInstance();\n");
   std::string output;
   // The script never calls quit(), so restartInstance() alone has to end the run, with a normal
   // status.
   EXPECT_EQ(run({}, &output), 0) << output;
   EXPECT_TRUE(has(output, "quit\n")) << output;
   EXPECT_TRUE(has(output, "exit\n")) << output;
}

TEST_F(MainLoopRun, WindowArgumentsGoToTheWindowManagerWhileMainRuns)
{
   folder.write("main.cs", "echo(\"main ran with \" @ $Game::argc);\nquit();\n");
   std::string output;
   EXPECT_EQ(run({"-window", "1234"}, &output), 0) << output;
   // Neither argument is taken for a script name, so main.cs still runs, and both stay in the
   // count that scripts see.
   EXPECT_TRUE(has(output, "HWND from command line: 1234")) << output;
   EXPECT_TRUE(has(output, "main ran with 3")) << output;
}

TEST_F(MainLoopRun, ObjectsOfAScriptBesideTheMainScriptAreSavedToTheirFile)
{
   // The main script outside the run folder, and in a folder below it.
   VL2Test::TempFolder other;
   for (const std::string& scriptFolder : {other.path(), folder.file("sub")})
   {
      const std::string objectFile = scriptFolder + "/obj.cs";
      const std::string mainFile = scriptFolder + "/main.cs";
      std::filesystem::create_directories(scriptFolder);
      // Each of these streams is a temporary that closes at its semicolon, so the files are
      // complete before the program reads them.
      std::ofstream(objectFile) << "new ScriptObject(Thing)\n{\n   colour = \"red\";\n};\n";
      std::ofstream(scriptFolder + "/more.cs") << "echo(\"more ran\");\n";
      std::ofstream(mainFile) << "exec(\"" << objectFile << "\");\n"
                              << "echo(\"declared in \" @ Thing.getFilename());\n"
                              << "exec(\"more.cs\");\n"
                              << "Thing.colour = \"blue\";\n"
                              << "%pm = new PersistenceManager();\n"
                              << "%pm.setDirty(Thing);\n"
                              << "echo(\"saved \" @ %pm.saveDirty());\n"
                              << "quit();\n";
      std::string output;
      EXPECT_EQ(run({mainFile}, &output), 0) << output;
      EXPECT_TRUE(has(output, "declared in obj.cs\n")) << output;
      EXPECT_TRUE(has(output, "more ran\n")) << output;
      EXPECT_TRUE(has(output, "saved 1\n")) << output;
      // The object was written with bare line feeds and comes back with CRLF, so the save renews
      // every line and not just the changed value.
      EXPECT_EQ(ConsoleTest::readFile(objectFile),
                "new ScriptObject(Thing)\r\n{\r\n   colour = \"blue\";\r\n};\r\n")
          << scriptFolder;
      // A relative obj.cs resolved against the run folder would land here instead of beside the
      // main script.
      EXPECT_FALSE(std::filesystem::exists(folder.file("obj.cs"))) << scriptFolder;
   }
}
