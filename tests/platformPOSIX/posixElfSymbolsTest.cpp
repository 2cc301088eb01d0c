/*
 * Checks that mangled ELF symbols become readable C++ names and that an address leads back to the
 * function holding it. The name cases pass strings straight to undecorateNameOnly. The address
 * case uses the running program itself: locate turns a pointer into a file path and file offset
 * through the process's memory map, and findFunction looks in that file for the symbol around the
 * offset.
 */
#include "platformPOSIX/posixElfSymbols.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

TEST(ElfSymbolsTest, NameOnlyFormsOfCppNames)
{
   struct Case
   {
      const char* symbol;
      const char* name;
   } cases[] = {
       {"_ZN6Korvex4Path7setRootEPKc", "Korvex::Path::setRoot"},
       {"_Z3foov", "foo"},
       {"_ZL12crashHandleriP9siginfo_tPv", "crashHandler"},
       {"_ZSt9terminatev", "std::terminate"},
       {"_ZNSt9exceptionD2Ev", "std::exception::~exception"},
       {"_ZN4FileC1Ev", "File::File"},
       {"_ZNK6String5charsEv", "String::chars"},
       {"_ZN12_GLOBAL__N_114crashByWritingEv", "(anonymous namespace)::crashByWriting"},
       {"_ZN6String4trimB5cxx11Ev", "String::trim"},
   };
   for (const Case& c : cases)
   {
      // The stale text proves that the call writes the buffer itself, also where it returns false.
      char name[256] = "stale";
      EXPECT_TRUE(ElfSymbols::undecorateNameOnly(c.symbol, name, sizeof(name))) << c.symbol;
      EXPECT_STREQ(name, c.name) << c.symbol;
   }

   // Names this does not read come back empty, so callers show the symbol as it is.
   for (const char* symbol :
        {"main", "_ZN7testing8internal2IfINS_4TestEvEET0_PT_", "_ZN3FooC", "_ZN5Shortxx", "_ZN99tooShortE"})
   {
      char name[256] = "stale";
      EXPECT_FALSE(ElfSymbols::undecorateNameOnly(symbol, name, sizeof(name))) << symbol;
      EXPECT_STREQ(name, "") << symbol;
   }

   // Eight bytes hold seven characters and the terminator, so "Korvex::Path::setRoot" is cut to
   // "Korvex:", and a cut name still counts as success.
   char small[8];
   EXPECT_TRUE(ElfSymbols::undecorateNameOnly("_ZN6Korvex4Path7setRootEPKc", small, sizeof(small)));
   EXPECT_STREQ(small, "Korvex:");
}

namespace
{
// Without inlining, the function keeps a body and an address of its own to look up.
__attribute__((noinline)) int symbolReaderProbe(int x)
{
   return x * 3 + 1;
}

// The mapping of this program that holds 'address': its file and the address's offset in it.
bool locate(const void* address, std::string* file, unsigned long long* fileOffset)
{
   FILE* maps = std::fopen("/proc/self/maps", "re");
   char line[4096];
   bool found = false;
   while (!found && std::fgets(line, sizeof(line), maps))
   {
      unsigned long long start, end, offset;
      char path[2048] = "";
      // Fields read with %* are not counted, so 3 means start, end and offset were read. A mapping
      // without a path gives just that and leaves path empty.
      if (std::sscanf(line, "%llx-%llx %*s %llx %*s %*s %2047s", &start, &end, &offset, path) < 3)
         continue;
      unsigned long long at = reinterpret_cast<unsigned long long>(address);
      // The end is exclusive. For a mapping at 0x1000 with offset 0x2000, address 0x1010 gives
      // file offset 0x2010.
      if (at >= start && at < end)
      {
         *file = path;
         *fileOffset = at - start + offset;
         found = true;
      }
   }
   std::fclose(maps);
   return found;
}
} // namespace

TEST(ElfSymbolsTest, FindsTheFunctionHoldingAnAddress)
{
   EXPECT_EQ(symbolReaderProbe(2), 7);
   std::string file;
   unsigned long long offset = 0;
   // One byte past the start, so the look-up must match a range and report a distance of 1.
   const char* inside = reinterpret_cast<const char*>(&symbolReaderProbe) + 1;
   ASSERT_TRUE(locate(inside, &file, &offset));
   char name[1024];
   U64 fromStart = 0;
   ASSERT_TRUE(ElfSymbols::findFunction(file.c_str(), offset, name, sizeof(name), &fromStart));
   EXPECT_NE(std::strstr(name, "symbolReaderProbe"), nullptr) << name;
   EXPECT_EQ(fromStart, 1u);

   EXPECT_FALSE(ElfSymbols::findFunction("/nonexistent/file", offset, name, sizeof(name), &fromStart));
   // This one can be opened, but it is text and not an ELF file.
   EXPECT_FALSE(ElfSymbols::findFunction("/proc/self/maps", 0, name, sizeof(name), &fromStart));
}
