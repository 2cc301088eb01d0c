#pragma once

// Bilinear quadrilaterals: maps between a quad's corners and the unit square.

#include "math/mPoint2.h"
#include "math/mPoint3.h"

/// A 2D quad mapping (u, v) to p0 + u*e1 + v*e2 + u*v*e3, so that p0, p1, p2, p3 sit at (0,0),
/// (1,0), (1,1) and (0,1).
struct BilinearQuad2F
{
   Point2F p0;
   Point2F e1;
   Point2F e2;
   Point2F e3;
   /// Cached cross products e1 x e2, e1 x e3, e2 x e3.
   F32 k0;
   F32 k1;
   F32 k2;

   BilinearQuad2F(const Point2F& p0, const Point2F& p1, const Point2F& p2, const Point2F& p3);

   /// The (u, v) that maps to q; the largest float in both components when none does (within
   /// 1e-4 of the unit square, squared distance).
   Point2F inverseMap(const Point2F& q) const;
};

/// A 3D quad with corners A, B, C, D at (0,0), (0,1), (1,0), (1,1), built from corners given in
/// the order (0,0), (1,0), (1,1), (0,1).
struct BilinearQuad3F
{
   Point3F a;
   Point3F b;
   Point3F c;
   Point3F d;

   BilinearQuad3F(const Point3F& p00, const Point3F& p10, const Point3F& p11, const Point3F& p01)
       : a(p00), b(p01), c(p10), d(p11)
   {
   }

   Point3F evaluate(const Point2F& uv) const
   {
      F32 u = uv.x;
      F32 v = uv.y;
      return (a * (1.0f - v) + b * v) * (1.0f - u) + (c * (1.0f - v) + d * v) * u;
   }
};
