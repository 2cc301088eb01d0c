/*
 * Turns strings of key letters into moving values for a light's position, rotation, colour and
 * brightness. updateKeys derives a length and time scale for each component, and must run after
 * keys or periods change and before animate; preload and inspectPostApply see to that.
 * LightAnimData::animate turns the sim time into a time position, lets each channel overwrite the
 * components it animates, and stores the results in the LightInfo. Components without a usable
 * timeline keep the base value from the LightAnimState.
 */
#include "gameObjects/world/lightAnimData.h"

#include "console/simEvents.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "lighting/lightInfo.h"
#include "math/mMathFn.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace
{
/// Key letters as indices: "A" is 0, "Z" 25; other characters whatever their code gives.
S32 keyIndex(char key)
{
   // Case does not matter: "c" and "C" both give 2. The cast keeps toupper within the range it is
   // defined for.
   return S32(std::toupper(static_cast<unsigned char>(key))) - S32('A');
}

F32 readFinite(BitStream* stream)
{
   F32 value = 0.0f;
   stream->readF32(value);
   // A period that arrives as NaN or infinity becomes 0, which updateKeys treats as no animation.
   return std::isfinite(value) ? value : 0.0f;
}

template<U32 N> void packChannel(BitStream* stream, const LightAnimChannel<N>& channel)
{
   for (U32 i = 0; i < N; i++)
   {
      stream->writeF32(channel.valueA[i]);
      stream->writeF32(channel.valueZ[i]);
      stream->writeF32(channel.period[i]);
      // A string that was never set is a null pointer, and it travels as an empty string.
      stream->writePackedString(channel.keys[i] ? channel.keys[i] : "");
   }
}

template<U32 N> void unpackChannel(BitStream* stream, LightAnimChannel<N>& channel)
{
   for (U32 i = 0; i < N; i++)
   {
      channel.valueA[i] = readFinite(stream);
      channel.valueZ[i] = readFinite(stream);
      channel.period[i] = readFinite(stream);
      char keys[256];
      stream->readPackedString(keys);
      channel.keys[i] = gInternTable->intern(keys);
   }
}
} // namespace

// The scale counts the steps between letters, not the letters: "AZA" over a period of 2 has length
// 3 and scale (3 - 1) / 2 = 1. A single letter gives scale 0, so animate skips it just as it skips
// an empty string or a period of 0.
template<U32 N> void LightAnimChannel<N>::updateKeys()
{
   for (U32 i = 0; i < N; i++)
   {
      keyLength[i] = 0;
      timeScale[i] = 0.0f;
      if (keys[i] && keys[i][0] && period[i] > 0.0f)
      {
         keyLength[i] = S32(std::strlen(keys[i]));
         timeScale[i] = F32(keyLength[i] - 1) / period[i];
      }
   }
}

// With keys "AZA", period 2, A = 0 and Z = 50, time 0.5 gives x = 0.5 between letters 0 and 25.
// Smooth gives 12.5 * 2 = 25; stepwise stays at the first letter, 0.
template<U32 N> bool LightAnimChannel<N>::animate(F32 t, F32* values) const
{
   bool animated = false;
   for (U32 i = 0; i < N; i++)
   {
      if (timeScale[i] > -0.000001f && timeScale[i] < 0.000001f)
         continue;
      // A negative time (from a negative phase) wraps into the period like a positive one, and
      // neither rounding nor a vanishing period (a huge time scale) takes the key position past
      // the string.
      F32 position = std::fmod(t, period[i]);
      if (position < 0.0f)
         position += period[i];
      const S32 last = keyLength[i] - 1;
      F32 x = position * timeScale[i];
      // An infinite time scale times position 0 is NaN, which the clamp alone would not reliably
      // catch.
      x = std::isnan(x) ? 0.0f : std::min(std::max(x, 0.0f), F32(last));
      const S32 i0 = S32(std::floor(x));
      const S32 i1 = S32(std::ceil(x));
      const S32 k0 = keyIndex(keys[i][i0]);
      const S32 k1 = keyIndex(keys[i][i1]);
      // The letters A to Z span 25 steps, so Z lands on valueZ.
      const F32 step = (valueZ[i] - valueA[i]) / 25.0f;
      if (smooth[i])
         values[i] = valueA[i] + (F32(k0) + (x - F32(i0)) * F32(k1 - k0)) * step;
      else
         values[i] = valueA[i] + F32(k0) * step;
      animated = true;
   }
   return animated;
}

// The member templates are defined in this source file, so the sizes used elsewhere must be
// instantiated here; another N would not link.
template struct LightAnimChannel<3>;
template struct LightAnimChannel<1>;

void LightAnimData::updateKeys()
{
   mOffset.updateKeys();
   mRot.updateKeys();
   mColor.updateKeys();
   mBrightness.updateKeys();
}

bool LightAnimData::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   updateKeys();
   return true;
}

void LightAnimData::inspectPostApply()
{
   Parent::inspectPostApply();
   updateKeys();
}

void LightAnimData::packData(BitStream* stream)
{
   Parent::packData(stream);
   packChannel(stream, mOffset);
   packChannel(stream, mRot);
   packChannel(stream, mColor);
   packChannel(stream, mBrightness);
}

void LightAnimData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   unpackChannel(stream, mOffset);
   unpackChannel(stream, mRot);
   unpackChannel(stream, mColor);
   unpackChannel(stream, mBrightness);
}

bool LightAnimData::animate(LightInfo* light, LightAnimState* state)
{
   // Divides by the light's period, so the caller must ensure it is not 0, as
   // LightBase::submitLights does. With period 2 and phase 1, 4 seconds give t = 3.
   const F32 t = (F32(Sim::currentTime()) * 0.001f) / state->animationPeriod + state->animationPhase;

   MatrixF transform = state->transform;
   F32 angles[3] = {0.0f, 0.0f, 0.0f};
   if (mRot.animate(t, angles))
   {
      const EulerAnglesF radians(mDegToRad(angles[0]), mDegToRad(angles[1]), mDegToRad(angles[2]));
      transform.mul(MatrixF(radians));
   }
   F32 offset[3] = {0.0f, 0.0f, 0.0f};
   // The offset is added to the position as it is, so the rotation above does not turn its
   // direction.
   if (mOffset.animate(t, offset))
      transform.setPosition(transform.getPosition() + Point3F(offset[0], offset[1], offset[2]));
   light->mTransform = transform;

   ColorF color = state->color;
   // Writes up to three floats starting at red, which relies on red, green and blue lying next to
   // each other; alpha stays as given.
   mColor.animate(t, &color.red);
   light->mColor = color;

   F32 brightness = state->brightness;
   const bool animated = mBrightness.animate(t, &brightness);
   light->mBrightness = brightness;
   return animated;
}
