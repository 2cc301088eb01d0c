#pragma once

// Random script programs, for holding the interpreter and the compiled form against each other: a
// program is made from a stream of choices (a seeded generator, or a fuzz input's bytes), then run
// once with the compiled form on and once with it off, each in a freshly started sim (object ids
// come out the same), and the two runs must print the same lines and leave the same global
// variables.
//
// A program is a few functions and methods of the class RPThing, each calling only those made
// before it (no recursion), and a main function. They do arithmetic on numbers and texts, string
// functions, locals, globals, arrays with one and two indices, fields (with and without an index),
// calls of up to eight arguments, bounded loops (for, while, do, foreach over a set and over words),
// switches on numbers and texts, and make, group and delete ScriptObjects (in loops too, of a class
// whose onAdd runs script, and of a class that does not exist). Then rp_pairs calls a function of
// two or three objects from loops, on objects of mixed kinds and on texts that name none or name
// one otherwise than by its id, and through rp_hold on the objects fields name after a store, and
// rp_sorts bubble-sorts a local array. Each loop
// runs a fixed number of turns on a counter nothing else writes, and the work a call brings in is
// counted, so every program ends soon.

#include "console/compiledForm.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/scriptEval.h"
#include "console/sim.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace RandomScripts
{
/// The choices a program is made from. Once a fuzz input's bytes are used up every choice is 0,
/// which is always the simplest alternative and ends every list.
class Choices
{
public:
   explicit Choices(uint32_t seed) : mRandom(seed), mSeed(seed) {}
   Choices(const uint8_t* data, size_t size) : mData(data), mSize(size), mFromBytes(true) {}

   /// A number below n.
   uint32_t below(uint32_t n)
   {
      if (n <= 1)
         return 0;
      if (!mFromBytes)
         return uint32_t(mRandom() % n);
      if (mUsed >= mSize)
         return 0;
      uint32_t value = mData[mUsed++];
      if (n > 256 && mUsed < mSize)
         value = value << 8 | mData[mUsed++];
      return value % n;
   }
   /// True 'percent' times in a hundred; false once a fuzz input is used up.
   bool maybe(uint32_t percent) { return below(100) >= 100 - percent; }
   template<class T> const T& pick(const std::vector<T>& items)
   {
      return items[below(uint32_t(items.size()))];
   }

   /// Choices of their own beside these, which leave these as they were: a later kind of
   /// statement drawn from them leaves the programs drawn before as they were, but for itself.
   Choices aside() const { return mFromBytes ? Choices(mData, mSize) : Choices(mSeed * 2654435761u + 1); }

private:
   std::mt19937 mRandom;
   uint32_t mSeed = 0;
   const uint8_t* mData = nullptr;
   size_t mSize = 0;
   size_t mUsed = 0;
   bool mFromBytes = false;
};

class ProgramMaker
{
public:
   explicit ProgramMaker(Choices& choices) : c(choices), mAside(choices.aside()) {}

   std::string make()
   {
      std::string text;
      const uint32_t entities = 1 + c.below(5);
      mMakers = c.maybe(50);
      if (mMakers)
         text += makers();
      for (uint32_t k = 0; k < entities; k++)
         text += entity(k);
      text += mainFunction();
      text += objectPairs();
      text += sortedLists();
      text += madeObjects();
      text += walkedObjects();
      text += localArrays();
      text += drainedObjects();
      text += wholeTexts();
      text += orderedSets();
      text += changesAfterCalls();
      text += "rp_main();\nrp_pairs();\nrp_sorts();\nrp_makes();\nrp_walks();\nrp_arrays();\nrp_drains();\n"
              "rp_wholes();\nrp_orders();\nrp_afters();\n";
      return text;
   }

private:
   struct Callable
   {
      std::string name;
      bool method;
      uint32_t parameters;
      long cost;
      /// Whether a call may add members to the set (and so must not run in a walk over it).
      bool growsSet;
      /// Made of number work alone, as the compiled form takes whole; its first parameter is an
      /// object then when 'objectFirst'.
      bool numeric;
      bool objectFirst;
   };

   /// What the code being made may use here.
   struct Place
   {
      uint32_t depth = 0;
      long turns = 1;
      bool inLoop = false;
      /// Inside a walk over the set: the set must not grow.
      bool walkingSet = false;
      std::vector<std::string> counters;
   };

   static constexpr long Budget = 4000;
   static constexpr uint32_t MaxDepth = 3;

   Choices& c;
   /// The choices of the static fields read and of the makes' classes and locals.
   Choices mAside;
   std::vector<Callable> mCallables;
   uint32_t mParameters = 0;
   bool mInMethod = false;
   /// The function being made does number work alone (numericStatement).
   bool mNumeric = false;
   bool mObjectFirst = false;
   long mCost = 0;
   bool mGrowsSet = false;
   uint32_t mCounter = 0;
   std::string mIndent;
   /// The program has rp_mk and rp_free (makers), which loops call.
   bool mMakers = false;

   // --- words ----------------------------------------------------------------------------------------

   std::string intLiteral()
   {
      static const std::vector<std::string> values = {"0",  "1",   "2",    "3",         "7",   "10", "-1",
                                                      "-5", "100", "1000", "123456789", "255", "31", "65536"};
      // Now and then one at the edge of 32 bits or past it.
      static const std::vector<std::string> edges = {"2147483647", "2147483648", "4294967295", "4294967296",
                                                     "999999999",  "1000000000", "16777217",   "1e10"};
      return c.maybe(8) ? c.pick(edges) : c.pick(values);
   }
   std::string shiftCount()
   {
      static const std::vector<std::string> values = {"0",  "1",  "2",  "3",  "5",  "8",
                                                      "31", "32", "33", "63", "64", "-1"};
      return c.pick(values);
   }
   std::string floatLiteral()
   {
      static const std::vector<std::string> values = {"0.5", "1.5", "-2.25",  "3.75",
                                                      "0.1", "1e3", "2.5e-2", "100.0"};
      return c.pick(values);
   }
   std::string textLiteral()
   {
      static const std::vector<std::string> values = {"\"\"",           "\"alpha\"",
                                                      "\"Beta gamma\"", "\"12\"",
                                                      "\"3.5\"",        "\"-4\"",
                                                      "\"x_y\"",        "\"a\\tb\"",
                                                      "\"10 20 30\"",   "\"0.5 -1 2\"",
                                                      "\" lead\"",      "\"trail \"",
                                                      "\"k\"",          "\"one two three four\"",
                                                      "\"1e2\"",        "\"0x10\"",
                                                      "\"A\\nB\"",      "\"7abc\"",
                                                      "\"1.0\"",        "\"1\""};
      // Texts that read as numbers in the C library's ways, and letters in other cases.
      static const std::vector<std::string> numeric = {"\"0x1F\"",   "\" 12\"", "\"12 \"", "\"1e400\"",
                                                       "\"-1e400\"", "\"inf\"", "\"nan\"", "\"ALPHA\"",
                                                       "\"+5\"",     "\".5\"",  "\"5.\"",  "\"--3\""};
      return c.maybe(10) ? c.pick(numeric) : c.pick(values);
   }
   std::string numberLocal() { return "%n" + std::to_string(c.below(4)); }
   std::string textLocal() { return "%s" + std::to_string(c.below(3)); }
   std::string objectLocal()
   {
      return mInMethod && c.maybe(40) ? "%this" : "%o" + std::to_string(c.below(2));
   }
   std::string global()
   {
      static const std::vector<std::string> names = {"$rp_n0", "$rp_n1", "$rp_n2", "$rp_t0", "$rp_t1"};
      return c.pick(names);
   }
   std::string field() { return "f" + std::to_string(c.below(3)); }
   /// A field read: now and then a static one (`class`, which the objects' class names, or
   /// `internalName`), which reads need not leave to the interpreter.
   std::string readField()
   {
      const std::string plain = field();
      if (!mAside.maybe(10))
         return plain;
      return mAside.maybe(50) ? "class" : "internalName";
   }

   std::string index(const Place& place)
   {
      switch (c.below(6))
      {
      case 4:
         // A field's text, or number work over a field (`$rp_m[%o0.f0, (%o1.f0 + %i0) % 3]`).
         if (place.counters.empty() || c.maybe(50))
            return objectLocal() + "." + field();
         return "(" + objectLocal() + ".f0 + " + c.pick(place.counters) + ") % 3";
      case 0:
         return std::to_string(c.below(4));
      case 1:
         if (!place.counters.empty())
            return c.pick(place.counters);
         return "1";
      case 2:
         // A plain global's or a text local's text: whatever number or text the program left there.
         if (c.maybe(20))
            return global();
         if (c.maybe(20))
            return textLocal();
         return c.maybe(50) ? textLiteral() : oddIndex();
      case 3:
         return place.counters.empty() ? "2" : "(" + c.pick(place.counters) + " + 1)";
      default:
         return numberExpression(place, 2);
      }
   }
   /// Indices whose texts are not a whole number's as "%d" writes it, or that join into the
   /// names other indices make ("1_2" and [1, 2]).
   std::string oddIndex()
   {
      static const std::vector<std::string> values = {"\"01\"",     "\"1.0\"",     "1.5",     "-1",
                                                      "\"-0\"",     "\" 1\"",      "\"1e0\"", "\"1_2\"",
                                                      "2147483647", "-2147483648", "\"\""};
      return c.pick(values);
   }
   /// A word's or a letter's place: small, now and then beyond the text or below it.
   std::string wordIndex(const Place& place)
   {
      static const std::vector<std::string> values = {"0", "1", "2", "3", "5", "-1", "40"};
      if (!place.counters.empty() && c.maybe(30))
         return c.pick(place.counters);
      return c.pick(values);
   }

   std::string arrayElement(const Place& place)
   {
      // An element named directly: the variable its base and index join into.
      if (c.maybe(10))
      {
         static const std::vector<std::string> names = {"%a0",      "%a1",    "%ak",    "%m0_1",
                                                        "%m1_0",    "$rp_a1", "$rp_a2", "$rp_m1_2",
                                                        "$rp_m0_1", "%a01",   "%m1_2"};
         return c.pick(names);
      }
      // Or by constants, which name a plain global or an element (`$rp_a["k"]`, `$rp_m["k", "j"]`,
      // `$rp_m[1, 2]`).
      if (c.maybe(8))
      {
         static const std::vector<std::string> named = {"$rp_a[\"k\"]",        "$rp_a[2]",
                                                        "$rp_m[\"k\", \"j\"]", "$rp_m[1, 2]",
                                                        "$rp_m[\"k\", 0]",     "%a[\"k\"]"};
         return c.pick(named);
      }
      switch (c.below(4))
      {
      case 0:
         return "%a[" + index(place) + "]";
      case 1:
         return "$rp_a[" + index(place) + "]";
      case 2:
         return "%m[" + index(place) + ", " + index(place) + "]";
      default:
         return "$rp_m[" + index(place) + ", " + index(place) + "]";
      }
   }
   std::string fieldAccess(const Place& place)
   {
      std::string access = objectLocal() + "." + readField();
      if (c.maybe(30))
         access += "[" + index(place) + "]";
      else if (c.maybe(10))
         access += std::to_string(c.below(3));
      return access;
   }
   /// A variable holding a number, as number work reads it: a local, a parameter, a counter, a
   /// plain global, an element indexed by a counter, a field of the object parameter.
   std::string numberVariable(const Place& place, bool assigned = false)
   {
      switch (c.below(7))
      {
      case 0:
         return numberLocal();
      case 1:
         if (mParameters > (mObjectFirst ? 1u : 0u))
            return "%p" +
                   std::to_string((mObjectFirst ? 1 : 0) + c.below(mParameters - (mObjectFirst ? 1 : 0)));
         return numberLocal();
      case 2:
         // A loop's counter is read, never written.
         if (!place.counters.empty() && !assigned)
            return c.pick(place.counters);
         return numberLocal();
      case 3:
         return "$rp_n" + std::to_string(c.below(3));
      case 4:
      {
         // Now and then a global element indexed by a native call's text: a text local's head or
         // a word (a whole number, one written otherwise, a name, or nothing).
         if (c.maybe(20))
            return "$rp_a[" +
                   (c.maybe(50) ? "getSubStr(" + textLocal() + ", 0, " + std::to_string(1 + c.below(2)) + ")"
                                : "getWord(\"2 1 01 x 1.5\", " + wordIndex(place) + ")") +
                   "]";
         // Or by a constant text, which names a plain global.
         if (c.maybe(10))
            return c.maybe(50) ? "$rp_a[\"k\"]" : "$rp_a[\"n\"]";
         // Or by the text of a field of the function's own object.
         if ((mObjectFirst || mInMethod) && c.maybe(15))
            return "$rp_a[" + std::string(mObjectFirst ? "%p0." : "%this.") + field() + "]";
         const std::string at = place.counters.empty() ? std::to_string(c.below(4)) : c.pick(place.counters);
         // Or by another element's text (`$rp_a[$rp_a[%i0]]`, `%a[$rp_m[1, %i0]]`).
         if (c.maybe(15))
            return (c.maybe(50) ? "$rp_a[" : "%a[") +
                   (c.maybe(30) ? "$rp_m[" + std::to_string(c.below(3)) + ", " + at + "]"
                                : (c.maybe(50) ? "$rp_a[" : "%a[") + at + "]") +
                   "]";
         return c.maybe(50) ? "$rp_a[" + at + "]" : "%a[" + at + "]";
      }
      case 5:
         if (mObjectFirst)
            return "%p0." + (assigned ? field() : readField());
         if (mInMethod)
            return "%this." + (assigned ? field() : readField());
         return numberLocal();
      default:
         if (!place.counters.empty() && c.maybe(50))
            return "$rp_m[" + c.pick(place.counters) + ", " + std::to_string(c.below(3)) + "]";
         return numberLocal();
      }
   }

   std::string variable(const Place& place)
   {
      if (mNumeric)
         return numberVariable(place);
      switch (c.below(6))
      {
      case 0:
         return numberLocal();
      case 1:
         return textLocal();
      case 2:
         return global();
      case 3:
         if (mParameters)
            return "%p" + std::to_string(c.below(mParameters));
         return numberLocal();
      case 4:
         if (!place.counters.empty())
            return c.pick(place.counters);
         return numberLocal();
      default:
         return arrayElement(place);
      }
   }

   // --- expressions ----------------------------------------------------------------------------------

   std::string numberExpression(const Place& place, uint32_t depth)
   {
      if (depth == 0 && mNumeric)
         return c.maybe(60) ? numberVariable(place) : (c.maybe(80) ? intLiteral() : floatLiteral());
      if (depth == 0)
         return c.maybe(50) ? variable(place) : intLiteral();
      // Number work alone keeps to what the compiled form takes: no text functions, vectors, the
      // set, or fields of objects other than its own.
      static const std::vector<uint32_t> numeric = {0, 1, 2, 3, 4, 4, 5, 6, 7, 8, 11, 12, 17};
      const uint32_t kind = mNumeric ? c.pick(numeric) : c.below(18);
      switch (kind)
      {
      case 0:
         return intLiteral();
      case 1:
         return floatLiteral();
      case 2:
      case 3:
         return variable(place);
      case 4:
      {
         static const std::vector<std::string> ops = {"+", "-", "*", "/", "%"};
         return "(" + numberExpression(place, depth - 1) + " " + c.pick(ops) + " " +
                numberExpression(place, depth - 1) + ")";
      }
      case 5:
      {
         static const std::vector<std::string> ops = {"<", ">", "<=", ">=", "==", "!="};
         return "(" + numberExpression(place, depth - 1) + " " + c.pick(ops) + " " +
                numberExpression(place, depth - 1) + ")";
      }
      case 6:
      {
         static const std::vector<std::string> ops = {"&&", "||", "&", "|", "^", "<<", ">>"};
         const std::string op = c.pick(ops);
         const std::string right =
             op == "<<" || op == ">>" ? shiftCount() : numberExpression(place, depth - 1);
         return "(" + numberExpression(place, depth - 1) + " " + op + " " + right + ")";
      }
      case 7:
      {
         static const std::vector<std::string> ops = {"-", "!", "~"};
         return "(" + c.pick(ops) + " " + numberExpression(place, depth - 1) + ")";
      }
      case 8:
         return "(" + condition(place, depth - 1) + " ? " + numberExpression(place, depth - 1) + " : " +
                anyExpression(place, depth - 1) + ")";
      case 9:
      {
         static const std::vector<std::string> calls = {"strlen", "getWordCount", "getFieldCount"};
         return c.pick(calls) + "(" + textExpression(place, depth - 1) + ")";
      }
      case 10:
      {
         static const std::vector<std::string> calls = {"strstr", "strcmp", "stricmp", "strpos"};
         return c.pick(calls) + "(" + textExpression(place, depth - 1) + ", " +
                textExpression(place, depth - 1) + ")";
      }
      case 11:
      {
         // A native call keeps a function from running whole on the compiled form: rarely there.
         if (mNumeric && !c.maybe(30))
            return numberExpression(place, depth - 1);
         static const std::vector<std::string> calls = {"mAbs", "mFloor", "mCeil", "mSqrt"};
         const std::string call = c.pick(calls);
         const std::string argument = numberExpression(place, depth - 1);
         return call == "mSqrt" ? "mSqrt(mAbs(" + argument + "))" : call + "(" + argument + ")";
      }
      case 12:
         // Number work tests a local's text, a global's, an element's, a call's result or its
         // object's field's, against a constant or a local of any kind (a text, a number, a
         // numeric text, one never set).
         if (mNumeric)
         {
            const bool ofField = (mObjectFirst || mInMethod) && c.maybe(30);
            // A global array's element by a local, a counter or a constant, of one index or two.
            const auto simpleIndex = [&]()
            {
               if (!place.counters.empty() && c.maybe(40))
                  return c.pick(place.counters);
               return c.maybe(50) ? numberLocal() : std::to_string(c.below(3));
            };
            const uint32_t side = c.below(10);
            const std::string tested = ofField     ? (mObjectFirst ? "%p0." : "%this.") + readField()
                                       : side == 0 ? global()
                                       : side == 1 ? "$rp_a[" + simpleIndex() + "]"
                                       : side == 2 ? "$rp_m[" + simpleIndex() + ", " + simpleIndex() + "]"
                                       : side == 3 ? "getWord(" + textLocal() + ", " + simpleIndex() + ")"
                                                   : textLocal();
            const uint32_t other = c.below(5);
            const std::string against =
                other == 0   ? textLocal()
                : other == 1 ? numberVariable(place)
                : other == 2 ? std::string(ofField && mAside.maybe(30) ? "\"RPThing\"" : "%unset")
                             : textLiteral();
            return "(" + tested + (c.maybe(50) ? " $= " : " !$= ") + against + ")";
         }
         return "(" + anyExpression(place, depth - 1) + (c.maybe(50) ? " $= " : " !$= ") +
                anyExpression(place, depth - 1) + ")";
      case 13:
         return fieldAccess(place);
      case 14:
         return "$rp_set.getCount()";
      case 15:
         return "VectorDot(" + vectorExpression(place, depth - 1) + ", " +
                vectorExpression(place, depth - 1) + ")";
      default:
         return call(place, depth - 1);
      }
   }

   std::string vectorExpression(const Place& place, uint32_t depth)
   {
      switch (depth == 0 ? 0 : c.below(4))
      {
      case 0:
      {
         static const std::vector<std::string> values = {"\"1 2 3\"", "\"0.5 -1 2\"", "\"0 0 1\"",
                                                         "\"10 20 30\""};
         return c.pick(values);
      }
      case 1:
         return "VectorAdd(" + vectorExpression(place, depth - 1) + ", " +
                vectorExpression(place, depth - 1) + ")";
      case 2:
         return "VectorScale(" + vectorExpression(place, depth - 1) + ", " +
                numberExpression(place, depth - 1) + ")";
      default:
         return "(" + numberExpression(place, depth - 1) + " SPC " + numberExpression(place, depth - 1) +
                " SPC " + numberExpression(place, depth - 1) + ")";
      }
   }

   std::string textExpression(const Place& place, uint32_t depth)
   {
      if (depth == 0)
         return c.maybe(50) ? variable(place) : textLiteral();
      switch (c.below(15))
      {
      case 0:
         return textLiteral();
      case 1:
      case 2:
         return variable(place);
      case 3:
      {
         static const std::vector<std::string> joins = {"@", "SPC", "TAB", "NL"};
         return "(" + anyExpression(place, depth - 1) + " " + c.pick(joins) + " " +
                anyExpression(place, depth - 1) + ")";
      }
      case 4:
         return "getSubStr(" + textExpression(place, depth - 1) + ", " + wordIndex(place) + ", " +
                wordIndex(place) + ")";
      case 5:
      {
         static const std::vector<std::string> calls = {"strupr",    "strlwr", "firstWord",
                                                        "restWords", "trim",   "ltrim"};
         // Now and then the argument is a choice of constants (nested choices too).
         if (c.maybe(25))
            return c.pick(calls) + "(" + condition(place, depth - 1) + " ? " + textLiteral() + " : " +
                   (c.maybe(30) ? "(" + condition(place, 0) + " ? " + intLiteral() + " : " + textLiteral() + ")"
                                : textLiteral()) +
                   ")";
         return c.pick(calls) + "(" + textExpression(place, depth - 1) + ")";
      }
      case 6:
         return "getWord(" + textExpression(place, depth - 1) + ", " + wordIndex(place) + ")";
      case 7:
         return "strreplace(" + textExpression(place, depth - 1) + ", " + textLiteral() + ", " +
                textLiteral() + ")";
      case 8:
         return "setWord(" + textExpression(place, depth - 1) + ", " + wordIndex(place) + ", " +
                textLiteral() + ")";
      case 9:
         return "mFloatLength(" + numberExpression(place, depth - 1) + ", " + std::to_string(c.below(4)) +
                ")";
      case 10:
         return vectorExpression(place, depth - 1);
      case 11:
         return fieldAccess(place);
      case 12:
         return "(" + condition(place, depth - 1) + " ? " + textExpression(place, depth - 1) + " : " +
                anyExpression(place, depth - 1) + ")";
      case 13:
         return textLocal() + "{" + wordIndex(place) + "}";
      default:
         return call(place, depth - 1);
      }
   }

   std::string anyExpression(const Place& place, uint32_t depth)
   {
      if (mNumeric)
         return c.maybe(85) ? numberExpression(place, depth) : (c.maybe(50) ? textLiteral() : textLocal());
      return c.maybe(50) ? numberExpression(place, depth) : textExpression(place, depth);
   }

   std::string condition(const Place& place, uint32_t depth)
   {
      if (mNumeric)
         return numberExpression(place, depth);
      if (c.maybe(20))
         return "isObject(" + objectLocal() + ")";
      // A function looked for by a joined name: one defined, or a local's text after the prefix.
      if (c.maybe(6))
         return "isFunction(\"rp_\" @ " + (c.maybe(50) ? std::string("\"main\"") : textLocal()) + ")";
      return c.maybe(70) ? numberExpression(place, depth) : anyExpression(place, depth);
   }

   /// An element of the global array rp_main fills by a loop's counter, or by number work over it
   /// (fractions and negative numbers among its indices), as a call's argument.
   std::string elementArgument(const Place& place)
   {
      return "$rp_a[" + c.pick(place.counters) + indexWork() + "]";
   }
   /// Number work an index does over a number (a neighbour, a fraction, past the end), or none.
   std::string indexWork()
   {
      static const std::vector<std::string> work = {"", " + 1", " - 1", " * 2", " % 3", " / 2", " >> 1"};
      return c.pick(work);
   }

   /// A call of a function or method made before, when the work it brings in fits; else a
   /// literal.
   std::string call(const Place& place, uint32_t depth)
   {
      if (mCallables.empty())
         return intLiteral();
      const Callable& callee = mCallables[c.below(uint32_t(mCallables.size()))];
      const long added = callee.cost * place.turns;
      if (mCost + added > Budget || (callee.growsSet && place.walkingSet) || (mNumeric && !callee.numeric))
         return intLiteral();
      mCost += added;
      mGrowsSet = mGrowsSet || callee.growsSet;
      // A number function's object parameter is given the object this function has there.
      // Now and then the object a field names.
      // Now and then the object a global or a global's element holds (the same variable: "$rp_held1"
      // is the element $rp_held[1]), which may be gone by then.
      const std::string held = std::to_string(c.below(2));
      const std::string object = mNumeric      ? (mObjectFirst ? "%p0" : (mInMethod ? "%this" : "%o0"))
                                 : c.maybe(15) ? objectLocal() + "." + field()
                                 : c.maybe(8)  ? (c.maybe(50) ? "$rp_held[" + held + "]" : "$rp_held" + held)
                                               : objectLocal();
      std::string text = callee.method ? object + "." + callee.name + "(" : callee.name + "(";
      // Now and then a function called by a name joined as the run goes (one that names none among
      // them), the arguments after the name.
      bool byName = false;
      if (!mNumeric && !callee.method && c.maybe(8))
      {
         text = "call(\"rp_\" @ \"" + (c.maybe(10) ? std::string("none") : callee.name.substr(3)) + "\"";
         byName = true;
      }
      // Now and then a method called by its name's text (`%o.call("m1", ...)`), the name a
      // constant or joined as the run goes, now and then one no class has.
      if (!mNumeric && callee.method && c.maybe(8))
      {
         const std::string name = c.maybe(10) ? std::string("none") : callee.name.substr(1);
         text = object + ".call(" + (c.maybe(50) ? "\"m" + name + "\"" : "\"m\" @ \"" + name + "\"");
         byName = true;
      }
      // Now and then fewer arguments than parameters: the rest read empty.
      const uint32_t count = c.maybe(10) && !mNumeric ? c.below(callee.parameters + 1) : callee.parameters;
      for (uint32_t i = 0; i < count; i++)
      {
         const bool objectHere = i == 0 && callee.objectFirst;
         text += (i || byName ? ", " : "") + (objectHere    ? object
                                              : c.maybe(10) ? globalElementText(place)
                                                            : anyExpression(place, std::min(depth, 1u)));
      }
      return text + ")";
   }

   // --- statements -----------------------------------------------------------------------------------

   std::string line(const std::string& text) { return mIndent + text + "\n"; }

   /// A call whose result is dropped; a call that does not fit becomes an assignment of the
   /// literal (a literal alone is no statement).
   std::string callStatement(const Place& place)
   {
      const std::string text = call(place, 2);
      return line((text.find('(') == std::string::npos ? numberLocal() + " = " : "") + text + ";");
   }

   std::string block(Place place, uint32_t count)
   {
      const std::string outer = mIndent;
      mIndent += "   ";
      place.depth++;
      std::string text;
      for (uint32_t i = 0; i < count; i++)
         text += statement(place);
      mIndent = outer;
      return text;
   }

   /// One statement's work, counted against the budget; false when it would not fit.
   bool charge(const Place& place, long turns = 1)
   {
      const long added = place.turns * turns;
      if (mCost + added > Budget)
         return false;
      mCost += added;
      return true;
   }

   std::string assignment(const Place& place)
   {
      static const std::vector<std::string> ops = {
          "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="};
      std::string target;
      switch (c.below(6))
      {
      case 0:
         target = numberLocal();
         break;
      case 1:
         target = textLocal();
         break;
      case 2:
         target = global();
         break;
      case 3:
         target = arrayElement(place);
         break;
      case 4:
         target = fieldAccess(place);
         break;
      default:
         if (c.maybe(50))
            return line(textLocal() + "{" + wordIndex(place) + "} = " + textLiteral() + ";");
         target = numberLocal();
      }
      switch (c.below(5))
      {
      case 0:
         return line(target + (c.maybe(50) ? "++;" : "--;"));
      case 1:
      {
         const std::string op = c.pick(ops);
         const std::string value = op == "<<=" || op == ">>=" ? shiftCount() : numberExpression(place, 2);
         return line(target + " " + op + " " + value + ";");
      }
      case 2:
         // An assignment's value is the value assigned.
         return line(target + " = " + numberLocal() + " = " + anyExpression(place, 1) + ";");
      default:
         return line(target + " = " + anyExpression(place, 3) + ";");
      }
   }

   std::string anyAssignment(const Place& place)
   {
      return mNumeric ? numericAssignment(place) : assignment(place);
   }

   /// The place inside a loop of 'turns' turns; false when the loop is too deep or its work does
   /// not fit.
   bool enterLoop(const Place& place, uint32_t turns, Place* inner)
   {
      if (place.depth >= MaxDepth || !charge(place, turns))
         return false;
      *inner = place;
      inner->turns *= turns;
      inner->inLoop = true;
      return true;
   }

   std::string forLoop(const Place& place)
   {
      const uint32_t turns = 1 + c.below(6);
      Place inner;
      if (!enterLoop(place, turns, &inner))
         return anyAssignment(place);
      const std::string counter = "%i" + std::to_string(mCounter++);
      inner.counters.push_back(counter);
      const std::string start = std::to_string(c.below(3));
      const std::string end = std::to_string(c.below(3) + turns);
      return line("for (" + counter + " = " + start + "; " + counter + " < " + end + "; " + counter + "++)") +
             line("{") + block(inner, 1 + c.below(4)) + line("}");
   }

   std::string whileLoop(const Place& place)
   {
      const uint32_t turns = 1 + c.below(6);
      Place inner;
      if (!enterLoop(place, turns, &inner))
         return anyAssignment(place);
      const std::string counter = "%w" + std::to_string(mCounter++);
      // The counter moves first, so that a continue cannot hold it.
      const std::string step = mIndent + "   " + counter + "++;\n";
      if (c.maybe(30))
         return line(counter + " = 0;") + line("do") + line("{") + step + block(inner, 1 + c.below(3)) +
                line("}") + line("while (" + counter + " < " + std::to_string(turns) + ")");
      const std::string head =
          line(counter + " = 0;") + line("while (" + counter + " < " + std::to_string(turns) + ")");
      return head + line("{") + step + block(inner, 1 + c.below(3)) + line("}");
   }

   std::string walk(const Place& place)
   {
      Place inner;
      if (!enterLoop(place, 8, &inner))
         return assignment(place);
      const std::string variable = "%e" + std::to_string(mCounter++);
      if (c.maybe(50))
      {
         inner.walkingSet = true;
         inner.counters.push_back(variable + ".f0");
         return line("foreach (" + variable + " in $rp_set)") + line("{") + block(inner, 1 + c.below(3)) +
                line("}");
      }
      inner.counters.push_back(variable);
      return line("foreach$ (" + variable + " in " + textExpression(place, 2) + ")") + line("{") +
             block(inner, 1 + c.below(3)) + line("}");
   }

   std::string ifStatement(const Place& place)
   {
      if (place.depth >= MaxDepth)
         return anyAssignment(place);
      std::string text =
          line("if (" + condition(place, 2) + ")") + line("{") + block(place, 1 + c.below(3)) + line("}");
      if (c.maybe(40))
         text += line("else") + line("{") + block(place, 1 + c.below(3)) + line("}");
      return text;
   }

   std::string switchStatement(const Place& place)
   {
      if (place.depth >= MaxDepth)
         return anyAssignment(place);
      const bool onText = c.maybe(40);
      // A text function's result by a local's words (`switch$ (getWord(%t, 1))`), which each case
      // test calls again by the same words.
      const bool onWord = onText && !mNumeric && c.maybe(40);
      const std::string value = !onText    ? numberExpression(place, 2)
                                : mNumeric ? textLocal()
                                : onWord   ? "get" + std::string(c.maybe(50) ? "Word" : "Field") + "(" +
                                               textLocal() + ", " + wordIndex(place) + ")"
                                         : textExpression(place, 2);
      std::string text = line(std::string(onText ? "switch$ (" : "switch (") + value + ")") + line("{");
      const uint32_t cases = 1 + c.below(4);
      for (uint32_t i = 0; i < cases; i++)
      {
         std::string values = onText ? textLiteral() : intLiteral();
         while (c.maybe(25))
            values += " or " + (onText ? textLiteral() : intLiteral());
         text += line("case " + values + ":") + block(place, c.below(3));
      }
      if (c.maybe(50))
         text += line("default:") + block(place, 1 + c.below(2));
      return text + line("}");
   }

   /// Both objects made afresh, in the set now and then.
   std::string makeObjects(const Place& place)
   {
      std::string text;
      for (int i = 0; i < 2; i++)
      {
         const std::string object = "%o" + std::to_string(i);
         // Elements of array fields too, which reads by an index find (`%o0.f2[1]`).
         text += line("   " + object + " = new ScriptObject() { class = \"RPThing\"; f0 = " + intLiteral() +
                      "; f1 = " + textLiteral() + "; f2[1] = " + textLiteral() + "; f1[2] = " + intLiteral() +
                      "; };");
         // Held by a global's element too, on which methods are called (see call).
         text += line("   $rp_held[" + std::to_string(i) + "] = " + object + ";");
         if (c.maybe(50))
            text += "   " + add(object);
      }
      return text;
   }

   std::string add(const std::string& object)
   {
      mGrowsSet = true;
      return line("$rp_set.add(" + object + ");");
   }

   std::string objectStatement(const Place& place)
   {
      const std::string object = "%o" + std::to_string(c.below(2));
      switch (c.below(5))
      {
      case 0:
      case 1:
      {
         // Now and then a named object, which the local may then hold by its name: its fields are
         // then found through the name, whichever object holds it (another made under it, or none).
         const bool named = c.maybe(25);
         const std::string name = "RPUnit" + std::to_string(c.below(2));
         std::string text = line(object + " = new ScriptObject(" + (named ? name : "") + ")") + line("{");
         text += line("   class = \"RPThing\";");
         for (uint32_t i = 0; i < 3; i++)
            if (c.maybe(60))
               text += line("   f" + std::to_string(i) + " = " + anyExpression(place, 1) + ";");
         if (c.maybe(30))
            text += line("   f1[" + std::to_string(c.below(3)) + "] = " + anyExpression(place, 1) + ";");
         text += line("};");
         if (!place.walkingSet && c.maybe(50))
            text += add(object);
         if (named && c.maybe(60))
            text += line(object + " = " +
                         (c.maybe(70) ? "\"" + name + "\"" : "\"rpunit\" @ " + name.substr(6)) + ";");
         return text;
      }
      case 2:
         return line(c.maybe(50) ? "if (isObject(" + object + "))" : "if (1)") +
                line("   " + object + ".delete();");
      case 3:
         if (place.walkingSet)
            return line("echo(\"walk\" SPC $rp_set.getCount());");
         return c.maybe(50) ? add(object) : line("$rp_set.remove(" + object + ");");
      case 4:
         // A field stored by a name made as the program goes (an indexed name too), on a local's
         // object or a named one.
         if (c.maybe(30))
         {
            const std::string name = c.maybe(50) ? object : "RPUnit" + std::to_string(c.below(2));
            const std::string fieldName = c.maybe(20)   ? "\"f1[" + std::to_string(c.below(3)) + "]\""
                                          : c.maybe(50) ? "\"f\" @ " + std::to_string(c.below(3))
                                                        : "\"" + field() + "\"";
            return line("if (isObject(" + name + "))") +
                   line("   " + name + ".setFieldValue(" + fieldName + ", " + anyExpression(place, 1) + ");");
         }
         // A named object's methods and fields by name, whether an object holds the name or not.
         if (c.maybe(40))
         {
            const std::string name = "RPUnit" + std::to_string(c.below(2));
            return line("if (isObject(" + name + "))") +
                   line("   echo(\"named\" SPC " + name + ".getClassName() SPC " + name + ".getFieldValue(\"" +
                        field() + "\"));");
         }
         [[fallthrough]];
      default:
         return line("echo(\"members\" SPC $rp_set.getCount() SPC $rp_set.isMember(" + object + "));");
      }
   }

   std::string numericAssignment(const Place& place)
   {
      static const std::vector<std::string> ops = {"+=", "-=", "*=", "/=", "%=", "&=", "|=", "^="};
      std::string target = numberVariable(place, true);
      if (c.maybe(15))
      {
         // A text, or one of two a test chooses, into a text local, a plain global, a global
         // element by a local or one by a constant text (the plain global it names).
         const auto text = [&]() { return c.maybe(50) ? textLiteral() : textLocal(); };
         static const std::vector<std::string> keys = {"$rp_t0", "$rp_a[\"k\"]", "$rp_a[\"\"]",
                                                       "$rp_a[\"K\"]", "$rp_a[\"k1\"]"};
         const std::string to = c.maybe(70)   ? textLocal()
                                : c.maybe(25) ? "$rp_a[" + numberLocal() + "]"
                                              : c.pick(keys);
         // Or a join of literals, locals, numbers and global elements (`%k @ "=" @ $rp_w[%k]`),
         // one local part at most, in either branch or both.
         const auto joined = [&]()
         {
            static const std::vector<std::string> joiners = {" SPC ", " @ ", " TAB "};
            const auto element = [&]()
            {
               return c.maybe(50) ? "$rp_w[" + numberLocal() + "]"
                                  : "$rp_w[" + numberLocal() + ", " + std::to_string(c.below(3)) + "]";
            };
            std::string text = (c.maybe(50) ? element() : textLiteral()) + c.pick(joiners) +
                               (c.maybe(50) ? element() : numberVariable(place));
            if (c.maybe(50))
               text = (c.maybe(50) ? textLocal() : element()) + c.pick(joiners) + text;
            return text;
         };
         const auto branch = [&]() { return c.maybe(40) ? joined() : text(); };
         // An array field's element of the function's own object read as a text: copied, or
         // tested against a constant for the choice.
         if ((mObjectFirst || mInMethod) && c.maybe(25))
         {
            const std::string at =
                place.counters.empty() ? std::to_string(c.below(3)) : c.pick(place.counters);
            const std::string element = (mObjectFirst ? "%p0." : "%this.") + field() + "[" + at + "]";
            if (c.maybe(50))
               return line(textLocal() + " = " + element + ";");
            // Most elements are not there: the empty text tells them from the plain field.
            const std::string compared = c.maybe(50) ? "\"\"" : textLiteral();
            // Into a global, which the outcomes show.
            return line(c.pick(keys) + " = " + element + " $= " + compared + " ? " + textLiteral() + " : " +
                        textLocal() + ";");
         }
         if (c.maybe(40))
            return line(to + " = " + condition(place, 1) + " ? " + branch() + " : " + branch() + ";");
         return line(to + " = " + branch() + ";");
      }
      // A join whose parts are plain globals' texts (one never set among them) beside literals and
      // locals, stored into a local or a global no part reads (a text that doubles in a loop would
      // outgrow the string stack), or handed to a call.
      if (c.maybe(6))
      {
         static const std::vector<std::string> joiners = {" SPC ", " @ ", " TAB "};
         // One local part at most: a local that takes the join grows by a part on each turn.
         const auto part = [&](bool local)
         {
            if (c.maybe(50))
               return c.maybe(15) ? std::string("$rp_unset") : global();
            return local && c.maybe(50) ? textLocal() : textLiteral();
         };
         std::string joined = global() + c.pick(joiners) + part(false);
         if (c.maybe(50))
            joined = part(true) + c.pick(joiners) + joined;
         switch (c.below(3))
         {
         case 0:
            return line(textLocal() + " = " + joined + ";");
         case 1:
            return line("$rp_j" + std::to_string(c.below(2)) + " = " + joined + ";");
         default:
            return line(numberLocal() + " = strlen(" + joined + ");");
         }
      }
      // A text stored into a global element at an index the words compute: a literal's, a text
      // local's or another element's (a number, a text, a fraction or a missing local's empty
      // text makes the index).
      if (c.maybe(8))
      {
         const std::string at =
             place.counters.empty() || c.maybe(30) ? numberLocal() : c.pick(place.counters);
         const std::string value = c.maybe(40)   ? textLiteral()
                                   : c.maybe(50) ? textLocal()
                                                 : "$rp_a[" + at + "]";
         // Or at the index a native call's result is.
         if (c.maybe(15))
            return line("$rp_a[getWord(\"2 1 01 x 1.5\", " + wordIndex(place) + ")] = " + value + ";");
         return line("$rp_a[" + at + (c.maybe(50) ? " + " : " * ") + std::to_string(c.below(3)) +
                     "] = " + value + ";");
      }
      if (c.maybe(8))
         return gridStatement(place);
      // A join stored into a global element of one index or two, by a local, a counter, a plain
      // global or a constant, or into an object's field: texts and numbers joined.
      if (c.maybe(6))
      {
         const auto at = [&]()
         {
            if (!place.counters.empty() && c.maybe(30))
               return c.pick(place.counters);
            return c.maybe(20)   ? std::string("$rp_n0")
                   : c.maybe(60) ? numberLocal()
                                 : std::to_string(c.below(3));
         };
         static const std::vector<std::string> joiners = {" SPC ", " @ ", " TAB ", " NL "};
         const std::string element =
             c.maybe(50) ? "$rp_a[" + at() + "]" : "$rp_m[" + at() + ", " + at() + "]";
         const std::string first = c.maybe(50) ? textLocal() : numberVariable(place);
         const std::string second = c.maybe(30)   ? textLiteral()
                                    : c.maybe(50) ? textLocal()
                                                  : numberVariable(place);
         const std::string target = c.maybe(25) ? objectLocal() + "." + field() : element;
         return line(target + " = " + first + c.pick(joiners) + second + ";");
      }
      // A call's result stored into a field of the function's own object.
      if ((mObjectFirst || mInMethod) && c.maybe(10))
         return line((mObjectFirst ? "%p0." : "%this.") + field() + " = " + call(place, 2) + ";");
      switch (c.below(4))
      {
      case 0:
         return line(target + (c.maybe(50) ? "++;" : "--;"));
      case 1:
         return line(target + " " + c.pick(ops) + " " + numberExpression(place, 2) + ";");
      default:
         return line(target + " = " + numberExpression(place, 3) + ";");
      }
   }

   /// A global element of two indices in number work: indexed by locals, counters, constants and
   /// the texts of the object parameter's fields (an object that may be gone, or no object), the
   /// object's id or a parameter's value stored into it, its number read and tested against 0, its
   /// text copied into a local (and from there into a global), 0 stored (a cell of a grid
   /// emptied), or its number stepped in place.
   std::string gridStatement(const Place& place)
   {
      const std::string object = mObjectFirst ? "%p0" : mInMethod ? "%this" : "";
      // A number parameter, which holds a value whenever it is read (a local may not yet).
      const uint32_t firstNumber = mObjectFirst ? 1 : 0;
      const auto parameter = [&]()
      {
         return mParameters > firstNumber
                    ? "%p" + std::to_string(firstNumber + c.below(mParameters - firstNumber))
                    : std::to_string(c.below(3));
      };
      const auto gridIndex = [&]()
      {
         switch (c.below(6))
         {
         case 0:
            return std::to_string(c.below(3));
         case 1:
            return place.counters.empty() ? parameter() : c.pick(place.counters);
         case 2:
         case 3:
            return object.empty() ? parameter() : object + "." + field();
         case 4:
            return c.maybe(50) ? textLocal() : numberLocal();
         default:
            return parameter();
         }
      };
      // Now and then a grid of three indices, whose first two name its row.
      std::string grid = "$rp_m[" + gridIndex() + ", " + gridIndex();
      if (c.maybe(25))
         grid += ", " + gridIndex();
      // The last index now and then another element's text (a whole number, a text or nothing).
      grid += c.maybe(15) ? ", $rp_a[" + std::to_string(c.below(6)) + "]]" : "]";
      switch (c.below(5))
      {
      case 4:
         // A step of the element in place (`$rp_m[%p0, 1] += %n;`, `$rp_m[%x, %y]++;`).
         return line(grid + (c.maybe(30)   ? "++;"
                             : c.maybe(50) ? " += " + numberLocal() + ";"
                                           : " -= " + intLiteral() + ";"));
      case 0:
         return line(grid + " = " + (object.empty() || c.maybe(30) ? parameter() : object) + ";");
      case 1:
         return line("if (" + grid + " != 0)") + line("   " + numberLocal() + " = " + grid + " + 1;");
      case 2:
      {
         // Kept in a global too, where the runs' outcomes show it.
         const std::string copy = c.maybe(50) ? textLocal() : numberLocal();
         return line(copy + " = " + grid + ";") +
                line("$rp_t" + std::to_string(c.below(2)) + " = " + copy + ";");
      }
      default:
         return line(grid + " = 0;");
      }
   }

   /// A loop's vector kept in a local and its words taken: into the local holding the vector, a
   /// text local, a number local, or read as a number.
   std::string vectorWords(const Place& place)
   {
      const std::string vector = textLocal();
      std::string text = line(vector + " = " + vectorExpression(place, 2) + ";");
      const std::string word = c.maybe(25) ? vector : c.maybe(50) ? textLocal() : numberLocal();
      text += line(word + " = getWord(" + vector + ", " + wordIndex(place) + ");");
      text += line(numberLocal() + " = getWord(" + vector + ", " + wordIndex(place) + ") * 2;");
      return text;
   }

   /// A break or a continue under a condition.
   std::string loopExit(const Place& place)
   {
      return line("if (" + condition(place, 1) + ")") + line(c.maybe(50) ? "   break;" : "   continue;");
   }

   /// A return under a condition, before the body's end.
   std::string earlyReturn(const Place& place)
   {
      return line("if (" + condition(place, 1) + ")") + line("   return " + returned(place, 1) + ";");
   }

   /// A global element read as a text: of two indices, or by number work over a variable.
   std::string globalElementText(const Place& place)
   {
      return c.maybe(50) ? "$rp_m[" + index(place) + ", " + index(place) + "]"
                         : "$rp_a[" + numberVariable(place) + indexWork() + "]";
   }

   /// What a function returns: now and then a choice between texts (`%c ? "a" : %s0`) or between
   /// numbers (`%c ? %n0 * 2 : 7`), each made text where its branch ends.
   std::string returned(const Place& place, uint32_t depth)
   {
      if (c.maybe(8))
         return globalElementText(place);
      if (c.maybe(10))
         return condition(place, depth) + " ? " + numberExpression(place, depth) + " : " +
                (c.maybe(50) ? numberExpression(place, depth) : intLiteral());
      if (!c.maybe(15))
         return anyExpression(place, depth);
      return condition(place, depth) + " ? " + textLiteral() + " : " +
             (c.maybe(50) ? textLiteral() : textLocal());
   }

   /// A loop's text moved between fields and locals: a field's copied into a local, or a local's,
   /// a constant's, a number's, an object's id or another field's stored into a field, on objects
   /// that may be gone or that another local's text names (or no object, which a local may hold
   /// after a copy).
   std::string textMove(const Place& place)
   {
      const std::string object = objectLocal();
      const std::string target = object + "." + field();
      switch (c.below(8))
      {
      case 6:
         // A number the loop makes, stored as its text.
         return line(target + " = " + numberExpression(place, 2) + ";");
      case 7:
      {
         // An element of two indices by fields' texts and number work over fields.
         const auto gridIndex = [&]()
         {
            return c.maybe(50) ? objectLocal() + "." + field()
                               : "(" + objectLocal() + ".f0 + " + numberLocal() + ") % 3";
         };
         const std::string copy = textLocal();
         const std::string first = gridIndex();
         const std::string second = gridIndex();
         return line(copy + " = $rp_m[" + first + ", " + second + "];");
      }
      case 5:
      {
         // A native method of the object the field names, and a native handed fields' texts.
         const std::string other = objectLocal() + "." + field();
         return line(numberLocal() + " = " + target + (c.maybe(50) ? ".getId();" : ".getClassName();")) +
                line(numberLocal() + (c.maybe(50) ? " = strlen(" + other + ");"
                                                  : " = strcmp(" + other + ", " + target + ");"));
      }
      case 0:
         return line((c.maybe(50)   ? textLocal()
                      : c.maybe(50) ? numberLocal()
                                    : "%o" + std::to_string(c.below(2))) +
                     " = " + target + ";");
      case 1:
         return line(target + " = " + (c.maybe(50) ? textLocal() : numberLocal()) + ";");
      case 2:
         return line(target + " = " + objectLocal() + "." + field() + ";");
      case 3:
         return line(target + " = " + "%o" + std::to_string(c.below(2)) + ";");
      default:
         return line(target + " = " + textLiteral() + ";");
      }
   }

   /// A function that makes a named object of fields from its arguments and returns it (or, every
   /// few calls, deletes it and returns nothing), and one that deletes an object if it is there.
   /// RPMaker's onAdd does script work (counts, stores a field, makes and deletes an object) and
   /// deletes every third object it is called for, whose making then gives 0; rp_mk2 makes one
   /// without a name and deletes it.
   static std::string makers()
   {
      return "function rp_mk(%p0, %p1)\n{\n   $rp_made++;\n   %o = new ScriptObject(\"RPMade\" @ $rp_made) { "
             "class = \"RPThing\"; f0 = %p0; };\n   %o.f1 = %p1;\n   if ($rp_made % 4 == 0)\n   {\n      "
             "%o.delete();\n      return \"\";\n   }\n   return %o;\n}\n\nfunction rp_free(%p0)\n{\n   if "
             "(isObject(%p0))\n      %p0.delete();\n}\n\n"
             "function RPMaker::onAdd(%this)\n{\n   $rp_added++;\n   %this.f0 = $rp_added * 3;\n   %x = new "
             "ScriptObject();\n   %x.delete();\n   if ($rp_added % 3 == 0)\n      %this.delete();\n}\n\n"
             "function rp_mk2(%p0)\n{\n   %o = new ScriptObject() { class = \"RPMaker\"; f1 = \"k\"; };\n   "
             "if "
             "(%o == 0)\n      return -1;\n   %w = %o.f0 + %p0;\n   %o.delete();\n   return %w;\n}\n\n";
   }

   /// A loop's object made and deleted on the turn: of the class whose onAdd runs script, plain
   /// and given fields after, or of a class that does not exist (the making gives 0).
   std::string turnObject(const Place& place)
   {
      switch (c.below(4))
      {
      case 0:
         return line("%mk = new ScriptObject() { class = \"RPMaker\"; f1 = " + textLiteral() + "; };") +
                line("echo(\"maker\" SPC %mk SPC %mk.f0 SPC %mk.f1);") + line("if (isObject(%mk))") +
                line("   %mk.delete();");
      case 1:
         return line("%mk = new ScriptObject();") + line("%mk.f0 = " + numberExpression(place, 1) + ";") +
                line("echo(\"plain\" SPC %mk.f0);") + line("%mk.delete();");
      case 2:
         return line("echo(\"mk2\" SPC rp_mk2(" + numberExpression(place, 1) + "));");
      default:
         return line("%mk = new RPNoSuchClass();") + line("echo(\"none\" SPC %mk);");
      }
   }

   /// A loop's call of a maker, with a field's number among its arguments, or nested in another's.
   std::string makerCall(const Place& place)
   {
      const std::string read = objectLocal() + "." + field();
      switch (c.below(4))
      {
      case 3:
         // The made object handed on to the call around the maker's.
         return line("rp_free(rp_mk(" + numberExpression(place, 1) + ", " + read + "));");
      case 0:
         return line("%o" + std::to_string(c.below(2)) + " = rp_mk(" + read + " - 1, " +
                     numberExpression(place, 1) + ");");
      case 1:
         return line("rp_mk(" + numberExpression(place, 1) + ", " + read + " * 2);");
      default:
         return line("rp_free(" + objectLocal() + ");");
      }
   }

   /// A loop's native call taking a number made of a nested call's result (a native's or a
   /// function's), or a function's result handed on to a native as it is; now and then after
   /// another call in the same arguments.
   std::string nestedCall(const Place& place)
   {
      const std::string inner = c.maybe(40) ? "strlen(" + textExpression(place, 0) + ")" : call(place, 0);
      const std::string text = textExpression(place, 0);
      switch (c.below(6))
      {
      case 4:
         return line(textLocal() + " = getSubStr(getWord(" + text + ", " + wordIndex(place) + "), 1, " +
                     inner + " + 1);");
      case 5:
         return line(numberLocal() + " = mAbs(" + inner + " - " + call(place, 0) + " * 2);");
      case 0:
         return line(textLocal() + " = getSubStr(" + text + ", " + inner + " % 4 + " + numberVariable(place) +
                     ", 3);");
      case 1:
         return line(numberLocal() + " = mAbs(" + inner + " * 0.5 - " + numberExpression(place, 0) + ");");
      case 2:
         return line(textLocal() + " = getWord(" + text + ", 1 - " + inner + ");");
      default:
         return line(numberLocal() + " = strlen(" + inner + ");");
      }
   }

   std::string statement(const Place& place)
   {
      if (!charge(place))
         return "";
      if (place.inLoop && !mNumeric && c.maybe(6))
         return nestedCall(place);
      if (place.inLoop && !mNumeric && c.maybe(12))
         return textMove(place);
      if (place.inLoop && !mNumeric && !place.walkingSet && mMakers && c.maybe(10))
         return c.maybe(50) ? makerCall(place) : turnObject(place);
      if (place.inLoop && !mNumeric && c.maybe(8))
         return vectorWords(place);
      // Number work alone: assignments, conditions, loops, switches, calls, exits.
      static const std::vector<uint32_t> numeric = {0, 0, 0, 0, 5, 5, 6, 6, 7, 8, 13, 14};
      switch (mNumeric ? c.pick(numeric) : c.below(16))
      {
      case 0:
      case 1:
      case 2:
         return anyAssignment(place);
      case 3:
      case 4:
         return line("echo(" + anyExpression(place, 3) + ");");
      case 5:
         return ifStatement(place);
      case 6:
         return forLoop(place);
      case 7:
         return whileLoop(place);
      case 8:
         return switchStatement(place);
      case 9:
      case 10:
         return objectStatement(place);
      case 11:
         return walk(place);
      case 12:
         return callStatement(place);
      case 13:
         return place.inLoop ? loopExit(place) : mNumeric ? callStatement(place) : assignment(place);
      case 14:
         if (place.depth > 0 && c.maybe(30))
            return earlyReturn(place);
         return anyAssignment(place);
      default:
         return line("echo(\"line\" SPC " + variable(place) + " SPC " + variable(place) + ");");
      }
   }

   // --- functions ------------------------------------------------------------------------------------

   std::string entity(uint32_t k)
   {
      const bool method = c.maybe(40);
      const std::string name = method ? "m" + std::to_string(k) : "rp_f" + std::to_string(k);
      mParameters = c.maybe(20) ? 6 + c.below(3) : c.below(4);
      mInMethod = method;
      mNumeric = c.maybe(60);
      mObjectFirst = mNumeric && !method && mParameters > 0 && c.maybe(50);
      mCost = 0;
      mGrowsSet = false;
      mCounter = 0;
      std::string text = "function " + std::string(method ? "RPThing::" : "") + name + "(";
      if (method)
         text += "%this";
      for (uint32_t i = 0; i < mParameters; i++)
         text += (i || method ? ", " : "") + std::string("%p") + std::to_string(i);
      text += ")\n{\n";
      mIndent = "";
      if (!mNumeric && c.maybe(50))
         text += makeObjects(Place());
      text += block(Place(), 1 + c.below(6));
      text += "   return " + returned(Place(), 2) + ";\n}\n\n";
      mCallables.push_back(
          Callable{name, method, mParameters, std::max(mCost, 1L), mGrowsSet, mNumeric, mObjectFirst});
      return text;
   }

   /// A number function of two or three objects (or a method of RPThing taking them past its own),
   /// and rp_pairs, whose loops call it on objects of mixed kinds (two classes, none, a named one, a
   /// set), one of them deleted on the way, directly and through rp_hold (on the objects the
   /// fields of one name), and on texts that name no object or name one otherwise than by its id,
   /// each on a turn of its own. Made after everything else, from choices drawn last.
   std::string objectPairs()
   {
      const uint32_t objects = 2 + c.below(2);
      const bool method = c.maybe(30);
      const bool number = c.maybe(40);
      std::string parameters;
      for (uint32_t i = 0; i < objects; i++)
         parameters += (i ? ", %p" : "%p") + std::to_string(i);
      if (number)
         parameters += ", %p" + std::to_string(objects);
      const auto read = [&]()
      {
         const std::string object = "%p" + std::to_string(c.below(objects));
         return c.maybe(15) ? object + ".getId()" : object + "." + field();
      };
      std::string text = "function " + std::string(method ? "RPThing::rp_pair(%this, " : "rp_pair(") +
                         parameters + ")\n{\n   %n0 = " + read() + " - " + read() + ";\n";
      if (c.maybe(60))
         text += "   if (" + read() + " < " + read() + ")\n      %n0 = %n0 * 3 + " + read() + ";\n";
      if (number)
         text += "   %n0 = %n0 + %p" + std::to_string(objects) + ";\n";
      text += "   return %n0 + " + read() + ";\n}\n\n";
      // rp_hold: a field stored, then rp_pair called on the objects the fields name, first in its
      // statement (found as the run goes; where one is missing after the store, the run's frames go
      // on in the interpreter).
      const bool hold = !method && c.maybe(60);
      const auto pairOfFields = [&]()
      {
         std::string list = "rp_pair(";
         for (uint32_t i = 0; i < objects; i++)
            list += (i ? ", %p0." : "%p0.") + field();
         return list + (number ? ", %p1)" : ")");
      };
      if (hold)
      {
         text +=
             "function rp_hold(%p0, %p1)\n{\n   %p0." + field() + (c.maybe(50) ? " += %p1;\n" : " = %p1;\n");
         // The call alone, or with a number its statement works out before it (a right operand's
         // words come first) or after it.
         const uint32_t form = c.below(3);
         text += "   %n0 = " + std::string(form == 1 ? "%p1 * 3 + " : "") + pairOfFields() +
                 (form == 2 ? " + %p1;\n" : ";\n");
         if (c.maybe(50))
            text += "   %p0." + field() + " = " + pairOfFields() + ";\n";
         if (c.maybe(50))
            text += "   " + pairOfFields() + ";\n";
         text += "   return %n0 + %p0." + field() + ";\n}\n\n";
      }
      // The objects: the one a method is called on stays; another goes at a turn of the first loop.
      static const std::vector<std::string> made = {
          "new ScriptObject() { class = \"RPThing\"; ", "new ScriptObject() { class = \"RPPair\"; ",
          "new ScriptObject() { ", "new ScriptObject(\"RPNamed\") { class = \"RPPair\"; ", "new SimSet() { "};
      text += "function rp_pairs()\n{\n";
      for (uint32_t i = 0; i < made.size(); i++)
         text += "   %k[" + std::to_string(i) + "] = " + made[i] + "f0 = " + intLiteral() +
                 "; f1 = " + intLiteral() + "; f2 = " + std::to_string(c.below(9)) + "; };\n";
      // Fields that name other objects of the list (one of which goes in the loop).
      for (uint32_t i = 0; hold && i < 4; i++)
         text += "   %k[" + std::to_string(c.below(5)) + "]." + field() + " = %k[" +
                 std::to_string(c.below(5)) + "];\n";
      const std::string call = method ? "%k[0].rp_pair(" : "rp_pair(";
      const auto arguments = [&](const std::string& first)
      {
         std::string list = first;
         for (uint32_t i = 1; i < objects; i++)
            list += ", %k[(%j * " + std::to_string(1 + c.below(4)) + " + " + std::to_string(c.below(5)) +
                    ") % 5]";
         return number ? list + ", %j" : list;
      };
      const uint32_t turns = 12 + c.below(20);
      text += "   for (%j = 0; %j < " + std::to_string(turns) +
              "; %j++)\n   {\n      if (%j == " + std::to_string(3 + c.below(turns - 3)) + ")\n         %k[" +
              std::to_string(1 + c.below(4)) + "].delete();\n";
      if (c.maybe(50))
         text += "      %a = %k[(%j * 3 + 1) % 5];\n      %r = " + call + arguments("%a") + ");\n";
      else
         text += "      %r = " + call + arguments("%k[%j % 5]") + ");\n";
      text += "      echo(\"pair\" SPC %j SPC %r);\n";
      if (hold)
         text += "      echo(\"hold\" SPC %j SPC rp_hold(%k[%j % 5], %j));\n";
      text += "   }\n";
      // Texts that are no object's id: empty, 0, no object's, a name (in other cases too), and an
      // object's id written otherwise: a leading zero, a fraction, a sign, spaces, two words.
      static const std::vector<std::string> odd = {"\"\"",           "\"0\"",         "\"987654\"",
                                                   "\"RPNamed\"",    "\"rpnamed\"",   "\"0\" @ %k[0]",
                                                   "%k[0] @ \".0\"", "\"+\" @ %k[0]", "\" \" @ %k[0]",
                                                   "%k[0] @ \" \"",  "\"-\" @ %k[0]", "%k[0] SPC %k[0]"};
      for (uint32_t i = 0; i < odd.size(); i++)
         text += "   %odd[" + std::to_string(i) + "] = " + odd[i] + ";\n";
      text += "   for (%j = 0; %j < " + std::to_string(2 * odd.size()) +
              "; %j++)\n   {\n      if (%j % 2)\n         %r = " + call + arguments("%odd[%j >> 1]") +
              ");\n      else\n         %r = " + call + arguments("%k[0]") +
              ");\n      echo(\"odd\" SPC %j SPC %r);\n   }\n}\n\n";
      return text;
   }

   /// rp_make: a ScriptObject made into a local (with a body of constant fields or none), its fields
   /// stored and read, and a chain of more made by recursion into a field, walked by recursion that
   /// reads (rp_total) and that stores (rp_stamp), a method called on a link found (rp_kind); rp_makes
   /// makes chains
   /// turn after turn, and from some turn on an onAdd method or the instant group's class sees the
   /// makes (a run then hands over at its make). Each chain is freed by a walk that deletes the
   /// links it finds: plainly, then read (rp_freeRead), or with a link deleted twice
   /// (rp_freeTwice); from some turn on an onRemove method sees the deletes, and links may sit in a
   /// set, quiet or one whose class sees what leaves it. Made last, from choices drawn last.
   std::string madeObjects()
   {
      // The body may name a class, which the first make of it links (the run hands over there).
      // Its fields take constants and the parameters' texts.
      std::string body = c.maybe(50) ? "f0 = \"" + intLiteral() + "\"; " : "";
      const std::string named =
          mAside.maybe(30) ? "class = \"RPMade" + std::to_string(mAside.below(2)) + "\"; " : "";
      if (mAside.maybe(40))
         body += "f2 = %p" + std::to_string(mAside.below(2)) + "; ";
      // ... and numbers worked from them or natives' results, which the echo of each turn shows as
      // stored.
      static const std::vector<std::string> worked = {"(%p1 >> 1) % 3",
                                                      "%p0 * 3 + %p1",
                                                      "%p1 / 4",
                                                      "%p0 - 0.5",
                                                      "%p1 * 700000000",
                                                      "%p1 % 0",
                                                      "(%p0 + 1) / 3",
                                                      "-%p1 * 2",
                                                      "getWord(\"7 -2 x 0.5\", %p1 % 4)",
                                                      "strlen(%p1 * 3) + %p0",
                                                      "getSubStr(\"abcdef\", %p0, strlen(%p1))"};
      if (mAside.maybe(50))
         body += "f3 = " + mAside.pick(worked) + "; ";
      const std::string made =
          "new ScriptObject()" + (named.empty() && body.empty() ? std::string() : " { " + named + body + "}");
      // The make may be another function's result (`return new ScriptObject() {...};`).
      std::string text = mAside.maybe(50)
                             ? "function rp_made(%p0, %p1)\n{\n   return " + made +
                                   ";\n}\n\nfunction rp_make(%p0, %p1)\n{\n   %m = rp_made(%p0, %p1);\n"
                             : "function rp_make(%p0, %p1)\n{\n   %m = " + made + ";\n";
      text += "   %m." + field() + " = %p1 * " + std::to_string(1 + c.below(5)) + " + %p0;\n";
      if (c.maybe(50))
         text += "   %m." + field() + " += %p0 - " + intLiteral() + ";\n";
      if (c.maybe(70))
         text +=
             "   if (%p0 > 0)\n      %m.next = rp_make(%p0 - 1, %p1 + " + std::to_string(c.below(4)) + ");\n";
      text += "   return %m;\n}\n\n";
      text += "function rp_total(%m)\n{\n   if (%m.next $= \"\")\n      return %m.f0 + %m.f1 - %m.f2;\n"
              "   return %m.f0 + %m.f1 - %m.f2 + rp_total(%m.next) * 2;\n}\n\n";
      text += "function rp_free(%m)\n{\n   if (%m.next !$= \"\")\n      rp_free(%m.next);\n   "
              "%m.delete();\n}\n\n";
      // A method call on the object a field names, found as the run goes (a missing one at the
      // chain's end hands over).
      text +=
          "function rp_kindOf(%n)\n{\n   %n.f1 += 1;\n   %k = %n.getClassName();\n   %c = %n.class;\n   "
          "return %k @ %c @ "
          "%n.f1;\n}"
          "\n\nfunction rp_kind(%m)\n{\n   %m.f0 += 1;\n   %r = rp_kindOf(%m.next);\n   return %r;\n}\n\n";
      // A walk with effects down the chain (it hands over where a link names no plain object).
      text += "function rp_stamp(%m)\n{\n   if (%m.next !$= \"\")\n      rp_stamp(%m.next);\n   "
              "%m.f1 = %m.f1 + %m.f0;\n   return %m.f1;\n}\n\n";
      text +=
          "package RPMakeSeen\n{\nfunction ScriptObject::onAdd(%this)\n{\n   $rpAdded++;\n   %this.f2 = " +
          intLiteral() + ";\n}\n};\n\n";
      text += "function RPWatch::onObjectAdded(%this, %o)\n{\n   $rpAdded += 10;\n}\n\n";
      text += "function rp_freeRead(%m)\n{\n   rp_free(%m);\n   return %m.f1;\n}\n\n"
              "function rp_freeTwice(%m)\n{\n   rp_free(%m.next);\n   rp_free(%m.next);\n   %m.delete();\n}\n\n"
              "package RPFreeSeen\n{\nfunction ScriptObject::onRemove(%this)\n{\n   $rpRemoved += %this.f1 + 1;\n}"
              "\n};\n\nfunction RPLeave::onObjectRemoved(%this, %o)\n{\n   $rpRemoved += 100;\n}\n\n";
      const uint32_t turns = 4 + c.below(8);
      const uint32_t seen = c.below(turns + 2);
      const bool byGroup = c.maybe(50);
      const std::string freed = freeing();
      text += "function rp_makes()\n{\n   $rpAdded = 0;\n   $rpRemoved = 0;\n   %g = new SimGroup() { class "
              "= \"RPWatch\"; };\n"
              "   for (%j = 0; %j < " +
              std::to_string(turns) + "; %j++)\n   {\n      if (%j == " + std::to_string(seen) +
              ")\n         " + (byGroup ? "$instantGroup = %g;" : "activatePackage(RPMakeSeen);") +
              "\n      %m = rp_make(%j % " + std::to_string(1 + c.below(4)) +
              ", %j);\n"
              "      echo(\"make\" SPC %j SPC rp_kind(%m) SPC rp_stamp(%m) SPC rp_total(%m) SPC $rpAdded SPC "
              "%g.getCount() SPC %m.f3);\n" +
              freed +
              "   }\n   $instantGroup = \"\";\n   deactivatePackage(RPMakeSeen);\n"
              "   deactivatePackage(RPFreeSeen);\n   %g.delete();\n   %s.delete();\n}\n\n";
      return text;
   }

   /// The end of a turn of rp_makes: the chain %m freed one of three ways, some links put in the set
   /// %s first, and from a turn on an onRemove method seeing the deletes.
   std::string freeing()
   {
      const uint32_t removesSeen = c.below(14);
      const uint32_t setKind = c.below(3);
      const uint32_t way = c.below(3);
      std::string text = "      if (%j == 0)\n         %s = new SimSet()" +
                         std::string(setKind == 2 ? " { class = \"RPLeave\"; }" : "") + ";\n";
      text += "      if (%j == " + std::to_string(removesSeen) + ")\n         activatePackage(RPFreeSeen);\n";
      if (setKind)
         text += "      if (%j % 2 == 1 && %m.next !$= \"\")\n         %s.add(%m.next);\n";
      text += "      %f = (%j + " + std::to_string(way) +
              ") % 3;\n      if (%f == 0)\n         rp_free(%m);\n      else if (%f == 1)\n"
              "         echo(\"read\" SPC rp_freeRead(%m));\n      else\n         rp_freeTwice(%m);\n"
              "      echo(\"freed\" SPC %j SPC $rpRemoved SPC %s.getCount());\n";
      return text;
   }

   /// rp_walks: chains made by rp_make walked by rp_walk through a local set from fields
   /// (`%n = %n.next;`), whose object's fields are read, stored and copied, the chain ending in a
   /// named object, in no object's text (an empty one, a missing name, or words whose component
   /// a field read takes). Made after everything else, from choices drawn last.
   std::string walkedObjects()
   {
      std::string text = "function rp_walk(%m)\n{\n   %s = 0;\n   %n = %m.next;\n"
                         "   for (%i = 0; %i < 8; %i++)\n   {\n      %s = %s * 3 + %n." +
                         field() + " - %n." + field() + ";\n";
      if (c.maybe(60))
         text += "      %n." + field() + " = %s % " + std::to_string(2 + c.below(7)) + ";\n";
      if (c.maybe(60))
         text += "      %m." + field() + " = %n." + field() + ";\n";
      if (c.maybe(60))
         text += "      %n." + field() + " = %m." + field() + ";\n";
      if (c.maybe(50))
         text += "      if (%n.next $= \"\")\n         return %n." + field() + ";\n";
      text += "      %n = %n.next;\n   }\n   return %s;\n}\n\n";
      // Fields of a field's object: stored and read through the chain's links.
      text += "function rp_links(%m)\n{\n   %m.next.f" + std::to_string(c.below(3)) + " = %m.f1 + " +
              intLiteral() + ";\n   %x = %m.next.next.f" + std::to_string(c.below(3)) +
              ";\n   return %x + %m.next.f0 * 3 + %m.next.next.f1 * 2;\n}\n\n";
      static const std::vector<std::string> ends = {"\"\"", "\"RPWalkEnd\"", "\"RPNoSuchWalk\"", "\"1 2 3\"",
                                                    "\"x\" SPC 4"};
      text += "function rp_walks()\n{\n   %e = new ScriptObject(RPWalkEnd) { f0 = " + intLiteral() +
              "; f1 = 2; };\n   for (%j = 0; %j < " + std::to_string(3 + c.below(5)) +
              "; %j++)\n   {\n      %m = rp_make(%j % 3 + 1, %j);\n      %t = %m;\n"
              "      while (%t.next !$= \"\")\n         %t = %t.next;\n      %t.next = " +
              c.pick(ends) +
              ";\n      %m.kid[0] = %m.next;\n      %m.kid[1] = %t.next;\n      %m.kid[2] = %m;\n"
              "      $rp_link[0] = %m.next;\n      $rp_link[1] = %t.next;\n      $rp_link[2] = %m;\n"
              "      $rp_pair[%j % 2, 1] = %m.next;\n"
              "      %m.rpHook = getWord(\"rp_val rp_size RP_SIZE\", %j % 3);\n"
              "      %w = new SimSet();\n      %w.add(%m);\n      if (%m.next !$= %t.next)\n"
              "         %w.add(%m.next);\n      %w.add(%e);\n"
              "      echo(\"walk\" SPC %j SPC rp_walk(%m) SPC %m.f1 SPC %e.f2 SPC rp_links(%m) SPC "
              "rp_grid(%m) SPC rp_calls(%m) SPC rp_kids(%m) SPC rp_conds(%m, %t) SPC rp_elems(%m, %j) SPC "
              "rp_named(%m, getWord(\"rp_size rp_val\", %j % 2)) SPC rp_spans(%m) SPC rp_near(%m, %w) SPC "
              "rp_later(%m));\n"
              "      %w.delete();\n      %t.next = \"\";\n      rp_free(%m);\n   }\n   %e.delete();\n}\n\n";
      // Global elements indexed by the fields of the walked links, read and stored.
      text += "function rp_grid(%m)\n{\n   %s = 0;\n   %n = %m.next;\n   for (%i = 0; %i < 6; %i++)\n   {\n"
              "      $rp_grid[%n." +
              field() + ", %n." + field() + "] = $rp_grid[%n." + field() + ", %n." + field() + "] + %i + " +
              intLiteral() + ";\n      %s = %s * 2 + $rp_grid[%n." + field() + ", %n." + field() +
              "] + $rp_row[%n." + field() + "];\n";
      if (c.maybe(60))
         text += "      $rp_row[%n." + field() + "] = %s % " + std::to_string(2 + c.below(7)) + ";\n";
      text += "      %n = %n.next;\n   }\n   return %s;\n}\n\n";
      // Methods called on the walked links, a script one and a native one.
      text += "function ScriptObject::rp_val(%this)\n{\n   %this." + field() + " += " + intLiteral() +
              ";\n   for (%j = 0; %j < %this." + field() + " % 3; %j++)\n      %this." + field() +
              " += 1;\n   return %this." + field() + " - %this." + field() +
              ";\n}\n\nfunction rp_calls(%m)\n{\n   %s = 0;\n   %k = \"\";\n   %n = %m.next;\n   for (%i = "
              "0; %i < 5; "
              "%i++)\n   {\n      %v = %n.rp_val();\n      %k = %n.getClassName();\n"
              "      %h = %n.isMethod(\"rp_val\");\n      %b = isObject(%n.next);\n      %d = "
              "nameToID(%n.next);\n"
              // A found object's method called after other reading calls of its statement.
              "      %g = (%n.getId() < %m.getId()) * 2 + (%m.getId() != %n.getId());\n"
              "      %s = %s * 2 + %v + %h * 3 + %b * 5 + (%d > 0) * 7 + %g * 11;\n"
              "      %n = %n.next;\n   }\n   return %s @ %k;\n}\n\n";
      // Methods called on objects read from a field and from an array field's elements (by number
      // work, by a local, by a constant): the chain's next link, its end, the chain itself, none.
      static const std::vector<std::string> kids = {"%i % 3", "%i",
                                                    "(%i + " + std::to_string(c.below(3)) + ") % 4"};
      text += "function rp_kids(%m)\n{\n   %s = 0;\n   %k = \"\";\n   for (%i = 0; %i < 4; %i++)\n   {\n"
              "      %v = %m.kid[" +
              c.pick(kids) +
              "].rp_val();\n      %s = %s * 2 + %v;\n      %w = %m.next.rp_val();\n"
              "      %k = %m.kid[" +
              c.pick(kids) + "].getClassName();\n   }\n   %u = %m.kid[" + std::to_string(c.below(3)) +
              "].rp_val();\n   return %s + %u + %w @ %k;\n}\n\n";
      // Methods called in loop conditions on objects read from fields (the chain's next link, its
      // end): a hand-over there goes on at the condition, after the loop's first or step store.
      text += "function ScriptObject::rp_size(%this)\n{\n   return %this.f1 % 3 + 1;\n}\n\n"
              "function rp_conds(%m, %t)\n{\n   %s = 0;\n   %n = %m.next;\n"
              "   for (%i = 0; %i < %n.rp_size(); %i++)\n      %s = %s * 2 + %i;\n   %e = %t.next;\n"
              "   for (%j = 1; %j <= %e.rp_size(); %j++)\n      %s = %s * 3 + %e.f1;\n   return %s;\n}\n\n";
      // Fields of the objects global elements name, read, stepped and copied (by a local, by a
      // constant, of two indices): the chain's next link, its end, the chain itself, a missing one.
      text += "function rp_elems(%m, %j)\n{\n   %s = 0;\n   for (%i = 0; %i < 4; %i++)\n   {\n"
              "      %s = %s * 2 + $rp_link[%i]." +
              field() + " - $rp_link[%i]." + field() + ";\n";
      if (c.maybe(60))
         text += "      $rp_link[%i]." + field() + " += " + intLiteral() + ";\n";
      // A field copied between two elements' objects.
      if (c.maybe(60))
         text +=
             "      %o = (%i + 2) % 4;\n      $rp_link[%o]." + field() + " = $rp_link[%i]." + field() + ";\n";
      text += "   }\n   %k = %j % 2;\n   $rp_pair[%k, 1]." + field() +
              " += %s % 5;\n   return %s + $rp_link[" + std::to_string(c.below(4)) + "]." + field() +
              " * 3 + $rp_pair[%k, 1]." + field() + ";\n}\n\n";
      // Methods called by name on the walked links, the name in a parameter, in a field (spelt as
      // defined or not) and a constant, with more arguments than the method takes.
      text +=
          "function rp_named(%m, %h)\n{\n   %s = 0;\n   %n = %m.next;\n   for (%i = 0; %i < 4; %i++)\n   {\n"
          "      %v = %n.call(%h);\n      %s = %s * 2 + %v;\n      %w = %n.call(%m.rpHook, %i, " +
          intLiteral() +
          ");\n      %s = %s * 3 + %w;\n      %n = %n.next;\n   }\n"
          "   %u = %m.call(\"rp_size\", %s);\n   return %s + %u;\n}\n\n";
      // Fields of the walked links read after reading natives' calls of their statement, the link
      // first met there (rp_spans), and of a set's members walked by getCount and getObject in a
      // callee (rp_near, rp_span), with effects.
      text += "function rp_spans(%m)\n{\n   %s = 0;\n   %n = %m.next;\n   for (%i = 0; %i < 6; %i++)\n   {\n"
              "      %m." +
              field() + " += 1;\n      %s = %s * 2 + mAbs(%m." + field() + " - %s % 5) + %n." + field() +
              " * 3 - mFloor(%n." + field() + " / 2);\n      %n = %n.next;\n   }\n   return %s;\n}\n\n";
      const std::string first = field(), second = field();
      text += "function rp_span(%a, %b)\n{\n   return mAbs(%a." + first + " - %b." + first + ") + mAbs(%a." +
              second + " - %b." + second + ") * 2;\n}\n\n";
      // A field of the object a call's result names (`%set.getObject(%i).f`), past the set's end
      // too (a warning, and no object), and of a script function's result; so too as the first
      // argument of a call that starts its statement.
      text += "function rp_near(%u, %set)\n{\n   %best = 0;\n   %far = -1;\n   %c = %set.getCount();\n"
              "   for (%i = 0; %i < %c; %i++)\n   {\n      %o = %set.getObject(%i);\n      %u." +
              field() + " += 1;\n      %f = %set.getObject(%i" + (c.maybe(20) ? " + 1" : "") + ")." +
              field() +
              ";\n      %d = rp_span(%u, %o);\n      %d += %f % 3;\n      if (%d > %far)\n      {\n         "
              "%best = %o;\n"
              "         %far = %d;\n      }\n   }\n   %g = rp_last(%set)." +
              field() +
              ";\n   %h = mAbs(rp_last(%set).f0);\n   %l = strlen(%set.getObject(%c - 1).f1);\n"
              "   return %far SPC %best SPC %g SPC %h SPC %l;\n}\n\n";
      text += "function rp_last(%set)\n{\n   return %set.getObject(%set.getCount() - 1);\n}\n\n";
      // Calls of rp_span on the walked links after other work of their statement, with effects:
      // after `&&` and `||` fall through, constants, locals, a whole number, another call's result,
      // a found method's, in the condition of `?:`, and so in a callee (rp_later2). The statements
      // come in a drawn order: each may be the first to meet a missing link.
      std::vector<std::string> later = {
          "      if (%i > 1 && rp_span(%m, %n) > " + intLiteral() + ")\n         %s += 1;\n",
          "      if (!%i || rp_span(%n, %m) < %s)\n         %s += 2;\n",
          "      %s = %s * 2 + rp_span(%m, %n) * " + std::to_string(1 + c.below(4)) + ";\n",
          "      %k = rp_span(%n, %m) | %i;\n",
          "      %s = %s + (rp_span(%m, %n) > %i ? " + intLiteral() + " : 1);\n",
          "      %s = (%s + rp_span(%m, %n) - rp_span(%n, %m) + %k) % 100000;\n",
          "      %s = %s + rp_span(%m, %n) - %n.rp_val();\n"};
      std::rotate(later.begin(), later.begin() + c.below(uint32_t(later.size())), later.end());
      text += "function rp_later(%m)\n{\n   %s = 0;\n   %k = 0;\n   %n = %m.next;\n"
              "   for (%i = 0; %i < 5; %i++)\n   {\n      %m." +
              field() + " += 1;\n";
      for (const std::string& line : later)
         text += line;
      text += "      %n = %n.next;\n   }\n   return %s + rp_later2(%m) * 1000;\n}\n\n"
              "function rp_later2(%m)\n{\n   %m." +
              field() + " += 2;\n   %n = %m.next;\n   return 1 + rp_span(%m, %n) * 2;\n}\n\n";
      return text;
   }

   /// rp_drains: chains made by rp_make deleted link by link by rp_drain through locals that are no
   /// parameters (`%k = %n; %n = %k.next; %k.delete();`), with an object made into a local and
   /// deleted on each turn, or the last link's delete read after it; links may sit in a set (quiet or
   /// one whose class sees what leaves it), an onRemove method sees the deletes from some turn on,
   /// and a chain may end in its own first link (deleted twice); rp_mark stores choices of a text and
   /// a number into fields first. Made last, from choices drawn last.
   std::string drainedObjects()
   {
      // The last link read after its delete keeps the function with the interpreter.
      const bool readAfter = c.maybe(30);
      std::string text = "function rp_drain(%m)\n{\n   %s = 0;\n   %n = %m;\n" +
                         std::string(readAfter ? "   %k = %m;\n" : "") +
                         "   while (%n !$= \"\")\n   {\n"
                         "      %k = %n;\n      %n = %k.next;\n      %s = (%s * 2 + %k." +
                         field() + " - " + intLiteral() + ") % 100003;\n";
      if (c.maybe(60))
         text += "      %t = new ScriptObject();\n      %t." + field() + " = %s % " +
                 std::to_string(2 + c.below(7)) + ";\n      %s += %t." + field() + ";\n      %t.delete();\n";
      text += "      %k.delete();\n   }\n";
      if (readAfter)
         text += "   %s += %k.f1;\n";
      text += "   return %s;\n}\n\n";
      const uint32_t setKind = c.below(3);
      const uint32_t turns = 3 + c.below(6);
      // Choices of a text and a number stored into fields, on the chain's head and on a link a
      // local names.
      static const std::vector<std::string> words = {"\"full\"", "\"\"", "\"07\"", "\"-1.50\""};
      text += "function rp_mark(%m, %j)\n{\n   %m." + field() + " = %j > " + std::to_string(c.below(5)) +
              " ? " + c.pick(words) + " : %j * " + std::to_string(1 + c.below(4)) + " - " + intLiteral() +
              ";\n   %n = %m.next;\n   %n." + field() + " = %j % 2 == 0 ? %j / 4 : (%j > " +
              std::to_string(c.below(5)) + " ? " + c.pick(words) + " : -%j);\n   return %m." + field() +
              ";\n}\n\n";
      text += "function rp_drains()\n{\n   $rpRemoved = 0;\n   %s = new SimSet()" +
              std::string(setKind == 2 ? " { class = \"RPLeave\"; }" : "") + ";\n   for (%j = 0; %j < " +
              std::to_string(turns) + "; %j++)\n   {\n      if (%j == " + std::to_string(c.below(turns + 2)) +
              ")\n         activatePackage(RPFreeSeen);\n      %m = rp_make(%j % 3 + 1, %j);\n";
      if (setKind)
         text += "      if (%j % 2 == 1 && %m.next !$= \"\")\n         %s.add(%m.next);\n";
      text += "      echo(\"mark\" SPC %j SPC rp_mark(%m, %j) SPC %m.f0 SPC %m.f1 SPC %m.f2);\n";
      text += "      if (%j == " + std::to_string(c.below(turns + 2)) +
              ")\n      {\n         %t = %m;\n         while (%t.next !$= \"\")\n            %t = %t.next;\n"
              "         %t.next = %m.getId();\n      }\n"
              "      echo(\"drain\" SPC %j SPC rp_drain(%m) SPC $rpRemoved SPC %s.getCount());\n   }\n"
              "   deactivatePackage(RPFreeSeen);\n   %s.delete();\n}\n\n";
      return text;
   }

   /// rp_arrays: functions on local arrays of one and two indices (stores of numbers, texts and
   /// copied locals, computed indices, elements read before they are set), one recursing (each call
   /// its own elements) and one whose run hands over to the interpreter in the middle where a link
   /// names no object, called by one with elements of its own; some elements copied into globals.
   /// Made after everything else, from choices drawn last.
   std::string localArrays()
   {
      static const std::vector<std::string> values = {"\"w\" @ %p1", "%p1 * 2",   "%p1 / 4",
                                                      "\"07\"",      "%p1 - 0.5", "%p1 @ \"\""};
      static const std::vector<std::string> indices = {"01", "-1", "%p0 - 1", "%p1 % 3", "%w", "%p0 + %p1"};
      const std::string k = std::to_string(1 + c.below(5));
      std::string text =
          "function rp_la1(%p0, %p1)\n{\n   for (%i = 0; %i < %p0; %i++)\n      %a[%i] = %i * " + k +
          " + %p1;\n   %a[%p0 + " + std::to_string(c.below(3)) + "] = %p1;\n   %w = " + c.pick(values) +
          ";\n   %a[" + c.pick(indices) +
          "] = %w;\n   %a[%p0 + %p1] += %w;\n   %s = 0;\n   for (%i = 0; %i < %p0 + 2; %i++)\n      %s = %s "
          "+ %a[%i];\n"
          "   %t = %a[%p0];\n   %u = %a[" +
          c.pick(indices) + "];\n   $rp_laA = %a[" + std::to_string(c.below(3)) +
          "];\n   $rp_laB = %a[%p1];\n   %s = %s SPC %t SPC %u;\n   return %s;\n}\n\n";
      text += "function rp_la2(%p0, %p1)\n{\n   for (%i = 0; %i < %p0; %i++)\n      for (%j = 0; %j < %p0; "
              "%j++)\n         %m[%i, %j] = %i * " +
              k + " + %j;\n   %w = " + c.pick(values) +
              ";\n   %m[%w, 1] = %w;\n   %x = %m[1, 0];\n"
              "   %y = %m[%p0, %p1];\n   %z = %m[%w, " +
              std::string(c.maybe(50) ? "%p1" : "1") +
              "];\n   %e = %m[0, 1];\n   $rp_laM = %e;\n   %x = %x SPC %y SPC %z;\n"
              // Rows swapped through a local, elements copied into others and appended to a local.
              "   %l = %p0 - 1;\n   for (%j = 0; %j < %p0; %j++)\n   {\n      %t = %m[0, %j];\n"
              "      %m[0, %j] = %m[%l, %j];\n      %m[%l, %j] = %t;\n      %x = %x SPC %m[" +
              std::string(c.maybe(50) ? "0" : "%l") +
              ", %j];\n      %c[%j % 2] += %m[0, %j];\n   }\n"
              "   %y = %c[0];\n   %x = %x SPC %y;\n   return %x;\n}\n\n";
      text += "function rp_laRec(%p0)\n{\n   %v[0] = %p0 * " + k +
              ";\n   %w = \"r\" @ %p0;\n   %v[1] = %w;\n   if (%p0 > 0)\n      %r = rp_laRec(%p0 - 1);\n"
              "   %x = %v[0];\n   %y = %v[1];\n   %r = %x SPC %y SPC %r;\n   return %r;\n}\n\n";
      text += "function rp_laRead(%n)\n{\n   return %n.f0 + 1;\n}\n\n"
              "function rp_laHand(%m, %k)\n{\n   %m.f1 += 1;\n   for (%i = 0; %i < %k; %i++)\n"
              "      %a[%i] = %i + %m.f1;\n   %g[%k, 1] = %k;\n   %r = rp_laRead(%m.next);\n   %a[%k] = %r;\n"
              "   %s = 0;\n   for (%i = 0; %i <= %k; %i++)\n      %s += %a[%i];\n   %t = %g[%k, 1];\n"
              "   %s = %s SPC %t;\n   return %s;\n}\n\n"
              "function rp_laOuter(%m, %k)\n{\n   %b[%k] = %k * 2;\n   %r = rp_laHand(%m, %k);\n"
              "   %q = %b[%k];\n   %r = %r SPC %q;\n   return %r;\n}\n\n";
      const uint32_t turns = 4 + c.below(6);
      text += "function rp_arrays()\n{\n   %o = new ScriptObject() { f0 = 4; f1 = 0; };\n"
              "   %n = new ScriptObject() { f0 = 7; };\n   %o.next = %n;\n   for (%j = 0; %j < " +
              std::to_string(turns) + "; %j++)\n   {\n      if (%j == " + std::to_string(c.below(turns)) +
              ")\n         %o.next = \"\";\n      if (%j == " + std::to_string(c.below(turns)) +
              ")\n         %o.next = %n;\n      echo(\"arrays\" SPC %j SPC rp_la1(%j % 4, %j) SPC rp_la2(1 + "
              "%j % 3, "
              "%j % 2) SPC rp_laRec(%j % 3) SPC rp_laOuter(%o, %j % 3));\n   }\n   %o.delete();\n   "
              "%n.delete();\n"
              "}\n\n";
      return text;
   }

   /// rp_wholes: whole numbers copied from elements into locals, where the interpreter holds them as
   /// texts: found through a recursion that shortens paths (passed, returned, stored back), copied
   /// on, used as indices, joined onto, counted up, returned and stored into globals (export shows
   /// a text quoted). Elements hold whole numbers, a ten-digit one, a leading zero, a fraction and
   /// a word. Made after everything else, from choices drawn last.
   std::string wholeTexts()
   {
      static const std::vector<std::string> values = {"3",   "-2",    "0",         "1000000000", "\"07\"",
                                                      "2.5", "\"w\"", "123456789", "1"};
      static const std::vector<std::string> uses = {
          "%b @ \"\"", "%b @ \"7\"", "%b + 1",        "%b SPC %a",         "\"0\" @ %b",
          "%b * 1",    "$rp_wa[%b]", "$rp_wm[%b, 1]", "rp_wId(%b) @ \"\"", "%b $= \"3\""};
      const uint32_t towns = 3 + c.below(6);
      std::string text = "function rp_wFind(%p0)\n{\n   %n = $rp_wp[%p0];\n   if (%n == %p0)\n      return "
                         "%p0;\n   %r = rp_wFind(%n);\n   $rp_wp[%p0] = %r;\n   return %r;\n}\n\n"
                         "function rp_wId(%p0)\n{\n   return %p0;\n}\n\n";
      text += "function rp_wMix(%p0)\n{\n   %a = $rp_wa[%p0];\n   %b = %a;\n   %c = " + c.pick(uses) +
              ";\n   %d = $rp_wm[%a, 1];\n   %e = rp_wId(%a);\n   %f = %e;\n   $rp_wg" +
              std::string(c.maybe(50) ? "[%p0]" : "") + " = %f;\n   %b = %b " +
              std::string(c.maybe(50) ? "@ \"1\"" : "SPC %p0") +
              ";\n   %g = $rp_wa[%b];\n   %e++;\n"
              "   %h = " +
              c.pick(uses) + ";\n   return %a SPC %b SPC %c SPC %d SPC %e SPC %g SPC %h;\n}\n\n";
      text += "function rp_wholes()\n{\n";
      for (uint32_t i = 0; i < 5; i++)
         text += "   $rp_wa[" + std::to_string(i) + "] = " + c.pick(values) + ";\n   $rp_wm[" +
                 std::to_string(i) + ", 1] = " + c.pick(values) + ";\n";
      text += "   for (%t = 0; %t < " + std::to_string(towns) + "; %t++)\n      $rp_wp[%t] = %t - (%t % " +
              std::to_string(2 + c.below(3)) + " > 0);\n   for (%t = 0; %t < " + std::to_string(towns) +
              "; %t++)\n      echo(\"wholes\" SPC %t SPC rp_wFind(%t) SPC rp_wMix(%t % 5));\n"
              "   $rp_wr = rp_wFind(" +
              std::to_string(towns - 1) + ");\n   $rp_ws = rp_wMix(" + std::to_string(c.below(5)) +
              ");\n}\n\n";
      return text;
   }

   /// rp_orders: a set's members added, removed and moved by its natives (add, remove,
   /// reorderChild, bringToFront, pushToBack, now and then clear) in a function given the set and
   /// two objects: members named by parameters, by the set's getObject, by a local array's elements
   /// and by a name no object has. The set is a SimSet, a SimGroup, a set whose members' coming a
   /// script method sees, or a ScriptGroup, and may turn seen between calls. Made after everything
   /// else, from choices drawn last.
   std::string orderedSets()
   {
      // A member by a reading call that may print (getObject out of range) keeps its statement,
      // and so the function, with the interpreter: now and then only.
      static const std::vector<std::string> members = {"%a", "%b", "%u[%k % 2]", "getWord(%b SPC %a, %k % 2)",
                                                       "\"RPNoSuchMember\""};
      const auto member = [this]
      { return c.maybe(5) ? std::string("%s.getObject(%s.getCount() - 1)") : c.pick(members); };
      // Each change but the reordering, which names two members; clear now and then.
      static const std::vector<std::string> changes = {"add", "remove", "bringToFront", "pushToBack"};
      std::string text =
          "function RPOrderSeen::onObjectAdded(%this, %o)\n{\n   echo(\"seen\" SPC %o.f0);\n}\n\n"
          "function rp_order(%s, %a, %b, %k)\n{\n   %u[0] = %a;\n   %u[1] = %b;\n";
      const uint32_t steps = 3 + c.below(4);
      for (uint32_t i = 0; i < steps; i++)
      {
         const uint32_t kind = c.below(c.maybe(10) ? 6 : 5);
         if (kind < changes.size())
            text += "   %s." + changes[kind] + "(" + member() + ");\n";
         else if (kind == changes.size())
         {
            const std::string first = member();
            text += "   %s.reorderChild(" + first + ", " + member() + ");\n";
         }
         else
            text += "   %s.clear();\n";
      }
      text +=
          "   %t = %s.getCount();\n   for (%i = 0; %i < %s.getCount(); %i++)\n   {\n"
          "      %o = %s.getObject(%i);\n      %t = (%t * 7 + %o.f0) % 100003;\n   }\n   return %t;\n}\n\n";
      static const std::vector<std::string> kinds = {
          "SimSet()", "SimGroup()", "SimSet() { class = \"RPOrderSeen\"; }", "ScriptGroup()"};
      const uint32_t turns = 3 + c.below(6);
      text +=
          "function rp_orders()\n{\n   %s = new " + c.pick(kinds) +
          ";\n   for (%i = 0; %i < 4; %i++)\n   {\n      %v[%i] = new ScriptObject() { f0 = %i * 3 + 1; };\n"
          "      %s.add(%v[%i]);\n   }\n   for (%j = 0; %j < " +
          std::to_string(turns) + "; %j++)\n   {\n";
      if (c.maybe(40))
         text += "      if (%j == " + std::to_string(c.below(turns)) + ")\n         %s.class = \"" +
                 std::string(c.maybe(50) ? "RPOrderSeen" : "") + "\";\n";
      text += "      echo(\"order\" SPC %j SPC rp_order(%s, %v[%j % 4], %v[(%j + " +
              std::to_string(1 + c.below(3)) +
              ") % 4], %j));\n   }\n   for (%i = 0; %i < 4; %i++)\n      %v[%i].delete();\n   "
              "%s.delete();\n}\n\n";
      return text;
   }

   /// rp_afters: changes made after a call with effects in their statement, which cannot start
   /// again: a field of an object found as the function goes (a set's member, past the set's end
   /// now and then) stored with the call's number or given it through a method, a store by name
   /// and a set's change given a call's result or a reading call's that may print. Made after
   /// everything else, from choices drawn last.
   std::string changesAfterCalls()
   {
      static const std::vector<std::string> steps = {"+=", "-=", "*="};
      static const std::vector<std::string> operands = {"rp_tick(%o)", "rp_tick(%o) + %k",
                                                        "%k * 2 - rp_tick(%o)", "rp_tick(%o) * 0.5",
                                                        "(rp_tick(%o) + 1) @ \"\""};
      static const std::vector<std::string> names = {"\"f1\"", "\"class\"", "\"f0\"", "\"f2[1]\""};
      static const std::vector<std::string> members = {"%e", "%set.getObject(%k % 5)", "rp_nth(%set, 0)"};
      std::string text =
          "function rp_tick(%o)\n{\n   %o.n++;\n   return %o.n % 5 + 1;\n}\n\n"
          "function rp_nth(%set, %k)\n{\n   return %set.getObject(%k);\n}\n\n"
          "function RPAfterUnit::rp_hit(%this, %d)\n{\n   %this.f1 -= %d;\n   return %this.f1;\n}\n\n"
          "function rp_after(%set, %o, %k)\n{\n   %e = rp_nth(%set, %k);\n";
      const uint32_t count = 2 + c.below(4);
      for (uint32_t i = 0; i < count; i++)
      {
         const uint32_t kind = c.below(4);
         // A remainder by the call's number alone, which is never 0.
         if (kind == 0)
            text += "   %e." + field() + " " +
                    (c.maybe(20) ? std::string("%= rp_tick(%o)") : c.pick(steps) + " " + c.pick(operands)) +
                    ";\n";
         else if (kind == 1)
            text += "   %o.setFieldValue(" + c.pick(names) + ", " + c.pick(operands) + ");\n";
         else if (kind == 2)
            text += "   %set.reorderChild(" + c.pick(members) + ", " + c.pick(members) + ");\n";
         else
            text += "   %e.rp_hit(" + c.pick(operands) + ");\n";
      }
      text += "   return %e.f0 + %e.f1 * 1000;\n}\n\n";
      static const std::vector<std::string> kinds = {"SimSet()", "SimSet() { class = \"RPOrderSeen\"; }",
                                                     "SimGroup()"};
      text +=
          "function rp_afters()\n{\n   %s = new " + c.pick(kinds) +
          ";\n   for (%i = 0; %i < 3; %i++)\n      %s.add(new ScriptObject() { class = \"RPAfterUnit\"; f0 = "
          "%i; f1 = %i * 2; });\n"
          "   %o = new ScriptObject() { n = 0; };\n   for (%j = 0; %j < " +
          std::to_string(3 + c.below(6)) +
          "; %j++)\n      echo(\"after\" SPC %j SPC rp_after(%s, %o, %j % 4) SPC %o.n SPC %o.f0 SPC %o.f1 "
          "SPC "
          "%o.class);\n"
          "   while (%s.getCount())\n      %s.getObject(0).delete();\n   %s.delete();\n   "
          "%o.delete();\n}\n\n";
      return text;
   }

   /// rp_sorts: bubble sorts of a local array (numbers, texts, or objects compared by a field or by a
   /// function of two) inside nested loops, the neighbours swapped through a temporary, and calls
   /// given its elements by number work over the counters (a neighbour, a fraction, past the end).
   /// Made after everything else, from choices drawn last.
   std::string sortedLists()
   {
      const uint32_t n = 3 + c.below(8);
      const uint32_t kind = c.below(3);
      const std::string count = std::to_string(n);
      std::string text = "function rp_less(%a, %b)\n{\n   return %a." + field() + " < %b." + field() +
                         ";\n}\n\nfunction rp_sorts()\n{\n   for (%i = 0; %i < " + count + "; %i++)\n";
      static const std::vector<std::string> values = {"(%i * 7) % 5", "(%i * 3) % 4 + 0.5",
                                                      "getWord(\"b 3 a 10 -1 2.5 c 07 0\", %i % 9)",
                                                      "%i % 3 @ \"x\""};
      if (kind == 0)
         text += "      %v[%i] = " + c.pick(values) + ";\n";
      else
         text += "      %v[%i] = new ScriptObject() { f0 = (%i * 5) % 3; f1 = %i % 4; f2 = 9 - %i; };\n";
      // The neighbour of %j, as number work writes it.
      const std::string next = c.pick(std::vector<std::string>{"%j + 1", "1 + %j", "%j - -1"});
      const std::string test = kind == 0   ? "%v[%j] > %v[" + next + "]"
                               : kind == 1 ? "rp_less(%v[" + next + "], %v[%j])"
                                           : "%v[" + next + "]." + field() + " < %v[%j]." + field();
      text += "   for (%i = 0; %i < " + count + " - 1; %i++)\n      for (%j = 0; %j < " + count +
              " - 1 - %i; %j++)\n         if (" + test +
              ")\n         {\n            %t = %v[%j];\n            %v[%j] = %v[" + next +
              "];\n            %v[" + next + "] = %t;\n            %swaps++;\n         }\n";
      // Elements by number work as call arguments: a neighbour, by a modulo, past the end, a fraction.
      static const std::vector<std::string> indices = {"%j + 1", "(%j * 3 + 1) % " + count, "%j + " + count,
                                                       "%j / 2", "%j - 1"};
      const std::string first = c.pick(indices), second = c.pick(indices);
      text += "   for (%j = 0; %j < " + count + "; %j++)\n      %s = %s SPC strlen(%v[" + first +
              "]) @ \":\" @ " +
              (kind == 1 ? "rp_less(%v[%j], %v[" + second + "])" : "getWord(%v[" + second + "], 0)") + ";\n";
      text += "   for (%i = 0; %i < " + count + "; %i++)\n      %s = %s SPC " +
              (kind == 0 ? "%v[%i]" : "%v[%i].f2") + ";\n   echo(\"sorts\" SPC %swaps SPC %s);\n";
      if (kind != 0)
         text += "   for (%i = 0; %i < " + count + "; %i++)\n      %v[%i].delete();\n";
      return text + "}\n\n";
   }

   std::string mainFunction()
   {
      mParameters = 0;
      mInMethod = false;
      mNumeric = false;
      mObjectFirst = false;
      mCost = 0;
      mCounter = 0;
      mIndent = "";
      std::string text = "function rp_main()\n{\n   $rp_set = new SimSet();\n";
      // A grid for the elements of two indices that fields' texts and number work select.
      text +=
          "   for (%g = -2; %g < 4; %g++)\n      for (%h = -2; %h < 4; %h++)\n         $rp_m[%g, %h] = %g "
          "* 10 + %h;\n";
      text += "   for (%g = 0; %g < 5; %g++)\n      $rp_a[%g] = %g * 7 + 3;\n   $rp_a[2] = \"two 2\";\n";
      // Words that joins read and no statement stores (a join of a text that grows would double).
      text += "   for (%g = 0; %g < 3; %g++)\n   {\n      $rp_w[%g] = \"w\" @ %g;\n      $rp_w[%g, 1] = %g * "
              "0.5;\n   }\n";
      text += makeObjects(Place());
      // Everything made before is called at least once, some of it from a loop.
      for (const Callable& callee : std::vector<Callable>(mCallables))
      {
         text += block(Place(), c.below(3));
         Place place;
         std::string head;
         if (c.maybe(40))
         {
            const uint32_t turns = 2 + c.below(3);
            place.turns = turns;
            place.counters.push_back("%j" + std::to_string(mCounter));
            head = "   for (%j" + std::to_string(mCounter) + " = 0; %j" + std::to_string(mCounter) + " < " +
                   std::to_string(turns) + "; %j" + std::to_string(mCounter) + "++)\n   ";
            mCounter++;
         }
         std::string arguments;
         for (uint32_t i = 0; i < callee.parameters; i++)
            arguments +=
                (i ? ", " : "") + (i == 0 && callee.objectFirst ? "%o" + std::to_string(c.below(2))
                                   : !place.counters.empty() && c.maybe(30) ? elementArgument(place)
                                                                            : anyExpression(place, 1));
         const std::string target = callee.method ? "%o" + std::to_string(c.below(2)) + "." : "";
         // In a loop, now and then the result taken into a local first: the call is the loop's own.
         if (!head.empty() && c.maybe(50))
            text += "   %r = \"\";\n" + head + "   {\n      %r = " + target + callee.name + "(" + arguments +
                    ");\n      echo(\"call " + callee.name + "\" SPC %r);\n   }\n";
         else
            text += head + "   echo(\"call " + callee.name + "\" SPC " + target + callee.name + "(" +
                    arguments + "));\n";
      }
      text += block(Place(), 2 + c.below(8));
      // What main leaves behind, printed: its locals and its objects' fields.
      text += "   echo(\"locals\" SPC %n0 SPC %n1 SPC %n2 SPC %n3 SPC \"|\" SPC %s0 SPC \"|\" SPC %s1 SPC "
              "\"|\" SPC %s2);\n";
      text += "   echo(\"arrays\" SPC %a[0] SPC %a[1] SPC %a[\"k\"] SPC %m[0, 1] SPC %m[1, 0]);\n";
      for (int i = 0; i < 2; i++)
      {
         const std::string o = "%o" + std::to_string(i);
         text += "   if (isObject(" + o + "))\n      echo(\"" + o + "\" SPC " + o + ".f0 SPC " + o +
                 ".f1 SPC " + o + ".f2 SPC " + o + ".f1[0] SPC " + o + ".f1[1]);\n";
      }
      text += "   echo(\"set\" SPC $rp_set.getCount());\n}\n\n";
      return text;
   }
};

inline std::string makeProgram(Choices& choices)
{
   return ProgramMaker(choices).make();
}

/// What one run printed, the program's global variables after it ("name=value", by name) and the
/// lines export writes for them (a number bare, a text quoted: how each is held shows there).
struct Outcome
{
   std::vector<std::string> lines;
   std::vector<std::string> globals;
   std::vector<std::string> exported;
   bool operator==(const Outcome& other) const
   {
      return lines == other.lines && globals == other.globals && exported == other.exported;
   }
};

namespace Detail
{
inline std::vector<std::string>*& capturedLines()
{
   static std::vector<std::string>* lines = nullptr;
   return lines;
}
inline void captureLine(U32, const char* line)
{
   if (capturedLines())
      capturedLines()->push_back(line);
}
} // namespace Detail

/// Takes the functions and methods programs define out of their namespaces, their code released:
/// each run starts from none, and none is left behind.
inline void removeProgramFunctions()
{
   auto removeFrom = [](Namespace* ns, bool all)
   {
      std::vector<NamespaceEntry*> defined;
      for (NamespaceEntry* entry = ns->mEntryList; entry; entry = entry->mNext)
         if (entry->mType == NamespaceEntry::ConsoleFunctionType &&
             (all || std::strncmp(entry->mFunctionName, "rp_", 3) == 0))
            defined.push_back(entry);
      for (NamespaceEntry* entry : defined)
         ns->removeFunction(entry);
   };
   removeFrom(Namespace::global(), false);
   for (const char* className : {"RPThing", "RPMaker"})
      if (Namespace* methods = Namespace::findExisting(gInternTable->intern(className)))
         removeFrom(methods, true);
}

/// Runs the program in a sim started for it (the console must be up, the sim not running), with
/// the compiled form on or off.
inline Outcome runProgram(const std::string& program, bool compiledForm)
{
   Outcome outcome;
   gEvalState.globalVars.deleteVariables("$rp_*");
   Sim::startUp();
   const bool wasEnabled = ScriptMachine::sCompiledForm;
   ScriptMachine::sCompiledForm = compiledForm;
   Detail::capturedLines() = &outcome.lines;
   Con::attachLineListener(Detail::captureLine);
   Con::evaluateScript(program.c_str(), false, "randomProgram.cs");
   Detail::capturedLines() = &outcome.exported;
   gEvalState.globalVars.exportVariables("$rp_*", "", false);
   Con::detachLineListener(Detail::captureLine);
   Detail::capturedLines() = nullptr;
   ScriptMachine::sCompiledForm = wasEnabled;
   Vector<String> names, values;
   gEvalState.globalVars.exportVariablesToLists("$rp_*", &names, &values);
   for (U32 i = 0; i < names.size(); i++)
      outcome.globals.push_back(std::string(names[i].chars()) + "=" + values[i].chars());
   std::sort(outcome.globals.begin(), outcome.globals.end());
   gEvalState.globalVars.deleteVariables("$rp_*");
   Sim::shutDown();
   removeProgramFunctions();
   Con::clearLog();
   return outcome;
}
} // namespace RandomScripts
