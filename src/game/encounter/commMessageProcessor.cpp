/*
 * Keeps one JSON document in memory, copies items of its current section to and from the object's
 * dynamic fields, and offers this to scripts along with some small text and number helpers.
 * Parsing fills the document and the key table together; setSection then picks the array that the
 * item methods work on, so it has to come before them and again after each parse or reset. New
 * keys go only into the table while items are saved, and both writers copy the table back into the
 * document before they dump it. The helpers at the end share no state with the class.
 */
#include "game/encounter/commMessageProcessor.h"

#include "console/console.h"
#include "console/jsonLibrary.h"
#include "console/simEngineExports.h"
#include "console/simFieldDictionary.h"
#include "console/simObjectTypes.h"
#include "console/stringStack.h"
#include "core/stream/replacementFileStream.h"
#include "core/strings/unicode.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "game/world/angleGeometry.h"
#include "math/mRandom.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

IMPLEMENT_CONOBJECT(CommMessageProcessor);
SIM_REF_TYPE(CommMessageProcessor);
DefineSimCreateExport(CommMessageProcessor);
IMPLEMENT_CONOBJECT(GameState);
SIM_REF_TYPE(GameState);
DefineSimCreateExport(GameState);

namespace
{
/// The field that carries a key's value: "data" and the key, at most 63 characters in all, as the
/// message format has always cut long keys.
StringTableEntry dataFieldName(StringTableEntry key)
{
   // Four characters go to the prefix, so 59 of the key are left; keys that agree in their first
   // 59 characters share one field, and the later pair of an item wins.
   char name[64];
   std::snprintf(name, sizeof(name), "data%s", key ? key : "");
   return gInternTable->intern(name, true);
}
} // namespace

CommMessageProcessor::~CommMessageProcessor()
{
   reset();
}

void CommMessageProcessor::reset()
{
   mKeys.clear();
   // Points into the document without a reference of its own, so it must be dropped whenever the
   // document is released.
   mSection = nullptr;
   if (mDocument)
      json_decref(mDocument);
   mDocument = nullptr;
}

bool CommMessageProcessor::parseText(const char* text)
{
   // The old document goes first, so a failed parse leaves the object empty instead of holding the
   // earlier message.
   reset();
   json_error_t error;
   json_t* root = json_loads(text, 0, &error);
   if (!root)
   {
      Con::errorPrintf("JSON: error: on line %d: %s\n", error.line, error.text);
      return false;
   }
   // Stored before the checks below, so that their reset releases it.
   mDocument = root;
   if (!json_is_object(root))
   {
      Con::errorPrintf("JSON: Invalid root");
      reset();
      return false;
   }
   json_t* keys = json_object_get(root, "keys");
   if (!json_is_array(keys))
   {
      Con::errorPrintf("JSON: No keys!");
      reset();
      return false;
   }
   for (size_t i = 0; i < json_array_size(keys); i++)
   {
      json_t* key = json_array_get(keys, i);
      // One bad key refuses the whole document: items name keys by position, and skipping an entry
      // would shift all the later ones.
      if (!json_is_string(key))
      {
         Con::errorPrintf("JSON: invalid key! (%d)", S32(i));
         reset();
         return false;
      }
      // Interned, because keyIndex compares keys by pointer.
      mKeys.push_back(gInternTable->intern(json_string_value(key), true));
   }
   return true;
}

bool CommMessageProcessor::loadFromFile(const char* fileName)
{
   void* bytes = nullptr;
   U32 size = 0;
   const Korvex::FS::WholeFileRead read =
       Korvex::FS::readWholeFileUpTo(Korvex::Path(fileName), kMaxFileBytes, bytes, size, true);
   // Takes over the buffer before the switch, so that each return below frees it.
   std::unique_ptr<U8[]> text(static_cast<U8*>(bytes));
   switch (read)
   {
   case Korvex::FS::WholeFileRead::NotOpened:
      Con::errorPrintf("CommMessageProcessor::loadFromStream - could not open %s", fileName);
      return true;
   case Korvex::FS::WholeFileRead::TooLarge:
      Con::errorPrintf("CommMessageProcessor::loadFromStream - %s is larger than %u bytes, refused", fileName,
                       kMaxFileBytes);
      return false;
   case Korvex::FS::WholeFileRead::Failed:
      Con::errorPrintf("CommMessageProcessor::loadFromStream - could not read %s", fileName);
      return false;
   case Korvex::FS::WholeFileRead::Read:
      break;
   }
   // Up to here the loaded document is untouched. An empty file also returns before parseText, so
   // it leaves the earlier document in place.
   if (size == 0 || !parseText(reinterpret_cast<const char*>(text.get())))
      return false;
   // Each key of an item becomes a dynamic field, whose table is slow to fill beyond a few thousand.
   U32 keys = 0;
   if (const char* section = findLargeItem(keys))
   {
      // The section name is owned by the document, so the message has to be printed before reset
      // frees it.
      Con::errorPrintf("CommMessageProcessor::loadFromStream - %s: an item of section \"%s\" holds %u keys, "
                       "more than %u; refused",
                       fileName, section, keys, kMaxItemKeys);
      reset();
      return false;
   }
   return true;
}

const char* CommMessageProcessor::findLargeItem(U32& keys) const
{
   const char* name = nullptr;
   json_t* section = nullptr;
   json_object_foreach(mDocument, name, section)
   {
      // The "keys" array holds names, not items, and a section that is no array has no items to
      // count.
      if (!json_is_array(section) || std::strcmp(name, "keys") == 0)
         continue;
      for (size_t i = 0; i < json_array_size(section); i++)
      {
         json_t* item = json_array_get(section, i);
         // Key and value are two elements, and an odd last one is not counted: 8193 elements make
         // 4096 pairs and pass, 8194 make 4097 and are refused.
         const size_t pairs = json_is_array(item) ? json_array_size(item) / 2 : 0;
         if (pairs > kMaxItemKeys)
         {
            keys = U32(pairs);
            return name;
         }
      }
   }
   return nullptr;
}

void CommMessageProcessor::writeKeysArray()
{
   // Needs a document; both callers check for one first. A document begun by setSection has no
   // "keys" array yet, so one is made here.
   json_t* keys = json_object_get(mDocument, "keys");
   if (!json_is_array(keys))
   {
      keys = json_array();
      json_object_set_new(mDocument, "keys", keys);
   }
   // Refilled in table order, so that a key's place in the array equals the index the items use.
   json_array_clear(keys);
   for (StringTableEntry key : mKeys)
      json_array_append_new(keys, json_string(key));
}

String CommMessageProcessor::toText()
{
   if (!mDocument)
      return String();
   writeKeysArray();
   // json_dumps hands over an allocated string that has to be freed here, or null when it fails.
   char* text = json_dumps(mDocument, JSON_COMPACT);
   if (!text)
      return String();
   String result(text);
   std::free(text);
   return result;
}

bool CommMessageProcessor::dumpToFile(const char* fileName)
{
   // Written beside the file and put in its place only when whole: a full disk leaves the old one.
   ReplacementFileStream stream;
   if (!stream.openReplacing(fileName))
   {
      Con::errorPrintf("CommMessageProcessor::dumpToStream - could not open %s", fileName);
      return true;
   }
   // Leaving without commit keeps the file on disk as it was.
   if (!mDocument)
      return false;
   writeKeysArray();
   char* text = json_dumps(mDocument, JSON_COMPACT);
   if (!text)
      return false;
   // The length leaves out the closing zero, and commit runs only after a full write.
   const bool written = stream.writeBytes(U32(std::strlen(text)), text) && stream.commit();
   std::free(text);
   if (!written)
      Con::errorPrintf(
          "CommMessageProcessor::dumpToStream - could not write %s; the old file is left as it was",
          fileName);
   return written;
}

void CommMessageProcessor::setSection(const char* name)
{
   if (!mDocument)
   {
      // keyIndex can add keys while there is no document; a new document must start its indexes at
      // 0.
      mKeys.clear();
      mDocument = json_object();
   }
   // An existing value of another JSON type becomes current as it is; the item methods then find
   // no items in it.
   mSection = json_object_get(mDocument, name);
   if (!mSection)
   {
      mSection = json_array();
      // The document takes over the reference, and mSection goes on as a borrowed pointer.
      json_object_set_new(mDocument, name, mSection);
   }
}

bool CommMessageProcessor::hasSection(const char* name) const
{
   return mDocument && json_object_get(mDocument, name) != nullptr;
}

S32 CommMessageProcessor::getDataCount() const
{
   return json_is_array(mSection) ? S32(json_array_size(mSection)) : 0;
}

void CommMessageProcessor::appendData()
{
   // The new item is empty and goes last, so saveFieldsToItem reaches it at getDataCount() - 1.
   if (json_is_array(mSection))
      json_array_append_new(mSection, json_array());
}

json_t* CommMessageProcessor::itemAt(S32 index) const
{
   // The sign is tested before the cast, which would turn -1 into a huge index.
   if (!json_is_array(mSection) || index < 0 || size_t(index) >= json_array_size(mSection))
      return nullptr;
   json_t* item = json_array_get(mSection, size_t(index));
   return json_is_array(item) ? item : nullptr;
}

bool CommMessageProcessor::loadItemToFields(S32 index)
{
   // Setting and clearing one field makes the dictionary when the object has none.
   StringTableEntry data = gInternTable->intern("data", true);
   storeFieldValue(data, nullptr, "");
   if (SimFieldDictionary* fields = getFieldDictionary())
      fields->clear();
   // Looked up after the fields are cleared: a bad index answers false and leaves the object
   // without dynamic fields.
   json_t* item = itemAt(index);
   if (!item)
      return false;
   // With the keys "name" and "text", the item [1, "hi", 0, "Bob"] sets datatext to "hi" and
   // dataname to "Bob". A last element without a partner is ignored.
   for (size_t i = 0; i + 1 < json_array_size(item); i += 2)
   {
      json_t* key = json_array_get(item, i);
      if (!json_is_integer(key))
         continue;
      json_int_t keyNumber = json_integer_value(key);
      // Compared in the wide JSON integer type, before the cast to U32 could wrap a large number
      // into the valid range.
      if (keyNumber < 0 || keyNumber >= json_int_t(mKeys.size()))
         continue;
      json_t* value = json_array_get(item, i + 1);
      StringTableEntry field = dataFieldName(mKeys[U32(keyNumber)]);
      storeFieldValue(field, nullptr, json_is_string(value) ? json_string_value(value) : "");
   }
   return true;
}

S32 CommMessageProcessor::keyIndex(StringTableEntry key)
{
   // Compares pointers, so the key must come from the intern table.
   for (U32 i = 0; i < mKeys.size(); i++)
      if (mKeys[i] == key)
         return S32(i);
   // Only appended, never reordered: items that already hold an index keep their meaning.
   mKeys.push_back(key);
   return S32(mKeys.size() - 1);
}

bool CommMessageProcessor::saveFieldsToItem(S32 index)
{
   SimFieldDictionary* fields = getFieldDictionary();
   // Without a field dictionary or a valid item nothing is changed.
   json_t* item = fields ? itemAt(index) : nullptr;
   if (!item)
      return false;
   json_array_clear(item);
   for (SimFieldDictionaryCursor cursor(fields); cursor.current(); cursor.next())
   {
      const SimFieldDictionary::Entry* entry = cursor.current();
      // The prefix is matched in any case, and other dynamic fields of the object are not saved.
      if (!entry->slotName || strncasecmp(entry->slotName, "data", 4) != 0)
         continue;
      const char* value = entry->value() ? entry->value() : "";
      // A value JSON cannot hold is refused before its key goes in: the pairs never shift.
      if (!isValidUtf8(value, U32(std::strlen(value))))
      {
         Con::errorPrintf("CommMessageProcessor::saveData - field '%s' is not valid UTF-8; it is not saved",
                          entry->slotName);
         continue;
      }
      // Drops the four characters of "data": the field "dataname" is saved under the key "name".
      S32 key = keyIndex(gInternTable->intern(entry->slotName + 4, true));
      json_array_append_new(item, json_integer(key));
      json_array_append_new(item, json_string(value));
   }
   return true;
}

// --- script methods ----------------------------------------------------------------------------------------

ConsoleMethod(CommMessageProcessor, setSection, void, 3, 3, "")
{
   object->setSection(argv[2]);
}

ConsoleMethod(CommMessageProcessor, hasSection, bool, 3, 3, "")
{
   return object->hasSection(argv[2]);
}

ConsoleMethod(CommMessageProcessor, getDataCount, S32, 2, 2, "")
{
   return object->getDataCount();
}

ConsoleMethod(CommMessageProcessor, appendData, void, 2, 2, "")
{
   object->appendData();
}

ConsoleMethod(CommMessageProcessor, loadData, bool, 3, 3, "")
{
   // Text that does not begin with a number is read as index 0.
   return object->loadItemToFields(S32(std::strtol(argv[2], nullptr, 10)));
}

ConsoleMethod(CommMessageProcessor, saveData, bool, 3, 3, "")
{
   return object->saveFieldsToItem(S32(std::strtol(argv[2], nullptr, 10)));
}

ConsoleMethod(CommMessageProcessor, loadFromStream, bool, 3, 3, "")
{
   return object->loadFromFile(argv[2]);
}

ConsoleMethod(CommMessageProcessor, dumpToStream, bool, 3, 3, "")
{
   return object->dumpToFile(argv[2]);
}

ConsoleMethod(CommMessageProcessor, printData, void, 2, 2, "")
{
   String text = object->toText();
   // The size includes the closing zero, so 1 means empty text.
   if (text.sizeWithNull() > 1)
      Con::normalPrintf("%s", text.chars());
}

ConsoleMethod(CommMessageProcessor, reset, void, 2, 2, "")
{
   object->reset();
}

// --- script utilities --------------------------------------------------------------------------------------

ConsoleFunction(fileExists, bool, 2, 2, "")
{
   return Korvex::FS::fileExists(Korvex::Path(argv[1]));
}

ConsoleFunction(getRotFor, const char*, 2, 2, "")
{
   Point2F direction(0.0f, 0.0f);
   // A part that cannot be read stays 0.
   std::sscanf(argv[1], "%f %f", &direction.x, &direction.y);
   Point2F up(0.0f, -1.0f);
   F32 angle = GameMath::angleBetween2D(up, direction);
   // The sign comes from the side: directions with negative x get a negative angle, so left and
   // right of up differ.
   if (direction.x < 0.0f)
      angle = -angle;
   char* buffer = Con::reserveReturnBuffer(32);
   std::snprintf(buffer, 32, "%f", double(angle));
   return buffer;
}

ConsoleFunction(propise, F32, 4, 4, "")
{
   F32 value = std::strtof(argv[1], nullptr);
   F32 low = std::strtof(argv[2], nullptr);
   F32 high = std::strtof(argv[3], nullptr);
   // These two tests also cover an empty or reversed range, so the division below is reached only
   // when high is above low. The value 5 between 0 and 20 gives 0.25.
   if (value <= low)
      return 0.0f;
   if (value >= high)
      return 1.0f;
   return (value - low) / (high - low);
}

ConsoleFunction(rand11, F32, 1, 1, "")
{
   // Dividing by 2 to the power 31 brings the number into 0 to 1, and the next line stretches that
   // to -1 to 1: 1073741824 gives 0.5 and then 0.
   F32 unit = F32(globalRandomGenerator.next31()) * (1.0f / 2147483648.0f);
   return unit * 2.0f - 1.0f;
}

namespace
{
const char* joined(const char* a, const char* b, const char* separator, bool keepEmpty)
{
   // Without keepEmpty an empty side takes the separator with it, and the other argument is
   // returned as it is, without a copy.
   if (!keepEmpty && !*a)
      return b;
   if (!keepEmpty && !*b)
      return a;
   String text(a);
   text += separator;
   text += b;
   return Con::stringObjectToReturnBuffer(text);
}
} // namespace

ConsoleFunction(spaceConcat, const char*, 3, 3, "")
{
   return joined(argv[1], argv[2], " ", false);
}

ConsoleFunction(starConcat, const char*, 3, 3, "")
{
   return joined(argv[1], argv[2], "*", false);
}

ConsoleFunction(tabConcat, const char*, 3, 3, "")
{
   return joined(argv[1], argv[2], "\t", false);
}

ConsoleFunction(tabConcatAdditive, const char*, 4, 4, "")
{
   // The third argument tells whether an empty first text counts as a field: "" and "x" give "x"
   // with 1, but a tab and "x" with 2.
   if (!*argv[1] && std::strtol(argv[3], nullptr, 10) <= 1)
      return argv[2];
   return joined(argv[1], argv[2], "\t", true);
}
