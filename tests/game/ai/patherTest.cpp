#include "game/ai/pather.h"

#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"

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
