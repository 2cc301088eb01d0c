// The FMOD provider: which libraries it binds from, which versions it accepts, which drivers it
// lists, and when it registers; and the start-up of its device.

#include "sfx/fmod/sfxFMODTestSupport.h"

#include "console/console.h"
#include "platform/platformFile.h"

#include <dirent.h>
#include <fstream>

using namespace FmodEngineTest;

namespace
{
// One arrangement of library links and reported versions, together with the outcome expected of a
// provider initialised over it. The two flags are independent: a too-old version leaves the event
// library bound while the provider stays unregistered.
struct BindingRow
{
   const char* what;
   // File name inside the folder mapped to the library it points at, as LibraryFolder takes it.
   // Leaving a name out is how a row makes that library impossible to find.
   std::map<std::string, std::string> links;
   /// Set before the provider initialises.
   unsigned exVersion = 0x44430, eventVersion = 0x44430;
   bool registered;
   // Whether the event library ends up loaded with its functions bound. It stays true in the rows
   // where a version is refused, because binding comes before the version check.
   bool designer;
   std::vector<std::string> lines;
   // Text that must not be printed. It shows where initialisation stopped: with FMOD Ex too old,
   // for instance, the Designer version line is never reached.
   std::vector<std::string> absent;
};

/// Thread names of this process as the OS lists them.
std::vector<std::string> threadNames()
{
   std::vector<std::string> names;
   DIR* tasks = opendir("/proc/self/task");
   if (!tasks)
      return names;
   // Linux lists one directory per thread here, named by thread id, and its comm file holds the
   // thread's name.
   while (dirent* entry = readdir(tasks))
   {
      if (entry->d_name[0] == '.')
         continue;
      // A thread can end between the listing and this open. The read then fails and an empty name
      // is added, which matches no thread looked for.
      std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
      std::string name;
      std::getline(comm, name);
      names.push_back(name);
   }
   closedir(tasks);
   return names;
}

// Linux keeps at most 15 characters of a thread name, so the 18 characters of "FMOD Update Thread"
// are listed as "FMOD Update Thr". Comparing with the full name would never match.
bool hasUpdateThread()
{
   for (const std::string& name : threadNames())
      if (name == std::string("FMOD Update Thread").substr(0, 15))
         return true;
   return false;
}

/// Whether the update thread's presence becomes 'wanted': a thread names itself once it runs and
/// leaves the list a moment after its body returned, so the list is read until it agrees (bounded).
bool updateThreadBecomes(bool wanted)
{
   // At most 400 waits of 5 ms, so about two seconds of sleeping before the answer is taken as no.
   for (int i = 0; i < 400; ++i)
   {
      if (hasUpdateThread() == wanted)
         return true;
      usleep(5000);
   }
   return false;
}
} // namespace

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class SFXFMODProviderTest : public FMODFixture
{
};

TEST_F(SFXFMODProviderTest, BindsFromTheLibrariesItFinds)
{
   const std::string ex = exLibrary();
   const std::string event = eventLibrary();
   const std::string incomplete = incompleteEventLibrary();
   // 0x44430 is the lowest version accepted: the rows with 0x4442F, one less, are refused. The
   // version is printed as hexadecimal groups, so 0x44430 reads 4.44.30 and 0x4442F reads 4.44.2f.
   const BindingRow rows[] = {
       {"both libraries",
        {{"libfmodex64.so", ex}, {"libfmod_event64.so", event}},
        0x44430,
        0x44430,
        true,
        true,
        {"SFXFMODProvider - FMOD Ex API version: 4.44.30",
         "SFXFMODProvider - FMOD Designer API version: 4.44.30"},
        {"DLL bind failed", "not available"}},
       {"the fallback name alone",
        {{"libfmodexp.so", ex}},
        0x44430,
        0x44430,
        true,
        false,
        {"SFXFMODProvider - Could not locate fmod_event64.dll - FMOD Designer intergration not available.",
         "SFXFMODProvider - FMOD Ex API version: 4.44.30"},
        {"DLL bind failed", "FMOD Designer API version"}},
       {"an event library without one export",
        {{"libfmodex64.so", ex}, {"libfmod_event64.so", incomplete}},
        0x44430,
        0x44430,
        true,
        false,
        {"FMOD Loader: DLL bind failed for FMOD_Event_GetInfo",
         "SFXFMODProvider - Could not load the fmod_event64.dll - FMOD Designer integration not available."},
        {"FMOD Designer API version"}},
       {"no library",
        {},
        0x44430,
        0x44430,
        false,
        false,
        {"SFXFMODProvider - Could not locate 'fmodex64.dll' or 'fmodexp.dll' - FMOD  not available."},
        {"API version"}},
       {"FMOD Ex one build too old",
        {{"libfmodex64.so", ex}, {"libfmod_event64.so", event}},
        0x4442F,
        0x44430,
        false,
        true,
        {"SFXFMODProvider - FMOD Ex API version: 4.44.2f",
         "SFXFMODProvider - FMOD Ex API version in DLL is too old - FMOD  not available."},
        {"FMOD Designer API version"}},
       {"FMOD Event one build too old",
        {{"libfmodex64.so", ex}, {"libfmod_event64.so", event}},
        0x44430,
        0x4442F,
        false,
        true,
        {"SFXFMODProvider - FMOD Designer API version: 4.44.2f",
         "SFXFMODProvider - FMOD Designer API version in DLL is too old!"},
        {}},
   };
   for (const BindingRow& row : rows)
   {
      SCOPED_TRACE(row.what);
      // The control face is shared by all rows, so each row resets it first. Output and versions
      // have to be in place before makeProvider, which runs the provider's init.
      fmod.reset();
      fmod.setOutput(STANDIN_FMOD_OUTPUT_MANUAL);
      fmod.setVersions(row.exVersion, row.eventVersion);
      LibraryFolder folder(row.links);
      // Capturing starts before the provider is made, because the expected lines are printed
      // during its init.
      VL2Test::ConsoleCapture console;
      SFXFMODProvider* made = makeProvider(folder);
      // Comparing with the provider itself covers both ways of not being registered: nothing found
      // under the name, or another provider found there.
      EXPECT_EQ(SFXProvider::findProvider("FMOD") == made, row.registered);
      EXPECT_EQ(made->getFunctions().eventBound && made->getFunctions().eventLibrary, row.designer);
      // The FMOD objects are made before the versions are judged. The two too-old rows therefore
      // still expect an event system here, although their provider is refused.
      EXPECT_EQ(SFXFMODDevice::fmodEventSystem != nullptr, row.designer && row.links.size() == 2);
      for (const std::string& line : row.lines)
         EXPECT_TRUE(console.contains(line)) << line;
      for (const std::string& text : row.absent)
         EXPECT_FALSE(console.contains(text)) << text;
      // The system pointers are static members of the device class, so a provider that left them
      // set would pass them on to the next row. The provider also goes before the row's folder of
      // links is removed.
      provider.reset();
      EXPECT_EQ(SFXFMODDevice::fmodSystem, nullptr);
      EXPECT_EQ(SFXFMODDevice::fmodEventSystem, nullptr);
   }
}

TEST_F(SFXFMODProviderTest, ListsTheDriversThatAnswerAndOpensDriverZero)
{
   const char* names[] = {"First output", "Second output", "Third output"};
   // Bit 0x1 marks hardware support. Of these values only 0x11 has it, so the second driver is
   // listed with hardware and the third, 0x90, without.
   const unsigned caps[] = {0x10, 0x11, 0x90};
   const int modes[] = {2, 5, 2};
   fmod.setDrivers(3, names, caps, modes);
   // The first driver's caps query fails once: it is skipped, the others are listed.
   fmod.failNext("FMOD_System_GetDriverCaps", 33, 1);
   VL2Test::ConsoleCapture console;
   SFXFMODProvider* made = makeFullProvider();
   EXPECT_TRUE(console.contains("SFXFMODProvider - Failed to get driver caps (FMOD_ERR_INTERNAL)"));
   ASSERT_EQ(SFXProvider::findProvider("FMOD"), made);
   ASSERT_EQ(made->getDeviceInfo().size(), 2u);
   // With the first driver skipped, index 0 holds the second one and index 1 the third. A driver's
   // place in this list is thus not its number in FMOD.
   auto* second = dynamic_cast<SFXFMODProvider::FModDeviceInfo*>(made->getDeviceInfo()[0]);
   ASSERT_TRUE(second);
   EXPECT_EQ(String(second->name), String("Second output"));
   EXPECT_TRUE(second->hasHardware);
   EXPECT_EQ(second->maxBuffers, 32);
   EXPECT_EQ(second->caps, 0x11u);
   EXPECT_EQ(second->speakerMode, 5);
   EXPECT_FALSE(made->getDeviceInfo()[1]->hasHardware);

   // The name picks the description; FMOD opens its driver 0 all the same.
   std::unique_ptr<SFXDevice> device(made->createDevice("Third output", true, 4));
   ASSERT_TRUE(device);
   EXPECT_EQ(String(device->getName()), String("Third output"));
   // The call asked for hardware and 4 buffers. The device reports 32 buffers all the same, and no
   // hardware, which agrees with the third driver's caps of 0x90.
   EXPECT_EQ(device->getMaxBuffers(), 32);
   EXPECT_FALSE(device->getUseHardware());
   EXPECT_EQ(fmod.getInt("driver"), 0);
   EXPECT_EQ(made->createDevice("No such output", false, 32), nullptr);

   // The device released the event system; the next device makes the FMOD objects again.
   device.reset();
   EXPECT_EQ(SFXFMODDevice::fmodSystem, nullptr);
   device.reset(made->createDevice("", false, 32));
   ASSERT_TRUE(device);
   EXPECT_NE(SFXFMODDevice::fmodEventSystem, nullptr);
}

TEST_F(SFXFMODProviderTest, WithoutDriversTheProviderStaysUnregistered)
{
   // A count of 0 leaves nothing for the three arrays to describe, hence the null pointers.
   fmod.setDrivers(0, nullptr, nullptr, nullptr);
   VL2Test::ConsoleCapture console;
   SFXFMODProvider* made = makeFullProvider();
   EXPECT_NE(SFXProvider::findProvider("FMOD"), made);
   EXPECT_TRUE(console.contains("SFXFMODProvider - No valid devices found - FMOD  not available."));
}

TEST_F(SFXFMODProviderTest, DeviceStartsWithTheCapsOfItsLibraries)
{
   const char* names[] = {"Output"};
   // Four separate capability bits, chosen so that the printed list further down has one name for
   // each.
   const unsigned caps[] = {0x1 | 0x2 | 0x10 | 0x2000};
   const int modes[] = {6};
   struct Row
   {
      bool designer;
      U32 caps;
   };
   // The two expected masks differ by a single bit: 35 is 3 + 32, and the 32 appears when the
   // event library is bound.
   for (const Row& row : {Row{true, 35u}, Row{false, 3u}})
   {
      SCOPED_TRACE(row.designer);
      fmod.reset();
      fmod.setOutput(STANDIN_FMOD_OUTPUT_MANUAL);
      fmod.setDrivers(1, names, caps, modes);
      SFXFMODProvider* made = row.designer ? makeFullProvider() : makeExOnlyProvider();
      // Created after the provider, so the capture holds the device's own output and not the lines
      // from the provider's init.
      VL2Test::ConsoleCapture console;
      std::unique_ptr<SFXDevice> device(made->createDevice("", false, 32));
      ASSERT_TRUE(device);
      EXPECT_EQ(device->getCaps(), row.caps);
      EXPECT_EQ(fmod.getInt("initFlags"), 0xA0);
      EXPECT_EQ(fmod.getInt("initChannels"), 32);
      EXPECT_EQ(fmod.getInt("speakerMode"), 6);
      EXPECT_EQ(fmod.getInt("dspBufferLength"), 1024);
      EXPECT_EQ(fmod.getInt("dspBufferCount"), 10);
      // The event system is initialised only when it is there, while the core system counts
      // exactly one initialisation in both arrangements.
      EXPECT_EQ(fmod.getInt("calls:FMOD_EventSystem_Init"), row.designer ? 1 : 0);
      EXPECT_EQ(fmod.getInt("calls:FMOD_System_Init"), 1);
      // The plug-in folder is the program's folder when none is set; it is only recorded.
      EXPECT_EQ(std::string(fmod.getString("pluginPath")), std::string(Platform::executablePath()));
      const std::vector<std::string>& lines = console.lines();
      auto at = std::find_if(lines.begin(), lines.end(),
                             [](const std::string& line)
                             { return line.find("FMOD Device caps:") != std::string::npos; });
      ASSERT_NE(at, lines.end());
      // Takes the five lines after the heading. Bits 0x1, 0x2, 0x10 and 0x2000 give four names in
      // ascending order, and the empty fifth line shows that the list ends there.
      std::vector<std::string> listed(at + 1, std::min(at + 6, lines.end()));
      EXPECT_EQ(listed, (std::vector<std::string>{"HARDWARE", "HARDWARE_EMULATED", "OUTPUT_FORMAT_PCM16",
                                                  "REVERB_LIMITED", ""}));
      EXPECT_TRUE(console.contains("FMOD Hardware channels: total=32"));
      // The device has to go before the provider that made it. Left to its scope, it would be
      // destroyed only at the end of the iteration, after the provider's reset.
      device.reset();
      provider.reset();
   }
}

TEST_F(SFXFMODProviderTest, RefusedSpeakerModeFallsBackToStereoOnce)
{
   const char* names[] = {"Output"};
   const unsigned caps[] = {0x10};
   const int modes[] = {7};
   fmod.setDrivers(1, names, caps, modes);
   SFXFMODProvider* made = makeExOnlyProvider();
   {
      // Error 56 is FMOD_ERR_OUTPUT_CREATEBUFFER, the refusal that triggers a second try in
      // stereo. It is armed for one call, so the first init with mode 7 fails and the retry with
      // mode 2 succeeds: two calls.
      fmod.failNext("FMOD_System_Init", 56, 1);
      std::unique_ptr<SFXDevice> device(made->createDevice("", false, 32));
      ASSERT_TRUE(device);
      EXPECT_EQ(fmod.getInt("speakerMode"), 2);
      EXPECT_EQ(fmod.getInt("calls:FMOD_System_Init"), 2);
   }
   {
      // A count of -1 keeps the failure armed, so the stereo retry is refused as well and the
      // device is given up after that one fallback.
      fmod.failNext("FMOD_System_Init", 56, -1);
      VL2Test::ConsoleCapture console;
      std::unique_ptr<SFXDevice> device(made->createDevice("", false, 32));
      EXPECT_FALSE(device);
      EXPECT_TRUE(
          console.contains("SFXFMODDevice::_init() - SFXFMODDevice::init - failed on fallback speaker mode "
                           "setup (FMOD_ERR_OUTPUT_CREATEBUFFER)"));
      // The count runs on from the block above, as nothing resets it in between: two calls there
      // and two here.
      EXPECT_EQ(fmod.getInt("calls:FMOD_System_Init"), 4);
   }
   {
      // An error other than 56 gets no fallback. Only one failure is armed, so a retry would have
      // succeeded and returned a device; null shows that none was made.
      fmod.failNext("FMOD_System_Init", 33, 1);
      VL2Test::ConsoleCapture console;
      std::unique_ptr<SFXDevice> device(made->createDevice("", false, 32));
      EXPECT_FALSE(device);
      EXPECT_TRUE(console.contains("SFXFMODDevice::init - failed to init system"));
   }
   {
      fmod.failNext("FMOD_System_SetDriver", 33, 1);
      VL2Test::ConsoleCapture console;
      EXPECT_FALSE(made->createDevice("", false, 32));
      EXPECT_TRUE(console.contains("SFXFMODDevice::_init() - SFXFMODDevice::init - Failed to set driver"));
   }
}

TEST_F(SFXFMODProviderTest, UpdateThreadRunsUnlessEverythingStaysOnTheMainThread)
{
   SFXFMODProvider* made = makeExOnlyProvider();
   for (bool mainThreadOnly : {true, false})
   {
      SCOPED_TRACE(mainThreadOnly);
      // Written before createDevice, because the choice between an update thread and the main
      // thread is made while the device starts. The fixture's SetUp clears the variable again for
      // the next test.
      Con::writeVariable("$_forceAllMainThread", mainThreadOnly ? "1" : "0");
      std::unique_ptr<SFXDevice> device(made->createDevice("", false, 32));
      ASSERT_TRUE(device);
      EXPECT_TRUE(updateThreadBecomes(!mainThreadOnly));
      EXPECT_EQ(hasUpdateThread(), !mainThreadOnly);
      device.reset();
      // Destroying the device must end its thread. Waiting for that here also keeps a thread that
      // is still leaving from being counted in the next round.
      EXPECT_TRUE(updateThreadBecomes(false));
   }
}

TEST_F(SFXFMODProviderTest, UpdateIntervalIsKeptWithinItsRange)
{
   // Values outside 1 to 10000 are brought to the nearer end: 0 and -20 become 1, 99999 becomes
   // 10000, and 64 passes unchanged. The function is static, so no provider or device is needed.
   const std::pair<const char*, U32> rows[] = {{"", 512}, {"0", 1}, {"-20", 1}, {"64", 64}, {"99999", 10000}};
   for (const auto& row : rows)
   {
      Con::writeVariable("$pref::SFX::updateInterval", row.first);
      EXPECT_EQ(SFXFMODDevice::updateInterval(), row.second) << row.first;
   }
}

TEST_F(SFXFMODProviderTest, SystemThatCannotBeMadeLeavesTheProviderUnregistered)
{
   struct Row
   {
      const char* function;
      // Chooses the libraries for the row. FMOD_System_Create is tried without the event library,
      // since with it the core system is obtained from the event system instead.
      bool designer;
      const char* error;
   };
   const Row rows[] = {
       {"FMOD_EventSystem_Create", true, "SFXFMODProvider - could not create the FMOD event system."},
       {"FMOD_EventSystem_GetSystemObject", true,
        "SFXFMODProvider - could not retrieve the FMOD system object."},
       {"FMOD_System_Create", false, "SFXFMODProvider - could not create the FMOD system."},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.function);
      fmod.reset();
      fmod.setOutput(STANDIN_FMOD_OUTPUT_MANUAL);
      // Armed after the reset and before the provider is made, so that the failure meets the
      // creation call inside init.
      fmod.failNext(row.function, 33, 1);
      VL2Test::ConsoleCapture console;
      SFXFMODProvider* made = row.designer ? makeFullProvider() : makeExOnlyProvider();
      EXPECT_TRUE(console.contains(row.error));
      // Initialisation stopped before the version was read.
      EXPECT_FALSE(console.contains("API version"));
      EXPECT_NE(SFXProvider::findProvider("FMOD"), made);
      EXPECT_TRUE(made->getDeviceInfo().empty());
      provider.reset();
   }

   // Once a device has released the FMOD objects, a device that cannot make them again is null.
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.function);
      fmod.reset();
      fmod.setOutput(STANDIN_FMOD_OUTPUT_MANUAL);
      SFXFMODProvider* made = row.designer ? makeFullProvider() : makeExOnlyProvider();
      ASSERT_EQ(SFXProvider::findProvider("FMOD"), made);
      std::unique_ptr<SFXDevice> device(made->createDevice("", false, 32));
      ASSERT_TRUE(device);
      // The first device has to be made and released before the failure is armed. With the event
      // library this clears the system pointer, so the next createDevice must create the FMOD
      // objects anew and runs into the refusal.
      device.reset();
      if (row.designer)
      {
         ASSERT_EQ(SFXFMODDevice::fmodSystem, nullptr);
      }
      else
      {
         // Without FMOD Event the device only closes the system; drop it to force a new one.
         fmod.failNext(row.function, 33, 1);
         EXPECT_EQ(made->createFMODSystem(), false);
         provider.reset();
         continue;
      }
      fmod.failNext(row.function, 33, 1);
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(made->createDevice("", false, 32), nullptr);
      EXPECT_TRUE(console.contains(row.error));
      provider.reset();
   }
}

TEST_F(SFXFMODProviderTest, ADriverWithoutANameIsSkipped)
{
   const char* names[] = {"First output", "Second output"};
   const unsigned caps[] = {0x10, 0x10};
   const int modes[] = {2, 2};
   fmod.setDrivers(2, names, caps, modes);
   // The name query fails once, so it hits the first driver. That driver is dropped from the list
   // instead of being shown without a name, and the search goes on to the second.
   fmod.failNext("FMOD_System_GetDriverInfo", 33, 1);
   VL2Test::ConsoleCapture console;
   SFXFMODProvider* made = makeFullProvider();
   EXPECT_TRUE(console.contains("SFXFMODProvider - Failed to get driver name (FMOD_ERR_INTERNAL)"));
   ASSERT_EQ(SFXProvider::findProvider("FMOD"), made);
   ASSERT_EQ(made->getDeviceInfo().size(), 1u);
   EXPECT_EQ(String(made->getDeviceInfo()[0]->name), String("Second output"));
}

TEST_F(SFXFMODProviderTest, DeviceSettingsReachFmodWithoutLosingTheOthers)
{
   SFXFMODProvider* made = makeFullProvider();
   std::unique_ptr<SFXDevice> device(made->createDevice("", false, 32));
   ASSERT_TRUE(device);
   // Reads the values back through the provider's own function table, so the comparison is with
   // what FMOD holds and not with anything the device remembers.
   auto settings = [&]()
   {
      F32 doppler = 0.0f, distance = 0.0f, rolloff = 0.0f;
      made->getFunctions().FMOD_System_Get3DSettings(SFXFMODDevice::fmodSystem, &doppler, &distance,
                                                     &rolloff);
      return std::vector<F32>{doppler, distance, rolloff};
   };
   // The distance factor is never set in this test. Its starting value is noted, whatever it is,
   // so that a setter overwriting it would be noticed.
   const F32 distance = settings()[1];
   // Each factor replaces its own value only: the other two are read back and kept.
   device->setDopplerFactor(2.5f);
   device->setRolloffFactor(0.5f);
   // Exact comparison works because 2.5, 0.5 and 0.75 are all represented exactly in a float.
   EXPECT_EQ(settings(), (std::vector<F32>{2.5f, distance, 0.5f}));
   device->setDopplerFactor(0.75f);
   EXPECT_EQ(settings(), (std::vector<F32>{0.75f, distance, 0.5f}));

   // The engine's reverb becomes FMOD's ambient reverb; a refusal is reported and changes nothing.
   SFXReverbProperties reverb;
   reverb.room = -1234;
   device->setReverb(reverb);
   EXPECT_EQ(fmod.getInt("ambientReverbRoom"), -1234);
   reverb.room = -99;
   fmod.failNext("FMOD_System_SetReverbAmbientProperties", 37, 1);
   {
      VL2Test::ConsoleCapture console;
      device->setReverb(reverb);
      EXPECT_TRUE(
          console.contains("SFXFMODDevice::setReverb - Failed to set reverb (FMOD_ERR_INVALID_PARAM)"));
   }
   // Still the room value from the accepted call, and not the -99 that was refused.
   EXPECT_EQ(fmod.getInt("ambientReverbRoom"), -1234);

   // Resetting the reverb hands FMOD the "off" preset.
   device->resetReverb();
   EXPECT_EQ(fmod.getInt("reverbEnvironment"), -1);
   EXPECT_EQ(fmod.getInt("reverbFlags"), 0x33F);
}

TEST_F(SFXFMODProviderTest, EachRefusedStartUpStepNamesItselfAndGivesNoDevice)
{
   const char* names[] = {"Output"};
   const unsigned caps[] = {0x2 | 0x10};
   const int modes[] = {2};
   fmod.setDrivers(1, names, caps, modes);
   SFXFMODProvider* made = makeFullProvider();
   struct Row
   {
      const char* function;
      const char* error;
      /// Whether the step comes after the capability list is printed.
      bool capsPrinted;
   };
   const Row rows[] = {
       {"FMOD_System_GetDriverCaps",
        "SFXFMODDevice::_init() - SFXFMODDevice::init - Failed to get driver caps", false},
       {"FMOD_System_SetSpeakerMode",
        "SFXFMODDevice::_init() - SFXFMODDevice::init - Failed to set the user selected speaker mode", false},
       {"FMOD_System_SetDSPBufferSize",
        "SFXFMODDevice::_init() - SFXFMODDevice::init - Failed to set DSP buffer size", false},
       {"FMOD_EventSystem_Init", "SFXFMODDevice::_init() - SFXFMODDevice::init - failed to init system",
        true},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.function);
      // Armed only now that the provider exists. Its init queries the driver caps too, and a
      // failure armed earlier would be used up there, dropping the driver from the list instead of
      // stopping the device.
      fmod.failNext(row.function, 33, 1);
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(made->createDevice("", false, 32), nullptr);
      EXPECT_TRUE(console.contains(row.error));
      EXPECT_EQ(console.contains("FMOD Device caps:"), row.capsPrinted);
   }
   // After four refused starts the same provider still makes a device, so a failed start leaves
   // nothing behind that blocks the next one.
   std::unique_ptr<SFXDevice> device(made->createDevice("", false, 32));
   EXPECT_TRUE(device);
}

TEST_F(SFXFMODProviderTest, PreferencesChooseThePluginFolderAndTheSoftwareMixer)
{
   SFXFMODProvider* made = makeExOnlyProvider();
   VL2Test::TempFolder plugins;
   // Both preferences are read while a device starts, so they are written before createDevice;
   // changing them later calls for a new device, as below.
   Con::writeVariable("$pref::SFX::FMOD::pluginPath", plugins.path().c_str());
   Con::writeVariable("$pref::SFX::FMOD::disableSoftware", "1");
   {
      std::unique_ptr<SFXDevice> device(made->createDevice("", false, 32));
      ASSERT_TRUE(device);
      char expected[4096];
      // The device hands FMOD the full path, so the expected value goes through the same expansion
      // before it is compared.
      Platform::expandToFullPath(plugins.path().c_str(), expected, sizeof(expected));
      EXPECT_EQ(std::string(fmod.getString("pluginPath")), std::string(expected));
      // Disabling the software mixer adds the bit 0x4 to the usual 0xA0.
      EXPECT_EQ(fmod.getInt("initFlags"), 0xA4);
   }
   // Console variables outlive the test and the fixture's SetUp does not clear these two, so they
   // are put back here. The device that follows shows that the extra flag goes away with the
   // preference.
   Con::writeVariable("$pref::SFX::FMOD::pluginPath", "");
   Con::writeVariable("$pref::SFX::FMOD::disableSoftware", "0");
   std::unique_ptr<SFXDevice> device(made->createDevice("", false, 32));
   ASSERT_TRUE(device);
   EXPECT_EQ(fmod.getInt("initFlags"), 0xA0);
}

// A new device starts FMOD's memory figures at 0; a measure then fills the core figure, and the
// event figure only when the event system is there.
TEST_F(SFXFMODProviderTest, MemoryFiguresStartAtZeroAndFollowAMeasure)
{
   for (bool designer : {true, false})
   {
      SCOPED_TRACE(designer);
      SFXFMODProvider* made = designer ? makeFullProvider() : makeExOnlyProvider();
      // 77 is planted beforehand so that the zeros found afterwards must have been written by the
      // new device and cannot be left over from earlier.
      for (const char* name :
           {"$SFX::Device::fmodCoreMem", "$SFX::Device::fmodEventMem", "$SFX::Device::fmodNumEventSources"})
         Con::writeVariable(name, "77");
      std::unique_ptr<SFXDevice> device(made->createDevice("", false, 32));
      ASSERT_TRUE(device);
      // The fallback of -1 tells a variable that cannot be read from one that really holds 0.
      for (const char* name :
           {"$SFX::Device::fmodCoreMem", "$SFX::Device::fmodEventMem", "$SFX::Device::fmodNumEventSources"})
         EXPECT_EQ(Con::readIntVariable(name, -1), 0) << name;
      static_cast<SFXFMODDevice*>(device.get())->updateMemoryStatistics();
      EXPECT_GT(Con::readIntVariable("$SFX::Device::fmodCoreMem", -1), 0);
      // Without the event library the event figure must not rise above 0, even though the core
      // figure has just been filled by the same call.
      EXPECT_EQ(Con::readIntVariable("$SFX::Device::fmodEventMem", -1) > 0, designer);
      device.reset();
      provider.reset();
   }
}
