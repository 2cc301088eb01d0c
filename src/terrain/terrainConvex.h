#pragma once

// TerrainConvex: one grid square of a terrain block as a collision piece. A square is one convex
// piece, unless it is a valley along its diagonal: then each of its two triangles is a piece of
// its own and the two are twins. Corners and normals are in the block's object space.

#include "collision/convex.h"

class TerrainBlock;

class TerrainConvex : public Convex
{
public:
   TerrainConvex() { mKind = TerrainConvexKind; }
   ~TerrainConvex() override;

   Box3F computeBounds(const MatrixF&, const Point3F&) override { return box; }
   Box3F worldBox() override { return box; }
   Point3F supportPointToward(const Point3F& direction) override;
   void collectFeatures(const MatrixF& matrix, const Point3F& direction, ConvexFeatureSet* set) override;
   void collectPolyList(AbstractPolyList* list) override;

   /// The piece's corners in vertex-list order; the count comes back.
   U32 vertexList(Point3F out[4]) const;

   /// The ring every block's terrain pieces are linked into.
   static Convex& sharedRing();

   bool halfA = true;
   TerrainConvex* twin = nullptr;
   bool split = false;
   S32 squareId = 0;
   U32 material = 0;
   Point3F corners[4];
   Point3F normals[2];
   Box3F box;
};
