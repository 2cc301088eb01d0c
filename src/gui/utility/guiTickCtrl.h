#pragma once

// GuiTickCtrl: the base of controls that update at the main loop's constant 32 ms tick instead of
// once a frame, so that their effects take the same time whatever the frame rate. It ticks from
// construction; scripts switch its ticks with setProcessTicks. The base does nothing on its ticks.

#include "core/util/tickable.h"
#include "gui/core/guiControl.h"

class GuiTickCtrl : public GuiControl, public ITickable
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiTickCtrl);

   void interpolateTick(F32 fraction) override {}
   void processTick() override {}
   void advanceTime(F32 seconds) override {}
};
