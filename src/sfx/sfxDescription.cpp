/*
 * Registers the script fields of a sound description, corrects their values and carries them
 * between server and client. Scripts write straight into the members through registered offsets,
 * so nothing is checked at that moment; validate does the correcting when the object is added,
 * after an edit in the inspector and at the end of unpackData. packData and unpackData mirror each
 * other bit by bit with no tags in between, so a change to one needs the same change in the other.
 * The source group is a raw pointer, set through WatchedSlot and cleared when the source is
 * deleted.
 */
#include "sfx/sfxDescription.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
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
// A NaN fails both comparisons and comes back unchanged, so float callers must replace values that
// are not finite first, as validate and writeRatio do.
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
   // With 6 bits, 0.8 becomes 50.4, is cut to 50 and reads back as 50/63, about 0.794. The ends 0
   // and 1 come back exactly.
   F32 scaled = std::isfinite(value) ? value * F32((1 << bits) - 1) : 0.0f;
   // Converting a float that the integer type cannot hold is undefined in C++, so huge values are
   // written as 0 before the cast can see them.
   S64 truncated = (scaled > 2.0e9f || scaled < -2.0e9f) ? 0 : S64(scaled);
   stream->writeIntBits(U32(truncated) & ((1u << bits) - 1), bits);
}

// Reverses writeUnit. Dividing by the largest n-bit number, not by 2^n, makes all bits set read as
// exactly 1, and the result cannot leave 0..1 whatever arrives.
F32 readUnit(BitStream* stream, S32 bits)
{
   return F32(stream->readIntBits(bits)) / F32((1 << bits) - 1);
}

// Clamps again because the members are public and can change after validate has run. The reader
// must pass the same low and high to readIntInRange, since the bounds are not sent.
void writeRanged(BitStream* stream, S32 value, S32 low, S32 high)
{
   stream->writeIntInRange(clampValue(value, low, high), low, high);
}

// Stores a value of 0..ratio in 7 bits, rounding down. For 1.5 with a ratio of 10, the unit is
// 0.15, times 127 is 19.05, so 19 is written and readRatio returns about 1.496. The ratio itself
// is not sent, so both sides must use the same one.
void writeRatio(BitStream* stream, F32 value, F32 ratio)
{
   F32 unit = std::isfinite(value) ? clampValue(value, 0.0f, ratio) / ratio : 0.0f;
   stream->writeIntBits(U32(std::floor(unit * 127.0f)), 7);
}

// The largest 7-bit number, 127, gives exactly the ratio, so the result stays within 0..ratio for
// any bits received.
F32 readRatio(BitStream* stream, F32 ratio)
{
   return F32(stream->readIntBits(7)) / 127.0f * ratio;
}

// Four 32-bit values with no loss of precision; readEase takes them in this same order.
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
   // validate does not look at the easing curves, so their parameters have to be made finite here;
   // -1 is the fallback for both.
   keepFiniteOr(ease.param[0], -1.0f);
   keepFiniteOr(ease.param[1], -1.0f);
}

// These are variables rather than literals because the console binds their addresses. Each is a
// single bit, so a script can add them: the three automatic modes together give 1 + 2 + 4 = 7.
S32 sReverbFlagDirectHFAuto = 1;
S32 sReverbFlagRoomAuto = 2;
S32 sReverbFlagRoomHFAuto = 4;
S32 sReverbFlagInstance0 = 16;
S32 sReverbFlagInstance1 = 32;
S32 sReverbFlagInstance2 = 64;
S32 sReverbFlagInstance3 = 128;
} // namespace

// Makes the reverb bits readable from scripts by name. The console is handed pointers, so what
// they point to must outlive the call, which the file-level variables do.
void SFXDescription::consoleInit()
{
   Con::bindTypedConstant("SFXDescription::REVERB_DIRECTHFAUTO", TypeS32, &sReverbFlagDirectHFAuto,
                          "reverbFlags bit: reverbDirect follows the distance to the listener.");
   Con::bindTypedConstant("SFXDescription::REVERB_ROOMAUTO", TypeS32, &sReverbFlagRoomAuto,
                          "reverbFlags bit: reverbRoom follows the distance to the listener.");
   Con::bindTypedConstant("SFXDescription::REVERB_ROOMHFAUTO", TypeS32, &sReverbFlagRoomHFAuto,
                          "reverbFlags bit: reverbRoomHF follows the distance to the listener.");
   Con::bindTypedConstant("SFXDescription::REVERB_INSTANCE0", TypeS32, &sReverbFlagInstance0,
                          "reverbFlags bit: the sound feeds reverb instance 0, the default one.");
   Con::bindTypedConstant("SFXDescription::REVERB_INSTANCE1", TypeS32, &sReverbFlagInstance1,
                          "reverbFlags bit: the sound feeds reverb instance 1.");
   Con::bindTypedConstant("SFXDescription::REVERB_INSTANCE2", TypeS32, &sReverbFlagInstance2,
                          "reverbFlags bit: the sound feeds reverb instance 2.");
   Con::bindTypedConstant("SFXDescription::REVERB_INSTANCE3", TypeS32, &sReverbFlagInstance3,
                          "reverbFlags bit: the sound feeds reverb instance 3.");
}

// Ties a script name to a member by its byte offset. The two names may differ, as with
// referenceDistance and mMinDistance, so renaming a member leaves scripts working while renaming
// the string breaks them. The ranges in the help texts are not enforced here but in validate.
#define DESC_FIELD(name, type, member, docs) registerField(name, type, Offset(member, SFXDescription), docs)

// Runs for the class, not for an object: it records where each field lies and what its type is.
// The reverb fields reach into the nested mReverb struct, yet scripts see them as flat names with
// a reverb prefix.
void SFXDescription::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SFXDescription);
   beginFieldGroup("Playback");
   // This field has its own setter because it holds a raw pointer to another object. Going through
   // WatchedSlot is what lets onWatchedObjectDeleted clear it; a plain write to the member would
   // leave it dangling once the source is deleted.
   registerFieldWithAccessors("sourceGroup", TypeSFXSourceName, Offset(mSourceGroup, SFXDescription),
                              &WatchedSlot::setField<SFXSource>, &defaultFieldGetFn,
                              "SFXSource that sources made with this description become children of.");
   DESC_FIELD("volume", TypeF32, mVolume, "Base volume, from 0 to 1.");
   DESC_FIELD("pitch", TypeF32, mPitch, "Playback speed factor; 0 or less becomes 1.");
   DESC_FIELD("isLooping", TypeBool, mIsLooping, "Play the sound over and over until it is stopped.");
   DESC_FIELD("priority", TypeF32, mPriority,
              "Weight of the sound when there are fewer voices than sounds; 1 is the base level.");
   DESC_FIELD("useHardware", TypeBool, mUseHardware,
              "Let the sound hardware mix the sound, where the device supports it.");
   // One name with MaxNumParameters elements. The array length also fixes how many presence flags
   // packData writes, so server and client must be built with the same value.
   registerFieldElements("parameters", TypeSFXParameterName, Offset(mParameters, SFXDescription),
                         MaxNumParameters,
                         "Names of the SFXParameters attached to every source made with this description.");
   endFieldGroup("Playback");

   beginFieldGroup("Fading");
   DESC_FIELD("fadeInTime", TypeF32, mFadeInTime,
              "Seconds of fade-in from silence when playback starts; at least 0.");
   DESC_FIELD("fadeOutTime", TypeF32, mFadeOutTime,
              "Seconds of fade-out to silence when playback stops or pauses; at least 0.");
   DESC_FIELD("fadeInEase", TypeEaseF, mFadeInEase, "Easing curve of the fade-in.");
   DESC_FIELD("fadeOutEase", TypeEaseF, mFadeOutEase, "Easing curve of the fade-out.");
   DESC_FIELD("fadeLoops", TypeBool, mFadeLoops,
              "Fade every cycle of a loop in and out, not only the first fade-in.");
   endFieldGroup("Fading");

   beginFieldGroup("3D");
   DESC_FIELD("is3D", TypeBool, mIs3D,
              "Give the sound a position and orientation in the world; read when a source is made.");
   DESC_FIELD("referenceDistance", TypeF32, mMinDistance,
              "Distance up to which the sound keeps its base volume; at least 0.");
   DESC_FIELD("maxDistance", TypeF32, mMaxDistance,
              "Distance beyond which the sound gets no quieter; kept above referenceDistance.");
   DESC_FIELD("scatterDistance", TypePoint3F, mScatterDistance,
              "Largest random shift, per axis, of a new 3D source's position.");
   DESC_FIELD("coneInsideAngle", TypeS32, mConeInsideAngle,
              "Angle in degrees of the inner cone, heard at full volume; 0 to 360.");
   DESC_FIELD("coneOutsideAngle", TypeS32, mConeOutsideAngle,
              "Angle in degrees of the outer cone; from coneInsideAngle to 360.");
   DESC_FIELD("coneOutsideVolume", TypeF32, mConeOutsideVolume,
              "Volume factor outside the outer cone, from 0 to 1.");
   DESC_FIELD("rolloffFactor", TypeF32, mRolloffFactor,
              "Scale of the logarithmic distance attenuation; -1, or any negative value, uses the global "
              "rolloff factor.");
   endFieldGroup("3D");

   beginFieldGroup("Streaming");
   DESC_FIELD("isStreaming", TypeBool, mIsStreaming,
              "Read the sound in packets while it plays instead of loading it whole.");
   DESC_FIELD("streamPacketSize", TypeS32, mStreamPacketSize, "Seconds of sound in each streaming packet.");
   DESC_FIELD("streamReadAhead", TypeS32, mStreamReadAhead, "Streaming packets read ahead of playback.");
   endFieldGroup("Streaming");

   beginFieldGroup("Reverb");
   DESC_FIELD("useCustomReverb", TypeBool, mUseCustomReverb,
              "Use the reverb values below for this sound; only for 3D sounds.");
   DESC_FIELD("reverbDirect", TypeS32, mReverb.direct,
              "Level of the direct path at low and mid frequencies, in millibels, -10000 to 1000.");
   DESC_FIELD("reverbDirectHF", TypeS32, mReverb.directHF,
              "Level of the direct path at high frequencies relative to reverbDirect, -10000 to 0.");
   DESC_FIELD("reverbRoom", TypeS32, mReverb.room,
              "Level of the room effect at low and mid frequencies, in millibels, -10000 to 1000.");
   DESC_FIELD("reverbRoomHF", TypeS32, mReverb.roomHF,
              "Level of the room effect at high frequencies relative to reverbRoom, -10000 to 0.");
   DESC_FIELD("reverbObstruction", TypeS32, mReverb.obstruction,
              "Obstruction: how much high frequencies are cut, -10000 to 0.");
   DESC_FIELD("reverbObstructionLFRatio", TypeF32, mReverb.obstructionLFRatio,
              "Low-frequency part of the obstruction, 0 to 1.");
   DESC_FIELD("reverbOcclusion", TypeS32, mReverb.occlusion,
              "Occlusion: how much high frequencies are cut, -10000 to 0.");
   DESC_FIELD("reverbOcclusionLFRatio", TypeF32, mReverb.occlusionLFRatio,
              "Low-frequency part of the occlusion, 0 to 1.");
   DESC_FIELD("reverbOcclusionRoomRatio", TypeF32, mReverb.occlusionRoomRatio,
              "Share of the occlusion applied to the room effect, 0 to 10.");
   DESC_FIELD("reverbOcclusionDirectRatio", TypeF32, mReverb.occlusionDirectRatio,
              "Share of the occlusion applied to the direct path, 0 to 10.");
   DESC_FIELD("reverbExclusion", TypeS32, mReverb.exclusion,
              "Exclusion: how much high frequencies are cut, -10000 to 0.");
   DESC_FIELD("reverbExclusionLFRatio", TypeF32, mReverb.exclusionLFRatio,
              "Low-frequency part of the exclusion, 0 to 1.");
   DESC_FIELD("reverbOutsideVolumeHF", TypeS32, mReverb.outsideVolumeHF,
              "High-frequency level outside the sound cone, -10000 to 0.");
   DESC_FIELD("reverbDopplerFactor", TypeF32, mReverb.dopplerFactor,
              "Doppler factor of this sound, 0 to 10.");
   DESC_FIELD("reverbReverbRolloffFactor", TypeF32, mReverb.reverbRolloffFactor,
              "Logarithmic falloff of this sound's reverb, 0 to 10.");
   DESC_FIELD("reverbRoomRolloffFactor", TypeF32, mReverb.roomRolloffFactor,
              "Falloff of the room effect, 0 to 10.");
   DESC_FIELD("reverbAirAbsorptionFactor", TypeF32, mReverb.airAbsorptionFactor,
              "Factor on the environment's air absorption, 0 to 10.");
   DESC_FIELD("reverbFlags", TypeS32, mReverb.flags, "Sum of the SFXDescription::REVERB_* bits.");
   endFieldGroup("Reverb");

   Parent::initPersistFields();
}

#undef DESC_FIELD

namespace
{
/// An optional '-' and one to nine digits: a channel number as older scripts wrote it.
bool isChannelNumber(const char* text)
{
   // The caller has already ruled out null. A lone '-' passes this step but is turned down at the
   // end, because no digit follows it.
   if (*text == '-')
      text++;
   U32 digits = 0;
   for (; *text; text++, digits++)
      if (*text < '0' || *text > '9')
         return false;
   // Nine digits reach 999999999 at most, which still fits a signed 32-bit integer; ten digits
   // could exceed it.
   return digits > 0 && digits <= 9;
}
} // namespace

SFXSource* sfxSourceGroupOfOldChannel(const char* channel)
{
   // The null test must come first, since isChannelNumber reads the first character at once.
   if (!channel || !isChannelNumber(channel))
      return nullptr;
   const String number(channel);
   // For channel "3" the line run is "return sfxOldChannelToGroup( 3 );". The function's answer is
   // then looked up as an object.
   const char* found = Con::evaluateScriptFormatted("return sfxOldChannelToGroup( %s );", number.chars());
   // The cast gives null both when no object is found and when the object found is not an
   // SFXSource, so callers have one failure to test for.
   return dynamic_cast<SFXSource*>(Sim::lookupObject(found ? found : ""));
}

// Joins the set of descriptions, resolves an old channel number and then corrects the values. A
// channel that cannot be resolved is only reported: the description is still added and keeps the
// source group it had.
bool SFXDescription::onAdd()
{
   if (!Parent::onAdd())
      return false;

   if (SimSet* set = Sim::getSFXDescriptionSet())
      set->addObject(this);

   // Descriptions of older scripts name a channel; the game's scripts map it to a source group.
   static StringTableEntry sChannel = gInternTable->intern("channel");
   // The name "channel" is not a registered field here, so it is looked up by its interned name
   // among the values the script gave the object.
   const char* channel = lookupFieldValue(sChannel, nullptr);
   if (channel && channel[0])
   {
      // A channel that resolves replaces a sourceGroup set in the same declaration.
      if (SFXSource* source = sfxSourceGroupOfOldChannel(channel))
         WatchedSlot::hold(this, mSourceGroup, source);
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

// Works in a fixed order: first values that are not finite, then ranges, and the fields that
// depend on another one after that one. Running it again on corrected values changes nothing, so
// it can be called after any edit.
void SFXDescription::validate()
{
   // Values that are not finite (a broken script or a patched peer) take their defaults first.
   keepFiniteOr(mVolume, 1.0f);
   // These replacements must come before the range checks below, because a NaN compares false with
   // everything and would slip through each of them.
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
   // Only the lower side is corrected; a pitch above 1 is kept as it is.
   if (mPitch <= 0.0f)
      mPitch = 1.0f;
   if (mFadeInTime < 0.0f)
      mFadeInTime = 0.0f;
   if (mFadeOutTime < 0.0f)
      mFadeOutTime = 0.0f;
   // Folds every negative value into the single marker -1, so -0.5 and -7 both end up meaning the
   // global factor.
   if (mRolloffFactor < 0.0f)
      mRolloffFactor = -1.0f;
   if (mMinDistance < 0.0f)
      mMinDistance = 0.0f;
   // The minimum is already at least 0 here, so a negative maximum also lands in this branch. The
   // maximum is the one that gives way: 50 and 20 become 50 and 50.01. Equal distances count as
   // wrong too, which keeps the span between them above 0.
   if (mMinDistance >= mMaxDistance)
   {
      // Past about 2^17 adding 0.01 changes nothing: the next float up keeps max above min.
      if (mMinDistance >= std::numeric_limits<F32>::max())
         mMinDistance = std::nextafter(std::numeric_limits<F32>::max(), 0.0f);
      // Takes the larger of two steps. For a minimum of 1000000 neighbouring floats are 0.0625
      // apart, so adding 0.01 is lost and the next float, 1000000.0625, is used. A minimum at the
      // very top of the float range was lowered by one step just before, which leaves room for
      // this.
      mMaxDistance =
          std::max(mMinDistance + 0.01f, std::nextafter(mMinDistance, std::numeric_limits<F32>::max()));
   }

   // The inner angle is settled first because the outer one is then raised to it: 400 inside and
   // 90 outside become 360 and 360. Both end within 0..360, which fits the 9 bits packData gives
   // them.
   mConeInsideAngle = mConeInsideAngle > 360 ? 360 : mConeInsideAngle;
   if (mConeInsideAngle <= 0)
      mConeInsideAngle = 0;
   mConeOutsideVolume = clampValue(mConeOutsideVolume, 0.0f, 1.0f);
   mConeOutsideAngle = mConeOutsideAngle > 360 ? 360 : mConeOutsideAngle;
   if (mConeOutsideAngle < mConeInsideAngle)
      mConeOutsideAngle = mConeInsideAngle;

   // Reverb values travel inside the 3D part of the packet, so the flag is dropped for a sound
   // without a position.
   if (!mIs3D)
      mUseCustomReverb = false;

   // Packets of 0 seconds or no read-ahead would leave a streamed sound without data; the wire
   // carries 8 bits of each.
   mStreamPacketSize = clampValue(mStreamPacketSize, 1, 255);
   mStreamReadAhead = clampValue(mStreamReadAhead, 1, 16);

   // The integer limits here are the same ones packData and unpackData use to size their bit
   // fields, and the upper limits of the ratios match the ratios passed there. Widening a range
   // only here would have the sender clamp it back.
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

// Corrects before notifying, so the sound system reads values already in range.
void SFXDescription::inspectPostApply()
{
   Parent::inspectPostApply();
   validate();
   // The singleton can be null, in which case there is nobody to notify and the edited values
   // simply stay in the description.
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->notifyDescriptionChanged(this);
}

// Writes levels and flags first, then the source group, the optional 3D and reverb parts, the
// fades and streaming values, and last the parameter names. Nothing in the stream marks where a
// field starts, so one field out of step garbles all that follow.
void SFXDescription::packData(BitStream* stream)
{
   Parent::packData(stream);

   writeUnit(stream, mVolume, 6);
   writeUnit(stream, mPitch, 6);
   writeUnit(stream, mPriority, 6);

   // The 3D and custom reverb flags have to go out before the parts they switch on, because the
   // reader decides from them whether those parts are there.
   stream->putFlag(mIsLooping);
   stream->putFlag(mFadeLoops);
   stream->putFlag(mIsStreaming);
   stream->putFlag(mIs3D);
   stream->putFlag(mUseCustomReverb);
   stream->putFlag(mUseHardware);

   sfxWriteSource(stream, mSourceGroup);

   // A sound without a position leaves this whole part out, and the receiver then keeps whatever
   // it already held in these fields.
   if (mIs3D)
   {
      // Distances and rolloff go as full floats: they have no fixed upper limit that a short bit
      // field could be scaled to.
      stream->writeF32(mMinDistance);
      stream->writeF32(mMaxDistance);
      stream->writeF32(mRolloffFactor);
      stream->writeF32(mScatterDistance.x);
      stream->writeF32(mScatterDistance.y);
      stream->writeF32(mScatterDistance.z);
      // 9 bits hold up to 511, enough for the 0..360 that validate allows.
      stream->writeIntBits(U32(mConeInsideAngle), 9);
      stream->writeIntBits(U32(mConeOutsideAngle), 9);
      writeUnit(stream, mConeOutsideVolume, 6);

      if (mUseCustomReverb)
      {
         // Each pair of bounds must equal the one in unpackData, as the number of bits depends on
         // them.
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
   // 8 bits hold up to 255, the largest packet length validate lets through.
   stream->writeIntBits(U32(mStreamPacketSize), 8);
   stream->writeIntBits(U32(mStreamReadAhead), 8);
   writeEase(stream, mFadeInEase);
   writeEase(stream, mFadeOutEase);

   // Writes one flag for each slot and a name only after a set flag, so two names cost eight flags
   // and two strings. Empty slots are marked rather than skipped, which keeps every name at its
   // own index.
   for (StringTableEntry parameter : mParameters)
      if (stream->putFlag(parameter && parameter[0]))
         stream->writePackedString(parameter);
}

// Reads in exactly the order packData writes and corrects the result at the end. Until that last
// step the members may hold values out of range.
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
   // An unknown group leaves the one held.
   SFXSource* group = mSourceGroup;
   // A failure is logged and reading goes on, because the rest of the packet still has to be
   // consumed in order.
   if (!sfxReadAndResolve(stream, &group, errorText))
      Con::errorPrintf("SFXDescription::unpackData: %s", errorText.chars());
   // Stored through WatchedSlot like the script field, so that deletion of the source clears the
   // pointer on this side too.
   WatchedSlot::hold(this, mSourceGroup, group);

   // Tests the flag just read from the stream, not an earlier local setting, so the branch matches
   // the one the sender took.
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

      // Can only be reached inside the 3D part, just as on the sending side.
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
      // The slot is cleared before its flag is read, so a name left from an earlier packet does
      // not survive when the sender has none there.
      parameter = nullptr;
      if (stream->getFlag())
      {
         char name[256];
         stream->readPackedString(name);
         // The slots store only pointers and the buffer is gone after this block, so the name is
         // interned to obtain text that lasts.
         parameter = gInternTable->intern(name);
      }
   }

   // Floats straight off the wire: what is not finite takes its default before anything reads it.
   validate();
}

// Clears the source group if the deleted object is the one held there, then passes the event on so
// the base class can drop what it watches itself.
void SFXDescription::onWatchedObjectDeleted(SimObject* object)
{
   WatchedSlot::forget(mSourceGroup, object);
   Parent::onWatchedObjectDeleted(object);
}
