#include "game/display/ostrimBackgroundShadowFx.h"

#include "console/console.h"
#include "core/gameVolume.h"
#include "core/util/consoleSeam.h"
#include "game/world/wallBase.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

namespace
{
const char* const kSettings[] = {"$wallShadowDepth", "$wallShadowMaxLengthDepth", "$lowwallShadowDepth",
                                 "$lowwallShadowMaxLengthDepth"};

class ShadowBands : public ::testing::Test
{
protected:
   void SetUp() override
   {
      for (const char* name : kSettings)
         Con::writeVariable(name, "");
      shadows.reset(new OstrimBackgroundShadowFx());
   }
   void TearDown() override
   {
      shadows.reset();
      for (const char* name : kSettings)
         Con::writeVariable(name, "");
   }

   /// A square outline with its corner at the origin, counter-clockwise as the y-up plane shows it.
   static void addSquare(Vector<OutlineEdge>& edges, F32 side, F32 x = 0.0f)
   {
      const Point2F corners[4] = {Point2F(x, 0), Point2F(x + side, 0), Point2F(x + side, side),
                                  Point2F(x, side)};
      for (U32 k = 0; k < 4; k++)
      {
         OutlineEdge edge;
         edge.start = corners[k];
         edge.end = corners[(k + 1) % 4];
         edges.push_back(edge);
      }
   }
   static WallClipRecord outline(S32 first, S32 count, WallBase* wall = nullptr)
   {
      WallClipRecord record;
      record.wall = wall;
      record.firstEdge = first;
      record.edgeCount = count;
      return record;
   }

   GameVolume mGame{false};
   std::unique_ptr<OstrimBackgroundShadowFx> shadows;
};

TEST_F(ShadowBands, AnOutlineGetsAClosedBandOfOneQuadAnEdge)
{
   Vector<OutlineEdge> edges;
   addSquare(edges, 100);
   addSquare(edges, 100, 500);
   shadows->addWallShadow(outline(4, 4), edges, 3, 7, ColorI(10, 20, 30, 40));
   const Vector<OstrimBackgroundShadowFx::ShadowQuad>& quads = shadows->quads();
   ASSERT_EQ(quads.size(), 4u);
   EXPECT_EQ(shadows->wallGroupCount(), 1);
   for (U32 k = 0; k < 4; k++)
   {
      EXPECT_EQ(quads[k].material, 3);
      EXPECT_EQ(quads[k].atlasEntry, 7);
      EXPECT_EQ(quads[k].wallGroup, 0);
      EXPECT_EQ(quads[k].colour, ColorI(10, 20, 30, 40));
      // Each quad runs along an edge of the second square, in world units (a tenth, y flipped).
      const Point2F start(edges[4 + k].start.x * 0.1f, -edges[4 + k].start.y * 0.1f);
      const Point2F end(edges[4 + k].end.x * 0.1f, -edges[4 + k].end.y * 0.1f);
      EXPECT_EQ(quads[k].p0, start) << k;
      EXPECT_EQ(quads[k].p3, end) << k;
      EXPECT_EQ(quads[k].p2, quads[(k + 1) % 4].p1) << "neighbours share their offset points";
      // Both edges are long enough for the full depth of 12: the corner moves half of each normal,
      // 6 * sqrt(2) game units, into the square.
      EXPECT_NEAR((quads[k].p1 - quads[k].p0).len(), 0.6f * std::sqrt(2.0f), 1e-4f) << k;
   }
   EXPECT_EQ(quads[3].p3, quads[0].p0) << "the last quad closes the band";

   // An outline whose edges are not in the list numbers a group and adds nothing.
   shadows->addWallShadow(outline(6, 4), edges, 0, 0, ColorI());
   shadows->addWallShadow(outline(-1, 2), edges, 0, 0, ColorI());
   EXPECT_EQ(quads.size(), 4u);
   EXPECT_EQ(shadows->wallGroupCount(), 3);
   shadows->addWallShadow(outline(0, 4), edges, 0, 0, ColorI());
   EXPECT_EQ(quads.back().wallGroup, 3);
   shadows->clearShadows();
   EXPECT_TRUE(shadows->quads().empty());
   EXPECT_EQ(shadows->wallGroupCount(), 0);
}

TEST_F(ShadowBands, DepthGrowsWithTheEdgeLengthUpToItsFullValue)
{
   struct Case
   {
      F32 side;
      F32 depth;
   } cases[] = {{100, 12},
                {32, 12},
                {8, 12.0f * std::log(8.0f) / std::log(32.0f)},
                {0.5f, 12.0f * std::log(0.5f) / std::log(32.0f)}};
   for (const Case& c : cases)
   {
      // A box c.side wide and 100 high: at its first corner the bottom edge's depth moves the
      // offset point up by half of it, the left edge's full depth to the right by 6.
      Vector<OutlineEdge> edges;
      const Point2F corners[4] = {Point2F(0, 0), Point2F(c.side, 0), Point2F(c.side, 100), Point2F(0, 100)};
      for (U32 k = 0; k < 4; k++)
      {
         OutlineEdge edge;
         edge.start = corners[k];
         edge.end = corners[(k + 1) % 4];
         edges.push_back(edge);
      }
      shadows->clearShadows();
      shadows->addWallShadow(outline(0, 4), edges, 0, 0, ColorI());
      ASSERT_FALSE(shadows->quads().empty()) << c.side;
      const OstrimBackgroundShadowFx::ShadowQuad& quad = shadows->quads()[0];
      EXPECT_EQ(quad.p0, Point2F(0, 0));
      EXPECT_NEAR(quad.p1.x * 10.0f, 6.0f, 1e-3f) << c.side;
      EXPECT_NEAR(-quad.p1.y * 10.0f, 0.5f * c.depth, 1e-3f) << c.side;
   }
   EXPECT_NEAR(cases[2].depth, 7.2f, 0.01f);
   EXPECT_LT(cases[3].depth, 0.0f) << "below 1 game unit the offset falls on the other side";

   // A repeated vertex gives an edge of no length: it has no side, so no depth, and the band stays
   // finite instead of taking the logarithm of nothing.
   {
      Vector<OutlineEdge> edges;
      addSquare(edges, 100);
      OutlineEdge repeat;
      repeat.start = repeat.end = edges[1].start;
      edges.insert(1, repeat);
      shadows->clearShadows();
      shadows->addWallShadow(outline(0, 5), edges, 0, 0, ColorI());
      ASSERT_FALSE(shadows->quads().empty());
      for (const OstrimBackgroundShadowFx::ShadowQuad& quad : shadows->quads())
         for (const Point2F& p : {quad.p0, quad.p1, quad.p2, quad.p3})
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
   }

   // Low walls read their own pair.
   Con::writeVariable("$lowwallShadowDepth", "24");
   WallBase low(true);
   Vector<OutlineEdge> edges;
   addSquare(edges, 100);
   shadows->clearShadows();
   shadows->addWallShadow(outline(0, 4, &low), edges, 0, 0, ColorI());
   const OstrimBackgroundShadowFx::ShadowQuad& quad = shadows->quads()[0];
   EXPECT_NEAR((quad.p1 - quad.p0).len() * 10.0f, 0.5f * 6.0f * std::sqrt(2.0f), 1e-3f) << "depth 24 / 4 = 6";
}

TEST_F(ShadowBands, SettingsThatWouldDivideByNothingFallBack)
{
   struct Case
   {
      const char* depth;
      const char* maxLength;
      F32 expectedDepth;
      F32 expectedMaxLength;
   } cases[] = {
       {"", "", 48, 128},       {"40", "64", 40, 64},    {"48", "4", 48, 128},
       {"48", "0", 48, 128},    {"48", "-3", 48, 128},   {"48", "nan", 48, 128},
       {"nan", "128", 48, 128}, {"inf", "inf", 48, 128}, {"48", "4.5", 48, 4.5f},
   };
   for (bool low : {false, true})
      for (const Case& c : cases)
      {
         Con::writeVariable(low ? "$lowwallShadowDepth" : "$wallShadowDepth", c.depth);
         Con::writeVariable(low ? "$lowwallShadowMaxLengthDepth" : "$wallShadowMaxLengthDepth", c.maxLength);
         const OstrimBackgroundShadowFx::Depths depths = OstrimBackgroundShadowFx::readDepths(low);
         EXPECT_FLOAT_EQ(depths.depth, 0.25f * c.expectedDepth) << c.depth << " " << c.maxLength;
         EXPECT_FLOAT_EQ(depths.logFullLength, std::log(0.25f * c.expectedMaxLength))
             << c.depth << " " << c.maxLength;
         EXPECT_GT(depths.logFullLength, 0.0f);
      }
}

TEST_F(ShadowBands, DebugLinesAndTheObjDumpOnlyWithDebug)
{
   Vector<OutlineEdge> edges;
   addSquare(edges, 100);
   const std::string dump = mGame.native("shadow-debug.obj");

   shadows->beginDebugDump();
   shadows->addWallShadow(outline(0, 4), edges, 0, 0, ColorI());
   shadows->endDebugDump();
   EXPECT_TRUE(shadows->debugLines().empty());
   EXPECT_FALSE(std::ifstream(dump).good());

   shadows->clearShadows();
   shadows->setDebug(true);
   shadows->beginDebugDump();
   shadows->addWallShadow(outline(0, 4), edges, 0, 0, ColorI());
   shadows->endDebugDump();
   // Four lines for each of the five vertex visits, the last of each labelled with its number.
   ASSERT_EQ(shadows->debugLines().size(), 20u);
   EXPECT_STREQ(shadows->debugLines()[3].label, "0");
   EXPECT_STREQ(shadows->debugLines()[19].label, "4");

   std::ifstream file(dump);
   ASSERT_TRUE(file.good());
   std::string line;
   U32 objects = 0, vertices = 0, lines = 0;
   std::string lastLine;
   while (std::getline(file, line))
   {
      objects += line.rfind("o\twall_", 0) == 0;
      vertices += line.rfind("v\t", 0) == 0;
      if (line.rfind("l\t", 0) == 0)
         lines++, lastLine = line;
   }
   EXPECT_EQ(objects, 4u);
   EXPECT_EQ(vertices, 16u);
   EXPECT_EQ(lines, 16u);
   EXPECT_EQ(lastLine, "l\t16\t13");
   file.close();

   // Assimp reads the dump: a mesh of the band's four lines for each of the four edges.
   const std::string info = VL2Test::commandOutput("assimp info '" + dump + "' 2>&1");
   EXPECT_NE(info.find("Meshes:             4\n"), std::string::npos) << info;
   EXPECT_NE(info.find("Faces:              16\n"), std::string::npos) << info;
}
} // namespace
