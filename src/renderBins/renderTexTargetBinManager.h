#pragma once

// RenderTexTargetBinManager: the base of the bins that draw into an off-screen texture instead of
// the current target. It owns a short chain of texture targets (one per frame in flight), keeps
// them sized to the window or a fixed size, moves to the next entry at the start of every frame,
// activates the current entry around the derived bin's drawing and then publishes its textures
// under a named texture target, so that post effects and materials can sample them by name.

#include "gfx/gfxDevice.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureManager.h"
#include "materials/matTextureTarget.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "renderBins/renderBinManager.h"

#include <functional>

class ConditionerFeature;

class RenderTexTargetBinManager : public RenderBinManager
{
   typedef RenderBinManager Parent;

public:
   DECLARE_CONOBJECT(RenderTexTargetBinManager);

   enum TargetSizeType
   {
      WindowSize = 0,
      WindowSizeScaled = 1,
      FixedSize = 2,
   };

   RenderTexTargetBinManager(const char* type = "Mesh", F32 renderOrder = 1.0f, F32 processAddOrder = 1.0f,
                             GFXFormat format = GFXFormatR8G8B8A8, const Point2I& size = Point2I(256, 256),
                             U32 chainLength = 1);
   ~RenderTexTargetBinManager() override;

   bool onAdd() override;

   /// Sizes are clamped to 1 .. the device's largest texture side. On OpenGL the target follows
   /// the size exactly; elsewhere a target at least as large stays.
   virtual bool resizeTarget(const Point2I& size);
   /// Texture 'slot' of a chain entry (-1 for the current one), or null.
   virtual GFXTextureObject* targetTextureAt(U32 slot, S32 entry = -1);
   virtual bool updateTargets() { return _updateTargets(); }
   virtual bool setTargetFormat(GFXFormat format);
   virtual GFXFormat targetFormat() const { return mTargetFormat; }
   virtual void setChainLength(U32 length);
   virtual U32 chainLength() const { return mTargetChainLength; }
   /// Moves to the next chain entry at the start of a frame.
   virtual bool onDeviceEvent(GFXDeviceEventType event);
   virtual GFXTextureTargetRef targetAt(U32 entry);
   /// Sizes and binds the current entry; false (nothing bound) without a chain, a target or a
   /// colour texture, or when the window to follow is empty.
   virtual bool beginTargetRender(SceneRenderState* state, bool preserve = false);
   /// Unbinds the entry and publishes its textures under the named target.
   virtual void endTargetRender(SceneRenderState* state);

   void setTargetSizeType(TargetSizeType type) { mTargetSizeType = type; }
   TargetSizeType targetSizeType() const { return mTargetSizeType; }
   void setTargetScale(const Point2F& scale) { mTargetScale = scale; }
   const Point2F& targetScale() const { return mTargetScale; }
   const Point2I& targetSize() const { return mTargetSize; }
   const RectI& targetViewport() const { return mTargetViewport; }
   U32 chainIndex() const { return mTargetChainIdx; }
   bool isActive() const { return mActive; }
   NamedTexTarget& namedTarget() { return mNamedTarget; }
   void setConditioner(ConditionerFeature* conditioner) { mTargetConditioner = conditioner; }

protected:
   /// resizeTarget, then the viewport becomes the device's current one: the bins whose targets
   /// follow the view drawn into them (the pre-pass and the light buffer) share this body, so
   /// that a view smaller than its window is laid out alike in both.
   bool resizeTargetToDeviceViewport(const Point2I& size);

   /// How a bin draws its mesh elements pass by pass.
   struct PassMajorDraw
   {
      /// The material an element draws with; null passes the element over.
      std::function<MatInstance*(MeshRenderInst*)> materialFor;
      /// Points the matrix set at an element's transforms.
      std::function<void(LazyMatrixSet&, MeshRenderInst*)> setMatrices;
      /// Materials with more stages than this draw every pass of a batch at once; 0 for never.
      U32 allPassesAboveStages = 0;
      /// Instanced materials batch in every sweep; otherwise only in the first.
      bool instancedEverySweep = true;
      /// Elements draw through the material's skinning transforms; otherwise with its buffers alone.
      bool skinned = true;
      /// The debug event of a batch; "<mesh label> PASS <pass>" when empty.
      std::function<String(const MeshRenderInst*, U32)> batchLabel;
   };
   /// Draws the element list pass-major: each sweep sets up pass p for every batch and queues the
   /// elements whose material has a further pass for the next sweep, re-keyed by that pass's state.
   void renderPassMajor(SceneRenderState* state, SceneData& sceneData, const PassMajorDraw& draw);
   /// Gives the material an element's transforms and scene data.
   void applyElement(SceneRenderState* state, SceneData& sceneData, MatInstance* material,
                     MeshRenderInst* inst, const PassMajorDraw& draw);
   /// One element's draw: through the material's skinning transforms, or with its buffers alone.
   static void drawElement(MatInstance* material, MeshRenderInst* inst, bool skinned);
   /// Draws a batch in every pass from 'firstPass' on; the index after the batch.
   /// 'forced': "gForceNewPass" as read at the start of the render.
   U32 renderAllPasses(SceneRenderState* state, SceneData& sceneData, MatInstance* material, U32 start,
                       U32 firstPass, const PassMajorDraw& draw, bool forced);

   virtual bool _updateTargets();
   virtual bool _setupTargets();
   virtual void _teardownTargets();

   void onTextureEvent(GFXTexCallbackCode code);
   GFXTexHandle& chainTexture(U32 entry, U32 slot)
   {
      return mTargetChainTextures[entry * mNumRenderTargets + slot];
   }
   /// The size clamped to 1 .. the device's largest texture side.
   static Point2I clampedSize(const Point2I& size);

   NamedTexTarget mNamedTarget;
   RectI mTargetViewport;
   ConditionerFeature* mTargetConditioner = nullptr;
   GFXFormat mTargetFormat;
   Point2I mTargetSize;
   /// The size the bin was made with, which a fixed-size chain takes when first drawn.
   Point2I mFixedSize;
   Point2F mTargetScale = Point2F(1.0f, 1.0f);
   TargetSizeType mTargetSizeType = FixedSize;
   U32 mTargetChainLength;
   U32 mTargetChainIdx = 0;
   U32 mNumRenderTargets = 1;
   Vector<GFXTextureTargetRef> mTargetChain;
   /// chain length x colour slots, entry by entry.
   Vector<GFXTexHandle> mTargetChainTextures;
   bool mActive = false;
};
