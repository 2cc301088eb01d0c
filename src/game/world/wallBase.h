#pragma once

// A wall of the level: a closed outline of straight or curved control edges, placed, rotated and
// scaled in game coordinates; a low wall lets sight pass over it. World edges are the outline in
// world space, built from the control edges (curves split into pieces) for casts and tests.

#include "game/world/objectBase.h"
#include "game/world/polygonSet.h"

class WallBase;

struct WallControlEdge
{
   Point2F start;
   Point2F end;
   Point2F control1;
   Point2F control2;
   U8 subdivisions = 8;
   U8 flag = 0;

   bool isStraight() const { return control1 == start && control2 == end; }
};

struct WallWorldEdge
{
   Point2F start;
   Point2F end;
   Point2F control1;
   Point2F control2;
   U8 curvePiece = 0;
   U8 seeThrough = 0;
};

/// What the wall clipper reads of a wall after its world edges are built.
struct WallClipRecord
{
   WallBase* wall = nullptr;
   S32 firstEdge = 0;
   S32 edgeCount = 0;
   bool consumed = false;
   U16 groupKey = 0;
};

class WallBase : public ObjectBase
{
   typedef ObjectBase Parent;

public:
   WallBase(bool isLow = false, U8 curtainType = 0);
   ~WallBase() override;

   // ObjectBase operations of walls.
   void updateWorldRect() override;
   void bakeTransform() override;
   bool containsPoint(const Point2F& point) const override;
   bool withinRadius(const Point2F& point, F32 radius, SegmentHit& hit) override;
   bool intersectSegment(const Point2F& from, const Point2F& to, SegmentHit& hit) override;
   void copyTo(ObjectBase* other) const override;
   void getGamePoints(Vector<Point2F>& points) override;
   void getOutlinePoints(Vector<Point2F>& points) override;
   bool usesBaseSegmentTest() const override { return false; }

   void getEdgePoints(Vector<Point2F>& points);
   MatrixF getTransform() const;
   bool buildWorldEdges(WallClipRecord* record = nullptr);
   bool buildWorldEdgesCoarse(WallClipRecord* record = nullptr);
   bool isSeeThrough() const { return lowWall && !seeThroughOff; }
   void setOutline(const Vector<Point2F>& points);
   void makeRectangleOutline();
   bool isInStorageOrientation() const;
   void reverseOutline();
   void reverseEdgeOrder() { reverseOutline(); }

   /// The wall record of encounter files.
   void writeWall(Stream& stream) const;
   /// Reads a wall record; false when the stream fails or the edge count is out of bounds.
   bool readWall(Stream& stream);

   bool lowWall = false;
   bool recordFlag1 = false;
   bool clipExcluded = false;
   U8 curtain = 0;
   bool recordFlag2 = false;
   bool recordFlag3 = false;
   bool seeThroughOff = false;
   S32 recordNumber = 14;
   bool isDoor = false;
   bool isOpen = false;
   bool uncuttable = false;
   bool keep = false;
   /// Set by the level generator on walls that fog never hides.
   bool noFog = false;
   /// The kind of building edge the level generator raised the wall for; -1 for other walls.
   S32 levelGenEdgeType = -1;
   /// Fog state: a wall that stands only while its fog is locked, a wall at a fog's edge, and what
   /// the fog pass last decided (on a border between fogs, drawn state 0, 2 or 3, edge shown, open).
   bool isFogWall = false;
   bool fogEdgeWall = false;
   bool onFogBorder = false;
   S32 fogRenderState = 0;
   bool fogEdgeShown = false;
   bool fogWallOpen = false;
   bool fogPassSpare = false;
   bool isCutPiece = false;
   bool visited = false;
   S32 linkIndex = -1;
   F32 displayValue = 0.0f;
   Vector<Point2I> cells;
   Vector<WallControlEdge> controlEdges;
   Vector<WallWorldEdge> worldEdges;
   PolygonSet polygon;
   WallBase* mergeParent = nullptr;

private:
   bool buildEdges(bool coarse, WallClipRecord* record);
   void ensureWorldEdges() const;
};

/// Module settings shared by every wall.
extern F32 gWallEdgeWidth;
extern F32 gWallHeight;
extern F32 gLowWallHeight;
extern F32 gWallOutlineOffset;
