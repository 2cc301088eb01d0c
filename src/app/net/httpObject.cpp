#include "app/net/httpObject.h"

#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/util/consoleSeam.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_CONOBJECT(HTTPObject);
SIM_REF_TYPE(HTTPObject);
DefineSimCreateExport(HTTPObject);

namespace
{
/// Every text of a request is formatted into buffers of this size.
const U32 RequestBufferSize = 8192;

bool needsEscape(U8 byte)
{
   return byte <= 32 || byte >= 128 || std::strchr("\"#$%'+-_~", byte) != nullptr;
}

/// The length of the whole encoding of 'text'.
size_t encodedLength(const char* text)
{
   size_t length = 0;
   for (const U8* walk = reinterpret_cast<const U8*>(text); *walk; walk++)
      length += needsEscape(*walk) ? 3 : 1;
   return length;
}
} // namespace

void HTTPObject::urlEncode(char* destination, const char* text, U32 size)
{
   static const char hex[] = "0123456789ABCDEF";
   U32 at = 0;
   for (const U8* walk = reinterpret_cast<const U8*>(text); *walk && at + 4 <= size; walk++)
   {
      if (needsEscape(*walk))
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
   const String host = mAddress.subString(0, mAddress.findChar(':'));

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

void HTTPObject::handleConnected()
{
   SimObjectPtr<HTTPObject> alive(this);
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

U32 HTTPObject::consumeReceived(const U8* bytes, U32 count)
{
   return consumeLineBytes(bytes, count);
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
