#pragma once

// NetEvent: a small object that one end of a connection sends to the other and that acts when it
// arrives (remote commands, string-table entries, connection messages...). It travels in one of
// three guarantee kinds:
//
//    GuaranteedOrdered  resent until it arrives; acted on in the order it was posted
//    Guaranteed         resent until it arrives; acted on when it arrives
//    Unguaranteed       sent once; the sender learns whether it arrived
//
// An event is reference counted: a connection holds one reference while the event is queued, in
// flight or waiting, and an event is freed with its last reference. On the wire it is its class id
// within the connection's net class group followed by what pack writes; each event class is a
// console class of class type "event" (IMPLEMENT_CO_NETEVENT_V1) with a direction that says which
// end may send it.
//
// The queues themselves are fields of NetConnection; netEvent.cpp holds the connection's event
// section (NetConnection::writeEventSection and friends).

#include "console/consoleObject.h"
#include "core/util/permanentRecord.h"

class BitStream;
class NetConnection;

class NetEvent : public ConsoleObject
{
   typedef ConsoleObject Parent;

public:
   DECLARE_CONOBJECT(NetEvent);

   enum GuaranteeKind
   {
      GuaranteedOrdered = 0,
      Guaranteed = 1,
      Unguaranteed = 2,
   };

   /// Which end may send an event class (its class representation's event value).
   enum Direction
   {
      DirectionAny = 0,
      DirectionServerToClient = 1,
      DirectionClientToServer = 2,
   };

   /// Writes the event into a demo's start state; pack by default.
   virtual void writeForDemo(NetConnection* connection, BitStream* stream) { pack(connection, stream); }
   /// Writes the event's data for sending. Packing must not change the event: a connection may pack
   /// it more than once (to measure it, and again after a loss).
   virtual void pack(NetConnection* connection, BitStream* stream) = 0;
   /// Reads the data on arrival; a malformed one records the error on the connection
   /// (NetConnection::recordPacketError) and stops.
   virtual void unpack(NetConnection* connection, BitStream* stream) = 0;
   /// Acts on the receiving side.
   virtual void applyOnReceiver(NetConnection* connection) = 0;
   /// The event was put into a packet.
   virtual void onSent(NetConnection* connection) {}
   /// The packet that carried it arrived (true), or an unguaranteed event was lost (false).
   virtual void onDeliveryResult(NetConnection* connection, bool delivered) {}
   /// True for an ordered event that the connection's own messages may overtake while it has
   /// never been sent (script commands): a flood of them never delays the handshake.
   virtual bool mayBeOvertaken() const { return false; }
   /// True for the connection's own messages, which overtake such events.
   virtual bool overtakes() const { return false; }

   S32 guaranteeKind() const { return mGuaranteeKind; }
   /// The id of the connection the event arrived on.
   S32 sourceConnectionId() const { return mSourceId; }
   void setSourceConnectionId(S32 id) { mSourceId = id; }

protected:
   explicit NetEvent(GuaranteeKind kind = GuaranteedOrdered) : mGuaranteeKind(kind) {}

   S32 mGuaranteeKind;
   S32 mSourceId = -1;
};

/// One event in a connection's queue or list; notes come from a process-wide pool.
struct NetEventNote
{
   NetEvent* event;
   /// The ordered sequence; -1 for events that are not ordered.
   S32 sequence;
   NetEventNote* next;

   /// A note holding one reference on the event.
   static NetEventNote* take(NetEvent* event, S32 sequence);
   /// Drops the note's reference and gives the note back to the pool.
   static void free(NetEventNote* note);
};

/// Carries one connection message (NetConnection::applyConnectionMessage): kind (3 bits on the
/// wire), sequence (32) and ghost count (13).
class ConnectionMessageEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   DECLARE_CONOBJECT(ConnectionMessageEvent);

   ConnectionMessageEvent(U32 kind = 0, U32 sequence = 0, U32 ghostCount = 0);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void applyOnReceiver(NetConnection* connection) override;
   bool overtakes() const override { return true; }

private:
   U32 mKind;
   U32 mSequence;
   U32 mGhostCount;
};

/// The export fn<class>_create of an event class: a new event holding one reference for its
/// creator.
#define DefineNetEventCreateExport(className)                                                                \
   extern "C" KORVEX_EXPORT className* fn##className##_create()                                              \
   {                                                                                                         \
      className* event = new className();                                                                    \
      event->incRefCount();                                                                                  \
      return event;                                                                                          \
   }                                                                                                         \
   static EngineFunctionDefaults<void()> _fn##className##_createdefaults;                                    \
   static PermanentRecord<EngineFunctionInfo> _fn##className##_createFunctionInfo(                           \
       "create", engineTypeScope(className::staticGetType()), "", #className "* create()",                   \
       "fn" #className "_create", EngineFunctionTypeOf<className*()>::get(),                                 \
       &_fn##className##_createdefaults, (void*)&fn##className##_create, 0)
