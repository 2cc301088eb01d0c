// Sound emitters over a local connection on the null sound device: the ghost owns the playing
// source, edits travel one setting at a time (only the last of two unsent edits), play and stop
// from the server, a file change while playing and while stopped, and the scale as the range.

#include "gameObjects/world/sfxEmitter.h"
#include "console/consoleTestSupport.h"
#include "console/engineAPI.h"
#include "core/stream/bitStream.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/world/editorKeeper.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/recordingDevice.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"
#include "sfx/media/sfxWavStream.h"
#include "sfx/null/sfxNullProvider.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTestMedia.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

// Drives a sound emitter as a server object made by script and as the client's ghost of it. SetUp
// supplies two WAV files, a null sound device and a local client, and place() then creates the
// emitter, ghosts it and fills the two pointers the tests share. A test edits the server side with
// eval() on the name Speaker, lets passes() carry the update across, and checks the ghost; without
// those passes the ghost still shows its former state. A derived fixture adds a recording device
// and reads the editor drawing back from the captured vertices.
class SFXEmitterTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      SFXTestMedia::writeFile(folder.file("beep.wav"), SFXTestMedia::wavFile(1, 1000, 8, 2000));
      SFXTestMedia::writeFile(folder.file("boop.wav"), SFXTestMedia::wavFile(1, 1000, 8, 1000));
      // The registry is reached through static calls and outlives the fixture, so TearDown has to
      // take the extension out again. It must be in place before an emitter opens its file.
      SFXFileStream::registerExtension(".wav", &SFXWavStream::create);
      provider.init();
      SFXSystem::init();
      // A fatal failure here leaves SetUp before the client is connected. Googletest then skips
      // the test body but still runs TearDown, which is why the pointers there are tested for
      // null.
      ASSERT_TRUE(SFXSystem::getSingleton()->createDevice("Null", "SFX Null Device", false, 8, true));
      connectLocalClient();
   }
   void TearDown() override
   {
      // A test that deletes the emitter itself must set this pointer to null afterwards, as the
      // track test does, or it would be deleted a second time here.
      if (emitter && !emitter->isDeleted())
         emitter->deleteObject();
      if (client && !client->isDeleted())
         client->deleteObject();
      passes(2);
      ShapeFixture::TearDown();
      // Started after the base set-up yet shut down after the base teardown, so the sound system
      // still exists while that teardown removes what is left.
      SFXSystem::shutdown();
      SFXFileStream::unregisterExtension(".wav");
   }

   /// A server emitter made by script with the fields, ghosted to the client.
   void place(const std::string& fields)
   {
      // The script returns the new object's id as text, which the lookup turns back into a
      // pointer. The cast gives null if the script failed or made something else, and the
      // assertion below catches that. Since assertions that return need a void function, the
      // results are handed over in members.
      emitter = dynamic_cast<SFXEmitter*>(
          Sim::lookupObject(eval(("return new SFXEmitter(Speaker) { " + fields + " };").c_str()).c_str()));
      ASSERT_NE(emitter, nullptr);
      Sim::rootGroup()->addObject(emitter);
      // Ghosting starts with the first emitter of a test. A later call in the same test finds it
      // running and only needs enough passes for the new object to arrive.
      if (server->isGhosting())
         passes(8);
      else
         startGhosting();
      ghost = dynamic_cast<SFXEmitter*>(emitter->clientObject());
      ASSERT_NE(ghost, nullptr);
   }

   std::string beep() { return folder.file("beep.wav"); }
   std::string boop() { return folder.file("boop.wav"); }

   VL2Test::TempFolder folder;
   SFXNullProvider provider;
   SFXEmitter* emitter = nullptr;
   // Belongs to the client side: the fixture deletes the emitter and the connection but never this
   // pointer. Each place() replaces it.
   SFXEmitter* ghost = nullptr;
};

TEST_F(SFXEmitterTest, TheGhostPlaysTheFileAndTheServerHasNoSource)
{
   place("fileName = \"" + beep() + "\"; maxDistance = 40; position = \"1 2 3\";");
   EXPECT_EQ(emitter->getSource(), nullptr);
   ASSERT_NE(ghost->getSource(), nullptr);
   EXPECT_TRUE(ghost->getSource()->isPlaying());
   // No scale was given in the fields: 40 on each axis is maxDistance read back, on the server and
   // on the ghost alike.
   EXPECT_EQ(ghost->getScale(), Point3F(40, 40, 40));
   EXPECT_EQ(emitter->getScale(), Point3F(40, 40, 40));
   EXPECT_EQ(ghost->transformRef().getPosition(), Point3F(1, 2, 3));
   EXPECT_EQ(eval("return Speaker.getSource();"), "");
   EXPECT_TRUE(emitter->isGhostable());
   EXPECT_NE(emitter->getTypeMask() & MarkerObjectType, 0u);
}

TEST_F(SFXEmitterTest, NeitherTrackNorFilePlaysNothingAndSaysNothing)
{
   // Opened before place() so that it also hears creation, registration and the first update.
   // Other log lines are allowed; only text naming the emitter class fails the test.
   ConsoleTest::LevelCapture capture;
   place("");
   EXPECT_EQ(ghost->getSource(), nullptr);
   for (const auto& line : capture.all())
      EXPECT_EQ(line.text.find("SFXEmitter"), std::string::npos) << line.text;
}

TEST_F(SFXEmitterTest, OnlyTheLastOfTwoUnsentEditsTravels)
{
   place("fileName = \"" + beep() + "\";");
   // Both edits run in one script call with no pass between them, so neither has been sent when
   // the second is made.
   eval("Speaker.volume = 0.5; Speaker.pitch = 2;");
   // Equality, not a bit test: the pitch edit has replaced the volume bit instead of joining it.
   // That is why other tests let passes run between edits that must both arrive.
   EXPECT_EQ(emitter->getDirty(), U32(SFXEmitter::PitchDirty));
   passes(4);
   EXPECT_EQ(ghost->getLocalDescription().mPitch, 2.0f);
   EXPECT_EQ(ghost->getLocalDescription().mVolume, 1.0f) << "the earlier edit is forgotten";
   EXPECT_EQ(ghost->getSource()->getPitch(), 2.0f);
   // Several fields may share a bit, as rotation does with the transform. A field with no bit
   // gives 0, so editing it marks nothing for sending.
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

// Calls the exported functions directly by address, inside and outside the scope that marks the
// engine as initialized, and uses the ghost's playback to see whether each call took effect.
TEST_F(SFXEmitterTest, ExportsBeforeStartUpSayWhatWasCalledAndDoNothing)
{
   place("fileName = \"" + beep() + "\";");
   ASSERT_TRUE(ghost->getSource()->isPlaying());
   // The export table yields a bare address, so this type must match the exported signature
   // exactly; the compiler cannot check the cast.
   typedef void (*Action)(EngineArgRecord<SFXEmitter*>);
   auto stop = Action(ConsoleTest::findExport("fnSFXEmitter_stop")->address());
   auto play = Action(ConsoleTest::findExport("fnSFXEmitter_play")->address());
   ConsoleTest::LevelCapture capture;
   stop({ghost});
   EXPECT_TRUE(ghost->getSource()->isPlaying()) << "the refused stop left the sound playing";
   {
      // The same call now succeeds, which shows that the earlier refusal came from the missing
      // initialization and not from the arguments. The scope ends with the block, so the play
      // after it is refused again.
      ConsoleTest::EngineInitializedScope started;
      stop({ghost});
      EXPECT_TRUE(ghost->getSource()->isStopped());
   }
   play({ghost});
   EXPECT_TRUE(ghost->getSource()->isStopped()) << "the refused play left the sound stopped";
   // A set folds repeated lines together, so a count of 1 below means the message appeared, not
   // that it appeared exactly once.
   std::set<std::string> lines;
   for (const auto& line : capture.all())
      lines.insert(line.text);
   for (const char* method : {"stop", "play"})
      EXPECT_EQ(
          lines.count(std::string("EngineAPI: Engine not initialized when calling SFXEmitter::") + method),
          1u)
          << method;
   ConsoleTest::EngineInitializedScope started;
   play({ghost});
   EXPECT_TRUE(ghost->getSource()->isPlaying());
}

TEST_F(SFXEmitterTest, AFileChangePlaysAtOnceWhenPlayingOrWithPlayOnAdd)
{
   place("fileName = \"" + beep() + "\"; playOnAdd = false;");
   // The status is stopped, not null: the source is created with the emitter even when playOnAdd
   // keeps it silent.
   EXPECT_EQ(ghost->getSource()->getStatus(), SFXStatusStopped) << "not played on add";
   eval("Speaker.play();");
   passes(4);
   ASSERT_TRUE(ghost->getSource()->isPlaying());
   // Kept as an id, since the file change replaces the source object. Comparing ids shows that a
   // new source was made without touching the old one.
   const SimObjectId first = ghost->getSource()->getId();
   eval(("Speaker.fileName = \"" + boop() + "\";").c_str());
   passes(4);
   ASSERT_NE(ghost->getSource(), nullptr);
   EXPECT_NE(ghost->getSource()->getId(), first);
   EXPECT_TRUE(ghost->getSource()->isPlaying()) << "it was playing";

   // Second half: with the sound stopped and playOnAdd off, neither reason to start the new file's
   // source holds, so it must exist but stay silent.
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
   // For {10, 20, 30} the range is 20, not the largest component. {1, 2, 3} would come to 2 in the
   // same way, but the reference distance of 5 lifts it to 5, and the client's own check then
   // makes that 5.01.
   const Case cases[] = {{{10, 20, 30}, 20, 20}, {{1, 2, 3}, 5, 5.01f}, {{50, 50, 50}, 50, 50}};
   for (const Case& c : cases)
   {
      emitter->setScale(c.scale);
      EXPECT_EQ(emitter->getLocalDescription().mMaxDistance, c.range);
      EXPECT_EQ(emitter->getScale(), Point3F(c.range, c.range, c.range));
      passes(4);
      EXPECT_FLOAT_EQ(ghost->getLocalDescription().mMaxDistance, c.ghostRange);
      // In the second case the ghost's description holds 5.01 while its scale still reads 5, so
      // the scale must come from the value received and not from the adjusted one.
      EXPECT_EQ(ghost->getScale(), Point3F(c.range, c.range, c.range)) << "the received range";
   }
}

TEST_F(SFXEmitterTest, ATrackWinsOverTheFileAndMayKeepItsOwnSettings)
{
   // The track plays beep while the emitter's own file is boop, and the track's volume and pitch
   // differ from the later edits, so each check can tell which side won.
   eval(("datablock SFXDescription(TrackDescription) { is3D = true; volume = 0.25; pitch = 0.5; };"
         "datablock SFXProfile(BeepTrack) { description = TrackDescription; filename = \"" +
         beep() + "\"; preload = false; };")
            .c_str());
   struct Row
   {
      bool trackOnly;
      /// Volume and pitch of the playing source after the emitter's edits.
      F32 volume;
      F32 pitch;
   };
   // With trackOnly the edits to 0.75 and 2 leave the source at the track's 0.25 and 0.5; without
   // it the source takes the edited values.
   const Row rows[] = {{true, 0.25f, 0.5f}, {false, 0.75f, 2.0f}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.trackOnly ? "track's description only" : "emitter's settings");
      place(std::string("track = BeepTrack; fileName = \"") + boop() +
            "\"; useTrackDescriptionOnly = " + (row.trackOnly ? "true" : "false") + ";");
      ASSERT_NE(ghost->getSource(), nullptr);
      EXPECT_EQ(ghost->getSource()->getTrack(), Sim::lookupObject("BeepTrack")) << "the track plays";
      EXPECT_TRUE(ghost->getSource()->isPlaying());
      // Each edit gets its own passes, because a second unsent edit would make the first one be
      // forgotten.
      eval("Speaker.volume = 0.75;");
      passes(4);
      eval("Speaker.pitch = 2;");
      passes(4);
      eval("Speaker.position = \"4 5 6\";");
      passes(4);
      EXPECT_FLOAT_EQ(ghost->getSource()->getVolume(), row.volume);
      EXPECT_FLOAT_EQ(ghost->getSource()->getPitch(), row.pitch);
      EXPECT_EQ(ghost->getSource()->getTransform().getPosition(), Point3F(4, 5, 6))
          << "the transform always moves the sound";
      // The next row creates another emitter under the same name, so this one has to go first, and
      // the passes let its ghost go too.
      emitter->deleteObject();
      emitter = nullptr;
      passes(4);
   }
}

// A track or source group an update names that the client cannot find: the resolver's line as an
// error; the track held becomes none, so the emitter's own file plays, and the group stays as it
// was.
TEST_F(SFXEmitterTest, ATrackOrGroupTheClientCannotFindIsReportedAndNotKept)
{
   eval(("datablock SFXDescription(LooseDescription) {};"
         "new SFXProfile(LooseTrack) { description = LooseDescription; filename = \"" +
         beep() +
         "\"; preload = false; };"
         "datablock SFXProfile(KeptTrack) { description = LooseDescription; filename = \"" +
         beep() +
         "\"; preload = false; };"
         "new SFXSource(HeldGroup) { description = LooseDescription; };"
         "new SFXSource(LostGroup) { description = LooseDescription; };")
            .c_str());
   // Starts from a track and group the client can resolve, so that losing the one and keeping the
   // other can both be seen afterwards.
   place("track = KeptTrack; fileName = \"" + boop() + "\"; sourceGroup = HeldGroup;");
   SimObject* held = Sim::lookupObject("HeldGroup");
   ASSERT_EQ(ghost->getLocalDescription().mSourceGroup, held);
   ASSERT_EQ(ghost->getTrack(), Sim::lookupObject("KeptTrack"));
   const struct
   {
      const char* edit;
      const char* gone;
      const char* error;
   } rows[] = {
       {"Speaker.track = LooseTrack;", "LooseTrack.delete();",
        "sfxResolve - Could not resolve local SFXTrack datablock with name 'LooseTrack'"},
       {"Speaker.sourceGroup = LostGroup;", "LostGroup.delete();",
        "sfxReadAndResolve - no SFXSource 'LostGroup'"},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.edit);
      // The update is written while the server has the object and read after it has gone.
      eval(row.edit);
      // The update is packed and read by hand, since passes() would deliver it before the object
      // could be deleted. The order matters: pack while the name exists, delete, rewind the same
      // stream, then read.
      std::vector<U8> buffer(4096);
      BitStream stream(buffer.data(), S32(buffer.size()));
      emitter->packUpdate(server, SFXEmitter::DirtyUpdate, &stream);
      eval(row.gone);
      stream.setBitPosition(0);
      ConsoleTest::LevelCapture capture;
      ghost->unpackUpdate(client, &stream);
      EXPECT_TRUE(capture.has(ConsoleLogLevelError, row.error));
      // In the first row the failed lookup clears KeptTrack. The second row names only a group and
      // finds the track still empty, as no regular update runs between the rows.
      EXPECT_EQ(ghost->getTrack(), nullptr);
      EXPECT_EQ(ghost->getLocalDescription().mSourceGroup, held);
      ASSERT_NE(ghost->getSource(), nullptr) << "the emitter's own file";
      // A source playing a named track would carry LooseDescription. Finding the emitter's own
      // description here proves that the source was built from its file.
      EXPECT_EQ(ghost->getSource()->getTrack()->getDescription(), &ghost->getLocalDescription());
   }
}

// An emitter keeps no pointer to a deleted track or source group: each field then reads empty.
// What it named before is no longer watched.
TEST_F(SFXEmitterTest, ADeletedTrackOrSourceGroupLeavesTheEmitterWithoutIt)
{
   // The fields are moved to the new objects before the old ones are deleted. If the emitter still
   // watched the old ones, their deletion would wrongly empty the fields checked next.
   eval("datablock SFXDescription(HeldDescription) {};"
        "datablock SFXProfile(OldTrack) { description = HeldDescription; };"
        "datablock SFXProfile(NewTrack) { description = HeldDescription; };"
        "new SFXSource(OldGroup) { description = HeldDescription; };"
        "new SFXSource(NewGroup) { description = HeldDescription; };"
        "new SFXEmitter(HeldSpeaker) { track = OldTrack; sourceGroup = OldGroup; };"
        "HeldSpeaker.track = NewTrack; HeldSpeaker.sourceGroup = NewGroup;"
        "OldTrack.delete(); OldGroup.delete();");
   for (const char* field : {"track", "sourceGroup"})
   {
      SCOPED_TRACE(field);
      EXPECT_EQ(eval((std::string("return HeldSpeaker.") + field + ";").c_str()),
                std::string(field) == "track" ? "NewTrack" : "NewGroup");
   }
   eval("NewTrack.delete(); NewGroup.delete();");
   for (const char* field : {"track", "sourceGroup"})
      EXPECT_EQ(eval((std::string("return HeldSpeaker.") + field + ";").c_str()), "") << field;
   // This emitter was not made by place(), so TearDown does not know of it.
   eval("HeldSpeaker.delete();");
}

TEST_F(SFXEmitterTest, OlderLevelsProfileAndChannelResolveOnTheServer)
{
   // The script function stands for the channel lookup and knows only channel 2; other values
   // return empty text. $ran is a witness that stays 0 unless a field's text is executed as
   // script.
   eval("datablock SFXDescription(LegacyDescription) { is3D = true; };"
        "datablock SFXProfile(LegacyProfile) { description = LegacyDescription; };"
        "new SFXSource(MusicGroup) { description = LegacyDescription; };"
        "$ran = 0;"
        "function sfxOldChannelToGroup(%channel) { if (%channel == 2) return MusicGroup; return \"\"; }");
   struct Row
   {
      const char* fields;
      bool track;
      bool group;
      const char* error;
   };
   const Row rows[] = {
       {"profile = LegacyProfile;", true, false, nullptr},
       {"profile = NoSuchTrack;", false, false,
        "SFXEmitter::onAdd - No SFXTrack 'NoSuchTrack' in SFXEmitter"},
       {"channel = 2;", false, true, nullptr},
       {"channel = 7;", false, false, "SFXEmitter::onAdd - could not resolve channel '7' to SFXSource"},
       // Only a number reaches the script line.
       {"channel = \"2 ); $ran = 1; ( 2\";", false, false,
        "SFXEmitter::onAdd - could not resolve channel '2 ); $ran = 1; ( 2' to SFXSource"},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.fields);
      ConsoleTest::LevelCapture capture;
      SFXEmitter* made = dynamic_cast<SFXEmitter*>(Sim::lookupObject(
          eval((std::string("return new SFXEmitter(Legacy) { ") + row.fields + " };").c_str()).c_str()));
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(made->getTrack() != nullptr, row.track);
      if (row.track)
      {
         EXPECT_EQ(made->getTrack(), Sim::lookupObject("LegacyProfile"));
         EXPECT_EQ(eval("return Legacy.profile;"), "") << "the field is emptied once resolved";
      }
      if (row.group)
      {
         EXPECT_EQ(made->getLocalDescription().mSourceGroup, Sim::lookupObject("MusicGroup"));
         EXPECT_EQ(eval("return Legacy.channel;"), "");
      }
      if (row.error)
      {
         bool said = false;
         for (const auto& line : capture.all())
            said = said ||
                   (line.level == ConsoleLogLevelError && line.text.find(row.error) != std::string::npos);
         EXPECT_TRUE(said);
         // An unresolved value stays as it was.
         EXPECT_NE(eval("return Legacy.profile @ Legacy.channel;"), "");
      }
      // Checked for every row, though only the quoted channel text could change it: run as script,
      // it would set the variable to 1.
      EXPECT_EQ(eval("return $ran;"), "0");
      made->deleteObject();
   }
}

/// The emitter's editor drawing on a recording device.
class SFXEmitterDrawingTest : public SFXEmitterTest
{
protected:
   // These settings are static and would carry over into later tests. Restoring them here also
   // covers a test that a failed assertion ends early.
   void TearDown() override
   {
      SFXEmitter::smRenderEmitters = false;
      SFXEmitter::smRenderPointDistance = 5.0f;
      SFXEmitter::smRenderRadialIncrements = 5.0f;
      SFXEmitter::smRenderSweepIncrements = 5.0f;
      SFXEmitter::smRenderColorRangeSphere = ColorI(200, 0, 0, 90);
      SFXEmitterTest::TearDown();
   }
   static U32 packed(const ColorI& color) { return GFXVertexColor(color).packed; }
   // Assumes the draw was made with this vertex format. The pointer looks into the recorded draw
   // and must not be used after the draws are cleared.
   static const GFXVertexPCT* verticesOf(const GFXTest::RecordingDevice::Draw& draw)
   {
      return reinterpret_cast<const GFXVertexPCT*>(draw.vertices.data());
   }
   void listenAt(const Point3F& at)
   {
      MatrixF transform;
      transform.setPosition(at);
      SFXSystem::getSingleton()->setListener(0, transform, Point3F(0, 0, 0));
   }
   /// The points of the point-list draws (a long list is drawn in chunks).
   std::vector<GFXVertexPCT> drawnPoints() const
   {
      // Copies the vertices, so the result outlives a later clear of the draws. In a point list
      // one primitive is one vertex, so the primitive count gives the end of each range.
      std::vector<GFXVertexPCT> points;
      for (const auto& draw : device.draws)
         if (draw.type == GFXPointList)
            points.insert(points.end(), verticesOf(draw) + draw.startVertex,
                          verticesOf(draw) + draw.startVertex + draw.primitiveCount);
      return points;
   }

   GFXTest::RecordingDevice device;
};

TEST_F(SFXEmitterDrawingTest, TheMarkerShowsPlaybackAndTheListenersRange)
{
   // With the emitter at the origin and a range of 10, a listener at 5 is in range and one at 50
   // is out.
   place("fileName = \"" + beep() + "\"; is3D = true; maxDistance = 10; position = \"0 0 0\";");
   const struct
   {
      const char* script;
      Point3F listener;
      ColorI color;
   } rows[] = {
       {"Speaker.play();", Point3F(0, 5, 0), SFXEmitter::smRenderColorPlayingInRange},
       {"Speaker.play();", Point3F(0, 50, 0), SFXEmitter::smRenderColorPlayingOutOfRange},
       {"Speaker.stop();", Point3F(0, 5, 0), SFXEmitter::smRenderColorStoppedInRange},
       {"Speaker.stop();", Point3F(0, 50, 0), SFXEmitter::smRenderColorStoppedOutOfRange},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.script);
      eval(row.script);
      passes(4);
      listenAt(row.listener);
      // The server object shows its ghost's playback; the ghost its own.
      for (SFXEmitter* shown : {emitter, ghost})
      {
         device.draws.clear();
         shown->drawEditorMarker(nullptr, nullptr, nullptr);
         ASSERT_FALSE(device.draws.empty());
         EXPECT_EQ(verticesOf(device.draws[0])->color.packed, packed(row.color));
         EXPECT_TRUE(device.draws[0].state.blendEnable);
         EXPECT_FALSE(device.draws[0].state.zWriteEnable);
         // Not selected and not asked for: no range feedback.
         EXPECT_TRUE(drawnPoints().empty());
      }
   }
   // Without any source the status is the null one.
   eval("Speaker.fileName = \"\";");
   passes(4);
   EXPECT_EQ(ghost->playbackStatusForEditor(), S32(SFXStatusNull));
}

TEST_F(SFXEmitterDrawingTest, TheRangeFeedbackShowsTheSphereAndAttenuatedConePoints)
{
   place("fileName = \"" + beep() + "\"; is3D = true; referenceDistance = 1; maxDistance = 20;");
   SFXSystem::getSingleton()->setDistanceModel(SFXDistanceModelLinear);
   ghost->setFlag(SimObject::selected, true);
   ghost->drawEditorMarker(nullptr, nullptr, nullptr);
   // The cube, the sphere in its colour, then the points of the inner cone (all around).
   const U32 sphere = packed(SFXEmitter::smRenderColorRangeSphere);
   bool sphereDrawn = false;
   for (const auto& draw : device.draws)
      sphereDrawn = sphereDrawn || (draw.type != GFXPointList && verticesOf(draw)->color.packed == sphere);
   EXPECT_TRUE(sphereDrawn);
   const std::vector<GFXVertexPCT> points = drawnPoints();
   ASSERT_FALSE(points.empty());
   // Ties the reported counter to the points really drawn, so the later checks can rely on the
   // counter alone.
   EXPECT_EQ(points.size(), ghost->lastFeedbackPoints());
   // The first point lies 5 along the forward axis, at the linear attenuation of 5 between 1 and 20.
   EXPECT_NEAR(points[0].point.len(), 5.0f, 1e-4f);
   // At distance 5 the linear loss is (5 - 1) / (20 - 1) = 4/19, leaving about 0.789; times 255
   // and cut to a whole number this is an alpha of 201.
   const U32 expectedAlpha = U32(255.0f * (1.0f - 4.0f / 19.0f));
   EXPECT_EQ(GFXVertexColor(ColorI(0, 0, 255, U8(expectedAlpha))).packed, points[0].color.packed);
   const U32 normal = ghost->lastFeedbackPoints();

   // Steps that are not positive and finite count as 5 for the draw; the settings keep them.
   const F32 bad[] = {0.0f, -1.0f, std::numeric_limits<F32>::quiet_NaN(),
                      std::numeric_limits<F32>::infinity()};
   for (F32 value : bad)
   {
      SCOPED_TRACE(value);
      // Spoils one setting at a time and puts it back to 5, so an unchanged point count shows that
      // the fallback works for each of the three by itself.
      for (F32* setting : {&SFXEmitter::smRenderPointDistance, &SFXEmitter::smRenderRadialIncrements,
                           &SFXEmitter::smRenderSweepIncrements})
      {
         *setting = value;
         device.draws.clear();
         ghost->drawRangeFeedback();
         EXPECT_EQ(ghost->lastFeedbackPoints(), normal);
         *setting = 5.0f;
      }
   }

   // A long range keeps within the point budget; a sphere without alpha is not drawn.
   SFXEmitter::smRenderColorRangeSphere = ColorI(200, 0, 0, 0);
   // One edit per update: two unsent edits send only the last.
   for (const char* edit : {"Speaker.maxDistance = 100000;", "Speaker.coneInsideAngle = 90;",
                            "Speaker.coneOutsideAngle = 180;", "Speaker.coneOutsideVolume = 0.5;"})
   {
      eval(edit);
      passes(4);
   }
   device.draws.clear();
   ghost->drawRangeFeedback();
   // At a step of 5 a range of 100000 would need 20000 points along a single direction, so only a
   // limit on the total keeps the count below 65536.
   EXPECT_GT(ghost->lastFeedbackPoints(), 0u);
   EXPECT_LT(ghost->lastFeedbackPoints(), 65536u);
   for (const auto& draw : device.draws)
      EXPECT_EQ(draw.type, GFXPointList) << "no sphere";
   // Inner, outer and outside cones each add points in their colour.
   std::set<U32> colours;
   // The mask drops the alpha, which varies with attenuation, and leaves one value per cone. The
   // angles of 90 and 180 and the outside volume of 0.5 set above give all three regions something
   // to show.
   for (const GFXVertexPCT& point : drawnPoints())
      colours.insert(point.color.packed & 0xFFFFFF);
   EXPECT_EQ(colours.size(), 3u);

   // Shown for every emitter when asked, and never for a 2D sound.
   ghost->setFlag(SimObject::selected, false);
   SFXEmitter::smRenderEmitters = true;
   device.draws.clear();
   ghost->drawEditorMarker(nullptr, nullptr, nullptr);
   EXPECT_FALSE(drawnPoints().empty());
   eval("Speaker.is3D = false;");
   passes(4);
   device.draws.clear();
   ghost->drawEditorMarker(nullptr, nullptr, nullptr);
   EXPECT_TRUE(drawnPoints().empty());
}

TEST_F(SFXEmitterDrawingTest, OnlyTheEditorGetsTheMarker)
{
   place("fileName = \"" + beep() + "\";");
   // Must come before the first submission, because the view state is taken from the device each
   // time.
   device.applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
   SceneTest::PrivateScene scene;
   RenderPassManager* pass = SimTest::make<RenderPassManager>();
   WorldTest::EditorKeeper* keeper = new WorldTest::EditorKeeper;
   pass->addManager(keeper);
   // Clears the keeper and builds a new render state on each call, so the result counts one
   // submission alone.
   const auto submitted = [&]()
   {
      keeper->kept.clear();
      SceneRenderState state(&scene.manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      ghost->submitRenderInstances(&state);
      return keeper->kept.size();
   };
   EXPECT_EQ(submitted(), 0u);
   SceneManager::setEditorEnabled(true);
   EXPECT_EQ(submitted(), 1u);
   // The flag is static. The checks above do not return on failure, so this line is reached and
   // later tests start with the editor off.
   SceneManager::setEditorEnabled(false);
}
} // namespace
