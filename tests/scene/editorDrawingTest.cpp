// The debug and editor drawing of collision polygons, convexes, path markers and path edges on the
// recording device: what is drawn, in which state, and what is queued on the debug drawer.

#include "collision/concretePolyList.h"
#include "collision/convex.h"
#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "core/strings/internTable.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/recordingDevice.h"
#include "gfx/sim/debugDrawer.h"
#include "scene/sceneManager.h"
#include "scene/simPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Drives the drawing code of polygon lists, convexes, markers and path edges against a device that
// records draws instead of making them. Each test builds its objects, calls their draw method
// directly and then reads one of two results: the recorded draws with their vertices and state, or
// the debug drawer's queue. Both pile up across calls within a test, so a test either clears the
// draws or counts on the growth. Objects registered with the simulation are deleted by the test
// that made them.
class EditorDrawingTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      // Font caches go to a game folder of the test's own.
      mGame = std::make_unique<GameVolume>(false);
      Con::writeVariable("$GUI::fontCacheDirectory", "game:/fonts");
   }
   void TearDown() override
   {
      // The editor switch and the marker geometry are static, so they would carry over into the
      // next test. The geometry is released here, while the device member still exists.
      SceneManager::setEditorEnabled(false);
      Marker::releaseSharedGeometry();
      SimFixture::TearDown();
      mGame.reset();
   }

   /// The debug drawer's queue, newest first.
   std::vector<const DebugDrawer::DebugPrimitive*> queued() const
   {
      std::vector<const DebugDrawer::DebugPrimitive*> list;
      // The walk starts at the newest entry, so list[0] is what was queued last.
      for (const DebugDrawer::DebugPrimitive* p = DebugDrawer::instance()->newest(); p; p = p->next)
         list.push_back(p);
      return list;
   }

   // The caller ends the marker with deleteObject. The check is an EXPECT because a gtest ASSERT
   // cannot be used in a function that returns a value.
   Marker* marker(F32 x, F32 y, F32 z)
   {
      Marker* m = new Marker();
      EXPECT_TRUE(m->registerWithSim());
      MatrixF transform;
      transform.setPosition(Point3F(x, y, z));
      m->setTransform(transform);
      return m;
   }

   // Constructed with the fixture, so it is there before SetUp runs, and destroyed only after
   // TearDown.
   GFXTest::RecordingDevice device;
   std::unique_ptr<GameVolume> mGame;
};

/// A convex whose collision polygons are one triangle.
class TriangleConvex : public Convex
{
public:
   void collectPolyList(AbstractPolyList* list) override
   {
      // The indices are taken from the list rather than assumed to be 0 to 2, so the triangle
      // stays right when the list already holds vertices.
      const U32 a = list->appendVertex(Point3F(0, 0, 0));
      const U32 b = list->appendVertex(Point3F(1, 0, 0));
      const U32 c = list->appendVertex(Point3F(0, 1, 0));
      list->startPoly(nullptr, 0);
      list->appendPolyIndex(a);
      list->appendPolyIndex(b);
      list->appendPolyIndex(c);
      list->finishPoly();
   }
};
} // namespace

TEST_F(EditorDrawingTest, PolygonsDrawAsClosedMagentaOutlinesWithoutDepth)
{
   ConcretePolyList list;
   const Point3F square[4] = {Point3F(0, 0, 0), Point3F(2, 0, 0), Point3F(2, 2, 0), Point3F(0, 2, 0)};
   // The triangle uses the first three corners of the square, so its last corner is (2, 2, 0)
   // while that of the square is (0, 2, 0).
   for (U32 sides : {3u, 4u})
   {
      list.startPoly(nullptr, 0);
      for (U32 i = 0; i < sides; i++)
         list.appendPolyIndex(list.appendVertex(square[i]));
      list.finishPoly();
   }
   list.render();

   ASSERT_EQ(device.draws.size(), 2u);
   const GFXVertexColor magenta(ColorI(255, 0, 255, 255));
   for (U32 d = 0; d < 2; d++)
   {
      const GFXTest::RecordingDevice::Draw& draw = device.draws[d];
      const U32 sides = d == 0 ? 3 : 4;
      EXPECT_EQ(draw.type, GFXLineStrip);
      EXPECT_EQ(draw.primitiveCount, sides);
      EXPECT_EQ(draw.state.cullMode, GFXCullNone);
      EXPECT_FALSE(draw.state.zEnable);
      EXPECT_FALSE(draw.state.zWriteEnable);
      // A closed strip of n lines needs n + 1 vertices, the last repeating the first: 4 for the
      // triangle, 5 for the square. The size is asserted first because the reads below would
      // otherwise run past the buffer.
      ASSERT_GE(draw.vertices.size(), (sides + 1) * sizeof(GFXVertexPCT));
      const GFXVertexPCT* vertices = reinterpret_cast<const GFXVertexPCT*>(draw.vertices.data());
      EXPECT_EQ(vertices[0].point, vertices[sides].point);
      EXPECT_EQ(vertices[sides - 1].point, square[sides - 1]);
      EXPECT_EQ(vertices[0].color.packed, magenta.packed);
   }
}

TEST_F(EditorDrawingTest, AWorkingListDrawsEachConvexItHolds)
{
   // A plain convex that serves only as the owner of the working list.
   Convex head;
   TriangleConvex a, b;
   head.linkToWorkingList(&a);
   head.linkToWorkingList(&b);
   head.drawWorkingList();
   ASSERT_EQ(device.draws.size(), 2u);
   EXPECT_EQ(device.draws[0].primitiveCount, 3u);
   device.draws.clear();
   // Drawing the head itself adds nothing, so the two draws above came from the linked convexes.
   head.drawDebug();
   EXPECT_TRUE(device.draws.empty());
   // The locals a and b are destroyed before head, so they are unlinked while they still exist.
   head.emptyWorkingList();
}

TEST_F(EditorDrawingTest, MarkersDrawTheirShapeOnlyInTheEditorAndTheirLabelAlways)
{
   Marker* m = marker(10, 20, 30);
   m->renderObject(nullptr, nullptr, nullptr);
   // With the editor off and no text set, neither the shape nor a label appears.
   EXPECT_TRUE(device.draws.empty());
   EXPECT_TRUE(queued().empty());

   SceneManager::setEditorEnabled(true);
   m->renderObject(nullptr, nullptr, nullptr);
   ASSERT_EQ(device.draws.size(), 1u);
   const GFXTest::RecordingDevice::Draw& draw = device.draws[0];
   EXPECT_TRUE(draw.indexed);
   EXPECT_EQ(draw.type, GFXLineList);
   // Twelve lines take 24 indices, which share only four vertices.
   EXPECT_EQ(draw.primitiveCount, 12u);
   EXPECT_EQ(draw.genericShader, 0);
   ASSERT_EQ(draw.vertices.size(), 4 * sizeof(GFXVertexPC));
   const GFXVertexPC* vertices = reinterpret_cast<const GFXVertexPC*>(draw.vertices.data());
   // The vertices are in the marker's own space: they lie near the origin although the marker
   // stands at (10, 20, 30).
   EXPECT_EQ(vertices[3].point, Point3F(0.0f, -0.1875f, 0.125f));
   EXPECT_EQ(vertices[0].color.packed, GFXVertexColor(ColorI(0, 255, 0, 255)).packed);
   EXPECT_TRUE(queued().empty());

   const struct
   {
      bool selected;
      ColorF box;
   } cases[] = {{false, ColorF(0, 0, 0, 1)}, {true, ColorF(1, 0, 0, 1)}};
   // The queue is not emptied between the cases: it holds 2 entries after the first and 4 after
   // the second.
   U32 expected = 0;
   for (const auto& c : cases)
   {
      m->renderText = gInternTable->intern("abcd");
      m->isSelected = c.selected;
      m->renderObject(nullptr, nullptr, nullptr);
      const std::vector<const DebugDrawer::DebugPrimitive*> list = queued();
      expected += 2;
      ASSERT_EQ(list.size(), expected);
      // The label is queued before its box, so in newest-first order the box comes first.
      const DebugDrawer::DebugPrimitive* box = list[0];
      const DebugDrawer::DebugPrimitive* label = list[1];
      EXPECT_EQ(label->kind, DebugDrawer::Label);
      EXPECT_STREQ(label->labelText, "abcd");
      EXPECT_EQ(label->a, Point3F(10, 20, 30));
      EXPECT_EQ(box->kind, DebugDrawer::Box);
      EXPECT_EQ(box->a, Point3F(10, 20, 29.9f));
      // The box grows with the text: four characters give 10 + 7.2 + 3 = 20.2 in x. It reaches
      // from y 20 down to 15 and lies 0.1 below the label in z.
      EXPECT_EQ(box->b, Point3F(10 + 1.8f * 4 + 3, 15, 29.9f));
      EXPECT_EQ(box->color, c.box);
   }
   m->deleteObject();
}

TEST_F(EditorDrawingTest, APathEdgeDrawsALineOnlyBetweenTwoMarkers)
{
   Marker* a = marker(1, 2, 3);
   Marker* b = marker(4, 5, 6);
   PathEdge* edge = new PathEdge();
   ASSERT_TRUE(edge->registerWithSim());
   edge->color = ColorF(0.5f, 0.25f, 1, 1);
   edge->marker1 = a;
   // Only one end is set, so the edge must queue nothing.
   edge->renderObject(nullptr, nullptr, nullptr);
   EXPECT_TRUE(queued().empty());
   edge->marker2 = b;
   edge->renderObject(nullptr, nullptr, nullptr);
   const std::vector<const DebugDrawer::DebugPrimitive*> list = queued();
   ASSERT_EQ(list.size(), 1u);
   EXPECT_EQ(list[0]->kind, DebugDrawer::Line);
   EXPECT_EQ(list[0]->a, Point3F(1, 2, 3));
   EXPECT_EQ(list[0]->b, Point3F(4, 5, 6));
   EXPECT_EQ(list[0]->color, edge->color);
   // Whatever the edge pushed on the world matrix stack has been popped again.
   EXPECT_EQ(device.worldStackTop(), 0u);
   // The edge goes first because it still refers to both markers.
   edge->deleteObject();
   a->deleteObject();
   b->deleteObject();
}
