/*
 * Drives one script array through its console methods and, where scripts can't reach, through
 * engine calls and exported functions. The tests fill the array named TestArray from C++, act on
 * it with call or eval, then compare its elements in index order or the text a method answered.
 * Script and C++ work on the same object, so a change made on one side shows on the other. Numbers
 * come back from call as text, hence expectations such as "-1". Errors are checked through the
 * captured console output.
 */
#include "console/arrayObject.h"

#include "console/scriptObjectTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
class ArrayObjectTest : public ConsoleTest::ScriptObjectFixture<ArrayObject>
{
protected:
   ArrayObjectTest() : ScriptObjectFixture("TestArray") {}

   /// Appends (key, value) pairs.
   void fill(std::initializer_list<std::pair<const char*, const char*>> pairs)
   {
      for (const auto& pair : pairs)
         mObject->push_back(pair.first, pair.second);
   }
   // Copies the keys out by index, which leaves the cursor alone, so a test can use this between
   // cursor checks.
   std::vector<std::string> keys() const
   {
      std::vector<std::string> all;
      for (S32 i = 0; i < mObject->count(); i++)
         all.push_back(mObject->getKey(i).chars());
      return all;
   }
   std::vector<std::string> values() const
   {
      std::vector<std::string> all;
      for (S32 i = 0; i < mObject->count(); i++)
         all.push_back(mObject->getValue(i).chars());
      return all;
   }
};

// Names the expected list inside the macros. The parentheses around each Texts{...} keep its
// commas from splitting the macro's arguments.
typedef std::vector<std::string> Texts;
} // namespace

TEST_F(ArrayObjectTest, AnEmptyArrayAnswersWithoutElements)
{
   EXPECT_EQ(call({"moveNext"}), "-1");
   EXPECT_EQ(call({"movePrev"}), "-1");
   // A 0 from moveLast or moveFirst doesn't prove that an element exists. On an empty array only
   // the two stepping calls answer -1, and the cursor still reads 0 at the end.
   EXPECT_EQ(call({"moveLast"}), "0");
   EXPECT_EQ(call({"moveFirst"}), "0");
   EXPECT_EQ(call({"getKey", "0"}), "");
   call({"pop_back"});
   call({"pop_front"});
   call({"sorta"});
   EXPECT_EQ(call({"count"}), "0");
   EXPECT_EQ(call({"getCurrent"}), "0");
}

TEST_F(ArrayObjectTest, TheCursorStopsAtBothEnds)
{
   fill({{"a", "1"}, {"b", "2"}, {"c", "3"}});
   call({"setCurrent", "2"});
   EXPECT_EQ(call({"moveNext"}), "-1");
   EXPECT_EQ(call({"getCurrent"}), "2");
   EXPECT_EQ(call({"movePrev"}), "1");
   EXPECT_EQ(call({"moveLast"}), "2");
   // An index outside the array is refused with an error and the cursor keeps its old place, 2.
   call({"setCurrent", "9"});
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelError, "ArrayObject::setCurrent( 9 ) is out of the array bounds!"));
   EXPECT_EQ(call({"getCurrent"}), "2");
}

TEST_F(ArrayObjectTest, PoppingTheLastElementLeavesTheCursorBeforeTheStart)
{
   fill({{"a", "1"}});
   call({"pop_back"});
   EXPECT_EQ(call({"getCurrent"}), "-1");
   // Adding an element doesn't pull the cursor back from -1; it takes a moveNext to reach index 0.
   // The omitted value is stored as empty text.
   call({"push_back", "b"});
   EXPECT_EQ(call({"getCurrent"}), "-1");
   EXPECT_EQ(call({"moveNext"}), "0");
   EXPECT_EQ(call({"getValue", "0"}), "");
}

TEST_F(ArrayObjectTest, InsertClampsItsIndex)
{
   fill({{"a", "1"}, {"b", "2"}});
   // Index 99 is cut to the count, giving a, b, end; -5 becomes 0, giving front, a, b, end; 1.9
   // loses its fraction and puts mid at 1.
   call({"insert", "end", "x", "99"});
   call({"insert", "front", "y", "-5"});
   call({"insert", "mid", "z", "1.9"});
   EXPECT_EQ(keys(), (Texts{"front", "mid", "a", "b", "end"}));
   // With five elements index 7 names none, so this erase changes nothing and only the next one
   // removes front.
   call({"erase", "7"});
   call({"erase", "0"});
   EXPECT_EQ(keys(), (Texts{"mid", "a", "b", "end"}));
}

TEST_F(ArrayObjectTest, SearchesStartAtTheCursorAndWrapAround)
{
   fill({{"a", "x"}, {"b", "y"}, {"a", "z"}, {"c", "w"}});
   call({"setCurrent", "2"});
   // The element under the cursor is tested first, so 2 is found before 0. From 3 the search
   // passes c, wraps and finds 0. Searching never moves the cursor.
   EXPECT_EQ(call({"getIndexFromKey", "a"}), "2");
   call({"setCurrent", "3"});
   EXPECT_EQ(call({"getIndexFromKey", "a"}), "0");
   EXPECT_EQ(call({"getIndexFromKey", "missing"}), "-1");
   EXPECT_EQ(call({"getIndexFromValue", "y"}), "1");
   EXPECT_EQ(call({"getCurrent"}), "3");
}

TEST_F(ArrayObjectTest, CaseSensitivityDecidesEquality)
{
   fill({{"key", "1"}, {"Key", "2"}, {"KEY", "3"}});
   EXPECT_EQ(call({"countKey", "KEY"}), "3");
   // The flag applies to comparisons made from now on; the stored keys stay as they were, and the
   // count falls from 3 to 1.
   eval("TestArray.caseSensitive = true;");
   EXPECT_TRUE(mObject->isCaseSensitive());
   EXPECT_EQ(call({"countKey", "KEY"}), "1");
   EXPECT_EQ(call({"countValue", "2"}), "1");
}

TEST_F(ArrayObjectTest, UniqueCropAppendAndDuplicate)
{
   fill({{"1", "x"}, {"2", "y"}, {"3", "x"}, {"4", "x"}, {"5", "y"}});
   call({"uniqueValue"});
   EXPECT_EQ(keys(), (Texts{"1", "2"}));

   ArrayObject* other = SimTest::make<ArrayObject>("OtherArray");
   other->push_back("a", "1");
   other->push_back("b", "2");
   other->push_back("a", "3");
   other->setCurrent(2);
   // Marks the second "a" pair, so that the later checks can tell which duplicate was kept.
   other->setValue("changed", 2);

   EXPECT_EQ(call({"append", "OtherArray"}), "1");
   EXPECT_EQ(keys(), (Texts{"1", "2", "a", "b", "a"}));
   // The first of equal keys stays: "a" keeps value 1 and the pair holding "changed" goes.
   call({"uniqueKey"});
   EXPECT_EQ(values(), (Texts{"x", "y", "1", "2"}));

   // Crop matches keys, not values: "changed" is no value of TestArray, yet its pair is removed
   // because the key "a" is there.
   SimTest::callMethod(other, {"crop", "TestArray"});
   EXPECT_EQ(other->count(), 0);

   other->push_back("q", "r");
   other->setCurrent(0);
   // Set before duplicating to show that the target's own case setting survives while its elements
   // are replaced.
   eval("TestArray.caseSensitive = true;");
   EXPECT_EQ(call({"duplicate", "OtherArray"}), "1");
   EXPECT_EQ(keys(), (Texts{"q"}));
   EXPECT_EQ(call({"getCurrent"}), "0");
   EXPECT_TRUE(mObject->isCaseSensitive());

   EXPECT_EQ(call({"append", "NoSuchArray"}), "0");
   EXPECT_EQ(call({"crop", "NoSuchArray"}), "0");
   EXPECT_EQ(keys(), (Texts{"q"}));
}

TEST_F(ArrayObjectTest, AppendingAnArrayToItselfDoublesIt)
{
   fill({{"a", "1"}, {"b", "2"}});
   // Each original pair is copied once. A loop that followed the growing count would never end
   // here.
   EXPECT_EQ(call({"append", "TestArray"}), "1");
   EXPECT_EQ(keys(), (Texts{"a", "b", "a", "b"}));
}

TEST_F(ArrayObjectTest, SortsByKindAndDirection)
{
   struct Case
   {
      const char* method;
      const char* argument;
      bool numeric;
      Texts values;
   };
   // In numeric sorts "abc" counts as 0 and lands between -1 and 9. Text sorts ignore case and
   // compare digit runs as numbers, so 9 ranks below 10. Their direction is opposite to the
   // numeric ones: sorta puts item10 first and sortd puts abc first.
   const Case cases[] = {
       {"sortn", nullptr, true, {"-1", "abc", "9", "10"}},
       {"sortn", "1", true, {"10", "9", "abc", "-1"}},
       {"sortna", nullptr, true, {"-1", "abc", "9", "10"}},
       {"sortnd", nullptr, true, {"10", "9", "abc", "-1"}},
       {"sorta", nullptr, false, {"item10", "item9", "Item2", "abc"}},
       {"sortd", nullptr, false, {"abc", "Item2", "item9", "item10"}},
       {"sort", nullptr, false, {"item10", "item9", "Item2", "abc"}},
       {"sort", "true", false, {"abc", "Item2", "item9", "item10"}},
   };
   for (const Case& c : cases)
   {
      mObject->empty();
      if (c.numeric)
         fill({{"k1", "10"}, {"k2", "9"}, {"k3", "-1"}, {"k4", "abc"}});
      else
         fill({{"k1", "item10"}, {"k2", "abc"}, {"k3", "item9"}, {"k4", "Item2"}});
      if (c.argument)
         call({c.method, c.argument});
      else
         call({c.method});
      EXPECT_EQ(values(), c.values) << c.method << " " << (c.argument ? c.argument : "");
   }
}

TEST_F(ArrayObjectTest, SortsByKeyAndKeepTheCursor)
{
   fill({{"b", "1"}, {"c", "2"}, {"a", "3"}});
   call({"setCurrent", "1"});
   call({"sortkd"});
   EXPECT_EQ(keys(), (Texts{"a", "b", "c"}));
   call({"sortnkd"});
   call({"sortka"});
   EXPECT_EQ(keys(), (Texts{"c", "b", "a"}));
   // The cursor is an index and doesn't follow its element: 1 stood for c before the sorts and
   // stands for b now.
   EXPECT_EQ(call({"getCurrent"}), "1");
}

TEST_F(ArrayObjectTest, ScriptCompareFunctions)
{
   eval("function arrayTestCompare(%a, %b) { return %a - %b; }"
        "function arrayTestEqual(%a, %b) { return 0.9; }");
   fill({{"3", "c"}, {"1", "a"}, {"2", "b"}});
   call({"sortfk", "arrayTestCompare"});
   EXPECT_EQ(keys(), (Texts{"1", "2", "3"}));
   call({"sortfkd", "arrayTestCompare"});
   EXPECT_EQ(keys(), (Texts{"3", "2", "1"}));
   // A result of 0.9 counts as equal, and equal elements keep their order.
   call({"sortf", "arrayTestEqual"});
   EXPECT_EQ(keys(), (Texts{"3", "2", "1"}));
   call({"sortfd", "arrayTestNoSuchFunction"});
   EXPECT_EQ(mObject->count(), 3);
   // Either log level is accepted; what matters is that the message appears and no element is
   // lost.
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning, "arrayTestNoSuchFunction: Unknown command.") ||
               mCapture.has(ConsoleLogLevelError, "arrayTestNoSuchFunction: Unknown command."));
}

TEST_F(ArrayObjectTest, AnInconsistentCompareFunctionKeepsEveryElement)
{
   // The answers cycle through 0, 1, -1 whatever the arguments, so they describe no valid order. A
   // sort that relies on a consistent comparison, as std::sort does, could misbehave on this.
   eval("$arrayTestFlip = 0;"
        "function arrayTestFlip(%a, %b) { $arrayTestFlip++; return ($arrayTestFlip % 3) - 1; }");
   for (S32 i = 0; i < 200; i++)
      mObject->push_back(String::formatted("%d", i), "v");
   call({"sortfk", "arrayTestFlip"});
   ASSERT_EQ(mObject->count(), 200);
   // The count alone would miss one key lost and another doubled; marking each number shows that
   // all 200 are still there.
   std::vector<bool> seen(200, false);
   for (S32 i = 0; i < 200; i++)
      seen[U32(std::atoi(mObject->getKey(i).chars()))] = true;
   EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 200);
}

TEST_F(ArrayObjectTest, ACompareFunctionMaySortAnotherArrayOrDeleteItsOwn)
{
   ArrayObject* inner = SimTest::make<ArrayObject>("InnerArray");
   inner->push_back("2", "");
   inner->push_back("1", "");
   // The nested sort runs while the outer one is still comparing, so neither may disturb the
   // other's state. The isObject test covers further comparisons after the array is deleted.
   eval("function arrayTestNested(%a, %b) { InnerArray.sortnk(); return %a - %b; }"
        "function arrayTestDeleting(%a, %b) { if (isObject(TestArray)) TestArray.delete(); return 0; }");
   fill({{"2", ""}, {"1", ""}});
   call({"sortfk", "arrayTestNested"});
   EXPECT_EQ(keys(), (Texts{"1", "2"}));
   EXPECT_EQ(inner->getKey(0), String("1"));

   // This pointer becomes null when the object is deleted, so it can be checked after the sort,
   // when mObject must no longer be used.
   SimObjectPtr<ArrayObject> watched = mObject;
   call({"sortfk", "arrayTestDeleting"});
   EXPECT_TRUE(watched.isNull());
}

TEST_F(ArrayObjectTest, EchoListsTheElements)
{
   fill({{"k", "v"}});
   mCapture.clear();
   call({"echo"});
   EXPECT_EQ(takeLines(),
             (Texts{"ArrayObject Listing:", "Index   Key       Value", "0      [k]    =>    v"}));
}

TEST_F(ArrayObjectTest, TheKeyFieldAppendsPairs)
{
   // Only a text index makes a key. Indexes that begin as a number, 2 and -1x, store nothing, and
   // no index gives an empty key. Reading the field back answers empty text.
   eval("TestArray.key[\"colour\"] = \"red\"; TestArray.key[2] = \"lost\"; TestArray.key[\"-1x\"] = \"lost\";"
        "TestArray.key = \"plain\";");
   EXPECT_EQ(keys(), (Texts{"colour", ""}));
   EXPECT_EQ(values(), (Texts{"red", "plain"}));
   EXPECT_EQ(eval("return TestArray.key[\"colour\"];"), "");
}

TEST_F(ArrayObjectTest, ArgumentLimitsRefuseWrongCalls)
{
   // Insert needs its index too: the short call is refused and adds nothing, whereas add accepts a
   // key alone.
   EXPECT_EQ(eval("return TestArray.insert(\"k\", \"v\");"), "");
   EXPECT_EQ(mObject->count(), 0);
   eval("TestArray.add(\"k\");");
   EXPECT_EQ(values(), (Texts{""}));
}

TEST_F(ArrayObjectTest, EngineCodeSharesTheTexts)
{
   const String key("shared key");
   mObject->push_back(key, "value");
   // Compares the addresses, not the characters: the array must hold the same text buffer as the
   // caller's String.
   EXPECT_EQ(mObject->getKey(0).chars(), key.chars());
   EXPECT_TRUE(mObject->getKey(5).hasNoChars());
   EXPECT_EQ(mObject->getIndexFromKey(String("SHARED KEY")), 0);
}

TEST_F(ArrayObjectTest, ExportsCarryTheirPrototypesAndWork)
{
   struct Case
   {
      const char* binding;
      const char* prototype;
   };
   // Prototypes are compared character by character, spaces included, so changing an exported
   // signature means changing its text here.
   const Case cases[] = {
       {"fnArrayObject_insert", "virtual void insert( const char* key, const char* value, S32 index )"},
       {"fnArrayObject_append", "virtual bool append( ArrayObject* target )"},
       {"fnArrayObject_sort", "virtual void sort( bool descending )"},
       {"fnArrayObject_count", "virtual S32 count()"},
       {"fnArrayObject_getKey", "virtual const char* getKey( S32 index )"},
       {"fnArrayObject_create", "ArrayObject* create()"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(ConsoleTest::exportPrototype(c.binding), c.prototype);

   // These types must match the exports exactly, because the casts below turn plain addresses into
   // functions unchecked.
   typedef S32 (*CountExport)(EngineArgRecord<ArrayObject*>);
   typedef void (*PushExport)(EngineArgRecord<ArrayObject*, const UTF16*, const UTF16*>);
   CountExport count = CountExport(ConsoleTest::findExport("fnArrayObject_count")->address());
   PushExport push = PushExport(ConsoleTest::findExport("fnArrayObject_push_back")->address());

   // The array is empty anyway, so the logged error, not the 0, shows that the call was refused.
   EXPECT_EQ(count({mObject}), 0);
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "EngineAPI: Engine not initialized when calling ArrayObject::count"));
   ConsoleTest::EngineInitializedScope initialized;
   // The export takes UTF-16 text, and a null value is stored as empty text.
   push({mObject, u"key", nullptr});
   EXPECT_EQ(count({mObject}), 1);
   EXPECT_EQ(keys(), (Texts{"key"}));
   EXPECT_EQ(values(), (Texts{""}));
}
