// The mesh side of the shared vertex data: tangent frames, packing the vectors into the mesh's slice
// of the shape's vertex array, reading them back, bounds, triangle counts and the records and 16-bit
// indices the mesh writes into the shape's index buffer.

#include "console/console.h"
#include "core/util/swizzle.h"
#include "gfx/gfxDevice.h"
#include "ts/tsMesh.h"

#include <algorithm>
#include <cmath>

namespace
{
/// Colours go into the vertex in the device's byte order (RGBA without a device).
void toDeviceColor(const ColorI& color, U8* out)
{
   // Listing the channels by name fixes the order as RGBA, whatever the layout of ColorI.
   const U8 rgba[4] = {color.red, color.green, color.blue, color.alpha};
   if (const Swizzle<U8, 4>* swizzle = GFXDevice::deviceSwizzle32())
      swizzle->toBuffer(out, rgba, 4);
   else
      std::memcpy(out, rgba, 4);
}

/// The device orders are their own inverses (identity, or red and blue exchanged).
ColorI fromDeviceColor(const U8* in)
{
   U8 rgba[4];
   if (const Swizzle<U8, 4>* swizzle = GFXDevice::deviceSwizzle32())
      swizzle->toBuffer(rgba, in, 4);
   else
      std::memcpy(rgba, in, 4);
   return ColorI(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void putPoint(U8* at, const Point3F& p)
{
   // A byte copy works at any alignment; it relies on Point3F being three tightly packed floats.
   std::memcpy(at, &p, 12);
}

Point3F getPoint(const U8* at)
{
   Point3F p;
   std::memcpy(&p, at, 12);
   return p;
}
} // namespace

// Each triangle adds the directions in which its texture coordinates grow to its three corners;
// each vertex then turns its sums into a unit tangent perpendicular to its normal, plus a sign.
// With no points, or a different number of normals, the existing frames are left untouched.
void TSMesh::generateTangents(const Vector<Point3F>& points, const Vector<Point3F>& pointNormals)
{
   if (points.empty() || pointNormals.size() != points.size())
      return;
   const U32 count = points.size();
   Vector<Point3F> sSums;
   Vector<Point3F> tSums;
   sSums.setSize(count);
   tSums.setSize(count);

   auto addTriangle = [&](U32 a, U32 b, U32 c)
   {
      if (a >= count || b >= count || c >= count)
         return;
      const Point2F uv0 = a < uvs.size() ? uvs[a] : Point2F();
      const Point2F uv1 = b < uvs.size() ? uvs[b] : Point2F();
      const Point2F uv2 = c < uvs.size() ? uvs[c] : Point2F();
      const F32 s1 = uv1.x - uv0.x;
      const F32 t1 = uv1.y - uv0.y;
      const F32 s2 = uv2.x - uv0.x;
      const F32 t2 = uv2.y - uv0.y;
      // r is twice the signed area of the triangle in texture space. Tiny values are pushed out to
      // 0.0001 with their sign kept, so unmapped triangles do not divide by zero and mirrored ones
      // stay mirrored.
      F32 r = s1 * t2 - s2 * t1;
      if (std::fabs(r) < 1e-4f)
         r = r < 0.0f ? -1e-4f : 1e-4f;
      const Point3F e1 = points[b] - points[a];
      const Point3F e2 = points[c] - points[a];
      // With texture corners (0,0), (1,0) and (0,1), r is 1 and the two directions are simply the
      // edges e1 and e2.
      const Point3F sDir = (e1 * t2 - e2 * t1) / r;
      const Point3F tDir = (e2 * s1 - e1 * s2) / r;
      for (U32 v : {a, b, c})
      {
         sSums[v] += sDir;
         tSums[v] += tDir;
      }
   };

   for (const TSPrimitive& p : drawPrims)
   {
      // Added in 64 bits so that a large start and count cannot wrap round and pass the test.
      if (U64(p.firstIndex) + p.indexCount > indexList.size())
         continue;
      const U32* e = indexList.address() + p.firstIndex;
      // Lists step by three, strips by one. The odd triangles of a strip are not turned round,
      // because swapping two corners negates both r and the numerators, which leaves the
      // directions the same for any non-zero r.
      if (p.mode() == 0)
         for (U32 k = 0; k + 2 < p.indexCount; k += 3)
            addTriangle(e[k], e[k + 1], e[k + 2]);
      else if (p.mode() == 1 && p.indexCount > 2)
         for (U32 k = 0; k + 2 < p.indexCount; k++)
            addTriangle(e[k], e[k + 1], e[k + 2]);
   }

   tangentFrames.setSize(count);
   for (U32 i = 0; i < count; i++)
   {
      const Point3F& n = pointNormals[i];
      const Point3F& s = sSums[i];
      // Takes away the part of s along the normal, which needs a unit normal: n (0, 0, 1) and s
      // (3, 0, 4) leave (3, 0, 0), normalized to (1, 0, 0).
      Point3F tangent = s - n * mDot(n, s);
      tangent.normalize();
      // Sums that overflowed (vertices far apart) give no direction.
      if (!std::isfinite(tangent.x) || !std::isfinite(tangent.y) || !std::isfinite(tangent.z))
         tangent.set(0.0f, 0.0f, 1.0f);
      // The sign tells which way the second texture direction runs relative to the cross product
      // of normal and tangent: -1 for mirrored mapping, and +1 when the sums cancel out.
      const F32 w = mDot(mCross(n, s), tSums[i]) < 0.0f ? -1.0f : 1.0f;
      tangentFrames[i] = Point4F(tangent.x, tangent.y, tangent.z, w);
   }
}

void TSMesh::writePackedVertices(const Vector<Point3F>& points, const Vector<Point3F>& pointNormals)
{
   // Runs before the early return, so the tangent frames are refreshed even when the mesh has no
   // slice to write to.
   generateTangents(points, pointNormals);
   if (vertexCount == 0 || !vertexView.data)
      return;
   const bool withColors = carriesColors();
   const bool withUV2 = carriesUV2();
   std::memset(vertexView.data, 0, size_t(vertexSize) * vertexCount);
   for (U32 i = 0; i < vertexCount; i++)
   {
      U8* v = vertexView.vertex(i);
      // Only what the vectors cover is written; the zeroed slice keeps the rest.
      if (i < points.size())
         putPoint(v, points[i]);
      if (i < pointNormals.size())
         putPoint(v + 16, pointNormals[i]);
      if (i < tangentFrames.size())
      {
         const Point4F& t = tangentFrames[i];
         // The sign fills the four bytes between position and normal. The fixed layout is position
         // at 0, sign at 12, normal at 16, tangent at 28 and texture coordinate at 40;
         // importVertexData reads by the same offsets, so the two must change together.
         std::memcpy(v + 12, &t.w, 4);
         putPoint(v + 28, Point3F(t.x, t.y, t.z));
      }
      if (i < uvs.size())
         std::memcpy(v + 40, &uvs[i], 8);
      // Second texture coordinate and colour share one block, eight bytes and then four, which is
      // why either flag leads here. Offset 0 means there is no block, since the position lives
      // there.
      if ((withColors || withUV2) && vertexView.uv2Offset)
      {
         if (withUV2 && i < uvs2.size())
            std::memcpy(v + vertexView.uv2Offset, &uvs2[i], 8);
         if (withColors && i < vertexColors.size())
            toDeviceColor(vertexColors[i], v + vertexView.uv2Offset + 8);
      }
      if (vertexView.boneOffset)
      {
         const F32 one = 1.0f;
         std::memcpy(v + vertexView.boneOffset + 4, &one, 4);
      }
   }
}

void TSMesh::packVertexData()
{
   // A bound mesh may have dropped its vectors already; packing again would zero the slice and
   // have nothing to refill it with.
   if (vertexView.bound)
      return;
   writePackedVertices(positions, normals);
}

void TSMesh::importVertexData(const TSMesh& source)
{
   if (&source != this)
   {
      positions = source.positions;
      uvs = source.uvs;
      normals = source.normals;
      vertexColors = source.vertexColors;
      uvs2 = source.uvs2;
   }
   // Vectors win over packed data; the unpacking below runs only when the source had no positions
   // to copy.
   if (!positions.empty())
      return;

   const bool withColors = source.carriesColors();
   const bool withUV2 = source.carriesUV2();
   positions.setSize(source.vertexCount);
   uvs.setSize(source.vertexCount);
   normals.setSize(source.vertexCount);
   // The packed block holds both values, so both vectors are sized when either flag is set, and
   // the one that was not in use receives whatever the block contains.
   if (withColors || withUV2)
   {
      vertexColors.setSize(source.vertexCount);
      uvs2.setSize(source.vertexCount);
   }
   // The source's own count: a new copy has none of its own yet.
   const TSMeshVertexArray& view = source.vertexView;
   // Limited by the view as well as the count, so a missing or shorter slice is not read past its
   // end.
   const U32 readable = view.data ? std::min(source.vertexCount, view.count) : 0;
   for (U32 i = 0; i < readable; i++)
   {
      const U8* v = view.vertex(i);
      positions[i] = getPoint(v);
      std::memcpy(&uvs[i], v + 40, 8);
      normals[i] = getPoint(v + 16);
      if ((withColors || withUV2) && view.uv2Offset)
      {
         vertexColors[i] = fromDeviceColor(v + view.uv2Offset + 8);
         std::memcpy(&uvs2[i], v + view.uv2Offset, 8);
      }
   }
}

void TSMesh::readPointsAndNormals(Vector<Point3F>& points, Vector<Point3F>& pointNormals) const
{
   points.clear();
   pointNormals.clear();
   // Packed vertices are read only when the mesh is bound and its position vector is empty;
   // otherwise the vectors are the source, even if they are empty too.
   if (!positions.empty() || !vertexView.bound)
   {
      points = positions;
      pointNormals = normals;
      // A mesh read without normals (or with fewer) shows zero-length ones.
      pointNormals.setSize(points.size());
      for (U32 i = normals.size(); i < points.size(); i++)
         pointNormals[i] = Point3F(0, 0, 0);
      return;
   }
   const U32 readable = vertexView.data ? std::min(vertexCount, vertexView.count) : 0;
   points.setSize(readable);
   pointNormals.setSize(readable);
   for (U32 i = 0; i < readable; i++)
   {
      const U8* v = vertexView.vertex(i);
      points[i] = getPoint(v);
      pointNormals[i] = getPoint(v + 16);
   }
}

void TSMesh::prepareForEditing()
{
   // Must come before the resets below: the import reads the packed vertices using vertexCount,
   // which is about to become zero.
   if (vertexView.bound && positions.empty())
      importVertexData(*this);
   vertexView.bound = false;
   vertexOffset = 0;
   vertexSize = 0;
   vertexCount = 0;
   setFlag(FlagColors, !vertexColors.empty());
   setFlag(FlagUV2, !uvs2.empty());
}

void TSMesh::dropSourceArrays()
{
   if (positions.empty())
      return;
   // The flags have to be set while the vectors still exist, because afterwards their sizes no
   // longer tell whether the mesh had colours or second coordinates.
   setFlag(FlagColors, !vertexColors.empty());
   setFlag(FlagUV2, !uvs2.empty());
   positions.freeStorage();
   normals.freeStorage();
   tangentFrames.freeStorage();
   uvs.freeStorage();
   uvs2.freeStorage();
   vertexColors.freeStorage();
}

U32 TSMesh::countTriangles() const
{
   U32 total = 0;
   for (const TSPrimitive& p : drawPrims)
   {
      switch (p.mode())
      {
      case 0:
         total += p.indexCount / 3;
         break;
      case 1:
         if (U64(p.firstIndex) + p.indexCount > indexList.size())
            break;
         for (U32 k = 0; k + 2 < p.indexCount; k++)
         {
            const U32* e = indexList.address() + p.firstIndex + k;
            // Triangles that repeat an index, as used to join strips, cover no area and are left
            // out: indices 0, 1, 2, 2, 3 count as one triangle, not three.
            if (e[0] != e[1] && e[1] != e[2] && e[0] != e[2])
               total++;
         }
         break;
      case 2:
         // The guard keeps the unsigned subtraction from wrapping when there are fewer than two
         // indices.
         total += p.indexCount >= 2 ? p.indexCount - 2 : 0;
         break;
      default:
         break;
      }
   }
   return total;
}

void TSMesh::measureBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* centerOut,
                           F32* radiusOut) const
{
   const U8* base = nullptr;
   U64 stride = 12;
   U32 first = 0;
   U32 count = 0;
   // The stride starts at 12 for the tightly packed vector; packed vertices use the stride of
   // their view, with the position at its start in both cases.
   const bool fromVectors = !positions.empty() || !vertexView.bound || vertexView.count == 0;
   const U32 available = fromVectors ? positions.size() : std::min(vertexCount, vertexView.count);
   if (fromVectors)
      base = reinterpret_cast<const U8*>(positions.address());
   else
   {
      base = vertexView.data;
      stride = vertexView.stride;
   }
   if (frame < 0)
      count = available;
   else
   {
      // A frame past the end gives a count of zero and a partial last frame is cut short: with 250
      // vertices at 100 a frame, frame 2 starts at 200 and takes 50.
      const U64 start = U64(frame) * U64(std::max(vertsPerFrame, 0));
      first = U32(std::min<U64>(start, available));
      count = std::min<U32>(U32(std::max(vertsPerFrame, 0)), available - first);
   }

   if (!base || count == 0)
   {
      // Without vertices the result is a zero box at the origin, not the inside-out box that the
      // loop below starts from.
      box = Box3F(Point3F(0, 0, 0), Point3F(0, 0, 0));
      if (centerOut)
         *centerOut = Point3F(0, 0, 0);
      if (radiusOut)
         *radiusOut = 0.0f;
      return;
   }
   box.minExtents.set(1e31f, 1e31f, 1e31f);
   box.maxExtents.set(-1e31f, -1e31f, -1e31f);
   // The transformed points are kept because the radius is measured from the box centre, which is
   // known only after all of them have been visited.
   Vector<Point3F> moved;
   moved.setSize(count);
   for (U32 i = 0; i < count; i++)
   {
      moved[i] = transform.mulP(getPoint(base + (first + i) * stride));
      box.extend(moved[i]);
   }
   const Point3F middle = box.getCenter();
   if (centerOut)
      *centerOut = middle;
   if (radiusOut)
   {
      F32 largest = 0.0f;
      for (const Point3F& p : moved)
         largest = std::max(largest, (p - middle).lenSquared());
      *radiusOut = std::sqrt(largest);
   }
}

void TSMesh::measureBounds()
{
   // Frame -1 takes the vertices of every frame, so the stored bounds hold for the whole animation
   // of the mesh.
   measureBounds(MatrixF::Identity, bounds, -1, &center, &radius);
}

// The caller supplies room for one record per primitive and one 16-bit index per entry of
// indexList, and must place those indices at firstIndex in the shared buffer, since the records'
// start positions count from there.
void TSMesh::fillPrimitiveRecords(U32 firstVertex, U32 firstIndex, GFXPrimitive* records, U16* indices)
{
   for (U32 i = 0; i < drawPrims.size(); i++)
   {
      const TSPrimitive& p = drawPrims[i];
      GFXPrimitive& record = records[i];
      record = GFXPrimitive();
      record.type = p.mode() == 1 ? GFXTriangleStrip : GFXTriangleList;
      record.startIndex = firstIndex + p.firstIndex;
      const bool inList = U64(p.firstIndex) + p.indexCount <= indexList.size();
      // Rounds the first index down to a multiple of 65536 and moves the start vertex there. Index
      // 70000 gives base 65536 and is stored as 4464, and the two add up to 70000 again.
      const U32 base = inList && p.indexCount ? indexList[p.firstIndex] & ~0xFFFFu : 0;
      record.startVertex = firstVertex + base;
      record.minIndex = 0;
      // The count is what remains after the base, at most one window: 100000 vertices with base
      // 65536 leave 34464. A base past the end gives zero rather than wrapping.
      record.numVertices = base < vertexCount ? std::min<U32>(vertexCount - base, WindowSize) : 0;
      if (p.mode() == 0)
         record.numPrimitives = p.indexCount / 3;
      else if (p.mode() == 1)
         record.numPrimitives = p.indexCount >= 2 ? p.indexCount - 2 : 0;

      // A primitive whose indices leave the window of its first index, or reach past the vertices,
      // would fetch the wrong vertices: it draws nothing.
      bool addressable = inList && p.mode() <= 1;
      for (U32 k = 0; addressable && k < p.indexCount; k++)
      {
         const U32 index = indexList[p.firstIndex + k];
         // The first comparison protects the subtraction after it, which would wrap for an index
         // below the base.
         addressable = index >= base && index - base < WindowSize && index < vertexCount;
      }
      // A primitive that has nothing to draw is left alone, so it does not cause the warning,
      // which is given once per mesh.
      if (!addressable && record.numPrimitives)
      {
         record.numPrimitives = 0;
         if (!mWindowWarned)
            Con::warnPrintf(
                "TSMesh::fillPrimitiveRecords - a primitive reaches outside the 65536 vertices of "
                "its window or past the mesh's vertices; it is not drawn");
         mWindowWarned = true;
      }
   }
   for (U32 i = 0; i < indexList.size(); i++)
      indices[i] = U16(indexList[i]);
}
