#pragma once

// PostEffect: a full-screen shader pass defined by script. It names a ShaderData and a state block,
// reads up to eight textures (files, the previous effect's output "$inTex", the back-buffer copy
// "$backBuffer" or a named target "#name"), draws into the active target or a texture of its own
// ("$outTex", "#name") and runs before or after a named render bin, after the diffuse pass, at the
// end of the frame, or on demand when a shader reads its named target. Its members are further
// effects, run after it in member order, each seeing the previous output as "$inTex".

#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "core/util/str.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxStructs.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxVertexBuffer.h"
#include "materials/matTextureTarget.h"
#include "math/mColor.h"
#include "math/mFrustum.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mRect.h"

#include <memory>
#include <string>
#include <unordered_map>

class GFXShader;
class GFXShaderConstBuffer;
class GFXShaderConstHandle;
class MRandomLCG;
class SceneRenderState;

enum PFXRenderTime : S32
{
   PFXBeforeBin = 0,
   PFXAfterBin = 1,
   PFXAfterDiffuse = 2,
   PFXEndOfFrame = 3,
   PFXTexGenOnDemand = 4,
};

enum PFXTargetClear : S32
{
   PFXTargetClear_None = 0,
   PFXTargetClear_OnCreate = 1,
   PFXTargetClear_OnDraw = 2,
};

class PostEffect : public SimGroup
{
   typedef SimGroup Parent;

public:
   enum RenderMode : S32
   {
      PFXRenderModeNormal = 0,
      PFXRenderModeNoiseTile = 1,
   };
   enum
   {
      NumTextures = 8,
   };

   /// One shader constant set by script, uploaded after the setShaderConsts callback.
   struct EffectConst
   {
      String name;
      GFXShaderConstHandle* handle = nullptr;
      String stringValue;
      F32 floatValue = 0.0f;
      MatrixF matrixValue;
      bool valueIsString = false;
      bool dirty = true;

      /// Writes a dirty value into the buffer by the type the shader declares.
      void setToBuffer(GFXShaderConstBuffer* buffer);
   };

   DECLARE_CONOBJECT(PostEffect);
   static void initPersistFields();
   /// Binds "$Param::NearDist" and "$Param::FarDist".
   static void consoleInit();

   PostEffect();
   ~PostEffect() override;

   bool onAdd() override;
   void onRemove() override;

   // --- enabling ----------------------------------------------------------------------------------
   void enable();
   void disable();
   /// Enables a disabled effect and disables an enabled one; true when it is enabled afterwards.
   bool toggle();
   bool isEnabled() const { return mEnabled; }
   /// Rebuilds the shader (or marks it for rebuilding) and the state block, here and in members.
   void reload();

   // --- macros, constants and textures ------------------------------------------------------------
   void setShaderMacro(const String& key, const String& value = String());
   void removeShaderMacro(const String& key);
   void clearShaderMacros();
   void setShaderConst(const String& name, const String& value);
   void setShaderConst(const String& name, F32 value);
   void setShaderConst(const String& name, const MatrixF& value);
   /// Stores the identifier of stage 'index' (0-7, others ignored) and loads a file texture.
   void setTexture(S32 index, const String& path);
   /// The script-set constant of that name, or null.
   const EffectConst* findEffectConst(const String& name) const;
   const Vector<GFXShaderMacro>& shaderMacros() const { return mShaderMacros; }

   /// Writes the shader's disassembly to "ShaderDisassembly<n>.txt"; the path, or "" without one.
   String dumpShaderDisassembly() const;
   /// Width over height of the active render target.
   F32 getAspectRatio() const;

   // --- processing --------------------------------------------------------------------------------
   /// Draws the effect and then its members. 'inOutTex' holds the input seen as "$inTex" and
   /// receives the effect's output (or none); 'inTexViewport' is the input's valid rectangle.
   virtual void runEffect(const SceneRenderState* state, GFXTexHandle& inOutTex,
                          const RectI* inTexViewport = nullptr);
   /// Builds the shader from the ShaderData and the macros; false leaves the effect invalid.
   bool _setupShader();
   /// Releases the effect's targets (and its members' when recursive).
   void _cleanTargets(bool recursive);
   /// The renderer's own generator, drawn from by the noise tiles and the random normal map.
   static MRandomLCG& random();
   /// Skips the next run once.
   void skipNextProcess() { mSkipNextProcess = true; }

   bool isValid() const { return mIsValid; }
   bool needsShaderUpdate() const { return mUpdateShader; }
   GFXShader* shader() const { return mShader; }
   GFXTextureObject* targetTexture() const { return mTargetTex; }
   GFXTextureObject* activeTexture(U32 stage) const { return mActiveTextures[stage]; }
   const RectI& activeTextureViewport(U32 stage) const { return mActiveTextureViewport[stage]; }
   /// The size an own colour target gets now: targetSize, or the base size scaled.
   Point2I computeTargetSize() const;
   /// Whether the effect draws into a colour texture of its own.
   bool hasOwnTarget() const;
   /// Whether the effect draws into a texture of its own that is then copied into the target it ran
   /// over ("$backbufferLinear" on the OpenGL device).
   bool copiesToLinearBackBuffer() const;

   // --- fields --------------------------------------------------------------------------------------
   String mShaderName;
   SimObjectRef mStateBlockData;
   String mTargetName;
   String mTargetDepthStencilName;
   Point2F mTargetScale = Point2F(1.0f, 1.0f);
   Point2I mTargetSize = Point2I(0, 0);
   GFXFormat mTargetFormat = GFXFormatR8G8B8A8;
   ColorF mTargetClearColor = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   PFXTargetClear mTargetClear = PFXTargetClear_None;
   String mTexFilename[NumTextures];
   RenderMode mRenderMode = PFXRenderModeNormal;
   PFXRenderTime mRenderTime = PFXAfterDiffuse;
   String mRenderBin;
   F32 mRenderPriority = 1.0f;
   bool mAllowReflectPass = false;
   bool mEnabled = false;
   bool mOnThisFrame = true;
   bool mOneFrameOnly = false;
   bool mSkip = false;
   Point2I mTargetComputedSize = Point2I(500, 500);
   S32 mSceneTargetTypes = -1;

   /// "$Param::NearDist" and "$Param::FarDist": near and far of the last state an effect ran with.
   static F32 smNearDist;
   static F32 smFarDist;

   // --- script callbacks ----------------------------------------------------------------------------
   virtual void onAddCallback();
   virtual void preProcess();
   virtual void setShaderConstsCallback();
   /// False (also when undefined in script) refuses the enable.
   virtual bool onEnabled();
   virtual void onDisabled();

protected:
   /// Fills the four vertices of the screen quad for the frustum.
   virtual void _updateScreenGeometry(const ViewFrustum& frustum, GFXVertBufferRef& buffer);
   /// Fills the noise-tile grid; the number of triangles.
   virtual U32 _updateNoiseTileGeometry(GFXVertBufferRef& buffer);
   virtual void _setupStateBlock();
   virtual void updateShaderConsts(const SceneRenderState* state);
   virtual void _setupTransforms();
   /// Prepares the own colour and depth textures; true when the target must be cleared.
   virtual bool _setupTarget(bool clear);
   virtual void bindInputTextures(U32 stage, const GFXTexHandle& inOutTex, const RectI* inTexViewport);

private:
   struct BuiltInHandles;

   void _updateTargetSize();
   EffectConst& effectConst(const String& name);
   void _onLightManagerActivate(const char* id, bool activated);
   void _onTextureEvent(GFXTexCallbackCode code);
   /// The texture of the named target: an on-demand effect first runs to make it.
   GFXTextureObject* _getTargetTexture(U32 slot);
   Point2I baseTargetSize() const;
   void releaseTargets();

   Vector<GFXTexHandle> mTextures;
   Vector<GFXShaderMacro> mShaderMacros;
   GFXShader* mShader = nullptr;
   StrongRefPtr<GFXShader> mShaderRef;
   StrongRefPtr<GFXShaderConstBuffer> mShaderConsts;
   std::unique_ptr<BuiltInHandles> mHandles;
   std::unordered_map<std::string, std::unique_ptr<EffectConst>> mEffectConsts;
   StrongRefPtr<GFXStateBlock> mStateBlock;
   NamedTexTarget mNamedTarget;
   NamedTexTarget mNamedTargetDepthStencil;
   GFXTexHandle mTargetTex;
   GFXTexHandle mTargetDepthStencil;
   GFXTextureTargetRef mTarget;
   GFXTexHandle mActiveTextures[NumTextures];
   RectI mActiveTextureViewport[NumTextures];
   bool mUpdateShader = true;
   bool mIsValid = false;
   bool mTexturesDirty = false;
   bool mSkipNextProcess = false;
   U32 mShaderReloadKey = 0;
   bool mTextureEventsAttached = false;
   /// Set while the effect runs: its target provider then answers without running it again.
   bool mRunning = false;
};

DefineConsoleType(TypePostEffect, PostEffect*);
/// Told after an effect has drawn, before its target is resolved (the visualiser sets it).
extern void (*gPostEffectProcessedHook)(PostEffect* effect);

extern S32 TypePostEffectRef;
extern S32 TypePFXRenderTime;
extern S32 TypePFXTargetClear;
extern S32 TypePostFXRenderMode;

ENGINE_EXPORT_FULL_DOCS(PostEffect);
