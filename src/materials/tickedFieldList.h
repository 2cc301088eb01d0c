#pragma once

// Ticked fields: script fields of an object (a material's glow, an override's uniform) that follow a
// value table registered with the game's match, one value per match tick. Scripts bind field i with
// `obj.tickers[i] = "field [index] tickerName"` and start it with `obj.startTicker(i)`. Each owning
// object embeds one list; the lists with entries are also listed process-wide so that the match
// writes every running value after stepping its tickers (gValueTickersSteppedHook).

#include "console/consoleObject.h"
#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "platform/types.h"

class SimObject;
class Ticker;

class TickedFieldList
{
public:
   /// Ticker ids a script can bind: the element count of the `tickers` field.
   static const U32 MaxTickedFields = 32;

   explicit TickedFieldList(SimObject* owner) : mOwner(owner) {}
   ~TickedFieldList();
   TickedFieldList(const TickedFieldList&) = delete;
   TickedFieldList& operator=(const TickedFieldList&) = delete;

   struct Entry
   {
      StringTableEntry fieldName = nullptr;
      /// The element of an array field, or the uniform an override's "float" field names; null for none.
      StringTableEntry indexText = nullptr;
      /// The field element written without text, for plain fields; null for fields with accessors.
      F32* directAddress = nullptr;
      /// The console type the value is formatted with; 0 leaves the entry unwritten.
      S32 type = 0;
      Ticker* ticker = nullptr;
      StringTableEntry tickerName = nullptr;
   };

   /// Binds entry 'index' to the field (and index text) and the ticker name; an older entry there is
   /// replaced and its ticker stopped.
   void registerTickedField(U32 index, S32 type, StringTableEntry fieldName, StringTableEntry indexText,
                            StringTableEntry tickerName);
   /// (Re)starts the ticker of entry 'id' from the first value of its table; nothing for an id
   /// without an entry, and the ticker stays stopped when no table of its name is registered.
   void startTicker(S32 id);
   /// Writes the current values of every entry with a running or held ticker.
   void apply();

   U32 size() const { return mEntries.size(); }
   const Entry& entry(U32 index) const { return mEntries[index]; }
   SimObject* owner() const { return mOwner; }

   /// Writes every listed list's values: the match's tick, after its tickers stepped.
   static void applyAll();
   /// The list of the object, or null when it has no entries.
   static TickedFieldList* listOf(const SimObject* owner);

   /// Adds the `tickers` field and the two methods to the class being registered; 'listOffset' is
   /// the place of the list in the object.
   static void registerTickerFields(const char* className, U32 listOffset);
   /// Adds only `startTicker` and `stopTicker` to the class.
   static void registerTickerMethods(const char* className);

private:
   /// Stops and frees the ticker of an entry: out of the running list first, so that nothing reads it.
   static void dropTicker(Entry& entry);
   /// The `tickers` field's setter: parses "field [index] tickerName" for element 'index'.
   static bool setTickersField(void* object, void* fieldAddress, const char* index, const char* value);

   /// Backing texts of the `tickers` field; they stay empty (the written text is not kept). First,
   /// so that the field's address is the list's.
   String mFieldText[MaxTickedFields];
   SimObject* mOwner;
   Vector<Entry> mEntries;
};
