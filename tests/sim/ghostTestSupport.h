#pragma once

// Helpers of the ghosting tests: objects in the RootGroup (where the default scoping finds them and
// the sim's shutdown deletes them) and unconnected connection ends set up for ghosting.

#include "sim/netConnection.h"
#include "sim/netGhost.h"
#include "sim/netTestSupport.h"

namespace NetTest
{
class GhostFixture : public NetFixture
{
protected:
   template<class T> T* makeInRoot()
   {
      T* object = SimTest::make<T>();
      Sim::rootGroup()->addObject(object);
      return object;
   }

   /// A server end in "ClientGroup", unconnected, in a ghosting period whose client has reported
   /// ready; every ghostable object of the RootGroup is in its scope.
   TestNetConnection* ghostingServerEnd()
   {
      TestNetConnection* connection = SimTest::make<TestNetConnection>();
      Sim::getClientGroup()->addObject(connection);
      connection->assignScopeObject(makeInRoot<NetObject>());
      connection->enableGhostingTo(true);
      connection->startGhosting();
      connection->applyConnectionMessage(1, connection->ghostingSequence(), 0);
      EXPECT_TRUE(connection->isGhosting());
      return connection;
   }

   /// One ghost packet from server to client, delivered. Changes since the last packet reach the
   /// ghost records first, as before every tick's sends.
   static void exchange(NetConnection* server, NetConnection* client)
   {
      NetObject::collapseDirtyList();
      PacketBuffer packet;
      PacketNotifyRecord note;
      server->writeGhostSection(&packet.stream, &note);
      const S32 end = packet.stream.getBitPosition();
      packet.stream.attachBuffer(packet.bytes, (end + 7) / 8);
      client->readGhostSection(&packet.stream);
      server->ghostsDelivered(&note);
   }

   /// A client end that takes ghosts.
   TestNetConnection* ghostingClientEnd()
   {
      TestNetConnection* connection = makeInRoot<TestNetConnection>();
      connection->setTypeFlag(NetConnection::ConnectionToServer);
      connection->enableGhostingFrom(true);
      return connection;
   }
};
} // namespace NetTest
