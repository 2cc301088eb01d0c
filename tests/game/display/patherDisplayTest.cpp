// The navigation graph's debug drawing on the recording device and the debug drawer.

#include "game/ai/pather.h"
#include "game/gameTestSupport.h"
#include "gfx/recordingDevice.h"
#include "gfx/sim/debugDrawer.h"

namespace
{
class PatherDisplayTest : public GameTest::ManagerFixture
{
protected:
   GFXTest::RecordingDevice device;
};

TEST_F(PatherDisplayTest, GraphIsOneLineListAndNodesAreBoxes)
{
   Pather pather;
   pather.addNode(Point2F(100, 100));
   pather.addNode(Point2F(200, 100));
   pather.addNode(Point2F(150, 200));
   pather.link(0, 1);
   pather.link(0, 2);
   // Counted from the graph rather than assumed from the two links, so the line count below holds
   // whether a link is stored at one end or at both. With 4 entries, 3 nodes and 4 entries give 14
   // vertices, which is 7 lines.
   U32 entries = 0;
   for (const NavNode* node : pather.getNodes())
      entries += node->neighbours.size();
   ASSERT_GT(entries, 0u);

   // Drops whatever was recorded earlier, so the single draw expected below can only come from
   // drawGraph.
   device.draws.clear();
   pather.drawGraph();
   // Fatal on mismatch, because the next line indexes the first draw.
   ASSERT_EQ(device.draws.size(), 1u);
   const GFXTest::RecordingDevice::Draw& draw = device.draws[0];
   EXPECT_EQ(draw.type, GFXLineList);
   // Two vertices a node and two a neighbour entry: one line each.
   EXPECT_EQ(draw.primitiveCount, 3u + entries);
   EXPECT_EQ(draw.state.cullMode, GFXCullNone);
   EXPECT_FALSE(draw.state.zEnable);
   EXPECT_FALSE(draw.state.zWriteEnable);
   EXPECT_TRUE(draw.state.blendEnable);
   EXPECT_EQ(draw.state.blendSrc, GFXBlendSrcAlpha);
   EXPECT_EQ(draw.state.blendDest, GFXBlendInvSrcAlpha);

   // The drawer is shared and its list may already hold boxes, so only the increase across
   // drawNodes is compared with the three nodes.
   S32 boxesBefore = 0;
   for (const DebugDrawer::DebugPrimitive* p = DebugDrawer::instance()->newest(); p; p = p->next)
      boxesBefore += p->kind == DebugDrawer::Box ? 1 : 0;
   pather.drawNodes();
   S32 boxes = 0;
   for (const DebugDrawer::DebugPrimitive* p = DebugDrawer::instance()->newest(); p; p = p->next)
      if (p->kind == DebugDrawer::Box)
      {
         boxes++;
         EXPECT_EQ(p->color, ColorF(1.0f, 0.0f, 0.0f, 1.0f));
      }
   EXPECT_EQ(boxes - boxesBefore, 3);

   // An empty graph draws nothing.
   Pather empty;
   // Removes the first graph's draw, which would otherwise fail the emptiness check.
   device.draws.clear();
   empty.drawGraph();
   EXPECT_TRUE(device.draws.empty());
}
} // namespace
