// The script face of Zone: its class, types, fields and methods.

#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/world/zone.h"

IMPLEMENT_CONOBJECT_FULL(Zone, 1, AbstractClassRep::NetClassTypeObject, 0, "3D",
                         "An invisible volume that encloses objects for visibility culling.");
SIM_REF_TYPE(Zone);
DefineSimCreateExport(Zone);
ConsoleDocClass(Zone, "@brief An invisible volume that encloses objects for visibility culling.\n");
OBJECT_POINTER_CONSOLE_TYPE(Zone)

void Zone::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Zone);
   // The class rep is shared by all zones, so the render flag set after the parent's fields
   // applies to the class, not to one instance.
   Parent::initPersistFields();
   // Zones draw only as editor volumes.
   getStaticClassRep()->mRenderEnabled = false;
}

// The counts include the method name and the object, so 2 to 3 means that updateFirst may be left
// out and is then true.
DefineSimMethod(Zone, dumpZoneState, void, (bool updateFirst), (true), 2, 3,
                "Dump a list of all objects assigned to the zone to the console as well as a list "
                "of all connected zone spaces.\n")
{
   object->dumpZoneState(updateFirst);
}

DefineSimMethod(Zone, getZoneId, S32, (), , 2, 2, "Get the unique numeric ID of the zone in its scene.\n")
{
   // Goes through the checked getter because the zone range has no meaning before a zone manager
   // holds the zone; scripts see -1 until then.
   return object->getZoneIdOrNone();
}
