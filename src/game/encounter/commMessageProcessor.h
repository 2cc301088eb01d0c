#pragma once

// Communication messages: JSON documents of named sections, each a list of data items, each item a
// list of key-index and value pairs. Key names are stored once, in the document's "keys" array, and
// items refer to them by index. A CommMessageProcessor reads, builds and writes such documents for
// scripts: they pick a section, load an item into the object's dynamic fields ("data" + key), change
// the fields and save them back. GameState is a plain script object for game-wide values.

#include "console/simObject.h"
#include "core/util/str.h"
#include "core/util/vector.h"

typedef struct json_t json_t;

class CommMessageProcessor : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(CommMessageProcessor);

   CommMessageProcessor() = default;
   ~CommMessageProcessor() override;
   CommMessageProcessor(const CommMessageProcessor&) = delete;
   CommMessageProcessor& operator=(const CommMessageProcessor&) = delete;

   /// Parses a document; false (with a "JSON: ..." line, document released) when it is not one.
   bool parseText(const char* text);
   /// The largest message file read, and the most keys one item may hold: each becomes a dynamic
   /// field when the item is loaded.
   static const U32 kMaxFileBytes = 64u * 1024u * 1024u;
   static const U32 kMaxItemKeys = 4096;

   /// Reads the file through the mount system. A file that cannot be opened answers true with nothing
   /// changed (scripts rely on it) and an error line; an empty file answers false. A file larger than
   /// kMaxFileBytes, or with an item of more than kMaxItemKeys keys, is refused with an error line
   /// naming it.
   bool loadFromFile(const char* fileName);
   /// Writes the compact document; true with an error line when the file cannot be made, false
   /// without a document.
   bool dumpToFile(const char* fileName);
   /// The compact text of the document with its "keys" array rewritten; empty without a document.
   String toText();

   /// Starts a document when there is none; the named section becomes current (made when missing).
   void setSection(const char* name);
   bool hasSection(const char* name) const;
   S32 getDataCount() const;
   void appendData();
   /// The item's pairs into the dynamic fields "data" + key (every dynamic field is removed first).
   bool loadItemToFields(S32 index);
   /// The dynamic fields whose names begin with "data" into the item, replacing its pairs.
   bool saveFieldsToItem(S32 index);
   /// Empties the key table, clears the section and releases the document; dynamic fields stay.
   void reset();

   /// The index of the key, appended when new.
   S32 keyIndex(StringTableEntry key);
   const Vector<StringTableEntry>& getKeys() const { return mKeys; }

private:
   void writeKeysArray();
   /// The name of a section with an item of more than kMaxItemKeys keys (their count in 'keys'),
   /// or null.
   const char* findLargeItem(U32& keys) const;
   /// The item at the index of the current section, or null.
   json_t* itemAt(S32 index) const;

   Vector<StringTableEntry> mKeys;
   json_t* mDocument = nullptr;
   json_t* mSection = nullptr;
};

/// Game-wide values kept by scripts in its dynamic fields.
class GameState : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(GameState);
};
