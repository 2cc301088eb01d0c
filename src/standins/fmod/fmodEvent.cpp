// libfmod_event64.so: the event system over the stand-in's FMOD Ex. Creating it creates the one
// FMOD Ex system, initialising it initialises that system, and its update steps it. Designer
// projects are the stand-in's JSON files (fmodProjectReader.h): loading one builds its groups and
// events; events opened as instances play their sound file through FMOD Ex. Handles of groups,
// events and parameters stay allocated until their project is released, and every call checks
// that the handle it is given is live, so a stale handle answers FMOD_ERR_INVALID_HANDLE.

#include "fmod.h"
#include "fmodControl.h"
#include "fmodFile.h"
#include "fmodProjectReader.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// Gives a function an unmangled C name and keeps it in the library's dynamic symbol table even
// when the build hides symbols by default, so that it can be found by name, as dlsym does.
#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

// The one event system. It pairs the FMOD Ex system that does the real work with the two reverb
// settings, which are stored so that the matching Get calls can hand them back.
struct FMOD_EVENTSYSTEM
{
   // Made by FMOD_EventSystem_Create and released by FMOD_EventSystem_Release, after this struct
   // has been deleted.
   FMOD_SYSTEM* system = nullptr;
   FMOD_REVERB_PROPERTIES reverb{};
   FMOD_REVERB_PROPERTIES ambientReverb{};
};

namespace
{
// Guards the globals of this library and everything reached from them: the event system, the
// projects with their groups, events and parameters, and the set of live handles. The helpers in
// the unnamed namespaces don't take it themselves; the exported functions hold it when they call
// them.
std::recursive_mutex gLock;
// Null until the first create and again after the release. Calls compare the pointer they are
// given with this one before using its system, so a stale pointer is refused without being read.
FMOD_EVENTSYSTEM* gEventSystem = nullptr;
// Applies to events whose own maxInstances is 0 or less; 0 here means no limit. See hasPlace.
int gInstanceLimit = 0;
/// Releases every loaded project (unloading, releasing the event system).
void releaseAllProjects();
} // namespace

// Opens an exported function. The forced code comes first, so a test can make a call fail whatever
// its arguments are, and without waiting for the lock. The guard is a local variable of the scope
// the macro stands in and holds gLock until that scope ends. As the macro expands to two
// statements, it can't be the body of an if without braces.
#define ENTER(name)                                                                                          \
   if (int forcedCode = standinFmod_forced(#name))                                                           \
      return forcedCode;                                                                                     \
   std::lock_guard<std::recursive_mutex> guard(gLock)

STANDIN_EXPORT void standinFmodEvent_setInstanceLimit(int limit)
{
   // Taken directly and not through ENTER: test controls have no forced codes and don't return a
   // result code.
   std::lock_guard<std::recursive_mutex> guard(gLock);
   gInstanceLimit = limit;
}

// Hands out the one event system, creating it on the first call. Later calls return the same
// pointer and keep no count, so a single release ends it for every holder.
STANDIN_EXPORT FMOD_RESULT FMOD_EventSystem_Create(FMOD_EVENTSYSTEM** eventSystem)
{
   ENTER(FMOD_EventSystem_Create);
   if (!eventSystem)
      return FMOD_ERR_INVALID_PARAM;
   if (!gEventSystem)
   {
      FMOD_SYSTEM* system = nullptr;
      // The event system is allocated after FMOD Ex has answered OK. On failure gEventSystem stays
      // null and the next call tries again.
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

// Reports the version set through standinFmod_setVersions, so a test can pose as another event
// library version.
STANDIN_EXPORT FMOD_RESULT FMOD_EventSystem_GetVersion(FMOD_EVENTSYSTEM* eventSystem, unsigned int* version)
{
   ENTER(FMOD_EventSystem_GetVersion);
   if (!eventSystem || !version)
      return FMOD_ERR_INVALID_PARAM;
   *version = standinFmod_getEventVersion();
   return FMOD_OK;
}

// Initialises the FMOD Ex system beneath. The lock covers the handle check and the copy of the
// system pointer; it ends with the inner block, so FMOD_System_Init runs without gLock. Update,
// release and reverb creation follow the same pattern.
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
   // FMOD Ex may still answer with its own error or with a code forced for FMOD_System_Init, and
   // that result is passed on unchanged.
   return FMOD_System_Init(system, maxChannels, flags, driverData);
}

// Steps the FMOD Ex system; events have no update of their own. Whether an instance has played out
// is found by asking its channel when someone needs to know.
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

// Drops every project, which kills all group, event and parameter handles, but keeps the event
// system, so projects can be loaded again without a new create and init.
STANDIN_EXPORT FMOD_RESULT FMOD_EventSystem_Unload(FMOD_EVENTSYSTEM* eventSystem)
{
   ENTER(FMOD_EventSystem_Unload);
   if (!eventSystem || eventSystem != gEventSystem)
      return FMOD_ERR_INVALID_HANDLE;
   releaseAllProjects();
   return FMOD_OK;
}

// Tears down from the top: projects, then the event system, then FMOD Ex.
STANDIN_EXPORT FMOD_RESULT FMOD_EventSystem_Release(FMOD_EVENTSYSTEM* eventSystem)
{
   FMOD_SYSTEM* system = nullptr;
   {
      ENTER(FMOD_EventSystem_Release);
      if (!eventSystem || eventSystem != gEventSystem)
         return FMOD_ERR_INVALID_HANDLE;
      system = eventSystem->system;
      // Must come before FMOD_System_Release, because releasing the instances stops channels and
      // releases sounds that belong to that system.
      releaseAllProjects();
      delete gEventSystem;
      // Makes further calls with the old pointer fail their comparison and lets the next create
      // build a new system.
      gEventSystem = nullptr;
   }
   return FMOD_System_Release(system);
}

// Answers a fixed size, that of the event system struct, whatever is loaded. The 'used' pointer
// may be null.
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

// Keeps a copy for FMOD_EventSystem_GetReverbProperties; the caller's struct isn't referred to
// afterwards.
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

// The ambient settings are held apart from the main ones, so setting one doesn't change what the
// other returns.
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
   // The object handed out is the FMOD_REVERB itself under another pointer type. It isn't entered
   // in gHandles, so the checks on reverb handles are left to FMOD Ex.
   return FMOD_System_CreateReverb(system, reinterpret_cast<FMOD_REVERB**>(reverb));
}

// Defines an event reverb function that forwards to its FMOD Ex twin. The forced code is looked up
// under the event name first; the twin then does its own work and its result is returned. gLock
// isn't taken, since nothing here touches the event library's state.
#define EVENT_REVERB(name, exName, params, args)                                                             \
   STANDIN_EXPORT FMOD_RESULT name params                                                                    \
   {                                                                                                         \
      if (int forcedCode = standinFmod_forced(#name))                                                        \
         return forcedCode;                                                                                  \
      return exName args;                                                                                    \
   }

// The casts undo the one made in FMOD_EventSystem_CreateReverb, so these functions must be given
// pointers that came from there.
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

// --- projects, groups, events and parameters -------------------------------------------------------

struct FMOD_EVENTPARAMETER
{
   // Back pointer to the owner. It stays valid because the owner holds this object through a
   // unique_ptr and isn't moved.
   FMOD_EVENT* event = nullptr;
   // Position in both the event's parameter list and the definition's; name and range are looked
   // up through it.
   int index = 0;
   float value = 0.0f;
};

// Serves both roles of an event handle: the information event built with its group, and the
// instances opened from it. They share the definition, while volume, pitch, position, properties
// and parameters belong to each handle.
struct FMOD_EVENT
{
   // Points into the project's def, so it is valid as long as the project. It also identifies the
   // event: two handles belong to the same event when their def pointers are equal.
   const StandinFmodEventDef* def = nullptr;
   FMOD_EVENTGROUP* group = nullptr;
   int index = 0;
   /// Information-only events describe the event; instances play it.
   bool info = true;
   /// An instance holds one of the event's places until it is released or has played out.
   bool released = false;
   // Set by start and cleared by stop or release. It stays true when the sound runs out by itself,
   // so isPlaying and FMOD_Event_GetState ask the channel as well.
   bool started = false;
   bool paused = false;
   // The 'immediate' flag of the last stop, kept for tests, as both kinds of stop act alike.
   bool lastStopImmediate = false;
   float volume = 1.0f;
   // Recorded for tests; it isn't passed to the channel.
   float pitch = 0.0f;
   FMOD_VECTOR position{};
   FMOD_VECTOR velocity{};
   FMOD_VECTOR orientation{};
   // Values set through this handle, by property index. They override the project's values when a
   // lookup asks for this instance.
   std::map<int, double> instanceProperties;
   std::vector<std::unique_ptr<FMOD_EVENTPARAMETER>> parameters;
   // Created by the first start and kept through stops, so a restart doesn't open the file again.
   // Released by releaseInstance.
   FMOD_SOUND* sound = nullptr;
   // Null before the first start, after a stop and for events without a sound file.
   FMOD_CHANNEL* channel = nullptr;
};

// A group of a loaded project, mirroring its definition: infos and groups have the same order as
// the definition's lists, so an index means the same in both.
struct FMOD_EVENTGROUP
{
   FMOD_EVENTPROJECT* project = nullptr;
   FMOD_EVENTGROUP* parent = nullptr;
   const StandinFmodGroupDef* def = nullptr;
   int index = 0;
   /// LoadEventData calls since the data was last freed.
   int loads = 0;
   // The resource kind given to the last load, or -1 if there was none. Freeing the data leaves it
   // as it is.
   int lastLoadResource = -1;
   std::vector<std::unique_ptr<FMOD_EVENTGROUP>> groups;
   std::vector<std::unique_ptr<FMOD_EVENT>> infos;
   // Released instances stay in this list, marked dead, until the project goes. Their memory can't
   // be reused for a new handle meanwhile, so an old pointer can't come to mean another event.
   std::vector<std::unique_ptr<FMOD_EVENT>> instances;
};

// Owns the parsed definition and the tree built from it. Groups and events point into def, so its
// lists must not change after the tree is built. As def is declared first, it is destroyed after
// the groups.
struct FMOD_EVENTPROJECT
{
   StandinFmodProjectDef def;
   std::vector<std::unique_ptr<FMOD_EVENTGROUP>> groups;
};

namespace
{
// Owns the projects in load order; releasing an entry frees its whole tree.
std::vector<std::unique_ptr<FMOD_EVENTPROJECT>> gProjects;
/// Every live project, group, event and parameter handle.
std::set<const void*> gHandles;

// Looks the address up without reading through it, so it may be asked about a pointer whose object
// is gone. Null is not live.
bool live(const void* handle)
{
   return handle && gHandles.count(handle) != 0;
}

// Gives an event handle its own parameters, set to the definition's starting values. The event's
// def must be set before the call, and the parameters are registered as handles here.
void addParameters(FMOD_EVENT& event)
{
   for (size_t i = 0; i < event.def->parameters.size(); ++i)
   {
      std::unique_ptr<FMOD_EVENTPARAMETER> parameter(new FMOD_EVENTPARAMETER());
      parameter->event = &event;
      parameter->index = int(i);
      parameter->value = event.def->parameters[i].value;
      gHandles.insert(parameter.get());
      event.parameters.push_back(std::move(parameter));
   }
}

// Builds one group with its information events and, by recursion, its child groups, registering
// each handle on the way. The definition is kept by address, so it must already be where it will
// stay. Raw pointers to the group remain right when its unique_ptr is moved into the list at the
// end, as the object itself doesn't move.
void buildGroup(FMOD_EVENTPROJECT* project, FMOD_EVENTGROUP* parent, const StandinFmodGroupDef& def,
                int index, std::vector<std::unique_ptr<FMOD_EVENTGROUP>>& into)
{
   std::unique_ptr<FMOD_EVENTGROUP> group(new FMOD_EVENTGROUP());
   group->project = project;
   group->parent = parent;
   group->def = &def;
   group->index = index;
   gHandles.insert(group.get());
   for (size_t i = 0; i < def.events.size(); ++i)
   {
      std::unique_ptr<FMOD_EVENT> event(new FMOD_EVENT());
      event->def = &def.events[i];
      event->group = group.get();
      event->index = int(i);
      addParameters(*event);
      gHandles.insert(event.get());
      group->infos.push_back(std::move(event));
   }
   for (size_t i = 0; i < def.groups.size(); ++i)
      buildGroup(project, group.get(), def.groups[i], int(i), group->groups);
   into.push_back(std::move(group));
}

/// Stops an instance's sound and gives its place back; the handle is dead from here on.
void releaseInstance(FMOD_EVENT& event)
{
   // Makes a second release harmless: freeing a group's data goes over instances that were
   // released earlier and are still in the list.
   if (event.released)
      return;
   event.released = true;
   event.started = false;
   // The channel is stopped before its sound is released, so the sound isn't playing when it goes.
   if (event.channel)
      FMOD_Channel_Stop(event.channel);
   if (event.sound)
      FMOD_Sound_Release(event.sound);
   event.channel = nullptr;
   event.sound = nullptr;
   // Takes the event and its parameters out of the live set together; a parameter left in it would
   // outlast the event it refers to.
   gHandles.erase(&event);
   for (auto& parameter : event.parameters)
      gHandles.erase(parameter.get());
}

/// Frees the data of a group and its children: every instance goes, of one event or of all.
void freeGroupData(FMOD_EVENTGROUP& group, const StandinFmodEventDef* only)
{
   // releaseInstance marks instances and doesn't remove them from the list, so the loop stays
   // valid.
   for (auto& instance : group.instances)
      if (!only || instance->def == only)
         releaseInstance(*instance);
   // Freeing a single event ends here: the group's load count stays and the child groups aren't
   // visited.
   if (only)
      return;
   group.loads = 0;
   for (auto& child : group.groups)
      freeGroupData(*child, nullptr);
}

// Takes a whole branch out of the live set before its memory is freed. freeGroupData removes the
// instances and their parameters, the loop the information events and theirs, and the group itself
// goes last.
void forgetGroup(FMOD_EVENTGROUP& group)
{
   freeGroupData(group, nullptr);
   for (auto& event : group.infos)
   {
      gHandles.erase(event.get());
      for (auto& parameter : event->parameters)
         gHandles.erase(parameter.get());
   }
   for (auto& child : group.groups)
      forgetGroup(*child);
   gHandles.erase(&group);
}

// Kills all handles of the project, then destroys it. The order matters: once the erase has run,
// the tree is gone and its addresses could no longer be collected from it.
void releaseProject(FMOD_EVENTPROJECT* project)
{
   for (auto& group : project->groups)
      forgetGroup(*group);
   gHandles.erase(project);
   gProjects.erase(std::remove_if(gProjects.begin(), gProjects.end(),
                                  [project](const std::unique_ptr<FMOD_EVENTPROJECT>& p)
                                  { return p.get() == project; }),
                   gProjects.end());
}

void releaseAllProjects()
{
   // Each pass removes the last project from the list, so the loop ends when the list is empty.
   while (!gProjects.empty())
      releaseProject(gProjects.back().get());
}

// Counts the events defined in the group and all groups below it. Instances don't add to it: a
// group with 3 events and a child with 2 gives 5, however many are open.
int countEvents(const FMOD_EVENTGROUP& group)
{
   int count = int(group.infos.size());
   for (auto& child : group.groups)
      count += countEvents(*child);
   return count;
}

// Searches one level and returns the first exact match, or null for no match or a null name. Paths
// through nested groups are not split.
FMOD_EVENTGROUP* findGroup(std::vector<std::unique_ptr<FMOD_EVENTGROUP>>& groups, const char* name)
{
   for (auto& group : groups)
      if (name && group->def->name == name)
         return group.get();
   return nullptr;
}

/// Whether an instance takes one of its event's places: started and still playing.
bool isPlaying(FMOD_EVENT& event)
{
   if (event.released || !event.started)
      return false;
   // A started event without a channel has no sound that could end, so it counts as playing until
   // it is stopped or released.
   if (!event.channel)
      return true;
   FMOD_BOOL playing = 0;
   // If the channel can't be queried, the instance counts as not playing and its place is free.
   return FMOD_Channel_IsPlaying(event.channel, &playing) == FMOD_OK && playing;
}

/// Whether another instance of the event may play besides 'except': fewer play than its limit.
bool hasPlace(FMOD_EVENTGROUP* group, const StandinFmodEventDef* def, FMOD_EVENT* except)
{
   // The event's own limit wins over the global one: with maxInstances 2 and a global limit of 5
   // the limit is 2, and with maxInstances 0 it is 5.
   int limit = def->maxInstances > 0 ? def->maxInstances : gInstanceLimit;
   if (limit <= 0)
      return true;
   int playing = 0;
   // Instances of other events in the group, and those opened but not started, take no place. With
   // a limit of 2 and one instance playing, 1 < 2 leaves room; with two playing it doesn't.
   for (auto& instance : group->instances)
      if (instance.get() != except && instance->def == def && isPlaying(*instance))
         ++playing;
   return playing < limit;
}

/// Opens an instance of the event 'info' describes; refused while the event plays at its limit.
FMOD_RESULT openInstance(FMOD_EVENT* info, FMOD_EVENT** result)
{
   FMOD_EVENTGROUP* group = info->group;
   // No instance is excepted, as the new one doesn't exist yet. When refused, *result is left
   // untouched.
   if (!hasPlace(group, info->def, nullptr))
      return FMOD_ERR_EVENT_FAILED;
   std::unique_ptr<FMOD_EVENT> event(new FMOD_EVENT());
   event->def = info->def;
   event->group = group;
   event->index = info->index;
   event->info = false;
   // Parameters start from the definition, not from values set on the information event. Volume,
   // pitch and property overrides aren't copied from it either.
   addParameters(*event);
   gHandles.insert(event.get());
   *result = event.get();
   group->instances.push_back(std::move(event));
   return FMOD_OK;
}

// Picks what a lookup returns. The test is on a bit, so mode 5 gives the information event too.
// That handle is shared by all who ask for it, while each playable request opens a new instance.
FMOD_RESULT getEvent(FMOD_EVENTGROUP* group, FMOD_EVENT* info, unsigned int mode, FMOD_EVENT** event)
{
   // Mode 4: information only; anything else opens a playable instance.
   if (mode & 4)
   {
      *event = info;
      return FMOD_OK;
   }
   (void)group;
   return openInstance(info, event);
}

// The last resort of propertyOf, for properties that neither the handle nor the project sets.
// Indices not listed give 0.
double defaultProperty(int index)
{
   switch (index)
   {
   case 1:
      return 1.0;
   case 14:
      return FMOD_2D;
   case 17:
      return 1.0;
   case 18:
      return 10000.0;
   case 20:
   case 21:
      return 360.0;
   case 22:
      return 1.0;
   default:
      return 0.0;
   }
}

// Looks a property up in order: the handle's own override, if asked for, then the project's value,
// then the default.
double propertyOf(const FMOD_EVENT& event, int index, bool thisInstance)
{
   if (thisInstance)
   {
      auto it = event.instanceProperties.find(index);
      if (it != event.instanceProperties.end())
         return it->second;
   }
   auto it = event.def->properties.find(index);
   return it != event.def->properties.end() ? it->second : defaultProperty(index);
}

void applyChannelVolume(FMOD_EVENT& event)
{
   if (event.channel)
      FMOD_Channel_SetVolume(event.channel, event.volume * float(propertyOf(event, 1, true)));
}

// Returns the event if it is a live instance, or null for dead handles and information events.
// live is tested first because event->info may be read only while the object exists.
FMOD_EVENT* instance(FMOD_EVENT* event)
{
   return live(event) && !event->info ? event : nullptr;
}
} // namespace

STANDIN_EXPORT FMOD_RESULT FMOD_EventSystem_Load(FMOD_EVENTSYSTEM* eventSystem, const char* name, void*,
                                                 FMOD_EVENTPROJECT** project)
{
   // Written out instead of ENTER, which would take the lock before the file is read.
   if (int forcedCode = standinFmod_forced("FMOD_EventSystem_Load"))
      return forcedCode;
   if (!project)
      return FMOD_ERR_INVALID_PARAM;
   *project = nullptr;
   // The file is read and parsed outside the lock.
   std::vector<unsigned char> bytes;
   // A read error is returned as it came. This and the parse come before the event system check,
   // so a bad file is reported even when the system handle is wrong too.
   if (int code = standinFmodReadFile(name, bytes))
      return code;
   // Allocated before parsing so that def is filled in its final place; the groups built below
   // point into it. On an early return the unique_ptr frees it.
   std::unique_ptr<FMOD_EVENTPROJECT> loaded(new FMOD_EVENTPROJECT());
   std::string error;
   if (!standinFmodParseProject(bytes.data(), bytes.size(), loaded->def, error))
      return FMOD_ERR_FORMAT;
   std::lock_guard<std::recursive_mutex> guard(gLock);
   // Checked before buildGroup because that enters handles in gHandles. Returning after it would
   // leave addresses of freed objects in the live set.
   if (!eventSystem || eventSystem != gEventSystem)
      return FMOD_ERR_INVALID_HANDLE;
   for (size_t i = 0; i < loaded->def.groups.size(); ++i)
      buildGroup(loaded.get(), nullptr, loaded->def.groups[i], int(i), loaded->groups);
   gHandles.insert(loaded.get());
   *project = loaded.get();
   // Moves ownership of the project to the list; the object keeps its address, so the pointer just
   // handed out stays good.
   gProjects.push_back(std::move(loaded));
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventProject_Release(FMOD_EVENTPROJECT* project)
{
   ENTER(FMOD_EventProject_Release);
   if (!live(project))
      return FMOD_ERR_INVALID_HANDLE;
   releaseProject(project);
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventProject_GetInfo(FMOD_EVENTPROJECT* project, void* info)
{
   ENTER(FMOD_EventProject_GetInfo);
   if (!live(project) || !info)
      return FMOD_ERR_INVALID_PARAM;
   FMOD_EVENT_PROJECTINFO* out = static_cast<FMOD_EVENT_PROJECTINFO*>(info);
   out->index = project->def.index;
   // Cuts a long name to fit and keeps one byte for the terminator: an array of 10 bytes would
   // take 9 characters.
   size_t length = std::min(project->def.name.size(), sizeof(out->name) - 1);
   std::copy(project->def.name.begin(), project->def.name.begin() + long(length), out->name);
   out->name[length] = '\0';
   return FMOD_OK;
}

// Totals the events of all groups at every depth, unlike FMOD_EventProject_GetNumGroups, which
// counts the top level alone.
STANDIN_EXPORT FMOD_RESULT FMOD_EventProject_GetNumEvents(FMOD_EVENTPROJECT* project, int* count)
{
   ENTER(FMOD_EventProject_GetNumEvents);
   if (!live(project) || !count)
      return FMOD_ERR_INVALID_PARAM;
   *count = 0;
   for (auto& group : project->groups)
      *count += countEvents(*group);
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventProject_GetNumGroups(FMOD_EVENTPROJECT* project, int* count)
{
   ENTER(FMOD_EventProject_GetNumGroups);
   if (!live(project) || !count)
      return FMOD_ERR_INVALID_PARAM;
   *count = int(project->groups.size());
   return FMOD_OK;
}

// Indices follow the order of the project's definition and cover top-level groups; children are
// reached through FMOD_EventGroup_GetGroupByIndex.
STANDIN_EXPORT FMOD_RESULT FMOD_EventProject_GetGroupByIndex(FMOD_EVENTPROJECT* project, int index, FMOD_BOOL,
                                                             FMOD_EVENTGROUP** group)
{
   ENTER(FMOD_EventProject_GetGroupByIndex);
   if (!live(project) || !group || index < 0 || size_t(index) >= project->groups.size())
      return FMOD_ERR_INVALID_PARAM;
   *group = project->groups[size_t(index)].get();
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventProject_GetGroup(FMOD_EVENTPROJECT* project, const char* name, FMOD_BOOL,
                                                      FMOD_EVENTGROUP** group)
{
   ENTER(FMOD_EventProject_GetGroup);
   if (!live(project) || !group)
      return FMOD_ERR_INVALID_PARAM;
   *group = findGroup(project->groups, name);
   // Without a match the caller's pointer is set to null as well as the error being returned.
   return *group ? FMOD_OK : FMOD_ERR_EVENT_NOTFOUND;
}

// Either output may be null. The name points at the project's own string: the caller must not
// write to it or free it, and it lasts until the project is released.
STANDIN_EXPORT FMOD_RESULT FMOD_EventGroup_GetInfo(FMOD_EVENTGROUP* group, int* index, char** name)
{
   ENTER(FMOD_EventGroup_GetInfo);
   if (!live(group))
      return FMOD_ERR_INVALID_HANDLE;
   if (index)
      *index = group->index;
   if (name)
      *name = const_cast<char*>(group->def->name.c_str());
   return FMOD_OK;
}

// Loads nothing: it records the call for the tests' "loads:" and "resource:" counters. Sound files
// are opened by FMOD_Event_Start, which doesn't require this call.
STANDIN_EXPORT FMOD_RESULT FMOD_EventGroup_LoadEventData(FMOD_EVENTGROUP* group, int resource, unsigned int)
{
   ENTER(FMOD_EventGroup_LoadEventData);
   if (!live(group))
      return FMOD_ERR_INVALID_HANDLE;
   ++group->loads;
   group->lastLoadResource = resource;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventGroup_FreeEventData(FMOD_EVENTGROUP* group, FMOD_EVENT* event, FMOD_BOOL)
{
   ENTER(FMOD_EventGroup_FreeEventData);
   if (!live(group) || (event && !live(event)))
      return FMOD_ERR_INVALID_HANDLE;
   // The event serves to name its definition, so an information event or any one instance frees
   // all instances of that event in this group. With null, everything in the group and its
   // children is freed.
   freeGroupData(*group, event ? event->def : nullptr);
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventGroup_GetNumEvents(FMOD_EVENTGROUP* group, int* count)
{
   ENTER(FMOD_EventGroup_GetNumEvents);
   if (!live(group) || !count)
      return FMOD_ERR_INVALID_PARAM;
   *count = int(group->infos.size());
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventGroup_GetNumGroups(FMOD_EVENTGROUP* group, int* count)
{
   ENTER(FMOD_EventGroup_GetNumGroups);
   if (!live(group) || !count)
      return FMOD_ERR_INVALID_PARAM;
   *count = int(group->groups.size());
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventGroup_GetEventByIndex(FMOD_EVENTGROUP* group, int index,
                                                           unsigned int mode, FMOD_EVENT** event)
{
   ENTER(FMOD_EventGroup_GetEventByIndex);
   if (!live(group) || !event || index < 0 || size_t(index) >= group->infos.size())
      return FMOD_ERR_INVALID_PARAM;
   // Can answer FMOD_ERR_EVENT_FAILED for a valid index when the event is already playing at its
   // limit.
   return getEvent(group, group->infos[size_t(index)].get(), mode, event);
}

// Finds an event of this group by exact name, without looking into child groups. The first match
// decides, and a null name matches nothing.
STANDIN_EXPORT FMOD_RESULT FMOD_EventGroup_GetEvent(FMOD_EVENTGROUP* group, const char* name,
                                                    unsigned int mode, FMOD_EVENT** event)
{
   ENTER(FMOD_EventGroup_GetEvent);
   if (!live(group) || !event)
      return FMOD_ERR_INVALID_PARAM;
   for (auto& info : group->infos)
      if (name && info->def->name == name)
         return getEvent(group, info.get(), mode, event);
   return FMOD_ERR_EVENT_NOTFOUND;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventGroup_GetGroupByIndex(FMOD_EVENTGROUP* group, int index, FMOD_BOOL,
                                                           FMOD_EVENTGROUP** child)
{
   ENTER(FMOD_EventGroup_GetGroupByIndex);
   if (!live(group) || !child || index < 0 || size_t(index) >= group->groups.size())
      return FMOD_ERR_INVALID_PARAM;
   *child = group->groups[size_t(index)].get();
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventGroup_GetGroup(FMOD_EVENTGROUP* group, const char* name, FMOD_BOOL,
                                                    FMOD_EVENTGROUP** child)
{
   ENTER(FMOD_EventGroup_GetGroup);
   if (!live(group) || !child)
      return FMOD_ERR_INVALID_PARAM;
   *child = findGroup(group->groups, name);
   return *child ? FMOD_OK : FMOD_ERR_EVENT_NOTFOUND;
}

#ifndef STANDIN_FMOD_WITHOUT_EVENT_GETINFO
// Left out when STANDIN_FMOD_WITHOUT_EVENT_GETINFO is defined, which gives a library without this
// symbol. Works for information events and instances alike.
STANDIN_EXPORT FMOD_RESULT FMOD_Event_GetInfo(FMOD_EVENT* event, int* index, char** name, void*)
{
   ENTER(FMOD_Event_GetInfo);
   if (!live(event))
      return FMOD_ERR_INVALID_HANDLE;
   if (index)
      *index = event->index;
   if (name)
      *name = const_cast<char*>(event->def->name.c_str());
   return FMOD_OK;
}
#endif

// Releases an instance. Information events are refused: they belong to the project and go with it.
STANDIN_EXPORT FMOD_RESULT FMOD_Event_Release(FMOD_EVENT* event, FMOD_BOOL, FMOD_BOOL)
{
   ENTER(FMOD_Event_Release);
   if (!instance(event))
      return FMOD_ERR_INVALID_HANDLE;
   releaseInstance(*event);
   return FMOD_OK;
}

// Plays the instance from the start, also when it is already playing. An event without a sound
// file is simply marked as started.
STANDIN_EXPORT FMOD_RESULT FMOD_Event_Start(FMOD_EVENT* event)
{
   ENTER(FMOD_Event_Start);
   if (!instance(event))
      return FMOD_ERR_INVALID_HANDLE;
   // The instance itself is left out of the count. With a limit of 1 it can therefore restart
   // while it plays, but not while another instance does.
   if (!hasPlace(event->group, event->def, event))
      return FMOD_ERR_EVENT_FAILED;
   if (event->channel)
      FMOD_Channel_Stop(event->channel);
   event->channel = nullptr;
   if (!event->def->sound.empty() && gEventSystem)
   {
      if (!event->sound)
      {
         std::string path = event->def->sound;
         const char* mediaPath = standinFmod_getString("mediaPath");
         // The media path is put in front without a separator, so it must end in a slash:
         // "sounds/" and "a.wav" give "sounds/a.wav". Paths that begin with a slash are used as
         // they are. Reading path[0] is fine because the name isn't empty here.
         if (path[0] != '/' && mediaPath)
            path = mediaPath + path;
         if (FMOD_RESULT result = FMOD_System_CreateSound(gEventSystem->system, path.c_str(),
                                                          FMOD_2D | FMOD_SOFTWARE, nullptr, &event->sound))
            return result;
      }
      if (FMOD_RESULT result =
              FMOD_System_PlaySound(gEventSystem->system, -1, event->sound, 0, &event->channel))
         return result;
      // Each play yields a new channel, which knows nothing of the volume set on the event, so it
      // has to be given again.
      applyChannelVolume(*event);
   }
   event->started = true;
   event->paused = false;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Event_Stop(FMOD_EVENT* event, FMOD_BOOL immediate)
{
   ENTER(FMOD_Event_Stop);
   if (!instance(event))
      return FMOD_ERR_INVALID_HANDLE;
   // A faded stop ends at once too: the stand-in does not fade events.
   if (event->channel)
      FMOD_Channel_Stop(event->channel);
   // The sound is kept for the next start; only the channel is dropped.
   event->channel = nullptr;
   event->started = false;
   event->lastStopImmediate = immediate != 0;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Event_SetPaused(FMOD_EVENT* event, FMOD_BOOL paused)
{
   ENTER(FMOD_Event_SetPaused);
   if (!instance(event))
      return FMOD_ERR_INVALID_HANDLE;
   // Kept even when there is no channel, so that tests can read it. The next start clears it.
   event->paused = paused != 0;
   if (event->channel)
      FMOD_Channel_SetPaused(event->channel, paused);
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Event_SetVolume(FMOD_EVENT* event, float volume)
{
   ENTER(FMOD_Event_SetVolume);
   if (!instance(event))
      return FMOD_ERR_INVALID_HANDLE;
   event->volume = volume;
   // Combines the new volume with property 1, so setting one doesn't lose the other.
   applyChannelVolume(*event);
   return FMOD_OK;
}

// Checks the handle and records the value for standinFmodEvent_getFloat; the sound doesn't change.
STANDIN_EXPORT FMOD_RESULT FMOD_Event_SetPitch(FMOD_EVENT* event, float pitch, int)
{
   ENTER(FMOD_Event_SetPitch);
   if (!instance(event))
      return FMOD_ERR_INVALID_HANDLE;
   event->pitch = pitch;
   return FMOD_OK;
}

// Records the vectors that are given; a null one leaves the earlier value. The channel isn't
// moved, as sounds are created with FMOD_2D.
STANDIN_EXPORT FMOD_RESULT FMOD_Event_Set3DAttributes(FMOD_EVENT* event, const FMOD_VECTOR* position,
                                                      const FMOD_VECTOR* velocity,
                                                      const FMOD_VECTOR* orientation)
{
   ENTER(FMOD_Event_Set3DAttributes);
   if (!instance(event))
      return FMOD_ERR_INVALID_HANDLE;
   if (position)
      event->position = *position;
   if (velocity)
      event->velocity = *velocity;
   if (orientation)
      event->orientation = *orientation;
   return FMOD_OK;
}

// Answers 0x8 while the instance plays and 0 otherwise. Like isPlaying, it asks the channel, so a
// sound that has run out reads as 0 though 'started' is still set.
STANDIN_EXPORT FMOD_RESULT FMOD_Event_GetState(FMOD_EVENT* event, unsigned int* state)
{
   ENTER(FMOD_Event_GetState);
   if (!instance(event) || !state)
      return FMOD_ERR_INVALID_HANDLE;
   bool playing = event->started;
   if (playing && event->channel)
   {
      FMOD_BOOL channelPlaying = 0;
      playing = FMOD_Channel_IsPlaying(event->channel, &channelPlaying) == FMOD_OK && channelPlaying;
   }
   *state = playing ? 0x8u : 0u;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Event_GetNumParameters(FMOD_EVENT* event, int* count)
{
   ENTER(FMOD_Event_GetNumParameters);
   if (!live(event) || !count)
      return FMOD_ERR_INVALID_PARAM;
   *count = int(event->parameters.size());
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Event_GetParameter(FMOD_EVENT* event, const char* name,
                                                   FMOD_EVENTPARAMETER** parameter)
{
   ENTER(FMOD_Event_GetParameter);
   if (!live(event) || !parameter)
      return FMOD_ERR_INVALID_PARAM;
   // The names live in the definition, so each parameter is matched through its index. A null name
   // matches nothing.
   for (auto& candidate : event->parameters)
      if (name && event->def->parameters[size_t(candidate->index)].name == name)
      {
         *parameter = candidate.get();
         return FMOD_OK;
      }
   return FMOD_ERR_EVENT_NOTFOUND;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Event_GetParameterByIndex(FMOD_EVENT* event, int index,
                                                          FMOD_EVENTPARAMETER** parameter)
{
   ENTER(FMOD_Event_GetParameterByIndex);
   if (!live(event) || !parameter || index < 0 || size_t(index) >= event->parameters.size())
      return FMOD_ERR_INVALID_PARAM;
   *parameter = event->parameters[size_t(index)].get();
   return FMOD_OK;
}

// Works on information events as well. Known indices that nobody has set still answer, with the
// default.
STANDIN_EXPORT FMOD_RESULT FMOD_Event_GetPropertyByIndex(FMOD_EVENT* event, int index, void* value,
                                                         FMOD_BOOL thisInstance)
{
   ENTER(FMOD_Event_GetPropertyByIndex);
   if (!live(event) || !value || !standinFmodIsKnownProperty(index))
      return FMOD_ERR_INVALID_PARAM;
   double property = propertyOf(*event, index, thisInstance != 0);
   // The caller's buffer must be an int or a float according to the index. Values are held as
   // doubles, and an integer property drops its fraction: 2.7 is returned as 2.
   if (standinFmodIsIntegerProperty(index))
      *static_cast<int*>(value) = int(property);
   else
      *static_cast<float*>(value) = float(property);
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_Event_SetPropertyByIndex(FMOD_EVENT* event, int index, void* value, FMOD_BOOL)
{
   ENTER(FMOD_Event_SetPropertyByIndex);
   if (!live(event) || !value || !standinFmodIsKnownProperty(index))
      return FMOD_ERR_INVALID_PARAM;
   // Stored on this handle, whatever the last argument says; the project's definition isn't
   // changed. Reading it back therefore needs thisInstance set.
   event->instanceProperties[index] = standinFmodIsIntegerProperty(index)
                                          ? double(*static_cast<int*>(value))
                                          : double(*static_cast<float*>(value));
   // Property 1 is a factor of the channel volume, so a playing sound has to be updated at once.
   if (index == 1)
      applyChannelVolume(*event);
   return FMOD_OK;
}

// Checks its arguments and accepts the call; the properties aren't stored or applied.
STANDIN_EXPORT FMOD_RESULT FMOD_Event_SetReverbProperties(FMOD_EVENT* event,
                                                          const FMOD_REVERB_CHANNELPROPERTIES* props)
{
   ENTER(FMOD_Event_SetReverbProperties);
   if (!instance(event) || !props)
      return FMOD_ERR_INVALID_PARAM;
   return FMOD_OK;
}

// Both outputs may be null. The name belongs to the project's definition and is valid until the
// project is released.
STANDIN_EXPORT FMOD_RESULT FMOD_EventParameter_GetInfo(FMOD_EVENTPARAMETER* parameter, int* index,
                                                       char** name)
{
   ENTER(FMOD_EventParameter_GetInfo);
   if (!live(parameter))
      return FMOD_ERR_INVALID_HANDLE;
   if (index)
      *index = parameter->index;
   if (name)
      *name = const_cast<char*>(parameter->event->def->parameters[size_t(parameter->index)].name.c_str());
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventParameter_GetValue(FMOD_EVENTPARAMETER* parameter, float* value)
{
   ENTER(FMOD_EventParameter_GetValue);
   if (!live(parameter) || !value)
      return FMOD_ERR_INVALID_PARAM;
   *value = parameter->value;
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventParameter_SetValue(FMOD_EVENTPARAMETER* parameter, float value)
{
   ENTER(FMOD_EventParameter_SetValue);
   if (!live(parameter))
      return FMOD_ERR_INVALID_HANDLE;
   const StandinFmodParameterDef& def = parameter->event->def->parameters[size_t(parameter->index)];
   // Clamps to the parameter's range: with 0 to 10, a value of 15 becomes 10 and -3 becomes 0. The
   // upper bound is at least the minimum, so a range given as 5 to 2 holds the value at 5.
   parameter->value = std::min(std::max(value, def.minimum), std::max(def.minimum, def.maximum));
   return FMOD_OK;
}

STANDIN_EXPORT FMOD_RESULT FMOD_EventParameter_GetRange(FMOD_EVENTPARAMETER* parameter, float* minimum,
                                                        float* maximum)
{
   ENTER(FMOD_EventParameter_GetRange);
   if (!live(parameter))
      return FMOD_ERR_INVALID_HANDLE;
   const StandinFmodParameterDef& def = parameter->event->def->parameters[size_t(parameter->index)];
   if (minimum)
      *minimum = def.minimum;
   if (maximum)
      *maximum = def.maximum;
   return FMOD_OK;
}

// --- test control --------------------------------------------------------------------------------

STANDIN_EXPORT void standinFmodEvent_reset(void)
{
   std::lock_guard<std::recursive_mutex> guard(gLock);
   // Projects go, but the event system stays and can be used further.
   releaseAllProjects();
   gInstanceLimit = 0;
}

// Answers a counter by walking all groups of all projects. An unknown or null name gives 0.
STANDIN_EXPORT int standinFmodEvent_getInt(const char* name)
{
   std::lock_guard<std::recursive_mutex> guard(gLock);
   std::string key = name ? name : "";
   if (key == "projects")
      return int(gProjects.size());
   int count = 0;
   // A stack in place of recursion: each group taken off puts its children on, so every group is
   // visited once.
   std::vector<FMOD_EVENTGROUP*> pending;
   for (auto& project : gProjects)
      for (auto& group : project->groups)
         pending.push_back(group.get());
   while (!pending.empty())
   {
      FMOD_EVENTGROUP* group = pending.back();
      pending.pop_back();
      for (auto& child : group->groups)
         pending.push_back(child.get());
      // "playing" goes by the 'started' flag and doesn't ask the channel. "loads:music" adds up
      // the groups named music, while "resource:" assigns, giving -1 for a group that hasn't been
      // loaded. The prefix is compared before substr is called, so short names can't make it
      // throw.
      if (key == "loadedGroups")
         count += group->loads > 0 ? 1 : 0;
      else if (key == "instances")
         for (auto& event : group->instances)
            count += event->released ? 0 : 1;
      else if (key == "playing")
         for (auto& event : group->instances)
            count += !event->released && event->started ? 1 : 0;
      else if (key.compare(0, 6, "loads:") == 0 && group->def->name == key.substr(6))
         count += group->loads;
      else if (key.compare(0, 9, "resource:") == 0 && group->def->name == key.substr(9))
         count = group->lastLoadResource;
   }
   return count;
}

// Returns 1 when the value was written and 0 otherwise, leaving *value alone in that case. Flags
// come out as 1 or 0.
STANDIN_EXPORT int standinFmodEvent_getFloat(FMOD_EVENT* event, const char* name, float* value)
{
   std::lock_guard<std::recursive_mutex> guard(gLock);
   if (!instance(event) || !name || !value)
      return 0;
   std::string key = name;
   if (key == "volume")
      *value = event->volume;
   else if (key == "pitch")
      *value = event->pitch;
   else if (key == "paused")
      *value = event->paused ? 1.0f : 0.0f;
   else if (key == "started")
      *value = event->started ? 1.0f : 0.0f;
   else if (key == "stopImmediate")
      *value = event->lastStopImmediate ? 1.0f : 0.0f;
   else if (key == "positionX")
      *value = event->position.x;
   else if (key == "positionY")
      *value = event->position.y;
   else if (key == "positionZ")
      *value = event->position.z;
   else
      return 0;
   return 1;
}

// Bound but not used by the engine.
#define UNIMPLEMENTED(name, params)                                                                          \
   STANDIN_EXPORT FMOD_RESULT name params                                                                    \
   {                                                                                                         \
      standinFmod_countCall(#name);                                                                          \
      return FMOD_ERR_UNIMPLEMENTED;                                                                         \
   }

// These count the call and answer FMOD_ERR_UNIMPLEMENTED without asking for a forced code, so
// standinFmod_failNext doesn't alter their result.
UNIMPLEMENTED(FMOD_EventSystem_GetNumReverbPresets, (FMOD_EVENTSYSTEM*, int*))
UNIMPLEMENTED(FMOD_EventSystem_GetReverbPreset,
              (FMOD_EVENTSYSTEM*, const char*, FMOD_REVERB_PROPERTIES*, int*))
UNIMPLEMENTED(FMOD_EventSystem_GetReverbPresetByIndex,
              (FMOD_EVENTSYSTEM*, int, FMOD_REVERB_PROPERTIES*, char**))
UNIMPLEMENTED(FMOD_Event_GetProperty, (FMOD_EVENT*, const char*, void*, FMOD_BOOL))
UNIMPLEMENTED(FMOD_Event_GetPropertyInfo, (FMOD_EVENT*, int*, char**, int*))
