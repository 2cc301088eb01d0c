#include "game/world/wallDebris.h"

#include <cmath>

WallDebris::WallDebris() = default;

WallDebris::WallDebris(const WallDebris& other) : ObjectBase()
{
   other.copyTo(this);
   pieces = other.pieces;
}

void WallDebris::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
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
      piece.velocity.z -= 0.3f;
      piece.position += piece.velocity;
      piece.spinAngle += 25.0f;
      piece.velocity *= 0.9f;
      piece.timeToWall -= 32.0f;
      if (piece.timeToWall < 0.0f)
      {
         piece.timeToWall = 9999999.0f;
         if (piece.wallAxis == 1)
            piece.velocity.y = -piece.velocity.y;
         else
            piece.velocity.x = -piece.velocity.x;
      }
      bool settled = false;
      if (piece.position.z < 1.0f)
      {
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
