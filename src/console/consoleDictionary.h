#pragma once

// Script variables. One Dictionary holds the "$" globals and one per active script frame holds its
// "%" locals; all of them sit in the single process-wide ExprEvalState, which also carries the
// object of the running method, the trace flag and the frame stack. Main thread only.

#include "core/strings/internTable.h"
#include "core/util/dataChunker.h"
#include "core/util/signal.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "platform/platformAssert.h"
#include "platform/types.h"

#include <cstring>

class CodeBlock;
class ExprEvalState;
class GlobalArrays;
class Namespace;
class SimObject;
struct EngineEnumTable;

/// The completion rule shared by variables and functions. A candidate qualifies when its first
/// 'baseLen' characters equal those of the previous text, ignoring case. Forward, the best is the
/// smallest candidate after the previous text; backward, the greatest before it, or, while nothing has
/// been completed yet (the previous text is just the base), the greatest after it.
class TabCompletionChooser
{
public:
   TabCompletionChooser(const char* prevText, S32 baseLen, bool forward);
   void consider(const char* candidate);
   /// The chosen candidate, or null.
   const char* best() const { return mBest; }
   /// Goes on with 'copy', the same text as the chosen candidate, in its place (a candidate that is
   /// about to go).
   void keep(const char* copy) { mBest = copy; }

private:
   const char* mPrevText;
   S32 mBaseLen;
   bool mForward;
   bool mAtBase;
   const char* mBest = nullptr;
};

class Dictionary
{
public:
   typedef SignalBaseT<void()> NotifySignal;

   struct Entry
   {
      enum
      {
         TypeInternalInt = -3,
         TypeInternalFloat = -2,
         TypeInternalString = -1,
         /// Texts shorter than this live in the entry itself (most locals: ids, numbers, names).
         InlineTextSize = 24,
         /// Significant digits of a float variable's text.
         TextPrecision = 6,
         /// bufferLen of an own text that is the whole number 'ival' as "%d" writes it, of at
         /// most nine digits, with 'fval' its float: it reads as that number without being parsed.
         /// Below InlineTextSize, so that it never claims more readable bytes than there are.
         WholeTextSize = InlineTextSize - 1,
      };

      // What a number's load reads (the name, the type and the numbers) comes first, within a
      // cache line for most entries of a frame's run of them.
      StringTableEntry name;
      Entry* nextEntry;
      /// One of the internal types, or the console type id of a binding.
      S32 type;
      U32 ival;
      F32 fval;
      bool isConstant;
      /// Raised after every assignment; null until a delegate is attached.
      NotifySignal* notify;
      /// Documentation of a binding.
      const char* usage;
      /// The text (internal types; the shared empty text when empty) or the bound value.
      char* textBuffer;
      void* dataPtr;
      /// The enumeration table of a binding's console type.
      const EngineEnumTable* enumTable;
      /// Size of textBuffer: a multiple of 16 when allocated, InlineTextSize (or WholeTextSize) for
      /// the entry's own text, 0 for the shared empty text.
      U32 bufferLen;
      /// The length of the text in an own (allocated) buffer, kept by every write there, so a long
      /// text is not measured again; unused while the text is the inline or the shared empty one.
      U32 ownTextLength;
      char inlineText[InlineTextSize];

      void init(StringTableEntry entryName);

      /// Internal types: the cached integer; bindings: the bound value's text read as an integer.
      S32 intValue() const;
      F32 floatValue() const;
      /// The value as text; numbers are formatted into the return buffer, so copy it at once.
      const char* textValue() const;

      void setStringValue(const char* text);
      /// setStringValue of the 'length' bytes of 'text' whose leading numbers are known to read as
      /// 'floatValue' and 'intValue' (as setStringValue would read them). The bytes need no
      /// terminator after them: they may be a word of a longer text, this entry's own too.
      void setReadText(const char* text, U32 length, F32 floatValue, S32 intValue);
      /// setStringValue of the entry's own text followed by 'separator' (none when 0) and the
      /// 'length' bytes of 'text', which must lie outside the entry: the text grows in place, its
      /// room by half again when it must move. A plain internal text variable only (not constant,
      /// not watched).
      void appendText(char separator, const char* text, U32 length);
      /// setStringValue for an entry just made (a plain variable holding nothing, neither constant
      /// nor watched): a short text that reads as no number is copied into the entry in one pass.
      void setFreshText(const char* text);
      /// setFreshText of the text 'source' holds in itself: the whole of its inline text copied at
      /// once, with the numbers read from it. False, with nothing done, otherwise.
      bool setFreshTextOf(const Entry& source);
      void storeInt(S32 value);
      void storeFloat(F32 value);

      /// Takes 'text' (allocated with at least ownTextSize of its length) as the variable's text,
      /// with the numbers setStringValue reads from it; the entry must own no text.
      void adoptText(char* text);
      /// The size an own text buffer takes for a text of 'length' bytes.
      static U32 ownTextSize(U32 length) { return (length + 16) & ~15u; }

      /// Frees the text buffer and the signal (removal from the dictionary).
      void release();
      /// Drops an own text buffer, leaving the shared empty text.
      void freeText();
      /// True while the text is the shared empty text or held in the entry itself: dropping it frees
      /// nothing.
      bool holdsNoAllocatedText() const { return bufferLen == 0 || textBuffer == inlineText; }
      /// True while the text is a whole number's own text (WholeTextSize): 'ival' is its value.
      bool holdsWholeText() const { return type == TypeInternalString && bufferLen == WholeTextSize; }
      /// strlen(textBuffer) of an internal text variable; measured only for a short text.
      U32 textLength() const { return holdsNoAllocatedText() ? U32(std::strlen(textBuffer)) : ownTextLength; }

   private:
      /// Holds a copy of the 'length' bytes of 'text' as the entry's text (an internal variable):
      /// with the terminator after them when 'ended', else with one written after the copy.
      void holdText(const char* text, U32 length, bool ended);
      /// The integer and float setStringValue keeps beside a text of 'length' bytes.
      void readNumbers(const char* text, U32 length);
      /// readNumbers of a text known to be no short whole number.
      void readOtherNumbers(const char* text, U32 length);
      /// Internal variables keep the number (the text is dropped); bindings parse 'text'.
      void storeNumber(S32 internalType, U32 intValue, F32 floatValue, const char* text);
      bool refuseConstant() const;
      void raiseNotify() const;
   };

   class CopiedText;

   explicit Dictionary(ExprEvalState* state = nullptr);
   /// Makes this the dictionary of globals: it keeps global arrays (globalArrays.h). Only while empty.
   void holdGlobalArrays();
   /// The arrays of the globals' dictionary, null in others.
   GlobalArrays* globalArrays() const { return mGlobalArrays; }
   /// The name of an element's entry until something asks for its name.
   static StringTableEntry unnamedElement();
   ~Dictionary();
   Dictionary(const Dictionary&) = delete;
   Dictionary& operator=(const Dictionary&) = delete;

   Entry* lookup(StringTableEntry name) const;
   /// The entry of that name, made as an empty text variable when missing.
   Entry* add(StringTableEntry name);
   /// lookup and add in the globals' dictionary of a name that names no array's element
   /// (splitElementName refuses it): found among the plain variables alone.
   Entry* lookupPlain(StringTableEntry name) const;
   Entry* addPlain(StringTableEntry name);
   void remove(Entry* entry);
   bool removeNamed(StringTableEntry name);

   /// The text of a variable; "" when it does not exist (with a warning when
   /// Con::warnUndefinedVariables is on).
   const char* getVariable(StringTableEntry name, bool* found = nullptr) const;
   void setVariable(StringTableEntry name, const char* value);

   /// Binds a native value; '$' is put in front of the name when missing.
   Entry* addVariable(const char* name, S32 type, void* address, const char* usage);
   void addVariableNotify(const char* name, const Delegate<void()>& callback);
   void removeVariableNotify(const char* name, const Delegate<void()>& callback);

   /// Removes every variable whose name matches the wildcard pattern (ignoring case).
   void deleteVariables(const char* pattern);
   /// Writes "name = value;" lines of the matching variables, sorted by name, to a file (or the
   /// console when the file name is null or empty).
   void exportVariables(const char* pattern, const char* fileName, bool append);
   void exportVariablesToLists(const char* pattern, Vector<String>* names, Vector<String>* values);

   /// Empties the dictionary for reuse as a frame (keeps its grown bucket array). A frame that held
   /// only locals in places of its own (no named entries, elements or global arrays) is emptied
   /// here: every script call ends with a reset.
   void reset()
   {
      if (hashTable == &ownHashTable && !mGlobalArrays && ownHashTable.usedBucketCount == 0 &&
          ownHashTable.indexedCount == 0 && ownHashTable.count == 0)
      {
         mRemovals++;
         if (ownHashTable.slotCount)
            emptySlots();
         clearScope();
         return;
      }
      resetTables();
   }
   /// Shares the table of another dictionary (a frame that sees another frame's locals).
   void setState(ExprEvalState* state, Dictionary* ref = nullptr);
   /// setState(state) without a reference; a frame in use again after a reset is ready as it is.
   void useOwnTable(ExprEvalState* state)
   {
      if (hashTable != &ownHashTable || !ownHashTable.data || exprState != state)
         setState(state);
   }

   const char* tabComplete(const char* prevText, S32 baseLen, bool forward) const;

   U32 entryCount() const
   {
      return hashTable->count + hashTable->liveSlots + hashTable->liveElements + globalElementCount();
   }
   U32 bucketCount() const { return hashTable->size; }
   /// Counts the entries taken out of the table (removed, deleted, reset): an entry found while the
   /// count stays is still there, as entries never move.
   U32 removals() const { return mRemovals; }
   /// Visits every entry; 'visit' gets each Entry*. Global array elements that hold a plain value
   /// have none (see globalArrays.h) and are not visited.
   template<class Visit> void forEachEntry(Visit&& visit) const
   {
      if (mGlobalArrays)
      {
         Vector<Entry*> own;
         ownElementEntries(own);
         for (Entry* entry : own)
            visit(entry);
      }
      if (hashTable->liveElements)
      {
         makeElementEntries();
         for (U32 base = 0; base < hashTable->indexedCount; base++)
         {
            const IndexedLocals& locals = hashTable->indexed[base];
            for (U32 used = 0; used < locals.usedCount; used++)
            {
               const ElementPage* page = locals.pages[locals.usedPages[used]];
               for (U32 i = 0; page->entries && i < ElementPageSize; i++)
                  if (page->entries[i])
                     visit(page->entries[i]);
            }
         }
      }
      for (U32 i = 0; i < hashTable->slotCount; i++)
         if (hashTable->slots[i].name)
            visit(&hashTable->slots[i]);
      for (U32 i = 0; i < hashTable->size; i++)
         for (Entry* walk = hashTable->data[i]; walk; walk = walk->nextEntry)
            visit(walk);
   }

   /// Gives the locals 'names' (distinct, none a global) places of their own in this frame, which
   /// must be empty: they are found without hashing, and an argument binding takes no allocation.
   /// The places hold no variable until one is added by name; they go with the next reset.
   void useSlots(const StringTableEntry* names, U32 count)
   {
      AssertFatal(hashTable == &ownHashTable && ownHashTable.liveSlots == 0 && ownHashTable.count == 0,
                  "Dictionary::useSlots - the frame is not empty");
      if (count > ownHashTable.slotCapacity)
         growSlots(count);
      ownHashTable.slotNames = names;
      ownHashTable.slotCount = count;
   }
   /// The entry of slot 'index' of the frame's layout, or null while that local does not exist.
   Entry* slotEntry(U32 index) const
   {
      Entry* entry = &hashTable->slots[index];
      return entry->name ? entry : nullptr;
   }
   /// Binds the texts 'texts' to the first 'count' places of a frame whose places are all empty, as
   /// an argument binding does (ScriptMachine::bindFreshArgument), in one pass.
   /// Bit i of 'wholeMask' marks texts[i] as the whole number wholes[i] whose text is not written.
   void bindFreshSlots(const char* const* texts, U32 count, U32 wholeMask, const S32* wholes);
   /// The places of the frame's layout: they stay where they are while the frame is in use (until
   /// its reset). slotEntry(i) is the place i when its name is set.
   Entry* slotArray() const { return hashTable->slots; }
   /// slotEntry, made as an empty text variable when missing.
   Entry* addSlot(U32 index)
   {
      Entry* entry = &hashTable->slots[index];
      return entry->name ? entry : fillSlot(index);
   }

   /// Locals named by a base and a whole-number index: `%a[%i]` selects the local named by "%a"
   /// joined with the index's text. A frame keeps the elements of the bases its function indexes
   /// (useIndexedLocals) in pages by index, so an element is found by base and number without the
   /// joined name. An element that only ever held numbers stored by the loop code is kept as that
   /// number alone; it gets an entry of its own, with its name, when something needs it as a
   /// variable. Every lookup by name sees the elements: a name that is one of those bases followed
   /// by the decimal digits of a number below MaxElementIndex (no leading zero) is that element, and
   /// lives nowhere else.
   enum
   {
      MaxElementIndex = 1 << 24,
      ElementPageShift = 8,
      ElementPageSize = 1 << ElementPageShift,
   };
   /// An element as the frame keeps it: missing, a number ('bits' holds the integer or the float's
   /// bits, and the entry of a variable holding it would have the integer and float that
   /// ScriptMachine::storeIntPlain or storeFloatPlain give), or a variable with an entry.
   struct Element
   {
      enum Kind : U32
      {
         Missing,
         Integer,
         Float,
         Variable,
      };
      U32 bits;
      U32 kind;
   };
   /// A local's name as an element's: the length of the text before its digits and the number they
   /// write; false when it ends in no such number (digits of a number below MaxElementIndex, no
   /// leading zero).
   static bool splitElementName(const char* name, U32* prefixLength, U32* index);
   /// Gives the frame, which must hold no element, the indexed bases 'bases' (distinct locals, none
   /// ending in a digit); they go with the next reset.
   void useIndexedLocals(const StringTableEntry* bases, U32 count);
   /// Element 'index' (below MaxElementIndex) of the frame's indexed base 'base', or null when
   /// nothing of its page was made (it is missing then).
   Element* elementAt(U32 base, U32 index) const
   {
      const IndexedLocals& locals = hashTable->indexed[base];
      const U32 page = index >> ElementPageShift;
      return page < locals.pageCount && locals.pages[page]
                 ? &locals.pages[page]->elements[index & (ElementPageSize - 1)]
                 : nullptr;
   }
   /// The element for a number store: a missing one is made (as the integer 0, which the caller
   /// overwrites); a variable's is left to the caller to store into its entry.
   Element* elementForStore(U32 base, U32 index)
   {
      Element* element = elementAt(base, index);
      if (!element || element->kind == Element::Missing)
         element = makeElement(base, index);
      return element;
   }
   /// The entry of an element whose kind is Variable.
   Entry* elementVariable(U32 base, U32 index) const
   {
      return hashTable->indexed[base]
          .pages[index >> ElementPageShift]
          ->entries[index & (ElementPageSize - 1)];
   }
   /// The element as a variable, given its entry now when it has none; null while it is missing.
   Entry* elementEntry(U32 base, U32 index) const
   {
      const Element* element = elementAt(base, index);
      if (!element || element->kind == Element::Missing)
         return nullptr;
      return element->kind == Element::Variable ? elementVariable(base, index) : entryForElement(base, index);
   }
   /// elementEntry, made as an empty text variable when missing.
   Entry* addElement(U32 base, U32 index)
   {
      const Element* element = elementAt(base, index);
      return element && element->kind == Element::Variable ? elementVariable(base, index)
                                                           : entryForElement(base, index);
   }
   /// Whether the frame has indexed bases.
   bool hasIndexedBases() const { return hashTable->indexedCount != 0; }
   /// The indexed base and index of the element the variable name 'text' (interned or not) names;
   /// false when it names none.
   bool elementOf(const char* text, U32* base, U32* index) const;
   /// The indexed base spelt (ignoring case) as the first 'length' bytes of 'text'; false when
   /// none is.
   bool indexedBaseOf(const char* text, U32 length, U32* base) const
   {
      if (hashTable->indexedCount > LinearBaseCount)
         return hashedBaseOf(text, length, base);
      for (U32 i = 0; i < hashTable->indexedCount; i++)
      {
         const IndexedLocals& locals = hashTable->indexed[i];
         if (locals.baseLength != length)
            continue;
         // A name is nearly always spelt as its base is, and bases are short: the bytes are
         // compared here, ignoring case only when they differ.
         U32 same = 0;
         while (same < length && locals.base[same] == text[same])
            same++;
         if (same == length || baseSpeltNoCase(i, text))
         {
            *base = i;
            return true;
         }
      }
      return false;
   }
   /// Locals named by a base and two whole-number indices: `%a[%i, %k]` selects the local named by
   /// "%a" joined with the texts of %i, "_" and %k, which is element %k of the base "%a" joined with
   /// %i's text and "_" (its row). A row is an indexed base of the frame, taken when its first
   /// element is selected by the indices and kept until the next reset: its elements live in pages
   /// as the elements of the function's own indexed bases do, and every lookup by name sees them.
   enum : U32
   {
      /// First indices from this on have no row: their elements are named variables.
      MaxRowIndex = 1 << 16,
      /// A row refused in its set (see rowsOf).
      NoRow = ~0u,
   };
   static const S32 RowNotRead = -2;
   /// The rows of one local array of two indices (see rowsOf).
   struct RowSet
   {
      StringTableEntry base = nullptr;
      U32* rows = nullptr;
      void** firstPages = nullptr;
      U32 capacity = 0;
   };
   /// The indexed base of row 'first' of the local array 'base' (interned), taken when it has none;
   /// -1 when the row is not kept so: a first index below 0 or from MaxRowIndex on, or a local of
   /// the frame already named as one of the row's elements (the row's elements are then named
   /// variables, as before).
   S32 rowOf(StringTableEntry base, S32 first)
   {
      for (U32 i = 0; i < hashTable->rowSetCount; i++)
      {
         const RowSet& set = hashTable->rowSets[i];
         if (set.base != base)
            continue;
         if (U32(first) < set.capacity && set.rows[first])
            return set.rows[first] == NoRow ? -1 : S32(set.rows[first]) - 1;
         break;
      }
      return takeRow(base, first);
   }
   /// What a reader of one local array of two indices in one frame keeps to find its elements with
   /// no search: the rows of its base and the frame's indexed bases, where they were while the
   /// rows' moves (raised whenever rows or indexed bases of any frame move or are forgotten) were
   /// 'moves'. A view is the frame's it was taken in.
   struct RowView
   {
      const U32* rows = nullptr;
      /// The first page of each row, by its first index (null while it has none).
      void* const* firstPages = nullptr;
      U32 capacity = 0;
      U32 moves = 0;
   };
   /// An element of a row: null when nothing of its page was made (it is missing then); 'row' is
   /// the row's indexed base, -1 when the row is not kept so (see rowOf), or RowNotRead when it is
   /// kept and rowOf gives its base.
   struct RowElement
   {
      Element* element;
      S32 row;
   };
   /// Element 'index' (below MaxElementIndex) of row 'first' of the local array 'base', through
   /// 'view' (taken again when it is stale), the row taken when it has none.
   [[gnu::always_inline]] RowElement viewedRowElement(RowView& view, StringTableEntry base, S32 first,
                                                      U32 index)
   {
      if (U32(first) < view.capacity && view.moves == sRowMoves && index < ElementPageSize)
         if (auto* page = static_cast<ElementPage*>(view.firstPages[first]))
            return {&page->elements[index], RowNotRead};
      return viewRow(view, base, first, index);
   }
   /// The entry of 'element', element 'index' of its base, whose kind is Variable.
   static Entry* variableOf(Element* element, U32 index)
   {
      const U32 at = index & (ElementPageSize - 1);
      return reinterpret_cast<ElementPage*>(element - at)->entries[at];
   }

   /// The text of the frame's indexed base 'base' and its length.
   StringTableEntry indexedBase(U32 base) const { return hashTable->indexed[base].base; }
   U32 indexedBaseLength(U32 base) const { return hashTable->indexed[base].baseLength; }

   /// Set and used by the interpreter: the frame's function, namespace, code block and position.
   StringTableEntry scopeName = nullptr;
   Namespace* scopeNamespace = nullptr;
   CodeBlock* code = nullptr;
   U32 ip = 0;

private:
   enum
   {
      UsedBucketRecordSize = 8,
   };

   /// ElementPageSize elements of one indexed base, from an index that is a multiple of that.
   struct ElementPage
   {
      Element elements[ElementPageSize];
      /// The entries of the elements that are variables; null until the page's first.
      Entry** entries;
   };
   /// The elements of one indexed base: pages made as elements are first added and kept for the
   /// frame's next use (empty).
   /// Whether the indexed base 'base' is spelt as the text of its length, ignoring case.
   bool baseSpeltNoCase(U32 base, const char* text) const;

   struct IndexedLocals
   {
      StringTableEntry base = nullptr;
      U32 baseLength = 0;
      ElementPage** pages = nullptr;
      U32 pageCount = 0;
      /// Per page: 0 until it takes an element after a reset, then 1 + its live elements; and the
      /// pages taken since the last reset, each once.
      U16* pageUse = nullptr;
      U32* usedPages = nullptr;
      U32 usedCount = 0;
   };

   enum : U32
   {
      /// Indexed bases found by a scan; past this many, by a table hashed by their texts.
      LinearBaseCount = 8,
   };
   static U32 sRowMoves;

   struct HashTableData
   {
      Dictionary* owner = nullptr;
      U32 size = 0;
      /// 2^64 / size rounded up: a bucket is found by two multiplications instead of a division.
      U64 sizeReciprocal = 0;
      U32 count = 0;
      Entry** data = nullptr;
      DataChunker chunker;
      Entry* freeList = nullptr;
      /// The buckets that took a first entry since the last reset, so a frame's reset visits only
      /// those; past the record's size (or after a rehash) reset visits every bucket.
      U32 usedBuckets[UsedBucketRecordSize];
      U32 usedBucketCount = 0;
      /// A script function's frame keeps the locals its code names in fixed places: slot i holds
      /// the variable slotNames[i] once it exists (its name is null until then).
      Entry* slots = nullptr;
      const StringTableEntry* slotNames = nullptr;
      U32 slotCount = 0;
      U32 slotCapacity = 0;
      U32 liveSlots = 0;
      /// The frame's indexed bases (see useIndexedLocals).
      IndexedLocals* indexed = nullptr;
      U32 indexedCount = 0;
      U32 indexedCapacity = 0;
      U32 liveElements = 0;
      /// The arrays of two indices whose rows are indexed bases (see rowOf).
      RowSet* rowSets = nullptr;
      U32 rowSetCount = 0;
      U32 rowSetCapacity = 0;
      /// Open-addressed places of 1 + an indexed base, by a hash of its text ignoring case; the
      /// first 'hashedBases' bases are in it.
      U32* baseTable = nullptr;
      U32 baseTableSize = 0;
      U32 hashedBases = 0;
   };

   void ensureTable();
   /// viewedRowElement through a view taken now.
   RowElement viewRow(RowView& view, StringTableEntry base, S32 first, U32 index);
   /// rowOf for a row not found in its set.
   S32 takeRow(StringTableEntry base, S32 first);
   /// Whether a local of the frame's slots or named entries is named as an element of the row
   /// spelt 'text' ('length' bytes).
   bool rowNamedElsewhere(const char* text, U32 length) const;
   /// Appends the indexed base 'name' to the frame's (a row), returning its number.
   U32 appendIndexedBase(StringTableEntry name);
   /// indexedBaseOf through the table of bases' texts.
   bool hashedBaseOf(const char* text, U32 length, U32* base) const;
   /// Forgets the rows and the table of bases' texts (the bases change).
   void forgetRows();
   Entry* fillSlot(U32 index);
   /// Makes a missing element the integer 0, with its page when there is none.
   Element* makeElement(U32 base, U32 index);
   /// Gives the element (made as an empty text when missing) an entry holding its value.
   Entry* entryForElement(U32 base, U32 index) const;
   /// An entry from the table's free list or its memory.
   Entry* takeEntry() const;
   /// Whether 'entry' is an element's (its base and index then in 'base' and 'index').
   bool locateElement(const Entry* entry, U32* base, U32* index) const;
   void removeElement(U32 base, U32 index);
   static void growPages(IndexedLocals& locals, U32 page);
   /// Gives the table room for 'capacity' indexed bases.
   static void growIndexed(HashTableData& table, U32 capacity);
   /// Gives every live element an entry with its interned name.
   void makeElementEntries() const;
   void emptyIndexedLocals();
   /// The slot of a local named in the layout, or -1.
   S32 slotOf(StringTableEntry name) const
   {
      for (U32 i = 0; i < hashTable->slotCount; i++)
         if (hashTable->slotNames[i] == name)
            return S32(i);
      return -1;
   }
   void emptySlots()
   {
      // Read once, as in bindFreshSlots: releasing what an entry owns leaves the table as it is.
      Entry* const slots = ownHashTable.slots;
      const U32 count = ownHashTable.slotCount;
      for (U32 i = 0; i < count; i++)
      {
         Entry* entry = &slots[i];
         if (entry->name && (entry->notify || (entry->type < 0 && !entry->holdsNoAllocatedText())))
            releaseOwned(entry);
         entry->name = nullptr;
      }
      ownHashTable.slotCount = 0;
      ownHashTable.slotNames = nullptr;
      ownHashTable.liveSlots = 0;
   }
   /// Entry::release for the few entries that own something, kept out of the resets' loops.
   static void releaseOwned(Entry* entry);
   /// reset for a frame with named entries, elements or global arrays.
   void resetTables();
   void clearScope()
   {
      scopeName = nullptr;
      scopeNamespace = nullptr;
      code = nullptr;
      ip = 0;
   }
   /// Gives the slot array room for 'count' places, all free.
   void growSlots(U32 count);
   void rehash(U32 newSize);
   U32 bucketOf(StringTableEntry name) const;
   void collectMatching(const char* pattern, Vector<Entry*>& out) const;
   void unlinkAndFree(Entry* entry);
   /// Moves the entries of one bucket of the own table to the free list.
   void emptyBucket(U32 bucket);

   void ownElementEntries(Vector<Entry*>& out) const;
   U32 globalElementCount() const;

   HashTableData* hashTable;
   HashTableData ownHashTable;
   ExprEvalState* exprState;
   GlobalArrays* mGlobalArrays = nullptr;
   U32 mRemovals = 0;
};

/// A variable's value as the store of its text into another variable takes it, taken before that
/// variable is selected (which may take the entry of the value's variable back): a whole number,
/// its text written only when asked for, or a copy of the text with the numbers read from it.
class Dictionary::CopiedText
{
public:
   /// False when the text is too long to be copied here.
   bool take(const Entry* variable);
   /// The store of the value's text into 'variable', as setStringValue of it stores it.
   void storeInto(Entry* variable);
   /// The value's text, written now where it is a whole number's.
   const char* text();
   U32 length() const { return mLength; }

private:
   enum
   {
      Room = 128,
   };
   /// The value is the whole number mInteger, its text not written.
   bool mWhole = false;
   /// mText holds the text (mLength bytes) of a plain variable, kept beside the numbers read from it.
   bool mNumbersKnown = false;
   S32 mInteger = 0;
   U32 mLength = 0;
   U32 mIval = 0;
   F32 mFval = 0.0f;
   char mText[Room];
};

class ExprEvalState
{
public:
   ExprEvalState();
   ~ExprEvalState();
   ExprEvalState(const ExprEvalState&) = delete;
   ExprEvalState& operator=(const ExprEvalState&) = delete;

   /// The object whose method runs (set by method calls).
   SimObject* thisObject = nullptr;
   Dictionary::Entry* currentVariable = nullptr;
   bool traceOn = false;
   /// Number of active script frames.
   U32 stackDepth = 0;
   /// Frame dictionaries, made on demand and reused.
   Vector<Dictionary*> stack;
   Dictionary globalVars;

   /// Inline: every script call opens and closes one. A script function's frame has the places of
   /// its locals ('slotNames', see Dictionary::useSlots).
   void pushFrame(StringTableEntry frameName, Namespace* ns, const StringTableEntry* slotNames = nullptr,
                  U32 slotCount = 0, const StringTableEntry* indexedBases = nullptr, U32 indexedCount = 0)
   {
      Dictionary* frame = stackDepth < stack.size() ? stack[stackDepth] : takeFrame();
      frame->useOwnTable(this);
      if (slotCount)
         frame->useSlots(slotNames, slotCount);
      if (indexedCount)
         frame->useIndexedLocals(indexedBases, indexedCount);
      frame->scopeName = frameName;
      frame->scopeNamespace = ns;
      stackDepth++;
      currentVariable = nullptr;
   }
   /// A frame that shares the locals of the frame at 'stackIndex'.
   void pushFrameRef(S32 stackIndex);
   void popFrame()
   {
      if (stackDepth == 0)
      {
         refuseEmptyPop();
         return;
      }
      stackDepth--;
      stack[stackDepth]->reset();
      currentVariable = nullptr;
   }

   /// The innermost active frame, or null.
   Dictionary* currentFrame() const { return stackDepth ? stack[stackDepth - 1] : nullptr; }

private:
   Dictionary* takeFrame();
   void refuseEmptyPop();
};

extern ExprEvalState gEvalState;
