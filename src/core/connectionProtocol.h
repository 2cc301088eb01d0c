#pragma once

// ConnectionProtocol: the packet layer under network connections. Every datagram of a connection
// starts with a small bit-packed header carrying sequence numbers and a mask of acknowledgements;
// from them the protocol learns, for each data packet it sent, whether it arrived or was lost,
// and tells the connection in send order. It resends nothing.
//
// Packet header, in bits (BitStream order):
//   1  game-packet flag, always 1
//   1  low bit of the connect sequence
//   9  sequence number (the last sent sequence, raised first for a data packet), modulo 512
//   9  last received sequence, modulo 512
//   2  packet type: 0 data, 1 ping, 2 acknowledgement (3 is invalid)
//   3  acknowledgement byte count n (at most 4)
//   8n the low 8n bits of the acknowledgement mask
// A data packet's body follows; ping and acknowledgement packets have none.

#include "platform/platformNet.h"
#include "platform/types.h"

class BitStream;

class ConnectionProtocol
{
public:
   enum PacketType
   {
      DataPacket = 0,
      PingPacket = 1,
      AckPacket = 2,
      InvalidPacketType = 3,
   };

   /// Connections keep sending no new data packets while more than this many are outstanding.
   static const U32 WindowSize = 29;

   /// Switches the packet-header log lines ("build hdr", "Recv", "Ack"...) on or off.
   static bool logging;
   /// Size in bytes of the last received packet, shown to scripts by the networking layer.
   static U32 netBitsReceived;

   ConnectionProtocol();
   virtual ~ConnectionProtocol() = default;

   /// The protocol state for demo recordings: the 32 table entries and six sequence fields as U32,
   /// then one byte, 1 when established.
   virtual void saveDemoStartState(BitStream* stream);
   virtual bool loadDemoStartState(BitStream* stream);
   /// Reads a received datagram's header; drops malformed and stale packets without changing any
   /// state; settles sent data packets, answers pings and hands new data packets on.
   virtual void receiveRawPacket(BitStream* stream);
   /// Sends the packet in the stream as one datagram.
   virtual Net::Error transmitPacket(BitStream* stream) = 0;
   /// Called for every accepted packet: the peer is alive.
   virtual void stampSendTime() = 0;
   /// Called once, when the peer first reports a data packet as delivered.
   virtual void onConnectionEstablished() = 0;
   /// The oldest outstanding data packet was delivered or lost.
   virtual void settleNotify(bool delivered) = 0;
   /// Reads the body of a new data packet; the stream stands after the header.
   virtual void acceptPacketBody(BitStream* stream) = 0;

   /// Writes the header of the next packet; the caller writes a data packet's body after it.
   void buildSendPacketHeader(BitStream* stream, S32 packetType = DataPacket);
   Net::Error sendPingPacket();
   Net::Error sendAckPacket();
   bool windowFull() const { return mLastSendSeq - mHighestAckedSeq > WindowSize; }

   static const char* packetTypeName(S32 packetType);

   U32 getLastSendSeq() const { return mLastSendSeq; }
   U32 getLastSeqRecvd() const { return mLastSeqRecvd; }
   U32 getHighestAckedSeq() const { return mHighestAckedSeq; }
   U32 getAckMask() const { return mAckMask; }
   bool isEstablished() const { return mConnectionEstablished; }

protected:
   /// Per data packet sent, at its sequence modulo 32: the last received sequence at that time.
   U32 mLastSeqRecvdAtSend[32];
   U32 mLastSeqRecvd;
   /// Our highest sequence that the peer has acknowledged or reported lost.
   U32 mHighestAckedSeq;
   U32 mLastSendSeq;
   /// Bit i set: the data packet of sequence mLastSeqRecvd - i arrived.
   U32 mAckMask;
   /// The connection attempt; only its low bit travels.
   U32 mConnectSequence;
   /// The oldest received sequence the peer may still need acknowledgements for.
   U32 mLastRecvAckAck;
   bool mConnectionEstablished;

private:
   Net::Error sendBareHeader(S32 packetType, const char* logFormat);
   void settleAcknowledged(U32 acknowledged, U32 receivedMask);
};
