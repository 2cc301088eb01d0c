#pragma once

// ExtrudedPolyList: what does a convex body moving by a vector hit first? Each face of the body
// that leads the motion becomes a swept prism bounded by extrusion planes; every polygon poured
// into the list is clipped to each prism and measured, and at most one contact per polygon
// survives, and only when it is among the earliest. The result goes into a caller's hit list with
// the time of the hits as a fraction of the motion (2 when nothing was hit).
//
// Calling order: extrude, setVelocity, setCollisionList, then the fillers; then read the list.

#include "collision/abstractPolyList.h"
#include "core/util/vector.h"

struct CollisionHitList;
struct Polyhedron;

class ExtrudedPolyList : public AbstractPolyList
{
public:
   /// Limits of the body: its planes and the extrusion planes its leading faces and their edges
   /// make (the masks are 32 bits).
   static const U32 MaxPlanes = 30;
   static const U32 MaxExtrusionPlanes = 32;

   struct ExtrudedFace
   {
      bool active = false;
      PlaneF plane;
      F32 faceDot = 0.0f;
      U32 planeMask = 0;
      F32 height = 0.0f;
      F32 time = 0.0f;
      Point3F point;
      F32 contactTop = 0.0f;
   };
   struct Vertex
   {
      Point3F point;
      U32 mask = 0;
   };

   ExtrudedPolyList();

   /// Builds the faces and extrusion planes of the body moving by 'vector'. False, with an error
   /// line and no faces (so nothing is hit), for a body beyond the limits above.
   bool extrude(const Polyhedron& polyhedron, const Point3F& vector);
   void setVelocity(const Point3F& velocity);
   /// Empties the list and sets its time to 2.
   void setCollisionList(CollisionHitList* list);

   bool hasNoPolys() const override;
   U32 appendVertex(const Point3F& point) override;
   U32 appendPlane(const PlaneF& plane) override;
   void startPoly(MatInstance* material, U32 surfaceKey) override;
   void setPolyPlaneIndex(U32 index) override;
   void setPolyPlane(const PlaneF& plane) override;
   void setPolyPlaneFromVertices(U32 a, U32 b, U32 c) override;
   void appendPolyIndex(U32 index) override { mIndexList.push_back(index); }
   U32 finishPoly() override;
   const PlaneF& planeAt(U32 index) const override { return mPolyPlaneList[index]; }

   const Vector<ExtrudedFace>& faces() const { return mExtrudedList; }
   const Vector<PlaneF>& extrusionPlanes() const { return mPlaneList; }

private:
   bool measureFaceContact(ExtrudedFace& face);
   U32 maskOf(const Point3F& point, U32 firstPlane) const;

   Vector<Vertex> mVertexList;
   Vector<U32> mIndexList;
   Vector<ExtrudedFace> mExtrudedList;
   Vector<PlaneF> mPlaneList;
   Point3F mVelocity;
   Point3F mVelocityDirection;
   PlaneF mPolyPlane;
   SceneObject* mPolyObject = nullptr;
   MatInstance* mPolyMaterial = nullptr;
   CollisionHitList* mCollisionList = nullptr;
   Vector<PlaneF> mPolyPlaneList;
};
