/*
 * Runs script commands about graphics resources through eval and checks both the strings they
 * return and the lines they print. Each test starts on a null device that was itself made from
 * script. Printed lines land in mCapture, which a test empties just before the command it judges
 * and then reads by level: 0 for listings, 1 for the unknown-resource warning, 2 for the refused
 * format. Handles and resources are locals of the test body, so they are gone before the fixture
 * destroys the device.
 */
#include "gfx/Null/gfxNullDevice.h"

#include "console/scriptTestSupport.h"
#include "core/gameVolume.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxFence.h"
#include "gfx/gfxInit.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/recordingDevice.h"
#include "windowManager/platformWindowMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
/// A resource of none of the listed kinds, like an occlusion query.
class LooseResource : public StrongRefBase, public GFXResource
{
public:
   void releaseForReset() override {}
   void resurrect() override {}
   // The filter test searches every dumped line for this word, so it must not occur in any regular
   // description.
   String describe() const override { return "loose"; }
};

// Puts a null device in place for each test and takes things down in order: device, adapter list,
// window manager if the test brought it in, then the base fixture.
class GFXResourceListingTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      // Has to be read before the device is made. Making it can create the window manager, and the
      // answer would then be true whatever the state was before.
      mWindowManagerBefore = PlatformWindowManager::exists();
      GFXInit::cleanup();
      eval("GFXInit::createNullDevice();");
      mDevice = GFXDevice::get();
      // A fatal failure here skips the test body but not TearDown, so TearDown has to cope with
      // there being no device.
      ASSERT_NE(mDevice, nullptr);
   }
   void TearDown() override
   {
      GFXDevice::destroyCurrent();
      GFXInit::cleanup();
      // Making the device asks the window manager for the desktop; the manager made for that
      // would read the quit requests of the tests after this one.
      if (!mWindowManagerBefore)
         PlatformWindowManager::destroySingleton();
      ScriptRunTest::ScriptFixture::TearDown();
   }

   // Copies the texts in capture order, so a result stays usable after mCapture.clear().
   std::vector<std::string> linesOfLevel(U32 level)
   {
      std::vector<std::string> texts;
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.level == level)
            texts.push_back(line.text);
      return texts;
   }
   // Looks at every level and needs the whole line to match, not a part of it.
   bool printed(const std::string& text) const
   {
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.text == text)
            return true;
      return false;
   }

   // Not owned here: TearDown destroys whichever device is current. A test that destroys this one
   // itself must not use the pointer afterwards.
   GFXDevice* mDevice = nullptr;
   bool mWindowManagerBefore = false;
};
} // namespace

TEST_F(GFXResourceListingTest, QueriesAndCreationsAnswerForTheNullDevice)
{
   EXPECT_STREQ(eval("return getDisplayDeviceInformation();").c_str(), "(no device)");
   // Adding 1 makes script treat the answer as a number, so a version that counts as 0 gives "1".
   EXPECT_STREQ(eval("return getPixelShaderVersion() + 1;").c_str(), "1");
   EXPECT_STREQ(eval("return getBestHDRFormat();").c_str(), "GFXFormatR8G8B8A8");
   EXPECT_TRUE(GFXTexHandle::ONE.isNull()) << "the null device does not complete its initialisation";

   // The null card takes no format, so every creation says so and goes on.
   mCapture.clear();
   GFXTexHandle texture =
       GFXTexHandle::fromSize(64, 32, GFXFormatA8, &GFXDefaultRenderTargetProfile, "alpha");
   ASSERT_FALSE(texture.isNull());
   EXPECT_EQ(texture.getWidth(), 64u);
   EXPECT_EQ(texture.getFormat(), GFXFormatA8);
   ASSERT_NE(texture->keptBitmap(), nullptr);
   // The texture goes on reporting the format that was asked for, while the bitmap kept behind it
   // is R8G8B8.
   EXPECT_EQ(texture->keptBitmap()->getFormat(), GFXFormatR8G8B8);
   // Comparing the whole list also proves that the message came once and that nothing else was
   // printed at this level.
   EXPECT_EQ(linesOfLevel(2),
             std::vector<std::string>{"Format GFXFormatA8 not supported with specified profile."});

   StrongRefPtr<GFXFence> fence = mDevice->newFence();
   fence->block();
   fence->issue();
   EXPECT_EQ(fence->getStatus(), GFXFence::Unsupported);
   // The cast is not checked at run time. It holds only while the null device answers newFence
   // with a GFXGeneralFence.
   EXPECT_FALSE(static_cast<GFXGeneralFence*>(fence.get())->isInitialized()) << "no texture targets here";
}

TEST_F(GFXResourceListingTest, AShaderVersionSetFromScriptIsTheOneReadBack)
{
   // The null device keeps no version; a device that does is made current in its place (and torn
   // down with the fixture).
   GFXDevice::destroyCurrent();
   auto* device = new GFXTest::RecordingDevice;
   ASSERT_EQ(GFXDevice::get(), device);
   eval("setPixelShaderVersion(\"2.5\");");
   // 2.5 has an exact binary form, so plain equality is enough here.
   EXPECT_EQ(device->shaderModelVersion(), 2.5f);
   EXPECT_STREQ(eval("return getPixelShaderVersion();").c_str(), "2.5");
}

TEST_F(GFXResourceListingTest, ListingsCountFlaggedAndUnflaggedResources)
{
   GFXTexHandle early =
       GFXTexHandle::fromSize(8, 8, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "early");
   // Marks what exists at this moment. The texture "early" is still alive below but no longer
   // counts as unflagged, while whatever is made later does.
   eval("flagCurrentGFXResources();");
   mCapture.clear();
   eval("listGFXResources(true);");
   // One heading and nine kinds make ten lines. Later checks index into this layout: 1 is
   // textures, 6 is vertex buffers.
   EXPECT_EQ(linesOfLevel(0), (std::vector<std::string>{
                                  "GFX currently has:",
                                  "   0 unflagged textures",
                                  "   0 unflagged shaders",
                                  "   0 unflagged texture targets",
                                  "   0 unflagged window targets",
                                  "   0 unflagged cubemaps",
                                  "   0 unflagged vertex buffers",
                                  "   0 unflagged primitive buffers",
                                  "   0 unflagged fences",
                                  "   0 unflagged state blocks",
                              }));

   GFXTexHandle late =
       GFXTexHandle::fromSize(8, 8, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "late");
   GFXVertBufferRef vertices;
   vertices.allocate(mDevice, 4, nullptr, 12, GFXBufferKindStatic);
   LooseResource loose;
   loose.attachToDevice(mDevice);
   mCapture.clear();
   eval("listGFXResources(true);");
   const std::vector<std::string> counts = linesOfLevel(0);
   // Still ten lines: the loose resource gets no count line of its own and shows up only as a
   // warning.
   ASSERT_EQ(counts.size(), 10u);
   EXPECT_EQ(counts[1], "   1 unflagged textures");
   EXPECT_EQ(counts[6], "   1 unflagged vertex buffers");
   const std::vector<std::string> warnings = linesOfLevel(1);
   ASSERT_EQ(warnings.size(), 1u);
   // The address differs from run to run, so only the start is compared; rfind from position 0
   // returns 0 exactly when the line begins with the text.
   EXPECT_EQ(warnings[0].rfind("Unknown resource: 0x", 0), 0u) << warnings[0];

   mCapture.clear();
   eval("clearGFXResourceFlags();");
   eval("listGFXResources();");
   // "early" and "late" make 2. Without the argument the wording changes from unflagged to
   // allocated.
   EXPECT_EQ(linesOfLevel(0)[1], "   2 allocated textures");
}

TEST_F(GFXResourceListingTest, DescriptionsFollowTheClassNamesInTheFilter)
{
   GFXTexHandle texture =
       GFXTexHandle::fromSize(16, 8, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "t");
   StrongRefPtr<GFXStateBlock> block = mDevice->stateBlockFor(GFXRenderStateDesc());
   LooseResource loose;
   loose.attachToDevice(mDevice);

   const std::string textureHeader = "--------Dumping GFX texture descriptions...----------";
   const std::string blockHeader = "--------Dumping GFX stateblocks descriptions...----------";
   struct Case
   {
      const char* filter;
      bool textures;
      bool stateBlocks;
   };
   // An empty filter admits every class. Otherwise whole class names count, separated by spaces:
   // "texture" is only part of a name, and "stateblocks" is the heading's word rather than the
   // class name, so both print nothing.
   const Case cases[] = {
       {"", true, true},
       {"texture", false, false},
       {"GFXTextureObject", true, false},
       {"GFXStateBlock GFXTextureObject", true, true},
       {"stateblocks", false, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.filter);
      mCapture.clear();
      // The empty second argument sends the dump to the console; a path there sends it to a file,
      // as the next test does.
      eval((std::string("describeGFXResources(\"") + c.filter + "\", \"\");").c_str());
      const std::vector<std::string> lines = linesOfLevel(0);
      EXPECT_EQ(printed(textureHeader), c.textures);
      EXPECT_EQ(printed(blockHeader), c.stateBlocks);
      // A section is four lines: heading, one description, the Done line and an empty line. With
      // one texture and one block, the empty filter gives 4 + 4 = 8.
      EXPECT_EQ(lines.size(), size_t((c.textures ? 4 : 0) + (c.stateBlocks ? 4 : 0)));
      for (const std::string& line : lines)
         EXPECT_EQ(line.find("loose"), std::string::npos);
   }

   mCapture.clear();
   eval("describeGFXResources(\"GFXTextureObject\", \"\");");
   const std::vector<std::string> lines = linesOfLevel(0);
   ASSERT_EQ(lines.size(), 4u);
   EXPECT_EQ(lines[1].rfind("Addr: ", 0), 0u);
   // Numbers are padded to four columns after the space, so 16 and 8 line up.
   EXPECT_NE(lines[1].find(
                 " (width:   16, height:    8)  profile: GFXDefaultRenderTargetProfile   creation path: "),
             std::string::npos)
       << lines[1];
   EXPECT_EQ(lines[2], "--------------------Done---------------------");
   EXPECT_EQ(lines[3], "");
}

TEST_F(GFXResourceListingTest, SummariesAndStateBlocksGoToAFileWithWindowsLineEnds)
{
   VL2Test::TempFolder folder;
   GFXTexHandle texture =
       GFXTexHandle::fromSize(16, 8, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "t");
   const std::string summary = folder.file("summary.txt");
   eval(("describeGFXResources(\"GFXTextureObject\", \"" + summary + "\");").c_str());
   // Binary mode keeps the carriage returns; a text stream may fold them into plain newlines on
   // some platforms.
   std::ifstream in(summary, std::ios::binary);
   // The extra parentheses keep this from being parsed as the declaration of a function.
   const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   EXPECT_EQ(text.rfind("--------Dumping GFX texture descriptions...----------\r\nAddr: ", 0), 0u) << text;
   EXPECT_NE(text.find("--------------------Done---------------------\r\n\r\n"), std::string::npos);

   mCapture.clear();
   eval("describeGFXStateBlocks(\"\");");
   std::vector<std::string> lines = linesOfLevel(0);
   ASSERT_GE(lines.size(), 3u);
   EXPECT_EQ(lines[0], "Current state");
   EXPECT_EQ(lines[1], "No state!");
   // This is one printed line with newlines inside it, so it counts once in the captured list.
   EXPECT_EQ(lines[2], "\nAll states:\n");

   StrongRefPtr<GFXStateBlock> block = mDevice->stateBlockFor(GFXRenderStateDesc());
   mDevice->applyStateBlock(block);
   // A block becomes the current state only when a pending pass applies it; applyStateBlock alone
   // would leave "No state!" in the dump.
   mDevice->applyPendingStates(false);
   mCapture.clear();
   eval("describeGFXStateBlocks(\"\");");
   lines = linesOfLevel(0);
   ASSERT_EQ(lines.size(), 4u);
   EXPECT_EQ(lines[1], GFXRenderStateDesc().fullDescription().chars());
   // Only one block exists, so the current state and the single entry under "All states:" are the
   // same text.
   EXPECT_EQ(lines[3], lines[1]);
}

TEST_F(GFXResourceListingTest, TheDeviceListJoinsTheAdapterNamesWithTabs)
{
   // No OpenGL adapter: the driver without GL leaves the null device alone in the list.
   setenv("SDL_VIDEODRIVER", "dummy", 1);
   GFXInit::cleanup();
   GFXInit::enumerateAdapters();
   EXPECT_STREQ(eval("getDisplayDeviceList();").c_str(), "GFX Null Device");

   struct Extra
   {
      void add(Vector<GFXAdapter*>& adapters)
      {
         GFXAdapter* adapter = new GFXAdapter;
         adapter->setName("Second Adapter");
         adapter->type = OpenGL;
         adapters.push_back(adapter);
      }
   } extra;
   GFXInit::cleanup();
   GFXInit::registerDeviceSignal().insertByOrder(&extra, &Extra::add, 0.7f);
   GFXInit::enumerateAdapters();
   EXPECT_STREQ(eval("getDisplayDeviceList();").c_str(), "GFX Null Device\tSecond Adapter");
   GFXInit::cleanup();
   // The names come from the enumerated list, which cleanup empties, so the answer is an empty
   // string even though a device is still current.
   EXPECT_STREQ(eval("getDisplayDeviceList();").c_str(), "");
}

TEST_F(GFXResourceListingTest, ConsoleVariablesAreBoundWithTheirDefaults)
{
   GFXDevice::registerConsoleVariables();
   GFXTextureManager::registerConsoleVariables();
   EXPECT_STREQ(Con::readVariable("$pref::Video::disableVerticalSync"), "1");
   EXPECT_STREQ(Con::readVariable("$pref::Video::forcedPixVersion"), "-1");
   EXPECT_STREQ(Con::readVariable("$gfx::wireframe"), "0");
   // The variable is bound to the manager's own value, so an assignment in script is seen by the
   // C++ getter at once.
   eval("$pref::Video::textureReductionLevel = 2;");
   EXPECT_EQ(GFXTextureManager::textureReductionLevel(), 2);
   // The bound value outlives this test, so it is put back to 0 for the textures of later ones.
   eval("$pref::Video::textureReductionLevel = 0;");
}
