// The constant tables between engine key codes, virtual keys and scan codes, and the character
// table that the keyboard layout fills at input start-up.

#include "platform/input/input.h"
#include "platform/input/keyboardLayout.h"

#include <cstring>

namespace
{
// One row per key; a 0 in virtualKey or scanCode means the key has no code of that kind, and
// KeyTables then leaves it out of the matching table.
struct KeyRow
{
   U16 keyCode;
   U8 virtualKey;
   U8 scanCode;
};

// Scan codes are the keyboard's set-1 codes, with 0x80 added for the extended (0xE0-prefixed) keys.
const KeyRow kKeyRows[] = {
    {KEY_BACKSPACE, 0x08, 0x0E},
    {KEY_TAB, 0x09, 0x0F},
    {KEY_RETURN, 0x0D, 0x1C},
    {KEY_CONTROL, 0x11, 0},
    {KEY_ALT, 0x12, 0},
    {KEY_SHIFT, 0x10, 0},
    {KEY_PAUSE, 0x13, 0xC5},
    {KEY_CAPSLOCK, 0x14, 0x3A},
    {KEY_ESCAPE, 0x1B, 0x01},
    {KEY_SPACE, 0x20, 0x39},
    {KEY_PAGE_DOWN, 0x22, 0xD1},
    {KEY_PAGE_UP, 0x21, 0xC9},
    {KEY_END, 0x23, 0xCF},
    {KEY_HOME, 0x24, 0xC7},
    {KEY_LEFT, 0x25, 0xCB},
    {KEY_UP, 0x26, 0xC8},
    {KEY_RIGHT, 0x27, 0xCD},
    {KEY_DOWN, 0x28, 0xD0},
    {KEY_PRINT, 0x2A, 0xB7},
    {KEY_INSERT, 0x2D, 0xD2},
    {KEY_DELETE, 0x2E, 0xD3},
    {KEY_HELP, 0x2F, 0},
    {KEY_0, 0x30, 0x0B},
    {24, 0x31, 0x02},
    {25, 0x32, 0x03},
    {26, 0x33, 0x04},
    {27, 0x34, 0x05},
    {28, 0x35, 0x06},
    {29, 0x36, 0x07},
    {30, 0x37, 0x08},
    {31, 0x38, 0x09},
    {KEY_9, 0x39, 0x0A},
    {33, 0x41, 0x1E}, // a
    {34, 0x42, 0x30},
    {35, 0x43, 0x2E},
    {36, 0x44, 0x20},
    {37, 0x45, 0x12},
    {38, 0x46, 0x21},
    {39, 0x47, 0x22},
    {40, 0x48, 0x23},
    {41, 0x49, 0x17},
    {42, 0x4A, 0x24},
    {43, 0x4B, 0x25},
    {44, 0x4C, 0x26},
    {45, 0x4D, 0x32},
    {46, 0x4E, 0x31},
    {47, 0x4F, 0x18},
    {48, 0x50, 0x19},
    {49, 0x51, 0x10},
    {50, 0x52, 0x13},
    {51, 0x53, 0x1F},
    {52, 0x54, 0x14},
    {53, 0x55, 0x16},
    {54, 0x56, 0x2F},
    {55, 0x57, 0x11},
    {56, 0x58, 0x2D},
    {57, 0x59, 0x15},
    {58, 0x5A, 0x2C}, // z
    {KEY_TILDE, 0xC0, 0x29},
    {KEY_MINUS, 0xBD, 0x0C},
    {KEY_EQUALS, 0xBB, 0x0D},
    {KEY_LBRACKET, 0xDB, 0x1A},
    {KEY_RBRACKET, 0xDD, 0x1B},
    {KEY_BACKSLASH, 0xDC, 0x2B},
    {KEY_SEMICOLON, 0xBA, 0x27},
    {KEY_APOSTROPHE, 0xDE, 0x28},
    {KEY_COMMA, 0xBC, 0x33},
    {KEY_PERIOD, 0xBE, 0x34},
    {KEY_SLASH, 0xBF, 0x35},
    {KEY_NUMPAD0, 0x60, 0x52},
    {71, 0x61, 0x4F},
    {72, 0x62, 0x50},
    {73, 0x63, 0x51},
    {74, 0x64, 0x4B},
    {75, 0x65, 0x4C},
    {76, 0x66, 0x4D},
    {77, 0x67, 0x47},
    {78, 0x68, 0x48},
    {KEY_NUMPAD9, 0x69, 0x49},
    {KEY_MULTIPLY, 0x6A, 0x37},
    {KEY_ADD, 0x6B, 0x4E},
    {KEY_SEPARATOR, 0x6C, 0xB3},
    {KEY_SUBTRACT, 0x6D, 0x4A},
    {KEY_DECIMAL, 0x6E, 0x53},
    {KEY_DIVIDE, 0x6F, 0xB5},
    {KEY_NUMPADENTER, 0, 0x9C},
    {KEY_F1, 0x70, 0x3B},
    {88, 0x71, 0x3C},
    {89, 0x72, 0x3D},
    {90, 0x73, 0x3E},
    {91, 0x74, 0x3F},
    {92, 0x75, 0x40},
    {93, 0x76, 0x41},
    {94, 0x77, 0x42},
    {95, 0x78, 0x43},
    {96, 0x79, 0x44},
    {97, 0x7A, 0x57},
    {98, 0x7B, 0x58},
    {99, 0x7C, 0x64},
    {100, 0x7D, 0x65},
    {KEY_F15, 0x7E, 0x66},
    {102, 0x7F, 0},
    {103, 0x80, 0},
    {104, 0x81, 0},
    {105, 0x82, 0},
    {106, 0x83, 0},
    {107, 0x84, 0},
    {108, 0x85, 0},
    {109, 0x86, 0},
    {KEY_F24, 0x87, 0},
    {KEY_NUMLOCK, 0x90, 0x45},
    {KEY_SCROLLLOCK, 0x91, 0x46},
    {KEY_LCONTROL, 0xA2, 0x1D},
    {KEY_RCONTROL, 0xA3, 0x9D},
    {KEY_LALT, 0xA4, 0x38},
    {KEY_RALT, 0xA5, 0xB8},
    {KEY_LSHIFT, 0xA0, 0x2A},
    {KEY_RSHIFT, 0xA1, 0x36},
    {KEY_WIN_LWINDOW, 0x5B, 0xDB},
    {KEY_WIN_RWINDOW, 0x5C, 0xDC},
    {KEY_WIN_APPS, 0x5D, 0xDD},
    {KEY_OEM_102, 0xE2, 0x56},
};

/// Both directions of the virtual-key and scan-code tables, filled once from the rows.
struct KeyTables
{
   U16 fromVirtualKey[256] = {};
   U16 fromScanCode[256] = {};
   U8 scanCodeOf[KEY_LAST_CHARACTER_KEY + 1] = {};

   // Spreads each row over the three arrays. The row {33, 0x41, 0x1E} sets fromVirtualKey[0x41]
   // and fromScanCode[0x1E] to 33 and scanCodeOf[33] to 0x1E. Entries that no row fills stay 0,
   // which the lookups hand out as "no such key". If two rows shared a code, the later one would
   // win.
   KeyTables()
   {
      for (const KeyRow& row : kKeyRows)
      {
         // KEY_NUMPADENTER has virtual key 0. Without this test it would fill entry 0, and
         // virtualKeyToKeyCode(0) would name a key instead of answering 0.
         if (row.virtualKey)
            fromVirtualKey[row.virtualKey] = row.keyCode;
         if (row.scanCode)
         {
            fromScanCode[row.scanCode] = row.keyCode;
            // The index is not checked here, so a row with a scan code must have a key code no
            // higher than KEY_LAST_CHARACTER_KEY.
            scanCodeOf[row.keyCode] = row.scanCode;
         }
      }
   }
};

const KeyTables& keyTables()
{
   // Built on the first call, so a lookup made while other static objects are still being
   // constructed finds the tables filled.
   static const KeyTables tables;
   return tables;
}

struct CharacterSlot
{
   UTF16 character;
   U8 dead;
};

/// Per key code: upper, lower and goofy slots.
struct CharacterEntry
{
   CharacterSlot upper;
   CharacterSlot lower;
   CharacterSlot goofy;
};

// Indexed by engine key code. A character of 0 in a slot means that the key gives none in that
// shift state.
CharacterEntry gCharacterTable[KEY_LAST_CHARACTER_KEY + 1];
/// Set while the table waits for its first read (see scheduleCharacterTable).
bool gCharacterTablePending = false;

// The common read path of getAscii and isDeadKey. It answers null for a key code past the table or
// an unknown state, which those two turn into 0 and false.
const CharacterSlot* characterSlot(U16 keyCode, U16 state)
{
   if (keyCode > KEY_LAST_CHARACTER_KEY)
      return nullptr;
   // Has to come before the slot is read, since a scheduled table still holds its earlier contents
   // until it is built.
   Input::buildPendingCharacterTable();
   const CharacterEntry& entry = gCharacterTable[keyCode];
   switch (state)
   {
   case KeyboardLayout::Lower:
      return &entry.lower;
   case KeyboardLayout::Upper:
      return &entry.upper;
   case KeyboardLayout::Goofy:
      return &entry.goofy;
   default:
      return nullptr;
   }
}

CharacterSlot slotOf(const KeyboardLayout& layout, U16 keyCode, KeyboardLayout::ShiftState state)
{
   KeyboardLayout::Translation translation = layout.translate(keyCode, state);
   return CharacterSlot{translation.character, U8(translation.dead ? 1 : 0)};
}
} // namespace

namespace Input
{
U16 virtualKeyToKeyCode(U32 virtualKey)
{
   return virtualKey < 256 ? keyTables().fromVirtualKey[virtualKey] : 0;
}

// Searches the table backwards, since no reverse array is kept. Key code 0 must not be compared,
// because it would match the unused entries. The result 0 means no virtual key, as for
// KEY_NUMPADENTER.
U32 keyCodeToVirtualKey(U16 keyCode)
{
   for (U32 virtualKey = 0; virtualKey < 256; virtualKey++)
      if (keyCode != 0 && keyTables().fromVirtualKey[virtualKey] == keyCode)
         return virtualKey;
   return 0;
}

U16 scanCodeToKeyCode(U32 scanCode)
{
   return scanCode < 256 ? keyTables().fromScanCode[scanCode] : 0;
}

// Answers 0 for keys whose row has no scan code, such as KEY_SHIFT; buildCharacterTable relies on
// that to pass over them.
U32 keyCodeToScanCode(U16 keyCode)
{
   return keyCode <= KEY_LAST_CHARACTER_KEY ? keyTables().scanCodeOf[keyCode] : 0;
}

void scheduleCharacterTable()
{
   gCharacterTablePending = true;
}

void buildPendingCharacterTable()
{
   if (gCharacterTablePending)
      buildCharacterTable();
}

void buildCharacterTable()
{
   // Cleared before the layout is asked, so that a character read made during the build does not
   // start another build through characterSlot.
   gCharacterTablePending = false;
   // The loop below skips some keys and some slots. Without the clearing they would keep the
   // characters of the layout used for the build before.
   std::memset(gCharacterTable, 0, sizeof(gCharacterTable));
   const KeyboardLayout& layout = KeyboardLayout::active();
   for (U16 keyCode = KEY_ESCAPE; keyCode <= KEY_LAST_CHARACTER_KEY; keyCode++)
   {
      // A key without a scan code is not put to the layout and keeps its zeroed slots.
      if (keyCodeToScanCode(keyCode) == 0)
         continue;
      CharacterEntry& entry = gCharacterTable[keyCode];
      entry.lower = slotOf(layout, keyCode, KeyboardLayout::Lower);
      // Numpad digits give their digit with Num Lock on and nothing else.
      if (keyCode >= KEY_NUMPAD0 && keyCode <= KEY_NUMPAD9)
         continue;
      entry.upper = slotOf(layout, keyCode, KeyboardLayout::Upper);
      entry.goofy = slotOf(layout, keyCode, KeyboardLayout::Goofy);
   }
}

// The state is a KeyboardLayout::ShiftState value. With the US layout in the table, KEY_A gives
// 'a' for Lower, 'A' for Upper and 0 for Goofy.
U16 getAscii(U16 keyCode, U16 state)
{
   const CharacterSlot* slot = characterSlot(keyCode, state);
   return slot ? slot->character : 0;
}

bool isDeadKey(U16 keyCode, U16 state)
{
   const CharacterSlot* slot = characterSlot(keyCode, state);
   return slot && slot->dead;
}

// Finds the key that types a character by trying the slots through getAscii, so a pending table is
// built first here too. It answers 0 when no key gives the character.
U16 getKeyCode(U16 character)
{
   // Keys without a character hold 0 in their slots; they are not the key of character 0.
   if (character == 0)
      return 0;
   // The state is the outer loop, so a key that gives the character unshifted wins over one that
   // needs shift. On the US layout '*' finds KEY_MULTIPLY in the Lower pass before the shifted 8
   // is looked at. Within one state the lowest key code wins: '1' gives 24, not the numpad's 71.
   for (U16 state : {KeyboardLayout::Lower, KeyboardLayout::Upper, KeyboardLayout::Goofy})
      for (U16 keyCode = KEY_ESCAPE; keyCode <= KEY_LAST_CHARACTER_KEY; keyCode++)
         if (getAscii(keyCode, state) == character)
            return keyCode;
   return 0;
}
} // namespace Input
