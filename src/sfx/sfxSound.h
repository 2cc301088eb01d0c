#pragma once

// SFXSound: the source that plays one sound file of a profile. It takes its data as a device
// buffer from the profile, asks the device for a voice when it may be heard and passes its values
// on to that voice. Without a voice (culled, or no device) it plays on virtualised on its play
// timer, so that it resumes at the right place when it gets a voice again.

#include "core/stream/streamInterfaces.h"
#include "core/util/refBase.h"
#include "sfx/sfxSource.h"

class SFXBuffer;
class SFXDevice;
class SFXProfile;
class SFXVoice;

class SFXSound : public SFXSource, public IPositionable<U32>
{
   typedef SFXSource Parent;

public:
   DECLARE_CONOBJECT(SFXSound);

   SFXSound();
   SFXSound(SFXProfile* profile, SFXDescription* description);
   ~SFXSound() override;

   /// A registered, stopped sound of the profile without a voice, or null.
   static SFXSound* _create(SFXDevice* device, SFXProfile* profile);

   void onRemove() override;
   void onWatchedObjectDeleted(SimObject* object) override;

   /// Gives the sound a voice of the device.
   bool _allocVoice(SFXDevice* device);
   /// Takes the voice away, keeping the play position on the timer; false when it cannot.
   bool _releaseVoice();

   bool hasVoice() const;
   SFXVoice* getVoice() const;
   SFXBuffer* getBuffer() const;
   /// Milliseconds.
   U32 getDuration() const { return mDuration; }
   /// True when the buffer is ready to play.
   bool isReady() const;
   bool isBlocked();
   bool isVirtualized() override;

   /// The play cursor in milliseconds.
   U32 getPosition() override;
   void setPosition(U32 milliseconds) override;

   F32 _getPlayPosition() override { return F32(getPosition()) / 1000.0f; }
   F32 _getTotalPlayTime() override { return F32(mDuration) / 1000.0f; }

   void setMinMaxDistance(F32 minDistance, F32 maxDistance) override;
   void setCone(F32 innerAngle, F32 outerAngle, F32 outsideVolume) override;
   void setTransform(const MatrixF& transform) override;
   void setVelocity(const VectorF& velocity) override;

protected:
   void _updateStatus() override;
   void _onParameterEvent(SFXParameter* parameter, SFXParameterEvent event) override;
   void _updateVolume(const MatrixF& listener) override;
   void _updatePitch() override;
   void _updatePriority() override;
   void _play() override;
   void _pause() override;
   void _stop() override;

   void _onProfileChanged(SFXProfile* profile);
   void _reloadBuffer();
   bool is3D() const;
   U32 sampleRate() const;

   StrongWeakRefPtr<SFXVoice> mVoice;
   StrongWeakRefPtr<SFXBuffer> mBuffer;
   U32 mDuration = 0;
   SFXProfile* mConnectedProfile = nullptr;
};
