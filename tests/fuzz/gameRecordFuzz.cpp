// Fuzz target: the game's record readers that encounter and turn files from the other player
// reach: zone records (whose outlines become polygon sets), wall lists, unit datablock records and
// object records made through the object factory. The first byte picks the reader (and the file
// version); every reader must refuse damage without crashing or allocating without bound.

#include "core/stream/memStream.h"
#include "core/strings/internTable.h"
#include "game/encounter/gameTrigger.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "game/world/objectBase.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 2 || size > 0xFFFFFFFFu)
      return 0;
   InternTable::createGlobal();
   U8 selector = data[0];
   S32 version = 5 + selector / 4 % 10;
   MemStream stream(U32(size - 1), const_cast<uint8_t*>(data + 1), true, false);
   switch (selector % 4)
   {
   case 0:
   {
      GameTrigger trigger;
      if (trigger.readRecord(stream))
         trigger.containsPoint(Point2F(1.0f, 2.0f));
      break;
   }
   case 1:
   {
      StrongRefPtr<GameTerrain> terrain(new GameTerrain());
      terrain->readWalls(stream);
      break;
   }
   case 2:
   {
      std::unique_ptr<GamePlayerData> datablock(new GamePlayerData());
      datablock->readRecord(stream, version);
      break;
   }
   default:
   {
      S32 type = 0;
      if (!stream.readU32(type))
         break;
      std::unique_ptr<ObjectBase> object(createNewObjectOfType(type));
      if (object)
         object->read(stream, version);
      break;
   }
   }
   return 0;
}
