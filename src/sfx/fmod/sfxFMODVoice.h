#pragma once

// SFXFMODVoice: one buffer played on an FMOD channel. The channel is made when the voice first
// plays or seeks, paused, and gets every value the voice cached while it had none.

#include "fmod.h"
#include "sfx/sfxProperties.h"
#include "sfx/sfxVoice.h"

#include <atomic>

class SFXFMODBuffer;
class SFXFMODDevice;

class SFXFMODVoice : public SFXVoice
{
public:
   /// Which cached values a new channel must receive, in the order they are applied.
   enum DirtyFlags
   {
      MinMaxDistance = 0x1,
      Velocity = 0x2,
      Transform = 0x4,
      Volume = 0x8,
      Frequency = 0x10,
      Cone = 0x20,
      Priority = 0x40,
      Reverb = 0x80,
   };

   SFXFMODVoice(SFXFMODDevice* device, SFXFMODBuffer* buffer);
   ~SFXFMODVoice() override;

   void play(bool looping) override;
   void setTransform(const MatrixF& transform) override;
   void setVelocity(const VectorF& velocity) override;
   void setMinMaxDistance(F32 minDistance, F32 maxDistance) override;
   void setVolume(F32 volume) override;
   void setPitch(F32 pitch) override;
   void setCone(F32 innerAngle, F32 outerAngle, F32 outerVolume) override;
   void setReverb(const SFXSoundReverbProperties& reverb) override;
   void setPriority(F32 priority) override;
   bool isVirtual() const override;

   FMOD_CHANNEL* getChannel() const { return mChannel.load(); }
   U32 getDirtyFlags() const { return mDirtyFlags; }
   U32 getMode() const { return mMode; }

   /// FMOD's priority (0..256) for an engine priority (clamped to -2..2).
   static S32 toFMODPriority(F32 priority);
   /// The stream sample at channel byte 'position' of a ring of 'ringSize' bytes into which
   /// 'written' bytes went; ring size 0 for a sound FMOD holds whole.
   static U32 ringPositionToSample(U32 position, U32 ringSize, U32 written, U32 frameBytes);

protected:
   SFXStatus queryDeviceStatus() override;
   void deviceStop() override;
   void devicePlay() override;
   void devicePause() override;
   void deviceSeek(U32 sample) override;
   U32 deviceTell() override;

private:
   SFXFMODBuffer* fmodBuffer() const;
   bool is3D() const;
   /// Makes the channel, paused, with the cached values; false when FMOD gives none.
   bool createChannel();

   SFXFMODDevice* mDevice;
   /// Read by the sound update thread (positions, flushes) while the main thread plays and stops.
   std::atomic<FMOD_CHANNEL*> mChannel{nullptr};
   U32 mDirtyFlags = 0;
   U32 mMode = 0;
   F32 mMinDistance = 1.0f;
   F32 mMaxDistance = 100.0f;
   F32 mVolume = 1.0f;
   F32 mPriority = 0.0f;
   F32 mFrequency = 0.0f;
   F32 mConeInsideAngle = 360.0f;
   F32 mConeOutsideAngle = 360.0f;
   F32 mConeOutsideVolume = 1.0f;
   FMOD_VECTOR mVelocity{};
   FMOD_VECTOR mPosition{};
   FMOD_VECTOR mOrientation{};
   FMOD_REVERB_CHANNELPROPERTIES mReverb{};
};
