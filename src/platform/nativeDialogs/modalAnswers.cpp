/*
 * Keeps a first-in, first-out queue of prepared answers and lets every kind of modal question draw
 * from it. A button question takes a queued answer first, then tries a person, and at last uses
 * its fallback; menus and file dialogs look only at the queue. Each question uses up one entry
 * even when the entry does not fit, so answers must be queued in the order the questions will
 * come.
 */
#include "platform/nativeDialogs/modalAnswers.h"

#include "core/util/consoleSeam.h"
#include "platform/winConsole.h"

#include <cstdio>
#include <deque>
#include <mutex>

bool nativeModalLoopActive = false;

namespace
{
/// One queued answer: a button or command, and the paths of an accepted file dialog.
struct QueuedAnswer
{
   S32 answer = ModalAnswers::None;
   bool hasPaths = false;
   Vector<String> paths;
};

// Guards gQueued. It is held only while the queue is touched, never while a box is shown, so
// another thread can still queue answers meanwhile.
std::mutex gMutex;
std::deque<QueuedAnswer> gQueued;

// Tests and takes under one lock, so two callers cannot get the same entry. On an empty queue the
// entry is left unchanged.
bool popQueued(QueuedAnswer* entry)
{
   std::lock_guard<std::mutex> lock(gMutex);
   if (gQueued.empty())
      return false;
   *entry = gQueued.front();
   gQueued.pop_front();
   return true;
}

// The list ends at 0, which is also None, so None never matches; that is how queued paths lead a
// button question to its fallback.
bool isOneOf(S32 answer, const S32* buttons)
{
   for (const S32* button = buttons; *button; button++)
      if (*button == answer)
         return true;
   return false;
}
} // namespace

namespace ModalAnswers
{
const char* const InteractiveSetting = "$pref::Platform::interactiveDialogs";

void push(S32 answer)
{
   std::lock_guard<std::mutex> lock(gMutex);
   gQueued.push_back(QueuedAnswer{answer, false, Vector<String>()});
}

void pushPaths(const Vector<String>& paths)
{
   std::lock_guard<std::mutex> lock(gMutex);
   gQueued.push_back(QueuedAnswer{Ok, true, paths});
}

void clear()
{
   std::lock_guard<std::mutex> lock(gMutex);
   gQueued.clear();
}

bool pop(S32* answer)
{
   QueuedAnswer entry;
   if (!popQueued(&entry))
      return false;
   // Paths answer a file dialog, never a button.
   *answer = entry.hasPaths ? None : entry.answer;
   return true;
}

bool isHeadless()
{
   // The setting is read first, so the display is not examined unless interactive dialogs are on.
   return !Con::readBoolVariable(InteractiveSetting, false) || !displayHasWindow();
}

void report(const char* title, const char* message)
{
   Con::normalPrintf("%s: %s", title, message);
   // Where the console line has just gone to standard error, once is enough.
   if (Con::isActive() && WinConsole::lineReachesStandardError(ConsoleLogLevelNormal))
      return;
   std::fprintf(stderr, "%s: %s\n", title, message);
   std::fflush(stderr);
}

// Yes, No, Cancel gives Cancel (2); Yes, No gives No (7); an empty list gives None.
S32 defaultAnswer(const S32* buttons)
{
   S32 last = None;
   for (const S32* button = buttons; *button; button++)
   {
      if (*button == Cancel)
         return Cancel;
      last = *button;
   }
   return last;
}

S32 ask(const Question& question)
{
   S32 answer;
   // A queued answer wins even when a person is present, so a script can drive an interactive run.
   if (pop(&answer))
   {
      report(question.title, question.message);
      return isOneOf(answer, question.buttons) ? answer : question.fallback;
   }
   if (!isHeadless() && showToPerson(question, &answer))
      return answer;
   report(question.title, question.message);
   return question.fallback;
}

S32 ask(const char* title, const char* message, const S32* allowed, S32 fallback)
{
   Question question;
   question.title = title;
   question.message = message;
   question.buttons = allowed;
   question.fallback = fallback;
   return ask(question);
}

S32 chooseMenuCommand(const char* title, const char* message, const Vector<S32>& commands)
{
   report(title, message);
   S32 answer;
   if (!pop(&answer))
      return None;
   for (S32 command : commands)
      if (command == answer)
         return answer;
   return None;
}

bool chooseFiles(const char* title, const char* message, Vector<String>* paths)
{
   report(title, message);
   QueuedAnswer entry;
   // A queued button counts as cancelling and is used up, as is an entry with an empty path list;
   // the caller's list is then unchanged.
   if (!popQueued(&entry) || !entry.hasPaths || entry.paths.empty())
      return false;
   *paths = entry.paths;
   return true;
}
} // namespace ModalAnswers
