#pragma once

// TCPLineSplitter: cuts the bytes a TCP connection receives into lines. A line ends at a line feed
// or a zero byte, a final carriage return is dropped, and a line whose end has not arrived yet is
// kept until it does. A peer that never ends its line cannot grow that buffer without bound: a
// line longer than the cap is delivered in pieces of the cap's length.

#include "core/util/vector.h"
#include "platform/types.h"

class TCPLineSplitter
{
public:
   /// The cap when the preference gives none.
   static const U32 DefaultMaxLineLength = 65536;
   /// The preference that sets the cap in bytes.
   static const char* const MaxLineLengthPref;

   /// The cap from the preference, or the default when it is unset or not positive.
   static U32 maxLineLengthFromPrefs();

   /// One step: takes the bytes of at most one line, its end included, and answers how many it
   /// took. When that completes a line, hasLine() holds and line() gives it until the next call.
   U32 take(const U8* bytes, U32 count, U32 maxLineLength);
   bool hasLine() const { return mComplete; }
   const char* line() const { return mLine.address(); }

   /// Ends a line whose end never came and answers it (as it is); null when none is buffered.
   const char* finishPartial();
   bool hasPartial() const { return !mComplete && mLength > 0; }

private:
   void appendText(const U8* bytes, U32 count);

   /// The line's bytes and a zero byte after them.
   Vector<char> mLine;
   U32 mLength = 0;
   bool mComplete = false;
};
