/*
 * Runs a card profiler with fixed card strings through start-up, capability queries and the script
 * functions. The fixture puts that profiler on a recording device and points the profile-path
 * preference at a temporary folder, so init() runs the scripts a test wrote there and script calls
 * reach the same object. Results are read back as stored capabilities and as captured console
 * lines. takeLines() also empties the capture, so a test calls it first to drop the output of
 * earlier steps.
 */
#include "gfx/gfxCardProfiler.h"

#include "console/scriptObjectTestSupport.h"
#include "gfx/recordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Stands in for a real back end: the card strings are set at construction, and the overrides give
// fixed answers.
class TestProfiler : public GFXCardProfiler
{
public:
   TestProfiler(const char* chipset, const char* card, const char* version)
   {
      mChipset = chipset;
      mCard = card;
      mVersion = version;
      mVideoMemory = 512;
   }
   const String& rendererString() const override { return mRenderer; }
   // Runs during the scan in init(), before the profile scripts, so a script can still replace the
   // 4096.
   void setupCardCapabilities() override { setCapability("maxTextureSize", 4096); }
   // Knows one name. For any other it returns false, which sends the caller on to its default or
   // to the unknown-capability message.
   bool queryCardCap(const String& name, U32& value) override
   {
      if (name != String("backEndAnswer"))
         return false;
      value = 9;
      return true;
   }
   bool queryFormat(GFXFormat, const GFXTexProfile*, bool& autoMipLevels) override
   {
      autoMipLevels = false;
      return false;
   }
   // Public here so that tests can choose when start-up runs, after their scripts are written.
   void init() override { GFXCardProfiler::init(); }

private:
   String mRenderer = "TestGL";
};

class GFXCardProfilerTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      device.setCardProfiler(&profiler);
      Con::writeVariable("$pref::Video::profilePath", profiles.path().c_str());
   }
   void TearDown() override
   {
      // The preference is a console variable, not part of the fixture, so it is cleared rather
      // than left naming this test's folder.
      Con::writeVariable("$pref::Video::profilePath", "");
      ScriptRunTest::ScriptFixture::TearDown();
   }
   // Matches a whole line, leading spaces included; a fragment of a line is not found.
   bool printed(const std::vector<std::string>& lines, const std::string& text)
   {
      return std::find(lines.begin(), lines.end(), text) != lines.end();
   }

   VL2Test::TempFolder profiles;
   GFXTest::RecordingDevice device;
   // Spaces, a slash, a two-byte UTF-8 letter, dots and parentheses all have to drop out of script
   // file names: "1.2 (beta)" becomes "12beta" and the card becomes "RadeonX9". The logged strings
   // keep them.
   TestProfiler profiler{"ATI Technologies Inc.", "Radeon X/9\xC3\xA9", "1.2 (beta)"};
};
} // namespace

TEST_F(GFXCardProfilerTest, InitReportsTheCardAndRunsItsProfileScripts)
{
   // Scripts are tried from general to specific: renderer, then vendor, card and version added one
   // at a time. Only the first and third exist here, which shows that a gap does not end the
   // search.
   profiles.write("TestGL.cs", "GFXCardProfilerAPI::setCapability(\"fromRenderer\", 1);");
   profiles.write("TestGL.ATITechnologiesInc.RadeonX9.cs",
                  "GFXCardProfilerAPI::setCapability(\"maxTextureSize\", 2048);");
   profiler.init();
   const std::vector<std::string> lines = takeLines();
   const std::string folder = profiles.path();
   // The full log is compared, so order matters: the scan stores 4096 before any script runs, and
   // the later 2048 is announced as a repeated setting, without its value.
   const std::vector<std::string> expected = {
       "Initializing GFXCardProfiler (TestGL)",
       "   o Chipset : 'ATI Technologies Inc.'",
       "   o Card    : 'Radeon X/9\xC3\xA9'",
       "   o Version : '1.2 (beta)'",
       "   - Scanning card capabilities...",
       "GFXCardProfiler (TestGL) - Setting capability 'maxTextureSize' to 4096.",
       "   - Loading card profiles...",
       "      - Loaded card profile " + folder + "/TestGL.cs",
       "GFXCardProfiler (TestGL) - Setting capability 'fromRenderer' to 1.",
       "      - No card profile " + folder + "/TestGL.ATITechnologiesInc.cs exists",
       "      - Loaded card profile " + folder + "/TestGL.ATITechnologiesInc.RadeonX9.cs",
       "GFXCardProfiler (TestGL) - Setting capability 'maxTextureSize' multiple times.",
       "      - No card profile " + folder + "/TestGL.ATITechnologiesInc.RadeonX9.12beta.cs exists",
   };
   EXPECT_EQ(lines, expected);
   EXPECT_EQ(profiler.queryProfile("maxTextureSize"), 2048u);
   EXPECT_EQ(profiler.queryProfile("fromRenderer"), 1u);
}

TEST_F(GFXCardProfilerTest, QueriesIgnoreCaseAndReportUnknownNames)
{
   profiler.setCapability("maxTextureSize", 1024);
   takeLines();
   EXPECT_EQ(profiler.queryProfile("MAXTEXTURESIZE"), 1024u);
   EXPECT_EQ(profiler.queryOrDefault("maxtexturesize", 5), 1024u);
   // Never stored with setCapability(); the 9 comes from queryCardCap().
   EXPECT_EQ(profiler.queryProfile("backEndAnswer"), 9u);
   EXPECT_EQ(profiler.queryOrDefault("missing", 5), 5u);
   // None of the four queries above prints, not even the one that fell back to 5. Only
   // queryProfile() without a default reports an unknown name, and it then returns 0.
   EXPECT_TRUE(takeLines().empty());
   EXPECT_EQ(profiler.queryProfile("missing"), 0u);
   EXPECT_TRUE(mCapture.has(2, "GFXCardProfiler (TestGL) - Unknown capability 'missing'."));

   // The script function takes a default, so an unknown name gives 3 here instead of 0.
   EXPECT_EQ(std::string(eval("return GFXCardProfilerAPI::queryProfile(\"MaxTextureSize\", 3);")), "1024");
   EXPECT_EQ(std::string(eval("return GFXCardProfilerAPI::queryProfile(\"nothing\", 3);")), "3");
   EXPECT_EQ(std::string(eval("return GFXCardProfilerAPI::getRenderer();")), "TestGL");
   EXPECT_EQ(std::string(eval("return GFXCardProfilerAPI::getVendor();")), "ATI Technologies Inc.");
   EXPECT_EQ(std::string(eval("return GFXCardProfilerAPI::getCard();")), "Radeon X/9\xC3\xA9");
   EXPECT_EQ(std::string(eval("return GFXCardProfilerAPI::getVersion();")), "1.2 (beta)");
   EXPECT_EQ(std::string(eval("return GFXCardProfilerAPI::getVideoMemoryMB();")), "512");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnGFXCardProfilerAPI_queryProfile"),
                "S32 queryProfile( const char *name, S32 defaultValue )");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnGFXCardProfilerAPI_getCard"), "String getCard()");
}

// A host calls the exports by the prototypes their records carry.
TEST_F(GFXCardProfilerTest, ExportPrototypes)
{
   // Prototypes are compared as text, so spacing and parameter names count as well as types.
   const struct
   {
      const char* name;
      const char* prototype;
   } exports[] = {
       {"fnGFXCardProfilerAPI_getCard", "String getCard()"},
       {"fnGFXCardProfilerAPI_getRenderer", "String getRenderer()"},
       {"fnGFXCardProfilerAPI_getVendor", "String getVendor()"},
       {"fnGFXCardProfilerAPI_getVersion", "String getVersion()"},
       {"fnGFXCardProfilerAPI_getVideoMemoryMB", "S32 getVideoMemoryMB()"},
       {"fnGFXCardProfilerAPI_queryProfile", "S32 queryProfile( const char *name, S32 defaultValue )"},
       {"fnGFXCardProfilerAPI_setCapability", "void setCapability( const char *name, S32 value )"},
   };
   for (const auto& e : exports)
      EXPECT_STREQ(ConsoleTest::exportPrototype(e.name), e.prototype) << e.name;

   // A script's capability reaches the profiler, and a second setting overwrites it.
   eval("GFXCardProfilerAPI::setCapability(\"fromScript\", 7);"
        "GFXCardProfilerAPI::setCapability(\"FROMSCRIPT\", 8);");
   // The two names differ only in case, so the second call replaces 7 with 8 in the same entry.
   EXPECT_EQ(profiler.queryProfile("fromScript"), 8u);
   EXPECT_TRUE(mCapture.has(1, "GFXCardProfiler (TestGL) - Setting capability 'FROMSCRIPT' multiple times."));
}

TEST_F(GFXCardProfilerTest, AnEmptyProfilePathMeansTheProfileFolder)
{
   // Replaces the folder chosen in SetUp(), and has to happen before init(), which reads the
   // preference to build the script paths.
   Con::writeVariable("$pref::Video::profilePath", "");
   profiler.init();
   EXPECT_TRUE(printed(takeLines(), "      - No card profile profile/TestGL.cs exists"));
}

TEST_F(GFXCardProfilerTest, AnEmptyProfileScriptLoadsAsNothing)
{
   // A file of no length still counts as found, so the log says loaded and not missing.
   profiles.write("TestGL.cs", "");
   profiler.init();
   EXPECT_TRUE(printed(takeLines(), "      - Loaded card profile " + profiles.path() + "/TestGL.cs"));
}

TEST_F(GFXCardProfilerTest, ScriptFunctionsWithoutADeviceSayWhy)
{
   // With no profiler to ask, the text getter returns an empty string and logs the reason, while
   // queryProfile() hands back the caller's default.
   device.setCardProfiler(nullptr);
   EXPECT_EQ(std::string(eval("return GFXCardProfilerAPI::getCard();")), "");
   EXPECT_TRUE(mCapture.has(2, "GFXCardProfilerAPI::getCard - no graphics device"));
   EXPECT_EQ(std::string(eval("return GFXCardProfilerAPI::queryProfile(\"x\", 4);")), "4");
}
