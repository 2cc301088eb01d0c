#include "console/simJSONDocument.h"

#include "console/scriptObjectTestSupport.h"

#include <string>
#include <vector>

namespace
{
class SimJSONDocumentTest : public ConsoleTest::ScriptObjectFixture<SimJSONDocument>
{
protected:
   SimJSONDocumentTest() : ScriptObjectFixture("TestJson") {}
};
} // namespace

TEST_F(SimJSONDocumentTest, ANewDocumentIsEmpty)
{
   EXPECT_EQ(call({"getElementType"}), "null");
   EXPECT_EQ(call({"getElementValue"}), "");
   EXPECT_EQ(call({"getString"}), "");
   EXPECT_EQ(call({"getArraySize"}), "0");
   EXPECT_EQ(call({"getHashKeyBool", "x"}), "0");
   EXPECT_EQ(call({"pushHashValue", "x"}), "1");
   EXPECT_EQ(call({"getElementType"}), "null");
   EXPECT_EQ(call({"saveFile", "/nonexistent/never.json"}), "0");
}

TEST_F(SimJSONDocumentTest, ParsingAndWalking)
{
   call({"parse",
         "{\"name\":\"bob\",\"list\":[1,2,3],\"ok\":true,\"n\":7,\"r\":2.5,\"o\":{},\"s\":\"true\"}"});
   EXPECT_EQ(call({"getElementType"}), "object");
   struct Case
   {
      const char* key;
      const char* text;
      const char* isTrue;
   };
   const Case cases[] = {{"name", "bob", "0"}, {"n", "7", "0"},    {"r", "2.5", "0"},   {"ok", "1", "1"},
                         {"o", "", "0"},       {"s", "true", "0"}, {"missing", "", "0"}};
   for (const Case& c : cases)
   {
      EXPECT_EQ(call({"getHashKey", c.key}), c.text) << c.key;
      EXPECT_EQ(call({"getHashKeyBool", c.key}), c.isTrue) << c.key;
   }
   EXPECT_EQ(call({"hashKeyExists", "list"}), "1");
   EXPECT_EQ(call({"getHashKeyNumber", "r"}), "2.5");

   EXPECT_EQ(call({"pushHashValue", "list"}), "1");
   EXPECT_EQ(call({"getElementType"}), "array");
   EXPECT_EQ(call({"getArraySize"}), "3");
   EXPECT_EQ(call({"pushArrayValue", "3"}), "0");
   EXPECT_EQ(call({"pushArrayValue", "-1"}), "0");
   EXPECT_EQ(call({"pushArrayValue", "2"}), "1");
   EXPECT_EQ(call({"getElementType"}), "number");
   EXPECT_EQ(call({"getElementNumber"}), "3");
   EXPECT_EQ(call({"getArraySize"}), "0");
   call({"popElement"});
   call({"popElement"});
   EXPECT_EQ(call({"pushHashValue", "nothing"}), "0");
   call({"popElement"});
   EXPECT_EQ(call({"getElementType"}), "null");
}

TEST_F(SimJSONDocumentTest, ParseErrorsLeaveNoDocument)
{
   call({"parse", "[1]"});
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "JSON: Invalid root"));
   EXPECT_EQ(call({"getString"}), "");

   call({"parse", "{} x"});
   bool reported = false;
   for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
      reported |= line.level == ConsoleLogLevelError && line.text.rfind("JSON: error: on line 1: ", 0) == 0;
   EXPECT_TRUE(reported);
   EXPECT_EQ(call({"getElementType"}), "null");
}

TEST_F(SimJSONDocumentTest, BuildingADocument)
{
   EXPECT_EQ(call({"addHash"}), "1");
   call({"setHashKeyInteger", "id", "5"});
   EXPECT_EQ(call({"addArray", "tags"}), "1");
   EXPECT_EQ(call({"addHash"}), "1");
   call({"popElement"});
   call({"popElement"});
   call({"setHashKeyNumber", "x", "0.1"});
   call({"setHashKeyBool", "b", "true"});
   call({"setHashKey", "s", "a\"b"});
   EXPECT_EQ(call({"getHashKeyNumber", "x"}), "0.1");

   // Member order is the library's hash order, so the text is read back rather than compared.
   const std::string text = call({"getString"});
   EXPECT_EQ(text.find(' '), std::string::npos);
   EXPECT_NE(text.find("\"x\":0.10000000149011612"), std::string::npos);
   SimJSONDocument* copy = SimTest::make<SimJSONDocument>();
   ASSERT_TRUE(copy->parse(text.c_str()));
   EXPECT_STREQ(copy->getHashKey("id").chars(), "5");
   EXPECT_STREQ(copy->getHashKey("s").chars(), "a\"b");
   EXPECT_TRUE(copy->getHashKeyBool("b"));
   ASSERT_TRUE(copy->pushHashValue("tags"));
   EXPECT_EQ(copy->getArraySize(), 1);
   ASSERT_TRUE(copy->pushArrayValue(0));
   EXPECT_STREQ(copy->getElementType(), "object");

   call({"popElement"});
   EXPECT_EQ(call({"getString"}), "");
}

TEST_F(SimJSONDocumentTest, ContainersNeedTheRightParent)
{
   EXPECT_EQ(call({"addHash", "key"}), "0");
   EXPECT_EQ(call({"addArray"}), "1");
   EXPECT_EQ(call({"addHash", "key"}), "0");
   call({"setHashKey", "ignored", "x"});
   EXPECT_EQ(call({"addArray"}), "1");
   call({"popElement"});
   EXPECT_EQ(call({"getString"}), "[[]]");
   EXPECT_EQ(call({"addHash", ""}), "0");

   call({"reset"});
   call({"addHash"});
   EXPECT_EQ(call({"addHash", ""}), "1");
   call({"popElement"});
   call({"clearHashKey", "missing"});
   EXPECT_EQ(call({"getString"}), "{\"\":{}}");
   call({"clearHashKey", ""});
   EXPECT_EQ(call({"getString"}), "{}");
   // Text that is not UTF-8 can be neither a key nor a value.
   EXPECT_EQ(call({"addHash", "\xff"}), "0");
   call({"setHashKey", "k", "\xff"});
   EXPECT_EQ(call({"getString"}), "{}");
}

TEST_F(SimJSONDocumentTest, FilesRoundTrip)
{
   VL2Test::TempFolder folder;
   const std::string path = folder.file("doc.json");
   call({"addHash"});
   call({"setHashKey", "name", "bob"});
   EXPECT_EQ(call({"saveFile", path.c_str()}), "1");
   EXPECT_EQ(ConsoleTest::readFile(path), "{\"name\":\"bob\"}");

   SimJSONDocument* loaded = SimTest::make<SimJSONDocument>();
   EXPECT_TRUE(loaded->loadFile(path.c_str()));
   EXPECT_STREQ(loaded->getHashKey("name").chars(), "bob");

   folder.write("empty.json", "");
   EXPECT_FALSE(loaded->loadFile(folder.file("empty.json").c_str()));
   EXPECT_STREQ(loaded->getElementType(), "null");
   EXPECT_FALSE(loaded->loadFile(folder.file("missing.json").c_str()));
}

TEST_F(SimJSONDocumentTest, ExportPrototypes)
{
   struct Case
   {
      const char* binding;
      const char* prototype;
   };
   const Case cases[] = {
       {"fnSimJSONDocument_addArray", "virtual bool addArray(const char *key)"},
       {"fnSimJSONDocument_getString", "virtual const char* getString( )"},
       {"fnSimJSONDocument_getElementType", "virtual String getElementType()"},
       {"fnSimJSONDocument_pushArrayValue", "virtual bool pushArrayValue(U32 idx)"},
       {"fnSimJSONDocument_parse", "virtual void parse( const char* string )"},
       {"fnSimJSONDocument_setHashKey", "virtual void setHashKey(const char *key, const char *value)"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(ConsoleTest::exportPrototype(c.binding), c.prototype);

   // An export always passes a key: a null key is the empty key.
   typedef bool (*AddHashExport)(EngineArgRecord<SimJSONDocument*, const UTF16*>);
   AddHashExport addHash = AddHashExport(ConsoleTest::findExport("fnSimJSONDocument_addHash")->address());
   ConsoleTest::EngineInitializedScope initialized;
   mObject->addHash(nullptr);
   EXPECT_TRUE(addHash({mObject, nullptr}));
   mObject->popElement();
   EXPECT_STREQ(mObject->getString().chars(), "{\"\":{}}");
}
