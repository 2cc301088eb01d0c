/*
 * Reads and writes the desktop clipboard through SDL; until video has started, a string held by
 * the process takes its place, so copy and paste still work within that run.
 */
#include "platform/platformClipboard.h"

#include "platformPOSIX/posixSDL.h"
#include "platformPOSIX/sdlLibrary.h"

namespace
{
/// The clipboard of a run without a display.
String gProcessClipboard;
} // namespace

namespace Platform
{
String getClipboard()
{
   if (!PlatformSDL::isVideoStarted())
      return gProcessClipboard;
   if (!sdl().SDL_HasClipboardText())
      return String();
   // SDL hands over ownership of this text, so SDL_free has to release it.
   char* text = sdl().SDL_GetClipboardText();
   String result(text ? text : "");
   sdl().SDL_free(text);
   return result;
}

bool setClipboard(const char* text)
{
   if (!text)
      return false;
   if (!PlatformSDL::isVideoStarted())
   {
      gProcessClipboard = text;
      return true;
   }
   return sdl().SDL_SetClipboardText(text) == 0;
}
} // namespace Platform
