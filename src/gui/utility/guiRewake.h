#pragma once

// A change that an awake control can take only while asleep (a new picture loads on waking): the
// control sleeps, the change is made, it wakes again and asks for a redraw.

#include "gui/core/guiControl.h"

template<class Change> void changeWhileAsleep(GuiControl* control, Change change)
{
   const bool awake = control->isAwake();
   if (awake)
      control->sleep();
   change();
   if (awake)
      control->awaken();
   control->requestRedraw();
}
