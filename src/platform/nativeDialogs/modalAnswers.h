#pragma once

// One answer provider for every modal box, dialog and menu of the platform: alerts, assert boxes,
// message boxes, file dialogs and pop-up menus all ask here, and nothing ever waits for a click
// that cannot come.
//
// Is there a person? Only when the setting "$pref::Platform::interactiveDialogs" is true and a
// window of the window manager is shown on a real display. Under Xvfb or SDL's dummy and offscreen
// drivers nobody can click, and a system message box shown there would wait forever, so without
// the setting every run is unattended. An unattended question prints "title: message" to the
// console and standard error (once) and takes the next answer that a script or test queued, else the
// answer of a user who takes the default: OK for an information box, Cancel for a question (the
// last button for a question without Cancel), cancel for a file dialog, nothing for a menu. File
// dialogs and pop-up menus are never drawn here: they are unattended even with a person.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "platform/types.h"

/// Set while a native modal loop (message box, file dialog, tracked menu) runs; the window
/// procedure keeps the canvas drawing meanwhile.
extern bool nativeModalLoopActive;

namespace ModalAnswers
{
/// Button results, numbered as the system's message-box results.
enum Answer
{
   None = 0,
   Ok = 1,
   Cancel = 2,
   Abort = 3,
   Retry = 4,
   Ignore = 5,
   Yes = 6,
   No = 7,
};

enum Icon
{
   IconNone,
   IconInformation,
   IconWarning,
   IconQuestion,
   IconStop,
};

/// One question of a box: 'buttons' is a list ended by 0, in the order the box shows them.
struct Question
{
   const char* title = "";
   const char* message = "";
   const S32* buttons = nullptr;
   /// The unattended answer.
   S32 fallback = None;
   Icon icon = IconNone;
};

/// The setting that says a person sits at the display.
extern const char* const InteractiveSetting;

/// Queues the answer (a button, or a menu's command id) for the next modal question.
void push(S32 answer);
/// Queues the paths a file dialog is to answer with, as a user who accepts them.
void pushPaths(const Vector<String>& paths);
/// Removes every queued answer.
void clear();
/// Takes the next queued answer; false when none is queued. Queued paths give None.
bool pop(S32* answer);

/// True unless a person can answer (see above).
bool isHeadless();

/// Prints "title: message" to the console and, unless the console line went there, to standard
/// error, as every unattended box does.
void report(const char* title, const char* message);

/// Cancel when it is one of the buttons, else the last button.
S32 defaultAnswer(const S32* buttons);

/// Asks the question; a queued answer that is not one of the buttons is dropped and the default
/// taken.
S32 ask(const Question& question);
/// Asks a question without an icon whose buttons are 'allowed' and whose unattended default is
/// 'fallback'.
S32 ask(const char* title, const char* message, const S32* allowed, S32 fallback);

/// A pop-up menu: the queued command when it is one of 'commands', else 0 (nothing chosen).
S32 chooseMenuCommand(const char* title, const char* message, const Vector<S32>& commands);
/// A file dialog: true with the queued paths; false (cancelled) when the next answer is not one.
bool chooseFiles(const char* title, const char* message, Vector<String>* paths);

/// Sets nativeModalLoopActive for its lifetime.
class ModalLoopScope
{
public:
   ModalLoopScope() { nativeModalLoopActive = true; }
   ~ModalLoopScope() { nativeModalLoopActive = false; }
   ModalLoopScope(const ModalLoopScope&) = delete;
   ModalLoopScope& operator=(const ModalLoopScope&) = delete;
};

// --- implemented by the platform ---------------------------------------------------------------------

/// Whether a window of the window manager is shown on a display a person can see.
bool displayHasWindow();
/// Shows the question in a system message box and waits for the person; false when no box could
/// be shown.
bool showToPerson(const Question& question, S32* answer);
} // namespace ModalAnswers
