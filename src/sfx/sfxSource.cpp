/*
 * Runs the playback state of a source and works out the volume, pitch and priority it is heard
 * with. play, pause and stop either change the status at once or start a fade segment that
 * _updateVolume finishes later; _play, _pause and _stop carry the change to the children of a
 * source that acts as a group. onAdd copies the starting values from the description, and values
 * set by hand afterwards are flagged so that later description changes leave them alone. Callbacks
 * run script that may delete the source, so the playback paths hold it and check isDeleted
 * afterwards.
 */
#include "sfx/sfxSource.h"

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "math/mEase.h"
#include "math/mRandom.h"
#include "platform/platformTime.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxEngineTypes.h"
#include "sfx/sfxModifier.h"
#include "sfx/sfxParameter.h"
#include "sfx/sfxProperties.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"

#include <cmath>
#include <cstdio>
#include <limits>

IMPLEMENT_CONOBJECT_FULL(SFXSource, 0, AbstractClassRep::NetClassTypeNone, 0, "SFX",
                         "SFX sound playback controller.");
DefineSimCreateExport(SFXSource);
SIM_REF_TYPE(SFXSource);
ConsoleDocClass(SFXSource, "SFX sound playback controller.");

// clang-format off
DefineSimCallbackSlot(SFXSource, onStatusChange, SFXSourceStatusHost, ( SFXStatus newStatus ),
                      "Called when the playback status of the source changes.");
DefineSimCallbackSlot(SFXSource, onParameterValueChange, SFXSourceParameterHost, ( SFXParameter* parameter ),
                      "Called when a parameter attached to the source changes its value.");
// clang-format on

namespace
{
template<class T> T clampTo(T value, T low, T high)
{
   return value < low ? low : (value > high ? high : value);
}

const EaseF sDefaultEase;
} // namespace

SFXSource::SFXSource() = default;

// A description given here wins over the track's own; with neither, the source has none and onAdd
// refuses it.
SFXSource::SFXSource(SFXTrack* track, SFXDescription* description)
{
   _setTrack(track);
   _setDescription(description ? description : (track ? track->getDescription() : nullptr));
}

SFXSource::~SFXSource()
{
   while (!mParameters.empty())
      removeParameter(mParameters.last());
   for (SFXModifier* modifier : mModifiers)
      delete modifier;
   mModifiers.clear();
   _setTrack(nullptr);
   _setDescription(nullptr);
}

void SFXSource::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SFXSource);
   beginFieldGroup("Sound");
   // The field goes through accessors because a plain write would skip the deletion watch and the
   // copying of the new values.
   registerFieldWithAccessors("description", TypeSFXDescriptionName, Offset(mDescription, SFXSource),
                              &SFXSource::setDescriptionField, &SFXSource::getDescriptionField,
                              "The playback configuration that determines the initial sound properties "
                              "and setup.\nAny SFXSource must have an associated SFXDescription.");
   registerField("statusCallback", TypeString, Offset(mStatusCallback, SFXSource),
                 "Name of function to call when the status of the source changes.\n\nThe source "
                 "that had its status changed is passed as the first argument and the new status "
                 "of the source is passed as the second argument.");
   endFieldGroup("Sound");
   Parent::initPersistFields();
}

// An unknown name clears the description but keeps the values copied from the old one. A known one
// is followed by notifyDescriptionChanged, which takes over the values not set by hand.
bool SFXSource::setDescriptionField(void* object, void*, const char*, const char* value)
{
   SFXSource* source = static_cast<SFXSource*>(object);
   SFXDescription* description = dynamic_cast<SFXDescription*>(Sim::lookupObject(value ? value : ""));
   if (!description)
   {
      Con::errorPrintf("SFXSource::_setDescription - No SFXDescription '%s'", value ? value : "");
      source->_setDescription(nullptr);
      return false;
   }
   source->_setDescription(description);
   source->notifyDescriptionChanged();
   return false;
}

const char* SFXSource::getDescriptionField(void* object, void*, const char*)
{
   SFXDescription* description = static_cast<SFXSource*>(object)->mDescription;
   return description && description->getName() ? description->getName() : "";
}

// The deletion watch moves along with the pointer. Setting the same description again changes
// nothing and adds no second watch.
void SFXSource::_setDescription(SFXDescription* description)
{
   if (mDescription == description)
      return;
   if (mDescription)
      removeDeletionWatch(this, mDescription);
   mDescription = description;
   if (mDescription)
      addDeletionWatch(this, mDescription);
}

// mTrack and the registered slot mTrack_ change together. The old track is unregistered while the
// slot still names it, and the new one is registered only after the slot names it.
void SFXSource::_setTrack(SFXTrack* track)
{
   if (mTrack == track)
      return;
   if (mTrack)
      removeDeletionWatch(this, mTrack);
   // The reference keeps a track flagged for automatic deletion alive while the source holds it.
   if (mTrack_)
      mTrack_->unregisterReference(&mTrack_);
   mTrack = track;
   mTrack_ = track;
   if (mTrack)
   {
      addDeletionWatch(this, mTrack);
      mTrack->registerReference(&mTrack_);
   }
}

void SFXSource::_forgetTrack()
{
   // The track is being deleted: its watch is gone already, and the reference must go before this
   // source does, or the deletion would clear a slot that no longer exists.
   mTrack = nullptr;
   if (mTrack_)
      mTrack_->unregisterReference(&mTrack_);
   mTrack_ = nullptr;
}

bool SFXSource::processArguments(S32 argc, const char** argv)
{
   // Sounds and controllers are made by the sound system from a track.
   if (getOwnClassRep() != getStaticClassRep() && argc > 0)
   {
      Con::errorPrintf("Use sfxCreateSource, sfxPlay, or sfxPlayOnce!");
      return false;
   }
   return Parent::processArguments(argc, argv);
}

bool SFXSource::onAdd()
{
   if (!Parent::onAdd())
      return false;

   if (!mDescription)
   {
      Con::errorPrintf("SFXSource::onAdd() - no description set on source %i (%s)", S32(getId()),
                       getName() ? getName() : "unnamed");
      return false;
   }

   // The plain setters are used and not the custom ones, so these values stay open to later
   // changes of the description.
   setVolume(mDescription->mVolume);
   setPitch(mDescription->mPitch);
   setPriority(mDescription->mPriority);
   setFadeTimes(mDescription->mFadeInTime, mDescription->mFadeOutTime);
   setMinMaxDistance(mDescription->mMinDistance, mDescription->mMaxDistance);
   setCone(F32(mDescription->mConeInsideAngle), F32(mDescription->mConeOutsideAngle),
           mDescription->mConeOutsideVolume);

   // Parameters come after the description's values, because attaching one applies its current
   // value at once, which would otherwise be overwritten. A name listed by both description and
   // track is attached once.
   for (StringTableEntry name : mDescription->mParameters)
      if (name && name[0])
         _addParameter(name);
   if (mTrack)
      for (U32 i = 0; i < SFXTrack::MaxNumParameters; i++)
         if (StringTableEntry name = mTrack->getParameter(i); name && name[0])
            _addParameter(name);

   // Joining the group named by the description leads to onGroupAdd, which finds the two equal and
   // leaves CustomGroup clear. A group source that names itself is skipped.
   if (mDescription->mSourceGroup && mDescription->mSourceGroup != this)
      mDescription->mSourceGroup->addObject(this);

   if (SimSet* set = Sim::getSFXSourceSet())
      set->addObject(this);
   if (SFXSystem* system = SFXSystem::getSingleton())
   {
      system->_onAddSource(this);
      mCountedBySystem = true;
   }
   return true;
}

void SFXSource::onRemove()
{
   stop(-1.0f);
   // A registration that failed never reached the system.
   SFXSystem* system = SFXSystem::getSingleton();
   if (system && mCountedBySystem)
      system->_onRemoveSource(this);
   mCountedBySystem = false;
   Parent::onRemove();
}

void SFXSource::onGroupAdd()
{
   Parent::onGroupAdd();
   // A new group may sit where a deleted one did: the cached answer is computed again.
   mGroupSeen = nullptr;
   SFXSource* group = getSourceGroup();
   if (!group)
      return;
   // A group other than the description's counts as chosen by hand, and the flag keeps
   // notifyDescriptionChanged from moving the source back.
   SFXSource* descriptionGroup = mDescription ? mDescription->mSourceGroup : nullptr;
   if (group != descriptionGroup)
      mFlags |= CustomGroup;
   else
      mFlags &= ~CustomGroup;
}

void SFXSource::onWatchedObjectDeleted(SimObject* object)
{
   if (object == mDescription)
   {
      // Without a description the source reads the defaults.
      mDescription = nullptr;
      return;
   }
   if (object == mTrack)
   {
      _forgetTrack();
      deleteObject();
      return;
   }
   Parent::onWatchedObjectDeleted(object);
}

// The cast to SFXSource is repeated only when the group pointer changed, as each volume and
// priority update asks for the result. It is null for no group and for a group that is not a
// source.
SFXSource* SFXSource::getSourceGroup() const
{
   SimGroup* group = getGroup();
   if (group != mGroupSeen)
   {
      mGroupSeen = group;
      mSourceGroup = dynamic_cast<SFXSource*>(group);
   }
   return mSourceGroup;
}

// --- status ---------------------------------------------------------------------------------------

const char* SFXSource::statusCallbackName(SFXStatus status)
{
   // These lower-case words go to the function named by statusCallback; getStatus and
   // onStatusChange use the capitalised ones of statusScriptName.
   switch (status)
   {
   case SFXStatusPlaying:
      return "playing";
   case SFXStatusStopped:
      return "stopped";
   case SFXStatusPaused:
      return "paused";
   case SFXStatusBlocked:
      return "blocked";
   case SFXStatusTransition:
      return "transition";
   default:
      return "null";
   }
}

const char* SFXSource::statusScriptName(SFXStatus status)
{
   // Blocked and transition have no word here, so script sees an empty string for them.
   switch (status)
   {
   case SFXStatusPlaying:
      return "Playing";
   case SFXStatusStopped:
      return "Stopped";
   case SFXStatusPaused:
      return "Paused";
   default:
      return "";
   }
}

void SFXSource::_setStatus(SFXStatus status)
{
   if (mStatus == status)
      return;
   mStatus = status;
   // A real change of status drops a play request that was waiting for the group. Code that wants
   // to leave such a request must therefore set mSavedStatus after the change, as _pause does for
   // the children.
   mSavedStatus = SFXStatusNull;

   // A function named by the field replaces the onStatusChange callback, it does not add to it.
   // The source is passed by id as text.
   if (mStatusCallback && mStatusCallback[0])
   {
      char id[16];
      std::snprintf(id, sizeof(id), "%u", getId());
      Con::executeFunction2(mStatusCallback, id, statusCallbackName(status));
   }
   else if (getNamespace())
      onStatusChange(status);
}

void SFXSource::onStatusChange(SFXStatus status)
{
   if (cbSFXSource_onStatusChange)
      cbSFXSource_onStatusChange(this, S32(status));
   else if (isProperlyAdded())
      Con::executeMethod1(this, "onStatusChange", statusScriptName(status));
}

bool SFXSource::descriptionLoopsWithoutFading() const
{
   // Such a loop is faded once over its whole play and not in every round, so its fades are timed
   // by elapsed time instead of the cursor.
   return mDescription && mDescription->mIsLooping && !mDescription->mFadeLoops;
}

const EaseF& SFXSource::fadeInEase() const
{
   return mDescription ? mDescription->mFadeInEase : sDefaultEase;
}

const EaseF& SFXSource::fadeOutEase() const
{
   return mDescription ? mDescription->mFadeOutEase : sDefaultEase;
}

F32 SFXSource::_getTotalPlayTime()
{
   // A plain source has no end of its own; the infinite value makes play leave out the fade-out
   // point.
   return std::numeric_limits<F32>::infinity();
}

void SFXSource::play(F32 fadeInTime)
{
   // Status callbacks run script, which may delete this source: the hold keeps the memory and
   // each step after a callback checks for it.
   SimObjectHold hold(this);
   // Brings the status up to date first: a sound that has run out since the last update counts as
   // stopped and starts again.
   _updateStatus();

   if (mStatus == SFXStatusPlaying)
   {
      // A running fade-out turns round and rises to the end of its segment.
      if (mFadeSegmentType == SFXStatusStopped || mFadeSegmentType == SFXStatusPaused)
         mFadeSegmentType = SFXStatusPlaying;
      return;
   }

   // A child does not start under a group that is not playing. The request and its fade time are
   // kept, and the group's _play starts the child later.
   SFXSource* parent = getSourceGroup();
   if (parent && parent->getStatus() != SFXStatusPlaying)
   {
      mSavedFadeTime = fadeInTime;
      mSavedStatus = SFXStatusPlaying;
      return;
   }

   if (fadeInTime == -1.0f)
      fadeInTime = mFadeInTime;

   if (mStatus == SFXStatusPaused)
   {
      // A resume fades over a segment that starts at the present cursor: at 12 seconds with a 2
      // second fade it runs from 12 to 14.
      if (fadeInTime > 0.0f)
      {
         mFadeSegmentType = SFXStatusPlaying;
         mFadeSegmentEase = &fadeInEase();
         mFadeSegmentStart = _getPlayPosition();
         mFadeSegmentEnd = mFadeSegmentStart + fadeInTime;
      }
      else
         mFadeInPoint = mFadeOutPoint = -1.0f;
   }
   else
   {
      if (fadeInTime > 0.0f)
      {
         mFadeInPoint = fadeInTime;
         // With 10 seconds of sound, a 2 second fade-in and a 3 second fade-out, the points are 2
         // and 7. The fade-out point is worked out only for a finite length.
         F32 total = _getTotalPlayTime();
         if (std::isfinite(total) && mDescription && mDescription->mFadeOutTime > 0.0f &&
             !descriptionLoopsWithoutFading())
         {
            mFadeOutPoint = total - mDescription->mFadeOutTime;
            if (mFadeInPoint > mFadeOutPoint)
               mFadeInPoint = mFadeOutPoint = mFadeInPoint + mFadeOutPoint / 2.0f;
         }
      }
      else
         mFadeInPoint = mFadeOutPoint = -1.0f;

      // Only a start from the beginning resets the clock; a resumed source goes on from its old
      // position.
      mPlayStartTime = Platform::virtualMillis();
      mPlayTimer.reset();
   }

   // The status changes before _play runs, because the children's play checks that this group is
   // playing and would only store the request again.
   _setStatus(SFXStatusPlaying);
   if (!isDeleted())
      _play();
}

void SFXSource::pause(F32 fadeOutTime)
{
   SimObjectHold hold(this);
   _updateStatus();
   if (mStatus != SFXStatusPlaying)
      return;
   if (fadeOutTime == -1.0f)
      fadeOutTime = mFadeOutTime;
   // During the fade the status stays playing; _updateVolume calls pause with 0 when the segment
   // ends and so gets to the lines below.
   if (fadeOutTime > 0.0f)
   {
      _startFadeSegment(SFXStatusPaused, fadeOutTime);
      return;
   }
   _setStatus(SFXStatusPaused);
   if (isDeleted())
      return;
   _pause();
   // The fade may have left mPreFadeVolume at a lower starting level, so it is set back to the
   // base volume for the next play.
   mPreFadeVolume = mVolume;
   mFadeSegmentType = SFXStatusNull;
}

void SFXSource::stop(F32 fadeOutTime)
{
   SimObjectHold hold(this);
   _updateStatus();
   if (mStatus == SFXStatusStopped)
      return;
   if (mStatus == SFXStatusPaused)
   {
      _setStatus(SFXStatusStopped);
      if (!isDeleted())
         _stop();
      return;
   }
   if (fadeOutTime == -1.0f)
      fadeOutTime = mFadeOutTime;
   if (fadeOutTime > 0.0f)
   {
      _startFadeSegment(SFXStatusStopped, fadeOutTime);
      return;
   }
   _setStatus(SFXStatusStopped);
   if (isDeleted())
      return;
   _stop();
   mPreFadeVolume = mVolume;
   mFadeSegmentType = SFXStatusNull;
}

void SFXSource::_startFadeSegment(SFXStatus target, F32 time)
{
   // The volume is refreshed first because the fade falls from the level reached now: interrupted
   // in a fade-in at 0.4 it goes from 0.4 to 0 and does not jump to full volume.
   _updateVolume(listenerTransform());
   mPreFadeVolume = mFadedVolume;
   mFadeSegmentType = target;
   mFadeSegmentEase = &fadeOutEase();
   // A loop that fades in every round is timed by its cursor, and the segment is cut at the end of
   // the round: at 9 of 10 seconds a 3 second fade ends at 10.
   if (mDescription && mDescription->mIsLooping && mDescription->mFadeLoops)
   {
      mFadeSegmentStart = _getPlayPosition();
      F32 total = _getTotalPlayTime();
      mFadeSegmentEnd = total < mFadeSegmentStart + time ? total : mFadeSegmentStart + time;
   }
   else
   {
      mFadeSegmentStart = _getElapsedPlayTime();
      mFadeSegmentEnd = mFadeSegmentStart + time;
   }
}

void SFXSource::_play()
{
   mPlayTimer.start();
   // Walk by index and read the count again: a child's callback may change the group.
   for (U32 i = 0; i < size(); i++)
   {
      SFXSource* child = dynamic_cast<SFXSource*>(at(i));
      // Children with a stored request are started; their own status change clears it, so each
      // request is used once.
      if (child && child->mSavedStatus == SFXStatusPlaying)
         child->play(child->mSavedFadeTime);
   }
}

// Children are paused at once, without a fade. The request is stored after the pause, whose status
// change would erase it, and lets _play resume them; a child that was already paused gets none and
// stays paused.
void SFXSource::_pause()
{
   for (U32 i = 0; i < size(); i++)
   {
      SFXSource* child = dynamic_cast<SFXSource*>(at(i));
      if (child && child->getStatus() == SFXStatusPlaying)
      {
         child->pause(0.0f);
         child->mSavedStatus = SFXStatusPlaying;
         child->mSavedFadeTime = 0.0f;
      }
   }
   mPlayTimer.pause();
}

// Unlike a pause, a stop stores no request, so a child that was playing does not start again with
// the group.
void SFXSource::_stop()
{
   for (U32 i = 0; i < size(); i++)
      if (SFXSource* child = dynamic_cast<SFXSource*>(at(i)))
         child->stop(0.0f);
   mPlayTimer.stop();
}

// --- values ---------------------------------------------------------------------------------------

const MatrixF& SFXSource::listenerTransform()
{
   static const MatrixF identity;
   SFXSystem* system = SFXSystem::getSingleton();
   if (!system || system->getNumListeners() == 0)
      return identity;
   return system->getListener(0).transform;
}

void SFXSource::update()
{
   SimObjectHold hold(this);
   _updateStatus();
   if (mStatus != SFXStatusPlaying || isDeleted())
      return;
   _update();
   // Markers call script, which may delete this source or change its modifiers: walk by index and
   // stop once the source is gone.
   for (U32 i = 0; i < mModifiers.size() && !isDeleted();)
   {
      SFXModifier* modifier = mModifiers[i];
      bool keep = modifier->update();
      if (isDeleted())
         return;
      if (keep)
      {
         i++;
         continue;
      }
      // The list may have changed during the call, so the modifier is looked up again before it is
      // erased. The index does not advance, as the next one moves into its place.
      S32 index = mModifiers.find_next(modifier);
      if (index >= 0)
         mModifiers.erase(U32(index));
      delete modifier;
   }
}

void SFXSource::addModifier(SFXModifier* modifier)
{
   mModifiers.push_back(modifier);
}

// --- parameters -----------------------------------------------------------------------------------

void SFXSource::_addParameter(StringTableEntry name)
{
   SFXParameter* parameter = SFXParameter::find(name);
   if (!parameter)
   {
      Con::errorPrintf("SFXSource::_addParameter - no parameter called '%s'", name);
      return;
   }
   addParameter(parameter);
}

void SFXSource::addParameter(SFXParameter* parameter)
{
   if (!parameter || mParameters.contains(parameter))
      return;
   mParameters.push_back(parameter);
   parameter->getEventSignal().insertByOrder(this, &SFXSource::_onParameterEvent, 0.5f);
   // The parameter's present value is applied now; otherwise it would take effect only at its next
   // change. Attaching also calls onParameterValueChange.
   _onParameterEvent(parameter, SFXParameterEvent_ValueChanged);
}

void SFXSource::removeParameter(SFXParameter* parameter)
{
   S32 index = mParameters.find_next(parameter);
   if (index < 0)
      return;
   parameter->getEventSignal().removeDelegate(this, &SFXSource::_onParameterEvent);
   mParameters.erase(U32(index));
}

void SFXSource::onParameterValueChange(SFXParameter* parameter)
{
   if (cbSFXSource_onParameterValueChange)
      cbSFXSource_onParameterValueChange(this, parameter);
   else if (isProperlyAdded())
      Con::executeMethod1(this, "onParameterValueChange", parameter ? parameter->getIdString() : "0");
}

void SFXSource::_onParameterEvent(SFXParameter* parameter, SFXParameterEvent event)
{
   if (event == SFXParameterEvent_Deleted)
   {
      removeParameter(parameter);
      return;
   }

   SimObjectHold hold(this);
   // Script hears of the change before the value is applied, and the value is read only after
   // that, so a change made by the callback counts.
   onParameterValueChange(parameter);
   if (isDeleted())
      return;

   F32 value = parameter->getValue();
   SFXChannel channel = parameter->getChannel();
   switch (channel)
   {
   case SFXChannelVolume:
      setVolumeCustom(value);
      break;
   case SFXChannelPitch:
      setPitchCustom(value);
      break;
   case SFXChannelPriority:
      setPriorityCustom(value);
      break;
   case SFXChannelPositionX:
   case SFXChannelPositionY:
   case SFXChannelPositionZ:
   {
      MatrixF transform = mTransform;
      Point3F position = transform.getPosition();
      // The channel's distance from the X channel picks the axis, 1 for Y, so the three channels
      // must have consecutive values in X, Y, Z order. The rotation and velocity cases work alike.
      F32* axes[3] = {&position.x, &position.y, &position.z};
      *axes[channel - SFXChannelPositionX] = value;
      transform.setPosition(position);
      setTransform(transform);
      break;
   }
   case SFXChannelRotationX:
   case SFXChannelRotationY:
   case SFXChannelRotationZ:
   {
      EulerAnglesF angles = mTransform.extractEuler();
      F32* axes[3] = {&angles.x, &angles.y, &angles.z};
      *axes[channel - SFXChannelRotationX] = value;
      MatrixF transform(angles, mTransform.getPosition());
      setTransform(transform);
      break;
   }
   case SFXChannelVelocityX:
   case SFXChannelVelocityY:
   case SFXChannelVelocityZ:
   {
      VectorF velocity = mVelocity;
      F32* axes[3] = {&velocity.x, &velocity.y, &velocity.z};
      *axes[channel - SFXChannelVelocityX] = value;
      setVelocity(velocity);
      break;
   }
   case SFXChannelMinDistance:
      setMinMaxDistance(value, mMaxDistance);
      mFlags |= CustomRadius;
      break;
   case SFXChannelMaxDistance:
      setMinMaxDistance(mMinDistance, value);
      mFlags |= CustomRadius;
      break;
   case SFXChannelStatus:
      // The range is tested as a float before the cast, which would be undefined for values that
      // do not fit an integer. The fraction is dropped, so 2.9 means 2 and stops the source.
      if (value >= 1.0f && value <= 3.0f)
      {
         switch (S32(value))
         {
         case 1:
            play(-1.0f);
            break;
         case 2:
            stop(-1.0f);
            break;
         default:
            pause(-1.0f);
            break;
         }
      }
      break;
   default:
      break;
   }
}

void SFXSource::_update()
{
   _updateVolume(listenerTransform());
   _updatePitch();
   _updatePriority();
}

void SFXSource::_updateVolume(const MatrixF& listener)
{
   mFadedVolume = mPreFadeVolume;
   // The play time costs a clock read: only fades need it.
   const bool fading = mFadeSegmentType != SFXStatusNull || mFadeInPoint != -1.0f || mFadeOutPoint != -1.0f;
   F32 t = !fading ? 0.0f : descriptionLoopsWithoutFading() ? _getElapsedPlayTime() : _getPlayPosition();

   if (mFadeSegmentType != SFXStatusNull)
   {
      // A fade-out feeds the time left into the ease, which runs the curve backwards to 0. With a
      // linear ease, a segment from 10 to 14 and a level of 0.8, t = 11 leaves 3 of 4 seconds and
      // gives 0.6.
      if (mFadeSegmentEnd > t)
      {
         const EaseF& ease = mFadeSegmentEase ? *mFadeSegmentEase : sDefaultEase;
         F32 duration = mFadeSegmentEnd - mFadeSegmentStart;
         if (mFadeSegmentType == SFXStatusPlaying)
            mFadedVolume = ease.evaluate(t - mFadeSegmentStart, 0.0f, mPreFadeVolume, duration);
         else
            mFadedVolume = ease.evaluate(mFadeSegmentEnd - t, 0.0f, mPreFadeVolume, duration);
      }
      else
      {
         SimObjectHold hold(this);
         // At the end of the segment the real stop or pause happens; the time 0 keeps it from
         // starting another fade. Both may run script, hence the hold. Afterwards the level
         // returns to mVolume for the next play.
         SFXStatus type = mFadeSegmentType;
         if (type == SFXStatusStopped)
            stop(0.0f);
         else if (type == SFXStatusPaused)
            pause(0.0f);
         if (isDeleted())
            return;
         mPreFadeVolume = mVolume;
         mFadeSegmentType = SFXStatusNull;
      }
   }
   else if (mFadeInPoint != -1.0f || mFadeOutPoint != -1.0f)
   {
      // For a loop that fades each round the fade-in point stays set, so the next round fades in
      // again; a loop without that drops the point after its first rise.
      if (mFadeInPoint != -1.0f && mFadeInPoint > t)
         mFadedVolume = fadeInEase().evaluate(t, 0.0f, mPreFadeVolume, mFadeInPoint);
      else if (mFadeInPoint != -1.0f && descriptionLoopsWithoutFading())
         mFadeInPoint = -1.0f;

      if (mFadeOutPoint != -1.0f && t > mFadeOutPoint)
      {
         // Here too the remaining time drives the ease: with a length of 10 and a point at 7, t =
         // 9 leaves 1 of 3 seconds, a third of the level with a linear ease.
         F32 total = _getTotalPlayTime();
         mFadedVolume = fadeOutEase().evaluate(total - t, 0.0f, mPreFadeVolume, total - mFadeOutPoint);
      }
   }

   // The group's attenuated volume is a factor, so fades and distance of the group reach its
   // children: 0.5 modulative, 0.8 faded and 0.5 from the group give 0.2. The group's value is the
   // one from its own last update.
   mModulatedVolume = mModulativeVolume * mFadedVolume;
   if (SFXSource* parent = getSourceGroup())
      mModulatedVolume *= parent->getAttenuatedVolume();

   if (!mDescription || !mDescription->mIs3D)
   {
      mAttenuatedVolume = mModulatedVolume;
      mDistToListener = 0.0f;
      return;
   }

   mDistToListener = (mTransform.getPosition() - listener.getPosition()).len();
   // d is the distance beyond the minimum and stops growing at the maximum. With 10 and 110 as
   // limits, a listener 60 away gives d = 50: a gain of 0.5 in the linear model and, with a
   // rolloff of 1, of 10 / 60 in the logarithmic one.
   F32 d = clampTo(mDistToListener, mMinDistance, mMaxDistance) - mMinDistance;
   SFXSystem* system = SFXSystem::getSingleton();
   SFXDistanceModel model = system ? system->getDistanceModel() : SFXDistanceModelLinear;
   F32 gain = 1.0f;
   if (model == SFXDistanceModelLinear)
   {
      // A range of no width would divide 0 by 0: the sound keeps its full volume.
      F32 range = mMaxDistance - mMinDistance;
      gain = range > 0.0f ? 1.0f - d / range : 1.0f;
   }
   else if (model == SFXDistanceModelLogarithmic)
   {
      F32 rolloff = system ? system->getRolloffFactor() : 1.0f;
      F32 denominator = mMinDistance + rolloff * d;
      gain = denominator > 0.0f ? mMinDistance / denominator : 1.0f;
   }
   mAttenuatedVolume = gain * mModulatedVolume;
}

void SFXSource::_updatePitch()
{
   mEffectivePitch = mModulativePitch * mPitch;
}

void SFXSource::_updatePriority()
{
   mEffectivePriority = mModulativePriority * mPriority;
   if (SFXSource* parent = getSourceGroup())
      mEffectivePriority *= parent->getEffectivePriority();
}

void SFXSource::setVolume(F32 volume)
{
   mVolume = clampTo(volume, 0.0f, 1.0f);
   // The fade formulas scale by mPreFadeVolume, so a running fade follows the new volume.
   mPreFadeVolume = mVolume;
   _updateVolume(listenerTransform());
}

void SFXSource::setPitch(F32 pitch)
{
   mPitch = clampTo(pitch, 0.001f, 2.0f);
   _updatePitch();
}

void SFXSource::setPriority(F32 priority)
{
   mPriority = priority;
   _updatePriority();
}

void SFXSource::setVolumeCustom(F32 volume)
{
   setVolume(volume);
   mFlags |= CustomVolume;
}

void SFXSource::setPitchCustom(F32 pitch)
{
   setPitch(pitch);
   mFlags |= CustomPitch;
}

void SFXSource::setPriorityCustom(F32 priority)
{
   setPriority(priority);
   mFlags |= CustomPriority;
}

void SFXSource::setFadeTimesCustom(F32 fadeInTime, F32 fadeOutTime)
{
   setFadeTimes(fadeInTime, fadeOutTime);
   if (mFadeInTime >= 0.0f || mFadeOutTime >= 0.0f)
      mFlags |= CustomFadeTimes;
}

void SFXSource::setModulativeVolume(F32 volume)
{
   mModulativeVolume = clampTo(volume, 0.0f, 1.0f);
   _updateVolume(listenerTransform());
}

void SFXSource::setModulativePitch(F32 pitch)
{
   mModulativePitch = clampTo(pitch, 0.001f, 2.0f);
   _updatePitch();
}

void SFXSource::setModulativePriority(F32 priority)
{
   mModulativePriority = priority;
   _updatePriority();
}

// The maximum is kept at or above the minimum, so the range used for the attenuation is not
// negative: 10 and 5 become 10 and 10.
void SFXSource::setMinMaxDistance(F32 minDistance, F32 maxDistance)
{
   mMinDistance = minDistance > 0.0f ? minDistance : 0.0f;
   mMaxDistance = maxDistance > mMinDistance ? maxDistance : mMinDistance;
}

// The angles are limited to 360, with the outer at least as wide as the inner: 90 and 45 become 90
// and 90.
void SFXSource::setCone(F32 innerAngle, F32 outerAngle, F32 outsideVolume)
{
   mConeInsideAngle = clampTo(innerAngle, 0.0f, 360.0f);
   F32 outer = outerAngle < 360.0f ? outerAngle : 360.0f;
   mConeOutsideAngle = outer > mConeInsideAngle ? outer : mConeInsideAngle;
   mConeOutsideVolume = clampTo(outsideVolume, 0.0f, 1.0f);
}

// Unlike setCone, which clamps, this refuses bad values. The three are tested separately so that
// each gets its own message, the negated form of the tests also catches NaN, and on a refusal the
// old cone stays.
bool SFXSource::setConeChecked(F32 innerAngle, F32 outerAngle, F32 outsideVolume)
{
   bool valid = true;
   if (!(innerAngle >= 0.0f && innerAngle <= 360.0f))
   {
      Con::errorPrintf("SFXSource.setCone() - 'innerAngle' must be between 0 and 360");
      valid = false;
   }
   if (!(outerAngle >= 0.0f && outerAngle <= 360.0f))
   {
      Con::errorPrintf("SFXSource.setCone() - 'outerAngle' must be between 0 and 360");
      valid = false;
   }
   if (!(outsideVolume >= 0.0f && outsideVolume <= 1.0f))
   {
      Con::errorPrintf("SFXSource.setCone() - 'outsideVolume' must be between 0 and 1");
      valid = false;
   }
   if (!valid)
      return false;
   setCone(innerAngle, outerAngle, outsideVolume);
   mFlags |= CustomCone;
   return true;
}

// A negative time stands for the description's value, or for 0 without a description.
void SFXSource::setFadeTimes(F32 fadeInTime, F32 fadeOutTime)
{
   mFadeInTime = fadeInTime >= 0.0f ? fadeInTime : (mDescription ? mDescription->mFadeInTime : 0.0f);
   mFadeOutTime = fadeOutTime >= 0.0f ? fadeOutTime : (mDescription ? mDescription->mFadeOutTime : 0.0f);
}

void SFXSource::setTransform(const MatrixF& transform)
{
   mTransform = transform;
}

void SFXSource::setVelocity(const VectorF& velocity)
{
   mVelocity = velocity;
}

// Takes the description's values again except where a Custom flag marks one as set by hand. The
// group changes only when it differs from the present one, is not this source and was not chosen
// by hand.
void SFXSource::notifyDescriptionChanged()
{
   if (!mDescription)
      return;
   if (!(mFlags & CustomVolume))
      setVolume(mDescription->mVolume);
   if (!(mFlags & CustomPitch))
      setPitch(mDescription->mPitch);
   if (!(mFlags & CustomPriority))
      setPriority(mDescription->mPriority);
   if (!(mFlags & CustomRadius))
      setMinMaxDistance(mDescription->mMinDistance, mDescription->mMaxDistance);
   if (!(mFlags & CustomCone))
      setCone(F32(mDescription->mConeInsideAngle), F32(mDescription->mConeOutsideAngle),
              mDescription->mConeOutsideVolume);
   if (!(mFlags & CustomFadeTimes))
      setFadeTimes(mDescription->mFadeInTime, mDescription->mFadeOutTime);
   if (!(mFlags & CustomGroup) && mDescription->mSourceGroup && mDescription->mSourceGroup != getGroup() &&
       mDescription->mSourceGroup != this)
      mDescription->mSourceGroup->addObject(this);
}

void SFXSource::_scatterTransform()
{
   if (mDescription)
   {
      Point3F position = mTransform.getPosition();
      const Point3F& scatter = mDescription->mScatterDistance;
      F32* axes[3] = {&position.x, &position.y, &position.z};
      const F32 bounds[3] = {scatter.x, scatter.y, scatter.z};
      // Each axis moves by a random amount within its bound either way: with a bound of 4, a
      // random value of 0.25 gives -4 + 2 = -2. A bound of 0 leaves the axis alone.
      for (U32 i = 0; i < 3; i++)
         if (bounds[i] != 0.0f)
            *axes[i] += -bounds[i] + SFXSystem::getRandom().randomUnit() * 2.0f * bounds[i];
      mTransform.setPosition(position);
   }
   mTransformScattered = true;
}

// --- script face ----------------------------------------------------------------------------------

namespace
{
/// Three numbers "x y z" (missing ones are 0).
Point3F parsePoint(const char* text)
{
   Point3F point(0.0f, 0.0f, 0.0f);
   if (text)
      std::sscanf(text, "%g %g %g", &point.x, &point.y, &point.z);
   return point;
}
} // namespace

// The methods are exported as fnSFXSource_<name> as well; their console limits count the name and the
// object.
DefineSimMethod(SFXSource, play, void, (F32 fadeInTime), (-1.0f), 2, 3,
                "( float fadeInTime = -1 ) Start playback of the source.")
{
   object->play(fadeInTime);
}

DefineSimMethod(SFXSource, pause, void, (F32 fadeOutTime), (-1.0f), 2, 3,
                "( float fadeOutTime = -1 ) Pause playback of the source.")
{
   object->pause(fadeOutTime);
}

DefineSimMethod(SFXSource, stop, void, (F32 fadeOutTime), (-1.0f), 2, 3,
                "( float fadeOutTime = -1 ) Stop playback of the source.")
{
   object->stop(fadeOutTime);
}

DefineSimMethod(SFXSource, getStatus, const char*, (), , 2, 2, "() Get the current playback status.")
{
   return SFXSource::statusScriptName(object->getStatus());
}

DefineSimMethod(SFXSource, isPlaying, bool, (), , 2, 2, "() Test whether the source is currently playing.")
{
   return object->isPlaying();
}

DefineSimMethod(SFXSource, isPaused, bool, (), , 2, 2, "() Test whether the source is currently paused.")
{
   return object->isPaused();
}

DefineSimMethod(SFXSource, isStopped, bool, (), , 2, 2, "() Test whether the source is currently stopped.")
{
   return object->isStopped();
}

DefineSimMethod(SFXSource, getVolume, F32, (), , 2, 2, "() Get the volume level of the source.")
{
   return object->getVolume();
}

DefineSimMethod(SFXSource, setVolume, void, (F32 volume), , 3, 3,
                "( float volume ) Set the base volume level for the source.")
{
   // Script sets the base volume through the custom setter, so changes of the description no
   // longer reach it.
   object->setVolumeCustom(volume);
}

DefineSimMethod(SFXSource, getAttenuatedVolume, F32, (), , 2, 2,
                "() Get the final effective volume level of the source.")
{
   return object->getAttenuatedVolume();
}

DefineSimMethod(SFXSource, getPitch, F32, (), , 2, 2, "() Get the pitch scale of the source.")
{
   return object->getPitch();
}

DefineSimMethod(SFXSource, setPitch, void, (F32 pitch), , 3, 3,
                "( float pitch ) Set the pitch scale of the source.")
{
   object->setPitchCustom(pitch);
}

DefineSimMethod(SFXSource, getFadeInTime, F32, (), , 2, 2, "() Get the fade-in time set on the source.")
{
   return object->getFadeInTime();
}

DefineSimMethod(SFXSource, getFadeOutTime, F32, (), , 2, 2, "() Get the fade-out time set on the source.")
{
   return object->getFadeOutTime();
}

DefineSimMethod(SFXSource, setFadeTimes, void, (F32 fadeInTime, F32 fadeOutTime), , 4, 4,
                "( float fadeInTime, float fadeOutTime ) Set the fade time parameters of the source.")
{
   object->setFadeTimesCustom(fadeInTime, fadeOutTime);
}

DefineSimMethod(SFXSource, setCone, void, (F32 innerAngle, F32 outerAngle, F32 outsideVolume), , 5, 5,
                "( float innerAngle, float outerAngle, float outsideVolume ) Set up the 3D volume cone "
                "of the source.")
{
   object->setConeChecked(innerAngle, outerAngle, outsideVolume);
}

DefineSimMethod(SFXSource, addParameter, void, (SFXParameter * parameter), , 3, 3,
                "( SFXParameter parameter ) Attach a parameter to the source.")
{
   if (parameter)
      object->addParameter(parameter);
}

DefineSimMethod(SFXSource, removeParameter, void, (SFXParameter * parameter), , 3, 3,
                "( SFXParameter parameter ) Detach a parameter from the source.")
{
   if (parameter)
      object->removeParameter(parameter);
}

DefineSimMethod(SFXSource, getParameterCount, S32, (), , 2, 2,
                "() Get the number of parameters attached to the source.")
{
   return S32(object->getParameterCount());
}

DefineSimMethod(SFXSource, getParameter, SFXParameter*, (S32 index), , 3, 3,
                "( int index ) Get the parameter at the given index.")
{
   if (index < 0 || U32(index) >= object->getParameterCount())
   {
      Con::errorPrintf("SFXSource::getParameter - index out of range: %i", index);
      return nullptr;
   }
   return object->getParameter(U32(index));
}

DefineSimMethod(
    SFXSource, addMarker, void, (const char* name, F32 pos), , 4, 4,
    "( string name, float pos ) Add a notification marker called the given name at the given play "
    "position in seconds.")
{
   // The source takes ownership: its update deletes the marker once the marker's own update
   // returns false, or else the destructor does.
   object->addModifier(new SFXMarkerModifier(object, name, pos));
}

ConsoleMethod(SFXSource, setTransform, void, 3, 4,
              "( vector position, vector direction ) Set the position and orientation of the source.")
{
   MatrixF transform = object->getTransform();
   transform.setPosition(parsePoint(argv[2]));
   // Without a direction argument the present orientation is kept.
   if (argc > 3)
      transform.setColumn(1, parsePoint(argv[3]));
   object->setTransform(transform);
}

// The free exports of the transform setters.
extern "C" KORVEX_EXPORT void fnSFXSoure_setTransform1(SFXSource* source, const VectorF* position)
{
   if (!source || !position)
      return;
   MatrixF transform = source->getTransform();
   transform.setPosition(*position);
   // Goes through the virtual setter, so a 3D sound with a voice passes the new place on to it.
   source->setTransform(transform);
}

extern "C" KORVEX_EXPORT void fnSFXSoure_setTransform2(SFXSource* source, const VectorF* position,
                                                       const VectorF* direction)
{
   if (!source || !position || !direction)
      return;
   MatrixF transform = source->getTransform();
   transform.setPosition(*position);
   transform.setColumn(1, *direction);
   source->setTransform(transform);
}
