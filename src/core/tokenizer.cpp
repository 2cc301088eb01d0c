#include "core/tokenizer.h"

#include "core/stream/fileStream.h"
#include "core/strings/stringFunctions.h"
#include "platform/platformAssert.h"

#include <cstring>

namespace
{
bool isLineBreak(char c)
{
   return c == '\r' || c == '\n';
}

/// The other character of a two-character line break (CR LF or LF CR).
char pairedBreak(char c)
{
   return c == '\r' ? '\n' : '\r';
}
} // namespace

Tokenizer::~Tokenizer()
{
   reset();
   mLineStarts.freeStorage();
}

bool Tokenizer::openFile(const char* path)
{
   FileStream stream;
   if (!stream.openPath(path, Korvex::FS::File::Read))
      return false;
   const U32 size = stream.totalSize();
   char* data = new char[size > 0 ? size : 1];
   if (size > 0 && !stream.readBytes(size, data))
   {
      delete[] data;
      return false;
   }
   stream.closeFile();

   delete[] mData;
   mData = data;
   mSize = size;
   mFileName = path;
   mPosition = 0;
   mTokenStart = 0;
   mQuoted = false;
   mHadError = false;
   mToken.clear();
   buildLineTable();
   return true;
}

void Tokenizer::reset()
{
   delete[] mData;
   mData = nullptr;
   mSize = 0;
   mPosition = 0;
   mTokenStart = 0;
   mQuoted = false;
   mToken.clear();
   mSingleTokens = String();
   mReporter = nullptr;
   mHadError = false;
   mFileName = String();
   mLineStarts.clear();
}

void Tokenizer::setSingleTokens(const char* characters)
{
   mSingleTokens = characters ? String(characters) : String();
}

void Tokenizer::buildLineTable()
{
   mLineStarts.clear();
   mLineStarts.push_back(0);
   for (U32 i = 0; i < mSize;)
   {
      const char c = mData[i++];
      if (!isLineBreak(c))
         continue;
      if (i < mSize && mData[i] == pairedBreak(c))
         i++;
      mLineStarts.push_back(i);
   }
}

U32 Tokenizer::lineOf(U32 offset) const
{
   if (mLineStarts.size() < 2)
      return 0;
   U32 low = 0;
   U32 high = mLineStarts.size() - 1;
   while (low < high)
   {
      const U32 middle = (low + high + 1) / 2;
      if (mLineStarts[middle] <= offset)
         low = middle;
      else
         high = middle - 1;
   }
   return low;
}

U32 Tokenizer::currentLine() const
{
   return lineOf(mTokenStart);
}

U32 Tokenizer::currentColumn() const
{
   return mLineStarts.empty() ? mTokenStart : mTokenStart - mLineStarts[lineOf(mTokenStart)];
}

void Tokenizer::raiseError(const char* message)
{
   mHadError = true;
   if (mReporter)
      mReporter(message);
   else
      AssertFatal(false, message);
}

bool Tokenizer::tokenEqualsNoCase(const char* text) const
{
   return compareTextNoCase(mToken.c_str(), text) == 0;
}

Tokenizer::CharClass Tokenizer::classify(U32 position) const
{
   const char c = mData[position];
   if (c != 0 && std::strchr(mSingleTokens.chars(), c))
      return SingleToken;
   if (c == ' ' || c == '\t')
      return Blank;
   if (isLineBreak(c))
      return LineBreak;
   if (c == '"' || c == '\'')
      return Quote;
   return Other;
}

bool Tokenizer::startsComment(U32 position) const
{
   return mData[position] == '/' && position + 1 < mSize && mData[position + 1] == '/';
}

U32 Tokenizer::lineBreakFrom(U32 position) const
{
   while (position < mSize && !isLineBreak(mData[position]))
      position++;
   return position;
}

// --- forwards ------------------------------------------------------------------------------------------

bool Tokenizer::advanceToken(bool crossLines, bool requireToken)
{
   mQuoted = false;
   mToken.clear();
   mTokenStart = mPosition;
   while (mPosition < mSize)
   {
      const char c = mData[mPosition];
      const CharClass kind = classify(mPosition);
      if (kind == SingleToken)
      {
         if (mToken.empty())
         {
            mTokenStart = mPosition++;
            mToken += c;
         }
         break;
      }
      if (kind == Blank)
      {
         mPosition++;
         if (!mToken.empty())
            break;
         continue;
      }
      if (kind == LineBreak)
      {
         if (!crossLines)
            break;
         // Crossing a break does not end a token: its characters go on after the break.
         mPosition++;
         if (mPosition < mSize && mData[mPosition] == pairedBreak(c))
            mPosition++;
         continue;
      }
      if (kind == Quote)
      {
         readQuoted();
         break;
      }
      if (startsComment(mPosition))
      {
         mPosition = lineBreakFrom(mPosition);
         if (!mToken.empty())
            break;
         continue;
      }
      if (mToken.empty())
         mTokenStart = mPosition;
      mToken += c;
      mPosition++;
   }
   // An empty quoted string is a token all the same.
   if (requireToken && mToken.empty() && !mQuoted)
      raiseError(
          formatToScratch("Error parsing: %s at or around line: %d", mFileName.chars(), S32(currentLine())));
   return mPosition != mSize;
}

void Tokenizer::readQuoted()
{
   const char quote = mData[mPosition];
   const U32 line = lineOf(mPosition);
   mTokenStart = ++mPosition;
   while (mPosition < mSize && mData[mPosition] != quote)
   {
      if (isLineBreak(mData[mPosition]))
      {
         raiseError(formatToScratch("End of line reached before end of quote.  Quote started: (%s: %d)",
                                    mFileName.chars(), S32(line)));
         return;
      }
      mToken += mData[mPosition++];
   }
   if (mPosition >= mSize)
   {
      raiseError(formatToScratch("End of file before quote closed.  Quote started: (%s: %d)",
                                 mFileName.chars(), S32(line)));
      return;
   }
   mQuoted = true;
   mPosition++;
}

const char* Tokenizer::nextToken()
{
   advanceToken(true, false);
   return token();
}

// --- backwards -----------------------------------------------------------------------------------------

U32 Tokenizer::codeEndOnLine(U32 position) const
{
   if (position == 0 || isLineBreak(mData[position - 1]))
      return position;
   char quote = 0;
   for (U32 i = mLineStarts[lineOf(position - 1)]; i + 1 < position; i++)
   {
      const CharClass kind = classify(i);
      if (quote != 0)
      {
         if (mData[i] == quote)
            quote = 0;
      }
      else if (kind == Quote)
         quote = mData[i];
      else if (kind == Other && startsComment(i))
         return i;
   }
   return position;
}

void Tokenizer::readQuotedBackwards(S64 position)
{
   const char quote = mData[position];
   const U32 line = lineOf(U32(position));
   std::string reversed;
   S64 i = position - 1;
   while (i >= 0 && mData[i] != quote)
      reversed += mData[i--];
   if (i < 0)
   {
      raiseError(
          formatToScratch("Beginning of file reached before finding begin quote.  Quote ended: (%s: %d)",
                          mFileName.chars(), S32(line)));
      mTokenStart = 0;
   }
   else
   {
      mQuoted = true;
      mTokenStart = U32(i + 1);
   }
   mToken.assign(reversed.rbegin(), reversed.rend());
}

bool Tokenizer::regressToken(bool crossLines)
{
   // A quoted token starts behind its opening quote, which belongs to it.
   mPosition = mQuoted && mTokenStart > 0 ? mTokenStart - 1 : mTokenStart;
   mQuoted = false;
   mToken.clear();
   std::string reversed;
   // Comments are skipped whole: the scan starts where the code of each line ends.
   S64 i = S64(codeEndOnLine(mPosition)) - 1;
   while (i >= 0)
   {
      const char c = mData[i];
      const CharClass kind = classify(U32(i));
      if (kind == SingleToken)
      {
         if (reversed.empty())
         {
            reversed += c;
            mTokenStart = U32(i);
         }
         break;
      }
      if (kind == Blank)
      {
         if (!reversed.empty())
            break;
         i--;
         continue;
      }
      if (kind == LineBreak)
      {
         if (!crossLines || !reversed.empty())
            break;
         if (i > 0 && mData[i - 1] == pairedBreak(c))
            i--;
         i = S64(codeEndOnLine(U32(i))) - 1;
         continue;
      }
      if (kind == Quote)
      {
         if (reversed.empty())
            readQuotedBackwards(i);
         break;
      }
      reversed += c;
      mTokenStart = U32(i--);
   }
   if (!reversed.empty())
      mToken.assign(reversed.rbegin(), reversed.rend());
   return !mToken.empty() || mQuoted;
}
