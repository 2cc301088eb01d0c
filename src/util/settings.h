#pragma once

// Settings: named preferences of the editors and tools in a tree of groups, written to and read
// from an XML file. Each setting is a dynamic field of the object named by its full path
// ("Grid/snapSize"); its default sits beside it in the field of the same name followed by
// "_default". A stack of current groups lets scripts use short names. Main thread only.
//
// Settings file:
//   <?xml version="1.0" encoding="utf-8" standalone="yes" ?>
//   <ObjectName>
//      <Setting name="top">value</Setting>          settings of a level first,
//      <Group name="Grid">                          then its groups, nested alike
//         <Setting name="snapSize">1</Setting>
//      </Group>
//   </ObjectName>
// Defaults and "_type" fields are not written. An unnamed object uses its class name, "Settings",
// as the root element.

#include "console/simObject.h"
#include "core/util/str.h"
#include "core/util/vector.h"

class SimXMLDocument;

class Settings : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(Settings);

   static void initPersistFields();

   /// An empty value removes the setting.
   void setValue(const char* name, const char* value);
   /// Sets the default and drops the setting's "_type" field.
   void setDefaultValue(const char* name, const char* value);
   /// The value when not empty, else the default when not empty, else the fallback.
   const char* value(const char* name, const char* fallback);
   void remove(const char* name, bool includeDefaults);

   void beginGroup(const char* group, bool fromStart);
   void endGroup();
   void clearGroups();
   /// The current groups joined with "/", interned.
   StringTableEntry getCurrentGroups() const;

   /// Starts a search over the settings whose group is the pattern (or, deep, contains it); the
   /// first full name found, or "".
   const char* findFirstValue(const char* pattern, bool deepSearch, bool includeDefaults);
   const char* findNextValue();

   bool writeFile();
   bool readFile();

private:
   /// The current groups, "/" and the name.
   String fullName(const char* name) const;
   const char* rootElementName() const;
   void storeSetting(const String& fullName, const char* value);
   /// Removes the dynamic fields the test accepts (by field name).
   template<class Test> void removeFieldsWhere(Test&& test);
   void readLevel(SimXMLDocument& document, const String& prefix);

   String mFile;
   Vector<String> mGroupStack;
   S32 mSearchPosition = 0;
   Vector<String> mSearchResults;
};
