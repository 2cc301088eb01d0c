// The collision queries of one mesh: polygon lists, convex features, support points, segments
// against the convex hull and against the triangles, and the AABB collision tree.
//
// Shapes come from files: every vertex a query reads is checked against the vertices the mesh has,
// and a triangle naming one it does not have is skipped.

#include "ts/tsMesh.h"

#include "collision/abstractPolyList.h"
#include "collision/convex.h"
#include "collision/optimizedPolyList.h"
#include "math/mMathFn.h"
#include "scene/sceneContainer.h"
#include "ts/tsMaterialList.h"
#include "util/rayTriangle.h"

#include "opcode.h"

#include <cmath>
#include <cstring>

namespace
{
/// The vertices of one frame: from the packed view when it is bound, else from the vectors.
class FrameVertices
{
public:
   // Frames lie one after another, vertsPerFrame vertices each, and both ends are clamped to what
   // the mesh holds. With 100 vertices and 40 per frame, frame 2 starts at 80 and has 20, while
   // frame 3 is clamped to start 100 and has none. A negative frame is empty too. The product is
   // taken in 64 bits so that a large frame number cannot wrap round to a valid start.
   FrameVertices(const TSMesh& mesh, S32 frame) : mMesh(mesh)
   {
      const U32 available =
          mesh.vertexView.bound ? std::min(mesh.vertexCount, mesh.vertexView.count) : mesh.positions.size();
      const U64 per = U64(std::max(mesh.vertsPerFrame, 0));
      const U64 start = frame < 0 ? U64(available) : U64(frame) * per;
      mFirst = U32(std::min<U64>(start, available));
      mCount = U32(std::min<U64>(per, available - mFirst));
      mPacked = mesh.vertexView.bound && mesh.vertexView.data;
      if (!mesh.vertexView.bound)
         mCount = std::min(mCount, U32(mesh.positions.size()) - mFirst);
      else if (!mPacked)
         mCount = 0;
   }

   U32 first() const { return mFirst; }
   U32 count() const { return mCount; }
   // Triangle indices count from the start of the frame, not of the mesh, so they are compared
   // with mCount.
   bool holds(U32 a, U32 b, U32 c) const { return a < mCount && b < mCount && c < mCount; }

   /// Position of frame vertex i (i below count()).
   Point3F position(U32 i) const { return mPacked ? packed(i, 0) : mMesh.positions[mFirst + i]; }
   // An unpacked mesh with too few normals gives a zero vector, so i need only be below count().
   Point3F normal(U32 i) const
   {
      if (mPacked)
         return packed(i, 16);
      return mFirst + i < mMesh.normals.size() ? mMesh.normals[mFirst + i] : Point3F(0, 0, 0);
   }
   Point2F uv(U32 i) const
   {
      if (mPacked)
         return packed2(i, 40);
      return mFirst + i < mMesh.uvs.size() ? mMesh.uvs[mFirst + i] : Point2F(0, 0);
   }
   Point2F uv2(U32 i) const
   {
      if (mPacked)
         return packed2(i, mMesh.vertexView.uv2Offset);
      return mFirst + i < mMesh.uvs2.size() ? mMesh.uvs2[mFirst + i] : Point2F(0, 0);
   }

private:
   Point3F packed(U32 i, U32 offset) const
   {
      Point3F p;
      std::memcpy(&p, mMesh.vertexView.vertex(mFirst + i) + offset, 12);
      return p;
   }
   Point2F packed2(U32 i, U32 offset) const
   {
      Point2F p;
      std::memcpy(&p, mMesh.vertexView.vertex(mFirst + i) + offset, 8);
      return p;
   }

   const TSMesh& mMesh;
   U32 mFirst = 0;
   U32 mCount = 0;
   bool mPacked = false;
};

MatInstance* materialOf(TSMaterialList* materials, U32 index)
{
   return materials ? materials->getMaterialInst(index) : nullptr;
}

/// The unit vector, or (0, 0, 1) for a zero one.
Point3F unitOrUp(Point3F v)
{
   gMathRoutines.point3FNormalize(&v);
   return v;
}

// Skin and sorted meshes are refused by collectPolys(), buildHullPlanes() and castRayHull(). The
// support, feature and triangle queries do not ask this.
bool answersHullQueries(const TSMesh& mesh)
{
   return mesh.kind() != TSMesh::SkinKind && mesh.kind() != TSMesh::SortedKind;
}
} // namespace

// --- polygon lists -------------------------------------------------------------------------------

bool TSMesh::collectPolys(S32 frame, AbstractPolyList* list, U32& surfaceKey, TSMaterialList* materials)
{
   if (!answersHullQueries(*this))
      return false;
   const FrameVertices verts(*this, frame);
   // base turns a frame index into an index of the list, which may already hold other vertices;
   // added is how many this call put there. With vertsPerFrame 0 it stays 0 and every triangle
   // below is skipped.
   U32 base = 0;
   U32 added = 0;
   if (vertsPerFrame != 0)
   {
      OptimizedPolyList* optimized = dynamic_cast<OptimizedPolyList*>(list);
      if (optimized)
      {
         base = optimized->mVertexList.size();
         const bool withUV2 = carriesUV2();
         for (U32 i = 0; i < verts.count(); i++)
         {
            OptimizedPolyList::VertIndex record;
            record.point = S32(optimized->insertPoint(verts.position(i)));
            record.normal = S32(optimized->insertNormal(verts.normal(i)));
            record.uv0 = S32(optimized->insertUV0(verts.uv(i)));
            record.uv1 = withUV2 ? S32(optimized->insertUV1(verts.uv2(i))) : -1;
            optimized->appendVertexRecord(record);
         }
      }
      else
      {
         for (U32 i = 0; i < verts.count(); i++)
         {
            // Only the first index returned is kept, so the list has to number the vertices of
            // this loop consecutively.
            const U32 index = list->appendVertexWithNormal(verts.position(i), verts.normal(i));
            if (i == 0)
               base = index;
         }
      }
      added = verts.count();
   }

   forEachTriangle(
       [&](U32 a, U32 b, U32 c, U32 prim)
       {
          if (a >= added || b >= added || c >= added)
             return;
          // The key goes up through the caller's reference, once for each polygon sent; a skipped
          // triangle uses none.
          list->startPoly(materialOf(materials, drawPrims[prim].material()), surfaceKey++);
          list->appendPolyIndex(base + a);
          list->appendPolyIndex(base + b);
          list->appendPolyIndex(base + c);
          list->setPolyPlaneFromVertices(base + a, base + b, base + c);
          list->finishPoly();
       });
   return true;
}

// --- convex features and support ----------------------------------------------------------------

void TSMesh::collectFeatures(S32 frame, const MatrixF& matrix, const Point3F&, ConvexFeatureSet* feature)
{
   // The set may already hold features, so base is added to every index of this mesh. The vertices
   // all go in before the first face, which reads the transformed positions back for its normal.
   const FrameVertices verts(*this, frame);
   const U32 base = feature->mVertexList.size();
   for (U32 i = 0; i < verts.count(); i++)
      feature->mVertexList.push_back(matrix.mulP(verts.position(i)));

   auto addEdge = [feature](U32 x, U32 y)
   {
      // The smaller index is stored first, so 7-3 and 3-7 count as one edge. Triangles (0, 1, 2)
      // and (2, 1, 3) share the edge 1-2 and leave five edges, not six.
      ConvexFeatureSet::Edge edge;
      edge.vertex[0] = std::min(x, y);
      edge.vertex[1] = std::max(x, y);
      for (const ConvexFeatureSet::Edge& other : feature->mEdgeList)
         if (other.vertex[0] == edge.vertex[0] && other.vertex[1] == edge.vertex[1])
            return;
      feature->mEdgeList.push_back(edge);
   };
   forEachTriangle(
       [&](U32 a, U32 b, U32 c, U32)
       {
          if (!verts.holds(a, b, c))
             return;
          a += base;
          b += base;
          c += base;
          const Vector<Point3F>& v = feature->mVertexList;
          ConvexFeatureSet::Face face;
          face.normal = unitOrUp(mCross(v[a] - v[b], v[c] - v[b]));
          face.vertex[0] = a;
          face.vertex[1] = b;
          face.vertex[2] = c;
          feature->mFaceList.push_back(face);
          addEdge(a, b);
          addEdge(b, c);
          addEdge(a, c);
       });
}

// bestDot and point change only when a vertex beats the bestDot passed in, so a caller can run
// several meshes in turn and keep the furthest point. On equal dots the earlier vertex stays.
void TSMesh::supportPoint(S32 frame, const Point3F& direction, F32& bestDot, Point3F& point)
{
   const FrameVertices verts(*this, frame);
   if (verts.count() == 0)
      return;
   // Reused between calls (main thread only), so the hot path allocates nothing.
   static Vector<F32> dots;
   dots.setSize(verts.count());
   // A bound view without data has a count of 0 and has already returned above, so its pointer is
   // not used here.
   if (vertexView.bound)
      gMathRoutines.point3FBulkDot(&direction, vertexView.vertex(verts.first()), verts.count(),
                                   U32(vertexView.stride), dots.address());
   else
      gMathRoutines.point3FBulkDot(&direction, positions.address() + verts.first(), verts.count(),
                                   sizeof(Point3F), dots.address());
   S32 best = -1;
   for (U32 i = 0; i < verts.count(); i++)
      if (dots[i] > bestDot)
      {
         bestDot = dots[i];
         best = S32(i);
      }
   if (best >= 0)
      point = verts.position(U32(best));
}

// --- hull planes ---------------------------------------------------------------------------------

bool TSMesh::addHullPlane(U32 a, U32 b, U32 c)
{
   // The indices count from the start of the mesh; buildHullPlanes() adds the frame's first vertex
   // before calling. False means that no plane was added, be it for a bad index, a tiny triangle
   // or a duplicate, and the caller then stores no material either.
   const U32 available = vertexView.bound ? std::min(vertexCount, vertexView.count) : positions.size();
   if (a >= available || b >= available || c >= available || (vertexView.bound && !vertexView.data))
      return false;
   auto at = [this](U32 i)
   {
      if (!vertexView.bound)
         return positions[i];
      Point3F p;
      std::memcpy(&p, vertexView.vertex(i), 12);
      return p;
   };
   const Point3F pa = at(a), pb = at(b), pc = at(c);
   // The three products, one from each corner, are equal in exact arithmetic. Rounding makes them
   // differ on thin triangles, and the longest is kept.
   const Point3F candidates[3] = {mCross(pc - pa, pb - pa), mCross(pa - pb, pc - pb),
                                  mCross(pb - pc, pa - pc)};
   U32 pick = 0;
   for (U32 i = 1; i < 3; i++)
      if (candidates[i].lenSquared() > candidates[pick].lenSquared())
         pick = i;
   Point3F normal = candidates[pick];
   // The length is twice the triangle's area, so triangles under about 0.00005 square units give
   // no plane and normalize() never sees a near-zero vector.
   if (normal.lenSquared() < 1e-8f)
      return false;
   normal.normalize();
   const F32 constant = mDot(normal, pa);
   // A plane is a duplicate when its normal is within about 8 degrees (cosine 0.99) and its
   // distance within 0.01 of a stored one, so the two triangles of a flat quad give one plane.
   for (U32 i = 0; i < hullNormals.size(); i++)
      if (mDot(hullNormals[i], normal) > 0.99f && std::fabs(hullDistances[i] - constant) < 0.01f)
         return false;
   hullNormals.push_back(normal);
   hullDistances.push_back(constant);
   return true;
}

bool TSMesh::buildHullPlanes()
{
   // Planes are built once: a non-empty list is kept until releaseCollisionData() clears it.
   if (!hullNormals.empty())
      return true;
   if (!answersHullQueries(*this))
      return false;
   bool result = true;
   hullFramePlanes = 0;
   // Only frames that have vertices: a file may claim any number of frames, and every frame holds
   // a copy of the planes.
   const U32 available = vertexView.bound ? std::min(vertexCount, vertexView.count) : positions.size();
   const S32 frames = vertsPerFrame > 0
                          ? S32(std::min<U64>(U64(std::max(frameCount, 0)), available / U32(vertsPerFrame)))
                          : std::min(frameCount, 1);
   for (S32 f = 0; f < frames; f++)
   {
      const FrameVertices verts(*this, f);
      const U32 firstPlane = hullNormals.size();
      forEachTriangle(
          [&](U32 a, U32 b, U32 c, U32 prim)
          {
             if (!verts.holds(a, b, c))
                return;
             const U32 first = verts.first();
             // Materials are kept for the first frame only. castRayHull() looks them up by a
             // plane's slot within its frame, so all frames share them.
             if (addHullPlane(first + a, first + b, first + c) && f == 0)
                hullMaterials.push_back(drawPrims[prim].material());
          });

      for (U32 p = firstPlane; p < hullNormals.size() && result; p++)
         for (U32 i = 0; i < verts.count(); i++)
            if (mDot(verts.position(i), hullNormals[p]) - hullDistances[p] < 0.01f)
            {
               result = false;
               break;
            }

      if (f == 0)
         hullFramePlanes = S32(hullNormals.size());
      // castRayHull() finds a frame's planes at frame * hullFramePlanes, so every frame must own
      // the same number. If frame 0 gave 5 planes and frame 1 gives 7, there are 12 but 10 wanted;
      // two passes copy plane 4 and then that copy, which makes 7 + 7 = 14.
      auto wanted = [&] { return U64(hullFramePlanes) * U64(f + 1); };
      while (wanted() < hullNormals.size())
      {
         // This frame has more planes than the earlier ones: every earlier frame repeats its last
         // plane (a frame with none takes the plane that follows its slot).
         for (S32 k = f - 1; k >= 0; k--)
         {
            // Going from the last earlier frame to the first keeps the offsets right, as an
            // insertion only moves the planes behind it.
            const U32 at = U32(hullFramePlanes) * U32(k + 1);
            const U32 source = hullFramePlanes > 0 ? at - 1 : at;
            const Point3F normal = hullNormals[source];
            const F32 constant = hullDistances[source];
            hullNormals.insert(at, normal);
            hullDistances.insert(at, constant);
            if (k == 0 && !hullMaterials.empty())
            {
               const U32 material = hullMaterials.last();
               hullMaterials.push_back(material);
            }
         }
         hullFramePlanes++;
      }
      // The opposite case: with 6 planes in frame 0 and 4 in frame 1, the last plane is repeated
      // twice to reach 12.
      while (!hullNormals.empty() && wanted() > hullNormals.size())
      {
         const Point3F normal = hullNormals.last();
         const F32 constant = hullDistances.last();
         hullNormals.push_back(normal);
         hullDistances.push_back(constant);
      }
   }
   return result;
}

// --- segments ------------------------------------------------------------------------------------

bool TSMesh::castRayHull(S32 frame, const Point3F& start, const Point3F& end, RayHitInfo* info,
                         TSMaterialList* materials)
{
   if (!answersHullQueries(*this))
      return false;
   if (hullNormals.empty())
      buildHullPlanes();
   // A frame past the last one gives an empty range and so a miss.
   const U64 firstPlane = U64(std::max(frame, 0)) * U64(std::max(hullFramePlanes, 0));
   const U64 endPlane = std::min<U64>(firstPlane + U64(std::max(hullFramePlanes, 0)), hullNormals.size());

   // Fractions as numerator / denominator with positive denominators, compared crosswise, so a
   // plane parallel to the segment never divides by zero.
   F32 entryNum = -1.0f, entryDen = 100.0f;
   F32 exitNum = 101.0f, exitDen = 100.0f;
   U64 hitPlane = 0;
   bool found = false;
   // A plane that the start lies on takes the class opposite to the last plane's; before the first,
   // that class is entering.
   bool lastEntering = true;
   for (U64 i = firstPlane; i < endPlane; i++)
   {
      const F32 ds = mDot(hullNormals[i], start) - hullDistances[i];
      const F32 de = mDot(hullNormals[i], end) - hullDistances[i];
      // With both ends in front of a plane the segment misses the hull, as the normals point
      // outwards; with both behind, the plane sets no limit.
      if (ds * de > 0.0f)
      {
         if (ds > 0.0f)
            return false;
         continue;
      }
      // The crossing is at ds / (ds - de): ds = 2 and de = -2 give 2 / 4, halfway along. For a
      // segment lying in the plane both values are 0 and neither comparison below changes
      // anything.
      const F32 num = std::fabs(ds);
      const F32 den = std::fabs(ds - de);
      const bool entering = ds > 0.0f ? true : (ds < 0.0f ? false : !lastEntering);
      lastEntering = entering;
      if (entering)
      {
         // The hull is entered at the last entering plane and left at the first leaving one; once
         // the entry lies beyond the exit, the segment passes by.
         if (num * entryDen > entryNum * den)
         {
            if (num * exitDen > exitNum * den)
               return false;
            entryNum = num;
            entryDen = den;
            hitPlane = i;
            found = true;
         }
      }
      else if (num * exitDen < exitNum * den)
      {
         if (num * entryDen < entryNum * den)
            return false;
         exitNum = num;
         exitDen = den;
      }
   }
   // A segment that starts inside the hull crosses no plane inwards, so it reports no hit.
   if (!found)
      return false;
   if (info)
   {
      info->t = entryNum / entryDen;
      info->normal = hullNormals[hitPlane];
      const U64 slot = hitPlane - firstPlane;
      if (materials && materials->size() && slot < hullMaterials.size())
         info->material = materialOf(materials, hullMaterials[slot]);
      info->point = start + (end - start) * info->t;
   }
   return true;
}

bool TSMesh::castRayTriangles(S32 frame, const Point3F& start, const Point3F& end, RayHitInfo* info,
                              TSMaterialList* materials)
{
   if (vertsPerFrame <= 0 || vertexCount == 0 || drawPrims.empty())
      return false;
   const FrameVertices verts(*this, frame);
   const Point3F direction = end - start;
   F32 best = 0.0f;
   bool found = false;
   U32 hit[3] = {0, 0, 0};
   U32 hitMaterial = 0;
   forEachTriangle(
       [&](U32 a, U32 b, U32 c, U32 prim)
       {
          if (!verts.holds(a, b, c))
             return;
          F32 t;
          Point2F barycentric;
          if (!intersectRayTriangle(start, direction, verts.position(a), verts.position(b), verts.position(c),
                                    t, barycentric))
             return;
          // Keeps the nearest hit; on equal t the earlier triangle stays.
          if (found && !(t < best))
             return;
          best = t;
          found = true;
          hit[0] = a;
          hit[1] = b;
          hit[2] = c;
          hitMaterial = drawPrims[prim].material();
       });
   if (!found)
      return false;
   if (info)
   {
      const Point3F v1 = verts.position(hit[0]), v2 = verts.position(hit[1]), v3 = verts.position(hit[2]);
      // Worked out only for the nearest triangle, and again from another corner when the product
      // is very short. The side it faces depends on the winding, not on the segment's direction.
      Point3F normal = mCross(v3 - v1, v2 - v1);
      if (normal.lenSquared() < 0.001f)
         normal = mCross(v1 - v2, v3 - v2);
      if (normal.lenSquared() < 0.001f)
         normal = mCross(v2 - v3, v1 - v3);
      info->t = best;
      info->normal = unitOrUp(normal);
      info->material = materialOf(materials, hitMaterial);
      info->point = start + direction * best;
   }
   return true;
}

// The next castRayHull() builds the planes again. The lists must be cleared together:
// buildHullPlanes() appends to them, so materials left over would shift every slot.
void TSMesh::releaseCollisionData()
{
   releaseOpcodeCollision();
   hullNormals.clear();
   hullDistances.clear();
   hullMaterials.clear();
   hullFramePlanes = 0;
}
