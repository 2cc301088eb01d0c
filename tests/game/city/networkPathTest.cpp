// The city path search: the three stop rules, the distances it reports, the order of equal records,
// long paths, repeated searches, paths on random graphs against the Boost Graph Library's
// breadth-first search, and against a plain search over a list kept sorted by priority.

#include "game/city/networkPath.h"
#include "console/consoleCalls.h"
#include "console/scriptEval.h"
#include "game/city/cityTestSupport.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/breadth_first_search.hpp>
#include <boost/graph/visitors.hpp>

#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace
{
using CityTest::nameOf;

// Runs the city path search over networks built node by node: a test sets the start, a stop rule
// and a limit as plain fields, then calls search. The results stay on the path object until the
// next search. The reverse path runs from the stop back to the start, or lists the closed nodes in
// order when a distance search ends without a stop. Visit marks and distances lie on the nodes, so
// searches over one network share them.
class CityPaths : public CityTest::CityFixture
{
protected:
   void SetUp() override
   {
      CityFixture::SetUp();
      path = make<NetworkPath>("testPath");
      path->network = network;
   }

   /// A chain of nodes one unit apart, joined by edges of the given lengths (unit edges when none).
   std::vector<NTNode*> chain(S32 count, std::initializer_list<F32> lengths = {})
   {
      std::vector<NTNode*> nodes;
      std::vector<F32> given(lengths);
      for (S32 i = 0; i < count; i++)
      {
         nodes.push_back(addNode(CityTest::label("c", i), F32(i), 0.0f));
         // Edge i - 1 joins nodes i - 1 and i: chain(4, {3, 4, 5}) puts 3 between c0 and c1 and 5
         // between c2 and c3. An edge past the end of the given list gets length 1.
         if (i > 0)
            connect(nodes[i - 1], nodes[i], size_t(i - 1) < given.size() ? given[i - 1] : 1.0f);
      }
      return nodes;
   }

   /// The reverse path as names, stop first.
   std::vector<std::string> reversePath()
   {
      std::vector<std::string> names;
      for (S32 i = 0; i < path->nReversePath; i++)
         names.push_back(SimTest::callMethod(path, {"getReversePathNode", std::to_string(i).c_str()}));
      return names;
   }

   NetworkPath* path = nullptr;
};

TEST_F(CityPaths, NoStartOrNoStopRuleDoesNothing)
{
   std::vector<NTNode*> nodes = chain(2);
   // A marker that shows whether totalDist was written. The first call has no start, the second
   // has a start but no rule that says where to stop.
   path->totalDist = 42.0f;
   SimTest::callMethod(path, {"search"});
   path->startNode = nodes[0];
   SimTest::callMethod(path, {"search"});
   EXPECT_FALSE(path->finished);
   EXPECT_FLOAT_EQ(path->totalDist, 42.0f);
   EXPECT_EQ(path->nReversePath, 0);
}

TEST_F(CityPaths, StopNodeRows)
{
   std::vector<NTNode*> nodes = chain(4, {3.0f, 4.0f, 5.0f});
   // totalDist leaves out the edge into the stop. On lengths 3, 4, 5 the way from 0 to 3 gives 3 +
   // 4 = 7, the way back 5 + 4 = 9, and neighbours give 0. Entries count the nodes, both ends
   // included.
   const struct
   {
      S32 start, stop;
      F32 totalDist;
      S32 entries;
   } rows[] = {{0, 0, 0.0f, 1}, {0, 1, 0.0f, 2}, {0, 3, 7.0f, 4}, {3, 0, 9.0f, 4}, {2, 1, 0.0f, 2}};
   for (const auto& row : rows)
   {
      path->startNode = nodes[row.start];
      path->stopNode = nodes[row.stop];
      SimTest::callMethod(path, {"search"});
      EXPECT_TRUE(path->finished) << row.start << "-" << row.stop;
      EXPECT_FLOAT_EQ(path->totalDist, row.totalDist) << row.start << "-" << row.stop;
      EXPECT_FLOAT_EQ(nodes[row.stop]->lastPathfindDist, row.totalDist);
      ASSERT_EQ(path->nReversePath, row.entries) << row.start << "-" << row.stop;
      EXPECT_EQ(path->finalNode.get(), nodes[row.stop]);
      EXPECT_EQ(path->reversePathNodeAt(row.entries - 1), nodes[row.start]);
      EXPECT_EQ(SimTest::callMethod(path, {"getReversePathEdge", std::to_string(row.entries - 1).c_str()}),
                "");
      // When start and stop are the same node no edge was taken, so there is no final edge to
      // compare.
      if (row.entries == 1)
         EXPECT_EQ(path->finalEdge.get(), nullptr);
      else
         EXPECT_EQ(path->finalEdge.get(), path->reversePathEdgeAt(0));
   }
}

TEST_F(CityPaths, DistanceLimitAndBlockedNodes)
{
   std::vector<NTNode*> nodes = chain(6);
   path->startNode = nodes[0];
   path->allWithinDistType = true;
   // Zero or less means no limit. Otherwise the limit is held against the distance to a node when
   // that node is expanded, so the first node past it is still closed: with 1, c1 at distance 1
   // opens c2, and c2 at 2 opens nothing, which makes 3. With 2.5 the last one is c3 at 3.
   const struct
   {
      F32 maxDist;
      S32 reached;
   } rows[] = {{0.0f, 6}, {-5.0f, 6}, {1.0f, 3}, {2.5f, 4}};
   for (const auto& row : rows)
   {
      path->maxDist = row.maxDist;
      path->search();
      EXPECT_FALSE(path->finished);
      EXPECT_EQ(path->nReversePath, row.reached) << row.maxDist;
   }

   // No limit from here on, so the blocked nodes alone bound the search. The start is blocked too
   // and is expanded all the same; c3 is not entered, which also cuts off c4 and c5.
   path->maxDist = -1.0f;
   nodes[0]->cantBeUsedForPathfinding = true;
   nodes[3]->cantBeUsedForPathfinding = true;
   path->search();
   EXPECT_EQ(reversePath(), (std::vector<std::string>{"c0", "c1", "c2"})) << "blocked only past the start";
   path->allWithinDistType = false;
   path->stopNode = nodes[5];
   path->search();
   EXPECT_FALSE(path->finished);
}

TEST_F(CityPaths, EqualPrioritiesExpandTheNewestFirst)
{
   NTNode* start = addNode("start", 0, 0);
   NTNode* a = addNode("a", 1, 0);
   NTNode* b = addNode("b", -1, 0);
   NTNode* c = addNode("c", 0, 1);
   // All three neighbours get priority 0, since the edge being opened is not counted yet. The
   // order of connecting is all that separates them: c goes in last and comes out first.
   connect(start, a);
   connect(start, b);
   connect(start, c);
   path->startNode = start;
   path->allWithinDistType = true;
   path->search();
   EXPECT_EQ(VL2Test::lowerCase(reversePath()), (std::vector<std::string>{"start", "c", "b", "a"}));
}

/// A priority that is not a number (a node placed at no number, as a damaged save may give) is taken
/// before every other, newest first among such; the search still closes each node once.
TEST_F(CityPaths, APriorityThatIsNoNumberIsTakenFirst)
{
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   NTNode* start = addNode("start", 0, 0);
   NTNode* near = addNode("near", 1, 0);
   NTNode* lost = addNode("lost", nan, 0);
   NTNode* lost2 = addNode("lost2", 0, nan);
   NTNode* stop = addNode("stop", 5, 0);
   // The lengths are given because one measured from a position that is no number would be no
   // number either, and would spoil the distances as well as the priorities.
   connect(start, near, 1.0f);
   connect(start, lost, 1.0f);
   connect(start, lost2, 1.0f);
   connect(near, stop, 1.0f);
   path->startNode = start;
   path->stopNode = stop;
   // With a stop node the priority adds the straight line from the neighbour to the stop: near
   // gets 0 + 4, while lost and lost2 get no number. Those two are taken first and lead only back
   // to the visited start; near then opens the stop.
   path->search();
   EXPECT_TRUE(path->finished);
   EXPECT_EQ(reversePath(), (std::vector<std::string>{"stop", "near", "start"}));
   EXPECT_TRUE(lost->searchVisited && lost2->searchVisited) << "closed before the stop was reached";
   path->stopNode = nullptr;
   path->allWithinDistType = true;
   path->search();
   // Plain distances are numbers here: equal, so the newest first.
   EXPECT_EQ(reversePath(), (std::vector<std::string>{"start", "lost2", "lost", "near", "stop"}));
   path->allWithinDistType = false;
   path->stopNode = stop;
   stop->pos.x = nan;
   path->search();
   EXPECT_TRUE(path->finished) << "every priority is no number: the search still ends at the stop";
}

TEST_F(CityPaths, ScriptDecidesWhereToStop)
{
   std::vector<NTNode*> nodes = chain(5);
   nodes[3]->type[0] = gInternTable->intern("Hospital");
   nodes[3]->nTypes = 1;
   Con::evaluateScript(
       "function NetworkPath::testStopNode(%this, %node) { $cityPathAsked = $cityPathAsked SPC "
       "%node; return %node.type[0] $= %this.stopNodeType; }");
   Con::evaluateScript("$cityPathAsked = \"\";");
   path->startNode = nodes[0];
   path->stopAtNodeType = true;
   path->stopNodeType = gInternTable->intern("Hospital");
   path->search();
   EXPECT_TRUE(path->finished);
   EXPECT_EQ(path->finalNode.get(), nodes[3]);
   EXPECT_FLOAT_EQ(path->totalDist, 2.0f);
   EXPECT_EQ(reversePath(), (std::vector<std::string>{"c3", "c2", "c1", "c0"}));
   // The script is asked about each node as it is taken, the start included, and c4 is not asked
   // about because the answer for c3 ended the search. The leading space comes from joining the
   // first name to an empty string.
   EXPECT_EQ(std::string(Con::evaluateScript("return $cityPathAsked;")), " c0 c1 c2 c3");
}

TEST_F(CityPaths, ScriptThatRemovesNodesEndsTheSearch)
{
   std::vector<NTNode*> nodes = chain(5);
   // Deletes c2 while the search waits for the answer about c1, so the next edge has lost its far
   // end. nodes[2] dangles afterwards and must not be read.
   Con::evaluateScript("function NetworkPath::testStopNode(%this, %node) { if (%node $= \"c1\") c2.delete(); "
                       "return false; }");
   path->startNode = nodes[0];
   path->stopAtNodeType = true;
   path->search();
   EXPECT_FALSE(path->finished);
   EXPECT_EQ(path->openRecordCount(), 0u);
   EXPECT_EQ(nodes[3]->searchVisited, false) << "nothing past the removed node was entered";
}

TEST_F(CityPaths, LongPathIsCutAtTheReversePathSize)
{
   // The whole way has 600 nodes. totalDist still covers all of it, 599 unit edges less the last,
   // but the list keeps the 512 entries nearest the stop: entry 511 is nodes[88], and the start is
   // not listed.
   std::vector<NTNode*> nodes = chain(600);
   path->startNode = nodes[0];
   path->stopNode = nodes[599];
   path->search();
   EXPECT_TRUE(path->finished);
   EXPECT_FLOAT_EQ(path->totalDist, 598.0f);
   ASSERT_EQ(path->nReversePath, NetworkPath::MaxPathEntries);
   EXPECT_EQ(path->reversePathNodeAt(0), nodes[599]);
   EXPECT_EQ(path->reversePathNodeAt(511), nodes[599 - 511]);
   for (const char* index : {"512", "600", "-1", "100000"})
   {
      EXPECT_EQ(SimTest::callMethod(path, {"getReversePathNode", index}), "") << index;
      EXPECT_EQ(SimTest::callMethod(path, {"getReversePathEdge", index}), "") << index;
   }
}

TEST_F(CityPaths, EverySearchStartsAfresh)
{
   // A grid: a first search that stops early leaves records behind; the next search on the same
   // object must answer as a new object does.
   std::vector<NTNode*> grid;
   for (S32 y = 0; y < 6; y++)
      for (S32 x = 0; x < 6; x++)
      {
         grid.push_back(addNode(CityTest::label("g", x, y), F32(x) * 10.0f, F32(y) * 10.0f));
         // The new node is already in the list, so its left neighbour is at size - 2 and the one a
         // row back at size - 7: node 8 (x 2, y 1) makes the size 9 and joins nodes 7 and 2.
         if (x > 0)
            connect(grid[grid.size() - 2], grid.back());
         if (y > 0)
            connect(grid[grid.size() - 7], grid.back());
      }
   // The pair 14, 14 ends on its first record with nothing opened, so it alone is excused from
   // leaving records behind.
   const S32 searches[][2] = {{0, 35}, {35, 7}, {14, 14}, {3, 32}, {0, 1}};
   for (const auto& s : searches)
   {
      path->startNode = grid[s[0]];
      path->stopNode = grid[s[1]];
      path->search();
      // Stopping early leaves records behind, which the next search must not take up.
      EXPECT_TRUE(path->openRecordCount() > 0 || s[0] == s[1]);
      // The new object has no records of its own but walks the same nodes, whose visit marks the
      // search before has just set. Both kinds of leftover must be cleared for the two answers to
      // agree.
      NetworkPath* once = make<NetworkPath>();
      once->network = network;
      once->startNode = grid[s[0]];
      once->stopNode = grid[s[1]];
      once->search();
      EXPECT_EQ(path->finished, once->finished);
      EXPECT_FLOAT_EQ(path->totalDist, once->totalDist);
      ASSERT_EQ(path->nReversePath, once->nReversePath) << s[0] << "-" << s[1];
      for (S32 i = 0; i < path->nReversePath; i++)
         EXPECT_EQ(path->reversePathNodeAt(i), once->reversePathNodeAt(i)) << i;
      once->deleteObject();
   }
}

/// Random graphs with unit edges: the search with a plain distance priority finds a shortest path,
/// and reaches exactly what a breadth-first search reaches within the limit.
TEST_F(CityPaths, RandomGraphsAgreeWithBreadthFirstSearch)
{
   typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS> Graph;
   std::mt19937 random(90);
   for (S32 round = 0; round < 12; round++)
   {
      // With the counts back at 0, addNode and connect fill the arrays from the first slot again.
      // Nodes of earlier rounds stay registered until tear-down, so the labels carry the round to
      // keep names apart, as in r0_5 and r1_5.
      network->nNodes = 0;
      network->nEdges = 0;
      const S32 count = 20 + S32(random() % 150);
      std::vector<NTNode*> nodes;
      Graph graph(count);
      for (S32 i = 0; i < count; i++)
      {
         nodes.push_back(addNode(CityTest::label("r", round, i), F32(random() % 1000), F32(random() % 1000)));
      }
      std::set<std::pair<S32, S32>> joined;
      for (S32 tries = 0; tries < count * 2; tries++)
      {
         S32 a = S32(random() % count), b = S32(random() % count);
         // Skips loops, repeated pairs and nodes that already have eight edges, because connect
         // writes at the node's count without checking it. Pairs are stored smaller index first,
         // so 3-7 and 7-3 are one.
         if (a == b || joined.count({std::min(a, b), std::max(a, b)}) || nodes[a]->nEdges == 8 ||
             nodes[b]->nEdges == 8)
            continue;
         joined.insert({std::min(a, b), std::max(a, b)});
         connect(nodes[a], nodes[b], 1.0f);
         boost::add_edge(a, b, graph);
      }

      const S32 start = S32(random() % count);
      std::vector<S32> depth(count, -1);
      // record_distances sets the target of a tree edge to its source's depth plus one, so the
      // start must be 0 beforehand. Nodes out of reach keep -1.
      depth[start] = 0;
      boost::breadth_first_search(graph, boost::vertex(start, graph),
                                  boost::visitor(boost::make_bfs_visitor(
                                      boost::record_distances(depth.data(), boost::on_tree_edge()))));

      path->startNode = nodes[start];
      // The loop at the end of the previous round leaves a stop node set, which could end this
      // search early.
      path->stopNode = nullptr;
      path->allWithinDistType = true;
      path->maxDist = F32(1 + random() % 4);
      path->search();
      std::set<NTNode*> reached;
      for (S32 i = 0; i < path->nReversePath; i++)
         reached.insert(path->reversePathNodeAt(i));
      std::set<NTNode*> expected;
      // A node is entered when the one before it is within the limit, hence depth - 1: with
      // maxDist 2, depth 3 belongs to the set and depth 4 does not.
      for (S32 i = 0; i < count; i++)
         if (depth[i] >= 0 && F32(depth[i] - 1) <= path->maxDist)
            expected.insert(nodes[i]);
      EXPECT_EQ(reached, expected) << "round " << round;

      for (S32 stop = 0; stop < count; stop += 7)
      {
         // allWithinDistType is still on, so the priority stays the plain distance even with a
         // stop node. The random positions have nothing to do with the unit lengths; with the
         // straight line to the stop added, the first path found need not be a shortest one.
         path->stopNode = nodes[stop];
         path->maxDist = -1.0f;
         path->search();
         EXPECT_EQ(path->finished, depth[stop] >= 0) << round << ": " << stop;
         if (!path->finished)
            continue;
         EXPECT_EQ(path->nReversePath, depth[stop] + 1) << round << ": " << stop;
         EXPECT_FLOAT_EQ(path->totalDist, F32(std::max(depth[stop] - 1, 0)));
         // Each entry is reached from the next by its edge; the last is the start.
         for (S32 i = 0; i + 1 < path->nReversePath; i++)
         {
            NTEdge* edge = path->reversePathEdgeAt(i);
            ASSERT_NE(edge, nullptr);
            EXPECT_EQ(edge->getOtherNode(path->reversePathNodeAt(i)), path->reversePathNodeAt(i + 1));
         }
         EXPECT_EQ(path->reversePathNodeAt(path->nReversePath - 1), nodes[start]);
         EXPECT_EQ(path->reversePathEdgeAt(path->nReversePath - 1), nullptr);
      }
      path->allWithinDistType = false;
   }
}

/// The search over a list kept sorted by priority, each record inserted before the first of greater
/// or equal priority and the front taken next: the order the open list must keep. It works on
/// indices: node i's edges in their order, each as (edge index, other node).
struct SortedListSearch
{
   struct Record
   {
      // edge leads into node and prevEdge into the node before it; -1 means none.
      S32 node, edge, prevEdge;
      // dist reaches only to the node before, without the length of edge, which is why totalDist
      // lacks the last edge.
      F32 dist, priority;
   };
   std::vector<Point3F> pos;
   std::vector<std::vector<std::pair<S32, S32>>> adjacency;
   std::vector<F32> len;

   bool finished = false;
   F32 totalDist = 0.0f;
   std::vector<S32> closed;
   std::vector<std::pair<S32, S32>> reversePath;
   size_t left = 0;

   void run(S32 start, S32 stop, bool allWithin, F32 maxDist)
   {
      std::vector<bool> visited(pos.size(), false);
      // One entry per edge is enough: an edge is followed from a closed node into an unvisited
      // one, so it cannot be used again the other way.
      std::vector<S32> backEdge(len.size(), -1);
      std::vector<Record> open;
      auto expand = [&](const Record& r)
      {
         // A node may be open several times, through different neighbours. The first record taken
         // decides its path and later ones are dropped here.
         if (visited[r.node])
            return;
         visited[r.node] = true;
         if (r.edge >= 0)
            backEdge[r.edge] = r.prevEdge;
         closed.push_back(r.node);
         if (r.node == stop)
         {
            finished = true;
            totalDist = r.dist;
            S32 node = r.node, edge = r.edge;
            reversePath.push_back({node, edge});
            // Walks back to the start, whose edge is -1: for nodes 0-1-2 over edges 0 and 1 the
            // list becomes {2, 1}, {1, 0}, {0, -1}.
            while (edge >= 0)
            {
               for (const auto& link : adjacency[node])
                  if (link.first == edge)
                     node = link.second;
               edge = backEdge[edge];
               reversePath.push_back({node, edge});
            }
            return;
         }
         // Here the edge into the node is added, so d is the full distance to it. The node is
         // closed by now, so one past the limit is still listed but opens nothing.
         const F32 d = r.dist + (r.edge >= 0 ? len[r.edge] : 0.0f);
         if (maxDist > 0.0f && d > maxDist)
            return;
         for (const auto& link : adjacency[r.node])
         {
            if (visited[link.second])
               continue;
            Record added{link.second, link.first, r.edge, d, d};
            if (!allWithin && stop >= 0)
               added.priority += (pos[link.second] - pos[stop]).len();
            // Finds the first record not below the new priority, which puts the new one ahead of
            // its equals: a 5 entering 3, 5, 5 lands at index 1.
            auto at = std::lower_bound(open.begin(), open.end(), added.priority,
                                       [](const Record& x, F32 p) { return x.priority < p; });
            open.insert(at, added);
         }
      };
      expand(Record{start, -1, -1, 0.0f, 0.0f});
      while (!open.empty() && !finished)
      {
         // Must be a copy: the front is erased, and expand inserts into the same vector.
         const Record next = open.front();
         open.erase(open.begin());
         expand(next);
      }
      left = open.size();
   }
};

/// Random graphs on a coarse grid of positions with small whole lengths, so that equal priorities
/// are common: every search closes the same nodes in the same order, finds the same path and leaves
/// as many records as the sorted-list search.
TEST_F(CityPaths, RandomGraphsMatchTheSortedListSearch)
{
   std::mt19937 random(8096);
   for (S32 round = 0; round < 16; round++)
   {
      network->nNodes = 0;
      network->nEdges = 0;
      const S32 count = 30 + S32(random() % 200);
      SortedListSearch model;
      std::vector<NTNode*> nodes;
      std::vector<NTEdge*> edges;
      model.adjacency.resize(count);
      for (S32 i = 0; i < count; i++)
      {
         nodes.push_back(
             addNode(CityTest::label("m", round, i), F32(random() % 8) * 3.0f, F32(random() % 8) * 4.0f));
         model.pos.push_back(nodes.back()->pos);
      }
      std::set<std::pair<S32, S32>> joined;
      for (S32 tries = 0; tries < count * 3; tries++)
      {
         const S32 a = S32(random() % count), b = S32(random() % count);
         if (a == b || joined.count({std::min(a, b), std::max(a, b)}) || nodes[a]->nEdges == 8 ||
             nodes[b]->nEdges == 8)
            continue;
         joined.insert({std::min(a, b), std::max(a, b)});
         const F32 length = F32(1 + random() % 3) * 5.0f;
         edges.push_back(connect(nodes[a], nodes[b], length));
         model.len.push_back(length);
         // These lists must grow in the order in which connect fills the nodes' edge arrays, since
         // the order of opening decides between equal priorities.
         model.adjacency[a].push_back({S32(edges.size()) - 1, b});
         model.adjacency[b].push_back({S32(edges.size()) - 1, a});
      }

      for (S32 search = 0; search < 12; search++)
      {
         // Searches 2, 5, 8 and 11 of a round go by distance without a stop, and a drawn limit of
         // 0 means none. The others look for a random node without a limit.
         const bool allWithin = search % 3 == 2;
         const S32 start = S32(random() % count);
         const S32 stop = allWithin ? -1 : S32(random() % count);
         const F32 maxDist = allWithin ? F32(random() % 40) : -1.0f;
         // Copies the graph with its results still empty; run appends to them without clearing.
         SortedListSearch expected = model;
         expected.run(start, stop, allWithin, maxDist);

         path->startNode = nodes[start];
         path->stopNode = stop >= 0 ? nodes[stop] : nullptr;
         path->allWithinDistType = allWithin;
         path->maxDist = maxDist;
         path->search();
         const std::string what = "round " + std::to_string(round) + ", search " + std::to_string(search);
         EXPECT_EQ(path->finished, expected.finished) << what;
         EXPECT_EQ(path->openRecordCount(), expected.left) << what;
         // Gathered in node order, so only the number closed is compared here. Distance searches
         // compare the order as well, through the reverse path.
         std::vector<NTNode*> closed;
         for (NTNode* node : nodes)
            if (node->searchVisited)
               closed.push_back(node);
         ASSERT_EQ(closed.size(), expected.closed.size()) << what;
         if (allWithin)
         {
            const size_t listed = std::min<size_t>(expected.closed.size(), NetworkPath::MaxPathEntries);
            ASSERT_EQ(size_t(path->nReversePath), listed) << what;
            for (size_t i = 0; i < listed; i++)
               EXPECT_EQ(path->reversePathNodeAt(S32(i)), nodes[expected.closed[i]]) << what << ", " << i;
            continue;
         }
         if (!expected.finished)
            continue;
         // Compared exactly: the lengths are 5, 10 or 15, and sums of so few small whole numbers
         // are not rounded in F32.
         EXPECT_EQ(path->totalDist, expected.totalDist) << what;
         ASSERT_EQ(size_t(path->nReversePath), expected.reversePath.size()) << what;
         for (size_t i = 0; i < expected.reversePath.size(); i++)
         {
            EXPECT_EQ(path->reversePathNodeAt(S32(i)), nodes[expected.reversePath[i].first])
                << what << ", " << i;
            const S32 edge = expected.reversePath[i].second;
            EXPECT_EQ(path->reversePathEdgeAt(S32(i)), edge >= 0 ? edges[edge] : nullptr)
                << what << ", " << i;
         }
      }
      path->allWithinDistType = false;
      path->maxDist = -1.0f;
   }
}
} // namespace
