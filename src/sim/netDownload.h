#pragma once

// The events of file download over a connection (the download state and its steps are
// NetConnection's, in netDownload.cpp). A client asks for up to 31 files at once; the server
// announces each file's size with connection message 5 and streams it in chunks of at most 63
// bytes, keeping 32 in flight. Wire forms:
//
//    FileDownloadRequestEvent   5 name count, then each name as a packed string (255 at most)
//    FileChunkEvent             6 length, then that many bytes; length 0: no such file
//
// Requests go only from a client to its server and chunks only the other way.

#include "sim/netEvent.h"

class FileDownloadRequestEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   DECLARE_CONOBJECT(FileDownloadRequestEvent);

   static const U32 MaxNames = 31;
   static const U32 NameBufferSize = 256;

   FileDownloadRequestEvent() : Parent(GuaranteedOrdered) {}
   /// A request for the first min(count, 31) names.
   FileDownloadRequestEvent(const String* names, U32 count);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void applyOnReceiver(NetConnection* connection) override;

private:
   U32 mNameCount = 0;
   char mNames[MaxNames][NameBufferSize] = {};
};

class FileChunkEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   DECLARE_CONOBJECT(FileChunkEvent);

   static const U32 MaxChunkSize = 63;

   FileChunkEvent() : Parent(GuaranteedOrdered) {}
   FileChunkEvent(const U8* data, U32 length);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void applyOnReceiver(NetConnection* connection) override;
   /// Each acknowledged chunk lets the sender post the next one.
   void onDeliveryResult(NetConnection* connection, bool delivered) override;

private:
   U8 mData[64] = {};
   U32 mLength = 0;
};
