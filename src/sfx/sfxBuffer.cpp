#include "sfx/sfxBuffer.h"

#include "sfx/sfxDescription.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxVoice.h"

using namespace SFXInternal;

namespace
{
class SpinGuard
{
public:
   explicit SpinGuard(std::atomic_flag& flag) : mFlag(flag)
   {
      while (mFlag.test_and_set(std::memory_order_acquire))
      {
      }
   }
   ~SpinGuard() { mFlag.clear(std::memory_order_release); }

private:
   std::atomic_flag& mFlag;
};
} // namespace

SFXBuffer::LoadState::LoadState(SFXAsyncStream* stream) : mStream(stream) {}

SFXBuffer::LoadState::~LoadState()
{
   delete mQueue;
}

SFXBuffer::DestroyedSignal& SFXBuffer::getDestroyedSignal()
{
   static DestroyedSignal signal;
   return signal;
}

SFXBuffer::SFXBuffer(const ThreadSafeRef<SFXStream>& stream, SFXDescription* description,
                     bool createLoadState)
    : mFormat(stream->getFormat()), mDuration(stream->getDuration()), mIsStreaming(description->mIsStreaming),
      mIsLooping(description->mIsLooping), mIsUnique(description->mIsStreaming)
{
   if (createLoadState)
      mLoadState = new LoadState(new SFXAsyncStream(stream, mIsStreaming, description->mStreamPacketSize,
                                                    description->mStreamReadAhead,
                                                    mIsStreaming && description->mIsLooping));
}

SFXBuffer::SFXBuffer(SFXDescription* description) : mStatus(STATUS_Ready), mIsLooping(description->mIsLooping)
{
}

SFXBuffer::~SFXBuffer()
{
   getDestroyedSignal().raise(this);
   // The voice detaches from the status signal, which still exists here.
   setUniqueVoice(nullptr);
   exchangeLoadState(nullptr);
}

SFXVoice* SFXBuffer::getUniqueVoice() const
{
   std::lock_guard<std::mutex> guard(mUniqueVoiceLock);
   return mUniqueVoice.get();
}

void SFXBuffer::setUniqueVoice(SFXVoice* voice)
{
   // The reference replaced goes after the lock: dropping it may destroy the voice.
   StrongWeakRefPtr<SFXVoice> previous;
   std::lock_guard<std::mutex> guard(mUniqueVoiceLock);
   previous = mUniqueVoice;
   mUniqueVoice = voice;
}

ThreadSafeRef<SFXBuffer::LoadState> SFXBuffer::getLoadState() const
{
   SpinGuard guard(mLoadStateLock);
   return mLoadState;
}

ThreadSafeRef<SFXBuffer::LoadState> SFXBuffer::exchangeLoadState(LoadState* state)
{
   ThreadSafeRef<LoadState> previous;
   {
      SpinGuard guard(mLoadStateLock);
      previous = mLoadState;
      mLoadState = state;
   }
   return previous;
}

bool SFXBuffer::releaseLoadStateUnlessDead()
{
   ThreadSafeRef<LoadState> previous;
   SpinGuard guard(mLoadStateLock);
   if (isDead())
      return true;
   previous = mLoadState;
   mLoadState = nullptr;
   return false;
}

void SFXBuffer::setStatus(Status status)
{
   if (mStatus.exchange(status) != status)
      mStatusChangeSignal.raise(this, status);
}

void SFXBuffer::load()
{
   if (getStatus() != STATUS_Null)
      return;
   ThreadSafeRef<LoadState> state = getLoadState();
   if (state.isNull())
      return;
   setStatus(STATUS_Loading);
   getUpdateList().add(this);
   state->mStream->requestNext();
}

void SFXBuffer::retire()
{
   if (claimDeletion())
      getDeadBufferList().pushBack(this);
}

void SFXBuffer::disposeSelf()
{
   mIsDead.store(true);
   if (getLoadState().isNull())
   {
      if (claimDeletion())
         delete this;
      return;
   }
   wakeUpdateThread();
}

bool SFXBuffer::update()
{
   // A disposal deletes the buffer at once when it finds no load state, so the update thread
   // never clears the state of a dead buffer: the destructor, on the main thread, does.
   if (isDead())
   {
      ThreadSafeRef<LoadState> state = getLoadState();
      if (!state.isNull())
         state->mStream->setStopped(true);
      retire();
      return false;
   }

   // A voice may replace the state at any moment; this pass works on its own reference.
   ThreadSafeRef<LoadState> state = getLoadState();
   if (state.isNull())
      return false;
   SFXAsyncStream* reader = state->mStream.ptr();

   if (!mIsStreaming)
   {
      for (;;)
      {
         SFXStreamPacket* packet = nullptr;
         if (reader->read(&packet, 1) == 0)
            return true;
         bool isLast = packet->isLast;
         write(&packet, 1);
         if (isLast)
         {
            setStatus(STATUS_Ready);
            // Once the state is gone a disposal deletes the buffer at once, so clearing it is the
            // last touch; a buffer disposed before that keeps its state and is retired here.
            if (releaseLoadStateUnlessDead())
               retire();
            return false;
         }
      }
   }

   // A finished stream stays finished until a voice installs a new state to play it again.
   if (getStatus() == STATUS_AtEnd && state->mQueue)
      return true;

   SFXVoice* voice = getUniqueVoice();
   if (!state->mQueue && voice)
   {
      setStatus(STATUS_Loading);
      flush();
      U32 total = getNumSamples();
      U32 offset = voice->getOffset();
      U32 toPlay = mIsLooping ? 0 : (offset < total ? total - offset : 0);
      state->mQueue = new SFXStreamQueue(this, voice, toPlay);
   }
   SFXStreamQueue* queue = state->mQueue;
   if (!queue)
      return true;

   while (queue->needsPacket())
   {
      SFXStreamPacket* packet = nullptr;
      if (reader->read(&packet, 1) == 0)
         break;
      U32 frameBytes = packet->format.getBytesPerSample();
      queue->addPacket(frameBytes ? packet->sizeActual / frameBytes : 0);
      write(&packet, 1);
      setStatus(STATUS_Ready);
   }

   if (getStatus() != STATUS_Ready && !queue->hasQueued())
      setStatus(STATUS_Blocked);
   else if (queue->isAtEnd())
   {
      setStatus(STATUS_AtEnd);
      flush();
   }
   return true;
}
