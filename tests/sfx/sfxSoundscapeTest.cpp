// The soundscape: ambient tracks handed between the entries of one ambience, the reverb and 3D
// factors of the topmost environment, edits of ambiences and environments, the stack's limits,
// and the two datablocks' validation and network form.

#include "sfx/sfxSystemTestSupport.h"

#include "console/console.h"
#include "core/stream/bitStream.h"
#include "sfx/sfxAmbience.h"
#include "sfx/sfxEnvironment.h"
#include "sfx/sfxSoundscape.h"
#include "sfx/sfxState.h"

#include <cstring>
#include <limits>

namespace
{
class SFXSoundscapeTest : public SFXSystemFixture
{
protected:
   void SetUp() override
   {
      SFXSystemFixture::SetUp();
      ASSERT_TRUE(createNullDevice());
      manager = system->getSoundscapeManager();
      ASSERT_NE(manager, nullptr);
      mFading = description(
          [](SFXDescription& d)
          {
             d.mIsLooping = true;
             d.mFadeOutTime = 0.5f;
          });
   }

   SFXAmbience* ambience(SFXTrack* track, SFXEnvironment* environment = nullptr, F32 doppler = 0.5f,
                         F32 rolloff = 1.0f)
   {
      SFXAmbience* result = new SFXAmbience();
      result->setSoundTrack(track);
      result->setEnvironment(environment);
      result->setDopplerFactor(doppler);
      result->setRolloffFactor(rolloff);
      EXPECT_TRUE(result->registerWithSim());
      return SimTest::inRoot(result);
   }

   SFXEnvironment* environment(S32 room)
   {
      SFXEnvironment* result = new SFXEnvironment();
      result->getReverb().room = room;
      EXPECT_TRUE(result->registerWithSim());
      return SimTest::inRoot(result);
   }

   /// The sound sources playing 'track'.
   U32 sourcesOf(SFXTrack* track)
   {
      U32 count = 0;
      SimSet* set = Sim::getSFXSourceSet();
      for (U32 i = 0; i < set->size(); i++)
         if (SFXSource* source = dynamic_cast<SFXSource*>(set->at(i)); source && source->getTrack() == track)
            count++;
      return count;
   }

   void tick() { advance(SFXSystem::AmbientUpdateInterval); }

   SFXSoundscapeManager* manager = nullptr;
   SFXDescription* mFading = nullptr;
};
} // namespace

TEST_F(SFXSoundscapeTest, OneTrackPassesBetweenTheEntriesOfAnAmbience)
{
   SFXProfile* track = profile(mFading, 1000);
   SFXAmbience* forest = ambience(track);

   SFXSoundscapeEntry* low = manager->insertEntry(1, forest);
   tick();
   SimObjectPtr<SFXSource> playing = low->getSource();
   ASSERT_TRUE(playing.get());
   EXPECT_EQ(playing->getStatus(), SFXStatusPlaying);

   // Entries above take the playing track over; the ones below fall silent.
   SFXSoundscapeEntry* middle = manager->insertEntry(2, forest);
   SFXSoundscapeEntry* high = manager->insertEntry(3, forest);
   tick();
   EXPECT_EQ(high->getSource(), playing.get());
   EXPECT_TRUE(low->isSilent() && middle->isSilent() && !high->isSilent());
   EXPECT_FALSE(low->isUnique() || middle->isUnique() || high->isUnique());
   EXPECT_EQ(sourcesOf(track), 1u);

   // Removed from the top down, the same source moves to the entry below, never restarted.
   manager->removeEntry(high);
   EXPECT_EQ(middle->getSource(), playing.get());
   EXPECT_FALSE(middle->isSilent());
   manager->removeEntry(middle);
   EXPECT_EQ(low->getSource(), playing.get());
   EXPECT_TRUE(low->isUnique());
   tick();
   EXPECT_EQ(sourcesOf(track), 1u);
   EXPECT_EQ(playing->getStatus(), SFXStatusPlaying);

   // The last entry stops the track with its fade-out and waits in the fade list; coming back
   // while it fades takes the same track back.
   manager->removeEntry(low);
   EXPECT_EQ(manager->getFadeListSize(), 1u);
   SFXSoundscapeEntry* back = manager->insertEntry(1, forest);
   EXPECT_EQ(manager->getFadeListSize(), 0u);
   EXPECT_EQ(back->getSource(), playing.get());
   tick();
   EXPECT_EQ(sourcesOf(track), 1u);

   // Leaving for good: the fade ends, the play-once track goes, and so does the fading entry.
   manager->removeEntry(back);
   advanceInSteps(1024);
   EXPECT_EQ(playing.get(), nullptr);
   EXPECT_EQ(sourcesOf(track), 0u);
   EXPECT_EQ(manager->getFadeListSize(), 0u);
   EXPECT_EQ(manager->getStackSize(), 1u);
}

TEST_F(SFXSoundscapeTest, RemovingTheLowerEntryLeavesTheUpperPlayingAndAPausedTrackIsNotHandedOn)
{
   SFXProfile* track = profile(mFading, 1000);
   SFXAmbience* cave = ambience(track);
   SFXSoundscapeEntry* upper = manager->insertEntry(1, cave);
   SFXSoundscapeEntry* lower = manager->insertEntry(1, cave);
   tick();
   EXPECT_TRUE(lower->isSilent()) << "inserted below the entry that was there";
   SimObjectPtr<SFXSource> playing = upper->getSource();
   ASSERT_TRUE(playing.get());
   manager->removeEntry(lower);
   EXPECT_TRUE(upper->isUnique());
   tick();
   EXPECT_EQ(upper->getSource(), playing.get());
   EXPECT_EQ(playing->getStatus(), SFXStatusPlaying);

   // A track that is not playing stays behind; the new entry starts a fresh one.
   playing->pause(0.0f);
   SFXSoundscapeEntry* above = manager->insertEntry(2, cave);
   EXPECT_EQ(above->getSource(), nullptr);
   EXPECT_EQ(upper->getSource(), nullptr);
   tick();
   ASSERT_NE(above->getSource(), nullptr);
   EXPECT_NE(above->getSource(), playing.get());
}

TEST_F(SFXSoundscapeTest, TheTopmostEnvironmentSetsReverbDopplerAndRolloff)
{
   SFXEnvironment* hall = environment(-500);
   SFXEnvironment* tunnel = environment(-200);
   SFXAmbience* hallAmbience = ambience(nullptr, hall, 0.7f, 2.0f);
   SFXAmbience* plain = ambience(nullptr, nullptr, 0.1f, 9.0f);
   SFXAmbience* tunnelAmbience = ambience(nullptr, tunnel, 0.9f, 3.0f);

   SFXSoundscapeEntry* inHall = manager->insertEntry(1, hallAmbience);
   manager->insertEntry(2, plain);
   tick();
   EXPECT_EQ(system->getReverb().room, -500) << "an ambience without environment leaves it to those below";
   EXPECT_FLOAT_EQ(system->getDopplerFactor(), 0.7f);
   EXPECT_FLOAT_EQ(system->getRolloffFactor(), 2.0f);

   SFXSoundscapeEntry* inTunnel = manager->insertEntry(3, tunnelAmbience);
   tick();
   EXPECT_EQ(system->getReverb().room, -200);
   EXPECT_FLOAT_EQ(system->getDopplerFactor(), 0.9f);

   // An edit of the environment in force is not applied again while it stays on top.
   tunnel->getReverb().room = -300;
   tunnel->inspectPostApply();
   tick();
   EXPECT_EQ(system->getReverb().room, -200);

   // Leaving its space applies the next reverb at once; the factors follow at the update.
   manager->removeEntry(inTunnel);
   EXPECT_EQ(system->getReverb().room, -500);
   EXPECT_FLOAT_EQ(system->getDopplerFactor(), 0.9f);
   tick();
   EXPECT_FLOAT_EQ(system->getDopplerFactor(), 0.7f);
   EXPECT_FLOAT_EQ(system->getRolloffFactor(), 2.0f);

   // With no environment left the defaults come back; the factors keep their last values.
   manager->removeEntry(inHall);
   EXPECT_EQ(system->getReverb().room, -500);
   tick();
   EXPECT_EQ(system->getReverb().room, SFXReverbProperties().room);
   EXPECT_FLOAT_EQ(system->getDopplerFactor(), 0.7f);
}

TEST_F(SFXSoundscapeTest, EditedAmbiencesBringTheirEntriesUpToDate)
{
   SFXProfile* first = profile(mFading, 1000);
   SFXProfile* second = profile(mFading, 1000);
   SFXState* rain = new SFXState();
   SFXState* wind = new SFXState();
   ASSERT_TRUE(rain->registerWithSim() && wind->registerWithSim());
   SimTest::inRoot(rain);
   SimTest::inRoot(wind);
   SFXAmbience* moor = ambience(first);
   moor->setState(0, rain);
   SFXSoundscapeEntry* low = manager->insertEntry(1, moor);
   SFXSoundscapeEntry* high = manager->insertEntry(2, moor);
   tick();
   EXPECT_EQ(rain->getActiveCount(), 2u) << "silent entries activate their states too";
   SimObjectPtr<SFXSource> old = high->getSource();
   ASSERT_TRUE(old.get());

   // Another field changed: the track plays on.
   moor->setDopplerFactor(0.3f);
   moor->inspectPostApply();
   tick();
   EXPECT_EQ(high->getSource(), old.get());

   // A new track and new states: the old track fades out, the new one starts; states swap once
   // per entry.
   moor->setSoundTrack(second);
   moor->setState(0, wind);
   moor->inspectPostApply();
   tick();
   ASSERT_NE(high->getSource(), nullptr);
   EXPECT_EQ(high->getSource()->getTrack(), second);
   EXPECT_EQ(low->getSource(), nullptr);
   EXPECT_EQ(rain->getActiveCount(), 0u);
   EXPECT_EQ(wind->getActiveCount(), 2u);
   advanceInSteps(1024);
   EXPECT_EQ(old.get(), nullptr);

   // Leaving a space deactivates the states its entry activated; entering again activates them.
   manager->removeEntry(high);
   EXPECT_EQ(wind->getActiveCount(), 1u);
   high = manager->insertEntry(2, moor);
   tick();
   EXPECT_EQ(wind->getActiveCount(), 2u);

   // Deleting what the entries use leaves nothing dangling: a deleted ambience gives way to the
   // default one, a deleted state is dropped.
   wind->deleteObject();
   moor->deleteObject();
   EXPECT_EQ(low->getAmbience(), manager->getDefaultAmbience());
   EXPECT_EQ(high->getAmbience(), manager->getDefaultAmbience());
   advanceInSteps(1024);
   EXPECT_EQ(high->getSource(), nullptr);
   manager->removeEntry(high);
   manager->removeEntry(low);
   tick();
}

TEST_F(SFXSoundscapeTest, TheStackRefusesPositionsAndEntriesOutsideIt)
{
   SFXAmbience* plain = ambience(nullptr);
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(manager->insertEntry(0, plain), nullptr);
   EXPECT_TRUE(capture.contains("SFXSoundscapeManager::insertEntry - invalid position 0"));
   EXPECT_EQ(manager->insertEntry(2, plain), nullptr);
   EXPECT_TRUE(capture.contains("SFXSoundscapeManager::insertEntry - invalid position 2"));

   SFXSoundscapeEntry* entry = manager->insertEntry(1, plain);
   ASSERT_NE(entry, nullptr);
   capture.clear();
   manager->removeEntry(manager->getGlobalEntry());
   EXPECT_TRUE(capture.contains("SFXSoundscapeManager::removeEntry - entry not on the stack"));
   manager->removeEntry(entry);
   capture.clear();
   manager->removeEntry(entry);
   EXPECT_TRUE(capture.contains("SFXSoundscapeManager::removeEntry - entry not on the stack"));
   EXPECT_EQ(manager->getStackSize(), 1u);

   // The freed entry is used again, once.
   SFXSoundscapeEntry* again = manager->insertEntry(1, plain);
   SFXSoundscapeEntry* another = manager->insertEntry(2, plain);
   EXPECT_EQ(again, entry);
   EXPECT_NE(another, entry);
}

TEST_F(SFXSoundscapeTest, EnvironmentsAndAmbiencesValidateAndTravel)
{
   // Validation clamps the ranged values only.
   SFXEnvironment* odd = new SFXEnvironment();
   SFXReverbProperties& r = odd->getReverb();
   r.envSize = 0.0f;
   r.echoTime = 0.3f;
   r.reflections = 2000;
   r.flags = 0x7fffffff;
   r.reverbPan[1] = -42.0f;
   r.decayTime = std::numeric_limits<F32>::quiet_NaN();
   ASSERT_TRUE(odd->assignDataBlockId() && odd->registerWithSimNamed("Odd"));
   String error;
   ASSERT_TRUE(odd->preload(true, error));
   EXPECT_FLOAT_EQ(r.envSize, 1.0f);
   EXPECT_FLOAT_EQ(r.echoTime, 0.25f);
   EXPECT_EQ(r.reflections, 1000);
   EXPECT_EQ(r.flags, 0x7fffffff);
   EXPECT_FLOAT_EQ(r.reverbPan[1], -42.0f);
   EXPECT_FLOAT_EQ(r.decayTime, 1.49f);

   EXPECT_EQ(Con::readIntVariable("$SFXEnvironment::REVERB_REFLECTIONSDELAYSCALE", -1), 2);
   EXPECT_EQ(Con::readIntVariable("$SFXEnvironment::REVERB_REFLECTIONSSCALE", -1), 2);
   EXPECT_EQ(Con::readIntVariable("$SFXEnvironment::REVERB_HIGHQUALITYDPL2REVERB", -1), 524288);

   U8 buffer[2048] = {};
   {
      BitStream out(buffer, sizeof(buffer));
      odd->packData(&out);
      BitStream in(buffer, sizeof(buffer));
      SFXEnvironment* copy = new SFXEnvironment();
      copy->unpackData(&in);
      ASSERT_TRUE(copy->registerWithSim());
      SimTest::inRoot(copy);
      EXPECT_EQ(std::memcmp(&copy->getReverb(), &odd->getReverb(), sizeof(SFXReverbProperties)), 0);
   }

   // What the ambience names is sent by datablock id.
   SFXProfile* track = new SFXProfile(mFading, "", false);
   // Each in the root group, which the simulation's shut-down deletes.
   ASSERT_TRUE(track->assignDataBlockId() && track->registerWithSim());
   SimTest::inRoot(track);
   SFXState* state = new SFXState();
   ASSERT_TRUE(state->assignDataBlockId() && state->registerWithSim());
   SimTest::inRoot(state);
   SFXAmbience* server = ambience(track, odd, 0.25f, 4.0f);
   server->setState(2, state);
   auto send = [&]()
   {
      std::memset(buffer, 0, sizeof(buffer));
      BitStream out(buffer, sizeof(buffer));
      server->packData(&out);
      BitStream in(buffer, sizeof(buffer));
      SFXAmbience* client = new SFXAmbience();
      client->unpackData(&in);
      EXPECT_TRUE(client->registerWithSim());
      return SimTest::inRoot(client);
   };
   SFXAmbience* client = send();
   ASSERT_TRUE(client->preload(false, error)) << error.chars();
   EXPECT_EQ(client->getEnvironment(), odd);
   EXPECT_EQ(client->getSoundTrack(), track);
   EXPECT_FLOAT_EQ(client->getDopplerFactor(), 0.25f);
   EXPECT_FLOAT_EQ(client->getRolloffFactor(), 4.0f);
   EXPECT_EQ(client->getState(2), state);
   EXPECT_EQ(client->getState(0), nullptr);

   // A link that does not resolve fails the preload.
   SFXAmbience* dangling = send();
   S32 stateId = S32(state->getId());
   state->deleteObject();
   EXPECT_FALSE(dangling->preload(false, error));
   EXPECT_EQ(std::string(error.chars()),
             "sfxResolve - Could not resolve networked SFXState datalock with id '" +
                 std::to_string(stateId) + "'");
   EXPECT_EQ(server->getState(2), nullptr) << "a deleted state leaves the ambiences";
}
