/*
 * Fits simple shapes round the triangles of a shape: boxes, spheres, capsules, k-DOPs and convex
 * hulls. initForTarget() comes first: it gathers the chosen meshes into points and indices, in
 * root pose space, and sets ready only when it found some. The fit methods read these lists, use
 * the convex decomposition library to measure them and append to results. A box, sphere or capsule
 * is a rescaled copy of a stock mesh with its placement stored beside it, while a hull is a new
 * mesh whose vertices are already in place.
 */
#include "ts/tsMeshFit.h"

#include "console/console.h"
#include "core/resourceManager.h"
#include "core/strings/stringFunctions.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"
#include "ts/tsShapeConstructor.h"

#include "convexDecomposition.h"

#include <cmath>
#include <cstring>

namespace
{
/// Calls 'visit' on every editable position of the mesh: the vectors while they hold vertices or
/// nothing is packed, else the packed view.
template<class Visit> void forEachPosition(TSMesh* mesh, Visit visit)
{
   if (!mesh->vertexView.bound || !mesh->positions.empty())
   {
      for (Point3F& p : mesh->positions)
         visit(p);
      return;
   }
   if (!mesh->vertexView.data)
      return;
   const U32 count = std::min(mesh->vertexCount, mesh->vertexView.count);
   for (U32 i = 0; i < count; i++)
   {
      Point3F p;
      std::memcpy(&p, mesh->vertexView.vertex(i), sizeof(p));
      visit(p);
      std::memcpy(mesh->vertexView.vertex(i), &p, sizeof(p));
   }
}

/// Rescales the vertices of a source copy, then makes it be packed again and measures it.
template<class Visit> void reshape(TSMesh* mesh, Visit visit)
{
   const bool vectors = !mesh->positions.empty();
   forEachPosition(mesh, visit);
   // Edited vectors no longer match the packed bytes, so the view is unbound and readers turn to
   // the vectors. With packed data only, the edit was made in place and the view must stay bound,
   // as there is nothing else to read.
   if (vectors)
      mesh->vertexView.bound = false;
   mesh->measureBounds();
}

/// The kit's column-major matrix as a row-major one.
MatrixF fromKit(const F32* m)
{
   // A column-major translation sits in elements 12 to 14; the transpose moves it to 3, 7 and 11.
   MatrixF out;
   std::memcpy(out.m, m, sizeof(out.m));
   out.transpose();
   return out;
}

bool noCase(const char* text, const char* word)
{
   return text && compareTextNoCase(text, word) == 0;
}

bool finite(F32 v)
{
   return std::isfinite(v);
}

// These make the slanted directions unit vectors to about three digits: (0, e, e) has squared
// length 2 * 0.7071 * 0.7071 = 0.99998. fitKDOP() relies on it, since it treats dot products as
// distances. Each set below also holds the opposite of each of its directions, so a fitted shape
// is bounded on both sides.
const F32 e = 0.7071f;
const F32 c = 0.5774f;
const Point3F kAxes[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
const Point3F kEdgesX[4] = {{0, -e, -e}, {0, -e, e}, {0, e, -e}, {0, e, e}};
const Point3F kEdgesY[4] = {{-e, 0, -e}, {-e, 0, e}, {e, 0, -e}, {e, 0, e}};
const Point3F kEdgesZ[4] = {{-e, -e, 0}, {-e, e, 0}, {e, -e, 0}, {e, e, 0}};
const Point3F kCorners[8] = {{-c, -c, -c}, {-c, -c, c}, {-c, c, -c}, {-c, c, c},
                             {c, -c, -c},  {c, -c, c},  {c, c, -c},  {c, c, c}};

template<size_t N> void append(Vector<Point3F>& out, const Point3F (&set)[N])
{
   for (const Point3F& p : set)
      out.push_back(p);
}
} // namespace

void MeshFit::initForTarget(const char* target)
{
   points.clear();
   indices.clear();
   results.clear();
   ready = false;
   if (!targetShape)
      return;
   TSShape& shape = *targetShape;
   // The word takes the objects of the first detail level's sub shape, each with its mesh for that
   // level; another name takes the first mesh present in the one object so called.
   if (noCase(target, "bounds"))
   {
      if (!shape.detailLevels.empty())
      {
         const TSShape::Detail& level = shape.detailLevels[0];
         const S32 ss = level.subShape;
         if (ss >= 0 && U32(ss) < shape.subShapeObjectStart.size() &&
             U32(ss) < shape.subShapeObjectCount.size())
         {
            const S32 start = shape.subShapeObjectStart[ss];
            const S32 end = start + shape.subShapeObjectCount[ss];
            for (S32 o = std::max(start, 0); o < end && U32(o) < shape.objects.size(); o++)
            {
               const TSShape::Object& object = shape.objects[o];
               // An object's meshes lie together from firstMesh on: firstMesh 6 and objectDetail 1
               // give mesh 7. The sum is taken in 64 bits so that it cannot overflow.
               const S64 slot = S64(object.firstMesh) + level.objectDetail;
               if (level.objectDetail >= 0 && level.objectDetail < object.meshCount && slot >= 0 &&
                   slot < S64(shape.meshes.size()) && shape.meshes[U32(slot)])
                  addSourceMesh(o, shape.meshes[U32(slot)]);
            }
         }
      }
   }
   else
   {
      const S32 o = shape.lookupObject(shape.lookupName(TSShape::internName(target)));
      if (o >= 0)
      {
         const TSShape::Object& object = shape.objects[o];
         for (S32 k = 0; k < object.meshCount; k++)
         {
            const S64 slot = S64(object.firstMesh) + k;
            if (slot >= 0 && slot < S64(shape.meshes.size()) && shape.meshes[U32(slot)])
            {
               addSourceMesh(o, shape.meshes[U32(slot)]);
               break;
            }
         }
      }
   }
   ready = !points.empty() && !indices.empty();
}

void MeshFit::addSourceMesh(S32 object, const TSMesh* mesh)
{
   // Indices are collected as the mesh numbers them, checked against available, and shifted by
   // firstPoint afterwards. This works because every vertex is pushed, used or not, so mesh vertex
   // i becomes point firstPoint + i.
   const U32 firstIndex = indices.size();
   const U32 firstPoint = points.size();

   // Every frame's vertices are taken; a triangle naming a vertex the mesh lacks is left out.
   const bool vectors = !mesh->vertexView.bound || !mesh->positions.empty();
   const U32 available = vectors                 ? mesh->positions.size()
                         : mesh->vertexView.data ? std::min(mesh->vertexCount, mesh->vertexView.count)
                                                 : 0;
   auto triangle = [&](U32 a, U32 b, U32 c)
   {
      if (a < available && b < available && c < available)
      {
         indices.push_back(a);
         indices.push_back(b);
         indices.push_back(c);
      }
   };
   for (const TSPrimitive& prim : mesh->drawPrims)
   {
      // A primitive reaching past the index list is dropped whole; the 64-bit sum cannot wrap.
      if (U64(prim.firstIndex) + prim.indexCount > mesh->indexList.size())
         continue;
      const U32* idx = mesh->indexList.address() + prim.firstIndex;
      if (prim.mode() != 0)
      {
         for (U32 k = 2; k < prim.indexCount; k++)
         {
            // A strip turns its winding at each step, so odd triangles swap their first two
            // corners: 4 5 6 7 gives (4, 5, 6) and (6, 5, 7). Triangles with a repeated index have
            // no area and are dropped.
            const U32 a = (k & 1) ? idx[k - 1] : idx[k - 2];
            const U32 b = (k & 1) ? idx[k - 2] : idx[k - 1];
            if (a != b && b != idx[k] && a != idx[k])
               triangle(a, b, idx[k]);
         }
      }
      else
         for (U32 k = 0; k + 2 < prim.indexCount; k += 3)
            triangle(idx[k], idx[k + 1], idx[k + 2]);
   }
   for (U32 i = firstIndex; i < indices.size(); i++)
      indices[i] += firstPoint;

   MatrixF pose;
   // The object's node pose brings meshes on different nodes into one common space.
   targetShape->rootPoseNodeTransform(
       U32(object) < targetShape->objects.size() ? targetShape->objects[object].nodeIndex : -1, pose);
   for (U32 i = 0; i < available; i++)
   {
      Point3F p;
      if (vectors)
         p = mesh->positions[i];
      else
         std::memcpy(&p, mesh->vertexView.vertex(i), sizeof(p));
      points.push_back(pose.mulP(p));
   }
}

TSMesh* MeshFit::createMesh(const char* path) const
{
   TSMesh* mesh = nullptr;
   {
      // The copy is made while source still holds the loaded shape. On failure the error is
      // printed here and null returned; the callers then add no result.
      Resource<TSShape> source = ResourceManager::instance().loadResource(Korvex::Path(path));
      if (source.getPointer() && !source->meshes.empty())
         mesh = targetShape->copyMesh(source->meshes[0]);
   }
   if (!mesh)
      Con::errorPrintf("TSShape::createMesh: Could not load source mesh from %s", path);
   return mesh;
}

void MeshFit::addBox(const Point3F& sides, const MatrixF& transform)
{
   TSMesh* mesh = createMesh(TSShapeConstructor::cubeShapePath().chars());
   if (!mesh)
      return;
   // sides are full edge lengths, the same values fitConvexHulls() multiplies for a volume.
   // Rotation and position stay in the stored transform.
   reshape(mesh, [&](Point3F& p) { p.set(p.x * sides.x, p.y * sides.y, p.z * sides.z); });
   results.push_back({Box, transform, mesh});
}

void MeshFit::addSphere(F32 radius, const Point3F& centre)
{
   TSMesh* mesh = createMesh(TSShapeConstructor::sphereShapePath().chars());
   if (!mesh)
      return;
   reshape(mesh, [&](Point3F& p) { p *= radius; });
   MatrixF placed;
   placed.setPosition(centre);
   results.push_back({Sphere, placed, mesh});
}

void MeshFit::addCapsule(F32 radius, F32 height, const MatrixF& transform)
{
   // The stretch divides by the radius: a capsule of no radius or of non-finite sizes is not made.
   if (!(radius > 0.0f) || !std::isfinite(radius) || std::isnan(height))
      return;
   TSMesh* mesh = createMesh(TSShapeConstructor::capsuleShapePath().chars());
   if (!mesh)
      return;
   // The unit capsule's cylinder spans y = -0.5 .. 0.5: each cap moves out to half the height.
   const F32 k = std::max(height, 0.0f) / (2.0f * radius) - 0.5f;
   reshape(mesh,
           [&](Point3F& p)
           {
              // With radius 2 and height 6, k is 6 / 4 - 0.5 = 1: the cylinder's end at 0.5 moves
              // to 1.5 and is scaled to 3, half the height. The shift must come before the
              // scaling, as k is in units of the radius.
              p.y += p.y > 0.0f ? k : -k;
              p *= radius;
           });
   results.push_back({Capsule, transform, mesh});
}

// points must not be empty, here and in the next two methods, because the address of the first one
// is taken; ready tells.
void MeshFit::fitOBB()
{
   F32 sides[3], matrix[16];
   CONVEX_DECOMPOSITION::bestFitBox(points.size(), &points[0].x, sizeof(Point3F), sides, matrix, true);
   addBox(Point3F(sides[0], sides[1], sides[2]), fromKit(matrix));
}

void MeshFit::fitSphere()
{
   F32 centre[3];
   const F32 radius =
       CONVEX_DECOMPOSITION::bestFitSphere(points.size(), &points[0].x, sizeof(Point3F), centre);
   addSphere(radius, Point3F(centre[0], centre[1], centre[2]));
}

void MeshFit::fitCapsule()
{
   // The height is the cylinder's alone, without the caps, as addCapsule() expects.
   F32 radius = 0.0f, height = 1.0f, matrix[16];
   CONVEX_DECOMPOSITION::bestFitCapsule(points.size(), &points[0].x, sizeof(Point3F), radius, height, matrix,
                                        true);
   addCapsule(radius, height, fromKit(matrix));
}

void MeshFit::fitKDOP(const Vector<Point3F>& directions)
{
   // reach[i] is how far the points extend along direction i, so the planes dot(d, x) = reach
   // bound the shape. For a cube from -1 to 1 and only the six axes, 20 triples are tried: 12
   // contain opposite axes and have no common point, the other 8 give the corners. With 26
   // directions there are 2600 triples.
   const U32 n = directions.size();
   Vector<F32> reach;
   for (const Point3F& d : directions)
   {
      F32 best = -3.4028235e38f;
      for (const Point3F& p : points)
         best = std::max(best, mDot(d, p));
      reach.push_back(best);
   }
   // The corners where three planes meet and no plane is crossed.
   Vector<Point3F> corners;
   for (U32 a = 0; a < n; a++)
      for (U32 b = a + 1; b < n; b++)
         for (U32 c = b + 1; c < n; c++)
         {
            const Point3F& na = directions[a];
            const Point3F& nb = directions[b];
            const Point3F& nc = directions[c];
            const Point3F bc = mCross(nb, nc);
            const F32 det = mDot(na, bc);
            if (det == 0.0f)
               continue;
            const Point3F x = (bc * reach[a] + mCross(nc, na) * reach[b] + mCross(na, nb) * reach[c]) / det;
            bool inside = true;
            // The 0.005 allows for rounding: a corner lies on its own three planes and must not be
            // rejected by them.
            for (U32 k = 0; k < n && inside; k++)
               inside = mDot(directions[k], x) - reach[k] <= 0.005f;
            if (inside)
               corners.push_back(x);
         }
   if (corners.empty())
      return;
   CONVEX_DECOMPOSITION::HullRequest request;
   request.flags = 5;
   request.pointCount = corners.size();
   request.points = &corners[0].x;
   request.stride = sizeof(Point3F);
   request.tolerance = 0.001f;
   request.skinWidth = 0.0f;
   request.maxVertices = 64;
   CONVEX_DECOMPOSITION::HullResult hull;
   hull.triangles = 1;
   CONVEX_DECOMPOSITION::HullLibrary library;
   if (!library.createConvexHull(request, hull) || hull.faceCount == 0)
      return;
   TSMesh* mesh = createTriMesh(hull.outputVertices, hull.outputVertexCount, hull.indices, hull.faceCount);
   mesh->measureBounds();
   results.push_back({Hull, MatrixF(), mesh});
   // Released last, because createTriMesh() copies out of the arrays of hull.
   library.releaseResult(hull);
}

void MeshFit::fitConvexHulls(U32 depth, F32 merge, F32 concavity, U32 maxVerts, F32 boxMaxError,
                             F32 sphereMaxError, F32 capsuleMaxError)
{
   using namespace CONVEX_DECOMPOSITION;
   iConvexDecomposition* kit = createConvexDecomposition();
   for (U32 i = 0; i + 2 < indices.size(); i += 3)
      kit->addTriangle(&points[indices[i]].x, &points[indices[i + 1]].x, &points[indices[i + 2]].x);
   kit->computeConvexDecomposition(0.0f, depth, maxVerts, concavity, merge, 2.0f, true, false, false);

   for (U32 i = 0; i < kit->getHullCount(); i++)
   {
      ConvexResult hull;
      kit->getConvexResult(i, hull);
      enum Kind
      {
         AsMesh,
         AsBox,
         AsSphere,
         AsCapsule
      } kind = AsMesh;
      F32 boxSides[3] = {0, 0, 0}, boxMatrix[16];
      F32 sphereCentre[3] = {0, 0, 0}, sphereRadius = 0.0f;
      F32 capsuleRadius = 0.0f, capsuleHeight = 1.0f, capsuleMatrix[16];
      // A limit of 0 or less switches that shape off; with all three off, each hull stays a mesh
      // and nothing is measured.
      if (boxMaxError > 0.0f || sphereMaxError > 0.0f || capsuleMaxError > 0.0f)
      {
         const F32 volume = meshVolume(hull.vertices, hull.triangleCount, hull.triangles);
         F32 boxError = 100.0f, sphereError = 100.0f, capsuleError = 100.0f;
         if (boxMaxError > 0.0f)
         {
            bestFitBox(hull.vertexCount, hull.vertices, 12, boxSides, boxMatrix, true);
            // The error is the percentage of the fitted shape that the hull leaves empty: a hull
            // of volume 6 in a 2 x 2 x 2 box gives (1 - 6 / 8) * 100 = 25, which passes when
            // boxMaxError is above 25.
            boxError = (1.0f - volume / (boxSides[0] * boxSides[1] * boxSides[2])) * 100.0f;
         }
         if (sphereMaxError > 0.0f)
         {
            sphereRadius = bestFitSphere(hull.vertexCount, hull.vertices, 12, sphereCentre);
            sphereError =
                (1.0f - volume / F32(4.1887903296220665 * sphereRadius * sphereRadius * sphereRadius)) *
                100.0f;
         }
         if (capsuleMaxError > 0.0f)
         {
            bestFitCapsule(hull.vertexCount, hull.vertices, 12, capsuleRadius, capsuleHeight, capsuleMatrix,
                           true);
            capsuleError = (1.0f - volume / F32(6.283185307179586 * capsuleRadius * capsuleRadius *
                                                (1.3333334f * capsuleRadius + capsuleHeight))) *
                           100.0f;
         }
         // A degenerate or non-finite fit is never chosen: its mesh would divide by zero.
         const bool boxUsable = finite(boxError) && boxSides[0] > 0.0f && boxSides[1] > 0.0f &&
                                boxSides[2] > 0.0f && finite(boxSides[0]) && finite(boxSides[1]) &&
                                finite(boxSides[2]);
         const bool sphereUsable = finite(sphereError) && sphereRadius > 0.0f && finite(sphereRadius);
         const bool capsuleUsable =
             finite(capsuleError) && capsuleRadius > 0.0f && finite(capsuleRadius) && finite(capsuleHeight);
         F32 best = 3.4028235e38f;
         if (boxUsable && boxMaxError > boxError)
         {
            best = boxError;
            kind = AsBox;
         }
         // The smallest error wins among the shapes under their limits, and on a tie the earlier
         // one stays: box, then sphere, then capsule. If none passes, the hull itself becomes the
         // mesh.
         if (sphereUsable && sphereMaxError > sphereError && sphereError < best)
         {
            best = sphereError;
            kind = AsSphere;
         }
         if (capsuleUsable && capsuleMaxError > capsuleError && capsuleError < best)
            kind = AsCapsule;
      }
      switch (kind)
      {
      case AsBox:
         addBox(Point3F(boxSides[0], boxSides[1], boxSides[2]), fromKit(boxMatrix));
         break;
      case AsSphere:
         addSphere(sphereRadius, Point3F(sphereCentre[0], sphereCentre[1], sphereCentre[2]));
         break;
      case AsCapsule:
         addCapsule(capsuleRadius, capsuleHeight, fromKit(capsuleMatrix));
         break;
      case AsMesh:
      {
         TSMesh* mesh = createTriMesh(hull.vertices, hull.vertexCount, hull.triangles, hull.triangleCount);
         mesh->measureBounds();
         results.push_back({Hull, MatrixF(), mesh});
         break;
      }
      }
   }
   releaseConvexDecomposition(kit);
}

// Expects tightly packed x, y, z triples and builds a mesh of one frame and one primitive.
// Measuring the bounds is left to the caller.
TSMesh* MeshFit::createTriMesh(const F32* vertices, U32 vertexCount, const U32* triangles,
                               U32 triangleCount) const
{
   TSMesh* mesh = targetShape->copyMesh(nullptr);
   mesh->frameCount = 1;
   mesh->matFrameCount = 1;
   mesh->vertsPerFrame = S32(vertexCount);
   mesh->vertexCount = vertexCount;
   for (U32 t = 0; t < triangleCount; t++)
   {
      // The last two corners are swapped, because normals here are (c - a) x (b - a). A triangle
      // (0, 0, 0), (1, 0, 0), (0, 1, 0) is stored as 0 2 1 and so gets the normal (0, 0, 1).
      mesh->indexList.push_back(triangles[t * 3]);
      mesh->indexList.push_back(triangles[t * 3 + 2]);
      mesh->indexList.push_back(triangles[t * 3 + 1]);
   }
   for (U32 v = 0; v < vertexCount; v++)
      mesh->positions.push_back(Point3F(vertices[v * 3], vertices[v * 3 + 1], vertices[v * 3 + 2]));
   mesh->normals.setSize(vertexCount);
   for (Point3F& n : mesh->normals)
      n.set(0, 0, 0);
   const Vector<Point3F>& p = mesh->positions;
   for (U32 i = 0; i + 2 < mesh->indexList.size(); i += 3)
   {
      const U32 a = mesh->indexList[i], b = mesh->indexList[i + 1], c = mesh->indexList[i + 2];
      if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
         continue;
      // Each face normal is made unit length before it is added, so large and small triangles
      // weigh the same in a vertex normal.
      Point3F n = mCross(p[c] - p[a], p[b] - p[a]);
      n.normalize();
      mesh->normals[a] += n;
      mesh->normals[b] += n;
      mesh->normals[c] += n;
   }
   for (Point3F& n : mesh->normals)
      n.normalize();
   mesh->uvs.setSize(vertexCount);
   for (Point2F& uv : mesh->uvs)
      uv.set(0, 0);
   TSPrimitive prim;
   prim.firstIndex = 0;
   prim.indexCount = triangleCount * 3;
   prim.materialWord = TSPrimitive::NoMaterial | TSPrimitive::Fitted;
   mesh->drawPrims.push_back(prim);
   mesh->generateTangents(mesh->positions, mesh->normals);
   mesh->normalCodes.clear();
   return mesh;
}

// The six axes come first and the bevels follow: 6 + 4 = 10, 6 + 12 = 18, 6 + 12 + 8 = 26. Case is
// ignored. An unknown or null type empties the list and returns false, so the axes alone are never
// handed out.
bool MeshFit::kdopDirections(const char* type, Vector<Point3F>& out)
{
   out.clear();
   append(out, kAxes);
   if (noCase(type, "10-dop x"))
      append(out, kEdgesX);
   else if (noCase(type, "10-dop y"))
      append(out, kEdgesY);
   else if (noCase(type, "10-dop z"))
      append(out, kEdgesZ);
   else if (noCase(type, "18-dop") || noCase(type, "26-dop"))
   {
      append(out, kEdgesX);
      append(out, kEdgesY);
      append(out, kEdgesZ);
      if (noCase(type, "26-dop"))
         append(out, kCorners);
   }
   else
   {
      out.clear();
      return false;
   }
   return true;
}
