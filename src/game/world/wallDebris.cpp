/*
 * Breaks a wall segment into a grid of flying pieces and moves them one step per tick until they
 * rest. The constructor that takes a state fixes each piece's size, course, colour and wall
 * meeting up front, so tick needs neither the terrain nor a random source. Once a tick ends with
 * all pieces settled, finished is set and later ticks change nothing. copyTo carries the plain
 * fields but not the pieces, which the copy constructor adds itself.
 */
#include "game/world/wallDebris.h"

#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "math/mRandom.h"

#include <cmath>

WallDebris::WallDebris() = default;

WallDebris::WallDebris(TurnState* state, S32 wallId, const Point2F& start, const Point2F& end,
                       const Point3F& spread, F32 height, F32 pieceSize, const ColorF& pieceColour)
    : colour(pieceColour)
{
   Point2F middle = (start + end) * 0.5f;
   position = middle;
   Point2F along = end - start;
   F32 length = std::sqrt(along.x * along.x + along.y * along.y);
   // Only whole pieces count: a segment 100 long with pieces of 30 gives 3 columns. A piece size
   // of zero or less gives none, which also avoids the division.
   S32 columns = pieceSize > 0.0f ? S32(std::floor(length / pieceSize)) : 0;
   S32 rows = pieceSize > 0.0f ? S32(std::floor(height / pieceSize)) : 0;
   if (columns > 0)
   {
      // Set before the early return below, so a wall too low for even one row still gets its
      // direction, in degrees.
      Point2F step = along * (1.0f / F32(columns));
      direction = std::atan2(step.y, step.x) * 180.0f / 3.14f;
   }
   if (columns <= 0 || rows <= 0 || !std::isfinite(length))
      return;

   // The full walls near the middle (a rectangle corner within 20 spreads of it).
   Vector<const WallBase*> nearby;
   // Only the horizontal spread counts: a spread of (3, 4) has length 5 and reaches 100.
   F32 reach = 20.0f * std::sqrt(spread.x * spread.x + spread.y * spread.y);
   if (state && state->terrain)
      for (const WallBase* wall : state->terrain->walls)
      {
         Point2F low = wall->worldRect.point;
         Point2F high = wall->worldRect.point + wall->worldRect.extent;
         Point2F toLow = low - middle;
         Point2F toHigh = high - middle;
         // Low walls are gathered here too; the search inside the piece loop passes over them.
         if (std::sqrt(toLow.x * toLow.x + toLow.y * toLow.y) <= reach ||
             std::sqrt(toHigh.x * toHigh.x + toHigh.y * toHigh.y) <= reach)
            nearby.push_back(wall);
      }

   // Only the whole part of the clock enters the seed, so 100.2 and 100.9 break a wall the same
   // way. Without a state the clock counts as 0.
   F32 now = state ? state->now() : 0.0f;
   // Wrapping arithmetic: blast ids made from a position overflow a signed product.
   MRandomLCG random(S32(U32(wallId) * 7919u + U32(S32(now))));
   auto integer = [&random]() { return S32(random.next31()); };
   auto unit = [&random]() { return F32(random.next31() % 1000000u) / 1000000.0f; };
   // The draws come from one running sequence, so adding, dropping or moving one changes every
   // piece after it.
   for (S32 column = 0; column < columns; column++)
      for (S32 row = 0; row < rows; row++)
      {
         WallDebrisPiece piece;
         // Runs from 0 for the bottom row to just under 1: four rows give 0, 0.25, 0.5 and 0.75.
         F32 level = F32(row) / F32(rows);
         // The factor lies between 0.333 and 0.993, so pieces are about 0.27 to 0.79 of the piece
         // size.
         piece.size = (F32(integer() % 100) / 150.0f + 0.333f) * pieceSize * 0.8f;
         piece.position = Point3F(middle.x, middle.y, level * pieceSize);
         piece.spin =
             Point3F(F32(integer() % 100) * 0.1f, F32(integer() % 100) * 0.1f, F32(integer() % 100) * 0.1f);
         piece.velocity.x = (2.0f * unit() - 1.0f) * spread.x;
         piece.velocity.y = (2.0f * unit() - 1.0f) * spread.y;
         F32 lift = F32(integer() % 100) / 200.0f + 0.5f;
         F32 tumble = F32(integer() % 100) / 200.0f + 0.5f;
         // The second term pushes pieces above half the wall's height up and those below it down:
         // at height 0 of a wall 100 high, a tumble of 0.5 takes off 0.5 * 50 * 0.25 = 6.25.
         piece.velocity.z = spread.z * lift + tumble * (piece.position.z - height / 2.0f) * 0.25f;
         F32 shade = level * 0.6f + 0.4f;
         piece.colour =
             ColorF(pieceColour.red * shade, pieceColour.green * shade, pieceColour.blue * shade, 1.0f);
         piece.spinAngle = 0.0f;

         // The nearest full wall: a wall 5 wide is met along y, any other along x.
         piece.timeToWall = 0.0f;
         piece.wallAxis = 0;
         F32 best = 0.0f;
         bool found = false;
         for (const WallBase* wall : nearby)
         {
            if (wall->lowWall)
               continue;
            bool alongY = wall->worldRect.extent.x == 5.0f;
            F32 distance = alongY ? wall->worldRect.point.y - piece.position.y
                                  : wall->worldRect.point.x - piece.position.x;
            F32 speed = alongY ? piece.velocity.y : piece.velocity.x;
            // best means nothing until found is set. The strict comparison keeps the first of two
            // equally near walls.
            if (!found || std::fabs(distance) < best)
            {
               found = true;
               best = std::fabs(distance);
               // A wall 320 away met at speed 2 gives 160. tick takes off 32 each time, so the
               // value drops below zero on the sixth tick. A speed of 0 must not divide.
               piece.timeToWall = speed != 0.0f ? distance / speed : 0.0f;
               piece.wallAxis = alongY ? 1 : 0;
            }
         }
         pieces.push_back(piece);
      }
}

WallDebris::WallDebris(const WallDebris& other) : ObjectBase()
{
   other.copyTo(this);
   pieces = other.pieces;
}

void WallDebris::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   // An object of another type receives only the base part.
   if (WallDebris* debris = dynamic_cast<WallDebris*>(other))
   {
      debris->colour = colour;
      debris->finished = finished;
      debris->valueA = valueA;
      debris->valueB = valueB;
      debris->valueC = valueC;
      debris->direction = direction;
   }
}

void WallDebris::tick()
{
   if (finished || pieces.empty())
      return;
   bool allSettled = true;
   for (WallDebrisPiece& piece : pieces)
   {
      // Pull, move, then damp: the fall levels off at 3 per tick, since 3 * 0.9 + 0.3 is 3 again.
      piece.velocity.z -= 0.3f;
      piece.position += piece.velocity;
      piece.spinAngle += 25.0f;
      piece.velocity *= 0.9f;
      piece.timeToWall -= 32.0f;
      if (piece.timeToWall < 0.0f)
      {
         // Parks the countdown so far out that a piece in effect turns back from a wall only once.
         piece.timeToWall = 9999999.0f;
         if (piece.wallAxis == 1)
            piece.velocity.y = -piece.velocity.y;
         else
            piece.velocity.x = -piece.velocity.x;
      }
      bool settled = false;
      if (piece.position.z < 1.0f)
      {
         // Only a piece slow along the ground comes to rest; a faster one bounces. A horizontal
         // speed of 30 falls below 10 on the eleventh tick. A resting piece sinks to 0.7 on the
         // next tick and is put back at 1, so it counts as settled again while others still fly.
         if (std::sqrt(piece.velocity.x * piece.velocity.x + piece.velocity.y * piece.velocity.y) < 10.0f)
         {
            piece.velocity = Point3F(0.0f, 0.0f, 0.0f);
            piece.position.z = 1.0f;
            settled = true;
         }
         else
            piece.velocity.z = -piece.velocity.z;
      }
      allSettled = allSettled && settled;
   }
   finished = allSettled;
}
