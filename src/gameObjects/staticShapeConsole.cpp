// The script face of StaticShape, StaticShapeData and ScopeAlwaysShape.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/staticShape.h"

// Registers the static shape classes with the console and exposes their script fields and methods.
// The datablock adds two fields of its own, while the powered flag is reached through two methods
// that forward to StaticShape.
IMPLEMENT_CO_DATABLOCK_V1(StaticShapeData);
IMPLEMENT_CO_NETOBJECT_V1(StaticShape);
IMPLEMENT_CO_NETOBJECT_V1(ScopeAlwaysShape);
SIM_REF_TYPE(StaticShapeData);
SIM_REF_TYPE(StaticShape);
SIM_REF_TYPE(ScopeAlwaysShape);
DefineSimCreateExport(StaticShapeData);
DefineSimCreateExport(StaticShape);
DefineSimCreateExport(ScopeAlwaysShape);
ConsoleDocClass(StaticShapeData, "@brief The datablock of StaticShape and ScopeAlwaysShape.\n");
ConsoleDocClass(
    StaticShape,
    "@brief A placed shape with a datablock: damage, images, threads and sounds, a powered flag for "
    "scripts, and a placement that follows its mount.\n");
ConsoleDocClass(ScopeAlwaysShape,
                "@brief A StaticShape that every client receives, whatever its camera sees.\n");

OBJECT_POINTER_CONSOLE_TYPE(StaticShapeData)
OBJECT_POINTER_CONSOLE_TYPE(StaticShape)
OBJECT_POINTER_CONSOLE_TYPE(ScopeAlwaysShape)

void StaticShapeData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(StaticShapeData);
   registerField("noIndividualDamage", TypeBool, Offset(noIndividualDamage, StaticShapeData),
                 "Deprecated: stored and sent to clients, read by nothing.");
   // StaticShape::onAdd reads this once, when it builds the shape's type mask, so a change made
   // later leaves shapes already added as they are.
   registerField("dynamicType", TypeS32, Offset(dynamicType, StaticShapeData),
                 "Bits added to the type mask of the shapes using this datablock (low 24 bits only).");
   Parent::initPersistFields();
}

void StaticShape::initPersistFields()
{
   REGISTER_FIELDS_ONCE(StaticShape);
   // No field is registered for the powered flag, so scripts have to go through the two methods
   // below.
   Parent::initPersistFields();
}

DefineSimMethod(StaticShape, getPoweredState, bool, (), , 0, 0,
                "@brief Whether the shape is powered; always false on clients.\n")
{
   return object->getPoweredState();
}

DefineSimMethod(StaticShape, setPoweredState, void, (const char* isPowered), , 3, 3,
                "@brief \"true\" or a non-zero number powers the shape, anything else unpowers it; clients "
                "ignore it.\n")
{
   // The server test and the reading of the text are in StaticShape, so this wrapper passes the
   // argument on as it is.
   object->setPoweredState(isPowered);
}
