#pragma once

// OcclusionVolume: an invisible solid placed in a level so that what lies wholly behind it is not
// rendered. It marks itself as an occluder; the zones it lies in ask it, every render, for its
// silhouette as seen from the camera, and cull through the volume that silhouette spans.

#include "math/mPolyhedron.h"
#include "scene/sceneSpace.h"

class OcclusionVolume : public SceneSpace
{
   typedef SceneSpace Parent;

public:
   DECLARE_CONOBJECT(OcclusionVolume);

   OcclusionVolume();

   void setTransform(const MatrixF& matrix) override;
   /// The outline of the body seen from the render's camera, a closed loop of world points; empty
   /// when fewer than three edges outline it or the outline does not close.
   void buildSilhouette(const SceneRenderState* state, Vector<Point3F>& outPoints) override;

   /// The body in object space: the object box unless replaced.
   const Polyhedron& polyhedron() const { return mPolyhedron; }
   void setPolyhedron(const Polyhedron& polyhedron);
   /// The polyhedron of a box: faces -x, +x, -y, +y, -z, +z with planes facing inwards.
   static Polyhedron boxPolyhedron(const Box3F& box);

private:
   /// The faces the camera sees (1) or not (0), one value per plane.
   void classifyFaces(const SceneRenderState* state, Vector<U8>& faces) const;
   void updateWorldPoints();

   Polyhedron mPolyhedron;
   Vector<Point3F> mWorldPoints;
   bool mWorldPointsDirty = true;
};
