// The OpenGL device's console functions.

#include "console/console.h"
#include "gfx/gl/gfxGLDevice.h"

ConsoleFunction(cycleResources, void, 1, 1, "")
{
   if (GFXGLDevice* device = GFXGLDevice::current())
      device->cycleResources();
}
