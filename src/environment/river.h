#pragma once

// River: water along a Catmull-Rom spline through nodes that each carry a position, a width, a
// depth and a surface normal. The nodes are the river's only persistent geometry: slices (cross
// sections every SegmentLength along the spline) and segments (six-plane volumes between
// consecutive slices) are rebuilt from them at every change and answer the water queries. Each
// frame, segments near the camera are meshed in quads no larger than SubdivideLength, the others
// drawn as one quad each from a buffer built with the slices.

#include "core/util/vector.h"
#include "environment/waterObject.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mBox.h"

class SimSet;
class Stream;

/// One node: also the value the spline interpolates (floats only, the position first).
struct RiverNode
{
   Point3F position;
   F32 width = 0.0f;
   F32 depth = 0.0f;
   Point3F normal;
};

/// One cross section of the river, in world space.
struct RiverSlice
{
   Point3F left, centre, right;
   Point3F bottomLeft, bottomRight;
   Point3F up, forward, side;
   Point3F normal;
   F32 width = 0.0f;
   F32 depth = 0.0f;
   /// The distance along the centre line from the first slice.
   F32 texCoordV = 0.0f;
   /// The node that starts the span the slice lies in.
   S32 parentNode = 0;
};

/// The volume between two consecutive slices; its planes point into it.
struct RiverSegment
{
   enum PlaneName
   {
      LeftWall,
      RightWall,
      StartCap,
      EndCap,
      Top,
      Bottom,
      PlaneCount,
   };
   U32 slice0 = 0;
   U32 slice1 = 0;
   PlaneF planes[PlaneCount];
   /// The detailed grid: rows along the river, the river's columns across it.
   U32 rows = 1;
   U32 columns = 1;
   U32 vertexCount = 0;
   U32 triangleCount = 0;
   Box3F worldBox;
};

/// A run of consecutive segments drawn at one detail.
struct RiverRenderBatch
{
   U32 firstSegment = 0;
   /// Inclusive.
   U32 lastSegment = 0;
   U32 startVertex = 0;
   U32 startIndex = 0;
   U32 indexCount = 0;
   U32 vertexCount = 0;
   U32 triangleCount = 0;
};

class River : public WaterObject
{
   typedef WaterObject Parent;

public:
   DECLARE_CONOBJECT(River);

   /// What a build uses at least, whatever the fields hold.
   static constexpr F32 MinSegmentLength = 1.0f;
   static constexpr F32 MinSubdivideLength = 0.25f;
   /// Slices a build at most (two low-detail vertices each, addressed by 16-bit indices).
   static constexpr U32 MaxSlices = 32768;
   /// Vertices, and indices, of the near segments' mesh in one frame at most.
   static constexpr U32 MaxDetailVertices = 131072;
   /// Vertices of one near batch at most: its indices are 16-bit and relative to the batch.
   static constexpr U32 MaxBatchVertices = 65536;

   River();
   ~River() override;

   static void initPersistFields();
   static void consoleInit();
   bool onAdd() override;
   void onRemove() override;
   /// Raises the lengths to their least values; the next build uses them.
   void inspectPostApply() override;
   bool shouldWriteField(StringTableEntry fieldName, const char* value) override;
   /// The fields, then one "Node" line a node.
   void writeFieldLines(Stream& stream, U32 indent) override;
   /// Moves the nodes rigidly with the object and rebuilds.
   void setTransform(const MatrixF& matrix) override;
   /// A river keeps the scale (1, 1, 1).
   void setScale(const Point3F&) override {}
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override;
   bool collideBox(const Point3F&, const Point3F&, RayHitInfo*) override { return false; }

   F32 getSurfaceHeight(const Point2F& point) const override;
   F32 getWaterCoverage(const Box3F& box) const override;
   Point3F getFlow(const Point3F& point) const override;
   bool isUnderwater(const Point3F& point) const override { return containsPoint(point); }
   /// The first segment within 0.1 of the point on every side; its index when asked.
   virtual bool containsPoint(const Point3F& point, U32* segment = nullptr) const;
   void updateUnderwaterEffect(SceneRenderState* state) override;

   // Nodes. Indices outside the nodes change nothing; every change rebuilds.
   U32 addNode(const Point3F& position, F32 width, F32 depth, const Point3F& normal);
   /// -1 appends; an index past the last node is ignored (answers -1).
   S32 insertNode(const Point3F& position, F32 width, F32 depth, const Point3F& normal, S32 index);
   void setNode(const Point3F& position, F32 width, F32 depth, const Point3F& normal, S32 index);
   void setNodePosition(S32 index, const Point3F& position);
   void setNodeNormal(S32 index, const Point3F& normal);
   /// Clamped to 0.25..1000.
   void setNodeWidth(S32 index, F32 width);
   /// Clamped to 0.25..500.
   void setNodeDepth(S32 index, F32 depth);
   void deleteNode(S32 index);
   U32 getNodeCount() const { return mNodes.size(); }
   Point3F getNodePosition(S32 index) const;
   Point3F getNodeNormal(S32 index) const;
   F32 getNodeWidth(S32 index) const;
   F32 getNodeDepth(S32 index) const;
   /// Side, forward and the node's normal as columns, at the node; the identity out of range.
   MatrixF getNodeTransform(S32 index) const;
   /// The first slice pair, in river order, that the ray over 2000 units crosses: the node that
   /// starts it and the point.
   bool collideRay(const Point3F& origin, const Point3F& direction, U32* nodeIndex = nullptr,
                   Point3F* point = nullptr) const;
   /// Appends the node of a "Node" line: eight finite numbers, or nothing.
   bool addNodeFromText(const char* text);
   void regenerate();

   void setMaxDivisionSize(F32 meters);
   /// Below 1 warns and keeps the length.
   void setMetersPerSegment(F32 meters);
   /// The set "ServerRiverSet", made on first use; rivers join it while added.
   static SimSet* getServerRiverSet();

   // The last build.
   U32 getSliceCount() const { return mSlices.size(); }
   U32 getSegmentCount() const { return mSegments.size(); }
   const RiverSlice& getSlice(U32 index) const { return mSlices[index]; }
   const RiverSegment& getSegment(U32 index) const { return mSegments[index]; }
   U32 getColumnCount() const { return mColumnCount; }
   U32 getLowDetailVertexCount() const { return mLowVertices.size(); }
   U32 getLowDetailTriangleCount() const { return mLowIndices.size() / 3; }
   const Vector<WaterVertex>& getLowDetailVertices() const { return mLowVertices; }
   const Vector<U16>& getLowDetailIndices() const { return mLowIndices; }

   // A frame's detail.
   /// Groups the segments into near and far runs for a camera position.
   void makeBatches(const Point3F& cameraPosition);
   const Vector<RiverRenderBatch>& getNearBatches() const { return mNearBatches; }
   const Vector<RiverRenderBatch>& getFarBatches() const { return mFarBatches; }
   /// The vertices and triangles the near batches need; false when they pass the frame's limits.
   bool nearMeshSize(U32* vertices, U32* triangles) const;
   /// Writes the near batches' mesh (of nearMeshSize) and fills in their ranges.
   void fillNearMesh(WaterVertex* vertices, U16* indices);
   /// Meshes the near batches into the frame's volatile buffers, as a draw does; releases them when
   /// the batches pass the frame's limits.
   void meshNearBatches();
   bool hasNearBuffers() const { return bool(mHighVertices); }
   U32 getDrawCalls() const { return mDrawCalls; }

   F32 mSegmentLength = 10.0f;
   F32 mSubdivideLength = 2.5f;
   F32 mFlowMagnitude = 1.0f;
   F32 mLowLODDistance = 50.0f;

   static bool smEditorOpen;
   static bool smShowWalls;
   static bool smShowNodes;
   static bool smShowSpline;
   static bool smShowRiver;
   static bool smShowWireframe;

protected:
   void innerRender(SceneRenderState* state) override;
   void drawGeometry() override;
   void setShaderParams(SceneRenderState* state, MatInstance* material, const HandleSet& handles) override;
   void getWaterPlane(const Point3F& cameraPosition, PlaneF& outPlane, Point3F& outPosition) override;

private:
   void buildSlices(F32 segmentLength);
   void buildSegments();
   void buildLowDetail(F32 subdivideLength);
   void clearBuild();

   Vector<RiverNode> mNodes;
   Vector<RiverSlice> mSlices;
   Vector<RiverSegment> mSegments;
   U32 mColumnCount = 5;
   Vector<WaterVertex> mLowVertices;
   Vector<U16> mLowIndices;
   GFXVertBufferRef mLowVertexBuffer;
   GFXPrimBufferRef mLowIndexBuffer;
   GFXVertBufferRef mHighVertices;
   GFXPrimBufferRef mHighIndices;
   Vector<RiverRenderBatch> mNearBatches;
   Vector<RiverRenderBatch> mFarBatches;
   U32 mDrawCalls = 0;
   /// The storage the "Node" field is registered on; it always reads as empty.
   StringTableEntry mNodeField = nullptr;
};
