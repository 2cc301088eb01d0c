#include "math/mSolver.h"

#include "math/mMathFn.h"

#include <cmath>

namespace
{
bool nearZero(F32 v)
{
   return v > -1e-6f && v < 1e-6f;
}

// The real cube root keeping the sign.
F32 signedCubeRoot(F32 v)
{
   F32 root = std::pow(std::fabs(v), 0.33333334f);
   return v < 0.0f ? -root : root;
}

// Shifts every root by offset, sorts them ascending and copies them out.
U32 finishRoots(F32* found, U32 count, F32 offset, F32* roots)
{
   for (U32 i = 0; i < count; i++)
      found[i] += offset;
   for (U32 i = 1; i < count; i++)
      for (U32 j = i; j > 0 && found[j] < found[j - 1]; j--)
      {
         F32 swap = found[j];
         found[j] = found[j - 1];
         found[j - 1] = swap;
      }
   for (U32 i = 0; i < count; i++)
      roots[i] = found[i];
   return count;
}

U32 portableQuadratic(F32 a, F32 b, F32 c, F32* roots)
{
   if (nearZero(a))
   {
      if (nearZero(b))
         return 0;
      roots[0] = -c / b;
      return 1;
   }
   F32 disc = b * b - 4.0f * a * c;
   if (nearZero(disc))
   {
      roots[0] = -b / (2.0f * a);
      return 1;
   }
   if (!(disc > 0.0f))
      return 0;
   F32 s = std::sqrt(disc);
   F32 found[2] = {(s - b) / (2.0f * a), (-b - s) / (2.0f * a)};
   return finishRoots(found, 2, 0.0f, roots);
}

U32 portableCubic(F32 a, F32 b, F32 c, F32 d, F32* roots)
{
   if (nearZero(a))
      return solveQuadratic(b, c, d, roots);

   // Depressed form y^3 + 3p*y + 2q with x = y - A/3.
   const F32 oneThird = 0.33333334f;
   F32 A = b / a;
   F32 B = c / a;
   F32 C = d / a;
   F32 q = (A * A * A * 0.074074075f - A * B * oneThird + C) / 2.0f;
   F32 p = (B - A * A * oneThird) * oneThird;
   F32 D = q * q + p * p * p;

   F32 found[3];
   U32 count;
   if (nearZero(D))
   {
      if (nearZero(q))
      {
         found[0] = 0.0f;
         count = 1;
      }
      else
      {
         F32 u = signedCubeRoot(-q);
         found[0] = 2.0f * u;
         found[1] = -u;
         count = 2;
      }
   }
   else if (D < 0.0f)
   {
      // Three real roots: the trigonometric form.
      F32 phi = std::acos(-q / std::sqrt(-p * p * p)) * oneThird;
      F32 t = 2.0f * std::sqrt(-p);
      found[0] = t * std::cos(phi);
      found[1] = -t * std::cos(phi + (M_PI_F / 3.0f));
      found[2] = -t * std::cos(phi - (M_PI_F / 3.0f));
      count = 3;
   }
   else
   {
      F32 s = std::sqrt(D);
      found[0] = signedCubeRoot(s - q) - signedCubeRoot(s + q);
      count = 1;
   }
   return finishRoots(found, count, -A * oneThird, roots);
}

// A value near zero counts as 0, a positive one gives its square root; false when negative.
bool rootOfNonNegative(F32* v)
{
   if (nearZero(*v))
      *v = 0.0f;
   else if (*v > 0.0f)
      *v = std::sqrt(*v);
   else
      return false;
   return true;
}

U32 portableQuartic(F32 a, F32 b, F32 c, F32 d, F32 e, F32* roots)
{
   if (nearZero(a))
      return solveCubic(b, c, d, e, roots);

   // Depressed form y^4 + p*y^2 + q*y + r with x = y - A/4.
   F32 A = b / a;
   F32 B = c / a;
   F32 C = d / a;
   F32 D = e / a;
   F32 A2 = A * A;
   F32 p = B - 3.0f * A2 / 8.0f;
   F32 q = A2 * A / 8.0f - A * B / 2.0f + C;
   F32 r = -3.0f * A2 * A2 / 256.0f + A2 * B / 16.0f - A * C / 4.0f + D;

   F32 found[4];
   U32 count;
   if (nearZero(r))
   {
      // y*(y^3 + p*y + q) = 0.
      count = solveCubic(1.0f, 0.0f, p, q, found);
      found[count++] = 0.0f;
   }
   else
   {
      // Ferrari: a root z of the resolvent cubic splits the quartic into two quadratics.
      F32 resolvent[3];
      if (solveCubic(1.0f, -p / 2.0f, -r, r * p / 2.0f - q * q / 8.0f, resolvent) == 0)
         return 0;
      F32 z = resolvent[0];
      F32 u = z * z - r;
      F32 v = 2.0f * z - p;
      if (!rootOfNonNegative(&u) || !rootOfNonNegative(&v))
         return 0;
      F32 w = q < 0.0f ? -v : v;
      count = solveQuadratic(1.0f, w, z - u, found);
      count += solveQuadratic(1.0f, -w, z + u, found + count);
   }
   return finishRoots(found, count, -A / 4.0f, roots);
}
} // namespace

U32 (*solveQuadratic)(F32 a, F32 b, F32 c, F32* roots) = portableQuadratic;
U32 (*solveCubic)(F32 a, F32 b, F32 c, F32 d, F32* roots) = portableCubic;
U32 (*solveQuartic)(F32 a, F32 b, F32 c, F32 d, F32 e, F32* roots) = portableQuartic;
