/*
 * Runs sound output through FMOD: it sets up the system, makes buffers and voices, and passes
 * listener, reverb and 3D settings on. The constructor only stores the function table and
 * registers the plug-in; _init() does the FMOD setup and needs a system handle that already
 * exists. The handles and the table are static, so buffers and the console functions reach FMOD
 * without a device pointer. When an event system is present, init, update and release go through
 * it, because it drives the core system beneath it; otherwise the core system is called directly.
 * The destructor lets go of what was built on the system before the system itself.
 */
#include "sfx/fmod/sfxFMODDevice.h"

#include "core/util/consoleSeam.h"
#include "platform/platformAssert.h"
#include "platform/platformFile.h"
#include "platform/platformFilePaths.h"
#include "platform/threads/asyncUpdate.h"
#include "sfx/fmod/fmodAudioGrabber.h"
#include "sfx/fmod/sfxFMODBuffer.h"
#include "sfx/fmod/sfxFMODProvider.h"
#include "sfx/fmod/sfxFMODVoice.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxProperties.h"

#include <cstdlib>

FMOD_SYSTEM* SFXFMODDevice::fmodSystem = nullptr;
FMOD_EVENTSYSTEM* SFXFMODDevice::fmodEventSystem = nullptr;
const FModFunctionTable* SFXFMODDevice::fmodFunctions = nullptr;
SFXFMODDevice* SFXFMODDevice::currentDevice = nullptr;

namespace
{
// Passed both to the base device and to FMOD's init, so the two agree on the number of voices.
constexpr S32 NumChannels = 32;
constexpr U32 InitFlags = FMOD_INIT_ENABLE_PROFILE | FMOD_INIT_VOL0_BECOMES_VIRTUAL;
constexpr S32 StereoSpeakerMode = 2;
// Both intervals are in milliseconds.
constexpr U32 DefaultUpdateInterval = 512;
constexpr U32 MaxUpdateInterval = 10000;

struct CapsName
{
   U32 bit;
   const char* name;
};
// Bits that are not listed are left out of the printed report.
const CapsName kCapsNames[] = {
    {0x1, "HARDWARE"},
    {0x2, "HARDWARE_EMULATED"},
    {0x4, "OUTPUT_MULTICHANNEL"},
    {0x8, "OUTPUT_FORMAT_PCM8"},
    {0x10, "OUTPUT_FORMAT_PCM16"},
    {0x20, "OUTPUT_FORMAT_PCM24"},
    {0x40, "OUTPUT_FORMAT_PCM32"},
    {0x80, "OUTPUT_FORMAT_PCMFLOAT"},
    {0x2000, "REVERB_LIMITED"},
};
} // namespace

SFXFMODDevice::SFXFMODDevice(SFXProvider* provider, const FModFunctionTable* functions, S32 driverIndex,
                             const String& name)
    : SFXDevice(name, provider, false, NumChannels), mDriverIndex(driverIndex)
{
   // Only the pointer is kept, so the table must outlive the device and every sound that is
   // released through it.
   fmodFunctions = functions;
   // The counters are static and would otherwise still show the figures of an earlier device.
   SFXFMODProvider::smCoreMem = 0;
   SFXFMODProvider::smEventMem = 0;
   SFXFMODProvider::smNumEventSources = 0;
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->addPlugin(&mPlugin);
   currentDevice = this;
   // Only the grabber is made here; its DSP waits for the first getAudioGrabber() call, since the
   // system is not initialised yet.
   mAudioGrabber = new FMODAudioGrabber();
}

SFXFMODDevice::~SFXFMODDevice()
{
   if (mCaptureDSP)
   {
      // The DSP is taken out of the mix before it is released, and both happen while the system
      // still exists.
      FMODCall(fmodFunctions->FMOD_DSP_Remove, mCaptureDSP);
      FMODCall(fmodFunctions->FMOD_DSP_Release, mCaptureDSP);
      mCaptureDSP = nullptr;
   }
   // Buffers release their FMOD sounds when they are destroyed, so this has to come before the
   // system goes.
   releaseResources();
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->removePlugin(&mPlugin);
   if (fmodEventSystem)
   {
      // Releasing the event system also frees the core system it owns, so both pointers are
      // cleared and the core handle is not closed a second time.
      FMODCall(fmodFunctions->FMOD_EventSystem_Release, fmodEventSystem);
      fmodEventSystem = nullptr;
      fmodSystem = nullptr;
   }
   else if (fmodSystem)
      FMODCall(fmodFunctions->FMOD_System_Close, fmodSystem);
   delete mAudioGrabber;
   mAudioGrabber = nullptr;
   // A newer device may have taken over the pointer, in which case it is left alone.
   if (currentDevice == this)
      currentDevice = nullptr;
}

void SFXFMODDevice::reportInitError(const char* step, FMOD_RESULT result)
{
   Con::errorPrintf("SFXFMODDevice::_init() - %s (%s)", step, FMODErrorString(result));
}

// Reads the time between two runs of the update thread from a preference. Unset or empty gives
// 512. Text without a number reads as 0 and becomes 1, and "20000" becomes 10000. strtol stops at
// the limits of long on overflow, so huge values are clamped as well.
U32 SFXFMODDevice::updateInterval()
{
   const char* text = Con::readVariable("$pref::SFX::updateInterval");
   if (!text || !text[0])
      return DefaultUpdateInterval;
   // Any other value is kept within 1 ms and 10 s, so that the thread neither spins nor stalls.
   long value = std::strtol(text, nullptr, 10);
   if (value < 1)
      return 1;
   if (value > long(MaxUpdateInterval))
      return MaxUpdateInterval;
   return U32(value);
}

// The order of the steps matters: FMOD takes plug-in path, driver, speaker mode and DSP buffer
// size before its init call. A failed step, apart from the plug-in path, which is not checked,
// prints its reason and returns false. The update thread is started only once everything has
// succeeded.
bool SFXFMODDevice::_init()
{
   AssertFatal(fmodSystem, "SFXFMODDevice::_init() - can't init w/o an existing FMOD system handle!");
   // Keeps the function from going on with a null handle where the assert is compiled out.
   if (!fmodSystem)
      return false;
   const FModFunctionTable& f = *fmodFunctions;

   // The plug-in folder is only recorded by FMOD here.
   const char* pluginPath = SFXFMODProvider::smPluginPath;
   if (pluginPath && pluginPath[0])
   {
      char fullPath[4096];
      Platform::expandToFullPath(pluginPath, fullPath, sizeof(fullPath));
      FMODCall(f.FMOD_System_SetPluginPath, fmodSystem, static_cast<const char*>(fullPath));
   }
   else
   {
      String folder = Platform::executablePath();
      FMODCall(f.FMOD_System_SetPluginPath, fmodSystem, folder.chars());
   }

   U32 caps = 0;
   S32 speakerMode = 0;
   FMOD_RESULT result =
       FMODCall(f.FMOD_System_GetDriverCaps, fmodSystem, 0, &caps, static_cast<int*>(nullptr), &speakerMode);
   if (result != FMOD_OK)
   {
      reportInitError("SFXFMODDevice::init - Failed to get driver caps", result);
      return false;
   }
   result = FMODCall(f.FMOD_System_SetDriver, fmodSystem, mDriverIndex);
   if (result != FMOD_OK)
   {
      reportInitError("SFXFMODDevice::init - Failed to set driver", result);
      return false;
   }
   // The mode comes from the capability query above, which reports the speaker setup chosen in the
   // operating system.
   result = FMODCall(f.FMOD_System_SetSpeakerMode, fmodSystem, speakerMode);
   if (result != FMOD_OK)
   {
      reportInitError("SFXFMODDevice::init - Failed to set the user selected speaker mode", result);
      return false;
   }
   if (caps & FMOD_CAPS_HARDWARE_EMULATED)
   {
      // Emulated hardware means that sound acceleration is off, and short buffers tend to stutter
      // then. Ten blocks of 1024 samples hold 10240 samples, about 213 ms at 48 kHz, so the gain
      // in stability is paid for in latency.
      result = FMODCall(f.FMOD_System_SetDSPBufferSize, fmodSystem, 1024u, 10);
      if (result != FMOD_OK)
      {
         reportInitError("SFXFMODDevice::init - Failed to set DSP buffer size", result);
         return false;
      }
   }

   Con::normalPrintf("\nFMOD Device caps:");
   for (const CapsName& entry : kCapsNames)
      if (caps & entry.bit)
         Con::normalPrintf("%s", entry.name);
   Con::normalPrintf("%s", "");

   U32 flags = InitFlags;
   if (SFXFMODProvider::smDisableSoftware)
      flags |= FMOD_INIT_SOFTWARE_DISABLE;
   // One stereo retry when the chosen speaker mode cannot be set up; a second refusal ends it.
   bool retried = false;
   // If the first init answers FMOD_ERR_OUTPUT_CREATEBUFFER, retried is set, stereo is chosen and
   // the loop runs once more. The second answer always leaves the loop, whatever it is. Any other
   // result, good or bad, leaves it on the first pass.
   for (;;)
   {
      // Initialising the event system initialises its core system too, so just one of the two
      // calls is made.
      if (fmodEventSystem)
         result = FMODCall(f.FMOD_EventSystem_Init, fmodEventSystem, NumChannels, flags,
                           static_cast<void*>(nullptr), 0u);
      else
         result = FMODCall(f.FMOD_System_Init, fmodSystem, NumChannels, flags, static_cast<void*>(nullptr));
      if (result != FMOD_ERR_OUTPUT_CREATEBUFFER || retried)
         break;
      retried = true;
      result = FMODCall(f.FMOD_System_SetSpeakerMode, fmodSystem, StereoSpeakerMode);
      if (result != FMOD_OK)
      {
         reportInitError("SFXFMODDevice::init - failed on fallback speaker mode setup", result);
         return false;
      }
   }
   // This code can only get here after the stereo retry, so it is reported as a failed fallback
   // and kept apart from the other init errors below.
   if (result == FMOD_ERR_OUTPUT_CREATEBUFFER)
   {
      reportInitError("SFXFMODDevice::init - failed on fallback speaker mode setup", result);
      return false;
   }
   if (result != FMOD_OK)
   {
      reportInitError("SFXFMODDevice::init - failed to init system", result);
      return false;
   }

   S32 total = 0;
   // The count is only printed. It is asked for when the driver reports hardware support, and a
   // failed query just drops the line.
   if ((caps & FMOD_CAPS_HARDWARE) &&
       FMODCall(f.FMOD_System_GetHardwareChannels, fmodSystem, static_cast<int*>(nullptr),
                static_cast<int*>(nullptr), &total) == FMOD_OK)
      Con::normalPrintf("FMOD Hardware channels: total=%i", total);

   mCaps = CAPS_Reverb | CAPS_VoiceManagement;
   // Tells the rest of the sound system that FMOD Designer events can be used, which needs the
   // event system.
   if (fmodEventSystem)
      mCaps |= CAPS_FMODDesigner;

   if (!Con::readBoolVariable("$_forceAllMainThread", false))
   {
      ThreadSafeRef<AsyncUpdateThread> thread(new AsyncPeriodicUpdateThread(
          "FMOD Update Thread", &SFXInternal::getUpdateList(), updateInterval()));
      // The shared slot is filled before the thread starts, so it is valid by the time the first
      // update runs.
      SFXInternal::getUpdateThread() = thread;
      thread->start();
   }
   return true;
}

// Null means that the caller has no buffer from FMOD, either because the preference turns this way
// of loading off or because neither the file nor a sibling could be loaded. Only a working buffer
// is registered with the device.
SFXBuffer* SFXFMODDevice::createBufferFromFile(const String& fileName, SFXDescription* description)
{
   if (Con::readBoolVariable("$pref::SFX::FMOD::noCustomFileLoading", false))
      return nullptr;
   SFXFMODBuffer* buffer = SFXFMODBuffer::create(fileName, description);
   if (!buffer)
      return nullptr;
   addBuffer(buffer);
   return buffer;
}

SFXBuffer* SFXFMODDevice::createBuffer(const ThreadSafeRef<SFXStream>& stream, SFXDescription* description)
{
   SFXFMODBuffer* buffer = SFXFMODBuffer::create(stream, description);
   if (!buffer)
      return nullptr;
   addBuffer(buffer);
   return buffer;
}

// The first argument is ignored. The buffer must be one that this device made, because the cast to
// SFXFMODBuffer is not checked.
SFXVoice* SFXFMODDevice::createVoice(bool, SFXBuffer* buffer)
{
   SFXFMODVoice* voice = new SFXFMODVoice(this, static_cast<SFXFMODBuffer*>(buffer));
   addVoice(voice);
   return voice;
}

// Only stores the flags and makes no FMOD call. A model other than these two leaves the earlier
// flags in place.
void SFXFMODDevice::setDistanceModel(SFXDistanceModel model)
{
   if (model == SFXDistanceModelLinear)
      mDistanceModelFlags = LinearRolloff;
   else if (model == SFXDistanceModelLogarithmic)
      mDistanceModelFlags = LogRolloff;
}

// FMOD sets doppler, distance and rolloff in one call, so the current values are read first and
// the other two are handed back unchanged. setRolloffFactor() works the same way.
void SFXFMODDevice::setDopplerFactor(F32 factor)
{
   F32 doppler = 0.0f, distance = 0.0f, rolloff = 0.0f;
   FMODCall(fmodFunctions->FMOD_System_Get3DSettings, fmodSystem, &doppler, &distance, &rolloff);
   FMODCall(fmodFunctions->FMOD_System_Set3DSettings, fmodSystem, factor, distance, rolloff);
}

void SFXFMODDevice::setRolloffFactor(F32 factor)
{
   F32 doppler = 0.0f, distance = 0.0f, rolloff = 0.0f;
   FMODCall(fmodFunctions->FMOD_System_Get3DSettings, fmodSystem, &doppler, &distance, &rolloff);
   FMODCall(fmodFunctions->FMOD_System_Set3DSettings, fmodSystem, doppler, distance, factor);
}

void SFXFMODDevice::setReverb(const SFXReverbProperties& reverb)
{
   // Starts with all members at zero, then copies the engine's values one by one, since the two
   // structs are separate types.
   FMOD_REVERB_PROPERTIES p{};
   p.Instance = 0;
   p.Environment = 0;
   p.EnvDiffusion = reverb.envDiffusion;
   p.Room = reverb.room;
   p.RoomHF = reverb.roomHF;
   p.RoomLF = reverb.roomLF;
   p.DecayTime = reverb.decayTime;
   p.DecayHFRatio = reverb.decayHFRatio;
   p.DecayLFRatio = reverb.decayLFRatio;
   p.Reflections = reverb.reflections;
   p.ReflectionsDelay = reverb.reflectionsDelay;
   p.Reverb = reverb.reverb;
   p.ReverbDelay = reverb.reverbDelay;
   p.ModulationTime = reverb.modulationTime;
   p.ModulationDepth = reverb.modulationDepth;
   p.HFReference = reverb.HFReference;
   p.LFReference = reverb.LFReference;
   p.Diffusion = reverb.diffusion;
   p.Density = reverb.density;
   p.Flags = U32(reverb.flags);
   FMOD_RESULT result = FMODCall(fmodFunctions->FMOD_System_SetReverbAmbientProperties, fmodSystem, &p);
   if (result != FMOD_OK)
      Con::errorPrintf("SFXFMODDevice::setReverb - Failed to set reverb (%s)", FMODResultToString(result));
}

// The three levels after the diffusion value are in hundredths of a decibel: -10000 for room and
// high-frequency room is -100 dB, which is silence. Besides resetReverb(), the console presets
// fall back on this set.
FMOD_REVERB_PROPERTIES SFXFMODDevice::offReverb()
{
   return FMOD_REVERB_PROPERTIES{0,      -1,  1.0f,   -10000, -10000, 0,       1.0f,   1.0f, 1.0f, -2602,
                                 0.007f, 200, 0.011f, 0.25f,  0.0f,   5000.0f, 250.0f, 0.0f, 0.0f, 0x33F};
}

void SFXFMODDevice::resetReverb()
{
   FMOD_REVERB_PROPERTIES off = offReverb();
   FMODCall(fmodFunctions->FMOD_System_SetReverbProperties, fmodSystem,
            static_cast<const FMOD_REVERB_PROPERTIES*>(&off));
}

void SFXFMODDevice::setNumListeners(U32 count)
{
   FMODCall(fmodFunctions->FMOD_System_Set3DNumListeners, fmodSystem, S32(count));
}

void SFXFMODDevice::setListener(U32 index, const SFXListenerProperties& listener)
{
   // The columns of the listener's transform are its axes: 1 points forward, 2 points up and 3 is
   // the position. Each goes through toFMODVector before it is handed to FMOD.
   FMOD_VECTOR position = toFMODVector(listener.transform.getColumn(3));
   FMOD_VECTOR velocity = toFMODVector(listener.velocity);
   FMOD_VECTOR forward = toFMODVector(listener.transform.getColumn(1));
   FMOD_VECTOR up = toFMODVector(listener.transform.getColumn(2));
   FMODCall(fmodFunctions->FMOD_System_Set3DListenerAttributes, fmodSystem, S32(index),
            static_cast<const FMOD_VECTOR*>(&position), static_cast<const FMOD_VECTOR*>(&velocity),
            static_cast<const FMOD_VECTOR*>(&forward), static_cast<const FMOD_VECTOR*>(&up));
}

void SFXFMODDevice::update()
{
   // The base class goes first, so what it changes on the voices is already in place when FMOD
   // processes this update.
   SFXDevice::update();
   if (fmodEventSystem)
   {
      // Updating the event system also updates its core system, so the branch below must not run
      // as well.
      FMOD_RESULT result = FMODCall(fmodFunctions->FMOD_EventSystem_Update, fmodEventSystem);
      AssertFatal(result == FMOD_OK,
                  formatToScratch("%s: %s", "Failed to update event system!", FMODErrorString(result)));
   }
   else
   {
      FMOD_RESULT result = FMODCall(fmodFunctions->FMOD_System_Update, fmodSystem);
      AssertFatal(result == FMOD_OK,
                  formatToScratch("%s: %s", "Failed to update system!", FMODErrorString(result)));
   }
}

VideoAudioGrabber* SFXFMODDevice::getAudioGrabber()
{
   // Made on first use and kept until the destructor releases it. If creation gives null, the next
   // call tries again.
   if (!mCaptureDSP)
      mCaptureDSP = mAudioGrabber->createDSP();
   return mAudioGrabber;
}

void SFXFMODDevice::updateMemoryStatistics()
{
   U32 used = 0;
   // The first mask selects core memory and the second event memory. The core query sets just the
   // first and the event query just the second, so the two totals do not count the same bytes
   // twice.
   FMODCall(fmodFunctions->FMOD_System_GetMemoryInfo, fmodSystem, 0xFFFFFFFFu, 0u, &used,
            static_cast<void*>(nullptr));
   SFXFMODProvider::smCoreMem = S32(used);
   // Without an event system smEventMem stays at the 0 that the constructor gave it.
   if (fmodEventSystem)
   {
      used = 0;
      FMODCall(fmodFunctions->FMOD_EventSystem_GetMemoryInfo, fmodEventSystem, 0u, 0xFFFFFFFFu, &used,
               static_cast<void*>(nullptr));
      SFXFMODProvider::smEventMem = S32(used);
   }
}
