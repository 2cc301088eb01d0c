#pragma once

// Turns SDL's events into the system's window messages for the window procedure.

#include "core/util/vector.h"
#include "windowManager/sdl/winDispatch.h"

union SDL_Event;
struct ScreenTouchEvent;

namespace SDLMessages
{
/// The messages of one SDL event, in order; none for events the windows do not take.
void messagesOfEvent(const SDL_Event& event, Vector<WindowMessage>& out);
/// The touch report of an SDL finger event, with the native window it belongs to; false for other
/// events and for fingers on no window of ours.
bool touchOfEvent(const SDL_Event& event, void** window, ScreenTouchEvent* touch);
/// Forgets which window had the focus.
void resetFocus();
} // namespace SDLMessages
