// Ghost replication on the wire: the ghost section's index width, what delivery and loss do to
// ghost records, malformed sections, the ghosting messages and ghost-always events, and a restart
// of ghosting.

#include "console/console.h"
#include "sim/ghostTestSupport.h"
#include "sim/netConnection.h"
#include "sim/netpeer/ghostTestCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using NetTest::PacketBuffer;

namespace
{
// The tests play the network by hand. The server end writes a ghost section and keeps what it sent
// in a notify record; the test may let the client end read the bytes, and then reports the record
// to the server as delivered or lost. Nothing is confirmed by itself, so the state between sending
// and the report can be looked at.
class NetGhostTest : public NetTest::GhostFixture
{
protected:
   /// Writes a ghost section.
   static void writeSection(NetConnection* connection, PacketBuffer& packet, PacketNotifyRecord& note)
   {
      connection->writeGhostSection(&packet.stream, &note);
   }

   /// Reads the section just written, as the client would.
   static void readSection(NetConnection* client, PacketBuffer& packet)
   {
      // The stream must still stand where the writing ended, since its position is taken as the
      // length. The bits are rounded up to whole bytes: 6 bits give (6 + 7) / 8 = 1 byte, 17 bits
      // give 3.
      const S32 end = packet.stream.getBitPosition();
      packet.stream.attachBuffer(packet.bytes, (end + 7) / 8);
      client->readGhostSection(&packet.stream);
   }
};
} // namespace

TEST_F(NetGhostTest, TheIndexWidthFollowsTheLargestPendingIndex)
{
   // One ghost-always object takes index 4095; the plain ones take 0 upward.
   GhostTestObject* always = makeInRoot<GhostTestObject>();
   // Indices of ghost-always objects are handed out from the top of the table, so a single one
   // gets the last index and needs the widest field.
   always->enterGhostAlwaysSet();
   TestNetConnection* server = ghostingServerEnd();
   for (int i = 0; i < 8; i++)
      server->markInScope(makeInRoot<GhostTestObject>());

   PacketBuffer packet;
   PacketNotifyRecord note;
   writeSection(server, packet, note);
   packet.stream.setBitPosition(0);
   EXPECT_TRUE(packet.stream.getFlag());
   // The 4-bit field holds the width minus 3. Object 4095 has nothing to send in this section, or
   // the field would already ask for 12 bits.
   EXPECT_EQ(packet.stream.readIntBits(4), 0u) << "indices 0 to 7 take 3 bits";
   server->ghostsDelivered(&note);

   always->markDirtyBits(1);
   // Marked bits wait in the dirty list. Without collapsing it the mark would not yet be in the
   // connection's record, and the section would have nothing to write.
   NetObject::collapseDirtyList();
   PacketBuffer second;
   writeSection(server, second, note);
   second.stream.setBitPosition(0);
   EXPECT_TRUE(second.stream.getFlag());
   // Only index 4095 is pending now: 12 bits less 3 gives 9. The width thus follows what is
   // waiting to be sent and not the size of the table.
   EXPECT_EQ(second.stream.readIntBits(4), 9u) << "index 4095 takes 12 bits";
   server->ghostsDelivered(&note);
   EXPECT_TRUE(server->ghostOrderIsSound());
}

TEST_F(NetGhostTest, AFullPacketStillGetsTheWidthAndTheEndBit)
{
   TestNetConnection* server = ghostingServerEnd();
   server->markInScope(makeInRoot<GhostTestObject>());
   U8 bytes[64] = {};
   // The stream counts as full after 8 bytes while the storage behind it has 64, so the few
   // closing bits can go past the limit without leaving the array.
   BitStream stream(bytes, 8, sizeof(bytes));
   // One bit past the 64 bits of the limit, so the section starts with no room left.
   stream.setBitPosition(8 * 8 + 1);
   PacketNotifyRecord note;
   server->writeGhostSection(&stream, &note);
   // From bit 65 the section adds its flag, 4 bits of width and the end bit, which makes 71. The
   // reader needs these even when no ghost fitted.
   EXPECT_EQ(stream.getBitPosition(), 8 * 8 + 1 + 1 + 4 + 1);
   EXPECT_EQ(note.ghostList, nullptr);
   // The object was not sent, so it stays pending for the next packet and is not recorded in the
   // note.
   EXPECT_EQ(server->pendingGhostCount(), 1u);
}

TEST_F(NetGhostTest, CreationUpdateAndDeletionReachTheClientAndSettle)
{
   TestNetConnection* server = ghostingServerEnd();
   TestNetConnection* client = ghostingClientEnd();
   GhostTestObject* object = makeInRoot<GhostTestObject>();
   object->setState(5, 50, 500);
   server->markInScope(object);

   PacketBuffer create;
   PacketNotifyRecord createNote;
   writeSection(server, create, createNote);
   EXPECT_EQ(server->ghostIndexOf(object), -1) << "no index before the creation is confirmed";
   readSection(client, create);
   ASSERT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
   // Plain ghosts take indices from 0 upward, so the first is in slot 0. The cast gives null for
   // an empty slot as well as for a ghost of another class.
   GhostTestObject* ghost = dynamic_cast<GhostTestObject*>(client->localGhostAt(0));
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->b(), 500);
   EXPECT_EQ(client->ghostsActive(), 1);
   EXPECT_STREQ(Con::readVariable("$Stats::netGhostUpdates"), "1");
   // The server learns of the creation only from this report; the client's reading alone does not
   // change its state.
   server->ghostsDelivered(&createNote);
   EXPECT_EQ(server->ghostIndexOf(object), 0);

   // Deleting the server object deletes the ghost.
   object->deleteObject();
   PacketBuffer remove;
   PacketNotifyRecord removeNote;
   writeSection(server, remove, removeNote);
   readSection(client, remove);
   EXPECT_EQ(client->localGhostAt(0), nullptr);
   EXPECT_EQ(client->ghostsActive(), 0);
   EXPECT_STREQ(Con::readVariable("$Stats::netGhostUpdates"), "1") << "the deletion";
   // A value no section here would produce, so the 0 below must have been written by the empty
   // section and is not left over.
   Con::writeVariable("$Stats::netGhostUpdates", "7");
   PacketBuffer quiet;
   PacketNotifyRecord quietNote;
   writeSection(server, quiet, quietNote);
   readSection(client, quiet);
   EXPECT_STREQ(Con::readVariable("$Stats::netGhostUpdates"), "0") << "a section with nothing in it";
   // The index stays in use until the client is known to have deleted its ghost. Freeing it
   // earlier could give it to a new object while the old ghost still sits there.
   server->ghostsDelivered(&removeNote);
   EXPECT_EQ(server->ghostsInUse(), 0u);
   EXPECT_TRUE(server->ghostOrderIsSound());
}

TEST_F(NetGhostTest, LossResendsOnlyWhatNoLaterPacketCarried)
{
   TestNetConnection* server = ghostingServerEnd();
   GhostTestObject* object = makeInRoot<GhostTestObject>();
   server->markInScope(object);
   // The record is fetched while the object exists. It belongs to the connection and stays until
   // the deletion is confirmed, so it can still be looked at after deleteObject.
   GhostRecord* record = object->firstGhostRecord();

   // A lost creation sends the class id again.
   PacketBuffer create;
   PacketNotifyRecord createNote;
   writeSection(server, create, createNote);
   // Writing moves the record from NotYetGhosted to Ghosting. A loss moves it back, a delivery
   // clears both flags.
   EXPECT_TRUE(record->flags & GhostRecord::Ghosting);
   server->ghostsLost(&createNote);
   EXPECT_TRUE(record->flags & GhostRecord::NotYetGhosted);
   EXPECT_EQ(server->pendingGhostCount(), 1u);
   PacketBuffer again;
   PacketNotifyRecord againNote;
   writeSection(server, again, againNote);
   server->ghostsDelivered(&againNote);
   EXPECT_EQ(record->flags & (GhostRecord::NotYetGhosted | GhostRecord::Ghosting), 0u);

   // Packet A carries bits 1 and 2, packet B bit 1 again; losing A resends bit 2 alone.
   object->markDirtyBits(GhostTestObject::ABit | GhostTestObject::BBit);
   NetObject::collapseDirtyList();
   PacketBuffer first;
   PacketNotifyRecord firstNote;
   writeSection(server, first, firstNote);
   object->markDirtyBits(GhostTestObject::ABit);
   NetObject::collapseDirtyList();
   PacketBuffer second;
   PacketNotifyRecord secondNote;
   writeSection(server, second, secondNote);
   // Writing a record clears its mask; what was sent is remembered with the packet until the
   // report comes.
   EXPECT_EQ(record->updateMask, 0u);
   // Packet A carried both bits and the later packet B carried ABit with a newer state. Of A's
   // bits only those B lacks are set again, which leaves BBit.
   server->ghostsLost(&firstNote);
   EXPECT_EQ(record->updateMask, U32(GhostTestObject::BBit));
   server->ghostsDelivered(&secondNote);
   // The delivery of B settles only what B carried. BBit still waits for the next section.
   EXPECT_EQ(record->updateMask, U32(GhostTestObject::BBit));

   // A lost deletion is repeated; a record in flight is not written meanwhile.
   object->deleteObject();
   PacketBuffer remove;
   PacketNotifyRecord removeNote;
   writeSection(server, remove, removeNote);
   // The deletion is in flight now: writing turned KillGhost into KillingGhost, and the loss below
   // turns it back.
   EXPECT_TRUE(record->flags & GhostRecord::KillingGhost);
   PacketBuffer idle;
   PacketNotifyRecord idleNote;
   writeSection(server, idle, idleNote);
   // An empty list shows that the deletion was not written a second time while its first packet is
   // still undecided.
   EXPECT_EQ(idleNote.ghostList, nullptr);
   server->ghostsLost(&removeNote);
   EXPECT_TRUE(record->flags & GhostRecord::KillGhost);
   PacketBuffer removeAgain;
   PacketNotifyRecord removeAgainNote;
   writeSection(server, removeAgain, removeAgainNote);
   server->ghostsDelivered(&removeAgainNote);
   EXPECT_EQ(server->ghostsInUse(), 0u);
   EXPECT_TRUE(server->ghostOrderIsSound());
}

// The record is still NotYetGhosted when the object goes, so the client knows nothing that would
// have to be deleted and the record can be dropped at once.
TEST_F(NetGhostTest, AnObjectThatLeavesScopeBeforeItsCreationIsNeverSent)
{
   TestNetConnection* server = ghostingServerEnd();
   GhostTestObject* object = makeInRoot<GhostTestObject>();
   server->markInScope(object);
   object->deleteObject();
   PacketBuffer packet;
   PacketNotifyRecord note;
   writeSection(server, packet, note);
   EXPECT_EQ(note.ghostList, nullptr);
   // Six bits in all: the section's flag, the width and the end bit, with no entry between them.
   EXPECT_EQ(packet.stream.getBitPosition(), 1 + 4 + 1);
   EXPECT_EQ(server->ghostsInUse(), 0u);
}

TEST_F(NetGhostTest, MalformedSectionsAreInvalidPackets)
{
   // A width field of 10 means 13 bits, needed to write 4096, one past the last index. A field of
   // 0 means 3 bits, enough for index 3, which is empty on a new client end.
   const struct
   {
      const char* name;
      U32 indexBitsField;
      U32 index;
      bool deletion;
      const char* error;
   } cases[] = {
       {"index past the table", 10, 4096, false, "Invalid packet. (bad ghost index)"},
       {"deletion of an empty slot", 0, 3, true, "Invalid packet. (bad ghost index)"},
       {"unknown class id", 0, 3, false, "Invalid packet. (invalid new ghost class id)"},
   };
   for (const auto& c : cases)
   {
      // The packet error is shared by all connections, so one left from the case before would be
      // taken for this one's result.
      clearPacketError();
      TestNetConnection* client = ghostingClientEnd();
      PacketBuffer packet;
      packet.stream.putFlag(true);
      packet.stream.writeIntBits(c.indexBitsField, 4);
      // This flag announces an entry. The index, the deletion flag and, for a new ghost, the class
      // id follow it.
      packet.stream.putFlag(true);
      // The index must be written in the width announced above, the field plus 3, or the reader
      // would take the following bits from the wrong place.
      packet.stream.writeIntBits(c.index, S32(c.indexBitsField + 3));
      packet.stream.putFlag(c.deletion);
      // Every bit of a class id set: past the number of classes.
      packet.stream.writeIntBits(0xFFFF, 16);
      packet.stream.putFlag(false);
      readSection(client, packet);
      EXPECT_STREQ(NetConnection::lastPacketError(), c.error) << c.name;
      client->deleteObject();
   }
}

TEST_F(NetGhostTest, ANewGhostThatFailsToRegisterIsAnInvalidPacketAndStillCounted)
{
   TestNetConnection* server = ghostingServerEnd();
   TestNetConnection* client = ghostingClientEnd();
   server->markInScope(makeInRoot<GhostTestObject>());
   PacketBuffer create;
   PacketNotifyRecord note;
   writeSection(server, create, note);

   clearPacketError();
   // The counter makes the next registration of a test object fail. It is static, so it is set
   // back right after the read and cannot disturb objects made later.
   GhostTestObject::failingRegistrations = 1;
   readSection(client, create);
   GhostTestObject::failingRegistrations = 0;
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet. (failed to register ghost)");
   EXPECT_EQ(client->ghostsActive(), 1) << "the creation counts even though it failed";
   // Nothing would own the unregistered ghost: it is gone rather than left in the table.
   EXPECT_EQ(client->localGhostAt(0), nullptr);
   // The client end is also the container of its ghosts. Size 0 shows that the failed one was not
   // left behind there either.
   EXPECT_EQ(client->size(), 0u);
   // The client refused the packet, so the server end is told that it was lost and takes the
   // creation back out of flight.
   server->ghostsLost(&note);
   clearPacketError();
}

TEST_F(NetGhostTest, GhostingMessagesNeedAnEndThatReceivesGhosts)
{
   TestNetConnection* plain = makeInRoot<TestNetConnection>();
   plain->applyConnectionMessage(0, 1, 0);
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet. (not ghosting)");
   // Cleared between the two calls, so that the second text can only come from the second call.
   clearPacketError();
   NetObject* object = new NetObject();
   plain->queueGhostAlwaysObject(object, 5);
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet. (unexpected ghostalways)");
}

TEST_F(NetGhostTest, AReadyMessageOfAnEarlierPeriodChangesNothing)
{
   TestNetConnection* server = makeInRoot<TestNetConnection>();
   server->enableGhostingTo(true);
   server->startGhosting();
   // The sequence names the current ghosting period. A ready message must carry exactly this
   // value: the one below it belongs to a period that is over and leaves ghosting off.
   const U32 sequence = server->ghostingSequence();
   server->applyConnectionMessage(1, sequence - 1, 0);
   EXPECT_FALSE(server->isGhosting());
   server->applyConnectionMessage(1, sequence, 0);
   EXPECT_TRUE(server->isGhosting());
}

TEST_F(NetGhostTest, ASecondStartStopsTheFirstPeriod)
{
   // The objects join the set before ghosting starts, since starting gives an index to each object
   // of the set: here 4093 to 4095.
   for (int i = 0; i < 3; i++)
      makeInRoot<GhostTestObject>()->enterGhostAlwaysSet();
   TestNetConnection* server = makeInRoot<TestNetConnection>();
   server->enableGhostingTo(true);
   server->startGhosting();
   const U32 first = server->ghostingSequence();
   EXPECT_EQ(server->ghostsInUse(), 3u);
   server->startGhosting();
   // The stop raised the sequence once and the new start once more.
   EXPECT_EQ(server->ghostingSequence(), first + 2);
   // Still 3 and not 6: the stop gave back the records of the first period before the new one took
   // its own.
   EXPECT_EQ(server->ghostsInUse(), 3u);
   EXPECT_TRUE(server->ghostOrderIsSound());
   // The three indices are the same as before, so the stop also returned them to the top of the
   // table.
   for (U32 index = 4093; index < 4096; index++)
      EXPECT_NE(server->ghostedObjectAt(S32(index)), nullptr) << index;
}

TEST_F(NetGhostTest, AServerEndRefusesGhostAlwaysEventsFromItsClient)
{
   TestNetConnection* server = makeInRoot<TestNetConnection>();
   // The end is set to receive ghosts, so the refusal rests on the direction of the event and not
   // on ghosting being off.
   server->enableGhostingFrom(true);
   AbstractClassRep* rep = AbstractClassRep::findByName("GhostAlwaysObjectEvent");
   ASSERT_NE(rep, nullptr);
   PacketBuffer packet;
   packet.stream.putFlag(false);
   packet.stream.putFlag(true);
   packet.stream.putFlag(false);
   packet.stream.writeIntBits(0, 7);
   // The id is looked up in group 0 and has to be written for the same group, or the reader would
   // find another class.
   packet.stream.putNetClassId(U32(rep->mClassId[0]), AbstractClassRep::NetClassTypeEvent, 0);
   // The event's own data starts here: the ghost index in 12 bits, then a flag that is off because
   // no object data follows.
   packet.stream.writeIntBits(4095, 12);
   packet.stream.putFlag(false);
   packet.stream.putFlag(false);
   const S32 end = packet.stream.getBitPosition();
   packet.stream.attachBuffer(packet.bytes, (end + 7) / 8);
   server->readEventSection(&packet.stream);
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid Packet. (invalid direction)");
}

TEST_F(NetGhostTest, AGhostAlwaysEventStandsInForAMissingObjectAndRefusesAnUnknownClass)
{
   AbstractClassRep* rep = AbstractClassRep::findByName("GhostAlwaysObjectEvent");
   ASSERT_NE(rep, nullptr);
   // Without object data the event is valid and the client has to fill the slot itself. With data
   // the class id is read and must name a known class.
   const struct
   {
      const char* name;
      bool hasData;
      const char* error;
   } cases[] = {
       {"object gone on the server", false, ""},
       {"unknown class id", true, "Invalid packet. (invalid ghost class id)"},
   };
   for (const auto& c : cases)
   {
      clearPacketError();
      TestNetConnection* client = ghostingClientEnd();
      PacketBuffer packet;
      packet.stream.writeIntBits(4095, 12);
      packet.stream.putFlag(c.hasData);
      // Every bit of a class id set: past the number of classes.
      packet.stream.writeIntBits(0xFFFF, 16);
      const S32 end = packet.stream.getBitPosition();
      packet.stream.attachBuffer(packet.bytes, (end + 7) / 8);
      // The event is made through its class entry and never posted to a connection, so the test
      // has to delete it itself.
      NetEvent* event = dynamic_cast<NetEvent*>(rep->create());
      ASSERT_NE(event, nullptr);
      event->unpack(client, &packet.stream);
      EXPECT_STREQ(NetConnection::lastPacketError(), c.error) << c.name;
      // An event whose data was refused must not be applied.
      if (!NetConnection::hasPacketError())
         event->applyOnReceiver(client);
      delete event;
      // A plain object takes the missing one's place; a refused event queues nothing.
      NetObject* ghost = client->localGhostAt(4095);
      EXPECT_STREQ(ghost ? ghost->getClassName() : "", c.hasData ? "" : "NetObject") << c.name;
      clearPacketError();
      client->deleteObject();
   }
}

TEST_F(NetGhostTest, AGhostAlwaysObjectThatFailsToRegisterIsTriedAgainAfterTheDownload)
{
   const struct
   {
      S32 failures;
      bool registered;
      bool lastRefusalAfterDownload;
   } cases[] = {{1, true, true}, {2, false, false}};
   // With 1 failure only the first try is refused and the second registers the object, so the last
   // refusal was the one after a download. With 2 failures the second try is refused as well, and
   // that one is no longer marked so.
   for (const auto& c : cases)
   {
      clearPacketError();
      TestNetConnection* client = ghostingClientEnd();
      GhostTestObject::failingRegistrations = c.failures;
      GhostTestObject* object = new GhostTestObject();
      object->setState(1, 2, 3);
      client->queueGhostAlwaysObject(object, 4095);
      // The first try counts as one after a download; with nothing missing the batch ends at once
      // and the second try runs without.
      EXPECT_EQ(GhostTestObject::lastRefusalAfterDownload, c.lastRefusalAfterDownload);
      EXPECT_EQ(client->localGhostAt(4095) != nullptr, c.registered);
      if (c.registered)
      {
         EXPECT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
         // The first failure is put aside here and does not become a packet error, because the
         // second try may still succeed, as it does in this case.
         EXPECT_EQ(client->savedFileError(), String("Invalid packet. (failed to register ghost always)"));
         EXPECT_EQ(client->ghostsActive(), 1);
      }
      else
         EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet. (failed to register ghost always)");
      GhostTestObject::failingRegistrations = 0;
      client->deleteObject();
   }
}

TEST_F(NetGhostTest, OnALocalConnectionAGhostAlwaysObjectThatFailsToRegisterStaysAnError)
{
   // A local client never downloads: its first failure has no saved file error to report instead,
   // and an empty error would let the failure pass unnoticed.
   LocalPair pair;
   ASSERT_TRUE(connectLocally(pair));
   pair.client->enableGhostingFrom(true);
   GhostTestObject::failingRegistrations = 1;
   // Starts as true, so that the false expected below must have been set by the refusal in this
   // test.
   GhostTestObject::lastRefusalAfterDownload = true;
   // The pointer becomes null when its object is deleted, so the last check can tell whether the
   // object survived its failed registration.
   SimObjectPtr<GhostTestObject> object(new GhostTestObject());
   pair.client->queueGhostAlwaysObject(object, 4095);
   GhostTestObject::failingRegistrations = 0;
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet. (failed to register ghost always)");
   // Nothing was put aside for later, so the failure has to show up as a packet error at once.
   EXPECT_EQ(pair.client->savedFileError(), String());
   EXPECT_EQ(pair.client->localGhostAt(4095), nullptr);
   EXPECT_FALSE(GhostTestObject::lastRefusalAfterDownload);
   EXPECT_FALSE(object.isNull()) << "the object waits first in the list for another try";
}

TEST_F(NetGhostTest, AGhostAlwaysObjectForAnIndexInUseIsRefusedAndTheHolderKept)
{
   const struct
   {
      const char* name;
      bool holderIsGhostAlways;
   } cases[] = {{"a plain ghost holds the index", false}, {"a ghost-always object holds the index", true}};
   for (const auto& c : cases)
   {
      clearPacketError();
      TestNetConnection* server = ghostingServerEnd();
      TestNetConnection* client = ghostingClientEnd();
      // Either way the holder ends up in slot 0 of the client: queued directly as a ghost-always
      // object, or created through a ghost section as the server's first plain ghost.
      if (c.holderIsGhostAlways)
         client->queueGhostAlwaysObject(new GhostTestObject(), 0);
      else
      {
         server->markInScope(makeInRoot<GhostTestObject>());
         PacketBuffer create;
         PacketNotifyRecord note;
         writeSection(server, create, note);
         readSection(client, create);
         server->ghostsDelivered(&note);
      }
      ASSERT_FALSE(NetConnection::hasPacketError()) << c.name << ": " << NetConnection::lastPacketError();
      // Holding it through an object pointer turns a wrong deletion of the holder into a null
      // pointer and not a dangling one.
      SimObjectPtr<NetObject> holder(client->localGhostAt(0));
      ASSERT_FALSE(holder.isNull()) << c.name;

      SimObjectPtr<GhostTestObject> intruder(new GhostTestObject());
      client->queueGhostAlwaysObject(intruder, 0);
      EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet. (bad ghost index)") << c.name;
      EXPECT_EQ(client->localGhostAt(0), holder.get()) << c.name;
      EXPECT_TRUE(holder->isProperlyAdded()) << c.name;
      EXPECT_TRUE(intruder.isNull()) << c.name << ": the refused object is not left behind";
      // Still 1: the holder is counted, the refused object is not.
      EXPECT_EQ(client->ghostsActive(), 1) << c.name;
      client->deleteObject();
      server->deleteObject();
   }
}

TEST_F(NetGhostTest, DeletionsGoFirstAndForcedObjectsStayInScope)
{
   TestNetConnection* server = ghostingServerEnd();
   // Neither object is marked in scope by hand. Writing the section asks the scope object of the
   // server end, which brings them in.
   GhostTestObject* changing = makeInRoot<GhostTestObject>();
   GhostTestObject* leaving = makeInRoot<GhostTestObject>();
   PacketBuffer create;
   PacketNotifyRecord createNote;
   writeSection(server, create, createNote);
   server->ghostsDelivered(&createNote);
   const S32 leavingIndex = server->ghostIndexOf(leaving);
   ASSERT_GE(leavingIndex, 0);

   // The update and the deletion now wait for the same packet, and the update was asked for first,
   // so the order seen below does not come from the order of the calls.
   changing->markDirtyBits(GhostTestObject::ABit);
   NetObject::collapseDirtyList();
   leaving->deleteObject();
   PacketBuffer packet;
   PacketNotifyRecord note;
   writeSection(server, packet, note);
   packet.stream.setBitPosition(0);
   ASSERT_TRUE(packet.stream.getFlag());
   // The field holds the width minus 3, and the index that follows must be read with exactly this
   // width.
   const U32 indexBits = packet.stream.readIntBits(4) + 3;
   ASSERT_TRUE(packet.stream.getFlag());
   EXPECT_EQ(packet.stream.readIntBits(S32(indexBits)), U32(leavingIndex));
   EXPECT_TRUE(packet.stream.getFlag()) << "the first entry deletes";
   server->ghostsDelivered(&note);

   // Without a scope object only forced and scope-always records stay in scope.
   GhostTestObject* forced = makeInRoot<GhostTestObject>();
   server->forceInScope(forced);
   // The new object is forced before the scope object is taken away, so nothing but the forcing
   // can keep it in scope.
   server->assignScopeObject(nullptr);
   // The pending update must not save the object: once out of scope it is deleted on the client,
   // and its index is gone after the delivery.
   changing->markDirtyBits(GhostTestObject::ABit);
   NetObject::collapseDirtyList();
   PacketBuffer unscoped;
   PacketNotifyRecord unscopedNote;
   writeSection(server, unscoped, unscopedNote);
   server->ghostsDelivered(&unscopedNote);
   EXPECT_GE(server->ghostIndexOf(forced), 0);
   EXPECT_EQ(server->ghostIndexOf(changing), -1);
   EXPECT_TRUE(server->ghostOrderIsSound());
}

namespace
{
/// A scope object that puts the objects of its list in scope and nothing else.
class ListScope : public NetObject
{
public:
   // Called while the connection writes a section. What is not marked in this call counts as
   // having left scope, unless something else keeps it in.
   void queryScope(NetConnection* connection, ScopeQuery*) override
   {
      for (NetObject* object : inScope)
         connection->markInScope(object);
   }
   // Plain pointers that nothing clears: an object must be taken out of the list before it is
   // deleted.
   std::vector<NetObject*> inScope;
};
} // namespace

TEST_F(NetGhostTest, AGhostWithNothingToSendStillLeavesScope)
{
   TestNetConnection* server = ghostingServerEnd();
   GhostTestObject* staying = makeInRoot<GhostTestObject>();
   GhostTestObject* leaving = makeInRoot<GhostTestObject>();
   ListScope* scope = makeInRoot<ListScope>();
   scope->inScope = {staying, leaving};
   // Replaces the scope object of the fixture, so that the list alone decides what is in scope.
   server->assignScopeObject(scope);
   PacketBuffer create;
   PacketNotifyRecord createNote;
   writeSection(server, create, createNote);
   server->ghostsDelivered(&createNote);
   ASSERT_GE(server->ghostIndexOf(staying), 0);
   ASSERT_GE(server->ghostIndexOf(leaving), 0);

   // Both are created and have nothing to send; one leaves the scope and is deleted on the client.
   scope->inScope = {staying};
   // Two rounds give the deletion time to be written and confirmed. Neither object is marked
   // dirty, so the scope query must be made even when no update is waiting.
   for (int i = 0; i < 2; i++)
   {
      PacketBuffer packet;
      PacketNotifyRecord note;
      writeSection(server, packet, note);
      server->ghostsDelivered(&note);
   }
   EXPECT_EQ(server->ghostIndexOf(leaving), -1);
   EXPECT_GE(server->ghostIndexOf(staying), 0);
   EXPECT_TRUE(server->ghostOrderIsSound());
}
