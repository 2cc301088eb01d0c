#pragma once

// The collision kit: AABB-tree models over an indexed triangle mesh, with box queries (every
// triangle touching an axis-aligned box, in ascending triangle order) and ray queries (the closest
// triangle along a ray within a length, back faces optionally culled).
//
// The mesh is described, not copied: the caller keeps its triangle and point arrays alive and
// unchanged for as long as a model built over them is used. Triangles are three 32-bit point
// indices and a 32-bit material (16 bytes); points are three floats (12 bytes). A model never
// reorders the caller's triangles: every index it reports is a position in the caller's array.

#include <cstdint>
#include <vector>

namespace Opcode
{
struct Point
{
   float x = 0.0f;
   float y = 0.0f;
   float z = 0.0f;
};

struct IndexedTriangle
{
   uint32_t vRef[3] = {0, 0, 0};
   uint32_t material = 0;
};

static_assert(sizeof(Point) == 12, "points are three packed floats");
static_assert(sizeof(IndexedTriangle) == 16, "triangles are four packed words");

/// The arrays a model is built over.
class MeshInterface
{
public:
   void setTriangles(const IndexedTriangle* triangles, uint32_t count)
   {
      mTriangles = triangles;
      mTriangleCount = count;
   }
   void setPoints(const Point* points, uint32_t count)
   {
      mPoints = points;
      mPointCount = count;
   }
   const IndexedTriangle* triangles() const { return mTriangles; }
   const Point* points() const { return mPoints; }
   uint32_t triangleCount() const { return mTriangleCount; }
   uint32_t pointCount() const { return mPointCount; }
   /// Every triangle names points the mesh has, and every point is finite.
   bool isValid() const;
   /// The three corners of a triangle (the index must be below triangleCount).
   void corners(uint32_t triangle, Point& a, Point& b, Point& c) const;

private:
   const IndexedTriangle* mTriangles = nullptr;
   const Point* mPoints = nullptr;
   uint32_t mTriangleCount = 0;
   uint32_t mPointCount = 0;
};

struct BuildSettings
{
   /// Triangles per leaf, at least 1.
   uint32_t leafTriangles = 1;
};

/// The AABB tree of one mesh.
class Model
{
public:
   /// Builds the tree over the mesh's triangles. False, leaving the model empty, when the mesh has
   /// no triangle, names a point it does not have, or holds a point that is not finite.
   bool build(const MeshInterface& mesh, const BuildSettings& settings = BuildSettings());
   bool hasTree() const { return !mNodes.empty(); }
   void clear();
   const MeshInterface& mesh() const { return mMesh; }

   struct Node
   {
      float min[3];
      float max[3];
      /// Leaves: the first entry of 'order' and a count; inner nodes: the second child (the first
      /// follows the node) and a count of 0.
      uint32_t first;
      uint32_t count;
   };
   const std::vector<Node>& nodes() const { return mNodes; }
   /// Triangle indices in leaf order.
   const std::vector<uint32_t>& order() const { return mOrder; }

   /// The tree rays walk: the binary tree folded into nodes of up to four children, whose boxes a
   /// ray tests side by side, over leaves of triangles packed four at a time.
   struct alignas(16) WideNode
   {
      /// The children's boxes, axis by axis.
      float min[3][4];
      float max[3][4];
      /// Inner children: a wide node's index; leaves: kLeaf plus the first packet. kEmpty fills
      /// the slots of a node with fewer children.
      uint32_t child[4];
      /// Leaves: how many packets they hold.
      uint32_t packets[4];
   };
   static const uint32_t kLeaf = 0x80000000u;
   static const uint32_t kEmpty = 0xFFFFFFFFu;
   /// Four triangles as the corner a and the edges b - a and c - a, axis by axis; slots past a
   /// leaf's last triangle are all zero and never hit.
   struct alignas(16) TrianglePacket
   {
      float a[3][4];
      float e1[3][4];
      float e2[3][4];
      uint32_t id[4];
   };
   const std::vector<WideNode>& wideNodes() const { return mWide; }
   const std::vector<TrianglePacket>& packets() const { return mPackets; }

private:
   uint32_t buildNode(uint32_t begin, uint32_t end, const std::vector<Point>& centres, uint32_t leafSize,
                      uint32_t depth);
   void buildWide();
   uint32_t foldNode(uint32_t node, const std::vector<uint32_t>& rangeBegin, const std::vector<uint32_t>& rangeEnd);
   uint32_t packLeaf(uint32_t begin, uint32_t end);

   MeshInterface mMesh;
   std::vector<Node> mNodes;
   std::vector<uint32_t> mOrder;
   std::vector<WideNode> mWide;
   std::vector<TrianglePacket> mPackets;
};

/// One reported triangle: its index, the distance along the ray and the barycentric pair (u, v)
/// that places the hit at a + u (b - a) + v (c - a).
struct CollisionFace
{
   uint32_t faceId = 0;
   float distance = 0.0f;
   float u = 0.0f;
   float v = 0.0f;
};

class CollisionFaces
{
public:
   void reset() { mFaces.clear(); }
   void add(const CollisionFace& face) { mFaces.push_back(face); }
   uint32_t count() const { return uint32_t(mFaces.size()); }
   const CollisionFace* faces() const { return mFaces.data(); }

private:
   std::vector<CollisionFace> mFaces;
};

struct Ray
{
   Point origin;
   /// Unit length.
   Point direction;
};

class RayCollider
{
public:
   /// Report only the nearest triangle (ties: the lowest index); otherwise every triangle hit, in
   /// ascending index order.
   void setClosestHit(bool on) { mClosestHit = on; }
   /// Skip triangles seen from behind (the ray's direction along their normal (b - a) x (c - a)).
   void setCulling(bool on) { mCulling = on; }
   /// Hits farther than this along the ray are not reported.
   void setMaxDist(float distance) { mMaxDist = distance; }
   /// Accepted for callers that switch them; this collider always tests triangles exactly and
   /// stops at nothing but the distance.
   void setFirstContact(bool) {}
   void setPrimitiveTests(bool) {}

   /// Fills 'faces' (emptied first); false when the model has no tree.
   bool collide(const Ray& ray, const Model& model, CollisionFaces& faces) const;

   /// The test every query uses: a hit at 0 <= distance <= maxDist with barycentrics (u, v).
   static bool intersectTriangle(const Ray& ray, const Point& a, const Point& b, const Point& c, bool cull,
                                 float maxDist, float& distance, float& u, float& v);

private:
   bool mClosestHit = true;
   bool mCulling = false;
   float mMaxDist = 3.402823466e+38f;
};

/// A box given as a centre and half-extents.
struct AABB
{
   Point centre;
   Point extents;
};

class AABBCollider
{
public:
   /// How far a cached query box may be from the next before the cache is dropped; accepted, the
   /// collider keeps no cache.
   void setCacheCoefficient(float coefficient) { mCacheCoefficient = coefficient; }
   float cacheCoefficient() const { return mCacheCoefficient; }

   /// Every triangle touching the box (faces and edges count), in ascending index order, into
   /// 'touched' (emptied first). False when the model has no tree.
   bool collide(const AABB& box, const Model& model, std::vector<uint32_t>& touched) const;

   /// The test every box query uses (separating axes: the box's three, the triangle's normal and
   /// the nine edge crossings).
   static bool triangleTouchesBox(const Point& boxMin, const Point& boxMax, const Point& a, const Point& b,
                                  const Point& c);

private:
   float mCacheCoefficient = 0.0f;
};
} // namespace Opcode
