#include "math/simResponseCurve.h"

#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

IMPLEMENT_CONOBJECT(SimResponseCurve);
SIM_REF_TYPE(SimResponseCurve);
DefineSimCreateExport(SimResponseCurve);

ConsoleDocClass(SimResponseCurve,
                "@brief A curve of float samples read back by linear interpolation.\n\n"
                "It has no applied use yet and is not network ready: it is meant for editors and "
                "internal use.\n\n"
                "@ingroup Math");

// clang-format off
// The first argument is the sample's key and the second its value, whatever the names say.
DefineSimConsoleMethod(SimResponseCurve, addPoint, void, ( F32 value, F32 time ), , 4, 4,
   "addPoint( F32 value, F32 time )")
{
   object->addPoint(value, time);
}

DefineSimConsoleMethod(SimResponseCurve, clear, void, (), , 0, 0, "clear()")
{
   object->clear();
}

DefineSimConsoleMethod(SimResponseCurve, getValue, F32, ( F32 time ), , 3, 3, "getValue( F32 time )")
{
   return object->getValue(time);
}
// clang-format on
