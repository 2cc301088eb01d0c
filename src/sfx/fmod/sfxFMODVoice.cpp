/*
 * Plays one buffer on an FMOD channel that exists only while it is needed. Setters store their
 * value, mark it in mDirtyFlags and pass it on at once if there is a channel; createChannel
 * replays the marked values on a new one. The marks are not cleared, so a channel made after a
 * stop gets the same settings again. Stopping, or finding that playback has ended, drops the
 * channel, and the next play or seek makes another. Each method loads the atomic mChannel and
 * copes with null, since the voice is used from more than one thread.
 */
#include "sfx/fmod/sfxFMODVoice.h"

#include "sfx/fmod/sfxFMODBuffer.h"
#include "sfx/fmod/sfxFMODDevice.h"

namespace
{
using FModCalls::functions;
} // namespace

SFXFMODVoice::SFXFMODVoice(SFXFMODDevice* device, SFXFMODBuffer* buffer) : SFXVoice(buffer), mDevice(device)
{
}

SFXFMODVoice::~SFXFMODVoice()
{
   detachFromBuffer();
   if (FMOD_CHANNEL* channel = mChannel.load())
      FMODCall(functions().FMOD_Channel_Stop, channel);
   mChannel.store(nullptr);
}

// The cast holds because the constructor accepts only an SFXFMODBuffer. The result can be null, so
// callers test it.
SFXFMODBuffer* SFXFMODVoice::fmodBuffer() const
{
   return static_cast<SFXFMODBuffer*>(getBuffer());
}

// Decided by the mode the sound was made with. The position, velocity and distance setters ignore
// their call when this is false, so those marks stay unset and createChannel sends no such values
// to a 2D channel.
bool SFXFMODVoice::is3D() const
{
   SFXFMODBuffer* buffer = fmodBuffer();
   return buffer && (buffer->getMode() & FMOD_3D);
}

// Maps -2..2 linearly to 0..256, which is 64 steps per unit: -2 gives 0, 0 gives 128, 1 gives 192
// and 2 gives 256.
S32 SFXFMODVoice::toFMODPriority(F32 priority)
{
   // Written as a negated comparison so that NaN, which fails every comparison, also becomes -2
   // instead of reaching the integer conversion.
   if (!(priority >= -2.0f))
      priority = -2.0f;
   if (priority > 2.0f)
      priority = 2.0f;
   return S32((priority + 2.0f) * 256.0f * 0.25f);
}

// A streamed sound reuses its ring, so a channel position alone does not say which cycle it is in;
// the count of bytes written does. Example with a ring of 1000 bytes, 2500 written and 4 bytes per
// frame: the write point w is 500. Position 200 lies before it, in the newest cycle, at byte 2200,
// sample 550. Position 800 lies behind it, still holding the previous cycle, at byte 1800, sample
// 450.
U32 SFXFMODVoice::ringPositionToSample(U32 position, U32 ringSize, U32 written, U32 frameBytes)
{
   if (!frameBytes)
      return 0;
   if (ringSize == 0)
      return position / frameBytes;
   if (written == 0)
      return 0;
   U32 w = written % ringSize;
   // Bytes before the write point were already overwritten in the current cycle, which began at
   // written - w.
   if (position < w)
      return (written - w + position) / frameBytes;
   // The part of the ring written in the previous cycle; in the first cycle there is none, and the
   // channel is still on data not yet written.
   if (written - w < ringSize - position)
      return written / frameBytes;
   return (written - w - ringSize + position) / frameBytes;
}

// The channel starts paused, so it makes no sound before its mode and the marked values are in
// place; devicePlay unpauses it. It fails without changing mChannel when there is no buffer, no
// sound or no channel from FMOD.
bool SFXFMODVoice::createChannel()
{
   SFXFMODBuffer* buffer = fmodBuffer();
   if (!buffer || !buffer->getSound())
      return false;
   const FModFunctionTable& f = functions();
   FMOD_CHANNEL* channel = nullptr;
   // The -1 lets FMOD choose a free channel, and the 1 is the paused flag.
   if (FMODCall(f.FMOD_System_PlaySound, SFXFMODDevice::fmodSystem, -1, buffer->getSound(), 1, &channel) !=
           FMOD_OK ||
       !channel)
      return false;
   mChannel.store(channel);
   FMODCall(f.FMOD_Channel_SetMode, channel, mMode);
   // A loop count of -1 repeats endlessly and 0 plays once.
   FMODCall(f.FMOD_Channel_SetLoopCount, channel, (mMode & FMOD_LOOP_NORMAL) ? -1 : 0);
   // Velocity and position share one FMOD function. The null argument leaves the other value as it
   // is, so each can be sent without the other.
   if (mDirtyFlags & Velocity)
      FMODCall(f.FMOD_Channel_Set3DAttributes, channel, static_cast<const FMOD_VECTOR*>(nullptr),
               static_cast<const FMOD_VECTOR*>(&mVelocity));
   if (mDirtyFlags & MinMaxDistance)
      FMODCall(f.FMOD_Channel_Set3DMinMaxDistance, channel, mMinDistance, mMaxDistance);
   if (mDirtyFlags & Transform)
   {
      FMODCall(f.FMOD_Channel_Set3DAttributes, channel, static_cast<const FMOD_VECTOR*>(&mPosition),
               static_cast<const FMOD_VECTOR*>(nullptr));
      FMODCall(f.FMOD_Channel_Set3DConeOrientation, channel, &mOrientation);
   }
   if (mDirtyFlags & Volume)
      FMODCall(f.FMOD_Channel_SetVolume, channel, mVolume);
   if (mDirtyFlags & Frequency)
      FMODCall(f.FMOD_Channel_SetFrequency, channel, mFrequency);
   if (mDirtyFlags & Cone)
      FMODCall(f.FMOD_Channel_Set3DConeSettings, channel, mConeInsideAngle, mConeOutsideAngle,
               mConeOutsideVolume);
   if (mDirtyFlags & Priority)
      FMODCall(f.FMOD_Channel_SetPriority, channel, toFMODPriority(mPriority));
   if (mDirtyFlags & Reverb)
      FMODCall(f.FMOD_Channel_SetReverbProperties, channel,
               static_cast<const FMOD_REVERB_CHANNELPROPERTIES*>(&mReverb));
   return true;
}

// Pause is asked first, so a paused channel is not reported as playing. A failed query counts as a
// no; if both give no, the channel has ended or is no longer valid, and it is dropped so that the
// next play starts on a new one.
SFXStatus SFXFMODVoice::queryDeviceStatus()
{
   if (FMOD_CHANNEL* channel = mChannel.load())
   {
      FMOD_BOOL flag = 0;
      if (FMODCall(functions().FMOD_Channel_GetPaused, channel, &flag) == FMOD_OK && flag)
         return SFXStatusPaused;
      flag = 0;
      if (FMODCall(functions().FMOD_Channel_IsPlaying, channel, &flag) == FMOD_OK && flag)
         return SFXStatusPlaying;
      FMODCall(functions().FMOD_Channel_Stop, channel);
   }
   mChannel.store(nullptr);
   return SFXStatusStopped;
}

// Gives up the channel, unlike devicePause, which keeps it and its position. The cached values
// remain for the next channel.
void SFXFMODVoice::deviceStop()
{
   if (FMOD_CHANNEL* channel = mChannel.load())
      FMODCall(functions().FMOD_Channel_Stop, channel);
   mChannel.store(nullptr);
}

void SFXFMODVoice::devicePlay()
{
   if (!mChannel.load() && !createChannel())
      return;
   FMODCall(functions().FMOD_Channel_SetPaused, mChannel.load(), 0);
}

void SFXFMODVoice::devicePause()
{
   if (FMOD_CHANNEL* channel = mChannel.load())
      FMODCall(functions().FMOD_Channel_SetPaused, channel, 1);
}

// May run before any play: the channel made here stays paused at the new position, and devicePlay
// then goes on from there instead of making another.
void SFXFMODVoice::deviceSeek(U32 sample)
{
   if (!mChannel.load() && !createChannel())
      return;
   // Seeking counts in samples, while deviceTell asks for bytes because the ring calculation works
   // on bytes.
   FMODCall(functions().FMOD_Channel_SetPosition, mChannel.load(), sample, U32(FMOD_TIMEUNIT_PCM));
}

U32 SFXFMODVoice::deviceTell()
{
   FMOD_CHANNEL* channel = mChannel.load();
   if (!channel)
      return 0;
   // Stays 0 if the query fails.
   U32 position = 0;
   FMODCall(functions().FMOD_Channel_GetPosition, channel, &position, U32(FMOD_TIMEUNIT_PCMBYTES));
   SFXFMODBuffer* buffer = fmodBuffer();
   if (!buffer)
      return 0;
   return ringPositionToSample(position, buffer->getBufferSize(), buffer->getWriteOffset(),
                               buffer->getFormat().getBytesPerSample());
}

void SFXFMODVoice::play(bool looping)
{
   SFXFMODBuffer* buffer = fmodBuffer();
   // A stream's channel has to wrap round its ring for as long as data is fed in, so it loops even
   // if the caller asked for a single pass.
   if (buffer && buffer->isStreaming())
      looping = true;
   // Must be set before the base class starts playback, because createChannel takes the mode from
   // here.
   mMode = (looping ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF) | mDevice->getDistanceModelFlags();
   // A seek before the first play (a source started part-way, as a ghost that arrives late is) made
   // the channel already, with the mode it had then: without the distance model's rolloff, it
   // would fall off logarithmically whatever the model.
   if (FMOD_CHANNEL* channel = mChannel.load())
   {
      FMODCall(functions().FMOD_Channel_SetMode, channel, mMode);
      FMODCall(functions().FMOD_Channel_SetLoopCount, channel, looping ? -1 : 0);
   }
   SFXVoice::play(looping);
}

void SFXFMODVoice::setTransform(const MatrixF& transform)
{
   if (!is3D())
      return;
   // Column 3 of the matrix is the position; column 1, its y axis, gives the direction of the
   // sound cone.
   mPosition = toFMODVector(transform.getColumn(3));
   mOrientation = toFMODVector(transform.getColumn(1));
   mDirtyFlags |= Transform;
   if (FMOD_CHANNEL* channel = mChannel.load())
   {
      FMODCall(functions().FMOD_Channel_Set3DAttributes, channel, static_cast<const FMOD_VECTOR*>(&mPosition),
               static_cast<const FMOD_VECTOR*>(nullptr));
      FMODCall(functions().FMOD_Channel_Set3DConeOrientation, channel, &mOrientation);
   }
}

void SFXFMODVoice::setVelocity(const VectorF& velocity)
{
   if (!is3D())
      return;
   mVelocity = toFMODVector(velocity);
   mDirtyFlags |= Velocity;
   if (FMOD_CHANNEL* channel = mChannel.load())
      FMODCall(functions().FMOD_Channel_Set3DAttributes, channel, static_cast<const FMOD_VECTOR*>(nullptr),
               static_cast<const FMOD_VECTOR*>(&mVelocity));
}

void SFXFMODVoice::setMinMaxDistance(F32 minDistance, F32 maxDistance)
{
   if (!is3D())
      return;
   mMinDistance = minDistance;
   mMaxDistance = maxDistance;
   mDirtyFlags |= MinMaxDistance;
   if (FMOD_CHANNEL* channel = mChannel.load())
      FMODCall(functions().FMOD_Channel_Set3DMinMaxDistance, channel, mMinDistance, mMaxDistance);
}

void SFXFMODVoice::setVolume(F32 volume)
{
   mVolume = volume;
   mDirtyFlags |= Volume;
   if (FMOD_CHANNEL* channel = mChannel.load())
      FMODCall(functions().FMOD_Channel_SetVolume, channel, mVolume);
}

void SFXFMODVoice::setPitch(F32 pitch)
{
   SFXFMODBuffer* buffer = fmodBuffer();
   if (!buffer || buffer->getFormat().getSamplesPerSecond() == 0)
      return;
   // FMOD takes an absolute rate, so the pitch scales the buffer's own: 44100 Hz at pitch 0.5
   // becomes 22050. Without a buffer or a known rate there is nothing to scale, and the earlier
   // value stays.
   mFrequency = F32(buffer->getFormat().getSamplesPerSecond()) * pitch;
   mDirtyFlags |= Frequency;
   if (FMOD_CHANNEL* channel = mChannel.load())
      FMODCall(functions().FMOD_Channel_SetFrequency, channel, mFrequency);
}

void SFXFMODVoice::setCone(F32 innerAngle, F32 outerAngle, F32 outerVolume)
{
   mConeInsideAngle = innerAngle;
   mConeOutsideAngle = outerAngle;
   mConeOutsideVolume = outerVolume;
   mDirtyFlags |= Cone;
   if (FMOD_CHANNEL* channel = mChannel.load())
      FMODCall(functions().FMOD_Channel_Set3DConeSettings, channel, mConeInsideAngle, mConeOutsideAngle,
               mConeOutsideVolume);
}

void SFXFMODVoice::setReverb(const SFXSoundReverbProperties& reverb)
{
   mReverb.Direct = reverb.direct;
   mReverb.Room = reverb.room;
   mReverb.Flags = U32(reverb.flags);
   mReverb.ConnectionPoint = nullptr;
   mDirtyFlags |= Reverb;
   if (FMOD_CHANNEL* channel = mChannel.load())
      FMODCall(functions().FMOD_Channel_SetReverbProperties, channel,
               static_cast<const FMOD_REVERB_CHANNELPROPERTIES*>(&mReverb));
}

void SFXFMODVoice::setPriority(F32 priority)
{
   // The engine value is cached as given; clamping and scaling happen each time it is sent.
   mPriority = priority;
   mDirtyFlags |= Priority;
   if (FMOD_CHANNEL* channel = mChannel.load())
      FMODCall(functions().FMOD_Channel_SetPriority, channel, toFMODPriority(mPriority));
}

bool SFXFMODVoice::isVirtual() const
{
   FMOD_CHANNEL* channel = mChannel.load();
   if (!channel)
      return false;
   // Without a channel, or if the query fails, the voice counts as not virtual.
   FMOD_BOOL flag = 0;
   FMODCall(functions().FMOD_Channel_IsVirtual, channel, &flag);
   return flag != 0;
}
