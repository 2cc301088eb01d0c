/*
 * Keeps one motion blur post effect active at a time and, for object blur, draws the velocity
 * buffer that effect reads. Scripts pick the type and switch the effect through the console
 * methods at the end, and nearly everything asks activeEffect() which effect mBlurType stands for.
 * In a frame, submitInstance() first collects the moving-blur meshes, then renderElements() hands
 * the effect last frame's matrix and, in object mode, draws the collected meshes. That draw calls
 * back into motionMaterialFor() for the stripped material and applyMotionMatrices() for the
 * transforms. mPrevTransforms carries each object's matrix from one draw to the next, so velocity
 * depends on what the previous draw stored.
 */
#include "renderBins/renderMotionBlurMgr.h"

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/lightManager.h"
#include "materials/material.h"
#include "materials/processedMaterial.h"
#include "math/mLazyMatrixSet.h"
#include "postEffects/postEffect.h"
#include "postEffects/postEffectManager.h"
#include "renderBins/renderGlowMgr.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderPrePassMgr.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "shaderGeneration/featureType.h"

#include <algorithm>

IMPLEMENT_CONOBJECT(RenderMotionBlurMgr);
SIM_REF_TYPE(RenderMotionBlurMgr);
DefineSimCreateExport(RenderMotionBlurMgr);
ConsoleDocClass(RenderMotionBlurMgr,
                "@brief Drives one of two motion blur post effects.\n\n"
                "In \"Camera\" mode MotionBlurCameraFX blurs by the camera's motion alone. In "
                "\"Object\" mode the bin draws every opaque mesh whose material asks for motion blur "
                "into the target \"#velocityBuffer\", from the object's transform of this frame and "
                "the one before, and MotionBlurObjectFX reads it.\n\n"
                "@ingroup RenderBin\n");

const MatHookTypeId RenderMotionBlurMgr::MotionBlurMaterialHook::Type("MotionBlur");
bool RenderMotionBlurMgr::smMaterialPreviewDrawing = false;

namespace
{
const char* const kCameraEffect = "MotionBlurCameraFX";
const char* const kObjectEffect = "MotionBlurObjectFX";

/// The first of two-channel 16-bit formats the device renders to, else RGBX8.
GFXFormat velocityFormat()
{
   GFXDevice* device = GFXDevice::get();
   // Without a device there is nothing to ask about formats, so the plain 8-bit format is used.
   if (!device)
      return GFXFormatR8G8B8X8;
   Vector<GFXFormat> candidates;
   candidates.push_back(GFXFormatR16G16);
   candidates.push_back(GFXFormatR16G16F);
   const GFXFormat picked =
       device->pickSupportedFormat(&GFXDefaultRenderTargetProfile, candidates, true, false, false);
   // The device's answer counts only if it is one of the two candidates; any other format it
   // returns is replaced by the 8-bit one.
   return std::find(candidates.begin(), candidates.end(), picked) != candidates.end() ? picked
                                                                                      : GFXFormatR8G8B8X8;
}
} // namespace

RenderMotionBlurMgr::MotionBlurMaterialHook::MotionBlurMaterialHook(MatInstance* source)
{
   build(source, ProcessedMaterial::FeatureAdjust(this, &MotionBlurMaterialHook::adjustFeatures));
}

// Replaces the feature set of a stage instead of adding to it, so textures, lighting and the like
// drop out of the velocity variant.
void RenderMotionBlurMgr::MotionBlurMaterialHook::adjustFeatures(ProcessedMaterial*, U32 stage,
                                                                 ShaderFeatureSet& features,
                                                                 const ShaderFeatureSet&)
{
   // Only the first stage writes velocity, with the transform and the velocity alone.
   const bool instanced = stage == 0 && features.contains(MFT_UseInstancing);
   // The instancing flag has to be read before this reset, which would wipe it. It is put back
   // below, so instanced meshes are still drawn by an instancing shader.
   features.reset();
   // Later stages leave here with an empty feature set.
   if (stage != 0)
      return;
   features.insert(MFT_VertTransform);
   features.insert(MFT_MotionBlur);
   if (instanced)
      features.insert(MFT_UseInstancing);
}

// The format and size given to the parent are only starting values: the body replaces them with
// the window's size at scale 1 and the format from velocityFormat(). Besides meshes the bin also
// accepts the "Interior" and "Decal" instance types.
RenderMotionBlurMgr::RenderMotionBlurMgr()
    : Parent(RenderInstType::Mesh().name().chars(), 1.0f, 1.0f, GFXFormatR8G8B8A8, Point2I(512, 512), 1)
{
   addRenderInstType("Interior");
   addRenderInstType("Decal");
   setTargetSizeType(WindowSizeScaled);
   setTargetScale(Point2F(1.0f, 1.0f));
   mBlurType = Unset;
   setTargetFormat(velocityFormat());
   mNamedTarget.registerName("velocityBuffer");
   changeBlurType(Camera);
   // Dropping both references makes the next cameraEffect() or objectEffect() call look its effect
   // up by name again.
   mCameraEffect = nullptr;
   mObjectEffect = nullptr;
   assignName("MotionBlurMgr");
}

// Looks the effect up on first use and keeps the reference. While the effect does not exist the
// reference stays null, so each call tries again and an effect created later by script is still
// found.
PostEffect* RenderMotionBlurMgr::cameraEffect()
{
   if (mCameraEffect.isNull())
      mCameraEffect = Sim::lookupObjectOf<PostEffect>(kCameraEffect);
   return mCameraEffect;
}

PostEffect* RenderMotionBlurMgr::objectEffect()
{
   if (mObjectEffect.isNull())
      mObjectEffect = Sim::lookupObjectOf<PostEffect>(kObjectEffect);
   return mObjectEffect;
}

PostEffect* RenderMotionBlurMgr::activeEffect()
{
   switch (mBlurType)
   {
   case Camera:
      return cameraEffect();
   case Object:
      return objectEffect();
   default:
      return nullptr;
   }
}

// Turns the old effect off, checks that the new type's effect exists, and only then stores the
// type. Asking for the current type returns true at once and leaves its effect untouched.
bool RenderMotionBlurMgr::changeBlurType(S32 type)
{
   if (type == mBlurType)
      return true;
   // Must be read before mBlurType changes, because activeEffect() goes by the current type.
   PostEffect* old = activeEffect();
   bool wasOn = false;
   if (old && old->isEnabled())
   {
      old->disable();
      wasOn = true;
   }
   if (type == Object && !objectEffect())
   {
      Con::errorPrintf("Failed to set motion blur type, post effect \"%s\" not found", kObjectEffect);
      return false;
   }
   if (type == Camera && !cameraEffect())
   {
      Con::errorPrintf("Failed to set motion blur type, post effect \"%s\" not found", kCameraEffect);
      return false;
   }
   if (type != Camera && type != Object)
      return false;
   mBlurType = type;
   // activeEffect() now means the new type's effect, which the checks above have already found, so
   // it is not null here. Example: with the camera effect on, a change to Object disables
   // MotionBlurCameraFX and enables MotionBlurObjectFX; with it off, both stay off.
   if (wasOn)
      activeEffect()->enable();
   return true;
}

bool RenderMotionBlurMgr::setMotionBlurType(const char* type)
{
   const String text(type ? type : "");
   if (text == String("Camera"))
      return changeBlurType(Camera);
   if (text == String("Object"))
      return changeBlurType(Object);
   Con::errorPrintf("Unknown motion blur type, valid values are \"Camera\" or \"Object\".");
   return false;
}

const char* RenderMotionBlurMgr::getMotionBlurType() const
{
   switch (mBlurType)
   {
   case Camera:
      return "Camera";
   case Object:
      return "Object";
   default:
      Con::errorPrintf("Unknown motion blur type");
      return "Unknown";
   }
}

// Not const, because resolving the effect may fill the cached reference. A missing effect or an
// unset type counts as disabled.
bool RenderMotionBlurMgr::isMotionBlurEnabled()
{
   PostEffect* effect = activeEffect();
   return effect && effect->isEnabled();
}

void RenderMotionBlurMgr::setActiveEffectEnabled(bool enable)
{
   PostEffect* effect = activeEffect();
   if (!effect)
      return;
   if (enable)
      effect->enable();
   else
      effect->disable();
}

void RenderMotionBlurMgr::skipActiveEffectOnce()
{
   if (PostEffect* effect = activeEffect())
      effect->skipNextProcess();
}

// Lets the variant be built ahead of drawing; otherwise motionMaterialFor() builds it, with a
// console message, at the first draw. Repeated calls do nothing once the hook is there.
void RenderMotionBlurMgr::ensureMotionBlurHook(MatInstance* material)
{
   if (material && material->hasMotionBlur() && !material->findHook(MotionBlurMaterialHook::Type))
      material->attachHook(new MotionBlurMaterialHook(material));
}

RenderPrePassMgr* RenderMotionBlurMgr::findInDiffusePass()
{
   return LightManager::findPrePassBin();
}

// Collects only while object blur is on, so in camera mode no instances are stored here.
// Translucent materials are turned away, as are those that do not ask for motion blur.
void RenderMotionBlurMgr::submitInstance(RenderInst* inst)
{
   if (mBlurType != Object)
      return;
   PostEffect* effect = objectEffect();
   if (!effect || !effect->isEnabled())
      return;
   MatInstance* material = RenderGlowMgr::meshMaterialOf(inst);
   if (material && !material->activeFeatures().contains(MFT_IsTranslucent) && material->hasMotionBlur())
      storeElement(inst);
}

void RenderMotionBlurMgr::renderElements(SceneRenderState* state)
{
   // Material previews stop here too, before the effect's matrix or the stored transforms are
   // touched.
   if (smMaterialPreviewDrawing || (mBlurType != Camera && mBlurType != Object))
      return;
   PostEffect* effect = activeEffect();
   if (!effect || !effect->isEnabled() || !state || !state->isDiffusePass())
      return;

   if (PostEffectManager* manager = PostEffectManager::get())
   {
      const PostEffectManager::FrameState& last = manager->getLastFrameState();
      // The product takes a world point to last frame's camera space first and then to the screen.
      // The member keeps the transposed form, so prevWorldToScreen() returns that and not the
      // plain product.
      mPrevWorldToScreen = last.cameraToScreen * last.worldToCamera;
      mPrevWorldToScreen.transpose();
      effect->setShaderConst("$prevWorldToScreen", mPrevWorldToScreen);
   }
   // Camera blur needs only the matrix set above; the rest serves the velocity buffer.
   if (mBlurType == Camera)
      return;

   // The pre-pass bin is looked up once and kept, and looked up again only when the reference is
   // null. Without that bin no velocities are drawn.
   if (mPrePassBin.isNull())
      mPrePassBin = findInDiffusePass();
   RenderBinManager* prePass = mPrePassBin;
   if (!prePass)
      return;
   if (mRenderPass)
   {
      RenderPassManager* prePassPass = prePass->getRenderPass();
      GFXTextureObject* depth = prePassPass ? prePassPass->depthTargetTexture() : nullptr;
      // Sharing the pre-pass depth lets the velocity draw test against the scene's depth. When the
      // pre-pass uses the device's default depth buffer, null is passed in place of that marker.
      mRenderPass->setDepthTargetTexture(depth == GFXTextureTarget::defaultDepthStencil() ? nullptr : depth);
   }

   effect->mOnThisFrame = true;
   GFXDevice* device = GFXDevice::get();
   GFXDebugEventScope event(ColorF(1.0f, 0.0f, 0.0f, 1.0f), "RenderMotionBlurMgr_Render");
   GFXMatrixStateGuard saved;
   // Without its target the velocities would land on the scene itself: nothing is drawn then.
   if (!beginTargetRender(state))
      return;
   // Only the colour target is cleared. Clearing depth as well would wipe the depth shared with
   // the pre-pass.
   device->clearTargets(GFXClearTarget, ColorI(127, 127, 127, 127), 1.0f, 0);
   resetMatrixSet();
   SceneData sceneData;
   sceneData.init(state, SceneData::RegularBin);
   PassMajorDraw draw;
   // Both callbacks run inside renderPassMajor(), once the target is bound: one swaps in the
   // velocity variant, the other supplies the matrices.
   draw.materialFor = [this](MeshRenderInst* inst) { return motionMaterialFor(inst); };
   draw.setMatrices = [this](LazyMatrixSet& matrices, MeshRenderInst* inst)
   { applyMotionMatrices(matrices, inst); };
   draw.skinned = false;
   renderPassMajor(state, sceneData, draw);
   endTargetRender(state);
}

// Returns null for an instance without a material. A hook made here is attached to the source
// material, so later draws with that material find it and build nothing.
MatInstance* RenderMotionBlurMgr::motionMaterialFor(MeshRenderInst* inst)
{
   MatInstance* source = inst->materialInstance;
   if (!source)
      return nullptr;
   // The cast relies on the hook type: MotionBlurMaterialHook returns this Type from
   // getHookType().
   auto* hook = static_cast<MotionBlurMaterialHook*>(source->findHook(MotionBlurMaterialHook::Type));
   if (!hook)
   {
      const Material* material = source->materialOf();
      Con::normalPrintf("Need a new motion hook for material %s [ri %p]",
                        material && material->getName() ? material->getName() : "", static_cast<void*>(inst));
      hook = new MotionBlurMaterialHook(source);
      source->attachHook(hook);
   }
   return hook->matInstance();
}

// Reads the transform stored under the motion key and overwrites it with the current one in the
// same step. If an object stood at x = 10 when last drawn and is now at x = 12, the shader gets 10
// as previous and 12 is stored for the next draw. A second call with the same key would already
// see 12.
void RenderMotionBlurMgr::applyMotionMatrices(LazyMatrixSet& matrices, MeshRenderInst* inst)
{
   const MatrixF current = inst->objectToWorld ? *inst->objectToWorld : MatrixF::Identity;
   auto found = mPrevTransforms.find(inst->motionKey);
   // A key seen for the first time uses its current transform as the previous one, so a new object
   // shows no motion of its own in its first draw.
   MatrixF previous = current;
   if (found != mPrevTransforms.end())
   {
      previous = found->second;
      found->second = current;
   }
   else
      mPrevTransforms.emplace(inst->motionKey, current);
   // The M1 slot carries the previous transform; the element's usual matrices are set by the call
   // after it.
   matrices.setSource(LazyMatrixSet::M1, previous);
   setInstanceMatrices(matrices, inst);
}

// --- console methods -------------------------------------------------------------------------------

DefineEngineMethod(RenderMotionBlurMgr, getMotionBlurType, const char*, (), ,
                   "@brief Retreives the motionblur type used.\n@return motion blur type.")
{
   return object->getMotionBlurType();
}

DefineEngineMethod(
    RenderMotionBlurMgr, isMotionBlurEnabled, bool, (), ,
    "@brief Checks if any type of motion blur is enabled.\n@return true if motion blur is enabled.")
{
   return object->isMotionBlurEnabled();
}

// Acts on the current type's effect only and does not change the type. If that effect cannot be
// found, the call does nothing.
DefineEngineMethod(RenderMotionBlurMgr, setMotionBlurEnabled, void, (bool enable), ,
                   "@brief Sets if the active motion blur type is enabled.\n@param if enabled.")
{
   object->setActiveEffectEnabled(enable);
}

DefineEngineMethod(
    RenderMotionBlurMgr, setMotionBlurType, bool, (const char* blurType), ,
    "@brief Sets the motion blur type, either \"Camera\" or \"Object\".\n@param motion blur type.")
{
   // The result is false both for an unknown name and for a type whose effect does not exist.
   return object->setMotionBlurType(blurType);
}
