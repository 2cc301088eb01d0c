#include "sfx/sfxVoice.h"

#include "console/console.h"
#include "sfx/sfxInternal.h"

#include <thread>

using namespace SFXInternal;

SFXVoice::DestroyedSignal& SFXVoice::getDestroyedSignal()
{
   static DestroyedSignal signal;
   return signal;
}

SFXVoice::SFXVoice(SFXBuffer* buffer) : mBuffer(buffer) {}

SFXVoice::~SFXVoice()
{
   getDestroyedSignal().raise(this);
   detachFromBuffer();
   mBuffer = nullptr;
}

void SFXVoice::detachFromBuffer()
{
   if (SFXBuffer* buffer = mBuffer.get())
      buffer->getStatusChangeSignal().removeDelegate(this, &SFXVoice::handleBufferStatus);
}

U32 SFXVoice::getSampleCount() const
{
   SFXBuffer* buffer = mBuffer.get();
   return buffer ? buffer->getNumSamples() : 0;
}

bool SFXVoice::changeStatus(SFXStatus from, SFXStatus to)
{
   U32 expected = from;
   return mStatus.compare_exchange_strong(expected, to);
}

SFXStatus SFXVoice::enterTransition()
{
   for (;;)
   {
      U32 status = mStatus.load();
      if (status != SFXStatusTransition && mStatus.compare_exchange_strong(status, SFXStatusTransition))
         return SFXStatus(status);
      std::this_thread::yield();
   }
}

void SFXVoice::attachToBuffer()
{
   SFXBuffer* buffer = mBuffer.get();
   if (!buffer)
      return;
   // Listening before the update thread can see the voice: it raises the buffer's statuses for
   // a unique buffer only once it has found the voice, so no status is missed.
   buffer->getStatusChangeSignal().insertByOrder(this, &SFXVoice::handleBufferStatus, 0.5f);
   if (buffer->isUnique())
   {
      buffer->setUniqueVoice(this);
      wakeUpdateThread();
   }
}

SFXStatus SFXVoice::getStatus()
{
   SFXBuffer* buffer = mBuffer.get();
   // The end of a streaming buffer is signalled by the buffer.
   if (loadStatus() == SFXStatusPlaying && buffer && !buffer->isStreaming() &&
       queryDeviceStatus() == SFXStatusStopped)
      changeStatus(SFXStatusPlaying, SFXStatusStopped);
   return loadStatus();
}

void SFXVoice::play(bool looping)
{
   SFXBuffer* buffer = mBuffer.get();
   if (buffer && buffer->isStreaming() && loadStatus() == SFXStatusStopped)
      _resetStream(0, true);
   if (loadStatus() == SFXStatusPlaying)
      return;

   for (;;)
   {
      if (loadStatus() == SFXStatusBlocked)
         return;
      if (!buffer || buffer->getStatus() != SFXBuffer::STATUS_Ready)
      {
         if (changeStatus(SFXStatusNull, SFXStatusBlocked) ||
             changeStatus(SFXStatusStopped, SFXStatusBlocked) ||
             changeStatus(SFXStatusPaused, SFXStatusBlocked))
         {
            // The buffer may have turned Ready between the check and the change, when its signal
            // found the voice not yet Blocked and left it alone: the voice would wait for good.
            if (buffer && buffer->getStatus() == SFXBuffer::STATUS_Ready)
               handleBufferStatus(buffer, SFXBuffer::STATUS_Ready);
            return;
         }
      }
      if (changeStatus(SFXStatusNull, SFXStatusTransition) ||
          changeStatus(SFXStatusStopped, SFXStatusTransition) ||
          changeStatus(SFXStatusPaused, SFXStatusTransition))
      {
         devicePlay();
         leaveTransition(SFXStatusPlaying);
         return;
      }
      if (loadStatus() == SFXStatusPlaying)
         return;
      std::this_thread::yield();
   }
}

void SFXVoice::stop()
{
   if (loadStatus() == SFXStatusStopped)
      return;
   for (;;)
   {
      // A voice that never played is left alone.
      if (loadStatus() == SFXStatusNull)
         return;
      if (changeStatus(SFXStatusPlaying, SFXStatusTransition) ||
          changeStatus(SFXStatusPaused, SFXStatusTransition) ||
          changeStatus(SFXStatusBlocked, SFXStatusTransition))
      {
         deviceStop();
         leaveTransition(SFXStatusStopped);
         return;
      }
      if (loadStatus() == SFXStatusStopped)
         return;
      std::this_thread::yield();
   }
}

void SFXVoice::pause()
{
   if (loadStatus() == SFXStatusPaused)
      return;
   for (;;)
   {
      SFXStatus status = loadStatus();
      if (status == SFXStatusNull || status == SFXStatusStopped)
         return;
      if (changeStatus(SFXStatusPlaying, SFXStatusTransition) ||
          changeStatus(SFXStatusBlocked, SFXStatusTransition))
      {
         devicePause();
         leaveTransition(SFXStatusPaused);
         return;
      }
      if (loadStatus() == SFXStatusPaused)
         return;
      std::this_thread::yield();
   }
}

void SFXVoice::leaveTransition(SFXStatus to)
{
   changeStatus(SFXStatusTransition, to);
   U32 pending = mPendingBufferStatus.exchange(SFXBuffer::STATUS_Null);
   if (pending != SFXBuffer::STATUS_Null)
      handleBufferStatus(mBuffer.get(), SFXBuffer::Status(pending));
}

bool SFXVoice::followBufferStatus(SFXBuffer::Status status)
{
   SFXStatus from = status == SFXBuffer::STATUS_Ready ? SFXStatusBlocked : SFXStatusPlaying;
   U32 expected = from;
   if (!mStatus.compare_exchange_strong(expected, SFXStatusTransition))
      return expected != SFXStatusTransition;
   switch (status)
   {
   case SFXBuffer::STATUS_Ready:
      devicePlay();
      leaveTransition(SFXStatusPlaying);
      break;
   case SFXBuffer::STATUS_Blocked:
      devicePause();
      leaveTransition(SFXStatusBlocked);
      break;
   default:
      deviceStop();
      mOffset.store(0);
      leaveTransition(SFXStatusStopped);
      break;
   }
   return true;
}

void SFXVoice::handleBufferStatus(SFXBuffer* buffer, SFXBuffer::Status status)
{
   if (status != SFXBuffer::STATUS_Ready && status != SFXBuffer::STATUS_Blocked &&
       status != SFXBuffer::STATUS_AtEnd)
      return;
   // A voice that another thread holds in Transition gets the status when that thread leaves
   // Transition: a seek of a playing stream ends Blocked, and the Ready of its new data, raised
   // meanwhile, must still bring it back.
   while (!followBufferStatus(status))
   {
      mPendingBufferStatus.store(status);
      if (loadStatus() == SFXStatusTransition)
         return;
      // It left Transition meanwhile: take the status back and try again, unless the thread
      // that left has taken it.
      U32 pending = mPendingBufferStatus.exchange(SFXBuffer::STATUS_Null);
      if (pending == SFXBuffer::STATUS_Null)
         return;
      status = SFXBuffer::Status(pending);
   }
}

U32 SFXVoice::getPosition()
{
   if (getStatus() == SFXStatusStopped)
      return 0;
   SFXBuffer* buffer = mBuffer.get();
   U32 count = getSampleCount();
   // A buffer of no samples has no position to wrap at.
   if (!buffer || count == 0)
      return 0;
   U64 position = U64(deviceTell()) + mOffset.load();
   if (buffer->isLooping())
      return U32(position % count);
   return position < count ? U32(position) : count;
}

void SFXVoice::setPosition(U32 sample)
{
   SFXBuffer* buffer = mBuffer.get();
   if (!buffer)
      return;
   U32 count = getSampleCount();
   U32 target = count > 1 ? sample % (count - 1) : 0;
   if (target == getPosition())
      return;
   if (!buffer->isStreaming())
   {
      deviceSeek(target);
      return;
   }
   SFXStatus old = enterTransition();
   _resetStream(target, false);
   // The new stream has no data yet; the buffer's Ready brings a playing voice back.
   leaveTransition(old == SFXStatusPlaying ? SFXStatusBlocked : old);
   wakeUpdateThread();
}

void SFXVoice::_resetStream(U32 sample, bool wake)
{
   SFXBuffer* buffer = mBuffer.get();
   ThreadSafeRef<SFXBuffer::LoadState> state =
       buffer ? buffer->getLoadState() : ThreadSafeRef<SFXBuffer::LoadState>();
   // A buffer without a reader (filled by its device) has no stream to restart.
   if (state.isNull())
      return;
   SFXAsyncStream* oldStream = state->mStream.ptr();
   SFXStream* clone = oldStream->getSourceStream()->clone();
   if (!clone)
   {
      Con::errorPrintf("SFXVoice::_resetStream - could not clone SFXStream");
      return;
   }
   ThreadSafeRef<SFXStream> cloneReference(clone);
   auto* positionable = dynamic_cast<IPositionable<U32>*>(clone);
   if (!positionable)
   {
      Con::errorPrintf("SFXVoice::_resetStream - could not seek in SFXStream");
      return;
   }
   const SFXFormat& format = clone->getFormat();
   U32 frameBytes = format.getBytesPerSample();
   positionable->setPosition(U32(U64(sample) * frameBytes));

   U64 packetSeconds =
       format.sampleRate ? U64(oldStream->getPacketSize() / frameBytes) * 1000 / format.sampleRate / 1000 : 0;
   SFXAsyncStream* stream = new SFXAsyncStream(cloneReference, true, S32(packetSeconds),
                                               S32(oldStream->getReadAhead()), oldStream->isLooping());
   // The setting, not what is left of it: a stream that already played its silent packet wants
   // one again when it plays again.
   stream->setReadSilenceAtEnd(oldStream->wantsSilenceAtEnd());
   ThreadSafeRef<SFXBuffer::LoadState> newState(new SFXBuffer::LoadState(stream));
   stream->requestNext();

   mOffset.store(sample);
   ThreadSafeRef<SFXBuffer::LoadState> previous = buffer->exchangeLoadState(newState.ptr());
   if (!previous.isNull())
      previous->mStream->setStopped(true);
   if (wake)
      wakeUpdateThread();
}
