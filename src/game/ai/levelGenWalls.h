#pragma once

// The wall pieces the level generator puts between its rooms: one edge, given as a centre line from
// a to b with a thickness, becomes a wall with a closed outline; the wall's ends are listed with the
// rooms on either side and the wall joins the encounter. A straight piece is a quadrilateral, an
// angled one a shallow sine-shaped bulge of 16 points.

#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "platform/types.h"

#include <functional>

class Encounter;

/// One wall end listed with a room side: the edge value and four outline points.
struct LevelGenWallEnd
{
   S32 edge = 0;
   Point2F points[4];
};

/// A room of the generator as the wall pieces see it: per side its wall ends and a state.
struct LevelGenRoom
{
   Vector<LevelGenWallEnd> wallEnds[2];
   S32 sideState[2] = {0, 0};
};

/// The settings of the building generator that the wall pieces read (until they read the script object).
struct LevelGenWallSettings
{
   bool angledWalls = false;
   bool noInternalWalls = false;
   bool noRoomFoyerWalls = false;
};

/// The style of the edge a piece is made for: shapes 1 and 2 put the thickness on one side; kind 0
/// is an internal edge, kind 1 a foyer edge.
struct LevelGenEdgeStyle
{
   S32 shape = 0;
   S32 kind = 0;
};

class LevelGenWalls
{
public:
   /// Runs when a room side in state 2 has been given a wall end: (room, side, point).
   typedef std::function<void(S32, S32, const Point2F&)> JoinStep;

   LevelGenWalls(Encounter& encounter, Vector<LevelGenRoom>& rooms, JoinStep joinStep);

   void addWallSegment(const Point2F& a, const Point2F& b, F32 thickness, U8 lowFlag, S32 edgeValue,
                       S32 firstRoom, S32 secondRoom, S32 attributeA, bool styled,
                       const LevelGenEdgeStyle& style, const LevelGenWallSettings* settings, U8 attributeB,
                       U8 attributeC);
   void addAngledWallSegment(const Point2F& a, const Point2F& b, F32 thickness, U8 lowFlag, S32 edgeValue,
                             S32 firstRoom, S32 secondRoom, S32 attributeA, bool styled,
                             const LevelGenEdgeStyle& style, const LevelGenWallSettings* settings,
                             U8 attributeB);

private:
   void addWallEnd(S32 room, S32 side, S32 edgeValue, const Point2F (&points)[4]);

   Encounter& mEncounter;
   Vector<LevelGenRoom>& mRooms;
   JoinStep mJoinStep;
};
