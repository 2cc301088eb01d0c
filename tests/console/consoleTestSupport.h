#pragma once

// Helpers of the console tests: the console started once for the test program, calls of console
// functions by name, and a listener that keeps the level of every printed line.

#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "core/util/frameScratch.h"
#include "support/testSupport.h"

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace ConsoleTest
{
/// Starts the console once; tests share it and it is never shut down. Text conversions need the
/// frame scratch area, which the application's start-up provides otherwise.
inline void startConsole()
{
   if (!FrameScratch::isInitialized())
      FrameScratch::init(1u << 20);
   Con::startUp();
}

inline StringTableEntry intern(const char* text)
{
   InternTable::createGlobal();
   return gInternTable->intern(text);
}

/// How a name prints once interned: the intern table ignores letter case and keeps the first
/// spelling the process gave it, so a name a test writes as "nothing" prints as "Nothing" when
/// some earlier code wrote it so.
inline std::string spelling(const char* text)
{
   return intern(text);
}

/// The class text a class gives its namespace ("" without a namespace or a text).
inline std::string classText(const char* className)
{
   const Namespace* space = Con::namespaceByName(className);
   return space && space->mUsage ? space->mUsage : "";
}

/// The script example of a class's text: what stands between "@tsexample" and "@endtsexample"
/// ("" without one).
inline std::string classExample(const char* className)
{
   const std::string text = classText(className);
   const std::string open = "@tsexample\n";
   const size_t begin = text.find(open);
   const size_t end = begin == std::string::npos ? begin : text.find("@endtsexample", begin);
   return end == std::string::npos ? "" : text.substr(begin + open.size(), end - begin - open.size());
}

/// The whole contents of a file ("" when it cannot be read).
inline std::string readFile(const std::string& path)
{
   std::ifstream file(path, std::ios::binary);
   std::stringstream text;
   text << file.rdbuf();
   return text.str();
}

/// Calls the entry 'argv[0]' of a namespace (the global one by default) with the argument texts.
inline const char* call(std::initializer_list<const char*> args, Namespace* ns = nullptr)
{
   std::vector<const char*> argv(args);
   Namespace* where = ns ? ns : Namespace::global();
   NamespaceEntry* entry = where->entryNamed(intern(argv[0]));
   if (!entry)
      return nullptr;
   return entry->execute(S32(argv.size()), argv.data(), &gEvalState);
}

/// Replaces the object system's hooks while it lives.
class ObjectHooksOverride
{
public:
   explicit ObjectHooksOverride(const Con::ObjectHooks& hooks) : mSaved(Con::objectHooks())
   {
      Con::setObjectHooks(hooks);
   }
   ~ObjectHooksOverride() { Con::setObjectHooks(mSaved); }

private:
   Con::ObjectHooks mSaved;
};

/// Keeps the global variables whose names match the patterns ("$pref::Server::*") and puts them back
/// when it goes; those made meanwhile read as empty again. The console lives as long as the test
/// program, so a test that sets a preference leaves it to every later test otherwise.
class SavedVariables
{
public:
   explicit SavedVariables(std::initializer_list<const char*> patterns) : mPatterns(patterns)
   {
      for (const char* pattern : mPatterns)
         gEvalState.globalVars.exportVariablesToLists(pattern, &mNames, nullptr);
      for (const String& name : mNames)
         mValues.push_back(String(Con::readVariable(name.chars())));
   }
   ~SavedVariables()
   {
      Vector<String> now;
      for (const char* pattern : mPatterns)
         gEvalState.globalVars.exportVariablesToLists(pattern, &now, nullptr);
      for (const String& name : now)
         Con::writeVariable(name.chars(), "");
      for (U32 i = 0; i < mNames.size(); i++)
         Con::writeVariable(mNames[i].chars(), mValues[i].chars());
   }
   SavedVariables(const SavedVariables&) = delete;
   SavedVariables& operator=(const SavedVariables&) = delete;

private:
   std::vector<const char*> mPatterns;
   Vector<String> mNames;
   Vector<String> mValues;
};

/// Collects (level, text) of every printed line while it lives; the printer is active meanwhile.
class LevelCapture
{
public:
   struct Line
   {
      U32 level;
      std::string text;
   };

   LevelCapture()
   {
      lines().clear();
      Con::attachLineListener(listen);
   }
   ~LevelCapture() { Con::detachLineListener(listen); }

   const std::vector<Line>& all() const { return lines(); }
   bool has(U32 level, const std::string& text) const
   {
      for (const Line& line : lines())
         if (line.level == level && line.text == text)
            return true;
      return false;
   }
   void clear() { lines().clear(); }

private:
   static std::vector<Line>& lines()
   {
      static std::vector<Line> collected;
      return collected;
   }
   static void listen(U32 level, const char* text) { lines().push_back(Line{level, text}); }

   VL2Test::ConsoleCapture mActivePrinter;
};
/// The names of the class's fields in the inspector group of that name, in their order.
inline std::vector<std::string> groupFieldNames(const AbstractClassRep* rep, const char* groupName)
{
   std::vector<std::string> names;
   const char* group = nullptr;
   for (const AbstractClassRep::Field& field : rep->fieldList())
   {
      if (field.type == AbstractClassRep::StartGroupFieldType)
         group = field.groupName;
      else if (field.type == AbstractClassRep::EndGroupFieldType)
         group = nullptr;
      else if (group && std::string(group) == groupName)
         names.push_back(field.name);
   }
   return names;
}
} // namespace ConsoleTest
