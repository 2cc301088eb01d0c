#include "math/mRotatedBox.h"

#include "math/mMatrix.h"

#include <gtest/gtest.h>

TEST(MathRotatedBox, CornersAndContainment)
{
   MatrixF m(EulerAnglesF(0, 0, M_HALFPI_F), Point3F(10, 0, 0));
   RotatedBox3F box;
   box.setFromMatrixAndExtents(m, Point3F(2, 1, 0.5f));
   EXPECT_EQ(box.center, Point3F(10, 0, 0));
   // Local x is world -y after the turn: corner 0 is (+x, -y, -z) in local terms.
   Point3F c0 = box.corners[0];
   EXPECT_NEAR(c0.x, 10.0f - 1.0f, 1e-5f);
   EXPECT_NEAR(c0.y, -2.0f, 1e-5f);
   EXPECT_NEAR(c0.z, -0.5f, 1e-5f);
   EXPECT_TRUE(box.containsPoint(Point3F(10.5f, -1.9f, 0.4f)));
   EXPECT_TRUE(box.containsPoint(Point3F(10, 0, 0.5f)));
   EXPECT_FALSE(box.containsPoint(Point3F(11.5f, 0, 0)));

   RotatedBox3F placed;
   placed.setFromMatrixAndBox(MatrixF(EulerAnglesF(0, 0, 0), Point3F(1, 1, 1)),
                              Box3F(Point3F(0, 0, 0), Point3F(2, 4, 6)));
   EXPECT_EQ(placed.center, Point3F(2, 3, 4));
   EXPECT_EQ(placed.halfExtents, Point3F(1, 2, 3));
   EXPECT_EQ(placed.corners[6], Point3F(1, 5, 7));
}
