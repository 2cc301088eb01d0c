/*
 * Holds the one window manager, which is created on demand and can be destroyed and made again.
 */
#include "windowManager/platformWindowMgr.h"

namespace
{
PlatformWindowManager* gManager = nullptr;
} // namespace

PlatformWindowManager* PlatformWindowManager::singleton()
{
   if (!gManager)
      gManager = createPlatformWindowManager();
   return gManager;
}

void PlatformWindowManager::destroySingleton()
{
   delete gManager;
   gManager = nullptr;
}

bool PlatformWindowManager::exists()
{
   return gManager != nullptr;
}

void* PlatformWindowManager::mainWindowHandle()
{
   // Asking for a handle does not create the manager.
   if (!gManager)
      return nullptr;
   // The focused window is preferred; firstWindow is only the fallback.
   PlatformWindow* window = gManager->windowWithFocus();
   if (!window)
      window = gManager->firstWindow();
   return window ? window->nativeHandle() : nullptr;
}
