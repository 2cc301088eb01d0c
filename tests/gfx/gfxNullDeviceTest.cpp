/*
 * Exercises the null device, which answers the calls of a graphics device without drawing, from
 * its creation by script to the resource listings it feeds. SetUp() empties the adapter list and
 * creates the device through the script function, so each test starts with one adapter and one
 * current device. The tests then make resources on it and judge the outcome by return values,
 * script results and console lines sorted by level. The capture fills from the creation on, so
 * tests that compare whole sets of lines clear it first, unless the creation's own lines are what
 * they check.
 */
#include "gfx/gfxNullDevice.h"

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
   // The listing tests search for this word to show that such a resource is never described.
   String describe() const override { return "loose"; }
};

class NullDeviceTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      // Starts from an empty list, so that the null adapter made next is the only entry and sits
      // at index 0.
      GFXInit::cleanup();
      eval("GFXInit::createNullDevice();");
      mDevice = GFXDevice::get();
      // A fatal failure in SetUp() makes GoogleTest skip the test body, which would otherwise use
      // a null mDevice.
      ASSERT_NE(mDevice, nullptr);
   }
   void TearDown() override
   {
      GFXDevice::destroyCurrent();
      GFXInit::cleanup();
      ScriptRunTest::ScriptFixture::TearDown();
   }

   // Leaves the capture as it is, so several levels can be read from the same output. Tests clear
   // the capture themselves.
   std::vector<std::string> linesOfLevel(U32 level)
   {
      std::vector<std::string> texts;
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.level == level)
            texts.push_back(line.text);
      return texts;
   }
   // Matches a whole line of any level. A longer line that merely contains the text does not
   // count.
   bool printed(const std::string& text) const
   {
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.text == text)
            return true;
      return false;
   }

   GFXDevice* mDevice = nullptr;
};
} // namespace

TEST_F(NullDeviceTest, CreatedFromScriptsWithItsAdapterAndProfiler)
{
   EXPECT_EQ(mDevice->adapterKind(), NullDevice);
   EXPECT_FALSE(mDevice->allowRender());
   EXPECT_STREQ(mDevice->adapterName(), "GFX Null Device");
   GFXAdapter* adapter = GFXInit::adapterAt(0);
   ASSERT_NE(adapter, nullptr);
   EXPECT_EQ(GFXInit::adapterCount(), 1u);
   ASSERT_EQ(adapter->videoModes.size(), 1u);
   EXPECT_STREQ(adapter->videoModes[0].asText().chars(), "800 600 false 32 60 0");
   EXPECT_EQ(adapter->shaderModel, 0.0f);

   EXPECT_TRUE(printed("Attempting to create GFX device: GFX Null Device"));
   EXPECT_TRUE(printed("Initializing GFXCardProfiler (GFX Null Device Renderer)"));
   EXPECT_TRUE(printed("   o Chipset : 'NULL Device'"));
   EXPECT_TRUE(printed("   o Card    : 'GFX Null Device Card'"));
   // The profiler looks for four files, each name adding a part to the one before: renderer,
   // chipset, card, and a final 0. Spaces are dropped, so "GFX Null Device Card" becomes
   // GFXNullDeviceCard. Each file not found costs one warning, and the full comparison shows that
   // creation prints no other warnings.
   EXPECT_EQ(linesOfLevel(1),
             (std::vector<std::string>{
                 "      - No card profile profile/GFXNullDeviceRenderer.cs exists",
                 "      - No card profile profile/GFXNullDeviceRenderer.NULLDevice.cs exists",
                 "      - No card profile profile/GFXNullDeviceRenderer.NULLDevice.GFXNullDeviceCard.cs "
                 "exists",
                 "      - No card profile "
                 "profile/GFXNullDeviceRenderer.NULLDevice.GFXNullDeviceCard.0.cs exists",
             }));

   // It skips the end of a back-end's initialisation: no shared textures.
   EXPECT_TRUE(GFXTexHandle::ONE.isNull());
   EXPECT_STREQ(eval("getDisplayDeviceInformation();").c_str(), "(no device)");

   // A second request only stops rendering again.
   mDevice->setAllowRender(true);
   eval("GFXInit::createNullDevice();");
   // The same pointer means that no second device was made, and allowRender() falls back from the
   // true set above to false.
   EXPECT_EQ(GFXDevice::get(), mDevice);
   EXPECT_FALSE(mDevice->allowRender());
}

TEST_F(NullDeviceTest, PlaceholderResourcesKeepTheBookkeeping)
{
   GFXRenderStateDesc blended;
   blended.blendDefined = true;
   blended.blendEnable = true;
   StrongRefPtr<GFXStateBlock> plain = mDevice->stateBlockFor(GFXRenderStateDesc());
   StrongRefPtr<GFXStateBlock> other = mDevice->stateBlockFor(blended);
   // Two descriptions give two distinct blocks, yet the placeholder does not report what it was
   // asked for: blending reads as off although the second description turns it on, and the hash is
   // 0.
   EXPECT_NE(plain.get(), other.get());
   EXPECT_FALSE(other->desc().blendEnable);
   EXPECT_EQ(other->hashValue(), 0u);

   GFXVertBufferRef vertices;
   vertices.allocate(mDevice, 100, nullptr, 24, GFXBufferKindStatic);
   void* memory = nullptr;
   // The range from 10 to 20 covers ten vertices of 24 bytes each, so the memset below writes 10 *
   // 24 = 240 bytes, right up to its end.
   vertices->lock(10, 20, &memory);
   ASSERT_NE(memory, nullptr);
   std::memset(memory, 0xAB, 240);
   vertices->unlock();

   GFXPrimBufferRef indices;
   indices.allocate(mDevice, 30, 1, GFXBufferKindStatic);
   U16* index = nullptr;
   indices->lock(0, 30, &index);
   ASSERT_NE(index, nullptr);
   // Writes the last of the 30 indices, so the locked memory has to span the whole buffer.
   index[29] = 7;
   indices->unlock();

   // The null device makes nothing of these four kinds and returns null, so callers have to check
   // the result. Cubemaps and window targets do exist, as placeholders with fixed answers.
   EXPECT_EQ(mDevice->newTextureTarget(), nullptr);
   EXPECT_EQ(mDevice->newVertexDecl(GFXVertexPC::format()), nullptr);
   EXPECT_EQ(mDevice->newShader(), nullptr);
   EXPECT_EQ(mDevice->newOcclusionQuery(), nullptr);
   GFXCubemapRef cubemap = mDevice->newCubemap();
   EXPECT_EQ(cubemap->getFormat(), GFXFormatR8G8B8A8);
   EXPECT_EQ(cubemap->getSize(), 0u);
   StrongRefPtr<GFXWindowTarget> window = mDevice->newWindowTarget(nullptr);
   // No window was given, yet the target has a size of 1 by 1 and presenting reports success, so a
   // frame loop can run without a screen.
   EXPECT_EQ(window->targetSize(), Point2I(1, 1));
   EXPECT_TRUE(window->presentFrame());

   mDevice->applyClipRect(RectI(5, 5, 10, 10));
   // The clip rectangle passed above is not taken over; the device goes on reporting its own.
   EXPECT_EQ(mDevice->currentClipRect(), RectI(0, 0, 800, 800));
   EXPECT_EQ(mDevice->maxDynamicVertices(), 0x4000u);
   // Adding 1 makes the script treat the version as a number, so a version of 0 gives "1" however
   // the 0 itself would be written.
   EXPECT_STREQ(eval("return getPixelShaderVersion() + 1;").c_str(), "1");
   EXPECT_STREQ(eval("getBestHDRFormat();").c_str(), "GFXFormatR8G8B8A8");
}

TEST_F(NullDeviceTest, AForcedPassOpensAndClosesAFrameEveryTime)
{
   struct Events
   {
      std::vector<GFXDeviceEventType> seen;
      bool event(GFXDeviceEventType type)
      {
         seen.push_back(type);
         return true;
      }
   } events;
   GFXDevice::eventSignal().insertByOrder(&events, &Events::event);
   // No scene was begun by the caller, so each forced call opens a frame and closes it by itself.
   // The second call shows that the pass is not skipped once it has run: two calls give two pairs
   // of events.
   mDevice->applyPendingStates(true);
   mDevice->applyPendingStates(true);
   // The listener is a local object whose address the signal holds, so it is disconnected once the
   // events are in.
   GFXDevice::eventSignal().removeDelegate(&events, &Events::event);
   EXPECT_EQ(events.seen,
             (std::vector<GFXDeviceEventType>{GFXDeviceEventStartOfFrame, GFXDeviceEventEndOfFrame,
                                              GFXDeviceEventStartOfFrame, GFXDeviceEventEndOfFrame}));
   EXPECT_FALSE(mDevice->isInScene());
}

TEST_F(NullDeviceTest, TexturesKeepAnRGBStandInOfTheirSize)
{
   mCapture.clear();
   GFXTexHandle texture =
       GFXTexHandle::fromSize(64, 32, GFXFormatA8, &GFXDefaultRenderTargetProfile, "alpha");
   ASSERT_FALSE(texture.isNull());
   GFXNullTextureObject* null = dynamic_cast<GFXNullTextureObject*>(texture.get());
   ASSERT_NE(null, nullptr);
   ASSERT_NE(null->standIn(), nullptr);
   EXPECT_EQ(null->standIn()->getWidth(), 64u);
   EXPECT_EQ(null->standIn()->getHeight(), 32u);
   // The size follows the request but the format does not: A8 was asked for and R8G8B8 is kept.
   EXPECT_EQ(null->standIn()->getFormat(), GFXFormatR8G8B8);
   // Pixels cannot be reached through the texture. lock() gives null, and reading back fails even
   // into a bitmap that matches the requested size and format.
   EXPECT_EQ(null->lock(0, nullptr), nullptr);
   GBitmap readBack(64, 32, false, GFXFormatA8);
   EXPECT_FALSE(null->readIntoBitmap(&readBack));
   // The null card takes no format, so every creation says so and goes on.
   EXPECT_EQ(linesOfLevel(2),
             std::vector<std::string>{"Format GFXFormatA8 not supported with specified profile."});

   StrongRefPtr<GFXFence> fence = mDevice->newFence();
   // Blocking on a fence that was never issued has to return instead of waiting, and issuing it
   // afterwards leaves the status at Unsupported.
   fence->block();
   fence->issue();
   EXPECT_EQ(fence->getStatus(), GFXFence::Unsupported);
   EXPECT_FALSE(static_cast<GFXGeneralFence*>(fence.get())->isInitialized()) << "no texture targets here";
}

TEST_F(NullDeviceTest, ListingsCountFlaggedAndUnflaggedResources)
{
   GFXTexHandle early =
       GFXTexHandle::fromSize(8, 8, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "early");
   // Flags what exists now, so the early texture drops out of the listing of unflagged resources,
   // while everything made later is counted.
   eval("flagCurrentGFXResources();");
   mCapture.clear();
   eval("listGFXResources(true);");
   // A heading and nine kinds in a fixed order, printed even when a count is 0. The indices used
   // further down rely on this order: 1 is textures and 6 is vertex buffers.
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
   // Belongs to none of the nine kinds, so it adds to no count and is reported by a warning
   // instead.
   LooseResource loose;
   loose.attachToDevice(mDevice);
   mCapture.clear();
   eval("listGFXResources(true);");
   const std::vector<std::string> counts = linesOfLevel(0);
   ASSERT_EQ(counts.size(), 10u);
   EXPECT_EQ(counts[1], "   1 unflagged textures");
   EXPECT_EQ(counts[6], "   1 unflagged vertex buffers");
   const std::vector<std::string> warnings = linesOfLevel(1);
   ASSERT_EQ(warnings.size(), 1u);
   // The address differs from run to run, so only the start of the line is compared. Searching
   // backwards from position 0 can match nowhere else.
   EXPECT_EQ(warnings[0].rfind("Unknown resource: 0x", 0), 0u) << warnings[0];

   mCapture.clear();
   eval("clearGFXResourceFlags();");
   eval("listGFXResources();");
   // Without the argument the listing speaks of allocated resources and counts both textures,
   // early and late.
   EXPECT_EQ(linesOfLevel(0)[1], "   2 allocated textures");
}

TEST_F(NullDeviceTest, DescriptionsFollowTheClassNamesInTheFilter)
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
   // The filter holds class names separated by spaces, and only whole names count: "texture" and
   // "stateblocks" select nothing. An empty filter selects both kinds.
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
      eval((std::string("describeGFXResources(\"") + c.filter + "\", \"\");").c_str());
      const std::vector<std::string> lines = linesOfLevel(0);
      EXPECT_EQ(printed(textureHeader), c.textures);
      EXPECT_EQ(printed(blockHeader), c.stateBlocks);
      // A dumped kind takes four lines: header, one resource, closing line and an empty line. With
      // both kinds selected that makes 4 + 4 = 8, and a filter without a match prints nothing.
      EXPECT_EQ(lines.size(), size_t((c.textures ? 4 : 0) + (c.stateBlocks ? 4 : 0)));
      for (const std::string& line : lines)
         EXPECT_EQ(line.find("loose"), std::string::npos);
   }

   mCapture.clear();
   eval("describeGFXResources(\"GFXTextureObject\", \"\");");
   const std::vector<std::string> lines = linesOfLevel(0);
   ASSERT_EQ(lines.size(), 4u);
   EXPECT_EQ(lines[1].rfind("Addr: ", 0), 0u);
   // The address before this part and the creation path after it vary, so only the middle is
   // compared. Both sizes are padded to four characters, which is why 8 has more blanks before it
   // than 16.
   EXPECT_NE(lines[1].find(
                 " (width:   16, height:    8)  profile: GFXDefaultRenderTargetProfile   creation path: "),
             std::string::npos)
       << lines[1];
   EXPECT_EQ(lines[2], "--------------------Done---------------------");
   EXPECT_EQ(lines[3], "");
}

TEST_F(NullDeviceTest, SummariesAndStateBlocksGoToAFileWithWindowsLineEnds)
{
   VL2Test::TempFolder folder;
   GFXTexHandle texture =
       GFXTexHandle::fromSize(16, 8, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "t");
   const std::string summary = folder.file("summary.txt");
   eval(("describeGFXResources(\"GFXTextureObject\", \"" + summary + "\");").c_str());
   // Binary mode keeps the carriage returns as they stand in the file; a text mode read on Windows
   // would turn each pair into a single line feed.
   std::ifstream in(summary, std::ios::binary);
   const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   EXPECT_EQ(text.rfind("--------Dumping GFX texture descriptions...----------\r\nAddr: ", 0), 0u) << text;
   EXPECT_NE(text.find("--------------------Done---------------------\r\n\r\n"), std::string::npos);

   mCapture.clear();
   eval("describeGFXStateBlocks(\"\");");
   std::vector<std::string> lines = linesOfLevel(0);
   ASSERT_GE(lines.size(), 3u);
   EXPECT_EQ(lines[0], "Current state");
   // No state block has been applied to the device so far, so there is no current state to
   // describe.
   EXPECT_EQ(lines[1], "No state!");
   EXPECT_EQ(lines[2], "\nAll states:\n");

   StrongRefPtr<GFXStateBlock> block = mDevice->stateBlockFor(GFXRenderStateDesc());
   mDevice->applyStateBlock(block);
   mDevice->applyPendingStates(false);
   mCapture.clear();
   eval("describeGFXStateBlocks(\"\");");
   lines = linesOfLevel(0);
   ASSERT_EQ(lines.size(), 4u);
   EXPECT_EQ(lines[1], GFXRenderStateDesc().fullDescription().chars());
   EXPECT_EQ(lines[3], lines[1]);
}

TEST_F(NullDeviceTest, TheDeviceListJoinsTheAdapterNamesWithTabs)
{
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
   // The list made with the null device has to go first, since enumerating again would keep it and
   // never ask the extra back-end.
   GFXInit::cleanup();
   // The last argument is the place in the signal's order; the listing below shows this adapter
   // after the null one.
   GFXInit::registerDeviceSignal().insertByOrder(&extra, &Extra::add, 0.7f);
   GFXInit::enumerateAdapters();
   EXPECT_STREQ(eval("getDisplayDeviceList();").c_str(), "GFX Null Device\tSecond Adapter");
   GFXInit::cleanup();
   // An emptied list gives an empty string, with no separator left over.
   EXPECT_STREQ(eval("getDisplayDeviceList();").c_str(), "");
}

TEST_F(NullDeviceTest, ConsoleVariablesAreBoundWithTheirDefaults)
{
   GFXDevice::registerConsoleVariables();
   GFXTextureManager::registerConsoleVariables();
   EXPECT_STREQ(Con::readVariable("$pref::Video::disableVerticalSync"), "1");
   EXPECT_STREQ(Con::readVariable("$pref::Video::forcedPixVersion"), "-1");
   EXPECT_STREQ(Con::readVariable("$gfx::wireframe"), "0");
   // The script variable is bound to the manager's own value, so an assignment in a script shows
   // up in the C++ getter at once.
   eval("$pref::Video::textureReductionLevel = 2;");
   EXPECT_EQ(GFXTextureManager::textureReductionLevel(), 2);
   // The value is static and outlives the test, so it is put back for the tests that follow.
   eval("$pref::Video::textureReductionLevel = 0;");
}
