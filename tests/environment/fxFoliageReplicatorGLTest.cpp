// Foliage replicator billboards drawn on the OpenGL device (Mesa, offscreen, 128 x 128) through
// "fxFoliageReplicatorShader": a billboard nearer than the view distance covers the pixel its
// middle projects to in its texture's colour, one beyond the view distance and its fade draws
// nothing there, and with HideFoliage nothing is drawn; without sway the tops stand over their bases.

#include "environment/environmentGLSupport.h"
#include "environment/fxFoliageReplicator.h"
#include "terrain/terrainFileWriter.h"
#include "terrain/terrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace FxFoliageReplicatorGLTest
{
using EnvironmentTest::kClear;

class FoliageGL : public EnvironmentTest::OutdoorGL
{
protected:
   void SetUp() override
   {
      OutdoorGL::SetUp();
      if (HasFatalFailure() || IsSkipped())
         return;
      Con::evaluateScript("DiffuseRenderPassManager.addManager(new RenderObjectMgr() { binType = \"Foliage\";"
                          " renderOrder = 0.4; processAddOrder = 0.4; });");
   }

   /// The camera 1 above the flat ground (height 10) at (32, 2) looking along +y.
   std::unique_ptr<GBitmap> frame(fxFoliageReplicator* r)
   {
      look(0.0f, 0.0f, Point3F(32.0f, 2.0f, 11.0f), 0.1f, 1000.0f);
      return render({r});
   }

   /// Flat ground 10 high and a replicator of 24 billboards 1.5 a side in the leaf's colour (20,
   /// 220, 30), seen out to 16 and faded out by 18; the settings may be changed before placing.
   fxFoliageReplicator* replicator(void (*adjust)(fxFoliageReplicator::Settings&) = nullptr)
   {
      TerrainTest::CurrentFile file(64);
      for (U16& height : file.heights)
         height = U16(10.0f * 32.0f);
      if (!TerrainTest::declareBlock(mFolder, "Ground", file))
         return nullptr;
      const std::string texture = image("leaf", 20, 220, 30);
      fxFoliageReplicator* r = new fxFoliageReplicator;
      r->addNetFlags(NetObject::IsGhost);
      fxFoliageReplicator::Settings& f = r->mFieldData;
      f.foliageFile = gInternTable->intern(texture.c_str());
      f.foliageCount = 24;
      f.seed = 8;
      f.outerRadiusX = f.outerRadiusY = 26;
      f.cullResolution = 13;
      f.fixSizeToMax = true;
      f.maxHeight = 1.5f;
      f.randomFlip = false;
      f.viewClosest = 0.0f;
      f.fadeOutRegion = 1.0f;
      f.viewDistance = 16.0f;
      f.fadeInRegion = 2.0f;
      f.showPlacementArea = false;
      if (adjust)
         adjust(f);
      r->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(32.0f, 30.0f, 0.0f)));
      if (!r->registerWithSim())
      {
         delete r;
         return nullptr;
      }
      SimTest::inRoot(r);
      r->setReplicated(true);
      r->createFoliage();
      return r;
   }

   /// Where a world point lands on screen, or false behind the camera.
   static bool project(const Point3F& p, F32* column, F32* row)
   {
      const F32 depth = p.y - 2.0f;
      if (depth < 0.5f)
         return false;
      *column = 64.0f + 64.0f * (p.x - 32.0f) / depth;
      *row = 64.0f - 64.0f * (p.z - 11.0f) / depth;
      return true;
   }
};
} // namespace FxFoliageReplicatorGLTest

using namespace FxFoliageReplicatorGLTest;

TEST_P(FoliageGL, BillboardsInsideTheViewDistanceShowAndThoseBeyondItsFadeDoNot)
{
   fxFoliageReplicator* r = replicator();
   ASSERT_NE(r, nullptr);
   fxFoliageReplicator::Settings& f = r->mFieldData;
   ASSERT_GT(r->placedCount(), 0u);

   std::unique_ptr<GBitmap> image = frame(r);
   ASSERT_NE(image, nullptr);

   // The billboards' middles and their screen rectangles (the size is 1.5 both ways).
   struct Seen
   {
      F32 column, row, halfWidth, halfHeight, distance;
   };
   std::vector<Seen> seen;
   const Vector<fxFoliageVertex>& vertices = r->vertexData();
   for (U32 k = 0; 4 * k < vertices.size(); k++)
   {
      const Point3F base = vertices[4 * k].point;
      Seen s;
      if (!project(base + Point3F(0.0f, 0.0f, 0.75f), &s.column, &s.row))
         continue;
      const F32 depth = base.y - 2.0f;
      s.halfWidth = 0.75f * 64.0f / depth;
      s.halfHeight = s.halfWidth;
      s.distance = (base - Point3F(32.0f, 2.0f, 11.0f)).len();
      seen.push_back(s);
   }
   const auto coveredByNear = [&](const Seen& target)
   {
      for (const Seen& s : seen)
         if (&s != &target && s.distance < 18.5f &&
             std::fabs(s.column - target.column) < s.halfWidth + 1.0f &&
             std::fabs(s.row - target.row) < s.halfHeight + 1.0f)
            return true;
      return false;
   };
   U32 nearChecked = 0, farChecked = 0;
   for (const Seen& s : seen)
   {
      if (s.column < 1.0f || s.column > 126.0f || s.row < 1.0f || s.row > 126.0f)
         continue;
      const ColorI middle = pixel(image.get(), U32(s.column), U32(s.row));
      if (s.distance < 15.0f)
      {
         EXPECT_TRUE(near(middle, ColorI(20, 220, 30), 3))
             << text(middle) << " at " << s.column << " " << s.row;
         nearChecked++;
      }
      else if (s.distance > 18.5f && !coveredByNear(s))
      {
         EXPECT_TRUE(near(middle, kClear, 3)) << text(middle) << " at " << s.column << " " << s.row;
         farChecked++;
      }
   }
   EXPECT_GT(nearChecked, 0u);
   EXPECT_GT(farChecked, 0u);
   if (HasFailure())
      keep(image.get(), "foliage");

   // Hidden: nothing.
   f.hideFoliage = true;
   std::unique_ptr<GBitmap> hidden = frame(r);
   U32 lit = 0;
   for (U32 y = 0; y < 128; y++)
      for (U32 x = 0; x < 128; x++)
         lit += near(pixel(hidden.get(), x, y), kClear) ? 0 : 1;
   EXPECT_EQ(lit, 0u);
}

TEST_P(FoliageGL, WithoutSwayTheTopsStandOverTheirBases)
{
   // Sway off with large magnitudes: the billboards still stand upright, their tops not carried
   // away by the front magnitude (4 units farther would lower a near top by a few rows).
   fxFoliageReplicator* r = replicator(
       [](fxFoliageReplicator::Settings& f)
       {
          f.swayOn = false;
          f.swayMagnitudeSide = 4.0f;
          f.swayMagnitudeFront = 4.0f;
       });
   ASSERT_NE(r, nullptr);
   ASSERT_GT(r->placedCount(), 0u);
   std::unique_ptr<GBitmap> image = frame(r);
   ASSERT_NE(image, nullptr);
   U32 checked = 0;
   const Vector<fxFoliageVertex>& vertices = r->vertexData();
   for (U32 k = 0; 4 * k < vertices.size(); k++)
   {
      const Point3F base = vertices[4 * k].point;
      F32 column = 0.0f, row = 0.0f;
      // A row and a half below the top edge, in the middle.
      if ((base - Point3F(32.0f, 2.0f, 11.0f)).len() > 15.0f ||
          !project(base + Point3F(0.0f, 0.0f, 1.5f), &column, &row))
         continue;
      row += 1.5f;
      if (column < 1.0f || column > 126.0f || row < 1.0f || row > 126.0f)
         continue;
      const ColorI top = pixel(image.get(), U32(column), U32(row));
      EXPECT_TRUE(near(top, ColorI(20, 220, 30), 3)) << text(top) << " at " << column << " " << row;
      checked++;
   }
   EXPECT_GT(checked, 0u);
   if (HasFailure())
      keep(image.get(), "foliageSway");
}

INSTANTIATE_TEST_SUITE_P(LightManagers, FoliageGL, ::testing::Values("Basic Lighting", "Advanced Lighting"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param).substr(0, std::string(info.param).find(' ')); });
