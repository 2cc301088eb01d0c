#pragma once

// LightBase: the placed light objects' common base. It owns one LightInfo and hands it to the
// active light manager every frame (ISceneLight) unless disabled; it can play a LightAnimData on
// the light, draw a LightFlareData flare, follow the object it is mounted on and show its reach in
// the editor. PointLight and SpotLight give it its shape. Every process builds its own lights
// from the level file (a local object); the update format still defines how a light is packed.

#include "core/util/tickable.h"
#include "gameObjects/world/lightAnimData.h"
#include "gameObjects/world/lightFlareData.h"
#include "lighting/sceneLight.h"
#include "scene/sceneObject.h"

class LightInfo;
struct ObjectRenderInst;
class MatInstance;

class LightBase : public SceneObject, public ISceneLight, public virtual ITickable
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(LightBase);

   enum LightMasks : U32
   {
      EnabledMask = 0x20,
      TransformMask = 0x40,
      UpdateMask = 0x80,
      DatablockMask = 0x100,
      /// What inspectPostApply marks: mount, enabled, transform, update and datablock.
      AllAppliedMask = 0x1E8,
   };

   LightBase();
   ~LightBase() override;

   static void initPersistFields();
   static void consoleInit();

   bool onAdd() override;
   void onRemove() override;
   void onWatchedObjectDeleted(SimObject* object) override;
   /// Watches the animation and flare datablocks referenced now, so that deleting one (by script,
   /// or a server replacing it) clears the reference instead of leaving it dangling.
   void watchData();
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void setTransform(const MatrixF& matrix) override;
   void submitRenderInstances(SceneRenderState* state) override;
   void advanceFrame(F32 seconds) override;

   // ISceneLight
   void submitLights(LightManager* manager, bool staticLighting) override;
   LightInfo* getLightInfo() override { return mLight; }

   // ITickable: only the frame's time advance does something (the mount following).
   void interpolateTick(F32) override {}
   void processTick() override {}
   void advanceTime(F32 seconds) override;

   /// Copies the light's state into its LightInfo and fits the object box.
   virtual void updateLightInfo() {}
   /// Draws the editor's view of the light's reach.
   virtual void renderLightViz() {}
   virtual void pauseAnimation();
   virtual void playAnimation(LightAnimData* animation);
   virtual void playAnimation();

   void setLightEnabled(bool enabled);
   bool isLightEnabled() const { return mIsEnabled; }

   bool mIsEnabled = true;
   ColorF mColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   F32 mBrightness = 1.0f;
   bool mCastShadows = false;
   F32 mPriority = 1.0f;
   LightAnimData* mAnimationData = nullptr;
   LightAnimState mAnimState;
   LightFlareData* mFlareData = nullptr;
   LightFlareState mFlareState;
   F32 mFlareScale = 1.0f;

   /// "$Light::renderViz" and "$Light::disableAllLightViz".
   static bool smRenderViz;
   static bool smDisableAllViz;

protected:
   /// The light-manager fields point here; their values live in the light.
   LightFieldStorage mLightFields;
   LightInfo* mLight;

private:
   /// The datablocks watched by watchData: animation, flare.
   SimObject* mWatchedData[2] = {nullptr, nullptr};

   void followMount();
   /// The shadow frustum of the light's map as debug lines ("$Light::renderLightFrustums").
   void drawShadowFrustum(const SceneRenderState* state);
   void renderViz(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);
};
