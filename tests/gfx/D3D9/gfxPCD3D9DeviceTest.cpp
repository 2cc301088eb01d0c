/*
 * Drives GFXPCD3D9Device against D3D9Standin, which plays scripted Direct3D results and logs the
 * calls it receives, so the tests can compare exact call text, console lines and device events.
 * The fixture owns the clock, device and window: SetUp clears shared static state, makeDevice adds
 * a card and builds the device, and initDevice or the creation of a window target initialises it.
 * Scripts go in after SetUp, because that resets them, and the log is usually cleared just before
 * the step under test. TearDown destroys the device before counting live Direct3D objects.
 */
#include "gfx/D3D9/pc/gfxPCD3D9Device.h"
#include "core/util/consoleSeam.h"
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"
#include "gfx/D3D9/gfxD3D9PrimitiveBuffer.h"
#include "gfx/D3D9/gfxD3D9VertexBuffer.h"
#include "gfx/D3D9/pc/gfxPCD3D9Target.h"
#include "gfx/deviceEventLog.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxFence.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/primBuilder.h"
#include "platform/timeSource.h"
#include "platformPOSIX/posixVideoInfo.h"
#include "support/testSupport.h"
#include "windowManager/sdl/win32Window.h"

#include <d3d9Control.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Copies the call log from the first entry that begins with the given text to the end. When
// nothing matches, find_if returns the end and the result is empty, so a comparison fails instead
// of reading past the log.
std::vector<std::string> logFrom(const std::string& first)
{
   const std::vector<std::string>& log = D3D9Standin::callLog();
   auto start =
       std::find_if(log.begin(), log.end(),
                    [&](const std::string& entry) { return entry.compare(0, first.size(), first) == 0; });
   return std::vector<std::string>(start, log.end());
}

/// A Direct3D 9 device over the stand-in with one configured adapter; the stand-in must hold no
/// object once the device is gone.
class D3D9DeviceTest : public ::testing::Test
{
protected:
   // Some tests also call this by hand at the top of a loop to get a fresh fixture per case. The
   // live object count is taken after resetAll, so it is the baseline that TearDown must find
   // again.
   void SetUp() override
   {
      D3D9Standin::resetAll();
      mLiveAtStart = D3D9Standin::liveObjects();
      Platform::setTimeSource(&mClock);
      GFXDevice::smForcedPixVersion = -1.0f;
      GFXD3D9Device::setPerfHudRequested(false);
   }

   // The order matters: the device goes before the window it was initialised with, then the clock
   // is unhooked because it is a member that dies with the fixture. mDevice is not cleared here,
   // so a test that calls TearDown itself must set it to null, or the framework's own call would
   // try to destroy the device a second time.
   void TearDown() override
   {
      if (mDevice)
         GFXDevice::destroyCurrent();
      mWindow.reset();
      Platform::setTimeSource(nullptr);
      GFXDevice::smForcedPixVersion = -1.0f;
      GFXD3D9Device::setPerfHudRequested(false);
      // Compared before the final resetAll, while the count still reflects what the test left
      // behind. When the framework calls TearDown, the references held by locals of the test body
      // are already gone.
      EXPECT_EQ(D3D9Standin::liveObjects(), mLiveAtStart) << "a Direct3D object was not released";
      D3D9Standin::resetAll();
   }

   // Adds the card to those D3D9Standin already has and builds a device on adapter 0, so with no
   // earlier card the one passed in is used. The result is not initialised, which leaves room for
   // scripting results or changing settings before init.
   GFXPCD3D9Device* makeDevice(const D3D9Standin::AdapterConfig& config = D3D9Standin::AdapterConfig())
   {
      D3D9Standin::addAdapter(config);
      mDevice = static_cast<GFXPCD3D9Device*>(GFXPCD3D9Device::createInstance(0));
      mWindow = std::make_unique<Win32Window>();
      return mDevice;
   }

   // Initialises with a default mode, which the call log shows as 800 by 600. Tests that create a
   // window target skip this, because newWindowTarget initialises the device itself.
   void initDevice()
   {
      GFXVideoMode mode;
      mDevice->init(mode, mWindow.get());
   }

   // No real time passes in the waits for a lost device; they move this clock instead, so their
   // length can be read off it.
   Platform::ManualTimeSource mClock;
   // Plain pointer to the current device. TearDown frees it through GFXDevice::destroyCurrent, and
   // null means there is nothing to destroy.
   GFXPCD3D9Device* mDevice = nullptr;
   // Must outlive the device, which is handed the raw pointer in init.
   std::unique_ptr<Win32Window> mWindow;
   UINT mLiveAtStart = 0;
};

/// In a child process: console lines go to standard error, where the parent reads them.
void echoConsoleToStderr()
{
   Con::attachLineListener([](U32, const char* line) { std::fprintf(stderr, "%s\n", line); });
   Con::setPrinterActive(true);
}

// The temporaries count matters for 2.x cards: the device works its minor version out from it, so
// 2.0 with 32 temporaries is reported as 2.2.
D3D9Standin::AdapterConfig cardWithPixelShader(DWORD major, DWORD minor, int temporaries)
{
   D3D9Standin::AdapterConfig config;
   config.caps.PixelShaderVersion = d3dShaderVersion(major, minor);
   config.caps.PS20Caps.NumTemps = temporaries;
   return config;
}
} // namespace

TEST_F(D3D9DeviceTest, ConstructionFillsTheTranslationTablesWithoutAWarning)
{
   VL2Test::ConsoleCapture console;
   makeDevice();
   EXPECT_FALSE(console.contains("GFXD3D9EnumTranslate")) << "no table entry may be left unassigned";

   EXPECT_EQ(GFXD3D9EnumTranslate::reverseFormat(D3DFMT_A8R8G8B8), GFXFormatR8G8B8A8);
   EXPECT_EQ(GFXD3D9EnumTranslate::reverseFormat(D3DFMT_DXT5), GFXFormatDXT5);
   EXPECT_EQ(GFXD3D9EnumTranslate::reverseFormat(D3DFMT_X8R8G8B8), GFXFormatR8G8B8X8);
   EXPECT_EQ(GFXD3D9TextureFormat[16], U32(D3DFMT_A8R8G8B8));
   // Direct3D 9 has no separate sRGB formats, as sRGB conversion is switched on by sampler and
   // render states, so this entry shares the format of the plain one.
   EXPECT_EQ(GFXD3D9TextureFormat[GFXFormatR8G8B8A8_SRGB], U32(D3DFMT_A8R8G8B8));
   // The expected numbers are Direct3D's own enum values, such as 3 for D3DFILL_SOLID and 24 for
   // D3DTOP_DOTPRODUCT3. The fill table is read at the mode minus one, unlike the other tables
   // here.
   EXPECT_EQ(GFXD3D9FillMode[GFXFillSolid - 1], 3u);
   EXPECT_EQ(GFXD3D9TextureOp[GFXTOPDotProduct3], 24u);
   EXPECT_EQ(GFXD3D9TextureOp[GFXTOPLERP], 26u);
   EXPECT_EQ(GFXD3D9TextureFilter[GFXTextureFilterGaussianQuad], 7u);
   EXPECT_EQ(GFXD3D9IndexFormat[GFXIndexFormat32], U32(D3DFMT_INDEX32));
   EXPECT_EQ(GFXD3D9CmpFunc[GFXCmpAlways], 8u);

   initDevice();
   D3D9Standin::clearCallLog();
   mDevice->drawPrims(GFXTriangleFan, 0, 2);
   EXPECT_EQ(D3D9Standin::callsStartingWith("DrawPrimitive"),
             std::vector<std::string>{"DrawPrimitive 6 0 2"});
}

TEST_F(D3D9DeviceTest, CreationFallsBackFromHardwareToMixedToSoftware)
{
   struct Case
   {
      const char* name;
      // What CreateDevice answers, attempt by attempt. expectedFlags must have the same length,
      // since the loop below pairs the two by index. D3D_OK ends the chain, so the number of
      // entries is the number of attempts.
      std::vector<HRESULT> results;
      std::vector<DWORD> expectedFlags;
      std::vector<const char*> expectedErrors;
   };
   // Only the hardware attempt carries both flags. Direct3D allows D3DCREATE_PUREDEVICE with
   // hardware vertex processing alone, so the mixed and software attempts keep just
   // D3DCREATE_FPU_PRESERVE.
   const DWORD kept = D3DCREATE_PUREDEVICE | D3DCREATE_FPU_PRESERVE;
   const Case cases[] = {
       {"hardware", {D3D_OK}, {D3DCREATE_HARDWARE_VERTEXPROCESSING | kept}, {}},
       {"mixed",
        {D3DERR_NOTAVAILABLE, D3D_OK},
        {D3DCREATE_HARDWARE_VERTEXPROCESSING | kept,
         D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE},
        {"   Failed to create hardware device, trying mixed device"}},
       {"software",
        {D3DERR_NOTAVAILABLE, D3DERR_INVALIDCALL, D3D_OK},
        {D3DCREATE_HARDWARE_VERTEXPROCESSING | kept,
         D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE,
         D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE},
        {"   Failed to create hardware device, trying mixed device",
         "   Failed to create mixed mode device, trying software device"}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // The framework has already run SetUp once; this run gives the case an empty log. It also
      // drops old scripts, so the results must be scripted after it.
      SetUp();
      makeDevice();
      D3D9Standin::scriptCreateDevice(c.results);
      VL2Test::ConsoleCapture console;
      initDevice();
      std::vector<std::string> expectedLog;
      for (size_t i = 0; i < c.expectedFlags.size(); ++i)
      {
         char line[128];
         std::snprintf(line, sizeof(line), "CreateDevice 0 1 0x%x 800 600 1 -> %d", c.expectedFlags[i],
                       c.results[i]);
         expectedLog.push_back(line);
      }
      EXPECT_EQ(D3D9Standin::callsStartingWith("CreateDevice "), expectedLog);
      for (const char* error : c.expectedErrors)
         EXPECT_TRUE(console.contains(error)) << error;
      EXPECT_FALSE(console.contains("giving up"));
      EXPECT_TRUE(mDevice->isInitialized());
      TearDown();
      mDevice = nullptr;
   }
}

TEST_F(D3D9DeviceTest, InitReportsTheCardAndHoldsTheSwapChainSurfaces)
{
   makeDevice();
   // Created between construction and init, so it holds just what init sends: resurrect first,
   // then init.
   GFXTest::EventLog events;
   VL2Test::ConsoleCapture console;
   initDevice();
   for (const char* line :
        {"   Cur. D3DDevice ref count=1", "   Pix version detected: 3.000000",
         "   Vert version detected: 3.000000", "   Maximum number of simultaneous samplers: 16",
         "   Number of simultaneous render targets: 4", "   Hardware occlusion query detected: Yes"})
      EXPECT_TRUE(console.contains(line)) << line;
   EXPECT_EQ(mDevice->samplerCount(), 16u);
   EXPECT_EQ(mDevice->renderTargetCount(), 4u);
   ASSERT_NE(mDevice->backBufferSurface(), nullptr);
   ASSERT_NE(mDevice->depthStencilSurface(), nullptr);
   ASSERT_NE(mDevice->sharedIndexBuffer(), nullptr);
   // 262144 bytes are 131072 indices of two bytes, the whole room that volatile index locks share.
   EXPECT_EQ(mDevice->sharedIndexBuffer()->d3dBuffer()->length(), 262144u);
   EXPECT_EQ(mDevice->sharedIndexBuffer()->d3dBuffer()->usage(),
             DWORD(D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC));
   EXPECT_EQ(events.events, (std::vector<GFXDeviceEventType>{GFXDeviceEventResurrect, GFXDeviceEventInit}));

   mDevice->enumerateVideoModes();
   ASSERT_EQ(mDevice->videoModes().size(), 3u);
   EXPECT_EQ(mDevice->videoModes()[0].bitDepth, 16u);
   EXPECT_EQ(mDevice->videoModes()[2].resolution, Point2I(1024, 768));
   EXPECT_FALSE(mDevice->videoModes()[2].fullScreen);
}

// smForcedPixVersion can lower the detected version but not raise it: 4.0 forced on a 3.0 card
// leaves 3.0, while 3.5 forced on a 4.0 card gives 3.5. A value of -1 forces nothing.
TEST_F(D3D9DeviceTest, ThePixelShaderVersionCountsTemporariesAndCanOnlyBeForcedDown)
{
   struct Case
   {
      DWORD major, minor;
      int temporaries;
      F32 forced;
      F32 expected;
   };
   // Versions from 3 on pass; the refused ones are run in a child process below.
   const Case cases[] = {
       {3, 0, 0, -1.0f, 3.0f}, {3, 0, 0, 3.0f, 3.0f}, {3, 0, 0, 4.0f, 3.0f}, {4, 0, 0, 3.5f, 3.5f}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.forced);
      SetUp();
      makeDevice(cardWithPixelShader(c.major, c.minor, c.temporaries));
      // Set after SetUp, which puts the static back to -1, and before init, where the version is
      // worked out.
      GFXDevice::smForcedPixVersion = c.forced;
      VL2Test::ConsoleCapture console;
      initDevice();
      EXPECT_FLOAT_EQ(mDevice->shaderModelVersion(), c.expected);
      EXPECT_EQ(console.contains("Forced pix version"), c.expected != F32(c.major));
      TearDown();
      mDevice = nullptr;
   }
}

using D3D9DeviceDeathTest = D3D9DeviceTest;

// These cases end the process with exit code 1, so they need a child. In the threadsafe style
// GoogleTest runs the test program again for the child, which then starts without the parent's
// threads or state.
TEST_F(D3D9DeviceDeathTest, RefusedCardsAndFailedCreationsEndTheProcess)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   struct Case
   {
      const char* name;
      D3D9Standin::AdapterConfig config;
      std::vector<HRESULT> results;
      F32 forced;
      // A regular expression searched for in the child's standard error. The wildcard group in it
      // bridges the lines printed between two messages.
      const char* output;
   };
   const Case cases[] = {
       {"all attempts fail",
        D3D9Standin::AdapterConfig(),
        {D3DERR_NOTAVAILABLE, D3DERR_NOTAVAILABLE, D3DERR_NOTAVAILABLE},
        -1.0f,
        "giving up(.|\n)*DirectX Error!: Failed to initialize Direct3D! Make sure you have DirectX 9 "
        "installed"},
       {"out of video memory",
        D3D9Standin::AdapterConfig(),
        {D3DERR_OUTOFVIDEOMEMORY},
        -1.0f,
        "DirectX Error: Out of video memory. Close other windows, reboot, and/or upgrade your video card "
        "drivers. "
        "Your video card is: Korvex Test Adapter \\(D3D9\\)"},
       {"2.0 with 32 temporaries",
        cardWithPixelShader(2, 0, 32),
        {},
        -1.0f,
        "Pix version detected: 2.200000(.|\n)*Pixel shader version 3 or above is required to run Dolvane."},
       {"forced 2.5 on 3.0",
        cardWithPixelShader(3, 0, 0),
        {},
        2.5f,
        "Forced pix version: 2.500000(.|\n)*Pixel shader version 3 or above is required to run Dolvane."},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // Everything in this block happens in the child, so the parent's D3D9Standin and mDevice
      // stay untouched and TearDown has no device to destroy.
      EXPECT_EXIT(
          {
             D3D9Standin::resetAll();
             D3D9Standin::addAdapter(c.config);
             D3D9Standin::scriptCreateDevice(c.results);
             GFXDevice::smForcedPixVersion = c.forced;
             Vector<GFXAdapter*> adapters;
             GFXPCD3D9Device::appendAdapters(adapters);
             GFXDevice* device = GFXPCD3D9Device::createInstance(0);
             device->assignAdapter(*adapters[0]);
             echoConsoleToStderr();
             Win32Window window;
             device->init(GFXVideoMode(), &window);
          },
          ::testing::ExitedWithCode(1), c.output);
   }
   // Out of video memory tries no fallback.
   EXPECT_EXIT(
       {
          D3D9Standin::resetAll();
          D3D9Standin::addAdapter(D3D9Standin::AdapterConfig());
          D3D9Standin::scriptCreateDevice({D3DERR_OUTOFVIDEOMEMORY});
          // Leaving through any but the first creation attempt changes the status.
          std::atexit(
              []
              {
                 // Runs while the child exits with code 1. If the log holds any number of
                 // CreateDevice calls but one, _Exit replaces that code with 2 and the parent's
                 // check fails. std::exit cannot be called again from an exit handler, as that is
                 // undefined.
                 if (D3D9Standin::callsStartingWith("CreateDevice ").size() != 1)
                    std::_Exit(2);
              });
          GFXDevice* device = GFXPCD3D9Device::createInstance(0);
          Win32Window window;
          device->init(GFXVideoMode(), &window);
       },
       ::testing::ExitedWithCode(1), "");
}

// The process ends with -1, which the system reports as 255 because only the low eight bits of an
// exit code are kept.
TEST_F(D3D9DeviceDeathTest, NoDirect3DAtAllEndsTheProcessWithMinusOne)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
       {
          D3D9Standin::setCreateFails(true);
          echoConsoleToStderr();
          Vector<GFXAdapter*> adapters;
          GFXPCD3D9Device::appendAdapters(adapters);
       },
       ::testing::ExitedWithCode(255),
       "Unsupported DirectX version!(.|\n)*DirectX could not be started!\r\nPlease be sure you have the "
       "latest "
       "version of DirectX installed.");
}

TEST_F(D3D9DeviceTest, AdaptersCarryTheirNameShaderModelAndFullScreenModes)
{
   // An ordinary run: no adapter, and the process goes on.
   Vector<GFXAdapter*> adapters;
   GFXPCD3D9Device::appendAdapters(adapters);
   EXPECT_EQ(adapters.size(), 0u);

   // A 2.0 card is still listed here with its shader model; the refusal of cards below 3 happens
   // in init.
   D3D9Standin::AdapterConfig config = cardWithPixelShader(2, 0, 0);
   config.description = std::string(510, 'x');
   config.multisampleLevels = 4;
   D3D9Standin::addAdapter(config);
   D3D9Standin::addAdapter(D3D9Standin::AdapterConfig());
   GFXPCD3D9Device::appendAdapters(adapters);
   ASSERT_EQ(adapters.size(), 2u);

   // The description fills the field; " (D3D9)" is kept as far as it fits, and the name ends inside.
   EXPECT_EQ(std::strlen(adapters[0]->name), size_t(GFXAdapter::NameSize - 1));
   // 510 characters plus the first of the suffix make 511, one less than NameSize, which leaves
   // the last byte for the terminator. Of the suffix only its leading space survives.
   EXPECT_EQ(std::string(adapters[0]->name), std::string(510, 'x') + " ");
   EXPECT_STREQ(adapters[1]->name, "Korvex Test Adapter (D3D9)");
   EXPECT_EQ(adapters[0]->type, D3D9);
   EXPECT_EQ(adapters[1]->index, 1u);
   EXPECT_FLOAT_EQ(adapters[0]->shaderModel, 2.0f);
   EXPECT_FLOAT_EQ(adapters[1]->shaderModel, 3.0f);
   ASSERT_EQ(adapters[0]->videoModes.size(), 3u);
   EXPECT_EQ(adapters[0]->videoModes[0].bitDepth, 16u);
   EXPECT_TRUE(adapters[0]->videoModes[0].fullScreen);
   EXPECT_EQ(adapters[0]->videoModes[0].antialiasLevel, 4u);
   for (GFXAdapter* adapter : adapters)
      delete adapter;
}

TEST_F(D3D9DeviceTest, PerfHudIsAskedForAfterTheProgramNameAndUsesItsAdapter)
{
   struct Case
   {
      std::vector<const char*> argv;
      bool requested;
   };
   // The first argument is the program name and is skipped, so the option alone does not count.
   // Case is ignored, but the whole word must match: -nvperfhud2 is not the option.
   const Case cases[] = {{{"vl2", "-NVPerfHUD"}, true},
                         {{"vl2", "main.cs", "-nvperfhud"}, true},
                         {{"-nvperfhud"}, false},
                         {{"vl2", "-nvperfhud2"}, false}};
   for (const Case& c : cases)
   {
      GFXD3D9Device::setPerfHudRequested(false);
      GFXPCD3D9Device::scanCommandLine(S32(c.argv.size()), const_cast<const char**>(c.argv.data()));
      EXPECT_EQ(GFXD3D9Device::perfHudRequested(), c.requested) << c.argv.back();
   }

   D3D9Standin::AdapterConfig perfHud;
   perfHud.description = "NVIDIA PerfHUD";
   makeDevice();
   // Added after the device was built on adapter 0, so init must look through the adapters and
   // switch to this one. The expected call shows adapter 1 with device type 2, D3DDEVTYPE_REF, and
   // flags 0x40, plain hardware vertex processing.
   D3D9Standin::addAdapter(perfHud);
   GFXD3D9Device::setPerfHudRequested(true);
   VL2Test::ConsoleCapture console;
   initDevice();
   EXPECT_TRUE(console.contains("Found PerfHud adapter"));
   EXPECT_EQ(D3D9Standin::callsStartingWith("CreateDevice "),
             std::vector<std::string>{"CreateDevice 1 2 0x40 800 600 1 -> 0"});
}

TEST_F(D3D9DeviceTest, ALostDeviceIsWaitedForThenResetWithTheImplicitTargetsParameters)
{
   makeDevice();
   // Creating the window target initialises the device, and its presentation parameters are the
   // ones the later Reset call must repeat.
   GFXWindowTargetRef target = mDevice->newWindowTarget(mWindow.get());
   ASSERT_TRUE(mDevice->isInitialized());
   const D3DPRESENT_PARAMETERS params = static_cast<GFXPCD3D9WindowTarget*>(target.get())->presentParams();

   // Lost for the whole wait: 40 rounds of 50 ms, then the frame is skipped.
   D3D9Standin::scriptCooperativeLevel(std::vector<HRESULT>(41, D3DERR_DEVICELOST));
   VL2Test::ConsoleCapture console;
   const U32 before = mClock.tickMilliseconds();
   EXPECT_FALSE(mDevice->beginScene());
   // The 41 scripted answers keep the device lost through all the waits, and 40 times 50 makes the
   // 2000 ms.
   EXPECT_EQ(mClock.tickMilliseconds() - before, 2000u);
   EXPECT_FALSE(mDevice->allowRender());
   EXPECT_TRUE(
       console.contains("GFXPCD3D9Device::beginScene - Device lost and reset wait time exceeded, skipping "
                        "reset (will retry later)"));
   EXPECT_TRUE(D3D9Standin::callsStartingWith("BeginScene").empty());

   // Lost again once, then ready to be reset: the reset runs inside the frame.
   D3D9Standin::scriptCooperativeLevel({D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET});
   GFXTest::EventLog events;
   D3D9Standin::clearCallLog();
   console.clear();
   // One lost answer is followed by one that says a reset is possible, which ends the wait early
   // and lets the frame begin after all.
   EXPECT_TRUE(mDevice->beginScene());
   EXPECT_TRUE(
       console.contains("GFXPCD3D9Device::beginScene - Device needs to be reset, resetting device..."));
   EXPECT_TRUE(console.contains("--- Resetting D3D Device ---"));
   char reset[128];
   std::snprintf(reset, sizeof(reset), "Reset %u %u %u %d 0 0 -> 0", params.BackBufferWidth,
                 params.BackBufferHeight, UINT(params.BackBufferFormat), params.Windowed);
   // Direct3D 9 refuses to reset while default pool resources exist, so the depth surface is
   // unbound first and the shared index buffer, in pool 0, is created again afterwards. The last
   // BeginScene is the frame the caller asked for.
   const std::vector<std::string> expected = {"SetDepthStencilSurface null", reset,
                                              "CreateIndexBuffer 262144 0x208 101 0",
                                              // Forcing every state opens and closes a frame of its own.
                                              "BeginScene", "EndScene", "BeginScene"};
   std::vector<std::string> order;
   for (const std::string& entry : logFrom("SetDepthStencilSurface"))
   {
      if (entry.rfind("SetDepthStencilSurface null", 0) == 0 || entry.rfind("Reset", 0) == 0 ||
          entry.rfind("CreateIndexBuffer", 0) == 0 || entry.rfind("BeginScene", 0) == 0 ||
          entry.rfind("EndScene", 0) == 0)
         order.push_back(entry);
   }
   EXPECT_EQ(order, expected);
   // The end-of-frame event comes before closeScene is called, so it belongs to the short frame
   // inside the reset.
   EXPECT_EQ(events.events,
             (std::vector<GFXDeviceEventType>{GFXDeviceEventResurrect, GFXDeviceEventStartOfFrame,
                                              GFXDeviceEventEndOfFrame}));
   EXPECT_TRUE(mDevice->isInitialized());
   mDevice->closeScene();
   EXPECT_EQ(D3D9Standin::callLog().back(), "EndScene");
}

TEST_F(D3D9DeviceTest, AFailedResetWaitsWhileLostAndTriesOnceMore)
{
   makeDevice();
   GFXWindowTargetRef target = mDevice->newWindowTarget(mWindow.get());
   D3DPRESENT_PARAMETERS params = static_cast<GFXPCD3D9WindowTarget*>(target.get())->presentParams();
   D3D9Standin::scriptReset({D3DERR_DEVICELOST, D3DERR_DEVICELOST});
   // The first Reset fails; two lost answers then cost 200 ms of waiting, D3D_OK ends the wait and
   // Reset is tried a second time. That fails as well, and there is no third attempt.
   D3D9Standin::scriptCooperativeLevel({D3DERR_DEVICELOST, D3DERR_DEVICELOST, D3D_OK});
   D3D9Standin::clearCallLog();
   const U32 before = mClock.tickMilliseconds();
   mDevice->reset(params);
   EXPECT_EQ(mClock.tickMilliseconds() - before, 200u);
   EXPECT_EQ(D3D9Standin::callsStartingWith("Reset").size(), 2u);
   // The second result is ignored: the device carries on.
   EXPECT_TRUE(mDevice->isInitialized());
}

TEST_F(D3D9DeviceTest, PresentationParametersFollowTheModeAndTheSettings)
{
   D3D9Standin::AdapterConfig config;
   // The card offers two levels. The level a mode asks for is cut to that and lowered by one to
   // give the quality: 4 becomes quality 1, and 1 becomes quality 0. Asking for 0 turns
   // multisampling off.
   config.multisampleLevels = 2;
   makeDevice(config);
   struct Case
   {
      U32 bitDepth, antialias, refresh;
      bool fullScreen, borderless, noVSync;
      D3DFORMAT format;
      D3DMULTISAMPLE_TYPE type;
      DWORD quality;
      BOOL windowed;
      // Direct3D wants a refresh rate of 0 in windowed mode, and borderless full screen counts as
      // windowed, so the 75 of the third case is dropped.
      UINT refreshOut, interval;
   };
   const Case cases[] = {
       {32, 0, 60, false, false, false, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 1, 0,
        D3DPRESENT_INTERVAL_ONE},
       {16, 4, 75, true, false, true, D3DFMT_R5G6B5, D3DMULTISAMPLE_NONMASKABLE, 1, 0, 75,
        D3DPRESENT_INTERVAL_IMMEDIATE},
       {32, 1, 75, true, true, false, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONMASKABLE, 0, 1, 0,
        D3DPRESENT_INTERVAL_ONE},
   };
   for (const Case& c : cases)
   {
      GFXVideoMode mode;
      mode.bitDepth = c.bitDepth;
      mode.antialiasLevel = c.antialias;
      mode.refreshRate = c.refresh;
      mode.fullScreen = c.fullScreen;
      // The two settings are statics shared with other tests, so they are saved here and put back
      // right after the call, ahead of the checks.
      const bool borderless = GFXDevice::smBorderlessFullscreen;
      const bool noVSync = GFXDevice::smDisableVSync;
      GFXDevice::smBorderlessFullscreen = c.borderless;
      GFXDevice::smDisableVSync = c.noVSync;
      const D3DPRESENT_PARAMETERS params = mDevice->setupPresentParams(mode, nullptr);
      GFXDevice::smBorderlessFullscreen = borderless;
      GFXDevice::smDisableVSync = noVSync;
      EXPECT_EQ(params.BackBufferFormat, c.format);
      EXPECT_EQ(params.MultiSampleType, c.type);
      EXPECT_EQ(params.MultiSampleQuality, c.quality);
      EXPECT_EQ(params.Windowed, c.windowed);
      EXPECT_EQ(params.FullScreen_RefreshRateInHz, c.refreshOut);
      EXPECT_EQ(params.PresentationInterval, c.interval);
      EXPECT_EQ(params.AutoDepthStencilFormat, D3DFMT_D24S8);
      EXPECT_EQ(params.BackBufferCount, 1u);
   }

   // The preference turns hardware antialiasing off whatever the mode asks for.
   GFXVideoMode antialiased;
   antialiased.antialiasLevel = 4;
   Con::writeVariable("$pref::Video::disableHardwareAA", "1");
   const D3DPRESENT_PARAMETERS off = mDevice->setupPresentParams(antialiased, nullptr);
   Con::writeVariable("$pref::Video::disableHardwareAA", "");
   EXPECT_EQ(off.MultiSampleType, D3DMULTISAMPLE_NONE);
   EXPECT_EQ(off.MultiSampleQuality, 0u);
}

// The D3DPERF functions take wide strings, so names are converted on the way. Colours travel as
// 0xAARRGGBB: ColorI(1, 2, 3, 128) becomes 0x80010203. A name longer than 260 characters is cut
// there, as the 300 letters of the last event show.
TEST_F(D3D9DeviceTest, DebugEventsReachTheMarkersAsUtf16)
{
   makeDevice();
   D3D9Standin::clearCallLog();
   mDevice->beginDebugEvent(ColorI(255, 0, 0, 255), "GFXPCD3D9WindowTarget_activate");
   mDevice->markDebugEvent(ColorI(1, 2, 3, 128), "mark");
   mDevice->endDebugEvent();
   mDevice->beginDebugEvent(ColorI(0, 0, 0, 255), std::string(300, 'a').c_str());
   const std::vector<std::string>& log = D3D9Standin::callLog();
   ASSERT_EQ(log.size(), 4u);
   EXPECT_EQ(log[0], "D3DPERF_BeginEvent 0xffff0000 GFXPCD3D9WindowTarget_activate");
   EXPECT_EQ(log[1], "D3DPERF_SetMarker 0x80010203 mark");
   EXPECT_EQ(log[2], "D3DPERF_EndEvent");
   EXPECT_EQ(log[3], "D3DPERF_BeginEvent 0xff000000 " + std::string(260, 'a'));
}

TEST_F(D3D9DeviceTest, VolatileIndexLocksAppendToTheSharedBufferAndWrapWithDiscard)
{
   makeDevice();
   initDevice();
   GFXPrimBufferRef buffer;
   // Allocated with no indices at all: the size of a volatile buffer does not limit its locks,
   // only the shared buffer does.
   buffer.allocate(mDevice, 0, 0, GFXBufferKindVolatile);
   auto* d3dBuffer = static_cast<GFXD3D9PrimitiveBuffer*>(buffer.get());
   struct Case
   {
      U32 count;
      U32 expectedStart;
      const char* expectedLock;
      U32 expectedHandedOut;
   };
   // Each lock hands out its end plus one; a lock that no longer fits starts the buffer over.
   const Case cases[] = {{70000, 0, "LockIB 0 140000 0x1000", 70001},
                         {70000, 0, "LockIB 0 140000 0x2000", 70001},
                         {100, 70001, "LockIB 140002 200 0x1000", 70102},
                         {61000, 0, "LockIB 0 122000 0x2000", 61001}};
   // The shared buffer holds 131072 indices. 70001 + 70000 is too many, so the second lock starts
   // at 0 with 0x2000, D3DLOCK_DISCARD. 100 more fit behind it at byte 140002 with 0x1000,
   // D3DLOCK_NOOVERWRITE. 70102 + 61000 = 131102 is again too many.
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.count);
      D3D9Standin::clearCallLog();
      U16* indices = nullptr;
      buffer->lock(0, c.count, &indices);
      ASSERT_NE(indices, nullptr);
      // Writing the last index shows that the memory covers the whole range asked for.
      indices[c.count - 1] = 7;
      buffer->unlock();
      EXPECT_EQ(d3dBuffer->volatileStart(), c.expectedStart);
      EXPECT_EQ(D3D9Standin::callsStartingWith("LockIB"), std::vector<std::string>{c.expectedLock});
      EXPECT_EQ(mDevice->sharedIndexBuffer()->indexCount(), c.expectedHandedOut);
      EXPECT_FALSE(d3dBuffer->isLocked());
   }
   EXPECT_EQ(d3dBuffer->d3dBuffer(), mDevice->sharedIndexBuffer()->d3dBuffer());
   D3D9Standin::clearCallLog();
   buffer->prepare();
   EXPECT_EQ(mDevice->appliedIndexBuffer(), d3dBuffer);
   EXPECT_EQ(D3D9Standin::callLog(), std::vector<std::string>{"SetIndices buffer"});
}

TEST_F(D3D9DeviceTest, StaticAndDynamicIndexBuffersOwnTheirStorageAcrossAReset)
{
   makeDevice();
   GFXWindowTargetRef target = mDevice->newWindowTarget(mWindow.get());
   D3D9Standin::clearCallLog();
   GFXPrimBufferRef staticBuffer, dynamicBuffer;
   // Six two-byte indices make 12 bytes. Static storage has usage 0x8, write only, in pool 1, the
   // managed pool. Dynamic storage adds 0x200 and goes to pool 0, since Direct3D does not allow
   // dynamic usage in the managed pool.
   staticBuffer.allocate(mDevice, 6, 1, GFXBufferKindStatic);
   dynamicBuffer.allocate(mDevice, 6, 1, GFXBufferKindDynamic);
   EXPECT_EQ(
       D3D9Standin::callsStartingWith("CreateIndexBuffer"),
       (std::vector<std::string>{"CreateIndexBuffer 12 0x8 101 1", "CreateIndexBuffer 12 0x208 101 0"}));
   U16* indices = nullptr;
   // The arguments are a start and an end, not a count: 2 to 4 gives byte offset 4 and length 4.
   // Dynamic locks discard the old content, static ones pass no flag.
   dynamicBuffer->lock(2, 4, &indices);
   dynamicBuffer->unlock();
   staticBuffer->lock(0, 6, &indices);
   staticBuffer->unlock();
   EXPECT_EQ(D3D9Standin::callsStartingWith("LockIB"),
             (std::vector<std::string>{"LockIB 4 4 0x2000", "LockIB 0 12 0x0"}));

   IDirect3DIndexBuffer9* staticStorage =
       static_cast<GFXD3D9PrimitiveBuffer*>(staticBuffer.get())->d3dBuffer();
   D3D9Standin::clearCallLog();
   D3DPRESENT_PARAMETERS params = static_cast<GFXPCD3D9WindowTarget*>(target.get())->presentParams();
   mDevice->reset(params);
   // The shared buffer and the dynamic buffer are made again; the managed one survives.
   EXPECT_EQ(D3D9Standin::callsStartingWith("CreateIndexBuffer").size(), 2u);
   EXPECT_EQ(static_cast<GFXD3D9PrimitiveBuffer*>(staticBuffer.get())->d3dBuffer(), staticStorage);
   EXPECT_NE(static_cast<GFXD3D9PrimitiveBuffer*>(dynamicBuffer.get())->d3dBuffer(), nullptr);
}

TEST_F(D3D9DeviceTest, StaticAndDynamicVertexBuffersResolveTheirDeclarationAndSurviveAReset)
{
   makeDevice();
   GFXWindowTargetRef target = mDevice->newWindowTarget(mWindow.get());
   GFXVertFormat format;
   format.appendElement("POSITION", GFXDeclTypeFloat3);
   D3D9Standin::clearCallLog();
   GFXVertBufferRef staticBuffer, dynamicBuffer;
   // Ten vertices of 12 bytes make 120. The static buffer has usage 0 in pool 1, without the
   // write-only flag that a static index buffer gets.
   staticBuffer.allocate(mDevice, 10, &format, 12, GFXBufferKindStatic);
   dynamicBuffer.allocate(mDevice, 10, &format, 12, GFXBufferKindDynamic);
   // The declaration is made with the first buffer of its format, before any draw.
   EXPECT_EQ(D3D9Standin::callsStartingWith("CreateVertexDeclaration").size(), 1u);
   EXPECT_EQ(D3D9Standin::callsStartingWith("CreateVertexBuffer"),
             (std::vector<std::string>{"CreateVertexBuffer 120 0x0 1", "CreateVertexBuffer 120 0x208 0"}));
   void* vertices = nullptr;
   staticBuffer->lock(2, 4, &vertices);
   staticBuffer->unlock();
   dynamicBuffer->lock(0, 10, &vertices);
   dynamicBuffer->unlock();
   EXPECT_EQ(D3D9Standin::callsStartingWith("LockVB"),
             (std::vector<std::string>{"LockVB 24 24 0x0", "LockVB 0 120 0x2000"}));

   D3D9Standin::clearCallLog();
   D3DPRESENT_PARAMETERS params = static_cast<GFXPCD3D9WindowTarget*>(target.get())->presentParams();
   mDevice->reset(params);
   // Only the dynamic buffer is made again; the managed one keeps its storage.
   EXPECT_EQ(D3D9Standin::callsStartingWith("CreateVertexBuffer"),
             std::vector<std::string>{"CreateVertexBuffer 120 0x208 0"});

   // A buffer without a format has no declaration to make.
   D3D9Standin::clearCallLog();
   GFXVertBufferRef bare;
   bare.allocate(mDevice, 4, nullptr, 12, GFXBufferKindStatic);
   EXPECT_TRUE(D3D9Standin::callsStartingWith("CreateVertexDeclaration").empty());
   EXPECT_EQ(D3D9Standin::callsStartingWith("CreateVertexBuffer"),
             std::vector<std::string>{"CreateVertexBuffer 48 0x0 1"});
}

TEST_F(D3D9DeviceTest, FencesUseEventQueriesWhenTheCardHasThem)
{
   makeDevice();
   initDevice();
   D3D9Standin::clearCallLog();
   // newFence creates no query object itself; the first issue does, which is why one object is
   // logged for two fences.
   StrongRefPtr<GFXFence> fence = mDevice->newFence();
   StrongRefPtr<GFXFence> second = mDevice->newFence();
   ASSERT_NE(fence.get(), nullptr);
   EXPECT_EQ(fence->getStatus(), GFXFence::Unset) << "before the first issue";
   // Waiting on a fence that was never issued returns at once instead of waiting for an answer
   // that cannot come.
   fence->block();
   fence->issue();
   fence->issue();
   EXPECT_EQ(D3D9Standin::callsStartingWith("CreateQuery 8"),
             (std::vector<std::string>{"CreateQuery 8 probe", "CreateQuery 8 object"}))
       << "the card is asked once, and a fence makes its query once";
   // Five polls are needed until the answer. getStatus uses the first and sees Pending, and block
   // uses the other four, as the count of GetData calls confirms.
   D3D9Standin::setQueryPolls(5);
   fence->issue();
   EXPECT_EQ(fence->getStatus(), GFXFence::Pending);
   // The wait spins until the query answers.
   D3D9Standin::clearCallLog();
   fence->block();
   EXPECT_EQ(D3D9Standin::callsStartingWith("GetData").size(), 4u);
   EXPECT_EQ(fence->getStatus(), GFXFence::Processed);
}

TEST_F(D3D9DeviceTest, WithoutEventQueriesEveryFenceIsTheGeneralOne)
{
   makeDevice();
   initDevice();
   // The card refuses the probe of the first fence: it is asked once, and no fence makes a query.
   D3D9Standin::failNext("CreateQuery", 1);
   D3D9Standin::clearCallLog();
   StrongRefPtr<GFXFence> first = mDevice->newFence();
   // Only one failure was scripted. If this fence probed again it would succeed and use a query,
   // so finding a GFXGeneralFence here too shows that the first answer is remembered.
   StrongRefPtr<GFXFence> second = mDevice->newFence();
   EXPECT_NE(dynamic_cast<GFXGeneralFence*>(first.get()), nullptr);
   EXPECT_NE(dynamic_cast<GFXGeneralFence*>(second.get()), nullptr);
   EXPECT_TRUE(D3D9Standin::callsStartingWith("CreateQuery").empty());
}

TEST_F(D3D9DeviceTest, AResetOrALostWaitDropsAFencesQueryAndItIsMadeAgain)
{
   makeDevice();
   GFXWindowTargetRef target = mDevice->newWindowTarget(mWindow.get());
   StrongRefPtr<GFXFence> issued = mDevice->newFence();
   StrongRefPtr<GFXFence> unissued = mDevice->newFence();
   issued->issue();
   D3D9Standin::clearCallLog();
   D3DPRESENT_PARAMETERS params = static_cast<GFXPCD3D9WindowTarget*>(target.get())->presentParams();
   mDevice->reset(params);
   // Every query fence has its query after the reset, the one never issued as well.
   EXPECT_EQ(D3D9Standin::callsStartingWith("CreateQuery 8 object").size(), 2u);
   D3D9Standin::clearCallLog();
   unissued->issue();
   EXPECT_TRUE(D3D9Standin::callsStartingWith("CreateQuery").empty());

   // A device lost under a wait releases the query at once; the next issue makes a new one.
   const UINT live = D3D9Standin::liveObjects();
   D3D9Standin::setQueryDeviceLost(true);
   // A lost device would not answer, so block gives up, drops the query and leaves the fence as if
   // it had never been issued.
   issued->block();
   D3D9Standin::setQueryDeviceLost(false);
   EXPECT_EQ(D3D9Standin::liveObjects(), live - 1);
   EXPECT_EQ(issued->getStatus(), GFXFence::Unset);
   issued->issue();
   EXPECT_EQ(D3D9Standin::callsStartingWith("CreateQuery 8 object").size(), 1u);
}

TEST_F(D3D9DeviceTest, TheCardProfileComesFromTheCapsAndFormatChecks)
{
   D3D9Standin::AdapterConfig config;
   config.caps.MaxTextureWidth = 8192;
   config.caps.MaxTextureHeight = 4096;
   config.caps.Caps2 = D3DCAPS2_CANAUTOGENMIPMAP;
   config.caps.TextureOpCaps = D3DTEXOPCAPS_LERP | D3DTEXOPCAPS_SUBTRACT;
   config.caps.MaxTextureBlendStages = 3;
   makeDevice(config);
   initDevice();
   GFXCardProfiler* profiler = mDevice->cardProfiler();
   ASSERT_NE(profiler, nullptr);
   EXPECT_EQ(profiler->rendererString(), String("D3D9"));
   // The limit that holds for both directions is the smaller of the two, here the height of 4096.
   EXPECT_EQ(profiler->queryOrDefault("maxTextureSize", 0), 4096u);
   EXPECT_EQ(profiler->queryOrDefault("maxTextureWidth", 0), 8192u);
   EXPECT_EQ(profiler->queryOrDefault("autoMipMapLevel", 0), 1u);
   EXPECT_EQ(profiler->queryOrDefault("lerpDetailBlend", 0), 1u);
   // The default is the opposite of the expected answer, so a capability the profiler never
   // recorded could not pass by accident. Three blend stages are one short.
   EXPECT_EQ(profiler->queryOrDefault("fourStageDetailBlend", 1), 0u) << "needs four stages and TSSARGTEMP";

   // A format the card takes only without generated levels clears the flag.
   D3D9Standin::setFormatCheck(
       [](DWORD usage, D3DFORMAT format) -> HRESULT
       {
          // Refused with and without generated levels, in contrast to the floating point format
          // below, which is refused only with them.
          if (format == D3DFMT_DXT1)
             return D3DERR_NOTAVAILABLE;
          return (usage & D3DUSAGE_AUTOGENMIPMAP) && format == D3DFMT_A16B16G16R16F ? D3DERR_NOTAVAILABLE
                                                                                    : D3D_OK;
       });
   struct Case
   {
      GFXFormat format;
      bool autoMips;
      bool expected;
      bool expectedAutoMips;
   };
   // The flag goes in as a wish and comes out as the answer. It is cleared only when the format is
   // accepted without generated levels after being refused with them; DXT1 is refused both ways,
   // so its flag stays as it was.
   const Case cases[] = {{GFXFormatR8G8B8A8, true, true, true},
                         {GFXFormatR16G16B16A16F, true, true, false},
                         {GFXFormatR16G16B16A16F, false, true, false},
                         {GFXFormatDXT1, true, false, true},
                         {GFXFormatDXT1, false, false, false}};
   for (const Case& c : cases)
   {
      bool autoMips = c.autoMips;
      EXPECT_EQ(profiler->queryFormat(c.format, &GFXDefaultStaticDiffuseProfile, autoMips), c.expected)
          << c.format;
      EXPECT_EQ(autoMips, c.expectedAutoMips) << c.format;
   }

   // The usage asked for follows the profile: render targets, then depth targets, then plain.
   std::vector<DWORD> usages;
   D3D9Standin::setFormatCheck(
       [&](DWORD usage, D3DFORMAT) -> HRESULT
       {
          usages.push_back(usage);
          return D3D_OK;
       });
   const struct
   {
      const GFXTexProfile* profile;
      bool autoMips;
      DWORD usage;
   } usageCases[] = {
       {&GFXDefaultRenderTargetProfile, false, D3DUSAGE_RENDERTARGET},
       {&GFXDefaultZTargetProfile, false, D3DUSAGE_DEPTHSTENCIL},
       {&GFXDefaultStaticDiffuseProfile, false, 0},
       {&GFXDefaultRenderTargetProfile, true, D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP},
   };
   for (const auto& c : usageCases)
   {
      usages.clear();
      bool autoMips = c.autoMips;
      EXPECT_TRUE(profiler->queryFormat(GFXFormatR8G8B8A8, c.profile, autoMips));
      EXPECT_EQ(usages, std::vector<DWORD>{c.usage});
   }
   // The installed lambda refers to the local usages, so it is taken out before that vector goes
   // away.
   D3D9Standin::setFormatCheck(nullptr);
}

// The card's identity comes from the platform's video information for the caps' adapter: here a
// machine whose device tree and OpenGL tell nothing, so one unknown adapter.
TEST_F(D3D9DeviceTest, TheCardIdentityComesFromThePlatformsVideoInformation)
{
   // Puts the process-wide sources back even when an ASSERT leaves the test early. Being declared
   // first, it is destroyed last, after the temporary folder.
   struct RestoredAfter
   {
      ~RestoredAfter()
      {
         WMIVideoInfo::setSystemRoots("/sys", "/proc");
         WMIVideoInfo::setGLStringsQuery(nullptr);
      }
   } restored;
   VL2Test::TempFolder empty;
   // Set before the device is initialised, so that the profiler finds neither a device tree nor
   // OpenGL strings and reports the card as unknown.
   WMIVideoInfo::setSystemRoots(empty.file("sys").c_str(), empty.file("proc").c_str());
   WMIVideoInfo::setGLStringsQuery([](GLAdapterStrings*) { return false; });
   makeDevice();
   initDevice();
   GFXCardProfiler* profiler = mDevice->cardProfiler();
   ASSERT_NE(profiler, nullptr);
   EXPECT_STREQ(profiler->card().chars(), "unknown");
   EXPECT_STREQ(profiler->chipset().chars(), "unknown");
   EXPECT_STREQ(profiler->version().chars(), "unknown");
}

TEST_F(D3D9DeviceTest, TheClipRectangleIsClippedToTheTargetAndAnEmptyOneDrawsNothing)
{
   makeDevice();
   GFXWindowTargetRef target = mDevice->newWindowTarget(mWindow.get());
   mDevice->bindRenderTarget(target.get());
   mDevice->flushRenderTarget();
   // The table counts on this size: 700 + 500 is cut at 800, which leaves a width of 100.
   ASSERT_EQ(target->targetSize(), Point2I(800, 600));
   struct Case
   {
      RectI rect;
      // Translation of the view matrix, which moves the rectangle: offset (5, 6) turns (10, 20)
      // into (15, 26). The matrix is set anew for each case, so no offset carries over.
      Point3F viewOffset;
      RectI expected;
      const char* viewport;
   };
   const Case cases[] = {
       {RectI(10, 20, 100, 50), Point3F(0, 0, 0), RectI(10, 20, 100, 50), "SetViewport 10 20 100 50"},
       {RectI(700, 500, 500, 500), Point3F(0, 0, 0), RectI(700, 500, 100, 100),
        "SetViewport 700 500 100 100"},
       {RectI(-10, -10, 50, 50), Point3F(0, 0, 0), RectI(0, 0, 40, 40), "SetViewport 0 0 40 40"},
       {RectI(10, 20, 100, 50), Point3F(5, 6, 0), RectI(15, 26, 100, 50), "SetViewport 15 26 100 50"},
       {RectI(900, 10, 50, 50), Point3F(0, 0, 0), RectI(900, 10, 0, 50), "SetViewport 900 10 0 50"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.viewport);
      MatrixF view = MatrixF::Identity;
      view.setPosition(c.viewOffset);
      mDevice->setViewMatrix(view);
      D3D9Standin::clearCallLog();
      mDevice->applyClipRect(c.rect);
      mDevice->flushRenderTarget();
      EXPECT_EQ(mDevice->currentClipRect(), c.expected);
      EXPECT_EQ(D3D9Standin::callsStartingWith("SetViewport"), std::vector<std::string>{c.viewport});
      const MatrixF& projection = mDevice->projectionMatrix();
      // The rectangle starting at 900 lies beyond the target, so its width becomes 0 while its
      // left edge stays at 900.
      if (c.expected.extent.x > 0)
      {
         // The rectangle's left edge maps to -1 and its right edge to +1.
         const F32 left = F32(c.expected.point.x), right = F32(c.expected.point.x + c.expected.extent.x);
         // For columns 10 to 110 the scale is 2 / 100 = 0.02 and the shift -1.2: 0.02 * 10 - 1.2 =
         // -1 and 0.02 * 110 - 1.2 = 1.
         EXPECT_FLOAT_EQ(projection(0, 0) * left + projection(0, 3), -1.0f);
         EXPECT_FLOAT_EQ(projection(0, 0) * right + projection(0, 3), 1.0f);
      }
      else
         EXPECT_TRUE(projection.isIdentity()) << "no division by an empty size";
      EXPECT_TRUE(mDevice->worldMatrix().isIdentity());
   }
}

TEST_F(D3D9DeviceTest, ThePixelCentreLiesHalfTheActiveTargetsScaleIn)
{
   makeDevice();
   EXPECT_FLOAT_EQ(mDevice->pixelCenterOffset(), 0.5f) << "no target";
   GFXWindowTargetRef target = mDevice->newWindowTarget(mWindow.get());
   mDevice->bindRenderTarget(target.get());
   for (F32 scale : {1.0f, 2.0f, 0.5f})
   {
      // Direct3D 9 puts pixel centres on whole coordinates, hence the half pixel. The scale is
      // changed while the target stays bound, so the device must read it on each call and not keep
      // the value from the time of binding.
      target->setScale(scale);
      EXPECT_FLOAT_EQ(mDevice->pixelCenterOffset(), 0.5f * scale) << scale;
   }
   target->setScale(1.0f);
}

TEST_F(D3D9DeviceTest, VolatileVertexLocksAppendToPoolsThatStartOverWhenFull)
{
   makeDevice();
   initDevice();
   GFXVertFormat format;
   format.appendElement("POSITION", GFXDeclTypeFloat3);
   GFXVertBufferRef first, second;
   first.allocate(mDevice, 100, &format, 12, GFXBufferKindVolatile);
   second.allocate(mDevice, 100, &format, 12, GFXBufferKindVolatile);
   // Locks from the start of the buffer and returns the Direct3D 9 type, whose volatileStart tells
   // where in the pool the vertices landed.
   auto lockAndUnlock = [](GFXVertexBuffer* buffer, U32 count)
   {
      void* vertices = nullptr;
      buffer->lock(0, count, &vertices);
      EXPECT_NE(vertices, nullptr);
      buffer->unlock();
      return static_cast<GFXD3D9VertexBuffer*>(buffer);
   };

   D3D9Standin::clearCallLog();
   EXPECT_EQ(lockAndUnlock(first, 100)->volatileStart(), 0u);
   // Two buffers share one pool, so the second starts at vertex 100, byte 1200. The first lock of
   // the pool discards, the later one promises not to touch data in use. The pool's 1572864 bytes
   // are 131072 vertices of 12 bytes.
   EXPECT_EQ(lockAndUnlock(second, 100)->volatileStart(), 100u);
   EXPECT_EQ(D3D9Standin::callsStartingWith("LockVB"),
             (std::vector<std::string>{"LockVB 0 1200 0x2000", "LockVB 1200 1200 0x1000"}));
   EXPECT_EQ(D3D9Standin::callsStartingWith("CreateVertexBuffer"),
             std::vector<std::string>{"CreateVertexBuffer 1572864 0x208 0"});
   EXPECT_EQ(mDevice->volatilePoolCount(), 1u);

   // Exactly the room that is left is refused: the pool is marked full and a new one starts.
   EXPECT_EQ(lockAndUnlock(first, GFXD3D9Device::MaxDynamicCount - 200)->volatileStart(), 0u);
   // With 200 vertices in use, the request just made would have filled the first pool to its last
   // vertex; the fit test is strict and does not allow that.
   EXPECT_EQ(mDevice->volatilePoolCount(), 2u);
   // Ten vertices would fit in the first pool, but it is marked full and passed over, so they
   // follow the data in the second.
   EXPECT_EQ(lockAndUnlock(second, 10)->volatileStart(), GFXD3D9Device::MaxDynamicCount - 200);

   // The end of the frame empties the full pool, which then serves first again.
   ASSERT_TRUE(mDevice->beginScene());
   mDevice->closeScene();
   EXPECT_EQ(lockAndUnlock(first, 5)->volatileStart(), 0u);
   EXPECT_EQ(mDevice->volatilePoolCount(), 2u);
}

TEST_F(D3D9DeviceTest, OversizedVolatileLocksAreRefusedWithMemoryThatIsNeverDrawn)
{
   makeDevice();
   initDevice();
   GFXVertFormat format;
   format.appendElement("POSITION", GFXDeclTypeFloat3);
   GFXVertBufferRef vertices;
   vertices.allocate(mDevice, 200000, &format, 12, GFXBufferKindVolatile);
   GFXPrimBufferRef indices;
   indices.allocate(mDevice, 200000, 1, GFXBufferKindVolatile);

   VL2Test::ConsoleCapture console;
   D3D9Standin::clearCallLog();
   void* vertexData = nullptr;
   vertices->lock(0, 200000, &vertexData);
   ASSERT_NE(vertexData, nullptr);
   // Touches the very last byte: even a refused lock must hand out memory for the full request, so
   // that a caller filling its whole range writes into real memory.
   static_cast<U8*>(vertexData)[200000 * 12 - 1] = 1;
   vertices->unlock();
   U16* indexData = nullptr;
   indices->lock(0, 200000, &indexData);
   ASSERT_NE(indexData, nullptr);
   indexData[199999] = 1;
   indices->unlock();
   EXPECT_TRUE(console.contains("GFXD3D9VertexBuffer::lock - 200000 vertices exceed"));
   EXPECT_TRUE(console.contains("GFXD3D9PrimitiveBuffer::lock - 200000 indices exceed"));
   EXPECT_TRUE(D3D9Standin::callsStartingWith("Lock").empty()) << "nothing reaches the shared storage";
   EXPECT_EQ(mDevice->volatilePoolCount(), 0u);
}

TEST_F(D3D9DeviceTest, DrawsStartAtTheVolatileDataAndCountInstances)
{
   makeDevice();
   initDevice();
   GFXVertFormat format;
   format.appendElement("POSITION", GFXDeclTypeFloat3);
   GFXVertBufferRef first, second;
   first.allocate(mDevice, 30, &format, 12, GFXBufferKindVolatile);
   second.allocate(mDevice, 30, &format, 12, GFXBufferKindVolatile);
   void* vertices = nullptr;
   first->lock(0, 30, &vertices);
   first->unlock();
   second->lock(0, 30, &vertices);
   second->unlock();
   GFXPrimBufferRef indices;
   indices.allocate(mDevice, 0, 0, GFXBufferKindVolatile);
   U16* indexData = nullptr;
   indices->lock(0, 9, &indexData);
   indices->unlock();
   // The second lock of the same buffer starts at index 10, not 9, as a lock hands out one more
   // index than asked for.
   indices->lock(0, 9, &indexData);
   indices->unlock();

   D3D9Standin::clearCallLog();
   mDevice->statistics().clear();
   // A frequency of 3 on stream 0 asks for three instances: 0x40000003 is
   // D3DSTREAMSOURCE_INDEXEDDATA with the count.
   mDevice->bindVertexBuffer(second, 0, 3);
   mDevice->bindPrimitiveBuffer(indices);
   mDevice->drawPrims(GFXTriangleList, 0, 10);
   // The volatile start goes into the draw, not into the stream offset: base vertex 30 and start
   // index 10 appear in the call, while SetStreamSource keeps offset 0 and is needed only once for
   // both draws.
   mDevice->drawIndexedPrims(GFXTriangleList, 0, 0, 30, 0, 3);
   EXPECT_EQ(D3D9Standin::callsStartingWith("SetStreamSource 0"),
             (std::vector<std::string>{"SetStreamSource 0 buffer 0 12"}));
   EXPECT_EQ(D3D9Standin::callsStartingWith("SetStreamSourceFreq 0"),
             (std::vector<std::string>{"SetStreamSourceFreq 0 0x40000003"}));
   EXPECT_EQ(D3D9Standin::callsStartingWith("Draw"),
             (std::vector<std::string>{"DrawPrimitive 4 30 10", "DrawIndexedPrimitive 4 30 0 30 10 3"}));
   EXPECT_EQ(mDevice->statistics().drawCalls, 2);
   // 10 + 3 triangles, counted for three instances, give 39.
   EXPECT_EQ(mDevice->statistics().polyCount, 39);

   // A buffer at the start of its pool adds nothing.
   D3D9Standin::clearCallLog();
   mDevice->bindVertexBuffer(first, 0, 0);
   mDevice->drawPrims(GFXTriangleList, 2, 1);
   EXPECT_EQ(D3D9Standin::callsStartingWith("Draw"), (std::vector<std::string>{"DrawPrimitive 4 2 1"}));
   EXPECT_EQ(D3D9Standin::callsStartingWith("SetStreamSourceFreq 0"),
             (std::vector<std::string>{"SetStreamSourceFreq 0 0x1"}));

   // On the other streams volatile data starts at a byte offset and a frequency marks instance data.
   D3D9Standin::clearCallLog();
   // The draw call has a single start vertex, which follows stream 0, so stream 1 brings its own
   // start: 30 vertices of 12 bytes are byte 360. 0x80000001 is D3DSTREAMSOURCE_INSTANCEDATA with
   // a step of 1.
   mDevice->bindVertexBuffer(second, 1, 1);
   mDevice->drawPrims(GFXTriangleList, 2, 1);
   EXPECT_EQ(D3D9Standin::callsStartingWith("SetStreamSource 1"),
             (std::vector<std::string>{"SetStreamSource 1 buffer 360 12"}));
   EXPECT_EQ(D3D9Standin::callsStartingWith("SetStreamSourceFreq 1"),
             (std::vector<std::string>{"SetStreamSourceFreq 1 0x80000001"}));
   EXPECT_EQ(D3D9Standin::callsStartingWith("Draw"), (std::vector<std::string>{"DrawPrimitive 4 2 1"}));
}

TEST_F(D3D9DeviceTest, ImmediatePrimitivesDrawThroughTheVolatilePools)
{
   makeDevice();
   initDevice();
   D3D9Standin::clearCallLog();
   for (int i = 0; i < 2; ++i)
   {
      ImmediatePrim::start(GFXTriangleStrip, 4);
      ImmediatePrim::addVertex2f(0, 0);
      ImmediatePrim::addVertex2f(1, 0);
      ImmediatePrim::addVertex2f(0, 1);
      ImmediatePrim::addVertex2f(1, 1);
      ImmediatePrim::finish(false);
   }
   // The second strip lands after the first in the same pool, and its draw starts there.
   EXPECT_EQ(D3D9Standin::callsStartingWith("Draw"),
             (std::vector<std::string>{"DrawPrimitive 5 0 2", "DrawPrimitive 5 4 2"}));
   EXPECT_EQ(mDevice->volatilePoolCount(), 1u);
}

// Filled rectangles and outlines reach Direct3D 9 as the quads that cover exactly their pixels:
// with pixel centres on whole coordinates a pixel (x, y) spans x - 0.5 to x + 0.5, so a fill of
// RectI(x, y, w, h) runs from (x - 0.5, y - 0.5) to (x + w - 0.5, y + h - 0.5), a 1 x 1 fill over
// one pixel, and an outline's one-pixel band runs round the same pixels, the right column and the
// bottom row included (what the OpenGL test draws at pixels).
TEST_F(D3D9DeviceTest, FillsAndOutlinesReachTheCardAsTheQuadsOfTheirPixels)
{
   makeDevice();
   initDevice();
   using Corners = std::vector<std::pair<float, float>>;
   const struct
   {
      RectI rect;
      Corners fill;
   } fills[] = {
       {RectI(10, 10, 5, 3), {{9.5f, 9.5f}, {14.5f, 9.5f}, {9.5f, 12.5f}, {14.5f, 12.5f}}},
       {RectI(3, 4, 1, 1), {{2.5f, 3.5f}, {3.5f, 3.5f}, {2.5f, 4.5f}, {3.5f, 4.5f}}},
       {RectI(60, 44, 4, 4), {{59.5f, 43.5f}, {63.5f, 43.5f}, {59.5f, 47.5f}, {63.5f, 47.5f}}},
   };
   for (const auto& c : fills)
   {
      D3D9Standin::clearCallLog();
      mDevice->drawUtilOnDemand()->drawFilledRect(c.rect, ColorI(0, 255, 0, 255));
      // One strip of two triangles.
      const std::vector<std::string> draws = D3D9Standin::callsStartingWith("DrawPrimitive");
      ASSERT_EQ(draws.size(), 1u) << c.rect.point.x;
      // Only the strip type 5 at the front and the count of two triangles at the end are compared.
      // The start vertex between them depends on where the volatile data landed in the pool.
      EXPECT_EQ(draws[0].substr(0, 16), "DrawPrimitive 5 ") << draws[0];
      EXPECT_EQ(draws[0].substr(draws[0].size() - 2), " 2") << draws[0];
      EXPECT_EQ(D3D9Standin::lastDrawnPositions(), c.fill) << c.rect.point.x;
   }
   // The outline of RectI(20, 20, 8, 6): outer corners (19.5, 19.5) and (27.5, 25.5), the inner
   // ones a pixel in, so its band covers columns 20 and 27 and rows 20 and 25.
   D3D9Standin::clearCallLog();
   mDevice->drawUtilOnDemand()->drawRectOutline(RectI(20, 20, 8, 6), ColorI(255, 255, 255, 255));
   // Outer and inner corners take turns round the rectangle, and the first pair comes again at the
   // end to close the band: ten vertices make a strip of eight triangles.
   const Corners outline = {{19.5f, 19.5f}, {20.5f, 20.5f}, {27.5f, 19.5f}, {26.5f, 20.5f}, {27.5f, 25.5f},
                            {26.5f, 24.5f}, {19.5f, 25.5f}, {20.5f, 24.5f}, {19.5f, 19.5f}, {20.5f, 20.5f}};
   EXPECT_EQ(D3D9Standin::lastDrawnPositions(), outline);
   // The state blocks the draws made are in the device's resource list once each: a reset walks
   // the list to its end.
   U32 resources = 0;
   // A resource linked in twice could bend the list back on itself, and the walk would never end.
   // The limit of 1000 stops it, and the check after the loop then fails.
   for (GFXResource* resource = mDevice->resourceListHead(); resource && resources < 1000;
        resource = resource->nextResource())
      resources++;
   EXPECT_LT(resources, 1000u);
}

namespace
{
// Asking for the extended interface where its library cannot be loaded still finds the cards
// through the plain interface.
TEST_F(D3D9DeviceTest, PreferringTheExtendedInterfaceFallsBackToThePlainOne)
{
   Con::writeBoolVariable("$pref::Video::preferDirect3D9Ex", true);
   D3D9Standin::addAdapter(D3D9Standin::AdapterConfig());
   Vector<GFXAdapter*> adapters;
   GFXPCD3D9Device::appendAdapters(adapters);
   // Put back before the ASSERT below, which could leave the test early with the preference still
   // on.
   Con::writeBoolVariable("$pref::Video::preferDirect3D9Ex", false);
   ASSERT_EQ(adapters.size(), 1u);
   EXPECT_STREQ(adapters[0]->name, "Korvex Test Adapter (D3D9)");
   // Kept out of mDevice, so TearDown does not destroy it; the test deletes it itself, before the
   // live objects are counted.
   GFXDevice* device = GFXPCD3D9Device::createInstance(0);
   EXPECT_NE(device, nullptr);
   delete device;
   for (GFXAdapter* adapter : adapters)
      delete adapter;
}
} // namespace

namespace
{
// A reset lets go of the constant buffer bound before it: the card's constants are gone, and the
// buffer's owner may be gone before the next draw.
TEST_F(D3D9DeviceTest, AResetForgetsTheBoundConstantBuffer)
{
   makeDevice();
   GFXWindowTargetRef target = mDevice->newWindowTarget(mWindow.get());
   D3DPRESENT_PARAMETERS params = static_cast<GFXPCD3D9WindowTarget*>(target.get())->presentParams();
   // Only compared: the device never reaches the buffer before the next draw.
   int stale = 0;
   mDevice->bindShaderConstBuffer(reinterpret_cast<GFXShaderConstBuffer*>(&stale));
   mDevice->reset(params);
   EXPECT_EQ(mDevice->currentConstBuffer(), nullptr);
   // Changes nothing when the reset did its job. If the check above failed, it keeps the address
   // of a local from staying bound past the end of the test.
   mDevice->bindShaderConstBuffer(nullptr);
}

// The reset names the held depth-stencil surface by its whole address (a 64-bit pointer does not
// fit the 32-bit hexadecimal form) and the references it holds.
TEST_F(D3D9DeviceTest, AResetNamesTheWholeDepthStencilAddress)
{
   makeDevice();
   GFXWindowTargetRef target = mDevice->newWindowTarget(mWindow.get());
   D3DPRESENT_PARAMETERS params = static_cast<GFXPCD3D9WindowTarget*>(target.get())->presentParams();
   IDirect3DSurface9* surface = mDevice->depthStencilSurface();
   ASSERT_NE(surface, nullptr);
   char address[64];
   std::snprintf(address, sizeof(address), "%p", static_cast<void*>(surface));
   VL2Test::ConsoleCapture console;
   mDevice->reset(params);
   const std::string prefix = std::string("GFXPCD3D9Device::reset - depthstencil ") + address + " has ";
   bool found = false;
   // The count itself is left open: a line must start with the prefix, end in the six characters
   // of " ref's" and have at least one character between them.
   for (const std::string& line : console.lines())
      found = found || (line.rfind(prefix, 0) == 0 && line.size() > prefix.size() + 6 &&
                        line.compare(line.size() - 6, 6, " ref's") == 0);
   EXPECT_TRUE(found) << prefix;
}
} // namespace
