#pragma once

// CameraSpline: the path a path camera travels, a ring of knots each with a position, a rotation
// and a speed, evaluated at a parameter t whose integer part picks the segment (0 at the first
// knot, n - 1 at the last of n). Positions follow a Catmull-Rom curve or straight lines, rotations
// are blended by spherical interpolation, the first and last half segments are eased, and a
// distance map (cumulative arc length at increasing parameters, in steps of 0.05) turns travel by
// distance or time into steps of t; rotation and speed are blended by distance travelled.
//
// An empty spline samples nothing and its map lookups give 0; t is clamped to 0..n - 1 before
// easing. The script variable "$CameraSpline::epsilon" (0.9 when empty) tunes which map steps are
// recorded. Main thread only.

#include "core/util/vector.h"
#include "math/mPoint3.h"
#include "math/mQuat.h"

class CameraSpline
{
public:
   struct Knot
   {
      enum Type : S32
      {
         NORMAL = 0,
         POSITION_ONLY = 1,
         KINK = 2,
      };
      enum Path : S32
      {
         LINEAR = 0,
         SPLINE = 1,
      };

      Knot() = default;
      /// The values of 'other', without its links.
      Knot(const Knot& other);
      Knot(const Point3F& position, const RotationQuatF& rotation, F32 speed, Type type = NORMAL,
           Path path = SPLINE);
      Knot& operator=(const Knot&) = delete;

      Point3F position = Point3F(0.0f, 0.0f, 0.0f);
      RotationQuatF rotation;
      F32 speed = 0.0f;
      Type type = NORMAL;
      Path path = SPLINE;
      Knot* prev = nullptr;
      Knot* next = nullptr;
   };

   CameraSpline() = default;
   ~CameraSpline();
   CameraSpline(const CameraSpline&) = delete;
   CameraSpline& operator=(const CameraSpline&) = delete;

   /// Links the knot (owned from now on) after the last one.
   void append(Knot* knot);
   /// Makes a knot already in the ring the first.
   void setFront(Knot* knot);
   /// Takes the knot out of the ring and hands it back to the caller.
   Knot* unlink(Knot* knot);
   /// Unlinks and frees every knot.
   void clear();
   /// The knot reached by following 'next' i times from the front; null when out of range.
   Knot* knotAt(S32 index) const;
   Knot* lastKnot() const { return mFront ? mFront->prev : nullptr; }
   Knot* front() const { return mFront; }
   S32 knotCount() const { return mKnotCount; }
   bool isMapDirty() const { return mMapDirty; }

   /// Fills out's position, and unless positionOnly its rotation and speed, at parameter t.
   void sample(F32 t, Knot* out, bool positionOnly = false);
   /// Lookups in the distance map, which the caller has rebuilt.
   F32 distanceAtParameter(F32 t) const;
   F32 parameterAtDistance(F32 distance) const;
   /// The parameter 'distance' further along the path from t.
   F32 stepByDistance(F32 t, F32 distance);
   /// The parameter reached from t in 'milliseconds' at the speed sampled at t.
   F32 stepByTime(F32 t, U32 milliseconds);
   void rebuildDistanceMap();

   struct MapEntry
   {
      F32 parameter;
      F32 distance;
   };
   const Vector<MapEntry>& distanceMap() const { return mDistanceMap; }

private:
   /// The outer knots of a Catmull-Rom segment from p to q.
   void segmentNeighbours(Knot* p, Knot* q, Knot** r, Knot** s) const;
   F32 clampParameter(F32 t) const;

   Knot* mFront = nullptr;
   S32 mKnotCount = 0;
   bool mMapDirty = true;
   Vector<MapEntry> mDistanceMap;
};
