#include "console/scriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>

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
