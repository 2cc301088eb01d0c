// Fuzz target: datablock events as a client reads them. Each input is the body of one
// SimDataBlockEvent (present flag, id, class, index, total, the datablock's own data) read by a
// client's end of a game connection; an event that reads without a packet error is acted on, so
// the datablock registers (or replaces the one of its id) and goes through the load queue's
// preload. Datablocks stay between inputs, so later inputs replace earlier ones; the id 40 holds a
// plain object that no event may replace.

#include "console/simDataBlock.h"
#include "core/stream/bitStream.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/gameConnectionEvents.h"
#include "netFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startNetEngineForFuzzing();
   SimObject* plain = new SimObject();
   plain->registerWithSimAsId(40);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1500)
      return 0;
   GameConnection* connection = new GameConnection();
   connection->registerWithSim();
   connection->setTypeFlag(NetConnection::ConnectionToServer);
   SimObjectPtr<GameConnection> alive(connection);

   static U8 body[1500];
   std::memcpy(body, data, size);
   BitStream stream(body, S32(size));
   NetConnection::recordPacketError("%s", "");
   SimDataBlockEvent* event = new SimDataBlockEvent();
   event->incRefCount();
   event->unpack(connection, &stream);
   if (!stream.hasError() && !NetConnection::hasPacketError())
      event->applyOnReceiver(connection);
   event->decRefCount();

   SimObject* plain = Sim::objectById(40);
   if (!plain || dynamic_cast<SimDataBlock*>(plain))
      std::abort();
   if (!alive.isNull())
      connection->deleteObject();
   return 0;
}
