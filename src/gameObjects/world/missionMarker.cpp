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

// Gives points in a level a shape the editors can show, and lets one kind of marker create
// objects. MissionMarker carries the shared life cycle: onNewDataBlock records a datablock of the
// right type, onAdd refuses a marker without one, and presence in the scene follows the editors
// through onAdd, enterEditMode and leaveEditMode. WayPoint adds itself to a global set once that
// base step has succeeded. SpawnSphere goes from the script method spawnObject to
// spawnWithProperties, which checks the names, joins the property texts and passes them to
// Sim::spawnObject.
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
ConsoleDocClass(
    MissionMarkerData,
    "@brief The datablock of the markers: a ShapeBaseData with nothing added, giving them a shape "
    "the editors show.\n");
ConsoleDocClass(MissionMarker,
                "@brief A shape standing for a point in a level; the base of WayPoint, SpawnSphere and "
                "CameraBookmark.\n");
ConsoleDocClass(WayPoint, "@brief A marker with a name and a team; every waypoint joins WayPointSet.\n");
ConsoleDocClass(SpawnSphere,
                "@brief A marker that describes an object to create (class, datablock, properties and a "
                "script) and creates it on spawnObject.\n");
ConsoleDocClass(CameraBookmark, "@brief A marker the level editors keep camera positions with.\n");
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
   // The buffer lives on the stack, so the text goes out through the console's return buffer.
   char text[32];
   std::snprintf(text, sizeof(text), "%d", static_cast<WayPointTeam*>(dptr)->mTeamId);
   return Con::cstringToReturnBuffer(text);
}
ConsoleSetType(TypeWayPointTeam)
{
   // Only the id is written, so the mWayPoint link set by the WayPoint constructor survives an
   // assignment. strtol stops at the first character that is no digit: "12 red" gives 12 and "red"
   // gives 0. With any other number of arguments the team stays as it was.
   if (argc == 1)
      static_cast<WayPointTeam*>(dptr)->mTeamId = S32(std::strtol(argv[0], nullptr, 10));
}

namespace
{
/// Letters, digits and '_', not starting with a digit.
bool isIdentifier(const char* text)
{
   // Empty text is refused here, so the loop below cannot accept it by having nothing to test. The
   // casts to unsigned char matter because the ctype functions are undefined for negative values
   // other than EOF, which a plain char can hold for non-ASCII text. "Player_2" passes; "2Player"
   // and "a;b" do not.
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
   // The character test comes first, so only a well-formed name reaches the class lookup.
   if (!isIdentifier(className.chars()) || !AbstractClassRep::findByName(className.chars()))
      return false;
   if (dataBlock.hasNoChars() || strcasecmp(dataBlock.chars(), "None") == 0)
      return true;
   // A numeric text such as "1234" fails isIdentifier and is never looked up. The cast yields null
   // both for an unknown name and for an object that is not a datablock, so either one is refused.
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
   // With this flag the marker counts as a client object although no server object stands behind
   // it.
   addNetFlags(IsGhost);
}

bool MissionMarker::onNewDataBlock(GameBaseData* data, bool reload)
{
   // The cast also gives null for a null datablock. The member is overwritten before the test, so
   // after a refusal it holds null rather than the previous datablock, and onAdd can rely on it.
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
      // Parent::onAdd has already succeeded, so its work is undone before failure is reported. The
      // parent's onRemove is enough, because the marker has not been attached to the scene yet.
      Parent::onRemove();
      return false;
   }
   // Covers markers created while the editors are already running; those that exist when editing
   // starts are attached by enterEditMode.
   if (SceneManager::isEditorEnabled())
      attachToScene();
   return true;
}

void MissionMarker::onRemove()
{
   // Runs whether or not the marker was attached, since outside the editors it is normally not in
   // the scene. It has to precede the parent's teardown.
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
   // Starts as the table's empty entry instead of null, so the name can be read as a string before
   // any field is set.
   mName = gInternTable->emptyEntry();
   mTeam.mWayPoint = this;
}

void WayPoint::initPersistFields()
{
   REGISTER_FIELDS_ONCE(WayPoint);
   beginFieldGroup("Misc");
   registerField("markerName", TypeCaseString, Offset(mName, WayPoint), "Name shown for the waypoint.");
   registerField("team", TypeWayPointTeam, Offset(mTeam, WayPoint),
                 "Team id of the waypoint or of a set of waypoints.");
   endFieldGroup("Misc");
   Parent::initPersistFields();
}

bool WayPoint::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Reached only after the base has accepted the marker, so a waypoint without a valid datablock
   // never enters the set.
   Sim::getWayPointSet()->addObject(this);
   return true;
}

void WayPoint::inspectPostApply()
{
   Parent::inspectPostApply();
   // Restores the constructor's rule that the name is not null, in case an edit left it without a
   // value.
   if (!mName)
      mName = gInternTable->emptyEntry();
}

// --- SpawnSphere -------------------------------------------------------------------------------------

void SpawnSphere::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SpawnSphere);
   beginFieldGroup("Spawn");
   registerField("spawnClass", TypeRealString, Offset(mSpawnClass, SpawnSphere),
                 "Class of the object to create.");
   registerField("spawnDatablock", TypeRealString, Offset(mSpawnDataBlock, SpawnSphere),
                 "Datablock given to the created object; empty or \"None\" gives none.");
   registerField("spawnProperties", TypeRealString, Offset(mSpawnProperties, SpawnSphere),
                 "Field assignments, separated by semicolons, applied to the created object.");
   registerField("spawnScript", TypeCommand, Offset(mSpawnScript, SpawnSphere),
                 "Script run right after the object is created; $SpawnObject holds the new object's id.");
   registerField("autoSpawn", TypeBool, Offset(mAutoSpawn, SpawnSphere),
                 "Stored and shown; the sphere never spawns on its own.");
   endFieldGroup("Spawn");
   beginFieldGroup("Dimensions");
   registerField("radius", TypeF32, Offset(mRadius, SpawnSphere), "Deprecated; nothing reads it.");
   endFieldGroup("Dimensions");
   beginFieldGroup("Weight");
   registerField("sphereWeight", TypeF32, Offset(mSphereWeight, SpawnSphere),
                 "Deprecated; nothing reads it.");
   registerField("indoorWeight", TypeF32, Offset(mIndoorWeight, SpawnSphere),
                 "Deprecated; nothing reads it.");
   registerField("outdoorWeight", TypeF32, Offset(mOutdoorWeight, SpawnSphere),
                 "Deprecated; nothing reads it.");
   endFieldGroup("Weight");
   Parent::initPersistFields();
}

// Returns null when a name is refused or Sim::spawnObject creates nothing. Otherwise the new
// object is also placed in the MissionCleanup group if such a group exists; without it, the object
// is still returned.
SimObject* SpawnSphere::spawnWithProperties(const char* additionalProps)
{
   if (!mSpawnClass.hasNoChars() && !isSpawnable(mSpawnClass, mSpawnDataBlock))
   {
      Con::errorPrintf("SpawnSphere::spawnObject - bad class or datablock name");
      return nullptr;
   }
   // The sphere's own assignments come first and the caller's follow: "a = 1;" with "b = 2;"
   // becomes "a = 1; b = 2;". Each part must end in its own semicolon, because only a space is put
   // between them. A null argument counts as empty text.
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
   // The parent is fetched before the test because both are needed: a mount and a live object to
   // follow. Without them the sphere keeps its last transform.
   SceneObject* parent = mountParent();
   if (!hasMount() || !parent)
      return;
   MatrixF placed;
   // Uses the parent's render transform for the mount node, combined with the sphere's own mount
   // offset, so the sphere follows the position drawn this frame.
   parent->renderMountPointTransform(mountNodeIndex(), getMountTransform(), &placed);
   setTransform(placed);
}

DefineSimMethod(SpawnSphere, spawnObject, S32, (const char* additionalProps), (""), 2, 3,
                "Creates the sphere's object, with the given field assignments after the sphere's own, and "
                "puts it in MissionCleanup; returns its id, or -1 when nothing was created.\n")
{
   SimObject* spawned = object->spawnWithProperties(additionalProps);
   // Ids are unsigned, so the cast to S32 leaves -1 free to mean that nothing was created.
   return spawned ? S32(spawned->getId()) : -1;
}

// --- CameraBookmark ----------------------------------------------------------------------------------

void CameraBookmark::initPersistFields()
{
   REGISTER_FIELDS_ONCE(CameraBookmark);
   Parent::initPersistFields();
   // Has to follow the parent's registration, since a field can only be taken out once it has been
   // registered.
   unregisterField("nameTag");
}

void CameraBookmark::onRemove()
{
   // The name may be null, which strcasecmp does not accept, so it is tested first. The comparison
   // ignores case, and a match only prints a line; removal goes on as usual.
   if (getName() && strcasecmp(getName(), "MenuCam") == 0)
      Con::normalPrintf("RUN FOR THE HILLS!!!");
   Parent::onRemove();
}

void CameraBookmark::inspectPostApply()
{
   Parent::inspectPostApply();
   if (!mNameTag)
      mNameTag = gInternTable->emptyEntry();
   // The script hook is optional: it is called only if a script defines it, and after mNameTag has
   // been made non-null, so the hook can read the tag.
   if (hasMethod("onInspectPostApply"))
      Con::executeMethod0(this, "onInspectPostApply");
}
