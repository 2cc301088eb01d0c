// The XML text of SimXMLDocument: the printer lays documents out as the XML library does, but
// writes only well-formed XML that reads back as it was; the measure of nesting never counts fewer
// levels than the reader will recurse into.

#include "console/xmlText.h"

#include "support/outsideReaders.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
/// The library's own print of a document.
std::string libraryPrint(const TiXmlDocument& document)
{
   char* buffer = nullptr;
   size_t size = 0;
   std::FILE* memory = open_memstream(&buffer, &size);
   document.Print(memory, 0);
   std::fclose(memory);
   std::string text(buffer, size);
   std::free(buffer);
   return text;
}

std::string printed(const TiXmlDocument& document)
{
   std::string out, problem;
   EXPECT_TRUE(XMLText::print(document, out, problem)) << problem;
   return out;
}

std::string nested(const char* open, const char* close, U32 depth)
{
   std::string text;
   for (U32 i = 0; i < depth; i++)
      text += open;
   for (U32 i = 0; i < depth; i++)
      text += close;
   return text;
}
} // namespace

TEST(XMLTextTest, OrdinaryDocumentsAreLaidOutAsTheLibraryPrintsThem)
{
   const char* documents[] = {
       "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?><!--c--><A v=\"12abc\">t &amp; "
       "more</A>",
       "<r><a x=\"1\" y='q\"q'/><b>text<c/>tail</b><!--note--><d><e>deep</e><f></f></d></r>",
       "<r>a<![CDATA[raw <x>]]></r>",
       "<r><![CDATA[only]]></r>",
       "<!DOCTYPE r SYSTEM \"r.dtd\"><r/>",
       "<?pi some data?><r><?inner x?></r>",
       "<r a=\"&amp;&lt;&gt;&apos;\">line&#x0A;break&#x09;tab</r>",
       "<Settings><Setting name=\"snap\">1</Setting><Group name=\"Grid\"><Setting name=\"size\">0.5</Setting>"
       "</Group></Settings>",
       "<r>caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80</r>",
   };
   for (const char* text : documents)
   {
      TiXmlDocument document;
      document.Parse(text);
      ASSERT_FALSE(document.Error()) << text;
      EXPECT_EQ(printed(document), libraryPrint(document)) << text;
   }
}

TEST(XMLTextTest, WhatXMLForbidsIsNeverWrittenAndTextReadsBackWhole)
{
   const struct
   {
      const char* text;     // the text node, the attribute value and the comment of the document
      const char* readBack; // what the text and the attribute read back as; null: the text itself
      const char* comment;  // what the comment reads back as
   } cases[] = {
       {"a--b", nullptr, "a- -b"},
       {"ends-", nullptr, "ends- "},
       {"--", nullptr, "- - "},
       {"bell\x07 and nul-less \x1F controls", "bell and nul-less  controls", "bell and nul-less  controls"},
       {"&#x41; stays literal", nullptr, "&#x41; stays literal"},
       {"  two  spaces  ", nullptr, "  two  spaces  "},
       {" ", nullptr, " "},
       {"tab\tline\nreturn\r", nullptr, "tab\tline\nreturn\r"},
       {"bad \xC3 utf8 \xED\xA0\x80 surrogate \xEF\xBF\xBE", "bad  utf8  surrogate ",
        "bad  utf8  surrogate "},
       {"<tag> & \"quotes\" 'apos'", nullptr, "<tag> & \"quotes\" 'apos'"},
   };
   VL2Test::TempFolder folder;
   const std::string xmllint = VL2Test::findProgram("xmllint");
   EXPECT_TRUE(!xmllint.empty() || !VL2Test::peersRequired())
       << "xmllint is not installed, and VL2_REQUIRE_PEERS is set (scripts/install-deps installs "
          "libxml2-utils)";
   for (const auto& c : cases)
   {
      TiXmlDocument document;
      document.InsertEndChild(TiXmlDeclaration("1.0", "utf-8", "yes"));
      TiXmlComment comment;
      comment.SetValue(c.text);
      document.InsertEndChild(comment);
      TiXmlElement root("root");
      root.SetAttribute("a", c.text);
      root.InsertEndChild(TiXmlText(c.text));
      document.InsertEndChild(root);

      const std::string text = printed(document);
      TiXmlDocument again;
      again.Parse(text.c_str());
      ASSERT_FALSE(again.Error()) << text;
      const std::string expected = c.readBack ? c.readBack : c.text;
      const TiXmlElement* element = again.RootElement();
      ASSERT_NE(element, nullptr) << text;
      EXPECT_EQ(element->Attribute("a") ? element->Attribute("a") : "<none>", expected) << text;
      const char* readText = element->GetText();
      EXPECT_EQ(std::string(readText ? readText : ""), expected) << text;
      EXPECT_EQ(std::string(again.FirstChild()->NextSibling()->Value()), c.comment) << text;

      if (!xmllint.empty())
      {
         const std::string path = folder.file("case.xml");
         std::ofstream(path, std::ios::binary) << text;
         std::string output;
         EXPECT_TRUE(VL2Test::readerAccepts(xmllint, {"--noout"}, path, output)) << text << "\n" << output;
      }
   }
}

TEST(XMLTextTest, TheDeclarationGoesFirstAndWhatIsNotXMLIsLeftOut)
{
   TiXmlDocument document;
   document.Parse("<r/>");
   document.InsertEndChild(TiXmlDeclaration("1.0", "utf-8", "yes"));
   document.InsertEndChild(TiXmlDeclaration("1.0", "utf-8", "no"));
   TiXmlUnknown notXml;
   notXml.SetValue("1abc");
   document.InsertEndChild(notXml);
   TiXmlUnknown lateDoctype;
   lateDoctype.SetValue("!DOCTYPE r");
   document.InsertEndChild(lateDoctype);
   EXPECT_EQ(printed(document), "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\n<r />\n");
}

TEST(XMLTextTest, TextIsWrittenInTheEncodingItWillBeReadIn)
{
   // The reader takes a declared encoding starting "utf-8" or "utf8" as UTF-8 and any other as single
   // bytes; a name that cannot be written is left out, so the text is read back as UTF-8.
   const struct
   {
      const char* encoding;
      const char* value;    // attribute value and text, as read in the declared encoding
      const char* readBack; // as read back from the written text
   } cases[] = {
       {"utfs -t8", "n\xD1\xD1", "n"},     {"utf-\x18", "\xD1\xD1\xD1x", "x"},
       {"latin1", "caf\xE9", "caf\xE9"},   {"UTF-8x", "caf\xC3\xA9", "caf\xC3\xA9"},
       {"", "caf\xC3\xA9", "caf\xC3\xA9"},
   };
   for (const auto& c : cases)
   {
      const std::string source = std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding +
                                 "\" ?><r a=\"" + c.value + "\">" + c.value + "</r>";
      TiXmlDocument document;
      document.Parse(source.c_str());
      ASSERT_FALSE(document.Error()) << c.encoding;
      const std::string text = printed(document);
      TiXmlDocument again;
      again.Parse(text.c_str());
      ASSERT_FALSE(again.Error()) << c.encoding << "\n" << text;
      ASSERT_NE(again.RootElement(), nullptr) << text;
      EXPECT_STREQ(again.RootElement()->Attribute("a"), c.readBack) << c.encoding;
      EXPECT_STREQ(again.RootElement()->GetText(), c.readBack) << c.encoding;
   }
}

TEST(XMLTextTest, DocumentsThatCannotBeWellFormedAreRefused)
{
   const struct
   {
      const char* text; // parsed, then changed as below
      const char* elementName;
      const char* attributeName;
      const char* problem;
   } cases[] = {
       {"<a/><b/>", nullptr, nullptr, "more than one root element"},
       {"<!--only a comment-->", nullptr, nullptr, "no root element"},
       {"<a/>", "has space", nullptr, "\"has space\" is not an XML element name"},
       {"<a/>", "", nullptr, "\"\" is not an XML element name"},
       {"<a/>", "1x", nullptr, "\"1x\" is not an XML element name"},
       {"<a/>", nullptr, "x=y", "\"x=y\" is not an XML attribute name"},
   };
   for (const auto& c : cases)
   {
      TiXmlDocument document;
      document.Parse(c.text);
      if (c.elementName)
         document.RootElement()->InsertEndChild(TiXmlElement(c.elementName));
      if (c.attributeName)
         document.RootElement()->SetAttribute(c.attributeName, "v");
      std::string out = "untouched", problem;
      EXPECT_FALSE(XMLText::print(document, out, problem)) << c.text;
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
      EXPECT_EQ(out, "");
   }
   for (const char* name : {"a", "_x", "ns:tag", "x-1.2", "caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC"})
      EXPECT_TRUE(XMLText::isName(name)) << name;
   for (const char* name : {"", "-x", ".x", "9", "a b", "a\"", "\xC3"})
      EXPECT_FALSE(XMLText::isName(name)) << name;
}

TEST(XMLTextTest, NestingIsNeverUnderCounted)
{
   const struct
   {
      std::string text;
      U32 limit;
      bool within;
   } cases[] = {
       {nested("<a>", "</a>", 10), 10, true},
       {nested("<a>", "</a>", 11), 10, false},
       {nested("<a/>", "", 50), 1, true},
       {nested("<a x=\"/\">", "</a>", 3), 2, false},
       // A quoted value after '=' may hold '>' and "/>" without ending the tag.
       {"<a x=\"/>\"><b y='>'><c>", 2, false},
       // Quotes not after '=' are only characters: the tags after them still count.
       {"<a x=q\"><b><c>\"", 2, false},
       {"<!-- <a><b><c> --><![CDATA[<a><b><c>]]><?pi <a><b>?><r/>", 1, true},
       {"<_a><\xC3\xA9><b>", 2, false},
       // Not elements to the reader: '<' followed by a digit or a blank.
       {"<1><2>< 3><x>", 1, true},
       {"<a></a><a></a><a></a>", 1, true},
       {nested("<a>", "</a>", 100000), XMLText::MaxDepth, false},
   };
   for (const auto& c : cases)
      EXPECT_EQ(XMLText::nestsWithin(c.text.c_str(), c.limit), c.within) << c.text.substr(0, 80);
}
