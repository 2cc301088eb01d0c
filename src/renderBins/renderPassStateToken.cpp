/*
 * Lets a pair of bins switch rendering into a token's own textures and back again.
 * RenderPassStateBin forwards its render call to the token's process and its clear call to the
 * token's reset. For RenderFormatToken the first process call of a pass activates it, the second
 * deactivates it, and reset makes it ready for the next pass. mFCState carries that progress
 * between the calls, and the device's target stack must be pushed and popped in step with it.
 * Textures are made on activation, and are made again after a format change, growth of the active
 * target or a texture zombify event.
 */
#include "renderBins/renderPassStateToken.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "gfx/gfxEngineTypes.h"
#include "gfx/gfxStringEnumTranslate.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "postEffects/postEffect.h"
#include "postEffects/postEffectManager.h"
#include "renderBins/renderPassManager.h"

IMPLEMENT_CONOBJECT(RenderPassStateToken);
IMPLEMENT_CONOBJECT(RenderPassStateBin);
IMPLEMENT_CONOBJECT(RenderFormatToken);
DefineSimCreateExport(RenderPassStateToken);
DefineSimCreateExport(RenderPassStateBin);
DefineSimCreateExport(RenderFormatToken);

ColorI RenderFormatToken::smCanvasClearColor(0, 0, 0, 255);

ConsoleType(RenderPassStateToken, TypeRenderPassStateToken, SimObjectPtr<RenderPassStateToken>,
            RenderPassStateToken::staticGetType());
ConsoleGetType(TypeRenderPassStateToken)
{
   // The reference is weak, so a deleted token reads back as "0", the same as a field that was
   // never set.
   RenderPassStateToken* token = static_cast<SimObjectPtr<RenderPassStateToken>*>(dptr)->get();
   return token ? token->getIdString() : "0";
}
ConsoleSetType(TypeRenderPassStateToken)
{
   SimObjectPtr<RenderPassStateToken>& ref = *static_cast<SimObjectPtr<RenderPassStateToken>*>(dptr);
   // A name that finds no object, an object of another class, or a value made of several arguments
   // all leave the reference null, which the state bin treats as having no token.
   ref = argc == 1 ? dynamic_cast<RenderPassStateToken*>(Sim::lookupObject(argv[0])) : nullptr;
}

namespace
{
bool textIsTrue(const char* text)
{
   return Con::textToBool(text);
}
} // namespace

// --- the token ----------------------------------------------------------------------------------------

void RenderPassStateToken::initPersistFields()
{
   REGISTER_FIELDS_ONCE(RenderPassStateToken);
   // mEnabledField only gives the registration an offset. Both accessors go through the virtual
   // functions, so the real state stays in the derived token.
   registerFieldWithAccessors("enabled", TypeBool, Offset(mEnabledField, RenderPassStateToken),
                              setEnabledField, getEnabledField, "Enables or disables this token.");
   Parent::initPersistFields();
}

bool RenderPassStateToken::setEnabledField(void* object, void*, const char*, const char* value)
{
   static_cast<RenderPassStateToken*>(static_cast<ConsoleObject*>(object))->setEnabled(textIsTrue(value));
   // Returning false tells the field system that the value has been dealt with, so it does not
   // write to mEnabledField.
   return false;
}

const char* RenderPassStateToken::getEnabledField(void* object, void*, const char*)
{
   return static_cast<RenderPassStateToken*>(static_cast<ConsoleObject*>(object))->isEnabled() ? "true"
                                                                                               : "false";
}

// clang-format off
DefineEngineMethod(RenderPassStateToken, enable, void, (), ,
   "Enables the token.")
{
   object->setEnabled(true);
}

DefineEngineMethod(RenderPassStateToken, disable, void, (), ,
   "Disables the token.")
{
   object->setEnabled(false);
}

DefineEngineMethod(RenderPassStateToken, toggle, void, (), ,
   "Toggles the token from enabled to disabled or vice versa.")
{
   // This goes through the virtual pair. A format token counts as enabled while Waiting, Active or
   // Done, so a toggle from any of these gives Disabled, and a toggle from Disabled gives Waiting.
   // The base token reports false and ignores the change.
   object->setEnabled(!object->isEnabled());
}
// clang-format on

// --- the state bin ------------------------------------------------------------------------------------

RenderPassStateBin::RenderPassStateBin() : Parent("", 1.0f, 1.0f) {}

void RenderPassStateBin::initPersistFields()
{
   REGISTER_FIELDS_ONCE(RenderPassStateBin);
   registerField("stateToken", TypeRenderPassStateToken, Offset(mStateToken, RenderPassStateBin));
   Parent::initPersistFields();
}

// Runs at the bin's place in render order, which is what decides where the token's effect starts
// or ends. A deleted or unset token makes the bin do nothing.
void RenderPassStateBin::renderElements(SceneRenderState* state)
{
   if (mStateToken)
      mStateToken->process(state, this);
}

void RenderPassStateBin::clearElements()
{
   Parent::clearElements();
   // Two bins that share a token both reset it. The first reset does the work and the second finds
   // the token already Waiting or Disabled, so reset has to be harmless when repeated.
   if (mStateToken)
      mStateToken->reset();
}

// --- the format token ---------------------------------------------------------------------------------

RenderFormatToken::RenderFormatToken()
    : mColorFormat(GFXFormat(GFXFormatValueCount)), mDepthFormat(GFXFormat(GFXFormatValueCount)),
      mViewport(0, 0, 0, 0)
{
   // The signals belong to the device and texture manager classes, not to this token, so both
   // subscriptions must be undone in the destructor. Otherwise a later event would call into a
   // destroyed object.
   GFXDevice::eventSignal().insertByOrder(this, &RenderFormatToken::onDeviceEvent, 0.5f);
   GFXTextureManager::eventSignal().insertByOrder(this, &RenderFormatToken::onTextureEvent, 0.5f);
}

RenderFormatToken::~RenderFormatToken()
{
   GFXDevice::eventSignal().removeDelegate(this, &RenderFormatToken::onDeviceEvent);
   GFXTextureManager::eventSignal().removeDelegate(this, &RenderFormatToken::onTextureEvent);
   _teardownTextures();
   mStoredPassZTarget = nullptr;
   mTarget.releaseTextures();
}

void RenderFormatToken::initPersistFields()
{
   REGISTER_FIELDS_ONCE(RenderFormatToken);
   registerFieldWithAccessors("format", TypeGFXFormat, Offset(mColorFormat, RenderFormatToken),
                              setFormatField, defaultFieldGetFn,
                              "Sets the color buffer format for this token.");
   registerFieldWithAccessors("depthFormat", TypeGFXFormat, Offset(mDepthFormat, RenderFormatToken),
                              setFormatField, defaultFieldGetFn,
                              "Sets the depth/stencil buffer format for this token.");
   registerFieldWithAccessors(
       "copyEffect", TypePostEffect, Offset(mCopyEffectSlot, RenderFormatToken), setEffectField,
       getEffectField,
       "This PostEffect will be run when the render target is changed to the format specified by this token. "
       "It is used to copy/format data into the token rendertarget");
   registerFieldWithAccessors(
       "resolveEffect", TypePostEffect, Offset(mResolveEffectSlot, RenderFormatToken), setEffectField,
       getEffectField,
       "This PostEffect will be run when the render target is changed back to the format active prior to "
       "this "
       "token. It is used to copy/format data from the token rendertarget to the backbuffer.");
   registerField("aaLevel", TypeS32, Offset(mAALevel, RenderFormatToken),
                 "Anti-ailiasing level for the this token. 0 disables, -1 uses adapter default.");
   Parent::initPersistFields();
}

// The setter only marks the textures for remaking. Returning true lets the field system store the
// parsed format itself, and the next activation reads it.
bool RenderFormatToken::setFormatField(void* object, void*, const char*, const char*)
{
   static_cast<RenderFormatToken*>(object)->mTargetsDirty = true;
   return true;
}

bool RenderFormatToken::setEffectField(void* object, void* field, const char*, const char* value)
{
   RenderFormatToken* token = static_cast<RenderFormatToken*>(object);
   PostEffect* effect = dynamic_cast<PostEffect*>(Sim::lookupObject(value));
   // Both effect fields share this setter, and the address of the slot tells them apart: a write
   // to "copyEffect" arrives with the address of mCopyEffectSlot, and any other address means the
   // resolve effect. A name that finds no PostEffect clears the reference.
   if (field == &token->mCopyEffectSlot)
      token->mCopyPostEffect = effect;
   else
      token->mResolvePostEffect = effect;
   return false;
}

const char* RenderFormatToken::getEffectField(void* object, void* field, const char*)
{
   RenderFormatToken* token = static_cast<RenderFormatToken*>(object);
   PostEffect* effect =
       field == &token->mCopyEffectSlot ? token->mCopyPostEffect.get() : token->mResolvePostEffect.get();
   return effect ? effect->getIdString() : "0";
}

void RenderFormatToken::setFormats(GFXFormat color, GFXFormat depth)
{
   mColorFormat = color;
   mDepthFormat = depth;
   // Code that calls this bypasses the field setter, so the flag has to be raised here as well.
   mTargetsDirty = true;
}

bool RenderFormatToken::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The colour texture is published under the token's object name. The target has no texture to
   // offer until close puts one there.
   mTarget.registerName(getName() ? getName() : "");
   mTarget.setSamplerState(GFXSamplerDesc::clampPoint());
   return true;
}

void RenderFormatToken::onRemove()
{
   mTarget.unregister();
   mTarget.releaseTextures();
   Parent::onRemove();
}

bool RenderFormatToken::onDeviceEvent(GFXDeviceEventType event)
{
   if (event == GFXDeviceEventStartOfFrame)
      mTargetChainIdx = 0;
   return true;
}

void RenderFormatToken::onTextureEvent(GFXTexCallbackCode code)
{
   if (code != GFXTexZombify)
      return;
   // All references are dropped so that the device can release the textures. The dirty flag then
   // makes the next activation create the target and its textures afresh.
   _teardownTextures();
   mTargetsDirty = true;
}

void RenderFormatToken::_teardownTextures()
{
   mTargetColorTexture = nullptr;
   mTargetDepthStencilTexture = nullptr;
   mTargetChain = nullptr;
}

bool RenderFormatToken::_updateTargets()
{
   GFXDevice* device = GFXDevice::get();
   GFXTarget* active = device ? device->activeRenderTarget() : nullptr;
   if (!active)
      return false;
   const Point2I size = active->targetSize();
   // Textures are remade when either side of the active target is larger than before, and kept
   // when it shrinks. After 1280x720, a 1920x1080 target remakes them and a return to 1280x720
   // reuses the large ones, with the viewport limiting the drawing. The new size is taken whole,
   // so going from 1280x720 to 1000x900 gives 1000x900.
   if (size.x > mTargetSize.x || size.y > mTargetSize.y || mTargetsDirty)
   {
      mTargetSize = size;
      // The flag is cleared before the textures are made, so a failed creation is not repeated on
      // every activation.
      mTargetsDirty = false;
      mTargetChainIdx = 0;
      if (!mTargetChain)
         mTargetChain = device->newTextureTarget();
      // A format set to none drops the texture made for the previous format.
      mTargetColorTexture = nullptr;
      mTargetDepthStencilTexture = nullptr;
      // GFXFormatValueCount, the starting value of both formats, means no texture is wanted. The
      // unsigned cast puts negative values in the same group.
      if (U32(mColorFormat) < GFXFormatValueCount)
         mTargetColorTexture.assignNew(
             U32(size.x), U32(size.y), mColorFormat, &GFXDefaultRenderTargetProfile,
             String::formatted("%s() - (line %d)", "RenderFormatToken::_updateTargets", 205), 1, mAALevel);
      if (U32(mDepthFormat) < GFXFormatValueCount)
         mTargetDepthStencilTexture.assignNew(
             U32(size.x), U32(size.y), mDepthFormat, &GFXDefaultZTargetProfile,
             String::formatted("%s() - (line %d)", "RenderFormatToken::_updateTargets", 217), 1, mAALevel);
      if (mTargetChain)
      {
         mTargetChain->attachTexture(GFXTextureTarget::Color0, mTargetColorTexture);
         mTargetChain->attachTexture(GFXTextureTarget::DepthStencil, mTargetDepthStencilTexture);
      }
   }
   // A token whose textures could not be made does not redirect the pass into nothing.
   if (!mTargetChain)
      return false;
   if (U32(mColorFormat) < GFXFormatValueCount && !mTargetColorTexture)
      return false;
   // A missing texture counts as failure only if its format asked for one. A token with a colour
   // format and no depth format therefore succeeds with a null depth texture.
   return U32(mDepthFormat) >= GFXFormatValueCount || mTargetDepthStencilTexture;
}

void RenderFormatToken::activate(SceneRenderState* state, RenderPassStateBin* bin)
{
   GFXDevice* device = GFXDevice::get();
   const char* formatName = U32(mColorFormat) < GFXFormatValueCount ? GFXFormatToText(mColorFormat) : "";
   device->beginDebugEvent(
       ColorI(0, 0, 255),
       String::formatted("[%s Activate] (%s)", getName() ? getName() : "", formatName).chars());
   // The viewport is read before the target changes, because binding another target can alter it.
   // It is applied again to the token's target here and to the outer target in deactivate.
   const RectI viewport = device->viewport();
   // On failure nothing has been pushed or stored yet. The state stays Waiting and the bracketed
   // bins draw into the target they would have used without the token. The debug event still has
   // to be closed.
   if (!_updateTargets())
   {
      device->endDebugEvent();
      return;
   }
   mFCState = Active;
   mViewport = viewport;
   mActiveBin = bin;
   GFXTexHandle backBuffer;
   PostEffectManager* manager = PostEffectManager::get();
   if (mCopyPostEffect && manager)
      backBuffer = manager->getBackBufferTex();
   // Matched by the pop in close, which runs from deactivate or, if the second bin never
   // triggered, from reset.
   device->pushTargetStack();
   device->bindRenderTarget(mTargetChain);
   device->applyViewport(mViewport);
   device->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, smCanvasClearColor, 1.0f, 0);
   RenderPassManager* pass = bin ? bin->getRenderPass() : nullptr;
   if (mTargetDepthStencilTexture && pass)
   {
      GFXTextureObject* current = pass->depthTargetTexture();
      // When the pass has no depth texture set, it reports the device's default value. That is
      // stored as null, so that close puts the pass back to "none set" and does not pin the
      // default as if it had been chosen.
      mStoredPassZTarget = GFXTextureTarget::isDefaultDepthStencil(current) ? nullptr : current;
      pass->setDepthTargetTexture(mTargetDepthStencilTexture);
   }
   // The effect runs with the token's target bound and already cleared, so its output becomes the
   // starting content for the bracketed bins.
   if (mCopyPostEffect)
      mCopyPostEffect->runEffect(state, backBuffer, &mViewport);
   device->endDebugEvent();
}

void RenderFormatToken::close()
{
   mFCState = Done;
   // The resolve comes before the pop and before the colour texture is published, so whoever
   // samples it by name gets the finished image.
   if (mTargetChain)
      mTargetChain->resolve();
   GFXDevice::get()->popTargetStack();
   mTarget.putTexture(0, mTargetColorTexture);
   // The weak reference is copied to a local first. If the activating bin has been deleted or has
   // left its pass, there is no pass to restore and the step is skipped.
   RenderPassStateBin* bin = mActiveBin;
   RenderPassManager* pass = bin ? bin->getRenderPass() : nullptr;
   if (mTargetDepthStencilTexture && pass)
      pass->setDepthTargetTexture(mStoredPassZTarget);
   mStoredPassZTarget = nullptr;
   mActiveBin = nullptr;
}

void RenderFormatToken::deactivate(SceneRenderState* state, RenderPassStateBin* bin)
{
   GFXDevice* device = GFXDevice::get();
   device->beginDebugEvent(ColorI(0, 0, 255),
                           String::formatted("[%s Deactivate]", getName() ? getName() : "").chars());
   close();
   device->applyViewport(mViewport);
   if (mResolvePostEffect)
   {
      // The effect runs after close, so the token's texture is no longer the render target and can
      // be read as input while the output goes to the outer target. The local handle holds the
      // texture during the run.
      GFXTexHandle input = mTargetColorTexture;
      mResolvePostEffect->runEffect(state, input, &mViewport);
   }
   device->endDebugEvent();
}

// Disabled and Done match neither branch. With three state bins on one token, the first activates
// it, the second deactivates it and the third does nothing until reset.
void RenderFormatToken::process(SceneRenderState* state, RenderPassStateBin* bin)
{
   if (!GFXDevice::get())
      return;
   if (mFCState == Waiting)
      activate(state, bin);
   else if (mFCState == Active)
      deactivate(state, bin);
}

void RenderFormatToken::reset()
{
   // A token left active (its second bin never ran) would keep the rest of every frame in its
   // texture and grow the device's target stack by one each frame; it is closed here instead.
   if (mFCState == Active)
   {
      if (!mWarnedStillActive)
      {
         Con::warnPrintf("RenderFormatToken::reset - '%s' was still active at the end of the pass",
                         getName() ? getName() : "");
         mWarnedStillActive = true;
      }
      // Only the target, the pass's depth texture and the published texture are put right here.
      // The resolve effect is not run, as reset has no scene state to give it.
      if (GFXDevice::get())
         close();
   }
   // Disabled is kept, so a token switched off stays off across frames until setEnabled(true) is
   // called.
   if (mFCState != Disabled)
      mFCState = Waiting;
}
