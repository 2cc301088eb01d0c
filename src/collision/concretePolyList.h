#pragma once

// ConcretePolyList: keeps every vertex, index, plane and polygon as given (in list space).

#include "collision/abstractPolyList.h"
#include "core/util/vector.h"
#include "core/util/vectorGrowth.h"

class ConcretePolyList : public AbstractPolyList
{
public:
   struct Poly
   {
      PlaneF plane;
      SceneObject* object = nullptr;
      MatInstance* material = nullptr;
      U32 vertexStart = 0;
      U32 vertexCount = 0;
      U32 surfaceKey = 0;
   };

   ConcretePolyList() { mIndexList.reserve(100); }

   bool hasNoPolys() const override { return mPolyList.empty(); }
   U32 appendVertex(const Point3F& point) override;
   U32 appendPlane(const PlaneF& plane) override;
   void startPoly(MatInstance* material, U32 surfaceKey) override;
   void setPolyPlaneIndex(U32 index) override;
   void setPolyPlane(const PlaneF& plane) override;
   void setPolyPlaneFromVertices(U32 a, U32 b, U32 c) override;
   void appendPolyIndex(U32 index) override { mElementsMoved += appendDoubling(mIndexList, index); }
   U32 finishPoly() override;
   const PlaneF& planeAt(U32 index) const override { return mPlaneList[index]; }

   void clearLists();
   /// Debug drawing: each polygon as a closed magenta line strip, with culling and depth off.
   void render() const;

   Vector<Poly> mPolyList;
   Vector<Point3F> mVertexList;
   Vector<U32> mIndexList;
   Vector<PlaneF> mPlaneList;
   /// Elements moved by the lists' growth: a shape's collision mesh fills them with hundreds of
   /// thousands of entries, so they grow geometrically.
   U64 mElementsMoved = 0;
};
