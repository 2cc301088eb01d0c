#pragma once

// String: the engine's text value. An immutable, reference-counted byte string (UTF-8 by
// convention, always terminated) that is cheap to copy and compare. Operations that "modify" build
// a new representation and swap it in, so a shared representation never changes. Reference counts
// are not atomic: a counted String crosses threads only under the callers' own locking. The empty
// value, interned values and the boolean constants are uncounted and may be shared freely.
//
// TextAccumulator: the growable buffer that formatting and code generators append to.

#include "core/util/vector.h"
#include "platform/types.h"

#include <atomic>
#include <cstdarg>

class String
{
public:
   /// The shared representation: header and text in one allocation.
   struct Rep
   {
      /// Number of Strings sharing it; Uncounted for representations that are never freed by
      /// counting (the empty value, interned and boolean representations).
      S32 refCount;
      U32 length;
      /// computeJenkinsHash of the text and of its lower-cased form; NoHash until first asked.
      std::atomic<U32> caseHash;
      std::atomic<U32> noCaseHash;
      /// UTF-16 copy, made on first use and published with a compare-and-swap.
      std::atomic<UTF16*> wide;
      U8 interned;

      char* text() { return reinterpret_cast<char*>(this + 1); }
      const char* text() const { return reinterpret_cast<const char*>(this + 1); }
   };

   enum : S32
   {
      Uncounted = -1,
   };
   enum : U32
   {
      NoHash = 0xFFFFFFFFu,
   };

   enum ModeFlags : U32
   {
      /// Characters are compared after ASCII lower-casing.
      IgnoreCase = 1,
      /// Searches run backwards; comparisons align the ends of the two texts.
      FromEnd = 2,
   };

   /// The one empty representation: every result of length 0 is this one.
   static Rep& emptyValue;

   String() : mRep(&emptyValue) {}
   String(const String& other) : mRep(other.mRep) { retain(mRep); }
   String(String&& other) noexcept : mRep(other.mRep) { other.mRep = &emptyValue; }
   String(const char* text);
   /// Exactly 'length' bytes; empty when the pointer is null, its first byte is 0 or length is 0.
   String(const char* bytes, U32 length);
   /// The bytes of [begin, end), embedded zero bytes included.
   String(const char* begin, const char* end);
   /// UTF-16 text converted to UTF-8.
   String(const UTF16* text);
   ~String() { release(mRep); }

   String& operator=(const String& other);
   String& operator=(String&& other) noexcept;
   String& operator=(const char* text);

   /// The shared "true" or "false".
   static String fromBool(bool value);
   static String formatted(const char* format, ...) KORVEX_PRINTF(1, 2);
   static String formattedV(const char* format, va_list args);

   // --- access ------------------------------------------------------------------------------------
   const char* chars() const { return mRep->text(); }
   U32 byteLength() const { return mRep->length; }
   U32 sizeWithNull() const { return mRep->length + 1; }
   bool hasNoChars() const { return mRep == &emptyValue; }
   U32 caseHash() const;
   U32 noCaseHash() const;
   /// The text as UTF-16, made once per representation and owned by it.
   const UTF16* wideChars() const;

   // --- comparison --------------------------------------------------------------------------------
   bool operator==(const String& other) const;
   bool operator!=(const String& other) const { return !(*this == other); }
   bool operator==(char c) const { return mRep->length == 1 && mRep->text()[0] == c; }
   bool operator!=(char c) const { return !(*this == c); }
   /// Mode 0 is operator==; other modes compare with compareWithText.
   bool equalsWithMode(const String& other, U32 mode) const;
   /// Signed difference of the first differing characters, 0 when equal. 'count' > 0 compares
   /// that many characters (memcmp-style without IgnoreCase), 0 the whole texts.
   S32 compareWithText(const char* text, U32 count = 0, U32 mode = 0) const;
   S32 compareWithString(const String& other, U32 count = 0, U32 mode = 0) const;
   bool startsWithNoCase(const char* prefix) const;
   bool endsWithNoCase(const char* suffix) const;

   // --- search (byte positions, -1 when absent) -----------------------------------------------------
   /// Forward from 'start'; with FromEnd backwards from start - 1 (from the end when start is 0).
   S32 findChar(char c, U32 start = 0, U32 mode = 0) const;
   /// As findChar; an empty needle is never found.
   S32 findText(const char* needle, U32 start = 0, U32 mode = 0) const;
   S32 findText(const String& needle, U32 start = 0, U32 mode = 0) const;

   // --- building new values -----------------------------------------------------------------------
   String& operator+=(const String& other);
   String& operator+=(const char* text);
   String& operator+=(char c);

   /// Positions and counts must lie inside the text.
   String& insertAt(U32 position, const String& text);
   String& insertAt(U32 position, const char* text);
   String& insertAt(U32 position, const char* bytes, U32 count);
   String& removeRange(U32 position, U32 count);
   String& replaceRange(U32 position, U32 count, const char* replacement);
   String& replaceRange(U32 position, U32 count, const String& replacement);
   String& replaceChar(char from, char to);
   /// Replaces every non-overlapping occurrence, scanning left to right.
   String& replaceEvery(const char* from, const char* to);
   String& replaceEvery(const String& from, const String& to)
   {
      return replaceEvery(from.chars(), to.chars());
   }

   /// 'length' -1 means up to the end.
   String subString(U32 position, S32 length = -1) const;
   /// Without white space at both ends.
   String trimmed() const;
   /// A copy with ASCII letters lower-cased.
   String makeLowercase() const;

   /// "name12", "name_12", "name-12" and "name 12" give "name" with 12 (or -12); texts not ending
   /// in digits come back whole and leave 'number' untouched.
   static String splitTrailingNumber(const char* text, S32& number);
   /// Appends the pieces between occurrences of 'delimiter' (a whole text). A trailing empty
   /// piece is dropped.
   void splitInto(const char* delimiter, Vector<String>& pieces) const;

   /// A String sharing the process-wide interned representation of this text. Interned values
   /// compare by identity and are never freed.
   String internCopy() const;

private:
   explicit String(Rep* rep) : mRep(rep) {}

   static void retain(Rep* rep)
   {
      if (rep->refCount != Uncounted)
         rep->refCount++;
   }
   static void release(Rep* rep);
   /// A counted representation of 'length' bytes whose text the caller fills in.
   static Rep* allocateRep(U32 length);
   static Rep* copyRep(const char* bytes, U32 length);
   /// A String holding the two byte runs one after the other.
   static String joined(const char* a, U32 aLength, const char* b, U32 bLength);
   void adopt(Rep* rep);

   friend String operator+(const String& a, const String& b);
   friend String operator+(const String& a, const char* b);
   friend String operator+(const char* a, const String& b);
   friend String operator+(const String& a, char c);
   friend String operator+(char c, const String& a);

   Rep* mRep;
};

String operator+(const String& a, const String& b);
String operator+(const String& a, const char* b);
String operator+(const char* a, const String& b);
String operator+(const String& a, char c);
String operator+(char c, const String& a);

/// Growable text: 2048 bytes inline, then a heap buffer of 4096 bytes that doubles as needed.
/// The text is always terminated.
class TextAccumulator
{
public:
   enum : U32
   {
      InlineSize = 2048,
      FirstHeapSize = 4096,
   };

   TextAccumulator() { mInline[0] = 0; }
   ~TextAccumulator();
   TextAccumulator(const TextAccumulator&) = delete;
   TextAccumulator& operator=(const TextAccumulator&) = delete;

   /// Both return the new length.
   U32 appendBytes(const char* bytes, U32 count);
   U32 appendText(const char* text);
   U32 appendFormatted(const char* format, ...) KORVEX_PRINTF(2, 3);
   U32 appendFormattedV(const char* format, va_list args);

   const char* text() const { return mHeap ? mHeap : mInline; }
   U32 length() const { return mLength; }
   /// Bytes of the buffer in use.
   U32 capacity() const { return mHeap ? U32(mHeapCapacity) : U32(InlineSize); }
   /// Copies the text and its terminator (length + 1 bytes).
   void copyTo(char* destination) const;

private:
   char* buffer() { return mHeap ? mHeap : mInline; }
   /// Makes room for 'needed' bytes of text and the terminator.
   void reserve(U32 needed);

   char mInline[InlineSize];
   char* mHeap = nullptr;
   S32 mHeapCapacity = 0;
   U32 mLength = 0;
};
