/*
 * Keeps numbered script globals as bare values in paged arrays and turns them into full dictionary
 * entries only on demand. A selection by base, by spelling or by whole name normally ends at an
 * Array; selectIn or selectSlowly then finds the element, and lend gives it a window entry. retire
 * later folds that entry back into the element, or ownEntry moves it to a heap entry. An element's
 * kind tells which union member is valid, so a value has one owner at a time: the element, a
 * window or a heap entry. The lookup caches compare interned addresses and hold only while mSerial
 * equals the intern table's serial; findArray clears everything once it differs.
 */
#include "console/globalArrays.h"

#include "console/consoleDictionary.h"
#include "console/numberText.h"
#include "console/opcodes.h"
#include "console/variableStores.h"
#include "core/strings/stringFunctions.h"
#include "platform/platformAssert.h"

#include <cstdlib>
#include <cstring>

namespace
{
using Element = GlobalArrays::Element;
using Entry = Dictionary::Entry;

/// The value of a plain variable as an element keeps it; false when the entry holds more than that
/// (a binding, a watcher, a constant, or numbers no store leaves together).
bool foldsToElement(Entry& entry, Element& element)
{
   // A refusal leaves the entry as it was, so retire can still hand its whole content to ownEntry.
   // 'element' may be half written by then and must not be used.
   if (entry.type >= 0 || entry.notify || entry.isConstant)
      return false;
   switch (entry.type)
   {
   case Entry::TypeInternalInt:
      element.bits = entry.ival;
      // The integer and the float must both be rebuilt from 'bits' alone, so the kind records how
      // they relate. With ival 0xFFFFFFFF, an fval of 4294967296 gives Integer and an fval of -1
      // gives Whole. For 5 both tests would pass and Integer is taken. Any other pair would lose
      // one of the numbers, hence the refusal.
      if (entry.fval == F32(entry.ival))
         element.kind = Element::Integer;
      else if (entry.fval == F32(S32(entry.ival)))
         element.kind = Element::Whole;
      else
         return false;
      return true;
   case Entry::TypeInternalFloat:
      // Only the float's bits are kept, so an integer that differs from floatToInt of it could not
      // be restored.
      if (entry.ival != U32(ScriptMachine::floatToInt(entry.fval)))
         return false;
      std::memcpy(&element.bits, &entry.fval, sizeof(element.bits));
      element.kind = Element::Float;
      return true;
   default:
   {
      // A number's text (what a store of a number read as text leaves) is kept as the number.
      S32 whole;
      // All three forms of the value have to agree, as loadElement recreates the text, ival and
      // fval from the one integer. An entry with the text "12", ival 12 and fval 12 keeps only the
      // 12 and gives up its text.
      if (entry.bufferLen && ScriptNumbers::parseShortInteger(entry.textBuffer, &whole) &&
          ScriptMachine::writesAsInteger(entry.textBuffer) && entry.ival == U32(whole) &&
          entry.fval == F32(whole))
      {
         element.kind = Element::WholeText;
         element.bits = U32(whole);
         entry.freeText();
         return true;
      }
      element.kind = Element::Text;
      if (entry.bufferLen == 0)
         element.text = nullptr;
      else if (entry.textBuffer == entry.inlineText)
      {
         // Inline text lies inside the entry, which is about to be reused, so it is copied to the
         // heap. The size comes from ownTextSize because adoptText later takes this buffer over as
         // the entry's own.
         const U32 length = U32(std::strlen(entry.inlineText));
         element.text = static_cast<char*>(std::malloc(Entry::ownTextSize(length)));
         if (!element.text)
            Platform::outOfMemory();
         std::memcpy(element.text, entry.inlineText, length + 1);
      }
      else
      {
         // The entry's own buffer goes to the element as it is.
         element.text = entry.textBuffer;
         // The pointer is cleared before freeText, which would otherwise see a buffer that now
         // belongs to the element.
         entry.textBuffer = nullptr;
         entry.bufferLen = 0;
         entry.freeText();
      }
      return true;
   }
   }
}

/// Puts an element's value into a fresh entry.
void loadElement(Entry& entry, const Element& element)
{
   // The reverse of foldsToElement. A Text buffer passes to the entry, so the caller has to
   // overwrite the element afterwards (lend and ownEntry make it Lent), or two owners would hold
   // one buffer.
   switch (element.kind)
   {
   case Element::Integer:
      ScriptMachine::storeIntPlain(&entry, S32(element.bits));
      break;
   case Element::Whole:
      ScriptMachine::storeWholePlain(&entry, S32(element.bits));
      break;
   case Element::Float:
   {
      F32 value;
      std::memcpy(&value, &element.bits, sizeof(value));
      ScriptMachine::storeFloatPlain(&entry, value);
      break;
   }
   case Element::Text:
      // A null text is the empty text; the entry then stays as init left it.
      if (element.text)
         entry.adoptText(element.text);
      break;
   case Element::WholeText:
      // The digits go into the entry's inline room, so lending such an element allocates nothing.
      // bufferLen must not be 0, since foldsToElement reads 0 as the empty text, and with ival and
      // fval set to match an untouched entry folds to WholeText again.
      ScriptNumbers::formatInt(entry.inlineText, S32(element.bits));
      entry.type = Entry::TypeInternalString;
      entry.textBuffer = entry.inlineText;
      entry.bufferLen = Entry::InlineTextSize;
      entry.ival = element.bits;
      entry.fval = F32(S32(element.bits));
      break;
   default:
      break;
   }
}

void freeElementValue(Element& element)
{
   // The other kinds keep a number or an entry in the same union, and those bits must not reach
   // free. The element still holds the old pointer afterwards: the caller must set a new kind.
   if (element.kind == Element::Text)
      std::free(element.text);
}

U32 addressHash(StringTableEntry base)
{
   return U32((uintptr_t(base) >> 3) * 2654435761u);
}
} // namespace

GlobalArrays::GlobalArrays(Dictionary* owner) : mSerial(internTableSerial()), mOwner(owner) {}

GlobalArrays::~GlobalArrays()
{
   // clear empties the windows but keeps their blocks for later lendings, so the blocks are freed
   // only here, after the entries in them were released.
   clear();
   for (Window* block : mBlocks)
      std::free(block);
}

std::string GlobalArrays::nameOf(const Array* array, U32 index)
{
   // Base "$a" and index 12 give "$a12". Elements do not store their names, so each call builds a
   // new string; walks should avoid calling this for elements they can rule out earlier.
   std::string name(array->base, array->baseLength);
   name += std::to_string(index);
   return name;
}

GlobalArrays::Array* GlobalArrays::findArray(StringTableEntry base, bool create)
{
   // Arrays are keyed by interned addresses: another table may hand the same addresses out again.
   if (mSerial != internTableSerial())
   {
      // This frees every Array, so a pointer found earlier must not be used after a lookup that
      // noticed a new serial. It also happens when 'create' is false.
      clear();
      mSerial = internTableSerial();
   }
   if (!base)
      return nullptr;
   Array* found = nullptr;
   U32 at = 0;
   // There is no table before the first array, and the mask would be meaningless for size 0. The
   // probe ends at the first empty slot, which exists because at most half of the slots are
   // filled.
   if (mTableSize)
      for (at = addressHash(base) & (mTableSize - 1); mTable[at]; at = (at + 1) & (mTableSize - 1))
         if (mTable[at]->base == base)
         {
            found = mTable[at];
            break;
         }
   if (!found && create)
   {
      if (mArrayCount == mArrayCapacity)
      {
         // The first growth makes room for 16 arrays and a table of 32 slots, later ones double
         // both. Sizes must stay powers of two for the masks. The slots depend on the mask, so
         // every array is placed again in the new table.
         const U32 capacity = mArrayCapacity ? mArrayCapacity * 2 : 16;
         auto** arrays = static_cast<Array**>(std::realloc(mArrays, capacity * sizeof(Array*)));
         auto** table = static_cast<Array**>(std::calloc(capacity * 2, sizeof(Array*)));
         if (!arrays || !table)
            Platform::outOfMemory();
         for (U32 i = 0; i < mArrayCount; i++)
         {
            U32 slot = addressHash(arrays[i]->base) & (capacity * 2 - 1);
            while (table[slot])
               slot = (slot + 1) & (capacity * 2 - 1);
            table[slot] = arrays[i];
         }
         std::free(mTable);
         mArrays = arrays;
         mTable = table;
         mArrayCapacity = capacity;
         mTableSize = capacity * 2;
      }
      found = static_cast<Array*>(std::calloc(1, sizeof(Array)));
      if (!found)
         Platform::outOfMemory();
      found->base = base;
      found->baseLength = U32(std::strlen(base));
      mArrays[mArrayCount++] = found;
      // The slot is searched anew, as the growth above may have replaced the table and made the
      // earlier 'at' stale.
      for (at = addressHash(base) & (mTableSize - 1); mTable[at]; at = (at + 1) & (mTableSize - 1))
      {
      }
      mTable[at] = found;
   }
   // Lets the inline path of select hit next time. Bases sharing a slot displace each other, which
   // costs a lookup but never gives a wrong array, because select compares the base.
   if (found)
      mCache[cacheSlot(base)] = found;
   return found;
}

namespace
{
bool endsInDigit(const char* text, U32 length)
{
   // The length test comes first, so a null text with length 0 is not read.
   return length && text[length - 1] >= '0' && text[length - 1] <= '9';
}
} // namespace

GlobalArrays::Entry* GlobalArrays::selectUncached(StringTableEntry base, U32 index, bool create,
                                                  U32* baseLength)
{
   const U32 length = base ? U32(std::strlen(base)) : 0;
   // An array of its own for "$a1" would give its element 2 the same name as element 12 of "$a",
   // and the value could then live in two places.
   if (endsInDigit(base, length))
   {
      *baseLength = length;
      return selectByJoinedName(base, length, index, create);
   }
   Array* array = findArray(base, create);
   if (!array)
      return nullptr;
   *baseLength = array->baseLength;
   return selectIn(array, index, create);
}

GlobalArrays::Entry* GlobalArrays::selectByJoinedName(const char* text, U32 length, U32 index, bool create)
{
   std::string name(text, length);
   name += std::to_string(index);
   U32 prefix, element;
   // "$a1" with index 2 becomes "$a12", which splits into a prefix of 2 bytes and element 12.
   if (Dictionary::splitElementName(name.c_str(), &prefix, &element))
      return selectSpelt(name.c_str(), prefix, element, create);
   // More digits than an element's index has, or a zero first ("$a0" joined with 5): a plain global.
   if (create)
      return mOwner->addPlain(gInternTable->intern(name.c_str()));
   // A mere read looks for an existing name instead of interning one, so asking for missing
   // globals does not grow the intern table.
   const StringTableEntry existing = gInternTable->findExistingBytes(name.c_str(), U32(name.size()));
   return existing ? mOwner->lookupPlain(existing) : nullptr;
}

GlobalArrays::Element* GlobalArrays::elementAt(Array* array, U32 index, bool create)
{
   // Index 1000 is on page 3 (1000 >> 8), at place 232 (1000 & 255).
   const U32 page = index >> PageShift;
   if (page >= array->pageCount)
   {
      if (!create)
         return nullptr;
      // Room starts at 4 page pointers and doubles until the page fits: page 9 gives 16. Only the
      // pointer list moves; the pages stay where they are, so an Element reference survives the
      // growth.
      U32 count = array->pageCount ? array->pageCount : 4;
      while (count <= page)
         count *= 2;
      auto** pages = static_cast<Element**>(std::realloc(array->pages, count * sizeof(Element*)));
      auto* lentPages = static_cast<U8*>(std::realloc(array->lentPages, count));
      if (!pages || !lentPages)
         Platform::outOfMemory();
      // realloc leaves the added part undefined, while a null pointer has to mean that a page was
      // never made and a 0 flag that nothing on it was lent.
      std::memset(pages + array->pageCount, 0, (count - array->pageCount) * sizeof(Element*));
      std::memset(lentPages + array->pageCount, 0, count - array->pageCount);
      array->pages = pages;
      array->lentPages = lentPages;
      array->pageCount = count;
   }
   if (!array->pages[page])
   {
      if (!create)
         return nullptr;
      // Every element of a new page is missing (kind 0).
      array->pages[page] = static_cast<Element*>(std::calloc(PageSize, sizeof(Element)));
      if (!array->pages[page])
         Platform::outOfMemory();
   }
   return &array->pages[page][index & (PageSize - 1)];
}

bool GlobalArrays::holdsWhole(const Element& element, S32* value)
{
   switch (element.kind)
   {
   case Element::Integer:
   case Element::Whole:
   case Element::WholeText:
      // An integer's entry writes "%d" of it; a WholeText's entry holds that text with its numbers.
      *value = S32(element.bits);
      break;
   case Element::Float:
   {
      F32 number;
      std::memcpy(&number, &element.bits, sizeof(number));
      if (!ScriptNumbers::printsAsInteger(number, Entry::TextPrecision, value))
         return false;
      break;
   }
   default:
      return false;
   }
   // Both limits are excluded. '*value' may already be written when the answer is false, so
   // callers must look at the result first.
   return *value > -StringStack::WholeArgumentLimit && *value < StringStack::WholeArgumentLimit;
}

GlobalArrays::Element* GlobalArrays::bareForStore(Array* array, U32 index)
{
   Element* element = elementAt(array, index, true);
   if (element->kind == Element::Lent)
      return nullptr;
   // A missing element is counted as live here although its kind is still Missing, and a freed
   // text leaves its old pointer behind. The caller must therefore set the kind and value before
   // anything else looks at the element.
   if (element->kind == Element::Missing)
      mLive++;
   else
      freeElementValue(*element);
   return element;
}

GlobalArrays::Entry* GlobalArrays::selectSlowly(Array* array, U32 index, bool create)
{
   Element* element = elementAt(array, index, create);
   if (!element)
      return nullptr;
   if (element->kind == Element::Lent)
      return element->entry;
   if (element->kind == Element::Missing)
   {
      if (!create)
         return nullptr;
      // A new element is an empty text, as an added variable is.
      element->kind = Element::Text;
      element->text = nullptr;
      // Counted before lending, since lend expects an element that is live already and does not
      // touch mLive.
      mLive++;
   }
   return lend(array, index, *element);
}

GlobalArrays::Entry* GlobalArrays::lend(Array* array, U32 index, Element& element)
{
   Window* window;
   if (mWindowsMade < WindowCount)
   {
      // Blocks are made when first needed and outlive clear and empty. Window 300 is place 44 of
      // block 1.
      Window*& block = mBlocks[mWindowsMade / WindowBlock];
      if (!block && !(block = static_cast<Window*>(std::calloc(WindowBlock, sizeof(Window)))))
         Platform::outOfMemory();
      window = &block[mWindowsMade % WindowBlock];
      mWindowsMade++;
   }
   else
   {
      // Once all windows are out, the hand goes round them in the order they were lent, so the
      // next one is always the oldest: lending number 16385 takes window 0 again. retire has to
      // finish before the window's fields are overwritten.
      window = &mBlocks[mHand / WindowBlock][mHand % WindowBlock];
      mHand = (mHand + 1) % WindowCount;
      retire(*window);
   }
   window->array = array;
   window->index = index;
   window->entry.init(Dictionary::unnamedElement());
   // The value must be loaded before the two lines below, because 'entry' shares its storage with
   // 'bits' and 'text'.
   loadElement(window->entry, element);
   element.kind = Element::Lent;
   element.entry = &window->entry;
   // Tells releaseElements that this page may now hold a text or a heap entry. The flag stays when
   // the window is taken back, as the folded value can be a text.
   array->lentPages[index >> PageShift] = 1;
   return &window->entry;
}

void GlobalArrays::retire(Window& window)
{
   // The array is null when the element was removed or given an entry of its own. The checks after
   // it make sure the element still points at this very window before it is overwritten.
   Element* element = window.array ? elementAt(window.array, window.index, false) : nullptr;
   if (!element || element->kind != Element::Lent || element->entry != &window.entry)
   {
      // Its element went: what the entry owns goes with it.
      window.entry.release();
      window.array = nullptr;
      return;
   }
   // Folded into a separate Element, because on a refusal ownEntry still needs the original one to
   // be Lent and to point at the window.
   Element folded;
   if (foldsToElement(window.entry, folded))
      *element = folded;
   else
      ownEntry(window.array, window.index, *element);
   window.entry.release();
   window.array = nullptr;
}

GlobalArrays::Entry* GlobalArrays::ownEntry(Array* array, U32 index, Element& element)
{
   Entry* own = static_cast<Entry*>(std::malloc(sizeof(Entry)));
   if (!own)
      Platform::outOfMemory();
   if (element.kind == Element::Lent)
   {
      // The window's contents move here; the window keeps nothing it would free.
      Entry* lent = element.entry;
      std::memcpy(static_cast<void*>(own), static_cast<const void*>(lent), sizeof(Entry));
      // The raw copy still points at the inline text inside the window, which will soon hold
      // another element's value.
      if (lent->textBuffer == lent->inlineText)
         own->textBuffer = own->inlineText;
      // init and not release: the buffers now belong to the copy, and releasing here would free
      // them under it.
      lent->init(Dictionary::unnamedElement());
      if (Window* window = windowOf(lent))
         window->array = nullptr;
   }
   else
   {
      own->init(nullptr);
      loadElement(*own, element);
   }
   // The real name is what sets this entry apart from a window: windowOf and releaseElements test
   // it, and removeEntry splits it to find the element again.
   own->name = gInternTable->intern(nameOf(array, index).c_str());
   element.kind = Element::Lent;
   element.entry = own;
   array->lentPages[index >> PageShift] = 1;
   return own;
}

GlobalArrays::Window* GlobalArrays::windowOf(Entry* entry) const
{
   // Windows carry the shared unnamed name, so named entries are turned away without a walk over
   // the blocks.
   if (entry->name != Dictionary::unnamedElement())
      return nullptr;
   // Only blocks in use are tried: with 300 windows made, blocks 0 and 1. The cast back to Window
   // works because 'entry' is its first member.
   for (U32 block = 0; block * WindowBlock < mWindowsMade; block++)
   {
      Window* first = mBlocks[block];
      if (static_cast<void*>(entry) >= static_cast<void*>(first) &&
          static_cast<void*>(entry) < static_cast<void*>(first + WindowBlock))
         return reinterpret_cast<Window*>(entry);
   }
   return nullptr;
}

GlobalArrays::Array* GlobalArrays::joinedArray(StringTableEntry base, const char* suffix, U32 length,
                                               bool create)
{
   Joining& joining = mJoinings[(cacheSlot(base) + length * 7 + U32(U8(suffix[0]))) & (JoiningCount - 1)];
   // Suffixes longer than SuffixRoom are not remembered, so an equal length also guarantees that
   // memcmp stays within the stored suffix.
   if (joining.base == base && joining.length == length && mSerial == internTableSerial() &&
       std::memcmp(joining.suffix, suffix, length) == 0)
      return joining.array;
   std::string name(base);
   name.append(suffix, length);
   const StringTableEntry arrayBase = create
                                          ? gInternTable->internBytes(name.c_str(), U32(name.size()))
                                          : gInternTable->findExistingBytes(name.c_str(), U32(name.size()));
   Array* array = arrayBase ? findArray(arrayBase, create) : nullptr;
   // A miss is not remembered, as the array may be made later. The slot is filled only after
   // findArray, which can wipe mJoinings when the serial has changed.
   if (!array)
      return nullptr;
   if (length <= Joining::SuffixRoom)
   {
      joining.base = base;
      joining.array = array;
      joining.length = length;
      std::memcpy(joining.suffix, suffix, length);
   }
   return array;
}

GlobalArrays::Entry* GlobalArrays::selectJoined(StringTableEntry base, const char* suffix, U32 length,
                                                U32 index, bool create)
{
   Array* array = joinedArray(base, suffix, length, create);
   return array ? selectIn(array, index, create) : nullptr;
}

GlobalArrays::Array* GlobalArrays::rowArray(StringTableEntry base, S32 first)
{
   const U64 hash = (U64(uintptr_t(base)) ^ U32(first)) * 0x9E3779B97F4A7C15ull;
   KeptRow& kept = mRows[U32(hash >> 56) & (KeptRowCount - 1)];
   if (kept.base == base && kept.first == first && mSerial == internTableSerial())
      return kept.array;
   // The extra byte is for the "_". Base "$g" and first 3 look for the array "$g3_", whose
   // elements are "$g3_0", "$g3_1" and so on.
   char suffix[ScriptNumbers::TextSize + 1];
   U32 length = ScriptNumbers::formatInt(suffix, first);
   suffix[length++] = '_';
   Array* array = joinedArray(base, suffix, length, false);
   if (array)
      kept = KeptRow{base, array, first};
   return array;
}

U32 GlobalArrays::speltSlot(const char* text, U32 length)
{
   // The last eight bytes (or all of a shorter text) with the length: bases that differ mostly
   // differ near their end ("$listenerhit_", "$listenerMethodhit_").
   U64 tail = 0;
   if (length >= sizeof(tail))
      std::memcpy(&tail, text + length - sizeof(tail), sizeof(tail));
   else
      std::memcpy(&tail, text, length);
   // The shift leaves the top six bits of the product, 0 to 63, one for each of the SpeltCount
   // slots.
   return U32(((tail ^ length) * 0x9E3779B97F4A7C15ull) >> 58) & (SpeltCount - 1);
}

GlobalArrays::Entry* GlobalArrays::selectSpelt(const char* text, U32 length, U32 index, bool create)
{
   // Scripts nearly always spell a base as it was first spelt: the arrays found lately are
   // compared with the text before the intern table is asked.
   Array*& spelt = mSpelt[speltSlot(text, length)];
   // The length is compared first, so memcmp does not read past the end of the remembered base.
   // The serial test keeps out arrays whose base belongs to a replaced intern table.
   if (spelt && spelt->baseLength == length && mSerial == internTableSerial() &&
       std::memcmp(spelt->base, text, length) == 0)
      return selectIn(spelt, index, create);
   if (endsInDigit(text, length))
      return selectByJoinedName(text, length, index, create);
   mSpeltLookups++;
   StringTableEntry base =
       create ? gInternTable->internBytes(text, length) : gInternTable->findExistingBytes(text, length);
   Array* array = base ? findArray(base, create) : nullptr;
   if (!array)
      return nullptr;
   // The intern table may return a base spelt differently. Such an array is left out of the slot,
   // because the byte comparison above would miss it for this text anyway.
   if (std::memcmp(array->base, text, length) == 0)
      spelt = array;
   return selectIn(array, index, create);
}

bool GlobalArrays::selectNamed(StringTableEntry name, bool create, Entry** entry)
{
   U32 prefix, index;
   // "$a12" gives prefix 2 and index 12. True only says that the name has an element's form:
   // '*entry' is still null when the element is missing and 'create' is false.
   if (!name || !Dictionary::splitElementName(name, &prefix, &index))
      return false;
   *entry = selectSpelt(name, prefix, index, create);
   return true;
}

void GlobalArrays::removeElement(Array* array, U32 index, Element& element)
{
   if (element.kind == Element::Missing)
      return;
   if (element.kind == Element::Lent)
   {
      Entry* entry = element.entry;
      if (Window* window = windowOf(entry))
      {
         // Still readable by whoever holds it; it owns nothing that outlives its next lending.
         window->array = nullptr;
      }
      else
      {
         // Unlike a window, an entry of its own is freed at once, so pointers to it end here.
         entry->release();
         std::free(entry);
      }
   }
   else
      freeElementValue(element);
   element.kind = Element::Missing;
   element.bits = 0;
   mLive--;
   (void)array;
   (void)index;
}

bool GlobalArrays::removeEntry(Entry* entry)
{
   if (Window* window = windowOf(entry))
   {
      // The element may have left this window already. It is removed only if it still points here,
      // but the entry was an element's either way, so the answer stays true.
      if (window->array)
         if (Element* element = elementAt(window->array, window->index, false))
            if (element->kind == Element::Lent && element->entry == entry)
               removeElement(window->array, window->index, *element);
      return true;
   }
   U32 prefix, index;
   if (!entry->name || !Dictionary::splitElementName(entry->name, &prefix, &index))
      return false;
   // The base is only looked up: if it was never interned, there is no array to search.
   StringTableEntry base = gInternTable->findExistingBytes(entry->name, prefix);
   Array* array = base ? findArray(base, false) : nullptr;
   Element* element = array ? elementAt(array, index, false) : nullptr;
   if (element && element->kind == Element::Lent && element->entry == entry)
      removeElement(array, index, *element);
   return true;
}

namespace
{
template<class Visit> void forEachLiveOf(GlobalArrays::Array* array, Visit&& visit)
{
   // The index is rebuilt from its parts: page 3, place 232 is 1000. The visitor may remove or
   // re-own the element it is given, as neither moves a page, but it must not clear the arrays.
   for (U32 page = 0; page < array->pageCount; page++)
   {
      GlobalArrays::Element* elements = array->pages[page];
      for (U32 at = 0; elements && at < GlobalArrays::PageSize; at++)
         if (elements[at].kind != GlobalArrays::Element::Missing)
            visit(array, (page << GlobalArrays::PageShift) + at, elements[at]);
   }
}
} // namespace

template<class Visit> void GlobalArrays::forEachLive(Visit&& visit) const
{
   // Arrays come in the order they were made, and their elements by rising index.
   for (U32 i = 0; i < mArrayCount; i++)
      forEachLiveOf(mArrays[i], visit);
}

template<class Visit> void GlobalArrays::forEachLiveMatching(const char* pattern, Visit&& visit)
{
   // An element's name begins with its base: a base the pattern rules out spares every element
   // of its array the making of its name.
   const WildcardPattern matching(pattern);
   for (U32 i = 0; i < mArrayCount; i++)
      if (wildcardMayMatchFrom(pattern, mArrays[i]->base, mArrays[i]->baseLength))
         forEachLiveOf(mArrays[i],
                       [&](Array* array, U32 index, Element& element)
                       {
                          mNamesMatched++;
                          if (matching.matches(nameOf(array, index).c_str()))
                             visit(array, index, element);
                       });
}

void GlobalArrays::removeMatching(const char* pattern)
{
   forEachLiveMatching(pattern, [&](Array* array, U32 index, Element& element)
                       { removeElement(array, index, element); });
}

void GlobalArrays::ownMatching(const char* pattern)
{
   forEachLiveMatching(pattern,
                       [&](Array* array, U32 index, Element& element)
                       {
                          // An element that already has an entry of its own keeps it, so pointers
                          // to that entry stay good. Bare and window-held ones are moved, after
                          // which later lendings cannot reuse a matched entry.
                          if (element.kind != Element::Lent || windowOf(element.entry))
                             ownEntry(array, index, element);
                       });
}

GlobalArrays::Entry* GlobalArrays::makeOwn(Entry* entry)
{
   Window* window = windowOf(entry);
   // A window without an array has lost its element, so there is nothing to move and the entry is
   // returned unchanged.
   if (!window || !window->array)
      return entry;
   Array* array = window->array;
   Element* element = elementAt(array, window->index, false);
   if (!element || element->kind != Element::Lent || element->entry != entry)
      return entry;
   // The window passed in is emptied by this; the caller must go on with the returned entry.
   return ownEntry(array, window->index, *element);
}

void GlobalArrays::ownEntries(Vector<Entry*>& out) const
{
   forEachLive(
       [&](Array*, U32, Element& element)
       {
          // Windows are left out, since a later lending could give a listed one to another
          // element.
          if (element.kind == Element::Lent && !windowOf(element.entry))
             out.push_back(element.entry);
       });
}

StringTableEntry GlobalArrays::completeName(TabCompletionChooser& chooser) const
{
   std::string best;
   bool chosen = false;
   forEachLive(
       [&](Array* array, U32 index, Element&)
       {
          const std::string name = nameOf(array, index);
          chooser.consider(name.c_str());
          // The addresses are compared, not the texts: they are equal just when the chooser has
          // taken this name. It no longer points into 'best' then, so 'best' can be overwritten.
          if (chooser.best() == name.c_str())
          {
             // The chooser goes on comparing with a copy that outlives this name.
             best = name;
             chooser.keep(best.c_str());
             chosen = true;
          }
       });
   return chosen ? gInternTable->intern(best.c_str()) : nullptr;
}

void GlobalArrays::releaseElements(bool keepPages)
{
   // Windows come first: each gets its unnamed name back, which the walk below reads to tell
   // window entries from heap entries.
   for (U32 i = 0; i < mWindowsMade; i++)
   {
      Window& window = mBlocks[i / WindowBlock][i % WindowBlock];
      window.entry.release();
      window.entry.init(Dictionary::unnamedElement());
      window.array = nullptr;
   }
   mWindowsMade = 0;
   mHand = 0;
   for (U32 i = 0; i < mArrayCount; i++)
   {
      Array* array = mArrays[i];
      for (U32 page = 0; page < array->pageCount; page++)
      {
         Element* elements = array->pages[page];
         if (elements && !array->lentPages[page])
         {
            // Numbers only: nothing to free (eight a turn, the page being a multiple of eight).
            if (keepPages)
               for (U32 at = 0; at < PageSize; at += 8)
                  for (U32 i = 0; i < 8; i++)
                     elements[at + i].kind = Element::Missing;
            else
               std::free(elements);
            continue;
         }
         // The page is about to hold no values, so its flag starts over until the next lending.
         array->lentPages[page] = 0;
         mElementsWalked += elements ? PageSize : 0;
         for (U32 at = 0; elements && at < PageSize; at++)
         {
            if (elements[at].kind == Element::Missing)
               continue;
            if (elements[at].kind == Element::Lent)
            {
               // The windows were emptied above; entries of their own are freed here.
               if (elements[at].entry->name != Dictionary::unnamedElement())
               {
                  elements[at].entry->release();
                  std::free(elements[at].entry);
               }
            }
            else
               freeElementValue(elements[at]);
            // Only the kind is reset; old bits stay behind, so the kind has to be read before the
            // value.
            elements[at].kind = Element::Missing;
         }
         if (!keepPages)
            std::free(elements);
      }
      if (!keepPages)
      {
         std::free(array->pages);
         std::free(array->lentPages);
         std::free(array);
      }
   }
   mLive = 0;
}

void GlobalArrays::empty()
{
   // Arrays, table and lookup caches stay as they are, since the Array pointers in them remain
   // valid; the generation does not change for the same reason.
   releaseElements(true);
}

void GlobalArrays::clear()
{
   // Lets whoever kept an Array pointer notice that it is gone.
   mGeneration++;
   releaseElements(false);
   std::free(mArrays);
   std::free(mTable);
   mArrays = nullptr;
   mTable = nullptr;
   mArrayCount = mArrayCapacity = mTableSize = 0;
   // All four caches hold pointers to Arrays that were just freed, so they must be wiped together
   // with the table. A new cache of Arrays has to be added here too.
   std::memset(mCache, 0, sizeof(mCache));
   std::memset(static_cast<void*>(mJoinings), 0, sizeof(mJoinings));
   std::memset(static_cast<void*>(mRows), 0, sizeof(mRows));
   std::memset(static_cast<void*>(mSpelt), 0, sizeof(mSpelt));
}
