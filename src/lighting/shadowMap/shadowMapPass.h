#pragma once

// The shadow pass: once per frame, before the main scene render, it gathers the lights that cast
// shadows, ranks their maps by priority and renders them through its own render pass until 8 ms
// are spent. Maps that depend on the view or fill the screen are rendered whatever the cost.

#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "renderBins/renderPassManager.h"

class LightManager;
class LightShadowMap;
class PlatformTimer;
class SceneRenderState;
class ShadowMapManager;

/// The render pass of shadow renders: meshes whose material casts no shadow or is translucent
/// add nothing.
class ShadowRenderPassManager : public RenderPassManager
{
   typedef RenderPassManager Parent;

public:
   DECLARE_CONOBJECT(ShadowRenderPassManager);
   void addInstance(RenderInst* inst) override;
};

class ShadowMapPass
{
public:
   /// Frame budget of the maps that may wait.
   static constexpr S32 BudgetMs = 8;

   ShadowMapPass(LightManager* lightManager, ShadowMapManager* shadowManager);
   ~ShadowMapPass();
   ShadowMapPass(const ShadowMapPass&) = delete;
   ShadowMapPass& operator=(const ShadowMapPass&) = delete;

   /// Renders the shadow maps of the frame's lights for the camera's render.
   void render(const SceneRenderState* state);
   /// Sorts the maps by priority and renders them in that order within the budget; the number
   /// rendered.
   U32 renderMaps(Vector<LightShadowMap*>& maps, const SceneRenderState* state);

   RenderPassManager* renderPass() const { return mRenderPass; }

   // The frame's statistics, bound to console variables.
   static S32 smActiveMaps;
   static S32 smUpdatedMaps;
   static S32 smNearMaps;
   static S32 smDrawCalls;
   static S32 smPolyCount;
   static S32 smRenderTargetChanges;
   static S32 smPoolTexCount;
   static F32 smPoolTexMemory;
   static void registerConsoleVariables();

private:
   PlatformTimer* mTimer;
   ShadowRenderPassManager* mRenderPass;
   LightManager* mLightManager;
   ShadowMapManager* mShadowManager;
};
