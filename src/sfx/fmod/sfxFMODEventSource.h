#pragma once

// SFXFMODEventSource: the source that plays one designer event through FMOD Event. It holds a load
// of the event's group data while it exists, opens a playable instance of the event and hands the
// engine's volume, pitch, fades, placement and User0 parameters to it; FMOD runs the event. The
// FMOD device's plug-in makes these sources when the sound system plays an SFXFMODEvent.

#include "fmod.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"

class SFXFMODEvent;

class SFXFMODEventSource : public SFXSource
{
   typedef SFXSource Parent;

public:
   DECLARE_CONOBJECT(SFXFMODEventSource);

   SFXFMODEventSource();
   explicit SFXFMODEventSource(SFXFMODEvent* event);
   ~SFXFMODEventSource() override;

   /// A registered source for the event, or null when FMOD opens no instance of it.
   static SFXFMODEventSource* create(SFXFMODEvent* event);

   void play(F32 fadeInTime = -1.0f) override;
   void stop(F32 fadeOutTime = -1.0f) override;
   void pause(F32 fadeOutTime = -1.0f) override;
   void setMinMaxDistance(F32 minDistance, F32 maxDistance) override;
   void setCone(F32 innerAngle, F32 outerAngle, F32 outsideVolume) override;
   void setFadeTimes(F32 fadeInTime, F32 fadeOutTime) override;
   void setTransform(const MatrixF& transform) override;
   void setVelocity(const VectorF& velocity) override;

   FMOD_EVENT* getHandle() const { return mHandle; }
   SFXFMODEvent* getEvent() const;

protected:
   void _updateStatus() override;
   void _updateVolume(const MatrixF& listener) override;
   void _updatePitch() override;
   void _onParameterEvent(SFXParameter* parameter, SFXParameterEvent event) override;

   void _update3DAttributes();
   /// Sets the instance's fade-in property to 'seconds' (in milliseconds).
   void _setFadeInProperty(F32 seconds);
   void _setFadeOutProperty(F32 seconds);

   FMOD_EVENT* mHandle = nullptr;
   /// The group whose data this source holds a load of.
   SimObjectPtr<SimObject> mLoadedGroup;
};

DefineConsoleType(TypeSFXFMODEventSource, SFXFMODEventSource*)

    /// The FMOD device's plug-in: turns SFXFMODEvent tracks into event sources.
    class SFXFMODPlugin : public SFXSystemPlugin
{
public:
   SFXSource* createSource(SFXTrack* track) override;
};
