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

IMPLEMENT_CO_DATABLOCK_V1(StaticShapeData);
IMPLEMENT_CO_NETOBJECT_V1(StaticShape);
IMPLEMENT_CO_NETOBJECT_V1(ScopeAlwaysShape);
SIM_REF_TYPE(StaticShapeData);
SIM_REF_TYPE(StaticShape);
SIM_REF_TYPE(ScopeAlwaysShape);
DefineSimCreateExport(StaticShapeData);
DefineSimCreateExport(StaticShape);
DefineSimCreateExport(ScopeAlwaysShape);
ConsoleDocClass(StaticShapeData, "The most basic ShapeBaseData derived shape datablock available.");
ConsoleDocClass(StaticShape, "The most basic 3D shape with a datablock available.");
ConsoleDocClass(ScopeAlwaysShape, "A StaticShape that is always ghosted to every client.");

OBJECT_POINTER_CONSOLE_TYPE(StaticShapeData)
OBJECT_POINTER_CONSOLE_TYPE(StaticShape)
OBJECT_POINTER_CONSOLE_TYPE(ScopeAlwaysShape)

void StaticShapeData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(StaticShapeData);
   registerField("noIndividualDamage", TypeBool, Offset(noIndividualDamage, StaticShapeData),
                 "Deprecated: stored and sent to clients, read by nothing.");
   registerField("dynamicType", TypeS32, Offset(dynamicType, StaticShapeData),
                 "An integer value which, if specified, is added to the value returned by getType().");
   Parent::initPersistFields();
}

void StaticShape::initPersistFields()
{
   REGISTER_FIELDS_ONCE(StaticShape);
   Parent::initPersistFields();
}

DefineSimMethod(StaticShape, getPoweredState, bool, (), , 0, 0,
                "@brief Get the powered state of this shape (false on clients).\n")
{
   return object->getPoweredState();
}

DefineSimMethod(StaticShape, setPoweredState, void, (const char* isPowered), , 3, 3,
                "@brief Set the powered state of this shape (server objects only).\n")
{
   object->setPoweredState(isPowered);
}
