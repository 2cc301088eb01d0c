#pragma once

// RenderTranslucentMgr draws translucent instances after the opaque ones, farthest first: meshes
// with their materials in batches, objects through their delegates and particle systems through
// the pass's particle bin.
// RenderTranslucentOverlayMgr draws overlay meshes and objects over the whole scene on a cleared
// depth buffer.

#include "renderBins/renderBinManager.h"

/// What both bins share: distance keys, the scene data without light map and cube map, and the
/// passes of mesh batches and other kinds. Not a console class: both bins are RenderBinManagers
/// to scripts.
class RenderTranslucentBins : public RenderBinManager
{
   typedef RenderBinManager Parent;

public:
   explicit RenderTranslucentBins(const char* binType);

   /// The base filling without light map and cube map.
   void setupSceneData(MeshRenderInst* inst, SceneData* data) override;

protected:
   /// Appends the instance keyed by the bits of its squared distance.
   void storeByDistance(RenderInst* inst);
   /// Whether the instance may continue a mesh batch.
   virtual bool continuesBatch(const RenderInst* inst) const;
   /// Draws the run of mesh instances starting at element b under one pass set-up; the next b.
   /// 'forced': "gForceNewPass" as read at the start of the render.
   U32 renderMeshBatch(SceneRenderState* state, SceneData& sceneData, U32 b, U32 pass, bool forced);
   /// The passes over the element list with the kinds the bin draws.
   void renderPasses(SceneRenderState* state, SceneData& sceneData);
   /// Draws element b of a kind other than a mesh batch; false when it is a mesh batch's start.
   virtual bool renderOther(SceneRenderState* state, RenderInst* inst, U32 pass);
   virtual bool startsBatch(const RenderInst* inst) const;
   /// Whether an instance without material inside a batch is passed over (else it ends the batch).
   virtual bool skipsWithoutMaterial() const { return true; }
};

class RenderTranslucentMgr : public RenderTranslucentBins
{
   typedef RenderTranslucentBins Parent;

public:
   DECLARE_CONOBJECT(RenderTranslucentMgr);

   RenderTranslucentMgr();

   /// Keys by distance; instances sampling the back buffer come before all others.
   void submitInstance(RenderInst* inst) override;
   void renderElements(SceneRenderState* state) override;

   /// The distance key of an instance drawn before every other: the bits of the most negative float.
   static const U32 FirstDistanceKey = 0xFF7FFFFFu;

protected:
   bool renderOther(SceneRenderState* state, RenderInst* inst, U32 pass) override;

private:
   /// The pass's particle bin, found on render while none is held; held weakly, so that a deleted
   /// bin reads as none.
   SimObjectPtr<RenderBinManager> mParticleBin;
};

class RenderTranslucentOverlayMgr : public RenderTranslucentBins
{
   typedef RenderTranslucentBins Parent;

public:
   DECLARE_CONOBJECT(RenderTranslucentOverlayMgr);

   RenderTranslucentOverlayMgr();

   void submitInstance(RenderInst* inst) override;
   /// Clears the depth buffer whether or not there is anything to draw.
   void renderElements(SceneRenderState* state) override;

protected:
   bool continuesBatch(const RenderInst* inst) const override;
   bool renderOther(SceneRenderState* state, RenderInst* inst, U32 pass) override;
   bool startsBatch(const RenderInst* inst) const override;
   bool skipsWithoutMaterial() const override;
};
