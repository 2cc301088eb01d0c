/*
 * Plays a profile's buffer through a device voice and keeps time without one. _create registers
 * the sound, takes the buffer and listens for profile changes; _allocVoice and _releaseVoice then
 * carry the play position between the samples of the voice and the milliseconds of the play timer.
 * The update overrides run the base calculation first and send a value to the voice only when it
 * changed, while the spatial setters send theirs whenever a 3D sound has a voice. Position and
 * status are read from the voice while one exists, otherwise from the timer.
 */
#include "sfx/sfxSound.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "sfx/sfxBuffer.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxDevice.h"
#include "sfx/sfxParameter.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxVoice.h"

#include <cstdlib>

IMPLEMENT_CONOBJECT_FULL(SFXSound, 0, AbstractClassRep::NetClassTypeNone, 0, "SFX", "");
DefineSimCreateExport(SFXSound);
SIM_REF_TYPE(SFXSound);
ConsoleDocClass(SFXSound, "A sound controller that directly plays a single sound file.");

SFXSound::SFXSound() = default;

SFXSound::SFXSound(SFXProfile* profile, SFXDescription* description) : Parent(profile, description) {}

SFXSound::~SFXSound()
{
   mVoice = nullptr;
   mBuffer = nullptr;
}

SFXSound* SFXSound::_create(SFXDevice* device, SFXProfile* profile)
{
   SFXDescription* description = profile->getDescription();
   if (!description)
   {
      Con::errorPrintf("SFXSound::_create() - Profile has null description!");
      return nullptr;
   }

   SFXSound* sound = new SFXSound(profile, description);
   if (!sound->registerWithSim())
   {
      sound->deleteObject();
      return nullptr;
   }

   // The sound is registered before the buffer is asked for, so a missing buffer has to undo the
   // registration through deleteObject and not by a plain delete.
   SFXBuffer* buffer = profile->getBuffer();
   if (!buffer)
   {
      sound->deleteObject();
      Con::errorPrintf("SFXSound::_create() - Could not create device buffer!");
      return nullptr;
   }
   sound->mBuffer = buffer;
   sound->mDuration = buffer->getDuration();

   profile->getChangedSignal().insertByOrder(sound, &SFXSound::_onProfileChanged, 0.5f);
   sound->mConnectedProfile = profile;
   return sound;
}

void SFXSound::onRemove()
{
   if (mConnectedProfile)
   {
      mConnectedProfile->getChangedSignal().removeDelegate(this, &SFXSound::_onProfileChanged);
      mConnectedProfile = nullptr;
   }
   Parent::onRemove();
}

// Unlike a plain source, which survives the loss of its description, a sound deletes itself when
// either its description or its track goes. The signal is disconnected and mConnectedProfile
// cleared first, so onRemove has nothing left to disconnect.
void SFXSound::onWatchedObjectDeleted(SimObject* object)
{
   if (object == mDescription || object == mTrack)
   {
      if (object == mConnectedProfile)
      {
         mConnectedProfile->getChangedSignal().removeDelegate(this, &SFXSound::_onProfileChanged);
         mConnectedProfile = nullptr;
      }
      if (object == mDescription)
         mDescription = nullptr;
      else
         _forgetTrack();
      deleteObject();
      return;
   }
   Parent::onWatchedObjectDeleted(object);
}

bool SFXSound::hasVoice() const
{
   return mVoice.get() != nullptr;
}

SFXVoice* SFXSound::getVoice() const
{
   return mVoice.get();
}

SFXBuffer* SFXSound::getBuffer() const
{
   return mBuffer.get();
}

bool SFXSound::is3D() const
{
   return mDescription && mDescription->mIs3D;
}

U32 SFXSound::sampleRate() const
{
   SFXBuffer* buffer = mBuffer.get();
   return buffer ? buffer->getFormat().getSamplesPerSecond() : 0;
}

bool SFXSound::isReady() const
{
   SFXBuffer* buffer = mBuffer.get();
   return buffer && buffer->getStatus() == SFXBuffer::STATUS_Ready;
}

bool SFXSound::isBlocked()
{
   SFXVoice* voice = mVoice.get();
   return voice && voice->getStatus() == SFXStatusBlocked;
}

bool SFXSound::isVirtualized()
{
   SFXVoice* voice = mVoice.get();
   if (!voice)
      return getStatus() == SFXStatusPlaying;
   return voice->isVirtual();
}

// --- voices ---------------------------------------------------------------------------------------

bool SFXSound::_allocVoice(SFXDevice* device)
{
   SFXProfile* profile = dynamic_cast<SFXProfile*>(mTrack);
   // A streamed sound that gave up its voice has lost its buffer as well, so a new one is taken
   // from the profile here; the track must be a profile for that.
   if (!mBuffer.get())
   {
      if (profile)
         mBuffer = profile->getBuffer();
      if (SFXBuffer* buffer = mBuffer.get())
         mDuration = buffer->getDuration();
   }
   SFXBuffer* buffer = mBuffer.get();
   if (!buffer || !device)
      return false;

   SFXVoice* voice = device->createVoice(is3D(), buffer);
   if (!voice)
      return false;
   mVoice = voice;

   voice->setVolume(mModulatedVolume);
   voice->setPitch(mEffectivePitch);
   voice->setPriority(mEffectivePriority);
   if (mDescription && mDescription->mRolloffFactor != -1.0f)
      voice->setRolloffFactor(mDescription->mRolloffFactor);

   if (is3D())
   {
      // Scattering happens once per sound: getting another voice later must not move it again.
      if (!mTransformScattered)
         _scatterTransform();
      voice->setTransform(mTransform);
      voice->setVelocity(mVelocity);
      voice->setMinMaxDistance(mMinDistance, mMaxDistance);
      voice->setCone(mConeInsideAngle, mConeOutsideAngle, mConeOutsideVolume);
   }

   if (mDescription && mDescription->mUseCustomReverb)
      voice->setReverb(mDescription->mReverb);

   mDuration = buffer->getDuration();
   U32 position = mPlayTimer.getPosition();
   // The timer counts milliseconds and the voice samples: 1500 ms at 44100 Hz give 66150. The
   // 64-bit product is needed because 32 bits would overflow after about 97 seconds at that rate.
   if (position != 0)
      voice->setPosition(U32(U64(position) * buffer->getFormat().getSamplesPerSecond() / 1000));

   voice->play(mDescription && mDescription->mIsLooping);
   return true;
}

bool SFXSound::_releaseVoice()
{
   SFXVoice* voice = mVoice.get();
   if (!voice)
      return true;

   // A streamed sound without a track could not fetch a fresh buffer later, so it keeps its voice
   // and the caller gets false.
   bool streaming = mDescription && mDescription->mIsStreaming;
   if (streaming && !mTrack)
      return false;

   // The timer is set from the voice's cursor before the voice goes, so _allocVoice can resume
   // there. A paused or stopped sound leaves its timer untouched.
   if (mStatus == SFXStatusPlaying || mStatus == SFXStatusBlocked)
   {
      U32 rate = sampleRate();
      if (rate)
         mPlayTimer.setPosition(U32(U64(voice->getPosition()) * 1000 / rate));
   }

   mVoice = nullptr;
   if (streaming)
      mBuffer = nullptr;
   return true;
}

void SFXSound::_onProfileChanged(SFXProfile* profile)
{
   if (profile == mTrack)
      _reloadBuffer();
}

// The old voice is released first, as it plays the old buffer; its position lands on the timer, so
// a playing sound carries on there with the new data. When no new buffer can be made the sound is
// left without a voice.
void SFXSound::_reloadBuffer()
{
   SFXProfile* profile = dynamic_cast<SFXProfile*>(mTrack);
   if (!profile || !_releaseVoice())
      return;
   SFXBuffer* buffer = profile->getBuffer();
   if (!buffer)
   {
      Con::errorPrintf("SFXSound::_reloadBuffer() - Could not create device buffer!");
      return;
   }
   mBuffer = buffer;
   mDuration = buffer->getDuration();
   if (mStatus == SFXStatusPlaying)
      if (SFXSystem* system = SFXSystem::getSingleton())
         system->_assignVoice(this);
}

void SFXSound::_onParameterEvent(SFXParameter* parameter, SFXParameterEvent event)
{
   // The base handler runs script, which may delete this sound; the hold keeps the memory valid
   // for the check that follows. The cursor value is in seconds, so 1.5 sets 1500 ms.
   SimObjectHold hold(this);
   Parent::_onParameterEvent(parameter, event);
   if (!isDeleted() && event == SFXParameterEvent_ValueChanged && parameter->getChannel() == SFXChannelCursor)
      setPosition(U32(parameter->getValue() * 1000.0f));
}

// --- status and cursor ----------------------------------------------------------------------------

void SFXSound::_updateStatus()
{
   if (SFXVoice* voice = mVoice.get())
   {
      SFXStatus status = voice->getStatus();
      // Blocked is reported as playing, so a voice entering that state triggers no status callback
      // and the sound still counts as running.
      _setStatus(status == SFXStatusBlocked ? SFXStatusPlaying : status);
      return;
   }
   bool looping = mDescription && mDescription->mIsLooping;
   // Without a voice nothing reports the end, so the timer decides: a 2000 ms sound still plays at
   // 2000 and stops at 2001. Looping sounds do not end here.
   if (!looping && mStatus == SFXStatusPlaying && mPlayTimer.getPosition() > mDuration)
   {
      _stop();
      _setStatus(SFXStatusStopped);
   }
}

U32 SFXSound::getPosition()
{
   // The voice counts samples, so 66150 at 44100 Hz reads as 1500 ms. On the timer a looping sound
   // runs past its length and the remainder is the cursor: 5300 ms of a 2000 ms sound is 1300.
   if (SFXVoice* voice = mVoice.get())
   {
      U32 rate = sampleRate();
      return rate ? U32(U64(voice->getPosition()) * 1000 / rate) : 0;
   }
   // A sound without length has its cursor at 0.
   return mDuration ? mPlayTimer.getPosition() % mDuration : 0;
}

void SFXSound::setPosition(U32 milliseconds)
{
   if (SFXVoice* voice = mVoice.get())
      voice->setPosition(U32(U64(milliseconds) * sampleRate() / 1000));
   // A timer that does not run would take the position for its start tick and run from there: the
   // cursor of a stopped sound stays at 0, where its next play starts anyway.
   else if (mPlayTimer.isStarted())
      mPlayTimer.setPosition(milliseconds);
}

// --- values to the voice --------------------------------------------------------------------------

void SFXSound::_updateVolume(const MatrixF& listener)
{
   // The base update may end a fade and stop the sound, so the voice is looked up only afterwards.
   F32 previous = mModulatedVolume;
   Parent::_updateVolume(listener);
   if (mModulatedVolume != previous)
      if (SFXVoice* voice = mVoice.get())
         voice->setVolume(mModulatedVolume);
}

void SFXSound::_updatePitch()
{
   F32 previous = mEffectivePitch;
   Parent::_updatePitch();
   if (mEffectivePitch != previous)
      if (SFXVoice* voice = mVoice.get())
         voice->setPitch(mEffectivePitch);
}

void SFXSound::_updatePriority()
{
   F32 previous = mEffectivePriority;
   Parent::_updatePriority();
   if (mEffectivePriority != previous)
      if (SFXVoice* voice = mVoice.get())
         voice->setPriority(mEffectivePriority);
}

void SFXSound::setMinMaxDistance(F32 minDistance, F32 maxDistance)
{
   Parent::setMinMaxDistance(minDistance, maxDistance);
   if (SFXVoice* voice = mVoice.get(); voice && is3D())
      voice->setMinMaxDistance(mMinDistance, mMaxDistance);
}

void SFXSound::setCone(F32 innerAngle, F32 outerAngle, F32 outsideVolume)
{
   Parent::setCone(innerAngle, outerAngle, outsideVolume);
   if (SFXVoice* voice = mVoice.get(); voice && is3D())
      voice->setCone(mConeInsideAngle, mConeOutsideAngle, mConeOutsideVolume);
}

void SFXSound::setTransform(const MatrixF& transform)
{
   Parent::setTransform(transform);
   if (SFXVoice* voice = mVoice.get(); voice && is3D())
      voice->setTransform(mTransform);
}

void SFXSound::setVelocity(const VectorF& velocity)
{
   Parent::setVelocity(velocity);
   if (SFXVoice* voice = mVoice.get(); voice && is3D())
      voice->setVelocity(mVelocity);
}

void SFXSound::_play()
{
   // The base call starts the timer and the waiting children first. A sound that kept its voice
   // resumes on it; otherwise the system is asked to assign one.
   Parent::_play();
   if (SFXVoice* voice = mVoice.get())
      voice->play(mDescription && mDescription->mIsLooping);
   else if (SFXSystem* system = SFXSystem::getSingleton())
      system->_assignVoice(this);
}

void SFXSound::_pause()
{
   Parent::_pause();
   if (SFXVoice* voice = mVoice.get())
      voice->pause();
}

void SFXSound::_stop()
{
   Parent::_stop();
   if (SFXVoice* voice = mVoice.get())
      voice->stop();
}

// --- script face ----------------------------------------------------------------------------------

DefineSimMethod(SFXSound, getDuration, F32, (), , 2, 2, "() Return the total length of the sound in seconds.")
{
   return F32(object->getDuration()) / 1000.0f;
}

DefineSimMethod(SFXSound, getPosition, F32, (), , 2, 2, "() Get the current playback position in seconds.")
{
   return F32(object->getPosition()) / 1000.0f;
}

DefineSimMethod(SFXSound, isReady, bool, (), , 2, 2, "() Test whether the sound data is ready to be played.")
{
   return object->isReady();
}

DefineSimMethod(SFXSound, setPosition, void, (F32 position), , 3, 3,
                "( float position ) Set the playback position in seconds.")
{
   // Positions outside the sound's length are ignored, not clamped: with a 2 second sound, 2.0 is
   // accepted and 2.5 does nothing.
   if (position >= 0.0f && position <= F32(object->getDuration()) / 1000.0f)
      object->setPosition(U32(position * 1000.0f));
}
