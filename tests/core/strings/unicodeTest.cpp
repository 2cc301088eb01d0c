/*
 * Checks the UTF-8 and UTF-16 converters, which carry code points up to U+FFFF: anything above,
 * surrogates and broken sequences come out as U+FFFD. Two helpers wrap the bounded converters so
 * that tests can compare whole strings, and glibc's iconv supplies expected bytes independent of
 * the code under test. Bounded calls, heap copies, prefix cutting and byte order marks follow with
 * their own edge cases.
 */
#include "core/strings/unicode.h"

#include "core/util/frameScratch.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <string>
#include <vector>

namespace
{
std::u16string toUtf16(const std::string& text)
{
   // One input byte gives at most one unit, so the text's size plus a terminator is enough room.
   std::vector<UTF16> buffer(text.size() + 1);
   U32 units = utf8ToUtf16(text.c_str(), buffer.data(), U32(buffer.size()));
   return std::u16string(buffer.data(), units);
}

// The size has to be at least 1: utf16ToUtf8 writes nothing into a buffer of size 0, and strlen
// needs the terminator.
std::string toUtf8(const std::u16string& units, U32 size)
{
   std::vector<char> buffer(size);
   U32 bytes = utf16ToUtf8(units.c_str(), buffer.data(), size);
   EXPECT_EQ(std::strlen(buffer.data()), bytes);
   return std::string(buffer.data(), bytes);
}

std::string toUtf8(const std::u16string& units)
{
   // A unit takes at most three bytes. The extra one is for the terminator and also leaves the
   // last character the 4 free bytes the converter asks for.
   return toUtf8(units, U32(units.size() * 3 + 1));
}

/// UTF-8 of one BMP code point as glibc's converter writes it: the reference for the round trip.
class ReferenceEncoder
{
public:
   ReferenceEncoder() : mConverter(iconv_open("UTF-8", "UTF-16LE")) {}
   ~ReferenceEncoder() { iconv_close(mConverter); }
   bool valid() const { return mConverter != iconv_t(-1); }

   // Takes code points up to 0xFFFF outside the surrogates, passed low byte first to fit UTF-16LE.
   // The length comes from the space left: 0x20AC goes in as AC 20 and leaves 5 of 8 bytes, so
   // three are returned.
   std::string encode(U32 codePoint)
   {
      char in[2] = {char(codePoint & 0xFF), char(codePoint >> 8)};
      char out[8];
      char* inAt = in;
      char* outAt = out;
      size_t inLeft = 2, outLeft = sizeof(out);
      iconv(mConverter, &inAt, &inLeft, &outAt, &outLeft);
      return std::string(out, sizeof(out) - outLeft);
   }

private:
   iconv_t mConverter;
};

class ScratchArea : public testing::Test
{
protected:
   void SetUp() override { FrameScratch::init(64 * 1024); }
   void TearDown() override { FrameScratch::shutdown(); }
};
} // namespace

TEST(UnicodeConversion, EveryBmpCodePointRoundTrips)
{
   ReferenceEncoder reference;
   ASSERT_TRUE(reference.valid());
   // Starts at 1 because 0 ends a text. The checks in the loop are ASSERTs, so a broken converter
   // stops at the first bad code point and does not report thousands.
   for (U32 codePoint = 1; codePoint <= 0xFFFF; codePoint++)
   {
      if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
         continue;
      std::string expected = reference.encode(codePoint);

      char encoded[4] = {};
      U32 length = oneUTF32toUTF8(codePoint, encoded);
      ASSERT_EQ(std::string(encoded, length), expected) << std::hex << codePoint;

      std::u16string units = toUtf16(expected);
      ASSERT_EQ(units, std::u16string(1, char16_t(codePoint))) << std::hex << codePoint;
      ASSERT_EQ(toUtf8(units), expected) << std::hex << codePoint;

      U32 used = 0;
      ASSERT_EQ(decodeUtf8Char(expected.c_str(), &used), codePoint);
      ASSERT_EQ(used, expected.size());
   }
}

TEST(UnicodeConversion, MalformedUtf8BecomesReplacementCharacters)
{
   const char16_t R = 0xFFFD;
   // A complete sequence with a refused value becomes one U+FFFD as a whole, as with the five- and
   // six-byte forms. A sequence that breaks off gives up its lead byte alone and decoding goes on
   // with the next byte: in "\xE2\xC3\xA9" E2 is replaced, then C3 A9 decodes to U+00E9.
   struct Case
   {
      const char* bytes;
      std::u16string expected;
   } cases[] = {
       {"\xC3\xA9", u"\u00E9"},
       {"\xF0\x9F\x98\x80", {R}},                      // above U+FFFF
       {"\xC3\x41", {R, u'A'}},                        // sequence cut by an ASCII byte
       {"\xED\xA0\x80", {R}},                          // an encoded surrogate
       {"\xED\xBF\xBFx", {R, u'x'}},                   // the last surrogate
       {"\x80", {R}},                                  // lone continuation byte
       {"a\xBF\x80z", {u'a', R, R, u'z'}},             // continuation bytes in lead position
       {"\xFE", {R}},                                  //
       {"\xFF\xFE", {R, R}},                           //
       {"\xE2\x82", {R, R}},                           // cut by the terminator
       {"\xE2\xC3\xA9", {R, 0xE9}},                    // cut by another lead byte
       {"\xF8\x88\x80\x80\x80", {R}},                  // five-byte form
       {"\xFC\x84\x80\x80\x80\x80", {R}},              // six-byte form
       {"\xEF\xBF\xBD", {R}},                          // the replacement character itself
       {"\xEE\x80\x80\xEF\xBF\xBF", {0xE000, 0xFFFF}}, // valid neighbours of the surrogates
   };
   for (const Case& c : cases)
      EXPECT_EQ(toUtf16(c.bytes), c.expected) << "bytes: " << c.bytes;
}

TEST(UnicodeConversion, DecodeUtf8ReportsBytesUsed)
{
   // 'used' is the step to the next character: the full length for a complete but refused
   // sequence, 1 for a broken one, so the 'A' after C3 is read next. C1 81 decodes as (1 << 6) + 1
   // = 0x41.
   struct Case
   {
      const char* bytes;
      UTF32 codePoint;
      U32 used;
   } cases[] = {
       {"A", 'A', 1},
       {"\xC3\xA9", 0xE9, 2},
       {"\xE2\x82\xAC", 0x20AC, 3},
       {"\xF0\x9F\x98\x80", 0xFFFD, 4},
       {"\xED\xA0\x80", 0xFFFD, 3},
       {"\xC3\x41", 0xFFFD, 1},
       {"\x80", 0xFFFD, 1},
       // Overlong forms are accepted as they decode.
       {"\xC1\x81", 'A', 2},
   };
   for (const Case& c : cases)
   {
      U32 used = 0;
      EXPECT_EQ(decodeUtf8Char(c.bytes, &used), c.codePoint) << c.bytes;
      EXPECT_EQ(used, c.used) << c.bytes;
   }
   EXPECT_EQ(decodeUtf8Char("\xC3\xA9"), 0xE9u);
}

TEST(UnicodeConversion, SurrogatesInUtf16BecomeReplacementCharacters)
{
   const std::string R = "\xEF\xBF\xBD";
   // A well-formed pair is consumed as one character and gives one U+FFFD; halves in the wrong
   // order give one apiece.
   struct Case
   {
      std::u16string units;
      std::string expected;
   } cases[] = {
       {{0xD83D, 0xDE00}, R},             // a pair lies above U+FFFF
       {{0xD800}, R},                     // lone high surrogate
       {{0xDFFF}, R},                     // lone low surrogate
       {{0xD800, u'A'}, R + "A"},         //
       {{0xDC00, 0xD800}, R + R},         // low before high is no pair
       {{0xDBFF, 0xDFFF, u'x'}, R + "x"}, //
       {u"\u20AC", "\xE2\x82\xAC"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(toUtf8(c.units), c.expected);

   U32 used = 0;
   EXPECT_EQ(decodeUtf16Char(u"\xD83D\xDE00", &used), 0xFFFDu);
   EXPECT_EQ(used, 2u);
   EXPECT_EQ(decodeUtf16Char(u"\xD83Dx", &used), 0xFFFDu);
   EXPECT_EQ(used, 1u);
}

TEST(UnicodeConversion, OneCodePointEncodings)
{
   // The rows sit on both sides of the length changes at 0x80 and 0x800. Surrogates and the values
   // from 0x10000 up take the three bytes of U+FFFD, so a buffer of four is enough.
   struct Case
   {
      UTF32 codePoint;
      std::string expected;
   } cases[] = {
       {0x41, "A"},
       {0x7F, "\x7F"},
       {0x80, "\xC2\x80"},
       {0x7FF, "\xDF\xBF"},
       {0x800, "\xE0\xA0\x80"},
       {0x20AC, "\xE2\x82\xAC"},
       {0xD800, "\xEF\xBF\xBD"},
       {0xDFFF, "\xEF\xBF\xBD"},
       {0x10000, "\xEF\xBF\xBD"},
       {0x110000, "\xEF\xBF\xBD"},
   };
   for (const Case& c : cases)
   {
      char buffer[4] = {};
      U32 length = oneUTF32toUTF8(c.codePoint, buffer);
      EXPECT_EQ(std::string(buffer, length), c.expected) << std::hex << U32(c.codePoint);
   }
}

TEST(UnicodeConversion, BoundedBuffersKeepWholeCharactersAndTerminate)
{
   // Converting UTF-8 stops once 'count' input bytes are consumed; the terminator goes at
   // count - 1 at most.
   UTF16 wide[8];
   // The fill makes each unit 0x5555, so a write past the terminator shows in wide[2].
   std::memset(wide, 0x55, sizeof(wide));
   EXPECT_EQ(utf8ToUtf16("abc", wide, 2), 1u);
   EXPECT_EQ(std::u16string(wide), u"a");
   EXPECT_EQ(wide[2], 0x5555);
   EXPECT_EQ(utf8ToUtf16("abc", wide, 0), 0u);
   // The limit counts input bytes, not units: four bytes plus the terminator need 5, though just
   // two units come out.
   EXPECT_EQ(utf8ToUtf16("\xE2\x82\xAC"
                         "b",
                         wide, 5),
             2u);
   EXPECT_EQ(std::u16string(wide), u"\u20ACb");

   // Converting UTF-16 keeps 4 bytes free for the next character, so none is ever split.
   const std::u16string euros = u"\u20AC\u20AC";
   EXPECT_EQ(toUtf8(euros, 7), "\xE2\x82\xAC\xE2\x82\xAC");
   // After the first euro sign 3 of the 6 bytes are left, too few for another character; with 7
   // there are 4 and it fits. Letters obey the same rule, so "abcdef" in 4 bytes keeps just the
   // 'a'.
   EXPECT_EQ(toUtf8(euros, 6), "\xE2\x82\xAC");
   EXPECT_EQ(toUtf8(euros, 4), "\xE2\x82\xAC");
   EXPECT_EQ(toUtf8(euros, 3), "");
   EXPECT_EQ(toUtf8(u"abcdef", 4), "a");
   EXPECT_EQ(toUtf8(u"abcdef", 7), "abcd");
   char untouched = 'x';
   EXPECT_EQ(utf16ToUtf8(u"a", &untouched, 0), 0u);
   EXPECT_EQ(untouched, 'x');
}

TEST_F(ScratchArea, HeapCopiesConvertWholeTextsAndGiveScratchBack)
{
   // A level other than 0 shows whether the converters restore what they found or simply reset the
   // area.
   FrameScratch::setLevel(12);
   UTF16* wide = utf8ToUtf16Copy("gr\xC3\xBC\xC3\x9F \xE2\x82\xAC");
   EXPECT_EQ(std::u16string(wide), u"gr\u00FC\u00DF \u20AC");
   EXPECT_EQ(FrameScratch::getLevel(), 12u);

   char* narrow = utf16ToUtf8Copy(wide);
   EXPECT_STREQ(narrow, "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC");
   EXPECT_EQ(FrameScratch::getLevel(), 12u);
   std::free(wide);
   std::free(narrow);

   // Each euro sign grows from one unit to three bytes, so a copy sized by units would be cut.
   std::u16string allWide(5000, u'\u20AC');
   narrow = utf16ToUtf8Copy(allWide.c_str());
   EXPECT_EQ(std::strlen(narrow), 15000u);
   std::free(narrow);

   // Null gives an allocated empty text, to be freed like the other copies.
   wide = utf8ToUtf16Copy(nullptr);
   EXPECT_EQ(wide[0], 0);
   std::free(wide);
   narrow = utf16ToUtf8Copy(u"");
   EXPECT_STREQ(narrow, "");
   std::free(narrow);
}

TEST(UnicodeConversion, SkipUtf8CharsCountsCharactersNotBytes)
{
   const char* text = "a\xC3\xA9\xE2\x82\xAC"
                      "b";
   EXPECT_STREQ(skipUtf8Chars(text, 0), text);
   EXPECT_STREQ(skipUtf8Chars(text, 1), "\xC3\xA9\xE2\x82\xAC"
                                        "b");
   EXPECT_STREQ(skipUtf8Chars(text, 3), "b");
   EXPECT_EQ(skipUtf8Chars(text, 10), text + std::strlen(text));
}

TEST(UnicodeConversion, WholePrefixesNeverSplitASequence)
{
   // "a", two-byte "é", three-byte "€", four-byte U+1F600.
   const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
   // The characters end at bytes 1, 3, 6 and 10. A limit of 5 falls inside the euro sign and backs
   // up to 3; a limit past the size gives the whole 10.
   const struct
   {
      U32 limit;
      U32 length;
   } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 3}, {6, 6}, {9, 6}, {10, 10}, {50, 10}};
   for (const auto& c : cases)
      EXPECT_EQ(wholeUtf8Prefix(text.c_str(), U32(text.size()), c.limit), c.length) << c.limit;
}

TEST(UnicodeConversion, ByteOrderMarks)
{
   // FF FE 00 00 also begins with the UTF-16 LE mark, so the longer mark has to win over the
   // shorter. The UTF-32 rows pass an explicit length, since a plain literal would end at its
   // first zero.
   struct Case
   {
      std::string data;
      bool skipped;
      const char* message;
   } cases[] = {
       {"\xEF\xBB\xBFmain", true, nullptr},
       {std::string("\xFF\xFE\0\0", 4), false,
        "Encountered a UTF32 LE BOM in this file; Korvex does NOT support this file encoding. Use UTF8!"},
       {"\xFF\xFE"
        "a\0",
        false,
        "Encountered a UTF16 LE BOM in this file; Korvex does NOT support this file encoding. Use UTF8!"},
       {"\xFF\xFE", false,
        "Encountered a UTF16 LE BOM in this file; Korvex does NOT support this file encoding. Use UTF8!"},
       {"\xFE\xFF", false,
        "Encountered a UTF16 BE BOM in this file; Korvex does NOT support this file encoding. Use UTF8!"},
       {std::string("\0\0\xFE\xFF", 4), false,
        "Encountered a UTF32 BE BOM in this file; Korvex does NOT support this file encoding. Use UTF8!"},
       {"\xEF\xBB", false, nullptr},
       {"plain", false, nullptr},
       {"", false, nullptr},
   };
   for (const Case& c : cases)
   {
      VL2Test::ConsoleCapture capture;
      const char* start = nullptr;
      EXPECT_EQ(checkUtf8Bom(c.data.data(), U32(c.data.size()), &start), c.skipped);
      // An unsupported mark is reported but not skipped: result and start are the same as for
      // plain text, and the console message is what sets it apart.
      EXPECT_EQ(start, c.data.data() + (c.skipped ? 3 : 0));
      if (c.message)
         EXPECT_TRUE(capture.contains(c.message)) << c.message;
      else
         EXPECT_TRUE(capture.lines().empty());
   }
}
