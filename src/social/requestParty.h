#pragma once

// The web-request core: HTTP and HTTPS GET and POST requests through libcurl on the workers of the
// "GLOBAL" thread pool. A RequestParty holds what every request of one owner shares (base URI,
// formats, extra headers, callbacks, where the response lands). get and post build the whole URL,
// header list and body on the calling (main) thread, pack them into one work item and queue it;
// the item runs the transfer with its own libcurl handle and reports progress and completion
// through two plain callbacks on the worker thread, whose receiver hands them to the main thread.

#include "core/strings/internTable.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "platform/threads/threadSafeRefCount.h"
#include "social/requestResponseStreams.h"

class RequestPartyGetWorkItem;

/// A name/value source for query parameters and extra headers.
class HTTEnumerator
{
public:
   virtual ~HTTEnumerator() = default;
   /// The value of that name, or null.
   virtual const char* lookup(const char* name) = 0;
   /// Token 0 starts from the first pair; each call answers a non-zero token with the next pair,
   /// or 0 when none is left. The texts stay valid until the next call.
   virtual U32 next(const char** name, const char** value, U32 token) = 0;
};

/// One entry of a POST body.
struct RequestFormEntry
{
   enum Kind
   {
      StringField = 0,
      FileField = 1,
      RawData = 2,
      FileData = 3,
   };
   U32 kind = StringField;
   String name;
   String contentType;
   /// The field's value, the file's path, or the raw data.
   String data;
};

class RequestParty : public ThreadSafeRefCount<RequestParty>
{
public:
   /// Both run on the worker thread. The amounts are in bytes as libcurl reports them.
   typedef void (*ProgressCallback)(void* data, RequestPartyGetWorkItem* item, U32 requestId,
                                    F64 downloadTotal, F64 downloadNow, F64 uploadTotal, F64 uploadNow);
   typedef void (*ResponseCallback)(void* data, RequestPartyGetWorkItem* item, U32 requestId,
                                    S32 responseCode, StringTableEntry callbackName);

   struct Header
   {
      String name;
      String value;
   };

   /// The preference naming a CA bundle for HTTPS instead of the system's certificate store.
   static const char* const CertificateBundlePref;

   /// Lets transfers run; once, before any request. libcurl itself is opened and started with every
   /// feature by the first request or escape that needs it (curlLibrary.h).
   static void initGlobal();
   /// libcurl's global clean-up when it was started; once, after the thread pool has stopped taking
   /// work.
   static void shutdownGlobal();
   /// Makes every running and later transfer end at its next progress report (the process quits);
   /// initGlobal lets transfers run again.
   static void abortTransfers();
   static bool transfersAborted();

   /// Queues a GET of baseURI + path with the parameters as its query; answers the request id.
   U32 get(const char* path, HTTEnumerator* parameters, HTTEnumerator* extraHeaders,
           StringTableEntry callbackName);
   /// Queues a POST of baseURI + path with the body the form describes (none: an empty body);
   /// answers the request id, or -1 when a file-data body cannot be opened (no request is made).
   S32 post(const char* path, const Vector<RequestFormEntry>* form, HTTEnumerator* extraHeaders,
            StringTableEntry callbackName);

   /// Replaces the value of the header of exactly that name, or appends the pair.
   void setHeader(const char* name, const char* value);
   void clearHeader(const char* name);
   /// Index of the header of exactly that name, or -1.
   S32 findHeader(const char* name) const;
   const Vector<Header>& headers() const { return mHeaders; }

   static String HTTPEscape(const char* text);
   static String HTTPUnescape(const char* text);
   /// Percent-encoding of RFC 5849, section 3.6: only A-Z, a-z, 0-9, '-', '.', '_' and '~' stay.
   static String OAuthEscape(const char* text);
   /// Every '%' followed by two hex digits becomes the byte they give; anything else is copied.
   static String OAuthUnescape(const char* text);

   String baseURI;
   bool followRedirect = true;
   /// Sent as the content type when not empty (not owned).
   const char* requestFormat = nullptr;
   /// Sent as the accepted type when not empty (not owned).
   const char* responseFormat = nullptr;
   ProgressCallback progressCallback = nullptr;
   void* progressData = nullptr;
   ResponseCallback responseCallback = nullptr;
   void* responseData = nullptr;
   /// Where responses land; null discards them. Requests keep their own reference, so the streams
   /// outlive any owner that lets go of them during a transfer.
   ThreadSafeRef<RequestResponseStreams> responseStreams;

private:
   /// Content-Type (when 'withContentType'), Accept, the party's headers, then the extra ones.
   struct curl_slist* buildHeaderList(bool withContentType, HTTEnumerator* extraHeaders) const;
   /// Queues the item (or runs it here when there is no pool) and answers its id.
   static U32 queue(RequestPartyGetWorkItem* item);

   Vector<Header> mHeaders;
};

/// Walks a RequestParty's headers in insertion order.
class RequestHeaderIterator : public HTTEnumerator
{
public:
   explicit RequestHeaderIterator(const RequestParty& party) : mParty(party) {}
   const char* lookup(const char* name) override;
   U32 next(const char** name, const char** value, U32 token) override;

private:
   const RequestParty& mParty;
};
