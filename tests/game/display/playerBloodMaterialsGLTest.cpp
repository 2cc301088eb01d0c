// A unit model's blood materials on the OpenGL device: each of the three names that has a material
// gets an instance for the position-colour-texcoord vertices; a missing one leaves its slot empty.
// The model draws the splats of its unit's landed drops in the splatter material, seen from above
// at a render scale of 5: each splat a square as large as its drop was slow, in its cell of the
// atlas; a drop still flying, a unit that has not bled, the shadow pass and a missing splatter
// material draw none.

#include "game/display/displayGLSupport.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/display/playerBloodMaterials.h"
#include "game/encounter/gameCoordinates.h"
#include "game/givenDraws.h"
#include "game/match/turnState.h"
#include "game/world/bloodRecords.h"
#include "game/world/gamePlayer.h"
#include "materials/matInstance.h"
#include "materials/material.h"

#include <gtest/gtest.h>

namespace
{
class PlayerBloodMaterialsGLTest : public DisplayTest::DisplayGLFixture
{
};

/// A unit on the map with a model; the model is made by each test, after its materials.
class BloodSplatsGLTest : public DisplayTest::DisplayGLFixture
{
protected:
   static constexpr F32 kScale = 5.0f;

   void SetUp() override
   {
      DisplayGLFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      lookDownFromAbove();
      applyEncounterRenderOffset(Point3F(0, 0, 0), Point3F(kScale, kScale, kScale));
      state = new TurnState();
      manager->setTurnState(state);
      unit = new GamePlayer();
      unit->id = 1;
      unit->team = 1;
      unit->setPosition(worldToGameCoord2D(Point2F(6, 6), true));
      state->addUnit(unit);
   }
   void TearDown() override
   {
      if (unit)
         unit->displayLink = nullptr;
      if (model)
         model->deleteObject();
      applyEncounterRenderOffset(Point3F(0, 0, 0), Point3F(1, 1, 1));
      if (manager)
         manager->setTurnState(nullptr);
      state = nullptr;
      DisplayGLFixture::TearDown();
   }
   void makeModel()
   {
      model = new OstrimPlayerObject();
      ASSERT_TRUE(model->registerWithSim());
      model->setOwner(unit);
      unit->displayLink = model;
   }
   /// Drop i of the unit thrown at the velocity from the ground under the world point, with angle
   /// 0 and the cell of r1; landed through its flight unless it should still fly.
   BloodDrop& throwDrop(S32 i, const Point2F& world, const Point3F& velocity, bool land, U32 r1 = 0)
   {
      const Point2F game = worldToGameCoord2D(world, true);
      GameTest::GivenDraws draws{r1, 0, 0};
      BloodDrop& drop = unit->bloodDrops[i];
      drop = BloodDrop(Point3F(game.x, game.y, land ? 0.0f : 40.0f), velocity, i % 4, 2000.0f, draws);
      for (S32 step = 0; land && !drop.landed && step < 100; step++)
         drop.step(state.get());
      EXPECT_EQ(drop.landed, land);
      unit->bled = true;
      unit->bloodDropCount = std::max(unit->bloodDropCount, i + 1);
      return drop;
   }
   /// The world point of a drop's centre.
   static Point2F centreOf(const BloodDrop& drop)
   {
      const Point3F world = gameToWorldCoord(drop.position, true);
      return Point2F(world.x, world.y);
   }
   std::unique_ptr<GBitmap> drawModel()
   {
      return renderFrame([&](SceneRenderState* frame) { model->submitRenderInstances(frame); });
   }

   StrongRefPtr<TurnState> state;
   GamePlayer* unit = nullptr;
   OstrimPlayerObject* model = nullptr;
};
} // namespace

TEST_F(PlayerBloodMaterialsGLTest, EachNamedMaterialIsInstancedAndAMissingOneLeftEmpty)
{
   Material* splatter = flatMaterial("DefaultBloodSplatterMaterial", ColorF(0.6f, 0, 0, 1));
   Material* drip = flatMaterial("DefaultWallDripMaterial", ColorF(0.4f, 0, 0, 1));
   PlayerBloodMaterials blood;
   ASSERT_NE(blood.instances[PlayerBloodMaterials::Splatter], nullptr);
   EXPECT_EQ(blood.instances[PlayerBloodMaterials::WallBlood], nullptr);
   ASSERT_NE(blood.instances[PlayerBloodMaterials::WallDrip], nullptr);
   EXPECT_EQ(blood.instances[PlayerBloodMaterials::Splatter]->getMaterial(), splatter);
   EXPECT_EQ(blood.instances[PlayerBloodMaterials::WallDrip]->getMaterial(), drip);
   EXPECT_TRUE(blood.dirty);
   EXPECT_TRUE(blood.splatIndices.empty());
   EXPECT_TRUE(blood.splatVertices.empty());
   EXPECT_TRUE(blood.vertices.isNull());
   EXPECT_TRUE(blood.primitives.isNull());
}

TEST_F(BloodSplatsGLTest, ALandedDropsSplatIsAsLargeAsTheDropWasSlow)
{
   flatMaterial("DefaultBloodSplatterMaterial", ColorF(1, 0, 0, 1));
   makeModel();
   // Half the splat's edge in world units: the drop's size (game units) / 10 x the render scale.
   const struct
   {
      const char* what;
      Point3F velocity;
      F32 halfEdge;
   } rows[] = {
       {"at rest", Point3F(0, 0, -500), 6.25f * 0.1f * kScale},
       {"half the top speed sideways", Point3F(1000, 0, 0), 3.75f * 0.1f * kScale},
       {"beyond the top speed", Point3F(3000, 0, 4000), 1.5f * 0.1f * kScale},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.what);
      const BloodDrop& drop = throwDrop(0, Point2F(-2, -2), row.velocity, true);
      const Point2F at = centreOf(drop);
      std::unique_ptr<GBitmap> frame = drawModel();
      ASSERT_TRUE(frame);
      EXPECT_GT(channelAt(frame.get(), at, 0), 200) << "at the drop";
      for (const Point2F& side : {Point2F(1, 0), Point2F(-1, 0), Point2F(0, 1), Point2F(0, -1)})
      {
         EXPECT_GT(channelAt(frame.get(), at + side * (row.halfEdge * 0.6f), 0), 200) << "inside";
         EXPECT_LT(channelAt(frame.get(), at + side * (row.halfEdge * 1.4f + 0.3f), 0), 30) << "outside";
      }
      EXPECT_EQ(model->bloodMaterials().splatCount(), 1u);
   }
}

TEST_F(BloodSplatsGLTest, OnlyLandedDropsOfABledUnitSplatAndOnlyOutsideTheShadowPass)
{
   flatMaterial("DefaultBloodSplatterMaterial", ColorF(1, 0, 0, 1));
   makeModel();
   const Point2F flying(-4, 4), landed(4, -4), uncounted(-4, -4);
   throwDrop(0, flying, Point3F(0, 0, 0), false);
   throwDrop(1, landed, Point3F(0, 0, 0), true);
   throwDrop(2, uncounted, Point3F(0, 0, 0), true);
   unit->bloodDropCount = 2; // the third drop's slot is left from earlier blood

   std::unique_ptr<GBitmap> frame = drawModel();
   ASSERT_TRUE(frame);
   EXPECT_LT(channelAt(frame.get(), flying, 0), 30) << "a drop still flying";
   EXPECT_GT(channelAt(frame.get(), landed, 0), 200) << "a landed drop";
   EXPECT_LT(channelAt(frame.get(), uncounted, 0), 30) << "a slot past the drop count";
   EXPECT_EQ(model->bloodMaterials().splatCount(), 1u);

   // The flying drop lands: its splat joins on the next frame.
   while (!unit->bloodDrops[0].landed)
      unit->bloodDrops[0].step(state.get());
   frame = drawModel();
   EXPECT_GT(channelAt(frame.get(), centreOf(unit->bloodDrops[0]), 0), 200) << "landed since";
   EXPECT_EQ(model->bloodMaterials().splatCount(), 2u);

   EXPECT_TRUE(record(model, SPT_Shadow)->rangesOf("BLOOD SPLATS").empty()) << "the shadow pass";
   const std::vector<DisplayTest::RecordingBin::Range> drawn = record(model, SPT_Diffuse)->rangesOf("BLOOD SPLATS");
   EXPECT_EQ(drawn.size(), 1u) << "one draw for all splats";
   const GFXPrimBufferRef& primitives = model->bloodMaterials().primitives;
   ASSERT_FALSE(primitives.isNull());
   EXPECT_EQ(primitives->primitives()[0].numPrimitives, 4u);
   EXPECT_EQ(primitives->primitives()[0].numVertices, 8u);

   // A unit that has not bled shows none of its drops.
   unit->bled = false;
   frame = drawModel();
   EXPECT_LT(channelAt(frame.get(), landed, 0), 30) << "not bled";
   EXPECT_EQ(model->bloodMaterials().splatCount(), 0u);
}

TEST_F(BloodSplatsGLTest, TheSplatsGoOnTheDeviceOnlyWhenTheyChange)
{
   flatMaterial("DefaultBloodSplatterMaterial", ColorF(1, 0, 0, 1));
   makeModel();
   // Cell r1 & 3 = 3: the lower right quarter of the atlas, corner k on cell corner k.
   throwDrop(0, Point2F(0, 0), Point3F(0, 0, 0), true, 3);
   PlayerBloodMaterials& blood = model->bloodMaterials();
   drawModel();
   ASSERT_EQ(blood.splatVertices.size(), 4u);
   const Point2F cells[4] = {Point2F(0.5f, 0.5f), Point2F(1, 0.5f), Point2F(1, 1), Point2F(0.5f, 1)};
   for (U32 k = 0; k < 4; k++)
      EXPECT_EQ(blood.splatVertices[k].texCoord, cells[k]) << "corner " << k;
   EXPECT_FALSE(blood.dirty);
   GFXVertexBuffer* uploaded = blood.vertices.get();
   ASSERT_NE(uploaded, nullptr);

   drawModel();
   EXPECT_EQ(blood.vertices.get(), uploaded) << "the same splats keep their buffer";

   // A change of the render scale moves every splat: they are made again.
   applyEncounterRenderOffset(Point3F(0, 0, 0), Point3F(2, 2, 2));
   blood.gatherSplats(unit->bloodDrops, unit->bloodDropCount);
   EXPECT_TRUE(blood.dirty);
   std::unique_ptr<GBitmap> frame = drawModel();
   EXPECT_FALSE(blood.dirty);
   EXPECT_GT(channelAt(frame.get(), centreOf(unit->bloodDrops[0]), 0), 200);
   EXPECT_LT(channelAt(frame.get(), Point2F(2.5f, 0), 0), 30) << "the 1.25-unit splat at scale 2";
}

TEST_F(BloodSplatsGLTest, WithoutTheSplatterMaterialNothingIsDrawn)
{
   // The wall looks exist; the splatter does not.
   flatMaterial("DefaultWallBloodMaterial", ColorF(1, 0, 0, 1));
   flatMaterial("DefaultWallDripMaterial", ColorF(1, 0, 0, 1));
   makeModel();
   EXPECT_EQ(model->bloodMaterials().instances[PlayerBloodMaterials::Splatter], nullptr);
   const BloodDrop& drop = throwDrop(0, Point2F(0, 0), Point3F(0, 0, 0), true);
   std::unique_ptr<GBitmap> frame = drawModel();
   ASSERT_TRUE(frame);
   EXPECT_LT(channelAt(frame.get(), centreOf(drop), 0), 30);
   EXPECT_TRUE(record(model, SPT_Diffuse)->rangesOf("BLOOD SPLATS").empty());
   EXPECT_TRUE(model->bloodMaterials().vertices.isNull()) << "nothing goes on the device";
}
