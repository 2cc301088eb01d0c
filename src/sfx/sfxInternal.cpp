#include "sfx/sfxInternal.h"

#include "console/console.h"
#include "platform/threads/threadPool.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxVoice.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace SFXInternal
{
namespace
{
ThreadPool* gThreadPool = nullptr;

/// Bytes of one packet: whole seconds of a streaming reader, the whole data otherwise; never
/// more than the packet limit, and always whole frames.
U32 packetSizeFor(SFXStream* stream, bool isIncremental, U32 seconds)
{
   const SFXFormat& format = stream->getFormat();
   U32 frameBytes = format.getBytesPerSample();
   U64 bytes = isIncremental ? U64(seconds) * format.sampleRate * frameBytes : stream->getDataLength();
   if (bytes > SFXAsyncStream::MaxPacketBytes)
   {
      Con::errorPrintf("SFXInternal::SFXAsyncStream - packet size too large");
      bytes = SFXAsyncStream::MaxPacketBytes;
      if (frameBytes > 1)
         bytes -= bytes % frameBytes;
   }
   return U32(bytes);
}

U32 positionOf(SFXStream* stream)
{
   auto* positionable = dynamic_cast<IPositionable<U32>*>(stream);
   return positionable ? positionable->getPosition() : 0;
}

/// What is left of the stream's data behind its position.
U32 bytesToRead(SFXStream* stream)
{
   U32 length = stream->getDataLength();
   U32 position = positionOf(stream);
   return position < length ? length - position : 0;
}

S32 clampSetting(S32 value, S32 most)
{
   return value < 1 ? 1 : (value > most ? most : value);
}

/// Memory of destroyed packets, kept for the next packets. A stream plays through a packet
/// every few seconds; fresh memory for each would cost a page fault for every 4 KiB the decoder
/// writes, and a whole stream's worth of kernel zeroing. The blocks kept, with the packets alive,
/// never take more than the packets alive at once took at their most (or 16 MiB when that was
/// less): streams that start again find their memory, and the process holds no more than its
/// streams needed together.
class PacketMemory
{
public:
   static constexpr size_t LeastBytesKept = 16 * 1024 * 1024;

   /// A block for a packet of 'size' data bytes, or null (the caller allocates one).
   void* take(U32 size)
   {
      std::lock_guard<std::mutex> guard(mLock);
      addLive(blockBytes(size));
      for (size_t i = mKept.size(); i-- > 0;)
         if (mKept[i].size == size)
         {
            void* memory = mKept[i].memory;
            mBytesKept -= blockBytes(size);
            mKept[i] = mKept.back();
            mKept.pop_back();
            return memory;
         }
      return nullptr;
   }

   /// Keeps a block when there is room, else frees it.
   void give(void* memory, U32 size)
   {
      const size_t bytes = blockBytes(size);
      {
         std::lock_guard<std::mutex> guard(mLock);
         // Packets made outside create (tests) are not counted as alive.
         mBytesLive -= bytes < mBytesLive ? bytes : mBytesLive;
         const size_t most = mMostBytesLive > LeastBytesKept ? mMostBytesLive : LeastBytesKept;
         if (mBytesLive + mBytesKept + bytes <= most)
         {
            mKept.push_back({memory, size});
            mBytesKept += bytes;
            return;
         }
      }
      ::operator delete(memory);
   }

   static size_t blockBytes(U32 size) { return sizeof(SFXStreamPacket) + size; }

private:
   struct Block
   {
      void* memory;
      U32 size;
   };

   void addLive(size_t bytes)
   {
      mBytesLive += bytes;
      if (mBytesLive > mMostBytesLive)
         mMostBytesLive = mBytesLive;
   }

   std::mutex mLock;
   std::vector<Block> mKept;
   size_t mBytesKept = 0;
   size_t mBytesLive = 0;
   size_t mMostBytesLive = 0;
};

/// Fills in the page tables of a fresh large block at once: the decoder would otherwise fault on
/// every page it first writes, which costs far more than the pages themselves. A hint only.
void populatePages(char* data, U32 size)
{
#ifdef MADV_POPULATE_WRITE
   static const size_t page = size_t(sysconf(_SC_PAGESIZE));
   if (size < 64 * page)
      return;
   const uintptr_t start = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
   const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(page - 1);
   if (end > start)
      madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
   (void)data;
   (void)size;
#endif
}

PacketMemory& packetMemory()
{
   // Never destroyed: packets may die during static destruction.
   static PacketMemory* memory = new PacketMemory();
   return *memory;
}
} // namespace

SFXStreamPacket* SFXStreamPacket::create(U32 size)
{
   void* memory = packetMemory().take(size);
   if (!memory)
   {
      SFXStreamPacket* packet = AsyncPacket::create<SFXStreamPacket>(size, false);
      populatePages(packet->data, size);
      return packet;
   }
   SFXStreamPacket* packet = new (memory) SFXStreamPacket();
   packet->data = static_cast<char*>(memory) + sizeof(SFXStreamPacket);
   packet->size = size;
   return packet;
}

void SFXStreamPacket::destroy(SFXStreamPacket* packet)
{
   if (!packet)
      return;
   const U32 size = packet->size;
   packet->~SFXStreamPacket();
   packetMemory().give(packet, size);
}

AsyncUpdateList& getUpdateList()
{
   // Made once and never released: update threads hold counted references to it.
   static AsyncUpdateList* list = []
   {
      AsyncUpdateList* made = new AsyncUpdateList();
      made->addRef();
      return made;
   }();
   return *list;
}

ThreadSafeRef<AsyncUpdateThread>& getUpdateThread()
{
   static ThreadSafeRef<AsyncUpdateThread> thread;
   return thread;
}

void wakeUpdateThread()
{
   ThreadSafeRef<AsyncUpdateThread> thread = getUpdateThread();
   if (!thread.isNull())
      thread->triggerUpdate();
}

ThreadSafeDeque<SFXBuffer*>& getDeadBufferList()
{
   static ThreadSafeDeque<SFXBuffer*> list;
   return list;
}

void deleteDeadBuffers()
{
   SFXBuffer* buffer = nullptr;
   while (getDeadBufferList().tryPopFront(buffer))
      delete buffer;
}

ThreadPool* getThreadPool()
{
   return gThreadPool;
}

void createThreadPool()
{
   if (!gThreadPool)
      gThreadPool = new ThreadPool("SFX", 2);
}

void destroyThreadPool()
{
   if (!gThreadPool)
      return;
   gThreadPool->waitForAllItems(-1);
   delete gThreadPool;
   gThreadPool = nullptr;
}

// --- SFXAsyncStream ------------------------------------------------------------------------------

SFXAsyncStream::SFXAsyncStream(const ThreadSafeRef<SFXStream>& stream, bool isIncremental, S32 packetLength,
                               S32 numReadAhead, bool isLooping)
    : Parent(stream,
             packetSizeFor(stream.ptr(), isIncremental, U32(clampSetting(packetLength, MaxPacketSeconds))),
             bytesToRead(stream.ptr()), U32(clampSetting(numReadAhead, MaxReadAhead)), isLooping, gThreadPool,
             &ThreadPool::WorkContext::root())
{
}

void SFXAsyncStream::requestNext()
{
   if (mNumRemaining == 0 && getReadSilenceAtEnd())
   {
      SFXStreamPacket* packet = newPacket(mPacketSize);
      packet->index = mNextIndex++;
      mReadSilenceAtEnd.store(false, std::memory_order_relaxed);
      std::memset(packet->data, 0, packet->size);
      packet->isLast = true;
      onArrival(packet);
      return;
   }
   Parent::requestNext();
}

void SFXAsyncStream::onArrival(SFXStreamPacket* const& packet)
{
   Parent::onArrival(packet);
   if (!isStopped())
      wakeUpdateThread();
}

SFXStreamPacket* SFXAsyncStream::newPacket(U32 size)
{
   SFXStreamPacket* packet = SFXStreamPacket::create(size);
   packet->format = getSourceStream()->getFormat();
   return packet;
}

void SFXAsyncStream::newReadItem(ThreadSafeRef<ThreadPool::WorkItem>& item, SFXStreamPacket* packet,
                                 U32 numElements)
{
   // The silent packet that follows will be the last one.
   if (mNumRemaining == 0 && getReadSilenceAtEnd())
      packet->isLast = false;
   Parent::newReadItem(item, packet, numElements);
}

// --- SFXStreamQueue ------------------------------------------------------------------------------

SFXStreamQueue::SFXStreamQueue(SFXBuffer* buffer, SFXVoice* voice, U32 numSamplesToPlay)
    : mNumSamplesToPlay(numSamplesToPlay), mVoice(voice), mBuffer(buffer)
{
}

U32 SFXStreamQueue::voicePosition()
{
   U32 position = mVoice->deviceTell();
   if (position < mLastVoicePosition && mVoice->getBuffer())
      return mBuffer->getNumSamples();
   mLastVoicePosition = position;
   return position;
}

bool SFXStreamQueue::isAtEnd()
{
   return mNumSamplesToPlay != 0 && voicePosition() >= mNumSamplesToPlay &&
          mNumSamplesQueued >= mNumSamplesToPlay;
}

bool SFXStreamQueue::needsPacket()
{
   if (isAtEnd())
      return false;
   if (mSpans.size() < NumSpans)
      return true;
   U32 position = voicePosition();
   while (!mSpans.isEmpty() && position >= mSpans.front().end)
      mSpans.popFront();
   return mSpans.size() < NumSpans;
}

void SFXStreamQueue::addPacket(U32 numSamples)
{
   Span span;
   span.start = mNumSamplesQueued;
   span.end = mNumSamplesQueued + numSamples;
   mSpans.pushBack(span);
   mNumSamplesQueued = span.end;
}

// --- SFXWrapAroundBuffer -------------------------------------------------------------------------

SFXWrapAroundBuffer::SFXWrapAroundBuffer(const ThreadSafeRef<SFXStream>& stream, SFXDescription* description)
    : SFXBuffer(stream, description, true)
{
   ThreadSafeRef<LoadState> state = getLoadState();
   SFXAsyncStream* reader = state->mStream.ptr();
   mBufferSize = reader->getPacketSize() * (mIsStreaming ? SFXStreamQueue::NumSpans : 1);
   if (mIsStreaming && !description->mIsLooping)
      reader->setReadSilenceAtEnd(true);
}

void SFXWrapAroundBuffer::write(SFXStreamPacket* const* packets, U32 count)
{
   for (U32 i = 0; i < count; i++)
   {
      SFXStreamPacket* packet = packets[i];
      U32 position = mWriteOffset.load() % mBufferSize;
      U32 first = packet->size;
      U32 second = 0;
      if (position + first > mBufferSize)
      {
         first = mBufferSize - position;
         second = packet->size - first;
      }
      const U8* data = reinterpret_cast<const U8*>(packet->data);
      copyData(position, data, first);
      if (second > 0)
         copyData(position + first, data + first, second);
      // Counted only once the bytes are in the ring, so a voice never sees them early.
      mWriteOffset.fetch_add(packet->size);
      SFXStreamPacket::destroy(packet);
   }
}
} // namespace SFXInternal
