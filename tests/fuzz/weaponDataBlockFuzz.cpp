// Fuzz target: the weapon and body datablocks as a client receives them. The first byte picks the
// class (ShapeBaseImageData, ProjectileData, ProximityMineData or RigidShapeData, modulo 4); the
// rest is the bit stream its unpackData reads. A datablock that reads without a packet error is
// registered and preloaded as a client preloads it, inside the game volume that holds the fixture
// shapes and against the fixture datablocks of tests/fixtures/gameObjects (image.cs,
// projectile.cs, proximityMine.cs, rigidShape.cs). Every datablock is used or refused: a read
// refused records "Invalid packet", a preload refused fails. One that preloads keeps its state
// transitions and indices inside its tables and its integration steps inside 0..64; an image is
// then mounted on a client shape whose state machine runs for some frames with every input
// flipped (a state cycle stops at its limit), and a rigid shape's client object ticks.

#include "core/stream/bitStream.h"
#include "gameObjects/moveList.h"
#include "gameObjects/projectile.h"
#include "gameObjects/proximityMine.h"
#include "gameObjects/rigidShape.h"
#include "gameObjects/shapeImageData.h"
#include "shapeFuzzSupport.h"
#include "sim/netConnection.h"
#include "support/testPaths.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
/// The fixture datablocks the seeds are written from, and their seed files.
const char* const kSeedBlocks[][2] = {
    {"Gun", "gun-image"},        {"RelayGun", "relay-image"}, {"CycleGun", "cycle-image"},
    {"SpinGun", "spin-image"},   {"Bullet", "bullet"},        {"Shell", "shell"},
    {"QuickMine", "quick-mine"}, {"TimedMine", "timed-mine"}, {"RigidBox", "rigid-box"},
    {"RigidFine", "rigid-fine"}, {"RigidCam", "rigid-cam"}};

void declareWeaponFixtures()
{
   VL2Test::ConsoleCapture capture;
   for (const char* file : {"image.cs", "projectile.cs", "proximityMine.cs", "rigidShape.cs"})
   {
      const std::string path = VL2Test::fixturePath("/gameObjects/") + file;
      std::ifstream in(path, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      Con::evaluateScript(text.c_str(), false, path.c_str());
   }
   for (const auto& seed : kSeedBlocks)
      if (!Sim::lookupObjectOf<SimDataBlock>(seed[0]))
      {
         std::fprintf(stderr, "fixture datablock %s is missing\n", seed[0]);
         std::abort();
      }
}

SimDataBlock* makeData(U32 kind)
{
   switch (kind % 4)
   {
   case 0:
      return new ShapeBaseImageData();
   case 1:
      return new ProjectileData();
   case 2:
      return new ProximityMineData();
   default:
      return new RigidShapeData();
   }
}

U32 kindOf(SimDataBlock* block)
{
   if (dynamic_cast<ShapeBaseImageData*>(block))
      return 0;
   if (dynamic_cast<ProjectileData*>(block))
      return 1;
   return dynamic_cast<ProximityMineData*>(block) ? 2 : 3;
}

void writeSeeds()
{
   for (const auto& seed : kSeedBlocks)
   {
      SimDataBlock* block = Sim::lookupObjectOf<SimDataBlock>(seed[0]);
      static U8 buffer[4096];
      BitStream stream(buffer, sizeof(buffer));
      block->packData(&stream);
      std::string bytes(1, char(kindOf(block)));
      bytes.append(reinterpret_cast<const char*>(buffer), size_t((stream.getBitPosition() + 7) / 8));
      writeFuzzSeed(seed[1], bytes);
   }
}

bool isStateIndex(S32 index)
{
   return index >= -1 && index < ShapeBaseImageData::MaxStates;
}

/// A sequence or node index of the image's shape, or -1.
bool inShape(const ShapeBaseImageData* image, U32 shape, S32 index, bool node)
{
   if (index == -1)
      return true;
   const TSShape* loaded = image->shapeLoaded[shape] ? image->imageShapes[shape].getPointer() : nullptr;
   const S32 count = loaded ? S32(node ? loaded->nodes.size() : loaded->sequences().size()) : 0;
   return index >= 0 && index < count;
}

void checkImage(const ShapeBaseImageData* image)
{
   for (const ShapeBaseImageData::StateData& state : image->imageStates)
   {
      const S32* pairs[] = {state.nextOnLoaded,     state.nextOnAmmo, state.nextOnTarget, state.nextOnTrigger,
                            state.nextOnAltTrigger, state.nextOnWet,  state.nextOnMotion};
      for (const S32* pair : pairs)
         if (!isStateIndex(pair[0]) || !isStateIndex(pair[1]))
            std::abort();
      for (const S32* pair : state.nextOnGeneric)
         if (!isStateIndex(pair[0]) || !isStateIndex(pair[1]))
            std::abort();
      if (!isStateIndex(state.nextOnTimeout) || !std::isfinite(state.timeoutValue) ||
          !std::isfinite(state.energyDrain))
         std::abort();
      if (state.spin < 0 || state.spin >= ShapeBaseImageData::StateData::NumSpinStates || state.recoil < 0 ||
          state.recoil >= ShapeBaseImageData::StateData::NumRecoilStates)
         std::abort();
      for (U32 shape = 0; shape < ShapeBaseImageData::MaxShapes; shape++)
         if (!inShape(image, shape, state.sequenceIndex[shape], false) ||
             !inShape(image, shape, state.flashSequenceIndex[shape], false) ||
             !inShape(image, shape, state.emitterNodeIndex[shape], true))
            std::abort();
   }
   if (image->lightType < 0 || image->lightType >= ShapeBaseImageData::NumLightTypes ||
       !isStateIndex(image->firstFireState) || !isStateIndex(image->firstAltFireState) ||
       !isStateIndex(image->firstReloadState) || !std::isfinite(image->mass))
      std::abort();
}

/// Mounts the image on a client box shape and runs its state machine with the inputs flipping.
void useImage(ShapeBaseImageData* image)
{
   ShapeBase* holder = new ShapeBase();
   holder->becomeGhost(0);
   holder->assignDataBlock(Sim::lookupObjectOf<ShapeBaseData>("BoxData"));
   if (!holder->registerWithSim())
      std::abort();
   holder->requestImageMount(image, 0, true, 0);
   ShapeBase::ImageSlot& slot = holder->images[0];
   for (U32 frame = 0; frame < 8 && slot.image; frame++)
   {
      slot.triggerState = slot.altTriggerState = slot.ammoState = (frame & 1) != 0;
      slot.wetState = slot.motionState = slot.targetState = (frame & 2) != 0;
      slot.genericTriggerState[frame & 3] = !slot.genericTriggerState[frame & 3];
      slot.loadedState = (frame & 4) != 0;
      holder->advanceFrame(0.032f);
      if (slot.image && image->firstFireState != -1)
         holder->enterImageState(0, image->firstFireState, true);
   }
   holder->deleteObject();
}

void useRigidShape(RigidShapeData* data)
{
   if (data->integration < 0 || data->integration > RigidShapeData::MaxIntegration)
      std::abort();
   RigidShape* body = new RigidShape();
   body->becomeGhost(0);
   body->assignDataBlock(data);
   if (!body->registerWithSim())
   {
      body->deleteObject();
      return;
   }
   Move move;
   for (S32 i = 0; i < 2; i++)
      body->tickStep(&move);
   body->interpolateStep(0.5f);
   body->advanceFrame(0.032f);
   body->deleteObject();
}

void checkMine(ProximityMineData* mine)
{
   const TSShape* shape = mine->shape();
   if (mine->armedSequenceIndex != -1 &&
       (!shape || mine->armedSequenceIndex < 0 || mine->armedSequenceIndex >= S32(shape->sequences().size())))
      std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startShapeEngineForFuzzing();
   declareWeaponFixtures();
   if (fuzzSeedFolder())
   {
      writeSeeds();
      std::exit(0);
   }
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 4096)
      return 0;
   SimDataBlock* block = nullptr;
   bool preloaded = false;
   String errorText;
   if (!readFuzzedDataBlock(data, size, makeData, block, preloaded, errorText))
      return 0;
   if (preloaded)
   {
      if (auto* image = dynamic_cast<ShapeBaseImageData*>(block))
      {
         checkImage(image);
         useImage(image);
      }
      else if (auto* mine = dynamic_cast<ProximityMineData*>(block))
         checkMine(mine);
      else if (auto* rigid = dynamic_cast<RigidShapeData*>(block))
         useRigidShape(rigid);
   }
   block->deleteObject();
   return 0;
}
