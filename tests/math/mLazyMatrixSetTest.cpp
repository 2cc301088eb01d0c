#include "math/mLazyMatrixSet.h"

#include <gtest/gtest.h>

TEST(MathLazyMatrixSet, ProductsAndInversesFollowTheSources)
{
   LazyMatrixSet set;
   MatrixF world(EulerAnglesF(0.1f, 0.2f, 0.3f), Point3F(1, 2, 3));
   MatrixF view(EulerAnglesF(0, 0, 1.0f), Point3F(0, -5, 0));
   MatrixF projection;
   projection.scale(Point3F(2, 3, 4));
   set.setSource(LazyMatrixSet::M0, world);
   set.setViewSource(&view);
   set.setProjectionSource(&projection);

   EXPECT_EQ(set.get(LazyMatrixSet::M10), projection * view);
   EXPECT_EQ(set.get(LazyMatrixSet::M4), (projection * view) * world);
   EXPECT_EQ(set.get(LazyMatrixSet::M6), view * world);
   MatrixF inverse;
   world.invertTo(&inverse);
   EXPECT_EQ(set.get(LazyMatrixSet::M7), inverse);
   view.invertTo(&inverse);
   EXPECT_EQ(set.get(LazyMatrixSet::M8), inverse);
   (view * world).invertTo(&inverse);
   EXPECT_EQ(set.get(LazyMatrixSet::M9), inverse);

   // A new world re-arms its products.
   MatrixF world2(EulerAnglesF(0, 0, 0), Point3F(9, 9, 9));
   set.setSource(LazyMatrixSet::M0, world2);
   EXPECT_EQ(set.get(LazyMatrixSet::M6), view * world2);
   set.setSource(LazyMatrixSet::M1, world);
   EXPECT_EQ(set.get(LazyMatrixSet::M5), (projection * view) * world);
   set.setSource(LazyMatrixSet::M11, world);
   EXPECT_EQ(set.get(LazyMatrixSet::M11), world);
}

TEST(MathLazyMatrixSet, SamePointerIsNotNoticed)
{
   LazyMatrixSet set;
   MatrixF view(EulerAnglesF(0, 0, 1.0f), Point3F(0, -5, 0));
   set.setViewSource(&view);
   MatrixF first = set.get(LazyMatrixSet::M8);
   view.setPosition(Point3F(100, 0, 0));
   set.setViewSource(&view);
   EXPECT_EQ(set.get(LazyMatrixSet::M8), first);
   EXPECT_EQ(set.get(LazyMatrixSet::M2).getPosition(), Point3F(0, -5, 0));

   MatrixF other = view;
   set.setViewSource(&other);
   EXPECT_NE(set.get(LazyMatrixSet::M8), first);
}

TEST(MathLazyMatrixSet, EvaluatesOncePerRearm)
{
   // Changing a slot's input behind the set's back shows whether the slot was computed again.
   LazyMatrixSet set;
   MatrixF view(EulerAnglesF(0, 0, 1.0f), Point3F(0, -5, 0));
   set.setViewSource(&view);
   const MatrixF& m8 = set.get(LazyMatrixSet::M8);
   MatrixF computed = m8;
   const_cast<MatrixF&>(set.get(LazyMatrixSet::M2)).setPosition(Point3F(7, 7, 7));
   EXPECT_EQ(set.get(LazyMatrixSet::M8), computed);
}
