/*
 * Exercises a text buffer that stores UTF-16 units and produces UTF-8 on request. Edits, lengths
 * and offsets count units, and most checks copy those units into a std::u16string or compare the
 * UTF-8 form after a change. Out-of-range positions and counts are clamped rather than refused.
 * The fixture prepares the shared scratch memory before a test body builds its first buffer.
 */
#include "core/util/wideTextBuffer.h"

#include "core/util/frameScratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
class WideTextBufferTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // SetUp runs before each test, but the scratch memory is process-wide, so a later test finds
      // it already initialized.
      if (!FrameScratch::isInitialized())
         FrameScratch::init(1u << 20);
   }
};

std::u16string unitsOf(const WideTextBuffer& buffer)
{
   // Passing the length keeps any zero unit inside the text visible instead of ending the copy
   // there.
   return std::u16string(buffer.units(), buffer.length());
}
} // namespace

TEST_F(WideTextBufferTest, NewBufferHoldsOnlyTheTerminator)
{
   WideTextBuffer buffer;
   EXPECT_EQ(buffer.length(), 0u);
   EXPECT_EQ(buffer.charAt(0), 0);
   EXPECT_STREQ(buffer.utf8Text(), "");

   WideTextBuffer fromNull(static_cast<const char*>(nullptr));
   EXPECT_EQ(fromNull.length(), 0u);
}

TEST_F(WideTextBufferTest, EditsWorkOnUnits)
{
   WideTextBuffer buffer;
   buffer.append("ab");
   buffer.insert(1, u"X");
   EXPECT_EQ(unitsOf(buffer), u"aXb");

   // Offset 10 lies past the three units, so the text lands at the end.
   buffer.insert(10, "!");
   EXPECT_EQ(unitsOf(buffer), u"aXb!");

   buffer.insert(0, u"\u00e9", 1);
   EXPECT_EQ(unitsOf(buffer), u"\u00e9aXb!");

   WideTextBuffer abc("abc");
   abc.cut(1, 1);
   EXPECT_EQ(unitsOf(abc), u"ac");
   // One unit remains after offset 1, so a count of 50 removes just that one.
   abc.cut(1, 50);
   EXPECT_EQ(unitsOf(abc), u"a");
   abc.cut(5, 1);
   EXPECT_EQ(unitsOf(abc), u"a");
}

TEST_F(WideTextBufferTest, InsertingItsOwnTextIsSafe)
{
   WideTextBuffer buffer("abcdefghijklmnop");
   // The source is the buffer's own storage, which the insertion shifts or reallocates; 16 units
   // become 32.
   buffer.insert(0, buffer);
   EXPECT_EQ(unitsOf(buffer), u"abcdefghijklmnopabcdefghijklmnop");
   buffer.append(buffer.units(), 3);
   EXPECT_EQ(unitsOf(buffer), u"abcdefghijklmnopabcdefghijklmnopabc");
}

TEST_F(WideTextBufferTest, Utf8FormFollowsChanges)
{
   // Six bytes decode to four units, since each of the last two characters takes two bytes.
   WideTextBuffer buffer("gr\xC3\xBC\xC3\x9F");
   EXPECT_EQ(buffer.length(), 4u);
   EXPECT_STREQ(buffer.utf8Text(), "gr\xC3\xBC\xC3\x9F");
   // The UTF-8 form was already requested above, so this edit must invalidate it.
   buffer.append(u"\u20ac");
   EXPECT_STREQ(buffer.utf8Text(), "gr\xC3\xBC\xC3\x9F\xE2\x82\xAC");
   buffer.setFromUtf8("");
   EXPECT_STREQ(buffer.utf8Text(), "");

   // A surrogate pair is outside the supported plane and becomes U+FFFD; the cache still fits.
   const char16_t pair[] = {0xD83D, 0xDE00, 0};
   WideTextBuffer wide(reinterpret_cast<const UTF16*>(pair));
   EXPECT_STREQ(wide.utf8Text(), "\xEF\xBF\xBD");
}

TEST_F(WideTextBufferTest, SubstringsAndCopies)
{
   WideTextBuffer buffer("hello world");
   EXPECT_EQ(unitsOf(buffer.substring(6, 5)), u"world");
   EXPECT_EQ(unitsOf(buffer.substring(6, 500)), u"world");
   EXPECT_EQ(buffer.substring(11, 2).length(), 0u);
   EXPECT_EQ(buffer.substring(2, 0).length(), 0u);

   // The caller owns the returned text and releases it with free.
   char* text = buffer.substringUtf8(0, 5);
   EXPECT_STREQ(text, "hello");
   std::free(text);

   UTF16 units[6];
   buffer.copyUnitsTo(units, 6);
   EXPECT_EQ(std::u16string(units), u"hello");

   // Only characters that fit with room for the widest one are converted.
   char small[5];
   // A character may need three bytes. Of five, one is for the terminator; after "he" two remain,
   // so conversion stops.
   buffer.copyUtf8To(small, sizeof(small));
   EXPECT_STREQ(small, "he");
   char enough[16];
   buffer.copyUtf8To(enough, sizeof(enough));
   EXPECT_STREQ(enough, "hello world");

   WideTextBuffer copy;
   copy.assignFrom(buffer);
   EXPECT_STREQ(copy.utf8Text(), "hello world");
}

TEST_F(WideTextBufferTest, SetLengthKeepsATerminator)
{
   WideTextBuffer buffer("abcdef");
   // The length given here includes the terminator: 4 leaves three characters, and 0 is raised to
   // 1.
   EXPECT_EQ(buffer.setLength(4), 4u);
   EXPECT_STREQ(buffer.utf8Text(), "abc");
   EXPECT_EQ(buffer.setLength(0), 1u);
   EXPECT_EQ(buffer.length(), 0u);
   buffer.setLength(3);
   EXPECT_EQ(buffer.charAt(0), 0);
   EXPECT_EQ(buffer.charAt(99), 0);
}
