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
   /// One cache line: a find reads its name, a number's read its integer, and a short value's
   /// text sits in the entry itself.
   struct alignas(64) Entry
   {
      StringTableEntry slotName;
      /// A copy of its own (shortText, or a heap copy for a longer one), or null for an entry made
      /// by setFieldType alone.
      char* value;
      Entry* next;
      /// The entry ahead of this one in its bucket, null for the first.
      Entry* prev;
      /// Null for a plain string.
      ConsoleBaseType* type;
      S32 integer;
      /// The length of 'value' (0 without one): a new value written over it needs no count of the old.
      U32 length;
      /// The bytes 'value' has room for, its terminator included (0 without one).
      U32 room;
      /// Whether the value is a plain whole number of at most nine digits ('integer'), as reading
      /// it as a number would find: given when it is stored from a number, learnt from the text
      /// when it is stored as text (IntegerUnknown only where something wrote the text alone).
      U8 integerState;
      /// The value's text when it is short enough: any whole number of nine digits and its sign.
      char shortText[11];
   };

   enum IntegerState
   {
      IntegerUnknown,
      IntegerHeld,
      IntegerAbsent,
   };

   enum
   {
      HashTableSize = 19,
      /// From this many entries on, names are found through an index of their own, so that a
      /// dictionary of many fields finds each in one probe instead of walking a bucket.
      IndexedCount = 32,
      /// How much more room an old value may have than the new one that is written over it needs.
      ReusedSlack = 64,
      /// The room of an entry's own text (Entry::shortText).
      ShortRoom = 11,
      /// The least room a heap value is given: a value that changes length keeps its room.
      LeastRoom = 16,
   };

   SimFieldDictionary();
   ~SimFieldDictionary();
   SimFieldDictionary(const SimFieldDictionary&) = delete;
   SimFieldDictionary& operator=(const SimFieldDictionary&) = delete;

   /// A non-empty value creates or replaces the field; a null or empty value removes it. Answers
   /// the entry now holding the value, null when it was removed.
   Entry* setField(StringTableEntry name, const char* value);
   /// As setField with 'text' the console's writing of the whole number 'integer' ("%d"), which
   /// is kept beside it so that reading the field as a number does not parse it. Answers the entry
   /// as setField does.
   Entry* setIntegerField(StringTableEntry name, const char* text, S32 integer);
   /// The value of the entry read as a whole number when it is a plain one of at most nine digits
   /// (the value to use for it as an integer or a float); false for any other text.
   static bool integerOf(Entry* entry, S32* integer)
   {
      if (entry->integerState == IntegerUnknown)
         learnInteger(entry);
      *integer = entry->integer;
      return entry->integerState == IntegerHeld;
   }
   /// setField of a non-empty value over the existing 'entry' of this dictionary.
   static void replaceValue(Entry* entry, const char* value);
   /// setIntegerField over the existing 'entry' of this dictionary; 'text' (not the entry's own)
   /// has 'length' bytes.
   static void replaceInteger(Entry* entry, const char* text, U32 length, S32 integer)
   {
      // A short text that takes the old one's place (see copyValue) is copied here, with its
      // terminator, as two words that may overlap: a number's text has at most 11 bytes.
      char* old = entry->value;
      const U32 size = length + 1;
      if (old && size <= 16 && size <= entry->room && entry->room <= size + ReusedSlack)
      {
         if (size >= 8)
         {
            std::memcpy(old, text, 8);
            std::memcpy(old + size - 8, text + size - 8, 8);
         }
         else if (size >= 4)
         {
            std::memcpy(old, text, 4);
            std::memcpy(old + size - 4, text + size - 4, 4);
         }
         else
            for (U32 i = 0; i < size; i++)
               old[i] = text[i];
         entry->length = length;
      }
      else
         copyValue(entry, text);
      holdInteger(entry, integer);
   }
   /// replaceInteger of a whole number of at most nine digits, written straight into the entry's own
   /// text when the entry keeps its value there (a short value's).
   [[gnu::always_inline]] static void replaceWhole(Entry* entry, S32 integer)
   {
      if (entry->value == entry->shortText)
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
   /// given back. An entry found earlier is still this dictionary's entry of that name while the
   /// number stays the same: entries never move.
   U64 serial() const { return mSerial; }
   /// Gives the field a type, creating it without a value when missing.
   void setFieldType(StringTableEntry name, ConsoleBaseType* type);
   void setFieldTypeByName(StringTableEntry name, const char* typeName);
   void setFieldTypeById(StringTableEntry name, S32 typeId);
   /// The value, or null.
   const char* valueOf(StringTableEntry name) const;
   Entry* findEntry(StringTableEntry name) const { return findEntry(name, bucketOf(name)); }
   /// findEntry of a name whose bucketOf is 'bucket'.
   Entry* findEntry(StringTableEntry name, U32 bucket) const
   {
      // Kept inline: the field reads and stores of the script code find their entries here.
      if (mIndex)
         return mIndex[indexSlotOf(name)];
      for (Entry* walk = mHashTable[bucket]; walk; walk = walk->next)
         if (walk->slotName == name)
            return walk;
      return nullptr;
   }
   /// The bucket of the name's entry. Names are interned: the address keys it (shifted as
   /// hashInternedString does).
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
   /// Appends every unshadowed entry.
   void listUnshadowed(SimObject* object, Vector<Entry*>& list) const;

   S32 entryCount() const { return mEntryCount; }
   S32 changeCount() const { return mChangeCount; }
   bool isDirty() const { return mDirty; }
   void setDirty(bool dirty) { mDirty = dirty; }

private:
   friend class SimFieldDictionaryCursor;

   /// Reads the entry's text as a plain whole number once, for integerOf.
   static void learnInteger(Entry* entry);
   /// Puts a copy of the non-empty 'value' in the entry, reusing its buffer where it fits.
   static void copyValue(Entry* entry, const char* value);
   /// Gives the entry a buffer of its own holding the 'length' bytes of 'value' (null for none).
   static void takeCopy(Entry* entry, const char* value, size_t length);
   static void holdInteger(Entry* entry, S32 integer)
   {
      entry->integerState = integer > -1000000000 && integer < 1000000000 ? IntegerHeld : IntegerAbsent;
      entry->integer = integer;
   }
   static void freeEntry(Entry* entry);
   /// Gives back a heap copy of the entry's value (its own text needs none).
   static void freeValue(Entry* entry)
   {
      if (entry->value != entry->shortText)
         std::free(entry->value);
   }
   Entry* addEntry(StringTableEntry name, const char* value, ConsoleBaseType* type);
   /// setField's work: the entry now holding the text, or null when the value removed it.
   Entry* storeText(StringTableEntry name, const char* value);
   void removeEntry(Entry* entry);

   // The index by name: open addressing over a power-of-two number of slots, at most half full.
   /// The slot holding the entry of that name, or the empty slot where it would go.
   U32 indexSlotOf(StringTableEntry name) const;
   void indexInsert(Entry* entry);
   void indexRemove(Entry* entry);
   /// Makes the index over the entries held, with room for twice 'count'.
   void buildIndex(U32 count);
   void freeIndex();
   /// The unshadowed entries sorted by name ignoring case.
   void sortedUnshadowed(SimObject* object, Vector<Entry*>& list) const;

   static U64 takeSerial() { return sSerials.fetch_add(1, std::memory_order_relaxed) + 1; }
   /// The serials handed out so far (dictionaries are made on worker threads too).
   static std::atomic<U64> sSerials;
   // A find reads the serial, the index and a bucket: the first two share the first cache line.
   U64 mSerial = takeSerial();
   Entry** mIndex = nullptr;
   Entry* mHashTable[HashTableSize] = {};
   U32 mIndexMask = 0;
   S32 mEntryCount = 0;
   S32 mChangeCount = 0;
   bool mDirty = false;
};

static_assert(sizeof(SimFieldDictionary::Entry) == 64, "an entry is one cache line");
static_assert(ScriptNumbers::SmallWholeSize <= SimFieldDictionary::ShortRoom,
              "a small number's padded text fits an entry's own text");

/// Walks a dictionary's entries bucket by bucket; a null dictionary gives an empty walk.
class SimFieldDictionaryCursor
{
public:
   explicit SimFieldDictionaryCursor(const SimFieldDictionary* dictionary) { begin(dictionary); }
   void begin(const SimFieldDictionary* dictionary);
   void next();
   SimFieldDictionary::Entry* current() const { return mEntry; }

private:
   /// Moves to the first entry of the first non-empty bucket from mBucket on.
   void findBucketEntry();

   const SimFieldDictionary* mDictionary = nullptr;
   S32 mBucket = -1;
   SimFieldDictionary::Entry* mEntry = nullptr;
};
