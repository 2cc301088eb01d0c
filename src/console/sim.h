#pragma once

// The sim: the process-wide home of every SimObject. It starts with the RootGroup and the named
// sets and groups that other subsystems fill, finds objects by id, name or path, and hands out ids.
// Everything here runs on the main thread, except the id and name lookups, which lock their
// indexes.

#include "core/util/str.h"
#include "platform/types.h"

typedef U32 SimObjectId;

class SimObject;
class SimSet;
class SimGroup;
class SimDataBlockGroup;
namespace SimIdFinds
{
struct KeptFind;
}

/// The named sets and groups made at start-up, in creation order (they take ids 1091 upward).
/// DataBlockGroup, made last, is the one whose name stays changeable.
#define SIM_ROOT_SETS(X)                                                                                     \
   X(SimSet, ActiveActionMapSet)                                                                             \
   X(SimSet, GhostAlwaysSet)                                                                                 \
   X(SimSet, WayPointSet)                                                                                    \
   X(SimSet, fxReplicatorSet)                                                                                \
   X(SimSet, fxFoliageSet)                                                                                   \
   X(SimSet, MaterialSet)                                                                                    \
   X(SimSet, SFXSourceSet)                                                                                   \
   X(SimSet, SFXDescriptionSet)                                                                              \
   X(SimSet, SFXTrackSet)                                                                                    \
   X(SimSet, SFXEnvironmentSet)                                                                              \
   X(SimSet, SFXStateSet)                                                                                    \
   X(SimSet, SFXAmbienceSet)                                                                                 \
   X(SimSet, TerrainMaterialSet)                                                                             \
   X(SimSet, DataBlockSet)                                                                                   \
   X(SimGroup, ActionMapGroup)                                                                               \
   X(SimGroup, ClientGroup)                                                                                  \
   X(SimGroup, GuiGroup)                                                                                     \
   X(SimGroup, GuiDataGroup)                                                                                 \
   X(SimGroup, TCPGroup)                                                                                     \
   X(SimGroup, IRCObjectGroup)                                                                               \
   X(SimGroup, ClientConnectionGroup)                                                                        \
   X(SimGroup, SFXParameterGroup)                                                                            \
   X(SimSet, BehaviorSet)                                                                                    \
   X(SimSet, sgMissionLightingFilterSet)                                                                     \
   X(SimGroup, CityDefGroup)

namespace Sim
{
enum : SimObjectId
{
   InvalidObjectId = 0,
   DataBlockObjectIdFirst = 3,
   DataBlockObjectIdLast = 1026,
   /// Ids that messages registered by a dispatch (or by a script "new") take.
   MessageObjectIdFirst = 1027,
   MessageObjectIdLast = 1089,
   DynamicObjectIdFirst = 1091,
   RootGroupId = 0xFFFFFFFF,
};

/// Creates the event queue state, the indexes, the RootGroup and the named sets and groups.
void startUp();
/// Deletes the object tree, then the indexes and every queued event.
void shutDown();
/// True between startUp and shutDown.
bool isRunning();
/// True from the start of shutDown until the next startUp.
bool isShuttingDown();

SimGroup* rootGroup();
SimDataBlockGroup* dataBlockGroup();
#define SIM_DECLARE_ROOT_SET(type, name) type* get##name();
SIM_ROOT_SETS(SIM_DECLARE_ROOT_SET)
#undef SIM_DECLARE_ROOT_SET

/// The registered object with that id; the most recently registered one when ids repeat.
SimObject* objectById(SimObjectId id);
/// The lowest message id no object holds, or InvalidObjectId.
SimObjectId freeMessageObjectId();
/// objectById, for a caller that found no remembered find of 'id' (SimIdFinds::rememberedObject).
SimObject* objectByIdNotRemembered(SimObjectId id);
/// objectById, made in the caller's own find 'kept' when that does not hold (SimIdFinds::keptObject
/// checks it first).
SimObject* objectByIdKept(SimObjectId id, SimIdFinds::KeptFind& kept);
/// The object a text names: a decimal id, a global name, "/" and a path from the RootGroup, an id or
/// a name followed by "/" and a path, or a local variable ("%name") of the running script function
/// holding an id. Never interns the text.
SimObject* lookupObject(const char* text);
/// As lookupObject, and of class T.
template<class T> T* lookupObjectOf(const char* text)
{
   return dynamic_cast<T*>(lookupObject(text));
}
/// The object declared in that file at that line, searching the whole tree from the RootGroup.
SimObject* findObjectByDeclaration(const char* fileName, S32 line);

/// The id the next registration takes: a one-shot that the next SimObject::registerWithSim
/// consumes.
void forceNextObjectId(SimObjectId id);
/// Takes the forced id when one is pending (true), clearing the one-shot.
bool takeForcedObjectId(SimObjectId* id);
/// Takes the next id of the dynamic counter; ids are never reused.
SimObjectId takeNextObjectId();

/// A global object name made from 'base' that no object uses: the base itself when free, else the
/// base's stem with the next free number. Empty when 'base' is empty or no number is free.
String getUniqueName(const char* base);
/// An internal name made from 'base' that no member of 'set' (and of its nested sets when asked)
/// uses.
String getUniqueInternalName(const char* base, SimSet* set, bool searchChildren);
/// True for the empty text and for a letter or '_' followed by letters, digits and '_'.
bool isValidObjectName(const char* name);
/// Creates an object of the class by evaluating a "new" statement with the name, the datablock
/// and the property assignments, then runs 'script' when it is not empty. Null when nothing was
/// created.
SimObject* spawnObject(const char* spawnClass, const char* spawnDataBlock, const char* spawnName,
                       const char* spawnProperties, const char* spawnScript);
} // namespace Sim
