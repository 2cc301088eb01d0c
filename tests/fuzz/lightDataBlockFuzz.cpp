// Fuzz target: any bytes as the network form of a light datablock as a client receives it. The
// first byte picks the class (description, animation or flare); the rest is the bit stream its
// unpacking reads. Unless the stream refused it, the datablock is registered and preloaded as a
// client does, then used: the animation animates a light, the description submits one. Nothing may
// read outside the data, every float read must come out finite and a flare keeps at most twenty
// elements.

#include "core/stream/bitStream.h"
#include "gameObjects/world/lightDescription.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "netFuzzSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
void checkFinite(F32 value)
{
   if (!std::isfinite(value))
      __builtin_trap();
}

template<U32 N> void checkChannel(const LightAnimChannel<N>& channel)
{
   for (U32 i = 0; i < N; i++)
   {
      checkFinite(channel.valueA[i]);
      checkFinite(channel.valueZ[i]);
      checkFinite(channel.period[i]);
   }
}

/// Keeps the lights submitted to it.
class FuzzLightManager : public LightManager
{
public:
   FuzzLightManager() : LightManager("Fuzz Lighting", "FUZZ") {}
   bool isCompatible() const override { return true; }
   void addLightInfoEx(LightInfo*) override {}
};

/// Datablocks the references may name: one of each kind.
void makeTargets()
{
   LightAnimData* animation = new LightAnimData();
   animation->assignDataBlockId();
   animation->registerWithSim();
   LightFlareData* flare = new LightFlareData();
   flare->assignDataBlockId();
   flare->registerWithSim();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool started = false;
   static FuzzLightManager* manager = nullptr;
   if (!started)
   {
      startNetEngineForFuzzing();
      makeTargets();
      manager = new FuzzLightManager();
      started = true;
   }
   if (size < 1 || size > 4096)
      return 0;

   std::vector<U8> bytes(data + 1, data + size);
   bytes.resize(bytes.size() + 8, 0);
   BitStream stream(bytes.data(), S32(bytes.size()));

   SimDataBlock* block = nullptr;
   switch (data[0] % 3)
   {
   case 0:
      block = new LightDescription();
      break;
   case 1:
      block = new LightAnimData();
      break;
   default:
      block = new LightFlareData();
      break;
   }
   block->unpackData(&stream);
   if (stream.hasError() || !block->registerWithSim())
   {
      delete block;
      return 0;
   }
   String errorText;
   block->preload(false, errorText);

   LightInfo light;
   if (LightAnimData* animation = dynamic_cast<LightAnimData*>(block))
   {
      checkChannel(animation->mOffset);
      checkChannel(animation->mRot);
      checkChannel(animation->mColor);
      checkChannel(animation->mBrightness);
      LightAnimState state;
      state.animationPhase = -3.5f;
      animation->animate(&light, &state);
   }
   if (LightFlareData* flare = dynamic_cast<LightFlareData*>(block))
   {
      if (flare->getElementCount() > LightFlareData::MaxElements)
         __builtin_trap();
      checkFinite(flare->mScale);
      checkFinite(flare->mOcclusionRadius);
      for (U32 i = 0; i < flare->getElementCount(); i++)
      {
         checkFinite(flare->mElementDist[i]);
         checkFinite(flare->mElementScale[i]);
         checkFinite(flare->mElementRect[i].extent.x);
      }
   }
   if (LightDescription* description = dynamic_cast<LightDescription*>(block))
   {
      checkFinite(description->mBrightness);
      checkFinite(description->mRange);
      checkFinite(description->mAnimationPeriod);
      checkFinite(description->mAnimationPhase);
      checkFinite(description->mFlareScale);
      LightDescriptionState state;
      state.light = &light;
      description->submitLight(&state, MatrixF(), manager, nullptr);
      manager->unregisterAllLights();
   }
   block->deleteObject();
   return 0;
}
