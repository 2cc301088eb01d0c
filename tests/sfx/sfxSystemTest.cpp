// The sound system over the null device: which sounds hold the device's voices, how voices move
// when the device goes and comes back, the listener after closing every handle, and sources that
// delete themselves from their status callback.

#include "sfx/sfxSystemTestSupport.h"

#include "core/resourceManager.h"
#include "sfx/sfxBuffer.h"
#include "sfx/sfxDevice.h"
#include "sfx/sfxFakeStream.h"
#include "sfx/sfxModifier.h"
#include "sfx/sfxProperties.h"
#include "support/testSupport.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <vector>

namespace
{
class SFXSystemTest : public SFXSystemFixture
{
protected:
   /// Plays one sound per (volume, priority), heaviest first, each 10 s long.
   std::vector<SFXSound*> playSounds(const std::vector<std::pair<F32, F32>>& settings)
   {
      SFXProfile* track = profile(description(), 10000);
      std::vector<SFXSound*> sounds;
      for (const auto& setting : settings)
      {
         SFXSound* played = sound(track);
         EXPECT_NE(played, nullptr);
         played->setVolume(setting.first);
         played->setPriority(setting.second);
         played->play();
         sounds.push_back(played);
      }
      return sounds;
   }

   static std::set<SFXSound*> voiced(const std::vector<SFXSound*>& sounds)
   {
      std::set<SFXSound*> result;
      for (SFXSound* played : sounds)
         if (played->hasVoice())
            result.insert(played);
      return result;
   }
};

SFXSource* gDeleteOnStatus = nullptr;
SFXStatus gDeleteWhen = SFXStatusNull;
void deleteOnStatus(SFXSource* source, S32 status)
{
   if (source == gDeleteOnStatus && status == gDeleteWhen)
      source->deleteObject();
}
} // namespace

TEST_F(SFXSystemTest, TheLoudestSoundsHoldTheVoices)
{
   ASSERT_TRUE(createNullDevice(8));
   // Weights (volume + volume * priority), heaviest first; the fourth weighs 0.5 + 0.5 * 0.2.
   std::vector<SFXSound*> sounds = playSounds({{0.9f, 0.0f},
                                               {0.8f, 0.0f},
                                               {0.7f, 0.0f},
                                               {0.5f, 0.2f},
                                               {0.55f, 0.0f},
                                               {0.5f, 0.0f},
                                               {0.4f, 0.0f},
                                               {0.2f, 0.0f},
                                               {0.15f, 0.0f},
                                               {0.12f, 0.0f},
                                               {0.11f, 0.0f},
                                               {0.0f, 0.0f}});
   advance(100);
   std::set<SFXSound*> expected(sounds.begin(), sounds.begin() + 8);
   EXPECT_EQ(voiced(sounds), expected);
   EXPECT_EQ(system->getNumCulled(), 4);
   EXPECT_EQ(system->getNumVoices(), 8);
   EXPECT_EQ(system->getDevice()->getVoiceCount(), 8u);

   // A voiced sound that turns quiet gives its voice to the loudest sound without one.
   sounds[7]->setVolume(0.05f);
   advance(SFXSystem::SourceUpdateInterval);
   expected.erase(sounds[7]);
   expected.insert(sounds[8]);
   EXPECT_EQ(voiced(sounds), expected);
   EXPECT_EQ(system->getNumCulled(), 4);

   // The same assignment whatever the order of the system's list: ties of weight never reach the
   // boundary here, so only the weights decide.
   std::mt19937 shuffler(51);
   std::vector<SFXSound*> order = sounds;
   for (int round = 0; round < 1000; round++)
   {
      std::shuffle(order.begin(), order.end(), shuffler);
      for (SFXSound* played : order)
      {
         played->_releaseVoice();
         system->_onRemoveSource(played);
         system->_onAddSource(played);
      }
      system->_assignVoices();
      ASSERT_EQ(voiced(sounds), expected) << "round " << round;
      ASSERT_EQ(system->getNumCulled(), 4) << "round " << round;
   }
}

TEST_F(SFXSystemTest, SoundsPlayOnWithoutADeviceAndResumeWhereTheyWould)
{
   ASSERT_TRUE(createNullDevice(8));
   std::vector<SFXSound*> sounds = playSounds({{1.0f, 0.0f}, {0.5f, 0.0f}});
   advanceInSteps(320);
   EXPECT_EQ(voiced(sounds).size(), 2u);

   system->deleteDevice();
   for (SFXSound* played : sounds)
   {
      EXPECT_FALSE(played->hasVoice());
      EXPECT_TRUE(played->isPlaying());
      EXPECT_TRUE(played->isVirtualized());
   }
   advanceInSteps(192);

   // The repeat of a device that exists changes nothing.
   ASSERT_TRUE(createNullDevice(8));
   SFXDevice* device = system->getDevice();
   ASSERT_TRUE(system->createDevice("NULL", "sfx null device", false, 32, true));
   EXPECT_EQ(system->getDevice(), device);

   advance(SFXSystem::SourceUpdateInterval);
   for (SFXSound* played : sounds)
   {
      EXPECT_TRUE(played->hasVoice());
      // 320 + 192 + 64 ms have passed since play.
      EXPECT_NEAR(F64(played->getPosition()), 576.0, 1.0);
   }
}

TEST_F(SFXSystemTest, AVirtualSoundEndsOnItsTimer)
{
   // No device: the sound plays on its timer alone and stops after its duration.
   SFXProfile* track = profile(description(), 200);
   ASSERT_TRUE(createNullDevice());
   SFXSound* played = sound(track);
   system->deleteDevice();
   played->play();
   EXPECT_TRUE(played->isVirtualized());
   advanceInSteps(192);
   EXPECT_EQ(played->getPosition(), 192u);
   EXPECT_TRUE(played->isPlaying());
   advanceInSteps(64);
   EXPECT_TRUE(played->isStopped());
}

TEST_F(SFXSystemTest, AVirtualLoopPlaysOnAndItsCursorWraps)
{
   SFXProfile* track = profile(description([](SFXDescription& d) { d.mIsLooping = true; }), 200);
   ASSERT_TRUE(createNullDevice());
   SFXSound* played = sound(track);
   system->deleteDevice();
   played->play();
   advanceInSteps(256);
   EXPECT_TRUE(played->isPlaying());
   EXPECT_TRUE(played->isVirtualized());
   EXPECT_EQ(played->getPosition(), 56u);
}

// The cursor of a sound without a voice is its play timer. A stopped sound's timer is not running, and
// moving its cursor leaves it so: the timer would otherwise take the position for a start tick and
// run from there, giving a time-varying cursor to a sound that does not play. A paused sound's
// cursor moves and stays put.
TEST_F(SFXSystemTest, MovingTheCursorOfASoundThatDoesNotPlayKeepsItStill)
{
   SFXProfile* track = profile(description(), 200);
   ASSERT_TRUE(createNullDevice());
   SFXSound* stopped = sound(track);
   ASSERT_NE(stopped, nullptr);
   // Without a device the sound keeps no voice when it plays either: its timer is its cursor.
   system->deleteDevice();
   ASSERT_FALSE(stopped->hasVoice());
   stopped->setPosition(50);
   EXPECT_EQ(stopped->getPosition(), 0u);
   advance(100);
   EXPECT_EQ(stopped->getPosition(), 0u);
   EXPECT_TRUE(stopped->isStopped());
   // Playing from stopped starts at the beginning.
   stopped->play();
   advance(64);
   EXPECT_EQ(stopped->getPosition(), 64u);

   stopped->pause();
   stopped->setPosition(30);
   advance(100);
   EXPECT_EQ(stopped->getPosition(), 30u);
}

// A script moves the cursor in seconds, only to a place within the sound: its end included,
// nothing before its start or past its end.
TEST_F(SFXSystemTest, TheScriptCursorTakesOnlyPlacesWithinTheSound)
{
   ASSERT_TRUE(createNullDevice());
   SFXSound* paused = sound(profile(description(), 200));
   ASSERT_NE(paused, nullptr);
   system->deleteDevice();
   paused->play();
   paused->pause();
   const struct
   {
      const char* seconds;
      U32 cursor;
   } steps[] = {{"0.05", 50}, {"-0.1", 50}, {"0.3", 50}, {"0.2", 0}, {"0.125", 125}};
   for (const auto& step : steps)
   {
      Con::evaluateScriptFormatted("%u.setPosition(%s);", paused->getId(), step.seconds);
      EXPECT_EQ(paused->getPosition(), step.cursor) << step.seconds;
   }
}

TEST_F(SFXSystemTest, PlayOnceSourcesGoWhenStopped)
{
   ASSERT_TRUE(createNullDevice());
   SFXProfile* track = profile(description(), 100);
   SimObjectPtr<SFXSource> once = system->playOneShot(track);
   ASSERT_TRUE(once.get());
   EXPECT_TRUE(system->isPlayOnce(once.get()));
   advanceInSteps(192);
   EXPECT_EQ(once.get(), nullptr);
   EXPECT_TRUE(Sim::getSFXSourceSet()->empty());
}

// A source stopped and discarded goes at once, unless it fades out: then it goes once the fade
// has stopped it.
TEST_F(SFXSystemTest, ADiscardedSourceGoesAtOnceOrAfterItsFade)
{
   ASSERT_TRUE(createNullDevice());
   for (F32 fadeOut : {0.0f, 0.5f})
   {
      SFXDescription* fading = description([fadeOut](SFXDescription& d) { d.mFadeOutTime = fadeOut; });
      SimObjectPtr<SFXSource> played = sound(profile(fading, 10000));
      ASSERT_TRUE(played.get()) << fadeOut;
      played->play();
      advance(64);
      system->stopAndDiscardSource(played.get());
      if (fadeOut == 0.0f)
      {
         EXPECT_EQ(played.get(), nullptr);
         continue;
      }
      ASSERT_TRUE(played.get()) << "fading out";
      EXPECT_TRUE(system->isPlayOnce(played.get()));
      advanceInSteps(1024);
      EXPECT_EQ(played.get(), nullptr) << "after the fade";
   }
}

// A play-once sound that waits for its stopped group is not swept; it goes once it has played.
TEST_F(SFXSystemTest, APlayOnceSoundWaitingForItsGroupIsKept)
{
   ASSERT_TRUE(createNullDevice());
   SFXSource* group = new SFXSource(nullptr, description());
   ASSERT_TRUE(group->registerWithSim());
   SimObjectPtr<SFXSource> waiting = sound(profile(description(), 100));
   ASSERT_TRUE(waiting.get());
   group->addObject(waiting.get());
   system->deleteWhenStopped(waiting.get());
   waiting->play();
   EXPECT_EQ(waiting->getStatus(), SFXStatusStopped);
   advanceInSteps(192);
   ASSERT_TRUE(waiting.get()) << "swept while waiting for its group";

   group->play();
   EXPECT_EQ(waiting->getStatus(), SFXStatusPlaying);
   advanceInSteps(320);
   EXPECT_EQ(waiting.get(), nullptr);
}

// A sound that starts without a voice has its values refreshed for the voice assignment, but its
// modifiers wait for the next source update: a marker at the start fires there, not inside play.
TEST_F(SFXSystemTest, StartingASoundLeavesItsMarkersToTheNextUpdate)
{
   Con::evaluateScript(
       "function SFXSound::onMarkerPassed(%this, %name) { $sfxStartMarkers = $sfxStartMarkers @ %name; }");
   Con::writeVariable("$sfxStartMarkers", "");
   ASSERT_TRUE(createNullDevice());
   SFXSound* played = sound(profile(description(), 10000));
   ASSERT_NE(played, nullptr);
   played->addModifier(new SFXMarkerModifier(played, "S", 0.0f));
   played->play();
   EXPECT_TRUE(played->hasVoice());
   EXPECT_STREQ(Con::readVariable("$sfxStartMarkers"), "");
   EXPECT_EQ(played->getModifierCount(), 1u);
   advance(SFXSystem::SourceUpdateInterval);
   EXPECT_STREQ(Con::readVariable("$sfxStartMarkers"), "S");
   EXPECT_EQ(played->getModifierCount(), 0u);
}

// Of two sounds of one weight, the one started later sorts first.
TEST_F(SFXSystemTest, EqualWeightsSortTheLaterStartFirst)
{
   ASSERT_TRUE(createNullDevice());
   SFXProfile* track = profile(description(), 10000);
   std::vector<SFXSound*> started;
   for (U32 i = 0; i < 3; i++)
   {
      started.push_back(sound(track));
      ASSERT_NE(started.back(), nullptr);
      started.back()->play();
      advance(10);
   }
   system->_assignVoices();
   const Vector<SFXSound*>& sorted = system->getSounds();
   ASSERT_EQ(sorted.size(), 3u);
   EXPECT_EQ(sorted[0], started[2]);
   EXPECT_EQ(sorted[1], started[1]);
   EXPECT_EQ(sorted[2], started[0]);
}

TEST_F(SFXSystemTest, ASoundThatCannotGetAVoiceLeavesTheRoomToTheSoundsBehindIt)
{
   ASSERT_TRUE(createNullDevice(8));
   // The loud sound streams: it gives its buffer up with its voice and must open its file again.
   SFXProfile* streamed = profile(description([](SFXDescription& d) { d.mIsStreaming = true; }), 10000);
   const std::string streamedFile = mFolder.file("sound0.wav");
   SFXSound* loud = sound(streamed);
   ASSERT_NE(loud, nullptr);
   loud->play();
   SFXSound* quiet = playSounds({{0.5f, 0.0f}})[0];
   advance(SFXSystem::SourceUpdateInterval);
   ASSERT_TRUE(loud->hasVoice());
   ASSERT_TRUE(quiet->hasVoice());

   system->deleteDevice();
   ASSERT_EQ(std::remove(streamedFile.c_str()), 0);
   ASSERT_TRUE(createNullDevice(8));
   advance(SFXSystem::SourceUpdateInterval);
   // The device has room: the quiet sound is not left without a voice for the loud one's sake.
   EXPECT_FALSE(loud->hasVoice());
   EXPECT_TRUE(quiet->hasVoice());
   EXPECT_EQ(system->getNumCulled(), 1);
   EXPECT_EQ(system->getNumVoices(), 1);
}

TEST_F(SFXSystemTest, A3DSoundUpdatesAfterClosingEveryHandle)
{
   ASSERT_TRUE(createNullDevice());
   SFXDescription* desc = description(
       [](SFXDescription& d)
       {
          d.mIs3D = true;
          d.mMaxDistance = 5.0f;
       });
   SFXProfile* track = profile(desc, 10000);
   sound(track)->play();
   system->closeAllOpenSFXHandles();
   EXPECT_TRUE(Sim::getSFXSourceSet()->empty());
   EXPECT_TRUE(system->getSounds().empty());
   ASSERT_EQ(system->getNumListeners(), 1u);

   SFXSound* played = sound(track);
   MatrixF at;
   at.setPosition(Point3F(3.0f, 0.0f, 0.0f));
   played->setTransform(at);
   played->play();
   advance(SFXSystem::SourceUpdateInterval);
   EXPECT_NEAR(played->getAttenuatedVolume(), 0.5f, 1e-5f);
}

TEST_F(SFXSystemTest, SourcesMayDeleteThemselvesFromTheirStatusCallback)
{
   ASSERT_TRUE(createNullDevice());
   SFXProfile* track = profile(description(), 100);
   SFXSourceStatusHost saved = cbSFXSource_onStatusChange;
   cbSFXSource_onStatusChange = &deleteOnStatus;

   struct Case
   {
      const char* name;
      SFXStatus deleteWhen;
   } cases[] = {{"at the end, during the update", SFXStatusStopped}, {"when it starts", SFXStatusPlaying}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      SFXSound* played = sound(track);
      SFXSound* other = sound(track);
      gDeleteOnStatus = played;
      gDeleteWhen = c.deleteWhen;
      SimObjectPtr<SFXSound> watch(played);
      played->play();
      other->play();
      advanceInSteps(256);
      EXPECT_EQ(watch.get(), nullptr);
      EXPECT_TRUE(other->isStopped());
      EXPECT_EQ(system->getSounds().size(), 1u);
      other->deleteObject();
   }
   cbSFXSource_onStatusChange = saved;
   gDeleteOnStatus = nullptr;
}

TEST_F(SFXSystemTest, DeletingTheTrackDeletesItsSounds)
{
   ASSERT_TRUE(createNullDevice());
   SFXDescription* desc = description();
   SFXProfile* track = profile(desc, 1000);
   SimObjectPtr<SFXSound> first = sound(track);
   SimObjectPtr<SFXSound> second = sound(track);
   first->play();
   track->deleteObject();
   EXPECT_EQ(first.get(), nullptr);
   EXPECT_EQ(second.get(), nullptr);

   // A plain group whose description goes keeps working on the defaults.
   SFXSource* group = new SFXSource(nullptr, desc);
   ASSERT_TRUE(group->registerWithSim());
   desc->deleteObject();
   EXPECT_EQ(group->getDescription(), nullptr);
   group->play();
   advance(SFXSystem::SourceUpdateInterval);
   EXPECT_TRUE(group->isPlaying());
   String dump;
   system->dumpSources(&dump, false);
   EXPECT_TRUE(dump.findText("3d=0") >= 0) << dump.chars();
}

TEST_F(SFXSystemTest, ASoundIsNotMadeOfAProfileItCannotPlay)
{
   ASSERT_TRUE(createNullDevice());
   const U32 sounds = system->getSounds().size();
   {
      // Never registered, so it has no description to fall back on.
      SFXProfile loose(nullptr, "loose.wav", false);
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(SFXSound::_create(system->getDevice(), &loose), nullptr);
      EXPECT_TRUE(capture.contains("SFXSound::_create() - Profile has null description!"));
   }
   SFXProfile* missing = new SFXProfile(description(), mFolder.file("missing.wav").c_str(), false);
   ASSERT_TRUE(missing->registerWithSim());
   Sim::rootGroup()->addObject(missing);
   {
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(sound(missing), nullptr);
      EXPECT_TRUE(capture.contains("SFXSound::_create() - Could not create device buffer!"));
   }
   // The half-made sound is gone again.
   EXPECT_EQ(system->getSounds().size(), sounds);

   // A profile that changes while no buffer can be made (there is no device) leaves its sounds
   // as they were.
   SFXProfile* track = profile(description(), 1000);
   SimObjectPtr<SFXSound> played = sound(track);
   ASSERT_NE(played.get(), nullptr);
   system->deleteDevice();
   SFXBuffer* buffer = played->getBuffer();
   VL2Test::ConsoleCapture capture;
   track->getChangedSignal().raise(track);
   EXPECT_TRUE(capture.contains("SFXSound::_reloadBuffer() - Could not create device buffer!"));
   ASSERT_NE(played.get(), nullptr);
   EXPECT_EQ(played->getBuffer(), buffer);
   EXPECT_EQ(played->getDuration(), 1000u);
}

// A sound file rewritten on disk: the sounds of its profile let their voices go, take the new data
// and its length, and one that plays gets a voice again at once, where it had got to.
TEST_F(SFXSystemTest, ARewrittenFileReloadsTheSoundsOfItsProfile)
{
   ASSERT_TRUE(createNullDevice());
   SFXProfile* track = profile(description(), 1000);
   SFXSound* played = sound(track);
   SFXSound* stopped = sound(track);
   ASSERT_NE(played, nullptr);
   ASSERT_NE(stopped, nullptr);
   played->play();
   advanceInSteps(320);
   ASSERT_TRUE(played->hasVoice());
   const U32 position = played->getPosition();
   EXPECT_NEAR(F64(position), 320.0, 1.0);
   SFXBuffer* before = played->getBuffer();

   SFXTestMedia::writeFile(track->getFileName().chars(), SFXTestMedia::wavFile(1, 1000, 8, 3000));
   ResourceManager::instance().notifiedFileChanged(Korvex::Path(track->getFileName()), false);

   EXPECT_NE(played->getBuffer(), before);
   EXPECT_EQ(played->getDuration(), 3000u);
   EXPECT_EQ(stopped->getDuration(), 3000u);
   EXPECT_TRUE(played->isPlaying());
   EXPECT_TRUE(played->hasVoice());
   EXPECT_NEAR(F64(played->getPosition()), F64(position), 1.0);
   EXPECT_FALSE(stopped->hasVoice());
}

TEST_F(SFXSystemTest, ASoundWithoutSampleDataGetsNoBuffer)
{
   ASSERT_TRUE(createNullDevice());
   SFXDescription* whole = description();
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(
       system->_createBuffer(ThreadSafeRef<SFXStream>(new FakeSFXStream(SFXFormat(1, 8, 1000), "")), whole),
       nullptr);
   EXPECT_TRUE(console.contains("SFXSystem::_createBuffer - sound has no sample data"));
   StrongRefPtr<SFXBuffer> buffer =
       system->_createBuffer(ThreadSafeRef<SFXStream>(new FakeSFXStream(SFXFormat(1, 8, 1000), "ab")), whole);
   EXPECT_NE(buffer.get(), nullptr);
}

namespace
{
/// Counts the system's per-frame calls of its plugins.
class CountingTestPlugin : public SFXSystemPlugin
{
public:
   void update() override { updates++; }
   S32 updates = 0;
};

// Plugins hear of every pass, sources are brought up to date once 64 ms have gone by since the
// last time, and the first pass after start-up brings them up to date at once.
TEST_F(SFXSystemTest, PluginsUpdateEveryPassAndSourcesEverySixtyFourMilliseconds)
{
   ASSERT_TRUE(createNullDevice());
   CountingTestPlugin plugin;
   system->addPlugin(&plugin);
   std::vector<SFXSound*> sounds = playSounds({{1.0f, 1.0f}});
   advance(1);
   EXPECT_EQ(system->getNumPlaying(), 1) << "the first pass updates the sources";
   sounds[0]->stop(0.0f);
   const struct
   {
      U32 step;
      S32 playing;
   } steps[] = {{30, 1}, {33, 1}, {1, 0}};
   for (const auto& step : steps)
   {
      advance(step.step);
      EXPECT_EQ(system->getNumPlaying(), step.playing) << "after " << step.step << " ms more";
   }
   EXPECT_EQ(plugin.updates, 4);
   system->removePlugin(&plugin);
   advance(64);
   EXPECT_EQ(plugin.updates, 4);
}

namespace
{
/// Keeps the reverb the system last handed its plugins.
class ReverbTestPlugin : public SFXSystemPlugin
{
public:
   void setReverb(const SFXReverbProperties& reverb) override
   {
      calls++;
      last = reverb;
   }
   S32 calls = 0;
   SFXReverbProperties last;
};
} // namespace

// The global reverb starts at its defaults, and a new one is kept and handed to every plugin,
// with or without a device.
TEST_F(SFXSystemTest, ReverbIsKeptAndHandedToEveryPlugin)
{
   EXPECT_EQ(system->getReverb().room, -1000);
   EXPECT_EQ(system->getReverb().reflections, -2602);
   EXPECT_FLOAT_EQ(system->getReverb().decayTime, 1.49f);
   ReverbTestPlugin first, second;
   system->addPlugin(&first);
   system->addPlugin(&second);
   const bool withDevice[] = {false, true};
   for (bool device : withDevice)
   {
      if (device)
      {
         ASSERT_TRUE(createNullDevice());
      }
      SFXReverbProperties reverb;
      reverb.room = device ? -500 : -200;
      system->setReverb(reverb);
      EXPECT_EQ(system->getReverb().room, reverb.room) << "device " << device;
      for (const ReverbTestPlugin* plugin : {&first, &second})
         EXPECT_EQ(plugin->last.room, reverb.room) << "device " << device;
   }
   EXPECT_EQ(first.calls, 2);
   EXPECT_EQ(second.calls, 2);
   system->removePlugin(&first);
   system->removePlugin(&second);
}

// An edited description reaches the sources made from it and no others.
TEST_F(SFXSystemTest, AChangedDescriptionReloadsOnlyItsSources)
{
   ASSERT_TRUE(createNullDevice());
   SFXDescription* edited = description();
   SFXDescription* other = description();
   SFXSound* fromEdited = sound(profile(edited, 1000));
   SFXSound* fromOther = sound(profile(other, 1000));
   ASSERT_NE(fromEdited, nullptr);
   ASSERT_NE(fromOther, nullptr);
   edited->mVolume = 0.25f;
   other->mVolume = 0.5f;
   system->notifyDescriptionChanged(edited);
   EXPECT_FLOAT_EQ(fromEdited->getVolume(), 0.25f);
   EXPECT_FLOAT_EQ(fromOther->getVolume(), 1.0f);
}
// A streaming description loads a sound shorter than three of its packets whole, and keeps its
// streaming flag for the sounds after it.
TEST_F(SFXSystemTest, SoundsShorterThanThreePacketsAreLoadedWhole)
{
   ASSERT_TRUE(createNullDevice());
   SFXDescription* streamed = description(
       [](SFXDescription& d)
       {
          d.mIsStreaming = true;
          d.mStreamPacketSize = 1;
       });
   const struct
   {
      U32 milliseconds;
      bool streaming;
   } rows[] = {{2999, false}, {3000, true}, {10000, true}};
   for (const auto& row : rows)
   {
      SFXSound* played = sound(profile(streamed, row.milliseconds));
      ASSERT_NE(played, nullptr) << row.milliseconds;
      ASSERT_NE(played->getBuffer(), nullptr) << row.milliseconds;
      EXPECT_EQ(played->getBuffer()->isStreaming(), row.streaming) << row.milliseconds;
      EXPECT_TRUE(streamed->mIsStreaming) << row.milliseconds;
   }
}
// The one listener takes what it is given; an index beyond the listeners is ignored.
TEST_F(SFXSystemTest, OnlyExistingListenersAreSet)
{
   MatrixF placed = MatrixF::Identity;
   placed.setPosition(Point3F(5, 6, 7));
   system->setListener(1, placed, VectorF(1, 2, 3));
   EXPECT_EQ(system->getListener(0).transform.getPosition(), Point3F(0, 0, 0));
   system->setListener(0, placed, VectorF(1, 2, 3));
   EXPECT_EQ(system->getListener(0).transform.getPosition(), Point3F(5, 6, 7));
   EXPECT_EQ(system->getListener(0).velocity, VectorF(1, 2, 3));
}
} // namespace

namespace
{
std::vector<std::string> gDeviceLog;

/// A device with every capability that logs what the system tells it.
class CapsTestDevice : public TestDevice
{
public:
   explicit CapsTestDevice(SFXProvider* provider) : TestDevice(8)
   {
      mName = "Caps Device";
      mProvider = provider;
      mCaps = CAPS_Reverb | CAPS_VoiceManagement | CAPS_Occlusion | CAPS_DSPEffects | CAPS_MultiListener |
              CAPS_FMODDesigner;
   }
   ~CapsTestDevice() override { gDeviceLog.push_back("deleted"); }
   void setNumListeners(U32 count) override { gDeviceLog.push_back("listeners " + std::to_string(count)); }
   void setDistanceModel(SFXDistanceModel model) override
   {
      gDeviceLog.push_back("distance model " + std::to_string(S32(model)));
   }
   void setDopplerFactor(F32 factor) override { gDeviceLog.push_back("doppler " + std::to_string(factor)); }
   void setRolloffFactor(F32 factor) override { gDeviceLog.push_back("rolloff " + std::to_string(factor)); }
   void setReverb(const SFXReverbProperties& reverb) override
   {
      gDeviceLog.push_back("reverb room " + std::to_string(reverb.room));
   }
};

class CapsTestProvider : public SFXProvider
{
public:
   CapsTestProvider() : SFXProvider("Caps") {}
   void init() override
   {
      SFXDeviceInfo* info = new SFXDeviceInfo;
      info->name = "Caps Device";
      info->maxBuffers = 8;
      mDeviceInfo.push_back(info);
      registerProvider(this);
   }
   SFXDevice* createDevice(const String& deviceName, bool, S32) override
   {
      return findDeviceInfo(deviceName) ? new CapsTestDevice(this) : nullptr;
   }
};

struct DeviceEvents
{
   void onEvent(S32 event)
   {
      if (event == SFXSystemEvent_CreateDevice)
         gDeviceLog.push_back("created event");
      else if (event == SFXSystemEvent_DestroyDevice)
         gDeviceLog.push_back("destroyed event");
   }
};
} // namespace

// A new device hears the system's settings before the created event and names its capabilities
// on the console; a deleted device goes after the destroyed event.
TEST_F(SFXSystemTest, ANewDeviceIsToldTheSettingsAndItsCapabilitiesArePrinted)
{
   CapsTestProvider provider;
   provider.init();
   DeviceEvents events;
   system->getEventSignal().insertByOrder(&events, &DeviceEvents::onEvent);
   gDeviceLog.clear();
   VL2Test::ConsoleCapture capture;
   ASSERT_TRUE(system->createDevice("caps", "caps device", false, 8, true));
   EXPECT_EQ(gDeviceLog,
             (std::vector<std::string>{"listeners 1", "distance model 0", "doppler 0.500000",
                                       "rolloff 1.000000", "reverb room -1000", "created event"}));
   EXPECT_EQ(capture.lines(),
             (std::vector<std::string>{"SFXSystem::createDevice - created caps device 'caps device'",
                                       "   CAPS_Reverb", "   CAPS_VoiceManagement", "\tCAPS_Occlusion",
                                       "\tCAPS_MultiListener"}));
   EXPECT_EQ(std::string(system->getDeviceInfoString().chars()), "Caps\tCaps Device\t0\t8\t63");

   gDeviceLog.clear();
   system->deleteDevice();
   EXPECT_EQ(gDeviceLog, (std::vector<std::string>{"destroyed event", "deleted"}));
   EXPECT_EQ(system->getDevice(), nullptr);
   system->getEventSignal().removeDelegate(&events, &DeviceEvents::onEvent);
}
