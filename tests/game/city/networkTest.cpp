// The city network: nearest-node and nearest-edge queries, name-resolved loading, and what a damaged
// graph (counts past the arrays, null or deleted entries) still answers.

#include "core/util/consoleSeam.h"
#include "game/city/cityTestSupport.h"

#include <cmath>

namespace
{
using CityTest::nameOf;

// Checks the network's queries on small graphs whose answers can be worked out by hand, partly
// through the script methods, where no result reads as an empty string, and partly through direct
// calls, where it is null. Later tests clear pointers, delete objects or falsify counts after
// building a sound graph, then ask again.
class CityNetwork : public CityTest::CityFixture
{
};

TEST_F(CityNetwork, EmptyNetworkAnswersNothing)
{
   EXPECT_EQ(SimTest::callMethod(network, {"findClosestNodeToPos", "0", "0"}), "");
   EXPECT_EQ(SimTest::callMethod(network, {"getNodeOfTypeNearPos", "Road", "0", "0"}), "");
   for (const char* index : {"0", "-1", "5"})
      EXPECT_EQ(SimTest::callMethod(network, {"getClosestEdgeToNodeId", index, "1"}), "") << index;
}

TEST_F(CityNetwork, ClosestNodeKeepsTheBoundAndTheEarlierOfEqualNodes)
{
   // From the origin this node is 3163 away and is not found, although it is the only one. The
   // last query, from x 3162, is 1 away from it and finds it.
   addNode("far", 3163.0f, 0.0f);
   EXPECT_EQ(nameOf(network->findClosestNodeToPos(Point2F(0, 0))), "");
   // The height of 500 would make this node lose to the other if it counted; in the plane both are
   // 10 from the origin.
   addNode("left", -10.0f, 0.0f, 500.0f);
   addNode("right", 10.0f, 0.0f);
   // Height does not count; of two at equal distance the earlier wins.
   EXPECT_EQ(SimTest::callMethod(network, {"findClosestNodeToPos", "0", "0"}), "left");
   EXPECT_EQ(SimTest::callMethod(network, {"findClosestNodeToPos", "9", "0"}), "right");
   EXPECT_EQ(SimTest::callMethod(network, {"findClosestNodeToPos", "3162", "0"}), "far");
}

TEST_F(CityNetwork, NodeOfTypeNeedsALotAndTheRadius)
{
   Lot* plot = addRectLot("plot", 0, 0, 20, 20);
   // The nearest road to the origin, at distance 1, but without a lot, so the queries for a road
   // pass over it and answer with mainStreet at 5.
   NTNode* bare = addNode("bareRoad", 1, 0);
   bare->isRoad = true;
   NTNode* road = addNode("mainStreet", 5, 0);
   road->isRoad = true;
   giveLot(road, plot);
   NTNode* shop = addNode("shop", 2, 0);
   shop->type[0] = gInternTable->intern("Shop");
   shop->nTypes = 1;
   giveLot(shop, plot);
   // Its type is a temporary one, which counts like a lasting one. From x 0 it is 11 away and
   // outside the radius; from x 2 it is 9 away and found.
   NTNode* distant = addNode("distant", 11, 0);
   distant->tempType[0] = gInternTable->intern("Bank");
   distant->nTempTypes = 1;
   giveLot(distant, plot);

   const struct
   {
      const char* type;
      const char* x;
      const char* expected;
   } rows[] = {
       {"Road", "0", "mainStreet"}, {"road", "0", "mainStreet"}, {"ROAD", "0", "mainStreet"},
       {"shop", "0", "shop"},       {"Bank", "0", ""},           {"Bank", "2", "distant"},
       {"Hotel", "0", ""},
   };
   for (const auto& row : rows)
      EXPECT_EQ(SimTest::callMethod(network, {"getNodeOfTypeNearPos", row.type, row.x, "0"}), row.expected)
          << row.type << " at " << row.x;
}

TEST_F(CityNetwork, ClosestEdgeToNode)
{
   NTNode* a = addNode("a", 0, 0);
   NTNode* b = addNode("b", 100, 0);
   NTNode* c = addNode("c", 50, 30);
   NTNode* d = addNode("d", 50, 40);
   NTEdge* ab = connect(a, b);
   NTEdge* cd = connect(c, d);
   cd->isBuildingEdge = true;
   // Index 2 is c, the third node added. With true the building edge cd may answer, and it touches
   // c; with false it is passed over, leaving ab, which runs 30 below c. Index 4 is one past the
   // last node.
   EXPECT_EQ(nameOf(network->getClosestEdgeToNodeId(2, true)), nameOf(cd));
   EXPECT_EQ(nameOf(network->getClosestEdgeToNodeId(2, false)), nameOf(ab));
   EXPECT_EQ(SimTest::callMethod(network, {"getClosestEdgeToNodeId", "4", "1"}), "");
}

TEST_F(CityNetwork, OtherNodeOfAStrangerIsTheFirstEnd)
{
   NTNode* a = addNode("a", 0, 0);
   NTNode* b = addNode("b", 1, 0);
   NTNode* stranger = addNode("stranger", 2, 0);
   // getOtherNode does not report a node that is at neither end: it answers with node1, so a
   // caller has to know that its node belongs to the edge.
   NTEdge* edge = connect(a, b);
   EXPECT_EQ(edge->getOtherNode(a), b);
   EXPECT_EQ(edge->getOtherNode(b), a);
   EXPECT_EQ(edge->getOtherNode(stranger), a);
}

TEST_F(CityNetwork, PostLoadResolvesNamesAndFlagsWhatIsMissing)
{
   NTNode* a = addNode("a", 0, 0);
   NTNode* b = addNode("b", 3, 4);
   Lot* plot = addRectLot("plot", 0, 0, 10, 10);
   NTEdge* edge = connect(a, b);
   giveLot(a, plot);
   // Leaves the names that connect and giveLot stored and clears the pointers, the state postLoad
   // has to resolve from.
   a->edge[0] = nullptr;
   a->lot[0] = nullptr;
   edge->node1 = nullptr;
   edge->node2 = nullptr;
   edge->edgeLotName = gInternTable->intern("plot");

   // The flag is a console variable outside the graph, so it is cleared first to make the check
   // below speak for these two postLoad calls.
   Con::writeVariable("$gSaveCorruptionDetected", "0");
   SimTest::callMethod(a, {"postLoad"});
   SimTest::callMethod(edge, {"postLoad"});
   // Comes after the edge's postLoad because it needs both ends: from (0, 0) to (3, 4) the length
   // is 5.
   SimTest::callMethod(edge, {"recalc"});
   EXPECT_EQ(a->edge[0].get(), edge);
   EXPECT_EQ(a->lot[0].get(), plot);
   EXPECT_EQ(edge->node1.get(), a);
   EXPECT_EQ(edge->node2.get(), b);
   EXPECT_EQ(edge->edgeLot.get(), plot);
   EXPECT_FLOAT_EQ(edge->len, 5.0f);
   EXPECT_FALSE(Con::readBoolVariable("$gSaveCorruptionDetected", false));

   // A name that names nothing, or an object of another class, leaves the entry null.
   a->edge_name[0] = gInternTable->intern("plot");
   a->lot_name[0] = gInternTable->intern("nothing");
   SimTest::callMethod(a, {"postLoad"});
   EXPECT_EQ(a->edge[0].get(), nullptr);
   EXPECT_EQ(a->lot[0].get(), nullptr);
   EXPECT_TRUE(Con::readBoolVariable("$gSaveCorruptionDetected", false));

   // An empty lot name keeps the edge's lot; a missing end keeps the length.
   edge->edgeLotName = gInternTable->intern("");
   edge->node2_name = gInternTable->intern("gone");
   SimTest::callMethod(edge, {"postLoad"});
   EXPECT_EQ(edge->edgeLot.get(), plot);
   EXPECT_EQ(edge->node2.get(), nullptr);
   SimTest::callMethod(edge, {"recalc"});
   EXPECT_FLOAT_EQ(edge->len, 5.0f);
}

TEST_F(CityNetwork, ReferencesReadAsNamesAndTakeOnlyTheirClass)
{
   NTNode* a = addNode("a", 0, 0);
   NTNode* unnamed = make<NTNode>();
   Lot* plot = addRectLot("plot", 0, 0, 10, 10);
   NTEdge* edge = make<NTEdge>("edge");
   edge->storeFieldValue(gInternTable->intern("node1"), nullptr, "a");
   // plot exists but is a lot, so the node reference stays null instead of taking an object of the
   // wrong class.
   edge->storeFieldValue(gInternTable->intern("node2"), nullptr, "plot");
   EXPECT_EQ(edge->node1.get(), a);
   EXPECT_EQ(edge->node2.get(), nullptr);
   // An object without a name is referred to by its id, and the field reads back as that id.
   edge->storeFieldValue(gInternTable->intern("node2"), nullptr, unnamed->getIdString());
   EXPECT_STREQ(edge->lookupFieldValue(gInternTable->intern("node2"), nullptr), unnamed->getIdString());
   EXPECT_STREQ(network->lookupFieldValue(gInternTable->intern("lot"), "0"), "plot");
   // A deleted object reads as null, not as a dangling pointer.
   plot->deleteObject();
   EXPECT_STREQ(network->lookupFieldValue(gInternTable->intern("lot"), "0"), "");
   EXPECT_EQ(network->lot[0].get(), nullptr);
}

TEST_F(CityNetwork, DamagedCountsAndNullEntriesStillAnswer)
{
   NTNode* a = addNode("a", 0, 0);
   NTNode* b = addNode("b", 10, 0);
   Lot* plot = addRectLot("plot", -5, -5, 10, 10);
   giveLot(a, plot);
   connect(a, b);
   network->node[5] = nullptr;
   // The counts claim far more entries than were added, or fewer than none, so every query has to
   // bound its loop by the array and skip null slots. The nodes, the edge and the lot added above
   // are still in their slots.
   network->nNodes = 1000000;
   network->nEdges = -3;
   network->nLots = 99999;
   a->nEdges = 50;
   a->nLots = 70;
   a->nTypes = 1000;
   b->nEdges = -1;

   // From x 9, b is 1 away and a is 9 away, so the answer has to come from the real entries.
   EXPECT_EQ(nameOf(network->findClosestNodeToPos(Point2F(9, 0))), "b");
   EXPECT_EQ(nameOf(network->getNodeOfTypeNearPos("Road", Point2F(0, 0))), "");
   EXPECT_FALSE(a->hasType(gInternTable->intern("Shop")));
   // A negative edge count reads as no edges, so node 0 gets no answer although its edge is still
   // in the array. Index 7000 is below the claimed node count but has no node behind it.
   EXPECT_EQ(network->getClosestEdgeToNodeId(0, true), nullptr);
   EXPECT_EQ(network->getClosestEdgeToNodeId(7000, true), nullptr);
   // The claimed 99999 lots still yield just the one that was added.
   EXPECT_EQ(network->collectLotsNear(Point2F(0, 0), 5.0f).size(), 1u);
   SimTest::callMethod(a, {"postLoad"});
   EXPECT_TRUE(Con::readBoolVariable("$gSaveCorruptionDetected", false));
   network->doGeneralLotAdjacencyCalcs();
   EXPECT_EQ(SimTest::callMethod(network, {"calculateLotAdjacencyFor", "plot"}), "plot");
}
} // namespace
