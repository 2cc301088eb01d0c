/*
 * Runs a Tokenizer over small scripts written to a game volume and checks the tokens, positions
 * and messages it gives. The fixture's open() writes and loads a text; tests then step forward
 * with advanceToken or nextToken, or back with regressToken, and look at the current token. Faults
 * in the text raise asserts, which AssertRecorder collects, or go to a reporter function if one is
 * set. Lines and columns count from 0.
 */
#include "core/tokenizer.h"

#include "core/gameVolume.h"
#include "platform/platformAssert.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// Keeps the messages of the asserts raised while it lives.
class AssertRecorder
{
public:
   AssertRecorder()
   {
      PlatformAssert::uninstall();
      PlatformAssert::install(new Handler(&messages));
   }
   /// Installing the test handler again deletes the recording one.
   ~AssertRecorder() { VL2Test::installTestAssertHandler(); }

   // The handler writes here through a pointer; the destructor replaces the handler before this
   // member is destroyed.
   std::vector<std::string> messages;

private:
   class Handler : public PlatformAssert
   {
   public:
      explicit Handler(std::vector<std::string>* out) : mOut(out) {}
      bool handleAssert(Type, const char*, U32, const char* message) override
      {
         mOut->push_back(message);
         return false;
      }

   private:
      std::vector<std::string>* mOut;
   };
};

class TokenizerTest : public ::testing::Test
{
protected:
   /// Writes the text to a file of the game volume and opens it.
   void open(const std::string& text)
   {
      mVolume.folder().write("script.cs", text);
      // A failed ASSERT leaves this helper but not the test that called it.
      ASSERT_TRUE(mTokenizer.openFile("game:/script.cs"));
   }

   /// Every token up to the end of the data, crossing lines.
   std::vector<std::string> allTokens()
   {
      std::vector<std::string> tokens;
      while (!mTokenizer.endOfFile())
      {
         mTokenizer.advanceToken(true);
         // Trailing blanks or a comment can end the data with an empty token, which is dropped; a
         // quoted empty text is a real token and stays.
         if (*mTokenizer.token() || mTokenizer.tokenIsQuoted())
            tokens.push_back(mTokenizer.token());
      }
      return tokens;
   }

   // Declared before the tokenizer, so it is set up first and destroyed last.
   GameVolume mVolume{false};
   Tokenizer mTokenizer;
};

typedef std::vector<std::string> Tokens;
} // namespace

TEST_F(TokenizerTest, MissingFileIsRefused)
{
   EXPECT_FALSE(mTokenizer.openFile("game:/none.cs"));
   EXPECT_TRUE(mTokenizer.endOfFile());
   EXPECT_FALSE(mTokenizer.advanceToken(true));
}

TEST_F(TokenizerTest, CutsScriptTextIntoTokens)
{
   struct Case
   {
      const char* text;
      Tokens tokens;
   };
   // The single tokens split words without blanks around them. A doubled quote is no escape, so
   // 'it''s' gives two tokens, and a lone slash stays part of its word.
   const Case cases[] = {
       {"new Foo(Bar) {", {"new", "Foo", "(", "Bar", ")", "{"}},
       {"a \"b c\" d", {"a", "b c", "d"}},
       {"x // note\ny", {"x", "y"}},
       {"//only a comment\r\nz;", {"z", ";"}},
       {"key='it''s';", {"key", "=", "it", "s", ";"}},
       {"\t  spaced\t\tout  ", {"spaced", "out"}},
       {"a/b", {"a/b"}},
   };
   for (const Case& c : cases)
   {
      mTokenizer.reset();
      mTokenizer.setSingleTokens("(){};=:");
      open(c.text);
      EXPECT_EQ(allTokens(), c.tokens) << c.text;
   }
}

TEST_F(TokenizerTest, QuotedTokensAreMarked)
{
   open("a \"b c\" d \"\"");
   mTokenizer.advanceToken(true);
   EXPECT_FALSE(mTokenizer.tokenIsQuoted());
   mTokenizer.advanceToken(true);
   EXPECT_STREQ(mTokenizer.token(), "b c");
   EXPECT_TRUE(mTokenizer.tokenIsQuoted());
   // The column is that of the first character inside the quotes; the opening quote itself is at
   // 2.
   EXPECT_EQ(mTokenizer.currentColumn(), 3u);
   mTokenizer.advanceToken(true);
   EXPECT_FALSE(mTokenizer.tokenIsQuoted());
   EXPECT_TRUE(mTokenizer.tokenEqualsNoCase("D"));
   // An empty string literal satisfies a required token.
   mTokenizer.advanceToken(true, true);
   EXPECT_STREQ(mTokenizer.token(), "");
   EXPECT_TRUE(mTokenizer.tokenIsQuoted());
}

TEST_F(TokenizerTest, WithoutCrossingLinesAScanStopsAtTheBreak)
{
   open("a\nb");
   EXPECT_TRUE(mTokenizer.advanceToken(false));
   EXPECT_STREQ(mTokenizer.token(), "a");
   // At the break the call still returns true, with an empty token, and repeating it gets no
   // further. A caller has to look at the token, not just the result.
   EXPECT_TRUE(mTokenizer.advanceToken(false));
   EXPECT_STREQ(mTokenizer.token(), "");
   EXPECT_TRUE(mTokenizer.advanceToken(false));
   EXPECT_STREQ(mTokenizer.token(), "");
   EXPECT_STREQ(mTokenizer.nextToken(), "b");
   EXPECT_TRUE(mTokenizer.endOfFile());
}

TEST_F(TokenizerTest, CrossingALineBreakDoesNotEndAToken)
{
   open("ab\r\ncd;");
   mTokenizer.setSingleTokens(";");
   // With no blank before the break the two words run together.
   EXPECT_STREQ(mTokenizer.nextToken(), "abcd");
   EXPECT_STREQ(mTokenizer.nextToken(), ";");
}

TEST_F(TokenizerTest, LinesAndColumns)
{
   // CR LF and LF CR count as one break each; a lone CR is a break of its own. Blanks end the
   // words: a crossed line break does not.
   open("one \r\n  two \n\rthree \rfour \n\nfive");
   struct Expected
   {
      const char* token;
      U32 line;
      U32 column;
   };
   const Expected expected[] = {
       {"one", 0, 0}, {"two", 1, 2}, {"three", 2, 0}, {"four", 3, 0}, {"five", 5, 0}};
   for (const Expected& e : expected)
   {
      mTokenizer.advanceToken(true);
      // A scan can come back with an empty token between two words, so this goes on to the next
      // word.
      while (!*mTokenizer.token())
         mTokenizer.advanceToken(true);
      EXPECT_STREQ(mTokenizer.token(), e.token);
      EXPECT_EQ(mTokenizer.currentLine(), e.line) << e.token;
      EXPECT_EQ(mTokenizer.currentColumn(), e.column) << e.token;
   }
}

TEST_F(TokenizerTest, RegressStepsBackOneToken)
{
   mTokenizer.setSingleTokens("(){};=:");
   open("new Foo(Bar) {");
   for (const char* expected : {"new", "Foo", "(", "Bar"})
      EXPECT_STREQ(mTokenizer.nextToken(), expected);
   // Stepping back starts from the current token, here "Bar", so it gives "(" and the next step
   // forward reads "Bar" again.
   EXPECT_TRUE(mTokenizer.regressToken(true));
   EXPECT_STREQ(mTokenizer.token(), "(");
   EXPECT_STREQ(mTokenizer.nextToken(), "Bar");
   EXPECT_TRUE(mTokenizer.regressToken(true));
   EXPECT_TRUE(mTokenizer.regressToken(true));
   EXPECT_STREQ(mTokenizer.token(), "Foo");
   EXPECT_TRUE(mTokenizer.regressToken(true));
   EXPECT_STREQ(mTokenizer.token(), "new");
   EXPECT_FALSE(mTokenizer.regressToken(true));
}

TEST_F(TokenizerTest, RegressSkipsCommentsAndReadsQuotesBackwards)
{
   mTokenizer.setSingleTokens(";");
   // Read backwards, the "//" inside the quotes must not count as a comment, and the apostrophe in
   // the real comment must not count as a quote.
   open("x = \"a // b\"; // don't stop\r\ny");
   for (const char* expected : {"x", "=", "a // b", ";", "y"})
      EXPECT_STREQ(mTokenizer.nextToken(), expected);
   EXPECT_TRUE(mTokenizer.regressToken(true));
   EXPECT_STREQ(mTokenizer.token(), ";");
   EXPECT_TRUE(mTokenizer.regressToken(true));
   EXPECT_STREQ(mTokenizer.token(), "a // b");
   EXPECT_TRUE(mTokenizer.tokenIsQuoted());
   EXPECT_TRUE(mTokenizer.regressToken(true));
   EXPECT_STREQ(mTokenizer.token(), "=");

   // Without crossing lines the scan stops at the break.
   for (const char* expected : {"a // b", ";", "y"})
      EXPECT_STREQ(mTokenizer.nextToken(), expected);
   EXPECT_FALSE(mTokenizer.regressToken(false));
}

TEST_F(TokenizerTest, MalformedTextRaisesItsAssertions)
{
   std::vector<std::string> messages;
   {
      // The inner block ends the recorder's life and brings the test handler back before the
      // messages are compared, hence the copy into the outer vector.
      AssertRecorder recorder;
      open("a\n\"never closed");
      mTokenizer.nextToken();
      mTokenizer.nextToken();
      EXPECT_TRUE(mTokenizer.endOfFile());

      open("'line\nbreak'");
      mTokenizer.nextToken();

      mTokenizer.setSingleTokens(";");
      open(";");
      mTokenizer.advanceToken(true);
      // The second argument demands a token, and none is left after the ';', which raises the
      // general parsing error.
      mTokenizer.advanceToken(true, true);

      // The scan back from "y" meets the quote that never opened.
      open("x\n\"y");
      mTokenizer.advanceToken(true);
      mTokenizer.regressToken(true);
      mTokenizer.advanceToken(true);
      EXPECT_STREQ(mTokenizer.token(), "y");
      messages = recorder.messages;
   }
   // The quote messages name the line where the quote stands, counted from 0, so 1 is the second
   // line of the text.
   EXPECT_EQ(messages,
             (std::vector<std::string>{
                 "End of file before quote closed.  Quote started: (game:/script.cs: 1)",
                 "End of line reached before end of quote.  Quote started: (game:/script.cs: 0)",
                 "Error parsing: game:/script.cs at or around line: 0",
                 "End of file before quote closed.  Quote started: (game:/script.cs: 1)",
                 "Beginning of file reached before finding begin quote.  Quote ended: (game:/script.cs: 1)",
             }));
}

TEST_F(TokenizerTest, AReporterTakesTheErrorsInsteadOfAssertions)
{
   // A lambda without captures can reach this vector because it is static; being static it also
   // outlives the test, so it is cleared first.
   static std::vector<std::string> reported;
   reported.clear();
   open("'never closed");
   mTokenizer.reportErrorsTo([](const char* message) { reported.push_back(message); });
   EXPECT_FALSE(mTokenizer.hadError());
   mTokenizer.nextToken();
   EXPECT_TRUE(mTokenizer.hadError());
   EXPECT_EQ(reported, (std::vector<std::string>{
                           "End of file before quote closed.  Quote started: (game:/script.cs: 0)"}));
   open("fine");
   EXPECT_FALSE(mTokenizer.hadError());
}

TEST_F(TokenizerTest, LongTokensDoNotOverflow)
{
   // The long word comes once quoted and once bare, since both ways of reading have to return all
   // 5000 characters.
   const std::string literal(5000, 'q');
   open("a \"" + literal + "\" " + literal);
   EXPECT_STREQ(mTokenizer.nextToken(), "a");
   EXPECT_EQ(std::string(mTokenizer.nextToken()), literal);
   EXPECT_EQ(std::string(mTokenizer.nextToken()), literal);
}
