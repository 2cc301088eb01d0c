/*
 * Turns typed values, strings and text lines into calls of the virtual readBytes and writeBytes,
 * so the order of calls inside a function is the stored layout and each reader has to mirror its
 * writer. readRawData and readStringObject pass a size taken from the stream through
 * sizeFitsRemaining before they reserve memory for it. Many functions report failure by their bool
 * answer; the string and line functions return nothing, so their callers look at the text
 * delivered and at the stream's status.
 */
#include "core/stream/stream.h"

#include "core/util/consoleSeam.h"
#include "core/util/frameScratch.h"
#include "core/util/str.h"
#include "math/mColor.h"
#include "platform/platformNet.h"

#include <bit>
#include <cmath>
#include <cstring>

// Numbers go out straight from their own memory with no byte swapping, so another byte order has
// to stop the build.
static_assert(std::endian::native == std::endian::little, "typed stream values are stored as in memory");

RawData& RawData::operator=(const RawData& other)
{
   // Self-assignment is skipped because release would free and clear the very bytes about to be
   // taken over.
   if (this != &other)
   {
      // Also leaves ownMemory false, which makes this block a view: it is usable only while the
      // owner keeps the bytes.
      release();
      data = other.data;
      size = other.size;
   }
   return *this;
}

void RawData::release()
{
   // A view must leave the bytes to their owner. Clearing the fields afterwards makes a second
   // release, such as the destructor's, harmless.
   if (ownMemory)
      delete[] data;
   ownMemory = false;
   data = nullptr;
   size = 0;
}

void RawData::allocate(U32 count)
{
   release();
   // The new bytes are uninitialised; the caller has to fill them.
   data = new char[count];
   size = count;
   ownMemory = true;
}

const char* Stream::statusName(Status status)
{
   switch (status)
   {
   case Ok:
      return "StreamOk";
   case IOError:
      return "StreamIOError";
   case EOS:
      return "StreamEOS";
   case IllegalCall:
      return "StreamIllegalCall";
   case Closed:
      return "StreamClosed";
   case UnknownError:
      return "StreamUnknownError";
   }
   return "Invalid Stream::Status";
}

F32 Stream::readFiniteF32(F32 fallback)
{
   // Starting from the fallback covers a failed read that leaves the value untouched. The fallback
   // itself is not tested for being finite.
   F32 value = fallback;
   readF32(value);
   return std::isfinite(value) ? value : fallback;
}

bool Stream::sizeFitsRemaining(U32 count)
{
   if (!supports(StreamPosition))
      return true;
   U32 size = totalSize();
   U32 position = tell();
   // Testing the position first keeps the unsigned subtraction from wrapping, and comparing with
   // the difference avoids an overflowing position + count. With size 100 and position 40, a count
   // of 60 passes and 61 sets IOError.
   if (position <= size && count <= size - position)
      return true;
   setStatus(IOError);
   return false;
}

bool Stream::readByte(bool& value)
{
   U8 raw = 0;
   bool result = readBytes(1, &raw);
   value = raw != 0;
   return result;
}

bool Stream::writeByte(bool value)
{
   U8 raw = value ? 1 : 0;
   return writeBytes(1, &raw);
}

bool Stream::readColorI(ColorI& color)
{
   // The |= form does not short-circuit, so all four transfers are attempted even after one has
   // failed.
   bool result = readByte(color.red);
   result |= readByte(color.green);
   result |= readByte(color.blue);
   result |= readByte(color.alpha);
   return result;
}

bool Stream::writeColorI(const ColorI& color)
{
   bool result = writeByte(color.red);
   result |= writeByte(color.green);
   result |= writeByte(color.blue);
   result |= writeByte(color.alpha);
   return result;
}

namespace
{
// The product is formed in single precision and the half added in double precision; the result
// is not clamped, so 1.5 wraps to 127.
U8 colorComponentToByte(F32 component)
{
   F32 scaled = component * 255.0f;
   // Going through S64 lets values outside 0..255 keep their low byte. 0.5 gives 127.5 + 0.5 =
   // 128; -1.0 gives -254.5, cut to -254, whose low byte is 2.
   return U8(S64(F64(scaled) + 0.5));
}

F32 byteToColorComponent(U8 value)
{
   return F32(value) * (1.0f / 255.0f);
}
} // namespace

bool Stream::readColorF(ColorF& color)
{
   U8 bytes[4] = {0, 0, 0, 0};
   bool result = false;
   for (U8& byte : bytes)
      result |= readByte(byte);
   color.red = byteToColorComponent(bytes[0]);
   color.green = byteToColorComponent(bytes[1]);
   color.blue = byteToColorComponent(bytes[2]);
   color.alpha = byteToColorComponent(bytes[3]);
   return result;
}

bool Stream::writeColorF(const ColorF& color)
{
   bool result = writeByte(colorComponentToByte(color.red));
   result |= writeByte(colorComponentToByte(color.green));
   result |= writeByte(colorComponentToByte(color.blue));
   result |= writeByte(colorComponentToByte(color.alpha));
   return result;
}

bool Stream::readRawData(RawData& block)
{
   U32 size = 0;
   if (!readU32(size))
      return false;
   // A refused size returns before allocate, so the block keeps its former contents; once past
   // this point they are gone, even if reading the bytes fails.
   if (!sizeFitsRemaining(size))
      return false;
   block.allocate(size);
   return readBytes(size, block.data);
}

bool Stream::writeRawData(const RawData& block)
{
   return writeU32(block.size) && writeBytes(block.size, block.data);
}

U16 Stream::eventRecordSize(const void* record)
{
   U16 size;
   // Copied bytewise because the record pointer need not be aligned for a U16.
   std::memcpy(&size, static_cast<const U8*>(record) + 2, sizeof(size));
   return size;
}

bool Stream::readEventRecord(void* record)
{
   // The size is taken from the record before the read overwrites it, so the caller must set bytes
   // 2..3 and provide that much room.
   return readBytes(eventRecordSize(record), record);
}

bool Stream::writeEventRecord(const void* record)
{
   return writeBytes(eventRecordSize(record), record);
}

bool Stream::readNetAddress(NetAddress& address)
{
   // With &= each field is still transferred after a failure, but the answer is true only when all
   // three succeeded.
   bool result = readU32(address.type);
   result &= readU16(address.port);
   result &= readBytes(sizeof(address.address), &address.address);
   return result;
}

bool Stream::writeNetAddress(const NetAddress& address)
{
   bool result = writeU32(address.type);
   result &= writeU16(address.port);
   result &= writeBytes(sizeof(address.address), &address.address);
   return result;
}

void Stream::readShortString(char* buffer)
{
   U8 length = 0;
   readByte(length);
   // A failed read yields "". The largest length, 255, puts the terminator in the last of the 256
   // bytes.
   if (!readBytes(length, buffer))
      length = 0;
   buffer[length] = 0;
}

void Stream::writeShortString(const char* text, S32 maxLength)
{
   size_t length = text ? std::strlen(text) : 0;
   // A negative maxLength sets no limit of its own, leaving only the 255 that fits the length
   // byte.
   if (maxLength >= 0 && length > size_t(maxLength))
      length = size_t(maxLength);
   if (length > 255)
      length = 255;
   writeByte(U8(length));
   if (length > 0)
      writeBytes(U32(length), text);
}

void Stream::readStringObject(String* out)
{
   U8 shortLength = 0;
   readByte(shortLength);
   U32 length = shortLength;
   // 255 is the marker of the long form, never a length by itself.
   if (shortLength == 255)
   {
      U16 longLength = 0;
      readU16(longLength);
      length = longLength;
   }
   if (length == 0 || !sizeFitsRemaining(length))
   {
      *out = String();
      return;
   }
   // The text passes through frame scratch space, given back as soon as the String holds a copy.
   FrameScratchMark mark;
   char* text = static_cast<char*>(FrameScratch::alloc(length));
   if (!readBytes(length, text))
   {
      *out = String();
      return;
   }
   *out = String(text, text + length);
}

void Stream::writeStringObject(const String& value)
{
   // The long form's length is 16 bits: a longer text is cut so that the length and bytes agree.
   U32 length = value.byteLength();
   if (length > 0xFFFF)
   {
      Con::warnPrintf("Stream::writeStringObject - a text of %u bytes is cut to 65535", length);
      length = 0xFFFF;
   }
   // A text of 254 bytes takes 1 + 254 bytes; one of 255 already needs the marker and a U16, 1 + 2
   // + 255.
   if (length <= 254)
      writeByte(U8(length));
   else
   {
      writeByte(U8(255));
      writeU16(U16(length));
   }
   writeBytes(length, value.chars());
}

StringTableEntry Stream::readInternedString(bool caseSensitive)
{
   char buffer[256];
   readShortString(buffer);
   InternTable::createGlobal();
   return gInternTable->intern(buffer, caseSensitive);
}

void Stream::readLongString(U32 maxLength, char* buffer)
{
   U32 length = 0;
   readU32(length);
   // On refusal the buffer is left unwritten, so a caller who wants "" must terminate it
   // beforehand.
   if (length > maxLength)
   {
      setStatus(IOError);
      return;
   }
   if (!readBytes(length, buffer))
      length = 0;
   buffer[length] = 0;
}

void Stream::writeLongString(U32 maxLength, const char* text)
{
   size_t length = std::strlen(text);
   if (length > maxLength)
      length = maxLength;
   writeU32(U32(length));
   writeBytes(U32(length), text);
}

void Stream::readTextLine(char* buffer, U32 bufferSize)
{
   // The last slot of the buffer; bufferSize must be at least 1.
   char* end = buffer + bufferSize - 1;
   char* p = buffer;
   // Leading carriage returns are skipped.
   do
   {
      if (!readBytes(1, p) || *p == '\n')
      {
         *p = 0;
         return;
      }
   } while (*p == '\r');

   for (;;)
   {
      // p is the latest character kept and p[1] receives the next one, so this test must come
      // before the read to stay inside the buffer.
      if (p == end)
      {
         *p = 0;
         return;
      }
      // A failed read ends the line too, so a last line without LF is still delivered. For "a",
      // CR, LF, the CR lands in p[1], LF replaces it, and the terminator then leaves "a".
      if (!readBytes(1, p + 1) || p[1] == '\n')
      {
         p[1] = 0;
         return;
      }
      // A carriage return is overwritten by the next byte.
      if (p[1] != '\r')
         p++;
   }
}

void Stream::writeTextLine(const char* text)
{
   writeBytes(U32(std::strlen(text)), text);
   writeBytes(2, "\r\n");
}

void Stream::writeRawText(const char* text)
{
   if (text && *text)
      writeBytes(U32(std::strlen(text)), text);
}

bool Stream::copyFrom(Stream* other)
{
   U8 buffer[1024];
   U32 remaining = other->totalSize() - other->tell();
   while (other->getStatus() != EOS && remaining > 0)
   {
      // The last chunk is cut to what is left: 2500 bytes go as 1024, 1024 and 452. If a later
      // chunk fails, the earlier ones are already written.
      U32 chunk = remaining < sizeof(buffer) ? remaining : U32(sizeof(buffer));
      if (!other->readBytes(chunk, buffer))
         return false;
      if (!writeBytes(chunk, buffer))
         return false;
      remaining -= chunk;
   }
   return true;
}

bool Stream::copyRawDataFrom(Stream* other)
{
   RawData block;
   bool result = other->readRawData(block);
   result &= writeBytes(block.size, block.data);
   return result;
}
