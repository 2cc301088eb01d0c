/*
 * Chooses which reflectors render on each update and holds the textures that reflective and
 * refractive materials share. An update scores the registered reflectors, sorts them and renders
 * them in that order until the time budget is spent. The reflection and the refraction offsets are
 * published through named texture targets, and a hook on a material instance supplies its variant
 * for reflections. The refraction texture is a scaled copy of the active render target, taken at
 * the first request after a frame starts. When the device is destroyed the textures are dropped,
 * and later requests make the refraction ones again.
 */
#include "scene/reflectionManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simObject.h"
#include "core/module.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxEngineTypes.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/screenshot.h"
#include "materials/matTextureTarget.h"
#include "materials/material.h"
#include "math/mFrustum.h"
#include "math/mMatrix.h"
#include "math/mRandom.h"
#include "platform/platformTime.h"
#include "platform/platformTimer.h"
#include "postEffects/postEffect.h"
#include "scene/reflectionMatHook.h"
#include "scene/reflector.h"
#include "shaderGeneration/reflectionFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

GFX_ImplementTextureProfile(ReflectRenderTargetProfile, GFXTexProfile::DiffuseMap, 0x20B,
                            GFXTexProfile::NONE);
GFX_ImplementTextureProfile(RefractTextureProfile, GFXTexProfile::DiffuseMap, 0x209, GFXTexProfile::NONE);
GFX_ImplementTextureProfile(RefractVectorTexProfile, GFXTexProfile::DiffuseMap, 0x003, GFXTexProfile::NONE);

namespace
{
/// Planar reflections bind the refraction offsets through the shader generator, which cannot reach
/// the scene: the manager hands them its target from the start.
struct RefractTargetSource
{
   // Passes the function rather than its result, so the target is looked up when it is needed and
   // not during static initialisation.
   RefractTargetSource() { setRefractTargetSource(&ReflectionManager::refractTexTarget); }
};
RefractTargetSource gRefractTargetSource;

/// Makes the manager at start, so that its preferences are bound before any script sets them: a
/// value set before the first reflection update would otherwise give way to the default.
class ReflectionManagerModule : public Module
{
public:
   const char* moduleName() const override { return "ReflectionManager"; }
   void initialize() override { ReflectionManager::get(); }
};
ReflectionManagerModule gReflectionManagerModule;
} // namespace

F32 ReflectionManager::smRefractTexScale = 0.5f;
S32 ReflectionManager::smFrameLimitMs = 20;

ReflectionManager::ReflectionManager()
    : mTimer(PlatformTimer::makeNative()), mReflectTarget(new NamedTexTarget),
      mRefractOffsetTarget(new NamedTexTarget)
{
   Con::bindTypedVariable(
       "$pref::Reflect::refractTexScale", TypeF32, &smRefractTexScale,
       "RefractTex has dimensions equal to the active render target scaled in both x and y by "
       "this float.\n@ingroup Rendering");
   Con::bindTypedVariable(
       "$pref::Reflect::frameLimitMS", TypeS32, &smFrameLimitMs,
       "ReflectionManager tries not to spend more than this amount of time updating reflections "
       "per frame.\n@ingroup Rendering");
   mReflectTarget->registerName("reflectTexture");
   mRefractOffsetTarget->registerName("RefractOffsetTexture");
   GFXDevice::eventSignal().insertByOrder(this, &ReflectionManager::handleDeviceEvent, 0.5f);
}

ReflectionManager::~ReflectionManager()
{
   // The signal's delegate refers to this object and its handler uses both targets, so it is
   // removed before they are deleted.
   GFXDevice::eventSignal().removeDelegate(this, &ReflectionManager::handleDeviceEvent);
   delete mTimer;
   mReflectionEffect = nullptr;
   delete mReflectTarget;
   delete mRefractOffsetTarget;
}

ReflectionManager& ReflectionManager::get()
{
   static ReflectionManager manager;
   return manager;
}

// Takes ownership: the timer is deleted by the next call or by the destructor. It must not be
// null, as update uses it unchecked, nor the timer already held, which is deleted first.
void ReflectionManager::setTimer(PlatformTimer* timer)
{
   delete mTimer;
   mTimer = timer;
}

// Registering twice gives the existing position. The position holds only until the next update,
// which sorts this same list. The list does not own its reflectors, so each must be unregistered
// before it is freed.
S32 ReflectionManager::registerReflector(ReflectorBase* reflector)
{
   for (U32 i = 0; i < mReflectors.size(); i++)
      if (mReflectors[i] == reflector)
         return S32(i);
   mReflectors.push_back(reflector);
   return S32(mReflectors.size() - 1);
}

void ReflectionManager::unregisterReflector(ReflectorBase* reflector)
{
   for (U32 i = 0; i < mReflectors.size(); i++)
      if (mReflectors[i] == reflector)
      {
         mReflectors.erase(i);
         return;
      }
}

void ReflectionManager::sortByScore(Vector<ReflectorBase*>& reflectors)
{
   // A total order: not-a-number first, then descending (infinities included).
   std::stable_sort(reflectors.begin(), reflectors.end(),
                    [](const ReflectorBase* a, const ReflectorBase* b)
                    {
                       // A plain comparison with not-a-number is false both ways, which would make
                       // it equal to every score and break the ordering stable_sort requires.
                       // Scores 5, NaN, 1000 come out as NaN, 1000, 5; equal scores keep their
                       // previous order.
                       const bool aNaN = std::isnan(a->score);
                       const bool bNaN = std::isnan(b->score);
                       if (aNaN || bNaN)
                          return aNaN && !bNaN;
                       return a->score > b->score;
                    });
}

// The effect is looked up by name until it is found, so it may be created after the manager. Until
// then update renders no reflections.
PostEffect* ReflectionManager::reflectionEffect()
{
   if (!mReflectionEffect)
      mReflectionEffect = Sim::lookupObjectOf<PostEffect>("ReflectionPostFx");
   return mReflectionEffect;
}

void ReflectionManager::update(F32 share, const Point2I& viewport, const MatrixF& camera,
                               const ViewFrustum& culler, bool minimap)
{
   GFXDevice* device = GFXDevice::get();
   if (device)
      device->beginDebugEvent(ColorI(255, 0, 0), "UpdateReflections");
   PostEffect* effect = reflectionEffect();
   if (effect)
   {
      // Written on every update, so the effect is skipped while no reflector is registered and
      // resumes when one is.
      effect->mSkip = mReflectors.empty() || !effect->isEnabled();
      if (!effect->mSkip)
      {
         // A limit of 20 ms with a share of 0.5 gives 10 ms. A negative product is held at 0,
         // since converting it to unsigned would be undefined.
         const U32 budget = U32(std::max(0.0f, F32(smFrameLimitMs) * share));
         // While a tiled screenshot is taken, reflections see the current tile and all of them
         // render whatever the time.
         const bool tiling = gScreenShot && gScreenShot->isPending() && gScreenShot->tiles() > 1;
         // A copy, because tileFrustum narrows it and the caller's frustum is const. The
         // parameters below point at this local and at the caller's camera, so they are valid only
         // during this call.
         ViewFrustum tiled = culler;
         if (tiling)
            gScreenShot->tileFrustum(tiled);
         mLastUpdateMs = Platform::virtualMillis();
         ReflectParams params;
         params.cameraMatrix = &camera;
         params.culler = &tiled;
         params.viewportExtent = viewport;
         params.startTime = mLastUpdateMs;
         params.minimap = minimap;
         for (ReflectorBase* reflector : mReflectors)
            reflector->calcScore(params);
         sortByScore(mReflectors);
         // Restarted after scoring and sorting, so only rendering counts against the budget.
         mTimer->restart();
         // Walks a copy of the list, so a reflector that registers or unregisters another while
         // rendering does not disturb the loop.
         for (ReflectorBase* reflector : Vector<ReflectorBase*>(mReflectors))
         {
            // The time is tested after rendering, so the first reflector gets its turn whatever
            // the budget. With 10 ms and scores 1000, 7 and 3, a first render of 12 ms still lets
            // the second run, because 1000 counts as always-update; the loop then stops before the
            // third.
            reflector->updateReflection(params);
            reflector->lastUpdateMs = params.startTime;
            // Over the budget only an always-update reflector lets the next one render; one
            // whose score is not a number ranks first but does not.
            if (U32(std::max(mTimer->elapsedMs(), 0)) > budget && !(reflector->score >= 1000.0f) && !tiling)
               break;
         }
      }
   }
   if (device)
      device->endDebugEvent();
}

bool ReflectionManager::handleDeviceEvent(GFXDeviceEventType event)
{
   if (event == GFXDeviceEventDestroy)
   {
      mRefractTex = nullptr;
      mRefractOffsetTex = nullptr;
      // The named targets hold textures as well, so clearing only the members would not let go of
      // them. The emptied offset target also makes getRefractOffsetTexture build a new texture
      // next time.
      mReflectTarget->releaseTextures();
      mRefractOffsetTarget->releaseTextures();
   }
   else if (event == GFXDeviceEventStartOfFrame)
      mRefractTexStale = true;
   return true;
}

GFXTexHandle ReflectionManager::allocRenderTarget(U32 size)
{
   GFXTexHandle texture;
   texture.assignNew(size, size, mReflectFormat, &ReflectRenderTargetProfile,
                     "ReflectionManager::allocRenderTarget() - mReflectTex (line 254)");
   // The new texture is published at once in place of the previous one; publishReflectTexture
   // switches the target to another.
   mReflectTarget->putTexture(0, texture);
   return texture;
}

void ReflectionManager::publishReflectTexture(GFXTextureObject* texture)
{
   mReflectTarget->putTexture(0, texture);
}

// Does nothing for a null instance, a material left out of reflections or an instance that already
// has the hook, so it can be called repeatedly.
void ReflectionManager::ensureReflectionHook(MatInstance* instance)
{
   Material* material = instance ? instance->getMaterial() : nullptr;
   if (material && material->isIncludedInReflections() && !instance->findHook(ReflectionMaterialHook::Type))
      instance->attachHook(new ReflectionMaterialHook(instance));
}

MatInstance* ReflectionManager::getReflectionMaterial(MatInstance* instance)
{
   // The flag is read each time: a hook made while the material took part in reflections stays.
   Material* material = instance ? instance->getMaterial() : nullptr;
   if (!material || !material->isIncludedInReflections())
      return nullptr;
   ensureReflectionHook(instance);
   MatInstanceHook* hook = instance ? instance->findHook(ReflectionMaterialHook::Type) : nullptr;
   // The cast relies on the type key: a hook found under ReflectionMaterialHook::Type has to be of
   // that class.
   return hook ? static_cast<ReflectionMaterialHook*>(hook)->matInstance() : nullptr;
}

U32 ReflectionManager::refractSize(S32 targetSide, F32 scale)
{
   // Held to (0, 1]: 0, below or not a number would make an empty or enormous texture.
   if (!(scale > 0.0f))
      return 1;
   scale = std::min(scale, 1.0f);
   // A side of 1921 at scale 0.5 gives 960.5 and so 960; a side of 1 gives 0, which the next line
   // raises to 1.
   const S32 side = S32(std::floor(F32(std::max(targetSide, 0)) * scale));
   return U32(std::max(side, 1));
}

// Without an active target the last copy is returned, which may be null or from an earlier frame.
GFXTextureObject* ReflectionManager::getRefractTex()
{
   GFXDevice* device = GFXDevice::get();
   GFXTarget* target = device ? device->activeRenderTarget() : nullptr;
   if (!target)
      return mRefractTex;
   const Point2I targetSize = target->targetSize();
   const U32 width = refractSize(targetSize.x, smRefractTexScale);
   const U32 height = refractSize(targetSize.y, smRefractTexScale);
   const GFXFormat format = target->targetFormat();
   if (!mRefractTex || mRefractTex->getWidth() != width || mRefractTex->getHeight() != height ||
       mRefractTex->getFormat() != format)
   {
      mRefractTex.assignNew(width, height, format, &RefractTextureProfile, "mRefractTex");
      // A new texture has no contents yet, so it must be filled even if this frame's copy was
      // already taken.
      mRefractTexStale = true;
   }
   if (mRefractTexStale && mRefractTex)
   {
      device->flushRenderTarget();
      target->resolveTo(mRefractTex);
      // Later requests in the same frame share this copy, so what is drawn after it does not
      // appear in it until the next start-of-frame event.
      mRefractTexStale = false;
   }
   return mRefractTex;
}

// Asks for the offset texture first so that the target is filled before it is handed out; without
// a device the target comes back empty.
NamedTexTarget* ReflectionManager::refractTexTarget()
{
   ReflectionManager& manager = get();
   manager.getRefractOffsetTexture();
   return manager.mRefractOffsetTarget;
}

GFXTextureObject* ReflectionManager::getRefractOffsetTexture()
{
   // The target's first slot serves as the cache, so the random pattern is generated once and
   // stays until the target is released.
   if (GFXTextureObject* existing = mRefractOffsetTarget->getTexture(0))
      return existing;
   if (!GFXDevice::get())
      return nullptr;
   // From the renderer's own generator: the simulation's draws stay the same with or without it.
   U8 texels[64 * 64 * 4];
   for (U32 i = 0; i < 64 * 64; i++)
   {
      const F32 angle = PostEffect::random().randomUnit() * 2.0f * 3.14159265f;
      // Stores a random unit vector, mapping each component from -1..1 to 0..255: angle 0 gives
      // red 127 (127.5 cut off) and green 255.
      texels[i * 4 + 0] = U8((std::sin(angle) + 1.0f) * 0.5f * 255.0f);
      texels[i * 4 + 1] = U8((std::cos(angle) + 1.0f) * 0.5f * 255.0f);
      texels[i * 4 + 2] = 0;
      texels[i * 4 + 3] = 0;
   }
   mRefractOffsetTex.assignNew(64, 64, GFXFormatR8G8B8A8, &RefractVectorTexProfile, "mRefractOffsetTex");
   if (!mRefractOffsetTex)
      return nullptr;
   if (GFXLockedRect* rect = mRefractOffsetTex->lock())
   {
      // Copied row by row because the locked texture's pitch may be larger than the 256 bytes of a
      // row.
      for (U32 y = 0; y < 64; y++)
         std::memcpy(rect->bits + y * rect->pitch, texels + y * 64 * 4, 64 * 4);
      mRefractOffsetTex->unlockLevel();
   }
   mRefractOffsetTarget->putTexture(0, mRefractOffsetTex);
   return mRefractOffsetTex;
}

DefineEngineFunction(setReflectFormat, void, (GFXFormat format), ,
                     "Set the reflection texture format.\n@ingroup GFX\n")
{
   // allocRenderTarget reads the format at each allocation, so textures made earlier keep the one
   // they have.
   ReflectionManager::get().setReflectFormat(format);
}
