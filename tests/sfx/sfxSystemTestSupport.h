#pragma once

// The sound system as the engine runs it, for tests: the console and the object system started,
// the sound file readers registered, the null provider and the system created, and both clocks
// (the real-time one of the play timers and the game time of the null voices) driven by the test.
// Sound files are 8-bit mono at 1000 Hz, so milliseconds and samples are the same numbers.

#include "console/consoleTestSupport.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "console/simTestSupport.h"
#include "core/util/zip/zipTestSupport.h"
#include "platform/platformTime.h"
#include "platform/timeSource.h"
#include "sfx/media/sfxVorbisStream.h"
#include "sfx/media/sfxWavStream.h"
#include "sfx/null/sfxNullProvider.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSound.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTestMedia.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

class SFXSystemFixture : public testing::Test
{
protected:
   void SetUp() override
   {
      ConsoleTest::startConsole();
      Sim::startUp();
      SFXFileStream::registerExtension(".wav", &SFXWavStream::create);
      Platform::setTimeSource(&mClock);
      mProvider.init();
      SFXSystem::init();
      system = SFXSystem::getSingleton();
   }

   void TearDown() override
   {
      SFXSystem::shutdown();
      Sim::shutDown();
      SFXFileStream::unregisterExtension(".wav");
      Platform::setTimeSource(nullptr);
   }

   /// Moves both clocks on and runs the system's per-pass step.
   void advance(U32 milliseconds)
   {
      mClock.advanceMilliseconds(milliseconds);
      Platform::advanceTime(milliseconds);
      system->_update();
   }

   /// Moves both clocks in steps of one source update.
   void advanceInSteps(U32 milliseconds)
   {
      for (U32 done = 0; done < milliseconds; done += SFXSystem::SourceUpdateInterval)
         advance(SFXSystem::SourceUpdateInterval);
   }

   bool createNullDevice(S32 maxBuffers = 8)
   {
      return system->createDevice("Null", "SFX Null Device", false, maxBuffers, true);
   }

   /// A registered description with the defaults, changed by 'setup' before registration.
   SFXDescription* description(const std::function<void(SFXDescription&)>& setup = {})
   {
      SFXDescription* result = new SFXDescription();
      if (setup)
         setup(*result);
      EXPECT_TRUE(result->registerWithSim());
      // The sim's shutdown deletes it with the root group, unless the test deletes it first.
      Sim::rootGroup()->addObject(result);
      return result;
   }

   /// A registered profile of a file of 'milliseconds' of sound.
   SFXProfile* profile(SFXDescription* desc, U32 milliseconds)
   {
      std::string name = "sound" + std::to_string(mFileCount++) + ".wav";
      SFXTestMedia::writeFile(mFolder.file(name), SFXTestMedia::wavFile(1, 1000, 8, milliseconds));
      SFXProfile* result = new SFXProfile(desc, mFolder.file(name).c_str(), false);
      EXPECT_TRUE(result->registerWithSim());
      // The sim's shutdown deletes it with the root group, unless the test deletes it first.
      Sim::rootGroup()->addObject(result);
      return result;
   }

   SFXSound* sound(SFXProfile* track) { return dynamic_cast<SFXSound*>(system->createSource(track)); }

   SFXSystem* system = nullptr;
   Platform::ManualTimeSource mClock{S64(1) << 40};
   SFXNullProvider mProvider;
   ZipTest::NativeRoot mRoot;
   VL2Test::TempFolder mFolder;
   U32 mFileCount = 0;
};
