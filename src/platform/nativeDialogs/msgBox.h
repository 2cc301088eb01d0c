#pragma once

// The message box: a title, a text, a choice of buttons and an icon; the answer is the button
// pressed. The button and icon choices map to the system's message-box flags and its answers back
// to MBReturnVal through fixed tables; the box itself is asked through the one answer provider
// (modalAnswers.h), so an unattended run answers at once.

#include "platform/types.h"

// The enumerations carry a fixed underlying type: scripts pass any number and the tables refuse
// the ones they do not hold.
enum MBButtons : S32
{
   MBOk = 0,
   MBOkCancel = 1,
   MBRetryCancel = 2,
   MBSaveDontSave = 3,
   MBSaveDontSaveCancel = 4,
};

enum MBIcons : S32
{
   MIWarning = 0,
   MIInformation = 1,
   MIQuestion = 2,
   MIStop = 3,
};

enum MBReturnVal : S32
{
   MROk = 1,
   MRCancel = 2,
   MRRetry = 3,
   MRDontSave = 4,
};

/// The console types of the enumerations, "TypeMBButtons", "TypeMBIcons" and "TypeMBReturnVal".
extern S32 TypeMBButtons;
extern S32 TypeMBIcons;
extern S32 TypeMBReturnVal;

namespace MessageBoxTables
{
/// The system's button-set flag of a button choice; 0 (OK only) for a value outside the table.
U32 buttonsFlag(S32 buttons);
/// The system's icon flag of an icon choice; 0 (no icon) for a value outside the table.
U32 iconFlag(S32 icons);
/// The MBReturnVal of a system answer; 0 for an answer outside the table.
S32 returnValue(S32 systemAnswer);
} // namespace MessageBoxTables

namespace Platform
{
/// Shows the modal box (texts in UTF-8) and answers the MBReturnVal of the button pressed, or 0
/// when the system's answer is not in the table.
S32 messageBox(const char* title, const char* message, MBButtons buttons, MBIcons icons);
} // namespace Platform
