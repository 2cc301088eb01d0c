// The settings objects of the building generator: their engine exports, defaults seen from the
// engine side and the console types that name them.

#include "game/levelgen/levelGenSettings.h"
#include "game/levelgen/roomLightProfile.h"

#include "console/scriptEval.h"
#include "console/scriptObjectTestSupport.h"
#include "console/scriptObjects.h"
#include "console/simObjectTypes.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Checks the building generator's settings and room light profiles from three sides: the exported
// engine functions, the console types that convert between names and pointers, and script itself.
// The fixture holds one LevelGenSettings object named Town, which script and type lookups reach by
// that name. Further objects are made inside a test and deleted there. Names read back from the
// console are often compared in lower case, since the spelling returned need not be the one
// written.
class GenerationSettings : public ConsoleTest::ScriptObjectFixture<LevelGenSettings>
{
protected:
   GenerationSettings() : ScriptObjectFixture("Town") {}
   void TearDown() override
   {
      // Deletes Town while the base fixture is still up. Other objects are not covered here, so a
      // test that makes one has to delete it.
      mObject->deleteObject();
      ScriptObjectFixture::TearDown();
   }

   // Sends argv through the named type's parser into value, then returns what the type's formatter
   // makes of it, so one call covers both directions. Just the address of value is passed on, so T
   // must be the storage that typeName works with, and typeName must be registered.
   template<class T> std::string setAndRead(const char* typeName, T& value, std::vector<const char*> argv)
   {
      S32 type = ConsoleBaseType::lookupByName(typeName)->typeId();
      Con::parseTypedValue(type, &value, 0, S32(argv.size()), argv.data(), nullptr, 0);
      return Con::formatTypedValue(type, &value, 0, nullptr, 0);
   }
};

TEST_F(GenerationSettings, ExportsMakeRegisteredObjectsWithTheirDefaults)
{
   // The prototypes are compared as exact text. The casts further down rely on these signatures,
   // so a changed return type or parameter list shows up here first.
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnLevelGenSettings_create"), "LevelGenSettings* create()");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnRoomLightProfile_create"), "RoomLightProfile* create()");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnLevelGenSettings_staticGetType"),
                "const EngineTypeInfo* staticGetType()");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnRoomLightProfile_staticGetType"),
                "const EngineTypeInfo* staticGetType()");
   typedef const EngineTypeInfo* (*GetType)();
   // Calling through the exported address must give the same type info pointer as the direct call,
   // not merely an equal description.
   EXPECT_EQ(GetType(ConsoleTest::findExport("fnLevelGenSettings_staticGetType")->address())(),
             LevelGenSettings::staticGetType());
   EXPECT_EQ(GetType(ConsoleTest::findExport("fnRoomLightProfile_staticGetType")->address())(),
             RoomLightProfile::staticGetType());

   typedef LevelGenSettings* (*CreateSettings)();
   LevelGenSettings* settings =
       CreateSettings(ConsoleTest::findExport("fnLevelGenSettings_create")->address())();
   ASSERT_NE(settings, nullptr);
   EXPECT_TRUE(settings->isProperlyAdded());
   // The new object comes back with one reference already counted, and it is ended with
   // deleteObject instead of a release.
   EXPECT_EQ(settings->refCount(), 1u);
   for (const WallOpeningSettings& kind : settings->wallKinds)
   {
      EXPECT_EQ(kind.doorChance, 0.0f);
      EXPECT_EQ(kind.distBetweenMultDoorsMin, -1.0f);
      EXPECT_EQ(kind.distBetweenMultDoorsMax, -1.0f);
      EXPECT_STREQ(kind.wallStyle, "");
   }
   for (RoomLightProfile* profile : settings->roomLightProfiles)
      EXPECT_EQ(profile, nullptr);
   // TearDown deletes just mObject, so this second settings object has to go here.
   settings->deleteObject();

   typedef RoomLightProfile* (*CreateProfile)();
   RoomLightProfile* profile =
       CreateProfile(ConsoleTest::findExport("fnRoomLightProfile_create")->address())();
   ASSERT_NE(profile, nullptr);
   EXPECT_TRUE(profile->isProperlyAdded());
   EXPECT_EQ(profile->refCount(), 1u);
   EXPECT_STREQ(profile->lightingType, "central");
   EXPECT_EQ(profile->maxNLights, 2);
   EXPECT_TRUE(profile->castsShadows);
   profile->deleteObject();
}

TEST_F(GenerationSettings, ConsoleTypesFindOnlyTheirClass)
{
   RoomLightProfile* lights = SimTest::make<RoomLightProfile>("Lamps");
   // This object exists but has the wrong class, so the empty results below come from the class
   // check and not from a name that finds nothing.
   ScriptObject* other = SimTest::make<ScriptObject>("NotSettings");

   RoomLightProfile* pointer = nullptr;
   EXPECT_EQ(setAndRead("TypeRoomLightProfile", pointer, {"Lamps"}), "Lamps");
   EXPECT_EQ(pointer, lights);
   // The pointer still holds Lamps from the step before. A name of the wrong class must clear it,
   // not leave the old value standing.
   EXPECT_EQ(setAndRead("TypeRoomLightProfile", pointer, {"NotSettings"}), "");
   EXPECT_EQ(pointer, nullptr);
   // Set again because the refused name has just cleared it.
   pointer = lights;
   {
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(setAndRead("TypeRoomLightProfile", pointer, {"Lamps", "NotSettings"}), "Lamps");
      EXPECT_TRUE(capture.contains("Cannot set multiple args to a single ConsoleObject*."));
   }

   // One SimObjectRef serves both Ref types, so which class is accepted depends on the type name
   // passed, not on the variable.
   SimObjectRef reference;
   // The object is given by its id but reads back as its name.
   EXPECT_EQ(VL2Test::lowerCase(setAndRead("TypeLevelGenSettingsRef", reference, {mObject->getIdString()})),
             "town");
   EXPECT_EQ(setAndRead("TypeLevelGenSettingsRef", reference, {"NotSettings"}), "");
   EXPECT_EQ(setAndRead("TypeRoomLightProfileRef", reference, {"Lamps"}), "Lamps");

   LevelGenSettings* settingsPointer = nullptr;
   EXPECT_EQ(VL2Test::lowerCase(setAndRead("TypeLevelGenSettings", settingsPointer, {"Town"})), "town");
   EXPECT_EQ(settingsPointer, mObject);
   other->deleteObject();
   lights->deleteObject();
}
} // namespace

namespace
{
// The settings keep no pointer to a deleted room light profile: that entry then reads empty and
// the others keep theirs.
TEST_F(GenerationSettings, ADeletedRoomLightProfileLeavesItsEntryEmpty)
{
   // Entries 0 and 2 are filled and the profile in entry 2 is deleted within the same script, so
   // entry 0 can show that clearing touches just the matching entry.
   Con::evaluateScript("new RoomLightProfile(KeptLamps); new RoomLightProfile(GoneLamps);"
                       "Town.roomLightProfiles[0] = KeptLamps; Town.roomLightProfiles[2] = GoneLamps;"
                       "GoneLamps.delete();");
   LevelGenSettings* settings = mObject;
   EXPECT_EQ(settings->roomLightProfiles[2], nullptr);
   EXPECT_STREQ(Con::evaluateScript("return Town.roomLightProfiles[2];"), "");
   EXPECT_STREQ(Con::evaluateScript("return Town.roomLightProfiles[0];"), "KeptLamps");
   // This removes the remaining profile and also checks the first entry of the array.
   Con::evaluateScript("KeptLamps.delete();");
   EXPECT_EQ(settings->roomLightProfiles[0], nullptr);
}
} // namespace

namespace
{
TEST_F(GenerationSettings, AProfileMadeByScriptHasItsDefaultsAndOnlyItsOwnFields)
{
   Con::evaluateScript("new RoomLightProfile(PlainLamps);");
   RoomLightProfile* profile = dynamic_cast<RoomLightProfile*>(Sim::lookupObject("PlainLamps"));
   // The cast gives null for a missing object as well as for one of another class, so both stop
   // the test before profile is used.
   ASSERT_NE(profile, nullptr);
   // The rows must stand in the order of the class's field list, because the names are compared as
   // a sequence at the end. Values are the text script sees, so a true flag is written as 1.
   const std::pair<const char*, const char*> defaults[] = {
       {"chance", "1"},
       {"minRoomSize", "-1"},
       {"maxRoomSize", "-1"},
       {"minNLights", "1"},
       {"maxNLights", "2"},
       {"lightingType", "central"},
       {"lightDistFromWall", "15"},
       {"material", "DefaultGameLightMaterial"},
       {"minLightBrightness", "200"},
       {"maxLightBrightness", "250"},
       {"minLightRange", "100"},
       {"maxLightRange", "150"},
       {"lightRangeRoomSizeModifier", "-1"},
       {"isOutsideCornerLight", "0"},
       {"castsShadows", "1"},
   };
   std::vector<std::string> listed;
   // Entries without a name are skipped, as they have nothing to compare.
   for (const ConsoleField& field : profile->getFieldList())
      if (field.name)
         listed.push_back(VL2Test::lowerCase(field.name));
   std::vector<std::string> expected;
   for (const auto& [field, value] : defaults)
   {
      expected.push_back(VL2Test::lowerCase(field));
      EXPECT_EQ(VL2Test::lowerCase(Con::evaluateScriptFormatted("return PlainLamps.%s;", field)),
                VL2Test::lowerCase(value))
          << field;
   }
   // The loop above checks just the fields in the table. This comparison also catches a field that
   // was added, dropped or moved.
   EXPECT_EQ(listed, expected);

   // Any other lighting kind is kept as written (names are interned without regard to case).
   Con::evaluateScript("PlainLamps.lightingType = \"spotlight\";");
   EXPECT_EQ(VL2Test::lowerCase(profile->lightingType), "spotlight");
   profile->deleteObject();
}
} // namespace
