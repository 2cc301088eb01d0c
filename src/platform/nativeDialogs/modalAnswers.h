#pragma once

// One answer provider for every modal box, dialog and menu of the platform. Without a person to
// click (no display, or a headless run) a box prints "title: message" and takes the next answer
// that a script or test queued, else the default answer of its button set. Nothing ever waits.

#include "platform/types.h"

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
   DontSave = 8,
};

/// Queues the answer for the next modal question.
void push(S32 answer);
/// Removes every queued answer.
void clear();
/// Takes the next queued answer; false when none is queued.
bool pop(S32* answer);

/// Headless runs answer every question at once; true until a display is opened.
bool isHeadless();
void setHeadless(bool headless);

/// Prints "title: message" to the console and standard error, as every unattended box does.
void report(const char* title, const char* message);

/// Asks a question whose buttons are 'allowed' (a null-terminated list) and whose unattended
/// default is 'fallback'. A queued answer that is not one of the buttons is ignored.
S32 ask(const char* title, const char* message, const S32* allowed, S32 fallback);
} // namespace ModalAnswers
