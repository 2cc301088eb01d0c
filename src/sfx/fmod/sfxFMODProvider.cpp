/*
 * Brings FMOD up for the engine and hands out sound devices on it. The module object makes one
 * provider; init then loads the libraries, binds their functions, creates the FMOD system, checks
 * the versions and collects the output drivers, and registers the provider only when all of that
 * has worked. createDevice later looks up one of the collected drivers by name and builds a device
 * on the shared system. The system pointers live as statics in SFXFMODDevice, while the function
 * table behind the calls belongs to the provider, so the destructor must release FMOD before it
 * lets go of the libraries.
 */
#include "sfx/fmod/sfxFMODProvider.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/module.h"
#include "core/strings/internTable.h"
#include "platform/platformAssert.h"
#include "sfx/fmod/sfxFMODDevice.h"

// The names are in Windows form. loadLibrary cuts the last four characters off when a folder is
// set, so a new name needs a three-letter extension too.
const char* const SFXFMODProvider::ExLibraryName = "fmodex64.dll";
const char* const SFXFMODProvider::ExFallbackLibraryName = "fmodexp.dll";
const char* const SFXFMODProvider::EventLibraryName = "fmod_event64.dll";

// The constructor binds these to console variables by address, so they have static storage and
// keep a valid address after a provider is gone.
S32 SFXFMODProvider::smNumEventSources = 0;
S32 SFXFMODProvider::smCoreMem = 0;
S32 SFXFMODProvider::smEventMem = 0;
bool SFXFMODProvider::smDisableSoftware = false;
bool SFXFMODProvider::smUseSoftwareHRTF = false;
bool SFXFMODProvider::smUseSoftwareReverbLowmem = false;
bool SFXFMODProvider::smEnableProfile = false;
StringTableEntry SFXFMODProvider::smDSoundHRTF = nullptr;
StringTableEntry SFXFMODProvider::smPluginPath = nullptr;

namespace
{
// Set by the module below and cleared by the provider's destructor, so getSingleton does not
// return a deleted provider.
SFXFMODProvider* gFMODProvider = nullptr;
// While this is empty, libraries are found by the platform loader's own search.
String gLibraryFolder;

/// The lowest FMOD version the engine works with (4.44.30).
constexpr U32 MinimumVersion = 0x44430;

/// The engine module "FMOD": the provider exists before the sound module starts.
class SFXFMODModule : public Module
{
public:
   // The two dependencies mirror each other: this module starts ahead of "SFX" and shuts down
   // after it, so the provider is there for as long as the sound module runs.
   SFXFMODModule()
   {
      addDependency(ModeInitialize, DependencyBefore, "SFX");
      addDependency(ModeShutdown, DependencyAfter, "SFX");
   }
   const char* moduleName() const override { return "FMOD"; }
   void initialize() override
   {
      if (!gFMODProvider)
         gFMODProvider = new SFXFMODProvider();
   }
   // Nothing is released here; the FMOD objects go in the provider's destructor.
   void shutdown() override {}
};
SFXFMODModule gSFXFMODModule;

// The version holds its digits in hexadecimal, which is why the formats use %x: 0x44430 splits
// into 0x4, 0x44 and 0x30 and prints as 4.44.30. With %d the same number would print as 4.68.48.
void printVersion(const char* format, U32 version)
{
   Con::normalPrintf(format, version >> 16, (version >> 8) & 0xFF, version & 0xFF);
}
} // namespace

SFXFMODProvider* SFXFMODProvider::getSingleton()
{
   return gFMODProvider;
}

void SFXFMODProvider::setLibraryFolder(const String& folder)
{
   // The folder is read at each library load, so it has to be set before init runs; a later change
   // does not affect libraries already loaded.
   gLibraryFolder = folder;
}

SFXFMODProvider::SFXFMODProvider() : SFXProvider("FMOD")
{
   // A lock that already exists is shared and left to whoever made it: mOwnsMutex stays false and
   // the destructor does not delete it.
   if (!fmodMutex)
   {
      fmodMutex = new Mutex();
      mOwnsMutex = true;
   }
   // The table must exist before the two strings below are interned. Both strings are set before
   // they are bound, so the console does not see a null string.
   InternTable::createGlobal();
   smDSoundHRTF = gInternTable->intern("full");
   smPluginPath = gInternTable->emptyEntry();

   Con::bindTypedVariable(
       "$SFX::Device::fmodNumEventSources", TypeS32, &smNumEventSources,
       "The current number of SFXFMODEventSource instances in the system.\nThis tells the number "
       "of sounds in the system that are currently playing FMOD Designer events.\n\n@note Only "
       "relevant if an %FMOD sound device is used.\n\n@ingroup SFXFMOD");
   Con::bindTypedVariable(
       "$SFX::Device::fmodCoreMem", TypeS32, &smCoreMem,
       "Current number of bytes allocated by the core %FMOD sound system.\n\n@note Only relevant "
       "if an %FMOD sound device is used.\n\n@ingroup SFXFMOD");
   Con::bindTypedVariable(
       "$SFX::Device::fmodEventMem", TypeS32, &smEventMem,
       "Current number of bytes allocated by the %FMOD Designer event system.\n\n@note Only "
       "relevant if an %FMOD sound device is used and the FMOD event DLL is loaded.\n\n@ingroup "
       "SFXFMOD");
   Con::bindTypedVariable(
       "$pref::SFX::FMOD::disableSoftware", TypeBool, &smDisableSoftware,
       "Whether to disable the %FMOD software mixer to conserve memory.\nAll sounds not created "
       "with SFXDescription::useHardware or using DSP effects will fail to load.\n\n@note Only "
       "applies when using an %FMOD sound device.\n\n@ingroup SFXFMOD");
   Con::bindTypedVariable(
       "$pref::SFX::FMOD::useSoftwareHRTF", TypeBool, &smUseSoftwareHRTF,
       "Whether to enable HRTF in %FMOD's software mixer.\nThis will add a lowpass filter effect "
       "to the DSP effect chain of all sounds mixed in software.\n\n@note Only applies when using "
       "an %FMOD sound device.\n\n@ingroup SFXFMOD");
   Con::bindTypedVariable(
       "$pref::SFX::FMOD::useSoftwareReverbLowmem", TypeBool, &smUseSoftwareReverbLowmem,
       "If true, %FMOD's SFX reverb is run using 22/24kHz delay buffers, halving the memory "
       "required.\n\n@note Only applies when using an %FMOD sound device.\n\n@ingroup SFXFMOD");
   Con::bindTypedVariable(
       "$pref::SFX::FMOD::enableProfile", TypeBool, &smEnableProfile,
       "Whether to enable support for %FMOD's profiler.\n\n@note Only applies when using an %FMOD "
       "sound device.\n\n@ref FMOD_profiler\n\n@ingroup SFXFMOD");
   Con::bindTypedVariable(
       "$pref::SFX::FMOD::DSoundHRTF", TypeString, &smDSoundHRTF,
       "The type of HRTF to use for hardware-mixed 3D sounds when %FMOD is using DirectSound for "
       "sound output and hardware-acceleration is not available.\n\nOptions are\n- \"none\": "
       "simple stereo panning/doppler/attenuation\n- \"light\": slightly higher quality than "
       "\"none\"\n- \"full\": full quality 3D playback\n\n@note Only applies when using an %FMOD "
       "sound device.\n\n@ingroup SFXFMOD");
   Con::bindTypedVariable(
       "$pref::SFX::FMOD::pluginPath", TypeString, &smPluginPath,
       "%Path to additional %FMOD plugins.\n\n@note Only applies when using an %FMOD sound "
       "device.\n\n@ingroup SFXFMOD");
}

// Tears down in the reverse order of creation: FMOD objects first, then the function table and the
// libraries, then the lock. The FMOD calls need the bound functions, so none may follow the lines
// that drop the libraries.
SFXFMODProvider::~SFXFMODProvider()
{
   if (SFXFMODDevice::fmodEventSystem)
   {
      FMODCall(mFunctions.FMOD_EventSystem_Unload, SFXFMODDevice::fmodEventSystem);
      // Releasing an event system also releases the core system it contains. The core pointer is
      // therefore only cleared here; a separate release would free it twice. The branch below is
      // for a system that was created alone.
      FMODCall(mFunctions.FMOD_EventSystem_Release, SFXFMODDevice::fmodEventSystem);
      SFXFMODDevice::fmodEventSystem = nullptr;
      SFXFMODDevice::fmodSystem = nullptr;
   }
   else if (SFXFMODDevice::fmodSystem)
   {
      FMODCall(mFunctions.FMOD_System_Release, SFXFMODDevice::fmodSystem);
      SFXFMODDevice::fmodSystem = nullptr;
   }
   // The table is a member of this provider, so the pointer would dangle after destruction. It is
   // left alone when it points to another table.
   if (SFXFMODDevice::fmodFunctions == &mFunctions)
      SFXFMODDevice::fmodFunctions = nullptr;
   mFunctions.exLibrary = nullptr;
   mFunctions.eventLibrary = nullptr;
   if (mOwnsMutex)
   {
      delete fmodMutex;
      fmodMutex = nullptr;
   }
   if (gFMODProvider == this)
      gFMODProvider = nullptr;
}

DLibraryRef SFXFMODProvider::loadLibrary(const char* name)
{
   if (gLibraryFolder.hasNoChars())
      return Platform::loadDynamicLibrary(name);
   // "X.dll" is "libX.so" in the given folder.
   String file(name);
   // "fmodex64.dll" has 12 bytes; the first 8 are kept, giving "libfmodex64.so".
   file = String("lib") + file.subString(0, S32(file.byteLength()) - 4) + ".so";
   return Platform::loadDynamicLibrary((gLibraryFolder + "/" + file).chars());
}

// Each early return leaves the provider unregistered, so the order of the steps decides what is
// reported. A missing core library ends the setup, whereas a missing event library only costs
// Designer support.
void SFXFMODProvider::init()
{
   mFunctions.exLibrary = loadLibrary(ExLibraryName);
   if (!mFunctions.exLibrary)
      mFunctions.exLibrary = loadLibrary(ExFallbackLibraryName);
   if (!mFunctions.exLibrary)
   {
      Con::warnPrintf("SFXFMODProvider - Could not locate '%s' or '%s' - FMOD  not available.", ExLibraryName,
                      ExFallbackLibraryName);
      return;
   }
   mFunctions.eventLibrary = loadLibrary(EventLibraryName);
   if (!mFunctions.eventLibrary)
      Con::warnPrintf("SFXFMODProvider - Could not locate %s - FMOD Designer intergration not available.",
                      EventLibraryName);

   // Binding comes after both load attempts because it fills in the core and the event functions
   // together; exBound and eventBound tell which set is usable.
   mFunctions.bind();
   if (!mFunctions.exBound)
   {
      Con::warnPrintf("SFXFMODProvider - Could not locate %s - FMOD not available.", ExLibraryName);
      return;
   }
   // When the library itself was not found, the warning above has already been printed, so this
   // one is only for a library that loaded but did not bind.
   if (!mFunctions.eventBound && mFunctions.eventLibrary)
      Con::warnPrintf("SFXFMODProvider - Could not load the %s - FMOD Designer integration not available.",
                      EventLibraryName);

   if (!createFMODSystem())
      return;

   U32 version = 0;
   FMOD_RESULT result = FMODCall(mFunctions.FMOD_System_GetVersion, SFXFMODDevice::fmodSystem, &version);
   if (result != FMOD_OK)
   {
      AssertFatal(false, formatToScratch("%s: %s", "SFXFMODProvider - Failed to get FMOD version!",
                                         FMODErrorString(result)));
      return;
   }
   printVersion("SFXFMODProvider - FMOD Ex API version: %x.%x.%x", version);
   // The packed digits compare correctly as plain integers: 4.44.29 is 0x44429, which is below
   // 0x44430.
   if (version < MinimumVersion)
   {
      Con::warnPrintf("SFXFMODProvider - FMOD Ex API version in DLL is too old - FMOD  not available.");
      return;
   }
   // The event library is a separate file with its own version. If it is too old, the whole setup
   // ends, not just the Designer part.
   if (mFunctions.eventBound)
   {
      result = FMODCall(mFunctions.FMOD_EventSystem_GetVersion, SFXFMODDevice::fmodEventSystem, &version);
      if (result != FMOD_OK)
      {
         AssertFatal(false, formatToScratch("%s: %s", "SFXFMODProvider - Failed to get FMOD version!",
                                            FMODErrorString(result)));
         return;
      }
      printVersion("SFXFMODProvider - FMOD Designer API version: %x.%x.%x", version);
      if (version < MinimumVersion)
      {
         Con::errorPrintf("SFXFMODProvider - FMOD Designer API version in DLL is too old!");
         return;
      }
   }

   S32 numDrivers = 0;
   result = FMODCall(mFunctions.FMOD_System_GetNumDrivers, SFXFMODDevice::fmodSystem, &numDrivers);
   if (result != FMOD_OK)
   {
      AssertFatal(false, formatToScratch(
                             "%s: %s", "SFXFMODProvider - Failed to get driver count - FMOD  not available.",
                             FMODErrorString(result)));
      return;
   }
   // A driver that cannot be queried is skipped and the rest are still listed. Positions in
   // mDeviceInfo can therefore differ from FMOD's driver numbers: if driver 1 of 0 to 2 fails,
   // driver 2 is entry 1.
   for (S32 i = 0; i < numDrivers; ++i)
   {
      char name[256] = {};
      result = FMODCall(mFunctions.FMOD_System_GetDriverInfo, SFXFMODDevice::fmodSystem, i, name, 256,
                        static_cast<void*>(nullptr));
      if (result != FMOD_OK)
      {
         Con::errorPrintf("SFXFMODProvider - Failed to get driver name (%s)", FMODResultToString(result));
         continue;
      }
      // Ends the text even if the driver name filled all 256 bytes.
      name[255] = '\0';
      U32 caps = 0;
      S32 speakerMode = 0;
      result = FMODCall(mFunctions.FMOD_System_GetDriverCaps, SFXFMODDevice::fmodSystem, i, &caps,
                        static_cast<int*>(nullptr), &speakerMode);
      if (result != FMOD_OK)
      {
         Con::errorPrintf("SFXFMODProvider - Failed to get driver caps (%s)", FMODResultToString(result));
         continue;
      }
      FModDeviceInfo* info = new FModDeviceInfo();
      info->driver = "";
      info->name = name;
      info->hasHardware = (caps & FMOD_CAPS_HARDWARE) != 0;
      info->maxBuffers = 32;
      info->caps = caps;
      info->speakerMode = speakerMode;
      mDeviceInfo.push_back(info);
   }
   if (mDeviceInfo.empty())
   {
      Con::warnPrintf("SFXFMODProvider - No valid devices found - FMOD  not available.");
      return;
   }
   // Reached only with a working system and at least one driver in the list.
   registerProvider(this);
}

// Uses the event system when its functions are bound, because that system brings its own core
// system, which is fetched from it instead of being created. The results go into the statics of
// SFXFMODDevice; false means that fmodSystem was not set by this call.
bool SFXFMODProvider::createFMODSystem()
{
   if (mFunctions.eventBound)
   {
      FMOD_EVENTSYSTEM* eventSystem = nullptr;
      if (FMODCall(mFunctions.FMOD_EventSystem_Create, &eventSystem) != FMOD_OK)
      {
         Con::errorPrintf("SFXFMODProvider - could not create the FMOD event system.");
         return false;
      }
      // Stored before the next call can fail, so the destructor finds the event system and
      // releases it in that case too.
      SFXFMODDevice::fmodEventSystem = eventSystem;
      FMOD_SYSTEM* system = nullptr;
      if (FMODCall(mFunctions.FMOD_EventSystem_GetSystemObject, eventSystem, &system) != FMOD_OK)
      {
         Con::errorPrintf("SFXFMODProvider - could not retrieve the FMOD system object.");
         return false;
      }
      SFXFMODDevice::fmodSystem = system;
      return true;
   }
   FMOD_SYSTEM* system = nullptr;
   if (FMODCall(mFunctions.FMOD_System_Create, &system) != FMOD_OK)
   {
      Con::errorPrintf("SFXFMODProvider - could not create the FMOD system.");
      return false;
   }
   SFXFMODDevice::fmodSystem = system;
   return true;
}

// Returns null for a name that is not in the list, when no FMOD system can be made, or when the
// device fails to start. A returned device is ready for use.
SFXDevice* SFXFMODProvider::createDevice(const String& deviceName, bool useHardware, S32 maxBuffers)
{
   FModDeviceInfo* info = dynamic_cast<FModDeviceInfo*>(findDeviceInfo(deviceName));
   if (!info)
      return nullptr;
   // init leaves a system behind, but the pointer is shared and may have been cleared; a new
   // system is then made on demand.
   if (!SFXFMODDevice::fmodSystem && !createFMODSystem())
      return nullptr;
   // The name picks the description; FMOD always opens its first driver.
   SFXFMODDevice* device = new SFXFMODDevice(this, &mFunctions, 0, info->name);
   if (!device->_init())
   {
      // The failed device has not been handed to anyone yet, so it is deleted here.
      delete device;
      return nullptr;
   }
   return device;
}
