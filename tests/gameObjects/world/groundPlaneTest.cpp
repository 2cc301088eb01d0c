// The ground plane without a GPU (on the recording device): the snapped grid extent, the grid's
// vertices and indices, the side limit of 16-bit indices, square sizes reset with their line, ray
// casts from both sides, the collision box under a query, the plug-in's plane body and the update.

#include "gameObjects/world/groundPlane.h"

#include "collision/boxConvex.h"
#include "collision/concretePolyList.h"
#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/stream/bitStream.h"
#include "gameObjects/physics/testPhysicsPlugin.h"
#include "gfx/recordingDevice.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Checks a GroundPlane by creating it from script and then calling its methods directly. The
// fixture sets up the sim and the global scene manager, and scripted() hands a test the plane
// registered under the name Ground. Geometry tests first put a recording device in place, then
// pass a view box to createGeometry() and read the result back from the recorded buffers. Some
// tests write mSquareSize straight into the object, because createGeometry() and postApply() are
// expected to check it again. Ray, collision, physics and update tests work without a device.
class GroundPlaneTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      SceneManager::createGlobal();
   }
   void TearDown() override
   {
      // The sim goes down first, while the global scene manager still exists, so whatever that
      // teardown does with scene objects such as Ground can still reach it.
      SimFixture::TearDown();
      SceneManager::destroyGlobal();
   }

   // The fields go between the braces as script text, so each assignment needs its own semicolon.
   // The result is null when no object named Ground was registered or when it is of another type,
   // so callers assert on it before use.
   static GroundPlane* scripted(const char* fields = "")
   {
      Con::evaluateScript((std::string("new GroundPlane(Ground) { ") + fields + " };").c_str());
      return dynamic_cast<GroundPlane*>(Sim::lookupObject("Ground"));
   }
};

// The height is fixed at -10 to 10, so a view always contains the plane z = 0 and the tests vary
// only x and y.
Box3F groundView(F32 x0, F32 y0, F32 x1, F32 y1)
{
   return Box3F(Point3F(x0, y0, -10.0f), Point3F(x1, y1, 10.0f));
}
} // namespace

TEST_F(GroundPlaneTest, TheGridExtentSnapsTowardZeroThenStepsOut)
{
   const struct
   {
      Box3F bounds;
      F32 size;
      Point2F min, max;
   } cases[] = {
       {groundView(-100, -100, 100, 100), 128, Point2F(-128, -128), Point2F(256, 256)},
       {groundView(0, 0, 256, 128), 128, Point2F(-128, -128), Point2F(384, 256)},
       {groundView(10, -300, 20, -260), 16, Point2F(-16, -304), Point2F(48, -224)},
   };
   for (const auto& c : cases)
   {
      Point2F min, max;
      GroundPlane::gridExtent(c.bounds, c.size, &min, &max);
      EXPECT_EQ(min, c.min);
      EXPECT_EQ(max, c.max);
   }
}

TEST_F(GroundPlaneTest, TheGridHasARowOfVerticesPerLineAndTwoTrianglesPerSquare)
{
   // The device has to exist before createGeometry() runs, because the casts below rely on the
   // buffers being the recording kinds.
   GFXTest::RecordingDevice device;
   GroundPlane* ground = scripted();
   ASSERT_NE(ground, nullptr);
   ground->createGeometry(groundView(-100, -100, 100, 100));
   EXPECT_EQ(ground->getGridMin(), Point2F(-128, -128));
   EXPECT_EQ(ground->getGridMax(), Point2F(256, 256));
   // 3 columns and 3 rows of 128.
   EXPECT_EQ(ground->getPrimitive().numVertices, 16u);
   // An extent of 384 over squares of 128 gives 3 x 3 squares, so 4 x 4 = 16 vertices and 9 x 2 =
   // 18 triangles.
   EXPECT_EQ(ground->getPrimitive().numPrimitives, 18u);
   const auto* indices = static_cast<GFXTest::RecordingPrimitiveBuffer*>(ground->getPrimitiveBuffer());
   ASSERT_NE(indices, nullptr);
   ASSERT_GE(indices->indices().size(), 6u);
   // The first square: (UL, LR, LL), (UL, UR, LR) with a row of 4 vertices.
   const U16 first[6] = {4, 1, 0, 4, 5, 1};
   for (U32 i = 0; i < 6; i++)
      EXPECT_EQ(indices->indices()[i], first[i]) << i;
   const auto* vertices = static_cast<GFXTest::RecordingVertexBuffer*>(ground->getVertexBuffer());
   ASSERT_GE(vertices->bytes().size(), 16 * sizeof(GroundPlaneVert));
   const GroundPlaneVert* v = reinterpret_cast<const GroundPlaneVert*>(vertices->bytes().data());
   // Vertices run along x first, 4 to a row, so number 5 is column 1 of row 1: -128 + 128 = 0 on
   // both axes. Number 15 is the far corner at 256, two squares from the origin, and its v
   // coordinate runs negative.
   EXPECT_EQ(v[5].point, Point3F(0, 0, 0));
   EXPECT_EQ(v[5].texCoord, Point2F(0, 0));
   EXPECT_EQ(v[15].point, Point3F(256, 256, 0));
   EXPECT_EQ(v[15].texCoord, Point2F(2, -2));

   // The same extent builds nothing again.
   GFXVertexBuffer* before = ground->getVertexBuffer();
   // This view is smaller, yet 90 also snaps to 0 and the grid is again -128 to 256. The
   // comparison is on the snapped extent, not on the view box.
   ground->createGeometry(groundView(-90, -90, 90, 90));
   EXPECT_EQ(ground->getVertexBuffer(), before);
}

TEST_F(GroundPlaneTest, AWideViewTakesLargerSquaresAndKeepsEveryIndexInSixteenBits)
{
   GFXTest::RecordingDevice device;
   GroundPlane* ground = scripted("squareSize = 16;");
   ASSERT_NE(ground, nullptr);
   const struct
   {
      F32 halfWidth;
      // At 2000 the grid reaches 2016 each way, and 4032 / 16 = 252 columns fit. At 2032 it
      // reaches 2048 each way, which would take 256 columns, one more than the limit of 255.
      U32 columns;
   } cases[] = {{2000, 252}, {2032, 255}, {2040, 255}, {8000, 255}};
   for (const auto& c : cases)
   {
      // createGeometry() writes an enlarged square size back into the field, so each case has to
      // start from 16 again.
      ground->mSquareSize = 16;
      ground->createGeometry(groundView(-c.halfWidth, -10, c.halfWidth, 10));
      // The rows follow from the final square size. For 8000 the squares have grown to 63, so the
      // y extent of 48 needs a single row, where squares of 16 need three.
      const U32 rows = std::max(
          1u, U32(std::ceil((ground->getGridMax().y - ground->getGridMin().y) / ground->mSquareSize)));
      const U32 columns = ground->getPrimitive().numPrimitives / 2 / rows;
      EXPECT_EQ(columns, c.columns) << c.halfWidth;
      const F32 extent = ground->getGridMax().x - ground->getGridMin().x;
      if (c.columns == 255)
      {
         // A half width of 2032 gives an extent of 4096, and 4096 / 255 = 16.06 rounds up to 17.
         // Rounding up matters: 255 squares of 17 cover 4335, while 255 squares of 16 would stop
         // at 4080, short of the edge.
         EXPECT_EQ(ground->mSquareSize, std::ceil(extent / 255.0f)) << c.halfWidth;
      }
      const auto* indices = static_cast<GFXTest::RecordingPrimitiveBuffer*>(ground->getPrimitiveBuffer());
      // The buffer grows and is reused: only the grid's own indices count.
      ASSERT_GE(indices->indices().size(), ground->getPrimitive().numPrimitives * 3);
      for (U32 i = 0; i < ground->getPrimitive().numPrimitives * 3; i++)
         ASSERT_LT(U32(indices->indices()[i]), ground->getPrimitive().numVertices) << c.halfWidth;
   }
   // A size set by script to no number since is reset before the grid is built.
   ConsoleTest::LevelCapture capture;
   ground->mSquareSize = std::nanf("");
   ground->createGeometry(groundView(-100, -100, 100, 100));
   EXPECT_EQ(ground->mSquareSize, 16.0f);
   EXPECT_TRUE(
       capture.has(ConsoleLogLevelError, "GroundPlane - squareSize below threshold; re-setting to 16.00"));
   // With squares of 16 the view of 100 each way snaps to -112 and 128, an extent of 240, hence 15
   // squares a side.
   EXPECT_EQ(ground->getPrimitive().numPrimitives, 15u * 15u * 2u);

   // Both sides at the limit: 256 x 256 vertices, the most 16-bit indices reach.
   ground->mSquareSize = 16;
   ground->createGeometry(groundView(-8000, -8000, 8000, 8000));
   // The highest index is then 65535, the largest value a U16 holds. One more row or column would
   // wrap around to the first vertices.
   EXPECT_EQ(ground->getPrimitive().numVertices, 65536u);
   EXPECT_EQ(ground->getPrimitive().numPrimitives, 255u * 255u * 2u);
}

TEST_F(GroundPlaneTest, SquareSizesBelowTheThresholdOrNoNumberBecomeSixteen)
{
   // The values fail in different ways: 8 and -3 are below 16, but a plain "less than 16" is false
   // for both nan and inf, so these two need a check of their own.
   const char* const values[] = {"8", "-3", "nan", "inf"};
   for (const char* value : values)
   {
      ConsoleTest::LevelCapture capture;
      GroundPlane* ground = scripted((std::string("squareSize = \"") + value + "\";").c_str());
      ASSERT_NE(ground, nullptr) << value;
      EXPECT_EQ(ground->mSquareSize, 16.0f) << value;
      EXPECT_TRUE(
          capture.has(ConsoleLogLevelError, "GroundPlane - squareSize below threshold; re-setting to 16.00"))
          << value;
      // A direct write leaves 8 in the field until postApply() runs. The capture is cleared first
      // so that the message from creation cannot satisfy the second check.
      ground->mSquareSize = 8;
      capture.clear();
      Con::evaluateScript("Ground.postApply();");
      EXPECT_EQ(ground->mSquareSize, 16.0f);
      EXPECT_TRUE(
          capture.has(ConsoleLogLevelError, "GroundPlane - squareSize below threshold; re-setting to 16.00"));
      // The next round looks its plane up by the same name, so this one must be gone by then.
      ground->deleteObject();
   }
}

TEST_F(GroundPlaneTest, ItLiesAtTheOriginWithoutPlacementFieldsAndFallsBackToTheWarningMaterial)
{
   ConsoleTest::LevelCapture capture;
   // A position in the script is accepted but has no effect: the transform stays equal to a
   // default matrix.
   GroundPlane* ground = scripted("position = \"1 2 3\";");
   ASSERT_NE(ground, nullptr);
   EXPECT_EQ(ground->transformRef(), MatrixF());
   EXPECT_EQ(ground->getScale(), Point3F(1, 1, 1));
   EXPECT_TRUE(ground->isGlobalBounds());
   // The two messages belong to two steps. The empty name is first replaced by the fallback name,
   // with a warning, and looking up that fallback then fails with an error, since this test
   // defines no such material. The plane still registers, only without a material instance.
   EXPECT_EQ(ground->mMaterialName, String("WarningMaterial"));
   EXPECT_TRUE(
       capture.has(ConsoleLogLevelWarning,
                   "GroundPlane::_updateMaterial - no material set; defaulting to 'WarningMaterial'"));
   EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                           "GroundPlane::_updateMaterial - no material called 'WarningMaterial'"));
   EXPECT_EQ(ground->getMaterialInstance(), nullptr);
}

TEST_F(GroundPlaneTest, RaysMeetThePlaneFromEitherSide)
{
   GroundPlane* ground = scripted();
   ASSERT_NE(ground, nullptr);
   const struct
   {
      Point3F start, end;
      bool hits;
      // The fraction is the start height over the height difference: 10 / 20 = 0.5 from above and
      // 1 / 4 = 0.25 from below. The third ray is parallel to the plane, so there is no height
      // difference to divide by. The fourth would meet it at 10 / 9, past its end.
      F32 t;
   } cases[] = {
       {Point3F(0, 0, 10), Point3F(0, 0, -10), true, 0.5f},
       {Point3F(5, 5, -1), Point3F(5, 5, 3), true, 0.25f},
       {Point3F(0, 0, 1), Point3F(10, 0, 1), false, 0},
       {Point3F(0, 0, 10), Point3F(0, 0, 1), false, 0},
   };
   for (const auto& c : cases)
   {
      RayHitInfo hit;
      ASSERT_EQ(ground->intersectRay(c.start, c.end, &hit), c.hits);
      if (!c.hits)
         continue;
      EXPECT_FLOAT_EQ(hit.t, c.t);
      EXPECT_NEAR(hit.point.z, 0.0f, 1e-6f);
      // The normal points up even for the ray that comes from below.
      EXPECT_EQ(hit.normal, Point3F(0, 0, 1));
      EXPECT_EQ(hit.object, ground);
   }
   RayHitInfo found;
   // The same hit is now found through the scene's container, which shows that registering the
   // plane is enough for a trace with this type mask to reach it.
   ASSERT_TRUE(SceneManager::global()->getContainer()->traceRay(Point3F(50, 50, 10), Point3F(50, 50, -10),
                                                                StaticShapeObjectType, &found));
   EXPECT_EQ(found.object, ground);
   EXPECT_EQ(found.point, Point3F(50, 50, 0));
}

TEST_F(GroundPlaneTest, ACollisionBoxLiesUnderAQueryThatReachesTheGround)
{
   GroundPlane* ground = scripted();
   ASSERT_NE(ground, nullptr);
   BoxConvex collider;
   ground->collectConvexes(Box3F(Point3F(-1, -1, 5), Point3F(1, 1, 7)), &collider);
   // The working list is circular with its own head, so it is empty when the head points to
   // itself.
   EXPECT_EQ(collider.workingList().workingNext, &collider.workingList()) << "a box at height 5 gets none";
   ground->collectConvexes(Box3F(Point3F(2, 4, 0), Point3F(4, 8, 2)), &collider);
   // The repeated query must find the box already linked to this collider instead of adding a
   // second one.
   ground->collectConvexes(Box3F(Point3F(2, 4, 0), Point3F(4, 8, 2)), &collider);
   ConvexLink* link = collider.workingList().workingNext;
   ASSERT_NE(link, &collider.workingList());
   EXPECT_EQ(link->workingNext, &collider.workingList()) << "one box per collider";
   BoxConvex* box = static_cast<BoxConvex*>(link->convex);
   EXPECT_EQ(box->mObject, ground);
   // The query is 2 x 4 wide around (3, 6). The box keeps that centre but is twice as wide, 4 x 8,
   // and its top lies exactly at z = 0.
   EXPECT_EQ(box->corner(0), Point3F(1, 2, -2));
   EXPECT_EQ(box->corner(7), Point3F(5, 10, 0));

   ConcretePolyList polys;
   // The bounds passed here are empty, yet the plane still gives a whole box of 8 corners and 6
   // faces, reaching 0.05 above and below z = 0.
   EXPECT_TRUE(ground->fillPolyList(0, &polys, Box3F(), SphereF()));
   EXPECT_EQ(polys.mVertexList.size(), 8u);
   EXPECT_EQ(polys.mPolyList.size(), 6u);
   for (const Point3F& p : polys.mVertexList)
      EXPECT_NEAR(std::fabs(p.z), 0.05f, 1e-6f);
}

TEST_F(GroundPlaneTest, TheTestPluginGivesAPlaneBodyAndTheUpdateCarriesTheFields)
{
   {
      PhysicsTest::PluginScope scope;
      GroundPlane* ground = scripted();
      ASSERT_NE(ground, nullptr);
      PhysicsTest::Body* body = static_cast<PhysicsTest::Body*>(ground->getPhysicsBody());
      ASSERT_NE(body, nullptr);
      EXPECT_EQ(body->world, &scope.plugin.world("client"));
      EXPECT_EQ(body->mass, 0.0f);
      EXPECT_EQ(static_cast<PhysicsTest::Collision*>(body->collision.get())->planes, 1u);
      // The plane is deleted while the plug-in's scope is still open, so that its world can be
      // asked whether the body went too.
      ground->deleteObject();
      EXPECT_TRUE(scope.plugin.world("client").bodies.empty());
   }

   GroundPlane* from = scripted("squareSize = 32; scaleU = 2; scaleV = 3; material = \"Dirt\";");
   ASSERT_NE(from, nullptr);
   GroundPlane to;
   std::vector<U8> buffer(256, 0);
   BitStream out(buffer.data(), S32(buffer.size()));
   // The mask is 0, yet the fields below arrive, so they are written whatever the mask says.
   from->packUpdate(nullptr, 0, &out);
   BitStream in(buffer.data(), S32(buffer.size()));
   to.unpackUpdate(nullptr, &in);
   // Equal positions mean the reader took exactly the bits that were written. A difference would
   // shift whatever follows in the same stream.
   EXPECT_EQ(in.getBitPosition(), out.getBitPosition());
   EXPECT_EQ(to.mSquareSize, 32.0f);
   EXPECT_EQ(to.mScaleU, 2.0f);
   EXPECT_EQ(to.mScaleV, 3.0f);
   EXPECT_EQ(to.mMaterialName, String("Dirt"));
}

TEST_F(GroundPlaneTest, ACutShortUpdateIsAPacketErrorAndChangesNothing)
{
   GroundPlane* ground = scripted("squareSize = 32;");
   ASSERT_NE(ground, nullptr);
   std::vector<U8> bytes(64, 0);
   BitStream write(bytes.data(), S32(bytes.size()));
   // The bases' part: no dynamic fields, no flags, no mount; then one float of three.
   write.putFlag(false);
   write.putFlag(false);
   write.putFlag(false);
   write.writeF32(64.0f);
   // Three flags and one float take 35 bits, rounded up to 5 bytes. The first float can be read
   // whole, but only 5 bits remain for the second.
   BitStream read(bytes.data(), (write.getBitPosition() + 7) / 8);
   NetConnection::recordPacketError("%s", "");
   ground->unpackUpdate(nullptr, &read);
   EXPECT_TRUE(NetConnection::hasPacketError());
   // The 64 was read in full and still must not be kept: the fields change only once the whole
   // group has arrived.
   EXPECT_EQ(ground->mSquareSize, 32.0f);
   NetConnection::recordPacketError("%s", "");
}
