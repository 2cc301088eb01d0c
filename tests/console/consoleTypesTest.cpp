/*
 * Checks how script texts become typed console values and format back to text, and how console
 * types are found by id and by name. The conversion tests write argument texts into raw storage
 * with Con::parseTypedValue and read it back with Con::formatTypedValue; the type id tells both
 * what the pointer holds. That storage is a local variable or comes from a type's newValue, and
 * then goes back through deleteValue of the same type. Refused input shows in what the storage
 * holds afterwards and in the exact line printed, which a LevelCapture catches only if it exists
 * before the call.
 */
#include "console/consoleTypes.h"

#include "console/console.h"
#include "console/engineTypeInfo.h"
#include "console/simPersistID.h"
#include "consoleTestSupport.h"
#include "core/util/uuid.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "math/mRect.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include <string>
#include <vector>

namespace
{
/// Sets a fresh value of the type from the texts and formats it back.
std::string roundTrip(S32 type, std::vector<const char*> texts, U32 flags = 0)
{
   // The lookup gives null for an unknown id and the result is used unchecked, so callers must
   // pass a registered type.
   ConsoleBaseType* consoleType = ConsoleBaseType::lookupById(type);
   void* value = consoleType->newValue();
   Con::parseTypedValue(type, value, 0, S32(texts.size()), texts.data(), nullptr, flags);
   // Copied into a std::string before the value is deleted, so the result stays valid even if the
   // formatted text points into the value.
   std::string text = Con::formatTypedValue(type, value, 0, nullptr, flags);
   consoleType->deleteValue(value);
   return text;
}
} // namespace

class ConsoleTypes : public testing::Test
{
protected:
   // Runs before each test, so any of them can be run alone.
   void SetUp() override { ConsoleTest::startConsole(); }
};

TEST_F(ConsoleTypes, TextsRoundTrip)
{
   struct Case
   {
      S32* type;
      // One entry per script argument. The split matters: the single text "1 2 x 4" stops at the x
      // and gives "1 2", while the three arguments "1", "2", "x" give "1 2 0".
      std::vector<const char*> texts;
      const char* expected;
   };
   // The less obvious rows: a TypeS8 value reads back unsigned, so -1 wraps to 255 and 300 becomes
   // 300 - 256 = 44. A bool is true for "true" in any case or a nonzero number, so "yes" is 0 and
   // "0.0001" is 1. Integer colour parts stop at the first non-digit, which makes "1e2" 1 and
   // "0x10" 0. A colour without alpha gets full alpha, 1 or 255 by type.
   const Case cases[] = {
       {&TypeS8, {"-1"}, "255"},
       {&TypeS8, {"300"}, "44"},
       {&TypeS32, {"-12abc"}, "-12"},
       {&TypeF32, {"0.25"}, "0.25"},
       {&TypeBool, {"TRUE"}, "1"},
       {&TypeBool, {"yes"}, "0"},
       {&TypeBool, {"0.0001"}, "1"},
       {&TypeBitSetVector, {"101"}, "10100000000000000000000000000000"},
       {&TypeS32Vector, {"1 2 x 4"}, "1 2"},
       {&TypeS32Vector, {"1", "2", "x"}, "1 2 0"},
       {&TypeF32Vector, {"0.5 1.5"}, "0.5 1.5"},
       {&TypeBoolVector, {"true false"}, ""},
       {&TypeBoolVector, {"true", "0", "2"}, "1 0 1"},
       {&TypeColorF, {"1 0.5"}, "1 0.5 0 1"},
       {&TypeColorF, {"1 1 1 0"}, "1 1 1 0"},
       {&TypeColorF, {"1", "0", "0"}, "1 0 0 1"},
       {&TypeColorI, {"255 128 0"}, "255 128 0 255"},
       {&TypeColorI, {"1", "2", "3", "4"}, "1 2 3 4"},
       {&TypeColorI, {"1e2", "0x10", "3"}, "1 0 3 255"},
       {&TypeRectUV, {"1", "2", "3", "4"}, "1 2 3 4"},
       {&TypePoint2FVector, {"1 2\t3 4"}, "1 2\t3 4"},
       {&TypeString, {"Interned"}, "Interned"},
       {&TypeRealString, {"plain text"}, "plain text"},
       {&TypeCaseString, {"CaseKept"}, "CaseKept"},
       {&TypeFilename, {"$pref::file"}, "$pref::file"},
       {&TypeUUID, {"0123abcd-0000-1111-2222-333344445555"}, "0123abcd-0000-1111-2222-333344445555"},
   };
   // All rows share this loop, so the message names the type and first text to show which one
   // failed.
   for (const Case& c : cases)
      EXPECT_EQ(c.expected, roundTrip(*c.type, c.texts))
          << ConsoleBaseType::lookupById(*c.type)->typeName() << " from '" << c.texts[0] << "'";
}

TEST_F(ConsoleTypes, WrongArgumentCountsLeaveTheValue)
{
   ConsoleTest::LevelCapture capture;
   S32 number = 3;
   const char* two[] = {"1", "2"};
   Con::parseTypedValue(TypeS32, &number, 0, 2, two, nullptr, 0);
   EXPECT_EQ(3, number);
   EXPECT_TRUE(capture.has(ConsoleLogLevelNormal, "(TypeS32) Cannot set multiple args to a single S32."));

   U8 byte = 9;
   Con::parseTypedValue(TypeS8, &byte, 0, 2, two, nullptr, 0);
   EXPECT_EQ(9, byte);
   EXPECT_TRUE(capture.has(ConsoleLogLevelNormal, "(TypeU8) Cannot set multiple args to a single S8."));

   // Two arguments are neither three nor four, so the colour is refused. Four different parts
   // would reveal a partial write.
   ColorF color(0.1f, 0.2f, 0.3f, 0.4f);
   Con::parseTypedValue(TypeColorF, &color, 0, 2, two, nullptr, 0);
   EXPECT_EQ(ColorF(0.1f, 0.2f, 0.3f, 0.4f), color);
   EXPECT_TRUE(capture.has(ConsoleLogLevelNormal, "Color must be set as { r, g, b [,a] }"));

   // Starts with one element so that the clearing shows: unlike the single values above, a vector
   // given no arguments ends up empty as well as printing the message.
   Vector<S32> vector;
   vector.push_back(5);
   Con::parseTypedValue(TypeS32Vector, &vector, 0, 0, nullptr, nullptr, 0);
   EXPECT_TRUE(vector.empty());
   EXPECT_TRUE(
       capture.has(ConsoleLogLevelNormal, "Vector<S32> must be set as { a, b, c, ... } or \"a b c ...\""));
}

TEST_F(ConsoleTypes, FileNamesThatCannotBeExpandedLeaveTheValue)
{
   // Longer than the expansion buffer: every file-name type refuses it, warns under the type
   // whose rule it follows, and keeps the name it held.
   const std::string tooLong(1100, 'a');
   // Points into tooLong, which therefore has to outlive the loop.
   const char* text = tooLong.c_str();
   struct Case
   {
      S32* type;
      // Setting a value and preparing a text can warn under different names: TypeShapeFilename
      // warns as TypeFilename when set, but under its own name from prepareText.
      const char* setLabel;
      const char* prepareLabel;
   };
   const Case cases[] = {
       {&TypeFilename, "TypeFilename", "TypeFilename"},
       {&TypeShapeFilename, "TypeFilename", "TypeShapeFilename"},
       {&TypeStringFilename, "TypeStringFilename", "TypeFilename"},
       {&TypeImageFilename, "TypeStringFilename", "TypeImageFilename"},
       {&TypePrefabFilename, "TypeStringFilename", "TypePrefabFilename"},
   };
   for (const Case& c : cases)
   {
      ConsoleBaseType* type = ConsoleBaseType::lookupById(*c.type);
      SCOPED_TRACE(type->typeName());
      void* value = type->newValue();
      // A valid name is stored first, because an untouched new value could not show that the
      // refusal kept the old one.
      const char* kept = "art/kept.png";
      Con::parseTypedValue(*c.type, value, 0, 1, &kept, nullptr, 0);
      ConsoleTest::LevelCapture capture;
      Con::parseTypedValue(*c.type, value, 0, 1, &text, nullptr, 0);
      EXPECT_STREQ(kept, Con::formatTypedValue(*c.type, value, 0, nullptr, 0));
      EXPECT_TRUE(capture.has(ConsoleLogLevelWarning,
                              std::string("(") + c.setLabel + ") illegal filename detected: " + tooLong));

      char buffer[1024];
      // Needed where both labels are equal, as for TypeFilename: the warning from the set would
      // otherwise satisfy the check on prepareText.
      capture.clear();
      // Compares pointers, not characters: on refusal prepareText must hand back the caller's own
      // text and not the buffer.
      EXPECT_EQ(text, type->prepareText(text, buffer, sizeof(buffer)));
      EXPECT_TRUE(capture.has(ConsoleLogLevelWarning,
                              std::string("(") + c.prepareLabel + ") illegal filename detected: " + tooLong));
      type->deleteValue(value);
   }
}

TEST_F(ConsoleTypes, FlagsChangeOnlyTheirBits)
{
   // The flags argument is the bit mask to change. With mask 4, "true" turns 1 into 1 | 4 = 5 and
   // "false" brings it back to 1, so bit 0 survives both.
   S32 word = 1;
   const char* yes[] = {"true"};
   const char* no[] = {"false"};
   const char* two[] = {"a", "b"};
   Con::parseTypedValue(TypeFlag, &word, 0, 1, yes, nullptr, 4);
   EXPECT_EQ(5, word);
   EXPECT_STREQ("true", Con::formatTypedValue(TypeFlag, &word, 0, nullptr, 4));
   Con::parseTypedValue(TypeFlag, &word, 0, 1, no, nullptr, 4);
   EXPECT_EQ(1, word);
   EXPECT_STREQ("false", Con::formatTypedValue(TypeFlag, &word, 0, nullptr, 4));

   ConsoleTest::LevelCapture capture;
   // With two arguments the message is printed and the bit is still set, taking the word from 1 to
   // 5.
   Con::parseTypedValue(TypeFlag, &word, 0, 2, two, nullptr, 4);
   EXPECT_EQ(5, word);
   EXPECT_TRUE(capture.has(ConsoleLogLevelNormal, "flag must be true or false"));
}

TEST_F(ConsoleTypes, RectangleFromOneTextKeepsUnreadFields)
{
   // The nines mark what was not read: "1 2" replaces the first two fields and the others stay 9,
   // whereas a short colour text gets defaults for its missing parts.
   RectF rect(9, 9, 9, 9);
   const char* text[] = {"1 2"};
   Con::parseTypedValue(TypeRectUV, &rect, 0, 1, text, nullptr, 0);
   EXPECT_EQ(RectF(1, 2, 9, 9), rect);
}

TEST_F(ConsoleTypes, BadUUIDBecomesNullWithAnError)
{
   ConsoleTest::LevelCapture capture;
   EXPECT_EQ("00000000-0000-0000-0000-000000000000", roundTrip(TypeUUID, {"not-a-uuid"}));
   EXPECT_TRUE(capture.has(ConsoleLogLevelError, "Error parsing UUID: 'not-a-uuid'"));
}

TEST_F(ConsoleTypes, PersistentIdTypesRefuseBadTextsAndArgumentCounts)
{
   // TypePID makes the identity of a new UUID; TypeSimPersistId takes only one that exists.
   const char* fresh = "0123abcd-9999-1111-2222-333344445555";
   // The order of the rows matters. The first finds no identity for the fresh UUID and stays empty
   // without an error, the second creates it, and the third then finds it. The UUID must not be in
   // use elsewhere in the test program, or the first row would succeed.
   const struct
   {
      S32* type;
      const char* text;
      const char* expected;
      const char* error;
   } rows[] = {
       {&TypeSimPersistId, fresh, "", nullptr},
       {&TypePID, fresh, fresh, nullptr},
       {&TypeSimPersistId, fresh, fresh, nullptr},
       {&TypePID, "", "", nullptr},
       {&TypePID, "not-a-uuid", "", "Error parsing UUID in PID: 'not-a-uuid'"},
       {&TypeSimPersistId, "zz", "", "Error parsing UUID in PID: 'zz'"},
   };
   // The identity made by the TypePID row lives while a value holds it.
   ConsoleBaseType* pid = ConsoleBaseType::lookupById(TypePID);
   // Lives outside the loop so that the identity outlasts its row.
   void* holder = pid->newValue();
   for (const auto& row : rows)
   {
      // Captures share one static list that the constructor clears, so each row sees only its own
      // lines.
      ConsoleTest::LevelCapture capture;
      ConsoleBaseType* type = ConsoleBaseType::lookupById(*row.type);
      // Comparing text pointers is enough here, since the rows use the same fresh pointer. Only
      // the TypePID row with that text writes to the holder.
      void* value = row.type == &TypePID && row.text == fresh ? holder : type->newValue();
      const char* texts[] = {row.text};
      Con::parseTypedValue(*row.type, value, 0, 1, texts, nullptr, 0);
      EXPECT_STREQ(row.expected, Con::formatTypedValue(*row.type, value, 0, nullptr, 0))
          << type->typeName() << " " << row.text;
      // Checked in both directions: a row without an expected error must print nothing at error
      // level.
      bool anyError = false;
      for (const ConsoleTest::LevelCapture::Line& line : capture.all())
         anyError = anyError || line.level == ConsoleLogLevelError;
      EXPECT_EQ(row.error != nullptr, anyError) << row.text;
      if (row.error)
      {
         EXPECT_TRUE(capture.has(ConsoleLogLevelError, row.error));
      }
      if (value != holder)
         type->deleteValue(value);
   }
   ConsoleTest::LevelCapture capture;
   const char* two[] = {fresh, fresh};
   Con::parseTypedValue(TypePID, holder, 0, 2, two, nullptr, 0);
   EXPECT_TRUE(capture.has(ConsoleLogLevelNormal, "(TypePID) Cannot set multiple args to a single pid."));
   void* other = ConsoleBaseType::lookupById(TypeSimPersistId)->newValue();
   Con::parseTypedValue(TypeSimPersistId, other, 0, 2, two, nullptr, 0);
   EXPECT_TRUE(capture.has(ConsoleLogLevelNormal,
                           "(TypeSimPersistId) Cannot set multiple args to a single SimPersistId."));
   ConsoleBaseType::lookupById(TypeSimPersistId)->deleteValue(other);
   EXPECT_STREQ(fresh, Con::formatTypedValue(TypePID, holder, 0, nullptr, 0))
       << "a refused count keeps the value";
   // Released last, because the check just above still reads the identity through it.
   pid->deleteValue(holder);
}

TEST_F(ConsoleTypes, ElementsOfArrays)
{
   // The third argument of the parse and format calls is an element index from the base pointer,
   // so 2 reaches values[2].
   S32 values[3] = {0, 0, 0};
   const char* text[] = {"8"};
   Con::parseTypedValue(TypeS32, values, 2, 1, text, nullptr, 0);
   EXPECT_EQ(8, values[2]);
   EXPECT_STREQ("8", Con::formatTypedValue(TypeS32, values, 2, nullptr, 0));
}

TEST_F(ConsoleTypes, RegistryLookups)
{
   EXPECT_EQ(ConsoleBaseType::lookupById(TypeS32), ConsoleBaseType::lookupByName("TypeS32"));
   // Lookup by name is case-sensitive, and ids below zero or past the type count give null instead
   // of reading out of range.
   EXPECT_EQ(nullptr, ConsoleBaseType::lookupByName("types32"));
   EXPECT_EQ(nullptr, ConsoleBaseType::lookupById(-1));
   EXPECT_EQ(nullptr, ConsoleBaseType::lookupById(ConsoleBaseType::typeCount() + 5));
   EXPECT_STREQ("int", ConsoleBaseType::lookupById(TypeS32)->typeClassName());
   EXPECT_EQ(engineTypeInt(), ConsoleBaseType::lookupById(TypeS32)->engineType());
   EXPECT_EQ(EngineTypeInfo::findTypeNamed("RectF"), ConsoleBaseType::lookupById(TypeRectUV)->engineType());
   EXPECT_EQ(TypeS32, consoleTypeIdS32());
}

TEST_F(ConsoleTypes, NameLookupFindsTheNewestTypeOfThatExactSpelling)
{
   // What the list of all types gives, newest first, letter case counting: the name index must
   // answer the same for every type's name, for its other case spellings and for near misses.
   auto listed = [](const std::string& name) -> ConsoleBaseType*
   {
      // A plain walk from the newest type, returning the first exact match, serves as the
      // reference answer for the name lookup.
      for (ConsoleBaseType* walk = ConsoleBaseType::first(); walk; walk = walk->next())
         if (name == walk->typeName())
            return walk;
      return nullptr;
   };
   U32 types = 0;
   for (ConsoleBaseType* type = ConsoleBaseType::first(); type; type = type->next(), types++)
   {
      std::string name = type->typeName();
      std::string lower = name, upper = name;
      // The cast to U8 keeps the argument in range, as tolower is undefined for negative char
      // values.
      for (char& c : lower)
         c = char(std::tolower(U8(c)));
      for (char& c : upper)
         c = char(std::toupper(U8(c)));
      // For "TypeS32" this tries "types32", "TYPES32", "TypeS32x" and "TypeS3" too. A variant
      // might itself be a registered name, so the answer is compared with the walk and not with
      // null.
      for (const std::string& spelling : {name, lower, upper, name + "x", name.substr(0, name.size() - 1)})
         EXPECT_EQ(ConsoleBaseType::lookupByName(spelling.c_str()), listed(spelling)) << spelling;
   }
   // Guards against a nearly empty list, with which the loop would pass while proving little.
   EXPECT_GT(types, 500u);
   // Each class is a type too ("Type" and its name); words that name nothing are not.
   ASSERT_NE(ConsoleBaseType::lookupByName("TypeSimObject"), nullptr);
   EXPECT_STREQ(ConsoleBaseType::lookupByName("TypeSimObject")->typeName(), "TypeSimObject");
   for (const char* word :
        {"", "x", "if", "function", "Type", "TypeS3", "TypeS32 ", "SimObject", "typesimobject"})
      EXPECT_EQ(ConsoleBaseType::lookupByName(word), nullptr) << word;
}

TEST_F(ConsoleTypes, TypesSharingANameHoldTheSameKindOfValue)
{
   // A class's record is the console type of pointers to it, and some classes declare that pointer
   // type again for their fields. A name lookup (field types, the inspector) finds the newest of
   // them, so each must hold the same value: a type of another storage under a taken name would
   // be read and written with the wrong size.
   std::map<std::string, const ConsoleBaseType*> first;
   U32 shared = 0;
   for (ConsoleBaseType* type = ConsoleBaseType::first(); type; type = type->next())
   {
      // emplace does not replace an existing entry, so the map keeps the newest type of each name
      // and older ones are compared with it.
      auto found = first.emplace(type->typeName(), type);
      if (found.second)
         continue;
      shared++;
      ConsoleBaseType* other = const_cast<ConsoleBaseType*>(found.first->second);
      EXPECT_EQ(type->valueSize(), other->valueSize()) << type->typeName();
      EXPECT_STREQ(type->typeClassName(), other->typeClassName()) << type->typeName();
   }
   // At least one name must be shared, or the comparisons above never ran.
   EXPECT_GT(shared, 0u);
}

TEST_F(ConsoleTypes, FieldHelpers)
{
   ColorF color;
   // Three numbers are enough for the colour field too: alpha becomes 1, so "0 1 0" formats as "0
   // 1 0 1".
   EXPECT_TRUE(setColorFFieldFromString(&color, "0 1 0"));
   EXPECT_STREQ("0 1 0 1", formatColorFFieldValue(&color));
   bool flag = false;
   EXPECT_TRUE(setBoolFieldFromString(&flag, "true"));
   EXPECT_STREQ("1", formatBoolFieldValue(&flag));
   String text;
   EXPECT_TRUE(setRealStringFieldFromString(&text, "words"));
   EXPECT_STREQ("words", formatRealStringFieldValue(&text));
}
