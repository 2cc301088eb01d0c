#pragma once

// A keyboard layout given by hand for the tests, and a scope that puts a layout in force with its
// character table.

#include "platform/input/input.h"
#include "platform/input/keyboardLayout.h"

#include <map>

namespace KeyboardLayoutTest
{
class TableLayout : public KeyboardLayout
{
public:
   struct Key
   {
      UTF16 lower = 0;
      UTF16 upper = 0;
      UTF16 goofy = 0;
      bool deadLower = false;
   };
   std::map<U32, Key> keys;

   Translation translate(U32 keyCode, ShiftState state) const override
   {
      Translation result;
      auto found = keys.find(keyCode);
      if (found == keys.end())
         return result;
      const Key& key = found->second;
      result.character = state == Lower ? key.lower : state == Upper ? key.upper : key.goofy;
      result.dead = state == Lower && key.deadLower;
      return result;
   }
};

/// The US layout comes back at the end of the scope.
class LayoutScope
{
public:
   explicit LayoutScope(const KeyboardLayout* layout)
   {
      KeyboardLayout::setActive(layout);
      Input::buildCharacterTable();
   }
   ~LayoutScope()
   {
      KeyboardLayout::setActive(&KeyboardLayout::usLayout());
      Input::buildCharacterTable();
   }
};
} // namespace KeyboardLayoutTest
