#pragma once

// The resize cursors of the divider containers: the canvas remembers the one shape a control has
// pushed on its window's cursor controller, so a control shows a shape by swapping that one.

#include "platform/types.h"

class GuiCanvas;

namespace GuiCursorShape
{
/// Shows 'shape' (pushing it once), or with -1 pops the remembered shape.
void show(GuiCanvas* root, S32 shape);
} // namespace GuiCursorShape
