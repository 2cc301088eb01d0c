// The sampler: key patterns, the CSV file it writes and its refusals.

#include "util/sampler.h"
#include "console/scriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>

TEST(SamplerPattern, MatchesOneLevelPerStarAndEveryKeyAPatternPrefixes)
{
   const struct
   {
      const char* pattern;
      const char* name;
      bool match;
   } cases[] = {
       {"render/*/time", "render/a/time", true},
       {"render/*/time", "render/a/b/time", false},
       {"render", "render/a", true},
       {"render/*", "render/a/x", true},
       {"RENDER/A", "render/a", true},
       {"", "anything", true},
       {"render/b", "render/a", false},
       {"render/**/time", "render/a/time", true},
       {"render/*", "render/", true},
       {"render/a/x", "render/a", false},
   };
   for (const auto& c : cases)
      EXPECT_EQ(Sampler::matchesPattern(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

namespace
{
// Keys and the sampling state sit behind static calls and outlive a test, so the fixture clears
// them both before and after.
class SamplerTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      Sampler::init();
      Sampler::clearKeys();
      // At frequency 1 every frame gives a row; tests that want fewer rows overwrite this before
      // sampling begins.
      Con::writeVariable("Sampler::frequency", "1");
   }
   void TearDown() override
   {
      // A failed ASSERT can leave a test with sampling still on, so it is stopped here before the
      // keys go.
      Sampler::stopSampling();
      Sampler::clearKeys();
      ScriptRunTest::ScriptFixture::TearDown();
   }

   // Sends an integer, a string, a float and a bool per frame. mFrame runs on across calls, so the
   // integer is the frame's number counted from 1 and shows which frames reached the file.
   void frames(int count)
   {
      for (int i = 0; i < count; i++)
      {
         Sampler::beginFrame();
         Sampler::sample(mTime, U32(mFrame++));
         Sampler::sample(mName, "n");
         Sampler::sample(mScale, 0.5f);
         Sampler::sample(mOn, true);
         Sampler::endFrame();
      }
   }

   U32 mTime = 0;
   U32 mName = 0;
   U32 mScale = 0;
   U32 mOn = 0;
   int mFrame = 1;
   VL2Test::TempFolder mFolder;
};
} // namespace

TEST_F(SamplerTest, WritesEnabledKeysEveryNthFrame)
{
   mTime = Sampler::addKey("render/time");
   mName = Sampler::addKey("render/name");
   mScale = Sampler::addKey("sound/scale");
   mOn = Sampler::addKey("sound/on");
   eval("enableSamples(\"render\");");
   eval("enableSamples(\"sound/on\", \"true\");");
   // "yes" does not count as true, so this turns render/name off again after the "render" pattern
   // switched it on.
   eval("enableSamples(\"render/name\", \"yes\");");
   const std::string path = mFolder.file("samples.csv");
   Con::writeVariable("Sampler::frequency", "3");
   Sampler::beginSampling(path.c_str(), "csv");
   ASSERT_TRUE(Sampler::isSampling());
   // Nine frames at frequency 3 write rows for frames 3, 6 and 9.
   frames(9);
   Sampler::stopSampling();
   EXPECT_EQ(ConsoleTest::readFile(path), "render/time,sound/on\n3,true\n6,true\n9,true\n");
}

TEST_F(SamplerTest, KeepsColumnsOfUnsetValuesEmptyAndQuotesText)
{
   mTime = Sampler::addKey("a/time");
   mName = Sampler::addKey("a/name");
   mScale = Sampler::addKey("a/scale");
   mOn = Sampler::addKey("b/unset");
   Sampler::enableKeys("a", true);
   Sampler::enableKeys("b", true);
   // No key here was given the id 99, so the bool sampled under it lands in no column and b/unset
   // stays empty although enabled.
   mOn = 99;
   const std::string path = mFolder.file("samples.csv");
   Sampler::beginSampling(path.c_str(), "CSV");
   frames(1);
   // A frame without samples still gives a row, and its columns are empty because values do not
   // carry over.
   Sampler::beginFrame();
   Sampler::endFrame();
   Sampler::stopSampling();
   EXPECT_EQ(ConsoleTest::readFile(path), "a/time,a/name,a/scale,b/unset\n1,\"n\",0.500000,\n,,,\n");
}

TEST_F(SamplerTest, RefusalsAndErrors)
{
   mTime = Sampler::addKey("k");
   const std::string path = mFolder.file("samples.csv");
   Sampler::beginSampling(path.c_str(), "CSV");
   ASSERT_TRUE(Sampler::isSampling());
   takeLines();

   Sampler::enableKeys("k", true);
   EXPECT_EQ(takeLines(),
             std::vector<std::string>{"Sampler::enableKeys -- cannot change key states while sampling"});
   // While sampling runs, a new key is refused with the id 0.
   EXPECT_EQ(Sampler::addKey("late"), 0u);

   // Another back end stops the running sampling first.
   Sampler::beginSampling(path.c_str(), "xml");
   EXPECT_FALSE(Sampler::isSampling());
   EXPECT_EQ(takeLines(), std::vector<std::string>{"beginSampling -- No backend called 'xml'"});

   mFolder.write("file.txt", "");
   const std::string blocked = mFolder.file("file.txt/x.csv");
   Sampler::beginSampling(blocked.c_str(), "CSV");
   EXPECT_FALSE(Sampler::isSampling());
   EXPECT_EQ(takeLines(), std::vector<std::string>{"CSVSamplerBackend::init -- could not open '" + blocked +
                                                   "' for writing"});
}

TEST_F(SamplerTest, ScriptStatesAndAnEmptyKeyListStillWriteRows)
{
   Sampler::addKey("a");
   Sampler::addKey("b/x");
   takeLines();
   const struct
   {
      const char* call;
      const char* line;
   } cases[] = {
       {"enableSamples(\"a\");", "Sampler::enableKeys -- enabling a"},
       {"enableSamples(\"a\", \"0\");", "Sampler::enableKeys -- disabling a"},
       {"enableSamples(\"A\", \"TRUE\");", "Sampler::enableKeys -- enabling a"},
       {"enableSamples(\"a\", \"false\");", "Sampler::enableKeys -- disabling a"},
       {"enableSamples(\"b/*\", \"1\");", "Sampler::enableKeys -- enabling b/x"},
       {"enableSamples(\"b\", \"yes\");", "Sampler::enableKeys -- disabling b/x"},
   };
   // The cases build on each other's key states. The last calls for a and b/x both disable, which
   // the empty header below depends on.
   for (const auto& c : cases)
   {
      eval(c.call);
      EXPECT_EQ(takeLines(), std::vector<std::string>{c.line}) << c.call;
   }

   // Nothing enabled: an empty header, then an empty row every second frame.
   const std::string path = mFolder.file("empty.csv");
   Con::writeVariable("Sampler::frequency", "2");
   eval(("beginSampling(\"" + path + "\");").c_str());
   EXPECT_EQ(takeLines(),
             std::vector<std::string>{"CSVSamplerBackend::init -- writing samples to '" + path + "'"});
   // Frames 2 and 4 write rows, so the file holds the header's newline and two more.
   for (int i = 0; i < 5; i++)
   {
      Sampler::beginFrame();
      Sampler::endFrame();
   }
   eval("stopSampling();");
   EXPECT_FALSE(Sampler::isSampling());
   EXPECT_EQ(ConsoleTest::readFile(path), "\n\n\n");
}
