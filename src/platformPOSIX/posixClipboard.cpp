#include "platform/platformClipboard.h"

#include "platformPOSIX/posixSDL.h"

#include <SDL.h>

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
   if (!SDL_HasClipboardText())
      return String();
   char* text = SDL_GetClipboardText();
   String result(text ? text : "");
   SDL_free(text);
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
   return SDL_SetClipboardText(text) == 0;
}
} // namespace Platform
