#include "windowManager/sdl/win32CursorController.h"

#include "platformPOSIX/posixSDL.h"
#include "platformPOSIX/sdlLibrary.h"
#include "windowManager/platformWindow.h"

#include <cstring>
#include <vector>

namespace
{
/// The one cursor loaded from a file, shared by every controller.
SDL_Cursor* gFileCursor = nullptr;
String gFileCursorName;
U32 gFileCursorLoads = 0;
S32 gDisplayCount = 0;
SDL_Cursor* gStandardCursor = nullptr;

/// The system's double-click metrics, asked once.
S32 gDoubleClickTime = -1;
S32 gDoubleClickWidth = -1;
S32 gDoubleClickHeight = -1;

const SDL_SystemCursor kStandardCursors[] = {
    SDL_SYSTEM_CURSOR_ARROW,  SDL_SYSTEM_CURSOR_WAIT,     SDL_SYSTEM_CURSOR_CROSSHAIR,
    SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS,   SDL_SYSTEM_CURSOR_SIZEALL,
    SDL_SYSTEM_CURSOR_IBEAM,  SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENWSE,
    SDL_SYSTEM_CURSOR_HAND,
};

U32 readU16(const U8* bytes)
{
   return U32(bytes[0]) | (U32(bytes[1]) << 8);
}

U32 readU32(const U8* bytes)
{
   return readU16(bytes) | (readU16(bytes + 2) << 16);
}

void writeU32(U8* bytes, U32 value)
{
   for (U32 i = 0; i < 4; i++)
      bytes[i] = U8(value >> (8 * i));
}

/// The first image of a cursor file (".cur": a directory of images, each a device-independent bitmap
/// of twice its height, colours over an AND mask). The colour half is handed to SDL's bitmap reader
/// behind a bitmap file header; the hot spot comes from the directory.
SDL_Surface* loadCursorFileImage(const std::vector<U8>& file, S32* hotX, S32* hotY)
{
   const U32 directorySize = 6, entrySize = 16, fileHeaderSize = 14, infoHeaderSize = 40;
   if (file.size() < directorySize + entrySize || readU16(&file[2]) != 2 || readU16(&file[4]) == 0)
      return nullptr;
   const U8* entry = &file[directorySize];
   *hotX = S32(readU16(entry + 4));
   *hotY = S32(readU16(entry + 6));
   U32 size = readU32(entry + 8);
   U32 offset = readU32(entry + 12);
   if (offset > file.size() || size > file.size() - offset || size < infoHeaderSize)
      return nullptr;
   std::vector<U8> bitmap(file.begin() + offset, file.begin() + offset + size);
   bitmap.insert(bitmap.begin(), fileHeaderSize, 0);
   U8* info = &bitmap[fileHeaderSize];
   // The stored height covers the colours and the mask.
   writeU32(info + 8, U32(S32(readU32(info + 8)) / 2));
   U32 bitCount = readU16(info + 14);
   U32 paletteColours = readU32(info + 32);
   if (paletteColours == 0 && bitCount <= 8)
      paletteColours = 1u << bitCount;
   bitmap[0] = 'B';
   bitmap[1] = 'M';
   writeU32(&bitmap[2], U32(bitmap.size()));
   writeU32(&bitmap[10], fileHeaderSize + readU32(info) + paletteColours * 4);
   return sdl().SDL_LoadBMP_RW(sdl().SDL_RWFromConstMem(bitmap.data(), S32(bitmap.size())), 1);
}

SDL_Surface* loadCursorImage(const char* fileName, S32* hotX, S32* hotY)
{
   *hotX = *hotY = 0;
   SDL_RWops* stream = sdl().SDL_RWFromFile(fileName, "rb");
   if (!stream)
      return nullptr;
   Sint64 length = sdl().SDL_RWsize(stream);
   std::vector<U8> file(length > 0 ? size_t(length) : 0);
   bool read = !file.empty() && sdl().SDL_RWread(stream, file.data(), 1, file.size()) == file.size();
   sdl().SDL_RWclose(stream);
   if (!read)
      return nullptr;
   if (file.size() > 2 && file[0] == 'B' && file[1] == 'M')
      return sdl().SDL_LoadBMP_RW(sdl().SDL_RWFromConstMem(file.data(), S32(file.size())), 1);
   return loadCursorFileImage(file, hotX, hotY);
}
} // namespace

void Win32CursorController::setCursorPosition(S32 x, S32 y)
{
   if (!PlatformSDL::isVideoStarted())
      return;
   // Drivers that cannot move the cursor on the desktop move it within the window.
   if (sdl().SDL_WarpMouseGlobal(x, y) != 0 && mOwner && mOwner->nativeHandle())
   {
      Point2I client = mOwner->screenToClient(Point2I(x, y));
      sdl().SDL_WarpMouseInWindow(static_cast<SDL_Window*>(mOwner->nativeHandle()), client.x, client.y);
   }
}

Point2I Win32CursorController::cursorPosition()
{
   int x = 0, y = 0;
   if (!PlatformSDL::isVideoStarted())
      return Point2I(x, y);
   // Drivers without a desktop (dummy, offscreen) know the cursor only within its window: its
   // place there is turned into screen coordinates through the window, as setCursorPosition does
   // the other way. So does a window the pointer is over: its motion events are the freshest word,
   // and an X server may leave the desktop-wide state behind (Xvfb for pointers moved by XTEST).
   const char* driver = sdl().SDL_GetCurrentVideoDriver();
   const bool windowOnly =
       driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
   SDL_Window* window = mOwner ? static_cast<SDL_Window*>(mOwner->nativeHandle()) : nullptr;
   const bool pointerOver = window && (sdl().SDL_GetWindowFlags(window) & SDL_WINDOW_MOUSE_FOCUS) != 0;
   if ((windowOnly && mOwner) || pointerOver)
   {
      sdl().SDL_GetMouseState(&x, &y);
      return mOwner->clientToScreen(Point2I(x, y));
   }
   sdl().SDL_GetGlobalMouseState(&x, &y);
   return Point2I(x, y);
}

void Win32CursorController::setCursorVisible(bool visible)
{
   if (visible)
      gDisplayCount++;
   else
      while (gDisplayCount >= 0)
         gDisplayCount--;
   if (PlatformSDL::isVideoStarted())
      sdl().SDL_ShowCursor(gDisplayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

bool Win32CursorController::isCursorVisible()
{
   return PlatformSDL::isVideoStarted() && sdl().SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

void Win32CursorController::setCursorFromFile(const char* fileName, bool reload)
{
   if (!gFileCursor || reload)
   {
      S32 hotX, hotY;
      SDL_Surface* image = PlatformSDL::isVideoStarted() ? loadCursorImage(fileName, &hotX, &hotY) : nullptr;
      SDL_Cursor* cursor = image ? sdl().SDL_CreateColorCursor(image, hotX, hotY) : nullptr;
      if (image)
         sdl().SDL_FreeSurface(image);
      if (cursor)
      {
         if (gFileCursor)
            sdl().SDL_FreeCursor(gFileCursor);
         gFileCursor = cursor;
         gFileCursorName = fileName;
         gFileCursorLoads++;
      }
   }
   if (gFileCursor)
      sdl().SDL_SetCursor(gFileCursor);
}

void Win32CursorController::setStandardCursor(S32 id)
{
   if (id < 0 || U32(id) >= sizeof(kStandardCursors) / sizeof(kStandardCursors[0]) ||
       !PlatformSDL::isVideoStarted())
      return;
   SDL_Cursor* cursor = sdl().SDL_CreateSystemCursor(kStandardCursors[id]);
   if (!cursor)
      return;
   sdl().SDL_SetCursor(cursor);
   if (gStandardCursor)
      sdl().SDL_FreeCursor(gStandardCursor);
   gStandardCursor = cursor;
}

S32 Win32CursorController::doubleClickTime()
{
   // SDL does not tell the desktop's setting; these are the system's defaults.
   if (gDoubleClickTime == -1)
      gDoubleClickTime = 500;
   return gDoubleClickTime;
}

S32 Win32CursorController::doubleClickWidth()
{
   if (gDoubleClickWidth == -1)
      gDoubleClickWidth = 4;
   return gDoubleClickWidth;
}

S32 Win32CursorController::doubleClickHeight()
{
   if (gDoubleClickHeight == -1)
      gDoubleClickHeight = 4;
   return gDoubleClickHeight;
}

void Win32CursorController::releaseCursors()
{
   if (gFileCursor)
      sdl().SDL_FreeCursor(gFileCursor);
   if (gStandardCursor)
      sdl().SDL_FreeCursor(gStandardCursor);
   gFileCursor = nullptr;
   gStandardCursor = nullptr;
   gFileCursorName = String();
}

const String& Win32CursorController::fileCursorName()
{
   return gFileCursorName;
}

U32 Win32CursorController::fileCursorLoads()
{
   return gFileCursorLoads;
}

S32 Win32CursorController::displayCount()
{
   return gDisplayCount;
}
