#include "console/fieldBrushObject.h"

#include "console/consoleTypes.h"
#include "console/scriptObjectTestSupport.h"
#include "console/simFieldDictionary.h"

#include <string>

namespace
{
/// An object with a group whose name holds a blank, two plain fields and an array field.
class FieldBrushTestObject : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(FieldBrushTestObject);

   static void initPersistFields()
   {
      beginFieldGroup("Spaced Group");
      registerField("position", TypeString, Offset(mPosition, FieldBrushTestObject));
      registerField("rotation", TypeString, Offset(mRotation, FieldBrushTestObject));
      endFieldGroup("Spaced Group");
      registerFieldElements("slots", TypeS32, Offset(mSlots, FieldBrushTestObject), 2);
      Parent::initPersistFields();
   }

   StringTableEntry mPosition = nullptr;
   StringTableEntry mRotation = nullptr;
   S32 mSlots[2] = {0, 0};
};

class FieldBrushObjectTest : public ConsoleTest::ScriptObjectFixture<FieldBrushObject>
{
protected:
   FieldBrushObjectTest() : ScriptObjectFixture("TestBrush") {}
   void SetUp() override
   {
      ScriptObjectFixture::SetUp();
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

TEST_F(FieldBrushObjectTest, ListingGroupsAndFields)
{
   EXPECT_EQ(call({"queryGroups", "BrushSource"}), "Spaced_Group Ungrouped Object Editing Persistence");
   const std::string all = call({"queryFields", "BrushSource"});
   EXPECT_EQ(all.rfind("position rotation slots name internalName", 0), 0u) << all;
   EXPECT_EQ(all.find("_begingroup"), std::string::npos);
   EXPECT_EQ(call({"queryFields", "BrushSource", "Object"}), call({"queryFields", "BrushOther", "Object"}));
   EXPECT_EQ(call({"queryFields", "BrushSource", "Object"}).rfind("internalName parentGroup", 0), 0u);
   // Group delimiters carry the group name with its blanks turned into '_', as queryGroups lists it.
   EXPECT_EQ(call({"queryFields", "BrushSource", "Spaced_Group"}), "position rotation");
   EXPECT_EQ(call({"queryFields", "BrushSource", "Ungrouped\tNoSuchGroup"}), "name");
}

TEST_F(FieldBrushObjectTest, CopyAndPasteSingleElementFields)
{
   call({"copyFields", "BrushSource"});
   EXPECT_EQ(field("TestBrush", "_fieldBrush_position"), "1 2 3");
   EXPECT_EQ(field("TestBrush", "_fieldBrush_slots"), "");
   // The name is a single-element field too; pasting it would rename the targets.
   EXPECT_EQ(field("TestBrush", "_fieldBrush_name"), "BrushSource");
   eval("TestBrush._fieldBrush_name = \"\";");
   call({"pasteFields", "BrushTarget"});
   EXPECT_EQ(field("BrushTarget", "position"), "1 2 3");
   EXPECT_EQ(field("BrushTarget", "rotation"), "0 0 1 90");
   EXPECT_EQ(field("BrushTarget", "internalName"), "src");
   EXPECT_EQ(field("BrushTarget", "slots[0]"), "0");

   call({"pasteFields", "BrushOther"});
   EXPECT_EQ(field("BrushOther", "internalName"), "src");
   EXPECT_EQ(field("BrushOther", "position"), "");
}

TEST_F(FieldBrushObjectTest, AFieldListChoosesAndReplacesTheBuffer)
{
   eval("TestBrush.keep = \"mine\";");
   call({"copyFields", "BrushSource", "position rotation"});
   EXPECT_EQ(field("TestBrush", "_fieldBrush_rotation"), "0 0 1 90");
   EXPECT_EQ(field("TestBrush", "_fieldBrush_internalName"), "");
   call({"copyFields", "BrushOther", "internalName"});
   EXPECT_EQ(field("TestBrush", "_fieldBrush_position"), "");
   EXPECT_EQ(field("TestBrush", "keep"), "mine");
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
