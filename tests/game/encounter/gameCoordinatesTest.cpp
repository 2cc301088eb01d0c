/*
 * Tests the conversion between game and world coordinates, plain and as rendered, and the camera
 * basis built from a viewing direction. The conversions read shared state: the manager's game
 * zone, over which the y axis is flipped, and the render offset and scale. The fixture installs a
 * zone 400 high that starts at y 100, and TearDown puts the offset back to zero and the scale to
 * one, so that later tests do not see a moved encounter. The camera tests need no manager.
 */
#include "game/encounter/gameCoordinates.h"
#include "console/scriptEval.h"
#include "console/scriptObjectTestSupport.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameTestSupport.h"
#include "math/mMatrix.h"
#include "math/mRandom.h"

namespace
{
class GameCoordinates : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      zone = new GameTrigger("gameZone", RectF(0.0f, 100.0f, 600.0f, 400.0f));
      manager->setGameZoneTrigger(zone);
   }
   void TearDown() override
   {
      applyEncounterRenderOffset(Point3F(0, 0, 0), Point3F(1, 1, 1));
      delete zone;
      GameTest::ManagerFixture::TearDown();
   }
   GameTrigger* zone = nullptr;
};

TEST_F(GameCoordinates, FlipsOverTheGameZone)
{
   // World units are a tenth of game units, and y is counted up from the zone's far edge at 100 +
   // 400 = 500. So y 500 gives 0 and y 100 gives (500 - 100) / 10 = 40.
   EXPECT_EQ(gameToWorldCoord2D(Point2F(50, 500), false), Point2F(5, 0));
   EXPECT_EQ(gameToWorldCoord2D(Point2F(50, 100), false), Point2F(5, 40));
   Point3F world = gameToWorldCoord(Point3F(50, 100, 20), false);
   EXPECT_FLOAT_EQ(world.z, 2.0f);
   // With no offset and a scale of one, the rendered and the plain conversion agree.
   EXPECT_EQ(gameToWorldCoord2D(Point2F(50, 100), true), gameToWorldCoord2D(Point2F(50, 100), false));
   // A vector has no place in the zone, so it is scaled by 10 and its y changes sign, without the
   // 500.
   Point3F vector = worldToGameVector(Point3F(1, 1, 0), false);
   EXPECT_EQ(vector, Point3F(10, -10, 0));
   EXPECT_EQ(worldToGameCoord(Point3F(5, 40, 7), false), Point2F(50, 100));
}

TEST_F(GameCoordinates, RenderedRoundTrips)
{
   applyEncounterRenderOffset(Point3F(3, -2, 1), Point3F(2, 2, 2));
   MRandomLCG random(7);
   for (int i = 0; i < 100; i++)
   {
      // x runs from -500 to 500 and y from 0 to 1000, so points outside the zone are converted
      // too.
      Point2F p(random.randomUnit() * 1000.0f - 500.0f, random.randomUnit() * 1000.0f);
      Point2F back = worldToGameCoord2D(gameToWorldCoord2D(p, true), true);
      // Float error grows with the size of the number, so the tolerance does as well. The 1 keeps
      // it above zero near the origin.
      EXPECT_NEAR(back.x, p.x, 1e-4f * (1.0f + std::fabs(p.x)));
      EXPECT_NEAR(back.y, p.y, 1e-4f * (1.0f + std::fabs(p.y)));
      Point3F q(p.x, p.y, 12.0f);
      Point3F back3 = worldToGameCoord3D(gameToWorldCoord(q, true), true);
      EXPECT_NEAR(back3.z, 12.0f, 1e-3f);
   }
}

// A script moves and scales the drawn encounter; the zones of the encounter drop their displays
// so that they are drawn again at the new place.
TEST_F(GameCoordinates, AScriptMovesTheDrawnEncounterAndItsZonesAreRebuilt)
{
   StrongRefPtr<Encounter> encounter = new Encounter();
   manager->setEncounter(encounter);
   GameTrigger* shown = new GameTrigger("hold", RectF(0, 100, 50, 50));
   encounter->pushTrigger(shown);
   // Made-up handles give the zone a display to lose.
   shown->effectHandle.attach(7, 1);
   shown->volumeDisplayId = 3;
   Con::evaluateScript("setEncounterRenderOffset(\"1 2 3\", \"2 2 2\");");
   EXPECT_EQ(getEncounterRenderScale(), Point3F(2, 2, 2));
   EXPECT_FALSE(shown->effectHandle.isAttached());
   EXPECT_EQ(shown->volumeDisplayId, 0u);
   // (50, 500, 20) is (5, 0, 2) in plain world units. Scaled by 2 and moved by (1, 2, 3) it
   // becomes (11, 2, 7).
   EXPECT_STREQ(Con::evaluateScript("return ostrimCoordToKorvexCoord2D(\"50 500\");"), "11 2");
   EXPECT_STREQ(Con::evaluateScript("return ostrimCoordToKorvexCoord(\"50 500 20\");"), "11 2 7");
   // The offset comes off first: (3 - 1) / 2 * 10 = 10. y and z work out the same, and y then
   // changes sign.
   Point3F back = worldToGameVector(Point3F(3, 4, 5), true);
   EXPECT_EQ(back, Point3F(10, -10, 10));
   manager->setEncounter(nullptr);
}

// A host hands the export the two points as Point3F values, as its prototype says.
TEST_F(GameCoordinates, TheRenderOffsetExportTakesTwoPoints)
{
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnsetEncounterRenderOffset"),
                "void setEncounterRenderOffset(Point3F newOffset, Point3F newScale)");
}

TEST(CameraBasis, LooksAlongForward)
{
   Point3F right, forward, up;
   cameraBasisFromDirection(Point3F(0, 1, 0), 0.0f, right, forward, up);
   EXPECT_NEAR(right.x, 1.0f, 1e-6f);
   EXPECT_NEAR(up.z, 1.0f, 1e-6f);
   // Looking straight up is parallel to the usual up axis, so the basis needs a fixed choice of up
   // here, -y.
   cameraBasisFromDirection(Point3F(0, 0, 1), 0.0f, right, forward, up);
   EXPECT_EQ(up, Point3F(0, -1, 0));
   MatrixF matrix;
   MatrixF untouched = matrix;
   // An eye that is not a number must leave the matrix as it was.
   cameraLookAtTransform(Point3F(NAN, 0, 0), Point3F(0, 1, 0), 0.0f, matrix);
   EXPECT_EQ(matrix, untouched);
}

// Straight down, a roll and the look-at matrix: the basis fills the columns and the eye the
// translation; a matrix whose bottom row is not (0, 0, 0, w) is left as it was.
TEST(CameraBasis, RollsAndFillsTheLookAtMatrix)
{
   Point3F right, forward, up;
   cameraBasisFromDirection(Point3F(0, 0, -1), 0.0f, right, forward, up);
   EXPECT_EQ(right, Point3F(1, 0, 0));
   EXPECT_EQ(up, Point3F(0, 1, 0));

   cameraBasisFromDirection(Point3F(0, 1, 0), F32(M_PI_2), right, forward, up);
   // A quarter turn lays up along the x axis. The sign is left open, and right is then compared
   // with forward x up, so the basis must stay consistent whichever way it rolled.
   EXPECT_NEAR(std::fabs(up.x), 1.0f, 1e-5f);
   EXPECT_NEAR(up.z, 0.0f, 1e-5f);
   const Point3F expectedRight(forward.y * up.z - forward.z * up.y, forward.z * up.x - forward.x * up.z,
                               forward.x * up.y - forward.y * up.x);
   EXPECT_NEAR(right.x, expectedRight.x, 1e-5f);
   EXPECT_NEAR(right.z, expectedRight.z, 1e-5f);

   MatrixF matrix;
   // Column 0 is spoiled first, to show that the call overwrites it.
   matrix.setColumn(0, Point3F(0, 0, 5));
   // The second point is a target and not a direction: (1, 12, 3) minus the eye is (0, 10, 0),
   // which normalizes to the forward column (0, 1, 0).
   cameraLookAtTransform(Point3F(1, 2, 3), Point3F(1, 12, 3), 0.0f, matrix);
   EXPECT_EQ(matrix.getColumn(0), Point3F(1, 0, 0));
   EXPECT_EQ(matrix.getColumn(1), Point3F(0, 1, 0));
   EXPECT_EQ(matrix.getColumn(2), Point3F(0, 0, 1));
   EXPECT_EQ(matrix.getPosition(), Point3F(1, 2, 3));
   EXPECT_EQ(matrix.m[15], 1.0f);

   MatrixF projective;
   // Element 13 lies in the bottom row, so 0.5 there is enough to have the matrix refused.
   projective.m[13] = 0.5f;
   const MatrixF before = projective;
   cameraLookAtTransform(Point3F(0, 0, 0), Point3F(0, 1, 0), 0.0f, projective);
   EXPECT_EQ(projective, before);
}
} // namespace
