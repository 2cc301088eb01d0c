/*
 * Drives a Settings object through its script methods and checks what it stores, finds, writes to
 * XML and reads back. Settings are kept as dynamic fields under their full group path, so the
 * tests compare what the methods return with the fields themselves. A default is a field of its
 * own, named after the setting with "_default" added. The round-trip tests write, clear or change
 * the settings in memory, and then read, so that the values checked come from the file.
 */
#include "util/settings.h"
#include "support/testPaths.h"

#include "console/scriptTestSupport.h"
#include "console/simFieldDictionary.h"
#include "support/outsideReaders.h"

#include <algorithm>
#include <string>
#include <vector>

using ScriptRunTest::ScriptFixture;

namespace
{
class SettingsTest : public ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptFixture::SetUp();
      mSettings = SimTest::make<Settings>("TestSettings");
      setFile(mFolder.file("settings.xml"));
   }

   // Stores into the object's own "file" field, which is separate from a setting of that name made
   // with setValue.
   void setFile(const std::string& path)
   {
      mSettings->storeFieldValue(ConsoleTest::intern("file"), nullptr, path.c_str());
   }
   std::string call(std::initializer_list<const char*> args) { return SimTest::callMethod(mSettings, args); }
   // Looks up the raw field by its full name, past the current group and any default. A missing
   // field and an empty one both come back as "".
   std::string field(const char* name)
   {
      SimFieldDictionary* fields = mSettings->getFieldDictionary();
      const char* value = fields ? fields->valueOf(ConsoleTest::intern(name)) : nullptr;
      return value ? value : "";
   }

   VL2Test::TempFolder mFolder;
   Settings* mSettings = nullptr;
};
} // namespace

TEST_F(SettingsTest, GroupsMakeFullNames)
{
   call({"beginGroup", "SettingsGrid"});
   call({"setValue", "snap", "1"});
   EXPECT_EQ(field("SettingsGrid/snap"), "1");
   EXPECT_EQ(call({"getCurrentGroups"}), "SettingsGrid");
   EXPECT_EQ(call({"value", "snap"}), "1");
   call({"beginGroup", "SettingsSub"});
   EXPECT_EQ(call({"getCurrentGroups"}), "SettingsGrid/SettingsSub");
   call({"endGroup"});
   call({"endGroup"});
   // Two groups were opened, so this third call finds none to close. It must do no harm: the full
   // name below still resolves from the top.
   call({"endGroup"});
   EXPECT_EQ(call({"value", "SettingsGrid/snap"}), "1");
   call({"beginGroup", "SettingsOuter"});
   // The "true" drops the groups already open, so the path is SettingsRestart and not
   // SettingsOuter/SettingsRestart.
   call({"beginGroup", "SettingsRestart", "true"});
   EXPECT_EQ(call({"getCurrentGroups"}), "SettingsRestart");
}

TEST_F(SettingsTest, DefaultsStandInForMissingValues)
{
   call({"setDefaultValue", "a", "5"});
   EXPECT_EQ(call({"value", "a"}), "5");
   call({"setValue", "a", "7"});
   EXPECT_EQ(call({"value", "a"}), "7");
   call({"remove", "a"});
   EXPECT_EQ(call({"value", "a"}), "5");
   call({"setValue", "a", "7"});
   // "false" acts like leaving the argument out: the value goes and the default 5 shows again.
   // With "true" the default goes as well, and the caller's fallback is returned.
   call({"remove", "a", "false"});
   EXPECT_EQ(call({"value", "a"}), "5");
   call({"remove", "a", "true"});
   EXPECT_EQ(call({"value", "a", "fallback"}), "fallback");

   call({"setValue", "b", "1"});
   call({"setValue", "b"});
   EXPECT_EQ(field("b"), "");
}

TEST_F(SettingsTest, RemoveTakesTheFullNameAndAnEmptyOneEverything)
{
   call({"setValue", "SettingsGrid/snap", "1"});
   call({"setValue", "SettingsGrid/size", "2"});
   call({"setValue", "settingsTop", "3"});
   call({"setDefaultValue", "settingsTop", "4"});
   call({"beginGroup", "SettingsGrid"});
   // The current group is put in front, giving SettingsGrid/SNAP, which names the snap setting
   // because case does not count.
   call({"remove", "SNAP"});
   EXPECT_EQ(field("SettingsGrid/snap"), "");
   EXPECT_EQ(field("SettingsGrid/size"), "2");
   // Inside a group an empty name is the group's own name, which holds no setting.
   call({"remove", ""});
   EXPECT_EQ(field("SettingsGrid/size"), "2");
   call({"endGroup"});
   // With no group it names every setting, defaults included.
   call({"remove", ""});
   EXPECT_EQ(field("SettingsGrid/size"), "");
   EXPECT_EQ(field("settingsTop"), "");
   EXPECT_EQ(field("settingsTop_default"), "");
}

TEST_F(SettingsTest, ASettingNamedLikeAFieldStaysASetting)
{
   call({"setValue", "file", "elsewhere.xml"});
   EXPECT_EQ(field("file"), "elsewhere.xml");
   // lookupFieldValue still finds the path set by the fixture, so a setting called "file" does not
   // redirect where the object reads and writes.
   EXPECT_EQ(std::string(mSettings->lookupFieldValue(ConsoleTest::intern("file"), nullptr)),
             mFolder.file("settings.xml"));
}

// Giving c a default removes the field c_type, even though it was stored as a setting in its own
// right.
TEST_F(SettingsTest, SettingDefaultDropsTheTypeField)
{
   call({"setValue", "c_type", "TypeBool"});
   call({"setDefaultValue", "c", "1"});
   EXPECT_EQ(field("c_type"), "");
}

TEST_F(SettingsTest, WriteBuildsNestedGroupsAndLeavesDefaultsOut)
{
   // Names of their own: names are interned without regard to case and keep their first spelling.
   call({"setValue", "settingsTop", "t"});
   call({"setValue", "SettingsGrid/snapSize", "1"});
   // The value 1 and this default 4 exist side by side in memory; the comparison with the fixture
   // file covers the whole text, so a default written by mistake would show.
   call({"setDefaultValue", "SettingsGrid/snapSize", "4"});
   call({"setValue", "SettingsGrid/SettingsSub/deepValue", "d & <e>"});
   EXPECT_EQ(call({"write"}), "1");
   EXPECT_EQ(ConsoleTest::readFile(mFolder.file("settings.xml")),
             ConsoleTest::readFile(VL2Test::fixturePath("/util/settings.xml")));
}

TEST_F(SettingsTest, ReadKeepsDefaultsAndReplacesEverythingElse)
{
   call({"setValue", "x/y/z", "1"});
   // The empty part between the slashes does not survive the file: the setting reads back as a/b.
   call({"setValue", "a//b", "2"});
   EXPECT_EQ(call({"write"}), "1");

   // Set after the write, so neither this nor the default below is in the file. Reading drops the
   // plain value and keeps the default.
   call({"setValue", "stale", "3"});
   call({"setDefaultValue", "kept", "4"});
   EXPECT_EQ(call({"read"}), "1");
   EXPECT_EQ(field("x/y/z"), "1");
   EXPECT_EQ(field("a/b"), "2");
   EXPECT_EQ(field("stale"), "");
   EXPECT_EQ(field("kept_default"), "4");
}

TEST_F(SettingsTest, WriteAndReadFailWithoutSettingsOrFile)
{
   EXPECT_EQ(call({"write"}), "0");
   EXPECT_EQ(call({"read"}), "0");

   mFolder.write("other.xml",
                 "<?xml version=\"1.0\" ?>\n<SomeoneElse><Setting name=\"q\">1</Setting></SomeoneElse>\n");
   setFile(mFolder.file("other.xml"));
   call({"setValue", "q", "old"});
   // The root element belongs to something else, so the read fails and does not load its q. The
   // old q is gone all the same: a failed read does not bring back the earlier settings.
   EXPECT_EQ(call({"read"}), "0");
   EXPECT_EQ(field("q"), "");
}

TEST_F(SettingsTest, SearchesMatchGroupPartsShallowOrDeep)
{
   // A search for "x" takes the setting x itself and those directly in the group x; x/y/c needs
   // the deep search, and x_default is passed over as a default.
   for (const char* name : {"x/a", "x/b", "x/y/c", "x_default", "x"})
      call({"setValue", name, "1"});
   std::vector<std::string> found;
   // An empty name ends the search. The results are sorted because their order is not part of the
   // check.
   for (std::string name = call({"findFirstValue", "x"}); !name.empty(); name = call({"findNextValue"}))
      found.push_back(name);
   std::sort(found.begin(), found.end());
   EXPECT_EQ(found, (std::vector<std::string>{"x", "x/a", "x/b"}));

   found.clear();
   for (std::string name = call({"findFirstValue", "x", "true"}); !name.empty();
        name = call({"findNextValue"}))
      found.push_back(name);
   std::sort(found.begin(), found.end());
   EXPECT_EQ(found, (std::vector<std::string>{"x", "x/a", "x/b", "x/y/c"}));

   EXPECT_EQ(call({"findFirstValue", "nothing"}), "");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "findFirstValue() : Pattern not found"));
   EXPECT_EQ(call({"findNextValue"}), "");
   EXPECT_EQ(call({"findFirstValue"}), "");
}

// Checks both sides of the nesting limit: 5000 groups are refused with the existing file left as
// it was, and exactly 998 are written and read back.
TEST_F(SettingsTest, SettingsNestedTooDeepForAFileAreNotWritten)
{
   mFolder.write("settings.xml", "<old/>");
   std::string name;
   for (int i = 0; i < 5000; i++)
      name += "g/";
   name += "value";
   call({"setValue", name.c_str(), "1"});
   mCapture.clear();
   EXPECT_EQ(call({"write"}), "0");
   const auto& lines = mCapture.all();
   EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                           [](const ConsoleTest::LevelCapture::Line& line)
                           {
                              // The message repeats the very long name, so just its start and the
                              // text after the name are checked.
                              return line.text.rfind("Settings::write - g/g/", 0) == 0 &&
                                     line.text.find("nests more than 998 groups deep; nothing was written") !=
                                         std::string::npos;
                           }));
   EXPECT_EQ(ConsoleTest::readFile(mFolder.file("settings.xml")), "<old/>");

   // As deep as a file holds: written and read back.
   call({"remove", ""});
   name.clear();
   for (int i = 0; i < 998; i++)
      name += "g/";
   name += "value";
   call({"setValue", name.c_str(), "deep"});
   EXPECT_EQ(call({"write"}), "1");
   call({"remove", ""});
   EXPECT_EQ(call({"read"}), "1");
   EXPECT_EQ(field(name.c_str()), "deep");
}

TEST_F(SettingsTest, EveryValueReadsBackAsItWasWritten)
{
   // These are values that XML handling could alter: blanks alone, runs of spaces, a tab and a
   // newline, text that looks like a character reference, and UTF-8 bytes.
   const struct
   {
      const char* name;
      const char* value;
   } settings[] = {{"v0", " "},
                   {"v1", "  two  spaces  "},
                   {"v2", "tab\tand\nline"},
                   {"v3", "&#x41; & <b> \"quoted\""},
                   {"v4", "caf\xC3\xA9"}};
   for (const auto& setting : settings)
      call({"setValue", setting.name, setting.value});
   EXPECT_EQ(call({"write"}), "1");
   const std::string xmllint = VL2Test::findProgram("xmllint");
   // A missing xmllint fails the test just when peers are required; otherwise the outside check is
   // skipped and the round trip still runs.
   EXPECT_TRUE(!xmllint.empty() || !VL2Test::peersRequired())
       << "xmllint is not installed, and VL2_REQUIRE_PEERS is set (scripts/install-deps installs "
          "libxml2-utils)";
   std::string output;
   if (!xmllint.empty())
   {
      EXPECT_TRUE(VL2Test::readerAccepts(xmllint, {"--noout"}, mFolder.file("settings.xml"), output))
          << output;
   }
   // Empties the object first, so the values compared below can come from the file alone.
   call({"remove", ""});
   EXPECT_EQ(call({"read"}), "1");
   for (const auto& setting : settings)
      EXPECT_EQ(field(setting.name), setting.value) << setting.name;
}
