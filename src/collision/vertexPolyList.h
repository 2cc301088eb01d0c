#pragma once

// VertexPolyList: keeps only the vertices, in list space, welded within 0.0001 in every component.

#include "collision/abstractPolyList.h"
#include "collision/weldGrid.h"
#include "core/util/vector.h"
#include "core/util/vectorGrowth.h"

class VertexPolyList : public AbstractPolyList
{
public:
   VertexPolyList() { mVertexList.reserve(100); }

   bool hasNoPolys() const override { return mVertexList.empty(); }
   U32 appendVertex(const Point3F& point) override;
   U32 appendPlane(const PlaneF& plane) override { return 0; }
   void startPoly(MatInstance* material, U32 surfaceKey) override {}
   void setPolyPlaneIndex(U32 index) override {}
   void setPolyPlane(const PlaneF& plane) override {}
   void setPolyPlaneFromVertices(U32 a, U32 b, U32 c) override {}
   void appendPolyIndex(U32 index) override {}
   U32 finishPoly() override { return 0; }
   const PlaneF& planeAt(U32 index) const override { return kNoPlane; }

   void clear()
   {
      mVertexList.clear();
      mWeld.clear();
   }
   const Vector<Point3F>& vertices() const { return mVertexList; }
   /// Elements moved by the list's growth (a shape's hull points can number hundreds of thousands).
   U64 elementsMoved() const { return mElementsMoved; }

private:
   static constexpr PlaneF kNoPlane = PlaneF(0.0f, 0.0f, 0.0f, -1.0f);

   Vector<Point3F> mVertexList;
   WeldGrid mWeld{3};
   U64 mElementsMoved = 0;
};
