/*
 * Keeps the time of day as a fraction of a full turn and derives the sun's azimuth and elevation
 * from it. On each tick, tickStep moves the time towards an animation's target, or onward at the
 * day or night rate while playing, and then calls recomputeSunPosition, which raises the shared
 * signal listeners such as Sun follow. Setters that change the time or the playback mark
 * OrbitMask, and timed events are kept in order of elevation.
 */
#include "environment/timeOfDay.h"

#include "console/console.h"
#include "environment/envMath.h"
#include "environment/localObject.h"
#include "scene/objectTypes.h"
#include "sim/netConnection.h"

#include <cmath>

namespace
{
const F32 kTickSeconds = 0.032f;
const F32 kPi = 3.1415927f;
} // namespace

TimeOfDay::PositionChangedSignal& TimeOfDay::positionChangedSignal()
{
   // A local static is built on first use, so a listener can connect before any TimeOfDay exists.
   // All instances share this signal and pass themselves as its first argument.
   static PositionChangedSignal signal;
   return signal;
}

TimeOfDay::TimeOfDay()
{
   mTypeMask = 0;
   LocalObject::makeLocal(this, EnvironmentObjectType, false);
}

TimeOfDay::~TimeOfDay() = default;

bool TimeOfDay::onAdd()
{
   if (!Parent::onAdd())
      return false;
   LocalObject::enterScene(this);
   // A client that has received every always-scoped object hears the position again.
   NetConnection::ghostAlwaysDoneSignal().insertByOrder(this, &TimeOfDay::recomputeSunPosition, 0.5f);
   enableTicking(true);
   return true;
}

void TimeOfDay::onRemove()
{
   NetConnection::ghostAlwaysDoneSignal().removeDelegate(this, &TimeOfDay::recomputeSunPosition);
   enableTicking(false);
   detachFromScene();
   Parent::onRemove();
}

void TimeOfDay::inspectPostApply()
{
   recomputeSunPosition();
   markDirtyBits(OrbitMask);
}

void TimeOfDay::recomputeSunPosition()
{
   // An override of exactly 0 means there is none. With one, elevation simply follows the time, so
   // 0.25 gives 90 degrees.
   if (mAzimuthOverride != 0.0f)
   {
      mAzimuth = mAzimuthOverride;
      mElevation = mLightElevation = EnvMath::degreesToRadians(mTimeOfDay * 360.0f);
   }
   else
   {
      const F32 meanAnomaly = F32(double(mTimeOfDay) * 2.0 * 3.14159265358979323846);
      const F32 tilt = EnvMath::degreesToRadians(mAxisTilt);
      // This is the real height above the horizon, between plus and minus 90 degrees less the
      // tilt. At time 0 the cosine is 1 and the sun stands highest; with a tilt of 30 that is 60
      // degrees.
      const F32 light = std::asin(std::cos(meanAnomaly) * std::cos(tilt));
      mLightElevation = light;
      // atan2 answers -pi to pi, and adding pi moves that to 0 to 2 pi, so the test against pi
      // below tells which half of the orbit the sun is in.
      mAzimuth = std::atan2(std::sin(meanAnomaly), -std::tan(tilt)) + kPi;
      const F32 highest = std::asin(std::cos(tilt));
      if (!(highest > 0.0f))
      {
         // A tilt of 90 degrees or more leaves no highest point to scale by.
         mElevation = light;
      }
      else
      {
         // Stretches the height so its peak becomes a quarter turn, and the branches unfold it
         // into a full circle. With tilt 30, time 0 gives x = 90 and an elevation of 180 - 90 = 90
         // degrees; time 0.5 gives x = -90 and 270.
         const F32 x = light * kPi / (2.0f * highest);
         if (mAzimuth > kPi)
            mElevation = kPi - x;
         else if (light < 0.0f)
            mElevation = x + 6.2831855f;
         else
            mElevation = x;
      }
   }
   // Raised on every call, even when the time has not changed, so listeners hear a position on
   // each tick.
   positionChangedSignal().raise(this, mTimeOfDay);
}

void TimeOfDay::tickStep(const Move*)
{
   // An animation takes precedence over playing and runs even when mPlay is off.
   if (mAnimating)
   {
      F32 angle = EnvMath::wrapDownToFullCircle(mAnimateSpeed * kTickSeconds + mTimeOfDay * 360.0f);
      if (!std::isfinite(angle))
      {
         // The time is not written here, so the last finite value stays in force.
         mAnimating = false;
         recomputeSunPosition();
         return;
      }
      if (angle >= mAnimateTarget)
      {
         angle = mAnimateTarget;
         mAnimating = false;
      }
      mTimeOfDay = angle / 360.0f;
      recomputeSunPosition();
      return;
   }
   if (!mPlay)
   {
      recomputeSunPosition();
      return;
   }
   const F32 elevation = EnvMath::radiansToDegrees(mElevation);
   // Day reaches 10 degrees below the horizon at both ends: 355 and 185 count as day, 200 as
   // night. The test uses the unfolded elevation, not the light's real height.
   const bool sunUp = elevation > 350.0f || (elevation >= 0.0f && elevation < 190.0f);
   const F32 scale = sunUp ? mDayScale : mNightScale;
   // At scale 1 a full turn takes mDayLength seconds: with 120, each tick adds 0.032 / 120, about
   // 0.000267.
   const F32 next = EnvMath::wrapDownToUnit(mTimeOfDay + scale * kTickSeconds / mDayLength);
   // A step that is no number (a day length near 0, an infinite scale) leaves the time.
   if (std::isfinite(next))
      mTimeOfDay = next;
   recomputeSunPosition();
}

void TimeOfDay::setTimeOfDay(F32 time)
{
   if (!std::isfinite(time))
   {
      Con::errorPrintf("TimeOfDay::setTimeOfDay - the time %g is no finite number", double(time));
      return;
   }
   mTimeOfDay = EnvMath::wrapUpToUnit(EnvMath::wrapDownToUnit(time));
   recomputeSunPosition();
   markDirtyBits(OrbitMask);
}

void TimeOfDay::setDayLength(F32 seconds)
{
   // Zero, negative and not-a-number lengths are ignored silently, which keeps them from becoming
   // the divisor in tickStep.
   if (seconds > 0.0f)
   {
      mDayLength = seconds;
      markDirtyBits(OrbitMask);
   }
}

void TimeOfDay::setPlay(bool enabled)
{
   mPlay = enabled;
   markDirtyBits(OrbitMask);
}

void TimeOfDay::animate(F32 elevation, F32 degreesPerSecond)
{
   // Stopping first means that both early returns below leave no earlier animation running.
   mAnimating = false;
   const S32 whole = EnvMath::truncateToS32(elevation);
   // The target is a whole degree from 0 to 360: 45.7 becomes 45, 400 becomes 360 and -5 becomes
   // 0.
   mAnimateTarget = F32(whole < 0 ? 0 : (whole > 360 ? 360 : whole));
   if (!std::isfinite(degreesPerSecond))
   {
      Con::errorPrintf("TimeOfDay::animate - the speed %g is no finite number", double(degreesPerSecond));
      return;
   }
   const F32 current = mTimeOfDay * 360.0f;
   // A target behind the current angle is taken a turn further on, so standing at 360 with target
   // 0 gives distance 0 and starts nothing.
   const F32 distance = (current > mAnimateTarget ? mAnimateTarget + 360.0f : mAnimateTarget) - current;
   if (distance > -0.000001f && distance < 0.000001f)
      return;
   mAnimateSpeed = degreesPerSecond;
   mAnimating = true;
}

void TimeOfDay::addTimeOfDayEvent(F32 elevation, const String& identifier)
{
   TimeOfDayEvent entry{elevation, identifier};
   if (mEvents.empty() || !(elevation < mEvents.last().triggerElevation))
   {
      mEvents.push_back(entry);
      return;
   }
   // Inserting before the first greater elevation keeps the list ascending and puts equal ones in
   // order of arrival: adding 20 to 10, 20, 30 places it at index 2.
   for (U32 i = 0; i < mEvents.size(); i++)
      if (mEvents[i].triggerElevation > elevation)
      {
         mEvents.insert(i, entry);
         return;
      }
   mEvents.push_back(entry);
}
