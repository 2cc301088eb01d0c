#include "console/consoleObject.h"

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/stringStack.h"
#include "core/strings/internTableSerial.h"
#include "core/strings/stringFunctions.h"
#include "platform/moduleApi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

AbstractClassRep* AbstractClassRep::sClassLinkList = nullptr;

namespace
{
struct ClassTables
{
   Vector<AbstractClassRep*> table[AbstractClassRep::NetClassGroupsCount]
                                  [AbstractClassRep::NetClassTypesCount];
   U32 bitSize[AbstractClassRep::NetClassGroupsCount][AbstractClassRep::NetClassTypesCount] = {};
   bool initialized = false;
};

ClassTables& classTables()
{
   static ClassTables tables;
   return tables;
}

using GlobalIntern::intern;

/// The interned name of a group or array delimiter: blanks become '_', then the suffix.
StringTableEntry delimiterName(const char* name, const char* suffix)
{
   // Joined by hand: a formatted print of every group's two delimiters took a third of their cost
   // at start-up. Cut at the buffer's size, as a bounded print would.
   char buffer[1024];
   const size_t nameLength = name ? std::min(std::strlen(name), sizeof(buffer) - 1) : 0;
   const size_t suffixLength = std::min(std::strlen(suffix), sizeof(buffer) - 1 - nameLength);
   if (nameLength)
      std::memcpy(buffer, name, nameLength);
   std::memcpy(buffer + nameLength, suffix, suffixLength);
   buffer[nameLength + suffixLength] = 0;
   for (char* p = buffer; *p; p++)
      if (*p == ' ')
         *p = '_';
   return intern(buffer);
}

void appendField(const ConsoleField& field)
{
   ConsoleObject::fieldListUnderConstruction().push_back(field);
}

ConsoleField makeField(const char* name, S32 type, U32 offset, S32 elementCount, const char* docs, U32 flags)
{
   ConsoleField field;
   field.name = intern(name);
   field.docs = docs;
   field.type = type;
   field.offset = offset;
   field.elementCount = elementCount;
   field.flags = flags;
   ConsoleBaseType* consoleType = ConsoleBaseType::lookupById(type);
   field.table = consoleType ? consoleType->enumTable() : nullptr;
   return field;
}

ConsoleField makeDelimiter(const char* name, const char* suffix, S32 kind)
{
   ConsoleField field;
   field.name = delimiterName(name, suffix);
   field.groupName = name;
   field.type = kind;
   return field;
}

/// Bits for ids 0..count, the smallest power of two not below count + 1.
U32 idBitSize(U32 count)
{
   U32 bits = 0;
   while ((U64(1) << bits) < U64(count) + 1)
      bits++;
   return bits;
}
} // namespace

bool defaultFieldSetFn(void*, void*, const char*, const char*)
{
   return true;
}

const char* defaultFieldGetFn(void*, void*, const char* value)
{
   return value;
}

const char* emptyFieldGetFn(void*, void*, const char*)
{
   return "";
}

// --- AbstractClassRep ---

AbstractClassRep::AbstractClassRep(S32* typeIdPtr, const char* typeName)
    : ConsoleBaseType(sizeof(void*), typeIdPtr, typeName)
{
}

void AbstractClassRep::init()
{
   addSceneClassToggles(this);
}

bool AbstractClassRep::isSubclassOf(const AbstractClassRep* other) const
{
   for (const AbstractClassRep* walk = this; walk; walk = walk->parentClass)
      if (walk == other)
         return true;
   return false;
}

bool AbstractClassRep::isClassNamed(const char* name) const
{
   return name && compareTextNoCase(mClassName, name) == 0;
}

namespace
{
/// Classes with fewer fields are searched in order: the index would not pay.
const U32 IndexedFieldCount = 8;

U32 fieldSlot(StringTableEntry name, U32 mask)
{
   const uintptr_t key = reinterpret_cast<uintptr_t>(name);
   return U32((key >> 3) ^ (key >> 11)) & mask;
}
} // namespace

void AbstractClassRep::buildFieldIndex() const
{
   U32 size = 16;
   const FieldList& fields = fieldList();
   while (size < fields.size() * 2)
      size *= 2;
   mFieldIndex.setSize(size);
   for (U32 i = 0; i < size; i++)
      mFieldIndex[i] = nullptr;
   for (const ConsoleField& field : fields)
   {
      U32 slot = fieldSlot(field.name, size - 1);
      while (mFieldIndex[slot] && mFieldIndex[slot]->name != field.name)
         slot = (slot + 1) & (size - 1);
      // The first field of a name is the one found, as in a search in order.
      if (!mFieldIndex[slot])
         mFieldIndex[slot] = &field;
   }
   mFieldIndexList = fields.address();
   mFieldIndexCount = fields.size();
}

const ConsoleField* AbstractClassRep::findField(StringTableEntry name) const
{
   const FieldList& fields = fieldList();
   if (fields.size() < IndexedFieldCount)
   {
      for (const ConsoleField& field : fields)
         if (field.name == name)
            return &field;
      return nullptr;
   }
   if (mFieldIndexList != fields.address() || mFieldIndexCount != fields.size())
      buildFieldIndex();
   const U32 mask = mFieldIndex.size() - 1;
   for (U32 slot = fieldSlot(name, mask); mFieldIndex[slot]; slot = (slot + 1) & mask)
      if (mFieldIndex[slot]->name == name)
         return mFieldIndex[slot];
   return nullptr;
}

AbstractClassRep::FieldList& AbstractClassRep::ownFieldList()
{
   if (mFields != &mFieldList)
   {
      mFieldList = *mFields;
      mFields = &mFieldList;
   }
   else if (mFieldsRead)
   {
      for (AbstractClassRep* walk = sClassLinkList; walk; walk = walk->nextClass)
         if (walk->mFields == &mFieldList)
         {
            walk->mFieldList = mFieldList;
            walk->mFields = &walk->mFieldList;
         }
      mFieldsRead = false;
   }
   return mFieldList;
}

void AbstractClassRep::shareFieldsOf(const AbstractClassRep* owner)
{
   // The list read is always an ancestor's own: 'owner' may itself read one further up.
   AbstractClassRep* holder = parentClass;
   for (; holder; holder = holder->parentClass)
      if (&holder->mFieldList == owner->mFields)
         break;
   // A list others read stays where it is.
   if (!holder || mFieldsRead || mFields == &holder->mFieldList)
      return;
   mFieldList.freeStorage();
   mFields = &holder->mFieldList;
   holder->mFieldsRead = true;
}

void AbstractClassRep::linkIntoClassList(AbstractClassRep* rep)
{
   rep->nextClass = sClassLinkList;
   sClassLinkList = rep;
}

AbstractClassRep* AbstractClassRep::findByName(const char* name)
{
   // Every object made by class name asks: the classes are found through their interned names
   // (which ignore case, as the comparison does), the first of the list winning, in a table made
   // again whenever a class joins the list or the intern table is another.
   static std::unordered_map<StringTableEntry, AbstractClassRep*> byName;
   static AbstractClassRep* tableHead = nullptr;
   static U32 tableSerial = 0;
   if (!name)
      return nullptr;
   InternTable::createGlobal();
   if (tableHead != sClassLinkList || tableSerial != internTableSerial())
   {
      byName.clear();
      for (AbstractClassRep* walk = sClassLinkList; walk; walk = walk->nextClass)
         if (walk->mClassName)
            byName.emplace(gInternTable->intern(walk->mClassName), walk);
      tableHead = sClassLinkList;
      tableSerial = internTableSerial();
   }
   StringTableEntry entry = gInternTable->findExisting(name);
   if (!entry)
      return nullptr;
   auto found = byName.find(entry);
   return found == byName.end() ? nullptr : found->second;
}

ConsoleObject* AbstractClassRep::createInstanceByName(const char* name)
{
   AbstractClassRep* rep = findByName(name);
   return rep ? rep->create() : nullptr;
}

AbstractClassRep* AbstractClassRep::classAt(U32 group, U32 type, U32 id)
{
   // Ids arrive from the network: anything outside the table answers null.
   if (group >= NetClassGroupsCount || type >= NetClassTypesCount)
      return nullptr;
   Vector<AbstractClassRep*>& table = classTables().table[group][type];
   return id < table.size() ? table[id] : nullptr;
}

ConsoleObject* AbstractClassRep::createByGroupTypeAndId(U32 group, U32 type, U32 id)
{
   AbstractClassRep* rep = classAt(group, type, id);
   return rep ? rep->create() : nullptr;
}

const ConsoleField* AbstractClassRep::findFieldByName(const AbstractClassRep* rep, StringTableEntry name)
{
   return rep ? rep->findField(name) : nullptr;
}

void AbstractClassRep::addSceneClassToggles(AbstractClassRep* rep)
{
   bool isSceneClass = false;
   for (AbstractClassRep* walk = rep; walk && !isSceneClass; walk = walk->parentClass)
      isSceneClass = walk->isClassNamed("SceneObject");
   if (!isSceneClass)
      return;

   // Joined by hand: every scene class binds two at start-up.
   char name[1024];
   const size_t length = std::min(std::strlen(rep->mClassName), sizeof(name) - 32);
   name[0] = '$';
   std::memcpy(name + 1, rep->mClassName, length);
   std::strcpy(name + 1 + length, "::isRenderable");
   Con::bindTypedVariable(name, TypeBool, &rep->mRenderEnabled,
                          "@brief Disables rendering of all instances of this type.\n\n");
   std::strcpy(name + 1 + length, "::isSelectable");
   Con::bindTypedVariable(name, TypeBool, &rep->mSelectionEnabled,
                          "@brief Disables selection of all instances of this type.\n\n");
}

S32 AbstractClassRep::compareForIds(AbstractClassRep* const* a, AbstractClassRep* const* b)
{
   if ((*a)->mClassType != (*b)->mClassType)
      return (*a)->mClassType - (*b)->mClassType;
   return naturalCompareNoCase((*a)->mClassName, (*b)->mClassName);
}

namespace
{
/// The nearest ancestor with fields, when its list is exactly 'fields'.
const AbstractClassRep* ancestorWithFields(const AbstractClassRep* rep,
                                           const AbstractClassRep::FieldList& fields)
{
   if (fields.empty())
      return nullptr;
   for (const AbstractClassRep* walk = rep->getParentClass(); walk; walk = walk->getParentClass())
   {
      const AbstractClassRep::FieldList& theirs = walk->fieldList();
      if (theirs.empty())
         continue;
      const bool same =
          theirs.size() == fields.size() &&
          std::memcmp(theirs.address(), fields.address(), fields.size() * sizeof(ConsoleField)) == 0;
      return same ? walk : nullptr;
   }
   return nullptr;
}
} // namespace

void AbstractClassRep::initializeAll()
{
   for (AbstractClassRep* walk = sClassLinkList; walk; walk = walk->nextClass)
   {
      walk->mNamespace = Con::namespaceByName(walk->mClassName);
      const EngineTypeInfo* type = walk->engineType();
      if (!type)
         walk->mNamespace->setUsage("");
      else if (type->docString())
         walk->mNamespace->setUsage(type->docString());
      walk->mNamespace->mClassRep = walk;
   }

   static U32 startUps = 0;
   FieldRegistration::setStartUp(++startUps);
   AbstractClassRep::FieldList& underConstruction = ConsoleObject::fieldListUnderConstruction();
   for (AbstractClassRep* walk = sClassLinkList; walk; walk = walk->nextClass)
   {
      underConstruction.clear();
      walk->init();
      // A list that is the class's recorded fields and no more is in place already.
      const bool recordedAsIs = walk->mFieldsStartUp == startUps && !walk->mFieldsRecordedEmpty &&
                                walk->fieldList().size() == underConstruction.size();
      if (const AbstractClassRep* same = ancestorWithFields(walk, underConstruction))
         walk->shareFieldsOf(same);
      else if (!underConstruction.empty() && !recordedAsIs)
         walk->ownFieldList() = underConstruction;
      underConstruction.clear();
   }
   FieldRegistration::setStartUp(0);

   ClassTables& tables = classTables();
   for (U32 group = 0; group < NetClassGroupsCount; group++)
      for (U32 type = 0; type < NetClassTypesCount; type++)
      {
         Vector<AbstractClassRep*>& table = tables.table[group][type];
         table.clear();
         for (AbstractClassRep* walk = sClassLinkList; walk; walk = walk->nextClass)
            if (walk->mClassType == S32(type) && (walk->mClassGroupMask & (1u << group)))
               table.push_back(walk);
         if (table.empty())
            continue;
         table.sort(compareForIds);
         for (U32 i = 0; i < table.size(); i++)
            table[i]->mClassId[group] = S32(i);
         tables.bitSize[group][type] = idBitSize(table.size());
      }
   tables.initialized = true;
}

// --- FieldRegistration ---

namespace
{
/// The console start-up registering classes now (0: none), and the innermost body running.
U32 sRegistrationStartUp = 0;
FieldRegistration* sInnermostRegistration = nullptr;

void appendFields(AbstractClassRep::FieldList& list, const ConsoleField* fields, U32 count,
                  bool exact = false)
{
   // A class's own list is filled once and kept: no spare room (about 150 KB over all classes).
   if (exact)
      list.reserveExact(list.size() + count);
   else
      list.reserve(list.size() + count);
   for (U32 i = 0; i < count; i++)
      list.push_back(fields[i]);
}
} // namespace

void FieldRegistration::setStartUp(U32 startUp)
{
   sRegistrationStartUp = startUp;
   sInnermostRegistration = nullptr;
}

FieldRegistration::FieldRegistration(AbstractClassRep& rep)
{
   if (!sRegistrationStartUp)
      return;
   AbstractClassRep::FieldList& list = ConsoleObject::fieldListUnderConstruction();
   if (rep.mFieldsStartUp == sRegistrationStartUp && (!rep.mFieldsRemoveByName || list.empty()))
   {
      mReused = true;
      if (rep.mFieldsRemoveByName)
         for (FieldRegistration* outer = sInnermostRegistration; outer; outer = outer->mOuter)
            outer->mRemovesByName = true;
      if (rep.mFieldsRecordedEmpty)
         return;
      const U32 start = list.size();
      appendFields(list, rep.fieldList().address(), rep.fieldList().size());
      for (U32 i = start; i < list.size(); i++)
         if (list[i].validator)
            list[i].validator->fieldIndex = S32(i);
      return;
   }
   mRep = &rep;
   mOuter = sInnermostRegistration;
   mStart = ConsoleObject::fieldListUnderConstruction().size();
   mRecording = rep.mFieldsStartUp != sRegistrationStartUp;
   sInnermostRegistration = this;
}

FieldRegistration::~FieldRegistration()
{
   if (!mRep)
      return;
   sInnermostRegistration = mOuter;
   if (mRemovesByName && mOuter)
      mOuter->mRemovesByName = true;
   if (!mRecording)
      return;
   const AbstractClassRep::FieldList& list = ConsoleObject::fieldListUnderConstruction();
   mRep->mFieldsStartUp = sRegistrationStartUp;
   mRep->mFieldsRemoveByName = mRemovesByName;
   mRep->mFieldsRecordedEmpty = list.size() <= mStart;
   if (list.size() > mStart)
   {
      AbstractClassRep::FieldList& own = mRep->ownFieldList();
      own.clear();
      appendFields(own, list.address() + mStart, list.size() - mStart, true);
   }
}

void FieldRegistration::noteRemoval(S32 removedIndex)
{
   for (FieldRegistration* scope = sInnermostRegistration; scope; scope = scope->mOuter)
   {
      scope->mRemovesByName = true;
      // A field removed from before the body's own fields: this body's fields depend on what ran
      // before it, so they are not recorded.
      if (removedIndex >= 0 && U32(removedIndex) < scope->mStart)
         scope->mRecording = false;
   }
}

void AbstractClassRep::shutdownAll()
{
   ClassTables& tables = classTables();
   for (U32 group = 0; group < NetClassGroupsCount; group++)
      for (U32 type = 0; type < NetClassTypesCount; type++)
         tables.table[group][type].freeStorage();
   tables.initialized = false;
}

bool AbstractClassRep::isInitialized()
{
   return classTables().initialized;
}

U32 AbstractClassRep::netClassCount(U32 group, U32 type)
{
   if (group >= NetClassGroupsCount || type >= NetClassTypesCount)
      return 0;
   return classTables().table[group][type].size();
}

U32 AbstractClassRep::netClassBitSize(U32 group, U32 type)
{
   if (group >= NetClassGroupsCount || type >= NetClassTypesCount)
      return 0;
   return classTables().bitSize[group][type];
}

// --- ConsoleObject ---

IMPLEMENT_ENGINE_CLASS(ConsoleObject, EngineObject, engineApiGlobalScope(), EngineTypeAbstract,
                       "Legacy console system root class.  Will disappear.");

String ConsoleObject::formatDebugName(const char* format, va_list args) const
{
   String message = String::formattedV(format, args);
   return String::formatted("%s - %s", getClassName(), message.chars());
}

KORVEX_MODULE_API const char* ConsoleObject::getClassName() const
{
   AbstractClassRep* rep = getOwnClassRep();
   return rep ? rep->mClassName : "UnknownClass";
}

const ConsoleField* ConsoleObject::findField(StringTableEntry name) const
{
   return AbstractClassRep::findFieldByName(getOwnClassRep(), name);
}

const AbstractClassRep::FieldList& ConsoleObject::getFieldList() const
{
   static const AbstractClassRep::FieldList empty;
   AbstractClassRep* rep = getOwnClassRep();
   return rep ? rep->fieldList() : empty;
}

void ConsoleObject::printError(const char* format, ...) const
{
   va_list args;
   va_start(args, format);
   String text = formatDebugName(format, args);
   va_end(args);
   Con::errorPrintf("%s", text.chars());
}

void ConsoleObject::printWarning(const char* format, ...) const
{
   va_list args;
   va_start(args, format);
   String text = formatDebugName(format, args);
   va_end(args);
   Con::warnPrintf("%s", text.chars());
}

AbstractClassRep::FieldList& ConsoleObject::fieldListUnderConstruction()
{
   static AbstractClassRep::FieldList list;
   return list;
}

void ConsoleObject::registerField(const char* name, S32 type, U32 offset, const char* docs, U32 flags)
{
   appendField(makeField(name, type, offset, 1, docs, flags));
}

void ConsoleObject::registerFieldElements(const char* name, S32 type, U32 offset, S32 elementCount,
                                          const char* docs, U32 flags)
{
   appendField(makeField(name, type, offset, elementCount, docs, flags));
}

void ConsoleObject::registerFieldWithAccessors(const char* name, S32 type, U32 offset,
                                               ConsoleFieldSetFn setFn, ConsoleFieldGetFn getFn,
                                               const char* docs, U32 flags)
{
   registerFieldElementsWithAccessors(name, type, offset, setFn, getFn, 1, docs, flags);
}

void ConsoleObject::registerFieldElementsWithAccessors(const char* name, S32 type, U32 offset,
                                                       ConsoleFieldSetFn setFn, ConsoleFieldGetFn getFn,
                                                       S32 elementCount, const char* docs, U32 flags)
{
   ConsoleField field = makeField(name, type, offset, elementCount, docs, flags);
   field.setDataFn = setFn;
   field.getDataFn = getFn;
   appendField(field);
}

void ConsoleObject::registerFieldWithValidator(const char* name, S32 type, U32 offset,
                                               TypeValidator* validator, const char* docs)
{
   ConsoleField field = makeField(name, type, offset, 1, docs, 0);
   field.validator = validator;
   if (validator)
      validator->fieldIndex = S32(fieldListUnderConstruction().size());
   appendField(field);
}

void ConsoleObject::registerDeprecatedField(const char* name)
{
   ConsoleField field;
   field.name = intern(name);
   field.type = AbstractClassRep::DeprecatedFieldType;
   appendField(field);
}

void ConsoleObject::beginFieldGroup(const char* groupName, const char* docs)
{
   ConsoleField field = makeDelimiter(groupName, "_begingroup", AbstractClassRep::StartGroupFieldType);
   field.docs = docs;
   appendField(field);
}

void ConsoleObject::endFieldGroup(const char* groupName)
{
   appendField(makeDelimiter(groupName, "_endgroup", AbstractClassRep::EndGroupFieldType));
}

void ConsoleObject::beginFieldArray(const char* arrayName, S32 elementCount)
{
   ConsoleField field = makeDelimiter(arrayName, "_beginarray", AbstractClassRep::StartArrayFieldType);
   field.elementCount = elementCount;
   appendField(field);
}

void ConsoleObject::endFieldArray(const char* arrayName)
{
   appendField(makeDelimiter(arrayName, "_endarray", AbstractClassRep::EndArrayFieldType));
}

bool ConsoleObject::unregisterField(const char* name)
{
   AbstractClassRep::FieldList& list = fieldListUnderConstruction();
   for (U32 i = 0; i < list.size(); i++)
      if (compareTextNoCase(list[i].name, name) == 0)
      {
         FieldRegistration::noteRemoval(S32(i));
         list.erase(i);
         return true;
      }
   FieldRegistration::noteRemoval(-1);
   return false;
}

// --- script functions ---

namespace
{
EngineExportScope* consoleScope()
{
   static EngineExportScope scope("Console", engineApiGlobalScope(),
                                  "Functionality related to the legacy KorvexScript console system.");
   return &scope;
}
EngineExportScope* const sConsoleScope = consoleScope();

/// The class names, sorted for ids, tab-separated in the return buffer.
const char* classListText(Vector<AbstractClassRep*>& classes)
{
   classes.sort(AbstractClassRep::compareForIds);
   U32 size = 1;
   for (AbstractClassRep* rep : classes)
      size += U32(std::strlen(rep->mClassName)) + 1;
   char* buffer = Con::reserveReturnBuffer(size);
   buffer[0] = 0;
   for (U32 i = 0; i < classes.size(); i++)
   {
      if (i > 0)
         std::strcat(buffer, "\t");
      std::strcat(buffer, classes[i]->mClassName);
   }
   return buffer;
}

/// True when the category starts with the text (ignoring case) followed by a blank or its end.
bool categoryMatches(const char* category, const char* text)
{
   U32 length = U32(std::strlen(text));
   if (compareTextNoCaseN(category, text, length) != 0 || std::strlen(category) < length)
      return false;
   return category[length] == 0 || category[length] == ' ';
}
} // namespace

// Declarations of engine functions keep their spacing: it is part of their documented prototypes.
// clang-format off
DefineEngineFunction(enumerateConsoleClasses, const char*, ( const char* baseClass ), ( "" ),
                     "@brief Returns a list of classes that derive from the named class.\n\n"
                     "If the named class is omitted this dumps all the classes.\n"
                     "@param baseClass The optional base class name.\n"
                     "@return A tab delimited list of classes.")
{
   AbstractClassRep* base = nullptr;
   if (baseClass && *baseClass)
   {
      base = AbstractClassRep::findByName(baseClass);
      if (!base)
         return "";
   }
   Vector<AbstractClassRep*> classes;
   for (AbstractClassRep* rep = AbstractClassRep::first(); rep; rep = rep->nextClass)
      if (!base || rep->isSubclassOf(base))
         classes.push_back(rep);
   return classListText(classes);
}

DefineEngineFunction(enumerateConsoleClassesByCategory, const char*, ( String category ), ,
                     "@brief Provide a list of classes that belong to the given category.\n\n"
                     "@param category The category name.\n"
                     "@return A tab delimited list of classes.")
{
   Vector<AbstractClassRep*> classes;
   for (AbstractClassRep* rep = AbstractClassRep::first(); rep; rep = rep->nextClass)
      if (categoryMatches(rep->mCategory, category.chars()))
         classes.push_back(rep);
   return classListText(classes);
}

DefineEngineFunction(getCategoryOfClass, const char*, ( const char* className ), ,
                     "@brief Returns the category of the given class.\n\n@param className The name of the class.")
{
   AbstractClassRep* rep = AbstractClassRep::findByName(className);
   if (rep)
      return rep->mCategory;
   Con::errorPrintf("getCategoryOfClass - no class called '%s'", className);
   return "";
}

DefineEngineFunction(getDescriptionOfClass, const char*, ( const char* className ), ,
                     "@brief Returns the description string for the named class.\n\n"
                     "@param className The name of the class.")
{
   AbstractClassRep* rep = AbstractClassRep::findByName(className);
   if (rep)
      return rep->mDescription;
   Con::errorPrintf("getDescriptionOfClass - no class called '%s'", className);
   return "";
}

DefineEngineFunction(isClass, bool, ( const char* identifier ), ,
                     "@brief Returns true if the passed identifier is the name of a declared class.")
{
   return AbstractClassRep::findByName(identifier) != nullptr;
}

DefineEngineFunction(isMemberOfClass, bool, ( const char* className, const char* superClassName ), ,
                     "@brief Returns true if the class is derived from the super class.\n\n"
                     "If either class doesn't exist this returns false.")
{
   for (AbstractClassRep* rep = AbstractClassRep::findByName(className); rep; rep = rep->parentClass)
      if (rep->isClassNamed(superClassName))
         return true;
   return false;
}

DefineEngineFunction(sizeof, S32, ( const char* objectOrClass ), ,
                     "@brief Determines the memory consumption of a class or object.\n\n"
                     "@param objectOrClass The object or class being measured.\n"
                     "@return Returns the total size of an object in bytes.")
{
   AbstractClassRep* rep = nullptr;
   if (ConsoleObject* object = Con::lookupObject(objectOrClass))
      rep = object->getOwnClassRep();
   if (!rep)
      rep = AbstractClassRep::findByName(objectOrClass);
   if (rep)
      return rep->mClassSizeof;
   if (compareTextNoCase(objectOrClass, "ConsoleObject") == 0)
      return S32(sizeof(ConsoleObject));
   Con::warnPrintf("could not find a class rep for that object or class name.");
   return 0;
}

DefineEngineFunction(dumpNetStats, void, (), ,
                     "@brief Dumps network statistics for each class to the console.\n\n"
                     "The statistics are only gathered in builds that compile them in.")
{
}
// clang-format on
