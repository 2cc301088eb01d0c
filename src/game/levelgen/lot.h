#pragma once

// A lot: the polygon of one plot of the city (a building plot, a road surface or an open area), with
// the facts building placement and the level generator need: area, an awkward-shape flag, the largest
// rectangle standing on one of its edges, the lot across each edge and whether a wall runs along it.
// init builds a zone from the outline for containment and overlap tests.

#include "console/simObject.h"
#include "math/mPoint2.h"
#include "math/mRect.h"

class GameTrigger;
class PolygonSet;

class Lot : public SimObject
{
   typedef SimObject Parent;

public:
   enum
   {
      MaxVerts = 16,
      ScriptWallFlags = 8,
   };

   DECLARE_CONOBJECT(Lot);
   static void initPersistFields();
   Lot();
   ~Lot() override;

   /// nVerts clamped to 0..16.
   S32 vertCount() const;
   bool hasVerts() const { return vertCount() > 0; }
   /// The used vertices in order.
   Vector<Point2F> outline() const;

   /// Centre, bounds and (with at least 3 vertices) a new trigger.
   void init();
   F32 getArea() const;
   void calcIsWeirdShape();
   void calcMaxInternalRect();
   bool intersectsRect(const RectF& rect) const;
   /// A new unnamed zone through the used vertices; the caller owns it.
   GameTrigger* createTrigger() const;
   /// Whether the outline holds the point (a polygon set built for the call).
   bool containsPoint(const Point2F& point) const;
   /// The trigger's test, after the bounds (a point outside them is outside the trigger).
   bool triggerContains(const Point2F& point) const;
   void printTrigger() const;
   bool shouldWriteField(StringTableEntry fieldName, const char* value) override;

   Point2F centre = Point2F(0.0f, 0.0f);
   bool isRoadLot = false;
   bool isLandLocked = false;
   GameTrigger* trigger = nullptr;
   RectF bounds;
   F32 height = -1.0f;
   S32 nVerts = 0;
   Point2F vert[MaxVerts];
   SimObjectPtr<Lot> edgeNeighbour[MaxVerts];
   bool renderEdgeWallForLevelGen[MaxVerts];
   S32 maxRectEdgeId = -1;
   F32 maxRectX = 0.0f;
   F32 maxRectY = 0.0f;
   bool isWeirdShape = false;
   /// Set by the level generator when it reversed the outline to build a zone from it.
   bool outlineReversed = false;
};
