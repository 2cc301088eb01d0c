/*
 * Turns a message-box request into a question for the answer provider and its answer into an
 * MBReturnVal. The button and icon choices first become system flags, and the flags then select
 * the button list and icon of the question. An unattended MBSaveDontSave, for example, becomes
 * flag 4, the buttons Yes and No, the fallback No (7), and finally MRDontSave (4).
 */
#include "platform/nativeDialogs/msgBox.h"

#include "platform/nativeDialogs/modalAnswers.h"
#include "platform/platformWindowSeam.h"

namespace
{
/// The system's message-box flags and answers.
enum : U32
{
   MB_OK = 0,
   MB_OKCANCEL = 1,
   MB_YESNOCANCEL = 3,
   MB_YESNO = 4,
   MB_RETRYCANCEL = 5,
   MB_ICONSTOP = 0x10,
   MB_ICONQUESTION = 0x20,
   MB_ICONWARNING = 0x30,
   MB_ICONINFORMATION = 0x40,
};

/// A mapping table: pairs searched from the start, ended by a pair of -1s.
struct Pair
{
   S32 from;
   S32 to;
};

const Pair kButtonsToNative[] = {
    {MBOk, MB_OK},
    {MBOkCancel, MB_OKCANCEL},
    {MBRetryCancel, MB_RETRYCANCEL},
    {MBSaveDontSave, MB_YESNO},
    {MBSaveDontSaveCancel, MB_YESNOCANCEL},
    {-1, -1},
};

const Pair kIconsToNative[] = {
    {MIWarning, MB_ICONWARNING},
    {MIInformation, MB_ICONINFORMATION},
    {MIQuestion, MB_ICONQUESTION},
    {MIStop, MB_ICONSTOP},
    {-1, -1},
};

// Yes and Ok both become MROk, so a caller cannot tell a save button from an OK button. The
// translation cannot be skipped, as the numberings overlap: 4 is Retry on the left but MRDontSave
// on the right.
const Pair kAnswerTable[] = {
    {ModalAnswers::Cancel, MRCancel}, {ModalAnswers::No, MRDontSave}, {ModalAnswers::Ok, MROk},
    {ModalAnswers::Retry, MRRetry},   {ModalAnswers::Yes, MROk},      {-1, -1},
};

S32 lookUp(const Pair* table, S32 value)
{
   // The end test comes before the comparison, so looking up -1 finds nothing and gives 0 like any
   // other unknown value.
   for (const Pair* pair = table; pair->from != -1 || pair->to != -1; pair++)
      if (pair->from == value)
         return pair->to;
   return 0;
}

/// The buttons the system shows for a button-set flag, in its order, ended by 0.
const S32* buttonsOfFlag(U32 flag)
{
   // The lists are static because the question keeps only a pointer to them.
   static const S32 ok[] = {ModalAnswers::Ok, 0};
   static const S32 okCancel[] = {ModalAnswers::Ok, ModalAnswers::Cancel, 0};
   static const S32 yesNoCancel[] = {ModalAnswers::Yes, ModalAnswers::No, ModalAnswers::Cancel, 0};
   static const S32 yesNo[] = {ModalAnswers::Yes, ModalAnswers::No, 0};
   static const S32 retryCancel[] = {ModalAnswers::Retry, ModalAnswers::Cancel, 0};
   switch (flag)
   {
   case MB_OKCANCEL:
      return okCancel;
   case MB_YESNOCANCEL:
      return yesNoCancel;
   case MB_YESNO:
      return yesNo;
   case MB_RETRYCANCEL:
      return retryCancel;
   // Covers MB_OK and any flag without a list, so the box always has at least one button.
   default:
      return ok;
   }
}

ModalAnswers::Icon iconOfFlag(U32 flag)
{
   // The flag is compared as a whole, not bit by bit: the warning flag 0x30 contains the bits of
   // both stop (0x10) and question (0x20).
   switch (flag)
   {
   case MB_ICONSTOP:
      return ModalAnswers::IconStop;
   case MB_ICONQUESTION:
      return ModalAnswers::IconQuestion;
   case MB_ICONWARNING:
      return ModalAnswers::IconWarning;
   case MB_ICONINFORMATION:
      return ModalAnswers::IconInformation;
   default:
      return ModalAnswers::IconNone;
   }
}

/// Shows the mouse and frees it for the box's lifetime, as the box needs the cursor.
class CursorReleased
{
public:
   // Without a window system the pointer is null and both ends do nothing.
   CursorReleased() : mWindows(PlatformWindowSeam::get())
   {
      if (mWindows)
         mHold = mWindows->holdCursorForBox();
   }
   ~CursorReleased()
   {
      if (mWindows)
         mWindows->releaseCursorHold(mHold);
   }
   // A copy would release the same hold a second time.
   CursorReleased(const CursorReleased&) = delete;
   CursorReleased& operator=(const CursorReleased&) = delete;

private:
   PlatformWindowSeam* mWindows;
   PlatformWindowSeam::CursorHold mHold;
};
} // namespace

namespace MessageBoxTables
{
U32 buttonsFlag(S32 buttons)
{
   return U32(lookUp(kButtonsToNative, buttons));
}

U32 iconFlag(S32 icons)
{
   return U32(lookUp(kIconsToNative, icons));
}

S32 returnValue(S32 systemAnswer)
{
   return lookUp(kAnswerTable, systemAnswer);
}
} // namespace MessageBoxTables

namespace Platform
{
S32 messageBox(const char* title, const char* message, MBButtons buttons, MBIcons icons)
{
   ModalAnswers::Question question;
   question.title = title;
   question.message = message;
   question.buttons = buttonsOfFlag(MessageBoxTables::buttonsFlag(buttons));
   // Must follow the choice of buttons, since the fallback is picked from that list.
   question.fallback = ModalAnswers::defaultAnswer(question.buttons);
   question.icon = iconOfFlag(MessageBoxTables::iconFlag(icons));
   S32 answer;
   {
      // Both scopes last exactly as long as the question. They end in reverse order, so the cursor
      // hold is released while the modal flag is still set.
      ModalAnswers::ModalLoopScope modal;
      CursorReleased cursor;
      answer = ModalAnswers::ask(question);
   }
   return MessageBoxTables::returnValue(answer);
}
} // namespace Platform
