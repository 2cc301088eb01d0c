#pragma once

// Asynchronous buffered reading. An AsyncBufferedInputStream keeps a few elements read ahead of its
// consumer: the reads run as work items on a thread pool, each arrival starts the next read until
// the read-ahead count waits, and the consumer takes what has arrived without ever waiting. At most
// one read of a reader is in flight, so its source is never read by two threads at once.
//
// The read items find the faces their source offers at run time: an IAsyncInputStream read is
// issued when the item is made and completed on the worker, an IOffsetInputStream is read at the
// item's offset, anything else is read in order through IInputStream.

#include "core/stream/streamInterfaces.h"
#include "platform/threads/threadPool.h"
#include "platform/threads/threadSafeDeque.h"
#include "platform/threads/threadSafeRefCount.h"

#include <atomic>

namespace AsyncStreams
{
/// The object behind a source handle, which is a plain pointer or a thread-safe reference.
template<class T> T* sourcePointer(T* source)
{
   return source;
}
template<class T> T* sourcePointer(const ThreadSafeRef<T>& source)
{
   return source.ptr();
}

/// Queues 'item' on 'pool'; without a pool the item runs at once on the calling thread.
inline void queueItem(ThreadPool* pool, ThreadPool::WorkItem* item)
{
   if (pool)
   {
      pool->queueWorkItem(item);
      return;
   }
   ThreadSafeRef<ThreadPool::WorkItem> reference(item);
   item->performWork();
}
} // namespace AsyncStreams

/// One read request: 'numElements' elements of the source into the buffer.
template<class T, class Stream> class AsyncIOItem : public ThreadPool::WorkItem
{
public:
   /// With a null buffer the item allocates (and owns) one of 'numElements' elements when it runs.
   AsyncIOItem(const Stream& stream, T* buffer, U32 numElements, U32 offsetInStream = 0,
               bool ownsBuffer = false, ThreadPool::WorkContext* context = &ThreadPool::WorkContext::root())
       : ThreadPool::WorkItem(context), mBuffer(buffer), mBufferSize(buffer ? numElements : 0),
         mOwnsBuffer(ownsBuffer), mStream(stream), mNumElements(numElements), mOffsetInStream(offsetInStream)
   {
   }
   ~AsyncIOItem() override
   {
      if (mOwnsBuffer)
         delete[] mBuffer;
   }

   T* getBuffer() const { return mBuffer; }
   U32 getNumRead() const { return mNumRead; }

protected:
   T* mBuffer;
   U32 mBufferSize;
   bool mOwnsBuffer;
   Stream mStream;
   U32 mNumElements;
   U32 mOffsetInBuffer = 0;
   U32 mOffsetInStream;
   /// The issued asynchronous read, or null.
   void* mAsyncHandle = nullptr;
   U32 mNumRead = 0;
};

/// Reads its request through the first face the source offers.
template<class T, class Stream> class AsyncReadItem : public AsyncIOItem<T, Stream>
{
public:
   typedef AsyncIOItem<T, Stream> Parent;

   AsyncReadItem(const Stream& stream, T* buffer, U32 numElements, U32 offsetInStream = 0,
                 bool ownsBuffer = false, ThreadPool::WorkContext* context = &ThreadPool::WorkContext::root())
       : Parent(stream, buffer, numElements, offsetInStream, ownsBuffer, context)
   {
      if (this->mBuffer)
         issueAsyncRead();
   }
   ~AsyncReadItem() override
   {
      // A read issued and never completed must not write into a buffer that is going away.
      U32 ignored = 0;
      if (this->mAsyncHandle)
         if (auto* async = asyncFace())
            async->tryCompleteReadAt(this->mAsyncHandle, ignored, true);
   }

   void performWork() override
   {
      if (!this->mBuffer)
      {
         this->mBuffer = new T[this->mNumElements]();
         this->mBufferSize = this->mNumElements;
         this->mOwnsBuffer = true;
      }
      if (this->cancellationPoint())
         return;
      this->mNumRead += readFromSource();
      if (this->cancellationPoint())
         return;
      onReadDone();
   }

protected:
   /// Called on the worker once the request has been read.
   virtual void onReadDone() {}

   IAsyncInputStream<T>* asyncFace() const
   {
      return dynamic_cast<IAsyncInputStream<T>*>(AsyncStreams::sourcePointer(this->mStream));
   }

   void issueAsyncRead()
   {
      if (auto* async = asyncFace())
         this->mAsyncHandle = async->issueReadAt(this->mOffsetInStream, this->mBuffer + this->mOffsetInBuffer,
                                                 this->mNumElements);
   }

   /// Reads mNumElements elements to mBuffer + mOffsetInBuffer; answers how many arrived.
   U32 readFromSource()
   {
      auto* source = AsyncStreams::sourcePointer(this->mStream);
      T* target = this->mBuffer + this->mOffsetInBuffer;
      if (auto* async = asyncFace())
      {
         if (!this->mAsyncHandle)
            issueAsyncRead();
         U32 numRead = 0;
         if (this->mAsyncHandle)
            async->tryCompleteReadAt(this->mAsyncHandle, numRead, true);
         this->mAsyncHandle = nullptr;
         return numRead;
      }
      if (auto* offsetStream = dynamic_cast<IOffsetInputStream<T>*>(source))
         return offsetStream->readAt(this->mOffsetInStream, target, this->mNumElements);
      return source->read(target, this->mNumElements);
   }
};

/// Reads elements of type T ahead from a source of type Stream. Subclasses decide what one element
/// is and how it is read (requestNext).
template<class T, class Stream>
class AsyncBufferedInputStream : public IInputStreamFilter<T, Stream>,
                                 public ThreadSafeRefCount<AsyncBufferedInputStream<T, Stream>>
{
public:
   typedef IInputStreamFilter<T, Stream> Parent;

   /// 'numSourceElementsToRead' is what is left of the source to read, 0 for "unknown": the size
   /// of a sizeable source then, else no limit. A looping reader starts by resetting its source.
   AsyncBufferedInputStream(const Stream& source, U32 numSourceElementsToRead, U32 numReadAhead,
                            bool isLooping, ThreadPool* threadPool, ThreadPool::WorkContext* threadContext)
       : Parent(source), mIsLooping(isLooping), mNumReadAhead(numReadAhead), mThreadPool(threadPool),
         mThreadContext(threadContext)
   {
      if (isLooping)
         mNumRemaining = 0;
      else if (numSourceElementsToRead)
         mNumRemaining = numSourceElementsToRead;
      else if (auto* sizeable = dynamic_cast<ISizeable<U32>*>(AsyncStreams::sourcePointer(source)))
         mNumRemaining = sizeable->getSize();
      else
         mNumRemaining = U32_MAX;
   }
   virtual ~AsyncBufferedInputStream() = default;

   /// Takes up to 'count' arrived elements without waiting; answers how many were taken. Taking
   /// from a reader whose read-ahead was full starts its next read.
   U32 read(T* array, U32 count) override
   {
      if (count == 0)
         return 0;
      U32 taken = 0;
      while (taken < count && mBuffered.tryPopFront(array[taken]))
         taken++;
      if (taken == 0)
         return 0;
      // Only the side that sees the paused chain restarts it: the worker's arrival decides on
      // the value its own increment returned.
      U32 before = mNumBuffered.fetch_sub(taken);
      if (before == mNumReadAhead)
         requestNext();
      return taken;
   }

   /// Asks for the next element; called once to start the reader, which then keeps itself going.
   virtual void requestNext() = 0;

   bool isStopped() const { return mIsStopped.load(std::memory_order_relaxed); }
   /// A stopped reader requests nothing more; the read in flight still arrives.
   void setStopped(bool stopped) { mIsStopped.store(stopped, std::memory_order_relaxed); }

   bool isLooping() const { return mIsLooping; }
   U32 getReadAhead() const { return mNumReadAhead; }
   U32 getNumBuffered() const { return mNumBuffered.load(); }
   ThreadPool* getThreadPool() const { return mThreadPool; }
   ThreadPool::WorkContext* getThreadContext() const { return mThreadContext; }

protected:
   /// A read item delivers an element, on the worker that read it.
   virtual void onArrival(const T& element)
   {
      mBuffered.pushBack(element);
      U32 before = mNumBuffered.fetch_add(1);
      if (!isStopped() && before + 1 < mNumReadAhead)
         requestNext();
   }

   bool mIsLooping;
   std::atomic<bool> mIsStopped{false};
   U32 mNumRemaining = 0;
   std::atomic<U32> mNumBuffered{0};
   U32 mNumReadAhead;
   ThreadSafeDeque<T> mBuffered;
   ThreadPool* mThreadPool;
   ThreadPool::WorkContext* mThreadContext;
};
