#pragma once

// RenderTerrainMgr: the bin that draws the terrain cells a terrain block submits, each with its
// own cell material, or in the shadow pass all with the first cell's override material. It keeps
// the frame's counters in "$TerrainBlock::" variables, reset at the start of every frame.

#include "renderBins/renderBinManager.h"
#include "renderBins/renderInst.h"

class GFXPrimitiveBuffer;
class GFXVertexBuffer;

/// What the bin asks of a terrain cell's material; the terrain's cell material implements it.
class TerrainCellMaterialBase
{
public:
   virtual ~TerrainCellMaterialBase() = default;
   /// Object-to-world, world-to-camera, projection and the far distance of the render.
   virtual void setTransformAndEye(const MatrixF& objectToWorld, const MatrixF& view,
                                   const MatrixF& projection, F32 farDistance) = 0;
   /// Sets up the next pass; false when all passes are done (and the material is reset).
   virtual bool setupPass(const SceneRenderState* state, const SceneData& sceneData) = 0;
   /// The variant that writes the pre-pass's g-buffer; null when the cell has none.
   virtual TerrainCellMaterialBase* prePassVariant() { return nullptr; }
};

struct TerrainRenderInst : RenderInst
{
   GFXVertexBuffer* vertexBuffer;
   GFXPrimitiveBuffer* primitiveBuffer;
   GFXPrimitive primitive;
   /// Draws every cell in the shadow pass.
   MatInstance* overrideMaterial;
   const MatrixF* objectToWorld;
   TerrainCellMaterialBase* cellMaterial;
   LightInfo* lights[8];

   void clear();
};

class RenderTerrainMgr : public RenderBinManager
{
   typedef RenderBinManager Parent;

public:
   DECLARE_CONOBJECT(RenderTerrainMgr);

   /// A material instance's passes, as the shadow pass draws them; installed by the materials.
   struct OverrideMaterialOps
   {
      /// Sets up pass 'pass'; false past the last.
      bool (*preparePass)(MatInstance* material, const SceneRenderState* state, const SceneData& data,
                          U32 pass) = nullptr;
      /// Hands the material the scene data and the transforms of one draw.
      void (*applyDraw)(MatInstance* material, const SceneRenderState* state, const SceneData& data,
                        const MatrixF& objectToWorld) = nullptr;
   };
   static void setOverrideMaterialOps(const OverrideMaterialOps& ops);
   static const OverrideMaterialOps& overrideMaterialOps();

   RenderTerrainMgr(F32 renderOrder = 1.0f, F32 processAddOrder = 1.0f);

   static void consoleInit();

   void storeElement(RenderInst* inst) override;
   void clearElements() override { mInstances.clear(); }
   void renderElements(SceneRenderState* state) override;

   const Vector<TerrainRenderInst*>& instances() const { return mInstances; }

   static bool smRenderWireframe;
   static S32 smCellsRendered;
   static S32 smOverrideCells;
   static S32 smDrawCalls;

private:
   void renderOverridePasses(SceneRenderState* state, SceneData& sceneData);
   void renderCells(SceneRenderState* state, SceneData& sceneData, const MatrixF& view);

   Vector<TerrainRenderInst*> mInstances;
};
