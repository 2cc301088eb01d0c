#pragma once

// The platform's input services: the tables between engine key codes, the system's virtual keys
// and keyboard scan codes; the per-key character table of the keyboard layout; start-up, shutdown
// and activation of the input layer; the journaled signal through which every device input event
// travels; and the keys the system keeps for itself.

#include "core/util/signal.h"
#include "platform/input/inputEvent.h"
#include "platform/types.h"

/// The device input signal: device instance, value, device type, object type, character, object
/// code, action, modifiers. Every trigger is a journaled call.
class InputEventSignal : public SignalBaseT<void(U32, F32, U16, U16, U16, U16, U8, U8)>
{
public:
   void trigger(U32 deviceInst, F32 value, U16 deviceType, U16 objType, U16 ascii, U16 objInst, U8 action,
                U8 modifier);
   /// Makes the journal know the signal, so that play-back replays it; withdraw undoes it.
   void declare();
   void withdraw();

private:
   void raiseDelegates(U32 deviceInst, F32 value, U16 deviceType, U16 objType, U16 ascii, U16 objInst,
                       U8 action, U8 modifier);
};

namespace Input
{
/// Engine key code of a virtual key (0 to 255); 0 for no key.
U16 virtualKeyToKeyCode(U32 virtualKey);
/// The first virtual key that maps to the key code; 0 when none.
U32 keyCodeToVirtualKey(U16 keyCode);
/// Engine key code of a keyboard scan code; 0 for no key.
U16 scanCodeToKeyCode(U32 scanCode);
/// The scan code of a key code; 0 when the key has none.
U32 keyCodeToScanCode(U16 keyCode);

/// Fills the character table from the keyboard layout in force.
void buildCharacterTable();
/// Leaves buildCharacterTable to the first read of the table (or the next change of the active
/// layout, which builds it from the layout it replaces): reading the system's layout compiles its
/// keymap, which a run that takes no typed text does not need. The table reads the same either way.
void scheduleCharacterTable();
/// Runs a scheduled buildCharacterTable now; nothing when none is pending.
void buildPendingCharacterTable();
/// The character of a key code in a state: 0 lower, 1 upper (shift), 2 goofy (ctrl and alt).
/// 0 for key codes above 128 and for other states.
U16 getAscii(U16 keyCode, U16 state);
/// Whether that slot holds a dead key.
bool isDeadKey(U16 keyCode, U16 state);
/// The first key code (9 to 128) whose lower, else upper, else goofy character is 'character'.
U16 getKeyCode(U16 character);

/// Start-up and shutdown of the input layer (platform set-up and tear-down).
void init();
void destroy();
/// Called when the game window gains or loses the focus to a window that is not the engine's.
void activate();
void deactivate();
bool isActive();

/// The device input signal; it lives for the whole process and is known to the journal between
/// init and destroy.
InputEventSignal& inputEventSignal();

/// Modifier keys held, as event bits; written by the window, read by GUI controls.
extern U8 modifierKeys;
} // namespace Input

namespace Platform
{
/// True when the event is a key combination the system keeps (Alt+Tab) and must not reach the
/// action maps.
bool checkKeyboardInputExclusion(const InputEvent& event);
} // namespace Platform
