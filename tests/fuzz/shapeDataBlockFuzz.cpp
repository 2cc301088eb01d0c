// Fuzz target: shape datablocks as a client receives them. The first byte picks the class
// (ShapeBaseData, StaticShapeData or ItemData, modulo 3); the rest is the bit stream its
// unpackData reads. A datablock that reads without a packet error is registered and preloaded as a
// client preloads it: its shape names resolve only inside the game volume, where the fixture
// shapes lie, and its datablock ids against the fixture datablocks. Every datablock is used or
// refused: a read refused records "Invalid packet", a preload refused fails (with an error text
// when a shape cannot be loaded); one that preloads keeps finite values, a positive mass, a light
// type of its table and a loaded shape for its name, and a client object of its class registers
// with it, ticks and advances a frame.

#include "core/stream/bitStream.h"
#include "gameObjects/item.h"
#include "gameObjects/moveList.h"
#include "gameObjects/staticShape.h"
#include "shapeFuzzSupport.h"
#include "sim/netConnection.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <strings.h>
#include <vector>

namespace
{
/// The fixture datablocks the seeds are written from, and their seed files.
const char* const kSeedBlocks[][2] = {{"BoxData", "box-data"},       {"EmptyData", "empty-data"},
                                      {"RiderData", "rider-data"},   {"CrateData", "crate-data"},
                                      {"GroundData", "ground-data"}, {"DeadItem", "dead-item"},
                                      {"BouncyItem", "bouncy-item"}, {"FastItem", "fast-item"}};

ShapeBaseData* makeData(U32 kind)
{
   switch (kind % 3)
   {
   case 0:
      return new ShapeBaseData();
   case 1:
      return new StaticShapeData();
   default:
      return new ItemData();
   }
}

ShapeBase* makeObjectFor(ShapeBaseData* data)
{
   if (dynamic_cast<ItemData*>(data))
      return new Item();
   if (dynamic_cast<StaticShapeData*>(data))
      return new StaticShape();
   return new ShapeBase();
}

U32 kindOf(SimDataBlock* block)
{
   if (dynamic_cast<ItemData*>(block))
      return 2;
   return dynamic_cast<StaticShapeData*>(block) ? 1 : 0;
}

/// Seeds: the datablock stream of each fixture datablock, behind its class byte.
void writeSeeds()
{
   for (const auto& seed : kSeedBlocks)
   {
      SimDataBlock* block = Sim::lookupObjectOf<SimDataBlock>(seed[0]);
      static U8 buffer[2048];
      BitStream stream(buffer, sizeof(buffer));
      block->packData(&stream);
      std::string bytes(1, char(kindOf(block)));
      bytes.append(reinterpret_cast<const char*>(buffer), size_t((stream.getBitPosition() + 7) / 8));
      writeFuzzSeed(seed[1], bytes);
   }
}

void checkPreloaded(ShapeBaseData* data)
{
   const F32 values[] = {data->shadowMaxVisibleDistance,
                         data->shadowProjectionDistance,
                         data->shadowSphereAdjust,
                         data->mass,
                         data->drag,
                         data->density,
                         data->maxEnergy,
                         data->cameraMaxDist,
                         data->cameraMinDist,
                         data->cameraDefaultFov,
                         data->cameraMinFov,
                         data->cameraMaxFov};
   for (F32 value : values)
      if (!std::isfinite(value))
         std::abort();
   if (!(data->mass > 0.0f) || (data->shapeFile[0] && !data->shape()))
      std::abort();
   if (ItemData* item = dynamic_cast<ItemData*>(data))
      if (item->lightType < 0 || item->lightType >= ItemData::NumLightTypes ||
          !std::isfinite(item->maxVelocity))
         std::abort();
}

/// A client object of the datablock's class, ticked and advanced a frame.
void useOnClientObject(ShapeBaseData* data)
{
   ShapeBase* object = makeObjectFor(data);
   object->becomeGhost(0);
   object->assignDataBlock(data);
   if (!object->registerWithSim())
   {
      object->deleteObject();
      return;
   }
   Move move;
   move.trigger[0] = true;
   for (S32 i = 0; i < 2; i++)
      object->tickStep(&move);
   object->interpolateStep(0.5f);
   object->advanceFrame(0.032f);
   object->deleteObject();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startShapeEngineForFuzzing();
   if (fuzzSeedFolder())
   {
      writeSeeds();
      std::exit(0);
   }
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 2048)
      return 0;
   ShapeBaseData* block = nullptr;
   bool preloaded = false;
   String errorText;
   if (!readFuzzedDataBlock(data, size, makeData, block, preloaded, errorText))
      return 0;
   if (preloaded)
   {
      checkPreloaded(block);
      useOnClientObject(block);
   }
   else if (errorText.hasNoChars() && !block->computeCRC)
      // Only a shape file that cannot be opened for its checksum fails without a text.
      std::abort();
   block->deleteObject();
   return 0;
}
