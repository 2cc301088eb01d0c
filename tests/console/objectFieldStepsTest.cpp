// Field reads and stores run their object and field selections together: what they leave behind
// (the objects and fields selected, the string stack) must be what later instructions expect.

#include "console/scriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using ScriptRunTest::ScriptFixture;

TEST_F(ScriptFixture, FieldSelectionsLeaveWhatTheInstructionsAfterThemRead)
{
   struct Case
   {
      const char* body;
      const char* expected;
   };
   const Case cases[] = {
       // Components of a field, read and written through the previous object and field.
       {"%o = new ScriptObject(); %o.pos = \"1 2 3\"; %r = %o.pos.y; %o.pos.z = 9; %r = %r SPC %o.pos;"
        "%o.delete(); return %r;",
        "2 1 2 9"},
       // Indexed fields, an index that reads a field itself, and a compound assignment.
       {"%o = new ScriptObject(); %o.v[1] = 4; %o.v[%o.v1] = 5; %o.v[2] += 3;"
        "%r = %o.v1 SPC %o.v4 SPC %o.v2 SPC %o.v[%o.v[1] - 3]; %o.delete(); return %r;",
        "4 5 3 4"},
       // Read as an integer, a float and text, inside a concatenation.
       {"%o = new ScriptObject(); %o.f = 6; %r = (%o.f | 1) SPC (%o.f * 0.5) SPC %o.f @ \"x\" SPC \"a\" @ "
        "%o.f "
        "@ \"b\"; %o.delete(); return %r;",
        "7 3 6x a6b"},
       // Stores whose values are used: chained, as an operand and as a call's argument.
       {"%o = new ScriptObject(); %q = new ScriptObject(); %o.a = %q.b = 3;"
        "%r = %o.a SPC %q.b SPC (%o.c = \"w\") SPC strlen(%q.d = \"abcd\") SPC %q.d; %o.delete(); "
        "%q.delete();"
        "return %r;",
        "3 3 w 4 abcd"},
       // A field holding an object id selects that object; its fields' components read and write.
       {"%o = new ScriptObject(); %q = new ScriptObject(); %o.f = %q; %o.f.g = 5; %q.h = \"7 8\";"
        "%r = %q.g SPC %o.f.g SPC %o.f.h.y; %o.f.h.x = 1; %r = %r SPC %q.h; %o.delete(); %q.delete(); return "
        "%r;",
        "5 5 8 1 8"},
       // An id whose object is gone reads nothing and keeps its variable.
       {"%o = new ScriptObject(); %p = %o; %o.f = 2; %o.delete(); %p.f = 3; return %p.f SPC %p.f + 1 SPC (%p "
        "== "
        "%o);",
        " 1 1"},
       // Variables without objects: components of their texts.
       {"%v = \"4 5 6\"; %w = 12; %w.y = %v.z; %r = %w SPC %v.x; %v.y = %w.x; return %r SPC %v;",
        "12 6 4 4 12 6"},
       // An object named by text.
       {"%n = \"FieldStepNamed\"; new ScriptObject(FieldStepNamed); %n.f = 1; %n.f += 2;"
        "%r = %n.f SPC FieldStepNamed.f; FieldStepNamed.delete(); return %r;",
        "3 3"},
       // The same reads and stores again and again in a loop.
       {"%o = new ScriptObject(); for (%i = 0; %i < 5; %i++) { %o.x = %o.x + 1; %o.y = %o.x * 2;"
        "%o.v[%i % 3] = %i; } %r = %o.x SPC %o.y SPC %o.v0 SPC %o.v1 SPC %o.v2; %o.delete(); return %r;",
        "5 10 3 4 2"},
       {"%o = new ScriptObject(); %o.f = 1.5; %o.g = %o.f; %o.f++; %o.h = -%o.f;"
        "%r = %o.f SPC %o.g SPC %o.h SPC %o.f.x; %o.delete(); return %r;",
        "2.5 1.5 -2.5 2.5"},
       {"%o = new ScriptObject(); %o.s = \"abc\"; %r = %o.s $= \"abc\"; %r = %r SPC (%o.s !$= %o.t);"
        "%r = %r SPC getWordCount(%o.s SPC %o.s); %o.delete(); return %r;",
        "1 1 2"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval(("function stepsCase() {" + std::string(c.body) + "} return stepsCase();").c_str()),
                c.expected)
          << c.body;

   // An object passed in as an argument (text) or as its id (number), read and stored in turn.
   eval("function stepsCount(%this) { %this.count = %this.count + 1; %this.count += 2;"
        "return %this.count SPC %this.count.x; }");
   EXPECT_EQ(
       eval("function stepsCounts() { %t = new ScriptObject(); %t.count = 4; %r = stepsCount(%t) @ \"|\" @ "
            "stepsCount(%t.getId()) @ \"|\" @ stepsCount(%t); %t.delete(); return %r; } return "
            "stepsCounts();"),
       "7 7|10 10|13 13");
}
