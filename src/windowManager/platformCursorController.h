#pragma once

// PlatformCursorController: the mouse cursor of one window: its shape, position and visibility,
// and a stack of cursor shapes on which shapes are pushed and from which they are popped. The last
// shape on the stack is never popped.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "math/mPoint2.h"

class PlatformWindow;

class PlatformCursorController
{
public:
   /// Standard cursor ids.
   enum StandardCursor : S32
   {
      curArrow = 0,
      curWait = 1,
      curPlus = 2,
      curResizeVert = 3,
      curResizeHorz = 4,
      curResizeAll = 5,
      curIBeam = 6,
      curResizeNESW = 7,
      curResizeNWSE = 8,
      curHand = 9,
   };

   struct CursorEntry
   {
      enum Kind : S32
      {
         Standard = 0,
         File = 1,
      };
      S32 kind = Standard;
      S32 standardId = 0;
      String fileName;
   };

   explicit PlatformCursorController(PlatformWindow* owner) : mOwner(owner) {}
   virtual ~PlatformCursorController();
   PlatformCursorController(const PlatformCursorController&) = delete;
   PlatformCursorController& operator=(const PlatformCursorController&) = delete;

   /// Screen coordinates.
   virtual void setCursorPosition(S32 x, S32 y) = 0;
   virtual Point2I cursorPosition() = 0;
   virtual void setCursorVisible(bool visible) = 0;
   virtual bool isCursorVisible() = 0;
   virtual void setCursorFromFile(const char* fileName, bool reload) = 0;
   /// An id that is not a standard cursor changes nothing.
   virtual void setStandardCursor(S32 id) = 0;

   virtual void applyCursor(const CursorEntry& entry, bool reload);
   virtual void pushCursorFile(const char* fileName);
   virtual void pushCursor(S32 id);
   /// Removes the top shape and applies the new top with reload; the last shape stays.
   virtual void popCursor();
   /// Applies the top shape again, without reload.
   virtual void refreshCursor();

   virtual S32 doubleClickTime() = 0;
   virtual S32 doubleClickWidth() = 0;
   virtual S32 doubleClickHeight() = 0;

   PlatformWindow* owner() const { return mOwner; }
   const Vector<CursorEntry>& cursorStack() const { return mCursors; }

protected:
   PlatformWindow* mOwner;
   Vector<CursorEntry> mCursors;
};
