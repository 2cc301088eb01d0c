/*
 * Simulates the blood drops a hit unit throws and finds the wall spot for its blood mark. A drop
 * settles its random look, damping and splat square on construction, then moves by repeated step
 * calls. A mark is first placed by a wall cast and then faded a tick at a time. Starting a drop's
 * effect goes through a process-wide name and hook, and does nothing until both are set.
 */
#include "game/world/bloodRecords.h"

#include "console/console.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/segmentHit.h"
#include "game/world/wallBase.h"
#include "math/mMatrix.h"
#include "math/mRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
StringTableEntry sDefaultPlayerBloodEffect = nullptr;

/// The nearest hit of the walls the segment crosses (the turn's mode-2 cast, walls only), passing
/// over hits at distance 0; of equal distances the first the cast lists wins. The cast goes into a
/// list of its own: units bleed while their killers still go through the state's hit list.
bool nearestWallHit(TurnState& state, const Point2F& from, const Point2F& to, SegmentHit& nearest)
{
   if (!state.terrain)
      return false;
   Vector<SegmentHit> hits;
   state.castSegmentInto(hits, from, to, nullptr, 2, false, false);
   // Stopping at the first positive distance gives the nearest hit only while the cast lists hits
   // by rising distance.
   for (const SegmentHit& hit : hits)
      if (hit.distance > 0.0f)
      {
         nearest = hit;
         return true;
      }
   return false;
}

bool anyWallHit(TurnState& state, const Point2F& from, const Point2F& to)
{
   if (!state.terrain)
      return false;
   for (WallBase* wall : state.terrain->walls)
   {
      SegmentHit hit;
      // Open walls let blood through, and here a hit at any distance counts.
      if (wall && !wall->isOpen && wall->intersectSegment(from, to, hit))
         return true;
   }
   return false;
}

/// An orientation whose y axis is the direction (z up where it can be).
MatrixF orientFromDirection(const Point3F& direction)
{
   Point3F y = direction;
   if (y.lenSquared() > 0.0f)
      y.normalize();
   else
      y = Point3F(0.0f, 1.0f, 0.0f);
   // For y = (0, 1, 0) this gives x = (1, 0, 0) and z = (0, 0, 1). A vertical direction has no
   // cross product with up, so a fixed x axis stands in.
   Point3F x = mCross(y, Point3F(0.0f, 0.0f, 1.0f));
   if (x.lenSquared() < 1e-12f)
      x = Point3F(1.0f, 0.0f, 0.0f);
   x.normalize();
   Point3F z = mCross(x, y);
   MatrixF m;
   m.setColumn(0, x);
   m.setColumn(1, y);
   m.setColumn(2, z);
   return m;
}
} // namespace

BloodDrop::BloodDrop(const Point3F& at, const Point3F& thrown, S32 look, F32 maxSpeed, MRandomGenerator& draws)
   : position(at), name(gInternTable->intern("")), velocity(thrown), variant(look)
{
   const F32 speed = velocity.len();
   // Scaling keeps the direction: (300, 400, 0) with maxSpeed 250 becomes (150, 200, 0).
   if (speed > maxSpeed && speed > 0.0f)
      velocity *= maxSpeed / speed;

   // The order of the draws is part of the result; changing it alters the looks of later drops
   // from the same generator.
   const U32 r1 = draws.next31();
   const U32 r2 = draws.next31();
   const U32 r3 = draws.next31();
   cellOffset = Point2F((r1 & 1) ? 0.5f : 0.0f, (r1 & 2) ? 0.5f : 0.0f);
   angle = F32(r2 % 100) * 0.01f;
   // Lies between 0.65 and just under 0.85.
   damping = F32(r3 % 1000) * 0.001f * 0.2f + 0.65f;

   // Uses the sideways speed as thrown, before the limit. Faster drops leave smaller splats: ratio
   // 0 gives size 6.25, ratio 0.95 gives 1.5.
   F32 ratio = maxSpeed > 0.0f ? std::sqrt(thrown.x * thrown.x + thrown.y * thrown.y) / maxSpeed : 0.95f;
   ratio = std::clamp(ratio, 0.0f, 0.95f);
   size = ((1.0f - ratio) * 20.0f + 5.0f) * 0.25f;

   const F32 c = std::cos(angle), s = std::sin(angle);
   const Point2F square[4] = {Point2F(-size, -size), Point2F(size, -size), Point2F(size, size), Point2F(-size, size)};
   for (S32 i = 0; i < 4; i++)
      corners[i] = Point2F(square[i].x * c - square[i].y * s, square[i].x * s + square[i].y * c);
}

void BloodDrop::step(TurnState* state)
{
   // Damping comes before gravity, so the fall speed levels off: at damping 0.75 it settles at
   // 700, or 2.8 units a tick.
   velocity *= damping;
   velocity.z -= 175.0f;
   position += velocity * 0.004f;
   if (position.z <= 0.0f)
   {
      velocity = Point3F(0.0f, 0.0f, 0.0f);
      position.z = 0.0f;
      landed = true;
   }
   // The parity of the counter makes this wall test run every other tick, and a drop that has just
   // landed skips it.
   if (velocity.z != 0.0f && (variant % 2) == 0)
   {
      const F32 limit = 100000.0f;
      // Written as a negated test so that values that are not numbers are turned away too, before
      // they reach the wall cast.
      if (!(std::fabs(velocity.x) <= limit && std::fabs(velocity.y) <= limit && std::fabs(velocity.z) <= limit &&
            std::fabs(position.x) <= limit && std::fabs(position.y) <= limit))
         return;
      const Point2F from(position.x, position.y);
      // Looks ahead half of the sideways step just made. A hit stops only x and y, so the drop
      // still falls.
      const Point2F to(position.x + velocity.x * 0.002f, position.y + velocity.y * 0.002f);
      if (state && anyWallHit(*state, from, to))
         velocity.x = velocity.y = 0.0f;
   }
   variant++;
}

bool WallBloodMark::place(TurnState* state, const Point3F& unitPosition, const Point2F& bloodDirection,
                          MRandomGenerator& draws)
{
   placed = false;
   fade = 0.0f;
   // Drawn before any early return, so the generator advances equally whether or not a wall is
   // found.
   variant = U8(draws.next31() & 3);
   source = Point3F(unitPosition.x, -unitPosition.y, unitPosition.z);
   direction = Point3F(bloodDirection.x * 0.004f, bloodDirection.y * 0.004f, 1.0f);

   Point3F n = direction;
   n.normalize();
   const Point2F from(unitPosition.x, unitPosition.y);
   // The blood's y runs opposite to the map's, hence the minus. The fixed z of 1 shortens the
   // reach: blood (750, 0) gives direction (3, 0, 1) and a cast of about 76 units.
   const Point2F to(unitPosition.x + 80.0f * n.x, unitPosition.y - 80.0f * n.y);
   SegmentHit hit;
   if (!state || !nearestWallHit(*state, from, to, hit))
      return false;
   const WallBase* wall = dynamic_cast<const WallBase*>(hit.object);
   // A low wall in front ends the search; walls behind it are not tried.
   if ((wall && wall->lowWall) || hit.distance > 80.0f)
      return false;
   placed = true;
   rotation.setFromMatrix(orientFromDirection(Point3F(hit.normal.x, hit.normal.y, 0.0f)));
   materialIndex = -1;
   fade = 1.0f;
   size = Point3F(0.0f, 0.0f, 0.0f);
   position = Point3F(hit.point.x, hit.point.y, 40.0f);
   return true;
}

F32 WallBloodMark::fadeStep()
{
   fade -= 0.007f;
   // From 1 the floor is reached after 136 calls, and the mark never fades out entirely.
   if (fade < 0.05f)
      fade = 0.05f;
   decay *= 0.6f;
   return decay;
}

StringTableEntry defaultPlayerBloodEffect()
{
   return sDefaultPlayerBloodEffect;
}

void setDefaultPlayerBloodEffect(StringTableEntry name)
{
   sDefaultPlayerBloodEffect = name;
}

void (*gSpawnBloodEffectHook)(const BloodDrop& drop, GamePlayer& unit) = nullptr;

void spawnBloodEffect(const BloodDrop& drop, GamePlayer& unit)
{
   // The name is checked here, so the hook can rely on one being set.
   if (!sDefaultPlayerBloodEffect || !gSpawnBloodEffectHook)
      return;
   gSpawnBloodEffectHook(drop, unit);
}

ConsoleFunction(setDefaultPlayerBloodEffect, void, 2, 2, "")
{
   // The pointer is kept after the call, so the argument's text is interned first.
   setDefaultPlayerBloodEffect(gInternTable->intern(argv[1]));
}
