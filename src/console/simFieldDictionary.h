#pragma once

// SimFieldDictionary: the dynamic fields of one object, the fields that scripts create at run time.
// Nineteen buckets of interned field names, each entry holding a private copy of its value and an
// optional console type. Entries come from a process-wide pool and are never given back to the
// system. Main thread only.

#include "console/numberText.h"
#include "core/strings/internTable.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "platform/types.h"

#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

class ConsoleBaseType;
class SimObject;
class Stream;

/// The text escaped as the body of a script string literal (quotes, backslashes and control
/// characters as escape sequences).
String escapedScriptText(const char* text);
/// Whether a dynamic field can be written into a script file under its name: only a name that reads
/// back as a field name (ScriptLexer::isFieldName), so that no name becomes code. Otherwise warns
/// "<operation> - skipped the field ..." and answers false.
bool isWritableFieldName(const char* operation, SimObject* object, const char* name);
/// An object name as a declaration header in a script file holds it: as it is when it reads back
/// as one identifier (ScriptLexer::isPlainName), else as a string literal, so that no name becomes code.
String declaredNameText(const char* name);

/// An object's field for reading as a number: true with 'integer' when its value is a plain whole
/// number of at most nine digits (a dynamic field stored from a number answers without parsing),
/// else false; 'text' is its text as SimObject::lookupFieldValue gives it either way.
bool lookupFieldInteger(SimObject* object, StringTableEntry fieldName, const char* index, S32* integer,
                        const char** text);
/// The name of the dynamic field that a field name with an index text reaches (pos and 2 name the
/// field pos2), interned; the field name itself for a null or empty index.
StringTableEntry joinedFieldName(StringTableEntry fieldName, const char* index);
/// SimObject::storeFieldValue of the whole number 'integer' whose "%d" text is 'text'.
void storeFieldInteger(SimObject* object, StringTableEntry fieldName, const char* index, const char* text,
                       S32 integer);
/// storeFieldInteger of a 'text' of 'length' bytes.
void storeFieldInteger(SimObject* object, StringTableEntry fieldName, const char* index, const char* text,
                       U32 length, S32 integer);

class SimFieldDictionary
{
public:
   /// Half a cache line: the name, the value's text (in the entry itself when short, else a heap
   /// copy), and the value read as a whole number.
   struct Entry
   {
      StringTableEntry slotName;
      union
      {
         /// A short value's text, its terminator included (length < ShortRoom).
         char shortText[16];
         struct
         {
            /// A longer value's own copy (length >= ShortRoom) and the bytes it has room for.
            char* text;
            U32 room;
         } heap;
      };
      /// The value as a whole number when integerState() is IntegerHeld; IntegerAbsentMark or
      /// IntegerUnknownMark otherwise.
      S32 integer;
      /// The length of the value; 0 for an entry made by setFieldType alone, which has none.
      U32 length;

      /// The value, or null for an entry without one.
      const char* value() const
      {
         return length == 0 ? nullptr : length < ShortRoomSize ? shortText : heap.text;
      }
      char* ownText() { return length < ShortRoomSize ? shortText : heap.text; }
      /// Whether the value is a plain whole number of at most nine digits ('integer'), as reading
      /// it as a number would find: given when it is stored from a number, learnt from the text
      /// when it is stored as text (IntegerUnknown only where something wrote the text alone).
      U8 integerState() const
      {
         return integer == IntegerUnknownMark  ? IntegerUnknown
                : integer == IntegerAbsentMark ? IntegerAbsent
                                               : IntegerHeld;
      }

      static constexpr U32 ShortRoomSize = 16;
      static constexpr S32 IntegerAbsentMark = -2147483647 - 1;
      static constexpr S32 IntegerUnknownMark = -2147483647;
   };

   enum IntegerState
   {
      IntegerUnknown,
      IntegerHeld,
      IntegerAbsent,
   };

   enum
   {
      /// The buckets whose order the walks of a dictionary keep (SimFieldDictionaryCursor).
      HashTableSize = 19,
      /// From this many entries on, names are found through an index of their own, so that a
      /// dictionary of many fields finds each in one probe instead of reading every entry.
      IndexedCount = 32,
      /// How much more room an old value may have than the new one that is written over it needs.
      ReusedSlack = 64,
      /// The room of an entry's own text (Entry::shortText).
      ShortRoom = Entry::ShortRoomSize,
      /// The entries a dictionary holds in itself before it takes an array from the heap.
      InlineCount = 4,
      /// The most blocks of deleted dictionaries kept for new ones: enough for a structure of tens
      /// of thousands of objects freed at once and built again (about 11 MB at most), as the
      /// objects' own memory is kept for the next objects.
      PooledCount = 65536,
   };
   static_assert(InlineCount == 4, "mCapacityShift starts at the inline count's");

   SimFieldDictionary();
   ~SimFieldDictionary();
   /// Dictionaries given back are kept for the next ones (up to PooledCount of them), so that
   /// objects with fields made and deleted by the thousand take no allocation for them.
   static void* operator new(size_t size);
   static void operator delete(void* block, size_t size);
   /// The blocks kept for the next dictionaries.
   static U32 pooledBlocks();
   SimFieldDictionary(const SimFieldDictionary&) = delete;
   SimFieldDictionary& operator=(const SimFieldDictionary&) = delete;

   /// A non-empty value creates or replaces the field; a null or empty value removes it. Answers
   /// the entry now holding the value, null when it was removed.
   Entry* setField(StringTableEntry name, const char* value);
   /// As setField with 'text' the console's writing of the whole number 'integer' ("%d"), which
   /// is kept beside it so that reading the field as a number does not parse it. Answers the entry
   /// as setField does.
   Entry* setIntegerField(StringTableEntry name, const char* text, S32 integer);
   /// setIntegerField of a 'text' of 'length' bytes.
   Entry* setIntegerField(StringTableEntry name, const char* text, U32 length, S32 integer);
   /// The value of the entry read as a whole number when it is a plain one of at most nine digits
   /// (the value to use for it as an integer or a float); false for any other text.
   static bool integerOf(Entry* entry, S32* integer)
   {
      if (entry->integer == Entry::IntegerUnknownMark)
         learnInteger(entry);
      *integer = entry->integer;
      return entry->integer != Entry::IntegerAbsentMark;
   }
   /// setField of a non-empty value over the existing 'entry' of this dictionary.
   static void replaceValue(Entry* entry, const char* value);
   /// setIntegerField over the existing 'entry' of this dictionary; 'text' (not the entry's own)
   /// has 'length' bytes.
   static void replaceInteger(Entry* entry, const char* text, U32 length, S32 integer)
   {
      if (length < ShortRoom && entry->length < ShortRoom)
      {
         // A number's text takes the old short one's place.
         copyShortText(entry->shortText, text, length + 1);
         entry->length = length;
      }
      else
         copyValue(entry, text, length);
      holdInteger(entry, integer);
   }
   /// Copies a short text of 'size' bytes with its terminator (size <= ShortRoom) into an entry's
   /// own text as two words that may overlap; the text lies outside the entry.
   static void copyShortText(char* own, const char* text, U32 size)
   {
      if (size >= 8)
      {
         std::memcpy(own, text, 8);
         std::memcpy(own + size - 8, text + size - 8, 8);
      }
      else if (size >= 4)
      {
         std::memcpy(own, text, 4);
         std::memcpy(own + size - 4, text + size - 4, 4);
      }
      else
         for (U32 i = 0; i < size; i++)
            own[i] = text[i];
   }
   /// replaceInteger of a whole number of at most nine digits, written straight into the entry's own
   /// text when the entry keeps its value there (a short value's).
   [[gnu::always_inline]] static void replaceWhole(Entry* entry, S32 integer)
   {
      if (entry->length < ShortRoom)
      {
         if (U32(integer) < ScriptNumbers::SmallWholeCount)
            entry->length = ScriptNumbers::writeSmallWhole(entry->shortText, U32(integer));
         else
         {
            // Any whole number of nine digits and its sign fits the entry's own text.
            char* const end = std::to_chars(entry->shortText, entry->shortText + ShortRoom - 1, integer).ptr;
            *end = 0;
            entry->length = U32(end - entry->shortText);
         }
         holdInteger(entry, integer);
         return;
      }
      char text[ScriptNumbers::TextSize];
      replaceInteger(entry, text, ScriptNumbers::formatInt(text, integer), integer);
   }
   /// A number no other dictionary of the process has had, renewed whenever one of its entries is
   /// given back or its entries move. An entry found earlier is still this dictionary's entry of
   /// that name, at the same place, while the number stays the same.
   U64 serial() const { return mSerial; }
   /// Gives the field a type, creating it without a value when missing.
   void setFieldType(StringTableEntry name, ConsoleBaseType* type);
   void setFieldTypeByName(StringTableEntry name, const char* typeName);
   void setFieldTypeById(StringTableEntry name, S32 typeId);
   /// The type of the entry of this dictionary; null for a plain string.
   ConsoleBaseType* typeOf(const Entry* entry) const;
   /// The value, or null.
   const char* valueOf(StringTableEntry name) const;
   Entry* findEntry(StringTableEntry name) const
   {
      // Kept inline: the field reads and stores of the script code find their entries here.
      if (mExtras && mExtras->index)
         return findIndexed(name);
      Entry* const end = mEntries + mUsed;
      for (Entry* walk = mEntries; walk != end; walk++)
         if (walk->slotName == name)
            return walk;
      return nullptr;
   }
   /// findEntry, looking first at 'position', where the caller found the name's entry in another
   /// dictionary (objects given their fields by the same code keep them in the same order); the
   /// entry found elsewhere leaves its position there.
   Entry* findEntryNear(StringTableEntry name, U32& position) const
   {
      if (position < mUsed && mEntries[position].slotName == name)
         return mEntries + position;
      Entry* const entry = findEntry(name);
      if (entry)
         position = U32(entry - mEntries);
      return entry;
   }
   /// The bucket of a name, which orders the walks of a dictionary. Names are interned: the address
   /// keys it (shifted as hashInternedString does).
   static U32 bucketOf(StringTableEntry name) { return U32(uintptr_t(name) >> 2) % HashTableSize; }
   /// The entry whose name equals the text ignoring case.
   Entry* findEntryByText(const String& text) const;
   /// The id of the field's type; that of "TypeString" for a missing or untyped field.
   S32 typeIdOf(StringTableEntry name) const;
   void assignFrom(const SimFieldDictionary* other);
   void clear();

   /// Prints the fields that no static field of the object's class shadows, sorted by name.
   void printFields(SimObject* object) const;
   /// Writes the unshadowed fields the object wants saved, sorted by name, one level deeper than
   /// 'indent'.
   void writeFields(SimObject* object, Stream& stream, U32 indent) const;
   /// Appends every unshadowed entry, in the order of a walk.
   void listUnshadowed(SimObject* object, Vector<Entry*>& list) const;
   /// Appends every entry in the order of a walk: by bucket, and within a bucket the newest first.
   void listInOrder(Vector<Entry*>& list) const;

   S32 entryCount() const { return S32(mCount); }
   S32 changeCount() const { return mChangeCount; }
   bool isDirty() const { return mDirty; }
   void setDirty(bool dirty) { mDirty = dirty; }

private:
   /// What only a large or typed dictionary needs, kept apart so that a small one stays small.
   struct Extras
   {
      /// Positions + 1 of the entries by name (0: an empty slot): open addressing over a
      /// power-of-two number of slots, at most a quarter full; null below IndexedCount entries.
      U32* index = nullptr;
      U32 indexMask = 0;
      /// The types of typed fields, by name.
      Vector<StringTableEntry> typedNames;
      Vector<ConsoleBaseType*> types;
   };

   /// Reads the entry's text as a plain whole number once, for integerOf.
   static void learnInteger(Entry* entry);
   /// Puts a copy of the non-empty 'value' of 'length' bytes in the entry, reusing its room where it
   /// fits; 'value' may be the entry's own text or part of it.
   static void copyValue(Entry* entry, const char* value, size_t length);
   /// copyValue into an entry just made (without a value), of a value outside the entries.
   static void copyNewValue(Entry* entry, const char* value, size_t length);
   static void holdInteger(Entry* entry, S32 integer)
   {
      entry->integer = integer > -1000000000 && integer < 1000000000 ? integer : Entry::IntegerAbsentMark;
   }
   /// Gives back a heap copy of the entry's value (its own text needs none) and leaves it without one.
   static void freeValue(Entry* entry)
   {
      if (entry->length >= ShortRoom)
         std::free(entry->heap.text);
      entry->length = 0;
   }
   Entry* addEntry(StringTableEntry name, const char* value, ConsoleBaseType* type);
   /// addEntry of the whole number 'integer' whose text of 'length' bytes is 'text'.
   Entry* addInteger(StringTableEntry name, const char* text, U32 length, S32 integer);
   /// addInteger into a full array, which first takes room (the entries move), out of line.
   __attribute__((noinline)) Entry* addIntegerMoving(StringTableEntry name, const char* text, U32 length,
                                                     S32 integer);
   /// The value, or a copy of it in 'held' (ShortRoom bytes) when it lies in the entries' array,
   /// which moves when the entries take a larger one.
   const char* heldOutsideEntries(const char* value, char* held) const;
   /// A new entry of that name without a value, at the end (the array grown when full).
   Entry* appendEntry(StringTableEntry name);
   /// Counts the entry made by appendEntry as a change and puts it in the index; answers it.
   Entry* entered(Entry* entry);
   /// setField's work: the entry now holding the text, or null when the value removed it.
   Entry* storeText(StringTableEntry name, const char* value);
   void removeEntry(Entry* entry);
   /// Room for one more entry at the end: the entries move to a larger array when they fill theirs.
   void makeRoom();
   /// Moves the entries left by removals down over the gaps.
   void closeGaps();
   void setTypeOf(StringTableEntry name, ConsoleBaseType* type);
   Extras& extras();

   Entry* findIndexed(StringTableEntry name) const;
   /// The index slot holding the entry of that name, or the empty slot where it would go.
   U32 indexSlotOf(StringTableEntry name) const;
   void indexInsert(U32 position);
   void indexRemove(StringTableEntry name);
   /// Makes the index over the entries held.
   void buildIndex();
   void freeIndex();
   /// The unshadowed entries sorted by name ignoring case.
   void sortedUnshadowed(SimObject* object, Vector<Entry*>& list) const;

   static U64 takeSerial() { return sSerials.fetch_add(1, std::memory_order_relaxed) + 1; }
   /// The serials handed out so far (dictionaries are made on worker threads too).
   static std::atomic<U64> sSerials;
   U64 mSerial = takeSerial();
   /// The entries in the order they were made, mUsed of them; a removed one leaves a gap (a null
   /// name) until the gaps are closed. mInline until they outgrow it.
   Entry* mEntries = mInline;
   Extras* mExtras = nullptr;
   U32 mUsed = 0;
   U32 mCount = 0;
   S32 mChangeCount = 0;
   /// The array has room for 1 << mCapacityShift entries.
   U8 mCapacityShift = 2;
   bool mDirty = false;
   Entry mInline[InlineCount];
};

static_assert(sizeof(SimFieldDictionary::Entry) == 32, "an entry is half a cache line");
static_assert(ScriptNumbers::SmallWholeSize <= SimFieldDictionary::ShortRoom,
              "a small number's padded text fits an entry's own text");

/// Walks a dictionary's entries bucket by bucket, the newest first within a bucket; a null dictionary
/// gives an empty walk. The walk lists the entries when it begins: the dictionary may not gain or
/// lose entries during it.
class SimFieldDictionaryCursor
{
public:
   explicit SimFieldDictionaryCursor(const SimFieldDictionary* dictionary) { begin(dictionary); }
   void begin(const SimFieldDictionary* dictionary);
   void next()
   {
      if (mAt < mList.size())
         mAt++;
   }
   SimFieldDictionary::Entry* current() const { return mAt < mList.size() ? mList[mAt] : nullptr; }

private:
   Vector<SimFieldDictionary::Entry*> mList;
   U32 mAt = 0;
};
