/*
 * Builds triangle meshes of the unit sphere by splitting a base solid again and again. The
 * constructor points level 0 at a static mesh that all tessellations of that kind share, and
 * detailLevel derives each missing level from the one before it. A level is just a count and a
 * pointer, so the storage in mOwned or the static mesh must outlive its use.
 */
#include "math/mSphereTessellation.h"

#include <vector>

namespace
{
typedef SphereTessellation::Triangle Triangle;

std::vector<Triangle> buildMesh(std::initializer_list<Triangle> corners)
{
   std::vector<Triangle> mesh(corners);
   SphereTessellation::computeNormals(mesh.data(), U32(mesh.size()));
   return mesh;
}

std::vector<Triangle> buildTetrahedron()
{
   // 1 / sqrt(3), which puts each corner (±s, ±s, ±s) at distance 1 from the centre.
   const F32 s = 0.577350259f;
   const Point3F P(s, s, s), Q(-s, -s, s), R(-s, s, -s), S(s, -s, -s);
   return buildMesh({{P, Q, R, {}}, {P, S, Q, {}}, {R, Q, S, {}}, {S, P, R, {}}});
}

// The corner order makes the computed normals point towards the centre: the first triangle gives
// (-1, -1, -1).
std::vector<Triangle> buildOctahedron()
{
   const Point3F X(1.0f, 0.0f, 0.0f), Y(0.0f, 1.0f, 0.0f), Z(0.0f, 0.0f, 1.0f);
   return buildMesh({{X, Z, Y, {}},
                     {Y, Z, -X, {}},
                     {-X, Z, -Y, {}},
                     {-Y, Z, X, {}},
                     {X, Y, -Z, {}},
                     {Y, -X, -Z, {}},
                     {-X, -Y, -Z, {}},
                     {-Y, X, -Z, {}}});
}

std::vector<Triangle> buildIcosahedron()
{
   // a * a + b * b = 1, so the twelve corners lie on the unit sphere.
   const F32 a = 0.525731087f;
   const F32 b = 0.850650787f;
   const Point3F p0(a, 0, b), p1(0, b, a), p2(-a, 0, b), p3(0, -b, a), p4(a, 0, -b), p5(-a, 0, -b),
       p6(0, b, -a), p7(0, -b, -a), p8(b, a, 0), p9(b, -a, 0), p10(-b, -a, 0), p11(-b, a, 0);
   return buildMesh({{p0, p1, p2, {}},  {p0, p2, p3, {}},  {p4, p5, p6, {}},   {p4, p7, p5, {}},
                     {p8, p0, p9, {}},  {p8, p9, p4, {}},  {p10, p2, p11, {}}, {p10, p11, p5, {}},
                     {p1, p8, p6, {}},  {p1, p6, p11, {}}, {p3, p7, p9, {}},   {p3, p10, p7, {}},
                     {p1, p0, p8, {}},  {p6, p8, p4, {}},  {p0, p3, p9, {}},   {p4, p9, p7, {}},
                     {p2, p1, p11, {}}, {p5, p11, p6, {}}, {p2, p10, p3, {}},  {p5, p7, p10, {}}});
}

// The shared base meshes, each built on first use (function-local statics are thread-safe).
const std::vector<Triangle>* baseMesh(U32 baseType)
{
   switch (baseType)
   {
   case 4:
   {
      static const std::vector<Triangle> mesh = buildTetrahedron();
      return &mesh;
   }
   case 8:
   {
      static const std::vector<Triangle> mesh = buildOctahedron();
      return &mesh;
   }
   case 20:
   {
      static const std::vector<Triangle> mesh = buildIcosahedron();
      return &mesh;
   }
   default:
      return nullptr;
   }
}

// Opposite points would leave a zero vector to normalise; no edge of the base solids joins two
// opposite corners.
Point3F unitMidpoint(const Point3F& a, const Point3F& b)
{
   Point3F m = (a + b) * 0.5f;
   m.normalize();
   return m;
}
} // namespace

void SphereTessellation::computeNormals(Triangle* triangles, U32 count)
{
   for (U32 i = 0; i < count; i++)
      triangles[i].normal = mCross(triangles[i].b - triangles[i].a, triangles[i].c - triangles[i].a);
}

void SphereTessellation::subdivide(const Level& level, Vector<Triangle>& out)
{
   out.clear();
   out.reserve(level.numTriangles * 4);
   for (U32 i = 0; i < level.numTriangles; i++)
   {
      const Triangle& t = level.triangles[i];
      Point3F ab = unitMidpoint(t.a, t.b);
      Point3F ac = unitMidpoint(t.a, t.c);
      Point3F bc = unitMidpoint(t.b, t.c);
      // The four children keep their parent's corner order, so their normals stay on the same side
      // of the surface.
      out.push_back({t.a, ab, ac, {}});
      out.push_back({ab, t.b, bc, {}});
      out.push_back({ac, ab, bc, {}});
      out.push_back({ac, bc, t.c, {}});
   }
   computeNormals(out.address(), out.size());
}

SphereTessellation::SphereTessellation(U32 baseType)
{
   if (const std::vector<Triangle>* base = baseMesh(baseType))
   {
      mLevels[0] = {U32(base->size()), base->data()};
      mLevelCount = 1;
   }
}

const SphereTessellation::Level& SphereTessellation::detailLevel(U32 level)
{
   // With an unknown base type there is nothing to split, and mLevels[0] is still the empty
   // default.
   if (mLevelCount == 0)
      return mLevels[0];
   if (level > MaxLevel)
      level = MaxLevel;
   // Works upwards because each level needs the previous one: an octahedron asked for level 2 goes
   // from 8 to 32 to 128 triangles. Levels already built are left alone, so their triangle
   // pointers stay valid.
   for (; mLevelCount <= level; mLevelCount++)
   {
      Vector<Triangle>& triangles = mOwned[mLevelCount - 1];
      subdivide(mLevels[mLevelCount - 1], triangles);
      mLevels[mLevelCount] = {triangles.size(), triangles.address()};
   }
   return mLevels[level];
}
