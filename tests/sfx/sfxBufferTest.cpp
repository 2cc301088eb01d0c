// Buffers and voices of the device layer on a test device whose buffers keep a real ring.

#include "sfx/sfxBuffer.h"

#include "console/console.h"
#include "platform/threads/threadPool.h"
#include "sfx/sfxFakeStream.h"
#include "sfx/sfxTestDevice.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using SFXInternal::SFXStreamPacket;

namespace
{
/// 8-bit mono at 1000 Hz: one sample frame is one byte and one second is 1000 frames.
const SFXFormat BufferByteFormat(1, 8, 1000);

/// Records the status changes of a buffer.
class StatusRecorder
{
public:
   explicit StatusRecorder(SFXBuffer* buffer) : mBuffer(buffer)
   {
      buffer->getStatusChangeSignal().insertByOrder(this, &StatusRecorder::onChange, 0.25f);
   }
   ~StatusRecorder()
   {
      if (SFXBuffer* buffer = mBuffer.get())
         buffer->getStatusChangeSignal().removeDelegate(this, &StatusRecorder::onChange);
   }
   std::vector<SFXBuffer::Status> changes;

private:
   void onChange(SFXBuffer*, SFXBuffer::Status status) { changes.push_back(status); }
   WeakRefPtr<SFXBuffer> mBuffer;
};

class SFXBufferTest : public testing::Test
{
protected:
   void SetUp() override
   {
      mForced = ThreadPool::forceAllMainThread;
      ThreadPool::forceAllMainThread = true;
   }
   void TearDown() override
   {
      ThreadPool::forceAllMainThread = mForced;
      SFXInternal::destroyThreadPool();
   }

   static FakeSFXStream* byteStream(U32 bytes)
   {
      return new FakeSFXStream(BufferByteFormat, FakeSFXStream::pattern(bytes));
   }
   static S32 statistic(const char* name) { return Con::readIntVariable(name, -1); }
   static SFXInternal::SFXAsyncStream* readerOf(SFXBuffer* buffer)
   {
      ThreadSafeRef<SFXBuffer::LoadState> state = buffer->getLoadState();
      return state.isNull() ? nullptr : state->mStream.ptr();
   }

   /// Plays a streaming voice, one second of samples per update, until its buffer is at its end.
   static void playToTheEnd(TestDevice& device, TestRingBuffer* buffer, TestVoice* voice, U32 lastPosition)
   {
      for (U32 played = 0; played <= lastPosition + 3000 && buffer->getStatus() != SFXBuffer::STATUS_AtEnd;
           played += 1000)
      {
         voice->devicePosition = played < lastPosition ? played : lastPosition;
         device.update();
      }
   }

   bool mForced = false;
};

typedef std::vector<SFXBuffer::Status> Statuses;
const SFXBuffer::Status Loading = SFXBuffer::STATUS_Loading;
const SFXBuffer::Status Ready = SFXBuffer::STATUS_Ready;
const SFXBuffer::Status Blocked = SFXBuffer::STATUS_Blocked;
const SFXBuffer::Status AtEnd = SFXBuffer::STATUS_AtEnd;
} // namespace

TEST_F(SFXBufferTest, WholeBufferIsReadyAfterItsPacketAndLeavesTheUpdateList)
{
   TestDevice device;
   SFXDescription description = testDescription(false, false);
   FakeSFXStream* stream = byteStream(3500);
   StrongRefPtr<TestRingBuffer> buffer = device.makeBuffer(stream, &description);
   StatusRecorder recorder(buffer);
   EXPECT_EQ(buffer->getStatus(), Loading);
   EXPECT_EQ(buffer->getMemoryUsed(), 3500u);
   EXPECT_EQ(statistic("SFX::Device::numBuffers"), 1);
   EXPECT_EQ(statistic("SFX::Device::numBufferBytes"), 3500);

   device.update();
   EXPECT_EQ(recorder.changes, Statuses{Ready});
   EXPECT_TRUE(buffer->getLoadState().isNull());
   EXPECT_EQ(buffer->ring, FakeSFXStream::pattern(3500));
   EXPECT_EQ(buffer->packetLast, std::vector<bool>{true});

   // Out of the list: later passes write nothing more.
   device.update();
   EXPECT_EQ(buffer->copies.size(), 1u);

   // Deleted before the device goes, it is no longer counted.
   buffer = nullptr;
   EXPECT_EQ(statistic("SFX::Device::numBuffers"), 0);
   EXPECT_EQ(statistic("SFX::Device::numBufferBytes"), 0);
}

TEST_F(SFXBufferTest, StreamGoesLoadingBlockedReadyAtEnd)
{
   ThreadPool::forceAllMainThread = false;
   SFXInternal::createThreadPool();
   TestDevice device;
   SFXDescription description = testDescription(true, false, 1, 3);
   FakeSFXStream* stream = byteStream(5500);
   stream->closeGate();
   StrongRefPtr<TestRingBuffer> buffer = device.makeBuffer(stream, &description);
   EXPECT_EQ(buffer->getMemoryUsed(), 3000u);
   StatusRecorder recorder(buffer);
   StrongRefPtr<TestVoice> voice = device.makeVoice(buffer);
   voice->play(false);
   EXPECT_EQ(voice->getStatus(), SFXStatusBlocked);

   device.update();
   EXPECT_EQ(recorder.changes, (Statuses{Blocked}));

   stream->openGate();
   ASSERT_TRUE(waitUntil([&] { return readerOf(buffer)->getNumBuffered() == 3; }));
   device.update();
   EXPECT_EQ(recorder.changes, (Statuses{Blocked, Ready}));
   EXPECT_EQ(voice->getStatus(), SFXStatusPlaying);
   EXPECT_EQ(buffer->packetSizes.size(), 3u);

   // A packet goes into the ring only once the voice has played past the oldest one.
   for (U32 played = 1000; buffer->getStatus() != AtEnd && played <= 9000; played += 1000)
   {
      voice->devicePosition = played;
      U32 expectedPackets = std::min<U32>(played / 1000 + 3, 7);
      ASSERT_TRUE(waitUntil(
          [&]
          {
             SFXInternal::SFXAsyncStream* reader = readerOf(buffer);
             return buffer->packetSizes.size() + (reader ? reader->getNumBuffered() : 0) >= expectedPackets;
          }));
      device.update();
      EXPECT_LE(buffer->packetSizes.size(), played / 1000 + 3);
   }
   EXPECT_EQ(recorder.changes, (Statuses{Blocked, Ready, AtEnd}));
   EXPECT_EQ(voice->getStatus(), SFXStatusStopped);
   EXPECT_EQ(voice->getOffset(), 0u);
   EXPECT_EQ(voice->calls, (std::vector<std::string>{"play", "stop"}));
   // Six packets of data, the last half silence, then the one silent packet.
   std::vector<U32> sizes = {1000, 1000, 1000, 1000, 1000, 500, 0};
   sizes.resize(buffer->packetSizes.size());
   EXPECT_EQ(buffer->packetSizes, sizes);
   EXPECT_GE(buffer->packetSizes.size(), 6u);
}

TEST_F(SFXBufferTest, PacketAcrossTheRingEndArrivesInTwoSlices)
{
   TestDevice device;
   SFXDescription description = testDescription(true, false, 1, 3);
   StrongRefPtr<TestRingBuffer> buffer = device.makeBuffer(byteStream(9000), &description);
   ASSERT_EQ(buffer->getBufferSize(), 3000u);

   SFXStreamPacket* packets[2] = {AsyncPacket::create<SFXStreamPacket>(1000),
                                  AsyncPacket::create<SFXStreamPacket>(2500)};
   std::memset(packets[0]->data, 'a', 1000);
   std::memset(packets[1]->data, 'b', 2500);
   buffer->write(packets, 2);

   ASSERT_EQ(buffer->copies.size(), 3u);
   EXPECT_EQ(buffer->copies[1].offset, 1000u);
   EXPECT_EQ(buffer->copies[1].count, 2000u);
   EXPECT_EQ(buffer->copies[2].offset, 3000u);
   EXPECT_EQ(buffer->copies[2].count, 500u);
   EXPECT_EQ(buffer->getWriteOffset(), 3500u);
   EXPECT_EQ(buffer->ring, std::string(500, 'b') + std::string(500, 'a') + std::string(2000, 'b'));
}

TEST_F(SFXBufferTest, VoiceStatusMachine)
{
   struct Context
   {
      TestDevice& device;
      TestRingBuffer* buffer;
      TestVoice* voice;
   };
   struct Case
   {
      const char* name;
      bool streaming;
      bool looping;
      /// The buffer is updated once before the steps, so it is Ready (or streaming) at once.
      bool loadFirst;
      std::function<void(Context&)> steps;
      SFXStatus status;
      std::vector<std::string> calls;
      U32 position;
   };
   const U32 count = 4000;
   const Case cases[] = {
       {"play while loading waits, then starts when Ready",
        false,
        false,
        false,
        [](Context& c)
        {
           c.voice->play(false);
           EXPECT_EQ(c.voice->getStatus(), SFXStatusBlocked);
           c.device.update();
        },
        SFXStatusPlaying,
        {"play"},
        0},
       {"stop of a voice that never played",
        false,
        false,
        true,
        [](Context& c) { c.voice->stop(); },
        SFXStatusNull,
        {},
        0},
       {"pause of a stopped voice",
        false,
        false,
        true,
        [](Context& c)
        {
           c.voice->play(false);
           c.voice->stop();
           c.voice->pause();
        },
        SFXStatusStopped,
        {"play", "stop"},
        0},
       {"pause of a blocked voice",
        false,
        false,
        false,
        [](Context& c)
        {
           c.voice->play(false);
           c.voice->pause();
        },
        SFXStatusPaused,
        {"pause"},
        0},
       {"play of a paused voice resumes",
        false,
        false,
        true,
        [](Context& c)
        {
           c.voice->play(false);
           c.voice->pause();
           c.voice->play(false);
        },
        SFXStatusPlaying,
        {"play", "pause", "play"},
        0},
       {"a channel that ran out reads Stopped",
        false,
        false,
        true,
        [](Context& c)
        {
           c.voice->play(false);
           c.voice->channelStatus = SFXStatusStopped;
        },
        SFXStatusStopped,
        {"play"},
        0},
       {"non-looping position stops at the sample count",
        false,
        false,
        true,
        [count](Context& c)
        {
           c.voice->play(false);
           c.voice->devicePosition = count + 700;
        },
        SFXStatusPlaying,
        {"play"},
        count},
       {"looping position wraps at the sample count",
        false,
        true,
        true,
        [count](Context& c)
        {
           c.voice->play(true);
           c.voice->devicePosition = count + 700;
        },
        SFXStatusPlaying,
        {"play"},
        700},
       {"the sample count less one lands on 0",
        false,
        false,
        true,
        [count](Context& c)
        {
           c.voice->play(false);
           c.voice->devicePosition = 100;
           c.voice->setPosition(count - 1);
           // The current position again: nothing to do.
           c.voice->setPosition(0);
        },
        SFXStatusPlaying,
        {"play", "seek 0"},
        0},
       {"seeking a playing stream waits for its data",
        true,
        false,
        true,
        [](Context& c)
        {
           c.voice->play(false);
           c.device.update();
           EXPECT_EQ(c.voice->getStatus(), SFXStatusPlaying);
           c.voice->setPosition(2500);
           EXPECT_EQ(c.voice->getStatus(), SFXStatusBlocked);
           EXPECT_EQ(c.voice->getOffset(), 2500u);
           c.device.update();
        },
        SFXStatusPlaying,
        {"play", "play"},
        2500},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      TestDevice device;
      SFXDescription description = testDescription(c.streaming, c.looping);
      StrongRefPtr<TestRingBuffer> buffer = device.makeBuffer(byteStream(count), &description);
      StrongRefPtr<TestVoice> voice = device.makeVoice(buffer);
      if (c.loadFirst && !c.streaming)
         device.update();
      Context context{device, buffer, voice};
      c.steps(context);
      EXPECT_EQ(voice->getStatus(), c.status);
      EXPECT_EQ(voice->calls, c.calls);
      EXPECT_EQ(voice->getPosition(), c.status == SFXStatusStopped ? 0 : c.position);
   }
}

// A voice counts its samples from its buffer's whole milliseconds: one byte at 1000 Hz is one
// sample, one byte at 44100 Hz none. Reading a position of such a buffer divides by nothing (a
// looping one stays at 0, another stops at its count) and any seek lands on sample 0.
TEST_F(SFXBufferTest, PositionsOfBuffersBelowTwoSamplesDivideByNothing)
{
   for (U32 rate : {1000u, 44100u})
      for (bool looping : {false, true})
      {
         SCOPED_TRACE(testing::Message() << rate << " Hz, looping " << looping);
         TestDevice device;
         SFXDescription description = testDescription(false, looping);
         auto* stream = new FakeSFXStream(SFXFormat(1, 8, rate), FakeSFXStream::pattern(1));
         StrongRefPtr<TestRingBuffer> buffer = device.makeBuffer(stream, &description);
         StrongRefPtr<TestVoice> voice = device.makeVoice(buffer);
         device.update();
         voice->play(looping);
         voice->devicePosition = 5;
         const U32 samples = rate == 1000 ? 1 : 0;
         EXPECT_EQ(voice->getPosition(), looping ? 0u : samples);
         voice->setPosition(3);
         EXPECT_EQ(voice->getPosition(), 0u);
      }
}

namespace
{
/// A byte stream that runs a step of the test as it is destroyed.
class StreamWithLastStep : public FakeSFXStream
{
public:
   using FakeSFXStream::FakeSFXStream;
   ~StreamWithLastStep() override
   {
      if (lastStep)
         lastStep();
   }
   std::function<void()> lastStep;
};
} // namespace

// A seek of a playing stream holds the voice in Transition while it swaps in the new stream, and
// the buffer may take that stream up and raise Ready before the voice is Blocked: the voice must
// still come back to Playing. The step runs when the seek drops the old stream, inside that window.
TEST_F(SFXBufferTest, ReadyRaisedWhileASeekHoldsTheVoiceBringsItBack)
{
   TestDevice device;
   SFXDescription description = testDescription(true, false);
   auto* stream = new StreamWithLastStep(BufferByteFormat, FakeSFXStream::pattern(4000));
   StrongRefPtr<TestRingBuffer> buffer = device.makeBuffer(stream, &description);
   StatusRecorder recorder(buffer);
   StrongRefPtr<TestVoice> voice = device.makeVoice(buffer);
   voice->play(false);
   device.update();
   ASSERT_EQ(voice->getStatus(), SFXStatusPlaying);

   SFXStatus statusDuringUpdate = SFXStatusNull;
   stream->lastStep = [&]
   {
      statusDuringUpdate = voice->statusField();
      recorder.changes.clear();
      device.update();
   };
   voice->setPosition(2500);
   ASSERT_EQ(statusDuringUpdate, SFXStatusTransition);
   EXPECT_EQ(recorder.changes, (Statuses{Loading, Ready}));
   EXPECT_EQ(voice->getStatus(), SFXStatusPlaying);
   EXPECT_EQ(voice->calls, (std::vector<std::string>{"play", "play"}));
   EXPECT_EQ(voice->getPosition(), 2500u);

   // Nothing is left over for later: the stream plays on to its end.
   voice->devicePosition = 0;
   playToTheEnd(device, buffer, voice, 1500);
   EXPECT_EQ(voice->getStatus(), SFXStatusStopped);
}

namespace
{
/// A byte stream that cannot be copied.
class UncloneableStream : public FakeSFXStream
{
public:
   using FakeSFXStream::FakeSFXStream;
   SFXStream* clone() const override { return nullptr; }
};

/// A byte stream whose copies cannot seek.
class UnseekableCopyStream : public FakeSFXStream
{
public:
   using FakeSFXStream::FakeSFXStream;
   SFXStream* clone() const override { return new Unseekable(getFormat(), U32(getDataLength())); }

private:
   struct Unseekable : SFXStream
   {
      Unseekable(const SFXFormat& format, U32 bytes) : mFormat(format), mBytes(bytes) {}
      U32 read(U8*, U32) override { return 0; }
      void reset() override {}
      SFXStream* clone() const override { return nullptr; }
      const SFXFormat& getFormat() const override { return mFormat; }
      U32 getSampleCount() const override { return mBytes; }
      U32 getDataLength() const override { return mBytes; }
      U32 getDuration() const override { return mFormat.getDuration(mBytes); }
      bool isEOS() const override { return true; }
      SFXFormat mFormat;
      U32 mBytes;
   };
};
} // namespace

// A seek in a stream that cannot be restarted says why and leaves the buffer's reader and the
// voice's offset as they were; the playing voice still ends the seek Blocked, as any seek of a
// playing stream does.
TEST_F(SFXBufferTest, ASeekInAStreamThatCannotRestartKeepsTheOldReader)
{
   struct Case
   {
      const char* name;
      std::function<FakeSFXStream*()> make;
      const char* error;
   } cases[] = {
       {"no copy", [] { return new UncloneableStream(BufferByteFormat, FakeSFXStream::pattern(4000)); },
        "SFXVoice::_resetStream - could not clone SFXStream"},
       {"copy cannot seek",
        [] { return new UnseekableCopyStream(BufferByteFormat, FakeSFXStream::pattern(4000)); },
        "SFXVoice::_resetStream - could not seek in SFXStream"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      TestDevice device;
      SFXDescription description = testDescription(true, false);
      StrongRefPtr<TestRingBuffer> buffer = device.makeBuffer(c.make(), &description);
      StrongRefPtr<TestVoice> voice = device.makeVoice(buffer);
      voice->play(false);
      device.update();
      ASSERT_EQ(voice->getStatus(), SFXStatusPlaying);
      SFXInternal::SFXAsyncStream* reader = readerOf(buffer);
      ASSERT_NE(reader, nullptr);

      VL2Test::ConsoleCapture console;
      voice->setPosition(2500);
      EXPECT_TRUE(console.contains(c.error));
      EXPECT_EQ(readerOf(buffer), reader);
      EXPECT_EQ(voice->getOffset(), 0u);
      EXPECT_EQ(voice->getStatus(), SFXStatusBlocked);
   }
}

TEST_F(SFXBufferTest, FinishedStreamPlaysAgain)
{
   TestDevice device;
   SFXDescription description = testDescription(true, false, 1, 3);
   StrongRefPtr<TestRingBuffer> buffer = device.makeBuffer(byteStream(4500), &description);
   StatusRecorder recorder(buffer);
   StrongRefPtr<TestVoice> voice = device.makeVoice(buffer);

   voice->play(false);
   playToTheEnd(device, buffer, voice, 4500);
   ASSERT_EQ(buffer->getStatus(), AtEnd);
   ASSERT_EQ(voice->getStatus(), SFXStatusStopped);
   std::vector<bool> firstRun = buffer->packetLast;
   buffer->packetSizes.clear();
   buffer->packetLast.clear();
   voice->devicePosition = 0;

   voice->play(false);
   EXPECT_EQ(voice->getStatus(), SFXStatusBlocked);
   device.update();
   EXPECT_EQ(voice->getStatus(), SFXStatusPlaying);
   playToTheEnd(device, buffer, voice, 4500);
   EXPECT_EQ(voice->getStatus(), SFXStatusStopped);
   EXPECT_EQ(recorder.changes, (Statuses{Ready, AtEnd, Loading, Ready, AtEnd}));
   // The second run ends in a silent packet too.
   EXPECT_EQ(buffer->packetSizes, (std::vector<U32>{1000, 1000, 1000, 1000, 500, 0}));
   EXPECT_EQ(buffer->packetLast, firstRun);
}

TEST_F(SFXBufferTest, OnlyANonLoopingStreamReachesItsEnd)
{
   // 4.5 seconds played on for 12: the looping stream has no end and keeps its ring filled.
   const struct
   {
      bool looping;
      SFXBuffer::Status status;
   } cases[] = {{false, AtEnd}, {true, Ready}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.looping ? "looping" : "not looping");
      TestDevice device;
      SFXDescription description = testDescription(true, c.looping, 1, 3);
      StrongRefPtr<TestRingBuffer> buffer = device.makeBuffer(byteStream(4500), &description);
      StrongRefPtr<TestVoice> voice = device.makeVoice(buffer);
      voice->play(c.looping);
      for (U32 played = 0; played <= 12000 && buffer->getStatus() != AtEnd; played += 1000)
      {
         voice->devicePosition = played;
         device.update();
      }
      EXPECT_EQ(buffer->getStatus(), c.status);
      if (c.looping)
      {
         EXPECT_GE(buffer->packetSizes.size(), 12u);
      }
   }
}

TEST_F(SFXBufferTest, DeviceReleaseDeletesVoicesAndBuffersStillHeld)
{
   TestDevice device;
   SFXDescription whole = testDescription(false, false);
   SFXDescription streaming = testDescription(true, true);
   TestRingBuffer* first = device.makeBuffer(byteStream(3000), &whole);
   TestRingBuffer* second = device.makeBuffer(byteStream(9000), &streaming);
   // References of holders that have not let go yet, such as sounds.
   first->incRefCount();
   second->incRefCount();
   WeakRefPtr<SFXBuffer> heldBuffers[] = {first, second};
   StrongWeakRefPtr<SFXVoice> heldVoice = device.makeVoice(first);
   device.makeVoice(second)->play(true);
   device.update();
   EXPECT_EQ(statistic("SFX::Device::numBuffers"), 2);
   EXPECT_EQ(statistic("SFX::Device::numVoices"), 2);
   EXPECT_EQ(statistic("SFX::Device::numBufferBytes"), 6000);

   device.release();
   EXPECT_TRUE(heldVoice.isNull());
   EXPECT_TRUE(heldBuffers[0].isNull());
   EXPECT_TRUE(heldBuffers[1].isNull());
   EXPECT_EQ(statistic("SFX::Device::numBuffers"), 0);
   EXPECT_EQ(statistic("SFX::Device::numVoices"), 0);
   EXPECT_EQ(statistic("SFX::Device::numBufferBytes"), 0);
}

TEST_F(SFXBufferTest, BufferDisposedDuringItsFirstReadIsDeletedByTheNextUpdate)
{
   ThreadPool::forceAllMainThread = false;
   SFXInternal::createThreadPool();
   TestDevice device;
   SFXDescription description = testDescription(false, false);
   FakeSFXStream* stream = byteStream(2000);
   stream->closeGate();
   WeakRefPtr<SFXBuffer> watch;
   {
      StrongRefPtr<TestRingBuffer> buffer = device.makeBuffer(stream, &description);
      watch = buffer.get();
   }
   EXPECT_FALSE(watch.isNull());
   EXPECT_TRUE(watch->isDead());
   device.update();
   EXPECT_TRUE(watch.isNull());
   EXPECT_EQ(statistic("SFX::Device::numBuffers"), 0);
   // The read still in flight finishes into a reader that nobody takes from.
   stream->openGate();
   SFXInternal::getThreadPool()->waitForAllItems(-1);
}

namespace
{
/// Listens once: the first status it hears removes it from the signal, on the raising thread.
struct OneShotListener
{
   SFXBuffer* buffer = nullptr;
   U32 heard = 0;
   void onChange(SFXBuffer*, SFXBuffer::Status)
   {
      heard++;
      buffer->getStatusChangeSignal().removeDelegate(this, &OneShotListener::onChange);
   }
};
} // namespace

TEST_F(SFXBufferTest, ListenerMayRemoveItselfWhileTheStatusIsRaised)
{
   TestDevice device;
   SFXDescription description = testDescription(false, false);
   StrongRefPtr<TestRingBuffer> buffer = device.makeBuffer(byteStream(100), &description);
   OneShotListener listener{buffer.get()};
   buffer->getStatusChangeSignal().insertByOrder(&listener, &OneShotListener::onChange, 0.25f);
   StatusRecorder recorder(buffer);

   device.update();
   EXPECT_EQ(listener.heard, 1u);
   EXPECT_FALSE(buffer->getStatusChangeSignal().contains(
       SFXBuffer::StatusChangeSignal::DelegateSig(&listener, &OneShotListener::onChange)));
   // The listener after it in the same raise was still called.
   EXPECT_EQ(recorder.changes, Statuses{Ready});
}

// Whole buffers are loaded by the update thread, which raises their Ready, while the main thread
// keeps making, playing and destroying voices on them. A voice must be on the signal or off it,
// never half, and none may be called once its destruction has begun; every voice still alive ends
// up playing.
TEST_F(SFXBufferTest, VoicesComeAndGoWhileTheUpdateThreadLoadsWholeBuffers)
{
   ThreadPool::forceAllMainThread = false;
   SFXInternal::createThreadPool();
   TestDevice device;
   ThreadSafeRef<AsyncUpdateThread> thread(
       new AsyncUpdateThread("SFX Test Update", &SFXInternal::getUpdateList()));
   SFXInternal::getUpdateThread() = thread;
   thread->start();

   const U32 NumBuffers = 64, VoicesKept = 3, VoicesPerBuffer = 12;
   SFXDescription description = testDescription(false, false);
   std::vector<StrongRefPtr<TestRingBuffer>> buffers;
   // Destroyed before the device, which would otherwise release them under the references.
   std::vector<StrongRefPtr<TestVoice>> kept;
   for (U32 i = 0; i < NumBuffers; i++)
   {
      buffers.push_back(device.makeBuffer(byteStream(64 + i), &description));
      // Voices on this buffer and the few before it, some still loading, some just turned Ready.
      for (U32 back = 0; back < VoicesKept && back <= i; back++)
      {
         TestRingBuffer* buffer = buffers[i - back];
         for (U32 n = 0; n < VoicesPerBuffer; n++)
         {
            StrongRefPtr<TestVoice> voice = device.makeVoice(buffer);
            voice->play(false);
            if (back == 0 && n + 1 == VoicesPerBuffer)
               kept.push_back(voice);
         }
      }
   }

   ASSERT_TRUE(waitUntil(
       [&]
       {
          for (const StrongRefPtr<TestRingBuffer>& buffer : buffers)
             if (buffer->getStatus() != Ready)
                return false;
          return true;
       }));
   ASSERT_TRUE(waitUntil(
       [&]
       {
          for (const StrongRefPtr<TestVoice>& voice : kept)
             if (voice->statusField() != SFXStatusPlaying)
                return false;
          return true;
       }));
   for (const StrongRefPtr<TestVoice>& voice : kept)
      EXPECT_EQ(voice->calls, std::vector<std::string>{"play"});
   EXPECT_EQ(statistic("SFX::Device::numVoices"), S32(NumBuffers));
   kept.clear();
   EXPECT_EQ(statistic("SFX::Device::numVoices"), 0);
}
