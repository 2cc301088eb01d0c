/*
 * Checks the console's variable store at two levels: through the Con:: calls that take names as
 * text, and directly on Dictionary objects and their entries. The fixture starts the console
 * before each test. Many tests then work on the shared gEvalState, so they use variable names of
 * their own and pop the frames they push. Tests of object paths register a PathObject in a shared
 * map, route the console's object hooks to the helpers here for one scope, and empty the map at
 * the end. Log output is checked by opening a capture before the call that should write to it.
 */
#include "console/consoleDictionary.h"

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "consoleTestSupport.h"
#include "platformPOSIX/posixVolume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using ConsoleTest::intern;

namespace
{
/// A stand-in for script objects: a name and named fields.
class PathObject : public ConsoleObject
{
public:
   std::map<std::string, std::string> fields;
};

// Registry the lookup hook searches. It holds plain pointers to objects living on a test's stack
// and owns none of them, so a test that adds one clears the map before returning. Being a
// function-local static, it is built on first use.
std::map<std::string, PathObject*>& pathObjects()
{
   static std::map<std::string, PathObject*> objects;
   return objects;
}

ConsoleObject* lookupPathObject(const char* text)
{
   // The match is exact, letter case included. find is used rather than operator[], so a miss adds
   // no null entry to the registry.
   auto found = pathObjects().find(text);
   return found == pathObjects().end() ? nullptr : found->second;
}

// The text returned points into the object's own map, so it holds only until that field is written
// again or the object goes. A field never written reads as empty text, not null.
const char* readPathField(ConsoleObject* object, StringTableEntry field, const char*)
{
   auto& fields = static_cast<PathObject*>(object)->fields;
   auto found = fields.find(field);
   return found == fields.end() ? "" : found->second.c_str();
}

void writePathField(ConsoleObject* object, StringTableEntry field, const char*, const char* value)
{
   // The cast relies on lookupPathObject being the source of the object, since it hands out
   // nothing but PathObjects. operator[] creates a missing field, so a script may write any field
   // name.
   static_cast<PathObject*>(object)->fields[field] = value;
}

// Shared by every use of the callback, which takes no argument to tell callers apart. The test
// that counts sets it to zero first.
S32 gNotifications = 0;
void countNotification()
{
   gNotifications++;
}
} // namespace

class ConsoleVariables : public testing::Test
{
protected:
   void SetUp() override { ConsoleTest::startConsole(); }
};

// The '$' is optional and letter case is ignored on both writing and reading. Numbers come from
// the leading digits, so "12abc" reads as 12, while the default of 7 comes back only because that
// variable was never written.
TEST_F(ConsoleVariables, NamesIgnoreLetterCase)
{
   Con::writeVariable("Foo", "12abc");
   EXPECT_STREQ("12abc", Con::readVariable("$FOO"));
   EXPECT_EQ(12, Con::readIntVariable("$FOO", 0));
   EXPECT_FLOAT_EQ(12.0f, Con::readFloatVariable("foo", 0.0f));
   EXPECT_EQ(7, Con::readIntVariable("$neverWrittenVariable", 7));
}

TEST_F(ConsoleVariables, LongTextsCacheNoNumbers)
{
   Dictionary variables;
   Dictionary::Entry* entry = variables.add(intern("$long"));
   // 300 characters in all. Although the text starts with 12, both cached numbers stay 0, while
   // the short "12abc" stored afterwards caches 12 again, so a long text leaves no lasting mark on
   // the entry.
   std::string text = "12" + std::string(298, 'x');
   entry->setStringValue(text.c_str());
   EXPECT_EQ(0u, entry->ival);
   EXPECT_EQ(0.0f, entry->fval);
   EXPECT_EQ(text, entry->textValue());
   entry->setStringValue("12abc");
   EXPECT_EQ(12u, entry->ival);
   EXPECT_EQ(12.0f, entry->fval);
}

TEST_F(ConsoleVariables, CopiedTextsKeepTheNumbersTheirStoreReads)
{
   // A copy's store, into a fresh variable and into one owning a long text (which takes the text
   // with its numbers where a fresh one takes it in place), leaves what setStringValue leaves.
   const std::string texts[] = {"1.5 2 3",
                                "-2.75e1 q",
                                "12345678901234567890123456789 4",
                                "3.25 and a text longer than the entry",
                                "  7x",
                                "0x1f",
                                "abc",
                                "",
                                "41",
                                "9" + std::string(120, 'x')};
   Dictionary variables;
   Dictionary::Entry* source = variables.add(intern("$source"));
   Dictionary::Entry* fresh = variables.add(intern("$fresh"));
   Dictionary::Entry* owning = variables.add(intern("$owning"));
   Dictionary::Entry* expected = variables.add(intern("$expected"));
   for (const std::string& text : texts)
   {
      source->setStringValue(text.c_str());
      expected->setStringValue(text.c_str());
      // Both destinations are put back to their starting state for each text: one holds an empty
      // text, the other a 40-character text. Otherwise the store from the previous round would
      // decide which path the copy takes.
      fresh->setStringValue("");
      owning->setStringValue(std::string(40, 'w').c_str());
      for (Dictionary::Entry* destination : {fresh, owning})
      {
         Dictionary::CopiedText copied;
         // The copy is taken anew for each destination, so neither store depends on what the
         // earlier one left in the CopiedText.
         ASSERT_TRUE(copied.take(source)) << text;
         copied.storeInto(destination);
         EXPECT_EQ(text, destination->textValue());
         EXPECT_EQ(expected->ival, destination->ival) << text;
         EXPECT_EQ(expected->fval, destination->fval) << text;
      }
      // A short text a fresh variable holds in itself is taken whole by another just made, with
      // its numbers.
      Dictionary own;
      Dictionary::Entry* held = own.add(intern("$held"));
      held->setStringValue(text.c_str());
      Dictionary::Entry* made = own.add(intern("$made"));
      // Strictly less, because the closing zero needs a byte too: the longest text held in the
      // entry has InlineTextSize - 1 characters. A longer one makes setFreshTextOf return false.
      const bool isShort = text.size() < Dictionary::Entry::InlineTextSize;
      EXPECT_EQ(isShort, made->setFreshTextOf(*held)) << text;
      if (isShort)
      {
         EXPECT_EQ(text, made->textValue());
         EXPECT_EQ(expected->ival, made->ival) << text;
         EXPECT_EQ(expected->fval, made->fval) << text;
      }
   }
}

TEST_F(ConsoleVariables, AReadTextTakesItsBytesAloneFromALongerText)
{
   // A word of a list is stored with the readings given, ending where it does: from a text apart,
   // and from the entry's own text (held inline, or in room of its own), at its start and inside.
   struct Case
   {
      const char* list;
      U32 start;
      U32 length;
      bool own;
   };
   // Start and length cut by position alone. In "1.5 2.25 3", start 4 and length 4 give "2.25";
   // the last case starts in the middle of "longer" and still expects exactly 30 characters.
   const Case cases[] = {
       {"1.5 2.25 3", 0, 3, false},
       {"1.5 2.25 3", 4, 4, false},
       {"1.5 2.25 3", 0, 3, true},
       {"1.5 2.25 3", 4, 4, true},
       {"-1.23457 -2.46914 -3.7037", 0, 8, true},
       {"-1.23457 -2.46914 -3.7037", 9, 8, true},
       {"-1.23457 -2.46914 -3.7037", 18, 7, true},
       {"1 2 a word longer than the room an entry holds in itself", 14, 30, true},
   };
   Dictionary variables;
   Dictionary::Entry* list = variables.add(intern("$list"));
   Dictionary::Entry* word = variables.add(intern("$word"));
   for (const Case& c : cases)
   {
      // Taken from the case's literal and not from the list entry, because the store below
      // overwrites that entry's text when the destination is the list itself.
      const std::string expected = std::string(c.list).substr(c.start, c.length);
      Dictionary::Entry* destination = c.own ? list : word;
      list->setStringValue(c.list);
      word->setStringValue("an earlier text longer than the room inline");
      // With own set, the source bytes lie in the buffer being written, so the store has to cope
      // with overlap and with its own room being replaced. The numbers 2.5 and 2 match none of the
      // words, which shows that they are kept as given and not parsed from the text.
      destination->setReadText(list->textBuffer + c.start, c.length, 2.5f, 2);
      EXPECT_EQ(expected, destination->textValue()) << c.list << " @" << c.start;
      EXPECT_EQ(2.5f, destination->fval) << expected;
      EXPECT_EQ(2u, destination->ival) << expected;
   }
   // A bound variable reads the word alone.
   static F32 bound = 0.0f;
   Con::bindTypedVariable("$boundWord", TypeF32, &bound);
   Dictionary::Entry* boundEntry = gEvalState.globalVars.lookup(intern("$boundWord"));
   const char* const text = "4.75 8";
   // Length 2 covers just "4.", so the bound value becomes 4. Reading on to the end of the number
   // would give 4.75.
   boundEntry->setReadText(text, 2, 4.0f, 4);
   EXPECT_EQ(4.0f, bound);
}

TEST_F(ConsoleVariables, AFreshTextIsStoredAsAnAssignmentStoresIt)
{
   // A fresh entry's own bytes are left from an earlier text; a copied text keeps none of them, at
   // every length about the room an entry holds in itself, and a text that reads as a number (or
   // may: "inf", "nan") is read as an assignment reads it.
   const std::string room(Dictionary::Entry::InlineTextSize - 1, 'k');
   const std::string texts[] = {"",      "k",        "kalomi",    "kalomira",   room.substr(0, 22),
                                room,    room + "k", room + "kk", "12",         "-3",
                                "1.5 2", "inf",      "nan",       "ninja",      "Inventory item",
                                "x 07",  "-",        "e5",        room + " 4.5"};
   for (const std::string& text : texts)
   {
      // These entries belong to no dictionary, so the test calls init and release itself; a long
      // text may hold room of its own that release has to give back.
      Dictionary::Entry assigned;
      assigned.init(intern("$assigned"));
      assigned.setStringValue(text.c_str());
      for (const bool fromEntry : {false, true})
      {
         Dictionary::Entry fresh;
         fresh.init(intern("$fresh"));
         // Fills the inline room with 'z' so that a store which forgot the closing zero, or left
         // old bytes behind, shows up as extra letters in the comparison.
         std::memset(fresh.inlineText, 'z', sizeof(fresh.inlineText));
         if (!fromEntry)
            fresh.setFreshText(text.c_str());
         else if (!fresh.setFreshTextOf(assigned))
            fresh.setFreshText(assigned.textValue());
         EXPECT_STREQ(assigned.textValue(), fresh.textValue()) << text << " " << fromEntry;
         EXPECT_EQ(assigned.type, fresh.type) << text;
         EXPECT_EQ(assigned.ival, fresh.ival) << text;
         // "nan" reads as a NaN: the same bits.
         EXPECT_EQ(0, std::memcmp(&assigned.fval, &fresh.fval, sizeof(F32))) << text;
         fresh.release();
      }
      assigned.release();
   }
}

TEST_F(ConsoleVariables, BooleanReading)
{
   struct Case
   {
      const char* text;
      bool defaultValue;
      bool expected;
   };
   // The default matters only for an empty text. "abc" is false even with a default of true, "0.0"
   // is judged by its number and so is false, and "TRUE" is accepted in any letter case.
   const Case cases[] = {
       {"TRUE", false, true}, {"0.0", true, false}, {"abc", true, false},
       {"", true, true},      {"", false, false},   {"2", false, true},
   };
   for (const Case& c : cases)
   {
      Con::writeVariable("$boolCase", c.text);
      EXPECT_EQ(c.expected, Con::readBoolVariable("$boolCase", c.defaultValue)) << "'" << c.text << "'";
   }
}

TEST_F(ConsoleVariables, ConstantsRefuseAssignment)
{
   static S32 value = 5;
   Con::bindTypedConstant("k", TypeS32, &value, "a constant");
   ConsoleTest::LevelCapture capture;
   Con::writeVariable("$k", "9");
   // Stores straight into the entry, past the lookup by name that writeVariable makes, so the
   // refusal has to sit in the entry's own store as well.
   gEvalState.globalVars.lookup(intern("$k"))->storeInt(9);
   EXPECT_EQ(5, value);
   EXPECT_STREQ("5", Con::readVariable("$k"));
   EXPECT_TRUE(capture.has(ConsoleLogLevelError, "Cannot assign value to constant '$k'."));
}

TEST_F(ConsoleVariables, BoundVariablesReadAndWriteTheNativeValue)
{
   static F32 speed = 1.5f;
   Con::bindTypedVariable("$boundSpeed", TypeF32, &speed);
   EXPECT_STREQ("1.5", Con::readVariable("$boundSpeed"));
   Con::writeVariable("boundSpeed", "4.25");
   EXPECT_EQ(4.25f, speed);
   // The whole number is derived from the native float, 4.25 cut to 4, with no integer ever stored
   // by the script side.
   EXPECT_EQ(4, gEvalState.globalVars.lookup(intern("$boundSpeed"))->intValue());
}

TEST_F(ConsoleVariables, DictionaryGrowth)
{
   Dictionary variables;
   char name[32];
   // The table grows once it holds more than two entries per bucket, and the new size is four
   // times the old less one. 15 buckets take 30 entries, the 31st makes 59, those take 118, and
   // the 119th makes 235.
   for (S32 i = 1; i <= 119; i++)
   {
      std::snprintf(name, sizeof(name), "$grow%d", i);
      variables.setVariable(intern(name), "x");
      if (i == 30)
      {
         EXPECT_EQ(15u, variables.bucketCount());
      }
      if (i == 31 || i == 118)
      {
         EXPECT_EQ(59u, variables.bucketCount());
      }
   }
   EXPECT_EQ(235u, variables.bucketCount());
   EXPECT_EQ(119u, variables.entryCount());
   EXPECT_STREQ("x", variables.getVariable(intern("$grow77")));
}

TEST_F(ConsoleVariables, EveryVariableIsFoundAndRemovedAtEverySize)
{
   // Entries placed as the table grows through several sizes (15 to 15019 buckets) are found by
   // name, and removed by it, after each rehash.
   Dictionary variables;
   char name[32];
   const S32 count = 8000;
   for (S32 i = 0; i < count; i++)
   {
      std::snprintf(name, sizeof(name), "$every%d", i);
      variables.add(intern(name))->storeInt(i);
   }
   // Sizes run 15, 59, 235, 939, 3755, 15019. 3755 buckets take 7510 entries, so 8000 need one
   // more step.
   EXPECT_EQ(15019u, variables.bucketCount());
   S32 found = 0;
   for (S32 i = 0; i < count; i++)
   {
      std::snprintf(name, sizeof(name), "$every%d", i);
      const Dictionary::Entry* entry = variables.lookup(intern(name));
      // Adds 1 when the entry exists and holds its own number. The value check catches an entry
      // filed under the wrong name, which a null check alone would miss.
      found += entry && entry->intValue() == i;
   }
   EXPECT_EQ(count, found);
   S32 removed = 0;
   for (S32 i = 0; i < count; i += 3)
   {
      std::snprintf(name, sizeof(name), "$every%d", i);
      removed += variables.removeNamed(intern(name));
   }
   EXPECT_EQ(U32(count - removed), variables.entryCount());
   // Every third index from 0 to 7998 is removed: (8000 + 2) / 3 = 2667 in whole numbers, leaving
   // 5333 entries.
   EXPECT_EQ((count + 2) / 3, removed);
}

TEST_F(ConsoleVariables, ExportToTheConsoleAndToAFile)
{
   // Other modules bind $pref:: variables of their own: this test keeps to a namespace of its own.
   Con::writeVariable("$pref::ExportTest::b", "x\ty\"z");
   Con::writeVariable("$pref::ExportTest::A", "first");
   gEvalState.globalVars.add(intern("$pref::ExportTest::count"))->storeInt(3);
   gEvalState.globalVars.add(intern("$pref::ExportTest::ratio"))->storeFloat(0.5f);
   {
      ConsoleTest::LevelCapture capture;
      // With no file name the lines go to the console log. They come out sorted by name, though b
      // was written before A. Texts are quoted with tab and quote escaped, while values stored as
      // numbers are written bare.
      gEvalState.globalVars.exportVariables("$pref::ExportTest::*", nullptr, false);
      std::vector<std::string> lines;
      for (const auto& line : capture.all())
         lines.push_back(line.text);
      ASSERT_EQ(4u, lines.size());
      EXPECT_EQ("$pref::ExportTest::A = \"first\";", lines[0]);
      EXPECT_EQ("$pref::ExportTest::b = \"x\\ty\\\"z\";", lines[1]);
      EXPECT_EQ("$pref::ExportTest::count = 3;", lines[2]);
      EXPECT_EQ("$pref::ExportTest::ratio = 0.5;", lines[3]);
   }

   // Files are written through the machine's root volume, which the engine always mounts.
   Korvex::FS::FileSystemRef root = Korvex::Win32::createNativeFileSystem("/");
   Korvex::FS::mount("/", root.get());
   VL2Test::TempFolder folder;
   std::string path = folder.file("prefs.cs");
   gEvalState.globalVars.exportVariables("$pref::ExportTest::c*", path.c_str(), false);
   // The last argument appends, so the file keeps the count line written before. The pattern's
   // small a finds the variable named with a capital A, and the line shows the name as first
   // written.
   gEvalState.globalVars.exportVariables("$pref::ExportTest::a", path.c_str(), true);
   EXPECT_EQ("$pref::ExportTest::count = 3;\r\n$pref::ExportTest::A = \"first\";\r\n",
             ConsoleTest::readFile(path));

   Vector<String> names, values;
   // The lists get the bare value, without the quotes, escapes and semicolon of an exported line.
   gEvalState.globalVars.exportVariablesToLists("$pref::ExportTest::c*", &names, &values);
   ASSERT_EQ(1u, names.size());
   EXPECT_STREQ("$pref::ExportTest::count", names[0].chars());
   EXPECT_STREQ("3", values[0].chars());
   // A negative whole number lists as scripts read it, not as its bits unsigned.
   gEvalState.globalVars.add(intern("$pref::ExportTest::count"))->storeInt(-4);
   names.clear();
   values.clear();
   gEvalState.globalVars.exportVariablesToLists("$pref::ExportTest::c*", &names, &values);
   ASSERT_EQ(1u, values.size());
   EXPECT_STREQ("-4", values[0].chars());

   // Clears the test's variables from the shared globals. The removal that follows returns false
   // because nothing by that name is left.
   gEvalState.globalVars.deleteVariables("$pref::ExportTest::*");
   EXPECT_FALSE(Con::removeVariable("$pref::ExportTest::A"));
   // The mount system is shared by the whole process, so the root is taken out again while this
   // test still holds its reference.
   Korvex::FS::mountSystem().unmount(root.get());
}

TEST_F(ConsoleVariables, UnwritableExportFileIsReported)
{
   Con::writeVariable("$exportFail", "1");
   VL2Test::TempFolder folder;
   std::string path = folder.file("folder-in-the-way");
   // Writing a file below the path makes the path itself a folder, so opening it as a file for
   // writing must fail.
   folder.write("folder-in-the-way/inner", "");
   ConsoleTest::LevelCapture capture;
   gEvalState.globalVars.exportVariables("$exportFail", path.c_str(), false);
   EXPECT_TRUE(capture.has(ConsoleLogLevelError, "Unable to open file '" + path + " for writing."));
}

TEST_F(ConsoleVariables, UndefinedVariableWarning)
{
   ConsoleTest::LevelCapture capture;
   // With the flag off, which is the expected starting state, reading a missing variable logs
   // nothing.
   Con::readVariable("$noSuchVariableAtAll");
   EXPECT_TRUE(capture.all().empty());
   Con::warnUndefinedVariables = true;
   Con::readVariable("$noSuchVariableAtAll");
   // The flag is global, so it is lowered directly after the one read that needs it and before any
   // check; later tests then read missing variables quietly.
   Con::warnUndefinedVariables = false;
   EXPECT_TRUE(
       capture.has(ConsoleLogLevelWarning, " *** Accessed undefined variable '$noSuchVariableAtAll'"));
}

TEST_F(ConsoleVariables, ObjectPathsWriteTheFieldAndTheGlobal)
{
   PathObject player;
   pathObjects()["player"] = &player;
   Con::ObjectHooks hooks;
   hooks.lookup = lookupPathObject;
   hooks.readField = readPathField;
   hooks.writeField = writePathField;
   // The override lasts as long as this object, so the hooks are in force for the rest of the
   // test.
   ConsoleTest::ObjectHooksOverride useTheseHooks(hooks);

   // One write lands in two places: the object's field, and a global whose name is the whole path
   // with a '$' in front.
   Con::writeVariable("player.health", "75");
   EXPECT_EQ("75", player.fields["health"]);
   EXPECT_STREQ("75", Con::readVariable("$player.health"));
   EXPECT_STREQ("75", Con::readVariable("player.health"));
   EXPECT_STREQ("", Con::readVariable("nobody.health"));

   // When the object is not found, the write is dropped entirely: no global named after the path
   // is left behind.
   Con::writeVariable("nobody.health", "1");
   EXPECT_STREQ("", gEvalState.globalVars.getVariable(intern("$nobody.health")));

   pathObjects().clear();
}

TEST_F(ConsoleVariables, SharedFramesSeeTheSameLocals)
{
   gEvalState.pushFrame(intern("outer"), nullptr);
   Con::writeLocalVariable("x", "1");
   // Takes the index of the frame to share, here the top one, hence depth less one. The new frame
   // has no locals of its own, so writes through it reach the frame below and outlive its pop.
   gEvalState.pushFrameRef(S32(gEvalState.stackDepth) - 1);
   EXPECT_STREQ("1", Con::readLocalVariable("%x"));
   Con::writeLocalVariable("%x", "2");
   Con::writeLocalVariable("%y", "3");
   gEvalState.popFrame();
   EXPECT_STREQ("2", Con::readLocalVariable("x"));
   EXPECT_STREQ("3", Con::readLocalVariable("y"));
   // Popping the frame that owns the locals ends them, and the read after it gives an empty text.
   gEvalState.popFrame();
   EXPECT_STREQ("", Con::readLocalVariable("x"));
}

TEST_F(ConsoleVariables, FrameSlotsAreVariablesByName)
{
   const StringTableEntry names[] = {intern("%a"), intern("%b")};
   // The two names get fixed places, numbered in array order: %a is place 0 and %b is place 1. Any
   // other local is kept by name only.
   gEvalState.pushFrame(intern("slotted"), nullptr, names, 2);
   Dictionary& frame = *gEvalState.currentFrame();
   // A place holds no variable until one is made by name.
   EXPECT_EQ(nullptr, frame.lookup(names[0]));
   EXPECT_EQ(nullptr, frame.slotEntry(0));
   EXPECT_EQ(0u, frame.entryCount());

   Dictionary::Entry* a = frame.add(names[0]);
   EXPECT_EQ(a, frame.slotEntry(0));
   // Asking for a place that already has a variable returns the same entry, so adding by name and
   // adding by number can be mixed.
   EXPECT_EQ(a, frame.addSlot(0));
   a->setStringValue(std::string(300, 'x').c_str());
   frame.add(intern("%c"))->setStringValue("3");
   // Counts the entry in a place and the one kept by name alike; the empty place of %b adds
   // nothing.
   EXPECT_EQ(2u, frame.entryCount());
   std::vector<std::string> seen;
   frame.forEachEntry([&](Dictionary::Entry* entry) { seen.push_back(entry->name); });
   std::sort(seen.begin(), seen.end());
   EXPECT_EQ(seen, (std::vector<std::string>{"%a", "%c"}));

   // A frame sharing these locals sees the places, and makes missing ones there.
   gEvalState.pushFrameRef(S32(gEvalState.stackDepth) - 1);
   EXPECT_EQ(300u, std::strlen(Con::readLocalVariable("%a")));
   Con::writeLocalVariable("%b", "2");
   gEvalState.popFrame();
   ASSERT_NE(nullptr, frame.slotEntry(1));
   EXPECT_STREQ("2", frame.slotEntry(1)->textValue());

   // Empties the place of %a. What remains is %b, made through the sharing frame, and %c.
   frame.remove(a);
   EXPECT_EQ(nullptr, frame.lookup(names[0]));
   EXPECT_EQ(2u, frame.entryCount());
   gEvalState.popFrame();

   // The next call's frame starts empty, with or without places.
   gEvalState.pushFrame(intern("again"), nullptr, names, 1);
   EXPECT_EQ(nullptr, gEvalState.currentFrame()->lookup(names[0]));
   EXPECT_EQ(nullptr, gEvalState.currentFrame()->lookup(names[1]));
   EXPECT_EQ(0u, gEvalState.currentFrame()->entryCount());
   gEvalState.popFrame();
   gEvalState.pushFrame(intern("plain"), nullptr);
   EXPECT_EQ(nullptr, gEvalState.currentFrame()->lookup(names[1]));
   gEvalState.popFrame();
}

TEST_F(ConsoleVariables, ElementNamesSplitIntoBaseAndIndex)
{
   struct Case
   {
      const char* name;
      bool element;
      U32 prefix;
      U32 index;
   };
   // The prefix is the length of the base, and the index is the last run of digits: "%a1_2" gives
   // prefix 4 and index 2. An index must be written as joining would write it, so "%a05" is
   // refused, and 16777215 is the largest accepted. "5" has no base before its digits.
   const Case cases[] = {
       {"%a0", true, 2, 0},    {"%a5", true, 2, 5},         {"%a16777215", true, 2, 16777215},
       {"%ab12", true, 3, 12}, {"%a1_2", true, 4, 2},       {"%a", false, 0, 0},
       {"%a05", false, 0, 0},  {"%a16777216", false, 0, 0}, {"%a123456789", false, 0, 0},
       {"%a-1", true, 3, 1},   {"%a1e+06", false, 0, 0},    {"5", false, 0, 0},
   };
   for (const Case& c : cases)
   {
      // Starts at 99, a value no accepted case expects, so an output left unset cannot pass. The
      // outputs are compared only when the split succeeds.
      U32 prefix = 99, index = 99;
      EXPECT_EQ(c.element, Dictionary::splitElementName(c.name, &prefix, &index)) << c.name;
      if (c.element)
      {
         EXPECT_EQ(c.prefix, prefix) << c.name;
         EXPECT_EQ(c.index, index) << c.name;
      }
   }
}

TEST_F(ConsoleVariables, ElementsOfIndexedBasesAreVariablesByName)
{
   const StringTableEntry slots[] = {intern("%i")};
   const StringTableEntry bases[] = {intern("%a"), intern("%grid")};
   // Bases are numbered by their position in the array: 0 is %a and 1 is %grid. The element calls
   // below take that number and then the index.
   gEvalState.pushFrame(intern("indexed"), nullptr, slots, 1, bases, 2);
   Dictionary& frame = *gEvalState.currentFrame();
   EXPECT_EQ(nullptr, frame.lookup(intern("%a5")));
   EXPECT_EQ(nullptr, frame.elementEntry(0, 5));

   // A name made by joining finds the element by number, whatever its letter case.
   Dictionary::Entry* five = frame.add(intern("%a5"));
   EXPECT_EQ(five, frame.elementEntry(0, 5));
   EXPECT_EQ(five, frame.lookup(intern("%A5")));
   five->setStringValue("text");
   // Another spelling of the digits, another base or a name past the limit is a variable of its own.
   frame.add(intern("%a05"))->setStringValue("leading zero");
   frame.add(intern("%a16777216"))->setStringValue("past the limit");
   EXPECT_STREQ("text", frame.getVariable(intern("%a5")));
   EXPECT_STREQ("leading zero", frame.getVariable(intern("%a05")));
   EXPECT_STREQ("past the limit", frame.getVariable(intern("%a16777216")));

   // Numbers the loop code keeps without an entry read as a variable holding them would.
   frame.elementForStore(1, 3)->bits = U32(-7);
   Dictionary::Element* half = frame.elementForStore(1, 700000);
   const F32 value = 2.5f;
   std::memcpy(&half->bits, &value, sizeof(value));
   half->kind = Dictionary::Element::Float;
   EXPECT_EQ(5u, frame.entryCount());
   EXPECT_STREQ("-7", frame.getVariable(intern("%grid3")));
   EXPECT_STREQ("2.5", frame.getVariable(intern("%grid700000")));
   // Reading the element by name has turned the bare number into a real variable. Code that stores
   // bits directly must therefore check the kind first.
   EXPECT_EQ(Dictionary::Element::Variable, frame.elementAt(1, 3)->kind);

   // Listings and exports see every element by its name.
   std::vector<std::string> seen;
   frame.forEachEntry([&](Dictionary::Entry* entry) { seen.push_back(entry->name); });
   std::sort(seen.begin(), seen.end());
   EXPECT_EQ(seen, (std::vector<std::string>{"%a05", "%a16777216", "%a5", "%grid3", "%grid700000"}));

   // Removal by name and by pattern.
   EXPECT_TRUE(frame.removeNamed(intern("%a5")));
   EXPECT_EQ(nullptr, frame.lookup(intern("%a5")));
   frame.deleteVariables("%grid7*");
   EXPECT_EQ(nullptr, frame.elementEntry(1, 700000));
   EXPECT_NE(nullptr, frame.elementEntry(1, 3));
   // Five variables less %a5, removed by name, and %grid700000, removed by pattern. %grid3 does
   // not match "%grid7*" and stays.
   EXPECT_EQ(3u, frame.entryCount());
   gEvalState.popFrame();

   // The next call's frame starts without elements, with other bases in the same places.
   const StringTableEntry other[] = {intern("%b")};
   gEvalState.pushFrame(intern("again"), nullptr, nullptr, 0, other, 1);
   EXPECT_EQ(0u, gEvalState.currentFrame()->entryCount());
   EXPECT_EQ(nullptr, gEvalState.currentFrame()->lookup(intern("%b3")));
   EXPECT_EQ(nullptr, gEvalState.currentFrame()->lookup(intern("%grid3")));
   gEvalState.popFrame();
}

TEST_F(ConsoleVariables, RowsOfTwoIndicesAreVariablesByName)
{
   // This slot already owns a name that row 2 would cover as its element 1, which is why the loop
   // below skips 2 and a later check expects it to be refused.
   const StringTableEntry slots[] = {intern("%t2_1")};
   const StringTableEntry bases[] = {intern("%a")};
   gEvalState.pushFrame(intern("rows"), nullptr, slots, 1, bases, 1);
   Dictionary& frame = *gEvalState.currentFrame();
   const StringTableEntry table = intern("%t");

   // A row is an indexed base after the frame's own: its elements are the joined names' variables,
   // found by name past the few bases a scan looks through, whatever the letter case.
   S32 next = 1;
   for (S32 first = 0; first < 20; first++)
   {
      if (first != 2)
      {
         ASSERT_EQ(next++, frame.rowOf(table, first));
      }
   }
   // Asking again for a row that exists returns its number instead of making another. Its base is
   // the joined name up to the second index, "%t13_".
   const S32 row = frame.rowOf(table, 13);
   EXPECT_STREQ("%t13_", frame.indexedBase(U32(row)));
   frame.elementForStore(U32(row), 4)->bits = 9;
   EXPECT_STREQ("9", frame.getVariable(intern("%t13_4")));
   EXPECT_EQ(frame.elementEntry(U32(row), 4), frame.lookup(intern("%T13_4")));
   // Works the other way round: a name added as text lands in the existing row, split into the
   // base "%t19_" and index 300.
   Dictionary::Entry* far = frame.add(intern("%t19_300"));
   EXPECT_EQ(far, frame.elementEntry(U32(frame.rowOf(table, 19)), 300));

   // A row one of whose elements a local names already is refused: the slot, a named entry made
   // before, a first index that is negative or past the rows kept.
   EXPECT_EQ(-1, frame.rowOf(table, 2));
   // Row 30 does not exist yet, so this becomes an ordinary named entry. Making the row afterwards
   // would give the same name two homes, so rowOf answers -1 and the entry keeps its value.
   frame.add(intern("%t30_7"))->setStringValue("named");
   EXPECT_EQ(-1, frame.rowOf(table, 30));
   EXPECT_EQ(-1, frame.rowOf(table, -1));
   EXPECT_EQ(-1, frame.rowOf(table, S32(Dictionary::MaxRowIndex)));
   EXPECT_STREQ("named", frame.getVariable(intern("%t30_7")));

   // Listings see the elements by their names, and removal by pattern takes them.
   std::vector<std::string> seen;
   frame.forEachEntry([&](Dictionary::Entry* entry) { seen.push_back(entry->name); });
   std::sort(seen.begin(), seen.end());
   EXPECT_EQ(seen, (std::vector<std::string>{"%t13_4", "%t19_300", "%t30_7"}));
   // Matches %t13_4 and %t19_300, leaving just %t30_7.
   frame.deleteVariables("%t1*");
   EXPECT_EQ(nullptr, frame.lookup(intern("%t13_4")));
   EXPECT_EQ(1u, frame.entryCount());
   gEvalState.popFrame();

   // The next call's frame has no rows.
   gEvalState.pushFrame(intern("again"), nullptr);
   EXPECT_FALSE(gEvalState.currentFrame()->hasIndexedBases());
   // With no bases of its own, the frame gives its first row the number 0.
   EXPECT_EQ(0, gEvalState.currentFrame()->rowOf(table, 5));
   gEvalState.popFrame();
}

TEST_F(ConsoleVariables, ChangeNotification)
{
   gNotifications = 0;
   // The variable does not exist yet, so there is nothing to watch and the write that creates it
   // is not counted. The second watch, made after that write, takes hold.
   Con::watchVariable("$watchedLater", countNotification);
   Con::writeVariable("$watchedLater", "1");
   EXPECT_EQ(0, gNotifications);

   Con::watchVariable("$watchedLater", countNotification);
   Con::writeVariable("$watchedLater", "2");
   // A store made directly on the entry notifies just as a write by name does, which brings the
   // count to 2.
   gEvalState.globalVars.lookup(intern("$watchedLater"))->storeInt(3);
   EXPECT_EQ(2, gNotifications);
   Con::unwatchVariable("$watchedLater", countNotification);
   Con::writeVariable("$watchedLater", "4");
   EXPECT_EQ(2, gNotifications);
}

TEST_F(ConsoleVariables, FormatThroughType)
{
   // Parts left out of a colour are filled in: blue becomes 0 and alpha becomes 1.
   EXPECT_STREQ("1 0.5 0 1", Con::formatThroughType(TypeColorF, "1 0.5", nullptr, 0));
   Con::writeVariable("$namedColor", "0 0 1 1");
   // A text that is not a colour but names a variable is replaced by that variable's value, and
   // the '$' may be left out.
   EXPECT_STREQ("0 0 1 1", Con::formatThroughType(TypeColorF, "namedColor", nullptr, 0));
}

TEST_F(ConsoleVariables, InstantGroupStack)
{
   Con::writeVariable("instantGroup", "Outer");
   // Pushing saves the current value and puts the new one in its place; popping restores what was
   // saved.
   Con::pushInstantGroup("Inner");
   EXPECT_STREQ("Inner", Con::readVariable("instantGroup"));
   Con::popInstantGroup();
   EXPECT_STREQ("Outer", Con::readVariable("instantGroup"));
   // There is no push left to undo, so this pop leaves the variable empty.
   Con::popInstantGroup();
   EXPECT_STREQ("", Con::readVariable("instantGroup"));
}

TEST_F(ConsoleVariables, TabCompletionOfVariablesAndFunctions)
{
   Con::writeVariable("$tabAlpha", "1");
   Con::writeVariable("$tabBeta", "1");
   char buffer[64] = "$TAB";
   // The four typed characters are the base. The match replaces them with its own spelling, so
   // "$TAB" becomes "$tabAlpha", and the cursor returned is its length, 9.
   U32 cursor = Con::tabComplete(buffer, 4, sizeof(buffer), true);
   EXPECT_STREQ("$tabAlpha", buffer);
   EXPECT_EQ(9u, cursor);
   // The buffer now holds a full name, yet the next candidate is $tabBeta. The completion must
   // remember the four-character base from the first call, so the returned cursor has to be passed
   // back for stepping to work.
   cursor = Con::tabComplete(buffer, cursor, sizeof(buffer), true);
   EXPECT_STREQ("$tabBeta", buffer);
   cursor = Con::tabComplete(buffer, cursor, sizeof(buffer), false);
   EXPECT_STREQ("$tabAlpha", buffer);

   // New text in the line starts a new completion. Only the word after the bracket is completed,
   // and "echo(" stays as it is.
   std::snprintf(buffer, sizeof(buffer), "echo(isPack");
   cursor = Con::tabComplete(buffer, U32(std::strlen(buffer)), sizeof(buffer), true);
   EXPECT_STREQ("echo(isPackage", buffer);
   EXPECT_EQ(U32(std::strlen(buffer)), cursor);
}

namespace
{
/// Completes over the fields of a path object, as the object's own completion does.
const char* completePathField(ConsoleObject* object, const char* prevText, S32 baseLength, bool forward)
{
   TabCompletionChooser chooser(prevText, baseLength, forward);
   for (const auto& field : static_cast<PathObject*>(object)->fields)
      chooser.consider(intern(field.first.c_str()));
   return chooser.best();
}
} // namespace

TEST_F(ConsoleVariables, TabCompletionAfterAnObjectName)
{
   PathObject player;
   player.fields["health"] = "1";
   player.fields["heading"] = "2";
   pathObjects()["player"] = &player;
   Con::ObjectHooks hooks;
   hooks.lookup = lookupPathObject;
   hooks.tabComplete = completePathField;
   ConsoleTest::ObjectHooksOverride useTheseHooks(hooks);

   // The object's own completion steps through its candidates; backward from the base takes the
   // greatest.
   char buffer[64] = "echo(player.hea";
   U32 cursor = Con::tabComplete(buffer, U32(std::strlen(buffer)), sizeof(buffer), true);
   EXPECT_STREQ("echo(player.heading", buffer);
   EXPECT_EQ(U32(std::strlen(buffer)), cursor);
   Con::tabComplete(buffer, cursor, sizeof(buffer), true);
   EXPECT_STREQ("echo(player.health", buffer);
   std::snprintf(buffer, sizeof(buffer), "player.he");
   Con::tabComplete(buffer, 9, sizeof(buffer), false);
   EXPECT_STREQ("player.health", buffer);

   // A missing object or an empty word before the '.' leaves the line and the cursor as they were.
   for (const char* line : {"nobody.hea", "echo(.hea", ".hea"})
   {
      std::snprintf(buffer, sizeof(buffer), "%s", line);
      EXPECT_EQ(U32(std::strlen(line)),
                Con::tabComplete(buffer, U32(std::strlen(line)), sizeof(buffer), true))
          << line;
      EXPECT_STREQ(line, buffer);
   }
   pathObjects().clear();
}

// Removal takes the name with or without its '$' and interns nothing it looks up.
TEST_F(ConsoleVariables, RemovalTakesTheNameWithOrWithoutItsDollar)
{
   for (const char* given : {"$removedByFullName", "removedByBareName"})
   {
      // The variable is always written under its full name, so the bare spelling is tested only in
      // the removal.
      const std::string full = given[0] == '$' ? given : std::string("$") + given;
      Con::writeVariable(full.c_str(), "1");
      EXPECT_TRUE(Con::removeVariable(given)) << given;
      EXPECT_EQ(nullptr, gEvalState.globalVars.lookup(intern(full.c_str()))) << given;
      // A second removal finds nothing and says so, which shows that the first took the variable
      // away and did not merely empty it.
      EXPECT_FALSE(Con::removeVariable(given)) << given;
   }
   // This name must appear nowhere else, since any earlier use could have interned it. The checks
   // use findExisting, which looks without adding; calling intern here would create the very entry
   // that must be absent.
   EXPECT_FALSE(Con::removeVariable("neverNamedBeforeThisRemoval"));
   EXPECT_EQ(nullptr, gInternTable->findExisting("$neverNamedBeforeThisRemoval"));
   EXPECT_EQ(nullptr, gInternTable->findExisting("neverNamedBeforeThisRemoval"));
}
