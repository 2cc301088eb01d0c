// The finishing passes of a play's build: the units' head-look tracks and the ball's flights.

#include "game/encounter/gameCoordinates.h"
#include "game/timeline/timeline.h"
#include "game/world/angleGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
// Builds a unit's head-look keys and fills the ball's throws with keys for each millisecond of
// flight. The look pass samples the finished move, rotation and animation programs at fixed steps,
// asks ballPositionAt where the ball is, picks the ball or another unit to look at, and limits the
// turning rate at the end. The flight pass works on the ball's timeline alone, and its keys are
// what a look at a flying ball samples if it has run before. ballPositionAt also serves the
// opening of the interstate build.
const F32 kLookStep = 20.0f;
/// A look value of 1 is 90 degrees; head turns move at most one in 350 ms.
const F32 kLookRatePerMs = 1.0f / 350.0f;
// Distances are compared squared to save the root: this is about 316 units, and the close range
// below is 104.
const F32 kLookRange2 = 100000.0f;
/// An opponent this close is looked at even when the ball is in view.
const F32 kCloseOpponent2 = 10816.0f;
const F32 kDragPerSecond2 = 12.0f;
const F32 kGravity = -29.43f;
// Degrees per flight key; with a key each millisecond that makes 1500 degrees a second.
const F32 kTurnPerKey = 1.5f;
const F32 kTiltPerFlight = 70.0f;

// Values that are not finite become 0, because clamping alone would let a NaN through into the
// keys.
F32 clamp01(F32 v)
{
   return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

/// A key of the same time replaces the one there; otherwise the list stays sorted.
void insertLookKey(Vector<TripleKey>& keys, F32 time, F32 left, F32 right, F32 pitch)
{
   TripleKey key;
   key.time = time;
   key.values[0] = clamp01(left);
   key.values[1] = clamp01(right);
   key.values[2] = clamp01(pitch);
   // The keys stay sorted by time; the build appends in time order, so a search keeps it linear.
   const U32 i = U32(std::lower_bound(keys.begin(), keys.end(), time,
                                      [](const TripleKey& key, F32 t) { return key.time < t; }) -
                     keys.begin());
   if (i < keys.size() && keys[i].time == time)
      keys[i] = key;
   else
      keys.insert(i, key);
}

/// The look towards a point: the turn from the facing as a fraction of 90 degrees, on the side the
/// point lies; returns the turn in degrees.
F32 sideLook(const Point2F& from, F32 facing, const Point2F& at, F32& left, F32& right)
{
   Point2F w = at - from;
   const F32 a = GameMath::angleDistance(facing, GameMath::headingOf(w));
   const F32 length = w.len();
   if (length > 0.0f)
      w *= 1.0f / length;
   const Point2F u = GameMath::headingToDirection(facing);
   left = right = 0.0f;
   // The sign of the cross product tells the side; a point straight ahead or straight behind
   // counts as right. A point 45 degrees to the right gives right 0.5 and left 0. Turns over 90
   // degrees give more than 1 and are cut by insertLookKey.
   if (u.x * w.y - u.y * w.x >= 0.0f)
      right = a / 90.0f;
   else
      left = a / 90.0f;
   return a;
}

RotationQuatF about(const Point3F& axis, F32 degrees)
{
   RotationQuatF q;
   q.setFromAngleAndAxis(axis, degrees * F32(M_PI) / 180.0f);
   return q;
}
} // namespace

// A free ball is placed by its own track, a held one by its holder's move program. Without a ball,
// or when no timeline has the holder's id, the position is (-1, -1).
BallWhereabouts ballPositionAt(F32 t, const Vector<Timeline*>& timelines, const Timeline* ball)
{
   BallWhereabouts where;
   if (!ball)
   {
      where.position = Point2F(-1.0f, -1.0f);
      return where;
   }
   const Timeline::BallSample sample = ball->sampleBallKeyframes(t, false);
   where.holder = sample.holder;
   if (sample.holder == -1)
   {
      // Ball keys are in world coordinates.
      const Point3F p = worldToGameCoord3D(ball->sampleBallPosition(t), false);
      where.position = Point2F(p.x, p.y);
      where.height = p.z;
      return where;
   }
   where.position = Point2F(-1.0f, -1.0f);
   for (const Timeline* timeline : timelines)
      if (timeline && timeline->unitId == sample.holder)
      {
         where.position = timeline->sampleMoveProgram(t, false);
         break;
      }
   return where;
}

void Timeline::buildHeadLook(const Vector<Timeline*>& timelines, const Timeline* ball)
{
   headLookKeys.clear();
   for (U32 i = 0; i < animProgram.size(); i++)
   {
      const AnimProgramEvent& event = animProgram[i];
      if (!event.headLook)
         continue;
      const F32 end = i + 1 < animProgram.size() ? animProgram[i + 1].time : endTime;
      // The track starts from straight ahead only where looking begins; between two neighbouring
      // spans with head look the head is not pulled back.
      if (i == 0 || !animProgram[i - 1].headLook)
         insertLookKey(headLookKeys, event.time, 0.0f, 0.0f, 0.0f);
      // Keeps one step clear of both ends: a span from 1000 to 1100 gets keys at 1020, 1040 and
      // 1060.
      for (F32 x = event.time + kLookStep; x < end - kLookStep; x += kLookStep)
      {
         const Point2F p = sampleMoveProgram(x, false);
         const F32 facing = sampleRotProgram(x);
         const BallWhereabouts where = ballPositionAt(x, timelines, ball);
         bool ballLook = false;
         F32 ballLeft = 0.0f, ballRight = 0.0f, pitch = 0.0f;
         // Without a look at the ball, the key looks straight ahead.
         if (where.holder != unitId && sideLook(p, facing, where.position, ballLeft, ballRight) < 90.0f)
         {
            ballLook = true;
            const F32 distance = (where.position - p).len();
            // Only a free ball tilts the head. A ball as high as it is far stands at 45 degrees,
            // which gives 1.5 * 45 / 90 = 0.75. The distance check avoids a division by zero.
            if (where.holder == -1 && distance > 0.0f)
               pitch = 1.5f * std::fabs(std::atan(where.height / distance)) * 180.0f / F32(M_PI) / 90.0f;
         }
         else
            ballLeft = ballRight = 0.0f;
         // While the ball is free the other units are not considered, so the key is settled at
         // this point.
         if (where.holder == -1)
         {
            insertLookKey(headLookKeys, x, ballLeft, ballRight, pitch);
            continue;
         }
         const Timeline* chosen = nullptr;
         F32 chosenDistance2 = kLookRange2;
         Point2F chosenAt;
         bool chosenIsMate = false;
         for (const Timeline* other : timelines)
         {
            if (!other || other == this || other->kind != UnitKind)
               continue;
            const bool mate = other->team == team;
            // A teammate is taken only while nothing is chosen, so it is the first suitable one in
            // the list and not the nearest.
            if (mate && chosen)
               continue;
            const Point2F q = other->sampleMoveProgram(x, false);
            if (GameMath::angleDistance(facing, GameMath::headingOf(q - p)) > 90.0f)
               continue;
            const F32 d2 = (q - p).lenSquared();
            if (d2 >= kLookRange2)
               continue;
            // An opponent displaces a teammate at any distance within range; among opponents the
            // nearest wins.
            if (!chosen || chosenIsMate || d2 < chosenDistance2)
            {
               chosen = other;
               chosenDistance2 = d2;
               chosenAt = q;
               chosenIsMate = mate;
            }
         }
         // Once a waiting unit's time has come, other units no longer draw its look.
         const bool watching = !waitingForBall || x < waitingForBallTime;
         if (chosen && watching && (!ballLook || chosenDistance2 < kCloseOpponent2))
         {
            F32 left, right;
            sideLook(p, facing, chosenAt, left, right);
            insertLookKey(headLookKeys, x, left, right, 0.0f);
         }
         else
            insertLookKey(headLookKeys, x, ballLeft, ballRight, pitch);
      }
   }
   // Has to come after the last key, since it works on the finished track.
   limitTripleKeyRates(headLookKeys, startTime, endTime, kLookRatePerMs, 0.0f, false);
}

void Timeline::buildBallFlight()
{
   if (ballKeys.size() < 2)
      return;
   for (U32 i = 0; i + 1 < ballKeys.size(); i++)
   {
      if (!ballKeys[i].throwStart)
         continue;
      // A copy, because the key list is replaced below while these values are still needed.
      const BallKeyframe k0 = ballKeys[i];
      const F32 span = ballKeys[i + 1].time - k0.time;
      const F32 seconds = span / 1000.0f;
      RotationQuatF rotation = k0.rotation;
      // Two keys at the same time leave nothing to fill, and the formulas below divide by the
      // span.
      if (seconds > 0.0f && std::isfinite(seconds))
      {
         const Point3F d = ballKeys[i + 1].position - k0.position;
         Point2F u(d.x, d.y);
         const F32 length = u.len();
         if (length > 0.0f)
            u *= 1.0f / length;
         const Point3F a(-kDragPerSecond2 * u.x, -kDragPerSecond2 * u.y, kGravity);
         // Solves d = v * s + a * s * s / 2 for the starting velocity, so that the flight meets
         // the next key. A level throw of one second starts upwards at 29.43 / 2 = 14.715.
         Point3F v = (d - a * (0.5f * seconds * seconds)) * (1.0f / seconds);
         Point3F position = k0.position;
         F32 turn = 0.0f, tilt = 0.0f;
         const F32 tiltStep = kTiltPerFlight / span;
         // The flight's keys are gathered first and go in between the two keys at once.
         Vector<BallKeyframe> flight;
         // Keys stand on whole milliseconds strictly between the two: after a throw at 100 or at
         // 100.4 the first is 101.
         for (F32 t = std::floor(k0.time + 1.0f); t < ballKeys[i + 1].time; t += 1.0f)
         {
            // One millisecond in seconds. Velocity is advanced before position, so the steps come
            // close to the arrival point, and the arrival key itself gives the exact place.
            v += a * 0.001f;
            position += v * 0.001f;
            RotationQuatF spun;
            // Turn and tilt are both 0 for the first key, which therefore has the throw's own
            // rotation.
            spun.setProduct(about(Point3F(0, 0, 1), turn), about(Point3F(1, 0, 0), tilt));
            rotation.setProduct(spun, k0.rotation);
            BallKeyframe key;
            key.time = t;
            key.position = position;
            key.secondPosition = Point3F(-1.0f, -1.0f, -1.0f);
            key.rotation = rotation;
            key.interstateId = -2;
            flight.push_back(key);
            turn += kTurnPerKey;
            tilt += tiltStep;
         }
         Vector<BallKeyframe> merged;
         merged.reserve(ballKeys.size() + flight.size());
         for (U32 k = 0; k <= i; k++)
            merged.push_back(ballKeys[k]);
         for (const BallKeyframe& key : flight)
            merged.push_back(key);
         for (U32 k = i + 1; k < ballKeys.size(); k++)
            merged.push_back(ballKeys[k]);
         ballKeys = merged;
         // Steps over the new keys so that i + 1 is the arrival key again: with i = 0 and 999 keys
         // added, the arrival moves from index 1 to 1000.
         i += flight.size();
      }
      BallKeyframe& k1 = ballKeys[i + 1];
      // Takes the last flight key's rotation, or the throw's own when no key was added, so the
      // ball does not jump in its spin on arrival.
      if (k1.takeRotationAtArrival)
         k1.rotation = rotation;
      // The scan goes on after the arrival key.
      i++;
   }
}
