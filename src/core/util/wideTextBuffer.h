#pragma once

// WideTextBuffer: the editable UTF-16 text behind text-editing and formatted-text controls.
// Insert, cut and substring work on UTF-16 units; the UTF-8 form is made on demand and kept
// until the next change. The units always end in one 0 unit, so the unit count is the text
// length + 1. Conversions use FrameScratch: main thread only.

#include "core/util/vector.h"
#include "platform/types.h"

class WideTextBuffer
{
public:
   WideTextBuffer();
   explicit WideTextBuffer(const char* utf8);
   explicit WideTextBuffer(const UTF16* utf16);

   /// A null or empty text leaves only the terminator.
   void setFromUtf8(const char* utf8);
   void setFromUtf16(const UTF16* utf16);
   void assignFrom(const WideTextBuffer& other);

   void append(const UTF16* units, U32 count);
   void append(const WideTextBuffer& other);
   void append(const char* utf8);
   void append(const UTF16* utf16);

   /// Inserts before the unit at 'position'; a position at or after the terminator appends.
   void insert(U32 position, const UTF16* units, U32 count);
   void insert(U32 position, const WideTextBuffer& other);
   void insert(U32 position, const char* utf8);
   void insert(U32 position, const UTF16* utf16);

   /// Removes 'count' units from 'start'; the range is cut to the text.
   void cut(U32 start, U32 count);
   /// 'count' units from 'start' (cut to the text); empty when start is at or after the end.
   WideTextBuffer substring(U32 start, U32 count) const;
   /// The same range as a heap UTF-8 text; the caller frees it with std::free.
   char* substringUtf8(U32 start, U32 count) const;

   /// Sets the unit count (at least 1, the terminator); the last unit becomes the terminator and
   /// new units are 0. Returns the count.
   U32 setLength(U32 count);
   /// The unit at 'index'; 0 outside the units.
   UTF16 charAt(U32 index) const;
   /// Copies min(unit count, count) units and stores 0 in destination[count - 1].
   void copyUnitsTo(UTF16* destination, U32 count) const;
   /// The UTF-8 form into the caller's buffer of 'size' bytes, cut to whole characters.
   void copyUtf8To(char* buffer, U32 size) const;
   /// The UTF-8 form, rebuilt only after a change; valid until the next change.
   const char* utf8Text();

   /// Text length in units (without the terminator).
   U32 length() const { return mUnits.size() - 1; }
   const UTF16* units() const { return mUnits.address(); }

private:
   /// Replaces everything with 'count' units and a terminator.
   void assignUnits(const UTF16* units, U32 count);
   void changed() { mUtf8Stale = true; }

   Vector<UTF16> mUnits;
   Vector<char> mUtf8;
   bool mUtf8Stale = true;
};
