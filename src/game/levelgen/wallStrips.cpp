// Wall strips and the joints between them. A strip registers each of its two ends at its endpoint
// node; the second end on a side of a node builds the joint: a hairpin closes across the ends, a
// corner is filled out to where the two outer sides meet (bevelled below 88 degrees).

#include "game/levelgen/wallStrips.h"

#include "core/util/vector.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/complexRecurse.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/levelgen/levelGenSettings.h"
#include "game/world/angleGeometry.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"

#include <cmath>

void EndpointNode::addStripEnd(S32 side, S32 stripId, const Point2F& a, const Point2F& b, const Point2F& c,
                               const Point2F& d)
{
   // An end that does not fit is dropped without notice and the count stays as it was;
   // registerStripEnd relies on that to tell whether the end was taken.
   if (side < 0 || side > 1 || sideCount[side] >= kMaxStripEnds)
      return;
   const S32 k = sideCount[side]++;
   sideStripIds[side][k] = stripId;
   sideA[side][k] = a;
   sideB[side][k] = b;
   sideC[side][k] = c;
   sideD[side][k] = d;
}

using namespace GameMath;

using LevelGen::perpendicular2D;

namespace
{
// A curtain type of 0 leaves the wall's own curtain value alone. eraseExempt ends up in the wall's
// keep field.
void pushWall(Encounter& encounter, Vector<Point2F> outline, bool isLow, S32 curtainType, bool noFog,
              bool eraseExempt)
{
   WallBase* wall = new WallBase(isLow, 0);
   wall->setOutline(outline);
   if (curtainType != 0)
      wall->curtain = U8(curtainType);
   wall->noFog = noFog;
   wall->keep = eraseExempt;
   encounter.terrain->walls.push_back(wall);
}

/// Notes the strip end at the node and, when it is the second on that side, builds the joint.
void registerStripEnd(ScriptEncounter& script, S32 nodeId, S32 side, S32 stripId, const Point2F& a,
                      const Point2F& b, const Point2F& c, const Point2F& d)
{
   Vector<EndpointNode>& nodes = levelGenStateOf(script).endpointNodes;
   // Callers pass -1 for an end that is to stay unjoined.
   if (nodeId < 0 || U32(nodeId) >= nodes.size())
      return;
   EndpointNode& node = nodes[U32(nodeId)];
   const S32 before = node.sideCount[side];
   node.addStripEnd(side, stripId, a, b, c, d);
   // Comparing the count before and after makes the joint exactly once, on the step from one end
   // to two. Later ends are stored but build nothing.
   if (before == 1 && node.sideCount[side] == 2)
      LevelGen::buildStripJoint(*script.getEncounter(), node, side);
}
} // namespace

namespace LevelGen
{
// Expects the corners in the order the strip builders give: b and c lie at the node, a and d
// further back, so a to b and d to c both run along the strip towards the node.
void buildStripJoint(Encounter& encounter, const EndpointNode& node, S32 side)
{
   if (node.sideCount[side] < 2)
      return;
   const Point2F* a = node.sideA[side];
   const Point2F* b = node.sideB[side];
   const Point2F* c = node.sideC[side];
   const Point2F* d = node.sideD[side];
   Point2F u0 = guardedUnit(b[0] - a[0]);
   Point2F u1 = guardedUnit(b[1] - a[1]);
   // Both directions point into the node, so 0 degrees means strips lying side by side, 90 a
   // square corner and 180 a wall that carries straight on.
   const F32 angle = angleBetween2D(u0, u1);

   Vector<Point2F> joint;
   if (angle < 30.0f)
   {
      joint.push_back(b[0]);
      joint.push_back(b[1]);
      joint.push_back(c[0]);
      joint.push_back(c[1]);
   }
   else
   {
      const Point2F mean[2] = {(a[0] + b[0] + c[0] + d[0]) * 0.25f, (a[1] + b[1] + c[1] + d[1]) * 0.25f};
      Point2F p[2];
      Point2F q[2];
      Point2F inner[2];
      for (S32 k = 0; k < 2; k++)
      {
         const Point2F& other = mean[1 - k];
         // Of the two corners at the node, the one nearer the other strip's middle is the inner
         // one. The long side through the other corner, from p to q, is the outer side to be
         // extended; a tie makes b the inner corner.
         if ((b[k] - other).len() <= (c[k] - other).len())
         {
            p[k] = d[k];
            q[k] = c[k];
            inner[k] = b[k];
         }
         else
         {
            p[k] = a[k];
            q[k] = b[k];
            inner[k] = c[k];
         }
      }
      const Point2F dir0 = guardedUnit(q[0] - p[0]);
      const Point2F dir1 = guardedUnit(q[1] - p[1]);
      F32 t = 0.0f;
      F32 s = 0.0f;
      // The outer sides are followed for 1500 units, counted from the far corner p and so
      // including the strip's own side. If they do not cross, as with parallel sides, no joint is
      // made.
      if (!segmentsCross2D(p[0], p[0] + dir0 * 1500.0f, p[1], p[1] + dir1 * 1500.0f, t, s))
         return;
      const Point2F x = p[0] + dir0 * (1500.0f * t);
      joint.push_back(q[0]);
      // A sharp corner would throw its tip far out, so below 88 degrees the tip is pulled back
      // halfway: q at (0, 0) and a crossing at (40, 0) give (20, 0).
      joint.push_back(angle >= 88.0f ? x : (q[0] + x) * 0.5f);
      joint.push_back(q[1]);
      joint.push_back(inner[0]);
      joint.push_back(inner[1]);
   }
   // The point order depends on which strip was registered first and which way the corner turns,
   // so the winding has to be settled here.
   if (!isPositiveWinding(joint))
      reversePoints(joint);
   // The joint takes just its height from the strips; their curtain, fog and erase settings are
   // not passed on.
   pushWall(encounter, joint, side == 1, 0, false, false);
}

void addWallBetween(ScriptEncounter& script, const Point2F& start, const Point2F& end, F32 width, bool isLow,
                    S32 edgeId, S32 startNode, S32 endNode, S32 curtainType, bool sideOffset,
                    const WallEdgeRecord* edge, const LevelGenSettings* settings, bool noFog,
                    bool eraseExempt)
{
   if (settings && edge)
   {
      // A strip left out here also registers no ends, so its neighbours find nothing to join at
      // that node. Without both settings and edge, the strip is always laid straight.
      if ((settings->noInternalWalls && edge->type == WallEdgeInternal) ||
          (settings->noRoomFoyerWalls && edge->type == WallEdgeFoyer))
         return;
      if (settings->angledWalls && edge->type == WallEdgeFoyer && !isLow)
      {
         addAngledWallBetween(script, start, end, width, isLow, edgeId, startNode, endNode, curtainType,
                              sideOffset, edge, settings, noFog, eraseExempt);
         return;
      }
   }
   const Point2F h = perpendicular2D(start, end) * (width / 2.0f);
   const S32 side = sideOffset && edge ? edge->side : 0;
   Vector<Point2F> outline;
   // From (0, 0) to (100, 0) with width 10, h is (0, -5): side 2 covers y from 0 to -5, side 1
   // from 0 to 5, and a centred strip both. An offset strip is thus half as thick as a centred
   // one.
   if (side == 2)
      outline = {start, start + h, end + h, end};
   else if (side == 1)
      outline = {start - h, start, end, end - h};
   else
      outline = {start - h, start + h, end + h, end - h};

   // The strip goes in first; a joint its ends complete follows it.
   pushWall(*script.getEncounter(), outline, isLow, curtainType, noFog, eraseExempt);
   // Low and high strips are kept apart at a node, so a joint forms only between two of the same
   // height.
   const S32 stripSide = isLow ? 1 : 0;
   // Both calls start at a far corner and go round the outline, which puts the two corners at the
   // node in the b and c places that buildStripJoint needs.
   registerStripEnd(script, startNode, stripSide, edgeId, outline[3], outline[0], outline[1], outline[2]);
   registerStripEnd(script, endNode, stripSide, edgeId, outline[1], outline[2], outline[3], outline[0]);
}

void addAngledWallBetween(ScriptEncounter& script, const Point2F& start, const Point2F& end, F32 width,
                          bool isLow, S32 edgeId, S32 startNode, S32 endNode, S32 curtainType, bool,
                          const WallEdgeRecord* edge, const LevelGenSettings*, bool noFog, bool eraseExempt)
{
   const Point2F n = perpendicular2D(start, end);
   // Without an edge, or on a side other than 1, the bulge goes against the right-hand normal.
   const Point2F bulge = edge && edge->side == 1 ? n : -n;
   const F32 amplitude = 15.0f * rampFraction((end - start).len(), 20.0f, 150.0f);
   Point2F centre[8];
   for (S32 i = 0; i < 8; i++)
   {
      const F32 fraction = F32(i) / 7.0f;
      // The sine is zero at both ends, so the curve still meets start and end. Points 3 and 4
      // stand out furthest, at about 0.97 of the amplitude.
      centre[i] = start + (end - start) * fraction + bulge * (std::sin(kGamePi * fraction) * amplitude);
   }
   const Point2F half = bulge * (width / 2.0f);
   Vector<Point2F> outline;
   // Points 0 to 7 follow the bulging side and 8 to 15 come back along the other, so points i and
   // 15 - i face each other. The corner indices below depend on this.
   for (S32 i = 0; i < 8; i++)
      outline.push_back(centre[i] + half);
   for (S32 i = 7; i >= 0; i--)
      outline.push_back(centre[i] - half);

   pushWall(*script.getEncounter(), outline, isLow, curtainType, noFog, eraseExempt);
   const S32 stripSide = isLow ? 1 : 0;
   // Hands over just the curve's first and last segments, so a joint follows the direction in
   // which the curve reaches the node.
   registerStripEnd(script, startNode, stripSide, edgeId, outline[14], outline[15], outline[0], outline[1]);
   registerStripEnd(script, endNode, stripSide, edgeId, outline[6], outline[7], outline[8], outline[9]);
}
} // namespace LevelGen
