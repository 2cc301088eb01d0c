// A long streaming run with every thread of the sound path at work at once: the FMOD device's
// update thread, the "SFX" pool's readers and the stand-in mixing on SDL's audio thread (the disk
// driver into /dev/null without delay, so the mix runs faster than real time). Four voices stream
// the same Ogg file; one plays through, one is paused and later resumed, one is stopped and one
// is moved to three quarters. The verdict rests only on the order of events, never on how fast a
// thread ran: the mixer is held by a DSP unit of the test while the voices are changed, and every
// wait has a generous watchdog that only a hang reaches.
//
// The length of the sound is "VL2_LONG_STREAM_SECONDS" (default 4); a run with 60 under a thread
// checker covers a minute of streaming.

#include "sfx/fmod/sfxFMODTestSupport.h"

#include "platform/threads/threadPool.h"
#include "sfx/fmod/sfxFMODBuffer.h"
#include "sfx/fmod/sfxFMODVoice.h"
#include "sfx/media/sfxVorbisStream.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxStreamTestSupport.h"
#include "sfx/sfxTestMedia.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace FmodEngineTest;

namespace
{
/// Seconds of the streamed sound: "VL2_LONG_STREAM_SECONDS", else 4; kept within 2..3600.
U32 streamSeconds()
{
   const char* text = std::getenv("VL2_LONG_STREAM_SECONDS");
   long seconds = text && text[0] ? std::strtol(text, nullptr, 10) : 4;
   return U32(std::min(std::max(seconds, 2L), 3600L));
}

/// What the streams of one voice did: the stream objects alive, and for each one gone the byte
/// position it started at and the position it had read to.
struct StreamTally
{
   struct Run
   {
      U32 start, end;
   };
   std::atomic<S32> live{0};
   std::mutex lock;
   std::vector<Run> runs;

   bool hasRun(U32 start, U32 end)
   {
      std::lock_guard<std::mutex> guard(lock);
      for (const Run& run : runs)
         if (run.start == start && run.end == end)
            return true;
      return false;
   }
};

/// A sound stream passing another straight through while counting what it reads into a tally;
/// its clones count into the same tally.
class TalliedStream : public SFXStream, public IPositionable<U32>
{
public:
   TalliedStream(SFXStream* inner, StreamTally* tally) : mInner(inner), mTally(tally)
   {
      mTally->live.fetch_add(1);
      mStart = positionable() ? positionable()->getPosition() : 0;
   }
   ~TalliedStream() override
   {
      {
         std::lock_guard<std::mutex> guard(mTally->lock);
         mTally->runs.push_back({mStart, mStart + mRead});
      }
      mTally->live.fetch_sub(1);
   }

   U32 read(U8* buffer, U32 count) override
   {
      U32 read = mInner->read(buffer, count);
      mRead += read;
      return read;
   }
   void reset() override
   {
      mInner->reset();
      mStart = 0;
      mRead = 0;
   }
   SFXStream* clone() const override
   {
      SFXStream* inner = mInner->clone();
      return inner ? new TalliedStream(inner, mTally) : nullptr;
   }
   const SFXFormat& getFormat() const override { return mInner->getFormat(); }
   U32 getSampleCount() const override { return mInner->getSampleCount(); }
   U32 getDataLength() const override { return mInner->getDataLength(); }
   U32 getDuration() const override { return mInner->getDuration(); }
   bool isEOS() const override { return mInner->isEOS(); }
   U32 getPosition() override { return positionable() ? positionable()->getPosition() : 0; }
   void setPosition(U32 position) override
   {
      if (!positionable())
         return;
      positionable()->setPosition(position);
      mStart = positionable()->getPosition();
      mRead = 0;
   }

private:
   IPositionable<U32>* positionable() const { return dynamic_cast<IPositionable<U32>*>(mInner.ptr()); }

   ThreadSafeRef<SFXStream> mInner;
   StreamTally* mTally;
   U32 mStart = 0;
   U32 mRead = 0;
};

/// The buffer statuses one buffer announced, in order.
struct StatusLog
{
   std::mutex lock;
   std::vector<SFXBuffer::Status> statuses;

   void onStatus(SFXBuffer*, SFXBuffer::Status status)
   {
      std::lock_guard<std::mutex> guard(lock);
      statuses.push_back(status);
   }
   std::vector<SFXBuffer::Status> copy()
   {
      std::lock_guard<std::mutex> guard(lock);
      return statuses;
   }
   bool endedLast()
   {
      std::lock_guard<std::mutex> guard(lock);
      return !statuses.empty() && statuses.back() == SFXBuffer::STATUS_AtEnd;
   }
   bool ended()
   {
      std::lock_guard<std::mutex> guard(lock);
      return std::find(statuses.begin(), statuses.end(), SFXBuffer::STATUS_AtEnd) != statuses.end();
   }
};

class SFXFMODLongStreamTest : public FMODFixture
{
protected:
   void SetUp() override
   {
      FMODFixture::SetUp();
      mForced = ThreadPool::forceAllMainThread;
      ThreadPool::forceAllMainThread = false;
      mMadePool = SFXInternal::getThreadPool() == nullptr;
      SFXInternal::createThreadPool();
      // Packets arrive on their own wake-ups; the period only bounds how long a voice that moved
      // on waits for its next packet.
      Con::writeVariable("$pref::SFX::updateInterval", "5");
   }
   void TearDown() override
   {
      if (mMadePool)
         SFXInternal::destroyThreadPool();
      ThreadPool::forceAllMainThread = mForced;
      FMODFixture::TearDown();
   }

   /// Steps the device until 'condition' holds; false only when the watchdog ran out.
   template<class Condition> bool runUntil(SFXDevice* device, Condition condition)
   {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
      while (!condition())
      {
         if (std::chrono::steady_clock::now() > deadline)
            return false;
         if (device)
            device->update();
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return true;
   }

   bool mForced = false;
   bool mMadePool = false;
};
} // namespace

TEST_F(SFXFMODLongStreamTest, FourVoicesStreamThroughTheUpdateThreadPoolAndSdlMixer)
{
   ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
   ScopedEnvironment file("SDL_DISKAUDIOFILE", "/dev/null");
   ScopedEnvironment delay("SDL_DISKAUDIODELAY", "1");

   const U32 rate = 44100, seconds = streamSeconds();
   const std::string ogg = SFXTestMedia::oggFile(1, rate, rate * seconds);
   SFXDescription description;
   description.mIsStreaming = true;
   description.mStreamPacketSize = 1;
   description.mStreamReadAhead = 3;

   enum
   {
      PlaysThrough,
      PausedAndResumed,
      Stopped,
      Moved,
      NumVoices
   };
   U32 dataBytes = 0;
   StreamTally tallies[NumVoices];
   StatusLog logs[NumVoices];
   MixerHold hold;
   {
      fmod.setOutput(STANDIN_FMOD_OUTPUT_SDL);
      SFXFMODProvider* made = makeExOnlyProvider();
      std::unique_ptr<SFXDevice> device(made->createDevice("", false, 32));
      ASSERT_TRUE(device);
      // Closing the output waits for the mixing thread: never while the hold keeps it.
      struct ReleaseFirst
      {
         MixerHold& hold;
         ~ReleaseFirst() { hold.release(); }
      } releaseFirst{hold};
      ASSERT_EQ(fmod.getOutput(), STANDIN_FMOD_OUTPUT_SDL);
      ASSERT_FALSE(SFXInternal::getUpdateThread().isNull());
      ASSERT_TRUE(hold.attach(fmod, SFXFMODDevice::fmodSystem));
      ASSERT_TRUE(runUntil(nullptr, [&] { return hold.reached(); }));

      SFXFMODVoice* voices[NumVoices] = {};
      SFXBuffer* buffers[NumVoices] = {};
      for (int i = 0; i < NumVoices; ++i)
      {
         SFXStream* vorbis = SFXVorbisStream::create(SFXStreamTest::memoryStream(ogg));
         ASSERT_TRUE(vorbis);
         dataBytes = vorbis->getDataLength();
         ThreadSafeRef<SFXStream> stream(new TalliedStream(vorbis, &tallies[i]));
         buffers[i] = device->createBuffer(stream, &description);
         ASSERT_TRUE(buffers[i]);
         // Ahead of the voice (0.5): a status is logged before the voice reacts to it, so a voice
         // seen stopped has its buffer's end logged.
         buffers[i]->getStatusChangeSignal().insertByOrder(&logs[i], &StatusLog::onStatus, 0.25f);
         voices[i] = static_cast<SFXFMODVoice*>(device->createVoice(false, buffers[i]));
         ASSERT_TRUE(voices[i]);
      }
      const U32 samples = buffers[0]->getNumSamples();
      const U32 frameBytes = buffers[0]->getFormat().getBytesPerSample();
      ASSERT_GE(samples, rate * seconds - rate / 100);

      // Started while the mixer is held: the first packets arrive, channels start, none moves.
      for (SFXFMODVoice* voice : voices)
         voice->play(false);
      ASSERT_TRUE(runUntil(device.get(),
                           [&]
                           {
                              for (SFXFMODVoice* voice : voices)
                                 if (voice->getStatus() != SFXStatusPlaying)
                                    return false;
                              return true;
                           }));
      voices[PausedAndResumed]->pause();
      voices[Stopped]->stop();
      const U32 moveTo = samples * 3 / 4;
      voices[Moved]->setPosition(moveTo);
      EXPECT_EQ(voices[PausedAndResumed]->getStatus(), SFXStatusPaused);
      EXPECT_EQ(voices[Stopped]->getStatus(), SFXStatusStopped);
      hold.release();

      // The voice that plays through and the moved one end when their buffers reach the end.
      ASSERT_TRUE(runUntil(device.get(),
                           [&]
                           {
                              return voices[PlaysThrough]->getStatus() == SFXStatusStopped &&
                                     voices[Moved]->getStatus() == SFXStatusStopped;
                           }));
      EXPECT_TRUE(logs[PlaysThrough].endedLast());
      EXPECT_TRUE(logs[Moved].endedLast());
      // The paused voice waited all that time without its buffer ending (a buffer that ended
      // would never end the voice once resumed: no need to wait for that).
      ASSERT_EQ(voices[PausedAndResumed]->getStatus(), SFXStatusPaused);
      ASSERT_FALSE(logs[PausedAndResumed].ended());

      voices[PausedAndResumed]->play(false);
      ASSERT_TRUE(
          runUntil(device.get(), [&] { return voices[PausedAndResumed]->getStatus() == SFXStatusStopped; }));
      EXPECT_TRUE(logs[PausedAndResumed].endedLast());
      // Nothing brought the stopped voice back.
      EXPECT_EQ(voices[Stopped]->getStatus(), SFXStatusStopped);
      EXPECT_EQ(voices[Stopped]->getPosition(), 0u);

      // Each stream that played to its end was read from its start to the end of the data, the
      // moved one from where it was moved to.
      device.reset();
      ASSERT_TRUE(runUntil(nullptr,
                           [&]
                           {
                              for (StreamTally& tally : tallies)
                                 if (tally.live.load() != 0)
                                    return false;
                              return true;
                           }));
      EXPECT_TRUE(tallies[PlaysThrough].hasRun(0, dataBytes));
      EXPECT_TRUE(tallies[PausedAndResumed].hasRun(0, dataBytes));
      EXPECT_TRUE(tallies[Moved].hasRun(moveTo * frameBytes, dataBytes));
   }
}
