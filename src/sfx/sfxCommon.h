#pragma once

// Value types shared by every layer of the sound system.

#include "platform/types.h"

/// Status of sources and voices. Scripts see only Playing, Stopped and Paused; Blocked means
/// asked to play while the data is not ready, Transition that a status change is in progress.
enum SFXStatus
{
   SFXStatusNull = 0,
   SFXStatusPlaying = 1,
   SFXStatusStopped = 2,
   SFXStatusPaused = 3,
   SFXStatusBlocked = 4,
   SFXStatusTransition = 5,
};

/// Fixed underlying type: levels and scripts hand in any number, and devices ignore unknown ones.
enum SFXDistanceModel : S32
{
   SFXDistanceModelLinear = 0,
   SFXDistanceModelLogarithmic = 1,
};

/// The source properties a parameter can drive.
enum SFXChannel
{
   SFXChannelVolume = 0,
   SFXChannelPitch,
   SFXChannelPriority,
   SFXChannelPositionX,
   SFXChannelPositionY,
   SFXChannelPositionZ,
   SFXChannelRotationX,
   SFXChannelRotationY,
   SFXChannelRotationZ,
   SFXChannelVelocityX,
   SFXChannelVelocityY,
   SFXChannelVelocityZ,
   SFXChannelMinDistance,
   SFXChannelMaxDistance,
   SFXChannelConeInsideAngle,
   SFXChannelConeOutsideAngle,
   SFXChannelConeOutsideVolume,
   SFXChannelCursor,
   SFXChannelStatus,
   SFXChannelUser0,
   SFXChannelUser1,
   SFXChannelUser2,
   SFXChannelUser3,
   SFXChannelCount,
};

/// What a parameter tells the sources attached to it.
enum SFXParameterEvent
{
   SFXParameterEvent_ValueChanged = 0,
   SFXParameterEvent_Deleted = 1,
};

/// The layout of sample data: frameBits are the bits of one sample frame over all channels.
struct SFXFormat
{
   SFXFormat() = default;
   SFXFormat(U8 channelCount, U8 bitsPerFrame, U32 samplesPerSecond)
       : channels(channelCount), frameBits(bitsPerFrame), sampleRate(samplesPerSecond)
   {
   }

   U8 getChannels() const { return channels; }
   U8 getBitsPerSample() const { return frameBits; }
   U32 getBytesPerSample() const { return frameBits / 8; }
   U32 getBitsPerChannel() const { return channels ? frameBits / channels : 0; }
   U32 getSamplesPerSecond() const { return sampleRate; }
   /// Sample frames of 'milliseconds' (64-bit intermediate).
   U32 getSampleCount(U32 milliseconds) const { return U32(U64(milliseconds) * sampleRate / 1000); }
   /// Milliseconds of 'samples' frames; 0 without a rate.
   U32 getDuration(U32 samples) const { return sampleRate ? U32(U64(samples) * 1000 / sampleRate) : 0; }

   bool operator==(const SFXFormat& other) const
   {
      return channels == other.channels && frameBits == other.frameBits && sampleRate == other.sampleRate;
   }

   U8 channels = 0;
   U8 frameBits = 0;
   U32 sampleRate = 0;
};

// Defined by the sound system and its datablocks.
class SFXDescription;
class SFXListenerProperties;
class SFXReverbProperties;
class SFXSoundReverbProperties;
