#include "opcode.h"

#include <algorithm>
#include <cmath>

namespace Opcode
{
namespace
{
/// Levels split by the surface-area heuristic; below them medians halve what is left, so a tree is
/// at most 64 + 32 levels deep and the queries' 128-entry stacks cannot overflow.
const uint32_t kSahDepth = 64;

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

/// What the box test needs of a ray, worked out once a ray: per axis its origin, its inverse
/// direction, whether it runs parallel to the axis (an infinite inverse) and whether it runs down.
struct RayAxes
{
   float origin[3];
   float inverse[3];
   bool parallel[3];
   bool negative[3];

   explicit RayAxes(const Ray& ray)
   {
      const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
      const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
      for (int i = 0; i < 3; i++)
      {
         origin[i] = o[i];
         inverse[i] = 1.0f / d[i];
         parallel[i] = !std::isfinite(inverse[i]);
         negative[i] = inverse[i] < 0.0f;
      }
   }
};

/// The entry distance of a ray into a node box, or false when it passes by. Node boxes are built
/// widened a little so that a triangle hit on the box's surface is never lost to rounding.
bool rayEntersBox(const Model::Node& node, const RayAxes& ray, float limit, float& entry)
{
   float near = 0.0f;
   float far = limit;
   for (int i = 0; i < 3; i++)
   {
      const float lo = node.min[i];
      const float hi = node.max[i];
      if (ray.parallel[i])
      {
         if (ray.origin[i] < lo || ray.origin[i] > hi)
            return false;
         continue;
      }
      // The side the ray meets first is the low one when it runs up the axis.
      const float t0 = ((ray.negative[i] ? hi : lo) - ray.origin[i]) * ray.inverse[i];
      const float t1 = ((ray.negative[i] ? lo : hi) - ray.origin[i]) * ray.inverse[i];
      near = std::max(near, t0);
      far = std::min(far, t1 * (1.0f + 1e-5f));
      if (near > far)
         return false;
   }
   entry = near;
   return true;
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
   mCorners.clear();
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
   mCorners.resize(size_t(count) * 3);
   for (uint32_t k = 0; k < count; k++)
      mesh.corners(mOrder[k], mCorners[k * 3], mCorners[k * 3 + 1], mCorners[k * 3 + 2]);
   return true;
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
   const std::vector<Model::Node>& nodes = model.nodes();
   const std::vector<uint32_t>& order = model.order();
   const std::vector<Point>& corners = model.leafCorners();
   const RayAxes axes(ray);

   CollisionFace best;
   bool found = false;
   std::vector<CollisionFace> all;
   // Each node's box is tested once, by its parent (the root's here); the stack keeps the entry
   // distance, so that a node whose box now starts beyond a nearer hit is dropped unopened.
   struct Pending
   {
      uint32_t node;
      float entry;
   };
   Pending stack[128];
   uint32_t depth = 0;
   float rootEntry;
   if (rayEntersBox(nodes[0], axes, mMaxDist, rootEntry))
      stack[depth++] = {0, rootEntry};
   while (depth)
   {
      const Pending pending = stack[--depth];
      const Model::Node& node = nodes[pending.node];
      const float limit = mClosestHit && found ? best.distance : mMaxDist;
      if (pending.entry > limit)
         continue;
      if (node.count)
      {
         for (uint32_t k = node.first; k < node.first + node.count; k++)
         {
            const Point& a = corners[size_t(k) * 3];
            const Point& b = corners[size_t(k) * 3 + 1];
            const Point& c = corners[size_t(k) * 3 + 2];
            CollisionFace face;
            face.faceId = order[k];
            if (!intersectTriangle(ray, a, b, c, mCulling, mMaxDist, face.distance, face.u, face.v))
               continue;
            if (!mClosestHit)
               all.push_back(face);
            else if (!found || face.distance < best.distance ||
                     (face.distance == best.distance && face.faceId < best.faceId))
               best = face;
            found = true;
         }
         continue;
      }
      // Visit the nearer child first so that the farther one is usually pruned.
      const uint32_t first = pending.node + 1;
      const uint32_t second = node.first;
      float entryFirst = 0.0f;
      float entrySecond = 0.0f;
      const bool hitFirst = rayEntersBox(nodes[first], axes, limit, entryFirst);
      const bool hitSecond = rayEntersBox(nodes[second], axes, limit, entrySecond);
      if (hitFirst && hitSecond && entrySecond < entryFirst)
      {
         stack[depth++] = {first, entryFirst};
         stack[depth++] = {second, entrySecond};
      }
      else
      {
         if (hitSecond)
            stack[depth++] = {second, entrySecond};
         if (hitFirst)
            stack[depth++] = {first, entryFirst};
      }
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
