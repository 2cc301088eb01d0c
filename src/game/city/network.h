#pragma once

// The city graph: nodes on roads and plots, edges between them, the lots (plot polygons, lot.h) and a
// small script record. One Network holds references to all of them in fixed arrays. Scripts build
// the graph, save it through the standard object persistence and, after loading, call postLoad on
// every edge and node to resolve the references from the name fields written beside them.
//
// Saved graphs are outside input: every count is clamped to its array at each read and null entries
// are skipped, so a damaged save answers every query.

#include "console/dynamicTypes.h"
#include "console/simObject.h"
#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

class Lot;
class NTEdge;
class NTNode;

// The reference fields' console types (cityObjectType.h): weak links that read null once the object
// is deleted.
DefineConsoleType(TypeNetworkLink, SimObjectPtr<Network>)
    DefineConsoleType(TypeNTNodeLink, SimObjectPtr<NTNode>)
        DefineConsoleType(TypeNTEdgeLink, SimObjectPtr<NTEdge>)
            DefineConsoleType(TypeLotLink, SimObjectPtr<Lot>)

    /// The object's name, or "" when it has none (what the graph's queries answer).
    const char* cityObjectName(const SimObject* object);
/// The count clamped to 0..limit.
inline S32 clampCount(S32 count, S32 limit)
{
   return count < 0 ? 0 : (count > limit ? limit : count);
}

/// Counts the nodes and edges removed from the sim, so that a path search can tell when a script it
/// called removed some of the graph under it.
extern U32 gCityGraphRemovals;

class NTNode : public SimObject
{
   typedef SimObject Parent;

public:
   enum
   {
      MaxEdges = 8,
      MaxLots = 4,
      MaxTypes = 8,
   };

   DECLARE_CONOBJECT(NTNode);
   static void initPersistFields();
   void onRemove() override;

   S32 edgeCount() const { return clampCount(nEdges, MaxEdges); }
   S32 lotCount() const { return clampCount(nLots, MaxLots); }
   /// The node's plot: its first lot, or null.
   Lot* firstLot() const;
   /// Whether the interned name is one of the used type or temporary type names.
   bool hasType(StringTableEntry name) const;
   /// Resolves the edge and lot references from their names; a name that names nothing of the
   /// right class leaves the entry null and sets "$gSaveCorruptionDetected".
   void postLoad();

   // What the path search reads of every node it passes comes first, side by side, so that a
   // search touches few cache lines of each node.
   bool searchVisited = true;
   bool cantBeUsedForPathfinding = false;
   Point3F pos = Point3F(0.0f, 0.0f, 0.0f);
   S32 nEdges = 0;
   SimObjectPtr<NTEdge> edge[MaxEdges];
   StringTableEntry edge_name[MaxEdges] = {};
   SimObjectPtr<Lot> lot[MaxLots];
   StringTableEntry lot_name[MaxLots] = {};
   S32 nLots = 0;
   StringTableEntry lotContainingMe = nullptr;
   StringTableEntry populationClass = nullptr;
   F32 lastPathfindDist = -1.0f;
   S32 nTypes = 0;
   StringTableEntry type[MaxTypes] = {};
   S32 nTempTypes = 0;
   StringTableEntry tempType[MaxTypes] = {};
   bool isRoad = false;
   bool isAssignedToBuilding = false;
   bool isWeirdShape = false;
   bool owned = false;
   StringTableEntry owningTeam = nullptr;
   bool castsShapeControl = false;
   F32 castsShapeControlRange = 0.0f;
   StringTableEntry castsShapeControlTeam = nullptr;
   bool isUnderShapeControl = false;
   F32 shapeControlStrength = 0.0f;
   StringTableEntry shapeControlTeam = nullptr;
   bool isDistrictControlled = false;
   StringTableEntry districtControlTeam = nullptr;

   // Kept for the map's city text only; never saved.
   Point2F cityTextDirection = Point2F(0.0f, 0.0f);
   bool cityTextDirectionSet = false;
};

class NTEdge : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(NTEdge);
   static void initPersistFields();
   void onRemove() override;

   /// node2 when the node is node1, else node1 (also for a node that is neither end).
   NTNode* getOtherNode(const NTNode* node) const { return node == node1.get() ? node2.get() : node1.get(); }
   /// len := the 3D distance between the ends; with an end missing an error line, len kept.
   void recalc();
   void postLoad();

   // The ends, the length and the search's back link first, side by side: what the path search
   // reads and writes of every edge.
   SimObjectPtr<NTNode> node1;
   SimObjectPtr<NTNode> node2;
   F32 len = -1.0f;
   /// Back link of the path search: the edge by which the search reached the node it left through
   /// this edge. A search writes it when it closes a node through this edge and reads it only on
   /// edges it wrote, so a value left by an earlier search is never read (and is not cleared).
   NTEdge* searchBackEdge = nullptr;
   StringTableEntry node1_name = nullptr;
   StringTableEntry node2_name = nullptr;
   StringTableEntry edgeLotName = nullptr;
   SimObjectPtr<Lot> edgeLot;
   bool isBuildingEdge = false;
};

class NTItem : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(NTItem);
   static void initPersistFields();

   StringTableEntry printName = nullptr;
   StringTableEntry iconType = nullptr;
};

class Network : public SimObject
{
   typedef SimObject Parent;

public:
   enum
   {
      MaxNodes = 8096,
      MaxEdges = 16192,
      MaxLots = 8096,
   };

   DECLARE_CONOBJECT(Network);
   static void initPersistFields();

   S32 nodeCount() const { return clampCount(nNodes, MaxNodes); }
   S32 edgeCount() const { return clampCount(nEdges, MaxEdges); }
   S32 lotCount() const { return clampCount(nLots, MaxLots); }

   NTNode* findClosestNodeToPos(const Point2F& point) const;
   /// The closest edge to the node at the index; null (with an error line) for an index out of range.
   NTEdge* getClosestEdgeToNodeId(S32 index, bool includeBuildingEdges) const;
   NTNode* getNodeOfTypeNearPos(const char* typeName, const Point2F& point) const;
   /// Every node with a lot within the radius of the point, measured from the node's position or,
   /// with byLotCentre, from its first lot's centre (nodes whose first lot has no vertices skipped).
   Vector<NTNode*> collectNodesNear(const Point2F& point, F32 radius, bool byLotCentre) const;
   /// Every lot with vertices whose centre lies within the radius of the point.
   Vector<Lot*> collectLotsNear(const Point2F& point, F32 radius) const;

   // Lot adjacency (lotAdjacency.cpp).
   Vector<Lot*> calculateLotAdjacencyFor(Lot& lot) const;
   void doGeneralLotAdjacencyCalcs();

   // Building sites (buildingSites.cpp).
   S32 findAllNodesInRect(F32 x, F32 y, F32 width, F32 height);
   void shuffleNodesIntoResultNodes();
   NTNode* getNthResultNode(S32 n) const;
   NTNode* getUnassignedNodeWithMinLotSize(F32 width, F32 depth, F32 minArea) const;
   NTNode* getUnassignedNodeWithWeirdShape() const;
   S32 getNodeListForBuildingType(F32 width, F32 depth, F32 minArea, F32 highCityWeight, F32 lowCityWeight,
                                  F32 suburbsWeight, S32 count);
   NTNode* getNextUnassignedNodeFromList() const;

   // District and shape control (cityControl.cpp).
   void doDistrictControl();
   void recalcShapeControl();
   void createShapeRegionForNode(NTNode& centre);

   SimObjectPtr<NTNode> node[MaxNodes];
   S32 nNodes = 0;
   SimObjectPtr<NTEdge> edge[MaxEdges];
   S32 nEdges = 0;
   SimObjectPtr<Lot> lot[MaxLots];
   S32 nLots = 0;

   Vector<SimObjectPtr<NTNode>> resultNodes;
   Vector<SimObjectPtr<NTNode>> buildingNodeList;
};

/// Hands a drawn control contour to the outline object a script named: the outline takes the points
/// as its vertex list and rebuilds. The outline class sets it; without it (or for an object that is
/// not an outline, where it answers false) the contour is dropped, as the passes do for any name that
/// is not an outline.
extern bool (*gCityOutlineContourHook)(SimObject* outline, const Vector<Point2F>& points);

/// Joins the lots' names with tabs, at most 511 characters; appending stops at the first name
/// that does not fit.
const char* joinLotNames(const Vector<Lot*>& lots);
