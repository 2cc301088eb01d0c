#pragma once

// The two smallest users of the connection layer, for scripts that probe it: SimpleNetObject, a
// ghosted object whose message every client receives (and prints as "Got message: %s"), and
// SimpleMessageEvent, an event that carries one message to the other end of a connection (printed
// there as "RMSG <connection id>  <message>").

#include "sim/netEvent.h"
#include "sim/netObject.h"

class SimpleNetObject : public NetObject
{
   typedef NetObject Parent;

public:
   DECLARE_CONOBJECT(SimpleNetObject);

   /// The longest message; longer ones are cut to it, as they would be on the wire.
   static const U32 MaxMessageLength = 255;

   SimpleNetObject();

   /// Sets the message and flags it for sending.
   void setMessage(const char* message);
   const char* message() const { return mMessage; }

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

private:
   char mMessage[MaxMessageLength + 1];
};

class SimpleMessageEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   DECLARE_CONOBJECT(SimpleMessageEvent);

   explicit SimpleMessageEvent(const char* message = nullptr);
   ~SimpleMessageEvent() override;
   SimpleMessageEvent(const SimpleMessageEvent&) = delete;
   SimpleMessageEvent& operator=(const SimpleMessageEvent&) = delete;

   void pack(NetConnection* connection, BitStream* stream) override;
   void writeForDemo(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void applyOnReceiver(NetConnection* connection) override;

   const char* message() const { return mMessage; }

private:
   char* mMessage = nullptr;
};
