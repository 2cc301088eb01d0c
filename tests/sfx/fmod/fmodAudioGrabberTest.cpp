// The audio tap for video capture: the ring's bookkeeping on its own, and the tap in the stand-in's
// mix (rendered by hand, and on SDL's mixer thread while devices come and go).

#include "sfx/fmod/fmodAudioGrabber.h"

#include "sfx/fmod/sfxFMODTestSupport.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxTestMedia.h"
#include "sfx/sfxVoice.h"

#include <cstdlib>
#include <memory>

using namespace FmodEngineTest;

namespace
{
/// 'frames' stereo frames whose left value is the frame number's fraction and right its negation.
std::vector<float> ramp(U32 frames, U32 first = 0)
{
   std::vector<float> samples;
   for (U32 i = 0; i < frames; ++i)
   {
      float value = float((first + i) % 1000) / 1000.0f;
      samples.push_back(value);
      samples.push_back(-value);
   }
   return samples;
}

std::vector<S16> readFrames(FMODAudioGrabber& grabber, U32 bytes, U32* time = nullptr)
{
   std::vector<S16> out(bytes / 2 + 2, 0x7777);
   U32 stamp = 0;
   U32 got = grabber.getSamples(out.data(), bytes, stamp);
   out.resize(got / 2);
   if (time)
      *time = stamp;
   return out;
}
} // namespace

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
   EXPECT_EQ(grabber.getReadPos(), 632u);
   EXPECT_EQ(grabber.getWritePos(), 632u);
   EXPECT_EQ(grabber.getAvailable(), 32768u);
   EXPECT_EQ(grabber.getDroppedFrames(), 132u);
   // The oldest frame left is frame 632 of the whole push; the time counts the dropped frames.
   U32 time = 1;
   std::vector<S16> frames = readFrames(grabber, 4, &time);
   ASSERT_EQ(frames.size(), 2u);
   EXPECT_EQ(frames[0], S16(float(632 % 1000) / 1000.0f * 32767.0f));
   EXPECT_EQ(time, 0u);

   // A full ring written from its read position keeps at most the ring: the oldest go.
   std::vector<float> wrap = ramp(5000);
   grabber.push(wrap.data(), 5000, 2);
   EXPECT_LE(grabber.getAvailable(), FMODAudioGrabber::Capacity);
}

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
   FMOD_DSP_STATE state{nullptr, &grabber};
   EXPECT_EQ(FMODAudioGrabber::readCallback(&state, const_cast<float*>(in), out, 2, 3, 2), FMOD_OK);
   EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0.5f, 0.25f, -0.5f, -0.25f}));
   EXPECT_EQ(readFrames(grabber, 8), (std::vector<S16>{16383, 8191, -16383, -8191}));
}

class FMODCaptureTest : public FMODFixture
{
};

TEST_F(FMODCaptureTest, GrabberReturnsTheRenderedMix)
{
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
   EXPECT_EQ(device->getAudioGrabber(), grabber);
   EXPECT_EQ(fmod.getInt("dsps"), 1);
   grabber->start();
   voice->play(false);
   std::vector<float> mix = fmod.mix(4800);
   std::vector<S16> captured(9600);
   U32 time = 0;
   ASSERT_EQ(grabber->getSamples(captured.data(), 9600 * 2, time), 9600u * 2);
   for (size_t i = 0; i < mix.size(); ++i)
      ASSERT_EQ(captured[i], S16(mix[i] * 32767.0f)) << i;
   device.reset();
   EXPECT_EQ(fmod.getInt("dsps"), 0);
   Con::writeVariable("$_forceAllMainThread", "");
}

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
      ASSERT_EQ(fmod.getOutput(), STANDIN_FMOD_OUTPUT_SDL) << cycle;
      device->getAudioGrabber()->start();
      device->update();
   }
   Con::writeVariable("$_forceAllMainThread", "");
}
