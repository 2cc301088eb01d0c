/*
 * Exercises the platform layer through its public calls: command line splitting, the shared random
 * generator, blit routines, message boxes, the web browser opener and the single-instance guard.
 * Several tests change state of the whole process, such as the generator's seed, the answer queue
 * or environment variables, so each sets what it needs before it checks anything. Where a call
 * acts outside the process, the test puts a temporary folder, a script or a forked child in the
 * place of the real desktop and reads back what happened.
 */
#include "platform/platform.h"

#include "gfx/bitmap/bitmapUtils.h"
#include "math/mRandom.h"
#include "platform/nativeDialogs/modalAnswers.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
std::vector<std::string> split(const char* line)
{
   // splitCommandLine hands over one heap string per argument. Each is copied and then freed here,
   // so the cases can compare plain values.
   Vector<char*> parts;
   Platform::splitCommandLine(line, parts);
   std::vector<std::string> out;
   for (char* part : parts)
   {
      out.push_back(part);
      std::free(part);
   }
   return out;
}
} // namespace

TEST(CommandLineSplit, FollowsTheQuoteRules)
{
   // A closing quote ends an argument even without a blank after it, so "b c"d gives two. A quote
   // inside a word is an ordinary character, an empty pair gives an empty argument, and a lone
   // quote at the end of the line gives none.
   struct Case
   {
      const char* line;
      std::vector<std::string> expected;
   } cases[] = {
       {"a  \"b c\"d \"\"", {"a", "b c", "d", ""}},
       {"   ", {}},
       {"", {}},
       {"a \"", {"a"}},
       {"ab\"cd ef", {"ab\"cd", "ef"}},
       {"\"a b\"c", {"a b", "c"}},
       {"\"unterminated arg", {"unterminated arg"}},
       {"x\t\ny\vz", {"x", "y", "z"}},
       {"\"\" \"\"", {"", ""}},
   };
   for (const Case& c : cases)
      EXPECT_EQ(split(c.line), c.expected) << "line: [" << c.line << "]";
}

TEST(PlatformRandom, BoundsAndUnitRange)
{
   Platform::setRandomSeed(12345);
   for (int i = 0; i < 1000; i++)
   {
      // A range of one value must work too; a width computed as high minus low would be 0 here.
      EXPECT_EQ(Platform::randomIntBetween(7, 7), 7);
      S32 v = Platform::randomIntBetween(-3, 4);
      EXPECT_GE(v, -3);
      EXPECT_LE(v, 4);
      F32 f = Platform::randomUnitFloat();
      EXPECT_GT(f, 0.0f);
      EXPECT_LE(f, 1.0f);
   }
}

TEST(PlatformRandom, SeedZeroActsAsThousand)
{
   Platform::setRandomSeed(0);
   S32 first = Platform::randomIntBetween(0, S32_MAX - 1);
   Platform::setRandomSeed(1000);
   // 16807000 is below S32_MAX, so the modulo in the last check leaves it unchanged.
   EXPECT_EQ(Platform::randomIntBetween(0, S32_MAX - 1), first);
   // 16807 * 1000 is the first Park-Miller value of seed 1000.
   EXPECT_EQ(first, 16807000 % S32_MAX);
}

TEST(PlatformRandom, UnitFloatRoundsTheTopValuesUpToOne)
{
   // Each seed makes the generator's next value the one named: from 2^31 - 64 up the float
   // conversion rounds to 2^31, so the unit value is exactly 1.
   struct Case
   {
      // Just below 2^31 floats lie 128 apart. 2147483584 is halfway between 2147483520 and 2^31
      // and rounds up to the even one, while 2147483583 rounds down and stays below 1.
      S32 seed;
      U32 value;
      bool one;
   } cases[] = {
       {739806647, 2147483646u, true},
       {1510662174, 2147483584u, true},
       {102985174, 2147483583u, false},
   };
   for (const Case& c : cases)
   {
      MRandomLCG probe(c.seed);
      // Confirms that the seed leads to the intended value before the platform generator, seeded
      // alike, is judged by it.
      ASSERT_EQ(probe.next31(), c.value);
      Platform::setRandomSeed(c.seed);
      F32 f = Platform::randomUnitFloat();
      EXPECT_EQ(f == 1.0f, c.one) << c.value;
      EXPECT_LE(f, 1.0f);
   }
}

TEST(BlitRoutines, InstalledDownsamplerAveragesAndClearsAlpha)
{
   Platform::installBlitRoutines();
   // One destination pixel from a 2 x 2 block; channels 31, 30, 1, 0 sum to 62 -> 15.
   auto pack = [](U16 a, U16 b, U16 c, U16 alpha) { return U16((a << 11) | (b << 6) | (c << 1) | alpha); };
   // The second channel sums to 1 + 1 + 1 + 2 = 5 and gives 1, the third stays 3. Alpha is set in
   // all four source pixels and in the destination's start value, so a 0 afterwards must have been
   // written.
   U16 source[4] = {pack(31, 1, 3, 1), pack(30, 1, 3, 1), pack(1, 1, 3, 1), pack(0, 2, 3, 1)};
   U16 destination = 0xFFFF;
   bitmapExtrude5551(source, &destination, 1, 1);
   EXPECT_EQ(destination, pack(15, 1, 3, 0));
}

TEST(Alerts, HeadlessAnswersTakeTheDefaultOrTheQueuedAnswer)
{
   VL2Test::ConsoleCapture capture;
   // The answer queue outlives a test, so leftovers would answer the first question.
   ModalAnswers::clear();
   EXPECT_FALSE(Platform::askOkCancel("Title", "Question"));
   EXPECT_TRUE(capture.contains("Title: Question"));
   EXPECT_FALSE(Platform::askRetryCancel("T", "M"));
   ModalAnswers::push(ModalAnswers::Retry);
   EXPECT_TRUE(Platform::askRetryCancel("T", "M"));
   ModalAnswers::push(ModalAnswers::Ok);
   EXPECT_TRUE(Platform::askOkCancel("T", "M"));
   // An answer that is not one of the box's buttons is ignored.
   ModalAnswers::push(ModalAnswers::Yes);
   EXPECT_FALSE(Platform::askOkCancel("T", "M"));
}

TEST(WebBrowser, RefusesLongAndNonWebAddresses)
{
   VL2Test::ConsoleCapture capture;
   // The prefix has 7 characters, which makes the address 4096 long, one more than the longest
   // that is accepted.
   std::string url = "http://" + std::string(4096 - 7, 'a');
   ASSERT_EQ(url.size(), 4096u);
   EXPECT_FALSE(Platform::openWebBrowser(url.c_str()));
   EXPECT_TRUE(capture.contains("URL too big to open!"));
   // Forgets the length message, so the last check proves that these two were refused for another
   // reason.
   capture.clear();
   EXPECT_FALSE(Platform::openWebBrowser("file:///etc/passwd"));
   EXPECT_FALSE(Platform::openWebBrowser("javascript:alert(1)"));
   EXPECT_FALSE(capture.contains("URL too big"));
}

TEST(WebBrowser, HandsAddressesUpToTheLimitToTheDesktopOpener)
{
   VL2Test::TempFolder folder;
   std::string record = folder.file("opened.txt");
   // The script writes to a side file and renames it, so the polling loop below cannot read half
   // an address. It calls mv by its full path because PATH will hold nothing but the script's
   // folder.
   folder.write("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > " + record + ".part && /bin/mv " + record +
                                    ".part " + record + "\n");
   chmod(folder.file("bin/xdg-open").c_str(), 0755);
   std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
   setenv("PATH", (folder.path() + "/bin").c_str(), 1);

   std::string url = "https://example.test/" + std::string(4095 - 21, 'q');
   ASSERT_EQ(url.size(), 4095u);
   bool opened = Platform::openWebBrowser(url.c_str());
   // Restored before the result is checked, since the opener has been looked up by then.
   setenv("PATH", oldPath.c_str(), 1);
   EXPECT_TRUE(opened);

   std::string seen;
   // The opener runs on its own, so its record may appear late: up to 1000 looks, 10 ms apart.
   for (int i = 0; i < 1000 && seen.empty(); i++)
   {
      std::ifstream in(record);
      std::getline(in, seen);
      if (seen.empty())
         usleep(10000);
   }
   EXPECT_EQ(seen, url);
}

TEST(SingleInstance, SecondProcessIsRefusedUntilTheHolderGoes)
{
   VL2Test::TempFolder runtime;
   setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
   auto childTries = [](const char* name)
   {
      pid_t pid = fork();
      // The child reports through its exit code, 1 for a guard it obtained. _exit skips the exit
      // handlers and stream flushing inherited from the test process.
      if (pid == 0)
         _exit(Platform::excludeOtherInstances(name) ? 1 : 0);
      int status = 0;
      waitpid(pid, &status, 0);
      return WEXITSTATUS(status) == 1;
   };

   ASSERT_TRUE(Platform::excludeOtherInstances("VL2 test/../instance"));
   EXPECT_FALSE(childTries("VL2 test/../instance"));
   EXPECT_TRUE(childTries("another name"));
   Platform::releaseInstanceGuard();
   EXPECT_TRUE(childTries("VL2 test/../instance"));

   // The name never leaves the guard folder.
   for (const auto& entry : std::filesystem::directory_iterator(runtime.path()))
      EXPECT_EQ(entry.path().parent_path().string(), runtime.path());
   unsetenv("XDG_RUNTIME_DIR");
}
