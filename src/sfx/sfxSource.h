#pragma once

// SFXSource: the script-visible controller of one playing sound or of a group of them. It owns the
// status machine (playing, stopped, paused, with fades in and out), composes volume, pitch and
// priority from its own settings, its description and its parent source, attenuates the volume by
// the distance to the listener and keeps a 3D transform, distance range and cone. A plain source
// plays nothing: it is a group whose status, volume and priority its child sources follow. Sounds
// and play-list controllers derive from it.

#include "console/simSet.h"
#include "core/util/genericTimeSource.h"
#include "core/util/vector.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"
#include "sfx/sfxCommon.h"

class SFXDescription;
class SFXListenerProperties;
class SFXModifier;
class SFXParameter;
class SFXTrack;
struct EaseF;

class SFXSource;
/// The host's replacement of the script callback onStatusChange (the new status as a number).
typedef void (*SFXSourceStatusHost)(SFXSource* source, S32 status);
extern "C" SFXSourceStatusHost cbSFXSource_onStatusChange;
class SFXParameter;
/// The host's replacement of the script callback onParameterValueChange.
typedef void (*SFXSourceParameterHost)(SFXSource* source, SFXParameter* parameter);
extern "C" SFXSourceParameterHost cbSFXSource_onParameterValueChange;

class SFXSource : public SimGroup
{
   typedef SimGroup Parent;

public:
   DECLARE_CONOBJECT(SFXSource);

   /// Bits of values given explicitly, which a reload of the description leaves alone.
   enum CustomFlags : U32
   {
      CustomVolume = 1,
      CustomPitch = 2,
      CustomPriority = 4,
      CustomRadius = 8,
      CustomCone = 16,
      CustomFadeTimes = 32,
      CustomGroup = 64,
   };

   SFXSource();
   /// For subclasses made by the sound system: the track and, when given, a description other
   /// than the track's.
   SFXSource(SFXTrack* track, SFXDescription* description = nullptr);
   ~SFXSource() override;

   static void initPersistFields();

   bool processArguments(S32 argc, const char** argv) override;
   bool onAdd() override;
   void onRemove() override;
   void onGroupAdd() override;
   void onWatchedObjectDeleted(SimObject* object) override;

   // --- playback ---------------------------------------------------------------------------------
   /// Starts or resumes; -1 uses the source's fade-in time.
   virtual void play(F32 fadeInTime = -1.0f);
   /// -1 uses the source's fade-out time; with a fade the status stays Playing until it ends.
   virtual void stop(F32 fadeOutTime = -1.0f);
   virtual void pause(F32 fadeOutTime = -1.0f);

   /// The status after a refresh.
   SFXStatus getStatus()
   {
      _updateStatus();
      return mStatus;
   }
   /// The status as last refreshed.
   SFXStatus getLastStatus() const { return mStatus; }
   SFXStatus getSavedStatus() const { return mSavedStatus; }
   bool isPlaying() { return getStatus() == SFXStatusPlaying; }
   bool isPaused() { return getStatus() == SFXStatusPaused; }
   bool isStopped() { return getStatus() == SFXStatusStopped; }

   /// The per-update step of the sound system: status refresh, then volume, pitch and priority.
   void update();
   /// Volume, pitch and priority brought up to date, without the status refresh and the modifier
   /// polling of the update: what the voice assignment of a starting sound reads.
   void refreshValues() { _update(); }
   virtual bool isVirtualized() { return false; }

   // --- values -----------------------------------------------------------------------------------
   F32 getVolume() const { return mVolume; }
   F32 getAttenuatedVolume() const { return mAttenuatedVolume; }
   F32 getModulatedVolume() const { return mModulatedVolume; }
   F32 getFadedVolume() const { return mFadedVolume; }
   F32 getPitch() const { return mPitch; }
   F32 getEffectivePitch() const { return mEffectivePitch; }
   F32 getPriority() const { return mPriority; }
   F32 getEffectivePriority() const { return mEffectivePriority; }
   F32 getFadeInTime() const { return mFadeInTime; }
   F32 getFadeOutTime() const { return mFadeOutTime; }
   F32 getMinDistance() const { return mMinDistance; }
   F32 getMaxDistance() const { return mMaxDistance; }
   F32 getConeInsideAngle() const { return mConeInsideAngle; }
   F32 getConeOutsideAngle() const { return mConeOutsideAngle; }
   F32 getConeOutsideVolume() const { return mConeOutsideVolume; }
   F32 getDistToListener() const { return mDistToListener; }
   U32 getPlayStartTime() const { return mPlayStartTime; }
   U32 getCustomFlags() const { return mFlags; }
   /// Marks values as custom, as when the engine sets them for a script's sake.
   void addCustomFlags(U32 flags) { mFlags |= flags; }
   const MatrixF& getTransform() const { return mTransform; }
   const VectorF& getVelocity() const { return mVelocity; }
   SFXTrack* getTrack() const { return mTrack; }
   SFXDescription* getDescription() const { return mDescription; }
   /// The owning group when it is a source.
   SFXSource* getSourceGroup() const;

   /// Setters of the engine: no custom bit.
   void setVolume(F32 volume);
   void setPitch(F32 pitch);
   void setPriority(F32 priority);
   void setFadeTimesCustom(F32 fadeInTime, F32 fadeOutTime);
   /// Setters of scripts: they mark the value as custom.
   void setVolumeCustom(F32 volume);
   void setPitchCustom(F32 pitch);
   void setPriorityCustom(F32 priority);
   /// Checks the values and prints an error for each bad one; false changes nothing.
   bool setConeChecked(F32 innerAngle, F32 outerAngle, F32 outsideVolume);

   void setModulativeVolume(F32 volume);
   void setModulativePitch(F32 pitch);
   void setModulativePriority(F32 priority);

   virtual void setMinMaxDistance(F32 minDistance, F32 maxDistance);
   virtual void setCone(F32 innerAngle, F32 outerAngle, F32 outsideVolume);
   virtual void setFadeTimes(F32 fadeInTime, F32 fadeOutTime);
   virtual void setTransform(const MatrixF& transform);
   virtual void setVelocity(const VectorF& velocity);

   /// The play time in seconds within the current cycle.
   virtual F32 _getPlayPosition() { return F32(mPlayTimer.getPosition()) / 1000.0f; }
   /// The play time in seconds since the last start.
   F32 _getElapsedPlayTime() { return F32(mPlayTimer.getPosition()) / 1000.0f; }
   /// The length in seconds; +infinity for what has no end.
   virtual F32 _getTotalPlayTime();

   // --- parameters and modifiers -----------------------------------------------------------------
   /// Attaches the parameter and applies its value at once; nothing when attached already.
   void addParameter(SFXParameter* parameter);
   void removeParameter(SFXParameter* parameter);
   U32 getParameterCount() const { return mParameters.size(); }
   SFXParameter* getParameter(U32 index) const { return mParameters[index]; }
   /// Takes ownership of the modifier, polled while the source plays.
   void addModifier(SFXModifier* modifier);
   U32 getModifierCount() const { return mModifiers.size(); }

   /// Takes the description's values again except those marked custom.
   virtual void notifyDescriptionChanged();
   virtual void notifyTrackChanged() {}

   /// The name of a status as the status callback gives it ("playing", ...).
   static const char* statusCallbackName(SFXStatus status);
   /// The script name of a status ("Playing", "Stopped", "Paused"; "" for the others).
   static const char* statusScriptName(SFXStatus status);

   /// Moves the position by the description's scatter distance once.
   void _scatterTransform();

private:
   /// getSourceGroup's answer for the group it was computed for: sources read their group's
   /// volume and priority at every update, and the class test is the costly part.
   mutable SimGroup* mGroupSeen = nullptr;
   mutable SFXSource* mSourceGroup = nullptr;

protected:
   virtual void _setStatus(SFXStatus status);
   virtual void _updateStatus() {}
   virtual void _updateVolume(const MatrixF& listener);
   virtual void _updatePriority();
   virtual void _updatePitch();
   virtual void _play();
   virtual void _pause();
   virtual void _stop();
   virtual void onStatusChange(SFXStatus status);
   virtual void onParameterValueChange(SFXParameter* parameter);
   virtual void _onParameterEvent(SFXParameter* parameter, SFXParameterEvent event);
   /// Attaches the parameter of that name, or reports that there is none.
   void _addParameter(StringTableEntry name);
   virtual void _update();

   /// Listener 0 of the sound system, or the identity without one.
   static const MatrixF& listenerTransform();
   /// The description's ease, or the linear default without a description.
   const EaseF& fadeInEase() const;
   const EaseF& fadeOutEase() const;
   bool descriptionLoopsWithoutFading() const;
   void _startFadeSegment(SFXStatus target, F32 time);
   void _setDescription(SFXDescription* description);
   void _setTrack(SFXTrack* track);
   void _forgetTrack();

   static bool setDescriptionField(void* object, void* address, const char* index, const char* value);
   static const char* getDescriptionField(void* object, void* address, const char* value);

   U32 mFlags = 0;
   SFXStatus mStatus = SFXStatusStopped;
   SFXStatus mSavedStatus = SFXStatusNull;
   StringTableEntry mStatusCallback = nullptr;
   /// Watched for deletion; the slots read null once the object is gone.
   SimObject* mTrack_ = nullptr;
   SFXTrack* mTrack = nullptr;
   SFXDescription* mDescription = nullptr;
   F32 mVolume = 1.0f;
   F32 mPreFadeVolume = 1.0f;
   F32 mFadedVolume = 1.0f;
   F32 mModulativeVolume = 1.0f;
   F32 mModulatedVolume = 1.0f;
   F32 mAttenuatedVolume = 1.0f;
   F32 mPriority = 0.0f;
   F32 mModulativePriority = 1.0f;
   F32 mEffectivePriority = 0.0f;
   F32 mPitch = 1.0f;
   F32 mModulativePitch = 1.0f;
   F32 mEffectivePitch = 1.0f;
   MatrixF mTransform;
   VectorF mVelocity = VectorF(0.0f, 0.0f, 0.0f);
   F32 mMinDistance = 1.0f;
   F32 mMaxDistance = 100.0f;
   F32 mConeInsideAngle = 360.0f;
   F32 mConeOutsideAngle = 360.0f;
   F32 mConeOutsideVolume = 1.0f;
   F32 mDistToListener = 0.0f;
   bool mTransformScattered = false;
   F32 mFadeInTime = 0.0f;
   F32 mFadeOutTime = 0.0f;
   F32 mFadeInPoint = -1.0f;
   F32 mFadeOutPoint = -1.0f;
   SFXStatus mFadeSegmentType = SFXStatusNull;
   const EaseF* mFadeSegmentEase = nullptr;
   F32 mFadeSegmentStart = 0.0f;
   F32 mFadeSegmentEnd = 0.0f;
   F32 mSavedFadeTime = -1.0f;
   U32 mPlayStartTime = 0;
   GenericTimeSource<RealMSTimer> mPlayTimer;
   Vector<SFXParameter*> mParameters;
   Vector<SFXModifier*> mModifiers;
   /// Reported to the sound system at registration.
   bool mCountedBySystem = false;
};
