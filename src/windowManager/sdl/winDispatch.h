#pragma once

// Window messages: the window procedure answers the messages that need an answer at once and
// queues the others in the process-wide window message queue; the window manager's pump empties
// the queue once per pass and hands each message to the translator, which raises the window
// signals. Key messages also pass through the key translator, which keeps the keyboard state,
// computes the modifier bits and makes character events. The message numbers and parameter layouts
// are the system's own, so the queue's ranges (mouse move to horizontal wheel) keep their meaning;
// the SDL event adapter makes these messages from SDL's events.

#include "platform/types.h"

enum WindowMessageId : U32
{
   WM_NULL = 0x0000,
   WM_DESTROY = 0x0002,
   WM_MOVE = 0x0003,
   WM_SIZE = 0x0005,
   WM_SETFOCUS = 0x0007,
   WM_KILLFOCUS = 0x0008,
   WM_PAINT = 0x000F,
   WM_CLOSE = 0x0010,
   WM_QUIT = 0x0012,
   WM_ERASEBKGND = 0x0014,
   WM_ACTIVATEAPP = 0x001C,
   WM_MOUSEACTIVATE = 0x0021,
   WM_GETMINMAXINFO = 0x0024,
   WM_DISPLAYCHANGE = 0x007E,
   WM_NCMOUSEMOVE = 0x00A0,
   WM_KEYDOWN = 0x0100,
   WM_KEYUP = 0x0101,
   WM_SYSKEYDOWN = 0x0104,
   WM_SYSKEYUP = 0x0105,
   WM_TIMER = 0x0113,
   WM_MENUSELECT = 0x011F,
   WM_MOUSEMOVE = 0x0200,
   WM_LBUTTONDOWN = 0x0201,
   WM_LBUTTONUP = 0x0202,
   WM_RBUTTONDOWN = 0x0204,
   WM_RBUTTONUP = 0x0205,
   WM_MBUTTONDOWN = 0x0207,
   WM_MBUTTONUP = 0x0208,
   WM_MOUSEWHEEL = 0x020A,
   WM_MOUSEHWHEEL = 0x020E,
};

/// The size message's first parameter.
enum WindowSizeKind : U64
{
   SIZE_RESTORED = 0,
   SIZE_MINIMIZED = 1,
   SIZE_MAXIMIZED = 2,
};

struct WindowMessage
{
   void* window = nullptr;
   U32 message = WM_NULL;
   U64 wParam = 0;
   U64 lParam = 0;
};

/// Packs two 16-bit halves as the system does.
inline U64 makeMessageParam(S32 low, S32 high)
{
   return U64(U16(low)) | (U64(U16(high)) << 16);
}
/// The signed low and high halves of a parameter.
inline S32 messageParamLow(U64 param)
{
   return S16(U16(param & 0xFFFF));
}
inline S32 messageParamHigh(U64 param)
{
   return S16(U16((param >> 16) & 0xFFFF));
}

/// The key message's second parameter: repeat count 1, scan code, extended flag, the previous key
/// state (set for a repeat) and the transition flag (set for a release).
U64 makeKeyMessageData(U32 scanCode, bool extended, bool repeat, bool release);

namespace WindowMessageQueue
{
/// Appends the message.
void queue(const WindowMessage& message);
/// Translates the message at once when the queue is empty; appends it otherwise.
void queueImmediate(const WindowMessage& message);
/// Removes the first message and translates it; false when the queue is empty.
bool dispatchOne();
/// Removes every message of a window. A removed message takes the place of the last one.
void dropWindow(void* window);
/// Removes every message whose number lies in [first, last]. A removed message takes the place of
/// the last one, so the order of those left changes.
void dropRange(U32 first, U32 last);
U32 size();
const WindowMessage& at(U32 index);
} // namespace WindowMessageQueue

namespace WindowMessages
{
/// The window procedure: handles or queues one message; the result is the system's answer.
S64 windowProcedure(const WindowMessage& message);
/// The translator: raises the window signals for one message.
void translateMessage(const WindowMessage& message);

/// The window modifier bits held now.
U32 windowModifiers();
/// Whether a native menu selection is in progress.
bool isMenuTracking();
/// Forgets the keyboard and mouse state (a new manager starts clean).
void resetState();
/// Lets the screen saver run again when this window kept it off (the window goes away).
void releaseScreenSaver(void* window);
} // namespace WindowMessages
