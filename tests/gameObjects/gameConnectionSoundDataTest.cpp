// Sound datablocks through the game connection's datablock events in one process: one of each
// sound class with values at the ends of their ranges crosses a linked pair of connection ends, is
// unpacked and preloaded again, and every field reads back as its wire form rounds it.

#include "gameObjects/gameConnection.h"
#include "sim/netTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
class GameConnectionSoundDataTest : public NetTest::NetFixture
{
protected:
   /// A linked pair whose server end is not the process's local client connection, so that the
   /// datablocks travel as events and are unpacked and preloaded as on a client.
   void sendDataBlocks()
   {
      GameConnection* client = new GameConnection();
      ASSERT_TRUE(NetTest::connectedLocally(client));
      GameConnection* server = GameConnection::getLocalClientConnection();
      ASSERT_TRUE(NetTest::connectedLocally(new GameConnection()));
      server->transmitDataBlocks(1);
      passes(40);
      EXPECT_TRUE(client->isEstablished());
      EXPECT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
   }
   /// A field as script reads it ("Object.field" or "Object.field[i]").
   std::string field(const std::string& path) { return eval(("return " + path + ";").c_str()); }
};

/// The value of n steps of a level sent in 6 bits.
F32 unit6(U32 n)
{
   return F32(n) / 63.0f;
}
/// The value of n steps of a ratio of 0..r sent in 7 bits.
F32 ratio7(U32 n, F32 r)
{
   return F32(n) / 127.0f * r;
}

struct SoundFieldRow
{
   const char* path;
   const char* sent;
   /// The text read back; empty when 'number' holds the value instead.
   const char* text;
   F32 number;
};
} // namespace

TEST_F(GameConnectionSoundDataTest, EverySoundClassReadsBackAsItsWireFormRoundsIt)
{
   const std::string longName(300, 'n');
   // SFXTrack is abstract: its part (description reference and parameters) travels with the profile
   // and the play list. A description made without "datablock" has no networked id and is named on
   // the wire.
   const std::string script =
       "new SFXDescription(EdgeLocalDescription) {};"
       "datablock SFXDescription(EdgeDescription) {"
       "   volume = 1; pitch = 2; priority = 0.5;"
       "   isLooping = 1; fadeLoops = 1; isStreaming = 1; is3D = 1; useCustomReverb = 1; useHardware = 1;"
       "   referenceDistance = 0; maxDistance = 1e30; rolloffFactor = 0; scatterDistance = \"0.1 -2 3e+06\";"
       "   coneInsideAngle = 360; coneOutsideAngle = 360; coneOutsideVolume = 0.5;"
       "   reverbDirect = 1000; reverbDirectHF = -10000; reverbRoom = -10000; reverbRoomHF = 0;"
       "   reverbObstruction = -10000; reverbObstructionLFRatio = 1; reverbOcclusion = 0;"
       "   reverbOcclusionLFRatio = 0.5; reverbOcclusionRoomRatio = 2.5; reverbOcclusionDirectRatio = 10;"
       "   reverbExclusion = -1; reverbExclusionLFRatio = 0; reverbOutsideVolumeHF = -5000;"
       "   reverbDopplerFactor = 10; reverbReverbRolloffFactor = 0.1; reverbRoomRolloffFactor = 3.3;"
       "   reverbAirAbsorptionFactor = 7; reverbFlags = 199;"
       "   fadeInTime = 0; fadeOutTime = 1e6; streamPacketSize = 255; streamReadAhead = 16;"
       "   fadeInEase = \"2 10 0.25 1e+06\"; fadeOutEase = \"0 0 -1 -1\";"
       "   parameters[0] = \"\"; parameters[7] = \"EdgeLastParameter\"; };"
       "datablock SFXProfile(EdgeProfile) { description = EdgeDescription; filename = \"\"; preload = 0;"
       "   parameters[7] = \"EdgeTrackParameter\"; };"
       "datablock SFXProfile(EdgeLocalProfile) { description = EdgeLocalDescription; preload = 1;"
       "   filename = \"game:/" +
       longName +
       "\"; };"
       "datablock SFXState(EdgeStateB) {};"
       "datablock SFXState(EdgeStateC) {};"
       "datablock SFXState(EdgeStateA) { includedStates[0] = EdgeStateB; excludedStates[3] = EdgeStateC; };"
       "datablock SFXEnvironment(EdgeEnvironment) {"
       "   envSize = 100; envDiffusion = 0; room = -10000; roomHF = 0; decayTime = 20; decayHFRatio = 0.1;"
       "   reflectionsDelay = 0.3; reverb = 2000; flags = 1048575; };"
       "datablock SFXAmbience(EdgeAmbience) { environment = EdgeEnvironment; soundTrack = EdgeProfile;"
       "   rolloffFactor = 0; dopplerFactor = 1e-30; states[0] = EdgeStateA; };"
       "datablock SFXPlayList(EdgePlayList) {"
       "   random = OrderedRandom; loopMode = Single; numSlotsToPlay = 16;"
       "   replay[15] = SkipIfPlaying; transitionIn[0] = StopAll; transitionOut[15] = Wait;"
       "   stateMode[15] = IgnoreWhenDeactivated;"
       "   fadeTimeIn[0] = 0; fadeTimeInVariance[0] = \"-1 2\"; volumeScale[15] = 1e6; pitchScale[0] = 0.001;"
       "   repeatCount[0] = 2147483647; repeatCount[15] = -1;"
       "   state[15] = EdgeStateA; track[0] = EdgeProfile; track[15] = EdgeLocalProfile; };";
   eval(script.c_str());
   for (const char* name : {"EdgeDescription", "EdgeProfile", "EdgeLocalProfile", "EdgeStateA",
                            "EdgeEnvironment", "EdgeAmbience", "EdgePlayList"})
      ASSERT_EQ(field(std::string(name) + ".getId() > 0"), "1") << name;

   ASSERT_NO_FATAL_FAILURE(sendDataBlocks());

   const SoundFieldRow rows[] = {
       // Levels in 6 bits: the low six bits of trunc(value * 63), so a pitch of 2 wraps.
       {"EdgeDescription.volume", "1", "", unit6(63)},
       {"EdgeDescription.pitch", "2", "", unit6(62)},
       {"EdgeDescription.priority", "0.5", "", unit6(31)},
       {"EdgeDescription.isLooping", "1", "1", 0},
       {"EdgeDescription.fadeLoops", "1", "1", 0},
       {"EdgeDescription.isStreaming", "1", "1", 0},
       {"EdgeDescription.is3D", "1", "1", 0},
       {"EdgeDescription.useCustomReverb", "1", "1", 0},
       {"EdgeDescription.useHardware", "1", "1", 0},
       {"EdgeDescription.sourceGroup", "", "", 0},
       // 32-bit floats as they are.
       {"EdgeDescription.referenceDistance", "0", "", 0.0f},
       {"EdgeDescription.maxDistance", "1e30", "", 1e30f},
       {"EdgeDescription.rolloffFactor", "0", "", 0.0f},
       {"EdgeDescription.scatterDistance", "0.1 -2 3e+06", "0.1 -2 3e+06", 0},
       // Angles in 9 bits.
       {"EdgeDescription.coneInsideAngle", "360", "360", 0},
       {"EdgeDescription.coneOutsideAngle", "360", "360", 0},
       {"EdgeDescription.coneOutsideVolume", "0.5", "", unit6(31)},
       // Ranged values in 14 bits, both ends.
       {"EdgeDescription.reverbDirect", "1000", "1000", 0},
       {"EdgeDescription.reverbDirectHF", "-10000", "-10000", 0},
       {"EdgeDescription.reverbRoom", "-10000", "-10000", 0},
       {"EdgeDescription.reverbRoomHF", "0", "0", 0},
       {"EdgeDescription.reverbObstruction", "-10000", "-10000", 0},
       {"EdgeDescription.reverbOcclusion", "0", "0", 0},
       {"EdgeDescription.reverbExclusion", "-1", "-1", 0},
       {"EdgeDescription.reverbOutsideVolumeHF", "-5000", "-5000", 0},
       // Ratios in 7 bits, floored.
       {"EdgeDescription.reverbObstructionLFRatio", "1", "", ratio7(127, 1.0f)},
       {"EdgeDescription.reverbOcclusionLFRatio", "0.5", "", ratio7(63, 1.0f)},
       {"EdgeDescription.reverbOcclusionRoomRatio", "2.5", "", ratio7(31, 10.0f)},
       {"EdgeDescription.reverbOcclusionDirectRatio", "10", "", ratio7(127, 10.0f)},
       {"EdgeDescription.reverbExclusionLFRatio", "0", "", 0.0f},
       {"EdgeDescription.reverbDopplerFactor", "10", "", 10.0f},
       {"EdgeDescription.reverbReverbRolloffFactor", "0.1", "", ratio7(1, 10.0f)},
       {"EdgeDescription.reverbRoomRolloffFactor", "3.3", "", ratio7(41, 10.0f)},
       {"EdgeDescription.reverbAirAbsorptionFactor", "7", "", ratio7(88, 10.0f)},
       // Flags in 6 bits: 64 and 128 stay behind.
       {"EdgeDescription.reverbFlags", "199", "7", 0},
       {"EdgeDescription.fadeInTime", "0", "", 0.0f},
       {"EdgeDescription.fadeOutTime", "1e6", "", 1e6f},
       {"EdgeDescription.streamPacketSize", "255", "255", 0},
       {"EdgeDescription.streamReadAhead", "16", "16", 0},
       {"EdgeDescription.fadeInEase", "2 10 0.25 1e+06", "2 10 0.25 1e+06", 0},
       {"EdgeDescription.fadeOutEase", "0 0 -1 -1", "0 0 -1 -1", 0},
       {"EdgeDescription.parameters[0]", "", "", 0},
       {"EdgeDescription.parameters[7]", "EdgeLastParameter", "EdgeLastParameter", 0},
       // The track part: a description by networked id and one by name.
       {"EdgeProfile.description", "EdgeDescription", "EdgeDescription", 0},
       {"EdgeProfile.filename", "", "", 0},
       {"EdgeProfile.preload", "0", "0", 0},
       {"EdgeProfile.parameters[0]", "", "", 0},
       {"EdgeProfile.parameters[7]", "EdgeTrackParameter", "EdgeTrackParameter", 0},
       {"EdgeLocalProfile.description", "EdgeLocalDescription", "EdgeLocalDescription", 0},
       {"EdgeLocalProfile.preload", "1", "1", 0},
       {"EdgeStateA.includedStates[0]", "EdgeStateB", "EdgeStateB", 0},
       {"EdgeStateA.includedStates[3]", "", "", 0},
       {"EdgeStateA.excludedStates[0]", "", "", 0},
       {"EdgeStateA.excludedStates[3]", "EdgeStateC", "EdgeStateC", 0},
       // Environments travel as 32-bit values; the ends of the ranges stay.
       {"EdgeEnvironment.envSize", "100", "", 100.0f},
       {"EdgeEnvironment.envDiffusion", "0", "", 0.0f},
       {"EdgeEnvironment.room", "-10000", "-10000", 0},
       {"EdgeEnvironment.roomHF", "0", "0", 0},
       {"EdgeEnvironment.decayTime", "20", "", 20.0f},
       {"EdgeEnvironment.decayHFRatio", "0.1", "", 0.1f},
       {"EdgeEnvironment.reflectionsDelay", "0.3", "", 0.3f},
       {"EdgeEnvironment.reverb", "2000", "2000", 0},
       {"EdgeEnvironment.flags", "1048575", "1048575", 0},
       {"EdgeAmbience.environment", "EdgeEnvironment", "EdgeEnvironment", 0},
       {"EdgeAmbience.soundTrack", "EdgeProfile", "EdgeProfile", 0},
       {"EdgeAmbience.rolloffFactor", "0", "", 0.0f},
       {"EdgeAmbience.dopplerFactor", "1e-30", "", 1e-30f},
       {"EdgeAmbience.states[0]", "EdgeStateA", "EdgeStateA", 0},
       {"EdgeAmbience.states[3]", "", "", 0},
       // Play lists: modes in 1 to 3 bits, the slot values as 32-bit values, references by id.
       {"EdgePlayList.random", "OrderedRandom", "OrderedRandom", 0},
       {"EdgePlayList.loopMode", "Single", "Single", 0},
       {"EdgePlayList.numSlotsToPlay", "16", "16", 0},
       {"EdgePlayList.replay[15]", "SkipIfPlaying", "SkipIfPlaying", 0},
       {"EdgePlayList.transitionIn[0]", "StopAll", "StopAll", 0},
       {"EdgePlayList.transitionOut[15]", "Wait", "Wait", 0},
       {"EdgePlayList.stateMode[15]", "IgnoreWhenDeactivated", "IgnoreWhenDeactivated", 0},
       {"EdgePlayList.fadeTimeIn[0]", "0", "", 0.0f},
       {"EdgePlayList.fadeTimeInVariance[0]", "-1 2", "-1 2", 0},
       {"EdgePlayList.volumeScale[15]", "1e6", "", 1e6f},
       {"EdgePlayList.pitchScale[0]", "0.001", "", 0.001f},
       {"EdgePlayList.repeatCount[0]", "2147483647", "2147483647", 0},
       {"EdgePlayList.repeatCount[15]", "-1", "-1", 0},
       {"EdgePlayList.state[15]", "EdgeStateA", "EdgeStateA", 0},
       {"EdgePlayList.track[0]", "EdgeProfile", "EdgeProfile", 0},
       {"EdgePlayList.track[15]", "EdgeLocalProfile", "EdgeLocalProfile", 0},
   };
   for (const SoundFieldRow& row : rows)
   {
      const std::string got = field(row.path);
      if (row.text[0] || std::string(row.sent).empty())
         EXPECT_EQ(got, row.text) << row.path << " sent " << row.sent;
      else
      {
         const F32 value = F32(std::strtod(got.c_str(), nullptr));
         EXPECT_NEAR(value, row.number, std::fabs(row.number) * 1e-5f + 1e-6f)
             << row.path << " sent " << row.sent << " read " << got;
      }
   }
   // A file name beyond 255 characters is cut on the wire.
   const std::string fileName = field("EdgeLocalProfile.filename");
   EXPECT_EQ(fileName, ("game:/" + longName).substr(0, 255));
}
