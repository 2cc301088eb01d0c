#pragma once

// The particle-effects kit as the effect pools and emitter nodes use it: one data server of loaded
// effect files (created on first use), three global particle systems, and emitter instances that
// run an effect in one of them. Deterministic: particles spawn at the effect's rate from the
// emitter's position and age by the time each update is given. Main thread only.

#include "psbReader.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class FrkEffect
{
public:
   FrkEffect(std::string name, PsbEffectData data) : mName(std::move(name)), mData(std::move(data)) {}
   const std::string& name() const { return mName; }
   const PsbEffectData& data() const { return mData; }
   size_t textureCount() const { return mData.textures.size(); }
   /// The file name of texture entry 'index'; empty past the list.
   const std::string& textureFileName(size_t index) const;

private:
   std::string mName;
   PsbEffectData mData;
};

class FrkDataServer
{
public:
   static FrkDataServer& instance();

   /// The effect read from a file's bytes, kept under 'name' (replacing an earlier one of that name;
   /// instances running the earlier one keep it). Null with the reason in 'error' when refused.
   std::shared_ptr<const FrkEffect> loadEffect(const std::string& name, const void* bytes, size_t size,
                                               std::string& error);
   std::shared_ptr<const FrkEffect> findEffect(const std::string& name) const;
   size_t effectCount() const { return mEffects.size(); }
   void clear() { mEffects.clear(); }

private:
   FrkDataServer() = default;
   std::map<std::string, std::shared_ptr<const FrkEffect>> mEffects;
};

class FrkParticleSystem;

class FrkEmitterInstance
{
public:
   /// Starts emitting at the transform (16 floats, rows of a 4x4 matrix with the position in the
   /// fourth column) and scale; false when either holds a value that is not finite, the scale is
   /// not positive, or there is no effect.
   bool start(const float transform[16], const float scale[3]);
   /// Stops making particles; the live ones age out.
   void stopEmitting();
   /// Stops at once: no particles are left.
   void kill();
   /// Not emitting and no particle alive.
   bool isFinished() const { return !mEmitting && mParticleAges.empty(); }
   bool isEmitting() const { return mEmitting; }
   size_t particleCount() const { return mParticleAges.size(); }
   int systemIndex() const { return mSystemIndex; }
   const FrkEffect* effect() const { return mEffect.get(); }
   const float* position() const { return mPosition; }

private:
   friend class FrkParticleSystem;
   FrkEmitterInstance(std::shared_ptr<const FrkEffect> effect, int systemIndex)
       : mEffect(std::move(effect)), mSystemIndex(systemIndex)
   {
   }
   void update(float seconds);

   std::shared_ptr<const FrkEffect> mEffect;
   int mSystemIndex = 0;
   bool mEmitting = false;
   float mElapsed = 0.0f;
   float mSpawnCarry = 0.0f;
   float mPosition[3] = {0.0f, 0.0f, 0.0f};
   float mScale[3] = {1.0f, 1.0f, 1.0f};
   std::vector<float> mParticleAges;
};

class FrkParticleSystem
{
public:
   static constexpr int Count = 3;
   /// Global system 0, 1 or 2; null for any other index.
   static FrkParticleSystem* global(int index);

   /// A new instance of the effect in this system (owned by it); null without an effect.
   FrkEmitterInstance* createInstance(std::shared_ptr<const FrkEffect> effect);
   void destroyInstance(FrkEmitterInstance* instance);
   /// Advances every instance by the seconds (negative or non-finite times count as 0).
   void update(float seconds);
   size_t instanceCount() const { return mInstances.size(); }
   /// Deletes every instance (for tests and shutdown).
   void clear() { mInstances.clear(); }

private:
   explicit FrkParticleSystem(int index) : mIndex(index) {}
   int mIndex;
   std::vector<std::unique_ptr<FrkEmitterInstance>> mInstances;
};
