#pragma once

// HTTPObject: a TCPObject that, given a server address, a path and an optional query, connects and
// sends one HTTP/1.1 request once the connection stands. The response is not parsed: every line of
// it reaches the script through "onLine", and "onDisconnect" marks its end. Requests ask the server
// to close the connection after answering, so that end comes at once.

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
   /// '%' and two upper-case hex digits. Copying stops when fewer than four bytes of room remain.
   static void urlEncode(char* destination, const char* text, U32 size);

   /// One step of line splitting; answers the bytes used.
   virtual U32 consumeLineBytes(const U8* bytes, U32 count);

   void handleConnected() override;
   void handleConnectFailed() override;
   void handleDisconnected() override;
   /// Every received byte goes to line splitting; an HTTPObject never dumps.
   U32 consumeReceived(const U8* bytes, U32 count) override;

private:
   void storeRequest(const char* address, const char* path, const char* query);
   /// Connects for the stored request, or refuses a request too long for its buffers (a cut one
   /// would reach the server as another request) with a console error.
   void connectIfWhole(const char* operation);
   /// The request line and headers; false when a piece does not fit its buffer.
   bool formRequest(String* request) const;
   void clearRequest();

   String mAddress;
   String mPath;
   String mQuery;
   String mPostData;
   bool mIsPost = false;
};
