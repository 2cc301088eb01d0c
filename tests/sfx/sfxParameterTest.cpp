// Parameters drive the channels of the sources attached to them; markers tell a source's script
// when playback passes a position.

#include "sfx/sfxSystemTestSupport.h"

#include "console/scriptEval.h"
#include "console/scriptObjectTestSupport.h"
#include "core/strings/internTable.h"
#include "sfx/sfxModifier.h"
#include "sfx/sfxParameter.h"

#include <limits>

namespace
{
// Listens to one parameter's signal. Whatever is not a value change is counted as a deletion, so a
// further kind of event would land in 'deleted'.
struct EventCounter
{
   int changed = 0;
   int deleted = 0;
   // The conditional picks one of the two counters as an lvalue, and the increment applies to the
   // one picked.
   void onEvent(SFXParameter*, SFXParameterEvent event)
   {
      (event == SFXParameterEvent_ValueChanged ? changed : deleted)++;
   }
};

// Global because the update hook is a plain function pointer and cannot carry a counter of its
// own.
int gUpdates = 0;
void countUpdate(SFXParameter*)
{
   gUpdates++;
}

class SFXParameterTest : public SFXSystemFixture
{
protected:
   // The internal name has to be set before registration, which refuses a parameter without one or
   // with one already taken. A failed registration is reported, yet the object is still returned.
   SFXParameter* parameter(const char* internalName)
   {
      SFXParameter* result = new SFXParameter();
      result->assignInternalName(internalName);
      EXPECT_TRUE(result->registerWithSim());
      return result;
   }
};

// Stands for "no limit" in the expected ranges: open-ended channels are bounded by the largest
// finite float, not by infinity.
const F32 kLargest = std::numeric_limits<F32>::max();
} // namespace

TEST_F(SFXParameterTest, SettersClampAndTellTheSources)
{
   SFXParameter* p = parameter("Level");
   EXPECT_FLOAT_EQ(p->getValue(), 1.0f);
   EXPECT_EQ(p->getChannel(), SFXChannelVolume);
   EventCounter events;
   // The signal keeps a pointer to 'events', so the parameter has to be deleted while the counter
   // is still in scope, as happens at the end of the test.
   p->getEventSignal().insertByOrder(&events, &EventCounter::onEvent);

   // The steps run in order on one parameter, each starting from the state the last one left, so
   // they cannot be reordered or dropped singly. The value goes 1, then 2 under the range 2 to 4,
   // then 5 under 5 to 3, then 7 by reset, and at last 2, clamped by the status channel's range.
   struct Step
   {
      const char* name;
      std::function<void()> action;
      F32 value;
      F32 defaultValue;
      Point2F range;
      int changed;
   } steps[] = {
       {"a value above the range fires though it stays 1", [&] { p->setValue(5.0f); }, 1.0f, 1.0f, {0, 1}, 1},
       {"the current value fires nothing", [&] { p->setValue(1.0f); }, 1.0f, 1.0f, {0, 1}, 0},
       {"a range above the value moves both", [&] { p->setRange(2.0f, 4.0f); }, 2.0f, 2.0f, {2, 4}, 1},
       {"the same range fires nothing", [&] { p->setRange(2.0f, 4.0f); }, 2.0f, 2.0f, {2, 4}, 0},
       {"an inverted range pins at its minimum", [&] { p->setRange(5.0f, 3.0f); }, 5.0f, 5.0f, {5, 3}, 1},
       {"reset at the default fires nothing", [&] { p->reset(); }, 5.0f, 5.0f, {5, 3}, 0},
       {"a new channel sets its range and fires once",
        [&] { p->setChannel(SFXChannelPitch); },
        5.0f,
        5.0f,
        {0, kLargest},
        1},
       {"the same channel fires nothing",
        [&] { p->setChannel(SFXChannelPitch); },
        5.0f,
        5.0f,
        {0, kLargest},
        0},
       {"the default value does not move the value",
        [&] { p->setDefaultValue(7.0f); },
        5.0f,
        7.0f,
        {0, kLargest},
        0},
       {"reset takes the default", [&] { p->reset(); }, 7.0f, 7.0f, {0, kLargest}, 1},
       {"the status channel runs from 1 to 2",
        [&] { p->setChannel(SFXChannelStatus); },
        2.0f,
        2.0f,
        {1, 2},
        1},
   };
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.name);
      // Cleared for each step, so 'changed' counts that step's events alone; 'deleted' is left to
      // run until the end.
      events.changed = 0;
      step.action();
      EXPECT_FLOAT_EQ(p->getValue(), step.value);
      EXPECT_FLOAT_EQ(p->getDefaultValue(), step.defaultValue);
      EXPECT_FLOAT_EQ(p->getRange().x, step.range.x);
      EXPECT_FLOAT_EQ(p->getRange().y, step.range.y);
      EXPECT_EQ(events.changed, step.changed);
   }

   // Deleting the parameter must announce itself exactly once to those still listening.
   p->deleteObject();
   EXPECT_EQ(events.deleted, 1);
}

TEST_F(SFXParameterTest, EachChannelBringsItsDefaultRange)
{
   const struct
   {
      const char* channel;
      Point2F range;
   } rows[] = {
       {"Volume", {0, 1}},
       {"ConeOutsideVolume", {0, 1}},
       {"Pitch", {0, kLargest}},
       {"ReferenceDistance", {0, kLargest}},
       {"MaxDistance", {0, kLargest}},
       {"Cursor", {0, kLargest}},
       {"ConeInsideAngle", {0, 360}},
       {"ConeOutsideAngle", {0, 360}},
       {"Status", {1, 2}},
       {"Priority", {-kLargest, kLargest}},
       {"PositionX", {-kLargest, kLargest}},
       {"PositionY", {-kLargest, kLargest}},
       {"PositionZ", {-kLargest, kLargest}},
       {"RotationX", {-kLargest, kLargest}},
       {"RotationY", {-kLargest, kLargest}},
       {"RotationZ", {-kLargest, kLargest}},
       {"VelocityX", {-kLargest, kLargest}},
       {"VelocityY", {-kLargest, kLargest}},
       {"VelocityZ", {-kLargest, kLargest}},
       {"User0", {-kLargest, kLargest}},
       {"User1", {-kLargest, kLargest}},
       {"User2", {-kLargest, kLargest}},
       {"User3", {-kLargest, kLargest}},
       // Names match without regard to case; one that matches none is Volume.
       {"cursor", {0, kLargest}},
       {"NoSuchChannel", {0, 1}},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.channel);
      // A fresh parameter each time: its channel starts as Pitch, so that Volume is a change.
      SFXParameter* p = parameter("Ranged");
      p->setChannel(SFXChannelPitch);
      // Sets the channel by field name and text, as a script would, so the conversion from name to
      // channel is tested along with the range it brings. The field name is interned first because
      // the call takes an interned name.
      p->storeFieldValue(gInternTable->intern("channel"), nullptr, row.channel);
      EXPECT_EQ(p->getRange().x, row.range.x);
      EXPECT_EQ(p->getRange().y, row.range.y);
      // Frees the internal name "Ranged", which the next row registers again.
      p->deleteObject();
   }
}

TEST_F(SFXParameterTest, RegistrationNeedsAUniqueInternalName)
{
   parameter("Unique");
   VL2Test::ConsoleCapture capture;
   SFXParameter* twin = new SFXParameter();
   twin->assignInternalName("Unique");
   EXPECT_FALSE(twin->registerWithSimNamed("Twin"));
   // The internal name is interned: printed in the first spelling the process met.
   EXPECT_TRUE(capture.containsIgnoringCase("(Twin): a parameter called 'Unique' already exists"));
   // Registration failed, so the test still has to delete the object itself.
   twin->deleteObject();

   SFXParameter* nameless = new SFXParameter();
   EXPECT_FALSE(nameless->registerWithSim());
   EXPECT_TRUE(capture.contains("parameter object does not have a name"));
   nameless->deleteObject();
   // The refused twin and its deletion must not disturb the lookup: the name still leads to a
   // parameter.
   EXPECT_EQ(SFXParameter::find(ConsoleTest::intern("Unique"))->getParameterName(), String("Unique"));
}

TEST_F(SFXParameterTest, ChannelsDriveTheAttachedSources)
{
   ASSERT_TRUE(createNullDevice());
   SFXParameter* level = parameter("MusicLevel");
   SFXParameter* status = parameter("MusicStatus");
   status->setChannel(SFXChannelStatus);
   // The channel's own range is 1 to 2 and would clamp the values used below; 0.5 would arrive as
   // 1 and 3.5 as 2.
   status->setRange(0.0f, 4.0f);
   SFXParameter* cursor = parameter("MusicCursor");
   cursor->setChannel(SFXChannelCursor);
   // A new parameter holds 1, which on this channel means one second into the sound; zero keeps it
   // at the start.
   cursor->setValue(0.0f);

   SFXDescription* desc =
       description([](SFXDescription& d) { d.mParameters[0] = ConsoleTest::intern("MusicLevel"); });
   SFXSound* played;
   {
      VL2Test::ConsoleCapture capture;
      // The first slot names a real parameter and the second does not. The unknown one is reported
      // and skipped, so the sound is still created, with one parameter attached.
      desc->mParameters[1] = ConsoleTest::intern("NoSuchParameter");
      played = sound(profile(desc, 5000));
      ASSERT_NE(played, nullptr);
      EXPECT_TRUE(capture.contains("SFXSource::_addParameter - no parameter called 'NoSuchParameter'"));
   }
   ASSERT_EQ(played->getParameterCount(), 1u);
   played->addParameter(status);
   played->addParameter(cursor);
   // Already attached through the description, so adding it again changes nothing: one from the
   // description plus status and cursor makes 3, not 4.
   played->addParameter(level);
   EXPECT_EQ(played->getParameterCount(), 3u);

   level->setValue(0.25f);
   EXPECT_FLOAT_EQ(played->getVolume(), 0.25f);
   EXPECT_NE(played->getCustomFlags() & SFXSource::CustomVolume, 0u);

   // Order matters, because 0.5 and 3.5 are expected to leave the status as it stood: both follow
   // 1.0 and so still show Playing. The fractions 1.2 and 2.7 act as 1 and 2, while exactly 3.0
   // pauses.
   struct StatusCase
   {
      F32 value;
      SFXStatus after;
   } statuses[] = {{1.0f, SFXStatusPlaying}, {0.5f, SFXStatusPlaying}, {3.5f, SFXStatusPlaying},
                   {2.7f, SFXStatusStopped}, {1.2f, SFXStatusPlaying}, {3.0f, SFXStatusPaused}};
   for (const StatusCase& c : statuses)
   {
      SCOPED_TRACE(c.value);
      status->setValue(c.value);
      EXPECT_EQ(played->getStatus(), c.after);
   }

   // The last case left the source paused; it plays again before the cursor moves it.
   status->setValue(1.0f);
   cursor->setValue(2.5f);
   // The cursor is in seconds and the position in milliseconds, so 2.5 becomes 2500, well inside
   // the 5000 ms sound.
   EXPECT_NEAR(F64(played->getPosition()), 2500.0, 1.0);

   // A deleted parameter must detach itself from its sources, or the sound would keep a dangling
   // pointer.
   status->deleteObject();
   EXPECT_EQ(played->getParameterCount(), 2u);
}

TEST_F(SFXParameterTest, ParametersUpdateEvery96Milliseconds)
{
   // The hook is global to the process, so the former one is put back at the end for later tests.
   SFXParameterUpdateHost saved = cbSFXParameter_onUpdate;
   cbSFXParameter_onUpdate = &countUpdate;
   parameter("Updated");
   gUpdates = 0;
   // The first update comes with the first advance. After 64 ms more the total is 65 and nothing
   // is due; another 32 makes 97, which is 96 ms after the first, and the second update arrives.
   advance(1);
   EXPECT_EQ(gUpdates, 1);
   advance(64);
   EXPECT_EQ(gUpdates, 1);
   advance(32);
   EXPECT_EQ(gUpdates, 2);
   cbSFXParameter_onUpdate = saved;
}

TEST_F(SFXParameterTest, MarkersFireOnceWhenPlaybackPassesThem)
{
   // The script callback appends each marker's name to one global string, so the string shows
   // which markers fired, how often and in what order.
   Con::evaluateScript(
       "function SFXSound::onMarkerPassed(%this, %name) { $sfxMarkers = $sfxMarkers @ %name; }");
   Con::writeVariable("$sfxMarkers", "");
   ASSERT_TRUE(createNullDevice());
   SFXSound* looping = sound(profile(description([](SFXDescription& d) { d.mIsLooping = true; }), 500));
   SFXSound* once = sound(profile(description(), 500));
   looping->addModifier(new SFXMarkerModifier(looping, "L", 0.2f));
   once->addModifier(new SFXMarkerModifier(once, "A", 0.2f));
   // At 0.9 s this marker lies beyond the 500 ms sound, which does not loop, so playback cannot
   // reach it.
   once->addModifier(new SFXMarkerModifier(once, "Z", 0.9f));
   looping->play();
   once->play();

   // 192 ms is just short of the markers at 0.2 s; the next 64 bring playback to 256 ms and past
   // both.
   advanceInSteps(192);
   EXPECT_STREQ(Con::readVariable("$sfxMarkers"), "");
   advanceInSteps(64);
   EXPECT_STREQ(Con::readVariable("$sfxMarkers"), "LA");
   // A marker that has fired removes itself from its source.
   EXPECT_EQ(looping->getModifierCount(), 0u);
   // The second cycle of the loop passes 0.2 s again; the marker is gone.
   advanceInSteps(640);
   // 896 ms have now passed, so the loop is about 396 ms into its second cycle and has gone by 0.2
   // s again.
   EXPECT_STREQ(Con::readVariable("$sfxMarkers"), "LA");
   // The marker beyond the end never fired and goes with its source.
   EXPECT_TRUE(once->isStopped());
   EXPECT_EQ(once->getModifierCount(), 1u);
   once->deleteObject();
}

// Declared here by hand with C linkage, so the test calls the very export a host would call.
extern "C" SFXParameter* fnSFXParameter_create();

TEST_F(SFXParameterTest, AHostsParameterComesBackUnregisteredForWantOfAName)
{
   // The export registers at once, before the host can give it a name: the registration fails with
   // its error, and the host still gets the object, holding its one reference.
   VL2Test::ConsoleCapture capture;
   SFXParameter* made = fnSFXParameter_create();
   ASSERT_NE(made, nullptr);
   EXPECT_FALSE(made->isProperlyAdded());
   EXPECT_EQ(made->refCount(), 1u);
   EXPECT_TRUE(capture.contains("): parameter object does not have a name"));
   // Gives back the host's reference before deleting the object, which was never registered.
   made->decRefCount();
   made->deleteObject();
}

TEST_F(SFXParameterTest, ExportsCarryTheirPrototypes)
{
   // Methods called on an object carry "virtual" in their prototype; create and staticGetType,
   // which need no object, do not.
   ConsoleTest::expectExportPrototypes({
       {"fnSFXParameter_getParameterName", "virtual String getParameterName()"},
       {"fnSFXParameter_reset", "virtual void reset()"},
       {"fnSFXParameter_create", "SFXParameter* create()"},
       {"fnSFXParameter_staticGetType", "const EngineTypeInfo* staticGetType()"},
   });
}
