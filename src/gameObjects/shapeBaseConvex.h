#pragma once

// ShapeBaseConvex: one collision hull of a ShapeBase, the convex hull of the meshes of one of its
// datablock's collision details. Its support points and features come from the shape's collision
// accelerator for that detail, in the space of the hull's mesh; the object transform places that
// space in the world (the owner's transform times the mesh node's, when the hull has a mesh).
// Main thread only.

#include "collision/convex.h"

class ShapeBase;
struct CollisionAccelerator;

class ShapeBaseConvex : public Convex
{
public:
   /// A hull of 'owner' for element 'hullIndex' of its datablock's collision lists.
   ShapeBaseConvex(ShapeBase* owner, S32 hullIndex);

   MatrixF objectTransform() override;
   /// The hull's box scaled per axis, then transformed.
   Box3F computeBounds(const MatrixF& matrix, const Point3F& scale) override;
   /// The hull's box under the owner's transform and scale (the mesh node is not applied).
   Box3F worldBox() override;
   /// The accelerator's vertex farthest along the direction (the first of equals).
   Point3F supportPointToward(const Point3F& direction) override;
   /// The neighbourhood of the support vertex: its vertices, edges and faces.
   void collectFeatures(const MatrixF& matrix, const Point3F& direction, ConvexFeatureSet* set) override;
   /// The polygons of the owner's collision detail, under the owner's transform and scale.
   void collectPolyList(AbstractPolyList* list) override;

   /// The node of the first object of the detail with a mesh at its object detail (-1 without one).
   void findCollisionMesh();

   ShapeBase* owner;
   S32 hullIndex;
   Box3F hullBox;
   /// Node whose transform in the owner's shape instance places the hull's mesh, or -1.
   S32 meshNode = -1;

private:
   S32 supportVertex(const Point3F& direction) const;

   /// The shape's accelerator for the detail; null when the hull was too large for one, and the
   /// hull's box then stands in for it.
   CollisionAccelerator* mAccelerator = nullptr;
};
