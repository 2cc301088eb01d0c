// FMOD buffers and voices over the stand-in, rendered by hand: what the engine sets on a voice
// must come out of the mix, compared with values computed here; and the voice's own arithmetic.

#include "sfx/fmod/sfxFMODTestSupport.h"

#include "platform/threads/threadPool.h"
#include "platformPOSIX/posixVolume.h"
#include "sfx/fmod/sfxFMODBuffer.h"
#include "sfx/fmod/sfxFMODVoice.h"
#include "sfx/media/sfxVorbisStream.h"
#include "sfx/media/sfxWavStream.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxFakeStream.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxProperties.h"
#include "sfx/sfxStreamTestSupport.h"
#include "sfx/sfxTestMedia.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

using namespace FmodEngineTest;

namespace
{
/// 16-bit mono samples of a sine at 'frequency' with peak 'amplitude' (of 1.0).
std::string sinePcm(U32 sampleRate, U32 frames, F64 frequency, F64 amplitude)
{
   std::string samples;
   for (U32 i = 0; i < frames; ++i)
   {
      S16 value = S16(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * i / sampleRate)));
      samples.push_back(char(value & 0xFF));
      samples.push_back(char((value >> 8) & 0xFF));
   }
   return samples;
}

std::string constantPcm(U32 frames, S16 value)
{
   std::string samples;
   for (U32 i = 0; i < frames; ++i)
   {
      samples.push_back(char(value & 0xFF));
      samples.push_back(char((value >> 8) & 0xFF));
   }
   return samples;
}

std::string monoWav(U32 sampleRate, const std::string& samples)
{
   return SFXTestMedia::riffFile(
       {SFXTestMedia::formatChunk(1, 1, sampleRate, 16), SFXTestMedia::dataChunk(samples)});
}

F64 rms(const std::vector<float>& mix, size_t from = 0)
{
   F64 sum = 0;
   size_t frames = mix.size() / 2;
   for (size_t i = from; i < frames; ++i)
      sum += F64(mix[i * 2]) * mix[i * 2];
   return std::sqrt(sum / F64(frames - from));
}

U32 zeroCrossings(const std::vector<float>& mix)
{
   U32 count = 0;
   for (size_t i = 2; i < mix.size(); i += 2)
      if ((mix[i - 2] < 0.0f) != (mix[i] < 0.0f))
         ++count;
   return count;
}

/// A sound stream passing the first 'freeBytes' of another straight through; reads beyond them
/// wait until the test opens the gate. Reads are serialised, as the stream below expects.
class GatedStream : public SFXStream
{
public:
   GatedStream(const ThreadSafeRef<SFXStream>& inner, U32 freeBytes) : mInner(inner), mFreeBytes(freeBytes) {}

   U32 read(U8* buffer, U32 count) override
   {
      std::lock_guard<std::mutex> reading(mReadLock);
      if (mRead >= mFreeBytes)
      {
         std::unique_lock<std::mutex> lock(mGateLock);
         mGate.wait(lock, [this] { return mOpen; });
      }
      U32 read = mInner->read(buffer, count);
      mRead += read;
      return read;
   }
   void reset() override { mInner->reset(); }
   const SFXFormat& getFormat() const override { return mInner->getFormat(); }
   U32 getSampleCount() const override { return mInner->getSampleCount(); }
   U32 getDataLength() const override { return mInner->getDataLength(); }
   U32 getDuration() const override { return mInner->getDuration(); }
   bool isEOS() const override { return mInner->isEOS(); }

   void open()
   {
      {
         std::lock_guard<std::mutex> lock(mGateLock);
         mOpen = true;
      }
      mGate.notify_all();
   }

private:
   ThreadSafeRef<SFXStream> mInner;
   U32 mFreeBytes;
   U32 mRead = 0;
   std::mutex mReadLock;
   std::mutex mGateLock;
   std::condition_variable mGate;
   bool mOpen = false;
};

MatrixF translation(F32 x, F32 y, F32 z)
{
   MatrixF matrix;
   matrix.setColumn(3, Point3F(x, y, z));
   return matrix;
}
} // namespace

TEST(SFXFMODVoiceArithmetic, PriorityMapsOntoFmodsScale)
{
   const std::pair<F32, S32> rows[] = {{-5.0f, 0},  {-2.0f, 0},  {0.0f, 128},
                                       {1.0f, 192}, {2.0f, 256}, {9.0f, 256}};
   for (const auto& row : rows)
      EXPECT_EQ(SFXFMODVoice::toFMODPriority(row.first), row.second) << row.first;
   EXPECT_EQ(SFXFMODVoice::toFMODPriority(std::nanf("")), 0);
}

TEST(SFXFMODVoiceArithmetic, RingPositionsMapToStreamSamples)
{
   struct Row
   {
      U32 position, ringSize, written, frameBytes, sample;
   };
   const Row rows[] = {
       {1000, 12000, 30000, 4, 6250}, // written in this cycle
       {8000, 12000, 30000, 4, 5000}, // written in the cycle before
       {8000, 12000, 0, 4, 0},        // nothing written yet
       {400, 0, 0, 4, 100},           // a sound FMOD holds whole
       // First cycle, channel ahead of the writer (the reader is late): the stream position is
       // where the writer is, never a wrapped-around number.
       {8000, 12000, 5000, 4, 1250},
       {11996, 12000, 12000, 4, 2999},
   };
   for (const Row& row : rows)
      EXPECT_EQ(SFXFMODVoice::ringPositionToSample(row.position, row.ringSize, row.written, row.frameBytes),
                row.sample)
          << row.position << " of " << row.ringSize << " after " << row.written;
}

class SFXFMODVoiceTest : public FMODFixture
{
protected:
   void SetUp() override
   {
      FMODFixture::SetUp();
      Con::writeVariable("$_forceAllMainThread", "1");
      Con::writeVariable("$pref::SFX::FMOD::noCustomFileLoading", "");
      SFXFMODProvider* made = makeExOnlyProvider();
      device.reset(static_cast<SFXFMODDevice*>(made->createDevice("", false, 32)));
      ASSERT_TRUE(device);
   }
   void TearDown() override
   {
      device.reset();
      Con::writeVariable("$_forceAllMainThread", "");
      FMODFixture::TearDown();
   }

   /// Streams a mono Vorbis file of 'seconds' at 'rate' in packets of 'packetSeconds' and checks
   /// the mix against the file's own decode: played through, played again, and moved while paused.
   void playStreamedVorbis(U32 rate, U32 seconds, U32 packetSeconds);

   SFXFMODVoice* voiceFor(SFXBuffer* buffer)
   {
      return static_cast<SFXFMODVoice*>(device->createVoice(false, buffer));
   }

   /// A voice over a 2D file sound of 4800 frames holding 'value'; null when either fails.
   SFXFMODVoice* levelVoice(const char* name, S16 value)
   {
      files.write(name, monoWav(48000, constantPcm(4800, value)));
      SFXDescription description;
      SFXBuffer* buffer = device->createBufferFromFile(files.file(name).c_str(), &description);
      return buffer ? voiceFor(buffer) : nullptr;
   }

   std::unique_ptr<SFXFMODDevice> device;
   VL2Test::TempFolder files;
};

TEST_F(SFXFMODVoiceTest, FileSoundPlaysAtTheVolumeAndPitchSetBeforePlay)
{
   files.write("a440.wav", monoWav(48000, sinePcm(48000, 96000, 440.0, 0.8)));
   SFXDescription description;
   SFXBuffer* buffer = device->createBufferFromFile(files.file("a440.wav").c_str(), &description);
   ASSERT_TRUE(buffer);
   EXPECT_EQ(buffer->getFormat().getSamplesPerSecond(), 48000u);
   EXPECT_EQ(buffer->getDuration(), 2000u);
   SFXFMODVoice* voice = voiceFor(buffer);
   ASSERT_TRUE(voice);
   voice->setVolume(0.5f);
   voice->setPitch(2.0f);
   EXPECT_EQ(voice->getChannel(), nullptr);
   EXPECT_EQ(voice->getDirtyFlags(), U32(SFXFMODVoice::Volume | SFXFMODVoice::Frequency));
   voice->play(false);
   ASSERT_TRUE(voice->getChannel());
   EXPECT_EQ(fmod.getInt("rolloffFlags"), int(SFXFMODDevice::LogRolloff));

   std::vector<float> mix = fmod.mix(24000);
   F64 expected = 0.5 * 0.8 * 32767.0 / 32768.0 / std::sqrt(2.0);
   EXPECT_LT(std::fabs(20.0 * std::log10(rms(mix) / expected)), 0.1);
   EXPECT_NEAR(zeroCrossings(mix), 880, 2); // twice the 440 of half a second

   voice->setPitch(1.0f);
   voice->setPosition(0);
   mix = fmod.mix(24000);
   EXPECT_NEAR(zeroCrossings(mix), 440, 2);

   voice->stop();
   EXPECT_EQ(voice->getChannel(), nullptr);
   mix = fmod.mix(480);
   EXPECT_EQ(rms(mix), 0.0);
}

TEST_F(SFXFMODVoiceTest, ConePriorityAndReverbSetBeforePlayReachTheNewChannel)
{
   SFXFMODVoice* voice = levelVoice("tone.wav", 1000);
   ASSERT_TRUE(voice);
   voice->setCone(90.0f, 180.0f, 0.25f);
   voice->setPriority(1.0f);
   voice->setReverb(SFXSoundReverbProperties());
   EXPECT_EQ(voice->getDirtyFlags(), U32(SFXFMODVoice::Cone | SFXFMODVoice::Priority | SFXFMODVoice::Reverb));

   const char* const setters[] = {"calls:FMOD_Channel_Set3DConeSettings", "calls:FMOD_Channel_SetPriority",
                                  "calls:FMOD_Channel_SetReverbProperties"};
   int before[3];
   for (U32 i = 0; i < 3; i++)
      before[i] = fmod.getInt(setters[i]);
   voice->play(false);
   ASSERT_TRUE(voice->getChannel());
   for (U32 i = 0; i < 3; i++)
      EXPECT_EQ(fmod.getInt(setters[i]), before[i] + 1) << setters[i];
   voice->stop();
}

TEST_F(SFXFMODVoiceTest, DistanceAttenuatesA3DSound)
{
   files.write("level.wav", monoWav(48000, constantPcm(48000, 16384)));
   SFXDescription description;
   description.mIs3D = true;
   SFXBuffer* buffer = device->createBufferFromFile(files.file("level.wav").c_str(), &description);
   ASSERT_TRUE(buffer);
   SFXFMODVoice* voice = voiceFor(buffer);
   // The engine's y is FMOD's z: three units ahead of the listener at the origin.
   device->setListener(0, SFXListenerProperties(MatrixF(), VectorF(0, 0, 0)));
   voice->setMinMaxDistance(1.0f, 100.0f);
   voice->setTransform(translation(0.0f, 3.0f, 0.0f));
   voice->play(false);
   std::vector<float> mix = fmod.mix(480);
   EXPECT_NEAR(mix[200], 0.5f / 3.0f, 0.01f * 0.5f / 3.0f);

   device->setDistanceModel(SFXDistanceModelLinear);
   voice->stop();
   voice->setMinMaxDistance(1.0f, 5.0f);
   voice->play(false);
   EXPECT_EQ(fmod.getInt("rolloffFlags"), int(SFXFMODDevice::LinearRolloff));
   mix = fmod.mix(480);
   EXPECT_NEAR(mix[200], 0.5f * 0.5f, 0.005f);
   // A voice seeked before its first play has its channel already: the play still gives it the
   // model's rolloff.
   voice->stop();
   SFXFMODVoice* late = voiceFor(buffer);
   ASSERT_TRUE(late);
   late->setMinMaxDistance(1.0f, 5.0f);
   late->setTransform(translation(0.0f, 3.0f, 0.0f));
   late->setPosition(100);
   ASSERT_TRUE(late->getChannel());
   late->play(false);
   EXPECT_EQ(fmod.getInt("rolloffFlags"), int(SFXFMODDevice::LinearRolloff));
   mix = fmod.mix(480);
   EXPECT_NEAR(mix[200], 0.5f * 0.5f, 0.005f);
   late->stop();
   // Values other than the two models leave the flag alone.
   device->setDistanceModel(SFXDistanceModel(7));
   EXPECT_EQ(device->getDistanceModelFlags(), SFXFMODDevice::LinearRolloff);
}

TEST_F(SFXFMODVoiceTest, A2DSoundIgnoresPlacement)
{
   SFXFMODVoice* voice = levelVoice("level.wav", 16384);
   ASSERT_TRUE(voice);
   voice->setTransform(translation(0.0f, 50.0f, 0.0f));
   voice->setVelocity(VectorF(1, 2, 3));
   voice->setMinMaxDistance(1.0f, 2.0f);
   EXPECT_EQ(voice->getDirtyFlags(), 0u);
   voice->play(false);
   EXPECT_NEAR(fmod.mix(48)[10], 0.5f, 1e-4f);
}

TEST_F(SFXFMODVoiceTest, MissingNamesAreTriedWithEachKnownExtension)
{
   // Siblings are looked up through the engine's file system.
   Korvex::FS::FileSystemRef root = Korvex::Win32::createNativeFileSystem("/");
   Korvex::FS::mount("/", root.get());
   struct Unmount
   {
      Korvex::FS::FileSystemRef root;
      ~Unmount() { Korvex::FS::mountSystem().unmount(root.get()); }
   } unmount{root};
   files.write("sounds/door.ogg", SFXTestMedia::oggFile(1, 22050, 2205));
   SFXDescription description;
   const std::string door = files.file("sounds/door");
   VL2Test::ConsoleCapture console;
   SFXBuffer* buffer = device->createBufferFromFile(door.c_str(), &description);
   ASSERT_TRUE(buffer);
   EXPECT_EQ(buffer->getFormat().getSamplesPerSecond(), 22050u);
   EXPECT_EQ(buffer->getFormat().getChannels(), 1u);
   EXPECT_FALSE(console.contains("failed to load"));
   // The name as given, then only the sibling that exists.
   EXPECT_EQ(fmod.getInt("calls:FMOD_System_CreateSound"), 2);

   EXPECT_EQ(device->createBufferFromFile(files.file("sounds/window").c_str(), &description), nullptr);
   EXPECT_TRUE(console.contains("SFXFMODBuffer::SFXFMODBuffer - failed to load '" +
                                files.file("sounds/window") + "' through FMOD"));

   Con::writeVariable("$pref::SFX::FMOD::noCustomFileLoading", "1");
   fmod.reset();
   fmod.setOutput(STANDIN_FMOD_OUTPUT_MANUAL);
   EXPECT_EQ(device->createBufferFromFile(door.c_str(), &description), nullptr);
   EXPECT_EQ(fmod.getInt("calls:FMOD_System_CreateSound"), 0);
}

// A stream whose sample size FMOD has no format for (12 bits here) is refused like any other
// buffer FMOD cannot make: an error line and no buffer, the engine going on.
TEST_F(SFXFMODVoiceTest, AStreamOfASampleSizeFmodLacksGivesNoBuffer)
{
   const struct
   {
      U8 bits;
      bool made;
   } rows[] = {{12, false}, {16, true}};
   for (const auto& row : rows)
   {
      VL2Test::ConsoleCapture console;
      SFXDescription description;
      ThreadSafeRef<SFXStream> stream(
          new FakeSFXStream(SFXFormat(1, row.bits, 8000), FakeSFXStream::pattern(8000)));
      SFXBuffer* buffer = device->createBuffer(stream, &description);
      EXPECT_EQ(buffer != nullptr, row.made) << int(row.bits);
      EXPECT_EQ(console.contains("SFXFMODBuffer::SFXFMODBuffer - failed to create buffer (25)"), !row.made)
          << int(row.bits);
   }
}

TEST_F(SFXFMODVoiceTest, StreamedSoundPlaysAsDecodedThroughTheRing)
{
   // Vorbis files through a ring of three packets: ten seconds at 8 kHz in one-second packets, and
   // a minute at the mix rate in packets of eight seconds.
   struct Case
   {
      U32 rate, seconds, packetSeconds;
   };
   for (const Case& c : {Case{8000, 10, 1}, Case{48000, 60, 8}})
   {
      SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.rate << " Hz");
      playStreamedVorbis(c.rate, c.seconds, c.packetSeconds);
      if (HasFatalFailure())
         return;
   }
}

void SFXFMODVoiceTest::playStreamedVorbis(U32 rate, U32 seconds, U32 packetSeconds)
{
   const U32 frames = rate * seconds;
   std::string ogg = SFXTestMedia::oggFile(1, rate, frames);
   std::string decoded = SFXTestMedia::decodeOgg(ogg);
   ASSERT_EQ(decoded.size(), size_t(frames) * 2);
   SFXDescription description;
   description.mIsStreaming = true;
   description.mStreamPacketSize = S32(packetSeconds);
   description.mStreamReadAhead = 3;
   ThreadSafeRef<SFXStream> stream(SFXVorbisStream::create(SFXStreamTest::memoryStream(ogg)));
   ASSERT_FALSE(stream.isNull());
   SFXBuffer* buffer = device->createBuffer(stream, &description);
   ASSERT_TRUE(buffer);
   SFXFMODVoice* voice = voiceFor(buffer);

   // The mix runs at 48 kHz: 'step' mixed frames to each frame of the sound, the first of them
   // being the sound's own sample. Playback starts at the first block mixed after the first packet
   // came in; from there the mix must be the decode from 'from' on.
   const U32 step = STANDIN_FMOD_MIX_RATE / rate;
   const U32 block = step * 400;
   auto expectDecodeFrom = [&](U32 from)
   {
      std::vector<float> played;
      const size_t wanted = size_t(frames - from) * step * 2 + size_t(block) * 8;
      for (U32 guard = 0; played.size() < wanted && guard < 10000; ++guard)
      {
         device->update();
         std::vector<float> mix = fmod.mix(block);
         played.insert(played.end(), mix.begin(), mix.end());
      }
      size_t start = 0;
      while (start + block * 2 <= played.size() &&
             std::all_of(played.begin() + long(start), played.begin() + long(start + block * 2),
                         [](float value) { return value == 0.0f; }))
         start += block * 2;
      ASSERT_GE(played.size(), start + size_t(frames - from - 1) * step * 2);
      U32 mismatches = 0;
      for (U32 i = from; i < frames - 1; ++i)
      {
         S16 expected = S16(U16(U8(decoded[i * 2]) | (U8(decoded[i * 2 + 1]) << 8)));
         F32 got = played[start + size_t(i - from) * step * 2];
         if (std::fabs(got - expected / 32768.0f) > 1.5f / 32768.0f)
         {
            if (mismatches == 0)
               ADD_FAILURE() << "frame " << i << " is " << got * 32768.0f << ", decoded " << expected;
            ++mismatches;
         }
      }
      EXPECT_EQ(mismatches, 0u);
      // The stream ran out: the voice stops.
      for (U32 guard = 0; voice->getStatus() != SFXStatusStopped && guard < 200; ++guard)
      {
         device->update();
         fmod.mix(block);
      }
      EXPECT_EQ(voice->getStatus(), SFXStatusStopped);
   };

   voice->play(false);
   expectDecodeFrom(0);
   // Played again, it starts over.
   voice->play(false);
   expectDecodeFrom(0);
   // Moved while paused, it goes on from where it was moved to.
   voice->play(false);
   for (U32 i = 0; i < 10; ++i)
   {
      device->update();
      fmod.mix(block);
   }
   voice->pause();
   voice->setPosition(frames * 6 / 10 + 123);
   voice->play(false);
   expectDecodeFrom(frames * 6 / 10 + 123);
}

TEST_F(SFXFMODVoiceTest, StreamThatRunsDryInItsFirstRingCycleStaysInStep)
{
   // A minute at the mix rate in packets of eight seconds, read on the pool; the reader delivers
   // the first packet and then waits at a gate. The channel plays past the written end into the
   // ring's unwritten part: that second is silent, the voice reports the written end as its
   // position, and once the gate opens the rest of the stream plays in step with the decode.
   // Reads on the pool for this test only: later tests in the process read on the thread that
   // asks, as they do without a pool. The device goes first, so no read is left for the pool.
   struct PoolForThisTest
   {
      std::unique_ptr<SFXFMODDevice>& device;
      bool forced = ThreadPool::forceAllMainThread;
      bool made = SFXInternal::getThreadPool() == nullptr;
      explicit PoolForThisTest(std::unique_ptr<SFXFMODDevice>& testDevice) : device(testDevice)
      {
         ThreadPool::forceAllMainThread = false;
         SFXInternal::createThreadPool();
      }
      ~PoolForThisTest()
      {
         device.reset();
         if (made)
            SFXInternal::destroyThreadPool();
         ThreadPool::forceAllMainThread = forced;
      }
   } poolForThisTest(device);
   const U32 rate = STANDIN_FMOD_MIX_RATE, frames = rate * 60, packetFrames = rate * 8, gapFrames = rate;
   std::string ogg = SFXTestMedia::oggFile(1, rate, frames);
   std::string decoded = SFXTestMedia::decodeOgg(ogg);
   ASSERT_EQ(decoded.size(), size_t(frames) * 2);
   SFXDescription description;
   description.mIsStreaming = true;
   description.mStreamPacketSize = 8;
   description.mStreamReadAhead = 3;
   ThreadSafeRef<SFXStream> vorbis(SFXVorbisStream::create(SFXStreamTest::memoryStream(ogg)));
   ASSERT_FALSE(vorbis.isNull());
   GatedStream* gated = new GatedStream(vorbis, packetFrames * 2);
   ThreadSafeRef<SFXStream> stream(gated);
   // Whatever happens below, no read stays blocked when the device goes.
   struct OpenAtEnd
   {
      GatedStream* gate;
      ~OpenAtEnd() { gate->open(); }
   } openAtEnd{gated};
   auto* buffer = static_cast<SFXFMODBuffer*>(device->createBuffer(stream, &description));
   ASSERT_TRUE(buffer);
   SFXFMODVoice* voice = voiceFor(buffer);

   voice->play(false);
   ASSERT_TRUE(waitUntil(
       [&]
       {
          device->update();
          return voice->getStatus() == SFXStatusPlaying;
       }));
   const U32 block = 400;
   std::vector<float> played;
   // Outside the dry second the mix never runs ahead of the reader: before each block the test
   // waits until the ring holds it, so the outcome does not depend on how fast packets decode.
   auto mixBlock = [&](bool fed)
   {
      const U32 wanted = std::min(frames, U32(played.size() / 2) + block);
      ASSERT_TRUE(waitUntil(
          [&]
          {
             device->update();
             return !fed || buffer->getStatus() == SFXBuffer::STATUS_AtEnd ||
                    buffer->getWriteOffset() / 2 >= wanted;
          }));
      std::vector<float> mix = fmod.mix(block);
      played.insert(played.end(), mix.begin(), mix.end());
   };
   while (played.size() < size_t(packetFrames + gapFrames) * 2 && !HasFatalFailure())
      mixBlock(played.size() + block * 2 <= size_t(packetFrames) * 2);
   const U32 openFrame = U32(played.size() / 2);
   // Dry: still playing, at the written end.
   EXPECT_EQ(voice->getStatus(), SFXStatusPlaying);
   EXPECT_EQ(voice->getPosition(), packetFrames);

   gated->open();
   ASSERT_TRUE(waitUntil(
       [&]
       {
          device->update();
          return buffer->getWriteOffset() >= packetFrames * 2 * 3;
       }));
   for (U32 guard = 0;
        voice->getStatus() != SFXStatusStopped && guard < frames / block + 100 && !HasFatalFailure(); ++guard)
      mixBlock(true);
   EXPECT_EQ(voice->getStatus(), SFXStatusStopped);
   // Nothing cut short: the whole stream went through.
   ASSERT_GE(played.size(), size_t(frames) * 2);

   U32 mismatches = 0;
   for (U32 i = 0; i < frames; ++i)
   {
      const bool dry = i >= packetFrames && i < openFrame;
      S16 sample = S16(U16(U8(decoded[i * 2]) | (U8(decoded[i * 2 + 1]) << 8)));
      F32 expected = dry ? 0.0f : sample / 32768.0f;
      F32 got = played[size_t(i) * 2];
      if (std::fabs(got - expected) > 1.5f / 32768.0f)
      {
         if (mismatches == 0)
            ADD_FAILURE() << "frame " << i << " is " << got * 32768.0f << ", expected "
                          << expected * 32768.0f;
         ++mismatches;
      }
   }
   EXPECT_EQ(mismatches, 0u);
}
