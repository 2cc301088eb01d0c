#pragma once

// Stream: the abstract byte stream under every file format and packet of the system. A subclass
// supplies raw byte transfer, position, size and capabilities; everything typed is built here on
// top of those, so a value has the same bytes in every kind of stream.
//
// Byte conventions (all formats of the system):
// - numbers little-endian in their natural width, no padding; bool one byte 0 or 1;
// - ColorI four bytes r, g, b, a; ColorF the same four bytes, each component c written as the low
//   byte of truncate(c * 255 + 0.5) without clamping, read back as b * (1/255);
// - short string: length byte n (0..255), then n bytes;
// - String form: one length byte L when L <= 254, else the byte 255 and L as U16; then L bytes;
// - long string: U32 length n, then n bytes;
// - byte block (RawData): U32 size, then the bytes;
// - event record: the record's own size, taken from its bytes 2..3, in raw bytes;
// - text line: the text, then CR LF; on reading LF ends a line and every CR is dropped.

#include "core/strings/internTable.h"
#include "platform/types.h"

class String;
struct ColorI;
struct ColorF;
struct NetAddress;

/// A block of bytes as streams carry it: a U32 size, then the bytes. A copy is a view of the same
/// bytes that does not own them.
struct RawData
{
   RawData() = default;
   RawData(const RawData& other) : data(other.data), size(other.size) {}
   RawData& operator=(const RawData& other);
   ~RawData() { release(); }

   /// Frees the bytes when owned and leaves an empty block.
   void release();
   /// Takes 'count' newly allocated bytes, owned by the block.
   void allocate(U32 count);

   bool ownMemory = false;
   char* data = nullptr;
   U32 size = 0;
};

class Stream
{
public:
   enum Status
   {
      Ok = 0,
      IOError = 1,
      EOS = 2,
      IllegalCall = 3,
      Closed = 4,
      UnknownError = 5,
   };

   enum Capability
   {
      StreamWrite = 1 << 0,
      StreamRead = 1 << 1,
      StreamPosition = 1 << 2,
   };

   Stream() = default;
   virtual ~Stream() = default;

   /// Reads the String form into 'out'.
   virtual void readStringObject(String* out);
   virtual bool readBytes(U32 count, void* buffer) = 0;
   /// Writes the String form of the value's bytes.
   virtual void writeStringObject(const String& value);
   virtual bool writeBytes(U32 count, const void* buffer) = 0;
   /// True when any capability bit of 'mask' is present.
   virtual bool supports(U32 mask) const = 0;
   virtual U32 tell() const = 0;
   virtual bool seek(U32 position) = 0;
   virtual U32 totalSize() = 0;
   /// Reads the short-string form into a 256-byte buffer and terminates it.
   virtual void readShortString(char* buffer);
   /// Writes at most min(strlen(text), maxLength, 255) bytes as a short string; null counts as "".
   virtual void writeShortString(const char* text, S32 maxLength = 255);
   /// A second, independent stream on the same data, or null.
   virtual Stream* duplicate() { return nullptr; }

   Status getStatus() const { return mStatus; }
   void setStatus(Status status) { mStatus = status; }
   static const char* statusName(Status status);

   // --- typed values ---------------------------------------------------------------------------
   bool readByte(U8& value) { return readBytes(1, &value); }
   bool readByte(S8& value) { return readBytes(1, &value); }
   bool readByte(bool& value);
   bool writeByte(U8 value) { return writeBytes(1, &value); }
   bool writeByte(S8 value) { return writeBytes(1, &value); }
   bool writeByte(bool value);
   bool readU16(U16& value) { return readBytes(2, &value); }
   bool readU16(S16& value) { return readBytes(2, &value); }
   bool writeU16(U16 value) { return writeBytes(2, &value); }
   bool writeU16(S16 value) { return writeBytes(2, &value); }
   bool readU32(U32& value) { return readBytes(4, &value); }
   bool readU32(S32& value) { return readBytes(4, &value); }
   bool writeU32(U32 value) { return writeBytes(4, &value); }
   bool writeU32(S32 value) { return writeBytes(4, &value); }
   bool readF32(F32& value) { return readBytes(4, &value); }
   bool writeF32(F32 value) { return writeBytes(4, &value); }
   bool readF64(F64& value) { return readBytes(8, &value); }
   /// A float that must be finite: 'fallback' when the read fails or gives an infinity or NaN.
   F32 readFiniteF32(F32 fallback);
   bool writeF64(F64 value) { return writeBytes(8, &value); }

   /// The colour forms answer true when any of their four byte transfers succeeded.
   bool readColorI(ColorI& color);
   bool writeColorI(const ColorI& color);
   bool readColorF(ColorF& color);
   bool writeColorF(const ColorF& color);

   /// Replaces the block with a new one of the size read and reads its bytes. A size larger than
   /// what is left of the stream is refused (IOError) before anything is allocated.
   bool readRawData(RawData& block);
   bool writeRawData(const RawData& block);

   /// Event records carry their total size in bytes 2..3; the caller's record already holds it.
   bool readEventRecord(void* record);
   bool writeEventRecord(const void* record);
   static U16 eventRecordSize(const void* record);

   /// Network addresses: type as U32, port as U16, then the 24-byte address block.
   bool readNetAddress(NetAddress& address);
   bool writeNetAddress(const NetAddress& address);

   // --- strings and text -----------------------------------------------------------------------
   /// Reads a short string (through the virtual readShortString) and interns it.
   StringTableEntry readInternedString(bool caseSensitive = false);
   /// Reads a U32 length n; n > maxLength sets IOError and reads nothing more. Otherwise reads n
   /// bytes and terminates buffer[n], so the buffer holds maxLength + 1 bytes.
   void readLongString(U32 maxLength, char* buffer);
   void writeLongString(U32 maxLength, const char* text);

   /// Reads one line of at most bufferSize - 1 characters; see the conventions above.
   void readTextLine(char* buffer, U32 bufferSize);
   /// Writes the text and CR LF. The text must not be null.
   void writeTextLine(const char* text);
   /// Writes the text without terminator; nothing for null or "".
   void writeRawText(const char* text);

   // --- copies ---------------------------------------------------------------------------------
   /// Copies the bytes of 'other' from its position to its end, 1024 bytes at a time.
   bool copyFrom(Stream* other);
   /// Reads a byte block from 'other' and writes only its bytes.
   bool copyRawDataFrom(Stream* other);

protected:
   /// True when 'count' bytes can still be read; a stream that cannot tell its position always
   /// passes. A size that cannot be met sets IOError.
   virtual bool sizeFitsRemaining(U32 count);

   Status mStatus = Closed;
};
