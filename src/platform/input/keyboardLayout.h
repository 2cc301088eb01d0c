#pragma once

// The keyboard layout: which character a key gives alone, with shift and with ctrl and alt
// (AltGr). The layout in force is the system's (libxkbcommon where it is installed), else a
// built-in US table; tests put their own in place.

#include "platform/types.h"

class KeyboardLayout
{
public:
   enum ShiftState
   {
      Lower = 0,
      Upper = 1,
      /// Ctrl and alt held (AltGr).
      Goofy = 2,
   };

   /// One key's translation: the character (0 for none) and whether the key is a dead key that
   /// waits for the next one.
   struct Translation
   {
      UTF16 character = 0;
      bool dead = false;
   };

   virtual ~KeyboardLayout() = default;
   /// The character of an engine key code in a shift state. Numpad digits are asked in the Lower
   /// state only and translate as with Num Lock on.
   virtual Translation translate(U32 keyCode, ShiftState state) const = 0;

   /// The built-in US layout.
   static const KeyboardLayout& usLayout();
   /// The layout in force: the one put in place, else the system's, else the US layout.
   static const KeyboardLayout& active();
   /// Puts a layout in place (null returns to the system's). The caller keeps ownership.
   static void setActive(const KeyboardLayout* layout);
   /// The accented letter that a dead key (by its spacing character) and the character typed after
   /// it make; 0 when they make none.
   static UTF16 composeDeadKey(UTF16 dead, UTF16 character);
};

namespace Platform
{
/// The system's layout, or null when none can be read (the US layout is used then). Made once.
const KeyboardLayout* systemKeyboardLayout();
} // namespace Platform
