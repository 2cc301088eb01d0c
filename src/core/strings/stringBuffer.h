#pragma once

// StringBuffer: growable UTF-16 text, the editable text of the edit controls. Positions, lengths and
// counts are UTF-16 code units; characters beyond U+FFFF take two (a surrogate pair). The UTF-8 form
// is cached and rebuilt after a change. Malformed UTF-8 comes in as U+FFFD; lone surrogates go out
// as U+FFFD. The cuts that copy into caller buffers never split a character.

#include "platform/types.h"

#include <string>
#include <vector>

class StringBuffer
{
public:
   StringBuffer() = default;
   explicit StringBuffer(const char* text) { set(text); }
   explicit StringBuffer(const UTF16* text) { set(text); }

   /// A null or empty text gives the empty buffer.
   void set(const char* text);
   void set(const UTF16* text);
   void set(const StringBuffer& other);

   void append(const char* text) { insert(length(), text); }
   void append(const UTF16* text) { insert(length(), text); }
   void append(const StringBuffer& other) { insert(length(), other); }

   /// Inserts the whole text before the unit at 'index'; an index at or past the end appends.
   void insert(U32 index, const char* text);
   void insert(U32 index, const UTF16* text);
   void insert(U32 index, const StringBuffer& other);
   void insertUnits(U32 index, const UTF16* units, U32 count);

   /// Removes up to 'count' units from 'start'; a range past the end is cut to it.
   void cut(U32 start, U32 count);

   /// The units without the terminator.
   U32 length() const { return U32(mUnits.size()); }
   bool isEmpty() const { return mUnits.empty(); }
   /// The unit at 'index'; 0 at or past the end.
   UTF16 charAt(U32 index) const { return index < length() ? mUnits[index] : 0; }
   /// The units, terminated (a copy made on each call).
   const UTF16* units() const;
   /// The units without a terminator, not copied; valid until the next change.
   const UTF16* data() const { return mUnits.data(); }

   /// The whole text as UTF-8 (cached until the next change).
   const char* utf8() const;
   /// A new UTF-8 copy of [start, start + count) (cut to the text), freed with std::free. A pair
   /// split by the range's ends is written as U+FFFD.
   char* newUtf8Range(U32 start, U32 count) const;
   /// The UTF-8 text into 'buffer' of 'size' bytes, cut after the last whole character that fits
   /// with the terminator. Returns the bytes written (without the terminator).
   U32 copyUtf8(char* buffer, U32 size) const;
   /// The units into 'buffer' of 'count' units, terminated at the last place at most; a pair the
   /// cut would split is left out whole. Returns the units written (without the terminator).
   U32 copyUnits(UTF16* buffer, U32 count) const;

   bool equals(const UTF16* units) const;
   bool operator==(const StringBuffer& other) const { return mUnits == other.mUnits; }

   /// The length in units of a UTF-8 text, and the conversions this buffer uses.
   static void utf8ToUnits(const char* text, std::vector<UTF16>& out);
   static void unitsToUtf8(const UTF16* units, U32 count, std::string& out);
   /// The largest count <= 'limit' that does not end between the two halves of a surrogate pair.
   static U32 wholeUnitCount(const UTF16* units, U32 count, U32 limit);

private:
   void changed() { mUtf8Valid = false; }

   std::vector<UTF16> mUnits;
   mutable std::vector<UTF16> mTerminated;
   mutable std::string mUtf8;
   mutable bool mUtf8Valid = true;
};
