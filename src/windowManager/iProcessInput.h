#pragma once

// The input target of a window: the GUI canvas takes the input events and touch reports that the
// window's input generator offers it.

#include "platform/input/inputEvent.h"

struct ScreenTouchEvent;

class IProcessInput
{
public:
   virtual ~IProcessInput() = default;
   /// True when the event was consumed.
   virtual bool processInputEvent(const InputEvent& event) = 0;
   virtual bool processTouchEvent(const ScreenTouchEvent& event) = 0;
};
