#include "game/timeline/easeRemap.h"

#include "console/console.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/cameraMoves.h"
#include "game/timeline/floatCurve.h"
#include "game/timeline/keyedLists.h"

#include <cmath>

namespace
{
/// A key at a time already held replaces that key's value and id.
void insertKey(Vector<TimeProgramEntry>& program, F32 time, F32 value)
{
   TimeProgramEntry entry;
   entry.time = time;
   entry.value = value;
   const U32 at = KeyedList::firstNotEarlier(program, time);
   if (at < program.size() && program[at].time == time)
      program[at] = entry;
   else if (at == program.size())
      program.push_back(entry);
   else
      program.insert(at, entry);
}

/// Whether a walk of 'span' in steps of 's' over the profile is one to make.
bool remapAllowed(const FloatCurve& profile, F32 span, F32 s, const char* operation)
{
   if (!(std::isfinite(s) && s > 0.0f) || !std::isfinite(span))
   {
      Con::errorPrintf("%s - a step of %g over %g is refused", operation, double(s), double(span));
      return false;
   }
   if (span / s > F32(kMaxEaseRemapKeys))
   {
      Con::errorPrintf("%s - %g steps are more than %u", operation, double(span / s), kMaxEaseRemapKeys);
      return false;
   }
   if (profile.keys.empty())
   {
      Con::errorPrintf("%s - no speed profile", operation);
      return false;
   }
   for (const FloatCurveKey& key : profile.keys)
      if (!(std::isfinite(key.value) && key.value > 0.0f) || !std::isfinite(key.time))
      {
         Con::errorPrintf("%s - speed %g at %g is refused", operation, double(key.value), double(key.time));
         return false;
      }
   return true;
}
} // namespace

bool buildEaseRemap(Vector<TimeProgramEntry>& program, FloatCurve& profile, F32 a, F32 b, F32 s)
{
   if (!remapAllowed(profile, b - a, s, "buildEaseRemap"))
   {
      profile.reset();
      return false;
   }
   for (FloatCurveKey& key : profile.keys)
      key.time = a + key.time * (b - a);
   profile.invalidateCache();
   insertKey(program, 0.0f, a);
   F32 elapsed = 0.0f;
   // Counted in whole steps so that the walk ends where its bound said.
   for (U32 k = 1; F32(k) * s < b - a && k <= kMaxEaseRemapKeys; k++)
   {
      const F32 x = F32(k) * s;
      elapsed += s / profile.sample(a + x);
      insertKey(program, elapsed, a + x);
   }
   profile.reset();
   return true;
}

F32 appendEaseRemap(Vector<TimeProgramEntry>& program, FloatCurve& profile, F32 a, F32 s)
{
   const F32 first = profile.keys.empty() ? 0.0f : profile.keys.first().time;
   const F32 last = profile.keys.empty() ? 0.0f : profile.keys.last().time;
   if (!remapAllowed(profile, last - first, s, "appendEaseRemap"))
   {
      profile.reset();
      return a;
   }
   // The walk the camera line's time programs are written with, over the profile's own times.
   return applySpeedCurve(program, profile, a, 0.0f, s);
}
