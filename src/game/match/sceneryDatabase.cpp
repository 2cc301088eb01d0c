/*
 * Turns two JSON texts into a table of scenery kinds and writes the outlines back out. The stream
 * loaders read everything into a string through readAll and pass it to the matching parser, which
 * can also be called directly with text. parseDatabase has to come before parseOutlines, because
 * it replaces the whole table and outlines are merged only into entries already there.
 * saveOutlines writes the list form that parseOutlines reads. Prefab types come last, through
 * assignPrefabTypes, since parsing a database resets them to none.
 */
#include "game/match/sceneryDatabase.h"

#include "console/console.h"
#include "console/jsonLibrary.h"
#include "core/stream/stream.h"

#include <string>

namespace
{
/// The largest scenery file read: far beyond any level's scenery.
const U32 kMaxFileBytes = 64u * 1024u * 1024u;

/// The stream's bytes from the current position to the end; false when empty, unreadable or larger
/// than kMaxFileBytes (with an error line naming the file).
bool readAll(Stream& stream, std::string& out, const char* who, const char* fileName)
{
   U32 size = stream.totalSize();
   U32 at = stream.tell();
   // Tested before the subtraction, which is unsigned and would wrap to a huge size if the
   // position were past the end.
   if (size <= at)
      return false;
   if (size - at > kMaxFileBytes)
   {
      Con::errorPrintf("%s - %s is larger than %u bytes, refused", who, fileName ? fileName : "the stream",
                       kMaxFileBytes);
      return false;
   }
   // The string gets its full size first, so the read can fill it in place; the size is at least 1
   // here.
   out.assign(size - at, '\0');
   return stream.readBytes(size - at, &out[0]);
}

json_t* parse(const char* text)
{
   json_error_t error;
   // The caller owns the returned root and has to release it with json_decref.
   json_t* root = json_loads(text, 0, &error);
   if (!root)
      Con::errorPrintf("JSON: error: on line %d: %s\n", error.line, error.text);
   return root;
}

StringTableEntry stringOf(json_t* object, const char* key)
{
   json_t* value = json_object_get(object, key);
   // A missing key gives a null value, which fails the string test, so a missing or wrongly typed
   // field becomes the empty string and not an error.
   return gInternTable->intern(json_is_string(value) ? json_string_value(value) : "");
}

bool writeText(Stream& stream, const char* text)
{
   return stream.writeBytes(U32(std::char_traits<char>::length(text)), text);
}
} // namespace

void SceneryEntry::orientOutline()
{
   F32 sum = 0.0f;
   // Writing the bound as k + 1 keeps an empty outline from wrapping the unsigned size. The
   // closing edge from the last point to the first is not added.
   for (U32 k = 0; k + 1 < outline.size(); k++)
      sum += (outline[k].y + outline[k + 1].y) * (outline[k + 1].x - outline[k].x);
   // The points (0,0), (10,0), (10,10), (0,10) sum to 20 * -10 = -200 and stay as they are. The
   // same points backwards sum to 200 and are reversed. A sum of exactly 0 is reversed as well, so
   // calling this again on such an outline flips it back.
   if (sum < 0.0f)
      return;
   // j is one past the element to swap, so it never drops below 0 for an empty outline.
   for (U32 i = 0, j = outline.size(); i + 1 < j; i++, j--)
   {
      Point2F swap = outline[i];
      outline[i] = outline[j - 1];
      outline[j - 1] = swap;
   }
}

bool SceneryDatabase::loadFromStream(Stream& stream, const char* fileName)
{
   StringTableEntry name = gInternTable->intern(fileName ? fileName : "");
   if (name == loadedFileName)
      return false;
   std::string text;
   if (!readAll(stream, text, "SceneryDatabase::loadFromStream", fileName))
      return false;
   return parseDatabase(text.c_str());
}

bool SceneryDatabase::loadOutlinesFromStream(Stream& stream, const char* fileName)
{
   std::string text;
   if (!readAll(stream, text, "SceneryDatabase::loadOutlinesFromStream", fileName))
      return false;
   return parseOutlines(text.c_str());
}

bool SceneryDatabase::parseDatabase(const char* text)
{
   // The old table is dropped before the text is parsed, so a failed parse leaves no entries from
   // the earlier database.
   entries.clear();
   loadedFileName = nullptr;
   json_t* root = parse(text);
   if (!root)
      return false;
   bool ok = true;
   if (!json_is_array(root))
   {
      Con::errorPrintf("JSON: prefabs should be in list");
      ok = false;
   }
   else
   {
      U32 count = U32(json_array_size(root));
      entries.setSize(count);
      // Entry i comes from item i of the list. Scenery indices refer to these positions, so
      // reordering the JSON list changes what an index means.
      for (U32 i = 0; i < count && ok; i++)
      {
         json_t* item = json_array_get(root, i);
         if (!json_is_object(item))
         {
            Con::errorPrintf("JSON: scenery items should be in objects");
            ok = false;
            break;
         }
         SceneryEntry& entry = entries[i];
         entry.name = stringOf(item, "name");
         entry.prefab = stringOf(item, "prefab");
         // Only the JSON literal true counts; a missing key, 1 or "true" leaves low false.
         entry.low = json_is_true(json_object_get(item, "low"));
         entry.prefabType = SceneryEntry::kNoPrefabType;
      }
      // Entries from a refused item on stay empty.
      for (SceneryEntry& entry : entries)
         if (!entry.name)
         {
            // A null name marks the entries the loop did not fill. They get empty strings, so
            // names in the table are not null even after a failure.
            entry.name = gInternTable->emptyEntry();
            entry.prefab = gInternTable->emptyEntry();
         }
   }
   // Reached on success and failure alike. The entries hold interned strings, so nothing in them
   // refers to the released JSON.
   json_decref(root);
   return ok;
}

bool SceneryDatabase::parseOutlines(const char* text)
{
   json_t* root = parse(text);
   if (!root)
      return false;
   bool ok = true;
   if (!json_is_array(root))
   {
      Con::errorPrintf("JSON: collision data should be in list");
      ok = false;
   }
   // Stops at the first malformed item, but outlines merged from the items before it stay in
   // place.
   for (size_t i = 0; ok && i < json_array_size(root); i++)
   {
      json_t* item = json_array_get(root, i);
      if (!json_is_array(item))
      {
         Con::errorPrintf("JSON: collision should be a list");
         ok = false;
         break;
      }
      // An empty item yields null here and is refused by the string test.
      json_t* nameValue = json_array_get(item, 0);
      if (!json_is_string(nameValue))
      {
         Con::errorPrintf("JSON: collision should point to an entry");
         ok = false;
         break;
      }
      StringTableEntry name = gInternTable->intern(json_string_value(nameValue));
      SceneryEntry* entry = nullptr;
      for (SceneryEntry& candidate : entries)
         if (candidate.name == name)
         {
            entry = &candidate;
            break;
         }
      // An outline for a name that is not in the table is passed over without an error.
      if (!entry)
         continue;
      // Cleared before the numbers are looked at, so an item without a number list removes the
      // outline, and a repeated name replaces the earlier points instead of adding to them.
      entry->outline.clear();
      json_t* numbers = json_array_get(item, 1);
      if (!json_is_array(numbers))
         continue;
      // Numbers are taken in pairs and an odd last one is dropped: five numbers make two points.
      size_t count = json_array_size(numbers) / 2;
      for (size_t k = 0; k < count; k++)
         entry->outline.push_back(Point2F(F32(json_number_value(json_array_get(numbers, 2 * k))),
                                          F32(json_number_value(json_array_get(numbers, 2 * k + 1)))));
   }
   json_decref(root);
   return ok;
}

bool SceneryDatabase::saveOutlines(Stream& stream) const
{
   if (!writeText(stream, "[\n"))
      return false;
   for (U32 i = 0; i < entries.size(); i++)
   {
      const SceneryEntry& entry = entries[i];
      json_t* line = json_array();
      // The append_new calls hand their value over to the array, so releasing line further down
      // also releases the name, the numbers and the list of them.
      json_array_append_new(line, json_string(entry.name ? entry.name : ""));
      json_t* numbers = json_array();
      for (const Point2F& point : entry.outline)
      {
         json_array_append_new(numbers, json_real(point.x));
         json_array_append_new(numbers, json_real(point.y));
      }
      json_array_append_new(line, numbers);
      char* text = json_dumps(line, JSON_PRESERVE_ORDER);
      // Released before the text is tested, so the failure return does not leak it. The dumped
      // text is a separate allocation and is freed on its own.
      json_decref(line);
      if (!text)
         return false;
      // JSON allows no comma after the last item, so that one gets just a line break. An empty
      // table is written as an empty list.
      bool written = writeText(stream, text) && writeText(stream, i + 1 < entries.size() ? ",\n" : "\n");
      free(text);
      if (!written)
         return false;
   }
   return writeText(stream, "]");
}

void SceneryDatabase::assignPrefabTypes(const Vector<S32>& indices)
{
   // Clears the types of an earlier call first, so entries no longer listed do not keep one.
   for (SceneryEntry& entry : entries)
      entry.prefabType = SceneryEntry::kNoPrefabType;
   for (U32 i = 0; i < indices.size(); i++)
   {
      S32 index = indices[i];
      // The type follows the position in the list, not the entry's index: with firstPrefabType 100
      // and indices 4 and 2, entry 4 gets 100 and entry 2 gets 101. An index outside the table
      // uses up its number, and for a repeated index the later position wins. firstPrefabType must
      // be set before the call.
      if (index >= 0 && U32(index) < entries.size())
         entries[index].prefabType = S32(i) + firstPrefabType;
      else
         Con::warnPrintf("Scenery object %i not in scenery database!", index);
   }
   // The list is kept whole, bad indices included, so position i still belongs to type
   // firstPrefabType + i.
   registeredEntries = indices;
}

SceneryEntry* SceneryDatabase::getEntry(S32 index)
{
   // The sign is tested before the cast, which would turn a negative index into a large unsigned
   // one. The pointer is good only until the entries are replaced.
   return index >= 0 && U32(index) < entries.size() ? &entries[index] : nullptr;
}

const SceneryEntry* SceneryDatabase::getEntry(S32 index) const
{
   return index >= 0 && U32(index) < entries.size() ? &entries[index] : nullptr;
}

S32 SceneryDatabase::getPrefabType(S32 index) const
{
   const SceneryEntry* entry = getEntry(index);
   if (!entry)
   {
      Con::warnPrintf("Scenery object %i not in scenery database!", index);
      return SceneryEntry::kNoPrefabType;
   }
   return entry->prefabType;
}
