#pragma once

// The particle-effects kit as the effect pools and emitter nodes use it: one data server of loaded
// effect files (created on first use, at most 256 of them), three global particle systems of 16384
// particles each, and effect instances that run an effect's emitters in one of them. Deterministic:
// particles spawn at each emitter's rate at its position, move by their velocity, turn by their
// spin and age by the time each update is given. Positions are in the kit's axes (y up): kit
// (x, y, z) = engine (x, z, -y). Main thread only.

#include "psbReader.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class FrkEffect
{
public:
   FrkEffect(std::string name, PsbEffectData data,
             std::vector<std::shared_ptr<const FrkEffect>> referenced = {})
       : mName(std::move(name)), mData(std::move(data)), mReferenced(std::move(referenced))
   {
   }
   const std::string& name() const { return mName; }
   const PsbEffectData& data() const { return mData; }
   size_t textureCount() const { return mData.textures.size(); }
   /// The file name of texture entry 'index'; empty past the list.
   const std::string& textureFileName(size_t index) const;
   /// The effects its file references, each playing with it.
   const std::vector<std::shared_ptr<const FrkEffect>>& referenced() const { return mReferenced; }

private:
   std::string mName;
   PsbEffectData mData;
   std::vector<std::shared_ptr<const FrkEffect>> mReferenced;
};

class FrkDataServer
{
public:
   static constexpr size_t MaxEffects = 256;
   static FrkDataServer& instance();

   /// The effect read from a file's bytes, kept under 'name' (replacing an earlier one of that name;
   /// instances running the earlier one keep it), playing with the 'referenced' effects. Null with
   /// the reason in 'error' when refused or when 256 other names are in use. A full cache first
   /// lets go of the effects that nobody but the cache holds.
   std::shared_ptr<const FrkEffect> loadEffect(const std::string& name, const void* bytes, size_t size,
                                               std::string& error,
                                               std::vector<std::shared_ptr<const FrkEffect>> referenced = {});
   std::shared_ptr<const FrkEffect> findEffect(const std::string& name) const;
   size_t effectCount() const { return mEffects.size(); }
   /// The effect's users besides the server itself (instances and other holders).
   long users(const std::string& name) const;
   void clear() { mEffects.clear(); }

   /// "core/art/ForkResourcesUni64/": where effect files and their textures live.
   static const char* resourceFolder();
   /// The folder, the name, then ".psb" unless the name already ends so (case-sensitive).
   static std::string effectFileName(const std::string& name);

private:
   FrkDataServer() = default;
   void dropUnusedEffects();
   std::map<std::string, std::shared_ptr<const FrkEffect>> mEffects;
};

struct FrkParticle
{
   float position[3] = {0.0f, 0.0f, 0.0f}; ///< kit axes
   float velocity[3] = {0.0f, 0.0f, 0.0f}; ///< kit axes
   float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
   float size = 1.0f;
   float rotation = 0.0f;
   float jitter = 0.0f;
   int frame = 0;
   float age = 0.0f;
   /// Ribbon texture coordinates: the leading pair (ua, ub, va) then the trailing one (uc, ud, vb).
   float ribbon[6] = {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f};
};

/// One running emitter of an effect instance: its data, its particles and its place in the tree.
class FrkEmitter
{
public:
   const PsbEmitterData& data() const { return *mData; }
   PsbEmitterData::Shape shape() const { return mData->shape(); }
   const std::vector<FrkParticle>& particles() const { return mParticles; }
   std::vector<FrkParticle>& particles() { return mParticles; }
   const FrkEmitter* firstChild() const { return mFirstChild; }
   const FrkEmitter* nextSibling() const { return mNextSibling; }
   /// Emitting (not stopped, not past its duration or time limit).
   bool isAlive() const { return mAlive; }
   bool isExpired() const { return mExpired; }
   float runningTime() const { return mRunningTime; }
   /// A running-time limit above 0 stops emission once reached and flags the emitter as expired.
   void setTimeLimit(float seconds) { mTimeLimit = seconds; }
   float timeLimit() const { return mTimeLimit; }
   void setInspected(bool on) { mInspected = on; }
   bool isInspected() const { return mInspected; }
   /// Position and x, y, z axes, kit axes.
   const float* position() const { return mPosition; }
   const float* axis(int index) const { return mAxes[index]; }
   /// The texture frame of that index (clamped to the table); null without frames.
   const PsbFrame* frame(int index) const;
   /// The scroll offset of a particle's texture: the scroll speed times its age.
   void scrollOffset(const FrkParticle& particle, float& du, float& dv) const;
   /// The emitter's own copy of its path points (three floats a point).
   const std::vector<float>& path() const { return mPath; }
   void preparePath() { mPath = mData->path; }

private:
   friend class FrkEmitterInstance;
   const PsbEmitterData* mData = nullptr;
   const FrkEmitter* mFirstChild = nullptr;
   const FrkEmitter* mNextSibling = nullptr;
   bool mAlive = false;
   bool mExpired = false;
   bool mInspected = false;
   float mRunningTime = 0.0f;
   float mTimeLimit = 0.0f;
   float mSpawnCarry = 0.0f;
   float mPosition[3] = {0.0f, 0.0f, 0.0f};
   float mAxes[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
   std::vector<float> mPath;
   std::vector<FrkParticle> mParticles;
};

class FrkParticleSystem;

/// An effect running in one system: its emitters (the effect's own, then those of the effects it
/// references), the top-level ones listed with their children below them.
class FrkEmitterInstance
{
public:
   /// Starts emitting at the transform (16 floats, rows of a 4x4 engine matrix with the position in
   /// the fourth column) and scale; false when either holds a value that is not finite, the scale is
   /// not positive, or there is no effect.
   bool start(const float transform[16], const float scale[3]);
   /// Places the effect by a kit matrix (column-major: the axes in elements 0-2, 4-6 and 8-10, the
   /// position in 12-14, kit axes); values that are not finite are ignored.
   void setMatrix(const float kit[16]);
   /// The size factor of new particles; ignored unless positive and finite.
   void setScale(float scale);
   /// Emits again from the start; false (and nothing changes) when the effect has finished.
   bool restart();
   /// Stops making particles; the live ones age out.
   void stopEmitting();
   /// Stops at once: no particles are left.
   void kill();
   /// Not emitting and no particle alive.
   bool isFinished() const;
   bool isEmitting() const;
   size_t particleCount() const;
   int systemIndex() const { return mSystemIndex; }
   const FrkEffect* effect() const { return mEffect.get(); }
   /// Engine axes.
   const float* position() const { return mPosition; }
   /// The top-level emitters, in order.
   const std::vector<FrkEmitter*>& topLevel() const { return mTopLevel; }
   std::vector<FrkEmitter>& emitters() { return mEmitters; }
   const std::vector<FrkEmitter>& emitters() const { return mEmitters; }
   /// The longest particle life of its emitters, and whether any emits without end.
   float maxLife() const;
   bool loops() const;

private:
   friend class FrkParticleSystem;
   FrkEmitterInstance(std::shared_ptr<const FrkEffect> effect, FrkParticleSystem* system, int systemIndex);
   void update(float seconds);
   void placeEmitters();

   std::shared_ptr<const FrkEffect> mEffect;
   FrkParticleSystem* mSystem = nullptr;
   int mSystemIndex = 0;
   float mPosition[3] = {0.0f, 0.0f, 0.0f};
   float mKit[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
   float mScale = 1.0f;
   std::vector<FrkEmitter> mEmitters;
   std::vector<FrkEmitter*> mTopLevel;
};

class FrkParticleSystem
{
public:
   static constexpr int Count = 3;
   static constexpr size_t Capacity = 16384;
   /// Global system 0, 1 or 2; null for any other index.
   static FrkParticleSystem* global(int index);
   /// "GlobalParticleSystem", "OutcomeParticleSystem" or "PlanParticleSystem".
   const char* name() const;

   /// A new instance of the effect in this system (owned by it); null without an effect.
   FrkEmitterInstance* createInstance(std::shared_ptr<const FrkEffect> effect);
   void destroyInstance(FrkEmitterInstance* instance);
   /// Advances every instance by the seconds (negative or non-finite times count as 0).
   void update(float seconds);
   size_t instanceCount() const { return mInstances.size(); }
   /// Deletes every instance (for tests and shutdown).
   void clear()
   {
      mInstances.clear();
      mLive = 0;
   }

   /// Live particles, the particle capacity, running emitters, effect instances.
   struct Metrics
   {
      size_t particles = 0;
      size_t capacity = Capacity;
      size_t emitters = 0;
      size_t effects = 0;
   };
   Metrics metrics() const;
   size_t liveParticles() const { return mLive; }

private:
   friend class FrkEmitterInstance;
   explicit FrkParticleSystem(int index) : mIndex(index) {}
   int mIndex;
   size_t mLive = 0;
   std::vector<std::unique_ptr<FrkEmitterInstance>> mInstances;
};

/// The kit matrix of an engine transform (16 floats, rows, position in the fourth column): the
/// rotation's axes with their scale taken out and the position, each remapped to kit axes, stored
/// column-major.
void frkKitMatrix(const float rows[16], float kit[16]);
