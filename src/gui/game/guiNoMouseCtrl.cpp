/*
 * Registers the control with the console under "Gui Other" and documents it; its one behaviour, a
 * hit test that answers false for each point, is inline in the class.
 */
#include "gui/game/guiNoMouseCtrl.h"

#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

IMPLEMENT_CONOBJECT_FULL(GuiNoMouseCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Other", "");
DefineSimCreateExport(GuiNoMouseCtrl);
SIM_REF_TYPE(GuiNoMouseCtrl);

ConsoleDocClass(GuiNoMouseCtrl, "@brief A control that the mouse passes through, with everything inside "
                                "it, so that controls laid over a 3D view leave the view its mouse events."
                                "\n\n@internal");
