// Fuzz target: saved and generated city scripts set counts, indices, names, vertex texts and
// spawner members on the city's objects. The bytes become field assignments on a small fixture
// city (a graph of nodes, edges and lots, a layout definition with buildings, an outline and a
// spawner tree); then the graph is resolved and measured, the geometry and batches are built, the
// spawners run, and every query, ray cast and dump answers without a fault.

#include "console/console.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/stream/memStream.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "game/city/cityDumps.h"
#include "game/city/cityLayoutDef.h"
#include "game/city/cityPrefabSpawner.h"
#include "game/city/cityShapeOutline.h"
#include "game/city/cityVertPolyObject.h"
#include "game/city/network.h"
#include "game/city/networkPath.h"
#include "game/gameVariables.h"
#include "game/levelgen/lot.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/gfxDevice.h"
#include "scene/sceneContainer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// Evaluated afresh for each input, before any assignment. The graph is a chain, n0 to n1 over e0
// and n1 to n2 over e1, with lot l0 on n0 and type shop on n2. The spawner tree has s0 holding s1
// and s3, and s1 holding s2. Every name in Objects must be created here, and runEverything() looks
// up the same names.
const char* const FixtureCity =
    "new SimGroup(CityMissionGroup);"
    "new CityLayoutDef(DefaultCityLayout);"
    "new CityVertPolyObject(b0) { vert[0] = \"0 0\"; vert[1] = \"0 10\"; vert[2] = \"10 10\"; vert[3] = \"10 "
    "0\";"
    "   nVerts = 4; height = 5; };"
    "new CityVertPolyObject(b1) { vert[0] = \"20 0\"; vert[1] = \"20 8\"; vert[2] = \"30 4\"; nVerts = 3; "
    "height = 2; };"
    "new CityVertPolyObject(b2) { vert[0] = \"0 20\"; vert[1] = \"30 20\"; nVerts = 2; isRoadLine = true; };"
    "CityMissionGroup.add(b0); CityMissionGroup.add(b1); CityMissionGroup.add(b2);"
    "new CityShapeOutline(o0) { vert = \"0 0\\t0 40\\t40 40\\t40 0\"; height = 1; };"
    "new Network(net);"
    "new NTNode(n0) { pos = \"0 0 0\"; }; new NTNode(n1) { pos = \"10 0 0\"; }; new NTNode(n2) { pos = \"10 "
    "10 0\"; };"
    "new NTEdge(e0) { node1_name = n0; node2_name = n1; }; new NTEdge(e1) { node1_name = n1; node2_name = "
    "n2; };"
    "new Lot(l0) { nVerts = 4; vert[0] = \"0 0\"; vert[1] = \"0 10\"; vert[2] = \"10 10\"; vert[3] = \"10 "
    "0\"; };"
    "n0.edge_name[0] = e0; n0.nEdges = 1; n1.edge_name[0] = e0; n1.edge_name[1] = e1; n1.nEdges = 2;"
    "n2.edge_name[0] = e1; n2.nEdges = 1; n0.lot_name[0] = l0; n0.nLots = 1; n2.type[0] = shop; n2.nTypes = "
    "1;"
    "net.node[0] = n0; net.node[1] = n1; net.node[2] = n2; net.nNodes = 3; net.edge[0] = e0; net.edge[1] = "
    "e1;"
    "net.nEdges = 2; net.lot[0] = l0; net.nLots = 1;"
    "new NetworkPath(path) { network = net; startNode = n0; stopNode = n2; };"
    "new CityPrefabSpawnerSelectBuildings(s0) { cityDefs = DefaultCityLayout; };"
    "new CityPrefabSpawnerSpawnAlongPoints(s1) { divisor = 1; };"
    "new CityPrefabSpawnerMarkPoints(s2) { prefabType = 1; instanceType = 2; };"
    "new CityPrefabSpawnerSetObjectFields(s3) { buildingTexXOffset = \"rand;0;1\"; };"
    "s0.add(s1); s1.add(s2); s0.add(s3);";

// A byte picks an entry by its remainder, so order is part of the input format: with 17 names,
// bytes 5 and 22 both mean net. Inserting or moving a name changes what a saved input does.
const char* const Objects[] = {"DefaultCityLayout",
                               "b0",
                               "b1",
                               "b2",
                               "o0",
                               "net",
                               "n0",
                               "n1",
                               "n2",
                               "e0",
                               "e1",
                               "l0",
                               "path",
                               "s0",
                               "s1",
                               "s2",
                               "s3"};
// Fields of all the fixture classes share one list, and the object is picked separately, so an
// input may well set a spawner's divisor on a node. The entries are plain text: the compiler does
// not notice when a class renames a field.
const char* const Fields[] = {"nVerts",
                              "vert",
                              "height",
                              "startHeight",
                              "isRoadLine",
                              "desiredRoadWidth",
                              "layout",
                              "renderVisibility",
                              "buildingTexXOffset",
                              "buildingRoofTexXYOffset",
                              "buildingWall",
                              "buildingWallOutline",
                              "buildingIgnoreShortEdges",
                              "buildingIgnoreShortEdgesLength",
                              "buildingEdgeOverhang",
                              "orientByEdge",
                              "outlineLineBitset",
                              "outlineRenderType",
                              "buildingRoofTexScale",
                              "buildingTexXScale",
                              "collidable",
                              "wallMaterial",
                              "nNodes",
                              "nEdges",
                              "nLots",
                              "node",
                              "edge",
                              "lot",
                              "edge_name",
                              "lot_name",
                              "node1_name",
                              "node2_name",
                              "edgeLotName",
                              "pos",
                              "type",
                              "nTypes",
                              "tempType",
                              "nTempTypes",
                              "startNode",
                              "stopNode",
                              "stopNodeType",
                              "maxDist",
                              "stopAtNodeType",
                              "allWithinDistType",
                              "nReversePath",
                              "cityDefs",
                              "divisor",
                              "distanceBetweenPoints",
                              "ignoreShortLinesLength",
                              "prefabType",
                              "instanceType",
                              "userId",
                              "filterUserId",
                              "selectionMode",
                              "queryInput",
                              "filterHeight",
                              "filterVerts",
                              "minimumVerts",
                              "maximumVerts",
                              "castsShapeControl",
                              "castsShapeControlRange",
                              "isRoad",
                              "cantBeUsedForPathfinding"};
// Numbers, non-finite floats, coordinate texts, object names, a name that no fixture object has
// and the empty text. Nothing matches a value to its field, so a count can receive a name and a
// name field a number.
const char* const Values[] = {"0",
                              "1",
                              "-1",
                              "2",
                              "4",
                              "31",
                              "32",
                              "33",
                              "4000",
                              "-7",
                              "8096",
                              "8097",
                              "16192",
                              "nan",
                              "inf",
                              "-inf",
                              "1e30",
                              "0.5",
                              "\"0 0\"",
                              "\"1e38 -1e38\"",
                              "\"nan 3\"",
                              "\"5 5 5\"",
                              "n0",
                              "n1",
                              "n2",
                              "e0",
                              "e1",
                              "l0",
                              "b0",
                              "net",
                              "noSuchName",
                              "",
                              "DefaultCityLayout",
                              "rand;0;1",
                              "rand;nan;2",
                              "abc;1;2",
                              "101",
                              "shop",
                              "s0",
                              "\"0 0\\t0 1\\t1 1\"",
                              "true"};

// Taking the array by reference keeps its length in N, so a table can grow without a constant to
// update. The index comes from one byte, so entries past the 256th could not be reached.
template<size_t N> const char* pick(const char* const (&table)[N], uint8_t byte)
{
   return table[byte % N];
}

/// One assignment a little group of bytes describes: object, field, element, value.
void assign(const uint8_t* op)
{
   // Reads op[0] to op[4], so the caller must supply five bytes. A failed lookup drops the whole
   // group, the spawner step at the end included.
   SimObject* object = Sim::lookupObject(pick(Objects, op[0]));
   if (!object)
      return;
   char element[8];
   // The element is 0 to 39, which fits the buffer, and is passed on only when the top bit of
   // op[2] is set. For example 131 (0x83) gives element 11, while 3 stores the field with no
   // element at all.
   std::snprintf(element, sizeof(element), "%u", op[2] % 40u);
   const char* value = pick(Values, op[3]);
   // An odd op[4] replaces the listed value by the signed op[3] times op[4]: 0xFF and 3 give -3.
   // The results run from -32640 to 32385. The buffer is static because value still points at it
   // after this block has ended.
   if (op[4] & 1)
   {
      // Any number as text, not only the listed ones.
      static char number[32];
      std::snprintf(number, sizeof(number), "%d", int(int8_t(op[3])) * int(op[4]));
      value = number;
   }
   object->storeFieldValue(gInternTable->intern(pick(Fields, op[1])), op[2] & 0x80 ? element : nullptr,
                           value);
   // Independent of the low bit, so op[4] = 3 does both steps. Here op[2] and op[3] serve a second
   // time, as set and member: 14 and 13 add s0 to s1, which closes a loop because s0 already holds
   // s1.
   if (op[4] & 2)
   {
      // Spawner members: a set may come to hold anything, itself and its ancestors included.
      SimSet* set = dynamic_cast<SimSet*>(Sim::lookupObject(pick(Objects, op[2])));
      SimObject* member = Sim::lookupObject(pick(Objects, op[3]));
      // A dynamic_cast of a null pointer gives null, so a failed set lookup ends here too. Sets
      // that are not spawners are left as they are.
      if (set && member && dynamic_cast<CityPrefabSpawner*>(set))
         set->addObject(member);
   }
}

// Runs once all assignments are in. Objects are looked up by name and type, and a missing one is
// skipped. Most results are dropped, since the calls matter for the code they run through.
void runEverything()
{
   // Clones belong to no group, so the sim's shut-down would not delete them: they go at the end.
   Vector<SimObjectPtr<CityVertPolyObject>> clones;
   for (const char* name : {"n0", "n1", "n2"})
      if (NTNode* node = Sim::lookupObjectOf<NTNode>(name))
         node->postLoad();
   for (const char* name : {"e0", "e1"})
      if (NTEdge* edge = Sim::lookupObjectOf<NTEdge>(name))
      {
         // The nodes and this edge have had their postLoad() by the time recalc() measures it, so
         // the order of these two loops and calls matters.
         edge->postLoad();
         edge->recalc();
      }
   if (Lot* lot = Sim::lookupObjectOf<Lot>("l0"))
   {
      lot->init();
      lot->getArea();
      lot->calcIsWeirdShape();
      lot->calcMaxInternalRect();
      lot->containsPoint(Point2F(5, 5));
      lot->intersectsRect(RectF(0, 0, 5, 5));
   }
   if (Network* net = Sim::lookupObjectOf<Network>("net"))
   {
      // The arguments suit the unchanged fixture: (3, 3) is closest to n0, and n2, the shop,
      // stands exactly at (10, 10). Assignments may have moved or retyped either one.
      net->findClosestNodeToPos(Point2F(3, 3));
      net->getClosestEdgeToNodeId(1, true);
      net->getNodeOfTypeNearPos("shop", Point2F(10, 10));
      net->collectNodesNear(Point2F(0, 0), 50.0f, true);
      net->collectLotsNear(Point2F(0, 0), 50.0f);
      net->doGeneralLotAdjacencyCalcs();
      net->findAllNodesInRect(-100, -100, 200, 200);
      net->getNodeListForBuildingType(5, 5, 10, 1, 1, 1, 2);
   }
   if (NetworkPath* path = Sim::lookupObjectOf<NetworkPath>("path"))
   {
      path->search();
      // Deliberately asks one place before the path and one past its end: a length of 3 gives -1
      // to 3, an empty path -1 and 0. The index must stay signed, or the start at -1 would turn
      // into a huge number.
      for (S32 i = -1; i <= path->pathLength(); i++)
      {
         path->reversePathNodeAt(i);
         path->reversePathEdgeAt(i);
      }
   }
   for (const char* name : {"b0", "b1", "b2"})
      if (CityVertPolyObject* polygon = Sim::lookupObjectOf<CityVertPolyObject>(name))
      {
         polygon->markGeometryDirty();
         polygon->rebuildGeometry();
         RayHitInfo info;
         // Straight down through (5, 5), which lies inside the unchanged b0 and outside b1 and b2,
         // so the fixture offers both a hit and misses.
         polygon->intersectRay(Point3F(5, 5, 50), Point3F(5, 5, -50), &info);
         polygon->getSurfaceCentroid();
         if (CityVertPolyObject* clone = polygon->quickCloneFrom(nullptr))
            clones.push_back(clone);
      }
   if (CityShapeOutline* outline = Sim::lookupObjectOf<CityShapeOutline>("o0"))
   {
      outline->markGeometryDirty();
      outline->rebuildGeometry();
      RayHitInfo info;
      outline->intersectRay(Point3F(5, 5, 50), Point3F(5, 5, -50), &info);
   }
   // Only the root is started. Its members may by now include itself or an ancestor, so the tree
   // can contain loops.
   if (CityPrefabSpawner* root = Sim::lookupObjectOf<CityPrefabSpawner>("s0"))
      root->replicate(7);
   // No frame loop runs here, so the signal is raised by hand, after the spawners and before the
   // runs are collected.
   GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
   if (CityLayoutDef* def = Sim::lookupObjectOf<CityLayoutDef>("DefaultCityLayout"))
   {
      Vector<CityBatchRun> runs;
      def->collectRuns(runs);
      def->addBuildingPrefabs(1, 1);
   }
   // The dump goes into a fixed 65536-byte buffer that is not read back, so a long one also tries
   // the writer at the end of its space.
   U8 buffer[1 << 16];
   MemStream stream(sizeof(buffer), buffer, false, true);
   writeCityObjGroup(Sim::lookupObjectOf<SimSet>("CityMissionGroup"), stream, 1);
   // The vector holds SimObjectPtr, so a clone that has already been deleted reads as null and is
   // skipped.
   for (CityVertPolyObject* clone : clones)
      if (clone)
         clone->deleteObject();
}

void startOnce()
{
   // The initialiser of a static local runs once per process, so later inputs reuse this engine
   // state. The intern table is created before the console starts, and game variables are
   // registered after it.
   static bool started = []
   {
      FrameScratch::init(1u << 22);
      InternTable::createGlobal();
      Con::startUp();
      Con::logBufferEnabled = false;
      registerGameVariables();
      new GFXNullDevice;
      return true;
   }();
   (void)started;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   startOnce();
   // The sim starts and stops within each input, so that fixture objects and their changed fields
   // do not carry over and an input can be replayed alone.
   Sim::startUp();
   Con::evaluateScript(FixtureCity);
   // Takes whole groups of five and at most 200 of them: 12 bytes make two assignments and the
   // last two bytes are ignored. An input shorter than five bytes runs the fixture unchanged.
   for (size_t at = 0; at + 5 <= size && at < 5 * 200; at += 5)
      assign(data + at);
   runEverything();
   // Must follow runEverything(), which has by then deleted the clones itself.
   Sim::shutDown();
   return 0;
}
