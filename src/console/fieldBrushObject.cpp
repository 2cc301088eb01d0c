/*
 * Walks an object's registered field list to list names, to capture values as text, and to assign
 * captured text to another object. copyFields formats each chosen field and stores it on the brush
 * under a prefixed name; bufferedFields later strips that prefix, and pasteFields matches the
 * remainder against the target's fields. The buffer is the brush's own field dictionary, so it
 * lasts until the next accepted copy or the brush's removal. Script calls enter through the
 * console methods at the end, which turn an object argument into a pointer and leave null handling
 * to the member functions.
 */
#include "console/fieldBrushObject.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simFieldDictionary.h"
#include "console/simObjectTypes.h"
#include "console/stringStack.h"
#include "core/strings/stringFunctions.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

IMPLEMENT_CONOBJECT(FieldBrushObject);
SIM_REF_TYPE(FieldBrushObject);
DefineSimCreateExport(FieldBrushObject);

ConsoleDocClass(FieldBrushObject, "For static-field copying/pasting, editor use only\n\n@internal");

namespace
{
const char* const kBufferPrefix = "_fieldBrush_";
// Must equal the length of kBufferPrefix without its terminator: it bounds the prefix comparison
// and is also the offset at which the original field name starts.
const U32 kBufferPrefixLength = 12;
const char* const kListSeparators = " \t\n";

enum
{
   ListTextSize = 4096,
};

using GlobalIntern::intern;

bool isGroupBoundary(const ConsoleField& field)
{
   return field.type == AbstractClassRep::StartGroupFieldType ||
          field.type == AbstractClassRep::EndGroupFieldType;
}

bool isDeprecated(const ConsoleField& field)
{
   return field.type == AbstractClassRep::DeprecatedFieldType;
}

/// The interned words of a list of blank, tab or newline separated words.
std::vector<StringTableEntry> internedWords(const char* list)
{
   std::vector<StringTableEntry> words;
   TextUnitList units;
   units.split(list, kListSeparators);
   char word[TextUnitList::MaxUnitLength + 1];
   for (U32 i = 0; i < units.size(); i++)
      if (units.copyUnit(S32(i), word, sizeof(word)) && *word)
         words.push_back(intern(word));
   return words;
}

// Compares pointers, not characters, so both the list and the name must come from the same intern
// table.
bool containsWord(const std::vector<StringTableEntry>& words, StringTableEntry name)
{
   for (StringTableEntry word : words)
      if (word == name)
         return true;
   return false;
}

/// Names joined by single blanks within the size of a console return text; false when a name did
/// not fit (the list then ends at the last name that did).
class NameList
{
public:
   bool append(const char* name)
   {
      // One place is kept for the blank after the name, which text() later gives up to the
      // terminator. With 4090 characters held, a 5-letter name fits (4096 - 4090 - 5 = 1) and
      // yields 4095 characters of text; a 6-letter name leaves 0 and is refused.
      const U32 length = U32(std::strlen(name));
      if (S32(ListTextSize - mText.size()) - S32(length) < 1)
         return false;
      mText.append(name, length);
      mText += ' ';
      return true;
   }
   String text() const { return mText.empty() ? String() : String(mText.c_str(), U32(mText.size() - 1)); }

private:
   std::string mText;
};

/// The buffered (field name, value) pairs of a brush.
std::vector<std::pair<String, String>> bufferedFields(const SimFieldDictionary* dictionary)
{
   // The pairs are copies, so a caller can change or remove dictionary entries while going through
   // the result without disturbing a cursor.
   std::vector<std::pair<String, String>> fields;
   for (SimFieldDictionaryCursor cursor(dictionary); cursor.current(); cursor.next())
   {
      const SimFieldDictionary::Entry* entry = cursor.current();
      if (std::strncmp(entry->slotName, kBufferPrefix, kBufferPrefixLength) == 0)
         fields.emplace_back(String(entry->slotName + kBufferPrefixLength),
                             String(entry->value() ? entry->value() : ""));
   }
   return fields;
}
} // namespace

FieldBrushObject::FieldBrushObject()
{
   mDescription = intern("");
   mSortName = intern("");
}

void FieldBrushObject::initPersistFields()
{
   REGISTER_FIELDS_ONCE(FieldBrushObject);
   registerFieldWithAccessors("description", TypeCaseString, Offset(mDescription, FieldBrushObject),
                              setInternedField, defaultFieldGetFn, "");
   registerFieldWithAccessors("sortName", TypeString, Offset(mSortName, FieldBrushObject), setInternedField,
                              defaultFieldGetFn, "");
   Parent::initPersistFields();
}

// Stores the interned pointer itself, so the member does not depend on the lifetime of the text
// passed in.
bool FieldBrushObject::setInternedField(void*, void* fieldAddress, const char*, const char* value)
{
   *static_cast<StringTableEntry*>(fieldAddress) = intern(value);
   return false;
}

void FieldBrushObject::onRemove()
{
   destroyFields();
   Parent::onRemove();
}

void FieldBrushObject::destroyFields()
{
   // bufferedFields returns names without the prefix, so it is put back to address the stored
   // entry; setting null removes it. The dictionary is dereferenced only once a buffered field has
   // been found in it.
   for (const std::pair<String, String>& field : bufferedFields(getFieldDictionary()))
      getFieldDictionary()->setField(intern((String(kBufferPrefix) + field.first).chars()), nullptr);
}

// --- listing -------------------------------------------------------------------------------------

String FieldBrushObject::queryGroups(SimObject* object) const
{
   if (!object)
   {
      Con::warnPrintf("FieldBrushObject::queryFieldGroups() - Invalid SimObject!");
      return String();
   }
   NameList groups;
   for (const ConsoleField& field : object->getFieldList())
   {
      if (field.type != AbstractClassRep::StartGroupFieldType)
         continue;
      // Blanks separate names in the result, so one inside a name would split it: "Game Data" is
      // listed as "Game_Data".
      String name = String(field.groupName ? field.groupName : "").replaceChar(' ', '_');
      if (!groups.append(name.chars()))
      {
         Con::warnPrintf("FieldBrushObject::queryGroups() - Couldn't fit all groups into return string!");
         break;
      }
   }
   return groups.text();
}

String FieldBrushObject::queryFields(SimObject* object, const char* groupList) const
{
   if (!object)
   {
      Con::warnPrintf("FieldBrushObject::queryFields() - Invalid SimObject!");
      return String();
   }
   // A group's opening entry is matched by its field name, so the listed word "Physics" is looked
   // up as "Physics_begingroup". A null list selects every field, whereas a list without words
   // selects none.
   std::vector<StringTableEntry> groups;
   if (groupList)
      for (StringTableEntry word : internedWords(groupList))
         groups.push_back(intern((String(word) + "_begingroup").chars()));

   NameList fields;
   bool inChosenGroup = false;
   for (const ConsoleField& field : object->getFieldList())
   {
      // The state is updated before the filter below, because boundary entries are themselves
      // skipped there. Any group's end entry clears it.
      if (field.type == AbstractClassRep::StartGroupFieldType && containsWord(groups, field.name))
         inChosenGroup = true;
      else if (field.type == AbstractClassRep::EndGroupFieldType)
         inChosenGroup = false;
      if (isGroupBoundary(field) || isDeprecated(field) || (groupList && !inChosenGroup))
         continue;
      if (!fields.append(field.name))
      {
         Con::warnPrintf("FieldBrushObject::queryFields() - Couldn't fit all fields into return string!");
         break;
      }
   }
   return fields.text();
}

// --- copying and pasting -------------------------------------------------------------------------

bool FieldBrushObject::acceptsObject(SimObject* object, const char* method, const char* verb) const
{
   if (!object)
   {
      Con::warnPrintf("FieldBrushObject::%s() - Invalid SimObject!", method);
      return false;
   }
   // The test is on the class name, ignoring letter case, so it refuses brushes whichever instance
   // they are, this one included.
   if (compareTextNoCase(object->getClassName(), getClassName()) == 0)
   {
      Con::warnPrintf("FieldBrushObject::%s() - Cannot %s FieldBrushObject objects!", method, verb);
      return false;
   }
   return true;
}

void FieldBrushObject::copyFields(SimObject* object, const char* fieldList)
{
   if (!acceptsObject(object, "copyFields", "copy"))
      return;
   const std::vector<StringTableEntry> chosen =
       fieldList ? internedWords(fieldList) : std::vector<StringTableEntry>();

   // Emptied only after the object is accepted and the list has been read: a refused call keeps
   // the earlier copy, and an accepted one leaves no values from it behind.
   destroyFields();
   for (const ConsoleField& field : object->getFieldList())
   {
      // Boundaries and deprecated entries have negative types; arrays are not copied.
      if (field.type < 0 || field.elementCount != 1 || (fieldList && !containsWord(chosen, field.name)))
         continue;
      // The offset counts bytes from the start of the object.
      void* address = reinterpret_cast<U8*>(object) + field.offset;
      const char* text = Con::formatTypedValue(field.type, address, 0, field.table, field.flags);
      // A field's own getter has the last word: it receives the formatted text and may return
      // something else. A null result leaves the field out of the buffer, while an empty text is
      // kept and will be pasted.
      const char* value = field.getDataFn ? field.getDataFn(object, address, text) : text;
      if (value)
         storeFieldValue(intern((String(kBufferPrefix) + field.name).chars()), nullptr, value);
   }
}

void FieldBrushObject::pasteFields(SimObject* object)
{
   if (!acceptsObject(object, "pasteFields", "paste"))
      return;
   if (!getFieldDictionary() || getFieldDictionary()->entryCount() == 0)
      return;

   object->setFlag(staticFieldAccess, true);
   for (const std::pair<String, String>& buffered : bufferedFields(getFieldDictionary()))
   {
      for (const ConsoleField& field : object->getFieldList())
      {
         // Names must match exactly, including letter case. A buffered name the target lacks is
         // passed over silently, and the types of the two fields are not compared, since the value
         // travels as text.
         if (isGroupBoundary(field) || isDeprecated(field) ||
             std::strcmp(field.name, buffered.first.chars()) != 0)
            continue;
         object->storeFieldValue(field.name, nullptr, buffered.second.chars());
      }
   }
}

// --- script methods ------------------------------------------------------------------------------

ConsoleMethod(FieldBrushObject, queryGroups, const char*, 3, 3, "")
{
   return Con::stringObjectToReturnBuffer(object->queryGroups(Sim::lookupObject(argv[2])));
}

// The argument limits count the method name and the brush, so argv[2] is the first script
// argument. Leaving out the group list passes null, which differs from passing an empty one.
ConsoleMethod(FieldBrushObject, queryFields, const char*, 3, 4, "")
{
   return Con::stringObjectToReturnBuffer(
       object->queryFields(Sim::lookupObject(argv[2]), argc > 3 ? argv[3] : nullptr));
}

ConsoleMethod(FieldBrushObject, copyFields, void, 3, 4, "")
{
   object->copyFields(Sim::lookupObject(argv[2]), argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(FieldBrushObject, pasteFields, void, 3, 3, "")
{
   object->pasteFields(Sim::lookupObject(argv[2]));
}
