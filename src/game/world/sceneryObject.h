#pragma once

// A prop placed in the level. It names an entry of the match's scenery database by index; its
// outline, placed in the world, is the polygon set that casts and movement test.

#include "game/world/objectBase.h"
#include "game/world/polygonSet.h"

class SceneryObject : public ObjectBase
{
   typedef ObjectBase Parent;

public:
   SceneryObject();

   /// A blast takes the prop out of play: it leaves the terrain grid's cells, is flagged destroyed
   /// and inactive, and (on a real tick of the main thread) the script "spawnSceneryExplosion" shows
   /// it breaking.
   void detonateByExplosion(GameExplosion* explosion, SegmentHit* hit, TurnState* state) override;
   void write(Stream& stream) const override;
   bool read(Stream& stream, S32 version) override;
   bool containsPoint(const Point2F& point) const override;
   bool withinRadius(const Point2F& point, F32 radius, SegmentHit& hit) override;
   bool intersectSegment(const Point2F& from, const Point2F& to, SegmentHit& hit) override;
   void rebuildGeometry() override { rebuildCollision(); }
   void copyTo(ObjectBase* other) const override;
   /// Places this frame's instance of the entry's prefab type at the object; nothing for a
   /// destroyed object, nor for one in fog outside the editor: the display's body
   /// (smUpdateDisplayHook), nothing without a display.
   void updateDisplay() override;
   static inline void (*smUpdateDisplayHook)(SceneryObject& object) = nullptr;
   void renderMinimap() override { updateDisplay(); }
   void getOutlinePoints(Vector<Point2F>& points) override;
   bool usesBaseSegmentTest() const override { return false; }

   /// Places an outline given in the object's own coordinates: rotated, scaled and moved to the
   /// position, then built into the polygon set; the world rectangle follows the set. A failed
   /// build leaves a 5 by 5 box with no polygons (and a warning).
   void buildCollisionFrom(const Vector<Point2F>& localOutline);
   /// Rebuilds the collision from the entry's outline; without an entry or an outline the object is
   /// see-through with a 10 by 10 box around its position.
   void rebuildCollision();
   /// Gives an entry without an outline a small default one, then rebuilds the collision.
   void ensureOutline();
   /// The object's entry in the match's scenery database; null for an index outside it.
   struct SceneryEntry* getEntry() const;
   bool isSeeThrough() const { return seeThrough; }

   S32 sceneryIndex = 0;
   bool seeThrough = true;
   PolygonSet outlinePolygons;
   Vector<Point2I> occupiedCells;
   bool visited = false;
};
