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
#include "gameObjects/proximityMine.h"
#include "math/mathTypes.h"
#include "sfx/sfxTypes.h"

#include <cstdio>

IMPLEMENT_CO_DATABLOCK_V1(ProximityMineData);
IMPLEMENT_CO_NETOBJECT_V1(ProximityMine);
SIM_REF_TYPE(ProximityMineData);
SIM_REF_TYPE(ProximityMine);
DefineSimCreateExport(ProximityMineData);
DefineSimCreateExport(ProximityMine);
ConsoleDocClass(ProximityMineData, "Stores common properties for a ProximityMine.");
ConsoleDocClass(ProximityMine, "A simple proximity mine.");

OBJECT_POINTER_CONSOLE_TYPE(ProximityMineData)
OBJECT_POINTER_CONSOLE_TYPE(ProximityMine)

namespace
{
typedef void (*MineTriggeredHost)(SimObject* data, SimObject* mine, SimObject* target);
typedef void (*MineExplodeHost)(SimObject* data, SimObject* mine, const Point3F* position);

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
   registerField("armingDelay", TypeF32, Offset(armingDelay, ProximityMineData),
                 "Delay (in seconds) from when the mine is placed to when it becomes active.");
   registerField("armingSound", TypeSFXTrackName, Offset(armingSound, ProximityMineData),
                 "Sound to play when the mine is armed (starts at the same time as the armed sequence).");
   endFieldGroup("Arming");

   beginFieldGroup("Triggering");
   registerField("autoTriggerDelay", TypeF32, Offset(autoTriggerDelay, ProximityMineData),
                 "Delay (in seconds) from arming until the mine automatically triggers and explodes, even if "
                 "no object has entered the trigger area. Set to 0 to disable.");
   registerField("triggerOnOwner", TypeBool, Offset(triggerOnOwner, ProximityMineData),
                 "Controls whether the mine can be triggered by the object that owns it.");
   registerField("triggerRadius", TypeF32, Offset(triggerRadius, ProximityMineData),
                 "Distance at which an activated mine will detect other objects and explode.");
   registerField("triggerSpeed", TypeF32, Offset(triggerSpeed, ProximityMineData),
                 "Speed above which moving objects within the trigger radius will trigger the mine");
   registerField("triggerDelay", TypeF32, Offset(triggerDelay, ProximityMineData),
                 "Delay (in seconds) from when the mine is triggered until it explodes.");
   registerField("triggerSound", TypeSFXTrackName, Offset(triggerSound, ProximityMineData),
                 "Sound to play when the mine is triggered (starts at the same time as the triggered "
                 "sequence).");
   endFieldGroup("Triggering");

   beginFieldGroup("Explosion");
   registerField("explosionOffset", TypeF32, Offset(explosionOffset, ProximityMineData),
                 "Offset from the mine's origin where the explosion emanates from.");
   endFieldGroup("Explosion");

   Parent::initPersistFields();
}

void ProximityMineData::invokeScriptOnTriggered(SceneObject* mine, SceneObject* target)
{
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
   Con::bindTypedVariable("ProxMine::autoDeleteTicks", TypeS32, &sAutoDeleteTicks,
                          "Number of ticks until an exploded mine is deleted.");
}

DefineSimMethod(ProximityMine, explode, void, (), , 0, 0, "Manually cause the mine to explode.\n")
{
   object->explode();
}
