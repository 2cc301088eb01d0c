#pragma once

// Helpers of the city graph tests: a fresh sim with one network, and builders of named nodes, edges
// and lots that enter them in the network's arrays.

#include "console/simTestSupport.h"
#include "game/city/network.h"
#include "game/levelgen/lot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace CityTest
{
class CityFixture : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimTest::SimFixture::SetUp();
      network = make<Network>("testNetwork");
   }
   /// Deletes what the test made that is still there; the sim does not.
   void TearDown() override
   {
      for (auto it = made.rbegin(); it != made.rend(); ++it)
         if (SimObject* object = *it)
            object->deleteObject();
      made.clear();
      SimTest::SimFixture::TearDown();
   }

   /// A new registered object, deleted with the fixture.
   template<class T> T* make(const char* name = nullptr)
   {
      T* object = SimTest::make<T>(name);
      made.push_back(object);
      return object;
   }

   NTNode* addNode(const std::string& name, F32 x, F32 y, F32 z = 0.0f)
   {
      NTNode* node = make<NTNode>(name.c_str());
      node->pos = Point3F(x, y, z);
      network->node[network->nNodes++] = node;
      return node;
   }

   /// An edge between the nodes, entered on both; its length is the distance unless given.
   NTEdge* connect(NTNode* a, NTNode* b, F32 length = -1.0f)
   {
      char name[128];
      std::snprintf(name, sizeof(name), "e_%s_%s", a->getName(), b->getName());
      NTEdge* edge = make<NTEdge>(name);
      edge->node1 = a;
      edge->node2 = b;
      edge->node1_name = a->getName();
      edge->node2_name = b->getName();
      if (length < 0.0f)
         edge->recalc();
      else
         edge->len = length;
      a->edge[a->nEdges] = edge;
      a->edge_name[a->nEdges++] = edge->getName();
      b->edge[b->nEdges] = edge;
      b->edge_name[b->nEdges++] = edge->getName();
      network->edge[network->nEdges++] = edge;
      return edge;
   }

   /// A lot through the points, initialised and entered in the network.
   Lot* addLot(const std::string& name, std::initializer_list<Point2F> points, bool isRoad = false)
   {
      Lot* lot = make<Lot>(name.c_str());
      for (const Point2F& p : points)
         lot->vert[lot->nVerts++] = p;
      lot->isRoadLot = isRoad;
      lot->init();
      network->lot[network->nLots++] = lot;
      return lot;
   }

   /// An axis-aligned rectangle lot, its vertices running clockwise with y up.
   Lot* addRectLot(const std::string& name, F32 x, F32 y, F32 w, F32 h, bool isRoad = false)
   {
      Lot* lot =
          addLot(name, {Point2F(x, y), Point2F(x, y + h), Point2F(x + w, y + h), Point2F(x + w, y)}, isRoad);
      lot->calcMaxInternalRect();
      return lot;
   }

   void giveLot(NTNode* node, Lot* lot)
   {
      node->lot[node->nLots] = lot;
      node->lot_name[node->nLots++] = lot->getName();
   }

   Network* network = nullptr;
   std::vector<SimObjectPtr<SimObject>> made;
};

/// "<prefix><a>" or, with b, "<prefix><a>_<b>".
inline std::string label(const char* prefix, S32 a, S32 b = -1)
{
   char text[64];
   if (b < 0)
      std::snprintf(text, sizeof(text), "%s%d", prefix, a);
   else
      std::snprintf(text, sizeof(text), "%s%d_%d", prefix, a, b);
   return text;
}

inline std::string nameOf(const SimObject* object)
{
   return cityObjectName(object);
}
} // namespace CityTest
