// Event sources over the stand-in: made by the FMOD device's plug-in when the sound system plays a
// designer event, counted, holding their group's data, and passing fades, volume, pitch, placement
// and User0 parameters to their FMOD instance.

#include "sfx/fmod/sfxFMODEventTestSupport.h"

#include "sfx/fmod/sfxFMODEventSource.h"
#include "sfx/fmod/sfxFMODProvider.h"
#include "sfx/sfxParameter.h"

using namespace FmodEngineTest;
using ConsoleTest::LevelCapture;

class SFXFMODEventSourceTest : public FMODProjectFixture
{
protected:
   // The device has to exist before a test can get an event source. The event is then found by the
   // joined names of project, group and event, here "P", "music" and "theme".
   void SetUp() override
   {
      FMODProjectFixture::SetUp();
      ASSERT_TRUE(createFMODDevice());
      ASSERT_TRUE(declareProject("P", writeProject("weapons.fev", standardProject())));
      theme = Sim::lookupObjectOf<SFXFMODEvent>("P_music_theme");
      ASSERT_TRUE(theme);
   }

   // Null stands for two outcomes: the sound system made no source, or it made one of another
   // type. Where only the first will do, a test asks the system directly.
   SFXFMODEventSource* createSource(SFXTrack* track)
   {
      return dynamic_cast<SFXFMODEventSource*>(system->createSource(track));
   }

   SFXFMODEvent* theme = nullptr;
};

TEST_F(SFXFMODEventSourceTest, SourcesAreCountedAndHoldTheirGroupsData)
{
   // The default of -1 tells a variable that was never registered from a true count of zero.
   EXPECT_EQ(Con::readIntVariable("$SFX::Device::fmodNumEventSources", -1), 0);
   SFXFMODEventSource* first = createSource(theme);
   ASSERT_TRUE(first);
   EXPECT_EQ(Con::readIntVariable("$SFX::Device::fmodNumEventSources", -1), 1);
   SFXFMODEventSource* second = createSource(theme);
   ASSERT_TRUE(second);
   EXPECT_EQ(Con::readIntVariable("$SFX::Device::fmodNumEventSources", -1), 2);
   // The data is loaded once for the group, while each of the two sources has an instance of its
   // own.
   EXPECT_EQ(events.getInt("loads:music"), 1);
   EXPECT_EQ(events.getInt("instances"), 2);

   // A script load keeps the data past the last source.
   SFXFMODEventGroup* music = theme->getEventGroup();
   EXPECT_TRUE(music->loadData());
   first->deleteObject();
   second->deleteObject();
   EXPECT_EQ(Con::readIntVariable("$SFX::Device::fmodNumEventSources", -1), 0);
   EXPECT_TRUE(music->isDataLoaded());
   EXPECT_EQ(events.getInt("loadedGroups"), 1);

   SFXFMODEventSource* third = createSource(theme);
   ASSERT_TRUE(third);
   // The script gives up its hold while the third source still has one, so the data stays until
   // that source is deleted. Deleting the source first would not show that a source alone keeps
   // the data.
   music->freeData();
   EXPECT_TRUE(music->isDataLoaded());
   third->deleteObject();
   EXPECT_FALSE(music->isDataLoaded());
   EXPECT_EQ(events.getInt("loadedGroups"), 0);
   EXPECT_EQ(events.getInt("instances"), 0);
}

TEST_F(SFXFMODEventSourceTest, NoSourceWhileTheEventPlaysAtItsInstanceLimit)
{
   // "theme" plays at most two instances at once.
   SFXFMODEventSource* first = createSource(theme);
   // Making both sources succeeds before either plays.
   SFXFMODEventSource* second = createSource(theme);
   ASSERT_TRUE(first && second);
   first->play();
   second->play();
   LevelCapture log;
   // Asked of the system itself, so null means no source of any type rather than a failed cast.
   EXPECT_FALSE(system->createSource(theme));
   EXPECT_TRUE(log.has(ConsoleLogLevelError, "Max Playbacks issue?"));
   // The refused attempt leaves no trace: the count stays at the two playing sources and the
   // group's data is not loaded again.
   EXPECT_EQ(Con::readIntVariable("$SFX::Device::fmodNumEventSources", -1), 2);
   EXPECT_EQ(events.getInt("loads:music"), 1);

   // Once one stops there is room again.
   first->stop(0.0f);
   // The first source still exists here, only stopped, so it is playing instances that use up the
   // limit and not sources. A failure is noted without leaving the test, hence the null check
   // before the last delete.
   SFXFMODEventSource* third = createSource(theme);
   EXPECT_TRUE(third);
   first->deleteObject();
   second->deleteObject();
   if (third)
      third->deleteObject();

   // The stand-in's own limit serves events without one.
   events.setInstanceLimit(1);
   SFXFMODEvent* click = Sim::lookupObjectOf<SFXFMODEvent>("P_ui_click");
   SFXFMODEventSource* playing = createSource(click);
   ASSERT_TRUE(playing);
   playing->play();
   // Without this the message from the refused "theme" source would satisfy the next check.
   log.clear();
   EXPECT_FALSE(createSource(click));
   EXPECT_TRUE(log.has(ConsoleLogLevelError, "Max Playbacks issue?"));
   playing->deleteObject();
   EXPECT_EQ(Con::readIntVariable("$SFX::Device::fmodNumEventSources", -1), 0);
}

TEST_F(SFXFMODEventSourceTest, PlayPauseAndStopDriveTheInstance)
{
   SFXFMODEventSource* source = createSource(theme);
   ASSERT_TRUE(source);
   FMOD_EVENT* handle = source->getHandle();
   // Property 36 holds the fade-in in milliseconds and 37 the fade-out. The event's own fade-in is
   // 0, the value expected back after a stop.
   EXPECT_EQ(events.intProperty(handle, 36), 0);

   source->play(2.5f);
   EXPECT_EQ(source->getStatus(), SFXStatusPlaying);
   EXPECT_EQ(events.value(handle, "started"), 1.0f);
   // The fade-in given to play overrides the event's own for this playback: 2.5 seconds become
   // 2500.
   EXPECT_EQ(events.intProperty(handle, 36), 2500);

   // Pausing twice changes nothing more; play resumes without a restart.
   source->pause();
   source->pause();
   EXPECT_EQ(source->getStatus(), SFXStatusPaused);
   EXPECT_EQ(events.value(handle, "paused"), 1.0f);
   // Starts are made to fail during the resume, so a play that restarted the event instead of
   // unpausing it would not reach the playing status. The failure is lifted again below, as later
   // plays need a real start.
   fmod.failNext("FMOD_Event_Start", FMOD_ERR_EVENT_FAILED, -1);
   source->play();
   EXPECT_EQ(source->getStatus(), SFXStatusPlaying);
   EXPECT_EQ(events.value(handle, "paused"), 0.0f);
   fmod.failNext("FMOD_Event_Start", 0, 0);

   // A faded stop leaves the status to the next refresh; the own fade-in comes back.
   source->stop(1.0f);
   EXPECT_EQ(events.value(handle, "stopImmediate"), 0.0f);
   // Must come before getStatus, which refreshes the status and would turn it to stopped.
   EXPECT_EQ(source->getLastStatus(), SFXStatusPlaying);
   EXPECT_EQ(events.intProperty(handle, 36), 0);
   EXPECT_EQ(source->getStatus(), SFXStatusStopped);

   source->play();
   source->stop(0.0f);
   EXPECT_EQ(events.value(handle, "stopImmediate"), 1.0f);
   // Pausing a stopped source must not turn it into a paused one.
   source->pause();
   EXPECT_EQ(source->getStatus(), SFXStatusStopped);

   // A start FMOD refuses leaves the status alone.
   fmod.failNext("FMOD_Event_Start", FMOD_ERR_INVALID_HANDLE, 1);
   LevelCapture log;
   source->play();
   EXPECT_TRUE(log.has(ConsoleLogLevelError,
                       "SFXFMODEventSoure::play() - failed to start event: FMOD_ERR_INVALID_HANDLE"));
   EXPECT_EQ(source->getStatus(), SFXStatusStopped);

   // Fade times set on the source reach the instance as milliseconds.
   source->setFadeTimes(0.25f, 1.5f);
   EXPECT_EQ(events.intProperty(handle, 36), 250);
   EXPECT_EQ(events.intProperty(handle, 37), 1500);
   source->play(3.0f);
   source->stop();
   // The 3000 of the last play gives way to 250, the time set on the source, and not to the 0 the
   // event began with.
   EXPECT_EQ(events.intProperty(handle, 36), 250);
   source->deleteObject();
}

TEST_F(SFXFMODEventSourceTest, VolumePitchAndPlacementReachTheInstance)
{
   SFXFMODEventSource* source = createSource(theme);
   ASSERT_TRUE(source);
   FMOD_EVENT* handle = source->getHandle();
   source->setVolume(0.25f);
   EXPECT_FLOAT_EQ(events.value(handle, "volume"), 0.25f);
   source->setPitch(1.5f);
   // The instance takes pitch as an offset from normal speed, so a factor of 1.5 arrives as 0.5.
   EXPECT_FLOAT_EQ(events.value(handle, "pitch"), 0.5f);

   MatrixF transform;
   transform.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   source->setTransform(transform);
   // FMOD's axes: y and z exchanged.
   EXPECT_FLOAT_EQ(events.value(handle, "positionX"), 1.0f);
   EXPECT_FLOAT_EQ(events.value(handle, "positionY"), 3.0f);
   EXPECT_FLOAT_EQ(events.value(handle, "positionZ"), 2.0f);
   // Counted from here because setTransform has already sent attributes. The cone and the
   // distances then add one call each.
   int calls = fmod.getInt("calls:FMOD_Event_Set3DAttributes");
   source->setCone(10.0f, 20.0f, 0.5f);
   source->setMinMaxDistance(3.0f, 30.0f);
   EXPECT_EQ(fmod.getInt("calls:FMOD_Event_Set3DAttributes"), calls + 2);
   source->deleteObject();
}

TEST_F(SFXFMODEventSourceTest, OnlyUser0ParametersReachTheEvent)
{
   SFXFMODEventSource* source = createSource(theme);
   ASSERT_TRUE(source);
   FMOD_EVENT* handle = source->getHandle();
   SFXParameter* intensity = SFXParameter::find(ConsoleTest::intern("intensity"));
   ASSERT_TRUE(intensity);
   source->addParameter(intensity);
   intensity->setValue(7.0f);
   // The project gives this parameter a value of 2, so 7 can only come from the change just made.
   EXPECT_FLOAT_EQ(events.parameter(handle, "intensity"), 7.0f);

   // A User0 parameter the event lacks reports on every change; other channels never reach FMOD.
   Con::evaluateScript(
       "new SFXParameter(ForeignParameter) { internalName = \"foreign\"; channel = \"User0\"; range = \"0 "
       "10\"; };"
       "new SFXParameter(LoudnessParameter) { internalName = \"intensity2\"; channel = \"Volume\"; };");
   SFXParameter* foreign = Sim::lookupObjectOf<SFXParameter>("ForeignParameter");
   SFXParameter* loudness = Sim::lookupObjectOf<SFXParameter>("LoudnessParameter");
   ASSERT_TRUE(foreign && loudness);
   source->addParameter(foreign);
   source->addParameter(loudness);
   LevelCapture log;
   // Taken after the parameters are added, so an unchanged count shows that a change on the
   // "Volume" channel does not even look for an event parameter.
   int calls = fmod.getInt("calls:FMOD_Event_GetParameter");
   loudness->setValue(0.5f);
   EXPECT_EQ(fmod.getInt("calls:FMOD_Event_GetParameter"), calls);
   // Two different values within the range make two real changes, and clearing the log before each
   // shows that the second is reported as well.
   for (F32 value : {3.0f, 4.0f})
   {
      log.clear();
      foreign->setValue(value);
      EXPECT_TRUE(log.has(ConsoleLogLevelError, "SFXFMODEventSource::_onParameterEvent - could not access "
                                                "parameter 'foreign' of event 'music/theme'"));
   }
   EXPECT_FLOAT_EQ(events.parameter(handle, "intensity"), 7.0f);
   source->deleteObject();
}

TEST_F(SFXFMODEventSourceTest, OtherTracksAreLeftToTheSoundSystem)
{
   // The plug-in is called without the sound system in between, so the null result for a null
   // track is its own answer.
   SFXFMODPlugin plugin;
   EXPECT_EQ(plugin.createSource(nullptr), nullptr);
   SFXSource* source = plugin.createSource(theme);
   EXPECT_TRUE(dynamic_cast<SFXFMODEventSource*>(source));
   if (source)
      source->deleteObject();
}

TEST_F(SFXFMODEventSourceTest, AStopFMODRefusesIsReportedUnlessTheInstanceIsGone)
{
   SFXFMODEventSource* source = createSource(theme);
   ASSERT_TRUE(source);
   FMOD_EVENT* handle = source->getHandle();
   struct Row
   {
      FMOD_RESULT code;
      const char* error;
      /// The fade-in the instance keeps after the stop.
      int fadeIn;
   };
   // Both rows start from a fade-in of 2500. After the reported refusal it returns to the source's
   // own 0; with an invalid handle the stop ends before restoring it, so 2500 remains.
   const Row rows[] = {
       // Any other refusal is reported and the source's own fade-in still comes back.
       {FMOD_RESULT(33), "SFXFMODEventSource::stop() - failed to stop event: FMOD_ERR_INTERNAL", 0},
       // An instance that has already gone ends the stop silently.
       {FMOD_ERR_INVALID_HANDLE, nullptr, 2500},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.code);
      source->play(2.5f);
      ASSERT_EQ(source->getStatus(), SFXStatusPlaying);
      // Set for a single call and only once the source plays, so the stop below is refused and the
      // second stop of the same round goes through.
      fmod.failNext("FMOD_Event_Stop", row.code, 1);
      LevelCapture log;
      source->stop(1.0f);
      std::vector<std::string> errors;
      for (const LevelCapture::Line& line : log.all())
         if (line.level == ConsoleLogLevelError)
            errors.push_back(line.text);
      // Comparing the whole list also catches extra errors, and for the silent row it demands that
      // there are none.
      EXPECT_EQ(errors, row.error ? std::vector<std::string>{row.error} : std::vector<std::string>{});
      EXPECT_EQ(events.intProperty(handle, 36), row.fadeIn);
      // This stop is accepted and leaves the source stopped for the next row. The fade-in is read
      // before it, since a successful stop may restore that value too.
      source->stop(0.0f);
      EXPECT_EQ(source->getStatus(), SFXStatusStopped);
   }
   source->deleteObject();
}
