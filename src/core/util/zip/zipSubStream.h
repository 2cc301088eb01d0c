#pragma once

// The deflate member streams: ZipSubRStream inflates a member's raw deflate data as it is read,
// ZipSubWStream deflates what is written into it. zlib does the work (raw deflate, 32 KiB window,
// no zlib or gzip wrapper).

#include "core/stream/filterStream.h"

struct z_stream_s;

/// Inflates a member while it is read. It keeps its own position in the wrapped stream and seeks
/// there before each refill, so other readers may move the wrapped stream in between. Seeking
/// backwards restarts the member; seeking forwards inflates and discards.
class ZipSubRStream : public FilterStream, public IStreamByteCount
{
public:
   static constexpr U32 InputBufferSize = 4096;

   ZipSubRStream() = default;
   ~ZipSubRStream() override;
   ZipSubRStream(const ZipSubRStream&) = delete;
   ZipSubRStream& operator=(const ZipSubRStream&) = delete;

   /// Starts inflating at the wrapped stream's position. The input runs to the end of the wrapped
   /// stream until setCompressedSize bounds it.
   bool attachStream(Stream* stream) override;
   void detachStream() override;
   Stream* getStream() override { return mStream; }

   void setUncompressedSize(U32 size) { mUncompressedSize = size; }
   /// Bounds the compressed input to 'size' bytes from where the stream was attached.
   void setCompressedSize(U32 size);

   /// Succeeds with fewer bytes than asked (see lastBytesRead) when the deflate data ends first;
   /// fails once the end was reached, on corrupt data, and when the input runs out (EOS).
   bool readBytes(U32 count, void* buffer) override;
   bool writeBytes(U32, const void*) override { return false; }
   bool supports(U32 mask) const override { return (mask & (StreamRead | StreamPosition)) != 0; }
   U32 tell() const override { return mPosition; }
   bool seek(U32 position) override;
   U32 totalSize() override { return mUncompressedSize; }

   U32 lastBytesRead() override { return mLastBytesRead; }
   U32 lastBytesWritten() override { return 0; }

private:
   /// Reads the next piece of compressed input; false when none is left.
   bool refill();
   /// Back to the first byte of the member.
   void restart();
   /// Inflates and discards 'count' bytes.
   bool skip(U32 count);

   Stream* mStream = nullptr;
   U32 mUncompressedSize = 0;
   U32 mPosition = 0;
   z_stream_s* mZip = nullptr;
   U8* mInput = nullptr;
   U32 mAttachPosition = 0;
   /// Where the next refill reads in the wrapped stream, and where the input ends.
   U32 mInputPosition = 0;
   U32 mInputEnd = 0;
   U32 mLastBytesRead = 0;
};

/// Deflates everything written into it through a 2 MiB output buffer; detaching finishes the
/// deflate stream and writes out the rest. A write that fails leaves the status IOError, and so
/// does a detach whose final writes fail.
class ZipSubWStream : public FilterStream, public IStreamByteCount
{
public:
   static constexpr U32 OutputBufferSize = 0x200000;

   ZipSubWStream() = default;
   ~ZipSubWStream() override;
   ZipSubWStream(const ZipSubWStream&) = delete;
   ZipSubWStream& operator=(const ZipSubWStream&) = delete;

   bool attachStream(Stream* stream) override;
   void detachStream() override;
   Stream* getStream() override { return mStream; }

   /// Reading is an illegal call.
   bool readBytes(U32 count, void* buffer) override;
   bool writeBytes(U32 count, const void* buffer) override;
   bool supports(U32 mask) const override { return (mask & StreamWrite) != 0; }
   U32 tell() const override { return mPosition; }
   bool seek(U32) override { return false; }
   U32 totalSize() override { return 0; }

   U32 lastBytesRead() override { return 0; }
   U32 lastBytesWritten() override { return mLastBytesWritten; }

private:
   /// Writes the used part of the output buffer and makes the whole buffer free again.
   bool writeOutput();

   Stream* mStream = nullptr;
   z_stream_s* mZip = nullptr;
   U32 mPosition = 0;
   U8* mOutput = nullptr;
   U32 mLastBytesWritten = 0;
};
