#pragma once

// TerrainCellMaterial: the passes that draw terrain cells. Each pass is a generated shader for at
// most three of the cell's layers; the first pass draws the base texture and its layers opaquely,
// later passes blend further layers over it by their coverage. Pre-pass and reflection variants
// hang off each material and are made on first use.

#include "core/util/refBase.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxStructs.h"
#include "gfx/gfxTextureHandle.h"
#include "renderBins/renderTerrainMgr.h"
#include "shaderGeneration/featureSet.h"

class GFXShader;
class GFXShaderConstBuffer;
class GFXShaderConstHandle;
class MatInstance;
class NamedTexTarget;
class TerrainBlock;
class TerrainMaterial;

class TerrainCellMaterial : public TerrainCellMaterialBase
{
public:
   TerrainCellMaterial();
   ~TerrainCellMaterial() override;
   TerrainCellMaterial(const TerrainCellMaterial&) = delete;
   TerrainCellMaterial& operator=(const TerrainCellMaterial&) = delete;

   /// Builds the passes for the block's layers in the mask; a mask of 0 without baseOnly gives none.
   void init(TerrainBlock* block, U64 layerMask, bool prePass = false, bool reflection = false,
             bool baseOnly = false);
   TerrainCellMaterial* prePassVariant() override;
   TerrainCellMaterial* reflectVariant();
   /// A new instance of "AL_DefaultShadowMaterial" for terrain vertices; null without one.
   static MatInstance* shadowInstance();

   void applyViewTransforms(const MatrixF& model, const MatrixF& view, const MatrixF& projection,
                            F32 farPlane);
   /// Binds the next pass; false after the last (and the next call starts over).
   bool bindNextPass(const SceneRenderState* state, const SceneData& sceneData);

   void setTransformAndEye(const MatrixF& objectToWorld, const MatrixF& view, const MatrixF& projection,
                           F32 farDistance) override
   {
      applyViewTransforms(objectToWorld, view, projection, farDistance);
   }
   bool setupPass(const SceneRenderState* state, const SceneData& sceneData) override
   {
      return bindNextPass(state, sceneData);
   }

   // What tests and the block read.
   U32 passCount() const { return mPasses.size(); }
   const ShaderFeatureSet& passFeatures(U32 pass) const;
   /// The layer indices a pass draws, in slot order.
   Vector<U32> passLayers(U32 pass) const;
   GFXShader* passShader(U32 pass) const;
   const GFXRenderStateDesc& passStateDesc(U32 pass) const;
   GFXShaderConstBuffer* passConstants(U32 pass) const;
   U64 layerMask() const { return mLayerMask; }
   bool hasPrePassVariant() const { return mPrePassMaterial != nullptr; }
   bool hasReflectVariant() const { return mReflectMaterial != nullptr; }

   /// The 14 sampler names every pass hands the generator.
   static const Vector<String>& terrainSamplerNames();
   /// Rebuilds every live material's state blocks for the current default anisotropy.
   static void refreshAnisotropy();

private:
   struct LayerSlot;
   struct CellPass;

   bool createPass(Vector<LayerSlot*>& remaining, CellPass& pass, bool firstPass, bool prePass,
                   bool reflection, bool baseOnly);
   void pushLayerConstants(CellPass& pass);
   void destroyPasses();

   TerrainBlock* mTerrain = nullptr;
   U64 mLayerMask = 0;
   Vector<CellPass*> mPasses;
   U32 mCurrentPass = 0;
   WeakRefPtr<NamedTexTarget> mLightInfoTarget;
   TerrainCellMaterial* mPrePassMaterial = nullptr;
   TerrainCellMaterial* mReflectMaterial = nullptr;
};
