#include "console/frameLayout.h"

#include "console/consoleDictionary.h"
#include "console/opcodes.h"
#include "core/strings/stringFunctions.h"

#include <cstring>

namespace
{
using ScriptMachine::identifierAt;

bool isLocalName(StringTableEntry name)
{
   return name && name[0] != '$';
}

/// The slot of 'name' among the function's names from 'first' on, added when there is room; -1 past
/// the limit.
S32 slotFor(std::vector<StringTableEntry>& names, size_t first, StringTableEntry name)
{
   for (size_t i = first; i < names.size(); i++)
      if (names[i] == name)
         return S32(i - first);
   if (names.size() - first >= FrameLayouts::MaxSlots)
      return -1;
   names.push_back(name);
   return S32(names.size() - 1 - first);
}
/// A local the body indexes: its name is loaded as an identifier and a text is joined to it.
bool isIndexedBase(const U32* code, U32 codeSize, U32 at)
{
   if (code[at] != OP_LOAD_IDENT || at + 3 >= codeSize || code[at + 3] != OP_STRING_ADVANCE)
      return false;
   StringTableEntry name = identifierAt(code, at + 1);
   if (!name || name[0] != '%' || !name[1])
      return false;
   // A base ending in a digit would name elements that read as another base's.
   const char last = name[std::strlen(name) - 1];
   return last < '0' || last > '9';
}

/// Whether a local of this name is an element of one of 'bases' (and so has no slot of its own).
bool namesElement(const std::vector<StringTableEntry>& bases, size_t first, StringTableEntry name)
{
   U32 prefix, index;
   if (bases.size() == first || !Dictionary::splitElementName(name, &prefix, &index))
      return false;
   for (size_t i = first; i < bases.size(); i++)
      if (std::strlen(bases[i]) == prefix && compareTextNoCaseN(bases[i], name, prefix) == 0)
         return true;
   return false;
}
} // namespace

bool FrameLayouts::sEnabled = true;

FrameLayouts* FrameLayouts::build(const U32* code, U32 codeSize)
{
   // Each declaration's layout: its operand start, the first of its names and their count.
   struct Function
   {
      U32 offset;
      size_t first;
      size_t count;
      size_t firstBase;
      size_t baseCount;
      U32 parametersInPlace;
   };
   std::vector<Function> functions;
   std::vector<U16> places(codeSize, 0);
   std::vector<StringTableEntry> names;
   std::vector<StringTableEntry> bases;
   for (U32 ip = 0; ip < codeSize;)
   {
      const U32 size = ScriptMachine::instructionSize(code, codeSize, ip);
      if (!size)
         return nullptr;
      const U32 opcode = code[ip];
      ip += size;
      if (opcode != OP_DECLARE_FUNCTION || !(code[ip - size + 7] & 1))
         continue;
      // The body runs from after the parameters to the end word; a declaration inside it is
      // skipped (its own turn comes in this walk).
      const U32 offset = ip - size + 1;
      const U32 end = code[offset + 7];
      const size_t first = names.size();
      const size_t firstBase = bases.size();
      // Twice over the body, skipping a declaration inside it (its own turn comes in this walk):
      // first the indexed bases, then the slots, which no element of a base takes.
      for (U32 pass = 0; pass < 2; pass++)
      {
         if (pass == 1)
            for (U32 i = 0; i < code[offset + 8]; i++)
            {
               StringTableEntry parameter = identifierAt(code, offset + 9 + 2 * i);
               if (isLocalName(parameter) && !namesElement(bases, firstBase, parameter))
                  slotFor(names, first, parameter);
            }
         for (U32 at = ip; at < end && at < codeSize;)
         {
            const U32 step = ScriptMachine::instructionSize(code, codeSize, at);
            if (!step)
               return nullptr;
            const U32 inner = code[at];
            if (inner == OP_DECLARE_FUNCTION && (code[at + 7] & 1) && code[at + 8] > at)
            {
               at = code[at + 8];
               continue;
            }
            if (pass == 0 && isIndexedBase(code, codeSize, at))
            {
               StringTableEntry base = identifierAt(code, at + 1);
               size_t number = firstBase;
               while (number < bases.size() && bases[number] != base)
                  number++;
               if (number == bases.size() && number - firstBase < MaxIndexedBases)
                  bases.push_back(base);
               if (number < bases.size())
                  places[at + 1] = U16(number - firstBase + 1);
            }
            if (pass == 1 && (inner == OP_SELECT_VAR || inner == OP_SELECT_VAR_CREATE ||
                              inner == OP_FOREACH_BEGIN || inner == OP_FOREACH_WORDS_BEGIN))
            {
               StringTableEntry name = identifierAt(code, at + 1);
               const S32 slot = isLocalName(name) && !namesElement(bases, firstBase, name)
                                    ? slotFor(names, first, name)
                                    : -1;
               if (slot >= 0)
                  places[at + 1] = U16(slot + 1);
            }
            at += step;
         }
      }
      U32 inPlace = 0;
      while (inPlace < code[offset + 8] && first + inPlace < names.size() &&
             names[first + inPlace] == identifierAt(code, offset + 9 + 2 * inPlace))
         inPlace++;
      if ((names.size() > first || bases.size() > firstBase) && functions.size() < 0xFFFE)
         functions.push_back(
             Function{offset, first, names.size() - first, firstBase, bases.size() - firstBase, inPlace});
   }
   if (functions.empty())
      return nullptr;
   FrameLayouts* layouts = new FrameLayouts;
   layouts->mPlaces = std::move(places);
   layouts->mNames = std::move(names);
   layouts->mBases = std::move(bases);
   for (const Function& function : functions)
   {
      layouts->mLayouts.push_back(Layout{layouts->mNames.data() + function.first, U32(function.count),
                                         layouts->mBases.data() + function.firstBase, U32(function.baseCount),
                                         function.parametersInPlace});
      layouts->mPlaces[function.offset] = U16(layouts->mLayouts.size());
   }
   return layouts;
}
