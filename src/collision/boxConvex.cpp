/*
 * Presents a box to the collision code as corners, features and polygons, all derived from a
 * three-bit corner code and two constant tables. The signs of a direction pick the support corner.
 * collectFeatures then looks up that corner's neighbours and faces to decide whether a vertex, an
 * edge or a face is turned to the other body. collectGroundSlabConvex looks for its owner's box in
 * the working list, makes one when there is none, and moves it under the query box.
 */
#include "collision/boxConvex.h"

#include "collision/abstractPolyList.h"
#include "scene/sceneObject.h"

#include <cmath>

namespace
{
// A neighbour differs from the row's corner in one bit: corner 5 (binary 101) has 1, 4 and 7. Two
// neighbours and the corner fix a face, so 1 and 4 give face 0, the -y side.
struct CornerRow
{
   U32 neighbour[3];
   /// The face for neighbours 0 and 1, 0 and 2, 1 and 2.
   U32 face[3];
};
const CornerRow kCorners[8] = {
    {{1, 2, 4}, {4, 0, 1}}, {{0, 3, 5}, {4, 0, 3}}, {{0, 3, 6}, {4, 1, 2}}, {{1, 2, 7}, {4, 3, 2}},
    {{0, 5, 6}, {0, 1, 5}}, {{1, 4, 7}, {0, 3, 5}}, {{2, 4, 7}, {1, 2, 5}}, {{3, 5, 6}, {3, 2, 5}},
};

// The corners run clockwise as seen from outside, the winding that the side tests of
// ConvexFeatureSet::testVertex need. The outward normal is the matrix column of the axis, negated
// when flip is set.
struct FaceRow
{
   U32 corner[4];
   U32 axis;
   bool flip;
};
const FaceRow kFaces[6] = {
    {{0, 4, 5, 1}, 1, true},  {{0, 2, 6, 4}, 0, true}, {{3, 7, 6, 2}, 1, false},
    {{3, 1, 5, 7}, 0, false}, {{0, 1, 3, 2}, 2, true}, {{4, 6, 7, 5}, 2, false},
};

U32 supportCode(const Point3F& direction)
{
   return (direction.x >= 0.0f ? 1u : 0u) | (direction.y >= 0.0f ? 2u : 0u) | (direction.z >= 0.0f ? 4u : 0u);
}
} // namespace

Point3F BoxConvex::corner(U32 code) const
{
   return Point3F(mCenter.x + ((code & 1) ? mSize.x : -mSize.x),
                  mCenter.y + ((code & 2) ? mSize.y : -mSize.y),
                  mCenter.z + ((code & 4) ? mSize.z : -mSize.z));
}

Point3F BoxConvex::supportPointToward(const Point3F& direction)
{
   return corner(supportCode(direction));
}

void BoxConvex::collectFeatures(const MatrixF& matrix, const Point3F& direction, ConvexFeatureSet* set)
{
   set->mMaterial = nullptr;
   set->mObject = mObject;

   const U32 code = supportCode(direction);
   Point3F unit = direction;
   unit.normalize();
   const Point3F support = corner(code);
   // This plane touches the box at the support corner and faces the direction, so a neighbour
   // within 0.1 of it belongs to the same feature.
   const PlaneF plane(unit, -mDot(unit, support));
   const CornerRow& row = kCorners[code];
   bool near[3];
   U32 nearCount = 0;
   for (U32 i = 0; i < 3; i++)
   {
      near[i] = std::fabs(plane.distToPlane(corner(row.neighbour[i]))) < 0.1f;
      nearCount += near[i] ? 1 : 0;
   }

   const U32 base = set->mVertexList.size();
   if (nearCount == 0)
   {
      set->mVertexList.push_back(matrix.mulP(support));
      return;
   }
   if (nearCount == 1)
   {
      const U32 other = near[0] ? row.neighbour[0] : (near[1] ? row.neighbour[1] : row.neighbour[2]);
      set->mVertexList.push_back(matrix.mulP(support));
      set->mVertexList.push_back(matrix.mulP(corner(other)));
      set->mEdgeList.push_back(ConvexFeatureSet::Edge{{base, base + 1}});
      return;
   }
   if (nearCount == 3)
      return;

   // Two neighbours are near here, and the one that is not selects the face: near = {true, false,
   // true} takes entry 1, the face of neighbours 0 and 2.
   const U32 faceIndex = !near[2] ? row.face[0] : (!near[1] ? row.face[1] : row.face[2]);
   const FaceRow& face = kFaces[faceIndex];
   for (U32 corner : face.corner)
      set->mVertexList.push_back(matrix.mulP(this->corner(corner)));
   for (U32 i = 0; i < 4; i++)
      set->mEdgeList.push_back(ConvexFeatureSet::Edge{{base + i, base + (i + 1) % 4}});
   Point3F normal = matrix.getColumn(face.axis);
   if (face.flip)
      normal = -normal;
   // The diagonal shared by the two triangles is left out of the edge list, since it is no edge of
   // the box.
   set->mFaceList.push_back(ConvexFeatureSet::Face{normal, {base, base + 1, base + 2}});
   set->mFaceList.push_back(ConvexFeatureSet::Face{normal, {base, base + 2, base + 3}});
}

void BoxConvex::collectPolyList(AbstractPolyList* list)
{
   list->setObjectTransform(objectTransform(), objectScale());
   list->setCurrentObject(mObject);
   // Corners are appended in code order, so base + code is the list index of a corner and the face
   // table can be used directly.
   const U32 base = list->appendVertex(corner(0));
   for (U32 code = 1; code < 8; code++)
      list->appendVertex(corner(code));
   for (U32 f = 0; f < 6; f++)
   {
      const FaceRow& face = kFaces[f];
      list->startPoly(nullptr, f);
      for (U32 corner : face.corner)
         list->appendPolyIndex(base + corner);
      list->setPolyPlaneFromVertices(base + face.corner[0], base + face.corner[1], base + face.corner[2]);
      list->finishPoly();
   }
}

MatrixF OrthoBoxConvex::objectTransform()
{
   MatrixF matrix;
   if (mObject)
      matrix.setPosition(mObject->transformRef().getPosition());
   return matrix;
}

void collectGroundSlabConvex(SceneObject* owner, Convex& ring, const Box3F& box, Convex* working, F32 extent,
                             F32 halfDepth, F32 floorZ, const Point3F& ownerPosition)
{
   ring.deleteUnreferenced();
   if (box.maxExtents.x < -extent || box.maxExtents.y < -extent || box.maxExtents.z < -halfDepth ||
       box.minExtents.x > extent || box.minExtents.y > extent || box.minExtents.z > halfDepth)
      return;
   // Looking first avoids a second box and a second link for the same owner; a box found again
   // only gets a new place and size.
   BoxConvex* piece = static_cast<BoxConvex*>(working->findInWorkingList(BoxConvexKind, owner));
   if (!piece)
   {
      piece = new BoxConvex;
      piece->mObject = owner;
      ring.insertInRing(piece);
      working->linkToWorkingList(piece);
   }
   // With a floor at 5 and the owner at height 2 the centre lies at 2 and the top at 3, which is 5
   // again in the world.
   piece->mCenter.set((box.minExtents.x + box.maxExtents.x) * 0.5f - ownerPosition.x,
                      (box.minExtents.y + box.maxExtents.y) * 0.5f - ownerPosition.y,
                      floorZ - 1.0f - ownerPosition.z);
   piece->mSize.set(box.maxExtents.x - box.minExtents.x, box.maxExtents.y - box.minExtents.y, 1.0f);
}
