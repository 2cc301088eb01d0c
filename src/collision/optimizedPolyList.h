#pragma once

// OptimizedPolyList: welds every attribute it is given (points, normals, two texture coordinates,
// planes and materials) and can turn its polygons into a convex polyhedron description.

#include "collision/abstractPolyList.h"
#include "collision/weldGrid.h"
#include "core/util/vector.h"
#include "core/util/vectorGrowth.h"
#include "math/mPoint2.h"

#include <unordered_map>

struct Polyhedron;

class OptimizedPolyList : public AbstractPolyList
{
public:
   struct VertIndex
   {
      S32 point = -1;
      S32 normal = -1;
      S32 uv0 = -1;
      S32 uv1 = -1;
   };
   struct Poly
   {
      S32 plane = -1;
      S32 material = -1;
      U32 vertexStart = 0;
      U32 vertexCount = 0;
      U32 surfaceKey = 0;
      SceneObject* object = nullptr;
      U32 kind = 0;
   };

   OptimizedPolyList() { mIndices.reserve(100); }

   bool hasNoPolys() const override { return mPolys.empty(); }
   U32 appendVertex(const Point3F& point) override;
   U32 appendPlane(const PlaneF& plane) override { return insertPlane(plane); }
   void startPoly(MatInstance* material, U32 surfaceKey) override;
   void setPolyPlaneIndex(U32 index) override { mPolys.last().plane = S32(index); }
   void setPolyPlane(const PlaneF& plane) override { mPolys.last().plane = S32(insertPlane(plane)); }
   void setPolyPlaneFromVertices(U32 a, U32 b, U32 c) override;
   void appendPolyIndex(U32 index) override { mElementsMoved += appendDoubling(mIndices, index); }
   U32 finishPoly() override;
   const PlaneF& planeAt(U32 index) const override { return mPlanes[index]; }

   /// startPoly, then the polygon's kind.
   void begin(MatInstance* material, U32 surfaceKey, U32 kind);
   /// Welds every attribute and the vertex record, and appends its index to the polygon.
   void addFullVertex(const Point3F& point, const Point3F& normal, const Point2F& uv0, const Point2F& uv1);

   /// The welding inserts; each answers the index of the existing or new entry.
   U32 insertPoint(const Point3F& point);
   U32 insertNormal(const Point3F& normal);
   U32 insertUV0(const Point2F& uv);
   U32 insertUV1(const Point2F& uv);
   U32 insertVertex(S32 point, S32 normal, S32 uv0, S32 uv1);
   /// Maps an object-space plane to list space and welds it.
   U32 insertPlane(const PlaneF& plane);
   /// Welds a plane already in list space.
   U32 insertListPlane(const PlaneF& plane);
   /// -1 for no material; instances of the same material definition share an entry.
   S32 insertMaterial(MatInstance* material);
   /// Appends a vertex record without welding it (a mesh's own vertices, in order).
   void appendVertexRecord(const VertIndex& record) { mElementsMoved += appendDoubling(mVertexList, record); }

   /// The polygons as a convex polyhedron: points, face planes (facing inwards) and edges each
   /// naming the two faces they separate. Polygons without a plane are skipped and trailing
   /// indices short of a triangle ignored. False, with what was built so far, when an outline
   /// does not close or a polygon names a vertex that does not exist.
   bool buildPolyhedron(Polyhedron& out) const;

   void clear();

   Vector<Point3F> mPoints;
   Vector<Point3F> mNormals;
   Vector<Point2F> mUV0s;
   Vector<Point2F> mUV1s;
   Vector<VertIndex> mVertexList;
   Vector<U32> mIndices;
   Vector<PlaneF> mPlanes;
   Vector<MatInstance*> mMaterials;
   Vector<Poly> mPolys;
   /// Elements moved by the lists' growth: an exported shape fills them with hundreds of
   /// thousands of entries, so they grow geometrically.
   U64 mElementsMoved = 0;

private:
   struct VertexKey
   {
      S32 values[4];
      bool operator==(const VertexKey& other) const;
   };
   struct VertexKeyHash
   {
      size_t operator()(const VertexKey& key) const;
   };

   WeldGrid mPointWeld{3};
   WeldGrid mNormalWeld{3};
   WeldGrid mUV0Weld{2};
   WeldGrid mUV1Weld{2};
   WeldGrid mPlaneWeld{4};
   std::unordered_map<VertexKey, U32, VertexKeyHash> mVertexWeld;
};
