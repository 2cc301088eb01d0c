// Real output: a sink drains a streaming buffer's ring into an SDL audio device whose disk driver
// captures every byte the callback produced, and the capture must be the decoded sound with no
// gap at the seams of the packets and of the ring.

#include "sfx/media/sfxVorbisStream.h"
#include "sfx/media/sfxWavStream.h"

#include "platform/threads/threadPool.h"
#include "sfx/sfxStreamTestSupport.h"
#include "sfx/sfxTestDevice.h"
#include "sfx/sfxTestMedia.h"
#include "support/testSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

using namespace SFXTestMedia;

namespace
{
/// Feeds the SDL callback from the ring in the order it was written and tells the voice how far
/// the device has played.
struct RingSink
{
   TestRingBuffer* buffer = nullptr;
   TestVoice* voice = nullptr;
   U32 frameBytes = 0;
   std::atomic<U32> consumed{0};
   std::atomic<bool> finished{false};
   std::mutex lock;
   std::condition_variable written;

   static void SDLCALL callback(void* user, Uint8* out, int length)
   {
      static_cast<RingSink*>(user)->fill(out, U32(length));
   }

   void fill(Uint8* out, U32 length)
   {
      U32 filled = 0;
      while (filled < length)
      {
         U32 available = buffer->totalWritten.load() - consumed.load();
         if (available > 0)
         {
            U32 ringSize = buffer->getBufferSize();
            U32 position = consumed.load() % ringSize;
            U32 count = std::min({available, length - filled, ringSize - position});
            std::memcpy(out + filled, buffer->ring.data() + position, count);
            filled += count;
            U32 total = consumed.fetch_add(count) + count;
            voice->devicePosition = total / frameBytes;
            continue;
         }
         if (finished.load())
         {
            std::memset(out + filled, 0, length - filled);
            return;
         }
         // Waits for the next packet; the bound only keeps a lost notification from stalling.
         std::unique_lock<std::mutex> guard(lock);
         written.wait_for(guard, std::chrono::milliseconds(20));
      }
   }
};

class SFXOutputTest : public testing::Test
{
protected:
   void SetUp() override
   {
      mForced = ThreadPool::forceAllMainThread;
      ThreadPool::forceAllMainThread = true;
      setenv("SDL_AUDIODRIVER", "disk", 1);
      setenv("SDL_DISKAUDIOFILE", mFolder.file("capture.raw").c_str(), 1);
      setenv("SDL_DISKAUDIODELAY", "1", 1);
      ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
   }
   void TearDown() override
   {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      ThreadPool::forceAllMainThread = mForced;
   }

   /// Streams 'stream' through the ring into the SDL device and answers the capture.
   std::string playThroughSDL(SFXStream* stream)
   {
      const SFXFormat format = stream->getFormat();
      TestDevice device;
      SFXDescription description = testDescription(true, false, 1, 3);
      StrongRefPtr<TestRingBuffer> buffer = device.makeBuffer(stream, &description);
      StrongRefPtr<TestVoice> voice = device.makeVoice(buffer);

      RingSink sink;
      sink.buffer = buffer;
      sink.voice = voice;
      sink.frameBytes = format.getBytesPerSample();
      SDL_AudioSpec wanted = {};
      wanted.freq = int(format.sampleRate);
      wanted.format = AUDIO_S16LSB;
      wanted.channels = format.channels;
      wanted.samples = 1024;
      wanted.callback = &RingSink::callback;
      wanted.userdata = &sink;
      SDL_AudioSpec obtained = {};
      SDL_AudioDeviceID output = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
      EXPECT_NE(output, 0u) << SDL_GetError();
      if (output == 0)
         return std::string();

      voice->play(false);
      SDL_PauseAudioDevice(output, 0);
      // Plays until the voice stops; the deadline is only a watchdog against a hang (a count of
      // passes ran out on a loaded machine before the device had played the sound).
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
      while (std::chrono::steady_clock::now() < deadline)
      {
         device.update();
         sink.written.notify_all();
         if (voice->getStatus() == SFXStatusStopped && sink.consumed.load() >= buffer->totalWritten.load())
            break;
         std::this_thread::yield();
      }
      EXPECT_EQ(voice->getStatus(), SFXStatusStopped);
      sink.finished = true;
      sink.written.notify_all();
      SDL_CloseAudioDevice(output);
      return readFile(mFolder.file("capture.raw"));
   }

   /// The capture holds the sound whole, then only silence. Before it may stand silence: the disk
   /// driver writes silence while the device is still paused, for as long as the machine takes
   /// between opening and starting it.
   static void expectSoundThenSilence(const std::string& capture, const std::string& sound)
   {
      ASSERT_GE(capture.size(), sound.size());
      const size_t soundStart = sound.find_first_not_of('\0');
      ASSERT_NE(soundStart, std::string::npos) << "the test sound is not silent";
      const size_t captureStart = capture.find_first_not_of('\0');
      ASSERT_NE(captureStart, std::string::npos) << "nothing was played";
      ASSERT_GE(captureStart, soundStart);
      const size_t lead = captureStart - soundStart;
      ASSERT_GE(capture.size(), lead + sound.size());
      EXPECT_TRUE(capture.compare(lead, sound.size(), sound) == 0);
      EXPECT_EQ(capture.find_first_not_of('\0', lead + sound.size()), std::string::npos);
   }

   VL2Test::TempFolder mFolder;
   bool mForced = false;
};
} // namespace

TEST_F(SFXOutputTest, StreamedWavePlaysByteForByte)
{
   std::string samples;
   // 4.7 seconds: five one-second packets, the ring of three wraps.
   std::string file = wavFile(2, 44100, 16, 207270, &samples);
   SFXFileStream* stream = SFXWavStream::create(SFXStreamTest::memoryStream(file));
   ASSERT_TRUE(stream);
   expectSoundThenSilence(playThroughSDL(stream), samples);
}

TEST_F(SFXOutputTest, StreamedOggPlaysAsDecoded)
{
   std::string file = oggFile(2, 44100, 207270);
   SFXFileStream* stream = SFXVorbisStream::create(SFXStreamTest::memoryStream(file));
   ASSERT_TRUE(stream);
   expectSoundThenSilence(playThroughSDL(stream), decodeOgg(file));
}
