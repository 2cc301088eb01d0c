// The script face of ProximityMine and ProximityMineData: fields, the delete delay, the method
// "explode", exports and the datablock's callbacks.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
#include "gameObjects/proximityMine.h"
#include "math/mathTypes.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"

#include <cstdio>

// Registers both classes with the console, publishes the datablock's fields and routes the mine's
// two events to whoever handles them. The state machine calls invokeScriptOnTriggered and
// invokeScriptOnExplode on the datablock; each prefers a callback installed by the host and
// otherwise runs the script method of the same event. Field values written here are read directly
// by the running mines, so an edit acts the next time a state uses the field.
IMPLEMENT_CO_DATABLOCK_V1(ProximityMineData);
IMPLEMENT_CO_NETOBJECT_V1(ProximityMine);
SIM_REF_TYPE(ProximityMineData);
SIM_REF_TYPE(ProximityMine);
DefineSimCreateExport(ProximityMineData);
DefineSimCreateExport(ProximityMine);
ConsoleDocClass(ProximityMineData,
                "@brief The datablock of ProximityMine: arming, sensing, fusing and the explosion point.\n");
ConsoleDocClass(ProximityMine,
                "@brief An item that arms itself once at rest, is triggered by a moving player or vehicle "
                "nearby and explodes after a delay.\n");

OBJECT_POINTER_CONSOLE_TYPE(ProximityMineData)
OBJECT_POINTER_CONSOLE_TYPE(ProximityMine)

namespace
{
// Host callbacks receive the objects themselves, whereas the script methods receive ids as text.
typedef void (*MineTriggeredHost)(SimObject* data, SimObject* mine, SimObject* target);
typedef void (*MineExplodeHost)(SimObject* data, SimObject* mine, const Point3F* position);

// "0" stands for no object in the text handed to scripts.
const char* idText(SimObject* object)
{
   return object ? object->getIdString() : "0";
}
} // namespace

// Prototypes keep their spacing: they are part of the documented callbacks.
// clang-format off
DefineSimCallbackSlot(ProximityMineData, onTriggered, MineTriggeredHost, ( ProximityMine* obj, SceneObject *target ), "");
DefineSimCallbackSlot(ProximityMineData, onExplode, MineExplodeHost, ( ProximityMine* obj, Point3F pos ), "");
// clang-format on

void ProximityMineData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ProximityMineData);
   beginFieldGroup("Arming");
   // Static mines don't use this delay: they start in Priming with a timer of 0.
   registerField("armingDelay", TypeF32, Offset(armingDelay, ProximityMineData),
                 "Seconds from coming to rest until the mine is armed.");
   // Set through WatchedSlot instead of a plain write, so that a track assigned by script is
   // watched like one resolved in preload, and onWatchedObjectDeleted hears of its deletion.
   registerFieldWithAccessors("armingSound", TypeSFXTrackName, Offset(armingSound, ProximityMineData),
                              &WatchedSlot::setField<SFXTrack>, &defaultFieldGetFn,
                              "Played once when arming starts, with the \"armed\" sequence.");
   endFieldGroup("Arming");

   beginFieldGroup("Triggering");
   // Counted from the change to Sensing. A negative value makes the mine trigger itself in its
   // first sensing tick, unless something else triggers it first.
   registerField("autoTriggerDelay", TypeF32, Offset(autoTriggerDelay, ProximityMineData),
                 "Seconds from arming until the mine triggers itself with no one nearby; 0 never.");
   registerField("triggerOnOwner", TypeBool, Offset(triggerOnOwner, ProximityMineData),
                 "Whether its owner may trigger the mine; no mine has an owner yet.");
   // Half-size along each world axis: 5 searches a cube with sides of 10, whichever way the mine
   // is turned.
   registerField("triggerRadius", TypeF32, Offset(triggerRadius, ProximityMineData),
                 "Half-size of the box around the armed mine searched for players and vehicles.");
   registerField("triggerSpeed", TypeF32, Offset(triggerSpeed, ProximityMineData),
                 "An object in the box triggers the mine when its speed is at least this.");
   // 0 explodes the mine in the same tick that triggered it.
   registerField("triggerDelay", TypeF32, Offset(triggerDelay, ProximityMineData),
                 "Seconds from being triggered until the explosion.");
   // Watched in the same way as armingSound.
   registerFieldWithAccessors("triggerSound", TypeSFXTrackName, Offset(triggerSound, ProximityMineData),
                              &WatchedSlot::setField<SFXTrack>, &defaultFieldGetFn,
                              "Played once when the mine is triggered, with the \"triggered\" sequence.");
   endFieldGroup("Triggering");

   beginFieldGroup("Explosion");
   registerField("explosionOffset", TypeF32, Offset(explosionOffset, ProximityMineData),
                 "Distance along the mine's up axis from its origin to the explosion point.");
   endFieldGroup("Explosion");

   Parent::initPersistFields();
}

void ProximityMineData::invokeScriptOnTriggered(SceneObject* mine, SceneObject* target)
{
   // One or the other, not both: an installed host callback replaces the script method. The script
   // path also needs the datablock to be registered, since the method is looked up on it by name.
   if (cbProximityMineData_onTriggered)
      cbProximityMineData_onTriggered(this, mine, target);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onTriggered", idText(mine), idText(target));
}

void ProximityMineData::invokeScriptOnExplode(SceneObject* mine, const Point3F& position)
{
   if (cbProximityMineData_onExplode)
   {
      cbProximityMineData_onExplode(this, mine, &position);
      return;
   }
   if (!isProperlyAdded())
      return;
   // Three %g numbers take at most 12 characters each, so 96 is ample. %g keeps six significant
   // digits: a script sees 1234.567 as 1234.57, while a host callback gets the exact floats.
   char text[96];
   std::snprintf(text, sizeof(text), "%g %g %g", position.x, position.y, position.z);
   Con::executeMethod2(this, "onExplode", idText(mine), text);
}

void ProximityMine::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ProximityMine);
   Parent::initPersistFields();
}

void ProximityMine::consoleInit()
{
   Parent::consoleInit();
   // Bound to the static itself, so a script's assignment is what the next explode() reads.
   Con::bindTypedVariable("ProxMine::autoDeleteTicks", TypeS32, &sAutoDeleteTicks,
                          "Ticks an exploded mine waits on the server before it deletes itself.");
}

DefineSimMethod(ProximityMine, explode, void, (), , 0, 0, "Explodes the mine now, in any state but spent.\n")
{
   // Goes straight to the blast, without the fuse and without onTriggered, and works even before
   // the mine has landed.
   object->explode();
}
