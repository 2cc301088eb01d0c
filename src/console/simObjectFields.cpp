// SimObject fields by name, the fields SimObject declares, copying objects and writing them as
// script text.

#include "console/simObject.h"

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/keyedFields.h"
#include "console/rememberedField.h"
#include "console/scriptFilename.h"
#include "console/simFieldDictionary.h"
#include "console/simPersistID.h"
#include "console/simSet.h"
#include "core/stream/replacementFileStream.h"
#include "core/strings/internTableSerial.h"
#include "core/strings/stringFunctions.h"
#include "core/util/path.h"
#include "core/volume.h"
#include "platform/moduleApi.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
struct KeyedGetter
{
   ConsoleFieldSetFn setter;
   ConsoleFieldKeyedGetFn getter;
};

Vector<KeyedGetter>& keyedGetters()
{
   static Vector<KeyedGetter> getters;
   return getters;
}

const char* const kBeginMarker = "//--- OBJECT WRITE BEGIN ---";
const char* const kEndMarker = "//--- OBJECT WRITE END ---";

using GlobalIntern::intern;

SimObject* simObjectOf(void* object)
{
   return static_cast<SimObject*>(static_cast<ConsoleObject*>(object));
}

bool isMarker(const ConsoleField& field)
{
   return field.type < 0;
}

/// Fields naming files are saved in the short forms relative to the game and tools folders.
bool isFileNameField(const ConsoleField& field)
{
   return field.type == TypeFilename || field.type == TypeStringFilename || field.type == TypeImageFilename ||
          field.type == TypePrefabFilename || field.type == TypeShapeFilename;
}

/// The interned name of a field name followed by an index text of 'indexLength' bytes.
StringTableEntry joinFieldName(StringTableEntry fieldName, const char* index, size_t indexLength)
{
   // Most names fit a buffer on the stack: no text is built on the heap for each access.
   char buffer[256];
   const size_t nameLength = std::strlen(fieldName);
   if (nameLength + indexLength >= sizeof(buffer))
      return intern((std::string(fieldName) + index).c_str());
   std::memcpy(buffer, fieldName, nameLength);
   std::memcpy(buffer + nameLength, index, indexLength + 1);
   return gInternTable->internBytes(buffer, U32(nameLength + indexLength));
}

enum
{
   JoinedNameCount = 256,
   JoinedIndexSize = 16,
};

/// A field name and a short index text lately joined: scripts walk a few indexes of an array
/// field over and over, and a remembered name is found without hashing and comparing the whole
/// text in the intern table.
struct JoinedFieldName
{
   StringTableEntry field;
   StringTableEntry joined;
   U32 indexLength;
   char index[JoinedIndexSize];
};

/// Each thread's own: reading an existing field's name from several threads stays free of writes
/// to shared memory, as it is in the intern table.
struct JoinedFieldNames
{
   /// The serial of the intern table the remembered names come from.
   U32 table;
   JoinedFieldName names[JoinedNameCount];
};

thread_local JoinedFieldNames tJoinedNames;

/// The dynamic field behind a name and an index text: pos and 2 name the field pos2.
StringTableEntry dynamicFieldName(StringTableEntry fieldName, const char* index)
{
   if (!index || !*index)
      return fieldName;
   U32 indexLength = 0;
   U32 hash = U32(uintptr_t(fieldName) >> 4);
   for (; index[indexLength] && indexLength < JoinedIndexSize; indexLength++)
      hash = hash * 31 + U8(index[indexLength]);
   if (indexLength == JoinedIndexSize)
      return joinFieldName(fieldName, index, std::strlen(index));

   JoinedFieldNames& joinedNames = tJoinedNames;
   if (joinedNames.table != internTableSerial())
   {
      for (JoinedFieldName& name : joinedNames.names)
         name.field = nullptr;
      joinedNames.table = internTableSerial();
   }
   JoinedFieldName& remembered = joinedNames.names[hash & (JoinedNameCount - 1)];
   if (remembered.field == fieldName && remembered.indexLength == indexLength &&
       std::memcmp(remembered.index, index, indexLength) == 0)
      return remembered.joined;
   remembered.field = fieldName;
   remembered.joined = joinFieldName(fieldName, index, indexLength);
   remembered.indexLength = indexLength;
   std::memcpy(remembered.index, index, indexLength);
   return remembered.joined;
}

enum
{
   RememberedFieldCount = 4096,
   RememberedIndexedCount = 4096,
   RememberedIndexSize = 16,
};

/// An indexed field's find (pos[2] is the field pos2) with its index text.
struct RememberedIndexedField
{
   RememberedField field;
   U64 indexLow;
   U64 indexHigh;
};

/// An index text of at most RememberedIndexSize bytes packed into two words, zero past its end
/// (a text has no zero byte, so two texts are equal exactly when their words are), with a hash
/// that puts neighbouring indexes (3, 4, 5) in neighbouring slots.
struct IndexKey
{
   U64 low = 0;
   U64 high = 0;
   U32 hash = 0;
};

/// The key of the index text; false for a longer text, which is never remembered.
bool indexKeyOf(const char* index, IndexKey* key)
{
   U32 i = 0;
   for (; i < RememberedIndexSize && index[i]; i++)
   {
      const U64 byte = U8(index[i]);
      if (i < 8)
         key->low |= byte << (8 * i);
      else
         key->high |= byte << (8 * (i - 8));
      key->hash = key->hash * 31 + U32(byte);
   }
   return i < RememberedIndexSize || !index[i];
}

// The finds the field reads and stores keep; each thread's own, as the joined names are. They are
// made at a thread's first find and freed when it ends: tables of this size in the static thread
// storage, which sits in every thread's stack, would leave small stacks no room.
struct RememberedFinds
{
   RememberedField fields[RememberedFieldCount];
   RememberedIndexedField indexed[RememberedIndexedCount];
};
thread_local RememberedFinds* tRememberedFinds = nullptr;
/// What a thread reads before its first find: zeroed finds, which hold for no object.
RememberedFinds sNoFinds;

struct RememberedFindsOwner
{
   ~RememberedFindsOwner()
   {
      std::free(tRememberedFinds);
      tRememberedFinds = nullptr;
   }
};
thread_local RememberedFindsOwner tRememberedFindsOwner;

/// The thread's finds, to read.
inline RememberedFinds& readFinds()
{
   RememberedFinds* finds = tRememberedFinds;
   return finds ? *finds : sNoFinds;
}

/// The thread's first finds, made at its first find to keep.
__attribute__((noinline)) RememberedFinds& makeFinds()
{
   // Taking the owner makes it, so it frees the finds when the thread ends.
   (void)&tRememberedFindsOwner;
   tRememberedFinds = static_cast<RememberedFinds*>(std::calloc(1, sizeof(RememberedFinds)));
   if (!tRememberedFinds)
      Platform::outOfMemory();
   return *tRememberedFinds;
}

/// The thread's finds, to keep a find in (made now when it has none).
inline RememberedFinds& keptFinds()
{
   RememberedFinds* finds = tRememberedFinds;
   return finds ? *finds : makeFinds();
}

U32 slotKey(SimObject* object, StringTableEntry name)
{
   const uintptr_t key = (uintptr_t(object) >> 4) ^ (uintptr_t(name) >> 3);
   return U32(key ^ (key >> 6));
}

/// The two slots that may hold a find of the object's field of that name, the later find first:
/// two fields whose keys meet keep both their finds instead of each pushing out the other's.
RememberedField* rememberedPair(RememberedFinds& finds, SimObject* object, StringTableEntry name)
{
   return &finds.fields[(slotKey(object, name) & (RememberedFieldCount / 2 - 1)) * 2];
}

RememberedIndexedField& rememberedIndexedSlot(RememberedFinds& finds, SimObject* object,
                                              StringTableEntry name, const IndexKey& index)
{
   return finds.indexed[(slotKey(object, name) + index.hash) & (RememberedIndexedCount - 1)];
}

/// The entry of the object's field of that name that a find of its pair (rememberedPair) holds.
inline SimFieldDictionary::Entry* heldInPair(const RememberedField* pair, SimObject* object,
                                             StringTableEntry name)
{
   if (SimFieldDictionary::Entry* entry = heldEntry(pair[0], object, name))
      return entry;
   return heldEntry(pair[1], object, name);
}

bool isPlainName(const char* index)
{
   return !index || !*index;
}

/// rememberedEntry of a name with an index text.
__attribute__((noinline)) SimFieldDictionary::Entry*
rememberedIndexedEntry(SimObject* object, StringTableEntry name, const char* index)
{
   IndexKey key;
   if (!indexKeyOf(index, &key))
      return nullptr;
   const RememberedIndexedField& slot = rememberedIndexedSlot(readFinds(), object, name, key);
   if (slot.indexLow != key.low || slot.indexHigh != key.high)
      return nullptr;
   return heldEntry(slot.field, object, name);
}

/// The remembered entry of the object's dynamic field of that name and index (null or empty for
/// a plain name), or null when none holds.
inline SimFieldDictionary::Entry* rememberedEntry(SimObject* object, StringTableEntry name, const char* index)
{
   if (!isPlainName(index))
      return rememberedIndexedEntry(object, name, index);
   return heldInPair(rememberedPair(readFinds(), object, name), object, name);
}

/// rememberEntry of a name with an index text, out of line: the plain names most stores and reads
/// use then keep their finds without saving registers for this.
__attribute__((noinline)) void rememberIndexedEntry(SimObject* object, StringTableEntry name,
                                                    const char* index, SimFieldDictionary::Entry* entry)
{
   IndexKey key;
   if (!indexKeyOf(index, &key))
      return;
   RememberedIndexedField& slot = rememberedIndexedSlot(keptFinds(), object, name, key);
   holdEntry(slot.field, object, name, entry);
   slot.indexLow = key.low;
   slot.indexHigh = key.high;
}

/// Whether a full search's find of the object's field is remembered (rememberEntry).
inline bool keepsFinds(SimObject* object)
{
   return takesBothFieldKinds(object) && object->getOwnClassRep();
}

/// Keeps the find of the object's entry of a plain name in its pair (rememberedPair of the thread's
/// finds); answers the kept find.
inline const RememberedField& keepInPair(RememberedField* pair, SimObject* object, StringTableEntry name,
                                         SimFieldDictionary::Entry* entry)
{
   // The find goes first; the one it moves on stays second, unless it was of this field.
   if (pair[0].object != object || pair[0].name != name)
      pair[1] = pair[0];
   holdEntry(pair[0], object, name, entry);
   return pair[0];
}

/// Keeps the find of the object's entry of a plain name among the thread's finds (for an object
/// that keepsFinds); answers the kept find.
inline const RememberedField& keepPlainFind(SimObject* object, StringTableEntry name,
                                            SimFieldDictionary::Entry* entry)
{
   return keepInPair(rememberedPair(keptFinds(), object, name), object, name, entry);
}

/// Remembers the entry a full search found for a name and index: the class had no static field of
/// the name (the search looked, as the object takes both kinds). Returns whether it remembered the
/// find of a plain name.
[[gnu::always_inline]] inline bool rememberEntry(SimObject* object, StringTableEntry name, const char* index,
                                                 SimFieldDictionary::Entry* entry)
{
   if (!entry || !keepsFinds(object))
      return false;
   if (!isPlainName(index))
   {
      rememberIndexedEntry(object, name, index, entry);
      return false;
   }
   keepPlainFind(object, name, entry);
   return true;
}

// --- accessors of the fields SimObject declares
// ---------------------------------------------------------------

bool setNameField(void* object, void*, const char*, const char* value)
{
   if (simObjectOf(object)->isProperlyAdded())
      simObjectOf(object)->assignName(value);
   return false;
}

bool setParentGroupField(void* object, void*, const char*, const char* value)
{
   if (SimGroup* group = Sim::lookupObjectOf<SimGroup>(value))
      group->addObject(simObjectOf(object));
   return false;
}

bool setClassField(void* object, void*, const char*, const char* value)
{
   simObjectOf(object)->setClassName(value);
   return false;
}

bool setForceLinkNameField(void* object, void*, const char*, const char* value)
{
   simObjectOf(object)->setForceLinkName(Con::textToBool(value));
   return false;
}

bool setHiddenField(void* object, void*, const char*, const char* value)
{
   simObjectOf(object)->markHidden(Con::textToBool(value));
   return false;
}

const char* getHiddenField(void* object, void*, const char*)
{
   return simObjectOf(object)->isMarkedHidden() ? "1" : "0";
}

bool setLockedField(void* object, void*, const char*, const char* value)
{
   simObjectOf(object)->markLocked(Con::textToBool(value));
   return false;
}

const char* getLockedField(void* object, void*, const char*)
{
   return simObjectOf(object)->isMarkedLocked() ? "1" : "0";
}

bool setCanSaveField(void* object, void*, const char*, const char* value)
{
   simObjectOf(object)->allowSaving(Con::textToBool(value));
   return false;
}

const char* getCanSaveField(void* object, void*, const char*)
{
   return simObjectOf(object)->isFlagSet(SimObject::notSavable) ? "0" : "1";
}

/// A field that is one flag bit of the object.
template<U32 Flag> bool setFlagField(void* object, void*, const char*, const char* value)
{
   simObjectOf(object)->setFlag(Flag, Con::textToBool(value));
   return false;
}

template<U32 Flag> const char* getFlagField(void* object, void*, const char*)
{
   return simObjectOf(object)->isFlagSet(Flag) ? "1" : "0";
}

/// Reads the whole file as lines ended by "\r", "\n" or "\r\n"; a missing file is reported and
/// reads as no lines.
Vector<String> readLines(const char* fileName)
{
   Vector<String> lines;
   void* buffer = nullptr;
   U32 size = 0;
   if (!Korvex::FS::readWholeFile(Korvex::Path(fileName), buffer, size))
   {
      Con::errorPrintf("[DEV] FileObject does not exist at %s!", fileName);
      return lines;
   }
   const char* text = static_cast<const char*>(buffer);
   U32 start = 0;
   for (U32 i = 0; i < size; i++)
   {
      if (text[i] != '\r' && text[i] != '\n')
         continue;
      lines.push_back(String(text + start, i - start));
      if (text[i] == '\r' && i + 1 < size && text[i + 1] == '\n')
         i++;
      start = i + 1;
   }
   if (start < size)
      lines.push_back(String(text + start, size - start));
   delete[] static_cast<U8*>(buffer);
   return lines;
}

void writeLine(Stream& stream, const String& text)
{
   stream.writeBytes(text.byteLength(), text.chars());
   stream.writeBytes(2, "\r\n");
}

/// The part of a file name up to and including its first ("first") or last "/"; empty without one.
String folderPrefix(const char* fileName, bool first)
{
   const char* slash = first ? std::strchr(fileName, '/') : std::strrchr(fileName, '/');
   return slash ? String(fileName, U32(slash - fileName + 1)) : String();
}
} // namespace

void SimObject::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SimObject);
   beginFieldGroup("Ungrouped");
   registerFieldWithAccessors("name", TypeName, Offset(mName, SimObject), setNameField, defaultFieldGetFn,
                              "Optional global name of this object.");
   endFieldGroup("Ungrouped");

   beginFieldGroup("Object");
   registerField("internalName", TypeString, Offset(mInternalName, SimObject),
                 "Optional name that may be used to lookup this object within a SimSet.");
   registerFieldWithAccessors("parentGroup", SimObject::_smTypeId, Offset(mGroup, SimObject),
                              setParentGroupField, defaultFieldGetFn,
                              "Group hierarchy parent of the object.");
   registerFieldWithAccessors("class", TypeString, Offset(mClassName, SimObject), setClassField,
                              defaultFieldGetFn, "Script class of object.");
   registerFieldWithAccessors("className", TypeString, Offset(mClassName, SimObject), setClassField,
                              defaultFieldGetFn, "Script class of object.", 1);
   registerFieldWithAccessors("forceLinkName", TypeBool, Offset(mFlagFieldByte, SimObject),
                              setForceLinkNameField, getFlagField<forceLinkName>,
                              "Forces object to be linked to object namespace (if no funcs defined).");
   endFieldGroup("Object");

   beginFieldGroup("Editing");
   registerFieldWithAccessors("hidden", TypeBool, Offset(mFlagFieldByte, SimObject), setHiddenField,
                              getHiddenField, "Whether the object is visible.");
   registerFieldWithAccessors("locked", TypeBool, Offset(mFlagFieldByte, SimObject), setLockedField,
                              getLockedField, "Whether the object can be edited.");
   endFieldGroup("Editing");

   beginFieldGroup("Persistence");
   registerFieldWithAccessors(
       "canSave", TypeBool, Offset(mFlagFieldByte, SimObject), setCanSaveField, getCanSaveField,
       "Whether the object can be saved out. If false, the object is purely transient in nature.");
   registerFieldWithAccessors("canSaveDynamicFields", TypeBool, Offset(mFlagFieldByte, SimObject),
                              setFlagField<saveDynamicFields>, getFlagField<saveDynamicFields>,
                              "True if dynamic fields (added at runtime) should be saved. Defaults to true.");
   registerFieldWithAccessors("persistentId", TypePID, Offset(mPersistentId, SimObject), setPersistentIdField,
                              defaultFieldGetFn, "The universally unique identifier for the object.");
   registerFieldWithAccessors("logChanges", TypeBool, Offset(mFlagFieldByte, SimObject),
                              setFlagField<logChanges>, getFlagField<logChanges>, "log changes");
   endFieldGroup("Persistence");
}

void Con::registerKeyedFieldGetter(ConsoleFieldSetFn setter, ConsoleFieldKeyedGetFn getter)
{
   for (KeyedGetter& entry : keyedGetters())
      if (entry.setter == setter)
      {
         entry.getter = getter;
         return;
      }
   keyedGetters().push_back(KeyedGetter{setter, getter});
}

bool namesScriptClass(const ConsoleField& field)
{
   return field.setDataFn == setClassField;
}

bool readsStaticFieldPlainly(const ConsoleField& field)
{
   return (!field.getDataFn || field.getDataFn == defaultFieldGetFn) &&
          (keyedGetters().empty() || !Con::keyedFieldGetter(field.setDataFn));
}

ConsoleFieldKeyedGetFn Con::keyedFieldGetter(ConsoleFieldSetFn setter)
{
   for (const KeyedGetter& entry : keyedGetters())
      if (entry.setter == setter)
         return entry.getter;
   return nullptr;
}

// --- fields by name
// --------------------------------------------------------------------------------------------

namespace
{
/// The text of a static field (of element 'index', null for the whole field).
const char* staticFieldValue(SimObject* object, const ConsoleField* field, const char* index)
{
   if (isMarker(*field))
      return "";
   if (!keyedGetters().empty())
      if (ConsoleFieldKeyedGetFn keyed = Con::keyedFieldGetter(field->setDataFn))
      {
         const char* value = keyed(object, index ? index : "");
         return value ? value : "";
      }
   S32 element = index ? std::atoi(index) : -1;
   if (element == -1)
   {
      if (field->elementCount > 1)
         return "";
      element = 0;
   }
   if (element < 0 || element >= field->elementCount)
      return "";
   void* address = reinterpret_cast<U8*>(object) + field->offset;
   const char* value = Con::formatTypedValue(field->type, address, element, field->table, field->flags);
   if (field->getDataFn)
      value = field->getDataFn(object, address, value);
   return value ? value : "";
}
} // namespace

namespace
{
/// The full search behind a field name: the class's static field when the object takes them and
/// has one ('*field'), else the entry of the dynamic field (null when there is none), remembered;
/// '*remembered' tells whether the find of a plain name was.
[[gnu::always_inline]] inline SimFieldDictionary::Entry*
searchField(SimObject* object, StringTableEntry fieldName, const char* index, const ConsoleField** field,
            bool* remembered)
{
   *remembered = false;
   *field = object->isFlagSet(SimObject::staticFieldAccess) ? object->findField(fieldName) : nullptr;
   SimFieldDictionary* dictionary = object->getFieldDictionary();
   if (*field || !object->isFlagSet(SimObject::dynamicFieldAccess) || !dictionary)
      return nullptr;
   SimFieldDictionary::Entry* entry = dictionary->findEntry(dynamicFieldName(fieldName, index));
   *remembered = rememberEntry(object, fieldName, index, entry);
   return entry;
}

/// A dynamic field's entry (null for none) read as lookupFieldInteger reads it.
inline bool entryInteger(SimFieldDictionary::Entry* entry, S32* integer, const char** text)
{
   if (!entry || !entry->value())
      return false;
   *text = entry->value();
   return SimFieldDictionary::integerOf(entry, integer);
}

/// lookupFieldValue of a field no remembered find answers.
__attribute__((noinline)) const char* searchFieldValue(SimObject* object, StringTableEntry fieldName,
                                                       const char* index)
{
   const ConsoleField* field;
   bool remembered;
   SimFieldDictionary::Entry* entry = searchField(object, fieldName, index, &field, &remembered);
   if (field)
      return staticFieldValue(object, field, index);
   return entry && entry->value() ? entry->value() : "";
}

/// lookupFieldInteger of a field no remembered find answers; '*kept' is the entry read when the
/// search's find of it is remembered, else null.
__attribute__((noinline)) bool searchFieldInteger(SimObject* object, StringTableEntry fieldName,
                                                  const char* index, S32* integer, const char** text,
                                                  SimFieldDictionary::Entry** kept)
{
   const ConsoleField* field;
   bool remembered;
   SimFieldDictionary::Entry* entry = searchField(object, fieldName, index, &field, &remembered);
   *kept = remembered ? entry : nullptr;
   if (field)
   {
      *text = staticFieldValue(object, field, index);
      return false;
   }
   return entryInteger(entry, integer, text);
}
} // namespace

const char* SimObject::lookupFieldValue(StringTableEntry fieldName, const char* index)
{
   if (SimFieldDictionary::Entry* entry = rememberedEntry(this, fieldName, index))
      return entry->value() ? entry->value() : "";
   return searchFieldValue(this, fieldName, index);
}

namespace
{
/// The store of a static field's element, out of line with its buffer so that a store of a
/// remembered dynamic field sets up no room for it.
__attribute__((noinline)) void storeStaticField(SimObject* object, const ConsoleField* field,
                                                StringTableEntry fieldName, const char* index,
                                                const char* value)
{
   if (isMarker(*field))
      return;
   void* address = reinterpret_cast<U8*>(object) + field->offset;
   S32 element = index ? std::atoi(index) : 0;
   if (element >= 0 && element < field->elementCount)
   {
      char buffer[2048];
      ConsoleBaseType* type = ConsoleBaseType::lookupById(field->type);
      const char* prepared = type ? type->prepareText(value, buffer, sizeof(buffer)) : value;
      if (!field->setDataFn || field->setDataFn(object, address, index, prepared))
         Con::parseTypedValue(field->type, address, element, 1, &value, field->table, field->flags);
   }
   if (field->validator)
      field->validator->checkValue(object, address);
   object->onStaticFieldModified(fieldName, value);
}
} // namespace

KORVEX_MODULE_API void SimObject::storeFieldValue(StringTableEntry fieldName, const char* index,
                                                  const char* value)
{
   if (value && *value)
      if (SimFieldDictionary::Entry* entry = rememberedEntry(this, fieldName, index))
      {
         storeEntryText(this, entry, value);
         return;
      }
   // The search, out of line: a store of a remembered field sets up nothing for it.
   [ this, fieldName, index, value ]() __attribute__((noinline))
   {
      if (isFlagSet(staticFieldAccess))
         if (const ConsoleField* field = findField(fieldName))
         {
            storeStaticField(this, field, fieldName, index, value);
            return;
         }

      if (!isFlagSet(dynamicFieldAccess))
         return;
      StringTableEntry name = dynamicFieldName(fieldName, index);
      SimFieldDictionary::Entry* entry = fieldDictionaryForStores()->setField(name, value);
      rememberEntry(this, fieldName, index, entry);
      // The value may have been another field's text, which moved when the entries took a larger
      // array: the change is reported with the stored copy.
      onDynamicFieldModified(name, entry ? entry->value() : value);
   }
   ();
}

SimFieldDictionary* SimObject::fieldDictionaryForStores()
{
   if (!mFieldDictionary)
      mFieldDictionary = new SimFieldDictionary();
   return mFieldDictionary;
}

StringTableEntry joinedFieldName(StringTableEntry fieldName, const char* index)
{
   return dynamicFieldName(fieldName, index);
}

bool lookupFieldInteger(SimObject* object, StringTableEntry fieldName, const char* index, S32* integer,
                        const char** text)
{
   *text = "";
   if (SimFieldDictionary::Entry* entry = rememberedEntry(object, fieldName, index))
      return entryInteger(entry, integer, text);
   SimFieldDictionary::Entry* kept;
   return searchFieldInteger(object, fieldName, index, integer, text, &kept);
}

bool lookupPlainFieldInteger(SimObject* object, StringTableEntry fieldName, S32* integer, const char** text,
                             SimFieldDictionary::Entry** kept)
{
   *text = "";
   if (SimFieldDictionary::Entry* entry = rememberedEntry(object, fieldName, nullptr))
   {
      *kept = entry;
      return entryInteger(entry, integer, text);
   }
   return searchFieldInteger(object, fieldName, nullptr, integer, text, kept);
}

namespace
{
/// storeFieldInteger, holding in 'find' (given only for a plain name) the entry stored into when the
/// field reads and stores keep a find of it. The find is taken before the change is reported, so
/// that it stops holding if the report changes the object's fields. Returns whether 'find' took one.
inline bool storeIntegerHolding(SimObject* object, StringTableEntry fieldName, const char* index,
                                const char* text, U32 length, S32 integer, RememberedField* find)
{
   // A plain name's finds are looked for and kept in one pair. No find holds for an object without
   // a dictionary (heldEntry): its first field skips the search.
   RememberedField* const pair =
       isPlainName(index) ? rememberedPair(keptFinds(), object, fieldName) : nullptr;
   SimFieldDictionary::Entry* const remembered = !object->getFieldDictionary() ? nullptr
                                                 : pair ? heldInPair(pair, object, fieldName)
                                                        : rememberedIndexedEntry(object, fieldName, index);
   if (SimFieldDictionary::Entry* entry = remembered)
   {
      if (find)
         holdEntry(*find, object, fieldName, entry);
      storeEntryInteger(object, entry, text, length, integer);
      return find != nullptr;
   }
   // Static fields and objects that refuse dynamic fields take the text. The class found for the
   // static fields also tells whether the find is kept (keepsFinds: the object takes both kinds).
   const AbstractClassRep* rep =
       object->isFlagSet(SimObject::staticFieldAccess) ? object->getOwnClassRep() : nullptr;
   if ((rep && rep->findField(fieldName)) || !object->isFlagSet(SimObject::dynamicFieldAccess))
   {
      object->storeFieldValue(fieldName, index, text);
      return false;
   }
   StringTableEntry name = dynamicFieldName(fieldName, index);
   SimFieldDictionary::Entry* entry =
       object->fieldDictionaryForStores()->setIntegerField(name, text, length, integer);
   // As rememberEntry: the object takes both kinds of fields here exactly when it has a class.
   bool held = false;
   if (entry && rep && !pair)
      rememberIndexedEntry(object, fieldName, index, entry);
   else if (entry && rep)
   {
      const RememberedField& kept = keepInPair(pair, object, fieldName, entry);
      // The caller's find is the one the thread keeps.
      if (find)
      {
         *find = kept;
         held = true;
      }
   }
   // As storeFieldValue: the text may have moved with the entries.
   object->onDynamicFieldModified(name, entry ? entry->value() : text);
   return held;
}
} // namespace

void storeFieldInteger(SimObject* object, StringTableEntry fieldName, const char* index, const char* text,
                       S32 integer)
{
   storeFieldInteger(object, fieldName, index, text, U32(std::strlen(text)), integer);
}

void storeFieldInteger(SimObject* object, StringTableEntry fieldName, const char* index, const char* text,
                       U32 length, S32 integer)
{
   storeIntegerHolding(object, fieldName, index, text, length, integer, nullptr);
}

bool storePlainFieldInteger(SimObject* object, StringTableEntry fieldName, const char* text, U32 length,
                            S32 integer, RememberedField& find)
{
   return storeIntegerHolding(object, fieldName, nullptr, text, length, integer, &find);
}

void storeEntryText(SimObject* object, SimFieldDictionary::Entry* entry, const char* text)
{
   SimFieldDictionary::replaceValue(entry, text);
   object->onDynamicFieldModified(entry->slotName, text);
}

bool SimObject::hasField(const char* name, bool lookStatic, bool lookDynamic)
{
   StringTableEntry field = intern(name);
   if (lookStatic && findField(field))
      return true;
   return lookDynamic && mFieldDictionary && mFieldDictionary->findEntry(field);
}

namespace
{
/// The text a thread last asked hasMethod about that the intern table holds, with its entry and the
/// table's serial: scripts ask the same few names of object after object, and comparing the text
/// costs less than hashing it. A text the table lacks is not kept (it may be interned later).
struct LastMethodName
{
   char text[32];
   StringTableEntry entry;
   U32 serial;
};
thread_local LastMethodName tLastMethodName = {{}, nullptr, 0};
std::atomic<U32> gMethodNameSearches{0};

/// The interned entry of 'name', or null when the table has never held it.
StringTableEntry existingMethodName(const char* name)
{
   LastMethodName& last = tLastMethodName;
   if (last.entry && last.serial == internTableSerial() && std::strcmp(last.text, name) == 0)
      return last.entry;
   gMethodNameSearches.fetch_add(1, std::memory_order_relaxed);
   StringTableEntry entry = gInternTable->findExisting(name);
   const size_t length = std::strlen(name);
   if (entry && length < sizeof(last.text))
   {
      std::memcpy(last.text, name, length + 1);
      last.entry = entry;
      last.serial = internTableSerial();
   }
   return entry;
}
} // namespace

U32 SimObject::methodNameSearches()
{
   return gMethodNameSearches.load(std::memory_order_relaxed);
}

bool SimObject::hasMethod(const char* name)
{
   if (!name || !*name || !mNamespace)
      return false;
   // A name never interned is no method's: asking leaves the table as it was.
   StringTableEntry interned = existingMethodName(name);
   NamespaceEntry* entry = interned ? mNamespace->entryNamed(interned) : nullptr;
   return entry && entry->mType >= NamespaceEntry::ConsoleFunctionType;
}

void SimObject::setDynamicFieldType(StringTableEntry fieldName, const char* index, S32 typeId)
{
   if (!mFieldDictionary)
      return;
   StringTableEntry name = dynamicFieldName(fieldName, index);
   mFieldDictionary->setFieldTypeById(name, typeId);
   const char* value = mFieldDictionary->valueOf(name);
   onDynamicFieldModified(name, value ? value : "");
}

F32 SimObject::dynamicFieldAsFloat(StringTableEntry name, SimFieldDictionary* dictionary, F32 defaultValue)
{
   const char* value = dictionary ? dictionary->valueOf(name) : nullptr;
   return value ? F32(std::atof(value)) : defaultValue;
}

S32 SimObject::dynamicFieldAsInt(StringTableEntry name, SimFieldDictionary* dictionary, S32 defaultValue)
{
   const char* value = dictionary ? dictionary->valueOf(name) : nullptr;
   return value ? S32(std::strtol(value, nullptr, 0)) : defaultValue;
}

// --- copying
// -----------------------------------------------------------------------------------------------------

void SimObject::assignFieldsFrom(SimObject* source)
{
   AbstractClassRep* sourceClass = source->getOwnClassRep();
   if (!sourceClass || !getOwnClassRep() || !getOwnClassRep()->isSubclassOf(sourceClass))
      Con::errorPrintf(
          "SimObject::assignFieldsFrom() - cannot assigned fields from object of type '%s' to object "
          "of type '%s'",
          source->getClassName(), getClassName());
   else
   {
      static const StringTableEntry nameField = intern("name");
      static const StringTableEntry persistentIdField = intern("persistentId");
      for (const ConsoleField& field : sourceClass->fieldList())
      {
         if (isMarker(field) || field.name == nameField || field.name == persistentIdField)
            continue;
         ConsoleBaseType* type = ConsoleBaseType::lookupById(field.type);
         for (S32 element = 0; element < field.elementCount; element++)
         {
            void* sourceAddress = reinterpret_cast<U8*>(source) + field.offset;
            const char* formatted =
                Con::formatTypedValue(field.type, sourceAddress, element, field.table, field.flags);
            const char* got = field.getDataFn ? field.getDataFn(source, sourceAddress, formatted) : nullptr;
            std::string value = got ? got : formatted;
            if (!value.empty() && !shouldWriteField(field.name, value.c_str()))
               continue;

            char buffer[2048];
            const char* text = value.c_str();
            const char* prepared = type ? type->prepareText(text, buffer, sizeof(buffer)) : text;
            void* address = reinterpret_cast<U8*>(this) + field.offset;
            char indexText[16];
            std::snprintf(indexText, sizeof(indexText), "%d", element);
            if (!field.setDataFn || field.setDataFn(this, address, indexText, prepared))
               Con::parseTypedValue(field.type, address, element, 1, &text, field.table, field.flags);
         }
      }
   }

   if (source->mFieldDictionary)
      fieldDictionaryForStores()->assignFrom(source->mFieldDictionary);
}

SimObject* SimObject::duplicate()
{
   AbstractClassRep* rep = getOwnClassRep();
   ConsoleObject* instance = rep ? rep->create() : nullptr;
   if (!instance)
      return nullptr;
   SimObject* copy = dynamic_cast<SimObject*>(instance);
   if (!copy)
   {
      delete instance;
      return nullptr;
   }

   copy->assignFieldsFrom(this);
   copy->assignName(Sim::getUniqueName(mName).chars());
   if (!copy->registerWithSim())
   {
      copy->deleteObject();
      return nullptr;
   }
   if (mGroup)
      mGroup->addObject(copy);
   return copy;
}

// --- script text
// -------------------------------------------------------------------------------------------------------

bool SimObject::shouldWriteField(StringTableEntry fieldName, const char* value)
{
   if (!value || !*value)
      return false;
   static const char* const neverWritten[] = {"owner", "parentGroup", "name", "className"};
   for (const char* name : neverWritten)
      if (compareTextNoCase(fieldName, name) == 0)
         return false;
   static const char* const writtenWhenTrue[] = {"logChanges", "canSaveDynamicFields", "hidden", "locked"};
   for (const char* name : writtenWhenTrue)
      if (compareTextNoCase(fieldName, name) == 0 && !Con::textToBool(value))
         return false;
   return true;
}

void SimObject::writeIndented(Stream& stream, U32 indent, const char* text)
{
   std::string line(indent * 3, ' ');
   line += text;
   stream.writeBytes(U32(line.size()), line.data());
}

void SimObject::write(Stream& stream, U32 indent, U32 flags)
{
   if ((isFlagSet(notSavable) && !(flags & IgnoreCanSave)) || ((flags & SelectedOnly) && !isSelected()))
      return;
   std::string header = std::string("new ") + getClassName() + "(" +
                        declaredNameText(flags & NoName ? nullptr : mName).chars() + ") {\r\n";
   writeIndented(stream, indent, header.c_str());
   writeFieldLines(stream, indent + 1);
   writeIndented(stream, indent, "};\r\n");
}

void SimObject::writeFieldLines(Stream& stream, U32 indent)
{
   for (const ConsoleField& field : getFieldList())
   {
      if (isMarker(field) || field.elementCount < 1)
         continue;
      for (S32 element = 0; element < field.elementCount; element++)
      {
         char indexText[16];
         std::snprintf(indexText, sizeof(indexText), "%d", element);
         std::string value = lookupFieldValue(field.name, indexText);
         if (value.empty() || !shouldWriteField(field.name, value.c_str()))
            continue;
         if (isFileNameField(field))
         {
            char collapsed[1024];
            Con::collapseScriptPath(collapsed, sizeof(collapsed), value.c_str());
            value = collapsed;
         }

         std::string line = field.name;
         if (field.elementCount > 1)
         {
            line += '[';
            line += indexText;
            line += ']';
         }
         line += " = \"";
         line += escapedScriptText(value.c_str()).chars();
         line += "\";\r\n";
         writeIndented(stream, indent, line.c_str());
      }
   }

   if (mFieldDictionary && isFlagSet(saveDynamicFields))
      mFieldDictionary->writeFields(this, stream, indent);
}

bool SimObject::saveToFile(const char* fileName, bool selectedOnly, const char* preAppendString)
{
   return writeScriptFile(fileName, this, selectedOnly ? U32(SelectedOnly) : 0u, preAppendString);
}

bool SimObject::writeScriptFile(const char* fileName, SimObject* object, U32 writeFlags,
                                const char* preAppend)
{
   Vector<String> oldLines = readLines(fileName);

   // Everything goes into a file beside the target first, which replaces the target only when every
   // write worked: a failed save leaves the old file as it was.
   ReplacementFileStream stream;
   if (!stream.openReplacing(fileName))
   {
      Con::errorPrintf("SimObject::saveToFile - could not write %s", fileName);
      return false;
   }

   Con::writeVariable("$DocRoot", folderPrefix(fileName, false).chars());
   Con::writeVariable("$ModRoot", folderPrefix(fileName, true).chars());

   U32 line = 0;
   while (line < oldLines.size() && oldLines[line] != kBeginMarker)
      writeLine(stream, oldLines[line++]);
   bool hadBegin = line < oldLines.size();

   writeLine(stream, kBeginMarker);
   if (preAppend)
      stream.writeRawText(preAppend);
   object->write(stream, 0, writeFlags);
   writeLine(stream, kEndMarker);

   // An old file whose begin marker has no end marker keeps its text after the begin marker.
   U32 rest = line + (hadBegin ? 1 : 0);
   while (line < oldLines.size() && oldLines[line] != kEndMarker)
      line++;
   if (line < oldLines.size())
      rest = line + 1;
   for (; rest < oldLines.size(); rest++)
      writeLine(stream, oldLines[rest]);

   Con::writeVariable("$DocRoot", "");
   Con::writeVariable("$ModRoot", "");

   const bool written = stream.commit();
   if (!written)
      Con::errorPrintf("SimObject::saveToFile - could not write %s", fileName);
   return written;
}
