/*
 * Keeps script variables and finds them by interned name, comparing pointers rather than letters.
 * A name is sought first among a frame's fixed slots, then among the numbered elements of its
 * indexed bases, then in the global arrays where a dictionary holds them, and last in the hash
 * buckets; adding follows the same order, so a name keeps one home. The tables are reached through
 * a pointer, which lets one frame work on another frame's variables. Emptying a dictionary returns
 * its entries to a free list and keeps its pages, so a frame can be taken again without new
 * allocations. Views of rows hold raw pointers, and a shared counter is raised whenever those may
 * have gone stale. The evaluation state at the end stacks the frames.
 */
#include "console/consoleDictionary.h"

#include "console/console.h"
#include "console/dynamicTypes.h"
#include "console/engineTypeInfo.h"
#include "console/globalArrays.h"
#include "console/numberText.h"
#include "console/opcodes.h"
#include "console/scriptLexer.h"
#include "console/stringStack.h"
#include "console/variableStores.h"
#include "core/stream/replacementFileStream.h"
#include "core/strings/stringFunctions.h"
#include "platform/platformAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

ExprEvalState gEvalState;

namespace
{
/// The text of every empty internal variable; never written, never freed.
char sEmptyText[1] = {0};
/// The name of a live element of an indexed base until something asks for its name.
const char sUnnamedElement[] = "";

// Later sizes follow from this one in addPlain: 15 buckets become 59, then 235.
const U32 InitialBucketCount = 15;
const U32 LongTextLimit = 256;
// Counts a terminator, so a cut line or value keeps at most 1023 characters.
const U32 ExportLineSize = 1024;

/// 2^64 / divisor rounded up (0 for 1): x % divisor is then the high half of
/// (reciprocal * x mod 2^64) * divisor for every 32-bit x.
U64 reciprocalOf(U32 divisor)
{
   // For 15 this gives 0x1111111111111112. With x = 16 the product modulo 2^64 is
   // 0x1111111111111120, and 15 times that is 2^64 + 224, whose high half is 1, the remainder of
   // 16 by 15. For a divisor of 1 the addition wraps to 0, which makes every remainder 0.
   return ~U64(0) / divisor + 1;
}

// The text of a variable as a script string literal that reads back as the same text. A leading
// byte 1 marks a tagged string; its colour escape would read back with a byte 2 put in front.
std::string escapedWhole(const char* text)
{
   // Four characters for each byte is the length of a hex escape such as \x01, and one more holds
   // the terminator. The unused tail is cut off below.
   std::string escaped(std::strlen(text) * 4 + 1, '\0');
   escapeScriptString(escaped.data(), text);
   escaped.resize(std::strlen(escaped.c_str()));
   // The colour escape takes the first three characters of the escaped text, and the four of the
   // hex escape go in their place.
   if (text[0] == 1)
      escaped.replace(0, 3, "\\x01");
   // The script reader drops byte 255 wherever it stands in a line.
   for (size_t at = 0; (at = escaped.find('\xFF', at)) != std::string::npos; at += 4)
      escaped.replace(at, 1, "\\xFF");
   return escaped;
}

// The escaped text cut to fit one line of the console and of the variable lists.
std::string escapedText(const char* text)
{
   std::string escaped = escapedWhole(text);
   if (escaped.size() > ExportLineSize - 1)
      escaped.resize(ExportLineSize - 1);
   return escaped;
}

// A float as "%g" writes it, with more digits only when that would read back as another value;
// those are written as a float literal even when whole, so the variable reads back as a float.
// Every NaN writes "nan", as scripts read its text.
std::string exportedFloatText(F32 value)
{
   // The extra room is for the ".0" that may be appended below.
   char text[ScriptNumbers::TextSize + 4];
   // 0.5 reads back at six digits and stays "0.5". 16777216 becomes "1.67772e+07" at six digits,
   // which reads back as 16777200, so nine digits are tried: "16777216" reads back, has no point
   // or exponent, and is written as "16777216.0".
   for (const S32 precision : {6, 9, 17})
   {
      ScriptNumbers::formatFloat(text, double(value), precision);
      // A NaN equals nothing, itself included, so it passes through all three precisions and the
      // text of the last one is returned.
      if (F32(std::strtod(text, nullptr)) == value)
      {
         if (precision != 6 && !std::strpbrk(text, ".eEni"))
            std::strcat(text, ".0");
         break;
      }
   }
   return text;
}

// One exported assignment: integers bare, floats so that they read back as the same float, all
// other values whole as string literals.
std::string exportLine(Dictionary::Entry* entry, const char* lineEnd, bool whole)
{
   std::string line = entry->name;
   line += " = ";
   // The integer is kept unsigned, so the cast restores the sign: a stored 4294967292 is written
   // as -4.
   if (entry->type == Dictionary::Entry::TypeInternalInt)
      line += std::to_string(S32(entry->ival));
   else if (entry->type == Dictionary::Entry::TypeInternalFloat)
      line += exportedFloatText(entry->fval);
   else
   {
      const char* text = entry->textValue();
      line += '"';
      line += whole ? escapedWhole(text) : escapedText(text);
      line += '"';
   }
   line += ';';
   line += lineEnd;
   return line;
}

// Sort callback for a list of entry pointers, hence the double indirection. Names are ordered
// without regard to case.
S32 compareEntryNames(Dictionary::Entry* const* a, Dictionary::Entry* const* b)
{
   return compareTextNoCase((*a)->name, (*b)->name);
}
} // namespace

// --- completion ---

TabCompletionChooser::TabCompletionChooser(const char* prevText, S32 baseLen, bool forward)
    : mPrevText(prevText), mBaseLen(baseLen), mForward(forward),
      mAtBase(S32(std::strlen(prevText)) == baseLen)
{
}

// Called once for each candidate in no particular order; the best so far is kept as a pointer, so
// candidates must outlive the chooser's use. Given $a1, $a2 and $a3 and the base "$a", going
// forward picks $a1 from "$a" and $a2 from $a1. Going backward picks $a3 from "$a" and $a2 from
// $a3. Past either end nothing is chosen.
void TabCompletionChooser::consider(const char* candidate)
{
   // Only the first mBaseLen characters must agree, so the rest of a name completed earlier does
   // not narrow the search.
   if (!candidate || compareTextNoCaseN(candidate, mPrevText, U32(mBaseLen)) != 0)
      return;
   S32 order = compareTextNoCase(candidate, mPrevText);
   if (mForward)
   {
      if (order > 0 && (!mBest || compareTextNoCase(candidate, mBest) < 0))
         mBest = candidate;
   }
   else if (mAtBase)
   {
      // Going backward from the bare base starts at the far end: the greatest name wins instead of
      // the nearest smaller one, which would not begin with the base.
      if (order > 0 && (!mBest || compareTextNoCase(candidate, mBest) > 0))
         mBest = candidate;
   }
   else if (order < 0 && (!mBest || compareTextNoCase(candidate, mBest) > 0))
      mBest = candidate;
}

// --- entries ---

namespace
{
/// Whether a text reads as no number at all (0 as a float and as an integer): it is empty or starts
/// with a letter that begins none of the C library's words for numbers ("inf", "nan").
bool startsWithNoNumber(const char* text)
{
   // Setting bit 0x20 lowers an ASCII letter and turns no other character into one. "hello"
   // answers true; "Inf", "-5" and " 12" answer false and are left to the real number readers.
   const char lower = char(text[0] | 0x20);
   return text[0] == 0 || (lower >= 'a' && lower <= 'z' && lower != 'i' && lower != 'n');
}
} // namespace

// Prepares raw or recycled memory, so nothing the entry held before is freed here: whatever it
// owned must have been released first. The inline text stays unset, since textBuffer points at the
// shared empty text until something is stored.
void Dictionary::Entry::init(StringTableEntry entryName)
{
   name = entryName;
   nextEntry = nullptr;
   type = TypeInternalString;
   notify = nullptr;
   usage = nullptr;
   isConstant = false;
   textBuffer = sEmptyText;
   dataPtr = nullptr;
   ival = 0;
   fval = 0.0f;
   enumTable = nullptr;
   bufferLen = 0;
   ownTextLength = 0;
}

// Answers true when the store must be dropped, after printing the error. Callers return at once,
// so a refused store changes no value and raises no notification.
bool Dictionary::Entry::refuseConstant() const
{
   if (!isConstant)
      return false;
   Con::errorPrintf("Cannot assign value to constant '%s'.", name);
   return true;
}

void Dictionary::Entry::raiseNotify() const
{
   if (notify)
      notify->raise();
}

// Two of the places textBuffer can point to did not come from malloc: the shared empty text and
// the entry's own inline array. Afterwards the pointer is the empty text, never null, so reading
// the entry stays valid.
void Dictionary::Entry::freeText()
{
   if (textBuffer != sEmptyText && textBuffer != inlineText)
      std::free(textBuffer);
   textBuffer = sEmptyText;
   bufferLen = 0;
}

// Frees what the entry owns but leaves its name, type and links, so the caller still has to unlink
// or recycle it. A type of zero or more marks a variable bound to the program's memory, and that
// memory is not touched.
void Dictionary::Entry::release()
{
   if (type < 0)
      freeText();
   delete notify;
   notify = nullptr;
}

// The three internal types have negative numbers and keep an integer beside their value, so no
// text is parsed here. A bound variable goes through its text each time, because the program may
// change the memory behind it.
S32 Dictionary::Entry::intValue() const
{
   if (type < 0)
      return S32(ival);
   return S32(std::strtol(textValue(), nullptr, 10));
}

F32 Dictionary::Entry::floatValue() const
{
   if (type < 0)
      return fval;
   return std::strtof(textValue(), nullptr);
}

// Numbers are turned into text only when asked for, in a buffer taken from the console. A stored
// text is handed out directly, so the pointer is good only until the entry is next changed or
// released.
const char* Dictionary::Entry::textValue() const
{
   switch (type)
   {
   case TypeInternalInt:
   {
      char* buffer = Con::reserveReturnBuffer(ScriptNumbers::TextSize);
      ScriptNumbers::formatInt(buffer, S32(ival));
      return buffer;
   }
   case TypeInternalFloat:
   {
      char* buffer = Con::reserveReturnBuffer(ScriptNumbers::TextSize);
      // TextPrecision decides the digits scripts see; exports to a file choose their own precision
      // so that the float survives.
      ScriptNumbers::formatFloat(buffer, fval, TextPrecision);
      return buffer;
   }
   case TypeInternalString:
      return textBuffer;
   default:
      return Con::formatTypedValue(type, dataPtr, 0, enumTable, 0);
   }
}

// Picks the storage for a text and copies it in; the caller has already set the numbers. A short
// text goes into the entry itself unless a heap buffer is there already, in which case that buffer
// is kept and reused. 'ended' says that the source has a terminator right after 'length' bytes, so
// one move can take both.
[[gnu::always_inline]] inline void Dictionary::Entry::holdText(const char* text, U32 length, bool ended)
{
   type = TypeInternalString;
   if (holdsNoAllocatedText() && length < InlineTextSize)
   {
      textBuffer = inlineText;
      bufferLen = InlineTextSize;
   }
   else
   {
      U32 needed = ownTextSize(length);
      if (holdsNoAllocatedText())
      {
         // 'text' may be this entry's inline text: it stays readable until the copy below.
         textBuffer = static_cast<char*>(std::malloc(needed));
         bufferLen = needed;
      }
      else if (bufferLen < needed)
      {
         textBuffer = static_cast<char*>(std::realloc(textBuffer, needed));
         bufferLen = needed;
      }
      // Covers both the malloc and the realloc above; neither result may be used before this
      // check.
      if (!textBuffer)
         Platform::outOfMemory();
   }
   ownTextLength = length;
   if (ended)
   {
      // The source may overlap the destination, as when an entry is given its own text again, so
      // this must be a move and not a plain copy.
      std::memmove(textBuffer, text, length + 1);
      return;
   }
   // 'text' may be a word inside a longer text (this entry's own among them): the move takes it
   // first, then the terminator goes after it.
   std::memmove(textBuffer, text, length);
   textBuffer[length] = 0;
}

// Stores a text together with the numbers it reads as, so later numeric reads cost nothing. A null
// text counts as empty. A bound variable passes the text to its type's parser instead and keeps no
// text here.
void Dictionary::Entry::setStringValue(const char* text)
{
   if (refuseConstant())
      return;
   if (!text)
      text = "";

   if (type < 0)
   {
      // A short whole number (most stored texts) is read once for both values and its length.
      U32 length;
      S32 whole;
      if (ScriptNumbers::parseShortIntegerOfLength(text, &whole, &length))
      {
         fval = F32(whole);
         ival = U32(whole);
      }
      else
      {
         length = U32(std::strlen(text));
         // The numbers are read before holdText runs, because the text may lie in the very buffer
         // that is about to be overwritten.
         readOtherNumbers(text, length);
      }
      holdText(text, length, true);
   }
   else
      Con::parseTypedValue(type, dataPtr, 0, 1, &text, enumTable, 0);

   raiseNotify();
}

// For a caller that has already read the numbers, so nothing is parsed for a plain variable. The
// text may be a piece of a longer one, since its length is given and no terminator is expected.
void Dictionary::Entry::setReadText(const char* text, U32 length, F32 floatValue, S32 intValue)
{
   // Checked ahead of the constant test because setStringValue makes that test itself and raises
   // the notification too; doing either here as well would report it twice.
   if (type >= 0)
   {
      // A bound variable parses the text itself, which must end where it does.
      const std::string own(text, length);
      setStringValue(own.c_str());
      return;
   }
   if (refuseConstant())
      return;
   fval = floatValue;
   ival = U32(intValue);
   holdText(text, length, false);
   raiseNotify();
}

// Adds to the end of the current text in place, with a separator in front unless it is 0. When the
// heap buffer is too small, the new size is the larger of what the total needs and half again the
// old size: a 64-byte buffer asks for at least the room of a 96-byte text.
void Dictionary::Entry::appendText(char separator, const char* text, U32 length)
{
   const U32 oldLength = textLength();
   const U32 total = oldLength + (separator ? 1 : 0) + length;
   if (holdsNoAllocatedText() && total < InlineTextSize)
   {
      // The grown text is no whole number's own text any more.
      textBuffer = inlineText;
      bufferLen = InlineTextSize;
   }
   else if (holdsNoAllocatedText() || bufferLen < ownTextSize(total))
   {
      // Texts built by repeated appends grow by half again, so each byte is moved a bounded number
      // of times.
      const U32 room = std::max(ownTextSize(total), ownTextSize(bufferLen + bufferLen / 2));
      char* grown;
      if (holdsNoAllocatedText())
      {
         // A first heap buffer cannot come from realloc, as the old text is the inline or the
         // shared empty one. Its bytes are copied without the terminator, which is written after
         // the appended part.
         grown = static_cast<char*>(std::malloc(room));
         if (grown)
            std::memcpy(grown, textBuffer, oldLength);
      }
      else
         grown = static_cast<char*>(std::realloc(textBuffer, room));
      if (!grown)
         Platform::outOfMemory();
      textBuffer = grown;
      bufferLen = room;
   }
   char* end = textBuffer + oldLength;
   if (separator)
      *end++ = separator;
   // The appended text must not lie in this entry's own buffer, since growing may have moved or
   // freed that buffer.
   std::memcpy(end, text, length);
   end[length] = 0;
   ownTextLength = total;
   // The numbers belong to the whole new text, not to the part added: "1" with "2" appended reads
   // as 12. They are read before the notification so that a listener sees matching values.
   readNumbers(textBuffer, total);
   type = TypeInternalString;
   raiseNotify();
}

void Dictionary::Entry::readNumbers(const char* text, U32 length)
{
   // A short whole number (most stored texts) is read once for both values, as each reads it.
   S32 whole;
   if (ScriptNumbers::parseShortInteger(text, &whole))
   {
      fval = F32(whole);
      ival = U32(whole);
   }
   else
      readOtherNumbers(text, length);
}

// Handles what parseShortInteger turned down and always leaves both fval and ival set. Readers are
// tried from the cheapest on: one pass that yields both numbers, then a separate parse for each.
void Dictionary::Entry::readOtherNumbers(const char* text, U32 length)
{
   S32 whole;
   // A text of 256 characters or more counts as 0 even when it starts with digits, and so does one
   // that begins like an ordinary word. This keeps long texts from being scanned as numbers on
   // each store.
   if (length < LongTextLimit && !startsWithNoNumber(text))
   {
      bool plain = false;
      if (ScriptNumbers::readLeadingNumbers(text, &fval, &whole, &plain))
      {
         ival = U32(whole);
         return;
      }
      // A plain decimal readDecimal refused is not read by it again.
      const char* end;
      fval = plain ? ScriptNumbers::readLongDecimal(text, text, &end) : ScriptNumbers::parseFloat(text);
      ival = U32(ScriptNumbers::parseInt(text));
   }
   else
   {
      fval = 0.0f;
      ival = 0;
   }
}

// Takes over a malloc'd buffer instead of copying it; freeText will free it later. The buffer must
// hold ownTextSize of the text's length, because that is recorded as its capacity and later stores
// write up to it. No older text is freed and no constant or notification is looked at, so the
// entry must own no text yet.
void Dictionary::Entry::adoptText(char* text)
{
   const U32 length = U32(std::strlen(text));
   readNumbers(text, length);
   type = TypeInternalString;
   textBuffer = text;
   bufferLen = ownTextSize(length);
   ownTextLength = length;
}

// Shortcut for an entry that has just been initialised: it can hold no old text, constant flag or
// listener, so a short word goes straight into the inline array with zeros for its numbers.
// Anything else takes the full path through setStringValue.
void Dictionary::Entry::setFreshText(const char* text)
{
   if (text && startsWithNoNumber(text))
   {
      // Counting stops at InlineTextSize, so a long text is not walked here only to be measured
      // again below.
      const U32 length = U32(strnlen(text, InlineTextSize));
      if (length < InlineTextSize)
      {
         std::memcpy(inlineText, text, length + 1);
         fval = 0.0f;
         ival = 0;
         type = TypeInternalString;
         textBuffer = inlineText;
         bufferLen = InlineTextSize;
         return;
      }
   }
   setStringValue(text);
}

// Copies an inline text and its numbers from another entry into a freshly initialised one. False
// means nothing was changed and the caller must store the value another way; that includes a
// source whose text is the shared empty one or on the heap.
bool Dictionary::Entry::setFreshTextOf(const Entry& source)
{
   if (source.type != TypeInternalString || source.textBuffer != source.inlineText)
      return false;
   // A text's entry keeps the numbers read from it.
   std::memcpy(inlineText, source.inlineText, InlineTextSize);
   fval = source.fval;
   ival = source.ival;
   type = TypeInternalString;
   // The pointer is set to this entry's own array. Copying the source's pointer would leave this
   // entry reading the other one's text.
   textBuffer = inlineText;
   // A whole number's own text stays one.
   bufferLen = source.bufferLen;
   return true;
}

// Common end of storeInt and storeFloat. An internal variable keeps both readings of the number
// and drops its text; 'text' is read only for a bound variable, whose type parses it.
void Dictionary::Entry::storeNumber(S32 internalType, U32 intValue, F32 floatValue, const char* text)
{
   if (refuseConstant())
      return;
   if (type < 0)
   {
      ival = intValue;
      fval = floatValue;
      // Any heap text goes back now, since an entry holding a number is formatted on demand.
      freeText();
      type = internalType;
   }
   else
      Con::parseTypedValue(type, dataPtr, 0, 1, &text, enumTable, 0);
   raiseNotify();
}

void Dictionary::Entry::storeInt(S32 value)
{
   // Only a bound variable takes the value as text; the interpreter stores numbers constantly.
   char text[32] = "";
   if (type >= 0)
      std::snprintf(text, sizeof(text), "%d", value);
   // The float is the number itself: read as its bits unsigned, -4 became 4294967292 in the
   // float arithmetic after it.
   storeNumber(TypeInternalInt, U32(value), F32(value), text);
}

// The integer reading is worked out once at the store, so intValue can return it without
// converting. For a bound variable the value travels as "%g" text, with six significant digits.
void Dictionary::Entry::storeFloat(F32 value)
{
   char text[32] = "";
   if (type >= 0)
      std::snprintf(text, sizeof(text), "%g", value);
   storeNumber(TypeInternalFloat, U32(ScriptMachine::floatToInt(value)), value, text);
}

// --- copies of values ---

bool Dictionary::CopiedText::take(const Entry* variable)
{
   // A copy is taken so that the value survives later changes to the variable. A missing variable
   // copies as an empty text. Numbers are kept as numbers here and are written out only if text()
   // is asked for.
   if (!variable)
   {
      mText[0] = 0;
      mNumbersKnown = true;
      return true;
   }
   if (variable->type == Entry::TypeInternalInt)
   {
      mWhole = true;
      mInteger = S32(variable->ival);
      return true;
   }
   if (variable->type == Entry::TypeInternalFloat)
   {
      // A float whose text would be a whole number is held as that integer: 3.0 prints as "3" and
      // is kept as 3. Others are formatted now.
      mWhole = ScriptNumbers::printsAsInteger(variable->fval, Entry::TextPrecision, &mInteger);
      if (!mWhole)
         mLength = ScriptNumbers::formatFloat(mText, variable->fval, Entry::TextPrecision);
      return true;
   }
   // A stored text already has its numbers beside it. The text of a bound variable does not, so
   // storeInto has it read again by setStringValue.
   mNumbersKnown = variable->type == Entry::TypeInternalString;
   const char* value = mNumbersKnown ? variable->textBuffer : variable->textValue();
   mIval = variable->ival;
   mFval = variable->fval;
   // Copies up to and including the terminator. If Room is reached first, the text is unfinished
   // and the false result below tells the caller not to use this copy.
   while (mLength < Room && (mText[mLength] = value[mLength]) != 0)
      mLength++;
   return mLength < Room;
}

const char* Dictionary::CopiedText::text()
{
   // Writes out a pending whole number once; clearing mWhole makes later calls return the same
   // text.
   if (mWhole)
   {
      // A short whole number's text reads back as the number: it keeps it as a text would.
      mLength = ScriptNumbers::formatInt(mText, mInteger);
      // Within the limit the text reads back as exactly this number, so both readings can be
      // filled in directly. Outside it they are marked unknown and are parsed at the store.
      mNumbersKnown =
          mInteger > -StringStack::WholeArgumentLimit && mInteger < StringStack::WholeArgumentLimit;
      mIval = U32(mInteger);
      mFval = F32(mInteger);
      mWhole = false;
   }
   return mText;
}

void Dictionary::CopiedText::storeInto(Entry* variable)
{
   // A number that was never asked for as text is stored without formatting it.
   if (mWhole)
   {
      ScriptMachine::storeWholeText(variable, mInteger);
      return;
   }
   text();
   if (!mNumbersKnown)
   {
      variable->setStringValue(mText);
      return;
   }
   // A plain variable takes a short text in place, with the numbers setStringValue reads from it;
   // any other text goes with those numbers too.
   if (mLength >= Entry::InlineTextSize || variable->type >= 0 || variable->isConstant || variable->notify ||
       !variable->holdsNoAllocatedText())
   {
      variable->setReadText(mText, mLength, mFval, S32(mIval));
      return;
   }
   std::memcpy(variable->inlineText, mText, mLength + 1);
   variable->type = Entry::TypeInternalString;
   variable->textBuffer = variable->inlineText;
   variable->bufferLen = Entry::InlineTextSize;
   variable->ival = mIval;
   variable->fval = mFval;
}

// --- the dictionary ---

Dictionary::Dictionary(ExprEvalState* state) : hashTable(&ownHashTable), exprState(state)
{
   ownHashTable.owner = this;
}

Dictionary::~Dictionary()
{
   reset();
   delete mGlobalArrays;
   std::free(ownHashTable.data);
   std::free(ownHashTable.slots);
   // Walked by capacity and not by count, here and for the row sets: emptying the indexed locals
   // sets the count to zero while the pages stay with their places, so a walk by count would leak
   // them.
   for (U32 i = 0; i < ownHashTable.indexedCapacity; i++)
   {
      IndexedLocals& locals = ownHashTable.indexed[i];
      for (U32 page = 0; page < locals.pageCount; page++)
         if (locals.pages[page])
         {
            std::free(locals.pages[page]->entries);
            std::free(locals.pages[page]);
         }
      std::free(locals.pages);
      std::free(locals.pageUse);
      std::free(locals.usedPages);
   }
   std::free(ownHashTable.indexed);
   for (U32 i = 0; i < ownHashTable.rowSetCapacity; i++)
   {
      std::free(ownHashTable.rowSets[i].rows);
      std::free(ownHashTable.rowSets[i].firstPages);
   }
   std::free(ownHashTable.rowSets);
   std::free(ownHashTable.baseTable);
}

// Recognised by its address, not by its letters: makeElementEntries compares pointers to see
// whether an element still lacks a name.
StringTableEntry Dictionary::unnamedElement()
{
   return sUnnamedElement;
}

// Gives this dictionary its arrays for numbered globals. It must happen before the first variable
// is added, as names are asked of the arrays before the buckets. A second call keeps the arrays
// already there.
void Dictionary::holdGlobalArrays()
{
   AssertFatal(entryCount() == 0, "Dictionary::holdGlobalArrays - the dictionary is not empty");
   if (!mGlobalArrays)
      mGlobalArrays = new GlobalArrays(this);
}

// May be called only after holdGlobalArrays, as the pointer is used unchecked.
void Dictionary::ownElementEntries(Vector<Entry*>& out) const
{
   mGlobalArrays->ownEntries(out);
}

U32 Dictionary::globalElementCount() const
{
   return mGlobalArrays ? mGlobalArrays->count() : 0;
}

// --- indexed locals ---

namespace
{
/// 'records' (malloc'd, 'count' of them) moved to room for 'capacity', the new ones made empty.
template<class Record> Record* grownRecords(Record* records, U32 count, U32 capacity)
{
   // The records are moved as plain bytes, so a Record must not hold pointers into itself. A null
   // 'records' with a count of 0 works as a first allocation. Only the added places are
   // constructed.
   auto* grown = static_cast<Record*>(std::realloc(static_cast<void*>(records), sizeof(Record) * capacity));
   if (!grown)
      Platform::outOfMemory();
   for (U32 i = count; i < capacity; i++)
      new (&grown[i]) Record();
   return grown;
}
} // namespace

// The whole array may move, so references to its records taken before the call must not be used
// after it.
void Dictionary::growIndexed(HashTableData& table, U32 capacity)
{
   table.indexed = grownRecords(table.indexed, table.indexedCapacity, capacity);
   table.indexedCapacity = capacity;
   // Views of rows read the bases where they were.
   sRowMoves++;
}

// Gives the frame a new list of bases, in the order that element accesses number them. The name
// pointers are kept as they are, so they must outlive the frame's use. No element may be live,
// because pages stay put and old values would turn up under the new base.
void Dictionary::useIndexedLocals(const StringTableEntry* bases, U32 count)
{
   AssertFatal(hashTable == &ownHashTable && ownHashTable.liveElements == 0,
               "Dictionary::useIndexedLocals - the frame holds elements");
   if (count > ownHashTable.indexedCapacity)
      growIndexed(ownHashTable, count);
   // Pages stay with their place in the frame whatever base it takes: every page is empty here.
   for (U32 i = 0; i < count; i++)
   {
      ownHashTable.indexed[i].base = bases[i];
      ownHashTable.indexed[i].baseLength = U32(std::strlen(bases[i]));
   }
   ownHashTable.indexedCount = count;
   // Row numbers and the hash of bases were made for the old list and would point at the wrong
   // bases.
   forgetRows();
}

// One counter for all dictionaries. A view records its value when made, so a different value later
// means the arrays behind the view may have moved or been cleared.
U32 Dictionary::sRowMoves = 1;

// Forgets which rows belong to which base but keeps the arrays for the next use. Zeroed rows mean
// "not looked up yet", and zeroed first pages mean "none known".
void Dictionary::forgetRows()
{
   if (hashTable->rowSetCount)
      sRowMoves++;
   for (U32 i = 0; i < hashTable->rowSetCount; i++)
   {
      RowSet& set = hashTable->rowSets[i];
      std::memset(set.rows, 0, sizeof(U32) * set.capacity);
      std::memset(static_cast<void*>(set.firstPages), 0, sizeof(void*) * set.capacity);
      set.base = nullptr;
   }
   hashTable->rowSetCount = 0;
   if (hashTable->hashedBases)
      std::memset(hashTable->baseTable, 0, sizeof(U32) * hashTable->baseTableSize);
   hashTable->hashedBases = 0;
}

namespace
{
/// A hash of the text's 'length' bytes with the letters lowered, as bases are compared.
U32 baseHashOf(const char* text, U32 length)
{
   // This is the 32-bit FNV-1a hash. Lowering each letter first gives "%Row" and "%row" the same
   // value, as the comparison that follows a hit ignores case too.
   U32 hash = 2166136261u;
   for (U32 i = 0; i < length; i++)
      hash = (hash ^ U8(toLowerAscii(text[i]))) * 16777619u;
   return hash;
}
} // namespace

// Finds a base by a text that need not end at 'length'. The hash table is brought up to date only
// here: bases added since the last search are entered first. It uses linear probing and stores
// each base's number plus one, so that 0 marks a free place.
bool Dictionary::hashedBaseOf(const char* text, U32 length, U32* base) const
{
   HashTableData& table = *hashTable;
   if (table.hashedBases != table.indexedCount)
   {
      // The table is rebuilt when it would be more than half full, or when it lists more bases
      // than there are now. Its size starts at 64 and doubles, so 33 bases make it 128. It must
      // stay a power of two for the masking, and at least half free so that every probe ends.
      if (2 * table.indexedCount > table.baseTableSize || table.hashedBases > table.indexedCount)
      {
         U32 size = std::max(table.baseTableSize, 64u);
         while (2 * table.indexedCount > size)
            size *= 2;
         std::free(table.baseTable);
         table.baseTable = static_cast<U32*>(std::calloc(size, sizeof(U32)));
         if (!table.baseTable)
            Platform::outOfMemory();
         table.baseTableSize = size;
         table.hashedBases = 0;
      }
      for (; table.hashedBases < table.indexedCount; table.hashedBases++)
      {
         const IndexedLocals& locals = table.indexed[table.hashedBases];
         U32 at = baseHashOf(locals.base, locals.baseLength) & (table.baseTableSize - 1);
         while (table.baseTable[at])
            at = (at + 1) & (table.baseTableSize - 1);
         table.baseTable[at] = table.hashedBases + 1;
      }
   }
   for (U32 at = baseHashOf(text, length) & (table.baseTableSize - 1); table.baseTable[at];
        at = (at + 1) & (table.baseTableSize - 1))
   {
      const U32 candidate = table.baseTable[at] - 1;
      // The lengths are compared first because baseSpeltNoCase looks only at as many characters as
      // the base has.
      if (table.indexed[candidate].baseLength == length && baseSpeltNoCase(candidate, text))
      {
         *base = candidate;
         return true;
      }
   }
   return false;
}

// Tells whether a variable named as an element of this would-be base already lives in a slot or a
// bucket. For "%grid3_" the name "%grid3_7" counts, whatever its case. This walks the whole table,
// so takeRow remembers the outcome.
bool Dictionary::rowNamedElsewhere(const char* text, U32 length) const
{
   auto namesElement = [&](StringTableEntry name)
   {
      U32 prefix, index;
      return name && splitElementName(name, &prefix, &index) && prefix == length &&
             compareTextNoCaseN(name, text, length) == 0;
   };
   for (U32 i = 0; i < hashTable->slotCount; i++)
      if (namesElement(hashTable->slotNames[i]))
         return true;
   for (U32 i = 0; hashTable->count && i < hashTable->size; i++)
      for (Entry* walk = hashTable->data[i]; walk; walk = walk->nextEntry)
         if (namesElement(walk->name))
            return true;
   return false;
}

Dictionary::RowElement Dictionary::viewRow(RowView& view, StringTableEntry base, S32 first, U32 index)
{
   // The row is settled before the view copies any pointer, since taking a row for the first time
   // can add a row set or move its arrays.
   const S32 row = rowOf(base, first);
   view = RowView{};
   for (U32 i = 0; i < hashTable->rowSetCount; i++)
   {
      RowSet& set = hashTable->rowSets[i];
      if (set.base != base)
         continue;
      // The row's first page stays where it is until the frame goes.
      if (row >= 0 && hashTable->indexed[row].pageCount && hashTable->indexed[row].pages[0])
         set.firstPages[first] = hashTable->indexed[row].pages[0];
      view = RowView{set.rows, set.firstPages, set.capacity, sRowMoves};
   }
   // A row of -1 comes with a null element. The view may still be filled in then, as other rows of
   // the same base can use it.
   return {row >= 0 ? elementAt(U32(row), index) : nullptr, row};
}

// Adds a base at the end and returns its number. The name is kept by pointer, so it must be an
// interned one.
U32 Dictionary::appendIndexedBase(StringTableEntry name)
{
   HashTableData& table = *hashTable;
   if (table.indexedCount == table.indexedCapacity)
      growIndexed(table, std::max(16u, table.indexedCapacity * 2));
   // A place taken before keeps its pages, all empty since the last reset.
   IndexedLocals& locals = table.indexed[table.indexedCount];
   locals.base = name;
   locals.baseLength = U32(std::strlen(name));
   return table.indexedCount++;
}

// Maps the first index of a two-index local to an indexed base of its own: "%grid" with 3 becomes
// the base "%grid3_", so %grid3_7 is element 7 of it. The answer is remembered per first index: 0
// means not looked up, NoRow means refused, and any other value is the base's number plus one. A
// result of -1 means the name has no row, as for globals and indexes out of range.
S32 Dictionary::takeRow(StringTableEntry base, S32 first)
{
   if (!base || base[0] != '%' || first < 0 || U32(first) >= MaxRowIndex)
      return -1;
   HashTableData& table = *hashTable;
   RowSet* set = nullptr;
   // Bases are compared by pointer, so the caller passes the interned name.
   for (U32 i = 0; i < table.rowSetCount && !set; i++)
      if (table.rowSets[i].base == base)
         set = &table.rowSets[i];
   if (!set)
   {
      if (table.rowSetCount == table.rowSetCapacity)
      {
         const U32 capacity = std::max(4u, table.rowSetCapacity * 2);
         table.rowSets = grownRecords(table.rowSets, table.rowSetCapacity, capacity);
         table.rowSetCapacity = capacity;
         sRowMoves++;
      }
      set = &table.rowSets[table.rowSetCount++];
      set->base = base;
   }
   // Grows to the largest of the index plus one, double the old size and 64: index 64 in a set of
   // 64 gives 128, index 100 in an empty set gives 101. The new places are zeroed because 0 is
   // what marks a row as not looked up.
   if (U32(first) >= set->capacity)
   {
      const U32 capacity = std::max({U32(first) + 1, set->capacity * 2, 64u});
      auto* rows = static_cast<U32*>(std::realloc(set->rows, sizeof(U32) * capacity));
      auto* firstPages = static_cast<void**>(std::realloc(set->firstPages, sizeof(void*) * capacity));
      if (!rows || !firstPages)
         Platform::outOfMemory();
      std::memset(rows + set->capacity, 0, sizeof(U32) * (capacity - set->capacity));
      std::memset(static_cast<void*>(firstPages + set->capacity), 0,
                  sizeof(void*) * (capacity - set->capacity));
      set->rows = rows;
      set->firstPages = firstPages;
      set->capacity = capacity;
      sRowMoves++;
   }
   // The reference stays good to the end: adding a base below can move the list of bases, but not
   // this array of rows.
   U32& row = set->rows[first];
   if (row == NoRow)
      return -1;
   if (row)
      return S32(row) - 1;
   const U32 baseLength = U32(std::strlen(base));
   std::string text(base, baseLength);
   text += std::to_string(first);
   text += '_';
   // An existing base of this name is used as it is. If a slot or bucket already holds an element
   // of the row, no base is made: names are sought among the indexed bases before the buckets, so
   // the new base would hide that variable.
   U32 found;
   if (indexedBaseOf(text.c_str(), U32(text.size()), &found))
      row = found + 1;
   else if (rowNamedElsewhere(text.c_str(), U32(text.size())))
      row = NoRow;
   else
   {
      // Buckets are needed even though the row uses none: lookup finds nothing, and resetTables
      // empties nothing, while they are missing.
      ensureTable();
      row = appendIndexedBase(gInternTable->intern(text.c_str())) + 1;
   }
   return row == NoRow ? -1 : S32(row) - 1;
}

// Makes room for the given page number, at least doubling: page 0 gives 16 places, and page 20
// after that gives 32. The three arrays share one length, which is enough for usedPages because a
// page is listed there once at most.
void Dictionary::growPages(IndexedLocals& locals, U32 page)
{
   const U32 limit = MaxElementIndex >> ElementPageShift;
   const U32 count = std::min(limit, std::max({page + 1, locals.pageCount * 2, 16u}));
   auto* pages = static_cast<ElementPage**>(std::realloc(locals.pages, sizeof(ElementPage*) * count));
   auto* use = static_cast<U16*>(std::realloc(locals.pageUse, sizeof(U16) * count));
   auto* used = static_cast<U32*>(std::realloc(locals.usedPages, sizeof(U32) * count));
   if (!pages || !use || !used)
      Platform::outOfMemory();
   for (U32 i = locals.pageCount; i < count; i++)
   {
      pages[i] = nullptr;
      use[i] = 0;
   }
   locals.pages = pages;
   locals.pageUse = use;
   locals.usedPages = used;
   locals.pageCount = count;
}

// Returns the element, making its page and the element itself when they are missing. A new element
// starts as the integer 0 and is counted as live, so the caller must give it a value or accept
// that one.
Dictionary::Element* Dictionary::makeElement(U32 base, U32 index)
{
   IndexedLocals& locals = hashTable->indexed[base];
   const U32 page = index >> ElementPageShift;
   if (page >= locals.pageCount)
      growPages(locals, page);
   if (!locals.pages[page])
   {
      // Every element of a new page is missing.
      locals.pages[page] = static_cast<ElementPage*>(std::calloc(1, sizeof(ElementPage)));
      if (!locals.pages[page])
         Platform::outOfMemory();
   }
   // pageUse is one more than the number of live elements: 0 means the page is not listed in
   // usedPages, 1 means listed but empty, 3 means two live elements. That extra one keeps a page
   // from being listed twice after its elements are removed.
   if (locals.pageUse[page] == 0)
   {
      locals.pageUse[page] = 1;
      locals.usedPages[locals.usedCount++] = page;
   }
   Element* element = &locals.pages[page]->elements[index & (ElementPageSize - 1)];
   if (element->kind == Element::Missing)
   {
      locals.pageUse[page]++;
      hashTable->liveElements++;
      element->kind = Element::Integer;
      element->bits = 0;
   }
   return element;
}

// The entry comes back raw, with whatever its last use left in it, so the caller must call init
// before anything else.
Dictionary::Entry* Dictionary::takeEntry() const
{
   Entry* entry = hashTable->freeList;
   if (entry)
      hashTable->freeList = entry->nextEntry;
   else
      entry = static_cast<Entry*>(hashTable->chunker.allocBytes(sizeof(Entry)));
   return entry;
}

// Turns a number held in a page into a full variable, for uses that need an entry to point at. The
// element must not be a variable already, since its present entry would be replaced.
Dictionary::Entry* Dictionary::entryForElement(U32 base, U32 index) const
{
   Element* element = elementAt(base, index);
   const bool missing = !element || element->kind == Element::Missing;
   // A missing element becomes a variable as an added local does: an empty text.
   if (missing)
      element = const_cast<Dictionary*>(this)->makeElement(base, index);
   ElementPage* page = hashTable->indexed[base].pages[index >> ElementPageShift];
   if (!page->entries)
   {
      page->entries = static_cast<Entry**>(std::calloc(ElementPageSize, sizeof(Entry*)));
      if (!page->entries)
         Platform::outOfMemory();
   }
   Entry* entry = takeEntry();
   entry->init(sUnnamedElement);
   if (!missing && element->kind == Element::Integer)
      ScriptMachine::storeIntPlain(entry, S32(element->bits));
   else if (!missing && element->kind == Element::Float)
   {
      F32 value;
      // A float is stored as its bit pattern, so the bits are copied back and not converted.
      std::memcpy(&value, &element->bits, sizeof(value));
      ScriptMachine::storeFloatPlain(entry, value);
   }
   // From here the value lives in the entry and the element's own bits no longer count;
   // removeElement relies on this kind to give the entry back.
   element->kind = Element::Variable;
   page->entries[index & (ElementPageSize - 1)] = entry;
   return entry;
}

// Splits "%a12" into a prefix of 2 characters and index 12. "%a0" is accepted; "%a07" is not,
// because element 7 is spelt "%a7" and the two names must stay different variables. Digits alone
// have no prefix and are refused. The outputs are written only on success.
bool Dictionary::splitElementName(const char* name, U32* prefixLength, U32* index)
{
   const U32 length = U32(std::strlen(name));
   U32 digits = 0;
   while (digits < length && name[length - 1 - digits] >= '0' && name[length - 1 - digits] <= '9')
      digits++;
   // The decimal text of a number below MaxElementIndex: at most eight digits, no leading zero.
   const char* first = name + length - digits;
   if (digits == 0 || digits == length || digits > 8 || (digits > 1 && first[0] == '0'))
      return false;
   // Eight digits give at most 99999999, so the sum cannot overflow 32 bits.
   U32 value = 0;
   for (U32 i = 0; i < digits; i++)
      value = value * 10 + U32(first[i] - '0');
   if (value >= MaxElementIndex)
      return false;
   *prefixLength = length - digits;
   *index = value;
   return true;
}

bool Dictionary::elementOf(const char* name, U32* base, U32* index) const
{
   U32 prefix, value;
   if (!name || name[0] != '%' || !splitElementName(name, &prefix, &value) ||
       !indexedBaseOf(name, prefix, base))
      return false;
   *index = value;
   return true;
}

// Compares only the base's own length, so the caller must already know that the text is that long.
bool Dictionary::baseSpeltNoCase(U32 base, const char* text) const
{
   const IndexedLocals& locals = hashTable->indexed[base];
   return compareTextNoCaseN(locals.base, text, locals.baseLength) == 0;
}

// Finds an element by the address of its entry, since the entry may have no name yet. It searches
// the used pages one by one, which makes it slow.
bool Dictionary::locateElement(const Entry* entry, U32* base, U32* index) const
{
   for (U32 i = 0; i < hashTable->indexedCount; i++)
   {
      const IndexedLocals& locals = hashTable->indexed[i];
      for (U32 used = 0; used < locals.usedCount; used++)
      {
         const U32 page = locals.usedPages[used];
         const ElementPage* elements = locals.pages[page];
         for (U32 at = 0; elements->entries && at < ElementPageSize; at++)
            if (elements->entries[at] == entry)
            {
               *base = i;
               *index = (page << ElementPageShift) + at;
               return true;
            }
      }
   }
   return false;
}

// The page must exist. Removing a missing element does nothing; otherwise the counts go down while
// the page stays allocated and listed for later use.
void Dictionary::removeElement(U32 base, U32 index)
{
   IndexedLocals& locals = hashTable->indexed[base];
   const U32 page = index >> ElementPageShift;
   ElementPage* elements = locals.pages[page];
   Element& element = elements->elements[index & (ElementPageSize - 1)];
   if (element.kind == Element::Missing)
      return;
   if (element.kind == Element::Variable)
   {
      // A reference to the page's cell, so that clearing it below leaves no pointer to an entry on
      // the free list.
      Entry*& entry = elements->entries[index & (ElementPageSize - 1)];
      entry->release();
      entry->nextEntry = hashTable->freeList;
      hashTable->freeList = entry;
      entry = nullptr;
   }
   element.kind = Element::Missing;
   locals.pageUse[page]--;
   hashTable->liveElements--;
}

// Gives each live indexed element an entry with its full name, for walks that match or list
// variables by name. Values do not change, but elements held as bare numbers become variables and
// stay so.
void Dictionary::makeElementEntries() const
{
   std::string text;
   for (U32 i = 0; i < hashTable->indexedCount; i++)
   {
      const IndexedLocals& locals = hashTable->indexed[i];
      for (U32 used = 0; used < locals.usedCount; used++)
      {
         const U32 page = locals.usedPages[used];
         // A count above 1 means at least one live element; pages emptied by removals are passed
         // over.
         for (U32 at = 0; locals.pageUse[page] > 1 && at < ElementPageSize; at++)
         {
            const U32 index = (page << ElementPageShift) + at;
            if (locals.pages[page]->elements[at].kind == Element::Missing)
               continue;
            Entry* entry = elementEntry(i, index);
            if (entry->name != sUnnamedElement)
               continue;
            text.assign(locals.base, locals.baseLength);
            text += std::to_string(index);
            entry->name = gInternTable->intern(text.c_str());
         }
      }
   }
}

// Empties the indexed locals at the end of a frame's use. Only listed pages are visited, so the
// cost follows what was used and not the highest index.
void Dictionary::emptyIndexedLocals()
{
   for (U32 i = 0; i < ownHashTable.indexedCount; i++)
   {
      IndexedLocals& locals = ownHashTable.indexed[i];
      for (U32 used = 0; used < locals.usedCount; used++)
      {
         const U32 page = locals.usedPages[used];
         ElementPage* elements = locals.pages[page];
         for (U32 at = 0; elements->entries && at < ElementPageSize; at++)
            if (Entry* entry = elements->entries[at])
            {
               // As a frame's reset gives back its other entries.
               if (entry->notify || (entry->type < 0 && !entry->holdsNoAllocatedText()))
                  entry->release();
               entry->nextEntry = ownHashTable.freeList;
               ownHashTable.freeList = entry;
               elements->entries[at] = nullptr;
            }
         // Zero bytes mean "missing", the same state in which calloc hands out a new page. The use
         // count must go to zero as well, or makeElement would not list the page again.
         std::memset(elements->elements, 0, sizeof(elements->elements));
         locals.pageUse[page] = 0;
      }
      locals.usedCount = 0;
   }
   ownHashTable.indexedCount = 0;
   ownHashTable.liveElements = 0;
   forgetRows();
}

void Dictionary::growSlots(U32 count)
{
   // Nothing lives in the old places: they are only given back.
   std::free(ownHashTable.slots);
   // Only the names are set below, since a null name marks a free slot; the other fields stay
   // unset until fillSlot or bindFreshSlots initialises the entry.
   ownHashTable.slots = static_cast<Entry*>(std::malloc(sizeof(Entry) * count));
   if (!ownHashTable.slots)
      Platform::outOfMemory();
   ownHashTable.slotCapacity = count;
   // Every place of an empty frame is free: emptySlots and remove free the ones used since, so
   // a frame taken again for a call clears nothing here.
   for (U32 i = 0; i < count; i++)
      ownHashTable.slots[i].name = nullptr;
}

// The slot must be free. Filling a live one would lose what it owns and count it twice.
Dictionary::Entry* Dictionary::fillSlot(U32 index)
{
   Entry* entry = &hashTable->slots[index];
   entry->init(hashTable->slotNames[index]);
   hashTable->liveSlots++;
   return entry;
}

// Fills the first 'count' slots of an empty frame in one pass. Bit i of wholeMask says that
// wholes[i] holds the value: a mask of 5 takes slots 0 and 2 as numbers and the others from their
// texts. The mask has 32 bits, so 'count' may not exceed 32.
void Dictionary::bindFreshSlots(const char* const* texts, U32 count, U32 wholeMask, const S32* wholes)
{
   // Read once: as far as the compiler knows, every store into an entry may change the table.
   Entry* const slots = hashTable->slots;
   const StringTableEntry* const names = hashTable->slotNames;
   for (U32 i = 0; i < count; i++)
   {
      Entry* entry = &slots[i];
      entry->init(names[i]);
      // A whole number's text reads back as that number: it is bound as the number.
      if (wholeMask >> i & 1)
         ScriptMachine::storeWholePlain(entry, wholes[i]);
      else
         ScriptMachine::bindFreshArgument(entry, texts[i]);
   }
   hashTable->liveSlots += count;
}

void Dictionary::ensureTable()
{
   if (hashTable->data)
      return;
   hashTable->size = InitialBucketCount;
   hashTable->sizeReciprocal = reciprocalOf(InitialBucketCount);
   hashTable->data = static_cast<Entry**>(std::calloc(hashTable->size, sizeof(Entry*)));
   if (!hashTable->data)
      Platform::outOfMemory();
}

U32 Dictionary::bucketOf(StringTableEntry name) const
{
   // The remainder of the division by the size, exact for every 32-bit dividend and divisor.
   const U64 fraction = hashTable->sizeReciprocal * U32(reinterpret_cast<uintptr_t>(name) >> 2);
   return U32((unsigned __int128)fraction * hashTable->size >> 64);
}

// The name must be an interned pointer; an equal text at another address is not found among the
// plain entries. A name that belongs to a slot or an indexed base is answered from there even when
// nothing is stored, so the buckets are not searched for it.
Dictionary::Entry* Dictionary::lookup(StringTableEntry name) const
{
   if (!hashTable->data || !name)
      return nullptr;
   if (hashTable->slotCount)
   {
      const S32 slot = slotOf(name);
      if (slot >= 0)
         return slotEntry(U32(slot));
   }
   U32 base, index;
   if (hashTable->indexedCount && elementOf(name, &base, &index))
      return elementEntry(base, index);
   Entry* element;
   if (mGlobalArrays && mGlobalArrays->selectNamed(name, false, &element))
      return element;
   return lookupPlain(name);
}

Dictionary::Entry* Dictionary::lookupPlain(StringTableEntry name) const
{
   if (!hashTable->data || !name)
      return nullptr;
   for (Entry* walk = hashTable->data[bucketOf(name)]; walk; walk = walk->nextEntry)
      if (walk->name == name)
         return walk;
   return nullptr;
}

// Relinks the entries into a larger table without moving them, so pointers to entries stay good.
void Dictionary::rehash(U32 newSize)
{
   Entry** newData = static_cast<Entry**>(std::calloc(newSize, sizeof(Entry*)));
   if (!newData)
      Platform::outOfMemory();
   for (U32 i = 0; i < hashTable->size; i++)
      for (Entry* walk = hashTable->data[i]; walk;)
      {
         Entry* next = walk->nextEntry;
         // Must give the same bucket as bucketOf. The plain remainder is used because the stored
         // reciprocal still belongs to the old size.
         U32 bucket = U32(reinterpret_cast<uintptr_t>(walk->name) >> 2) % newSize;
         walk->nextEntry = newData[bucket];
         newData[bucket] = walk;
         walk = next;
      }
   std::free(hashTable->data);
   hashTable->data = newData;
   hashTable->size = newSize;
   hashTable->sizeReciprocal = reciprocalOf(newSize);
   // The recorded bucket numbers mean nothing at the new size. One past the limit marks the record
   // as unusable, so the next reset visits every bucket.
   hashTable->usedBucketCount = UsedBucketRecordSize + 1;
}

// Returns the existing entry of that name or makes an empty one, so callers need not look it up
// first. The order of places must match lookup, or a variable added here would not be found there.
Dictionary::Entry* Dictionary::add(StringTableEntry name)
{
   ensureTable();
   if (hashTable->slotCount && name)
   {
      const S32 slot = slotOf(name);
      if (slot >= 0)
         return addSlot(U32(slot));
   }
   U32 element, index;
   if (hashTable->indexedCount && elementOf(name, &element, &index))
      return addElement(element, index);
   Entry* global;
   if (mGlobalArrays && mGlobalArrays->selectNamed(name, true, &global))
      return global;
   return addPlain(name);
}

Dictionary::Entry* Dictionary::addPlain(StringTableEntry name)
{
   ensureTable();
   // The bucket is found once: a frame's add runs for every argument of every call.
   U32 bucket = bucketOf(name);
   // Without a name nothing is searched, so each such call makes another entry.
   if (name)
      for (Entry* walk = hashTable->data[bucket]; walk; walk = walk->nextEntry)
         if (walk->name == name)
            return walk;

   hashTable->count++;
   // Grows when there are more than two entries for each bucket: with 15 buckets the 31st entry
   // brings the size to 59. The bucket is worked out again afterwards, as it depends on the size.
   if (hashTable->count > hashTable->size * 2)
   {
      rehash(hashTable->size * 4 - 1);
      bucket = bucketOf(name);
   }

   Entry* entry = hashTable->freeList;
   if (entry)
      hashTable->freeList = entry->nextEntry;
   else
      entry = static_cast<Entry*>(hashTable->chunker.allocBytes(sizeof(Entry)));
   entry->init(name);
   // Notes each bucket that goes from empty to used, so that a reset can visit those alone. When
   // the record is full, the count still moves one past the limit without storing anything, which
   // tells resetTables to visit all of them.
   if (!hashTable->data[bucket] && hashTable->usedBucketCount <= UsedBucketRecordSize)
   {
      if (hashTable->usedBucketCount < UsedBucketRecordSize)
         hashTable->usedBuckets[hashTable->usedBucketCount] = bucket;
      hashTable->usedBucketCount++;
   }
   entry->nextEntry = hashTable->data[bucket];
   hashTable->data[bucket] = entry;
   return entry;
}

// Finds the link that points at the entry through the bucket of its name, so the name must be
// unchanged since it was added. An entry not in that bucket is left alone.
void Dictionary::unlinkAndFree(Entry* entry)
{
   Entry** link = &hashTable->data[bucketOf(entry->name)];
   while (*link && *link != entry)
      link = &(*link)->nextEntry;
   if (!*link)
      return;
   *link = entry->nextEntry;
   mRemovals++;
   entry->release();
   entry->nextEntry = hashTable->freeList;
   hashTable->freeList = entry;
   hashTable->count--;
}

// Works out from the address where the entry lives and gives it back there. Slots come first
// because they are one array and never go on the free list; indexed elements must be tried before
// the buckets, as their entries are not linked there.
void Dictionary::remove(Entry* entry)
{
   if (entry && hashTable->slotCount && entry >= hashTable->slots &&
       entry < hashTable->slots + hashTable->slotCount)
   {
      // A null name means the slot is already free, so removing it twice does not count it down
      // twice.
      if (entry->name)
      {
         entry->release();
         entry->name = nullptr;
         hashTable->liveSlots--;
      }
      return;
   }
   if (entry && mGlobalArrays && mGlobalArrays->removeEntry(entry))
      return;
   U32 base, index;
   if (entry && hashTable->liveElements && locateElement(entry, &base, &index))
   {
      removeElement(base, index);
      return;
   }
   if (entry && hashTable->data)
      unlinkAndFree(entry);
}

bool Dictionary::removeNamed(StringTableEntry name)
{
   Entry* entry = lookup(name);
   if (!entry)
      return false;
   remove(entry);
   return true;
}

// Reading never creates a variable: an unknown name gives an empty text, and 'found' tells it
// apart from a variable that holds one.
const char* Dictionary::getVariable(StringTableEntry name, bool* found) const
{
   Entry* entry = lookup(name);
   if (found)
      *found = entry != nullptr;
   if (entry)
      return entry->textValue();
   if (Con::warnUndefinedVariables)
      Con::warnPrintf(" *** Accessed undefined variable '%s'", name ? name : "");
   return "";
}

void Dictionary::setVariable(StringTableEntry name, const char* value)
{
   add(name)->setStringValue(value ? value : "");
}

// Binds a script name to memory of the program. The address and the usage text are kept as
// pointers, so both must outlive the variable. A variable that already exists keeps its entry and
// listeners, but its script value is dropped.
Dictionary::Entry* Dictionary::addVariable(const char* name, S32 type, void* address, const char* usage)
{
   Entry* entry = add(Con::prefixedName(name, '$'));
   // A binding stays in an entry of its own.
   if (mGlobalArrays)
      entry = mGlobalArrays->makeOwn(entry);
   // The text must go before the type changes: once the type is zero or more, release takes the
   // entry to own no text and would leak it.
   if (entry->type < 0)
      entry->freeText();
   entry->type = type;
   entry->dataPtr = address;
   entry->usage = usage;
   ConsoleBaseType* consoleType = ConsoleBaseType::lookupById(type);
   const EngineTypeInfo* engineType = consoleType ? consoleType->engineType() : nullptr;
   entry->enumTable = engineType ? engineType->enumTable() : nullptr;
   return entry;
}

// Does nothing for a variable that does not exist yet, so it has to be added first. The name is
// looked up exactly as given, without adding a '$', and a name never interned cannot belong to a
// variable.
void Dictionary::addVariableNotify(const char* name, const Delegate<void()>& callback)
{
   Entry* entry = lookup(gInternTable ? gInternTable->findExisting(name) : nullptr);
   if (!entry)
      return;
   if (mGlobalArrays)
      entry = mGlobalArrays->makeOwn(entry);
   if (!entry->notify)
      entry->notify = new NotifySignal();
   entry->notify->insertByOrder(callback, 0.5f);
}

void Dictionary::removeVariableNotify(const char* name, const Delegate<void()>& callback)
{
   Entry* entry = lookup(gInternTable ? gInternTable->findExisting(name) : nullptr);
   // The signal object stays with the entry even when its last listener goes; release deletes it.
   if (entry && entry->notify)
      entry->notify->removeDelegate(callback);
}

void Dictionary::deleteVariables(const char* pattern)
{
   if (!hashTable->data)
      return;
   if (mGlobalArrays)
      mGlobalArrays->removeMatching(pattern);
   const WildcardPattern matching(pattern);
   // Slots have fixed places, so removing one during the walk disturbs nothing.
   for (U32 i = 0; i < hashTable->slotCount; i++)
      if (hashTable->slots[i].name && matching.matches(hashTable->slots[i].name))
         remove(&hashTable->slots[i]);
   if (hashTable->liveElements)
   {
      // Elements held as bare numbers have no name to match, so they are given entries first.
      makeElementEntries();
      for (U32 base = 0; base < hashTable->indexedCount; base++)
      {
         const IndexedLocals& locals = hashTable->indexed[base];
         for (U32 used = 0; used < locals.usedCount; used++)
         {
            const U32 page = locals.usedPages[used];
            for (U32 at = 0; locals.pages[page]->entries && at < ElementPageSize; at++)
            {
               Entry* entry = locals.pages[page]->entries[at];
               if (entry && matching.matches(entry->name))
                  removeElement(base, (page << ElementPageShift) + at);
            }
         }
      }
   }
   for (U32 i = 0; i < hashTable->size; i++)
   {
      Entry* walk = hashTable->data[i];
      while (walk)
      {
         // Taken before the entry is freed, because unlinkAndFree reuses nextEntry to chain it
         // onto the free list.
         Entry* next = walk->nextEntry;
         if (matching.matches(walk->name))
            unlinkAndFree(walk);
         walk = next;
      }
   }
}

// Lists the matching entries sorted by name without regard to case. The list holds pointers to
// live entries, so it is good only until one of them is removed.
void Dictionary::collectMatching(const char* pattern, Vector<Entry*>& out) const
{
   // The list keeps entries: the matching elements take entries of their own.
   if (mGlobalArrays)
      mGlobalArrays->ownMatching(pattern);
   const WildcardPattern matching(pattern);
   forEachEntry(
       [&](Entry* entry)
       {
          if (matching.matches(entry->name))
             out.push_back(entry);
       });
   out.sort(compareEntryNames);
}

void Dictionary::exportVariables(const char* pattern, const char* fileName, bool append)
{
   Vector<Entry*> matching;
   collectMatching(pattern, matching);
   // With nothing to write, an existing file is neither replaced nor emptied.
   if (matching.empty())
      return;

   if (!fileName || !*fileName)
   {
      // A console line is cut as it always was; a file gets every value whole.
      for (Entry* entry : matching)
      {
         std::string line = exportLine(entry, "", false);
         if (line.size() > ExportLineSize - 1)
            line.resize(ExportLineSize - 1);
         // The line is passed as an argument and not as the format, since values may contain
         // percent signs.
         Con::normalPrintf("%s", line.c_str());
      }
      return;
   }

   // The file is written beside the old one (a copy of it when appending) and replaces it whole.
   ReplacementFileStream file;
   const String path = Korvex::FS::pathForNativeName(fileName).fullPathString();
   if (!file.openReplacing(path.chars(), append))
   {
      Con::errorPrintf("Unable to open file '%s for writing.", fileName);
      return;
   }
   for (Entry* entry : matching)
   {
      // Unlike the console lines above, these are passed with 'whole' set, so long texts are not
      // cut.
      const std::string line = exportLine(entry, "\r\n", true);
      // A failed write ends the loop, and the outcome is then left to commit, which reports
      // through its result.
      if (!file.writeBytes(U32(line.size()), line.data()))
         break;
   }
   if (!file.commit())
      Con::errorPrintf("export - could not write %s; the old file is left as it was", fileName);
}

// Either list may be null. When both are given, one name and one value are added for each
// variable, so equal positions belong together.
void Dictionary::exportVariablesToLists(const char* pattern, Vector<String>* names, Vector<String>* values)
{
   Vector<Entry*> matching;
   collectMatching(pattern, matching);
   for (Entry* entry : matching)
   {
      if (names)
         names->push_back(String(entry->name));
      if (!values)
         continue;
      // A whole number as scripts read it (and export writes it): signed.
      if (entry->type == Entry::TypeInternalInt)
         values->push_back(String::formatted("%d", S32(entry->ival)));
      else if (entry->type == Entry::TypeInternalFloat)
      {
         char text[ScriptNumbers::TextSize];
         // Six digits are enough for a list that is shown; only the file export looks for digits
         // that read back exactly.
         ScriptNumbers::formatFloat(text, entry->fval, 6);
         values->push_back(String(text));
      }
      else
         values->push_back(String(escapedText(entry->textValue()).c_str()));
   }
}

// Kept out of line so that the loop in emptyBucket stays small; few entries own anything to free.
__attribute__((noinline)) void Dictionary::releaseOwned(Entry* entry)
{
   entry->release();
}

// Moves a whole chain onto the free list. Calling it on an empty bucket does nothing, which
// matters because a bucket emptied by removals and filled again can be recorded twice.
void Dictionary::emptyBucket(U32 bucket)
{
   Entry*& head = ownHashTable.data[bucket];
   for (Entry* walk = head; walk;)
   {
      Entry* next = walk->nextEntry;
      // Entries on the free list are initialised again when taken: only what they own is freed.
      if (walk->notify || (walk->type < 0 && !walk->holdsNoAllocatedText()))
         releaseOwned(walk);
      walk->nextEntry = ownHashTable.freeList;
      ownHashTable.freeList = walk;
      walk = next;
   }
   head = nullptr;
}

// Makes a frame ready for its next use. A frame that was working on another frame's table only
// lets go of it, since those variables still belong to the other frame.
void Dictionary::resetTables()
{
   mRemovals++;
   if (mGlobalArrays)
      mGlobalArrays->clear();
   if (hashTable != &ownHashTable)
   {
      hashTable = &ownHashTable;
      sRowMoves++;
   }
   else if (ownHashTable.data)
   {
      if (ownHashTable.slotCount)
         emptySlots();
      if (ownHashTable.indexedCount)
         emptyIndexedLocals();
      // While the record has not overflowed, it names every bucket that may hold something: a
      // frame with three locals visits at most a few buckets rather than all 15.
      if (ownHashTable.usedBucketCount <= UsedBucketRecordSize)
         for (U32 visit = 0; visit < ownHashTable.usedBucketCount; visit++)
            emptyBucket(ownHashTable.usedBuckets[visit]);
      else
         for (U32 i = 0; i < ownHashTable.size; i++)
            emptyBucket(i);
      // The entries stay with the table for its next use: a frame reused for every call of a
      // function allocates nothing once it has held that function's locals.
      ownHashTable.usedBucketCount = 0;
      ownHashTable.count = 0;
   }
   clearScope();
}

// Attaches the dictionary to a state and to the table of 'ref', or to its own table when 'ref' is
// null. With a shared table, adds and stores change the other dictionary's variables.
void Dictionary::setState(ExprEvalState* state, Dictionary* ref)
{
   exprState = state;
   // A view of this frame's rows was of the table it had.
   if (hashTable != (ref ? ref->hashTable : &ownHashTable))
      sRowMoves++;
   hashTable = ref ? ref->hashTable : &ownHashTable;
   // lookup answers null while there are no buckets, even for slots and indexed locals, so they
   // are made before the frame is used.
   ensureTable();
}

// Returns null when nothing fits. An answer from the global arrays is taken ahead of the chooser's
// own best, so they are asked after the plain entries, with the same chooser.
const char* Dictionary::tabComplete(const char* prevText, S32 baseLen, bool forward) const
{
   TabCompletionChooser chooser(prevText, baseLen, forward);
   forEachEntry([&](Entry* entry) { chooser.consider(entry->name); });
   if (mGlobalArrays)
      if (StringTableEntry element = mGlobalArrays->completeName(chooser))
         return element;
   return chooser.best();
}

// --- the evaluation state ---

ExprEvalState::ExprEvalState() : globalVars(this)
{
   stack.reserve(64);
   // Comes before anything can be added, as holdGlobalArrays needs an empty dictionary; setState
   // then makes the buckets.
   globalVars.holdGlobalArrays();
   globalVars.setState(this);
}

ExprEvalState::~ExprEvalState()
{
   // The stack owns all frames ever made, including those above the current depth that wait to be
   // used again.
   for (Dictionary* frame : stack)
      delete frame;
}

// Returns the frame just above the current depth without raising it; the caller does that once the
// frame is set up. A frame left from an earlier call is reused, so new ones are made only when the
// depth reaches a new high.
Dictionary* ExprEvalState::takeFrame()
{
   if (stack.size() <= stackDepth)
      stack.push_back(new Dictionary(this));
   return stack[stackDepth];
}

// Pushes a frame that works on the variables of an earlier one, so code run in it sees and changes
// the locals of that frame.
void ExprEvalState::pushFrameRef(S32 stackIndex)
{
   AssertFatal(stackIndex >= 0 && U32(stackIndex) < stackDepth,
               "ExprEvalState::pushFrameRef - no such frame");
   // If the assertion lets execution go on, a bad index gives null here, and the new frame then
   // uses its own table.
   Dictionary* shared = (stackIndex >= 0 && U32(stackIndex) < stackDepth) ? stack[stackIndex] : nullptr;
   Dictionary* frame = takeFrame();
   frame->setState(this, shared);
   stackDepth++;
   // The variable selected so far belonged to the code running before the push and must not carry
   // over into the new frame.
   currentVariable = nullptr;
}

void ExprEvalState::refuseEmptyPop()
{
   AssertFatal(stackDepth > 0, "ExprEvalState::popFrame - no frame");
}
