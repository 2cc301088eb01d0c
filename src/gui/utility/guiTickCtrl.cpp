#include "gui/utility/guiTickCtrl.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

IMPLEMENT_CONOBJECT_FULL(GuiTickCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Other",
                         "A control that receives update ticks at a constant interval.");
DefineSimCreateExport(GuiTickCtrl);
SIM_REF_TYPE(GuiTickCtrl);

ConsoleDocClass(GuiTickCtrl,
                "@brief This Gui Control is designed to be subclassed to let people create controls "
                "which want to receive update ticks at a constant interval.\n\n"
                "This class was created to be the Parent class of a control which is used by the "
                "screen transitions, so that they take the same time on a machine rendering 300 frames "
                "per second as on one rendering 150.\n\n@ingroup GuiUtil");

DefineSimConsoleMethod(GuiTickCtrl, setProcessTicks, void, (const char* tick), (""), 2, 3, "")
{
   // Without an argument ticking goes on; otherwise the text reads as a script boolean.
   object->enableTicking(!*tick || Con::textToBool(tick));
}
