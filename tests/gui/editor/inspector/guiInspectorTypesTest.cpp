// The inspector's typed field editors on a canvas of SDL's dummy driver with the null device: which
// editor each console type gets, the registration of the 25 editor classes, the commands the
// editors build for fixed ids, their layouts, and edits made through them (check box, command,
// file paths made relative, colours by text and through a stub picker, popup lists, bit masks) read
// back from one and from several objects.

#include "gui/editor/inspector/guiInspectorTypes.h"
#include "gui/editor/inspector/guiInspectorTypesBitMask.h"
#include "gui/editor/inspector/guiInspectorTypesColor.h"
#include "gui/editor/inspector/guiInspectorTypesFile.h"
#include "gui/editor/inspector/guiInspectorTypesMenu.h"

#include "console/consoleObject.h"
#include "console/consoleTestSupport.h"
#include "console/consoleTypes.h"
#include "console/engineExports.h"
#include "console/engineTypeInfo.h"
#include "console/enumConsoleType.h"
#include "console/scriptObjectTestSupport.h"
#include "core/util/tickable.h"
#include "gui/buttons/guiCheckBoxCtrl.h"
#include "gui/buttons/guiSwatchButtonCtrl.h"
#include "gui/containers/guiControlArrayControl.h"
#include "gui/containers/guiRolloutCtrl.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/editor/inspector/inspectorTestSupport.h"
#include "materials/material.h"
#include "math/mColor.h"
#include "math/mEase.h"
#include "math/mathTypes.h"
#include "platform/platformFilePaths.h"
#include "sfx/sfxTypes.h"
#include "support/testSupport.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace
{
// The labels are stored out of alphabetical order on purpose: the popup test expects
// "Angry,Calm,Sleepy", which a popup keeping table order would not give. Value 0 is "Calm", so a
// new object whose mood is left at its default reads as "Calm".
const EngineEnumTable::Value kMoodValues[] = {{0, "Calm", ""}, {1, "Angry", ""}, {2, "Sleepy", ""}};
const EngineEnumTable kMoodTable = {3, kMoodValues};
// The labels mix case and number lengths. A plain text sort would put "Item10" before "item2", and
// a sort that minds case would put "item2" last; the expected "Item1,item2,Item10" needs digits
// compared as numbers and case ignored.
const EngineEnumTable::Value kOwnMoodValues[] = {{5, "Item10", ""}, {6, "item2", ""}, {7, "Item1", ""}};
const EngineEnumTable kOwnMoodTable = {3, kOwnMoodValues};
// The values 2 and 4 differ from the places 0 and 1 that the entries hold in the table. The mask
// test ticks the second box and expects 0x00000002, so an editor that used the table's value would
// store 4 and fail.
const EngineEnumTable::Value kSpreadBitValues[] = {{2, "Low", ""}, {4, "High", ""}};
const EngineEnumTable kSpreadBitTable = {2, kSpreadBitValues};
// A table with no entries and a null value pointer: a row built on it must get by without reading
// any entry.
const EngineEnumTable kNoBitTable = {0, nullptr};

/// 40 flags: only the first 32 get boxes.
const EngineEnumTable& wideBitTable()
{
   // The three statics depend on each other: the table points into 'values', whose entries point
   // at the characters held in 'names'. The field keeps the table's address, so all of them must
   // outlive this call.
   static std::vector<std::string> names;
   static std::vector<EngineEnumTable::Value> values;
   static EngineEnumTable table = {0, nullptr};
   // Later calls return the table already built. Without this test a second call would append 40
   // more names and could move the storage that the first table points to.
   if (values.empty())
   {
      // All names are made before the first c_str() is taken. A growing vector moves its strings,
      // and a short one such as "Bit7" may keep its characters inside the string object, so a
      // pointer taken during this loop could be left dangling.
      for (S32 i = 0; i < 40; i++)
         names.push_back("Bit" + std::to_string(i));
      // The shift is taken modulo 32 because shifting a 32-bit number by 32 or more is undefined.
      // Entry 32 therefore repeats the value 1 and entry 39 has 1 << 7 = 128; the names still tell
      // the entries apart.
      for (S32 i = 0; i < 40; i++)
         values.push_back({1 << (i % 32), names[size_t(i)].c_str(), ""});
      // Filled in after the last push_back, since data() may change each time the vector grows.
      table = {U32(values.size()), values.data()};
   }
   return table;
}

// The type info is a local static, so it is built on the first call, which comes from the
// initialiser of sMoodType below. Its enum kind is what the editor lookup goes by: no editor is
// named for this type here, yet the first test expects GuiInspectorTypeEnum.
const EngineTypeInfo* engineTypeInspectMood()
{
   static EngineZeroedTypeInfo type("InspectTestMood", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32), "", EngineTypeInstantiable, nullptr, &kMoodTable);
   return &type;
}
// Passed by address to sMoodType, and read as the type id when the fields testMood and testOwnMood
// are registered. It must hold the real id by then, not the starting -1.
S32 TypeInspectTestMood = -1;
EnumConsoleType<S32> sMoodType(&TypeInspectTestMood, "TypeInspectTestMood", engineTypeInspectMood());

/// A field's own table replaces its type's.
void attachTable(const EngineEnumTable* table)
{
   // Changes whichever field was registered last, so the call must directly follow its
   // registerField. Moved one line down in the list, kOwnMoodTable would land on animBits and
   // testOwnMood would show the three moods of its type.
   ConsoleObject::fieldListUnderConstruction().last().table = table;
}

// One field of each kind of value that has an editor of its own.
class EditorsTestThing : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(EditorsTestThing);
   // The field names are the keys the tests use to find rows and read values back. Renaming one
   // means changing the tests' tables and expected log texts too.
   static void initPersistFields()
   {
      Parent::initPersistFields();
      registerField("padScript", TypeCommand, Offset(mScript, EditorsTestThing));
      registerField("easeCurve", TypeEaseF, Offset(mEase, EditorsTestThing));
      registerField("uvRect", TypeRectUV, Offset(mUV, EditorsTestThing));
      registerField("matName", TypeMaterialName, Offset(mMaterial, EditorsTestThing));
      registerField("terrainIndex", TypeTerrainMaterialIndex, Offset(mTerrainIndex, EditorsTestThing));
      registerField("terrainName", TypeTerrainMaterialName, Offset(mTerrainName, EditorsTestThing));
      registerField("anyFile", TypeFilename, Offset(mFile, EditorsTestThing));
      registerField("stringFile", TypeStringFilename, Offset(mStringFile, EditorsTestThing));
      registerField("imageFile", TypeImageFilename, Offset(mImage, EditorsTestThing));
      registerField("prefabFile", TypePrefabFilename, Offset(mPrefab, EditorsTestThing));
      registerField("shapeFile", TypeShapeFilename, Offset(mShape, EditorsTestThing));
      registerField("tintF", TypeColorF, Offset(mTintF, EditorsTestThing));
      registerField("tintI", TypeColorI, Offset(mTintI, EditorsTestThing));
      registerField("cubeName", TypeCubemapName, Offset(mCubemap, EditorsTestThing));
      registerField("soundSource", TypeSFXSourceName, Offset(mSource, EditorsTestThing));
      registerField("soundState", TypeSFXStateName, Offset(mState, EditorsTestThing));
      registerField("soundParameter", TypeSFXParameterName, Offset(mParameter, EditorsTestThing));
      registerField("testMood", TypeInspectTestMood, Offset(mMood, EditorsTestThing));
      registerField("testOwnMood", TypeInspectTestMood, Offset(mOwnMood, EditorsTestThing));
      attachTable(&kOwnMoodTable);
      // Keeps the table of its type, which gives five boxes in the mask test. The three fields
      // after it have the same type and differ only in the table attached to them.
      registerField("animBits", TypeMaterialAnimType, Offset(mAnim, EditorsTestThing));
      registerField("spreadBits", TypeMaterialAnimType, Offset(mSpread, EditorsTestThing));
      attachTable(&kSpreadBitTable);
      registerField("manyBits", TypeMaterialAnimType, Offset(mWide, EditorsTestThing));
      // Stores the address of the table behind the returned reference. That works because the
      // function returns its static table and not a temporary.
      attachTable(&wideBitTable());
      registerField("emptyBits", TypeMaterialAnimType, Offset(mNoBits, EditorsTestThing));
      attachTable(&kNoBitTable);
      // A type with no editor of its own: its row must be a plain GuiInspectorField.
      registerField("plainNumber", TypeF32, Offset(mPlain, EditorsTestThing));
      // The one field of this type in the class. The plain colour test binds a colour editor to
      // the type for a moment, and no other row here changes with it.
      registerField("plainColourText", TypeRealString, Offset(mPlainColour, EditorsTestThing));
   }
   String mScript;
   EaseF mEase;
   RectF mUV = RectF(0, 0, 1, 1);
   String mMaterial;
   S32 mTerrainIndex = 0;
   StringTableEntry mTerrainName = nullptr;
   StringTableEntry mFile = nullptr;
   String mStringFile;
   String mImage;
   String mPrefab;
   StringTableEntry mShape = nullptr;
   // White is also what the stub picker must receive: the picker test expects "1 1 1 1" in $picked
   // before the first edit.
   ColorF mTintF = ColorF(1, 1, 1, 1);
   ColorI mTintI = ColorI(255, 255, 255, 255);
   String mCubemap;
   SFXSource* mSource = nullptr;
   SFXState* mState = nullptr;
   StringTableEntry mParameter = nullptr;
   S32 mMood = 0;
   // Starts at 5, the value of "Item10", because the field's own table holds 5 to 7 and has no
   // entry for 0.
   S32 mOwnMood = 5;
   U32 mAnim = 0;
   U32 mSpread = 0;
   U32 mWide = 0;
   U32 mNoBits = 0;
   F32 mPlain = 0;
   String mPlainColour;
};
IMPLEMENT_CONOBJECT_FULL(EditorsTestThing, 0, AbstractClassRep::NetClassTypeNone, 0, "Game", "");

/// One colour field whose name is longer than a swatch command of fixed size would hold.
const std::string& longTintName()
{
   // The name is 4 + 2100 = 2104 characters long, so it alone is past the 2047 that the command's
   // length is compared with. It is static so that the c_str() given to registerField stays valid
   // after registration.
   static const std::string name = "tint" + std::string(2100, 'x');
   return name;
}

class LongTintTestThing : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(LongTintTestThing);
   static void initPersistFields()
   {
      Parent::initPersistFields();
      registerField(longTintName().c_str(), TypeColorF, Offset(mTint, LongTintTestThing));
   }
   ColorF mTint = ColorF(1, 1, 1, 1);
};
IMPLEMENT_CONOBJECT_FULL(LongTintTestThing, 0, AbstractClassRep::NetClassTypeNone, 0, "Game", "");

// Tests create objects by script, show an inspector named "Insp" and look its rows up by field
// name. A row pointer belongs to the inspection that made it: after inspecting again, or replacing
// the inspector, it has to be looked up anew, as the popup and picker tests do.
class GuiInspectorTypesTest : public InspectorTest::InspectorFixture
{
protected:
   // Script text that removes what the tests of this class may leave behind. Each deletion asks
   // isObject first, since a test creates only some of these objects. The two variables are reset
   // because console variables outlive a test: the popup test sets showEditorProfiles to 1, which
   // would change the profile lists of later tests.
   std::string extraCleanup() override
   {
      return "if (isObject(Thing3)) Thing3.delete(); if (isObject(Cubes)) Cubes.delete();"
             "if (isObject(LooseCubes)) LooseCubes.delete(); if (isObject(LooseCube)) LooseCube.delete();"
             "if (isObject(Profiled)) Profiled.delete();"
             "$picked = \"\";"
             "$pref::GuiEditor::showEditorProfiles = \"\";";
   }
   /// An inspector showing Thing (and Thing2 and Thing3 when 'objects' is 3).
   GuiInspector* inspectThings(U32 objects = 1, const std::string& values = "")
   {
      // 'values' is pasted into the object's body, so it must hold complete assignments with their
      // semicolons: "animBits = 5;" gives new EditorsTestThing(Thing) { animBits = 5; };. The same
      // text goes to the other two objects, so all of them start out equal.
      eval(("new EditorsTestThing(Thing) { " + values + " };").c_str());
      // Any count above 1 makes both extra objects, so passing 2 has the same effect as passing 3.
      if (objects > 1)
         eval(("new EditorsTestThing(Thing2) { " + values + " }; new EditorsTestThing(Thing3) { " + values +
               " };")
                  .c_str());
      GuiInspector* inspector = show();
      eval("Insp.inspect(Thing);");
      // The first object is set with inspect and the others are added to it, so the rows stand for
      // all three and an edit reaches each of them.
      if (objects > 1)
         eval("Insp.addInspect(Thing2); Insp.addInspect(Thing3);");
      pump();
      return inspector;
   }
   // Gives null when there is no inspector, when no row has that name, and when the row is not a
   // T. A null check after rowOf<GuiInspectorTypeColorF>("tintF") therefore tests the editor's
   // class as well as the row's presence.
   template<class T = GuiInspectorField> T* rowOf(const char* name)
   {
      GuiInspector* inspector = named<GuiInspector>("Insp");
      GuiInspectorField* found = inspector ? row(inspector, name) : nullptr;
      return dynamic_cast<T*>(found);
   }
   // Reads the field from the object itself and not from the row, so it shows what an edit really
   // stored. A missing object, an unknown field and an empty value may all read as "".
   std::string value(const char* object, const char* fieldName)
   {
      SimObject* target = named<SimObject>(object);
      const char* text =
          target ? target->lookupFieldValue(gInternTable->intern(fieldName), nullptr) : nullptr;
      return text ? text : "";
   }
   // The same reading for an object already at hand, used mostly for the fields of a row's
   // controls. The pointer is not checked, so callers assert it first where it may be null. The
   // name is interned because the lookup takes a string table entry.
   static std::string fieldOf(SimObject* object, const char* name)
   {
      const char* text = object->lookupFieldValue(gInternTable->intern(name), nullptr);
      return text ? text : "";
   }
   // Null becomes "0", so an expected command built for a missing control simply fails to match
   // instead of crashing the test.
   static std::string id(SimObject* object) { return object ? object->getIdString() : "0"; }
};
} // namespace

// The binding is checked at both ends: first the editor name stored with the console type, then
// the class of the row an inspector really makes for a field of that type.
TEST_F(GuiInspectorTypesTest, EachConsoleTypeNamesItsEditor)
{
   struct Row
   {
      const char* type;
      const char* editor;
   };
   const Row rows[] = {
       {"TypeBool", "GuiInspectorTypeCheckBox"},
       {"TypeS32", "GuiInspectorTypeS32"},
       {"TypeCommand", "GuiInspectorTypeCommand"},
       {"TypeName", "GuiInspectorTypeName"},
       {"TypeRectUV", "GuiInspectorTypeRectUV"},
       {"TypeEaseF", "GuiInspectorTypeEaseF"},
       {"TypeFilename", "GuiInspectorTypeFileName"},
       // A subclass writes its base's rows again with the base's name.
       {"TypeStringFilename", "GuiInspectorTypeFileName"},
       {"TypeImageFilename", "GuiInspectorTypeImageFileName"},
       {"TypePrefabFilename", "GuiInspectorTypePrefabFilename"},
       {"TypeShapeFilename", "GuiInspectorTypeShapeFilename"},
       {"TypeMaterialName", "GuiInspectorTypeMaterialName"},
       {"TypeTerrainMaterialIndex", "GuiInspectorTypeTerrainMaterialIndex"},
       {"TypeTerrainMaterialName", "GuiInspectorTypeTerrainMaterialName"},
       {"TypeColorF", "GuiInspectorTypeColorF"},
       {"TypeColorI", "GuiInspectorTypeColorI"},
       {"TypeCubemapName", "GuiInspectorTypeCubemapName"},
       {"TypeGuiControlProfile", "GuiInspectorTypeGuiProfile"},
       {"TypeSFXParameterName", "GuiInspectorTypeSFXParameterName"},
       {"TypeSFXSourceName", "GuiInspectorTypeSFXSourceName"},
       {"TypeSFXStateName", "GuiInspectorTypeSFXStateName"},
       // Enumerations and bit fields by the kind of their engine type.
       {"TypeInspectTestMood", "GuiInspectorTypeEnum"},
       {"TypeGuiColorPickMode", "GuiInspectorTypeEnum"},
       {"TypeMaterialAnimType", "GuiInspectorTypeBitMask32"},
   };
   for (const Row& r : rows)
   {
      // Types are looked up by name at run time, and the null check names the type in its message
      // before the editor name is read through the pointer.
      ConsoleBaseType* type = ConsoleBaseType::lookupByName(r.type);
      ASSERT_NE(type, nullptr) << r.type;
      EXPECT_STREQ(type->inspectorFieldEditor(), r.editor) << r.type;
   }
   EXPECT_EQ(ConsoleBaseType::lookupByName("TypeF32")->inspectorFieldEditor(), nullptr);

   // A row of each editor class; the type without an editor keeps the text row.
   inspectThings();
   // The struct is used again with another meaning: 'type' now holds a field name of
   // EditorsTestThing, and 'editor' the class its row must have.
   const Row fieldRows[] = {
       {"padScript", "GuiInspectorTypeCommand"},
       {"easeCurve", "GuiInspectorTypeEaseF"},
       {"uvRect", "GuiInspectorTypeRectUV"},
       {"matName", "GuiInspectorTypeMaterialName"},
       {"anyFile", "GuiInspectorTypeFileName"},
       {"imageFile", "GuiInspectorTypeImageFileName"},
       {"shapeFile", "GuiInspectorTypeShapeFilename"},
       {"tintF", "GuiInspectorTypeColorF"},
       {"cubeName", "GuiInspectorTypeCubemapName"},
       {"soundState", "GuiInspectorTypeSFXStateName"},
       {"soundSource", "GuiInspectorTypeSFXSourceName"},
       {"testMood", "GuiInspectorTypeEnum"},
       {"animBits", "GuiInspectorTypeBitMask32"},
       {"plainNumber", "GuiInspectorField"},
   };
   for (const Row& r : fieldRows)
   {
      GuiInspectorField* found = rowOf(r.type);
      ASSERT_NE(found, nullptr) << r.type;
      // Compares the exact class name. A dynamic_cast would also accept a subclass, for instance
      // an image file row where a plain file row is expected.
      EXPECT_STREQ(found->getClassName(), r.editor) << r.type;
   }
}

TEST_F(GuiInspectorTypesTest, TheEditorClassesAreRegisteredForScriptsAndHosts)
{
   struct Row
   {
      const char* name;
      const char* base;
      // Only the start of the description. The loop checks that the text begins with it and that
      // "Editor use only." follows somewhere; the rest is free.
      const char* subject;
   };
   const Row rows[] = {
       {"GuiInspectorTypeBitMask32", "GuiInspectorField", "Inspector field type for TypeBitMask32."},
       {"GuiInspectorTypeBitMask32Helper", "GuiInspectorField",
        "Inspector field type support for TypeBitMask32."},
       {"GuiInspectorTypeCheckBox", "GuiInspectorField", "Inspector field type for CheckBox"},
       {"GuiInspectorTypeColor", "GuiInspectorField", "Inspector field type for TypeColor"},
       {"GuiInspectorTypeColorF", "GuiInspectorTypeColor", "Inspector field type for ColorF"},
       {"GuiInspectorTypeColorI", "GuiInspectorTypeColor", "Inspector field type for ColorI"},
       {"GuiInspectorTypeCommand", "GuiInspectorField", "Inspector field type for Command"},
       {"GuiInspectorTypeCubemapName", "GuiInspectorTypeMenuBase", "Inspector field type for Cubemap"},
       {"GuiInspectorTypeEaseF", "GuiInspectorField", "Inspector field type for TypeEaseF."},
       {"GuiInspectorTypeEnum", "GuiInspectorTypeMenuBase", "Inspector field type for Enum"},
       {"GuiInspectorTypeFileName", "GuiInspectorField", "Inspector field type for FileName"},
       {"GuiInspectorTypeGuiProfile", "GuiInspectorTypeMenuBase", "Inspector field type for GuiProfile"},
       {"GuiInspectorTypeImageFileName", "GuiInspectorTypeFileName", "Inspector field type for FileName"},
       {"GuiInspectorTypeMaterialName", "GuiInspectorField", "Inspector field type for Material"},
       {"GuiInspectorTypeMenuBase", "GuiInspectorField", "Inspector field type for MenuBase"},
       {"GuiInspectorTypeName", "GuiInspectorField", "Inspector field type for Name"},
       {"GuiInspectorTypePrefabFilename", "GuiInspectorTypeFileName",
        "Inspector field type for PrefabFilename"},
       {"GuiInspectorTypeRectUV", "GuiInspectorField", "Inspector field type for TypeRectUV."},
       {"GuiInspectorTypeS32", "GuiInspectorField", "Inspector field type for S32"},
       {"GuiInspectorTypeSFXParameterName", "GuiInspectorTypeMenuBase",
        "Inspector field type for SFXParameter"},
       {"GuiInspectorTypeSFXSourceName", "GuiInspectorTypeMenuBase", "Inspector field type for SFXSource"},
       {"GuiInspectorTypeSFXStateName", "GuiInspectorTypeMenuBase", "Inspector field type for SFXState"},
       {"GuiInspectorTypeShapeFilename", "GuiInspectorTypeFileName", "Inspector field type for Shapes"},
       {"GuiInspectorTypeTerrainMaterialIndex", "GuiInspectorTypeMaterialName",
        "Inspector field type for TerrainMaterialIndex"},
       {"GuiInspectorTypeTerrainMaterialName", "GuiInspectorTypeMaterialName",
        "Inspector field type for TerrainMaterial"},
   };
   // Guards this table and not the engine: it fails when a row is dropped or added here without
   // the count being changed.
   EXPECT_EQ(sizeof(rows) / sizeof(rows[0]), 25u);
   for (const Row& r : rows)
   {
      SCOPED_TRACE(r.name);
      AbstractClassRep* rep = AbstractClassRep::findByName(r.name);
      ASSERT_NE(rep, nullptr);
      ASSERT_NE(rep->getParentClass(), nullptr);
      EXPECT_STREQ(rep->getParentClass()->getClassName(), r.base);
      EXPECT_STREQ(rep->mCategory, "Gui Editor");
      // rfind with position 0 can match only at the very start, so a result of 0 means "begins
      // with", and the search does not run through the rest of the text.
      EXPECT_EQ(std::string(rep->mDescription).rfind(r.subject, 0), 0u) << rep->mDescription;
      EXPECT_NE(std::string(rep->mDescription).find("Editor use only."), std::string::npos);
      const std::string name = r.name;
      // Each class must bring two console types and two exported functions. For
      // GuiInspectorTypeColorF these are TypeGuiInspectorTypeColorF, the same name with "Ref"
      // added, fnGuiInspectorTypeColorF_create and fnGuiInspectorTypeColorF_staticGetType.
      EXPECT_NE(ConsoleBaseType::lookupByName(("Type" + name).c_str()), nullptr);
      EXPECT_NE(ConsoleBaseType::lookupByName(("Type" + name + "Ref").c_str()), nullptr);
      EXPECT_EQ(std::string(ConsoleTest::exportPrototype(("fn" + name + "_create").c_str())),
                name + "* create()");
      EXPECT_NE(ConsoleTest::findExport(("fn" + name + "_staticGetType").c_str()), nullptr);
   }
   // An editor made outside an inspector is not kept.
   EXPECT_EQ(std::string(eval("return isObject(new GuiInspectorTypeColorF());")), "0");
}

TEST_F(GuiInspectorTypesTest, TheCheckBoxReadsTruthLikeTheFieldRow)
{
   // The word "true" counts in any case, and so does any text that reads as a number other than
   // zero, negative and fractional ones included. "abc" and the empty text read as no number and
   // give false.
   const std::pair<const char*, bool> cases[] = {{"true", true}, {"TRUE", true}, {"1", true},
                                                 {"2.5", true},  {"-1", true},   {"false", false},
                                                 {"0", false},   {"abc", false}, {"", false}};
   for (const auto& c : cases)
      EXPECT_EQ(inspectorTextIsOn(c.first), c.second) << c.first;
}

TEST_F(GuiInspectorTypesTest, TheCommandRowEscapesTheWholeValueAndOpensTheTextPad)
{
   inspectThings();
   GuiInspectorTypeCommand* script = rowOf<GuiInspectorTypeCommand>("padScript");
   ASSERT_NE(script, nullptr);
   EXPECT_STREQ(script->getDialogFunction(), "TextPad");
   // Long enough for a value cut at some fixed buffer size to show up in the comparisons of the
   // button's text and command.
   const std::string long_(3000, 'x');
   // The value travels through a console variable because it contains quotes and a line break,
   // which would need escaping inside a script literal.
   Con::writeVariable("$value", ("echo(\"hi\");\n" + long_).c_str());
   eval("Thing.padScript = $value; Insp.refresh();");
   GuiControl* button = script->getEditControl();
   ASSERT_NE(button, nullptr);
   EXPECT_STREQ(button->getClassName(), "GuiButtonCtrl");
   EXPECT_EQ(fieldOf(button, "text"), "echo(\"hi\");\n" + long_);
   const std::string row = id(script);
   // The value sits inside a quoted script string, so its quotes and line break must be escaped:
   // echo("hi"); followed by a line break becomes echo(\"hi\");\n in the command. Left as they
   // are, the first quote would end the argument early and the command would not parse.
   EXPECT_EQ(fieldOf(button, "command"),
             "TextPad(\"echo(\\\"hi\\\");\\n" + long_ + "\", \"" + row + ".apply\", " + row + ".getRoot());");
   // The text pad answers through the callback text it was given.
   eval("function TextPad(%text, %callback, %root) { eval(%callback @ \"(\\\"new text\\\");\"); }");
   // The click runs the button's command, the stub receives the text "<row id>.apply" and
   // evaluates it with ("new text"); added. The edit thus returns to the row through script, as it
   // does with a real dialog.
   clickOn(button);
   EXPECT_EQ(value("Thing", "padScript"), "new text");
   EXPECT_EQ(fieldOf(button, "text"), "new text");
}

TEST_F(GuiInspectorTypesTest, DialogButtonsCarryTheirCommandsAndPlaces)
{
   inspectThings();
   SimObject* thing = named<SimObject>("Thing");
   struct Row
   {
      const char* field;
      const char* command; // %row, %edit and %obj stand for the ids
      // Pixels taken off the width of the value column to make room for the button or buttons. The
      // shape row has the largest number because two buttons stand to the right of its text.
      S32 k;
      S32 buttonLeft; // from the row's right edge
      S32 buttonWidth;
   };
   const Row rows[] = {
       {"matName", "materialSelector.showDialog(\"%row.apply\", \"name\");", 29, 20, 17},
       {"terrainIndex", "materialSelector.showTerrainDialog(\"%row.apply\", \"index\");", 29, 20, 17},
       {"terrainName", "materialSelector.showTerrainDialog(\"%row.apply\", \"name\");", 29, 20, 17},
       {"uvRect", "uvEditor.showDialog(\"%row.apply\", %obj, %edit.getText());", 29, 20, 17},
       {"easeCurve", "GetEaseF(%edit.getText(), \"%row.apply\", %row.getRoot());", 32, 20, 14},
       {"anyFile", "getLoadFilename(\"*.*|*.*\", \"%row.apply\", %row.getData());", 32, 20, 14},
       {"prefabFile",
        "getLoadFilename(\"Prefab Files (*.prefab)|*.prefab|All Files (*.*)|*.*|\", \"%row.apply\", "
        "%row.getData());",
        32, 20, 14},
       {"shapeFile",
        "getLoadFilename(\"DTS Files (*.dts)|*.dts|COLLADA Files (*.dae)|*.dae|(All Files (*.*)|*.*|\", "
        "\"%row.apply\", %row.getData());",
        34, 32, 14},
   };
   S32 position = 0, margin = 0;
   named<GuiInspector>("Insp")->getDivider(position, margin);
   for (const Row& r : rows)
   {
      SCOPED_TRACE(r.field);
      GuiInspectorField* found = rowOf(r.field);
      ASSERT_NE(found, nullptr);
      GuiControl* edit = found->getEditControl();
      GuiControl* button = nullptr;
      // The rows have no common base that offers the button, so each class is tried in turn. The
      // terrain rows pass as material rows and the prefab and shape rows as file rows, since they
      // derive from those classes.
      if (auto* material = dynamic_cast<GuiInspectorTypeMaterialName*>(found))
         button = material->getBrowseButton();
      else if (auto* uv = dynamic_cast<GuiInspectorTypeRectUV*>(found))
         button = uv->getBrowseButton();
      else if (auto* ease = dynamic_cast<GuiInspectorTypeEaseF*>(found))
         button = ease->getBrowseButton();
      else if (auto* file = dynamic_cast<GuiInspectorTypeFileName*>(found))
         button = file->getBrowseButton();
      ASSERT_NE(button, nullptr);
      std::string command = r.command;
      // Each placeholder is replaced until none is left, as a command may hold the same one
      // several times. The loop ends because the ids put in contain no percent sign and so cannot
      // bring a placeholder back.
      for (const auto& [key, text] :
           {std::pair<std::string, std::string>{"%row", id(found)}, {"%edit", id(edit)}, {"%obj", id(thing)}})
         for (size_t at = command.find(key); at != std::string::npos; at = command.find(key))
            command.replace(at, key.size(), text);
      EXPECT_EQ(fieldOf(button, "command"), command);
      const S32 w = found->getExtent().x;
      const S32 h = found->getExtent().y;
      // With a row 300 wide, the divider 120 from the right, a margin of 5 and 29 taken off, the
      // text starts at 300 - 120 + 5 = 185 and is 120 - 5 - 29 = 86 wide. It ends at 271, and the
      // button starts at 280.
      EXPECT_EQ(edit->getBounds(), RectI(w - position + margin, 1, position - margin - r.k, h));
      EXPECT_EQ(button->getPosition().x, w - r.buttonLeft);
      EXPECT_EQ(button->getExtent().x, r.buttonWidth);
      // The caption stops one margin left of the divider, while the text starts one margin right
      // of it. In the same 300 pixel row the caption ends at 175 and the text begins at 185.
      EXPECT_EQ(found->getCaptionRect(), RectI(0, 0, w - position - margin, h));
   }
   // The shape row's second button opens the shape editor on the text.
   GuiInspectorTypeShapeFilename* shape = rowOf<GuiInspectorTypeShapeFilename>("shapeFile");
   ASSERT_NE(shape->getShapeEditorButton(), nullptr);
   EXPECT_EQ(fieldOf(shape->getShapeEditorButton(), "command"),
             "ShapeEditorPlugin.open(" + id(shape->getEditControl()) + ".getText());");
   // Fits beside the browse button: in a row 300 wide that one covers 268 to 282 and this one 284
   // to 298, which leaves 2 pixels on the right and, by its top and height, 2 above and below.
   EXPECT_EQ(shape->getShapeEditorButton()->getBounds(),
             RectI(shape->getExtent().x - 16, 2, 14, shape->getExtent().y - 4));
   // The edit control of a row is registered under the row's name.
   EXPECT_EQ(Sim::lookupObject(("IE_GuiTextEditCtrl_" + id(thing) + "_matName_Field").c_str()),
             rowOf("matName")->getEditControl());
}

TEST_F(GuiInspectorTypesTest, FilePathsAreStoredRelativeToTheMainScriptFolder)
{
   inspectThings();
   const std::string main = Platform::mainScriptDirectory();
   GuiInspectorTypeFileName* file = rowOf<GuiInspectorTypeFileName>("anyFile");
   ASSERT_NE(file, nullptr);
   Con::writeVariable("$row", file->getIdString());
   // An absolute path inside the main script folder. The stored value must lose the folder and the
   // slash after it, leaving "art/shapes/box.dts".
   Con::writeVariable("$path", (main + "/art/shapes/box.dts").c_str());
   // Through the dialog's callback.
   eval("$row.apply($path);");
   EXPECT_EQ(value("Thing", "anyFile"), "art/shapes/box.dts");
   // The tooltip follows the stored, relative path and not the absolute one that was passed in.
   EXPECT_EQ(fieldOf(file->getEditControl(), "tooltip"), "art/shapes/box.dts");
   // An empty path clears the field; it must not be turned into the folder itself or refused.
   eval("$row.apply(\"\");");
   EXPECT_EQ(value("Thing", "anyFile"), "");
   // Typed into the text and confirmed.
   typeOver(file->getEditControl(), (main + "/levels/one.mis").c_str());
   EXPECT_EQ(value("Thing", "anyFile"), "levels/one.mis");
   // The entry holds object, field, array index, old value and new value. The old value is empty
   // because the field was cleared just before, and the new one is the relative path, so the
   // conversion happens before the change is reported.
   EXPECT_NE(log().find("mod:Thing,anyFile,(null),,levels/one.mis"), std::string::npos) << log();
}

TEST_F(GuiInspectorTypesTest, TheImageRowFiltersEveryReaderAndPlacesItsPreview)
{
   const std::string filter = GuiInspectorTypeImageFileName::imageFilter().chars();
   EXPECT_EQ(filter.rfind("All Image Files|*.", 0), 0u) << filter;
   EXPECT_NE(filter.find("*.png"), std::string::npos);
   // The vertical bar ends the joined pattern list, so this match also proves that *.dds is its
   // last pattern and that another comes before it.
   EXPECT_NE(filter.find(";*.dds|"), std::string::npos);
   // The last nine characters are the final label and pattern pair, which must belong to the same
   // extension as the end of the joined list.
   EXPECT_EQ(filter.substr(filter.size() - 9), "dds|*.dds");
   // After the joined patterns, each pattern "*.x" comes again as the pair "x|*.x", in order.
   const auto split = [](const std::string& text, char separator)
   {
      // Empty pieces are kept, so a doubled or trailing separator in the filter changes the count
      // checked below instead of going unnoticed. The loop has no condition of its own: it returns
      // with the piece after the last separator.
      std::vector<std::string> pieces;
      for (size_t from = 0, at;; from = at + 1)
      {
         at = text.find(separator, from);
         pieces.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
         if (at == std::string::npos)
            return pieces;
      }
   };
   const std::vector<std::string> parts = split(filter, '|');
   ASSERT_GE(parts.size(), 2u);
   const std::vector<std::string> patterns = split(parts[1], ';');
   // Two leading parts, the label and the joined patterns, are followed by two parts for each
   // pattern. Three patterns would make 2 + 2 * 3 = 8 parts, with the pair of pattern i at 2 + 2 *
   // i and 3 + 2 * i.
   ASSERT_EQ(parts.size(), 2 + 2 * patterns.size()) << filter;
   for (size_t i = 0; i < patterns.size(); i++)
   {
      EXPECT_EQ(parts[3 + 2 * i], patterns[i]);
      EXPECT_EQ("*." + parts[2 + 2 * i], patterns[i]);
   }
   struct Case
   {
      Point2I hover;
      Point2I window;
      U32 width, height;
      RectI preview;
   };
   // The preview is 150 wide and keeps the picture's proportions: 300 x 150 gives a height of 75,
   // and 100 x 400 gives 600. It starts 20 below the pointer, so 10 becomes 30. At the right edge
   // the left side is 640 - 150 - 5 = 485. In the last case 430 + 20 + 75 = 525 passes 480, so the
   // top becomes 430 - 5 - 75 = 350.
   const Case cases[] = {
       {{10, 10}, {640, 480}, 300, 150, RectI(10, 30, 150, 75)},
       {{10, 10}, {640, 1000}, 100, 400, RectI(10, 30, 150, 600)},
       // 100 pixels from the right edge: the preview keeps 5 pixels inside it.
       {{540, 10}, {640, 480}, 300, 150, RectI(485, 30, 150, 75)},
       // 50 pixels above the bottom: the preview flips above the pointer.
       {{10, 430}, {640, 480}, 300, 150, RectI(10, 350, 150, 75)},
   };
   for (const Case& c : cases)
      EXPECT_EQ(GuiInspectorTypeImageFileName::previewRect(c.hover, c.window, c.width, c.height), c.preview);

   inspectThings();
   GuiInspectorTypeImageFileName* image = rowOf<GuiInspectorTypeImageFileName>("imageFile");
   ASSERT_NE(image, nullptr);
   EXPECT_EQ(fieldOf(image->getBrowseButton(), "command"), "getLoadFilename(\"" + filter + "\", \"" +
                                                               id(image) + ".apply\", " + id(image) +
                                                               ".getData());");
   // The text's tooltip hook is the row's preview, which draws nothing for an empty value.
   GuiControl* edit = image->getEditControl();
   EXPECT_FALSE(edit->tooltipRenderer()(Point2I(10, 10), Point2I(10, 10), nullptr));
   EXPECT_STRCASEEQ(fieldOf(edit, "tooltipprofile").c_str(), "GuiToolTipProfile");
   EXPECT_EQ(fieldOf(edit, "hovertime"), "1000");
}

TEST_F(GuiInspectorTypesTest, ColourTextPaintsTheSwatch)
{
   inspectThings();
   GuiInspectorTypeColorF* colorF = rowOf<GuiInspectorTypeColorF>("tintF");
   GuiInspectorTypeColorI* colorI = rowOf<GuiInspectorTypeColorI>("tintI");
   ASSERT_TRUE(colorF && colorI);
   ASSERT_TRUE(colorF->getSwatch() && colorI->getSwatch());
   struct Case
   {
      GuiInspectorTypeColor* row;
      const char* text;
      ColorF swatch;
   };
   // One step of an 8-bit component, 1 / 255. The swatch holds fractions, so a component of 128
   // must show as about 0.502.
   const F32 b = 0.003921569f;
   // The cases run in order on the same two swatches. "0.5 0.25" replaces the first two components
   // of magenta (1, 0, 1, 1) and gives (0.5, 0.25, 1, 1). The empty text must then give full
   // magenta again, not the colour left by the case before it.
   const Case cases[] = {
       {colorF, "0.5 0.25", ColorF(0.5f, 0.25f, 1, 1)},
       // Not a colour: magenta's components stay.
       {colorF, "", ColorF(1, 0, 1, 1)},
       {colorF, "0.1 0.2 0.3 0.4", ColorF(0.1f, 0.2f, 0.3f, 0.4f)},
       {colorI, "255 128 0 255", ColorF(255 * b, 128 * b, 0, 255 * b)},
       // Only the low eight bits count.
       {colorI, "256 0 0 255", ColorF(0, 0, 0, 255 * b)},
       // Missing components are 0, a missing alpha opaque.
       {colorI, "10 20", ColorF(10 * b, 20 * b, 0, 255 * b)},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      c.row->setDisplayValue(c.text);
      const ColorF& got = c.row->getSwatch()->color();
      EXPECT_FLOAT_EQ(got.red, c.swatch.red);
      EXPECT_FLOAT_EQ(got.green, c.swatch.green);
      EXPECT_FLOAT_EQ(got.blue, c.swatch.blue);
      EXPECT_FLOAT_EQ(got.alpha, c.swatch.alpha);
   }
   // Typed text reaches the object and the swatch.
   typeOver(colorI->getEditControl(), "0 255 0 255");
   EXPECT_EQ(value("Thing", "tintI"), "0 255 0 255");
   EXPECT_FLOAT_EQ(colorI->getSwatch()->color().green, 1.0f);
   // The case before left red at 10 / 255, so a red of 0 shows that the typed edit repainted the
   // whole swatch and not just its green.
   EXPECT_FLOAT_EQ(colorI->getSwatch()->color().red, 0.0f);
   // The swatch sits at the right end; the text ends 29 pixels before it.
   EXPECT_EQ(colorF->getSwatch()->getBounds(),
             RectI(colorF->getExtent().x - 20, 2, 14, colorF->getExtent().y - 4));
   EXPECT_EQ(fieldOf(colorF->getSwatch(), "useMouseEvents"), "1");
}

TEST_F(GuiInspectorTypesTest, TheSwatchCallsThePickerInTheSimpleOrTheTrackedForm)
{
   inspectThings();
   GuiInspectorTypeColorF* colorF = rowOf<GuiInspectorTypeColorF>("tintF");
   GuiInspectorTypeColorI* colorI = rowOf<GuiInspectorTypeColorI>("tintI");
   ASSERT_TRUE(colorF && colorI);
   const std::string f = id(colorF), fs = id(colorF->getSwatch());
   const std::string i = id(colorI), is = id(colorI->getSwatch());
   // The first argument is a script expression and not a colour, so the picker gets the swatch's
   // colour as it is at the moment of the click.
   EXPECT_EQ(fieldOf(colorF->getSwatch(), "command"),
             "getColorF(" + fs + ".color, \"" + f + ".apply\", " + f + ".getRoot());");
   // The integer row converts first, because the swatch stores fractions while the field's text
   // uses components from 0 to 255.
   EXPECT_EQ(fieldOf(colorI->getSwatch(), "command"),
             "getColorI(ColorFloatToInt( " + is + ".color ), \"" + i + ".apply\", " + i + ".getRoot());");

   // A stub picker that answers at once through the callback: a click applies with callbacks.
   eval("function getColorF(%color, %callback, %root) { $picked = %color; "
        "eval(%callback @ \"(\\\"0 0.5 1 1\\\");\"); }");
   clearLog();
   clickOn(colorF->getSwatch());
   EXPECT_EQ(value("Thing", "tintF"), "0 0.5 1 1");
   // The stub stored the colour it was handed: the object's white before the edit, read from the
   // swatch.
   EXPECT_EQ(Con::readVariable("$picked"), std::string("1 1 1 1"));
   EXPECT_NE(log().find("mod:Thing,tintF,(null),1 1 1 1,0 0.5 1 1"), std::string::npos) << log();
   EXPECT_FLOAT_EQ(colorF->getSwatch()->color().green, 0.5f);

   // An inspector that tracks modifications gets the five-argument form.
   eval("Canvas.setContent(\"\"); Screen.delete(); Thing.delete(); Thing2.delete();"
        "function TrackingInsp::onInspectorPreFieldModification(%this, %field, %index)"
        "{ $log = $log @ \"pre:\" @ %field @ \",\" @ %index @ \" \"; }"
        "function TrackingInsp::onInspectorPostFieldModification(%this) { $log = $log @ \"post \"; }"
        "function TrackingInsp::onInspectorDiscardFieldModification(%this) { $log = $log @ \"discard \"; }"
        "function getColorF(%color, %ok, %root, %change, %cancel)"
        "{ eval(%change @ \"(\\\"0.2 0.2 0.2 1\\\");\"); eval(%ok @ \"(\\\"0.3 0.3 0.3 1\\\");\"); }");
   eval("new EditorsTestThing(Thing);");
   // Links the inspector to the script functions defined above. They exist before the inspect
   // call, so the row can find them when it chooses the form of its swatch command.
   show("class = TrackingInsp;");
   eval("Insp.inspect(Thing);");
   pump();
   colorF = rowOf<GuiInspectorTypeColorF>("tintF");
   ASSERT_NE(colorF, nullptr);
   const std::string insp = id(named<GuiInspector>("Insp"));
   const std::string row = id(colorF);
   // The picker adds an argument list to each callback text. The confirm text therefore ends in
   // applyWithoutUndo, with the post call placed before it, so the colour goes to the apply. The
   // discard method is to get no colour, so its text ends in "%unused=", which turns the added
   // ("...") into a harmless assignment.
   EXPECT_EQ(fieldOf(colorF->getSwatch(), "command"),
             insp + ".onInspectorPreFieldModification(\"tintF\",\"(null)\"); getColorF(" +
                 id(colorF->getSwatch()) + ".color, \"" + insp + ".onInspectorPostFieldModification(); " +
                 row + ".applyWithoutUndo\", " + row + ".getRoot(), \"" + row + ".applyWithoutUndo\", \"" +
                 insp + ".onInspectorDiscardFieldModification(); %unused=\");");
   clearLog();
   // The click first logs the pre call. The stub then previews 0.2 through the change callback,
   // and its confirm callback logs the post call and applies 0.3. Both values go through
   // applyWithoutUndo, which is why no "mod:" entry is expected.
   clickOn(colorF->getSwatch());
   // One tracked change for the whole time the picker is open; no field-modified callback.
   EXPECT_EQ(log(), "pre:tintF,(null) post ");
   // The confirmed colour replaces the previewed 0.2.
   EXPECT_EQ(value("Thing", "tintF"), "0.3 0.3 0.3 1");
}

TEST_F(GuiInspectorTypesTest, APlainColourRowHasASwatchThatOpensNoPicker)
{
   // No console type binds the plain colour row: bind one for this test only.
   ConsoleBaseType* type = ConsoleBaseType::lookupByName("TypeRealString");
   ASSERT_NE(type, nullptr);
   // The binding belongs to the console type, which all tests share, so the old editor is kept for
   // restoring, whatever it was.
   const char* before = type->inspectorFieldEditor();
   type->setInspectorFieldEditor("GuiInspectorTypeColor");
   inspectThings(1, "plainColourText = \"0 1 0 1\";");
   // Restored before the first assertion, because a failing ASSERT leaves the test at once and
   // would pass the binding on to later tests. The row already exists and keeps the class it was
   // made with.
   type->setInspectorFieldEditor(before);
   auto* plain = rowOf<GuiInspectorTypeColor>("plainColourText");
   ASSERT_NE(plain, nullptr);
   ASSERT_NE(plain->getSwatch(), nullptr);
   EXPECT_EQ(plain->getPickerFunction(), nullptr);
   EXPECT_EQ(fieldOf(plain->getSwatch(), "command"), "");
   // The text is shown; the swatch is not painted from it.
   EXPECT_STREQ(static_cast<GuiTextEditCtrl*>(plain->getEditControl())->getText(), "0 1 0 1");
   const ColorF swatch = plain->getSwatch()->color();
   // The field's text has red 0, so a red of 1 shows that the swatch does not take its colour from
   // the text.
   EXPECT_FLOAT_EQ(swatch.red, 1.0f);
   clearLog();
   clickOn(plain->getSwatch());
   // An empty log after the click means that no edit was made and no tracking call was run.
   EXPECT_EQ(log(), "");
   EXPECT_EQ(value("Thing", "plainColourText"), "0 1 0 1");
}

TEST_F(GuiInspectorTypesTest, PopupsListTheirSourcesSortedAndApplyTheChoice)
{
   // ZetaProfile is made before AlphaProfile, so creation order would fail the sorting check. The
   // categories "editor" and "EditorTools" show that a name merely beginning with the word does
   // not hide a profile. The cubemap without a name must stay out of the list, while SkyCube2 must
   // be in it although it lies outside the group Cubes.
   eval("new GuiControlProfile(ZetaProfile); new GuiControlProfile(AlphaProfile);"
        "new GuiControlProfile(HiddenToolProfile) { category = \"editor\"; };"
        "new GuiControlProfile(ToolsProfile) { category = \"EditorTools\"; };"
        "new SimGroup(Cubes) { new CubemapData(SkyCube); new CubemapData(); };"
        "new CubemapData(SkyCube2); new SimSet(LooseCubes);");
   // A cubemap held only by a plain set outside the group tree is not listed. No group owns it, so
   // the sim's shutdown would not delete it: the cleanup does.
   eval("%loose = new CubemapData(LooseCube); RootGroup.remove(%loose); LooseCubes.add(%loose);");
   inspectThings();
   // Joins the entries with commas so that one comparison checks content, order and count. A row
   // without a popup gives "(no popup)", which reads differently from an empty list in a failure
   // message.
   auto entries = [](GuiInspectorField* found)
   {
      std::string text;
      auto* menu = found ? dynamic_cast<GuiPopUpMenuCtrl*>(found->getEditControl()) : nullptr;
      if (!menu)
         return std::string("(no popup)");
      for (S32 i = 0; i < menu->size(); i++)
         text += std::string(i ? "," : "") + menu->entry(i).text.chars();
      return text;
   };
   // The field's own table replaces the type's; natural order ignoring case.
   EXPECT_EQ(entries(rowOf("testMood")), "Angry,Calm,Sleepy");
   EXPECT_EQ(entries(rowOf("testOwnMood")), "Item1,item2,Item10");
   EXPECT_EQ(entries(rowOf("cubeName")), "SkyCube,SkyCube2");
   // Sound sources and states start with the empty entry.
   for (const char* name : {"soundSource", "soundState"})
   {
      auto* menu = dynamic_cast<GuiPopUpMenuCtrl*>(rowOf(name)->getEditControl());
      ASSERT_NE(menu, nullptr) << name;
      // One entry is the least that must be there, the empty one; objects made elsewhere may add
      // more.
      ASSERT_GE(menu->size(), 1) << name;
      EXPECT_STREQ(menu->entry(0).text.chars(), "") << name;
      EXPECT_EQ(menu->entry(0).id, 0) << name;
   }
   // The current value is the selected entry; choosing another applies its text.
   auto* mood = dynamic_cast<GuiPopUpMenuCtrl*>(rowOf("testMood")->getEditControl());
   EXPECT_STREQ(mood->getText(), "Calm");
   // Calm has the id 0, which is also what getSelected gives when nothing is selected, as the
   // hidden profile shows further down. The text is checked as well to tell the two apart.
   EXPECT_EQ(mood->getSelected(), 0);
   clearLog();
   // findText gives the entry's id, which is what setSelected takes. The second argument makes the
   // selection act like a user's choice: the log must show the edit from Calm to Sleepy.
   mood->setSelected(mood->findText("Sleepy"), true);
   EXPECT_EQ(value("Thing", "testMood"), "Sleepy");
   EXPECT_NE(log().find("mod:Thing,testMood,(null),Calm,Sleepy"), std::string::npos) << log();

   // A control's profile: editor profiles are hidden unless asked for ("EditorTools" is not one).
   eval("Canvas.setContent(\"\"); Screen.delete(); new GuiControl(Profiled) { profile = ZetaProfile; };");
   show();
   eval("Insp.inspect(Profiled);");
   std::string profiles = entries(rowOf("profile"));
   EXPECT_NE(profiles.find("AlphaProfile"), std::string::npos) << profiles;
   EXPECT_NE(profiles.find("ToolsProfile"), std::string::npos);
   EXPECT_EQ(profiles.find("HiddenToolProfile"), std::string::npos);
   EXPECT_LT(profiles.find("AlphaProfile"), profiles.find("ZetaProfile"));
   auto* look = dynamic_cast<GuiPopUpMenuCtrl*>(rowOf("profile")->getEditControl());
   ASSERT_NE(look, nullptr);
   EXPECT_STREQ(look->getText(), "ZetaProfile");
   // Profile entries carry the object's id, so a choice can be made by id and the result checked
   // against the profile itself.
   EXPECT_EQ(look->getSelected(), S32(named<SimObject>("ZetaProfile")->getId()));
   look->setSelected(S32(named<SimObject>("AlphaProfile")->getId()), true);
   EXPECT_EQ(value("Profiled", "profile"), "AlphaProfile");
   // A value outside the list is shown as it is, with nothing selected.
   eval("Profiled.profile = HiddenToolProfile; Insp.inspect(0); Insp.inspect(Profiled);");
   look = dynamic_cast<GuiPopUpMenuCtrl*>(rowOf("profile")->getEditControl());
   ASSERT_NE(look, nullptr);
   EXPECT_STREQ(look->getText(), "HiddenToolProfile");
   EXPECT_EQ(look->getSelected(), 0);
   // Inspecting 0 first empties the inspector, so the next inspect makes a new row whose popup is
   // filled under the changed preference. A row that is still shown would keep its old list.
   eval("$pref::GuiEditor::showEditorProfiles = 1; Insp.inspect(0); Insp.inspect(Profiled);");
   profiles = entries(rowOf("profile"));
   EXPECT_NE(profiles.find("HiddenToolProfile"), std::string::npos);
}

TEST_F(GuiInspectorTypesTest, ProfilesInPlainSetsAreListedAndEqualCubemapNamesOnce)
{
   // A profile held only by a plain set inside the GUI data group is still a choice; two cubemaps
   // of one name give one entry.
   eval("new SimGroup(Cubes) { new CubemapData(TwinCube); new CubemapData(TwinCube); };"
        "new SimSet(ProfileShelf); GuiDataGroup.add(ProfileShelf);"
        "%p = new GuiControlProfile(ShelvedProfile); GuiDataGroup.remove(%p); ProfileShelf.add(%p);");
   inspectThings();
   auto* cubes = dynamic_cast<GuiPopUpMenuCtrl*>(rowOf("cubeName")->getEditControl());
   ASSERT_NE(cubes, nullptr);
   // Both cubemaps are found in the tree, so a popup listing objects rather than names would have
   // two entries here.
   ASSERT_EQ(cubes->size(), 1);
   EXPECT_STREQ(cubes->entry(0).text.chars(), "TwinCube");

   eval("Canvas.setContent(\"\"); Screen.delete(); new GuiControl(Profiled) { profile = ShelvedProfile; };");
   show();
   eval("Insp.inspect(Profiled);");
   auto* look = dynamic_cast<GuiPopUpMenuCtrl*>(rowOf("profile")->getEditControl());
   ASSERT_NE(look, nullptr);
   // A selected id means the profile was found among the entries. A profile missing from the list
   // would still show its name as text, but with 0 selected.
   EXPECT_EQ(look->getSelected(), S32(named<SimObject>("ShelvedProfile")->getId()));
   // The order matters: the inspector lets go of the control, then the control is deleted before
   // the profile it uses. The profile and its set are not covered by the shared cleanup, so they
   // are deleted here.
   eval("Insp.inspect(0); Profiled.delete(); ShelvedProfile.delete(); ProfileShelf.delete();");
}

TEST_F(GuiInspectorTypesTest, SoundPopupsListNamedSourcesStatesAndParametersByInternalName)
{
   // The Z source is made before the A source and state B before state A, so a popup in creation
   // order fails the checks below. The parameter has a different object name and internal name, to
   // show which of the two is listed.
   eval("datablock SFXDescription(PopupTestDescription) {};"
        "new SFXSource(ZedTestSource) { description = PopupTestDescription; };"
        "new SFXSource(AlphaTestSource) { description = PopupTestDescription; };"
        "$nameless = new SFXSource() { description = PopupTestDescription; };"
        "datablock SFXState(PopupTestStateB) {}; datablock SFXState(PopupTestStateA) {};"
        "new SFXParameter(PopupTestParameter) { internalName = \"knobTest\"; };");
   inspectThings();
   // A row whose control is not a popup gives an empty list, and the position checks then fail
   // instead of following a null pointer.
   auto listed = [&](const char* name)
   {
      std::vector<std::string> texts;
      auto* menu = dynamic_cast<GuiPopUpMenuCtrl*>(rowOf(name)->getEditControl());
      if (menu)
         for (S32 i = 0; i < menu->size(); i++)
            texts.push_back(menu->entry(i).text.chars());
      return texts;
   };
   // Ignores case, because an interned name may come back in another spelling. A missing text
   // gives -1, so a check for a position above 0 proves both that the entry exists and that it
   // stands after the empty one.
   auto position = [](const std::vector<std::string>& texts, const std::string& text)
   {
      for (size_t i = 0; i < texts.size(); i++)
         if (VL2Test::lowerCase(texts[i]) == VL2Test::lowerCase(text))
            return S32(i);
      return S32(-1);
   };
   // Named sources only, sorted after the empty entry; the one without a name is left out.
   const std::vector<std::string> sources = listed("soundSource");
   ASSERT_FALSE(sources.empty());
   EXPECT_EQ(sources[0], "");
   EXPECT_GT(position(sources, "AlphaTestSource"), 0);
   EXPECT_GT(position(sources, "ZedTestSource"), position(sources, "AlphaTestSource"));
   // A source without a name, if it were listed, would show up as a second empty entry.
   EXPECT_EQ(std::count(sources.begin(), sources.end(), std::string("")), 1);
   const std::vector<std::string> states = listed("soundState");
   EXPECT_GT(position(states, "PopupTestStateB"), position(states, "PopupTestStateA"));
   EXPECT_GT(position(states, "PopupTestStateA"), 0);
   // A parameter is listed by its internal name, with its id.
   const std::vector<std::string> parameters = listed("soundParameter");
   // Position 0 is accepted here, unlike for sources and states, since no leading empty entry is
   // expected of this list.
   EXPECT_GE(position(parameters, "knobTest"), 0);
   EXPECT_EQ(position(parameters, "PopupTestParameter"), -1);
   auto* menu = dynamic_cast<GuiPopUpMenuCtrl*>(rowOf("soundParameter")->getEditControl());
   ASSERT_NE(menu, nullptr);
   EXPECT_EQ(menu->findText("knobTest"), S32(named<SimObject>("PopupTestParameter")->getId()));
   // The canvas content goes first so that no row still shows these objects, and the description
   // goes last because both kinds of source were made with it.
   eval("Canvas.setContent(\"\"); Screen.delete(); ZedTestSource.delete(); AlphaTestSource.delete();"
        "$nameless.delete(); PopupTestStateA.delete(); PopupTestStateB.delete(); PopupTestParameter.delete();"
        "PopupTestDescription.delete();");
}

TEST_F(GuiInspectorTypesTest, BitMaskBoxesFollowTheMaskAndApplyIt)
{
   // 5 is 4 + 1, so bits 0 and 2 are set. The helper below writes box 0 first, which gives "10100"
   // and not the usual binary notation with the highest bit on the left.
   inspectThings(1, "animBits = 5;");
   GuiInspectorTypeBitMask32* anim = rowOf<GuiInspectorTypeBitMask32>("animBits");
   ASSERT_NE(anim, nullptr);
   ASSERT_NE(anim->getBitArray(), nullptr);
   ASSERT_NE(anim->getHeaderRow(), nullptr);
   GuiDynamicCtrlArrayControl* bits = anim->getBitArray();
   ASSERT_EQ(bits->size(), 5u);
   auto box = [&](GuiInspectorTypeBitMask32* mask, U32 i)
   { return dynamic_cast<GuiCheckBoxCtrl*>(mask->getBitArray()->at(i)); };
   auto ticked = [&](GuiInspectorTypeBitMask32* mask)
   {
      std::string text;
      for (U32 i = 0; i < mask->getBitArray()->size(); i++)
         text += box(mask, i)->isStateOn() ? "1" : "0";
      return text;
   };
   // The header is a row of its own with its own text control, so this reads the mask as shown
   // there and not the value stored in the object.
   auto header = [&](GuiInspectorTypeBitMask32* mask)
   { return std::string(static_cast<GuiTextEditCtrl*>(mask->getHeaderRow()->getEditControl())->getText()); };
   EXPECT_EQ(ticked(anim), "10100");
   EXPECT_STREQ(box(anim, 0)->getText(), "Scroll");
   EXPECT_EQ(header(anim), "0x00000005");
   // Every box calls the mask row and not itself, so the row can gather all boxes into one number
   // before it applies the edit.
   EXPECT_EQ(fieldOf(box(anim, 1), "command"), id(anim) + ".applyBit();");

   // The body starts closed; the arrow opens it and the row grows to the opened rollout.
   GuiRolloutCtrl* rollout = anim->getRollout();
   const S32 closed = anim->getExtent().y;
   EXPECT_FALSE(rollout->isExpanded());
   GuiControl* arrow = anim->getHeaderRow()->getToggleButton();
   ASSERT_NE(arrow, nullptr);
   EXPECT_EQ(fieldOf(arrow, "command"), id(rollout) + ".toggleExpanded(false);");
   // A click on the arrow slides the body open over a few ticks; a second click slides it shut.
   auto slide = [&]()
   {
      // The slide moves on with the ticks, and the test has to advance them by hand. Twenty ticks
      // are enough for the body to finish opening or closing before its height is read.
      for (int i = 0; i < 20; i++)
         ITickable::advanceTickables(ITickable::TickMs);
   };
   clickOn(arrow);
   slide();
   EXPECT_TRUE(rollout->isExpanded());
   const S32 opened = anim->getExtent().y;
   EXPECT_GT(opened, closed);
   // The row must take over the rollout's height; otherwise the opened boxes would be cut off or
   // lie over the rows below.
   EXPECT_EQ(opened, rollout->getExtent().y);
   pump();
   clickOn(arrow);
   slide();
   EXPECT_FALSE(rollout->isExpanded());
   EXPECT_EQ(anim->getExtent().y, closed);
   // Opens without ticks and must reach the same height as the slide. The body has to be open here
   // because the next step clicks a box inside it.
   rollout->instantExpand();
   EXPECT_EQ(anim->getExtent().y, opened);
   pump();

   // Ticking box 1 applies 7; the header then reads it back in hexadecimal.
   clearLog();
   clickOn(box(anim, 1));
   EXPECT_EQ(value("Thing", "animBits"), "0x00000007");
   // The old value is in the eight-digit form that the object reads back, while the new one is the
   // decimal text the row applied: 5 with bit 1 added is 7.
   EXPECT_NE(log().find("mod:Thing,animBits,(null),0x00000005,7"), std::string::npos) << log();
   EXPECT_EQ(ticked(anim), "11100");
   EXPECT_EQ(header(anim), "0x00000007");
   // A number typed into the header applies through the bitmask row.
   typeOver(anim->getHeaderRow()->getEditControl(), "0x10");
   // 0x10 is 16, which is bit 4, so only the fifth box stays ticked. The typed hexadecimal text is
   // accepted and stored in the eight-digit form.
   EXPECT_EQ(value("Thing", "animBits"), "0x00000010");
   EXPECT_EQ(ticked(anim), "00001");
   rollout->instantCollapse();
   EXPECT_EQ(anim->getExtent().y, closed);

   // Boxes stand for bit positions, not the table's values.
   GuiInspectorTypeBitMask32* spread = rowOf<GuiInspectorTypeBitMask32>("spreadBits");
   ASSERT_NE(spread, nullptr);
   // Setting the state from code runs no command, unlike a click, so updateData is called by hand
   // to apply the mask.
   box(spread, 1)->setStateOn(true);
   spread->updateData();
   EXPECT_EQ(value("Thing", "spreadBits"), "0x00000002");
}

TEST_F(GuiInspectorTypesTest, BitMasksKeepToThirtyTwoBitsAndAnEmptyTableKeepsTheRowHeight)
{
   // Must exist before the inspector is shown, since the message about the flags that get no box
   // is expected from the making of the row.
   ConsoleTest::LevelCapture capture;
   inspectThings();
   GuiInspectorTypeBitMask32* wide = rowOf<GuiInspectorTypeBitMask32>("manyBits");
   ASSERT_NE(wide, nullptr);
   EXPECT_EQ(wide->getBitArray()->size(), 32u);
   std::string printed;
   for (const ConsoleTest::LevelCapture::Line& line : capture.all())
      printed += line.text + "\n";
   EXPECT_NE(printed.find("GuiInspectorTypeBitMask32 - the flags of field 'manyBits' after the first 32"),
             std::string::npos)
       << printed;
   // The last box is bit 31: the applied mask is negative as a signed number.
   static_cast<GuiCheckBoxCtrl*>(wide->getBitArray()->at(31))->setStateOn(true);
   // Bit 31 alone is 2147483648, which a signed 32-bit number holds as -2147483648. The object
   // must still read it back as 0x80000000, so no bit is lost on the way through the signed text.
   EXPECT_STREQ(wide->readEditorValue(), "-2147483648");
   wide->updateData();
   EXPECT_EQ(value("Thing", "manyBits"), "0x80000000");
   GuiInspectorTypeBitMask32* none = rowOf<GuiInspectorTypeBitMask32>("emptyBits");
   ASSERT_NE(none, nullptr);
   ASSERT_NE(none->getHeaderRow(), nullptr);
   // With no boxes to size the body by, the header must still have its 18 pixels; a height worked
   // out from the boxes alone could leave the row flat.
   EXPECT_EQ(none->getHeaderRow()->getExtent().y, 18);
}

TEST_F(GuiInspectorTypesTest, EditsOfThreeObjectsAreOneCompoundEditThroughEveryEditor)
{
   inspectThings(3, "tintI = \"1 2 3 4\"; animBits = 1; testMood = Calm;");
   const std::string t2 = id(named<SimObject>("Thing2")), t3 = id(named<SimObject>("Thing3"));
   struct Case
   {
      const char* field;
      const char* apply;
      const char* stored;
   };
   // In a colour, %f stands for the component's present value, so "1 2 3 4" with "%f*2" four times
   // becomes "2 4 6 8". The mask is applied as decimal 3 and read back in hexadecimal.
   const Case cases[] = {
       {"tintI", "%f*2 %f*2 %f*2 %f*2", "2 4 6 8"},
       {"testMood", "Angry", "Angry"},
       {"animBits", "3", "0x00000003"},
       {"matName", "Rock", "Rock"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.field);
      GuiInspectorField* found = rowOf(c.field);
      ASSERT_NE(found, nullptr);
      // Taken from the first object only. It can serve for restoring all three because they were
      // created with the same values.
      const std::string old0 = value("Thing", c.field);
      clearLog();
      Con::writeVariable("$row", found->getIdString());
      Con::writeVariable("$value", c.apply);
      eval("$row.apply($value);");
      for (const char* object : {"Thing", "Thing2", "Thing3"})
         EXPECT_EQ(value(object, c.field), c.stored) << object;
      // Field names are interned ignoring case: another class may have spelt one first.
      std::string text = log(), field = c.field;
      // Both the log and the field name are put into lower case, so the searches below do not
      // depend on which spelling was interned first.
      for (std::string* each : {&text, &field})
         for (char& ch : *each)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_EQ(text.rfind("begin mod:thing,", 0), 0u) << text;
      EXPECT_NE(text.find("mod:" + t2 + "," + field), std::string::npos) << text;
      EXPECT_NE(text.find("mod:" + t3 + "," + field), std::string::npos) << text;
      // The log must open with "begin", name every object in between and close with "end", so the
      // three changes form one step to undo.
      EXPECT_EQ(text.substr(text.size() - 4), "end ");
      // Applying the recorded old value without callbacks restores every object.
      Con::writeVariable("$value", old0.c_str());
      // Uses the same row as the edit, since applying a value does not replace it. All three
      // objects must return to the old value, not just the first.
      eval("$row.applyWithoutUndo($value);");
      for (const char* object : {"Thing", "Thing2", "Thing3"})
         EXPECT_EQ(value(object, c.field), old0) << object;
   }
}

TEST_F(GuiInspectorTypesTest, ASwatchCommandKeepsALongFieldNameWhole)
{
   eval("function TrackingInsp::onInspectorPreFieldModification(%this, %field, %index) {}"
        "new LongTintTestThing(Thing);");
   show("class = TrackingInsp;");
   eval("Insp.inspect(Thing);");
   pump();
   auto* tint = rowOf<GuiInspectorTypeColorF>(longTintName().c_str());
   ASSERT_NE(tint, nullptr);
   ASSERT_NE(tint->getSwatch(), nullptr);
   const std::string command = fieldOf(tint->getSwatch(), "command");
   // Cut at a fixed size, the command would end inside the name and run a different script.
   EXPECT_GT(command.size(), 2047u);
   // The name is searched for together with the quote and the arguments after it, so a name cut
   // short cannot match. The length check alone would not show where the text was cut.
   EXPECT_NE(command.find("(\"" + longTintName() + "\",\"(null)\"); getColorF("), std::string::npos);
   const std::string end = ".onInspectorDiscardFieldModification(); %unused=\");";
   // Needed before the subtraction below: the sizes are unsigned, so a command shorter than the
   // ending would wrap to a huge start position and substr would throw.
   ASSERT_GE(command.size(), end.size());
   EXPECT_EQ(command.substr(command.size() - end.size()), end);
}
