// The main loop's console functions: clocks and focus, the platform's input and network switches,
// the mouse lock, journals, the player-name cleaner and the tests of the web host's script bridge.

#include "app/mainLoop.h"
#include "console/console.h"
#include "console/scriptEval.h"
#include "console/simEvents.h"
#include "console/stringStack.h"
#include "core/util/journal/journal.h"
#include "platform/input/input.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "platform/platformTimer.h"
#include "util/markupText.h"
#include "windowManager/platformWindowMgr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const U32 PlayerNameLength = 16;

bool isBlankOrUnderscore(char c)
{
   return c == ' ' || c == '_';
}

/// Control characters, the apostrophe, the comma, the full stop and the back-quote never reach a
/// player name.
bool isDroppedFromName(char c)
{
   return static_cast<unsigned char>(c) < 32 || c == '\'' || c == ',' || c == '.' || c == '`';
}

/// At most 16 characters of the text without leading blanks and underscores, without the dropped
/// characters and with each run of blanks and underscores cut to its first; then without markup.
const char* strToPlayerName(const char* text)
{
   while (isBlankOrUnderscore(*text))
      text++;
   if (!*text)
      return "";
   char name[PlayerNameLength + 1];
   U32 length = 0;
   for (; *text && length < PlayerNameLength; text++)
   {
      if (isDroppedFromName(*text))
         continue;
      if (isBlankOrUnderscore(*text) && length > 0 && isBlankOrUnderscore(name[length - 1]))
         continue;
      name[length++] = *text;
   }
   name[length] = 0;
   return stripMLControlChars(name);
}
} // namespace

ConsoleFunction(isAddressTypeAvailable, bool, 2, 2,
                "(protocol id)@brief Determines if a specified address type can be reached.\n\n@ingroup "
                "Networking")
{
   return Net::addressTypeAvailable(U32(std::strtol(argv[1], nullptr, 10)));
}

ConsoleFunction(activateDirectInput, void, 1, 1, "")
{
   if (!Input::isActive())
      Input::activate();
}

ConsoleFunction(deactivateDirectInput, void, 1, 1, "")
{
   if (Input::isActive())
      Input::deactivate();
}

ConsoleFunction(closeNetPort, void, 1, 1, "")
{
   Net::closeUdpPorts();
}

ConsoleFunction(setNetPort, bool, 2, 3, "")
{
   const bool bind = argc < 3 || Con::textToBool(argv[2]);
   return Net::openUdpPorts(U16(std::strtol(argv[1], nullptr, 10)), bind);
}

ConsoleReadingFunction(getRealTime, S32, 1, 1, "")
{
   return S32(Platform::realMillis());
}

ConsoleReadingFunction(getSimTime, S32, 1, 1, "")
{
   return S32(Sim::currentTime());
}

// True when a window has focus, or when there is no window.
ConsoleFunction(doIHaveFocus, bool, 1, 1, "")
{
   const TimeManager* manager = StandardMainLoop::timeManager();
   return !manager || !manager->mBackground;
}

ConsoleFunction(lockMouse, void, 2, 2, "")
{
   const bool locked = Con::textToBool(argv[1]);
   if (PlatformWindow* window = PlatformWindowManager::singleton()->firstWindow())
      window->setMouseLocked(locked);
}

ConsoleFunction(reportTickTime, void, 1, 1, "")
{
   Con::normalPrintf("Tick time == %u", Platform::realMillis() - StandardMainLoop::tickStamp());
}

ConsoleFunction(playJournal, void, 2, 3, "")
{
   Journal::Play(argv[1]);
}

ConsoleFunction(saveJournal, void, 2, 2, "")
{
   Journal::Record(argv[1]);
}

ConsoleFunction(endJournal, void, 2, 2, "")
{
   Journal::stop();
}

ConsoleFunction(strToPlayerName, const char*, 2, 2, "")
{
   return strToPlayerName(argv[1]);
}

ConsoleFunction(TestFunction2Args, const char*, 3, 3, "")
{
   return "Return Value";
}

// 0 when the arguments are "one", "two", "three", else 2; 3 when JS::bridgeCallback does not answer
// "42" to them.
ConsoleFunction(testJavaScriptBridge, const char*, 4, 4, "")
{
   S32 code = std::strcmp(argv[1], "one") == 0 && std::strcmp(argv[2], "two") == 0 &&
                      std::strcmp(argv[3], "three") == 0
                  ? 0
                  : 2;
   const char* answer = Con::evaluateScript("JS::bridgeCallback(\"one\",\"two\",\"three\");");
   if (std::strcmp(answer, "42") != 0)
      code = 3;
   char* result = Con::reserveReturnBuffer(256);
   std::snprintf(result, 256, "%i", code);
   return result;
}
