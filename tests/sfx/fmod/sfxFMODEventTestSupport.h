#pragma once

// Designer projects and events over the stand-in, for tests: the object system and the sound
// system started, an FMOD device made through the sound system, the event library's control face,
// and project files written in the stand-in's JSON form.

#include "console/scriptEval.h"
#include "console/sim.h"
#include "core/gameVolume.h"
#include "sfx/fmod/sfxFMODEvent.h"
#include "sfx/fmod/sfxFMODEventGroup.h"
#include "sfx/fmod/sfxFMODProject.h"
#include "sfx/fmod/sfxFMODTestSupport.h"
#include "sfx/sfxSystem.h"

#include <dlfcn.h>
#include <sys/time.h>

namespace FmodEngineTest
{
/// The event library's control face and the calls tests make on instances, through dlopen of
/// the library the provider loads.
class EventLibrary
{
public:
   EventLibrary()
   {
      mHandle = dlopen(eventLibrary().c_str(), RTLD_NOW | RTLD_LOCAL);
      EXPECT_TRUE(mHandle) << dlerror();
      if (!mHandle)
         return;
      fn(reset, "standinFmodEvent_reset");
      fn(setInstanceLimit, "standinFmodEvent_setInstanceLimit");
      fn(getInt, "standinFmodEvent_getInt");
      fn(getFloat, "standinFmodEvent_getFloat");
      fn(getProperty, "FMOD_Event_GetPropertyByIndex");
      fn(getParameter, "FMOD_Event_GetParameter");
      fn(getParameterValue, "FMOD_EventParameter_GetValue");
      reset();
   }
   ~EventLibrary()
   {
      if (!mHandle)
         return;
      reset();
      dlclose(mHandle);
   }
   EventLibrary(const EventLibrary&) = delete;
   EventLibrary& operator=(const EventLibrary&) = delete;

   /// An integer property of an instance as the instance sees it.
   int intProperty(FMOD_EVENT* event, int index)
   {
      int value = -12345;
      EXPECT_EQ(getProperty(event, index, &value, 1), FMOD_OK);
      return value;
   }
   float value(FMOD_EVENT* event, const char* name)
   {
      float result = -12345.0f;
      EXPECT_TRUE(getFloat(event, name, &result)) << name;
      return result;
   }
   /// The value of an instance's FMOD parameter, or -12345 when it has none of that name.
   float parameter(FMOD_EVENT* event, const char* name)
   {
      FMOD_EVENTPARAMETER* parameter = nullptr;
      float result = -12345.0f;
      if (getParameter(event, name, &parameter) == FMOD_OK)
         getParameterValue(parameter, &result);
      return result;
   }

   decltype(&::standinFmodEvent_reset) reset = nullptr;
   decltype(&::standinFmodEvent_setInstanceLimit) setInstanceLimit = nullptr;
   decltype(&::standinFmodEvent_getInt) getInt = nullptr;
   decltype(&::standinFmodEvent_getFloat) getFloat = nullptr;
   decltype(&::FMOD_Event_GetPropertyByIndex) getProperty = nullptr;
   decltype(&::FMOD_Event_GetParameter) getParameter = nullptr;
   decltype(&::FMOD_EventParameter_GetValue) getParameterValue = nullptr;

private:
   template<typename T> void fn(T& slot, const char* name)
   {
      slot = reinterpret_cast<T>(dlsym(mHandle, name));
      EXPECT_TRUE(slot) << name;
   }

   void* mHandle = nullptr;
};

/// A project of two root groups: "music" (event "theme" with one parameter and every property
/// the engine reads, and a child group "calm" with event "pad") and "ui" (event "click").
inline const char* standardProject()
{
   return R"({"name": "weapons", "index": 3, "groups": [
      {"name": "music",
       "events": [{"name": "theme", "maxInstances": 2,
                   "parameters": [{"name": "intensity", "min": 0, "max": 10, "value": 2}],
                   "properties": {"1": 0.5, "3": 0, "14": 16, "17": 2, "18": 50, "20": 90, "21": 180,
                                  "22": 0.25}}],
       "groups": [{"name": "calm", "events": [{"name": "pad"}]}]},
      {"name": "ui", "events": [{"name": "click"}]}]})";
}

/// The console, object system and sound system started; the event library reset.
class FMODProjectFixture : public FMODFixture
{
protected:
   void SetUp() override
   {
      FMODFixture::SetUp();
      Sim::startUp();
      SFXSystem::init();
      system = SFXSystem::getSingleton();
      mRootObjects = Sim::rootGroup()->size();
   }
   void TearDown() override
   {
      SFXSystem::shutdown();
      Sim::shutDown();
      events.reset();
      FMODFixture::TearDown();
   }

   /// The FMOD device with FMOD Event, made by the sound system.
   bool createFMODDevice()
   {
      makeFullProvider();
      return system->createDevice("FMOD", "", false, 32, true);
   }

   /// Writes a file into the game volume; its engine path ("game:/name").
   std::string writeProject(const std::string& name, const std::string& json)
   {
      volume.folder().write(name, json);
      return "game:/" + name;
   }
   /// The machine's path of a file of the game volume.
   std::string native(const std::string& name) const { return volume.native(name); }

   /// Declares a project by script; the object or null.
   SFXFMODProject* declareProject(const char* name, const std::string& fileName)
   {
      std::string text =
          std::string("new SFXFMODProject(") + name + ") { fileName = \"" + fileName + "\"; };";
      Con::evaluateScript(text.c_str());
      return Sim::lookupObjectOf<SFXFMODProject>(name);
   }

   /// Deletes every object declared since the test started: projects, with their groups and
   /// events, and the descriptions, which outlive their events.
   void deleteDeclaredObjects()
   {
      while (Sim::rootGroup()->size() > mRootObjects)
         Sim::rootGroup()->last()->deleteObject();
   }

   /// Sets the modification time of a file of the game volume to 'seconds' after a fixed point.
   void setFileTime(const std::string& name, long seconds)
   {
      timeval times[2] = {{1700000000 + seconds, 0}, {1700000000 + seconds, 0}};
      EXPECT_EQ(utimes(native(name).c_str(), times), 0) << name;
   }

   SFXSystem* system = nullptr;
   EventLibrary events;
   GameVolume volume{false};

private:
   U32 mRootObjects = 0;
};
} // namespace FmodEngineTest
