#include "gui/core/guiEditorActive.h"

bool guiEditorActive = false;
GuiEditorHooks guiEditorHooks;

bool guiEditorSelect(GuiControl* control)
{
   if (!guiEditorActive || !guiEditorHooks.setSelection)
      return false;
   guiEditorHooks.setSelection(control);
   return true;
}

GuiControl* guiEditorCurrentAddSet()
{
   if (!guiEditorActive || !guiEditorHooks.currentAddSet)
      return nullptr;
   return guiEditorHooks.currentAddSet();
}
