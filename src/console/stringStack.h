#pragma once

// The interpreter's value stacks. StringStack is one growing character buffer in which texts are
// built, joined and compared in place and call arguments are collected into frames; it also lends
// space above its top to native functions for their results (the argument buffer) and owns the
// return buffer for results that outlive the next push. Main thread only.

#include "console/numberText.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "platform/platformAssert.h"
#include "platform/types.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

class Namespace;
class TextAccumulator;
struct Point2F;
struct Point3F;

class StringStack
{
public:
   enum
   {
      /// Argument vector entries: the called name and at most MaxArgs - 1 arguments.
      MaxArgs = 20,
      /// Bytes skipped by a frame push between a call's result position and its arguments.
      FrameGap = 512,
      InitialSize = 10240,
      ReturnBufferInitialSize = 4096,
      /// Number texts get this much room and a little more slack than other texts.
      NumberSlot = 32,
      /// Texts up to this length are copied byte by byte by setText.
      ShortTextSize = 16,
      NumberSlack = 2080,
   };
   /// The bytes the text buffer reserves: no text on the stack grows past them.
   static constexpr U32 TextBufferReservation = U32(1) << 30;
   /// The longest text a function may return: every result is copied onto the stack, which keeps
   /// room for the frames and texts below it. A longer result is refused, not built.
   static constexpr U32 MaxTextLength = TextBufferReservation - (U32(1) << 20);

   StringStack();
   ~StringStack();
   StringStack(const StringStack&) = delete;
   StringStack& operator=(const StringStack&) = delete;

   /// Replaces the top text (null empties it).
   void setText(const char* text);
   /// setText of a text from outside the stack whose length is known.
   void setTextOfLength(const char* text, U32 length)
   {
      grow(mStart + length + 2);
      std::memcpy(mBuffer + mStart, text, length + 1);
      mLength = length;
   }
   /// Empties the top text.
   void setEmpty()
   {
      grow(mStart + 1);
      mBuffer[mStart] = 0;
      mLength = 0;
   }
   void setInt(S32 value)
   {
      grow(mStart + NumberSlot, NumberSlack);
      mLength = ScriptNumbers::formatIntFromKeptTexts(mBuffer + mStart, value);
   }
   /// setInt(value), then rewind, when the text below the top holds no terminator (an indexed
   /// name's base): the joined text's length is known, so it is not measured again.
   void setIntAndRewind(S32 value)
   {
      setInt(value);
      const U32 start = mStartOffsets.last();
      mStartOffsets.pop_back();
      mLength += mStart - start;
      mStart = start;
   }
   /// Replaces the top text with 'length' bytes of 'text' followed by the decimal text of 'value'.
   void setJoined(const char* text, U32 length, S32 value)
   {
      grow(mStart + length + NumberSlot, NumberSlack);
      std::memcpy(mBuffer + mStart, text, length);
      mLength = length + ScriptNumbers::formatInt(mBuffer + mStart + length, value);
   }
   /// The value as the console prints it with 'precision' significant digits.
   void setFloat(F64 value, S32 precision = 9)
   {
      grow(mStart + NumberSlot, NumberSlack);
      mLength = ScriptNumbers::formatFloat(mBuffer + mStart, value, precision);
   }
   /// The top text; valid until the stack is next written there.
   const char* topText() const { return mBuffer + mStart; }
   U32 topLength() const { return mLength; }

   /// Starts a new text right after the top one, without a separator: a later rewind joins them.
   void advance()
   {
      saveStart();
      mStart += mLength;
      mLength = 0;
   }
   /// As advance with the character 'c' between the two texts; with 0 the top text stays a text of
   /// its own.
   void advanceChar(char c)
   {
      saveStart();
      mStart += mLength;
      grow(mStart + 2);
      mBuffer[mStart] = c;
      mBuffer[mStart + 1] = 0;
      mStart += 1;
      mLength = 0;
   }
   /// Makes the top text everything written since the last advance's saved start.
   void rewind();
   /// The text a rewind would join the top text to (from the last saved start up to the top), and
   /// its length in 'length'; that saved start must be one the caller may rewind to.
   const char* textBelowTop(U32* length) const
   {
      const U32 start = mStartOffsets.last();
      *length = mStart - start;
      return mBuffer + start;
   }
   /// Empties the top text, then rewinds.
   void dropAndRewind();
   /// Compares the two top texts ignoring case and removes both; true when equal.
   bool compareTop();

   /// The whole numbers among the arguments of a call (pushWholeArgument): bit i - 1 of 'mask' tells
   /// that argv[i] is one, whose value is values[i]. Such an argument's text is not written until
   /// something reads it as text (writeWholeTexts); the room for it is kept where argv[i] points.
   struct ArgumentWholes
   {
      U32 mask = 0;
      S32 values[MaxArgs];
      /// Bit i - 1: argv[i] is a variable's own text (pushTextReference); values[i] is then its
      /// length and rooms[i] the room kept for its copy.
      U32 referenced = 0;
      char* rooms[MaxArgs];
   };
   /// The largest magnitude (exclusive) pushWholeArgument keeps as a number: a call binds the "%d"
   /// text of such a value as that value (nine digits at most).
   static constexpr S32 WholeArgumentLimit = 1000000000;

   /// Ends the argument on top as PUSH_ARG does, as the whole number 'value' (of magnitude below
   /// WholeArgumentLimit) whose text is written only when asked for: the argument is the empty
   /// text followed by a mark and the value, in room for its text. Outside an argument frame the
   /// text is written at once.
   [[gnu::always_inline]] void pushWholeArgument(S32 value)
   {
      if (__builtin_expect(mFrameOffsets.empty(), 0))
      {
         pushWholeText(value);
         return;
      }
      saveStart();
      grow(mStart + NumberSlot + 1, NumberSlack);
      char* room = mBuffer + mStart;
      room[0] = 0;
      room[1] = WholeMark;
      std::memcpy(room + WholeValueAt, &value, sizeof(value));
      mStart += NumberSlot;
      mBuffer[mStart] = 0;
      mLength = 0;
   }
   /// Ends the argument on top as PUSH_ARG does, as the 'length' bytes of 'text', a variable's own
   /// text that nothing changes before the call takes its arguments: the argument holds where the
   /// text is, in room for a copy of it, which copyArguments makes unless the callee reads the text
   /// where it is. Outside an argument frame the text is copied at once.
   void pushTextReference(const char* text, U32 length)
   {
      if (__builtin_expect(mFrameOffsets.empty(), 0))
      {
         setTextOfLength(text, length);
         advanceChar(0);
         return;
      }
      saveStart();
      const U32 room = referenceRoom(length);
      grow(mStart + room + 1);
      char* record = mBuffer + mStart;
      record[0] = 0;
      record[1] = ReferenceMark;
      std::memcpy(record + ReferenceTextAt, &text, sizeof(text));
      std::memcpy(record + ReferenceLengthAt, &length, sizeof(length));
      mStart += room;
      mBuffer[mStart] = 0;
      mLength = 0;
   }
   /// Copies the referenced texts among the arguments into their rooms and points 'argv' there; the
   /// referenced mask is then empty.
   static void writeReferencedTexts(const char** argv, ArgumentWholes& wholes)
   {
      for (U32 mask = wholes.referenced; mask; mask &= mask - 1)
      {
         const U32 i = U32(__builtin_ctz(mask)) + 1;
         std::memcpy(wholes.rooms[i], argv[i], U32(wholes.values[i]) + 1);
         argv[i] = wholes.rooms[i];
      }
      wholes.referenced = 0;
   }

   /// Writes the texts of the whole-number arguments in 'wholes' where 'argv' points at them (the
   /// room copyArguments handed out); the mask is then empty.
   static void writeWholeTexts(const char** argv, ArgumentWholes& wholes)
   {
      for (U32 mask = wholes.mask; mask; mask &= mask - 1)
      {
         const U32 i = U32(__builtin_ctz(mask)) + 1;
         ScriptNumbers::formatInt(const_cast<char*>(argv[i]), wholes.values[i]);
      }
      wholes.mask = 0;
   }

   /// The whole-number arguments of the native function script calls now (the innermost such call):
   /// their texts are written too, but a callee that reads an argument as a number may take it from
   /// here. Main thread only; the argument vector tells the calls apart.
   struct NativeCall
   {
      const char* const* argv = nullptr;
      U32 mask = 0;
      const S32* values = nullptr;
      /// ArgumentWholes::referenced: the arguments read where the variable keeps them, whose
      /// lengths are in 'values'.
      U32 referenced = 0;
   };
   /// Makes 'call' the native call running now; returns the one it replaces, which the caller puts
   /// back when the call returns.
   static NativeCall enterNativeCall(const NativeCall& call)
   {
      const NativeCall outer = sNativeCall;
      sNativeCall = call;
      return outer;
   }
   static void leaveNativeCall(const NativeCall& outer) { sNativeCall = outer; }
   /// True, with its value, when argv[i] of the native call running now is a whole number.
   static bool wholeArgument(const char* const* argv, S32 i, S32* value)
   {
      if (argv != sNativeCall.argv || i < 1 || i >= MaxArgs || !(sNativeCall.mask >> (i - 1) & 1))
         return false;
      *value = sNativeCall.values[i];
      return true;
   }

   /// min(strlen(argv[i]), limit) for argv[i] of the native call running now: a variable's text
   /// handed over where it is comes with its length; any other is measured up to 'limit' only, so
   /// a function that reads a text's head does not walk the rest of it.
   static size_t argumentLengthUpTo(const char* const* argv, S32 i, size_t limit)
   {
      if (argv == sNativeCall.argv && i >= 1 && i < MaxArgs && (sNativeCall.referenced >> (i - 1) & 1))
         return std::min(size_t(U32(sNativeCall.values[i])), limit);
      return strnlen(argv[i], limit);
   }
   /// strlen(argv[i]), as argumentLengthUpTo finds it.
   static size_t argumentLength(const char* const* argv, S32 i)
   {
      return argumentLengthUpTo(argv, i, SIZE_MAX);
   }

   /// Opens an argument frame. Inline, as popFrame: every call opens and closes one.
   void pushFrame()
   {
      mFrameOffsets.push_back(mStartOffsets.size());
      saveStart();
      mStart += FrameGap;
      // Keep the (still empty) top text readable until the first argument is written.
      grow(mStart + 1);
      mBuffer[mStart] = 0;
   }
   /// Closes the innermost frame; the top text is again the one before the frame was opened.
   void popFrame()
   {
      AssertFatal(!mFrameOffsets.empty(), "StringStack::popFrame - no frame");
      if (__builtin_expect(mFrameOffsets.empty(), 0))
         return;
      const U32 savedSize = mFrameOffsets.last();
      mFrameOffsets.pop_back();
      mStart = mStartOffsets[savedSize];
      mStartOffsets.setSize(savedSize);
      mLength = 0;
   }
   /// The arguments pushed into the innermost frame, with 'name' as argv[0] (at most MaxArgs - 1
   /// arguments). The vector is overwritten by the next call. With 'pop' the frame is closed.
   void argumentVector(const char* name, U32* argc, const char*** argv, bool pop);
   /// As argumentVector into the caller's 'argv' of MaxArgs entries, which nested calls leave
   /// alone; the frame stays open. Returns the count including the name.
   U32 copyArguments(const char* name, const char** argv)
   {
      ArgumentWholes wholes;
      const U32 count = copyArguments(name, argv, &wholes);
      writeWholeTexts(argv, wholes);
      writeReferencedTexts(argv, wholes);
      return count;
   }
   /// As copyArguments, but the whole-number arguments come in 'wholes' with their texts not yet
   /// written: writeWholeTexts writes them.
   U32 copyArguments(const char* name, const char** argv, ArgumentWholes* wholes) const
   {
      U32 count = 0;
      wholes->mask = 0;
      wholes->referenced = 0;
      if (!mFrameOffsets.empty())
      {
         const U32 frameStart = mFrameOffsets.last();
         count = mStartOffsets.size() - frameStart - 1;
         if (count > MaxArgs - 1)
            count = MaxArgs - 1;
         for (U32 i = 1; i <= count; i++)
         {
            const U32 start = mStartOffsets[frameStart + i];
            argv[i] = mBuffer + start;
            // A whole number is an empty text with the mark after it, where the next text starts
            // exactly the room of a number later.
            if (__builtin_expect(mBuffer[start] == 0, 0) && mBuffer[start + 1] == WholeMark)
            {
               const U32 next = frameStart + i + 1;
               const U32 end = next < mStartOffsets.size() ? mStartOffsets[next] : mStart;
               if (end - start == NumberSlot)
               {
                  wholes->mask |= 1u << (i - 1);
                  std::memcpy(&wholes->values[i], mBuffer + start + WholeValueAt, sizeof(S32));
               }
            }
            else if (__builtin_expect(mBuffer[start] == 0, 0) && mBuffer[start + 1] == ReferenceMark)
            {
               // A referenced text, likewise told by its room's size.
               const U32 next = frameStart + i + 1;
               const U32 end = next < mStartOffsets.size() ? mStartOffsets[next] : mStart;
               U32 length;
               std::memcpy(&length, mBuffer + start + ReferenceLengthAt, sizeof(length));
               if (end - start == referenceRoom(length))
               {
                  wholes->referenced |= 1u << (i - 1);
                  wholes->values[i] = S32(length);
                  wholes->rooms[i] = mBuffer + start;
                  std::memcpy(&argv[i], mBuffer + start + ReferenceTextAt, sizeof(const char*));
               }
            }
         }
      }
      argv[0] = name;
      return count + 1;
   }

   /// Bytes of the argument buffer lent since the interpreter last entered an invocation.
   void resetFunctionOffset() { mFunctionOffset = 0; }
   char* reserveArgBuffer(U32 size);
   char* reserveReturnBuffer(U32 size);
   /// True when 'text' lies in the return buffer (which its next growth may move).
   bool holdsInReturnBuffer(const char* text) const
   {
      const uintptr_t at = reinterpret_cast<uintptr_t>(text);
      const uintptr_t buffer = reinterpret_cast<uintptr_t>(mReturnBuffer);
      return at >= buffer && at < buffer + mReturnBufferSize;
   }

   U32 frameCount() const { return mFrameOffsets.size(); }
   U32 startStackSize() const { return mStartOffsets.size(); }
   /// The saved starts that belong to frames: a rewind must leave at least this many.
   U32 frameBase() const { return mFrameOffsets.empty() ? 0 : mFrameOffsets.last() + 1; }
   U32 bufferSize() const { return mBufferSize; }

private:
   /// Makes the buffer at least 'size' bytes (and 'slack' more when it must grow).
   void grow(U32 size, U32 slack = 2048)
   {
      if (mBufferSize < size)
         growTo(size, slack);
   }
   void growTo(U32 size, U32 slack);
   void saveStart() { mStartOffsets.push_back(mStart); }
   /// pushWholeArgument outside a frame: the text, then PUSH_ARG.
   void pushWholeText(S32 value);

   /// The mark after the empty text of a whole-number argument, and where its value is kept.
   static constexpr char WholeMark = 0x57;
   static constexpr U32 WholeValueAt = 4;
   /// The mark of a referenced text, where its address and length are kept, and its room: never
   /// a number's, so the two are told apart by size as well.
   static constexpr char ReferenceMark = 0x52;
   static constexpr U32 ReferenceTextAt = 8;
   static constexpr U32 ReferenceLengthAt = 16;
   static U32 referenceRoom(U32 length) { return (length < U32(NumberSlot) ? U32(NumberSlot) : length) + 8; }

   static NativeCall sNativeCall;

   char* mBuffer = nullptr;
   U32 mBufferSize = 0;
   const char* mArgV[MaxArgs] = {};
   Vector<U32> mFrameOffsets;
   Vector<U32> mStartOffsets;
   U32 mStart = 0;
   U32 mLength = 0;
   U32 mFunctionOffset = 0;
   char* mReturnBuffer = nullptr;
   U32 mReturnBufferSize = 0;
};

extern StringStack gStringStack;

/// The interpreter's number stacks: slot 0 never holds a value (push = increment, then write). Each
/// is an address range whose pages are committed as they are first touched, with room for the
/// deepest expression the parser accepts in every frame of the deepest script call chain.
enum
{
   ValueStackSize = 1u << 23,
};
extern F64* const gFloatStack;
extern S64* const gIntStack;
extern U32 gFloatStackTop;
extern U32 gIntStackTop;

namespace Con
{
/// Space above the string-stack top for a native function's result; valid until the string
/// stack is next written there.
char* reserveArgBuffer(U32 size);
char* intToArgBuffer(S32 value);
char* floatToArgBuffer(F64 value);
char* point2FToArgBuffer(const Point2F& point);
char* point3FToArgBuffer(const Point3F& point);
char* fourFloatsToArgBuffer(F32 a, F32 b, F32 c, F32 d);
char* stringToArgBuffer(const char* text);
char* stringObjectToArgBuffer(const String& text);

/// The one return buffer, grown to at least 'size' bytes; each use overwrites the previous result.
char* reserveReturnBuffer(U32 size);
const char* cstringToReturnBuffer(const char* text);
const char* stringObjectToReturnBuffer(const String& text);
const char* accumulatorToReturnBuffer(const TextAccumulator& text);
/// The names of the namespace and its parents joined by " -> ".
const char* namespaceChainText(Namespace* ns);
} // namespace Con
