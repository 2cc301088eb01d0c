/*
 * Derives a lot's geometry from its vertex list and answers containment and overlap questions
 * about it. init computes the centre, the bounds and the trigger, which triggerContains and
 * printTrigger then read, so it has to run again after the vertices change. getArea, containsPoint
 * and intersectsRect work from the vertices on every call and do not need init. calcIsWeirdShape
 * and calcMaxInternalRect store their results in fields, which stay as they were until the next
 * call. The console methods at the end forward to these members.
 */
#include "game/levelgen/lot.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/levelPreparation.h"
#include "game/world/angleGeometry.h"
#include "game/world/polygonBuilder.h"
#include "game/world/polygonSet.h"
#include "math/mathTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

IMPLEMENT_CONOBJECT(Lot);
SIM_REF_TYPE(Lot);
DefineSimCreateExport(Lot);

namespace
{
/// Probes of the inner-rectangle search run this far from an edge.
const F32 ProbeLength = 200.0f;
/// Below this area a lot is too small to build on comfortably.
const F32 WeirdArea = 98.0f;
/// A corner sharper than this (degrees) makes a lot awkward.
const F32 WeirdCorner = 31.0f;
} // namespace

// The centre, bounds, trigger, edge neighbours and outlineReversed are not registered here, so
// scripts cannot set them as fields.
void Lot::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Lot);
   registerFieldElements("vert", TypePoint2F, Offset(vert, Lot), MaxVerts);
   registerField("nVerts", TypeS32, Offset(nVerts, Lot));
   registerField("height", TypeF32, Offset(height, Lot));
   registerField("maxRectEdgeId", TypeS32, Offset(maxRectEdgeId, Lot));
   registerField("maxRectX", TypeF32, Offset(maxRectX, Lot));
   registerField("maxRectY", TypeF32, Offset(maxRectY, Lot));
   registerField("isWeirdShape", TypeBool, Offset(isWeirdShape, Lot));
   registerField("isRoadLot", TypeBool, Offset(isRoadLot, Lot));
   registerField("isLandLocked", TypeBool, Offset(isLandLocked, Lot));
   // Scripts reach the first 8 of the 16 wall flags; the constructor sets the others to true as
   // well.
   registerFieldElements("renderEdgeWallForLevelGen", TypeBool, Offset(renderEdgeWallForLevelGen, Lot),
                         ScriptWallFlags);
}

Lot::Lot()
{
   // Walls are on by default. shouldWriteField relies on this when it leaves true flags out.
   for (bool& flag : renderEdgeWallForLevelGen)
      flag = true;
}

Lot::~Lot()
{
   // The lot owns its trigger; deleting null is fine for a lot that never ran init.
   delete trigger;
}

S32 Lot::vertCount() const
{
   // nVerts is a script field and can hold any number, while vert has 16 entries: -3 reads as 0
   // and 40 as 16. Loops over vert use this count, not nVerts.
   return nVerts < 0 ? 0 : (nVerts > MaxVerts ? MaxVerts : nVerts);
}

Vector<Point2F> Lot::outline() const
{
   Vector<Point2F> points;
   for (S32 i = 0; i < vertCount(); i++)
      points.push_back(vert[i]);
   return points;
}

void Lot::init()
{
   const S32 count = vertCount();
   // The centre is the mean of the vertices, not the centroid of the area, so closely spaced
   // vertices pull it towards them.
   centre = Point2F(0.0f, 0.0f);
   for (S32 i = 0; i < count; i++)
      centre += vert[i];
   if (count > 0)
      centre *= 1.0f / F32(count);

   // The box starts with no size at the first vertex and grows. Starting from (0, 0) would wrongly
   // include the origin.
   bounds = RectF(count > 0 ? vert[0] : Point2F(0.0f, 0.0f), Point2F(0.0f, 0.0f));
   for (S32 i = 1; i < count; i++)
   {
      const Point2F& v = vert[i];
      if (v.x < bounds.point.x)
      {
         // The extent must grow before the corner moves, so that the far side stays put: corner
         // 10, extent 20 and a vertex at 4 give extent 26 and corner 4, still ending at 30.
         bounds.extent.x += bounds.point.x - v.x;
         bounds.point.x = v.x;
      }
      else if (v.x > bounds.point.x + bounds.extent.x)
         bounds.extent.x = v.x - bounds.point.x;
      if (v.y < bounds.point.y)
      {
         bounds.extent.y += bounds.point.y - v.y;
         bounds.point.y = v.y;
      }
      else if (v.y > bounds.point.y + bounds.extent.y)
         bounds.extent.y = v.y - bounds.point.y;
   }

   if (count >= 3)
   {
      // A second init replaces the trigger, so a pointer to the earlier one must not be kept.
      delete trigger;
      trigger = createTrigger();
   }
}

F32 Lot::getArea() const
{
   const S32 count = vertCount();
   F32 sum = 0.0f;
   for (S32 i = 0; i < count; i++)
   {
      const Point2F& a = vert[i];
      const Point2F& b = vert[(i + 1) % count];
      // Shoelace sum, whose sign depends on the winding. The square (0,0), (10,0), (10,10), (0,10)
      // sums to -200, and the absolute half is 100.
      sum += b.x * a.y - a.x * b.y;
   }
   return std::fabs(sum * 0.5f);
}

void Lot::calcIsWeirdShape()
{
   isWeirdShape = false;
   // An empty lot has area 0 and so counts as weird; an area of exactly 98 goes on to the corner
   // test.
   if (getArea() < WeirdArea)
   {
      isWeirdShape = true;
      return;
   }
   const S32 count = vertCount();
   for (S32 i = 0; i < count; i++)
   {
      const Point2F& corner = vert[(i + 1) % count];
      // Both vectors point away from the corner, so a straight run of vertices measures 180
      // degrees and a spike close to 0.
      Point2F toPrevious = vert[i] - corner;
      Point2F toNext = vert[(i + 2) % count] - corner;
      if (GameMath::angleBetween2D(toPrevious, toNext) < WeirdCorner)
      {
         isWeirdShape = true;
         return;
      }
   }
}

void Lot::calcMaxInternalRect()
{
   maxRectEdgeId = -1;
   maxRectX = 0.0f;
   maxRectY = 0.0f;
   const S32 count = vertCount();
   for (S32 i = 0; i < count; i++)
   {
      const Point2F a = vert[i];
      const Point2F b = vert[(i + 1) % count];
      const Point2F d = b - a;
      const F32 length = d.len();
      Point2F u = d;
      u.normalizeGuarded();
      // The probes go to one side, set by the vertex order: an edge running towards +x probes
      // towards -y. They enter the lot only if the outline winds to match.
      Point2F n(d.y, -d.x);
      n.normalizeGuarded();
      // Starting one unit in from each end keeps the probes off the neighbouring edges that meet
      // at the corners.
      const Point2F p1 = a + u;
      const Point2F p2 = b - u;
      for (S32 j = 0; j < count; j++)
      {
         if (j == i)
            continue;
         const Point2F c = vert[j];
         const Point2F e = vert[(j + 1) % count];
         F32 t1, s1, t2, s2;
         if (!GameMath::segmentsCross2D(p1, p1 + n * ProbeLength, c, e, t1, s1) ||
             !GameMath::segmentsCross2D(p2, p2 + n * ProbeLength, c, e, t2, s2))
            continue;
         // The crossing parameter is a fraction of the probe: 0.05 means a depth of 10. The
         // shorter probe limits the rectangle.
         const F32 depth = ProbeLength * std::min(t1, t2);
         // Candidates compare by their shorter side, so 15 by 12 beats 30 by 10. A tie keeps the
         // earlier edge.
         if (std::min(depth, length) > std::min(maxRectX, maxRectY))
         {
            maxRectX = length;
            maxRectY = depth;
            maxRectEdgeId = i;
         }
         break;
      }
   }
}

bool Lot::intersectsRect(const RectF& rect) const
{
   if (!hasVerts())
      return false;
   const Point2F& v = vert[0];
   if (!(rect.point.x - 50.0f <= v.x && v.x < rect.point.x + rect.extent.x + 50.0f &&
         rect.point.y - 50.0f <= v.y && v.y < rect.point.y + rect.extent.y + 50.0f))
      return false;
   // Built from the current vertices and never handed to an encounter, so it is deleted here.
   GameTrigger* temporary = createTrigger();
   const bool overlaps = temporary->overlapsRect(rect);
   delete temporary;
   return overlaps;
}

GameTrigger* Lot::createTrigger() const
{
   return new GameTrigger("", outline());
}

bool Lot::containsPoint(const Point2F& point) const
{
   PolygonBuilder builder;
   builder.reset();
   builder.addContour(outline(), true);
   PolygonSet set;
   builder.buildPolygonSet(set, false, false);
   return set.containsPoint(point);
}

bool Lot::triggerContains(const Point2F& point) const
{
   // Answers false until init has built a trigger.
   if (!trigger)
      return false;
   // One unit of slack: the trigger's polygon set is rounded to the clipper's grid.
   if (point.x < bounds.point.x - 1.0f || point.y < bounds.point.y - 1.0f ||
       point.x > bounds.point.x + bounds.extent.x + 1.0f || point.y > bounds.point.y + bounds.extent.y + 1.0f)
      return false;
   return trigger->containsPoint(point);
}

void Lot::printTrigger() const
{
   if (trigger)
      trigger->dumpVerts();
}

bool Lot::shouldWriteField(StringTableEntry fieldName, const char* value)
{
   if (!Parent::shouldWriteField(fieldName, value))
      return false;
   if (strcasecmp(fieldName, "vert") == 0)
   {
      // Unused vertices are (0, 0); any other vertex, (0, 0.5) among them, is kept.
      float x = 1.0f, y = 1.0f;
      // Both numbers must parse before a vertex can be left out; a value that does not read as two
      // floats is written.
      return !(std::sscanf(value, "%f %f", &x, &y) == 2 && x == 0.0f && y == 0.0f);
   }
   if (strcasecmp(fieldName, "renderEdgeWallForLevelGen") == 0)
      return !LevelPrep::boolArgument(value);
   return true;
}

// --- script face -------------------------------------------------------------------------------------------

ConsoleMethod(Lot, init, void, 2, 2, "")
{
   object->init();
}

ConsoleMethod(Lot, getArea, F32, 2, 2, "")
{
   return object->getArea();
}

ConsoleMethod(Lot, calcIsWeirdShape, void, 2, 2, "")
{
   object->calcIsWeirdShape();
}

ConsoleMethod(Lot, calcMaxInternalRect, void, 2, 2, "")
{
   object->calcMaxInternalRect();
}

ConsoleMethod(Lot, intersectsRect, bool, 6, 6, "")
{
   // The arguments are x, y, width and height, in that order.
   return object->intersectsRect(RectF(LevelPrep::floatArgument(argv[2]), LevelPrep::floatArgument(argv[3]),
                                       LevelPrep::floatArgument(argv[4]), LevelPrep::floatArgument(argv[5])));
}

ConsoleMethod(Lot, printTrigger, void, 2, 2, "")
{
   object->printTrigger();
}
