// The answer provider's display side: SDL's message box, shown only when a window of the window
// manager is on a display a person can see (never under SDL's dummy or offscreen drivers).

#include "platform/nativeDialogs/modalAnswers.h"
#include "platform/platformWindowSeam.h"
#include "platformPOSIX/posixSDL.h"
#include "platformPOSIX/sdlLibrary.h"

#include <cstring>

namespace
{
const char* buttonLabel(S32 answer)
{
   switch (answer)
   {
   case ModalAnswers::Ok:
      return "OK";
   case ModalAnswers::Cancel:
      return "Cancel";
   case ModalAnswers::Abort:
      return "Abort";
   case ModalAnswers::Retry:
      return "Retry";
   case ModalAnswers::Ignore:
      return "Ignore";
   case ModalAnswers::Yes:
      return "Yes";
   case ModalAnswers::No:
      return "No";
   default:
      return "?";
   }
}

U32 iconFlags(ModalAnswers::Icon icon)
{
   switch (icon)
   {
   case ModalAnswers::IconWarning:
      return SDL_MESSAGEBOX_WARNING;
   case ModalAnswers::IconStop:
      return SDL_MESSAGEBOX_ERROR;
   default:
      // SDL has no question icon.
      return SDL_MESSAGEBOX_INFORMATION;
   }
}

bool isRealDisplay()
{
   if (!PlatformSDL::isVideoStarted())
      return false;
   const char* driver = sdl().SDL_GetCurrentVideoDriver();
   return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}
} // namespace

namespace ModalAnswers
{
bool displayHasWindow()
{
   PlatformWindowSeam* windows = PlatformWindowSeam::get();
   return windows && isRealDisplay() && windows->hasOnscreenWindow();
}

bool showToPerson(const Question& question, S32* answer)
{
   const U32 MaxButtons = 8;
   SDL_MessageBoxButtonData buttons[MaxButtons];
   S32 count = 0;
   for (const S32* button = question.buttons; *button && count < S32(MaxButtons); button++, count++)
   {
      buttons[count].flags = 0;
      if (count == 0)
         buttons[count].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      if (*button == question.fallback)
         buttons[count].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      buttons[count].buttonid = *button;
      buttons[count].text = buttonLabel(*button);
   }
   SDL_MessageBoxData box = {};
   box.flags = iconFlags(question.icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
   PlatformWindowSeam* windows = PlatformWindowSeam::get();
   box.window = static_cast<SDL_Window*>(windows ? windows->mainWindowHandle() : nullptr);
   box.title = question.title;
   box.message = question.message;
   box.numbuttons = count;
   box.buttons = buttons;
   int pressed = -1;
   if (sdl().SDL_ShowMessageBox(&box, &pressed) != 0)
      return false;
   // Closing the box without a button is the escape answer.
   *answer = pressed < 0 ? question.fallback : pressed;
   return true;
}
} // namespace ModalAnswers
