#include "console/simXMLDocument.h"

#include "console/scriptObjectTestSupport.h"

#include <string>

namespace
{
class SimXMLDocumentTest : public ConsoleTest::ScriptObjectFixture<SimXMLDocument>
{
protected:
   SimXMLDocumentTest() : ScriptObjectFixture("TestXml") {}
};
} // namespace

TEST_F(SimXMLDocumentTest, ANewDocumentAnswersEmpty)
{
   for (const char* method : {"getText", "elementValue", "firstAttribute", "getErrorDesc"})
      EXPECT_EQ(call({method}), "") << method;
   EXPECT_EQ(call({"attribute", "a"}), "");
   EXPECT_EQ(call({"readComment", "0"}), "");
   EXPECT_EQ(call({"pushChildElement", "0"}), "0");
   EXPECT_EQ(call({"pushFirstChildElement", "a"}), "0");
   call({"popElement"});
   EXPECT_EQ(call({"pushFirstChildElement", "a"}), "0");

   SimXMLDocument unregistered;
   EXPECT_STREQ(unregistered.getErrorDesc(), "No document");
   EXPECT_FALSE(unregistered.loadFile("/nonexistent.xml"));
}

TEST_F(SimXMLDocumentTest, ARoundTripThroughAFile)
{
   VL2Test::TempFolder folder;
   const std::string path = folder.file("doc.xml");
   call({"addHeader"});
   call({"addComment", "c"});
   call({"addNewElement", "A"});
   call({"setAttribute", "v", "12abc"});
   call({"addText", "t & more"});
   EXPECT_EQ(call({"attributeS32", "v"}) + " " + call({"getText"}) + " " + call({"elementValue"}),
             "12 t & more A");
   EXPECT_EQ(call({"saveFile", path.c_str()}), "1");
   EXPECT_EQ(ConsoleTest::readFile(path),
             "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\n<!--c-->\n"
             "<A v=\"12abc\">t &amp; more</A>\n");

   SimXMLDocument* loaded = SimTest::make<SimXMLDocument>();
   EXPECT_TRUE(loaded->loadFile(path.c_str()));
   EXPECT_STREQ(loaded->readComment(1), "c");
   EXPECT_TRUE(loaded->pushFirstChildElement("A"));
   EXPECT_STREQ(loaded->getText(), "t & more");
   EXPECT_EQ(loaded->attributeS32("v"), 12);
   EXPECT_EQ(loaded->attributeF32("missing"), 0.0f);

   EXPECT_FALSE(loaded->loadFile(folder.file("missing.xml").c_str()));
   EXPECT_STRNE(loaded->getErrorDesc(), "");
   loaded->clearError();
   EXPECT_STREQ(loaded->getErrorDesc(), "");
   EXPECT_FALSE(loaded->saveFile((folder.path() + "/no/such/folder.xml").c_str()));
}

TEST_F(SimXMLDocumentTest, AddNewElementByStackDepth)
{
   call({"addNewElement", "A"});
   call({"addNewElement", "B"});
   EXPECT_EQ(call({"elementValue"}), "B");
   call({"addNewElement", "C"});
   EXPECT_EQ(call({"elementValue"}), "C");
   call({"popElement"});
   EXPECT_EQ(call({"elementValue"}), "A");
   EXPECT_EQ(call({"pushChildElement", "0"}), "1");
   EXPECT_EQ(call({"elementValue"}), "C");

   call({"clear"});
   call({"addNewElement", "A"});
   call({"addHeader"});
   call({"parse", "<A/><B/>"});
   EXPECT_EQ(call({"pushChildElement", "-3"}), "1");
   EXPECT_EQ(call({"elementValue"}), "A");
   call({"popElement"});
   EXPECT_EQ(call({"pushChildElement", "2"}), "0");
   EXPECT_EQ(call({"pushChildElement", "1"}), "1");
   EXPECT_EQ(call({"elementValue"}), "B");
}

TEST_F(SimXMLDocumentTest, AFailedSiblingStepLeavesANullEntry)
{
   call({"parse", "<r><item n=\"1\"/><other/><item n=\"2\"/></r>"});
   ASSERT_EQ(call({"pushFirstChildElement", "r"}), "1");
   ASSERT_EQ(call({"pushFirstChildElement", "item"}), "1");
   EXPECT_EQ(call({"nextSiblingElement", "item"}), "1");
   EXPECT_EQ(call({"attribute", "n"}), "2");
   EXPECT_EQ(call({"nextSiblingElement", "item"}), "0");
   call({"setAttribute", "x", "y"});
   EXPECT_EQ(call({"attribute", "n"}), "");
   EXPECT_EQ(call({"getText"}), "");
   EXPECT_EQ(call({"nextSiblingElement", "item"}), "0");
   call({"pushNewElement", "lost"});
   call({"popElement"});
   EXPECT_EQ(call({"elementValue"}), "r");
}

TEST_F(SimXMLDocumentTest, TheAttributeCursor)
{
   call({"parse", "<e a=\"1\" b=\"2\" c=\"3\"/>"});
   call({"pushFirstChildElement", "e"});
   EXPECT_EQ(call({"firstAttribute"}), "a");
   EXPECT_EQ(call({"nextAttribute"}), "b");
   call({"setAttribute", "b", "changed"});
   call({"setAttribute", "d", "4"});
   EXPECT_EQ(call({"nextAttribute"}), "c");
   EXPECT_EQ(call({"nextAttribute"}), "d");
   EXPECT_EQ(call({"nextAttribute"}), "");
   EXPECT_EQ(call({"nextAttribute"}), "");
   EXPECT_EQ(call({"lastAttribute"}), "d");
   EXPECT_EQ(call({"prevAttribute"}), "c");
   EXPECT_EQ(call({"attribute", "b"}), "changed");
   EXPECT_EQ(call({"attributeExists", "d"}), "1");
   EXPECT_EQ(call({"attributeExists", "z"}), "0");

   // Without a current element the cursor stays where it was.
   call({"firstAttribute"});
   call({"popElement"});
   EXPECT_EQ(call({"firstAttribute"}), "");
   EXPECT_EQ(call({"nextAttribute"}), "b");
}

TEST_F(SimXMLDocumentTest, TextIsOnlyTheFirstChild)
{
   call({"parse", "<e><x/>late</e>"});
   call({"pushFirstChildElement", "e"});
   EXPECT_EQ(call({"getText"}), "");
   call({"removeText"});
   EXPECT_EQ(call({"pushChildElement", "0"}), "1");
   call({"addText", "one"});
   call({"addData", "two"});
   EXPECT_EQ(call({"getData"}), "one");
   call({"removeText"});
   EXPECT_EQ(call({"getText"}), "two");
   call({"removeText"});
   EXPECT_EQ(call({"getText"}), "");
}

TEST_F(SimXMLDocumentTest, CommentsCountAmongAllChildren)
{
   call({"addHeader"});
   call({"addComment", "first"});
   call({"pushNewElement", "e"});
   call({"addComment", "second"});
   EXPECT_EQ(call({"readComment", "0"}), "");
   call({"popElement"});
   EXPECT_EQ(call({"readComment", "1"}), "first");
   EXPECT_EQ(call({"readComment", "3"}), "second");
   EXPECT_EQ(call({"readComment", "9"}), "");
}

TEST_F(SimXMLDocumentTest, ObjectFieldsBecomePropertyElements)
{
   eval("new ScriptObject(XmlSource) { internalName = \"inner \\\"quoted\\\"\"; };");
   call({"setObjectAttributes", "XmlSource"});
   EXPECT_EQ(mObject->getErrorDesc(), std::string());
   call({"pushNewElement", "obj"});
   call({"setObjectAttributes", "NoSuchObject"});
   call({"setObjectAttributes", ""});
   EXPECT_EQ(call({"firstAttribute"}), "");
   call({"setObjectAttributes", "XmlSource"});
   EXPECT_EQ(call({"attribute", "Name"}), "XmlSource");
   ASSERT_EQ(call({"pushFirstChildElement", "Property"}), "1");
   bool sawInternalName = false;
   do
   {
      EXPECT_NE(call({"attribute", "name"}), "name");
      if (call({"attribute", "name"}) == "internalName")
      {
         sawInternalName = true;
         EXPECT_EQ(call({"attribute", "type"}), "TypeString");
         EXPECT_EQ(call({"attribute", "data"}), "inner \\\"quoted\\\"");
      }
   } while (call({"nextSiblingElement", "Property"}) == "1");
   EXPECT_TRUE(sawInternalName);
}

TEST_F(SimXMLDocumentTest, ExportPrototypes)
{
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnSimXMLDocument_setAttribute"),
                "virtual void setAttribute( const char* attributeName, const char* value )");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnSimXMLDocument_addHeader"), "virtual void addHeader()");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnSimXMLDocument_attributeS32"), "<missing>");
}
