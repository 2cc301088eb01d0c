// The IRC console functions: the event registry for scripts, nickname cleaning, the library's
// version and the date text of IRC event times.

#include "console/simEngineExports.h"
#include "core/strings/internTable.h"
#include "social/tiCore.h"

#include <cstdlib>
#include <ctime>

namespace
{
// Reads the leading decimal number and ignores what follows: "12abc" gives 12, and text without a
// number gives 0.
S32 decimal(const char* text)
{
   return S32(std::strtol(text, nullptr, 10));
}

// Makes the script function's name fit the handler's void* context; the cast only removes const,
// and the text must not be written through it.
void* interned(const char* functionName)
{
   return const_cast<char*>(gInternTable->intern(functionName));
}
} // namespace

// The argument limits count the function's own name, hence 2 for one parameter.
DefineSimConsoleFunction(RegisterEvent, bool, (const char* name), , 2, 2, "")
{
   return tiCore::registerEvent(name);
}

DefineSimConsoleFunction(UnregisterEvent, void, (const char* name), , 2, 2, "")
{
   tiCore::unregisterEvent(name);
}

DefineSimConsoleFunction(IsEventRegistered, bool, (const char* name), , 2, 2, "")
{
   return tiCore::isEventRegistered(name);
}

DefineSimConsoleFunction(RegisterEventHandler, S32,
                         (const char* event, const char* displayFlag, const char* priority,
                          const char* function),
                         , 5, 5, "")
{
   // Only a nonzero number asks for display; the word "true" reads as 0 and so as false.
   bool display = decimal(displayFlag) != 0;
   // "433" registers for numeric 433, while "IRC.Connect" reads as 0 and is registered by name. A
   // name that begins with a nonzero number would be taken as a numeric.
   if (S32 number = decimal(event))
      return tiCore::addNumericHandler(number, display, decimal(priority), scriptEventHandler,
                                       interned(function));
   return tiCore::addEventHandler(event, display, decimal(priority), scriptEventHandler, interned(function));
}

DefineSimConsoleFunction(UnregisterEventHandler, void, (const char* event, const char* id), , 3, 3, "")
{
   tiCore::removeEventHandler(event, decimal(id));
}

DefineSimConsoleFunction(RegisterCommandHandler, S32,
                         (const char* command, const char* priority, const char* maxParams,
                          const char* function),
                         , 5, 5, "")
{
   return tiCore::addCommandHandler(command, decimal(priority), decimal(maxParams), scriptEventHandler,
                                    interned(function));
}

DefineSimConsoleFunction(UnregisterCommandHandler, void, (const char* command, const char* id), , 3, 3, "")
{
   tiCore::removeCommandHandler(command, decimal(id));
}

DefineSimConsoleFunction(MakeValidNickname, String, (const char* text), , 2, 2, "")
{
   return tiCore::makeValidNickname(text);
}

DefineSimConsoleFunction(GetTinyIRCVersionString, String, (), , 1, 1, "")
{
   return String::formatted("%s %s %d.%d.%d", tiCore::LibraryName, tiCore::LibraryPart, tiCore::VersionMajor,
                            tiCore::VersionMinor, tiCore::VersionPatch);
}

DefineSimConsoleFunction(TIFormatDate, String, (const char* seconds), , 2, 2, "")
{
   // Text without a number becomes time 0, which is formatted like any other time.
   std::time_t time = std::time_t(std::strtoll(seconds, nullptr, 10));
   std::tm local;
   char text[256];
   // Time 0 in UTC gives "12:00 AM on Thu 01 January" in the C locale. A time that cannot be
   // converted, or a result that does not fit the buffer, returns an empty string.
   if (!localtime_r(&time, &local) || std::strftime(text, sizeof(text), "%I:%M %p on %a %d %B", &local) == 0)
      return String();
   return String(text);
}
