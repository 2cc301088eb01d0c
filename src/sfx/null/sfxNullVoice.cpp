/*
 * Stands in for a playing channel with a clock that the device operations start, pause, stop and
 * move. Positions convert between samples and milliseconds through the buffer's sample rate. The
 * end of a sound is noticed only when the status is queried, which resets a clock that has reached
 * the buffer's duration.
 */
#include "sfx/null/sfxNullVoice.h"

#include "sfx/null/sfxNullBuffer.h"

SFXNullVoice::SFXNullVoice(SFXNullBuffer* buffer) : SFXVoice(buffer) {}

SFXNullVoice::~SFXNullVoice()
{
   detachFromBuffer();
}

SFXStatus SFXNullVoice::getStatus()
{
   if (loadStatus() == SFXStatusPlaying && queryDeviceStatus() == SFXStatusStopped)
      changeStatus(SFXStatusPlaying, SFXStatusStopped);
   return loadStatus();
}

void SFXNullVoice::play(bool looping)
{
   // queryDeviceStatus reads this flag to decide whether reaching the duration ends the sound.
   mIsLooping = looping;
   SFXVoice::play(looping);
}

void SFXNullVoice::setPosition(U32 sample)
{
   deviceSeek(sample);
}

SFXStatus SFXNullVoice::queryDeviceStatus()
{
   SFXBuffer* buffer = getBuffer();
   if (!mIsLooping && mClock.isStarted() && !mClock.isPaused() && buffer &&
       mClock.getPosition() >= buffer->getDuration())
      mClock.reset();
   if (mClock.isPaused())
      return SFXStatusPaused;
   return mClock.isStarted() ? SFXStatusPlaying : SFXStatusStopped;
}

void SFXNullVoice::deviceStop()
{
   mClock.stop();
   mStartPosition = NoPosition;
}

void SFXNullVoice::devicePlay()
{
   bool wasStarted = mClock.isStarted();
   mClock.start();
   // A clock that had already started keeps its place; only a fresh start takes the stored
   // position.
   if (!wasStarted && mStartPosition != NoPosition)
      mClock.setPosition(mStartPosition);
   mStartPosition = NoPosition;
}

void SFXNullVoice::devicePause()
{
   mClock.pause();
}

void SFXNullVoice::deviceSeek(U32 sample)
{
   SFXBuffer* buffer = getBuffer();
   U32 rate = buffer ? buffer->getFormat().sampleRate : 0;
   // At 44100 Hz, sample 22050 becomes 500 ms; the product needs 64 bits once the sample passes
   // 4294967.
   U32 milliseconds = rate ? U32(U64(sample) * 1000 / rate) : 0;
   if (mClock.isStarted())
      mClock.setPosition(milliseconds);
   else
      mStartPosition = milliseconds;
}

U32 SFXNullVoice::deviceTell()
{
   SFXBuffer* buffer = getBuffer();
   U32 rate = buffer ? buffer->getFormat().sampleRate : 0;
   return U32(U64(mClock.getPosition()) * rate / 1000);
}
