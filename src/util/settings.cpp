/*
 * Keeps each setting as a dynamic field of a sim object under its full path and moves the whole
 * set to and from an XML file. Names given to the value methods pass through fullName, which puts
 * the open groups in front, before the field is reached with static fields switched off. Writing
 * sorts the flat names into a temporary tree and emits it as nested elements; reading walks the
 * elements and joins the paths again. The group stack and the search results live between calls,
 * so each beginGroup wants an endGroup, and findFirstValue comes before findNextValue.
 */
#include "util/settings.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simFieldDictionary.h"
#include "console/simObjectTypes.h"
#include "console/simXMLDocument.h"
#include "console/xmlText.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

IMPLEMENT_CONOBJECT(Settings);
SIM_REF_TYPE(Settings);
DefineSimCreateExport(Settings);

namespace
{
// Gives one pointer per name, which the field calls take and remove compares with ==. The table is
// created before gInternTable is used, so the first caller needs no set-up.
StringTableEntry intern(const char* text)
{
   InternTable::createGlobal();
   return gInternTable->intern(text);
}

/// Switches the object's static-field access off while it lives, so that a setting named like a
/// field of the class (such as "file") is always a dynamic field.
class DynamicFieldsOnly
{
public:
   explicit DynamicFieldsOnly(SimObject* object) : mObject(object)
   {
      mObject->setFlag(SimObject::staticFieldAccess, false);
   }
   // Sets the flag to true whatever it was before, so two of these must not nest on one object:
   // the end of the inner one would open the static fields for the rest of the outer scope.
   ~DynamicFieldsOnly() { mObject->setFlag(SimObject::staticFieldAccess, true); }
   DynamicFieldsOnly(const DynamicFieldsOnly&) = delete;
   DynamicFieldsOnly& operator=(const DynamicFieldsOnly&) = delete;

private:
   SimObject* mObject;
};

/// The group part of a full name: the text before its last "/", or the whole name without one.
std::string groupPartOf(const char* name)
{
   // "Grid/Snap/size" gives "Grid/Snap", while "top" gives "top", so a search for the group "top"
   // also finds an ungrouped setting of that name.
   const char* slash = std::strrchr(name, '/');
   return slash ? std::string(name, slash) : std::string(name);
}

/// The group tree that a write builds from the full names.
struct SettingsNode
{
   std::string name;
   std::vector<std::unique_ptr<SettingsNode>> groups;
   std::vector<std::pair<std::string, std::string>> settings;

   // Finds the child group or creates it, so names that share a group end up in one element
   // whatever order the fields come in. The nodes are held by pointer, so the address returned
   // stays valid when the vector grows.
   SettingsNode* group(const std::string& groupName)
   {
      for (const std::unique_ptr<SettingsNode>& child : groups)
         if (child->name == groupName)
            return child.get();
      groups.push_back(std::make_unique<SettingsNode>());
      groups.back()->name = groupName;
      return groups.back().get();
   }

   /// Files a setting under its full name; empty parts of the path stay at the same level. False
   /// when its groups nest deeper than a settings file can hold (the root element, the groups and
   /// the setting itself are elements of one XML document).
   bool add(const char* fullName, const char* value)
   {
      SettingsNode* node = this;
      // Counts the root and the setting's own element; each non-empty group adds one, so
      // "Grid/Snap/size" reaches 4.
      U32 depth = 2;
      const char* part = fullName;
      for (const char* slash; (slash = std::strchr(part, '/')) != nullptr; part = slash + 1)
         if (slash > part)
         {
            if (++depth > XMLText::MaxDepth)
               return false;
            node = node->group(std::string(part, slash));
         }
      // What follows the last slash is the setting's own name. "a//b" lands as "b" in group "a",
      // and a name without a slash lands directly in this node.
      node->settings.emplace_back(part, value);
      return true;
   }

   /// Settings first, then the groups, each group as an element holding the same.
   void emit(SimXMLDocument& document) const
   {
      for (const auto& setting : settings)
      {
         // Each push is matched by a pop, which brings the document back to this level. Without it
         // the next element would nest inside this one.
         document.pushNewElement("Setting");
         document.setAttribute("name", setting.first.c_str());
         document.addText(setting.second.c_str());
         document.popElement();
      }
      for (const std::unique_ptr<SettingsNode>& child : groups)
      {
         document.pushNewElement("Group");
         document.setAttribute("name", child->name.c_str());
         child->emit(document);
         document.popElement();
      }
   }
};

/// A registered XML document that is deleted with this holder.
class TemporaryDocument
{
public:
   TemporaryDocument() : mDocument(new SimXMLDocument()) { mDocument->registerWithSim(); }
   // Runs on the early returns of readFile too, so a failed read leaves no document registered.
   ~TemporaryDocument() { mDocument->deleteObject(); }
   TemporaryDocument(const TemporaryDocument&) = delete;
   TemporaryDocument& operator=(const TemporaryDocument&) = delete;
   SimXMLDocument& operator*() const { return *mDocument; }
   SimXMLDocument* operator->() const { return mDocument; }

private:
   SimXMLDocument* mDocument;
};
} // namespace

void Settings::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Settings);
   // This static field holds the path that writeFile and readFile use. setValue("file", ...) does
   // not change it, because storeSetting writes a dynamic field of the same name.
   registerField("file", TypeRealString, Offset(mFile, Settings),
                 "The file path and name to be saved to and loaded from.");
   Parent::initPersistFields();
}

// --- values ---------------------------------------------------------------------------------------------

String Settings::fullName(const char* name) const
{
   if (mGroupStack.empty())
      return name;
   // With "Grid" open, "snapSize" becomes "Grid/snapSize", and a null or empty name gives "Grid"
   // alone.
   String full = getCurrentGroups();
   if (name && *name)
      full = full + "/" + name;
   return full;
}

// Takes a full path and adds no groups, because readLevel passes paths that are already complete.
void Settings::storeSetting(const String& fullName, const char* value)
{
   DynamicFieldsOnly dynamicOnly(this);
   storeFieldValue(intern(fullName.chars()), nullptr, value);
}

void Settings::setValue(const char* name, const char* value)
{
   storeSetting(fullName(name), value);
}

void Settings::setDefaultValue(const char* name, const char* value)
{
   const String full = fullName(name);
   // The default is a field of its own, so it stays in place while the setting itself is set and
   // removed.
   storeSetting(full + "_default", value);
   storeSetting(full + "_type", "");
}

const char* Settings::value(const char* name, const char* fallback)
{
   const String full = fullName(name);
   DynamicFieldsOnly dynamicOnly(this);
   const char* found = lookupFieldValue(intern(full.chars()), nullptr);
   // A missing setting reads as empty text. With "Grid/snapSize" unset and "Grid/snapSize_default"
   // at 1, the answer is 1 whatever the fallback.
   if (!*found)
      found = lookupFieldValue(intern((full + "_default").chars()), nullptr);
   return *found ? found : fallback;
}

template<class Test> void Settings::removeFieldsWhere(Test&& test)
{
   SimFieldDictionary* fields = getFieldDictionary();
   if (!fields)
      return;
   // The names are collected first because storing "" removes the entry, which must not happen
   // under a cursor that is still walking the dictionary.
   Vector<StringTableEntry> doomed;
   for (SimFieldDictionaryCursor cursor(fields); cursor.current(); cursor.next())
      if (test(cursor.current()->slotName))
         doomed.push_back(cursor.current()->slotName);
   for (StringTableEntry name : doomed)
      fields->setField(name, "");
}

void Settings::remove(const char* name, bool includeDefaults)
{
   const String full = fullName(name);
   // With no group open, an empty name means the whole object: the defaults go too, whatever
   // includeDefaults says.
   if (full.byteLength() == 0)
   {
      removeFieldsWhere([](StringTableEntry) { return true; });
      return;
   }
   // Names are interned without regard to letter case, so equal texts are the same entry.
   const StringTableEntry setting = intern(full.chars());
   // A null here matches no field, so without includeDefaults the default stays and value falls
   // back to it.
   const StringTableEntry defaultValue = includeDefaults ? intern((full + "_default").chars()) : nullptr;
   removeFieldsWhere([&](StringTableEntry field) { return field == setting || field == defaultValue; });
}

// --- groups ---------------------------------------------------------------------------------------------

void Settings::beginGroup(const char* group, bool fromStart)
{
   if (fromStart)
      mGroupStack.clear();
   // One call makes one entry even when the text holds a slash: "Grid/Snap" pushed at once is
   // closed by a single endGroup. Groups dropped by fromStart do not come back at endGroup.
   mGroupStack.push_back(group);
}

void Settings::endGroup()
{
   // A surplus endGroup does nothing.
   if (!mGroupStack.empty())
      mGroupStack.pop_back();
}

void Settings::clearGroups()
{
   mGroupStack.clear();
}

StringTableEntry Settings::getCurrentGroups() const
{
   String joined;
   for (U32 i = 0; i < mGroupStack.size(); i++)
      joined = i ? joined + "/" + mGroupStack[i] : mGroupStack[i];
   // "Grid" and then "Snap" give "Grid/Snap", and an empty stack gives "". Interning lets the
   // returned pointer outlive the local string.
   return intern(joined.chars());
}

// --- searches -------------------------------------------------------------------------------------------

const char* Settings::findFirstValue(const char* pattern, bool deepSearch, bool includeDefaults)
{
   // Cleared before any early return, so that after a failed search findNextValue answers "" and
   // not names from the search before.
   mSearchResults.clear();
   SimFieldDictionary* fields = getFieldDictionary();
   if (!fields)
      return "";
   for (SimFieldDictionaryCursor cursor(fields); cursor.current(); cursor.next())
   {
      const char* name = cursor.current()->slotName;
      const std::string group = groupPartOf(name);
      // For "Grid", a plain search takes "Grid/size" but not "Grid/Snap/size". A deep search takes
      // both, and also "MyGrid/size", since the pattern may sit anywhere in the group part.
      const bool matches = deepSearch ? group.find(pattern) != std::string::npos : group == pattern;
      if (matches && (includeDefaults || !std::strstr(name, "_default")))
         mSearchResults.push_back(name);
   }
   if (mSearchResults.empty())
   {
      Con::errorPrintf("findFirstValue() : Pattern not found");
      return "";
   }
   mSearchPosition = 0;
   return Con::cstringToReturnBuffer(mSearchResults[0].chars());
}

const char* Settings::findNextValue()
{
   // The position stays on the last result, so further calls keep answering "" until a new search
   // starts.
   if (U32(mSearchPosition + 1) >= mSearchResults.size())
      return "";
   mSearchPosition++;
   return Con::cstringToReturnBuffer(mSearchResults[U32(mSearchPosition)].chars());
}

// --- the file -------------------------------------------------------------------------------------------

const char* Settings::rootElementName() const
{
   // Writing and reading both use this name, so an object renamed in between does not find its
   // root element in the old file.
   return getName() ? getName() : getClassName();
}

bool Settings::writeFile()
{
   SimFieldDictionary* fields = getFieldDictionary();
   if (!fields || fields->entryCount() == 0)
      return false;
   // The whole tree is built before the document, so a name that nests too deep ends the write
   // before the file is touched. An object that holds only defaults still writes an empty root
   // element.
   SettingsNode root;
   for (SimFieldDictionaryCursor cursor(fields); cursor.current(); cursor.next())
   {
      const SimFieldDictionary::Entry* field = cursor.current();
      if (!std::strstr(field->slotName, "_default") && !std::strstr(field->slotName, "_type") &&
          !root.add(field->slotName, field->value() ? field->value() : ""))
      {
         Con::errorPrintf("Settings::write - %.64s... nests more than %u groups deep; nothing was written",
                          field->slotName, XMLText::MaxDepth - 2);
         return false;
      }
   }

   TemporaryDocument document;
   document->addHeader();
   document->pushNewElement(rootElementName());
   root.emit(*document);
   return document->saveFile(mFile.chars());
}

bool Settings::readFile()
{
   TemporaryDocument document;
   // A file that cannot be loaded leaves the current settings as they are.
   if (!document->loadFile(mFile.chars()))
      return false;
   // Defaults survive a read; every other setting is replaced by the file's.
   removeFieldsWhere([](StringTableEntry field) { return !String(field).endsWithNoCase("_default"); });
   if (!document->pushFirstChildElement(rootElementName()))
      return false;
   // Paths start empty at the root element; groups opened with beginGroup play no part in reading.
   readLevel(*document, String());
   return true;
}

void Settings::readLevel(SimXMLDocument& document, const String& prefix)
{
   // pushChildElement steps into the child at the index and fails past the last one, which ends
   // the loop. The pop below must run for unknown elements too, because the index counts from the
   // parent.
   for (S32 index = 0; document.pushChildElement(index); index++)
   {
      const std::string element = document.elementValue();
      const char* name = document.attribute("name");
      // Inside the group "Grid", a setting "snapSize" gets the path "Grid/snapSize".
      const String path = prefix.byteLength() == 0 ? String(name) : prefix + "/" + name;
      if (element == "Group")
         readLevel(document, path);
      else if (element == "Setting")
         storeSetting(path, document.getText());
      document.popElement();
   }
}

// --- console methods ------------------------------------------------------------------------------------

ConsoleMethod(Settings, setValue, void, 3, 4, "")
{
   // argv[2] is the first script argument, and argc counts the two entries before it. Without a
   // value the setting is removed.
   object->setValue(argv[2], argc > 3 ? argv[3] : "");
}

ConsoleMethod(Settings, setDefaultValue, void, 4, 4, "")
{
   object->setDefaultValue(argv[2], argv[3]);
}

ConsoleMethod(Settings, value, const char*, 3, 4, "")
{
   return object->value(argv[2], argc > 3 ? argv[3] : "");
}

ConsoleMethod(Settings, remove, void, 3, 4, "")
{
   object->remove(argv[2], argc > 3 && Con::textToBool(argv[3]));
}

ConsoleMethod(Settings, beginGroup, void, 3, 4, "")
{
   object->beginGroup(argv[2], argc > 3 && Con::textToBool(argv[3]));
}

ConsoleMethod(Settings, endGroup, void, 2, 2, "")
{
   object->endGroup();
}

ConsoleMethod(Settings, clearGroups, void, 2, 2, "")
{
   object->clearGroups();
}

ConsoleMethod(Settings, getCurrentGroups, const char*, 2, 2, "")
{
   return object->getCurrentGroups();
}

ConsoleMethod(Settings, findFirstValue, const char*, 2, 5, "")
{
   // Without a pattern no search starts, and the results of an earlier one stay available to
   // findNextValue.
   if (argc < 3)
      return "";
   return object->findFirstValue(argv[2], argc > 3 && Con::textToBool(argv[3]),
                                 argc > 4 && Con::textToBool(argv[4]));
}

ConsoleMethod(Settings, findNextValue, const char*, 2, 2, "")
{
   return object->findNextValue();
}

ConsoleMethod(Settings, write, bool, 2, 2, "")
{
   return object->writeFile();
}

ConsoleMethod(Settings, read, bool, 2, 2, "")
{
   return object->readFile();
}
