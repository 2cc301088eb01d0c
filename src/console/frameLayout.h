#pragma once

// The places of a script function's locals in its frame. When a code block is ready to run, each
// function body it declares is read once: its parameters and every local its code selects by a
// fixed name get a slot number, in order of first appearance. The frame of a call keeps those
// locals in an array (Dictionary::useSlots), and a selection whose operand has a slot goes to it
// by number. A local the body indexes (`%a[...]`, its base loaded as an identifier) is an indexed
// base of the frame, whose elements the frame keeps by index (Dictionary::useIndexedLocals); a local
// named by such a base and digits has no slot. Other names made at run time (eval, `%a[%i, %j]`)
// live in the frame's table by name, and every lookup by name sees the slots and elements too. The
// compiled words are not changed.

#include "core/strings/internTable.h"
#include "platform/types.h"

#include <vector>

class FrameLayouts
{
public:
   enum
   {
      /// Locals past this many in one function stay in the frame's table by name.
      MaxSlots = 32,
      /// Indexed bases past this many in one function keep their elements in the frame's table.
      MaxIndexedBases = 8,
   };

   /// Frames get places for their locals; turned off, every local lives in the frame's table by name
   /// (for comparing the two).
   static bool sEnabled;

   /// The names of one function's slots.
   struct Layout
   {
      const StringTableEntry* names = nullptr;
      U32 count = 0;
      /// The indexed bases.
      const StringTableEntry* bases = nullptr;
      U32 baseCount = 0;
      /// The leading parameters whose slots are 0, 1, ... in their order: a call binds them
      /// straight into the fresh frame's places.
      U32 parametersInPlace = 0;
   };

   /// The layouts of every function 'code' declares; null when it declares none with a local, or
   /// when the code cannot be read instruction by instruction.
   static FrameLayouts* build(const U32* code, U32 codeSize);

   /// The layout of the function whose declaration operands start at 'offset', or null.
   const Layout* atFunction(U32 offset) const
   {
      const U32 index = offset < mPlaces.size() ? mPlaces[offset] : 0;
      return index ? &mLayouts[index - 1] : nullptr;
   }
   /// The slot of the local named by the identifier operand at 'ip' of a variable selection, or -1.
   S32 slotAt(U32 ip) const { return ip < mPlaces.size() ? S32(mPlaces[ip]) - 1 : -1; }
   /// One word per code word: the slot of a selection's operand + 1, the indexed base of an
   /// identifier load's operand + 1, else 0 (read for those words only).
   const U16* places() const { return mPlaces.data(); }

private:
   /// One word per code word: a declaration's operand start holds its layout number + 1, a
   /// selection's operand its slot + 1, an indexed base's load its base number + 1, everything
   /// else 0.
   std::vector<U16> mPlaces;
   std::vector<StringTableEntry> mNames;
   std::vector<StringTableEntry> mBases;
   std::vector<Layout> mLayouts;
};
