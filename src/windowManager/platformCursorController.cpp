/*
 * Keeps the stack of cursor shapes and passes its top to the platform's setters, so the shape
 * shown follows each push and pop.
 */
#include "windowManager/platformCursorController.h"

PlatformCursorController::~PlatformCursorController()
{
   mOwner = nullptr;
}

void PlatformCursorController::applyCursor(const CursorEntry& entry, bool reload)
{
   switch (entry.kind)
   {
   case CursorEntry::Standard:
      setStandardCursor(entry.standardId);
      break;
   case CursorEntry::File:
      setCursorFromFile(entry.fileName.chars(), reload);
      break;
   default:
      break;
   }
}

void PlatformCursorController::pushCursorFile(const char* fileName)
{
   CursorEntry entry;
   entry.kind = CursorEntry::File;
   entry.fileName = fileName;
   mCursors.push_back(entry);
   setCursorFromFile(fileName, true);
}

void PlatformCursorController::pushCursor(S32 id)
{
   CursorEntry entry;
   // The kind keeps its default, Standard, so applyCursor will read standardId.
   entry.standardId = id;
   mCursors.push_back(entry);
   setStandardCursor(id);
}

void PlatformCursorController::popCursor()
{
   // The bottom shape stays, so there is a shape left to apply after every pop.
   if (mCursors.size() <= 1)
      return;
   mCursors.pop_back();
   applyCursor(mCursors.last(), true);
}

void PlatformCursorController::refreshCursor()
{
   if (!mCursors.empty())
      applyCursor(mCursors.last(), false);
}
