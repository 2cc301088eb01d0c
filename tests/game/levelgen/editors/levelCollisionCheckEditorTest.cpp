// The collision check editor: activation, the probe under the mouse, the debug modes and what each
// mode queues on the debug drawer over the cast fixture's level (mode 5 nothing).

#include "game/levelgen/editors/levelCollisionCheckEditor.h"
#include "game/levelgen/editors/editorTestSupport.h"

#include "console/console.h"
#include "game/ai/pather.h"
#include "game/castFixture.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/world/gameTerrain.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/primBuilder.h"
#include "gfx/recordingDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace LevelCollisionCheckEditorTest
{
using EditorTest::prim;

// Drives one editor named "Probe" over the cast level. Mouse events enter through the static
// forwarding call, as they would from the plan view, so a test has to make the editor active
// first. Results are read as the difference in the DebugDrawer's queue around one render.
class CollisionEditor : public EditorTest::EditorBase
{
protected:
   void SetUp() override
   {
      EditorBase::SetUp();
      // The base fixture's turn state gets its terrain here, before buildCastFixture fills the
      // level in.
      state->terrain = new GameTerrain();
      GameTest::buildCastFixture(*state, true, 0);
      manager->saveTurnStartState();
      // The script callbacks append to $calls, each entry closed by a semicolon, so one string
      // shows both which callbacks ran and in what order.
      Con::evaluateScript("$calls = \"\";"
                          "function Probe::onActivated(%this) { $calls = $calls @ \"on;\"; }"
                          "function Probe::onDeactivated(%this) { $calls = $calls @ \"off;\"; }"
                          "function rightMouseDragged(%x, %y, %dx, %dy) {"
                          "   $calls = $calls @ \"drag\" @ %x SPC %y SPC %dx SPC %dy @ \";\"; }");
      editor = makeEditorOf<LevelCollisionCheckEditor>("Probe");
   }

   // Reading also empties the record, so each call returns what happened since the one before.
   std::string calls()
   {
      const std::string text = Con::readVariable("$calls");
      Con::writeVariable("$calls", "");
      return text;
   }
   void event(LevelElementEditor::PlanMouseEvent kind, F32 x, F32 y, F32 dx = 0, F32 dy = 0)
   {
      LevelElementEditor::forwardPlanMouseToEditor(kind, Point2F(x, y), Point2F(dx, dy));
   }
   // The press sets the start and the drag sets the end. probe(10, 20, 30, 40) sends a drag to
   // (30, 40) with a delta of (20, 20).
   void probe(F32 x0, F32 y0, F32 x1, F32 y1)
   {
      event(LevelElementEditor::LeftDown, x0, y0);
      event(LevelElementEditor::LeftDrag, x1, y1, x1 - x0, y1 - y0);
   }
   // The queue still holds what earlier renders put in, so the counts before are subtracted from
   // those after.
   EditorTest::QueueCount renderOnce()
   {
      const EditorTest::QueueCount before = EditorTest::countQueue();
      editor->render(nullptr, nullptr, nullptr);
      return EditorTest::queuedSince(before);
   }
   // Kind and all four channels must match exactly; a combination that was not queued counts as 0.
   S32 count(const EditorTest::QueueCount& queued, DebugDrawer::PrimitiveKind kind, S32 r, S32 g, S32 b,
             S32 a = 255)
   {
      auto found = queued.find(prim(kind, r, g, b, a));
      return found == queued.end() ? 0 : found->second;
   }
   /// The cell grid's lines: one more than the columns and one more than the rows.
   S32 gridLines()
   {
      // Read from the manager's present turn state, since activating the editor replaces the one
      // built in SetUp. A grid of 4 columns and 3 rows gives 5 + 4 = 9 lines.
      const GameTerrainGrid* grid = manager->getTurnState()->terrain->grid;
      return grid->columns + 1 + grid->rows + 1;
   }
   // Half-transparent grey is the colour of the cell grid's lines, which separates them from the
   // opaque lines of hits, walls and routes.
   S32 grey(const EditorTest::QueueCount& queued)
   {
      return count(queued, DebugDrawer::Line, 128, 128, 128, 128);
   }

   // Deleted by the base fixture's TearDown through its list of editors.
   LevelCollisionCheckEditor* editor = nullptr;
};

TEST_F(CollisionEditor, ActivationResetsTheProbeAndDeactivationRaisesNothing)
{
   // Mode and probe start away from zero, so the reset on activation can be seen.
   editor->debugMode = 3;
   editor->probeStart.set(5, 5);
   TurnState* before = manager->getTurnState();
   LevelElementEditor::setActiveEditor(editor);
   EXPECT_EQ(calls(), "on;");
   EXPECT_TRUE(editor->isActive());
   EXPECT_EQ(editor->debugMode, 0);
   EXPECT_EQ(editor->probeStart, Point2F(0, 0));
   EXPECT_NE(manager->getTurnState(), before);
   EXPECT_TRUE(manager->disablePlaying);
   EXPECT_TRUE(manager->levelEditorActive);
   LevelElementEditor::setActiveEditor(nullptr);
   // Probe::onDeactivated is defined and would have written "off;", so an empty record shows it
   // was not called.
   EXPECT_EQ(calls(), "");
   EXPECT_FALSE(editor->isActive());
   EXPECT_FALSE(manager->disablePlaying);
   EXPECT_FALSE(manager->levelEditorActive);
   EXPECT_TRUE(manager->wallsChanged());
}

TEST_F(CollisionEditor, MouseMovesTheProbeAndModesCollapseIt)
{
   LevelElementEditor::setActiveEditor(editor);
   // Throws away the "on;" from activation, so the later comparison sees the drag alone.
   calls();
   probe(10, 20, 30, 40);
   EXPECT_EQ(editor->probeStart, Point2F(10, 20));
   EXPECT_EQ(editor->probeEnd, Point2F(30, 40));
   // Moving without a button changes nothing outside mode 1; a right drag only reports.
   event(LevelElementEditor::Move, 70, 80);
   event(LevelElementEditor::RightDrag, 90.5f, 100, 1.25f, -2);
   EXPECT_EQ(editor->probeEnd, Point2F(30, 40));
   EXPECT_EQ(calls(), "drag90.5 100 1.25 -2;");

   Con::evaluateScript("Probe.setDebugMode(1);");
   EXPECT_STREQ(Con::evaluateScript("return Probe.getDebugMode();"), "1");
   // Setting a mode pulls the start onto the end: the probe from (10, 20) to (30, 40) is now the
   // single point (30, 40).
   EXPECT_EQ(editor->probeStart, Point2F(30, 40));
   event(LevelElementEditor::Move, 70, 80);
   EXPECT_EQ(editor->probeStart, Point2F(70, 80));
   EXPECT_EQ(editor->probeEnd, Point2F(70, 80));
   // A right press puts the probe on the point too.
   event(LevelElementEditor::RightDown, 5, 6);
   EXPECT_EQ(editor->probeStart, Point2F(5, 6));
   // The word is no number and reads as 0; the mode was 1 before, so the change is visible.
   Con::evaluateScript("Probe.setDebugMode(many);");
   EXPECT_EQ(editor->debugMode, 0);
}

TEST_F(CollisionEditor, SegmentCastDrawsEachHitWithItsNormal)
{
   LevelElementEditor::setActiveEditor(editor);
   // A press alone has no length: only the cell grid.
   event(LevelElementEditor::LeftDown, 50, 250);
   EditorTest::QueueCount queued = renderOnce();
   EXPECT_EQ(grey(queued), gridLines());
   // One entry in the map means one kind and colour in the whole queue, the grey lines.
   EXPECT_EQ(queued.size(), 1u);

   probe(50, 250, 950, 250);
   TurnState* state = manager->getTurnState();
   // The test makes the same cast itself and takes the expected number of hits from it, so the
   // counts follow the level.
   ASSERT_TRUE(state->castSegmentByFlags(Point2F(50, 250), Point2F(950, 250), nullptr, 29, false));
   const S32 hits = S32(state->hits.size());
   // Keeps the comparisons below from passing on a cast that met nothing.
   ASSERT_GE(hits, 4);
   queued = renderOnce();
   EXPECT_EQ(count(queued, DebugDrawer::Box, 0, 255, 0), hits);
   EXPECT_EQ(count(queued, DebugDrawer::Line, 0, 0, 255), hits);
   EXPECT_EQ(count(queued, DebugDrawer::Line, 255, 0, 0), 1);
   EXPECT_EQ(grey(queued), gridLines());

   // A probe that meets nothing: the grid and the probe line.
   probe(500, 500, 520, 520);
   queued = renderOnce();
   EXPECT_EQ(count(queued, DebugDrawer::Box, 0, 255, 0), 0);
   EXPECT_EQ(count(queued, DebugDrawer::Line, 255, 0, 0), 1);
}

// With a device the grid modes also draw the grid's own picture: one red line list at alpha 0.4
// holding a cross for every used cell and a line to each wall a cell lists.
// The recording device is the fixture's own, so the fixture's tear-down releases it.
class CollisionEditorOnADevice : public CollisionEditor
{
protected:
   // Sets the recording device in place of a real one, so the test can read back the vertices
   // drawn.
   void beforeDevice() override { device = new GFXTest::RecordingDevice(); }
   GFXTest::RecordingDevice* device = nullptr;
};

TEST_F(CollisionEditorOnADevice, GridModesDrawTheCellsWallLinks)
{
   const GameTerrainGrid* grid = manager->getTurnState()->terrain->grid;
   ASSERT_NE(grid, nullptr);
   U32 points = 0;
   for (S32 i = 0; i < grid->columns; i++)
      for (S32 j = 0; j < grid->rows; j++)
         points += 4 + 2 * grid->cell(i, j).walls.size();
   // Strictly more than the crosses alone, so at least one cell lists a wall and the links are
   // really tested.
   ASSERT_GT(points, 4u * U32(grid->columns * grid->rows));
   LevelElementEditor::setActiveEditor(editor);
   for (S32 mode : {0, 1, 2, 3})
   {
      // Draws pile up on the device, so each mode starts from an empty list.
      device->draws.clear();
      editor->setDebugMode(mode);
      renderOnce();
      U32 drawn = 0;
      for (const GFXTest::RecordingDevice::Draw& draw : device->draws)
      {
         GFXVertexPCT first;
         if (draw.type != GFXLineList || draw.vertices.size() < sizeof(first))
            continue;
         // The recorded vertices are raw bytes, so the first one is copied out to look at its
         // colour. Alpha 0.4 is 102 of 255.
         std::memcpy(&first, draw.vertices.data(), sizeof(first));
         // The first vertex stands for the whole list. Each line primitive counts as two points,
         // to match the sum above.
         if (first.color.packed == GFXVertexColor(ColorI(255, 0, 0, 102)).packed)
            drawn += draw.primitiveCount * 2;
      }
      EXPECT_EQ(drawn, mode == 3 ? 0u : points) << mode;
   }
   // The immediate drawing colour is shared state; white is put back so that later drawing does
   // not inherit the red.
   ImmediatePrim::setColorI(ColorI(255, 255, 255, 255));
}

TEST_F(CollisionEditor, TerrainCellShowsItsBoxAndTheWallsUnderThePoint)
{
   LevelElementEditor::setActiveEditor(editor);
   editor->setDebugMode(1);
   // Inside the first wall (100, 100, 300 x 10).
   event(LevelElementEditor::Move, 200, 105);
   EditorTest::QueueCount queued = renderOnce();
   EXPECT_EQ(count(queued, DebugDrawer::Box, 255, 0, 0, 128), 1);
   // The four edges of the one wall that holds the point.
   EXPECT_EQ(count(queued, DebugDrawer::Line, 0, 255, 0), 4);
   EXPECT_EQ(count(queued, DebugDrawer::Line, 255, 0, 0), 0);
   EXPECT_EQ(grey(queued), gridLines());

   // Beside the wall in the same cell: its edges turn white.
   const GameTerrainGrid* grid = manager->getTurnState()->terrain->grid;
   const F32 side = grid->cellSide;
   const S32 cx = S32(std::floor((200 - grid->originX) / side));
   const S32 cy = S32(std::floor((105 - grid->originY) / side));
   // Half a unit inside the cell's far edge in y. With an origin of 0 and a side of 50, for
   // example, y 105 falls in row 2 and this gives 100 + 50 - 0.5 = 149.5.
   const F32 besideY = grid->originY + side * F32(cy) + side - 0.5f;
   // The wall ends at y 110; a smaller value would leave the point inside it and the edges green.
   ASSERT_GT(besideY, 110.0f);
   event(LevelElementEditor::Move, 200, besideY);
   queued = renderOnce();
   EXPECT_EQ(count(queued, DebugDrawer::Box, 255, 0, 0, 128), 1);
   EXPECT_EQ(count(queued, DebugDrawer::Line, 0, 255, 0), 0);
   // At least four, because other walls listed by the same cell may add white edges of their own.
   EXPECT_GE(count(queued, DebugDrawer::Line, 255, 255, 255), 4);
   EXPECT_EQ(cx, S32(std::floor((200 - grid->originX) / side)));

   // Off the grid, or with a cell side of 0, there is no cell to show.
   event(LevelElementEditor::Move, -5000, -5000);
   queued = renderOnce();
   EXPECT_EQ(count(queued, DebugDrawer::Box, 255, 0, 0, 128), 0);
   EXPECT_EQ(grey(queued), gridLines());
   event(LevelElementEditor::Move, 200, 105);
   // Done last because it spoils the live grid. Even the grey grid lines are gone then, unlike for
   // a point off the grid.
   manager->getTurnState()->terrain->grid->cellSide = 0.0f;
   EXPECT_TRUE(renderOnce().empty());
}

TEST_F(CollisionEditor, RadiusQueryRingIsGreenWithWallsAndRedWithout)
{
   LevelElementEditor::setActiveEditor(editor);
   editor->setDebugMode(2);
   probe(120, 250, 140, 250);
   EditorTest::QueueCount queued = renderOnce();
   EXPECT_EQ(count(queued, DebugDrawer::Ring, 0, 255, 0), 1);
   // One wall found, drawn by its four edges.
   EXPECT_EQ(count(queued, DebugDrawer::Line, 0, 255, 0), 4);
   EXPECT_EQ(count(queued, DebugDrawer::Line, 255, 0, 0), 1);

   probe(500, 500, 505, 500);
   queued = renderOnce();
   // The ring turns red when no wall is found. It is counted apart from the probe's red line, as
   // their kinds differ.
   EXPECT_EQ(count(queued, DebugDrawer::Ring, 255, 0, 0), 1);
   EXPECT_EQ(count(queued, DebugDrawer::Line, 0, 255, 0), 0);
   EXPECT_EQ(count(queued, DebugDrawer::Line, 255, 0, 0), 1);
}

TEST_F(CollisionEditor, PathModesDrawTheRouteTheGraphAndTheNodeBoxes)
{
   LevelElementEditor::setActiveEditor(editor);
   // The level's navigation graph inside a game zone round it.
   GameTrigger zone("gameZone", RectF(0, 0, 1000, 1000));
   manager->setGameZoneTrigger(&zone);
   // The flag is global, so its value is saved here and put back for the tests that follow.
   const bool savedRedo = gNeedToRedoNavNodesAndGrid;
   gNeedToRedoNavNodesAndGrid = true;
   Pather* pather = Pather::mainPather();
   pather->calcNavNodes(false, manager->getTurnState());
   ASSERT_FALSE(pather->getNodes().empty());
   Vector<Point2F> route;
   // Round the wall at x 100 to 110.
   const bool found = pather->findPath(Point2F(50, 250), Point2F(200, 300), route);

   editor->setDebugMode(4);
   probe(50, 250, 200, 300);
   EditorTest::QueueCount queued = renderOnce();
   EXPECT_EQ(count(queued, DebugDrawer::Box, 255, 0, 0), S32(pather->getNodes().size()));
   // A route of n points is drawn as n - 1 lines: 3 points give 2.
   EXPECT_EQ(count(queued, DebugDrawer::Line, 0, 255, 0), found ? S32(route.size()) - 1 : 0);
   EXPECT_EQ(count(queued, DebugDrawer::Line, 255, 0, 0), 1);
   EXPECT_EQ(grey(queued), 0);
   EXPECT_TRUE(found);
   EXPECT_GE(route.size(), 3u) << "the wall stands between the ends";

   editor->setDebugMode(3);
   // The probe is laid again because setting the mode has collapsed it to a point.
   probe(50, 250, 200, 300);
   queued = renderOnce();
   EXPECT_EQ(count(queued, DebugDrawer::Box, 255, 0, 0), 0);
   EXPECT_EQ(count(queued, DebugDrawer::Line, 255, 0, 0), 1);
   EXPECT_EQ(count(queued, DebugDrawer::Line, 0, 255, 0), found ? S32(route.size()) - 1 : 0);

   // The main pather outlives the test, so its nodes are removed before the zone they were built
   // in goes away.
   pather->clearNodes();
   gNeedToRedoNavNodesAndGrid = savedRedo;
   manager->setGameZoneTrigger(nullptr);
}

TEST_F(CollisionEditor, ModesAboveFourDrawNothing)
{
   LevelElementEditor::setActiveEditor(editor);
   for (S32 mode : {5, 6, -1, 1000})
   {
      SCOPED_TRACE(mode);
      editor->setDebugMode(mode);
      // Laid after the mode is set, so it has its full length. In mode 0 this same probe gives at
      // least four hits, so an empty queue is due to the mode.
      probe(50, 250, 950, 250);
      EXPECT_TRUE(renderOnce().empty());
   }
}
} // namespace LevelCollisionCheckEditorTest
