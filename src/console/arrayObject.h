#pragma once

// ArrayObject: the script-visible ordered array of key/value text pairs with a cursor. Scripts use
// it as a list, a map with duplicate keys, a stack or a queue, and sort it by key or by value. The
// cursor is only an index: it may lie outside the array, and most operations leave it where it is.

#include "console/simObject.h"
#include "core/util/str.h"
#include "core/util/vector.h"

class ArrayObject : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(ArrayObject);

   struct Element
   {
      String key;
      String value;
   };

   /// How a sort compares two texts.
   enum SortKind
   {
      SortAlphabetic,
      SortNumeric,
      SortFunction,
   };

   ArrayObject();
   static void initPersistFields();

   // --- elements ---------------------------------------------------------------------------------
   S32 count() const { return S32(mElements.size()); }
   /// The key or value at the index; the shared empty String outside 0..count-1.
   const String& getKey(S32 index) const;
   const String& getValue(S32 index) const;
   void setKey(const String& key, S32 index);
   void setValue(const String& value, S32 index);

   void push_back(const String& key, const String& value);
   void push_front(const String& key, const String& value);
   /// Inserts at the index clamped into 0..count.
   void insert(const String& key, const String& value, S32 index);
   void erase(S32 index);
   void pop_back();
   void pop_front();
   void empty();

   S32 countKey(const String& key) const;
   S32 countValue(const String& value) const;
   /// The first matching index searched from the cursor to the end, then from 0 up to the
   /// cursor; -1 when none.
   S32 getIndexFromKey(const String& key) const;
   S32 getIndexFromValue(const String& value) const;

   // --- the cursor -------------------------------------------------------------------------------
   S32 getCurrent() const { return mCurrentIndex; }
   /// False (and an error line) for an index outside 0..count-1.
   bool setCurrent(S32 index);
   S32 moveFirst();
   S32 moveLast();
   S32 moveNext();
   S32 movePrev();

   // --- whole arrays -----------------------------------------------------------------------------
   /// Appends copies of the target's elements as they were when the call began.
   void append(const ArrayObject& target);
   /// Removes every element whose key equals a key of the target.
   void crop(const ArrayObject& target);
   /// Takes over copies of the target's elements and its cursor.
   void duplicate(const ArrayObject& target);
   void uniqueKey();
   void uniqueValue();
   void echo() const;

   /// Sorts by key or by value. 'ascendingFlag' is the sort setting of the method that asked: the
   /// alphabetic comparison runs the other way round. 'function' names the script compare function
   /// of SortFunction. The array may be deleted by a compare function; the sort then ends quietly.
   void sort(bool byKey, SortKind kind, bool ascendingFlag, const char* function = nullptr);

   bool isCaseSensitive() const { return mCaseSensitive; }

private:
   /// Room for 'count' elements, growing the storage geometrically.
   void reserveFor(U32 count);
   bool equal(const String& a, const String& b) const;
   bool validIndex(S32 index) const { return index >= 0 && index < count(); }
   S32 countMatches(const String& text, bool byKey) const;
   S32 searchFromCursor(const String& text, bool byKey) const;
   /// Removes every element from 'start' on whose key (value) equals the text.
   void removeMatchesFrom(U32 start, const String& text, bool byKey);
   void removeDuplicates(bool byKey);
   /// After a removal: a cursor at or beyond the end moves to the last element (-1 when empty).
   void clampCursorAfterPop();

   static bool setKeyField(void* object, void* fieldAddress, const char* index, const char* value);
   static const char* getKeyField(void* object, void* fieldAddress, const char* value);

   bool mCaseSensitive = false;
   S32 mCurrentIndex = 0;
   Vector<Element> mElements;
   /// Storage the "key" field's console type formats; the field itself stores nothing.
   StringTableEntry mKeyFieldSlot = nullptr;
};
