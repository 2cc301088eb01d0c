// libfmod_event64.so: the event system over the stand-in's FMOD Ex. Creating it creates the one
// FMOD Ex system, initialising it initialises that system, and its update steps it. Designer
// projects are not read yet: loading one fails with FMOD_ERR_UNIMPLEMENTED, as does every call on
// projects, groups, events and parameters.

#include "fmod.h"
#include "fmodControl.h"

#include <mutex>
#include <string>

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

struct FMOD_EVENTSYSTEM
{
   FMOD_SYSTEM* system = nullptr;
   FMOD_REVERB_PROPERTIES reverb{};
   FMOD_REVERB_PROPERTIES ambientReverb{};
};

namespace
{
std::mutex gLock;
FMOD_EVENTSYSTEM* gEventSystem = nullptr;
int gInstanceLimit = 0;
} // namespace

#define ENTER(name)                                                                                          \
   if (int forcedCode = standinFmod_forced(#name))                                                           \
      return forcedCode;                                                                                     \
   std::lock_guard<std::mutex> guard(gLock)

STANDIN_EXPORT void standinFmodEvent_setInstanceLimit(int limit)
{
   std::lock_guard<std::mutex> guard(gLock);
   gInstanceLimit = limit;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventSystem_Create(FMOD_EVENTSYSTEM** eventSystem)
{
   ENTER(FMOD_EventSystem_Create);
   if (!eventSystem)
      return FMOD_ERR_INVALID_PARAM;
   if (!gEventSystem)
   {
      FMOD_SYSTEM* system = nullptr;
      if (FMOD_RESULT result = FMOD_System_Create(&system))
         return result;
      gEventSystem = new FMOD_EVENTSYSTEM();
      gEventSystem->system = system;
   }
   *eventSystem = gEventSystem;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventSystem_GetSystemObject(FMOD_EVENTSYSTEM* eventSystem,
                                                            FMOD_SYSTEM** system)
{
   ENTER(FMOD_EventSystem_GetSystemObject);
   if (!eventSystem || eventSystem != gEventSystem || !system)
      return FMOD_ERR_INVALID_HANDLE;
   *system = eventSystem->system;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventSystem_GetVersion(FMOD_EVENTSYSTEM* eventSystem, unsigned int* version)
{
   ENTER(FMOD_EventSystem_GetVersion);
   if (!eventSystem || !version)
      return FMOD_ERR_INVALID_PARAM;
   *version = standinFmod_getEventVersion();
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventSystem_Init(FMOD_EVENTSYSTEM* eventSystem, int maxChannels,
                                                 unsigned int flags, void* driverData, unsigned int)
{
   FMOD_SYSTEM* system = nullptr;
   {
      ENTER(FMOD_EventSystem_Init);
      if (!eventSystem || eventSystem != gEventSystem)
         return FMOD_ERR_INVALID_HANDLE;
      system = eventSystem->system;
   }
   return FMOD_System_Init(system, maxChannels, flags, driverData);
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventSystem_Update(FMOD_EVENTSYSTEM* eventSystem)
{
   FMOD_SYSTEM* system = nullptr;
   {
      ENTER(FMOD_EventSystem_Update);
      if (!eventSystem || eventSystem != gEventSystem)
         return FMOD_ERR_INVALID_HANDLE;
      system = eventSystem->system;
   }
   return FMOD_System_Update(system);
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventSystem_Unload(FMOD_EVENTSYSTEM* eventSystem)
{
   ENTER(FMOD_EventSystem_Unload);
   return eventSystem && eventSystem == gEventSystem ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventSystem_Release(FMOD_EVENTSYSTEM* eventSystem)
{
   FMOD_SYSTEM* system = nullptr;
   {
      ENTER(FMOD_EventSystem_Release);
      if (!eventSystem || eventSystem != gEventSystem)
         return FMOD_ERR_INVALID_HANDLE;
      system = eventSystem->system;
      delete gEventSystem;
      gEventSystem = nullptr;
   }
   return FMOD_System_Release(system);
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventSystem_GetMemoryInfo(FMOD_EVENTSYSTEM* eventSystem, unsigned int,
                                                          unsigned int, unsigned int* used, void*)
{
   ENTER(FMOD_EventSystem_GetMemoryInfo);
   if (!eventSystem)
      return FMOD_ERR_INVALID_HANDLE;
   if (used)
      *used = sizeof(FMOD_EVENTSYSTEM);
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventSystem_SetMediaPath(FMOD_EVENTSYSTEM* eventSystem, const char* path)
{
   ENTER(FMOD_EventSystem_SetMediaPath);
   if (!eventSystem)
      return FMOD_ERR_INVALID_HANDLE;
   standinFmod_setString("mediaPath", path);
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventSystem_SetReverbProperties(FMOD_EVENTSYSTEM* eventSystem,
                                                                const FMOD_REVERB_PROPERTIES* props)
{
   ENTER(FMOD_EventSystem_SetReverbProperties);
   if (!eventSystem || !props)
      return FMOD_ERR_INVALID_PARAM;
   eventSystem->reverb = *props;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventSystem_GetReverbProperties(FMOD_EVENTSYSTEM* eventSystem,
                                                                FMOD_REVERB_PROPERTIES* props)
{
   ENTER(FMOD_EventSystem_GetReverbProperties);
   if (!eventSystem || !props)
      return FMOD_ERR_INVALID_PARAM;
   *props = eventSystem->reverb;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventSystem_SetReverbAmbientProperties(FMOD_EVENTSYSTEM* eventSystem,
                                                                       FMOD_REVERB_PROPERTIES* props)
{
   ENTER(FMOD_EventSystem_SetReverbAmbientProperties);
   if (!eventSystem || !props)
      return FMOD_ERR_INVALID_PARAM;
   eventSystem->ambientReverb = *props;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventSystem_GetReverbAmbientProperties(FMOD_EVENTSYSTEM* eventSystem,
                                                                       FMOD_REVERB_PROPERTIES* props)
{
   ENTER(FMOD_EventSystem_GetReverbAmbientProperties);
   if (!eventSystem || !props)
      return FMOD_ERR_INVALID_PARAM;
   *props = eventSystem->ambientReverb;
   return FMOD_OK;
}

// Event reverbs are FMOD Ex reverb objects.
STANDIN_EXPORT FMOD_RESULT FMOD_EventSystem_CreateReverb(FMOD_EVENTSYSTEM* eventSystem,
                                                         FMOD_EVENTREVERB** reverb)
{
   FMOD_SYSTEM* system = nullptr;
   {
      ENTER(FMOD_EventSystem_CreateReverb);
      if (!eventSystem || eventSystem != gEventSystem || !reverb)
         return FMOD_ERR_INVALID_PARAM;
      system = eventSystem->system;
   }
   return FMOD_System_CreateReverb(system, reinterpret_cast<FMOD_REVERB**>(reverb));
}

#define EVENT_REVERB(name, exName, params, args)                                                             \
   STANDIN_EXPORT FMOD_RESULT name params                                                                    \
   {                                                                                                         \
      if (int forcedCode = standinFmod_forced(#name))                                                        \
         return forcedCode;                                                                                  \
      return exName args;                                                                                    \
   }

EVENT_REVERB(FMOD_EventReverb_Release, FMOD_Reverb_Release, (FMOD_EVENTREVERB * reverb),
             (reinterpret_cast<FMOD_REVERB*>(reverb)))
EVENT_REVERB(FMOD_EventReverb_SetProperties, FMOD_Reverb_SetProperties,
             (FMOD_EVENTREVERB * reverb, const FMOD_REVERB_PROPERTIES* props),
             (reinterpret_cast<FMOD_REVERB*>(reverb), props))
EVENT_REVERB(FMOD_EventReverb_GetProperties, FMOD_Reverb_GetProperties,
             (FMOD_EVENTREVERB * reverb, FMOD_REVERB_PROPERTIES* props),
             (reinterpret_cast<FMOD_REVERB*>(reverb), props))
EVENT_REVERB(FMOD_EventReverb_Set3DAttributes, FMOD_Reverb_Set3DAttributes,
             (FMOD_EVENTREVERB * reverb, const FMOD_VECTOR* position, float minimum, float maximum),
             (reinterpret_cast<FMOD_REVERB*>(reverb), position, minimum, maximum))
EVENT_REVERB(FMOD_EventReverb_Get3DAttributes, FMOD_Reverb_Get3DAttributes,
             (FMOD_EVENTREVERB * reverb, FMOD_VECTOR* position, float* minimum, float* maximum),
             (reinterpret_cast<FMOD_REVERB*>(reverb), position, minimum, maximum))
EVENT_REVERB(FMOD_EventReverb_SetActive, FMOD_Reverb_SetActive, (FMOD_EVENTREVERB * reverb, FMOD_BOOL active),
             (reinterpret_cast<FMOD_REVERB*>(reverb), active))
EVENT_REVERB(FMOD_EventReverb_GetActive, FMOD_Reverb_GetActive,
             (FMOD_EVENTREVERB * reverb, FMOD_BOOL* active), (reinterpret_cast<FMOD_REVERB*>(reverb), active))

// Projects, groups, events and parameters, and the reverb presets: not provided.
#define UNIMPLEMENTED(name, params)                                                                          \
   STANDIN_EXPORT FMOD_RESULT name params                                                                    \
   {                                                                                                         \
      standinFmod_countCall(#name);                                                                          \
      return FMOD_ERR_UNIMPLEMENTED;                                                                         \
   }

UNIMPLEMENTED(FMOD_EventSystem_Load, (FMOD_EVENTSYSTEM*, const char*, void*, FMOD_EVENTPROJECT**))
UNIMPLEMENTED(FMOD_EventSystem_GetNumReverbPresets, (FMOD_EVENTSYSTEM*, int*))
UNIMPLEMENTED(FMOD_EventSystem_GetReverbPreset,
              (FMOD_EVENTSYSTEM*, const char*, FMOD_REVERB_PROPERTIES*, int*))
UNIMPLEMENTED(FMOD_EventSystem_GetReverbPresetByIndex,
              (FMOD_EVENTSYSTEM*, int, FMOD_REVERB_PROPERTIES*, char**))
UNIMPLEMENTED(FMOD_EventProject_Release, (FMOD_EVENTPROJECT*))
UNIMPLEMENTED(FMOD_EventProject_GetInfo, (FMOD_EVENTPROJECT*, void*))
UNIMPLEMENTED(FMOD_EventProject_GetNumEvents, (FMOD_EVENTPROJECT*, int*))
UNIMPLEMENTED(FMOD_EventProject_GetNumGroups, (FMOD_EVENTPROJECT*, int*))
UNIMPLEMENTED(FMOD_EventProject_GetGroupByIndex, (FMOD_EVENTPROJECT*, int, FMOD_BOOL, FMOD_EVENTGROUP**))
UNIMPLEMENTED(FMOD_EventProject_GetGroup, (FMOD_EVENTPROJECT*, const char*, FMOD_BOOL, FMOD_EVENTGROUP**))
UNIMPLEMENTED(FMOD_EventGroup_GetInfo, (FMOD_EVENTGROUP*, int*, char**))
UNIMPLEMENTED(FMOD_EventGroup_LoadEventData, (FMOD_EVENTGROUP*, int, unsigned int))
UNIMPLEMENTED(FMOD_EventGroup_FreeEventData, (FMOD_EVENTGROUP*, FMOD_EVENT*, FMOD_BOOL))
UNIMPLEMENTED(FMOD_EventGroup_GetNumEvents, (FMOD_EVENTGROUP*, int*))
UNIMPLEMENTED(FMOD_EventGroup_GetNumGroups, (FMOD_EVENTGROUP*, int*))
UNIMPLEMENTED(FMOD_EventGroup_GetEventByIndex, (FMOD_EVENTGROUP*, int, unsigned int, FMOD_EVENT**))
UNIMPLEMENTED(FMOD_EventGroup_GetEvent, (FMOD_EVENTGROUP*, const char*, unsigned int, FMOD_EVENT**))
UNIMPLEMENTED(FMOD_EventGroup_GetGroupByIndex, (FMOD_EVENTGROUP*, int, FMOD_BOOL, FMOD_EVENTGROUP**))
UNIMPLEMENTED(FMOD_EventGroup_GetGroup, (FMOD_EVENTGROUP*, const char*, FMOD_BOOL, FMOD_EVENTGROUP**))
#ifndef STANDIN_FMOD_WITHOUT_EVENT_GETINFO
UNIMPLEMENTED(FMOD_Event_GetInfo, (FMOD_EVENT*, int*, char**, void*))
#endif
UNIMPLEMENTED(FMOD_Event_Release, (FMOD_EVENT*, FMOD_BOOL, FMOD_BOOL))
UNIMPLEMENTED(FMOD_Event_Start, (FMOD_EVENT*))
UNIMPLEMENTED(FMOD_Event_Stop, (FMOD_EVENT*, FMOD_BOOL))
UNIMPLEMENTED(FMOD_Event_SetPaused, (FMOD_EVENT*, FMOD_BOOL))
UNIMPLEMENTED(FMOD_Event_SetVolume, (FMOD_EVENT*, float))
UNIMPLEMENTED(FMOD_Event_SetPitch, (FMOD_EVENT*, float, int))
UNIMPLEMENTED(FMOD_Event_Set3DAttributes,
              (FMOD_EVENT*, const FMOD_VECTOR*, const FMOD_VECTOR*, const FMOD_VECTOR*))
UNIMPLEMENTED(FMOD_Event_GetState, (FMOD_EVENT*, unsigned int*))
UNIMPLEMENTED(FMOD_Event_GetNumParameters, (FMOD_EVENT*, int*))
UNIMPLEMENTED(FMOD_Event_GetParameter, (FMOD_EVENT*, const char*, FMOD_EVENTPARAMETER**))
UNIMPLEMENTED(FMOD_Event_GetParameterByIndex, (FMOD_EVENT*, int, FMOD_EVENTPARAMETER**))
UNIMPLEMENTED(FMOD_Event_GetPropertyByIndex, (FMOD_EVENT*, int, void*, FMOD_BOOL))
UNIMPLEMENTED(FMOD_Event_SetPropertyByIndex, (FMOD_EVENT*, int, void*, FMOD_BOOL))
UNIMPLEMENTED(FMOD_Event_GetProperty, (FMOD_EVENT*, const char*, void*, FMOD_BOOL))
UNIMPLEMENTED(FMOD_Event_GetPropertyInfo, (FMOD_EVENT*, int*, char**, int*))
UNIMPLEMENTED(FMOD_Event_SetReverbProperties, (FMOD_EVENT*, const FMOD_REVERB_CHANNELPROPERTIES*))
UNIMPLEMENTED(FMOD_EventParameter_GetInfo, (FMOD_EVENTPARAMETER*, int*, char**))
UNIMPLEMENTED(FMOD_EventParameter_GetValue, (FMOD_EVENTPARAMETER*, float*))
UNIMPLEMENTED(FMOD_EventParameter_SetValue, (FMOD_EVENTPARAMETER*, float))
UNIMPLEMENTED(FMOD_EventParameter_GetRange, (FMOD_EVENTPARAMETER*, float*, float*))
