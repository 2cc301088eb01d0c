// A sound emitter ghosted over the local connection and heard through the FMOD device over its
// stand-in, mixed on SDL's audio thread into the disk driver's file: the captured level at two
// listener distances is the file's level times the distance gain of the system's model (linear or
// logarithmic). The test moves the
// listener while a DSP unit of its own holds the mixer, so the capture tells which blocks were
// mixed at which distance whatever the machine's speed.

#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/world/sfxEmitter.h"
#include "platform/threads/threadTestSupport.h"
#include "sfx/fmod/sfxFMODTestSupport.h"
#include "sfx/media/sfxWavStream.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTestMedia.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

/// The sound: 10 s of a 440 Hz tone, mono, 16 bits at the mix rate, looping. A window of 0.1 s
/// holds 44 whole periods and the loop whole periods too, so every window has the same level. The
/// mixer may run far ahead of the test (the disk driver does not wait): the tone's length keeps
/// the measurement inside it even when the voice does not loop.
const U32 kLoopFrames = STANDIN_FMOD_MIX_RATE / 10;
const U32 kToneFrames = 10 * STANDIN_FMOD_MIX_RATE;

std::vector<S16> toneSamples()
{
   std::vector<S16> samples(kToneFrames);
   for (U32 i = 0; i < kToneFrames; i++)
      samples[i] = S16(
          std::lround(12000.0 * std::sin(2.0 * M_PI * 440.0 * double(i) / double(STANDIN_FMOD_MIX_RATE))));
   return samples;
}

using FmodEngineTest::fileSize;
using ThreadTest::waitFor;

/// Finds the first frame of the capture from 'scanned' on whose left side is not silent; 'scanned'
/// moves past what was read, so that repeated calls read only what the mixer added.
bool findSound(const std::string& path, size_t& scanned, size_t& found)
{
   std::ifstream file(path, std::ios::binary);
   file.seekg(std::streamoff(scanned * 8));
   float frame[2];
   while (file.read(reinterpret_cast<char*>(frame), sizeof(frame)))
   {
      if (std::fabs(frame[0]) > 1e-4f)
      {
         found = scanned;
         return true;
      }
      scanned++;
   }
   return false;
}

/// The level in dB of 'frames' frames of one side from 'first' on, against the loop's own level.
double levelAgainst(const std::vector<float>& played, size_t first, const std::vector<S16>& loop)
{
   double heard = 0.0, file = 0.0;
   for (size_t i = 0; i < kLoopFrames; i++)
   {
      const double v = played[(first + i) * 2];
      heard += v * v;
      const double w = double(loop[i]) / 32768.0;
      file += w * w;
   }
   return 10.0 * std::log10(heard / file);
}

class SFXEmitterCaptureTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      ASSERT_TRUE(fmod.ok());
      SFXFileStream::registerExtension(".wav", &SFXWavStream::create);
      Con::writeVariable("$_forceAllMainThread", "1");
   }
   void TearDown() override
   {
      // Closing the output waits for the mixing thread: never while a hold keeps it.
      hold.release();
      if (emitter && !emitter->isDeleted())
         emitter->deleteObject();
      if (client && !client->isDeleted())
         client->deleteObject();
      passes(2);
      SFXSystem::shutdown();
      provider.reset();
      SFXFMODProvider::setLibraryFolder("");
      SFXFileStream::unregisterExtension(".wav");
      Con::writeVariable("$_forceAllMainThread", "");
      ShapeFixture::TearDown();
   }

   /// The listener at (0, distance, 0), looking along y.
   static void listenAt(F32 distance)
   {
      MatrixF transform;
      transform.setPosition(Point3F(0, distance, 0));
      SFXSystem::getSingleton()->setListener(0, transform, Point3F(0, 0, 0));
   }

   /// The emitter plays its tone with the distance model; the captured levels against the file's
   /// with the listener 10 and then 40 units away (full level within 5, heard to 100).
   void captureAtTwoPlaces(SFXDistanceModel model, double levels[2]);
   /// Where the capture stood, for the messages of the level checks.
   std::ostringstream where;

   FmodStandinTest::Library fmod;
   std::unique_ptr<FmodEngineTest::LibraryFolder> libraries;
   std::unique_ptr<SFXFMODProvider> provider;
   /// Outlives the device, whose mix calls it to the end.
   FmodEngineTest::MixerHold hold;
   SFXEmitter* emitter = nullptr;
};

const F32 kReference = 5.0f, kRange = 100.0f, kNearby = 10.0f, kFarther = 40.0f;

void SFXEmitterCaptureTest::captureAtTwoPlaces(SFXDistanceModel model, double levels[2])
{
   const std::vector<S16> loop = toneSamples();
   std::string pcm(loop.size() * 2, '\0');
   std::memcpy(&pcm[0], loop.data(), pcm.size());
   using namespace SFXTestMedia;
   mGame.folder().write("sounds/tone.wav",
                        riffFile({formatChunk(1, 1, STANDIN_FMOD_MIX_RATE, 16), dataChunk(pcm)}));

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
   ASSERT_EQ(SFXSystem::getSingleton()->getRolloffFactor(), 1.0f);
   SFXSystem::getSingleton()->setDistanceModel(model);

   connectLocalClient();
   emitter = dynamic_cast<SFXEmitter*>(Sim::lookupObject(
       eval(("return new SFXEmitter(ToneSpeaker) { fileName = \"" + mGame.native("sounds/tone.wav") +
             "\"; is3D = true; isLooping = true; referenceDistance = 5; maxDistance = 100; };")
                .c_str())
           .c_str()));
   ASSERT_NE(emitter, nullptr);
   Sim::rootGroup()->addObject(emitter);
   startGhosting();
   SFXEmitter* ghost = dynamic_cast<SFXEmitter*>(emitter->clientObject());
   ASSERT_NE(ghost, nullptr);
   ASSERT_NE(ghost->getSource(), nullptr);
   ASSERT_TRUE(ghost->getSource()->isPlaying());
   ASSERT_EQ(fmod.getInt("channels"), 1);
   // Placed after the passes, in which the control object's ghost may take the listener over.
   listenAt(kNearby);

   // Several loops at the first place once the voice is heard (it may start a few blocks after
   // the source), then the mixer is held inside a block: every block the file holds then was mixed
   // there, the held one too; the blocks after it at the second place.
   size_t scanned = fileSize(capture) / 8, playing = 0;
   bool heard = false;
   ASSERT_TRUE(waitFor(
       [&]
       {
          heard = heard || findSound(capture, scanned, playing);
          return heard && fileSize(capture) / 8 >= playing + 4 * kLoopFrames;
       }));
   ASSERT_TRUE(hold.attach(fmod, SFXFMODDevice::fmodSystem));
   ASSERT_TRUE(waitFor([&] { return hold.reached(); }));
   const size_t heldAt = fileSize(capture) / 8;
   const size_t block = hold.blockFrames();
   ASSERT_GT(block, 0u);
   listenAt(kFarther);
   hold.release();
   const size_t fartherFrom = heldAt + 2 * block;
   ASSERT_TRUE(waitFor([&] { return fileSize(capture) / 8 >= fartherFrom + kLoopFrames + block; }));
   // The mixer does not wait for the disk: held again, so the capture stops growing while it is
   // read, and only the frames measured are read.
   hold.close();
   const std::vector<float> played =
       FmodEngineTest::captureFrames(capture, fartherFrom + kLoopFrames + block);
   ASSERT_GE(played.size() / 2, fartherFrom + kLoopFrames);
   ASSERT_GE(heldAt, block + kLoopFrames + playing);
   // Where the capture was heard, for a failure's message.
   size_t heardFrames = 0;
   for (size_t i = 0; i < played.size() / 2; i++)
      heardFrames += std::fabs(played[i * 2]) > 1e-4f ? 1 : 0;
   where << "voice heard from frame " << playing << ", held at " << heldAt << ", blocks of " << block << ", "
         << heardFrames << " of the " << played.size() / 2 << " frames read heard";
   levels[0] = levelAgainst(played, heldAt - block - kLoopFrames, loop);
   levels[1] = levelAgainst(played, fartherFrom, loop);
   // Both sides hear the same.
   EXPECT_EQ(played[fartherFrom * 2], played[fartherFrom * 2 + 1]);
}

double decibels(double gain)
{
   return 20.0 * std::log10(gain);
}

TEST_F(SFXEmitterCaptureTest, TheLinearModelsLevelFallsToNothingAtTheRange)
{
   double levels[2] = {};
   ASSERT_NO_FATAL_FAILURE(captureAtTwoPlaces(SFXDistanceModelLinear, levels));
   EXPECT_NEAR(levels[0], decibels((kRange - kNearby) / (kRange - kReference)), 0.1) << where.str();
   EXPECT_NEAR(levels[1], decibels((kRange - kFarther) / (kRange - kReference)), 0.1) << where.str();
}

TEST_F(SFXEmitterCaptureTest, TheLogarithmicModelsLevelFallsWithTheDistance)
{
   double levels[2] = {};
   ASSERT_NO_FATAL_FAILURE(captureAtTwoPlaces(SFXDistanceModelLogarithmic, levels));
   // reference / (reference + rolloff * (distance - reference)), rolloff 1.
   EXPECT_NEAR(levels[0], decibels(kReference / kNearby), 0.1) << where.str();
   EXPECT_NEAR(levels[1], decibels(kReference / kFarther), 0.1) << where.str();
}
} // namespace
