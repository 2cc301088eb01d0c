#pragma once

// SFXNullVoice: a voice whose channel is a clock over game time (the virtual milliseconds the main
// loop advances), so a sound on the null device lasts exactly its duration of game time unless it
// loops. It runs the status machine of every voice; its device operations drive the clock.

#include "core/util/genericTimeSource.h"
#include "sfx/sfxVoice.h"

class SFXNullBuffer;

class SFXNullVoice : public SFXVoice
{
public:
   explicit SFXNullVoice(SFXNullBuffer* buffer);
   ~SFXNullVoice() override;

   /// Asks the clock for every playing voice: the null buffer has no stream to signal its end.
   SFXStatus getStatus() override;
   void play(bool looping) override;
   /// Moves the clock directly; a position set before the start becomes the starting position.
   void setPosition(U32 sample) override;

   void setTransform(const MatrixF&) override {}
   void setVelocity(const VectorF&) override {}
   void setMinMaxDistance(F32, F32) override {}
   void setVolume(F32) override {}
   void setPitch(F32) override {}
   void setCone(F32, F32, F32) override {}

protected:
   SFXStatus queryDeviceStatus() override;
   void deviceStop() override;
   void devicePlay() override;
   void devicePause() override;
   void deviceSeek(U32 sample) override;
   U32 deviceTell() override;

private:
   static constexpr U32 NoPosition = U32_MAX;

   GenericTimeSource<VirtualMSTimer> mClock;
   bool mIsLooping = false;
   /// Milliseconds set while the clock was not running; the clock starts there.
   U32 mStartPosition = NoPosition;
};
