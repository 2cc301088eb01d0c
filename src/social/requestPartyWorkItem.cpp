/*
 * Runs HTTP transfers through libcurl and reports their outcome by callback. performWork() sets
 * the options, blocks until the transfer ends, closes the body with a zero byte and then calls the
 * response callback, whether or not the transfer worked. While it blocks, libcurl calls the static
 * functions here to store the response, read the upload and pass on progress. A POST differs only
 * in its body: it fills in setBodyOptions(), and its form fields must be added before
 * performWork() runs. Nothing here locks the response streams, so they must be locked before the
 * work starts.
 */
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
// A longer chain makes the transfer fail, so it is reported with response code 0.
const long MaxRedirects = 6;
} // namespace

// --- GET --------------------------------------------------------------------------------------------------

RequestPartyGetWorkItem::RequestPartyGetWorkItem(const RequestParty& party, const char* url,
                                                 curl_slist* headers, StringTableEntry callbackName)
    : mCurl(curlLibrary()), mHandle(mCurl ? mCurl->easyInit() : nullptr), mUrl(url),
      mCertificateBundle(Con::readVariable(RequestParty::CertificateBundlePref)), mHeaders(headers),
      mFollowRedirect(party.followRedirect), mStreams(party.responseStreams), mCallbackName(callbackName),
      mRequestId(++gLastRequestId), mProgressCallback(party.progressCallback),
      mProgressData(party.progressData), mResponseCallback(party.responseCallback),
      mResponseData(party.responseData)
{
}

RequestPartyGetWorkItem::~RequestPartyGetWorkItem()
{
   if (!mCurl)
      return;
   // The derived destructor may have cleaned up and nulled the handle already; libcurl ignores a
   // null one. The header list goes last because libcurl does not copy it and the handle refers to
   // it.
   mCurl->easyCleanup(mHandle);
   mCurl->slistFreeAll(mHeaders);
}

void RequestPartyGetWorkItem::setOptions()
{
   // HTTPS peers and host names are verified, against the system's certificate store unless the
   // preference names another bundle.
   if (!mCertificateBundle.empty())
      mCurl->easySetopt(mHandle, CURLOPT_CAINFO, mCertificateBundle.c_str());
   mCurl->easySetopt(mHandle, CURLOPT_URL, mUrl.c_str());
   mCurl->easySetopt(mHandle, CURLOPT_HTTPHEADER, mHeaders);
   // libcurl reads this option as a long, so the bool must be widened before it is passed.
   mCurl->easySetopt(mHandle, CURLOPT_FOLLOWLOCATION, long(mFollowRedirect));
   mCurl->easySetopt(mHandle, CURLOPT_MAXREDIRS, MaxRedirects);
   mCurl->easySetopt(mHandle, CURLOPT_PROTOCOLS_STR, AllowedProtocols);
   mCurl->easySetopt(mHandle, CURLOPT_REDIR_PROTOCOLS_STR, AllowedProtocols);
   // Workers share the process with other threads: no signals for name look-up time-outs.
   mCurl->easySetopt(mHandle, CURLOPT_NOSIGNAL, 1L);
   // The pool has few workers; a silent server must not hold one for ever.
   mCurl->easySetopt(mHandle, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
   // The limit and the time work together: only a transfer that stays under the limit for the
   // whole time is ended, so a slow but moving download may run on.
   mCurl->easySetopt(mHandle, CURLOPT_LOW_SPEED_LIMIT, 1L);
   mCurl->easySetopt(mHandle, CURLOPT_LOW_SPEED_TIME, LowSpeedTimeSeconds);
   // libcurl keeps this pointer and writes to it during the transfer, so the text must live as
   // long as the handle.
   mCurl->easySetopt(mHandle, CURLOPT_ERRORBUFFER, mErrorText);
   setBodyOptions();

   // Progress calls are off by default in libcurl. They are turned on even when nobody wants
   // progress, because progress() is also where a running transfer learns that it should abort.
   mCurl->easySetopt(mHandle, CURLOPT_NOPROGRESS, 0L);
   mCurl->easySetopt(mHandle, CURLOPT_XFERINFODATA, this);
   mCurl->easySetopt(mHandle, CURLOPT_XFERINFOFUNCTION, &RequestPartyGetWorkItem::progress);

   // Converted to Stream* here because writeBody() casts the untyped pointer back to exactly that
   // type. The header stream keeps its MemStream type for the same reason.
   Stream* body = mStreams.isNull() ? nullptr : &mStreams->body;
   MemStream* headerLines = mStreams.isNull() ? nullptr : &mStreams->headers;
   if (body)
      body->seek(0);
   // Set even when the response is discarded: libcurl's default function would take the data
   // pointer for a C FILE.
   mCurl->easySetopt(mHandle, CURLOPT_WRITEFUNCTION, &RequestPartyGetWorkItem::writeBody);
   mCurl->easySetopt(mHandle, CURLOPT_WRITEDATA, body);
   if (headerLines)
   {
      headerLines->seek(0);
      mCurl->easySetopt(mHandle, CURLOPT_HEADERFUNCTION, &RequestPartyGetWorkItem::writeHeader);
      mCurl->easySetopt(mHandle, CURLOPT_HEADERDATA, headerLines);
   }
}

void RequestPartyGetWorkItem::performWork()
{
   if (mHandle)
   {
      setOptions();
      // An HTTP error status is still CURLE_OK here: a 404 page is stored like any other body and
      // reported with code 404.
      const CURLcode result = mCurl->easyPerform(mHandle);
      if (result == CURLE_OK)
      {
         long code = 0;
         mCurl->easyGetinfo(mHandle, CURLINFO_RESPONSE_CODE, &code);
         mResponseCode = S32(code);
      }
      else
         // A transfer cut off part way must not look like a success: it reports no response.
         Con::errorPrintf("RequestParty - transfer failed: %s",
                          mErrorText[0] ? mErrorText : mCurl->easyStrerror(result));
   }
   else
      Con::errorPrintf("RequestParty - transfer failed: %s", "libcurl could not make a handle");

   // Written after a failure too, since readers of the body count on the last byte being this
   // zero. A response without a body thus holds 1 byte.
   if (!mStreams.isNull())
      mStreams->body.writeByte(U8(0));
   // This comes last, as the receiver may release the streams for others once it is told that the
   // transfer is over.
   if (mResponseCallback)
      mResponseCallback(mResponseData, this, mRequestId, mResponseCode, mCallbackName);
}

int RequestPartyGetWorkItem::progress(void* data, curl_off_t downloadTotal, curl_off_t downloadNow,
                                      curl_off_t uploadTotal, curl_off_t uploadNow)
{
   // A result other than 0 makes libcurl end the transfer with an error, so performWork() still
   // reports it, with code 0.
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
   // A smaller count would make libcurl fail the transfer, so discarded bytes are reported as
   // taken.
   return size * count;
}

// libcurl calls this once for each complete header line, line end included. "A: 1" with its two
// line-end bytes is stored as 7 bytes, the closing zero among them. The stream is never null,
// because the function is set only when there is one.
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
   if (mCurl)
   {
      mCurl->easyCleanup(mHandle);
      // Nulled so that the base destructor does not clean up the same handle a second time.
      mHandle = nullptr;
      mCurl->mimeFree(mForm);
   }
   // Deleted after the handle, which was given this stream to read from.
   delete mUpload;
}

curl_mimepart* RequestPartyPostWorkItem::addFormPart(const char* name)
{
   if (!mHandle)
      return nullptr;
   // The form is made with the first field, so a null mForm tells setBodyOptions() that no field
   // was added.
   if (!mForm)
      mForm = mCurl->mimeInit(mHandle);
   curl_mimepart* part = mCurl->mimeAddpart(mForm);
   mCurl->mimeName(part, name);
   return part;
}

void RequestPartyPostWorkItem::addFormString(const char* name, const char* value)
{
   if (curl_mimepart* part = addFormPart(name))
      mCurl->mimeData(part, value, CURL_ZERO_TERMINATED);
}

void RequestPartyPostWorkItem::addFormFile(const char* name, const char* path, const char* contentType)
{
   if (curl_mimepart* part = addFormPart(name))
   {
      // libcurl reads the file while sending, not here, so it must still be there when the worker
      // runs.
      mCurl->mimeFiledata(part, path);
      mCurl->mimeType(part, contentType);
   }
}

// A form goes before an upload stream, and the empty body is the last resort.
void RequestPartyPostWorkItem::setBodyOptions()
{
   mCurl->easySetopt(mHandle, CURLOPT_POST, 1L);
   if (mForm)
      mCurl->easySetopt(mHandle, CURLOPT_MIMEPOST, mForm);
   else if (mUpload)
   {
      mCurl->easySetopt(mHandle, CURLOPT_READFUNCTION, &RequestPartyPostWorkItem::readUpload);
      mCurl->easySetopt(mHandle, CURLOPT_READDATA, mUpload);
      // The whole stream is announced as the length, while readUpload() starts at the current
      // position, so the upload must be handed over at position 0.
      mCurl->easySetopt(mHandle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(mUpload->totalSize()));
   }
   else
   {
      // Without a body set, libcurl would call its read function for one, which by default reads
      // standard input.
      mCurl->easySetopt(mHandle, CURLOPT_POSTFIELDS, "");
      mCurl->easySetopt(mHandle, CURLOPT_POSTFIELDSIZE, 0L);
   }
}

size_t RequestPartyPostWorkItem::readUpload(char* buffer, size_t size, size_t count, void* data)
{
   Stream* upload = static_cast<Stream*>(data);
   const U32 left = upload->totalSize() - upload->tell();
   // The smaller of libcurl's room and what is left: 100000 bytes with room for 65536 go out as
   // 65536 and then 34464. A further call gives 0, which means the end.
   const U32 n = size * count < left ? U32(size * count) : left;
   return upload->readBytes(n, buffer) ? n : 0;
}
