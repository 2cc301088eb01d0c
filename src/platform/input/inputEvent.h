#pragma once

// The vocabulary of input: device types, object types, actions, modifier bits, engine key codes and
// the codes of buttons, axes and hats, and the InputEvent record that carries one input occurrence
// from the window or a device to the action maps and the GUI.

#include "platform/types.h"

enum InputDeviceTypes : U32
{
   UnknownDeviceType = 0,
   MouseDeviceType = 1,
   KeyboardDeviceType = 2,
   JoystickDeviceType = 3,
   GamepadDeviceType = 4,
};

enum InputObjectTypes : U32
{
   SI_UNKNOWN = 1,
   SI_BUTTON = 2,
   SI_POV = 3,
   SI_AXIS = 4,
   SI_KEY = 10,
};

enum InputActionType : U32
{
   SI_MAKE = 1,
   SI_BREAK = 2,
   SI_MOVE = 3,
   SI_REPEAT = 4,
};

/// Modifier bits of an event. Bindings hold whole pairs; events hold the sides as pressed.
enum InputModifiers : U32
{
   SI_LSHIFT = 0x01,
   SI_RSHIFT = 0x02,
   SI_SHIFT = 0x03,
   SI_LCTRL = 0x04,
   SI_RCTRL = 0x08,
   SI_CTRL = 0x0C,
   SI_LALT = 0x10,
   SI_RALT = 0x20,
   SI_ALT = 0x30,
   SI_LOPT = 0x40,
   SI_ROPT = 0x80,
   SI_OPT = 0xC0,
};

/// Engine key codes.
enum KeyCodes : U32
{
   KEY_NULL = 0,
   KEY_BACKSPACE = 1,
   KEY_TAB = 2,
   KEY_RETURN = 3,
   KEY_CONTROL = 4,
   KEY_ALT = 5,
   KEY_SHIFT = 6,
   KEY_PAUSE = 7,
   KEY_CAPSLOCK = 8,
   KEY_ESCAPE = 9,
   KEY_SPACE = 10,
   KEY_PAGE_DOWN = 11,
   KEY_PAGE_UP = 12,
   KEY_END = 13,
   KEY_HOME = 14,
   KEY_LEFT = 15,
   KEY_UP = 16,
   KEY_RIGHT = 17,
   KEY_DOWN = 18,
   KEY_PRINT = 19,
   KEY_INSERT = 20,
   KEY_DELETE = 21,
   KEY_HELP = 22,
   KEY_0 = 23,
   KEY_9 = 32,
   KEY_A = 33,
   KEY_Z = 58,
   KEY_TILDE = 59,
   KEY_MINUS = 60,
   KEY_EQUALS = 61,
   KEY_LBRACKET = 62,
   KEY_RBRACKET = 63,
   KEY_BACKSLASH = 64,
   KEY_SEMICOLON = 65,
   KEY_APOSTROPHE = 66,
   KEY_COMMA = 67,
   KEY_PERIOD = 68,
   KEY_SLASH = 69,
   KEY_NUMPAD0 = 70,
   KEY_NUMPAD9 = 79,
   KEY_MULTIPLY = 80,
   KEY_ADD = 81,
   KEY_SEPARATOR = 82,
   KEY_SUBTRACT = 83,
   KEY_DECIMAL = 84,
   KEY_DIVIDE = 85,
   KEY_NUMPADENTER = 86,
   KEY_F1 = 87,
   KEY_F15 = 101,
   KEY_F24 = 110,
   KEY_NUMLOCK = 111,
   KEY_SCROLLLOCK = 112,
   KEY_LCONTROL = 113,
   KEY_RCONTROL = 114,
   KEY_LALT = 115,
   KEY_RALT = 116,
   KEY_LSHIFT = 117,
   KEY_RSHIFT = 118,
   KEY_WIN_LWINDOW = 119,
   KEY_WIN_RWINDOW = 120,
   KEY_WIN_APPS = 121,
   KEY_OEM_102 = 128,
   KEY_OPT = 144,
   KEY_LOPT = 145,
   KEY_ROPT = 146,
   KEY_ANYKEY = 65534,
   /// Highest key code of the character table.
   KEY_LAST_CHARACTER_KEY = 128,
};

/// Codes of buttons, hats and axes.
enum InputObjectCodes : U32
{
   KEY_BUTTON0 = 256,
   KEY_BUTTON31 = 287,
   SI_XPOV = 516,
   SI_YPOV = 517,
   SI_UPOV = 518,
   SI_DPOV = 519,
   SI_LPOV = 520,
   SI_RPOV = 521,
   SI_XAXIS = 523,
   SI_YAXIS = 524,
   SI_ZAXIS = 525,
   SI_RXAXIS = 526,
   SI_RYAXIS = 527,
   SI_RZAXIS = 528,
   SI_SLIDER = 529,
   SI_XPOV2 = 530,
   SI_YPOV2 = 531,
   SI_UPOV2 = 532,
   SI_DPOV2 = 533,
   SI_LPOV2 = 534,
   SI_RPOV2 = 535,
   XI_CONNECT = 768,
   XI_THUMBLX = 769,
   XI_THUMBLY = 770,
   XI_THUMBRX = 771,
   XI_THUMBRY = 772,
   XI_LEFT_TRIGGER = 773,
   XI_RIGHT_TRIGGER = 774,
   XI_START = 785,
   XI_BACK = 786,
   XI_LEFT_THUMB = 787,
   XI_RIGHT_THUMB = 788,
   XI_LEFT_SHOULDER = 789,
   XI_RIGHT_SHOULDER = 790,
   XI_A = 791,
   XI_B = 792,
   XI_X = 793,
   XI_Y = 800,
};

/// One input occurrence.
struct InputEvent
{
   U32 deviceInst = 0;
   F32 fValue = 0.0f;
   U32 action = 0;
   U32 deviceType = UnknownDeviceType;
   U32 objType = 0;
   U32 objInst = 0;
   U16 ascii = 0;
   U32 modifier = 0;
};
