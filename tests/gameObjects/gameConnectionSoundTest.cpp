// The game connection's sound events: what play2D and play3D send, the wire form of a placed
// sound with and without a cone, and the one-shot sources they start on the client's sound system,
// on the null device and in the FMOD device's mix.

#include "console/simSet.h"
#include "core/stream/bitStream.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/gameConnectionEvents.h"
#include "gui/guiSoundTestSupport.h"
#include "math/mQuat.h"
#include "sfx/fmod/sfxFMODTestSupport.h"
#include "sfx/media/sfxWavStream.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTestMedia.h"
#include "sim/netTestSupport.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
class GameConnectionSoundTest : public NetTest::NetFixture
{
protected:
   void SetUp() override
   {
      NetTest::NetFixture::SetUp();
      eval("datablock SFXDescription(ConeDescription) { coneInsideAngle = 90; coneOutsideAngle = 120; "
           "maxDistance = 100; };"
           "datablock SFXDescription(PlainDescription) { coneInsideAngle = 0; coneOutsideAngle = 0; "
           "maxDistance = 100; };"
           "datablock SFXProfile(ConeProfile) { description = ConeDescription; };"
           "datablock SFXProfile(PlainProfile) { description = PlainDescription; };");
      cone = dynamic_cast<SFXProfile*>(Sim::lookupObject("ConeProfile"));
      plain = dynamic_cast<SFXProfile*>(Sim::lookupObject("PlainProfile"));
      ASSERT_NE(cone, nullptr);
      ASSERT_NE(plain, nullptr);
   }

   /// The transform a 3D event carries after its trip through the wire form.
   MatrixF roundTrip(SFXProfile* profile, const MatrixF& transform)
   {
      GameConnection connection;
      Sim3DAudioEvent sent(profile, &transform);
      NetTest::PacketBuffer packet;
      sent.pack(&connection, &packet.stream);
      packet.stream.setBitPosition(0);
      Sim3DAudioEvent received;
      received.unpack(&connection, &packet.stream);
      return received.transform();
   }

   SFXProfile* cone = nullptr;
   SFXProfile* plain = nullptr;
};
} // namespace

TEST_F(GameConnectionSoundTest, APlacedSoundCarriesItsOrientationOnlyWithACone)
{
   MatrixF transform;
   RotationQuatF(-0.5f, 0.5f, -0.5f, -0.5f).toMatrix(&transform);
   transform.setPosition(Point3F(10.25f, -3.5f, 2.0f));

   const MatrixF coneResult = roundTrip(cone, transform);
   // The rotation (with its negative components) comes back within the 8-bit steps; the position
   // within the packed point's steps of the scale 0.5.
   for (U32 i : {0u, 1u, 2u, 4u, 5u, 6u, 8u, 9u, 10u})
      EXPECT_NEAR(coneResult[i], transform[i], 0.02f) << i;
   EXPECT_NEAR(coneResult.getPosition().x, 10.25f, 0.5f);
   EXPECT_NEAR(coneResult.getPosition().y, -3.5f, 0.5f);
   EXPECT_NEAR(coneResult.getPosition().z, 2.0f, 0.5f);

   const MatrixF plainResult = roundTrip(plain, transform);
   MatrixF expected = MatrixF::Identity;
   expected.setPosition(plainResult.getPosition());
   EXPECT_TRUE(plainResult == expected);

   // Either cone angle alone makes a cone.
   eval("datablock SFXDescription(InsideOnlyDescription) { coneInsideAngle = 90; coneOutsideAngle = 0; };"
        "datablock SFXDescription(OutsideOnlyDescription) { coneInsideAngle = 0; coneOutsideAngle = 120; };"
        "datablock SFXProfile(InsideOnlyProfile) { description = InsideOnlyDescription; };"
        "datablock SFXProfile(OutsideOnlyProfile) { description = OutsideOnlyDescription; };");
   for (const char* name : {"InsideOnlyProfile", "OutsideOnlyProfile"})
   {
      SFXProfile* profile = dynamic_cast<SFXProfile*>(Sim::lookupObject(name));
      ASSERT_NE(profile, nullptr) << name;
      const MatrixF result = roundTrip(profile, transform);
      for (U32 i : {0u, 1u, 2u, 4u, 5u, 6u, 8u, 9u, 10u})
         EXPECT_NEAR(result[i], transform[i], 0.02f) << name << " " << i;
   }
}

TEST_F(GameConnectionSoundTest, PlayReturnsFalseWithoutADatablockProfile)
{
   GameConnection* client = new GameConnection();
   ASSERT_TRUE(NetTest::connectedLocally(client));
   GameConnection* server = GameConnection::getLocalClientConnection();
   EXPECT_EQ(SimTest::callMethod(server, {"play2D", "NoSuchProfile"}), "0");
   EXPECT_EQ(SimTest::callMethod(server, {"play2D", "PlainProfile"}), "1");
   EXPECT_EQ(SimTest::callMethod(server, {"play3D", "NoSuchProfile", "0 0 0 0 0 1 0"}), "0");
   // A profile made with "new" has an id outside the datablocks': on the wire it would name another.
   eval("new SFXProfile(MadeProfile) { description = PlainDescription; };");
   {
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(SimTest::callMethod(server, {"play2D", "MadeProfile"}), "0");
      EXPECT_EQ(SimTest::callMethod(server, {"play3D", "MadeProfile", "0 0 0 0 0 1 0"}), "0");
      EXPECT_TRUE(console.contains("'MadeProfile' is no datablock: the client cannot be told of it"));
   }
   // Far beyond maxDistance from the control object: nothing is sent, and the answer is still true.
   GameBase* control = new GameBase();
   ASSERT_TRUE(control->registerWithSim());
   Sim::rootGroup()->addObject(control);
   server->setControlObject(control);
   EXPECT_EQ(SimTest::callMethod(server, {"play3D", "PlainProfile", "200 0 0 0 0 1 0"}), "1");
   EXPECT_EQ(SimTest::callMethod(server, {"play3D", "PlainProfile", "20 0 0 0 0 1 0"}), "1");
   passes(4);
   EXPECT_TRUE(client->isEstablished());
}

namespace
{
/// The one-shot sources the sound system plays, in the order they were made.
std::vector<SFXSource*> soundSources()
{
   std::vector<SFXSource*> sources;
   SimSet* set = Sim::getSFXSourceSet();
   for (U32 i = 0; set && i < set->size(); i++)
      if (SFXSource* source = dynamic_cast<SFXSource*>(set->at(i)))
         sources.push_back(source);
   return sources;
}
} // namespace

TEST_F(GameConnectionSoundTest, TheSoundsReachTheClientsSoundSystemAtTheirPlaceAndVolume)
{
   // A real sound file on the null device.
   VL2Test::TempFolder folder;
   SFXTestMedia::writeFile(folder.file("beep.wav"), SFXTestMedia::wavFile(1, 1000, 8, 2000));
   GuiTest::NullSound sound;
   ASSERT_TRUE(sound.ok);
   eval(("datablock SFXDescription(HalfDescription) { volume = 0.5; is3D = true; maxDistance = 100; };"
         "datablock SFXProfile(BeepProfile) { description = HalfDescription; filename = \"" +
         folder.file("beep.wav") + "\"; };")
            .c_str());
   SFXProfile* beep = dynamic_cast<SFXProfile*>(Sim::lookupObject("BeepProfile"));
   ASSERT_NE(beep, nullptr);

   GameConnection* client = new GameConnection();
   ASSERT_TRUE(NetTest::connectedLocally(client));
   GameConnection* server = GameConnection::getLocalClientConnection();
   GameBase* control = new GameBase();
   ASSERT_TRUE(control->registerWithSim());
   Sim::rootGroup()->addObject(control);
   server->setControlObject(control);
   passes(4);
   const size_t before = soundSources().size();

   // 2D: a source of the profile at the description's volume.
   EXPECT_EQ(SimTest::callMethod(server, {"play2D", "BeepProfile"}), "1");
   passes(4);
   std::vector<SFXSource*> sources = soundSources();
   ASSERT_EQ(sources.size(), before + 1);
   EXPECT_EQ(sources.back()->getTrack(), beep);
   EXPECT_EQ(sources.back()->getVolume(), 0.5f);

   // 3D within reach: at the place sent; beyond maxDistance: nothing arrives, and the answer is
   // still true.
   EXPECT_EQ(SimTest::callMethod(server, {"play3D", "BeepProfile", "20 0 0 1 0 0 0"}), "1");
   passes(4);
   sources = soundSources();
   ASSERT_EQ(sources.size(), before + 2);
   EXPECT_EQ(sources.back()->getTrack(), beep);
   const Point3F at = sources.back()->getTransform().getPosition();
   EXPECT_NEAR(at.x, 20.0f, 0.01f);
   EXPECT_NEAR(at.y, 0.0f, 0.01f);
   EXPECT_EQ(SimTest::callMethod(server, {"play3D", "BeepProfile", "200 0 0 1 0 0 0"}), "1");
   passes(4);
   EXPECT_EQ(soundSources().size(), before + 2);

   client->deleteObject();
   passes(2);
}

namespace
{
/// The mean of the left and right samples of 'mix' from frame 'from' on.
std::pair<F64, F64> meanLevels(const std::vector<float>& mix, size_t from)
{
   F64 left = 0, right = 0;
   const size_t frames = mix.size() / 2;
   for (size_t i = from; i < frames; i++)
   {
      left += mix[i * 2];
      right += mix[i * 2 + 1];
   }
   return {left / F64(frames - from), right / F64(frames - from)};
}
} // namespace

TEST_F(GameConnectionSoundTest, TheFMODMixHoldsTheSoundsAtTheirDescriptionsVolume)
{
   // A steady half-scale tone on the FMOD device over its stand-in, rendered by hand.
   FmodStandinTest::Library fmod;
   ASSERT_TRUE(fmod.ok());
   Con::writeVariable("$_forceAllMainThread", "1");
   VL2Test::TempFolder folder;
   using namespace SFXTestMedia;
   std::string pcm;
   for (U32 i = 0; i < STANDIN_FMOD_MIX_RATE; i++)
      pcm += std::string("\x00\x40", 2); // 16384
   folder.write("level.wav", riffFile({formatChunk(1, 1, STANDIN_FMOD_MIX_RATE, 16), dataChunk(pcm)}));
   SFXFileStream::registerExtension(".wav", &SFXWavStream::create);
   FmodEngineTest::LibraryFolder libraries({{"libfmodex64.so", FmodEngineTest::exLibrary()},
                                            {"libfmod_event64.so", FmodEngineTest::eventLibrary()}});
   SFXFMODProvider::setLibraryFolder(libraries.path().c_str());
   {
      SFXFMODProvider provider;
      provider.init();
      SFXSystem::init();
      ASSERT_TRUE(SFXSystem::getSingleton()->createDevice("FMOD", "", false, 32, true));
      // The listener stands at the origin.
      eval(("datablock SFXDescription(QuarterDescription) { volume = 0.25; };"
            "datablock SFXDescription(HalfPlacedDescription) { volume = 0.5; is3D = true; "
            "referenceDistance = 10; maxDistance = 100; };"
            "datablock SFXProfile(QuarterProfile) { description = QuarterDescription; filename = \"" +
            folder.file("level.wav") +
            "\"; };"
            "datablock SFXProfile(HalfPlacedProfile) { description = HalfPlacedDescription; filename = \"" +
            folder.file("level.wav") + "\"; };")
               .c_str());

      GameConnection* client = new GameConnection();
      ASSERT_TRUE(NetTest::connectedLocally(client));
      GameConnection* server = GameConnection::getLocalClientConnection();
      GameBase* control = new GameBase();
      ASSERT_TRUE(control->registerWithSim());
      Sim::rootGroup()->addObject(control);
      server->setControlObject(control);
      passes(4);
      EXPECT_EQ(meanLevels(fmod.mix(480), 0), std::make_pair(0.0, 0.0));

      // 2D: both sides at the tone's level times the description's volume.
      EXPECT_EQ(SimTest::callMethod(server, {"play2D", "QuarterProfile"}), "1");
      passes(4);
      SFXSystem::update();
      std::pair<F64, F64> level = meanLevels(fmod.mix(4800), 0);
      EXPECT_NEAR(level.first, 0.5 * 0.25, 0.005);
      EXPECT_NEAR(level.second, 0.5 * 0.25, 0.005);
      std::vector<SFXSource*> sources = soundSources();
      ASSERT_FALSE(sources.empty());
      sources.back()->stop(-1.0f);
      SFXSystem::update();
      EXPECT_EQ(meanLevels(fmod.mix(480), 0), std::make_pair(0.0, 0.0));

      // 3D straight ahead at the reference distance: the description's volume; twice as far, the
      // sound system's linear falloff between the reference and the maximum distance takes its part.
      const struct
      {
         const char* transform;
         F64 gain;
      } placed[] = {{"0 10 0 1 0 0 0", 0.5},
                    {"0 20 0 1 0 0 0", 0.5 * (1.0 - (20.0 - 10.0) / (100.0 - 10.0))}};
      for (const auto& row : placed)
      {
         EXPECT_EQ(SimTest::callMethod(server, {"play3D", "HalfPlacedProfile", row.transform}), "1");
         passes(4);
         SFXSystem::update();
         level = meanLevels(fmod.mix(4800), 0);
         EXPECT_NEAR(level.first, 0.5 * row.gain, 0.005) << row.transform;
         EXPECT_NEAR(level.second, 0.5 * row.gain, 0.005) << row.transform;
         sources = soundSources();
         ASSERT_FALSE(sources.empty());
         sources.back()->stop(-1.0f);
         SFXSystem::update();
      }

      client->deleteObject();
      passes(2);
      SFXSystem::shutdown();
   }
   SFXFMODProvider::setLibraryFolder("");
   SFXFileStream::unregisterExtension(".wav");
   Con::writeVariable("$_forceAllMainThread", "");
}
