/*
 * Collects polygons as indices into shared vertex records, whose attributes are themselves indices
 * into welded lists, and rebuilds face outlines from them on request. A polygon is opened by
 * startPoly or begin, receives its plane and indices, and is closed by finishPoly, with the open
 * one being the last in mPolys. Points, normals and planes are mapped to list space before
 * welding. buildPolyhedron reads the finished lists without changing them.
 */
#include "collision/optimizedPolyList.h"

#include "math/mPolyhedron.h"

#include <cstring>

namespace
{
/// The entry of a welded list matching 'values', or a new one made from 'value'.
template<class T> U32 weldInto(Vector<T>& list, WeldGrid& weld, const T& value, const F32* values, U64& moved)
{
   const S32 match = weld.find(values);
   if (match >= 0)
      return U32(match);
   // The grid numbers entries in insertion order, so the list must gain exactly one element per
   // insert; otherwise the returned indices would point at other values.
   moved += appendDoubling(list, value);
   return weld.insert(values);
}

struct OutlineEdge
{
   // Both ends are indices into the output pointList, in the triangle's winding order.
   U32 from;
   U32 to;
};
} // namespace

bool OptimizedPolyList::VertexKey::operator==(const VertexKey& other) const
{
   // Four S32 values leave no padding, so equal bytes mean equal keys.
   return std::memcmp(values, other.values, sizeof(values)) == 0;
}

size_t OptimizedPolyList::VertexKeyHash::operator()(const VertexKey& key) const
{
   size_t hash = 0;
   for (S32 value : key.values)
      hash = hash * 1000003u ^ size_t(U32(value));
   return hash;
}

// Lists and weld tables are emptied together, since a surviving table entry would hand out indices
// into an emptied list. mElementsMoved keeps counting across clears.
void OptimizedPolyList::clear()
{
   mPoints.clear();
   mNormals.clear();
   mUV0s.clear();
   mUV1s.clear();
   mVertexList.clear();
   mIndices.clear();
   mPlanes.clear();
   mMaterials.clear();
   mPolys.clear();
   mPointWeld.clear();
   mNormalWeld.clear();
   mUV0Weld.clear();
   mUV1Weld.clear();
   mPlaneWeld.clear();
   mVertexWeld.clear();
}

// --- welding inserts ---------------------------------------------------------------------------------

U32 OptimizedPolyList::insertPoint(const Point3F& point)
{
   const Point3F mapped = toListSpace(point);
   const F32 values[3] = {mapped.x, mapped.y, mapped.z};
   return weldInto(mPoints, mPointWeld, mapped, values, mElementsMoved);
}

U32 OptimizedPolyList::insertNormal(const Point3F& normal)
{
   const Point3F mapped = normalToListSpace(normal);
   const F32 values[3] = {mapped.x, mapped.y, mapped.z};
   return weldInto(mNormals, mNormalWeld, mapped, values, mElementsMoved);
}

U32 OptimizedPolyList::insertUV0(const Point2F& uv)
{
   const F32 values[2] = {uv.x, uv.y};
   return weldInto(mUV0s, mUV0Weld, uv, values, mElementsMoved);
}

U32 OptimizedPolyList::insertUV1(const Point2F& uv)
{
   const F32 values[2] = {uv.x, uv.y};
   return weldInto(mUV1s, mUV1Weld, uv, values, mElementsMoved);
}

U32 OptimizedPolyList::insertPlane(const PlaneF& plane)
{
   return insertListPlane(planeToListSpace(plane));
}

U32 OptimizedPolyList::insertListPlane(const PlaneF& plane)
{
   const F32 values[4] = {plane.x, plane.y, plane.z, plane.d};
   return weldInto(mPlanes, mPlaneWeld, plane, values, mElementsMoved);
}

// Compares the four indices exactly, because tolerance was already applied when the attributes
// were welded. Records added by appendVertexRecord do not enter mVertexWeld and are not found
// here; taking the new index from the list size, not from the map, keeps it right when both kinds
// are mixed.
U32 OptimizedPolyList::insertVertex(S32 point, S32 normal, S32 uv0, S32 uv1)
{
   const VertexKey key = {{point, normal, uv0, uv1}};
   auto found = mVertexWeld.find(key);
   if (found != mVertexWeld.end())
      return found->second;
   VertIndex vertex;
   vertex.point = point;
   vertex.normal = normal;
   vertex.uv0 = uv0;
   vertex.uv1 = uv1;
   mElementsMoved += appendDoubling(mVertexList, vertex);
   const U32 index = mVertexList.size() - 1;
   mVertexWeld.emplace(key, index);
   return index;
}

S32 OptimizedPolyList::insertMaterial(MatInstance* material)
{
   if (!material)
      return -1;
   const void* definition = materialOf(material);
   for (U32 i = 0; i < mMaterials.size(); i++)
   {
      const void* other = materialOf(mMaterials[i]);
      // Definitions are compared when both instances have one; otherwise the instance pointers
      // decide.
      if (definition && other ? definition == other : material == mMaterials[i])
         return S32(i);
   }
   mMaterials.push_back(material);
   return S32(mMaterials.size() - 1);
}

// --- polygons ----------------------------------------------------------------------------------------

U32 OptimizedPolyList::appendVertex(const Point3F& point)
{
   const U32 pointIndex = insertPoint(point);
   // A fixed normal and zero coordinates fill the record, so a repeated position under the same
   // transform gives the same vertex index.
   const S32 normal = S32(insertNormal(Point3F(0.0f, 0.0f, 1.0f)));
   const S32 uv = S32(insertUV0(Point2F(0.0f, 0.0f)));
   const S32 uv1 = S32(insertUV1(Point2F(0.0f, 0.0f)));
   return insertVertex(S32(pointIndex), normal, uv, uv1);
}

void OptimizedPolyList::startPoly(MatInstance* material, U32 surfaceKey)
{
   Poly poly;
   poly.material = insertMaterial(material);
   // The polygon owns the indices appended from here until finishPoly, so polygons must be filled
   // one at a time.
   poly.vertexStart = mIndices.size();
   poly.surfaceKey = surfaceKey;
   poly.object = mCurrentObject;
   mElementsMoved += appendDoubling(mPolys, poly);
}

void OptimizedPolyList::begin(MatInstance* material, U32 surfaceKey, U32 kind)
{
   startPoly(material, surfaceKey);
   mPolys.last().kind = kind;
}

void OptimizedPolyList::setPolyPlaneFromVertices(U32 a, U32 b, U32 c)
{
   // A vertex that does not exist leaves the polygon without a plane.
   const U32 count = mVertexList.size();
   if (a >= count || b >= count || c >= count)
      return;
   PlaneF plane;
   planeFromPoints(&plane, mPoints[U32(mVertexList[a].point)], mPoints[U32(mVertexList[b].point)],
                   mPoints[U32(mVertexList[c].point)]);
   // The points are in list space already: mapping their plane through the object transform
   // again would move and turn it a second time.
   mPolys.last().plane = S32(insertListPlane(plane));
}

U32 OptimizedPolyList::finishPoly()
{
   Poly& poly = mPolys.last();
   // Until this runs vertexCount is 0, and buildPolyhedron would find no triangles in the polygon.
   poly.vertexCount = mIndices.size() - poly.vertexStart;
   return poly.vertexCount;
}

void OptimizedPolyList::addFullVertex(const Point3F& point, const Point3F& normal, const Point2F& uv0,
                                      const Point2F& uv1)
{
   const S32 p = S32(insertPoint(point));
   const S32 n = S32(insertNormal(normal));
   const S32 t0 = S32(insertUV0(uv0));
   const S32 t1 = S32(insertUV1(uv1));
   const U32 vertex = insertVertex(p, n, t0, t1);
   mElementsMoved += appendDoubling(mIndices, vertex);
}

// --- the polyhedron ----------------------------------------------------------------------------------

bool OptimizedPolyList::buildPolyhedron(Polyhedron& out) const
{
   // Works in four steps: weld the points, cancel the inner edges of each polygon, walk the
   // remaining edges into a loop, then pair the edges of neighbouring faces.
   out.clear();

   // Points closer than the weld tolerance become one; the last such output point is taken.
   Vector<U32> remap(mPoints.size());
   WeldGrid outputWeld(3);
   for (const Point3F& point : mPoints)
   {
      const F32 values[3] = {point.x, point.y, point.z};
      const S32 match = outputWeld.find(values, true);
      if (match >= 0)
         remap.push_back(U32(match));
      else
      {
         out.pointList.push_back(point);
         remap.push_back(outputWeld.insert(values));
      }
   }

   Vector<OutlineEdge> edges;
   Vector<U32> loop;
   Vector<bool> used;
   for (const Poly& poly : mPolys)
   {
      if (poly.plane < 0 || U32(poly.plane) >= mPlanes.size())
         continue;
      PlaneF facePlane = mPlanes[U32(poly.plane)];
      facePlane.neg();
      // Faces are numbered by planes written, not by polygon: if polygon 1 of 0, 1 and 2 has no
      // plane, polygon 2 becomes face 1.
      const U32 face = out.planeList.size();
      out.planeList.push_back(facePlane);
      // Such a polygon contributes its plane but no edges.
      if (poly.kind > 2)
         continue;

      // Triangle edges seen twice are inner edges; what is left is the outline.
      edges.clear();
      const U32 usable = poly.vertexCount - poly.vertexCount % 3;
      if (poly.vertexStart + usable > mIndices.size())
         return false;
      for (U32 i = 0; i < usable; i += 3)
      {
         U32 corner[3];
         for (U32 k = 0; k < 3; k++)
         {
            const U32 vertex = mIndices[poly.vertexStart + i + k];
            if (vertex >= mVertexList.size() || mVertexList[vertex].point < 0 ||
                U32(mVertexList[vertex].point) >= remap.size())
               return false;
            // Corners are output point indices, so vertices that differ only in normal or texture
            // coordinates still share an edge.
            corner[k] = remap[U32(mVertexList[vertex].point)];
         }
         // For triangles 0,1,2 and 0,2,3 the first leaves 0-1, 1-2 and 2-0; the second's 0-2
         // cancels 2-0 and adds 2-3 and 3-0, so the four sides of the quad remain.
         for (U32 k = 0; k < 3; k++)
         {
            const U32 from = corner[k];
            const U32 to = corner[(k + 1) % 3];
            bool inner = false;
            for (U32 e = 0; e < edges.size(); e++)
               if ((edges[e].from == from && edges[e].to == to) ||
                   (edges[e].from == to && edges[e].to == from))
               {
                  edges.erase(e);
                  inner = true;
                  break;
               }
            if (!inner)
               edges.push_back(OutlineEdge{from, to});
         }
      }
      if (edges.empty())
         continue;

      // Walk the outline: each edge continues where the last one ended, every edge once, back to
      // the start. An outline with a hole or a branch does not close.
      loop.clear();
      used.clear();
      used.setSize(edges.size());
      for (U32 e = 0; e < edges.size(); e++)
         used[e] = false;
      U32 current = 0;
      used[0] = true;
      loop.push_back(edges[0].from);
      for (U32 step = 1; step < edges.size(); step++)
      {
         U32 next = edges.size();
         // Edges are followed only from 'from' to 'to', so the triangles of one polygon must share
         // a winding or the walk fails.
         for (U32 e = 0; e < edges.size() && next == edges.size(); e++)
            if (!used[e] && edges[e].from == edges[current].to)
               next = e;
         if (next == edges.size())
            return false;
         used[next] = true;
         loop.push_back(edges[next].from);
         current = next;
      }
      if (edges[current].to != loop[0])
         return false;

      // The edges are written against the winding: loop 0,1,2,3 gives 0-3, 3-2, 2-1 and 1-0.
      U32 previous = 0;
      for (U32 k = loop.size(); k-- > 0;)
      {
         Polyhedron::Edge edge;
         edge.face[0] = face;
         edge.face[1] = 0;
         edge.vertex[0] = loop[previous];
         edge.vertex[1] = loop[k];
         out.edgeList.push_back(edge);
         previous = k;
      }
   }

   // Each edge meets its twin of the neighbouring face once.
   for (U32 i = 0; i < out.edgeList.size(); i++)
   {
      // Each side was written once per face, so a closed box of six quads has 24 entries before
      // pairing and 12 after it. The later entry gives its face number and is removed; as j is
      // above i, the erase does not shift the element that 'edge' refers to.
      Polyhedron::Edge& edge = out.edgeList[i];
      for (U32 j = i + 1; j < out.edgeList.size(); j++)
      {
         const Polyhedron::Edge& other = out.edgeList[j];
         if ((other.vertex[0] == edge.vertex[0] && other.vertex[1] == edge.vertex[1]) ||
             (other.vertex[0] == edge.vertex[1] && other.vertex[1] == edge.vertex[0]))
         {
            edge.face[1] = other.face[0];
            out.edgeList.erase(j);
            break;
         }
      }
   }
   return true;
}
