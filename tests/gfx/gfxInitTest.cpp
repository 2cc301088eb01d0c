/*
 * Checks how GFXInit collects adapters, picks one from the display device preference and turns it
 * into a device. Fake back-ends are connected to the register-device signal, so a test decides
 * which adapters exist and has them enumerated through registerOnly(). bestAdapter() then weighs
 * the preference variable against that list, and createDevice() calls back into the fake, which
 * hands out a recording device or null. The signal, the adapter list, the current device and the
 * preference variables are global, so TearDown() clears the device, the list and the variables
 * after each test.
 */
#include "gfx/gfxInit.h"
#include "support/testPaths.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/scriptObjectTestSupport.h"
#include "gfx/recordingDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
/// A back-end that reports one adapter through the register-device signal.
struct FakeBackEnd
{
   // The order of the members matters: the fakes are built with brace lists such as {D3D9, "Fake
   // Direct3D", 3.0f}, which leave index and createsDevices at their defaults.
   GFXAdapterType type;
   const char* name;
   F32 shaderModel;
   U32 index = 0;
   bool createsDevices = true;

   // Runs once per enumeration while connected and appends one new adapter, so the order of
   // connection gives the order in the list.
   void registerAdapters(Vector<GFXAdapter*>& adapters)
   {
      GFXAdapter* adapter = new GFXAdapter;
      adapter->setName(name);
      adapter->type = type;
      adapter->shaderModel = shaderModel;
      adapter->index = index;
      // The delegate holds the address of this fake, so the fake has to outlive any device
      // creation through the adapter.
      adapter->createDevice = GFXAdapter::CreateDeviceDelegate(this, &FakeBackEnd::create);
      GFXVideoMode mode;
      mode.resolution.set(1024, 768);
      mode.fullScreen = true;
      adapter->videoModes.push_back(mode);
      adapters.push_back(adapter);
   }
   GFXDevice* create(U32 adapterIndex)
   {
      // Plays a back-end that fails. The flag is read at the time of the call, so a test can
      // switch it after the adapters have been enumerated.
      if (!createsDevices)
         return nullptr;
      GFXTest::RecordingDevice* device = new GFXTest::RecordingDevice;
      device->adapterType = type;
      return device;
   }
};

class GFXInitTest : public ScriptRunTest::ScriptFixture
{
protected:
   // Takes the global state down in order: the device, the adapter list, the preference variables,
   // and the base fixture last.
   void TearDown() override
   {
      GFXDevice::destroyCurrent();
      GFXInit::cleanup();
      Con::writeVariable("$pref::Video::displayDevice", "");
      Con::writeVariable("$pref::Video::mode", "");
      ScriptRunTest::ScriptFixture::TearDown();
   }

   /// Only these back-ends report adapters, in the order given.
   void registerOnly(std::vector<FakeBackEnd*> backEnds)
   {
      // The old list has to go first. enumerateAdapters() keeps a list that already exists, so
      // without this call the new back-ends would be ignored.
      GFXInit::cleanup();
      // Drops whatever was connected before, including the fakes of an earlier call in the same
      // test. An empty vector therefore leaves no adapters at all.
      GFXInit::registerDeviceSignal().removeAll();
      for (FakeBackEnd* backEnd : backEnds)
         GFXInit::registerDeviceSignal().insertByOrder(backEnd, &FakeBackEnd::registerAdapters);
      GFXInit::enumerateAdapters();
   }
   // Returns the error lines printed since the capture was last cleared, then empties the whole
   // capture, including lines of other levels. A bare call thus serves to discard earlier output.
   std::vector<std::string> errors()
   {
      std::vector<std::string> texts;
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.level == 2)
            texts.push_back(line.text);
      mCapture.clear();
      return texts;
   }

   FakeBackEnd d3d9{D3D9, "Fake Direct3D", 3.0f};
   FakeBackEnd openGL{OpenGL, "Fake OpenGL", 3.0f};
   // A shader model of 0 keeps this adapter out of the contest for the best shader model.
   FakeBackEnd null{NullDevice, "GFX Null Device", 0.0f};
};

// These are compared word for word and follow the fallback chain: an unknown name becomes D3D9, a
// lack of D3D9 leads to OpenGL, and a lack of OpenGL leads to the null device.
const char* const kInvalidName =
    "GFXInit::getAdapterTypeFromName - Invalid renderer name, defaulting to D3D9";
const char* const kNoD3D9 =
    "The requested renderer, D3D9, doesn't seem to be available. Trying the default, OpenGL.";
const char* const kNoOpenGL = "The OpenGL renderer doesn't seem to be available. Trying the GFXNulDevice.";
} // namespace

TEST_F(GFXInitTest, AdapterChoiceFromThePreference)
{
   enum AdapterSet
   {
      OnlyNull,
      NullAndOpenGL,
      All,
   };
   struct Case
   {
      AdapterSet set;
      const char* preference;
      GFXAdapterType chosen;
      std::vector<std::string> errors;
   };
   // With only the null adapter, "bogus" is first taken as D3D9, then OpenGL is tried, then the
   // null device is chosen, which prints three errors in that order. "opengl" enters the chain one
   // step later and prints one. A preference that names a listed adapter prints none, and case
   // does not matter.
   const Case cases[] = {
       {OnlyNull, "", NullDevice, {kInvalidName, kNoD3D9, kNoOpenGL}},
       {OnlyNull, "bogus", NullDevice, {kInvalidName, kNoD3D9, kNoOpenGL}},
       {OnlyNull, "opengl", NullDevice, {kNoOpenGL}},
       {OnlyNull, "D3D9", NullDevice, {kNoD3D9, kNoOpenGL}},
       {OnlyNull, "NullDevice", NullDevice, {}},
       {NullAndOpenGL, "", OpenGL, {kInvalidName, kNoD3D9}},
       {NullAndOpenGL, "bogus", OpenGL, {kInvalidName, kNoD3D9}},
       {NullAndOpenGL, "opengl", OpenGL, {}},
       {NullAndOpenGL, "D3D9", OpenGL, {kNoD3D9}},
       {NullAndOpenGL, "NullDevice", NullDevice, {}},
       {All, "", D3D9, {kInvalidName}},
       {All, "bogus", D3D9, {kInvalidName}},
       {All, "opengl", OpenGL, {}},
       {All, "D3D9", D3D9, {}},
       {All, "NullDevice", NullDevice, {}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string("set ") + std::to_string(c.set) + ", preference \"" + c.preference + "\"");
      if (c.set == OnlyNull)
         registerOnly({&null});
      else if (c.set == NullAndOpenGL)
         registerOnly({&openGL, &null});
      else
         registerOnly({&d3d9, &openGL, &null});
      Con::writeVariable("$pref::Video::displayDevice", c.preference);
      // Discards what enumerating printed, so that the comparison below sees only the lines of
      // bestAdapter().
      errors();
      GFXAdapter* adapter = GFXInit::bestAdapter();
      ASSERT_NE(adapter, nullptr);
      EXPECT_EQ(adapter->type, c.chosen);
      EXPECT_EQ(errors(), c.errors);
   }
}

TEST_F(GFXInitTest, WithoutTheNamedOrFallbackAdaptersTheBestShaderModelWins)
{
   FakeBackEnd oldD3D9{D3D9, "Old", 2.0f};
   FakeBackEnd newD3D9{D3D9, "New", 3.0f};
   FakeBackEnd sameD3D9{D3D9, "Same", 3.0f};
   registerOnly({&oldD3D9, &newD3D9, &sameD3D9});
   Con::writeVariable("$pref::Video::displayDevice", "OpenGL");
   // No OpenGL or null adapter is listed, so the shader model decides: 2.0 loses to 3.0, and the
   // second 3.0 does not replace the first. Ties go to the adapter listed earlier.
   EXPECT_STREQ(GFXInit::bestAdapter()->name, "New");

   // Adapters without a shader model count only as the last resort.
   FakeBackEnd plain{D3D11, "Plain", 0.0f};
   registerOnly({&null, &plain});
   Con::writeVariable("$pref::Video::displayDevice", "D3D11");
   // The preference names a listed type, so it wins although its shader model is 0 and the null
   // adapter stands before it.
   EXPECT_STREQ(GFXInit::bestAdapter()->name, "Plain");
   registerOnly({&plain});
   Con::writeVariable("$pref::Video::displayDevice", "OpenGL");
   // OpenGL is not there and no adapter has a shader model above 0, yet a list that is not empty
   // still yields an adapter.
   EXPECT_STREQ(GFXInit::bestAdapter()->name, "Plain");

   registerOnly({});
   // An empty list is the case where the result is null, so callers have to check it before use.
   EXPECT_EQ(GFXInit::bestAdapter(), nullptr);
}

TEST_F(GFXInitTest, TheShippedPreferenceNamesOpenGLWithoutAnError)
{
   // The game's own default preferences, as the game folder ships them.
   Con::writeVariable("$pref::Video::displayDevice", "");
   // Reads the script itself instead of repeating its value here, so the test follows any edit of
   // the defaults. The variable was emptied first, so an older value cannot pass for the script's.
   const std::string shipped = ConsoleTest::readFile(VL2Test::sourcePath("/game/core/scripts/defaults.cs"));
   ASSERT_FALSE(shipped.empty());
   Con::evaluateScript(shipped.c_str());
   EXPECT_STREQ(Con::readVariable("$pref::Video::displayDevice"), "OpenGL");
   // Even where a Direct3D 9 adapter exists, which the engine would otherwise prefer.
   for (bool withD3D9 : {false, true})
   {
      SCOPED_TRACE(withD3D9 ? "with Direct3D 9" : "without Direct3D 9");
      if (withD3D9)
         registerOnly({&d3d9, &openGL, &null});
      else
         registerOnly({&openGL, &null});
      errors();
      GFXAdapter* adapter = GFXInit::bestAdapter();
      ASSERT_NE(adapter, nullptr);
      EXPECT_EQ(adapter->type, OpenGL);
      GFXDevice* device = GFXInit::createDevice(adapter);
      ASSERT_NE(device, nullptr);
      EXPECT_EQ(device->adapterKind(), OpenGL);
      // Each round ends without a current device, so the second one creates its device from the
      // same starting point as the first.
      GFXDevice::destroyCurrent();
      EXPECT_TRUE(errors().empty());
   }
}

TEST_F(GFXInitTest, TypeNames)
{
   EXPECT_EQ(GFXInit::getAdapterTypeFromName("d3d11"), D3D11);
   EXPECT_EQ(GFXInit::getAdapterTypeFromName("XENON"), Xenon);
   EXPECT_STREQ(GFXInit::getAdapterNameFromType(NullDevice), "NullDevice");
   EXPECT_TRUE(errors().empty());
   // The value 7 is no valid type. The fallback here is OpenGL, whereas an unknown name falls back
   // to D3D9, so the two conversions do not share a default.
   EXPECT_STREQ(GFXInit::getAdapterNameFromType(GFXAdapterType(7)), "OpenGL");
   EXPECT_EQ(errors(), std::vector<std::string>{
                           "GFXInit::getAdapterNameFromType - Invalid renderer type, defaulting to OpenGL"});
}

TEST_F(GFXInitTest, AnAdapterNameIsCutToItsField)
{
   GFXAdapter adapter;
   const std::string renderer(600, 'r');
   adapter.setName((renderer + " OpenGL").c_str());
   // 600 letters plus " OpenGL" make 607 characters, of which the first 511 stay, followed by the
   // terminator.
   EXPECT_EQ(std::string(adapter.name), renderer.substr(0, 511));
   adapter.setName("Mesa OpenGL");
   // A short name written over a long one has to end at its own terminator, with nothing of the
   // old name showing behind it.
   EXPECT_STREQ(adapter.name, "Mesa OpenGL");
}

TEST_F(GFXInitTest, EnumeratingTwiceKeepsTheFirstList)
{
   registerOnly({&d3d9, &openGL, &null});
   // Connects one more registration after the list was built. If the next call ran the signal
   // again, the list would grow beyond three entries.
   GFXInit::registerDeviceSignal().insertByOrder(&null, &FakeBackEnd::registerAdapters);
   GFXInit::enumerateAdapters();
   Vector<GFXAdapter*> adapters;
   // The null entry shows that getAdapters() replaces the contents of the vector: the size becomes
   // 3, not 4.
   adapters.push_back(nullptr);
   GFXInit::getAdapters(adapters);
   ASSERT_EQ(adapters.size(), 3u);
   EXPECT_EQ(adapters[0]->type, D3D9);
   EXPECT_EQ(adapters[1]->type, OpenGL);
   EXPECT_EQ(adapters[2]->type, NullDevice);
}

TEST_F(GFXInitTest, CreatingADeviceGivesItItsAdapterAndModes)
{
   struct EventLog
   {
      std::vector<GFXDeviceEventType> events;
      bool onEvent(GFXDeviceEventType type)
      {
         events.push_back(type);
         return true;
      }
   } log;
   // Has to be connected before the device is made, because the create event is raised inside
   // createDevice().
   GFXDevice::eventSignal().insertByOrder(&log, &EventLog::onEvent);
   registerOnly({&openGL});
   takeLines();
   GFXDevice* device = GFXInit::createDevice(GFXInit::adapterAt(0));
   ASSERT_NE(device, nullptr);
   EXPECT_EQ(GFXDevice::get(), device);
   EXPECT_STREQ(device->adapterName(), "Fake OpenGL");
   EXPECT_EQ(device->adapter().type, OpenGL);
   EXPECT_EQ(device->videoModes().size(), 1u);
   const std::vector<std::string> expected = {"Attempting to create GFX device: Fake OpenGL",
                                              "Device created, setting adapter and enumerating modes"};
   EXPECT_EQ(takeLines(), expected);
   EXPECT_EQ(std::string(eval("return isRenderOpenGL();")), "1");
   GFXDevice::destroyCurrent();
   // Without a current device the script function answers 0 as well.
   EXPECT_EQ(std::string(eval("return isRenderOpenGL();")), "0");

   openGL.createsDevices = false;
   EXPECT_EQ(GFXInit::createDevice(GFXInit::adapterAt(0)), nullptr);
   EXPECT_EQ(errors(), std::vector<std::string>{"Failed to create GFX device"});
   // The log is a local object whose address the signal holds, so it is disconnected before it
   // goes out of scope.
   GFXDevice::eventSignal().removeDelegate(&log, &EventLog::onEvent);
   // The second create event belongs to the attempt that failed. A listener therefore cannot take
   // the event as proof that a device exists.
   const std::vector<GFXDeviceEventType> events = {GFXDeviceEventCreate, GFXDeviceEventDestroy,
                                                   GFXDeviceEventCreate};
   EXPECT_EQ(log.events, events);
}

TEST_F(GFXInitTest, VideoModesFromPreferencesAndDesktop)
{
   const GFXVideoMode defaults = GFXInit::initialVideoMode();
   // With no mode preference all values are defaults. The three words written below replace the
   // size and the full screen flag, while the remaining values stay as they are here.
   EXPECT_STREQ(defaults.asText().chars(), "800 600 false 32 60 0");
   Con::writeVariable("$pref::Video::mode", "1280 720 true");
   EXPECT_STREQ(GFXInit::initialVideoMode().asText().chars(), "1280 720 true 32 60 0");

   const GFXVideoMode desktop = GFXInit::desktopMode();
   // Size and depth depend on the machine, so they are only checked to be above zero. The refresh
   // rate and the full screen flag are fixed values.
   EXPECT_GT(desktop.resolution.x, 0);
   EXPECT_GT(desktop.bitDepth, 0u);
   EXPECT_EQ(desktop.refreshRate, 60u);
   EXPECT_FALSE(desktop.fullScreen);
   F32 width = 0, height = 0, depth = 0;
   // All three numbers have to be parsed, otherwise the comparisons below would run on the zeros
   // set above.
   ASSERT_EQ(std::sscanf(eval("return getDesktopResolution();").c_str(), "%f %f %f", &width, &height, &depth),
             3);
   EXPECT_EQ(width, F32(desktop.resolution.x));
   EXPECT_EQ(depth, F32(desktop.bitDepth));
}

TEST_F(GFXInitTest, ScriptFunctionsOverTheAdapterList)
{
   registerOnly({&openGL, &null});
   const U32 warning = 1;
   const U32 error = 2;
   struct Case
   {
      const char* script;
      const char* result;
      U32 level;
      const char* message;
   };
   // With two adapters, index 2 is the first one out of range, and negative indices are refused
   // too. Name, type and shader model queries report this as an error, the mode queries as a
   // warning. Queries that return text then give an empty string, those that return a number give
   // -1.
   const Case cases[] = {
       {"return GFXInit::getAdapterCount();", "2", 0, nullptr},
       {"return GFXInit::getAdapterName(1);", "GFX Null Device", 0, nullptr},
       {"return GFXInit::getAdapterName(2);", "", error,
        "GFXInit::getAdapterName - Out of range adapter index."},
       {"return GFXInit::getAdapterType(0);", "OpenGL", 0, nullptr},
       {"return GFXInit::getAdapterType(-1);", "", error,
        "GFXInit::getAdapterType - Out of range adapter index."},
       {"return GFXInit::getAdapterShaderModel(0);", "3", 0, nullptr},
       {"return GFXInit::getAdapterShaderModel(5);", "-1", error,
        "GFXInit::getAdapterShaderModel - Out of range adapter index."},
       {"return GFXInit::getAdapterModeCount(0);", "1", 0, nullptr},
       {"return GFXInit::getAdapterModeCount(9);", "-1", warning,
        "GFXInit::getAdapterModeCount - The index was out of range."},
       {"return GFXInit::getAdapterMode(0, 0);", "1024 768 true 32 60 0", 0, nullptr},
       {"return GFXInit::getAdapterMode(0, -1);", "", warning,
        "GFXInit::getAdapterMode - The mode index was out of range."},
       {"return GFXInit::getAdapterMode(3, 0);", "", warning,
        "GFXInit::getAdapterMode - The adapter index was out of range."},
   };
   for (const Case& c : cases)
   {
      // Keeps a message printed by an earlier row from satisfying this one.
      mCapture.clear();
      EXPECT_EQ(std::string(eval(c.script)), c.result) << c.script;
      if (c.message)
      {
         EXPECT_TRUE(mCapture.has(c.level, c.message)) << c.script;
      }
   }

   Con::writeVariable("$pref::Video::displayDevice", "NullDevice");
   // The result is a position in the adapter list: the null adapter stands second, hence 1.
   EXPECT_EQ(std::string(eval("return GFXInit::getDefaultAdapterIndex();")), "1");
   registerOnly({});
   mCapture.clear();
   EXPECT_EQ(std::string(eval("return GFXInit::getDefaultAdapterIndex();")), "-1");
   EXPECT_TRUE(mCapture.has(1, "GFXInit::getDefaultAdapterIndex - Didn't find the adapter in the list!"));

   EXPECT_STREQ(ConsoleTest::exportPrototype("fnGFXInit_getAdapterType"),
                "GFXAdapterType getAdapterType( S32 index )");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnGFXInit_getAdapterMode"), "<missing>");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fngetDesktopResolution"), "Point3F getDesktopResolution()");
}
