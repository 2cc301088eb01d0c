#include "console/stringStack.h"

#include "console/consoleInternal.h"
#include "console/numberText.h"
#include "core/strings/stringFunctions.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

StringStack gStringStack;
StringStack::NativeCall StringStack::sNativeCall;

namespace
{
/// Reserves an address range whose pages the system commits as they are first touched.
void* reserveAddressRange(size_t size)
{
   void* range =
       mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
   if (range == MAP_FAILED)
      Platform::outOfMemory();
   return range;
}
} // namespace

F64* const gFloatStack = static_cast<F64*>(reserveAddressRange(sizeof(F64) * ValueStackSize));
S64* const gIntStack = static_cast<S64*>(reserveAddressRange(sizeof(S64) * ValueStackSize));
U32 gFloatStackTop = 0;
U32 gIntStackTop = 0;

namespace
{
/// The text buffer is one reserved address range that never moves, so argument texts handed to
/// native functions and the text a word loop splits stay valid while the stack grows; the system
/// commits its pages as they are first touched.
const size_t TextBufferReservation = StringStack::TextBufferReservation;

char* reserveTextBuffer()
{
   return static_cast<char*>(reserveAddressRange(TextBufferReservation));
}

char* reallocOrDie(char* buffer, U32 size)
{
   char* grown = static_cast<char*>(std::realloc(buffer, size));
   if (!grown)
      Platform::outOfMemory();
   return grown;
}
} // namespace

StringStack::StringStack()
{
   grow(InitialSize, 0);
   mBuffer[0] = 0;
   reserveReturnBuffer(ReturnBufferInitialSize);
   mReturnBuffer[0] = 0;
   mFrameOffsets.reserve(1024);
   mStartOffsets.reserve(1024);
}

StringStack::~StringStack()
{
   munmap(mBuffer, TextBufferReservation);
   std::free(mReturnBuffer);
}

void StringStack::growTo(U32 size, U32 slack)
{
   // Past the reservation no memory is missing: the text is beyond what the stack can ever hold,
   // and the message says so with both sizes. The slack is room to spare, cut at the reservation.
   const size_t limit = TextBufferReservation;
   if (size > limit)
   {
      char message[256];
      std::snprintf(message, sizeof(message),
                    "StringStack::growTo - a script text needs %u bytes of the string stack, beyond its "
                    "limit of %zu bytes. Shutting down.\n",
                    size, limit);
      Platform::showInfoAlert("Korvex Script Error", message);
      Platform::exitProcess(-1);
   }
   if (!mBuffer)
      mBuffer = reserveTextBuffer();
   mBufferSize = U32(std::min(size_t(size) + slack, limit));
}

void StringStack::setText(const char* text)
{
   if (!text)
   {
      grow(mStart + 1);
      mBuffer[mStart] = 0;
      mLength = 0;
      return;
   }
   // Most texts are short constants and variables' texts from outside the stack: they are copied
   // in one pass. A text inside the stack may overlap the top, so it is moved whole.
   const uintptr_t at = reinterpret_cast<uintptr_t>(text);
   const uintptr_t buffer = reinterpret_cast<uintptr_t>(mBuffer);
   if (at < buffer || at >= buffer + mBufferSize)
   {
      grow(mStart + ShortTextSize + 2);
      char* to = mBuffer + mStart;
      for (U32 i = 0; i < ShortTextSize; i++)
         if (!(to[i] = text[i]))
         {
            mLength = i;
            return;
         }
   }
   mLength = U32(std::strlen(text));
   grow(mStart + mLength + 2);
   std::memmove(mBuffer + mStart, text, mLength + 1);
}

void StringStack::rewind()
{
   AssertFatal(!mStartOffsets.empty(), "StringStack::rewind - no saved start");
   if (mStartOffsets.empty())
      return;
   mStart = mStartOffsets.last();
   mStartOffsets.pop_back();
   mLength = U32(std::strlen(mBuffer + mStart));
}

void StringStack::dropAndRewind()
{
   mBuffer[mStart] = 0;
   rewind();
}

bool StringStack::compareTop()
{
   AssertFatal(!mStartOffsets.empty(), "StringStack::compareTop - no saved start");
   if (mStartOffsets.empty())
      return false;
   U32 top = mStart;
   mStart = mStartOffsets.last();
   mStartOffsets.pop_back();
   bool equal = compareTextNoCase(mBuffer + mStart, mBuffer + top) == 0;
   mBuffer[mStart] = 0;
   mLength = 0;
   return equal;
}

void StringStack::pushWholeText(S32 value)
{
   setInt(value);
   advanceChar(0);
}

void StringStack::argumentVector(const char* name, U32* argc, const char*** argv, bool pop)
{
   *argc = copyArguments(name, mArgV);
   *argv = mArgV;
   if (pop && !mFrameOffsets.empty())
      popFrame();
}

char* StringStack::reserveArgBuffer(U32 size)
{
   grow(mStart + mFunctionOffset + size);
   char* slot = mBuffer + mStart + mFunctionOffset;
   mFunctionOffset += size;
   return slot;
}

char* StringStack::reserveReturnBuffer(U32 size)
{
   if (mReturnBufferSize < size)
   {
      // The size with its slack must not wrap round to a small buffer the caller then overruns.
      if (size > UINT32_MAX - 2048)
         Platform::outOfMemory();
      mReturnBufferSize = size + 2048;
      mReturnBuffer = reallocOrDie(mReturnBuffer, mReturnBufferSize);
   }
   return mReturnBuffer;
}

namespace Con
{
char* reserveArgBuffer(U32 size)
{
   return gStringStack.reserveArgBuffer(size);
}

char* intToArgBuffer(S32 value)
{
   char* slot = reserveArgBuffer(StringStack::NumberSlot);
   formatText(slot, StringStack::NumberSlot, "%d", value);
   return slot;
}

char* floatToArgBuffer(F64 value)
{
   char* slot = reserveArgBuffer(StringStack::NumberSlot);
   formatText(slot, StringStack::NumberSlot, "%.9g", value);
   return slot;
}

char* point2FToArgBuffer(const Point2F& point)
{
   char* slot = reserveArgBuffer(StringStack::NumberSlot);
   formatText(slot, StringStack::NumberSlot, "%g %g", point.x, point.y);
   return slot;
}

char* point3FToArgBuffer(const Point3F& point)
{
   char* slot = reserveArgBuffer(StringStack::NumberSlot);
   formatText(slot, StringStack::NumberSlot, "%g %g %g", point.x, point.y, point.z);
   return slot;
}

char* fourFloatsToArgBuffer(F32 a, F32 b, F32 c, F32 d)
{
   const U32 size = 64;
   char* slot = reserveArgBuffer(size);
   formatText(slot, size, "%g %g %g %g", a, b, c, d);
   return slot;
}

char* stringToArgBuffer(const char* text)
{
   U32 length = text ? U32(std::strlen(text)) : 0;
   char* slot = reserveArgBuffer(length + 1);
   std::memcpy(slot, text ? text : "", length + 1);
   return slot;
}

char* stringObjectToArgBuffer(const String& text)
{
   return stringToArgBuffer(text.chars());
}

char* reserveReturnBuffer(U32 size)
{
   return gStringStack.reserveReturnBuffer(size);
}

const char* cstringToReturnBuffer(const char* text)
{
   if (!text)
      text = "";
   U32 length = U32(std::strlen(text));
   char* buffer = reserveReturnBuffer(length + 1);
   // The text may itself live in the return buffer.
   std::memmove(buffer, text, length + 1);
   return buffer;
}

const char* stringObjectToReturnBuffer(const String& text)
{
   return cstringToReturnBuffer(text.chars());
}

const char* accumulatorToReturnBuffer(const TextAccumulator& text)
{
   char* buffer = reserveReturnBuffer(text.length() + 1);
   text.copyTo(buffer);
   return buffer;
}

const char* namespaceChainText(Namespace* ns)
{
   U32 needed = 1;
   for (Namespace* walk = ns; walk; walk = walk->mParent)
      needed += U32(std::strlen(walk->displayName())) + 4;
   char* buffer = reserveReturnBuffer(needed);
   buffer[0] = 0;
   for (Namespace* walk = ns; walk; walk = walk->mParent)
   {
      if (walk != ns)
         std::strcat(buffer, " -> ");
      std::strcat(buffer, walk->displayName());
   }
   return buffer;
}
} // namespace Con
