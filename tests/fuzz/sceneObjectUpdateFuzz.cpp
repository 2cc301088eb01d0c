// Fuzz target: scene object updates from a server, read by a client's end. Every input starts
// with four new SceneObject ghosts (indices 0 to 3) whose creation updates are well formed; then
// the input's bytes follow as updates of those ghosts: each entry is a byte (low two bits: which
// ghost), a length byte (up to 63) and that many bytes of update data. Updates that mount ghosts
// on each other or on ghosts that do not exist must end as packet errors, never as a mount cycle.

#include "core/stream/bitStream.h"
#include "netFuzzSupport.h"
#include "scene/sceneObject.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
bool gStarted = false;

void putCreation(BitStream& ghosts, U32 index)
{
   ghosts.putFlag(true);
   ghosts.writeIntBits(index, 13);
   ghosts.putFlag(false);
   AbstractClassRep* rep = AbstractClassRep::findByName("SceneObject");
   ghosts.putNetClassId(U32(rep->mClassId[0]), AbstractClassRep::NetClassTypeObject, 0);
   ghosts.putFlag(false); // no fields
   ghosts.putFlag(false); // no flags
   ghosts.putFlag(false); // no mount data
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (!gStarted)
   {
      startNetEngineForFuzzing();
      gStarted = true;
   }
   if (size > 1200)
      return 0;
   NetConnection* connection = new NetConnection();
   connection->registerWithSim();
   connection->setTypeFlag(NetConnection::ConnectionToServer);
   connection->enableGhostingFrom(true);
   SimObjectPtr<NetConnection> alive(connection);

   static U8 body[4096];
   BitStream ghosts(body, sizeof(body));
   ghosts.putFlag(true);
   ghosts.writeIntBits(10, 4);
   for (U32 index = 0; index < 4; index++)
      putCreation(ghosts, index);
   size_t position = 0;
   while (position + 2 <= size && ghosts.getBitPosition() < 30000)
   {
      const U32 index = data[position++] & 3;
      U32 length = data[position++] & 63;
      ghosts.putFlag(true);
      ghosts.writeIntBits(index, 13);
      ghosts.putFlag(false);
      for (; length > 0 && position < size; length--)
         ghosts.writeIntBits(data[position++], 8);
   }
   ghosts.putFlag(false);
   const S32 end = ghosts.getBitPosition();
   ghosts.attachBuffer(body, (end + 7) / 8);
   NetConnection::recordPacketError("%s", "");
   connection->readGhostSection(&ghosts);

   if (!alive.isNull())
   {
      // Every mount chain of the ghosts ends: a cycle would loop here.
      for (S32 index = 0; index < 4; index++)
      {
         SceneObject* ghost = dynamic_cast<SceneObject*>(connection->localGhostAt(index));
         U32 steps = 0;
         for (SceneObject* walk = ghost; walk; walk = walk->mountParent())
            if (++steps > 8)
               std::abort();
      }
      connection->deleteObject();
   }
   return 0;
}
