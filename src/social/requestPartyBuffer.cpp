/*
 * Keeps one web response for scripts and guards it while a transfer still writes it. A request
 * takes the streams through lock(), a worker fills them, and the release happens on the streams
 * themselves, outside this class. After that parseHeaders() turns the raw header lines into the
 * table that getHeader() and printHeaders() read. The table is a copy apart from the streams, so
 * it goes on answering from the last parse while a new response is written.
 */
#include "social/requestPartyBuffer.h"

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

#include <cstring>

IMPLEMENT_CONOBJECT(RequestPartyBuffer);
SIM_REF_TYPE(RequestPartyBuffer);
DefineSimCreateExport(RequestPartyBuffer);

RequestPartyBuffer::RequestPartyBuffer()
    : mStreams(new RequestResponseStreams()), mMimeType(gInternTable->intern("application/data"))
{
}

// The streams are handed out as they are, so a caller that wants no remains of an earlier response
// calls reset() first. Whoever locks must see to it that unlock() is called on the streams, or the
// buffer stays unreadable.
RequestResponseStreams* RequestPartyBuffer::lock()
{
   if (mStreams->lock())
   {
      mBinaryWarned = false;
      return mStreams.ptr();
   }
   Con::warnPrintf("Couldn't lock request buffer, buffer is still in use");
   return nullptr;
}

const char* RequestPartyBuffer::getString() const
{
   if (isInUse() || mStreams->body.totalSize() == 0)
      return "";
   // The body ends with a zero byte; scripts see the text up to the first one. A body with one
   // before its end is binary, and the text is only its start.
   const char* body = static_cast<const char*>(mStreams->body.getBuffer());
   // The closing zero byte is not counted: "abc" is stored as 4 bytes and gives 3. The check for
   // an empty stream above keeps this from wrapping below zero.
   const U32 size = mStreams->body.totalSize() - 1;
   const void* zero = std::memchr(body, 0, size);
   const U32 length = zero ? U32(static_cast<const char*>(zero) - body) : size;
   if (zero && !mBinaryWarned)
   {
      mBinaryWarned = true;
      Con::warnPrintf(
          "RequestPartyBuffer::getString - the body is binary (%u bytes, a zero byte at %u); only "
          "the %u bytes before it are returned",
          size, length, length);
   }
   // This points into the stream's own memory, so it must not be used after reset() or
   // setString(), which free that memory.
   return body;
}

void RequestPartyBuffer::setString(const char* text)
{
   if (isInUse())
      return;
   mStreams->empty();
   mStreams->body.writeBytes(U32(std::strlen(text)), text);
   // getString() takes one byte off the size for this zero. An empty text is stored as 1 byte and
   // reads back as empty.
   mStreams->body.writeByte(U8(0));
   mBinaryWarned = false;
}

void RequestPartyBuffer::reset()
{
   if (isInUse())
      return;
   mStreams->empty();
   mBinaryWarned = false;
}

// With the 9 bytes "A: 1", zero, "B:2", zero, the first line ends at 4 and the next starts at 5
// and ends at 8; start then becomes 9 and the loop stops. A last line without a zero ends at
// 'size'.
void RequestPartyBuffer::forEachHeader(const char* lines, U32 size, const HeaderVisitor& visit)
{
   for (U32 start = 0; start < size;)
   {
      const void* zero = std::memchr(lines + start, 0, size - start);
      const U32 end = zero ? U32(static_cast<const char*>(zero) - lines) : size;
      // The first colon splits the line, so "Time: 10:30" gives the name "Time" and the value
      // "10:30".
      const char* colon = static_cast<const char*>(std::memchr(lines + start, ':', end - start));
      if (colon)
         visit(String(lines + start, colon), String(colon + 1, lines + end).trimmed());
      start = end + 1;
   }
}

void RequestPartyBuffer::parseHeaders()
{
   // Cleared before the in-use check, so a parse during a transfer leaves an empty table, not the
   // headers of an earlier response.
   mHeaderTable.clear();
   mHeaderOrder.clear();
   if (isInUse())
      return;
   MemStream& lines = mStreams->headers;
   forEachHeader(static_cast<const char*>(lines.getBuffer()), lines.totalSize(),
                 [this](const String& name, const String& value)
                 {
                    // The table compares interned pointers, not text, which is why getHeader() has
                    // to intern the name it looks up.
                    StringTableEntry key = gInternTable->intern(name.chars());
                    // A name enters the order list only when it is new to the table. Both
                    // therefore hold the same names, and at() in printHeaders() relies on that, as
                    // it throws for a missing one.
                    if (mHeaderTable.emplace(key, value).second)
                       mHeaderOrder.push_back(key);
                 });
}

const char* RequestPartyBuffer::getHeader(const char* name) const
{
   auto found = mHeaderTable.find(gInternTable->intern(name));
   return found == mHeaderTable.end() ? "" : found->second.chars();
}

void RequestPartyBuffer::printHeaders() const
{
   Con::normalPrintf("Response Headers...");
   for (U32 i = 0; i < mHeaderOrder.size(); i++)
      Con::normalPrintf("   %s=%s", mHeaderOrder[i], mHeaderTable.at(mHeaderOrder[i]).chars());
}

void RequestPartyBuffer::setMimeType(const char* type)
{
   mMimeType = gInternTable->intern(type);
}

// clang-format off
DefineSimConsoleMethod(RequestPartyBuffer, getString, const char*, (), , 2, 2, "")
{
   return object->getString();
}

DefineSimConsoleMethod(RequestPartyBuffer, setString, void, ( const char* text ), , 3, 3, "")
{
   object->setString(text);
}

DefineSimConsoleMethod(RequestPartyBuffer, reset, void, (), , 2, 2, "")
{
   object->reset();
}

DefineSimConsoleMethod(RequestPartyBuffer, getHeader, const char*, ( const char* name ), , 3, 3, "")
{
   return object->getHeader(name);
}

DefineSimConsoleMethod(RequestPartyBuffer, parseHeaders, void, (), , 2, 2, "")
{
   object->parseHeaders();
}

DefineSimConsoleMethod(RequestPartyBuffer, printHeaders, void, (), , 2, 2, "")
{
   object->printHeaders();
}

DefineSimConsoleMethod(RequestPartyBuffer, getMimeType, const char*, (), , 2, 2, "")
{
   return object->getMimeType();
}

DefineSimConsoleMethod(RequestPartyBuffer, setMimeType, void, ( const char* type ), , 3, 3, "")
{
   object->setMimeType(type);
}
// clang-format on
