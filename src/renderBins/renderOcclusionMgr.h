#pragma once

// RenderOcclusionMgr: the bin that runs occlusion-query requests. Each request is a box or a
// sphere in world space drawn without colour (depth tested, not written) between the begin and
// stop of its owner's query, so the owner can later read how much of the volume was visible; an
// optional second query counts the same volume's pixels without the depth test. With
// "$RenderOcclusionMgr::debugRender" set the volumes are drawn visibly and still queried.

#include "gfx/gfxStateBlock.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mPoint3.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderInst.h"

class GFXOcclusionQuery;

struct OccluderRenderInst : RenderInst
{
   /// The volume's size along its axes.
   Point3F scale;
   /// World-space centre.
   Point3F position;
   /// Rotation of the volume; its translation is ignored.
   const MatrixF* orientation;
   GFXOcclusionQuery* query;
   /// Counts the volume's pixels without the depth test; may be null.
   GFXOcclusionQuery* pixelCountQuery;
   bool isSphere;

   void clear();
};

class RenderOcclusionMgr : public RenderBinManager
{
   typedef RenderBinManager Parent;

public:
   DECLARE_CONOBJECT(RenderOcclusionMgr);

   RenderOcclusionMgr();
   ~RenderOcclusionMgr() override;

   static void consoleInit();

   void renderElements(SceneRenderState* state) override;
   /// Makes the three state blocks and the box and sphere vertex buffers.
   virtual void initGeometry();

   GFXVertexBuffer* boxBuffer() const { return mBoxBuffer.get(); }
   GFXVertexBuffer* sphereBuffer() const { return mSphereBuffer.get(); }
   U32 sphereTriangleCount() const { return mSpherePrimCount; }

   /// The unit cube from -0.5 to +0.5 as 12 triangles (36 corners).
   static void boxCorners(Point3F out[36]);

   static bool smDebugRender;

private:
   /// Draws one request's volume and runs its queries.
   void renderRequest(GFXDevice* device, const OccluderRenderInst* request);

   GFXStateBlockRef mDebugState;
   GFXStateBlockRef mQueryState;
   GFXStateBlockRef mQueryNoDepthState;
   GFXVertBufferRef mBoxBuffer;
   GFXVertBufferRef mSphereBuffer;
   U32 mSpherePrimCount = 0;
};
