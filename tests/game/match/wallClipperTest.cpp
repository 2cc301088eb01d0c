/*
 * Builds small sets of box walls and checks how they merge into groups, which closed outlines
 * those groups give and what is dumped of them. It goes on to read damaged wall records, compare
 * wall debris and cut holes into walls of a running turn state. buildWallGroups fills the clipper
 * that getWallClipper() returns, and the tests then read the groups, lines and records back from
 * it. That clipper belongs to the thread and outlasts a test, so the fixtures clear it in
 * TearDown. The cut tests also need a grid and a manager that knows the state, which stateWith
 * sets up.
 */
#include "game/match/wallClipper.h"
#include "core/gameVolume.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallDebris.h"
#include "support/testSupport.h"

#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <thread>

namespace
{
class WallClipperTests : public GameTest::ManagerFixture
{
protected:
   void TearDown() override
   {
      // Groups left here would still be in this thread's clipper when the next test starts.
      getWallClipper().clear();
      GameTest::ManagerFixture::TearDown();
   }
};

// A box given by its corner and its size; excluded ends up in the wall's clipExcluded.
struct WallSpec
{
   F32 x, y, w, h;
   bool low;
   bool excluded;
};

TEST_F(WallClipperTests, OverlappingWallsOfOneKindMerge)
{
   struct Case
   {
      const char* what;
      std::vector<WallSpec> walls;
      U32 groups;
      U32 lines;
   };
   // The first pair shares the square x 90..100, y 0..10, so the union is an L with corners (0,0),
   // (100,0), (100,100), (90,100), (90,10) and (0,10): 6 lines. In the second pair one wall ends
   // at x 100 where the other begins; they share no area and stay two boxes, 4 + 4 lines. The
   // excluded wall gives no group of its own either. In the chain the linking wall, x 40..110,
   // comes last, and the result is one box from 0 to 150.
   const Case cases[] = {
       {"two overlapping walls make one outline",
        {{0, 0, 100, 10, false, false}, {90, 0, 10, 100, false, false}},
        1,
        6},
       {"walls touching along an edge stay apart",
        {{0, 0, 100, 10, false, false}, {100, 0, 10, 100, false, false}},
        2,
        8},
       {"a low and a full wall never merge",
        {{0, 0, 100, 10, true, false}, {90, 0, 10, 100, false, false}},
        2,
        8},
       {"an excluded wall joins nothing",
        {{0, 0, 100, 10, false, false}, {90, 0, 10, 100, false, true}},
        1,
        4},
       {"a chain merges through its middle",
        {{0, 0, 50, 10, false, false}, {100, 0, 50, 10, false, false}, {40, 0, 70, 10, false, false}},
        1,
        4},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      GameTerrain terrain;
      for (const WallSpec& spec : c.walls)
      {
         WallBase* wall = GameTest::makeBoxWall(spec.x, spec.y, spec.w, spec.h, spec.low);
         wall->clipExcluded = spec.excluded;
         terrain.walls.push_back(wall);
      }
      // The clipper is not cleared between cases, so the expected counts also need this call to
      // drop the groups of the case before.
      buildWallGroups(terrain);
      WallClipper& clipper = getWallClipper();
      EXPECT_EQ(clipper.groups.size(), c.groups);
      Vector<WallLineRecord> lines;
      clipper.getLines(lines);
      EXPECT_EQ(lines.size(), c.lines);
      // Each merged record covers its own run of lines, which close on themselves.
      U32 covered = 0;
      for (const WallClipRecord& record : clipper.mergedClipRecords)
      {
         Vector<WallLineRecord> own;
         clipper.getLinesOf(record, own);
         ASSERT_FALSE(own.empty());
         // An exact comparison: a closed outline has to end on the very point it started from.
         EXPECT_EQ(own.first().start, own.last().end);
         covered += own.size();
      }
      // A run that took in a neighbour's lines or missed some of its own would throw this total
      // off.
      EXPECT_EQ(covered, lines.size());
   }
}

TEST_F(WallClipperTests, MergedWallsPointAtTheirGroupsFirstWall)
{
   GameTerrain terrain;
   terrain.walls.push_back(GameTest::makeBoxWall(0, 0, 100, 10, true));
   terrain.walls.push_back(GameTest::makeBoxWall(90, 0, 10, 100, true));
   buildWallGroups(terrain);
   // The first wall of a group has no parent itself, so null does not mean that a wall stands
   // alone.
   EXPECT_EQ(terrain.walls[1]->mergeParent, terrain.walls[0]);
   EXPECT_EQ(terrain.walls[0]->mergeParent, nullptr);
   Vector<WallLineRecord> lines;
   getWallClipper().getLines(lines);
   for (const WallLineRecord& line : lines)
      EXPECT_EQ(line.lowWall, 1);
}

TEST_F(WallClipperTests, EveryThreadHasItsOwnClipper)
{
   GameTerrain terrain;
   terrain.walls.push_back(GameTest::makeBoxWall(0, 0, 100, 10));
   buildWallGroups(terrain);
   // 99 is a value the worker must overwrite; starting from 0 would let the check below pass
   // without it.
   size_t otherGroups = 99;
   std::thread worker([&]() { otherGroups = getWallClipper().groups.size(); });
   // The join has to come before otherGroups is read, as the worker writes it by reference.
   worker.join();
   EXPECT_EQ(otherGroups, 0u);
   EXPECT_EQ(getWallClipper().groups.size(), 1u);
}

TEST_F(WallClipperTests, TheFirstGroupsOutlineIsDumped)
{
   GameTerrain terrain;
   terrain.walls.push_back(GameTest::makeBoxWall(0, 0, 20, 10));
   // The dump file is named after this id.
   terrain.walls[0]->id = 42;
   buildWallGroups(terrain);
   std::string text = GameTest::bytesOf([](Stream& s) { getWallClipper().writeFirstGroupLines(s); });
   // Searching backwards from position 0 can match only at the very start, so this is a prefix
   // test.
   EXPECT_EQ(text.rfind("EDGE\n", 0), 0u) << text;
   EXPECT_NE(text.find("20.000000 10.000000\n"), std::string::npos) << text;
   // The dump goes to "lines-<first wall id>.txt" in the working folder, with the same text.
   {
      GameVolume game{false};
      ASSERT_TRUE(getWallClipper().dumpLines());
      EXPECT_EQ(VL2Test::readFileText(game.native("lines-42.txt")), text);
   }
   // With no group there is nothing to dump, and the call reports that with false.
   getWallClipper().clear();
   EXPECT_FALSE(getWallClipper().dumpLines());
}

TEST_F(WallClipperTests, WallRecordsWithNumbersThatAreNotFiniteAreRefused)
{
   WallBase wall;
   wall.setOutline({Point2F(0, 0), Point2F(0, 50), Point2F(100, 50), Point2F(100, 0)});
   // Away from the origin on both axes, so that a position reset to (0, 0) can be told from the
   // one written.
   wall.position = Point2F(5, 6);
   std::string bytes = GameTest::bytesOf([&](Stream& s) { wall.writeWall(s); });
   const F32 inf = std::numeric_limits<F32>::infinity();
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   // Offsets: rectangle 0..15, three bytes, scale 19, position 27, rotation 35, count 39, edges 43.
   struct Case
   {
      const char* what;
      size_t offset;
      F32 value;
      bool readable;
   };
   // Each case overwrites one float. Offset 8 is the rectangle's third float, and 31 is the second
   // float of the position, 27 + 4.
   const Case cases[] = {
       {"an infinite rectangle", 8, inf, false}, {"a NaN scale", 19, nan, false},
       {"an infinite position", 27, inf, false}, {"a NaN position stands at the origin", 31, nan, true},
       {"a NaN rotation", 35, nan, false},       {"a NaN control point", 43 + 20, nan, false},
   };
   for (const Case& c : cases)
   {
      std::string damaged = bytes;
      // Copied as bytes because offsets such as 19 are not aligned for a float.
      std::memcpy(&damaged[c.offset], &c.value, 4);
      std::unique_ptr<MemStream> stream(GameTest::readerOf(damaged));
      WallBase read;
      EXPECT_EQ(read.readWall(*stream), c.readable) << c.what;
      if (c.readable)
      {
         // Only the second coordinate was damaged, yet the first, written as 5, is dropped too.
         EXPECT_EQ(read.position, Point2F(0, 0)) << c.what;
      }
   }
}

TEST_F(WallClipperTests, DebrisIsDrawnFromTheWallAndTheTime)
{
   StrongRefPtr<TurnState> state(new TurnState());
   state->takeOwnGenerators();
   state->setNow(640.0f);
   const Point3F spread(3.0f, 2.0f, 4.0f);
   WallDebris first(state, 17, Point2F(0, 0), Point2F(40, 0), spread, 20.0f, 10.0f,
                    ColorF(1, 0.5f, 0.25f, 1));
   WallDebris again(state, 17, Point2F(0, 0), Point2F(40, 0), spread, 20.0f, 10.0f,
                    ColorF(1, 0.5f, 0.25f, 1));
   WallDebris otherWall(state, 18, Point2F(0, 0), Point2F(40, 0), spread, 20.0f, 10.0f,
                        ColorF(1, 0.5f, 0.25f, 1));
   // Asserted, since the loop below indexes both lists by the first one's size.
   ASSERT_EQ(first.pieces.size(), 8u);
   ASSERT_EQ(again.pieces.size(), 8u);
   bool differs = false;
   for (U32 i = 0; i < first.pieces.size(); i++)
   {
      // Field by field: the bytes that pad the piece out are never written.
      const WallDebrisPiece& a = first.pieces[i];
      const WallDebrisPiece& b = again.pieces[i];
      EXPECT_TRUE(a.position == b.position && a.size == b.size && a.spin == b.spin &&
                  a.spinAngle == b.spinAngle && a.velocity == b.velocity && a.colour == b.colour &&
                  a.timeToWall == b.timeToWall && a.wallAxis == b.wallAxis)
          << i;
      // One differing piece is enough; two walls may agree on a single piece by chance.
      differs = differs || first.pieces[i].velocity.x != otherWall.pieces[i].velocity.x;
   }
   EXPECT_TRUE(differs);

   // With no full wall near, each piece meets its wall at once: x velocity turns on the first tick.
   Vector<F32> before;
   // tick() changes the pieces in place, so their x velocities are kept beforehand.
   for (const WallDebrisPiece& piece : first.pieces)
      before.push_back(piece.velocity.x);
   first.tick();
   U32 moving = 0;
   for (U32 i = 0; i < first.pieces.size(); i++)
      if (before[i] != 0.0f && first.pieces[i].velocity.z != 0.0f)
      {
         moving++;
         // The product is negative only when the velocity has changed its sign.
         EXPECT_LT(first.pieces[i].velocity.x * before[i], 0.0f) << i;
      }
   // Without this the test would pass when the loop had skipped every piece.
   EXPECT_GT(moving, 0u);
}

TEST_F(WallClipperTests, DebrisMeetsTheNearestFullWall)
{
   StrongRefPtr<TurnState> state(new TurnState());
   state->takeOwnGenerators();
   // The full wall begins at x 60 and the low one, added next, at x 30. The low wall is nearer to
   // the debris but must not stop it.
   state->terrain->walls.push_back(GameTest::makeBoxWall(60, -50, 10, 100));
   state->terrain->walls.push_back(GameTest::makeBoxWall(30, -50, 10, 100, true));
   WallDebris debris(state, 3, Point2F(0, 0), Point2F(20, 0), Point3F(5, 5, 1), 10.0f, 10.0f,
                     ColorF(1, 1, 1, 1));
   ASSERT_FALSE(debris.pieces.empty());
   for (const WallDebrisPiece& piece : debris.pieces)
   {
      EXPECT_EQ(piece.wallAxis, 0);
      // Time multiplied by speed is the way left to x 60: a piece at x 10 with velocity 5 has a
      // time of 10. Stopping at the low wall would give 30 - x.
      EXPECT_FLOAT_EQ(piece.timeToWall * piece.velocity.x, 60.0f - piece.position.x);
   }
}
} // namespace

namespace
{
class WallCutTests : public WallClipperTests
{
protected:
   /// A running state whose terrain holds the walls, with its grid built over a game zone.
   StrongRefPtr<TurnState> stateWith(std::initializer_list<WallBase*> walls)
   {
      StrongRefPtr<TurnState> state(new TurnState());
      for (WallBase* wall : walls)
         state->terrain->walls.push_back(wall);
      // Built after the walls are in the terrain, so that the cells list them; the area spans -100
      // to 300 on both axes.
      state->terrain->rebuildCells(RectF(-100.0f, -100.0f, 400.0f, 400.0f), state);
      manager->setTurnState(state);
      return state;
   }
   void TearDown() override
   {
      // A cut wall is only queued for deletion, so the queue is emptied here while the state is
      // still set.
      manager->processDeleteList();
      manager->setTurnState(nullptr);
      WallClipperTests::TearDown();
   }
};

// Looks through every cell. The cast only satisfies the list's parameter type; the wall is not
// changed.
bool listedInGrid(const GameTerrain& terrain, const ObjectBase* wall)
{
   for (const GameTerrainCell& cell : terrain.grid->cells)
      if (cell.walls.contains(const_cast<ObjectBase*>(wall)))
         return true;
   return false;
}

TEST_F(WallCutTests, ACutLeavesThePiecesOutsideTheRectangle)
{
   WallBase* wall = GameTest::makeBoxWall(0, 0, 100, 10);
   wall->recordNumber = 33;
   StrongRefPtr<TurnState> state = stateWith({wall});
   GameTerrain& terrain = *state->terrain;
   U32 revision = terrain.revision;
   // The rectangle covers x 40..60 and more than the wall's thickness, y -5..15. That leaves x
   // 0..40 and 60..100, two pieces of 40 and 80 in all.
   ASSERT_TRUE(terrain.cutRect(RectF(40, -5, 20, 20)));
   ASSERT_EQ(terrain.walls.size(), 2u);
   EXPECT_NE(terrain.revision, revision);
   EXPECT_FALSE(listedInGrid(terrain, wall));
   // The old wall waits on this list, so the pointer can still be compared after the cut.
   EXPECT_TRUE(manager->deleteList().contains(wall));
   F32 covered = 0.0f;
   for (WallBase* piece : terrain.walls)
   {
      EXPECT_TRUE(piece->isCutPiece);
      // Pieces carry on the record number of the wall they came from.
      EXPECT_EQ(piece->recordNumber, 33);
      EXPECT_TRUE(listedInGrid(terrain, piece));
      EXPECT_FLOAT_EQ(piece->worldRect.extent.x, 40.0f);
      covered += piece->worldRect.extent.x;
      EXPECT_FALSE(piece->containsPoint(Point2F(50, 5)));
   }
   EXPECT_FLOAT_EQ(covered, 80.0f);
   // Nothing more to cut there.
   EXPECT_FALSE(terrain.cutRect(RectF(40, -5, 20, 20)));
}

TEST_F(WallCutTests, SliversAndUncuttableWallsAndBlasts)
{
   WallBase* thin = GameTest::makeBoxWall(0, 0, 100, 10);
   WallBase* kept = GameTest::makeBoxWall(0, 50, 100, 10);
   kept->uncuttable = true;
   StrongRefPtr<TurnState> state = stateWith({thin, kept});
   GameTerrain& terrain = *state->terrain;
   // What is left is at most 1 across: nothing of the wall stays.
   ASSERT_TRUE(terrain.cutRect(RectF(0.5f, -5, 99, 100)));
   // The cut spans x 0.5..99.5, which leaves two ends of 0.5 that are dropped. It spans y -5..95
   // as well, so the kept wall lies inside it and survives only through its flag.
   ASSERT_EQ(terrain.walls.size(), 1u);
   EXPECT_EQ(terrain.walls[0], kept);

   terrain.walls.push_back(GameTest::makeBoxWall(0, 100, 100, 10));
   state->takeOwnGenerators();
   // The blast sits on the middle of the new wall and splits it in two. With the uncuttable wall
   // that makes the three walls expected below, and the hole leaves one debris object.
   EXPECT_TRUE(terrain.blastHole(state, Point2F(50, 105), 10.0f, true));
   EXPECT_EQ(terrain.debris.size(), 1u);
   EXPECT_EQ(terrain.walls.size(), 3u);
}
} // namespace
