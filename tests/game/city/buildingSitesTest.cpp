// Building sites: the working lists, the single-plot queries, and the choice of a spread-out set of
// plots for one kind of building.

#include "game/city/cityTestSupport.h"
#include "math/mRandom.h"

#include <set>

namespace
{
using CityTest::nameOf;

// Fills the network with named nodes, most of them on rectangular lots, and checks which of them
// its searches return and in what order. Apart from the shuffle, the searches run on the result
// list that findAllNodesInRect loads, so the tests gather first and query second.
// getNodeListForBuildingType then filters those results, sorts them and writes its picks to
// buildingNodeList, which chosen() turns into names. Calls go through SimTest::callMethod with
// text arguments, as a script would make them, or straight to the C++ method.
class BuildingSites : public CityTest::CityFixture
{
protected:
   /// A plot node at (x, y) on a w by h lot, with the given district class.
   NTNode* plot(const char* name, F32 x, F32 y, F32 w, F32 h, const char* populationClass = "")
   {
      NTNode* node = addNode(name, x, y);
      giveLot(node, addRectLot(std::string(name) + "Lot", x, y, w, h));
      node->populationClass = gInternTable->intern(populationClass);
      return node;
   }

   // Keeps the order of buildingNodeList, so comparing against it checks the order of choice as
   // well as the membership.
   std::vector<std::string> chosen()
   {
      std::vector<std::string> names;
      for (NTNode* node : network->buildingNodeList)
         names.push_back(nameOf(node));
      return names;
   }
};

TEST_F(BuildingSites, RectangleIsHalfOpenAndResultsAreIndexed)
{
   // The lower edges belong to the rectangle and the upper ones do not: "corner" at (0, 0) counts,
   // "right" at x = 10 and "top" at y = 10 do not, and 9.99 is still inside. That leaves two
   // results, with "inside" at index 1.
   addNode("corner", 0, 0);
   addNode("right", 10, 5);
   addNode("top", 5, 10);
   addNode("inside", 9.99f, 9.99f);
   EXPECT_EQ(SimTest::callMethod(network, {"findAllNodesInRect", "0", "0", "10", "10"}), "2");
   EXPECT_EQ(SimTest::callMethod(network, {"getNthResultNode", "1"}), "inside");
   // With two results, index 2 is one past the end and -1 lies before the start; both answer with
   // empty text.
   for (const char* n : {"2", "-1"})
      EXPECT_EQ(SimTest::callMethod(network, {"getNthResultNode", n}), "") << n;
}

TEST_F(BuildingSites, ShuffleIsAPermutationFromTheGlobalGenerator)
{
   std::set<NTNode*> all;
   for (S32 i = 0; i < 40; i++)
      all.insert(addNode(CityTest::label("n", i), F32(i), 0));
   setGlobalRandomSeed(7);
   // No gather comes first: the shuffle fills the result list from the network's nodes by itself.
   network->shuffleNodesIntoResultNodes();
   std::vector<NTNode*> first(network->resultNodes.begin(), network->resultNodes.end());
   EXPECT_EQ(std::set<NTNode*>(first.begin(), first.end()), all);
   // The same seed gives the same order only if the second call starts again from the unshuffled
   // nodes. Shuffling the previous result would apply the permutation twice.
   setGlobalRandomSeed(7);
   network->shuffleNodesIntoResultNodes();
   EXPECT_EQ(std::vector<NTNode*>(network->resultNodes.begin(), network->resultNodes.end()), first);
}

TEST_F(BuildingSites, SinglePlotQueries)
{
   // The road and the taken plot are 40 by 40 and would meet each size asked for below, so only
   // their flags can keep them out of the answers.
   NTNode* road = plot("road", 0, 0, 40, 40);
   road->isRoad = true;
   NTNode* taken = plot("taken", 100, 0, 40, 40);
   taken->isAssignedToBuilding = true;
   plot("wide", 200, 0, 20, 10);
   NTNode* awkward = addNode("awkward", 300, 0);
   awkward->isWeirdShape = true;
   network->findAllNodesInRect(-1000, -1000, 2000, 2000);
   // "wide" measures 20 by 10. It fits 10 by 20 when turned, but not 15 by 15, since its short
   // side is 10. Its area of 200 meets a minimum of exactly 200 and fails 201.
   const struct
   {
      const char* width;
      const char* depth;
      const char* area;
      const char* expected;
   } rows[] = {
       {"10", "20", "0", "wide"},   {"20", "10", "0", "wide"}, {"15", "15", "0", ""},
       {"10", "20", "200", "wide"}, {"10", "20", "201", ""},
   };
   for (const auto& row : rows)
      EXPECT_EQ(VL2Test::lowerCase(SimTest::callMethod(
                    network, {"getUnassignedNodeWithMinLotSize", row.width, row.depth, row.area})),
                row.expected)
          << row.width << " x " << row.depth << " area " << row.area;
   EXPECT_EQ(SimTest::callMethod(network, {"getUnassignedNodeWithWeirdShape"}), "awkward");
}

TEST_F(BuildingSites, CandidatesByAreaClassAndFootprint)
{
   // Width 10 and depth 20 ask for an area of 160 unless one is given.
   NTNode* small = plot("small", 0, 0, 10, 15);
   // The lot covers 10 * 15 = 150, but its largest rectangle is set to 30 by 30. The 10 by 20
   // footprint therefore fits, and the area alone decides: 150 fails the default 160 and passes
   // the 100 of the last row.
   small->firstLot()->maxRectX = 30;
   small->firstLot()->maxRectY = 30;
   plot("snug", 1000, 0, 10, 20);
   plot("roomy", 2000, 0, 30, 30, "highCity");
   plot("suburban", 3000, 0, 20, 20, "suburbs");
   plot("lowly", 4000, 0, 20, 20, "lowCity");
   network->findAllNodesInRect(-1000, -1000, 10000, 2000);
   // A weight of zero or less shuts a class out: a zero in third place drops the suburbs, and 0
   // and -1 in the first two drop both city classes. "snug" has no class and stays in each row.
   // The order follows lot area (200, 400, 400, 900), and the two equal plots keep the order they
   // were added in.
   const struct
   {
      const char* area;
      const char* weights[3];
      std::vector<std::string> expected;
   } rows[] = {
       {"0", {"1", "1", "1"}, {"snug", "suburban", "lowly", "roomy"}},
       {"0", {"1", "1", "0"}, {"snug", "lowly", "roomy"}},
       {"0", {"0", "-1", "1"}, {"snug", "suburban"}},
       {"100", {"1", "1", "1"}, {"small", "snug", "suburban", "lowly", "roomy"}},
   };
   for (const auto& row : rows)
   {
      // A count of 10 is more than there are candidates, so the whole filtered list comes back.
      // The plots stand 1000 apart, too far for the spacing rule to change the order.
      EXPECT_EQ(
          SimTest::callMethod(network, {"getNodeListForBuildingType", "10", "20", row.area, row.weights[0],
                                        row.weights[1], row.weights[2], "10", "office"}),
          std::to_string(row.expected.size()));
      EXPECT_EQ(chosen(), row.expected)
          << row.area << " " << row.weights[0] << row.weights[1] << row.weights[2];
   }
}

TEST_F(BuildingSites, OneSiteIsChosenEvenForACountOfZero)
{
   plot("big", 0, 0, 30, 30);
   plot("fit", 500, 0, 20, 20);
   network->findAllNodesInRect(-1000, -1000, 2000, 2000);
   // "fit" wins with 400 against 900 although it was added later. The second call again leaves one
   // name, so the list is refilled and not appended to.
   for (const char* count : {"0", "1"})
   {
      EXPECT_EQ(SimTest::callMethod(
                    network, {"getNodeListForBuildingType", "10", "10", "0", "1", "1", "1", count, "shop"}),
                "1");
      EXPECT_EQ(chosen(), std::vector<std::string>{"fit"});
   }
}

TEST_F(BuildingSites, SpreadTakesTheFirstFarEnoughCandidate)
{
   // Candidates come in order of excess: the larger the plot, the later.
   const struct
   {
      std::vector<F32> distances;
      S32 expected;
   } rows[] = {
       {{200, 300, 400}, 1}, // 300 is far enough and comes before 400
       {{300, 200}, 0},
       {{200, 250}, 1}, // neither is far enough: the farthest
       {{250, 200}, 0},
   };
   S32 round = 0;
   for (const auto& row : rows)
   {
      // Setting the counts to zero empties the network between rows, so plots of an earlier row
      // can't become candidates.
      network->nNodes = 0;
      network->nLots = 0;
      const F32 base = F32(round++) * 10000.0f;
      // The base plot has the smallest area, 400, and is picked first; the others grow from 420
      // upwards, so they are tried in index order. The increment has already run here, so the
      // first row's names carry round 1.
      plot(CityTest::label("base", round).c_str(), base, 0, 20, 20);
      for (size_t i = 0; i < row.distances.size(); i++)
         plot(CityTest::label("c", S32(i), round).c_str(), base + row.distances[i], 0, 20, 21 + F32(i));
      network->findAllNodesInRect(-100000, -1000, 200000, 2000);
      EXPECT_EQ(network->getNodeListForBuildingType(10, 10, 0, 1, 1, 1, 2), 2);
      EXPECT_EQ(chosen()[1], CityTest::label("c", row.expected, round)) << round;
   }
}

TEST_F(BuildingSites, OnlyTheFirstFifteenSitesKeepOthersAway)
{
   // Sixteen sites 300 apart are chosen in turn; the next candidate lies 10 from the sixteenth but
   // 310 from the fifteenth, and is taken before a far one.
   for (S32 i = 0; i < 16; i++)
      plot(CityTest::label("site", i).c_str(), F32(i) * 300.0f, 0, 20, 20 + F32(i) * 0.1f);
   // With an area of 440, "close" sorts after the largest site (430) and before "far" (460), so it
   // is reached first once the sixteen sites are taken.
   plot("close", 4510, 0, 20, 22);
   plot("far", 20000, 0, 20, 23);
   network->findAllNodesInRect(-1000, -1000, 30000, 2000);
   EXPECT_EQ(network->getNodeListForBuildingType(10, 10, 0, 1, 1, 1, 17), 17);
   EXPECT_EQ(chosen()[15], "site15");
   // Were the sixteenth site also compared, the distance of 10 would rule "close" out and "far"
   // would stand here.
   EXPECT_EQ(chosen()[16], "close");
   // The flag is set after the list was made, so the lookup must read it from the node at the time
   // of the call to pass over site0.
   network->buildingNodeList[0]->isAssignedToBuilding = true;
   EXPECT_EQ(SimTest::callMethod(network, {"getNextUnassignedNodeFromList"}), "site1");
}
} // namespace
