#pragma once

// ForkParticleEmitterNode: the scene object that runs one effect of the particle kit in one of the
// kit's three global particle systems ("particleZone"). The effect pools create nodes for their
// instances; a node made for a pool asks the pool for the textures the effect names. Effect files
// are "core/art/ForkResourcesUni64/<effectName>.psb", read through the mount system. The node never
// advances particles (the game steps the kit's systems); every frame it lists the emitters that
// have particles, fits its bounds to them, and draws them as quads, triangles, ribbons or points
// through the particle bin (forkParticleEmitterRender.cpp).

#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexBuffer.h"
#include "scene/sceneObject.h"

#include <memory>

class FrkEffect;
class FrkEmitter;
class FrkEmitterInstance;
class FrkParticleSystem;
struct GFXVertexPCT;

/// Where a node's texture requests go (an effect pool).
class ForkTextureSource
{
public:
   virtual ~ForkTextureSource() = default;
   virtual GFXTexHandle findTexture(const char* name) const = 0;
};

/// Debug drawing of the nodes (scripts' "$gDebugParticleBoxes" and "$gDebugParticleTransforms"):
/// each node's bounds, and each drawn emitter's transform.
extern bool gDebugParticleBoxes;
extern bool gDebugParticleTransforms;

class ForkParticleEmitterNode : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(ForkParticleEmitterNode);
   static void initPersistFields();
   static void consoleInit();

   /// An emitter draws at most this many quads or triangles a frame (and three times as many points
   /// or ribbon vertices): what the shared index buffers address.
   static constexpr U32 MaxPrimitives = 4096;

   ForkParticleEmitterNode();
   explicit ForkParticleEmitterNode(const ForkTextureSource* textures);
   ~ForkParticleEmitterNode() override;

   bool onAdd() override;
   void onRemove() override;
   void setUseRenderScale(bool use) override { mUseRenderScale = use; }
   bool hasFinished() const override;
   void setTransform(const MatrixF& transform) override;
   void advanceFrame(F32 seconds) override;
   void submitRenderInstances(SceneRenderState* state) override;

   /// Makes the particle system anew from the effect name (in the node's particle zone).
   void restart();
   /// Kills the particle system.
   void stop();
   /// With "waitUntilStop" the system stops emitting and its particles finish; otherwise it is killed.
   void stopOrWindDown();
   /// Done when "waitUntilStop" is clear or the system has finished; otherwise it stops emitting and
   /// is not done.
   bool checkFinished();
   /// Starts the system at the node's transform and scale (times the encounter render scale when the
   /// node follows it); false when it cannot start.
   bool startAtTransform();

   /// Makes the effect anew from the effect name and starts it at the node; a failure is logged
   /// ("Failed to load fork effect ...") and hides the node.
   void loadEffect();
   /// Emits again in place; false without an effect or when the kit reports it finished.
   bool restartEffect();
   /// Particles and emitting stop at once; the effect stays until the next load.
   void killEffect();
   /// Stops making particles; the live ones finish.
   void forceStop();
   /// restartEffect, or loadEffect when that fails.
   void resetNode();
   /// A running-time limit for every emitter; nothing without a running effect.
   void setEmitterTimeLimit(F32 seconds);
   /// From now on every frame flags each top-level emitter as inspected.
   void inspectRender() { mInspect = true; }
   /// Prints the node's state to the console.
   void debugNode();
   /// The kit system the effect runs in; null without one.
   FrkParticleSystem* kitSystem() const;

   FrkEmitterInstance* particleSystem() const { return mSystem; }
   GFXTexHandle findTexture(const char* name) const;
   /// The emitters that had particles at the last frame step, top-level ones each followed by their
   /// children, depth first.
   const Vector<const FrkEmitter*>& renderList() const { return mRenderList; }
   /// Vertices an emitter needs: particles times 3 for triangles, 1 for points, 4 otherwise.
   static U32 vertexCountOf(const FrkEmitter& emitter);
   /// The texture an emitter draws with: the owner's of that name, else the node's cache, else
   /// loaded once (a failure logged once and kept as none).
   GFXTextureObject* textureForEmitter(const FrkEmitter& emitter);
   /// The vertex buffer of a pass type (0 diffuse, 1 reflection) and the vertices it was made for.
   GFXVertBufferRef& vertexBuffer(U32 passType) { return mVertexBuffers[passType < 3 ? passType : 0]; }
   U32 vertexBufferSize(U32 passType) const { return mVertexCapacity[passType < 3 ? passType : 0]; }
   /// Writes the emitter's vertices (at most 'limit') for the view axes a0, a1, a2 (rows of the
   /// model-view matrix); returns how many were written.
   static U32 buildVertices(const FrkEmitter& emitter, const Point3F& a0, const Point3F& a1,
                            const Point3F& a2, GFXVertexPCT* out, U32 limit);

   StringTableEntry effectName() const { return mEffectName; }
   void setEffectName(const char* name);
   S32 particleZone() const { return mParticleZone; }
   void setParticleZone(S32 zone) { mParticleZone = zone; }
   bool waitUntilStop() const { return mWaitUntilStop; }
   void setWaitUntilStop(bool wait) { mWaitUntilStop = wait; }
   bool usesRenderScale() const { return mUseRenderScale; }
   bool startsActive() const { return mStartsActive; }
   void setStartsActive(bool on) { mStartsActive = on; }
   void setRenderInReflections(bool on) { mRenderInReflections = on; }
   /// The gain the node was given ("emissionGain"), and the one it emits with now.
   F32 defaultEmissionGain() const { return mEmissionGain; }
   F32 emissionGain() const { return mGainSet ? mGain : mEmissionGain; }
   void setEmissionGain(F32 gain)
   {
      mGain = gain;
      mGainSet = true;
   }

   /// The lifetime value the effect's starter hands the node, in seconds (below 0: none, as a new
   /// node has): a value of 0 or more limits the running effect's emitters to that time. A restart
   /// forgets it, so a pooled node starts its next use without the last one's limit.
   F32 lifetime() const { return mLifetime; }
   void setLifetime(F32 seconds);
   /// Two display flags the holder of the effect hands its emitters each time it shows them (a
   /// zone's effect flags); stored for the holder and its tests, the drawing does not read them.
   bool effectFlag() const { return mEffectFlag; }
   bool effectAltFlag() const { return mEffectAltFlag; }
   void setEffectFlags(bool flag, bool altFlag)
   {
      mEffectFlag = flag;
      mEffectAltFlag = altFlag;
   }
   /// A text the effect's starter hands the node (none by default); a restart forgets it too.
   StringTableEntry text() const { return mText; }
   void setText(StringTableEntry text) { mText = text; }

   /// The effect of that name, read from its file into the kit's data server when it is not there
   /// yet, with the effects it references (nested at most 8 deep, never itself); null with one error
   /// line when a file is missing or refused.
   static std::shared_ptr<const FrkEffect> loadEffect(StringTableEntry name);
   /// "core/art/ForkResourcesUni64/<name>.psb" (no second extension for a name ending in ".psb").
   static String effectPath(const char* name);
   /// The file part of a path: no folder, no extension.
   static String effectFileOf(const char* path);

   /// Releases the index buffers every node draws from (made again on the next draw).
   static void releaseSharedIndices();

   /// Where nodes find the default gain of an effect set by the game; the function answers false
   /// for an effect without one.
   typedef bool (*DefaultGainLookup)(const char* effect, F32& gain);
   static void setDefaultGainLookup(DefaultGainLookup lookup) { smDefaultGain = lookup; }

private:
   void releaseSystem();
   void placeEffect();
   struct CachedTexture
   {
      String name;
      GFXTexHandle texture;
   };

   static DefaultGainLookup smDefaultGain;

   const ForkTextureSource* mTextures = nullptr;
   FrkEmitterInstance* mSystem = nullptr;
   StringTableEntry mEffectName = nullptr;
   String mInternalName;
   S32 mParticleZone = 0;
   bool mWaitUntilStop = false;
   bool mStartsActive = false;
   bool mGlow = false;
   bool mRenderInReflections = false;
   bool mInspect = false;
   // The particle shader brightens by (1 + gain): a node nobody tuned draws its colours as they are.
   F32 mEmissionGain = 0.0f;
   F32 mGain = 0.0f;
   bool mGainSet = false;
   F32 mLifetime = -1.0f;
   StringTableEntry mText = nullptr;
   bool mEffectFlag = false;
   bool mEffectAltFlag = false;
   bool mUseRenderScale = false;
   Vector<const FrkEmitter*> mRenderList;
   Vector<CachedTexture> mTextureCache;
   GFXVertBufferRef mVertexBuffers[3];
   U32 mVertexCapacity[3] = {0, 0, 0};
};
