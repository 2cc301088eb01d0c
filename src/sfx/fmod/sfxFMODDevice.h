#pragma once

// SFXFMODDevice: the device of the "FMOD" provider. It starts FMOD for driver 0, runs the sound
// update thread, hands listeners, 3D settings and reverb to FMOD and steps FMOD once per frame on
// the main thread. At most one exists at a time. It owns the audio tap for video capture.

#include "sfx/fmod/fmodFunctionTable.h"
#include "sfx/fmod/sfxFMODEventSource.h"
#include "sfx/sfxDevice.h"
#include "sfx/sfxSystem.h"

class FMODAudioGrabber;
class SFXFMODProvider;

class SFXFMODDevice : public SFXDevice
{
public:
   /// Rolloff mode bits added to every voice's mode.
   static constexpr U32 LogRolloff = 0x100000;
   static constexpr U32 LinearRolloff = 0x200000;

   static FMOD_SYSTEM* fmodSystem;
   static FMOD_EVENTSYSTEM* fmodEventSystem;
   static const FModFunctionTable* fmodFunctions;
   static SFXFMODDevice* currentDevice;

   SFXFMODDevice(SFXProvider* provider, const FModFunctionTable* functions, S32 driverIndex,
                 const String& name);
   ~SFXFMODDevice() override;

   /// Starts FMOD; false (with an error line) when a step fails.
   bool _init();

   SFXBuffer* createBufferFromFile(const String& fileName, SFXDescription* description) override;
   SFXBuffer* createBuffer(const ThreadSafeRef<SFXStream>& stream, SFXDescription* description) override;
   SFXVoice* createVoice(bool is3D, SFXBuffer* buffer) override;
   void setDistanceModel(SFXDistanceModel model) override;
   void setDopplerFactor(F32 factor) override;
   void setRolloffFactor(F32 factor) override;
   void setReverb(const SFXReverbProperties& reverb) override;
   void resetReverb() override;
   void setNumListeners(U32 count) override;
   void setListener(U32 index, const SFXListenerProperties& listener) override;
   void update() override;
   VideoAudioGrabber* getAudioGrabber() override;

   /// Reads FMOD's memory use into "$SFX::Device::fmodCoreMem" and "$SFX::Device::fmodEventMem".
   void updateMemoryStatistics();

   U32 getDistanceModelFlags() const { return mDistanceModelFlags; }
   FMOD_DSP* getCaptureDSP() const { return mCaptureDSP; }

   /// The reverb values that turn reverb off.
   static FMOD_REVERB_PROPERTIES offReverb();
   /// A period of "$pref::SFX::updateInterval": 512 when empty, else clamped to 1..10,000 ms.
   static U32 updateInterval();
   /// The start-up error line.
   static void reportInitError(const char* step, FMOD_RESULT result);

private:
   U32 mDistanceModelFlags = LogRolloff;
   S32 mDriverIndex;
   SFXFMODPlugin mPlugin;
   FMODAudioGrabber* mAudioGrabber = nullptr;
   FMOD_DSP* mCaptureDSP = nullptr;
};

namespace FModCalls
{
/// The table of library functions the device loaded.
inline const FModFunctionTable& functions()
{
   return *SFXFMODDevice::fmodFunctions;
}
} // namespace FModCalls

/// Engine vectors (z up) as FMOD vectors (y up).
inline FMOD_VECTOR toFMODVector(const Point3F& v)
{
   return FMOD_VECTOR{v.x, v.z, v.y};
}
