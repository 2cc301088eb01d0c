/*
 * Pins down what String and TextAccumulator promise their callers. Most String tests check two
 * things: the resulting text, and whether the result still uses the same character storage as its
 * source, which shows that an operation with nothing to do made no copy. Other cases cover the
 * single empty value, hashes, interning and use from several threads at once. The TextAccumulator
 * tests at the end follow its capacity from the inline buffer to the heap, where exact sizes at
 * the boundary matter.
 */
#include "core/util/str.h"

#include "core/util/hashFunction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Converts to std::string so that a whole result can be compared, and printed on failure, with one
// EXPECT_EQ.
std::vector<std::string> texts(const Vector<String>& pieces)
{
   std::vector<std::string> out;
   for (const String& piece : pieces)
      out.push_back(piece.chars());
   return out;
}

// Compares the addresses, not the characters: equal text in separate storage gives false. The
// tests use it to prove that no copy was made.
bool sharesText(const String& a, const String& b)
{
   return a.chars() == b.chars();
}
} // namespace

// The address comparison with emptyValue is the strict part: each route to an empty text has to
// end at that one shared value, not at a fresh block holding only a null. Null pointers count as
// empty, and so does a four-byte source whose first byte is zero.
TEST(String, EveryEmptyResultIsTheEmptyValue)
{
   const char* text = "abc";
   // A variable rather than a literal 0, which would convert equally well to a length and to a
   // null end pointer and make the constructor call ambiguous.
   U32 noBytes = 0;
   const String empties[] = {
       String(),
       String(""),
       String(static_cast<const char*>(nullptr)),
       String(text, noBytes),
       String(text, text),
       String("\0abc", 4u),
       String(static_cast<const UTF16*>(nullptr)),
       String(u""),
       String("abc").subString(1, 0),
       String::formatted("%s", ""),
       String("  \t ").trimmed(),
       String("ab").removeRange(0, 2),
       String("a").replaceEvery("a", ""),
   };
   for (const String& empty : empties)
   {
      EXPECT_TRUE(empty.hasNoChars());
      EXPECT_EQ(empty.chars(), String::emptyValue.text());
      EXPECT_STREQ(empty.chars(), "");
      EXPECT_EQ(empty.byteLength(), 0u);
      EXPECT_EQ(empty.sizeWithNull(), 1u);
      EXPECT_EQ(empty.caseHash(), 0u);
      EXPECT_EQ(empty.noCaseHash(), 0u);
      EXPECT_EQ(empty.wideChars()[0], 0);
   }
}

TEST(String, ConstructionCopiesExactBytes)
{
   String bytes("abcdef", 3u);
   EXPECT_STREQ(bytes.chars(), "abc");
   EXPECT_EQ(bytes.byteLength(), 3u);

   // Four bytes in all: a, a zero, b and the literal's own terminator. A begin and end pair keeps
   // the zero inside the text, so the length is 3 and not 1.
   const char withZero[] = "a\0b";
   String range(withZero, withZero + 3);
   EXPECT_EQ(range.byteLength(), 3u);
   // Comparing four bytes for a length of three also checks the terminating null.
   EXPECT_EQ(std::memcmp(range.chars(), withZero, 4), 0);

   // UTF-16 input is stored as UTF-8: U+00FC becomes C3 BC and U+00DF becomes C3 9F.
   EXPECT_STREQ(String(u"gr\u00FC\u00DF").chars(), "gr\xC3\xBC\xC3\x9F");
}

TEST(String, CopiesShareAndModificationsNeverShow)
{
   String a("shared");
   String b = a;
   EXPECT_TRUE(sharesText(a, b));
   // Appending has to give b its own text first, because a still reads the shared one.
   b += "!";
   EXPECT_STREQ(a.chars(), "shared");
   EXPECT_STREQ(b.chars(), "shared!");

   b = b;
   EXPECT_STREQ(b.chars(), "shared!");
   // The source is b's own storage, so the new text must be built before the old one is released.
   // The next assignment does the same from one character in, where source and old text overlap
   // without being equal.
   b = b.chars();
   EXPECT_STREQ(b.chars(), "shared!");
   b = b.chars() + 1;
   EXPECT_STREQ(b.chars(), "hared!");

   String moved(std::move(b));
   EXPECT_STREQ(moved.chars(), "hared!");
   // A moved-from String is not merely valid but empty, and callers may rely on that.
   EXPECT_TRUE(b.hasNoChars());
}

TEST(String, BooleanConstantsAreShared)
{
   String t = String::fromBool(true);
   String f = String::fromBool(false);
   EXPECT_STREQ(t.chars(), "true");
   EXPECT_STREQ(f.chars(), "false");
   EXPECT_TRUE(sharesText(t, String::fromBool(true)));

   // Worker threads may take and drop them freely.
   std::vector<std::thread> workers;
   for (int i = 0; i < 4; i++)
      workers.emplace_back(
          []
          {
             for (int n = 0; n < 10000; n++)
             {
                // Odd n takes "true" with 4 bytes, even n takes "false" with 5, so each worker
                // switches between both shared constants.
                String copy = String::fromBool(n & 1);
                // A failing ASSERT returns only from the lambda, so the thread ends normally and
                // can still be joined.
                ASSERT_EQ(copy.byteLength(), (n & 1) ? 4u : 5u);
             }
          });
   for (std::thread& worker : workers)
      worker.join();
   // After 40,000 copies have been taken and dropped, the constant must still be there.
   EXPECT_STREQ(String::fromBool(true).chars(), "true");
}

// Both hashes use the start value 0 and the byte length, so they can be compared with a direct
// computeJenkinsHash call on the same bytes.
TEST(String, HashesAreJenkinsOfTheTextAndItsLowerCase)
{
   String text("Hello World");
   EXPECT_EQ(text.caseHash(), computeJenkinsHash("Hello World", 11, 0));
   EXPECT_EQ(text.noCaseHash(), computeJenkinsHash("hello world", 11, 0));
   // Computing the caseless hash must not lower the stored text itself.
   EXPECT_STREQ(text.chars(), "Hello World");
   EXPECT_EQ(String("HELLO world").noCaseHash(), text.noCaseHash());
}

TEST(String, Equality)
{
   String a("Foo"), b("Foo"), c("foo"), d("Fo");
   EXPECT_TRUE(a == b);
   EXPECT_FALSE(a == c);
   EXPECT_FALSE(a == d);
   // Known, different hashes decide without the text.
   a.caseHash();
   c.caseHash();
   EXPECT_FALSE(a == c);
   EXPECT_TRUE(a != c);

   EXPECT_TRUE(String("x") == 'x');
   EXPECT_FALSE(String("xy") == 'x');
   // An empty text has no first character, so it does not equal the null character even though its
   // first byte is zero.
   EXPECT_FALSE(String() == '\0');

   EXPECT_TRUE(a.equalsWithMode(c, String::IgnoreCase));
   EXPECT_FALSE(a.equalsWithMode(c, 0));
   EXPECT_FALSE(a.equalsWithMode(d, String::IgnoreCase));
   // Repeats the caseless comparison with both caseless hashes computed: the answer may not depend
   // on which hashes are known.
   a.noCaseHash();
   c.noCaseHash();
   EXPECT_TRUE(a.equalsWithMode(c, String::IgnoreCase));
}

TEST(String, InterningKeepsOneRepresentationPerText)
{
   String first = String("alpha").internCopy();
   String second = String("alpha").internCopy();
   String other = String("Alpha").internCopy();
   EXPECT_TRUE(sharesText(first, second));
   EXPECT_FALSE(sharesText(first, other));
   // Interned texts that differ only in case stay separate, while an interned text still equals an
   // ordinary String with the same characters.
   EXPECT_FALSE(first == other);
   EXPECT_TRUE(first == String("alpha"));
   EXPECT_TRUE(first.equalsWithMode(other, String::IgnoreCase));
   EXPECT_TRUE(sharesText(first.internCopy(), first));
   EXPECT_TRUE(String().internCopy().hasNoChars());

   // Interned values are uncounted: they outlive every String that held them.
   const char* text = nullptr;
   {
      String scoped = String("scoped name").internCopy();
      text = scoped.chars();
   }
   // Only the address is compared. Getting the old one back shows that the interned text stayed in
   // place after the scoped String was gone.
   EXPECT_EQ(String("scoped name").internCopy().chars(), text);
}

TEST(String, InterningFromManyThreadsAgrees)
{
   const int names = 200;
   // Sized before the threads start. Each thread writes only to its own row, so the rows need no
   // lock.
   std::vector<std::vector<const char*>> seen(4, std::vector<const char*>(names));
   std::vector<std::thread> workers;
   for (int t = 0; t < 4; t++)
      workers.emplace_back(
          [t, &seen]
          {
             for (int i = 0; i < names; i++)
             {
                // 7 and 200 share no factor, so each thread meets all 200 names once, in an order
                // shifted by t: thread 0 starts 0, 7, 14 and thread 1 starts 1, 8, 15. Different
                // threads thus race to intern the same names.
                String name = String::formatted("threadName%d", (i * 7 + t) % names).internCopy();
                seen[t][(i * 7 + t) % names] = name.chars();
                // The representation is shared between threads, so this also has them ask for the
                // wide copy of one text concurrently.
                name.wideChars();
             }
          });
   for (std::thread& worker : workers)
      worker.join();
   for (int i = 0; i < names; i++)
      for (int t = 1; t < 4; t++)
         EXPECT_EQ(seen[t][i], seen[0][i]);
}

TEST(String, WideCopyIsMadeOnce)
{
   String text("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC");
   // The wide text belongs to the shared representation, which is why a second call and a copy of
   // the String both return this same pointer.
   const UTF16* wide = text.wideChars();
   EXPECT_EQ(std::u16string(wide), u"\u00E9t\u00E9 \u20AC");
   EXPECT_EQ(text.wideChars(), wide);
   String copy = text;
   EXPECT_EQ(copy.wideChars(), wide);
}

TEST(String, CompareWithText)
{
   String text("zabc");
   // With FromEnd the count selects the last characters of both texts, here "abc" against "abc".
   EXPECT_EQ(text.compareWithText("xxabc", 3, String::FromEnd), 0);
   EXPECT_EQ(text.compareWithText(text.chars()), 0);
   EXPECT_LT(String("abc").compareWithText("abd"), 0);
   EXPECT_GT(String("abc").compareWithText("ab"), 0);
   EXPECT_EQ(String("abcX").compareWithText("abcY", 3), 0);
   EXPECT_EQ(String("ABCx").compareWithText("abcY", 3, String::IgnoreCase), 0);
   // A count of 0 means no limit, not an empty comparison.
   EXPECT_EQ(String("ABC").compareWithText("abc", 0, String::IgnoreCase), 0);
   EXPECT_EQ(String("b").compareWithText("A", 0, String::IgnoreCase), 1);
   // Ignoring case, a count stops at the end of this text: the other text's next character decides.
   EXPECT_EQ(String("ab").compareWithText("ABc", 3, String::IgnoreCase), -S32('c'));
   // This text goes on where the other ends, so the result is 'c' minus the terminating null, 99.
   EXPECT_EQ(String("abc").compareWithText("AB", 0, String::IgnoreCase), S32('c'));
   EXPECT_EQ(String("Main.CS").compareWithText(".cs", 3, String::FromEnd | String::IgnoreCase), 0);
   // Counts beyond either text compare no further than their ends.
   EXPECT_EQ(String("abc").compareWithText("c", 3, String::FromEnd), 0);
   // The count of 3 shrinks to the shorter text, leaving only the final "c" of each to compare.
   EXPECT_EQ(String("c").compareWithText("abc", 3, String::FromEnd), 0);
   EXPECT_LT(String("ab").compareWithText("abc", 10), 0);
   EXPECT_EQ(String("abc").compareWithText("abc", 100), 0);

   EXPECT_EQ(String("same").compareWithString(String("same")), 0);
   EXPECT_GT(String("b").compareWithString(String("a")), 0);

   EXPECT_TRUE(String("Game:/x").startsWithNoCase("game:"));
   EXPECT_TRUE(String("x.DTS").endsWithNoCase(".dts"));
}

// Results are byte positions, or -1 when nothing matches. From the end, a start of 0 means the
// whole text, and any other start excludes a match at that position: from 3 in "a/b/c" the slash
// at 3 is passed over and the one at 1 is found.
TEST(String, Searching)
{
   String path("a/b/c");
   EXPECT_EQ(path.findChar('/'), 1);
   EXPECT_EQ(path.findChar('/', 2), 3);
   EXPECT_EQ(path.findChar('/', 0, String::FromEnd), 3);
   EXPECT_EQ(path.findChar('/', 3, String::FromEnd), 1);
   EXPECT_EQ(String("abc").findChar('/', 0, String::FromEnd), -1);
   // A start beyond the end is allowed and finds nothing.
   EXPECT_EQ(path.findChar('/', 9), -1);
   EXPECT_EQ(String("ABC").findChar('b', 0, String::IgnoreCase), 1);

   String text("one two one two");
   EXPECT_EQ(text.findText("two"), 4);
   EXPECT_EQ(text.findText("two", 5), 12);
   EXPECT_EQ(text.findText("two", 0, String::FromEnd), 12);
   EXPECT_EQ(text.findText("two", 12, String::FromEnd), 4);
   EXPECT_EQ(text.findText("TWO", 0, String::IgnoreCase | String::FromEnd), 12);
   EXPECT_EQ(text.findText(String("one"), 1), 8);
   EXPECT_EQ(text.findText("three"), -1);
   // Unlike strstr, an empty search text is never found.
   EXPECT_EQ(text.findText(""), -1);
   EXPECT_EQ(String("ab").findText("abc"), -1);
}

// Adding nothing, on either side and in each form of nothing, hands back the other operand's
// storage. Only a real join builds a new text.
TEST(String, Concatenation)
{
   String abc("abc"), empty;
   EXPECT_TRUE(sharesText(abc + empty, abc));
   EXPECT_TRUE(sharesText(empty + abc, abc));
   EXPECT_TRUE(sharesText(abc + "", abc));
   EXPECT_TRUE(sharesText(abc + static_cast<const char*>(nullptr), abc));
   EXPECT_TRUE(sharesText("" + abc, abc));
   EXPECT_STREQ((abc + String("def")).chars(), "abcdef");
   EXPECT_STREQ(("x" + abc).chars(), "xabc");
   EXPECT_STREQ((abc + '!').chars(), "abc!");
   EXPECT_STREQ(('>' + abc).chars(), ">abc");

   String grown;
   grown += "a";
   grown += String("b");
   grown += 'c';
   grown += "";
   EXPECT_STREQ(grown.chars(), "abc");
}

TEST(String, EditingOperations)
{
   EXPECT_STREQ(String("ad").insertAt(1, "bc").chars(), "abcd");
   EXPECT_STREQ(String("ad").insertAt(2, String("!")).chars(), "ad!");
   EXPECT_STREQ(String("ad").insertAt(0, "xyz", 2).chars(), "xyad");
   // The edits below work on a temporary copy that shares this text. If nothing changes, the
   // result must still share it, so a needless copy would fail the test.
   String unchanged("same");
   EXPECT_TRUE(sharesText(String(unchanged).insertAt(1, "", 0), unchanged));

   EXPECT_STREQ(String("abcdef").removeRange(1, 2).chars(), "adef");
   EXPECT_TRUE(sharesText(String(unchanged).removeRange(1, 0), unchanged));

   EXPECT_STREQ(String("abcdef").replaceRange(1, 2, "XYZ").chars(), "aXYZdef");
   EXPECT_STREQ(String("abcdef").replaceRange(0, 6, String("new")).chars(), "new");

   EXPECT_STREQ(String("a.b.c").replaceChar('.', '/').chars(), "a/b/c");
   EXPECT_TRUE(sharesText(String(unchanged).replaceChar('x', 'y'), unchanged));

   EXPECT_STREQ(String("a\\b\\c").replaceEvery("\\", "/").chars(), "a/b/c");
   // Matches are taken from left to right without overlap: the first two letters become b, and the
   // third is left alone.
   EXPECT_STREQ(String("aaa").replaceEvery("aa", "b").chars(), "ba");
   // A replacement longer than the match makes the text grow, here from 5 to 9 characters.
   EXPECT_STREQ(String("xAyAz").replaceEvery("A", "123").chars(), "x123y123z");
   EXPECT_STREQ(String("abc").replaceEvery(String("b"), String()).chars(), "ac");
   EXPECT_TRUE(sharesText(String(unchanged).replaceEvery("", "x"), unchanged));
   EXPECT_TRUE(sharesText(String(unchanged).replaceEvery("zz", "x"), unchanged));

   EXPECT_STREQ(String("abcdef").subString(2).chars(), "cdef");
   EXPECT_STREQ(String("abcdef").subString(1, 3).chars(), "bcd");
   // Only ASCII letters are lowered. The two bytes of U+00C9 pass through unchanged, so UTF-8
   // sequences are not damaged.
   EXPECT_STREQ(String("MiXeD \xC3\x89").makeLowercase().chars(), "mixed \xC3\x89");
}

TEST(String, Trimming)
{
   EXPECT_STREQ(String("  a b  ").trimmed().chars(), "a b");
   EXPECT_STREQ(String("\t\r\nx\n").trimmed().chars(), "x");
   String ab("ab");
   EXPECT_TRUE(sharesText(ab.trimmed(), ab));
   EXPECT_TRUE(String("   ").trimmed().hasNoChars());
}

// A '_' or '-' directly before the digits is taken as a minus sign and leaves the base, so
// "name_12" gives "name" and -12. In "x_ 3" a space lies between, so the underscore stays and the
// number is positive. Spaces around the number are dropped, but a text without a number comes back
// whole, trailing spaces included.
TEST(String, SplitTrailingNumber)
{
   struct Case
   {
      const char* text;
      const char* base;
      bool written;
      S32 number;
   } cases[] = {
       {"name 12", "name", true, 12},
       {"name_12", "name", true, -12},
       {"name-12", "name", true, -12},
       {"name", "name", false, 0},
       {"name  ", "name  ", false, 0},
       {"12", "", true, 12},
       {"-7", "", true, -7},
       {"name12  ", "name", true, 12},
       {"a1b2", "a1b", true, 2},
       {"   ", "   ", false, 0},
       {"", "", false, 0},
       {"x_ 3", "x_", true, 3},
   };
   for (const Case& c : cases)
   {
      // A marker that none of the cases produce: it must survive when the text has no number,
      // because the output is then left untouched.
      S32 number = 999;
      String base = String::splitTrailingNumber(c.text, number);
      EXPECT_STREQ(base.chars(), c.base) << c.text;
      EXPECT_EQ(number, c.written ? c.number : 999) << c.text;
   }
   S32 number = 5;
   EXPECT_TRUE(String::splitTrailingNumber(nullptr, number).hasNoChars());
   EXPECT_EQ(number, 5);
}

// A leading or doubled delimiter yields an empty piece, but a trailing one does not: ",a" gives
// two pieces and "a," gives one. The delimiter matches as a whole, so "::" does not split at a
// single colon, and an empty delimiter returns the text as one piece.
TEST(String, SplitInto)
{
   struct Case
   {
      const char* text;
      const char* delimiter;
      std::vector<std::string> pieces;
   } cases[] = {
       {"a,,b", ",", {"a", "", "b"}},  {",a", ",", {"", "a"}}, {"a,", ",", {"a"}}, {"", ",", {}},
       {"a::b:c", "::", {"a", "b:c"}}, {"abc", "", {"abc"}},
   };
   for (const Case& c : cases)
   {
      Vector<String> pieces;
      String(c.text).splitInto(c.delimiter, pieces);
      EXPECT_EQ(texts(pieces), c.pieces) << c.text;
      for (const String& piece : pieces)
         EXPECT_TRUE(*piece.chars() || piece.hasNoChars());
   }
   // Pieces are added behind what the vector already holds; clearing it first is the caller's job.
   Vector<String> appended;
   appended.push_back(String("kept"));
   String("x y").splitInto(" ", appended);
   EXPECT_EQ(texts(appended), (std::vector<std::string>{"kept", "x", "y"}));
}

TEST(TextAccumulator, GrowsFromInlineToDoublingHeap)
{
   TextAccumulator text;
   EXPECT_STREQ(text.text(), "");
   const std::string chunk(2047, 'a');
   // 2047 characters and the null fill the 2048 bytes exactly, so the capacity must not change
   // yet. One more character needs 2049 bytes and doubles it.
   EXPECT_EQ(text.appendBytes(chunk.data(), 2047), 2047u);
   EXPECT_EQ(text.capacity(), 2048u);
   EXPECT_EQ(text.appendText("b"), 2048u);
   EXPECT_EQ(text.capacity(), 4096u);
   EXPECT_EQ(text.text()[2047], 'b');
   // Brings the length to 4096, which needs 4097 bytes with the null and so forces the next
   // doubling to 8192.
   const std::string more(4096 - 2048, 'c');
   EXPECT_EQ(text.appendText(more.c_str()), 4096u);
   EXPECT_EQ(text.capacity(), 8192u);
   EXPECT_EQ(std::strlen(text.text()), 4096u);

   // Room for the null as well. The 'x' fill makes sure that the terminator read back was written
   // by copyTo.
   std::vector<char> copy(text.length() + 1, 'x');
   text.copyTo(copy.data());
   EXPECT_EQ(std::string(copy.data()), std::string(text.text()));
}

TEST(TextAccumulator, FormattingRetriesUntilTheOutputFits)
{
   TextAccumulator text;
   text.appendText("head:");
   const std::string body(5000, 'x');
   // The return value is the whole length, including the 5 characters already there: 5008 in all.
   // That is too long for 2048 or 4096 bytes, so the capacity ends at 8192, and the earlier text
   // must survive the growth.
   EXPECT_EQ(text.appendFormatted("%s|%d", body.c_str(), 42), 5u + 5000u + 3u);
   EXPECT_EQ(std::string(text.text()), "head:" + body + "|42");
   EXPECT_EQ(text.capacity(), 8192u);

   TextAccumulator small;
   EXPECT_EQ(small.appendFormatted("%d-%s", 7, "x"), 3u);
   EXPECT_STREQ(small.text(), "7-x");
   EXPECT_EQ(small.capacity(), 2048u);

   String formatted = String::formatted("%s/%04d", body.c_str(), 12);
   // 5000 characters, the slash and four padded digits: a long result is not cut off.
   EXPECT_EQ(formatted.byteLength(), 5005u);
   EXPECT_STREQ(formatted.chars() + 5000, "/0012");
}
