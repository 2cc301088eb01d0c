#pragma once

// The match's table of scenery kinds, indexed by the scenery index encounter files store in every
// scenery object: each kind's name, the prefab that shows it, whether sight passes over it, and
// its collision outline. Kinds come from a JSON list of objects ({"name", "prefab", "low"});
// outlines from a second JSON list of [name, [x0, y0, x1, y1, ...]] that the level editor writes.

#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "platform/types.h"

class Stream;

struct SceneryEntry
{
   /// The prefab type that means "none".
   static constexpr S32 kNoPrefabType = 0xFFFFFFF;

   StringTableEntry name = nullptr;
   StringTableEntry prefab = nullptr;
   S32 prefabType = kNoPrefabType;
   /// Collision outline in the object's own coordinates.
   Vector<Point2F> outline;
   bool low = false;

   /// Reverses the outline unless it already runs the stored way round (the sum of
   /// (y_k + y_k+1) * (x_k+1 - x_k) over the open chain below 0).
   void orientOutline();
};

class SceneryDatabase
{
public:
   /// Reads the whole stream and parses it as the database; false for an empty or unreadable
   /// stream, for one of more than 64 MiB (with an error line naming the file), for a file name
   /// equal to the one loaded last, and for a parse failure.
   bool loadFromStream(Stream& stream, const char* fileName);
   /// Reads the whole stream as an outline file, as loadFromStream reads a database.
   bool loadOutlinesFromStream(Stream& stream, const char* fileName = nullptr);
   /// Replaces the entries by the database text; false (with an error line) when it is malformed.
   bool parseDatabase(const char* text);
   /// Merges outlines into the entries by name; false (with an error line) when malformed.
   bool parseOutlines(const char* text);
   /// Writes every entry's outline as one line of the outline file.
   bool saveOutlines(Stream& stream) const;
   /// Gives the listed entries prefab types from firstPrefabType on; every other entry has none.
   void assignPrefabTypes(const Vector<S32>& indices);
   /// Null for an index outside the table.
   SceneryEntry* getEntry(S32 index);
   const SceneryEntry* getEntry(S32 index) const;
   /// The entry's prefab type; none (with a warning) for an index outside the table.
   S32 getPrefabType(S32 index) const;

   Vector<S32> registeredEntries;
   Vector<SceneryEntry> entries;
   StringTableEntry loadedFileName = nullptr;
   S32 firstPrefabType = -1;
   S32 endPrefabType = -1;
};
