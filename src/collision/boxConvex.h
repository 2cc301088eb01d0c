#pragma once

// Box convexes: a box given by its centre and half extents in the owner's object space. Corner
// code c (0 … 7): bit 0 selects +x, bit 1 +y, bit 2 +z.

#include "collision/convex.h"

class BoxConvex : public Convex
{
public:
   BoxConvex() { mKind = BoxConvexKind; }

   Point3F corner(U32 code) const;
   /// The corner with code (d.x >= 0) | (d.y >= 0) << 1 | (d.z >= 0) << 2.
   Point3F supportPointToward(const Point3F& direction) override;
   /// The vertex, edge or face around the support corner that faces the direction.
   void collectFeatures(const MatrixF& matrix, const Point3F& direction, ConvexFeatureSet* set) override;
   void collectPolyList(AbstractPolyList* list) override;

   Point3F mCenter;
   Point3F mSize;
};

/// A box that keeps an identity rotation and takes only its owner's position.
class OrthoBoxConvex : public BoxConvex
{
public:
   MatrixF objectTransform() override;
};

/// The ground slab's convex for a query box: nothing when the box misses the slab of x and y in
/// [-extent, extent] and z in [-halfDepth, halfDepth]. Otherwise the owner's box convex of the
/// working list (made and linked into the ring and the list when there is none) becomes a box
/// under the query box's middle: centre at floor height - 1, half extents the box's whole width and
/// depth and 1. The owner's place is taken off the centre, since a box convex lies in its owner's
/// space.
void collectGroundSlabConvex(SceneObject* owner, Convex& ring, const Box3F& box, Convex* working, F32 extent,
                             F32 halfDepth, F32 floorZ, const Point3F& ownerPosition);
