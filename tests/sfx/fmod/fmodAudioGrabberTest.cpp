// The audio tap for video capture: the ring's bookkeeping on its own, and the tap in the stand-in's
// mix (rendered by hand, and on SDL's mixer thread while devices come and go).

#include "sfx/fmod/fmodAudioGrabber.h"

#include "platform/threads/threadTestSupport.h"
#include "sfx/fmod/sfxFMODTestSupport.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxTestMedia.h"
#include "sfx/sfxVoice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace FmodEngineTest;

namespace
{
/// 'frames' stereo frames whose left value is the frame number's fraction and right its negation.
std::vector<float> ramp(U32 frames, U32 first = 0)
{
   // The value depends only on the frame number modulo 1000, so it stays in 0 to 0.999 and starts
   // over every 1000 frames. 'first' lets a second push carry on the numbering of an earlier one:
   // ramp(32400, 1000) begins at frame 1000, whose value is 0 again.
   std::vector<float> samples;
   for (U32 i = 0; i < frames; ++i)
   {
      float value = float((first + i) % 1000) / 1000.0f;
      samples.push_back(value);
      samples.push_back(-value);
   }
   return samples;
}

// Asks for 'bytes' bytes and returns just the values the grabber delivered. The size of the result
// counts single 16-bit values, so one stereo frame is two entries and four bytes.
std::vector<S16> readFrames(FMODAudioGrabber& grabber, U32 bytes, U32* time = nullptr)
{
   // Two spare values keep the buffer larger than the request even when 'bytes' is odd: 3 bytes
   // give 1 + 2 values. The resize below cuts off whatever was not filled.
   std::vector<S16> out(bytes / 2 + 2, 0x7777);
   U32 stamp = 0;
   U32 got = grabber.getSamples(out.data(), bytes, stamp);
   out.resize(got / 2);
   if (time)
      *time = stamp;
   return out;
}
} // namespace

// Fractions separate truncation from the other ways to round: 0.5 * 32767 is 16383.5 and gives
// 16383, while -0.25 * 32767 is -8191.75 and gives -8191, where rounding down would give -8192.
// Full scale is 32767 on both sides, so -32768 is not reached.
TEST(FMODAudioGrabberTest, SamplesBecomeSixteenBitsTruncatedTowardZero)
{
   FMODAudioGrabber grabber;
   grabber.start();
   const float samples[] = {1.0f, -1.0f, 0.99999f, -0.99999f, 0.5f, -0.25f, 0.00002f, -0.00002f};
   grabber.push(samples, 4, 2);
   std::vector<S16> frames = readFrames(grabber, 16);
   EXPECT_EQ(frames, (std::vector<S16>{32767, -32767, 32766, -32766, 16383, -8191, 0, 0}));
   EXPECT_EQ(grabber.getSampleRate(), 48000u);
}

// Three equal pushes of 100 frames, of which only the one between start and stop may count. The
// last read asks for 1000 frames and gets 200 values, which also shows that stopping leaves the
// captured frames readable.
TEST(FMODAudioGrabberTest, NothingIsKeptBeforeStartOrAfterStop)
{
   FMODAudioGrabber grabber;
   std::vector<float> samples = ramp(100);
   grabber.push(samples.data(), 100, 2);
   EXPECT_TRUE(readFrames(grabber, 400).empty());
   grabber.start();
   grabber.push(samples.data(), 100, 2);
   grabber.stop();
   grabber.push(samples.data(), 100, 2);
   EXPECT_EQ(readFrames(grabber, 4000).size(), 200u);
}

// A request is rounded down to frames of four bytes: 10 bytes take two of the three frames, and 3
// bytes take none and leave the last frame in the ring.
TEST(FMODAudioGrabberTest, ReadsWholeFramesOnly)
{
   FMODAudioGrabber grabber;
   grabber.start();
   std::vector<float> samples = ramp(3);
   grabber.push(samples.data(), 3, 2);
   EXPECT_EQ(readFrames(grabber, 10).size(), 4u); // two frames of two values
   EXPECT_EQ(readFrames(grabber, 3).size(), 0u);
   EXPECT_EQ(grabber.getAvailable(), 1u);
}

TEST(FMODAudioGrabberTest, WriterPassingUnreadFramesDropsThem)
{
   FMODAudioGrabber grabber;
   grabber.start();
   std::vector<float> first = ramp(1000);
   grabber.push(first.data(), 1000, 2);
   EXPECT_EQ(readFrames(grabber, 500 * 4).size(), 1000u);
   std::vector<float> more = ramp(32400, 1000);
   grabber.push(more.data(), 32400, 2);
   // The ring holds 32768 frames. 33400 were written, so the write position is 33400 - 32768 =
   // 632. 500 were read, leaving 32900 unread, which is 132 too many; dropping those moves the
   // read position from 500 to 632. Equal positions here mean a full ring, so the positions alone
   // cannot tell full from empty.
   EXPECT_EQ(grabber.getReadPos(), 632u);
   EXPECT_EQ(grabber.getWritePos(), 632u);
   EXPECT_EQ(grabber.getAvailable(), 32768u);
   EXPECT_EQ(grabber.getDroppedFrames(), 132u);
   // The oldest frame left is frame 632 of the whole push; the time counts the dropped frames.
   U32 time = 1;
   std::vector<S16> frames = readFrames(grabber, 4, &time);
   ASSERT_EQ(frames.size(), 2u);
   // The same float expression as in ramp() is used, so both sides round alike: 0.632 * 32767 is
   // about 20708.7 and becomes 20708.
   EXPECT_EQ(frames[0], S16(float(632 % 1000) / 1000.0f * 32767.0f));
   EXPECT_EQ(time, 0u);

   // A full ring written from its read position keeps at most the ring: the oldest go.
   std::vector<float> wrap = ramp(5000);
   // One frame was just read, so 32767 are unread and these 5000 would overfill the ring.
   grabber.push(wrap.data(), 5000, 2);
   EXPECT_LE(grabber.getAvailable(), FMODAudioGrabber::Capacity);
}

// The last argument of push is the channel count. With 1, each input value is a whole frame, so
// three values fill the 12 bytes of three stereo frames.
TEST(FMODAudioGrabberTest, MonoMixesGiveBothSidesTheOneValue)
{
   FMODAudioGrabber grabber;
   grabber.start();
   const float samples[] = {0.5f, -0.5f, 0.25f};
   grabber.push(samples, 3, 1);
   EXPECT_EQ(readFrames(grabber, 12), (std::vector<S16>{16383, 16383, -16383, -16383, 8191, 8191}));
}

TEST(FMODAudioGrabberTest, CallbackPassesTheBlockThroughAndFeedsTheGrabber)
{
   FMODAudioGrabber grabber;
   grabber.start();
   const float in[] = {0.5f, 0.25f, 0.125f, -0.5f, -0.25f, -0.125f};
   float out[4] = {};
   // The callback reaches its grabber through the second field of the state, the plugin data, so
   // no device is needed here.
   FMOD_DSP_STATE state{nullptr, &grabber};
   // Two frames go in with three channels and come out with two. The input has to be stepped by
   // three and the output by two; the third channel (0.125 and -0.125) reaches neither the output
   // nor the grabber.
   EXPECT_EQ(FMODAudioGrabber::readCallback(&state, const_cast<float*>(in), out, 2, 3, 2), FMOD_OK);
   EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0.5f, 0.25f, -0.5f, -0.25f}));
   EXPECT_EQ(readFrames(grabber, 8), (std::vector<S16>{16383, 8191, -16383, -8191}));
}

// Adds nothing to the fixture; it gives the tests that need a device a suite of their own.
class FMODCaptureTest : public FMODFixture
{
};

TEST_F(FMODCaptureTest, GrabberReturnsTheRenderedMix)
{
   // Written before the device is created and emptied again after it has been destroyed.
   Con::writeVariable("$_forceAllMainThread", "1");
   SFXFMODProvider* made = makeExOnlyProvider();
   std::unique_ptr<SFXDevice> device(made->createDevice("", false, 32));
   ASSERT_TRUE(device);
   VL2Test::TempFolder files;
   std::string pcm;
   files.write("tone.wav", SFXTestMedia::wavFile(2, 48000, 16, 4800, &pcm));
   SFXDescription description;
   SFXBuffer* buffer = device->createBufferFromFile(files.file("tone.wav").c_str(), &description);
   ASSERT_TRUE(buffer);
   SFXVoice* voice = device->createVoice(false, buffer);
   VideoAudioGrabber* grabber = device->getAudioGrabber();
   ASSERT_TRUE(grabber);
   // A second request returns the same grabber and adds no second unit to the mix, hence the count
   // of 1.
   EXPECT_EQ(device->getAudioGrabber(), grabber);
   EXPECT_EQ(fmod.getInt("dsps"), 1);
   // Has to come before the mix is rendered, since a grabber that is not started keeps nothing.
   grabber->start();
   voice->play(false);
   std::vector<float> mix = fmod.mix(4800);
   std::vector<S16> captured(9600);
   U32 time = 0;
   ASSERT_EQ(grabber->getSamples(captured.data(), 9600 * 2, time), 9600u * 2);
   // 4800 stereo frames are 9600 values. Each must equal the rendered value after the grabber's
   // own truncation, so the tap sees the finished mix.
   for (size_t i = 0; i < mix.size(); ++i)
      ASSERT_EQ(captured[i], S16(mix[i] * 32767.0f)) << i;
   device.reset();
   EXPECT_EQ(fmod.getInt("dsps"), 0);
   Con::writeVariable("$_forceAllMainThread", "");
}

// Each cycle ends by destroying a device whose grabber is still started, with SDL's thread mixing.
// The dummy driver needs no sound hardware.
TEST_F(FMODCaptureTest, DevicesComeAndGoWhileTheMixerRuns)
{
   setenv("SDL_AUDIODRIVER", "dummy", 1);
   Con::writeVariable("$_forceAllMainThread", "1");
   SFXFMODProvider* made = makeFullProvider();
   for (int cycle = 0; cycle < 100; ++cycle)
   {
      fmod.setOutput(STANDIN_FMOD_OUTPUT_SDL);
      std::unique_ptr<SFXDevice> device(made->createDevice("", false, 32));
      ASSERT_TRUE(device) << cycle;
      // Checks that creating the device kept the SDL output; otherwise the cycle would not involve
      // the mixer thread at all.
      ASSERT_EQ(fmod.getOutput(), STANDIN_FMOD_OUTPUT_SDL) << cycle;
      device->getAudioGrabber()->start();
      device->update();
   }
   Con::writeVariable("$_forceAllMainThread", "");
}

TEST_F(FMODCaptureTest, SdlOutputPlaysWhatTheManualRenderMixes)
{
   Con::writeVariable("$_forceAllMainThread", "1");
   VL2Test::TempFolder files;
   files.write("tone.wav", SFXTestMedia::wavFile(2, 48000, 16, 12000));
   SFXDescription description;
   // Both runs build their scene here, so only the output differs. ASSERT macros need a function
   // returning void, so a failure is recorded with EXPECT and an empty pointer is returned for the
   // caller to assert on.
   auto playScene = [&](SFXFMODProvider* made)
   {
      std::unique_ptr<SFXDevice> device(made->createDevice("", false, 32));
      EXPECT_TRUE(device);
      if (!device)
         return device;
      SFXBuffer* buffer = device->createBufferFromFile(files.file("tone.wav").c_str(), &description);
      EXPECT_TRUE(buffer);
      SFXVoice* voice = device->createVoice(false, buffer);
      voice->setVolume(0.75f);
      voice->play(false);
      return device;
   };

   // The scene rendered by hand.
   std::vector<float> manual;
   {
      std::unique_ptr<SFXDevice> device = playScene(makeExOnlyProvider());
      ASSERT_TRUE(device);
      manual = fmod.mix(12000);
   }
   // The device died with the block above, before its provider is dropped; the second run then
   // gets a new one.
   provider.reset();

   // The same scene through SDL's disk driver, which writes what the callback mixed to a file.
   const std::string capture = files.file("capture.raw");
   // These have to be set before the device opens SDL's audio, which reads them at that moment.
   setenv("SDL_AUDIODRIVER", "disk", 1);
   setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
   setenv("SDL_DISKAUDIODELAY", "1", 1);
   fmod.setOutput(STANDIN_FMOD_OUTPUT_SDL);
   {
      std::unique_ptr<SFXDevice> device = playScene(makeExOnlyProvider());
      ASSERT_TRUE(device);
      ASSERT_EQ(fmod.getOutput(), STANDIN_FMOD_OUTPUT_SDL);
      // The driver writes as fast as the callback mixes: waits until the file has grown by well
      // over the sound since it started playing, however slowly a loaded machine mixes.
      auto fileSize = [&]
      {
         struct stat info;
         return stat(capture.c_str(), &info) == 0 ? size_t(info.st_size) : size_t(0);
      };
      // Measured after the voice has started. 12000 frames of two floats are 96000 bytes, so the
      // wait is for 384000 more, four times the sound.
      const size_t startSize = fileSize();
      EXPECT_TRUE(ThreadTest::waitFor([&] { return fileSize() >= startSize + 12000 * 8 * 4; }));
   }
   // The environment belongs to the whole process, so later tests would otherwise write to the
   // disk driver's file too.
   setenv("SDL_AUDIODRIVER", "dummy", 1);
   unsetenv("SDL_DISKAUDIOFILE");

   std::string bytes = SFXTestMedia::readFile(capture);
   std::vector<float> played(bytes.size() / 4);
   std::memcpy(played.data(), bytes.data(), played.size() * 4);
   // Gives the index of the first value that is not zero, or the size when all is silence, which
   // the ASSERT_LT below turns into a failure.
   auto firstSound = [](const std::vector<float>& samples)
   {
      return size_t(std::find_if(samples.begin(), samples.end(), [](float v) { return v != 0.0f; }) -
                    samples.begin());
   };
   size_t manualStart = firstSound(manual);
   size_t playedStart = firstSound(played);
   // The manual mix sounds from its first value, so it can be compared whole. The played one may
   // begin with silence mixed before the voice started.
   ASSERT_EQ(manualStart, 0u);
   ASSERT_LT(playedStart, played.size());
   // Starts on a left sample: the offset is a whole number of frames.
   EXPECT_EQ(playedStart % 2, 0u);
   // Keeps the loop below inside 'played'.
   ASSERT_GE(played.size() - playedStart, manual.size());
   for (size_t i = 0; i < manual.size(); ++i)
      ASSERT_EQ(played[playedStart + i], manual[i]) << i;
   Con::writeVariable("$_forceAllMainThread", "");
}

TEST_F(FMODCaptureTest, ARefusedCaptureUnitIsReportedAndTheGrabberStillServes)
{
   Con::writeVariable("$_forceAllMainThread", "1");
   SFXFMODProvider* made = makeExOnlyProvider();
   std::unique_ptr<SFXDevice> device(made->createDevice("", false, 32));
   ASSERT_TRUE(device);
   {
      // Not created: reported, no unit, and the next request tries again.
      fmod.failNext("FMOD_System_CreateDSP", 33, 1);
      VL2Test::ConsoleCapture console;
      // The caller still gets a grabber although no unit was made.
      EXPECT_TRUE(device->getAudioGrabber());
      EXPECT_TRUE(console.contains("SFXFMODDevice::_init() - SFXFMODDevice::init - failed to init DSP"));
      EXPECT_EQ(fmod.getInt("dsps"), 0);
   }
   // The failure was set for one call only, so this request creates the unit that the first could
   // not.
   EXPECT_TRUE(device->getAudioGrabber());
   EXPECT_EQ(fmod.getInt("dsps"), 1);
   device.reset();
   EXPECT_EQ(fmod.getInt("dsps"), 0);

   // Created but not added to the mix: reported, and still released with the device.
   device.reset(made->createDevice("", false, 32));
   ASSERT_TRUE(device);
   {
      fmod.failNext("FMOD_System_AddDSP", 33, 1);
      VL2Test::ConsoleCapture console;
      EXPECT_TRUE(device->getAudioGrabber());
      EXPECT_TRUE(console.contains("SFXFMODDevice::_init() - SFXFMODDevice::init - failed to register DSP"));
   }
   // The unit exists although the mix refused it, and destroying the device must bring the count
   // back to 0.
   EXPECT_EQ(fmod.getInt("dsps"), 1);
   device.reset();
   EXPECT_EQ(fmod.getInt("dsps"), 0);
   Con::writeVariable("$_forceAllMainThread", "");
}
