#include "game/ai/pather.h"

#include "game/ai/charon.h"
#include "game/ai/grid.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/sceneryObject.h"
#include "support/testSupport.h"

#include <cmath>
#include <memory>

namespace
{
/// A wall from (490, 100) to (510, 700) between the two sides of an open level.
class PatherFixture : public ::testing::Test
{
protected:
   PatherFixture() : state(new TurnState())
   {
      state->terrain->walls.push_back(GameTest::makeBoxWall(490, 100, 20, 600));
      pather.turnState = state;
   }

   StrongRefPtr<TurnState> state;
   Pather pather;
   const Point2F left = Point2F(300, 400);
   const Point2F right = Point2F(700, 400);
   const Point2F below = Point2F(500, 740);
   const Point2F above = Point2F(500, 60);
};

TEST_F(PatherFixture, Routes)
{
   pather.addNode(below);
   pather.addNode(Point2F(900, 900));
   const struct
   {
      const char* name;
      Point2F from, to;
      Vector<Point2F> route;
   } cases[] = {
       {"clear corridor", left, Point2F(300, 650), {left, Point2F(300, 650)}},
       {"around the wall's end", left, right, {left, below, right}},
       {"start inside the wall", Point2F(500, 400), right, {}},
       {"end next to the wall", left, Point2F(485, 400), {}},
   };
   for (const auto& c : cases)
   {
      Vector<Point2F> route = {Point2F(1, 1)};
      EXPECT_EQ(pather.findPath(c.from, c.to, route), !c.route.empty()) << c.name;
      EXPECT_EQ(route, c.route) << c.name;
   }
   EXPECT_NEAR(pather.pathLength(left, right), 2.0f * (below - left).len(), 1e-3f);
   EXPECT_EQ(pather.pathLength(Point2F(500, 400), right), -1.0f);
   // The search leaves the graph as it found it.
   for (const NavNode* node : pather.getNodes())
   {
      EXPECT_EQ(node->flags, 0);
      EXPECT_EQ(node->parent, nullptr);
   }
}

TEST_F(PatherFixture, ChainsOfNodes)
{
   // A second wall closes the gap below, so the way runs over the top through two linked nodes.
   state->terrain->walls.push_back(GameTest::makeBoxWall(300, 690, 500, 20));
   Vector<Point2F> route;
   EXPECT_FALSE(pather.findPath(left, right, route));
   EXPECT_TRUE(route.empty());
   const S32 a = S32(pather.getNodes().size());
   pather.addNode(Point2F(440, 40));
   pather.addNode(Point2F(560, 40));
   // Unlinked, neither node sees both ends.
   EXPECT_FALSE(pather.findPath(left, right, route));
   pather.link(a, a + 1);
   ASSERT_TRUE(pather.findPath(left, right, route));
   EXPECT_EQ(route, Vector<Point2F>({left, Point2F(440, 40), Point2F(560, 40), right}));
   // A link to no node is refused.
   pather.link(a, 99);
   EXPECT_EQ(pather.getNodes()[a]->neighbours.size(), 1u);
}

TEST_F(PatherFixture, EqualCostsOpenFirstInFirstOut)
{
   // The nodes above and below the wall are the same distance from both ends.
   for (bool belowFirst : {true, false})
   {
      pather.clearNodes();
      pather.addNode(belowFirst ? below : above);
      pather.addNode(belowFirst ? above : below);
      Vector<Point2F> route;
      ASSERT_TRUE(pather.findPath(left, right, route));
      ASSERT_EQ(route.size(), 3u);
      EXPECT_EQ(route[1], belowFirst ? below : above);
   }
}

TEST_F(PatherFixture, CopiesAreIndependent)
{
   pather.addNode(below);
   pather.addNode(above);
   pather.link(0, 1);
   pather.testPath = {left, right};
   Pather copy;
   copy.copyFrom(pather);
   ASSERT_EQ(copy.getNodes().size(), 2u);
   EXPECT_EQ(copy.getNodes()[1]->position, above);
   EXPECT_EQ(copy.getNodes()[0]->neighbours, Vector<S32>({1}));
   EXPECT_EQ(copy.testPath, pather.testPath);
   EXPECT_EQ(copy.turnState, pather.turnState);
   Vector<Point2F> route;
   EXPECT_TRUE(copy.findPath(left, right, route));
   pather.clearNodes();
   EXPECT_EQ(copy.getNodes().size(), 2u);
   EXPECT_FALSE(pather.findPath(left, right, route));
   EXPECT_TRUE(copy.findPath(left, right, route));
}
} // namespace

namespace
{
/// A 1000 x 1000 zone run by the match manager, for building graphs from its walls and scenery.
class NavNodeFixture : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      savedRedo = gNeedToRedoNavNodesAndGrid;
      gNeedToRedoNavNodesAndGrid = true;
      zone.reset(new GameTrigger("gameZone", RectF(0, 0, 1000, 1000)));
      manager->setGameZoneTrigger(zone.get());
      pather.gameZone = zone.get();
   }
   void TearDown() override
   {
      gNeedToRedoNavNodesAndGrid = savedRedo;
      Charon::setMatchPlanner(nullptr);
      manager->setGameZoneTrigger(nullptr);
      manager->setEncounter(nullptr);
      GameTest::TurnFixture::TearDown();
   }
   void addScenery(const Vector<Point2F>& outline, const Point2F& at)
   {
      SceneryObject* object = new SceneryObject();
      object->seeThrough = false;
      object->setPosition(at);
      object->buildCollisionFrom(outline);
      state->objects.push_back(object);
   }
   /// Node positions, rounded to tenths.
   Vector<Point2F> positions() const
   {
      Vector<Point2F> out;
      for (const NavNode* node : pather.getNodes())
         out.push_back(Point2F(std::round(node->position.x * 10.0f) / 10.0f,
                               std::round(node->position.y * 10.0f) / 10.0f));
      return out;
   }
   static bool near(const Vector<Point2F>& points, const Point2F& p)
   {
      for (const Point2F& q : points)
         if ((q - p).len() < 0.2f)
            return true;
      return false;
   }

   std::unique_ptr<GameTrigger> zone;
   Pather pather;
   bool savedRedo = true;
};

// 18 units out along the corner's diagonal.
constexpr F32 kDiagonal = 12.7279f;

TEST_F(NavNodeFixture, NodesOutsideCorners)
{
   const struct
   {
      const char* name;
      Vector<Vector<Point2F>> walls;
      Vector<Vector<Point2F>> scenery;
      Vector<Point2F> expected;
   } cases[] = {
       {"box wall",
        {GameTest::square(400, 400, 100)},
        {},
        {Point2F(400 - kDiagonal, 400 - kDiagonal), Point2F(500 + kDiagonal, 400 - kDiagonal),
         Point2F(500 + kDiagonal, 500 + kDiagonal), Point2F(400 - kDiagonal, 500 + kDiagonal)}},
       // Two overlapping walls merge into an L: five outer corners, none at the inner one.
       {"L of walls",
        {GameTest::square(400, 400, 100),
         {Point2F(400, 490), Point2F(700, 490), Point2F(700, 500), Point2F(400, 500)}},
        {},
        {Point2F(400 - kDiagonal, 400 - kDiagonal), Point2F(500 + kDiagonal, 400 - kDiagonal),
         Point2F(700 + kDiagonal, 490 - kDiagonal), Point2F(700 + kDiagonal, 500 + kDiagonal),
         Point2F(400 - kDiagonal, 500 + kDiagonal)}},
       {"box of scenery",
        {},
        {{Point2F(-50, -50), Point2F(50, -50), Point2F(50, 50), Point2F(-50, 50)}},
        {Point2F(-50 - kDiagonal, -50 - kDiagonal), Point2F(50 + kDiagonal, -50 - kDiagonal),
         Point2F(50 + kDiagonal, 50 + kDiagonal), Point2F(-50 - kDiagonal, 50 + kDiagonal)}},
       // Scenery has no corner test: its inner corner gets a node too, out in the notch.
       {"L of scenery",
        {},
        {{Point2F(0, 0), Point2F(100, 0), Point2F(100, 40), Point2F(40, 40), Point2F(40, 100),
          Point2F(0, 100)}},
        {Point2F(40 + kDiagonal, 40 + kDiagonal), Point2F(-kDiagonal, -kDiagonal),
         Point2F(100 + kDiagonal, -kDiagonal), Point2F(100 + kDiagonal, 40 + kDiagonal),
         Point2F(40 + kDiagonal, 100 + kDiagonal), Point2F(-kDiagonal, 100 + kDiagonal)}},
   };
   for (const auto& c : cases)
   {
      state->terrain->clearWalls();
      for (ObjectBase* object : state->objects)
         delete object;
      state->objects.clear();
      for (const Vector<Point2F>& outline : c.walls)
         state->terrain->walls.push_back(GameTest::makeWall(outline));
      // Scenery is placed at (300, 300).
      for (const Vector<Point2F>& outline : c.scenery)
         addScenery(outline, Point2F(300, 300));
      pather.calcNavNodes(false, state);
      Vector<Point2F> got = positions();
      EXPECT_EQ(got.size(), c.expected.size()) << c.name;
      for (Point2F p : c.expected)
      {
         if (!c.scenery.empty())
            p += Point2F(300, 300);
         EXPECT_TRUE(near(got, p)) << c.name << ": no node near " << p.x << " " << p.y;
      }
   }
}

TEST_F(NavNodeFixture, AWallOutlineIgnoresAShortLastSegment)
{
   // A box with its bottom-left corner cut by 0.7 units. Its outline starts at the lowest point,
   // (400.5, 400), so the cut is the outline's last segment: ignored, the corner gets one node
   // out along the diagonal of the bottom and left sides, as an uncut box would.
   state->terrain->walls.push_back(
       GameTest::makeWall({Point2F(400.5f, 400), Point2F(500, 400.2f), Point2F(500, 500), Point2F(400, 500),
                           Point2F(400, 400.5f)}));
   pather.calcNavNodes(false, state);
   const Vector<Point2F> got = positions();
   EXPECT_EQ(got.size(), 4u);
   bool atCut = false;
   for (const Point2F& p : got)
      atCut = atCut || (p - Point2F(400 - kDiagonal, 400.5f - kDiagonal)).len() < 0.5f;
   EXPECT_TRUE(atCut);
}

TEST_F(NavNodeFixture, LinksAndLogLines)
{
   state->terrain->walls.push_back(GameTest::makeBoxWall(400, 400, 100, 100));
   struct Expected
   {
      const char* name;
      bool redo;
      bool useGrid;
      bool plannerGrid;
      const char* gridLine;
   } cases[] = {
       {"three lines", true, false, false, "  nav nodes using AI grid: 0"},
       {"grid asked for, none there", true, true, false, "  nav nodes using AI grid: 0"},
       {"grid", true, true, true, "  nav nodes using AI grid: 1"},
       {"grid there, not asked for", true, false, true, "  nav nodes using AI grid: 0"},
   };
   for (const auto& c : cases)
   {
      Charon planner;
      if (c.plannerGrid)
      {
         planner.grid = new Grid();
         planner.grid->init(nullptr, nullptr);
         Charon::setMatchPlanner(&planner);
      }
      gNeedToRedoNavNodesAndGrid = c.redo;
      VL2Test::ConsoleCapture console;
      pather.calcNavNodes(c.useGrid, state);
      Charon::setMatchPlanner(nullptr);
      EXPECT_TRUE(console.contains("starting nav node generation")) << c.name;
      EXPECT_TRUE(console.contains(c.gridLine)) << c.name;
      EXPECT_TRUE(console.contains("n nav nodes: 4")) << c.name;
      // Each corner node sees the two next to it, not the one across the wall.
      ASSERT_EQ(pather.getNodes().size(), 4u) << c.name;
      for (const NavNode* node : pather.getNodes())
         EXPECT_EQ(node->neighbours.size(), 2u) << c.name;
      EXPECT_GE(pather.getNodes()[0]->neighbours.capacity(), 50u);
   }

   // Without the redo flag the graph stays as it is and nothing is logged.
   gNeedToRedoNavNodesAndGrid = false;
   state->terrain->clearWalls();
   VL2Test::ConsoleCapture console;
   pather.calcNavNodes(false, state);
   EXPECT_EQ(pather.getNodes().size(), 4u);
   EXPECT_TRUE(console.lines().empty());
}

TEST_F(NavNodeFixture, PasteZonesAndTheMainPather)
{
   StrongRefPtr<Encounter> encounter(new Encounter());
   manager->setEncounter(encounter);
   // A paste zone over the wall: the wall places no node, the zone's corners do.
   GameTrigger* paste = new GameTrigger("delHereBeforePastingA", RectF(350, 350, 200, 200));
   encounter->pushTrigger(paste);
   state->terrain->walls.push_back(GameTest::makeBoxWall(400, 400, 100, 100));

   Pather* main = Pather::mainPather();
   ASSERT_EQ(main, Pather::mainPather());
   ASSERT_NE(main, Pather::aiPather());
   // The main pather takes the manager's turn, zone and encounter, whatever it is given.
   main->calcNavNodes(false, nullptr);
   EXPECT_EQ(main->turnState, state.get());
   EXPECT_EQ(main->gameZone, zone.get());
   ASSERT_EQ(main->getNodes().size(), 4u);
   for (const NavNode* node : main->getNodes())
      EXPECT_FALSE(paste->containsPoint(node->position)) << node->position.x << " " << node->position.y;
   for (const NavNode* node : main->getNodes())
      EXPECT_NEAR((node->position - paste->worldCentre()).len(), (100.0f + kDiagonal) * std::sqrt(2.0f),
                  0.1f);

   Pather::aiPather()->copyFrom(*main);
   EXPECT_EQ(Pather::aiPather()->getNodes().size(), 4u);
   for (Pather* pather : {main, Pather::aiPather()})
   {
      pather->clearNodes();
      pather->encounter = nullptr;
      pather->turnState = nullptr;
      pather->gameZone = nullptr;
   }
   manager->setEncounter(nullptr);
}
} // namespace
