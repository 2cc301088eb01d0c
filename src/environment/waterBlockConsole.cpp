// The script face of WaterBlock: its class, types and fields.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "environment/waterBlock.h"

#include <cstdlib>

IMPLEMENT_CO_NETOBJECT_V1(WaterBlock);
SIM_REF_TYPE(WaterBlock);
DefineSimCreateExport(WaterBlock);
ConsoleDocClass(WaterBlock,
                "@brief A box of water placed, turned and sized by the object's transform and scale.\n\n"
                "The surface lies at the middle height of the block; the volume below it is "
                "water.\n");

namespace
{
bool setBlockGridElementSizeField(void* object, void*, const char*, const char* value)
{
   // The value goes through setGridElementSize, so text without a number, read as 0, ends as the
   // smaller scale with a warning. Answering false keeps the raw text from being stored over that
   // checked size.
   static_cast<WaterBlock*>(static_cast<ConsoleObject*>(object))
       ->setGridElementSize(F32(std::strtod(value ? value : "", nullptr)));
   return false;
}
} // namespace

void WaterBlock::initPersistFields()
{
   REGISTER_FIELDS_ONCE(WaterBlock);
   beginFieldGroup("WaterBlock");
   // This name and the next one share a single member and a single setter, so reading either gives
   // the size last stored, including one that setupVBIB has clamped or raised. A different rule
   // for one of them would need a member of its own.
   registerFieldWithAccessors("gridElementSize", TypeF32, Offset(mGridElementSize, WaterBlock),
                              &setBlockGridElementSizeField, &defaultFieldGetFn,
                              "Spacing between vertices in the WaterBlock mesh");
   registerFieldWithAccessors("gridSize", TypeF32, Offset(mGridElementSize, WaterBlock),
                              &setBlockGridElementSizeField, &defaultFieldGetFn,
                              "Duplicate of gridElementSize for backwards compatility");
   endFieldGroup("WaterBlock");
   Parent::initPersistFields();
}
