// Mission markers: their life as local objects in the editors' scene, waypoints, spawning from a
// spawn sphere, camera bookmarks and the script face.

#include "gameObjects/world/missionMarker.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "scene/objectTypes.h"
#include "scene/sceneManager.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

IMPLEMENT_CO_DATABLOCK_V1(MissionMarkerData);
IMPLEMENT_CO_NETOBJECT_V1(MissionMarker);
IMPLEMENT_CO_NETOBJECT_V1(WayPoint);
IMPLEMENT_CO_NETOBJECT_V1(SpawnSphere);
IMPLEMENT_CO_NETOBJECT_V1(CameraBookmark);
SIM_REF_TYPE(MissionMarkerData);
SIM_REF_TYPE(MissionMarker);
SIM_REF_TYPE(WayPoint);
SIM_REF_TYPE(SpawnSphere);
SIM_REF_TYPE(CameraBookmark);
DefineSimCreateExport(MissionMarkerData);
DefineSimCreateExport(MissionMarker);
DefineSimCreateExport(WayPoint);
DefineSimCreateExport(SpawnSphere);
DefineSimCreateExport(CameraBookmark);
ConsoleDocClass(MissionMarkerData,
                "A very basic class containing information used by MissionMarker objects for rendering.");
ConsoleDocClass(MissionMarker, "This is a base class for all \"marker\" related objects.");
ConsoleDocClass(WayPoint, "Special type of marker, distinguished by a name and team ID number.");
ConsoleDocClass(SpawnSphere, "This class is used for creating any type of game object, assigning it a class, "
                             "datablock, and other properties when it is spawned.");
ConsoleDocClass(CameraBookmark, "Special type of marker used by the editors for camera positions.");
OBJECT_POINTER_CONSOLE_TYPE(MissionMarkerData)
OBJECT_POINTER_CONSOLE_TYPE(MissionMarker)
OBJECT_POINTER_CONSOLE_TYPE(WayPoint)
OBJECT_POINTER_CONSOLE_TYPE(SpawnSphere)
OBJECT_POINTER_CONSOLE_TYPE(CameraBookmark)

typedef void (*SpawnSphereAddHost)(SimObject* sphere, U32 objectId);
// clang-format off
DefineSimCallbackSlot(SpawnSphere, onAdd, SpawnSphereAddHost, ( U32 objectId ), "");
// clang-format on

ConsoleType(WayPointTeam, TypeWayPointTeam, WayPointTeam, nullptr);
ConsoleGetType(TypeWayPointTeam)
{
   char text[32];
   std::snprintf(text, sizeof(text), "%d", static_cast<WayPointTeam*>(dptr)->mTeamId);
   return Con::cstringToReturnBuffer(text);
}
ConsoleSetType(TypeWayPointTeam)
{
   if (argc == 1)
      static_cast<WayPointTeam*>(dptr)->mTeamId = S32(std::strtol(argv[0], nullptr, 10));
}

namespace
{
/// Letters, digits and '_', not starting with a digit.
bool isIdentifier(const char* text)
{
   if (!text[0] || std::isdigit(static_cast<unsigned char>(text[0])))
      return false;
   for (const char* c = text; *c; c++)
      if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_')
         return false;
   return true;
}

/// What a spawn sphere may paste into script text: a registered class, and a datablock that is
/// empty, "None" or the name of an existing datablock.
bool isSpawnable(const String& className, const String& dataBlock)
{
   if (!isIdentifier(className.chars()) || !AbstractClassRep::findByName(className.chars()))
      return false;
   if (dataBlock.hasNoChars() || strcasecmp(dataBlock.chars(), "None") == 0)
      return true;
   return isIdentifier(dataBlock.chars()) &&
          dynamic_cast<SimDataBlock*>(Sim::lookupObject(dataBlock.chars()));
}
} // namespace

// --- MissionMarker -----------------------------------------------------------------------------------

MissionMarker::MissionMarker()
{
   mTypeMask |= StaticObjectType;
   mDefaultTypeMask |= StaticObjectType;
   // Local on every process: never ghosted.
   removeNetFlags(Ghostable | ScopeAlways);
   addNetFlags(IsGhost);
}

bool MissionMarker::onNewDataBlock(GameBaseData* data, bool reload)
{
   mMarkerData = dynamic_cast<MissionMarkerData*>(data);
   if (!mMarkerData)
      return false;
   return Parent::onNewDataBlock(data, reload);
}

bool MissionMarker::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (!mMarkerData)
   {
      Parent::onRemove();
      return false;
   }
   if (SceneManager::isEditorEnabled())
      attachToScene();
   return true;
}

void MissionMarker::onRemove()
{
   detachFromScene();
   Parent::onRemove();
}

void MissionMarker::inspectPostApply()
{
   Parent::inspectPostApply();
}

void MissionMarker::enterEditMode()
{
   Parent::enterEditMode();
   attachToScene();
}

void MissionMarker::leaveEditMode()
{
   Parent::leaveEditMode();
   detachFromScene();
}

// --- WayPoint ----------------------------------------------------------------------------------------

WayPoint::WayPoint()
{
   mName = gInternTable->emptyEntry();
   mTeam.mWayPoint = this;
}

void WayPoint::initPersistFields()
{
   REGISTER_FIELDS_ONCE(WayPoint);
   beginFieldGroup("Misc");
   registerField("markerName", TypeCaseString, Offset(mName, WayPoint),
                 "Unique name representing this waypoint.");
   registerField("team", TypeWayPointTeam, Offset(mTeam, WayPoint),
                 "Unique numerical ID assigned to this waypoint, or set of waypoints.");
   endFieldGroup("Misc");
   Parent::initPersistFields();
}

bool WayPoint::onAdd()
{
   if (!Parent::onAdd())
      return false;
   Sim::getWayPointSet()->addObject(this);
   return true;
}

void WayPoint::inspectPostApply()
{
   Parent::inspectPostApply();
   if (!mName)
      mName = gInternTable->emptyEntry();
}

// --- SpawnSphere -------------------------------------------------------------------------------------

void SpawnSphere::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SpawnSphere);
   beginFieldGroup("Spawn");
   registerField("spawnClass", TypeRealString, Offset(mSpawnClass, SpawnSphere),
                 "Object class to create (eg. Player, AIPlayer, Debris etc)");
   registerField("spawnDatablock", TypeRealString, Offset(mSpawnDataBlock, SpawnSphere),
                 "Predefined datablock assigned to the object when created");
   registerField("spawnProperties", TypeRealString, Offset(mSpawnProperties, SpawnSphere),
                 "String containing semicolon (;) delimited properties to set when the object is created.");
   registerField("spawnScript", TypeCommand, Offset(mSpawnScript, SpawnSphere),
                 "Command to execute immediately after spawning an object. New object id is stored in "
                 "$SpawnObject.  Max 255 characters.");
   registerField(
       "autoSpawn", TypeBool, Offset(mAutoSpawn, SpawnSphere),
       "Flag to spawn object as soon as SpawnSphere is created, true to enable or false to disable.");
   endFieldGroup("Spawn");
   beginFieldGroup("Dimensions");
   registerField("radius", TypeF32, Offset(mRadius, SpawnSphere), "Deprecated");
   endFieldGroup("Dimensions");
   beginFieldGroup("Weight");
   registerField("sphereWeight", TypeF32, Offset(mSphereWeight, SpawnSphere), "Deprecated");
   registerField("indoorWeight", TypeF32, Offset(mIndoorWeight, SpawnSphere), "Deprecated");
   registerField("outdoorWeight", TypeF32, Offset(mOutdoorWeight, SpawnSphere), "Deprecated");
   endFieldGroup("Weight");
   Parent::initPersistFields();
}

SimObject* SpawnSphere::spawnWithProperties(const char* additionalProps)
{
   if (!mSpawnClass.hasNoChars() && !isSpawnable(mSpawnClass, mSpawnDataBlock))
   {
      Con::errorPrintf("SpawnSphere::spawnObject - bad class or datablock name");
      return nullptr;
   }
   const String properties = mSpawnProperties + " " + (additionalProps ? additionalProps : "");
   SimObject* spawned = Sim::spawnObject(mSpawnClass.chars(), mSpawnDataBlock.chars(), mSpawnName.chars(),
                                         properties.chars(), mSpawnScript.chars());
   if (spawned)
      if (SimGroup* cleanup = dynamic_cast<SimGroup*>(Sim::lookupObject("MissionCleanup")))
         cleanup->addObject(spawned);
   return spawned;
}

void SpawnSphere::advanceFrame(F32 seconds)
{
   Parent::advanceFrame(seconds);
   SceneObject* parent = mountParent();
   if (!hasMount() || !parent)
      return;
   MatrixF placed;
   parent->renderMountPointTransform(mountNodeIndex(), getMountTransform(), &placed);
   setTransform(placed);
}

DefineSimMethod(SpawnSphere, spawnObject, S32, (const char* additionalProps), (""), 2, 3,
                "Dynamically create a new game object with a specified class, datablock, and optional "
                "properties.\n")
{
   SimObject* spawned = object->spawnWithProperties(additionalProps);
   return spawned ? S32(spawned->getId()) : -1;
}

// --- CameraBookmark ----------------------------------------------------------------------------------

void CameraBookmark::initPersistFields()
{
   REGISTER_FIELDS_ONCE(CameraBookmark);
   Parent::initPersistFields();
   unregisterField("nameTag");
}

void CameraBookmark::onRemove()
{
   if (getName() && strcasecmp(getName(), "MenuCam") == 0)
      Con::normalPrintf("RUN FOR THE HILLS!!!");
   Parent::onRemove();
}

void CameraBookmark::inspectPostApply()
{
   Parent::inspectPostApply();
   if (!mNameTag)
      mNameTag = gInternTable->emptyEntry();
   if (hasMethod("onInspectPostApply"))
      Con::executeMethod0(this, "onInspectPostApply");
}
