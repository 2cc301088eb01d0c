/*
 * Makes the CPU wait for the graphics processor by drawing into a tiny texture and then locking
 * it. The first issue() sets up the texture, target and state block, and block() does the waiting.
 * Device resets and texture manager events free and re-create only the texture.
 */
#include "gfx/gfxFence.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/primBuilder.h"

GFXGeneralFence::~GFXGeneralFence()
{
   mRenderTarget = nullptr;
   mRenderTexture.free();
   if (mListening)
      GFXTextureManager::eventSignal().removeDelegate(this, &GFXGeneralFence::onTextureEvent);
   mStateBlock = nullptr;
}

bool GFXGeneralFence::makeRenderTexture(const String& description)
{
   return mRenderTexture.assignNew(2, 2, GFXFormatR8G8B8X8, &GFXDefaultRenderTargetProfile, description, 1,
                                   0);
}

void GFXGeneralFence::init()
{
   // A failed set-up is tried again by the next issue(), so the flag keeps the fence from
   // subscribing twice.
   if (!mListening)
   {
      GFXTextureManager::eventSignal().insertByOrder(this, &GFXGeneralFence::onTextureEvent, 0.5f);
      mListening = true;
   }

   mInitialized =
       makeRenderTexture(String::formatted("%s() - mInitialized (line %d)", "GFXGeneralFence::_init", 35));
   if (!mInitialized)
      return;
   mRenderTarget = mDevice->newTextureTarget();
   mInitialized = !mRenderTarget.isNull();
   if (!mInitialized)
      return;
   mStateBlock = mDevice->stateBlockFor(GFXRenderStateDesc());
}

void GFXGeneralFence::issue()
{
   if (!mInitialized)
      init();
   if (!mInitialized)
      return;

   // Saved separately and applied after the target stack is popped, so the caller gets its own
   // viewport back.
   const RectI viewport = mDevice->viewport();
   mDevice->pushTargetStack();
   // Attached anew on each issue, because a reset may have replaced the texture since the last
   // one.
   mRenderTarget->attachTexture(GFXTextureTarget::Color0, mRenderTexture, 0);
   mDevice->bindRenderTarget(mRenderTarget);
   mDevice->applyStateBlock(mStateBlock);
   mDevice->pushWorldMatrix();
   mDevice->setWorldMatrix(MatrixF::Identity);

   // The marker: one triangle through the immediate builder, drawn with the vertex-colour shader.
   ImmediatePrim::start(GFXTriangleList, 3);
   ImmediatePrim::addVertex2f(0.0f, 0.0f);
   ImmediatePrim::addVertex2f(0.0f, 1.0f);
   ImmediatePrim::addVertex2f(1.0f, 0.0f);
   ImmediatePrim::finish(true);

   mDevice->popWorldMatrix();
   mDevice->popTargetStack();
   mDevice->applyViewport(viewport);
}

void GFXGeneralFence::block()
{
   // mInitialized stays true while the texture is freed, so both checks are needed. Without a
   // texture this returns at once, without waiting.
   if (!mInitialized || mRenderTexture.isNull())
      return;
   if (mRenderTexture->lock(0))
      mRenderTexture->unlockLevel(0);
}

void GFXGeneralFence::releaseForReset()
{
   mRenderTexture.free();
}

void GFXGeneralFence::resurrect()
{
   makeRenderTexture(String::formatted("%s() - mRTTexHandle (line %d)", "GFXGeneralFence::resurrect", 118));
}

void GFXGeneralFence::onTextureEvent(GFXTexCallbackCode code)
{
   if (code == GFXTexZombify)
      mRenderTexture.free();
   else if (code == GFXTexResurrect)
      makeRenderTexture(String::formatted("%s() - GFXGeneralFence->mRTTexHandle (line %d)",
                                          "GFXGeneralFence::_onTextureEvent", 106));
}
