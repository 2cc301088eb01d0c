// Numbers in objects' dynamic fields: a field stored from a number and read as one skips the text,
// so every way of reading a field must still see exactly what the text would give.

#include "console/scriptTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using ScriptRunTest::ScriptFixture;

namespace
{
/// A script that runs 'body' as the body of a function of its own and returns its result.
std::string asFunction(const char* body)
{
   return std::string("function caseBody() {") + body + "} return caseBody();";
}
} // namespace

TEST_F(ScriptFixture, DynamicFieldsReadAlikeHoweverTheirNumbersWereStored)
{
   // The field as text, as a float plus one and times one, as an integer, compared with 0, through
   // getFieldValue and through the dynamic field list.
   eval("function fieldProbe(%o) { return %o.f @ \"|\" @ (%o.f + 1) @ \"|\" @ (%o.f * 1) @ \"|\" @ "
        "(%o.f | 0) @ \"|\" @ (%o.f == 0) @ \"|\" @ %o.getFieldValue(\"f\") @ \"|\" @ "
        "%o.getDynamicField(0); }");
   struct Case
   {
      const char* statements;
      const char* expected;
   };
   const Case cases[] = {
       {"%o.f += 5;", "5|6|5|5|0|5|f\t5"},
       {"%o.f -= 5;", "-5|-4|-5|-5|0|-5|f\t-5"},
       {"%o.f = 0; %o.f *= -1;", "-0|1|-0|0|1|-0|f\t-0"},
       {"%o.f += 999999999;", "999999999|1e+09|1e+09|999999999|0|999999999|f\t999999999"},
       {"%o.f -= 999999999;", "-999999999|-999999999|-1e+09|-999999999|0|-999999999|f\t-999999999"},
       {"%o.f += 1e9;", "1e+09|1e+09|1e+09|1|0|1e+09|f\t1e+09"},
       {"%o.f |= 7;", "7|8|7|7|0|7|f\t7"},
       {"%o.f = 1; %o.f <<= 31;",
        "-2147483648|-2.14748365e+09|-2.14748365e+09|-2147483648|0|-2147483648|f\t-2147483648"},
       {"%o.f = 2147483647; %o.f |= 0;",
        "2147483647|2.14748365e+09|2.14748365e+09|2147483647|0|2147483647|f\t2147483647"},
       {"%o.f += 16777217;", "16777217|16777217|16777216|16777217|0|16777217|f\t16777217"},
       {"%o.f += 0.5;", "0.5|1.5|0.5|0|0|0.5|f\t0.5"},
       {"%o.f += 1; %o.f /= 3;", "0.333333333|1.33333334|0.333333343|0|0|0.333333333|f\t0.333333333"},
       {"%o.f += 5; %o.f = \"abc\";", "abc|1|0|0|1|abc|f\tabc"},
       {"%o.f += 5; %o.f = \"007\";", "007|8|7|7|0|007|f\t007"},
       {"%o.f = \"0x10\"; %o.f += 1;", "17|18|17|17|0|17|f\t17"},
       {"%o.f = \" 7\";", " 7|8|7|7|0| 7|f\t 7"},
       {"%o.f = \"-0\";", "-0|1|-0|0|1|-0|f\t-0"},
       {"%o.f += 5; %o.f += 5;", "10|11|10|10|0|10|f\t10"},
       {"%o.f = 5; %o.f++;", "6|7|6|6|0|6|f\t6"},
       {"%o.f = 5; %o.f--; %o.f--;", "3|4|3|3|0|3|f\t3"},
       // The second field is emptied again: the list order of two fields is the hash table's.
       {"%o.f[1] += 3; %o.f = %o.f1 + %o.f[1]; %o.f1 = \"\";", "6|7|6|6|0|6|f\t6"},
       {"%o.f += 5; %o.f = \"\";", "|1|0|0|1||"},
       // Texts written over a field's text: a whole number's is read as one, any other is not.
       {"%o.f = \"12\"; %o.f = \"34\";", "34|35|34|34|0|34|f\t34"},
       {"%o.f = \"abc\"; %o.f = \"-12\";", "-12|-11|-12|-12|0|-12|f\t-12"},
       {"%o.f = 5; %o.f = \"1.5\";", "1.5|2.5|1.5|1|0|1.5|f\t1.5"},
       {"%o.f = \"12\"; %o.f = \"abc\";", "abc|1|0|0|1|abc|f\tabc"},
       {"%o.f = \"12\"; %o.f = \"-0\";", "-0|1|-0|0|1|-0|f\t-0"},
       {"%o.f = \"12\"; %o.f = \"1234567890\";",
        "1234567890|1.23456794e+09|1.23456794e+09|1234567890|0|1234567890|f\t1234567890"},
       {"%o.f = \"12345678901234567890\"; %o.f = \"9\";", "9|10|9|9|0|9|f\t9"},
       {"%o.f = \"12\"; %o.f = \"\";", "|1|0|0|1||"},
       // Values that outgrow the room of the one before and shrink into it again.
       {"%o.f = 5; %o.f = \"123456789012345678901234567890\"; %o.f = 6;", "6|7|6|6|0|6|f\t6"},
       {"%o.f = \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"; %o.f = "
        "12;",
        "12|13|12|12|0|12|f\t12"},
       {"for (%i = 0; %i < 30; %i++) %o.f = %i % 3 ? %i * 1000 : \"abcdefghijklmnopqrstu\" @ %i;",
        "29000|29001|29000|29000|0|29000|f\t29000"},
       {"for (%i = 0; %i < 30; %i++) %o.f = %i % 3 ? %i * 1000 : \"abcdefghijklmnopqrstu\" @ %i; %o.f = "
        "%o.f @ %o.f;",
        "2900029000|2.90002893e+09|2.90002893e+09|2147483647|0|2900029000|f\t2900029000"},
       // Values about as long as the room an entry keeps for a short value itself, and whole numbers
       // about the lengths written without the general conversion, stored in a loop and alone.
       {"%o.f = \"abcdefghij\"; %o.f = \"abcdefghijk\"; %o.f = 5;", "5|6|5|5|0|5|f\t5"},
       {"%o.f = \"abcdefghijk\"; %o.f = \"abcdefghij\";", "abcdefghij|1|0|0|1|abcdefghij|f\tabcdefghij"},
       {"%o.f = -999999999; %o.f = 12;", "12|13|12|12|0|12|f\t12"},
       {"%o.f = 9999; %o.f += 1;", "10000|10001|10000|10000|0|10000|f\t10000"},
       {"for (%i = 9985; %i < 10010; %i++) %o.f = %i;", "10009|10010|10009|10009|0|10009|f\t10009"},
       {"for (%i = 10010; %i > 995; %i -= 5) %o.f = %i;", "1000|1001|1000|1000|0|1000|f\t1000"},
       {"for (%i = 0; %i < 12; %i++) %o.f = %o.f @ %i;",
        "01234567891011|1.23456795e+12|1.23456795e+12|2147483647|0|01234567891011|f\t01234567891011"},
       {"%o.f += 123456789; %o.f += 1;", "123456793|123456793|123456792|123456793|0|123456793|f\t123456793"},
       {"%o.f = \"12abc\"; %o.f %= 5;", "2|3|2|2|0|2|f\t2"},
       {"%o.f = 7; %o.f %= 0;", "0|1|0|0|1|0|f\t0"},
       {"%o.f += -1000000000;", "-1e+09|-999999999|-1e+09|-1|0|-1e+09|f\t-1e+09"},
       {"%o.f += 5; %o.f = %o.f @ \"\";", "5|6|5|5|0|5|f\t5"},
       {"%o.f += 5; %o.f = %o.f + 0.25;", "5.25|6.25|5.25|5|0|5.25|f\t5.25"},
       // Numbers stored as the value of an assignment, integer and float results alike.
       {"%o.f = (7 + 5) % 5;", "2|3|2|2|0|2|f\t2"},
       {"%o.f = -9 % 4;", "-1|0|-1|-1|0|-1|f\t-1"},
       {"%o.f = 3 * 4;", "12|13|12|12|0|12|f\t12"},
       {"%o.f = 1 / 4;", "0.25|1.25|0.25|0|0|0.25|f\t0.25"},
       {"%o.f = 0 * -1;", "-0|1|-0|0|1|-0|f\t-0"},
       {"%o.f = 5; %o.f = %o.f * 2 - 10;", "0|1|0|0|1|0|f\t0"},
       {"%o.f = 123456789 * 10;",
        "1.23456789e+09|1.23456794e+09|1.23456794e+09|1|0|1.23456789e+09|f\t1.23456789e+09"},
       {"%o.f = 2147483647 | 0;",
        "2147483647|2.14748365e+09|2.14748365e+09|2147483647|0|2147483647|f\t2147483647"},
       {"%o.f = 999999999 + 1;", "1e+09|1e+09|1e+09|1|0|1e+09|f\t1e+09"},
       {"%o.f = 1e9 - 1;", "999999999|1e+09|1e+09|999999999|0|999999999|f\t999999999"},
   };
   for (const Case& c : cases)
   {
      const std::string script = std::string("%o = new ScriptObject();") + c.statements +
                                 "%r = fieldProbe(%o); %o.delete(); return %r;";
      EXPECT_EQ(eval(("function fieldCase() {" + script + "} return fieldCase();").c_str()), c.expected)
          << c.statements;
   }
}

TEST_F(ScriptFixture, NumbersStoredInFieldsAreDumpedAndCopiedAsTheirTexts)
{
   eval("%o = new ScriptObject(FieldNumbersSource); %o.f += 5; %o.g = 1; %o.g *= 0.5; %o.h[2] += 7;"
        "%o.k = 1; %o.k <<= 31;");
   takeLines();
   eval("FieldNumbersSource.dump();");
   const std::vector<std::string> lines = takeLines();
   // Field names print as the process first spelled them.
   const std::pair<const char*, const char*> fields[] = {
       {"f", "5"}, {"g", "0.5"}, {"h2", "7"}, {"k", "-2147483648"}};
   for (const auto& [field, value] : fields)
   {
      const std::string line = "  string " + ConsoleTest::spelling(field) + " = \"" + value + "\"";
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
   }

   EXPECT_EQ(
       eval("%c = new ScriptObject(FieldNumbersCopy : FieldNumbersSource);"
            "%r = %c.f + %c.g + %c.h2 SPC %c.getFieldValue(\"g\") SPC (%c.k | 0); %c.delete(); return %r;"),
       "12.5 0.5 -2147483648");
   // A copy's numbers are texts until read: changing one after copying leaves the other alone.
   EXPECT_EQ(eval("%c = new ScriptObject(FieldNumbersOtherCopy : FieldNumbersSource); %c.f += 1; %r = %c.f "
                  "SPC FieldNumbersSource.f;"
                  "%c.delete(); FieldNumbersSource.delete(); return %r;"),
             "6 5");
}

TEST_F(ScriptFixture, ObjectsSelectedThroughNumberVariablesAreTheObjectsTheirTextsName)
{
   // Ids held as numbers find their objects directly; a number no object has keeps its text for
   // component reads and writes.
   struct Case
   {
      const char* body;
      const char* expected;
   };
   const Case cases[] = {
       {"%o = new ScriptObject(); %o.f = 3; %r = %o.f; %o.delete(); return %r;", "3"},
       {"%o = new ScriptObject(); %p = %o; %o.delete(); return %p.f @ \"|\" @ isObject(%p);", "|0"},
       {"%v = 123456789; return %v.x @ \"|\" @ %v.y;", "123456789|"},
       {"%v = 1234567890; return %v.x @ \"|\" @ %v.y;", "1234567890|"},
       {"%v = -3; return %v.x;", "-3"},
       {"%v = 0; %v = %v - 3; return %v.x @ \"|\" @ %v.y;", "-3|"},
       {"%o = new ScriptObject(); %o.f = 2; %n = %o + 0; %r = %n.f; %o.delete(); return %r;", "2"},
       {"%v = 7; %v.y = 2; return %v;", "7 2"},
       {"%o = new ScriptObject(); %o.v[2] = 5; %o.v[2] += %o.v2; %r = %o.v[2] SPC %o.v2; %o.delete(); return "
        "%r;",
        "10 10"},
       {"%o = new ScriptObject(); %q = new ScriptObject(); %q.f = 9; %o.f = %q.f + 1; %r = %o.f; "
        "%o.delete(); %q.delete(); return %r;",
        "10"},
       // A number stored into a field of an id no object has goes into the id's component; a
       // static field takes the number's text.
       {"%v = 7; %v.y = 2 % 5; return %v;", "7 2"},
       {"%v = 999999; %v.x = 5 % 3; return %v;", "2"},
       {"%v = 999999; %v.y = 3 * 3; return %v;", "999999 9"},
       {"%o = new ScriptObject(); %o.x = 1; %p = %o; %o.delete(); %p.x = 4 % 3; return %p;", "1"},
       {"%o = new ScriptObject(); %o.internalName = 9 % 5; %r = %o.internalName @ \"|\" @ "
        "%o.getFieldValue(\"internalName\"); %o.delete(); return %r;",
        "4|4"},
       // Elements of array fields stored with a number for their index.
       {"%o = new ScriptObject(); %o.v[2 + 1] = \"a\"; %o.v[7 % 4] = %o.v3 @ \"b\"; %r = %o.v3 @ \"|\" @ "
        "%o.v[3] @ \"|\" @ %o.getFieldValue(\"v3\"); %o.delete(); return %r;",
        "ab|ab|ab"},
       {"%o = new ScriptObject(); %o.v[1 / 2] = 5; %o.v[0 - 3] = 4; %r = %o.getFieldValue(\"v0.5\") @ \"|\" "
        "@ "
        "%o.v[0.5] @ \"|\" @ %o.getFieldValue(\"v-3\"); %o.delete(); return %r;",
        "5|5|4"},
       {"%o = new ScriptObject(); %o.v[1] = 5; %o.v[2 - 1] = \"\"; %r = %o.getDynamicFieldCount() @ \"|\" @ "
        "%o.v1; %o.delete(); return %r;",
        "0|"},
       {"%o = new ScriptObject(); for (%i = 0; %i < 5; %i++) %o.t[%i % 3] = %i * 2; %o.t[2 * 3] = 1;"
        "%o.t[3 * 2] = %o.t6 + 1; %r = %o.t0 SPC %o.t1 SPC %o.t2 SPC (%o.t[1] + 1) SPC %o.t6; %o.delete(); "
        "return %r;",
        "6 8 4 9 2"},
       {"%v = 999999; %v.x[1 + 0] = 5; return %v;", "5"},
       {"%o = new ScriptObject(); %o.internalName[0 + 0] = \"n\"; %r = %o.internalName @ \"|\" @ "
        "%o.getFieldValue(\"internalName\"); %o.delete(); return %r;",
        "n|n"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval(asFunction(c.body).c_str()), c.expected) << c.body;
}

TEST_F(ScriptFixture, OneFieldReadingPlaceFollowsEveryChangeBetweenItsReads)
{
   // One place in the code reads a field as text and as a number, again and again, while the field,
   // its object and the objects around it change.
   eval("function fieldSite(%o) { return %o.f @ \"/\" @ (%o.f + 0) @ \"/\" @ (%o.f | 0); }");
   struct Case
   {
      const char* body;
      const char* expected;
   };
   const Case cases[] = {
       {"%a = new ScriptObject(); %b = new ScriptObject(); %a.f = 1; %b.f = \"2.5\";"
        "for (%i = 0; %i < 2; %i++) %r = %r @ fieldSite(%a) SPC fieldSite(%b) @ \";\";"
        "%a.delete(); %b.delete(); return %r;",
        "1/1/1 2.5/2.5/2;1/1/1 2.5/2.5/2;"},
       {"%a = new ScriptObject(); %r = fieldSite(%a); %a.f = 0 * -1; %r = %r SPC fieldSite(%a); %a.f = 1e20;"
        "%r = %r SPC fieldSite(%a); %a.f = 0.1 + 0.2; %r = %r SPC fieldSite(%a); %a.f = \"007\";"
        "%r = %r SPC fieldSite(%a); %a.f = 999999999 + 1; %r = %r SPC fieldSite(%a); %a.f = 2147483647;"
        "%r = %r SPC fieldSite(%a); %a.f = \"\"; %r = %r SPC fieldSite(%a); %a.f += 7;"
        "%r = %r SPC fieldSite(%a); %a.delete(); return %r;",
        "/0/0 -0/0/0 1.00000002e+20/1.00000002e+20/1 0.300000004/0.300000012/0 007/7/7 1e+09/1e+09/1 "
        "2147483647/2.14748365e+09/2147483647 /0/0 7/7/7"},
       {"for (%i = 0; %i < 4; %i++) { %a = new ScriptObject(); if (%i % 2) %a.f = %i; "
        "%r = %r @ fieldSite(%a) @ \";\"; %a.delete(); } return %r;",
        "/0/0;1/1/1;/0/0;3/3/3;"},
       {"%a = new ScriptObject(); for (%i = 0; %i < 4; %i++) { %a.f = %i % 2 ? \"\" : %i + 10;"
        "%r = %r @ fieldSite(%a) @ \";\"; } %a.delete(); return %r;",
        "10/10/10;/0/0;12/12/12;/0/0;"},
       {"%a = new ScriptObject(); %a.f = 4; %r = fieldSite(%a); %a.setFieldValue(\"f\", \"x\");"
        "%r = %r SPC fieldSite(%a) SPC %a.getFieldValue(\"f\"); %a.f[\"\"] = 9; %r = %r SPC fieldSite(%a);"
        "%a.delete(); return %r;",
        "4/4/4 x/0/0 x 9/9/9"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval(asFunction(c.body).c_str()), c.expected) << c.body;
}

TEST_F(ScriptFixture, AFunctionsFieldReadsAndStoresFollowEveryChangeBetweenThem)
{
   // A function's loop reads and stores its object's fields again and again (the invocation keeps
   // its finds of them) while the fields, the object and the objects around it change.
   struct Case
   {
      const char* body;
      const char* expected;
   };
   const Case cases[] = {
       // The object deleted and another made (perhaps in its place) between the reads.
       {"%o = new ScriptObject(); %o.f = 1; for (%i = 0; %i < 4; %i++) { %r = %r @ (%o.f + 1) @ \",\"; %o.f "
        "= %o.f + 1; if (%i == 1) { %o.delete(); %o = new ScriptObject(); %o.g = 5; } } %o.delete(); return "
        "%r;",
        "2,3,1,2,"},
       // The field emptied between the stores.
       {"%o = new ScriptObject(); for (%i = 0; %i < 6; %i++) { %o.f = %o.f + 1; %r = %r @ %o.f @ \",\"; if "
        "(%i % 3 == 1) %o.f = \"\"; } %o.delete(); return %r;",
        "1,2,1,2,3,1,"},
       // The field given a text, a fraction and a text that starts with a number.
       {"%o = new ScriptObject(); %o.f = 3; for (%i = 0; %i < 5; %i++) { %r = %r @ (%o.f * 2) @ \",\"; if "
        "(%i == 0) %o.f = \"abc\"; else if (%i == 1) %o.f = 0.5; else if (%i == 2) %o.f = \"12x\"; else %o.f "
        "= %o.f + 1; } %o.delete(); return %r;",
        "6,0,1,24,26,"},
       // The field set through a method between the reads.
       {"%o = new ScriptObject(); %o.f = 2; for (%i = 0; %i < 4; %i++) { %r = %r @ (%o.f | 0) @ \",\"; "
        "%o.setFieldValue(\"f\", %i * 10); %o.f = %o.f + 1; } %o.delete(); return %r;",
        "2,1,11,21,"},
       // Two objects taking turns at the same reads and stores.
       {"%a = new ScriptObject(); %b = new ScriptObject(); %a.f = 1; %b.f = 100; for (%i = 0; %i < 4; %i++) "
        "{ %o = %i % 2 ? %b : %a; %o.f = %o.f + 1; %r = %r @ %o.f @ \",\"; } %r = %r @ %a.f SPC %b.f; "
        "%a.delete(); %b.delete(); return %r;",
        "2,101,3,102,3 102"},
       // A new object each turn.
       {"%o = new ScriptObject(); for (%i = 0; %i < 4; %i++) { %o.f = %o.f + 1; %o.g = %o.f * 2; %r = %r @ "
        "%o.g @ \",\"; %o.delete(); %o = new ScriptObject(); } %o.delete(); return %r;",
        "2,2,2,2,"},
       // The field emptied, then an entry of it without a value.
       {"%o = new ScriptObject(); %o.f = 5; for (%i = 0; %i < 3; %i++) { %r = %r @ (%o.f + 0) @ \",\"; %o.f "
        "= \"\"; %o.setFieldType(\"f\", \"TypeS32\"); } %r = %r @ %o.getFieldValue(\"f\") @ \"|\"; "
        "%o.delete(); return %r;",
        "5,0,0,|"},
       // A static field read and stored beside a dynamic one.
       {"%o = new ScriptObject(); %o.internalName = \"n\"; for (%i = 0; %i < 3; %i++) { %o.f = %o.f + 1; "
        "%o.internalName = %o.f; %r = %r @ %o.internalName @ (%o.internalName + 1) @ \",\"; } %o.delete(); "
        "return %r;",
        "12,23,34,"},
       // Stores that add to the field, and its element of the joined name.
       {"%o = new ScriptObject(); for (%i = 0; %i < 3; %i++) { %o.f++; %o.f += 2; %r = %r @ %o.f @ \",\"; "
        "%o.f[1] = %o.f; %r = %r @ %o.f1 @ \";\"; } %o.delete(); return %r;",
        "3,3;6,6;9,9;"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval(asFunction(c.body).c_str()), c.expected) << c.body;
}

TEST_F(ScriptFixture, AFieldStoreReadsTheFieldsItsChangeReportLeaves)
{
   // A whole number stored into a logged object's field is reported to logMapChange, which here
   // empties the field and adds another one in its place. The store's own find of the field must
   // not outlive that: the function's read right after it sees the field as the report left it.
   const std::string script =
       "function logMapChange(%name, %field, %value) { if (%field $= \"f\" && %value == $emptyAt) { "
       "%name.f = \"\"; %name.h = 7; } }"
       "function setF(%o, %v) { %o.f = %v; return %o.f | 0; }"
       "function run() { $gLogChangesToMap = true; %o = new ScriptObject(Logged) { logChanges = true; }; "
       "for (%i = 1; %i < 5; %i++) %r = %r @ setF(%o, %i) @ \",\"; %o.delete(); return %r; }";
   struct Case
   {
      const char* emptyAt;
      const char* expected;
   };
   const Case cases[] = {
       // The field's first store, which adds it.
       {"1", "0,2,3,4,"},
       // A store into the field a find of it was kept for.
       {"2", "1,0,3,4,"},
       // No report acts.
       {"9", "1,2,3,4,"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval((script + "$emptyAt = " + c.emptyAt + "; return run();").c_str()), c.expected)
          << c.emptyAt;
}

TEST_F(ScriptFixture, ObjectsSelectedThroughTextVariablesAreTheObjectsTheirTextsName)
{
   // A function's variable holding an object's id as text selects the object as the text does:
   // reads, stores, comparisons and case tests of its fields; texts that are no plain id (other
   // digits, spaces, signs, names, ids of deleted objects) select what their text names.
   struct Case
   {
      const char* body;
      const char* expected;
   };
   const Case cases[] = {
       {"%o = new ScriptObject(); %o.f = 3; %t = %o @ \"\"; %r = %t.f; %t.g = 4; %t.h = %t.f + 1; %r = %r @ "
        "%o.g @ %o.h; %o.delete(); return %r;",
        "344"},
       {"%o = new ScriptObject(); %o.f = 5; %t = \"0\" @ %o; %r = %t.f; %t.f = 6; %r = %r @ %o.f; "
        "%o.delete(); "
        "return %r;",
        "56"},
       {"%o = new ScriptObject(); %t = %o @ \"\"; %o.delete(); return %t.f @ \"|\" @ (%t.x $= %t);", "|1"},
       {"%o = new ScriptObject(); %o.f = 2; %t = %o @ \" \"; %r = %t.f @ \"|\" @ (%t.x $= %o); %o.delete(); "
        "return %r;",
        "|1"},
       {"%o = new ScriptObject(); %o.f = 2; %t = \"-\" @ %o; %r = %t.f @ \"|\" @ (%t.x $= %t); %o.delete(); "
        "return %r;",
        "|1"},
       {"%o = new ScriptObject(TextNamedObject) { f = 7; }; %t = \"TextNamedObject\"; %r = %t.f; %t.f = 8; "
        "%r = "
        "%r @ %o.f; %o.delete(); return %r;",
        "78"},
       {"%t = \"1234567890\"; return %t.f @ \"|\" @ %t.x;", "|1234567890"},
       {"%o = new ScriptObject() { state = \"rest\"; }; %t = %o @ \"\"; %r = (%t.state $= \"rest\") @ "
        "(%t.state "
        "!$= \"rest\"); switch$ (%t.state) { case \"patrol\": %r = %r @ \"p\"; case \"rest\": %r = %r @ "
        "\"r\"; } "
        "%o.delete(); return %r;",
        "10r"},
       {"%a = new ScriptObject(); %b = new ScriptObject(); %a.next = %b; %b.n = 4; %t = %a @ \"\"; %u = "
        "%t.next @ "
        "\"\"; %r = %u.n; %u.n = %t.next.n + 1; %r = %r @ %b.n; %a.delete(); %b.delete(); return %r;",
        "45"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval(asFunction(c.body).c_str()), c.expected) << c.body;
}
