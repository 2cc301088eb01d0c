#pragma once

// ScenePolyhedralZone: a simple zone shaped by a convex polyhedron (planes facing inwards) instead
// of its box. It keeps the polyhedron in world space with, for each world axis, the 2-D lines of
// the edges that outline it seen along that axis, so that boxes between the faces' planes but
// outside the body are found outside. Level files give the body as "plane", "point" and "edge"
// lines; without planes the zone takes the body of its object box when added.

#include "math/mPoint2.h"
#include "scene/sceneCullingVolume.h"
#include "scene/zones/scenePolyhedralObject.h"
#include "scene/zones/sceneSimpleZone.h"

class ScenePolyhedralZone
    : public ScenePolyhedralObject<SceneSimpleZone, SceneSimpleZone::NextFreeSimpleZoneMask>
{
   typedef ScenePolyhedralObject<SceneSimpleZone, SceneSimpleZone::NextFreeSimpleZoneMask> Parent;

public:
   DECLARE_CONOBJECT(ScenePolyhedralZone);

   /// A 2-D line: points p with normal . p + offset >= 0 are on the body's side.
   struct EdgeLine
   {
      Point2F normal;
      F32 offset;
   };

   static constexpr U32 NextFreePolyhedralZoneMask = NextFreePolyhedronMask;

   /// Shapes the zone by the polyhedron (object space); an empty one makes it a box again.
   void setPolyhedron(const Polyhedron& polyhedron);

   void setTransform(const MatrixF& matrix) override;
   void updateOrientedWorldBox() override;
   bool getOverlappingZones(const Box3F& box, Vector<U32>& zones) override;
   using SceneZoneSpace::getOverlappingZones;

   /// -1 outside, 0 straddling, 1 inside the world polyhedron.
   S32 classifyBox(const Box3F& box) const;
   const Vector<PlaneF>& worldPlanes() const { return mWorldPlanes; }
   const Vector<EdgeLine>& edgeLines(U32 axis) const { return mEdgeLines[axis]; }

protected:
   void onPolyhedronChanged() override;

private:
   void rebuildWorldData();

   Vector<PlaneF> mWorldPlanes;
   Vector<Point3F> mWorldPoints;
   Box3F mPolyhedronWorldBox;
   Vector<EdgeLine> mEdgeLines[3];
};
