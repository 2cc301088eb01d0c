// A scene object slid to a target: placed at once for a short time, else moved along and stopped
// at the target.

#include "gameObjects/moveToTarget.h"
#include "console/simTestSupport.h"
#include "math/mMatrix.h"
#include "scene/sceneObject.h"

#include <gtest/gtest.h>

namespace
{
class MoveToTargetTest : public SimTest::SimFixture
{
};

TEST_F(MoveToTargetTest, SlidingToATarget)
{
   SceneObject* object = new SceneObject();
   MoveToTargetComponent move;
   move.start(*object, Point3F(10, 20, 30), 0.5f);
   EXPECT_EQ(object->transformPosition(), Point3F(10, 20, 30));
   EXPECT_FALSE(move.active);

   move.start(*object, Point3F(110, 20, 30), 100.0f);
   move.advance(*object, 40.0f);
   EXPECT_FLOAT_EQ(object->transformPosition().x, 50.0f);
   move.advance(*object, 70.0f);
   EXPECT_EQ(object->transformPosition(), Point3F(110, 20, 30));
   EXPECT_FALSE(move.active);
   delete object;
}
} // namespace
