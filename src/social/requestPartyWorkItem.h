#pragma once

// The work items of web requests: each runs one libcurl transfer on a pool worker with its own easy
// handle. Everything a transfer needs is copied into the item when it is made on the main thread,
// so later changes to the RequestParty do not touch requests already made.

#include "core/strings/internTable.h"
#include "platform/threads/threadPool.h"
#include "social/requestParty.h"

#include "social/curlLibrary.h"

#include <string>

class Stream;

class RequestPartyGetWorkItem : public ThreadPool::WorkItem
{
public:
   /// Connecting may take at most this many seconds.
   static const long ConnectTimeoutSeconds = 20;
   /// A transfer slower than one byte a second for this long ends as failed.
   static const long LowSpeedTimeSeconds = 60;

   /// Takes the header list; takes the next request id and makes the easy handle.
   RequestPartyGetWorkItem(const RequestParty& party, const char* url, curl_slist* headers,
                           StringTableEntry callbackName);
   ~RequestPartyGetWorkItem() override;

   void performWork() override;

   U32 requestId() const { return mRequestId; }
   /// 0 until the transfer has ended, and after a transfer that failed.
   S32 responseCode() const { return mResponseCode; }
   /// The streams the response is written into, null when it is discarded.
   RequestResponseStreams* responseStreams() const { return mStreams.ptr(); }

protected:
   /// Sets the options of the request's body; a GET has none.
   virtual void setBodyOptions() {}

   /// Null, with a null handle, when libcurl could not be opened.
   const CurlLibrary* mCurl;
   CURL* mHandle;

private:
   static int progress(void* item, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t uploadTotal,
                       curl_off_t uploadNow);
   static size_t writeBody(char* bytes, size_t size, size_t count, void* stream);
   static size_t writeHeader(char* bytes, size_t size, size_t count, void* stream);
   void setOptions();

   // Plain standard text: the worker owns it alone, without the engine's shared text counts.
   std::string mUrl;
   std::string mCertificateBundle;
   curl_slist* mHeaders;
   bool mFollowRedirect;
   S32 mResponseCode = 0;
   ThreadSafeRef<RequestResponseStreams> mStreams;
   StringTableEntry mCallbackName;
   U32 mRequestId;
   RequestParty::ProgressCallback mProgressCallback;
   void* mProgressData;
   RequestParty::ResponseCallback mResponseCallback;
   void* mResponseData;
   char mErrorText[CURL_ERROR_SIZE] = {};
};

class RequestPartyPostWorkItem : public RequestPartyGetWorkItem
{
public:
   /// 'upload' (taken over) is the body when there is no form; with neither the body is empty.
   RequestPartyPostWorkItem(const RequestParty& party, const char* url, curl_slist* headers,
                            StringTableEntry callbackName, Stream* upload);
   ~RequestPartyPostWorkItem() override;

   /// Appends a form field with the text as its value.
   void addFormString(const char* name, const char* value);
   /// Appends a form field with the file's contents, sent under the content type.
   void addFormFile(const char* name, const char* path, const char* contentType);

protected:
   void setBodyOptions() override;

private:
   static size_t readUpload(char* buffer, size_t size, size_t count, void* stream);
   curl_mimepart* addFormPart(const char* name);

   curl_mime* mForm = nullptr;
   Stream* mUpload;
};
