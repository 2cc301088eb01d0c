#pragma once

// SphereF: a centre and a radius.

#include "math/mPoint3.h"

struct SphereF
{
   Point3F center;
   F32 radius;

   constexpr SphereF() : center(), radius(0.0f) {}
   constexpr SphereF(const Point3F& c, F32 r) : center(c), radius(r) {}

   /// Whether the ray from start towards end meets the sphere at or beyond start (end gives only
   /// the direction).
   bool rayHits(const Point3F& start, const Point3F& end) const;
};
