/*
 * Builds each text value as a header and its bytes in one allocation, and makes edits by filling a
 * new representation that adopt then swaps in for the old one. Nearly all results pass through
 * copyRep, allocateRep or joined, and length 0 must end in emptyValue, because hasNoChars compares
 * pointers only. Hashes and the UTF-16 copy are caches filled on demand inside the shared
 * representation, while one mutex guards the pool behind internCopy. Comparison and search funnel
 * into compareBytes and findBytes. TextAccumulator collects formatted output in a growing buffer,
 * which formattedV then copies into a String of exact size.
 */
#include "core/util/str.h"

#include "core/strings/stringFunctions.h"
#include "core/strings/unicode.h"
#include "core/util/chunkedHashTable.h"
#include "core/util/dataChunker.h"
#include "core/util/hashFunction.h"
#include "platform/moduleApi.h"
#include "platform/platformAssert.h"
#include "platform/threads/mutex.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace
{
// The empty representation with room for its terminator right behind it. Nothing ever writes to it
// (its count is Uncounted, its hashes and UTF-16 copy are set), so it can be read-only.
struct EmptyRepStorage
{
   String::Rep rep;
   // Rep::text() returns the address just past the header, which for this object is this byte, so
   // chars() on an empty String gives a valid terminated text.
   char terminator;
};
const UTF16 kEmptyWide[1] = {0};
// The interned flag is 1, so internCopy returns the empty value without entering the pool, and
// comparing it with another interned text is settled by the pointers.
const EmptyRepStorage gEmpty = {
    {String::Uncounted, 0, {0}, {0}, {const_cast<UTF16*>(kEmptyWide)}, 1},
    0,
};

// Constructs the header in raw memory that must hold sizeof(Rep) + length + 1 bytes. Only the
// terminator is written here; the caller fills in the 'length' bytes before it.
void initRep(String::Rep* rep, S32 refCount, U32 length, U8 interned)
{
   new (rep) String::Rep{refCount, length, {String::NoHash}, {String::NoHash}, {nullptr}, interned};
   rep->text()[length] = 0;
}

// Computes the hash on the first call and caches it. Relaxed order is enough, because threads that
// race here derive the same value from the same unchanging text. A text whose real hash equals
// NoHash is simply hashed again on each call.
U32 repCaseHash(const String::Rep* rep)
{
   U32 hash = rep->caseHash.load(std::memory_order_relaxed);
   if (hash == String::NoHash)
   {
      hash = computeJenkinsHash(rep->text(), rep->length, 0);
      const_cast<String::Rep*>(rep)->caseHash.store(hash, std::memory_order_relaxed);
   }
   return hash;
}

// Can only prove that two texts differ. Equal hashes, or one not computed yet, give false, and the
// caller must go on to compare the bytes.
bool knownAndDifferent(U32 a, U32 b)
{
   return a != String::NoHash && b != String::NoHash && a != b;
}

/// Compares 'a' (aLength bytes) with 'b' (bLength bytes, terminated) as compareWithText
/// describes; byte runs never go past either text's terminator.
S32 compareBytes(const char* a, U32 aLength, const char* b, U32 bLength, U32 count, U32 mode)
{
   if (mode & String::FromEnd)
   {
      // Align the ends: the last 'count' characters of both (all of the shorter one at most).
      U32 n = std::min({count, aLength, bLength});
      // With count 2, "abcdef" and "xyef" give n = 2, so the pointers move on by 4 and 2 and both
      // stand at "ef".
      a += aLength - n;
      b += bLength - n;
      aLength = bLength = n;
      count = count ? n : 0;
   }
   if (mode & String::IgnoreCase)
   {
      // Without a count the loop still ends, since the first zero byte in 'a' either differs from
      // 'b' or ends both texts. The U8 casts order bytes above 127 after ASCII.
      U32 limit = count ? count : U32_MAX;
      for (U32 i = 0; i < limit; i++)
      {
         S32 x = U8(toLowerAscii(a[i])), y = U8(toLowerAscii(b[i]));
         if (x != y || !a[i])
            return x - y;
      }
      return 0;
   }
   if (count)
   {
      // The + 1 lets the terminator take part, so a shorter text differs from a longer one: "abc"
      // and "ab" with count 5 give limit 3, and index 2 returns 'c' - 0 = 99. Neither length may
      // be U32_MAX here, as the sum would wrap to 0 and everything would compare equal;
      // compareWithText measures the text for this case.
      U32 limit = std::min({count, aLength + 1, bLength + 1});
      for (U32 i = 0; i < limit; i++)
         if (a[i] != b[i])
            return S32(U8(a[i])) - S32(U8(b[i]));
      return 0;
   }
   // Whole-text comparison in the manner of strcmp: it needs no lengths, but stops at the first
   // zero byte the texts share.
   for (U32 i = 0;; i++)
   {
      if (a[i] != b[i])
         return S32(U8(a[i])) - S32(U8(b[i]));
      if (!a[i])
         return 0;
   }
}

// Lower-cases the text side only, so for ignoreCase the needle must already be lower-case. The
// caller guarantees that 'length' bytes can be read at 'text'.
bool bytesMatchAt(const char* text, const char* needle, U32 length, bool ignoreCase)
{
   for (U32 i = 0; i < length; i++)
   {
      char c = ignoreCase ? toLowerAscii(text[i]) : text[i];
      if (c != needle[i])
         return false;
   }
   return true;
}

/// Position of 'needle' (already lower-cased for IgnoreCase) in 'text', as String::findText.
S32 findBytes(const char* text, U32 length, const char* needle, U32 needleLength, U32 start, U32 mode)
{
   // This test also protects the unsigned subtractions below: past it, length is at least 1 and
   // lastStart cannot wrap.
   if (needleLength == 0 || needleLength > length)
      return -1;
   U32 lastStart = length - needleLength;
   bool ignoreCase = mode & String::IgnoreCase;
   if (!(mode & String::FromEnd))
   {
      for (U32 at = start; at <= lastStart; at++)
         if (bytesMatchAt(text + at, needle, needleLength, ignoreCase))
            return S32(at);
      return -1;
   }
   // A backward match must begin before 'start'. For "bc" in "abcabc", start 0 searches down from
   // lastStart 4 and returns 4, while start 4 searches down from 3 and returns 1.
   U32 from = (start == 0 || start > length) ? length - 1 : start - 1;
   // The counter is signed and 64 bits wide so that it can reach -1 and end the loop after
   // position 0.
   for (S64 at = std::min(from, lastStart); at >= 0; at--)
      if (bytesMatchAt(text + at, needle, needleLength, ignoreCase))
         return S32(at);
   return -1;
}

// --- the intern pool ---------------------------------------------------------------------------------

struct RepTextHash
{
   U32 operator()(const String::Rep* rep) const { return repCaseHash(rep); }
};

// Compares by length and bytes, so texts with embedded zero bytes stay distinct. It must agree
// with RepTextHash, which covers the same bytes.
struct RepTextEqual
{
   bool operator()(const String::Rep* a, const String::Rep* b) const
   {
      return a->length == b->length && std::memcmp(a->text(), b->text(), a->length) == 0;
   }
};

struct InternPool
{
   // Key and value are the same pooled representation. A lookup may pass any representation with
   // the same text, as hashing and equality look at the text and not at the pointer.
   ChunkedHashTable<String::Rep*, String::Rep*, RepTextHash, RepTextEqual> table{512};
   // Guards both the table and repStorage; internCopy holds it from the lookup to the insertion.
   Mutex mutex;
   DataChunker repStorage{16368};
};

/// Created on first use and kept for the whole process: Strings in static objects may still
/// point at interned representations while static destructors run.
InternPool& internPool()
{
   static InternPool* pool = new InternPool;
   return *pool;
}

// Holds the mutex for a scope, so that internCopy releases it on its early return as well.
class PoolLock
{
public:
   explicit PoolLock(Mutex& mutex) : mMutex(mutex) { mMutex.acquire(true); }
   ~PoolLock() { mMutex.release(); }
   PoolLock(const PoolLock&) = delete;
   PoolLock& operator=(const PoolLock&) = delete;

private:
   Mutex& mMutex;
};
} // namespace

// The const_cast only makes the type fit, the object stays read-only. Code that writes to a
// representation must first rule out this one, as retain and release do by testing for Uncounted.
KORVEX_MODULE_API String::Rep& String::emptyValue = const_cast<String::Rep&>(gEmpty.rep);

// --- representations -------------------------------------------------------------------------------

String::Rep* String::allocateRep(U32 length)
{
   Rep* rep = static_cast<Rep*>(std::malloc(sizeof(Rep) + size_t(length) + 1));
   if (!rep)
      Platform::outOfMemory();
   // The count of 1 belongs to the caller, who passes it on to the private String(Rep*)
   // constructor or to adopt. Neither of them counts again.
   initRep(rep, 1, length, 0);
   return rep;
}

// May return the shared read-only emptyValue, so a caller that wants to edit the result in place
// must make sure that length is not 0.
String::Rep* String::copyRep(const char* bytes, U32 length)
{
   if (length == 0)
      return &emptyValue;
   Rep* rep = allocateRep(length);
   std::memcpy(rep->text(), bytes, length);
   return rep;
}

// Gives up one reference and destroys the representation with the last one. The Uncounted test
// comes first, so static and pooled representations are neither written to nor passed to free.
KORVEX_MODULE_API void String::release(Rep* rep)
{
   if (rep->refCount == Uncounted || --rep->refCount > 0)
      return;
   // The UTF-16 copy belongs to the representation and goes with it; if none was made the pointer
   // is null, which free ignores.
   std::free(rep->wide.load(std::memory_order_acquire));
   rep->~Rep();
   std::free(rep);
}

// Takes over a reference that the caller already owns. The old text may be freed here, so anything
// copied from it must be copied before this call.
void String::adopt(Rep* rep)
{
   release(mRep);
   mRep = rep;
}

String String::joined(const char* a, U32 aLength, const char* b, U32 bLength)
{
   // allocateRep does not map length 0 to emptyValue, so that case is handled here.
   if (aLength + bLength == 0)
      return String();
   Rep* rep = allocateRep(aLength + bLength);
   std::memcpy(rep->text(), a, aLength);
   std::memcpy(rep->text() + aLength, b, bLength);
   return String(rep);
}

// --- construction ----------------------------------------------------------------------------------

KORVEX_MODULE_API String::String(const char* text)
    : mRep(text ? copyRep(text, U32(std::strlen(text))) : &emptyValue)
{
}

// The first byte is read even when length is 0, so a non-null pointer must point to at least one
// readable byte. Zero bytes after the first are kept.
String::String(const char* bytes, U32 length) : mRep((bytes && *bytes) ? copyRep(bytes, length) : &emptyValue)
{
}

String::String(const char* begin, const char* end) : mRep(copyRep(begin, U32(end - begin))) {}

String::String(const UTF16* text) : mRep(&emptyValue)
{
   if (!text || !*text)
      return;
   // One UTF-16 unit needs at most 3 bytes of UTF-8, and a surrogate pair needs 4 for its two
   // units, so three bytes per unit plus the terminator is enough.
   U32 size = wideTextLength(text) * 3 + 1;
   std::string converted(size, '\0');
   U32 length = utf16ToUtf8(text, converted.data(), size);
   mRep = copyRep(converted.data(), length);
}

KORVEX_MODULE_API String& String::operator=(const String& other)
{
   // Retaining before releasing keeps self-assignment working: a count of 1 goes to 2 and back to
   // 1 instead of reaching 0 and freeing the text.
   retain(other.mRep);
   adopt(other.mRep);
   return *this;
}

KORVEX_MODULE_API String& String::operator=(String&& other) noexcept
{
   // The reference moves without a change of count. For an object moved onto itself, adopt would
   // release the text it still needs.
   if (this != &other)
   {
      adopt(other.mRep);
      other.mRep = &emptyValue;
   }
   return *this;
}

String& String::operator=(const char* text)
{
   // The copy is made before adopt releases the old text, so 'text' may point into the middle of
   // this String.
   if (text != chars())
      adopt(text ? copyRep(text, U32(std::strlen(text))) : &emptyValue);
   return *this;
}

String String::fromBool(bool value)
{
   // Uncounted, so worker threads may share them without racing on a count.
   auto uncounted = [](const char* text)
   {
      Rep* rep = copyRep(text, U32(std::strlen(text)));
      rep->refCount = Uncounted;
      return rep;
   };
   // Built once, on the first call. The interned flag stays 0, so comparing these with an interned
   // "true" goes by content and not by pointer.
   static Rep* const constants[2] = {uncounted("false"), uncounted("true")};
   return String(constants[value ? 1 : 0]);
}

String String::formattedV(const char* format, va_list args)
{
   TextAccumulator text;
   text.appendFormattedV(format, args);
   return String(copyRep(text.text(), text.length()));
}

KORVEX_MODULE_API String String::formatted(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   String result = formattedV(format, args);
   va_end(args);
   return result;
}

// --- access ------------------------------------------------------------------------------------------

U32 String::caseHash() const
{
   return repCaseHash(mRep);
}

U32 String::noCaseHash() const
{
   U32 hash = mRep->noCaseHash.load(std::memory_order_relaxed);
   if (hash == NoHash)
   {
      // Hashes a lower-cased copy, because the shared text must not change. Texts that differ only
      // in ASCII case therefore get the same value.
      std::string lowered(mRep->text(), mRep->length);
      for (char& c : lowered)
         c = toLowerAscii(c);
      hash = computeJenkinsHash(lowered.data(), mRep->length, 0);
      mRep->noCaseHash.store(hash, std::memory_order_relaxed);
   }
   return hash;
}

// The pointer stays valid as long as some String holds this representation. The empty value has
// its copy preset and returns at once.
const UTF16* String::wideChars() const
{
   UTF16* wide = mRep->wide.load(std::memory_order_acquire);
   if (wide)
      return wide;
   // UTF-8 text never needs more UTF-16 units than it has bytes, so length + 1 units also cover
   // the terminator.
   UTF16* made = static_cast<UTF16*>(std::malloc((size_t(mRep->length) + 1) * sizeof(UTF16)));
   if (!made)
      Platform::outOfMemory();
   utf8ToUtf16(mRep->text(), made, mRep->length + 1);
   // Another thread may have published its copy meanwhile: keep the first one.
   if (mRep->wide.compare_exchange_strong(wide, made, std::memory_order_acq_rel))
      return made;
   // The failed exchange has loaded the other thread's pointer into 'wide', so this thread drops
   // its own copy and returns the published one.
   std::free(made);
   return wide;
}

// --- comparison --------------------------------------------------------------------------------------

KORVEX_MODULE_API bool String::operator==(const String& other) const
{
   if (mRep == other.mRep)
      return true;
   // Interning keeps one representation per text.
   if (mRep->interned && other.mRep->interned)
      return false;
   if (mRep->length != other.mRep->length)
      return false;
   // Uses the hashes only if both are already cached; computing them here would cost more than the
   // memcmp they might save.
   if (knownAndDifferent(mRep->caseHash.load(std::memory_order_relaxed),
                         other.mRep->caseHash.load(std::memory_order_relaxed)))
      return false;
   return std::memcmp(mRep->text(), other.mRep->text(), mRep->length) == 0;
}

KORVEX_MODULE_API bool String::equalsWithMode(const String& other, U32 mode) const
{
   if (mode == 0)
      return *this == other;
   if (mRep == other.mRep)
      return true;
   if (mRep->length != other.mRep->length)
      return false;
   // This also holds for FromEnd without IgnoreCase, since texts whose lower-cased forms differ
   // cannot be equal byte for byte.
   if (knownAndDifferent(mRep->noCaseHash.load(std::memory_order_relaxed),
                         other.mRep->noCaseHash.load(std::memory_order_relaxed)))
      return false;
   return compareBytes(chars(), mRep->length, other.chars(), other.mRep->length, mRep->length, mode) == 0;
}

// 'text' must not be null. With a count and neither flag set, strnlen reads at most 'count' bytes,
// so the text then needs no terminator within them.
S32 String::compareWithText(const char* text, U32 count, U32 mode) const
{
   if (text == chars())
      return 0;
   // The other text's length matters only where it bounds the compared bytes.
   U32 textLength = U32_MAX;
   if (mode & FromEnd)
      textLength = U32(std::strlen(text));
   else if (count && !(mode & IgnoreCase))
      textLength = U32(strnlen(text, count));
   return compareBytes(chars(), mRep->length, text, textLength, count, mode);
}

S32 String::compareWithString(const String& other, U32 count, U32 mode) const
{
   if (mRep == other.mRep)
      return 0;
   return compareBytes(chars(), mRep->length, other.chars(), other.mRep->length, count, mode);
}

KORVEX_MODULE_API bool String::startsWithNoCase(const char* prefix) const
{
   return textStartsWithNoCase(chars(), prefix);
}

bool String::endsWithNoCase(const char* suffix) const
{
   return textEndsWithNoCase(chars(), suffix);
}

// --- search ------------------------------------------------------------------------------------------

S32 String::findChar(char c, U32 start, U32 mode) const
{
   if (mode & IgnoreCase)
      c = toLowerAscii(c);
   // The parameter itself serves as a needle of one byte, which is why it is lower-cased first.
   return findBytes(chars(), mRep->length, &c, 1, start, mode);
}

S32 String::findText(const char* needle, U32 start, U32 mode) const
{
   U32 needleLength = U32(std::strlen(needle));
   if (!(mode & IgnoreCase))
      return findBytes(chars(), mRep->length, needle, needleLength, start, mode);
   // Lower-cases the needle once here, so that bytesMatchAt need not do it again at every
   // position.
   std::string lowered(needle, needleLength);
   for (char& c : lowered)
      c = toLowerAscii(c);
   return findBytes(chars(), mRep->length, lowered.data(), needleLength, start, mode);
}

S32 String::findText(const String& needle, U32 start, U32 mode) const
{
   return findText(needle.chars(), start, mode);
}

// --- building new values -----------------------------------------------------------------------------

KORVEX_MODULE_API String operator+(const String& a, const String& b)
{
   // When one side is empty the result shares the other side's representation and allocates
   // nothing.
   if (b.hasNoChars())
      return a;
   if (a.hasNoChars())
      return b;
   return String::joined(a.chars(), a.byteLength(), b.chars(), b.byteLength());
}

String operator+(const String& a, const char* b)
{
   if (!b || !*b)
      return a;
   return String::joined(a.chars(), a.byteLength(), b, U32(std::strlen(b)));
}

String operator+(const char* a, const String& b)
{
   if (!a || !*a)
      return b;
   return String::joined(a, U32(std::strlen(a)), b.chars(), b.byteLength());
}

String operator+(const String& a, char c)
{
   return String::joined(a.chars(), a.byteLength(), &c, 1);
}

String operator+(char c, const String& a)
{
   return String::joined(&c, 1, a.chars(), a.byteLength());
}

KORVEX_MODULE_API String& String::operator+=(const String& other)
{
   // joined copies both texts before the assignment releases the old one, so appending a String to
   // itself works. Every append allocates and copies the whole text.
   if (!other.hasNoChars())
      *this = joined(chars(), byteLength(), other.chars(), other.byteLength());
   return *this;
}

KORVEX_MODULE_API String& String::operator+=(const char* text)
{
   if (text && *text)
      *this = joined(chars(), byteLength(), text, U32(std::strlen(text)));
   return *this;
}

String& String::operator+=(char c)
{
   *this = joined(chars(), byteLength(), &c, 1);
   return *this;
}

String& String::insertAt(U32 position, const char* bytes, U32 count)
{
   if (count == 0)
      return *this;
   // Inserting "XY" at 2 in "abcd" allocates 6 bytes and joins "ab", "XY" and "cd". As adopt comes
   // last, 'bytes' may point into this String's own text.
   Rep* rep = allocateRep(byteLength() + count);
   std::memcpy(rep->text(), chars(), position);
   std::memcpy(rep->text() + position, bytes, count);
   std::memcpy(rep->text() + position + count, chars() + position, byteLength() - position);
   adopt(rep);
   return *this;
}

String& String::insertAt(U32 position, const String& text)
{
   return insertAt(position, text.chars(), text.byteLength());
}

String& String::insertAt(U32 position, const char* text)
{
   return insertAt(position, text, U32(std::strlen(text)));
}

String& String::replaceRange(U32 position, U32 count, const String& replacement)
{
   // Replacing 6 bytes at 5 in "hello world" with "!" gives 11 - 6 + 1 = 6, "hello!". The range
   // must lie inside the text, or the unsigned subtractions wrap.
   U32 length = byteLength() - count + replacement.byteLength();
   if (length == 0)
   {
      adopt(&emptyValue);
      return *this;
   }
   Rep* rep = allocateRep(length);
   std::memcpy(rep->text(), chars(), position);
   std::memcpy(rep->text() + position, replacement.chars(), replacement.byteLength());
   std::memcpy(rep->text() + position + replacement.byteLength(), chars() + position + count,
               byteLength() - position - count);
   adopt(rep);
   return *this;
}

String& String::replaceRange(U32 position, U32 count, const char* replacement)
{
   return replaceRange(position, count, String(replacement));
}

String& String::removeRange(U32 position, U32 count)
{
   if (count == 0)
      return *this;
   return replaceRange(position, count, String());
}

String& String::replaceChar(char from, char to)
{
   const char* first = static_cast<const char*>(std::memchr(chars(), from, byteLength()));
   if (!first)
      return *this;
   // A match was found, so the length is not 0 and copyRep returns a private copy that can be
   // edited. The loop starts at the first match, as nothing before it changes.
   Rep* rep = copyRep(chars(), byteLength());
   for (char* p = rep->text() + (first - chars()); p < rep->text() + byteLength(); p++)
      if (*p == from)
         *p = to;
   adopt(rep);
   return *this;
}

// Works in two passes: the first records where the matches are, so that the second can fill a
// single allocation of the exact size. An empty 'from' matches nothing and leaves the text as it
// is.
String& String::replaceEvery(const char* from, const char* to)
{
   U32 fromLength = U32(std::strlen(from)), toLength = U32(std::strlen(to));
   Vector<U32> matches;
   if (fromLength)
      for (U32 at = 0; at + fromLength <= byteLength();)
      {
         if (std::memcmp(chars() + at, from, fromLength) == 0)
         {
            matches.push_back(at);
            // Skipping the whole match keeps matches from overlapping: "aa" is found once in
            // "aaa", at 0.
            at += fromLength;
         }
         else
            at++;
      }
   if (matches.empty())
      return *this;

   // For a shorter replacement the difference wraps, but the sum wraps back: "aaaa" with "aa"
   // replaced by "b" gives 4 + (1 - 2) * 2 = 2.
   U32 length = byteLength() + (toLength - fromLength) * matches.size();
   if (length == 0)
   {
      adopt(&emptyValue);
      return *this;
   }
   Rep* rep = allocateRep(length);
   char* out = rep->text();
   U32 copied = 0;
   for (U32 match : matches)
   {
      // 'copied' marks the end of the source text already dealt with, so each round copies the
      // untouched gap before a match and then the replacement.
      std::memcpy(out, chars() + copied, match - copied);
      out += match - copied;
      std::memcpy(out, to, toLength);
      out += toLength;
      copied = match + fromLength;
   }
   std::memcpy(out, chars() + copied, byteLength() - copied);
   adopt(rep);
   return *this;
}

String String::subString(U32 position, S32 length) const
{
   // The range is not clamped: 'position' and a given length must stay inside the text.
   U32 count = length < 0 ? byteLength() - position : U32(length);
   if (count == byteLength())
      return *this;
   return String(copyRep(chars() + position, count));
}

String String::trimmed() const
{
   const char* begin = chars();
   const char* end = begin + byteLength();
   while (begin < end && isSpaceAscii(*begin))
      begin++;
   // The bound against 'begin' stops this loop on a text of white space alone, which then yields
   // the empty value.
   while (end > begin && isSpaceAscii(end[-1]))
      end--;
   if (U32(end - begin) == byteLength())
      return *this;
   return String(copyRep(begin, U32(end - begin)));
}

String String::makeLowercase() const
{
   // Needed because copyRep would return the read-only emptyValue here, which must not be lowered
   // in place.
   if (hasNoChars())
      return *this;
   Rep* rep = copyRep(chars(), byteLength());
   lowerTextInPlace(rep->text());
   return String(rep);
}

// For "name_12 " the trailing space is skipped, the digits start at 5, the '_' at 4 makes the
// number -12, and "name" is returned. A text of digits alone, such as "12", gives an empty String
// and 12.
String String::splitTrailingNumber(const char* text, S32& number)
{
   if (!text || !*text)
      return String();
   U32 length = U32(std::strlen(text));
   // Signed, so that it can fall to -1 when the text is white space alone.
   S64 last = S64(length) - 1;
   while (last >= 0 && isSpaceAscii(text[last]))
      last--;
   if (last < 0 || !isDigitAscii(text[last]))
      return String(text);

   U32 digits = U32(last);
   while (digits > 0 && isDigitAscii(text[digits - 1]))
      digits--;
   U32 value = 0;
   for (U32 i = digits; i <= U32(last); i++)
      value = value * 10 + U32(text[i] - '0');

   U32 baseEnd = digits;
   if (digits > 0 && (text[digits - 1] == '-' || text[digits - 1] == '_'))
   {
      number = -S32(value);
      baseEnd = digits - 1;
   }
   else
      number = S32(value);
   // Drops the white space between name and number, so "name 12" gives "name" without the space.
   while (baseEnd > 0 && isSpaceAscii(text[baseEnd - 1]))
      baseEnd--;
   return String(copyRep(text, baseEnd));
}

// Splitting "a,b,," at "," appends "a", "b" and one empty piece; the empty rest after the last
// comma is dropped. An empty delimiter gives the whole text as one piece. Existing entries in
// 'pieces' stay.
void String::splitInto(const char* delimiter, Vector<String>& pieces) const
{
   U32 delimiterLength = U32(std::strlen(delimiter));
   U32 pieceStart = 0;
   if (delimiterLength)
      for (U32 at = 0; at + delimiterLength <= byteLength();)
      {
         if (std::memcmp(chars() + at, delimiter, delimiterLength) == 0)
         {
            pieces.push_back(String(copyRep(chars() + pieceStart, at - pieceStart)));
            at += delimiterLength;
            pieceStart = at;
         }
         else
            at++;
      }
   if (pieceStart < byteLength())
      pieces.push_back(String(copyRep(chars() + pieceStart, byteLength() - pieceStart)));
}

String String::internCopy() const
{
   // No retain is needed, since interned representations are uncounted.
   if (mRep->interned)
      return String(mRep);

   InternPool& pool = internPool();
   PoolLock lock(pool.mutex);
   if (auto* node = pool.table.find(mRep))
      return String(node->value);

   // This memory comes from the chunker and not from malloc, so it must never reach free; the
   // Uncounted count keeps release away from it.
   Rep* rep = static_cast<Rep*>(pool.repStorage.allocBytes(sizeof(Rep) + mRep->length + 1));
   initRep(rep, Uncounted, mRep->length, 1);
   std::memcpy(rep->text(), chars(), mRep->length);
   rep->caseHash.store(caseHash(), std::memory_order_relaxed);
   // The table keeps the pooled copy and not mRep, which may be freed later. The text and hash are
   // stored beforehand because the table identifies entries by them.
   pool.table.insertUnique(rep, rep);
   return String(rep);
}

// --- TextAccumulator -----------------------------------------------------------------------------------

TextAccumulator::~TextAccumulator()
{
   // mHeap stays null while the text fits inline, and free ignores null.
   std::free(mHeap);
}

void TextAccumulator::reserve(U32 needed)
{
   if (!mHeap)
   {
      if (needed < InlineSize)
         return;
      mHeap = static_cast<char*>(std::malloc(FirstHeapSize));
      if (!mHeap)
         Platform::outOfMemory();
      std::memcpy(mHeap, mInline, mLength);
      mHeap[mLength] = 0;
      mHeapCapacity = FirstHeapSize;
   }
   S32 capacity = mHeapCapacity;
   // The capacity must exceed 'needed' to leave room for the terminator: 10000 bytes take it from
   // 4096 through 8192 to 16384.
   while (U32(capacity) <= needed)
      capacity *= 2;
   if (capacity == mHeapCapacity)
      return;
   char* grown = static_cast<char*>(std::realloc(mHeap, U32(capacity)));
   if (!grown)
      Platform::outOfMemory();
   mHeap = grown;
   mHeapCapacity = capacity;
}

U32 TextAccumulator::appendBytes(const char* bytes, U32 count)
{
   reserve(mLength + count);
   // Fetched after reserve, which may have moved the text. For the same reason 'bytes' must not
   // point into this accumulator's heap buffer.
   char* text = buffer();
   std::memcpy(text + mLength, bytes, count);
   mLength += count;
   text[mLength] = 0;
   return mLength;
}

U32 TextAccumulator::appendText(const char* text)
{
   return appendBytes(text, U32(std::strlen(text)));
}

U32 TextAccumulator::appendFormattedV(const char* format, va_list args)
{
   for (;;)
   {
      U32 room = capacity() - mLength;
      va_list attempt;
      // vsnprintf uses up the list it is given, so each attempt works on a fresh copy and 'args'
      // stays usable for the next round.
      va_copy(attempt, args);
      int written = std::vsnprintf(buffer() + mLength, room, format, attempt);
      va_end(attempt);
      if (written < 0)
      {
         // A conversion error: keep the text as it was.
         buffer()[mLength] = 0;
         return mLength;
      }
      // 'written' leaves out the terminator, so it must be less than the room: an empty inline
      // buffer takes 2047 characters, and 2048 force growth. Asking reserve for the current
      // capacity always moves to the next size, since the capacity must exceed the request.
      if (U32(written) < room)
      {
         mLength += U32(written);
         return mLength;
      }
      // The output ran over: grow one step at a time and format again.
      reserve(capacity());
   }
}

U32 TextAccumulator::appendFormatted(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   U32 length = appendFormattedV(format, args);
   va_end(args);
   return length;
}

void TextAccumulator::copyTo(char* destination) const
{
   std::memcpy(destination, text(), mLength + 1);
}
