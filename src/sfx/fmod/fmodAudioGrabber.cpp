/*
 * Captures FMOD's mixed output into a ring of 16-bit stereo frames that a reader empties at its
 * own pace. createDSP installs readCallback in the mix; the callback passes the audio on and hands
 * the same block to push, while getSamples takes frames out. One mutex guards the ring, its
 * positions and the capturing flag. When the reader falls behind, the oldest frames give way to
 * new ones, so the mixer does not wait for space.
 */
#include "sfx/fmod/fmodAudioGrabber.h"

#include "sfx/fmod/sfxFMODDevice.h"

#include <algorithm>
#include <cstring>

namespace
{
/// The lock is held for the whole of a call and released on every way out.
class LockGuard
{
public:
   explicit LockGuard(Mutex& mutex) : mMutex(mutex) { mMutex.acquire(); }
   ~LockGuard() { mMutex.release(); }

private:
   Mutex& mMutex;
};

S16 toSample(float value)
{
   // Full scale 1.0 becomes 32767 and 0.5 becomes 16383, the fraction being cut off. Clamping
   // comes before the cast because converting a float outside the S16 range is undefined.
   float scaled = value * 32767.0f;
   // The negated comparison also catches NaN, which fails every ordering test; it becomes silence,
   // and values that are too low become -32768.
   if (!(scaled >= -32768.0f))
      return scaled != scaled ? 0 : -32768;
   if (scaled > 32767.0f)
      return 32767;
   return S16(scaled);
}
} // namespace

FMODAudioGrabber::FMODAudioGrabber() = default;

void FMODAudioGrabber::start()
{
   LockGuard guard(mLock);
   mCapturing = true;
   // The old samples may stay in the ring, since an available count of 0 keeps them from being
   // read.
   mReadPos = mWritePos = mAvailable = mDroppedFrames = mTimeBase = 0;
}

void FMODAudioGrabber::stop()
{
   LockGuard guard(mLock);
   // Only new input is shut off; frames already in the ring can still be fetched.
   mCapturing = false;
}

void FMODAudioGrabber::push(const float* samples, U32 frames, S32 channels)
{
   if (channels < 1 || !samples)
      return;
   LockGuard guard(mLock);
   if (!mCapturing)
      return;
   // A mono mix gives the same value to both sides.
   U32 right = channels > 1 ? 1 : 0;
   while (frames > 0)
   {
      // A piece ends at the end of the ring at the latest, so the inner loop needs no wrap-around.
      // The write position is below Capacity here, so each round makes progress.
      U32 n = std::min({frames, MaxPieceFrames, Capacity - mWritePos});
      for (U32 i = 0; i < n; ++i)
      {
         mRing[(mWritePos + i) * 2] = toSample(samples[size_t(i) * U32(channels)]);
         mRing[(mWritePos + i) * 2 + 1] = toSample(samples[size_t(i) * U32(channels) + right]);
      }
      U32 before = mWritePos;
      mWritePos += n;
      mAvailable += n;
      // The writer passed unread frames: the oldest are dropped. A piece that starts at the read
      // position of a full ring drops as much too, so that available never exceeds the ring.
      bool passed = before < mReadPos && mWritePos > mReadPos;
      bool overFull = mAvailable > Capacity;
      if (passed || overFull)
      {
         // With the read position at 500, the write position at 0 and 32268 frames available, a
         // piece of 1024 overruns by 524. The reader moves to 1024 and 32768 frames remain. With
         // both positions at 0 and the ring full, the second form drops 1024.
         U32 over = passed ? mWritePos - mReadPos : mAvailable - Capacity;
         mReadPos += over;
         mDroppedFrames += over;
         mAvailable -= over;
         if (mReadPos >= Capacity)
            mReadPos -= Capacity;
      }
      if (mWritePos >= Capacity)
         mWritePos = 0;
      samples += size_t(n) * U32(channels);
      frames -= n;
   }
}

U32 FMODAudioGrabber::getSamples(void* buffer, U32 bytes, U32& timeStamp)
{
   LockGuard guard(mLock);
   if (mDroppedFrames)
      mTimeBase += mDroppedFrames;
   timeStamp = U32(F64(mTimeBase) / 48000.0);
   // A frame is two 16-bit samples, 4 bytes; a remainder is left unused, so 4098 bytes ask for
   // 1024 frames.
   U32 wanted = bytes / 4;
   U32 copied = 0;
   U8* out = static_cast<U8*>(buffer);
   while (wanted > 0 && mAvailable > 0)
   {
      // Data that wraps takes two rounds: from position 32000 with 1000 frames available and
      // enough room, 768 are copied and then 232 from the start.
      U32 n = std::min({wanted, Capacity - mReadPos, mAvailable});
      std::memcpy(out + size_t(copied) * 4, &mRing[mReadPos * 2], size_t(n) * 4);
      mReadPos += n;
      mAvailable -= n;
      if (mReadPos >= Capacity)
         mReadPos = 0;
      wanted -= n;
      copied += n;
   }
   // The result is in bytes and can be less than requested, down to 0 when nothing is waiting.
   return copied * 4;
}

FMOD_RESULT FMODAudioGrabber::readCallback(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length,
                                           int inChannels, int outChannels)
{
   if (!in || !out || inChannels < 1 || outChannels < 1)
      return FMOD_OK;
   // Equal layouts are copied whole. Otherwise channels are matched by index: 2 into 6 leaves four
   // silent, 6 into 2 drops the last four.
   if (inChannels == outChannels)
      std::memcpy(out, in, size_t(length) * size_t(inChannels) * sizeof(float));
   else
      for (unsigned int frame = 0; frame < length; ++frame)
         for (int c = 0; c < outChannels; ++c)
            out[size_t(frame) * size_t(outChannels) + size_t(c)] =
                c < inChannels ? in[size_t(frame) * size_t(inChannels) + size_t(c)] : 0.0f;
   // The grabber comes with the call: asking FMOD for it under the FMOD lock could wait for the
   // main thread while it waits for this mixer.
   FMODAudioGrabber* grabber = state ? static_cast<FMODAudioGrabber*>(state->plugindata) : nullptr;
   if (grabber)
      grabber->push(out, length, outChannels);
   return FMOD_OK;
}

FMOD_DSP* FMODAudioGrabber::createDSP()
{
   const FModFunctionTable* f = SFXFMODDevice::fmodFunctions;
   if (!f)
      return nullptr;
   FMOD_DSP_DESCRIPTION description;
   // Zeroing leaves the callbacks not set below null, and keeps the name terminated after strncpy.
   std::memset(&description, 0, sizeof(description));
   std::strncpy(description.name, "REVODIREVE", 15);
   description.version = 1;
   // Zero lets FMOD run the unit with whatever channel count the mix has, which is why the
   // callback handles differing counts.
   description.channels = 0;
   description.read = &FMODAudioGrabber::readCallback;
   description.userdata = this;

   FMOD_DSP* dsp = nullptr;
   FMOD_RESULT result = FMODCall(f->FMOD_System_CreateDSP, SFXFMODDevice::fmodSystem, &description, &dsp);
   if (result != FMOD_OK)
   {
      SFXFMODDevice::reportInitError("SFXFMODDevice::init - failed to init DSP", result);
      return nullptr;
   }
   // Bypass is turned off so that the mix runs through the read callback.
   FMODCall(f->FMOD_DSP_SetBypass, dsp, 0);
   result = FMODCall(f->FMOD_System_AddDSP, SFXFMODDevice::fmodSystem, dsp,
                     static_cast<FMOD_DSPCONNECTION**>(nullptr));
   if (result != FMOD_OK)
      SFXFMODDevice::reportInitError("SFXFMODDevice::init - failed to register DSP", result);
   return dsp;
}
