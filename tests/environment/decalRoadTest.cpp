// Decal roads on real terrain blocks: cross sections from the break-angle sampling, a strip clipped
// to a sloped terrain that follows its height, a road off the terrain keeping nothing, the reclip
// after the update delay on a driven sim clock, pinching with $DecalRoad::discardAll, the field
// clamps and node lines.

#include "environment/decalRoad.h"

#include "console/scriptObjectTestSupport.h"
#include "console/simEvents.h"
#include "console/simSet.h"
#include "environment/environmentTestSupport.h"
#include "platformPOSIX/posixVolume.h"
#include "support/testSupport.h"
#include "terrain/terrainFileWriter.h"
#include "terrain/terrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace DecalRoadTest
{
class DecalRoadFixture : public EnvironmentTest::SceneFixture
{
protected:
   void SetUp() override
   {
      SceneFixture::SetUp();
      mRoot = Korvex::Win32::createNativeFileSystem("/");
      Korvex::FS::mount("/", mRoot.get());
      Con::evaluateScript("$DecalRoad::discardAll = false; $DecalRoad::updateDelay = 500;");
   }

   void TearDown() override
   {
      Con::evaluateScript("$DecalRoad::discardAll = false;");
      SceneFixture::TearDown();
      Korvex::FS::mountSystem().unmount(mRoot.get());
   }

   /// A 64 x 64 terrain of unit squares whose height is 'slope' times x plus 'base'.
   TerrainBlock* terrain(F32 slope, F32 base = 10.0f)
   {
      TerrainTest::CurrentFile file(64);
      for (U32 y = 0; y < 64; y++)
         for (U32 x = 0; x < 64; x++)
            file.heights[x + y * 64] = U16((base + slope * F32(x)) * 32.0f);
      return TerrainTest::declareBlock(mFolder, "Ground", file);
   }

   /// A road named D through the given nodes (x, y, width) at height 0.
   DecalRoad* road(std::initializer_list<Point3F> nodes, const char* fields = "")
   {
      std::string script = std::string("new DecalRoad(D) { ") + fields;
      for (const Point3F& node : nodes)
         script += " Node = \"" + std::to_string(node.x) + " " + std::to_string(node.y) + " 0 " +
                   std::to_string(node.z) + "\";";
      return EnvironmentTest::scripted<DecalRoad>(script + " };", "D");
   }

   Korvex::FS::FileSystemRef mRoot;
   VL2Test::TempFolder mFolder;
};
} // namespace DecalRoadTest

using namespace DecalRoadTest;

TEST_F(DecalRoadFixture, CrossSectionsOnFlatGroundAreTheFirstTheSecondAndTheLastSample)
{
   ASSERT_NE(terrain(0.0f), nullptr);
   // 10 apart at width 4 on ground 10 high: the first direction compared runs from the width
   // height down to the ground, so the second sample is a section too.
   DecalRoad* decal = road({Point3F(20, 30, 4), Point3F(30, 30, 4)});
   ASSERT_NE(decal, nullptr);
   EXPECT_TRUE(decal->isClientObject());
   const Vector<DecalRoadCrossSection>& sections = decal->getCrossSections();
   ASSERT_EQ(sections.size(), 3u);
   // Samples a tenth of the spline's time apart; with its end nodes repeated a time u lies at
   // 10 (u/2 + 3u^2/2 - u^3) along it.
   const F32 xs[3] = {20.0f, 20.0f + 10.0f * (0.05f + 0.015f - 0.001f), 30.0f};
   for (U32 i = 0; i < 3; i++)
   {
      EXPECT_NEAR(sections[i].centre.x, xs[i], 0.05f) << i;
      EXPECT_NEAR(sections[i].centre.z, 10.0f, 1e-3f) << i;
      // Looking along +x, the left bank is at +y.
      EXPECT_NEAR(sections[i].left.y, 32.0f, 1e-3f) << i;
      EXPECT_NEAR(sections[i].right.y, 28.0f, 1e-3f) << i;
      EXPECT_NEAR(sections[i].width, 4.0f, 1e-4f) << i;
      EXPECT_EQ(sections[i].parentNode, 0u) << i;
   }
   // The nodes were dropped onto the ground.
   Point3F position;
   ASSERT_TRUE(decal->nodePosition(1, &position));
   EXPECT_NEAR(position.z, 10.0f, 1e-3f);
   U32 parent = 9;
   EXPECT_TRUE(decal->pointOnRoad(Point3F(25, 31, 0), &parent));
   EXPECT_EQ(parent, 0u);
   EXPECT_FALSE(decal->pointOnRoad(Point3F(25, 33, 0)));
   EXPECT_TRUE(DecalRoad::serverRoadSet()->isMember(decal));

   // A road of one node has no sections.
   decal->deleteObject();
   DecalRoad* single = road({Point3F(20, 30, 4)});
   ASSERT_NE(single, nullptr);
   EXPECT_TRUE(single->getCrossSections().empty());
   EXPECT_TRUE(single->getBatches().empty());
}

TEST_F(DecalRoadFixture, TheClippedStripFollowsASlopeAndStaysWithinItsQuads)
{
   ASSERT_NE(terrain(0.5f), nullptr);
   DecalRoad* decal = road({Point3F(10, 20, 4), Point3F(30, 20, 4)});
   ASSERT_NE(decal, nullptr);
   ASSERT_GT(decal->getTriangleCount(), 0u);
   ASSERT_FALSE(decal->getBatches().empty());
   const Vector<DecalRoadVertex>& vertices = decal->getVertices();
   ASSERT_EQ(vertices.size(), decal->getVertexCount());
   for (const DecalRoadVertex& vertex : vertices)
   {
      // On the ground, across the strip and between the first and last sections.
      EXPECT_NEAR(vertex.point.z, 10.0f + 0.5f * vertex.point.x, 1e-2f);
      EXPECT_GE(vertex.point.y, 18.0f - 1e-3f);
      EXPECT_LE(vertex.point.y, 22.0f + 1e-3f);
      EXPECT_GE(vertex.point.x, 10.0f - 1e-3f);
      EXPECT_LE(vertex.point.x, 30.0f + 1e-3f);
      // The texture runs across from 0 to 1 and down the road by its texture length.
      EXPECT_NEAR(vertex.texCoord.x, (22.0f - vertex.point.y) / 4.0f, 0.02f);
      EXPECT_LE(vertex.texCoord.y, 1e-4f);
      EXPECT_GE(vertex.texCoord.y, -(20.0f * std::sqrt(1.25f)) / 5.0f - 0.05f);
   }
   for (U16 index : decal->getIndices())
      ASSERT_LT(U32(index), vertices.size());
   EXPECT_EQ(decal->getIndices().size(), decal->getTriangleCount() * 3);
   // The world box is the strip's.
   EXPECT_NEAR(decal->getWorldBox().minExtents.z, 15.0f, 0.05f);
   EXPECT_NEAR(decal->getWorldBox().maxExtents.z, 25.0f, 0.05f);
}

TEST_F(DecalRoadFixture, ARoadOffTheTerrainKeepsNothing)
{
   ASSERT_NE(terrain(0.0f), nullptr);
   DecalRoad* decal = road({Point3F(-200, -200, 4), Point3F(-180, -200, 4)});
   ASSERT_NE(decal, nullptr);
   EXPECT_FALSE(decal->getCrossSections().empty());
   EXPECT_EQ(decal->getVertexCount(), 0u);
   EXPECT_TRUE(decal->getBatches().empty());
}

TEST_F(DecalRoadFixture, EditsRebuildSectionsAtOnceAndReclipAfterTheDelay)
{
   ASSERT_NE(terrain(0.0f), nullptr);
   DecalRoad* decal = road({Point3F(10, 20, 4), Point3F(30, 20, 4)});
   ASSERT_NE(decal, nullptr);
   const U32 clips = decal->getClips();
   const U32 start = Sim::currentTime();
   decal->appendNode(Point3F(40, 30, 0), 4.0f);
   // The sections know the new node now; the strip waits.
   EXPECT_EQ(decal->getCrossSections().last().parentNode, 1u);
   EXPECT_TRUE(decal->isUpdatePending());
   Sim::advanceTime(300);
   // A second edit restarts the delay.
   decal->resizeNode(2, 6.0f);
   Sim::advanceTime(499);
   EXPECT_EQ(decal->getClips(), clips);
   Sim::advanceTime(1);
   EXPECT_EQ(decal->getClips(), clips + 1);
   EXPECT_FALSE(decal->isUpdatePending());
   EXPECT_EQ(Sim::currentTime(), start + 800);
   EXPECT_TRUE(decal->pointOnRoad(Point3F(38, 28, 0)));

   // Bad indices change nothing; an insertion past the node count is ignored.
   const U32 count = decal->getNodeCount();
   decal->removeNode(17);
   decal->moveNode(17, Point3F(1, 1, 1));
   EXPECT_EQ(decal->insertNode(Point3F(1, 1, 0), 4.0f, S32(count) + 1), -1);
   EXPECT_EQ(decal->getNodeCount(), count);
   EXPECT_EQ(decal->nodeWidth(17), -1.0f);
   EXPECT_EQ(decal->insertNode(Point3F(5, 20, 0), 4.0f, 0), 0);
   U32 nearest = 9;
   ASSERT_TRUE(decal->nearestNode(Point3F(6, 21, 10), &nearest));
   EXPECT_EQ(nearest, 0u);
}

TEST_F(DecalRoadFixture, ASharpBendPinchesItsInnerSideAndDiscardAllDropsThePiece)
{
   ASSERT_NE(terrain(0.0f), nullptr);
   // A hairpin: out along +x, back along -x a little to the side.
   const std::initializer_list<Point3F> hairpin = {Point3F(10, 30, 8), Point3F(30, 30, 8), Point3F(31, 33, 8),
                                                   Point3F(10, 36, 8)};
   DecalRoad* decal = road(hairpin, "breakAngle = 30;");
   ASSERT_NE(decal, nullptr);
   const U32 kept = decal->getTriangleCount();
   ASSERT_GT(kept, 0u);
   decal->deleteObject();
   Con::evaluateScript("$DecalRoad::discardAll = true;");
   decal = road(hairpin, "breakAngle = 30;");
   ASSERT_NE(decal, nullptr);
   EXPECT_LT(decal->getTriangleCount(), kept);
   EXPECT_GT(decal->getTriangleCount(), 0u);
}

TEST_F(DecalRoadFixture, FieldsClampAndNodeLinesNeedFourFiniteNumbers)
{
   DecalRoad* decal = EnvironmentTest::scripted<DecalRoad>(
       "new DecalRoad(D) { Node = \"1 2 3 4\"; Node = \"1 2 3\"; Node = \"nan 2 3 4\"; Node = \"1 2 3 inf\";"
       " Node = \"5 6 7 8\"; };",
       "D");
   ASSERT_NE(decal, nullptr);
   EXPECT_EQ(decal->getNodeCount(), 2u);
   EXPECT_STREQ(Con::evaluateScript("return D.node;"), "");
   const struct
   {
      const char* assignment;
      const char* field;
      const char* reads;
   } rows[] = {
       {"D.renderPriority = 0;", "renderPriority", "1"}, {"D.renderPriority = -5;", "renderPriority", "1"},
       {"D.renderPriority = 7;", "renderPriority", "7"}, {"D.textureLength = 0;", "textureLength", "0.1"},
       {"D.textureLength = 12;", "textureLength", "12"}, {"D.breakAngle = 10;", "breakAngle", "10"},
   };
   for (const auto& row : rows)
   {
      Con::evaluateScript(row.assignment);
      EXPECT_STREQ(Con::evaluateScript((std::string("return D.") + row.field + ";").c_str()), row.reads)
          << row.assignment;
   }
}

TEST_F(DecalRoadFixture, PostApplyAndRegenerateRaiseTheirUpdateBits)
{
   terrain(0.0f);
   DecalRoad* decal = road({Point3F(10, 10, 4), Point3F(30, 10, 4)});
   ASSERT_NE(decal, nullptr);
   const struct
   {
      const char* call;
      U32 bits;
   } rows[] = {{"D.postApply();", 0x8 | 0x10}, {"D.regenerate();", 0x20 | 0x40 | 0x80}};
   for (const auto& row : rows)
   {
      decal->clearDirtyBits(0xFFFFFFFFu);
      Con::evaluateScript(row.call);
      EXPECT_EQ(decal->dirtyMask(), row.bits) << row.call;
   }

   // The exports do nothing before start-up, and the same as the methods after it.
   ConsoleTest::expectExportPrototypes({{"fnDecalRoad_postApply", "virtual void postApply()"},
                                        {"fnDecalRoad_regenerate", "virtual void regenerate()"}});
   const struct
   {
      const char* name;
      std::function<void(DecalRoad*)> call;
      U32 bits;
   } exports[] = {
       {"postApply",
        [](DecalRoad* d) { ConsoleTest::callMethodExport<void, void()>("fnDecalRoad_postApply", d); },
        0x8 | 0x10},
       {"regenerate",
        [](DecalRoad* d) { ConsoleTest::callMethodExport<void, void()>("fnDecalRoad_regenerate", d); },
        0x20 | 0x40 | 0x80},
   };
   decal->clearDirtyBits(0xFFFFFFFFu);
   {
      ConsoleTest::LevelCapture capture;
      ConsoleTest::expectEachWaitsForTheEngine(capture, "DecalRoad", decal, exports);
   }
   EXPECT_EQ(decal->dirtyMask(), 0u);
   ConsoleTest::EngineInitializedScope started;
   for (const auto& e : exports)
   {
      decal->clearDirtyBits(0xFFFFFFFFu);
      e.call(decal);
      EXPECT_EQ(decal->dirtyMask(), e.bits) << e.name;
   }
}

TEST_F(DecalRoadFixture, PiecesPastTheSixteenBitVertexLimitAreLeftOutWithOneWarning)
{
   // 512 x 512 squares a quarter unit wide: a road 60 wide crosses about 240 squares, and each
   // 25-unit span about 100 more, some 24,000 vertices a piece.
   TerrainTest::CurrentFile file(512);
   for (U16& height : file.heights)
      height = U16(10 * 32);
   ASSERT_NE(TerrainTest::declareBlock(mFolder, "Fine", file, 0.25f), nullptr);
   const auto roadOfWidth = [&](F32 width)
   {
      if (DecalRoad* old = Sim::lookupObjectOf<DecalRoad>("D"))
         old->deleteObject();
      return road({Point3F(5, 64, width), Point3F(30, 64, width), Point3F(55, 64, width),
                   Point3F(80, 64, width), Point3F(105, 64, width)});
   };

   VL2Test::ConsoleCapture capture;
   DecalRoad* narrow = roadOfWidth(10.0f);
   ASSERT_NE(narrow, nullptr);
   const U32 narrowVertices = narrow->getVertexCount();
   ASSERT_LT(narrowVertices, DecalRoad::MaxVertices);
   Box3F narrowBox = narrow->getWorldBox();

   DecalRoad* wide = roadOfWidth(60.0f);
   ASSERT_NE(wide, nullptr);
   EXPECT_LE(wide->getVertexCount(), DecalRoad::MaxVertices);
   EXPECT_GT(wide->getVertexCount(), DecalRoad::MaxVertices / 2) << "the pieces before the limit stay";
   ASSERT_GT(wide->getTriangleCount(), 0u);
   // What is kept is the start of the road: it ends short of the last node, which the narrow road
   // reaches.
   EXPECT_NEAR(narrowBox.maxExtents.x, 105.0f, 0.5f);
   EXPECT_LT(wide->getWorldBox().maxExtents.x, 90.0f);
   EXPECT_NEAR(wide->getWorldBox().minExtents.x, 5.0f, 0.5f);
   ASSERT_EQ(wide->getVertices().size(), wide->getVertexCount());
   for (const DecalRoadBatch& batch : wide->getBatches())
   {
      ASSERT_LT(batch.lastVertex, wide->getVertexCount());
      ASSERT_LT(batch.lastIndex, U32(wide->getIndices().size()));
   }
   for (U16 index : wide->getIndices())
      ASSERT_LT(U32(index), wide->getVertexCount());

   U32 warnings = 0;
   for (const std::string& line : capture.lines())
      warnings += line.find("the pieces beyond are left out") != std::string::npos;
   EXPECT_EQ(warnings, 1u) << "the narrow road warns of nothing, the wide one once";
}
