#pragma once

// SFXDescription: the playback settings shared by sounds (volume, pitch, looping, fades, 3D
// distances and cone, streaming and per-sound reverb). A datablock: scripts declare it on the
// server and it travels to clients in a compact bit form. Out-of-range values are corrected by
// validate, never refused. The device layer reads the looping, 3D, hardware and streaming fields.

#include "console/simDataBlock.h"
#include "math/mEase.h"
#include "math/mPoint3.h"
#include "sfx/sfxProperties.h"

class SFXSource;

/// The source group an older script's channel number names, through the game's
/// "sfxOldChannelToGroup"; null for a channel that is not a number of at most nine digits (only a
/// number goes into the script line) or that the function maps to no source.
SFXSource* sfxSourceGroupOfOldChannel(const char* channel);

class SFXDescription : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(SFXDescription);

   /// Parameter names a description or track may carry.
   static constexpr U32 MaxNumParameters = 8;

   SFXDescription() = default;

   static void initPersistFields();
   static void consoleInit();

   bool onAdd() override;
   void onWatchedObjectDeleted(SimObject* object) override;
   void onRemove() override;
   void inspectPostApply() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   /// Corrects every field into its range in place.
   void validate();

   /// The source new sources with this description join; null for none.
   SFXSource* mSourceGroup = nullptr;
   F32 mVolume = 1.0f;
   F32 mPitch = 1.0f;
   bool mIsLooping = false;
   F32 mPriority = 1.0f;
   /// Allow mixing by the sound hardware.
   bool mUseHardware = false;
   StringTableEntry mParameters[MaxNumParameters] = {};

   F32 mFadeInTime = 0.0f;
   F32 mFadeOutTime = 0.0f;
   EaseF mFadeInEase;
   EaseF mFadeOutEase;
   /// Fade every cycle of a loop, not only the first fade-in.
   bool mFadeLoops = false;

   /// Positional sound.
   bool mIs3D = false;
   F32 mMinDistance = 1.0f;
   F32 mMaxDistance = 100.0f;
   Point3F mScatterDistance = Point3F(0.0f, 0.0f, 0.0f);
   S32 mConeInsideAngle = 360;
   S32 mConeOutsideAngle = 360;
   F32 mConeOutsideVolume = 1.0f;
   /// Scale of logarithmic attenuation; -1 uses the global rolloff factor.
   F32 mRolloffFactor = -1.0f;

   /// Stream the file in packets instead of loading it whole.
   bool mIsStreaming = false;
   /// Seconds of sample data per streaming packet.
   S32 mStreamPacketSize = 8;
   /// Packets read ahead while streaming.
   S32 mStreamReadAhead = 3;

   bool mUseCustomReverb = false;
   SFXSoundReverbProperties mReverb;
};
