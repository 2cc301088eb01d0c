/*
 * Keeps post effects in lists sorted by priority, one per moment of the frame and, for bins, one
 * per bin name, and runs a list when its moment comes. Signals from the render bins, the scene and
 * the graphics device start the runs, and within one run each effect hands its output to the next.
 * A copy of the active target is made on request and reused until the target changes, it is marked
 * dirty or a new frame starts. The single instance connects itself to the signals when constructed
 * and must be destroyed through destroyGlobal().
 */
#include "postEffects/postEffectManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "core/module.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/common/projectedShadow.h"
#include "postEffects/postEffect.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"

#include <algorithm>

GFX_DeclareTextureProfile(PostFxTargetProfile);

PostEffectManager* PostEffectManager::smInstance = nullptr;
bool PostEffectManager::smEnabled = true;

namespace
{
class PostEffectManagerModule : public Module
{
public:
   PostEffectManagerModule()
   {
      // The manager is created after Sim and destroyed before it, so the object lookup in the
      // shadow filter has Sim available for as long as the filter is installed.
      addDependency(ModeInitialize, DependencyAfter, "Sim");
      addDependency(ModeShutdown, DependencyBefore, "Sim");
   }
   const char* moduleName() const override { return "PostEffectManager"; }
   void initialize() override { PostEffectManager::createGlobal(); }
   void shutdown() override { PostEffectManager::destroyGlobal(); }
};
PostEffectManagerModule gPostEffectManagerModule;

std::string binKey(const String& name)
{
   // Lowercasing makes bin names match regardless of case: "GlowBin" and "glowbin" share one list.
   return std::string(name.makeLowercase().chars());
}

/// Greater priority first; the sort is not stable, so equal priorities keep no defined order.
bool higherPriority(const PostEffect* a, const PostEffect* b)
{
   // The comparison must stay strict. With >= two equal priorities would each come before the
   // other, which std::sort does not permit.
   return a->mRenderPriority > b->mRenderPriority;
}

bool removeFrom(Vector<PostEffect*>& list, PostEffect* effect)
{
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] == effect)
      {
         // Only the first occurrence is erased, so an effect added twice needs two removals.
         list.erase(i);
         return true;
      }
   return false;
}
/// The projected shadows' filter: the effect of that name run over the texture, in and out.
bool runEffectOnTexture(const char* effectName, const SceneRenderState* state, GFXTexHandle& texture)
{
   PostEffect* effect = Sim::lookupObjectOf<PostEffect>(effectName);
   if (!effect)
      return false;
   // The effect is run directly, outside the lists, so neither its render time nor smEnabled is
   // consulted here.
   effect->runEffect(state, texture);
   return true;
}
} // namespace

void (*gPostEffectFrameStartHook)() = nullptr;

void PostEffectManager::createGlobal()
{
   if (!smInstance)
      smInstance = new PostEffectManager;
   ProjectedShadow::setTextureFilter(&runEffectOnTexture);
}

void PostEffectManager::destroyGlobal()
{
   ProjectedShadow::setTextureFilter(nullptr);
   delete smInstance;
   smInstance = nullptr;
}

PostEffectManager::PostEffectManager()
{
   // The destructor has to undo each of these three connections with the same method, or a later
   // signal would call into a deleted object.
   GFXDevice::eventSignal().insertByOrder(this, &PostEffectManager::_handleDeviceEvent, 0.5f);
   RenderPassManager::renderBinSignal().insertByOrder(this, &PostEffectManager::_handleBinEvent, 0.5f);
   SceneManager::getScenePostRenderSignal().insertByOrder(this, &PostEffectManager::_onPostRenderPass, 0.5f);
   // The preference is bound to a static member, so its address stays valid after the instance is
   // deleted.
   Con::bindTypedVariable("$pref::enablePostEffects", TypeBool, &smEnabled,
                          "@brief If true, post effects will be eanbled.\n\n@ingroup Game");
}

PostEffectManager::~PostEffectManager()
{
   GFXDevice::eventSignal().removeDelegate(this, &PostEffectManager::_handleDeviceEvent);
   RenderPassManager::renderBinSignal().removeDelegate(this, &PostEffectManager::_handleBinEvent);
   SceneManager::getScenePostRenderSignal().removeDelegate(this, &PostEffectManager::_onPostRenderPass);
   releaseBackBufferTex();
}

Vector<PostEffect*>& PostEffectManager::listFor(Timing timing, const String& binName)
{
   switch (timing)
   {
   case BeforeBin:
      // Indexing creates an empty list for a bin name met for the first time, so the caller gets a
      // usable reference even when no effect names that bin.
      return mBeforeBinMap[binKey(binName)];
   case AfterBin:
      return mAfterBinMap[binKey(binName)];
   case AfterDiffuse:
      return mAfterDiffuseList;
   default:
      return mEndOfFrameList;
   }
}

const Vector<PostEffect*>& PostEffectManager::effectList(Timing timing, const String& binName)
{
   return listFor(timing, binName);
}

bool PostEffectManager::_addEffect(PostEffect* effect)
{
   Vector<PostEffect*>* list = nullptr;
   switch (effect->mRenderTime)
   {
   case PFXBeforeBin:
      list = &listFor(BeforeBin, effect->mRenderBin);
      break;
   case PFXAfterBin:
      list = &listFor(AfterBin, effect->mRenderBin);
      break;
   case PFXAfterDiffuse:
      list = &mAfterDiffuseList;
      break;
   case PFXEndOfFrame:
      list = &mEndOfFrameList;
      break;
   default:
      // On-demand effects end up here and join no list; they run when a shader reads their named
      // target.
      return false;
   }
   list->push_back(effect);
   std::sort(list->begin(), list->end(), higherPriority);
   return true;
}

bool PostEffectManager::_removeEffect(PostEffect* effect)
{
   // Every list is searched instead of the one the fields name, because the render time or bin may
   // have changed since the effect was added.
   if (removeFrom(mEndOfFrameList, effect) || removeFrom(mAfterDiffuseList, effect))
      return true;
   for (auto& entry : mAfterBinMap)
      if (removeFrom(entry.second, effect))
         return true;
   for (auto& entry : mBeforeBinMap)
      if (removeFrom(entry.second, effect))
         return true;
   return false;
}

GFXTextureObject* PostEffectManager::getBackBufferTex()
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return nullptr;
   device->beginDebugEvent(ColorI(255, 0, 0), "PostEffectManager_getBackBufferTex");
   GFXTarget* target = device->activeRenderTarget();
   if (target && (!mBackBufferCopyTex || target != mLastBackBufferTarget.get() || mBackBufferDirty))
   {
      const Point2I size = target->targetSize();
      // A side of zero is raised to one, so a 0x720 target still gets a valid 1x720 texture.
      mBackBufferCopyTex.assignNew(U32(std::max(size.x, 1)), U32(std::max(size.y, 1)), target->targetFormat(),
                                   &PostFxTargetProfile, "mBackBufferCopyTex");
      // Drawing waits until the target is the hardware's, so the copy reads what was drawn.
      device->flushRenderTarget();
      target->resolveTo(mBackBufferCopyTex);
      mLastBackBufferTarget = target;
      mBackBufferDirty = false;
   }
   device->endDebugEvent();
   return mBackBufferCopyTex;
}

void PostEffectManager::releaseBackBufferTex()
{
   mBackBufferCopyTex = nullptr;
   mLastBackBufferTarget = nullptr;
}

void PostEffectManager::setFrameMatrices(const MatrixF& worldToCamera, const MatrixF& cameraToScreen)
{
   // Only the current slot is written; the other keeps the previous frame's matrices until the
   // switch flips at the end of the frame.
   mFrameState[mFrameStateSwitch].worldToCamera = worldToCamera;
   mFrameState[mFrameStateSwitch].cameraToScreen = cameraToScreen;
}

void PostEffectManager::runList(const Vector<PostEffect*>& list, const SceneRenderState* state)
{
   // Effects may disable themselves while running, so the list is copied first.
   Vector<PostEffect*> effects = list;
   // The chain starts empty for each run, so the first effect has no previous output as "$inTex"
   // and nothing carries over from another list.
   GFXTexHandle chain;
   for (PostEffect* effect : effects)
      effect->runEffect(state, chain);
}

void PostEffectManager::renderEffects(const SceneRenderState* state, Timing timing, const String& binName)
{
   // A null state, as used at the end of the frame, has no setting of its own to ask, so only the
   // global switch applies.
   if (!smEnabled || (state && !state->usePostEffects()))
      return;
   const Vector<PostEffect*>& list = listFor(timing, binName);
   if (list.empty())
      return;
   runList(list, state);
}

void PostEffectManager::_handleBinEvent(RenderBinManager* bin, const SceneRenderState* state, bool starting)
{
   // The comparison relies on the order of the pass types: those numbered above SPT_Reflect run no
   // bin effects.
   if (!state || state->getScenePassType() > SPT_Reflect)
      return;
   const char* name = bin ? bin->getName() : nullptr;
   if (!name || !*name)
      return;
   renderEffects(state, starting ? BeforeBin : AfterBin, name);
}

void PostEffectManager::_onPostRenderPass(SceneManager*, const SceneRenderState* state)
{
   if (!state || !state->isDiffusePass() || !smEnabled || !state->usePostEffects() ||
       mAfterDiffuseList.empty())
      return;
   runList(mAfterDiffuseList, state);
}

bool PostEffectManager::_handleDeviceEvent(GFXDeviceEventType event)
{
   switch (event)
   {
   case GFXDeviceEventDestroy:
      releaseBackBufferTex();
      break;
   case GFXDeviceEventStartOfFrame:
      if (gPostEffectFrameStartHook)
         gPostEffectFrameStartHook();
      // Dropping the copy here makes the first request of the new frame take a fresh one, even if
      // the target is the same object as before.
      releaseBackBufferTex();
      break;
   case GFXDeviceEventEndOfFrame:
      if (smEnabled && !mEndOfFrameList.empty())
         runList(mEndOfFrameList, nullptr);
      // The slots swap (0 to 1, 1 to 0) only after the effects have run, so end-of-frame effects
      // still find this frame's matrices in the current slot.
      mFrameStateSwitch = 1 - mFrameStateSwitch;
      break;
   default:
      break;
   }
   return true;
}
