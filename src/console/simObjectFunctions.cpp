// The script methods of SimObject, its engine exports and the console dump of an object.

#include "console/simObject.h"

#include "console/arrayObject.h"
#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleInternal.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "console/simFieldDictionary.h"
#include "console/simSet.h"
#include "console/stringStack.h"
#include "core/strings/stringFunctions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Gives scripts their view of a SimObject: names, flags, fields, copies, dumps, delayed calls and
// deletion. Most script methods are thin wrappers that turn script arguments into a call on the
// object and a null text into an empty one. Field access by name first goes through
// FieldReference, which separates the name from an optional index, and then through the object's
// lookup or store. Static fields come from the class's field list and dynamic ones from the
// object's field dictionary, which may not exist. The dump prints both kinds, followed by the
// entries of the object's namespace. The plain functions near the end recognise the delete and
// setFieldValue methods by their native function, so they depend on those definitions.
DefineSimCreateExport(SimObject);

namespace
{
using GlobalIntern::intern;

/// A field name with an optional index: name[index] splits into the two, and an explicit index
/// other than -1 replaces the one in brackets.
struct FieldReference
{
   // Written up to their terminators only (the calls run for every field a script reads or writes
   // by name, where clearing them cost more than the lookup); 'index' only with 'hasIndex'.
   char name[1024];
   char index[64];
   bool hasIndex = false;

   // Only a closing bracket at the very end makes an index: "pos[2]" gives name "pos" and index
   // "2", while "pos[2" stays whole as a name. The split is at the first opening bracket, so
   // "a[1][2]" gives "a" and "1][2". With explicitIndex 5, "pos[2]" still loses its brackets but
   // the index becomes "5". An empty pair as in "pos[]" counts as an index with empty text.
   FieldReference(const char* text, S32 explicitIndex)
   {
      const char* open = std::strchr(text, '[');
      size_t length = std::strlen(text);
      if (open && length > 0 && text[length - 1] == ']')
      {
         copyCut(name, text, size_t(open - text));
         copyCut(index, open + 1, size_t(text + length - 1 - (open + 1)));
         hasIndex = true;
      }
      else
         copyCut(name, text, length);
      if (explicitIndex != -1)
      {
         formatText(index, sizeof(index), "%i", explicitIndex);
         hasIndex = true;
      }
   }
   // Null means that no index was given, which differs from an empty index text. The pointer leads
   // into this object, so the FieldReference has to outlive the call that uses it.
   const char* indexText() const { return hasIndex ? index : nullptr; }

private:
   /// The first 'length' bytes of 'text' into 'out', cut to its room (the calls run for every field
   /// a script reads or writes by name, where a formatted copy cost more than the lookup).
   template<size_t Room> static void copyCut(char (&out)[Room], const char* text, size_t length)
   {
      // One byte is held back for the terminator: a name of 1024 characters or more keeps its
      // first 1023.
      length = length < Room - 1 ? length : Room - 1;
      std::memcpy(out, text, length);
      out[length] = 0;
   }
};

// Group and array markers share the field list with real fields and are told apart by a negative
// type. Loops over the list that count or read fields need this test first.
bool isDataField(const ConsoleField& field)
{
   return field.type >= 0;
}

/// The index-th field that is not a group or array marker, or null.
const ConsoleField* dataFieldAt(const AbstractClassRep::FieldList& list, S32 index)
{
   // The index is lowered only on data fields, because the marker test comes first and cuts the
   // condition short. In a list of marker, A, marker, B, index 1 skips both markers and arrives at
   // B.
   for (const ConsoleField& field : list)
      if (isDataField(field) && index-- == 0)
         return &field;
   return nullptr;
}

// Covers only the native return types. A function written in script has no fixed return type and
// falls to the empty text, which printEntry turns into blank space.
const char* returnTypeName(S32 kind)
{
   switch (kind)
   {
   case NamespaceEntry::StringCallbackType:
      return "string";
   case NamespaceEntry::IntCallbackType:
      return "int";
   case NamespaceEntry::FloatCallbackType:
      return "float";
   case NamespaceEntry::VoidCallbackType:
      return "void";
   case NamespaceEntry::BoolCallbackType:
      return "bool";
   default:
      return "";
   }
}

// The name is passed in rather than read from the entry, since a callback keeps its name in
// another member than a method does.
void printEntry(NamespaceEntry* entry, const char* name, bool detailed)
{
   const char* type = returnTypeName(entry->mType);
   const char* arguments = entry->mHeader ? entry->mHeader->argString : "()";
   // Pads the type to a column of eight: "string" gets two spaces, an empty type gets eight. A
   // type name longer than eight characters would wrap the unsigned subtraction, so a new name in
   // returnTypeName must fit. The temporary padding string lives until the print call has
   // returned.
   Con::normalPrintf("  %s%s%s%s", type, std::string(8 - std::strlen(type), ' ').c_str(), name, arguments);
   if (detailed && entry->mUsage && *entry->mUsage)
      Con::normalPrintf("    %s", entry->mUsage);
}

void dumpStaticFields(SimObject* object, bool detailed)
{
   // Pointers are collected and sorted, which leaves the class's own field list in its declared
   // order. That list is shared by indexed access such as getField, where the order matters.
   Vector<const ConsoleField*> fields;
   for (const ConsoleField& field : object->getFieldList())
      if (isDataField(field) && field.elementCount > 0)
         fields.push_back(&field);
   // The stable sort keeps fields whose names differ only in case in their declared order, so
   // repeated dumps read the same.
   std::stable_sort(fields.begin(), fields.end(),
                    [](const ConsoleField* a, const ConsoleField* b)
                    { return compareTextNoCase(a->name, b->name) < 0; });

   for (const ConsoleField* field : fields)
   {
      // A type id without a registered type still gets its line, with a placeholder for the type
      // name.
      ConsoleBaseType* type = ConsoleBaseType::lookupById(field->type);
      const char* typeName = type ? type->typeClassName() : "<unknown>";
      for (S32 element = 0; element < field->elementCount; element++)
      {
         char indexText[16];
         std::snprintf(indexText, sizeof(indexText), "%d", element);
         // The value is copied into a string of its own before the tests and prints below use it.
         // The lookup gets an index text even for a field with a single element, which is then
         // "0".
         std::string value = object->lookupFieldValue(field->name, indexText);
         // Empty elements leave no line and no docs. An array of four elements with only the third
         // set prints one line, marked [ 2 ].
         if (value.empty())
            continue;
         // Only real arrays show an index. The escaped text is a temporary that lasts to the end
         // of the print statement, so its chars() must not be kept in a variable beyond it.
         if (field->elementCount == 1)
            Con::normalPrintf("  %s %s = \"%s\"", typeName, field->name,
                              escapedScriptText(value.c_str()).chars());
         else
            Con::normalPrintf("  %s %s[ %d ] = \"%s\"", typeName, field->name, element,
                              escapedScriptText(value.c_str()).chars());
         if (detailed && field->docs && *field->docs)
            Con::normalPrintf("    %s", field->docs);
      }
   }
}

void dumpMethodsAndCallbacks(Namespace* ns, bool detailed)
{
   // Without a namespace the list stays empty: the Methods heading is still printed and the
   // function returns before the Callbacks heading.
   Vector<NamespaceEntry*> entries;
   Vector<StringTableEntry> seen;
   if (ns)
      ns->getEntryList(&entries, &seen, true);

   Con::normalPrintf("Methods:");
   bool hasCallbacks = false;
   for (NamespaceEntry* entry : entries)
   {
      // This pass prints the methods and also notes whether a callback exists, so that the second
      // heading appears only when something follows it. The test below relies on the enum order:
      // the kinds that can be called have values from ConsoleFunctionType upwards.
      hasCallbacks |= entry->mType == NamespaceEntry::ScriptCallbackType;
      if (entry->mType >= NamespaceEntry::ConsoleFunctionType)
         printEntry(entry, entry->mFunctionName, detailed);
   }
   if (!hasCallbacks)
      return;
   Con::normalPrintf("Callbacks:");
   for (NamespaceEntry* entry : entries)
      if (entry->mType == NamespaceEntry::ScriptCallbackType)
         printEntry(entry, entry->cb.mCallbackName, detailed);
}
} // namespace

// The headings are printed even when their part is empty, so the layout of a dump is the same for
// every object. The field dictionary is the one part that has to be tested here, as it may be
// null.
void SimObject::dump(bool detailed)
{
   Con::normalPrintf("Class: %s", getClassName());
   Con::normalPrintf("Static Fields:");
   dumpStaticFields(this, detailed);
   Con::normalPrintf("Dynamic Fields:");
   if (mFieldDictionary)
      mFieldDictionary->printFields(this);
   dumpMethodsAndCallbacks(mNamespace, detailed);
}

// Builds one array entry per callable method, with the method's name as key and a text of lines as
// value: least arguments, most arguments, prototype, file, line number, then the documentation. A
// reader can split the text at line breaks, so the order and number of the leading lines are part
// of the contract.
ArrayObject* SimObject::listMethods()
{
   Vector<NamespaceEntry*> entries;
   Vector<StringTableEntry> seen;
   if (mNamespace)
      mNamespace->getEntryList(&entries, &seen, true);

   ArrayObject* list = new ArrayObject();
   // Registration makes the list an object that scripts can refer to. Nothing here keeps a
   // reference to it or deletes it, so it outlives the call and is left to whoever asked for it.
   list->registerWithSim();
   for (NamespaceEntry* entry : entries)
   {
      // The same threshold as in the Methods part of the dump, so both show the same set of
      // functions.
      if (entry->mType < NamespaceEntry::ConsoleFunctionType)
         continue;
      // Both tests are needed before mCode is read further down: native entries have other types,
      // and a script entry may have no code block.
      const bool scripted = entry->mType == NamespaceEntry::ConsoleFunctionType && entry->mCode;
      char counts[32];
      std::snprintf(counts, sizeof(counts), "%d\n%d\n", entry->mMinArgs, entry->mMaxArgs);
      String description = String(counts) + entry->getPrototypeString() + "\n";
      if (scripted)
      {
         char line[16];
         std::snprintf(line, sizeof(line), "%u", entry->mFunctionLineNumber);
         description += String(entry->mCode->fullPath ? entry->mCode->fullPath : "") + "\n" + line;
      }
      else
         description += "\n";
      // A native method has two empty lines in place of file and line number. With one line break
      // added above and one here, its documentation starts on the sixth line, just as it does for
      // a scripted method.
      list->push_back(entry->mFunctionName, description + "\n" + entry->getDocString());
   }
   return list;
}

const char* SimObject::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   return mNamespace ? mNamespace->tabComplete(prevText, baseLen, forward) : nullptr;
}

// clang-format off
// --- identity, names and flags -----------------------------------------------------------------------------------

DefineSimMethod(SimObject, getId, S32, (), , 0, 0, "")
{
   return S32(object->getId());
}
MarkReadingMethod(SimObject, getId);

DefineSimMethod(SimObject, getName, const char*, (), , 0, 0, "Get the global name of the object.")
{
   // An unnamed object has a null name, while script expects a text, so null becomes empty. The
   // other text getters with this test follow the same rule.
   return object->getName() ? object->getName() : "";
}
MarkReadingMethod(SimObject, getName);

DefineSimMethod(SimObject, setName, void, ( const char* newName ), , 3, 3, "Set the global name of the object.")
{
   object->assignName(newName);
}

DefineSimMethod(SimObject, getInternalName, const char*, (), , 0, 0, "Get the internal name of the object.")
{
   return object->getInternalName() ? object->getInternalName() : "";
}
MarkReadingMethod(SimObject, getInternalName);

DefineSimMethod(SimObject, setInternalName, void, ( const char* newInternalName ), , 3, 3,
                "Set the internal name of the object.")
{
   object->assignInternalName(newInternalName);
}

DefineSimConsoleMethod(SimObject, getClassName, const char*, (), , 0, 0, "")
{
   return object->getClassName();
}
MarkReadingMethod(SimObject, getClassName);

DefineSimConsoleMethod(SimObject, getFilename, const char*, (), , 0, 0,
                       "Returns the filename the object is attached to.")
{
   return object->getFileName() ? object->getFileName() : "";
}

DefineSimConsoleMethod(SimObject, setFilename, void, ( const char* fileName ), , 3, 3,
                       "Sets the object's file name and path")
{
   object->setFileName(fileName);
}

DefineSimConsoleMethod(SimObject, getDeclarationLine, S32, (), , 0, 0,
                       "Get the line number at which the object is defined in its file.")
{
   return object->getDeclarationLine();
}

DefineSimMethod(SimObject, getGroup, SimGroup*, (), , 0, 0, "Get the group that this object is contained in.")
{
   return object->getGroup();
}
MarkReadingMethod(SimObject, getGroup);

DefineSimMethod(SimObject, isChildOfGroup, bool, ( SimGroup* group ), , 3, 3,
                "Test whether the object belongs directly or indirectly to the given group.")
{
   return object->isWithinGroup(group);
}

DefineSimConsoleMethod(SimObject, isMemberOfClass, bool, ( const char* className ), , 3, 3,
                       "Test whether this object is a member of the specified class.")
{
   AbstractClassRep* rep = object->getOwnClassRep();
   // An object without a class representation belongs to no class, so the answer is false rather
   // than a null access.
   return rep && rep->isKindOfNamed(className);
}
MarkReadingMethod(SimObject, isMemberOfClass);

DefineSimConsoleMethod(SimObject, isInNamespaceHierarchy, bool, ( const char* name ), , 3, 3,
                       "Test whether the namespace of this object is a direct or indirect child to the given "
                       "namespace.")
{
   // The walk starts at the object's own namespace, so its own name matches as well as those of
   // its ancestors. Case is ignored, and an object without a namespace gives false.
   for (Namespace* walk = object->getNamespace(); walk; walk = walk->mParent)
      if (compareTextNoCase(walk->displayName(), name) == 0)
         return true;
   return false;
}

DefineSimConsoleMethod(SimObject, isMethod, bool, ( const char* methodName ), , 3, 3,
                       "Test whether the given method is defined on this object.")
{
   return object->hasMethod(methodName);
}
MarkReadingMethod(SimObject, isMethod);

DefineSimConsoleMethod(SimObject, isField, bool, ( const char* fieldName ), , 3, 3,
                       "Test whether the given field is defined on this object.")
{
   return object->hasField(fieldName, true, true);
}

DefineSimMethod(SimObject, isNameChangeAllowed, bool, (), , 0, 0, "")
{
   // The flag holds the opposite of what script asks: a set nameLocked means that no change is
   // allowed. The setter below inverts its value for the same reason, so calling it without an
   // argument uses true and clears the flag.
   return !object->isFlagSet(SimObject::nameLocked);
}

DefineSimMethod(SimObject, setNameChangeAllowed, void, ( bool value ), ( true ), 2, 3, "")
{
   object->setFlag(SimObject::nameLocked, !value);
}

DefineSimMethod(SimObject, isEditorOnly, bool, (), , 0, 0, "Return true if the object is only used by the editor.")
{
   return object->isFlagSet(SimObject::editorOnly);
}

DefineSimMethod(SimObject, setEditorOnly, void, ( bool value ), ( true ), 2, 3,
                "Set/clear the editor-only flag on this object.")
{
   object->setFlag(SimObject::editorOnly, value);
}

DefineSimConsoleMethod(SimObject, isExpanded, bool, (), , 0, 0, "")
{
   return object->isFlagSet(SimObject::expanded);
}

DefineSimConsoleMethod(SimObject, setIsExpanded, void, ( bool state ), ( true ), 2, 3, "")
{
   object->setFlag(SimObject::expanded, state);
}

DefineSimMethod(SimObject, isSelected, bool, (), , 0, 0, "")
{
   return object->isSelected();
}

DefineSimMethod(SimObject, setIsSelected, void, ( bool state ), ( true ), 2, 3, "")
{
   object->markSelected(state);
}

DefineSimMethod(SimObject, setHidden, void, ( bool value ), ( true ), 2, 3, "Hide/unhide the object.")
{
   object->markHidden(value);
}

DefineSimMethod(SimObject, setLocked, void, ( bool value ), ( true ), 2, 3, "Lock/unlock the object in the editor.")
{
   object->markLocked(value);
}

DefineSimConsoleMethod(SimObject, getCanSave, bool, (), , 0, 0, "Get whether the object will be included in saves.")
{
   // The flag is stored in the negative, so an object that carries no flag is included in saves.
   return !object->isFlagSet(SimObject::notSavable);
}

DefineSimConsoleMethod(SimObject, setCanSave, void, ( bool value ), ( true ), 2, 3,
                       "Set whether the object will be included in saves.")
{
   object->allowSaving(value);
}

// --- fields ------------------------------------------------------------------------------------------------------------

DefineSimConsoleMethod(SimObject, getFieldValue, const char*, ( const char* fieldName, S32 index ), ( -1 ), 3, 4,
                       "Return the value of the given field on this object.")
{
   // Name and index may come in one text or apart: "pos[2]" and "pos" with index 2 reach the same
   // element. The default of -1 stands for no explicit index and so cannot be used as one.
   FieldReference field(fieldName, index);
   return object->lookupFieldValue(GlobalIntern::internRecent(field.name), field.indexText());
}
MarkReadingMethod(SimObject, getFieldValue);

DefineSimConsoleMethod(SimObject, setFieldValue, bool, ( const char* fieldName, const char* value, S32 index ),
                       ( -1 ), 4, 5, "Set the value of the given field on this object.")
{
   FieldReference field(fieldName, index);
   object->storeFieldValue(GlobalIntern::internRecent(field.name), field.indexText(), value);
   // The result is true whatever the store did, so it tells a script nothing about whether the
   // value was accepted.
   return true;
}

DefineSimConsoleMethod(SimObject, getFieldType, const char*, ( const char* fieldName ), , 3, 3,
                       "Get the console type code of the given field.")
{
   StringTableEntry name = intern(fieldName);
   S32 typeId;
   // A static field is looked for first and hides a dynamic one of the same name. A name found in
   // neither place falls to type id 0, and the answer is then the name registered for that id, or
   // empty if there is none.
   if (const ConsoleField* field = object->findField(name))
      typeId = field->type;
   else if (SimFieldDictionary* dictionary = object->getFieldDictionary())
      typeId = dictionary->typeIdOf(name);
   else
      typeId = 0;
   ConsoleBaseType* type = ConsoleBaseType::lookupById(typeId);
   return type ? type->typeName() : "";
}

DefineSimConsoleMethod(SimObject, setFieldType, void, ( const char* fieldName, const char* type ), , 4, 4,
                       "Set the console type code for the given field.")
{
   // Only dynamic fields can change their type, as a static field's type belongs to the class. An
   // object without a dictionary is left as it is, and none is created for it.
   if (SimFieldDictionary* dictionary = object->getFieldDictionary())
      dictionary->setFieldTypeByName(intern(fieldName), type);
}

DefineSimConsoleMethod(SimObject, getFieldCount, S32, (), , 0, 0, "Get the number of static fields on the object.")
{
   // Counts by the same test as dataFieldAt, so the indices 0 to count - 1 are exactly those that
   // getField can answer. Fields without elements count here, although the dump leaves them out.
   S32 count = 0;
   for (const ConsoleField& field : object->getFieldList())
      count += isDataField(field) ? 1 : 0;
   return count;
}

DefineSimConsoleMethod(SimObject, getField, const char*, ( S32 index ), , 3, 3,
                       "Retrieve the value of a static field by index.")
{
   const ConsoleField* field = dataFieldAt(object->getFieldList(), index);
   // The result is the field's name, which can be handed to getFieldValue. An index out of range
   // gives an empty text without a warning.
   return field ? field->name : "";
}

DefineSimConsoleMethod(SimObject, getDynamicFieldCount, S32, (), , 0, 0,
                       "Get the number of dynamic fields defined on the object.")
{
   S32 count = 0;
   for (SimFieldDictionaryCursor walk(object->getFieldDictionary()); walk.current(); walk.next())
      count++;
   return count;
}

DefineSimConsoleMethod(SimObject, getDynamicField, const char*, ( S32 index ), , 3, 3,
                       "Get a value of a dynamic field by index.")
{
   SimFieldDictionaryCursor walk(object->getFieldDictionary());
   // Each call walks from the start, so reading n dynamic fields by index takes time that grows
   // with the square of n. An index past the end stops the walk on a null entry.
   for (S32 i = 0; walk.current() && i < index; i++)
      walk.next();
   // A negative index never enters the loop above and would leave the walk on the first entry, so
   // it is turned into null here.
   SimFieldDictionary::Entry* entry = index >= 0 ? walk.current() : nullptr;
   if (!entry)
   {
      Con::warnPrintf("Invalid dynamic field index passed to SimObject::getDynamicField!");
      return "";
   }
   // The text goes into a buffer reserved from the console because it has to outlive this method.
   // Name and value share its 256 bytes with the tab and the terminator.
   char* result = Con::reserveReturnBuffer(256);
   formatText(result, 256, "%s\t%s", entry->slotName, entry->value() ? entry->value() : "");
   return result;
}

DefineSimConsoleMethod(SimObject, assignFieldsFrom, void, ( SimObject* fromObject ), , 3, 3,
                       "Copy fields from another object onto this one.")
{
   if (fromObject)
      object->assignFieldsFrom(fromObject);
}

// --- copies, saving and dumps --------------------------------------------------------------------------------------------

DefineSimMethod(SimObject, clone, SimObject*, (), , 0, 0, "Create a copy of this object.")
{
   return object->duplicate();
}

DefineSimMethod(SimObject, deepClone, SimObject*, (), , 0, 0, "Create a copy of this object and all its subobjects.")
{
   return object->duplicateDeep();
}

DefineSimConsoleMethod(SimObject, save, bool, ( const char* fileName, bool selectedOnly, const char* preAppendString ),
                       ( false, "" ), 3, 5, "Save out the object to the given file.")
{
   return object->saveToFile(fileName, selectedOnly, preAppendString);
}

DefineSimMethod(SimObject, dump, void, ( bool detailed ), ( false ), 2, 3,
                "Dump a description of all fields and methods defined on this object to the console.")
{
   object->dump(detailed);
}

DefineSimConsoleMethod(SimObject, dumpMethods, ArrayObject*, (), , 0, 0, "List the methods defined on this object.")
{
   return object->listMethods();
}

DefineSimConsoleMethod(SimObject, dumpClassHierarchy, void, (), , 0, 0, "")
{
   object->printClassHierarchy();
}

DefineSimMethod(SimObject, dumpGroupHierarchy, void, (), , 0, 0,
                "Dump the hierarchy of this object up to RootGroup to the console.")
{
   object->printIdentity();
}

// --- calls, scheduling and deletion ------------------------------------------------------------------------------------

// Script calls of a script method this way are made by the interpreter as method calls
// (Con::scriptMethodOfCall): the native makes the others.
static ConsoleConstructor gSimObjectCall("SimObject", "call", Con::callByName, "", 3, 0);

ConsoleMethod(SimObject, schedule, S32, 4, 0, "")
{
   // The delay is read as a decimal number and loses its fraction, so "1500.7" waits for 1500. It
   // is added to the current simulation time below, as the queue takes a point in time and not a
   // span.
   U32 delay = U32(S32(std::atof(argv[2])));
   Vector<const char*> arguments;
   // The event takes its arguments in calling order, method name first and object second, which is
   // the reverse of how schedule receives them. A call obj.schedule(100, "fire", 5) becomes
   // "fire", obj, 5.
   arguments.push_back(argv[3]);
   arguments.push_back(argv[1]);
   for (S32 i = 4; i < argc; i++)
      arguments.push_back(argv[i]);
   SimConsoleEvent* event = new SimConsoleEvent(S32(arguments.size()), arguments.address(), true);
   // The returned number identifies the queued event, so a script that may want to cancel it has
   // to keep it.
   return S32(Sim::queueEvent(object, event, Sim::currentTime() + delay));
}

ConsoleMethod(SimObject, delete, void, 2, 2, "")
{
   // The object may be gone once this returns, so nothing here may touch it afterwards.
   object->deleteFromScript(argv[1]);
}

bool isObjectDeletion(const NamespaceEntry* entry)
{
   // The type is tested first because it says which member of cb holds the function. The
   // comparison is with the function behind the delete method above, so changing that method's
   // name or return type means changing this line too.
   return entry->mType == NamespaceEntry::VoidCallbackType && entry->cb.mVoidCallbackFunc == cSimObjectdeletecaster;
}

bool isFieldValueStore(const NamespaceEntry* entry)
{
   // Works like isObjectDeletion, but for a method that returns bool: the type and the function
   // both have to follow the definition of setFieldValue.
   return entry->mType == NamespaceEntry::BoolCallbackType && entry->cb.mBoolCallbackFunc == _cSimObject_setFieldValue;
}

bool storesFieldPlainly(SimObject* object, const char* name)
{
   // A name with an index, or one FieldReference would cut, takes the interpreter's call.
   const size_t length = std::strlen(name);
   // The limit is the size of the buffer, terminator included: 1023 characters pass and 1024 do
   // not. An opening bracket alone is enough to refuse, even where FieldReference would keep the
   // text whole for lack of a closing one.
   if (!length || length >= sizeof(FieldReference::name) || std::strchr(name, '['))
      return false;
   return isPlainField(object, GlobalIntern::internRecent(name));
}

// --- namespaces -------------------------------------------------------------------------------------------------------------

DefineEngineFunction(linkNamespaces, bool, ( String childNSName, String parentNSName ), ,
                     "Links childNS to parentNS.\n\nLinks childNS to parentNS, or nothing if parentNS is NULL.\nWill "
                     "unlink the namespace from previous namespace if a parent already exists.\n@internal")
{
   if (childNSName.hasNoChars())
      return false;
   Namespace* child = Namespace::obtain(intern(childNSName.chars()));
   Namespace* parent = parentNSName.hasNoChars() ? nullptr : Namespace::obtain(intern(parentNSName.chars()));
   // Linking again to the same parent is a success without any change, so scripts may repeat the
   // call freely.
   if (parent && child->mParent == parent)
      return true;
   // A child has one parent at a time, so the old link has to go before a new one is set. If it
   // cannot be removed, the call fails and setParent is not tried.
   if (child->mParent && !child->unlinkClass(child->mParent))
      return false;
   // With an empty parent name the unlinking above was the whole task, and a child that had no
   // parent to begin with also gives true.
   return parent ? child->setParent(parent) : true;
}
// clang-format on
