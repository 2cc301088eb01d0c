#include "game/castFixture.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameTestSupport.h"
#include "game/match/spotTests.h"
#include "game/match/turnState.h"
#include "game/plans/planEditor.h"
#include "math/mRandom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>

namespace
{
class Casts : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      plain = new TurnState();
      gridded = new TurnState();
      GameTest::buildCastFixture(*plain, false);
      GameTest::buildCastFixture(*gridded, true);
   }
   void TearDown() override
   {
      plain = nullptr;
      gridded = nullptr;
      GameTest::ManagerFixture::TearDown();
   }

   /// The kinds of the hits, in list order: 'w' wall, 'l' low wall, 's' scenery, 'u' unit.
   static std::string kinds(const TurnState& state)
   {
      std::string text;
      for (const SegmentHit& hit : state.hits)
      {
         const ObjectBase* object = hit.object;
         if (object->objectType == OT_WallBase)
            text += static_cast<const WallBase*>(object)->lowWall ? 'l' : 'w';
         else if (object->objectType == OT_SceneryObject)
            text += 's';
         else if (object->isUnit)
            text += 'u';
         else
            text += '?';
      }
      return text;
   }

   /// The same object of the two fixtures compares equal.
   static std::tuple<S32, S32, F32, F32, F32> identity(const ObjectBase& object)
   {
      return {object.objectType, object.id, object.worldRect.point.x, object.worldRect.point.y,
              object.worldRect.extent.x};
   }

   StrongRefPtr<TurnState> plain;
   StrongRefPtr<TurnState> gridded;
};

TEST_F(Casts, ModesTable)
{
   const struct
   {
      Point2F from, to;
      S32 mode;
      bool skipSeeThrough;
      const char* hits;
   } rows[] = {
       // Across the top room: its two side walls and the scenery between them.
       {Point2F(50, 250), Point2F(450, 250), 0, false, "wsw"},
       {Point2F(50, 250), Point2F(450, 250), 1, false, "wsw"},
       {Point2F(50, 250), Point2F(450, 250), 2, false, "ww"},
       {Point2F(50, 250), Point2F(450, 250), 3, false, "wsw"},
       // Through the low pillar between the rooms.
       {Point2F(450, 320), Point2F(550, 320), 0, false, "l"},
       {Point2F(450, 320), Point2F(550, 320), 0, true, ""},
       {Point2F(450, 320), Point2F(550, 320), 2, true, ""},
       // Nothing in the way.
       {Point2F(450, 50), Point2F(550, 50), 0, false, ""},
   };
   for (const auto& row : rows)
   {
      for (TurnState* state : {plain.get(), gridded.get()})
      {
         state->castSegment(row.from, row.to, nullptr, row.mode, false, row.skipSeeThrough);
         EXPECT_EQ(kinds(*state), row.hits)
             << "mode " << row.mode << (state == plain.get() ? " plain" : " grid") << " from " << row.from.x
             << "," << row.from.y;
      }
   }
}

TEST_F(Casts, UnitsAndFirstHits)
{
   GamePlayer* unit = plain->units[0];
   Point2F at = unit->getPosition();
   Point2F from(at.x - 40.0f, at.y);
   Point2F to(at.x + 40.0f, at.y);
   ASSERT_TRUE(plain->castSegment(from, to, nullptr, 0, false, false));
   EXPECT_EQ(plain->hits[0].object, unit);
   EXPECT_FALSE(plain->castSegment(from, to, unit, 0, false, false)) << "the ignored object is not hit";
   EXPECT_FALSE(plain->castSegment(from, to, nullptr, 2, false, false)) << "mode 2 ignores units";

   // First-hit casts by flags answer without recording.
   EXPECT_TRUE(plain->castSegmentByFlags(Point2F(50, 250), Point2F(450, 250), nullptr, CF_Walls, true));
   EXPECT_TRUE(plain->hits.empty());
   EXPECT_TRUE(plain->castSegment(Point2F(50, 250), Point2F(450, 250), nullptr, 2, true, false));
   EXPECT_EQ(plain->hits.size(), 1u);
}

TEST_F(Casts, AUnitBehindAWallSortsAfterIt)
{
   // A unit 30 units behind a wall: its rectangle hit is a fraction of the segment, ordered by the
   // distance it stands for.
   GamePlayer* unit = plain->units[0];
   unit->setPosition(Point2F(140, 250));
   ASSERT_TRUE(plain->castSegment(Point2F(50, 250), Point2F(300, 250), nullptr, 0, false, false));
   ASSERT_GE(plain->hits.size(), 2u);
   EXPECT_EQ(plain->hits[0].object->objectType, OT_WallBase);
   EXPECT_EQ(plain->hits[1].object, unit);
   EXPECT_NEAR(plain->hits[1].distance, 82.0f, 0.5f);
}

TEST_F(Casts, HitOrderTiesAndNaN)
{
   TurnState& state = *plain;
   state.hits.clear();
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const F32 distances[] = {5, nan, 1, 3, 1};
   for (U32 i = 0; i < 5; i++)
   {
      SegmentHit hit;
      hit.distance = distances[i];
      hit.part = i;
      state.hits.push_back(hit);
   }
   state.sortHits();
   const U64 order[] = {2, 4, 3, 0, 1};
   for (U32 i = 0; i < 5; i++)
      EXPECT_EQ(state.hits[i].part, order[i]) << i;

   // Casting inserts a new hit before an equal one: two walls at the same distance.
   StrongRefPtr<TurnState> twins(new TurnState());
   WallBase* first = GameTest::castFixtureWall(100, 0, 10, 60, false);
   WallBase* second = GameTest::castFixtureWall(100, 40, 10, 60, false);
   twins->terrain->walls.push_back(first);
   twins->terrain->walls.push_back(second);
   ASSERT_TRUE(twins->castSegment(Point2F(0, 50), Point2F(200, 50), nullptr, 2, false, false));
   ASSERT_EQ(twins->hits.size(), 2u);
   EXPECT_EQ(twins->hits[0].object, second) << "the later-tested hit goes first";
}

// Without a grid, mode 3 gathers every wall but the door walls; the other modes meet a closed door.
TEST_F(Casts, ModeThreeLeavesOutDoorWallsWithoutAGrid)
{
   StrongRefPtr<TurnState> state(new TurnState());
   WallBase* door = GameTest::castFixtureWall(100, 0, 10, 60, false);
   door->isDoor = true;
   state->terrain->walls.push_back(door);
   for (S32 mode : {0, 1, 2, 3})
      EXPECT_EQ(state->castSegment(Point2F(0, 30), Point2F(200, 30), nullptr, mode, false, false), mode != 3)
          << "mode " << mode;
}

TEST_F(Casts, GridIsAnIndexNotAFilter)
{
   MRandomLCG random(99);
   for (int i = 0; i < 10000; i++)
   {
      Point2F from(random.randomUnit() * 1100.0f - 50.0f, random.randomUnit() * 1100.0f - 50.0f);
      Point2F to(random.randomUnit() * 1100.0f - 50.0f, random.randomUnit() * 1100.0f - 50.0f);
      S32 mode = S32(random.next31() % 3);
      std::set<std::tuple<S32, S32, F32, F32, F32>> a, b;
      plain->castSegment(from, to, nullptr, mode, false, false);
      for (const SegmentHit& hit : plain->hits)
         a.insert(identity(*hit.object));
      gridded->castSegment(from, to, nullptr, mode, false, false);
      for (const SegmentHit& hit : gridded->hits)
         b.insert(identity(*hit.object));
      ASSERT_EQ(a, b) << "segment " << i << " mode " << mode;
   }
}

TEST_F(Casts, AreaQueries)
{
   for (TurnState* state : {plain.get(), gridded.get()})
   {
      EXPECT_TRUE(state->queryRect(RectF(95, 95, 20, 20), 2, false, false));
      EXPECT_EQ(state->hits.size(), 2u);
      EXPECT_FALSE(state->queryRect(RectF(450, 50, 20, 20), 0, false, false));
      EXPECT_TRUE(state->queryPoint(Point2F(250, 250), 1));
      EXPECT_EQ(kinds(*state), "s");
      EXPECT_TRUE(state->queryRadius(Point2F(105, 250), 2.0f, 2));
      EXPECT_FALSE(state->queryRadius(Point2F(150, 250), 2.0f, 2));
   }
}

TEST_F(Casts, SpotTests)
{
   TurnState& state = *gridded;
   GameTrigger zone("gameZone", RectF(0, 0, 1000, 1000));
   const struct
   {
      Point2F point;
      bool withZone;
      bool free;
   } spots[] = {
       {Point2F(500, 50), true, true},   {Point2F(3, 500), true, false},    {Point2F(3, 500), false, true},
       {Point2F(119, 250), false, true}, {Point2F(117, 250), false, false}, {Point2F(250, 250), false, false},
   };
   for (const auto& s : spots)
      EXPECT_EQ(isUnitSpotFree(state, s.point, s.withZone ? &zone : nullptr), s.free) << s.point.x;

   EXPECT_TRUE(isStraightMoveClear(state, Point2F(450, 50), Point2F(450, 550)));
   EXPECT_FALSE(isStraightMoveClear(state, Point2F(50, 250), Point2F(300, 250)));
   EXPECT_EQ(isStraightMoveClear(state, Point2F(450, 50), Point2F(450, 50)), true);

   // The corridor test looks at the lines 8 units to either side, not at the centre line, and
   // says no for a corridor of no length.
   const struct
   {
      const char* what;
      Point2F a, b;
      bool clear;
   } corridors[] = {
       {"open ground", Point2F(450, 50), Point2F(450, 550), true},
       {"through a wall", Point2F(50, 250), Point2F(300, 250), false},
       {"through the middle of the door", Point2F(250, 350), Point2F(250, 450), true},
       {"the door's post inside the left line", Point2F(226, 350), Point2F(226, 450), false},
       {"the post 9 units off the centre", Point2F(229, 350), Point2F(229, 450), true},
       {"into turned scenery", Point2F(700, 250), Point2F(800, 250), false},
       {"no length", Point2F(450, 50), Point2F(450, 50), false},
   };
   for (const auto& c : corridors)
   {
      EXPECT_EQ(isCorridorClear(state, c.a, c.b), c.clear) << c.what;
      EXPECT_EQ(isCorridorClear(state, c.b, c.a), c.clear) << c.what << ", the other way";
   }
   StrongRefPtr<TurnState> before(manager->getTurnState());
   manager->setTurnState(&state);
   EXPECT_TRUE(isCorridorClear(Point2F(450, 50), Point2F(450, 550))) << "on the current turn";
   EXPECT_FALSE(isCorridorClear(Point2F(50, 250), Point2F(300, 250)));
   EXPECT_FALSE(isStraightMoveClearInCurrentTurn(Point2F(450, 50), Point2F(450, 50))) << "no length";
   manager->setTurnState(nullptr);
   EXPECT_FALSE(isCorridorClear(Point2F(450, 50), Point2F(450, 550))) << "without a turn";
   manager->setTurnState(before);

   Point2F near = findFreeUnitSpotNear(state, Point2F(105, 250), nullptr);
   EXPECT_TRUE(isUnitSpotFree(state, near, nullptr));
   EXPECT_NE(near, Point2F(105, 250));
   Point2F along = findFreeSpotAlong(state, nullptr, Point2F(10, 0), Point2F(100, 250));
   EXPECT_TRUE(isUnitSpotFree(state, along, nullptr));
}

// The free-spot search walks rings of 10 units outward and, within a ring, the eight directions from
// the upper left row by row; a zone that admits only some candidates shows which one comes first.
TEST_F(Casts, FreeSpotSearchTakesTheFirstRingThenTheDirectionOrder)
{
   StrongRefPtr<TurnState> open(new TurnState());
   const Point2F p(500, 500);
   const F32 diagonal = 20.0f / std::sqrt(2.0f);
   const struct
   {
      const char* what;
      RectF zone;
      Point2F want;
   } rows[] = {
       {"only straight below at 20", RectF(493, 513, 17, 17), Point2F(500, 520)},
       {"below comes before below right in ring 20", RectF(493, 507, 31, 23), Point2F(500, 520)},
       {"below right at 20 alone", RectF(507, 507, 17, 17), Point2F(500 + diagonal, 500 + diagonal)},
       {"ring 10 below before ring 20 below", RectF(493, 503, 17, 27), Point2F(500, 510)},
       {"nothing free keeps the point", RectF(0, 0, 1, 1), p},
   };
   for (const auto& row : rows)
   {
      GameTrigger zone("gameZone", row.zone);
      const Point2F got = findFreeUnitSpotNear(*open, p, &zone);
      EXPECT_NEAR(got.x, row.want.x, 0.01f) << row.what;
      EXPECT_NEAR(got.y, row.want.y, 0.01f) << row.what;
   }
}

TEST_F(Casts, PointsArePushedOutOverTheNearestSide)
{
   const RectF wall(100, 100, 100, 20);
   const struct
   {
      const char* what;
      Point2F point, origin;
      bool prefer;
      Point2F want;
   } rows[] = {
       {"nearest the top", Point2F(150, 104), Point2F(0, 0), false, Point2F(150, 91)},
       {"nearest the bottom", Point2F(150, 118), Point2F(0, 0), false, Point2F(150, 129)},
       {"nearest the left", Point2F(102, 110), Point2F(0, 0), false, Point2F(91, 110)},
       {"nearest the right", Point2F(199, 110), Point2F(0, 0), false, Point2F(209, 110)},
       {"left and right tie: left", Point2F(150, 110), Point2F(0, 0), false, Point2F(150, 91)},
       {"left and top tie: left", Point2F(110, 110), Point2F(0, 0), false, Point2F(91, 110)},
       {"right and bottom tie: right", Point2F(190, 110), Point2F(0, 0), false, Point2F(209, 110)},
       {"top and bottom tie: top", Point2F(150, 110), Point2F(0, 0), false, Point2F(150, 91)},
       {"origin above left keeps the left and top", Point2F(190, 118), Point2F(0, 0), true, Point2F(190, 91)},
       {"origin below right keeps the right and bottom", Point2F(110, 102), Point2F(500, 500), true,
        Point2F(110, 129)},
       {"origin below right, nearer its right", Point2F(195, 102), Point2F(500, 500), true,
        Point2F(209, 102)},
       {"origin below left keeps the left and bottom", Point2F(190, 102), Point2F(0, 500), true,
        Point2F(190, 129)},
   };
   for (const auto& row : rows)
      EXPECT_EQ(nearestPointOutsideRect(wall, row.point, row.origin, row.prefer), row.want) << row.what;

   // The room's top wall (100, 100, 300, 10) of the fixture.
   TurnState& state = *gridded;
   EXPECT_EQ(PlanEditor::pushPointOutOfObstacles(Point2F(0, 0), Point2F(200, 104), false, state),
             Point2F(200, 91));
   EXPECT_EQ(PlanEditor::pushPointOutOfObstacles(Point2F(200, 500), Point2F(200, 104), true, state),
             Point2F(200, 119))
       << "the side toward the origin";
   EXPECT_EQ(PlanEditor::pushPointOutOfObstacles(Point2F(0, 0), Point2F(500, 50), false, state),
             Point2F(500, 50))
       << "a free point stays";

   // Two walls 10 apart: every push lands beside the other one, and the origin is the answer.
   StrongRefPtr<TurnState> narrow(new TurnState());
   narrow->terrain->walls.push_back(GameTest::castFixtureWall(0, 0, 100, 10, false));
   narrow->terrain->walls.push_back(GameTest::castFixtureWall(0, -20, 100, 10, false));
   EXPECT_EQ(PlanEditor::pushPointOutOfObstacles(Point2F(-50, -50), Point2F(50, 4), false, *narrow),
             Point2F(-50, -50));
}

// A door standing open, a unit and a scenery object that left play are passed over by every cast
// and query, with the grid and without; mode 1 passes over units and placed objects that are not
// scenery. Closed and back in play, the same objects block.
TEST_F(Casts, WhatLeftPlayOrStandsOpenIsPassedOver)
{
   const Point2F from(450, 50);
   const Point2F to(550, 50);
   const RectF around(460, 30, 80, 40);
   for (TurnState* state : {plain.get(), gridded.get()})
   {
      const bool grid = state == gridded.get();
      const char* which = grid ? "grid" : "plain";
      WallBase* door = GameTest::castFixtureWall(465, 30, 10, 40, false);
      door->isDoor = true;
      door->isOpen = true;
      state->terrain->walls.push_back(door);
      GamePlayer* gone = new GamePlayer();
      gone->id = 200;
      gone->setRect(RectF(0, 0, 16, 16));
      gone->setPosition(Point2F(490, 50));
      gone->deactivated = true;
      state->addUnit(gone);
      ObjectBase* crate = new ObjectBase();
      crate->setRect(RectF(0, 0, 10, 16));
      crate->setPosition(Point2F(510, 50));
      state->objects.push_back(crate);
      SceneryObject* removed = new SceneryObject();
      removed->setPosition(Point2F(535, 50));
      removed->buildCollisionFrom({Point2F(-8, -8), Point2F(8, -8), Point2F(8, 8), Point2F(-8, 8)});
      removed->deactivated = true;
      state->objects.push_back(removed);
      crate->deactivated = true;
      if (grid)
         state->terrain->rebuildCells(RectF(0, 0, 1000, 1000), state);

      for (S32 mode : {0, 1, 2})
      {
         EXPECT_FALSE(state->castSegment(from, to, nullptr, mode, false, false)) << which << " mode " << mode;
         EXPECT_FALSE(state->castSegment(from, to, nullptr, mode, true, false)) << which << " mode " << mode;
      }
      for (bool scanAll : {false, true})
         for (bool boundsOnly : {false, true})
            EXPECT_FALSE(state->queryRect(around, 0, scanAll, boundsOnly))
                << which << (scanAll ? " scanning all" : "") << (boundsOnly ? " by bounds" : "");
      for (F32 x : {470.0f, 490.0f, 535.0f})
      {
         EXPECT_FALSE(state->queryPoint(Point2F(x, 50), 0)) << which << " at " << x;
         EXPECT_FALSE(state->queryRadius(Point2F(x, 50), 2.0f, 0)) << which << " at " << x;
      }

      door->isOpen = false;
      gone->deactivated = false;
      crate->deactivated = false;
      removed->deactivated = false;
      state->castSegment(from, to, nullptr, 0, false, false);
      // Without a grid a cast meets the placed objects themselves; the grid holds only scenery.
      EXPECT_EQ(kinds(*state), grid ? "wus" : "wu?s") << which;
      state->castSegment(from, to, nullptr, 1, false, false);
      EXPECT_EQ(kinds(*state), "ws") << which;
      // The one blocker of a first-hit cast is the door or the scenery, never the placed crate.
      ASSERT_TRUE(state->castSegment(from, to, nullptr, 1, true, false)) << which;
      EXPECT_EQ(state->hits[0].object, grid ? static_cast<ObjectBase*>(door) : removed) << which;
      EXPECT_TRUE(state->queryPoint(Point2F(535, 50), 0)) << which;
      EXPECT_EQ(kinds(*state), "s") << which;
   }
}

// A first-hit cast that grazes the rectangle of the turned scenery at (750, 250), missing its
// outline, is still stopped by the wall behind it.
TEST_F(Casts, AGrazedRectangleDoesNotHideTheWallBehind)
{
   const Point2F from(780, 180);
   const Point2F to(590, 370);
   for (TurnState* state : {plain.get(), gridded.get()})
   {
      const char* which = state == gridded.get() ? "grid" : "plain";
      ASSERT_TRUE(state->castSegment(from, to, nullptr, 1, false, false)) << which;
      EXPECT_EQ(kinds(*state), "w") << which << ": the outline is missed";
      ASSERT_TRUE(state->castSegment(from, to, nullptr, 1, true, false)) << which;
      EXPECT_EQ(kinds(*state), "w") << which;
      EXPECT_TRUE(state->castSegmentByFlags(from, to, nullptr, CF_Walls | CF_Scenery, true)) << which;
   }
}

// What each kind of area query takes: 2 walls, 1 scenery and walls, 3 the same without door walls,
// 0 everything; the bounds-only form reads the rectangle, not the shape. The wall editor's pick by
// flags lists walls, then units, then placed objects.
TEST_F(Casts, AreaQueriesTakeTheirKindsAndFlags)
{
   const RectF overDoor(468, 45, 4, 10);
   const RectF overUnit(146, 296, 8, 8);
   const RectF overScenery(245, 245, 10, 10);
   // Inside the rectangle of the turned scenery at (750, 250), outside its outline.
   const RectF besideTurned(726, 226, 2, 2);
   const struct
   {
      const char* what;
      RectF rect;
      bool boundsOnly;
      bool kinds[4];
   } rows[] = {
       {"door wall", overDoor, false, {true, true, true, false}},
       {"unit", overUnit, false, {true, false, false, false}},
       {"scenery", overScenery, false, {true, true, false, true}},
       {"beside the turned scenery", besideTurned, false, {false, false, false, false}},
       {"beside the turned scenery, by bounds", besideTurned, true, {true, true, false, true}},
   };
   for (TurnState* state : {plain.get(), gridded.get()})
   {
      const bool grid = state == gridded.get();
      WallBase* door = GameTest::castFixtureWall(465, 40, 10, 20, false);
      door->isDoor = true;
      state->terrain->walls.push_back(door);
      if (grid)
         state->terrain->rebuildCells(RectF(0, 0, 1000, 1000), state);
      for (const auto& row : rows)
         for (S32 kind = 0; kind < 4; kind++)
            for (bool scanAll : {false, true})
               EXPECT_EQ(state->queryRect(row.rect, kind, scanAll, row.boundsOnly), row.kinds[kind])
                   << row.what << ", kind " << kind << (grid ? ", grid" : "")
                   << (scanAll ? ", scanning all" : "");

      ASSERT_TRUE(state->queryRectByFlags(RectF(95, 240, 200, 70), CF_Scenery | CF_Units | CF_Walls));
      EXPECT_EQ(kinds(*state), "wus");
      EXPECT_TRUE(state->queryRadiusByFlags(Point2F(150, 300), 2.0f, CF_Units));
      EXPECT_FALSE(state->queryRadiusByFlags(Point2F(150, 300), 2.0f, CF_Walls | CF_Scenery));
      // From room to room through the two walls between them.
      EXPECT_TRUE(state->castBetweenRects(RectF(140, 340, 20, 20), RectF(140, 640, 20, 20), nullptr));
      EXPECT_EQ(kinds(*state), "ww");
   }
}

TEST_F(Casts, CopiesCastAlike)
{
   StrongRefPtr<TurnState> copy(new TurnState());
   gridded->copyTo(*copy);
   ASSERT_EQ(copy->units.size(), gridded->units.size());
   for (TurnState* state : {gridded.get(), copy.get()})
      state->castSegment(Point2F(50, 250), Point2F(450, 250), nullptr, 0, false, false);
   EXPECT_EQ(kinds(*copy), kinds(*gridded));
   EXPECT_NE(copy->hits[0].object, gridded->hits[0].object);
}
} // namespace

namespace
{
// A shooter 400 west of an enemy, a see-through wall 100 before the enemy: the indirect-fire point
// is the point beside the enemy whose line meets that wall nearest the enemy, away from the
// shooter's own team and beyond the blast, a spot that does not see the enemy counting 1 / 0.6 as
// far, the first of equals kept.
TEST_F(Casts, IndirectFireAimsWhereTheWallSpotLiesNearestTheEnemy)
{
   const struct
   {
      const char* what;
      bool lowWall;
      F32 blast;
      bool friendlyAtTheWall;
      bool wallBehind;
      bool enemyAlive;
      bool found;
      Point2F point;
   } rows[] = {
       {"straight at the enemy", true, 50, false, false, true, true, Point2F(500, 500)},
       {"a full wall is no spot", false, 50, false, false, true, false, Point2F(-1, -1)},
       {"every spot inside the blast", true, 320, false, false, true, false, Point2F(-1, -1)},
       {"the own team near the spots", true, 50, true, false, true, true, Point2F(500, 420)},
       {"spots that do not see the enemy", true, 50, false, true, true, true, Point2F(500, 440)},
       {"no living enemy", true, 50, false, false, false, false, Point2F(-1, -1)},
   };
   for (const auto& row : rows)
   {
      StrongRefPtr<TurnState> state(new TurnState());
      state->terrain->walls.push_back(GameTest::makeBoxWall(400, 200, 10, 600, row.lowWall));
      if (row.wallBehind)
         state->terrain->walls.push_back(GameTest::makeBoxWall(450, 480, 5, 40));
      GamePlayerData data;
      data.weaponArg1 = row.blast;
      auto add = [&](S32 id, S32 team, const Point2F& at)
      {
         GamePlayer* unit = new GamePlayer();
         unit->id = id;
         unit->team = team;
         unit->dataBlock = &data;
         unit->setRect(RectF(0, 0, 16, 16));
         unit->setPosition(at);
         state->addUnit(unit);
         return unit;
      };
      GamePlayer* shooter = add(1, 1, Point2F(100, 500));
      add(2, 2, Point2F(500, 500))->alive = row.enemyAlive;
      if (row.friendlyAtTheWall)
         add(3, 1, Point2F(400, 500));
      Point2F point(7, 7);
      EXPECT_EQ(state->findIndirectFirePoint(*shooter, point), row.found) << row.what;
      EXPECT_NEAR(point.x, row.point.x, 1e-3f) << row.what;
      EXPECT_NEAR(point.y, row.point.y, 1e-3f) << row.what;
      for (GamePlayer* unit : state->units)
         unit->dataBlock = nullptr;
   }
}
} // namespace

namespace
{
TEST_F(Casts, TheCastFlagsOfAKindAreThoseOfItsCastMode)
{
   const S32 flags[][2] = {{0, 25}, {1, 28}, {2, 4}, {3, 12}, {4, 0}, {-1, 0}};
   for (const auto& row : flags)
      EXPECT_EQ(TurnState::castFlagsForKind(row[0]), row[1]) << row[0];
}
} // namespace
