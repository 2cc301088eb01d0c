// Sources on the driven clocks: fades, groups, loops and the fade points, distance attenuation,
// values set by script across description edits, the cone checks and the scatter.

#include "sfx/sfxSystemTestSupport.h"

#include "console/scriptObjectTestSupport.h"
#include "sfx/sfxEngineTypes.h"

#include <vector>

namespace
{
// The row decides what happens to the sound or its group once a step's checks have run. None falls
// to the default branch of the switch. PlayGroup and PauseGroup go through the group pointer,
// which is null unless the row sets inGroup, so only rows with that flag may use them.
enum Action
{
   None,
   Play,
   Stop,
   Pause,
   PlayGroup,
   PauseGroup,
};

/// At 'at' milliseconds: the expected attenuated volume (skipped when negative) and status
/// (skipped when Null) are checked, then the action runs.
struct Step
{
   // Counted from the start of the row, not from the step before. The steps must stand in rising
   // order, because the test advances by the unsigned difference step.at - now, and a smaller
   // value would wrap to a huge advance.
   U32 at;
   // The value expected just before the step's action, so a Play or Stop in the same step cannot
   // have influenced it yet.
   F32 volume;
   SFXStatus status;
   Action action;
   // The fade time in seconds handed to play, stop or pause. With the default of -1 the
   // description's own time applies: the first row plays without an argument and still rises over
   // its 1.0 s fadeInTime, reaching 0.256 after 256 ms.
   F32 argument = -1.0f;
};

// One scenario with a sound of its own. Rows are filled by position, so a field added or moved
// here shifts the values in each row of the table.
struct Timeline
{
   const char* name;
   F32 fadeInTime;
   // Applies to a stop without an argument and to the natural end of the file. With 0.5 s on a
   // 2000 ms file the fade starts at 1500 ms, so at 1792 ms there are 208 ms left and the volume
   // is 208 / 500 = 0.416.
   F32 fadeOutTime;
   bool looping;
   // False in the looping row, where the volume stays 1.0 at 1280 ms. That is 280 ms into the
   // second pass of a 1000 ms file, and a fade-in started afresh there would give 280 / 500 =
   // 0.56.
   bool fadeLoops;
   U32 fileMilliseconds;
   /// The sound sits in a playing group source.
   bool inGroup;
   std::vector<Step> steps;
};

class SFXSourceTest : public SFXSystemFixture
{
};
} // namespace

TEST_F(SFXSourceTest, TimelinesFollowTheFadesAndTheGroup)
{
   const SFXStatus playing = SFXStatusPlaying, stopped = SFXStatusStopped, paused = SFXStatusPaused,
                   any = SFXStatusNull;
   // The volumes follow from linear fades. A stop over 1.0 s at 512 ms leaves 1 - 0.512 = 0.488 at
   // 1024 ms, and a pause over 0.5 s at 256 ms leaves 1 - 256 / 500 = 0.488 at 512 ms. While such
   // a fade runs the status is still playing; it turns to stopped or paused when the fade is over,
   // so the rows check the final status some way past that moment, for example at 1536 ms for a
   // fade that ends at 1512 ms.
   const Timeline timelines[] = {
       {"fade in",
        1.0f,
        0.0f,
        false,
        false,
        10000,
        false,
        {{0, -1, any, Play},
         {256, 0.256f, playing, None},
         {512, 0.512f, playing, None},
         {1024, 1.0f, playing, None}}},
       {"fade out on stop",
        0.0f,
        0.0f,
        false,
        false,
        10000,
        false,
        {{0, -1, any, Play},
         {512, 1.0f, playing, Stop, 1.0f},
         {1024, 0.488f, playing, None},
         {1536, -1, stopped, None}}},
       {"automatic fade out before the end",
        0.5f,
        0.5f,
        false,
        false,
        2000,
        false,
        {{0, -1, any, Play},
         {256, 0.512f, playing, None},
         {1024, 1.0f, playing, None},
         {1792, 0.416f, playing, None},
         {2112, -1, stopped, None}}},
       {"play during a fade out turns it round",
        0.0f,
        0.0f,
        false,
        false,
        10000,
        false,
        {{0, -1, any, Play},
         {512, 1.0f, playing, Stop, 1.0f},
         {1024, 0.488f, playing, Play},
         {1280, 0.768f, playing, None},
         {1600, -1, playing, None}}},
       {"pause with a fade",
        0.0f,
        0.0f,
        false,
        false,
        10000,
        false,
        {{0, -1, any, Play},
         {256, 1.0f, playing, Pause, 0.5f},
         {512, 0.488f, playing, None},
         {832, -1, paused, None}}},
       {"stop while paused ignores the fade-out time",
        0.0f,
        1.0f,
        false,
        false,
        10000,
        false,
        {{0, -1, any, Play},
         {128, -1, playing, Pause, 0.0f},
         {192, -1, paused, Stop},
         {256, -1, stopped, None}}},
       {"a loop without fadeLoops fades in once and never out",
        0.5f,
        0.5f,
        true,
        false,
        1000,
        false,
        {{0, -1, any, Play},
         {256, 0.512f, playing, None},
         {768, 1.0f, playing, None},
         {1280, 1.0f, playing, None},
         {2304, 1.0f, playing, None}}},
       {"crossing fade points meet at in + out / 2",
        0.8f,
        0.4f,
        false,
        false,
        1000,
        false,
        {{0, -1, any, Play}, {512, 0.512f / 1.1f, playing, None}}},
       {"a paused group holds the play request",
        0.0f,
        0.0f,
        false,
        false,
        10000,
        true,
        {{0, -1, any, PauseGroup},
         {64, -1, stopped, Play},
         {128, -1, stopped, PlayGroup},
         {192, 1.0f, playing, None}}},
       {"pausing the group pauses the sound without its fade",
        0.0f,
        1.0f,
        false,
        false,
        10000,
        true,
        {{0, -1, any, Play},
         {128, -1, playing, PauseGroup},
         {192, -1, paused, PlayGroup},
         {256, -1, playing, None}}},
   };

   ASSERT_TRUE(createNullDevice());
   for (const Timeline& line : timelines)
   {
      SCOPED_TRACE(line.name);
      // Each row gets its own description and profile, so no fade setting carries over from the
      // row before.
      SFXDescription* desc = description(
          [&](SFXDescription& d)
          {
             d.mFadeInTime = line.fadeInTime;
             d.mFadeOutTime = line.fadeOutTime;
             d.mIsLooping = line.looping;
             d.mFadeLoops = line.fadeLoops;
          });
      SFXSound* played = sound(profile(desc, line.fileMilliseconds));
      ASSERT_NE(played, nullptr);
      SFXSource* group = nullptr;
      if (line.inGroup)
      {
         // A source without a track serves as the group. It is registered before it takes the
         // sound in, and it is playing before the first step, so a row that wants a held group has
         // to pause it itself, as the one with PauseGroup at 0 ms does.
         group = new SFXSource(nullptr, description());
         ASSERT_TRUE(group->registerWithSim());
         group->addObject(played);
         group->play();
      }

      U32 now = 0;
      for (const Step& step : line.steps)
      {
         SCOPED_TRACE(step.at);
         // Time moves before the checks, so a step sees the effect of the actions of earlier steps
         // only. The first step of each row lies at 0 and advances by nothing.
         advanceInSteps(step.at - now);
         now = step.at;
         if (step.volume >= 0.0f)
         {
            EXPECT_NEAR(played->getAttenuatedVolume(), step.volume, 1e-4f);
         }
         if (step.status != SFXStatusNull)
         {
            EXPECT_EQ(played->getStatus(), step.status);
         }
         switch (step.action)
         {
         case Play:
            // Playing during a fade-out turns the fade into a rise instead of starting from
            // silence. In that row the stop came at 512 ms with 1.0 s, and 768 ms later, at 1280
            // ms, the volume is expected to be 0.768.
            played->play(step.argument);
            break;
         case Stop:
            // A sound that is already paused has nothing to fade: in its row the stop comes at 192
            // ms with a fade-out time of 1.0 s, yet the status is stopped at 256 ms.
            played->stop(step.argument);
            break;
         case Pause:
            played->pause(step.argument);
            break;
         case PlayGroup:
            group->play();
            break;
         case PauseGroup:
            // The zero fade pauses the group at once. The sound in it has a fade-out time of 1.0 s
            // and must nevertheless be paused 64 ms later, which shows that its own fade is not
            // used.
            group->pause(0.0f);
            break;
         default:
            break;
         }
      }
      // Deleting a group deletes its members, so the sound is deleted directly only when it sits
      // in no group. Doing both would delete it twice.
      if (group)
         group->deleteObject();
      else
         played->deleteObject();
   }
}

// The group a sound reads its volume from follows the sound from group to group.
TEST_F(SFXSourceTest, ASoundFollowsTheGroupItIsIn)
{
   ASSERT_TRUE(createNullDevice());
   SFXSound* played = sound(profile(description(), 10000));
   ASSERT_NE(played, nullptr);
   SFXSource* half = new SFXSource(nullptr, description());
   SFXSource* quarter = new SFXSource(nullptr, description());
   SimGroup* plain = new SimGroup();
   // The casts give the braced list a single element type, since it mixes SFXSource and SimGroup
   // pointers. All three are registered before the sound is moved into them.
   for (SimObject* group :
        {static_cast<SimObject*>(half), static_cast<SimObject*>(quarter), static_cast<SimObject*>(plain)})
      ASSERT_TRUE(group->registerWithSim());
   SimTest::inRoot(plain);
   half->setVolume(0.5f);
   quarter->setVolume(0.25f);
   half->play();
   quarter->play();
   played->play();

   // The expected volume is the group's volume times the sound's own 1.0. A plain SimGroup is no
   // source and scales nothing, hence 1.0. Neighbouring rows differ, so a volume kept from the
   // previous group would fail, and the last row checks coming back to a group already left.
   struct Move
   {
      SimGroup* group;
      F32 volume;
   } moves[] = {{half, 0.5f}, {quarter, 0.25f}, {plain, 1.0f}, {half, 0.5f}};
   for (const Move& move : moves)
   {
      // An object belongs to one SimGroup at a time, so adding it here also takes it out of the
      // group it was in.
      move.group->addObject(played);
      advanceInSteps(32);
      EXPECT_NEAR(played->getAttenuatedVolume(), move.volume, 1e-4f) << move.group->getIdString();
      // For the plain group the cast gives null, and the sound must then report no source group at
      // all.
      EXPECT_EQ(played->getSourceGroup(), dynamic_cast<SFXSource*>(move.group));
   }
   // The last move put the sound back into this group, so it is deleted along with it and needs no
   // call of its own.
   half->deleteObject();
   quarter->deleteObject();
   plain->deleteObject();
}

TEST_F(SFXSourceTest, DistanceAttenuationFollowsTheModel)
{
   // The logarithmic rows follow min / (min + rolloff * (distance - min)), with the distance held
   // at the maximum: rolloff 2 at 3 units gives 1 / (1 + 2 * 2) = 0.2, and 50 units with a maximum
   // of 5 give 1 / (1 + 4) = 0.2. The linear rows follow 1 - (distance - min) / (max - min), so 3
   // units between 1 and 5 give 0.5. Where a formula would divide zero by zero or by zero, as with
   // min = 0 at distance 0 or max = min, the gain is 1.
   struct Gain
   {
      const char* name;
      SFXDistanceModel model;
      F32 rolloff;
      F32 minDistance;
      F32 maxDistance;
      F32 distance;
      F32 expected;
   } gains[] = {
       {"logarithmic at 3 units", SFXDistanceModelLogarithmic, 1.0f, 1.0f, 100.0f, 3.0f, 1.0f / 3.0f},
       {"logarithmic with rolloff 2", SFXDistanceModelLogarithmic, 2.0f, 1.0f, 100.0f, 3.0f, 0.2f},
       {"logarithmic stops at the max distance", SFXDistanceModelLogarithmic, 1.0f, 1.0f, 5.0f, 50.0f, 0.2f},
       {"logarithmic with no reference distance", SFXDistanceModelLogarithmic, 1.0f, 0.0f, 5.0f, 0.0f, 1.0f},
       {"linear half way", SFXDistanceModelLinear, 1.0f, 1.0f, 5.0f, 3.0f, 0.5f},
       {"linear inside the reference distance", SFXDistanceModelLinear, 1.0f, 1.0f, 5.0f, 0.5f, 1.0f},
       {"linear beyond the max distance", SFXDistanceModelLinear, 1.0f, 1.0f, 5.0f, 9.0f, 0.0f},
       {"linear with max = min", SFXDistanceModelLinear, 1.0f, 2.0f, 2.0f, 3.0f, 1.0f},
   };

   ASSERT_TRUE(createNullDevice());
   SFXDescription* desc = description([](SFXDescription& d) { d.mIs3D = true; });
   SFXProfile* track = profile(desc, 10000);
   for (const Gain& gain : gains)
   {
      SCOPED_TRACE(gain.name);
      // Model and rolloff belong to the sound system, not to the sound, so each row sets both and
      // none depends on the row before.
      system->setDistanceModel(gain.model);
      system->setRolloffFactor(gain.rolloff);
      SFXSound* played = sound(track);
      ASSERT_NE(played, nullptr);
      played->setMinMaxDistance(gain.minDistance, gain.maxDistance);
      MatrixF at;
      at.setPosition(Point3F(0.0f, gain.distance, 0.0f));
      played->setTransform(at);
      played->setVolume(0.8f);
      played->play();
      // The attenuation is worked out during the source update, so one interval has to pass before
      // the volume is read.
      advance(SFXSystem::SourceUpdateInterval);
      // The sound's own volume multiplies the distance gain: the first row expects 0.8 / 3, about
      // 0.267.
      EXPECT_NEAR(played->getAttenuatedVolume(), 0.8f * gain.expected, 1e-5f);
      EXPECT_NEAR(played->getDistToListener(), gain.distance, 1e-5f);
      played->deleteObject();
   }
}

TEST_F(SFXSourceTest, ScriptValuesSurviveADescriptionEdit)
{
   ASSERT_TRUE(createNullDevice());
   SFXDescription* desc = description([](SFXDescription& d) { d.mVolume = 0.5f; });
   SFXProfile* track = profile(desc, 1000);
   // Both sounds share the description. One gets values of its own and the other none, so the
   // second shows what the edit delivers when nothing holds it back.
   SFXSound* custom = sound(track);
   SFXSound* plain = sound(track);
   custom->setVolumeCustom(0.3f);
   custom->setFadeTimesCustom(2.0f, -1.0f);

   desc->mVolume = 0.8f;
   desc->mPitch = 1.5f;
   desc->mFadeInTime = 4.0f;
   desc->mConeInsideAngle = 400;
   // The edited fields reach the existing sounds through this call, which is why all of them are
   // set first.
   desc->inspectPostApply();

   EXPECT_FLOAT_EQ(custom->getVolume(), 0.3f);
   EXPECT_FLOAT_EQ(custom->getFadeInTime(), 2.0f);
   // Only the values set on the sound itself are kept. Its pitch was never set, so it takes the
   // description's new 1.5 like any other sound.
   EXPECT_FLOAT_EQ(custom->getPitch(), 1.5f);
   EXPECT_FLOAT_EQ(plain->getVolume(), 0.8f);
   EXPECT_FLOAT_EQ(plain->getFadeInTime(), 4.0f);
   // The edit was validated before the sources read it.
   EXPECT_FLOAT_EQ(plain->getConeInsideAngle(), 360.0f);
}

TEST_F(SFXSourceTest, ScriptSettersCheckAndTheEngineSettersClamp)
{
   ASSERT_TRUE(createNullDevice());
   SFXSound* played = sound(profile(description(), 1000));
   {
      VL2Test::ConsoleCapture capture;
      EXPECT_FALSE(played->setConeChecked(400.0f, 90.0f, 2.0f));
      EXPECT_TRUE(capture.contains("SFXSource.setCone() - 'innerAngle' must be between 0 and 360"));
      EXPECT_FALSE(capture.contains("'outerAngle'"));
      EXPECT_TRUE(capture.contains("SFXSource.setCone() - 'outsideVolume' must be between 0 and 1"));
   }
   EXPECT_FLOAT_EQ(played->getConeInsideAngle(), 360.0f);
   EXPECT_FLOAT_EQ(played->getConeOutsideVolume(), 1.0f);
   // A refused call must not mark the cone as custom either, for the flag tells which values
   // belong to the sound rather than to its description.
   EXPECT_EQ(played->getCustomFlags() & SFXSource::CustomCone, 0u);
   {
      // An outer angle out of range alone is named alone and changes nothing either.
      VL2Test::ConsoleCapture capture;
      EXPECT_FALSE(played->setConeChecked(90.0f, -1.0f, 0.5f));
      EXPECT_TRUE(capture.contains("SFXSource.setCone() - 'outerAngle' must be between 0 and 360"));
      EXPECT_FALSE(capture.contains("'innerAngle'"));
      EXPECT_FALSE(capture.contains("'outsideVolume'"));
   }
   // The 90 degrees and the 0.5 of the refused call were within range, so an inner angle still at
   // 360 shows that one bad argument keeps the good ones from being stored.
   EXPECT_FLOAT_EQ(played->getConeInsideAngle(), 360.0f);
   EXPECT_EQ(played->getCustomFlags() & SFXSource::CustomCone, 0u);

   // An outer angle smaller than the inner one is accepted and raised to it, here from 45 to 90.
   EXPECT_TRUE(played->setConeChecked(90.0f, 45.0f, 0.5f));
   EXPECT_FLOAT_EQ(played->getConeOutsideAngle(), 90.0f);
   EXPECT_NE(played->getCustomFlags() & SFXSource::CustomCone, 0u);

   played->setCone(-10.0f, 400.0f, 2.0f);
   EXPECT_FLOAT_EQ(played->getConeInsideAngle(), 0.0f);
   EXPECT_FLOAT_EQ(played->getConeOutsideAngle(), 360.0f);
   EXPECT_FLOAT_EQ(played->getConeOutsideVolume(), 1.0f);

   // One value goes to both setters to show their different ranges: volume is held between 0 and
   // 1, pitch between 0.001 and 2. So 5.0 becomes 1.0 and 2.0, and 0.0 stays 0.0 as a volume but
   // becomes 0.001 as a pitch.
   struct Clamp
   {
      F32 value;
      F32 volume;
      F32 pitch;
   } clamps[] = {{1.5f, 1.0f, 1.5f}, {0.0f, 0.0f, 0.001f}, {5.0f, 1.0f, 2.0f}, {-1.0f, 0.0f, 0.001f}};
   for (const Clamp& clamp : clamps)
   {
      SCOPED_TRACE(clamp.value);
      played->setVolumeCustom(clamp.value);
      played->setPitchCustom(clamp.value);
      EXPECT_FLOAT_EQ(played->getVolume(), clamp.volume);
      EXPECT_FLOAT_EQ(played->getPitch(), clamp.pitch);
   }
}

namespace
{
/// Calls the free export 'name' of signature Sig with the values as the export receives them.
template<class R, class Sig, class... V>
EngineReturnValueType<R> callFunctionExport(const char* name, V... values)
{
   typedef typename EngineFunctionRecordOf<Sig>::type Record;
   // The check below cannot be an ASSERT, which Google Test allows only in functions returning
   // void. An unknown name is therefore recorded as a failure and answered with an empty value,
   // without calling through a null pointer.
   const EngineFunctionInfo* info = ConsoleTest::findExport(name);
   EXPECT_NE(info, nullptr) << name;
   if (!info)
      return EngineReturnValueType<R>();
   // Nothing verifies this cast. R and Sig must match the export's real signature, or the call
   // reads its arguments and result wrongly.
   auto function = reinterpret_cast<EngineReturnValueType<R> (*)(Record)>(info->address());
   return function(Record{values...});
}

std::string textOf(const UTF16* text)
{
   // The temporary String lives until the std::string to be returned has been built from its
   // characters, so no pointer outlives it. Null text becomes an empty string.
   return text ? String(text).chars() : "";
}
} // namespace

// A host drives sources, sounds, states and the system's settings through the export table as
// scripts do through the console; before start-up every export refuses.
TEST_F(SFXSourceTest, HostsPlayAndSetSoundsThroughTheExports)
{
   using ConsoleTest::callMethodExport;
   ASSERT_TRUE(createNullDevice());
   SFXSound* played = sound(profile(description(), 1000));
   ASSERT_NE(played, nullptr);
   SFXSource* source = played;
   {
      // This block has to run before the initialized scope below is opened. False and 0.0 are
      // merely the empty answers of a refused call, so the logged errors are what proves the
      // refusal.
      ConsoleTest::LevelCapture capture;
      EXPECT_FALSE((callMethodExport<bool, bool()>("fnSFXSource_isPlaying", source)));
      EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                              "EngineAPI: Engine not initialized when calling SFXSource::isPlaying"));
      capture.clear();
      EXPECT_FLOAT_EQ((callFunctionExport<F32, F32()>("fnsfxGetDopplerFactor")), 0.0f);
      EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                              "EngineAPI: Engine not initialized when calling sfxGetDopplerFactor"));
   }
   ConsoleTest::EngineInitializedScope initialized;
   callMethodExport<void, void(F32)>("fnSFXSource_setVolume", source, 0.5f);
   EXPECT_FLOAT_EQ((callMethodExport<F32, F32()>("fnSFXSource_getVolume", source)), 0.5f);
   callMethodExport<void, void(F32)>("fnSFXSource_setPitch", source, 5.0f);
   EXPECT_FLOAT_EQ((callMethodExport<F32, F32()>("fnSFXSource_getPitch", source)), 2.0f);
   callMethodExport<void, void(F32, F32)>("fnSFXSource_setFadeTimes", source, 0.25f, 0.5f);
   EXPECT_FLOAT_EQ((callMethodExport<F32, F32()>("fnSFXSource_getFadeInTime", source)), 0.25f);
   EXPECT_FLOAT_EQ((callMethodExport<F32, F32()>("fnSFXSource_getFadeOutTime", source)), 0.5f);
   // The duration is in seconds: a 1000 ms file gives 1.0.
   EXPECT_FLOAT_EQ((callMethodExport<F32, F32()>("fnSFXSound_getDuration", played)), 1.0f);
   EXPECT_TRUE((callMethodExport<bool, bool()>("fnSFXSound_isReady", played)));

   // With a zero fade the status changes within the call, so it can be read without advancing the
   // clocks.
   callMethodExport<void, void(F32)>("fnSFXSource_play", source, 0.0f);
   EXPECT_TRUE((callMethodExport<bool, bool()>("fnSFXSource_isPlaying", source)));
   EXPECT_EQ(textOf(callMethodExport<const char*, const char*()>("fnSFXSource_getStatus", source)),
             "Playing");
   callMethodExport<void, void(F32)>("fnSFXSource_stop", source, 0.0f);
   EXPECT_TRUE((callMethodExport<bool, bool()>("fnSFXSource_isStopped", source)));
   {
      ConsoleTest::LevelCapture capture;
      EXPECT_EQ((callMethodExport<SFXParameter*, SFXParameter*(S32)>("fnSFXSource_getParameter", source, 3)),
                nullptr);
      EXPECT_TRUE(capture.has(ConsoleLogLevelError, "SFXSource::getParameter - index out of range: 3"));
      // A null parameter changes nothing.
      callMethodExport<void, void(SFXParameter*)>("fnSFXSource_removeParameter", source, nullptr);
      EXPECT_EQ((callMethodExport<S32, S32()>("fnSFXSource_getParameterCount", source)), 0);
   }

   callFunctionExport<void, void(F32)>("fnsfxSetDopplerFactor", 2.0f);
   EXPECT_FLOAT_EQ((callFunctionExport<F32, F32()>("fnsfxGetDopplerFactor")), 2.0f);
   {
      ConsoleTest::LevelCapture capture;
      callFunctionExport<void, void(F32)>("fnsfxSetRolloffFactor", 0.0f);
      EXPECT_TRUE(capture.has(ConsoleLogLevelError, "sfxSetRolloffFactor - factor must be >0"));
   }
   // Pairs of export name and prototype, compared character by character, so a renamed parameter
   // or changed spacing in a declaration fails here too.
   const char* const prototypes[][2] = {
       {"fnsfxCreateDevice",
        "bool sfxCreateDevice( const char* provider, const char* device, bool useHardware, S32 maxBuffers )"},
       {"fnsfxDeleteDevice", "void sfxDeleteDevice()"},
       {"fnsfxDeleteWhenStopped", "void sfxDeleteWhenStopped( SFXSource* source )"},
       {"fnsfxDumpSources", "void sfxDumpSources( bool includeGroups )"},
       {"fnsfxDumpSourcesToString", "const char* sfxDumpSourcesToString( bool includeGroups )"},
       {"fnsfxGetAvailableDevices", "const char* sfxGetAvailableDevices()"},
       {"fnsfxGetDeviceInfo", "const char* sfxGetDeviceInfo()"},
       {"fnsfxGetDistanceModel", "SFXDistanceModel sfxGetDistanceModel()"},
       {"fnsfxGetDopplerFactor", "F32 sfxGetDopplerFactor()"},
       {"fnsfxGetRolloffFactor", "F32 sfxGetRolloffFactor()"},
       {"fnsfxSetDistanceModel", "void sfxSetDistanceModel( SFXDistanceModel model )"},
       {"fnsfxSetDopplerFactor", "void sfxSetDopplerFactor( F32 value )"},
       {"fnsfxSetRolloffFactor", "void sfxSetRolloffFactor( F32 value )"},
       {"fnsfxStopAndDelete", "void sfxStopAndDelete( SFXSource* source )"},
       {"fnsfxStop", "void sfxStop( SFXSource* source )"},
       // A host hears the status as the enumeration's value, and the prototype says so.
       {"cbSFXSource_onStatusChange", "virtual void onStatusChange( SFXStatus newStatus )"},
       {"cbSFXSource_onParameterValueChange",
        "virtual void onParameterValueChange( SFXParameter* parameter )"},
   };
   for (const auto& prototype : prototypes)
      EXPECT_STREQ(ConsoleTest::exportPrototype(prototype[0]), prototype[1]);
   // The distance model crosses the interface as the enumeration's value; scripts see its name.
   const struct
   {
      // Held as a plain integer so that the last row can pass 7, which is no model. It must read
      // back as Linear, and since the row before it sets Logarithmic, that result cannot be a
      // leftover.
      S32 set;
      S32 read;
      const char* name;
   } models[] = {{SFXDistanceModelLogarithmic, SFXDistanceModelLogarithmic, "Logarithmic"},
                 {SFXDistanceModelLinear, SFXDistanceModelLinear, "Linear"},
                 {SFXDistanceModelLogarithmic, SFXDistanceModelLogarithmic, "Logarithmic"},
                 {7, SFXDistanceModelLinear, "Linear"}};
   for (const auto& model : models)
   {
      callFunctionExport<void, void(SFXDistanceModel)>("fnsfxSetDistanceModel", SFXDistanceModel(model.set));
      EXPECT_EQ(S32(callFunctionExport<SFXDistanceModel, SFXDistanceModel()>("fnsfxGetDistanceModel")),
                model.read)
          << model.set;
      EXPECT_EQ(Con::evaluateScript("return sfxGetDistanceModel();"), std::string(model.name)) << model.set;
   }
   callFunctionExport<void, void(F32)>("fnsfxSetDopplerFactor", 1.0f);

   // A null source does nothing.
   callFunctionExport<void, void(SFXSource*)>("fnsfxStop", nullptr);
   callFunctionExport<void, void(SFXSource*)>("fnsfxDeleteWhenStopped", nullptr);
}

TEST_F(SFXSourceTest, ScriptFunctionsPlaceSourcesWhereTheirArgumentsSay)
{
   ASSERT_TRUE(createNullDevice());
   SFXDescription* desc = description([](SFXDescription& d) { d.mIs3D = true; });
   SFXProfile* track = profile(desc, 10000);
   const std::string file = mFolder.file("placed.wav");
   SFXTestMedia::writeFile(file, SFXTestMedia::wavFile(1, 1000, 8, 10000));
   const std::string t = std::to_string(track->getId());
   // The two ways to name a sound in these calls: the id of a track, or the id of a description
   // followed by a quoted file name.
   const std::string d = std::to_string(desc->getId()) + ", \"" + file + "\"";
   struct Case
   {
      std::string call;
      Point3F position;
      bool playing;
   };
   const Case cases[] = {
       {"sfxPlay(" + t + ", \"1 2 3\")", Point3F(1, 2, 3), true},
       {"sfxPlay(" + t + ", 4, 5, 6)", Point3F(4, 5, 6), true},
       // Two numbers after the track are neither form: the sound plays at the origin.
       {"sfxPlay(" + t + ", 7, 8)", Point3F(0, 0, 0), true},
       {"sfxCreateSource(" + t + ", 1, 2, 3)", Point3F(1, 2, 3), false},
       {"sfxCreateSource(" + d + ", 4, 5, 6)", Point3F(4, 5, 6), false},
       {"sfxPlayOnce(" + t + ", 7, 8, 9, 0)", Point3F(7, 8, 9), true},
       {"sfxPlayOnce(" + d + ", 3, 2, 1)", Point3F(3, 2, 1), true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.call);
      const std::string id = Con::evaluateScript(("return " + c.call + ";").c_str());
      // The script answers with the id of the source as text. An answer that is not the id of a
      // source gives null and ends the test.
      SFXSource* source = Sim::lookupObjectOf<SFXSource>(id.c_str());
      ASSERT_NE(source, nullptr);
      EXPECT_EQ(source->getTransform().getPosition(), c.position);
      EXPECT_EQ(source->isPlaying(), c.playing);
      // What these functions start they leave to be deleted when it stops.
      EXPECT_EQ(system->isPlayOnce(source), c.playing);
   }

   // A source already playing is played again and answered with its own id.
   SFXSound* played = sound(track);
   ASSERT_NE(played, nullptr);
   played->play();
   EXPECT_EQ(Con::evaluateScript(("return sfxPlay(" + std::to_string(played->getId()) + ");").c_str()),
             std::string(played->getIdString()));
   EXPECT_TRUE(played->isPlaying());
   // Playing an existing source by its id does not hand it over for deletion, so whoever created
   // it can go on using it after it stops.
   EXPECT_FALSE(system->isPlayOnce(played));
}

// The scatter moves each axis with a distance by up to that distance either way and leaves the
// others; its draws come from the sound system's own generator, never the game's.
TEST_F(SFXSourceTest, ScatterMovesOnlyTheAxesWithADistance)
{
   ASSERT_TRUE(createNullDevice());
   SFXDescription* desc = description(
       [](SFXDescription& d)
       {
          d.mIs3D = true;
          d.mScatterDistance = Point3F(3.0f, 0.0f, 0.5f);
       });
   SFXProfile* track = profile(desc, 1000);
   // A copy of the state, not a reference, so that it stays as it was while the sounds are
   // scattered.
   const MRandomLCG gameBefore = globalRandomGenerator;
   bool movedX = false;
   for (U32 i = 0; i < 20; i++)
   {
      SFXSound* source = sound(track);
      MatrixF at;
      at.setPosition(Point3F(10.0f, 20.0f, 30.0f));
      // The scatter offsets the position the source has at that moment, so the transform is set
      // first. The bounds below are 10 ± 3 and 30 ± 0.5.
      source->setTransform(at);
      source->_scatterTransform();
      const Point3F p = source->getTransform().getPosition();
      EXPECT_GE(p.x, 7.0f);
      EXPECT_LE(p.x, 13.0f);
      // Compared exactly, because an axis with distance 0 must not change even by rounding.
      EXPECT_EQ(p.y, 20.0f);
      EXPECT_GE(p.z, 29.5f);
      EXPECT_LE(p.z, 30.5f);
      // Gathered over all rounds, since a single draw may happen to leave x where it was.
      movedX = movedX || p.x != 10.0f;
      source->deleteObject();
   }
   EXPECT_TRUE(movedX);
   // Drawing from copies leaves the game's generator untouched by the check itself. Equal next
   // numbers mean that none was drawn from it during the rounds.
   MRandomLCG gameAfter = globalRandomGenerator;
   MRandomLCG gameExpected = gameBefore;
   EXPECT_EQ(gameAfter.next31(), gameExpected.next31());
}
