// Fuzz target: scene space and simple zone updates from a server, read by a client's end, with
// the scene and its zones running. Every input starts with four new SceneSimpleZone ghosts
// (indices 0 to 3) whose creation updates are well formed; then the input's bytes follow as
// updates of those ghosts: each entry is a byte (low two bits: which ghost), a length byte (up to
// 63) and that many bytes of update data. After the packet the zoning is brought up to date and
// the scene is rendered into no pass: transforms, scales, groups and colours of any value must
// leave the zones consistent.

#include "core/stream/bitStream.h"
#include "netFuzzSupport.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "scene/zones/sceneSimpleZone.h"
#include "scene/zones/sceneTraversalState.h"
#include "scene/zones/sceneZoneSpaceManager.h"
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
   AbstractClassRep* rep = AbstractClassRep::findByName("SceneSimpleZone");
   ghosts.putNetClassId(U32(rep->mClassId[0]), AbstractClassRep::NetClassTypeObject, 0);
   ghosts.putFlag(false); // no fields
   ghosts.putFlag(false); // no flags
   ghosts.putFlag(false); // no mount data
   ghosts.putFlag(false); // no transform
   ghosts.putFlag(false); // no zone group
   ghosts.putFlag(false); // no ambient light
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (!gStarted)
   {
      startNetEngineForFuzzing();
      SceneManager::createGlobal();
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

   SceneManager* scene = SceneManager::global();
   SceneZoneSpaceManager* zones = scene->getZoneManager();
   zones->updateZoningState();
   // Every link points at a zone that exists, and a traversal from each zone ends.
   for (SceneZoneSpace* space : zones->getZoneSpaces())
   {
      Vector<U32> ids;
      SceneZoneSpaceManager::zonesOf(space, ids);
      for (U32 id : ids)
         if (!zones->isValidZoneId(id))
            std::abort();
      ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 100.0f, MatrixF());
      SceneCullingVolumeState culling(scene,
                                      SceneViewState(frustum, RectI(0, 0, 8, 8), MatrixF(), MatrixF()));
      SceneTraversalState traversal(&culling);
      space->traverseZones(&traversal);
   }

   if (!alive.isNull())
      connection->deleteObject();
   zones->updateZoningState();
   return 0;
}
