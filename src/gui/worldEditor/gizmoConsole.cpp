// The script face of Gizmo: its class record and console types.

#include "gui/worldEditor/gizmo.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

IMPLEMENT_CONOBJECT_FULL(Gizmo, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "The on-screen handles with which editors move, rotate and scale what they edit.");
DefineSimCreateExport(Gizmo);
SIM_REF_TYPE(Gizmo);

ConsoleDocClass(Gizmo, "@brief The on-screen handles with which editors move, rotate and scale objects.\n\n"
                       "Its GizmoProfile says which handles it offers; the editor reads back what a drag did "
                       "and changes the edited object itself. Editor use only.\n\n@internal");

ConsoleType(Gizmo, TypeGizmo, Gizmo*, Gizmo::staticGetType());
// The value is a bare Gizmo pointer. It reads as the object's name, as its id where it has no
// name, and as "" where the pointer is null.
ConsoleGetType(TypeGizmo)
{
   Gizmo* gizmo = *static_cast<Gizmo**>(dptr);
   if (!gizmo)
      return "";
   return gizmo->getName() ? gizmo->getName() : Con::cstringToReturnBuffer(gizmo->getIdString());
}
ConsoleSetType(TypeGizmo)
{
   if (argc == 1)
      *static_cast<Gizmo**>(dptr) = dynamic_cast<Gizmo*>(Sim::lookupObject(argv[0]));
   else
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
}
