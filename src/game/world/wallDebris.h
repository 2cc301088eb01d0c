#pragma once

// Pieces of a destroyed wall that fly, bounce off nearby walls and settle. The simulation keeps
// them as data; only the display draws them.

#include "game/world/objectBase.h"
#include "math/mColor.h"
#include "math/mPoint3.h"

struct WallDebrisPiece
{
   Point3F position;
   F32 size = 0.0f;
   Point3F spin;
   F32 spinAngle = 0.0f;
   Point3F velocity;
   ColorF colour;
   F32 timeToWall = 0.0f;
   U8 wallAxis = 0;
};

class TurnState;
class WallBase;

class WallDebris : public ObjectBase
{
   typedef ObjectBase Parent;

public:
   WallDebris();
   /// Pieces of the wall segment from start to end: columns of pieceSize along it and rows up to
   /// the height, flying with the spread, each knowing when it meets the nearest full wall of the
   /// state. Every draw comes from a generator seeded by the wall's id and the state's clock, so
   /// the same wall at the same time breaks the same way wherever the state is stepped.
   WallDebris(TurnState* state, S32 wallId, const Point2F& start, const Point2F& end, const Point3F& spread,
              F32 height, F32 pieceSize, const ColorF& pieceColour);
   WallDebris(const WallDebris& other);

   void copyTo(ObjectBase* other) const override;
   void tick() override;

   Vector<WallDebrisPiece> pieces;
   ColorF colour;
   bool finished = false;
   F32 valueA = 0.0f;
   F32 valueB = 0.0f;
   F32 valueC = 1.0f;
   F32 direction = 0.0f;
};
