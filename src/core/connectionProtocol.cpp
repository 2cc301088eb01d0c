/*
 * Numbers outgoing packets and turns the peer's acknowledgement mask into one delivered-or-lost
 * verdict per data packet. buildSendPacketHeader publishes what was received so far;
 * receiveRawPacket checks a whole header before touching sequence state, then lets
 * settleAcknowledged report the verdicts and passes a new data body on. mLastSeqRecvdAtSend links
 * both directions by remembering what each sent packet told the peer. Senders must respect
 * windowFull, because that table has only 32 slots.
 */
#include "core/connectionProtocol.h"

#include "core/stream/bitStream.h"
#include "core/util/consoleSeam.h"

#include <cstring>

namespace
{
const U32 kSequenceBits = 9;
const U32 kSequenceHighBits = ~U32((1u << kSequenceBits) - 1);
const U32 kMaxAckBytes = 4;

/// Widens a 9-bit sequence to the full sequence nearest above 'reference'.
U32 widenSequence(U32 lowBits, U32 reference)
{
   // With reference 510, low bits 3 first give 3, which is below 510, so 512 is added and the
   // result is 515. Low bits equal to the reference's own return the reference itself.
   U32 full = lowBits | (reference & kSequenceHighBits);
   if (full < reference)
      full += 1u << kSequenceBits;
   return full;
}
} // namespace

bool ConnectionProtocol::logging = false;
U32 ConnectionProtocol::netBitsReceived = 0;

ConnectionProtocol::ConnectionProtocol()
    : mLastSeqRecvd(0), mHighestAckedSeq(0), mLastSendSeq(0), mAckMask(0), mConnectSequence(0),
      mLastRecvAckAck(0), mConnectionEstablished(false)
{
   std::memset(mLastSeqRecvdAtSend, 0, sizeof(mLastSeqRecvdAtSend));
}

const char* ConnectionProtocol::packetTypeName(S32 packetType)
{
   switch (packetType)
   {
   case DataPacket:
      return "DataPacket";
   case PingPacket:
      return "PingPacket";
   case AckPacket:
      return "AckPacket";
   default:
      return "";
   }
}

void ConnectionProtocol::buildSendPacketHeader(BitStream* stream, S32 packetType)
{
   // Rounds the unconfirmed span up to whole bytes: 9 sequences make (9 + 7) >> 3 = 2 bytes, none
   // make 0.
   U32 ackByteCount = (mLastSeqRecvd - mLastRecvAckAck + 7) >> 3;
   // A restored demo state could ask for more; the field and the mask have room for four bytes.
   if (ackByteCount > kMaxAckBytes)
      ackByteCount = kMaxAckBytes;
   // Pings and acknowledgements repeat the last data sequence and take no number of their own, so
   // nothing waits for their delivery.
   if (packetType == DataPacket)
      mLastSendSeq++;

   stream->putFlag(true);
   stream->writeIntBits(mConnectSequence & 1, 1);
   stream->writeIntBits(mLastSendSeq, kSequenceBits);
   stream->writeIntBits(mLastSeqRecvd, kSequenceBits);
   stream->writeIntBits(U32(packetType), 2);
   stream->writeIntBits(ackByteCount, 3);
   stream->writeIntBits(mAckMask, S32(ackByteCount * 8));

   if (logging)
      Con::normalPrintf("build hdr %d %d", S32(mLastSendSeq), packetType);
   if (packetType == DataPacket)
      mLastSeqRecvdAtSend[mLastSendSeq & 31] = mLastSeqRecvd;
}

Net::Error ConnectionProtocol::sendBareHeader(S32 packetType, const char* logFormat)
{
   U8 buffer[16];
   BitStream stream(buffer, sizeof(buffer));
   buildSendPacketHeader(&stream, packetType);
   if (logging)
      Con::normalPrintf(logFormat, S32(mLastSendSeq));
   return transmitPacket(&stream);
}

Net::Error ConnectionProtocol::sendPingPacket()
{
   return sendBareHeader(PingPacket, "send ping %d");
}

Net::Error ConnectionProtocol::sendAckPacket()
{
   return sendBareHeader(AckPacket, "send ack %d");
}

void ConnectionProtocol::receiveRawPacket(BitStream* stream)
{
   netBitsReceived = stream->totalSize();

   stream->getFlag();
   U32 connectBit = stream->readIntBits(1);
   U32 sequence = stream->readIntBits(kSequenceBits);
   U32 peerReceived = stream->readIntBits(kSequenceBits);
   U32 packetType = stream->readIntBits(2);
   U32 ackByteCount = stream->readIntBits(3);
   if (connectBit != (mConnectSequence & 1) || ackByteCount > kMaxAckBytes || packetType == InvalidPacketType)
      return;
   U32 receivedMask = stream->readIntBits(S32(ackByteCount * 8));
   // A datagram too short for its header is as malformed as one with a bad field.
   if (stream->hasError())
      return;

   // An old packet widens far upwards: with 100 as the last sequence, 99 becomes 611, exceeds 131
   // and is dropped. The limit of 31 also keeps the mask shift below the 32-bit width.
   U32 received = widenSequence(sequence, mLastSeqRecvd);
   if (received > mLastSeqRecvd + 31)
      return;
   U32 acknowledged = widenSequence(peerReceived, mHighestAckedSeq);
   if (acknowledged > mLastSendSeq)
      return;

   if (logging)
   {
      for (U32 missing = mLastSeqRecvd + 1; missing < received; missing++)
         Con::normalPrintf("Not recv %d", S32(missing));
      Con::normalPrintf("Recv %d %s", S32(received), packetTypeName(S32(packetType)));
   }

   // Going from 100 to 103, a mask of 1 becomes 1000 in binary, then 1001 with data: 101 and 102
   // stand as missing.
   mAckMask <<= received - mLastSeqRecvd;
   if (packetType == DataPacket)
      mAckMask |= 1;

   // Must run before mHighestAckedSeq moves, since the loop in settleAcknowledged starts just
   // above it.
   settleAcknowledged(acknowledged, receivedMask);
   // Caps the span at 32 sequences, as many as four mask bytes can describe.
   if (received - mLastRecvAckAck > 32)
      mLastRecvAckAck = received - 32;
   mHighestAckedSeq = acknowledged;

   if (packetType == PingPacket)
      sendAckPacket();
   stampSendTime();

   if (received == mLastSeqRecvd)
      return;
   // Set before the body is read, so a packet sent from acceptPacketBody already reports this one.
   mLastSeqRecvd = received;
   if (packetType == DataPacket)
      acceptPacketBody(stream);
}

void ConnectionProtocol::settleAcknowledged(U32 acknowledged, U32 receivedMask)
{
   for (U32 sequence = mHighestAckedSeq + 1; sequence <= acknowledged; sequence++)
   {
      // With acknowledged 12, mHighestAckedSeq 9 and mask 101 in binary, 10 has age 2 and arrived,
      // 11 is lost and 12 arrived. Ages from 32 up lie outside the mask and count as lost.
      U32 age = acknowledged - sequence;
      bool delivered = age < 32 && ((receivedMask >> age) & 1);
      settleNotify(delivered);
      if (logging)
         Con::normalPrintf("Ack %d %d", S32(sequence), delivered ? 1 : 0);
      if (!delivered)
         continue;
      // The peer has this packet, and with it the acknowledgements up to the sequence stored at
      // its sending, so those need no repeating.
      mLastRecvAckAck = mLastSeqRecvdAtSend[sequence & 31];
      if (!mConnectionEstablished)
      {
         mConnectionEstablished = true;
         onConnectionEstablished();
      }
   }
}

void ConnectionProtocol::saveDemoStartState(BitStream* stream)
{
   for (U32 entry : mLastSeqRecvdAtSend)
      stream->writeU32(entry);
   for (U32 field :
        {mLastSeqRecvd, mHighestAckedSeq, mLastSendSeq, mAckMask, mConnectSequence, mLastRecvAckAck})
      stream->writeU32(field);
   stream->writeByte(U8(mConnectionEstablished ? 1 : 0));
}

bool ConnectionProtocol::loadDemoStartState(BitStream* stream)
{
   for (U32& entry : mLastSeqRecvdAtSend)
      stream->readU32(entry);
   // Must keep the order of saveDemoStartState, as the values carry no tags.
   for (U32* field :
        {&mLastSeqRecvd, &mHighestAckedSeq, &mLastSendSeq, &mAckMask, &mConnectSequence, &mLastRecvAckAck})
      stream->readU32(*field);
   U8 established = 0;
   if (stream->readByte(established) && !stream->hasError())
      mConnectionEstablished = established != 0;
   return true;
}
