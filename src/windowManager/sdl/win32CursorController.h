#pragma once

// The cursor controller over SDL2. Cursor visibility keeps the system's display count: showing
// raises it once, hiding lowers it until it is below 0, and the cursor shows while it is 0 or more.

#include "windowManager/platformCursorController.h"

class Win32CursorController : public PlatformCursorController
{
public:
   explicit Win32CursorController(PlatformWindow* owner) : PlatformCursorController(owner) {}

   void setCursorPosition(S32 x, S32 y) override;
   Point2I cursorPosition() override;
   void setCursorVisible(bool visible) override;
   bool isCursorVisible() override;
   void setCursorFromFile(const char* fileName, bool reload) override;
   void setStandardCursor(S32 id) override;

   S32 doubleClickTime() override;
   S32 doubleClickWidth() override;
   S32 doubleClickHeight() override;

   /// Frees the cursors made so far (before SDL's video stops, which frees them itself).
   static void releaseCursors();
   /// The file of the cached file cursor, and how many times a cursor file was loaded.
   static const String& fileCursorName();
   static U32 fileCursorLoads();
   /// The display count (0 or more: the cursor shows).
   static S32 displayCount();
};
