// The game's named sound objects (game/core/scripts/audio.cs) with a designer project on the FMOD
// stand-in, sent through the game connection's datablock events in one process: the description
// and the ambience travel with the other datablocks, profiles without a description keep
// "AudioEffects", and the event descriptions find the game's channel sources again by name.

#include "core/util/str.h"
#include "gameObjects/gameConnection.h"
#include "sfx/fmod/sfxFMODEventTestSupport.h"
#include "sfx/sfxAmbience.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sim/netTestSupport.h"
#include "support/testPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
class GameConnectionGameSoundsTest : public FmodEngineTest::FMODProjectFixture
{
protected:
   void SetUp() override
   {
      FmodEngineTest::FMODProjectFixture::SetUp();
      NetStringTable::createGlobal();
      netInterface = std::make_unique<NetTest::RecordingInterface>();
   }
   void TearDown() override
   {
      while (NetConnection* connection = NetConnection::firstEstablished())
         connection->deleteObject();
      deleteDeclaredObjects();
      FmodEngineTest::FMODProjectFixture::TearDown();
      netInterface.reset();
      NetStringTable::destroyGlobal();
      NetConnection::recordPacketError("%s", "");
   }

   /// Every datablock through its event on a linked pair whose server end is not the process's
   /// local client connection, so that each is unpacked and preloaded as on a client.
   void sendDataBlocks()
   {
      GameConnection* client = new GameConnection();
      ASSERT_TRUE(NetTest::connectedLocally(client));
      GameConnection* server = GameConnection::getLocalClientConnection();
      ASSERT_TRUE(NetTest::connectedLocally(new GameConnection()));
      Con::evaluateScript("function onDataBlockObjectReceived(%index, %total) { $received++; }");
      Con::writeVariable("$received", "0");
      server->transmitDataBlocks(1);
      for (U32 i = 0; i < 40; i++)
         NetPeerTest::runNetworkPass(32);
      EXPECT_TRUE(client->isEstablished());
      EXPECT_EQ(Con::readVariable("$received"), std::to_string(Sim::dataBlockGroup()->size()));
   }

   std::unique_ptr<NetTest::RecordingInterface> netInterface;
};

std::string gameScript(const char* name)
{
   std::ifstream file(VL2Test::sourcePath("/game/") + name);
   std::ostringstream text;
   text << file.rdbuf();
   return text.str();
}
} // namespace

TEST_F(GameConnectionGameSoundsTest, TheGamesSoundObjectsReachAClientAndTheEventsFindTheirChannels)
{
   ASSERT_TRUE(createFMODDevice());
   const std::string audio = gameScript("core/scripts/audio.cs");
   ASSERT_FALSE(audio.empty());
   Con::evaluateScript(audio.c_str());
   Con::evaluateScript("datablock SFXProfile(GamePlainProfile) { filename = \"beep\"; };");
   writeProject("game.fev", R"({"name": "game", "groups": [
      {"name": "ui", "events": [{"name": "click"}]},
      {"name": "music", "events": [{"name": "theme"}]},
      {"name": "menu", "events": [{"name": "title"}]}]})");
   Con::evaluateScript("datablock SFXFMODProject(GameProject) { fileName = \"game:/game.fev\"; };");
   SFXFMODProject* project = Sim::lookupObjectOf<SFXFMODProject>("GameProject");
   ASSERT_TRUE(project);
   String error;
   ASSERT_TRUE(project->preload(true, error)) << error.chars();

   SFXDescription* effects = Sim::lookupObjectOf<SFXDescription>("AudioEffects");
   SFXAmbience* ambience = Sim::lookupObjectOf<SFXAmbience>("AudioAmbienceDefault");
   ASSERT_TRUE(effects && ambience);
   EXPECT_TRUE(effects->hasDataBlockId());
   EXPECT_TRUE(ambience->hasDataBlockId());

   ConsoleTest::LevelCapture log;
   ASSERT_NO_FATAL_FAILURE(sendDataBlocks());
   for (const ConsoleTest::LevelCapture::Line& line : log.all())
   {
      EXPECT_NE(line.level, U32(ConsoleLogLevelError)) << line.text;
   }

   // The two datablocks arrived as themselves; the channel sources are the client's own objects.
   EXPECT_EQ(Sim::lookupObjectOf<SFXDescription>("AudioEffects"), effects);
   EXPECT_EQ(Sim::lookupObjectOf<SFXAmbience>("AudioAmbienceDefault"), ambience);
   SFXProfile* plain = Sim::lookupObjectOf<SFXProfile>("GamePlainProfile");
   ASSERT_TRUE(plain);
   EXPECT_EQ(plain->getDescription(), effects);
   for (const char* name : {"AudioChannelEffects", "AudioChannelMusic", "AudioChannelMenuMusic"})
   {
      SFXSource* source = Sim::lookupObjectOf<SFXSource>(name);
      ASSERT_TRUE(source) << name;
      EXPECT_EQ(source->getDescription(), effects) << name;
   }

   const struct
   {
      const char* event;
      const char* channel;
   } rows[] = {{"GameProject_ui_click", "AudioChannelEffects"},
               {"GameProject_music_theme", "AudioChannelMusic"},
               {"GameProject_menu_title", "AudioChannelMenuMusic"}};
   for (const auto& row : rows)
   {
      SFXFMODEvent* event = Sim::lookupObjectOf<SFXFMODEvent>(row.event);
      ASSERT_TRUE(event && event->getDescription()) << row.event;
      EXPECT_TRUE(event->getDescription()->hasDataBlockId()) << row.event;
      SFXSource* group = event->getDescription()->mSourceGroup;
      EXPECT_STREQ(group ? group->getName() : "", row.channel) << row.event;
   }
}
