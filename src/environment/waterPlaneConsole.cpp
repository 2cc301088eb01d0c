// The script face of WaterPlane: its class, types and fields.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "environment/waterPlane.h"

#include <cstdlib>

IMPLEMENT_CO_NETOBJECT_V1(WaterPlane);
SIM_REF_TYPE(WaterPlane);
DefineSimCreateExport(WaterPlane);
ConsoleDocClass(WaterPlane, "@brief An ocean: a water surface at one height reaching the horizon in every "
                            "direction.\n\nOnly the height of the object's position matters; it is "
                            "infinitely deep.\n");

namespace
{
// The pointer goes back through ConsoleObject, the type it is taken to have been stored as, so
// that the second cast can adjust it to WaterPlane if the base lies at another offset.
WaterPlane* planeOf(void* object)
{
   return static_cast<WaterPlane*>(static_cast<ConsoleObject*>(object));
}

bool setPlaneGridSizeField(void* object, void*, const char*, const char* value)
{
   // Null or non-numeric text parses as 0, which setGridSize raises to 1. Where long has 64 bits,
   // the value is limited before narrowing: 4294967297 would otherwise wrap to 1 instead of ending
   // at the largest grid.
   const long parsed = std::strtol(value ? value : "", nullptr, 10);
   planeOf(object)->setGridSize(parsed < -0x7FFFFFFFL ? -0x7FFFFFFF
                                                      : (parsed > 0x7FFFFFFFL ? 0x7FFFFFFF : S32(parsed)));
   return false;
}

bool setGridElementSizeField(void* object, void*, const char*, const char* value)
{
   planeOf(object)->setGridElementSize(F32(std::strtod(value ? value : "", nullptr)));
   return false;
}
} // namespace

void WaterPlane::initPersistFields()
{
   REGISTER_FIELDS_ONCE(WaterPlane);
   beginFieldGroup("WaterPlane");
   // This is the number of cells along a side of the grid, while gridElementSize is the length of
   // one cell.
   registerFieldWithAccessors("gridSize", TypeS32, Offset(mGridSize, WaterPlane), &setPlaneGridSizeField,
                              &defaultFieldGetFn, "Spacing between vertices in the WaterBlock mesh");
   registerFieldWithAccessors("gridElementSize", TypeF32, Offset(mGridElementSize, WaterPlane),
                              &setGridElementSizeField, &defaultFieldGetFn,
                              "Duplicate of gridElementSize for backwards compatility");
   endFieldGroup("WaterPlane");
   Parent::initPersistFields();
   // Must follow the parent's registration, which brings these fields in. setTransform ignores
   // both.
   unregisterField("rotation");
   unregisterField("scale");
}
