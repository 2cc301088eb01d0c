// The unit reticle: its eight strokes from the three distances (arms from the centre, arms crossing
// it, brackets forming a plus), and on the OpenGL device (SDL's offscreen driver) seen from above
// with a line-extruding material: white arms and grey brackets where the table puts them, a gap at
// the centre, nothing for a material that does not exist, the same picture after the device's
// buffers went with a device reset, and a team plan element's tint until the colours are cleared.

#include "game/planning/playerReticleObject.h"

#include "console/simTestSupport.h"
#include "game/display/displayGLSupport.h"
#include "game/match/teamDefinitions.h"
#include "materials/material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// One row gives the three distances and the ends expected for stroke 0, the arm on +x, and stroke
// 4, the bracket on +x. The ends of the other strokes are worked out from these two in the test.
struct StrokeRow
{
   const char* what;
   F32 length, dist1, dist2;
   Point2F armFrom, armTo, bracketFrom, bracketTo;
};

TEST(PlayerReticleStrokes, ArmsAndBracketsFollowTheThreeDistances)
{
   // An arm is centred on dist1 and a bracket stands at dist2, both as long as length. With length
   // 4 and dist1 1 the arm runs from 1 - 2 = -1 to 1 + 2 = 3, through the centre; the bracket at
   // dist2 2 runs from y -2 to 2.
   const StrokeRow rows[] = {
       {"defaults: a gap of 0.5", 1, 1, 1, {0.5f, 0}, {1.5f, 0}, {1, -0.5f}, {1, 0.5f}},
       {"arms from the centre", 2, 1, 3, {0, 0}, {2, 0}, {3, -1}, {3, 1}},
       {"arms crossing the centre", 4, 1, 2, {-1, 0}, {3, 0}, {2, -2}, {2, 2}},
       {"brackets through the centre form a plus", 1, 1, 0, {0.5f, 0}, {1.5f, 0}, {0, -0.5f}, {0, 0.5f}},
   };
   for (const StrokeRow& row : rows)
   {
      SCOPED_TRACE(row.what);
      PlayerReticleObject reticle;
      reticle.lineLength = row.length;
      reticle.lineDist1 = row.dist1;
      reticle.lineDist2 = row.dist2;
      Point2F from[PlayerReticleObject::QuadCount], to[PlayerReticleObject::QuadCount];
      reticle.strokes(from, to);
      EXPECT_EQ(from[0], row.armFrom);
      EXPECT_EQ(to[0], row.armTo);
      // The other arms are the first turned by quarter turns.
      EXPECT_EQ(from[1], Point2F(0, row.armFrom.x));
      // Each turned arm is checked at one end only: its start for strokes 1 and 3, its far end for
      // stroke 2.
      EXPECT_EQ(to[2], Point2F(-row.armTo.x, 0));
      EXPECT_EQ(from[3], Point2F(0, -row.armFrom.x));
      EXPECT_EQ(from[4], row.bracketFrom);
      EXPECT_EQ(to[4], row.bracketTo);
      // Brackets 5 to 7 come from swapping or negating coordinates, which is not a plain quarter
      // turn: from (1, -0.5) the start of stroke 5 becomes (-0.5, 1) and that of stroke 7 (-0.5,
      // -1).
      EXPECT_EQ(from[5], Point2F(row.bracketFrom.y, row.bracketFrom.x));
      EXPECT_EQ(to[6], Point2F(-row.bracketTo.x, row.bracketTo.y));
      EXPECT_EQ(from[7], Point2F(row.bracketFrom.y, -row.bracketFrom.x));
   }
}

class PlayerReticleGLTest : public DisplayTest::DisplayGLFixture
{
protected:
   void SetUp() override
   {
      DisplayGLFixture::SetUp();
      // The base set-up can skip or fail, and the device must not be touched below in that case.
      if (IsSkipped() || HasFatalFailure())
         return;
      // Two units above the origin: the window spans world -2 to 2, 16 pixels a unit.
      MatrixF view;
      // World z turns into depth (row 1) and world y into up (row 2), so the y offset of 2 puts
      // the plane z = 0 two units ahead.
      view.setRow(0, Point3F(1, 0, 0));
      view.setRow(1, Point3F(0, 0, -1));
      view.setRow(2, Point3F(0, 1, 0));
      view.setPosition(Point3F(0, 2, 0));
      mDevice->setWorldMatrix(view);
      // The side planes at 1 are given at the near distance 1, so at depth 2 the view reaches 2
      // units to each side: 4 units across 64 pixels.
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
      Material* lines = flatMaterial("ReticleLines", ColorF(1, 1, 1, 1));
      lines->mVertColor[0] = true;
      lines->mLineWidth[0] = 0.2f;
   }
   // Returns a registered reticle that the test has to end with deleteObject. Registering is
   // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
   PlayerReticleObject* place(const char* material)
   {
      PlayerReticleObject* reticle = new PlayerReticleObject();
      reticle->material = material;
      EXPECT_TRUE(reticle->registerWithSim());
      return reticle;
   }
   // Maps a world point to its pixel, with y flipped because rows count downwards: (1.25, 0.3)
   // gives x 32 + 20 = 52 and y floor(32 - 4.8) = 27.
   static Point2I pixel(const Point2F& world)
   {
      return Point2I(S32(std::floor(32.0f + world.x * 16.0f)), S32(std::floor(32.0f - world.y * 16.0f)));
   }
   // Reads only the first byte of the pixel, which is enough for white, grey and black, where the
   // channels are equal.
   static U8 redAt(GBitmap* frame, const Point2F& world)
   {
      const Point2I p = pixel(world);
      return frame->getAddress(U32(p.x), U32(p.y))[0];
   }
   void expectTheReticle(GBitmap* frame)
   {
      // The points fit the default distances. Arms span 0.5 to 1.5 and cross the brackets at 1, so
      // bracket points sit 0.35 off the axis to miss the white arm; 0.3 and 1.75 lie just before
      // and after an arm.
      const struct
      {
         const char* what;
         Point2F at;
         S32 red;
      } checks[] = {
          {"arm +x", {1.25f, 0}, 255},         {"arm +y", {0, 1.25f}, 255},
          {"arm -x", {-1.25f, 0}, 255},        {"arm -y", {0, -1.25f}, 255},
          {"bracket +x", {1, 0.35f}, 128},     {"bracket +y", {0.35f, 1}, 128},
          {"bracket -x", {-1, -0.35f}, 128},   {"bracket -y", {-0.35f, -1}, 128},
          {"the centre's gap", {0, 0}, 0},     {"inside the gap", {0.3f, 0}, 0},
          {"beside an arm", {1.25f, 0.3f}, 0}, {"beyond an arm", {1.75f, 0}, 0},
      };
      for (const auto& check : checks)
         EXPECT_NEAR(redAt(frame, check.at), check.red, 3) << check.what;
   }
};
} // namespace

TEST_F(PlayerReticleGLTest, ArmsAreWhiteAndBracketsGreyWhereTheTablePutsThem)
{
   PlayerReticleObject* reticle = place("ReticleLines");
   ASSERT_NE(reticle->materialInstance(), nullptr);
   std::unique_ptr<GBitmap> frame =
       renderFrame([&](SceneRenderState* state) { reticle->submitRenderInstances(state); });
   ASSERT_NE(frame, nullptr);
   expectTheReticle(frame.get());
   ASSERT_TRUE(reticle->indices());
   EXPECT_EQ(reticle->indices()->indexCount(), PlayerReticleObject::IndexCount);

   // The device's buffers go with a reset; the next draw makes the index buffer again.
   GFXDevice::eventSignal().raise(GFXDeviceEventDestroy);
   EXPECT_FALSE(reticle->indices());
   frame = renderFrame([&](SceneRenderState* state) { reticle->submitRenderInstances(state); });
   ASSERT_NE(frame, nullptr);
   expectTheReticle(frame.get());
   reticle->deleteObject();
}

TEST_F(PlayerReticleGLTest, AnUnknownMaterialDrawsNothing)
{
   PlayerReticleObject* reticle = place("NoSuchReticleMaterial");
   EXPECT_EQ(reticle->materialInstance(), nullptr);
   std::unique_ptr<GBitmap> frame =
       renderFrame([&](SceneRenderState* state) { reticle->submitRenderInstances(state); });
   ASSERT_NE(frame, nullptr);
   EXPECT_EQ(redAt(frame.get(), Point2F(1.25f, 0)), 0);
   // Named in the inspector and applied, the material is made again.
   reticle->material = "ReticleLines";
   reticle->inspectPostApply();
   EXPECT_NE(reticle->materialInstance(), nullptr);
   reticle->deleteObject();
}

TEST_F(PlayerReticleGLTest, OneReticleInstanceOutsideReflectionPasses)
{
   PlayerReticleObject* reticle = place("ReticleLines");
   MatrixF at;
   at.setPosition(Point3F(3.0f, 4.0f, 0.5f));
   reticle->setTransform(at);
   const DisplayTest::RecordingBin* diffuse = record(reticle, SPT_Diffuse);
   ASSERT_EQ(diffuse->labels.size(), 1u);
   EXPECT_EQ(diffuse->labels[0], "RETICLE");
   EXPECT_EQ(diffuse->positions[0], Point3F(3.0f, 4.0f, 0.5f)) << "drawn where it is placed";
   EXPECT_EQ(diffuse->sortKeys[0], reticle->materialInstance()->passStateKey(0).hintKey())
       << "sorted by the material's pass set-up";
   EXPECT_EQ(record(reticle, SPT_Reflect)->labels.size(), 0u) << "a reflection shows no reticle";
   reticle->deleteObject();
}

TEST_F(PlayerReticleGLTest, ATeamPlanElementTintsTheMaterialUntilTheColoursAreCleared)
{
   SimTest::make<SimGroup>("EncounterGroup");
   SimTest::make<SimGroup>("MaterialCleanup");
   Material* lines = dynamic_cast<Material*>(Sim::lookupObject("ReticleLines"));
   ASSERT_NE(lines, nullptr);
   lines->mTeamTintable[0] = true;
   TeamDef* team = SimTest::make<TeamDef>();
   team->ColorC = ColorF(1, 0, 0, 1);
   manager->setTeamDef(1, team);
   manager->activeTeam = 1;
   const struct
   {
      const char* element;
      bool tinted;
   } rows[] = {{"-1 0", false}, {"11 0", true}};
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.element);
      PlayerReticleObject* reticle = new PlayerReticleObject();
      reticle->material = "ReticleLines";
      // The field is stored before registration, because the tint is expected on the material
      // instance as soon as the object is registered.
      reticle->storeFieldValue(gInternTable->intern("teamPlanElement"), nullptr, row.element);
      ASSERT_TRUE(reticle->registerWithSim());
      ASSERT_NE(reticle->materialInstance(), nullptr);
      // A user object on the instance stands for the tint here: the element with -1 leaves it
      // null, the one with 11 sets it.
      EXPECT_EQ(reticle->materialInstance()->userObject() != nullptr, row.tinted);
      // Run for the untinted row too, where clearing must leave the null as it was.
      reticle->onClearTeamColors();
      EXPECT_EQ(reticle->materialInstance()->userObject(), nullptr) << "cleared";
      reticle->deleteObject();
   }
}
