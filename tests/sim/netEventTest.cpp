// Net events: the event section between a sending and a receiving connection, packet by packet,
// with each packet delivered or lost as the test decides.

#include "sim/netEvent.h"
#include "console/scriptObjectTestSupport.h"
#include "sim/connectionStringCache.h"
#include "sim/netConnection.h"
#include "sim/netTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using NetTest::PacketBuffer;

namespace
{
/// What the test events did, in order.
std::vector<S32> gApplied;
// Kept by the sending side: the event's number and whether it was reported as delivered. gApplied
// above is the receiving side's record, so comparing the two shows when an event was applied and
// when it was confirmed.
std::vector<std::pair<S32, bool>> gResults;
// Constructed minus destroyed events. SetUp does not reset it, so a test takes the value at its
// start and compares against that instead of 0.
S32 gLiveEvents = 0;

/// An event carrying a number and 'padding' bytes of filler.
class NetTestEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   DECLARE_CONOBJECT(NetTestEvent);
   // The defaults allow construction without values, as is needed when an event is made first and
   // filled by unpack afterwards.
   explicit NetTestEvent(S32 value = 0, GuaranteeKind kind = GuaranteedOrdered, U32 padding = 0)
       : Parent(kind), mValue(value), mPadding(padding)
   {
      gLiveEvents++;
   }
   ~NetTestEvent() override { gLiveEvents--; }

   void pack(NetConnection*, BitStream* stream) override
   {
      // The payload is 4 bytes of value, 2 bytes of padding count and then the padding, so padding
      // 1000 makes 1006 bytes. The packet size tests rely on this sum. unpack must read the same
      // fields in the same order.
      stream->writeU32(mValue);
      stream->writeIntBits(mPadding, 16);
      for (U32 i = 0; i < mPadding; i++)
         stream->writeByte(U8(i));
   }
   void unpack(NetConnection*, BitStream* stream) override
   {
      stream->readU32(mValue);
      mPadding = stream->readIntBits(16);
      // The count comes from the packet and can be as high as 65535. Checking the stream for
      // errors ends the loop soon after a truncated packet runs out. The bytes are dropped;
      // reading them moves the stream to the next event.
      for (U32 i = 0; i < mPadding && !stream->hasError(); i++)
      {
         U8 byte = 0;
         stream->readByte(byte);
      }
   }
   void applyOnReceiver(NetConnection*) override { gApplied.push_back(mValue); }
   void onDeliveryResult(NetConnection*, bool delivered) override { gResults.push_back({mValue, delivered}); }

private:
   S32 mValue;
   U32 mPadding;
};

/// An event only a server may send.
class NetTestServerEvent : public NetTestEvent
{
   typedef NetTestEvent Parent;

public:
   DECLARE_CONOBJECT(NetTestServerEvent);
   // Guaranteed but not ordered, so it travels in the unordered part of the section and carries no
   // sequence number.
   explicit NetTestServerEvent(S32 value = 0) : Parent(value, Guaranteed) {}
};
} // namespace

IMPLEMENT_CO_NETEVENT_V1(NetTestEvent, NetEvent::DirectionAny);
// The direction registered here is what the receiving connection checks, giving "invalid
// direction" when the event comes from the wrong end.
IMPLEMENT_CO_NETEVENT_V1(NetTestServerEvent, NetEvent::DirectionServerToClient);

namespace
{
/// One packet written by the sender. One the test leaves unsettled is lost when it goes, as a
/// connection settles the packets still in flight, so that the events it carries are let go.
struct SentPacket
{
   // Uses the sender, so a packet must go before its connection does. The tests keep packets as
   // locals of the test body, which are destroyed before the fixture is torn down.
   ~SentPacket()
   {
      if (sender && !settled)
         sender->eventsLost(&note);
   }
   PacketBuffer buffer;
   PacketNotifyRecord note;
   NetConnection* sender = nullptr;
   bool settled = false;
};

class NetEventTest : public NetTest::NetFixture
{
protected:
   void SetUp() override
   {
      NetTest::NetFixture::SetUp();
      gApplied.clear();
      gResults.clear();
      // The two connections are not joined to each other. Bytes pass between them only when a test
      // calls read, and the sender learns the outcome only through settle.
      sender = SimTest::make<TestNetConnection>();
      receiver = SimTest::make<TestNetConnection>();
   }

   /// The sender writes its next packet (of 'size' bytes).
   std::unique_ptr<SentPacket> write(U32 size = 200)
   {
      auto packet = std::make_unique<SentPacket>();
      // 'size' is the packet's normal size and 1500 the most it can grow to. A single event of
      // 1006 bytes therefore still goes into a packet of 200, while a second one has to wait.
      packet->buffer.stream.attachBuffer(packet->buffer.bytes, S32(size), 1500);
      sender->writeEventSection(&packet->buffer.stream, &packet->note);
      packet->sender = sender;
      return packet;
   }
   /// The receiver reads it.
   void read(SentPacket& packet)
   {
      const S32 length = S32(packet.buffer.stream.tell());
      // A new stream over just the bytes written, so the receiver cannot read past them and the
      // same packet can be read more than once.
      BitStream stream(packet.buffer.bytes, length);
      // The last error belongs to the class, not to one packet. Resetting it makes whatever a test
      // finds afterwards the result of this read.
      NetConnection::recordPacketError("%s", "");
      receiver->readEventSection(&stream);
   }
   void settle(SentPacket& packet, bool delivered)
   {
      // Set first, so that the destructor does not settle the same packet a second time.
      packet.settled = true;
      if (delivered)
         sender->eventsDelivered(&packet.note);
      else
         sender->eventsLost(&packet.note);
   }
   /// A whole packet, delivered or lost.
   void transfer(bool delivered, U32 size = 200)
   {
      auto packet = write(size);
      if (delivered)
         read(*packet);
      settle(*packet, delivered);
   }
   void post(S32 value, NetEvent::GuaranteeKind kind = NetEvent::GuaranteedOrdered, U32 padding = 0)
   {
      EXPECT_TRUE(sender->queueNetEvent(new NetTestEvent(value, kind, padding)));
   }
   static U32 eventClassId(const char* className)
   {
      return U32(AbstractClassRep::findByName(className)->mClassId[0]);
   }
   // The width follows from the number of event classes registered in the program, so tests that
   // read or write packets by hand ask for it instead of fixing a number.
   static U32 eventIdBits()
   {
      return AbstractClassRep::netClassBitSize(0, AbstractClassRep::NetClassTypeEvent);
   }

   TestNetConnection* sender = nullptr;
   TestNetConnection* receiver = nullptr;
};
} // namespace

TEST_F(NetEventTest, ConsecutiveOrderedEventsCarryTheirSequenceOnlyOnce)
{
   post(10);
   post(11);
   post(12);
   auto packet = write();
   BitStream& stream = packet->buffer.stream;
   // Goes back to the start of the written packet, to check its layout bit by bit without a
   // receiver.
   stream.setBitPosition(0);
   EXPECT_FALSE(stream.getFlag()) << "no unordered events";
   for (S32 value = 10; value <= 12; value++)
   {
      EXPECT_TRUE(stream.getFlag());
      // The flag says that the sequence is one more than that of the event before it. The first
      // event has none before it, so its flag is false and seven bits of sequence follow, here 0.
      const bool inOrder = stream.getFlag();
      EXPECT_EQ(inOrder, value != 10);
      if (!inOrder)
      {
         EXPECT_EQ(stream.readIntBits(7), 0u);
      }
      EXPECT_EQ(stream.readIntBits(S32(eventIdBits())), eventClassId("NetTestEvent"));
      U32 read = 0;
      stream.readU32(read);
      EXPECT_EQ(S32(read), value);
      // The padding count, 0 here. It has to be read past, or the next flag would be taken from
      // the middle of this event.
      stream.readIntBits(16);
   }
   EXPECT_FALSE(stream.getFlag());
}

TEST_F(NetEventTest, OrderedEventsWaitForTheOnesBeforeThemAndAreConfirmedInOrder)
{
   post(0);
   post(1);
   // Carries 0 and 1, and is never read. The next packet holds 2 alone, which reaches the receiver
   // first.
   auto lost = write();
   post(2);
   auto later = write();
   read(*later);
   settle(*lost, false);
   settle(*later, true);
   EXPECT_TRUE(gApplied.empty()) << "2 waits for 0 and 1";
   EXPECT_TRUE(gResults.empty()) << "2 is delivered but not confirmed";

   // Sends 0 and 1 again. Once they arrive the receiver can also apply the 2 it was holding, and
   // the sender confirms the three in order although 2 was delivered earlier.
   transfer(true);
   EXPECT_EQ(gApplied, (std::vector<S32>{0, 1, 2}));
   EXPECT_EQ(gResults, (std::vector<std::pair<S32, bool>>{{0, true}, {1, true}, {2, true}}));
}

TEST_F(NetEventTest, SequencesAreWidenedAgainstTheNextOneExpected)
{
   // Brings the next expected sequence to 126, close to where the 7-bit number wraps at 128. The
   // payloads alone take 126 * 6 = 756 bytes, hence the packet of 1500.
   for (S32 value = 0; value < 126; value++)
      post(value, NetEvent::GuaranteedOrdered);
   transfer(true, 1500);
   ASSERT_EQ(gApplied.size(), 126u);
   gApplied.clear();

   // Sequence 130 travels as 2 and arrives before 126 to 129.
   for (S32 value = 126; value < 130; value++)
      post(value);
   auto lost = write();
   // 130 modulo 128 is 2. With 126 expected next, 2 lies behind, so it has to be read as 2 + 128 =
   // 130 and held until the four before it have come.
   post(130);
   auto early = write();
   read(*early);
   EXPECT_TRUE(gApplied.empty());
   settle(*lost, false);
   settle(*early, true);
   transfer(true);
   EXPECT_EQ(gApplied, (std::vector<S32>{126, 127, 128, 129, 130}));
}

TEST_F(NetEventTest, NoMoreThanTheWindowOfOrderedEventsIsInFlight)
{
   for (S32 value = 0; value < 130; value++)
      post(value);
   // The payloads of 130 events take 780 bytes, so the packet has room for them and it is the
   // window that stops at 126. The last four go only after settle has confirmed the first packet.
   auto packet = write(1500);
   read(*packet);
   EXPECT_EQ(gApplied.size(), 126u);
   settle(*packet, true);
   transfer(true, 1500);
   EXPECT_EQ(gApplied.size(), 130u);
}

TEST_F(NetEventTest, LostGuaranteedEventsGoFirstAndLostUnguaranteedOnesAreDropped)
{
   post(1, NetEvent::Guaranteed);
   post(2, NetEvent::Unguaranteed);
   transfer(false);
   // Only the unguaranteed event is reported lost. The guaranteed one goes back to the sender's
   // queue and gets no result until it is delivered.
   EXPECT_EQ(gResults, (std::vector<std::pair<S32, bool>>{{2, false}}));
   post(3, NetEvent::Guaranteed);
   transfer(true);
   // 1 comes before 3 although it had to be sent twice: a returned event is placed ahead of the
   // ones posted later.
   EXPECT_EQ(gApplied, (std::vector<S32>{1, 3}));
   EXPECT_EQ(gResults, (std::vector<std::pair<S32, bool>>{{2, false}, {1, true}, {3, true}}));
}

TEST_F(NetEventTest, ABadClassIdEndsThePacketAfterTheEventsBeforeIt)
{
   const U32 bits = eventIdBits();
   const U32 count = AbstractClassRep::netClassCount(0, AbstractClassRep::NetClassTypeEvent);
   // The bad id below has all its bits set, so it must not belong to a class. With five classes,
   // for example, ids take three bits and 7 is free; with eight, 7 would be a real class.
   ASSERT_LT(count, 1u << bits) << "every id of this width is a class";
   PacketBuffer packet;
   // An unordered event is a flag, the class id and the payload, with no sequence. A false flag
   // ends the list.
   packet.stream.putFlag(true);
   packet.stream.writeIntBits(eventClassId("NetTestEvent"), S32(bits));
   NetTestEvent(7).pack(nullptr, &packet.stream);
   packet.stream.putFlag(true);
   packet.stream.writeIntBits((1u << bits) - 1, S32(bits));
   packet.stream.putFlag(false);
   BitStream stream(packet.bytes, S32(packet.stream.tell()));
   receiver->readEventSection(&stream);
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet. (bad event class id)");
   EXPECT_EQ(gApplied, std::vector<S32>{7});
}

TEST_F(NetEventTest, EventsTravelOnlyInTheirDirection)
{
   EXPECT_TRUE(sender->queueNetEvent(new NetTestServerEvent(5)));
   auto packet = write();
   read(*packet);
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid Packet. (invalid direction)");
   EXPECT_TRUE(gApplied.empty());

   // Makes the receiver the client end of its connection, so a server's event is now acceptable.
   // The bytes are the same as before, and with no sequence in them a second reading is not taken
   // for a duplicate.
   receiver->setTypeFlag(NetConnection::ConnectionToServer);
   read(*packet);
   EXPECT_STREQ(NetConnection::lastPacketError(), "");
   EXPECT_EQ(gApplied, std::vector<S32>{5});
}

TEST_F(NetEventTest, AnOrderedSequenceWaitsOnlyOnce)
{
   PacketBuffer packet;
   packet.stream.putFlag(false);
   for (int copy = 0; copy < 2; copy++)
   {
      packet.stream.putFlag(true);
      packet.stream.putFlag(false);
      // The receiver expects 0, so sequence 5 cannot be applied and is held. The second copy then
      // meets one already waiting under the same number.
      packet.stream.writeIntBits(5, 7);
      packet.stream.writeIntBits(eventClassId("NetTestEvent"), S32(eventIdBits()));
      NetTestEvent(5).pack(nullptr, &packet.stream);
   }
   packet.stream.putFlag(false);
   BitStream stream(packet.bytes, S32(packet.stream.tell()));
   receiver->readEventSection(&stream);
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet. (duplicate ordered event)");
}

TEST_F(NetEventTest, AnEventThatDoesNotFitWaitsForTheNextPacket)
{
   post(1, NetEvent::GuaranteedOrdered, 1000);
   post(2, NetEvent::GuaranteedOrdered, 1000);
   auto first = write();
   read(*first);
   // Two events of 1006 bytes exceed 1500 together. The packet must still read without error, so
   // the one that did not fit may leave nothing behind in it.
   EXPECT_STREQ(NetConnection::lastPacketError(), "");
   EXPECT_EQ(gApplied, std::vector<S32>{1});
   settle(*first, true);
   transfer(true);
   EXPECT_EQ(gApplied, (std::vector<S32>{1, 2}));
}

TEST_F(NetEventTest, AnEventNoPacketCanHoldIsRefusedWhenPosted)
{
   const S32 live = gLiveEvents;
   // 1500 bytes of padding and 6 of fields can never fit into 1500, so waiting for another packet
   // would be no use. The event below takes 1406 bytes and goes.
   EXPECT_FALSE(sender->queueNetEvent(new NetTestEvent(1, NetEvent::GuaranteedOrdered, 1500)));
   EXPECT_EQ(gLiveEvents, live) << "the refused event is freed";
   // The largest event that fits an empty packet still goes.
   post(2, NetEvent::GuaranteedOrdered, 1400);
   transfer(true);
   EXPECT_EQ(gApplied, std::vector<S32>{2});
}

TEST_F(NetEventTest, AConnectionThatSendsNoEventsReleasesWhatIsPosted)
{
   const S32 live = gLiveEvents;
   sender->enableEventSending(false);
   EXPECT_FALSE(sender->queueNetEvent(new NetTestEvent(1)));
   EXPECT_EQ(gLiveEvents, live);
   // An event its creator holds survives the refusal.
   NetTestEvent* held = new NetTestEvent(2);
   // This reference belongs to the test. After the refusal the count is back at 1, so the
   // connection keeps none of its own, and the decRefCount below frees the event.
   held->incRefCount();
   EXPECT_FALSE(sender->queueNetEvent(held));
   EXPECT_EQ(held->refCount(), 1u);
   held->decRefCount();
   EXPECT_EQ(gLiveEvents, live);
}

TEST_F(NetEventTest, RemovalReportsOutstandingEventsAsDelivered)
{
   // Events in a packet that never arrives, and events not sent yet.
   LocalPair pair;
   ASSERT_TRUE(connectLocally(pair));
   // A loss of 1.0 drops what the client sends, so 1 and 2 stay in flight once the packet has gone
   // out. 3 is posted after that and remains in the queue.
   pair.client->setSimulatedNetParams(1.0f, 0);
   const S32 live = gLiveEvents;
   EXPECT_TRUE(pair.client->queueNetEvent(new NetTestEvent(1)));
   EXPECT_TRUE(pair.client->queueNetEvent(new NetTestEvent(2, NetEvent::Guaranteed)));
   pair.client->sendPacketIfDue(true);
   EXPECT_TRUE(pair.client->queueNetEvent(new NetTestEvent(3)));
   pair.client->deleteObject();
   EXPECT_EQ(gResults.size(), 3u);
   // None of the three arrived, yet each is reported as delivered. The order of the reports is not
   // checked.
   for (const auto& result : gResults)
      EXPECT_TRUE(result.second);
   EXPECT_EQ(gLiveEvents, live);
}

// Declared where the remote command code keeps it; its create export answers one.
class RemoteCommandEvent;

namespace
{
/// Calls a create export through its own function type (a call through another pointer type is
/// undefined), as an event; each class derives from NetEvent alone, which starts the object.
template<class Event> NetEvent* createThrough(void* address)
{
   // The outer cast cannot be a static_cast: RemoteCommandEvent is only declared here, so the
   // compiler does not know its base class.
   return reinterpret_cast<NetEvent*>(reinterpret_cast<Event* (*)()>(address)());
}
} // namespace

TEST_F(NetEventTest, EachEventClassIsMadeByItsExportsAndKnownAsAConsoleType)
{
   typedef const EngineTypeInfo* (*GetType)();
   const GetType netEventType = GetType(ConsoleTest::findExport("fnNetEvent_staticGetType")->address());
   ASSERT_NE(netEventType(), nullptr);
   EXPECT_STREQ(netEventType()->docString(), "An event to be sent over the network.");

   // Each create export returns its own class, so each name is paired with the instantiation that
   // calls it through the matching type.
   const std::pair<const char*, NetEvent* (*)(void*)> classes[] = {
       {"ConnectionMessageEvent", &createThrough<ConnectionMessageEvent>},
       {"NetStringEvent", &createThrough<NetStringEvent>},
       {"RemoteCommandEvent", &createThrough<RemoteCommandEvent>},
   };
   for (const auto& [name, createEvent] : classes)
   {
      const std::string create = std::string("fn") + name + "_create";
      const std::string getType = std::string("fn") + name + "_staticGetType";
      EXPECT_EQ(std::string(ConsoleTest::exportPrototype(create.c_str())), std::string(name) + "* create()");
      EXPECT_STREQ(ConsoleTest::exportPrototype(getType.c_str()), "const EngineTypeInfo* staticGetType()")
          << name;
      EXPECT_NE(ConsoleBaseType::lookupByName((std::string("Type") + name).c_str()), nullptr) << name;
      const EngineFunctionInfo* createInfo = ConsoleTest::findExport(create.c_str());
      const EngineFunctionInfo* typeInfo = ConsoleTest::findExport(getType.c_str());
      // Fatal, because the addresses of both exports are used below.
      ASSERT_TRUE(createInfo && typeInfo) << name;

      const EngineTypeInfo* type = GetType(typeInfo->address())();
      ASSERT_NE(type, nullptr) << name;
      EXPECT_STREQ(type->exportName(), name);
      EXPECT_TRUE(type->isSubtypeOf(netEventType())) << name;

      // The creator holds the one reference; dropping it frees the event.
      NetEvent* event = createEvent(createInfo->address());
      ASSERT_NE(event, nullptr) << name;
      EXPECT_STREQ(event->getClassName(), name);
      EXPECT_EQ(event->refCount(), 1u) << name;
      EXPECT_EQ(event->guaranteeKind(), NetEvent::GuaranteedOrdered) << name;
      event->decRefCount();
   }
}

TEST_F(NetEventTest, AConnectionMessageIsWrittenAsSequenceKindAndGhostCount)
{
   // The constructor takes the kind first, while the packet has the sequence first. 4097 needs the
   // full 13 bits with its highest and lowest bit set, and the four bytes of the sequence differ,
   // so a field cut short or bytes in the wrong order would show.
   NetEvent* message = new ConnectionMessageEvent(3, 0x12345678u, 4097);
   message->incRefCount();
   U8 bytes[16] = {};
   BitStream out(bytes, sizeof(bytes));
   message->pack(nullptr, &out);
   EXPECT_EQ(out.getBitPosition(), 32 + 3 + 13);
   message->decRefCount();

   BitStream in(bytes, sizeof(bytes));
   U32 sequence = 0;
   in.readU32(sequence);
   EXPECT_EQ(sequence, 0x12345678u);
   EXPECT_EQ(in.readIntBits(3), 3u);
   EXPECT_EQ(in.readIntBits(13), 4097u);
}
