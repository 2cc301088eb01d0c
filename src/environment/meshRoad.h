#pragma once

// MeshRoad: a solid road-shaped mesh along a 3D spline through nodes that each carry a position,
// a width, a depth and a surface normal. The spline is cut into cross sections where it bends by
// more than the break angle; consecutive sections bound a span with a top, a bottom and two sides,
// and the road's two ends are capped. Top, bottom and sides have a material, vertex buffer and
// index buffer each. Objects collide with the spans through one convex per triangle, poly lists
// and one-sided ray casts.

#include "collision/convex.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mBox.h"
#include "math/mPlane.h"
#include "scene/sceneObject.h"

class MatInstance;
class MeshRoad;
class SimSet;
class Stream;

/// One node: also the value the spline interpolates (floats only, the position first).
struct MeshRoadSpineNode
{
   Point3F position;
   F32 width = 0.0f;
   F32 depth = 0.0f;
   Point3F normal;
};

struct MeshRoadCrossSection
{
   Point3F topLeft, centre, topRight, bottomLeft, bottomRight;
   Point3F up, forward, right;
   F32 width = 0.0f;
   F32 depth = 0.0f;
   Point3F normal = Point3F(0.0f, 0.0f, 1.0f);
   /// Where along the spline the section was sampled.
   F32 splineTime = 0.0f;
   F32 texCoordV = 0.0f;
   U32 parentNode = U32(-1);
};

struct MeshRoadSpan
{
   enum PlaneName
   {
      LeftSide,
      RightSide,
      StartCap,
      EndCap,
      Top,
      Bottom,
      PlaneCount,
   };
   U32 section0 = 0;
   U32 section1 = 0;
   PlaneF planes[PlaneCount];
   Box3F objectBox;
   Box3F worldBox;
};

/// The road's vertex (44 bytes).
struct MeshRoadVertex
{
   Point3F point;
   Point3F normal;
   Point3F tangent;
   Point2F texCoord;

   static const class GFXVertFormat* format();
};

/// One triangle of one face of one span, as a tetrahedron with a peak inside the road.
class MeshRoadConvex : public Convex
{
public:
   MeshRoadConvex() { mKind = MeshRoadConvexKind; }
   static constexpr U32 MeshRoadConvexKind = 8;

   MatrixF objectTransform() override { return MatrixF(); }
   Box3F computeBounds(const MatrixF& matrix, const Point3F& scale) override;
   Box3F worldBox() override { return box; }
   Point3F supportPointToward(const Point3F& direction) override;
   void collectFeatures(const MatrixF& matrix, const Point3F& direction, ConvexFeatureSet* set) override;
   void collectPolyList(AbstractPolyList* list) override;

   MeshRoad* road = nullptr;
   S32 span = 0;
   S32 face = 0;
   S32 triangle = 0;
   PlaneF plane;
   /// The triangle's corners, its third table point first.
   Point3F corners[3];
   Point3F peak;
   Box3F box;
};

class MeshRoad : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(MeshRoad);

   enum Surface
   {
      TopSurface,
      BottomSurface,
      SideSurface,
      SurfaceCount,
   };
   /// Cross sections a build keeps at most: four side vertices each, addressed by 16-bit indices.
   static constexpr U32 MaxCrossSections = 16384;
   static constexpr U32 MaxSurfaceVertices = 65536;

   MeshRoad();
   ~MeshRoad() override;

   static void initPersistFields();
   static void consoleInit();
   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   bool shouldWriteField(StringTableEntry fieldName, const char* value) override;
   void writeFieldLines(Stream& stream, U32 indent) override;
   /// Moves the nodes rigidly with the object and rebuilds.
   void setTransform(const MatrixF& matrix) override;
   void submitRenderInstances(SceneRenderState* state) override;

   // Collision.
   void collectConvexes(const Box3F& box, Convex* convex) override;
   bool fillPolyList(U32 context, AbstractPolyList* list, const Box3F& box, const SphereF& sphere) override;
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override;
   /// Warns on every call and tests the object box.
   bool collideBox(const Point3F& start, const Point3F& end, RayHitInfo* info) override;
   /// The first top quad, in road order, that the ray over 2000 units crosses: the node that starts
   /// it and the point.
   bool pickNodeByRay(const Point3F& start, const Point3F& direction, U32* parentNode, Point3F* point) const;
   /// The corners of a span: top left, top right, bottom left, bottom right of its first section,
   /// then of its second.
   void spanPoints(U32 span, Point3F (&points)[8]) const;

   // Nodes.
   U32 appendNodeRaw(const Point3F& position, F32 width, F32 depth, const Point3F& normal);
   /// -1 appends; an index past the node count is ignored (answers -1).
   S32 insertNodeRaw(const Point3F& position, F32 width, F32 depth, const Point3F& normal, S32 index);
   U32 appendNode(const Point3F& position, F32 width, F32 depth, const Point3F& normal);
   S32 insertNode(const Point3F& position, F32 width, F32 depth, const Point3F& normal, S32 index);
   void removeNode(U32 index);
   void replaceNode(const Point3F& position, F32 width, F32 depth, const Point3F& normal, U32 index);
   void placeNode(U32 index, const Point3F& position);
   void tiltNode(U32 index, const Point3F& normal);
   /// Clamped to 0.25..50.
   void widenNode(U32 index, F32 width);
   void setNodeDepth(U32 index, F32 depth);
   U32 getNodeCount() const { return mNodes.size(); }
   const MeshRoadSpineNode& nodeAt(U32 index) const { return mNodes[index]; }
   Point3F nodePosition(U32 index) const;
   Point3F nodeNormal(U32 index) const;
   F32 nodeDepth(U32 index) const;
   MatrixF nodeFrame(U32 index) const;
   /// Appends the node of a "Node" line: eight finite numbers, or nothing.
   bool addNodeFromText(const char* text);

   void rebuild();
   void rebuildNow() { rebuild(); }
   void setupMaterials();
   static SimSet* serverRoadSet();

   const Vector<MeshRoadCrossSection>& getCrossSections() const { return mCrossSections; }
   const Vector<MeshRoadSpan>& getSpans() const { return mSpans; }
   U32 getVertexCount(Surface surface) const { return mVertices[surface].size(); }
   U32 getTriangleCount(Surface surface) const { return mIndices[surface].size() / 3; }
   const Vector<MeshRoadVertex>& getVertices(Surface surface) const { return mVertices[surface]; }
   const Vector<U16>& getIndices(Surface surface) const { return mIndices[surface]; }
   MatInstance* getMaterialInstance(Surface surface) const { return mMatInst[surface]; }

   String mMaterialName[SurfaceCount];
   F32 mTextureLength = 5.0f;
   F32 mBreakAngle = 3.0f;
   S32 mWidthSubdivisions = 0;

   static bool smEditorOpen;
   static bool smWireframe;
   static bool smShowBatches;
   static bool smShowSpline;
   static bool smShowRoad;

private:
   void buildCrossSections();
   void buildSpans();
   void buildSurfaces();
   MatrixF crossSectionFrame(U32 index) const;
   /// Appends the triangles of spans first..last; the caps when asked.
   void buildSpanPolys(AbstractPolyList* list, U32 first, U32 last, bool startCap, bool endCap) const;
   void renderEditor(struct ObjectRenderInst*, SceneRenderState*, MatInstance*) {}

   Vector<MeshRoadCrossSection> mCrossSections;
   Vector<MeshRoadSpineNode> mNodes;
   Vector<MeshRoadSpan> mSpans;
   GFXVertBufferRef mVertexBuffer[SurfaceCount];
   GFXPrimBufferRef mPrimitiveBuffer[SurfaceCount];
   SimObjectPtr<SimObject> mMaterial[SurfaceCount];
   MatInstance* mMatInst[SurfaceCount] = {nullptr, nullptr, nullptr};
   Vector<MeshRoadVertex> mVertices[SurfaceCount];
   Vector<U16> mIndices[SurfaceCount];
   Convex mConvexHead;
   Vector<MeshRoadConvex*> mConvexes;
   StringTableEntry mNodeField = nullptr;
};
