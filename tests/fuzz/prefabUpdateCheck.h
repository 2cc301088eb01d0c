#pragma once

// A prefab's update as an editing client reads it: the input is the update's bit stream. A fresh
// ghost reads it and is added, then removed. Every input is used or refused: an update the prefab
// refuses records a packet error and leaves the ghost's box, file and placement as they were; a
// used one leaves a finite, ordered box and a finite placement. The ghost never loads a file or
// holds children. Shared by the fuzz target and the fixed-seed mutation test.

#include "core/stream/bitStream.h"
#include "gameObjects/world/prefab.h"
#include "sim/netConnection.h"

#include <cmath>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace PrefabUpdateCheck
{
inline bool finite(const Point3F& point)
{
   return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

inline bool usableBox(const Box3F& box)
{
   return finite(box.minExtents) && finite(box.maxExtents) && box.minExtents.x <= box.maxExtents.x &&
          box.minExtents.y <= box.maxExtents.y && box.minExtents.z <= box.maxExtents.z;
}

inline bool sameBox(const Box3F& a, const Box3F& b)
{
   return a.minExtents == b.minExtents && a.maxExtents == b.maxExtents;
}

/// False when an invariant does not hold.
inline bool run(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return true;
   std::vector<U8> bytes(data, data + size);
   bytes.resize(bytes.size() + 8, 0);
   BitStream stream(bytes.data(), S32(size));
   NetConnection* connection = new NetConnection();
   connection->registerWithSim();
   connection->setTypeFlag(NetConnection::ConnectionToServer);

   Prefab* ghost = new Prefab();
   ghost->becomeGhost(0);
   const Box3F box = ghost->getObjBox();
   const MatrixF placement = ghost->transformRef();
   const Point3F scale = ghost->getScale();
   NetConnection::recordPacketError("%s", "");
   ghost->unpackUpdate(connection, &stream);
   bool holds = true;
   if (std::strstr(NetConnection::lastPacketError(), "Prefab::unpackUpdate"))
   {
      // Refused by the prefab: nothing of its part is used. (A base's refusal, such as a mount
      // naming no ghost, stops the packet on the connection.)
      holds = sameBox(ghost->getObjBox(), box) && ghost->getFile().byteLength() == 0 &&
              ghost->getScale() == scale;
      for (U32 i = 0; i < 16; i++)
         holds = holds && ghost->transformRef()[i] == placement[i];
   }
   NetConnection::recordPacketError("%s", "");
   if (ghost->registerWithSim())
   {
      holds = holds && usableBox(ghost->getObjBox()) && finite(ghost->getScale());
      for (U32 i = 0; i < 16; i++)
         holds = holds && std::isfinite(ghost->transformRef()[i]);
      holds = holds && ghost->childGroup() == nullptr && ghost->childCount() == 0;
      ghost->deleteObject();
   }
   else
      delete ghost;
   connection->deleteObject();
   NetConnection::recordPacketError("%s", "");
   return holds;
}

/// Well-formed updates a server prefab writes, as seeds of mutated copies: 0 the first update
/// (box, file, placement), 1 a later one with the box alone, 2 a moved and scaled prefab with a
/// long file name.
inline std::vector<uint8_t> seed(U32 kind)
{
   U8 buffer[4096] = {};
   BitStream stream(buffer, sizeof(buffer));
   Prefab prefab;
   U32 mask = ~0u & ~U32(SceneObject::MountedMask);
   switch (kind % 3)
   {
   case 0:
      prefab.setFile(String("game:/prefabs/boxes.cs"));
      prefab.setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(1, 2, 3)));
      break;
   case 1:
      prefab.setFile(String("game:/prefabs/boxes.cs"));
      mask = 0;
      break;
   default:
      prefab.setFile(String("game:/prefabs/a/rather/deeply/nested/folder/of/prefabs/gate.cs"));
      prefab.setScale(Point3F(2, 0.5f, 3));
      prefab.setTransform(MatrixF(EulerAnglesF(0.25f, 0, 1.5f), Point3F(-40, 12.5f, 7)));
      break;
   }
   prefab.packUpdate(nullptr, mask, &stream);
   const U32 length = U32(stream.getBitPosition() + 7) / 8;
   return std::vector<uint8_t>(buffer, buffer + length);
}
} // namespace PrefabUpdateCheck
