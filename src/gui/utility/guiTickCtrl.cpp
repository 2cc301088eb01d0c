#include "gui/utility/guiTickCtrl.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

IMPLEMENT_CONOBJECT_FULL(GuiTickCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Other",
                         "A control that receives update ticks at a constant interval.");
DefineSimCreateExport(GuiTickCtrl);
SIM_REF_TYPE(GuiTickCtrl);

ConsoleDocClass(GuiTickCtrl,
                "@brief The base of controls that update on the fixed 32 ms tick rather than once per "
                "frame.\n\n"
                "It does nothing on its ticks itself; the menu bar, rollouts and the auto-scrolling "
                "container build on it, so that effects such as screen transitions take the same time "
                "at 300 frames per second as at 150. Ticking starts on; setProcessTicks switches it.\n\n"
                "@ingroup GuiUtil");

ConsoleMethod(GuiTickCtrl, setProcessTicks, void, 2, 3, "")
{
   // Without an argument ticking goes on; a given argument reads as a script boolean, so an empty
   // one (an unset variable passed on) switches it off.
   object->enableTicking(argc < 3 || Con::textToBool(argv[2]));
}
