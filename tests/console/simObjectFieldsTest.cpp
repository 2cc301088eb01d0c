/*
 * Checks how script objects store, index, list, save, clone and log their fields, and that quick
 * repeated reads stay right while objects change. Most tests make an object, act on it through
 * console methods or through storeFieldValue and lookupFieldValue, and then examine the answers,
 * the field dictionary, saved text or captured console lines. A name that the class declares goes
 * to the static field, and other names go to the object's own dictionary. Tests of remembered
 * finds repeat their reads on purpose, since a find kept by one call can affect a later one. Class
 * field lists, console variables and gLoggedChanges outlive a single object, so tests that alter
 * them must clear or restore them.
 */
#include "console/simTestSupport.h"
#include "support/testPaths.h"

#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/rememberedField.h"
#include "console/scriptEval.h"
#include "console/scriptObjects.h"
#include "console/simFieldDictionary.h"
#include "console/simObjectTypes.h"
#include "core/gameVolume.h"
#include "core/memVolume.h"
#include "core/stream/fileStream.h"
#include "support/faultVolume.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace SimTest;

// Declared by hand so that the test can call the export directly, without going through the
// console. The argument travels in a record, which is why callers write {object}.
extern "C" S32 fnSimObject_getId(EngineArgRecord<SimObject*> record);

namespace
{
// Binary mode keeps the \r\n line ends that the save tests compare. A file that cannot be opened
// gives an empty text, not a failure of its own.
std::string readFile(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

// The field calls take string table entries, so names written in a test must be interned first.
StringTableEntry name(const char* text)
{
   return ConsoleTest::intern(text);
}

/// Names are shown in the spelling they were first interned with, which other code may choose.
std::string lower(std::string text)
{
   // The cast matters because tolower is undefined for negative values, which a plain char may
   // hold for bytes above 127.
   for (char& c : text)
      c = char(std::tolower(static_cast<unsigned char>(c)));
   return text;
}

// Compares whole lines, not parts of them, and ignores case on both sides because of the spelling
// rule above.
bool containsLine(const VL2Test::ConsoleCapture& capture, const std::string& line)
{
   for (const std::string& captured : capture.lines())
      if (lower(captured) == lower(line))
         return true;
   return false;
}
} // namespace

class SimObjectFieldsTest : public SimFixture
{
};

/// Counts the selection hooks it is given.
class SimTestSelectionCounter : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(SimTestSelectionCounter);
   void onSelected() override { selections++; }
   void onUnselected() override { unselections++; }
   S32 selections = 0;
   S32 unselections = 0;
};
IMPLEMENT_CONOBJECT(SimTestSelectionCounter);

TEST_F(SimObjectFieldsTest, AnObjectIsSavedByteForByte)
{
   // Gives the test its game:/ paths. native turns a name there into the host path, so the result
   // can be read without the engine's own file code.
   GameVolume volume(false);
   SimObject* object = make("SimTestSavedFoo");
   callMethod(object, {"setFieldValue", "internalName", "simTestInner"});
   callMethod(object, {"setFieldValue", "class", "SimTestFooClass"});
   callMethod(object, {"setFieldValue", "hidden", "true"});
   callMethod(object, {"setFieldValue", "locked", "0"});
   callMethod(object, {"setFieldValue", "simTestZeta", "z"});
   callMethod(object, {"setFieldValue", "SimTestAlpha", "a\"quote\tand tab"});
   callMethod(object, {"setFieldValue", "simTestSpeed", "1.5"});
   // The type is given after the value, and the field must keep both.
   // ASavedObjectIsRecreatedByRunningItsText reads the type back from the same fixture.
   callMethod(object, {"setFieldType", "simTestSpeed", "TypeF32"});
   // The index becomes part of the name, so the field is simTestPos2 in the dictionary.
   callMethod(object, {"setFieldValue", "simTestPos[2]", "7"});

   EXPECT_EQ(callMethod(object, {"save", "game:/saved.cs", "0", "// saved by the sim test\r\n"}), "1");
   // The fixture is compared to the byte and is also run as a script by
   // ASavedObjectIsRecreatedByRunningItsText. A change to the fields set here needs the fixture
   // and that test to follow.
   EXPECT_EQ(readFile(volume.native("saved.cs")), readFile(VL2Test::fixturePath("/sim/savedObject.cs")));
   object->deleteObject();
}

TEST_F(SimObjectFieldsTest, SavingSelectedOnlySkipsAnUnselectedObject)
{
   GameVolume volume(false);
   SimObject* object = make("SimTestSkipped");
   // The call succeeds although nothing is selected: a file is still written, holding the two
   // markers with no object between them.
   EXPECT_TRUE(object->saveToFile("game:/selected.cs", true, nullptr));
   EXPECT_EQ(readFile(volume.native("selected.cs")),
             "//--- OBJECT WRITE BEGIN ---\r\n//--- OBJECT WRITE END ---\r\n");
   object->deleteObject();
}

TEST_F(SimObjectFieldsTest, FieldNamesThatCannotBeReadBackAreNotSaved)
{
   GameVolume volume(false);
   SimObject* object = make("SimTestOddNames");
   // The object accepts all of these names, and only saving leaves them out. The first would close
   // the object and run the echo if it were written as it stands.
   for (const char* oddName : {"a = 1; }; echo(\"INJECTED\"); new ScriptObject() { b", ";", "odd[", "true"})
      callMethod(object, {"setFieldValue", oddName, "v"});
   callMethod(object, {"setFieldValue", "simTestKept", "yes"});
   // The capture begins after the fields are set, so the expected line must come from the save.
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(callMethod(object, {"save", "game:/oddNames.cs"}), "1");
   EXPECT_TRUE(capture.contains("SimObject::save - skipped the field \";\" of object " +
                                std::to_string(object->getId()) + ": the name cannot be read back"));
   // The object goes before its text is run, so that the lookup by name further down can only find
   // the one the text makes.
   object->deleteObject();

   // The file runs as the object alone, with its readable field.
   const std::string text = readFile(volume.native("oddNames.cs"));
   EXPECT_EQ(text.find("INJECTED"), std::string::npos) << text;
   capture.clear();
   Con::evaluateScript(text.c_str(), false, nullptr);
   // An empty capture shows that neither the echo nor a syntax error printed anything. The
   // streamed front() is evaluated only when the check fails, so it is not reached for an empty
   // list.
   EXPECT_TRUE(capture.lines().empty()) << capture.lines().front();
   SimObject* loaded = Sim::lookupObject("SimTestOddNames");
   ASSERT_NE(loaded, nullptr) << text;
   EXPECT_STREQ(loaded->getFieldDictionary()->valueOf(name("simTestKept")), "yes");
   loaded->deleteObject();
}

TEST_F(SimObjectFieldsTest, NamesThatAreNotIdentifiersAreWrittenAsStrings)
{
   // Four ways of not being an identifier: text that would end the declaration, a keyword, a name
   // with a blank, and the name of a field type.
   const char* const names[] = {"a) {}; echo(\"INJECTED\"); new SimObject(b", "new", "two words", "TypeS32"};
   const size_t count = sizeof(names) / sizeof(names[0]);
   for (size_t i = 0; i < count; i++)
   {
      const char* setName = names[i];
      // Pairs each name with the one after it, wrapping at the end, so every name is tried both
      // for a set and for a member. The last set, TypeS32, holds a member with the first name.
      const char* memberName = names[(i + 1) % count];
      SimSet* set = make<SimSet>(setName);
      SimObject* member = make(memberName);
      set->addObject(member);
      const std::string text = written([&](Stream& stream) { set->write(stream, 0); });
      // Deleting a set leaves its members alive, so the member needs its own call. Both must be
      // gone before the text is run, since it makes objects of the same names.
      set->deleteObject();
      member->deleteObject();

      VL2Test::ConsoleCapture capture;
      Con::evaluateScript(text.c_str(), false, nullptr);
      EXPECT_TRUE(capture.lines().empty()) << text << capture.lines().front();
      SimSet* loadedSet = dynamic_cast<SimSet*>(Sim::lookupObject(setName));
      ASSERT_NE(loadedSet, nullptr) << text;
      // An assertion, because at(0) below relies on the member being there.
      ASSERT_EQ(loadedSet->size(), 1u) << text;
      EXPECT_STREQ(loadedSet->at(0)->getName(), memberName);
      loadedSet->at(0)->deleteObject();
      loadedSet->deleteObject();
   }
}

TEST_F(SimObjectFieldsTest, AFailedSaveKeepsTheOldFile)
{
   // The volume is full: the finished text can never be written whole.
   VL2Test::TempFolder folder;
   const char* oldText = "// kept\r\n";
   // The old file is written straight to the folder, before the faulty volume is mounted over it,
   // so the lack of room does not touch it.
   folder.write("level.cs", oldText);
   VL2Test::FaultVolumeMount full("simsave", folder.path());
   full.volume().room = 0;

   SimObject* object = make("SimTestUnsaved");
   VL2Test::ConsoleCapture capture;
   EXPECT_FALSE(object->saveToFile("simsave:/level.cs", false, nullptr));
   EXPECT_TRUE(capture.contains("SimObject::saveToFile - could not write simsave:/level.cs"));
   void* buffer = nullptr;
   U32 size = 0;
   // The buffer comes back allocated, and the caller frees it with delete[] as bytes.
   ASSERT_TRUE(Korvex::FS::readWholeFile(Korvex::Path("simsave:/level.cs"), buffer, size));
   EXPECT_EQ(std::string(static_cast<const char*>(buffer), size), oldText);
   delete[] static_cast<U8*>(buffer);
   // The failed save must not leave its temporary neighbour behind either.
   EXPECT_FALSE(Korvex::FS::fileExists(Korvex::Path("simsave:/level.cs.tmp")));
   object->deleteObject();
}

TEST_F(SimObjectFieldsTest, FieldNamesTakeAnIndex)
{
   SimObject* object = make();
   struct Case
   {
      const char* field;
      const char* index;
      const char* dynamicName;
   };
   // A name longer than its room is cut to 1023 bytes, an index to 63.
   const std::string longName(2000, 'n'), longIndex = "b[" + std::string(100, '7') + "]";
   const std::string cutName(1023, 'n'), cutIndex = "b" + std::string(63, '7');
   // An index of -1 means none was given, so the brackets in the name decide; any other index
   // replaces them, and pos[2] with 5 is pos5. An unmatched bracket is part of the name, while
   // empty brackets vanish. The last two rows point into the strings above, which must outlive the
   // table.
   const Case cases[] = {
       {"pos[2]", "-1", "pos2"},
       {"pos[2]", "5", "pos5"},
       {"pos", "3", "pos3"},
       {"plain", "-1", "plain"},
       {"odd[", "-1", "odd["},
       {"odd]", "-1", "odd]"},
       {"refBare[]", "-1", "refBare"},
       {"refCells[3_4]", "-1", "refCells3_4"},
       {longName.c_str(), "-1", cutName.c_str()},
       {longIndex.c_str(), "-1", cutIndex.c_str()},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(callMethod(object, {"setFieldValue", c.field, "v", c.index}), "1");
      // Looks under the joined name in the dictionary itself, so a store and a read that were
      // wrong in the same way could not hide each other.
      EXPECT_STREQ(object->getFieldDictionary()->valueOf(name(c.dynamicName)), "v") << c.field;
      EXPECT_EQ(callMethod(object, {"getFieldValue", c.field, c.index}), "v") << c.field;
   }
   object->deleteObject();
}

// Joined names of indexed fields are remembered: each write and read below must still reach the
// field its own name and index join to, whatever was joined before.
TEST_F(SimObjectFieldsTest, IndexedFieldsReachTheFieldTheirJoinedNameNames)
{
   SimObject* object = make();
   struct Case
   {
      const char* field;
      const char* index;
      const char* joined;
   };
   // Some rows meet on purpose: v1 with 0 and v with 10 both name v10, and "a" and "A" give one
   // field. The long indexes lie around 16 characters, and two of them differ only in their last
   // digit.
   const Case cases[] = {
       {"v", "1", "v1"},
       {"v", "01", "v01"},
       {"v1", "0", "v10"},
       {"v", "10", "v10"},
       {"w", "1", "w1"},
       {"v", "a", "va"},
       {"v", "A", "va"},
       {"v", "x y", "vx y"},
       {"v", "123456789012345", "v123456789012345"},
       {"v", "1234567890123456", "v1234567890123456"},
       {"v", "12345678901234567890", "v12345678901234567890"},
       {"v", "1234567890123457", "v1234567890123457"},
   };
   for (int round = 0; round < 2; round++)
      for (const Case& c : cases)
      {
         // The value spells out its name, index and round, for example v[10]#1, so an answer from
         // another row or from the earlier round is told apart.
         const std::string value = std::string(c.field) + "[" + c.index + "]#" + std::to_string(round);
         object->storeFieldValue(name(c.field), c.index, value.c_str());
         EXPECT_STREQ(object->lookupFieldValue(name(c.joined), nullptr), value.c_str()) << c.joined;
         EXPECT_STREQ(object->lookupFieldValue(name(c.field), c.index), value.c_str()) << c.joined;
      }

   // More indexes than names remembered, walked twice in a cycle: every read finds its own field.
   for (int round = 0; round < 2; round++)
      for (int i = 0; i < 1000; i++)
      {
         // Only round 0 stores. The second round reads alone, after a thousand other indexes have
         // passed through, and must still find each value.
         const std::string index = std::to_string(i);
         if (round == 0)
            object->storeFieldValue(name("many"), index.c_str(), (index + "!").c_str());
         EXPECT_EQ(object->lookupFieldValue(name("many"), index.c_str()), index + "!") << index;
      }
   // More field names than names remembered, all with one index: some share a place.
   for (int round = 0; round < 2; round++)
      for (int i = 0; i < 300; i++)
      {
         // The index stays 1 while the name changes, the reverse of the loop above. Again the
         // second round only reads.
         const std::string field = "field" + std::to_string(i);
         if (round == 0)
            object->storeFieldValue(name(field.c_str()), "1", field.c_str());
         EXPECT_EQ(object->lookupFieldValue(name(field.c_str()), "1"), field) << field;
      }
   object->deleteObject();
}

TEST_F(SimObjectFieldsTest, StaticFieldsGoThroughTheirAccessors)
{
   SimObject* object = make("SimTestAccessed");
   SimGroup* group = make<SimGroup>("SimTestParent");
   // Writing this field moves the object into the named group. Reading it back gives the group's
   // id, not the name that was written.
   callMethod(object, {"setFieldValue", "parentGroup", "SimTestParent"});
   EXPECT_EQ(object->getGroup(), group);
   EXPECT_EQ(callMethod(object, {"getFieldValue", "parentGroup"}), group->getIdString());

   callMethod(object, {"setFieldValue", "canSave", "0"});
   // The flag holds the opposite of the field: canSave 0 sets notSavable.
   EXPECT_TRUE(object->isFlagSet(SimObject::notSavable));
   EXPECT_EQ(callMethod(object, {"getFieldValue", "canSave"}), "0");
   callMethod(object, {"setFieldValue", "logChanges", "TRUE"});
   EXPECT_TRUE(object->isFlagSet(SimObject::logChanges));
   callMethod(object, {"setFieldValue", "name", "SimTestRenamed"});
   EXPECT_EQ(Sim::lookupObject("SimTestRenamed"), object);

   // Made with new and never registered, so the write to its name field has no effect.
   SimObject* loose = new SimObject();
   loose->storeFieldValue(name("name"), nullptr, "SimTestNotYet");
   EXPECT_EQ(loose->getName(), nullptr) << "the name field names only registered objects";
   loose->deleteObject();

   // With both kinds of access off, a store changes nothing and a lookup gives an empty text. The
   // null dictionary shows that the refused store did not even create one.
   object->setFlag(SimObject::staticFieldAccess | SimObject::dynamicFieldAccess, false);
   object->storeFieldValue(name("hidden"), nullptr, "1");
   object->storeFieldValue(name("extra"), nullptr, "1");
   EXPECT_FALSE(object->isMarkedHidden());
   EXPECT_EQ(object->getFieldDictionary(), nullptr);
   EXPECT_STREQ(object->lookupFieldValue(name("canSave"), nullptr), "");
   // Deleting the group deletes its members, and object was moved into it above, so it must not be
   // deleted again.
   group->deleteObject();
}

TEST_F(SimObjectFieldsTest, FieldListsSkipGroupMarkers)
{
   SimObject* object = make();
   // The count covers the 12 static fields without the markers that open and close field groups.
   // Valid indexes are 0 to 11, and 12 gives an empty text, not an error.
   EXPECT_EQ(callMethod(object, {"getFieldCount"}), "12");
   EXPECT_EQ(lower(callMethod(object, {"getField", "0"})), "name");
   EXPECT_EQ(lower(callMethod(object, {"getField", "1"})), "internalname");
   EXPECT_EQ(lower(callMethod(object, {"getField", "10"})), "persistentid");
   EXPECT_EQ(lower(callMethod(object, {"getField", "11"})), "logchanges");
   EXPECT_EQ(callMethod(object, {"getField", "12"}), "");
   EXPECT_EQ(callMethod(object, {"getFieldType", "hidden"}), "TypeBool");
   EXPECT_EQ(callMethod(object, {"getFieldType", "parentGroup"}), "TypeSimObject");
   EXPECT_EQ(callMethod(object, {"isField", "hidden"}), "1");
   // "dynamic" is just a name here. It is no field until something is stored under it, and then
   // its type is TypeString unless set otherwise.
   EXPECT_EQ(callMethod(object, {"isField", "dynamic"}), "0");
   callMethod(object, {"setFieldValue", "dynamic", "1"});
   EXPECT_EQ(callMethod(object, {"isField", "dynamic"}), "1");
   EXPECT_EQ(callMethod(object, {"getFieldType", "dynamic"}), "TypeString");
   object->deleteObject();
}

TEST_F(SimObjectFieldsTest, DynamicFieldsAreListedByIndex)
{
   SimObject* object = make();
   VL2Test::ConsoleCapture capture;
   // The object has no dynamic field yet, so index 0 is already out of range: the answer is empty
   // and a message is printed.
   EXPECT_EQ(callMethod(object, {"getDynamicField", "0"}), "");
   EXPECT_TRUE(capture.contains("Invalid dynamic field index passed to SimObject::getDynamicField!"));
   callMethod(object, {"setFieldValue", "color", "red"});
   EXPECT_EQ(callMethod(object, {"getDynamicFieldCount"}), "1");
   // The answer holds name and value with a tab between them.
   EXPECT_EQ(callMethod(object, {"getDynamicField", "0"}), "color\tred");
   object->deleteObject();
}

TEST_F(SimObjectFieldsTest, ACloneTakesTheNextFreeNameInTheSameGroup)
{
   SimGroup* group = make<SimGroup>();
   SimObject* box = make("SimTestBox");
   group->addObject(box);
   callMethod(box, {"setFieldValue", "weight", "3"});
   callMethod(box, {"setFieldValue", "hidden", "1"});

   // The method answers with the id of the copy, which must be looked up to get the object.
   std::string copyId = callMethod(box, {"clone"});
   SimObject* copy = Sim::lookupObject(copyId.c_str());
   ASSERT_NE(copy, nullptr);
   // The original keeps its name and the copy takes it with a number, starting at 2. With that one
   // taken, getUniqueName then offers SimTestBox3.
   EXPECT_STREQ(copy->getName(), "SimTestBox2");
   EXPECT_EQ(copy->getGroup(), group);
   EXPECT_STREQ(copy->getFieldDictionary()->valueOf(name("weight")), "3");
   EXPECT_TRUE(copy->isMarkedHidden());
   EXPECT_EQ(Sim::getUniqueName("SimTestBox"), String("SimTestBox3"));
   // The copy was put into the same group, so this one call removes both objects.
   group->deleteObject();
}

TEST_F(SimObjectFieldsTest, GroupQueriesAndHierarchyLines)
{
   SimGroup* outer = make<SimGroup>("SimTestOuter");
   SimGroup* inner = make<SimGroup>("SimTestInner");
   SimSet* set = make<SimSet>("SimTestPlainSet");
   SimObject* leaf = make("SimTestLeaf");
   outer->addObject(inner);
   inner->addObject(leaf);
   // Being in a set as well does not change the leaf's group, which stays SimTestInner.
   set->addObject(leaf);

   struct Case
   {
      SimObject* object;
      const char* group;
      const char* answer;
   };
   // A group counts as being in itself, so inner answers 1 for SimTestInner. The leaf answers 0
   // for its own name because it is no group, and 0 for the plain set although that set holds it.
   const std::vector<Case> cases = {
       {leaf, "SimTestInner", "1"},       {leaf, "SimTestOuter", "1"},    {inner, "SimTestInner", "1"},
       {outer, "SimTestInner", "0"},      {leaf, "SimTestPlainSet", "0"}, {leaf, "SimTestLeaf", "0"},
       {leaf, "SimTestNoSuchGroup", "0"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(callMethod(c.object, {"isChildOfGroup", c.group}), c.answer)
          << c.object->getName() << " in " << c.group;

   ConsoleTest::LevelCapture capture;
   callMethod(leaf, {"dumpClassHierarchy"});
   callMethod(leaf, {"dumpGroupHierarchy"});
   // The leaf's class is SimObject itself, so the class listing has one line. The group listing
   // goes from the leaf outwards, with one line for each object on the way.
   const std::vector<std::string> expected = {
       "SimObject ->",
       std::string("[") + leaf->getIdString() + "] SimObject - SimTestLeaf ->",
       std::string("[") + inner->getIdString() + "] SimGroup - SimTestInner ->",
       std::string("[") + outer->getIdString() + "] SimGroup - SimTestOuter ->",
   };
   // Names print in the spelling the process met first.
   auto printedAsWarning = [&](const std::string& text)
   {
      for (const ConsoleTest::LevelCapture::Line& line : capture.all())
         if (line.level == ConsoleLogLevelWarning && lower(line.text) == lower(text))
            return true;
      return false;
   };
   for (const std::string& line : expected)
      EXPECT_TRUE(printedAsWarning(line)) << line;

   // The set lets go of the leaf without deleting it. The outer group then takes the inner one and
   // the leaf along.
   set->deleteObject();
   outer->deleteObject();
}

TEST_F(SimObjectFieldsTest, CopyingFromAnUnrelatedClassCopiesOnlyDynamicFields)
{
   SimObject* object = make();
   SimSet* set = make<SimSet>();
   // SimSet is a SimObject and so has this static field too, yet a SimObject may not copy static
   // fields from it. The dynamic tag is copied all the same.
   callMethod(set, {"setFieldValue", "hidden", "1"});
   callMethod(set, {"setFieldValue", "tag", "t"});
   VL2Test::ConsoleCapture capture;
   callMethod(object, {"assignFieldsFrom", set->getIdString()});
   EXPECT_TRUE(capture.contains("SimObject::assignFieldsFrom() - cannot assigned fields from object of type "
                                "'SimSet' to object of type 'SimObject'"));
   EXPECT_FALSE(object->isMarkedHidden());
   EXPECT_STREQ(object->getFieldDictionary()->valueOf(name("tag")), "t");

   // No object has this name. There is no result to compare, so the test only asks that the call
   // returns.
   callMethod(set, {"assignFieldsFrom", "nothingAtAll"});
   object->deleteObject();
   set->deleteObject();
}

TEST_F(SimObjectFieldsTest, TheDumpListsFieldsAndMethods)
{
   SimObject* object = make("SimTestDumped");
   callMethod(object, {"setFieldValue", "note", "hi"});
   VL2Test::ConsoleCapture capture;
   callMethod(object, {"dump"});
   // A reference to the capture's own list, so its lines must be examined before the clear further
   // down.
   const std::vector<std::string>& lines = capture.lines();
   ASSERT_GE(lines.size(), 4u);
   EXPECT_EQ(lines[0], "Class: SimObject");
   EXPECT_EQ(lines[1], "Static Fields:");
   EXPECT_TRUE(containsLine(capture, "  bool canSave = \"1\""));
   EXPECT_TRUE(containsLine(capture, "  string name = \"SimTestDumped\""));
   EXPECT_TRUE(containsLine(capture, "  string note = \"hi\""));
   // Types are padded to a column of eight characters, so "int" is followed by five blanks and
   // "string" by two.
   EXPECT_TRUE(containsLine(capture, "  int     getId()"));
   EXPECT_TRUE(containsLine(capture, "  string  getFieldValue( const char* fieldName, S32 index )"));
   // Descriptions are printed only when dump is given true, as the end of this test does. A plain
   // SimObject has no callbacks, so that heading is left out.
   EXPECT_FALSE(capture.contains("    Optional global name of this object."));
   EXPECT_FALSE(containsLine(capture, "Callbacks:"));

   // A class with script callbacks lists them after the methods, with eight blanks for the type.
   ScriptObject* scripted = make<ScriptObject>();
   capture.clear();
   callMethod(scripted, {"dump"});
   auto methods = std::find(capture.lines().begin(), capture.lines().end(), "Methods:");
   auto callbacks = std::find(capture.lines().begin(), capture.lines().end(), "Callbacks:");
   ASSERT_NE(callbacks, capture.lines().end());
   // A missing "Methods:" line would leave the iterator at the end, past the callbacks, so this
   // also checks that the heading is there.
   EXPECT_LT(methods, callbacks);
   EXPECT_TRUE(containsLine(capture, "          onAdd( SimObjectId ID )"));
   EXPECT_TRUE(containsLine(capture, "          onRemove( SimObjectId ID )"));
   scripted->deleteObject();

   capture.clear();
   callMethod(object, {"dump", "true"});
   EXPECT_TRUE(capture.contains("    Optional global name of this object."));
   EXPECT_TRUE(capture.contains("    Return the value of the given field on this object."));
   object->deleteObject();
}

TEST_F(SimObjectFieldsTest, DumpMethodsListsEveryMethodInAnArray)
{
   GameVolume volume(false);
   {
      std::ofstream script(volume.native("listed.cs"), std::ios::binary);
      script << "// methods of the listed object\n"
                "function SimTestListed::scripted(%this, %a)\n{\n   return %a;\n}\n";
   }
   EXPECT_EQ(callFunction({"exec", "game:/listed.cs"}), "1");
   SimObject* object = make("SimTestListed");
   // The answer is the id of a new ArrayObject with method names as its keys. The caller owns it,
   // hence the deletion at the end.
   SimObject* list = Sim::lookupObject(callMethod(object, {"dumpMethods"}).c_str());
   ASSERT_NE(list, nullptr);
   EXPECT_STREQ(list->getClassName(), "ArrayObject");

   auto lines = [&](const char* method)
   {
      std::vector<std::string> out;
      std::stringstream value(
          callMethod(list, {"getValue", callMethod(list, {"getIndexFromKey", method}).c_str()}));
      // getline gives no line for an empty text after the last line break, so a value whose last
      // part is empty yields one line fewer.
      for (std::string line; std::getline(value, line, '\n');)
         out.push_back(line);
      return out;
   };
   const std::vector<std::string> scripted = lines("scripted");
   ASSERT_EQ(scripted.size(), 5u);
   EXPECT_EQ(lower(scripted[2]), "scripted( string this, string a )");
   // Only the last ten characters, "/listed.cs", are compared, since the part of the path before
   // them is not fixed here.
   EXPECT_TRUE(scripted[3].size() > 10 && scripted[3].substr(scripted[3].size() - 10) == "/listed.cs")
       << scripted[3];
   EXPECT_EQ(scripted[4], "2");

   const std::vector<std::string> native = lines("getFieldValue");
   ASSERT_EQ(native.size(), 6u);
   // The least and the greatest argument counts, with the method name and the object included: the
   // field name makes 3, and the optional index makes 4.
   EXPECT_EQ(native[0], "3");
   EXPECT_EQ(native[1], "4");
   EXPECT_EQ(native[2].rfind("string getFieldValue(", 0), 0u) << native[2];
   // A native method comes from no script, so its file and line are empty, but both lines stay in
   // place to keep the description sixth.
   EXPECT_EQ(native[3], "");
   EXPECT_EQ(native[4], "");
   EXPECT_EQ(native[5], "Return the value of the given field on this object.");
   list->deleteObject();
   object->deleteObject();
}

TEST_F(SimObjectFieldsTest, FlagMethodsSetTheirFlags)
{
   SimObject* object = make("SimTestFlagged");
   struct Case
   {
      const char* setter;
      const char* getter;
   };
   const Case cases[] = {
       {"setEditorOnly", "isEditorOnly"},
       {"setIsExpanded", "isExpanded"},
       {"setIsSelected", "isSelected"},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(callMethod(object, {c.getter}), "0") << c.getter;
      // Without an argument the setter turns its flag on, and "false" turns it off again.
      callMethod(object, {c.setter});
      EXPECT_EQ(callMethod(object, {c.getter}), "1") << c.getter;
      callMethod(object, {c.setter, "false"});
      EXPECT_EQ(callMethod(object, {c.getter}), "0") << c.getter;
   }
   callMethod(object, {"setCanSave", "0"});
   EXPECT_EQ(callMethod(object, {"getCanSave"}), "0");
   callMethod(object, {"setNameChangeAllowed", "0"});
   EXPECT_EQ(callMethod(object, {"isNameChangeAllowed"}), "0");
   EXPECT_EQ(callMethod(object, {"getClassName"}), "SimObject");
   // Class names are compared without regard to case.
   EXPECT_EQ(callMethod(object, {"isMemberOfClass", "simobject"}), "1");
   EXPECT_EQ(callMethod(object, {"isMemberOfClass", "SimSet"}), "0");
   EXPECT_EQ(callMethod(object, {"isInNamespaceHierarchy", "SimObject"}), "1");
   // call runs the method named by its argument and hands back that method's answer.
   EXPECT_EQ(callMethod(object, {"call", "getName"}), "SimTestFlagged");
   object->deleteObject();
}

TEST_F(SimObjectFieldsTest, SelectionHooksRunOnlyWhenTheSelectionChanges)
{
   SimTestSelectionCounter* object = make<SimTestSelectionCounter>();
   struct Step
   {
      std::initializer_list<const char*> call;
      // These are running totals over the whole table, not changes per step, so the rows depend on
      // their order.
      S32 selections, unselections;
   };
   const Step steps[] = {
       {{"setIsSelected", "false"}, 0, 0}, // already unselected
       {{"setIsSelected"}, 1, 0},          // selects by default
       {{"setIsSelected", "true"}, 1, 0},
       {{"setIsSelected", "false"}, 1, 1},
   };
   for (const Step& step : steps)
   {
      callMethod(object, step.call);
      EXPECT_EQ(object->selections, step.selections);
      EXPECT_EQ(object->unselections, step.unselections);
   }
   object->deleteObject();
}

TEST_F(SimObjectFieldsTest, LinkNamespacesRelinksAChild)
{
   EXPECT_EQ(callFunction({"linkNamespaces", "SimTestChildNs", "SimTestParentNs"}), "1");
   Namespace* child = Con::namespaceByName("SimTestChildNs");
   EXPECT_STREQ(child->mParent->displayName(), "SimTestParentNs");
   // A second link replaces the old parent instead of being refused.
   EXPECT_EQ(callFunction({"linkNamespaces", "SimTestChildNs", "SimTestOtherNs"}), "1");
   EXPECT_STREQ(child->mParent->displayName(), "SimTestOtherNs");
   // An empty parent name unlinks the child and still counts as success, while an empty child name
   // is refused below.
   EXPECT_EQ(callFunction({"linkNamespaces", "SimTestChildNs", ""}), "1");
   EXPECT_EQ(child->mParent, nullptr);
   EXPECT_EQ(callFunction({"linkNamespaces", "", "SimTestOtherNs"}), "0");
}

TEST_F(SimObjectFieldsTest, HierarchyQueriesWalkTheChainIgnoringCase)
{
   // The object's namespace chain: its name, its script class, ScriptObject, SimObject.
   Con::evaluateScript("new ScriptObject(SimTestChainThing) { class = SimTestChainClass; };", false, nullptr);
   SimObject* object = Sim::lookupObject("SimTestChainThing");
   ASSERT_NE(object, nullptr);
   struct Row
   {
      const char* method;
      const char* name;
      const char* answer;
   } rows[] = {
       {"isInNamespaceHierarchy", "SimTestChainThing", "1"},
       {"isInNamespaceHierarchy", "simtestchainclass", "1"},
       {"isInNamespaceHierarchy", "SCRIPTOBJECT", "1"},
       {"isInNamespaceHierarchy", "simObject", "1"},
       {"isInNamespaceHierarchy", "SimSet", "0"},
       // Only native classes count as classes: the script class does not.
       {"isMemberOfClass", "scriptobject", "1"},
       {"isMemberOfClass", "SIMOBJECT", "1"},
       {"isMemberOfClass", "SimTestChainClass", "0"},
       {"isMemberOfClass", "SimSet", "0"},
   };
   for (const Row& row : rows)
      EXPECT_EQ(callMethod(object, {row.method, row.name}), row.answer) << row.method << " " << row.name;
   object->deleteObject();
}

TEST_F(SimObjectFieldsTest, ExportsRefuseToRunBeforeTheEngineStarts)
{
   SimObject* object = make();
   VL2Test::ConsoleCapture capture;
   // Before the engine is marked as started the export does not reach the method: it prints a
   // message and returns 0.
   EXPECT_EQ(fnSimObject_getId({object}), 0);
   EXPECT_TRUE(capture.contains("EngineAPI: Engine not initialized when calling SimObject::getId"));
   // The mark is shared by the whole process, so it is set back to false below. The checks in
   // between are EXPECTs, which go on after a failure and cannot skip that step.
   EngineAPI::setInitialized(true);
   EXPECT_EQ(fnSimObject_getId({object}), S32(object->getId()));
   EngineAPI::setInitialized(false);
   object->deleteObject();
}

TEST_F(SimObjectFieldsTest, ASavedObjectIsRecreatedByRunningItsText)
{
   std::string text = readFile(VL2Test::fixturePath("/sim/savedObject.cs"));
   Con::evaluateScript(text.c_str(), false, nullptr);
   SimObject* object = Sim::lookupObject("SimTestSavedFoo");
   ASSERT_NE(object, nullptr);
   EXPECT_STREQ(object->getInternalName(), "simTestInner");
   EXPECT_TRUE(object->isMarkedHidden());
   EXPECT_STREQ(object->getFieldDictionary()->valueOf(name("SimTestAlpha")), "a\"quote\tand tab");
   EXPECT_EQ(object->getFieldDictionary()->typeIdOf(name("simTestSpeed")), TypeF32);
   EXPECT_STREQ(object->getFieldDictionary()->valueOf(name("simTestPos2")), "7");
   // Writes the recreated object again and compares it with the fixture from the line break before
   // "new" up to the end marker. The prefix stands for that first line break, which write does not
   // produce. substr takes a length, hence the subtraction.
   EXPECT_EQ(std::string("\r\n") + written([&](Stream& stream) { object->write(stream, 0); }),
             text.substr(text.find("\r\nnew"), text.find("//--- OBJECT WRITE END") - text.find("\r\nnew")));
   object->deleteObject();
}

TEST_F(SimObjectFieldsTest, ReferenceTypesShowTheNameOrTheId)
{
   SimObject* named = make("SimTestReferenced");
   SimObject* unnamed = make();
   SimObjectRef ref;
   struct Case
   {
      const char* text;
      std::string shown;
   };
   // One reference is reused by all rows, so each parse must replace what the last one left. A
   // name that finds nothing gives an empty text.
   const Case cases[] = {
       {"SimTestReferenced", "SimTestReferenced"},
       {unnamed->getIdString(), unnamed->getIdString()},
       {"SimTestNobody", ""},
   };
   for (const Case& c : cases)
   {
      const char* text = c.text;
      // Values are passed as an array of texts with a count. Here it has one element, so the
      // address of the local pointer serves as the array.
      Con::parseTypedValue(TypeSimObjectRef, &ref, 0, 1, &text, nullptr, 0);
      EXPECT_EQ(Con::formatTypedValue(TypeSimObjectRef, &ref, 0, nullptr, 0), c.shown) << c.text;
   }
   SimObject* pointer = nullptr;
   const char* text = "SimTestReferenced";
   // This type works on a plain object pointer, where the reference types work on a SimObjectRef.
   Con::parseTypedValue(TypeSimObjectName, &pointer, 0, 1, &text, nullptr, 0);
   EXPECT_EQ(pointer, named);
   EXPECT_STREQ(Con::formatTypedValue(TypeSimObjectName, &pointer, 0, nullptr, 0), "SimTestReferenced");
   Con::parseTypedValue(TypeSimSetRef, &ref, 0, 1, &text, nullptr, 0);
   EXPECT_STREQ(Con::formatTypedValue(TypeSimSetRef, &ref, 0, nullptr, 0), "") << "not a set";
   named->deleteObject();
   unnamed->deleteObject();
}

TEST_F(SimObjectFieldsTest, FieldsReadAgainFollowChangesToTheirObjectAndItsClass)
{
   SimObject* first = make();
   SimObject* second = make();
   // Every way of reading a field agrees: as text, and as a whole number or its text.
   auto read = [](SimObject* object, const char* field)
   {
      S32 integer = 0;
      const char* text = nullptr;
      // True means the value was given as a whole number, so the integer is compared. Otherwise
      // the text is the answer and is compared as it stands.
      const bool whole = lookupFieldInteger(object, name(field), nullptr, &integer, &text);
      // Copied into a string at once, so the value returned by this helper does not depend on what
      // later stores do to the field.
      const std::string plain = object->lookupFieldValue(name(field), nullptr);
      if (whole)
         EXPECT_EQ(integer, std::atoi(plain.c_str())) << field;
      else
         EXPECT_EQ(std::string(text), plain) << field;
      return plain;
   };
   first->storeFieldValue(name("f"), nullptr, "1");
   second->storeFieldValue(name("f"), nullptr, "2");
   // Reads alternate between two objects with the same field name, and the second round meets
   // whatever the first one remembered.
   for (int round = 0; round < 2; round++)
   {
      EXPECT_EQ(read(first, "f"), "1");
      EXPECT_EQ(read(second, "f"), "2");
   }
   // The caller passes the number both as text and as a value, and the two must agree.
   storeFieldInteger(first, name("f"), nullptr, "12", 12);
   EXPECT_EQ(read(first, "f"), "12");
   // The text must survive as written. Turning it into the number 7 and back would lose the zeros.
   first->storeFieldValue(name("f"), nullptr, "007");
   EXPECT_EQ(read(first, "f"), "007");

   // Emptied, the field is gone; written again, it is back.
   first->storeFieldValue(name("f"), nullptr, "");
   EXPECT_EQ(read(first, "f"), "");
   EXPECT_EQ(first->getFieldDictionary()->findEntry(name("f")), nullptr);
   EXPECT_EQ(read(second, "f"), "2");
   storeFieldInteger(first, name("f"), nullptr, "3", 3);
   EXPECT_EQ(read(first, "f"), "3");
   EXPECT_STREQ(first->getFieldDictionary()->valueOf(name("f")), "3");

   // An object that stops taking dynamic fields reads none and keeps them for later.
   first->setFlag(SimObject::dynamicFieldAccess, false);
   EXPECT_EQ(read(first, "f"), "");
   // Both ways of storing are tried while access is off. The 3 read afterwards shows that neither
   // the 4 nor the 5 got through.
   first->storeFieldValue(name("f"), nullptr, "4");
   storeFieldInteger(first, name("f"), nullptr, "5", 5);
   first->setFlag(SimObject::dynamicFieldAccess, true);
   EXPECT_EQ(read(first, "f"), "3");

   // A static field the class gains hides the dynamic field of its name, until it goes again.
   first->storeFieldValue(name("late"), nullptr, "dynamic");
   EXPECT_EQ(read(first, "late"), "dynamic");
   // This is the description shared by all objects of the class, so the field added below would
   // appear on every one of them until it is removed.
   AbstractClassRep* rep = first->getOwnClassRep();
   const U32 declared = rep->fieldList().size();
   // A copy of the internalName field under another name, so reading or writing "late" reaches the
   // object's internal name.
   ConsoleField late = *rep->findField(name("internalName"));
   late.name = name("late");
   rep->ownFieldList().push_back(late);
   // The internal name is interned: it prints as the process first spelled it.
   first->storeFieldValue(name("internalName"), nullptr, "inner");
   EXPECT_EQ(read(first, "late"), ConsoleTest::spelling("inner"));
   // This store goes to the static field. The dynamic one keeps its old text, which shows again
   // once the class list is cut back.
   first->storeFieldValue(name("late"), nullptr, "outer");
   EXPECT_EQ(first->getInternalName(), ConsoleTest::spelling("outer"));
   // Cuts the list back to its old length. Without this the extra field would stay in the class
   // for the tests that follow.
   rep->ownFieldList().setSize(declared);
   EXPECT_EQ(read(first, "late"), "dynamic");

   // An object made after one is deleted, perhaps in its place, has none of its fields.
   first->deleteObject();
   SimObject* third = make();
   EXPECT_EQ(read(third, "f"), "");
   third->storeFieldValue(name("f"), nullptr, "6");
   EXPECT_EQ(read(third, "f"), "6");
   EXPECT_EQ(read(second, "f"), "2");
   third->deleteObject();
   second->deleteObject();
}

// Plain fields of many objects, more than the finds remembered, so that finds share places: each
// read and write must reach its own object's field however the finds before it were kept.
TEST_F(SimObjectFieldsTest, PlainFieldsOfManyObjectsReachTheirOwnFields)
{
   std::vector<SimObject*> objects;
   for (int i = 0; i < 8; i++)
      objects.push_back(make());
   auto fieldName = [](int f) { return name(("plain" + std::to_string(f)).c_str()); };
   // Encodes round, object and field in one number: round 2, object 3, field 12 gives 2312. With
   // 20 fields and 8 objects no two combinations share a value, so a wrong read shows where it
   // came from.
   auto expected = [](size_t o, int f, int round) { return std::to_string(round * 1000 + int(o) * 100 + f); };
   for (int round = 0; round < 3; round++)
      for (int f = 0; f < 20; f++)
         for (size_t o = 0; o < objects.size(); o++)
         {
            const std::string value = expected(o, f, round);
            // Odd fields are stored as whole numbers and even ones as text, so both ways meet the
            // same remembered finds.
            if (f % 2)
               storeFieldInteger(objects[o], fieldName(f), nullptr, value.c_str(), std::atoi(value.c_str()));
            else
               objects[o]->storeFieldValue(fieldName(f), nullptr, value.c_str());
            // The field just written, and one of another object written before it, read back.
            S32 integer = 0;
            const char* text = nullptr;
            ASSERT_TRUE(lookupFieldInteger(objects[o], fieldName(f), nullptr, &integer, &text));
            EXPECT_EQ(std::to_string(integer), value);
            // Objects are written in order within a round. For o = 6 the other is 1, already
            // written in this round; for o = 2 it is 5, which still holds the value of the round
            // before.
            const size_t other = (o + 3) % objects.size();
            const int otherRound = other < o ? round : round - 1;
            // In the first round an object further on has no value yet, so there is nothing to
            // compare.
            if (otherRound >= 0)
            {
               EXPECT_EQ(objects[other]->lookupFieldValue(fieldName(f), nullptr),
                         expected(other, f, otherRound));
            }
         }
   // Emptied fields read as nothing wherever their finds were kept.
   for (size_t o = 0; o < objects.size(); o++)
      objects[o]->storeFieldValue(fieldName(int(o)), nullptr, "");
   for (size_t o = 0; o < objects.size(); o++)
      for (int f = 0; f < 20; f++)
         EXPECT_EQ(objects[o]->lookupFieldValue(fieldName(f), nullptr), f == int(o) ? "" : expected(o, f, 2))
             << o << " " << f;
   for (SimObject* object : objects)
      object->deleteObject();
}

// Indexed fields are remembered by object, name and index text: each read below must follow the
// changes made between two reads of the same place.
TEST_F(SimObjectFieldsTest, IndexedFieldsReadAgainFollowChangesToTheirObjectAndItsClass)
{
   SimObject* first = make();
   SimObject* second = make();
   auto read = [](SimObject* object, const char* field, const char* index)
   {
      S32 integer = 0;
      const char* text = nullptr;
      // As in the helper for plain fields, true means the integer is valid; otherwise the text is
      // compared.
      const bool whole = lookupFieldInteger(object, name(field), index, &integer, &text);
      const std::string plain = object->lookupFieldValue(name(field), index);
      if (whole)
         EXPECT_EQ(integer, std::atoi(plain.c_str())) << field << "[" << index << "]";
      else
         EXPECT_EQ(std::string(text), plain) << field << "[" << index << "]";
      return plain;
   };
   first->storeFieldValue(name("v"), "3", "1");
   second->storeFieldValue(name("v"), "3", "2");
   for (int round = 0; round < 2; round++)
   {
      EXPECT_EQ(read(first, "v", "3"), "1");
      EXPECT_EQ(read(second, "v", "3"), "2");
   }
   // The joined name and the indexed name are one field, however it is written.
   first->storeFieldValue(name("v3"), nullptr, "4");
   EXPECT_EQ(read(first, "v", "3"), "4");
   storeFieldInteger(first, name("v"), "3", "12", 12);
   EXPECT_EQ(read(first, "v3", nullptr), "12");
   EXPECT_EQ(read(first, "v", "3"), "12");

   // Index texts are compared as texts: "03" is a field of its own, "a" and "A" are one. "aa" and
   // "bB" hash alike, as do the longer pair, so each pair shares one remembered place.
   struct Case
   {
      const char* index;
      /// Stored in the order of the table; null stores nothing.
      const char* stored;
      const char* read;
   };
   // All rows are stored before any is read, so "a" already reads the text stored for "A". "3"
   // keeps the 12 from above. The last row was not stored and differs from the sixteen-digit one
   // only by its missing last digit, so it must read as empty.
   const Case cases[] = {
       {"3", nullptr, "12"},
       {"03", "zero three", "zero three"},
       {"-3", "minus three", "minus three"},
       {"a", "lower", "upper"},
       {"A", "upper", "upper"},
       {"1,2", "pair", "pair"},
       {"1_2", "joined", "joined"},
       {"aa", "short first", "short first"},
       {"bB", "short second", "short second"},
       {"12345678aa", "long first", "long first"},
       {"12345678bB", "long second", "long second"},
       {"1234567890123456", "sixteen", "sixteen"},
       {"12345678901234567", "seventeen", "seventeen"},
       {"123456789012345", nullptr, ""},
   };
   for (const Case& c : cases)
      if (c.stored)
         first->storeFieldValue(name("v"), c.index, c.stored);
   // Two rounds, so rows that share a remembered place push each other out and are then asked for
   // again.
   for (int round = 0; round < 2; round++)
      for (const Case& c : cases)
         EXPECT_EQ(read(first, "v", c.index), c.read) << c.index;

   // Emptied, the field is gone; written again, it is back.
   first->storeFieldValue(name("v"), "3", "");
   EXPECT_EQ(read(first, "v", "3"), "");
   EXPECT_EQ(first->getFieldDictionary()->findEntry(name("v3")), nullptr);
   EXPECT_EQ(read(second, "v", "3"), "2");
   storeFieldInteger(first, name("v"), "3", "5", 5);
   EXPECT_EQ(read(first, "v", "3"), "5");

   // An object that stops taking dynamic fields reads none and keeps them for later.
   first->setFlag(SimObject::dynamicFieldAccess, false);
   EXPECT_EQ(read(first, "v", "3"), "");
   // Stored while access is off, so it must be dropped: the field reads 5 again afterwards, not 6.
   first->storeFieldValue(name("v"), "3", "6");
   first->setFlag(SimObject::dynamicFieldAccess, true);
   EXPECT_EQ(read(first, "v", "3"), "5");

   // A static field the class gains takes the indexed name's elements, until it goes again.
   AbstractClassRep* rep = first->getOwnClassRep();
   const U32 declared = rep->fieldList().size();
   // The copy of internalName is called v this time, so v[0] reaches the object's internal name.
   ConsoleField late = *rep->findField(name("internalName"));
   late.name = name("v");
   rep->ownFieldList().push_back(late);
   first->storeFieldValue(name("v"), "0", "inner");
   EXPECT_EQ(first->getInternalName(), ConsoleTest::spelling("inner"));
   EXPECT_EQ(read(first, "v", "0"), ConsoleTest::spelling("inner"));
   // The dynamic field v3 still holds 5, but the static field of that name is found first and
   // gives nothing for this index.
   EXPECT_EQ(read(first, "v", "3"), "");
   rep->ownFieldList().setSize(declared);
   EXPECT_EQ(read(first, "v", "3"), "5");
   // The store to v[0] went to the static field and made no dynamic v0, so nothing is left to read
   // once the class list is cut back.
   EXPECT_EQ(read(first, "v", "0"), "");

   // An object made after one is deleted, perhaps in its place, has none of its fields.
   first->deleteObject();
   SimObject* third = make();
   EXPECT_EQ(read(third, "v", "3"), "");
   third->storeFieldValue(name("v"), "3", "7");
   EXPECT_EQ(read(third, "v", "3"), "7");
   EXPECT_EQ(read(second, "v", "3"), "2");
   third->deleteObject();
   second->deleteObject();
}

TEST_F(SimObjectFieldsTest, RememberedFindsDoNotOutliveTheirObjectOrEntry)
{
   // An object made where a deleted one was takes the freed entries for fields of its own; a
   // removed field's entry is taken by the next field set. Neither may answer a read of the old name.
   for (int i = 0; i < 20; i++)
   {
      // Nothing forces the allocator to reuse the old object's place, so the sequence runs twenty
      // times to give it the chance.
      SimObject* old = make();
      old->storeFieldValue(name("simTestKept"), nullptr, "old");
      // More than a check: this read is what could leave a remembered find behind for the object
      // deleted next.
      EXPECT_STREQ(old->lookupFieldValue(name("simTestKept"), nullptr), "old");
      old->deleteObject();

      SimObject* fresh = make();
      fresh->storeFieldValue(name("simTestOther"), nullptr, "other");
      EXPECT_STREQ(fresh->lookupFieldValue(name("simTestKept"), nullptr), "");
      EXPECT_STREQ(fresh->lookupFieldValue(name("simTestOther"), nullptr), "other");
      fresh->storeFieldValue(name("simTestOther"), nullptr, "");
      fresh->storeFieldValue(name("simTestThird"), nullptr, "third");
      EXPECT_STREQ(fresh->lookupFieldValue(name("simTestOther"), nullptr), "");
      EXPECT_STREQ(fresh->lookupFieldValue(name("simTestThird"), nullptr), "third");
      fresh->deleteObject();
   }
}

namespace
{
// One text for each logged change, as name=value. Tests clear it just before the store they look
// at.
std::vector<std::string> gLoggedChanges;

// Stands in for the function that the engine calls for a logged change. It is registered for
// exactly four arguments, so indexes 2 and 3, the field name and the value, are there.
const char* recordMapChange(SimObject*, S32, const char** argv)
{
   gLoggedChanges.push_back(std::string(argv[2]) + "=" + argv[3]);
   return "";
}

/// Field changes of objects that log them go to gLoggedChanges from now on.
void recordLoggedChanges()
{
   // Several tests call this, but the command is added only once per process. The variable below
   // is written on each call, because the tests switch it off when they end.
   static bool added = false;
   if (!added)
      Con::addStringCommand(nullptr, "logMapChange", recordMapChange, "", 4, 4);
   added = true;
   Con::writeVariable("$gLogChangesToMap", "1");
}
} // namespace

TEST_F(SimObjectFieldsTest, AValueTakenFromTheObjectsOwnFieldsIsStoredAndLoggedWhole)
{
   // A short value lives in its entry, and the entries move to a larger array when a field is
   // added past their room: a value read from the object and stored into a new field of it is the
   // text that was read, in the field and in the change log, however many fields it already has.
   recordLoggedChanges();
   struct Case
   {
      const char* what;
      bool asInteger;
   };
   // The counts lie just below and at 4, 8, 16 and 32, so that the new field is tried both with
   // room left and where a larger array may be needed.
   for (const Case& store : {Case{"text", false}, Case{"whole number", true}})
      for (int before : {3, 4, 7, 8, 15, 16, 31, 32})
      {
         SCOPED_TRACE(std::string(store.what) + " after " + std::to_string(before) + " fields");
         SimObject* object = make();
         object->storeFieldValue(name("simTestSource"), nullptr, "4711");
         // Starts at 1 because simTestSource is already the first field, so the object has exactly
         // "before" fields afterwards.
         for (int i = 1; i < before; i++)
            object->storeFieldValue(name(("simTestFill" + std::to_string(i)).c_str()), nullptr, "x");
         // Turned on only after the filling, so the log can hold nothing but the copy.
         object->setFlag(SimObject::logChanges, true);
         gLoggedChanges.clear();
         // Deliberately not copied into a string: the pointer leads into the object's own field
         // and is handed to the store as it is.
         const char* held = object->lookupFieldValue(name("simTestSource"), nullptr);
         if (store.asInteger)
            storeFieldInteger(object, name("simTestCopy"), nullptr, held, 4711);
         else
            object->storeFieldValue(name("simTestCopy"), nullptr, held);
         EXPECT_STREQ(object->lookupFieldValue(name("simTestCopy"), nullptr), "4711");
         EXPECT_EQ(gLoggedChanges, std::vector<std::string>{"simTestCopy=4711"});
         object->setFlag(SimObject::logChanges, false);
         object->deleteObject();
      }
   Con::writeVariable("$gLogChangesToMap", "0");
}

// A field change is logged only for an object that logs its changes, while the map logs them and
// the logging is not paused.
TEST_F(SimObjectFieldsTest, FieldChangesAreLoggedOnlyWhileTheMapLogsThem)
{
   recordLoggedChanges();
   // The first row meets all three conditions. Each of the others breaks just one of them, so
   // every condition is shown to matter alone.
   const struct
   {
      bool logChanges;
      const char* logToMap;
      const char* paused;
      bool logged;
   } cases[] = {
       {true, "1", "0", true}, {true, "1", "1", false}, {true, "0", "0", false}, {false, "1", "0", false}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.logChanges ? "logged" : "not logged") + ", map log " + c.logToMap +
                   ", paused " + c.paused);
      // Both variables belong to the whole process, so each row sets them anew and the end of the
      // test puts them back to 0.
      Con::writeVariable("$gLogChangesToMap", c.logToMap);
      Con::writeVariable("$gTempDisableLogChanges", c.paused);
      SimObject* object = make();
      object->setFlag(SimObject::logChanges, c.logChanges);
      gLoggedChanges.clear();
      object->storeFieldValue(name("simTestLogged"), nullptr, "7");
      EXPECT_EQ(gLoggedChanges,
                c.logged ? std::vector<std::string>{"simTestLogged=7"} : std::vector<std::string>{});
      object->setFlag(SimObject::logChanges, false);
      object->deleteObject();
   }
   Con::writeVariable("$gTempDisableLogChanges", "0");
   Con::writeVariable("$gLogChangesToMap", "0");
}

// A whole number stored into an object that has no dynamic field yet: the first store makes the
// object's fields as any store does, or goes to a static field, or is refused with the object's
// dynamic fields, and is logged as the change it is.
TEST_F(SimObjectFieldsTest, AWholeNumberIsTheFirstFieldOfAFreshObject)
{
   recordLoggedChanges();
   struct Case
   {
      const char* field;
      const char* index;
      const char* text;
      S32 integer;
      bool refusesDynamic;
      /// What the field reads as text afterwards, whether it reads as a whole number and which.
      const char* read;
      bool whole;
      /// The dynamic field the store made (null for none), and the change logged ("" for none).
      const char* made;
      const char* logged;
   };
   // 1234567890 fits in an S32 and still does not read as a whole number, only as its text. The
   // row with an empty text makes no field but is logged, while the refused row does neither.
   const Case cases[] = {
       {"simTestFresh", nullptr, "42", 42, false, "42", true, "simTestFresh", "simTestFresh=42"},
       {"simTestFresh", nullptr, "-7", -7, false, "-7", true, "simTestFresh", "simTestFresh=-7"},
       {"simTestFresh", nullptr, "1234567890", 1234567890, false, "1234567890", false, "simTestFresh",
        "simTestFresh=1234567890"},
       {"simTestFresh", "3", "5", 5, false, "5", true, "simTestFresh3", "simTestFresh3=5"},
       {"simTestFresh", nullptr, "", 0, false, "", false, nullptr, "simTestFresh="},
       {"simTestFresh", nullptr, "9", 9, true, "", false, nullptr, ""},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.field) + "[" + (c.index ? c.index : "") + "] = " + c.text);
      SimObject* object = make();
      // The table is about the first store, so an object that already had a dictionary would make
      // the row meaningless.
      ASSERT_EQ(object->getFieldDictionary(), nullptr);
      object->setFlag(SimObject::logChanges, true);
      if (c.refusesDynamic)
         object->setFlag(SimObject::dynamicFieldAccess, false);
      gLoggedChanges.clear();
      storeFieldInteger(object, name(c.field), c.index, c.text, c.integer);
      // Access is given back before reading. The empty answer in the refused row then means that
      // nothing was stored, not that the read was refused.
      object->setFlag(SimObject::dynamicFieldAccess, true);
      S32 integer = 0;
      const char* text = nullptr;
      EXPECT_EQ(lookupFieldInteger(object, name(c.field), c.index, &integer, &text), c.whole);
      EXPECT_STREQ(text, c.read);
      // The integer is checked only where the field reads as a whole number. Otherwise the
      // expected value is compared with itself and the check passes.
      EXPECT_EQ(c.whole ? integer : c.integer, c.integer);
      EXPECT_STREQ(object->lookupFieldValue(name(c.field), c.index), c.read);
      SimFieldDictionary* dictionary = object->getFieldDictionary();
      // No dictionary counts as no entries, which is what the rows that make no field expect.
      EXPECT_EQ(dictionary ? dictionary->entryCount() : 0, c.made ? 1 : 0);
      EXPECT_STREQ(c.made ? dictionary->valueOf(name(c.made)) : c.read, c.read);
      EXPECT_EQ(gLoggedChanges,
                c.logged[0] ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
      object->setFlag(SimObject::logChanges, false);
      object->deleteObject();
   }

   // A static field's name takes the number as its text.
   SimObject* object = make();
   // The static field takes the text that came with the number, and no dictionary is created for
   // it.
   storeFieldInteger(object, name("internalName"), nullptr, "12", 12);
   EXPECT_EQ(std::string(object->getInternalName()), "12");
   EXPECT_EQ(object->getFieldDictionary(), nullptr);
   object->deleteObject();
   Con::writeVariable("$gLogChangesToMap", "0");
}

// A whole number stored into a field while the caller keeps a find of it (the script machine's
// stores): the first field of an object made where a deleted one with the same field was, alone or
// after an indexed field, gives the caller a find of its entry that the next store goes through,
// and the thread's reads see each value; an object without static fields keeps no find.
TEST_F(SimObjectFieldsTest, AStoreKeepingAFindOfAFreshObjectsFieldHoldsItsEntry)
{
   struct Case
   {
      const char* what;
      bool indexedFirst;
      bool takesStatic;
   };
   const Case cases[] = {
       {"the first field", false, true},
       {"after an indexed field", true, true},
       {"of an object without static fields", false, false},
   };
   const StringTableEntry field = name("simTestKeptFind");
   // One find serves all rows and both rounds. It therefore arrives at each new object still
   // describing the deleted one before it, and the store must not go by that.
   RememberedField find{};
   for (int round = 0; round < 2; round++)
      for (const Case& c : cases)
      {
         SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
         SimObject* object = make();
         object->setFlag(SimObject::staticFieldAccess, c.takesStatic);
         if (c.indexedFirst)
            storeFieldInteger(object, field, "1", "8", 8);
         // The 1 is the length of the text "5", as the 2 below is for "16". The answer tells
         // whether a find was kept, which needs an object that takes static fields.
         EXPECT_EQ(storePlainFieldInteger(object, field, "5", 1, 5, find), c.takesStatic);
         SimFieldDictionary::Entry* entry = object->getFieldDictionary()->findEntry(field);
         ASSERT_NE(entry, nullptr);
         // The find must lead to the very entry that the dictionary holds, or to nothing when none
         // was kept.
         EXPECT_EQ(heldEntry(find, object, field), c.takesStatic ? entry : nullptr);
         EXPECT_STREQ(object->lookupFieldValue(field, nullptr), "5");
         // Where a find was kept this store can go through it. The reads that follow must see 16
         // and not the remembered 5.
         EXPECT_EQ(storePlainFieldInteger(object, field, "16", 2, 16, find), c.takesStatic);
         EXPECT_STREQ(object->lookupFieldValue(field, nullptr), "16");
         S32 integer = 0;
         const char* text = nullptr;
         EXPECT_TRUE(lookupFieldInteger(object, field, nullptr, &integer, &text));
         EXPECT_EQ(integer, 16);
         // The indexed field has an entry of its own, so the stores to the plain field must leave
         // its 8 alone.
         EXPECT_STREQ(object->lookupFieldValue(field, "1"), c.indexedFirst ? "8" : "");
         object->deleteObject();
      }
}
