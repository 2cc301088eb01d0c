// District and shape control: each node takes at most one controlling source (the one it lies
// relatively closest to, within the source's reach), and the controlled area of every source is
// drawn as outlines that scripts provide: unions of squares for districts, the lots of the
// controlled nodes and the roads between them for shape control and incursion regions.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"
#include "game/city/network.h"
#include "game/encounter/gameTrigger.h"
#include "game/levelgen/lot.h"
#include "game/world/polygonBuilder.h"
#include "game/world/polygonSet.h"

#include <algorithm>
#include <cstdlib>
#include <set>

// Null until something installs it; handToOutline checks for that and otherwise drops the points.
// The hook's result is not used.
bool (*gCityOutlineContourHook)(SimObject* outline, const Vector<Point2F>& points) = nullptr;

namespace
{
/// Half the side of the square a district draws around each of its nodes.
const F32 DistrictHalfSquare = 25.0f;
/// How far a plot is widened towards a drawn road.
const F32 RoadWidening = 6.0f;

// One controlling node as it was when the pass began. Position, reach and team are copies, so the
// choice of sources stays the same even if a script changes or deletes the node during the pass.
struct Source
{
   // A guarded pointer that turns null when the node is deleted, so it must be tested again after
   // script calls.
   SimObjectPtr<NTNode> node;
   Point3F pos;
   F32 reach = 0.0f;
   StringTableEntry team = nullptr;
   // Plain pointers to the nodes this source won. They do not notice a deletion.
   Vector<NTNode*> assigned;
};

bool isEmpty(StringTableEntry text)
{
   return !text || !*text;
}

// Team names are interned, so comparing pointers is enough. A null team and an interned "" both
// mean no team and count as equal.
bool sameTeam(StringTableEntry a, StringTableEntry b)
{
   return (isEmpty(a) && isEmpty(b)) || a == b;
}

StringTableEntry emptyTeam()
{
   return gInternTable->intern("");
}

/// The script function's answer, or "" when no script defines it.
const char* callScript(const char* name, const char* a1, const char* a2)
{
   if (!Con::functionExists(name))
      return "";
   // A null second argument selects the one-argument call; an empty string is still passed as an
   // argument.
   return a2 ? Con::executeFunction2(name, a1, a2) : Con::executeFunction1(name, a1);
}

/// The index of the source controlling a point, or -1: the smallest d / r among the sources with
/// r^2 > d^2, the first on ties. A reach of 0 or below controls nothing.
S32 chooseSource(const Vector<Source>& sources, const Point3F& point, F32& distance)
{
   S32 best = -1;
   F32 bestRatio = 0.0f;
   for (U32 i = 0; i < sources.size(); i++)
   {
      const F32 r = sources[i].reach;
      // Written as a negated comparison so that a reach that is not a number is turned away as
      // well.
      if (!(r > 0.0f))
         continue;
      const F32 d = (point - sources[i].pos).len();
      // The comparison is strict: a point exactly at the reach is not controlled.
      if (!(r * r > d * d))
         continue;
      const F32 ratio = d / r;
      // Distance counts relative to reach, so a farther source can win: at 40 of a reach of 100
      // the ratio is 0.4, which beats 30 of a reach of 50 at 0.6. The strict test keeps the
      // earlier source on a tie. The caller's distance is written only when a source is taken, so
      // it means nothing when the result is -1.
      if (best < 0 || ratio < bestRatio)
      {
         best = S32(i);
         bestRatio = ratio;
         distance = d;
      }
   }
   return best;
}

void handToOutline(const char* outlineName, const Vector<Point2F>& points)
{
   // An empty name or one that finds no object ends here without a message, so a script can
   // decline an outline by returning "".
   SimObject* outline = outlineName && *outlineName ? Sim::lookupObject(outlineName) : nullptr;
   if (outline && gCityOutlineContourHook)
      gCityOutlineContourHook(outline, points);
}

/// Each vertex moved one unit away from the average of the vertices.
Vector<Point2F> pushedOut(const Vector<Point2F>& points, Point2F& average)
{
   // The average of the unmoved points is also given to the caller, which needs it to tell the
   // outer side of an edge.
   average = averagePoint2D(points);
   Vector<Point2F> moved = points;
   for (Point2F& v : moved)
   {
      Point2F away = v - average;
      away.normalizeGuarded();
      // With the average at (0, 0), a vertex at (3, 4) has the unit direction (0.6, 0.8) and moves
      // to (3.6, 4.8).
      v += away;
   }
   return moved;
}

/// The union of the plots of the nodes and of the road lots between them, plots widened towards
/// those roads; with the fold-back check a plot whose widened outline turns back on itself is left
/// out.
PolygonSet drawLotOutline(const Vector<NTNode*>& nodes, bool foldBackCheck)
{
   const std::set<const NTNode*> members(nodes.begin(), nodes.end());
   PolygonBuilder builder;
   builder.reset();
   Vector<NTEdge*> drawnRoads;
   // Roads come first because the plots below are widened towards the roads collected here.
   for (NTNode* node : nodes)
   {
      if (!node->isRoad)
         continue;
      for (S32 i = 0; i < node->edgeCount(); i++)
      {
         NTEdge* edge = node->edge[i];
         if (!edge || !edge->edgeLot || !edge->edgeLot->hasVerts())
            continue;
         // A road between two road nodes is met from both ends and must be added only once.
         if (std::find(drawnRoads.begin(), drawnRoads.end(), edge) != drawnRoads.end())
            continue;
         // A road that leads out of the group is not drawn; both its ends have to be among the
         // nodes.
         if (!members.count(edge->getOtherNode(node)))
            continue;
         Point2F average;
         builder.addContour(pushedOut(edge->edgeLot->outline(), average), true);
         drawnRoads.push_back(edge);
      }
   }

   for (NTNode* node : nodes)
   {
      const Lot* plot = node->firstLot();
      if (!plot || !plot->hasVerts())
         continue;
      const Vector<Point2F> own = plot->outline();
      Point2F average;
      // Sides are measured on the untouched outline while the changes gather in the copy, so
      // widening one side does not shift the test of the next. Plots of road nodes get only the
      // one-unit push.
      Vector<Point2F> copied = pushedOut(own, average);
      if (!node->isRoad)
      {
         const U32 count = own.size();
         for (U32 m = 0; m < count; m++)
         {
            const Point2F a = own[m];
            const Point2F b = own[(m + 1) % count];
            const Point2F mid = (a + b) * 0.5f;
            // The perpendicular of the side, turned below to point away from the average, so the
            // order in which the outline runs does not matter. For a = (0, 0), b = (10, 0) and
            // average (5, 5) it is (0, -1), and the probe lies at (5, -6).
            Point2F n(b.y - a.y, -(b.x - a.x));
            n.normalizeGuarded();
            if (mDot(n, average - mid) > 0.0f)
               n = -n;
            const Point2F probe = mid + n * RoadWidening;
            for (NTEdge* road : drawnRoads)
               if (road->edgeLot && road->edgeLot->containsPoint(probe))
               {
                  // Both ends of the side move, so a corner between two widened sides moves twice,
                  // once along each normal. The break keeps a side from being widened again when
                  // several roads contain its probe.
                  copied[m] += n * RoadWidening;
                  copied[(m + 1) % count] += n * RoadWidening;
                  break;
               }
         }
      }
      if (foldBackCheck && hasDoubledBackVertex(copied))
         continue;
      builder.addContour(copied, true);
   }
   PolygonSet drawn;
   builder.buildPolygonSet(drawn, false, false);
   return drawn;
}
} // namespace

// Works in three passes: collect the sources, give each node to one, then draw the areas. The flag
// and team that mark a source are also the result, so sources must be collected before any node is
// changed, and the nodes controlled now are the sources of the next call.
void Network::doDistrictControl()
{
   Vector<Source> sources;
   for (S32 i = 0; i < nodeCount(); i++)
   {
      NTNode* candidate = node[i];
      if (!candidate || !candidate->isDistrictControlled)
         continue;
      Source source;
      source.node = candidate;
      source.pos = candidate->pos;
      source.team = candidate->districtControlTeam;
      // The reach comes from script for each source. Without the function, or with an answer that
      // is no number, atof gives 0 and the source controls nothing.
      source.reach = F32(std::atof(
          callScript("getTeamDistrictControlRange", isEmpty(source.team) ? "" : source.team, nullptr)));
      sources.push_back(source);
   }

   const StringTableEntry wasteland = gInternTable->intern("TeamWAS");
   for (S32 i = 0; i < nodeCount(); i++)
   {
      NTNode* candidate = node[i];
      if (!candidate)
         continue;
      F32 distance = 0.0f;
      const S32 chosen = chooseSource(sources, candidate->pos, distance);
      if (chosen < 0)
      {
         candidate->isDistrictControlled = false;
         candidate->districtControlTeam = emptyTeam();
         continue;
      }
      candidate->districtControlTeam = sources[chosen].team;
      candidate->isDistrictControlled = true;
      sources[chosen].assigned.push_back(candidate);
      // Called for each node given to a source of this team, whether or not it had the team
      // before. The pointer comparison works because both names are interned.
      if (sources[chosen].team == wasteland)
         callScript("onNewWastelandNode", cityObjectName(candidate), nullptr);
   }

   Vector<PolygonSet> districts;
   for (Source& source : sources)
   {
      if (source.assigned.empty())
         continue;
      PolygonBuilder builder;
      builder.reset();
      for (NTNode* member : source.assigned)
      {
         Vector<Point2F> square;
         // The corner is 25 units back on both axes: a node at (100, 200) gets the square from
         // (75, 175) to (125, 225).
         const F32 x = member->pos.x - DistrictHalfSquare, y = member->pos.y - DistrictHalfSquare;
         const F32 side = 2.0f * DistrictHalfSquare;
         square.push_back(Point2F(x, y));
         square.push_back(Point2F(x, y + side));
         square.push_back(Point2F(x + side, y + side));
         square.push_back(Point2F(x + side, y));
         builder.addContour(square, true);
      }
      // Earlier districts enter the build with the opposite flag to the squares, so the shape of
      // an area depends on the sources before it in node order.
      for (const PolygonSet& earlier : districts)
         builder.addPolygonSet(earlier, false);
      PolygonSet area;
      builder.buildPolygonSet(area, false, false);
      districts.push_back(area);

      const Vector<PolygonSet::ListedContour> contours = area.getContours();
      Con::normalPrintf("district control: n polies: %i.  nodesToBeHulled: %i", S32(contours.size()),
                        S32(source.assigned.size()));
      for (const PolygonSet::ListedContour& contour : contours)
      {
         if (contour.isHole || !source.node)
            continue;
         const StringTableEntry team = source.node->districtControlTeam;
         // Script is asked once for each outer contour, so a district in several separate pieces
         // can get an outline object for each.
         handToOutline(
             callScript("getNewCityDistrictOutline", cityObjectName(source.node), isEmpty(team) ? "" : team),
             contour.points);
      }
   }
}

// Unlike district control, the sources are marked by the castsShapeControl fields, which this pass
// only reads; its results go to other fields, so running it again does not turn controlled nodes
// into sources.
void Network::recalcShapeControl()
{
   Vector<Source> sources;
   for (S32 i = 0; i < nodeCount(); i++)
   {
      NTNode* candidate = node[i];
      if (!candidate || !candidate->castsShapeControl)
         continue;
      Source source;
      source.node = candidate;
      source.pos = candidate->pos;
      source.reach = candidate->castsShapeControlRange;
      source.team = candidate->castsShapeControlTeam;
      sources.push_back(source);
   }

   for (S32 i = 0; i < nodeCount(); i++)
   {
      SimObjectPtr<NTNode> candidate = node[i].get();
      if (!candidate)
         continue;
      // Kept before the team is overwritten, to tell below whether the node changed hands.
      const StringTableEntry previous = candidate->shapeControlTeam;
      F32 distance = 0.0f;
      const S32 chosen = chooseSource(sources, candidate->pos, distance);
      if (chosen >= 0)
      {
         // Strength falls evenly from 1 at the source towards 0 at its reach: 30 away with a reach
         // of 120 gives 0.75. A node no source reaches keeps its former value, so read it together
         // with isUnderShapeControl.
         candidate->shapeControlStrength = 1.0f - distance / sources[chosen].reach;
         candidate->shapeControlTeam = sources[chosen].team;
         candidate->isUnderShapeControl = true;
         sources[chosen].assigned.push_back(candidate);
      }
      else
      {
         candidate->shapeControlTeam = emptyTeam();
         candidate->isUnderShapeControl = false;
      }
      // Only a change of team is reported, not one of strength; going from null to "" is no
      // change.
      if (!sameTeam(previous, candidate->shapeControlTeam))
         Con::executeMethod0(candidate, "onShapeControlChanged");
   }

   const StringTableEntry players = gInternTable->intern("TeamPLA");
   for (Source& source : sources)
   {
      // A script answering a change may have deleted nodes; the pass draws only those left.
      Vector<NTNode*> members;
      // The walk goes over the network's present nodes and only compares addresses with the
      // assigned list, so a pointer to a deleted node is never followed.
      for (S32 i = 0; i < nodeCount(); i++)
         if (NTNode* member = node[i])
            if (std::find(source.assigned.begin(), source.assigned.end(), member) != source.assigned.end())
               members.push_back(member);
      if (members.empty() || !source.node)
         continue;
      // The area is worked out before the outline scripts run for this source, so the loop below
      // needs only the finished contours and the guarded source node.
      const PolygonSet area = drawLotOutline(members, true);
      for (const PolygonSet::ListedContour& contour : area.getContours())
      {
         if (contour.isHole || !source.node)
            continue;
         if (source.node->shapeControlTeam == players)
            Con::normalPrintf("Poly nverts: %i", S32(contour.points.size()));
         const StringTableEntry team = source.node->castsShapeControlTeam;
         handToOutline(
             callScript("getNewCityShapeOutline", cityObjectName(source.node), isEmpty(team) ? "" : team),
             contour.points);
      }
   }
}

// Gathers the nodes around the centre, reports each to script, then outlines the lots of those
// still present.
void Network::createShapeRegionForNode(NTNode& centre)
{
   // Unset, the size is 0, and as the distance must be less than it, not even the centre node
   // qualifies and nothing is drawn.
   const S32 radius = Con::readIntVariable("$incursionRegionSize", 0);
   Vector<NTNode*> region;
   for (S32 i = 0; i < nodeCount(); i++)
   {
      NTNode* candidate = node[i];
      if (candidate && (candidate->pos - centre.pos).len() < F32(radius))
         region.push_back(candidate);
   }
   // Guarded pointers taken before the scripts run; the region is rebuilt from those that have not
   // turned null, so that the lots are read only from nodes still alive.
   Vector<SimObjectPtr<NTNode>> kept;
   for (NTNode* member : region)
      kept.push_back(member);
   for (NTNode* member : region)
      callScript("addShapeRegionNode", cityObjectName(member), nullptr);
   region.clear();
   for (NTNode* member : kept)
      if (member)
         region.push_back(member);
   if (region.empty())
      return;
   // Drawn without the fold-back check, so a plot whose widened outline turns back on itself stays
   // in. Script is asked for a new outline for each contour that is not a hole.
   for (const PolygonSet::ListedContour& contour : drawLotOutline(region, false).getSmallContours())
      if (!contour.isHole)
         handToOutline(Con::functionExists("getNewShapeRegionOutline")
                           ? Con::executeFunction0("getNewShapeRegionOutline")
                           : "",
                       contour.points);
}

// --- script face -------------------------------------------------------------------------------------------

ConsoleMethod(Network, doDistrictControl, void, 2, 2, "")
{
   object->doDistrictControl();
}

ConsoleMethod(Network, recalcShapeControl, void, 2, 2, "")
{
   object->recalcShapeControl();
}

ConsoleMethod(Network, createShapeRegionForNode, void, 3, 3, "")
{
   // The argument may name something that is no NTNode or does not exist; both give null and the
   // error below.
   NTNode* centre = Sim::lookupObjectOf<NTNode>(argv[2]);
   if (!centre)
   {
      Con::errorPrintf("Network::createShapeRegionForNode - no node called %s", argv[2]);
      return;
   }
   object->createShapeRegionForNode(*centre);
}
