#include "math/mBox.h"

#include "math/mMatrix.h"

#include <algorithm>
#include <cmath>

void Box3F::setToFitPoints(const Point3F* points, U32 count)
{
   minExtents = maxExtents = points[0];
   for (U32 i = 1; i < count; i++)
      for (U32 axis = 0; axis < 3; axis++)
      {
         F32 v = points[i][axis];
         if (v < minExtents[axis])
            minExtents[axis] = v;
         if (v > maxExtents[axis])
            maxExtents[axis] = v;
      }
}

Point3F Box3F::cornerByIndex(U32 index) const
{
   // Whether each corner takes the maximum along x, y and z.
   static const bool kUseMax[8][3] = {
       {true, false, false}, {true, false, true}, {false, false, true}, {false, false, false},
       {true, true, false},  {true, true, true},  {false, true, true},  {false, true, false},
   };
   if (index > 7)
      return Point3F::Zero;
   const bool* useMax = kUseMax[index];
   return Point3F(useMax[0] ? maxExtents.x : minExtents.x, useMax[1] ? maxExtents.y : minExtents.y,
                  useMax[2] ? maxExtents.z : minExtents.z);
}

F32 Box3F::diagonalLength() const
{
   // All four space diagonals of an axis-aligned box have this length.
   return (maxExtents - minExtents).len();
}

void Box3F::enclosingSphere(SphereF* out) const
{
   out->center = (minExtents + maxExtents) * 0.5f;
   F32 radius = 0.5f * diagonalLength();
   out->radius = radius < 0.0f ? 0.0f : radius;
}

namespace
{
// The slab test runs on the three axes at once in 4-lane vectors (GCC and Clang vector extensions),
// choosing with masks rather than branches: a slab test's branches are unpredictable in a ray cast
// over many boxes. The fourth lane holds a segment inside a unit slab, which never decides.
typedef F32 SlabLanes __attribute__((vector_size(16)));
typedef S32 SlabMask __attribute__((vector_size(16)));

/// Per lane: a where the mask is set, else b.
inline SlabLanes pick(SlabMask mask, SlabLanes a, SlabLanes b)
{
   return SlabLanes((mask & SlabMask(a)) | (~mask & SlabMask(b)));
}
} // namespace

bool Box3F::intersectSegment(const Point3F& start, const Point3F& end, F32* t, Point3F* normal) const
{
   const SlabLanes s = {start.x, start.y, start.z, 0.0f};
   const SlabLanes e = {end.x, end.y, end.z, 1.0f};
   const SlabLanes lo = {minExtents.x, minExtents.y, minExtents.z, 0.0f};
   const SlabLanes hi = {maxExtents.x, maxExtents.y, maxExtents.z, 1.0f};
   const SlabLanes zero = {0.0f, 0.0f, 0.0f, 0.0f};
   const SlabLanes one = {1.0f, 1.0f, 1.0f, 1.0f};

   // Moving towards the maximum the segment enters through the minimum face and leaves through the
   // maximum face; otherwise the other way round. An axis misses when the segment lies wholly
   // beyond a face. Entry and exit times are 0 and 1 where the segment starts or ends inside the
   // slab; a quotient is used only where the segment crosses that face, so a division by zero
   // (no motion along the axis) is never chosen.
   const SlabMask up = s < e;
   const SlabMask miss = (up & ((s > hi) | (e < lo))) | (~up & ((e > hi) | (s < lo)));
   const SlabMask startsOutside = (up & (s < lo)) | (~up & (s > hi));
   const SlabMask endsOutside = (up & (e > hi)) | (~up & (e < lo));
   const SlabLanes tLo = (lo - s) / (e - s);
   const SlabLanes tHi = (hi - s) / (e - s);
   const SlabLanes tIn = pick(startsOutside, pick(up, tLo, tHi), zero);
   const SlabLanes tOut = pick(endsOutside, pick(up, tHi, tLo), one);

   // The latest entry and the earliest exit; the segment meets the box when no axis misses and
   // the entry comes no later than the exit.
   const F32 enter = std::max(std::max(std::max(0.0f, tIn[0]), tIn[1]), tIn[2]);
   const F32 exit = std::min(std::min(std::min(1.0f, tOut[0]), tOut[1]), tOut[2]);
   if ((miss[0] | miss[1] | miss[2]) || enter > exit)
      return false;
   *t = enter;
   *normal = Point3F::Zero;
   // The face of the first axis whose entry is the latest; none when the segment starts inside.
   if (enter > 0.0f)
   {
      const U32 axis = tIn[0] == enter ? 0 : (tIn[1] == enter ? 1 : 2);
      (*normal)[axis] = up[axis] ? -1.0f : 1.0f;
   }
   return true;
}

bool Box3F::intersectSegment(const Point3F& start, const Point3F& end) const
{
   F32 t;
   Point3F normal;
   return intersectSegment(start, end, &t, &normal);
}

bool Box3F::overlapsRotatedBox(const Point3F& halfExtents, const MatrixF& m) const
{
   // Separating-axis test over 15 axes (Gottschalk, Lin and Manocha). This box's axes are the
   // world axes; R[i][j] = world axis i . other box's axis j = m(i, j).
   Point3F a = (maxExtents - minExtents) * 0.5f;
   const Point3F& b = halfExtents;
   Point3F T = m.getPosition() - getCenter();
   F32 R[3][3];
   F32 absR[3][3];
   for (U32 i = 0; i < 3; i++)
      for (U32 j = 0; j < 3; j++)
      {
         R[i][j] = m(i, j);
         absR[i][j] = std::fabs(R[i][j]);
      }

   for (U32 i = 0; i < 3; i++)
      if (std::fabs(T[i]) > a[i] + b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2])
         return false;

   for (U32 j = 0; j < 3; j++)
   {
      F32 projected = T[0] * R[0][j] + T[1] * R[1][j] + T[2] * R[2][j];
      if (std::fabs(projected) > a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j] + b[j])
         return false;
   }

   for (U32 i = 0; i < 3; i++)
   {
      U32 i1 = (i + 1) % 3;
      U32 i2 = (i + 2) % 3;
      for (U32 j = 0; j < 3; j++)
      {
         U32 j1 = (j + 1) % 3;
         U32 j2 = (j + 2) % 3;
         F32 ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
         F32 rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
         if (std::fabs(T[i2] * R[i1][j] - T[i1] * R[i2][j]) > ra + rb)
            return false;
      }
   }
   return true;
}
