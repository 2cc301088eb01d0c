// Times the engine's math against the same work written plainly with GLM and prints the median
// times and their ratio:
//  - 4x4 matrix times homogeneous point, through the routine table (matrixMulPoint4F), against
//    glm::mat4 * glm::vec4;
//  - segment against box, the engine's slab test (Box3F::intersectSegment with entry time and
//    face normal), against a slab test on glm::vec3 that also finds the entry time and face;
//  - ray against box: rays from a shell around the box in random directions. The engine has no
//    unbounded ray test, so its side is the same slab test on the segment from the ray's origin
//    to a far end past the box; GLM's side is a slab test on origin and direction with no exit
//    limit.
// Both sides work on the same data and must agree (checksums and hit counts) before any time is
// printed.
//
//   mathBench [runs]     default 5 runs of each, 10 million operations per run

#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mRandom.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{
const U32 Operations = 10000000;
/// Inputs are reused in a ring small enough to stay in the cache, so the loops measure arithmetic.
const U32 RingSize = 4096;
const U32 MatrixCount = 16;
/// How far out the engine's segment for a ray ends.
const F32 RayReach = 64.0f;

typedef std::chrono::steady_clock Clock;

double millisecondsSince(Clock::time_point start)
{
   return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}

struct Inputs
{
   std::vector<MatrixF> matrices;
   std::vector<glm::mat4> glmMatrices;
   std::vector<Point4F> points;
   std::vector<glm::vec4> glmPoints;
   std::vector<Point3F> starts;
   std::vector<Point3F> ends;
   /// Rays: origin, unit direction, and the far end that the engine's segment test is given.
   std::vector<Point3F> rayOrigins;
   std::vector<Point3F> rayDirections;
   std::vector<Point3F> rayFarEnds;
   Box3F box;
};

/// The same matrix for GLM, which stores columns: element (row r, column c) is m[c][r].
glm::mat4 toGlm(const MatrixF& m)
{
   glm::mat4 out;
   for (U32 r = 0; r < 4; r++)
      for (U32 c = 0; c < 4; c++)
         out[c][r] = m(r, c);
   return out;
}

Inputs makeInputs()
{
   MRandomLCG random(12345);
   auto between = [&](F32 a, F32 b) { return a + random.randomUnit() * (b - a); };
   Inputs in;
   for (U32 i = 0; i < MatrixCount; i++)
   {
      MatrixF m(EulerAnglesF(between(-3, 3), between(-3, 3), between(-3, 3)),
                Point3F(between(-10, 10), between(-10, 10), between(-10, 10)));
      m(3, 0) = between(-0.1f, 0.1f);
      in.matrices.push_back(m);
      in.glmMatrices.push_back(toGlm(m));
   }
   for (U32 i = 0; i < RingSize; i++)
   {
      Point4F p(between(-5, 5), between(-5, 5), between(-5, 5), 1.0f);
      in.points.push_back(p);
      in.glmPoints.push_back(glm::vec4(p.x, p.y, p.z, p.w));
      // Segments from a shell around the box towards points near it: about half of them hit.
      in.starts.push_back(Point3F(between(-8, 8), between(-8, 8), between(-8, 8)));
      in.ends.push_back(Point3F(between(-4, 4), between(-4, 4), between(-4, 4)));
      // Rays point anywhere: a few in a hundred hit. Every origin lies within 14 units of the
      // box, so a far end 64 units out is past it.
      Point3F origin(between(-8, 8), between(-8, 8), between(-8, 8));
      Point3F direction(between(-1, 1), between(-1, 1), between(-1, 1));
      direction.normalize();
      in.rayOrigins.push_back(origin);
      in.rayDirections.push_back(direction);
      in.rayFarEnds.push_back(origin + direction * RayReach);
   }
   in.box = Box3F(Point3F(-1, -2, -1.5f), Point3F(2, 1, 1.5f));
   return in;
}

struct TransformResult
{
   double sum = 0.0;
};

TransformResult transformEngine(const Inputs& in)
{
   TransformResult result;
   F32 sum = 0.0f;
   for (U32 i = 0; i < Operations; i++)
   {
      Point4F out;
      gMathRoutines.matrixMulPoint4F(&in.matrices[i % MatrixCount], &in.points[i % RingSize], &out);
      sum += out.x + out.y + out.z + out.w;
   }
   result.sum = sum;
   return result;
}

TransformResult transformGlm(const Inputs& in)
{
   TransformResult result;
   F32 sum = 0.0f;
   for (U32 i = 0; i < Operations; i++)
   {
      glm::vec4 out = in.glmMatrices[i % MatrixCount] * in.glmPoints[i % RingSize];
      sum += out.x + out.y + out.z + out.w;
   }
   result.sum = sum;
   return result;
}

struct RayResult
{
   U32 hits = 0;
   double timeSum = 0.0;
   F32 normalSum = 0.0f;
};

/// Runs 'test' (ring index, entry time, face normal) once per operation and sums what it finds;
/// entry times are multiplied by 'timeScale'.
template<class Normal, class Test> RayResult countHits(F32 timeScale, Test test)
{
   RayResult result;
   for (U32 i = 0; i < Operations; i++)
   {
      F32 t;
      Normal normal;
      if (test(i % RingSize, &t, &normal))
      {
         result.hits++;
         result.timeSum += t * timeScale;
         result.normalSum += normal.x + 2.0f * normal.y + 4.0f * normal.z;
      }
   }
   return result;
}

RayResult segmentBoxEngine(const Inputs& in)
{
   return countHits<Point3F>(1.0f, [&](U32 k, F32* t, Point3F* normal)
                             { return in.box.intersectSegment(in.starts[k], in.ends[k], t, normal); });
}

RayResult rayBoxEngine(const Inputs& in)
{
   return countHits<Point3F>(RayReach,
                             [&](U32 k, F32* t, Point3F* normal) {
                                return in.box.intersectSegment(in.rayOrigins[k], in.rayFarEnds[k], t, normal);
                             });
}

glm::vec3 toGlm(const Point3F& p)
{
   return glm::vec3(p.x, p.y, p.z);
}

/// The slab test on glm vectors: entry and exit times per axis, the latest entry at or after the
/// origin and the earliest exit up to 'exitLimit' (1 for a segment given as start and end - start);
/// the face of the latest entry gives the normal. The times are quotients as the engine's are, so
/// for segments both give the same results to the bit.
bool slabHitsBox(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& lo,
                 const glm::vec3& hi, F32 exitLimit, F32* t, glm::vec3* normal)
{
   const glm::vec3 t0 = (lo - origin) / direction;
   const glm::vec3 t1 = (hi - origin) / direction;
   const glm::vec3 tIn = glm::min(t0, t1);
   const glm::vec3 tOut = glm::max(t0, t1);
   F32 enter = 0.0f;
   S32 axis = -1;
   for (S32 a = 0; a < 3; a++)
      if (tIn[a] > enter)
      {
         enter = tIn[a];
         axis = a;
      }
   const F32 exit = std::min(std::min(tOut.x, tOut.y), std::min(tOut.z, exitLimit));
   if (enter > exit)
      return false;
   *t = enter;
   *normal = glm::vec3(0.0f);
   if (axis >= 0)
      (*normal)[axis] = direction[axis] > 0.0f ? -1.0f : 1.0f;
   return true;
}

RayResult segmentBoxGlm(const Inputs& in)
{
   const glm::vec3 lo = toGlm(in.box.minExtents);
   const glm::vec3 hi = toGlm(in.box.maxExtents);
   return countHits<glm::vec3>(1.0f,
                               [&](U32 k, F32* t, glm::vec3* normal)
                               {
                                  const glm::vec3 start = toGlm(in.starts[k]);
                                  return slabHitsBox(start, toGlm(in.ends[k]) - start, lo, hi, 1.0f, t,
                                                     normal);
                               });
}

RayResult rayBoxGlm(const Inputs& in)
{
   const glm::vec3 lo = toGlm(in.box.minExtents);
   const glm::vec3 hi = toGlm(in.box.maxExtents);
   return countHits<glm::vec3>(1.0f,
                               [&](U32 k, F32* t, glm::vec3* normal)
                               {
                                  return slabHitsBox(toGlm(in.rayOrigins[k]), toGlm(in.rayDirections[k]), lo,
                                                     hi, std::numeric_limits<F32>::infinity(), t, normal);
                               });
}

template<class Work> double timeRuns(U32 runs, Work work)
{
   std::vector<double> times;
   for (U32 r = 0; r < runs; r++)
   {
      Clock::time_point start = Clock::now();
      work();
      times.push_back(millisecondsSince(start));
   }
   return median(times);
}

void report(const char* name, double engine, double glm)
{
   std::printf("%-26s %10.1f %10.1f %7.2f\n", name, engine, glm, engine / glm);
}
} // namespace

int main(int argc, char** argv)
{
   const U32 runs = argc > 1 ? U32(std::max(1, std::atoi(argv[1]))) : 5;
   const Inputs in = makeInputs();

   const TransformResult engineTransform = transformEngine(in);
   const TransformResult glmTransform = transformGlm(in);
   if (std::fabs(engineTransform.sum - glmTransform.sum) > 1e-3 * std::fabs(glmTransform.sum) + 1.0)
   {
      std::fprintf(stderr, "mathBench: transforms disagree (%g against %g)\n", engineTransform.sum,
                   glmTransform.sum);
      return 1;
   }
   const RayResult engineSegments = segmentBoxEngine(in);
   const RayResult glmSegments = segmentBoxGlm(in);
   if (engineSegments.hits != glmSegments.hits || engineSegments.normalSum != glmSegments.normalSum ||
       engineSegments.timeSum != glmSegments.timeSum)
   {
      std::fprintf(stderr, "mathBench: segment tests disagree (%u hits against %u)\n", engineSegments.hits,
                   glmSegments.hits);
      return 1;
   }

   // The engine's ray is a segment with a rounded far end: entry times agree closely, not to the bit.
   const RayResult engineRays = rayBoxEngine(in);
   const RayResult glmRays = rayBoxGlm(in);
   if (engineRays.hits != glmRays.hits || engineRays.normalSum != glmRays.normalSum ||
       std::fabs(engineRays.timeSum - glmRays.timeSum) > 1e-4 * glmRays.timeSum)
   {
      std::fprintf(stderr, "mathBench: ray tests disagree (%u hits against %u)\n", engineRays.hits,
                   glmRays.hits);
      return 1;
   }

   // The results go into a volatile so the work cannot be dropped.
   volatile double sink = 0.0;
   const double transformEngineMs = timeRuns(runs, [&] { sink = sink + transformEngine(in).sum; });
   const double transformGlmMs = timeRuns(runs, [&] { sink = sink + transformGlm(in).sum; });
   const double segmentEngineMs = timeRuns(runs, [&] { sink = sink + segmentBoxEngine(in).hits; });
   const double segmentGlmMs = timeRuns(runs, [&] { sink = sink + segmentBoxGlm(in).hits; });
   const double rayEngineMs = timeRuns(runs, [&] { sink = sink + rayBoxEngine(in).hits; });
   const double rayGlmMs = timeRuns(runs, [&] { sink = sink + rayBoxGlm(in).hits; });

   std::printf("%u operations each, median of %u runs (%u segments and %u rays of %u hit the box)\n",
               Operations, runs, engineSegments.hits, engineRays.hits, Operations);
   std::printf("%-26s %10s %10s %7s\n", "work", "engine_ms", "glm_ms", "ratio");
   report("matrix * point (4x4)", transformEngineMs, transformGlmMs);
   report("segment against box", segmentEngineMs, segmentGlmMs);
   report("ray against box", rayEngineMs, rayGlmMs);
   return 0;
}
