#pragma once

// Turns SDL's events into the system's window messages for the window procedure.

#include "core/util/vector.h"
#include "windowManager/sdl/winDispatch.h"

union SDL_Event;

namespace SDLMessages
{
/// The messages of one SDL event, in order; none for events the windows do not take.
void messagesOfEvent(const SDL_Event& event, Vector<WindowMessage>& out);
/// Forgets which window had the focus.
void resetFocus();
} // namespace SDLMessages
