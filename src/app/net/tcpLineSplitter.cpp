#include "app/net/tcpLineSplitter.h"

#include "console/console.h"

#include <cstring>

const char* const TCPLineSplitter::MaxLineLengthPref = "pref::Net::TCPMaxLineLength";

U32 TCPLineSplitter::maxLineLengthFromPrefs()
{
   const S32 cap = Con::readIntVariable(MaxLineLengthPref, S32(DefaultMaxLineLength));
   return cap > 0 ? U32(cap) : DefaultMaxLineLength;
}

U32 TCPLineSplitter::take(const U8* bytes, U32 count, U32 maxLineLength)
{
   if (mComplete)
   {
      mComplete = false;
      mLength = 0;
   }
   U32 end = 0;
   while (end < count && bytes[end] != '\n' && bytes[end] != 0)
      end++;
   const bool found = end < count;

   const U32 room = maxLineLength > mLength ? maxLineLength - mLength : 0;
   if (end > room)
   {
      // The line is longer than the cap: what fits goes out as a line of its own.
      appendText(bytes, room);
      mComplete = true;
      return room;
   }
   appendText(bytes, end);
   if (!found)
      return count;
   if (mLength > 0 && mLine[mLength - 1] == '\r')
      mLine[--mLength] = 0;
   mComplete = true;
   return end + 1;
}

const char* TCPLineSplitter::finishPartial()
{
   if (!hasPartial())
      return nullptr;
   mComplete = true;
   return line();
}

// Always leaves a zero byte after the line, also when nothing is appended.
void TCPLineSplitter::appendText(const U8* bytes, U32 count)
{
   if (mLine.size() < mLength + count + 1)
      mLine.setSize(mLength + count + 1);
   std::memcpy(mLine.address() + mLength, bytes, count);
   mLength += count;
   mLine[mLength] = 0;
}
