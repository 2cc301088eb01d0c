/*
 * Swaps the cursor shape pushed on the canvas window's controller and records it on the canvas,
 * with -1 for none.
 */
#include "gui/containers/guiCursorShape.h"

#include "gui/core/guiCanvas.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/platformWindow.h"

namespace GuiCursorShape
{
void show(GuiCanvas* root, S32 shape)
{
   if (!root || shape == root->pushedCursorShape())
      return;
   PlatformWindow* window = root->platformWindow();
   PlatformCursorController* controller = window ? window->cursorController() : nullptr;
   // Going from shape 3 to 5 pops 3 first, so shapes don't pile up.
   if (controller && root->pushedCursorShape() != -1)
      controller->popCursor();
   if (controller && shape != -1)
      controller->pushCursor(shape);
   root->setPushedCursorShape(shape);
}
} // namespace GuiCursorShape
