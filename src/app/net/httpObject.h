#pragma once

// HTTPObject: a TCPObject that, given a server address, a path and an optional query, connects and
// sends one HTTP/1.1 request once the connection stands. Every line of the response (status line,
// headers, the empty line and the body) reaches the script through "onLine", and "onDisconnect"
// marks its end. A body sent in chunks is put back together first, so the script never sees the
// chunk sizes. Requests ask the server to close the connection after answering, so that end comes
// at once.

#include "app/net/tcpObject.h"
#include "core/util/str.h"

class HTTPObject : public TCPObject
{
   typedef TCPObject Parent;

public:
   DECLARE_CONOBJECT(HTTPObject);

   /// Stores the request and connects; a GET goes out once connected. A request longer than 8191
   /// bytes is refused with a console error, without connecting.
   void get(const char* address, const char* path, const char* query);
   /// As get; the request is a POST whose body is 'postData' as a form-encoded text.
   void post(const char* address, const char* path, const char* query, const char* postData);

   /// Copies 'text' into 'destination' (of 'size' bytes, zero-terminated), writing control
   /// characters, the blank, '"', '#', '$', '%', '\'', '+', '-', '_', '~' and bytes from 128 up as
   /// '%' and two upper-case hex digits; a '%' is escaped too, even when it already reads like an
   /// escape. Copying stops when fewer than four bytes of room remain.
   static void urlEncode(char* destination, const char* text, U32 size);

   /// One step of line splitting; answers the bytes used.
   virtual U32 consumeLineBytes(const U8* bytes, U32 count);

   void handleConnected() override;
   void handleConnectFailed() override;
   void handleDisconnected() override;
   /// Every received byte goes to line splitting, chunked bodies decoded first; an HTTPObject
   /// never dumps.
   U32 consumeReceived(const U8* bytes, U32 count) override;
   /// Watches the head of the response for the end of its headers and for chunked transfer.
   void deliverLine(const char* line) override;

   /// The Host header's value for an address as get and post take it: the host without its port,
   /// but an IPv6 literal in brackets with its port.
   static String hostHeaderFor(const char* address);

private:
   void storeRequest(const char* address, const char* path, const char* query);
   /// Connects for the stored request, or refuses a request too long for its buffers (a cut one
   /// would reach the server as another request) with a console error.
   void connectIfWhole(const char* operation);
   /// The request line and headers; false when a piece does not fit its buffer.
   bool formRequest(String* request) const;
   void clearRequest();
   /// Back to the start of a response.
   void resetResponse();
   /// One step through a chunked body: a size line, data, the line end after the data, or the
   /// trailer. Answers the bytes used.
   U32 consumeChunked(const U8* bytes, U32 count);
   /// Collects a line of the chunk framing; true once it is complete.
   bool takeFramingLine(const U8* bytes, U32 count, U32& used);
   void finishSizeLine();

   enum ResponsePhase
   {
      Head,
      Body,
      ChunkSize,
      ChunkData,
      ChunkEnd,
      Trailer,
   };

   String mAddress;
   String mPath;
   String mQuery;
   String mPostData;
   bool mIsPost = false;

   ResponsePhase mPhase = Head;
   bool mStatusSeen = false;
   bool mInterim = false;
   bool mChunked = false;
   U32 mChunkRemaining = 0;
   /// The framing line being collected (a chunk size or a trailer line).
   String mFramingLine;
};
