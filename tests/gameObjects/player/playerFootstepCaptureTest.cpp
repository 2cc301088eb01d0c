// A client player's footstep heard through the FMOD device over its stand-in, mixed on SDL's audio
// thread into the disk driver's file: the step lands in the capture where the mix stood when the
// foot came down (within one mixer block), as loud as the sound file.

#include "gameObjects/player/playerTestSupport.h"
#include "gameObjects/staticShape.h"
#include "platform/threads/threadTestSupport.h"
#include "sfx/fmod/sfxFMODTestSupport.h"
#include "sfx/media/sfxWavStream.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTestMedia.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
using PlayerTestSupport::PlayerFixture;

/// The footstep: 0.1 s of a decaying 180 Hz thump, mono, 16 bits at the mix rate (no resampling
/// between the file and the capture).
const U32 kStepFrames = STANDIN_FMOD_MIX_RATE / 10;

std::vector<S16> stepSamples()
{
   std::vector<S16> samples(kStepFrames);
   for (U32 i = 0; i < kStepFrames; i++)
   {
      const double t = double(i) / double(STANDIN_FMOD_MIX_RATE);
      samples[i] = S16(std::lround(16000.0 * std::exp(-t / 0.04) * std::cos(2.0 * M_PI * 180.0 * t)));
   }
   return samples;
}

template<class T> double rms(const T* values, size_t count, size_t stride, double scale)
{
   double sum = 0.0;
   for (size_t i = 0; i < count; i++)
   {
      const double v = double(values[i * stride]) * scale;
      sum += v * v;
   }
   return std::sqrt(sum / double(count));
}

using FmodEngineTest::fileSize;
using ThreadTest::waitFor;

class PlayerFootstepCaptureTest : public PlayerFixture
{
protected:
   /// The engine's clock stands still: a sound's voice starts where the sound's own clock stands,
   /// and a machine slow enough to let milliseconds pass between the foot coming down and its voice
   /// would start the step that far in, its loudest part cut off.
   ThreadTest::ScopedManualClock manual;

   void SetUp() override
   {
      PlayerFixture::SetUp();
      ASSERT_TRUE(fmod.ok());
      SFXFileStream::registerExtension(".wav", &SFXWavStream::create);
      Con::writeVariable("$_forceAllMainThread", "1");
   }
   void TearDown() override
   {
      // Closing the output waits for the mixing thread: never while the hold keeps it.
      hold.release();
      SFXSystem::shutdown();
      provider.reset();
      SFXFMODProvider::setLibraryFolder("");
      SFXFileStream::unregisterExtension(".wav");
      Con::writeVariable("$_forceAllMainThread", "");
      PlayerFixture::TearDown();
   }

   FmodStandinTest::Library fmod;
   std::unique_ptr<FmodEngineTest::LibraryFolder> libraries;
   std::unique_ptr<SFXFMODProvider> provider;
   /// Outlives the device, whose mix calls it to the end.
   FmodEngineTest::MixerHold hold;
};

TEST_F(PlayerFootstepCaptureTest, AStepLandsWhereTheMixStoodAsLoudAsItsFile)
{
   const std::vector<S16> step = stepSamples();
   std::string pcm(step.size() * 2, '\0');
   std::memcpy(&pcm[0], step.data(), pcm.size());
   using namespace SFXTestMedia;
   mGame.folder().write("sounds/metalStep.wav",
                        riffFile({formatChunk(1, 1, STANDIN_FMOD_MIX_RATE, 16), dataChunk(pcm)}));
   // Heard whole within 20 units: the player stands 10 from the listener.
   eval(
       (std::string("datablock SFXDescription(StepDesc) { is3D = true; referenceDistance = 20;"
                    " maxDistance = 100; };"
                    "datablock SFXProfile(MetalStep) { description = StepDesc; filename = \"") +
        mGame.native("sounds/metalStep.wav") +
        "\"; preload = true; };"
        "datablock PlayerData(SteppingData : BipedData) { decalOffset = 0.25; FootMetalSound = MetalStep; };")
           .c_str());

   const std::string capture = mGame.native("capture.raw");
   FmodEngineTest::ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
   FmodEngineTest::ScopedEnvironment file("SDL_DISKAUDIOFILE", capture.c_str());
   FmodEngineTest::ScopedEnvironment delay("SDL_DISKAUDIODELAY", "1");
   fmod.setOutput(STANDIN_FMOD_OUTPUT_SDL);
   libraries = std::make_unique<FmodEngineTest::LibraryFolder>(
       std::map<std::string, std::string>{{"libfmodex64.so", FmodEngineTest::exLibrary()},
                                          {"libfmod_event64.so", FmodEngineTest::eventLibrary()}});
   SFXFMODProvider::setLibraryFolder(libraries->path().c_str());
   provider = std::make_unique<SFXFMODProvider>();
   provider->init();
   SFXSystem::init();
   ASSERT_TRUE(SFXSystem::getSingleton()->createDevice("FMOD", "", false, 32, true));
   ASSERT_EQ(fmod.getOutput(), STANDIN_FMOD_OUTPUT_SDL);

   // A client player on a crate counted as a vehicle: its steps sound as metal.
   StaticShape* cart = new StaticShape();
   cart->assignDataBlock(Sim::lookupObjectOf<StaticShapeData>("CrateData"));
   ASSERT_TRUE(cart->registerWithSim());
   Sim::rootGroup()->addObject(cart);
   cart->setTypeMask(cart->getTypeMask() | VehicleObjectType);
   cart->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(10, 0, -0.4f)));
   inContainer(cart);
   Player* player = new Player();
   player->becomeGhost(0);
   player->assignDataBlock(playerData("SteppingData"));
   player->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(10, 0, 0.3f)));
   ASSERT_TRUE(player->registerWithSim());
   Sim::rootGroup()->addObject(player);

   // The mix runs for a while first, so that the step lands well into the capture.
   ASSERT_TRUE(waitFor([&] { return fileSize(capture) >= 20 * 1024 * 8; }));
   ASSERT_TRUE(hold.attach(fmod, SFXFMODDevice::fmodSystem));
   ASSERT_TRUE(waitFor([&] { return hold.reached(); }));
   // Held inside a block's mix: the file holds every block before it, and the held one was mixed
   // before the foot comes down.
   const size_t heldAt = fileSize(capture) / 8;
   const unsigned int block = hold.blockFrames();
   ASSERT_GT(block, 0u);
   player->shapeInst->setTriggerState(1, true);
   player->stepFootfallEffects();
   EXPECT_EQ(fmod.getInt("channels"), 1);
   hold.release();
   const size_t expected = heldAt + block;
   ASSERT_TRUE(waitFor([&] { return fileSize(capture) >= (expected + kStepFrames + 3 * block) * 8; }));
   // The mixer does not wait for the disk: held again, so the capture stops growing while it is
   // read, and only the frames measured are read.
   hold.close();
   const std::vector<float> played =
       FmodEngineTest::captureFrames(capture, expected + kStepFrames + 3 * block);
   size_t start = 0;
   while (start * 2 < played.size() && std::fabs(played[start * 2]) < 1e-3f)
      start++;
   ASSERT_LT((start + kStepFrames) * 2, played.size()) << "the step was not heard";
   EXPECT_LE(start + block, expected + block + block) << start << " " << expected;
   EXPECT_GE(start + block, expected) << start << " " << expected;
   // The mono file plays the same on both sides.
   EXPECT_EQ(played[start * 2], played[start * 2 + 1]);
   const double fixture = rms(step.data(), step.size(), 1, 1.0 / 32768.0);
   const double heard = rms(played.data() + start * 2, kStepFrames, 2, 1.0);
   EXPECT_NEAR(20.0 * std::log10(heard / fixture), 0.0, 1.0);
}
} // namespace
