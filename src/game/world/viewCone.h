#pragma once

// The view cone test of sight, `angleBetween2D(direction of heading, toward) > halfAngle`, answered
// without the arc cosine wherever the dot product of the two directions lies clearly inside or
// outside the cone, and by the angle itself near the cone's edge, so that every answer is the one
// the angle gives. A cone remembers the direction of the last heading and the cosines of the last
// half angle it was asked about, so one cone serves many questions.

#include "math/mPoint2.h"
#include "platform/types.h"

namespace GameMath
{
class ViewCone
{
public:
   /// The calling thread's cone: its cosines and heading carry over from one question to the next.
   static ViewCone& ofThisThread();

   /// Whether `toward` lies outside half the view angle around the heading (degrees).
   bool outside(F32 heading, F32 halfAngle, const Point2F& toward);

private:
   void setHeading(F32 heading);
   void setHalfAngle(F32 halfAngle);

   U32 mHeadingBits = 0;
   bool mHasHeading = false;
   /// The heading's direction, normalised as the angle test normalises it.
   Point2F mAxis;

   U32 mHalfAngleBits = 0;
   bool mHasHalfAngle = false;
   /// Whether the cosines decide away from the edge (half angles from 1 to 179 degrees).
   bool mCosinesDecide = false;
   /// Dot products below this are outside, above mInside inside; between them the angle decides.
   F64 mOutside = 0.0;
   F64 mInside = 0.0;
};
} // namespace GameMath
