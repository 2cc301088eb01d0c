#pragma once

// RenderImposterMgr: draws imposters, the camera-facing quads that stand in for far shapes. Each
// visible imposter is one small render instance; the bin writes four vertices per imposter into a
// staging area and draws them in batches of up to 999 quads over one shared index buffer. It draws
// twice a frame: into the g-buffer while the pre-pass bin renders, and in its own turn. Pre-built
// batches with their own vertex buffer are drawn as they come. Per-frame counters go to
// "$ImposterStats::*".

#include "gfx/gfxDevice.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mPoint3.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderInst.h"

class GFXVertFormat;
class RenderPrePassMgr;

/// One imposter's draw.
struct ImposterRenderInst : RenderInst
{
   MatInstance* materialInstance;
   Point3F center;
   F32 halfSize;
   F32 alpha;
   Point3F upVec;
   Point3F rightVec;

   /// Zero-fills the record.
   void clear();
};

/// A pre-built batch of imposter vertices, drawn as a triangle list.
struct ImposterBatchRenderInst : RenderInst
{
   MatInstance* materialInstance;
   GFXVertexBuffer* vertexBuffer;
};

/// The vertex of an imposter quad: the centre and corner number, size and alpha, up and right.
struct ImposterVertex
{
   Point3F center;
   F32 corner;
   F32 halfSize;
   F32 alpha;
   Point3F upVec;
   Point3F rightVec;
   static const GFXVertFormat* format();
};
static_assert(sizeof(ImposterVertex) == 48, "imposter vertices are 48 bytes");

class RenderImposterMgr : public RenderBinManager
{
   typedef RenderBinManager Parent;

public:
   DECLARE_CONOBJECT(RenderImposterMgr);

   enum
   {
      /// Quads the index buffer covers.
      MaxImposters = 1000,
      /// Quads staged before a batch is drawn.
      BatchLimit = 999,
   };

   explicit RenderImposterMgr(F32 renderOrder = 1.0f, F32 processAddOrder = 1.0f);
   ~RenderImposterMgr() override;
   static void consoleInit();

   void renderElements(SceneRenderState* state) override;

   /// The counters, reset at the start of every frame.
   static S32 smRendered;
   static S32 smBatches;
   static S32 smDrawCalls;
   static S32 smPolyCount;
   static S32 smRTChanges;

private:
   void onPrePassRender(const SceneRenderState* state, RenderPrePassMgr* prePass, bool starting);
   void renderBatches(SceneRenderState* state, RenderPrePassMgr* prePass);
   void drawStaged();
   static bool resetStats(GFXDeviceEventType event);

   GFXPrimBufferRef mIndexBuffer;
   ImposterVertex mStaging[MaxImposters * 4];
   U32 mStaged = 0;
};
