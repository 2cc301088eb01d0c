#pragma once

// SphereTessellation: triangle meshes approximating the unit sphere at detail levels 0 to 5. Level
// 0 is a base solid shared by every tessellation of its kind; each further level splits every
// triangle of the previous one into four, built when first asked for.

#include "core/util/vector.h"
#include "math/mPoint3.h"

class SphereTessellation
{
public:
   struct Triangle
   {
      Point3F a;
      Point3F b;
      Point3F c;
      /// (b - a) x (c - a), not normalised.
      Point3F normal;
   };

   struct Level
   {
      U32 numTriangles = 0;
      const Triangle* triangles = nullptr;
   };

   static constexpr U32 MaxLevel = 5;

   /// baseType 4, 8 or 20: the tetrahedron, octahedron or icosahedron. Any other value gives a
   /// tessellation without triangles.
   explicit SphereTessellation(U32 baseType);
   SphereTessellation(const SphereTessellation&) = delete;
   SphereTessellation& operator=(const SphereTessellation&) = delete;

   /// The level, capped at MaxLevel, subdividing up to it as needed.
   const Level& detailLevel(U32 level);

   /// Each triangle's normal = (b - a) x (c - a).
   static void computeNormals(Triangle* triangles, U32 count);

private:
   /// Splits every triangle of level into four into out, their new corners on the unit sphere.
   static void subdivide(const Level& level, Vector<Triangle>& out);

   Level mLevels[MaxLevel + 1];
   /// Levels built so far (0 when the base type is unknown).
   U32 mLevelCount = 0;
   /// The triangles of levels 1 and up (level 0 is shared).
   Vector<Triangle> mOwned[MaxLevel];
};
