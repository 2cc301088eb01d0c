#pragma once

// Updates of the level's volumes and emitters as a client reads them. The first input byte picks
// the class (bits 0-1): 0 Zone, 1 Portal, 2 SFXSpace, 3 SFXEmitter; the rest is the update's bit
// stream. The object reads it as a ghost, is added, tested with a few points and removed. Every
// input is used or refused: a body that is kept after adding is usable (counts within their
// limits, every edge index naming an existing plane and point), and nothing reads or writes
// outside the lists. Shared by the fuzz target and the fixed-seed mutation test.

#include "core/stream/bitStream.h"
#include "gameObjects/portal.h"
#include "gameObjects/world/sfxEmitter.h"
#include "gameObjects/world/sfxSpace.h"
#include "gameObjects/world/zone.h"
#include "scene/zones/scenePolyhedralObject.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace WorldUpdateCheck
{
template<class T> bool bodyHolds(const T* object)
{
   if (object->isBox())
      return true;
   return ScenePolyhedron::isUsable(object->getPolyhedron());
}

template<class T> bool readAndAdd(T* object, NetConnection* connection, BitStream& stream, bool polyhedral)
{
   object->becomeGhost(0);
   object->unpackUpdate(connection, &stream);
   bool holds = true;
   if (object->registerWithSim())
   {
      if constexpr (!std::is_same_v<T, SFXEmitter>)
         holds = bodyHolds(object);
      for (const Point3F& point : {Point3F(0, 0, 0), Point3F(1, 2, 3), Point3F(-50, 7, 0.5f)})
         object->pointInside(point);
      object->deleteObject();
   }
   else
      delete object;
   return holds;
}

/// False when an invariant does not hold.
inline bool run(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 4096)
      return true;
   std::vector<U8> bytes(data + 1, data + size);
   bytes.resize(bytes.size() + 8, 0);
   BitStream stream(bytes.data(), S32(size - 1));
   NetConnection* connection = new NetConnection();
   connection->registerWithSim();
   connection->setTypeFlag(NetConnection::ConnectionToServer);
   bool holds;
   switch (data[0] & 3)
   {
   case 0:
      holds = readAndAdd(new Zone, connection, stream, true);
      break;
   case 1:
      holds = readAndAdd(new Portal, connection, stream, true);
      break;
   case 2:
      holds = readAndAdd(new SFXSpace, connection, stream, true);
      break;
   default:
      holds = readAndAdd(new SFXEmitter, connection, stream, false);
      break;
   }
   connection->deleteObject();
   NetConnection::recordPacketError("%s", "");
   return holds;
}

/// A well-formed update of the class with a body of its own (for the volumes) and every setting
/// (for the emitter), as the seed of mutated copies.
inline std::vector<uint8_t> seed(U32 kind)
{
   std::vector<uint8_t> out(1, uint8_t(kind));
   U8 buffer[4096] = {};
   BitStream stream(buffer, sizeof(buffer));
   auto withBody = [&](auto* object)
   {
      for (const char* plane : {"1 0 0 0", "0 1 0 0", "0 0 1 0", "-0.57735 -0.57735 -0.57735 0.57735"})
         object->appendPolyhedronText('p', plane);
      for (const char* point : {"0 0 0", "1 0 0", "0 1 0", "0 0 1"})
         object->appendPolyhedronText('o', point);
      for (const char* edge : {"1 2 0 3", "0 2 0 2", "0 1 0 1", "2 3 1 2", "1 3 1 3", "0 3 2 3"})
         object->appendPolyhedronText('e', edge);
      object->packUpdate(nullptr, ~0u, &stream);
      delete object;
   };
   switch (kind & 3)
   {
   case 0:
      withBody(new Zone);
      break;
   case 1:
      withBody(new Portal);
      break;
   case 2:
      withBody(new SFXSpace);
      break;
   default:
   {
      SFXEmitter emitter;
      emitter.packUpdate(nullptr, ~0u & ~U32(SceneObject::MountedMask), &stream);
      break;
   }
   }
   const U32 length = U32(stream.getBitPosition() + 7) / 8;
   out.insert(out.end(), buffer, buffer + length);
   return out;
}
} // namespace WorldUpdateCheck
