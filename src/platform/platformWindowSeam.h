#pragma once

// What the platform's menus and modal boxes need of the windows. The window layer sits above the
// platform: it fills this interface when the library loads, and the platform asks through it, naming
// windows only by pointer. Until an interface is installed there is no window to ask about.

#include "core/util/vector.h"
#include "platform/types.h"

class PlatformWindow;

/// A keyboard accelerator of a menu item, as the menus hand it to a window.
struct MenuAccelerator
{
   S32 commandId = 0;
   /// shift 0x03, ctrl 0x0C, alt or cmd 0x30, opt 0xC0.
   U8 modifierFlags = 0;
   /// Always 10 (a keyboard key).
   U8 eventType = 0;
   U16 keyCode = 0;
};

class PlatformWindowSeam
{
public:
   /// Called with the window and the command of an accelerator that matched a key press.
   typedef void (*CommandHandler)(PlatformWindow* window, U16 command);

   /// What a modal box changed about a window's cursor, so that it can be put back.
   struct CursorHold
   {
      PlatformWindow* window = nullptr;
      bool wasLocked = false;
      bool wasHidden = false;
   };

   /// The installed interface; null before the window layer installs one.
   static PlatformWindowSeam* get();
   static void install(PlatformWindowSeam* seam);

   // --- menus

   /// Whether the window is a system window, the kind that carries a menu bar and accelerators.
   virtual bool carriesMenus(PlatformWindow* window) = 0;
   /// Adds the accelerators to a window that carries menus: an accelerator of a command the window
   /// has takes its place; one whose key combination the window already has is not added.
   virtual void addAccelerators(PlatformWindow* window, const Vector<MenuAccelerator>& accelerators) = 0;
   /// Removes the window's accelerators of the commands.
   virtual void removeAccelerators(PlatformWindow* window, const Vector<MenuAccelerator>& accelerators) = 0;
   /// Where the windows send the commands of their accelerators; null: nowhere.
   virtual void setCommandHandler(CommandHandler handler) = 0;

   // --- modal boxes

   /// Shows and frees the cursor of the window manager's first window for a modal box. Only an
   /// existing manager is asked: a box never opens the display.
   virtual CursorHold holdCursorForBox() = 0;
   /// Puts back what holdCursorForBox changed.
   virtual void releaseCursorHold(const CursorHold& hold) = 0;
   /// Whether the window manager exists and its first window is not off screen.
   virtual bool hasOnscreenWindow() = 0;
   /// The native handle of the focused window, else of the first window, else null: a box's owner.
   virtual void* mainWindowHandle() = 0;

protected:
   ~PlatformWindowSeam() = default;
};
