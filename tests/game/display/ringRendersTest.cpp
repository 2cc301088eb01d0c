// The ring builders: band and annulus sizes and where their vertices lie, the segment count read
// from a material with its check, and the plan-element registry's pool of waypoint rings.

#include "game/display/ringRenders.h"
#include "game/display/displayTestSupport.h"
#include "game/display/planElementRegistry.h"
#include "materials/customMaterial.h"
#include "support/testSupport.h"

#include <cmath>

namespace
{
class RingRendersTest : public DisplayTest::DisplayFixture
{
};
} // namespace

TEST_F(RingRendersTest, BandsAndAnnuliHaveTheirSizes)
{
   const struct
   {
      const char* what;
      bool band;
      S32 segments;
      U32 vertices;
      U32 indices;
   } cases[] = {
       {"a 32-segment band", true, 32, 66, 66},
       {"a 3-segment band", true, 3, 8, 8},
       {"an empty band", true, 0, 0, 0},
       {"a negative count", true, -4, 0, 0},
       {"a 32-segment annulus", false, 32, 64, 66},
       {"an empty annulus", false, 0, 0, 0},
   };
   for (const auto& c : cases)
   {
      Vector<GFXVertexPT> points;
      Vector<U16> indices;
      if (c.band)
      {
         buildBandVertices(points, c.segments, 0.5f, 0.5f, 0.0f, -6.2831855f);
         buildBandIndices(indices, c.segments);
      }
      else
      {
         buildAnnulusVertices(points, c.segments, 0.1f, 10.0f);
         buildAnnulusIndices(indices, c.segments);
      }
      EXPECT_EQ(points.size(), c.vertices) << c.what;
      EXPECT_EQ(indices.size(), c.indices) << c.what;
      // A strip of n indices holds n - 2 triangles: 64 for 32 segments.
      if (c.segments == 32)
      {
         EXPECT_EQ(indices.size() - 2, 64u) << c.what;
      }
   }
   // The annulus closes its strip on its first two vertices.
   Vector<U16> closing;
   buildAnnulusIndices(closing, 4);
   EXPECT_EQ(closing[8], 0);
   EXPECT_EQ(closing[9], 1);
}

TEST_F(RingRendersTest, AQuarterPulseIsCentredOnPlusY)
{
   Vector<GFXVertexPT> points;
   const F32 size = 90.0f * 3.14159265f / 180.0f;
   buildBandVertices(points, 2, 1.0f, 0.5f, -size / 2.0f, size / 2.0f);
   ASSERT_EQ(points.size(), 6u);
   // Middle of the arc: straight up +y, bottom then top.
   EXPECT_NEAR(points[2].point.x, 0.0f, 1e-6f);
   EXPECT_NEAR(points[2].point.y, 1.0f, 1e-6f);
   EXPECT_FLOAT_EQ(points[3].point.z, 0.5f);
   // The ends 45 degrees to either side; counter-clockwise turns toward -x.
   EXPECT_NEAR(points[0].point.x, std::sqrt(0.5f), 1e-6f);
   EXPECT_NEAR(points[4].point.x, -std::sqrt(0.5f), 1e-6f);
   EXPECT_FLOAT_EQ(points[4].texCoord.y, 1.0f);
   EXPECT_FLOAT_EQ(points[5].texCoord.x, 1.0f);
}

TEST_F(RingRendersTest, ASegmentCountNotAboveTwoIsReportedAndReplaced)
{
   CustomMaterial* material = SimTest::make<CustomMaterial>();
   const struct
   {
      const char* text;
      bool validate;
      S32 count;
      bool reported;
   } cases[] = {
       {nullptr, true, 32, false}, {"2", true, 32, true},  {"-5", true, 32, true},
       {"3", true, 3, false},      {"0", false, 0, false}, {"99999", false, 32766, false},
   };
   for (const auto& c : cases)
   {
      if (c.text)
         material->storeFieldValue(gInternTable->intern("segmentCount"), nullptr, c.text);
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(ringSegmentCount(material, c.validate), c.count) << (c.text ? c.text : "none");
      EXPECT_EQ(capture.contains("Invalid segment count, value must be greater than 2"), c.reported)
          << (c.text ? c.text : "none");
   }
}

TEST_F(RingRendersTest, WaypointRingsComeBackAtEveryRecycle)
{
   PlanElementRegistry& registry = *manager->planElements();
   WaypointRingRender* first = registry.acquireWaypointRing();
   WaypointRingRender* second = registry.acquireWaypointRing();
   EXPECT_NE(first, second);
   EXPECT_EQ(registry.waypointRingCount(), 2u);
   // Without the ring materials nothing can be drawn, and drawing does nothing.
   EXPECT_EQ(first->band().vertexCount, 0u);
   const F32 colour[4] = {1, 1, 1, 1};
   first->render(nullptr, Point3F(0, 0, 0), 0.0f, colour);
   registry.recycleAll();
   WaypointRingRender* again = registry.acquireWaypointRing();
   EXPECT_TRUE(again == first || again == second);
   EXPECT_EQ(registry.waypointRingCount(), 2u);
}
