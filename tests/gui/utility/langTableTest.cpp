// Language tables through their script face, over language files the tests write: which language
// becomes default and current, the fallback to the default language, the activation messages,
// strings loaded and unloaded as languages change, the core table, a record cut short at the end of
// a file, and the variable a mod's table is found through.

#include "gui/utility/langTable.h"

#include "console/console.h"
#include "console/simTestSupport.h"
#include "core/stream/memStream.h"
#include "gui/guiTestSupport.h"

#include <fstream>
#include <string>
#include <vector>

namespace
{
/// The bytes of a language file: each string as one length byte and its bytes.
std::string records(const std::vector<std::string>& strings)
{
   std::string bytes;
   for (const std::string& s : strings)
   {
      bytes += char(U8(s.size()));
      bytes += s;
   }
   return bytes;
}

class LangTableTest : public GuiTest::GuiFixture
{
protected:
   void afterProfiles() override { eval("new LangTable(Table);"); }
   void writeFile(const std::string& name, const std::string& bytes)
   {
      std::ofstream out(gameFile(name), std::ios::binary);
      out << bytes;
   }
   std::string call(std::initializer_list<const char*> args)
   {
      return SimTest::callMethod(named<LangTable>("Table"), args);
   }
   std::vector<std::string> languageLines()
   {
      std::vector<std::string> lines;
      for (const std::string& line : takeLines())
         if (line.rfind("Language ", 0) == 0)
            lines.push_back(line);
      return lines;
   }
};
} // namespace

TEST_F(LangTableTest, TheFirstLanguageIsDefaultAndCurrentAndOthersFallBackToIt)
{
   writeFile("en.lso", records({"Yes", "No", "Cancel"}));
   writeFile("de.lso", records({"Ja", "Nein"}));
   takeLines();
   EXPECT_EQ(call({"addLanguage", "en.lso", "English"}), "0");
   EXPECT_EQ(languageLines(), (std::vector<std::string>{"Language English [en.lso] activated."}));
   EXPECT_EQ(call({"addLanguage", "de.lso", "Deutsch"}), "1");
   EXPECT_TRUE(languageLines().empty());
   EXPECT_EQ(call({"getNumLang"}), "2");
   EXPECT_EQ(call({"getCurrentLanguage"}), "0");

   call({"setCurrentLanguage", "1"});
   EXPECT_EQ(languageLines(), (std::vector<std::string>{"Language Deutsch [de.lso] activated."}));
   const struct
   {
      const char* id;
      const char* text;
   } cases[] = {{"0", "Ja"}, {"1", "Nein"}, {"2", "Cancel"}, {"3", ""}, {"-1", ""}, {"word", "Ja"}};
   for (const auto& c : cases)
      EXPECT_EQ(call({"getString", c.id}), c.text) << c.id;

   // Back to English: German was neither default nor the new one, so it unloads.
   call({"setCurrentLanguage", "0"});
   EXPECT_EQ(languageLines(), (std::vector<std::string>{"Language English [en.lso] activated.",
                                                        "Language Deutsch [de.lso] deactivated."}));
   // Selecting the current language again activates it again and keeps its strings.
   call({"setCurrentLanguage", "0"});
   EXPECT_EQ(languageLines(), (std::vector<std::string>{"Language English [en.lso] activated."}));
   EXPECT_EQ(call({"getString", "2"}), "Cancel");

   const struct
   {
      const char* index;
      const char* name;
   } names[] = {{"0", "English"}, {"1", "Deutsch"}, {"-1", ""}, {"2", ""}};
   for (const auto& n : names)
      EXPECT_EQ(call({"getLangName", n.index}), n.name) << n.index;
}

TEST_F(LangTableTest, MissingEmptyAndUnreadableFiles)
{
   EXPECT_EQ(call({"addLanguage", "none.lso"}), "-1");
   EXPECT_EQ(call({"getNumLang"}), "0");
   EXPECT_EQ(call({"getCurrentLanguage"}), "-1");

   // An empty file is a language of no strings that can still be default and current; an unnamed
   // language prints an empty name.
   writeFile("empty.lso", "");
   takeLines();
   EXPECT_EQ(call({"addLanguage", "empty.lso"}), "0");
   EXPECT_EQ(languageLines(), (std::vector<std::string>{"Language  [empty.lso] activated."}));
   EXPECT_EQ(call({"getString", "0"}), "");
   EXPECT_EQ(named<LangTable>("Table")->defaultLanguage(), 0);

   // A language whose file went away cannot be selected; the selection stays.
   writeFile("gone.lso", records({"Gone"}));
   EXPECT_EQ(call({"addLanguage", "gone.lso", "Gone"}), "1");
   std::remove(gameFile("gone.lso").c_str());
   call({"setCurrentLanguage", "1"});
   EXPECT_EQ(call({"getCurrentLanguage"}), "0");
   call({"setDefaultLanguage", "1"});
   EXPECT_EQ(named<LangTable>("Table")->defaultLanguage(), 0);
   call({"setCurrentLanguage", "7"});
   EXPECT_EQ(call({"getCurrentLanguage"}), "0");
}

// A language that stops being the default unloads its strings unless it is current; one made in
// memory has no file to reload from and keeps them. Unloaded, a language whose file went away can no
// longer be selected.
TEST_F(LangTableTest, ALanguageReplacedAsDefaultUnloadsUnlessItIsCurrent)
{
   const struct
   {
      const char* what;
      bool current;
      bool inMemory;
      const char* currentAfter;
   } cases[] = {
       {"neither default nor current", false, false, "1"},
       {"still current", true, false, "0"},
       {"made in memory", false, true, "0"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      eval("if (isObject(Table)) Table.delete(); new LangTable(Table);");
      LangTable* table = named<LangTable>("Table");
      writeFile("en.lso", records({"Yes"}));
      writeFile("de.lso", records({"Ja"}));
      writeFile("fr.lso", records({"Oui"}));
      if (c.inMemory)
         table->addLanguage(Vector<String>({String("Yes")}), "English");
      else
         call({"addLanguage", "en.lso", "English"});
      call({"addLanguage", "de.lso", "Deutsch"});
      call({"addLanguage", "fr.lso", "Francais"});
      if (!c.current)
         call({"setCurrentLanguage", "1"});
      call({"setDefaultLanguage", "2"});
      EXPECT_EQ(table->defaultLanguage(), 2);
      std::remove(gameFile("en.lso").c_str());
      call({"setCurrentLanguage", "0"});
      EXPECT_EQ(call({"getCurrentLanguage"}), c.currentAfter);
   }
}

TEST_F(LangTableTest, ARecordCutShortByTheEndIsDroppedWithOneWarning)
{
   const struct
   {
      std::string bytes;
      std::vector<std::string> strings;
      bool warns;
   } cases[] = {
       {records({"one", "two"}), {"one", "two"}, false},
       {records({"one"}) + std::string("\x05two", 4), {"one"}, true},
       {records({"", "x"}), {"", "x"}, false},
       {records({std::string(255, 'a')}), {std::string(255, 'a')}, false},
       {std::string("\xff", 1), {}, true},
   };
   for (const auto& c : cases)
   {
      MemStream stream(U32(c.bytes.size()), const_cast<char*>(c.bytes.data()), true, false);
      LangFile language("Test");
      takeLines();
      language.readStrings(stream);
      ASSERT_EQ(language.stringCount(), c.strings.size());
      for (U32 i = 0; i < language.stringCount(); i++)
         EXPECT_EQ(language.getString(i), c.strings[i]);
      EXPECT_EQ(takeLines().size(), c.warns ? 1u : 0u);
   }
}

TEST_F(LangTableTest, TheCoreTableAndTheTableOfAMod)
{
   EXPECT_EQ(eval("return getCoreLangTable();"), "0");
   takeLines();
   eval("setCoreLangTable(NoSuchTable);");
   EXPECT_EQ(VL2Test::lowerCase(takeLines()),
             (std::vector<std::string>{"setcorelangtable - unable to find lantable 'nosuchtable'"}));
   eval("setCoreLangTable(GuiDefaultProfile);");
   EXPECT_EQ(eval("return getCoreLangTable();"), "0");
   eval("setCoreLangTable(Table);");
   EXPECT_EQ(eval("return getCoreLangTable();"), named<LangTable>("Table")->getIdString());

   const struct
   {
      const char* name;
      const char* variable;
   } cases[] = {
       {"my mod", "$I18N::my_mod"}, {"my - mod", "$I18N::my_mod"}, {"-x", "$I18N::_x"}, {"a1", "$I18N::a1"}};
   for (const auto& c : cases)
   {
      Con::writeVariable(c.variable, named<LangTable>("Table")->getIdString());
      EXPECT_EQ(LangTable::langTableForMod(c.name), named<LangTable>("Table")) << c.name;
      Con::writeVariable(c.variable, "");
      EXPECT_EQ(LangTable::langTableForMod(c.name), nullptr) << c.name;
   }
   // An id of an object that is no table finds none.
   Con::writeVariable("$I18N::p", named<SimObject>("GuiDefaultProfile")->getIdString());
   EXPECT_EQ(LangTable::langTableForMod("p"), nullptr);
   EXPECT_EQ(LangTable::langTableForMod(""), nullptr);

   // The variable's name stops at 255 characters.
   const std::string longName(300, 'a');
   Con::writeVariable(("$I18N::" + std::string(255 - 6, 'a')).c_str(),
                      named<LangTable>("Table")->getIdString());
   EXPECT_EQ(LangTable::langTableForMod(longName.c_str()), named<LangTable>("Table"));

   // A deleted core table reads as none.
   named<LangTable>("Table")->deleteObject();
   EXPECT_EQ(eval("return getCoreLangTable();"), "0");
}

TEST_F(LangTableTest, ControlsFindTheirTableByNameAndForgetADeletedOne)
{
   writeFile("ui.lso", records({"Start", "Quit"}));
   call({"addLanguage", "ui.lso", "English"});
   Con::writeVariable("$I18N::my_game", named<LangTable>("Table")->getIdString());
   eval("new GuiControl(Menu) { langTableMod = \"my game\"; new GuiControl(Item); };");
   GuiControl* item = named("Item");
   EXPECT_STREQ(item->getLocalizedString(1), "Quit");
   EXPECT_EQ(item->getLocalizedString(2), nullptr);
   named<LangTable>("Table")->deleteObject();
   EXPECT_EQ(item->getLangTable(), nullptr);
   EXPECT_EQ(item->getLocalizedString(1), nullptr);
}
