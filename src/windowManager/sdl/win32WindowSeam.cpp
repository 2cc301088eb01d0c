// The windows as the platform's menus and modal boxes see them: the platform declares what it asks
// (platformWindowSeam.h) and this file answers over the window manager and its SDL windows. It is
// installed when the library loads, so the menus find it however early the shell starts them.

#include "platform/platformWindowSeam.h"
#include "windowManager/platformWindowMgr.h"
#include "windowManager/sdl/win32Window.h"

namespace
{
PlatformWindowSeam::CommandHandler gCommandHandler = nullptr;

void forwardCommand(Win32Window* window, U16 command)
{
   if (gCommandHandler)
      gCommandHandler(window, command);
}

Vector<Win32Window::MenuAccelerator> windowAccelerators(const Vector<MenuAccelerator>& accelerators)
{
   Vector<Win32Window::MenuAccelerator> entries;
   for (const MenuAccelerator& accelerator : accelerators)
      entries.push_back(Win32Window::MenuAccelerator{U16(accelerator.commandId), accelerator.modifierFlags,
                                                     accelerator.keyCode});
   return entries;
}

/// The window manager's first window; null while there is no manager, which a box never makes.
PlatformWindow* existingFirstWindow()
{
   return PlatformWindowManager::exists() ? PlatformWindowManager::singleton()->firstWindow() : nullptr;
}

class Win32WindowSeam : public PlatformWindowSeam
{
public:
   Win32WindowSeam() { install(this); }
   ~Win32WindowSeam() { install(nullptr); }

   bool carriesMenus(PlatformWindow* window) override
   {
      return dynamic_cast<Win32Window*>(window) != nullptr;
   }

   void addAccelerators(PlatformWindow* window, const Vector<MenuAccelerator>& accelerators) override
   {
      if (Win32Window* system = dynamic_cast<Win32Window*>(window))
         system->addAccelerators(windowAccelerators(accelerators));
   }

   void removeAccelerators(PlatformWindow* window, const Vector<MenuAccelerator>& accelerators) override
   {
      if (Win32Window* system = dynamic_cast<Win32Window*>(window))
         system->removeAccelerators(windowAccelerators(accelerators));
   }

   void setCommandHandler(CommandHandler handler) override
   {
      gCommandHandler = handler;
      Win32Window::setAcceleratorCommandHandler(handler ? forwardCommand : nullptr);
   }

   CursorHold holdCursorForBox() override
   {
      CursorHold hold;
      hold.window = existingFirstWindow();
      if (!hold.window)
         return hold;
      hold.wasLocked = hold.window->isMouseLocked();
      if (hold.wasLocked)
         hold.window->setMouseLocked(false);
      hold.wasHidden = !hold.window->isCursorVisible();
      if (hold.wasHidden)
         hold.window->setCursorVisible(true);
      return hold;
   }

   void releaseCursorHold(const CursorHold& hold) override
   {
      if (hold.wasHidden)
         hold.window->setCursorVisible(false);
      if (hold.wasLocked)
         hold.window->setMouseLocked(true);
   }

   bool hasOnscreenWindow() override
   {
      PlatformWindow* window = existingFirstWindow();
      return window && !window->isOffscreen();
   }

   void* mainWindowHandle() override { return PlatformWindowManager::mainWindowHandle(); }
};

Win32WindowSeam gSeam;
} // namespace
