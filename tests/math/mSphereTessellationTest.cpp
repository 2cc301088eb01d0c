#include "math/mSphereTessellation.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(MathSphereTessellation, LevelsQuadrupleAndStayOnTheSphere)
{
   for (U32 base : {4u, 8u, 20u})
   {
      SphereTessellation sphere(base);
      EXPECT_EQ(sphere.detailLevel(0).numTriangles, base);
      const SphereTessellation::Level& top = sphere.detailLevel(9);
      EXPECT_EQ(top.numTriangles, base * 1024u);
      EXPECT_EQ(&top, &sphere.detailLevel(5));
      // Subdivision keeps the base solid's winding (the tetrahedron and octahedron wind
      // inwards, the icosahedron outwards).
      const SphereTessellation::Triangle& first = sphere.detailLevel(0).triangles[0];
      bool outward = mDot(first.normal, first.a) > 0.0f;
      EXPECT_EQ(outward, base == 20u);
      for (U32 i = 0; i < top.numTriangles; i += 97)
      {
         const SphereTessellation::Triangle& t = top.triangles[i];
         EXPECT_NEAR(t.a.len(), 1.0f, 1e-5f);
         EXPECT_EQ(mDot(t.normal, t.a) > 0.0f, outward);
      }
   }
   SphereTessellation icosahedron(20);
   EXPECT_EQ(icosahedron.detailLevel(2).numTriangles, 320u);
}

TEST(MathSphereTessellation, BaseMeshIsShared)
{
   SphereTessellation a(8);
   SphereTessellation b(8);
   EXPECT_EQ(a.detailLevel(0).triangles, b.detailLevel(0).triangles);
   EXPECT_NE(a.detailLevel(1).triangles, b.detailLevel(1).triangles);
   const SphereTessellation::Triangle& first = a.detailLevel(0).triangles[0];
   EXPECT_EQ(first.normal, mCross(first.b - first.a, first.c - first.a));
}

TEST(MathSphereTessellation, UnknownBaseHasNoTriangles)
{
   SphereTessellation none(6);
   EXPECT_EQ(none.detailLevel(3).numTriangles, 0u);
}
