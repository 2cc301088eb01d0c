#include "core/util/wideTextBuffer.h"

#include "core/strings/stringFunctions.h"
#include "core/strings/unicode.h"
#include "core/util/frameScratch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
struct FreeDeleter
{
   void operator()(void* memory) const { std::free(memory); }
};
typedef std::unique_ptr<UTF16, FreeDeleter> WideCopy;

WideCopy wideCopyOf(const char* utf8)
{
   return WideCopy(utf8ToUtf16Copy(utf8));
}

U32 wideLength(const UTF16* text)
{
   return text ? wideTextLength(text) : 0;
}
} // namespace

WideTextBuffer::WideTextBuffer()
{
   mUnits.push_back(0);
}

WideTextBuffer::WideTextBuffer(const char* utf8)
{
   setFromUtf8(utf8);
}

WideTextBuffer::WideTextBuffer(const UTF16* utf16)
{
   setFromUtf16(utf16);
}

void WideTextBuffer::assignUnits(const UTF16* units, U32 count)
{
   mUnits.setSize(count + 1);
   if (count > 0)
      std::memcpy(mUnits.address(), units, count * sizeof(UTF16));
   mUnits[count] = 0;
   mUnits.compact();
   changed();
}

void WideTextBuffer::setFromUtf8(const char* utf8)
{
   const U32 length = utf8 ? U32(std::strlen(utf8)) : 0;
   FrameScratchMark mark;
   UTF16* converted = static_cast<UTF16*>(FrameScratch::alloc(2 * (length + 1)));
   const U32 count = length > 0 ? utf8ToUtf16(utf8, converted, length + 1) : 0;
   assignUnits(converted, count);
}

void WideTextBuffer::setFromUtf16(const UTF16* utf16)
{
   assignUnits(utf16, wideLength(utf16));
}

void WideTextBuffer::assignFrom(const WideTextBuffer& other)
{
   if (&other != this)
      assignUnits(other.units(), other.length());
}

void WideTextBuffer::append(const UTF16* units, U32 count)
{
   insert(length(), units, count);
}

void WideTextBuffer::append(const WideTextBuffer& other)
{
   insert(length(), other);
}

void WideTextBuffer::append(const char* utf8)
{
   insert(length(), utf8);
}

void WideTextBuffer::append(const UTF16* utf16)
{
   insert(length(), utf16, wideLength(utf16));
}

void WideTextBuffer::insert(U32 position, const UTF16* units, U32 count)
{
   if (count == 0)
      return;
   const U32 at = std::min(position, length());
   const U32 oldCount = mUnits.size();
   // The source may lie inside this buffer, which the growth below can move.
   Vector<UTF16> source;
   source.setSize(count);
   std::memcpy(source.address(), units, count * sizeof(UTF16));
   mUnits.setSize(oldCount + count);
   std::memmove(mUnits.address() + at + count, mUnits.address() + at, (oldCount - at) * sizeof(UTF16));
   std::memcpy(mUnits.address() + at, source.address(), count * sizeof(UTF16));
   changed();
}

void WideTextBuffer::insert(U32 position, const WideTextBuffer& other)
{
   insert(position, other.units(), other.length());
}

void WideTextBuffer::insert(U32 position, const char* utf8)
{
   WideCopy converted = wideCopyOf(utf8);
   insert(position, converted.get(), wideLength(converted.get()));
}

void WideTextBuffer::insert(U32 position, const UTF16* utf16)
{
   insert(position, utf16, wideLength(utf16));
}

void WideTextBuffer::cut(U32 start, U32 count)
{
   if (start >= length())
      return;
   count = std::min(count, length() - start);
   mUnits.erase(start, count);
   mUnits.compact();
   changed();
}

WideTextBuffer WideTextBuffer::substring(U32 start, U32 count) const
{
   WideTextBuffer result;
   if (start < length() && count > 0)
      result.assignUnits(units() + start, std::min(count, length() - start));
   return result;
}

char* WideTextBuffer::substringUtf8(U32 start, U32 count) const
{
   return utf16ToUtf8Copy(substring(start, count).units());
}

U32 WideTextBuffer::setLength(U32 count)
{
   count = std::max<U32>(count, 1);
   mUnits.setSize(count);
   mUnits[count - 1] = 0;
   changed();
   return count;
}

UTF16 WideTextBuffer::charAt(U32 index) const
{
   return index < mUnits.size() ? mUnits[index] : UTF16(0);
}

void WideTextBuffer::copyUnitsTo(UTF16* destination, U32 count) const
{
   if (count == 0)
      return;
   std::memcpy(destination, units(), std::min(count, mUnits.size()) * sizeof(UTF16));
   destination[count - 1] = 0;
}

void WideTextBuffer::copyUtf8To(char* buffer, U32 size) const
{
   utf16ToUtf8(units(), buffer, size);
}

const char* WideTextBuffer::utf8Text()
{
   if (mUtf8Stale)
   {
      // Three bytes per unit hold every BMP character; the terminator needs one of them.
      mUtf8.setSize(3 * mUnits.size() - 2);
      const U32 written = utf16ToUtf8(units(), mUtf8.address(), mUtf8.size());
      mUtf8.setSize(written + 1);
      mUtf8.compact();
      mUtf8Stale = false;
   }
   return mUtf8.address();
}
