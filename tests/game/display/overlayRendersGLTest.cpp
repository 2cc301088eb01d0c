// The floor overlays on the OpenGL device (SDL's offscreen driver on Mesa): the ribbon and cone
// geometry, rebuilds only when their inputs change, the pools of the match manager from frame to
// frame, a missing material and one defined or made again later, and a cone drawn where its apex
// and heading put it.

#include "console/simTestSupport.h"
#include "game/display/displayGLSupport.h"
#include "game/display/overlayRenders.h"
#include "game/encounter/gameCoordinates.h"
#include "materials/materialOverrideUniform.h"
#include "math/mMatrix.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class OverlayRendersGLTest : public DisplayTest::DisplayGLFixture
{
protected:
   void SetUp() override
   {
      DisplayGLFixture::SetUp();
      // The check keeps the materials from being made when the base fixture has skipped or failed,
      // since its return does not end this function.
      if (IsSkipped() || HasFatalFailure())
         return;
      lookDownFromAbove();
      // Every overlay material is the same flat green, so greenAt serves for all of them and a
      // dark pixel means that no overlay was drawn there.
      for (const char* name : {"UnitViewconeMaterial", "DefaultPlayerAimTargetMaterial",
                               "DefaultAlternatePlayerAimTargetMaterial"})
         flatMaterial(name, ColorF(0, 1, 0, 1));
   }

   // The pools are passed in, so a test can draw a set of its own without the match manager.
   std::unique_ptr<GBitmap> render(OverlayRenderPools& pools)
   {
      return renderFrame([&](SceneRenderState* state) { pools.render(state); });
   }
   static U8 greenAt(GBitmap* frame, const Point2F& world) { return channelAt(frame, world, 1); }
   /// A cone of 90 degrees and range 8, two units wide, at the origin with heading 0.
   static ViewconeRender::Params wideCone()
   {
      ViewconeRender::Params params;
      params.coneAngle = 90.0f;
      params.range = 8.0f;
      params.lineWidth = 2.0f;
      return params;
   }
};
} // namespace

TEST(OverlayGeometry, RibbonAndConeVertices)
{
   // A square: every mitre points out along the diagonal, the second vertex of a corner in.
   const Point2F square[4] = {Point2F(0, 0), Point2F(10, 0), Point2F(10, 10), Point2F(0, 10)};
   GFXVertexPCNT ribbon[8];
   U16 ribbonIndices[24];
   // The builder needs no device. Each corner gives two vertices, outer then inner, and each side
   // a quad: 4 * 2 = 8 vertices and 4 * 6 = 24 indices.
   PlayerTargetZoneRender::buildGeometry(square, ribbon, ribbonIndices);
   const F32 r = std::sqrt(0.5f);
   EXPECT_NEAR(ribbon[0].normal.x, -r, 1e-5f);
   EXPECT_NEAR(ribbon[0].normal.y, -r, 1e-5f);
   EXPECT_NEAR(ribbon[1].normal.x, r, 1e-5f);
   EXPECT_NEAR(ribbon[5].normal.x, -r, 1e-5f) << "corner 2, inner vertex";
   // Both vertices of a corner lie on the corner itself; only their normals point apart. The width
   // is therefore not in the buffer, which is why a change of width needs no rebuild.
   EXPECT_EQ(ribbon[4].point, Point3F(10, 10, 0));
   // The first coordinate alternates from corner to corner, the second is 0 on the outer vertex
   // and 1 on the inner one.
   const Point2F uv[8] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}, {1, 0}, {1, 1}};
   for (U32 i = 0; i < 8; i++)
      EXPECT_EQ(ribbon[i].texCoord, uv[i]) << i;
   // The fourth side starts at index 18 with vertex 6, the outer one of corner 3. Its far end must
   // wrap to vertices 0 and 1, as 8 and 9 do not exist.
   EXPECT_EQ(ribbonIndices[18], 6);
   EXPECT_EQ(ribbonIndices[20], 1) << "the ribbon closes onto corner 0";
   EXPECT_EQ(ribbonIndices[23], 0);

   // A cone of 90 degrees and range 10 about the origin: the edges end at range along headings
   // -45 and 45 (game headings look along (sin h, -cos h)), the width across local y.
   GFXVertexPT cone[8];
   U16 coneIndices[12];
   ViewconeRender::buildGeometry(90.0f, 10.0f, 0.2f, cone, coneIndices);
   // Each edge ends at 10 * sin 45 = 7.071 to the side and as far along negative y. The width of
   // 0.2 is split into 0.1 on either side of that line.
   const F32 e = 10.0f * r;
   EXPECT_NEAR(cone[0].point.x, -e, 1e-4f);
   EXPECT_NEAR(cone[0].point.y, -e - 0.1f, 1e-4f);
   EXPECT_NEAR(cone[5].point.x, e, 1e-4f);
   EXPECT_NEAR(cone[5].point.y, -e + 0.1f, 1e-4f);
   EXPECT_EQ(cone[2].point, Point3F(0, -0.1f, 0));
   EXPECT_EQ(cone[7].point, Point3F(0, 0.1f, 0));
   // The two edges are separate quads, vertices 0 to 3 and 4 to 7, and share none at the apex.
   const U16 quads[12] = {0, 1, 2, 2, 1, 3, 6, 5, 4, 6, 7, 5};
   for (U32 i = 0; i < 12; i++)
      EXPECT_EQ(coneIndices[i], quads[i]);

   // Placed 0.51 up at the apex and turned by heading + pi: heading 90 is three quarter turns, the
   // same as the engine's turn about +z by 3 pi / 2.
   ViewconeRender::Params params;
   params.position = Point2F(3, 4);
   // The turn is 90 + 180 = 270 degrees, or 1.5 pi, the angle given to the engine's own rotation
   // below.
   params.heading = 90.0f;
   MatrixF placed;
   ViewconeRender::placement(params, placed);
   EXPECT_EQ(placed.getPosition(), Point3F(3, 4, 0.51f));
   MatrixF threeQuarters;
   makeZRotationMatrix(1.5f * 3.1415927f, &threeQuarters);
   // Only the x and y parts of the first two columns are compared, because a turn about z changes
   // nothing else in the rotation, and the position has been checked already.
   for (U32 col = 0; col < 2; col++)
      for (U32 row = 0; row < 2; row++)
         EXPECT_NEAR(placed.getColumn(col)[row], threeQuarters.getColumn(col)[row], 1e-5f);
   // A quarter or three-quarter turn lays the x axis along y. This holds without the engine's
   // matrix, so the two cannot agree merely by both being unturned.
   EXPECT_NEAR(std::fabs(placed.getColumn(0).y), 1.0f, 1e-5f);
}

TEST_F(OverlayRendersGLTest, BuffersAreRebuiltOnlyWhenTheirInputsChange)
{
   PlayerTargetZoneRender zone;
   zone.setMaterial("DefaultPlayerAimTargetMaterial");
   ASSERT_NE(zone.materialInstance(), nullptr);
   PlayerTargetZoneRender::Params zoneParams;
   zoneParams.colour = ColorF(1, 0, 0, 1);
   zoneParams.corners[1] = Point2F(1, 0);
   zoneParams.corners[2] = Point2F(1, 1);
   zoneParams.corners[3] = Point2F(0, 1);
   zone.update(zoneParams);
   // The second call passes equal values and must not build again.
   zone.update(zoneParams);
   EXPECT_EQ(zone.rebuildCount(), 1u);
   zoneParams.lineWidth = 0.5f;
   zone.update(zoneParams);
   EXPECT_EQ(zone.rebuildCount(), 1u) << "the width is the material's";
   ASSERT_NE(zone.overrides(), nullptr);
   // The new width reaches the material through the "$lineWidth" override while the vertices stay
   // as they are.
   EXPECT_EQ(zone.overrides()->floatEntry(gInternTable->intern("$lineWidth")).value, 0.5f);
   zoneParams.colour.green = 0.5f;
   // Colour, unlike width, is an input of the buffers, so this counts as a rebuild.
   zone.update(zoneParams);
   EXPECT_EQ(zone.rebuildCount(), 2u);
   zoneParams.corners[2].x = 2.0f;
   zone.update(zoneParams);
   EXPECT_EQ(zone.rebuildCount(), 3u);

   ViewconeRender cone;
   cone.setMaterial("UnitViewconeMaterial");
   ViewconeRender::Params coneParams;
   coneParams.coneAngle = 60.0f;
   coneParams.range = 5.0f;
   cone.update(coneParams);
   coneParams.position = Point2F(7, 8);
   cone.update(coneParams);
   // The apex is applied by the placement matrix, so the vertices, built about the origin, stay
   // valid when the cone moves.
   EXPECT_EQ(cone.rebuildCount(), 1u) << "a move alone keeps the buffers";
   struct Change
   {
      const char* what;
      void (*apply)(ViewconeRender::Params&);
   } changes[] = {
       {"heading", [](ViewconeRender::Params& p) { p.heading += 1.0f; }},
       {"width", [](ViewconeRender::Params& p) { p.lineWidth += 0.1f; }},
       {"colour", [](ViewconeRender::Params& p) { p.colour.alpha = 0.5f; }},
       {"angle", [](ViewconeRender::Params& p) { p.coneAngle += 1.0f; }},
       {"range", [](ViewconeRender::Params& p) { p.range += 1.0f; }},
   };
   U32 expected = 1;
   for (const Change& change : changes)
   {
      // The changes add up in the same parameters. Each call thus differs from the one before in a
      // single field, and a count that stays behind names the field that was missed.
      change.apply(coneParams);
      cone.update(coneParams);
      EXPECT_EQ(cone.rebuildCount(), ++expected) << change.what;
   }
}

TEST_F(OverlayRendersGLTest, PoolsHandOutOverlaysFrameByFrame)
{
   OverlayRenderPools& pools = *manager->overlayRenders();
   const ColorF white(1, 1, 1, 1);
   // The last two arguments are the angle and the range. The range is in game units, so 100 is
   // kept as 10 world units.
   manager->addViewconeRender(Point2F(0, 0), 0, white, 90, 100);
   manager->addViewconeRender(Point2F(50, 0), 0, white, 90, 100);
   ASSERT_EQ(pools.viewcones.activeList().size(), 2u);
   ViewconeRender* first = pools.viewcones.activeList()[0];
   ViewconeRender* second = pools.viewcones.activeList()[1];
   EXPECT_EQ(first->params().range, 10.0f) << "game units to world units";

   // Releasing moves the overlays to the free list without destroying them, so both pointers can
   // still be read. Requests last for one frame and have to be made again after each release.
   manager->releaseOverlayRenders();
   EXPECT_FALSE(first->active || second->active);
   manager->addViewconeRender(Point2F(0, 0), 0, white, 90, 100);
   ASSERT_EQ(pools.viewcones.activeList().size(), 1u);
   EXPECT_EQ(pools.viewcones.activeList()[0], first) << "the first free overlay of the material";
   EXPECT_FALSE(second->active);
   manager->releaseOverlayRenders();
   EXPECT_TRUE(pools.viewcones.activeList().empty()) << "a request not repeated leaves nothing drawn";

   // Two target-zone materials never exchange overlays; an index beyond the list draws nothing.
   const Point2F corners[4] = {Point2F(0, 0), Point2F(10, 0), Point2F(10, 10), Point2F(0, 10)};
   const U8 red[4] = {255, 0, 0, 255};
   manager->addTargetZoneRender(corners, red, 0);
   // Index 2 is past the two target-zone materials. The free list below holds one overlay, the one
   // made for index 0, which shows that this request made none.
   manager->addTargetZoneRender(corners, red, 2);
   manager->releaseOverlayRenders();
   manager->addTargetZoneRender(corners, red, 1);
   ASSERT_EQ(pools.targetZones.activeList().size(), 1u);
   EXPECT_STREQ(pools.targetZones.activeList()[0]->materialName(), "DefaultAlternatePlayerAimTargetMaterial");
   EXPECT_EQ(pools.targetZones.freeList().size(), 1u);
   // The free overlay was made for the other material. The pool key keeps them apart, so a new one
   // is built even though one is free.
   EXPECT_NE(pools.targetZones.activeList()[0]->poolKey, pools.targetZones.freeList()[0]->poolKey);
   EXPECT_EQ(pools.targetZones.activeList()[0]->params().colour, ColorF(1, 0, 0, 1));
}

TEST_F(OverlayRendersGLTest, SuspendingReplicationFreesBothPools)
{
   OverlayRenderPools& pools = *manager->overlayRenders();
   const Point2F corners[4] = {Point2F(0, 0), Point2F(10, 0), Point2F(10, 10), Point2F(0, 10)};
   const U8 red[4] = {255, 0, 0, 255};
   manager->addViewconeRender(Point2F(0, 0), 0, ColorF(1, 1, 1, 1), 90, 100);
   manager->addTargetZoneRender(corners, red, 0);
   // Releasing frees both overlays and the next request takes the cone back. That leaves one
   // active cone and one free target zone, so the suspension below has to clear both kinds of
   // list.
   manager->releaseOverlayRenders();
   manager->addViewconeRender(Point2F(0, 0), 0, ColorF(1, 1, 1, 1), 90, 100);
   ASSERT_EQ(pools.viewcones.activeList().size() + pools.targetZones.freeList().size(), 2u);

   manager->suspendReplication();
   EXPECT_TRUE(pools.viewcones.activeList().empty() && pools.viewcones.freeList().empty());
   EXPECT_TRUE(pools.targetZones.activeList().empty() && pools.targetZones.freeList().empty());
   manager->addViewconeRender(Point2F(0, 0), 0, ColorF(1, 1, 1, 1), 90, 100);
   EXPECT_EQ(pools.viewcones.activeList().size(), 1u) << "a later request builds a new overlay";
}

TEST_F(OverlayRendersGLTest, AConeDrawsWhereItsApexAndHeadingPutItAndNothingWithoutAMaterial)
{
   OverlayRenderPools pools;
   ViewconeRender* cone = new ViewconeRender();
   pools.viewcones.addActive(cone);
   cone->setMaterial("UnitViewconeMaterial");
   const ViewconeRender::Params params = wideCone();
   cone->update(params);
   // Heading 0, turned by pi: the edges run up the screen to the left and the right.
   std::unique_ptr<GBitmap> frame = render(pools);
   // Half of 90 degrees puts the edges on the diagonals, ending near (5.66, 5.66) and (-5.66,
   // 5.66). The width of 2 reaches 1 to either side in y, so a sample at (3, 3) is well within an
   // edge.
   EXPECT_GT(greenAt(frame.get(), Point2F(3, 3)), 250);
   EXPECT_GT(greenAt(frame.get(), Point2F(-3, 3)), 250);
   EXPECT_LT(greenAt(frame.get(), Point2F(0, 4)), 5) << "no filled area between the edges";
   // This point would lie on an edge if the half turn of the placement were left out.
   EXPECT_LT(greenAt(frame.get(), Point2F(3, -3)), 5);

   ViewconeRender* missing = new ViewconeRender();
   pools.viewcones.addActive(missing);
   missing->setMaterial("NoSuchConeMaterial");
   missing->update(params);
   EXPECT_EQ(missing->materialInstance(), nullptr);
   // The reset makes the first cone inactive, so the frame covers both reasons for drawing
   // nothing: one overlay is inactive, the other has no material instance.
   cone->reset();
   frame = render(pools);
   EXPECT_LT(greenAt(frame.get(), Point2F(3, 3)), 5) << "inactive and without material: nothing drawn";
}

TEST_F(OverlayRendersGLTest, AMaterialDefinedOrRedefinedLaterIsTakenUpAtTheNextDraw)
{
   OverlayRenderPools pools;
   ViewconeRender* cone = new ViewconeRender();
   pools.viewcones.addActive(cone);
   cone->setMaterial("LateConeMaterial");
   const ViewconeRender::Params params = wideCone();
   cone->update(params);
   EXPECT_EQ(cone->materialInstance(), nullptr);
   EXPECT_LT(greenAt(render(pools).get(), Point2F(3, 3)), 5) << "nothing without the material";

   Material* late = flatMaterial("LateConeMaterial", ColorF(0, 1, 0, 1));
   // setMaterial is not called again. The overlay keeps the name and looks it up once more, so the
   // order in which overlay and material are made does not matter.
   cone->update(params);
   EXPECT_GT(greenAt(render(pools).get(), Point2F(3, 3)), 250) << "found at the next draw";
   EXPECT_NE(cone->materialInstance(), nullptr);

   // Deleted and made again, the material is looked up anew.
   late->deleteObject();
   // The name is the same but the object is new, so the overlay must not go on drawing with what
   // it took from the deleted material.
   flatMaterial("LateConeMaterial", ColorF(0, 1, 0, 1));
   cone->update(params);
   EXPECT_GT(greenAt(render(pools).get(), Point2F(3, 3)), 250) << "the new material of the name";
}

TEST_F(OverlayRendersGLTest, OverlaysSortByTheirMaterialsPassSetUp)
{
   OverlayRenderPools pools;
   ViewconeRender* cone = new ViewconeRender();
   pools.viewcones.addActive(cone);
   cone->setMaterial("UnitViewconeMaterial");
   ViewconeRender::Params coneParams = wideCone();
   // The four channels differ, so a swapped pair would show, and the values are exact in binary,
   // so they can be compared for equality below.
   coneParams.colour = ColorF(0.25f, 0.5f, 0.75f, 1.0f);
   cone->update(coneParams);
   PlayerTargetZoneRender* zone = new PlayerTargetZoneRender();
   pools.targetZones.addActive(zone);
   zone->setMaterial("DefaultPlayerAimTargetMaterial");
   PlayerTargetZoneRender::Params square;
   square.colour = ColorF(1.0f, 0.0f, 0.5f, 0.5f);
   square.corners[1] = Point2F(1, 0);
   square.corners[2] = Point2F(1, 1);
   square.corners[3] = Point2F(0, 1);
   zone->update(square);
   ASSERT_NE(cone->materialInstance(), nullptr);
   ASSERT_NE(zone->materialInstance(), nullptr);

   DisplayTest::RecordingBin* bin =
       recordSubmitted([&](SceneRenderState* state) { pools.render(state); }, SPT_Diffuse);
   ASSERT_EQ(bin->sortKeys.size(), 2u);
   // The keys are recorded in the order of submission, view cones before target zones. Each equals
   // the hint key of the first pass of that overlay's material.
   EXPECT_EQ(bin->sortKeys[0], cone->materialInstance()->passStateKey(0).hintKey()) << "view cone";
   EXPECT_EQ(bin->sortKeys[1], zone->materialInstance()->passStateKey(0).hintKey()) << "target zone";

   // Each draw hands its colour to the material as "$teamColor".
   const StringTableEntry teamColor = gInternTable->intern("$teamColor");
   const struct
   {
      const char* what;
      MaterialOverrideUniform* overrides;
      ColorF colour;
   } drawn[] = {{"view cone", cone->overrides(), coneParams.colour},
                {"target zone", zone->overrides(), square.colour}};
   for (const auto& d : drawn)
   {
      ASSERT_NE(d.overrides, nullptr) << d.what;
      const Point4F expected(d.colour.red, d.colour.green, d.colour.blue, d.colour.alpha);
      U32 found = 0;
      // Names are interned, so comparing them with == is enough. The loop goes on after a match so
      // that a second entry for the colour would be counted and fail the test.
      for (const auto& entry : d.overrides->float4s())
         if (entry.name == teamColor)
         {
            found++;
            EXPECT_EQ(entry.value, expected) << d.what;
         }
      EXPECT_EQ(found, 1u) << d.what;
   }
}
