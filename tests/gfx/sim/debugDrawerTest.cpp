// The debug drawer on the recording device with the sim clock driven by hand: how queued shapes
// become runs of one batched draw, how long they live, freeze mode and the switches.

#include "gfx/sim/debugDrawer.h"
#include "console/console.h"
#include "console/consoleTestSupport.h"
#include "console/scriptObjectTestSupport.h"
#include "console/simEvents.h"
#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "core/util/consoleSeam.h"
#include "core/util/frameScratch.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/recordingDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
class DebugDrawerTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      // Font caches go to a game folder of the test's own.
      mGame = std::make_unique<GameVolume>(false);
      Con::writeVariable("$GUI::fontCacheDirectory", "game:/fonts");
      drawer = SimTest::make<DebugDrawer>();
   }
   void TearDown() override
   {
      SimFixture::TearDown();
      mGame.reset();
   }

   /// The batched draws of one render as "type start count" with "z" for a depth-tested run.
   std::vector<std::string> render()
   {
      device.draws.clear();
      drawer->render();
      std::vector<std::string> runs;
      for (const GFXTest::RecordingDevice::Draw& draw : device.draws)
         runs.push_back(std::to_string(draw.type) + " " + std::to_string(draw.startVertex) + " " +
                        std::to_string(draw.primitiveCount) + (draw.state.zEnable ? " z" : ""));
      return runs;
   }

   /// The points of the last render's batch.
   std::vector<Point3F> batchPoints() const
   {
      std::vector<Point3F> points;
      if (device.draws.empty())
         return points;
      const std::vector<U8>& bytes = device.draws.back().vertices;
      for (size_t at = 0; at + sizeof(GFXVertexPCT) <= bytes.size(); at += sizeof(GFXVertexPCT))
         points.push_back(reinterpret_cast<const GFXVertexPCT*>(bytes.data() + at)->point);
      return points;
   }

   U32 queued() const
   {
      U32 count = 0;
      for (const DebugDrawer::DebugPrimitive* p = drawer->newest(); p; p = p->next)
         count++;
      return count;
   }

   GFXTest::RecordingDevice device;
   DebugDrawer* drawer = nullptr;
   std::unique_ptr<GameVolume> mGame;
};

const Point3F kO(0, 0, 0), kX(1, 0, 0), kY(0, 1, 0);

TEST_F(DebugDrawerTest, ShapesBecomeRunsOfOneBatch)
{
   const std::string list = std::to_string(GFXLineList), strip = std::to_string(GFXLineStrip);
   struct Case
   {
      const char* name;
      std::function<void(DebugDrawer*)> queue;
      std::vector<std::string> runs;
   };
   const std::vector<Case> cases = {
       {"two lines of one depth flag share a run",
        [](DebugDrawer* d)
        {
           d->drawLine(kO, kX);
           d->drawLine(kO, kY);
        },
        {list + " 0 2"}},
       {"a depth-tested line between two others makes three runs",
        [](DebugDrawer* d)
        {
           d->drawLine(kO, kX);
           d->drawLine(kO, kY);
           d->setLastZTest(true);
           d->drawLine(kX, kY);
        },
        {list + " 0 1", list + " 2 1 z", list + " 4 1"}},
       {"two rings stay two closed circles",
        [](DebugDrawer* d)
        {
           d->drawRing(kO, 1.0f);
           d->drawRing(kX, 2.0f);
        },
        {strip + " 0 16 z", strip + " 17 16 z"}},
       {"a triangle is its closed outline",
        [](DebugDrawer* d) { d->drawTri(kO, kX, kY); },
        {strip + " 0 3 z"}},
       {"box edges are twelve lines",
        [](DebugDrawer* d) { d->drawBoxEdges(kO, Point3F(1, 2, 3)); },
        {list + " 0 12"}},
       {"nothing while drawing is off",
        [](DebugDrawer* d)
        {
           d->drawLine(kO, kX);
           d->toggleDrawing();
        },
        {}},
   };
   for (const Case& test : cases)
   {
      test.queue(drawer);
      EXPECT_EQ(test.runs, render()) << test.name;
      if (!drawer->isDrawing())
      {
         // Turning drawing on again shows what was queued before.
         drawer->toggleDrawing();
         EXPECT_EQ(std::vector<std::string>{list + " 0 1"}, render()) << test.name;
      }
      EXPECT_EQ(0u, queued()) << test.name;
   }
}

TEST_F(DebugDrawerTest, RingAndBoxEdgePoints)
{
   drawer->drawRing(Point3F(10, 20, 5), 2.0f);
   render();
   std::vector<Point3F> ring = batchPoints();
   ASSERT_EQ(17u, ring.size());
   EXPECT_EQ(ring.front(), ring.back());
   EXPECT_EQ(Point3F(12, 20, 5), ring[0]);
   EXPECT_NEAR(22.0f, ring[4].y, 1e-5f);
   for (const Point3F& point : ring)
      EXPECT_EQ(5.0f, point.z);

   // Box edges: the z = a.z face from (a.x, a.y) first; the newest line is drawn first, so the batch
   // holds them last to first.
   drawer->drawBoxEdges(Point3F(0, 0, 0), Point3F(1, 2, 3));
   render();
   std::vector<Point3F> edges = batchPoints();
   ASSERT_EQ(24u, edges.size());
   EXPECT_EQ(Point3F(0, 0, 0), edges[22]);
   EXPECT_EQ(Point3F(0, 2, 0), edges[23]);
   EXPECT_EQ(Point3F(1, 0, 3), edges[0]);
   EXPECT_EQ(Point3F(1, 0, 0), edges[1]);

   // Transformed edges: the corners go through the matrix; the last line joins the faces at
   // (max.x, min.y).
   MatrixF move;
   move.setPosition(Point3F(10, 20, 30));
   drawer->drawTransformedBoxEdges(Point3F(0, 0, 0), Point3F(1, 2, 3), ColorF(1, 1, 1, 1), move);
   render();
   edges = batchPoints();
   ASSERT_EQ(24u, edges.size());
   EXPECT_EQ(Point3F(10, 20, 30), edges[22]);
   EXPECT_EQ(Point3F(10, 22, 30), edges[23]);
   EXPECT_EQ(Point3F(11, 20, 30), edges[0]);
   EXPECT_EQ(Point3F(11, 20, 33), edges[1]);
}

TEST_F(DebugDrawerTest, TheBatchTakesTheFrameScratchAreaAndGivesItBack)
{
   // A scratch area with room for the batch, filled with a pattern that shows unwritten vertex
   // fields, its level above zero as inside a frame.
   const U32 keptCapacity = FrameScratch::isInitialized() ? FrameScratch::getCapacity() : 0;
   FrameScratch::init(8u << 20);
   std::memset(FrameScratch::alloc(8u << 20), 0xAB, 8u << 20);
   FrameScratch::setLevel(64);
   drawer->drawLine(kX, kY, ColorF(1, 0, 0, 1));
   render();
   EXPECT_EQ(FrameScratch::getLevel(), 64u);
   ASSERT_EQ(device.draws.size(), 1u);
   ASSERT_EQ(device.draws[0].vertices.size(), 2 * sizeof(GFXVertexPCT));
   const GFXVertexPCT* vertices = reinterpret_cast<const GFXVertexPCT*>(device.draws[0].vertices.data());
   for (U32 i = 0; i < 2; i++)
   {
      EXPECT_EQ(vertices[i].point, i == 0 ? kX : kY);
      EXPECT_EQ(vertices[i].texCoord, Point2F(0, 0));
      EXPECT_EQ(vertices[i].color.packed, GFXVertexColor(ColorI(255, 0, 0, 255)).packed);
   }
   // The batch lay where the level stood: its unused vertices keep their preset white.
   const GFXVertexPCT* batch =
       static_cast<const GFXVertexPCT*>(FrameScratch::alloc(3 * sizeof(GFXVertexPCT)));
   EXPECT_EQ(batch[2].color.packed, 0xFFFFFFFFu);
   FrameScratch::setLevel(64);
   if (keptCapacity)
      FrameScratch::init(keptCapacity);
   else
      FrameScratch::shutdown();
}

TEST_F(DebugDrawerTest, ShapesLiveUntilTheirTimeRunsOut)
{
   drawer->setLastTTL(100);
   EXPECT_EQ(nullptr, drawer->newest());

   drawer->drawLine(kO, kX);
   drawer->drawLine(kO, kY);
   drawer->setLastTTL(5000);
   drawer->drawLine(kX, kY);
   drawer->setLastTTL(DebugDrawer::NeverExpires);
   struct Step
   {
      U32 advance;
      U32 drawnLines;
      U32 left;
   };
   // Without a time to live a line is drawn once; with 5000 ms until the clock reaches it.
   for (const Step& step : {Step{0, 3, 2}, Step{4999, 2, 2}, Step{1, 2, 1}, Step{1000000, 1, 1}})
   {
      Sim::advanceTime(step.advance);
      render();
      EXPECT_EQ(step.drawnLines * 2, batchPoints().size()) << step.advance;
      EXPECT_EQ(step.left, queued()) << step.advance;
   }
}

TEST_F(DebugDrawerTest, FreezeKeepsShapesAndRefusesNewOnes)
{
   drawer->drawLine(kO, kX);
   drawer->drawLine(kO, kY);
   drawer->toggleFreeze();
   drawer->toggleFreeze();
   render();
   // Two requests before a render flip once, before the first shape's expiry.
   EXPECT_TRUE(drawer->isFrozen());
   EXPECT_EQ(2u, queued());

   drawer->drawLine(kX, kY);
   EXPECT_EQ(2u, queued());
   drawer->setLastTTL(0);
   drawer->setLastZTest(true);
   EXPECT_TRUE(drawer->newest()->depthTest);
   EXPECT_EQ(kY, drawer->newest()->b);

   // Thawing takes effect at the next render, before its first expiry.
   drawer->toggleFreeze();
   render();
   EXPECT_FALSE(drawer->isFrozen());
   EXPECT_EQ(0u, queued());
}

TEST_F(DebugDrawerTest, LabelTextKeepsItsFirst255Characters)
{
   drawer->drawLabel(kO, String(std::string(300, 'a').c_str()));
   ASSERT_NE(nullptr, drawer->newest());
   EXPECT_EQ(255u, std::string(drawer->newest()->labelText).size());
   EXPECT_EQ(DebugDrawer::Label, drawer->newest()->kind);
}

TEST_F(DebugDrawerTest, ScriptMethodsQueueAndSetTheNewest)
{
   SimTest::callMethod(drawer, {"drawLine", "0 0 0", "1 2 3"});
   SimTest::callMethod(drawer, {"setLastTTL", "250"});
   ASSERT_NE(nullptr, drawer->newest());
   EXPECT_EQ(Point3F(1, 2, 3), drawer->newest()->b);
   EXPECT_EQ(ColorF(1, 1, 1, 1), drawer->newest()->color);
   EXPECT_EQ(Sim::currentTime() + 250, drawer->newest()->dieTime);
   SimTest::callMethod(drawer, {"drawBox", "0 0 0", "1 1 1", "1 0 0 1"});
   EXPECT_EQ(DebugDrawer::Box, drawer->newest()->kind);
   EXPECT_EQ(ColorF(1, 0, 0, 1), drawer->newest()->color);
   SimTest::callMethod(drawer, {"toggleDrawing"});
   EXPECT_FALSE(drawer->isDrawing());
}
TEST_F(DebugDrawerTest, AFullBatchIsFlushedAndRefilled)
{
   const std::string list = std::to_string(GFXLineList), strip = std::to_string(GFXLineStrip);
   // 300 rings: 255 runs fill the batch, which draws and starts again from its first vertex.
   for (U32 i = 0; i < 300; i++)
      drawer->drawRing(kO, 1.0f);
   std::vector<std::string> runs = render();
   ASSERT_EQ(300u, runs.size());
   EXPECT_EQ(strip + " " + std::to_string(254 * 17) + " 16 z", runs[254]);
   EXPECT_EQ(strip + " 0 16 z", runs[255]);
   EXPECT_EQ(strip + " " + std::to_string(44 * 17) + " 16 z", runs[299]);

   // One line past 131072 vertices goes into the next batch.
   for (U32 i = 0; i < DebugDrawer::BatchVertices / 2 + 1; i++)
      drawer->drawLine(kO, kX);
   EXPECT_EQ((std::vector<std::string>{list + " 0 " + std::to_string(DebugDrawer::BatchVertices / 2),
                                       list + " 0 1"}),
             render());
}

TEST_F(DebugDrawerTest, AScreenTextureWithoutATargetDrawsNothingAndExpires)
{
   SimTest::callMethod(drawer, {"drawScreenAlignedTexture", "10 20 30 40", "noSuchTarget"});
   ASSERT_NE(nullptr, drawer->newest());
   EXPECT_EQ(DebugDrawer::ScreenAlignedTexture, drawer->newest()->kind);
   EXPECT_EQ(Point3F(30, 40, 0), drawer->newest()->b);
   EXPECT_STREQ("noSuchTarget", drawer->newest()->textureName);
   EXPECT_TRUE(render().empty());
   EXPECT_EQ(0u, queued());
}

TEST_F(DebugDrawerTest, TheExportsCarryTheirPrototypesAndWaitForTheEngine)
{
   ConsoleTest::expectExportPrototypes({
       {"fnDebugDrawer_drawBox", "virtual void drawBox( Point3F a, Point3F b, ColorF color )"},
       {"fnDebugDrawer_drawLine", "virtual void drawLine( Point3F a, Point3F b, ColorF color )"},
       {"fnDebugDrawer_drawScreenAlignedTexture",
        "virtual void drawScreenAlignedTexture( RectF rect, String textureName )"},
       {"fnDebugDrawer_setLastTTL", "virtual void setLastTTL( U32 ms )"},
       {"fnDebugDrawer_setLastZTest", "virtual void setLastZTest( bool enabled )"},
       {"fnDebugDrawer_toggleDrawing", "virtual void toggleDrawing()"},
       {"fnDebugDrawer_toggleFreeze", "virtual void toggleFreeze()"},
       {"fnDebugDrawer_create", "DebugDrawer* create()"},
       {"fnDebugDrawer_staticGetType", "const EngineTypeInfo* staticGetType()"},
   });
   {
      ConsoleTest::LevelCapture capture;
      ConsoleTest::callMethodExport<void, void()>("fnDebugDrawer_toggleDrawing", drawer);
      EXPECT_TRUE(drawer->isDrawing());
      EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                              "EngineAPI: Engine not initialized when calling DebugDrawer::toggleDrawing"));
   }
   ConsoleTest::EngineInitializedScope started;
   ConsoleTest::callMethodExport<void, void()>("fnDebugDrawer_toggleDrawing", drawer);
   EXPECT_FALSE(drawer->isDrawing());
}
} // namespace
