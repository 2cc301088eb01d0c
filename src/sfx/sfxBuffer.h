#pragma once

// SFXBuffer: the device-side form of one sound's sample data. A buffer is fed asynchronously: its
// load state holds a reader (SFXInternal::SFXAsyncStream) that reads the stream in packets on the
// sound thread pool, and the sound update list polls the buffer, which moves arrived packets into
// device memory. A buffer is loaded whole (one packet, then Ready, then it leaves the update list)
// or streamed (packets written into a device ring of three packets, tracked by a stream queue that
// follows the buffer's one voice, for as long as the sound plays).
//
// Buffers are deleted on the main thread only: a buffer that is disposed of while it loads is
// retired by its next update and deleted by the next device update.

#include "core/stream/streamInterfaces.h"
#include "core/util/refBase.h"
#include "core/util/signal.h"
#include "platform/threads/asyncUpdate.h"
#include "platform/threads/threadSafeRefCount.h"
#include "sfx/sfxCommon.h"

#include <atomic>
#include <mutex>

class SFXStream;
class SFXVoice;
class SFXDevice;

namespace SFXInternal
{
class SFXAsyncStream;
class SFXStreamQueue;
struct SFXStreamPacket;
} // namespace SFXInternal

class SFXBuffer : public StrongRefBase, public IPolled, public IOutputStream<SFXInternal::SFXStreamPacket*>
{
public:
   enum Status
   {
      STATUS_Null = 0,
      /// Loading started, or a streaming buffer (re)building its queue.
      STATUS_Loading = 1,
      /// Data available to play.
      STATUS_Ready = 2,
      /// A streaming buffer with nothing queued yet.
      STATUS_Blocked = 3,
      /// A streaming buffer whose voice has played everything.
      STATUS_AtEnd = 4,
   };

   /// The status-change signal, safe across threads: the update thread raises it while voices
   /// come and go on the main thread. A raise holds the lock while it calls the delegates, so a
   /// delegate removed on another thread is never called once the removal has returned; the lock
   /// is recursive, so a delegate may add or remove delegates on the raising thread.
   class StatusChangeSignal : public SignalBaseT<void(SFXBuffer*, Status)>
   {
      typedef SignalBaseT<void(SFXBuffer*, Status)> Parent;

   public:
      void insertByOrder(const DelegateSig& delegate, F32 order = 0.5f)
      {
         std::lock_guard<std::recursive_mutex> guard(mLock);
         Parent::insertByOrder(delegate, order);
      }
      template<class T, class U>
      void insertByOrder(U* object, void (T::*method)(SFXBuffer*, Status), F32 order = 0.5f)
      {
         insertByOrder(DelegateSig(object, method), order);
      }
      void removeDelegate(const DelegateSig& delegate)
      {
         std::lock_guard<std::recursive_mutex> guard(mLock);
         Parent::removeDelegate(delegate);
      }
      template<class T, class U> void removeDelegate(U* object, void (T::*method)(SFXBuffer*, Status))
      {
         removeDelegate(DelegateSig(object, method));
      }
      bool contains(const DelegateSig& delegate) const
      {
         std::lock_guard<std::recursive_mutex> guard(mLock);
         return Parent::contains(delegate);
      }
      bool isEmpty() const
      {
         std::lock_guard<std::recursive_mutex> guard(mLock);
         return Parent::isEmpty();
      }
      void removeAll()
      {
         std::lock_guard<std::recursive_mutex> guard(mLock);
         Parent::removeAll();
      }
      void raise(SFXBuffer* buffer, Status status)
      {
         std::lock_guard<std::recursive_mutex> guard(mLock);
         Parent::raise(buffer, status);
      }
      void raiseTwoArgs(SFXBuffer* buffer, Status status) { raise(buffer, status); }

   private:
      mutable std::recursive_mutex mLock;
   };
   typedef SignalBaseT<void(SFXBuffer*)> DestroyedSignal;

   /// The reader of a loading or streaming buffer and, for a streaming buffer, its queue.
   class LoadState : public ThreadSafeRefCount<LoadState>
   {
   public:
      explicit LoadState(SFXInternal::SFXAsyncStream* stream);
      ~LoadState();

      ThreadSafeRef<SFXInternal::SFXAsyncStream> mStream;
      SFXInternal::SFXStreamQueue* mQueue = nullptr;
   };

   /// Raised by every buffer's destructor, on the main thread.
   static DestroyedSignal& getDestroyedSignal();

   Status getStatus() const { return mStatus.load(); }
   const SFXFormat& getFormat() const { return mFormat; }
   /// Milliseconds.
   U32 getDuration() const { return mDuration; }
   /// Sample frames of the duration.
   U32 getNumSamples() const { return mFormat.getSampleCount(mDuration); }
   bool isStreaming() const { return mIsStreaming; }
   bool isLooping() const { return mIsLooping; }
   /// A unique buffer serves exactly one voice.
   bool isUnique() const { return mIsUnique; }
   bool isDead() const { return mIsDead.load(); }
   StatusChangeSignal& getStatusChangeSignal() { return mStatusChangeSignal; }
   /// The voice of a unique buffer; null once it has been destroyed.
   SFXVoice* getUniqueVoice() const;
   /// The current load state, or null.
   ThreadSafeRef<LoadState> getLoadState() const;

   /// Buffers are deleted on the main thread only, through disposal or retirement.
   ~SFXBuffer() override;

   /// Device memory held by the buffer.
   virtual U32 getMemoryUsed() const { return 0; }

   /// Starts loading: once, for a buffer that is still Null.
   void load();
   /// Moves arrived packets into the device; false to leave the update list.
   bool update() override;
   /// Marks the buffer dead; it is deleted at once when it has no load state, else retired by
   /// its next update.
   void disposeSelf();

protected:
   friend class SFXVoice;
   friend class SFXDevice;

   /// A buffer over 'stream' with the description's settings; with 'createLoadState' it gets a
   /// reader over the stream (started by load).
   SFXBuffer(const ThreadSafeRef<SFXStream>& stream, SFXDescription* description,
             bool createLoadState = true);
   /// A buffer that the device fills by itself: Ready at once, with no format and no load state.
   explicit SFXBuffer(SFXDescription* description);

   /// Forgets the device-side data and starts writing again at the start.
   virtual void flush() = 0;

   /// The last strong reference went.
   void destroySelf() override { disposeSelf(); }

   /// Changes the status and raises the signal; the same status again raises nothing.
   void setStatus(Status status);

   /// Hands the buffer to the main thread for deletion, once.
   void retire();
   /// True for the one caller that may delete or retire the buffer.
   bool claimDeletion() { return !mDeletionClaimed.exchange(true); }

   /// Puts 'state' in place of the current load state and answers the one it replaced. A voice
   /// swaps states on the main thread while the update thread copies them; the short lock keeps a
   /// copy from counting on a state that the swap is just releasing (a spin of a few instructions).
   ThreadSafeRef<LoadState> exchangeLoadState(LoadState* state);
   /// Drops the load state unless the buffer is dead (then true, and the state stays), in one
   /// step with the disposal's check of it.
   bool releaseLoadStateUnlessDead();
   /// Sets the voice of a unique buffer (null: none).
   void setUniqueVoice(SFXVoice* voice);

   std::atomic<Status> mStatus{STATUS_Null};
   SFXFormat mFormat;
   U32 mDuration = 0;
   bool mIsStreaming = false;
   bool mIsLooping = false;
   bool mIsUnique = false;
   std::atomic<bool> mIsDead{false};
   std::atomic<bool> mDeletionClaimed{false};
   mutable std::atomic_flag mLoadStateLock = ATOMIC_FLAG_INIT;
   ThreadSafeRef<LoadState> mLoadState;
   /// Guards mUniqueVoice: the voice attaches on the main thread while the update thread reads it.
   mutable std::mutex mUniqueVoiceLock;
   StrongWeakRefPtr<SFXVoice> mUniqueVoice;
   StatusChangeSignal mStatusChangeSignal;
};
