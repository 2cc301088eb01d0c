#include "opcode.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace Opcode
{
namespace
{
/// Levels split by the surface-area heuristic; below them medians halve what is left, so a tree is
/// at most 64 + 32 levels deep and the queries' 128-entry stacks cannot overflow.
const uint32_t kSahDepth = 64;
/// The most triangles a subtree may hold to become one leaf of the tree rays walk.
const uint32_t kFoldedLeafTriangles = 8;

inline float axis(const Point& p, int i)
{
   return i == 0 ? p.x : (i == 1 ? p.y : p.z);
}

inline Point sub(const Point& a, const Point& b)
{
   return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline Point cross(const Point& a, const Point& b)
{
   return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float dot(const Point& a, const Point& b)
{
   return a.x * b.x + a.y * b.y + a.z * b.z;
}

bool finite(const Point& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

/// Four floats side by side, and the masks comparing them gives (every bit set where true).
typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Mask4 __attribute__((vector_size(16)));

inline Float4 load4(const float* values)
{
   Float4 out;
   std::memcpy(&out, values, sizeof(out));
   return out;
}

inline Float4 splat4(float value)
{
   return Float4{value, value, value, value};
}

inline uint32_t bitsOf(Mask4 mask)
{
#if defined(__SSE__)
   return uint32_t(__builtin_ia32_movmskps(Float4(mask)));
#else
   return uint32_t(mask[0] != 0) | uint32_t(mask[1] != 0) << 1 | uint32_t(mask[2] != 0) << 2 |
          uint32_t(mask[3] != 0) << 3;
#endif
}

/// What the box and triangle tests need of a ray, worked out once a ray: per axis its origin, its
/// direction and its inverse direction in every lane, whether it runs parallel to the axis (an
/// infinite inverse) and which of a node's planes it meets first.
struct RayLanes
{
   Float4 origin[3];
   Float4 direction[3];
   Float4 inverse[3];
   bool parallel[3];
   /// Where a wide node's planes of each axis start, counted in floats from its first minimum: the
   /// side the ray meets first (the low one when it runs up the axis), then the other. A parallel
   /// ray takes the minima as near and the maxima as far.
   uint32_t nearPlane[3];
   uint32_t farPlane[3];

   explicit RayLanes(const Ray& ray)
   {
      const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
      const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
      for (int i = 0; i < 3; i++)
      {
         const float inverseDirection = 1.0f / d[i];
         origin[i] = splat4(o[i]);
         direction[i] = splat4(d[i]);
         inverse[i] = splat4(inverseDirection);
         parallel[i] = !std::isfinite(inverseDirection);
         const bool negative = inverseDirection < 0.0f && !parallel[i];
         nearPlane[i] = uint32_t(negative ? 12 + 4 * i : 4 * i);
         farPlane[i] = uint32_t(negative ? 4 * i : 12 + 4 * i);
      }
   }
};

/// Which of a wide node's four child boxes the ray enters before 'limit' (a bit a child) and the
/// entry distances. Node boxes are built widened a little so that a triangle hit on the box's
/// surface is never lost to rounding; the far side is widened by a relative step as well. A ray
/// parallel to an axis is inside or outside every slab of that axis for its whole length.
static_assert(offsetof(Model::WideNode, max) == 12 * sizeof(float), "the maxima follow the minima");

template <bool anyParallel>
uint32_t enterChildren(const Model::WideNode& node, const RayLanes& ray, float limit, Float4& entry)
{
   Float4 near = splat4(0.0f);
   Float4 far = splat4(limit);
   Mask4 inside = Mask4{-1, -1, -1, -1};
   const float* planes = node.min[0];
   for (int i = 0; i < 3; i++)
   {
      const Float4 lo = load4(planes + ray.nearPlane[i]);
      const Float4 hi = load4(planes + ray.farPlane[i]);
      if (anyParallel && ray.parallel[i])
      {
         inside &= (ray.origin[i] >= lo) & (ray.origin[i] <= hi);
         continue;
      }
      const Float4 t0 = (lo - ray.origin[i]) * ray.inverse[i];
      const Float4 t1 = (hi - ray.origin[i]) * ray.inverse[i] * splat4(1.0f + 1e-5f);
      near = near < t0 ? t0 : near;
      far = t1 < far ? t1 : far;
   }
   inside &= near <= far;
   entry = near;
   return bitsOf(inside);
}

/// The triangle test of RayCollider::intersectTriangle on four triangles at once, operation for
/// operation, so that every lane gives the same bits the single test gives. The hit lanes come back
/// as bits, with their distances and barycentrics.
uint32_t hitPacket(const Model::TrianglePacket& packet, const RayLanes& ray, bool cull, float maxDist,
                   Float4& distance, Float4& u, Float4& v)
{
   const Float4 e1x = load4(packet.e1[0]), e1y = load4(packet.e1[1]), e1z = load4(packet.e1[2]);
   const Float4 e2x = load4(packet.e2[0]), e2y = load4(packet.e2[1]), e2z = load4(packet.e2[2]);
   const Float4 &dx = ray.direction[0], &dy = ray.direction[1], &dz = ray.direction[2];
   const Float4 px = dy * e2z - dz * e2y;
   const Float4 py = dz * e2x - dx * e2z;
   const Float4 pz = dx * e2y - dy * e2x;
   const Float4 det = e1x * px + e1y * py + e1z * pz;
   Mask4 ok = cull ? Mask4(det > 0.0f) : Mask4(det != 0.0f);
   if (!bitsOf(ok))
      return 0;
   const Float4 inverse = splat4(1.0f) / det;
   const Float4 sx = ray.origin[0] - load4(packet.a[0]);
   const Float4 sy = ray.origin[1] - load4(packet.a[1]);
   const Float4 sz = ray.origin[2] - load4(packet.a[2]);
   const Float4 uu = (sx * px + sy * py + sz * pz) * inverse;
   ok &= (uu >= 0.0f) & (uu <= 1.0f);
   if (!bitsOf(ok))
      return 0;
   const Float4 qx = sy * e1z - sz * e1y;
   const Float4 qy = sz * e1x - sx * e1z;
   const Float4 qz = sx * e1y - sy * e1x;
   const Float4 vv = (dx * qx + dy * qy + dz * qz) * inverse;
   ok &= (vv >= 0.0f) & (uu + vv <= 1.0f);
   const Float4 t = (e2x * qx + e2y * qy + e2z * qz) * inverse;
   ok &= (t >= 0.0f) & (t <= maxDist);
   distance = t;
   u = uu;
   v = vv;
   return bitsOf(ok);
}

bool boxesTouch(const Model::Node& node, const Point& lo, const Point& hi)
{
   return node.min[0] <= hi.x && node.max[0] >= lo.x && node.min[1] <= hi.y && node.max[1] >= lo.y &&
          node.min[2] <= hi.z && node.max[2] >= lo.z;
}
} // namespace

// --- the mesh ------------------------------------------------------------------------------------

bool MeshInterface::isValid() const
{
   if (!mTriangles || !mPoints || mTriangleCount == 0 || mPointCount == 0)
      return false;
   for (uint32_t i = 0; i < mPointCount; i++)
      if (!finite(mPoints[i]))
         return false;
   for (uint32_t i = 0; i < mTriangleCount; i++)
      for (uint32_t k = 0; k < 3; k++)
         if (mTriangles[i].vRef[k] >= mPointCount)
            return false;
   return true;
}

void MeshInterface::corners(uint32_t triangle, Point& a, Point& b, Point& c) const
{
   const IndexedTriangle& t = mTriangles[triangle];
   a = mPoints[t.vRef[0]];
   b = mPoints[t.vRef[1]];
   c = mPoints[t.vRef[2]];
}

// --- the tree ------------------------------------------------------------------------------------

void Model::clear()
{
   mMesh = MeshInterface();
   mNodes.clear();
   mOrder.clear();
   mWide.clear();
   mPackets.clear();
}

bool Model::build(const MeshInterface& mesh, const BuildSettings& settings)
{
   clear();
   if (!mesh.isValid())
      return false;
   mMesh = mesh;
   const uint32_t count = mesh.triangleCount();
   std::vector<Point> centres(count);
   mOrder.resize(count);
   for (uint32_t i = 0; i < count; i++)
   {
      Point a, b, c;
      mesh.corners(i, a, b, c);
      centres[i] = {(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f};
      mOrder[i] = i;
   }
   mNodes.reserve(size_t(count) * 2);
   buildNode(0, count, centres, std::max<uint32_t>(settings.leafTriangles, 1), 0);
   buildWide();
   return true;
}

void Model::buildWide()
{
   // The stretch of leaf order each node covers. Nodes are stored parent first, the first child
   // right after its parent, so a walk from the back meets every child before its parent.
   const uint32_t count = uint32_t(mNodes.size());
   std::vector<uint32_t> rangeBegin(count), rangeEnd(count);
   for (uint32_t i = count; i-- > 0;)
   {
      const Node& node = mNodes[i];
      rangeBegin[i] = node.count ? node.first : rangeBegin[i + 1];
      rangeEnd[i] = node.count ? node.first + node.count : rangeEnd[node.first];
   }
   mWide.reserve(count / 3 + 1);
   mPackets.reserve(mOrder.size() / 2 + 1);
   foldNode(0, rangeBegin, rangeEnd);
}

uint32_t Model::packLeaf(uint32_t begin, uint32_t end)
{
   const uint32_t first = uint32_t(mPackets.size());
   for (uint32_t k = begin; k < end; k += 4)
   {
      TrianglePacket packet = {};
      for (uint32_t lane = 0; lane < 4 && k + lane < end; lane++)
      {
         Point corner[3];
         mMesh.corners(mOrder[k + lane], corner[0], corner[1], corner[2]);
         const Point e1 = sub(corner[1], corner[0]);
         const Point e2 = sub(corner[2], corner[0]);
         for (int i = 0; i < 3; i++)
         {
            packet.a[i][lane] = axis(corner[0], i);
            packet.e1[i][lane] = axis(e1, i);
            packet.e2[i][lane] = axis(e2, i);
         }
         packet.id[lane] = mOrder[k + lane];
      }
      mPackets.push_back(packet);
   }
   return first;
}

uint32_t Model::foldNode(uint32_t root, const std::vector<uint32_t>& rangeBegin,
                         const std::vector<uint32_t>& rangeEnd)
{
   // A leaf of the binary tree, or a subtree of at most two packets of triangles, becomes one leaf
   // here: testing eight triangles side by side costs less than opening another node.
   auto foldsToLeaf = [&](uint32_t i)
   { return mNodes[i].count != 0 || rangeEnd[i] - rangeBegin[i] <= kFoldedLeafTriangles; };
   uint32_t children[4];
   uint32_t count = 0;
   if (foldsToLeaf(root))
      children[count++] = root;
   else
   {
      children[count++] = root + 1;
      children[count++] = mNodes[root].first;
   }
   // Open the inner child with the largest box until there are four.
   while (count < 4)
   {
      int widest = -1;
      float widestArea = -1.0f;
      for (uint32_t k = 0; k < count; k++)
      {
         if (foldsToLeaf(children[k]))
            continue;
         const Node& node = mNodes[children[k]];
         const float d[3] = {node.max[0] - node.min[0], node.max[1] - node.min[1], node.max[2] - node.min[2]};
         const float area = d[0] * d[1] + d[1] * d[2] + d[2] * d[0];
         if (area > widestArea)
         {
            widestArea = area;
            widest = int(k);
         }
      }
      if (widest < 0)
         break;
      const uint32_t opened = children[widest];
      children[widest] = opened + 1;
      children[count++] = mNodes[opened].first;
   }

   const uint32_t index = uint32_t(mWide.size());
   mWide.push_back(WideNode());
   WideNode wide;
   const float infinity = std::numeric_limits<float>::infinity();
   for (uint32_t k = 0; k < 4; k++)
   {
      // Empty slots get a box no ray enters.
      for (int i = 0; i < 3; i++)
      {
         wide.min[i][k] = k < count ? mNodes[children[k]].min[i] : infinity;
         wide.max[i][k] = k < count ? mNodes[children[k]].max[i] : -infinity;
      }
      wide.child[k] = kEmpty;
      wide.packets[k] = 0;
   }
   for (uint32_t k = 0; k < count; k++)
   {
      const uint32_t child = children[k];
      if (foldsToLeaf(child))
      {
         wide.child[k] = kLeaf | packLeaf(rangeBegin[child], rangeEnd[child]);
         wide.packets[k] = (rangeEnd[child] - rangeBegin[child] + 3) / 4;
      }
      else
         wide.child[k] = foldNode(child, rangeBegin, rangeEnd);
   }
   mWide[index] = wide;
   return index;
}

uint32_t Model::buildNode(uint32_t begin, uint32_t end, const std::vector<Point>& centres, uint32_t leafSize,
                          uint32_t depth)
{
   const uint32_t index = uint32_t(mNodes.size());
   mNodes.push_back(Node());
   Node node;
   for (int i = 0; i < 3; i++)
   {
      node.min[i] = 3.402823466e+38f;
      node.max[i] = -3.402823466e+38f;
   }
   float centreMin[3] = {3.402823466e+38f, 3.402823466e+38f, 3.402823466e+38f};
   float centreMax[3] = {-3.402823466e+38f, -3.402823466e+38f, -3.402823466e+38f};
   for (uint32_t k = begin; k < end; k++)
   {
      Point corner[3];
      mMesh.corners(mOrder[k], corner[0], corner[1], corner[2]);
      for (int i = 0; i < 3; i++)
      {
         for (const Point& p : corner)
         {
            node.min[i] = std::min(node.min[i], axis(p, i));
            node.max[i] = std::max(node.max[i], axis(p, i));
         }
         centreMin[i] = std::min(centreMin[i], axis(centres[mOrder[k]], i));
         centreMax[i] = std::max(centreMax[i], axis(centres[mOrder[k]], i));
      }
   }
   for (int i = 0; i < 3; i++)
   {
      const float pad = 1e-5f * (std::fabs(node.min[i]) + std::fabs(node.max[i])) + 1e-30f;
      node.min[i] -= pad;
      node.max[i] += pad;
   }
   if (end - begin <= leafSize)
   {
      node.first = begin;
      node.count = end - begin;
      mNodes[index] = node;
      return index;
   }

   // Split along the widest spread of the triangle centres where the surface-area heuristic finds
   // the cheapest cut between bins; ties keep index order, so the same mesh always gives the same
   // tree. Below a depth that keeps the queries' stacks small, or when no bin cut divides the
   // triangles, the split is at the median instead.
   int split = 0;
   for (int i = 1; i < 3; i++)
      if (centreMax[i] - centreMin[i] > centreMax[split] - centreMin[split])
         split = i;
   uint32_t middle = begin + (end - begin) / 2;
   const float lo = centreMin[split], spread = centreMax[split] - centreMin[split];
   if (depth < kSahDepth && spread > 0.0f && end - begin > 4)
   {
      const int bins = 16;
      uint32_t binCount[bins] = {};
      float binMin[bins][3], binMax[bins][3];
      for (int b = 0; b < bins; b++)
         for (int i = 0; i < 3; i++)
         {
            binMin[b][i] = 3.402823466e+38f;
            binMax[b][i] = -3.402823466e+38f;
         }
      auto binOf = [&](uint32_t t)
      { return std::min(bins - 1, int((axis(centres[t], split) - lo) / spread * float(bins))); };
      for (uint32_t k = begin; k < end; k++)
      {
         const int b = binOf(mOrder[k]);
         binCount[b]++;
         Point corner[3];
         mMesh.corners(mOrder[k], corner[0], corner[1], corner[2]);
         for (const Point& p : corner)
            for (int i = 0; i < 3; i++)
            {
               binMin[b][i] = std::min(binMin[b][i], axis(p, i));
               binMax[b][i] = std::max(binMax[b][i], axis(p, i));
            }
      }
      auto area = [](const float* mn, const float* mx)
      {
         const float d[3] = {std::max(mx[0] - mn[0], 0.0f), std::max(mx[1] - mn[1], 0.0f),
                             std::max(mx[2] - mn[2], 0.0f)};
         return d[0] * d[1] + d[1] * d[2] + d[2] * d[0];
      };
      float rightArea[bins];
      uint32_t rightCount[bins];
      float mn[3] = {3.402823466e+38f, 3.402823466e+38f, 3.402823466e+38f};
      float mx[3] = {-3.402823466e+38f, -3.402823466e+38f, -3.402823466e+38f};
      uint32_t n = 0;
      for (int b = bins - 1; b > 0; b--)
      {
         for (int i = 0; i < 3; i++)
         {
            mn[i] = std::min(mn[i], binMin[b][i]);
            mx[i] = std::max(mx[i], binMax[b][i]);
         }
         n += binCount[b];
         rightArea[b] = area(mn, mx);
         rightCount[b] = n;
      }
      for (int i = 0; i < 3; i++)
      {
         mn[i] = 3.402823466e+38f;
         mx[i] = -3.402823466e+38f;
      }
      n = 0;
      float bestCost = 3.402823466e+38f;
      int bestCut = -1;
      for (int b = 0; b + 1 < bins; b++)
      {
         for (int i = 0; i < 3; i++)
         {
            mn[i] = std::min(mn[i], binMin[b][i]);
            mx[i] = std::max(mx[i], binMax[b][i]);
         }
         n += binCount[b];
         if (n == 0 || rightCount[b + 1] == 0)
            continue;
         const float cost = area(mn, mx) * float(n) + rightArea[b + 1] * float(rightCount[b + 1]);
         if (cost < bestCost)
         {
            bestCost = cost;
            bestCut = b;
         }
      }
      if (bestCut >= 0)
      {
         const auto cut = std::stable_partition(mOrder.begin() + begin, mOrder.begin() + end,
                                                [&](uint32_t t) { return binOf(t) <= bestCut; });
         middle = uint32_t(cut - mOrder.begin());
      }
   }
   if (middle == begin || middle == end || depth >= kSahDepth || !(spread > 0.0f) || end - begin <= 4)
   {
      middle = begin + (end - begin) / 2;
      std::nth_element(mOrder.begin() + begin, mOrder.begin() + middle, mOrder.begin() + end,
                       [&](uint32_t l, uint32_t r)
                       {
                          const float a = axis(centres[l], split);
                          const float b = axis(centres[r], split);
                          return a < b || (a == b && l < r);
                       });
   }
   buildNode(begin, middle, centres, leafSize, depth + 1);
   node.first = buildNode(middle, end, centres, leafSize, depth + 1);
   node.count = 0;
   mNodes[index] = node;
   return index;
}

// --- rays ----------------------------------------------------------------------------------------

bool RayCollider::intersectTriangle(const Ray& ray, const Point& a, const Point& b, const Point& c, bool cull,
                                    float maxDist, float& distance, float& u, float& v)
{
   const Point e1 = sub(b, a);
   const Point e2 = sub(c, a);
   const Point p = cross(ray.direction, e2);
   const float det = dot(e1, p);
   // det > 0: the ray meets the face its normal (b - a) x (c - a) turns towards.
   if (cull ? !(det > 0.0f) : det == 0.0f)
      return false;
   const float inverse = 1.0f / det;
   const Point s = sub(ray.origin, a);
   const float uu = dot(s, p) * inverse;
   if (!(uu >= 0.0f && uu <= 1.0f))
      return false;
   const Point q = cross(s, e1);
   const float vv = dot(ray.direction, q) * inverse;
   if (!(vv >= 0.0f && uu + vv <= 1.0f))
      return false;
   const float t = dot(e2, q) * inverse;
   if (!(t >= 0.0f && t <= maxDist))
      return false;
   distance = t;
   u = uu;
   v = vv;
   return true;
}

bool RayCollider::collide(const Ray& ray, const Model& model, CollisionFaces& faces) const
{
   faces.reset();
   if (!model.hasTree())
      return false;
   const std::vector<Model::WideNode>& wide = model.wideNodes();
   const std::vector<Model::TrianglePacket>& packets = model.packets();
   const RayLanes lanes(ray);
   const bool anyParallel = lanes.parallel[0] || lanes.parallel[1] || lanes.parallel[2];

   CollisionFace best;
   bool found = false;
   std::vector<CollisionFace> all;
   // Each child's box is tested by its parent; the stack keeps the entry distance, so that a child
   // whose box starts beyond a nearer hit is dropped unopened. A fold of the binary tree is at most
   // as deep as it, and each level leaves at most three children waiting.
   struct Pending
   {
      uint32_t child;
      uint32_t packets;
      float entry;
   };
   Pending stack[3 * 128 + 4];
   uint32_t depth = 0;
   stack[depth++] = {0, 0, 0.0f};
   while (depth)
   {
      const Pending pending = stack[--depth];
      const float limit = mClosestHit && found ? best.distance : mMaxDist;
      if (pending.entry > limit)
         continue;
      if (pending.child & Model::kLeaf)
      {
         const uint32_t first = pending.child & ~Model::kLeaf;
         for (uint32_t p = first; p < first + pending.packets; p++)
         {
            const Model::TrianglePacket& packet = packets[p];
            Float4 distance, u, v;
            uint32_t hits = hitPacket(packet, lanes, mCulling, mMaxDist, distance, u, v);
            for (; hits; hits &= hits - 1)
            {
               const int lane = __builtin_ctz(hits);
               CollisionFace face;
               face.faceId = packet.id[lane];
               face.distance = distance[lane];
               face.u = u[lane];
               face.v = v[lane];
               if (!mClosestHit)
                  all.push_back(face);
               else if (!found || face.distance < best.distance ||
                        (face.distance == best.distance && face.faceId < best.faceId))
                  best = face;
               found = true;
            }
         }
         continue;
      }
      const Model::WideNode& node = wide[pending.child];
      Float4 entry;
      uint32_t entered = anyParallel ? enterChildren<true>(node, lanes, limit, entry)
                                     : enterChildren<false>(node, lanes, limit, entry);
      // Push the entered children farthest first so that the nearest is opened next and the
      // farther ones are usually pruned.
      Pending next[4];
      uint32_t count = 0;
      for (; entered; entered &= entered - 1)
      {
         const int k = __builtin_ctz(entered);
         const Pending child = {node.child[k], node.packets[k], entry[k]};
         uint32_t at = count++;
         while (at > 0 && next[at - 1].entry < child.entry)
         {
            next[at] = next[at - 1];
            at--;
         }
         next[at] = child;
      }
      for (uint32_t k = 0; k < count; k++)
         stack[depth++] = next[k];
   }
   if (mClosestHit)
   {
      if (found)
         faces.add(best);
      return true;
   }
   std::sort(all.begin(), all.end(),
             [](const CollisionFace& l, const CollisionFace& r) { return l.faceId < r.faceId; });
   for (const CollisionFace& face : all)
      faces.add(face);
   return true;
}

// --- boxes ---------------------------------------------------------------------------------------

bool AABBCollider::triangleTouchesBox(const Point& boxMin, const Point& boxMax, const Point& a,
                                      const Point& b, const Point& c)
{
   // The box's own axes: the same comparisons the tree's node test makes, so a triangle that
   // passes here always lies in a node that passes there.
   if (std::max({a.x, b.x, c.x}) < boxMin.x || std::min({a.x, b.x, c.x}) > boxMax.x ||
       std::max({a.y, b.y, c.y}) < boxMin.y || std::min({a.y, b.y, c.y}) > boxMax.y ||
       std::max({a.z, b.z, c.z}) < boxMin.z || std::min({a.z, b.z, c.z}) > boxMax.z)
      return false;

   // The rest in double, relative to the box's centre.
   const double centre[3] = {(double(boxMin.x) + boxMax.x) * 0.5, (double(boxMin.y) + boxMax.y) * 0.5,
                             (double(boxMin.z) + boxMax.z) * 0.5};
   const double half[3] = {(double(boxMax.x) - boxMin.x) * 0.5, (double(boxMax.y) - boxMin.y) * 0.5,
                           (double(boxMax.z) - boxMin.z) * 0.5};
   double v[3][3];
   const Point* corners[3] = {&a, &b, &c};
   for (int k = 0; k < 3; k++)
      for (int i = 0; i < 3; i++)
         v[k][i] = double(axis(*corners[k], i)) - centre[i];
   double edge[3][3];
   for (int k = 0; k < 3; k++)
      for (int i = 0; i < 3; i++)
         edge[k][i] = v[(k + 1) % 3][i] - v[k][i];

   auto separated = [&](const double n[3])
   {
      const double p0 = n[0] * v[0][0] + n[1] * v[0][1] + n[2] * v[0][2];
      const double p1 = n[0] * v[1][0] + n[1] * v[1][1] + n[2] * v[1][2];
      const double p2 = n[0] * v[2][0] + n[1] * v[2][1] + n[2] * v[2][2];
      const double r = half[0] * std::fabs(n[0]) + half[1] * std::fabs(n[1]) + half[2] * std::fabs(n[2]);
      return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
   };

   const double normal[3] = {edge[0][1] * edge[1][2] - edge[0][2] * edge[1][1],
                             edge[0][2] * edge[1][0] - edge[0][0] * edge[1][2],
                             edge[0][0] * edge[1][1] - edge[0][1] * edge[1][0]};
   if (separated(normal))
      return false;
   for (int k = 0; k < 3; k++)
   {
      // Box axis i crossed with the edge.
      const double* e = edge[k];
      const double axes[3][3] = {{0.0, -e[2], e[1]}, {e[2], 0.0, -e[0]}, {-e[1], e[0], 0.0}};
      for (const double* n : axes)
         if (separated(n))
            return false;
   }
   return true;
}

bool AABBCollider::collide(const AABB& box, const Model& model, std::vector<uint32_t>& touched) const
{
   touched.clear();
   if (!model.hasTree())
      return false;
   const Point lo = {box.centre.x - box.extents.x, box.centre.y - box.extents.y,
                     box.centre.z - box.extents.z};
   const Point hi = {box.centre.x + box.extents.x, box.centre.y + box.extents.y,
                     box.centre.z + box.extents.z};
   const std::vector<Model::Node>& nodes = model.nodes();
   const std::vector<uint32_t>& order = model.order();
   const MeshInterface& mesh = model.mesh();
   uint32_t stack[128];
   uint32_t depth = 0;
   stack[depth++] = 0;
   while (depth)
   {
      const uint32_t index = stack[--depth];
      const Model::Node& node = nodes[index];
      if (!boxesTouch(node, lo, hi))
         continue;
      if (!node.count)
      {
         stack[depth++] = node.first;
         stack[depth++] = index + 1;
         continue;
      }
      for (uint32_t k = node.first; k < node.first + node.count; k++)
      {
         Point a, b, c;
         mesh.corners(order[k], a, b, c);
         if (triangleTouchesBox(lo, hi, a, b, c))
            touched.push_back(order[k]);
      }
   }
   std::sort(touched.begin(), touched.end());
   return true;
}
} // namespace Opcode
