#pragma once

// FMODAudioGrabber: the audio source of video capture on an FMOD device. A DSP unit in FMOD's mix
// hands every mixed block to it on FMOD's mixer thread; it keeps the last 32,768 frames as 16-bit
// stereo until the capture reads them.

#include "fmod.h"
#include "gfx/video/videoCapture.h"
#include "platform/threads/mutex.h"

class FMODAudioGrabber : public VideoAudioGrabber
{
public:
   static constexpr U32 Capacity = 32768;
   static constexpr U32 MaxPieceFrames = 1024;
   static constexpr U32 SampleRate = 48000;

   FMODAudioGrabber();

   void start() override;
   void stop() override;
   U32 getSamples(void* buffer, U32 bytes, U32& timeStamp) override;
   U32 getSampleRate() override { return SampleRate; }

   /// Copies 'frames' frames of 'channels' interleaved floats into the ring while capturing.
   void push(const float* samples, U32 frames, S32 channels);

   /// Creates the DSP unit and puts it into FMOD's mix; null (with an error line) when it fails.
   FMOD_DSP* createDSP();

   /// The read callback of the unit.
   static FMOD_RESULT readCallback(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length,
                                   int inChannels, int outChannels);

   U32 getReadPos() const { return mReadPos; }
   U32 getWritePos() const { return mWritePos; }
   U32 getAvailable() const { return mAvailable; }
   U32 getDroppedFrames() const { return mDroppedFrames; }

private:
   Mutex mLock;
   bool mCapturing = false;
   S16 mRing[Capacity * 2] = {};
   U32 mReadPos = 0;
   U32 mWritePos = 0;
   U32 mAvailable = 0;
   U32 mDroppedFrames = 0;
   U32 mTimeBase = 0;
};
