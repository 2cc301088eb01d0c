#include "forkParticle.h"

#include <algorithm>
#include <cmath>

const std::string& FrkEffect::textureFileName(size_t index) const
{
   static const std::string empty;
   return index < mData.textures.size() ? mData.textures[index] : empty;
}

FrkDataServer& FrkDataServer::instance()
{
   static FrkDataServer server;
   return server;
}

std::shared_ptr<const FrkEffect> FrkDataServer::loadEffect(const std::string& name, const void* bytes,
                                                           size_t size, std::string& error)
{
   PsbEffectData data;
   if (!readPsbEffect(bytes, size, data, error))
      return nullptr;
   auto effect = std::make_shared<const FrkEffect>(name, std::move(data));
   mEffects[name] = effect;
   return effect;
}

std::shared_ptr<const FrkEffect> FrkDataServer::findEffect(const std::string& name) const
{
   auto found = mEffects.find(name);
   return found == mEffects.end() ? nullptr : found->second;
}

// --- emitter instances --------------------------------------------------------------------------------

bool FrkEmitterInstance::start(const float transform[16], const float scale[3])
{
   if (!mEffect || !transform || !scale)
      return false;
   for (int i = 0; i < 16; i++)
      if (!std::isfinite(transform[i]))
         return false;
   for (int i = 0; i < 3; i++)
      if (!std::isfinite(scale[i]) || scale[i] <= 0.0f)
         return false;
   mPosition[0] = transform[3];
   mPosition[1] = transform[7];
   mPosition[2] = transform[11];
   std::copy(scale, scale + 3, mScale);
   mEmitting = true;
   mElapsed = 0.0f;
   mSpawnCarry = 0.0f;
   return true;
}

void FrkEmitterInstance::stopEmitting()
{
   mEmitting = false;
}

void FrkEmitterInstance::kill()
{
   mEmitting = false;
   mParticleAges.clear();
   mSpawnCarry = 0.0f;
}

void FrkEmitterInstance::update(float seconds)
{
   const PsbEffectData& data = mEffect->data();
   for (float& age : mParticleAges)
      age += seconds;
   mParticleAges.erase(std::remove_if(mParticleAges.begin(), mParticleAges.end(),
                                      [&](float age) { return age >= data.life; }),
                       mParticleAges.end());
   if (!mEmitting)
      return;
   mElapsed += seconds;
   mSpawnCarry += data.rate * seconds;
   while (mSpawnCarry >= 1.0f)
   {
      mSpawnCarry -= 1.0f;
      if (mParticleAges.size() < data.maxParticles && data.life > 0.0f)
         mParticleAges.push_back(0.0f);
   }
   if (data.duration > 0.0f && mElapsed >= data.duration)
      mEmitting = false;
}

// --- the three systems --------------------------------------------------------------------------------

FrkParticleSystem* FrkParticleSystem::global(int index)
{
   static FrkParticleSystem systems[Count] = {FrkParticleSystem(0), FrkParticleSystem(1),
                                              FrkParticleSystem(2)};
   return index >= 0 && index < Count ? &systems[index] : nullptr;
}

FrkEmitterInstance* FrkParticleSystem::createInstance(std::shared_ptr<const FrkEffect> effect)
{
   if (!effect)
      return nullptr;
   mInstances.push_back(
       std::unique_ptr<FrkEmitterInstance>(new FrkEmitterInstance(std::move(effect), mIndex)));
   return mInstances.back().get();
}

void FrkParticleSystem::destroyInstance(FrkEmitterInstance* instance)
{
   auto found =
       std::find_if(mInstances.begin(), mInstances.end(),
                    [&](const std::unique_ptr<FrkEmitterInstance>& held) { return held.get() == instance; });
   if (found != mInstances.end())
      mInstances.erase(found);
}

void FrkParticleSystem::update(float seconds)
{
   if (!std::isfinite(seconds) || seconds < 0.0f)
      seconds = 0.0f;
   for (auto& instance : mInstances)
      instance->update(seconds);
}
