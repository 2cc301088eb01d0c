// Sound emitters over a local connection on the null sound device: the ghost owns the playing
// source, edits travel one setting at a time (only the last of two unsent edits), play and stop
// from the server, a file change while playing and while stopped, and the scale as the range.

#include "gameObjects/world/sfxEmitter.h"
#include "console/consoleTestSupport.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "sfx/media/sfxWavStream.h"
#include "sfx/null/sfxNullProvider.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTestMedia.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

class SFXEmitterTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      SFXTestMedia::writeFile(folder.file("beep.wav"), SFXTestMedia::wavFile(1, 1000, 8, 2000));
      SFXTestMedia::writeFile(folder.file("boop.wav"), SFXTestMedia::wavFile(1, 1000, 8, 1000));
      SFXFileStream::registerExtension(".wav", &SFXWavStream::create);
      provider.init();
      SFXSystem::init();
      ASSERT_TRUE(SFXSystem::getSingleton()->createDevice("Null", "SFX Null Device", false, 8, true));
      connectLocalClient();
   }
   void TearDown() override
   {
      if (emitter && !emitter->isDeleted())
         emitter->deleteObject();
      if (client && !client->isDeleted())
         client->deleteObject();
      passes(2);
      ShapeFixture::TearDown();
      SFXSystem::shutdown();
      SFXFileStream::unregisterExtension(".wav");
   }

   /// A server emitter made by script with the fields, ghosted to the client.
   void place(const std::string& fields)
   {
      emitter = dynamic_cast<SFXEmitter*>(
          Sim::lookupObject(eval(("return new SFXEmitter(Speaker) { " + fields + " };").c_str()).c_str()));
      ASSERT_NE(emitter, nullptr);
      Sim::rootGroup()->addObject(emitter);
      startGhosting();
      ghost = dynamic_cast<SFXEmitter*>(emitter->clientObject());
      ASSERT_NE(ghost, nullptr);
   }

   std::string beep() { return folder.file("beep.wav"); }
   std::string boop() { return folder.file("boop.wav"); }

   VL2Test::TempFolder folder;
   SFXNullProvider provider;
   SFXEmitter* emitter = nullptr;
   SFXEmitter* ghost = nullptr;
};

TEST_F(SFXEmitterTest, TheGhostPlaysTheFileAndTheServerHasNoSource)
{
   place("fileName = \"" + beep() + "\"; maxDistance = 40; position = \"1 2 3\";");
   EXPECT_EQ(emitter->getSource(), nullptr);
   ASSERT_NE(ghost->getSource(), nullptr);
   EXPECT_TRUE(ghost->getSource()->isPlaying());
   EXPECT_EQ(ghost->getScale(), Point3F(40, 40, 40));
   EXPECT_EQ(emitter->getScale(), Point3F(40, 40, 40));
   EXPECT_EQ(ghost->transformRef().getPosition(), Point3F(1, 2, 3));
   EXPECT_EQ(eval("return Speaker.getSource();"), "");
   EXPECT_TRUE(emitter->isGhostable());
   EXPECT_NE(emitter->getTypeMask() & MarkerObjectType, 0u);
}

TEST_F(SFXEmitterTest, NeitherTrackNorFilePlaysNothingAndSaysNothing)
{
   ConsoleTest::LevelCapture capture;
   place("");
   EXPECT_EQ(ghost->getSource(), nullptr);
   for (const auto& line : capture.all())
      EXPECT_EQ(line.text.find("SFXEmitter"), std::string::npos) << line.text;
}

TEST_F(SFXEmitterTest, OnlyTheLastOfTwoUnsentEditsTravels)
{
   place("fileName = \"" + beep() + "\";");
   eval("Speaker.volume = 0.5; Speaker.pitch = 2;");
   EXPECT_EQ(emitter->getDirty(), U32(SFXEmitter::PitchDirty));
   passes(4);
   EXPECT_EQ(ghost->getLocalDescription().mPitch, 2.0f);
   EXPECT_EQ(ghost->getLocalDescription().mVolume, 1.0f) << "the earlier edit is forgotten";
   EXPECT_EQ(ghost->getSource()->getPitch(), 2.0f);
   EXPECT_EQ(SFXEmitter::dirtyBitOf("rotation"), U32(SFXEmitter::TransformDirty));
   EXPECT_EQ(SFXEmitter::dirtyBitOf("playOnAdd"), 0u);
}

TEST_F(SFXEmitterTest, PlayAndStopFromTheServerReachTheGhost)
{
   place("fileName = \"" + beep() + "\";");
   ASSERT_TRUE(ghost->getSource()->isPlaying());
   eval("Speaker.stop();");
   passes(4);
   EXPECT_TRUE(ghost->getSource()->isStopped());
   eval("Speaker.play();");
   passes(4);
   EXPECT_TRUE(ghost->getSource()->isPlaying());
}

TEST_F(SFXEmitterTest, AFileChangePlaysAtOnceWhenPlayingOrWithPlayOnAdd)
{
   place("fileName = \"" + beep() + "\"; playOnAdd = false;");
   EXPECT_EQ(ghost->getSource()->getStatus(), SFXStatusStopped) << "not played on add";
   eval("Speaker.play();");
   passes(4);
   ASSERT_TRUE(ghost->getSource()->isPlaying());
   const SimObjectId first = ghost->getSource()->getId();
   eval(("Speaker.fileName = \"" + boop() + "\";").c_str());
   passes(4);
   ASSERT_NE(ghost->getSource(), nullptr);
   EXPECT_NE(ghost->getSource()->getId(), first);
   EXPECT_TRUE(ghost->getSource()->isPlaying()) << "it was playing";

   eval("Speaker.stop();");
   passes(4);
   eval(("Speaker.fileName = \"" + beep() + "\";").c_str());
   passes(4);
   ASSERT_NE(ghost->getSource(), nullptr);
   EXPECT_FALSE(ghost->getSource()->isPlaying()) << "stopped, and playOnAdd is off";
}

TEST_F(SFXEmitterTest, TheScaleIsTheRange)
{
   place("fileName = \"" + beep() + "\"; referenceDistance = 5;");
   struct Case
   {
      Point3F scale;
      F32 range;
      /// The client's check keeps the range above the reference distance.
      F32 ghostRange;
   };
   const Case cases[] = {{{10, 20, 30}, 20, 20}, {{1, 2, 3}, 5, 5.01f}, {{50, 50, 50}, 50, 50}};
   for (const Case& c : cases)
   {
      emitter->setScale(c.scale);
      EXPECT_EQ(emitter->getLocalDescription().mMaxDistance, c.range);
      EXPECT_EQ(emitter->getScale(), Point3F(c.range, c.range, c.range));
      passes(4);
      EXPECT_FLOAT_EQ(ghost->getLocalDescription().mMaxDistance, c.ghostRange);
      EXPECT_EQ(ghost->getScale(), Point3F(c.range, c.range, c.range)) << "the received range";
   }
}
} // namespace
