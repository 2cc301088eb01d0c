// Fuzz target: any bytes as the settings update a client receives for a foliage or shape
// replicator (first byte even: foliage, odd: shape) or the ground cover's settings message (first
// byte a multiple of 3). Whatever arrives, the counts that size buffers and loops stay within
// their limits and the floats stay numbers; a replicator then places what it was told to, with
// nothing in the scene to stand on.

#include "core/stream/bitStream.h"
#include "environment/fxFoliageReplicator.h"
#include "environment/fxShapeReplicator.h"
#include "environment/groundCover.h"
#include "gameObjects/gameConnection.h"
#include "netFuzzSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
bool finite(const Point3F& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static GameConnection* connection = nullptr;
   if (!connection)
   {
      startNetEngineForFuzzing();
      // A client's end reading ghost updates, as the updates arrive in a game.
      connection = new GameConnection();
      connection->registerWithSim();
      connection->setTypeFlag(NetConnection::ConnectionToServer);
      connection->enableStringTranslation(true);
      connection->enableGhostingFrom(true);
   }
   if (size < 1 || size > 4096)
      return 0;
   std::vector<U8> bytes(data + 1, data + size);
   bytes.resize(bytes.size() + 8, 0);
   BitStream stream(bytes.data(), S32(size - 1));
   if (data[0] % 3 == 0)
   {
      GroundCover cover;
      cover.unpackUpdate(connection, &stream);
      if (cover.mGridSize < GroundCover::MinGridSize || cover.mGridSize > GroundCover::MaxGridSize ||
          !std::isfinite(cover.mRadius))
         __builtin_trap();
   }
   else if (data[0] % 2 == 0)
   {
      fxFoliageReplicator foliage;
      foliage.addNetFlags(NetObject::IsGhost);
      foliage.unpackUpdate(connection, &stream);
      const fxFoliageReplicator::Settings& f = foliage.mFieldData;
      if (f.foliageCount < 0 || f.foliageCount > fxFoliageReplicator::MaxFoliageCount || f.foliageRetries < 1 ||
          f.foliageRetries > fxFoliageReplicator::MaxFoliageRetries || !std::isfinite(f.maxHeight))
         __builtin_trap();
      if (!stream.hasError() && S64(f.foliageCount) * f.foliageRetries <= 4096)
      {
         foliage.createFoliage();
         if (foliage.placedCount() > U32(f.foliageCount))
            __builtin_trap();
      }
   }
   else
   {
      fxShapeReplicator shapes;
      shapes.addNetFlags(NetObject::IsGhost);
      shapes.unpackUpdate(connection, &stream);
      const fxShapeReplicator::Settings& f = shapes.mFieldData;
      if (f.shapeCount < 0 || f.shapeCount > fxShapeReplicator::MaxShapeCount || f.shapeRetries < 1 ||
          f.shapeRetries > fxShapeReplicator::MaxShapeRetries || !finite(f.shapeScaleMin) ||
          !finite(f.shapeRotateMax) || shapes.copies().size() > U32(f.shapeCount))
         __builtin_trap();
   }
   return 0;
}
