// Collision of terrain blocks: rays walk the square tree of tile (0, 0) from the top, descending
// only into squares whose height range the ray crosses; box queries hand out the level-0 squares
// as convex pieces or triangles. Nothing outside grid squares 0 to N-1 collides.

#include "terrain/terrainBlock.h"
#include "terrain/terrainConvex.h"

#include "collision/abstractPolyList.h"
#include "materials/materialList.h"
#include "math/mPlane.h"
#include "scene/sceneContainer.h"
#include "scene/sceneCullingState.h"
#include "scene/sceneManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// Stands for "no crossing". It lies far beyond any fraction of a segment, which runs from 0 to 1,
// so comparisons such as f <= endT fail without a separate flag.
constexpr F32 Never = 1e20f;

/// A fixed-point height from a box coordinate, saturated to the 16-bit range.
U16 saturatedHeight(F32 height)
{
   // Heights are stored in 1/32 units: 10.5 becomes 336, and 3000 would be 96000 and saturates at
   // 65535. The fraction is cut off, so a lower bound can only move down, which keeps a square
   // that is barely touched.
   const F32 scaled = height * 32.0f;
   // Written as a negated comparison so that NaN also gives 0 and never reaches the integer
   // conversion.
   if (!(scaled > 0.0f))
      return 0;
   return scaled >= 65535.0f ? U16(65535) : U16(scaled);
}

// Bounds are inclusive; x1 < x0 or y1 < y0 means no squares, and the loops over the range then do
// nothing.
struct SquareRange
{
   S32 x0 = 0, x1 = -1, y0 = 0, y1 = -1;
   U16 lo = 0, hi = 0;
};

/// The grid squares a world box covers, clamped to the grid, with its fixed-point height range;
/// false when the block cannot be touched.
bool squaresUnderBox(const TerrainBlock* block, const Box3F& worldBox, SquareRange* range)
{
   const TerrainFile* file = block->file();
   if (!file)
      return false;
   for (U32 i = 0; i < 3; i++)
      if (!std::isfinite(worldBox.minExtents[i]) || !std::isfinite(worldBox.maxExtents[i]))
         return false;
   const Point3F position = block->transformRef().getPosition();
   F32 lowest, highest;
   block->heightRange(&lowest, &highest);
   // A quick reject in world z, relative to the block's position. A box whose top lies up to half
   // a unit below the block's origin still passes; its upper bound then saturates to 0, so just
   // the squares that reach down to height 0 remain.
   if (worldBox.maxExtents.z - position.z < -0.5f || worldBox.minExtents.z - position.z > highest)
      return false;

   // Works on a copy, since mul changes the box in place; from here on the box is in object space.
   Box3F box = worldBox;
   block->getWorldTransform().mul(box);
   const F32 size = block->getSquareSize();
   const S32 n = S32(file->getSize());
   // Clamps before the conversion to S32, because converting a float outside the integer range is
   // undefined. The limits -1 and n + 1 lie just outside the grid, so a box beside the block ends
   // up with an empty range although the function returns true.
   auto toGrid = [&](F32 value) { return std::clamp(value / size, -1.0f, F32(n) + 1.0f); };
   range->x0 = std::max(0, S32(std::floor(toGrid(box.minExtents.x))));
   range->y0 = std::max(0, S32(std::floor(toGrid(box.minExtents.y))));
   // The upper bound is ceil - 1, so a box that ends exactly on a grid line does not take the
   // square behind it: with a square size of 1, x from 2.5 to 5.0 gives squares 2 to 4.
   range->x1 = std::min(n - 1, S32(std::ceil(toGrid(box.maxExtents.x))) - 1);
   range->y1 = std::min(n - 1, S32(std::ceil(toGrid(box.maxExtents.y))) - 1);
   range->hi = saturatedHeight(box.maxExtents.z);
   range->lo = box.minExtents.z < 0.0f ? 0 : saturatedHeight(box.minExtents.z);
   return true;
}

Point3F gridCorner(const TerrainFile* file, F32 size, S32 x, S32 y)
{
   return Point3F(F32(x) * size, F32(y) * size, file->getHeight(U32(x), U32(y)) / 32.0f);
}

// Vertex lists and features of the pieces: whole square, half A, other half; split or not.
struct PieceTable
{
   // corners picks from TerrainConvex::corners, while edges and faces index the piece's own vertex
   // list, and faceNormal indexes its normals. Entries beyond the counts are padding and must not
   // be read.
   U32 vertexCount;
   U32 corners[4];
   U32 edgeCount;
   U32 edges[3][2];
   U32 faceCount;
   U32 faceNormal[2];
   U32 faces[2][3];
};
// Corners run (x, y), (x, y+1), (x+1, y+1), (x+1, y). A split square has its diagonal from corner
// 0 to 2, the other kind from 1 to 3. Listed edges are the diagonal and the sides 0-1 and 1-2; the
// remaining two sides coincide with those of the neighbouring squares.
const PieceTable kWholeSplit = {4,      {0, 1, 2, 3},          3, {{0, 1}, {1, 2}, {0, 2}}, 2,
                                {0, 1}, {{0, 1, 2}, {0, 2, 3}}};
const PieceTable kWholeOther = {4,      {0, 1, 2, 3},          3, {{0, 1}, {1, 2}, {1, 3}}, 2,
                                {0, 1}, {{0, 1, 3}, {1, 2, 3}}};
const PieceTable kHalfASplit = {3,      {0, 1, 2, 0},          2, {{0, 1}, {1, 2}, {0, 0}}, 1,
                                {0, 0}, {{0, 1, 2}, {0, 0, 0}}};
// Local edge {0, 1} is corners 0 and 2 here, the diagonal. The two halves of a pair share out the
// three edges of the whole square, so none is listed twice.
const PieceTable kHalfBSplit = {3,      {0, 2, 3, 0},          1, {{0, 1}, {0, 0}, {0, 0}}, 1,
                                {1, 0}, {{0, 1, 2}, {0, 0, 0}}};
const PieceTable kHalfAOther = {3,      {0, 1, 3, 0},          1, {{0, 1}, {0, 0}, {0, 0}}, 1,
                                {0, 0}, {{0, 1, 2}, {0, 0, 0}}};
const PieceTable kHalfBOther = {3,      {1, 2, 3, 0},          2, {{0, 1}, {2, 0}, {0, 0}}, 1,
                                {1, 0}, {{0, 1, 2}, {0, 0, 0}}};

// The table is chosen anew on each call. A piece counts as a half just while its twin is set; with
// twin null it answers for the whole square, whatever halfA says.
const PieceTable& tableOf(const TerrainConvex& piece)
{
   if (!piece.twin)
      return piece.split ? kWholeSplit : kWholeOther;
   if (piece.halfA)
      return piece.split ? kHalfASplit : kHalfAOther;
   return piece.split ? kHalfBSplit : kHalfBOther;
}
} // namespace

// --- pieces --------------------------------------------------------------------------------------

TerrainConvex::~TerrainConvex()
{
   // Clears the back pointer in the surviving half, which would otherwise point at a destroyed
   // piece and be followed in its own destructor.
   if (twin)
      twin->twin = nullptr;
}

// One ring for the pieces of all blocks. collectConvexes inserts each new piece here and starts
// each call by sweeping out the unreferenced ones, so the ring is where the pieces are kept track
// of between queries.
Convex& TerrainConvex::sharedRing()
{
   static Convex ring;
   return ring;
}

// Writes three or four object-space vertices in table order and returns how many; the caller's
// array must have room for four.
U32 TerrainConvex::vertexList(Point3F out[4]) const
{
   const PieceTable& table = tableOf(*this);
   for (U32 i = 0; i < table.vertexCount; i++)
      out[i] = corners[table.corners[i]];
   return table.vertexCount;
}

Point3F TerrainConvex::supportPointToward(const Point3F& direction)
{
   Point3F vertices[4];
   const U32 count = vertexList(vertices);
   U32 best = 0;
   F32 bestDot = mDot(vertices[0], direction);
   for (U32 i = 1; i < count; i++)
   {
      const F32 dot = mDot(vertices[i], direction);
      // The strict comparison keeps the earliest vertex on a tie, so a flat square asked for its
      // support straight up answers with corner 0.
      if (dot > bestDot)
      {
         best = i;
         bestDot = dot;
      }
   }
   return vertices[best];
}

void TerrainConvex::collectFeatures(const MatrixF& matrix, const Point3F&, ConvexFeatureSet* set)
{
   set->mMaterial = nullptr;
   set->mObject = mObject;
   const PieceTable& table = tableOf(*this);
   Point3F vertices[4];
   vertexList(vertices);
   // The set may already hold features of other pieces, so the indices are shifted by its current
   // size: with 5 vertices present, local edge {0, 1} is stored as {5, 6}.
   const U32 base = set->mVertexList.size();
   for (U32 i = 0; i < table.vertexCount; i++)
      set->mVertexList.push_back(matrix.mulP(vertices[i]));
   for (U32 i = 0; i < table.edgeCount; i++)
      set->mEdgeList.push_back(ConvexFeatureSet::Edge{{base + table.edges[i][0], base + table.edges[i][1]}});
   for (U32 i = 0; i < table.faceCount; i++)
   {
      ConvexFeatureSet::Face face;
      face.normal = normals[table.faceNormal[i]];
      for (U32 k = 0; k < 3; k++)
         face.vertex[k] = base + table.faces[i][k];
      set->mFaceList.push_back(face);
   }
}

void TerrainConvex::collectPolyList(AbstractPolyList* list)
{
   // The vertices are handed over in object space, so the list needs the transform and scale
   // before the first appendVertex.
   list->setObjectTransform(mObject->transformRef(), mObject->getScale());
   list->setCurrentObject(mObject);
   const PieceTable& table = tableOf(*this);
   Point3F vertices[4];
   vertexList(vertices);
   U32 base = 0;
   for (U32 i = 0; i < table.vertexCount; i++)
   {
      // Only the first index is kept; the faces below count on from it, which requires the list to
      // number these vertices consecutively.
      const U32 index = list->appendVertex(vertices[i]);
      if (i == 0)
         base = index;
   }
   for (U32 i = 0; i < table.faceCount; i++)
   {
      list->startPoly(nullptr, table.faceNormal[i]);
      for (U32 k = 0; k < 3; k++)
         list->appendPolyIndex(base + table.faces[i][k]);
      list->setPolyPlaneFromVertices(base + table.faces[i][0], base + table.faces[i][1],
                                     base + table.faces[i][2]);
      list->finishPoly();
   }
}

// --- box queries ---------------------------------------------------------------------------------

void TerrainBlock::collectConvexes(const Box3F& worldBox, Convex* convex)
{
   // Comes before the range test so that old pieces are swept even when this box misses the block.
   TerrainConvex::sharedRing().deleteUnreferenced();
   SquareRange range;
   if (!squaresUnderBox(this, worldBox, &range))
      return;

   const TerrainFile* data = file();
   for (S32 y = range.y0; y <= range.y1; y++)
   {
      for (S32 x = range.x0; x <= range.x1; x++)
      {
         const GridSquare* square = data->findSquare(0, x, y);
         // Holes give no piece. The height comparison lets equal values through, so a square whose
         // top just meets the box's lower bound is kept.
         if ((square->flags & SquareEmpty) || square->minHeight > range.hi || square->maxHeight < range.lo)
            continue;
         // x goes into the upper 16 bits and y into the lower: square (3, 5) gets 196613. Both
         // halves of a valley carry the same id, so finding either one shows that the square is
         // already linked.
         const S32 id = (x << 16) | y;
         bool present = false;
         for (ConvexLink* link = convex->workingList().workingNext; link != &convex->workingList();
              link = link->workingNext)
         {
            const TerrainConvex* piece = dynamic_cast<const TerrainConvex*>(link->convex);
            // Ids repeat from block to block, so the object must match too. The cast skips the
            // other convex types on the list.
            if (piece && piece->mObject == this && piece->squareId == id)
            {
               present = true;
               break;
            }
         }
         if (present)
            continue;

         TerrainConvex* piece = new TerrainConvex();
         piece->mObject = this;
         piece->squareId = id;
         piece->material = data->getLayerIndex(U32(x), U32(y));
         piece->corners[0] = gridCorner(data, mSquareSize, x, y);
         piece->corners[1] = gridCorner(data, mSquareSize, x, y + 1);
         piece->corners[2] = gridCorner(data, mSquareSize, x + 1, y + 1);
         piece->corners[3] = gridCorner(data, mSquareSize, x + 1, y);
         Box3F box(Point3F(F32(x) * mSquareSize, F32(y) * mSquareSize, square->minHeight / 32.0f),
                   Point3F(F32(x + 1) * mSquareSize, F32(y + 1) * mSquareSize, square->maxHeight / 32.0f));
         // The box is moved to world space, while the corners and normals stay in object space.
         mObjToWorld.mul(box);
         piece->box = box;

         const Point3F* p = piece->corners;
         piece->split = square->flags & SquareSplit;
         if (piece->split)
         {
            // The operand order makes both normals point up. For a flat square of side 2, (0, -2,
            // 0) x (2, 0, 0) gives (0, 0, 4). Swapping operands would turn them down and reverse
            // the valley test further on.
            piece->normals[0] = mCross(p[0] - p[1], p[2] - p[1]);
            piece->normals[1] = mCross(p[2] - p[3], p[0] - p[3]);
         }
         else
         {
            piece->normals[0] = mCross(p[3] - p[0], p[1] - p[0]);
            piece->normals[1] = mCross(p[1] - p[2], p[3] - p[2]);
         }
         piece->normals[0].normalize();
         piece->normals[1].normalize();
         TerrainConvex::sharedRing().insertInRing(piece);
         convex->linkToWorkingList(piece);

         // The corner off the first triangle above that triangle's plane: a valley, two pieces.
         const Point3F off = piece->split ? p[3] - p[1] : p[2] - p[0];
         // The offset starts from a corner on the first triangle, so the sign of the product tells
         // the side of its plane. With corners 0 to 2 at height 0 and corner 3 at 1 in a split
         // square, the product is positive and a second piece is made. Zero (flat) and negative (a
         // ridge) are convex and stay one piece.
         if (mDot(off, piece->normals[0]) > 0.0f)
         {
            TerrainConvex* other = new TerrainConvex();
            other->mObject = this;
            other->halfA = false;
            other->split = piece->split;
            other->squareId = id;
            other->material = piece->material;
            for (U32 i = 0; i < 4; i++)
               other->corners[i] = piece->corners[i];
            other->normals[0] = piece->normals[0];
            other->normals[1] = piece->normals[1];
            other->box = piece->box;
            TerrainConvex::sharedRing().insertInRing(other);
            convex->linkToWorkingList(other);
            // Setting the links in both directions turns the two pieces from whole squares into
            // halves in tableOf, and lets either destructor detach the other.
            piece->twin = other;
            other->twin = piece;
         }
      }
   }
}

// Hands out the two triangles of each square under the box and returns true when at least one
// square was added. The context and the sphere are not used.
bool TerrainBlock::fillPolyList(U32, AbstractPolyList* list, const Box3F& worldBox, const SphereF&)
{
   SquareRange range;
   if (!squaresUnderBox(this, worldBox, &range))
      return false;
   list->setObjectTransform(mObjToWorld, mObjScale);
   list->setCurrentObject(this);

   // At most 256 columns.
   constexpr S32 MaxColumns = 256;
   // The vertex rows are fixed arrays on the stack, so the range is cut to fit: x0 = 10 and x1 =
   // 400 become 10 to 265. Rows in y need no limit, since two arrays are reused for them.
   range.x1 = std::min(range.x1, range.x0 + MaxColumns - 1);

   const TerrainFile* data = file();
   constexpr U32 None = 0xFFFFFFFF;
   // List indices of the vertices along grid lines y (current) and y + 1 (next). A row of 256
   // squares has 257 corners, hence the extra slot.
   U32 rowA[MaxColumns + 1], rowB[MaxColumns + 1];
   U32* current = rowA;
   U32* next = rowB;
   std::fill(rowA, rowA + MaxColumns + 1, None);
   std::fill(rowB, rowB + MaxColumns + 1, None);

   bool any = false;
   for (S32 y = range.y0; y <= range.y1; y++)
   {
      if (y > range.y0)
      {
         // The upper line of the last row is the lower line of this one, so its vertices are
         // reused. The other array must be cleared, or its old indices would stand for vertices
         // two lines further down.
         std::swap(current, next);
         std::fill(next, next + MaxColumns + 1, None);
      }
      for (S32 x = range.x0; x <= range.x1; x++)
      {
         const GridSquare* square = data->findSquare(0, x, y);
         if ((square->flags & SquareEmpty) || square->minHeight > range.hi || square->maxHeight < range.lo)
            continue;
         any = true;
         const S32 column = x - range.x0;
         auto vertex = [&](U32* row, S32 offset, S32 gx, S32 gy)
         {
            // A vertex is appended when a square first needs it, so neighbours share it and
            // skipped squares add none of their own.
            U32& slot = row[column + offset];
            if (slot == None)
               slot = list->appendVertex(gridCorner(data, mSquareSize, gx, gy));
            return slot;
         };
         const U32 c0 = vertex(current, 0, x, y), c1 = vertex(next, 0, x, y + 1),
                   c2 = vertex(next, 1, x + 1, y + 1), c3 = vertex(current, 1, x + 1, y);
         // The lowest bit is left free for the triangle: square (3, 5) gives keys 393226 and
         // 393227.
         const U32 key = (U32(x) << 17) | (U32(y) << 1);
         const U32 triangles[2][3] = {{c0, c1, c2}, {c0, c2, c3}};
         // The order differs from TerrainConvex here: triangle 0 is the half away from corner (x,
         // y), where a piece's first face contains it. The four triangles wind the same way,
         // clockwise seen from above, which keeps their planes facing the same side.
         const U32 others[2][3] = {{c1, c2, c3}, {c1, c3, c0}};
         const U32(*chosen)[3] = (square->flags & SquareSplit) ? triangles : others;
         for (U32 t = 0; t < 2; t++)
         {
            list->startPoly(nullptr, key + t);
            for (U32 k = 0; k < 3; k++)
               list->appendPolyIndex(chosen[t][k]);
            list->setPolyPlaneFromVertices(chosen[t][0], chosen[t][1], chosen[t][2]);
            list->finishPoly();
         }
      }
   }
   return any;
}

// --- rays ----------------------------------------------------------------------------------------

bool TerrainBlock::intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info)
{
   // Holes let the ray through here. The points are in object space, and so is the hit point
   // computed from them.
   if (!castRayInObjectSpace(start, end, info, false))
      return false;
   info->point = start + (end - start) * info->t;
   const TerrainFile* data = file();
   // Rounds to the nearest grid point, because layers belong to points, not squares: with a square
   // size of 1, a hit at x = 3.6 takes the layer of point 4. A layer without an entry in the
   // mapping gives a null material.
   const S32 x = S32(std::floor(info->point.x / mSquareSize + 0.5f));
   const S32 y = S32(std::floor(info->point.y / mSquareSize + 0.5f));
   const U8 layer = data->getLayerIndex(U32(x), U32(y));
   const MaterialList* mapping = data->getMaterialMapping();
   info->material = mapping && layer < mapping->size() ? mapping->getMaterialInst(layer) : nullptr;
   return true;
}

bool TerrainBlock::collideBox(const Point3F& start, const Point3F& end, RayHitInfo* info)
{
   // Terrain answers with the plain ray test; no box extents enter into it.
   return intersectRay(start, end, info);
}

namespace
{
// A square of side 2^level at grid point (x, y) still to be tested, and the stretch of the
// segment, as fractions of the whole, that lies over it.
struct RayNode
{
   F32 startT, endT;
   S32 x, y;
   U32 level;
};

// Solves dot(normal, s + f * (e - s)) + w = 0 for f. With normal (0, 0, 1), w = -10 and z going
// from 30 to -10, that is -(30 - 10) / -40 = 0.5. The result may lie outside 0 to 1, so callers
// check the range; a segment nearly parallel to the plane gives Never.
F32 planeCrossing(const Point3F& normal, F32 w, const Point3F& s, const Point3F& e)
{
   const F32 along = mDot(normal, e - s);
   if (std::fabs(along) < 1e-6f)
      return Never;
   return -(mDot(normal, s) + w) / along;
}

/// Tests the segment s->e (x and y scaled so that the grid spans 0..1) against the squares of
/// tile (0, 0) between the fractions t0 and t1.
bool castRayThroughColumn(const TerrainFile* file, const Point3F& s, const Point3F& e, F32 invDx, F32 invDy,
                          F32 t0, F32 t1, RayHitInfo* info, bool holesCollide)
{
   const U32 n = file->getSize();
   const F32 cell = 1.0f / F32(n);
   // Popping one square pushes at most three, so the stack grows by at most two per level: a 4096
   // grid, 12 levels deep, needs 25 entries.
   RayNode stack[3 * 12 + 1 + 3];
   U32 top = 0;
   stack[top++] = RayNode{t0, t1, 0, 0, file->levelCount()};

   while (top > 0)
   {
      const RayNode node = stack[--top];
      const GridSquare* square = file->findSquare(node.level, node.x, node.y);
      const F32 zs = s.z + (e.z - s.z) * node.startT, ze = s.z + (e.z - s.z) * node.endT;
      const F32 low = square->minHeight / 32.0f, high = square->maxHeight / 32.0f;
      // The height changes linearly, so its two end values bound it over the square. If both are
      // at or beyond the same limit, nothing is crossed and the whole subtree is dropped. A
      // stretch that ends exactly on the top, 12 to 10 over a maximum of 10, is dropped as well; a
      // neighbour entered at 10 going down is still tested.
      if ((zs <= low && ze <= low) || (zs >= high && ze >= high))
         continue;
      if (!holesCollide && (square->flags & SquareEmpty))
         continue;

      if (node.level == 0)
      {
         const F32 xs = F32(node.x) * cell, ys = F32(node.y) * cell;
         const F32 bl = file->getHeight(U32(node.x), U32(node.y)) / 32.0f;
         const F32 br = file->getHeight(U32(node.x) + 1, U32(node.y)) / 32.0f;
         const F32 tl = file->getHeight(U32(node.x), U32(node.y) + 1) / 32.0f;
         const F32 tr = file->getHeight(U32(node.x) + 1, U32(node.y) + 1) / 32.0f;
         Point3F n1, n2, dividing, through;
         if (square->flags & SquareSplit)
         {
            // Normals in the scaled space, where a square is cell wide: the height differences
            // along x and y, with cell as z, are perpendicular to the triangle. n1 belongs to the
            // side where the dividing plane is positive, n2 to the other.
            n1.set(bl - br, br - tr, cell);
            n2.set(tl - tr, bl - tl, cell);
            // This point lies on the diagonal, so it is on both triangles and on the dividing
            // plane and serves for all three offsets.
            through.set(xs, ys, bl);
            dividing.set(1.0f, -1.0f, 0.0f);
         }
         else
         {
            n1.set(tl - tr, br - tr, cell);
            n2.set(bl - br, bl - tl, cell);
            through.set(xs + cell, ys, br);
            dividing.set(1.0f, 1.0f, 0.0f);
         }
         const F32 w1 = -mDot(n1, through), w2 = -mDot(n2, through), wd = -mDot(dividing, through);
         const F32 f1 = planeCrossing(n1, w1, s, e), f2 = planeCrossing(n2, w2, s, e);
         const F32 td = planeCrossing(dividing, wd, s, e);
         // Sides of the diagonal for the ends of the whole segment, not of the stretch over this
         // square. The crossing td can therefore lie outside the square, which is why the tests
         // below compare with both td and the stretch.
         const F32 ds = mDot(dividing, s) + wd, de = mDot(dividing, e) + wd;
         auto within = [&](F32 f) { return f >= node.startT && f <= node.endT; };
         auto hit = [&](F32 f, const Point3F& normal)
         {
            info->t = f;
            info->normal = normal;
            return true;
         };
         const bool firstIsP1 = ds >= 0.0f;
         if ((ds >= 0.0f && de < 0.0f) || (ds < 0.0f && de >= 0.0f))
         {
            // The triangle on the start's side counts up to td and the other from td on; a plane
            // crossed on the wrong side of the diagonal is no hit.
            const F32 first = firstIsP1 ? f1 : f2, second = firstIsP1 ? f2 : f1;
            if (node.startT <= first && first != 0.0f && first <= td && first <= node.endT)
               return hit(first, firstIsP1 ? n1 : n2);
            if (second >= td && within(second))
               return hit(second, firstIsP1 ? n2 : n1);
         }
         else
         {
            // Both ends are on one side of the diagonal, so just that side's triangle can be met.
            const F32 only = firstIsP1 ? f1 : f2;
            if (within(only))
               return hit(only, firstIsP1 ? n1 : n2);
         }
         continue;
      }

      const S32 half = 1 << (node.level - 1);
      // Fractions at which the segment crosses the middle lines of this square. An inverse of 0
      // marks a segment that does not move along that axis.
      F32 fx = invDx == 0.0f ? Never : (F32(node.x + half) * cell - s.x) * invDx;
      F32 fy = invDy == 0.0f ? Never : (F32(node.y + half) * cell - s.y) * invDy;
      // A middle line crossed before this stretch begins is already behind and must not divide it.
      if (fx < node.startT)
         fx = Never;
      if (fy < node.startT)
         fy = Never;
      const Point3F at = s + (e - s) * node.startT;
      // The quadrant in which the stretch begins, a point on the middle line counting to the upper
      // half. If the segment heads down from there, fx equals startT and the first piece has no
      // length; the next one covers the rest.
      const S32 x0 = at.x >= F32(node.x + half) * cell ? half : 0;
      const S32 y0 = at.y >= F32(node.y + half) * cell ? half : 0;
      const S32 x1 = half - x0, y1 = half - y0;
      const U32 level = node.level - 1;
      // Children go on the stack farthest first, so the nearest is popped first. The walk thus
      // follows the segment, and the first hit found can be returned as the nearest; pushing in
      // another order would break that.
      auto push = [&](S32 dx, S32 dy, F32 from, F32 to) {
         stack[top++] = RayNode{from, to, node.x + dx, node.y + dy, level};
      };

      if (fx > node.endT && fy > node.endT)
         push(x0, y0, node.startT, node.endT);
      else if (fx < fy)
      {
         // For a stretch from 0 to 1 with fx = 0.3 and fy = 0.6, the pieces are 0 to 0.3 in the
         // starting quadrant, 0.3 to 0.6 across the x line and 0.6 to 1 in the opposite quadrant.
         // If fy lies past the end, the second piece runs to the end.
         F32 m = node.endT;
         if (fy <= node.endT)
         {
            push(x1, y1, fy, node.endT);
            m = fy;
         }
         push(x1, y0, fx, m);
         push(x0, y0, node.startT, fx);
      }
      else if (fy < fx)
      {
         F32 m = node.endT;
         if (fx <= node.endT)
         {
            push(x1, y1, fx, node.endT);
            m = fx;
         }
         push(x0, y1, fy, m);
         push(x0, y0, node.startT, fy);
      }
      else
      {
         // The segment passes exactly through the centre, so it goes straight to the opposite
         // quadrant and touches neither of the other two.
         push(x1, y1, fx, node.endT);
         push(x0, y0, node.startT, fx);
      }
   }
   return false;
}
} // namespace

bool TerrainBlock::castRayInObjectSpace(const Point3F& start, const Point3F& end, RayHitInfo* info,
                                        bool holesCollide)
{
   // Set before any test, so it is filled in on a miss too; t and normal count only when the
   // result is true.
   info->object = this;
   const TerrainFile* data = file();
   if (!data)
      return false;
   for (U32 i = 0; i < 3; i++)
      if (!std::isfinite(start[i]) || !std::isfinite(end[i]))
         return false;

   // A vertical segment has no direction in the grid, so the height below it is looked up
   // directly. From z = 30 to -10 over ground at 10, t is (10 - 30) / -40 = 0.5. One of zero
   // length is refused first, as it would divide by zero.
   if (start.x == end.x && start.y == end.y)
   {
      if (start.z == end.z)
         return false;
      F32 height;
      Point3F normal;
      // Vertical segments pass through holes whatever holesCollide says.
      if (!normalAndHeightAt(Point2F(start.x, start.y), &normal, &height, true))
         return false;
      const F32 t = (height - start.z) / (end.z - start.z);
      if (t < 0.0f || t > 1.0f)
         return false;
      info->t = t;
      info->normal = normal;
      return true;
   }

   const F32 tile = F32(data->getSize()) * mSquareSize;
   // x and y are scaled to make the grid span 0 to 1, z is not. Fractions along the segment stay
   // the same, so the t found here holds for the unscaled points.
   const Point3F s(start.x / tile, start.y / tile, start.z), e(end.x / tile, end.y / tile, end.z);

   // Only tile (0, 0) can be hit: the walk starts where the segment enters it and ends where it
   // leaves, so segments of any length cost the same.
   F32 t0 = 0.0f, t1 = 1.0f, invDx = 0.0f, invDy = 0.0f;
   for (U32 axis = 0; axis < 2; axis++)
   {
      const F32 from = s[axis], to = e[axis];
      if (from == to)
      {
         // Without movement along this axis the segment is either over the grid throughout or not
         // at all. The floor test takes 0 but not 1, so the far edge is outside.
         if (!(std::floor(from) == 0.0f))
            return false;
         continue;
      }
      const F32 inverse = 1.0f / (to - from);
      (axis == 0 ? invDx : invDy) = inverse;
      // Clips to the stretch between 0 and 1: from -0.5 to 1.5 the inverse is 0.5, entering at
      // 0.25 and leaving at 0.75. A segment heading down gets them reversed, hence the swap.
      F32 enter = (0.0f - from) * inverse, leave = (1.0f - from) * inverse;
      if (enter > leave)
         std::swap(enter, leave);
      t0 = std::max(t0, enter);
      t1 = std::min(t1, leave);
   }
   // Also refuses a segment that merely touches a corner of the grid, where t0 equals t1.
   if (!(t0 < t1))
      return false;

   if (!castRayThroughColumn(data, s, e, invDx, invDy, t0, t1, info, holesCollide))
      return false;
   // Undoes the scaling for the normal: multiplying z by tile has the same direction as dividing x
   // and y by it. With 4 squares of size 2 and a rise of 1 per square, (-1, 0, 0.25) becomes (-1,
   // 0, 2), a slope of one half.
   info->normal.z *= tile;
   info->normal.normalize();
   return true;
}

TerrainBlock* TerrainBlock::findTerrainBelow(const Point3F& point, bool serverOnly)
{
   struct Search
   {
      Point3F point;
      bool serverOnly;
      TerrainBlock* best = nullptr;
      F32 bestT = 1.0f;
   } search;
   search.point = point;
   search.serverOnly = serverOnly;
   // The visitor captures nothing, so its state travels through the key pointer. It looks 10000
   // units down. The same world segment is taken into each block's space, so the fractions can be
   // compared; the strict test against a start value of 1 ignores ground exactly at the far end.
   SceneContainer::global().visitAllOfType(
       TerrainObjectType,
       [](SceneObject* object, void* key)
       {
          Search* search = static_cast<Search*>(key);
          TerrainBlock* block = dynamic_cast<TerrainBlock*>(object);
          if (!block || (search->serverOnly && block->isClientObject()))
             return;
          const Point3F start = block->getWorldTransform().mulP(search->point);
          const Point3F end = block->getWorldTransform().mulP(search->point - Point3F(0.0f, 0.0f, 10000.0f));
          RayHitInfo info;
          if (block->castRayInObjectSpace(start, end, &info, true) && info.t < search->bestT)
          {
             search->best = block;
             search->bestT = info.t;
          }
       },
       &search);
   return search.best;
}

// --- occlusion -----------------------------------------------------------------------------------

namespace
{
/// Whether a terrain block between the camera and the object hides it: rays from the camera
/// towards points three quarters, half and a quarter of the way to the object's top corners.
bool terrainHides(const SceneCullingVolumeState& state, SceneObject* object)
{
   SceneManager* manager = state.getSceneManager();
   SceneContainer* container = manager ? manager->getContainer() : nullptr;
   // False means not hidden, the answer whenever nothing can be tested.
   if (!container)
      return false;
   const Point3F camera = state.getFrustum().getPosition();
   const Box3F& objectBox = object->getObjBox();
   const Box3F& worldBox = object->getWorldBox();
   for (SceneObject* candidate : container->terrainObjects())
   {
      TerrainBlock* block = dynamic_cast<TerrainBlock*>(candidate);
      if (!block || !block->file())
         continue;
      const MatrixF& toBlock = block->getWorldTransform();
      const Point3F eye = toBlock.mulP(camera);
      F32 ground = 0.0f;
      // A block can hide something only from a camera over its grid and not below its ground.
      if (!block->heightAtPosition(Point2F(eye.x, eye.y), &ground) || eye.z < ground)
         continue;
      // Depends on the object alone: objects whose narrower side exceeds 85 units are never
      // reported hidden. A 200 by 60 box is tested, a 100 by 90 one is not.
      if (std::min(objectBox.maxExtents.x - objectBox.minExtents.x,
                   objectBox.maxExtents.y - objectBox.minExtents.y) > 85.0f)
         continue;

      const F32 top = worldBox.maxExtents.z;
      // The top face's corners in block space; a-d and b-c are its diagonals.
      const Point3F a = toBlock.mulP(Point3F(worldBox.minExtents.x, worldBox.minExtents.y, top));
      const Point3F b = toBlock.mulP(Point3F(worldBox.minExtents.x, worldBox.maxExtents.y, top));
      const Point3F c = toBlock.mulP(Point3F(worldBox.maxExtents.x, worldBox.minExtents.y, top));
      const Point3F d = toBlock.mulP(Point3F(worldBox.maxExtents.x, worldBox.maxExtents.y, top));
      // Each step shrinks the top face towards the eye. It proves the object hidden when both
      // diagonals meet no surface, corner a is not above ground, and the line from the eye to the
      // face's middle does hit terrain. One such step is enough; a failed one moves on to the next
      // fraction.
      for (F32 f : {0.75f, 0.5f, 0.25f})
      {
         auto toward = [&](const Point3F& corner) { return eye + (corner - eye) * f; };
         RayHitInfo info;
         if (block->castRayInObjectSpace(toward(a), toward(d), &info, false))
            continue;
         const Point3F pa = toward(a);
         F32 height = 0.0f;
         // An uncrossed diagonal can lie wholly above the ground as well as below it; this one
         // point tells which.
         if (block->heightAtPosition(Point2F(pa.x, pa.y), &height) && pa.z >= height)
            continue;
         if (block->castRayInObjectSpace(toward(b), toward(c), &info, false))
            continue;
         if (block->castRayInObjectSpace(eye, (toward(b) + toward(c)) * 0.5f, &info, false))
            return true;
      }
   }
   return false;
}

struct OcclusionTestInstaller
{
   // Registers the test from a constructor, so it happens during static initialization without a
   // call from elsewhere.
   OcclusionTestInstaller() { SceneCullingVolumeState::setTerrainOcclusionTest(&terrainHides); }
};
// Exists for its constructor's effect; nothing refers to it, but without it terrainHides would not
// be installed here.
OcclusionTestInstaller gOcclusionTestInstaller;
} // namespace
