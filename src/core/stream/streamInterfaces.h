#pragma once

// Small faces of stream-like objects. A class offers a face by deriving from it, and users that can
// make use of a face find it at run time with dynamic_cast: an asynchronous reader asks its source
// whether it can be sized, positioned, reset or read at an offset, and reads plainly otherwise.

#include "platform/types.h"

/// Reads elements in order.
template<class T> class IInputStream
{
public:
   virtual ~IInputStream() = default;
   /// Reads up to 'count' elements into 'buffer'; answers how many were read.
   virtual U32 read(T* buffer, U32 count) = 0;
};

/// Takes elements in order.
template<class T> class IOutputStream
{
public:
   virtual ~IOutputStream() = default;
   virtual void write(const T* buffer, U32 count) = 0;
};

/// An input stream that reads from a source it holds; 'Source' is a pointer or a reference type.
template<class T, class Source> class IInputStreamFilter : public IInputStream<T>
{
public:
   explicit IInputStreamFilter(const Source& source) : mSourceStream(source) {}

   const Source& getSourceStream() const { return mSourceStream; }
   Source& getSourceStream() { return mSourceStream; }

protected:
   Source mSourceStream;
};

/// A position that can be read and set, in the unit 'P' (bytes, samples, ticks).
template<class P> class IPositionable
{
public:
   virtual ~IPositionable() = default;
   virtual P getPosition() = 0;
   virtual void setPosition(P position) = 0;
};

/// Goes back to its initial state (a stream: to its first element).
class IResettable
{
public:
   virtual ~IResettable() = default;
   virtual void reset() = 0;
};

/// Something that runs: started, stopped and paused.
class IProcess
{
public:
   virtual ~IProcess() = default;
   virtual void start() = 0;
   virtual void stop() = 0;
   virtual void pause() = 0;
};

/// Knows its size in elements.
template<class T> class ISizeable
{
public:
   virtual ~ISizeable() = default;
   virtual T getSize() = 0;
};

/// Reads at any offset without a position of its own, so reads need no order.
template<class T> class IOffsetInputStream
{
public:
   virtual ~IOffsetInputStream() = default;
   /// Reads up to 'count' elements from 'offset'; answers how many were read.
   virtual U32 readAt(U32 offset, T* buffer, U32 count) = 0;
};

/// Reads that are issued now and completed later.
template<class T> class IAsyncInputStream
{
public:
   virtual ~IAsyncInputStream() = default;
   /// Starts a read of up to 'count' elements from 'offset' into 'buffer'; answers a handle for
   /// tryCompleteReadAt, or null when the read could not be issued.
   virtual void* issueReadAt(U32 offset, T* buffer, U32 count) = 0;
   /// Finishes the read of 'handle', waiting for it when 'wait' is set; false while it is still
   /// running. 'numRead' receives the elements read. The handle is gone once this answered true.
   virtual bool tryCompleteReadAt(void* handle, U32& numRead, bool wait) = 0;
};
