#pragma once

// Tokenizer: reads a whole text file into memory and cuts it into tokens: words, characters that
// form tokens by themselves (the persistence manager uses "(){};=:"), and strings in double
// quotes or apostrophes. Blanks and tabs separate tokens, "//" starts a comment to the end of the
// line, and a table of line starts gives each token its line and column. Malformed quoting and a
// missing required token raise fatal assertions, unless a reporter takes the messages; line
// numbers in them count from 0.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "platform/types.h"

#include <string>

class Tokenizer
{
public:
   typedef void (*ErrorReporter)(const char* message);

   Tokenizer() = default;
   ~Tokenizer();
   Tokenizer(const Tokenizer&) = delete;
   Tokenizer& operator=(const Tokenizer&) = delete;

   /// Loads the file through the mount system; false (and nothing changed) when it cannot be
   /// opened or read.
   bool openFile(const char* path);
   /// Forgets the file, the single-token set, the error reporter and the current token.
   void reset();
   /// Sends the messages of malformed text to 'reporter' instead of raising fatal assertions, so
   /// a caller reading files it does not control can refuse them; null raises assertions again.
   void reportErrorsTo(ErrorReporter reporter) { mReporter = reporter; }
   /// True once malformed text was met since the file was opened.
   bool hadError() const { return mHadError; }
   /// The characters that form tokens by themselves; null for none.
   void setSingleTokens(const char* characters);

   /// Moves to the next token. Without 'crossLines' the scan stops at a line break (the token is
   /// then empty). With 'requireToken' an empty token raises the "Error parsing" assertion.
   /// True while the position is before the end of the data.
   bool advanceToken(bool crossLines, bool requireToken = false);
   /// advanceToken crossing lines; returns the token.
   const char* nextToken();
   /// Steps back to the token before the current one; true when one was found. The next
   /// advanceToken returns the token that was current before.
   bool regressToken(bool crossLines);

   const char* token() const { return mToken.c_str(); }
   bool tokenIsQuoted() const { return mQuoted; }
   bool tokenEqualsNoCase(const char* text) const;
   bool endOfFile() const { return mPosition >= mSize; }

   /// The line (from 0) and column of the current token's first character.
   U32 currentLine() const;
   U32 currentColumn() const;

   const char* fileName() const { return mFileName.chars(); }

private:
   enum CharClass
   {
      SingleToken,
      Blank,
      LineBreak,
      Quote,
      Other,
   };
   CharClass classify(U32 position) const;
   /// The index of the line holding 'offset'; 0 with fewer than two lines.
   U32 lineOf(U32 offset) const;
   void buildLineTable();
   /// Where the next line break (or the end of the data) lies from 'position' on.
   U32 lineBreakFrom(U32 position) const;
   bool startsComment(U32 position) const;
   /// Reads a quoted string forwards from the opening quote at the position.
   void readQuoted();
   /// Reads a quoted string backwards from the closing quote at 'position'.
   void readQuotedBackwards(S64 position);
   /// Reports malformed text: to the reporter, or as a fatal assertion.
   void raiseError(const char* message);
   /// The end of the code on the line that holds 'position': where a "//" outside quotes starts
   /// a comment before it, else the position itself.
   U32 codeEndOnLine(U32 position) const;

   String mFileName;
   char* mData = nullptr;
   U32 mSize = 0;
   U32 mPosition = 0;
   U32 mTokenStart = 0;
   bool mQuoted = false;
   /// Grows as the token needs: a long string literal never overflows it.
   std::string mToken;
   String mSingleTokens;
   ErrorReporter mReporter = nullptr;
   bool mHadError = false;
   Vector<U32> mLineStarts;
};
