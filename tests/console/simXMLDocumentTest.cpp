/*
 * Drives a SimXMLDocument by console calls and by its C++ methods, and checks the answers, error
 * texts, console lines and written files. Console calls act on the fixture's one document, whose
 * stack of current elements and attribute cursor last from call to call, so the order of calls
 * within a test matters. Files are mostly read back through a second object, so that nothing left
 * in the first one can answer for what was saved. Tests of console lines empty the gathered lines
 * with takeLines before the step they check. Where xmllint and iconv are used, they serve as
 * outside judges of what is read and written.
 */
#include "console/simXMLDocument.h"

#include "console/scriptObjectTestSupport.h"
#include "console/xmlText.h"
#include "support/outsideReaders.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Binds the shared script-object fixture to SimXMLDocument; call and mObject, used by the tests
// below, come from that base.
class SimXMLDocumentTest : public ConsoleTest::ScriptObjectFixture<SimXMLDocument>
{
protected:
   SimXMLDocumentTest() : ScriptObjectFixture("TestXml") {}
};
} // namespace

// With no content and no current element, queries must answer an empty string and pushes "0".
TEST_F(SimXMLDocumentTest, ANewDocumentAnswersEmpty)
{
   for (const char* method : {"getText", "elementValue", "firstAttribute", "getErrorDesc"})
      EXPECT_EQ(call({method}), "") << method;
   EXPECT_EQ(call({"attribute", "a"}), "");
   EXPECT_EQ(call({"readComment", "0"}), "");
   EXPECT_EQ(call({"pushChildElement", "0"}), "0");
   EXPECT_EQ(call({"pushFirstChildElement", "a"}), "0");
   // Popping an empty stack must do no harm: the push after it still answers "0".
   call({"popElement"});
   EXPECT_EQ(call({"pushFirstChildElement", "a"}), "0");

   // The registered document above has an empty error text. One that was never registered has no
   // document behind it, reports that as its error and refuses to load.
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
   // The value begins with digits and goes on with letters: attributeS32 reads the leading 12,
   // while the file below must hold all of "12abc".
   call({"setAttribute", "v", "12abc"});
   call({"addText", "t & more"});
   EXPECT_EQ(call({"attributeS32", "v"}) + " " + call({"getText"}) + " " + call({"elementValue"}),
             "12 t & more A");
   EXPECT_EQ(call({"saveFile", path.c_str()}), "1");
   // Comparing the whole file pins the order of the parts, the line ends and the escaping: the
   // ampersand is plain in getText and "&amp;" on disk.
   EXPECT_EQ(ConsoleTest::readFile(path),
             "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\n<!--c-->\n"
             "<A v=\"12abc\">t &amp; more</A>\n");

   SimXMLDocument* loaded = SimTest::make<SimXMLDocument>();
   EXPECT_TRUE(loaded->loadFile(path.c_str()));
   // The index is 1 because the XML declaration is child 0 of the document.
   EXPECT_STREQ(loaded->readComment(1), "c");
   EXPECT_TRUE(loaded->pushFirstChildElement("A"));
   EXPECT_STREQ(loaded->getText(), "t & more");
   EXPECT_EQ(loaded->attributeS32("v"), 12);
   EXPECT_EQ(loaded->attributeF32("missing"), 0.0f);

   // A failed load leaves an error text that stays until clearError empties it.
   EXPECT_FALSE(loaded->loadFile(folder.file("missing.xml").c_str()));
   EXPECT_STRNE(loaded->getErrorDesc(), "");
   loaded->clearError();
   EXPECT_STREQ(loaded->getErrorDesc(), "");
   EXPECT_FALSE(loaded->saveFile((folder.path() + "/no/such/folder.xml").c_str()));
}

// Where addNewElement puts an element depends on how many are on the stack, and so does whether
// the top is replaced.
TEST_F(SimXMLDocumentTest, AddNewElementByStackDepth)
{
   call({"addNewElement", "A"});
   call({"addNewElement", "B"});
   EXPECT_EQ(call({"elementValue"}), "B");
   // B went to the document beside A but lies above A on the stack. C is put into A and takes B's
   // place on top, so one pop leads back to A, and A's child 0 is C.
   call({"addNewElement", "C"});
   EXPECT_EQ(call({"elementValue"}), "C");
   call({"popElement"});
   EXPECT_EQ(call({"elementValue"}), "A");
   EXPECT_EQ(call({"pushChildElement", "0"}), "1");
   EXPECT_EQ(call({"elementValue"}), "C");

   call({"clear"});
   call({"addNewElement", "A"});
   call({"addHeader"});
   // Parsing replaces what was built. Were the earlier A still there, the document would have
   // three elements and index 2 below would succeed. Two root elements are accepted here, though
   // saveFile refuses them.
   call({"parse", "<A/><B/>"});
   // A negative index counts as 0, so -3 finds A.
   EXPECT_EQ(call({"pushChildElement", "-3"}), "1");
   EXPECT_EQ(call({"elementValue"}), "A");
   call({"popElement"});
   EXPECT_EQ(call({"pushChildElement", "2"}), "0");
   EXPECT_EQ(call({"pushChildElement", "1"}), "1");
   EXPECT_EQ(call({"elementValue"}), "B");
}

// When no further sibling matches, nextSiblingElement answers "0" and puts a null entry on top of
// the stack instead of staying on the last match. The calls after it must cope with that entry.
TEST_F(SimXMLDocumentTest, AFailedSiblingStepLeavesANullEntry)
{
   call({"parse", "<r><item n=\"1\"/><other/><item n=\"2\"/></r>"});
   ASSERT_EQ(call({"pushFirstChildElement", "r"}), "1");
   ASSERT_EQ(call({"pushFirstChildElement", "item"}), "1");
   // The step goes by name, so it passes over <other/> and lands on the second item.
   EXPECT_EQ(call({"nextSiblingElement", "item"}), "1");
   EXPECT_EQ(call({"attribute", "n"}), "2");
   EXPECT_EQ(call({"nextSiblingElement", "item"}), "0");
   // With the null entry on top, changes go nowhere and queries answer empty; the attribute n no
   // longer reads "2".
   call({"setAttribute", "x", "y"});
   EXPECT_EQ(call({"attribute", "n"}), "");
   EXPECT_EQ(call({"getText"}), "");
   EXPECT_EQ(call({"nextSiblingElement", "item"}), "0");
   // Nothing is pushed under a null entry. The stack stays r, null, so a single pop brings r back;
   // had "lost" been pushed, the pop would only uncover the null entry.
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
   // Changing b while the cursor stands on it, and appending d, must not disturb the walk: it goes
   // on to c and then reaches the new d.
   call({"setAttribute", "b", "changed"});
   call({"setAttribute", "d", "4"});
   EXPECT_EQ(call({"nextAttribute"}), "c");
   EXPECT_EQ(call({"nextAttribute"}), "d");
   // Past the end the cursor neither wraps nor fails, however often it is asked.
   EXPECT_EQ(call({"nextAttribute"}), "");
   EXPECT_EQ(call({"nextAttribute"}), "");
   // This call sets the cursor anew, so the exhausted walk before it does not matter and
   // prevAttribute steps from d to c.
   EXPECT_EQ(call({"lastAttribute"}), "d");
   EXPECT_EQ(call({"prevAttribute"}), "c");
   EXPECT_EQ(call({"attribute", "b"}), "changed");
   EXPECT_EQ(call({"attributeExists", "d"}), "1");
   EXPECT_EQ(call({"attributeExists", "z"}), "0");

   // Without a current element the cursor stays where it was.
   call({"firstAttribute"});
   call({"popElement"});
   EXPECT_EQ(call({"firstAttribute"}), "");
   // The cursor was set on a before the pop. The firstAttribute call without an element answered
   // empty and did not move it, so the next one is b.
   EXPECT_EQ(call({"nextAttribute"}), "b");
}

TEST_F(SimXMLDocumentTest, TextIsOnlyTheFirstChild)
{
   call({"parse", "<e><x/>late</e>"});
   call({"pushFirstChildElement", "e"});
   // The first child is <x/>, so the text "late" behind it is not seen.
   EXPECT_EQ(call({"getText"}), "");
   // Nothing may be removed either, since the first child is no text; the push of child 0 shows
   // that <x/> is still there.
   call({"removeText"});
   EXPECT_EQ(call({"pushChildElement", "0"}), "1");
   call({"addText", "one"});
   // The two calls make two separate text nodes. Reading gives the first, and one removeText takes
   // away one node, so "two" shows up before the element is empty.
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
   // The comment goes to the document even though e is current. The document's children are then
   // the declaration 0, "first" 1, e 2 and "second" 3, which are the indices read after the pop.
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
   // Without a current element there is nowhere to write to; the call must leave no error behind.
   call({"setObjectAttributes", "XmlSource"});
   EXPECT_EQ(mObject->getErrorDesc(), std::string());
   call({"pushNewElement", "obj"});
   // An unknown and an empty object name must leave the element without attributes.
   call({"setObjectAttributes", "NoSuchObject"});
   call({"setObjectAttributes", ""});
   EXPECT_EQ(call({"firstAttribute"}), "");
   call({"setObjectAttributes", "XmlSource"});
   EXPECT_EQ(call({"attribute", "Name"}), "XmlSource");
   ASSERT_EQ(call({"pushFirstChildElement", "Property"}), "1");
   bool sawInternalName = false;
   do
   {
      // The object's name is already in the attribute Name, so it must not come again as a
      // Property element.
      EXPECT_NE(call({"attribute", "name"}), "name");
      if (call({"attribute", "name"}) == "internalName")
      {
         sawInternalName = true;
         EXPECT_EQ(call({"attribute", "type"}), "TypeString");
         // The script value holds plain quotes; the data attribute holds it escaped, with a
         // backslash before each quote.
         EXPECT_EQ(call({"attribute", "data"}), "inner \\\"quoted\\\"");
      }
   } while (call({"nextSiblingElement", "Property"}) == "1");
   // The loop would also end quietly if the field never turned up, hence the flag.
   EXPECT_TRUE(sawInternalName);
}

TEST_F(SimXMLDocumentTest, ExportPrototypes)
{
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnSimXMLDocument_setAttribute"),
                "virtual void setAttribute( const char* attributeName, const char* value )");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnSimXMLDocument_addHeader"), "virtual void addHeader()");
   // attributeS32 can be called by name, as the round trip does, but has no exported prototype.
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnSimXMLDocument_attributeS32"), "<missing>");
}

// --- deep, unreadable and ill-formed documents ---------------------------------------------------------

namespace
{
// Matches anywhere within a line, so callers may give only the telling part of a message.
bool anyLineHas(const std::vector<std::string>& lines, const std::string& text)
{
   return std::any_of(lines.begin(), lines.end(),
                      [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// A depth of 2 gives "<a><a></a></a>".
std::string nestedElements(U32 depth)
{
   std::string text;
   for (U32 i = 0; i < depth; i++)
      text += "<a>";
   for (U32 i = 0; i < depth; i++)
      text += "</a>";
   return text;
}
} // namespace

TEST_F(SimXMLDocumentTest, WhatCannotBeReadWholeFailsWithAnErrorLine)
{
   const struct
   {
      const char* name;
      // A std::string with an explicit length, since one case has a zero byte in its middle:
      // "<r>a", the zero and "b</r>" make 10 bytes. In the case of the unended subset, the "]>"
      // stands inside the quoted entity value and therefore does not close it.
      std::string text;
      const char* problem;
   } cases[] = {
       {"nested 100,000 deep", nestedElements(100000), "elements nest more than 1000 deep"},
       {"an entity of the internal subset", "<!DOCTYPE r [ <!ENTITY e \"text\"> ]><r a='&e;'/>",
        "the document uses the entity \"&e;\" of its document type's internal subset, which is not read"},
       {"an internal subset that does not end", "<!DOCTYPE r [ <!ENTITY e \"]>\"> <r/>",
        "the document type's internal subset does not end"},
       {"text after the root", "<r/> trailing",
        "the document cannot be read whole (reading stopped on line 1)"},
       {"a zero byte", std::string("<r>a\0b</r>", 10), "the text holds a zero byte"},
   };
   VL2Test::TempFolder folder;
   const std::string path = folder.file("case.xml");
   for (const auto& c : cases)
   {
      // The temporary stream is closed at the end of this statement, so the file is complete
      // before it is loaded. Binary mode keeps the bytes as given.
      std::ofstream(path, std::ios::binary) << c.text;
      takeLines();
      EXPECT_EQ(call({"loadFile", path.c_str()}), "0") << c.name;
      EXPECT_TRUE(anyLineHas(takeLines(), "SimXMLDocument::loadFile - " + path + ": " + c.problem)) << c.name;
      EXPECT_EQ(call({"getErrorDesc"}), c.problem) << c.name;
      // A failed load must leave an empty document, not the part read before the problem.
      EXPECT_EQ(call({"pushChildElement", "0"}), "0") << c.name;

      // parse gets a C string, which would end at the zero byte and show a different problem, so
      // that case is tried by file only.
      if (c.text.find('\0') == std::string::npos)
      {
         call({"parse", c.text.c_str()});
         EXPECT_TRUE(anyLineHas(takeLines(), std::string("SimXMLDocument::parse - the text: ") + c.problem))
             << c.name;
         EXPECT_EQ(call({"pushChildElement", "0"}), "0") << c.name;
      }
      // The error must go before the next case, or it could pass for that case's own.
      call({"clearError"});
      EXPECT_EQ(call({"getErrorDesc"}), "");
   }
   // The engine lives on, and a document nested as deep as allowed reads.
   call({"parse", nestedElements(XMLText::MaxDepth).c_str()});
   EXPECT_EQ(call({"getErrorDesc"}), "");
   EXPECT_EQ(call({"pushChildElement", "0"}), "1");
}

namespace
{
/// What a loaded document of the shape "<r a=...><t>...</t></r>" holds: the attribute and the text.
std::string attributeAndText(SimXMLDocument& document)
{
   // The pushes are not undone, so this works once on a freshly loaded document, whose stack is
   // empty.
   if (!document.pushFirstChildElement("r"))
      return "<no r>";
   std::string result = std::string(document.attribute("a")) + "|";
   if (document.pushFirstChildElement("t"))
      result += document.getText();
   return result;
}

/// What xmllint reads in the same places, as UTF-8.
std::string attributeAndTextByXmllint(const std::string& xmllint, const std::string& path)
{
   std::string attribute, text;
   VL2Test::runProgram({xmllint, "--xpath", "string(/r/@a)", path}, &attribute);
   VL2Test::runProgram({xmllint, "--xpath", "string(/r/t)", path}, &text);
   // Each answer ends with a line end of xmllint's.
   attribute.pop_back();
   text.pop_back();
   return attribute + "|" + text;
}
} // namespace

TEST_F(SimXMLDocumentTest, FilesInUtf16OrLatin1LoadAsTheirUtf8Twin)
{
   VL2_REQUIRE_PROGRAM(xmllint, "xmllint");
   VL2_REQUIRE_PROGRAM(iconv, "iconv");
   VL2Test::TempFolder folder;
   // The b and e after \xBC are written as escapes because they are hex digits and would otherwise
   // be taken into the escape before them. The line ends lie outside the attribute and <t>, so
   // they do not show in the expected text.
   const std::string body =
       "<r a=\"caf\xC3\xA9\">\r\n  <t>\xC3\x84rger \xC3\xBC\x62\x65r \xC3\x9F</t>\r\n</r>\n";
   const std::string expected = "caf\xC3\xA9|\xC3\x84rger \xC3\xBC\x62\x65r \xC3\x9F";
   const struct
   {
      const char* declared;
      const char* encoding; // as iconv names it
      // The byte order mark is put in front by hand, because iconv writes none when the byte order
      // is part of the encoding's name. The UTF-16LE case without a mark must be recognised all
      // the same.
      std::string mark;
   } cases[] = {
       {"UTF-8", "UTF-8", ""},     {"UTF-16", "UTF-16LE", "\xFF\xFE"}, {"UTF-16", "UTF-16BE", "\xFE\xFF"},
       {"UTF-16", "UTF-16LE", ""}, {"ISO-8859-1", "ISO-8859-1", ""},   {"latin1", "ISO-8859-1", ""},
   };
   for (const auto& c : cases)
   {
      const std::string name = std::string(c.encoding) + (c.mark.empty() ? "" : "-marked");
      SCOPED_TRACE(name);
      // The declaration names the target encoding before the conversion, so the converted file
      // tells the truth about itself.
      folder.write("twin.xml",
                   "<?xml version=\"1.0\" encoding=\"" + std::string(c.declared) + "\"?>\n" + body);
      std::string converted;
      ASSERT_EQ(
          VL2Test::runProgram({iconv, "-f", "UTF-8", "-t", c.encoding, folder.file("twin.xml")}, &converted),
          0);
      const std::string path = folder.file(name + ".xml");
      folder.write(name + ".xml", c.mark + converted);
      // xmllint reads the input first: if that fails, the sample is wrong and not the loader.
      EXPECT_EQ(attributeAndTextByXmllint(xmllint, path), expected);

      SimXMLDocument* loaded = SimTest::make<SimXMLDocument>();
      ASSERT_TRUE(loaded->loadFile(path.c_str())) << loaded->getErrorDesc();
      EXPECT_EQ(attributeAndText(*loaded), expected);
      // Saved again it is UTF-8, and says so.
      const std::string saved = folder.file(name + "-saved.xml");
      ASSERT_TRUE(loaded->saveFile(saved.c_str()));
      // Searching backwards from position 0 can only match at the very start, so this tests for a
      // prefix.
      EXPECT_EQ(ConsoleTest::readFile(saved).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", 0), 0u)
          << ConsoleTest::readFile(saved);
      EXPECT_EQ(attributeAndTextByXmllint(xmllint, saved), expected);
   }

   // Another encoding is read only when the text holds nothing beyond ASCII.
   const std::string cp1252 = folder.file("cp1252.xml");
   folder.write("cp1252.xml", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r a=\"caf\xE9\"/>");
   takeLines();
   EXPECT_EQ(call({"loadFile", cp1252.c_str()}), "0");
   EXPECT_TRUE(anyLineHas(takeLines(), "SimXMLDocument::loadFile - " + cp1252 +
                                           ": the encoding \"windows-1252\" cannot be read"));
   // The declaration is the same, but the bytes are now plain ASCII, which reads alike without
   // knowing the encoding.
   folder.write("cp1252.xml", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r a=\"cafe\"/>");
   EXPECT_EQ(call({"loadFile", cp1252.c_str()}), "1");
   const std::string broken = folder.file("broken.xml");
   // Twelve bytes: the little-endian mark, "<r/>" in two-byte units, and 00 DC, which is U+DC00, a
   // low surrogate with no high one before it. The explicit length is needed because of the zero
   // bytes.
   folder.write("broken.xml", std::string("\xFF\xFE<\0r\0/\0>\0\x00\xDC", 12));
   EXPECT_EQ(call({"loadFile", broken.c_str()}), "0");
   EXPECT_EQ(call({"getErrorDesc"}), "the text is not valid \"UTF-16\"");
}

TEST_F(SimXMLDocumentTest, AnInternalSubsetIsSkippedAndItsEntitiesAreNotKnown)
{
   VL2_REQUIRE_PROGRAM(xmllint, "xmllint");
   VL2Test::TempFolder folder;
   const std::string path = folder.file("subset.xml");
   // Literals and comments in the subset hold the characters that end it and its declarations.
   folder.write("subset.xml", "<?xml version=\"1.0\"?>\n"
                              "<!DOCTYPE r SYSTEM \"r.dtd\" [\n"
                              "  <!ELEMENT r (item*)>\n"
                              "  <!ATTLIST item name CDATA #REQUIRED>\n"
                              "  <!ENTITY company \"Korvex ]> Co\">\n"
                              "  <!-- a comment with ]> in it -->\n"
                              "  <?note ]> ?>\n"
                              "]>\n"
                              "<r><item name=\"one\"/><item name=\"two\">text &amp; more</item></r>\n");
   std::string output;
   // Shows that the sample is well-formed, so a refusal below could not be blamed on it.
   EXPECT_TRUE(VL2Test::readerAccepts(xmllint, {"--noout"}, path, output)) << output;
   ASSERT_EQ(call({"loadFile", path.c_str()}), "1") << call({"getErrorDesc"});
   ASSERT_EQ(call({"pushFirstChildElement", "r"}), "1");
   ASSERT_EQ(call({"pushChildElement", "1"}), "1");
   EXPECT_EQ(call({"attribute", "name"}), "two");
   EXPECT_EQ(call({"getText"}), "text & more");
   call({"popElement"});
   // With r current again, index 2 fails: r has exactly two children, and nothing of the subset
   // became an element.
   EXPECT_EQ(call({"pushChildElement", "2"}), "0");

   // Written again, the document type keeps its name and identifier, without the subset.
   const std::string saved = folder.file("saved.xml");
   ASSERT_EQ(call({"saveFile", saved.c_str()}), "1");
   EXPECT_NE(ConsoleTest::readFile(saved).find("<!DOCTYPE r SYSTEM \"r.dtd\">\n<r>"), std::string::npos)
       << ConsoleTest::readFile(saved);
   EXPECT_TRUE(VL2Test::readerAccepts(xmllint, {"--noout"}, saved, output)) << output;

   // The subset is found after an identifier that holds a bracket.
   takeLines();
   // The bracket in 'a[b' is part of the quoted identifier; the subset starts at the second one.
   // Only if it is found there can &e; be reported as one of its entities.
   call({"parse", "<!DOCTYPE r SYSTEM 'a[b' [ <!ENTITY e 'x'> ]><r>&e;</r>"});
   EXPECT_TRUE(
       anyLineHas(takeLines(), "SimXMLDocument::parse - the text: the document uses the entity \"&e;\""));

   // Errors still count lines as the file has them.
   folder.write("late.xml", "<!DOCTYPE r [\n<!ENTITY e \"x\">\n]>\n<r/>\ntrailing");
   EXPECT_EQ(call({"loadFile", folder.file("late.xml").c_str()}), "0");
   EXPECT_EQ(call({"getErrorDesc"}), "the document cannot be read whole (reading stopped on line 5)");
}

TEST_F(SimXMLDocumentTest, BuildingDeeperThanAllowedStopsWithAnErrorLine)
{
   takeLines();
   // Without pops each push goes one level deeper. The first 1000 succeed and the last five are
   // refused, with one line each.
   for (U32 i = 0; i < XMLText::MaxDepth + 5; i++)
      call({"pushNewElement", "a"});
   const std::vector<std::string> lines = takeLines();
   EXPECT_EQ(
       std::count_if(lines.begin(), lines.end(),
                     [](const std::string& line)
                     { return line == "SimXMLDocument::pushNewElement - elements nest at most 1000 deep"; }),
       5);
   VL2Test::TempFolder folder;
   const std::string path = folder.file("deep.xml");
   // The refused pushes left a document exactly as deep as allowed, so it can be both saved and
   // loaded.
   EXPECT_EQ(call({"saveFile", path.c_str()}), "1");
   EXPECT_EQ(call({"loadFile", path.c_str()}), "1");
}

TEST_F(SimXMLDocumentTest, AnIllFormedDocumentIsNotWrittenAndTheOldFileStays)
{
   VL2Test::TempFolder folder;
   const std::string path = folder.file("kept.xml");
   folder.write("kept.xml", "<old/>");
   call({"addNewElement", "A"});
   // B becomes a second root beside A, as in AddNewElementByStackDepth.
   call({"addNewElement", "B"});
   takeLines();
   EXPECT_EQ(call({"saveFile", path.c_str()}), "0");
   EXPECT_TRUE(anyLineHas(takeLines(), "SimXMLDocument::saveFile - " + path +
                                           " was not written: it has more than one root element"));
   // A refused save must leave the old content as it was, neither emptied nor half overwritten.
   EXPECT_EQ(ConsoleTest::readFile(path), "<old/>");
}

TEST_F(SimXMLDocumentTest, TextOverSeveralSectionsReadsBackWhole)
{
   VL2Test::TempFolder folder;
   const std::string path = folder.file("split.xml");
   // CDATA cannot hold its own end mark, so that mark is split over two sections: the first holds
   // "a]]", the second ">b", and together they read "a]]>b".
   folder.write("split.xml",
                "<r><a><![CDATA[a]]]]><![CDATA[>b]]>after</a><b>x<![CDATA[y]]><![CDATA[z]]></b></r>");
   SimXMLDocument* loaded = SimTest::make<SimXMLDocument>();
   ASSERT_TRUE(loaded->loadFile(path.c_str())) << loaded->getErrorDesc();
   ASSERT_TRUE(loaded->pushFirstChildElement("r"));
   ASSERT_TRUE(loaded->pushFirstChildElement("a"));
   EXPECT_STREQ(loaded->getText(), "a]]>b");
   // The split section is removed as one; plain text after it is a text of its own.
   loaded->removeText();
   EXPECT_STREQ(loaded->getText(), "after");
   loaded->popElement();
   // Only sections join: plain text before them stays the first child's text alone.
   ASSERT_TRUE(loaded->pushFirstChildElement("b"));
   EXPECT_STREQ(loaded->getText(), "x");
}

TEST_F(SimXMLDocumentTest, EveryFileWrittenPassesXmllintAndReadsBackEqual)
{
   VL2_REQUIRE_PROGRAM(xmllint, "xmllint");
   // Every byte but 0, runs of spaces, references and markup characters, in text, attribute and
   // comment.
   std::string everything;
   // Starts at 1 because the texts travel as C strings, which a zero byte would end.
   for (int c = 1; c < 256; c++)
      everything += char(c);
   // The third text looks like markup but is data: "&#x41;" must come back as these six characters
   // and not as an A.
   const std::string texts[] = {
       everything, "  a  b  ", "&#x41; &amp; <x/> ]]> --", "caf\xC3\xA9 \xF0\x9F\x98\x80", "-", ""};
   call({"addHeader"});
   call({"addComment", everything.c_str()});
   call({"pushNewElement", "root"});
   for (const std::string& text : texts)
   {
      call({"pushNewElement", "item"});
      call({"setAttribute", "value", text.c_str()});
      call({"addText", text.c_str()});
      // Back to root, so that the items become siblings and text i is found in child i below.
      call({"popElement"});
   }
   VL2Test::TempFolder folder;
   const std::string path = folder.file("all.xml");
   ASSERT_EQ(call({"saveFile", path.c_str()}), "1");
   std::string output;
   EXPECT_TRUE(VL2Test::readerAccepts(xmllint, {"--noout"}, path, output)) << output;

   SimXMLDocument* loaded = SimTest::make<SimXMLDocument>();
   ASSERT_TRUE(loaded->loadFile(path.c_str())) << loaded->getErrorDesc();
   ASSERT_TRUE(loaded->pushFirstChildElement("root"));
   // What XML cannot hold is left out: the controls other than tab, line feed and carriage
   // return, and bytes that are not UTF-8; everything else reads back as it was.
   for (U32 i = 0; i < sizeof(texts) / sizeof(texts[0]); i++)
   {
      std::string expected;
      // In the text of all bytes, those from 0x80 up stand in rising order and never form a valid
      // UTF-8 sequence (0xC2 is followed by 0xC3, no continuation byte), so they are expected to
      // vanish. In the other texts such bytes are valid UTF-8 and must stay. Tab, line feed and
      // carriage return must survive in the attribute too, where XML turns raw ones into spaces.
      for (char c : texts[i])
         if (U8(c) >= 0x20 ? U8(c) < 0x80 || texts[i] != everything : c == '\t' || c == '\n' || c == '\r')
            expected += c;
      ASSERT_TRUE(loaded->pushChildElement(S32(i)));
      EXPECT_EQ(std::string(loaded->attribute("value")), expected) << i;
      EXPECT_EQ(std::string(loaded->getText()), expected) << i;
      loaded->popElement();
   }
}
