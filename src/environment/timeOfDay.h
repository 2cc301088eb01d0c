#pragma once

// TimeOfDay: a placed object that runs a virtual day. It keeps the time of day in 0..1, advances it
// on every 32 ms tick of the client process list (faster by night than by day by default), turns
// it into the sun's elevation and azimuth and announces each new position through
// positionChangedSignal, which the sun and the scattering sky follow. It can also run quickly to a
// target angle (animate). Every process builds its own from the level: it is never ghosted.

#include "core/util/signal.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "scene/sceneObject.h"

class TimeOfDay : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(TimeOfDay);

   /// The orbit and settings; marked but never sent.
   static const U32 OrbitMask = 16;

   typedef SignalBaseT<void(TimeOfDay*, F32)> PositionChangedSignal;
   /// Raised after every recomputation of the sun's position with the time of day.
   static PositionChangedSignal& positionChangedSignal();

   struct TimeOfDayEvent
   {
      F32 triggerElevation;
      String identifier;
   };

   TimeOfDay();
   ~TimeOfDay() override;

   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   void tickStep(const Move* move) override;

   /// Sets the time, wrapped into 0..1 (2 gives 1, -0.25 gives 0.75); a time that is no finite
   /// number is refused with an error line.
   void setTimeOfDay(F32 time);
   /// Only values above 0 are taken.
   void setDayLength(F32 seconds);
   void setPlay(bool enabled);
   /// Runs towards the elevation (degrees, truncated and clamped to 0..360) at that speed.
   void animate(F32 elevation, F32 degreesPerSecond);
   /// Keeps the events sorted by elevation; equal elevations in the order added.
   void addTimeOfDayEvent(F32 elevation, const String& identifier);
   void recomputeSunPosition();

   F32 getTimeOfDay() const { return mTimeOfDay; }
   F32 getDayLength() const { return mDayLength; }
   bool isPlaying() const { return mPlay; }
   bool isAnimating() const { return mAnimating; }
   F32 getAnimateTarget() const { return mAnimateTarget; }
   /// Radians: the angle along the daily circle, 0 at sunrise.
   F32 getElevation() const { return mElevation; }
   /// Radians: the elevation the sun and the sky take.
   F32 getLightElevation() const { return mLightElevation; }
   F32 getAzimuth() const { return mAzimuth; }
   const Vector<TimeOfDayEvent>& getEvents() const { return mEvents; }

   // Fields.
   F32 mAxisTilt = 23.44f;
   F32 mDayLength = 120.0f;
   F32 mStartTime = 0.5f;
   F32 mTimeOfDay = 0.0f;
   bool mPlay = true;
   F32 mAzimuthOverride = 1.0f;
   F32 mDayScale = 1.0f;
   F32 mNightScale = 1.5f;

private:
   F32 mElevation = 0.0f;
   F32 mLightElevation = 0.0f;
   F32 mAzimuth = 0.0f;
   F32 mAnimateTarget = 0.0f;
   F32 mAnimateSpeed = 0.0f;
   bool mAnimating = false;
   Vector<TimeOfDayEvent> mEvents;
};
