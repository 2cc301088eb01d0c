/*
 * Gives the level-generation steps their common ground: generator state attached to a
 * ScriptEncounter, geometry helpers and readers for text arguments. The state is made the first
 * time a step asks for it, and the same moment hooks in the functions that later delete it and
 * clear deleted zones from it. Live states stand on one list, which the zone-clearing pass walks,
 * so creation and deletion must both keep that list right. The lookup helpers log a failure
 * themselves and return null, which callers must test.
 */
#include "game/levelgen/levelGenFrame.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/stringStack.h"
#include "core/util/str.h"
#include "game/encounter/encounter.h"
#include "game/encounter/scriptEncounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/spotTests.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/polygonSet.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <strings.h>

namespace
{
template<S32 C> void appendContours(const PolygonSet& set, Vector<FixedContourPolygon<C>>& out)
{
   const Vector<PolygonSet::Vertex>& vertices = set.vertices();
   for (const PolygonSet::Contour& contour : set.contours())
   {
      // With C at 128, 127 vertices are copied whole, 128 are thinned to 64, 255 and 256 both give
      // 128, and 257 are dropped.
      const S32 n = S32(contour.vertexCount);
      if (n == 0 || n > 2 * C)
         continue;
      // From C points up the record could not hold them all: every second point fits (at most C).
      const S32 step = n >= C ? 2 : 1;
      FixedContourPolygon<C> record;
      for (S32 i = 0; i < n; i += step)
      {
         const PolygonSet::Vertex& v = vertices[contour.firstVertex + U32(i)];
         record.points[record.count++] = Point2F(v.x, v.y);
      }
      record.isHole = contour.flags & 1;
      out.push_back(record);
   }
}

/// Every live state, so that a deleted zone can be cleared from all of them.
Vector<LevelGenState*>& liveStates()
{
   static Vector<LevelGenState*> states;
   return states;
}

void deleteLevelGenState(LevelGenState* state)
{
   // The entry leaves the list before the memory goes, or the next deleted zone would be looked up
   // in a freed state.
   Vector<LevelGenState*>& states = liveStates();
   for (U32 i = 0; i < states.size(); i++)
      if (states[i] == state)
      {
         states.erase(i);
         break;
      }
   delete state;
}

void forgetZoneInStates(const GameTrigger* zone)
{
   for (LevelGenState* state : liveStates())
   {
      state->complexRecurse.forgetZone(zone);
      // Walking down from the end keeps erase from skipping the entry that slides into the gap, so
      // duplicates go too.
      for (Vector<GameTrigger*>* list : {&state->spawnTriggers, &state->avoidSpawnTriggers})
         for (U32 i = list->size(); i-- > 0;)
            if ((*list)[i] == zone)
               list->erase(i);
      // Slots are blanked rather than removed, so the other rooms keep their index.
      for (GameTrigger*& room : state->scriptRoomTriggers)
         if (room == zone)
            room = nullptr;
      for (BuildingRecord& building : state->accumulatedBuildings)
      {
         if (building.zone == zone)
            building.zone = nullptr;
         if (building.shrunkZone == zone)
            building.shrunkZone = nullptr;
      }
   }
}
} // namespace

void getContourPolygons(const PolygonSet& set, Vector<ContourPolygon>& out)
{
   appendContours(set, out);
}

void getLargeContourPolygons(const PolygonSet& set, Vector<LargeContourPolygon>& out)
{
   appendContours(set, out);
}

F32 polygonSignedArea(const Vector<Point2F>& points)
{
   // Corners (0,0), (1,0), (1,1), (0,1) sum to -2 and give -1; the reverse order gives +1, so the
   // sign tells the winding.
   F32 sum = 0.0f;
   const U32 n = points.size();
   for (U32 i = 0; i < n; i++)
   {
      const Point2F& p = points[i];
      const Point2F& q = points[i == 0 ? n - 1 : i - 1];
      sum += (p.x + q.x) * (q.y - p.y);
   }
   return 0.5f * sum;
}

bool segmentsAligned(const Point2F& a, const Point2F& b, Point2F& c, Point2F& d, bool* swapped,
                     F32 minAlignment, F32* alignment)
{
   if (swapped)
      *swapped = false;
   Point2F u = b - a;
   u.normalizeGuarded();
   Point2F v = d - c;
   v.normalizeGuarded();
   // The size of the dot product is the alignment, 1 for parallel and 0 for a right angle; its
   // sign tells whether the two run the same way.
   const F32 s = u.x * v.x + u.y * v.y;
   if (alignment)
      *alignment = std::fabs(s);
   if (minAlignment > std::fabs(s))
      return false;
   // The exchange comes before the closeness tests, so c and d can come back swapped although the
   // answer is false. Without 'swapped' they stay as given, so both pairings of ends are tried
   // next.
   if (s < 0.0f && swapped)
   {
      std::swap(c, d);
      *swapped = true;
   }
   if (((a - c).len() < 3.0f && (b - d).len() < 3.0f) || ((a - d).len() < 3.0f && (b - c).len() < 3.0f))
      return true;
   // Being parallel is not enough: the line from a to the farther end of c-d must run along a-b as
   // well. For a (0,0), b (10,0), c (2,5), d (12,5) that line is (12,5), its alignment 12/13 or
   // 0.92, and a minimum of 0.95 refuses it.
   Point2F w = (d - a).len() > (c - a).len() ? d - a : c - a;
   if (w.len() < 3.0f)
      w = d - c;
   w.normalizeGuarded();
   return std::fabs(w.x * u.x + w.y * u.y) >= minAlignment;
}

bool LevelGen::patherSpotFree(ScriptEncounter& script, const Point2F& point)
{
   // The script method is expected to make the state, so it is tested again afterwards; if there
   // is still none, the spot counts as taken.
   if (!script.patherState)
      Con::executeMethod0(&script, "preGenStage");
   return script.patherState && isUnitSpotFree(*script.patherState, point, script.pather.gameZone);
}

LevelGenState& levelGenStateOf(ScriptEncounter& script)
{
   if (!script.levelGenState)
   {
      // Both hooks are in place before the first state exists, so none is ever live without them.
      ScriptEncounter::levelGenStateDeleter = deleteLevelGenState;
      GameTrigger::forgetHook = forgetZoneInStates;
      script.levelGenState = new LevelGenState();
      liveStates().push_back(script.levelGenState);
   }
   return *script.levelGenState;
}

S32 ScriptEncounter::registerEndpointNode(const Point2F& point, S32 segmentId)
{
   Vector<EndpointNode>& nodes = levelGenStateOf(*this).endpointNodes;
   // The first node within 2 units wins and keeps its position: after a point at x = 0, one at 1.5
   // joins it, but one at 3 starts a new node.
   for (EndpointNode& node : nodes)
   {
      if ((node.position - point).len() >= 2.0f)
         continue;
      // The table holds eight segments; a ninth meeting here is not recorded.
      if (node.segmentCount < EndpointNode::kMaxSegments)
         node.segmentIds[node.segmentCount++] = segmentId;
      return node.id;
   }
   EndpointNode node;
   // The id is the index the node is about to take, which holds only while nodes are not erased or
   // reordered.
   node.id = S32(nodes.size());
   node.position = point;
   nodes.push_back(node);
   return node.id;
}

namespace LevelGen
{
F32 floatArg(const char* text)
{
   return std::strtof(text, nullptr);
}

S32 intArg(const char* text)
{
   return S32(std::strtol(text, nullptr, 10));
}

bool flagArg(const char* text)
{
   // The number is read as an integer, so "1.5" is on, while "0.5" and "yes" read as 0 and are
   // off.
   return strcasecmp(text, "true") == 0 || intArg(text) != 0;
}

GameTrigger* findOrComplain(Encounter* encounter, const char* method, const char* name)
{
   GameTrigger* zone = encounter ? encounter->findTrigger(name) : nullptr;
   if (!zone)
      Con::errorPrintf("%s: couldn't find trigger: %s", method, name);
   return zone;
}

ScriptEncounter* templateOrComplain(const char* method, const char* name)
{
   ScriptEncounter* other = Sim::lookupObjectOf<ScriptEncounter>(name);
   // An object that exists but holds no encounter gets the same message as a name that is not
   // found.
   if (other && other->getEncounter())
      return other;
   Con::errorPrintf("%s: couldn't find other enc: %s", method, name);
   return nullptr;
}

Encounter* currentEncounter(const char* function)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   if (!encounter)
      Con::errorPrintf("%s: no current encounter", function);
   return encounter;
}

Encounter* loadedEncounter(ScriptEncounter& script)
{
   Encounter* encounter = script.getEncounter();
   if (!encounter)
      Con::errorPrintf("No encounter loaded");
   return encounter;
}

const char* returnText(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   String text = String::formattedV(format, args);
   va_end(args);
   // The formatted string dies with this function, so the caller must be given the console
   // buffer's text instead.
   return Con::cstringToReturnBuffer(text.chars());
}
} // namespace LevelGen
