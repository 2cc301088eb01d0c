#pragma once

// Gambit areas: map areas that change whom a unit engages. A focus gambit makes the unit attend to
// enemies inside the areas, an ignore gambit makes it disregard them. The gambit orders hold a list
// of areas; a unit executing one takes a copy of the list.
//
// Stored form (inside the gambit orders' records): S32 area count, then per area S32 point count
// (at most 8) and that many F32 x, F32 y.

#include "core/util/vector.h"
#include "game/world/polygonSet.h"
#include "math/mPoint2.h"

class Stream;

struct GambitArea
{
   static const S32 kMaxPoints = 8;

   /// Rebuilds the polygons from the points (through an unnamed zone with the points as outline).
   void rebuildPolygons();

   Point2F points[kMaxPoints];
   S32 pointCount = 0;
   /// False for the pending hover cell of the gambit view, true for an area in a list.
   bool committed = false;
   bool highlighted = false;
   PolygonSet polygons;
};

struct GambitAreaList
{
   void write(Stream& stream) const;
   /// Reads the stored form, replacing the areas; false when the record is damaged (a count that does
   /// not fit, an area of more than 8 points, a coordinate that is not a number).
   bool read(Stream& stream);
   /// Shows every area as a zone volume for this frame, as the gambit view shows its areas (a
   /// highlighted one in its own look): the display's body (game/display/gambitViewDisplay.cpp,
   /// smDrawHook), nothing without a display.
   void draw() const;
   static inline void (*smDrawHook)(const GambitAreaList& list) = nullptr;

   Vector<GambitArea> areas;
   /// A list the gambit view keeps with the areas: copied along with them, never stored.
   Vector<S32> viewList;
};
