#pragma once

// OcclusionVolume: an invisible solid placed in a level so that what lies wholly behind it is not
// rendered. It marks itself as an occluder; the zones it lies in ask it, every render, for its
// silhouette as seen from the camera, and cull through the volume that silhouette spans. Its
// body is its box unless level files give it planes, points and edges of its own.

#include "scene/zones/scenePolyhedralSpace.h"

class OcclusionVolume : public ScenePolyhedralSpace
{
   typedef ScenePolyhedralSpace Parent;

public:
   DECLARE_CONOBJECT(OcclusionVolume);
   static void initPersistFields();

   OcclusionVolume();

   void setTransform(const MatrixF& matrix) override;
   /// The outline of the body seen from the render's camera, a closed loop of world points; empty
   /// when fewer than three edges outline it or the outline does not close.
   void buildSilhouette(const SceneRenderState* state, Vector<Point3F>& outPoints) override;

   /// The body in object space: the object box unless replaced.
   const Polyhedron& polyhedron() const { return mPolyhedron; }
   /// Replaces the body; an empty one makes the volume its box again.
   void setPolyhedron(const Polyhedron& polyhedron);
   /// Whether the next silhouette recomputes the world points.
   bool worldPointsDirty() const { return mWorldPointsDirty; }

protected:
   void onPolyhedronChanged() override { mWorldPointsDirty = true; }

private:
   /// The faces the camera sees (1) or not (0), one value per plane.
   void classifyFaces(const SceneRenderState* state, Vector<U8>& faces) const;
   void updateWorldPoints();

   Vector<Point3F> mWorldPoints;
   bool mWorldPointsDirty = true;
};
