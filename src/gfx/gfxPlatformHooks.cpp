// What the lower layers ask of the device: the platform's shutdown destroys the current device, and
// windows get their targets from the device that made them.

#include "gfx/gfxDevice.h"
#include "gfx/gfxTarget.h"
#include "platform/platformInit.h"
#include "windowManager/platformWindow.h"

namespace
{
void destroyDevice()
{
   GFXDevice::destroyCurrent();
}

GFXWindowTarget* newWindowTarget(GFXDevice* device, PlatformWindow* window)
{
   GFXWindowTarget* target = device->newWindowTarget(window);
   if (target)
      target->incRefCount();
   return target;
}

void resetMode(GFXWindowTarget* target)
{
   target->resetMode();
}

void releaseTarget(GFXWindowTarget* target)
{
   target->decRefCount();
}

bool isDeviceInitialized(GFXDevice* device)
{
   return device->isInitialized();
}

const bool gHooksInstalled = []
{
   Platform::setGraphicsDeviceDestroyer(destroyDevice);
   WindowGraphicsHooks hooks;
   hooks.newWindowTarget = newWindowTarget;
   hooks.resetMode = resetMode;
   hooks.releaseTarget = releaseTarget;
   hooks.isDeviceInitialized = isDeviceInitialized;
   WindowGraphics::setHooks(hooks);
   return true;
}();
} // namespace
