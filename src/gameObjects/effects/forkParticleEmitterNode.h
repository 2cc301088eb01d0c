#pragma once

// ForkParticleEmitterNode: the scene object that runs one effect of the particle kit in one of the
// kit's three global particle systems ("particleZone"). The effect pools create nodes for their
// instances; a node made for a pool asks the pool for the textures the effect names. Effect files
// are "core/art/ForkResourcesUni64/<effectName>.psb", read through the mount system.

#include "gfx/gfxTextureHandle.h"
#include "scene/sceneObject.h"

#include <memory>

class FrkEffect;
class FrkEmitterInstance;

/// Where a node's texture requests go (an effect pool).
class ForkTextureSource
{
public:
   virtual ~ForkTextureSource() = default;
   virtual GFXTexHandle findTexture(const char* name) const = 0;
};

class ForkParticleEmitterNode : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(ForkParticleEmitterNode);
   static void initPersistFields();

   ForkParticleEmitterNode();
   explicit ForkParticleEmitterNode(const ForkTextureSource* textures);
   ~ForkParticleEmitterNode() override;

   bool onAdd() override;
   void onRemove() override;
   void setUseRenderScale(bool use) override { mUseRenderScale = use; }
   bool hasFinished() const override;

   /// Makes the particle system anew from the effect name (in the node's particle zone).
   void restart();
   /// Kills the particle system.
   void stop();
   /// With "waitUntilStop" the system stops emitting and its particles finish; otherwise it is killed.
   void stopOrWindDown();
   /// Done when "waitUntilStop" is clear or the system has finished; otherwise it stops emitting and
   /// is not done.
   bool windDown();
   /// Starts the system at the node's transform and scale (times the encounter render scale when the
   /// node follows it); false when it cannot start.
   bool startAtTransform();
   FrkEmitterInstance* particleSystem() const { return mSystem; }
   GFXTexHandle findTexture(const char* name) const;

   StringTableEntry effectName() const { return mEffectName; }
   void setEffectName(const char* name);
   S32 particleZone() const { return mParticleZone; }
   void setParticleZone(S32 zone) { mParticleZone = zone; }
   bool waitUntilStop() const { return mWaitUntilStop; }
   void setWaitUntilStop(bool wait) { mWaitUntilStop = wait; }
   bool usesRenderScale() const { return mUseRenderScale; }
   /// The gain the node was given ("emissionGain"), and the one it emits with now.
   F32 defaultEmissionGain() const { return mEmissionGain; }
   F32 emissionGain() const { return mGainSet ? mGain : mEmissionGain; }
   void setEmissionGain(F32 gain)
   {
      mGain = gain;
      mGainSet = true;
   }

   /// The effect of that name, read from its file into the kit's data server when it is not there
   /// yet; null with one error line when the file is missing or refused.
   static std::shared_ptr<const FrkEffect> loadEffect(StringTableEntry name);
   /// "core/art/ForkResourcesUni64/<name>.psb".
   static String effectPath(const char* name);

private:
   void releaseSystem();

   const ForkTextureSource* mTextures = nullptr;
   FrkEmitterInstance* mSystem = nullptr;
   StringTableEntry mEffectName = nullptr;
   S32 mParticleZone = 0;
   bool mWaitUntilStop = false;
   bool mStartsActive = true;
   bool mGlow = false;
   bool mRenderInReflections = false;
   F32 mEmissionGain = 1.0f;
   F32 mGain = 1.0f;
   bool mGainSet = false;
   bool mUseRenderScale = false;
};
