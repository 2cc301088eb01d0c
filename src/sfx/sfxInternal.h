#pragma once

// The machinery under the sound buffers: packets and the asynchronous reader that fills them,
// the stream queue of streaming buffers, the ring-buffer base of ring-based devices, and the
// process-wide objects they share (the sound update list and update thread, the list of retired
// buffers and the "SFX" thread pool).

#include "core/stream/asyncPacketStream.h"
#include "core/util/fixedSizeDeque.h"
#include "sfx/sfxBuffer.h"
#include "sfx/sfxStream.h"

class ThreadPool;

namespace SFXInternal
{
/// A packet of sample data, stamped with the format of the stream it came from.
struct SFXStreamPacket : public AsyncPacket
{
   SFXFormat format;
   /// A packet of 'size' bytes whose data the caller fills; its memory may be that of a packet
   /// destroyed before.
   static SFXStreamPacket* create(U32 size);
   /// Done with the packet: its memory is kept for the next packet of the same size while the
   /// memory kept and alive stays within what the packets alive at once took at their most
   /// (at least 16 MiB), else freed.
   static void destroy(SFXStreamPacket* packet);
};

// --- process-wide objects ------------------------------------------------------------------------

/// The sound update list: buffers that load or stream.
AsyncUpdateList& getUpdateList();
/// The sound update thread of the device that runs one; empty otherwise.
ThreadSafeRef<AsyncUpdateThread>& getUpdateThread();
/// Asks the sound update thread, when there is one, for a pass now.
void wakeUpdateThread();
/// Buffers waiting for deletion on the main thread.
ThreadSafeDeque<SFXBuffer*>& getDeadBufferList();
/// Deletes the retired buffers, oldest first; main thread only.
void deleteDeadBuffers();

/// The "SFX" pool that runs packet reads; null before createThreadPool (reads then run on the
/// thread that requests them).
ThreadPool* getThreadPool();
/// Creates the pool with 2 workers unless it exists.
void createThreadPool();
/// Waits for the queued reads and deletes the pool.
void destroyThreadPool();

// --- the reader ----------------------------------------------------------------------------------

/// Reads a sound stream ahead in packets on the "SFX" pool. A streaming reader reads packets of a
/// whole number of seconds; any other reads the whole data as one packet (split only beyond the
/// packet limit). Optionally one silent packet follows the last packet of the data.
class SFXAsyncStream : public AsyncPacketBufferedInputStream<SFXStreamPacket, ThreadSafeRef<SFXStream>>
{
public:
   typedef AsyncPacketBufferedInputStream<SFXStreamPacket, ThreadSafeRef<SFXStream>> Parent;

   /// Largest packet; larger requests are cut to it with an error.
   static constexpr U32 MaxPacketBytes = 64 * 1024 * 1024;
   static constexpr S32 MaxPacketSeconds = 255;
   static constexpr S32 MaxReadAhead = 16;

   /// 'packetLength' in seconds (1..255) and 'numReadAhead' (1..16) are limited to their ranges.
   SFXAsyncStream(const ThreadSafeRef<SFXStream>& stream, bool isIncremental, S32 packetLength,
                  S32 numReadAhead, bool isLooping);

   void requestNext() override;

   /// A silent packet is still to follow the last packet of the data.
   bool getReadSilenceAtEnd() const { return mReadSilenceAtEnd.load(std::memory_order_relaxed); }
   /// Asks for one silent packet after the last packet of the data.
   void setReadSilenceAtEnd(bool value)
   {
      mSilenceWanted.store(value, std::memory_order_relaxed);
      mReadSilenceAtEnd.store(value, std::memory_order_relaxed);
   }
   /// Whether a silent packet was asked for, even once it has been delivered.
   bool wantsSilenceAtEnd() const { return mSilenceWanted.load(std::memory_order_relaxed); }

protected:
   void onArrival(SFXStreamPacket* const& packet) override;
   SFXStreamPacket* newPacket(U32 size) override;
   void newReadItem(ThreadSafeRef<ThreadPool::WorkItem>& item, SFXStreamPacket* packet,
                    U32 numElements) override;

private:
   std::atomic<bool> mReadSilenceAtEnd{false};
   std::atomic<bool> mSilenceWanted{false};
};

// --- the stream queue ----------------------------------------------------------------------------

/// Follows the voice of a streaming buffer: at most three packets occupy the device ring, and the
/// slot of a packet is refilled only after the voice has played past it. Positions are sample
/// frames since the start of the load state's stream.
class SFXStreamQueue
{
public:
   static constexpr U32 NumSpans = 3;

   /// 'numSamplesToPlay' 0: the stream loops and has no end.
   SFXStreamQueue(SFXBuffer* buffer, SFXVoice* voice, U32 numSamplesToPlay);

   /// The voice has played everything and everything was queued.
   bool isAtEnd();
   /// A packet can be written.
   bool needsPacket();
   /// Records a packet of 'numSamples' frames written behind the last one.
   void addPacket(U32 numSamples);
   bool hasQueued() const { return !mSpans.isEmpty(); }
   U32 getNumSamplesQueued() const { return mNumSamplesQueued; }
   U32 getNumSamplesToPlay() const { return mNumSamplesToPlay; }

private:
   struct Span
   {
      U32 start = 0;
      U32 end = 0;
   };

   /// The voice's device position; a position that went back reads as the buffer's end.
   U32 voicePosition();

   U32 mNumSamplesToPlay;
   U32 mNumSamplesQueued = 0;
   FixedSizeDeque<Span> mSpans{NumSpans};
   SFXVoice* mVoice;
   U32 mLastVoicePosition = 0;
   SFXBuffer* mBuffer;
};

// --- the ring-buffer base ------------------------------------------------------------------------

/// A buffer that writes packets into a fixed ring of device memory: three packets for a
/// streaming buffer, one (the whole data) otherwise. Ring devices provide copyData.
class SFXWrapAroundBuffer : public SFXBuffer
{
public:
   SFXWrapAroundBuffer(const ThreadSafeRef<SFXStream>& stream, SFXDescription* description);
   /// A buffer whose device holds the data itself: no ring and no reader.
   explicit SFXWrapAroundBuffer(SFXDescription* description) : SFXBuffer(description) {}

   /// Copies every packet into the ring, wrapping at its end, and frees it.
   void write(SFXStreamPacket* const* packets, U32 count) override;
   U32 getMemoryUsed() const override { return mBufferSize; }

   /// Bytes written since the last flush; the ring position is this modulo the ring size.
   U32 getWriteOffset() const { return mWriteOffset.load(); }
   U32 getBufferSize() const { return mBufferSize; }

protected:
   void flush() override { mWriteOffset.store(0); }
   /// Copies 'count' bytes to the ring at 'offset' (modulo the ring size); false when it failed.
   virtual bool copyData(U32 offset, const U8* data, U32 count) = 0;

   std::atomic<U32> mWriteOffset{0};
   U32 mBufferSize = 0;
};
} // namespace SFXInternal
