#include "sfx/sfxDescription.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "core/util/str.h"
#include "math/mathTypes.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTypes.h"

#include <algorithm>
#include <cmath>
#include <limits>

IMPLEMENT_CO_DATABLOCK_V1(SFXDescription);
DefineSimCreateExport(SFXDescription);
SIM_REF_TYPE(SFXDescription);

namespace
{
template<class T> T clampValue(T value, T low, T high)
{
   return value < low ? low : (value > high ? high : value);
}

/// A float that is not finite takes the default: peers and scripts can send any bit pattern.
void keepFiniteOr(F32& value, F32 fallback)
{
   if (!std::isfinite(value))
      value = fallback;
}

/// A value of 0..1 in n bits: the low n bits of trunc(value * (2^n - 1)).
void writeUnit(BitStream* stream, F32 value, S32 bits)
{
   F32 scaled = std::isfinite(value) ? value * F32((1 << bits) - 1) : 0.0f;
   S64 truncated = (scaled > 2.0e9f || scaled < -2.0e9f) ? 0 : S64(scaled);
   stream->writeIntBits(U32(truncated) & ((1u << bits) - 1), bits);
}

F32 readUnit(BitStream* stream, S32 bits)
{
   return F32(stream->readIntBits(bits)) / F32((1 << bits) - 1);
}

void writeRanged(BitStream* stream, S32 value, S32 low, S32 high)
{
   stream->writeIntInRange(clampValue(value, low, high), low, high);
}

void writeRatio(BitStream* stream, F32 value, F32 ratio)
{
   F32 unit = std::isfinite(value) ? clampValue(value, 0.0f, ratio) / ratio : 0.0f;
   stream->writeIntBits(U32(std::floor(unit * 127.0f)), 7);
}

F32 readRatio(BitStream* stream, F32 ratio)
{
   return F32(stream->readIntBits(7)) / 127.0f * ratio;
}

void writeEase(BitStream* stream, const EaseF& ease)
{
   stream->writeU32(ease.dir);
   stream->writeU32(ease.type);
   stream->writeF32(ease.param[0]);
   stream->writeF32(ease.param[1]);
}

void readEase(BitStream* stream, EaseF& ease)
{
   stream->readU32(ease.dir);
   stream->readU32(ease.type);
   stream->readF32(ease.param[0]);
   stream->readF32(ease.param[1]);
   keepFiniteOr(ease.param[0], -1.0f);
   keepFiniteOr(ease.param[1], -1.0f);
}

S32 sReverbFlagDirectHFAuto = 1;
S32 sReverbFlagRoomAuto = 2;
S32 sReverbFlagRoomHFAuto = 4;
S32 sReverbFlagInstance0 = 16;
S32 sReverbFlagInstance1 = 32;
S32 sReverbFlagInstance2 = 64;
S32 sReverbFlagInstance3 = 128;
} // namespace

void SFXDescription::consoleInit()
{
   Con::bindTypedConstant("SFXDescription::REVERB_DIRECTHFAUTO", TypeS32, &sReverbFlagDirectHFAuto,
                          "Automatic setting of SFXDescription::reverbDirect due to distance to listener.");
   Con::bindTypedConstant("SFXDescription::REVERB_ROOMAUTO", TypeS32, &sReverbFlagRoomAuto,
                          "Automatic setting of SFXDescription::reverbRoom due to distance to listener.");
   Con::bindTypedConstant("SFXDescription::REVERB_ROOMHFAUTO", TypeS32, &sReverbFlagRoomHFAuto,
                          "Automatic setting of SFXDescription::reverbRoomHF due to distance to listener.");
   Con::bindTypedConstant(
       "SFXDescription::REVERB_INSTANCE0", TypeS32, &sReverbFlagInstance0,
       "EAX4/SFX/GameCube/Wii: Specify channel to target reverb instance 0.  Default target.");
   Con::bindTypedConstant("SFXDescription::REVERB_INSTANCE1", TypeS32, &sReverbFlagInstance1,
                          "EAX4/SFX/GameCube/Wii: Specify channel to target reverb instance 1.");
   Con::bindTypedConstant("SFXDescription::REVERB_INSTANCE2", TypeS32, &sReverbFlagInstance2,
                          "EAX4/SFX/GameCube/Wii: Specify channel to target reverb instance 2.");
   Con::bindTypedConstant("SFXDescription::REVERB_INSTANCE3", TypeS32, &sReverbFlagInstance3,
                          "EAX4/SFX/GameCube/Wii: Specify channel to target reverb instance 3.");
}

#define DESC_FIELD(name, type, member, docs) registerField(name, type, Offset(member, SFXDescription), docs)

void SFXDescription::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SFXDescription);
   beginFieldGroup("Playback");
   DESC_FIELD("sourceGroup", TypeSFXSourceName, mSourceGroup,
              "Group that sources playing with this description should be put into.");
   DESC_FIELD("volume", TypeF32, mVolume, "Base volume level for the sound.");
   DESC_FIELD("pitch", TypeF32, mPitch, "Pitch shift to apply to playback.");
   DESC_FIELD("isLooping", TypeBool, mIsLooping, "If true, the sound will be played in an endless loop.");
   DESC_FIELD("priority", TypeF32, mPriority,
              "Priority level for virtualization of sounds (1 = base level).");
   DESC_FIELD("useHardware", TypeBool, mUseHardware, "Whether the sound is allowed to be mixed in hardware.");
   registerFieldElements("parameters", TypeSFXParameterName, Offset(mParameters, SFXDescription),
                         MaxNumParameters,
                         "Names of the parameters to which sources using this description will "
                         "automatically be linked.");
   endFieldGroup("Playback");

   beginFieldGroup("Fading");
   DESC_FIELD("fadeInTime", TypeF32, mFadeInTime,
              "Number of seconds to gradually fade in volume from zero when "
              "playback starts.");
   DESC_FIELD("fadeOutTime", TypeF32, mFadeOutTime,
              "Number of seconds to gradually fade out volume down to zero "
              "when playback is stopped or paused.");
   DESC_FIELD("fadeInEase", TypeEaseF, mFadeInEase, "Easing curve for fade-in transition.");
   DESC_FIELD("fadeOutEase", TypeEaseF, mFadeOutEase, "Easing curve for fade-out transition.");
   DESC_FIELD("fadeLoops", TypeBool, mFadeLoops,
              "Fade each cycle of a loop in and/or out; otherwise only fade-in "
              "first cycle.");
   endFieldGroup("Fading");

   beginFieldGroup("3D");
   DESC_FIELD("is3D", TypeBool, mIs3D,
              "If true, sounds played with this description will have a position and "
              "orientation in space.");
   DESC_FIELD("referenceDistance", TypeF32, mMinDistance, "Distance at which volume attenuation begins.");
   DESC_FIELD("maxDistance", TypeF32, mMaxDistance, "The distance at which attenuation stops.");
   DESC_FIELD("scatterDistance", TypePoint3F, mScatterDistance,
              "Bounds on random displacement of 3D sound "
              "positions.");
   DESC_FIELD("coneInsideAngle", TypeS32, mConeInsideAngle, "Inner sound cone angle in degrees.");
   DESC_FIELD("coneOutsideAngle", TypeS32, mConeOutsideAngle, "Outer sound cone angle in degrees.");
   DESC_FIELD("coneOutsideVolume", TypeF32, mConeOutsideVolume, "Volume scale factor outside of outer cone.");
   DESC_FIELD("rolloffFactor", TypeF32, mRolloffFactor,
              "Scale factor to apply to logarithmic distance "
              "attenuation curve. If -1, the global rolloff setting "
              "is used.");
   endFieldGroup("3D");

   beginFieldGroup("Streaming");
   DESC_FIELD("isStreaming", TypeBool, mIsStreaming,
              "If true, incrementally stream sounds; otherwise sounds are "
              "loaded in full.");
   DESC_FIELD("streamPacketSize", TypeS32, mStreamPacketSize,
              "Number of seconds of sample data per single "
              "streaming packet.");
   DESC_FIELD("streamReadAhead", TypeS32, mStreamReadAhead,
              "Number of sample packets to read and buffer in "
              "advance.");
   endFieldGroup("Streaming");

   beginFieldGroup("Reverb");
   DESC_FIELD("useCustomReverb", TypeBool, mUseCustomReverb,
              "If true, use the reverb properties defined here on "
              "sounds.");
   DESC_FIELD("reverbDirect", TypeS32, mReverb.direct, "Direct path level (at low and mid frequencies).");
   DESC_FIELD("reverbDirectHF", TypeS32, mReverb.directHF, "Relative direct path level at high frequencies.");
   DESC_FIELD("reverbRoom", TypeS32, mReverb.room, "Room effect level (at low and mid frequencies).");
   DESC_FIELD("reverbRoomHF", TypeS32, mReverb.roomHF, "Relative room effect level at high frequencies.");
   DESC_FIELD("reverbObstruction", TypeS32, mReverb.obstruction,
              "Main obstruction control (attenuation at high "
              "frequencies).");
   DESC_FIELD("reverbObstructionLFRatio", TypeF32, mReverb.obstructionLFRatio,
              "Obstruction low-frequency level "
              "re. main control.");
   DESC_FIELD("reverbOcclusion", TypeS32, mReverb.occlusion,
              "Main occlusion control (attenuation at high "
              "frequencies).");
   DESC_FIELD("reverbOcclusionLFRatio", TypeF32, mReverb.occlusionLFRatio,
              "Occlusion low-frequency level re. "
              "main control.");
   DESC_FIELD("reverbOcclusionRoomRatio", TypeF32, mReverb.occlusionRoomRatio,
              "Relative occlusion control for "
              "room effect.");
   DESC_FIELD("reverbOcclusionDirectRatio", TypeF32, mReverb.occlusionDirectRatio,
              "Relative occlusion control "
              "for direct path.");
   DESC_FIELD("reverbExclusion", TypeS32, mReverb.exclusion,
              "Main exclusion control (attenuation at high "
              "frequencies).");
   DESC_FIELD("reverbExclusionLFRatio", TypeF32, mReverb.exclusionLFRatio,
              "Exclusion low-frequency level re. "
              "main control.");
   DESC_FIELD("reverbOutsideVolumeHF", TypeS32, mReverb.outsideVolumeHF,
              "Outside sound cone level at high "
              "frequencies.");
   DESC_FIELD("reverbDopplerFactor", TypeF32, mReverb.dopplerFactor, "Per-source doppler factor.");
   DESC_FIELD("reverbReverbRolloffFactor", TypeF32, mReverb.reverbRolloffFactor,
              "Per-source logarithmic "
              "falloff factor.");
   DESC_FIELD("reverbRoomRolloffFactor", TypeF32, mReverb.roomRolloffFactor, "Room effect falloff factor.");
   DESC_FIELD("reverbAirAbsorptionFactor", TypeF32, mReverb.airAbsorptionFactor,
              "Multiplies "
              "SFXEnvironment::airAbsorptionHR.");
   DESC_FIELD("reverbFlags", TypeS32, mReverb.flags, "Bitfield combination of per-sound reverb flags.");
   endFieldGroup("Reverb");

   Parent::initPersistFields();
}

#undef DESC_FIELD

namespace
{
/// An optional '-' and one to nine digits: a channel number as older scripts wrote it.
bool isChannelNumber(const char* text)
{
   if (*text == '-')
      text++;
   U32 digits = 0;
   for (; *text; text++, digits++)
      if (*text < '0' || *text > '9')
         return false;
   return digits > 0 && digits <= 9;
}
} // namespace

SFXSource* sfxSourceGroupOfOldChannel(const char* channel)
{
   if (!channel || !isChannelNumber(channel))
      return nullptr;
   const String number(channel);
   const char* found = Con::evaluateScriptFormatted("return sfxOldChannelToGroup( %s );", number.chars());
   return dynamic_cast<SFXSource*>(Sim::lookupObject(found ? found : ""));
}

bool SFXDescription::onAdd()
{
   if (!Parent::onAdd())
      return false;

   if (SimSet* set = Sim::getSFXDescriptionSet())
      set->addObject(this);

   // Descriptions of older scripts name a channel; the game's scripts map it to a source group.
   static StringTableEntry sChannel = gInternTable->intern("channel");
   const char* channel = lookupFieldValue(sChannel, nullptr);
   if (channel && channel[0])
   {
      if (SFXSource* source = sfxSourceGroupOfOldChannel(channel))
         mSourceGroup = source;
      else
         Con::errorPrintf("SFXDescription::onAdd - could not resolve channel '%s' to SFXSource", channel);
   }

   validate();
   return true;
}

void SFXDescription::onRemove()
{
   Parent::onRemove();
}

void SFXDescription::validate()
{
   // Values that are not finite (a broken script or a patched peer) take their defaults first.
   keepFiniteOr(mVolume, 1.0f);
   keepFiniteOr(mPitch, 1.0f);
   keepFiniteOr(mPriority, 1.0f);
   keepFiniteOr(mFadeInTime, 0.0f);
   keepFiniteOr(mFadeOutTime, 0.0f);
   keepFiniteOr(mMinDistance, 1.0f);
   keepFiniteOr(mMaxDistance, 100.0f);
   keepFiniteOr(mConeOutsideVolume, 1.0f);
   keepFiniteOr(mRolloffFactor, -1.0f);
   keepFiniteOr(mScatterDistance.x, 0.0f);
   keepFiniteOr(mScatterDistance.y, 0.0f);
   keepFiniteOr(mScatterDistance.z, 0.0f);
   keepFiniteOr(mReverb.obstructionLFRatio, 0.0f);
   keepFiniteOr(mReverb.occlusionLFRatio, 0.25f);
   keepFiniteOr(mReverb.occlusionRoomRatio, 1.5f);
   keepFiniteOr(mReverb.occlusionDirectRatio, 1.0f);
   keepFiniteOr(mReverb.exclusionLFRatio, 1.0f);
   keepFiniteOr(mReverb.dopplerFactor, 0.0f);
   keepFiniteOr(mReverb.reverbRolloffFactor, 0.0f);
   keepFiniteOr(mReverb.roomRolloffFactor, 0.0f);
   keepFiniteOr(mReverb.airAbsorptionFactor, 1.0f);

   mVolume = clampValue(mVolume, 0.0f, 1.0f);
   if (mPitch <= 0.0f)
      mPitch = 1.0f;
   if (mFadeInTime < 0.0f)
      mFadeInTime = 0.0f;
   if (mFadeOutTime < 0.0f)
      mFadeOutTime = 0.0f;
   if (mRolloffFactor < 0.0f)
      mRolloffFactor = -1.0f;
   if (mMinDistance < 0.0f)
      mMinDistance = 0.0f;
   if (mMinDistance >= mMaxDistance)
   {
      // Past about 2^17 adding 0.01 changes nothing: the next float up keeps max above min.
      if (mMinDistance >= std::numeric_limits<F32>::max())
         mMinDistance = std::nextafter(std::numeric_limits<F32>::max(), 0.0f);
      mMaxDistance =
          std::max(mMinDistance + 0.01f, std::nextafter(mMinDistance, std::numeric_limits<F32>::max()));
   }

   mConeInsideAngle = mConeInsideAngle > 360 ? 360 : mConeInsideAngle;
   if (mConeInsideAngle <= 0)
      mConeInsideAngle = 0;
   mConeOutsideVolume = clampValue(mConeOutsideVolume, 0.0f, 1.0f);
   mConeOutsideAngle = mConeOutsideAngle > 360 ? 360 : mConeOutsideAngle;
   if (mConeOutsideAngle < mConeInsideAngle)
      mConeOutsideAngle = mConeInsideAngle;

   if (!mIs3D)
      mUseCustomReverb = false;

   // Packets of 0 seconds or no read-ahead would leave a streamed sound without data; the wire
   // carries 8 bits of each.
   mStreamPacketSize = clampValue(mStreamPacketSize, 1, 255);
   mStreamReadAhead = clampValue(mStreamReadAhead, 1, 16);

   mReverb.direct = clampValue(mReverb.direct, -10000, 1000);
   mReverb.directHF = clampValue(mReverb.directHF, -10000, 0);
   mReverb.room = clampValue(mReverb.room, -10000, 1000);
   mReverb.roomHF = clampValue(mReverb.roomHF, -10000, 0);
   mReverb.obstruction = clampValue(mReverb.obstruction, -10000, 0);
   mReverb.obstructionLFRatio = clampValue(mReverb.obstructionLFRatio, 0.0f, 1.0f);
   mReverb.occlusion = clampValue(mReverb.occlusion, -10000, 0);
   mReverb.occlusionLFRatio = clampValue(mReverb.occlusionLFRatio, 0.0f, 1.0f);
   mReverb.occlusionRoomRatio = clampValue(mReverb.occlusionRoomRatio, 0.0f, 10.0f);
   mReverb.occlusionDirectRatio = clampValue(mReverb.occlusionDirectRatio, 0.0f, 10.0f);
   mReverb.exclusion = clampValue(mReverb.exclusion, -10000, 0);
   mReverb.exclusionLFRatio = clampValue(mReverb.exclusionLFRatio, 0.0f, 1.0f);
   mReverb.outsideVolumeHF = clampValue(mReverb.outsideVolumeHF, -10000, 0);
   mReverb.dopplerFactor = clampValue(mReverb.dopplerFactor, 0.0f, 10.0f);
   mReverb.reverbRolloffFactor = clampValue(mReverb.reverbRolloffFactor, 0.0f, 10.0f);
   mReverb.roomRolloffFactor = clampValue(mReverb.roomRolloffFactor, 0.0f, 10.0f);
   mReverb.airAbsorptionFactor = clampValue(mReverb.airAbsorptionFactor, 0.0f, 10.0f);
}

void SFXDescription::inspectPostApply()
{
   Parent::inspectPostApply();
   validate();
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->notifyDescriptionChanged(this);
}

void SFXDescription::packData(BitStream* stream)
{
   Parent::packData(stream);

   writeUnit(stream, mVolume, 6);
   writeUnit(stream, mPitch, 6);
   writeUnit(stream, mPriority, 6);

   stream->putFlag(mIsLooping);
   stream->putFlag(mFadeLoops);
   stream->putFlag(mIsStreaming);
   stream->putFlag(mIs3D);
   stream->putFlag(mUseCustomReverb);
   stream->putFlag(mUseHardware);

   sfxWriteSource(stream, mSourceGroup);

   if (mIs3D)
   {
      stream->writeF32(mMinDistance);
      stream->writeF32(mMaxDistance);
      stream->writeF32(mRolloffFactor);
      stream->writeF32(mScatterDistance.x);
      stream->writeF32(mScatterDistance.y);
      stream->writeF32(mScatterDistance.z);
      stream->writeIntBits(U32(mConeInsideAngle), 9);
      stream->writeIntBits(U32(mConeOutsideAngle), 9);
      writeUnit(stream, mConeOutsideVolume, 6);

      if (mUseCustomReverb)
      {
         writeRanged(stream, mReverb.direct, -10000, 1000);
         writeRanged(stream, mReverb.directHF, -10000, 0);
         writeRanged(stream, mReverb.room, -10000, 1000);
         writeRanged(stream, mReverb.roomHF, -10000, 0);
         writeRanged(stream, mReverb.obstruction, -10000, 0);
         writeRatio(stream, mReverb.obstructionLFRatio, 1.0f);
         writeRanged(stream, mReverb.occlusion, -10000, 0);
         writeRatio(stream, mReverb.occlusionLFRatio, 1.0f);
         writeRatio(stream, mReverb.occlusionRoomRatio, 10.0f);
         writeRatio(stream, mReverb.occlusionDirectRatio, 10.0f);
         writeRanged(stream, mReverb.exclusion, -10000, 0);
         writeRatio(stream, mReverb.exclusionLFRatio, 1.0f);
         writeRanged(stream, mReverb.outsideVolumeHF, -10000, 0);
         writeRatio(stream, mReverb.dopplerFactor, 10.0f);
         writeRatio(stream, mReverb.reverbRolloffFactor, 10.0f);
         writeRatio(stream, mReverb.roomRolloffFactor, 10.0f);
         writeRatio(stream, mReverb.airAbsorptionFactor, 10.0f);
         stream->writeIntBits(U32(mReverb.flags), 6);
      }
   }

   stream->writeF32(mFadeInTime);
   stream->writeF32(mFadeOutTime);
   stream->writeIntBits(U32(mStreamPacketSize), 8);
   stream->writeIntBits(U32(mStreamReadAhead), 8);
   writeEase(stream, mFadeInEase);
   writeEase(stream, mFadeOutEase);

   for (StringTableEntry parameter : mParameters)
      if (stream->putFlag(parameter && parameter[0]))
         stream->writePackedString(parameter);
}

void SFXDescription::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);

   mVolume = readUnit(stream, 6);
   mPitch = readUnit(stream, 6);
   mPriority = readUnit(stream, 6);

   mIsLooping = stream->getFlag();
   mFadeLoops = stream->getFlag();
   mIsStreaming = stream->getFlag();
   mIs3D = stream->getFlag();
   mUseCustomReverb = stream->getFlag();
   mUseHardware = stream->getFlag();

   String errorText;
   if (!sfxReadAndResolve(stream, &mSourceGroup, errorText))
      Con::errorPrintf("SFXDescription::unpackData: %s", errorText.chars());

   if (mIs3D)
   {
      stream->readF32(mMinDistance);
      stream->readF32(mMaxDistance);
      stream->readF32(mRolloffFactor);
      stream->readF32(mScatterDistance.x);
      stream->readF32(mScatterDistance.y);
      stream->readF32(mScatterDistance.z);
      mConeInsideAngle = S32(stream->readIntBits(9));
      mConeOutsideAngle = S32(stream->readIntBits(9));
      mConeOutsideVolume = readUnit(stream, 6);

      if (mUseCustomReverb)
      {
         mReverb.direct = stream->readIntInRange(-10000, 1000);
         mReverb.directHF = stream->readIntInRange(-10000, 0);
         mReverb.room = stream->readIntInRange(-10000, 1000);
         mReverb.roomHF = stream->readIntInRange(-10000, 0);
         mReverb.obstruction = stream->readIntInRange(-10000, 0);
         mReverb.obstructionLFRatio = readRatio(stream, 1.0f);
         mReverb.occlusion = stream->readIntInRange(-10000, 0);
         mReverb.occlusionLFRatio = readRatio(stream, 1.0f);
         mReverb.occlusionRoomRatio = readRatio(stream, 10.0f);
         mReverb.occlusionDirectRatio = readRatio(stream, 10.0f);
         mReverb.exclusion = stream->readIntInRange(-10000, 0);
         mReverb.exclusionLFRatio = readRatio(stream, 1.0f);
         mReverb.outsideVolumeHF = stream->readIntInRange(-10000, 0);
         mReverb.dopplerFactor = readRatio(stream, 10.0f);
         mReverb.reverbRolloffFactor = readRatio(stream, 10.0f);
         mReverb.roomRolloffFactor = readRatio(stream, 10.0f);
         mReverb.airAbsorptionFactor = readRatio(stream, 10.0f);
         mReverb.flags = S32(stream->readIntBits(6));
      }
   }

   stream->readF32(mFadeInTime);
   stream->readF32(mFadeOutTime);
   mStreamPacketSize = S32(stream->readIntBits(8));
   mStreamReadAhead = S32(stream->readIntBits(8));
   readEase(stream, mFadeInEase);
   readEase(stream, mFadeOutEase);

   for (StringTableEntry& parameter : mParameters)
   {
      parameter = nullptr;
      if (stream->getFlag())
      {
         char name[256];
         stream->readPackedString(name);
         parameter = gInternTable->intern(name);
      }
   }

   // Floats straight off the wire: what is not finite takes its default before anything reads it.
   validate();
}
