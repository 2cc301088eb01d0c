/*
 * Turns a centre line and a thickness into a wall outline, lists outline points with the adjoining
 * rooms and adds the wall to the encounter's terrain. addWallSegment may drop the piece, hand it
 * to addAngledWallSegment or build a quadrilateral itself. Room ends are recorded before the wall
 * is made, and recording one can run the join step.
 */
#include "game/ai/levelGenWalls.h"

#include "game/encounter/encounter.h"
#include "game/world/angleGeometry.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"

#include <cmath>

namespace
{
/// The unit right-hand perpendicular (dy, -dx) of a -> b.
Point2F perpendicular2D(const Point2F& a, const Point2F& b)
{
   Point2F d = b - a;
   Point2F n(d.y, -d.x);
   F32 length = n.len();
   // From (0, 0) to (10, 0) this gives (0, -1). Equal points give the zero vector, which avoids
   // dividing by zero.
   return length > 0.0f ? n * (1.0f / length) : n;
}
} // namespace

LevelGenWalls::LevelGenWalls(Encounter& encounter, Vector<LevelGenRoom>& rooms, JoinStep joinStep)
    : mEncounter(encounter), mRooms(rooms), mJoinStep(std::move(joinStep))
{
}

void LevelGenWalls::addWallEnd(S32 room, S32 side, S32 edgeValue, const Point2F (&points)[4])
{
   if (room < 0 || room >= S32(mRooms.size()))
      return;
   LevelGenWallEnd end;
   end.edge = edgeValue;
   for (S32 i = 0; i < 4; i++)
      end.points[i] = points[i];
   // Stored first, so the join step already finds the new end in the room's list.
   mRooms[room].wallEnds[side].push_back(end);
   if (mRooms[room].sideState[side] == 2 && mJoinStep)
      mJoinStep(room, side, points[0]);
}

void LevelGenWalls::addWallSegment(const Point2F& a, const Point2F& b, F32 thickness, U8 lowFlag,
                                   S32 edgeValue, S32 firstRoom, S32 secondRoom, S32 attributeA, bool styled,
                                   const LevelGenEdgeStyle& style, const LevelGenWallSettings* settings,
                                   U8 attributeB, U8 attributeC)
{
   if (settings)
   {
      if ((settings->noInternalWalls && style.kind == 0) || (settings->noRoomFoyerWalls && style.kind == 1))
         return;
      if (settings->angledWalls && style.kind == 1 && lowFlag == 0)
      {
         addAngledWallSegment(a, b, thickness, lowFlag, edgeValue, firstRoom, secondRoom, attributeA, styled,
                              style, settings, attributeB);
         return;
      }
   }
   // From (0, 0) to (10, 0) with thickness 4, h is (0, -2). The plain outline spans y 2 to -2;
   // shape 2 keeps only 0 to -2 and shape 1 only 0 to 2.
   const Point2F h = perpendicular2D(a, b) * (thickness / 2.0f);
   Vector<Point2F> outline;
   if (styled && style.shape == 2)
      outline = {a, a + h, b + h, b};
   else if (styled && style.shape == 1)
      outline = {a - h, a, b, b - h};
   else
      outline = {a - h, a + h, b + h, b - h};

   const S32 side = lowFlag ? 1 : 0;
   // The first room's points open with the long face on the -h side, the second room's with the
   // one on the +h side. -1 means no room there.
   if (firstRoom != -1)
      addWallEnd(firstRoom, side, edgeValue, {outline[3], outline[0], outline[1], outline[2]});
   if (secondRoom != -1)
      addWallEnd(secondRoom, side, edgeValue, {outline[1], outline[2], outline[3], outline[0]});

   WallBase* wall = new WallBase(lowFlag != 0, 0);
   wall->setOutline(outline);
   if (attributeA != 0)
      wall->curtain = U8(attributeA);
   wall->noFog = attributeB != 0;
   wall->keep = attributeC != 0;
   mEncounter.terrain->walls.push_back(wall);
}

void LevelGenWalls::addAngledWallSegment(const Point2F& a, const Point2F& b, F32 thickness, U8 lowFlag,
                                         S32 edgeValue, S32 firstRoom, S32 secondRoom, S32 attributeA,
                                         bool styled, const LevelGenEdgeStyle& style,
                                         const LevelGenWallSettings* settings, U8 attributeB)
{
   (void)lowFlag;
   (void)styled;
   (void)settings;
   const Point2F n = perpendicular2D(a, b);
   const Point2F d = style.shape == 1 ? n : -n;
   const F32 amplitude = 15.0f * GameMath::rampFraction((b - a).len(), 20.0f, 150.0f);

   Point2F centre[8];
   for (S32 i = 0; i < 8; i++)
   {
      const F32 fraction = F32(i) / 7.0f;
      // The sine is about 0 at both ends, so the curve starts on a and finishes on b, and bulges
      // most between points 3 and 4.
      centre[i] = a + (b - a) * fraction + d * (std::sin(GameMath::kGamePi * fraction) * amplitude);
   }
   const Point2F half = d * (thickness / 2.0f);
   Vector<Point2F> outline;
   // Points 0 to 7 run from a to b along one face and 8 to 15 return along the other. So 14, 15,
   // 0, 1 frame the end at a, and 6 to 9 the end at b.
   for (S32 i = 0; i < 8; i++)
      outline.push_back(centre[i] + half);
   for (S32 i = 7; i >= 0; i--)
      outline.push_back(centre[i] - half);

   if (firstRoom != -1)
      addWallEnd(firstRoom, 0, edgeValue, {outline[14], outline[15], outline[0], outline[1]});
   if (secondRoom != -1)
      addWallEnd(secondRoom, 0, edgeValue, {outline[6], outline[7], outline[8], outline[9]});

   WallBase* wall = new WallBase(false, 0);
   wall->setOutline(outline);
   if (attributeA != 0)
      wall->curtain = U8(attributeA);
   wall->noFog = attributeB != 0;
   mEncounter.terrain->walls.push_back(wall);
}
