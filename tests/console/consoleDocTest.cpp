/*
 * Checks how argument lists, descriptions and prototypes are derived from a namespace entry, and
 * how the console dump functions print them. The plain tests fill a NamespaceEntry by hand and
 * read its strings back, while the dump tests create functions or namespaces in a running console
 * and compare the captured log lines. Namespaces created by one test can stay for the next, so the
 * dump tests look for their own lines in the output instead of expecting a fixed whole.
 */
#include "console/consoleDoc.h"

#include "console/consoleInternal.h"
#include "console/scriptTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using ScriptRunTest::ScriptFixture;

// One usage text and the two parts expected from it. A null usage stands for an entry without text
// and gives two empty strings, not null ones.
struct DocCase
{
   const char* usage;
   const char* docString;
   const char* arguments;
};

// A list counts as arguments only when it opens the text, after optional blanks, and is closed.
// Otherwise the whole text stays the description and the arguments are empty.
TEST(ConsoleDoc, EntryTextsSplitTheLeadingArgumentList)
{
   // The second row needs a real scan: the parentheses inside the quotes are skipped, the escaped
   // quote does not end the string, and the nested (n) is counted, so the list ends at the second
   // unquoted closing parenthesis. The " - " of the first row belongs to neither part.
   const DocCase cases[] = {
       {"(a, b) - Does x.", "Does x.", "(a, b)"},
       {"  (obj, \"(not\\\" a paren)\", (n)) rest", "rest", "(obj, \"(not\\\" a paren)\", (n))"},
       {"No argument list.", "No argument list.", ""},
       {"Line one\n(a) later", "Line one\n(a) later", ""},
       {"(unclosed - text", "(unclosed - text", ""},
       {nullptr, "", ""},
   };
   for (const DocCase& c : cases)
   {
      NamespaceEntry entry;
      entry.mType = NamespaceEntry::VoidCallbackType;
      entry.mUsage = c.usage;
      EXPECT_STREQ(entry.getDocString().chars(), c.docString) << (c.usage ? c.usage : "null");
      EXPECT_STREQ(entry.getArgumentsString().chars(), c.arguments) << (c.usage ? c.usage : "null");
   }
}

TEST(ConsoleDoc, BriefDescriptionIsTheFirstLine)
{
   NamespaceEntry entry;
   // The argument list and its dash come off before the text is split. The newline that ends the
   // first line is dropped, and later ones stay in the rest.
   entry.mUsage = "(x) - First line.\nSecond line.\nThird.";
   String rest;
   EXPECT_STREQ(entry.getBriefDescription(&rest).chars(), "First line.");
   EXPECT_STREQ(rest.chars(), "Second line.\nThird.");
   // The same rest string is passed again, so a text without a newline has to empty it. Otherwise
   // the two lines of the first call would remain.
   entry.mUsage = "Only one line.";
   EXPECT_STREQ(entry.getBriefDescription(&rest).chars(), "Only one line.");
   EXPECT_STREQ(rest.chars(), "");
}

TEST(ConsoleDoc, HeaderArgumentsGetTheirDefaults)
{
   // Four parameters meet three defaults, which are matched from the right: x gets 1.5, mode gets
   // "a, b", noCalls gets false and fileName gets none. The comma inside the quotes must not split
   // a default.
   ConsoleFunctionHeader header("const char*",
                                "( const char* fileName, bool noCalls, const char* mode, F32 x )",
                                "( false, \"a, b\", 1.5 )");
   NamespaceEntry entry;
   entry.mType = NamespaceEntry::StringCallbackType;
   entry.mFunctionName = ConsoleTest::intern("load");
   entry.mHeader = &header;
   EXPECT_STREQ(entry.getArgumentsString().chars(), "(  fileName,  noCalls=false,  mode=\"a, b\",  x=1.5 )");
   EXPECT_STREQ(entry.getPrototypeString().chars(),
                "string load(  fileName,  noCalls=false,  mode=\"a, b\",  x=1.5 )");

   // The entry keeps a plain pointer to its header, so this object has to live until the call
   // below is done.
   ConsoleFunctionHeader none("void", "()", "");
   entry.mHeader = &none;
   EXPECT_STREQ(entry.getArgumentsString().chars(), "()");

   // Without a header the arguments come from the usage text and the return word from mType, so
   // the prototype changes from string to int while the name stays.
   entry.mHeader = nullptr;
   entry.mUsage = "(a, b) - text";
   entry.mType = NamespaceEntry::IntCallbackType;
   EXPECT_STREQ(entry.getPrototypeString().chars(), "int load(a, b)");
}

TEST(ConsoleDoc, NativeTypesMapToScriptWords)
{
   // Qualifiers, references and pointer marks are dropped, with or without a blank before the
   // star. Character pointers become string, and signed and unsigned integers share the word int.
   const char* const cases[][2] = {
       {"const char*", "string"},
       {"char *", "string"},
       {"S32", "int"},
       {"U32", "int"},
       {"F32", "float"},
       {"bool", "bool"},
       {"SimObject*", "SimObject"},
       {"const Point3F&", "Point3F"},
       {"void", "void"},
   };
   ConsoleTest::startConsole();
   for (const auto& c : cases)
      EXPECT_STREQ(Con::scriptTypeOfNativeType(c[0]), c[1]) << c[0];
}

// Gives a test the lines that one script call printed. Both searches compare whole lines, so
// indentation and doubled blanks matter.
class ConsoleDocDump : public ScriptFixture
{
protected:
   // The first takeLines throws away what earlier calls left, so the result holds the output of
   // this text only.
   std::vector<std::string> run(const char* text)
   {
      takeLines();
      eval(text);
      return takeLines();
   }
   static bool has(const std::vector<std::string>& lines, const std::string& line)
   {
      return std::find(lines.begin(), lines.end(), line) != lines.end();
   }
   // A line that is not found gives lines.size(), so check the result before using it as an index.
   static size_t indexOf(const std::vector<std::string>& lines, const std::string& line)
   {
      return size_t(std::find(lines.begin(), lines.end(), line) - lines.begin());
   }
};

TEST_F(ConsoleDocDump, FunctionsListScriptAndEngineFunctions)
{
   eval("function docDumpF(%a, %b) { return %a; }");
   std::vector<std::string> all = run("dumpConsoleFunctions();");
   ASSERT_FALSE(all.empty());
   EXPECT_TRUE(has(all, "namespace Global {"));
   // Script parameters lose their % and are shown as string. The parentheses are doubled because
   // the argument text brings its own pair.
   EXPECT_TRUE(has(all, "   virtual Script docDumpF(( string a, string b )) {}"));
   EXPECT_TRUE(has(all, "   virtual void dumpConsoleFunctions((  dumpScript=true,  dumpEngine=true )) {}"));
   EXPECT_TRUE(has(all, "};"));

   std::vector<std::string> engineOnly = run("dumpConsoleFunctions(false, true);");
   ASSERT_FALSE(engineOnly.empty());
   EXPECT_EQ(engineOnly[0], "namespace Global {");
   for (const std::string& line : engineOnly)
      EXPECT_EQ(line.find("virtual Script"), std::string::npos) << line;
}

TEST_F(ConsoleDocDump, ClassesShowFieldsOnceAndFieldDirectivesAsMembers)
{
   Namespace* ns = Con::namespaceByName("DocDumpThing");
   // The parent's name comes first, the child's second.
   Con::setNamespaceParentByName("SimObject", "DocDumpThing");
   // The @field line leaves the description and turns up as the member "int count;" in the class
   // body.
   ns->setUsage("A thing for the dump.\n@field int count How many there are.\nMore text.\n");
   eval("function DocDumpThing::go(%this, %speed) { return %speed; }");

   std::vector<std::string> lines = run("dumpConsoleClasses();");
   const size_t header = indexOf(lines, "class  DocDumpThing : public SimObject {");
   // Stops the test here if the class is missing, as the lines around it are read by index next.
   ASSERT_LT(header, lines.size());
   EXPECT_EQ(lines[header - 3], "/*!");
   EXPECT_EQ(lines[header - 2], "A thing for the dump.");
   EXPECT_EQ(lines[header - 1], " */");
   EXPECT_EQ(lines[header + 1], "  public:");
   EXPECT_EQ(lines[header + 2], "   virtual Script go(( string this, string speed )) {}");
   EXPECT_TRUE(has(lines, "   int count;"));
   EXPECT_LT(indexOf(lines, "class  SimObject {"), indexOf(lines, "class  SimSet : public SimObject {"));

   // internalName belongs to SimObject and is written with it only.
   EXPECT_EQ(std::count(lines.begin(), lines.end(), "   string internalName;"), 1);
}
TEST_F(ConsoleDocDump, AnEmptyNamespaceInTheHierarchyIsDumpedAsAStub)
{
   // Nothing of its own, but a parent: it keeps the class hierarchy whole, and only a dump of both
   // script and engine classes lists it (it has neither an engine entry nor a script function).
   Con::namespaceByName("DocDumpStub");
   Con::setNamespaceParentByName("SimObject", "DocDumpStub");
   const std::vector<std::string> stub = {
       "/// Stub class",
       "/// ",
       "/// @note This is a stub class to ensure a proper class hierarchy. No ",
       "///       information was available for this class.",
       "class  DocDumpStub : public SimObject {",
       "  public:",
       "};",
       ""};
   const struct
   {
      const char* call;
      bool listed;
   } cases[] = {
       {"dumpConsoleClasses();", true},
       {"dumpConsoleClasses(false, true);", false},
       {"dumpConsoleClasses(true, false);", false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.call);
      const std::vector<std::string> lines = run(c.call);
      // Other tests of the process may leave stub classes of their own: the block is found by its
      // class line.
      const size_t classLine = indexOf(lines, stub[4]);
      // The class line is the fifth of the stub, so the block starts four lines above it. When it
      // is not found, the start becomes lines.size() and the length check below fails before a
      // range is built past the end.
      const size_t at = classLine >= 4 && classLine < lines.size() ? classLine - 4 : lines.size();
      if (!c.listed)
      {
         // Only the class line can be tested for absence, as the note lines are the same for other
         // stubs.
         EXPECT_FALSE(has(lines, stub[4]));
         continue;
      }
      ASSERT_LE(at + stub.size(), lines.size());
      EXPECT_EQ(std::vector<std::string>(lines.begin() + at, lines.begin() + at + stub.size()), stub);
   }
}
TEST_F(ConsoleDocDump, GroupBoundaryOpensAndClosesAcrossDumps)
{
   // One boundary toggles the process-wide group flag, so two dumps of the same namespace print
   // the opening and the closing of the group, in whichever order the flag starts.
   Namespace* ns = Con::namespaceByName("DocDumpGroups");
   ns->addGroupBoundary("Motion", "Moving things.");
   const std::vector<std::string> opening = {
       "", "   /*! @name Motion", "   ", "   Moving things.", "   @{ */", "   /*! */"};
   const std::vector<std::string> closing = {"   /// @}", ""};
   takeLines();
   ns->dumpEntries(true, true);
   std::vector<std::string> first = takeLines();
   ns->dumpEntries(true, true);
   std::vector<std::string> second = takeLines();
   // If the flag was already set, the first dump prints the closing. The swap brings both starts
   // to one order, so each text is still required exactly once.
   if (first == closing)
      std::swap(first, second);
   EXPECT_EQ(first, opening);
   EXPECT_EQ(second, closing);
   // Engine entries, group boundaries among them, are left out of a script-only dump.
   ns->dumpEntries(true, false);
   EXPECT_TRUE(takeLines().empty());
}
} // namespace
