// Lightning bolts: chains of nodes that wander within a bend angle, minor chains rebuilt every
// frame until the bolt fades, branch trees, the timers and the camera-facing strips.

#include "gameObjects/effects/lightning.h"

#include "math/mMathFn.h"
#include "math/mQuat.h"
#include "math/mRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
bool negligible(const Point3F& v)
{
   // Tests each axis by itself: a vector counts as negligible when no component exceeds 0.01 in
   // size.
   return v.x * v.x <= 0.0001f && v.y * v.y <= 0.0001f && v.z * v.z <= 0.0001f;
}

Point3F normalizedCopy(Point3F v)
{
   v.normalize();
   return v;
}

F32 between(MRandomGenerator& random, F32 low, F32 high)
{
   return low + (high - low) * random.randomUnit();
}
} // namespace

Point3F randomDirectionInCone(const Point3F& axis, F32 minAngle, F32 maxAngle, F32 minAzimuth, F32 maxAzimuth,
                              MRandomGenerator& random)
{
   const F32 theta = between(random, minAngle, maxAngle) * F32(M_PI) / 180.0f;
   const F32 phi = between(random, minAzimuth, maxAzimuth) * F32(M_PI) / 180.0f;
   const Point3F a = normalizedCopy(axis);
   // Any vector across the axis, then turned about it by the azimuth.
   Point3F across = std::fabs(a.z) < 0.9f ? mCross(a, Point3F(0, 0, 1)) : mCross(a, Point3F(1, 0, 0));
   across.normalize();
   const Point3F other = mCross(a, across);
   const Point3F side = across * std::cos(phi) + other * std::sin(phi);
   // The axis and the side vector are perpendicular unit vectors, so the result lies exactly theta
   // from the axis.
   return normalizedCopy(a * std::cos(theta) + side * std::sin(theta));
}

void BoltNodeChain::scatterNodes(MRandomGenerator& random)
{
   const U32 n = std::min(nodeCount, MaxNodes);
   if (n == 0)
      return;
   const Point3F offset = end - start;
   const F32 length = negligible(offset) ? 0.0f : offset.len();
   // With n nodes there are n - 1 segments; a single node has none, and the test avoids dividing
   // by zero.
   const F32 segment = n > 1 ? length / F32(n - 1) : 0.0f;
   const F32 c = std::cos(bendAngle * F32(M_PI) / 180.0f);
   const Point3F d = normalizedCopy(offset);
   nodes[0].point = start;
   nodes[0].direction = d;
   for (U32 i = 1; i + 1 < n; i++)
   {
      const BoltNode& previous = nodes[i - 1];
      // The step lies between the segment length and that length over the cosine of the bend
      // angle, to make up for the sideways wander. A segment of 10 at 30 degrees gives 10 to about
      // 11.5. At 90 degrees or more the cosine gives no usable limit, so the plain length is used.
      const F32 step = c > 0.0f ? random.randomUnit() * (segment / c - segment) + segment : segment;
      const Point3F v = randomDirectionInCone(previous.direction, 0.0f, bendAngle, 0.0f, 360.0f, random);
      nodes[i].point = previous.point + v * step;
      // Aimed at the end again from the new point, so the wandering does not build up.
      nodes[i].direction = normalizedCopy(end - nodes[i].point);
   }
   if (n > 1)
   {
      // The last node is pinned to the end, however far the wandering left the one before it.
      nodes[n - 1].point = end;
      nodes[n - 1].direction = nodes[n - 2].direction;
   }
}

void LightningBoltPath::scatterMajorChain(MRandomGenerator& random)
{
   majorChain.start = start;
   majorChain.end = end;
   majorChain.nodeCount = std::min(majorNodeCount, BoltNodeChain::MaxNodes);
   majorChain.bendAngle = majorBendAngle;
   majorChain.scatterNodes(random);
}

void LightningBoltPath::buildMinorChains(MRandomGenerator& random)
{
   minorChains.clear();
   // Neighbouring minor chains share a major node, so together they form one unbroken line. Ten
   // major nodes give nine chains.
   for (U32 i = 0; i + 1 < majorChain.nodeCount; i++)
   {
      BoltNodeChain chain;
      chain.start = majorChain.nodes[i].point;
      chain.end = majorChain.nodes[i + 1].point;
      chain.nodeCount = std::min(minorNodeCount, BoltNodeChain::MaxNodes);
      chain.bendAngle = minorBendAngle;
      chain.scatterNodes(random);
      minorChains.push_back(chain);
   }
}

void LightningBoltPath::sproutBranches(MRandomGenerator& random)
{
   for (U32 i = 0; i + 1 < majorChain.nodeCount; i++)
   {
      if (random.randomUnit() > 0.3f)
         continue;
      const Point3F from = majorChain.nodes[i].point;
      const Point3F segment = majorChain.nodes[i + 1].point - from;
      const F32 length = segment.len();
      const Point3F v = randomDirectionInCone(normalizedCopy(segment), 20.0f, 40.0f, 0.0f, 360.0f, random);
      const F32 r = random.randomUnit() + 0.5f;
      // Branches reach 0.5 to 1.5 times the segment's length. Depth 4 limits each call to 1 + 2 +
      // 4 + 8 = 15 branches.
      addBranch(*this, from, from + v * r * length, 4, width * 0.3f, random);
   }
}

void LightningBoltPath::addBranch(LightningBoltPath& owner, const Point3F& a, const Point3F& b, S32 depth,
                                  F32 branchWidth, MRandomGenerator& random)
{
   if (depth <= 0)
      return;
   // A failed roll also ends everything that would have grown from this branch.
   if (random.randomUnit() > 0.7f)
      return;
   LightningBoltPath branch;
   branch.width = std::max(0.75f, branchWidth);
   branch.start = a;
   branch.end = b;
   branch.majorNodeCount = 3;
   branch.majorBendAngle = 30.0f;
   branch.minorNodeCount = 3;
   branch.minorBendAngle = 10.0f;
   branch.lifetime = 1.0f;
   // advanceTime() does not visit branches, so they start out shown and appear as soon as their
   // owner draws.
   branch.shown = true;
   branch.scatterMajorChain(random);
   branch.buildMinorChains(random);
   // This can move the list's storage, so a and b must not refer into it; both callers pass local
   // points.
   owner.branches.push_back(branch);

   const Point3F offset = b - a;
   const F32 length = offset.len();
   Point3F ends[2];
   // Both ends are drawn before either recursion, which fixes the order in which random numbers
   // are used.
   for (Point3F& end : ends)
   {
      const Point3F v = randomDirectionInCone(normalizedCopy(offset), 10.0f, 45.0f, 0.0f, 360.0f, random);
      end = b + v * (random.randomUnit() + 0.5f) * length;
   }
   for (const Point3F& end : ends)
      addBranch(owner, b, end, depth - 1, std::max(0.75f, branchWidth) * 0.3f, random);
}

void LightningBoltPath::advanceTime(F32 seconds)
{
   elapsed += seconds;
   // The fade time is how long the bolt keeps its full colour before fading begins.
   if (elapsed > fadeTime)
   {
      fading = true;
      fadeFraction = elapsed / lifetime + fadeTime / lifetime;
   }
   // Showing restarts the clock. A delay of 0.24 outlasts a fade time of 0.2, so the fade flag may
   // already be set while the bolt is hidden and has to be cleared here.
   if (elapsed > showDelay && !shown)
   {
      shown = true;
      fading = false;
      elapsed = 0.0f;
   }
}

void LightningBoltPath::drawChain(const BoltNodeChain& chain, const Point3F& camera, bool withLastNode,
                                  BoltStripSink& sink) const
{
   const U32 n = std::min(chain.nodeCount, BoltNodeChain::MaxNodes);
   for (U32 i = 0; i < n; i++)
   {
      const bool last = i + 1 == n;
      if (last && !withLastNode)
         break;
      const Point3F& point = chain.nodes[i].point;
      Point3F along;
      // The last node has no next one, so it takes the direction of the segment before it.
      if (!last)
         along = normalizedCopy(chain.nodes[i + 1].point - point);
      else if (n > 1)
         along = normalizedCopy(point - chain.nodes[i - 1].point);
      else
         along = Point3F(0, 0, 1);
      // Perpendicular to both the line of sight and the segment, so the strip turns its face to
      // the camera, with half the width on each side.
      const Point3F side = normalizedCopy(mCross(point - camera, along)) * (width * 0.5f);
      sink.vertex(F32(i % 2), 1.0f, point - side);
      sink.vertex(F32(i % 2), 0.0f, point + side);
   }
}

void LightningBoltPath::drawStrip(const Point3F& camera, BoltStripSink& sink, MRandomGenerator& random)
{
   if (!shown)
      return;
   // New minor chains on each draw make the bolt flicker; once it fades, its last shape stays.
   if (!fading)
      buildMinorChains(random);
   // An upper limit, since shared nodes are drawn once. Nine chains of 4 ask room for 72 vertices
   // and write (8 * 3 + 4) * 2 = 56.
   U32 nodes = 0;
   for (const BoltNodeChain& chain : minorChains)
      nodes += chain.nodeCount;
   sink.start(nodes * 2);
   for (U32 i = 0; i < minorChains.size(); i++)
      drawChain(minorChains[i], camera, i + 1 == minorChains.size(), sink);
   sink.finish();
   for (LightningBoltPath& branch : branches)
   {
      // Branches have no running clock, so the owner passes its fade on to stop them from
      // flickering.
      if (fading)
         branch.fading = true;
      branch.drawStrip(camera, sink, random);
   }
}
