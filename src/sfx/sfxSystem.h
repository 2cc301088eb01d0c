#pragma once

// SFXSystem: the one sound system of the engine. It owns the active device, turns tracks into
// playing sources, keeps every source in step (at most every 64 ms), decides which sounds get one
// of the device's voices and which play on virtualised, deletes play-once sources once they have
// finished, and holds the listeners, the global 3D settings and the global reverb.

#include "core/util/signal.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "math/mRandom.h"
#include "sfx/sfxCommon.h"
#include "sfx/sfxProperties.h"

class SFXDevice;
class SFXBuffer;
class SFXSound;
class SFXSource;
class SFXSoundscapeManager;
class SFXStream;
class SFXTrack;
template<class T> class ThreadSafeRef;

enum SFXSystemEventType
{
   SFXSystemEvent_Update = 0,
   SFXSystemEvent_CreateDevice = 1,
   SFXSystemEvent_DestroyDevice = 2,
};

/// Asked first when a source is created; devices with sources of their own register one.
class SFXSystemPlugin
{
public:
   virtual ~SFXSystemPlugin() = default;
   virtual void update() {}
   virtual SFXSource* createSource(SFXTrack* track) { return nullptr; }
   virtual void setReverb(const SFXReverbProperties& reverb) {}
};

class SFXSystem
{
public:
   typedef SignalBaseT<void(S32)> EventSignal;

   /// Module start-up: creates the system.
   static void init();
   /// Module shutdown: deletes the system.
   static void shutdown();
   /// The system, or null before start-up and after shutdown.
   static SFXSystem* getSingleton() { return smSingleton; }
   /// The main loop's per-pass step; nothing without a system.
   static void update();
   /// The generator of the sound system's own random draws (scatter), so that they never move the
   /// game's generators.
   static MRandomLCG& getRandom();

   SFXSystem();
   ~SFXSystem();

   // --- devices ----------------------------------------------------------------------------------
   bool createDevice(const String& providerName, const String& deviceName, bool useHardware, S32 maxBuffers,
                     bool changeDevice = false);
   void deleteDevice();
   SFXDevice* getDevice() const { return mDevice; }
   String getDeviceInfoString() const;
   static String getAvailableDevicesString();
   SFXBuffer* _createBuffer(const ThreadSafeRef<SFXStream>& stream, SFXDescription* description);
   SFXBuffer* _createBuffer(const String& fileName, SFXDescription* description);
   EventSignal& getEventSignal() { return mEventSignal; }

   // --- sources ----------------------------------------------------------------------------------
   SFXSource* createSource(SFXTrack* track, const MatrixF* transform = nullptr,
                           const VectorF* velocity = nullptr);
   SFXSource* playOneShot(SFXTrack* track, const MatrixF* transform = nullptr,
                          const VectorF* velocity = nullptr, F32 fadeInTime = -1.0f);
   void stopAndDiscardSource(SFXSource* source);
   void deleteWhenStopped(SFXSource* source);
   bool isPlayOnce(SFXSource* source) const { return mPlayOnceSources.contains(source); }
   void notifyDescriptionChanged(SFXDescription* description);
   void notifyTrackChanged(SFXTrack* track);
   /// One entry per source; into 'output' when given, else to the console.
   void dumpSources(String* output, bool excludeGroups);
   void closeAllOpenSFXHandles();

   void _onAddSource(SFXSource* source);
   void _onRemoveSource(SFXSource* source);
   void _assignVoice(SFXSound* sound);

   // --- listeners and 3D settings ----------------------------------------------------------------
   U32 getNumListeners() const { return mListeners.size(); }
   const SFXListenerProperties& getListener(U32 index = 0) const { return mListeners[index]; }
   void setListener(U32 index, const MatrixF& transform, const VectorF& velocity);
   SFXDistanceModel getDistanceModel() const { return mDistanceModel; }
   void setDistanceModel(SFXDistanceModel model);
   F32 getDopplerFactor() const { return mDopplerFactor; }
   void setDopplerFactor(F32 factor);
   F32 getRolloffFactor() const { return mRolloffFactor; }
   void setRolloffFactor(F32 factor);
   const SFXReverbProperties& getReverb() const { return mReverb; }
   void setReverb(const SFXReverbProperties& reverb);

   /// The stack of ambiences around the listener.
   SFXSoundscapeManager* getSoundscapeManager() const { return mSoundscapeMgr; }

   void addPlugin(SFXSystemPlugin* plugin);
   void removePlugin(SFXSystemPlugin* plugin);

   // --- update -----------------------------------------------------------------------------------
   void _update();
   void _updateSources();
   void _assignVoices();

   const Vector<SFXSound*>& getSounds() const { return mSounds; }
   S32 getNumCulled() const { return mStatNumCulled; }
   S32 getNumPlaying() const { return mStatNumPlaying; }
   S32 getNumVoices() const { return mStatNumVoices; }

   /// Milliseconds between source, parameter and soundscape updates.
   static constexpr U32 SourceUpdateInterval = 64;
   static constexpr U32 ParameterUpdateInterval = 96;
   static constexpr U32 AmbientUpdateInterval = 128;

private:
   static SFXSystem* smSingleton;

   SFXDevice* mDevice = nullptr;
   Vector<SFXSound*> mSounds;
   Vector<SFXSource*> mPlayOnceSources;
   U32 mLastSourceUpdateTime = 0;
   U32 mLastAmbientUpdateTime = 0;
   U32 mLastParameterUpdateTime = 0;
   SFXDistanceModel mDistanceModel = SFXDistanceModelLinear;
   F32 mDopplerFactor = 0.5f;
   F32 mRolloffFactor = 1.0f;
   Vector<SFXListenerProperties> mListeners;
   SFXReverbProperties mReverb;
   EventSignal mEventSignal;
   Vector<SFXSystemPlugin*> mPlugins;
   SFXSoundscapeManager* mSoundscapeMgr = nullptr;

   S32 mStatNumSources = 0;
   S32 mStatNumSounds = 0;
   S32 mStatNumPlaying = 0;
   S32 mStatNumCulled = 0;
   S32 mStatNumVoices = 0;
   S32 mStatSourceUpdateTime = 0;
   S32 mStatParameterUpdateTime = 0;
   S32 mStatAmbientUpdateTime = 0;
};
