// A match played beside sounds: every random draw of the sounds (play-list order, volume, pitch and
// fade variance, scattered positions) comes from the sound system's own generator, so a match with
// sounds playing on the null device gives the same log, state hashes and planner seeds as the same
// match played headless.

#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "core/util/zip/zipTestSupport.h"
#include "game/matchHarness.h"
#include "platform/platformTime.h"
#include "platform/timeSource.h"
#include "sfx/media/sfxWavStream.h"
#include "sfx/null/sfxNullProvider.h"
#include "sfx/sfxController.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxPlayList.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTestMedia.h"
#include "support/testSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using GameTest::MatchRecord;

/// The sound system on the null device with a random play list looping and, every eighth step, a
/// scattered 3D one-shot; each step moves the sound clocks on by one tick and updates the system.
class SoundsPlaying
{
public:
   explicit SoundsPlaying(const VL2Test::TempFolder& folder)
   {
      Platform::setTimeSource(&mClock);
      SFXFileStream::registerExtension(".wav", &SFXWavStream::create);
      mProvider.init();
      SFXSystem::init();
      mSystem = SFXSystem::getSingleton();
      EXPECT_TRUE(mSystem->createDevice("Null", "SFX Null Device", false, 8, true));
      SFXSystem::getRandom().reseed(7);

      SFXTestMedia::writeFile(folder.file("blip.wav"), SFXTestMedia::wavFile(1, 1000, 8, 100));
      SFXDescription* oneShot = registered(new SFXDescription());
      SFXDescription* looping = new SFXDescription();
      looping->mIsLooping = true;
      registered(looping);
      SFXDescription* scattered = new SFXDescription();
      scattered->mIs3D = true;
      scattered->mScatterDistance = Point3F(5.0f, 5.0f, 2.0f);
      registered(scattered);
      SFXProfile* blip = registered(new SFXProfile(oneShot, folder.file("blip.wav").c_str(), false));
      mScattered = registered(new SFXProfile(scattered, folder.file("blip.wav").c_str(), false));

      SFXPlayList* list = new SFXPlayList();
      list->setDescription(looping);
      SFXPlayList::SlotData& slots = list->getSlots();
      for (U32 s = 0; s < 4; s++)
      {
         slots.track[s] = blip;
         slots.transitionOut[s] = SFXPlayList::TRANSITION_None;
         slots.volumeScale.variance[s] = Point2F(-0.5f, 0.0f);
         slots.pitchScale.variance[s] = Point2F(-0.25f, 0.25f);
         slots.fadeTimeIn.value[s] = 0.1f;
         slots.fadeTimeIn.variance[s] = Point2F(0.0f, 0.1f);
      }
      list->setRandomMode(SFXPlayList::RANDOM_OrderedRandom);
      registered(list);
      list->validate();
      SFXSource* controller = mSystem->createSource(list);
      EXPECT_NE(controller, nullptr);
      if (controller)
         controller->play();
   }
   ~SoundsPlaying()
   {
      SFXSystem::shutdown();
      // The descriptions, profiles and play list are in no group, so the sim's shutdown would not
      // delete them: the newest first, the play list before what it links to.
      for (auto object = mObjects.rbegin(); object != mObjects.rend(); ++object)
         (*object)->deleteObject();
      SFXFileStream::unregisterExtension(".wav");
      Platform::setTimeSource(nullptr);
   }

   void step()
   {
      mClock.advanceMilliseconds(32);
      Platform::advanceTime(32);
      if (mSteps++ % 8 == 0)
      {
         MatrixF at;
         at.setPosition(Point3F(F32(mSteps % 17), 3.0f, 0.0f));
         mSystem->playOneShot(mScattered, &at);
      }
      mSystem->_update();
   }
   U32 steps() const { return mSteps; }

private:
   template<class T> T* registered(T* object)
   {
      const bool added = object->registerWithSim();
      EXPECT_TRUE(added);
      if (added)
         mObjects.push_back(object);
      return object;
   }

   std::vector<SimObject*> mObjects;
   Platform::ManualTimeSource mClock{S64(1) << 40};
   SFXNullProvider mProvider;
   SFXSystem* mSystem = nullptr;
   SFXProfile* mScattered = nullptr;
   U32 mSteps = 0;
};

class SoundBesideMatchTests : public SimTest::SimFixture
{
protected:
   /// Plays two turns of the small planner match; 'beside' runs beside each planner step and before
   /// each stretch of ticks.
   MatchRecord play(const std::function<void()>& beside)
   {
      return GameTest::playSmallMatchBeside(volume.folder().path(), beside);
   }

   GameVolume volume{false};
   ZipTest::NativeRoot root;
   VL2Test::TempFolder sounds;
};
} // namespace

TEST_F(SoundBesideMatchTests, SoundsPlayingBesideTheMatchChangeNoSeedHashOrPlan)
{
   const MatchRecord headless = play({});
   ASSERT_FALSE(headless.log.empty());
   ASSERT_FALSE(headless.plannerSeeds.empty());

   std::unique_ptr<SoundsPlaying> playing = std::make_unique<SoundsPlaying>(sounds);
   const MatchRecord withSound = play([&] { playing->step(); });
   // The sounds did play and draw.
   EXPECT_GT(playing->steps(), 20u);
   EXPECT_GT(Sim::getSFXSourceSet()->size(), 1u);
   EXPECT_NE(SFXSystem::getRandom().getSeed(), 7);
   playing.reset();

   EXPECT_EQ(withSound.plannerSeeds, headless.plannerSeeds);
   EXPECT_EQ(withSound.log, headless.log);
}
