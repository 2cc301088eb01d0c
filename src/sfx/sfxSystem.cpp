/*
 * Runs all sound through one singleton that owns the output device, the listeners and the
 * soundscape manager and tracks the living sources. createSource offers a track to the plugins
 * first, then builds a controller for a play list or a sound for a profile; _onAddSource and
 * _onRemoveSource keep the lists in step. Each update() raises an event, runs the plugins, then
 * sources, parameters and ambience at their own intervals, and the device last. On a device
 * without voice management the source pass ends by sharing out the voices by loudness and
 * priority. init() comes first; until then update() does nothing.
 */
#include "sfx/sfxSystem.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "core/strings/stringFunctions.h"
#include "gfx/video/videoCapture.h"
#include "platform/platformTime.h"
#include "platform/timeSource.h"
#include "sfx/sfxBuffer.h"
#include "sfx/sfxController.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxDevice.h"
#include "sfx/sfxEnvironment.h"
#include "sfx/sfxParameter.h"
#include "sfx/sfxPlayList.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxProvider.h"
#include "sfx/sfxSound.h"
#include "sfx/sfxSoundscape.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxStream.h"
#include "sfx/sfxVoice.h"

#include <algorithm>

SFXSystem* SFXSystem::smSingleton = nullptr;

namespace
{
S32 sCapsReverb = SFXDevice::CAPS_Reverb;
S32 sCapsVoiceManagement = SFXDevice::CAPS_VoiceManagement;
S32 sCapsOcclusion = SFXDevice::CAPS_Occlusion;
S32 sCapsDSPEffects = SFXDevice::CAPS_DSPEffects;
S32 sCapsMultiListener = SFXDevice::CAPS_MultiListener;
S32 sCapsFMODDesigner = SFXDevice::CAPS_FMODDesigner;
// These five follow the tab-separated order that getDeviceInfoString writes, counted from 0; a
// change there must be made here too.
S32 sInfoProvider = 0;
S32 sInfoName = 1;
S32 sInfoUseHardware = 2;
S32 sInfoMaxBuffers = 3;
S32 sInfoCaps = 4;

// Paired by position with the statistics array in the constructor, whose loop runs to 8: a new
// entry needs all three changed.
const char* const kStatisticNames[] = {
    "SFX::numSources", "SFX::numSounds",        "SFX::numPlaying",          "SFX::numCulled",
    "SFX::numVoices",  "SFX::sourceUpdateTime", "SFX::parameterUpdateTime", "SFX::ambientUpdateTime"};

/// Milliseconds since 'start' on the high-resolution counter of the time source.
S32 millisecondsSince(S64 start)
{
   Platform::TimeSource& source = Platform::timeSource();
   S64 frequency = source.counterFrequency();
   // Multiplied before dividing to keep the milliseconds: 25,000 ticks at 10,000,000 a second give
   // 2, anything under a millisecond 0. A clock without a frequency also gives 0.
   return frequency > 0 ? S32((source.counter() - start) * 1000 / frequency) : 0;
}

/// Deletes every source of the source set, last first.
void deleteAllSources()
{
   if (!Sim::isRunning())
      return;
   SimSet* set = Sim::getSFXSourceSet();
   // Ends only because deleteObject takes the source out of the set. The size is read anew each
   // round, since a deletion may take other sources with it.
   while (set && set->size() > 0)
      set->last()->deleteObject();
}

/// A recording's audio from the sound device in use; none without a system or a device.
VideoAudioGrabber* deviceAudioGrabber()
{
   // Looked up when a recording asks, not when init() registers the function, so a device changed
   // in between is the one used.
   SFXSystem* system = SFXSystem::getSingleton();
   SFXDevice* device = system ? system->getDevice() : nullptr;
   return device ? device->getAudioGrabber() : nullptr;
}
} // namespace

MRandomLCG& SFXSystem::getRandom()
{
   // The fixed seed makes every run draw the same sequence.
   static MRandomLCG generator(0x5f3759df);
   return generator;
}

void SFXSystem::init()
{
   // A repeated init() keeps the running system with its device and sources.
   if (!smSingleton)
      smSingleton = new SFXSystem();
   VideoCapture::setDeviceAudioSource(&deviceAudioGrabber);
}

void SFXSystem::shutdown()
{
   // The accessor still answers while the system tears itself down.
   delete smSingleton;
   smSingleton = nullptr;
}

void SFXSystem::update()
{
   if (smSingleton)
      smSingleton->_update();
}

SFXSystem::SFXSystem()
{
   // Listener 0 must exist from the start: setListener ignores an index beyond the list, and
   // createDevice passes on the list's size.
   mListeners.push_back(SFXListenerProperties());
   mSoundscapeMgr = new SFXSoundscapeManager();
   SFXEnvironment::bindFlagConstants();

   S32* statistics[] = {&mStatNumSources,          &mStatNumSounds,        &mStatNumPlaying,
                        &mStatNumCulled,           &mStatNumVoices,        &mStatSourceUpdateTime,
                        &mStatParameterUpdateTime, &mStatAmbientUpdateTime};
   for (U32 i = 0; i < 8; i++)
      Con::bindTypedVariable(kStatisticNames[i], TypeS32, statistics[i]);

   Con::bindTypedConstant("$SFX::DEVICE_CAPS_REVERB", TypeS32, &sCapsReverb,
                          "Sound device capability flag "
                          "indicating support for reverb.");
   Con::bindTypedConstant("$SFX::DEVICE_CAPS_VOICEMANAGEMENT", TypeS32, &sCapsVoiceManagement,
                          "Sound device capability flag indicating that the device supports its own voice "
                          "management.");
   Con::bindTypedConstant(
       "$SFX::DEVICE_CAPS_OCCLUSION", TypeS32, &sCapsOcclusion,
       "Sound device capability flag indicating that the device implements sound occlusion.");
   Con::bindTypedConstant(
       "$SFX::DEVICE_CAPS_DSPEFFECTS", TypeS32, &sCapsDSPEffects,
       "Sound device capability flag indicating that the device supports adding DSP effect "
       "chains to sounds.");
   Con::bindTypedConstant("$SFX::DEVICE_CAPS_MULTILISTENER", TypeS32, &sCapsMultiListener,
                          "Sound device capability flag indicating that the device supports multiple "
                          "concurrent listeners.");
   Con::bindTypedConstant("$SFX::DEVICE_CAPS_FMODDESIGNER", TypeS32, &sCapsFMODDesigner,
                          "Sound device capability flag indicating that the device can play FMOD Designer "
                          "audio projects.");
   Con::bindTypedConstant("$SFX::DEVICE_INFO_PROVIDER", TypeS32, &sInfoProvider,
                          "Index of sound provider field in device info string.");
   Con::bindTypedConstant("$SFX::DEVICE_INFO_NAME", TypeS32, &sInfoName,
                          "Index of device name field in device info string.");
   Con::bindTypedConstant("$SFX::DEVICE_INFO_USEHARDWARE", TypeS32, &sInfoUseHardware,
                          "Index of use hardware flag in device info string.");
   Con::bindTypedConstant("$SFX::DEVICE_INFO_MAXBUFFERS", TypeS32, &sInfoMaxBuffers,
                          "Index of buffer limit number in device info string.");
   Con::bindTypedConstant("$SFX::DEVICE_INFO_CAPS", TypeS32, &sInfoCaps,
                          "Index of device capability flags in device info string.");
}

SFXSystem::~SFXSystem()
{
   // The console variables point into this object and must go before it does.
   for (const char* name : kStatisticNames)
      Con::removeVariable(name);

   // Sources go first, while the lists, the device and the soundscape manager still exist. With
   // mSounds emptied, deleteDevice below has no voices left to release.
   deleteAllSources();
   mSounds.clear();
   mPlayOnceSources.clear();
   mListeners.clear();
   deleteDevice();
   delete mSoundscapeMgr;
   mSoundscapeMgr = nullptr;
}

// --- devices --------------------------------------------------------------------------------------

bool SFXSystem::createDevice(const String& providerName, const String& deviceName, bool useHardware,
                             S32 maxBuffers, bool changeDevice)
{
   if (mDevice && !changeDevice)
      return false;

   // Looked up before the old device is touched, so an unknown provider name leaves the present
   // one playing.
   SFXProvider* provider = SFXProvider::findProvider(providerName);
   if (!provider)
      return false;

   if (mDevice)
   {
      // A request for the device already running succeeds without a restart, which would cost the
      // sounds their voices. maxBuffers is not compared.
      if (compareTextNoCase(mDevice->getProvider()->getName().chars(), providerName.chars()) == 0 &&
          compareTextNoCase(mDevice->getName().chars(), deviceName.chars()) == 0 &&
          mDevice->getUseHardware() == useHardware)
         return true;
      deleteDevice();
   }

   // The old device is gone by now: if this fails, the system is left without one.
   mDevice = provider->createDevice(deviceName, useHardware, maxBuffers);
   if (!mDevice)
   {
      Con::errorPrintf("SFXSystem::createDevice - failed creating %s device '%s'", providerName.chars(),
                       deviceName.chars());
      return false;
   }

   Con::normalPrintf("SFXSystem::createDevice - created %s device '%s'", providerName.chars(),
                     deviceName.chars());
   U32 caps = mDevice->getCaps();
   if (caps & SFXDevice::CAPS_Reverb)
      Con::normalPrintf("   CAPS_Reverb");
   if (caps & SFXDevice::CAPS_VoiceManagement)
      Con::normalPrintf("   CAPS_VoiceManagement");
   if (caps & SFXDevice::CAPS_Occlusion)
      Con::normalPrintf("\tCAPS_Occlusion");
   if (caps & SFXDevice::CAPS_MultiListener)
      Con::normalPrintf("\tCAPS_MultiListener");

   // The settings live in the system, so they outlast a change of device and can be set before
   // there is one; the new device is brought up to them before the event announces it.
   mDevice->setNumListeners(mListeners.size());
   mDevice->setDistanceModel(mDistanceModel);
   mDevice->setDopplerFactor(mDopplerFactor);
   mDevice->setRolloffFactor(mRolloffFactor);
   mDevice->setReverb(mReverb);

   mEventSignal.raise(SFXSystemEvent_CreateDevice);
   return true;
}

void SFXSystem::deleteDevice()
{
   if (!mDevice)
      return;
   // Voices belong to the device and must be let go before it is deleted. A sound that does not
   // release its voice is stopped.
   for (U32 i = 0; i < mSounds.size(); i++)
   {
      SFXSound* sound = mSounds[i];
      if (sound->hasVoice() && !sound->_releaseVoice())
         sound->stop(-1.0f);
   }
   // Raised before the delete, so receivers can still reach the device.
   mEventSignal.raise(SFXSystemEvent_DestroyDevice);
   delete mDevice;
   mDevice = nullptr;
}

String SFXSystem::getDeviceInfoString() const
{
   if (!mDevice)
      return String();
   return String::formatted("%s\t%s\t%s\t%d\t%d", mDevice->getProvider()->getName().chars(),
                            mDevice->getName().chars(), mDevice->getUseHardware() ? "1" : "0",
                            mDevice->getMaxBuffers(), S32(mDevice->getCaps()));
}

String SFXSystem::getAvailableDevicesString()
{
   // Built without a fixed bound: any number of providers and devices fits.
   String text;
   for (SFXProvider* provider = SFXProvider::getFirstProvider(); provider;
        provider = provider->getNextProvider())
      for (SFXDeviceInfo* info : provider->getDeviceInfo())
         text += String::formatted("%s\t%s\t%s\t%d\n", provider->getName().chars(), info->name.chars(),
                                   info->hasHardware ? "1" : "0", info->maxBuffers);
   return text;
}

SFXBuffer* SFXSystem::_createBuffer(const ThreadSafeRef<SFXStream>& stream, SFXDescription* description)
{
   if (!mDevice)
   {
      Con::errorPrintf("SFXSystem::_createBuffer - No sound device initialized!!");
      return nullptr;
   }
   // A reader takes a length of 0 for "unknown" and would read on without end, and a ring of no
   // bytes has no place to write: a sound without sample data is refused here.
   if (stream->getDataLength() == 0)
   {
      Con::errorPrintf("SFXSystem::_createBuffer - sound has no sample data");
      return nullptr;
   }
   // A sound shorter than three packets is loaded whole.
   bool streaming = description->mIsStreaming;
   // The packet size is in seconds and the duration in milliseconds, hence 3 * 1000: with packets
   // of 10 a sound under 30,000 ms is loaded whole and one of exactly 30,000 still streams.
   if (streaming && stream->getDuration() < U32(description->mStreamPacketSize) * 3000)
      description->mIsStreaming = false;
   SFXBuffer* buffer = mDevice->createBuffer(stream, description);
   // The description may be shared by other sounds, so the flag is lowered for this one call and
   // put back even when no buffer came of it.
   description->mIsStreaming = streaming;
   return buffer;
}

SFXBuffer* SFXSystem::_createBuffer(const String& fileName, SFXDescription* description)
{
   if (!mDevice)
   {
      Con::errorPrintf("SFXSystem::_createBuffer - No sound device initialized!!");
      return nullptr;
   }
   return mDevice->createBufferFromFile(fileName, description);
}

// --- sources --------------------------------------------------------------------------------------

SFXSource* SFXSystem::createSource(SFXTrack* track, const MatrixF* transform, const VectorF* velocity)
{
   if (!track)
      return nullptr;

   SFXSource* source = nullptr;
   // The first plugin that answers wins. Plugins come before the device check, so they can supply
   // a source where there is no device.
   for (SFXSystemPlugin* plugin : mPlugins)
      if ((source = plugin->createSource(track)) != nullptr)
         break;

   if (!source)
   {
      if (!mDevice)
         return nullptr;
      if (SFXPlayList* playList = dynamic_cast<SFXPlayList*>(track))
      {
         source = SFXController::_create(playList);
         if (!source)
            return nullptr;
      }
      else if (SFXProfile* profile = dynamic_cast<SFXProfile*>(track))
      {
         source = SFXSound::_create(mDevice, profile);
         if (!source)
         {
            Con::errorPrintf(
                "SFXSystem::createSource() - Failed to create sound!\n  Profile: %s\n  Filename: %s",
                profile->getName() ? profile->getName() : "", profile->getFileName().chars());
            return nullptr;
         }
      }
      else
         return nullptr;
   }

   if (transform)
      source->setTransform(*transform);
   if (velocity)
      source->setVelocity(*velocity);
   return source;
}

SFXSource* SFXSystem::playOneShot(SFXTrack* track, const MatrixF* transform, const VectorF* velocity,
                                  F32 fadeInTime)
{
   SFXSource* source = createSource(track, transform, velocity);
   if (!source)
      return nullptr;
   // Listed before playing, so that _updateSources deletes the source once it has stopped.
   mPlayOnceSources.push_back(source);
   // play() can run callbacks that delete the source; the guarded pointer then turns null and the
   // caller gets null, not a dangling pointer.
   SimObjectPtr<SFXSource> guard(source);
   source->play(fadeInTime);
   return guard.get();
}

void SFXSystem::stopAndDiscardSource(SFXSource* source)
{
   source->stop(-1.0f);
   // With a fade-out the source has to live on until it has stopped, so its deletion is left to
   // _updateSources; without one it goes at once. Either way the caller must not keep the pointer.
   if (source->getFadeOutTime() > 0.0f)
      deleteWhenStopped(source);
   else
      source->deleteObject();
}

void SFXSystem::deleteWhenStopped(SFXSource* source)
{
   // One entry for each source: _onRemoveSource erases a single one, and a duplicate would leave a
   // pointer to a deleted source for _updateSources to follow.
   if (!mPlayOnceSources.contains(source))
      mPlayOnceSources.push_back(source);
}

void SFXSystem::notifyDescriptionChanged(SFXDescription* description)
{
   // Without a running simulation the set is null and the loop does not start.
   SimSet* set = Sim::isRunning() ? Sim::getSFXSourceSet() : nullptr;
   for (U32 i = 0; set && i < set->size(); i++)
   {
      SFXSource* source = dynamic_cast<SFXSource*>(set->at(i));
      if (source && source->getDescription() == description)
         source->notifyDescriptionChanged();
   }
}

void SFXSystem::notifyTrackChanged(SFXTrack* track)
{
   SimSet* set = Sim::isRunning() ? Sim::getSFXSourceSet() : nullptr;
   for (U32 i = 0; set && i < set->size(); i++)
   {
      SFXSource* source = dynamic_cast<SFXSource*>(set->at(i));
      if (source && source->getTrack() == track)
         source->notifyTrackChanged();
   }
}

void SFXSystem::dumpSources(String* output, bool excludeGroups)
{
   SimSet* set = Sim::isRunning() ? Sim::getSFXSourceSet() : nullptr;
   bool first = true;
   for (U32 i = 0; set && i < set->size(); i++)
   {
      SFXSource* source = dynamic_cast<SFXSource*>(set->at(i));
      if (!source)
         continue;
      // An exact class match, not a cast: a plain SFXSource is a group, while sounds and
      // controllers derive from it.
      bool isGroup = source->getOwnClassRep() == SFXSource::getStaticClassRep();
      if (isGroup && excludeGroups)
         continue;

      SFXSound* sound = dynamic_cast<SFXSound*>(source);
      const char* type =
          isGroup ? "group" : (sound ? "sound" : (dynamic_cast<SFXController*>(source) ? "list" : "other"));
      const char* status;
      switch (source->getStatus())
      {
      case SFXStatusPlaying:
         status = "playing";
         break;
      case SFXStatusPaused:
         status = "paused";
         break;
      case SFXStatusStopped:
         status = "stopped";
         break;
      default:
         status = "unknown";
         break;
      }
      SFXDescription* description = source->getDescription();
      SFXSource* group = source->getSourceGroup();
      SFXTrack* track = source->getTrack();
      String entry = String::formatted(
          "%5i: type=%s, status=%s, blocked=%s, volume=%.2f, priority=%.2f, virtual=%s, looping=%s, 3d=%s, "
          "group=%s, playtime=%.2f, playOnce=%s, streaming=%s, hasVoice=%s, track=%s",
          S32(source->getId()), type, status, sound && sound->isBlocked() ? "1" : "0",
          source->getAttenuatedVolume(), source->getEffectivePriority(),
          sound && sound->isVirtualized() ? "1" : "0",
          sound && description && description->mIsLooping ? "1" : "0",
          description && description->mIs3D ? "1" : "0", group && group->getName() ? group->getName() : "",
          source->_getElapsedPlayTime(), isPlayOnce(source) ? "1" : "0",
          sound && description && description->mIsStreaming ? "1" : "0",
          sound && sound->hasVoice() ? "1" : "0", track && track->getName() ? track->getName() : "");
      // The newline goes before each entry but the first, so the text has none at its end.
      if (output)
      {
         if (!first)
            *output += "\n";
         *output += entry;
      }
      else
         Con::normalPrintf("%s", entry.chars());
      first = false;
   }
}

void SFXSystem::closeAllOpenSFXHandles()
{
   SimSet* set = Sim::isRunning() ? Sim::getSFXSourceSet() : nullptr;
   for (U32 i = 0; set && i < set->size(); i++)
   {
      SFXSource* source = dynamic_cast<SFXSource*>(set->at(i));
      if (source && source->getStatus() == SFXStatusPlaying)
         source->stop(0.0f);
   }
   deleteAllSources();
   mSounds.clear();
   mStatNumSounds = 0;
   mPlayOnceSources.clear();
   // Sources always attenuate against listener 0: the list starts again with one listener.
   mListeners.clear();
   mListeners.push_back(SFXListenerProperties());
}

void SFXSystem::_onAddSource(SFXSource* source)
{
   if (SFXSound* sound = dynamic_cast<SFXSound*>(source))
   {
      mSounds.push_back(sound);
      mStatNumSounds = S32(mSounds.size());
   }
   mStatNumSources++;
}

void SFXSystem::_onRemoveSource(SFXSource* source)
{
   // Both lists hold plain pointers that _updateSources and _assignVoices follow, so a source must
   // leave them before it dies.
   S32 index = mPlayOnceSources.find_next(source);
   if (index >= 0)
      mPlayOnceSources.erase_fast(U32(index));
   mStatNumSources--;
   // Needs the source still whole: called from the destructor of SFXSource, this cast would give
   // null and mSounds would keep the pointer.
   if (SFXSound* sound = dynamic_cast<SFXSound*>(source))
   {
      index = mSounds.find_next(sound);
      if (index >= 0)
         mSounds.erase_fast(U32(index));
      mStatNumSounds = S32(mSounds.size());
   }
}

// --- listeners and 3D settings --------------------------------------------------------------------

void SFXSystem::setListener(U32 index, const MatrixF& transform, const VectorF& velocity)
{
   if (index >= mListeners.size())
      return;
   mListeners[index] = SFXListenerProperties(transform, velocity);
   if (mDevice)
      mDevice->setListener(index, mListeners[index]);
}

void SFXSystem::setDistanceModel(SFXDistanceModel model)
{
   bool changed = model != mDistanceModel;
   mDistanceModel = model;
   // Here and in the two setters below, only a change is sent to the device; without a device the
   // value waits in the member until createDevice hands it over.
   if (mDevice && changed)
      mDevice->setDistanceModel(model);
}

void SFXSystem::setDopplerFactor(F32 factor)
{
   bool changed = factor != mDopplerFactor;
   mDopplerFactor = factor;
   if (mDevice && changed)
      mDevice->setDopplerFactor(factor);
}

void SFXSystem::setRolloffFactor(F32 factor)
{
   bool changed = factor != mRolloffFactor;
   mRolloffFactor = factor;
   if (mDevice && changed)
      mDevice->setRolloffFactor(factor);
}

void SFXSystem::setReverb(const SFXReverbProperties& reverb)
{
   mReverb = reverb;
   for (SFXSystemPlugin* plugin : mPlugins)
      plugin->setReverb(reverb);
   if (mDevice)
      mDevice->setReverb(reverb);
}

void SFXSystem::addPlugin(SFXSystemPlugin* plugin)
{
   // Plugins are not owned, the destructor leaves them alone; createSource asks them in list
   // order.
   mPlugins.push_back(plugin);
}

void SFXSystem::removePlugin(SFXSystemPlugin* plugin)
{
   S32 index = mPlugins.find_next(plugin);
   // The last plugin moves into the gap: of A, B, C without A, C is asked first.
   if (index >= 0)
      mPlugins.erase_fast(U32(index));
}

// --- update ---------------------------------------------------------------------------------------

void SFXSystem::_update()
{
   mEventSignal.raise(SFXSystemEvent_Update);
   for (U32 i = 0; i < mPlugins.size(); i++)
      mPlugins[i]->update();

   U32 now = Platform::realMillis();
   // The unsigned difference survives the clock's wrap: with 4294967290 as last time and 5 as now
   // it is 11.
   if (U32(now - mLastSourceUpdateTime) >= SourceUpdateInterval)
   {
      S64 start = Platform::timeSource().counter();
      _updateSources();
      // Set to the time before the pass, so the pass's own duration counts towards the interval.
      mLastSourceUpdateTime = now;
      mStatSourceUpdateTime = millisecondsSince(start);
   }
   if (U32(now - mLastParameterUpdateTime) >= ParameterUpdateInterval)
   {
      S64 start = Platform::timeSource().counter();
      SimGroup* parameters = Sim::isRunning() ? Sim::getSFXParameterGroup() : nullptr;
      for (U32 i = 0; parameters && i < parameters->size(); i++)
         if (SFXParameter* parameter = dynamic_cast<SFXParameter*>(parameters->at(i)))
            parameter->update();
      mLastParameterUpdateTime = now;
      mStatParameterUpdateTime = millisecondsSince(start);
   }
   if (U32(now - mLastAmbientUpdateTime) >= AmbientUpdateInterval)
   {
      S64 start = Platform::timeSource().counter();
      mSoundscapeMgr->update();
      mLastAmbientUpdateTime = now;
      mStatAmbientUpdateTime = millisecondsSince(start);
   }
   if (mDevice)
      mDevice->update();
}

namespace
{
/// The set member as a source, or null. The class record answers what a cast would, without
/// the cast's search through a sound's several bases, which dominated every update.
SFXSource* asSource(SimObject* object)
{
   AbstractClassRep* rep = object ? object->getOwnClassRep() : nullptr;
   return rep && rep->isSubclassOf(SFXSource::getStaticClassRep()) ? static_cast<SFXSource*>(object)
                                                                   : nullptr;
}
} // namespace

void SFXSystem::_updateSources()
{
   if (!Sim::isRunning())
      return;
   SimSet* set = Sim::getSFXSourceSet();
   if (!set)
      return;
   mStatNumPlaying = 0;

   // The count is read again at every step: status callbacks may add or delete sources.
   for (U32 i = 0; i < set->size(); i++)
   {
      SFXSource* source = asSource(set->at(i));
      if (!source)
         continue;
      // Keeps the object readable when a callback in update() deletes it, so isDeleted() can be
      // asked afterwards.
      SimObjectHold hold(source);
      source->update();
      // Of A, B, C with B deleted at index 1, C moves to 1; stepping back to 0 lets the loop's
      // increment land on it. At index 0 the unsigned step wraps and the increment brings it back
      // to 0.
      if (source->isDeleted())
      {
         // It left the set; the next member now sits at this index.
         if (i < set->size() && set->at(i) != source)
            i--;
         continue;
      }
      if (source->getStatus() == SFXStatusPlaying)
         mStatNumPlaying++;
   }

   for (U32 i = 0; i < mPlayOnceSources.size();)
   {
      SFXSource* source = mPlayOnceSources[i];
      if (source->getLastStatus() == SFXStatusStopped && source->getSavedStatus() != SFXStatusPlaying)
      {
         // Taken off first: if the deletion removed the entry through _onRemoveSource, an erase
         // after it would hit another source. The last entry moves to i, which is why i stays.
         mPlayOnceSources.erase_fast(i);
         source->deleteObject();
      }
      else
         i++;
   }

   if (mDevice)
   {
      if (!(mDevice->getCaps() & SFXDevice::CAPS_VoiceManagement))
         _assignVoices();
      mStatNumVoices = S32(mDevice->getVoiceCount());
   }
}

void SFXSystem::_assignVoices()
{
   mStatNumCulled = 0;
   mStatNumVoices = 0;
   if (!mDevice)
      return;

   // Each sound's status is read once and the keys are sorted as a snapshot: statuses may change
   // while sorting (voices end on other threads), and a comparator that changes its mind is not
   // a valid ordering. The sort is stable, so equal keys keep their list order.
   // Keys are kept small (an index, not the sound) since the sort moves them about.
   struct Key
   {
      U32 index;
      bool playing;
      F32 weight;
      U32 startTime;
   };
   Vector<Key> keys;
   keys.reserve(mSounds.size());
   for (U32 i = 0; i < mSounds.size(); i++)
   {
      SFXSound* sound = mSounds[i];
      bool playing = sound->getStatus() == SFXStatusPlaying;
      F32 volume = sound->getAttenuatedVolume();
      // The weight is volume * (1 + priority): a sound at 0.5 with priority 1 weighs 1.0 and beats
      // one at 0.8 with priority 0.
      keys.push_back(
          {i, playing, volume + volume * sound->getEffectivePriority(), sound->getPlayStartTime()});
   }
   std::stable_sort(keys.begin(), keys.end(),
                    [](const Key& a, const Key& b)
                    {
                       if (a.playing != b.playing)
                          return a.playing;
                       // Sounds that do not play are equal to one another, so they keep their
                       // order at the back; the pass below stops at the first of them.
                       if (!a.playing)
                          return false;
                       if (a.weight != b.weight)
                          return a.weight > b.weight;
                       // At equal weight the later start goes first.
                       return a.startTime > b.startTime;
                    });
   // The keys index mSounds in its old order, so the new order is built aside and copied back
   // afterwards. From here on keys[i] and sorted[i] are the same sound.
   Vector<SFXSound*> sorted;
   sorted.reserve(keys.size());
   for (const Key& key : keys)
      sorted.push_back(mSounds[key.index]);
   for (U32 i = 0; i < sorted.size(); i++)
      mSounds[i] = sorted[i];

   // Positions of the sounds that hold a voice, for the stealing walk from the back.
   Vector<U32> voiced;
   for (U32 i = 0; i < keys.size(); i++)
      if (sorted[i]->hasVoice())
         voiced.push_back(i);

   // Once a steal found nothing to take, the sounds further back have fewer candidates still:
   // they try for a free voice (a sound may fail for want of its own buffer while the device has
   // room) but steal no more.
   bool nothingToSteal = false;
   for (U32 i = 0; i < keys.size(); i++)
   {
      SFXSound* sound = sorted[i];
      if (!keys[i].playing)
         break;
      // A silent sound asks for no voice, but may keep one it holds until a sound ahead takes it.
      if (sound->getAttenuatedVolume() <= 0.0f)
      {
         mStatNumCulled++;
         continue;
      }
      if (sound->hasVoice() || sound->_allocVoice(mDevice))
         continue;

      // Take the voice of the least important voiced sound behind this one.
      bool released = false;
      // voiced is in ascending order, so the walk meets the least important sound first and ends
      // at the first position not behind i. v is signed to run down to -1.
      for (S32 v = S32(voiced.size()) - 1; !nothingToSteal && v >= 0 && voiced[U32(v)] > i; v--)
      {
         SFXSound* candidate = sorted[voiced[U32(v)]];
         // The voice may have gone since the positions were collected.
         if (!candidate->hasVoice())
            continue;
         // Only three kinds of sound give up their voice: below a volume of 0.1, not playing, or
         // still at position 0. A sound at 0.3 in mid-play keeps its voice even when a more
         // important one goes without.
         bool take = F64(candidate->getAttenuatedVolume()) < 0.1 ||
                     candidate->getStatus() != SFXStatusPlaying || candidate->getPosition() == 0;
         if (take && candidate->_releaseVoice())
         {
            // erase, not erase_fast: the walk needs the ascending order. The sound that gains the
            // voice is not added, since later walks look only behind their own position.
            voiced.erase(U32(v));
            released = true;
            break;
         }
      }
      if (released && sound->_allocVoice(mDevice))
         continue;
      // After a steal that still brought no voice, nothingToSteal stays false and the next sound
      // may try.
      mStatNumCulled++;
      if (!released)
         nothingToSteal = true;
   }
   mStatNumVoices = S32(mDevice->getVoiceCount());
}

void SFXSystem::_assignVoice(SFXSound* sound)
{
   if (!mDevice)
      return;
   // Only the values: the modifiers (markers run script) wait for the next source update.
   sound->refreshValues();
   // A device with its own management takes the sound directly; otherwise it has to compete, so
   // the whole distribution runs again.
   if (mDevice->getCaps() & SFXDevice::CAPS_VoiceManagement)
      sound->_allocVoice(mDevice);
   else
      _assignVoices();
   mStatNumVoices = S32(mDevice->getVoiceCount());
}
