/*
 * Keeps named effects in a list that grows until destruction, so an index from registerEffect
 * stays valid, and hands out their pooled instances. activateEffect acquires an instance, starts
 * it and files a record under the persistent or the timed list. update ages the timed records
 * alone; persistent ones stay until deactivate, reset or clearAll. Ending a record goes through
 * end, which returns the instance to the pool it came from, while clearAll empties the pools and
 * lists directly.
 */
#include "game/display/pfxEffectRegistry.h"

#include "console/simFieldDictionary.h"
#include "core/strings/internTable.h"
#include "forkParticle.h"
#include "gameObjects/world/prefab.h"
#include "platform/threads/thread.h"

#include <cstdlib>

PFXEffectRegistry::~PFXEffectRegistry()
{
   clearAll();
   for (PFXEffect* effect : mEffects)
      delete effect;
   mEffects.clear();
}

U32 PFXEffectRegistry::findEffect(StringTableEntry name) const
{
   // Compares table entries, not characters, so the name must be interned in the same string
   // table.
   for (U32 i = 0; i < mEffects.size(); i++)
      if (mEffects[i]->name == name)
         return i;
   return NoEffect;
}

U32 PFXEffectRegistry::registerEffect(StringTableEntry name, bool flag)
{
   U32 index = findEffect(name);
   if (index == NoEffect)
   {
      PFXEffect* effect = new PFXEffect;
      effect->name = name;
      // Set at first registration only; registering the name again leaves the flag as it was.
      effect->flag = flag;
      mEffects.push_back(effect);
      index = mEffects.size() - 1;
   }
   PFXEffect* effect = mEffects[index];
   setPoolNames(effect->pools, name, name, name);
   // Zeroed first so that a repeated registration whose prefab has no duration field does not keep
   // the earlier value.
   effect->duration = 0.0f;
   effect->emitterCount = effect->pools[0].countParticleEmitters();
   if (Prefab* prefab = effect->pools[0].sourcePrefab())
      if (const char* duration = prefab->lookupFieldValue(gInternTable->intern("duration"), nullptr))
         effect->duration = F32(std::atof(duration));
   return index;
}

PFXInstance* PFXEffectRegistry::activateEffect(U32 index, S32 kind, bool persistent, S32 particleSystem,
                                               const MatrixF& transform, const Point3F& scale, F32 lifetime)
{
   // The main loop records its thread every frame; no caller stands in for it.
   if (!isMainThread() || index >= mEffects.size())
      return nullptr;
   PFXEffect* effect = mEffects[index];
   const S32 pool = pfxPoolOfKind(U32(kind));
   PFXInstance* instance = pool < 0 ? nullptr : effect->pools[pool].acquire(particleSystem);
   if (!instance)
      return nullptr;
   // A pooled instance may have been used before, so its material time and placement are set
   // before its emitters start.
   instance->resetMaterialTime();
   instance->setTransform(transform);
   instance->setScale(scale);
   for (SimObjectPtr<ForkParticleEmitterNode>& emitter : instance->emitters)
      if (emitter && !emitter->startAtTransform())
         emitter->restart();
   PFXActivation activation;
   activation.instance = instance;
   activation.effect = effect;
   activation.lifetime = lifetime;
   activation.kind = kind;
   activation.particleSystem = particleSystem;
   (persistent ? mPersistent : mTimed).push_back(activation);
   return instance;
}

void PFXEffectRegistry::end(const PFXActivation& activation)
{
   // Handles go first, so that none from this activation still leads to the instance when the pool
   // hands it out again.
   activation.instance->detachAllHandles();
   const S32 pool = pfxPoolOfKind(U32(activation.kind));
   if (pool >= 0)
      activation.effect->pools[pool].release(activation.instance);
}

void PFXEffectRegistry::deactivate(PFXInstance* instance)
{
   for (Vector<PFXActivation>* list : {&mPersistent, &mTimed})
      for (U32 i = 0; i < list->size(); i++)
         if ((*list)[i].instance == instance)
         {
            end((*list)[i]);
            list->erase(i);
            return;
         }
}

void PFXEffectRegistry::reset(S32 particleSystem)
{
   // In list order: released instances go to the end of their pool's free list, and the last one
   // released is the first one acquired again.
   for (Vector<PFXActivation>* list : {&mPersistent, &mTimed})
      for (U32 i = 0; i < list->size();)
         if (particleSystem == -1 || (*list)[i].particleSystem == particleSystem)
         {
            end((*list)[i]);
            list->erase(i);
         }
         else
            i++;
}

void PFXEffectRegistry::update(F32 seconds0, F32 seconds1, F32 seconds2)
{
   const F32 seconds[3] = {seconds0, seconds1, seconds2};
   for (S32 i = 0; i < FrkParticleSystem::Count; i++)
      FrkParticleSystem::global(i)->update(seconds[i]);
   for (U32 i = 0; i < mTimed.size();)
   {
      PFXActivation& activation = mTimed[i];
      // Any system number other than 1 or 2 ages by seconds0.
      activation.elapsed += activation.particleSystem == 1   ? seconds1
                            : activation.particleSystem == 2 ? seconds2
                                                             : seconds0;
      const F32 limit = activation.lifetime >= 0.0f ? activation.lifetime : activation.effect->duration;
      const bool running = activation.effect->emitterCount != 0 && activation.instance->anyUnfinished();
      // Unfinished emitters keep a record alive past its limit. With a lifetime of 2 and steps of
      // 0.5, elapsed 2.0 still passes, and 2.5 ends it once the emitters are done.
      if (running || activation.elapsed <= limit)
      {
         i++;
         continue;
      }
      end(activation);
      // Erased after end, which reads the record by reference; i stays put because the next record
      // moves into this slot.
      mTimed.erase(i);
   }
}

void PFXEffectRegistry::reloadAll()
{
   for (PFXEffect* effect : mEffects)
      for (U32 i = 0; i < kPFXPoolCount; i++)
         effect->pools[i].setSource(effect->name, kPFXKindOfPool[i]);
}

void PFXEffectRegistry::clearAll()
{
   for (PFXEffect* effect : mEffects)
      for (PFXEffectPool& pool : effect->pools)
         pool.clear();
   // Records point at pool instances, so they are dropped along with them.
   mTimed.clear();
   mPersistent.clear();
}
