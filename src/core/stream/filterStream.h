#pragma once

// Filter streams: streams that read through another stream. ResizeFilterStream is a read-only
// window onto a range of its inner stream, used to read an archive member in place.

#include "core/stream/stream.h"

class FilterStream : public Stream
{
public:
   virtual bool attachStream(Stream* stream) = 0;
   virtual void detachStream() = 0;
   virtual Stream* getStream() = 0;
};

/// Streams that report how many bytes their last transfer moved.
class IStreamByteCount
{
public:
   virtual ~IStreamByteCount() = default;
   virtual U32 lastBytesRead() = 0;
   virtual U32 lastBytesWritten() = 0;
};

class ResizeFilterStream : public FilterStream, public IStreamByteCount
{
public:
   ResizeFilterStream() = default;
   ~ResizeFilterStream() override { detachStream(); }

   /// Attaches 'stream' with the window covering all of it; status EOS until a window is set.
   bool attachStream(Stream* stream) override;
   void detachStream() override;
   Stream* getStream() override { return mInner; }

   /// Sets the window to [start, start + length) of the inner stream; false when it does not fit.
   bool setWindow(U32 start, U32 length);

   bool readBytes(U32 count, void* buffer) override;
   /// The window is read-only: always false.
   bool writeBytes(U32, const void*) override { return false; }
   bool supports(U32 mask) const override { return mInner && mInner->supports(mask); }
   U32 tell() const override { return mInner ? mCurrent : 0; }
   /// Positions inside the window; a seek to or past its end stops at the end and answers false.
   bool seek(U32 position) override;
   U32 totalSize() override { return mWindowLength; }

   U32 lastBytesRead() override { return mLastBytesRead; }
   U32 lastBytesWritten() override { return 0; }

private:
   Stream* mInner = nullptr;
   U32 mStartOffset = 0;
   U32 mWindowLength = 0;
   U32 mCurrent = 0;
   U32 mLastBytesRead = 0;
};
