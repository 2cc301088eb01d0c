/*
 * Opens a playable FMOD instance of a designer event and keeps it in step with the engine's source
 * state. The constructor takes a load of the group's data before asking the group for the
 * instance, and create() hands out a source only when both the instance and the registration
 * succeeded. After that, engine setters store their values through the parent class first and then
 * pass them to FMOD, while playback status comes back by polling in _updateStatus. Play, stop and
 * pause therefore poll before they decide anything, since FMOD can end an event on its own.
 */
#include "sfx/fmod/sfxFMODEventSource.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "sfx/fmod/sfxFMODDevice.h"
#include "sfx/fmod/sfxFMODEvent.h"
#include "sfx/fmod/sfxFMODEventGroup.h"
#include "sfx/fmod/sfxFMODProvider.h"
#include "sfx/sfxNameConsoleType.h"
#include "sfx/sfxParameter.h"
#include "sfx/sfxTypes.h"

IMPLEMENT_CONOBJECT_FULL(SFXFMODEventSource, 0, AbstractClassRep::NetClassTypeNone, 0, "SFX FMOD",
                         "An SFX source controlling the playback of an FMOD Designer event.");
DefineSimCreateExport(SFXFMODEventSource);
SIM_REF_TYPE(SFXFMODEventSource);
ConsoleDocClass(
    SFXFMODEventSource,
    "@brief A sound source controller playing an %FMOD Designer event (SFXFMODEvent).\n\n"
    "%FMOD event sources are internally created by the sound system to play events from imported "
    "%FMOD Designer projects.\n\n@note This class cannot be instantiated directly by the user.  "
    "Instead, instances of SFXFMODEventSource will be implicitly created by the sound system when "
    "playing an SFXFMODEvent.\n\n@ingroup SFXFMOD\n");

S32 TypeSFXFMODEventSource = -1;
static SFXNameConsoleType<SFXFMODEventSource>
    sEventSourceType(&TypeSFXFMODEventSource, "TypeSFXFMODEventSource", "SFXFMODEventSource");

namespace
{
/// FMOD's event properties of the fade times, in milliseconds.
constexpr S32 PropertyFadeIn = 36;
constexpr S32 PropertyFadeOut = 37;
constexpr unsigned int EventStatePlaying = 0x8;

// Can be null, so callers test the result before each FMOD call.
const FModFunctionTable* functionTable()
{
   return SFXFMODDevice::fmodFunctions;
}
} // namespace

// Opens no instance and holds no load, yet still counts as a source, because the destructor takes
// one off the count whichever constructor ran.
SFXFMODEventSource::SFXFMODEventSource()
{
   SFXFMODProvider::smNumEventSources++;
}

SFXFMODEventSource::SFXFMODEventSource(SFXFMODEvent* event) : Parent(event)
{
   SFXFMODProvider::smNumEventSources++;
   SFXFMODEventGroup* group = event ? event->getEventGroup() : nullptr;
   // An early return leaves mHandle null, which is how create() learns that the source is
   // unusable.
   if (!group || !group->loadData(true, true))
      return;
   mLoadedGroup = group;
   const FModFunctionTable* f = functionTable();
   // Without a function table or a group handle no call is made; the substituted error code sends
   // both cases down the same failure path as a refusal by FMOD.
   FMOD_RESULT result = f && group->getHandle() ? FMODCall(f->FMOD_EventGroup_GetEvent, group->getHandle(),
                                                           event->getFMODName().chars(), 0u, &mHandle)
                                                : FMOD_RESULT(FMOD_ERR_INVALID_HANDLE);
   if (result == FMOD_OK && mHandle)
      return;
   mHandle = nullptr;
   // FMOD gives this result when the event's limit of simultaneous playbacks is reached and its
   // designer setting is to fail, so it is reported apart from real open errors.
   if (result == FMOD_ERR_EVENT_FAILED)
      Con::errorPrintf("Max Playbacks issue?");
   else
      Con::errorPrintf("SFXFMODEventSource::SFXFMODEventSource - failed to open event '%s'",
                       event->getQualifiedName().chars());
}

SFXFMODEventSource::~SFXFMODEventSource()
{
   if (getTrack())
      if (SFXFMODEventGroup* group = dynamic_cast<SFXFMODEventGroup*>(mLoadedGroup.get()))
         group->freeData();
   SFXFMODProvider::smNumEventSources--;
}

// Registration is tried only with an open instance. A source that fails after being added has to
// leave through deleteObject, since the sim already knows it; one that was not added is deleted
// directly.
SFXFMODEventSource* SFXFMODEventSource::create(SFXFMODEvent* event)
{
   SFXFMODEventSource* source = new SFXFMODEventSource(event);
   if (source->mHandle && source->registerWithSim())
      return source;
   if (source->isProperlyAdded())
   {
      source->deleteObject();
      return nullptr;
   }
   // Never registered: detach from the track and description it watches, then delete.
   source->_setTrack(nullptr);
   source->_setDescription(nullptr);
   delete source;
   return nullptr;
}

SFXFMODEvent* SFXFMODEventSource::getEvent() const
{
   return dynamic_cast<SFXFMODEvent*>(getTrack());
}

// Moves the status in one direction only, from Playing to Stopped; paused and stopped sources are
// left alone without asking FMOD.
void SFXFMODEventSource::_updateStatus()
{
   if (mStatus != SFXStatusPlaying)
      return;
   if (!getTrack())
   {
      _setStatus(SFXStatusStopped);
      return;
   }
   unsigned int state = 0;
   const FModFunctionTable* f = functionTable();
   FMOD_RESULT result =
       f ? FMODCall(f->FMOD_Event_GetState, mHandle, &state) : FMOD_RESULT(FMOD_ERR_UNINITIALIZED);
   // The state is a set of bits, so it is masked, not compared: 0x18 still counts as playing, 0x10
   // does not. A failed query also ends playback here, as the instance can no longer be followed.
   if (result != FMOD_OK || !(state & EventStatePlaying))
      _setStatus(SFXStatusStopped);
}

// The parent recomputes mModulatedVolume; comparing it with the earlier value spares FMOD a call
// on updates that change nothing.
void SFXFMODEventSource::_updateVolume(const MatrixF& listener)
{
   F32 previous = mModulatedVolume;
   Parent::_updateVolume(listener);
   if (mModulatedVolume != previous)
      if (const FModFunctionTable* f = functionTable())
         FMODCall(f->FMOD_Event_SetVolume, mHandle, mModulatedVolume);
}

void SFXFMODEventSource::_updatePitch()
{
   F32 previous = mEffectivePitch;
   Parent::_updatePitch();
   // The engine's pitch is a factor with 1.0 as neutral, while FMOD takes an offset with 0 as
   // neutral: 1.0 is sent as 0, 1.5 as 0.5 and 0.75 as -0.25.
   if (mEffectivePitch != previous)
      if (const FModFunctionTable* f = functionTable())
         FMODCall(f->FMOD_Event_SetPitch, mHandle, mEffectivePitch - 1.0f, 0);
}

void SFXFMODEventSource::setMinMaxDistance(F32 minDistance, F32 maxDistance)
{
   Parent::setMinMaxDistance(minDistance, maxDistance);
   _update3DAttributes();
}

void SFXFMODEventSource::setCone(F32 innerAngle, F32 outerAngle, F32 outsideVolume)
{
   Parent::setCone(innerAngle, outerAngle, outsideVolume);
   _update3DAttributes();
}

void SFXFMODEventSource::_setFadeInProperty(F32 seconds)
{
   // The cast drops fractions of a millisecond: 0.25 seconds gives 250, 0.0015 gives 1. FMOD takes
   // the value by address, and the final argument limits the change to this instance, leaving
   // other instances of the event alone.
   int milliseconds = int(seconds * 1000.0f);
   if (const FModFunctionTable* f = functionTable())
      FMODCall(f->FMOD_Event_SetPropertyByIndex, mHandle, PropertyFadeIn, static_cast<void*>(&milliseconds),
               FMOD_BOOL(1));
}

void SFXFMODEventSource::_setFadeOutProperty(F32 seconds)
{
   int milliseconds = int(seconds * 1000.0f);
   if (const FModFunctionTable* f = functionTable())
      FMODCall(f->FMOD_Event_SetPropertyByIndex, mHandle, PropertyFadeOut, static_cast<void*>(&milliseconds),
               FMOD_BOOL(1));
}

void SFXFMODEventSource::setFadeTimes(F32 fadeInTime, F32 fadeOutTime)
{
   Parent::setFadeTimes(fadeInTime, fadeOutTime);
   // Reads the members the parent has just stored, not the arguments, so FMOD and the source agree
   // on the fade times.
   _setFadeInProperty(mFadeInTime);
   _setFadeOutProperty(mFadeOutTime);
}

void SFXFMODEventSource::_onParameterEvent(SFXParameter* parameter, SFXParameterEvent event)
{
   Parent::_onParameterEvent(parameter, event);
   // The parent's handling may have deleted this source or cleared its track, so both are checked
   // again. Only value changes on the User0 channel go on to FMOD.
   if (isDeleted() || !getTrack() || event != SFXParameterEvent_ValueChanged ||
       parameter->getChannel() != SFXChannelUser0)
      return;
   const FModFunctionTable* f = functionTable();
   StringTableEntry name = parameter->getInternalName();
   FMOD_EVENTPARAMETER* fmodParameter = nullptr;
   // The parameter's internal name must equal the name of the parameter in the designer event;
   // that is the only link between the two.
   FMOD_RESULT result = f ? FMODCall(f->FMOD_Event_GetParameter, mHandle, name ? name : "", &fmodParameter)
                          : FMOD_RESULT(FMOD_ERR_UNINITIALIZED);
   if (result != FMOD_OK || !fmodParameter)
   {
      SFXFMODEvent* fmodEvent = getEvent();
      Con::errorPrintf(
          "SFXFMODEventSource::_onParameterEvent - could not access parameter '%s' of event '%s'",
          name ? name : "", fmodEvent ? fmodEvent->getQualifiedName().chars() : "");
      return;
   }
   FMODCall(f->FMOD_EventParameter_SetValue, fmodParameter, parameter->getValue());
}

void SFXFMODEventSource::play(F32 fadeInTime)
{
   // Status changes and volume updates can lead to this source being deleted; the hold keeps the
   // memory valid so that the isDeleted checks below can still be made.
   SimObjectHold hold(this);
   _updateStatus();
   if (mStatus == SFXStatusPlaying)
      return;
   // Brings the instance to the current volume before it starts or resumes.
   _updateVolume(listenerTransform());
   if (isDeleted())
      return;
   _updateStatus();

   const FModFunctionTable* f = functionTable();
   if (!f)
      return;
   // A paused instance is resumed where it stood, and fadeInTime is ignored. Only a stopped one is
   // started.
   if (mStatus == SFXStatusPaused)
      FMODCall(f->FMOD_Event_SetPaused, mHandle, FMOD_BOOL(0));
   else
   {
      // -1 means that the caller gave no fade, so the instance keeps the one it has; play(2.0)
      // sets 2000 ms, which stop() later replaces with mFadeInTime.
      if (fadeInTime != -1.0f)
         _setFadeInProperty(fadeInTime);
      FMOD_RESULT result = FMODCall(f->FMOD_Event_Start, mHandle);
      if (result != FMOD_OK)
      {
         Con::errorPrintf("SFXFMODEventSoure::play() - failed to start event: %s",
                          FMODResultToString(result));
         // The status is still Stopped here, so a later play can try again.
         return;
      }
   }
   _setStatus(SFXStatusPlaying);
   if (!isDeleted())
      SFXSource::_play();
}

void SFXFMODEventSource::stop(F32 fadeOutTime)
{
   _updateStatus();
   if (mStatus == SFXStatusStopped)
      return;
   const FModFunctionTable* f = functionTable();
   if (!f)
      return;
   // Only an exact 0 stops at once. Any other value, the default -1 as well as 2.5, lets FMOD fade
   // out by the instance's own property; the number itself is not sent. The status is not set
   // here: a playing source stays Playing through the fade until _updateStatus finds the playing
   // bit clear.
   FMOD_RESULT result = FMODCall(f->FMOD_Event_Stop, mHandle, FMOD_BOOL(fadeOutTime == 0.0f));
   // The instance is already gone, so there is nothing to report and no property to restore.
   if (result == FMOD_ERR_INVALID_HANDLE)
      return;
   if (result != FMOD_OK)
      Con::errorPrintf("SFXFMODEventSource::stop() - failed to stop event: %s", FMODResultToString(result));
   // A fade-in given to an earlier play must not stay with the instance.
   _setFadeInProperty(mFadeInTime);
}

// Takes effect at once, as the fade time is unused. Only a playing source can be paused, and the
// poll beforehand keeps an event that has already ended from being marked Paused.
void SFXFMODEventSource::pause(F32)
{
   SimObjectHold hold(this);
   _updateStatus();
   if (mStatus != SFXStatusPlaying)
      return;
   if (const FModFunctionTable* f = functionTable())
      FMODCall(f->FMOD_Event_SetPaused, mHandle, FMOD_BOOL(1));
   mPlayTimer.pause();
   _setStatus(SFXStatusPaused);
   if (!isDeleted())
      SFXSource::_pause();
}

void SFXFMODEventSource::setTransform(const MatrixF& transform)
{
   // The parent must store the transform first, because _update3DAttributes reads it back through
   // getTransform.
   Parent::setTransform(transform);
   _update3DAttributes();
}

void SFXFMODEventSource::setVelocity(const VectorF& velocity)
{
   Parent::setVelocity(velocity);
   _update3DAttributes();
}

// FMOD takes position, velocity and orientation in one call, so a change to one sends all three
// again from the stored state. Column 1 of the transform serves as the facing direction.
void SFXFMODEventSource::_update3DAttributes()
{
   const FModFunctionTable* f = functionTable();
   if (!f)
      return;
   FMOD_VECTOR position = toFMODVector(getTransform().getPosition());
   FMOD_VECTOR velocity = toFMODVector(getVelocity());
   FMOD_VECTOR orientation = toFMODVector(getTransform().getColumn(1));
   FMODCall(f->FMOD_Event_Set3DAttributes, mHandle, static_cast<const FMOD_VECTOR*>(&position),
            static_cast<const FMOD_VECTOR*>(&velocity), static_cast<const FMOD_VECTOR*>(&orientation));
}

// Null covers two cases: the track is not a designer event, or no source could be made for it.
SFXSource* SFXFMODPlugin::createSource(SFXTrack* track)
{
   SFXFMODEvent* event = dynamic_cast<SFXFMODEvent*>(track);
   return event ? SFXFMODEventSource::create(event) : nullptr;
}
