// Every static registration the engine's sources make must be present in libVL2_64.so: the test
// program links the engine's objects directly and compares its own registrations with those the
// shared library reports. Registrations made only by test sources carry "Test" or "test" in their
// names and are not expected in the library.

#include "platform/types.h"
#include "support/testPaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <set>
#include <string>
#include <vector>

// C linkage keeps the symbol unmangled, so dlsym can find the library's copy under this same plain
// name.
extern "C" const char* korvex_registeredName(U32 kind, U32 index);

namespace
{
typedef const char* (*RegisteredNameQuery)(U32 kind, U32 index);

// Indexed by the kind number passed to the query, so the order matters: kind 3 is "engine
// function", which the second test asks for by number.
const char* const kKindNames[] = {"console function", "console class", "console type", "engine function",
                                  "engine type"};

// Walks the indices from 0 until the query returns null. An empty name is skipped without ending
// the walk, and names registered twice collapse into one entry.
std::set<std::string> namesOf(RegisteredNameQuery query, U32 kind)
{
   std::set<std::string> names;
   for (U32 i = 0;; i++)
   {
      const char* name = query(kind, i);
      if (!name)
         break;
      if (*name)
         names.insert(name);
   }
   return names;
}

bool isTestOnly(const std::string& name)
{
   return name.find("Test") != std::string::npos || name.find("test") != std::string::npos;
}

void* openLibrary()
{
   // Loaded once and never closed, so both tests share one handle. RTLD_NOW makes an unresolved
   // symbol fail here instead of at a later call.
   static void* handle = dlopen(VL2Test::runPath("/lib/libVL2_64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
   return handle;
}
} // namespace

TEST(RegistrationManifest, TheSharedLibraryKeepsEveryRegistration)
{
   void* library = openLibrary();
   ASSERT_NE(nullptr, library) << dlerror();
   auto libraryQuery = reinterpret_cast<RegisteredNameQuery>(dlsym(library, "korvex_registeredName"));
   ASSERT_NE(nullptr, libraryQuery);

   for (U32 kind = 0; kind < 5; kind++)
   {
      std::set<std::string> inLibrary = namesOf(libraryQuery, kind);
      std::set<std::string> inProgram = namesOf(korvex_registeredName, kind);
      // If both sets were empty, the two loops below would pass without checking anything.
      EXPECT_FALSE(inLibrary.empty()) << kKindNames[kind];
      for (const std::string& name : inProgram)
      {
         if (!isTestOnly(name))
         {
            EXPECT_TRUE(inLibrary.count(name))
                << kKindNames[kind] << " " << name << " is missing from the library";
         }
      }
      // No exemption for test names in this direction: whatever the library reports must also be
      // registered in the program.
      for (const std::string& name : inLibrary)
         EXPECT_TRUE(inProgram.count(name))
             << kKindNames[kind] << " " << name << " is unknown to the test program";
   }
}

TEST(RegistrationManifest, EveryEngineFunctionIsExportedByName)
{
   void* library = openLibrary();
   ASSERT_NE(nullptr, library) << dlerror();
   auto libraryQuery = reinterpret_cast<RegisteredNameQuery>(dlsym(library, "korvex_registeredName"));
   ASSERT_NE(nullptr, libraryQuery);

   std::set<std::string> functions = namesOf(libraryQuery, 3);
   // Known names guard against an empty or partial list, which the export loop below would accept.
   for (const char* sample : {"fnlog", "fnisClass", "fnactivatePackage", "fnEngineObject_release",
                              "fnEngineTypeInfo_staticGetType", "fnConsoleObject_staticGetType"})
      EXPECT_TRUE(functions.count(sample)) << sample;
   for (const std::string& symbol : functions)
      EXPECT_NE(nullptr, dlsym(library, symbol.c_str())) << symbol << " is not exported";
}
