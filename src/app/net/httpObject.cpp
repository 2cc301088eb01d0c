#include "app/net/httpObject.h"

#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/util/consoleSeam.h"
#include "platform/platformNet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

IMPLEMENT_CONOBJECT(HTTPObject);
SIM_REF_TYPE(HTTPObject);
DefineSimCreateExport(HTTPObject);

namespace
{
/// Every text of a request is formatted into buffers of this size.
const U32 RequestBufferSize = 8192;
/// A chunk-size or trailer line longer than this is not HTTP: the rest is taken as plain body.
const U32 LongestFramingLine = 1024;

/// Whether the byte at 'at' must be escaped. A '%' is escaped too, so a text that reads like an
/// escape reaches the server as the text it is.
bool needsEscape(const U8* at)
{
   const U8 byte = *at;
   return byte <= 32 || byte >= 128 || std::strchr("\"#$%'+-_~", byte) != nullptr;
}

/// The length of the whole encoding of 'text'.
size_t encodedLength(const char* text)
{
   size_t length = 0;
   for (const U8* walk = reinterpret_cast<const U8*>(text); *walk; walk++)
      length += needsEscape(walk) ? 3 : 1;
   return length;
}
} // namespace

void HTTPObject::urlEncode(char* destination, const char* text, U32 size)
{
   static const char hex[] = "0123456789ABCDEF";
   U32 at = 0;
   for (const U8* walk = reinterpret_cast<const U8*>(text); *walk && at + 4 <= size; walk++)
   {
      if (needsEscape(walk))
      {
         destination[at++] = '%';
         destination[at++] = hex[*walk >> 4];
         destination[at++] = hex[*walk & 15];
      }
      else
         destination[at++] = char(*walk);
   }
   destination[at] = 0;
}

void HTTPObject::storeRequest(const char* address, const char* path, const char* query)
{
   clearRequest();
   resetResponse();
   mAddress = address;
   mPath = path;
   mQuery = query ? query : "";
}

void HTTPObject::clearRequest()
{
   mAddress = String();
   mPath = String();
   mQuery = String();
   mPostData = String();
   mIsPost = false;
}

void HTTPObject::get(const char* address, const char* path, const char* query)
{
   storeRequest(address, path, query);
   connectIfWhole("get");
}

void HTTPObject::post(const char* address, const char* path, const char* query, const char* postData)
{
   storeRequest(address, path, query);
   mPostData = postData;
   mIsPost = true;
   connectIfWhole("post");
}

void HTTPObject::connectIfWhole(const char* operation)
{
   String request;
   if (!formRequest(&request))
   {
      Con::errorPrintf("HTTPObject::%s - the request is longer than %u bytes and is not sent", operation,
                       RequestBufferSize - 1);
      clearRequest();
      return;
   }
   connectTo(mAddress.chars());
}

bool HTTPObject::formRequest(String* request) const
{
   char target[RequestBufferSize];
   S32 length;
   if (mQuery.hasNoChars())
      length = std::snprintf(target, sizeof(target), "%s", mPath.chars());
   else
      length = std::snprintf(target, sizeof(target), "%s?%s", mPath.chars(), mQuery.chars());
   if (length < 0 || length >= S32(sizeof(target)))
      return false;
   char encoded[RequestBufferSize];
   urlEncode(encoded, target, sizeof(encoded));
   if (std::strlen(encoded) != encodedLength(target))
      return false;
   const String host = hostHeaderFor(mAddress.chars());

   char text[RequestBufferSize];
   if (mIsPost)
      length =
          std::snprintf(text, sizeof(text),
                        "POST %s HTTP/1.1\r\nHost: %s\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                        "Content-Length: %u\r\nConnection: close\r\n\r\n",
                        encoded, host.chars(), mPostData.byteLength());
   else
      length = std::snprintf(text, sizeof(text), "GET %s HTTP/1.1\r\nHost: %s\r\nConnection: close\r\n\r\n",
                             encoded, host.chars());
   if (length < 0 || length >= S32(sizeof(text)))
      return false;
   *request = text;
   return true;
}

String HTTPObject::hostHeaderFor(const char* address)
{
   Net::AddressText parts;
   if (Net::splitAddressText(address, parts) != Net::NoError)
   {
      const String text(address);
      return text.subString(0, text.findChar(':'));
   }
   if (!std::strchr(parts.host, ':'))
      return String(parts.host);
   // A colon inside the host: an IPv6 literal, which needs its brackets, and then its port.
   return String::formatted("[%s]:%s", parts.host,
                            parts.port[0] ? parts.port
                                          : String::formatted("%u", U32(Net::DefaultPort)).chars());
}

void HTTPObject::handleConnected()
{
   SimObjectPtr<HTTPObject> alive(this);
   resetResponse();
   Parent::handleConnected();
   if (!alive)
      return;
   // get and post connect only for a request that fits its buffers.
   String request;
   if (!formRequest(&request))
      return;
   send(reinterpret_cast<const U8*>(request.chars()), request.byteLength());
   if (mIsPost)
      send(reinterpret_cast<const U8*>(mPostData.chars()), mPostData.byteLength());
}

void HTTPObject::handleConnectFailed()
{
   clearRequest();
   Parent::handleConnectFailed();
}

void HTTPObject::handleDisconnected()
{
   clearRequest();
   Parent::handleDisconnected();
}

void HTTPObject::resetResponse()
{
   mPhase = Head;
   mStatusSeen = false;
   mInterim = false;
   mChunked = false;
   mChunkRemaining = 0;
   mFramingLine = String();
}

void HTTPObject::deliverLine(const char* line)
{
   if (mPhase == Head)
   {
      if (!mStatusSeen)
      {
         // "HTTP/1.1 100 Continue" and the like come before the real response.
         const char* code = std::strchr(line, ' ');
         mInterim = std::strncmp(line, "HTTP/", 5) == 0 && code && code[1] == '1';
         mStatusSeen = true;
      }
      else if (!line[0])
      {
         if (mInterim)
            resetResponse();
         else
            mPhase = mChunked ? ChunkSize : Body;
      }
      else if (strncasecmp(line, "Transfer-Encoding:", 18) == 0)
         mChunked = strcasestr(line + 18, "chunked") != nullptr;
   }
   Parent::deliverLine(line);
}

U32 HTTPObject::consumeReceived(const U8* bytes, U32 count)
{
   if (mPhase == Head || mPhase == Body)
      return consumeLineBytes(bytes, count);
   return consumeChunked(bytes, count);
}

bool HTTPObject::takeFramingLine(const U8* bytes, U32 count, U32& used)
{
   const U8* end = static_cast<const U8*>(std::memchr(bytes, '\n', count));
   used = end ? U32(end - bytes) + 1 : count;
   mFramingLine += String(reinterpret_cast<const char*>(bytes), end ? used - 1 : used);
   return end != nullptr;
}

U32 HTTPObject::consumeChunked(const U8* bytes, U32 count)
{
   U32 used = 0;
   switch (mPhase)
   {
   case ChunkData:
   {
      used = consumeLineBytes(bytes, std::min(count, mChunkRemaining));
      mChunkRemaining -= used;
      if (mChunkRemaining == 0)
         mPhase = ChunkEnd;
      return used;
   }
   case ChunkSize:
   case ChunkEnd:
   case Trailer:
      if (takeFramingLine(bytes, count, used))
      {
         if (mPhase == ChunkEnd)
            mPhase = ChunkSize;
         else if (mPhase == ChunkSize)
            finishSizeLine();
         else if (mFramingLine.hasNoChars() || mFramingLine == "\r")
            // The trailer's fields are not shown; what could follow the message is.
            mPhase = Body;
         mFramingLine = String();
      }
      else if (mFramingLine.byteLength() > LongestFramingLine)
      {
         mPhase = Body;
         const String taken = mFramingLine;
         mFramingLine = String();
         consumeLineBytes(reinterpret_cast<const U8*>(taken.chars()), taken.byteLength());
      }
      return used;
   default:
      return consumeLineBytes(bytes, count);
   }
}

void HTTPObject::finishSizeLine()
{
   const char* text = mFramingLine.chars();
   char* end = nullptr;
   const unsigned long size = std::strtoul(text, &end, 16);
   const bool valid = end != text &&
                      (*end == 0 || *end == ';' || *end == '\r' || *end == ' ' || *end == '\t') &&
                      size <= 0x7FFFFFFFul;
   if (!valid)
   {
      // Not chunk framing after all: the body is shown as it came.
      mPhase = Body;
      String line = mFramingLine;
      if (line.byteLength() > 0 && line.chars()[line.byteLength() - 1] == '\r')
         line = line.subString(0, S32(line.byteLength() - 1));
      Parent::deliverLine(line.chars());
      return;
   }
   mChunkRemaining = U32(size);
   mPhase = size == 0 ? Trailer : ChunkData;
}

U32 HTTPObject::consumeLineBytes(const U8* bytes, U32 count)
{
   return splitLine(bytes, count);
}

DefineSimMethod(HTTPObject, get, void, (const char* Address, const char* requirstURI, const char* query),
                (""), 4, 5, "")
{
   object->get(Address, requirstURI, query);
}

DefineSimMethod(HTTPObject, post, void,
                (const char* Address, const char* requirstURI, const char* query, const char* post), , 6, 6,
                "")
{
   object->post(Address, requirstURI, query, post);
}
