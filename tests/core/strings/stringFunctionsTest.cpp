/*
 * Pins down the plain text helpers by calling them on literals and comparing the results, often
 * from tables of cases. They cover comparing and searching, bounded copying and formatting,
 * wildcard matching, natural ordering, and cutting texts into delimited units. TextUnits calls can
 * answer from one shared buffer, so a result is checked at once or deliberately fed back in, while
 * a TextUnitList is split once and then asked for pieces by index.
 */
#include "core/strings/stringFunctions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

TEST(TextHelpers, CaseFoldingIsAsciiOnly)
{
   EXPECT_EQ(compareTextNoCase("Hello", "hELLO"), 0);
   EXPECT_LT(compareTextNoCase("abc", "abd"), 0);
   EXPECT_GT(compareTextNoCase("abc", "ab"), 0);
   // '[' lies between the upper- and lower-case letters: folding to lower case orders it first.
   EXPECT_GT(compareTextNoCase("a", "["), 0);
   // Bytes of 0x80 and up are never folded, whatever the C locale would do with them.
   EXPECT_NE(compareTextNoCase("\xC0", "\xE0"), 0);
   // Bytes compare as unsigned values: 0xE0 is 224 and sorts after 'a' at 97, where a signed char
   // would make it negative.
   EXPECT_GT(compareTextNoCase("\xE0", "a"), 0);
   EXPECT_EQ(compareTextNoCaseN("abcX", "ABCy", 3), 0);

   char text[] = "MiXeD \xC3\x89t\xC3\xA9 9";
   EXPECT_STREQ(lowerTextInPlace(text), "mixed \xC3\x89t\xC3\xA9 9");
   EXPECT_STREQ(upperTextInPlace(text), "MIXED \xC3\x89T\xC3\xA9 9");
}

TEST(TextHelpers, EqualityPrefixSuffixAndSearch)
{
   EXPECT_TRUE(textEquals("a", "a"));
   EXPECT_FALSE(textEquals("a", "A"));
   EXPECT_FALSE(textEquals(nullptr, "a"));
   EXPECT_FALSE(textEquals(nullptr, nullptr));

   EXPECT_TRUE(textStartsWithNoCase("Game:/art", "GAME:"));
   EXPECT_FALSE(textStartsWithNoCase("Ga", "game"));
   EXPECT_TRUE(textEndsWithNoCase("main.CS", ".cs"));
   // A suffix longer than the text has to be refused before any comparing, since its start would
   // lie in front of the text.
   EXPECT_FALSE(textEndsWithNoCase("cs", "main.cs"));
   EXPECT_TRUE(textEndsWithNoCase("x", ""));

   const char* text = "The Quick Fox";
   // A hit is a pointer into the searched text, so the checks compare addresses; an empty needle
   // is found at the start.
   EXPECT_EQ(findTextNoCase(text, "quick"), text + 4);
   EXPECT_EQ(findTextNoCase(text, "FOX"), text + 10);
   EXPECT_EQ(findTextNoCase(text, ""), text);
   EXPECT_EQ(findTextNoCase(text, "foxes"), nullptr);
   EXPECT_EQ(findTextNoCase(nullptr, "a"), nullptr);
   EXPECT_EQ(findTextNoCase(text, nullptr), nullptr);
}

TEST(TextHelpers, CopiesAndConcatenation)
{
   char* copy = duplicateText("copy me");
   EXPECT_STREQ(copy, "copy me");
   std::free(copy);

   char buffer[8];
   std::memset(buffer, 'x', sizeof(buffer));
   // The null ends the argument list, while an empty text adds nothing and the list goes on. Eight
   // bytes hold seven characters and the terminator, so the 'h' and "ij" are lost.
   EXPECT_STREQ(concatTexts(buffer, 8, "abc", "", "defgh", "ij", nullptr), "abcdefg");
   EXPECT_STREQ(concatTexts(buffer, 8, "ab", "cd", nullptr), "abcd");
   EXPECT_STREQ(concatTexts(buffer, 1, "ab", nullptr), "");
}

TEST(TextHelpers, FormatIntDecimal)
{
   struct Case
   {
      S32 value;
      const char* expected;
   } cases[] = {{0, "0"},
                {7, "7"},
                {-7, "-7"},
                {1234567, "1234567"},
                {INT_MAX, "2147483647"},
                {INT_MIN, "-2147483648"}};
   for (const Case& c : cases)
   {
      // Twelve bytes fit the longest result, the 11 characters of INT_MIN plus the terminator.
      // INT_MIN is worth its own row because its negation does not fit in 32 bits.
      char buffer[12];
      EXPECT_EQ(formatIntDecimal(c.value, buffer), std::strlen(c.expected));
      EXPECT_STREQ(buffer, c.expected);
   }
}

TEST(TextHelpers, WideTexts)
{
   EXPECT_EQ(compareWideText(u"abc", u"abc"), 0);
   EXPECT_EQ(compareWideText(u"ab", u"abc"), -1);
   EXPECT_EQ(compareWideText(u"abd", u"abc"), 1);
   // Units compare unsigned: U+E000 sorts after 'z'.
   EXPECT_EQ(compareWideText(u"\uE000", u"z"), 1);

   const UTF16* text = u"a/b/c";
   EXPECT_EQ(findWideChar(text, u'/'), text + 1);
   EXPECT_EQ(findLastWideChar(text, u'/'), text + 3);
   EXPECT_EQ(findWideChar(text, u'x'), nullptr);
   EXPECT_EQ(findLastWideChar(text, u'x'), nullptr);
   EXPECT_EQ(findWideChar(nullptr, u'a'), nullptr);
   EXPECT_EQ(findLastWideChar(nullptr, u'a'), nullptr);
   EXPECT_EQ(wideTextLength(text), 5u);
   EXPECT_EQ(wideTextLength(nullptr), 0u);
}

TEST(TextFormatting, OverflowAnswersMinusOne)
{
   char buffer[8];
   EXPECT_EQ(formatText(buffer, sizeof(buffer), "%d-%s", 12, "ab"), 5);
   EXPECT_STREQ(buffer, "12-ab");
   EXPECT_EQ(formatText(buffer, sizeof(buffer), "%s", "1234567"), 7); // exactly fits
   // Eight characters need nine bytes with the terminator. The -1 sets an overflow apart from an
   // empty result, which answers 0.
   EXPECT_EQ(formatText(buffer, sizeof(buffer), "%s", "12345678"), -1);
   EXPECT_EQ(formatText(buffer, 0, "x"), -1);
   EXPECT_EQ(formatText(buffer, sizeof(buffer), "%s", ""), 0);

   char large[64];
   EXPECT_EQ(formatTextUnbounded(large, "%05d|%.2f", 42, 1.5), 10);
   EXPECT_STREQ(large, "00042|1.50");
}

TEST(TextFormatting, ScanTextLimitsTheConversionCount)
{
   S32 a = 0, b = 0;
   char word[16] = {};
   EXPECT_EQ(scanText("12 34 name", "%d %d %15s", &a, &b, word), 3);
   EXPECT_EQ(a, 12);
   EXPECT_EQ(b, 34);
   EXPECT_STREQ(word, "name");

   EXPECT_EQ(scanText("50%", "%d%%", &a), 1);
   EXPECT_EQ(a, 50);
   EXPECT_EQ(scanText("12", "no conversions"), 0);
   EXPECT_EQ(scanText("x", "%d", &a), 0);

   std::string tooMany;
   // Twenty-one conversions are more than scanText takes. It answers 0 and leaves the first value
   // alone, although "1" would satisfy the first conversion.
   for (int i = 0; i < 21; i++)
      tooMany += "%d";
   S32 values[21] = {};
   EXPECT_EQ(scanText("1", tooMany.c_str(), &values[0]), 0);
   EXPECT_EQ(values[0], 0);
}

TEST(WildcardMatch, Patterns)
{
   // Several rows need a star to try more than one length: for "*ab" on "abab", settling for the
   // leading "ab" leaves text over, so the star has to cover two bytes. '[' and '{' differ by the
   // same 0x20 as the two cases of a letter, yet must stay distinct. In the last two rows the
   // outcome hangs on the last byte of a long fixed head.
   struct Case
   {
      const char* pattern;
      const char* text;
      bool expected;
   } cases[] = {
       {"f?o*R", "foobar", true},
       {"*.cs", "main.cs", true},
       {"*.cs", "main.csx", false},
       {"", "", true},
       {"", "a", false},
       {"*", "", true},
       {"**", "anything", true},
       {"?", "", false},
       {"a*", "A", true},
       {"*a*b*", "xxaYYbZ", true},
       {"*ab", "aab", true},
       {"*ab", "abab", true},
       {"a*b*c", "abxbxc", true},
       {"a*b*c", "abxbx", false},
       {"*.c?", "x.c", false},
       {"data/*/*.dts", "data/shapes/tree.dts", true},
       {"MAIN.CS", "main.cs", true},
       {"$memo*", "$me", false},
       {"$memo*", "$MEMO", true},
       {"$memo*", "$mem0", false},
       {"$m?mo", "$MXMO", true},
       {"$m?mo", "$m", false},
       {"a_[z", "A_[Z", true},
       {"a_[z", "a_{z", false},
       {"$aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab*", "$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB", true},
       {"$aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab*", "$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAC", false},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(wildcardMatch(c.pattern, c.text, false), c.expected) << c.pattern << " / " << c.text;
      // A pattern kept for many texts answers the same.
      EXPECT_EQ(WildcardPattern(c.pattern).matches(c.text), c.expected) << c.pattern << " / " << c.text;
      // The case flag never changes the outcome: letter case is ignored either way.
      EXPECT_EQ(wildcardMatch(c.pattern, c.text, true), c.expected) << c.pattern << " / " << c.text;
   }
}

TEST(WildcardMatch, RulesOutTextsByTheirHead)
{
   // True means that a match can't be ruled out, not that there is one. "$gaNam" ends inside the
   // head "$gaNamed", so no text with that head can match, whereas "$gaNamed" still matches the
   // text equal to the head.
   struct Case
   {
      const char* pattern;
      const char* head;
      bool mayMatch;
   } cases[] = {
       {"$memo*", "$grid", false}, // differs within both
       {"$memo*", "$MEM", true},   // the head is shorter than the pattern's fixed part
       {"$memo*", "$memoTable", true},
       {"$m?mo*", "$mxmo", true}, // '?' takes any byte
       {"$gaNamed1*", "$gaNamed", true},
       {"$gaNamed", "$gaNamed", true},
       {"$gaNam", "$gaNamed", false}, // a pattern ending first is shorter than such a text
       {"*x", "anything", true},
       {"", "", true},
       {"", "a", false},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(wildcardMayMatchFrom(c.pattern, c.head, U32(std::strlen(c.head))), c.mayMatch)
          << c.pattern << " / " << c.head;
      // What it rules out, wildcardMatch never matches.
      if (!c.mayMatch)
      {
         // The added "12" makes a sample text that starts with the refused head; the full matcher
         // has to refuse it too, or skipping by head would lose matches.
         EXPECT_FALSE(wildcardMatch(c.pattern, (std::string(c.head) + "12").c_str(), false)) << c.pattern;
      }
   }
}

TEST(WildcardMatch, AnyOfTabSeparatedPatterns)
{
   EXPECT_TRUE(wildcardMatchAny("*.cs\t*.gui\t*.mis", "mymission.mis", false));
   EXPECT_FALSE(wildcardMatchAny("*.cs\t*.gui\t*.mis", "mymission.dso", false));
   EXPECT_TRUE(wildcardMatchAny("\t\t*.gui\t", "a.GUI", false));
   // Empty entries are skipped, so they never match an empty text.
   EXPECT_FALSE(wildcardMatchAny("\t\t", "", false));
   // wildcardMatch lets an empty pattern match an empty text, but an empty list holds no pattern
   // and matches nothing.
   EXPECT_FALSE(wildcardMatchAny("", "", false));
}

TEST(NaturalCompare, Orders)
{
   // Digit runs without a leading zero compare by value, so 2 comes before 10 and 99 before 100. A
   // leading zero changes that: "1.05" sorts before "1.5", although both runs have the value 5.
   // Blanks do not count in these rows, and with case respected 'a' sorts after 'B' by its byte
   // value.
   struct Case
   {
      const char* a;
      const char* b;
      S32 expected;
      S32 expectedNoCase;
   } cases[] = {
       {"item2", "item10", -1, -1}, {"item10", "item2", 1, 1}, {"x 1", "x1", 0, 0},
       {"1.05", "1.5", -1, -1},     {"1.5", "1.05", 1, 1},     {"abc", "abc", 0, 0},
       {"abc", "abcd", -1, -1},     {"a007", "a7", -1, -1},    {"a12b", "a12c", -1, -1},
       {"file", "File", 1, 0},      {"a", "B", 1, -1},         {"  lead", "lead", 0, 0},
       {"99", "100", -1, -1},       {"123", "124", -1, -1},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(naturalCompare(c.a, c.b), c.expected) << c.a << " / " << c.b;
      EXPECT_EQ(naturalCompareNoCase(c.a, c.b), c.expectedNoCase) << c.a << " / " << c.b;
   }
}

TEST(TextUnits, CountAndGet)
{
   EXPECT_EQ(TextUnits::countUnits("a b", " "), 2u);
   EXPECT_EQ(TextUnits::countUnits("a b ", " "), 2u);
   EXPECT_EQ(TextUnits::countUnits("a  b", " "), 3u);
   EXPECT_EQ(TextUnits::countUnits("", " "), 0u);
   EXPECT_EQ(TextUnits::countUnits("a\tb\nc", " \t\n"), 3u);

   EXPECT_STREQ(TextUnits::getUnit("a b c", 1, " "), "b");
   // An index past the end gives the same empty text as an empty unit, so a caller who must tell
   // them apart has to count first.
   EXPECT_STREQ(TextUnits::getUnit("a b c", 5, " "), "");
   EXPECT_STREQ(TextUnits::getUnit("a  b", 1, " "), "");
   EXPECT_STREQ(TextUnits::getUnit("a  b", 2, " "), "b");
   EXPECT_STREQ(TextUnits::getUnit("a;b\tc", 2, ";\t"), "c");

   char small[4];
   // A caller's own buffer cuts the unit to its size, here three characters and the terminator.
   // With size 0 the answer is still a readable empty text.
   EXPECT_STREQ(TextUnits::getUnit("a longer b", 1, " ", small, sizeof(small)), "lon");
   EXPECT_STREQ(TextUnits::getUnit("a b", 1, " ", small, 0), "");

   // A previous result may be fed back in although it lives in the shared buffer.
   const char* previous = TextUnits::getUnitRange("x y z", 1, 2, " ");
   // The text read is "y z", left by the call before, and its unit 1 is "z"; source and target
   // share one buffer here.
   EXPECT_STREQ(TextUnits::getUnit(previous, 1, " "), "z");
}

TEST(TextUnits, Ranges)
{
   EXPECT_STREQ(TextUnits::getUnitRange("a b c d", 1, 2, " "), "b c");
   EXPECT_STREQ(TextUnits::getUnitRange("a b c d", 2, 9, " "), "c d");
   EXPECT_STREQ(TextUnits::getUnitRange("a b c d", 2, 1, " "), "");
   EXPECT_STREQ(TextUnits::getUnitRange("a b", 2, 3, " "), "");
   // The delimiters between the chosen units are kept: unit 1 is empty, so the range is "a" and
   // the blank after it.
   EXPECT_STREQ(TextUnits::getUnitRange("a  b", 0, 1, " "), "a ");
}

TEST(TextUnits, RemoveAndSet)
{
   EXPECT_STREQ(TextUnits::removeUnit("a b c", 1, " "), "a c");
   // One delimiter goes with the removed unit. The last unit takes the one before it and the first
   // unit the one after, so no stray blank stays behind.
   EXPECT_STREQ(TextUnits::removeUnit("a b c", 2, " "), "a b");
   EXPECT_STREQ(TextUnits::removeUnit("a b c", 0, " "), "b c");
   EXPECT_STREQ(TextUnits::removeUnit("a", 0, " "), "");
   const char* text = "a b";
   // With nothing to remove the argument itself comes back, so the result need not lie in the
   // shared buffer.
   EXPECT_EQ(TextUnits::removeUnit(text, 2, " "), text);

   // Missing units are padded with the first character of the delimiter set: index 2 after "a"
   // needs two blanks, leaving unit 1 empty.
   EXPECT_STREQ(TextUnits::setUnit("a", 2, "z", " "), "a  z");
   EXPECT_STREQ(TextUnits::setUnit("a b c", 1, "middle", " "), "a middle c");
   EXPECT_STREQ(TextUnits::setUnit("a b c", 0, "", " "), " b c");
   EXPECT_STREQ(TextUnits::setUnit("a b ", 2, "c", " "), "a b c");
   EXPECT_STREQ(TextUnits::setUnit("", 1, "x", "\t "), "\tx");
}

TEST(TextUnits, LongResultsAreCutAtTheSharedBuffer)
{
   const std::string longText = std::string(3000, 'a') + " " + std::string(3000, 'b');
   EXPECT_EQ(std::strlen(TextUnits::getUnit(longText.c_str(), 1, " ")), 2047u);
   EXPECT_EQ(std::strlen(TextUnits::getUnitRange(longText.c_str(), 0, 1, " ")), 2047u);

   const char* removed = TextUnits::removeUnit(longText.c_str(), 0, " ");
   EXPECT_EQ(std::string(removed), std::string(2047, 'b'));

   const char* replaced = TextUnits::setUnit(longText.c_str(), 1, "z", " ");
   // The 3000 'a' fill the buffer on their own, so the replaced unit falls beyond the cut and is
   // missing.
   EXPECT_EQ(std::string(replaced), std::string(2047, 'a'));

   const std::string many = std::string(2040, 'x');
   // The text is a single unit, so index 20 asks for 20 blanks before "end"; after 2040 characters
   // there is room for seven of them.
   replaced = TextUnits::setUnit(many.c_str(), 20, "end", " ");
   EXPECT_EQ(std::strlen(replaced), 2047u);
   EXPECT_EQ(std::string(replaced).substr(2040), std::string(7, ' '));
}

TEST(TextUnitList, SplitsIntoPiecesOfTheText)
{
   TextUnitList list;
   EXPECT_EQ(list.split("a,,b", ","), 3);
   EXPECT_STREQ(list.unitAt(0), "a");
   EXPECT_STREQ(list.unitAt(1), "");
   EXPECT_STREQ(list.unitAt(2), "b");
   EXPECT_EQ(list.unitAt(3), nullptr);
   EXPECT_EQ(list.unitAt(-1), nullptr);

   EXPECT_EQ(list.split(",a", ","), 2);
   EXPECT_STREQ(list.unitAt(0), "");
   // As in countUnits, a trailing delimiter adds no piece. Splitting again discards the former
   // pieces, so unitAt(0) is null after the empty text below.
   EXPECT_EQ(list.split("a,", ","), 1);
   EXPECT_EQ(list.split("", ","), 0);
   EXPECT_EQ(list.unitAt(0), nullptr);
   EXPECT_EQ(list.split("one two\tthree", " \t"), 3);
   EXPECT_STREQ(list.unitAt(2), "three");

   char buffer[4];
   EXPECT_STREQ(list.copyUnit(2, buffer, sizeof(buffer)), "thr");
   // Out of range is null here, unlike the empty text from getUnit, so an empty piece and a
   // missing one can be told apart.
   EXPECT_EQ(list.copyUnit(3, buffer, sizeof(buffer)), nullptr);

   const std::string longPiece(1500, 'q');
   list.split(longPiece.c_str(), " ");
   EXPECT_EQ(std::strlen(list.unitAt(0)), 1023u);
}
