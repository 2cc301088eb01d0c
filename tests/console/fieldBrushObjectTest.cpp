/*
 * Tests an object that copies fields of one object into a buffer of its own and pastes them onto
 * others. The buffer consists of dynamic fields on the brush, named "_fieldBrush_" plus the
 * field's name, so the tests inspect it through ordinary script reads. Two test classes supply
 * known field lists, one small and one too long for a return text. The fixture creates a source, a
 * target of the same class and an object of another class before each test, and the tests run the
 * brush's methods through call().
 */
#include "console/fieldBrushObject.h"

#include "console/consoleTypes.h"
#include "console/scriptObjectTestSupport.h"
#include "console/simFieldDictionary.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
/// An object with a group whose name holds a blank, two plain fields and an array field.
class FieldBrushTestObject : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(FieldBrushTestObject);

   // The class registers its own fields before the parent's, and the listing tests rely on that
   // order: position, rotation and slots come ahead of the inherited names.
   static void initPersistFields()
   {
      beginFieldGroup("Spaced Group");
      registerField("position", TypeString, Offset(mPosition, FieldBrushTestObject));
      registerField("rotation", TypeString, Offset(mRotation, FieldBrushTestObject));
      endFieldGroup("Spaced Group");
      // Registered after the group has ended, so slots shows up in the full field list but not
      // under "Spaced_Group". Its two elements make it the field that copying has to skip.
      registerFieldElements("slots", TypeS32, Offset(mSlots, FieldBrushTestObject), 2);
      Parent::initPersistFields();
   }

   StringTableEntry mPosition = nullptr;
   StringTableEntry mRotation = nullptr;
   S32 mSlots[2] = {0, 0};
};

/// Names of 26 characters: 300 groups of one field each list longer than a return text holds.
std::string crowdedText(const char* stem, U32 index)
{
   // The name takes 26 characters and a terminator, 27 in all, which fits; a longer stem would be
   // cut by snprintf.
   char name[32];
   std::snprintf(name, sizeof(name), "%s_with_a_long_name_%03u", stem, index);
   return name;
}

/// The same name kept for the class's field list.
const char* crowdedName(const char* stem, U32 index)
{
   static std::vector<std::string> names;
   // The returned pointers point into these strings, and growing the vector could move them and
   // leave the pointers dangling. One registration of the class adds 600 names, 300 groups and 300
   // fields, which stays below the reserve.
   names.reserve(1000);
   names.push_back(crowdedText(stem, index));
   return names.back().c_str();
}

class FieldBrushCrowdedTestObject : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(FieldBrushCrowdedTestObject);

   static void initPersistFields()
   {
      for (U32 i = 0; i < 300; i++)
      {
         const char* group = crowdedName("Group", i);
         beginFieldGroup(group);
         // The 300 fields share one member, since the tests list their names and never use their
         // values.
         registerField(crowdedName("field", i), TypeString, Offset(mValue, FieldBrushCrowdedTestObject));
         endFieldGroup(group);
      }
      Parent::initPersistFields();
   }

   StringTableEntry mValue = nullptr;
};

class FieldBrushObjectTest : public ConsoleTest::ScriptObjectFixture<FieldBrushObject>
{
protected:
   FieldBrushObjectTest() : ScriptObjectFixture("TestBrush") {}
   void SetUp() override
   {
      ScriptObjectFixture::SetUp();
      // BrushSource has values to copy and BrushTarget still has its defaults. BrushOther is of a
      // class without position or rotation, to show what pasting does with fields the target
      // lacks.
      eval("new FieldBrushTestObject(BrushSource) { position = \"1 2 3\"; rotation = \"0 0 1 90\"; "
           "internalName = \"src\"; slots[0] = 7; };"
           "new FieldBrushTestObject(BrushTarget);"
           "new ScriptObject(BrushOther);");
   }
   std::string field(const char* object, const char* name)
   {
      return eval((std::string("return ") + object + "." + name + ";").c_str());
   }
};
} // namespace

IMPLEMENT_CONOBJECT(FieldBrushTestObject);
IMPLEMENT_CONOBJECT(FieldBrushCrowdedTestObject);

TEST_F(FieldBrushObjectTest, ListingGroupsAndFields)
{
   EXPECT_EQ(call({"queryGroups", "BrushSource"}), "Spaced_Group Ungrouped Object Editing Persistence");
   const std::string all = call({"queryFields", "BrushSource"});
   // rfind with position 0 tests for a prefix, so the check doesn't depend on which inherited
   // fields follow.
   EXPECT_EQ(all.rfind("position rotation slots name internalName", 0), 0u) << all;
   EXPECT_EQ(all.find("_begingroup"), std::string::npos);
   // The Object group is inherited, so objects of two different classes must list the same fields
   // for it.
   EXPECT_EQ(call({"queryFields", "BrushSource", "Object"}), call({"queryFields", "BrushOther", "Object"}));
   EXPECT_EQ(call({"queryFields", "BrushSource", "Object"}).rfind("internalName parentGroup", 0), 0u);
   // Group delimiters carry the group name with its blanks turned into '_', as queryGroups lists it.
   EXPECT_EQ(call({"queryFields", "BrushSource", "Spaced_Group"}), "position rotation");
   // Group names may be separated by a tab, and an unknown group adds nothing to the result.
   EXPECT_EQ(call({"queryFields", "BrushSource", "Ungrouped\tNoSuchGroup"}), "name");
}

// Lists longer than a return text end at the last whole name that fits, after a warning.
TEST_F(FieldBrushObjectTest, OverlongListsAreCutAtAWholeName)
{
   eval("new FieldBrushCrowdedTestObject(BrushCrowded);");
   struct Case
   {
      const char* method;
      const char* stem;
      const char* warning;
   };
   const Case cases[] = {
       {"queryGroups", "Group",
        "FieldBrushObject::queryGroups() - Couldn't fit all groups into return string!"},
       {"queryFields", "field",
        "FieldBrushObject::queryFields() - Couldn't fit all fields into return string!"},
   };
   for (const Case& c : cases)
   {
      // 151 names of 26 characters and a blank leave less than a name's room in 4,096 bytes.
      std::string expected;
      // 151 names with blanks between them take 151 * 27 - 1 = 4,076 bytes. One more blank and
      // name would need 27, giving 4,103, which is past 4,096.
      for (U32 i = 0; i < 151; i++)
         expected += (i ? " " : "") + crowdedText(c.stem, i);
      // Cleared so that a warning from the previous case can't satisfy this one.
      mCapture.clear();
      EXPECT_EQ(call({c.method, "BrushCrowded"}), expected) << c.method;
      EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning, c.warning)) << c.warning;
   }
}

TEST_F(FieldBrushObjectTest, CopyAndPasteSingleElementFields)
{
   call({"copyFields", "BrushSource"});
   EXPECT_EQ(field("TestBrush", "_fieldBrush_position"), "1 2 3");
   EXPECT_EQ(field("TestBrush", "_fieldBrush_slots"), "");
   // The name is a single-element field too; pasting it would rename the targets.
   EXPECT_EQ(field("TestBrush", "_fieldBrush_name"), "BrushSource");
   // Emptied before pasting, because the checks below still look the target up as BrushTarget.
   eval("TestBrush._fieldBrush_name = \"\";");
   // Pasting opens the target's static fields to change, and leaves them open.
   SimObject* target = Sim::lookupObject("BrushTarget");
   ASSERT_NE(target, nullptr);
   // Switched off first, so that finding it on afterwards proves that pasting set it.
   target->setFlag(SimObject::staticFieldAccess, false);
   call({"pasteFields", "BrushTarget"});
   EXPECT_TRUE(target->isFlagSet(SimObject::staticFieldAccess));
   EXPECT_EQ(field("BrushTarget", "position"), "1 2 3");
   EXPECT_EQ(field("BrushTarget", "rotation"), "0 0 1 90");
   EXPECT_EQ(field("BrushTarget", "internalName"), "src");
   // The source holds 7 here; the 0 shows that the array field was not carried over.
   EXPECT_EQ(field("BrushTarget", "slots[0]"), "0");

   call({"pasteFields", "BrushOther"});
   EXPECT_EQ(field("BrushOther", "internalName"), "src");
   // A buffered field that the target's class lacks is skipped, not added to the target as a new
   // dynamic field.
   EXPECT_EQ(field("BrushOther", "position"), "");
}

TEST_F(FieldBrushObjectTest, AFieldListChoosesAndReplacesTheBuffer)
{
   // A dynamic field without the buffer's prefix, which must survive each time the buffer is
   // replaced.
   eval("TestBrush.keep = \"mine\";");
   call({"copyFields", "BrushSource", "position rotation"});
   EXPECT_EQ(field("TestBrush", "_fieldBrush_rotation"), "0 0 1 90");
   EXPECT_EQ(field("TestBrush", "_fieldBrush_internalName"), "");
   call({"copyFields", "BrushOther", "internalName"});
   EXPECT_EQ(field("TestBrush", "_fieldBrush_position"), "");
   EXPECT_EQ(field("TestBrush", "keep"), "mine");
   // An empty list is not the same as no list: it clears the buffer and copies nothing. Had it
   // meant "copy everything", internalName would read "src" below.
   call({"copyFields", "BrushSource", ""});
   EXPECT_EQ(field("TestBrush", "_fieldBrush_internalName"), "");
   EXPECT_EQ(field("TestBrush", "keep"), "mine");
}

TEST_F(FieldBrushObjectTest, RefusalsChangeNothing)
{
   struct Case
   {
      const char* method;
      const char* target;
      const char* warning;
   };
   const Case cases[] = {
       {"copyFields", "TestBrush", "FieldBrushObject::copyFields() - Cannot copy FieldBrushObject objects!"},
       {"pasteFields", "TestBrush",
        "FieldBrushObject::pasteFields() - Cannot paste FieldBrushObject objects!"},
       {"copyFields", "NoSuchObject", "FieldBrushObject::copyFields() - Invalid SimObject!"},
       {"pasteFields", "NoSuchObject", "FieldBrushObject::pasteFields() - Invalid SimObject!"},
       {"queryGroups", "NoSuchObject", "FieldBrushObject::queryFieldGroups() - Invalid SimObject!"},
       {"queryFields", "NoSuchObject", "FieldBrushObject::queryFields() - Invalid SimObject!"},
   };
   // Fills the buffer first, so the last check can show that a refused copy did not clear it.
   call({"copyFields", "BrushSource", "position"});
   for (const Case& c : cases)
   {
      mCapture.clear();
      EXPECT_EQ(call({c.method, c.target}), "");
      EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning, c.warning)) << c.warning;
   }
   EXPECT_EQ(field("TestBrush", "_fieldBrush_position"), "1 2 3");
}

TEST_F(FieldBrushObjectTest, RemovingTheBrushEmptiesItsBuffer)
{
   call({"copyFields", "BrushSource"});
   // Unregistered but not yet deleted, so the field dictionary can still be read. A null value
   // there means the entry is gone, which a script read returning an empty text could not show.
   mObject->unregisterFromSim();
   EXPECT_EQ(mObject->getFieldDictionary()->valueOf(ConsoleTest::intern("_fieldBrush_position")), nullptr);
   mObject->deleteObject();
}

TEST_F(FieldBrushObjectTest, DescriptionAndSortNameAreInterned)
{
   eval("TestBrush.description = \"Stone\"; TestBrush.sortName = \"b\";");
   EXPECT_EQ(field("TestBrush", "description"), "Stone");
   EXPECT_EQ(field("TestBrush", "sortName"), "b");
}
