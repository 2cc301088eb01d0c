/*
 * Checks crash reports by letting a second copy of this program crash. CrashRun passes the kind of
 * crash and the folders in environment variables; the child test reads them, configures MiniDump
 * on a fixed clock and crashes. The parent then inspects exit status, output and report folder.
 * Folder names and reporter parameters are also tested directly, without a crash.
 */
#include "platformPOSIX/posixCrash.h"
#include "platform/minidump.h"
#include "platform/timeSource.h"
#include "platformPOSIX/posixSafeText.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
// 2024-05-17 13:45:07 UTC.
const S64 kCrashSeconds = 1715953507;

// A file that can't be opened gives an empty text, so a missing report fails the comparisons that
// follow.
std::string readWhole(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

// Kept out of line so that it has a stack frame of its own, whose name the crash log must show.
__attribute__((noinline)) void crashByWriting()
{
   // The page may only be read, so the write raises SIGSEGV; volatile keeps the compiler from
   // dropping the store.
   void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
   *static_cast<volatile int*>(page) = 1;
}

__attribute__((noinline)) int recurseUntilOverflow(volatile char* previous, U64 depth)
{
   // Each call uses at least 1024 bytes of stack. Reading the frame after the inner call keeps it
   // alive, so the recursion can't be turned into a loop.
   volatile char frame[1024];
   frame[0] = char(previous[0] + 1);
   if (depth == 0)
      return frame[0];
   return recurseUntilOverflow(frame, depth - 1) + frame[7];
}

void crash(const std::string& kind)
{
   if (kind == "write")
      crashByWriting();
   else if (kind == "overflow")
   {
      volatile char start = 0;
      // The largest U64, far more calls than a stack can hold. Parsed at run time, it keeps the
      // compiler from knowing the depth.
      recurseUntilOverflow(&start, U64(std::strtoull("18446744073709551615", nullptr, 10)));
   }
   else
      std::abort();
}

// The folder lives as long as the object, so a second run() finds the reports of the first.
struct CrashRun
{
   VL2Test::TempFolder folder;
   std::string output;
   int status = 0;

   std::string reports() const { return folder.file("reports"); }

   /// With 'inWorkingFolder' the crash folder's parent is left unset and the child runs in 'folder'.
   void run(const std::string& kind, bool enabled, bool inWorkingFolder = false)
   {
      // Lies below the XDG_DATA_HOME given to the child, where the crash handler finds the log it
      // copies.
      folder.write("data/Velmora2/console.log", "the console log\n");
      // TZ=UTC fixes the local time in the folder names. Either the working folder or the report
      // folder is passed, never both.
      status = VL2Test::runProgram(
          {"/proc/self/exe", "--gtest_filter=MiniDumpCrashChild.*"}, &output,
          {"VL2_CRASH_KIND=" + kind,
           inWorkingFolder ? "VL2_CRASH_CWD=" + folder.path() : "VL2_CRASH_DIR=" + reports(),
           std::string("VL2_CRASH_ENABLED=") + (enabled ? "1" : "0"), "TZ=UTC",
           "XDG_DATA_HOME=" + folder.file("data"), "HOME=" + folder.path()});
   }
};
} // namespace

TEST(MiniDumpTest, CrashFolderNamesCarryTheDateTimeAndSequence)
{
   // Covers a leap day's last second, the epoch itself and the second before it: -1 must step back
   // to 23:59:59 of the previous day, not count as zero.
   struct Case
   {
      const char* executable;
      S64 seconds;
      U32 sequence;
      const char* name;
   } cases[] = {
       {"game.exe", kCrashSeconds, 1, "game.exe_2024.05.17_13.45.07_1"},
       {"vl2", 951868799, 12, "vl2_2000.02.29_23.59.59_12"},
       {"vl2", 0, 3, "vl2_1970.01.01_00.00.00_3"},
       {"vl2", -1, 1, "vl2_1969.12.31_23.59.59_1"},
   };
   for (const Case& c : cases)
   {
      SafeTextBuffer<256> name;
      MiniDump::formatCrashFolderName(name, c.executable, c.seconds, c.sequence);
      EXPECT_STREQ(name.text(), c.name);
   }
}

TEST(MiniDumpTest, ReporterParametersSplitAndReplaceEachPlaceholderOnce)
{
   static MiniDump::ReporterArguments arguments;
   // Splitting comes before replacing, so a path with blanks would stay one argument. Quotes join
   // words and disappear. Each placeholder is replaced once over all arguments, so the second
   // %crashlog% and the second %crashpath% remain as typed.
   MiniDump::splitReporterParameters(
       "-p %crashpath% \"%crashfolder% quoted\" log=%crashlog%%crashlog% %crashpath% ; touch x", arguments);
   MiniDump::replacePlaceholders(arguments, "/tmp/MiniDump/vl2_1", "vl2_1", "/tmp/MiniDump/vl2_1/crash.log");
   std::vector<std::string> got(arguments.texts, arguments.texts + arguments.count);
   std::vector<std::string> expected = {"-p",           "/tmp/MiniDump/vl2_1",
                                        "vl2_1 quoted", "log=/tmp/MiniDump/vl2_1/crash.log%crashlog%",
                                        "%crashpath%",  ";",
                                        "touch",        "x"};
   EXPECT_EQ(got, expected);
}

TEST(MiniDumpTest, ReporterParametersAreBounded)
{
   static MiniDump::ReporterArguments arguments;
   std::string many;
   // Gives 41 arguments, the last one 5000 characters long; those beyond the limit are dropped.
   for (int i = 0; i < 40; i++)
      many += "a ";
   many += std::string(5000, 'b');
   MiniDump::splitReporterParameters(many.c_str(), arguments);
   EXPECT_EQ(arguments.count, U32(MiniDump::ReporterArguments::MaxArguments));

   // 4090 characters and a 100-character path would make 4190; the text is cut to leave room for
   // the terminator.
   MiniDump::splitReporterParameters((std::string(4090, 'c') + "%crashpath%").c_str(), arguments);
   MiniDump::replacePlaceholders(arguments, std::string(100, 'p').c_str(), "", "");
   EXPECT_EQ(std::strlen(arguments.texts[0]), size_t(MiniDump::ReporterArguments::TextSize - 1));
}

// Each case crashes a copy of this program on purpose and reads what it left behind.
TEST(MiniDumpTest, CrashWritesTheFolderAndEndsWithTheSignalStatus)
{
   // The overflow case can be reported only by a handler running on another stack, since the
   // crashed one is used up.
   struct Case
   {
      const char* kind;
      int signal;
      const char* function;
   } cases[] = {
       {"write", SIGSEGV, "(anonymous namespace)::crashByWriting"},
       {"overflow", SIGSEGV, "(anonymous namespace)::recurseUntilOverflow"},
       {"abort", SIGABRT, "abort"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.kind);
      CrashRun run;
      run.run(c.kind, true);
      // 128 + 11 = 139 for SIGSEGV and 128 + 6 = 134 for SIGABRT.
      EXPECT_EQ(run.status, 128 + c.signal) << run.output;
      EXPECT_NE(run.output.find("CreateMiniDump called"), std::string::npos) << run.output;

      std::string name = "vl2_tests_2024.05.17_13.45.07_1";
      std::string crashFolder = run.reports() + "/" + name;
      ASSERT_TRUE(std::filesystem::is_directory(crashFolder)) << run.output;
      EXPECT_EQ(readWhole(crashFolder + "/console.log"), "the console log\n");
      EXPECT_TRUE(std::filesystem::is_regular_file(crashFolder + "/vl2_tests"));

      std::string dump = readWhole(crashFolder + "/Minidump.dmp");
      // Searching backwards from position 0 matches only at the start, so the dump has to begin
      // with "Signal 11 (SIGSEGV" or the like.
      EXPECT_EQ(dump.rfind("Signal " + std::to_string(c.signal) + " (SIG" + sigabbrev_np(c.signal), 0), 0u)
          << dump;
      EXPECT_NE(dump.find("\nrip 0x"), std::string::npos);
      EXPECT_NE(dump.find("vl2_tests\n"), std::string::npos) << "module map";

      std::string stack = readWhole(crashFolder + "/crash.log");
      EXPECT_NE(stack.find(std::string("): ") + c.function + "\n"), std::string::npos) << stack;
      EXPECT_NE(stack.find(" (vl2_tests): "), std::string::npos) << stack;

      // The reporter ran without a shell, each placeholder replaced at its first occurrence.
      EXPECT_NE(run.output.find("REPORT " + name + " quoted " + crashFolder + "/crash.log %crashfolder% ;"),
                std::string::npos)
          << run.output;
   }
}

TEST(MiniDumpTest, TwoCrashesInOneSecondKeepTwoFolders)
{
   CrashRun run;
   run.run("write", true);
   // Same folder and same fixed clock, so only the sequence number can tell the two reports apart.
   run.run("write", true);
   EXPECT_TRUE(std::filesystem::exists(run.reports() + "/vl2_tests_2024.05.17_13.45.07_1/crash.log"));
   EXPECT_TRUE(std::filesystem::exists(run.reports() + "/vl2_tests_2024.05.17_13.45.07_2/crash.log"));
}

TEST(MiniDumpTest, WithoutAFolderSetReportsGoUnderTheWorkingFolder)
{
   CrashRun run;
   run.run("write", true, true);
   EXPECT_TRUE(std::filesystem::exists(run.folder.file("MiniDump/vl2_tests_2024.05.17_13.45.07_1/crash.log")))
       << run.output;
   EXPECT_FALSE(std::filesystem::exists(run.reports()));
}

TEST(MiniDumpTest, DisabledReportsLeaveTheDefaultCourse)
{
   CrashRun run;
   run.run("write", false);
   // Any failure will do here: with reports off, the signal's own effect ends the child.
   EXPECT_NE(run.status, 0);
   EXPECT_EQ(run.output.find("CreateMiniDump called"), std::string::npos) << run.output;
   EXPECT_FALSE(std::filesystem::exists(run.reports()));
}

TEST(MiniDumpCrashChild, Crashes)
{
   const char* kind = std::getenv("VL2_CRASH_KIND");
   if (!kind)
      GTEST_SKIP() << "runs as the child of MiniDumpTest's crash cases";
   // Static, so the clock still exists whenever the crash handler asks for the time. It counts
   // nanoseconds, hence the factor.
   static Platform::ManualTimeSource clock(0, kCrashSeconds * 1000000000);
   Platform::setTimeSource(&clock);
   MiniDump::Settings settings;
   settings.enabled = std::string(std::getenv("VL2_CRASH_ENABLED")) == "1";
   // Null when the parent passed a working folder instead; reports then go to MiniDump below that
   // folder.
   settings.dir = std::getenv("VL2_CRASH_DIR");
   if (const char* workingFolder = std::getenv("VL2_CRASH_CWD"))
   {
      ASSERT_EQ(::chdir(workingFolder), 0);
   }
   // The reporter is echo, so its arguments appear in the child's output, where the parent looks
   // for them.
   settings.exec = "echo";
   settings.params = "REPORT %crashfolder% \"quoted\" %crashlog% %crashfolder% ;";
   settings.execDir = "/";
   MiniDump::configure(settings);
   crash(kind);
}
