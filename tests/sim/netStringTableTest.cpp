// The process-wide table of tagged strings: interning, references and growth.

#include "sim/netStringTable.h"
#include "console/consoleTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Checks a table that turns texts into numeric handles and back. Each test builds its own table,
// so handles start at 1 and no state passes between tests. An entry carries two separate counts:
// interning takes a code reference, addScriptReference a script one, and the flag of dropReference
// picks which to give back. The entry is freed once both are gone, and its handle is then reused.
// Later tests cover growth and the expansion of tagged texts.
TEST(NetStringTable, InternsOnceAndCountsReferences)
{
   NetStringTable table;
   const NetStringHandle a = table.internString("Hello");
   EXPECT_NE(a, 0u);
   // Finding the text again also takes a second code reference, so it needs two code drops below.
   EXPECT_EQ(table.internString("Hello"), a);
   // The comparison heeds letter case although the hash does not.
   const NetStringHandle b = table.internString("hello");
   EXPECT_NE(b, a);
   EXPECT_STREQ(table.stringAt(b), "hello");

   table.dropReference(a, false);
   EXPECT_STREQ(table.stringAt(a), "Hello");
   table.addScriptReference(a);
   // Code references went 2, 1 and now 0; only the script reference is left.
   table.dropReference(a, false);
   EXPECT_STREQ(table.stringAt(a), "Hello") << "the script reference keeps it";
   table.dropReference(a, true);
   EXPECT_EQ(table.stringAt(a), nullptr);
   EXPECT_EQ(table.stringAt(0), nullptr);

   // A freed entry is the next one taken.
   EXPECT_EQ(table.internString("again"), a);
   EXPECT_STREQ(table.stringAt(b), "hello");
}

TEST(NetStringTable, DroppingAScriptReferenceThatIsNotThereIsReported)
{
   ConsoleTest::startConsole();
   VL2Test::ConsoleCapture capture;
   NetStringTable table;
   const NetStringHandle handle = table.internString("text");
   // Interning took a code reference only, so the script count is already 0. The drop is reported
   // and the entry stays.
   table.dropReference(handle, true);
   EXPECT_TRUE(capture.contains("removeTaggedString failed!  Ref count is already 0 for string: text"));
   EXPECT_STREQ(table.stringAt(handle), "text");
}

TEST(NetStringTable, ACodeReferenceThatIsNotThereIsNotDropped)
{
   NetStringTable table;
   const NetStringHandle handle = table.internString("held by a script");
   table.addScriptReference(handle);
   table.dropReference(handle, false);
   // One code drop too many must not wrap the count and keep the entry alive for ever.
   table.dropReference(handle, false);
   EXPECT_STREQ(table.stringAt(handle), "held by a script");
   table.dropReference(handle, true);
   EXPECT_EQ(table.stringAt(handle), nullptr);
   EXPECT_EQ(table.internString("next"), handle);
}

TEST(NetStringTable, GrowsByDoublingAndKeepsEveryText)
{
   NetStringTable table;
   EXPECT_EQ(table.capacity(), 16u);
   for (int i = 0; i < 40; i++)
      EXPECT_EQ(table.internString(std::to_string(i).c_str()), NetStringHandle(i + 1));
   // Forty texts pass two doublings, 16 to 32 to 64.
   EXPECT_EQ(table.capacity(), 64u);
   // Reading back only after the last growth shows that earlier handles survive it.
   for (int i = 0; i < 40; i++)
      EXPECT_EQ(std::string(table.stringAt(NetStringHandle(i + 1))), std::to_string(i));
}

TEST(NetStringTable, TheFifteenthTextDoublesTheTable)
{
   NetStringTable table;
   // Fourteen texts plus the reserved handle 0 fill 15 of the 16 places.
   for (int i = 1; i < 15; i++)
      table.internString(std::to_string(i).c_str());
   EXPECT_EQ(table.capacity(), 16u);
   // Taking the last free place doubles the table at once, not on the next text.
   EXPECT_EQ(table.internString("15"), 15u);
   EXPECT_EQ(table.capacity(), 32u);
   EXPECT_EQ(table.internString("16"), 16u);
}

TEST(NetStringTable, HandlesOfNoEntryAreNoStrings)
{
   ConsoleTest::startConsole();
   VL2Test::ConsoleCapture capture;
   NetStringTable table;
   const NetStringHandle live = table.internString("live");
   const NetStringHandle freed = table.internString("freed");
   table.dropReference(freed, false);
   // References on free or unknown entries are neither taken nor dropped.
   for (NetStringHandle handle : {freed, NetStringHandle(0), NetStringHandle(999999)})
   {
      table.addReference(handle);
      table.addScriptReference(handle);
      table.dropReference(handle, false);
      table.dropReference(handle, true);
      EXPECT_EQ(table.stringAt(handle), nullptr);
   }
   // Unlike a surplus script drop on a live entry, these calls print nothing.
   EXPECT_TRUE(capture.lines().empty());
   // The stray calls left the freed entry next in line.
   EXPECT_EQ(table.internString("next"), freed);
   EXPECT_STREQ(table.stringAt(live), "live");
}

namespace
{
/// The tag byte, the handle, a blank and the text.
std::string taggedForm(NetStringHandle handle, const char* text)
{
   std::string form(1, '\x01');
   form.append(std::to_string(handle)).append(" ").append(text);
   return form;
}
} // namespace

TEST(NetStringTable, ExpandsPlaceholdersWithTheirArguments)
{
   NetStringTable table;
   const NetStringHandle tagged = table.internString("Alice");
   const std::string taggedArgument = taggedForm(tagged, "Alice");
   const struct
   {
      const char* text;
      std::vector<std::string> arguments;
      const char* expanded;
   } cases[] = {
       // A tagged argument loses its tag prefix; a missing argument gives nothing.
       {"%1, %2 and %3", {taggedArgument, "Bob"}, "Alice, Bob and "},
       {"100%% sure %0", {}, "100% sure 0"},
       {"ends in %", {}, "ends in "},
       {"[%1]",
        {"\x01"
         "12"},
        "[]"},
   };
   for (const auto& c : cases)
   {
      const NetStringHandle handle = table.internString(c.text);
      std::vector<const char*> argv;
      for (const std::string& argument : c.arguments)
         argv.push_back(argument.c_str());
      char buffer[256];
      // Placeholders count from one, so %1 reads argv[0]. %0 is no placeholder: it loses its
      // percent sign and keeps the digit.
      table.expandTagged(handle, buffer, sizeof(buffer), S32(argv.size()), argv.data());
      EXPECT_EQ(std::string(buffer), taggedForm(handle, c.expanded)) << c.text;
   }

   char buffer[16];
   table.expandTagged(0, buffer, sizeof(buffer), 0, nullptr);
   // The literal is split because a hex escape would swallow the following 0 as another digit.
   EXPECT_STREQ(buffer, "\x01"
                        "0 <NULL>");
   // The buffer is never overrun and always terminated.
   const NetStringHandle longText = table.internString("a rather long text");
   const char* argv[] = {"and a long argument"};
   char small[12];
   table.expandTagged(longText, small, sizeof(small), 1, argv);
   // The full form, with handle 6, needs 21 characters; 11 and the terminator fit.
   EXPECT_EQ(std::strlen(small), sizeof(small) - 1);
}
