// The FMOD stand-in on its own: its sound ring, its file readers, its mixer (resampling, volume,
// distance, virtual channels) and its DSP hook, checked against values computed here.

#include "standins/fmod/fmodStandinLibrary.h"

#include "sfx/sfxTestMedia.h"
#include "support/testSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace FmodStandinTest;

namespace
{
/// A 16-bit mono WAVE file of a sine at 'frequency' with peak 'amplitude' (of 32767).
std::string sineWav(U32 sampleRate, U32 frames, F64 frequency, F64 amplitude, U32 channels = 1)
{
   // Channels are interleaved and all carry the same value, low byte first as WAVE stores it. Keep
   // amplitude within 0 to 1, or the product no longer fits 16 bits; 0.8 gives a peak of 26214.
   std::string samples;
   for (U32 i = 0; i < frames; ++i)
   {
      S16 value = S16(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * i / sampleRate)));
      for (U32 c = 0; c < channels; ++c)
      {
         samples.push_back(char(value & 0xFF));
         samples.push_back(char((value >> 8) & 0xFF));
      }
   }
   return SFXTestMedia::riffFile(
       {SFXTestMedia::formatChunk(1, U16(channels), sampleRate, 16), SFXTestMedia::dataChunk(samples)});
}

// Root mean square of one side of an interleaved stereo mix, 0 for left and 1 for right. The mix
// needs at least one frame, since the sum is divided by the frame count.
F64 rms(const std::vector<float>& mix, U32 channel)
{
   F64 sum = 0;
   size_t frames = mix.size() / 2;
   for (size_t i = 0; i < frames; ++i)
      sum += F64(mix[i * 2 + channel]) * mix[i * 2 + channel];
   return std::sqrt(sum / F64(frames));
}

// Counts sign changes on the left side by comparing each frame with the one before. Zero counts as
// not negative, so 0.1, 0, -0.1 is a single crossing.
U32 zeroCrossings(const std::vector<float>& mix)
{
   U32 count = 0;
   for (size_t i = 2; i < mix.size(); i += 2)
      if ((mix[i - 2] < 0.0f) != (mix[i] < 0.0f))
         ++count;
   return count;
}

/// A started system with 'channels' channels and the given init flags.
class FmodStandin : public testing::Test
{
protected:
   // Creates the system but does not start it, because tests choose their own init flags and one
   // makes the init fail on purpose.
   void SetUp() override
   {
      ASSERT_TRUE(fmod.ok());
      ASSERT_EQ(fmod.FMOD_System_Create(&system), FMOD_OK);
   }
   void TearDown() override
   {
      // A test that releases the system itself sets the pointer to null so that it is not released
      // again here.
      if (system)
      {
         EXPECT_EQ(fmod.FMOD_System_Release(system), FMOD_OK);
      }
   }
   // With the default flag 0x80 a channel at volume 0 becomes virtual; with 0 it keeps its place.
   void init(unsigned flags = 0x80, int channels = 32)
   {
      ASSERT_EQ(fmod.FMOD_System_Init(system, channels, flags, nullptr), FMOD_OK);
   }
   /// The description of a user sound of 'frames' 16-bit mono frames at 48 kHz.
   static FMOD_CREATESOUNDEXINFO pcm16MonoInfo(U32 frames)
   {
      // Zeroed first so that fields not set here hold nothing stray. cbsize must be the
      // structure's size or the sound is refused, and length is in bytes, two for each frame.
      FMOD_CREATESOUNDEXINFO info;
      std::memset(&info, 0, sizeof(info));
      info.cbsize = sizeof(info);
      info.length = frames * 2;
      info.numchannels = 1;
      info.defaultfrequency = 48000;
      info.format = FMOD_SOUND_FORMAT_PCM16;
      return info;
   }
   /// A user sound of 16-bit mono frames all of 'value'.
   FMOD_SOUND* constantSound(S16 value, U32 frames = 48000,
                             unsigned mode = FMOD_OPENUSER | FMOD_2D | FMOD_LOOP_NORMAL)
   {
      // Fills the sound through a lock of its full length from offset 0. Such a lock never wraps,
      // so the first region covers it all and only that one is written. The unlock is needed
      // before playing, since locked frames mix as silence. By default the sound loops, and its
      // channel then plays until stopped.
      FMOD_CREATESOUNDEXINFO info = pcm16MonoInfo(frames);
      FMOD_SOUND* sound = nullptr;
      EXPECT_EQ(fmod.FMOD_System_CreateSound(system, nullptr, mode, &info, &sound), FMOD_OK);
      void *first = nullptr, *second = nullptr;
      unsigned firstLength = 0, secondLength = 0;
      EXPECT_EQ(fmod.FMOD_Sound_Lock(sound, 0, info.length, &first, &second, &firstLength, &secondLength),
                FMOD_OK);
      for (U32 i = 0; i < frames; ++i)
         std::memcpy(static_cast<char*>(first) + i * 2, &value, 2);
      fmod.FMOD_Sound_Unlock(sound, first, second, firstLength, secondLength);
      return sound;
   }
   FMOD_CHANNEL* play(FMOD_SOUND* sound, bool paused = false)
   {
      // Channel -1 asks for any free one. Starting paused lets a test set volume or distance
      // before the first frame is mixed.
      FMOD_CHANNEL* channel = nullptr;
      EXPECT_EQ(fmod.FMOD_System_PlaySound(system, -1, sound, paused, &channel), FMOD_OK);
      return channel;
   }

   Library fmod;
   FMOD_SYSTEM* system = nullptr;
   VL2Test::TempFolder folder;
};
} // namespace

TEST(FmodStandinTest, CreationInfoHasTheSizeTheEngineSets)
{
   // Callers pass this size in cbsize and another value is refused, so a changed field or a
   // different pointer size would break sound creation.
   EXPECT_EQ(sizeof(FMOD_CREATESOUNDEXINFO), 216u);
}

TEST_F(FmodStandin, LockGivesTwoRegionsAcrossTheEndOfTheSound)
{
   init();
   FMOD_SOUND* sound = constantSound(0, 500); // 1000 bytes
   // The start of the sound's memory, against which the expected pointers below are measured.
   unsigned char* base = nullptr;
   {
      void *first = nullptr, *second = nullptr;
      unsigned a = 0, b = 0;
      ASSERT_EQ(fmod.FMOD_Sound_Lock(sound, 0, 4, &first, &second, &a, &b), FMOD_OK);
      base = static_cast<unsigned char*>(first);
   }
   // Refused cases leave the last three fields at 0, as they are not compared.
   struct Case
   {
      unsigned offset, length;
      int result;
      size_t firstOffset = 0;
      unsigned firstLength = 0, secondLength = 0;
   };
   // A lock that passes the end goes on from the start: 200 bytes from 900 give 100 up to the end
   // and 100 from byte 0. The full 1000 bytes may be locked from any offset, so 999 gives 1 and
   // 999. Refused are an offset equal to the size, a length above it, and a length of 0.
   const Case cases[] = {
       {0, 1000, FMOD_OK, 0, 1000, 0}, {900, 200, FMOD_OK, 900, 100, 100}, {999, 1000, FMOD_OK, 999, 1, 999},
       {10, 20, FMOD_OK, 10, 20, 0},   {1000, 1, FMOD_ERR_INVALID_PARAM},  {0, 1001, FMOD_ERR_INVALID_PARAM},
       {5, 0, FMOD_ERR_INVALID_PARAM},
   };
   for (const Case& c : cases)
   {
      void *first = nullptr, *second = nullptr;
      // Starts at 7 so that an expected 0 must have been written by the call.
      unsigned a = 7, b = 7;
      int result = fmod.FMOD_Sound_Lock(sound, c.offset, c.length, &first, &second, &a, &b);
      ASSERT_EQ(result, c.result) << c.offset << "+" << c.length;
      if (result != FMOD_OK)
         continue;
      EXPECT_EQ(static_cast<unsigned char*>(first), base + c.firstOffset);
      EXPECT_EQ(a, c.firstLength);
      EXPECT_EQ(b, c.secondLength);
      // A second region begins at the sound's first byte; without one the pointer is null.
      EXPECT_EQ(second, c.secondLength ? static_cast<void*>(base) : nullptr);
   }
}

TEST_F(FmodStandin, FramesLockedForWritingStayOutOfTheMixUntilUnlocked)
{
   // A caller fills a playing ring through a lock while the mix runs on another thread: the
   // frames it holds are not read (they mix as silence) until it unlocks them.
   init();
   // The lock is in bytes, the silent ranges in frames of two bytes, with the end not included.
   struct Case
   {
      unsigned offset, length;
      U32 silentFrom, silentTo, silentFrom2, silentTo2;
   };
   // Bytes 200 to 399 are frames 100 to 199. The other lock takes bytes 901 to 959 and then 0 to
   // 140 of the 960. Byte 901 is the second half of frame 450 and byte 140 the first half of frame
   // 70, and a frame held only in part is silent as a whole: 450 to 479 and 0 to 70.
   const Case cases[] = {
       {200, 200, 100, 200, 0, 0},  // within the sound
       {901, 200, 450, 480, 0, 71}, // across its end, starting inside a frame
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.offset << "+" << c.length);
      // 16384 / 32768 = 0.5, the level expected wherever the sound is not locked.
      FMOD_SOUND* sound = constantSound(16384, 480);
      // With a step of 1.0 and with resampling (a fraction between frames).
      for (float frequency : {48000.0f, 24000.0f})
      {
         FMOD_CHANNEL* channel = play(sound);
         ASSERT_EQ(fmod.FMOD_Channel_SetFrequency(channel, frequency), FMOD_OK);
         void *first = nullptr, *second = nullptr;
         unsigned a = 0, b = 0;
         ASSERT_EQ(fmod.FMOD_Sound_Lock(sound, c.offset, c.length, &first, &second, &a, &b), FMOD_OK);
         // At 24000 Hz a source frame lasts two output frames, so 960 output frames play the 480
         // once. Each mix thus covers one full loop and the next starts at frame 0 again.
         const U32 step = frequency == 48000.0f ? 1 : 2;
         auto level = [&](U32 frame)
         {
            // The sound loops, so the neighbour of frame 479 is frame 0.
            frame %= 480;
            const bool locked = (frame >= c.silentFrom && frame < c.silentTo) ||
                                (frame >= c.silentFrom2 && frame < c.silentTo2);
            return locked ? 0.0f : 0.5f;
         };
         std::vector<float> mix = fmod.mix(480 * step);
         for (U32 i = 0; i < 480 * step; ++i)
         {
            // Halfway between two frames (resampled), the interpolation of both.
            const U32 frame = i / step;
            // With the first lock at half rate, output frame 199 lies between frame 99 at 0.5 and
            // the locked frame 100 at 0, giving 0.25.
            const float expected = i % step ? (level(frame) + level(frame + 1)) * 0.5f : level(frame);
            // Exact comparison works because 0, 0.25 and 0.5 have exact float values.
            if (mix[i * 2] != expected || mix[i * 2 + 1] != expected)
            {
               ADD_FAILURE() << "frequency " << frequency << ", output frame " << i << " is " << mix[i * 2]
                             << ", expected " << expected;
               // One report per run is enough; a shifted edge could otherwise fail on hundreds of
               // frames.
               break;
            }
         }
         fmod.FMOD_Sound_Unlock(sound, first, second, a, b);
         mix = fmod.mix(480 * step);
         EXPECT_TRUE(std::all_of(mix.begin(), mix.end(), [](float v) { return v == 0.5f; }));
         // The channel loops, so left running it would add to the next round's mix.
         fmod.FMOD_Channel_Stop(channel);
      }
      fmod.FMOD_Sound_Release(sound);
   }
}

TEST_F(FmodStandin, UserSoundsRefuseBadCreationInfo)
{
   init();
   FMOD_CREATESOUNDEXINFO good;
   std::memset(&good, 0, sizeof(good));
   good.cbsize = sizeof(good);
   good.length = 400;
   good.numchannels = 2;
   good.defaultfrequency = 44100;
   good.format = FMOD_SOUND_FORMAT_PCM16;
   // Each case spoils one field of a copy of good, so a refusal can come only from that field. The
   // unchanged original is accepted at the end, which shows that the rest of it was in order.
   struct Case
   {
      const char* what;
      void (*change)(FMOD_CREATESOUNDEXINFO&);
   };
   const Case cases[] = {
       {"size field", [](FMOD_CREATESOUNDEXINFO& i) { i.cbsize = 200; }},
       {"no channels", [](FMOD_CREATESOUNDEXINFO& i) { i.numchannels = 0; }},
       {"format 0", [](FMOD_CREATESOUNDEXINFO& i) { i.format = 0; }},
       {"format 5", [](FMOD_CREATESOUNDEXINFO& i) { i.format = 5; }},
       {"no length", [](FMOD_CREATESOUNDEXINFO& i) { i.length = 0; }},
       {"no rate", [](FMOD_CREATESOUNDEXINFO& i) { i.defaultfrequency = 0; }},
   };
   for (const Case& c : cases)
   {
      FMOD_CREATESOUNDEXINFO info = good;
      c.change(info);
      FMOD_SOUND* sound = nullptr;
      EXPECT_EQ(fmod.FMOD_System_CreateSound(system, nullptr, FMOD_OPENUSER, &info, &sound),
                FMOD_ERR_INVALID_PARAM)
          << c.what;
      EXPECT_EQ(sound, nullptr);
   }
   FMOD_SOUND* sound = nullptr;
   ASSERT_EQ(fmod.FMOD_System_CreateSound(system, nullptr, FMOD_OPENUSER, &good, &sound), FMOD_OK);
   int format = 0, channels = 0, bits = 0;
   EXPECT_EQ(fmod.FMOD_Sound_GetFormat(sound, nullptr, &format, &channels, &bits), FMOD_OK);
   EXPECT_EQ(format, FMOD_SOUND_FORMAT_PCM16);
   EXPECT_EQ(channels, 2);
   EXPECT_EQ(bits, 16);
}

TEST_F(FmodStandin, SoundFilesAreReadOnlyWhenTheyAreRegularWaveOrVorbisFiles)
{
   init();
   std::string pcm;
   folder.write("tone.wav", SFXTestMedia::wavFile(2, 22050, 16, 2205, &pcm));
   folder.write("tone.ogg", SFXTestMedia::oggFile(1, 44100, 4410));
   // Twelve-bit integer samples here and 32-bit floating point (format tag 3) below: proper WAVE
   // files whose sample formats the reader does not take.
   folder.write("twelve.wav", SFXTestMedia::riffFile({SFXTestMedia::formatChunk(1, 1, 8000, 12),
                                                      SFXTestMedia::dataChunk(std::string(100, 'x'))}));
   folder.write("float.wav", SFXTestMedia::riffFile({SFXTestMedia::formatChunk(3, 1, 8000, 32),
                                                     SFXTestMedia::dataChunk(std::string(100, 'x'))}));
   folder.write("noise.bin", std::string(64, 'z'));
   folder.write("empty.wav", "");
   // Writing a file inside it makes the folder sub exist, so that a folder can be offered as a
   // sound.
   folder.write("sub/keep", "x");
   std::string truncated = SFXTestMedia::wavFile(1, 8000, 8, 100);
   // A WAVE file needs 44 bytes before its first sample, so 30 end inside the headers.
   folder.write("truncated.wav", truncated.substr(0, 30));
   std::string longData = SFXTestMedia::wavFile(1, 8000, 16, 50);
   // 50 frames are 100 bytes; without the last 21 there are 79, which hold 39 whole frames, or 78
   // bytes.
   folder.write("short.wav", longData.substr(0, longData.size() - 21)); // the data chunk claims more

   struct Case
   {
      const char* name;
      int result;
      int channels = 0, bits = 0;
      unsigned frequency = 0;
      unsigned bytes = 0;
   };
   // Vorbis has no sample width of its own; it is decoded to 16 bits, so 4410 mono frames take
   // 8820 bytes. The refusals keep three causes apart: content that cannot be played, a path that
   // is no regular file, and a path that does not exist.
   const Case cases[] = {
       {"tone.wav", FMOD_OK, 2, 16, 22050, unsigned(pcm.size())},
       {"tone.ogg", FMOD_OK, 1, 16, 44100, 4410 * 2},
       {"short.wav", FMOD_OK, 1, 16, 8000, 78}, // whole frames of what is there
       {"twelve.wav", FMOD_ERR_FORMAT},
       {"float.wav", FMOD_ERR_FORMAT},
       {"noise.bin", FMOD_ERR_FORMAT},
       {"empty.wav", FMOD_ERR_FORMAT},
       {"truncated.wav", FMOD_ERR_FORMAT},
       {"sub", FMOD_ERR_FILE_BAD},
       {"missing.wav", FMOD_ERR_FILE_NOTFOUND},
   };
   for (const Case& c : cases)
   {
      FMOD_SOUND* sound = nullptr;
      int result =
          fmod.FMOD_System_CreateSound(system, folder.file(c.name).c_str(), FMOD_2D, nullptr, &sound);
      ASSERT_EQ(result, c.result) << c.name;
      if (result != FMOD_OK)
         continue;
      int channels = 0, bits = 0;
      float frequency = 0;
      unsigned bytes = 0;
      fmod.FMOD_Sound_GetFormat(sound, nullptr, nullptr, &channels, &bits);
      fmod.FMOD_Sound_GetDefaults(sound, &frequency, nullptr, nullptr, nullptr);
      fmod.FMOD_Sound_GetLength(sound, &bytes, FMOD_TIMEUNIT_PCMBYTES);
      EXPECT_EQ(channels, c.channels) << c.name;
      EXPECT_EQ(bits, c.bits) << c.name;
      EXPECT_EQ(unsigned(frequency), c.frequency) << c.name;
      EXPECT_EQ(bytes, c.bytes) << c.name;
      EXPECT_EQ(fmod.FMOD_Sound_Release(sound), FMOD_OK);
   }
}

TEST_F(FmodStandin, VorbisFilesDecodeAsLibvorbisfileDoes)
{
   init();
   std::string ogg = SFXTestMedia::oggFile(2, 48000, 24000);
   folder.write("music.ogg", ogg);
   FMOD_SOUND* sound = nullptr;
   ASSERT_EQ(fmod.FMOD_System_CreateSound(system, folder.file("music.ogg").c_str(), FMOD_2D, nullptr, &sound),
             FMOD_OK);
   // A separate decode of the same bytes gives the expected samples.
   std::string decoded = SFXTestMedia::decodeOgg(ogg);
   // Played at its own rate and full volume, the mix is the decode itself.
   FMOD_CHANNEL* channel = play(sound);
   ASSERT_TRUE(channel);
   std::vector<float> mix = fmod.mix(24000);
   // 24000 stereo frames are 48000 floats in the mix and 96000 bytes in the decode, two bytes for
   // each float.
   ASSERT_EQ(decoded.size(), mix.size() * 2);
   for (size_t i = 0; i < mix.size(); ++i)
   {
      S16 expected = S16(U16(U8(decoded[i * 2]) | (U8(decoded[i * 2 + 1]) << 8)));
      ASSERT_NEAR(mix[i], expected / 32768.0f, 1e-6f) << i;
   }
}

TEST_F(FmodStandin, AChainedVorbisFilePlaysEveryPartInOrder)
{
   init();
   // Two files joined end to end, each its own logical stream; with a part of another format the
   // file is no sound.
   const std::string first = SFXTestMedia::oggFile(2, 48000, 5000, 0.3f, 11);
   const std::string second = SFXTestMedia::oggFile(2, 48000, 7000, 0.5f, 12);
   folder.write("chain.ogg", first + second);
   folder.write("mixed.ogg", first + SFXTestMedia::oggFile(1, 22050, 3000, 0.3f, 13));
   FMOD_SOUND* sound = nullptr;
   // The added part differs in both channel count and rate, and no particular error code is
   // required.
   EXPECT_NE(fmod.FMOD_System_CreateSound(system, folder.file("mixed.ogg").c_str(), FMOD_2D, nullptr, &sound),
             FMOD_OK);
   ASSERT_EQ(fmod.FMOD_System_CreateSound(system, folder.file("chain.ogg").c_str(), FMOD_2D, nullptr, &sound),
             FMOD_OK);
   // The parts are decoded one at a time and joined, so the expected samples do not depend on how
   // a chained file is read.
   const std::string decoded = SFXTestMedia::decodeOgg(first) + SFXTestMedia::decodeOgg(second);
   unsigned bytes = 0;
   fmod.FMOD_Sound_GetLength(sound, &bytes, FMOD_TIMEUNIT_PCMBYTES);
   // The length covers both parts: 12000 frames of 4 bytes, 48000 in all.
   EXPECT_EQ(bytes, decoded.size());
   // Played at its own rate and full volume, the mix is the two decodes one after the other.
   FMOD_CHANNEL* channel = play(sound);
   ASSERT_TRUE(channel);
   std::vector<float> mix = fmod.mix(12000);
   ASSERT_EQ(decoded.size(), mix.size() * 2);
   for (size_t i = 0; i < mix.size(); ++i)
   {
      const S16 expected = S16(U16(U8(decoded[i * 2]) | (U8(decoded[i * 2 + 1]) << 8)));
      ASSERT_NEAR(mix[i], expected / 32768.0f, 1e-6f) << i;
   }
}

TEST_F(FmodStandin, MixHasTheVolumeAndPitchOfTheChannel)
{
   init();
   folder.write("a440.wav", sineWav(48000, 48000, 440.0, 0.8));
   FMOD_SOUND* sound = nullptr;
   ASSERT_EQ(fmod.FMOD_System_CreateSound(system, folder.file("a440.wav").c_str(), FMOD_2D, nullptr, &sound),
             FMOD_OK);
   // Started paused so that the volume applies from the very first frame mixed.
   FMOD_CHANNEL* channel = play(sound, true);
   ASSERT_EQ(fmod.FMOD_Channel_SetVolume(channel, 0.5f), FMOD_OK);
   ASSERT_EQ(fmod.FMOD_Channel_SetPaused(channel, 0), FMOD_OK);
   std::vector<float> mix = fmod.mix(24000);
   // A sine's RMS is its peak divided by the square root of 2: 0.5 * 0.8 / 1.414 is about 0.283.
   // Both sides must come within 0.1 dB of it, roughly one percent.
   F64 expected = 0.5 * 0.8 * 32767.0 / 32768.0 / std::sqrt(2.0);
   for (U32 side = 0; side < 2; ++side)
      EXPECT_LT(std::fabs(20.0 * std::log10(rms(mix, side) / expected)), 0.1);
   U32 normal = zeroCrossings(mix);
   EXPECT_NEAR(normal, 440, 2); // half a second of 440 Hz crosses zero 440 times

   // Back to the start, since half of the sound has been played. At 96000 Hz two source frames go
   // into each output frame, so 24000 output frames use up all 48000 and the tone doubles to 880
   // Hz.
   ASSERT_EQ(fmod.FMOD_Channel_SetPosition(channel, 0, FMOD_TIMEUNIT_PCM), FMOD_OK);
   ASSERT_EQ(fmod.FMOD_Channel_SetFrequency(channel, 96000.0f), FMOD_OK);
   std::vector<float> fast = fmod.mix(24000);
   EXPECT_NEAR(zeroCrossings(fast), 2 * normal, 2);
   // The sound does not loop: it ended after one second, and its channel went with it.
   fmod.mix(10);
   FMOD_BOOL playing = 1;
   EXPECT_EQ(fmod.FMOD_Channel_IsPlaying(channel, &playing), FMOD_ERR_INVALID_HANDLE);
}

TEST_F(FmodStandin, SixteenBitFramesMixExactlyToTheirSides)
{
   // Unresampled runs of mono and stereo 16-bit frames: each frame's own values at the channel's
   // volume, left to the left and right to the right, from the first frame to the last.
   init();
   struct Case
   {
      U32 channels;
      S16 left, right;
   };
   // Mono cases repeat the value because it goes to both sides. The others tell left from right,
   // and -32768, 32767 and -1 cover the ends of the range and the smallest step.
   const Case cases[] = {{1, 12345, 12345}, {1, -32768, -32768}, {2, 16384, -8192}, {2, -1, 32767}};
   // 1031 is not a multiple of 2, 4 or 8, so a mixing loop that works in blocks is left with a
   // remainder to handle.
   const U32 frames = 1031;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.channels << " channel(s), " << c.left << "/" << c.right);
      FMOD_CREATESOUNDEXINFO info;
      std::memset(&info, 0, sizeof(info));
      info.cbsize = sizeof(info);
      info.length = frames * 2 * c.channels;
      info.numchannels = int(c.channels);
      info.defaultfrequency = 48000;
      info.format = FMOD_SOUND_FORMAT_PCM16;
      FMOD_SOUND* sound = nullptr;
      ASSERT_EQ(fmod.FMOD_System_CreateSound(system, nullptr, FMOD_OPENUSER | FMOD_2D, &info, &sound),
                FMOD_OK);
      void *first = nullptr, *second = nullptr;
      unsigned a = 0, b = 0;
      ASSERT_EQ(fmod.FMOD_Sound_Lock(sound, 0, info.length, &first, &second, &a, &b), FMOD_OK);
      for (U32 i = 0; i < frames; ++i)
      {
         std::memcpy(static_cast<char*>(first) + i * 2 * c.channels, &c.left, 2);
         // A stereo frame is four bytes, with the right sample after the left.
         if (c.channels == 2)
            std::memcpy(static_cast<char*>(first) + i * 4 + 2, &c.right, 2);
      }
      fmod.FMOD_Sound_Unlock(sound, first, second, a, b);
      FMOD_CHANNEL* channel = play(sound, true);
      ASSERT_EQ(fmod.FMOD_Channel_SetVolume(channel, 0.75f), FMOD_OK);
      ASSERT_EQ(fmod.FMOD_Channel_SetPaused(channel, 0), FMOD_OK);
      // Five frames more than the sound has: it does not loop, so they must be silent.
      std::vector<float> mix = fmod.mix(frames + 5);
      // The comparison can be exact: a 16-bit value times 3/4 needs no more than 18 significant
      // bits, and a float has 24.
      const float left = 0.75f * (float(c.left) / 32768.0f), right = 0.75f * (float(c.right) / 32768.0f);
      U32 wrong = 0;
      for (U32 i = 0; i < frames + 5; ++i)
      {
         const bool inside = i < frames;
         // Adds 0 or 1 for each frame, so a fault shows up as one count rather than a failure per
         // sample.
         wrong += mix[i * 2] != (inside ? left : 0.0f) || mix[i * 2 + 1] != (inside ? right : 0.0f);
      }
      EXPECT_EQ(wrong, 0u);
      EXPECT_EQ(fmod.FMOD_Sound_Release(sound), FMOD_OK);
   }
}

TEST_F(FmodStandin, ARingMadeWhereAReleasedOneWasStartsSilent)
{
   // Rings of a megabyte and more reuse the memory of released ones of the same size: what the
   // earlier sound held must not play from the new one.
   init();
   const U32 frames = 700000; // 1.4 MB of 16-bit mono
   // The rings swap roles between rounds: fresh can take the memory loud left behind, and the next
   // loud that of fresh.
   for (int round = 0; round < 3; ++round)
   {
      SCOPED_TRACE(round);
      FMOD_SOUND* loud = constantSound(20000, frames, FMOD_OPENUSER | FMOD_2D);
      ASSERT_EQ(fmod.FMOD_Sound_Release(loud), FMOD_OK);
      FMOD_CREATESOUNDEXINFO info = pcm16MonoInfo(frames);
      FMOD_SOUND* fresh = nullptr;
      ASSERT_EQ(fmod.FMOD_System_CreateSound(system, nullptr, FMOD_OPENUSER | FMOD_2D, &info, &fresh),
                FMOD_OK);
      void *first = nullptr, *second = nullptr;
      unsigned a = 0, b = 0;
      ASSERT_EQ(fmod.FMOD_Sound_Lock(fresh, 0, info.length, &first, &second, &a, &b), FMOD_OK);
      const char* bytes = static_cast<const char*>(first);
      EXPECT_TRUE(std::all_of(bytes, bytes + a, [](char v) { return v == 0; }));
      // Unlocked before playing, because a locked ring mixes as silence and would hide old
      // samples.
      fmod.FMOD_Sound_Unlock(fresh, first, second, a, b);
      play(fresh);
      std::vector<float> mix = fmod.mix(4096);
      EXPECT_TRUE(std::all_of(mix.begin(), mix.end(), [](float v) { return v == 0.0f; }));
      ASSERT_EQ(fmod.FMOD_Sound_Release(fresh), FMOD_OK);
   }
}

TEST_F(FmodStandin, KeptRingsAreUnmappedWithTheSystem)
{
   // A released ring's mapping waits for the next ring of its size; releasing the system gives
   // them all back, or they would stay mapped, unreachable, once the library is unloaded.
   init();
   const U32 frames = 700000;
   ASSERT_EQ(fmod.FMOD_Sound_Release(constantSound(1, frames, FMOD_OPENUSER | FMOD_2D)), FMOD_OK);
   // 700000 frames of two bytes: 1400000 bytes are held for reuse after the release.
   EXPECT_EQ(fmod.getInt("keptRingBytes"), int(frames * 2));
   ASSERT_EQ(fmod.FMOD_System_Release(system), FMOD_OK);
   // Cleared so that TearDown does not release it a second time. The counter can still be read, as
   // the fixture keeps the library open.
   system = nullptr;
   EXPECT_EQ(fmod.getInt("keptRingBytes"), 0);
}

TEST_F(FmodStandin, DistanceAttenuatesByTheChannelsRolloff)
{
   init();
   // 16384 mixes at 0.5 without attenuation, so the expected level is 0.5 times the gain.
   FMOD_SOUND* sound = constantSound(16384, 4800, FMOD_OPENUSER | FMOD_3D | FMOD_LOOP_NORMAL);
   FMOD_VECTOR origin{0, 0, 0};
   ASSERT_EQ(fmod.FMOD_System_Set3DListenerAttributes(system, 0, &origin, nullptr, nullptr, nullptr),
             FMOD_OK);
   struct Case
   {
      unsigned rolloff;
      float distance;
      float minimum, maximum;
      float gain;
   };
   // The logarithmic gain is minimum / distance: 1/3 at 3, held at 1 inside the minimum and at
   // 1/100 from distance 100 on. The linear one falls from 1 at the minimum to 0 at the maximum:
   // (10 - 5.5) / (10 - 1) = 0.5, and 0 beyond.
   const Case cases[] = {
       {FMOD_3D_LOGROLLOFF, 3.0f, 1.0f, 100.0f, 1.0f / 3.0f},
       {FMOD_3D_LOGROLLOFF, 0.5f, 1.0f, 100.0f, 1.0f},
       {FMOD_3D_LOGROLLOFF, 400.0f, 1.0f, 100.0f, 0.01f}, // held at the maximum distance
       {FMOD_3D_LINEARROLLOFF, 5.5f, 1.0f, 10.0f, 0.5f},
       {FMOD_3D_LINEARROLLOFF, 20.0f, 1.0f, 10.0f, 0.0f},
   };
   for (const Case& c : cases)
   {
      // Paused until mode, distances and position are set, so that no frame is mixed with other
      // values.
      FMOD_CHANNEL* channel = play(sound, true);
      FMOD_VECTOR at{0.0f, 0.0f, c.distance};
      fmod.FMOD_Channel_SetMode(channel, FMOD_LOOP_NORMAL | c.rolloff);
      fmod.FMOD_Channel_Set3DMinMaxDistance(channel, c.minimum, c.maximum);
      fmod.FMOD_Channel_Set3DAttributes(channel, &at, nullptr);
      fmod.FMOD_Channel_SetPaused(channel, 0);
      std::vector<float> mix = fmod.mix(480);
      // One percent of the expected level. The floor of 0.01 leaves the case with gain 0 a small
      // tolerance instead of none.
      EXPECT_NEAR(mix[100], 0.5f * c.gain, 0.005f * std::max(c.gain, 0.01f)) << c.distance;
      fmod.FMOD_Channel_Stop(channel);
   }
}

TEST_F(FmodStandin, ChannelsBeyondTheCountOrAtVolumeZeroAreVirtualAndSilent)
{
   init();
   FMOD_SOUND* silence = constantSound(0, 4800);
   FMOD_SOUND* level = constantSound(8192, 4800);
   std::vector<FMOD_CHANNEL*> channels;
   // Fills all 32 places that init grants, so the next channel of equal priority finds none free.
   for (int i = 0; i < 32; ++i)
      channels.push_back(play(silence));
   FMOD_CHANNEL* extra = play(level);
   FMOD_BOOL isVirtual = 0;
   EXPECT_EQ(fmod.FMOD_Channel_IsVirtual(extra, &isVirtual), FMOD_OK);
   EXPECT_TRUE(isVirtual);
   EXPECT_EQ(fmod.getInt("virtualChannels"), 1);
   // The channels that hold places play zeros, so anything heard would come from the virtual one.
   std::vector<float> mix = fmod.mix(480);
   for (float value : mix)
      ASSERT_EQ(value, 0.0f);

   // A channel at volume 0 gives its place up.
   fmod.FMOD_Channel_SetVolume(channels[0], 0.0f);
   // The ranking follows the volume change at once; no mix is needed in between.
   EXPECT_EQ(fmod.FMOD_Channel_IsVirtual(extra, &isVirtual), FMOD_OK);
   EXPECT_FALSE(isVirtual);
   EXPECT_EQ(fmod.FMOD_Channel_IsVirtual(channels[0], &isVirtual), FMOD_OK);
   EXPECT_TRUE(isVirtual);
   mix = fmod.mix(480);
   // 8192 / 32768 = 0.25, now that the extra channel is heard.
   EXPECT_NEAR(mix[10], 0.25f, 1e-4f);

   // Priority ranks: a more important channel takes a place from the last one.
   fmod.FMOD_Channel_SetVolume(channels[0], 1.0f);
   // At full volume again channels[0] competes for a place, making 33 channels for 32. Priority 0
   // ranks highest, so the extra channel keeps its place and exactly one other goes virtual.
   fmod.FMOD_Channel_SetPriority(extra, 0);
   EXPECT_EQ(fmod.FMOD_Channel_IsVirtual(extra, &isVirtual), FMOD_OK);
   EXPECT_FALSE(isVirtual);
   EXPECT_EQ(fmod.getInt("virtualChannels"), 1);
}

TEST_F(FmodStandin, VolumeZeroStaysAudibleWithoutTheInitFlag)
{
   // Flags of 0 instead of the default 0x80 are what keeps the silent channel real here.
   init(0);
   FMOD_SOUND* sound = constantSound(0, 480);
   FMOD_CHANNEL* channel = play(sound);
   fmod.FMOD_Channel_SetVolume(channel, 0.0f);
   FMOD_BOOL isVirtual = 1;
   EXPECT_EQ(fmod.FMOD_Channel_IsVirtual(channel, &isVirtual), FMOD_OK);
   EXPECT_FALSE(isVirtual);
}

namespace
{
// What the read callback was given on its last call, and the value it writes to the output. A test
// changes replacement between mixes.
struct DspRecord
{
   std::vector<float> input;
   unsigned length = 0;
   int inChannels = 0, outChannels = 0;
   float replacement = 0.0f;
};

// Finds its record through plugindata, which carries the userdata of the description. The input is
// copied, since the buffer is the mixer's; both buffers hold length frames of interleaved
// channels.
FMOD_RESULT recordingRead(FMOD_DSP_STATE* state, float* in, float* out, unsigned length, int inChannels,
                          int outChannels)
{
   DspRecord* record = static_cast<DspRecord*>(state->plugindata);
   record->input.assign(in, in + length * unsigned(inChannels));
   record->length = length;
   record->inChannels = inChannels;
   record->outChannels = outChannels;
   for (unsigned i = 0; i < length * unsigned(outChannels); ++i)
      out[i] = record->replacement;
   return FMOD_OK;
}
} // namespace

TEST_F(FmodStandin, DspUnitsSeeTheFinalMixAndTheirOutputIsCleaned)
{
   init();
   FMOD_SOUND* sound = constantSound(16384, 4800);
   play(sound);
   DspRecord record;
   FMOD_DSP_DESCRIPTION description;
   // Zeroed so that the callbacks not given here are null.
   std::memset(&description, 0, sizeof(description));
   std::strcpy(description.name, "recorder");
   description.read = recordingRead;
   description.userdata = &record;
   FMOD_DSP* dsp = nullptr;
   ASSERT_EQ(fmod.FMOD_System_CreateDSP(system, &description, &dsp), FMOD_OK);
   void* user = nullptr;
   EXPECT_EQ(fmod.FMOD_DSP_GetUserData(dsp, &user), FMOD_OK);
   EXPECT_EQ(user, &record);

   // Not in the mix yet.
   fmod.mix(64);
   // Creating a unit does not connect it: the callback has not run, so length is still 0.
   EXPECT_EQ(record.length, 0u);
   ASSERT_EQ(fmod.FMOD_System_AddDSP(system, dsp, nullptr), FMOD_OK);
   record.replacement = 0.25f;
   std::vector<float> mix = fmod.mix(64);
   EXPECT_EQ(record.length, 64u);
   EXPECT_EQ(record.inChannels, 2);
   EXPECT_EQ(record.outChannels, 2);
   // The unit receives the finished mix at 0.5, and its own output replaces that mix entirely.
   EXPECT_NEAR(record.input[0], 0.5f, 1e-6f);
   EXPECT_EQ(mix[0], 0.25f);

   // Values that are not numbers never reach the output.
   record.replacement = std::nanf("");
   mix = fmod.mix(64);
   EXPECT_EQ(mix[5], 0.0f);
   record.replacement = INFINITY;
   mix = fmod.mix(64);
   EXPECT_EQ(mix[5], 0.0f);

   // Bypassed, the unit is passed over: the 0.5 of the sound is heard although replacement is
   // still infinite.
   ASSERT_EQ(fmod.FMOD_DSP_SetBypass(dsp, 1), FMOD_OK);
   mix = fmod.mix(64);
   EXPECT_NEAR(mix[0], 0.5f, 1e-6f);
   ASSERT_EQ(fmod.FMOD_DSP_Remove(dsp), FMOD_OK);
   ASSERT_EQ(fmod.FMOD_DSP_Release(dsp), FMOD_OK);
   // The first release ended the handle, so a second one is refused rather than repeated.
   EXPECT_EQ(fmod.FMOD_DSP_Release(dsp), FMOD_ERR_INVALID_HANDLE);
}

TEST_F(FmodStandin, ReverbsBelongToTheSystemAndGoWithIt)
{
   init();
   FMOD_REVERB* released = nullptr;
   FMOD_REVERB* kept = nullptr;
   ASSERT_EQ(fmod.FMOD_System_CreateReverb(system, &released), FMOD_OK);
   ASSERT_EQ(fmod.FMOD_System_CreateReverb(system, &kept), FMOD_OK);
   EXPECT_EQ(fmod.getInt("reverbs"), 2);
   ASSERT_EQ(fmod.FMOD_Reverb_Release(released), FMOD_OK);
   EXPECT_EQ(fmod.FMOD_Reverb_Release(released), FMOD_ERR_INVALID_HANDLE);
   EXPECT_EQ(fmod.getInt("reverbs"), 1);
   // The one never released is freed with the system (the leak checker sees it otherwise).
   ASSERT_EQ(fmod.FMOD_System_Release(system), FMOD_OK);
   // Cleared so that TearDown does not release the system again.
   system = nullptr;
   EXPECT_EQ(fmod.getInt("reverbs"), 0);
}

TEST_F(FmodStandin, ForcedCodesAnswerTheNamedFunctionForTheGivenCount)
{
   const int InternalError = 33;
   // A count of 1 fails just the next call; the one after it reaches the real function. This is
   // why the test does not use init().
   fmod.failNext("FMOD_System_Init", FMOD_ERR_OUTPUT_CREATEBUFFER, 1);
   EXPECT_EQ(fmod.FMOD_System_Init(system, 32, 0, nullptr), FMOD_ERR_OUTPUT_CREATEBUFFER);
   EXPECT_EQ(fmod.FMOD_System_Init(system, 32, 0xA0, nullptr), FMOD_OK);
   EXPECT_EQ(fmod.getInt("initFlags"), 0xA0);
   // The forced failure counts as a call too: one refused and one carried out.
   EXPECT_EQ(fmod.getInt("calls:FMOD_System_Init"), 2);

   // A count of -1 keeps failing until reset. The reset clears it without ending the system, which
   // still answers afterwards.
   fmod.failNext("FMOD_System_GetVersion", InternalError, -1);
   unsigned version = 0;
   for (int i = 0; i < 3; ++i)
      EXPECT_EQ(fmod.FMOD_System_GetVersion(system, &version), InternalError);
   fmod.reset();
   fmod.setVersions(0x4442F, 0x44430);
   EXPECT_EQ(fmod.FMOD_System_GetVersion(system, &version), FMOD_OK);
   EXPECT_EQ(version, 0x4442Fu);
}

TEST_F(FmodStandin, PluginPathIsOnlyRecorded)
{
   EXPECT_EQ(fmod.FMOD_System_SetPluginPath(system, folder.path().c_str()), FMOD_OK);
   EXPECT_EQ(std::string(fmod.getString("pluginPath")), folder.path());
}

TEST_F(FmodStandin, DspTypesKnowTheirNamesAndParameters)
{
   init();
   // Types 1 to 20 exist; 0 and 21 test the values just outside both ends.
   for (int type = 0; type <= 21; ++type)
   {
      FMOD_DSP* dsp = nullptr;
      int result = fmod.FMOD_System_CreateDSPByType(system, type, &dsp);
      if (type < 1 || type > 20)
      {
         EXPECT_NE(result, FMOD_OK) << type;
         continue;
      }
      ASSERT_EQ(result, FMOD_OK) << type;
      char name[32] = {};
      ASSERT_EQ(fmod.FMOD_DSP_GetInfo(dsp, name, nullptr, nullptr, nullptr, nullptr), FMOD_OK);
      EXPECT_GT(std::strlen(name), 0u);
      int count = -1;
      ASSERT_EQ(fmod.FMOD_DSP_GetNumParameters(dsp, &count), FMOD_OK);
      for (int i = 0; i < count; ++i)
      {
         // 2.5 is stored unchanged for all parameters, with no clamping to a range, and being
         // exact in a float it can be compared directly.
         EXPECT_EQ(fmod.FMOD_DSP_SetParameter(dsp, i, 2.5f), FMOD_OK);
         float value = 0;
         char text[256];
         EXPECT_EQ(fmod.FMOD_DSP_GetParameter(dsp, i, &value, text, sizeof(text)), FMOD_OK);
         EXPECT_EQ(value, 2.5f);
      }
      // Indices run from 0 to count - 1, so count itself is the first one refused.
      EXPECT_EQ(fmod.FMOD_DSP_SetParameter(dsp, count, 1.0f), FMOD_ERR_INVALID_PARAM);
      EXPECT_EQ(fmod.FMOD_DSP_Release(dsp), FMOD_OK);
   }
}
