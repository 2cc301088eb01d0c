/*
 * Checks how a CommMessageProcessor turns script fields into a JSON message and back. A document
 * holds a key table under "keys" and named sections; a section is a list of items, and an item is
 * a flat list of key number and value pairs. Saving takes the fields whose names start with data
 * and uses the rest of the name as the key; loading puts the prefix back and sets the fields. The
 * tests select a section with setSection before they append, save or load an item.
 */
#include "game/encounter/commMessageProcessor.h"
#include "console/dynamicTypes.h"
#include "console/simFieldDictionary.h"
#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "support/testSupport.h"

#include <fstream>

namespace
{
class CommMessageTests : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimTest::SimFixture::SetUp();
      processor = new CommMessageProcessor();
      ASSERT_TRUE(processor->registerWithSim());
   }
   void TearDown() override
   {
      processor->deleteObject();
      SimTest::SimFixture::TearDown();
   }
   std::string field(const char* name)
   {
      return processor->lookupFieldValue(gInternTable->intern(name), nullptr);
   }

   CommMessageProcessor* processor = nullptr;
};

TEST_F(CommMessageTests, DocumentsThatAreRefused)
{
   struct Case
   {
      const char* text;
      const char* line;
   };
   // In order: no key table, a root that is not an object, a key that is not a string (the number
   // in brackets is its index, counted from 0), a table that is not an array, and a missing
   // closing brace.
   const Case cases[] = {
       {"{\"s\":[]}", "JSON: No keys!"},
       {"[1,2]", "JSON: Invalid root"},
       {"{\"keys\":[\"a\",3]}", "JSON: invalid key! (1)"},
       {"{\"keys\":{}}", "JSON: No keys!"},
       {"{\"keys\":[\"a\"]", "JSON: error: on line 1"},
   };
   for (const Case& c : cases)
   {
      VL2Test::ConsoleCapture console;
      EXPECT_FALSE(processor->parseText(c.text)) << c.text;
      EXPECT_TRUE(console.contains(c.line)) << c.text;
      // The first document does have a section s, so this shows that a refused document leaves no
      // section behind.
      EXPECT_FALSE(processor->hasSection("s"));
      EXPECT_TRUE(processor->getKeys().empty());
   }
}

TEST_F(CommMessageTests, ItemsRoundTripThroughFieldsAndText)
{
   processor->setSection("units");
   processor->appendData();
   processor->storeFieldValue(gInternTable->intern("datax"), nullptr, "12");
   processor->storeFieldValue(gInternTable->intern("datay"), nullptr, "34");
   processor->storeFieldValue(gInternTable->intern("other"), nullptr, "not data");
   ASSERT_TRUE(processor->saveFieldsToItem(0));
   EXPECT_FALSE(processor->saveFieldsToItem(1));
   ASSERT_EQ(processor->getKeys().size(), 2u);
   String text = processor->toText();

   // A second processor starts without these fields, so the values read below can only come from
   // the text.
   CommMessageProcessor* other = new CommMessageProcessor();
   ASSERT_TRUE(other->registerWithSim());
   ASSERT_TRUE(other->parseText(text.chars()));
   EXPECT_EQ(other->getKeys().size(), 2u);
   other->setSection("units");
   ASSERT_EQ(other->getDataCount(), 1);
   ASSERT_TRUE(other->loadItemToFields(0));
   EXPECT_STREQ(other->lookupFieldValue(gInternTable->intern("datax"), nullptr), "12");
   EXPECT_STREQ(other->lookupFieldValue(gInternTable->intern("datay"), nullptr), "34");
   other->deleteObject();
   // Two pairs, four elements, in the order the fields are kept.
   std::string written = text.chars();
   // Key numbers follow the order of saving, so the values may swap places while the numbers stay
   // 0 and 1. The outer brackets are the section, the inner ones its single item.
   EXPECT_TRUE(written.find("[[0,\"12\",1,\"34\"]]") != std::string::npos ||
               written.find("[[0,\"34\",1,\"12\"]]") != std::string::npos)
       << written;
}

TEST_F(CommMessageTests, AFieldThatIsNotUtf8IsRefusedWithoutShiftingTheOthers)
{
   processor->setSection("units");
   processor->appendData();
   processor->storeFieldValue(gInternTable->intern("dataa"), nullptr, "first");
   // 0xE9 opens a three-byte sequence in UTF-8, but the string ends right after it.
   processor->storeFieldValue(gInternTable->intern("datab"), nullptr, "caf\xE9");
   processor->storeFieldValue(gInternTable->intern("datac"), nullptr, "last");
   VL2Test::ConsoleCapture console;
   ASSERT_TRUE(processor->saveFieldsToItem(0));
   EXPECT_TRUE(console.contains(
       "CommMessageProcessor::saveData - field 'datab' is not valid UTF-8; it is not saved"));

   CommMessageProcessor* other = new CommMessageProcessor();
   ASSERT_TRUE(other->registerWithSim());
   ASSERT_TRUE(other->parseText(processor->toText().chars()));
   other->setSection("units");
   ASSERT_TRUE(other->loadItemToFields(0));
   EXPECT_STREQ(other->lookupFieldValue(gInternTable->intern("dataa"), nullptr), "first");
   EXPECT_STREQ(other->lookupFieldValue(gInternTable->intern("datab"), nullptr), "");
   // Had only the value been left out, its key number would have paired with the next element and
   // this field would not read back.
   EXPECT_STREQ(other->lookupFieldValue(gInternTable->intern("datac"), nullptr), "last");
   other->deleteObject();
}

TEST_F(CommMessageTests, PairsWithBadKeysAreSkipped)
{
   ASSERT_TRUE(
       processor->parseText("{\"keys\":[\"a\",\"b\"],\"s\":[[5,\"v\",0,\"w\",\"x\",\"y\",1]],\"t\":[7]}"));
   processor->setSection("s");
   // The item reads as the pairs (5, v), (0, w), (x, y) and a lone 1. Key 5 is past the two keys,
   // x is no number and 1 has no value, so only the second pair sets a field.
   ASSERT_TRUE(processor->loadItemToFields(0));
   EXPECT_EQ(field("dataa"), "w");
   EXPECT_EQ(field("datab"), "");

   // A long key's field name keeps its first 63 characters.
   const std::string key(70, 'k');
   ASSERT_TRUE(processor->parseText(("{\"keys\":[\"" + key + "\"],\"s\":[[0,\"long\"]]}").c_str()));
   processor->setSection("s");
   ASSERT_TRUE(processor->loadItemToFields(0));
   // The prefix and the 70 letters make 74 characters; the field is found under data and the first
   // 59 letters.
   EXPECT_EQ(field(("data" + key).substr(0, 63).c_str()), "long");
   // An item that is not an array is no item.
   processor->setSection("t");
   EXPECT_FALSE(processor->loadItemToFields(0));
   EXPECT_EQ(field("dataa"), "");
}

TEST_F(CommMessageTests, UnopenableFilesAnswerTrueWithALine)
{
   GameVolume volume(false);
   // This plain file stands where the dump path below needs a directory, which makes opening the
   // output fail.
   std::ofstream(volume.native("plain.txt")) << "x";
   std::ofstream(volume.native("empty.json")).flush();
   VL2Test::ConsoleCapture console;
   // True does not mean here that a document was read; the console line is what tells of the
   // failure.
   EXPECT_TRUE(processor->loadFromFile("game:/missing.json"));
   EXPECT_TRUE(console.contains("CommMessageProcessor::loadFromStream - could not open game:/missing.json"));
   processor->setSection("s");
   EXPECT_TRUE(processor->dumpToFile("game:/plain.txt/out.json"));
   EXPECT_TRUE(
       console.contains("CommMessageProcessor::dumpToStream - could not open game:/plain.txt/out.json"));
   // This file opens but has no text to parse, and that is answered with false, unlike a file that
   // cannot be opened.
   EXPECT_FALSE(processor->loadFromFile("game:/empty.json"));
   // A good dump reads back.
   EXPECT_TRUE(processor->dumpToFile("game:/out.json"));
   EXPECT_TRUE(processor->loadFromFile("game:/out.json"));
   EXPECT_TRUE(processor->hasSection("s"));
}
TEST_F(CommMessageTests, AnItemOfMoreThan4096KeysIsRefusedWithTheFileName)
{
   // An item whose keys are the first 'keys' of the key table, each with the value "v".
   auto message = [](U32 keys)
   {
      std::string text = "{\"keys\":[";
      for (U32 i = 0; i < keys; i++)
      {
         text += i ? ",\"k" : "\"k";
         text += std::to_string(i);
         text += "\"";
      }
      // Item 0 is left empty, so the filled item is number 1. For 2 keys the text is
      // {"keys":["k0","k1"],"s":[[],[0,"v",1,"v"]]}.
      text += "],\"s\":[[],[";
      for (U32 i = 0; i < keys; i++)
      {
         text += i ? "," : "";
         text += std::to_string(i);
         text += ",\"v\"";
      }
      return text + "]]}";
   };
   GameVolume volume(false);
   std::ofstream(volume.native("most.json")) << message(CommMessageProcessor::kMaxItemKeys);
   std::ofstream(volume.native("more.json")) << message(CommMessageProcessor::kMaxItemKeys + 1);
   std::ofstream(volume.native("flood.json")) << message(100000);

   ASSERT_TRUE(processor->loadFromFile("game:/most.json"));
   processor->setSection("s");
   ASSERT_TRUE(processor->loadItemToFields(1));
   EXPECT_EQ(field("datak0"), "v");
   // An item of exactly kMaxItemKeys is still accepted; numbering from 0 makes k4095 the last of
   // 4096.
   EXPECT_EQ(field("datak4095"), "v");

   for (const char* name : {"more.json", "flood.json"})
   {
      const std::string path = std::string("game:/") + name;
      VL2Test::ConsoleCapture console;
      EXPECT_FALSE(processor->loadFromFile(path.c_str())) << name;
      // One line is logged for the whole file, however far the item is over the limit.
      ASSERT_EQ(console.lines().size(), 1u) << name;
      // A search with rfind from position 0 can only match at the very start, so this tests the
      // line's prefix.
      EXPECT_EQ(console.lines()[0].rfind("CommMessageProcessor::loadFromStream - " + path +
                                             ": an item of section \"s\" holds ",
                                         0),
                0u)
          << console.lines()[0];
      // Refused whole: no document, no key table.
      EXPECT_FALSE(processor->hasSection("s")) << name;
      // Loading most.json had filled the table, so a refusal also drops the document loaded
      // before.
      EXPECT_TRUE(processor->getKeys().empty()) << name;
   }
}
} // namespace

// Fields and exports name the two classes by their object and reference console types.
TEST(CommMessageTypes, BothClassesHaveTheirObjectAndReferenceTypes)
{
   // A name without a registered type would give null.
   for (const char* name :
        {"TypeCommMessageProcessor", "TypeCommMessageProcessorRef", "TypeGameState", "TypeGameStateRef"})
      EXPECT_NE(ConsoleBaseType::lookupByName(name), nullptr) << name;
}
