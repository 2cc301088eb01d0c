/*
 * Decides which layout turns keys into characters and supplies a US layout as the last resort. The
 * choice is made anew at each call of active(), whereas the character table in Input keeps what it
 * read when it was built, so a newly set layout shows there after the next build.
 */
#include "platform/input/keyboardLayout.h"

#include "platform/input/input.h"
#include "platform/input/inputEvent.h"

namespace
{
// Borrowed from the caller of setActive, so the layout must outlive its time in place. Null lets
// active() go on to the system's layout.
const KeyboardLayout* gActiveLayout = nullptr;

/// Lower and upper characters of the US layout's keys from the space bar to the lessthan key.
struct UsKey
{
   U32 keyCode;
   char lower;
   char upper;
};

const UsKey kUsKeys[] = {
    {KEY_SPACE, ' ', ' '},      {KEY_TILDE, '`', '~'},         {KEY_MINUS, '-', '_'},
    {KEY_EQUALS, '=', '+'},     {KEY_LBRACKET, '[', '{'},      {KEY_RBRACKET, ']', '}'},
    {KEY_BACKSLASH, '\\', '|'}, {KEY_SEMICOLON, ';', ':'},     {KEY_APOSTROPHE, '\'', '"'},
    {KEY_COMMA, ',', '<'},      {KEY_PERIOD, '.', '>'},        {KEY_SLASH, '/', '?'},
    {KEY_MULTIPLY, '*', '*'},   {KEY_ADD, '+', '+'},           {KEY_SUBTRACT, '-', '-'},
    {KEY_DECIMAL, '.', '.'},    {KEY_DIVIDE, '/', '/'},        {KEY_OEM_102, '\\', '|'},
    {KEY_ESCAPE, 0x1B, 0x1B},   {KEY_NUMPADENTER, '\r', '\r'},
};

const char kShiftedDigits[] = ")!@#$%^&*(";

class UsLayout : public KeyboardLayout
{
public:
   // Keys that match no branch keep the default result, character 0 and not dead. The shifted
   // digits are picked by the digit's own value: for KEY_0 + 2 in the Upper state, index 2 of
   // kShiftedDigits gives '@'.
   Translation translate(U32 keyCode, ShiftState state) const override
   {
      Translation result;
      if (state == Goofy)
         return result;
      bool upper = state == Upper;
      if (keyCode >= KEY_A && keyCode <= KEY_Z)
         result.character = UTF16((upper ? 'A' : 'a') + (keyCode - KEY_A));
      else if (keyCode >= KEY_0 && keyCode <= KEY_9)
         result.character = upper ? UTF16(kShiftedDigits[keyCode - KEY_0]) : UTF16('0' + (keyCode - KEY_0));
      else if (keyCode >= KEY_NUMPAD0 && keyCode <= KEY_NUMPAD9)
         result.character = upper ? 0 : UTF16('0' + (keyCode - KEY_NUMPAD0));
      else
         for (const UsKey& key : kUsKeys)
            if (key.keyCode == keyCode)
               result.character = UTF16(upper ? key.upper : key.lower);
      return result;
   }
};
} // namespace

const KeyboardLayout& KeyboardLayout::usLayout()
{
   static UsLayout layout;
   return layout;
}

const KeyboardLayout& KeyboardLayout::active()
{
   if (gActiveLayout)
      return *gActiveLayout;
   if (const KeyboardLayout* system = Platform::systemKeyboardLayout())
      return *system;
   return usLayout();
}

void KeyboardLayout::setActive(const KeyboardLayout* layout)
{
   // A table still waiting for its first read holds the characters of the layout in force when it
   // was asked for.
   Input::buildPendingCharacterTable();
   gActiveLayout = layout;
}
