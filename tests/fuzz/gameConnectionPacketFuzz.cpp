// Fuzz target: the game connection's own section of a packet and the net layer's sections behind
// it, read by either end of a game connection. The first input byte picks the end: bit 0 clear, a
// client's end reads what a server sent (move acknowledgement, flashes, control and camera objects,
// view); bit 0 set, a server's end reads what a client sent (moves, camera position, control
// refresh, first person, field of view). The rest is the packet body as it comes off the wire.
// The client's end holds four game object ghosts (indices 0 to 3) for control and camera indices
// to name. A malformed packet must end as a packet error; afterwards the control and camera
// objects of the client are ghosts of its own or none.

#include "core/stream/bitStream.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/gameConnection.h"
#include "netFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void putGameBaseCreation(BitStream& ghosts, U32 index)
{
   ghosts.putFlag(true);
   ghosts.writeIntBits(index, 13);
   ghosts.putFlag(false);
   AbstractClassRep* rep = AbstractClassRep::findByName("GameBase");
   ghosts.putNetClassId(U32(rep->mClassId[0]), AbstractClassRep::NetClassTypeObject, 0);
   ghosts.putFlag(false); // no fields
   ghosts.putFlag(false); // no flags
   ghosts.putFlag(false); // no mount data
   ghosts.putFlag(false); // no scale
   ghosts.putFlag(false); // no datablock
}

/// A client's end of a connection with four game object ghosts.
GameConnection* makeClient()
{
   GameConnection* connection = new GameConnection();
   connection->registerWithSim();
   connection->setTypeFlag(NetConnection::ConnectionToServer);
   connection->enableStringTranslation(true);
   connection->enableGhostingFrom(true);
   static U8 body[256];
   BitStream ghosts(body, sizeof(body));
   ghosts.putFlag(true);
   ghosts.writeIntBits(10, 4);
   for (U32 index = 0; index < 4; index++)
      putGameBaseCreation(ghosts, index);
   ghosts.putFlag(false);
   const S32 end = ghosts.getBitPosition();
   ghosts.attachBuffer(body, (end + 7) / 8);
   connection->readGhostSection(&ghosts);
   return connection;
}

bool isOwnGhost(GameConnection* connection, GameBase* object)
{
   if (!object)
      return true;
   for (S32 index = 0; index < 4; index++)
      if (connection->localGhostAt(index) == object)
         return object->isProperlyAdded();
   return false;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startNetEngineForFuzzing();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 1500)
      return 0;
   const bool serverEnd = (data[0] & 1) != 0;
   GameConnection* connection = nullptr;
   if (serverEnd)
   {
      connection = new GameConnection();
      connection->registerWithSim();
      connection->enableStringTranslation(true);
   }
   else
      connection = makeClient();
   SimObjectPtr<GameConnection> alive(connection);

   static U8 body[1500];
   BitStream stream(body, sizeof(body));
   stream.putBits(S32(size - 1) * 8, data + 1);
   stream.attachBuffer(body, U32(size - 1));
   NetConnection::recordPacketError("%s", "");
   connection->readPacket(&stream);

   if (!alive.isNull())
   {
      if (!serverEnd && (!isOwnGhost(connection, connection->getControlObject()) ||
                         !isOwnGhost(connection, connection->getCameraObject())))
         std::abort();
      connection->deleteObject();
   }
   return 0;
}
