// The FMOD stand-in's event library on its own: projects read from its JSON files, their groups,
// events, parameters and properties, instance limits, and instances playing their sound file.

#include "standins/fmod/fmodStandinLibrary.h"

#include "sfx/sfxTestMedia.h"
#include "support/testSupport.h"

#include <sys/stat.h>

using namespace FmodStandinTest;

namespace
{
// Opens the event library at run time and binds its functions to members of the same names. Calls
// in the test bodies therefore go through these pointers, because member names hide the global
// declarations. The fmod member is constructed before SetUp runs, so the base library is already
// open and on manual output when the event library loads.
class FmodEventStandin : public testing::Test
{
protected:
   void SetUp() override
   {
      ASSERT_TRUE(fmod.ok());
      mHandle = dlopen((libraryFolder() + "/libfmod_event64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
      ASSERT_TRUE(mHandle) << dlerror();
// The :: is needed: inside the class the plain name is the pointer member, not the declared
// function whose type is wanted.
#define FMOD_EVENT_TEST_BIND(name, params) name = reinterpret_cast<decltype(&::name)>(dlsym(mHandle, #name));
      FMOD_STANDIN_EVENT_FUNCTIONS(FMOD_EVENT_TEST_BIND)
#undef FMOD_EVENT_TEST_BIND
      reset = reinterpret_cast<decltype(&::standinFmodEvent_reset)>(dlsym(mHandle, "standinFmodEvent_reset"));
      ASSERT_TRUE(reset);
      ASSERT_EQ(FMOD_EventSystem_Create(&eventSystem), FMOD_OK);
      ASSERT_EQ(FMOD_EventSystem_Init(eventSystem, 32, 0x80, nullptr, 0), FMOD_OK);
   }
   void TearDown() override
   {
      // TearDown also runs when an ASSERT ended SetUp early, so both handles are checked. The
      // system goes first, since its release function lives in the library closed below.
      if (eventSystem)
      {
         EXPECT_EQ(FMOD_EventSystem_Release(eventSystem), FMOD_OK);
      }
      if (mHandle)
      {
         reset();
         dlclose(mHandle);
      }
   }

   /// Loads a project written into the folder; the result code.
   FMOD_RESULT load(const std::string& json, FMOD_EVENTPROJECT** project)
   {
      // Each call overwrites the same file, so one test can try many texts in turn.
      folder.write("project.fev", json);
      return FMOD_EventSystem_Load(eventSystem, folder.file("project.fev").c_str(), nullptr, project);
   }

   Library fmod;
   FMOD_EVENTSYSTEM* eventSystem = nullptr;
   VL2Test::TempFolder folder;
   decltype(&::standinFmodEvent_reset) reset = nullptr;
// Declares the slots from the same function list that SetUp binds, so the two stay in step.
#define FMOD_EVENT_TEST_SLOT(name, params) decltype(&::name) name = nullptr;
   FMOD_STANDIN_EVENT_FUNCTIONS(FMOD_EVENT_TEST_SLOT)
#undef FMOD_EVENT_TEST_SLOT

private:
   void* mHandle = nullptr;
};
} // namespace

TEST_F(FmodEventStandin, ProjectsDescribeTheirGroupsEventsAndParameters)
{
   FMOD_EVENTPROJECT* project = nullptr;
   ASSERT_EQ(load(R"({"name": "demo", "index": 7, "groups": [
      {"name": "a", "events": [{"name": "one", "maxInstances": 1,
                                "parameters": [{"name": "speed", "min": -1, "max": 4, "value": 3}],
                                "properties": {"1": 0.5, "14": 16, "36": 120}}, {"name": "two"}],
       "groups": [{"name": "inner", "events": [{"name": "three"}]}]},
      {"name": "b"}]})",
                  &project),
             FMOD_OK);
   FMOD_EVENT_PROJECTINFO info{};
   ASSERT_EQ(FMOD_EventProject_GetInfo(project, &info), FMOD_OK);
   EXPECT_EQ(info.index, 7);
   EXPECT_STREQ(info.name, "demo");
   int count = 0;
   EXPECT_EQ(FMOD_EventProject_GetNumEvents(project, &count), FMOD_OK);
   // Events are counted at all depths: one, two and three. The group count below takes the top
   // level only, a and b, leaving out inner.
   EXPECT_EQ(count, 3);
   EXPECT_EQ(FMOD_EventProject_GetNumGroups(project, &count), FMOD_OK);
   EXPECT_EQ(count, 2);

   FMOD_EVENTGROUP* a = nullptr;
   FMOD_EVENTGROUP* byName = nullptr;
   ASSERT_EQ(FMOD_EventProject_GetGroupByIndex(project, 0, 1, &a), FMOD_OK);
   ASSERT_EQ(FMOD_EventProject_GetGroup(project, "a", 0, &byName), FMOD_OK);
   EXPECT_EQ(a, byName);
   EXPECT_EQ(FMOD_EventProject_GetGroup(project, "missing", 0, &byName), FMOD_ERR_EVENT_NOTFOUND);
   // The two groups have indices 0 and 1, so 2 is one past the end. A bad index is an invalid
   // parameter, whereas an unknown name is reported as not found.
   EXPECT_EQ(FMOD_EventProject_GetGroupByIndex(project, 2, 1, &byName), FMOD_ERR_INVALID_PARAM);
   FMOD_EVENTGROUP* inner = nullptr;
   ASSERT_EQ(FMOD_EventGroup_GetGroup(a, "inner", 0, &inner), FMOD_OK);
   char* name = nullptr;
   EXPECT_EQ(FMOD_EventGroup_GetInfo(inner, nullptr, &name), FMOD_OK);
   EXPECT_STREQ(name, "inner");
   EXPECT_EQ(FMOD_EventGroup_GetNumEvents(a, &count), FMOD_OK);
   // Unlike the project's count, a group's count leaves out nested groups: one and two, but not
   // three.
   EXPECT_EQ(count, 2);

   FMOD_EVENT* one = nullptr;
   // This handle serves for reading the event's description; the GetEvent calls further down
   // return different ones for playing.
   ASSERT_EQ(FMOD_EventGroup_GetEventByIndex(a, 0, 4, &one), FMOD_OK);
   EXPECT_EQ(FMOD_Event_GetInfo(one, nullptr, &name, nullptr), FMOD_OK);
   EXPECT_STREQ(name, "one");
   FMOD_EVENTPARAMETER* speed = nullptr;
   ASSERT_EQ(FMOD_Event_GetParameterByIndex(one, 0, &speed), FMOD_OK);
   float value = 0, minimum = 0, maximum = 0;
   EXPECT_EQ(FMOD_EventParameter_GetValue(speed, &value), FMOD_OK);
   EXPECT_EQ(FMOD_EventParameter_GetRange(speed, &minimum, &maximum), FMOD_OK);
   EXPECT_EQ(value, 3.0f);
   EXPECT_EQ(minimum, -1.0f);
   EXPECT_EQ(maximum, 4.0f);

   // Properties: floats and integers as given, defaults for the rest.
   float volume = 0, pitch = -1;
   // Where the expected value is 0 the variable starts at -1, so a call that wrote nothing would
   // be noticed.
   int mode = 0, fadeIn = 0, fadeOut = -1;
   EXPECT_EQ(FMOD_Event_GetPropertyByIndex(one, 1, &volume, 0), FMOD_OK);
   EXPECT_EQ(FMOD_Event_GetPropertyByIndex(one, 3, &pitch, 0), FMOD_OK);
   EXPECT_EQ(FMOD_Event_GetPropertyByIndex(one, 14, &mode, 0), FMOD_OK);
   EXPECT_EQ(FMOD_Event_GetPropertyByIndex(one, 36, &fadeIn, 0), FMOD_OK);
   EXPECT_EQ(FMOD_Event_GetPropertyByIndex(one, 37, &fadeOut, 0), FMOD_OK);
   EXPECT_EQ(volume, 0.5f);
   EXPECT_EQ(pitch, 0.0f);
   EXPECT_EQ(mode, 16);
   EXPECT_EQ(fadeIn, 120);
   EXPECT_EQ(fadeOut, 0);
   // Index 2 is not a property that can be read here, and a project file that sets it is refused
   // as malformed.
   EXPECT_EQ(FMOD_Event_GetPropertyByIndex(one, 2, &volume, 0), FMOD_ERR_INVALID_PARAM);

   // One instance plays at a time: another opens or starts only once the first has stopped.
   FMOD_EVENT* instance = nullptr;
   FMOD_EVENT* second = nullptr;
   ASSERT_EQ(FMOD_EventGroup_GetEvent(a, "one", 0, &instance), FMOD_OK);
   EXPECT_NE(instance, one);
   ASSERT_EQ(FMOD_EventGroup_GetEvent(a, "one", 0, &second), FMOD_OK);
   EXPECT_NE(second, instance);
   ASSERT_EQ(FMOD_Event_Start(instance), FMOD_OK);
   // The limit of 1 counts playing instances. Both handles could be opened while nothing played,
   // but the second cannot start now, and not even a third handle can be opened.
   EXPECT_EQ(FMOD_Event_Start(second), FMOD_ERR_EVENT_FAILED);
   FMOD_EVENT* third = nullptr;
   EXPECT_EQ(FMOD_EventGroup_GetEvent(a, "one", 0, &third), FMOD_ERR_EVENT_FAILED);
   EXPECT_EQ(FMOD_Event_Stop(instance, 1), FMOD_OK);
   EXPECT_EQ(FMOD_Event_Start(second), FMOD_OK);

   // Freeing the group's data ends its instances, and their handles with them.
   EXPECT_EQ(FMOD_EventGroup_FreeEventData(a, nullptr, 0), FMOD_OK);
   unsigned state = 0;
   EXPECT_EQ(FMOD_Event_GetState(second, &state), FMOD_ERR_INVALID_HANDLE);
   // Freed data does not disable the event: a fresh handle can be opened and started.
   EXPECT_EQ(FMOD_EventGroup_GetEvent(a, "one", 0, &second), FMOD_OK);
   EXPECT_EQ(FMOD_Event_Start(second), FMOD_OK);
   EXPECT_EQ(FMOD_EventGroup_GetEvent(a, "nothing", 0, &third), FMOD_ERR_EVENT_NOTFOUND);

   // Releasing the project ends every handle below it.
   EXPECT_EQ(FMOD_EventProject_Release(project), FMOD_OK);
   // The stale group answers with an invalid parameter, a stale event instance with an invalid
   // handle.
   EXPECT_EQ(FMOD_EventGroup_GetNumEvents(a, &count), FMOD_ERR_INVALID_PARAM);
   EXPECT_EQ(FMOD_Event_GetState(second, &state), FMOD_ERR_INVALID_HANDLE);
}

TEST_F(FmodEventStandin, MalformedProjectsAreRefused)
{
   // Wraps the object 20 times, giving a project with groups nested 20 deep. Each level is well
   // formed, so only the depth can be the reason for refusal.
   std::string deep = "{\"name\": \"x\"}";
   for (int i = 0; i < 20; ++i)
      deep = "{\"name\": \"g\", \"groups\": [" + deep + "]}";
   // Each text breaks one rule: no content, not an object, a missing, empty or non-string name,
   // groups of the wrong type, an unnamed group, an unknown property, a fraction for an integer
   // property, a key that is no number, a negative limit, a nameless parameter, a number beyond
   // float range, a NUL inside a name, a repeated key, and a missing closing brace.
   const char* texts[] = {
       "",
       "[]",
       "{\"groups\": []}",
       "{\"name\": \"\"}",
       "{\"name\": 5}",
       "{\"name\": \"p\", \"groups\": {}}",
       "{\"name\": \"p\", \"groups\": [5]}",
       "{\"name\": \"p\", \"groups\": [{\"events\": []}]}",
       "{\"name\": \"p\", \"groups\": [{\"name\": \"g\", \"events\": [{\"name\": \"e\", \"properties\": "
       "{\"2\": 1}}]}]}",
       "{\"name\": \"p\", \"groups\": [{\"name\": \"g\", \"events\": [{\"name\": \"e\", \"properties\": "
       "{\"36\": 1.5}}]}]}",
       "{\"name\": \"p\", \"groups\": [{\"name\": \"g\", \"events\": [{\"name\": \"e\", \"properties\": "
       "{\"x\": 1}}]}]}",
       "{\"name\": \"p\", \"groups\": [{\"name\": \"g\", \"events\": [{\"name\": \"e\", \"maxInstances\": "
       "-1}]}]}",
       "{\"name\": \"p\", \"groups\": [{\"name\": \"g\", \"events\": [{\"name\": \"e\", \"parameters\": "
       "[{}]}]}]}",
       "{\"name\": \"p\", \"groups\": [{\"name\": \"g\", \"events\": [{\"name\": \"e\", \"parameters\": "
       "[{\"name\": \"q\", \"min\": 1e300}]}]}]}",
       "{\"name\": \"a\\u0000b\"}",
       "{\"name\": \"p\", \"name\": \"q\"}",
       "{\"name\": \"p\"",
   };
   FMOD_EVENTPROJECT* project = nullptr;
   for (const char* text : texts)
   {
      EXPECT_EQ(load(text, &project), FMOD_ERR_FORMAT) << text;
      // The pointer starts null and no refused text may set it.
      EXPECT_EQ(project, nullptr);
   }
   EXPECT_EQ(load(deep, &project), FMOD_ERR_FORMAT);
   // A folder exists but cannot be read as a file, which is a different code from a path that is
   // not there.
   EXPECT_EQ(FMOD_EventSystem_Load(eventSystem, folder.path().c_str(), nullptr, &project), FMOD_ERR_FILE_BAD);
   EXPECT_EQ(FMOD_EventSystem_Load(eventSystem, folder.file("none.fev").c_str(), nullptr, &project),
             FMOD_ERR_FILE_NOTFOUND);
}

TEST_F(FmodEventStandin, InstancesPlayTheirSoundFromTheMediaPath)
{
   std::string pcm;
   // 4800 mono frames at 48 kHz, a tenth of a second; pcm receives the raw sample bytes for the
   // comparison below.
   folder.write("media/tone.wav", SFXTestMedia::wavFile(1, 48000, 16, 4800, &pcm));
   FMOD_EVENTPROJECT* project = nullptr;
   ASSERT_EQ(load(R"({"name": "p", "groups": [{"name": "g", "events": [{"name": "e", "sound": "tone.wav",
                      "properties": {"1": 0.5}}]}]})",
                  &project),
             FMOD_OK);
   ASSERT_EQ(FMOD_EventSystem_SetMediaPath(eventSystem, (folder.file("media") + "/").c_str()), FMOD_OK);
   FMOD_EVENTGROUP* group = nullptr;
   FMOD_EVENT* event = nullptr;
   ASSERT_EQ(FMOD_EventProject_GetGroupByIndex(project, 0, 1, &group), FMOD_OK);
   ASSERT_EQ(FMOD_EventGroup_GetEvent(group, "e", 0, &event), FMOD_OK);
   // Starts at 1 so that the 0 expected next must have been written by the call.
   unsigned state = 1;
   EXPECT_EQ(FMOD_Event_GetState(event, &state), FMOD_OK);
   EXPECT_EQ(state, 0u);

   ASSERT_EQ(FMOD_Event_Start(event), FMOD_OK);
   EXPECT_EQ(FMOD_Event_GetState(event, &state), FMOD_OK);
   // 0x8 is set while the instance plays and gone once it has played out or been stopped.
   EXPECT_EQ(state, 0x8u);
   std::vector<float> mix = fmod.mix(100);
   // The event's volume property scales the sound; the mix is the file's samples at 48 kHz.
   for (size_t i = 0; i < 100; ++i)
   {
      // Samples are stored low byte first; the U8 casts keep a negative char from spreading its
      // sign into the high byte. The mix is interleaved stereo, so index i * 2 is the left side.
      S16 sample = S16(U8(pcm[i * 2]) | (U8(pcm[i * 2 + 1]) << 8));
      ASSERT_NEAR(mix[i * 2], 0.5f * sample / 32768.0f, 1e-3f) << i;
   }
   // Played out: no longer playing.
   fmod.mix(4800);
   EXPECT_EQ(FMOD_Event_GetState(event, &state), FMOD_OK);
   EXPECT_EQ(state, 0u);

   // The same handle can start again after playing out. Stopping it before any mix must leave pure
   // silence.
   ASSERT_EQ(FMOD_Event_Start(event), FMOD_OK);
   EXPECT_EQ(FMOD_Event_Stop(event, 1), FMOD_OK);
   EXPECT_EQ(FMOD_Event_GetState(event, &state), FMOD_OK);
   EXPECT_EQ(state, 0u);
   for (float sample : fmod.mix(100))
      ASSERT_EQ(sample, 0.0f);
}
