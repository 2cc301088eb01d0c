// City path search: 1,000 searches between random nodes of an 8,096-node grid city (88 by 92 nodes,
// 30 units apart), against the Boost Graph Library's A* over the same graph with the same straight-
// line estimate. The two run in turns; medians of several runs, and the median of the runs' ratios
// of ours over the peer's (goal: at most 1.5).
//
//   cityPathBench [runs]     default 9

#include "console/console.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "game/city/network.h"
#include "game/city/networkPath.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace
{
// Lays one grid of streets twice, as Network nodes and edges and as a Boost graph, and sends the
// same random pairs of nodes through both searches. Index i means the same place on both sides:
// column i % Columns, row i / Columns. Untimed passes gather path lengths and closed nodes first,
// then the timed runs follow. The ratio is printed, and the exit status is 0, only when both sides
// finished every search with matching lengths.
typedef std::chrono::steady_clock Clock;
const int Columns = 88;
const int Rows = 92;
const float Spacing = 30.0f;
const int Searches = 1000;

typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                              boost::property<boost::edge_weight_t, float>>
    Graph;

// Sorts the runs' times and takes the one at size / 2: the fifth of 9, and for an even count the
// upper of the middle two. At least one run is needed, or there is no element to take.
template<class Run> double medianMs(int runs, Run&& run)
{
   std::vector<double> times;
   for (int i = 0; i < runs; i++)
   {
      Clock::time_point start = Clock::now();
      run();
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
   }
   std::sort(times.begin(), times.end());
   return times[times.size() / 2];
}

struct FoundGoal
{
};

// Boost's search has no stop of its own at a goal, so this visitor ends it by throwing FoundGoal.
// The visitor is passed by value, hence the count is kept through a pointer to the caller's
// variable.
class StopAtGoal : public boost::default_astar_visitor
{
public:
   StopAtGoal(size_t goal, long* examined) : mGoal(goal), mExamined(examined) {}
   // Runs when a vertex leaves the queue. The goal is counted before the throw, so a search from a
   // node to itself counts 1.
   template<class G> void examine_vertex(size_t vertex, const G&)
   {
      ++*mExamined;
      if (vertex == mGoal)
         throw FoundGoal();
   }

private:
   size_t mGoal;
   long* mExamined;
};

class StraightLine : public boost::astar_heuristic<Graph, float>
{
public:
   explicit StraightLine(size_t goal) : mGoal(goal) {}
   float operator()(size_t vertex) const
   {
      // The indices are cast to int before the subtraction, since size_t would wrap when the goal
      // has the higher column or row. Vertex 90 to goal 0 is 2 columns and 1 row: sqrt(60 * 60 +
      // 30 * 30) = 67.1, less than the 90 units along the streets.
      const float dx = float(int(vertex % Columns) - int(mGoal % Columns)) * Spacing;
      const float dy = float(int(vertex / Columns) - int(mGoal / Columns)) * Spacing;
      return std::sqrt(dx * dx + dy * dy);
   }

private:
   size_t mGoal;
};
} // namespace

int main(int argc, char** argv)
{
   // Text that is no number reads as 0 and becomes 1 run, which medianMs needs.
   const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
   FrameScratch::init(1u << 20);
   InternTable::createGlobal();
   Con::startUp();
   Con::logBufferEnabled = false;
   Sim::startUp();

   Network* network = new Network();
   network->registerWithSim();
   Graph graph(Columns * Rows);
   std::vector<NTNode*> nodes;
   for (int i = 0; i < Columns * Rows; i++)
   {
      NTNode* node = new NTNode();
      node->registerWithSim();
      node->pos = Point3F(float(i % Columns) * Spacing, float(i / Columns) * Spacing, 0.0f);
      network->node[network->nNodes++] = node;
      nodes.push_back(node);
   }
   // Enters one edge in both graphs. recalc comes after both ends are set and before add_edge,
   // which takes its weight from edge->len. The edge goes into the lists of both end nodes, to
   // match the undirected Boost graph.
   auto join = [&](int a, int b)
   {
      NTEdge* edge = new NTEdge();
      edge->registerWithSim();
      edge->node1 = nodes[a];
      edge->node2 = nodes[b];
      edge->recalc();
      nodes[a]->edge[nodes[a]->nEdges++] = edge;
      nodes[b]->edge[nodes[b]->nEdges++] = edge;
      network->edge[network->nEdges++] = edge;
      boost::add_edge(size_t(a), size_t(b), edge->len, graph);
   };
   for (int i = 0; i < Columns * Rows; i++)
   {
      // Joining just right and down makes each street once: 87 * 92 + 88 * 91 = 16,012 edges. The
      // test keeps node 87, the last of row 0, from being joined to node 88, the first of row 1.
      if (i % Columns + 1 < Columns)
         join(i, i + 1);
      if (i / Columns + 1 < Rows)
         join(i, i + Columns);
   }

   std::mt19937 random(8096);
   std::vector<std::pair<int, int>> pairs;
   for (int i = 0; i < Searches; i++)
      pairs.push_back({int(random() % nodes.size()), int(random() % nodes.size())});

   NetworkPath* path = new NetworkPath();
   path->registerWithSim();
   path->network = network;
   int finished = 0;
   auto runOurs = [&]
   {
      // Reset on each run, so the count printed is the last run's, not a sum.
      finished = 0;
      for (const auto& pair : pairs)
      {
         path->startNode = nodes[pair.first];
         path->stopNode = nodes[pair.second];
         path->search();
         finished += path->finished ? 1 : 0;
      }
   };

   // What every search spends first: clearing the visited flag of every node.
   const double clearMs = medianMs(runs,
                                   [&]
                                   {
                                      // 1,000 clearings, as many as one runOurs has searches, so
                                      // this time can be set against that total.
                                      for (int i = 0; i < Searches; i++)
                                         for (S32 n = 0; n < network->nodeCount(); n++)
                                            if (NTNode* node = network->node[n])
                                               node->searchVisited = false;
                                   });

   // How many nodes each search closes, and the length of the path it found, once more outside the
   // timing.
   long closed = 0;
   std::vector<float> ourLengths;
   for (const auto& pair : pairs)
   {
      path->startNode = nodes[pair.first];
      path->stopNode = nodes[pair.second];
      path->search();
      // -1 stands for no path, apart from 0 for a path without edges.
      float length = -1.0f;
      if (path->finished)
      {
         length = 0.0f;
         for (S32 i = 0; i < path->pathLength(); i++)
            if (NTEdge* edge = path->reversePathEdgeAt(i))
               length += edge->len;
      }
      ourLengths.push_back(length);
      for (NTNode* node : nodes)
         closed += node->searchVisited ? 1 : 0;
   }

   std::vector<size_t> predecessors(boost::num_vertices(graph));
   std::vector<float> distances(boost::num_vertices(graph));
   int found = 0;
   // Unlike found, this adds up over the timed runs and is divided by runs further down.
   long examined = 0;
   auto runPeer = [&]
   {
      found = 0;
      for (const auto& pair : pairs)
      {
         try
         {
            boost::astar_search(graph, size_t(pair.first), StraightLine(pair.second),
                                boost::predecessor_map(predecessors.data())
                                    .distance_map(distances.data())
                                    .visitor(StopAtGoal(pair.second, &examined)));
         }
         catch (const FoundGoal&)
         {
            found++;
         }
      }
   };

   // Both must find every path, and paths of the same length (a grid has many shortest paths, all of
   // one length): the peer's distances, once more outside the timing.
   U32 otherLengths = 0;
   for (size_t i = 0; i < pairs.size(); i++)
   {
      long ignored = 0;
      float length = -1.0f;
      try
      {
         boost::astar_search(graph, size_t(pairs[i].first), StraightLine(pairs[i].second),
                             boost::predecessor_map(predecessors.data())
                                 .distance_map(distances.data())
                                 .visitor(StopAtGoal(pairs[i].second, &ignored)));
      }
      catch (const FoundGoal&)
      {
         length = distances[size_t(pairs[i].second)];
      }
      // The two lengths are sums of floats that may be added in different orders, so a thousandth
      // is allowed: 3 units on a path of 3,000, far below one street of 30.
      otherLengths += std::fabs(length - ourLengths[i]) > 1e-3f * std::max(1.0f, length) ? 1 : 0;
   }

   // The two run in turns, so that both see the same load of the machine; the ratio is the median
   // of the runs' ratios.
   std::vector<double> ours, peer, ratios;
   for (int i = 0; i < runs; i++)
   {
      ours.push_back(medianMs(1, runOurs));
      peer.push_back(medianMs(1, runPeer));
      ratios.push_back(ours.back() / peer.back());
   }
   auto median = [](std::vector<double> values)
   {
      std::sort(values.begin(), values.end());
      return values[values.size() / 2];
   };
   const double oursMs = median(ours);
   const double peerMs = median(peer);
   examined /= runs;

   std::printf("cityPathBench: %d searches on %d nodes and %d edges\n", Searches, network->nNodes,
               network->nEdges);
   std::printf("  NetworkPath::search   %9.2f ms  (%d finished)\n", oursMs, finished);
   std::printf("  of which clearing    %9.2f ms\n", clearMs);
   std::printf("  boost::astar_search   %9.2f ms  (%d found)\n", peerMs, found);
   std::printf("  nodes closed a search: %.1f ours, %.1f the peer's\n", double(closed) / Searches,
               double(examined) / Searches);
   std::printf("  paths of another length than the peer's: %u\n", otherLengths);
   // The counts are needed beside the lengths: a pair neither side finds has -1 on both and passes
   // as equal.
   const bool same = finished == Searches && found == Searches && otherLengths == 0;
   if (same)
      std::printf("  ratio                 %9.2f  (median of the runs' ratios)\n", median(ratios));
   else
      std::printf("  no ratio: the searches found other paths, not the same work\n");
   Sim::shutDown();
   Con::shutDown();
   return same ? 0 : 1;
}
