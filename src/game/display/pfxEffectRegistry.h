#pragma once

// PFXEffectRegistry: named particle effects that scripts and the game activate at a transform, for
// a time or until deactivated. Each effect is one row of eight pools (one per kind code) over the
// same source; the match manager holds one registry, ticks it with the seconds of each particle
// system's clock and resets it with the match. Activation runs only on the main thread.

#include "core/util/vector.h"
#include "game/display/pfxEffectPool.h"
#include "math/mMatrix.h"

struct PFXEffect
{
   F32 duration = 0.0f;
   S32 emitterCount = 0;
   PFXEffectPool pools[kPFXPoolCount];
   StringTableEntry name = nullptr;
   bool flag = false;
};

struct PFXActivation
{
   PFXInstance* instance = nullptr;
   PFXEffect* effect = nullptr;
   F32 elapsed = 0.0f;
   /// Negative: the effect's duration.
   F32 lifetime = -1.0f;
   S32 kind = 30;
   S32 particleSystem = 0;
};

class PFXEffectRegistry
{
public:
   static constexpr U32 NoEffect = 0xFFFFFFFF;

   PFXEffectRegistry() = default;
   ~PFXEffectRegistry();
   PFXEffectRegistry(const PFXEffectRegistry&) = delete;
   PFXEffectRegistry& operator=(const PFXEffectRegistry&) = delete;

   /// The effect's index, made when the name is new; its pools point at the name again.
   U32 registerEffect(StringTableEntry name, bool flag);
   U32 findEffect(StringTableEntry name) const;
   /// An instance of the effect's pool of that kind, placed and started, or null (an index out of
   /// range, no source, or a call off the main thread).
   PFXInstance* activateEffect(U32 index, S32 kind, bool persistent, S32 particleSystem,
                               const MatrixF& transform, const Point3F& scale, F32 lifetime);
   void deactivate(PFXInstance* instance);
   /// Ends the activations of a particle system (every one for -1).
   void reset(S32 particleSystem);
   /// Advances the three particle systems and the timed activations by each system's seconds.
   void update(F32 seconds0, F32 seconds1, F32 seconds2);
   void reloadAll();
   void clearAll();

   U32 effectCount() const { return mEffects.size(); }
   PFXEffect* effectAt(U32 index) const { return index < mEffects.size() ? mEffects[index] : nullptr; }
   const Vector<PFXActivation>& timed() const { return mTimed; }
   const Vector<PFXActivation>& persistent() const { return mPersistent; }

private:
   /// Detaches the instance's handles and releases it to its pool by the activation's kind.
   static void end(const PFXActivation& activation);

   Vector<PFXEffect*> mEffects;
   Vector<PFXActivation> mTimed;
   Vector<PFXActivation> mPersistent;
};
