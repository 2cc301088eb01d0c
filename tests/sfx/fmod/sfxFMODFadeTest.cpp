// A sound's fades heard in the FMOD device's mix over its stand-in, rendered by hand: the level rises
// over the description's fade-in as the sound plays on, and falls over a fade-out to silence, the
// sound then stopped. The mix advances the voice, so the fade follows the rendered samples, not the
// clock.

#include "console/simTestSupport.h"
#include "platform/threads/threadTestSupport.h"
#include "sfx/fmod/sfxFMODTestSupport.h"
#include "sfx/media/sfxWavStream.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTestMedia.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
F64 meanLeft(const std::vector<float>& mix)
{
   F64 sum = 0;
   for (size_t i = 0; i < mix.size() / 2; i++)
      sum += mix[i * 2];
   return mix.empty() ? 0.0 : sum / F64(mix.size() / 2);
}

class SFXFMODFadeTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimTest::SimFixture::SetUp();
      ASSERT_TRUE(fmod.ok());
      // Well past the sound system's first source update.
      clock.clock.advanceMilliseconds(1000.0);
      Con::writeVariable("$_forceAllMainThread", "1");
      // Four seconds of a steady half-scale level.
      std::string pcm;
      for (U32 i = 0; i < 4 * STANDIN_FMOD_MIX_RATE; i++)
         pcm += std::string("\x00\x40", 2);
      using namespace SFXTestMedia;
      folder.write("level.wav", riffFile({formatChunk(1, 1, STANDIN_FMOD_MIX_RATE, 16), dataChunk(pcm)}));
      SFXFileStream::registerExtension(".wav", &SFXWavStream::create);
      libraries = std::make_unique<FmodEngineTest::LibraryFolder>(
          std::map<std::string, std::string>{{"libfmodex64.so", FmodEngineTest::exLibrary()},
                                             {"libfmod_event64.so", FmodEngineTest::eventLibrary()}});
      SFXFMODProvider::setLibraryFolder(libraries->path().c_str());
      provider = std::make_unique<SFXFMODProvider>();
      provider->init();
      SFXSystem::init();
      ASSERT_TRUE(SFXSystem::getSingleton()->createDevice("FMOD", "", false, 32, true));
      Con::evaluateScript(
          ("datablock SFXDescription(FadingDescription) { fadeInTime = 1; fadeOutTime = 1; };"
           "datablock SFXProfile(FadingProfile) { description = FadingDescription; filename = \"" +
           folder.file("level.wav") + "\"; };")
              .c_str());
   }
   void TearDown() override
   {
      SFXSystem::shutdown();
      provider.reset();
      SFXFMODProvider::setLibraryFolder("");
      SFXFileStream::unregisterExtension(".wav");
      Con::writeVariable("$_forceAllMainThread", "");
      SimTest::SimFixture::TearDown();
   }

   /// The sound system's sources follow at most every 64 ms of its clock, which also times a
   /// fade-out: the clock moves on with what was rendered.
   void follow(F64 seconds)
   {
      clock.clock.advanceMilliseconds(seconds * 1000.0);
      SFXSystem::update();
   }
   /// Renders the seconds, lets the sound system follow, then measures a short window.
   F64 levelAfter(F64 seconds)
   {
      fmod.mix(U32(seconds * F64(STANDIN_FMOD_MIX_RATE)));
      follow(seconds);
      return meanLeft(fmod.mix(48));
   }

   ThreadTest::ScopedManualClock clock;
   FmodStandinTest::Library fmod;
   VL2Test::TempFolder folder;
   std::unique_ptr<FmodEngineTest::LibraryFolder> libraries;
   std::unique_ptr<SFXFMODProvider> provider;
};

TEST_F(SFXFMODFadeTest, TheLevelRisesOverTheFadeInAndFallsOverTheFadeOut)
{
   SFXProfile* profile = dynamic_cast<SFXProfile*>(Sim::lookupObject("FadingProfile"));
   ASSERT_NE(profile, nullptr);
   SFXSource* source = SFXSystem::getSingleton()->createSource(profile);
   ASSERT_NE(source, nullptr);
   source->play();
   SFXSystem::update();
   EXPECT_NEAR(meanLeft(fmod.mix(48)), 0.0, 0.01) << "the fade-in starts from silence";
   // The default ease is linear: half way through the fade, half the level.
   const struct
   {
      F64 seconds;
      F64 level;
   } rising[] = {{0.25, 0.5 * 0.25}, {0.25, 0.5 * 0.5}, {0.5, 0.5}, {0.5, 0.5}};
   for (const auto& row : rising)
      EXPECT_NEAR(levelAfter(row.seconds), row.level, 0.02) << "rising, " << row.level;

   source->stop();
   EXPECT_TRUE(source->isPlaying()) << "still fading out";
   EXPECT_NEAR(levelAfter(0.5), 0.5 * 0.5, 0.02) << "half way out";
   EXPECT_NEAR(levelAfter(0.6), 0.0, 0.005) << "silent past the fade-out";
   EXPECT_TRUE(source->isStopped());
   source->deleteObject();
}
} // namespace
