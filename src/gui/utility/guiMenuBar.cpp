#include "gui/utility/guiMenuBar.h"

#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

IMPLEMENT_CONOBJECT_FULL(GuiMenuBar, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Other",
                         "A menu bar along the top of a form.");
DefineSimCreateExport(GuiMenuBar);
SIM_REF_TYPE(GuiMenuBar);

ConsoleDocClass(GuiMenuBar, "@brief A menu bar along the top of a form.\n\n@ingroup GuiUtil");
