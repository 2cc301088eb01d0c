/*
 * Checks the unit datablock from several sides: its binary record, its enumerations, its script
 * fields and methods, and the generated module that reads and writes the same record. Records are
 * turned into byte strings, so they can be compared with stored files, cut short or read back
 * under a different version number. Versions 12 and 14 differ by one trailing byte, the silenced
 * flag, and the module follows the same rule. The closing table covers the choice of a unit's
 * model from its type, projectile and state.
 */
#include "game/world/gamePlayerData.h"
#include "console/dynamicTypes.h"
#include "console/scriptEval.h"
#include "console/scriptObjectTestSupport.h"
#include "game/gameTestSupport.h"
#include "game/world/timelineVocabulary.h"
#include "support/machineRootMount.h"
#include "support/testPaths.h"
#include "support/testSupport.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
// Reads in binary mode so that line endings and zero bytes arrive unchanged. A file that cannot be
// opened gives an empty string, which then fails the comparison with real output.
std::string fixture(const char* name)
{
   std::ifstream file(VL2Test::fixturePath("/game/") + name, std::ios::binary);
   std::stringstream text;
   text << file.rdbuf();
   return text.str();
}

// The version is handed in by the caller at both writing and reading, so the two sides must agree
// on it.
std::string recordOf(const GamePlayerData& data, S32 version)
{
   return GameTest::bytesOf([&](Stream& s) { data.writeRecord(s, version); });
}

class PlayerData : public GameTest::ManagerFixture
{
};

TEST_F(PlayerData, DefaultRecordMatchesGolden)
{
   GamePlayerData data;
   std::string record = recordOf(data, 14);
   EXPECT_EQ(record, fixture("defaultPlayerData14.bin"));
   // The name comes first in the record, and an empty one starts with a zero byte.
   EXPECT_EQ(record[0], 0) << "the name is empty before registration";
   EXPECT_EQ(recordOf(data, 12).size(), record.size() - 1) << "older records lack the silenced byte";
}

TEST_F(PlayerData, SaveLoadSaveIsIdentical)
{
   GamePlayerData source;
   // The values set here cover a name, an enumeration, a number, flags and an integer, all
   // different from a plain datablock, so a field that is skipped or swapped shows up in the
   // second save.
   source.name = gInternTable->intern("sniperDB");
   source.setWeaponType("sniper");
   source.maxRange = 2500.0f;
   source.silenced = true;
   source.radar = true;
   source.playerType = 2;
   std::string first = recordOf(source, 14);
   std::unique_ptr<MemStream> stream(GameTest::readerOf(first));
   GamePlayerData read;
   ASSERT_TRUE(read.readRecord(*stream, 14));
   // The weapon was set by its text, so this shows that reading also restores the numeric value
   // that goes with it.
   EXPECT_EQ(read.weaponTypeValue, GPWT_Sniper);
   EXPECT_EQ(read.maxRange, 2500.0f);
   EXPECT_TRUE(read.silenced);
   // Comparing whole records also covers the fields that have no check of their own above.
   EXPECT_EQ(recordOf(read, 14), first);
}

TEST_F(PlayerData, VersionGateOfTheLastByte)
{
   GamePlayerData source;
   // The added byte stands just past the end of the version 12 record, exactly where version 14
   // expects the silenced flag.
   std::string old = recordOf(source, 12) + std::string(1, '\x01');
   std::unique_ptr<MemStream> asNew(GameTest::readerOf(old));
   GamePlayerData read;
   ASSERT_TRUE(read.readRecord(*asNew, 14));
   EXPECT_TRUE(read.silenced) << "a version-12 record read as 14 takes the next byte";

   source.silenced = true;
   std::string current = recordOf(source, 14);
   std::unique_ptr<MemStream> asOld(GameTest::readerOf(current));
   GamePlayerData older;
   ASSERT_TRUE(older.readRecord(*asOld, 12));
   EXPECT_FALSE(older.silenced);
   // Reading as version 12 stops one byte early and leaves the flag unread, so whatever follows a
   // record would be misread if the wrong version were used.
   EXPECT_EQ(asOld->tell(), current.size() - 1);
}

TEST_F(PlayerData, TruncatedRecordIsRefused)
{
   GamePlayerData source;
   std::string record = recordOf(source, 14);
   // The cuts run from an empty stream to a record that lacks just its last byte, the silenced
   // flag. The casts give the list a single element type.
   for (size_t cut : {size_t(0), size_t(5), record.size() / 2, record.size() - 1})
   {
      std::string truncated = record.substr(0, cut);
      std::unique_ptr<MemStream> stream(GameTest::readerOf(truncated));
      GamePlayerData read;
      // A plain datablock has this flag off. Turning it on first makes it visible if a failed read
      // overwrites it.
      read.silenced = true;
      EXPECT_FALSE(read.readRecord(*stream, 14)) << cut;
      EXPECT_TRUE(read.silenced) << cut << ": a flag whose byte is missing keeps its value";
   }
}

TEST_F(PlayerData, EnumerationsAndMountNodes)
{
   EXPECT_EQ(parseWeaponType("grenade"), GPWT_Grenade);
   EXPECT_EQ(parseWeaponType("FLAMETHROWER"), GPWT_FlameThrower);
   // An unknown word gives the none value instead of an error, and a number outside the table
   // gives an empty name.
   EXPECT_EQ(parseWeaponType("laser"), GPWT_None);
   EXPECT_STREQ(weaponTypeName(21), "");
   EXPECT_STREQ(weaponTypeName(7), "MachineGun");
   // Two projectile values share the name Grenade. Text resolves to 2, while 11 also prints as
   // Grenade, so writing 11 as text and parsing it again yields 2.
   EXPECT_EQ(parseProjectileType("Grenade"), 2);
   EXPECT_STREQ(projectileTypeName(11), "Grenade");
   EXPECT_EQ(parsePlayerType("male"), 2);

   EXPECT_STREQ(getWeaponTypeMountNode(GPWT_Uzi), "Bip01 R Hand");
   SimTest::callFunction({"setWeaponTypeMountNode", "Uzi", "LeftHand"});
   // The differently cased name reaches the same entry, and the later call replaces the node set
   // by the earlier one.
   SimTest::callFunction({"setWeaponTypeMountNode", "uzi", "RightHandTwo"});
   EXPECT_STREQ(getWeaponTypeMountNode(GPWT_Uzi), "RightHandTwo");
}

// Scripts and the engine API reach the three enumerations as console types of their own, which
// read and write the same tables as the datablock's fields.
TEST_F(PlayerData, TheEnumerationsAreConsoleTypes)
{
   // In each row, text and parsed check one direction, value and formatted the other, and the two
   // need not match. The word robot parses to 0, and player type 3 formats as an empty string.
   const struct
   {
      const char* typeName;
      const char* doc;
      const char* text;
      S32 parsed;
      S32 value;
      const char* formatted;
   } rows[] = {
       {"TypeGamePlayerDataWeaponType", "Weapon type for players.\n\n@ingroup GamePlayer", "flamethrower",
        GPWT_FlameThrower, GPWT_MachineGun, "MachineGun"},
       {"TypeGamePlayerDataProjectileType", "Projectile type for players.\n\n@ingroup GamePlayer", "GRENADE",
        2, 11, "Grenade"},
       {"TypeGamePlayerDataPlayerType", "Player type for players.\n\n@ingroup GamePlayer", "female", 1, 3,
        ""},
       {"TypeGamePlayerDataPlayerType", "Player type for players.\n\n@ingroup GamePlayer", "robot", 0, 2,
        "Male"},
   };
   for (const auto& row : rows)
   {
      ConsoleBaseType* type = ConsoleBaseType::lookupByName(row.typeName);
      ASSERT_NE(type, nullptr) << row.typeName;
      ASSERT_NE(type->engineType(), nullptr) << row.typeName;
      EXPECT_STREQ(type->engineType()->docString(), row.doc) << row.typeName;
      // Starting from -1 proves that the parser stored a result even where the expected value is
      // 0.
      S32 value = -1;
      const char* argv[] = {row.text};
      Con::parseTypedValue(type->typeId(), &value, 0, 1, argv, nullptr, 0);
      EXPECT_EQ(value, row.parsed) << row.typeName << " " << row.text;
      S32 shown = row.value;
      EXPECT_STREQ(Con::formatTypedValue(type->typeId(), &shown, 0, nullptr, 0), row.formatted)
          << row.typeName << " " << row.value;
   }
}

// A host sets a mount node by weapon type value, and fields refer to the two classes by id or name.
TEST_F(PlayerData, TheMountNodeExportAndTheReferenceTypes)
{
   // The exported function takes the enumeration itself, whereas the script call names the weapon
   // type in text.
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnsetWeaponTypeMountNode"),
                "void setWeaponTypeMountNode(GamePlayerDataWeaponType type, const char *mountName)");
   for (const char* name : {"TypeGamePlayerDataRef", "TypePlayerAnimDataRef"})
      EXPECT_NE(ConsoleBaseType::lookupByName(name), nullptr) << name;
}

TEST_F(PlayerData, RegistrationListsOnceAndDerivesRanges)
{
   GamePlayerData* first = new GamePlayerData();
   first->assignName("machineGunTestDB");
   // The range has to be set before registration, since that is when 300 is squared to 90000.
   first->maxRange = 300.0f;
   ASSERT_TRUE(first->registerWithSim());
   EXPECT_EQ(first->maxRangeSquared, 90000.0f);
   EXPECT_EQ(manager->findPlayerData("machineGunTestDB"), first);
   // Registration also copies the object's name into the name field that the record stores.
   EXPECT_STREQ(first->name, "machineGunTestDB");

   SimTest::callMethod(first, {"addHologram", "partA", "nodeA"});
   // Adding the same pair twice keeps both entries, as the list does not look for duplicates.
   SimTest::callMethod(first, {"addHologram", "partA", "nodeA"});
   EXPECT_EQ(first->holograms.size(), 2u);

   // Setting the field by text after registration still updates the numeric weapon type, unlike
   // the squared range below.
   first->storeFieldValue(gInternTable->intern("weaponType"), nullptr, "Shotgun");
   EXPECT_EQ(first->weaponTypeValue, GPWT_Shotgun);
   first->maxRange = 10.0f;
   EXPECT_EQ(first->maxRangeSquared, 90000.0f) << "the squares are derived once";
   // Deleting removes the datablock from the manager's lookup, so the pointer must not be used
   // after this.
   first->deleteObject();
   EXPECT_EQ(manager->findPlayerData("machineGunTestDB"), nullptr);
}

// dumpHolograms prints one line per attached hologram in the order added, and nothing for none.
TEST_F(PlayerData, DumpHologramsListsEachPairInOrder)
{
   GamePlayerData* data = new GamePlayerData();
   ASSERT_TRUE(data->registerWithSim());
   VL2Test::ConsoleCapture capture;
   SimTest::callMethod(data, {"dumpHolograms"});
   EXPECT_FALSE(capture.contains("Hologram:"));
   SimTest::callMethod(data, {"addHologram", "dumpPartTestA", "dumpNodeTestA"});
   SimTest::callMethod(data, {"addHologram", "dumpPartTestB", "dumpNodeTestB"});
   SimTest::callMethod(data, {"dumpHolograms"});
   std::vector<std::string> listed;
   // Other console output is skipped by looking for the exact prefix. Lines are then lowered, so
   // the comparison covers order and content but not the letter case of the names.
   for (const std::string& line : capture.lines())
      if (line.find("Hologram:") != std::string::npos)
         listed.push_back(VL2Test::lowerCase(line));
   EXPECT_EQ(listed, (std::vector<std::string>{"hologram: dumpparttesta dumpnodetesta",
                                               "hologram: dumpparttestb dumpnodetestb"}));
   data->deleteObject();
}

// Scripts define a datablock's methods on its name, often after the datablock was made.
TEST_F(PlayerData, MethodsDefinedOnTheNameLaterReachTheDatablock)
{
   GamePlayerData* data = new GamePlayerData();
   data->assignName("lateMethodsTestDB");
   ASSERT_TRUE(data->registerWithSim());
   // The function is defined after registration, so the call succeeds only if the datablock is
   // already tied to the namespace of its name.
   Con::evaluateScript("function lateMethodsTestDB::answer(%this) { return 7; }");
   EXPECT_STREQ(Con::evaluateScript("return lateMethodsTestDB.answer();"), "7");
   data->deleteObject();
}

TEST_F(PlayerData, TheOverlayValuesAreScriptFieldsOutsideTheRecord)
{
   GamePlayerData data;
   // The record is taken before any overlay field changes, which lets the last check prove that
   // none of the three reaches the file.
   const std::string before = recordOf(data, 14);
   EXPECT_FALSE(data.hideOrderIcon);
   EXPECT_EQ(data.reticleAimBase, 0.0f);
   EXPECT_EQ(data.reticleAimSpread, 1000.0f);
   data.storeFieldValue(gInternTable->intern("hideOrderIcon"), nullptr, "1");
   data.storeFieldValue(gInternTable->intern("reticleAimBase"), nullptr, "250");
   data.storeFieldValue(gInternTable->intern("reticleAimSpread"), nullptr, "600.5");
   EXPECT_TRUE(data.hideOrderIcon);
   EXPECT_EQ(data.reticleAimBase, 250.0f);
   EXPECT_EQ(data.reticleAimSpread, 600.5f);
   EXPECT_EQ(recordOf(data, 14), before) << "files keep their format";
}

TEST_F(PlayerData, GeneratedModuleMatchesGolden)
{
   for (S32 version : {14, 12})
   {
      std::string module =
          GameTest::bytesOf([&](Stream& s) { GamePlayerData::writeServerSerializationModule(s, version); });
      std::string golden =
          fixture(version == 14 ? "gamePlayerDataSerialization14.rb" : "gamePlayerDataSerialization12.rb");
      EXPECT_EQ(module, golden) << version;
      // The spelling inside this search text has to match the generated method name letter for
      // letter.
      size_t start = module.find("def read_serialzed_values(stream, version)\n");
      size_t end = module.find("end\ndef write_serialized_values");
      ASSERT_NE(start, std::string::npos);
      std::string readMethod = module.substr(start, end - start);
      // The slice holds the def line and the body but not the closing end, so subtracting one
      // leaves the body lines: 108 for version 14, and 107 for version 12, which does not read
      // silenced.
      EXPECT_EQ(std::count(readMethod.begin(), readMethod.end(), '\n') - 1, version == 14 ? 108 : 107);
      EXPECT_NE(module.find("def init_serialized_values\nend\n"), std::string::npos);
   }
   EXPECT_NE(fixture("gamePlayerDataSerialization14.rb")
                 .find("@data.silenced = stream.read(1).unpack('C')[0] != 0\nend"),
             std::string::npos);
}

// A script asks any unit datablock for the module: the same text whatever the datablock holds; a
// file that cannot be made gives nothing and prints nothing.
TEST_F(PlayerData, AScriptWritesTheModuleOfAVersion)
{
   VL2Test::TempFolder folder;
   VL2Test::MachineRootMount root;
   GamePlayerData* data = new GamePlayerData();
   ASSERT_TRUE(data->registerWithSimNamed("fixtureModuleWriter"));
   Sim::rootGroup()->addObject(data);
   // Changing a field shows that the output depends on the version alone, because the result is
   // still compared with the same stored module.
   data->maxTTA = 1234;
   const std::string written = folder.file("module12.rb");
   Con::evaluateScript(
       ("fixtureModuleWriter.dumpServerSerializationMethod(\"" + written + "\", \"12\");").c_str());
   // Comparing inside EXPECT_TRUE keeps a failure from printing both long texts.
   EXPECT_TRUE(VL2Test::readFileText(written) == fixture("gamePlayerDataSerialization12.rb"));

   VL2Test::ConsoleCapture capture;
   // A plain file takes the place of the folder in the path, so creating a module beneath it must
   // fail.
   folder.write("plain", "a file, not a folder");
   const std::string nowhere = folder.file("plain/module.rb");
   Con::evaluateScript(
       ("fixtureModuleWriter.dumpServerSerializationMethod(\"" + nowhere + "\", 14);").c_str());
   EXPECT_TRUE(capture.lines().empty());
   EXPECT_TRUE(VL2Test::readFileText(nowhere).empty());
   data->deleteObject();
}

TEST_F(PlayerData, InterstateVariables)
{
   const struct
   {
      const char* variable;
      const char* value;
   } rows[] = {{"$ISS_Anchor", "0"},
               {"$ISS_Idle", "1"},
               {"$ISS_Batdown_Loop", "50"},
               {"$ISS_StandScore_CelebMidZone", "73"}};
   for (const auto& row : rows)
      EXPECT_STREQ(Con::readVariable(row.variable), row.value) << row.variable;
   // State 73 is the highest one checked with a variable, and 74 has no name, so the lookup
   // returns an empty string instead of null.
   EXPECT_STREQ(getInterstateName(74), "");
   PlayerAnimData* anims = SimTest::make<PlayerAnimData>("standardAnimDBTest");
   // The state name in the field picks the row and the array index picks the column: $ISS_Idle is
   // 1, so index 3 lands in animList[1][3].
   anims->storeFieldValue(gInternTable->intern("animList_ISS_Idle"), "3", "idleLoop");
   EXPECT_STREQ(anims->animList[1][3], "idleLoop");
   anims->deleteObject();
}
} // namespace

TEST(UnitModelTable, ByPlayerTypeStateAndShield)
{
   struct Case
   {
      S32 playerType;
      S32 projectileType;
      bool alive;
      bool variantB;
      const char* model;
      bool shield;
   };
   // Among living units, projectile type 9 gives types 1 and 2 the female soldier model with a
   // shield, but leaves type 0 unchanged. Type 3 has no living model. Dead units have no shield,
   // whatever the projectile, and type 5 gets the male body.
   const Case cases[] = {
       {0, 0, true, false, "art/shapes/soldier.dts", false},
       {1, 0, true, false, "art/shapes/civilian_female.dts", false},
       {2, 0, true, false, "art/shapes/civilian_male.dts", false},
       {1, 9, true, false, "art/shapes/soldier_female.dts", true},
       {2, 9, true, false, "art/shapes/soldier_female.dts", true},
       {0, 9, true, false, "art/shapes/soldier.dts", false},
       {3, 0, true, false, nullptr, false},
       {0, 0, false, false, "art/shapes/male_dead.dts", false},
       {0, 0, false, true, "art/shapes/male_deadb.dts", false},
       {1, 0, false, false, "art/shapes/female_dead.dts", false},
       {1, 9, false, true, "art/shapes/female_deadb.dts", false},
       {2, 0, false, false, "art/shapes/male_dead.dts", false},
       {5, 0, false, false, "art/shapes/male_dead.dts", false},
   };
   for (const Case& c : cases)
   {
      GamePlayerData data;
      data.playerType = c.playerType;
      data.projectileType = c.projectileType;
      // The flag starts as the opposite of the expected answer, so the check passes only if choose
      // writes it, even when it returns no model.
      bool shield = !c.shield;
      const char* model = UnitModelPaths::choose(data, c.alive, c.variantB, &shield);
      SCOPED_TRACE(testing::Message() << "type " << c.playerType << " projectile " << c.projectileType
                                      << " alive " << c.alive << " variant B " << c.variantB);
      // This comparison accepts two null pointers as equal, which the row without a model relies
      // on.
      EXPECT_STREQ(model, c.model);
      EXPECT_EQ(shield, c.shield);
   }
}
