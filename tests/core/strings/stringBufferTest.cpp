/*
 * Feeds a StringBuffer UTF-8 or UTF-16 text, edits it by unit index and reads it back through the
 * UTF-8, unit and copying calls. Positions and lengths count UTF-16 units, while the sizes given
 * to copyUtf8 count bytes including the terminator. Malformed input and split pairs are expected
 * to show up as U+FFFD.
 */
#include "core/strings/stringBuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Takes the length from the buffer and not from a terminator, so a wrong count fails the
// comparison even when the text itself is right.
std::u16string unitsOf(const StringBuffer& buffer)
{
   return std::u16string(reinterpret_cast<const char16_t*>(buffer.units()), buffer.length());
}
} // namespace

TEST(StringBufferTest, ConvertsEveryPlaneBothWays)
{
   struct Case
   {
      const char* utf8;
      std::u16string units;
      const char* back;
   } cases[] = {
       {"", u"", ""},
       {"abc", u"abc", "abc"},
       {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9", "\xC3\xA9t\xC3\xA9"},
       {"\xE2\x82\xAC", u"\u20AC", "\xE2\x82\xAC"},
       // A character beyond U+FFFF takes a surrogate pair.
       {"a\xF0\x9F\x98\x80z", u"a\U0001F600z", "a\xF0\x9F\x98\x80z"},
       // Malformed bytes come in as U+FFFD, one per byte that starts nothing.
       {"a\xFF"
        "b",
        u"a\uFFFDb",
        "a\xEF\xBF\xBD"
        "b"},
       {"\xE2\x82", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
   };
   // Malformed input does not come back as it went in, hence the separate 'back' text: "\xE2\x82"
   // lacks its third byte, gives two U+FFFD and returns as six bytes.
   for (const Case& c : cases)
   {
      StringBuffer buffer(c.utf8);
      EXPECT_EQ(unitsOf(buffer), c.units) << c.utf8;
      EXPECT_STREQ(buffer.utf8(), c.back) << c.utf8;
      StringBuffer wide(reinterpret_cast<const UTF16*>(c.units.c_str()));
      EXPECT_STREQ(wide.utf8(), c.back) << c.utf8;
   }
   StringBuffer none(static_cast<const char*>(nullptr));
   EXPECT_TRUE(none.isEmpty());
}

TEST(StringBufferTest, InsertsAppendsAndCutsByUnits)
{
   StringBuffer buffer("ace");
   buffer.insert(1, "b");
   buffer.insert(3, "d");
   buffer.insert(99, "f");
   EXPECT_STREQ(buffer.utf8(), "abcdef");
   buffer.append(StringBuffer("gh"));
   buffer.insert(0, reinterpret_cast<const UTF16*>(u"<"));
   EXPECT_STREQ(buffer.utf8(), "<abcdefgh");
   buffer.cut(1, 3);
   EXPECT_STREQ(buffer.utf8(), "<defgh");
   // The count is clamped to what is left, so two units go here; a start past the end, as below,
   // cuts nothing.
   buffer.cut(4, 100);
   EXPECT_STREQ(buffer.utf8(), "<def");
   buffer.cut(10, 1);
   EXPECT_EQ(buffer.length(), 4u);
   EXPECT_EQ(buffer.charAt(1), UTF16('d'));
   EXPECT_EQ(buffer.charAt(4), UTF16(0));
   // Inserting a buffer into itself doubles it.
   buffer.insert(2, buffer);
   EXPECT_STREQ(buffer.utf8(), "<d<defef");
   StringBuffer copy;
   copy.set(buffer);
   EXPECT_TRUE(copy == buffer);
   EXPECT_TRUE(copy.equals(buffer.units()));
}

TEST(StringBufferTest, CopiesCutOnWholeCharactersAndPairs)
{
   // 'é' is 2 bytes, '€' 3, the emoji 4 bytes and 2 units.
   StringBuffer buffer("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
   struct Case
   {
      U32 size;
      const char* utf8;
   } bytes[] = {{1, ""},
                {2, "a"},
                {3, "a"},
                {4, "a\xC3\xA9"},
                {6, "a\xC3\xA9"},
                {7, "a\xC3\xA9\xE2\x82\xAC"},
                {10, "a\xC3\xA9\xE2\x82\xAC"},
                {11, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"}};
   // The size includes the terminator: 7 leaves room for 1 + 2 + 3 bytes, while 10 is one short of
   // the whole text and drops the 4-byte emoji.
   for (const auto& c : bytes)
   {
      char out[16];
      std::memset(out, 'x', sizeof(out));
      const U32 written = buffer.copyUtf8(out, c.size);
      EXPECT_STREQ(out, c.utf8) << c.size;
      EXPECT_EQ(written, std::strlen(c.utf8)) << c.size;
   }
   struct UnitCase
   {
      U32 count, written;
   } units[] = {{1, 0}, {3, 2}, {4, 3}, {5, 3}, {6, 5}, {9, 5}};
   // The buffer holds five units; a count of 5 leaves four places, which would split the pair, so
   // three are written.
   for (const auto& c : units)
   {
      UTF16 out[9];
      EXPECT_EQ(buffer.copyUnits(out, c.count), c.written) << c.count;
      EXPECT_EQ(out[c.written], 0) << c.count;
   }
   // A range that splits a pair writes U+FFFD for the half.
   char* range = buffer.newUtf8Range(1, 3);
   EXPECT_STREQ(range, "\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBD");
   std::free(range);
   // A start past the end still yields an allocated empty text that has to be freed.
   range = buffer.newUtf8Range(10, 3);
   EXPECT_STREQ(range, "");
   std::free(range);
}
