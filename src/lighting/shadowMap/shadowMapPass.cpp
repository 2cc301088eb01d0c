/*
 * Renders the shadow maps of the registered lights, the most important first and within a time
 * budget. render collects the maps that are wanted and updates their priorities, then renderMaps
 * sorts and draws them through a render pass manager that leaves out meshes casting no shadow.
 * While a map is drawn, it is the shadow manager's current map. The static counters describe the
 * latest render and are bound to console variables.
 */
#include "lighting/shadowMap/shadowMapPass.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEvents.h"
#include "console/simSet.h"
#include "gfx/gfxDevice.h"
#include "lighting/common/shadowRenderOrder.h"
#include "lighting/lightManager.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "platform/platformTimer.h"
#include "renderBins/renderImposterMgr.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderTerrainMgr.h"

#include <algorithm>
#include <cmath>
#include <optional>

IMPLEMENT_CONOBJECT(ShadowRenderPassManager);

S32 ShadowMapPass::smActiveMaps = 0;
S32 ShadowMapPass::smUpdatedMaps = 0;
S32 ShadowMapPass::smNearMaps = 0;
S32 ShadowMapPass::smDrawCalls = 0;
S32 ShadowMapPass::smPolyCount = 0;
S32 ShadowMapPass::smRenderTargetChanges = 0;
S32 ShadowMapPass::smPoolTexCount = 0;
F32 ShadowMapPass::smPoolTexMemory = 0.0f;

namespace
{
/// A debug region when there is a device to mark it.
struct OptionalEvent
{
   explicit OptionalEvent(const char* name)
   {
      // The debug region needs a device, so the optional stays empty without one; otherwise the
      // region lasts as long as this struct.
      if (GFXDevice::get())
         event.emplace(ColorF(1.0f, 0.0f, 0.0f, 1.0f), name);
   }
   std::optional<GFXDebugEventScope> event;
};
} // namespace

void ShadowRenderPassManager::addInstance(RenderInst* inst)
{
   // Only mesh and interior instances are tested by material, and one without a material is
   // dropped. Other types, such as terrain, go straight to the parent.
   if (inst->type == RenderInstType::Mesh().key() || inst->type == RenderInstType::Interior().key())
   {
      const MatInstance* material = static_cast<MeshRenderInst*>(inst)->materialInstance;
      const Material* source = material ? material->getMaterial() : nullptr;
      if (!source || !source->castsShadows() || source->isTranslucent())
         return;
   }
   Parent::addInstance(inst);
}

ShadowMapPass::ShadowMapPass(LightManager* lightManager, ShadowMapManager* shadowManager)
    : mTimer(PlatformTimer::makeNative()), mRenderPass(new ShadowRenderPassManager),
      mLightManager(lightManager), mShadowManager(shadowManager)
{
   // Registration may fail, so the group is given the manager only on success, and the destructor
   // tests the same condition.
   if (mRenderPass->registerWithSimNamed("ShadowRenderPassManager") && Sim::rootGroup())
      Sim::rootGroup()->addObject(mRenderPass);
   mRenderPass->addManager(new RenderMeshMgr("Mesh", 0.3f, 0.3f));
   mRenderPass->addManager(new RenderMeshMgr("Interior", 0.4f, 0.4f));
   mRenderPass->addManager(new RenderTerrainMgr(0.5f, 0.5f));
   mRenderPass->addManager(new RenderImposterMgr(0.6f, 0.6f));
}

ShadowMapPass::~ShadowMapPass()
{
   delete mTimer;
   // A registered object has to leave through deleteObject, which also unregisters it; a plain
   // delete is right only if registration failed.
   if (mRenderPass->isProperlyAdded())
      mRenderPass->deleteObject();
   else
      delete mRenderPass;
}

void ShadowMapPass::registerConsoleVariables()
{
   static bool registered = false;
   if (registered)
      return;
   registered = true;
   // The bound counters are static, so the bindings stay valid after a pass object is deleted.
   Con::bindTypedVariable("$ShadowStats::activeMaps", TypeS32, &smActiveMaps,
                          "The shadow stats showing the active number of shadow maps.");
   Con::bindTypedVariable("$ShadowStats::updatedMaps", TypeS32, &smUpdatedMaps,
                          "The shadow stats showing the number of shadow maps updated this frame.");
   Con::bindTypedVariable(
       "$ShadowStats::nearMaps", TypeS32, &smNearMaps,
       "The shadow stats showing the number of shadow maps that are close enough to be updated "
       "very frame.");
   Con::bindTypedVariable(
       "$ShadowStats::drawCalls", TypeS32, &smDrawCalls,
       "The shadow stats showing the number of draw calls in shadow map renders for this frame.");
   Con::bindTypedVariable(
       "$ShadowStats::polyCount", TypeS32, &smPolyCount,
       "The shadow stats showing the number of triangles in shadow map renders for this frame.");
   Con::bindTypedVariable(
       "$ShadowStats::rtChanges", TypeS32, &smRenderTargetChanges,
       "The shadow stats showing the number of render target changes for shadow maps in this "
       "frame.");
   Con::bindTypedVariable(
       "$ShadowStats::poolTexCount", TypeS32, &smPoolTexCount,
       "The shadow stats showing the number of shadow textures in the shadow texture pool.");
   Con::bindTypedVariable(
       "$ShadowStats::poolTexMemory", TypeF32, &smPoolTexMemory,
       "The shadow stats showing the approximate texture memory usage of the shadow map texture "
       "pool.");
}

void ShadowMapPass::render(const SceneRenderState* state)
{
   smActiveMaps = 0;
   smUpdatedMaps = 0;
   smNearMaps = 0;
   GFXDevice* device = GFXDevice::get();
   GFXDeviceStatistics before;
   if (device)
      before = device->statistics();

   const LightInfoList lights = mLightManager->registeredLights();
   const U32 now = Sim::currentTime();
   Vector<LightShadowMap*> candidates;
   for (LightInfo* light : lights)
   {
      // When shadows are disabled no light gets through, yet renderMaps still runs on the empty
      // list and so releases unused textures.
      if (!light->mCastShadows || ShadowMapManager::areShadowsDisabled())
         continue;
      ShadowMapParams* params = light->getExtension<ShadowMapParams>();
      // Creates the map on the light's first turn here. Lights without shadow settings or of a
      // kind without a map give null and are skipped.
      LightShadowMap* map = params ? params->getOrCreateShadowMap() : nullptr;
      if (!map || map->isOccluded())
         continue;
      smActiveMaps++;
      // Has to precede renderMaps, whose sort reads the priorities set here.
      map->updatePriority(state, now);
      candidates.push_back(map);
   }

   renderMaps(candidates, state);

   if (device)
   {
      // The device counters also cover other drawing, so the cost of this pass is taken as the
      // difference between the counts before and after it.
      GFXDeviceStatistics spent = before;
      spent.takeDifference(device->statistics());
      smDrawCalls = spent.drawCalls;
      smPolyCount = spent.polyCount;
      smRenderTargetChanges = spent.renderTargetChanges;
   }
   else
      smDrawCalls = smPolyCount = smRenderTargetChanges = 0;
   smPoolTexCount = ShadowMapProfile.activeCount();
   // Bytes to megabytes: 4194304 bytes give 4.0.
   smPoolTexMemory = F32(ShadowMapProfile.activeBytes()) / 1024.0f / 1024.0f;
   // renderMaps leaves the last map it drew as the current one, so it is cleared before ordinary
   // drawing goes on.
   mShadowManager->setCurrentShadowMap(nullptr);
}

U32 ShadowMapPass::renderMaps(Vector<LightShadowMap*>& maps, const SceneRenderState* state)
{
   // The stable sort keeps maps of equal priority in the order of the light list, so ties do not
   // change places from one sort to the next.
   std::stable_sort(maps.begin(), maps.end(),
                    [](const LightShadowMap* a, const LightShadowMap* b)
                    { return rendersBefore(a->getPriority(), b->getPriority()); });
   U32 rendered = 0;
   {
      OptionalEvent pass("ShadowMapPass_Render");
      mTimer->elapsedMs();
      // The budget covers this loop alone, so the clock starts here, after the sort.
      mTimer->restart();
      for (LightShadowMap* map : maps)
      {
         {
            OptionalEvent shadow("ShadowMapPass_Render_Shadow");
            mShadowManager->setCurrentShadowMap(map);
            map->render(mRenderPass, state);
            rendered++;
            smUpdatedMaps++;
         }
         // The time is checked after a map is drawn, so at least one map is rendered if there are
         // any. View-dependent maps and those with a screen size of 1 or more count as near and
         // never end the loop. The first other map to find more than BudgetMs gone does, and the
         // maps after it keep their earlier contents.
         if (map->isViewDependent() || map->getScreenSize() >= 1.0f)
            smNearMaps++;
         else if (mTimer->elapsedMs() > BudgetMs)
            break;
      }
      // Runs after the loop, so that maps drawn in this pass have had their turn before unused
      // textures are released.
      LightShadowMap::releaseUnusedTextures();
   }
   return rendered;
}
