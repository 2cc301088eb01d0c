// The script surface as a table: every console function and method (with its argument limits), class,
// field, engine-API export and engine-defined console variable that scripts and hosts are promised is
// registered. The table is tests/fixtures/surface/names.txt; the test walks all of it in one pass and
// names every line that does not hold.

#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/consoleTestSupport.h"
#include "support/testPaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct SurfaceLine
{
   U32 number = 0;
   std::vector<std::string> words;
};

/// The table's lines up to the first section header ("[awaited]", "[not built]"): the names below
/// it do not exist yet. Comments ('#') and blank lines are skipped.
std::vector<SurfaceLine> readTable(const std::string& path)
{
   std::vector<SurfaceLine> lines;
   std::ifstream file(path);
   std::string text;
   for (U32 number = 1; std::getline(file, text); number++)
   {
      if (!text.empty() && text[0] == '[')
         break;
      std::istringstream words(text);
      SurfaceLine line;
      line.number = number;
      for (std::string word; words >> word;)
         line.words.push_back(word);
      if (!line.words.empty() && line.words[0][0] != '#')
         lines.push_back(line);
   }
   return lines;
}

std::string limitsText(const Namespace::Entry* entry)
{
   return std::to_string(entry->mMinArgs) + " " + std::to_string(entry->mMaxArgs);
}

/// What is wrong with a function or method line ("" when it holds): missing, or other limits.
std::string checkEntry(Namespace* ns, const std::vector<std::string>& words, size_t nameAt)
{
   Namespace::Entry* entry = ns ? ns->entryNamed(ConsoleTest::intern(words[nameAt].c_str())) : nullptr;
   if (!entry)
      return "not registered";
   if (words.size() < nameAt + 3)
      return "";
   const std::string expected = words[nameAt + 1] + " " + words[nameAt + 2];
   return limitsText(entry) == expected ? "" : "limits " + limitsText(entry) + ", expected " + expected;
}

void* surfaceLibrary()
{
   static void* handle = dlopen(VL2Test::runPath("/lib/libVL2_64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
   return handle;
}

std::string checkLine(const SurfaceLine& line)
{
   const std::vector<std::string>& w = line.words;
   const std::string& kind = w[0];
   if (kind == "function" && w.size() >= 2)
      return checkEntry(Namespace::global(), w, 1);
   if (kind == "method" && w.size() >= 3)
   {
      Namespace* ns = Namespace::findExisting(ConsoleTest::intern(w[1].c_str()));
      return ns ? checkEntry(ns, w, 2) : "no namespace " + w[1];
   }
   if (kind == "class" && w.size() == 2)
      return AbstractClassRep::findByName(w[1].c_str()) ? "" : "not registered";
   if (kind == "field" && w.size() == 3)
   {
      const AbstractClassRep* rep = AbstractClassRep::findByName(w[1].c_str());
      if (!rep)
         return "no class " + w[1];
      return rep->findField(ConsoleTest::intern(w[2].c_str())) ? "" : "no such field";
   }
   if (kind == "export" && w.size() == 2)
   {
      void* library = surfaceLibrary();
      if (!library)
         return "library not loaded";
      return dlsym(library, w[1].c_str()) ? "" : "not exported";
   }
   if (kind == "variable" && w.size() == 2)
      return gEvalState.globalVars.lookup(ConsoleTest::intern(w[1].c_str())) ? "" : "not defined";
   return "malformed line";
}
} // namespace

TEST(ScriptSurface, EveryNameOfTheTableIsRegistered)
{
   const std::string path = VL2Test::sourcePath("/tests/fixtures/surface/names.txt");
   const std::vector<SurfaceLine> lines = readTable(path);
   ASSERT_GT(lines.size(), 100u) << path;
   ASSERT_NE(nullptr, surfaceLibrary()) << dlerror();
   std::string failures;
   U32 failed = 0;
   for (const SurfaceLine& line : lines)
   {
      const std::string problem = checkLine(line);
      if (problem.empty())
         continue;
      failed++;
      std::string text;
      for (const std::string& word : line.words)
         text += word + " ";
      failures += "line " + std::to_string(line.number) + ": " + text + "- " + problem + "\n";
   }
   EXPECT_EQ(0u, failed) << failures;
}
