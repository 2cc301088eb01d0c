/*
 * Registers the city graph's classes and fields with the console, answers the nearest-node,
 * nearest-edge and within-radius queries, and rebuilds references after a load. postLoad looks up
 * the stored names and overwrites the links with what it finds, so the named objects must already
 * exist by then. The queries walk the network's arrays in index order, skip null entries and rank
 * candidates by distance on the ground plan. The console wrappers turn text arguments into numbers
 * and answer with object names, using an empty string when nothing was found. Removing a node or
 * edge raises a counter that the path search watches.
 */
#include "game/city/network.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/util/consoleSeam.h"
#include "game/city/cityObjectType.h"
#include "game/encounter/levelPreparation.h"
#include "game/levelgen/lot.h"
#include "math/mathTypes.h"

#include <cstring>
#include <strings.h>

IMPLEMENT_CONOBJECT(Network);
SIM_REF_TYPE(Network);
DefineSimCreateExport(Network);
IMPLEMENT_CONOBJECT(NTNode);
SIM_REF_TYPE(NTNode);
DefineSimCreateExport(NTNode);
IMPLEMENT_CONOBJECT(NTEdge);
SIM_REF_TYPE(NTEdge);
DefineSimCreateExport(NTEdge);
IMPLEMENT_CONOBJECT(NTItem);
SIM_REF_TYPE(NTItem);
DefineSimCreateExport(NTItem);

CITY_LINK_TYPE(Network);
CITY_LINK_TYPE(NTNode);
CITY_LINK_TYPE(NTEdge);
CITY_LINK_TYPE(Lot);

namespace
{
/// The queries' starting bounds (squared distances).
const F32 ClosestNodeBound = 10000000.0f;
// 3162 squared is just under ten million, so a candidate more than about 3162 units away is never
// picked; if there is nothing nearer, the query answers null.
const F32 ClosestEdgeBound = 10000000.0f;

bool isNamed(StringTableEntry name)
{
   return name && *name;
}

/// The object of the class named by the text; null for an empty or unknown name.
template<class T> T* objectNamed(StringTableEntry name)
{
   return isNamed(name) ? Sim::lookupObjectOf<T>(name) : nullptr;
}

/// Called when a reference of an edge cannot be resolved.
void alertMissingReference()
{
   // The message needs both the inDev variable and a script function strongPrint; without either
   // one, nothing is shown here.
   if (Con::readBoolVariable("inDev", false) && Con::functionExists("strongPrint"))
      Con::executeFunction1("strongPrint", "INSIDIOUS BUG ALERT");
}

// Height is ignored. The result stays squared because the callers only compare distances, and
// squaring does not change their order.
F32 distanceSquared2D(const Point3F& a, const Point2F& b)
{
   const F32 dx = a.x - b.x;
   const F32 dy = a.y - b.y;
   return dx * dx + dy * dy;
}

/// The point of the segment a-b closest to p (3D, clamped to the ends).
Point3F closestPointOnSegment(const Point3F& a, const Point3F& b, const Point3F& p)
{
   // With a = (0,0,0), b = (10,0,0) and p = (4,3,0), t is 40 / 100 = 0.4 and the answer is
   // (4,0,0). With p = (12,3,0), t is 1.2, is clamped to 1, and the answer is b.
   const Point3F d = b - a;
   const F32 lengthSquared = mDot(d, d);
   // Both ends in one place would make the division below a division by zero; either end is then
   // the closest point.
   if (lengthSquared <= 0.0f)
      return a;
   F32 t = mDot(p - a, d) / lengthSquared;
   t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
   return a + d * t;
}
} // namespace

U32 gCityGraphRemovals = 0;

const char* cityObjectName(const SimObject* object)
{
   return object && object->getName() ? object->getName() : "";
}

// --- nodes -------------------------------------------------------------------------------------------------

void NTNode::initPersistFields()
{
   // The path search's searchVisited flag is not registered here, nor is an edge's searchBackEdge,
   // so neither becomes a console field. Both are scratch data that a search prepares for itself.
   REGISTER_FIELDS_ONCE(NTNode);
   registerField("pos", TypePoint3F, Offset(pos, NTNode));
   registerFieldElements("edge", TypeNTEdgeLink, Offset(edge, NTNode), MaxEdges);
   registerFieldElements("edge_name", TypeString, Offset(edge_name, NTNode), MaxEdges);
   registerField("nEdges", TypeS32, Offset(nEdges, NTNode));
   registerFieldElements("lot", TypeLotLink, Offset(lot, NTNode), MaxLots);
   registerFieldElements("lot_name", TypeString, Offset(lot_name, NTNode), MaxLots);
   registerField("nLots", TypeS32, Offset(nLots, NTNode));
   registerField("lastPathfindDist", TypeF32, Offset(lastPathfindDist, NTNode));
   registerFieldElements("type", TypeString, Offset(type, NTNode), MaxTypes);
   registerField("nTypes", TypeS32, Offset(nTypes, NTNode));
   registerFieldElements("tempType", TypeString, Offset(tempType, NTNode), MaxTypes);
   registerField("nTempTypes", TypeS32, Offset(nTempTypes, NTNode));
   registerField("isRoad", TypeBool, Offset(isRoad, NTNode));
   registerField("isAssignedToBuilding", TypeBool, Offset(isAssignedToBuilding, NTNode));
   registerField("isWeirdShape", TypeBool, Offset(isWeirdShape, NTNode));
   registerField("cantBeUsedForPathfinding", TypeBool, Offset(cantBeUsedForPathfinding, NTNode));
   registerField("lotContainingMe", TypeString, Offset(lotContainingMe, NTNode));
   registerField("owned", TypeBool, Offset(owned, NTNode));
   registerField("owningTeam", TypeString, Offset(owningTeam, NTNode));
   registerField("castsShapeControl", TypeBool, Offset(castsShapeControl, NTNode));
   registerField("castsShapeControlRange", TypeF32, Offset(castsShapeControlRange, NTNode));
   registerField("castsShapeControlTeam", TypeString, Offset(castsShapeControlTeam, NTNode));
   registerField("shapeControlStrength", TypeF32, Offset(shapeControlStrength, NTNode));
   registerField("shapeControlTeam", TypeString, Offset(shapeControlTeam, NTNode));
   registerField("isUnderShapeControl", TypeBool, Offset(isUnderShapeControl, NTNode));
   registerField("isDistrictControlled", TypeBool, Offset(isDistrictControlled, NTNode));
   registerField("districtControlTeam", TypeString, Offset(districtControlTeam, NTNode));
   registerField("populationClass", TypeString, Offset(populationClass, NTNode));
   Parent::initPersistFields();
}

void NTNode::onRemove()
{
   // A running path search holds plain node and edge pointers in its records, which do not turn
   // null on removal. This count is how it notices that they may be stale.
   gCityGraphRemovals++;
   Parent::onRemove();
}

Lot* NTNode::firstLot() const
{
   return lotCount() > 0 ? lot[0].get() : nullptr;
}

// Compares pointers, not characters, so the name must come from the intern table, as
// getNodeOfTypeNearPos arranges. Both counts are clamped, so a bad count cannot read past the
// arrays.
bool NTNode::hasType(StringTableEntry name) const
{
   const S32 types = clampCount(nTypes, MaxTypes);
   for (S32 i = 0; i < types; i++)
      if (type[i] == name)
         return true;
   const S32 tempTypes = clampCount(nTempTypes, MaxTypes);
   for (S32 i = 0; i < tempTypes; i++)
      if (tempType[i] == name)
         return true;
   return false;
}

void NTNode::postLoad()
{
   // The name decides: a link that is already filled is replaced, and an empty name inside the
   // counted range ends as null and raises the flag too. The flag is only ever set here, so one
   // bad entry marks the whole load.
   for (S32 i = 0; i < edgeCount(); i++)
   {
      edge[i] = objectNamed<NTEdge>(edge_name[i]);
      if (!edge[i])
         Con::writeBoolVariable("$gSaveCorruptionDetected", true);
   }
   for (S32 i = 0; i < lotCount(); i++)
   {
      lot[i] = objectNamed<Lot>(lot_name[i]);
      if (!lot[i])
         Con::writeBoolVariable("$gSaveCorruptionDetected", true);
   }
}

// --- edges -------------------------------------------------------------------------------------------------

void NTEdge::initPersistFields()
{
   REGISTER_FIELDS_ONCE(NTEdge);
   registerField("node1", TypeNTNodeLink, Offset(node1, NTEdge));
   registerField("node2", TypeNTNodeLink, Offset(node2, NTEdge));
   registerField("node1_name", TypeString, Offset(node1_name, NTEdge));
   registerField("node2_name", TypeString, Offset(node2_name, NTEdge));
   registerField("edgeLotName", TypeString, Offset(edgeLotName, NTEdge));
   registerField("edgeLot", TypeLotLink, Offset(edgeLot, NTEdge));
   registerField("len", TypeF32, Offset(len, NTEdge));
   registerField("isBuildingEdge", TypeBool, Offset(isBuildingEdge, NTEdge));
}

void NTEdge::onRemove()
{
   gCityGraphRemovals++;
   Parent::onRemove();
}

void NTEdge::recalc()
{
   // len starts at -1 and the path search adds it as the cost of crossing the edge, so call this
   // after the ends are set or moved. Ends at (0,0,0) and (3,4,0) give 5.
   if (!node1 || !node2)
   {
      Con::errorPrintf("NTEdge::recalc - edge %s has a missing end", getIdString());
      return;
   }
   len = (node1->pos - node2->pos).len();
}

void NTEdge::postLoad()
{
   // A missing end stays null and raises only the alert, not the corruption variable that nodes
   // set. The edge query and recalc both test the ends before following them.
   node1 = objectNamed<NTNode>(node1_name);
   if (!node1)
      alertMissingReference();
   node2 = objectNamed<NTNode>(node2_name);
   if (!node2)
      alertMissingReference();
   // The lot is optional: an empty name raises no alert and leaves edgeLot as it was.
   if (isNamed(edgeLotName))
   {
      edgeLot = objectNamed<Lot>(edgeLotName);
      if (!edgeLot)
         alertMissingReference();
   }
}

// --- items -------------------------------------------------------------------------------------------------

void NTItem::initPersistFields()
{
   REGISTER_FIELDS_ONCE(NTItem);
   registerField("printName", TypeCaseString, Offset(printName, NTItem));
   registerField("iconType", TypeString, Offset(iconType, NTItem));
   Parent::initPersistFields();
}

// --- the network -------------------------------------------------------------------------------------------

void Network::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Network);
   registerFieldElements("node", TypeNTNodeLink, Offset(node, Network), MaxNodes);
   registerField("nNodes", TypeS32, Offset(nNodes, Network));
   registerFieldElements("edge", TypeNTEdgeLink, Offset(edge, Network), MaxEdges);
   registerField("nEdges", TypeS32, Offset(nEdges, Network));
   registerFieldElements("lot", TypeLotLink, Offset(lot, Network), MaxLots);
   registerField("nLots", TypeS32, Offset(nLots, Network));
   Parent::initPersistFields();
}

// Considers every node, whether or not it is a road or has a lot. The strict comparison below
// means that of two equally distant nodes the one with the lower index wins.
NTNode* Network::findClosestNodeToPos(const Point2F& point) const
{
   NTNode* best = nullptr;
   F32 bestDistance = ClosestNodeBound;
   for (S32 i = 0; i < nodeCount(); i++)
   {
      NTNode* candidate = node[i];
      if (!candidate)
         continue;
      const F32 d = distanceSquared2D(candidate->pos, point);
      if (d < bestDistance)
      {
         best = candidate;
         bestDistance = d;
      }
   }
   return best;
}

NTEdge* Network::getClosestEdgeToNodeId(S32 index, bool includeBuildingEdges) const
{
   // nodeCount is already clamped, so a passing index is inside the array as well; the entry
   // itself can still be null, which is tested next.
   if (index < 0 || index >= nodeCount())
   {
      Con::errorPrintf("getClosestEdgeToNodeId: nodeId is too high %i", index);
      return nullptr;
   }
   const NTNode* from = node[index];
   if (!from)
      return nullptr;
   const Point2F p(from->pos.x, from->pos.y);
   NTEdge* best = nullptr;
   F32 bestDistance = ClosestEdgeBound;
   for (S32 i = 0; i < edgeCount(); i++)
   {
      NTEdge* candidate = edge[i];
      // Both ends are needed for the segment, and a link reads null once its object is deleted.
      if (!candidate || !candidate->node1 || !candidate->node2)
         continue;
      if (!includeBuildingEdges && candidate->isBuildingEdge)
         continue;
      // The closest point is found in 3D but ranked on the ground plan. For an edge from (0,0,0)
      // to (10,0,10) and a node at (10,0,0), t is 100 / 200 = 0.5, the point is (5,0,5) and the
      // squared distance is 25. Edges that end at the node itself are not left out, and score
      // about zero.
      const Point3F c = closestPointOnSegment(candidate->node1->pos, candidate->node2->pos, from->pos);
      const F32 d = distanceSquared2D(c, p);
      if (d < bestDistance)
      {
         best = candidate;
         bestDistance = d;
      }
   }
   return best;
}

// The limit is inclusive, and since only the square of the radius is used, a negative radius acts
// like its positive value. Results keep array order.
Vector<NTNode*> Network::collectNodesNear(const Point2F& point, F32 radius, bool byLotCentre) const
{
   Vector<NTNode*> found;
   const F32 radiusSquared = radius * radius;
   for (S32 i = 0; i < nodeCount(); i++)
   {
      NTNode* candidate = node[i];
      if (!candidate || candidate->lotCount() == 0)
         continue;
      Point2F from(candidate->pos.x, candidate->pos.y);
      if (byLotCentre)
      {
         const Lot* plot = candidate->firstLot();
         if (!plot || !plot->hasVerts())
            continue;
         from = plot->centre;
      }
      if ((from - point).lenSquared() <= radiusSquared)
         found.push_back(candidate);
   }
   return found;
}

NTNode* Network::getNodeOfTypeNearPos(const char* typeName, const Point2F& point) const
{
   // "Road", in any letter case, is answered from the isRoad flag; other names are looked up among
   // the node's type names. typeName must not be null, because strcasecmp reads it.
   const bool wantsRoad = strcasecmp(typeName, "Road") == 0;
   const StringTableEntry name = gInternTable->intern(typeName);
   NTNode* best = nullptr;
   // A plain distance here, not a squared one. The candidates already lie within 10 units, so this
   // bound never turns one away.
   F32 bestDistance = 10000.0f;
   // collectNodesNear leaves out nodes without lots, so a road node with no lot entry is not a
   // candidate here.
   for (NTNode* candidate : collectNodesNear(point, 10.0f, false))
   {
      const bool matches = wantsRoad ? candidate->isRoad : candidate->hasType(name);
      if (!matches)
         continue;
      const F32 d = (Point2F(candidate->pos.x, candidate->pos.y) - point).len();
      if (d < bestDistance)
      {
         best = candidate;
         bestDistance = d;
      }
   }
   return best;
}

Vector<Lot*> Network::collectLotsNear(const Point2F& point, F32 radius) const
{
   Vector<Lot*> found;
   const F32 radiusSquared = radius * radius;
   for (S32 i = 0; i < lotCount(); i++)
   {
      Lot* candidate = lot[i];
      // The vertex test comes before the centre is used, so a lot without an outline is never
      // measured.
      if (candidate && candidate->hasVerts() && (candidate->centre - point).lenSquared() <= radiusSquared)
         found.push_back(candidate);
   }
   return found;
}

// The tab depends on the position in the list, not on the text so far, so an unnamed lot still
// takes an empty field and the fields stay in step with the lots.
const char* joinLotNames(const Vector<Lot*>& lots)
{
   char text[512];
   U32 length = 0;
   text[0] = '\0';
   for (U32 i = 0; i < lots.size(); i++)
   {
      const char* name = cityObjectName(lots[i]);
      // Counts the name plus the tab before it. For "a" and "bc" this is 1 and then 3, giving a
      // length of 4. Testing the sum before writing keeps names whole and leaves room for the
      // closing zero.
      const U32 needed = U32(std::strlen(name)) + (i > 0 ? 1 : 0);
      if (length + needed > sizeof(text) - 1)
         break;
      if (i > 0)
         text[length++] = '\t';
      std::memcpy(text + length, name, needed - (i > 0 ? 1 : 0));
      length += needed - (i > 0 ? 1 : 0);
      text[length] = '\0';
   }
   // text lives on this function's stack, so the result has to be copied into the console's return
   // buffer before returning.
   return Con::cstringToReturnBuffer(text);
}

// --- script face -------------------------------------------------------------------------------------------

namespace
{
// Reads two consecutive arguments, so the caller passes the address of the x argument and must
// have at least one more after it.
Point2F pointArguments(const char** argv)
{
   return Point2F(LevelPrep::floatArgument(argv[0]), LevelPrep::floatArgument(argv[1]));
}
} // namespace

// The argument limits count the method name and the object, so 4 means two script arguments and
// the first is argv[2].
ConsoleMethod(Network, findClosestNodeToPos, const char*, 4, 4, "")
{
   return cityObjectName(object->findClosestNodeToPos(pointArguments(argv + 2)));
}

ConsoleMethod(Network, getClosestEdgeToNodeId, const char*, 4, 4, "")
{
   return cityObjectName(
       object->getClosestEdgeToNodeId(LevelPrep::intArgument(argv[2]), LevelPrep::boolArgument(argv[3])));
}

ConsoleMethod(Network, getNodeOfTypeNearPos, const char*, 5, 5, "")
{
   return cityObjectName(object->getNodeOfTypeNearPos(argv[2], pointArguments(argv + 3)));
}

ConsoleMethod(Network, performCorruptedSaveTriage, void, 2, 2, "") {}

ConsoleMethod(NTNode, postLoad, void, 2, 2, "")
{
   object->postLoad();
}

ConsoleMethod(NTEdge, postLoad, void, 2, 2, "")
{
   object->postLoad();
}

ConsoleMethod(NTEdge, recalc, void, 2, 2, "")
{
   object->recalc();
}
