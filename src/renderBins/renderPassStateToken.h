#pragma once

// Render pass state tokens: script objects that change global rendering state between two bins.
// A RenderPassStateBin draws nothing; it stands at a point of the bin order and triggers its token
// there. Two state bins sharing one token bracket the bins between them. RenderFormatToken, the one
// concrete token, redirects the bracketed bins into its own colour and depth textures of chosen
// formats (optionally copying the back buffer in through a post effect) and resolves them back
// through another post effect.

#include "console/simObject.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureManager.h"
#include "materials/matTextureTarget.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "renderBins/renderBinManager.h"

class PostEffect;
class RenderPassStateBin;

class RenderPassStateToken : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(RenderPassStateToken);
   static void initPersistFields();

   /// Triggered by a state bin at its place in the pass.
   virtual void process(SceneRenderState* state, RenderPassStateBin* bin) {}
   /// The pass cleared its bins: ready for the next frame.
   virtual void reset() {}
   virtual void setEnabled(bool enabled) {}
   virtual bool isEnabled() const { return false; }

private:
   /// "enabled" reads and writes through setEnabled and isEnabled, so every token kind has it.
   static bool setEnabledField(void* object, void* field, const char* index, const char* value);
   static const char* getEnabledField(void* object, void* field, const char* value);
   bool mEnabledField = false;
};

class RenderPassStateBin : public RenderBinManager
{
   typedef RenderBinManager Parent;

public:
   DECLARE_CONOBJECT(RenderPassStateBin);
   static void initPersistFields();

   RenderPassStateBin();

   void renderElements(SceneRenderState* state) override;
   void clearElements() override;
   void sortElements() override {}

   RenderPassStateToken* stateToken() const { return mStateToken; }
   void setStateToken(RenderPassStateToken* token) { mStateToken = token; }

private:
   SimObjectPtr<RenderPassStateToken> mStateToken;
};

class RenderFormatToken : public RenderPassStateToken
{
   typedef RenderPassStateToken Parent;

public:
   enum State
   {
      Disabled = 0,
      Waiting = 1,
      Active = 2,
      Done = 3,
   };

   DECLARE_CONOBJECT(RenderFormatToken);
   static void initPersistFields();

   RenderFormatToken();
   ~RenderFormatToken() override;

   bool onAdd() override;
   void onRemove() override;

   void process(SceneRenderState* state, RenderPassStateBin* bin) override;
   void reset() override;
   void setEnabled(bool enabled) override { mFCState = enabled ? Waiting : Disabled; }
   bool isEnabled() const override { return mFCState != Disabled; }

   virtual bool onDeviceEvent(GFXDeviceEventType event);

   State state() const { return mFCState; }
   GFXTextureObject* colorTexture() const { return mTargetColorTexture; }
   GFXTextureObject* depthTexture() const { return mTargetDepthStencilTexture; }
   void setFormats(GFXFormat color, GFXFormat depth);

   /// The colour the target is cleared to at activation; the level's information sets it.
   static ColorI smCanvasClearColor;

   GFXFormat mColorFormat;
   GFXFormat mDepthFormat;
   S32 mAALevel = -1;
   SimObjectPtr<PostEffect> mCopyPostEffect;
   SimObjectPtr<PostEffect> mResolvePostEffect;

private:
   void activate(SceneRenderState* state, RenderPassStateBin* bin);
   void deactivate(SceneRenderState* state, RenderPassStateBin* bin);
   /// Gives the pass its target and depth texture back and publishes the colour texture.
   void close();
   /// Makes the textures again when the active target grew or the formats changed; false when a
   /// texture that was asked for could not be made.
   bool _updateTargets();
   void _teardownTextures();
   void onTextureEvent(GFXTexCallbackCode code);

   static bool setFormatField(void* object, void* field, const char* index, const char* value);
   static bool setEffectField(void* object, void* field, const char* index, const char* value);
   static const char* getEffectField(void* object, void* field, const char* value);

   State mFCState = Disabled;
   bool mTargetsDirty = true;
   U32 mTargetChainIdx = 0;
   Point2I mTargetSize = Point2I(0, 0);
   NamedTexTarget mTarget;
   RectI mViewport;
   GFXTexHandle mTargetColorTexture;
   GFXTexHandle mTargetDepthStencilTexture;
   GFXTextureTargetRef mTargetChain;
   GFXTexHandle mStoredPassZTarget;
   /// The bin that activated the token: its pass gets its depth texture back at deactivation.
   SimObjectPtr<RenderPassStateBin> mActiveBin;
   bool mWarnedStillActive = false;
   /// Field storage of the two effect references, always null: the accessors read and write the
   /// weak references above, so a deleted effect never leaves a dangling field value.
   PostEffect* mCopyEffectSlot = nullptr;
   PostEffect* mResolveEffectSlot = nullptr;
};

extern S32 TypeRenderPassStateToken;
