/*
 * Caches parsed effects by name, expands an effect into a tree of emitters, and steps the
 * particles of those emitters on the CPU. An effect from loadEffect goes to createInstance, whose
 * constructor lays out the emitters; start then places them and sets them emitting, and the
 * system's update drives each instance. Effects are held by shared_ptr, so an instance keeps its
 * data after the cache lets go of it. The instances of one system share its mLive counter, so
 * whatever adds or removes particles must keep that counter in step.
 */
#include "forkParticle.h"

#include <algorithm>
#include <cmath>

namespace
{
/// Engine (x, y, z) to kit (x, z, -y).
void toKit(const float engine[3], float kit[3])
{
   const float x = engine[0], y = engine[1], z = engine[2];
   kit[0] = x;
   kit[1] = z;
   kit[2] = -y;
}

// Guards the matrices, since one NaN would spread from there into the axes and positions of the
// emitters.
bool allFinite(const float* values, int count)
{
   for (int i = 0; i < count; i++)
      if (!std::isfinite(values[i]))
         return false;
   return true;
}
} // namespace

void frkKitMatrix(const float rows[16], float kit[16])
{
   // Engine columns 0, 2 and -1 are the images of the kit's x, y and z axes.
   const float columns[3][3] = {{rows[0], rows[4], rows[8]},
                                {rows[2], rows[6], rows[10]},
                                {-rows[1], -rows[5], -rows[9]}};
   // The identity gives columns (1,0,0), (0,0,1) and (0,-1,0), which toKit turns into the kit's
   // own x, y and z axes, so it stays the identity.
   for (int axis = 0; axis < 3; axis++)
   {
      float remapped[3];
      toKit(columns[axis], remapped);
      const float length =
          std::sqrt(remapped[0] * remapped[0] + remapped[1] * remapped[1] + remapped[2] * remapped[2]);
      // Dividing by the length takes the scale out. A column of length zero has no direction, so
      // the plain unit axis stands in and nothing is divided by zero.
      for (int i = 0; i < 3; i++)
         kit[4 * axis + i] = length > 0.0f ? remapped[i] / length : (i == axis ? 1.0f : 0.0f);
      kit[4 * axis + 3] = 0.0f;
   }
   // An engine position of (1, 2, 3) is stored as (1, 3, -2).
   const float position[3] = {rows[3], rows[7], rows[11]};
   toKit(position, kit + 12);
   kit[15] = 1.0f;
}

const std::string& FrkEffect::textureFileName(size_t index) const
{
   // The method returns a reference, so the empty result has to outlive the call.
   static const std::string empty;
   return index < mData.textures.size() ? mData.textures[index] : empty;
}

FrkDataServer& FrkDataServer::instance()
{
   static FrkDataServer server;
   return server;
}

const char* FrkDataServer::resourceFolder()
{
   return "core/art/ForkResourcesUni64/";
}

std::string FrkDataServer::effectFileName(const std::string& name)
{
   // The size test keeps size() - 4 from wrapping on short names. "smoke" and "smoke.psb" give the
   // same path, while "smoke.PSB" gets a second extension.
   const bool hasExtension = name.size() >= 4 && name.compare(name.size() - 4, 4, ".psb") == 0;
   return std::string(resourceFolder()) + name + (hasExtension ? "" : ".psb");
}

std::shared_ptr<const FrkEffect> FrkDataServer::loadEffect(const std::string& name, const void* bytes,
                                                           size_t size, std::string& error,
                                                           std::vector<std::shared_ptr<const FrkEffect>> referenced)
{
   // Only a new name needs a free slot; replacing a cached one works in a full cache. The test is
   // repeated below because the cleanup may have freed nothing.
   if (mEffects.size() >= MaxEffects && mEffects.find(name) == mEffects.end())
      dropUnusedEffects();
   if (mEffects.size() >= MaxEffects && mEffects.find(name) == mEffects.end())
   {
      error = "the effect cache holds 256 effects";
      return nullptr;
   }
   // Parsing comes before the map is changed, so a refused file leaves the earlier effect of that
   // name in place.
   PsbEffectData data;
   if (!readPsbEffect(bytes, size, data, error))
      return nullptr;
   auto effect = std::make_shared<const FrkEffect>(name, std::move(data), std::move(referenced));
   mEffects[name] = effect;
   return effect;
}

void FrkDataServer::dropUnusedEffects()
{
   // Dropping an effect may leave the effects it referenced unused in turn.
   for (bool dropped = true; dropped;)
   {
      // If "b" references "a" and nothing else uses either, the first pass skips "a", held by the
      // map and by "b", and erases "b". Only the second pass can erase "a", so passes repeat until
      // one drops nothing.
      dropped = false;
      for (auto it = mEffects.begin(); it != mEffects.end();)
         if (it->second.use_count() == 1)
         {
            it = mEffects.erase(it);
            dropped = true;
         }
         else
            ++it;
   }
}

std::shared_ptr<const FrkEffect> FrkDataServer::findEffect(const std::string& name) const
{
   auto found = mEffects.find(name);
   return found == mEffects.end() ? nullptr : found->second;
}

long FrkDataServer::users(const std::string& name) const
{
   auto found = mEffects.find(name);
   // One is taken off for the map's own share. An effect that references this one counts as a user
   // as well.
   return found == mEffects.end() ? 0 : found->second.use_count() - 1;
}

// --- emitters -----------------------------------------------------------------------------------------

const PsbFrame* FrkEmitter::frame(int index) const
{
   const std::vector<PsbFrame>& frames = mData->frames;
   if (frames.empty())
      return nullptr;
   // With 4 frames, index 7 gives frame 3 and index -1 gives frame 0.
   return &frames[size_t(std::clamp(index, 0, int(frames.size()) - 1))];
}

void FrkEmitter::scrollOffset(const FrkParticle& particle, float& du, float& dv) const
{
   // The offset isn't wrapped: a scroll of 0.5 at age 3 gives 1.5.
   du = mData->scroll[0] * particle.age;
   dv = mData->scroll[1] * particle.age;
}

// --- effect instances ---------------------------------------------------------------------------------

FrkEmitterInstance::FrkEmitterInstance(std::shared_ptr<const FrkEffect> effect, FrkParticleSystem* system,
                                       int systemIndex)
    : mEffect(std::move(effect)), mSystem(system), mSystemIndex(systemIndex)
{
   // Count first so that the emitters never move once linked.
   std::vector<const FrkEffect*> effects;
   // The references of a referenced effect are not followed, so only one level plays along.
   effects.push_back(mEffect.get());
   for (const auto& referenced : mEffect->referenced())
      effects.push_back(referenced.get());
   size_t count = 0;
   struct Counter
   {
      static size_t of(const PsbEffectData& data, size_t index)
      {
         // An emitter counts once for each place it takes in the tree. A root with children A and
         // B, where A also has B as child, counts 1 + 2 + 1 = 4.
         size_t total = 1;
         for (size_t child : data.emitters[index].children)
            total += of(data, child);
         return total;
      }
   };
   for (const FrkEffect* each : effects)
      for (size_t i = 0; i < each->data().emitters.size(); i++)
         if (!(each->data().emitters[i].flags & PsbEmitterData::ChildOnly))
            count += Counter::of(each->data(), i);
   // The links and mTopLevel hold raw pointers into mEmitters, so it must not reallocate while
   // building. Counter and Builder therefore have to walk the same emitters in the same way.
   mEmitters.reserve(count);

   struct Builder
   {
      std::vector<FrkEmitter>& out;
      FrkEmitter* add(const PsbEffectData& data, size_t index)
      {
         out.emplace_back();
         FrkEmitter* made = &out.back();
         // Points into the effect's data, which mEffect keeps alive, along with the referenced
         // effects.
         made->mData = &data.emitters[index];
         FrkEmitter* previous = nullptr;
         // Each child is built with its whole subtree before the next one, so a parent comes
         // before its children in mEmitters.
         for (size_t child : data.emitters[index].children)
         {
            FrkEmitter* built = add(data, child);
            if (previous)
               previous->mNextSibling = built;
            else
               made->mFirstChild = built;
            previous = built;
         }
         return made;
      }
   } builder{mEmitters};
   for (const FrkEffect* each : effects)
      for (size_t i = 0; i < each->data().emitters.size(); i++)
         if (!(each->data().emitters[i].flags & PsbEmitterData::ChildOnly))
            mTopLevel.push_back(builder.add(each->data(), i));
   placeEmitters();
}

void FrkEmitterInstance::placeEmitters()
{
   for (FrkEmitter& emitter : mEmitters)
   {
      for (int axis = 0; axis < 3; axis++)
         for (int i = 0; i < 3; i++)
            emitter.mAxes[axis][i] = mKit[4 * axis + i];
      // The offset runs along the instance's axes and starts at the instance's position, for
      // children too; a parent emitter's offset is not added.
      const float* offset = emitter.mData->offset;
      for (int i = 0; i < 3; i++)
         emitter.mPosition[i] = mKit[12 + i] + offset[0] * mKit[i] + offset[1] * mKit[4 + i] + offset[2] * mKit[8 + i];
   }
}

bool FrkEmitterInstance::start(const float transform[16], const float scale[3])
{
   if (!mEffect || !transform || !scale)
      return false;
   if (!allFinite(transform, 16))
      return false;
   for (int i = 0; i < 3; i++)
      if (!std::isfinite(scale[i]) || scale[i] <= 0.0f)
         return false;
   // Everything has been checked by now, so a refused start changes nothing.
   mPosition[0] = transform[3];
   mPosition[1] = transform[7];
   mPosition[2] = transform[11];
   float kit[16];
   frkKitMatrix(transform, kit);
   setMatrix(kit);
   // Only the first factor is used, though all three must be valid.
   mScale = scale[0];
   // Particles still alive from an earlier run stay, and so does a time limit, which now counts
   // from zero again.
   for (FrkEmitter& emitter : mEmitters)
   {
      emitter.mAlive = true;
      emitter.mExpired = false;
      emitter.mRunningTime = 0.0f;
      emitter.mSpawnCarry = 0.0f;
   }
   return true;
}

void FrkEmitterInstance::setMatrix(const float kit[16])
{
   if (!kit || !allFinite(kit, 16))
      return;
   std::copy(kit, kit + 16, mKit);
   // Kit (x, y, z) back to engine (x, -z, y).
   mPosition[0] = kit[12];
   // Undoes toKit: kit (1, 3, -2) becomes engine (1, 2, 3) again.
   mPosition[1] = -kit[14];
   mPosition[2] = kit[13];
   placeEmitters();
}

void FrkEmitterInstance::setScale(float scale)
{
   if (std::isfinite(scale) && scale > 0.0f)
      mScale = scale;
}

bool FrkEmitterInstance::restart()
{
   // An instance that was never started has no live emitter and no particle, so it counts as
   // finished and needs start instead.
   if (isFinished())
      return false;
   for (FrkEmitter& emitter : mEmitters)
   {
      emitter.mAlive = true;
      emitter.mExpired = false;
      emitter.mRunningTime = 0.0f;
      emitter.mSpawnCarry = 0.0f;
   }
   return true;
}

void FrkEmitterInstance::stopEmitting()
{
   for (FrkEmitter& emitter : mEmitters)
      emitter.mAlive = false;
}

void FrkEmitterInstance::kill()
{
   for (FrkEmitter& emitter : mEmitters)
   {
      // Hands the particles back to the system's count before they are cleared; the min keeps the
      // unsigned counter from wrapping below zero.
      if (mSystem)
         mSystem->mLive -= std::min(mSystem->mLive, emitter.mParticles.size());
      emitter.mAlive = false;
      emitter.mParticles.clear();
      emitter.mSpawnCarry = 0.0f;
   }
}

bool FrkEmitterInstance::isEmitting() const
{
   for (const FrkEmitter& emitter : mEmitters)
      if (emitter.mAlive)
         return true;
   return false;
}

bool FrkEmitterInstance::isFinished() const
{
   return !isEmitting() && particleCount() == 0;
}

size_t FrkEmitterInstance::particleCount() const
{
   size_t count = 0;
   for (const FrkEmitter& emitter : mEmitters)
      count += emitter.mParticles.size();
   return count;
}

float FrkEmitterInstance::maxLife() const
{
   float life = 0.0f;
   for (const FrkEmitter& emitter : mEmitters)
      life = std::max(life, emitter.mData->life);
   return life;
}

bool FrkEmitterInstance::loops() const
{
   // A duration of 0 means emission without end. A time limit set on an emitter is not considered
   // here.
   for (const FrkEmitter& emitter : mEmitters)
      if (emitter.mData->duration <= 0.0f)
         return true;
   return false;
}

void FrkEmitterInstance::update(float seconds)
{
   // A reference to the count shared by the whole system, so each spawn here uses up room for the
   // other instances too.
   size_t& live = mSystem->mLive;
   for (FrkEmitter& emitter : mEmitters)
   {
      const PsbEmitterData& data = *emitter.mData;
      std::vector<FrkParticle>& particles = emitter.mParticles;
      const size_t before = particles.size();
      for (FrkParticle& particle : particles)
         particle.age += seconds;
      // remove_if keeps the order of the survivors, so the oldest particle stays first, as the
      // ribbon coordinates below need.
      particles.erase(std::remove_if(particles.begin(), particles.end(),
                                     [&](const FrkParticle& particle) { return particle.age >= data.life; }),
                      particles.end());
      live -= std::min(live, before - particles.size());
      for (FrkParticle& particle : particles)
      {
         for (int i = 0; i < 3; i++)
            particle.position[i] += particle.velocity[i] * seconds;
         particle.rotation += data.spin * seconds;
      }
      if (emitter.mAlive)
      {
         emitter.mRunningTime += seconds;
         emitter.mSpawnCarry += data.rate * seconds;
         // The fraction is carried over: a rate of 30 over 0.05 seconds gives 1.5, so one particle
         // spawns and 0.5 waits for the next update.
         while (emitter.mSpawnCarry >= 1.0f)
         {
            // Taken off before the limits are tested, so the loop ends even when nothing can
            // spawn, and blocked particles are not made up for later.
            emitter.mSpawnCarry -= 1.0f;
            if (particles.size() >= data.maxParticles || data.life <= 0.0f ||
                live >= FrkParticleSystem::Capacity)
               continue;
            FrkParticle made;
            std::copy(emitter.mPosition, emitter.mPosition + 3, made.position);
            std::copy(data.velocity, data.velocity + 3, made.velocity);
            std::copy(data.particleColour, data.particleColour + 4, made.colour);
            // The scale is applied at birth, so a later setScale leaves this particle's size
            // alone.
            made.size = data.size * mScale;
            made.rotation = data.rotation;
            made.jitter = data.jitter;
            particles.push_back(made);
            live++;
         }
         // Tested after spawning, so the step that crosses the duration still emits its full
         // share.
         if (data.duration > 0.0f && emitter.mRunningTime >= data.duration)
            emitter.mAlive = false;
         if (emitter.mTimeLimit > 0.0f && emitter.mRunningTime >= emitter.mTimeLimit)
         {
            emitter.mAlive = false;
            emitter.mExpired = true;
         }
      }
      // Frames by age; a ribbon's texture runs along it, oldest particle first.
      const int frames = int(data.frames.size());
      const size_t count = particles.size();
      for (size_t i = 0; i < count; i++)
      {
         FrkParticle& particle = particles[i];
         // At age 0.5, a frame rate of 10 and 4 frames, step 5 wraps to frame 1. The wrap comes
         // before the cast so that the value fits an int.
         particle.frame = frames > 0 && data.frameRate > 0.0f
                              ? int(std::fmod(std::floor(particle.age * data.frameRate), float(frames)))
                              : 0;
         const PsbFrame* frame = emitter.frame(particle.frame);
         const float u0 = frame ? frame->rect[0] : 0.0f, v0 = frame ? frame->rect[1] : 0.0f;
         const float u1 = frame ? frame->rect[2] : 1.0f, v1 = frame ? frame->rect[3] : 1.0f;
         // Each particle spans from its own place to the next one's. Three particles give 0 to
         // 0.5, 0.5 to 1 and 1 to 1; a single one spans 0 to 1.
         const float lead = count > 1 ? float(i) / float(count - 1) : 0.0f;
         const float trail = count > 1 ? float(std::min(i + 1, count - 1)) / float(count - 1) : 1.0f;
         const float ribbon[6] = {u0, u1, v0 + (v1 - v0) * lead, u0, u1, v0 + (v1 - v0) * trail};
         std::copy(ribbon, ribbon + 6, particle.ribbon);
      }
   }
}

// --- the three systems --------------------------------------------------------------------------------

FrkParticleSystem* FrkParticleSystem::global(int index)
{
   static FrkParticleSystem systems[Count] = {FrkParticleSystem(0), FrkParticleSystem(1),
                                              FrkParticleSystem(2)};
   return index >= 0 && index < Count ? &systems[index] : nullptr;
}

const char* FrkParticleSystem::name() const
{
   static const char* const kNames[Count] = {"GlobalParticleSystem", "OutcomeParticleSystem",
                                             "PlanParticleSystem"};
   return kNames[mIndex];
}

FrkEmitterInstance* FrkParticleSystem::createInstance(std::shared_ptr<const FrkEffect> effect)
{
   if (!effect)
      return nullptr;
   // The constructor is private, so make_unique can't reach it. Each instance has its own
   // allocation, so the returned pointer survives growth of the list.
   mInstances.push_back(std::unique_ptr<FrkEmitterInstance>(new FrkEmitterInstance(std::move(effect), this, mIndex)));
   return mInstances.back().get();
}

void FrkParticleSystem::destroyInstance(FrkEmitterInstance* instance)
{
   auto found =
       std::find_if(mInstances.begin(), mInstances.end(),
                    [&](const std::unique_ptr<FrkEmitterInstance>& held) { return held.get() == instance; });
   // A pointer this system doesn't hold, null included, is ignored. kill runs first because it
   // takes the particles off mLive.
   if (found != mInstances.end())
   {
      (*found)->kill();
      mInstances.erase(found);
   }
}

void FrkParticleSystem::update(float seconds)
{
   if (!std::isfinite(seconds) || seconds < 0.0f)
      seconds = 0.0f;
   for (auto& instance : mInstances)
      instance->update(seconds);
}

FrkParticleSystem::Metrics FrkParticleSystem::metrics() const
{
   Metrics metrics;
   metrics.particles = mLive;
   metrics.effects = mInstances.size();
   // Stopped emitters count too, as long as their instance exists.
   for (const auto& instance : mInstances)
      metrics.emitters += instance->emitters().size();
   return metrics;
}
