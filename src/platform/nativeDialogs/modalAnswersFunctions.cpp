// The answer provider's face to scripts: a script that drives the program without a person queues
// the answers of the boxes, dialogs and pop-up menus it is about to meet.

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "core/strings/stringFunctions.h"
#include "platform/nativeDialogs/modalAnswers.h"

#include <cstdlib>

namespace
{
struct NamedAnswer
{
   const char* name;
   S32 answer;
};

// "Save" and "DontSave" are the Yes and No buttons of a save question.
const NamedAnswer kNamedAnswers[] = {
    {"OK", ModalAnswers::Ok},       {"Cancel", ModalAnswers::Cancel}, {"Abort", ModalAnswers::Abort},
    {"Retry", ModalAnswers::Retry}, {"Ignore", ModalAnswers::Ignore}, {"Yes", ModalAnswers::Yes},
    {"No", ModalAnswers::No},       {"Save", ModalAnswers::Yes},      {"DontSave", ModalAnswers::No},
};

/// A button name (letter case ignored) or a decimal number (a menu's command id); false otherwise.
bool parseAnswer(const char* text, S32* answer)
{
   for (const NamedAnswer& named : kNamedAnswers)
   {
      if (compareTextNoCase(named.name, text) == 0)
      {
         *answer = named.answer;
         return true;
      }
   }
   char* end = nullptr;
   long value = std::strtol(text, &end, 10);
   if (end == text || *end != '\0' || value < 0 || value > 0x7FFFFFFF)
      return false;
   *answer = S32(value);
   return true;
}
} // namespace

ConsoleFunction(pushModalAnswer, void, 2, 2,
                "(string answer)\n@brief Queues the answer of the next message box, alert or pop-up menu.\n\n"
                "@param answer A button (\"OK\", \"Cancel\", \"Retry\", \"Yes\", \"No\", \"Save\", "
                "\"DontSave\", \"Abort\", \"Ignore\") or the command id of a menu item.\n"
                "@ingroup Platform")
{
   S32 answer;
   if (!parseAnswer(argv[1], &answer))
   {
      Con::errorPrintf("pushModalAnswer - unknown answer \"%s\"", argv[1]);
      return;
   }
   ModalAnswers::push(answer);
}

ConsoleFunction(pushFileDialogAnswer, void, 2, 0,
                "(string path, ...)\n@brief Queues the files (or the folder) that the next file dialog "
                "answers with, as a user who chooses them.\n\n@ingroup Platform")
{
   Vector<String> paths;
   for (S32 i = 1; i < argc; i++)
      paths.push_back(String(argv[i]));
   ModalAnswers::pushPaths(paths);
}

ConsoleFunction(clearModalAnswers, void, 1, 1, "()\n@brief Forgets every queued answer.\n\n@ingroup Platform")
{
   ModalAnswers::clear();
}
