#include "console/console.h"
#include "console/scriptTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
struct WordCase
{
   const char* script;
   const char* result;
};
} // namespace

TEST_F(ScriptFixture, WordsEndAtBlanksTabsAndLineEndsOnly)
{
   // A word ends at a blank, a tab or a line's end; every other byte (a carriage return, another
   // control byte, a byte of a multi-byte letter, a character just above the blank) is part of it.
   const WordCase cases[] = {
       {"return getWord(\"a\\tb\\nc d\", 2);", "c"},
       {"return getWord(\"a\\rb c\", 0) $= \"a\\rb\";", "1"},
       {"return getWord(\"x\\x01y z\", 0) $= \"x\\x01y\";", "1"},
       {"return getWord(\"caf\\xc3\\xa9 bar\", 0) $= \"caf\\xc3\\xa9\";", "1"},
       {"return getWord(\"!a# $b\", 1);", "$b"},
       {"return getWord(\"a  b\", 1) $= \"\";", "1"},
       {"return getWord(\"a b\", 2) $= \"\";", "1"},
       {"return getWords(\"a\\rb c\\td\", 1, 2);", "c\td"},
       {"return setWord(\"a\\x7f b c\", 1, \"x\");", "a\x7f x c"},
       {"return removeWord(\"a\\rb c d\", 1);", "a\rb d"},
       {"return firstWord(\"\\x02a b\") $= \"\\x02a\";", "1"},
   };
   for (const WordCase& c : cases)
      EXPECT_EQ(eval(c.script), c.result) << c.script;
}

namespace
{
/// The words of 'list' as the word functions split it: at each blank, tab and line end.
std::vector<std::string> wordsOf(const std::string& list)
{
   std::vector<std::string> words(1);
   for (const char c : list)
      if (c == ' ' || c == '\t' || c == '\n')
         words.emplace_back();
      else
         words.back() += c;
   return words;
}
} // namespace

TEST_F(ScriptFixture, WordsFarIntoLongListsAreTheListsOwn)
{
   // Long lists whose words lie across every place of eight-byte runs: words of plain letters;
   // empty words, tabs and line ends; bytes below the blank that end no word (a carriage return,
   // another control byte), a byte of a multi-byte letter, '!' and 0x7f. Each word as the list's
   // own, then none past the last; the far words also through getWords, setWord and removeWord.
   const char* const pieces[] = {"a",      "bb",      "ccc",      "dddd",       "eeeee",
                                 "ffffff", "ggggggg", "hhhhhhhh", "iiiiiiiiiii"};
   const char* const odd[] = {"", "x\ry", "\x01z", "caf\xc3\xa9", "!q", "\x7f", "r\x1fs"};
   const char separators[] = {' ', '\t', '\n'};
   for (U32 kind = 0; kind < 3; kind++)
      for (U32 shift = 0; shift < 8; shift++)
      {
         std::string list(shift, 'k');
         for (U32 i = 0; i < 37; i++)
         {
            list += ' ';
            if (kind == 0)
               list += pieces[(i * 5 + shift) % 9];
            else if (kind == 1)
               list += i % 4 == 3 ? std::string() : pieces[i % 9];
            else
               list += i % 3 == 2 ? odd[(i + shift) % 7] : pieces[(i * 7) % 9];
            if (kind && i % 5 == 4)
               list += separators[(i + shift) % 3];
         }
         const std::vector<std::string> words = wordsOf(list);
         Con::writeVariable("$wordList", list.c_str());
         for (U32 index = 0; index <= words.size(); index++)
         {
            const std::string expected = index < words.size() ? words[index] : "";
            const std::string call = "return getWord($wordList, " + std::to_string(index) + ");";
            ASSERT_EQ(eval(call.c_str()), expected) << kind << " " << shift << " at " << index;
         }
         const std::string far = std::to_string(words.size() - 3);
         std::string rest = words[words.size() - 3] + " " + words[words.size() - 2];
         EXPECT_EQ(eval(("return getWords($wordList, " + far + ", " + std::to_string(words.size() - 2) + ");")
                            .c_str()),
                   rest)
             << kind << " " << shift;
         std::string set = eval(("return setWord($wordList, " + far + ", \"Q\");").c_str());
         EXPECT_EQ(wordsOf(set)[words.size() - 3], "Q") << kind << " " << shift;
         EXPECT_EQ(wordsOf(set).size(), words.size());
         std::string removed = eval(("return removeWord($wordList, " + far + ");").c_str());
         EXPECT_EQ(wordsOf(removed).size(), words.size() - 1) << kind << " " << shift;
         EXPECT_EQ(wordsOf(removed)[words.size() - 3], words[words.size() - 2]);
      }
}

namespace
{
/// The units of 'text' split at each of 'separators', as the field, record and part functions
/// split it, and their count as the count functions give it (a separator ends a unit; a unit
/// after the last separator counts when it is not empty).
std::vector<std::string> unitsOf(const std::string& text, const std::string& separators, S32* count)
{
   std::vector<std::string> units(1);
   *count = 0;
   for (const char c : text)
      if (separators.find(c) != std::string::npos)
      {
         units.emplace_back();
         ++*count;
      }
      else
         units.back() += c;
   if (!units.back().empty())
      ++*count;
   return units;
}
} // namespace

TEST_F(ScriptFixture, FieldsRecordsAndPartsFarIntoLongTextsAreTheTextsOwn)
{
   // Long texts whose separators lie in every place of eight-byte runs, runs of them (empty
   // units), and bytes that separate nothing here (a blank, a carriage return, a byte of a
   // multi-byte letter, 0x7f, the other kinds' separators): each unit as the text's own, none past
   // the last or before the first, and the count, with and without a separator at the end.
   struct Kind
   {
      const char* get;
      const char* count;
      const char* separators;
   };
   const Kind kinds[] = {{"getField", "getFieldCount", "\t\n"},
                         {"getRecord", "getRecordCount", "\n"},
                         {"getDash", "getDashCount", "-"},
                         {"getWord", "getWordCount", " \t\n"}};
   const char* const pieces[] = {"a",     "bb",          "c c",   "d\rd",    "",
                                 "eeeee", "caf\xc3\xa9", "\x7f!", "ggg-ggg", "hhhhhhhhh"};
   for (const Kind& kind : kinds)
      for (U32 shift = 0; shift < 8; shift++)
         for (U32 ending = 0; ending < 2; ending++)
         {
            const std::string separators = kind.separators;
            std::string text(shift, 'k');
            for (U32 i = 0; i < 29; i++)
            {
               text += separators[(i + shift) % separators.size()];
               text += pieces[(i * 3 + shift) % 10];
            }
            if (ending)
               text += separators[0];
            S32 count = 0;
            const std::vector<std::string> units = unitsOf(text, separators, &count);
            Con::writeVariable("$unitText", text.c_str());
            const std::string where =
                std::string(kind.get) + " " + std::to_string(shift) + " " + std::to_string(ending);
            EXPECT_EQ(eval(("return " + std::string(kind.count) + "($unitText);").c_str()),
                      std::to_string(count))
                << where;
            for (S32 index = -1; index <= S32(units.size()); index++)
            {
               const std::string expected = index >= 0 && index < S32(units.size()) ? units[index] : "";
               const std::string call =
                   "return " + std::string(kind.get) + "($unitText, " + std::to_string(index) + ");";
               ASSERT_EQ(eval(call.c_str()), expected) << where << " at " << index;
            }
         }
   // Short texts: none, one separator, a unit alone.
   const WordCase shortCases[] = {
       {"return getRecordCount(\"\") SPC getRecordCount(\"\\n\") SPC getRecordCount(\"a\");", "0 1 1"},
       {"return getFieldCount(\"\\t\\t\") SPC getField(\"\\tx\", 1) SPC getField(\"x\", 1) @ \"|\";",
        "2 x |"},
       {"return getRecord(\"a\\nb\\n\", 2) @ \"|\" @ getRecord(\"a\\nb\\n\", 1);", "|b"},
   };
   for (const WordCase& c : shortCases)
      EXPECT_EQ(eval(c.script), c.result) << c.script;
}

TEST_F(ScriptFixture, UnitsOfLongTextsWalkedInTurnAreEachTextsOwn)
{
   // Long texts walked unit by unit in turns, each call on another text: texts alike up to some
   // unit and different after it (a unit longer, one more separator, one fewer, the text cut
   // short), one different near its start, a text of the same bytes parted by '*' (whose walks
   // share a place with the records'), and one parted by both. Each unit is its own text's,
   // however far the walk of another text went before it.
   std::string base;
   for (U32 i = 0; i < 40; i++)
      base += "rec" + std::to_string(i * 7) + (i % 3 ? "\tx" : "") + "\n";
   std::vector<std::string> texts = {base, base, base, base, base, base};
   texts[1].insert(texts[1].size() / 2, "longer");
   texts[2].insert(texts[2].size() / 2, "\n");
   texts[3].erase(texts[3].find('\n', texts[3].size() / 2), 1);
   texts[4].resize(texts[4].size() * 3 / 4);
   texts[5][5] = '\n';
   std::string stars = base;
   std::replace(stars.begin(), stars.end(), '\n', '*');
   // Parted by both, walked as records and as stars in turn.
   std::string mixed = base;
   for (size_t at = mixed.find('\n'); at != std::string::npos; at = mixed.find('\n', at + 2))
      mixed[at] = '*';
   struct Walked
   {
      const std::string* text;
      const char* get;
      const char* separators;
   };
   std::vector<Walked> walked;
   for (const std::string& text : texts)
      walked.push_back({&text, "getRecord", "\n"});
   walked.push_back({&stars, "getStar", "*"});
   walked.push_back({&mixed, "getRecord", "\n"});
   walked.push_back({&mixed, "getStar", "*"});
   walked.push_back({&base, "getField", "\t\n"});
   for (S32 index = 0; index < 90; index++)
      for (U32 t = 0; t < walked.size(); t++)
      {
         S32 count = 0;
         const std::vector<std::string> units = unitsOf(*walked[t].text, walked[t].separators, &count);
         Con::writeVariable("$unitText", walked[t].text->c_str());
         const std::string expected = index < S32(units.size()) ? units[index] : "";
         const std::string call =
             "return " + std::string(walked[t].get) + "($unitText, " + std::to_string(index) + ");";
         ASSERT_EQ(eval(call.c_str()), expected) << t << " at " << index;
      }
}
