#include "social/requestPartyWorkItem.h"

#include "core/stream/memStream.h"
#include "core/util/consoleSeam.h"

#include <cstdlib>
#include <cstring>

namespace
{
/// Ids of the process's requests: 1 for the first. Main thread only.
U32 gLastRequestId = 0;

/// Requests reach only web servers: no other scheme, also not through a redirect.
const char* const AllowedProtocols = "http,https";
const long MaxRedirects = 6;
} // namespace

// --- GET --------------------------------------------------------------------------------------------------

RequestPartyGetWorkItem::RequestPartyGetWorkItem(const RequestParty& party, const char* url,
                                                 curl_slist* headers, StringTableEntry callbackName)
    : mHandle(curl_easy_init()), mUrl(url),
      mCertificateBundle(Con::readVariable(RequestParty::CertificateBundlePref)), mHeaders(headers),
      mFollowRedirect(party.followRedirect), mStreams(party.responseStreams), mCallbackName(callbackName),
      mRequestId(++gLastRequestId), mProgressCallback(party.progressCallback),
      mProgressData(party.progressData), mResponseCallback(party.responseCallback),
      mResponseData(party.responseData)
{
}

RequestPartyGetWorkItem::~RequestPartyGetWorkItem()
{
   curl_easy_cleanup(mHandle);
   curl_slist_free_all(mHeaders);
}

void RequestPartyGetWorkItem::setOptions()
{
   // HTTPS peers and host names are verified, against the system's certificate store unless the
   // preference names another bundle.
   if (!mCertificateBundle.empty())
      curl_easy_setopt(mHandle, CURLOPT_CAINFO, mCertificateBundle.c_str());
   curl_easy_setopt(mHandle, CURLOPT_URL, mUrl.c_str());
   curl_easy_setopt(mHandle, CURLOPT_HTTPHEADER, mHeaders);
   curl_easy_setopt(mHandle, CURLOPT_FOLLOWLOCATION, long(mFollowRedirect));
   curl_easy_setopt(mHandle, CURLOPT_MAXREDIRS, MaxRedirects);
   curl_easy_setopt(mHandle, CURLOPT_PROTOCOLS_STR, AllowedProtocols);
   curl_easy_setopt(mHandle, CURLOPT_REDIR_PROTOCOLS_STR, AllowedProtocols);
   // Workers share the process with other threads: no signals for name look-up time-outs.
   curl_easy_setopt(mHandle, CURLOPT_NOSIGNAL, 1L);
   // The pool has few workers; a silent server must not hold one for ever.
   curl_easy_setopt(mHandle, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
   curl_easy_setopt(mHandle, CURLOPT_LOW_SPEED_LIMIT, 1L);
   curl_easy_setopt(mHandle, CURLOPT_LOW_SPEED_TIME, LowSpeedTimeSeconds);
   curl_easy_setopt(mHandle, CURLOPT_ERRORBUFFER, mErrorText);
   setBodyOptions();

   curl_easy_setopt(mHandle, CURLOPT_NOPROGRESS, 0L);
   curl_easy_setopt(mHandle, CURLOPT_XFERINFODATA, this);
   curl_easy_setopt(mHandle, CURLOPT_XFERINFOFUNCTION, &RequestPartyGetWorkItem::progress);

   Stream* body = mStreams.isNull() ? nullptr : &mStreams->body;
   MemStream* headerLines = mStreams.isNull() ? nullptr : &mStreams->headers;
   if (body)
      body->seek(0);
   curl_easy_setopt(mHandle, CURLOPT_WRITEFUNCTION, &RequestPartyGetWorkItem::writeBody);
   curl_easy_setopt(mHandle, CURLOPT_WRITEDATA, body);
   if (headerLines)
   {
      headerLines->seek(0);
      curl_easy_setopt(mHandle, CURLOPT_HEADERFUNCTION, &RequestPartyGetWorkItem::writeHeader);
      curl_easy_setopt(mHandle, CURLOPT_HEADERDATA, headerLines);
   }
}

void RequestPartyGetWorkItem::performWork()
{
   if (mHandle)
   {
      setOptions();
      const CURLcode result = curl_easy_perform(mHandle);
      if (result == CURLE_OK)
      {
         long code = 0;
         curl_easy_getinfo(mHandle, CURLINFO_RESPONSE_CODE, &code);
         mResponseCode = S32(code);
      }
      else
         // A transfer cut off part way must not look like a success: it reports no response.
         Con::errorPrintf("RequestParty - transfer failed: %s",
                          mErrorText[0] ? mErrorText : curl_easy_strerror(result));
   }
   else
      Con::errorPrintf("RequestParty - transfer failed: %s", "libcurl could not make a handle");

   if (!mStreams.isNull())
      mStreams->body.writeByte(U8(0));
   if (mResponseCallback)
      mResponseCallback(mResponseData, this, mRequestId, mResponseCode, mCallbackName);
}

int RequestPartyGetWorkItem::progress(void* data, curl_off_t downloadTotal, curl_off_t downloadNow,
                                      curl_off_t uploadTotal, curl_off_t uploadNow)
{
   if (RequestParty::transfersAborted())
      return 1;
   RequestPartyGetWorkItem* item = static_cast<RequestPartyGetWorkItem*>(data);
   if (item->mProgressCallback)
      item->mProgressCallback(item->mProgressData, item, item->mRequestId, F64(downloadTotal),
                              F64(downloadNow), F64(uploadTotal), F64(uploadNow));
   return 0;
}

size_t RequestPartyGetWorkItem::writeBody(char* bytes, size_t size, size_t count, void* stream)
{
   if (stream)
      static_cast<Stream*>(stream)->writeBytes(U32(size * count), bytes);
   return size * count;
}

size_t RequestPartyGetWorkItem::writeHeader(char* bytes, size_t size, size_t count, void* stream)
{
   MemStream* headers = static_cast<MemStream*>(stream);
   // Every response of a redirect chain, and an interim "100 Continue", starts with its status
   // line: the headers kept are those of the last response.
   if (size * count >= 5 && std::memcmp(bytes, "HTTP/", 5) == 0)
      std::free(headers->takeBuffer());
   headers->writeBytes(U32(size * count), bytes);
   headers->writeByte(U8(0));
   return size * count;
}

// --- POST -------------------------------------------------------------------------------------------------

RequestPartyPostWorkItem::RequestPartyPostWorkItem(const RequestParty& party, const char* url,
                                                   curl_slist* headers, StringTableEntry callbackName,
                                                   Stream* upload)
    : RequestPartyGetWorkItem(party, url, headers, callbackName), mUpload(upload)
{
}

RequestPartyPostWorkItem::~RequestPartyPostWorkItem()
{
   // The form outlives the handle that sends it.
   curl_easy_cleanup(mHandle);
   mHandle = nullptr;
   curl_mime_free(mForm);
   delete mUpload;
}

curl_mimepart* RequestPartyPostWorkItem::addFormPart(const char* name)
{
   if (!mForm)
      mForm = curl_mime_init(mHandle);
   curl_mimepart* part = curl_mime_addpart(mForm);
   curl_mime_name(part, name);
   return part;
}

void RequestPartyPostWorkItem::addFormString(const char* name, const char* value)
{
   curl_mime_data(addFormPart(name), value, CURL_ZERO_TERMINATED);
}

void RequestPartyPostWorkItem::addFormFile(const char* name, const char* path, const char* contentType)
{
   curl_mimepart* part = addFormPart(name);
   curl_mime_filedata(part, path);
   curl_mime_type(part, contentType);
}

void RequestPartyPostWorkItem::setBodyOptions()
{
   curl_easy_setopt(mHandle, CURLOPT_POST, 1L);
   if (mForm)
      curl_easy_setopt(mHandle, CURLOPT_MIMEPOST, mForm);
   else if (mUpload)
   {
      curl_easy_setopt(mHandle, CURLOPT_READFUNCTION, &RequestPartyPostWorkItem::readUpload);
      curl_easy_setopt(mHandle, CURLOPT_READDATA, mUpload);
      curl_easy_setopt(mHandle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(mUpload->totalSize()));
   }
   else
   {
      curl_easy_setopt(mHandle, CURLOPT_POSTFIELDS, "");
      curl_easy_setopt(mHandle, CURLOPT_POSTFIELDSIZE, 0L);
   }
}

size_t RequestPartyPostWorkItem::readUpload(char* buffer, size_t size, size_t count, void* data)
{
   Stream* upload = static_cast<Stream*>(data);
   const U32 left = upload->totalSize() - upload->tell();
   const U32 n = size * count < left ? U32(size * count) : left;
   return upload->readBytes(n, buffer) ? n : 0;
}
