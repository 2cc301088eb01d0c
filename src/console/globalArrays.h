#pragma once

// The global dictionary's arrays. Every global whose name is a base followed by the decimal digits
// of a number below Dictionary::MaxElementIndex (no leading zero), as `$a[%i]` joins it, is element
// 'index' of its base's array and lives nowhere else: an element holds its value bare (an integer,
// a float or a text of its own) and has no interned name, so a table of 200,000 entries costs about
// sixteen bytes an entry. Whoever selects an element (the interpreter, a lookup by name) gets an
// entry lent to it: one of a pool of window entries, which the element keeps while the pool has
// room; past that the oldest window goes back to the value it holds, or, when it holds more than a
// plain value (a binding, a watcher, a constant, a number the stores never leave), to an entry of
// the element's own that stays with it, under its interned name. An entry lent out therefore stays
// valid until WindowCount more are lent: every selection is used before the next one is made.
// Main thread only.

#include "console/consoleDictionary.h"
#include "core/strings/internTable.h"
#include "core/strings/internTableSerial.h"
#include "core/util/vector.h"
#include "platform/types.h"

#include <string>

class TabCompletionChooser;

class GlobalArrays
{
public:
   typedef Dictionary::Entry Entry;

   enum
   {
      PageShift = 8,
      PageSize = 1 << PageShift,
      /// Window entries lent at once; the oldest is taken back when all are out.
      WindowCount = 16384,
      CacheSize = 64,
      WindowBlock = 256,
      /// Arrays remembered by the spelling of their base, looked up before the intern table is.
      SpeltCount = 64,
   };

   struct Element
   {
      enum Kind : U32
      {
         Missing,
         /// A number as Entry::storeInt leaves it (its float is the integer read unsigned).
         Integer,
         /// A whole number as a text of it leaves it (its float is the integer read signed).
         Whole,
         /// 'bits' holds the float's bits; its integer is ScriptMachine::floatToInt of it.
         Float,
         /// 'text' is its own text (null for the empty text), sized as Entry::adoptText takes it.
         Text,
         /// A text that is the decimal digits of the integer 'bits' ("%d" of it).
         WholeText,
         /// 'entry' holds it: a window or an entry of its own.
         Lent,
      };
      union
      {
         U32 bits;
         char* text;
         Entry* entry;
      };
      U32 kind;
   };

   struct Array
   {
      StringTableEntry base;
      U32 baseLength;
      Element** pages;
      /// Per page, whether one of its elements was lent an entry since the page was emptied: only
      /// such a page can hold a text or an entry to free, the others only numbers.
      U8* lentPages;
      U32 pageCount;
   };

   /// 'owner': the globals' dictionary, which keeps the plain globals a joined name may name.
   explicit GlobalArrays(Dictionary* owner);
   ~GlobalArrays();
   GlobalArrays(const GlobalArrays&) = delete;
   GlobalArrays& operator=(const GlobalArrays&) = delete;

   /// The entry of element 'index' (below Dictionary::MaxElementIndex) of the array of 'base'
   /// (interned), made as an empty text when missing and 'create'; else null. 'baseLength' receives
   /// the base's length when there is an array. A base ending in a digit has no array: it selects
   /// what the joined name selects ("$a1" and 2 join into "$a12", element 12 of "$a"; a plain global
   /// when that name is no element's), and 'baseLength' receives its own length.
   [[gnu::always_inline]] Entry* select(StringTableEntry base, U32 index, bool create, U32* baseLength)
   {
      Array* array = mCache[cacheSlot(base)];
      if (__builtin_expect(!array || array->base != base || mSerial != internTableSerial(), 0))
         return selectUncached(base, index, create, baseLength);
      *baseLength = array->baseLength;
      return selectIn(array, index, create);
   }
   /// The element's lent entry when it has one, else the slow path's answer.
   [[gnu::always_inline]] Entry* selectIn(Array* array, U32 index, bool create)
   {
      const U32 page = index >> PageShift;
      if (page < array->pageCount && array->pages[page])
      {
         Element& element = array->pages[page][index & (PageSize - 1)];
         if (element.kind == Element::Lent)
            return element.entry;
      }
      return selectSlowly(array, index, create);
   }
   /// The array of 'base' (interned) when it has one, else null (always for a base ending in a
   /// digit); nothing is lent. It stays valid until the arrays are cleared or the intern table is
   /// replaced.
   [[gnu::always_inline]] Array* arrayOf(StringTableEntry base)
   {
      Array* array = mCache[cacheSlot(base)];
      if (!array || array->base != base || mSerial != internTableSerial())
         array = findArray(base, false);
      return array;
   }
   /// The bare element 'index' of 'array' when its page exists (its kind may be Missing), else null.
   static Element* elementIn(Array* array, U32 index)
   {
      const U32 page = index >> PageShift;
      if (page >= array->pageCount || !array->pages[page])
         return nullptr;
      return &array->pages[page][index & (PageSize - 1)];
   }
   /// Whether a bare element (neither missing nor lent) holds what a copy of its text stores as the
   /// text of the whole number 'value' (ScriptMachine::textIsWhole of the entry it would be lent).
   static bool holdsWhole(const Element& element, S32* value);
   /// Element 'index' of 'array' for a store that leaves it bare: made when missing (a store into
   /// a missing element makes it), its text freed; null when it is lent (the store goes to its
   /// entry). The caller sets its kind and value.
   Element* bareForStore(Array* array, U32 index);
   /// bareForStore of the element elementIn found ('found', null when its page is missing): a
   /// missing element on a page that is there (a local array filled in a loop) is made in place.
   Element* bareForStore(Array* array, U32 index, Element* found)
   {
      if (!found || found->kind != Element::Missing)
         return bareForStore(array, index);
      mLive++;
      return found;
   }
   /// The array named by 'base' (interned) joined with the first 'length' bytes of 'suffix' (no 0
   /// byte among them), made when missing and 'create'; else null. The arrays of recent joinings are
   /// remembered.
   Array* joinedArray(StringTableEntry base, const char* suffix, U32 length, bool create);
   /// The joinedArray of 'base' and the decimal text of 'first' with "_" (the row of `$g[first, %c]`),
   /// null when it is not there; never made. The rows found lately are remembered by their index, as
   /// the reads of a search over a grid move from row to row.
   Array* rowArray(StringTableEntry base, S32 first);
   /// select of the element 'index' of the joinedArray of 'base' and 'suffix'; null when that is
   /// missing and not 'create'.
   Entry* selectJoined(StringTableEntry base, const char* suffix, U32 length, U32 index, bool create);
   /// select for a base given by its text ('length' bytes, not terminated).
   Entry* selectSpelt(const char* text, U32 length, U32 index, bool create);
   /// How many selectSpelt calls have asked the intern table for their base.
   U32 speltLookups() const { return mSpeltLookups; }
   /// How many element names removeMatching and ownMatching have held against their patterns.
   U32 namesMatched() const { return mNamesMatched; }
   /// How many elements clear and empty have looked at for a value to free.
   U32 elementsWalked() const { return mElementsWalked; }
   /// select for a whole name: false when the name is no element's ('*entry' untouched).
   bool selectNamed(StringTableEntry name, bool create, Entry** entry);

   /// Whether 'entry' is an element's; it is removed then.
   bool removeEntry(Entry* entry);
   /// Removes every element whose name matches the wildcard pattern (ignoring case).
   void removeMatching(const char* pattern);
   /// Gives every element whose name matches the pattern an entry of its own (named), for lists
   /// that keep entries.
   void ownMatching(const char* pattern);
   /// The entry of its own of the element 'entry' was lent for (made now when it is a window);
   /// 'entry' itself when it is no element's.
   Entry* makeOwn(Entry* entry);
   /// The entries of their own, for walks over every entry.
   void ownEntries(Vector<Entry*>& out) const;
   /// Offers every element's name to the chooser; the name chosen, interned, or null when none was.
   StringTableEntry completeName(TabCompletionChooser& chooser) const;

   /// Live elements.
   U32 count() const { return mLive; }
   /// Empties every array; lent entries are forgotten.
   void clear();
   /// clear, the arrays and their pages kept for the elements to come: every element is missing,
   /// and an Array found before stays.
   void empty();
   /// Counts the clearings: an Array found under one count stays while the count does.
   U32 generation() const { return mGeneration; }

private:
   struct Window
   {
      Entry entry;
      /// The element it is lent for, or null once that is gone.
      Array* array;
      U32 index;
   };
   static U32 cacheSlot(StringTableEntry base) { return U32(uintptr_t(base) >> 4) & (CacheSize - 1); }
   static U32 speltSlot(const char* text, U32 length);
   Array* findArray(StringTableEntry base, bool create);
   [[gnu::cold]] Entry* selectUncached(StringTableEntry base, U32 index, bool create, U32* baseLength);
   /// The element or plain global the base's text ('length' bytes, ending in a digit) joined with
   /// 'index' names.
   Entry* selectByJoinedName(const char* text, U32 length, U32 index, bool create);
   Element* elementAt(Array* array, U32 index, bool create);
   Entry* selectSlowly(Array* array, U32 index, bool create);
   /// Lends a window to a live element.
   Entry* lend(Array* array, U32 index, Element& element);
   /// Takes a window back from its element (see the header comment).
   void retire(Window& window);
   /// Takes back the windows and frees every element's value (clear and empty); the pages and
   /// arrays too unless 'keepPages'.
   void releaseElements(bool keepPages);
   /// Whether 'entry' is one of the windows; its record then.
   Window* windowOf(Entry* entry) const;
   Entry* ownEntry(Array* array, U32 index, Element& element);
   void removeElement(Array* array, U32 index, Element& element);
   static std::string nameOf(const Array* array, U32 index);
   template<class Visit> void forEachLive(Visit&& visit) const;
   /// forEachLive over the elements of the arrays whose elements' names may match 'pattern'.
   template<class Visit> void forEachLiveMatching(const char* pattern, Visit&& visit);

   struct Joining
   {
      enum
      {
         SuffixRoom = 15,
      };
      StringTableEntry base;
      Array* array;
      U32 length;
      char suffix[SuffixRoom];
   };
   enum
   {
      JoiningCount = 16,
   };

   Array* mCache[CacheSize] = {};
   Joining mJoinings[JoiningCount] = {};
   struct KeptRow
   {
      StringTableEntry base;
      Array* array;
      S32 first;
   };
   enum
   {
      KeptRowCount = 256,
   };
   KeptRow mRows[KeptRowCount] = {};
   Array** mArrays = nullptr;
   U32 mArrayCount = 0;
   U32 mArrayCapacity = 0;
   /// Open-addressed table of mArrays by base address (twice the arrays' capacity, a power of two).
   Array** mTable = nullptr;
   U32 mTableSize = 0;
   U32 mSerial = 0;
   U32 mGeneration = 0;
   U32 mLive = 0;
   /// The arrays selectSpelt found lately, by a hash of their base's text.
   Array* mSpelt[SpeltCount] = {};
   U32 mSpeltLookups = 0;
   U32 mNamesMatched = 0;
   U32 mElementsWalked = 0;

   Window* mBlocks[WindowCount / WindowBlock] = {};
   U32 mWindowsMade = 0;
   U32 mHand = 0;
   Dictionary* mOwner;
};
