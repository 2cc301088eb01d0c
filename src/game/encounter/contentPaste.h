#pragma once

// What a content paste leaves for the level generator in the ScriptEncounter it is given: the zones
// it placed, which template unit became which new unit, and the plan points of template units left
// behind that lay inside the pasted zone. Source encounters are named by their serial, never by
// their address.

#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "platform/types.h"

class Encounter;
class GameTrigger;
class ObjectBase;

/// Whether the zone's origin, scale, rotation, box and outline are all finite numbers: template
/// zones come from files, and one that is not takes no part in a paste.
bool zoneHasFiniteGeometry(const GameTrigger& zone);

/// A unit a paste copied: from which encounter and unit id to which new unit id.
struct PastedUnitId
{
   U32 sourceEncounter = 0;
   S32 sourceUnitId = 0;
   S32 newUnitId = 0;
};

/// A plan point of a unit that stayed in its template while the region around it was pasted: where
/// the point went. An edge's waypoint (isOrder 0) or an order's target (isOrder 1, with the stack and
/// the order's index).
struct MetaPlanMove
{
   U32 sourceEncounter = 0;
   S32 unitId = 0;
   S32 reserved = -1;
   S32 planIndex = 0;
   S32 edgeIndex = 0;
   Point2F newPoint;
   U8 isOrder = 0;
   S32 stackIndex = 0;
   S32 orderIndex = 0;
};

struct ContentPasteRecords
{
   /// The serials of the zones the last paste placed, in placement order (a zone may since have
   /// been deleted: look it up by serial).
   Vector<S32> lastPastedTriggers;
   /// Appended by every paste, never cleared by one.
   Vector<PastedUnitId> pastedUnitIdMap;
   /// Appended by every paste; cleared when the meta-mission work starts.
   Vector<MetaPlanMove> metaPlanMoves;
};

/// The outlines of an encounter's walls and objects as a zone's containment test reads them, worked
/// out once for a search that measures many windows over content that does not change meanwhile,
/// each with its bounding box: a window whose box leaves out a corner of that box cannot hold the
/// outline, and most windows are refused without another look at the outline.
class ContentOutlines
{
public:
   void build(Encounter& source);
   /// What zone.containsObject(object, false) answers for the walls (kind 0) or objects (kind 1)
   /// entry at the index; objects the outlines do not hold at that place are asked directly.
   bool zoneHolds(const GameTrigger& zone, U32 kind, U32 index, ObjectBase& object) const;

private:
   struct Entry
   {
      ObjectBase* object = nullptr;
      /// Whether the test reads the outline (not the rectangle or the position) and the box applies.
      bool outline = false;
      bool boxed = false;
      F32 minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
      Vector<Point2F> points;
   };
   void add(Vector<Entry>& list, ObjectBase& object);
   Vector<Entry> mEntries[2];
};
