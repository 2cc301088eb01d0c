/*
 * Checks two steps on the text of an XML file: conversion to UTF-8, and blanking the internal
 * subset of the DOCTYPE while collecting the general entities it declares. Both change the string
 * in place and report through a bool and a problem text. firstReferenceTo then looks in the
 * blanked text for a use of a collected name.
 */
#include "console/xmlFileText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(XMLFileTextTest, FilesBecomeUtf8AsTheirMarkOrDeclarationSays)
{
   // Strings with NUL bytes get an explicit length, since construction from a plain literal would
   // stop at the first NUL. The pair D834 DD1E is U+1D11E, four bytes in UTF-8. Latin-1 E9 becomes
   // C3 A9 and its declaration is rewritten to say UTF-8; the Shift_JIS text passes unchanged only
   // when its bytes are all ASCII.
   const struct
   {
      const char* name;
      std::string bytes;
      std::string converted; // empty: refused with 'problem'
      const char* problem;
   } cases[] = {
       {"no declaration", "<r>\xC3\xA9</r>", "<r>\xC3\xA9</r>", ""},
       {"UTF-8 with its mark", "\xEF\xBB\xBF<r/>", "\xEF\xBB\xBF<r/>", ""},
       {"US-ASCII", "<?xml version='1.0' encoding='us-ascii'?><r/>",
        "<?xml version='1.0' encoding='us-ascii'?><r/>", ""},
       {"Latin-1, single quotes", "<?xml version='1.0' encoding = 'ISO-8859-1'?><r>\xE9\xFF</r>",
        "<?xml version='1.0' encoding = 'UTF-8'?><r>\xC3\xA9\xC3\xBF</r>", ""},
       {"UTF-16 beyond the first plane", std::string("\xFF\xFE<\0r\0>\0\x34\xD8\x1E\xDD<\0/\0r\0>\0", 20),
        "<r>\xF0\x9D\x84\x9E</r>", ""},
       {"UTF-16, big end first, without a mark", std::string("\0<\0?\0x\0m\0l\0 \0?\0>", 16), "<?xml ?>", ""},
       {"UTF-16 cut in a unit", std::string("\xFF\xFE<\0r", 5), "", "the text is not valid \"UTF-16\""},
       {"UTF-16 cut in a pair", std::string("\xFE\xFF\xD8\x34", 4), "", "the text is not valid \"UTF-16\""},
       {"UTF-32", std::string("\xFF\xFE\0\0<\0\0\0", 8), "", "the encoding \"UTF-32\" cannot be read"},
       {"Shift_JIS", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r>\x82\xA0</r>", "",
        "the encoding \"Shift_JIS\" cannot be read"},
       {"Shift_JIS holding only ASCII", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r/>",
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r/>", ""},
   };
   for (const auto& c : cases)
   {
      std::string text = c.bytes;
      std::string problem;
      EXPECT_EQ(XMLFileText::convertToUtf8(text, problem), c.converted.size() > 0) << c.name;
      EXPECT_EQ(problem, c.problem) << c.name;
      if (c.converted.size() > 0)
      {
         EXPECT_EQ(text, c.converted) << c.name;
      }
   }
}

TEST(XMLFileTextTest, TheInternalSubsetIsBlankedAndItsGeneralEntitiesNamed)
{
   std::string text = "<?xml version=\"1.0\"?><!-- first --><!DOCTYPE r PUBLIC \"-//x\" 'y]' [\n"
                      "<!ENTITY % p \"param\"><!ENTITY g 'a>b'><!ENTITY  \xC3\xA9t\xC3\xA9 \"x\"> %p;\n"
                      "]><r a=\"&g;\"><![CDATA[&t;]]><!-- &t; -->&amp;&\xC3\xA9t\xC3\xA9;</r>";
   std::vector<std::string> entities;
   std::string problem;
   ASSERT_TRUE(XMLFileText::blankInternalSubset(text, entities, problem));
   // The parameter entity p is left out, and the > inside 'a>b' does not end the declaration of g.
   EXPECT_EQ(entities, (std::vector<std::string>{"g", "\xC3\xA9t\xC3\xA9"}));
   // Lands on the opening bracket, five characters after the quote before y. The ] within that
   // quoted identifier must not count as the subset's end.
   const size_t subset = text.find("'y]' ") + 5;
   EXPECT_EQ(text.substr(subset, text.find("><r") - subset).find_first_not_of(" \n"), std::string::npos)
       << text;
   EXPECT_EQ(XMLFileText::firstReferenceTo(text, entities), "&g;");
   // From here on &t; stands only in CDATA and a comment, where it is no reference, and &amp; is
   // not in the list.
   EXPECT_EQ(XMLFileText::firstReferenceTo(text.substr(text.find("<![CDATA[")), entities),
             "&\xC3\xA9t\xC3\xA9;");
   EXPECT_EQ(XMLFileText::firstReferenceTo(text.substr(text.find("<![CDATA[")), {"t"}), "");

   // Documents without a subset stay as they are.
   for (const char* same :
        {"<r/>", "<!DOCTYPE r><r/>", "<!DOCTYPE r SYSTEM \"a[\"><r/>", "<r><!DOCTYPE x [ ]></r>"})
   {
      // The bracket in the quoted "a[" opens no subset, nor does a DOCTYPE inside the root
      // element.
      text = same;
      entities.clear();
      ASSERT_TRUE(XMLFileText::blankInternalSubset(text, entities, problem));
      EXPECT_EQ(text, same);
      EXPECT_TRUE(entities.empty());
   }
}
