#pragma once

// RenderParticleMgr: draws particle systems. It owns the particle renderer every bin uses for a
// particle render instance, and draws the systems that ask for it into a quarter-size off-screen
// target, composited later over the scene with a full-resolution re-draw of the pixels the
// composite leaves out (depth edges, read from the named target "edge"). Off-screen drawing needs
// the g-buffer: it is on only while the pass holds a pre-pass bin that gathers depth.

#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxVertexBuffer.h"
#include "materials/matTextureTarget.h"
#include "math/mMatrix.h"
#include "math/mRect.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderTexTargetBinManager.h"

class GFXTextureObject;

struct ParticleRenderInst : RenderInst
{
   enum BlendStyle : U8
   {
      BlendUndefined = 0,
      BlendNormal = 1,
      BlendAdditive = 2,
      BlendSubtractive = 3,
      BlendPremultAlpha = 4,
      BlendGreyscale = 5,
      BlendStyleCount = 6,
   };
   /// How far the system's drawing is this frame.
   enum SystemState : U32
   {
      DrawInPlace = 0,
      WantsOffscreen = 1,
      AwaitingComposite = 2,
      DrawWhereNotComposited = 3,
      Done = 4,
   };

   GFXVertBufferRef* vertexBuffer;
   GFXPrimBufferRef* primitiveBuffer;
   U32 startVertex;
   U32 primitiveCount;
   U32 vertexCount;
   const MatrixF* modelViewProj;
   U8 blendStyle;
   U8 targetIndex;
   U32 systemState;
   F32 softnessDistance;
   F32 emissionGain;
   /// Filled by producers; the bins do not read it.
   const MatrixF* producerMatrix;
   /// The model-view-projection times the system's billboard scale and placement.
   const MatrixF* billboardModelViewProj;
   /// The system may draw into the reduced-resolution target.
   bool lowResAllowed;
   GFXTextureObject* diffuseTexture;
   U32 primitiveType;
   bool glow;

   /// Zero-fills the record; a triangle list.
   void clear();
};

class RenderParticleMgr : public RenderTexTargetBinManager
{
   typedef RenderTexTargetBinManager Parent;

public:
   DECLARE_CONOBJECT(RenderParticleMgr);

   RenderParticleMgr();
   ~RenderParticleMgr() override;

   void submitInstance(RenderInst* inst) override;
   void sortElements() override;
   void renderElements(SceneRenderState* state) override;
   void clearElements() override;

   /// Draws one particle system by its state: in place, off-screen, composited or re-drawn.
   void renderParticle(ParticleRenderInst* inst, const SceneRenderState* state);
   /// (Re)makes both shaders and their constants; false when either shader data is missing.
   bool initShaders();

   bool offscreenEnabled() const { return mOffscreenEnabled; }
   /// One off-screen target's systems.
   struct OffscreenSystem
   {
      MatrixF transform;
      RectF screenRect;
      bool composited = false;
      Vector<ParticleRenderInst*> particles;
   };
   const Vector<OffscreenSystem>& offscreenSystems() const { return mOffscreenSystems; }

   /// The blend style that indexes the state-block caches: styles past the known ones count as 0.
   static U32 styleIndex(U8 blendStyle);

private:
   enum BlockKind
   {
      InPlace,
      Offscreen,
      CompositeStencil,
      EdgeRedraw,
      BlockKindCount,
   };
   void onLightManagerActivate(const char* id, bool activated);
   GFXStateBlock* stateBlock(BlockKind kind, U8 blendStyle);
   void composite(ParticleRenderInst* inst, const SceneRenderState* state);
   void drawParticles(ParticleRenderInst* inst, const SceneRenderState* state, const MatrixF& modelViewProj);
   void makeScreenQuad();

   bool mOffscreenEnabled = false;
   WeakRefPtr<NamedTexTarget> mPrePassTarget;
   WeakRefPtr<NamedTexTarget> mEdgeTarget;

   GFXShaderRef mParticleShader;
   StrongRefPtr<GFXShaderConstBuffer> mParticleConsts;
   GFXShaderConstHandle* mModelViewProj = nullptr;
   GFXShaderConstHandle* mOneOverFar = nullptr;
   GFXShaderConstHandle* mOneOverSoftness = nullptr;
   GFXShaderConstHandle* mAlphaFactor = nullptr;
   GFXShaderConstHandle* mAlphaScale = nullptr;
   GFXShaderConstHandle* mFSModelViewProj = nullptr;
   GFXShaderConstHandle* mPrePassTargetParams = nullptr;
   GFXShaderConstHandle* mEmissionGain = nullptr;

   GFXShaderRef mCompositeShader;
   StrongRefPtr<GFXShaderConstBuffer> mCompositeConsts;
   GFXShaderConstHandle* mScreenRect = nullptr;
   GFXShaderConstHandle* mEdgeTargetParams = nullptr;
   GFXShaderConstHandle* mOffscreenTargetParams = nullptr;

   GFXVertBufferRef mScreenQuadVerts;
   GFXPrimBufferRef mScreenQuadIndices;
   GFXStateBlockRef mCompositeBlock;
   GFXStateBlockRef mBlocks[BlockKindCount][ParticleRenderInst::BlendStyleCount];

   Vector<OffscreenSystem> mOffscreenSystems;
};
