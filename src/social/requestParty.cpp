#include "social/requestParty.h"

#include "core/module.h"
#include "core/stream/fileStream.h"
#include "core/stream/memStream.h"
#include "core/util/consoleSeam.h"
#include "social/curlLibrary.h"
#include "social/requestPartyWorkItem.h"

#include <atomic>
#include <cstring>
#include <memory>

const char* const RequestParty::CertificateBundlePref = "pref::Net::CertificateBundle";

namespace
{
std::atomic<bool> gTransfersAborted{false};

/// At shutdown, before the thread pool waits for its workers, running transfers are told to end.
class RequestPartyModule : public Module
{
public:
   const char* moduleName() const override { return "RequestParty"; }
   void shutdown() override { RequestParty::abortTransfers(); }
};
RequestPartyModule gRequestPartyModule;

curl_slist* appendLine(curl_slist* list, const String& line)
{
   const CurlLibrary* curl = curlLibrary();
   return curl ? curl->slistAppend(list, line.chars()) : list;
}

curl_slist* appendPairs(curl_slist* list, HTTEnumerator* pairs)
{
   const char* name;
   const char* value;
   for (U32 token = pairs->next(&name, &value, 0); token; token = pairs->next(&name, &value, token))
      list = appendLine(list, String::formatted("%s: %s", name, value));
   return list;
}

bool isOAuthUnreserved(U8 c)
{
   return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '.' || c == '_' || c == '~';
}

S32 hexValue(char c)
{
   if (c >= '0' && c <= '9')
      return c - '0';
   if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
   if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
   return -1;
}
} // namespace

// --- process-wide -----------------------------------------------------------------------------------------

void RequestParty::initGlobal()
{
   // libcurl itself is opened and started by the first request that needs it.
   gTransfersAborted = false;
}

void RequestParty::shutdownGlobal()
{
   closeCurlLibrary();
}

void RequestParty::abortTransfers()
{
   gTransfersAborted = true;
}

bool RequestParty::transfersAborted()
{
   return gTransfersAborted;
}

// --- requests
// -----------------------------------------------------------------------------------------------

curl_slist* RequestParty::buildHeaderList(bool withContentType, HTTEnumerator* extraHeaders) const
{
   curl_slist* list = nullptr;
   if (withContentType && requestFormat && requestFormat[0])
      list = appendLine(list, String::formatted("Content-Type: %s", requestFormat));
   if (responseFormat && responseFormat[0])
      list = appendLine(list, String::formatted("Accept: %s", responseFormat));
   for (U32 i = 0; i < mHeaders.size(); i++)
      list = appendLine(list, mHeaders[i].name + ": " + mHeaders[i].value);
   if (extraHeaders)
      list = appendPairs(list, extraHeaders);
   return list;
}

U32 RequestParty::queue(RequestPartyGetWorkItem* item)
{
   ThreadSafeRef<ThreadPool::WorkItem> hold(item);
   const U32 id = item->requestId();
   if (ThreadPool* pool = ThreadPool::globalPool())
      pool->queueWorkItem(item);
   else
      item->performWork();
   return id;
}

U32 RequestParty::get(const char* path, HTTEnumerator* parameters, HTTEnumerator* extraHeaders,
                      StringTableEntry callbackName)
{
   String url = baseURI + path;
   if (parameters)
   {
      const char* name;
      const char* value;
      U32 index = 0;
      for (U32 token = parameters->next(&name, &value, 0); token;
           token = parameters->next(&name, &value, token))
      {
         const String escaped = HTTPEscape(value);
         url += String::formatted(index++ == 0 ? "?%s=%s" : "&%s=%s", name, escaped.chars());
      }
   }
   return queue(
       new RequestPartyGetWorkItem(*this, url.chars(), buildHeaderList(true, extraHeaders), callbackName));
}

S32 RequestParty::post(const char* path, const Vector<RequestFormEntry>* form, HTTEnumerator* extraHeaders,
                       StringTableEntry callbackName)
{
   curl_slist* headers = buildHeaderList(form == nullptr, extraHeaders);
   const RequestFormEntry* single =
       form && form->size() == 1 && form->first().kind >= RequestFormEntry::RawData ? &form->first()
                                                                                    : nullptr;
   Stream* upload = nullptr;
   if (single && single->kind == RequestFormEntry::RawData)
   {
      const U32 length = single->data.byteLength();
      upload = new MemStream(length > 16 ? length : 16, true, true);
      upload->writeBytes(length, single->data.chars());
      upload->seek(0);
   }
   else if (single)
   {
      upload = FileStream::openNew(single->data.chars(), Korvex::FS::File::Read);
      if (!upload)
      {
         if (const CurlLibrary* curl = curlLibrary())
            curl->slistFreeAll(headers);
         return -1;
      }
   }
   if (single)
      headers = appendLine(headers, String::formatted("Content-Type: %s", single->contentType.chars()));

   RequestPartyPostWorkItem* item =
       new RequestPartyPostWorkItem(*this, (baseURI + path).chars(), headers, callbackName, upload);
   for (U32 i = 0; form && !single && i < form->size(); i++)
   {
      const RequestFormEntry& entry = (*form)[i];
      if (entry.kind == RequestFormEntry::StringField)
         item->addFormString(entry.name.chars(), entry.data.chars());
      else if (entry.kind == RequestFormEntry::FileField)
         item->addFormFile(entry.name.chars(), entry.data.chars(), entry.contentType.chars());
   }
   return S32(queue(item));
}

// --- headers
// ------------------------------------------------------------------------------------------------

S32 RequestParty::findHeader(const char* name) const
{
   for (U32 i = 0; i < mHeaders.size(); i++)
      if (std::strcmp(mHeaders[i].name.chars(), name) == 0)
         return S32(i);
   return -1;
}

void RequestParty::setHeader(const char* name, const char* value)
{
   const S32 index = findHeader(name);
   if (index >= 0)
      mHeaders[U32(index)].value = value;
   else
      mHeaders.push_back(Header{name, value});
}

void RequestParty::clearHeader(const char* name)
{
   const S32 index = findHeader(name);
   if (index >= 0)
      mHeaders.erase(U32(index));
}

const char* RequestHeaderIterator::lookup(const char* name)
{
   const S32 index = mParty.findHeader(name);
   return index >= 0 ? mParty.headers()[U32(index)].value.chars() : nullptr;
}

U32 RequestHeaderIterator::next(const char** name, const char** value, U32 token)
{
   if (token >= mParty.headers().size())
      return 0;
   *name = mParty.headers()[token].name.chars();
   *value = mParty.headers()[token].value.chars();
   return token + 1;
}

// --- escaping
// -----------------------------------------------------------------------------------------------

String RequestParty::HTTPEscape(const char* text)
{
   const CurlLibrary* curl = curlLibrary();
   if (!curl)
      return String();
   // The handle argument has been unused since libcurl 7.82.
   char* escaped = curl->easyEscape(nullptr, text, 0);
   String result(escaped ? escaped : "");
   curl->free(escaped);
   return result;
}

String RequestParty::HTTPUnescape(const char* text)
{
   const CurlLibrary* curl = curlLibrary();
   if (!curl)
      return String();
   int length = 0;
   char* unescaped = curl->easyUnescape(nullptr, text, 0, &length);
   String result(unescaped ? unescaped : "", unescaped ? U32(length) : 0);
   curl->free(unescaped);
   return result;
}

String RequestParty::OAuthEscape(const char* text)
{
   static const char hex[] = "0123456789ABCDEF";
   String result;
   for (const U8* walk = reinterpret_cast<const U8*>(text ? text : ""); *walk; walk++)
      if (isOAuthUnreserved(*walk))
         result += char(*walk);
      else
      {
         const char escape[4] = {'%', hex[*walk >> 4], hex[*walk & 15], 0};
         result += escape;
      }
   return result;
}

String RequestParty::OAuthUnescape(const char* text)
{
   String result;
   for (const char* walk = text ? text : ""; *walk; walk++)
   {
      const S32 high = walk[0] == '%' ? hexValue(walk[1]) : -1;
      const S32 low = high >= 0 ? hexValue(walk[2]) : -1;
      if (low >= 0)
      {
         result += char(high * 16 + low);
         walk += 2;
      }
      else
         result += *walk;
   }
   return result;
}
